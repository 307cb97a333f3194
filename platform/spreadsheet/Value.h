#pragma once

// The value of one worksheet cell, and the two-dimensional tables of values
// that travel between a workbook and its callers.
//
// A value is empty, a number, a text, a logical or an error code. Texts are
// UTF-8. Numbers are finite doubles: a NaN or an infinity that a caller hands
// in is stored as the error value #NUM!, so that it shows in the sheet instead
// of passing silently. A long text is kept once however often it is copied:
// the formulas that read one cell's text share its characters, and the count
// of them, made once, for LEN and the limit on the texts formulas pass on.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace spreadsheet {

// Error values a cell can hold, with the texts the grid shows for them.
// Stored in the native workbook file by their number: append only.
enum class CellError : std::uint8_t {
    Null = 1,   // #NULL!
    Div0 = 2,   // #DIV/0!
    Value = 3,  // #VALUE!
    Ref = 4,    // #REF!
    Name = 5,   // #NAME?
    Num = 6,    // #NUM!
    NA = 7,     // #N/A
    Count
};
static_assert(static_cast<int>(CellError::Count) == 8, "error texts below must cover every code");

[[nodiscard]] std::string_view errorText(CellError e) noexcept;
// The code of an error text ("#DIV/0!"), or nothing when the text is none.
[[nodiscard]] bool parseErrorText(std::string_view text, CellError& out) noexcept;

enum class ValueKind : std::uint8_t { Empty, Number, Text, Logical, Error };

// The most characters a text that a formula builds or passes on may hold;
// past it the formula's value is #VALUE!. Texts typed or read from a file
// are kept whole, however long.
inline constexpr std::size_t kMaxFormulaText = 32767;
// The characters of a UTF-8 text, counted as LEN counts them (a byte that
// starts no whole sequence is one), up to `cap`: past it the count stops
// at cap + 1.
[[nodiscard]] std::size_t characterCount(std::string_view text, std::size_t cap) noexcept;
// The start of a UTF-8 text: its first `count` characters, counted as
// characterCount counts them, or the whole text when it has no more. The
// cut never falls inside a character's bytes, and nothing past it is read.
[[nodiscard]] std::string_view textStart(std::string_view text, std::size_t count) noexcept;
// Whether the text holds more than kMaxFormulaText characters.
[[nodiscard]] inline bool isTextTooLong(std::string_view text) noexcept
{
    return text.size() > kMaxFormulaText && characterCount(text, kMaxFormulaText) > kMaxFormulaText;
}

class Value {
public:
    Value() = default;
    Value(double number);  // converts implicitly, so that tables take numbers as they come
    Value(int number) : Value(static_cast<double>(number)) {}
    Value(std::string text);
    Value(const char* text) : Value(std::string(text)) {}
    [[nodiscard]] static Value logical(bool b) { Value v; v.m_data = b; return v; }
    [[nodiscard]] static Value error(CellError e) { Value v; v.m_data = e; return v; }

    [[nodiscard]] ValueKind kind() const noexcept
    {
        const std::size_t i = m_data.index();
        return i == kSharedText ? ValueKind::Text : static_cast<ValueKind>(i);
    }
    [[nodiscard]] bool isEmpty() const noexcept { return kind() == ValueKind::Empty; }
    [[nodiscard]] bool isNumber() const noexcept { return kind() == ValueKind::Number; }
    [[nodiscard]] bool isText() const noexcept { return kind() == ValueKind::Text; }
    [[nodiscard]] bool isLogical() const noexcept { return kind() == ValueKind::Logical; }
    [[nodiscard]] bool isError() const noexcept { return kind() == ValueKind::Error; }

    // The payloads; each is valid only for its own kind (else 0, "", false, Null).
    [[nodiscard]] double number() const noexcept;
    [[nodiscard]] const std::string& text() const noexcept;
    [[nodiscard]] bool logicalValue() const noexcept;
    [[nodiscard]] CellError errorCode() const noexcept;

