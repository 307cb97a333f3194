#include "platform/spreadsheet/SpreadsheetWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QValidator>
#include <QVBoxLayout>

#include <limits>

#include "platform/dialogs/Dialogs.h"
#include "platform/errors/Error.h"
#include "platform/errors/Guard.h"
#include "platform/spreadsheet/CellClipboard.h"
#include "platform/spreadsheet/GridMetrics.h"
#include "platform/spreadsheet/SheetDialogs.h"
#include "platform/spreadsheet/SpreadsheetGrid.h"
#include "platform/spreadsheet/WorkbookOptionsDialog.h"

namespace spreadsheet {

SpreadsheetWidget::SpreadsheetWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_formulaBar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_formulaBar);
    bar->setContentsMargins(2, 2, 2, 2);
    m_nameBox = new QLabel(m_formulaBar);
    m_nameBox->setMinimumWidth(70);
    m_nameBox->setFrameShape(QFrame::StyledPanel);
    m_formulaEdit = new QLineEdit(m_formulaBar);
    takeEditableEntry(*m_formulaEdit);
    m_formulaEdit->setFocusPolicy(Qt::ClickFocus);  // the grid, not the bar, takes the focus first
    bar->addWidget(m_nameBox);
    bar->addWidget(m_formulaEdit, 1);
    layout->addWidget(m_formulaBar);

    m_grid = new SpreadsheetGrid(this);
    layout->addWidget(m_grid, 1);

    m_tabs = new QTabBar(this);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    layout->addWidget(m_tabs);

    connect(m_formulaEdit, &QLineEdit::returnPressed, this, [this] { userAction([this] { commitFormulaBar(); }); });
    // The first key that changes the bar's text opens its edit of the cell
    // it shows: the cell an open in-cell edit is on, else the active cell.
    connect(m_formulaEdit, &QLineEdit::textEdited, this, [this] {
        if (!m_barEdit)
            m_barEdit = m_grid->isEditing() ? m_grid->editedCell() : activeCell();
    });
    m_formulaEdit->installEventFilter(this);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_refreshing && index >= 0 && index + 1 != m_book.Sheet())
            userAction([this, index] { m_book.setSheet(index + 1); });
    });

    m_book.setChangeCallback([this] { modelChanged(); });
    refreshTabs();
    refreshFormulaBar();
    setFocusProxy(m_grid);
}

SpreadsheetWidget::~SpreadsheetWidget()
{
    // The grid reads the workbook, which goes before the base class deletes
    // the children: drop an open editor and the grid first.
    m_book.setChangeCallback({});
    m_formulaEdit->removeEventFilter(this);
    m_barEdit.reset();
    m_grid->cancelEdit();
    delete m_grid;
    m_grid = nullptr;
}

bool SpreadsheetWidget::ShowEditBar() const
{
    return !m_formulaBar->isHidden();
}

void SpreadsheetWidget::setShowEditBar(bool shown)
{
    m_formulaBar->setVisible(shown);
}

std::int32_t SpreadsheetWidget::ViewScale() const
{
    return m_grid->zoom();
}

void SpreadsheetWidget::setViewScale(std::int32_t percent)
{
    m_grid->setZoom(percent);
}

void SpreadsheetWidget::SetFocus()
{
    m_grid->setFocus();
}

void SpreadsheetWidget::startEdit(const std::string& initialText)
{
    m_grid->startEdit(QString::fromStdString(initialText));
}

std::int32_t SpreadsheetWidget::rowAtY(std::int32_t y) const
{
    return m_grid->rowAt(y);
}

std::int32_t SpreadsheetWidget::colAtX(std::int32_t x) const
{
    return m_grid->colAt(x);
}

QWidget* SpreadsheetWidget::gridSurface() const
{
    return m_grid->viewport();
}

QRect SpreadsheetWidget::cellRect(std::int32_t row, std::int32_t col) const
{
    return m_grid->cellRect(row, col);
}

QPoint SpreadsheetWidget::fillHandlePosition() const
{
    return m_grid->fillHandlePosition();
}

bool SpreadsheetWidget::isEditing() const
{
    return m_grid->isEditing();
}

void SpreadsheetWidget::EditCopy()
{
    commitOpenEdit();
    CellClipboard::copy(m_book);
}

void SpreadsheetWidget::EditCut()
{
    if (m_book.SelectionCount() > 1)
        throw platform::Error(platform::err::InvalidCall, "EditCut", std::string(kCutOneBlock));
    m_book.checkUnlocked(m_book.Sheet(), m_book.SelectionEx(0), "EditCut");  // nothing is cut from locked cells
    commitOpenEdit();
    CellClipboard::cut(m_book);
}

void SpreadsheetWidget::EditPaste()
{
    EditPasteSpecial(0);
}

void SpreadsheetWidget::EditPasteSpecial(std::int32_t what)
{
    if (what < 0 || what > 3)
        throw platform::Error::runtime(platform::err::InvalidCall, "EditPasteSpecial");
    commitOpenEdit();
    CellClipboard::paste(m_book, static_cast<CellClipboard::PasteWhat>(what));
}

