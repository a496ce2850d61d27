#include "editor/Artwork.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace sw {

namespace {
    // Mean difference of the premultiplied channels, 0 (same) to 255.
    double meanDifference(const QImage& a, const QImage& b)
    {
        const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        double sum = 0;
        for (int row = 0; row < x.height(); ++row) {
            for (int col = 0; col < x.width(); ++col) {
                const QRgb p = x.pixel(col, row);
                const QRgb q = y.pixel(col, row);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                    + std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
            }
        }
        return sum / (4.0 * x.width() * x.height());
    }
} // namespace

// The desktop shows the installed PNGs (rendered from the SVG); the window shows the icon the
// program draws. They must be the same picture at every size the window uses.
TEST(AppIcon, TheInstalledIconsMatchTheWindowsIcon)
{
    for (int size : { 16, 24, 32, 48 }) {
        const QString path
            = QString(SLICEWRIGHT_ICON_DIR "/%1x%1/com.quillmoor.Slicewright.png").arg(size);
        const QImage installed(path);
        ASSERT_FALSE(installed.isNull()) << path.toStdString();
        ASSERT_EQ(installed.size(), QSize(size, size));
        const QImage drawn = Artwork::icon(Artwork::Icon::AppIcon).pixmap(size).toImage();
        ASSERT_EQ(drawn.size(), installed.size());
        EXPECT_LT(meanDifference(drawn, installed), 5.0) << size << " px";
        // The measure tells pictures apart: another icon of the program is far off.
        const QImage other = Artwork::icon(Artwork::Icon::Open).pixmap(size).toImage();
        EXPECT_GT(meanDifference(other, installed), 30.0) << size << " px";
    }
}

// A toolbar's icon at 1.5 and 2 device pixels a pixel is drawn at that many pixels, not a
// picture of another size scaled; greyed out it is still the same icon.
TEST(AppIcon, ToolbarIconsAreDrawnAtTheDevicePixelRatio)
{
    const QIcon icon = Artwork::icon(Artwork::Icon::Crop);
    for (const double ratio : { 1.5, 2.0 }) {
        const QPixmap shown = icon.pixmap(QSize(24, 24), ratio);
        const int side = int(24 * ratio);
        ASSERT_EQ(shown.size(), QSize(side, side)) << ratio;
        EXPECT_EQ(shown.devicePixelRatio(), ratio);
        const QImage sharp = shown.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(sharp, icon.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32))
            << "the same drawing as at " << side << " px";
        const QImage scaled
            = icon.pixmap(48)
                  .toImage()
                  .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32);
        if (side != 48) {
            EXPECT_NE(sharp, scaled) << ratio;
        }
    }
    const QImage normal = icon.pixmap(24).toImage();
    const QImage greyed = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    EXPECT_EQ(greyed.size(), normal.size());
    EXPECT_NE(greyed, normal);
}

} // namespace sw
