// The wave area on a screen of two device pixels a pixel (QT_SCALE_FACTOR=2): what the boxes
// show is the renderer's picture at that ratio, pixel for pixel.
#include "EditorFixture.h"
#include "view/widgets/WaveRenderer.h"

#include <QApplication>

namespace sw::test {

namespace {
    class ScaledWaveAreaTest : public EditorFixture { };
} // namespace

TEST_F(ScaledWaveAreaTest, TheBoxesShowTheirPicturesAtTheScreensRatio)
{
    WaveBox* box = area->waveBox();
    ASSERT_EQ(box->devicePixelRatioF(), 2.0);
    doc.leftLocator = at(20);
    doc.rightLocator = at(60);
    area->redraw();
    const QImage& picture = area->renderer().composedImage();
    ASSERT_EQ(picture.devicePixelRatio(), 2.0);
    ASSERT_EQ(picture.size(), box->size() * 2);
    const QImage shown = box->grab().toImage().convertToFormat(picture.format());
    ASSERT_EQ(shown.size(), picture.size());
    EXPECT_TRUE(shown == picture) << "the box draws the device pixels as they are";

    WaveBox* bars = area->barsBox();
    const QImage& barsPicture = area->renderer().barsImage();
    ASSERT_EQ(barsPicture.size(), bars->size() * 2);
    EXPECT_TRUE(bars->grab().toImage().convertToFormat(barsPicture.format()) == barsPicture);
}

} // namespace sw::test

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
