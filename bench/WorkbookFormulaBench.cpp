// First, what texts that formulas build or pass on cost: the doubling column
// (A1 "ab", =A(r-1)&A(r-1) down to A35, which passes the limit of 32,767
// characters at A15) and 16,384 formulas =$A$1 over a text of exactly
// 32,767 characters, each with its time and peak memory. Then 16,384
// formulas =LEN($A$1) over a text of 1,000,000 characters in A1, and over
// one of 100,000,000: setting them with every result read, a full
// recalculation, and writing the book in the native format (.vts) and
// reading it back, each with its time and peak memory.
//
// Then formula speed on a book of the real size, 12,625 loci x 128 arrays of
// numbers (B2:DY12626): typing one formula and reading its result; typing
// a new number into a data cell while 25,000 formulas depend on the sheet,
// and reading the formulas it changes; and a full recalculation of 12,625
// row formulas =AVERAGE(B2:DY2)*2&"x", every result read. Each timed step
// runs ten times on other cells; the fastest and slowest are printed.
//
// Then whole columns and many formulas: a number typed under 16,384 shares
// of a column's total (=Br/SUM($B:$B) and =Br/SUM(B$1:B$16384)); 10,000 and
// 100,000 =SUM($A:$A)-$Ar (each column of formulas reading the column on its
// left), recalculated in full, an edit that all of a column's formulas read
// and one that a single formula reads; and 10,000 and 400,000 row formulas
// =($Ar-$Br)/($Ar+$Br+1) and =SUM($Ar:$B(r+9)) (16,000 to a column): the
// first computation after setting them, a rebuild of the graph, a full
// recalculation, and the heap bytes each formula holds. Then running
// totals =SUM($B$1:$Br) in C beside the chain =A(r-1)+1 in A, 4,096 and
// 16,384 rows of each: the first computation after setting them, a full
// recalculation and a number typed into the first row (B1, A1), every
// result read, and how much longer the larger takes. Last, a chain of
// defined names (nm_k = nm_(k-1)): 256 names defined one by one, then
// typing =nm_256, and a refused =nm_10000 under 10,000 names; names whose
// work doubles (d_k = d_(k-1)+d_(k-1)): typing =d_30 and =d_40; and a
// name defined one level deeper each time, and a new name, beside 16,384 formulas
// using the name. Steps that take long run fewer times (at least once,
// until three seconds are spent).
// Prints its figures; asserts nothing.

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/errors/Error.h"
#include "platform/spreadsheet/CellRef.h"
#include "platform/spreadsheet/FileType.h"
#include "platform/spreadsheet/Workbook.h"
#include "bench/BenchArgs.h"
#include "bench/BenchSupport.h"

// The bytes the heap holds for this program, counted at every allocation.
// And the most it held since the peak was last set back to what it holds.
namespace {
std::atomic<long long> g_heapBytes{0};
std::atomic<long long> g_heapPeak{0};
}

