// The grid's commands as a user gives them: Paste Values of formulas, Cut and Paste moves, a
// protected sheet refusing every kind of change once with its message, the
// keys that jump through the data, and rows that grow with their font.

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/errors/Error.h"
#include "platform/spreadsheet/CellClipboard.h"
#include "platform/spreadsheet/GridMetrics.h"
#include "platform/spreadsheet/NumberFormat.h"
#include "platform/spreadsheet/SpreadsheetWidget.h"
#include "tests/platform/spreadsheet/GridFixture.h"
#include "tests/platform/spreadsheet/ValuePrinter.h"

namespace {

using spreadsheet::CellFormat;
namespace CellClipboard = spreadsheet::CellClipboard;
using spreadsheet::kMaxCols;
using spreadsheet::kMaxRows;
using spreadsheet::RangeRef;
using spreadsheet::SpreadsheetWidget;
using spreadsheet::Value;
using spreadsheet::Workbook;

class GridCommandsTest : public spreadsheet_test::GridFixture {
protected:
    Workbook& book() { return widget->workbook(); }
    static void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), mods);
    }
    static void type(std::string_view text)
    {
        for (const char c : text)
            QTest::keyClick(QApplication::focusWidget(), c);
    }
    RangeRef selection() { return book().SelectionEx(0); }
};

TEST_F(GridCommandsTest, PasteValuesPastesTheValuesTheCellsShow)
{
    Workbook& wb = book();
    wb.setCellValue(1, 2, 2, Value(10.5));
    wb.setCellValue(1, 2, 3, Value(4.57677));
    wb.setCellFormula(1, 2, 4, "B2+C2");
    wb.setCellFormula(1, 2, 5, "D2*2");  // refers inside the copied block
    wb.setCellValue(1, 2, 6, Value("007"));
    const Value sum = wb.cellValue(1, 2, 4);
    const Value twice = wb.cellValue(1, 2, 5);
    ASSERT_NEAR(sum.number(), 15.07677, 1e-12);
    wb.setSelection(2, 4, 2, 6);
    widget->EditCopy();

    for (int pasted = 0; pasted < 2; ++pasted) {  // every time, not only the first
        wb.setSelection(8 + pasted, 2, 8 + pasted, 2);
        widget->EditPasteSpecial(2);
        EXPECT_EQ(wb.cellValue(1, 8 + pasted, 2), sum);
        EXPECT_EQ(wb.cellFormula(1, 8 + pasted, 2), "") << "a value, not a formula";
        EXPECT_EQ(wb.cellValue(1, 8 + pasted, 3), twice);
        EXPECT_EQ(wb.cellValue(1, 8 + pasted, 4), Value("007")) << "a text stays a text";
    }
    wb.setSelection(12, 4, 12, 4);
    widget->EditPasteSpecial(1);
    EXPECT_EQ(wb.cellFormula(1, 12, 4), "B12+C12") << "Paste Formulas still moves the references";
}

