#include "platform/spreadsheet/CellClipboard.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/errors/Error.h"
#include "platform/spreadsheet/Workbook.h"

namespace spreadsheet::CellClipboard {

namespace {

constexpr const char* CellsFormat = "application/x-tessaray-cells";

// The cells of the last copy, on sheet 1 of a private workbook at the
// places they were copied from, and the values they showed then. The
// private workbook lacks the cells that copied formulas refer to, so their
// results there are not the values shown: a paste of values takes these.
// A cut awaiting its paste is pasted from the block its workbook keeps.
struct Held {
    std::unique_ptr<Workbook> book;
    RangeRef range;
    ValueTable values;  // the used part of the range, from its top-left cell
    QByteArray token;
    // The workbook copied from (Workbook::serial) and its sheets then: a
    // paste into it gives copied formulas the sheets they read, renamed or
    // deleted since.
    std::uint64_t copiedFrom = 0;
    std::vector<Workbook::SheetMark> sheets;
    // For a cut not yet pasted: the workbook the cells were cut from
    // (Workbook::serial), which keeps the block (Workbook::keepCut); 0
    // otherwise.
    std::uint64_t cutFrom = 0;
};

Held& held()
{
    static Held h;
    return h;
}

// Paste transposed of cut cells is refused; their contents (all, formulas,
// values) move them, their formats are pasted as from a copy.
void refuseCut(const Held& h)
{
    if (h.cutFrom != 0)
        throw platform::Error(platform::err::InvalidCall, "Paste", std::string(kCutNeedsPaste));
}

[[noreturn]] void doesNotFit()
{
    throw platform::Error(platform::err::InvalidCall, "Paste",
                          "The cells to paste do not fit on the sheet from the selected cell.");
}

// Copies the selection; false when other programs got no text from it
// (kCopyWithoutText). What goes on the clipboard is built first: a failure
// (memory) leaves the clipboard and a pending cut as they were.
bool copyCells(Workbook& book)
{
    const RangeRef r = book.SelectionEx(0);
    auto snapshot = std::make_unique<Workbook>();
    // Only the used part of the selection holds cells (a whole sheet may be selected).
    const std::int32_t lastRow = std::min(r.lastRow, book.lastUsedRow());
    const std::int32_t lastCol = std::min(r.lastCol, book.lastUsedCol());
    ValueTable values;
    if (lastRow >= r.firstRow && lastCol >= r.firstCol) {
        snapshot->CopyRangeEx(1, r.firstRow, r.firstCol, lastRow, lastCol, book, book.Sheet(), r.firstRow,
                              r.firstCol, lastRow, lastCol);
        values = ValueTable(lastRow - r.firstRow + 1, lastCol - r.firstCol + 1);
        book.CopyDataToArray(book.Sheet(), r.firstRow, r.firstCol, lastRow, lastCol, true, values);
    }
    snapshot->copyFormats(1, r.firstRow, r.firstCol, book, book.Sheet(), r);
    std::vector<Workbook::SheetMark> sheets = book.sheetMarks();
    const std::optional<std::string> text = book.Clip(kClipTextBytes);
    static std::uint64_t counter = 0;
    const QByteArray token =
        QByteArray::number(QCoreApplication::applicationPid()) + '.' + QByteArray::number(counter + 1);
    auto mime = std::make_unique<QMimeData>();
    if (text)
        mime->setText(QString::fromStdString(*text));
    mime->setData(QString::fromLatin1(CellsFormat), token);

    Held& h = held();
    h.book = std::move(snapshot);
    h.values = std::move(values);
    h.range = r;
    h.cutFrom = 0;
    h.token = token;
    h.copiedFrom = book.serial();
    h.sheets = std::move(sheets);
    ++counter;
    book.forgetCut();  // the clipboard no longer holds a cut of this workbook
    QGuiApplication::clipboard()->setMimeData(mime.release());
    return text.has_value();
}

[[noreturn]] void withoutText(const char* source, std::string_view text)
{
    throw platform::Error(platform::err::InvalidCall, source, std::string(text));
}

// Whether the clipboard holds a cut of this workbook whose block stands whole.
bool wholeCut(const Held& h, const Workbook& book)
{
    return h.cutFrom == book.serial() && book.cutPlace().has_value();
}

} // namespace

void copy(Workbook& book)
{
    if (!copyCells(book))
        withoutText("Copy", kCopyWithoutText);
}

void cut(Workbook& book)
{
    const RangeRef r = book.SelectionEx(0);
    book.checkUnlocked(book.Sheet(), r, "Cut");
    const bool text = copyCells(book);
    book.keepCut(r);
    held().cutFrom = book.serial();
    book.clearRange(book.Sheet(), r);
    if (!book.EnableProtection())
        book.editSheetFormat(book.Sheet(), [&r](SheetFormat& f) { f.clear(r); });
    if (!text)
        withoutText("EditCut", kCutWithoutText);
}

void paste(Workbook& book, PasteWhat what)
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    const RangeRef at = book.SelectionEx(0);
    Held& h = held();
    const bool ours = h.book && mime->hasFormat(QString::fromLatin1(CellsFormat)) &&
                      mime->data(QString::fromLatin1(CellsFormat)) == h.token;
    if (what == PasteWhat::Formats) {
        // Only cells copied here carry formats; text from elsewhere has none.
        if (!ours)
            return;
        const RangeRef& from = h.range;
        if (at.firstRow + from.rows() - 1 > kMaxRows || at.firstCol + from.cols() - 1 > kMaxCols)
            doesNotFit();
        if (wholeCut(h, book))
            book.pasteCutFormats(at.firstRow, at.firstCol);
        else
            book.copyFormats(book.Sheet(), at.firstRow, at.firstCol, *h.book, 1, from);
        book.setSelection(at.firstRow, at.firstCol, at.firstRow + from.rows() - 1, at.firstCol + from.cols() - 1);
        return;
    }
    if (!ours) {
        const std::string text = mime->text().toStdString();
        if (text.empty())
            return;
        const Workbook::ClipExtent e = Workbook::clipExtent(text);
        if (!book.clipFits(text))
            doesNotFit();
        // Formulas too large to enter are left out and refused after the
        // rest is pasted: what was pasted is selected either way.
        const auto selectPasted = [&] {
            book.setSelection(at.firstRow, at.firstCol, at.firstRow + e.rows - 1, at.firstCol + e.cols - 1);
        };
        try {
            book.setClip(text);
        } catch (const platform::Error& refusal) {
            if (Workbook::isFormulaRefusal(refusal))
                selectPasted();
            throw;
        }
        selectPasted();
        return;
    }
    const RangeRef& from = h.range;
    const std::int32_t lastRow = at.firstRow + from.rows() - 1;
    const std::int32_t lastCol = at.firstCol + from.cols() - 1;
    if (lastRow > kMaxRows || lastCol > kMaxCols)
        doesNotFit();
    // The block's empty cells empty their places; its used part brings the cells.
    book.clearRange(book.Sheet(), RangeRef{at.firstRow, at.firstCol, lastRow, lastCol});
    // The first paste of a cut into its own workbook moves the cells from
    // where they stand now, with the values and formats the block kept. A
    // block that edits since the cut broke up (a deletion took part of it
    // or its sheet away, or cells were inserted among it) is pasted as a
    // copy, and the paste says so.
    bool broken = false;
    if (h.cutFrom == book.serial() && book.hasCut()) {
        if (book.cutPlace()) {
            book.pasteCut(at.firstRow, at.firstCol,
                          what == PasteWhat::All        ? Workbook::CutPart::All
                          : what == PasteWhat::Formulas ? Workbook::CutPart::Cells
                                                        : Workbook::CutPart::Values);
            h.cutFrom = 0;
            book.setSelection(at.firstRow, at.firstCol, lastRow, lastCol);
            return;
        }
        book.forgetCut();
        h.cutFrom = 0;
        broken = true;
    }
    if (what == PasteWhat::Values && h.values.rows() > 0 && h.values.cols() > 0)
        book.CopyDataFromArray(book.Sheet(), at.firstRow, at.firstCol, at.firstRow + h.values.rows() - 1,
                               at.firstCol + h.values.cols() - 1, true, h.values);
    const auto tellCopy = [broken] {
        if (broken)
            throw platform::Error(platform::err::InvalidCall, "Paste", std::string(kCutPastedAsCopy));
    };
    if (what == PasteWhat::Values) {
        book.setSelection(at.firstRow, at.firstCol, lastRow, lastCol);
        tellCopy();
        return;
    }
    const std::int32_t usedRows = std::min(from.lastRow, h.book->lastUsedRow(1)) - from.firstRow + 1;
    const std::int32_t usedCols = std::min(from.lastCol, h.book->lastUsedCol(1)) - from.firstCol + 1;
    if (usedRows > 0 && usedCols > 0) {
        const std::int32_t srcLastRow = from.firstRow + usedRows - 1;
        const std::int32_t srcLastCol = from.firstCol + usedCols - 1;
        const std::int32_t dstLastRow = at.firstRow + usedRows - 1;
        const std::int32_t dstLastCol = at.firstCol + usedCols - 1;
        book.CopyRangeEx(book.Sheet(), at.firstRow, at.firstCol, dstLastRow, dstLastCol, *h.book, 1,
                         from.firstRow, from.firstCol, srcLastRow, srcLastCol);
        if (h.copiedFrom == book.serial())
            book.renameSheetRefs(book.Sheet(), RangeRef{at.firstRow, at.firstCol, dstLastRow, dstLastCol},
                                 h.sheets);
    }
    if (what == PasteWhat::All)
        book.copyFormats(book.Sheet(), at.firstRow, at.firstCol, *h.book, 1, from);
    book.setSelection(at.firstRow, at.firstCol, lastRow, lastCol);
    tellCopy();
}

