#pragma once

// The sizes the grid paints a sheet at, at 100 % zoom, shared by the grid,
// the drawing objects painted on it and the sheet printer (which prints the
// grid at the scale of the sheet's sizes in points).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/spreadsheet/ObjectGeometry.h"
#include "platform/spreadsheet/SheetFormat.h"
#include "platform/spreadsheet/Value.h"

namespace spreadsheet::grid {

// A default column and row, and the headings, in pixels.
inline constexpr int kColWidth = 72;
inline constexpr int kRowHeight = 20;
inline constexpr int kHeaderHeight = 20;
inline constexpr int kHeaderWidth = 44;
// The normal font as the grid shows it, in points; a cell font of n points
// shows at n * kFontPoints / 10.
inline constexpr double kFontPoints = 9.0;
// The space between a cell's edge and its text, in pixels.
inline constexpr int kTextPad = 3;
// The most characters of a cell's text the grid lays out: some twenty lines
// of the widest column in the normal font, so that only a wrapped text in a
// very tall row could show more. A longer text shows its start; laid out
// whole, a text file's line of 100 million characters would take many
// seconds and, too long for Qt's text layout, draw nothing.
inline constexpr std::size_t kShownChars = 8192;
// The most of a text a cell can show: its first kShownChars characters, a
// view into the text's own characters (nothing is copied, nothing past the
// cut is read). The formula bar shows no more of a text it cannot edit.
[[nodiscard]] inline std::string_view shownText(std::string_view text) noexcept
{
    return textStart(text, kShownChars);
}

// Where a text sits in its room, across (left, centre, right) and down
// (top, middle, bottom).
enum class TextPlace : std::uint8_t { Start, Middle, End };

// The room a cell's text is drawn in: the cell less its padding, in the
// unit its font is measured in at the scale it is drawn (a text does not
// flow into the cells beside it: it is clipped at its own cell).
struct TextRoom {
    double width = 0;
    double height = 0;
    double lineHeight = 1;  // one line of the cell's font
    TextPlace across = TextPlace::Start;
    TextPlace down = TextPlace::End;
    bool wrap = false;
};

// The width of one character (its UTF-8 bytes) in the cell's font.
using CharWidth = std::function<double(std::string_view)>;

// What the grid paints and the printer prints of a text in a room: the part
// of shownText(text) that can show there, so that drawing a cell costs what
// it shows, not what it holds. Drawn in the same room with the same
// alignment it looks as the whole of shownText(text) would:
//   - a line shows from the side it is aligned to: a left-aligned line its
//     start, a right-aligned one its end, a centred one its middle, each as
//     far as the room's width reaches and a little further (the widths of
//     single characters are summed, which kerning makes a little wider or
//     narrower than the line);
//   - of a text of several lines (line breaks '\n') the lines that can
//     show: the first ones at the top, the last ones at the bottom, the
//     middle ones in the middle;
//   - a wrapped text is laid out from its start as far as its height holds
//     (a line counted at its widest: everything up to where the room's
//     width is used, or a word wider than the room to its end), plus one
//     line.
// A text of at most kLaidOutWhole bytes is given back whole. Cost: the
// characters that show, a few hundred for the widest column; never more
// than kShownChars characters.
inline constexpr std::size_t kLaidOutWhole = 256;
[[nodiscard]] std::string shownText(std::string_view text, const TextRoom& room, const CharWidth& width);
// Column widths are kept in characters and row heights in points.
inline constexpr double kPixelsPerChar = kColWidth / SheetFormat::kDefaultColWidth;
inline constexpr double kPixelsPerPoint = kRowHeight / SheetFormat::kDefaultRowHeight;
// One grid pixel in points of the sheet's layout.
inline constexpr double kPointsPerPixel = kPointsPerChar / kPixelsPerChar;

// Objects are placed in points through kPointsPerChar: it must be the
// character width the grid draws, or objects would drift off their cells.
static_assert(kPointsPerChar * kPixelsPerPoint > kPixelsPerChar - 1e-9 &&
                  kPointsPerChar * kPixelsPerPoint < kPixelsPerChar + 1e-9,
              "a character of column width is as wide in the grid as in the sheet's points");

} // namespace spreadsheet::grid