// Cut and Paste as LibreOffice Calc 7.4 does it: each row's entries and shown values are what it gave. A script types
// "A1 entry", defines or renames a name ("name n ref", "rename-name n m"), gives a number format ("format B2 0%"),
// cuts and pastes (Paste Special: "values C3", ...), inserts or deletes rows or columns ("rows 1", "cols 1",
// "-rows 2", "-cols 2"), inserts cells moving down or deletes cells moving up ("cells B1", "-cells A6:A8"), renames,
// inserts or deletes a sheet ("rename 1 Data", "sheet 1", "-sheet 1"), fills a column with one long text ("long
// C1:C300") and copies ("copy Sheet2!C1:C300"); then come "[Sheet2!|Book2!]A1 entry shown" (a number as its format
// shows it) and "name ref", and last "said copy" for the words said (CellClipboard's texts).
TEST_F(GridCommandsTest, CutAndPasteMovesTheBlockAndEveryLinkToItAsLibreOfficeDoes)
{
    const char* const moves[][3] = {
        {"relative, absolute, by its sheet, by a name",
         "A1 5|B1 =A1*2|B2 =$A$1+1|B3 =Sheet1!A1|name nm Sheet1!$A$1|B4 =nm*2|cut A1|paste C3",
         "B1 =C3*2 10|B2 =$C$3+1 6|B3 =Sheet1!C3 5|B4 =nm*2 10|nm Sheet1!$C$3|C3 5 5|A1"},
        {"moved formulas read their cells", "A1 5|B1 =A1|B2 =$A$1+B1|B3 =SUM(Sheet2!1:8)|B4 =SUM(A:A)|Sheet2!A1 1"
         "|Sheet2!A8 8|Sheet2!A9 100|cut B1:B4|paste M18",
         "M18 =A1 5|M19 =$A$1+M18 10|M20 =SUM(Sheet2!1:8) 9|M21 =SUM(A:A) 5|B1"},
        {"ranges wholly or partly inside", "A1 1|A2 2|A3 3|A4 4|C1 =SUM(A1:A3)|C2 =SUM(A2:A4)|C3 =SUM(A1:B2)"
         "|C4 =SUM($A$1:A2)|name rg Sheet1!$A$1:$A$2|name part Sheet1!$A$1:$A$3|cut A1:A2|paste E5",
         "C1 =SUM(A1:A3) 3|C2 =SUM(A2:A4) 7|C3 =SUM(A1:B2) 0|C4 =SUM($E$5:E6) 3|rg Sheet1!$E$5:$E$6"
         "|part Sheet1!$A$1:$A$3"},
        {"onto cells that formulas read", "A1 5|C3 7|C4 9|B1 =A1|D1 =C3|D2 =SUM(C3:C4)|D3 =SUM(C2:C4)"
         "|name dn Sheet1!$C$3|D5 =dn|Sheet2!A1 =Sheet1!C3|cut A1|paste C3",
         "B1 =C3 5|D1 =C3 5|D2 =SUM(C3:C4) 14|D3 =SUM(C2:C4) 14|D5 =dn 5|Sheet2!A1 =Sheet1!C3 5|dn Sheet1!$C$3"},
        {"onto another sheet", "A1 5|A2 6|A9 4|B1 =A1*2|B2 =B1+A9|C1 =B2|Sheet2!B2 =Sheet1!A1+1"
         "|Sheet3!B2 =Sheet1!A1+2|cut A1:B2|paste Sheet2!C3",
         "Sheet2!C3 5 5|Sheet2!D3 =C3*2 10|Sheet2!D4 =D3+Sheet1!A9 14|C1 =Sheet2!D4 14|Sheet2!B2 =Sheet2!C3+1 6"
         "|Sheet3!B2 =Sheet2!C3+2 7"},
        {"overlapping its destination", "A1 1|A2 2|A3 3|A4 =SUM(A1:A3)|C1 =A1|C2 =SUM(A1:A4)|C3 =A4|C4 =SUM(A2:A5)"
         "|cut A1:A4|paste A2", "A1|A2 1 1|A5 =SUM(A2:A4) 6|C1 =A2 1|C2 =SUM(A2:A5) 12|C3 =A5 6|C4 =SUM(A2:A5) 12"},
        {"an entry typed, then a second paste", "A1 5|A2 =A1+1|A3 =B9|B1 =A1*2|B9 4|cut A1:A3|Z1 7|paste C3|paste E5",
         "B1 =C3*2 10|C4 =C3+1 6|C5 =B9 4|E5 5 5|E6 =E5+1 6|E7 =F13 0"},
        {"values", "A1 5|A2 =A1+1|B1 =A1*2|B2 =A2*2|cut A1:A2|values C3", "B1 =C3*2 10|B2 =C4*2 12|C3 5 5|C4 6 6"},
        {"several ranges; another workbook", "A1 5|A2 =A1+1|A3 =B9|B9 4|B1 =A1*2|C1 6|cut A1 C1|cut A1:A3"
         "|paste Book2!C3", "C1 6 6|Book2!C3 5 5|Book2!C4 =C3+1 6|Book2!C5 =D11 0|B1 =A1*2 0|A1"},
        // Edits before the paste move the cut block as they move references to it. LibreOffice moves the links of
        // what then stands where it was cut: of A1 here (B2 =A2*2 0, B3 =C5 5), of B1 after a column inserted at A.
        {"a row inserted above, one typed", "A1 5|A2 =A1+B9|B9 1|B1 =A1*2|Sheet2!B1 =Sheet1!A1|cut A1:A2|rows 1"
         "|B3 =A1|paste C5", "B2 =C5*2 10|Sheet2!B1 =Sheet1!C5 5|B3 =A1 0|C5 5 5|C6 =C5+B10 6|A2"},
        {"a row inserted below", "A1 5|B1 =A1*2|cut A1|rows 3|paste C3", "B1 =C3*2 10|C3 5 5"},
        {"rows deleted elsewhere", "A1 5|B1 =A1*2|A9 1|cut A1|-rows 5|paste C3", "B1 =C3*2 10|C3 5 5|A8 1 1"},
        {"a column inserted", "A1 5|B1 =A1*2|Sheet2!B1 =Sheet1!A1|cut A1|cols 1|paste D3",
         "C1 =D3*2 10|Sheet2!B1 =Sheet1!D3 5|D3 5 5"},
        {"its sheet renamed", "A1 5|B1 =A1*2|Sheet2!B1 =Sheet1!A1|cut A1|rename 1 Data|paste Data!C3",
         "Data!B1 =C3*2 10|Sheet2!B1 =Data!C3 5|Data!C3 5 5"},
        // LibreOffice moves the links of the new first sheet's A1 (B1 =A1*2 0).
        {"a sheet inserted before it", "A1 5|B1 =A1*2|cut A1|sheet 1|Sheet4!A1 9|Sheet4!B1 =A1|paste Sheet1!C3",
         "Sheet1!B1 =C3*2 10|Sheet1!C3 5 5|Sheet4!B1 =A1 9"},
        // LibreOffice moves the links of what stands at A1:A3 then (B1 =C3*2 10, B3 =SUM(C3:C4) 11).
        {"part of it deleted: a copy, said", "A1 5|A2 6|A3 7|B1 =A1*2|B4 =SUM(A1:A3)|cut A1:A3|-rows 2|paste C3",
         "B1 =A1*2 0|B3 =SUM(A1:A2) 0|C3 5 5|C5 7 7|said copy"},
        {"its sheet deleted: a copy, said", "A1 5|Sheet2!B1 =Sheet1!A1|cut A1|-sheet 1|paste Sheet2!C3",
         "Sheet2!B1 =#REF! #REF!|Sheet2!C3 5 5|said copy"},
        // Rows inserted or deleted across whole columns (columns across whole rows) edit the cut cells too.
        {"whole columns, a row inserted", "B1 10|B2 20|B3 30|B5 50|B6 60|C1 =B5*2|cut B1:B16384|rows 3|paste E1",
         "C1 =E6*2 100|E3|E4 30 30|E6 50 50|B6"},
        {"whole columns, a row deleted", "B1 5|B2 6|B3 7|Sheet2!A1 =Sheet1!B2*2|cut B1:B16384|-rows 1|paste H1",
         "Sheet2!A1 =Sheet1!H1*2 12|H1 6 6|H2 7 7|H3"},
        {"whole rows, columns inserted and deleted", "A2 5|B2 6|C2 7|format B2 0%|Sheet2!A1 =Sheet1!B2*2|cut A2:IV2"
         "|cols 1|-cols 1|-cols 1|paste A5", "Sheet2!A1 =Sheet1!A5*2 12|A5 6 600%|B5 7 7|C5"},
        // Every paste of such a block takes each cell's value and format from where the edits took the cell.
        {"whole columns, rows inserted: formats", "E12 7|E13 0.25|format E13 0%|cut E1:E16384|rows 12|rows 12"
         "|rows 12|paste J1", "J12|J13|J15 7 7|J16 0.25 25%"},
        {"the whole sheet, a row inserted: formats", "E12 7|E13 0.25|format E13 0%|cut A1:IV16384|rows 12|paste A1",
         "E12|E13 7 7|E14 0.25 25%"},
        {"the whole sheet, a row inserted: values", "E12 7|E13 0.25|cut A1:IV16384|rows 12|values Sheet2!A1",
         "Sheet2!E12|Sheet2!E13 7 7|Sheet2!E14 0.25 0.25"},
        {"whole columns, rows inserted: values", "E12 7|E13 =E12/28|cut E1:E16384|rows 12|rows 12|values J1",
         "J12|J13|J14 7 7|J15 0.25 0.25"},
        {"whole columns, a row inserted, one deleted: formats",
         "B1 10|B2 0.25|B3 45292|B4 1000|format B2 0%|format B3 yyyy-mm-dd|cut B1:B16384|rows 1|-rows 3|paste D1",
         "D2 10 10|D3 45292 2024-01-01|D4 1000 1000|D5"},
        {"whole rows, a column inserted: values on another sheet", "A2 5|B2 6|cut A2:IV2|cols 1|values Sheet2!A5",
         "Sheet2!A5|Sheet2!B5 5 5|Sheet2!C5 6 6"},
        {"whole columns, a row deleted: formats alone", "B1 1|B2 2|format B1 0%|format B2 0.0|cut B1:B16384|-rows 1"
         "|formats D1|D1 3|D2 4", "D1 3 3.0|D2 4 4|B1"},
        {"a name renamed", "B1 4|name nm Sheet1!$B$1|A1 =nm*2|cut A1|rename-name nm nn|paste C3", "C3 =nn*2 8"},
        // Formulas copied here read the sheets they were copied reading, renamed or not, or #REF! once deleted.
        {"a copy across a renamed sheet", "C3 5|C5 7|Sheet2!E8 =Sheet1!C3*2|copy Sheet2!E8|rename 1 Data"
         "|paste Sheet2!E10", "Sheet2!E10 =Data!C5*2 14"},
        {"a cut pasted again across a renamed sheet", "C3 5|C5 7|A9 =Sheet1!C3*2|cut A9|rename 1 Data|paste B9"
         "|paste A11", "Data!B9 =Data!C3*2 10|Data!A11 =Data!C5*2 14"},
        {"a copy across a sheet deleted, another named so", "C5 7|Sheet2!E8 =Sheet1!C3*2|copy Sheet2!E8|-sheet 1"
         "|sheet 1|rename 1 Sheet1|Sheet1!C5 7|paste Sheet2!E10", "Sheet2!E10 =#REF!*2 #REF!"},
        // A block that an edit broke up is never moved: the cells are pasted, the links keep their cells.
        {"part of it deleted by cells moving up", "A6 1|A7 2|A8 3|A9 100|E6 =A9|cut A6:C8|-cells A6:A8|paste A20",
         "E6 =A6 100|A20 1 1|A22 3 3|said copy"},
        {"cells inserted in part of it", "A1 1|A2 2|B1 3|C1 =B1|cut A1:B2|cells B1|paste D5",
         "C1 =B2 0|D5 1 1|E5 3 3|said copy"},
        {"a row inserted inside, one deleted", "A1 1|A2 2|A3 3|B1 =A3|cut A1:A3|rows 2|-rows 3|paste C1",
         "B1 =A3 0|C1 1 1|C3 3 3|said copy"},
        // LibreOffice moves the links of cut cells transposed too; their formats are pasted and the cut kept.
        {"transposed refused, formats", "A1 5|B1 =A1*2|cut A1|transpose D4|formats D4|formulas C3",
         "B1 =C3*2 10|C3 5 5|D4|said refused"},
        // Cells whose text would pass 256 MB are copied for pasting here alone, and the copy says so.
        {"a copy too large for other programs", "A1 5|B1 =A1*2|E20 =B1+1|long C1:C300|cut A1:B1"
         "|copy C1:C300|paste G1|H1 =LEN(G300)", "B1|E20 =B1+1 1|H1 =LEN(G300) 1000000|said notext"},
    };
    for (const auto& [name, script, after] : moves) {
        widget = std::make_unique<SpreadsheetWidget>();
        SpreadsheetWidget other;
        std::int32_t sheet = 1;
        RangeRef r;
        // The workbook of a place, with its sheet and cell in `sheet` and `r`; null for a defined name.
        const auto locate = [&](const QString& place) -> SpreadsheetWidget* {
            SpreadsheetWidget* w = place.startsWith("Book2!") ? &other : widget.get();
            const QString sheetName = place.count('!') > (w == &other ? 1 : 0) ? place.section('!', -2, -2) : "";
            sheet = 1;
            for (std::int32_t s = 1; s <= w->workbook().NumSheets(); ++s)
                sheet = w->workbook().SheetName(s) == sheetName.toStdString() ? s : sheet;
            return spreadsheet::parseRangeRef(place.section('!', -1).toStdString(), r) ? w : nullptr;
        };
        // The words said, each by the name of its text.
        std::string said;
        platform::ScriptedDialogs boxes;
        const platform::ScopedDialogs scoped(boxes);
        const auto say = [&](const std::string& text) {
            said += text == CellClipboard::kCutPastedAsCopy ? " copy"
                    : text == CellClipboard::kCutNeedsPaste     ? " refused"
                    : text == CellClipboard::kCopyWithoutText ? " notext"
                    : text == CellClipboard::kCutWithoutText  ? " cutnotext" : ' ' + text;
        };
        book().setNumSheets(3);
        for (const QString& step : QString::fromUtf8(script).split('|')) {
            const QStringList f = step.split(' ');
            const std::int32_t n = f.value(1).toInt();
            const qsizetype paste = QStringList{"paste", "formulas", "values", "formats", "transpose"}.indexOf(f[0]);
            if (f[0] == "name") {
                book().setDefinedName(f[1].toStdString(), f[2].toStdString());
            } else if (f[0] == "rename-name") {
                book().renameDefinedName(f[1].toStdString(), f[2].toStdString());
            } else if (f[0] == "format") {
                book().setSelectionRef(f[1].toStdString());
                book().setNumberFormat(f[2].toStdString());
            } else if (f[0] == "rows" || f[0] == "-rows" || f[0] == "cols" || f[0] == "-cols") {
                f[0] == "rows"    ? book().insertRows(1, n, 1)
                : f[0] == "cols"  ? book().insertCols(1, n, 1)
                : f[0] == "-rows" ? book().deleteRows(1, n, 1) : book().deleteCols(1, n, 1);
            } else if (f[0] == "cells" || f[0] == "-cells") {  // cells inserted moving down, or deleted moving up
                book().setSelectionRef(f[1].toStdString());
                f[0] == "cells" ? book().EditInsert(2) : book().deleteSelectedCells();
            } else if (f[0] == "rename" || f[0] == "sheet" || f[0] == "-sheet") {
                f[0] == "rename" ? book().setSheetName(n, f[2].toStdString())
                : f[0] == "sheet" ? book().InsertSheets(n, 1) : (book().setSheet(n), book().EditDeleteSheets());
            } else if (f[0] == "long" && spreadsheet::parseRangeRef(f[1].toStdString(), r)) {  // one shared text
                const Value text(std::string(1'000'000, 'x'));
                for (std::int32_t row = r.firstRow; row <= r.lastRow; ++row)
                    book().setCellValue(1, row, r.firstCol, text);
            } else if (f[0] == "copy" && locate(f[1])) {
                book().setSheet(sheet);
                book().setSelectionRef(spreadsheet::rangeRefText(r));
                try {
                    widget->EditCopy();
                } catch (const platform::Error& e) {
                    say(e.description());
                }
            } else if (f[0] == "cut") {
                book().setSelectionRef(f[1].toStdString());
                for (qsizetype i = 2; i < f.size() && spreadsheet::parseRangeRef(f[i].toStdString(), r); ++i)
                    book().addSelection(r);
                try {
                    widget->EditCut();
                } catch (const platform::Error& e) {
                    EXPECT_EQ(e.description(), SpreadsheetWidget::kCutOneBlock) << name;
                }
            } else if (paste >= 0) {  // Paste by its key, which shows what it says; Paste Special by its code
                SpreadsheetWidget* w = locate(f[1]);
                w->workbook().setSheet(sheet);
                w->workbook().setSelection(r.firstRow, r.firstCol, r.firstRow, r.firstCol);
                try {
                    paste == 0   ? QTest::keyClick(w->gridSurface()->parentWidget(), Qt::Key_V, Qt::ControlModifier)
                    : paste == 4 ? (void)CellClipboard::pasteTransposed(w->workbook())
                                 : w->EditPasteSpecial(static_cast<std::int32_t>(paste));
                } catch (const platform::Error& e) {
                    say(e.description());
                }
            } else {
                locate(f[0])->workbook().setCellEntry(sheet, r.firstRow, r.firstCol, f[1].toStdString());
            }
        }
        for (const auto& box : boxes.calls())
            say(box.text);
        EXPECT_EQ(said, QString::fromUtf8(after).section("|said", 1).toStdString()) << name;
        for (const QString& cell : QString::fromUtf8(after).section("|said", 0, 0).split('|')) {
            const QStringList f = cell.split(' ') << QString() << QString();
            const SpreadsheetWidget* w = locate(f[0]);
            const auto shown = [&](const Workbook& wb) {
                const Value v = wb.cellValue(sheet, r.firstRow, r.firstCol);
                return v.isNumber() ? spreadsheet::formatNumber(
                                          v.number(), wb.cellFormat(sheet, r.firstRow, r.firstCol).numberFormat)
                                    : v.displayText();
            };
            const std::string got = w ? w->workbook().cellEntryText(sheet, r.firstRow, r.firstCol) + ' ' +
                                            shown(w->workbook())
                                      : book().findDefinedName(f[0].toStdString())->refersTo + ' ';
            EXPECT_EQ(got, (f[1] + ' ' + f[2]).toStdString()) << name << ": " << f[0].toStdString();
        }
    }
}