bool SpreadsheetWidget::CanEditPaste() const
{
    return CellClipboard::canPaste();
}

namespace {

template <class Dialog, class... Args>
QDialog* showDialog(QDialog*& slot, SpreadsheetWidget& grid, Args... args)
{
    // A dialog window of its own (a tool window would lend its keys to the
    // main window: the access keys of its labels would not reach its fields).
    if (!slot)
        slot = new Dialog(grid, args...);  // owned by the grid
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

} // namespace

QDialog* SpreadsheetWidget::FindDlg()
{
    return showDialog<FindDialog>(m_findDlg, *this, false);
}

QDialog* SpreadsheetWidget::ReplaceDlg()
{
    return showDialog<FindDialog>(m_replaceDlg, *this, true);
}

QDialog* SpreadsheetWidget::GotoDlg()
{
    return showDialog<GotoDialog>(m_gotoDlg, *this);
}

QDialog* SpreadsheetWidget::SortDlg()
{
    const bool made = m_sortDlg != nullptr;
    QDialog* d = showDialog<SortDialog>(m_sortDlg, *this);
    if (made)
        static_cast<SortDialog*>(d)->refresh();
    return d;
}

void SpreadsheetWidget::ensureVisible(std::int32_t row, std::int32_t col)
{
    m_grid->ensureVisible(row, col);
}

void SpreadsheetWidget::modelChanged()
{
    // An open edit ends before the bar shows another cell.
    if (m_barEdit) {
        const EditEnd end = editEnd(*m_barEdit);
        if (end != EditEnd::Keep)
            endFormulaBarEdit(end == EditEnd::Commit);
    }
    refreshTabs();
    refreshFormulaBar();
    m_grid->modelChanged();

    // Tell listeners only when the selection or the active cell moved.
    std::vector<std::int32_t> now{m_book.Sheet(), m_book.activeRow(), m_book.activeCol()};
    for (std::int32_t i = 0; i < m_book.SelectionCount(); ++i) {
        const RangeRef r = m_book.SelectionEx(i);
        now.insert(now.end(), {r.firstRow, r.firstCol, r.lastRow, r.lastCol});
    }
    if (now != m_lastSelection) {
        m_lastSelection = std::move(now);
        emit selectionChanged();
    }
}

void SpreadsheetWidget::refreshTabs()
{
    bool same = m_tabs->count() == m_book.NumSheets();
    for (int i = 0; same && i < m_tabs->count(); ++i)
        same = m_tabs->tabText(i).toStdString() == m_book.SheetName(i + 1);
    m_refreshing = true;
    if (!same) {
        while (m_tabs->count() > 0)
            m_tabs->removeTab(m_tabs->count() - 1);
        for (std::int32_t s = 1; s <= m_book.NumSheets(); ++s)
            m_tabs->addTab(QString::fromStdString(m_book.SheetName(s)));
    }
    m_tabs->setCurrentIndex(m_book.Sheet() - 1);
    m_refreshing = false;
}

void SpreadsheetWidget::refreshFormulaBar()
{
    const std::int32_t row = m_book.activeRow();
    const std::int32_t col = m_book.activeCol();
    m_nameBox->setText(QString::fromStdString(cellRefText(row, col)));
    if (m_barEdit || (m_grid && m_grid->isEditing()))
        return;  // the bar holds the open edit's text
    Workbook::EntryStart entry = m_book.cellEntryStart(m_book.Sheet(), row, col, kMaxEditText);
    if (!entry.isWhole)
        entry.text.resize(grid::shownText(entry.text).size());
    showInFormulaBar(QString::fromStdString(entry.text), entry.isWhole);
}

void SpreadsheetWidget::showInFormulaBar(const QString& text, bool isWhole)
{
    m_formulaEdit->setReadOnly(!isWhole);
    m_formulaEdit->setToolTip(isWhole ? QString()
                                      : QString::fromUtf8(kTooLongToEdit.data(),
                                                          static_cast<qsizetype>(kTooLongToEdit.size())));
    m_formulaEdit->setText(text);
    if (!isWhole)
        m_formulaEdit->setCursorPosition(0);  // its start in view
}

void SpreadsheetWidget::tellTooLongToEdit()
{
    (void)platform::dialogs().MsgBox(kTooLongToEdit, platform::mb::Exclamation | platform::mb::OkOnly, kEditTitle);
}

void SpreadsheetWidget::commitFormulaBar()
{
    // The bar holds only the start of a longer entry: nothing of it is written back.
    if (m_formulaEdit->isReadOnly()) {
        tellTooLongToEdit();
        m_grid->setFocus();
        return;
    }
    // Return without a key typed into the bar enters what it shows into the
    // cell it shows.
    if (!m_barEdit)
        m_barEdit = m_grid->isEditing() ? m_grid->editedCell() : activeCell();
    endFormulaBarEdit(true);
    m_grid->setFocus();
}

void SpreadsheetWidget::cancelFormulaBar()
{
    endFormulaBarEdit(false);
    m_grid->cancelEdit();
    m_grid->setFocus();
}

void SpreadsheetWidget::endFormulaBarEdit(bool commit)
{
    if (!m_barEdit)
        return;
    const EditedCell cell = *m_barEdit;
    // Read first: dropping an open in-cell edit puts the cell's entry back in the bar.
    const std::string text = m_formulaEdit->text().toStdString();
    m_barEdit.reset();
    m_formulaEdit->setModified(false);
    m_grid->cancelEdit();
    if (commit)
        enterEdited(cell, text);
    if (window()->focusWidget() == m_formulaEdit)
        m_grid->setFocus();
    refreshFormulaBar();
}

void SpreadsheetWidget::commitOpenEdit()
{
    if (m_barEdit)
        endFormulaBarEdit(true);
    else
        m_grid->commitEdit();
}

SpreadsheetWidget::EditedCell SpreadsheetWidget::activeCell() const
{
    return {&m_book.sheetData(m_book.Sheet()), m_book.activeRow(), m_book.activeCol(), m_book.contentChanges()};
}

SpreadsheetWidget::EditEnd SpreadsheetWidget::editEnd(const EditedCell& cell) const
{
    const EditedCell now = activeCell();
    if (now.changes != cell.changes)
        return EditEnd::Cancel;
    if (now.sheet != cell.sheet || now.row != cell.row || now.col != cell.col)
        return EditEnd::Commit;
    return EditEnd::Keep;
}

void SpreadsheetWidget::enterEdited(const EditedCell& cell, const std::string& text)
{
    for (std::int32_t s = 1; s <= m_book.NumSheets(); ++s) {
        if (&m_book.sheetData(s) != cell.sheet)
            continue;
        try {
            m_book.enterCell(s, cell.row, cell.col, text);
        } catch (const platform::Error& e) {
            tellRefusal(e);
        }
        return;
    }
}

bool SpreadsheetWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_formulaEdit) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            userAction([this] { cancelFormulaBar(); });
            return true;
        }
        // As the in-cell editor's: the focus going to a pop-up menu or to
        // another program keeps the edit open.
        if (event->type() == QEvent::FocusOut && m_barEdit) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                userAction([this] { endFormulaBarEdit(true); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void takeAnyCellText(QLineEdit& editor)
{
    editor.setMaxLength(std::numeric_limits<int>::max());
}

const char* SpreadsheetWidget::clipboardTitle(const platform::Error& e)
{
    const std::string& text = e.description();
    if (text == kCutOneBlock || text == CellClipboard::kCutWithoutText)
        return "Cut";
    if (text == CellClipboard::kCopyWithoutText)
        return "Copy";
    if (text == CellClipboard::kCutPastedAsCopy)
        return "Paste";
    return nullptr;
}

namespace {

// The bar shows the start of an entry too long to edit: it must be one it can hold.
static_assert(grid::kShownChars <= SpreadsheetWidget::kMaxEditText);

// Refuses a change of a line editor's text that would pass kMaxEditText
// characters. The line editor undoes such a change whole.
class EditableEntryValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& text, int& /*pos*/) const override
    {
        constexpr auto kMax = static_cast<qsizetype>(SpreadsheetWidget::kMaxEditText);
        if (text.size() <= kMax)
            return Acceptable;
        // A character outside the Basic Multilingual Plane is two UTF-16 units.
        qsizetype characters = text.size();
        for (qsizetype i = 0; i + 1 < text.size() && characters > kMax; ++i) {
            if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
                --characters;
                ++i;
            }
        }
        if (characters <= kMax)
            return Acceptable;
        QApplication::beep();
        return Invalid;
    }
};

} // namespace

