#include "shell/workbook/SSMDIFiles.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/dialogs/CommonDialog.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/errors/Error.h"
#include "platform/runtime/AsciiCase.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/FileNumbers.h"
#include "platform/spreadsheet/CellRef.h"
#include "platform/spreadsheet/DelimitedText.h"
#include "platform/spreadsheet/FileFormats.h"
#include "platform/spreadsheet/FileType.h"
#include "platform/spreadsheet/NativeFormat.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/WorkbookFiles.h"
#include "shell/core/FileUtil.h"
#include "shell/core/IniQuorin.h"
#include "shell/core/ProgramInfo.h"
#include "shell/core/StrUtil.h"
#include "shell/workbook/WorkbookHost.h"
#include "shell/core/mQuorin.h"

namespace SSMDI1 {

namespace {

using spreadsheet::FileType;
using spreadsheet::Value;
using spreadsheet::ValueTable;
using spreadsheet::Workbook;

// How many leading bytes decide between plain text and a workbook file.
constexpr std::int32_t kAsciiHeadLength = 500;

void message(const std::string& text, std::string_view title = shell::ProgramInfo::Title)
{
    (void)platform::dialogs().MsgBox(text, platform::mb::OkOnly, title);
}

// An empty workbook no one has touched: a file may go into it.
bool isPristine(const Workbook& book)
{
    if (!book.isNeverSaved() || book.isChanged()) {
        return false;
    }
    for (std::int32_t s = 1; s <= book.NumSheets(); ++s) {
        if (book.lastUsedRow(s) != 0) {
            return false;
        }
    }
    return true;
}

std::int32_t fileTypeOfTag(const std::string& tag)
{
    const double v = platform::rt::Val(tag);
    return v >= 0 && v < 1e9 ? static_cast<std::int32_t>(v) : 0;
}

// The text file at `path`, already read, into a document window. Throws on
// any failure with no workbook changed and no window left behind. What did
// not fit the sheet is noted in `leftOut`.
void loadText(shell::WorkbookHost& host, std::string text, std::vector<spreadsheet::LeftOut>& leftOut)
{
    ValueTable cells;
    std::int32_t lines = 0;
    std::int32_t width = 0;
    spreadsheet::LeftOut cut;
    SplitDelimText(std::move(text), cells, lines, width, &cut);
    const auto note = [&](const Workbook& book) {
        if (cut.rows || cut.columns) {
            cut.sheet = book.SheetName(1);
            leftOut.push_back(cut);
        }
    };
    Workbook* active = host.activeWorkbook();
    if (active != nullptr && isPristine(*active)) {
        if (lines > 0 && width > 0) {
            active->CopyDataFromArray(1, 1, 1, lines, width, true, cells);
        }
        active->setSheet(1);
        active->setChanged(false);
        note(*active);
        return;
    }
    Workbook& book = host.loadWorkbook();
    try {
        if (lines > 0 && width > 0) {
            book.CopyDataFromArray(1, 1, 1, lines, width, true, cells);
        }
        book.setChanged(false);
        host.showWorkbook(book);
        note(book);
    } catch (...) {
        host.discardWorkbook(book);
        throw;
    }
}

void loadWorkbookFile(shell::WorkbookHost& host, const std::string& path, std::vector<spreadsheet::LeftOut>& leftOut)
{
    Workbook& book = host.loadWorkbook();
    try {
        const std::int32_t type = book.Read(path, leftOut);
        book.setTableName(path);
        host.setCaption(book, path);
        host.showWorkbook(book);
        book.setTag(std::to_string(type));
    } catch (...) {
        host.discardWorkbook(book);
        throw;
    }
}

// What a save in a type does with what the workbook holds.
enum class SaveKeeps {
    Everything,  // the file holds the whole book
    Part,        // the user agreed to lose what the question named
    Cancelled,   // the user declined: nothing is to be written
};

// Before a save in a type that would not keep everything the workbook holds
// (as the type's writer describes what it keeps) the user is told all that
// would be lost, in one question.
SaveKeeps askBeforeUnkept(const Workbook& book, std::int32_t type)
{
    if (!spreadsheet::isValidFileType(type)) {
        return SaveKeeps::Everything;
    }
    const auto question = spreadsheet::unkeptQuestion(book, static_cast<FileType>(type));
    if (!question) {
        return SaveKeeps::Everything;
    }
    return platform::dialogs().MsgBox(*question, platform::mb::YesNo + platform::mb::Exclamation,
                                      shell::ProgramInfo::Title) == platform::Answer::Yes
               ? SaveKeeps::Part
               : SaveKeeps::Cancelled;
}

// The write clears the changed flag; a file that holds only part of the book
// leaves it set, so that closing still asks to save what no file holds.
void noteWhatTheFileKeeps(Workbook& book, SaveKeeps keeps)
{
    if (keeps == SaveKeeps::Part) {
        book.setChanged(true);
    }
}

// Whether a file name's extension (any case) is one that files of `type` bear.
bool bearsExtensionOf(std::string_view extension, FileType type)
{
    const std::string_view other = spreadsheet::fileTypeOtherExtension(type);
    return platform::rt::equalsNoCase(extension, spreadsheet::fileTypeExtension(type)) ||
           (!other.empty() && platform::rt::equalsNoCase(extension, other));
}

// The type a save to `path` writes: the chosen one, unless the file name
// ends in the extension of other types of the list and not in the chosen
// one's; then the type with that extension that keeps the most, so that no
// file bears the extension of a format it is not in. For .xls that is
// Excel 97/2000, which keeps every character and long texts; Excel 5/95 is
// written when it is chosen. A page bears .htm or .html.
std::int32_t typeForName(const std::string& path, std::int32_t chosen)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        return chosen;
    }
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    if (bearsExtensionOf(extension, static_cast<FileType>(chosen))) {
        return chosen;
    }
    // Each extension's types, the one keeping the most first.
    constexpr FileType byWhatTheyKeep[] = {FileType::Native,       FileType::Native6, FileType::Excel97,
                                           FileType::Excel5,       FileType::Html,    FileType::HtmlDataOnly,
                                           FileType::Text,         FileType::TextValuesOnly};
    static_assert(std::size(byWhatTheyKeep) == static_cast<std::size_t>(FileType::Count) - 1,
                  "every type of the save list is ranked");
    for (const FileType candidate : byWhatTheyKeep) {
        if (bearsExtensionOf(extension, candidate)) {
            return static_cast<std::int32_t>(candidate);
        }
    }
    return chosen;
}