// "Cut X; edits; Paste at P" gives the book that "edits; Cut the block where the edits moved it; Paste at P" gives,
// or pastes a copy and says so, exactly when an edit broke the block: random blocks (whole columns and rows among
// them), one to four random edits, at fixed seeds. Where each edit moves the block, and whether it keeps it whole,
// is read from a third book whose block cells, laid afresh before each edit, hold their places (the first 22 rows
// and 14 columns of whole lines): each line's cells stay together and in order, only lines that the block spans
// whole may spread apart or go, and only when the sheet's rows or columns are inserted or deleted.
TEST_F(GridCommandsTest, CutEditsPasteIsTheEditsThenTheCutOfTheMovedBlock)
{
    std::int32_t moved = 0;
    std::int32_t copies = 0;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(seed);
        const auto pick = [&rng](std::int32_t lo, std::int32_t hi) {
            return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng);
        };
        const auto box = [&](std::int32_t row, std::int32_t col, std::int32_t rows, std::int32_t cols) {
            return RangeRef{row, col, row + pick(0, rows), col + pick(0, cols)};
        };
        RangeRef block = box(pick(1, 8), pick(1, 6), 3, 3);
        if (const std::int32_t shape = pick(0, 5); shape < 2)
            (shape == 0 ? block.firstRow : block.firstCol) = 1, (shape == 0 ? block.lastRow : block.lastCol) =
                                                                    shape == 0 ? kMaxRows : kMaxCols;
        std::vector<std::pair<std::array<std::int32_t, 3>, RangeRef>> edits(static_cast<std::size_t>(pick(1, 4)));
        for (auto& e : edits)
            e = {{pick(0, 5), pick(1, 12), pick(1, 3)}, box(pick(1, 12), pick(1, 8), 3, 2)};
        const auto edit = [](Workbook& wb, const std::array<std::int32_t, 3>& e, const RangeRef& cells) {
            if (e[0] < 4)
                return (wb.*std::array{&Workbook::insertRows, &Workbook::deleteRows, &Workbook::insertCols,
                                       &Workbook::deleteCols}[static_cast<std::size_t>(e[0])])(1, e[1], e[2]);
            wb.setSelection(cells.firstRow, cells.firstCol, cells.lastRow, cells.lastCol);
            e[0] == 4 ? wb.EditInsert(1 + e[1] % 2) : wb.deleteSelectedCells();
        };
        const RangeRef to{pick(1, 20), pick(1, 10), 0, 0};
        std::array<SpreadsheetWidget, 2> books;  // cut first, edits first
        for (SpreadsheetWidget& w : books) {
            Workbook& wb = w.workbook();
            wb.setNumSheets(2);
            std::mt19937 fill(seed);
            for (std::int32_t r = 1; r <= 14; ++r)
                for (std::int32_t c = 1; c <= 9; ++c)
                    if (fill() % 3 != 0)
                        wb.setCellEntry(1, r, c, std::to_string(r * 100 + c));
            for (std::int32_t i = 0; i < 12; ++i)
                wb.setCellEntry(1 + i % 2, 16 + i, 12,
                                (i % 2 != 0 ? "=Sheet1!" : "=") +
                                    spreadsheet::cellRefText(std::int32_t(1 + fill() % 14), std::int32_t(1 + fill() % 9)) +
                                    "*2");
        }
        const auto cutAndPaste = [&to](SpreadsheetWidget& w, const RangeRef& b) {
            w.workbook().setSelection(b.firstRow, b.firstCol, b.lastRow, b.lastCol);
            w.EditCut();
            w.workbook().setSelection(b.rows() == kMaxRows ? 1 : to.firstRow, b.cols() == kMaxCols ? 1 : to.firstCol,
                                      1, 1);
            w.EditPaste();
        };
        books[0].workbook().setSelection(block.firstRow, block.firstCol, block.lastRow, block.lastCol);
        books[0].EditCut();
        Workbook marks;
        bool whole = true;
        RangeRef where = block;
        const std::int32_t markRows = std::min(block.rows(), 22);
        const std::int32_t markCols = std::min(block.cols(), 14);
        for (const auto& [e, cells] : edits) {
            edit(books[0].workbook(), e, cells);
            edit(books[1].workbook(), e, cells);
            if (!whole)
                continue;
            marks.clearRange(1, RangeRef{1, 1, 60, 40});
            for (std::int32_t i = 0; i < markRows; ++i)
                for (std::int32_t j = 0; j < markCols; ++j)
                    marks.setCellEntry(1, where.firstRow + i, where.firstCol + j, std::to_string(i * 100 + j));
            edit(marks, e, cells);
            std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> at;  // mark -> (row, col)
            for (std::int32_t r = 1; r <= 60; ++r)
                for (std::int32_t c = 1; c <= 40; ++c)
                    if (const Value v = marks.cellValue(1, r, c); v.isNumber())
                        at[static_cast<std::int32_t>(v.number())] = {r, c};
            // The rows' (columns') places: the first kept one's, and how many were kept.
            const auto lines = [&](bool rows, bool spans) {
                const bool spread = spans && e[0] < 4;
                std::int32_t previous = 0;
                std::pair<std::int32_t, std::int32_t> firstAndKept{0, 0};
                for (std::int32_t i = 0; i < (rows ? markRows : markCols); ++i) {
                    std::set<std::int32_t> places;
                    for (std::int32_t j = 0; j < (rows ? markCols : markRows); ++j)
                        if (const auto p = at.find(rows ? i * 100 + j : j * 100 + i); p != at.end())
                            places.insert(rows ? p->second.first : p->second.second);
                    if (places.empty() && spread)
                        continue;
                    whole = whole && places.size() == 1 &&
                            (spread  ? *places.begin() > previous
                             : spans ? *places.begin() == i + 1
                                     : previous == 0 || *places.begin() == previous + 1);
                    previous = places.empty() ? previous : *places.begin();
                    firstAndKept = {firstAndKept.second == 0 ? previous : firstAndKept.first, firstAndKept.second + 1};
                }
                return firstAndKept;
            };
            const auto [top, rowsKept] = lines(true, block.rows() == kMaxRows);
            const auto [left, colsKept] = lines(false, block.cols() == kMaxCols);
            // Each kept line holds a mark of every kept line across it.
            whole = whole && rowsKept > 0 && at.size() == std::size_t(rowsKept) * std::size_t(colsKept);
            where = RangeRef{block.rows() == kMaxRows ? 1 : top, block.cols() == kMaxCols ? 1 : left, 0, 0};
            where.lastRow = where.firstRow + block.rows() - 1;
            where.lastCol = where.firstCol + block.cols() - 1;
        }
        try {
            books[0].workbook().setSelection(block.rows() == kMaxRows ? 1 : to.firstRow,
                                             block.cols() == kMaxCols ? 1 : to.firstCol, 1, 1);
            books[0].EditPaste();
        } catch (const platform::Error& e) {
            ASSERT_EQ(e.description(), CellClipboard::kCutPastedAsCopy) << "seed " << seed;
            EXPECT_FALSE(whole) << "seed " << seed << ": a whole block pasted as a copy";
            ++copies;
            continue;
        }
        ASSERT_TRUE(whole) << "seed " << seed << ": a broken block moved";
        ++moved;
        cutAndPaste(books[1], where);
        for (std::int32_t sheet = 1; sheet <= 2; ++sheet)
            for (std::int32_t r = 1; r <= 40; ++r)
                for (std::int32_t c = 1; c <= 16; ++c) {
                    const auto shown = [&](const Workbook& wb) {
                        return wb.cellEntryText(sheet, r, c) + ' ' + wb.cellValue(sheet, r, c).displayText();
                    };
                    ASSERT_EQ(shown(books[0].workbook()), shown(books[1].workbook()))
                        << "seed " << seed << ", sheet " << sheet << " " << spreadsheet::cellRefText(r, c);
                }
    }
    EXPECT_GT(moved, 100);
    EXPECT_GT(copies, 50);
}

