#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/spreadsheet/ValuePrinter.h"

#include "platform/errors/Error.h"
#include "platform/spreadsheet/BiffRecords.h"
#include "platform/spreadsheet/CodePage.h"
#include "platform/spreadsheet/DrawingObject.h"
#include "platform/spreadsheet/FileFormats.h"
#include "platform/spreadsheet/PageSetup.h"
#include "platform/spreadsheet/SheetFormat.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/WorkbookFiles.h"
#include "tests/platform/spreadsheet/NativeRecords.h"
#include "tests/platform/spreadsheet/UnkeptQuestionText.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ErrorAssert.h"

namespace {

using spreadsheet::CellError;
using spreadsheet::FileType;
using spreadsheet::Value;
using spreadsheet::Workbook;
namespace fs = std::filesystem;

// Two sheets of numbers and texts such as an analysis leaves behind.
Workbook sampleBook()
{
    Workbook wb;
    wb.setNumSheets(2);
    wb.setSheetName(1, "Expression data");
    wb.setSheetName(2, "M\xC3\xBCller 2");  // "Müller 2": in every code page the formats use
    wb.setCellValue(1, 1, 1, Value("gene"));
    wb.setCellValue(1, 1, 2, Value("t1"));
    wb.setCellValue(1, 2, 1, Value("1007_s_at"));
    wb.setCellValue(1, 2, 2, Value(0.1 + 0.2));
    wb.setCellValue(1, 3, 1, Value("g2"));
    wb.setCellValue(1, 3, 2, Value(-1234567.125));
    wb.setCellValue(1, 4, 3, Value(1e-300));
    wb.setCellValue(2, 16384, 256, Value(42));
    wb.setCellValue(2, 1, 1, Value("a\"quoted\" <tag> & more"));
    return wb;
}

void expectSampleValues(const Workbook& wb, const std::string& what)
{
    ASSERT_EQ(wb.NumSheets(), 2) << what;
    EXPECT_EQ(wb.SheetName(1), "Expression data") << what;
    EXPECT_EQ(wb.SheetName(2), "M\xC3\xBCller 2") << what;
    EXPECT_EQ(wb.cellValue(1, 1, 1), Value("gene")) << what;
    EXPECT_EQ(wb.cellValue(1, 2, 1), Value("1007_s_at")) << what;
    EXPECT_EQ(wb.cellValue(1, 2, 2), Value(0.1 + 0.2)) << what;
    EXPECT_EQ(wb.cellValue(1, 3, 2), Value(-1234567.125)) << what;
    EXPECT_EQ(wb.cellValue(1, 4, 3), Value(1e-300)) << what;
    EXPECT_TRUE(wb.cellValue(1, 4, 1).isEmpty()) << what;
    EXPECT_EQ(wb.cellValue(2, 16384, 256), Value(42)) << what;
    EXPECT_EQ(wb.cellValue(2, 1, 1), Value("a\"quoted\" <tag> & more")) << what;
}

// A UTF-8 text in UTF-16, in either byte order, with or without its mark.
std::string utf16(std::string_view text, bool bigEndian, bool mark)
{
    std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (const char16_t u : spreadsheet::detail::utf8ToUtf16(text)) {
        const char high = static_cast<char>(u >> 8);
        const char low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

TEST(WorkbookFiles, WorkbookFormatsRoundTripValuesAndSheetNames)
{
    testsupport::TempDir dir;
    struct Row {
        const char* name;
        FileType type;
        std::string marks = {};  // what a text editor put before the saved file
        std::optional<bool> utf16BigEndian = {};  // saved again by it as UTF-16, with the mark
        bool crLf = false;                         // its lines ended in CR LF by it or a Windows checkout
        const char* lastEnd = nullptr;             // what it left in place of the last line's end
    };
    const Row rows[] = {
        {"book.xls", FileType::Excel97},
        {"book95.xls", FileType::Excel5},
        {"book.vts", FileType::Native},
        {"book6.vts", FileType::Native6},
        {"marked.vts", FileType::Native, "\xEF\xBB\xBF"},
        {"marks.vts", FileType::Native, "\xEF\xBB\xBF\xC3\xAF\xC2\xBB\xC2\xBF\xFF\xFE"},  // "ï»¿" between
        {"utf16le.vts", FileType::Native, "", false},
        {"utf16be.vts", FileType::Native6, "\xEF\xBB\xBF", true},  // its UTF-8 mark a second UTF-16 one
        {"crlf.vts", FileType::Native, "", {}, true},
        {"crlf16.vts", FileType::Native6, "\xEF\xBB\xBF", false, true},
        {"noend.vts", FileType::Native, "", {}, false, ""},
        {"noend16.vts", FileType::Native6, "", true, true, ""},
        {"emptyline.vts", FileType::Native, "", {}, true, "\r\n\r\n"},
    };
    // Line breaks inside a text and a formula read back as they were saved,
    // whatever the file's own line ends.
    const Value lines("two\r\nlines\rand a\nlast one\r");
    const std::string formula = "\"a\r\n\"&\"b\"";
    for (const Row& row : rows) {
        Workbook wb = sampleBook();
        wb.setCellValue(1, 6, 1, lines);
        wb.setCellFormula(1, 6, 2, formula);
        const std::string path = dir.file(row.name).string();
        wb.Write(path, static_cast<std::int32_t>(row.type));
        std::string saved = row.marks + testsupport::readFile(path);
        if (row.crLf) {
            ASSERT_EQ(saved.find('\r'), std::string::npos) << row.name;
            for (std::size_t at = saved.find('\n'); at != std::string::npos; at = saved.find('\n', at + 2))
                saved.insert(at, 1, '\r');
        }
        if (row.lastEnd != nullptr)
            saved.replace(saved.rfind(row.crLf ? "\r\n" : "\n"), std::string::npos, row.lastEnd);
        testsupport::writeFile(path, row.utf16BigEndian ? utf16(saved, *row.utf16BigEndian, true) : saved);
        EXPECT_FALSE(wb.isChanged()) << row.name;
        Workbook back;
        EXPECT_EQ(back.Read(path), static_cast<std::int32_t>(row.type)) << row.name;
        expectSampleValues(back, row.name);
        EXPECT_EQ(back.cellValue(1, 6, 1), lines) << row.name;
        if (row.type != FileType::Excel97 && row.type != FileType::Excel5) {
            EXPECT_EQ(back.cellFormula(1, 6, 2), formula) << row.name;
        }
        EXPECT_FALSE(back.isChanged()) << row.name;
    }
}

// The texts of a written .xls file's shared-string table, walked record by
// record as another reader walks them. Each record's piece of 16-bit
// characters must decode on its own: a surrogate pair split between two
// records fails.
std::vector<std::string> sharedStrings(const std::string& path)
{
    namespace biff = spreadsheet::detail::biff;
    using spreadsheet::detail::utf16ToUtf8;
    const std::string stream = spreadsheet::detail::xlsWorkbookStream(testsupport::readFile(path));
    const auto le16 = [](std::string_view b, std::size_t at) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b.at(i))); };
        return byte(at) | byte(at + 1) << 8;
    };
    std::vector<std::string_view> pieces;  // the bodies of SST and its CONTINUE records
    for (std::size_t at = 0; at + 4 <= stream.size(); at += 4 + le16(stream, at + 2)) {
        const unsigned id = le16(stream, at);
        if (id == biff::kSst || (id == biff::kContinue && !pieces.empty()))
            pieces.push_back(std::string_view(stream).substr(at + 4, le16(stream, at + 2)));
        else if (!pieces.empty())
            break;
    }
    std::vector<std::string> texts;
    std::size_t p = 0, at = 8;
    for (unsigned n = pieces.empty() ? 0 : le16(pieces[0], 4); n > 0; --n) {  // fewer than 65,536 here
        if (at == pieces.at(p).size()) {
            ++p;
            at = 0;
        }
        std::size_t left = le16(pieces.at(p), at);
        bool wide = pieces[p].at(at + 2) & 1;
        std::u16string text;
        for (at += 3;;) {
            std::u16string piece;
            for (; left > 0 && at < pieces[p].size(); --left, at += wide ? 2 : 1)
                piece += static_cast<char16_t>(wide ? le16(pieces[p], at) : static_cast<unsigned char>(pieces[p][at]));
            EXPECT_EQ(utf16ToUtf8(piece).find("\xEF\xBF\xBD"), std::string::npos)
                << "text " << texts.size() << ": a record starts or ends inside a surrogate pair";
            text += piece;
            if (left == 0)
                break;
            ++p;  // the text goes on after the next record's option byte
            wide = pieces.at(p).at(0) & 1;
            at = 1;
        }
        texts.push_back(utf16ToUtf8(text));
    }
    return texts;
}

