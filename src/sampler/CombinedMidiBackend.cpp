/*
 * Joins the ALSA and JACK backends behind one port list and sends each open to the backend named
 * by the prefix. The backends are created on demand by alsa() and jack(), which listing and
 * opening both go through, so either can be the first use.
 */
#include "sampler/CombinedMidiBackend.h"

#include "sampler/JackMidiBackend.h"
#include "sampler/RtMidiBackend.h"

namespace sw {

namespace {
    void appendWithPrefix(
        std::vector<std::string>& list, const std::vector<std::string>& names, const char* prefix)
    {
        for (const std::string& n : names)
            list.push_back(prefix + n);
    }

    bool startsWith(const std::string& text, const std::string& prefix)
    {
        return text.compare(0, prefix.size(), prefix) == 0;
    }
} // namespace

CombinedMidiBackend::CombinedMidiBackend() = default;

CombinedMidiBackend::~CombinedMidiBackend() = default;

// Looks for ALSA once: a failed probe is remembered, and later calls go on returning null.
MidiBackend* CombinedMidiBackend::alsa()
{
    if (!m_alsaProbed) {
        m_alsaProbed = true;
        if (RtMidiBackend::available())
            m_alsa = std::make_unique<RtMidiBackend>();
    }
    return m_alsa.get();
}

// Asks for the server again at each call until one is found; the backend is then kept, even if the
// server stops later.
MidiBackend* CombinedMidiBackend::jack()
{
    if (!m_jack && JackMidiBackend::serverRunning())
        m_jack = std::make_unique<JackMidiBackend>();
    return m_jack.get();
}

std::vector<std::string> CombinedMidiBackend::inputNames()
{
    std::vector<std::string> names;
    if (MidiBackend* a = alsa())
        appendWithPrefix(names, a->inputNames(), kAlsaPrefix);
    if (MidiBackend* j = jack())
        appendWithPrefix(names, j->inputNames(), kJackPrefix);
    return names;
}

std::vector<std::string> CombinedMidiBackend::outputNames()
{
    std::vector<std::string> names;
    if (MidiBackend* a = alsa())
        appendWithPrefix(names, a->outputNames(), kAlsaPrefix);
    if (MidiBackend* j = jack())
        appendWithPrefix(names, j->outputNames(), kJackPrefix);
    return names;
}

// Returns null when the prefix is unknown or its system is absent, and the open methods pass that
// on as a null port. "JACK: system:midi_capture_1" yields the own name "system:midi_capture_1".
MidiBackend* CombinedMidiBackend::systemOf(const std::string& name, std::string& ownName)
{
    if (startsWith(name, kAlsaPrefix)) {
        ownName = name.substr(std::string(kAlsaPrefix).size());
        return alsa();
    }
    if (startsWith(name, kJackPrefix)) {
        ownName = name.substr(std::string(kJackPrefix).size());
        return jack();
    }
    return nullptr;
}

std::unique_ptr<MidiInputPort> CombinedMidiBackend::openInput(
    const std::string& name, Receiver receiver)
{
    std::string ownName;
    MidiBackend* system = systemOf(name, ownName);
    return system ? system->openInput(ownName, std::move(receiver)) : nullptr;
}

std::unique_ptr<MidiOutputPort> CombinedMidiBackend::openOutput(const std::string& name)
{
    std::string ownName;
    MidiBackend* system = systemOf(name, ownName);
    return system ? system->openOutput(ownName) : nullptr;
}

} // namespace sw