TEST_F(GridCommandsTest, AProtectedSheetRefusesEachChangeOnceWithItsMessage)
{
    Workbook& wb = book();
    wb.setCellValue(1, 2, 2, Value(1.0));
    wb.setCellValue(1, 3, 2, Value(2.0));
    wb.setSelection(2, 6, 9, 6);
    wb.formatSelection([](CellFormat& f) { f.locked = false; });
    wb.setSelection(5, 5, 5, 5);
    widget->EditCopy();  // something to paste
    wb.setEnableProtection(true);
    QLineEdit* bar = widget->findChild<QLineEdit*>();
    ASSERT_NE(bar, nullptr);

    struct Row {
        const char* name;
        std::function<void()> act;
    };
    const Row rows[] = {
        {"typing into a locked cell", [&] { clickCell(2, 2), type("9"); }},
        {"F2 on a locked cell", [&] { clickCell(2, 2), key(Qt::Key_F2); }},
        {"the formula bar", [&] {
             clickCell(2, 2);
             QTest::mouseClick(bar, Qt::LeftButton);
             bar->setText("9");
             key(Qt::Key_Return);
         }},
        {"Delete", [&] { clickCell(2, 2), key(Qt::Key_Delete); }},
        {"Delete over locked and unlocked cells", [&] { wb.setSelection(2, 5, 3, 6), key(Qt::Key_Delete); }},
        {"Ctrl+V", [&] { clickCell(3, 2), key(Qt::Key_V, Qt::ControlModifier); }},
        {"Ctrl+X", [&] { clickCell(3, 2), key(Qt::Key_X, Qt::ControlModifier); }},
        {"the fill handle", [&] {
             clickCell(2, 2);
             const QPoint from = widget->fillHandlePosition();
             const QPoint to = widget->cellRect(5, 2).center();
             QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, from);
             QMouseEvent move(QEvent::MouseMove, to, surface->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                              Qt::NoModifier);
             QApplication::sendEvent(surface, &move);
             QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, to);
         }},
    };
    for (const Row& r : rows) {
        platform::ScriptedDialogs boxes;
        const platform::ScopedDialogs scoped(boxes);
        r.act();
        ASSERT_EQ(boxes.calls().size(), 1u) << r.name << ": one message";
        EXPECT_EQ(boxes.last().text, Workbook::kProtectedCells) << r.name;
        EXPECT_EQ(boxes.last().title, SpreadsheetWidget::kProtectedTitle) << r.name;
        EXPECT_FALSE(widget->isEditing()) << r.name;
        EXPECT_EQ(wb.cellValue(1, 2, 2), Value(1.0)) << r.name;
        EXPECT_EQ(wb.cellValue(1, 3, 2), Value(2.0)) << r.name;
        EXPECT_TRUE(wb.cellValue(1, 4, 2).isEmpty()) << r.name;
        EXPECT_TRUE(wb.cellValue(1, 5, 2).isEmpty()) << r.name;
    }

    platform::ScriptedDialogs boxes;
    const platform::ScopedDialogs scoped(boxes);
    clickCell(4, 6);
    type("=B2+B3");
    key(Qt::Key_Return);
    EXPECT_EQ(wb.cellValue(1, 4, 6), Value(3.0)) << "an unlocked cell takes the entry";
    EXPECT_TRUE(boxes.calls().empty());
}

