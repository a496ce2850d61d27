#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace sw {

class SampleBuffer;
class TransportView;
class WaveOutput;
struct SampleDocument;

// The logic of the Play toolbar: play the visible region once, loop the region between the
// locators, play the selected segment, stop; the position cursor timer; which channel is
// heard. The window mirrors the button states and runs the timer at the interval given here.
class Transport {
public:
    enum ButtonId { Play, Loop, Selected, Stop };
    struct Button {
        bool enabled = false;
        bool down = false;
    };

    // The loop region played at another tempo: its PCM (in the engine's format) and the
    // factor its positions are scaled by (original / new tempo).
    struct ScaledLoop {
        const SampleBuffer* pcm = nullptr;
        double ratio = 1.0;
    };

    // Becomes the engine's onPlayFinished handler.
    Transport(SampleDocument& doc, WaveOutput& engine, TransportView& view);

    // A click on a toolbar button: the exclusive group (in which all may be up) toggles, then
    // the button's handler runs.
    void click(ButtonId id);

    void playAll();
    // Play from here: the visible region is played from the position to its end, or, while
    // the loop plays, the loop goes on from there (from the left locator when the position
    // lies outside the loop region).
    void playFrom(std::uint32_t position);
    void playLoop();
    void playSelected();
    void stopPlayback();
    void onCursorTimer();
    void handleBufferDone();

    // Behind playSelected(); the + and = keys use it too.
    void playSelectedSegment();
    // Space: a range heard once on the given output channels, without a cursor; the
    // selected segment stays as it is.
    void audition(std::uint32_t start, std::uint32_t length, int channelMode);
    // The channel choice changed: a play of the visible region or of the loop is heard on
    // the new channels at once.
    void channelChoiceChanged();

    // The visible region changed from the one that started at oldStart with oldLength bytes:
    // the cursor step and the timer interval follow the new scale, the cursor moves to the
    // column where its sample now lies, and a running timer goes on at the new interval.
    void viewChanged(std::int64_t oldStart, std::int64_t oldLength);
    // The locators moved while the loop plays: it starts again on the new region at once.
    void restartLoop();

    // A document was loaded, a segment selected, the document closed.
    void documentLoaded();
    void segmentSelected();
    void documentClosed();

    // Asked by Loop each time it starts: a scaled loop plays instead of the region, and the
    // cursor follows it on the region's own positions. Without one, or when it has no PCM,
    // the region plays as it is.
    std::function<ScaledLoop()> scaledLoop;
    // The factor of the loop playing now; 1 for the region itself.
    double loopScale() const { return m_loopScale; }

    const Button& button(ButtonId id) const { return m_buttons[id]; }
    bool timerRunning() const { return m_timerRunning; }
    int timerInterval() const { return m_timerInterval; }
    bool looping() const { return m_looping; }
    bool cursorRunning() const { return m_cursorRunning; }
    int cursorStep() const { return m_cursorStep; }
    std::uint32_t cursorX() const { return m_cursorX; }
    std::uint32_t lastCursorX() const { return m_lastCursorX; }
    // Byte position the cursor stood for at the last tick.
    double cursorPosition() const { return m_cursorPosition; }
    std::uint32_t playOrigin() const { return m_playOrigin; }
    std::int32_t loopLength() const { return m_loopLength; }
    std::int32_t loopRangeStart() const { return m_loopRangeStart; }
    std::int32_t loopRangeEnd() const { return m_loopRangeEnd; }
    // One of Play, Loop or Selected is under way.
    bool playing() const;

    // The engine channel mode for Play and Loop, and for a selected segment.
    static int channelMode(const SampleDocument& doc);
    static int selectionChannelMode(const SampleDocument& doc);
    // Pixels the cursor moves per tick; d is the bytes-per-sample divisor of the command.
    static int cursorStepFor(double rate, double viewLength, double d);
    static int timerIntervalFor(double viewLength, double rate, int width, int step);

private:
    bool deviceOpen() const;
    void playFromDocument();
    void playVisibleFrom(std::uint32_t from);
    void stopTimerForRestart();
    std::uint32_t columnOf(double position) const;
    void changed();

    SampleDocument& m_doc;
    WaveOutput& m_engine;
    TransportView& m_view;

    std::array<Button, 4> m_buttons {};
    bool m_timerRunning = false;
    int m_timerInterval = 5;
    std::uint32_t m_playOrigin = 0;
    std::int32_t m_loopLength = 0;
    std::int32_t m_loopRangeStart = 0;
    std::int32_t m_loopRangeEnd = 0;
    bool m_looping = false;
    bool m_cursorRunning = false;
    int m_cursorStep = 1;
    std::uint32_t m_cursorX = 0;
    std::uint32_t m_lastCursorX = 0;
    double m_cursorPosition = 0;
    double m_loopScale = 1.0;
    // Bytes into the loop where its play began.
    std::uint32_t m_loopSkip = 0;
};

} // namespace sw
