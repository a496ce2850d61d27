/*
 * Turns button clicks and position requests into plays on the engine and keeps the play cursor in
 * step with them. click() sets the button flags first, and playAll and playLoop then read their
 * own flag to choose between starting and stopPlayback. A start records origin, length, skip and
 * scale, from which onCursorTimer turns the engine's position back into a place in the document.
 * The timer is only described here, by a running flag and an interval, and changed() tells the
 * view about new state. The engine reports a finished play through handleBufferDone.
 */
#include "audio/Transport.h"

#include "audio/TransportView.h"
#include "audio/WaveOutput.h"
#include "document/SampleBuffer.h"
#include "document/SampleDocument.h"
#include "document/ViewGeometry.h"
#include "util/Rounding.h"

#include <algorithm>

namespace sw {

namespace {
    constexpr int kRestartInterval = 5;
    constexpr int kStopInterval = 1;

    // Rounds a stereo byte position down to a multiple of four, so that a play never starts
    // between the two channels: 1003 becomes 1000.
    std::uint32_t frameStart(std::uint32_t position, bool stereo)
    {
        return stereo ? position & ~3u : position;
    }
} // namespace

Transport::Transport(SampleDocument& doc, WaveOutput& engine, TransportView& view)
    : m_doc(doc)
    , m_engine(engine)
    , m_view(view)
{
    // The handler captures this object, which therefore has to outlive any call the engine can
    // still make.
    m_engine.onPlayFinished = [this](WaveOutput&) { handleBufferDone(); };
}

bool Transport::deviceOpen() const
{
    return m_engine.isOpen();
}

// Source and scale change together: a scale left over from a loop at another tempo would make
// onCursorTimer misplace the cursor.
void Transport::playFromDocument()
{
    m_engine.setSource(&m_doc.buffer);
    m_loopScale = 1.0;
}

bool Transport::playing() const
{
    return m_buttons[Play].down || m_buttons[Loop].down || m_buttons[Selected].down;
}

void Transport::changed()
{
    m_view.transportChanged();
}

// All buttons are released before the clicked one takes its new state, so at most one is down. A
// second click on Play or Loop leaves it up, which its play method takes as a stop; a second click
// on Selected plays the segment again.
void Transport::click(ButtonId id)
{
    if (!m_buttons[id].enabled)
        return;
    const bool press = !m_buttons[id].down;
    for (Button& b : m_buttons)
        b.down = false;
    m_buttons[id].down = press;
    switch (id) {
    case Play:
        playAll();
        break;
    case Loop:
        playLoop();
        break;
    case Selected:
        playSelected();
        break;
    case Stop:
        stopPlayback();
        break;
    }
}

// Gives 3 for mono or when both channels are chosen, 2 when only the channel with index 1 is, and
// 1 otherwise.
int Transport::channelMode(const SampleDocument& doc)
{
    if (!doc.stereo() || doc.firstChannel != doc.lastChannel)
        return 3;
    return doc.firstChannel == 1 ? 2 : 1;
}

// Follows the half in which the segment was selected and ignores the channel choice that
// channelMode() reads.
int Transport::selectionChannelMode(const SampleDocument& doc)
{
    if (!doc.splitMode())
        return 3;
    return doc.selection.upperHalf ? 2 : 1;
}

// Picks how many columns the cursor moves per tick, more when the view covers less time. At 44100
// Hz with d = 2, a view of 88200 bytes gives x = 1 and so a step of 8.
int Transport::cursorStepFor(double rate, double viewLength, double d)
{
    const double x = rate / (viewLength / d);
    if (x <= 0.1)
        return 1;
    if (x <= 0.4)
        return 2;
    if (x <= 0.8)
        return 4;
    if (x <= 1.4)
        return 8;
    if (x <= 2)
        return 16;
    return 32;
}

// With a length of 88200, a rate of 44100, a width of 1000 and a step of 8 this gives 2 / 1000 *
// 1000 * 8 = 16.
int Transport::timerIntervalFor(double viewLength, double rate, int width, int step)
{
    return roundHalfEven(viewLength / rate / width * 1000.0 * step);
}

std::uint32_t Transport::columnOf(double position) const
{
    // rounded wide: a cursor far outside a deep zoom still lands off the box
    return static_cast<std::uint32_t>(
        roundHalfEven64(ViewGeometry::of(m_doc, m_view.paintBoxWidth()).exactColumnOf(position)));
}

// Clears the looping flag too, so playLoop has to call this before it sets that flag.
void Transport::stopTimerForRestart()
{
    if (!m_timerRunning)
        return;
    m_timerRunning = false;
    m_looping = false;
    m_cursorRunning = false;
    m_timerInterval = kRestartInterval;
}

void Transport::playAll()
{
    m_engine.setKeepQueue(false);
    m_engine.setChannels(channelMode(m_doc));
    if (!deviceOpen())
        m_buttons[Play].down = false;
    // A running loop also ends up here: Play pressed during a loop stops it and does not switch
    // over.
    if (!deviceOpen() || !m_buttons[Play].down || m_looping) {
        stopPlayback();
        return;
    }
    playVisibleFrom(m_doc.view.start);
}

void Transport::playVisibleFrom(std::uint32_t from)
{
    stopTimerForRestart();

    const WaveFormat& f = m_doc.format;
    // Set for a plain play as well, because onCursorTimer takes the played bytes modulo this
    // length and does nothing when it is zero.
    m_loopLength = static_cast<std::int32_t>(m_doc.view.end - from);
    m_loopSkip = 0;
    m_cursorStep = cursorStepFor(f.sampleRate, m_doc.view.length, f.bitsPerSample / 8.0);

    m_view.restoreCursorColumn(m_cursorX, TransportView::Rows::Full);
    m_timerInterval
        = timerIntervalFor(m_doc.view.length, f.sampleRate, m_view.paintBoxWidth(), m_cursorStep);
    m_view.saveCursorColumn(m_cursorX);

    m_timerRunning = true;
    m_cursorRunning = true;
    // Column 0 stands for "no cursor": onCursorTimer does not draw it and viewChanged does not
    // move it.
    m_cursorX = 0;
    m_playOrigin = from;
    playFromDocument();
    if (deviceOpen())
        m_engine.play(from, m_doc.view.end - from, false);
    changed();
}

// A running loop keeps looping and is only entered at another place; otherwise a plain play starts
// that runs to the end of the view.
void Transport::playFrom(std::uint32_t position)
{
    if (!deviceOpen() || !m_doc.documentPresent || m_doc.view.length == 0)
        return;
    const std::uint32_t align = std::max<std::uint32_t>(1, m_doc.format.blockAlign);
    if (m_looping && m_loopLength > 0) {
        const auto start = static_cast<std::uint32_t>(m_loopRangeStart);
        const auto end = static_cast<std::uint32_t>(m_loopRangeEnd);
        // A position outside the loop enters it at its start.
        const std::uint32_t into = position >= start && position < end ? position - start : 0;
        // a loop at another tempo is entered at the same place of its own, scaled bytes
        const auto scaled = static_cast<std::uint32_t>(into * m_loopScale);
        // Cut to whole frames: 1001 bytes into the loop at scale 1.5 is 1501, and with 4-byte
        // frames the skip is 1500. onCursorTimer adds it to the engine's position.
        m_loopSkip = scaled - scaled % align;
        const auto length = static_cast<std::uint32_t>(m_loopLength);
        // A scale of 1.0 means the document is the source and the loop begins at its own offset; a
        // scaled loop has a buffer of its own that begins at 0.
        m_engine.playLoopFrom(m_loopScale == 1.0 ? start : 0, length, m_loopSkip);
        return;
    }
    // Leaves at least one frame to play. In a view from 100 to 200 with 4-byte frames, position
    // 250 becomes 196 and position 50 becomes 100.
    const std::uint32_t last = m_doc.view.end > align ? m_doc.view.end - align : 0;
    std::uint32_t from = std::min(position, last);
    from = std::max(from - from % align, m_doc.view.start);
    for (Button& b : m_buttons)
        b.down = false;
    // Set by hand because this path does not go through click(), and playing() looks only at the
    // buttons.
    m_buttons[Play].down = true;
    m_engine.setKeepQueue(false);
    m_engine.setChannels(channelMode(m_doc));
    playVisibleFrom(from);
}

void Transport::playLoop()
{
    m_engine.setKeepQueue(false);
    const bool stereo = m_doc.stereo();
    m_loopRangeStart = static_cast<std::int32_t>(frameStart(m_doc.leftLocator, stereo));
    m_loopRangeEnd = static_cast<std::int32_t>(frameStart(m_doc.rightLocator, stereo));
    m_engine.setChannels(channelMode(m_doc));
    if (!deviceOpen())
        m_buttons[Loop].down = false;
    // Coinciding locators leave nothing to repeat.
    if (!m_buttons[Loop].down || !deviceOpen() || m_loopRangeEnd <= m_loopRangeStart) {
        stopPlayback();
        return;
    }
    stopTimerForRestart();

    const WaveFormat& f = m_doc.format;
    m_loopLength = m_loopRangeEnd - m_loopRangeStart;
    m_cursorStep = cursorStepFor(
        f.sampleRate, m_doc.view.length, f.bitsPerSample / double(f.channels) / 8.0);

    // The old column has to be restored while m_cursorX still holds it; the new one is saved
    // further down.
    m_view.restoreCursorColumn(m_cursorX, TransportView::Rows::Inner);
    m_timerInterval
        = timerIntervalFor(m_doc.view.length, f.sampleRate, m_view.paintBoxWidth(), m_cursorStep);

    m_playOrigin = m_doc.leftLocator;
    m_cursorX = columnOf(m_doc.leftLocator);
    m_view.saveCursorColumn(m_cursorX);

    m_looping = true;
    m_loopSkip = 0;
    m_timerRunning = true;
    m_cursorRunning = true;
    // The callback is optional; without it, or when it gives no samples, the loop plays straight
    // from the document.
    const ScaledLoop scaled = scaledLoop ? scaledLoop() : ScaledLoop {};
    if (scaled.pcm && scaled.pcm->length() > 0) {
        m_engine.setSource(scaled.pcm);
        m_loopScale = scaled.ratio;
        // From here the length counts scaled bytes, while m_playOrigin stays in document bytes;
        // the scale converts between the two.
        m_loopLength = static_cast<std::int32_t>(scaled.pcm->length());
        if (deviceOpen())
            m_engine.play(0, scaled.pcm->length(), true);
    } else {
        playFromDocument();
        if (deviceOpen())
            m_engine.play(static_cast<std::uint32_t>(m_loopRangeStart),
                static_cast<std::uint32_t>(m_loopLength), true);
    }
    changed();
}

void Transport::playSelected()
{
    playSelectedSegment();
}

void Transport::playSelectedSegment()
{
    if (!deviceOpen())
        m_buttons[Selected].down = false;
    else
        m_engine.stop();

    // A segment plays without a moving cursor, as onCursorTimer returns at once while this is
    // false.
    m_timerRunning = false;
    m_buttons[Play].enabled = true;
    m_buttons[Selected].enabled = true;
    m_buttons[Loop].enabled = true;
    m_buttons[Play].down = false;
    m_buttons[Loop].down = false;
    m_looping = false;
    m_timerInterval = kRestartInterval;

    m_engine.setChannels(selectionChannelMode(m_doc));
    const bool stereo = m_doc.stereo();
    const std::uint32_t start = frameStart(m_doc.selection.start, stereo);
    const std::uint32_t end = frameStart(m_doc.selection.end, stereo);
    playFromDocument();

    m_buttons[Selected].down = true;
    // Only this play keeps the queue; playAll, playLoop, audition and stopPlayback switch that off
    // again.
    m_engine.setKeepQueue(true);
    m_engine.play(start, end - start, false);
    changed();
}

// Plays a range with the given channels and no button down, so playing() stays false meanwhile. It
// sets no source: start counts in whatever source the engine was given last. A length of 0 just
// ends the current play and resets the state.
void Transport::audition(std::uint32_t start, std::uint32_t length, int channelMode)
{
    if (!deviceOpen())
        return;
    if (m_engine.isPlaying())
        m_engine.stop();
    m_engine.setChannels(channelMode);
    for (ButtonId id : { Play, Selected, Loop })
        m_buttons[id].down = false;
    m_buttons[Play].enabled = true;
    m_buttons[Loop].enabled = true;
    // Selected has nothing to play until a segment is chosen
    m_buttons[Selected].enabled = m_doc.selection.selected();
    m_looping = false;
    m_timerRunning = false;
    m_cursorRunning = false;
    m_timerInterval = kRestartInterval;
    // Erasing needs the old column, so it comes before the reset to 0.
    m_view.eraseCursor(m_cursorX, TransportView::Rows::Full);
    m_cursorX = 0;
    m_engine.setKeepQueue(false);
    if (length > 0)
        m_engine.play(start, length, false);
    changed();
}

void Transport::channelChoiceChanged()
{
    // A playing segment keeps the channels that selectionChannelMode() gave it.
    if (!m_buttons[Selected].down)
        m_engine.setChannels(channelMode(m_doc));
}

// Also the way out for starts that cannot go ahead, so it has to work with the device closed and
// with nothing playing.
void Transport::stopPlayback()
{
    m_engine.setKeepQueue(false);
    m_timerInterval = kStopInterval;
    if (deviceOpen())
        m_engine.stop();
    m_timerRunning = false;

    if (m_doc.documentPresent) {
        m_buttons[Play].enabled = true;
        m_buttons[Loop].enabled = true;
    }
    m_buttons[Play].down = false;
    m_buttons[Selected].down = false;
    m_buttons[Loop].down = false;
    m_looping = false;

    m_view.eraseCursor(m_cursorX, TransportView::Rows::Full);
    m_cursorX = 0;
    changed();
}

void Transport::onCursorTimer()
{
    m_view.processPendingEvents();
    // A play that ended while the events ran leaves no cursor behind; a view without length
    // has no cursor position.
    if (!m_timerRunning || m_loopLength <= 0 || m_doc.view.length == 0)
        return;
    m_view.eraseCursor(m_cursorX, TransportView::Rows::Inner);
    const std::uint32_t played = m_engine.position();
    // The modulo folds repeated rounds back into the loop. With origin 1000, a scaled length of
    // 800, scale 2 and 1000 bytes played, 200 bytes into the round become 100 in the document, so
    // the cursor is at 1100.
    const double p = double(m_playOrigin)
        + double((m_loopSkip + played) % static_cast<std::uint32_t>(m_loopLength)) / m_loopScale;
    m_cursorPosition = p;
    m_cursorX = columnOf(p);
    if (m_cursorX != 0 && played != 0) {
        m_lastCursorX = m_cursorX;
        m_view.drawCursor(m_cursorX);
    }
}

void Transport::viewChanged(std::int64_t oldStart, std::int64_t oldLength)
{
    const WaveFormat& f = m_doc.format;
    const int width = m_view.paintBoxWidth();
    const double length = m_doc.view.length;
    if (length <= 0 || width <= 0 || f.sampleRate == 0 || f.bitsPerSample == 0)
        return;
    const double bytesPerSample = f.bitsPerSample / 8.0;
    // Uses the same divisors as playLoop and playVisibleFrom, 1 for a 16-bit stereo loop and 2 for
    // a plain 16-bit play, so a zoom does not switch to another scale of steps.
    m_cursorStep = cursorStepFor(f.sampleRate, length,
        m_looping ? bytesPerSample / std::max<int>(1, f.channels) : bytesPerSample);
    m_timerInterval
        = roundHalfEven(length / f.sampleRate / width * 1000.0 / bytesPerSample * m_cursorStep);
    if (m_cursorX != 0) {
        m_view.eraseCursor(m_cursorX, TransportView::Rows::Inner);
        // Rebuilds the view as it was, since m_cursorX is a column of that view and has to be
        // carried over to the new one.
        const ViewGeometry before(oldStart, oldStart + oldLength, m_doc.dataLength(), width, false);
        const std::int64_t x = before.columnIn(ViewGeometry::of(m_doc, width), m_cursorX);
        // A sample that left the view has no column; the next tick finds the cursor again.
        m_cursorX = x > 0 && x < width ? static_cast<std::uint32_t>(x) : 0;
        if (m_cursorX != 0 && m_timerRunning)
            m_view.drawCursor(m_cursorX);
    }
    changed();
}

// playLoop reads the locators and the scaled loop afresh, so changes to them take effect here,
// from the left locator on.
void Transport::restartLoop()
{
    if (!m_looping)
        return;
    m_engine.stop();
    playLoop();
}

void Transport::handleBufferDone()
{
    // When the view says it has ended a preview, the buttons and the cursor are left as they are.
    if (m_view.endPreview())
        return;
    stopPlayback();
}

// Selected is left out, as it has nothing to play before segmentSelected() is called.
void Transport::documentLoaded()
{
    m_buttons[Play].enabled = true;
    m_buttons[Loop].enabled = true;
    m_buttons[Stop].enabled = true;
    changed();
}

void Transport::segmentSelected()
{
    m_buttons[Selected].enabled = true;
    changed();
}

// Resets the buttons only; the engine and the timer state are not touched, so a running play has
// to be stopped separately.
void Transport::documentClosed()
{
    for (Button& b : m_buttons)
        b = Button {};
    changed();
}

} // namespace sw