void* operator new(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    const auto bytes = static_cast<long long>(malloc_usable_size(p));
    const long long now = g_heapBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    long long peak = g_heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

void operator delete(void* p) noexcept
{
    if (p == nullptr)
        return;
    g_heapBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

using spreadsheet::Value;
using spreadsheet::ValueTable;
using spreadsheet::Workbook;

constexpr std::int32_t kLoci = 12625;
constexpr std::int32_t kArrays = 128;
constexpr std::int32_t kFirstRow = 2;
constexpr std::int32_t kLastRow = kFirstRow + kLoci - 1;
constexpr std::int32_t kFirstCol = 2;                         // B
constexpr std::int32_t kLastCol = kFirstCol + kArrays - 1;  // DY
constexpr int kRepeats = 10;

// The data block with gene names in column A and array names in row 1.
void fill(Workbook& wb)
{
    std::mt19937_64 rng(63);
    std::normal_distribution<double> level(8, 2);
    ValueTable t(kLoci + 1, kArrays + 1);
    for (std::int32_t c = 1; c <= kArrays; ++c)
        t.at(0, c) = Value("array" + std::to_string(c));
    for (std::int32_t r = 1; r <= kLoci; ++r) {
        t.at(r, 0) = Value("G" + std::to_string(100000 + r));
        for (std::int32_t c = 1; c <= kArrays; ++c)
            t.at(r, c) = Value(level(rng));
    }
    wb.CopyDataFromArray(1, 1, 1, kLastRow, kLastCol, true, t);
}

std::string rowRange(std::int32_t row)
{
    return spreadsheet::cellRefText(row, kFirstCol) + ":" + spreadsheet::cellRefText(row, kLastCol);
}

struct Span {
    double fastest = 1e300;
    double slowest = 0;
};

// The fastest and slowest of kRepeats calls of step(i), fewer when they
// have taken three seconds.
Span timed(const std::function<void(int)>& step)
{
    Span s;
    double spent = 0;
    for (int i = 0; i < kRepeats && spent < 3.0; ++i) {
        const double t = bench::seconds([&] { step(i); });
        s.fastest = std::min(s.fastest, t);
        s.slowest = std::max(s.slowest, t);
        spent += t;
    }
    return s;
}

void print(const char* what, const Span& s)
{
    std::printf("%-58s %8.3f - %8.3f ms\n", what, 1000 * s.fastest, 1000 * s.slowest);
}

// Runs a case and prints its time and the most memory it took beyond what
// the program held before: the peak of the heap (every allocation counted)
// and the peak of the resident size (the kernel's high-water mark, set back
// to the resident size before the case), then what the case says of its
// results.
void memoryCase(const char* what, const std::function<std::string()>& work)
{
    const long long heapBefore = g_heapBytes.load();
    g_heapPeak.store(heapBefore);
    bench::resetPeak();
    const double residentBefore = bench::residentBytes();
    std::string said;
    const double time = bench::seconds([&] { said = work(); });
    const double heap = static_cast<double>(g_heapPeak.load() - heapBefore);
    const double resident = bench::peakBytes() - residentBefore;
    std::printf("%-58s %8.3f ms\n  %-56s %8.1f MB heap, %8.1f MB resident\n", what, 1000 * time,
                "peak memory while it ran, beyond what was held before:", heap / 1e6, resident / 1e6);
    std::printf("  (%s)\n", said.c_str());
}

// The doubling column and 16,384 formulas reading one text at the limit.
void formulaTexts()
{
    memoryCase("doubling column A1 \"ab\", =A(r-1)&A(r-1) to A35, read:", [] {
        Workbook wb;
        wb.setCellEntry(1, 1, 1, "ab");
        for (std::int32_t r = 2; r <= 35; ++r)
            wb.setCellFormula(1, r, 1, "A" + std::to_string(r - 1) + "&A" + std::to_string(r - 1));
        std::int32_t first = 0;  // the first row past the limit
        for (std::int32_t r = 35; r >= 1; --r)
            if (wb.cellValue(1, r, 1).isError())
                first = r;
        return "A" + std::to_string(first - 1) + " holds " +
               std::to_string(wb.cellValue(1, first - 1, 1).text().size()) + " characters; #VALUE! from A" +
               std::to_string(first) + " on";
    });
    memoryCase("16,384 formulas =$A$1 over 32,767 characters, read:", [] {
        Workbook wb;
        wb.setCellEntry(1, 1, 1, std::string(32767, 'x'));
        for (std::int32_t r = 1; r <= 16384; ++r)
            wb.setCellFormula(1, r, 2, "$A$1");
        std::size_t characters = 0;
        for (std::int32_t r = 1; r <= 16384; ++r)
            characters += wb.cellValue(1, r, 2).text().size();
        return std::to_string(characters) + " characters read";
    });
}

// 16,384 formulas =LEN($A$1) over a text of `characters` characters in A1:
// setting them, a full recalculation, and the book written to a native
// file and read back, every result read after each.
void lengthsOfOneText(std::size_t characters, const char* size)
{
    constexpr std::int32_t kRows = spreadsheet::kMaxRows;
    const auto lengthsRead = [](const Workbook& wb) {
        double least = 1e300;
        double most = -1e300;
        for (std::int32_t r = 1; r <= kRows; ++r) {
            const double length = wb.cellValue(1, r, 2).number();
            least = std::min(least, length);
            most = std::max(most, length);
        }
        return "results from " + std::to_string(static_cast<long long>(least)) + " to " +
               std::to_string(static_cast<long long>(most));
    };
    const std::string label = "16,384 =LEN($A$1) over " + std::string(size) + " characters";
    Workbook wb;
    wb.setCellEntry(1, 1, 1, std::string(characters, 'y'));
    memoryCase((label + ", set and read:").c_str(), [&] {
        for (std::int32_t r = 1; r <= kRows; ++r)
            wb.setCellFormula(1, r, 2, "LEN($A$1)");
        return lengthsRead(wb);
    });
    memoryCase("  recalculate in full, every result read:", [&] {
        wb.CheckRecalc();
        return lengthsRead(wb);
    });
    const auto dir = std::filesystem::temp_directory_path() / "tessaray-formula-bench";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "lengths.vts").string();
    memoryCase("  write the book (native .vts):", [&] {
        wb.Write(path, static_cast<std::int32_t>(spreadsheet::FileType::Native));
        return std::to_string(std::filesystem::file_size(path)) + " bytes";
    });
    memoryCase("  read it back, every result read:", [&] {
        Workbook back;
        back.Read(path);
        return lengthsRead(back);
    });
    std::filesystem::remove_all(dir);
}

// Numbers in the columns [first, first + count) of rows 1 to `rows`.
void fillColumns(Workbook& wb, std::int32_t first, std::int32_t count, std::int32_t rows, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> level(1, 100);
    ValueTable t(rows, count);
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < count; ++c)
            t.at(r, c) = Value(level(rng));
    wb.CopyDataFromArray(1, 1, first, rows, first + count - 1, true, t);
}