// Each text goes into the shared-string table whole or cut on a whole
// character at 32,767 UTF-16 units, beside 2,999 short ones.
TEST(WorkbookFiles, XlsWriterSplitsLongStringTablesIntoContinueRecords)
{
    const auto emoji = [](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s += "\xF0\x9F\x98\x80";  // U+1F600: a surrogate pair in UTF-16
        return s;
    };
    const std::string latin = std::string(6000, 'x') + "\xCE\x94";  // a Greek delta: 16-bit characters
    const struct {
        const char* name;
        std::string text;
        std::string kept;
    } rows[] = {
        {"6,000 Latin characters", latin, latin},
        {"5,000 emoji", emoji(5000), emoji(5000)},
        {"emoji halved by the cut", emoji(16400), emoji(16383)},
        {"emoji after one Latin character, cut whole", "x" + emoji(16400), "x" + emoji(16383)},
    };
    testsupport::TempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Workbook wb;
        wb.setCellValue(1, 1, 1, Value(row.text));
        for (int r = 2; r <= 3000; ++r)
            wb.setCellValue(1, r, 1, Value("label " + std::to_string(r)));
        const std::string path = dir.file("long.xls").string();
        wb.Write(path, static_cast<std::int32_t>(FileType::Excel97));
        const std::vector<std::string> texts = sharedStrings(path);
        ASSERT_EQ(texts.size(), 3000u);
        EXPECT_EQ(texts.front(), row.kept);
        EXPECT_EQ(texts.back(), "label 3000");
        Workbook back;
        back.Read(path);
        EXPECT_EQ(back.cellValue(1, 1, 1), Value(row.kept));
        EXPECT_EQ(back.cellValue(1, 3000, 1), Value("label 3000"));
    }
}

