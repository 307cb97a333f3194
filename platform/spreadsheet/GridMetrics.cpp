#include "platform/spreadsheet/GridMetrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/runtime/Utf8.h"

namespace spreadsheet::grid {

namespace {

// The widths of characters, each ASCII one asked of the font once.
class Widths {
public:
    explicit Widths(const CharWidth& width) : m_width(width) { m_ascii.fill(-1); }

    [[nodiscard]] double of(std::string_view character)
    {
        if (character.size() == 1 && static_cast<unsigned char>(character[0]) < m_ascii.size()) {
            double& w = m_ascii[static_cast<unsigned char>(character[0])];
            if (w < 0)
                w = std::max(0.0, m_width(character));
            return w;
        }
        return std::max(0.0, m_width(character));
    }

private:
    const CharWidth& m_width;
    std::array<double, 128> m_ascii{};
};

// Where the character after the one at byte i starts (a byte that starts
// no whole UTF-8 sequence is a character of its own).
std::size_t nextChar(std::string_view s, std::size_t i)
{
    char32_t cp = 0;
    const std::size_t length = platform::rt::utf8SequenceAt(s, i, cp);
    return i + (length == 0 ? 1 : length);
}

// Where the character that ends at byte i (i > 0) starts.
std::size_t previousChar(std::string_view s, std::size_t i)
{
    std::size_t start = i - 1;
    while (start > 0 && i - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
        --start;
    return nextChar(s, start) == i ? start : i - 1;
}

// shownText(text), found without walking the characters of a text whose
// first kShownChars bytes are ASCII (one character each).
std::string_view shownStart(std::string_view text)
{
    if (text.size() <= kShownChars)
        return text;
    unsigned char high = 0;
    for (std::size_t i = 0; i < kShownChars; ++i)
        high |= static_cast<unsigned char>(text[i]);
    return high < 0x80 ? text.substr(0, kShownChars) : shownText(text);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The part of one line (no line break in it) that shows in `reach` from the
// side the line is aligned to.
std::string_view linePart(std::string_view line, double reach, TextPlace across, Widths& widths)
{
    const auto forward = [&](std::size_t i, double limit) {
        for (double sum = 0; i < line.size() && sum <= limit;) {
            const std::size_t next = nextChar(line, i);
            sum += widths.of(line.substr(i, next - i));
            i = next;
        }
        return i;
    };
    const auto backward = [&](std::size_t i, double limit) {
        for (double sum = 0; i > 0 && sum <= limit;) {
            const std::size_t previous = previousChar(line, i);
            sum += widths.of(line.substr(previous, i - previous));
            i = previous;
        }
        return i;
    };
    switch (across) {
    case TextPlace::Start:
        return line.substr(0, forward(0, reach));
    case TextPlace::End:
        return line.substr(backward(line.size(), reach));
    case TextPlace::Middle: {
        std::size_t middle = line.size() / 2;
        while (middle > 0 && (static_cast<unsigned char>(line[middle]) & 0xC0) == 0x80)
            --middle;
        const std::size_t from = backward(middle, reach / 2);
        return line.substr(from, forward(middle, reach / 2) - from);
    }
    }
    return line;
}

// The start of a wrapped text that holds its first `lines` lines, each
// counted at its widest.
std::string_view wrappedPart(std::string_view text, std::size_t lines, double reach, Widths& widths)
{
    std::size_t at = 0;
    for (std::size_t n = 0; n < lines && at < text.size(); ++n) {
        std::size_t i = at;
        bool blankSeen = false;
        for (double sum = 0; i < text.size() && text[i] != '\n' && sum <= reach;) {
            blankSeen = blankSeen || isBlank(text[i]);
            const std::size_t next = nextChar(text, i);
            sum += widths.of(text.substr(i, next - i));
            i = next;
        }
        if (i == text.size() || text[i] == '\n') {
            at = i + 1;  // the line ends with the text or at its break
        } else if (blankSeen) {
            at = i;  // the line broke at a blank before the room was used
        } else {
            // A word wider than the room stays on its line to its end. When
            // it runs to the end of the text, nothing follows it and it shows
            // no further than this.
            const std::size_t end = text.find_first_of(" \t\n", i);
            if (end == std::string_view::npos)
                return text.substr(0, i);
            at = end + 1;
        }
    }
    return text.substr(0, std::min(at, text.size()));
}

} // namespace

std::string shownText(std::string_view text, const TextRoom& room, const CharWidth& width)
{
    const std::string_view cut = shownStart(text);
    if (cut.size() <= kLaidOutWhole || !(room.lineHeight > 0) || !(room.width >= 0) || !(room.height >= 0))
        return std::string(cut);
    Widths widths(width);
    // The widths of single characters summed can exceed the line's own by
    // its kerning: a quarter of the room and two line heights more are laid
    // out, which shows nothing more where the room ends.
    const double reach = room.width * 1.25 + 2 * room.lineHeight;
    // The lines that can show, a part of one at each edge counted whole.
    const double rows = std::ceil(room.height / room.lineHeight) + 1;
    const std::size_t lines = rows < static_cast<double>(kShownChars) ? static_cast<std::size_t>(rows) : kShownChars;
    if (room.wrap)
        return std::string(wrappedPart(cut, lines + 1, reach, widths));

    std::vector<std::string_view> all;
    for (std::size_t start = 0;;) {
        const std::size_t end = cut.find('\n', start);
        all.push_back(cut.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // Lines dropped at the side away from the alignment (as many at each
    // side for the middle) leave the others where they were.
    std::size_t first = 0;
    std::size_t last = all.size();
    if (all.size() > lines) {
        const std::size_t extra = all.size() - lines;
        if (room.down == TextPlace::Start)
            last = lines;
        else if (room.down == TextPlace::End)
            first = extra;
        else {
            first = extra / 2;
            last = all.size() - extra / 2;
        }
    }
    std::string out;
    for (std::size_t k = first; k < last; ++k) {
        if (k > first)
            out += '\n';
        out += linePart(all[k], reach, room.across, widths);
    }
    return out;
}

} // namespace spreadsheet::grid