// Reads the results of the column's rows 1 to `rows`.
void readColumn(const Workbook& wb, std::int32_t col, std::int32_t rows)
{
    for (std::int32_t r = 1; r <= rows; ++r)
        (void)wb.cellValue(1, r, col);
}

// A number typed into column B under 16,384 formulas =B<r>/<total>, their
// results read after each.
void shares(const char* what, const std::string& total)
{
    constexpr std::int32_t kRows = spreadsheet::kMaxRows;
    Workbook wb;
    fillColumns(wb, 2, 1, kRows, 5);
    for (std::int32_t r = 1; r <= kRows; ++r)
        wb.setCellFormula(1, r, 3, "B" + std::to_string(r) + "/" + total);
    readColumn(wb, 3, kRows);
    print(what, timed([&](int i) {
              wb.enterCell(1, 1 + 1500 * i, 2, std::to_string(7 + i) + ".5");
              readColumn(wb, 3, kRows);
          }));
}

// `columns` columns of 10,000 =SUM($X:$X)-$Xr, each reading the column on
// its left, and one formula =ZZ5*2 beside them.
void columnTotals(std::int32_t columns)
{
    constexpr std::int32_t kRows = 10000;
    Workbook wb;
    for (std::int32_t k = 0; k < columns; ++k) {
        const std::int32_t data = 1 + 2 * k;
        fillColumns(wb, data, 1, kRows, 11 + static_cast<unsigned>(k));
        const std::string x = "$" + spreadsheet::columnLetters(data);
        for (std::int32_t r = 1; r <= kRows; ++r)
            wb.setCellFormula(1, r, data + 1, "SUM(" + x + ":" + x + ")-" + x + std::to_string(r));
    }
    const std::int32_t lone = 2 * columns + 2;
    wb.setCellFormula(1, 5, lone + 1, spreadsheet::columnLetters(lone) + "5*2");
    (void)wb.cellValue(1, 1, 2);
    const std::string n = std::to_string(columns * kRows);
    std::printf("%s =SUM($A:$A)-$Ar (%d columns of 10,000):\n", n.c_str(), columns);
    print("  recalculate in full, every result read:", timed([&](int) {
              wb.CheckRecalc();
              for (std::int32_t k = 0; k < columns; ++k)
                  readColumn(wb, 2 + 2 * k, kRows);
          }));
    print("  type a number in A1, the 10,000 results read:", timed([&](int i) {
              wb.enterCell(1, 1, 1, std::to_string(3 + i) + ".5");
              readColumn(wb, 2, kRows);
          }));
    print("  type a number that one formula reads:", timed([&](int i) {
              wb.enterCell(1, 5, lone, std::to_string(3 + i));
              (void)wb.cellValue(1, 5, lone + 1);
          }));
}

