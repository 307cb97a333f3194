#include "platform/spreadsheet/Value.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>

#include "platform/errors/Error.h"
#include "platform/runtime/Utf8.h"

namespace spreadsheet {

namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(CellError::Count)> kErrorTexts = {
    "", "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};

bool equalsNoCase(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

const std::string kEmptyText;

} // namespace

std::string_view errorText(CellError e) noexcept
{
    const auto i = static_cast<std::size_t>(e);
    return i < kErrorTexts.size() ? kErrorTexts[i] : std::string_view("#VALUE!");
}

bool parseErrorText(std::string_view text, CellError& out) noexcept
{
    for (std::size_t i = 1; i < kErrorTexts.size(); ++i) {
        if (equalsNoCase(text, kErrorTexts[i])) {
            out = static_cast<CellError>(i);
            return true;
        }
    }
    return false;
}

std::size_t characterCount(std::string_view text, std::size_t cap) noexcept
{
    // No character takes more than four bytes.
    if (cap < text.size() / 4)
        return cap + 1;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count <= cap; ++count) {
        char32_t cp = 0;
        const std::size_t length = platform::rt::utf8SequenceAt(text, i, cp);
        i += length == 0 ? 1 : length;
    }
    return count;
}

// A long text shared by every copy of its value, with the count of its
// characters once made. The text never changes, so the count never goes
// stale; threads that count it at the same time store the same number.
struct Value::SharedText {
    explicit SharedText(std::string t) : text(std::move(t)) {}
    static constexpr std::size_t kNotCounted = std::numeric_limits<std::size_t>::max();
    const std::string text;
    mutable std::atomic<std::size_t> count{kNotCounted};
};

std::string_view textStart(std::string_view text, std::size_t count) noexcept
{
    // No character takes less than a byte.
    if (text.size() <= count)
        return text;
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) {
        char32_t cp = 0;
        const std::size_t length = platform::rt::utf8SequenceAt(text, i, cp);
        i += length == 0 ? 1 : length;
    }
    return text.substr(0, i);
}

Value::Value(std::string text)
{
    if (text.size() > kShareFrom)
        m_data = std::make_shared<const SharedText>(std::move(text));
    else
        m_data = std::move(text);
}

bool Value::operator==(const Value& other) const
{
    if (isText() && other.isText())
        return text() == other.text();
    return m_data == other.m_data;
}

const void* Value::sharedText() const noexcept
{
    const auto* shared = std::get_if<kSharedText>(&m_data);
    return shared != nullptr ? shared->get() : nullptr;
}

std::size_t Value::characters(std::size_t cap) const noexcept
{
    const auto* shared = std::get_if<kSharedText>(&m_data);
    if (shared == nullptr)
        return isText() ? characterCount(text(), cap) : 0;
    const SharedText& s = **shared;
    std::size_t count = s.count.load(std::memory_order_relaxed);
    if (count == SharedText::kNotCounted) {
        // No character takes more than four bytes.
        if (cap < s.text.size() / 4)
            return cap + 1;
        count = characterCount(s.text, s.text.size());
        s.count.store(count, std::memory_order_relaxed);
    }
    return count > cap ? cap + 1 : count;
}

Value::Value(double number)
{
    if (std::isfinite(number))
        m_data = number;
    else
        m_data = CellError::Num;
}

double Value::number() const noexcept
{
    const double* d = std::get_if<double>(&m_data);
    return d ? *d : 0.0;
}

const std::string& Value::text() const noexcept
{
    if (const auto* shared = std::get_if<kSharedText>(&m_data))
        return (*shared)->text;
    const std::string* s = std::get_if<std::string>(&m_data);
    return s ? *s : kEmptyText;
}

bool Value::logicalValue() const noexcept
{
    const bool* b = std::get_if<bool>(&m_data);
    return b ? *b : false;
}

CellError Value::errorCode() const noexcept
{
    const CellError* e = std::get_if<CellError>(&m_data);
    return e ? *e : CellError::Null;
}

std::string Value::displayText() const
{
    switch (kind()) {
    case ValueKind::Empty:
        return {};
    case ValueKind::Number: {
        std::array<char, 64> buf{};
        // Negative zero (typed "-0", or a product like -1 * 0) reads as 0.
        const double v = number() == 0 ? 0.0 : number();
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general, 15);
        std::string s(buf.data(), res.ptr);
        for (char& c : s)
            if (c == 'e')
                c = 'E';
        return s;
    }
    case ValueKind::Text:
        return text();
    case ValueKind::Logical:
        return logicalValue() ? "TRUE" : "FALSE";
    case ValueKind::Error:
        return std::string(errorText(errorCode()));
    }
    return {};
}

std::string numberToRoundTripText(double v)
{
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), res.ptr);
}

std::string numberToPlainText(double v)
{
    const double size = std::fabs(v);
    if (!(size == 0 || (size >= 1e-5 && size < 1e15)))
        return numberToRoundTripText(v);
    // Fixed notation without a precision gives the shortest digits that read back.
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
    return std::string(buf.data(), res.ptr);
}

bool parseNumber(std::string_view text, double& out) noexcept
{
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    if (b < e && text[b] == '+')
        ++b;
    if (b == e)
        return false;
    // from_chars reads "inf" and "nan"; a cell entry of those words is text.
    const char first = text[b] == '-' && b + 1 < e ? text[b + 1] : text[b];
    if (!((first >= '0' && first <= '9') || first == '.'))
        return false;
    double v = 0;
    const auto res = std::from_chars(text.data() + b, text.data() + e, v);
    if (res.ec != std::errc() || res.ptr != text.data() + e || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

Value parseEntry(std::string_view text)
{
    if (text.empty())
        return {};
    double d = 0;
    if (parseNumber(text, d))
        return Value(d);
    if (equalsNoCase(text, "TRUE"))
        return Value::logical(true);
    if (equalsNoCase(text, "FALSE"))
        return Value::logical(false);
    CellError e{};
    if (parseErrorText(text, e))
        return Value::error(e);
    return Value(std::string(text));
}

bool entryIsText(std::string_view text) noexcept
{
    double d = 0;
    CellError e{};
    return !text.empty() && !parseNumber(text, d) && !equalsNoCase(text, "TRUE") && !equalsNoCase(text, "FALSE") &&
           !parseErrorText(text, e);
}

ValueTable::ValueTable(std::int32_t rows, std::int32_t cols, std::int32_t firstRow, std::int32_t firstCol)
    : m_rows(rows), m_cols(cols), m_firstRow(firstRow), m_firstCol(firstCol)
{
    if (rows < 0 || cols < 0)
        throw platform::Error::runtime(platform::err::Subscript, "ValueTable");
    m_cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
}

Value& ValueTable::at(std::int32_t row, std::int32_t col)
{
    return const_cast<Value&>(static_cast<const ValueTable&>(*this).at(row, col));
}

const Value& ValueTable::at(std::int32_t row, std::int32_t col) const
{
    const std::int64_t r = static_cast<std::int64_t>(row) - m_firstRow;
    const std::int64_t c = static_cast<std::int64_t>(col) - m_firstCol;
    if (r < 0 || c < 0 || r >= m_rows || c >= m_cols)
        throw platform::Error::runtime(platform::err::Subscript, "ValueTable");
    return m_cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_cols) + static_cast<std::size_t>(c)];
}

} // namespace spreadsheet