// On every road a formula is entered, one too deep or too long is refused
// with one message, its cell keeping its value; a paste of a block enters
// the rest and says how many cells it left.
TEST_F(GridCommandsTest, AFormulaTooDeepToComputeIsRefusedWithItsMessage)
{
    Workbook& wb = book();
    wb.setCellValue(1, 2, 2, Value(7.0));
    wb.setCellValue(1, 3, 3, Value(8.0));
    const std::string deep = "=" + std::string(1200, '(') + "1" + std::string(1200, ')');
    const std::string megabyte = "=" + std::string(1 << 20, '1');
    std::string signs;
    for (int i = 0; i < 255; ++i)
        signs += "-(";
    wb.setDefinedName("Deep", signs + "1" + std::string(255, ')'));  // 256 levels with the name
    QLineEdit* bar = widget->findChild<QLineEdit*>();
    ASSERT_NE(bar, nullptr);
    const auto paste = [&](const std::string& text) {
        clickCell(2, 2);
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        key(Qt::Key_V, Qt::ControlModifier);
    };
    struct Row {
        const char* name;
        std::function<void()> act;
        std::string_view message;  // how the message begins
    };
    const Row rows[] = {
        {"the formula bar", [&] {
             clickCell(2, 2);
             QTest::mouseClick(bar, Qt::LeftButton);
             bar->setText(QString::fromStdString(deep));
             key(Qt::Key_Return);
         }, Workbook::kFormulaTooLarge},
        {"typing in the cell", [&] {
             clickCell(2, 2);
             type("=");
             auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
             ASSERT_NE(editor, nullptr);
             editor->setText(QString::fromStdString(deep));
             key(Qt::Key_Return);
         }, Workbook::kFormulaTooLarge},
        {"F2", [&] {
             clickCell(2, 2);
             key(Qt::Key_F2);
             auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
             ASSERT_NE(editor, nullptr);
             editor->setText(QString::fromStdString(deep));
             key(Qt::Key_Return);
         }, Workbook::kFormulaTooLarge},
        {"Ctrl+V of a deep formula", [&] { paste(deep); }, Workbook::kFormulasTooLarge},
        {"Ctrl+V of a formula of a megabyte", [&] { paste(megabyte); }, Workbook::kFormulasTooLarge},
        {"Ctrl+V of a name too deep where it stands", [&] { paste("=-(Deep)"); }, Workbook::kFormulasTooLarge},
    };
    for (const Row& r : rows) {
        platform::ScriptedDialogs boxes;
        const platform::ScopedDialogs scoped(boxes);
        r.act();
        ASSERT_EQ(boxes.calls().size(), 1u) << r.name << ": one message";
        EXPECT_TRUE(boxes.last().text.starts_with(r.message)) << r.name << ": " << boxes.last().text;
        EXPECT_EQ(boxes.last().title, SpreadsheetWidget::kFormulaTitle) << r.name;
        EXPECT_EQ(wb.cellValue(1, 2, 2), Value(7.0)) << r.name << ": the cell keeps its value";
    }

    // A block: the two formulas too large keep their cells, the rest is pasted.
    platform::ScriptedDialogs boxes;
    const platform::ScopedDialogs scoped(boxes);
    paste("1\t=2*3\r\n" + deep + "\t" + megabyte.substr(0, 100002) + "\r\n");
    ASSERT_EQ(boxes.calls().size(), 1u) << "one message for the paste";
    EXPECT_TRUE(boxes.last().text.starts_with(std::string(Workbook::kFormulasTooLarge) + "2 cells are left as they were."))
        << boxes.last().text;
    EXPECT_EQ(wb.cellValue(1, 2, 2), Value(1.0));
    EXPECT_EQ(wb.cellValue(1, 2, 3), Value(6.0));
    EXPECT_TRUE(wb.cellValue(1, 3, 2).isEmpty());
    EXPECT_EQ(wb.cellValue(1, 3, 3), Value(8.0));
    EXPECT_EQ(wb.SelectionEx(0), (RangeRef{2, 2, 3, 3})) << "what was pasted is selected";
}

