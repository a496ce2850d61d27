/*
 * Ties the playback logic in m_transport to the four buttons, the cursor on the waveform box and
 * the sound output. Clicks and cursor ticks go into m_transport, which answers through the
 * TransportView methods: they move the cursor, and transportChanged copies the state to the
 * buttons and the timer. The output is opened in the document's playback format. When the stream
 * fails it is closed, and a second timer asks for the device until it is back.
 */
#include "editor/WindowTransport.h"

#include "document/SampleDocument.h"
#include "util/UserPrompt.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QSignalBlocker>

#include <algorithm>

namespace sw {

// m_transport is built with m_engine, so m_engine has to stay declared before it.
WindowTransport::WindowTransport(SampleDocument& doc, WaveBox& box, WaveOutDevice& device,
    UserPrompt& prompt, std::array<QAction*, 4> buttons, QObject* parent)
    : QObject(parent)
    , m_doc(doc)
    , m_box(box)
    , m_prompt(prompt)
    , m_engine(device, prompt)
    , m_transport(doc, m_engine, *this)
    , m_buttons(buttons)
    , m_returnWatch(device)
    , m_returnTimer(this) // a child, so that tests can find it
{
    m_engine.setSource(&doc.buffer);
    m_cursorTimer.setObjectName("cursorTimer");
    m_cursorTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_cursorTimer, &QTimer::timeout, this, [this] {
        m_transport.onCursorTimer();
        emit cursorMoved();
    });
    // The order must match that of m_buttons; transportChanged pairs them the same way.
    const Transport::ButtonId ids[4]
        = { Transport::Play, Transport::Loop, Transport::Selected, Transport::Stop };
    for (int i = 0; i < 4; ++i) {
        connect(m_buttons[i], &QAction::triggered, this,
            [this, id = ids[i]] { m_transport.click(id); });
    }
    // The sound server went away or the card was unplugged: say so, and open the output
    // again by itself once the device lists one (or at the next load or activation).
    m_engine.onStreamFailed = [this](WaveOutput&, const std::string& text) {
        // The message comes last, when the output is already closed and the watch for its return
        // is running.
        closeOutput();
        m_returnWatch.start();
        m_returnTimer.start();
        emit outputLost(QString::fromStdString(text));
        m_prompt.error(text);
    };
    m_returnTimer.setObjectName("outputReturnTimer");
    m_returnTimer.setInterval(OutputReturnWatch::kInterval);
    connect(&m_returnTimer, &QTimer::timeout, this, [this] {
        if (!m_returnWatch.outputReturned())
            return;
        m_returnTimer.stop();
        reopenOutput();
    });
    transportChanged();
}

WindowTransport::~WindowTransport()
{
    m_cursorTimer.stop();
    m_returnTimer.stop();
    // Cleared before close, so that closing cannot report a finished play to an object being
    // destroyed.
    m_engine.onPlayFinished = nullptr;
    m_engine.close();
}

void WindowTransport::applySettings(int deviceId, int seconds, int buffers)
{
    m_engine.setDeviceId(deviceId);
    m_engine.setSeconds(seconds);
    m_engine.setBuffers(buffers);
}

void WindowTransport::reopenOutput()
{
    if (!m_doc.documentPresent)
        return;
    // Zero means no override: with playbackRate 0 and a sample rate of 44100 the output opens at
    // 44100, with playbackRate 22050 at 22050.
    const std::uint32_t rate = m_doc.playbackRate ? m_doc.playbackRate : m_doc.format.sampleRate;
    const std::uint16_t channels
        = m_doc.playbackChannels ? m_doc.playbackChannels : m_doc.format.channels;
    // An output that already has the right format is not closed, so this alone does not stop its
    // playback.
    if (m_engine.isOpen() && (m_engine.rate() != rate || m_engine.channels() != channels))
        closeOutput();
    m_engine.setFormat(channels, rate);
    m_engine.open();
    // A failed attempt leaves the watch and its timer as they are, so a running search goes on.
    if (m_engine.isOpen()) {
        m_returnWatch.stop();
        m_returnTimer.stop();
    }
}

// Closes even when the format stays the same, since what was playing belonged to the former
// document. The transport is told last, once opening has been tried.
void WindowTransport::documentLoaded()
{
    closeOutput();
    reopenOutput();
    m_engine.setChannels(3);
    m_transport.documentLoaded();
}

void WindowTransport::documentClosed()
{
    m_engine.setChannels(3);
    closeOutput();
    m_transport.documentClosed();
}

void WindowTransport::closeOutput()
{
    // The transport stops first, while the engine is still open. The engine's own stop also ends
    // an auditioned file.
    stop();
    m_engine.stop();
    m_engine.close();
}

int WindowTransport::paintBoxWidth() const
{
    return m_box.width();
}

// The waveform box draws the cursor over its picture and repaints the column it leaves, so
// there is no screen column to keep aside.
void WindowTransport::restoreCursorColumn(std::uint32_t, Rows) { }

void WindowTransport::saveCursorColumn(std::uint32_t) { }

void WindowTransport::eraseCursor(std::uint32_t, Rows)
{
    m_box.setCursorColumn(-1);
}

void WindowTransport::drawCursor(std::uint32_t x)
{
    // A column outside the box, such as 800 in a box 800 wide, leaves the cursor where it was.
    if (x < static_cast<std::uint32_t>(m_box.width()))
        m_box.setCursorColumn(static_cast<int>(x));
}

void WindowTransport::processPendingEvents()
{
    // The buffers the device returned come as queued calls: refill them before drawing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// The output is closed first and is not given back to the document here; that takes reopenOutput.
bool WindowTransport::playFile(const QString& path)
{
    stop();
    m_engine.close();
    return !m_engine.playFile(path.toStdString());
}

// True tells the transport that an auditioned file was playing and not the document. fileEnded may
// be unset.
bool WindowTransport::endPreview()
{
    if (!m_engine.fileMode())
        return false;
    if (fileEnded)
        fileEnded();
    return true;
}

void WindowTransport::transportChanged()
{
    const Transport::ButtonId ids[4]
        = { Transport::Play, Transport::Loop, Transport::Selected, Transport::Stop };
    for (int i = 0; i < 4; ++i) {
        // Without the blocker, setChecked would emit toggled as if the button had been switched.
        const QSignalBlocker block(m_buttons[i]);
        m_buttons[i]->setEnabled(m_transport.button(ids[i]).enabled);
        if (m_buttons[i]->isCheckable())
            m_buttons[i]->setChecked(m_transport.button(ids[i]).down);
    }
    // An interval of 0 would make the timer fire on every pass of the event loop, so it is raised
    // to 1.
    if (m_transport.timerRunning())
        m_cursorTimer.start(std::max(1, m_transport.timerInterval()));
    else if (m_cursorTimer.isActive()) {
        // One last signal lets listeners pick up the final position; a timer that was not running
        // sends none.
        m_cursorTimer.stop();
        emit cursorMoved();
    }
}

} // namespace sw