TEST(WorkbookFiles, NativeFormatKeepsEverythingTheModelHolds)
{
    testsupport::TempDir dir;
    Workbook wb = sampleBook();
    wb.setCellValue(1, 5, 1, Value::logical(true));
    wb.setCellValue(1, 5, 2, Value::error(CellError::NA));
    wb.setCellValue(1, 5, 3, Value("tab\there\nline\\slash"));
    wb.setCellFormula(1, 6, 2, "SUM(B2:B3)");
    wb.setSheet(2);
    wb.setSelection(3, 3, 5, 6);
    wb.addSelection(spreadsheet::RangeRef{10, 1, 12, 2});
    // A long text filled into cells of both sheets is kept once, in the
    // file as in the book read back.
    const Value filled(std::string(300, 'x') + "\t\\");
    for (const auto& [sheet, row] : {std::pair{1, 7}, {1, 8}, {2, 2}})
        wb.setCellValue(sheet, row, 4, filled);
    const std::string path = dir.file("all.vts").string();
    wb.Write(path, static_cast<std::int32_t>(FileType::Native));
    const std::string bytes = testsupport::readFile(path);
    EXPECT_EQ(bytes.find(std::string(300, 'x')), bytes.rfind(std::string(300, 'x')));

    Workbook back;
    back.Read(path);
    for (const auto& [sheet, row] : {std::pair{1, 7}, {1, 8}, {2, 2}}) {
        EXPECT_EQ(back.cellValue(sheet, row, 4), filled);
        EXPECT_EQ(back.cellValue(sheet, row, 4).sharedText(), back.cellValue(1, 7, 4).sharedText());
    }
    expectSampleValues(back, "native");
    EXPECT_EQ(back.cellValue(1, 5, 1), Value::logical(true));
    EXPECT_EQ(back.cellValue(1, 5, 2), Value::error(CellError::NA));
    EXPECT_EQ(back.cellValue(1, 5, 3), Value("tab\there\nline\\slash"));
    EXPECT_EQ(back.cellFormula(1, 6, 2), "SUM(B2:B3)");
    EXPECT_EQ(back.cellValue(1, 6, 2), Value(0.1 + 0.2 - 1234567.125));
    EXPECT_EQ(back.Sheet(), 2);
    ASSERT_EQ(back.SelectionCount(), 2);
    EXPECT_EQ(back.SelectionEx(1), (spreadsheet::RangeRef{10, 1, 12, 2}));
    EXPECT_EQ(back.activeRow(), 10);
}

TEST(WorkbookFiles, TabTextRoundTripsTheActiveSheet)
{
    testsupport::TempDir dir;
    Workbook wb = sampleBook();
    const std::string path = dir.file("values.txt").string();
    wb.Write(path, static_cast<std::int32_t>(FileType::TextValuesOnly));
    EXPECT_EQ(testsupport::readFile(path).substr(0, 22), "gene\tt1\t\r\n1007_s_at\t0.");
    Workbook back;
    EXPECT_EQ(back.Read(path), static_cast<std::int32_t>(FileType::Text));
    EXPECT_EQ(back.cellValue(1, 2, 2), Value(0.1 + 0.2)) << "values only keeps every digit";
    EXPECT_EQ(back.cellValue(1, 3, 1), Value("g2"));
    EXPECT_EQ(back.cellValue(1, 4, 3), Value(1e-300));

    wb.Write(path, static_cast<std::int32_t>(FileType::Text));
    Workbook shown;
    shown.Read(path);
    EXPECT_EQ(shown.cellValue(1, 2, 2), Value(0.3)) << "formatted text holds what the grid shows";
}

// Short texts read too, unless they are the first bytes of a compound file.
TEST(WorkbookFiles, TextInWindows1252IsDecoded)
{
    const Workbook wb = nativetest::readBack("M\xFCller\t1.5\r\n", "latin.txt");
    EXPECT_EQ(wb.cellValue(1, 1, 1), Value("M\xC3\xBCller"));
    EXPECT_EQ(wb.cellValue(1, 1, 2), Value(1.5));
    EXPECT_EQ(nativetest::readBack("M\xFCller", "latin.txt").cellValue(1, 1, 1), Value("M\xC3\xBCller"));
    EXPECT_EQ(nativetest::readBack("x", "short.txt").cellValue(1, 1, 1), Value("x"));
    EXPECT_EQ(nativetest::readBack("caf\xC3\xA9", "short.txt").cellValue(1, 1, 1), Value("caf\xC3\xA9"));
}

