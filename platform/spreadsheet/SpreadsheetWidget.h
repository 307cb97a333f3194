#pragma once

// The grid that shows a Workbook: column letters "A" to "IV" and row
// numbers, the cells of the active sheet painted as they come into view, a
// formula bar (shown or hidden) and sheet tabs. Mouse and keyboard select
// cells, whole rows (row headers, Shift+Space), whole columns (column
// headers, Ctrl+Space), the sheet (the corner, Ctrl+A) and several ranges
// (Ctrl+click); a drag of the fill handle fills down or right; typing or F2
// edits the active cell in place; Ctrl+C, Ctrl+X and Ctrl+V move the
// selection as tab-delimited text through the clipboard.
//
// The formula bar and the in-cell editor edit one cell, the active cell when
// the edit began. Return enters the text into that cell, Escape gives its
// entry back. Another active cell or sheet (a click, a key, a sheet tab, a
// dialog), the focus going to another window of the program, and the
// clipboard commands enter the text first, into the cell it was typed for;
// any other change of the workbook's content (a command, a file read) drops
// the edit, since the cell may no longer hold what the edit started from.
// With no edit open the name box and the bar show the active cell.
//
// The widget owns its workbook and listens to it (Workbook's change
// callback is the widget's: do not replace it).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <QWidget>

#include "platform/spreadsheet/RefusalBox.h"
#include "platform/spreadsheet/SpreadsheetView.h"
#include "platform/spreadsheet/Workbook.h"

namespace platform {
class Error;
}

class QDialog;
class QLabel;
class QLineEdit;
class QTabBar;

namespace spreadsheet {

class SpreadsheetGrid;

class SpreadsheetWidget : public QWidget, public SpreadsheetView {
    Q_OBJECT

public:
    explicit SpreadsheetWidget(QWidget* parent = nullptr);
    ~SpreadsheetWidget() override;

    Workbook& workbook() override { return m_book; }
    [[nodiscard]] const Workbook& workbook() const { return m_book; }

    [[nodiscard]] bool ShowEditBar() const override;
    void setShowEditBar(bool shown) override;
    [[nodiscard]] std::int32_t ViewScale() const override;
    void setViewScale(std::int32_t percent) override;
    void SetFocus() override;
    void startEdit(const std::string& initialText) override;
    [[nodiscard]] std::int32_t rowAtY(std::int32_t y) const override;
    [[nodiscard]] std::int32_t colAtX(std::int32_t x) const override;

    // The control's options dialog on the workbook (modal), showing the pages
    // whose bits are set (WorkbookOptionsDialog::AllPages for all of them).
    void OptionsDlg(std::int32_t pages);