    // The characters of the text, counted as characterCount counts them, up
    // to `cap`: past it cap + 1; 0 for any other kind. A shared text is
    // counted once, the first time its bytes alone do not answer (a text of
    // more than 4 x (cap + 1) bytes is past any cap without counting), and
    // the count is kept with the text for every copy, so that later calls
    // take constant time however long the text. Safe to call from several
    // threads at once.
    [[nodiscard]] std::size_t characters(std::size_t cap = std::numeric_limits<std::size_t>::max()) const noexcept;
    // Whether the value is a text of more than kMaxFormulaText characters.
    [[nodiscard]] bool isTextTooLong() const noexcept { return characters(kMaxFormulaText) > kMaxFormulaText; }
    // The same for every copy of a text whose characters the copies share
    // (a long one), different for any other text; null for a value that
    // shares none. Tells a writer which cells hold one text, without
    // comparing characters.
    [[nodiscard]] const void* sharedText() const noexcept;

    // The text the grid shows in General format: numbers with up to 15
    // significant digits ("0.1", "1E+20"), TRUE/FALSE, the error text; "" for
    // empty. Locale-independent.
    [[nodiscard]] std::string displayText() const;

    // Texts are equal when spelled alike, however they are kept.
    bool operator==(const Value& other) const;

private:
    // Texts longer than this many bytes are kept in one buffer that every
    // copy shares; shorter ones are copied, as cheaply as a pointer is.
    static constexpr std::size_t kShareFrom = 128;
    static constexpr std::size_t kSharedText = 5;  // the index of a shared text in m_data
    struct SharedText;  // the characters and their count, made once
    std::variant<std::monostate, double, std::string, bool, CellError, std::shared_ptr<const SharedText>> m_data;
};

// Shortest text that reads back to exactly the same double ("0.1", "1e+20").
[[nodiscard]] std::string numberToRoundTripText(double v);
// The same number as a person writes it, for the formula bar, the cell's
// editor and the text a copy gives other programs: the shortest digits that
// read back to exactly the same double, without an exponent when its size is
// from 1e-5 up to below 1e15 ("100000", "0.0001", "0.30000000000000004");
// any other number as numberToRoundTripText spells it ("1e+15", "1e-06").
[[nodiscard]] std::string numberToPlainText(double v);
// A whole text as a number, with optional blanks around it and a leading
// sign; a point is the decimal sign. False when the text is not a number.
[[nodiscard]] bool parseNumber(std::string_view text, double& out) noexcept;

// What a user's typing in a cell means: "" empty, "12.5" a number, TRUE or
// FALSE (any case) a logical, "#N/A" an error, anything else text. A leading
// "=" (a formula) is not handled here; see Workbook::setCellEntry.
[[nodiscard]] Value parseEntry(std::string_view text);
// Whether parseEntry reads the text as that text (not empty, a number, a
// logical or an error value), without copying it.
[[nodiscard]] bool entryIsText(std::string_view text) noexcept;

// A two-dimensional table of values, rows first, indexed from the lower
// bounds the caller chose (the 0-based tables of most callers, the tables from
// 2 of the data-block reader). at() outside the bounds raises error 9.
class ValueTable {
public:
    ValueTable() = default;
    // rows x cols cells, all empty, indexed from (firstRow, firstCol).
    ValueTable(std::int32_t rows, std::int32_t cols, std::int32_t firstRow = 0, std::int32_t firstCol = 0);

    [[nodiscard]] std::int32_t rows() const noexcept { return m_rows; }
    [[nodiscard]] std::int32_t cols() const noexcept { return m_cols; }
    [[nodiscard]] std::int32_t firstRow() const noexcept { return m_firstRow; }
    [[nodiscard]] std::int32_t firstCol() const noexcept { return m_firstCol; }
    [[nodiscard]] std::int32_t lastRow() const noexcept { return m_firstRow + m_rows - 1; }
    [[nodiscard]] std::int32_t lastCol() const noexcept { return m_firstCol + m_cols - 1; }

    [[nodiscard]] Value& at(std::int32_t row, std::int32_t col);
    [[nodiscard]] const Value& at(std::int32_t row, std::int32_t col) const;

private:
    std::int32_t m_rows = 0;
    std::int32_t m_cols = 0;
    std::int32_t m_firstRow = 0;
    std::int32_t m_firstCol = 0;
    std::vector<Value> m_cells;
};

} // namespace spreadsheet
