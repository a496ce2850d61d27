#pragma once

#include "app/WindowServices.h"

#include "edit/ClipboardCommands.h"
#include "edit/Segment.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QAction;

namespace sw {

class EditHost;
class WaveArea;
class WaveBox;
class UserPrompt;

// The Edit menu and the waveform's segment commands: Undo, the clipboard (the system
// clipboard, wave data as "audio/wav"), Silence, Reverse and Crop.
class EditCommands final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kWaveMimeType = "audio/wav";

    EditCommands(const WindowServices& services, EditHost& host, WaveArea& area);

    void onUndo();
    void onRedo();
    void onCopyAll();
    void onCopySegment();
    void pasteAll(PasteMode mode);
    void onPasteIntoSegment();
    void onSilence();
    void onReverse();
    void onCrop();
    // The Edit menu opens: the paste items follow the clipboard.
    void refreshPasteItems();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The segment under the last mouse position over the waveform (a move over the bars
    // below it moves that position sideways: they have its width).
    Segment segmentUnderMouse() const;
    // Delete and Insert zoom, later, around where they worked.
    void centreOnMouse();
    // Every edit ends here: the title, the Undo item.
    void finish();
    void runGuarded(const std::function<void()>& edit);
    void putOnClipboard(const std::vector<std::uint8_t>& image);
    QByteArray clipboardWave() const;
    bool clipboardHasWave() const;

    WindowServices m_services;
    EditHost& m_host;
    UserPrompt& m_prompt;
    WaveArea& m_area;
    WaveBox& m_box;
    QPoint m_mouse;
    bool m_clipboardHasWave = false;
};

} // namespace sw
