#pragma once

#include "audio/OutputReturnWatch.h"
#include "audio/Transport.h"
#include "audio/TransportView.h"
#include "audio/WaveOutput.h"
#include "editor/FileAudition.h"

#include <QObject>
#include <QTimer>

#include <array>

class QAction;

namespace sw {

class WaveBox;
class UserPrompt;
class WaveOutDevice;
struct SampleDocument;

// The Play toolbar as the window shows it: the wave output engine on the chosen device,
// the transport logic behind the four buttons, the position cursor on the waveform box and
// its cursor timer. The window tells it when the document or its format comes and goes.
class WindowTransport final : public QObject, private TransportView, public FileAudition {
    Q_OBJECT
public:
    // The buttons in the transport's order: Play, Loop, Selected, Stop.
    WindowTransport(SampleDocument& doc, WaveBox& box, WaveOutDevice& device, UserPrompt& prompt,
        std::array<QAction*, 4> buttons, QObject* parent = nullptr);
    ~WindowTransport() override;

    WaveOutput& waveOutput() { return m_engine; }
    const Transport& transport() const { return m_transport; }
    Transport& transport() { return m_transport; }

    // The stored device and buffering; the device is not reopened.
    void applySettings(int deviceId, int seconds, int buffers);

    // A document was loaded: the output opens with its format and plays both channels; Play,
    // Loop and Stop are enabled.
    void documentLoaded();
    // The document is closed or about to be replaced: playback stops, the output closes and
    // every button is disabled.
    void documentClosed();
    // The document's format changed: the output is opened again with it.
    void reopenOutput();
    // Playback stops and the output closes, so that another program or a new format can
    // have the device.
    void closeOutput();
    // The Stop button.
    void stop() { m_transport.stopPlayback(); }
    // A click chose a segment: Selected can play it.
    void segmentSelected() { m_transport.segmentSelected(); }
    void audition(std::uint32_t start, std::uint32_t length, int channelMode)
    {
        m_transport.audition(start, length, channelMode);
    }
    void channelChoiceChanged() { m_transport.channelChoiceChanged(); }
    // Play from here, at a byte position of the sample.
    void playFrom(std::uint32_t position) { m_transport.playFrom(position); }
    // A playing range re-reads its queued buffers after an edit.
    void refreshBuffers() { m_engine.refreshBuffers(); }
    // At exit: the device volume goes back to what it was before the program changed it.
    void restoreVolume() { m_engine.setChannels(4); }
    bool outputOpen() const { return m_engine.isOpen(); }

    // The open dialog's audition, on the same output.
    bool playFile(const QString& path) override;
    void stopFile() override { m_engine.stop(); }
    void releaseOutput() override { closeOutput(); }
    // The visible region changed: the cursor and its timer follow the new scale.
    void viewChanged(std::int64_t oldStart, std::int64_t oldLength)
    {
        m_transport.viewChanged(oldStart, oldLength);
    }
    // The locators moved: a playing loop starts again on the new region.
    void restartLoop() { m_transport.restartLoop(); }

signals:
    // A timer tick moved the cursor, or the timer stopped.
    void cursorMoved();
    // The sound output went away; the text says so, for the status bar.
    void outputLost(const QString& text);

private:
    int paintBoxWidth() const override;
    void restoreCursorColumn(std::uint32_t x, Rows rows) override;
    void saveCursorColumn(std::uint32_t x) override;
    void eraseCursor(std::uint32_t x, Rows rows) override;
    void drawCursor(std::uint32_t x) override;
    void processPendingEvents() override;
    bool endPreview() override;
    void transportChanged() override;

    SampleDocument& m_doc;
    WaveBox& m_box;
    UserPrompt& m_prompt;
    WaveOutput m_engine;
    Transport m_transport;
    std::array<QAction*, 4> m_buttons;
    QTimer m_cursorTimer;
    OutputReturnWatch m_returnWatch;
    QTimer m_returnTimer;
};

} // namespace sw