TEST_F(GridCommandsTest, CtrlKeysJumpToTheEdgesOfTheDataAndShiftExtends)
{
    Workbook& wb = book();
    for (int r : {2, 3, 4, 5, 9, 10})
        wb.setCellValue(1, r, 2, Value(1.0));
    for (int c : {3, 4, 7})
        wb.setCellValue(1, 2, c, Value(2.0));
    wb.setCellValue(1, 30, 12, Value(3.0));
    clickCell(2, 2);
    struct Row {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        RangeRef selection;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Row rows[] = {
        {"down to the block's end", Qt::Key_Down, ctrl, {5, 2, 5, 2}},
        {"down to the next block", Qt::Key_Down, ctrl, {9, 2, 9, 2}},
        {"down inside the second block", Qt::Key_Down, ctrl, {10, 2, 10, 2}},
        {"up inside the second block", Qt::Key_Up, ctrl, {9, 2, 9, 2}},
        {"up over the gap", Qt::Key_Up, ctrl, {5, 2, 5, 2}},
        {"up to the top of the block", Qt::Key_Up, ctrl, {2, 2, 2, 2}},
        {"right to the block's end", Qt::Key_Right, ctrl, {2, 4, 2, 4}},
        {"right over the gap", Qt::Key_Right, ctrl, {2, 7, 2, 7}},
        {"right past the data: the last column", Qt::Key_Right, ctrl, {2, kMaxCols, 2, kMaxCols}},
        {"left back to the data", Qt::Key_Left, ctrl, {2, 7, 2, 7}},
        {"Ctrl+Home", Qt::Key_Home, ctrl, {1, 1, 1, 1}},
        {"Ctrl+End: the last used row and column", Qt::Key_End, ctrl, {30, 12, 30, 12}},
        {"Ctrl+Shift+Home selects back to A1", Qt::Key_Home, ctrlShift, {1, 1, 30, 12}},
        {"Ctrl+Home again", Qt::Key_Home, ctrl, {1, 1, 1, 1}},
        {"a plain arrow moves one cell", Qt::Key_Right, Qt::NoModifier, {1, 2, 1, 2}},
        {"Ctrl+Shift+Down extends to the data", Qt::Key_Down, ctrlShift, {1, 2, 2, 2}},
        {"and on to the block's end", Qt::Key_Down, ctrlShift, {1, 2, 5, 2}},
        {"Ctrl+Shift+Right extends the moving corner", Qt::Key_Right, ctrlShift, {1, 2, 5, kMaxCols}},
        {"Ctrl+Shift+End", Qt::Key_End, ctrlShift, {1, 2, 30, 12}},
    };
    for (const Row& r : rows) {
        key(r.key, r.mods);
        EXPECT_EQ(selection(), r.selection) << r.name;
    }
    EXPECT_EQ(wb.activeRow(), 1) << "extending keeps the active cell";
    EXPECT_EQ(wb.activeCol(), 2);

    wb.setFreeze({1, 3, 1, 1});
    key(Qt::Key_Home, ctrl);
    EXPECT_EQ(selection(), (RangeRef{4, 2, 4, 2})) << "Ctrl+Home goes to the first cell below and right of frozen panes";
}

TEST_F(GridCommandsTest, ARowGrowsToShowItsLargestFont)
{
    Workbook& wb = book();
    wb.setCellValue(1, 3, 2, Value("Large text"));
    const int plain = widget->cellRect(3, 2).height();
    wb.setSelection(3, 2, 3, 2);
    wb.setFontSize(36);
    const QRect grown = widget->cellRect(3, 2);
    QFont font(QString::fromStdString(wb.cellFormat(1, 3, 2).fontName));
    font.setPointSizeF(36 * spreadsheet::grid::kFontPoints / 10.0);
    EXPECT_GT(grown.height(), plain);
    EXPECT_GE(grown.height(), QFontMetrics(font).height()) << "the text is not cut";
    EXPECT_EQ(widget->cellRect(4, 2).height(), plain) << "the next row keeps its height";
    EXPECT_FALSE(wb.sheetFormat(1).hasRowHeight(3));

    wb.SetRowHeight(3, 3, 15);
    EXPECT_LT(widget->cellRect(3, 2).height(), grown.height()) << "a height of the row's own wins";
}

} // namespace
