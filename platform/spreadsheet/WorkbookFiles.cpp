#include "platform/spreadsheet/WorkbookFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "platform/errors/Error.h"
#include "platform/runtime/AsciiCase.h"
#include "platform/spreadsheet/FileFormats.h"
#include "platform/spreadsheet/NativeFormat.h"
#include "platform/spreadsheet/Workbook.h"

namespace spreadsheet {

namespace fs = std::filesystem;

namespace detail {

void invalidFormat(const char* source, std::string_view why)
{
    throw platform::Error(kInvalidFileFormat, source,
                          platform::StandardDescription(kInvalidFileFormat) + ": " + std::string(why));
}

namespace {

std::int32_t errnoToNumber(int e)
{
    switch (e) {
    case ENOSPC:
        return platform::err::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return platform::err::PermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return platform::err::PathNotFound;
    default:
        return platform::err::PathFileAccess;
    }
}

void syncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        throw platform::Error::runtime(errnoToNumber(errno), "writeFileAtomically");
    const int rc = ::fsync(fd);
    const int saved = errno;
    ::close(fd);
    if (rc != 0)
        throw platform::Error::runtime(errnoToNumber(saved), "writeFileAtomically");
}

} // namespace

void writeFileAtomically(const std::string& path, const std::function<void(const std::string& tempPath)>& produce)
{
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::random_device rd;
    const std::string temp =
        (folder / ("." + target.filename().string() + ".tmp" + std::to_string(rd() % 1000000))).string();
    try {
        produce(temp);
        syncFile(temp);
        std::error_code ec;
        fs::rename(temp, target, ec);
        if (ec)
            throw platform::Error::runtime(errnoToNumber(ec.value()), "writeFileAtomically");
    } catch (...) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw;
    }
}

} // namespace detail

namespace {

std::ifstream openForReading(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw platform::Error::runtime(fs::exists(path, ec) ? platform::err::PathFileAccess
                                                            : platform::err::FileNotFound,
                                       "readWorkbookFile");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw platform::Error::runtime(platform::err::PermissionDenied, "readWorkbookFile");
    return in;
}

// Up to `count` bytes from where the stream stands, in a string of that size
// made at once (never doubled as it grows).
std::string readBytes(std::ifstream& in, std::size_t count)
{
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    if (in.bad())
        throw platform::Error::runtime(platform::err::DeviceIO, "readWorkbookFile");
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void writeStream(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    detail::writeFileAtomically(path, [&](const std::string& temp) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw platform::Error::runtime(platform::err::PathFileAccess, "writeWorkbookFile");
        write(out);
        out.flush();
        if (!out)
            throw platform::Error::runtime(platform::err::DiskFull, "writeWorkbookFile");
    });
}

} // namespace

