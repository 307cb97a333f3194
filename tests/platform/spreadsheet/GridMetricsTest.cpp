// What a cell lays out of a long text, drawn by Qt as the grid and the
// printer draw it, against the whole start of the text in the same room.

#include "platform/spreadsheet/GridMetrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <string>

#include <gtest/gtest.h>

#include "platform/spreadsheet/CellAlignment.h"

namespace {

using spreadsheet::grid::shownText;

// Words of two to nine letters, each after a blank, as many as make `size`
// bytes; `lineEvery` > 0 puts a line break in place of every so many words'
// blank.
std::string words(std::size_t size, std::size_t lineEvery = 0)
{
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i) {
        if (i > 0)
            text += lineEvery > 0 && i % lineEvery == 0 ? '\n' : ' ';
        for (std::size_t k = 0; k < 2 + (i * 5) % 8; ++k)
            text += static_cast<char>('a' + (i * 7 + k * 3) % 26);
    }
    return text;
}

// The box around the dark pixels of an image.
QRect inkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(GridShownText, ALongTextLaysOutWhatItsRoomShows)
{
    std::string accented;
    for (int i = 0; i < 9000; ++i)
        accented += i % 2 == 0 ? "\xC3\xA9" : "\xE2\x82\xAC";  // é and €
    struct Row {
        const char* name;
        std::string text;
        Qt::Alignment align;
        bool wrap;
        bool samePixels;  // else ink at least as far across and down, to a pixel
    };
    const Row rows[] = {
        {"a line aligned left", words(1'000'000), Qt::AlignLeft | Qt::AlignBottom, false, true},
        {"a line aligned right", words(1'000'000), Qt::AlignRight | Qt::AlignBottom, false, true},
        {"a line centred", words(1'000'000), Qt::AlignHCenter | Qt::AlignVCenter, false, false},
        {"10,000 letters aligned right", std::string(10'000, 'x'), Qt::AlignRight | Qt::AlignBottom, false, true},
        {"characters of two and three bytes aligned right", accented, Qt::AlignRight | Qt::AlignBottom, false, true},
        {"lines at the bottom", words(20'000, 3), Qt::AlignLeft | Qt::AlignBottom, false, false},
        {"lines at the top", words(20'000, 3), Qt::AlignRight | Qt::AlignTop, false, true},
        {"lines in the middle", words(20'000, 3), Qt::AlignLeft | Qt::AlignVCenter, false, false},
        {"wrapped from the top", words(1'000'000), Qt::AlignLeft | Qt::AlignTop, true, true},
        {"wrapped lines from the top", words(20'000, 7), Qt::AlignHCenter | Qt::AlignTop, true, true},
        {"one wrapped word", std::string(10'000, 'x'), Qt::AlignLeft | Qt::AlignTop, true, true},
        {"wrapped at the bottom", words(1'000'000), Qt::AlignLeft | Qt::AlignBottom, true, false},
    };
    QImage whole(160, 70, QImage::Format_RGB32);
    QImage part = whole;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    const QFontMetricsF metrics(font, &whole);
    const QRect room(3, 1, 120, 3 * static_cast<int>(metrics.height()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int flags = static_cast<int>(row.align) | (row.wrap ? Qt::TextWordWrap : 0);
        const auto draw = [&](QImage& image, std::string_view text) {
            image.fill(Qt::white);
            QPainter p(&image);
            p.setFont(font);
            p.setClipRect(room);
            p.drawText(room, flags, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        };
        const std::string shown = shownText(
            row.text, spreadsheet::textRoom(row.align, row.wrap, room.width(), room.height(), metrics.height()),
            [&metrics](std::string_view c) { return spreadsheet::charWidth(metrics, c); });
        EXPECT_LT(shown.size(), 1000u) << "laid out no further than the room shows";
        draw(whole, shownText(row.text));
        draw(part, shown);
        if (row.samePixels)
            EXPECT_TRUE(whole == part) << shown;
        else
            EXPECT_TRUE(inkBox(part).adjusted(-1, -1, 1, 1).contains(inkBox(whole))) << shown;
    }
    // A short text is laid out whole.
    const std::string shortText = words(spreadsheet::grid::kLaidOutWhole - 10);
    EXPECT_EQ(shownText(shortText, spreadsheet::grid::TextRoom{}, [](std::string_view) { return 1.0; }), shortText);
}

} // namespace
