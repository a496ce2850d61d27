#pragma once

#include "sampler/MidiBackend.h"

typedef struct _jack_client jack_client_t;

namespace sw {

// MIDI devices through JACK MIDI. Its clients are called "Slicewright MIDI" (JACK numbers the
// further ones), leaving the program's own name to the sound output. Every open port has a
// JACK client of its own, and closing it deactivates that client before the port goes, so
// that no process callback is still reading or writing it. Messages arrive on JACK's process
// thread.
class JackMidiBackend final : public MidiBackend {
public:
    JackMidiBackend();
    ~JackMidiBackend() override;

    JackMidiBackend(const JackMidiBackend&) = delete;
    JackMidiBackend& operator=(const JackMidiBackend&) = delete;

    // Whether a JACK server answers.
    static bool serverRunning();

    // The MIDI ports of the other clients, by their full names: the ones that send (which we
    // read) and the ones that receive.
    std::vector<std::string> inputNames() override;
    std::vector<std::string> outputNames() override;
    std::unique_ptr<MidiInputPort> openInput(const std::string& name, Receiver receiver) override;
    std::unique_ptr<MidiOutputPort> openOutput(const std::string& name) override;

private:
    std::vector<std::string> portNames(unsigned long flags);

    // Lists the ports; has none of its own.
    jack_client_t* m_lister = nullptr;
};

} // namespace sw