std::string leftOutMessage(const std::vector<LeftOut>& leftOut)
{
    std::string text;
    const auto line = [&text](const std::string& sentence) {
        if (!text.empty())
            text += "\r\n";
        text += sentence;
    };
    for (const LeftOut& l : leftOut) {
        if (l.renamedFrom) {
            std::string shown = *l.renamedFrom;
            std::replace_if(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
            const std::string why = sheetNameProblem(*l.renamedFrom);
            line("Sheet " + shown + " of the file was renamed " + l.sheet + ". " +
                 (why.empty() ? "Another sheet of the file has that name." : why));
        }
        if (l.rows)
            line("Rows after 16,384 of sheet " + l.sheet + " were not loaded: a sheet holds 16,384 rows.");
        if (l.columns)
            line("Columns after 256 of sheet " + l.sheet + " were not loaded: a sheet holds 256 columns.");
    }
    return text;
}

namespace {

// A page's code units past its byte-order marks: its bytes, or its UTF-16
// units in either byte order.
class CodeUnits : public detail::MarkedText {
public:
    explicit CodeUnits(std::string_view bytes) noexcept : MarkedText(detail::pastByteOrderMarks(bytes)) {}

    // Whether the units from `at` on begin with the ASCII `prefix`, in any case.
    [[nodiscard]] bool startsWithNoCase(std::size_t at, std::string_view prefix) const noexcept
    {
        if (at > size() || size() - at < prefix.size())
            return false;
        for (std::size_t k = 0; k < prefix.size(); ++k) {
            const unsigned u = (*this)[at + k];
            if (u >= 0x80 || platform::rt::asciiLower(static_cast<char>(u)) != platform::rt::asciiLower(prefix[k]))
                return false;
        }
        return true;
    }

    // The first place from `at` on where the ASCII `text` stands; npos if none.
    [[nodiscard]] std::size_t find(std::string_view text, std::size_t at) const noexcept
    {
        for (; at < size(); ++at)
            if (startsWithNoCase(at, text))
                return at;
        return std::string_view::npos;
    }
};

bool isBlank(unsigned u) noexcept
{
    return u == ' ' || u == '\t' || u == '\r' || u == '\n';
}

} // namespace

bool looksLikeHtml(std::string_view bytes) noexcept
{
    const CodeUnits text(bytes);
    // What may stand before a page's first tag: blanks, an XML declaration
    // (XHTML) and comments (a browser's "saved from" note, say).
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        if (at == text.size())
            return false;
        std::size_t end = std::string_view::npos;
        if (text.startsWithNoCase(at, "<?xml")) {
            end = text.find("?>", at + 5);
            if (end != std::string_view::npos)
                end += 2;
        } else if (text.startsWithNoCase(at, "<!--")) {
            end = text.find("-->", at + 4);
            if (end != std::string_view::npos)
                end += 3;
        } else {
            break;
        }
        if (end == std::string_view::npos)
            return false;  // a text whose first cell is "<!--x", say
        at = end;
    }
    if (text.startsWithNoCase(at, "<!doctype html"))
        return true;
    // A page may leave out <html> (and <head>, <body>); a table alone opens
    // with <table> or even <tr>. The tag's name ends at '>', '/' or a blank
    // (its attributes), so a cell such as "<b>" or "<trend>" is no page.
    if (text[at] != '<')
        return false;
    for (const std::string_view tag : {"html", "head", "body", "meta", "title", "table", "tr"}) {
        if (!text.startsWithNoCase(at + 1, tag))
            continue;
        const std::size_t after = at + 1 + tag.size();
        if (after == text.size() || text[after] == '>' || text[after] == '/' || isBlank(text[after]))
            return true;
    }
    return false;
}

namespace {

FileType readByContent(const std::string& path, Workbook& into, std::vector<LeftOut>* leftOut)
{
    std::ifstream in = openForReading(path);
    // Our own workbook is read from the file line by line, so that memory
    // follows what the book holds, not the file's size; its first bytes
    // (past any marks) say it is one.
    constexpr std::size_t kHead = 4096;
    const std::string head = readBytes(in, kHead);
    const std::string_view headRest = detail::pastByteOrderMarks(head).rest;
    if (detail::looksNative(headRest)) {
        in.clear();
        in.seekg(static_cast<std::streamoff>(head.size() - headRest.size()));
        return detail::readNative(in, into);
    }
    // Any other file is read whole, into a string of the file's size.
    std::string bytes = head;
    if (head.size() == kHead) {
        in.clear();
        in.seekg(0, std::ios::end);
        const auto size = static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0));
        in.seekg(0);
        bytes = readBytes(in, size);
    }
    if (bytes.empty())
        detail::invalidFormat("readWorkbookFile", "the file is empty");
    if (detail::looksLikeCompoundFile(bytes))
        return detail::readXls(bytes, into, leftOut);
    // Our own workbook saved again by a text editor stands behind a mark.
    const detail::MarkedText marked = detail::pastByteOrderMarks(bytes);
    if (detail::looksNative(marked.rest))
        return detail::readNative(marked.rest, into);
    // Re-encoded as UTF-16, it is known once decoded: its UTF-8, past the
    // marks the decoding gives, is read as it is from bytes, and so is
    // refused when cut short inside its signature line.
    if (marked.width() == 2) {
        const std::string text = detail::utf8Text(marked);
        const std::string_view rest = detail::pastByteOrderMarks(text).rest;
        if (detail::looksNative(rest) || detail::isCutNativeSignature(rest))
            return detail::readNative(rest, into);
    }
    if (looksLikeHtml(bytes))
        detail::invalidFormat("readWorkbookFile", "a web page");
    if (detail::looksLikeText(bytes)) {
        detail::readText(bytes, into, leftOut);
        return FileType::Text;
    }
    detail::invalidFormat("readWorkbookFile", "not a workbook");
}

} // namespace