// A save to a file that another document window holds is refused, naming
// that window: writing it would leave two windows bearing one file, each
// overwriting the other's work. True (and told) when refused.
bool heldByAnotherWindow(shell::WorkbookHost& host, const Workbook& book, const std::string& path)
{
    const Workbook* holder = host.workbookOfFile(path);
    if (holder == nullptr || holder == &book) {
        return false;
    }
    message("Unable to write " + path + ": the window " + host.caption(*holder) +
            " holds that file. Close that window first, or save under another name.");
    return true;
}

// The file into a document window (or the window holding it already to the
// front), then the recent-file list, the status bar and the menus follow.
bool openIntoWindow(shell::WorkbookHost& host, shell::IniQuorin& ini, shell::RecentFileMenu& menu,
                    const std::string& path, bool switchMenus)
{
    if (Workbook* open = host.workbookOfFile(path)) {
        host.showWorkbook(*open);
    } else {
        std::string p = path;
        if (!SSMDIOpenFile(host, p)) {
            return false;
        }
        if (Workbook* book = host.activeWorkbook(); book && book->isNeverSaved()) {
            host.setTextFileOf(*book, path);
        }
    }
    ini.AddMenu(menu, path);
    host.setStatusText("File: " + path);
    if (Workbook* book = host.activeWorkbook()) {
        host.applyFormulaBar(*book);
    }
    if (switchMenus) {
        host.showAnalysisMenus();
    }
    return true;
}

} // namespace

std::string SaveFilter()
{
    static_assert(static_cast<int>(FileType::Count) == 9, "one filter entry per writable type, in code order");
    std::string filter;
    for (std::int32_t code = 1; code < static_cast<std::int32_t>(FileType::Count); ++code) {
        const std::string extension(spreadsheet::fileTypeExtension(static_cast<FileType>(code)));
        if (!filter.empty()) {
            filter += '|';
        }
        filter += std::string(spreadsheet::fileTypeName(static_cast<FileType>(code))) + " (*." + extension + ")|*." +
                  extension;
    }
    return filter;
}

// ---- delimited text -------------------------------------------------------------