TEST(WorkbookFiles, HtmlHoldsEverySheetEscaped)
{
    testsupport::TempDir dir;
    Workbook wb = sampleBook();
    const std::string page = dir.file("book.htm").string();
    const std::string data = dir.file("data.htm").string();
    wb.Write(page, static_cast<std::int32_t>(FileType::Html));
    wb.Write(data, static_cast<std::int32_t>(FileType::HtmlDataOnly));
    const std::string p = testsupport::readFile(page);
    EXPECT_NE(p.find("<h2>Expression data</h2>"), std::string::npos);
    EXPECT_NE(p.find("a&quot;quoted&quot; &lt;tag&gt; &amp; more"), std::string::npos);
    EXPECT_NE(p.find("<td align=\"right\">-1234567.125</td>"), std::string::npos);
    const std::string d = testsupport::readFile(data);
    EXPECT_EQ(d.rfind("<table", 0), 0u) << "data only: the table alone";
    EXPECT_NE(d.find("1007_s_at"), std::string::npos);
    EXPECT_EQ(d.find("<html"), std::string::npos);
}

// A page is known by its first tag, whatever stands before it and however
// it is encoded; a text table whose first cell only looks like a tag is no page.
TEST(WorkbookFiles, PagesAreKnownByTheirFirstTagAndTextTablesAreNot)
{
    const struct {
        const char* text;
        bool page;
    } rows[] = {
        {"<html><body><table><tr><td>1</td></tr></table></body></html>", true},
        {"<!DOCTYPE html>\r\n<title>x</title>", true},
        {"<head><title>Data</title></head><body>1</body>", true},
        {"<BODY bgcolor=\"white\"><table><tr><td>1</td></tr></table>", true},
        {"<meta charset=\"utf-8\"><table><tr><td>1</td></tr></table>", true},
        {"<meta/>", true},
        {"<Title>Expression</Title>", true},
        {"<table border=1><tr><td>1</td></tr></table>", true},
        {"\r\n  <TR><td>1</td></TR>", true},
        {"<tr\n><td>1</td></tr>", true},
        {"<!-- saved --> <?xml version=\"1.0\"?>\r\n<body>1</body>", true},
        {"<b>\t1\r\nc\t2\r\n", false},
        {"<!--x\t1\r\nc\t2\r\n", false},
        {"<trend>\t1\r\n", false},
        {"<headline\t1\r\n", false},
        {"<td>1</td>\t2\r\n", false},
        {"gene\t<html>\r\n", false},
        {"probe\tt1\r\n1000_at\t-2.5\r\n", false},
        {"  \r\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Byte-order marks, alone or in runs, also as the UTF-8 characters a
        // wrong decoding makes of them: "ÿþ", "þÿ", "ï»¿".
        for (const char* marks : {"", "\xEF\xBB\xBF", "\xC3\xBF\xC3\xBE", "\xC3\xBE\xC3\xBF", "\xC3\xAF\xC2\xBB\xC2\xBF",
                                  "\xEF\xBB\xBF\xEF\xBB\xBF", "\xC3\xAF\xC2\xBB\xC2\xBF\xEF\xBB\xBF\xC3\xBF\xC3\xBE"})
            EXPECT_EQ(spreadsheet::looksLikeHtml(marks + std::string(row.text)), row.page) << marks;
        for (const bool bigEndian : {false, true})
            for (const bool mark : {false, true})
                EXPECT_EQ(spreadsheet::looksLikeHtml(utf16(row.text, bigEndian, mark)), row.page)
                    << (bigEndian ? "UTF-16BE" : "UTF-16LE") << (mark ? " with its mark" : "");
    }
}

std::string repeated(const std::string& s, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

TEST(WorkbookFiles, TextOfAsManyLinesAsASheetHoldsReads)
{
    const Workbook wb = nativetest::readBack(repeated("7\r\n", spreadsheet::kMaxRows) + "\r\n\r\n", "full.txt");
    EXPECT_EQ(wb.lastUsedRow(1), spreadsheet::kMaxRows);
    EXPECT_EQ(wb.cellValue(1, spreadsheet::kMaxRows, 1), Value(7));
}

// Text larger than a sheet reads as far as the sheet reaches; what was left
// out is noted, and fields that are empty lose nothing.
TEST(WorkbookFiles, TextLargerThanASheetReadsWhatFitsAndNotesWhatWasLeftOut)
{
    testsupport::TempDir dir;
    struct Row {
        const char* name;
        std::string bytes;
        std::int32_t rows;
        std::int32_t cols;
        bool rowsCut;
        bool colsCut;
    };
    const Row rows[] = {
        {"wider than a sheet", std::string(300, '\t') + "x\r\ny\r\n", 2, 1, false, true},
        {"a quoted field past the last column", "a" + std::string(256, ',') + "\"x\"\r\n", 1, 1, false, true},
        {"longer than a sheet", repeated("1\r\n", spreadsheet::kMaxRows) + "2\r\n", spreadsheet::kMaxRows, 1, true,
         false},
        {"a line of 8,000 tabs, then 16,383 lines", std::string(8000, '\t') + "\n" + repeated("a\n", 16383),
         spreadsheet::kMaxRows, 1, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto path = dir.file("large.txt");
        testsupport::writeFile(path, row.bytes);
        Workbook wb;
        std::vector<spreadsheet::LeftOut> leftOut;
        EXPECT_EQ(wb.Read(path.string(), leftOut), static_cast<std::int32_t>(FileType::Text));
        EXPECT_EQ(wb.lastUsedRow(1), row.rows);
        EXPECT_EQ(wb.lastUsedCol(1), row.cols);
        if (!row.rowsCut && !row.colsCut) {
            EXPECT_TRUE(leftOut.empty());
            continue;
        }
        ASSERT_EQ(leftOut.size(), 1U);
        EXPECT_EQ(leftOut[0].sheet, "Sheet1");
        EXPECT_EQ(leftOut[0].rows, row.rowsCut);
        EXPECT_EQ(leftOut[0].columns, row.colsCut);
    }
    EXPECT_EQ(spreadsheet::leftOutMessage({{"Data", true, true}, {"Two", false, true}}),
              "Rows after 16,384 of sheet Data were not loaded: a sheet holds 16,384 rows.\r\n"
              "Columns after 256 of sheet Data were not loaded: a sheet holds 256 columns.\r\n"
              "Columns after 256 of sheet Two were not loaded: a sheet holds 256 columns.");
    EXPECT_EQ(spreadsheet::leftOutMessage({}), "");
}

// Sheet names no sheet of ours holds (two sheets of one name, a backslash, a
// line break) are read renamed and said; formulas read what they read in the file.
TEST(WorkbookFiles, SheetNamesABookCannotKeepAreReadRenamedAndSaid)
{
    Workbook wb;
    wb.setNumSheets(4);
    const char* names[] = {"Data", "Datb", "a_b", "lines"};
    for (std::int32_t s = 1; s <= 4; ++s) {
        wb.setSheetName(s, names[s - 1]);
        wb.setCellValue(s, 1, 1, Value(s));
    }
    wb.setCellFormula(1, 2, 1, "Data!A1*100+'a\\b'!A1*10+'two\nlines'!A1");
    std::string bytes = nativetest::replaced(nativetest::written(wb), "sheet\tDatb\n", "sheet\tData\n");
    bytes = nativetest::replaced(bytes, "sheet\ta_b\n", "sheet\ta\\\\b\n");
    bytes = nativetest::replaced(bytes, "sheet\tlines\n", "sheet\ttwo\\nlines\n");
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("names.vts"), bytes);
    std::vector<spreadsheet::LeftOut> leftOut;
    Workbook back;
    back.Read(dir.file("names.vts").string(), leftOut);
    EXPECT_EQ(back.cellValue(1, 2, 1), Value(134));
    EXPECT_EQ(back.SheetName(4), "two_lines");
    EXPECT_EQ(spreadsheet::leftOutMessage(leftOut),
              "Sheet Data of the file was renamed Data (2). Another sheet of the file has that name.\r\n"
              "Sheet a\\b of the file was renamed a_b. A sheet name cannot hold any of the characters / \\ ? * [ ] :\r\n"
              "Sheet two lines of the file was renamed two_lines. A sheet name cannot hold control characters such "
              "as tabs or line breaks.");
}

TEST(WorkbookFiles, MalformedAndTruncatedFilesAreRefusedAndChangeNothing)
{
    testsupport::TempDir dir;
    Workbook source = sampleBook();
    const std::string xls = dir.file("good.xls").string();
    const std::string xls95 = dir.file("good95.xls").string();
    const std::string vts = dir.file("good.vts").string();
    source.Write(xls, static_cast<std::int32_t>(FileType::Excel97));
    source.Write(xls95, static_cast<std::int32_t>(FileType::Excel5));
    source.Write(vts, static_cast<std::int32_t>(FileType::Native));
    const std::string xlsBytes = testsupport::readFile(xls);
    const std::string xls95Bytes = testsupport::readFile(xls95);
    const std::string vtsBytes = testsupport::readFile(vts);

    // A text repeated by later cells: the file is of the version that writes it once.
    source.setCellValue(1, 7, 1, Value(std::string(200, 'y')));
    source.setCellValue(1, 8, 1, source.cellValue(1, 7, 1));
    source.Write(vts, static_cast<std::int32_t>(FileType::Native));
    const std::string repeatBytes = testsupport::readFile(vts);

    std::string badNumber = vtsBytes;
    badNumber.replace(badNumber.find("\tn\t") + 3, 1, "x");
    std::string wrongCount = vtsBytes;
    wrongCount.replace(wrongCount.rfind("end\t"), std::string::npos, "end\t1\n");
    std::string oleGarbage = xlsBytes.substr(0, 8) + std::string(600, '\x07');

    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"empty", ""},
        {"binary", std::string("\x01\x02\x03\x00\xFF", 5)},
        {"xls truncated", xlsBytes.substr(0, xlsBytes.size() / 2)},
        {"xls95 truncated", xls95Bytes.substr(0, 1024)},
        {"xls header only", xlsBytes.substr(0, 512)},
        {"compound file magic then garbage", oleGarbage},
        {"native truncated", vtsBytes.substr(0, vtsBytes.size() / 2)},
        {"native without its last line", vtsBytes.substr(0, vtsBytes.rfind("end\t"))},
        {"native with a bad number", badNumber},
        {"native with a wrong count", wrongCount},
        {"native of a later version", "TESSARAY WORKBOOK\t9\n"},
        {"native repeating a text not given", nativetest::replaced(repeatBytes, "\tr\t1\n", "\tr\t2\n")},
        {"native repeating a text before it is given",
         nativetest::replaced(nativetest::replaced(repeatBytes, "\tS\t", "\tr\t"), "\tr\t1\n", "\tS\t1\n")},
        {"native of version 3 repeating a text", nativetest::replaced(repeatBytes, "WORKBOOK\t4", "WORKBOOK\t3")},
        {"native with text after its last record", vtsBytes + "\nend\t0\n"},
        {"native in UTF-16 truncated", utf16(vtsBytes.substr(0, vtsBytes.size() / 2), false, true)},
        {"text with a control character", "a\tb\r\n\x02\r\n"},
        {"first byte of a compound file", xlsBytes.substr(0, 1)},
        {"first two bytes of a compound file", xlsBytes.substr(0, 2)},
        {"first seven bytes of a compound file", xlsBytes.substr(0, 7)},
        {"our signature cut short behind a mark", "\xEF\xBB\xBF\xC3\xAF\xC2\xBB\xC2\xBFTESSARAY WORK"},
        {"our signature cut short in UTF-16", utf16("TESSARAY WORK", true, false)},
        {"a page behind marks", "\xEF\xBB\xBF\xFF\xFE<html><body>1</body></html>"},
        {"a UTF-16 mark before 8-bit text", "\xEF\xBB\xBF\xFF\xFEgene\t1\r\n"},
        {"UTF-16 cut inside a unit", utf16("1\t2\r\n", false, false) + "3"},
        {"UTF-16BE with its mark, cut", utf16("1\t2\r\n", true, true) + "3"},
        {"NUL bytes on both sides", std::string("1\0\t\0\0" "2\r\n", 8)},
        {"a file of NUL bytes", std::string(64, '\0')},
        {"UTF-32", std::string("\xFF\xFE\0\0" "1\0\0\0", 8)},
        {"UTF-32BE", std::string("\0\0\xFE\xFF\0\0\0" "1", 8)},
    };
    for (const Row& row : rows) {
        Workbook wb;
        wb.setCellValue(1, 1, 1, Value("untouched"));
        EXPECT_EQ(nativetest::readError(wb, row.bytes, "bad.bin"), spreadsheet::kInvalidFileFormat) << row.name;
        EXPECT_EQ(wb.cellValue(1, 1, 1), Value("untouched")) << row.name;
    }
    Workbook wb;
    EXPECT_EQ(testsupport::errorNumber([&] { wb.Read(dir.file("missing.xls").string()); }), platform::err::FileNotFound);
}

