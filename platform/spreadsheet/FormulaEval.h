#pragma once

// Computing a parsed formula over the workbook's cells, as LibreOffice Calc
// computes it with its default settings:
//
// - A text where a number is wanted (the operators + - * / ^, a minus sign,
//   INT, IF's condition, LEFT's count) counts as the number it reads as
//   (" 12 ", "1E3"); any other text, "" included, gives #VALUE!, but for
//   TRUE and FALSE in any case as IF's condition. Logical values count as 1
//   and 0, an empty cell as 0.
// - An error passes on as itself, the leftmost first (an error value written
//   in the formula ranks with a cell's among the operands of arithmetic and
//   comparisons: A8+#N/A shows A8's error); a result that is not a finite
//   number is #NUM!, a sum that passes the largest number midway and ends
//   below it excepted. Sums and differences that cancel to within
//   the last bits of their operands give 0 (0.1+0.2-0.3 is 0), and numbers
//   that close are equal in comparisons.
// - Comparisons: numbers (and logical values) come before texts; texts are
//   ordered by the workbook's collation (TextOrder.h) and equal only when
//   spelled alike, character for character; an empty cell is 0 beside a
//   number and "" beside a text.
// - SUM, AVERAGE, MIN and MAX count the numbers and logical values of their
//   references and leave out texts and empty cells there; a text given to
//   them directly, typed or computed, gives #VALUE!. An argument left out
//   counts as 0 there (MIN(1,) is 0, AVERAGE(1,) 0.5) and as a value in
//   COUNTA, which counts every value, errors and texts included, and the
//   argument left out that an IF chose (COUNTA(IF(0,1,)) is 1), but is
//   #REF! for a reference that is an error (#REF!, a sheet the book
//   lacks, a cell past the sheet), given directly, as the branch an IF
//   chose or as a name's value (COUNTA(IF(0,1,#REF!)) is #REF!); LEFT's
//   count left out is 0. INT floors the value rounded to 15 significant
//   digits (INT(9/0.00001) is 900000). IF computes only the branch taken and
//   gives FALSE when the condition fails and no third argument is given.
// - A number turned into text (by &, CONCATENATE, LEN or LEFT) reads as the
//   cell shows it in the General format, up to 15 significant digits; a
//   logical value as TRUE or FALSE; an empty cell as no text.
// - A text that &, CONCATENATE or LEFT would make, and the text a formula
//   gives (a cell's, a name's, one IF passes on), holds at most
//   kMaxFormulaText characters, counted as LEN counts them; past it the
//   value is #VALUE! (LibreOffice shows Err:513), and the text is never
//   made. Functions read a longer cell's text whole (LEN counts it).
// - A range where one value is wanted gives the cell in the formula's own
//   row (of a one-column range) or column (of a one-row range), else #VALUE!.
// - A function we do not compute, an unknown name and a formula that cannot
//   be read give #NAME?; a reference past the sheet's last row or column
//   (E16385, IW1) gives #REF!.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/spreadsheet/DefinedName.h"
#include "platform/spreadsheet/FormulaParser.h"
#include "platform/spreadsheet/Value.h"

namespace spreadsheet::detail {

struct SheetData;

// A rectangle of one sheet (sheets from 0, rows and columns from 1).
struct CellArea {
    std::int32_t sheet = 0;
    std::int32_t row1 = 1, col1 = 1, row2 = 1, col2 = 1;