    // Clipboard commands on the selection (see CellClipboard.h). A paste
    // that would run off the sheet raises error 5 and changes nothing. Cut
    // and Paste moves the block with its links; a cut of several ranges at
    // once is refused (error 5, kCutOneBlock) with nothing cut. A cut
    // pasted as a copy says so (error 5, CellClipboard::kCutPastedAsCopy),
    // and so does a copy or cut whose text is too large for other programs
    // (kCopyWithoutText, kCutWithoutText); Paste transposed of cut cells is refused
    // (kCutNeedsPaste).
    void EditCopy();
    void EditCut();
    void EditPaste();
    // 0 everything, 1 formulas, 2 values, 3 formats.
    void EditPasteSpecial(std::int32_t what);
    [[nodiscard]] bool CanEditPaste() const;
    // The title of the box that tells of a change refused on a protected
    // sheet (Workbook::kProtectedCells); typing, the formula bar, Delete, the
    // clipboard keys and the fill handle show it once per refused change.
    static constexpr const char* kProtectedTitle = spreadsheet::kProtectedTitle;
    static constexpr const char* kFormulaTitle = "Formula";
    // The longest cell entry the formula bar and the in-cell editor edit, in
    // characters. Qt's line editor lays out and draws its whole text at
    // every key and at every blink of its cursor: a key in the bar takes
    // about a quarter of a millisecond per thousand characters, one in the
    // cell twice that (the bar follows its editor), and an open editor on a
    // million characters keeps a third of a core busy while nothing is
    // typed. At 10,000 a key takes a few milliseconds and an open editor
    // next to nothing (bench_long_entry_edit). A longer entry shows its start in the bar
    // (grid::kShownChars characters), read only, with kTooLongToEdit as its
    // tool tip; Return in the bar and F2 or a double-click on the cell are
    // refused in those words (titled kEditTitle), the cell left whole.
    // Typing into the cell replaces its entry as it does any other, and the
    // editors take no key or paste that would make an entry longer
    // (takeEditableEntry).
    static constexpr std::size_t kMaxEditText = 10000;
    static constexpr std::string_view kTooLongToEdit =
        "This text is longer than the 10,000 characters the formula bar and the cell can edit; they show its "
        "start. Typing into the cell replaces it.";
    static_assert(kMaxEditText == 10000, "kTooLongToEdit names the limit");
    static constexpr const char* kEditTitle = "Edit";
    static constexpr std::string_view kCutOneBlock =
        "Cut works on one block of cells at a time: select a single range and cut again.";
    // The title of the box that tells the clipboard's words on a cut or a
    // copy (kCutOneBlock, CellClipboard's kCutPastedAsCopy, kCopyWithoutText
    // and kCutWithoutText): the command that said them, "Cut", "Copy" or
    // "Paste"; null for any other error.
    [[nodiscard]] static const char* clipboardTitle(const platform::Error& e);

    // The control's dialogs (SheetDialogs.h), shown modeless and returned.
    QDialog* FindDlg();
    QDialog* ReplaceDlg();
    QDialog* GotoDlg();
    QDialog* SortDlg();
    // The format dialogs (FormatDialogs.h), modal, on the active sheet. The
    // page masks take FormatCellsDialog's page bits (0x7FFFFFFF: all); a
    // mask without a known page opens nothing.
    void FormatCellsDlg(std::int32_t pages);
    void RowHeightDlg();
    void ColWidthDlg();
    void DefRowHeightDlg();
    void DefColWidthDlg();
    void FormatSheetDlg(std::int32_t pages, bool reserved);
    void FormatDefaultFontDlg();
    // The insert-cells dialog (shift right, shift down, whole rows, whole
    // columns) on the selection, modal; Cancel changes nothing. Defined with
    // the dialogs (InsertDialogs.cpp).
    void InsertDlg();
    // The defined-names dialog of the workbook, modal (InsertDialogs.h).
    void DefinedNameDlg();
    // The format dialog of the selected drawing objects (modal; the page
    // mask as FormatCellsDlg's). Nothing selected: opens nothing.
    void FormatObjectDlg(std::int32_t pages);
    // Lets the user move the vertices of the one selected polygon (drag a
    // vertex; Esc or a click outside ends it). Nothing when the selection is
    // not exactly one polygon.
    void editPolygonPoints();
    // Scrolls the grid so that the cell shows.
    void ensureVisible(std::int32_t row, std::int32_t col);

    // Printing of the active sheet: the page setup dialog, the print
    // preview, and printing with or without the print dialog. Defined with
    // the sheet printer (SheetPrinter.cpp).
    void FilePageSetupDlg();
    void FilePrintPreview();
    void FilePrint(bool showDialog);