TEST(WorkbookFiles, InterruptedWriteKeepsTheOldFile)
{
    testsupport::TempDir dir;
    const auto path = dir.file("results.vts");
    testsupport::writeFile(path, "the old content");
    EXPECT_THROW(spreadsheet::detail::writeFileAtomically(path.string(),
                                                          [](const std::string& temp) {
                                                              std::ofstream out(temp, std::ios::binary);
                                                              out << "half of the new";
                                                              out.close();
                                                              throw platform::Error(61, "test", "disk full");
                                                          }),
                 platform::Error);
    EXPECT_EQ(testsupport::readFile(path), "the old content");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST(WorkbookFiles, WriteIntoMissingFolderFailsWithFileError)
{
    testsupport::TempDir dir;
    Workbook wb = sampleBook();
    wb.setChanged(true);
    const std::string path = (dir.path() / "no such folder" / "x.vts").string();
    const int n = testsupport::errorNumber([&] { wb.Write(path, static_cast<std::int32_t>(FileType::Native)); });
    EXPECT_TRUE(n >= 52 && n <= 76) << n;
    EXPECT_TRUE(wb.isChanged()) << "a failed save leaves the book marked as changed";
    EXPECT_EQ(testsupport::errorNumber([&] { wb.Write(dir.file("x").string(), 0); }), 5) << "an empty Tag picks no format";
}

} // namespace