// `count` row formulas of the shape (16,000 to a column from C on, over the
// numbers of A and B): the first computation, a rebuild, a full
// recalculation and the heap bytes per formula.
void rowFormulas(std::int32_t count, const std::function<std::string(std::int32_t)>& formula, const char* shape)
{
    constexpr std::int32_t kPerColumn = 16000;
    Workbook wb;
    fillColumns(wb, 1, 2, kPerColumn + 9, 17);
    (void)wb.cellValue(1, 1, 1);
    const std::int32_t columns = (count + kPerColumn - 1) / kPerColumn;
    const long long heapBefore = g_heapBytes.load();
    for (std::int32_t i = 0; i < count; ++i)
        wb.setCellFormula(1, 1 + i % kPerColumn, 3 + i / kPerColumn, formula(1 + i % kPerColumn));
    const auto readAll = [&] {
        for (std::int32_t k = 0; k < columns; ++k)
            readColumn(wb, 3 + k, std::min(kPerColumn, count - k * kPerColumn));
    };
    const double first = bench::seconds(readAll);
    const double perFormula = static_cast<double>(g_heapBytes.load() - heapBefore) / count;
    std::printf("%d row formulas %s:\n", count, shape);
    std::printf("  %-56s %8.3f ms\n", "first computation after setting them:", 1000 * first);
    print("  rebuild (a defined name set), every result read:", timed([&](int i) {
              wb.setDefinedName("Rebuild", std::to_string(i));
              readAll();
          }));
    print("  recalculate in full, every result read:", timed([&](int) {
              wb.CheckRecalc();
              readAll();
          }));
    std::printf("  %-56s %8.0f B\n", "heap bytes per formula (cell and graph):", perFormula);
}

void nameChain()
{
    const auto nm = [](int k) { return "nm_" + std::to_string(k); };
    Workbook wb;
    const double define = bench::seconds([&] {
        wb.setDefinedName(nm(1), "Sheet1!$A$1");
        for (int k = 2; k <= 256; ++k)
            wb.setDefinedName(nm(k), nm(k - 1));
    });
    std::printf("%-58s %8.3f ms\n", "define a chain of 256 names one by one:", 1000 * define);
    print("type =nm_256 under that chain and read it:", timed([&](int i) {
              wb.enterCell(1, 2 + i, 2, "=nm_256");
              (void)wb.cellValue(1, 2 + i, 2);
          }));
    std::vector<spreadsheet::DefinedName> names = wb.definedNames();
    for (int k = 257; k <= 10000; ++k)
        names.push_back({nm(k), nm(k - 1)});
    wb.replaceDefinedNames(std::move(names));
    print("refuse =nm_10000 under a chain of 10,000 names:", timed([&](int i) {
              try {
                  wb.enterCell(1, 2 + i, 3, "=nm_10000");
              } catch (const platform::Error&) {
              }
          }));
}

