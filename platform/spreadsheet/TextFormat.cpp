#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Utf8.h"
#include "platform/spreadsheet/CodePage.h"
#include "platform/spreadsheet/DelimitedText.h"
#include "platform/spreadsheet/FileFormats.h"
#include "platform/spreadsheet/NativeFormat.h"
#include "platform/spreadsheet/NumberFormat.h"
#include "platform/spreadsheet/SheetData.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/WorkbookFiles.h"

namespace spreadsheet::detail {

namespace {

bool isValidUtf8(std::string_view s) noexcept
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        if (c < 0x80)
            n = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            n = 1;
        else if ((c & 0xF0) == 0xE0)
            n = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            n = 3;
        else
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += n + 1;
    }
    return true;
}

// A cell's text on one line, its characters whole. A NUL goes too: read
// back, it would make the file UTF-16 or nothing readable.
std::string oneLine(std::string_view text)
{
    std::string s = platform::rt::wholeUtf8(text);
    for (char& c : s)
        if (c == '\t' || c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    return s;
}

} // namespace

MarkedText pastByteOrderMarks(std::string_view bytes) noexcept
{
    using namespace std::string_view_literals;
    static constexpr std::string_view narrow[] = {"\xEF\xBB\xBF"sv, "\xC3\xAF\xC2\xBB\xC2\xBF"sv,
                                                  "\xC3\xBF\xC3\xBE"sv, "\xC3\xBE\xC3\xBF"sv};
    static constexpr std::pair<std::string_view, TextUnits> wide[] = {
        {"\xFF\xFE\0\0"sv, TextUnits::Unreadable},
        {"\0\0\xFE\xFF"sv, TextUnits::Unreadable},
        {"\xFF\xFE"sv, TextUnits::Utf16LE},
        {"\xFE\xFF"sv, TextUnits::Utf16BE},
    };
    std::optional<TextUnits> marked;  // by the last UTF-16 or UTF-32 mark
    const auto readPast = [&bytes](std::string_view mark) {
        if (!bytes.starts_with(mark))
            return false;
        bytes.remove_prefix(mark.size());
        return true;
    };
    for (bool more = true; more;) {
        more = false;
        for (const auto& [mark, units] : wide)
            if (!more && readPast(mark)) {
                marked = units;
                more = true;
            }
        for (const std::string_view mark : narrow)
            more = more || (!marked && readPast(mark));
    }
    if (marked == TextUnits::Unreadable)
        return {bytes, TextUnits::Unreadable};
    if (marked && bytes.empty())
        return {bytes, *marked};
    // Where NUL bytes stand: at even offsets they are the high bytes of
    // big-endian units, at odd ones of little-endian units.
    bool evenNul = false, oddNul = false;
    for (std::size_t at = bytes.find('\0'); at != std::string_view::npos && !(evenNul && oddNul);
         at = bytes.find('\0', at + 1))
        (at % 2 == 0 ? evenNul : oddNul) = true;
    const auto asUtf16 = [&bytes](TextUnits units) -> MarkedText {
        if (bytes.size() % 2 != 0)
            return {bytes, TextUnits::Unreadable};
        return {bytes, units};
    };
    if (marked) {
        if (!(*marked == TextUnits::Utf16LE ? oddNul : evenNul))
            return {bytes, TextUnits::Unreadable};
        return asUtf16(*marked);
    }
    if (!evenNul && !oddNul)
        return {bytes, TextUnits::Bytes};
    if (oddNul && !evenNul && bytes[1] == '\0')
        return asUtf16(TextUnits::Utf16LE);
    if (evenNul && !oddNul && bytes.size() > 1 && bytes[0] == '\0')
        return asUtf16(TextUnits::Utf16BE);
    return {bytes, TextUnits::Unreadable};
}

std::string utf8Text(const MarkedText& text)
{
    if (text.units == TextUnits::Unreadable)
        invalidFormat("utf8Text", "neither 8-bit text nor UTF-16");
    if (text.width() == 1)
        return isValidUtf8(text.rest) ? std::string(text.rest) : cp1252ToUtf8(text.rest);
    std::u16string units(text.size(), u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(text[i]);
    return utf16ToUtf8(units);
}

bool looksLikeText(std::string_view bytes) noexcept
{
    const MarkedText text = pastByteOrderMarks(bytes);
    if (text.units == TextUnits::Unreadable)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned c = text[i];
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F)
            return false;
    }
    // The first bytes of a compound file or of our signature line and
    // nothing more (0xD0 alone, "TESSARAY WORK") are a workbook cut short,
    // not text.
    return !isCutCompoundSignature(bytes) && !isCutNativeSignature(text.rest);
}

