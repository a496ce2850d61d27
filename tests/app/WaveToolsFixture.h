#pragma once

// The window with a recorded sound output and a sample of four points in one of the modes
// the tools work in; positions, columns and rows come from the box the window shows.
#include "PlayRecorder.h"
#include "WindowFixture.h"
#include "editor/WaveArea.h"
#include "editor/WindowTransport.h"
#include "view/PointHits.h"
#include "view/widgets/WaveBox.h"

#include <QMouseEvent>

namespace sw {

constexpr std::uint32_t kFrames = 88200; // two seconds at 44.1 kHz

struct Mode {
    const char* name;
    std::uint16_t channels;
    bool split;
    bool upper; // the gestures happen in the upper half of the split display
    // The channel mark of the points worked on.
    std::uint8_t mark() const { return split && upper ? 2 : 1; }
    // Where in a frame the points of that channel stand.
    std::uint32_t lane() const { return split && !upper ? 2 : 0; }
};

inline const Mode kModes[] = {
    { "Mono", 1, false, false },
    { "Linked", 2, false, false },
    { "SplitUpper", 2, true, true },
    { "SplitLower", 2, true, false },
};

class WaveToolsFixture : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        store.writeString(kConfigGroup, "Width", "900");
        store.writeString(kConfigGroup, "Height", "600");
        MainWindow::Services services { store, prompt, mainThread, files,
            PlatformDefaults { dir.path(), "" } };
        services.waveOut = &output;
        chooseUndoMode();
        mainWindow = std::make_unique<MainWindow>(services);
        mainWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow.get()));
        settle();
    }

    void TearDown() override
    {
        // QTest keeps a held button from one test to the next
        if (held != Qt::NoButton)
            QTest::mouseRelease(box(), held, {}, QPoint(5, 5));
        EXPECT_EQ(held, Qt::NoButton) << "a test left a mouse button down";
        mainWindow.reset(); // before the output it plays on
    }

    WaveBox* box() { return window().waveBox(); }
    SampleDocument& doc() { return window().document(); }
    PointHits::Box hitBox() { return window().waveArea().hitBox(); }

    // Opens a two-second sample in the mode with four points of the worked channel at
    // 20, 40, 60 and 80 % and, in split mode, one of the other channel at 50 %.
    void openIn(const Mode& m)
    {
        mode = m;
        open(writeWav("loop.wav", m.channels, kFrames));
        doc().channelMode = m.split ? ChannelMode::Split : ChannelMode::Linked;
        doc().points.setCount(0);
        for (int percent : { 20, 40, 60, 80 })
            doc().points.append(SlicePoint { at(percent), 1000, 1, 0, m.mark(), 0 });
        if (m.split)
            doc().points.append(SlicePoint { frame(50) * 4 + (m.upper ? 2u : 0u), 1000, 1, 0,
                std::uint8_t(m.upper ? 1 : 2), 0 });
        doc().points.sortPoints();
        doc().points.setBoundaries(doc().dataLength());
        doc().setSliderPosition(65535);
        window().waveArea().layout();
        settle();
    }

    std::uint32_t frame(int percent) const { return kFrames / 100 * percent; }
    std::uint32_t at(int percent) const { return frame(percent) * mode.channels * 2 + mode.lane(); }
    // The table position of the point at a percentage.
    std::uint32_t slotAt(std::uint32_t position)
    {
        for (std::uint32_t i = 1; i <= doc().points.count(); ++i)
            if (doc().points[i].position == position)
                return i;
        return 0;
    }
    std::vector<std::uint32_t> positions(std::uint8_t mark)
    {
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 1; i <= doc().points.count(); ++i)
            if (doc().points[i].channel == mark)
                out.push_back(doc().points[i].position);
        return out;
    }

    int column(double percent)
    {
        return PointHits::columnOf(hitBox(), std::uint32_t(doc().dataLength() * percent / 100));
    }
    // Rows: the middle of the worked half, and the icon band of its points.
    int midY()
    {
        return mode.split ? (mode.upper ? box()->height() / 4 : 3 * box()->height() / 4)
                          : box()->height() / 2;
    }
    int iconY() { return mode.mark() == 2 ? box()->height() / 2 - 5 : box()->height() - 5; }
    QPoint icon(int percent) { return QPoint(column(percent) + 5, iconY()); }
    QPoint inside(double percent) { return QPoint(column(percent), midY()); }

    void hover(QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, p, box()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(box(), &e);
    }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        hover(p);
        QTest::mousePress(box(), b, m, p);
        held = b;
    }
    void moveTo(QPoint p) { QTest::mouseMove(box(), p); }
    void release(QPoint p)
    {
        QTest::mouseRelease(box(), held, {}, p);
        held = Qt::NoButton;
    }
    void click(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        press(p, b);
        release(p);
    }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        for (int i = 1; i <= 4; ++i)
            moveTo(from + (to - from) * i / 4);
        release(to);
    }
    void chooseTool(const char* id) { trigger(id); }

    std::vector<std::uint8_t> bytes(std::uint32_t start, std::uint32_t end)
    {
        return std::vector<std::uint8_t>(doc().buffer.data() + start, doc().buffer.data() + end);
    }
    // The channel's samples of a byte range.
    std::vector<std::int16_t> channelSamples(std::uint32_t start, std::uint32_t end)
    {
        std::vector<std::int16_t> out;
        const std::uint32_t step = mode.channels * 2u; // linked stereo: the left samples
        for (std::uint32_t p = start; p < end; p += step)
            out.push_back(doc().buffer.samples()[p / 2]);
        return out;
    }
    std::uint32_t frameStart(std::uint32_t p) const { return mode.channels == 2 ? p & ~3u : p; }

public:
    test::PlayRecorder output { mainThread };
    Mode mode = kModes[0];
    Qt::MouseButton held = Qt::NoButton;
};

} // namespace sw