void doublingNames()
{
    const auto d = [](int k) { return "d_" + std::to_string(k); };
    Workbook wb;
    wb.setDefinedName(d(0), "1");
    for (int k = 1; k <= 40; ++k)
        wb.setDefinedName(d(k), d(k - 1) + "+" + d(k - 1));
    for (const int k : {30, 40})
        print(k == 30 ? "type =d_30 (d_k = d_(k-1)+d_(k-1)) and read it:" : "type =d_40 and read it:",
              timed([&](int i) {
                  wb.enterCell(1, 2 + i, 2 + k, "=" + d(k));
                  (void)wb.cellValue(1, 2 + i, 2 + k);
              }));
    for (std::int32_t r = 1; r <= spreadsheet::kMaxRows; ++r)
        wb.setCellFormula(1, r, 1, "Gain*" + std::to_string(r));
    (void)wb.cellValue(1, 1, 1);
    print("define Gain a level deeper under 16,384 formulas using it:", timed([&](int i) {
              std::string sums;
              for (int k = 0; k <= i; ++k)
                  sums += "SUM(";
              wb.setDefinedName("Gain", sums + "2" + std::string(static_cast<std::size_t>(i + 1), ')'));
          }));
    print("define a new name beside those 16,384 formulas:", timed([&](int i) {
              wb.setDefinedName("New" + std::to_string(i), "3");
          }));
}

// `rows` formulas shape(r) in column `col` (rows 1 to `rows`, the first a
// number where the shape reads the cell above), over numbers in B: the
// first computation, a full recalculation and a number typed into row 1 of
// `typedCol`, every result read.
std::vector<Span> columnOfFormulas(std::int32_t rows, std::int32_t col, std::int32_t typedCol, bool firstIsNumber,
                                   const std::function<std::string(std::int32_t)>& shape)
{
    Workbook wb;
    fillColumns(wb, 2, 1, rows, 23);
    wb.setCellValue(1, 1, col, Value(1));
    (void)wb.cellValue(1, 1, 2);
    for (std::int32_t r = firstIsNumber ? 2 : 1; r <= rows; ++r)
        wb.setCellFormula(1, r, col, shape(r));
    std::vector<Span> spans;
    const double first = bench::seconds([&] { readColumn(wb, col, rows); });
    spans.push_back(Span{first, first});
    spans.push_back(timed([&](int) {
        wb.CheckRecalc();
        readColumn(wb, col, rows);
    }));
    spans.push_back(timed([&](int i) {
        wb.enterCell(1, 1, typedCol, std::to_string(3 + i) + ".5");
        readColumn(wb, col, rows);
    }));
    return spans;
}

// Running totals beside the chain at 4,096 and 16,384 rows, then how many
// times as long the larger takes (fastest against fastest) and the aims.
void runningTotals()
{
    const auto total = [](std::int32_t r) { return "SUM($B$1:$B" + std::to_string(r) + ")"; };
    const auto chain = [](std::int32_t r) { return "A" + std::to_string(r - 1) + "+1"; };
    const char* steps[] = {"  first computation after setting them:", "  recalculate in full, every result read:",
                           "  type a number in B1 | A1, every result read:"};
    std::vector<std::vector<Span>> figures;  // totals and chain of 4,096 rows, then of 16,384
    for (const std::int32_t rows : {4096, spreadsheet::kMaxRows}) {
        figures.push_back(columnOfFormulas(rows, 3, 2, false, total));
        figures.push_back(columnOfFormulas(rows, 1, 1, true, chain));
        const std::vector<Span>& totals = figures[figures.size() - 2];
        const std::vector<Span>& chained = figures.back();
        std::printf("%d rows: running totals =SUM($B$1:$Br) | the chain =A(r-1)+1:\n", rows);
        for (std::size_t k = 0; k < totals.size(); ++k)
            std::printf("%-46s %8.3f - %8.3f ms | %8.3f - %8.3f ms\n", steps[k], 1000 * totals[k].fastest,
                        1000 * totals[k].slowest, 1000 * chained[k].fastest, 1000 * chained[k].slowest);
    }
    std::printf("16,384 rows against 4,096, times as long (fastest):\n");
    for (std::size_t k = 0; k < std::size(steps); ++k)
        std::printf("%-46s %8.1f x %16s | %8.1f x\n", steps[k], figures[2][k].fastest / figures[0][k].fastest, "",
                    figures[3][k].fastest / figures[1][k].fastest);
    std::printf("  (aims for the running totals at 16,384 rows: the first computation under 50 ms, a full\n"
                "  recalculation and the typed number each under 20 ms; 4 times the rows at most 5 times as long)\n");
}

} // namespace