void takeEditableEntry(QLineEdit& editor)
{
    takeAnyCellText(editor);
    editor.setValidator(new EditableEntryValidator(&editor));  // owned by the editor
}

void SpreadsheetWidget::tellRefusal(const platform::Error& e)
{
    if (tellProtectionRefusal(e))
        return;
    if (const char* title = clipboardTitle(e)) {
        (void)platform::dialogs().MsgBox(e.description(), platform::mb::Exclamation | platform::mb::OkOnly, title);
        return;
    }
    if (Workbook::isFormulaRefusal(e)) {
        (void)platform::dialogs().MsgBox(e.description(), platform::mb::Exclamation | platform::mb::OkOnly,
                                         kFormulaTitle);
        return;
    }
    QApplication::beep();
}

void SpreadsheetWidget::userAction(const std::function<void()>& action) noexcept
{
    platform::guarded([&](platform::Guard& g) {
        g.step([&] {
            try {
                action();
            } catch (const platform::Error& e) {
                tellRefusal(e);
            }
        });
    });
}

void SpreadsheetWidget::OptionsDlg(std::int32_t pages)
{
    if ((pages & WorkbookOptionsDialog::AllKnownPages) == 0)
        return;
    WorkbookOptionsDialog dialog(m_book, pages, this);
    dialog.exec();
}

} // namespace spreadsheet
