/*
 * Grabs a small box into an image and checks its pixels, to show that the cursor and hover marks
 * lie on top of what onPaint draws and that a paint requested during a paint is not run inside it.
 */
#include "view/widgets/WaveBox.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace sw {

TEST(WaveBox, MarksAreDrawnOverThePaintAndGoneWhenCleared)
{
    WaveBox box;
    box.resize(40, 30);
    int paints = 0;
    box.onPaint = [&](QPainter& p) {
        ++paints;
        p.fillRect(box.rect(), QColor(0, 64, 128));
    };
    const QRgb background = qRgb(0, 64, 128);
    const QRgb inverted = qRgb(255, 255 - 64, 255 - 128);

    box.setCursorColumn(10);
    QImage shot = box.grab().toImage();
    EXPECT_GT(paints, 0);
    EXPECT_EQ(shot.pixel(10, 0), background) << "the cursor leaves the frame rows alone";
    // The cursor inverts what lies below it, one column wide, while the hover line further down
    // has its own colour and covers the frame rows as well.
    EXPECT_EQ(shot.pixel(10, 1), inverted);
    EXPECT_EQ(shot.pixel(10, 28), inverted);
    EXPECT_EQ(shot.pixel(10, 29), background);
    EXPECT_EQ(shot.pixel(11, 5), background);

    box.setHoverLine(20, Qt::red);
    shot = box.grab().toImage();
    EXPECT_EQ(shot.pixel(20, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(20, 29), qRgb(255, 0, 0));

    box.setCursorColumn(-1);
    box.setHoverLine(-1, Qt::red);
    shot = box.grab().toImage();
    EXPECT_EQ(shot.pixel(10, 5), background);
    EXPECT_EQ(shot.pixel(20, 5), background);
}

TEST(WaveBox, NestedPaintsAreDropped)
{
    WaveBox box;
    box.resize(20, 20);
    int depth = 0;
    int deepest = 0;
    box.onPaint = [&](QPainter& p) {
        ++depth;
        deepest = std::max(deepest, depth);
        p.fillRect(box.rect(), Qt::black);
        // Without this condition a nested paint would ask for another one without end; with it, a
        // failure shows up as a deepest value of 2.
        if (depth == 1)
            box.repaint(); // a paint asked for while painting
        --depth;
    };
    box.grab();
    EXPECT_EQ(deepest, 1);
}

} // namespace sw