FileType readWorkbookFile(const std::string& path, Workbook& into, std::vector<LeftOut>* leftOut)
{
    try {
        std::vector<LeftOut> cut;
        const FileType type = readByContent(path, into, &cut);
        // Whatever the type, a name the book cannot keep is mended here, once.
        std::vector<std::string> read;
        for (std::int32_t s = 1; s <= into.NumSheets(); ++s)
            read.push_back(into.SheetName(s));
        const std::vector<Workbook::SheetRename> renamed = into.mendSheetNames();
        if (!leftOut)
            return type;
        // The readers note sheets in order by the names they read: each note
        // takes the sheet's name now.
        std::size_t next = 0;
        for (LeftOut& l : cut) {
            while (next < read.size() && read[next] != l.sheet)
                ++next;
            if (next < read.size())
                l.sheet = into.SheetName(static_cast<std::int32_t>(++next));
        }
        for (const Workbook::SheetRename& r : renamed)
            leftOut->push_back(LeftOut{into.SheetName(r.sheet), false, false, r.oldName});
        leftOut->insert(leftOut->end(), cut.begin(), cut.end());
        return type;
    } catch (const std::bad_alloc&) {
        throw platform::Error::runtime(platform::err::OutOfMemory, "readWorkbookFile");
    }
}

// Each writer's description of what its types keep, in the order of the
// writers below.
FileKeeps fileKeeps(FileType type)
{
    switch (type) {
    case FileType::Excel5:
    case FileType::Excel97:
        return detail::xlsKeeps(type == FileType::Excel97);
    case FileType::Native:
    case FileType::Native6:
        return detail::nativeKeeps();
    case FileType::Html:
    case FileType::HtmlDataOnly:
        return detail::htmlKeeps(type == FileType::HtmlDataOnly);
    case FileType::Text:
    case FileType::TextValuesOnly:
        return detail::textKeeps(type == FileType::TextValuesOnly);
    case FileType::None:
    case FileType::Count:
        break;
    }
    return {};
}

void writeWorkbookFile(const std::string& path, const Workbook& book, FileType type)
{
    book.ensureCalculated();
    switch (type) {
    case FileType::Excel5:
    case FileType::Excel97:
        detail::writeFileAtomically(
            path, [&](const std::string& temp) { detail::writeXls(temp, book, type == FileType::Excel97); });
        return;
    case FileType::Native:
    case FileType::Native6:
        writeStream(path, [&](std::ostream& out) { detail::writeNative(out, book, type); });
        return;
    case FileType::Html:
    case FileType::HtmlDataOnly:
        writeStream(path, [&](std::ostream& out) { detail::writeHtml(out, book, type == FileType::HtmlDataOnly); });
        return;
    case FileType::Text:
    case FileType::TextValuesOnly:
        writeStream(path,
                    [&](std::ostream& out) { detail::writeText(out, book, type == FileType::TextValuesOnly); });
        return;
    case FileType::None:
    case FileType::Count:
        break;
    }
    throw platform::Error::runtime(platform::err::InvalidCall, "writeWorkbookFile");
}

} // namespace spreadsheet
