// The waveform's looks in the window: the loop region shaded as the locators move, and the
// vertical zoom of the View items and Alt+wheel.
#include "WindowFixture.h"
#include "document/ViewGeometry.h"
#include "editor/LocatorControls.h"
#include "editor/WaveArea.h"
#include "view/widgets/WaveBox.h"
#include "view/widgets/WaveRenderer.h"

#include <QPushButton>
#include <QSlider>
#include <QWheelEvent>

#include <cstdlib>

namespace sw {

namespace {
    class WaveLooksTest : public WindowFixture {
    protected:
        void openDemo(std::uint16_t channels)
        {
            open(demo("demo.wav", channels));
            child<QSlider>("sensitivitySlider")->setValue(40000);
            settle();
            ASSERT_GT(doc().boundaries.count(), 4u);
        }

        SampleDocument& doc() { return window().document(); }
        WaveBox* box() { return window().waveBox(); }
        const QImage& picture() { return window().renderer().composedImage(); }
        int verticalZoom() { return window().waveArea().verticalZoom(); }
        bool enabled(const char* id) { return act(id)->isEnabled(); }

        void altWheel(QPoint angle)
        {
            const QPoint at(10, 10);
            QWheelEvent event(QPointF(at), QPointF(box()->mapToGlobal(at)), QPoint(), angle,
                Qt::NoButton, Qt::AltModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box(), &event);
        }

        // The pixels of the trace's colour in the picture.
        int tracePixels()
        {
            const QRgb wave = toQColor(window().configuration().colours.wave).rgb();
            int n = 0;
            for (int y = 0; y < picture().height(); ++y) {
                for (int x = 0; x < picture().width(); ++x)
                    n += picture().pixel(x, y) == wave ? 1 : 0;
            }
            return n;
        }
    };
} // namespace

// Ctrl+clicks below the bars set the locators; the waveform outside them is shaded at once,
// halfway to the shade colour, and inside them left as it was.
TEST_F(WaveLooksTest, TheShadeFollowsTheLocatorsSetInTheWindow)
{
    openDemo(2);
    const QImage plain = picture();
    const ViewGeometry view = ViewGeometry::of(doc(), box()->width());
    const int x3 = view.columnOf(doc().boundaries[3].position);
    const int x5 = view.columnOf(doc().boundaries[5].position);
    QWidget* frame = child<QWidget>("waveArea");
    const int y = window().waveArea().locators().leftButton()->y() + 4;
    QTest::mouseClick(frame, Qt::LeftButton, Qt::ControlModifier, QPoint(box()->x() + x3 + 1, y));
    QTest::mouseClick(frame, Qt::RightButton, Qt::ControlModifier, QPoint(box()->x() + x5 - 1, y));
    ASSERT_EQ(doc().leftLocator, doc().boundaries[3].position);
    ASSERT_EQ(doc().rightLocator, doc().boundaries[5].position);

    const QImage& shaded = picture();
    const QRgb background = toQColor(window().configuration().colours.background).rgb();
    const QRgb shade = toQColor(window().configuration().colours.loopShade).rgb();
    const auto halfway = [](QRgb got, QRgb a, QRgb b) {
        return std::abs(2 * qRed(got) - qRed(a) - qRed(b)) <= 2
            && std::abs(2 * qGreen(got) - qGreen(a) - qGreen(b)) <= 2
            && std::abs(2 * qBlue(got) - qBlue(a) - qBlue(b)) <= 2;
    };
    int outside = 0;
    for (int x = 1; x < box()->width() - 1; ++x) {
        for (int row = 1; row < box()->height() - 1; ++row) {
            if (plain.pixel(x, row) != background)
                continue;
            if (x >= x3 && x < x5) {
                ASSERT_EQ(shaded.pixel(x, row), background) << x << ", " << row;
            } else {
                ASSERT_TRUE(halfway(shaded.pixel(x, row), background, shade)) << x << ", " << row;
                ++outside;
            }
        }
    }
    EXPECT_GT(outside, 0);
}

// The View items and Alt+wheel scale the trace from x1 to x64 and back; the view, the zoom
// readout and the points stay; the window keeps its factor for the next file.
TEST_F(WaveLooksTest, VerticalZoomItemsAndAltWheel)
{
    const char* in = "view-vertical-zoom-in";
    const char* out = "view-vertical-zoom-out";
    const char* reset = "view-vertical-zoom-reset";
    window();
    EXPECT_FALSE(enabled(in)) << "no document, nothing to zoom";
    openDemo(1);
    EXPECT_TRUE(enabled(in));
    EXPECT_FALSE(enabled(out));
    EXPECT_FALSE(enabled(reset));
    const VisibleRegion view = doc().view;
    const std::uint32_t points = doc().boundaries.count();
    const QString readout = window().statusText(3);
    const int flat = tracePixels();

    trigger(in);
    EXPECT_EQ(verticalZoom(), 2);
    EXPECT_GT(tracePixels(), flat) << "the trace is taller";
    EXPECT_TRUE(enabled(out));
    EXPECT_TRUE(enabled(reset));
    altWheel({ 0, 120 });
    EXPECT_EQ(verticalZoom(), 4);
    altWheel({ 120, 0 }); // Alt may turn the wheel sideways on the way
    EXPECT_EQ(verticalZoom(), 8);
    altWheel({ 0, 60 });
    EXPECT_EQ(verticalZoom(), 8) << "half a notch waits for the other half";
    altWheel({ 0, 60 });
    EXPECT_EQ(verticalZoom(), 16);
    altWheel({ 0, -120 });
    EXPECT_EQ(verticalZoom(), 8);
    for (int i = 0; i < 5; ++i)
        altWheel({ 0, 120 });
    EXPECT_EQ(verticalZoom(), 64);
    EXPECT_FALSE(enabled(in)) << "x64 is the deepest";
    EXPECT_EQ(doc().view.start, view.start) << "Alt+wheel does not scroll";
    EXPECT_EQ(doc().view.end, view.end);
    EXPECT_EQ(window().statusText(3), readout);
    EXPECT_EQ(doc().boundaries.count(), points);

    open(demo("other.wav", 2));
    settle();
    EXPECT_EQ(verticalZoom(), 64) << "the window keeps its factor";
    trigger(reset);
    EXPECT_EQ(verticalZoom(), 1);
    EXPECT_FALSE(enabled(reset));
    EXPECT_TRUE(prompt.empty());
}

} // namespace sw