int main(int argc, char** argv)
{
    bench::Args(argc, argv,
                "\n  Times the doubling column and 16,384 formulas over one text at the limit of 32,767 "
                "characters, with their peak memory, 16,384 =LEN($A$1) over texts of 1,000,000 and 100,000,000 "
                "characters set, recalculated, written and read back, then formula entry, a data edit under 25,000 formulas "
                "and a full recalculation on a 12,625 x 128 sheet, then edits and full recalculations under whole-column totals and of "
                "10,000 and 400,000 row formulas, running totals beside a chain and a chain of defined names; takes no arguments.\n")
        .finish();
    formulaTexts();
    lengthsOfOneText(1000000, "1,000,000");
    lengthsOfOneText(100000000, "100,000,000");
    std::printf("sheet of %d loci x %d arrays (B2:DY%d)\n", kLoci, kArrays, kLastRow);

    {
        Workbook wb;
        fill(wb);
        (void)wb.cellValue(1, kFirstRow, kFirstCol);
        const std::int32_t col = kLastCol + 2;
        print("enter one formula =AVERAGE(Bn:DYn) and read it:", timed([&](int i) {
                  const std::int32_t row = kFirstRow + 1000 * i;
                  wb.enterCell(1, row, col, "=AVERAGE(" + rowRange(row) + ")");
                  (void)wb.cellValue(1, row, col);
              }));
    }

    {
        // 12,625 row averages in DZ and 12,375 formulas over them and their rows in EA.
        Workbook wb;
        fill(wb);
        const std::int32_t avg = kLastCol + 1;
        for (std::int32_t r = kFirstRow; r <= kLastRow; ++r)
            wb.setCellFormula(1, r, avg, "AVERAGE(" + rowRange(r) + ")");
        const std::int32_t over = avg + 1;
        const std::string dz = spreadsheet::columnLetters(avg);
        for (std::int32_t r = kFirstRow; r < kFirstRow + 25000 - kLoci; ++r)
            wb.setCellFormula(1, r, over, dz + std::to_string(r) + "/MAX(" + rowRange(r) + ")");
        (void)wb.cellValue(1, kFirstRow, avg);
        print("type a number into a data cell under 25,000 formulas:", timed([&](int i) {
                  const std::int32_t row = kFirstRow + 1200 * i + 7;
                  wb.enterCell(1, row, kFirstCol + i, std::to_string(5 + i) + ".25");
                  (void)wb.cellValue(1, row, avg);
                  (void)wb.cellValue(1, row, over);
              }));
    }

    {
        Workbook wb;
        fill(wb);
        const std::int32_t col = kLastCol + 1;
        for (std::int32_t r = kFirstRow; r <= kLastRow; ++r)
            wb.setCellFormula(1, r, col, "AVERAGE(" + rowRange(r) + ")*2&\"x\"");
        (void)wb.cellValue(1, kFirstRow, col);
        print("recalculate 12,625 formulas =AVERAGE(Bn:DYn)*2&\"x\":", timed([&](int) {
                  wb.CheckRecalc();
                  for (std::int32_t r = kFirstRow; r <= kLastRow; ++r)
                      (void)wb.cellValue(1, r, col);
              }));
    }

    shares("type a number under 16,384 =Br/SUM($B:$B):", "SUM($B:$B)");
    shares("type a number under 16,384 =Br/SUM(B$1:B$16384):", "SUM(B$1:B$16384)");
    columnTotals(1);
    columnTotals(10);
    const auto difference = [](std::int32_t r) {
        const std::string n = std::to_string(r);
        return "($A" + n + "-$B" + n + ")/($A" + n + "+$B" + n + "+1)";
    };
    const auto window = [](std::int32_t r) {
        return "SUM($A" + std::to_string(r) + ":$B" + std::to_string(r + 9) + ")";
    };
    for (const std::int32_t count : {10000, 400000}) {
        rowFormulas(count, difference, "=($Ar-$Br)/($Ar+$Br+1)");
        rowFormulas(count, window, "=SUM($Ar:$B(r+9))");
    }
    runningTotals();
    nameChain();
    doublingNames();
    return 0;
}