namespace {

TEST(WorkbookFiles, TextLineEndsEmptyFieldsAndLinesKeepTheirPlaces)
{
    struct Row {
        const char* name;
        std::string bytes;
    };
    // Every variant holds the same table: a header, an empty line, a row with an empty field.
    const Row rows[] = {
        {"CR LF", "id\tx\r\n\r\nr1\t\t3\r\n\r\n"},
        {"LF", "id\tx\n\nr1\t\t3\n"},
        {"CR", "id\tx\r\rr1\t\t3\r"},
        {"UTF-8 mark", "\xEF\xBB\xBFid\tx\n\nr1\t\t3\n"},
        {"marks as characters", "\xC3\xAF\xC2\xBB\xC2\xBF\xEF\xBB\xBF\xC3\xBF\xC3\xBEid\tx\n\nr1\t\t3\n"},
        {"UTF-16LE", utf16("id\tx\n\nr1\t\t3\n", false, false)},
        {"UTF-16BE with its mark twice", "\xFE\xFF" + utf16("id\tx\n\nr1\t\t3\n", true, true)},
        {"commas, texts quoted", "\"id\",\"x\"\r\n\r\n\"r1\",,3\r\n"},
        {"blanks, an empty field quoted", "id x\n\n  r1 \"\"  3 \n"},
    };
    for (const Row& row : rows) {
        const Workbook wb = nativetest::readBack(row.bytes, "t.txt");
        EXPECT_EQ(wb.cellValue(1, 1, 1), Value("id")) << row.name;
        EXPECT_EQ(wb.cellValue(1, 1, 2), Value("x")) << row.name;
        EXPECT_TRUE(wb.cellValue(1, 2, 1).isEmpty()) << row.name;
        EXPECT_EQ(wb.cellValue(1, 3, 1), Value("r1")) << row.name;
        EXPECT_TRUE(wb.cellValue(1, 3, 2).isEmpty()) << row.name << ": an empty field keeps its column";
        EXPECT_EQ(wb.cellValue(1, 3, 3), Value(3)) << row.name;
        EXPECT_EQ(wb.lastUsedRow(), 3) << row.name << ": trailing empty lines add no rows";
    }
}

TEST(WorkbookFiles, TextWriteKeepsEmptyCellsAndFlattensLineBreaksInTexts)
{
    testsupport::TempDir dir;
    Workbook wb;
    wb.setCellValue(1, 1, 1, Value("two\nlines"));
    wb.setCellValue(1, 1, 2, Value(std::string("x\0y", 3)));  // kept from an .xls made elsewhere
    wb.setCellValue(1, 2, 3, Value(1e20));
    const auto path = dir.file("o.txt");
    wb.Write(path.string(), static_cast<std::int32_t>(FileType::Text));
    EXPECT_EQ(testsupport::readFile(path), "two lines\tx y\t\r\n\t\t1E+20\r\n");
    wb.Write(path.string(), static_cast<std::int32_t>(FileType::TextValuesOnly));
    EXPECT_EQ(testsupport::readFile(path), "two lines\tx y\t\r\n\t\t1e+20\r\n");
    Workbook back;
    back.Read(path.string());
    EXPECT_EQ(back.cellValue(1, 1, 2), Value("x y"));
}

// A broken character in a cell (a byte of a damaged file) is written as
// U+FFFD, so that the file stays UTF-8 and its other characters read back.
TEST(WorkbookFiles, TextAndHtmlWritersWriteNoBrokenCharacter)
{
    testsupport::TempDir dir;
    Workbook wb;
    wb.setCellValue(1, 1, 1, Value("x\xC3"));
    wb.setCellValue(1, 1, 2, Value("\xC3\x85ngstr\xC3\xB6m"));
    wb.setCellValue(1, 1, 3, Value("\x85"));
    const std::string replaced = "x\xEF\xBF\xBD", kept = "\xC3\x85ngstr\xC3\xB6m", lone = "\xEF\xBF\xBD";
    const std::string text = replaced + "\t" + kept + "\t" + lone;
    const std::string html = "<td>" + replaced + "</td><td>" + kept + "</td><td>" + lone + "</td>";
    for (const FileType type : {FileType::Text, FileType::TextValuesOnly, FileType::Html, FileType::HtmlDataOnly}) {
        SCOPED_TRACE(static_cast<int>(type));
        const std::string path = dir.file("broken").string();
        wb.Write(path, static_cast<std::int32_t>(type));
        const bool isHtml = type == FileType::Html || type == FileType::HtmlDataOnly;
        EXPECT_NE(testsupport::readFile(path).find(isHtml ? html : text), std::string::npos);
        if (isHtml)
            continue;  // written, never read
        Workbook back;
        back.Read(path);
        EXPECT_EQ(back.cellValue(1, 1, 2), Value("\xC3\x85ngstr\xC3\xB6m"));
    }
}

TEST(WorkbookFiles, XlsReadKeepsTheActiveBookAfterAFailedRead)
{
    testsupport::TempDir dir;
    Workbook wb = sampleBook();
    wb.setTableName("/x/y.xls");
    wb.setTag("2");
    const auto path = dir.file("broken.xls");
    testsupport::writeFile(path, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(100, '\0'));
    EXPECT_THROW(wb.Read(path.string()), platform::Error);
    expectSampleValues(wb, "after a failed read");
    EXPECT_EQ(wb.TableName(), "/x/y.xls");
    EXPECT_EQ(wb.Tag(), "2");
}

} // namespace