    [[nodiscard]] bool contains(std::int32_t s, std::int32_t row, std::int32_t col) const noexcept
    {
        return s == sheet && row >= row1 && row <= row2 && col >= col1 && col <= col2;
    }
    friend bool operator==(const CellArea&, const CellArea&) = default;
};

// A hash of an area (FNV-1a over its sheet and ends), for the tables that
// hold areas once; `seed` mixes in what else a key holds.
struct CellAreaHash {
    [[nodiscard]] std::size_t operator()(const CellArea& a, std::uint64_t seed = 0) const noexcept
    {
        std::uint64_t h = 0xCBF29CE484222325ULL ^ seed;
        for (const std::int32_t x : {a.sheet, a.row1, a.col1, a.row2, a.col2})
            h = (h ^ static_cast<std::uint32_t>(x)) * 0x100000001B3ULL;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// The workbook's defined names, read once for a recalculation. A name
// whose text cannot be read, that reaches itself through other names or
// nests deeper than a formula may gives #NAME?. A formula computes each
// name it uses once, however often it meets it, directly or through other
// names (nm_2 = nm_1+nm_1 computes nm_1 once): its cell is the same at each
// meeting, so the name's value is too. A recalculation computes once the
// names whose value does not depend on the cell reading them (AggregateCache).
class NameTable {
public:
    struct Entry {
        std::shared_ptr<const ParsedFormula> formula;  // null: #NAME?
        std::vector<CellArea> areas;                   // the cells it reads, through other names too
        bool callsNow = false;                         // NOW() in it or in a name it uses
        // The levels its formula adds where it is used: itself, its
        // formula's and those of the names it uses (at most kMaxFormulaDepth).
        int depth = 0;
    };
    NameTable() = default;
    NameTable(const std::vector<std::unique_ptr<SheetData>>& sheets, const std::vector<DefinedName>& names);

    // The name in any letter case, or null.
    [[nodiscard]] const Entry* find(std::string_view name) const;

private:
    std::unordered_map<std::string, Entry> m_byUpper;
};

// Why a formula nests too deep through the defined names it uses, as the
// evaluator counts it: a name adds, where it stands, the levels of its own
// formula and of the names that formula uses (NameTable::Entry::depth).
// "" when it does not; names that cannot be read or stand on a cycle of
// names give #NAME? for that and are no reason here. The names are read at
// the first formula that uses one, each name's depth found once, and kept
// for the next formulas: check a batch of formulas with one object, which
// must not outlive `names`.
class NameDepthCheck {
public:
    explicit NameDepthCheck(const std::vector<DefinedName>& names) : m_names(names) {}
    [[nodiscard]] std::string problem(const ParsedFormula& formula);
    // The names (upper-cased) that nest deeper than a formula may on their own.
    [[nodiscard]] std::vector<std::string> namesTooDeep();
    // The levels the name (upper-cased) adds where it is used; -1 for a name
    // not defined or that reaches a circle of names.
    [[nodiscard]] int depth(const std::string& upper);
    // A shortest circle of names from the name (upper-cased) back to it: the
    // names on it as defined, the name first; empty when it reads no circle
    // through itself.
    [[nodiscard]] std::vector<std::string> circleThrough(const std::string& upper);

private:
    void read();
    const std::vector<DefinedName>& m_names;
    bool m_read = false;
    std::unordered_map<std::string, int> m_depths;  // by upper-cased name
    std::unordered_map<std::string, std::vector<std::string>> m_uses;  // the names each uses, upper-cased
};

// The sheet a reference names: its own (name "") or the first of that name;
// -1 when no sheet has it.
[[nodiscard]] std::int32_t sheetNamed(const std::vector<std::unique_ptr<SheetData>>& sheets, std::string_view name,
                                      std::int32_t own);

// Areas that share one end and grow from it, one row or column at a time:
// the areas of an aggregate's reference with one end fixed and the other
// moving with the formula's cell (SUM($B$1:$Br) filled down, SUM(Br:$B$99),
// SUM($B$1:B$9) filled right). Such an aggregate reads its area from the
// fixed end on, a row (or column) at a time, each row from left to right and
// each column from top to bottom, and shows the first error in reading
// order (row by row), as any other area does. Areas growing down, and those
// growing right that span one row, are thus read in the order of any other
// area and give the very same values; the others sum in their own order and
// agree with the sum row by row to within its last bits (the compensated
// sum's), their MIN, MAX, COUNTA and errors exactly. The order depends on
// the formula and its cell alone, never on the order of computing.
struct AreaRun {
    enum class Way : std::uint8_t { Down, Up, Right, Left };
    std::int32_t sheet = 0;
    Way way = Way::Down;
    std::int32_t anchor = 1;               // the fixed row (Down, Up) or column
    std::int32_t side1 = 1, side2 = 1;     // the columns (Down, Up) or rows the areas span
    friend bool operator==(const AreaRun&, const AreaRun&) = default;
};

// The values of aggregates (SUM, AVERAGE, COUNTA, MIN, MAX) over one large
// area, each written as one reference, kept through one recalculation. The
// formulas inside an area are computed before any formula that reads it, so
// every reader would compute the same value: it is computed once. Likewise
// each run of areas (AreaRun) is read once, as far as its readers reach: the
// tally after a row (or column) is the value of the area ending there. It
// also keeps the value of each defined name that read no cell's own row or
// column when computed: its cells are computed before any formula that
// reads the name, so the name has that value for every reader. Whoever
// orders a recalculation holds one and clears it before the next.
class AggregateCache {
public:
    // A name's value, or the area of a name that stands for a range.
    struct NameValue {
        Value value;
        std::optional<CellArea> area;
        bool isLostReference = false;  // #REF! standing for a reference (see FormulaEval.cpp's Operand)
    };

    // Areas of fewer cells than this are computed afresh each time, so that
    // many small distinct ranges cost nothing extra.
    static constexpr std::int64_t kLeastCells = 256;

    AggregateCache();
    ~AggregateCache();
    AggregateCache(const AggregateCache&) = delete;
    AggregateCache& operator=(const AggregateCache&) = delete;

    void clear() noexcept;
    // The value kept for the function over the area, or null.
    [[nodiscard]] const Value* find(FormulaFunction function, const CellArea& area) const;
    void store(FormulaFunction function, const CellArea& area, const Value& value);
    // The value kept for the name, or null.
    [[nodiscard]] const NameValue* findName(const NameTable::Entry* name) const;
    void storeName(const NameTable::Entry* name, NameValue value);
    // The function over the run's area that ends at `end` (a row or column
    // of the sheet's, at or past the anchor the way it grows), read on from
    // where an earlier reader of the run stopped. Every cell up to `end`
    // must stay as it is until the cache is cleared. Costs the rows (or
    // columns) not read before; a run asked for ends in no order costs at
    // most two readings of it.
    [[nodiscard]] Value running(FormulaFunction function, const AreaRun& run, std::int32_t end,
                                const std::vector<std::unique_ptr<SheetData>>& sheets);

private:
    struct Key {
        FormulaFunction function = FormulaFunction::Unknown;
        CellArea area;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };
    struct RunHash {
        std::size_t operator()(const AreaRun& r) const noexcept;
    };
    struct RunState;
    std::unordered_map<Key, Value, KeyHash> m_values;
    std::unordered_map<AreaRun, std::unique_ptr<RunState>, RunHash> m_runs;
    std::unordered_map<const NameTable::Entry*, NameValue> m_names;
};

// The cells that the formula of the cell (ownSheet, row, col) reads
// (through names too), and whether it calls NOW().
void formulaAreas(const ParsedFormula& formula, const std::vector<std::unique_ptr<SheetData>>& sheets,
                  const NameTable& names, std::int32_t ownSheet, std::int32_t row, std::int32_t col,
                  std::vector<CellArea>& areas, bool& callsNow);

// The value of the formula in the cell (sheet from 0, row, col), reading
// the cells' values as they stand: what the cell shows. With a cache, the
// aggregates over large areas are taken from it and kept in it.
[[nodiscard]] Value evaluateFormula(const ParsedFormula& formula, const std::vector<std::unique_ptr<SheetData>>& sheets,
                                    const NameTable& names, std::int32_t sheet, std::int32_t row, std::int32_t col,
                                    AggregateCache* cache = nullptr);

} // namespace spreadsheet::detail
