#pragma once

// Where the grid and the printer put a cell's text.

#include <string_view>

#include <QFontMetricsF>
#include <QString>
#include <Qt>

#include "platform/spreadsheet/CellFormat.h"
#include "platform/spreadsheet/GridMetrics.h"
#include "platform/spreadsheet/Value.h"

namespace spreadsheet {

// The alignment of a cell's text as the grid paints it: the format's, or
// by default numbers right, logicals and errors centred, texts left.
inline Qt::Alignment cellAlignment(const Value& v, const CellFormat& f)
{
    Qt::Alignment align = Qt::AlignLeft;
    switch (f.hAlign) {
    case HAlign::Left:
        align = Qt::AlignLeft;
        break;
    case HAlign::Center:
        align = Qt::AlignHCenter;
        break;
    case HAlign::Right:
        align = Qt::AlignRight;
        break;
    default:
        if (v.isNumber())
            align = Qt::AlignRight;
        else if (v.isLogical() || v.isError())
            align = Qt::AlignHCenter;
    }
    return align | (f.vAlign == VAlign::Top      ? Qt::AlignTop
                    : f.vAlign == VAlign::Center ? Qt::AlignVCenter
                                                 : Qt::AlignBottom);
}

// The room of a cell's text of that alignment (cellAlignment) for
// grid::shownText, in the unit of the font's measures.
inline grid::TextRoom textRoom(Qt::Alignment align, bool wrap, double width, double height, double lineHeight)
{
    const auto place = [align](Qt::AlignmentFlag start, Qt::AlignmentFlag middle) {
        return align.testFlag(start) ? grid::TextPlace::Start
               : align.testFlag(middle) ? grid::TextPlace::Middle : grid::TextPlace::End;
    };
    return grid::TextRoom{width, height, lineHeight, place(Qt::AlignLeft, Qt::AlignHCenter),
                          place(Qt::AlignTop, Qt::AlignVCenter), wrap};
}

// The width of one character (its UTF-8 bytes) in a font, for
// grid::shownText: a character of one UTF-16 unit is measured from its
// glyph, without laying out a text of it (which made a grid of long texts
// paint at a third of the speed of one of short texts).
inline double charWidth(const QFontMetricsF& metrics, std::string_view character)
{
    const QString s = QString::fromUtf8(character.data(), static_cast<qsizetype>(character.size()));
    return s.size() == 1 ? metrics.horizontalAdvance(s.front()) : metrics.horizontalAdvance(s);
}

} // namespace spreadsheet