void SplitDelimText(std::string text, ValueTable& table, std::int32_t& lines, std::int32_t& fields,
                    spreadsheet::LeftOut* leftOut)
{
    spreadsheet::DelimitedText read = spreadsheet::readDelimitedText(text);
    if (read.lines == 0) {
        throw platform::Error::runtime(platform::err::Subscript, "ReadDelimText");
    }
    ValueTable out(read.lines, read.width);
    for (spreadsheet::DelimitedText::Field& field : read.fields) {
        out.at(field.line, field.field) = std::move(field.value);
    }
    if (leftOut != nullptr) {
        *leftOut = spreadsheet::LeftOut{"", read.rowsCut, read.columnsCut};
    }
    table = std::move(out);
    lines = table.rows();
    fields = table.cols();
}

void ReadDelimText(const std::string& path, ValueTable& table, std::int32_t& lines, std::int32_t& fields)
{
    SplitDelimText(FileUtil::ReadFileAll(path), table, lines, fields);
}

// ---- workbooks and windows --------------------------------------------------------

Workbook* NewWorkbook(shell::WorkbookHost& host)
{
    try {
        return &host.newWorkbook();
    } catch (...) {
        message("Unable to create new worksheet.");
        return nullptr;
    }
}

bool SSMDIOpenFile(shell::WorkbookHost& host, std::string& path)
{
    if (host.activeWorkbook() == nullptr && NewWorkbook(host) == nullptr) {
        return false;
    }
    if (path.empty()) {
        platform::FileDialogRequest request;
        request.title = "Open file";
        request.filter = kOpenFilter;
        request.initDir = mQuorin::Program().gDataDir;
        try {
            const auto chosen = platform::dialogs().FileDialog(request);
            if (!chosen || chosen->path.empty()) {
                return false;
            }
            path = chosen->path;
        } catch (...) {
            return false;
        }
    }
    std::vector<spreadsheet::LeftOut> leftOut;
    try {
        std::string bytes = FileUtil::ReadFileAll(path);
        // The program's own workbook format is plain text too: it goes to the
        // workbook reader by its header line, and so does a file of ours cut
        // short inside that line, which the reader refuses. So do text with
        // NUL bytes (UTF-16, which that reader reads, our own workbook among
        // it, or damaged) and pages, which it refuses.
        const spreadsheet::detail::MarkedText text = spreadsheet::detail::pastByteOrderMarks(bytes);
        const bool native = spreadsheet::detail::looksNative(text.rest) ||
                            spreadsheet::detail::isCutNativeSignature(text.rest);
        if (!native && text.units == spreadsheet::detail::TextUnits::Bytes && !spreadsheet::looksLikeHtml(bytes) &&
            StrUtil::IsAsciiHead(bytes, kAsciiHeadLength)) {
            loadText(host, std::move(bytes), leftOut);
        } else {
            std::string().swap(bytes);  // the workbook reader reads the file itself
            loadWorkbookFile(host, path, leftOut);
        }
    } catch (...) {
        // Memory running out is no fault of the file, and is said so.
        const bool noMemory = platform::currentAsError().number() == platform::err::OutOfMemory;
        message("Unable to load " + path + (noMemory ? ": out of memory." : ""));
        return false;
    }
    // The file is open; what did not fit is said once, after it shows.
    if (!leftOut.empty()) {
        message(spreadsheet::leftOutMessage(leftOut));
    }
    return true;
}

std::int16_t SSMDISaveFile(shell::WorkbookHost& host)
{
    Workbook* book = host.activeWorkbook();
    if (book == nullptr) {
        return kSaveCancelled;
    }
    if (book->isNeverSaved()) {
        return SSMDISaveAsFile(host, *book);
    }
    if (heldByAnotherWindow(host, *book, book->TableName())) {
        return kSaveFailed;
    }
    const SaveKeeps keeps = askBeforeUnkept(*book, fileTypeOfTag(book->Tag()));
    if (keeps == SaveKeeps::Cancelled) {
        return kSaveCancelled;
    }
    try {
        book->Write(book->TableName(), fileTypeOfTag(book->Tag()));
    } catch (...) {
        message("Unable to save " + book->TableName());
        return kSaveFailed;
    }
    noteWhatTheFileKeeps(*book, keeps);
    return kSaved;
}

namespace {

// The entry (from 1) of a list of `entries` that a default type of the
// settings names by its position in the options dialog's list (from 0), or
// `fallback` where it names none of them.
std::int32_t entryOfSetting(const std::string& setting, std::int32_t entries, std::int32_t fallback)
{
    const double position = platform::rt::Val(setting);
    return position >= 0 && position < entries ? static_cast<std::int32_t>(position) + 1 : fallback;
}

} // namespace