void readText(std::string_view bytes, Workbook& into, std::vector<LeftOut>* leftOut)
{
    DelimitedText text = readDelimitedText(bytes);
    if (text.lines == 0)
        invalidFormat("readText", "no lines");
    auto sheet = std::make_unique<SheetData>();
    sheet->name = "Sheet1";
    sheet->selected = true;
    for (DelimitedText::Field& field : text.fields)
        sheet->at(field.line + 1, field.field + 1).setValue(std::move(field.value));
    if (leftOut && (text.rowsCut || text.columnsCut))
        leftOut->push_back({"Sheet1", text.rowsCut, text.columnsCut});
    std::vector<std::unique_ptr<SheetData>> sheets;
    sheets.push_back(std::move(sheet));
    into.replaceSheets(std::move(sheets), 1);
}

void writeText(std::ostream& out, const Workbook& book, bool valuesOnly)
{
    const std::int32_t sheet = book.Sheet();
    const SheetData& data = book.sheetData(sheet);
    const std::int32_t rows = data.lastUsedRow();
    const std::int32_t cols = data.lastUsedCol();
    std::string buf;
    for (std::int32_t r = 1; r <= rows; ++r) {
        for (std::int32_t c = 1; c <= cols; ++c) {
            if (c > 1)
                buf += '\t';
            const Cell* cell = data.find(r, c);
            if (!cell)
                continue;
            const Value v = cell->value();
            if (valuesOnly && v.isNumber())
                buf += numberToRoundTripText(v.number());
            else if (v.isNumber())
                buf += formatNumber(v.number(), data.format.format(r, c).numberFormat);
            else
                buf += oneLine(v.displayText());
        }
        buf += "\r\n";
        if (buf.size() > (1 << 16)) {
            out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
            buf.clear();
        }
    }
    out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
}

void writeHtml(std::ostream& out, const Workbook& book, bool dataOnly)
{
    auto escape = [](std::string_view s) {
        std::string e;
        for (char c : platform::rt::wholeUtf8(s)) {
            switch (c) {
            case '&':
                e += "&amp;";
                break;
            case '<':
                e += "&lt;";
                break;
            case '>':
                e += "&gt;";
                break;
            case '"':
                e += "&quot;";
                break;
            case '\0':
                e += ' ';  // no character of a page
                break;
            default:
                e += c;
            }
        }
        return e;
    };
    auto table = [&](std::int32_t sheet) {
        const SheetData& data = book.sheetData(sheet);
        const std::int32_t rows = data.lastUsedRow();
        const std::int32_t cols = data.lastUsedCol();
        std::string buf = "<table border=\"1\">\r\n";
        for (std::int32_t r = 1; r <= rows; ++r) {
            buf += "<tr>";
            for (std::int32_t c = 1; c <= cols; ++c) {
                const Cell* cell = data.find(r, c);
                const Value v = cell ? cell->value() : Value();
                buf += v.isNumber() ? "<td align=\"right\">" : "<td>";
                buf += escape(v.isNumber() ? formatNumber(v.number(), data.format.format(r, c).numberFormat)
                                           : v.displayText());
                buf += "</td>";
            }
            buf += "</tr>\r\n";
            if (buf.size() > (1 << 16)) {
                out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
                buf.clear();
            }
        }
        buf += "</table>\r\n";
        out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
    };
    if (dataOnly) {
        table(book.Sheet());
        return;
    }
    out << "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>" << escape(book.title())
        << "</title>\r\n</head>\r\n<body>\r\n";
    for (std::int32_t s = 1; s <= book.NumSheets(); ++s) {
        out << "<h2>" << escape(book.SheetName(s)) << "</h2>\r\n";
        table(s);
    }
    out << "</body>\r\n</html>\r\n";
}

// Text keeps the active sheet's values, each in its cell: formulas as
// their results, numbers as shown unless valuesOnly, tabs, line breaks and
// NULs inside texts as blanks, and nothing else.
FileKeeps textKeeps(bool valuesOnly)
{
    return {.numbersInFull = valuesOnly, .everyCharacter = true};
}

// HTML keeps every sheet's values and name (dataOnly: the active sheet's
// values alone), formulas as their results, numbers as shown, and no
// formatting: the tables set numbers to the right and nothing else. A page
// shows a tab or line break inside a text as a blank, and a NUL is written
// as one.
FileKeeps htmlKeeps(bool dataOnly)
{
    return {.everySheet = !dataOnly, .everyCharacter = true};
}

} // namespace spreadsheet::detail