    // The surface that takes the mouse and keys, and the rectangle of a cell
    // on it (empty when the cell is out of view); for tests and the shell's
    // pointer position.
    [[nodiscard]] QWidget* gridSurface() const;
    [[nodiscard]] QRect cellRect(std::int32_t row, std::int32_t col) const;
    [[nodiscard]] bool isEditing() const;
    // Where the fill handle of the selection is (a null point when hidden).
    [[nodiscard]] QPoint fillHandlePosition() const;

signals:
    // The selection or the active cell changed, by the user or by the program.
    void selectionChanged();
    // A mouse button was released over the grid (x, y in gridSurface pixels).
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    // The formula bar's Escape and the end of its edit when it loses the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The cell an open edit writes to: its sheet (by its record, which keeps
    // while sheets come and go), its row and column, and the workbook's
    // count of content changes when the edit began.
    struct EditedCell {
        const detail::SheetData* sheet = nullptr;
        std::int32_t row = 0;
        std::int32_t col = 0;
        std::uint64_t changes = 0;
    };
    enum class EditEnd { Keep, Commit, Cancel };
    [[nodiscard]] EditedCell activeCell() const;
    // How an open edit of `cell` ends on a change of the workbook: dropped
    // after a change of content, entered when another cell or sheet became
    // active, else kept.
    [[nodiscard]] EditEnd editEnd(const EditedCell& cell) const;
    // Enters an edit's text into its cell on its own sheet, whichever sheet
    // is active; a refusal is told (tellRefusal). Nothing when the sheet has gone.
    void enterEdited(const EditedCell& cell, const std::string& text);
    // Ends an open edit, the formula bar's or the cell's, entering its text.
    void commitOpenEdit();
    // Ends the formula bar's open edit (and the in-cell edit it took over),
    // with commit entering its text; the bar then shows the active cell and
    // the grid takes the focus the bar had.
    void endFormulaBarEdit(bool commit);
    // Escape in the bar: drops any open edit and gives the grid the focus.
    void cancelFormulaBar();
    void modelChanged();
    void refreshTabs();
    void refreshFormulaBar();
    // Puts a cell's entry in the formula bar: editable when it is the whole
    // entry, else read only, with kTooLongToEdit as the bar's tool tip.
    void showInFormulaBar(const QString& text, bool isWhole);
    void commitFormulaBar();
    // Says in a message box that the active cell's entry is too long to edit (kTooLongToEdit).
    void tellTooLongToEdit();
    // A change the workbook refused: a protected sheet's locked cells say so
    // in a message box (titled kProtectedTitle), and so do a formula too
    // large to enter (titled kFormulaTitle) and the clipboard's words on a
    // cut; anything else beeps.
    void tellRefusal(const platform::Error& e);
    // Runs what a key, the mouse, the formula bar or a sheet tab asked for:
    // a change the workbook refuses is told (tellRefusal); any other failure
    // goes to the program's error reporter. Nothing escapes.
    void userAction(const std::function<void()>& action) noexcept;

    Workbook m_book;
    QLabel* m_nameBox = nullptr;
    QLineEdit* m_formulaEdit = nullptr;
    // The cell the formula bar edits, from the first key that changed its
    // text (or the in-cell edit the bar took over) to the edit's end.
    std::optional<EditedCell> m_barEdit;
    QWidget* m_formulaBar = nullptr;
    SpreadsheetGrid* m_grid = nullptr;
    QTabBar* m_tabs = nullptr;
    bool m_refreshing = false;
    QDialog* m_findDlg = nullptr;
    QDialog* m_replaceDlg = nullptr;
    QDialog* m_gotoDlg = nullptr;
    QDialog* m_sortDlg = nullptr;
    std::vector<std::int32_t> m_lastSelection;  // sheet, active cell, ranges: as last announced
    friend class SpreadsheetGrid;
};

// Lets a line editor of cells' texts (Find and Replace) take a text as long
// as a cell holds: Qt's line editors stop at 32,767 characters and cut a
// longer text that is set or typed.
void takeAnyCellText(QLineEdit& editor);
// Makes a line editor edit a cell's entry of up to
// SpreadsheetWidget::kMaxEditText characters (counted as characterCount
// counts them), as the formula bar and the in-cell editor do: a key or a
// paste that would make its text longer is refused whole, with a beep, and
// the text stays as it was. A text set by the program is taken whole.
void takeEditableEntry(QLineEdit& editor);

} // namespace spreadsheet
