#pragma once

// The single formats behind WorkbookFiles (internal). Readers get the whole
// file; every reader raises error 321 for content it cannot read and leaves
// the workbook it fills to be thrown away.

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spreadsheet/FileType.h"
#include "platform/spreadsheet/LeftOut.h"

namespace spreadsheet {
class Workbook;
struct FileKeeps;
}

namespace spreadsheet::detail {

[[noreturn]] void invalidFormat(const char* source, std::string_view why);

bool looksNative(std::string_view bytes) noexcept;
FileType readNative(std::string_view bytes, Workbook& into);
// The same read from a stream a piece at a time: memory follows what the
// book holds, not the size of the file.
FileType readNative(std::istream& in, Workbook& into);
void writeNative(std::ostream& out, const Workbook& book, FileType type);

// How the text of a file is encoded, as pastByteOrderMarks finds it.
enum class TextUnits {
    Bytes,       // UTF-8, or else Windows-1252
    Utf16LE,
    Utf16BE,
    Unreadable,  // UTF-32, or NUL bytes that make no UTF-16 text (after a UTF-16 mark or not)
};

// A file's bytes past the byte-order marks at its start, and their units.
struct MarkedText {
    std::string_view rest;
    TextUnits units = TextUnits::Bytes;

    [[nodiscard]] std::size_t width() const noexcept
    {
        return units == TextUnits::Utf16LE || units == TextUnits::Utf16BE ? 2 : 1;
    }
    // Units of the rest: UTF-16 units, else bytes (a last odd byte is left out).
    [[nodiscard]] std::size_t size() const noexcept { return rest.size() / width(); }
    [[nodiscard]] unsigned operator[](std::size_t i) const noexcept
    {
        const auto byte = [this](std::size_t k) { return static_cast<unsigned char>(rest[k]); };
        if (width() == 1)
            return byte(i);
        const unsigned first = byte(2 * i);
        const unsigned second = byte(2 * i + 1);
        return units == TextUnits::Utf16BE ? (first << 8) | second : (second << 8) | first;
    }
};

// Every road that decides what a file is (the workbook reader, the text
// reader, the program's Open) starts here. It reads past any run of
// byte-order marks: UTF-8's, UTF-16's and UTF-32's as bytes, and UTF-8's
// and UTF-16's as the UTF-8 characters a decoding as Windows-1252 makes of
// them ("ï»¿", "ÿþ", "þÿ"), in any order and repeated; after a UTF-16 or
// UTF-32 mark only more of those. The last such mark says the units of the
// rest: UTF-32 is not read, and UTF-16 only when the rest has whole units
// and a NUL byte as the high byte of one (a Latin-1 character, a tab or a
// line break), so that a mark before 8-bit text is no UTF-16; marks with
// nothing after them are of the last mark's units. Without such a mark, a
// rest with NUL bytes is UTF-16 when it has whole units, every NUL byte is
// a high byte, and so is the first unit's; else it is unreadable. So is
// UTF-16 of an odd number of bytes, behind its mark or not.
[[nodiscard]] MarkedText pastByteOrderMarks(std::string_view bytes) noexcept;
// The text of readable units as UTF-8: UTF-16 decoded (an unpaired
// surrogate gives U+FFFD), bytes as they are when they are UTF-8, else
// decoded as Windows-1252. Throws 321 for an Unreadable rest.
[[nodiscard]] std::string utf8Text(const MarkedText& text);

// Text whose units hold no control character but tab, CR and LF, and
// not the first bytes of a compound file or of our signature line alone.
bool looksLikeText(std::string_view bytes) noexcept;
// Text past its byte-order marks, UTF-16 decoded. Lines after the 16,384th
// and fields after the 256th are left out and noted in `leftOut` (when
// given).
void readText(std::string_view bytes, Workbook& into, std::vector<LeftOut>* leftOut = nullptr);
// Tab-delimited CR LF lines of the active sheet, from A1 to the last used
// row and column. valuesOnly: numbers at full precision; else as shown.
void writeText(std::ostream& out, const Workbook& book, bool valuesOnly);

// dataOnly: the active sheet's table alone; else a page with every sheet.
void writeHtml(std::ostream& out, const Workbook& book, bool dataOnly);

// What each writer keeps (FileKeeps in WorkbookFiles.h), next to its code.
FileKeeps nativeKeeps();
FileKeeps xlsKeeps(bool biff8);
FileKeeps textKeeps(bool valuesOnly);
FileKeeps htmlKeeps(bool dataOnly);

bool looksLikeCompoundFile(std::string_view bytes) noexcept;
// Whether the bytes are the first bytes of a compound file's signature and
// nothing more: a workbook cut short in its first bytes.
bool isCutCompoundSignature(std::string_view bytes) noexcept;
// The whole file, already read. Cells past a sheet's rows and columns are
// left out and noted in `leftOut` (when given).
FileType readXls(std::string_view file, Workbook& into, std::vector<LeftOut>* leftOut = nullptr);
// The workbook stream of an .xls file ("Workbook" before "Book"); 321 when
// the file is not a compound file or holds neither.
std::string xlsWorkbookStream(std::string_view file);
// biff8: Excel 97/2000 (BIFF8, stream "Workbook"); else Excel 5/95 (BIFF5, stream "Book").
void writeXls(const std::string& path, const Workbook& book, bool biff8);
// The workbook stream alone, for tests of the record layout.
std::string buildBiffStream(const Workbook& book, bool biff8);
// A compound file holding `stream` as its workbook stream ("Workbook" when
// biff8, else "Book"). Errors: 75 when the file cannot be made, 61 when it
// cannot be written whole.
void writeXlsStream(const std::string& path, std::string_view stream, bool biff8);

} // namespace spreadsheet::detail