bool pasteTransposed(Workbook& book)
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    const Held& h = held();
    if (!mime || !h.book || mime->data(QString::fromLatin1(CellsFormat)) != h.token)
        return false;
    refuseCut(h);
    const RangeRef at = book.SelectionEx(0);
    const std::int32_t lastRow = at.firstRow + h.range.cols() - 1;
    const std::int32_t lastCol = at.firstCol + h.range.rows() - 1;
    if (lastRow > kMaxRows || lastCol > kMaxCols)
        doesNotFit();
    ValueTable turned(h.values.cols(), h.values.rows());
    for (std::int32_t r = 0; r < h.values.rows(); ++r)
        for (std::int32_t c = 0; c < h.values.cols(); ++c)
            turned.at(c, r) = h.values.at(r, c);
    book.clearRange(book.Sheet(), RangeRef{at.firstRow, at.firstCol, lastRow, lastCol});
    if (turned.rows() > 0 && turned.cols() > 0)
        book.CopyDataFromArray(book.Sheet(), at.firstRow, at.firstCol, at.firstRow + turned.rows() - 1,
                               at.firstCol + turned.cols() - 1, true, turned);
    book.setSelection(at.firstRow, at.firstCol, lastRow, lastCol);
    return true;
}

bool canPaste()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && (mime->hasFormat(QString::fromLatin1(CellsFormat)) || !mime->text().isEmpty());
}

} // namespace spreadsheet::CellClipboard