std::int32_t DefaultSaveType(const shell::IniQuorin& ini)
{
    return entryOfSetting(ini.OutFileType(), static_cast<std::int32_t>(FileType::Count) - 1,
                          static_cast<std::int32_t>(FileType::Native));
}

std::int32_t DefaultOpenEntry(const shell::IniQuorin& ini)
{
    // The file dialog shows its first entry for an entry it does not have.
    return entryOfSetting(ini.InFileType(), kOpenFilterEntries, 1);
}

std::int16_t SSMDISaveAsFile(shell::WorkbookHost& host, Workbook& book)
{
    platform::FileDialogRequest request;
    request.save = true;
    request.title = "Save";
    request.filter = SaveFilter();
    // A book read or saved before offers its own type again; a new one the
    // default output type of the settings.
    const std::int32_t tagType = fileTypeOfTag(book.Tag());
    request.filterIndex =
        spreadsheet::isValidFileType(tagType) ? tagType : DefaultSaveType(mQuorin::Program().gIni());
    request.fileName = book.isNeverSaved() ? book.TableName() : book.title();
    request.initDir = book.isNeverSaved() ? mQuorin::Program().gDataDir : FileUtil::GetFilePath(book.TableName());
    request.flags = 2;  // ask before replacing a file
    std::optional<platform::FileDialogResult> chosen;
    try {
        chosen = platform::dialogs().FileDialog(request);
    } catch (...) {
        platform::Error error = platform::currentAsError();
        error.appendTrail("SSMDISaveAsFile", error.description());
        (void)platform::reportError(error);
        return kSaveCancelled;
    }
    if (!chosen || chosen->path.empty()) {
        return kSaveCancelled;
    }
    const std::int32_t type = typeForName(
        chosen->path,
        spreadsheet::isValidFileType(chosen->filterIndex) ? chosen->filterIndex : static_cast<int>(FileType::Native));
    if (heldByAnotherWindow(host, book, chosen->path)) {
        return kSaveFailed;
    }
    const SaveKeeps keeps = askBeforeUnkept(book, type);
    if (keeps == SaveKeeps::Cancelled) {
        return kSaveCancelled;
    }
    try {
        book.WriteEx(chosen->path, type);
    } catch (...) {
        message("Unable to write " + chosen->path);
        return kSaveFailed;
    }
    noteWhatTheFileKeeps(book, keeps);
    book.setTableName(chosen->path);
    host.setCaption(book, chosen->path);
    book.setTag(std::to_string(type));
    return kSaved;
}

// ---- File menu steps ------------------------------------------------------------

std::optional<std::string> AskFileToOpen(platform::CommonDialog& dialog, const std::string& title,
                                         std::int32_t inFileType, const std::string& dataDir)
{
    dialog.DialogTitle = title;
    dialog.CancelError = true;
    dialog.Flags = 2068;  // path must exist, hide read-only, show help
    dialog.Filter = kOpenFilter;
    dialog.FilterIndex = inFileType + 1;
    dialog.InitDir = dataDir;
    dialog.FileName.clear();
    try {
        dialog.ShowOpen();
    } catch (const platform::Error& e) {
        if (e.number() == platform::err::FileDialogCancelled) {
            return std::nullopt;
        }
    } catch (...) {
    }
    if (dialog.FileName.empty()) {
        return std::nullopt;
    }
    return dialog.FileName;
}

std::string FileHeld(const Workbook& book, const std::string& textFile)
{
    return book.isNeverSaved() ? textFile : book.TableName();
}

bool OpenChosenFile(shell::WorkbookHost& host, shell::IniQuorin& ini, shell::RecentFileMenu& menu,
                    const std::string& path, bool switchMenus)
{
    std::error_code ec;
    const auto length = std::filesystem::file_size(path, ec);
    if (ec) {
        throw platform::Error::runtime(platform::err::FileNotFound, "mnuFileOpen");
    }
    if (length == 0) {
        message("The file named " + path + " is empty! Please try another file.", "Warning!");
        return false;
    }
    return openIntoWindow(host, ini, menu, path, switchMenus);
}

void OpenRecentFile(shell::WorkbookHost& host, shell::IniQuorin& ini, shell::RecentFileMenu& menu, int index)
{
    platform::rt::Files().CloseAll();
    const std::string path = ini.RecentFileAt(index);
    if (!FileUtil::FileExists(path)) {
        message("Cannot find the file " + path + ". You might have moved it elsewhere.");
        return;
    }
    (void)openIntoWindow(host, ini, menu, path, true);
}

} // namespace SSMDI1
