#include "platform/spreadsheet/DelimitedText.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/spreadsheet/CellRef.h"
#include "platform/spreadsheet/FileFormats.h"

namespace spreadsheet {

namespace {

// Walks a decoded text field by field. Positions are byte offsets into it.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : m_text(text)
    {
        m_separator = text.find('\t') != std::string_view::npos   ? '\t'
                      : text.find(',') != std::string_view::npos ? ','
                                                                 : ' ';
        // The scan that reads a quoted field closes it at the first run of
        // quotes of odd length after its own run (a run of even length is
        // quotes doubled): the start of the last such run tells whether one
        // comes later, for any field.
        for (std::size_t at = text.find('"'); at != std::string_view::npos;) {
            const std::size_t end = std::min(text.find_first_not_of('"', at), text.size());
            if ((end - at) % 2 == 1)
                m_lastOddRun = at;
            at = text.find('"', end);
        }
    }

    [[nodiscard]] bool splitsAtBlanks() const noexcept { return m_separator == ' '; }
    [[nodiscard]] bool atEnd() const noexcept { return m_at >= m_text.size(); }
    [[nodiscard]] bool atLineEnd() const noexcept { return atEnd() || isLineBreak(m_text[m_at]); }

    // Past the blanks before a field, where blanks separate fields.
    void skipBlanks() noexcept
    {
        if (m_separator == ' ')
            while (!atEnd() && m_text[m_at] == ' ')
                ++m_at;
    }

    // The field at the reading position, up to its separator or line end,
    // which stay unread. `quoted` tells whether it was a quoted field.
    std::string field(bool& quoted)
    {
        std::string out;
        quoted = isQuoteClosed();
        if (quoted) {
            ++m_at;
            while (m_at < m_text.size()) {
                const char c = m_text[m_at];
                if (c == '"') {
                    if (m_at + 1 < m_text.size() && m_text[m_at + 1] == '"') {
                        out += '"';
                        m_at += 2;
                        continue;
                    }
                    ++m_at;
                    break;
                }
                if (c == '\r') {
                    out += '\n';
                    m_at += m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n' ? 2 : 1;
                    continue;
                }
                out += c;
                ++m_at;
            }
        }
        const std::size_t start = m_at;
        while (!atLineEnd() && m_text[m_at] != m_separator)
            ++m_at;
        out += m_text.substr(start, m_at - start);
        return out;
    }

    // Past the separator after a field; false at a line end (left unread).
    bool nextField() noexcept
    {
        if (atLineEnd())
            return false;
        ++m_at;
        if (m_separator != ' ')
            return true;
        skipBlanks();
        return !atLineEnd();  // blanks at the end of a line end no field
    }

    // Past the line break at the reading position.
    void nextLine() noexcept
    {
        if (atEnd())
            return;
        const bool crlf = m_text[m_at] == '\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n';
        m_at += crlf ? 2 : 1;
    }

private:
    static bool isLineBreak(char c) noexcept { return c == '\r' || c == '\n'; }

    // Whether a quoted field starts here: a quote that a later one closes.
    [[nodiscard]] bool isQuoteClosed() const noexcept
    {
        if (atEnd() || m_text[m_at] != '"')
            return false;
        std::size_t end = m_at;
        while (end < m_text.size() && m_text[end] == '"')
            ++end;
        // Its own run read from the second quote: an odd count closes it there.
        return (end - m_at) % 2 == 0 || (m_lastOddRun != std::string_view::npos && m_lastOddRun > m_at);
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    char m_separator = '\t';
    std::size_t m_lastOddRun = std::string_view::npos;
};

} // namespace

DelimitedText readDelimitedText(std::string_view bytes)
{
    const std::string decoded = detail::utf8Text(detail::pastByteOrderMarks(bytes));
    std::string_view text = decoded;
    // Empty lines at the end are the line breaks at the end.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);

    DelimitedText out;
    FieldReader reader(text);
    while (!reader.atEnd()) {
        if (out.lines == kMaxRows) {
            out.rowsCut = true;  // what is left holds more than line breaks
            break;
        }
        std::int32_t count = 0;
        reader.skipBlanks();
        // A line of blanks alone holds no field where blanks separate them.
        if (!reader.atLineEnd() || !reader.splitsAtBlanks()) {
            do {
                bool quoted = false;
                std::string field = reader.field(quoted);
                if (!field.empty()) {
                    if (count >= kMaxCols) {
                        out.columnsCut = true;
                    } else {
                        Value value = quoted ? Value(std::move(field)) : parseEntry(field);
                        out.fields.push_back({out.lines, count, std::move(value)});
                    }
                }
                ++count;
            } while (reader.nextField());
        }
        out.width = std::max(out.width, std::min(count, kMaxCols));
        ++out.lines;
        reader.nextLine();
    }
    return out;
}

} // namespace spreadsheet