namespace {

TEST(WorkbookFiles, XlsKeepsLogicalAndErrorValues)
{
    testsupport::TempDir dir;
    Workbook wb;
    wb.setNumSheets(2);
    wb.setCellValue(2, 1, 1, Value::logical(true));
    wb.setCellValue(2, 1, 2, Value::logical(false));
    wb.setCellValue(2, 2, 1, Value::error(CellError::Div0));
    wb.setCellValue(2, 2, 2, Value::error(CellError::NA));
    wb.setCellValue(2, 3, 1, Value(1));
    for (FileType type : {FileType::Excel97, FileType::Excel5}) {
        const std::string path = dir.file("kinds.xls").string();
        wb.Write(path, static_cast<std::int32_t>(type));
        Workbook back;
        back.Read(path);
        const int t = static_cast<int>(type);
        EXPECT_EQ(back.cellValue(2, 1, 1), Value::logical(true)) << t;
        EXPECT_EQ(back.cellValue(2, 1, 2), Value::logical(false)) << t;
        EXPECT_EQ(back.cellValue(2, 2, 1), Value::error(CellError::Div0)) << t << ": an error never turns into a number";
        EXPECT_EQ(back.cellValue(2, 2, 2), Value::error(CellError::NA)) << t;
        EXPECT_EQ(back.cellValue(2, 3, 1), Value(1)) << t;
    }
}

} // namespace

