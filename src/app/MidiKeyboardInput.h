#pragma once

#include "app/WindowServices.h"

#include "audio/VoicePlayer.h"
#include "sampler/MidiBackend.h"
#include "sampler/MidiSystems.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

class QAction;
class QActionGroup;
class QMenu;

namespace sw {

class KeyMapping;
class WaveOutDevice;
class WaveOutStream;

// Sampler > MIDI Keyboard Input: a MIDI input port (ALSA sequencer or JACK) whose notes play
// the loop's slices on the keys the timing template and the banks give them, or "Off"; and
// "Note-off stops". Both are kept in the configuration. The notes go from the MIDI thread
// straight to the voices in the sound output's callback; the slices are copied again
// whenever the region, its points or the Keymap settings change.
class MidiKeyboardInput final : public QObject {
    Q_OBJECT
public:
    MidiKeyboardInput(
        const WindowServices& services, WaveOutDevice& output, const KeyMapping& keys);
    ~MidiKeyboardInput() override;

    // "alsa:NAME" or "jack:NAME"; empty for Off. A port that cannot be opened leaves the
    // input off (the choice is still remembered).
    void select(const std::string& choice);
    const std::string& choice() const { return m_choice; }
    bool isOpen() const { return m_port != nullptr; }
    void setNoteOffStops(bool on);

    // The sample data changed under the same points.
    void documentChanged();

    QMenu* menu() const { return m_menu; }
    VoicePlayer& voices() { return m_voices; }

private:
    void fillMenu(bool withPorts);
    void showChoice();
    MidiBackend* backend(MidiApi api);
    void open();
    void close();
    void refreshKit(bool force);
    std::size_t kitKey() const;

    WindowServices m_services;
    WaveOutStream* m_stream;
    const KeyMapping& m_keys;
    QMenu* m_menu = nullptr;
    QActionGroup* m_ports = nullptr;
    QAction* m_off = nullptr;
    QAction* m_noteOffStops = nullptr;
    std::string m_choice;
    // Declared before the port, which must go first.
    VoicePlayer m_voices;
    std::map<MidiApi, std::unique_ptr<MidiBackend>> m_backends;
    std::unique_ptr<MidiInputPort> m_port;
    QTimer m_watch;
    std::size_t m_kitKey = 0;
};

} // namespace sw
