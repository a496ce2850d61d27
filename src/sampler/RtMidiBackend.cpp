#include "sampler/RtMidiBackend.h"

#include <rtmidi/RtMidi.h>

#include <algorithm>

namespace sw {

namespace {
    constexpr const char* kClientName = "Slicewright";

    RtMidi::Api toRtMidi(RtMidiBackend::Api api)
    {
        return api == RtMidiBackend::Api::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
    }

    template <typename Port> std::vector<std::string> portNames(Port& port)
    {
        std::vector<std::string> names;
        const unsigned count = port.getPortCount();
        for (unsigned i = 0; i < count; ++i)
            names.push_back(port.getPortName(i));
        return names;
    }

    // Ports come and go (our own among them), so a device is found by its name when opened.
    template <typename Port> std::optional<unsigned> indexOf(Port& port, const std::string& name)
    {
        const std::vector<std::string> names = portNames(port);
        const auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end())
            return std::nullopt;
        return static_cast<unsigned>(it - names.begin());
    }
} // namespace

class RtMidiBackend::Input final : public MidiInputPort {
public:
    Input(std::unique_ptr<RtMidiIn> in, Receiver receiver)
        : m_in(std::move(in))
        , m_receiver(std::move(receiver))
    {
    }
    ~Input() override
    {
        try {
            m_in->closePort();
        } catch (const RtMidiError&) {
        }
    }

    static void deliver(double, std::vector<unsigned char>* message, void* self)
    {
        if (message && !message->empty())
            static_cast<Input*>(self)->m_receiver(Bytes(message->begin(), message->end()));
    }

    RtMidiIn& in() { return *m_in; }

private:
    std::unique_ptr<RtMidiIn> m_in;
    Receiver m_receiver;
};

class RtMidiBackend::Output final : public MidiOutputPort {
public:
    explicit Output(std::unique_ptr<RtMidiOut> out)
        : m_out(std::move(out))
    {
    }
    ~Output() override
    {
        try {
            m_out->closePort();
        } catch (const RtMidiError&) {
        }
    }
    void send(const std::uint8_t* data, std::size_t size) override
    {
        try {
            m_out->sendMessage(data, size);
        } catch (const RtMidiError& e) {
            throw MidiError(e.getMessage());
        }
    }

private:
    std::unique_ptr<RtMidiOut> m_out;
};

RtMidiBackend::RtMidiBackend(Api api)
    : m_api(api)
{
}

std::vector<RtMidiBackend::Api> RtMidiBackend::availableApis()
{
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    std::vector<Api> apis;
    for (RtMidi::Api a : compiled) {
        if (a == RtMidi::LINUX_ALSA)
            apis.push_back(Api::Alsa);
        else if (a == RtMidi::UNIX_JACK)
            apis.push_back(Api::Jack);
    }
    return apis;
}

bool RtMidiBackend::usable(Api api)
{
    try {
        RtMidiOut out(toRtMidi(api), kClientName);
        return true;
    } catch (const RtMidiError&) {
        return false;
    }
}

std::optional<RtMidiBackend::Api> RtMidiBackend::apiByName(const std::string& name)
{
    if (name == "alsa")
        return Api::Alsa;
    if (name == "jack")
        return Api::Jack;
    return std::nullopt;
}

std::string RtMidiBackend::apiName(Api api)
{
    return api == Api::Jack ? "jack" : "alsa";
}

std::vector<std::string> RtMidiBackend::inputNames()
{
    try {
        RtMidiIn in(toRtMidi(m_api), kClientName);
        return portNames(in);
    } catch (const RtMidiError&) {
        return {};
    }
}

std::vector<std::string> RtMidiBackend::outputNames()
{
    try {
        RtMidiOut out(toRtMidi(m_api), kClientName);
        return portNames(out);
    } catch (const RtMidiError&) {
        return {};
    }
}

std::unique_ptr<MidiInputPort> RtMidiBackend::openInput(const std::string& name, Receiver receiver)
{
    try {
        auto in = std::make_unique<RtMidiIn>(toRtMidi(m_api), kClientName);
        const auto index = indexOf(*in, name);
        if (!index)
            return nullptr;
        in->ignoreTypes(false, true, true); // system exclusive wanted; clock and sensing not
        auto port = std::make_unique<Input>(std::move(in), std::move(receiver));
        port->in().setCallback(&Input::deliver, port.get());
        port->in().openPort(*index, "in");
        if (!port->in().isPortOpen())
            return nullptr;
        return port;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

std::unique_ptr<MidiOutputPort> RtMidiBackend::openOutput(const std::string& name)
{
    try {
        auto out = std::make_unique<RtMidiOut>(toRtMidi(m_api), kClientName);
        const auto index = indexOf(*out, name);
        if (!index)
            return nullptr;
        out->openPort(*index, "out");
        if (!out->isPortOpen())
            return nullptr;
        return std::make_unique<Output>(std::move(out));
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

} // namespace sw