namespace {

TEST(WorkbookFiles, CommaSeparatedTextWithoutTabsIsSplitAtCommas)
{
    testsupport::TempDir dir;
    const auto path = dir.file("latin.csv");
    testsupport::writeFile(path, "gene,\"M\xFCller, K.\",,2.5\r\n\"say \"\"hi\"\"\",1\r\n");
    Workbook wb;
    wb.Read(path.string());
    EXPECT_EQ(wb.cellValue(1, 1, 1), Value("gene"));
    EXPECT_EQ(wb.cellValue(1, 1, 2), Value("M\xC3\xBCller, K."));
    EXPECT_TRUE(wb.cellValue(1, 1, 3).isEmpty());
    EXPECT_EQ(wb.cellValue(1, 1, 4), Value(2.5));
    EXPECT_EQ(wb.cellValue(1, 2, 1), Value("say \"hi\""));
    EXPECT_EQ(wb.cellValue(1, 2, 2), Value(1));

    testsupport::writeFile(path, "a,b\tc\xE9\r\n");  // a tab decides: commas stay in the text
    wb.Read(path.string());
    EXPECT_EQ(wb.cellValue(1, 1, 1), Value("a,b"));
}

} // namespace

namespace {

// The question names each kind of loss on a line of its own, counted, the
// first places named.
TEST(WorkbookFiles, TheQuestionNamesEveryLossOfTheTypeCounted)
{
    struct Row {
        const char* name;
        std::function<void(Workbook&)> make;
        FileType type;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"two sheets as text", [](Workbook&) {}, FileType::Text,
         {"sheet M\xC3\xBCller 2: only the active sheet, Expression data, is written, without its name",
          "1 number written as shown, rounded by its format (cell B2 of sheet Expression data: "
          "0.30000000000000004 as 0.3)"}},
        {"five sheets as HTML data only",
         [](Workbook& wb) {
             wb.setNumSheets(5);
             wb.setSheet(2);
         },
         FileType::HtmlDataOnly,
         {"sheets Expression data, Sheet3, Sheet4 and 1 more: only the active sheet, M\xC3\xBC"
          "ller 2, is written, without its name"}},
        {"Greek texts in four cells, Excel 5",
         [](Workbook& wb) {
             for (std::int32_t r = 1; r <= 4; ++r)
                 wb.setCellValue(1, r, 3, Value("\xCE\x94"));
             wb.setCellFormula(1, 5, 3, "B2*2");
         },
         FileType::Excel5,
         {"1 formula, written as its value",
          "the characters it lacks in 4 texts, written as \"?\": cell C1 of sheet Expression data, cell C2 of sheet "
          "Expression data, cell C3 of sheet Expression data and 1 more (Excel 97/2000 keeps them)"}},
        {"a NUL in a text, tab-delimited values only",
         [](Workbook& wb) { wb.setCellValue(1, 5, 1, Value(std::string("x\0y", 3))); }, FileType::TextValuesOnly,
         {"sheet M\xC3\xBCller 2: only the active sheet, Expression data, is written, without its name",
          "the tabs, line breaks and NUL characters of 1 text, written as blanks: cell A5 of sheet Expression data"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Workbook wb = sampleBook();
        row.make(wb);
        const std::optional<std::string> question = spreadsheet::unkeptQuestion(wb, row.type);
        EXPECT_EQ(question.value_or(""), testsupport::unkeptQuestionText(row.type, row.lines));
    }
}

} // namespace
