/*
 * Lists and opens sequencer ports through two RtMidi clients, one for each direction, which are
 * made at first use and then kept. The port objects own no client: they hold a reference to the
 * backend, close its client's port when destroyed and clear the open flag, so they must be
 * destroyed before the backend. Since RtMidi knows ports by index and indexes shift, each open
 * looks up the name first and checks it again afterwards. RtMidi's exceptions are caught here and
 * become null, false, a shorter list or a MidiError.
 */
#include "sampler/RtMidiBackend.h"

#include "util/QuietConsole.h"

#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace sw {

namespace {
    constexpr const char* kClientName = "Slicewright";

    // Other clients add and drop ports while we list them; a list that changed under our
    // hands (a name that went missing) is taken again.
    std::vector<std::string> portNames(RtMidi* client)
    {
        std::vector<std::string> names;
        if (!client)
            return names;
        const QuietConsole quiet;
        for (int attempt = 0; attempt < 5; ++attempt) {
            names.clear();
            bool complete = true;
            try {
                const unsigned count = client->getPortCount();
                for (unsigned i = 0; i < count && complete; ++i) {
                    names.push_back(client->getPortName(i));
                    // An empty name means that the port vanished between the count and this call,
                    // so the pass stops and the list is started over.
                    complete = !names.back().empty();
                }
            } catch (const RtMidiError&) {
                complete = false;
            }
            if (complete)
                return names;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // After five passes the last list is returned as it is, so it may be short or end in an
        // empty name.
        return names;
    }

    // Ports come and go (our own among them), so a device is found by its name when opened.
    std::optional<unsigned> indexOf(RtMidi* client, const std::string& name)
    {
        const std::vector<std::string> names = portNames(client);
        const auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end())
            return std::nullopt;
        return static_cast<unsigned>(it - names.begin());
    }
    // RtMidi opens a port by its index in a list that other clients change at any time:
    // check that the port still has the name after opening, and try again when it does not.
    bool openByName(RtMidi* client, const std::string& name, const char* ownPort)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const auto index = indexOf(client, name);
            if (!index)
                return false;
            try {
                client->openPort(*index, ownPort);
            } catch (const RtMidiError&) {
                return false;
            }
            // RtMidi reports some problems as warnings and not as exceptions, so a call that did
            // not throw is checked too.
            if (!client->isPortOpen())
                return false;
            const auto still = indexOf(client, name);
            // The same index before and after is taken as the sign that the right port was opened.
            // If the name was at 2 and is now at 1, index 2 may have meant another port, so it is
            // closed and looked up again.
            if (still && *still == *index)
                return true;
            client->closePort();
        }
        return false;
    }
} // namespace

class RtMidiBackend::Input final : public MidiInputPort {
public:
    Input(RtMidiBackend& owner, Receiver receiver)
        : m_owner(owner)
        , m_receiver(std::move(receiver))
    {
    }
    ~Input() override
    {
        try {
            // RtMidi holds a raw pointer to this object as the callback's argument, so the
            // callback has to be cancelled before the object goes.
            m_owner.m_in->closePort();
            m_owner.m_in->cancelCallback();
        } catch (const RtMidiError&) {
        }
        m_owner.m_inputOpen = false;
    }

    // Static because RtMidi takes a plain function pointer; `self` is the Input that was given to
    // setCallback(). The time stamp is not used, and the bytes are copied because the vector
    // belongs to RtMidi.
    static void deliver(double, std::vector<unsigned char>* message, void* self)
    {
        if (message && !message->empty())
            static_cast<Input*>(self)->m_receiver(Bytes(message->begin(), message->end()));
    }

private:
    RtMidiBackend& m_owner;
    Receiver m_receiver;
};

class RtMidiBackend::Output final : public MidiOutputPort {
public:
    explicit Output(RtMidiBackend& owner)
        : m_owner(owner)
    {
    }
    ~Output() override
    {
        try {
            m_owner.m_out->closePort();
        } catch (const RtMidiError&) {
        }
        m_owner.m_outputOpen = false;
    }
    void send(const std::uint8_t* data, std::size_t size) override
    {
        try {
            m_owner.m_out->sendMessage(data, size);
        } catch (const RtMidiError& e) {
            // Translated because callers know only MidiError: the thread of MidiOutput catches
            // that type alone, and another exception leaving it would end the program.
            throw MidiError(e.getMessage());
        }
    }

private:
    RtMidiBackend& m_owner;
};

RtMidiBackend::RtMidiBackend() = default;

RtMidiBackend::~RtMidiBackend() = default;

bool RtMidiBackend::available()
{
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    if (std::find(compiled.begin(), compiled.end(), RtMidi::LINUX_ALSA) == compiled.end())
        return false;
    const QuietConsole quiet;
    try {
        // Constructing a client opens the sequencer and throws when that fails, so a short-lived
        // one serves as the test.
        RtMidiOut out(RtMidi::LINUX_ALSA, kClientName);
        return true;
    } catch (const RtMidiError&) {
        return false;
    }
}

RtMidiIn* RtMidiBackend::inputClient()
{
    // A failed attempt leaves the pointer null, so the next call tries again and a sequencer that
    // appears later is still found.
    if (!m_in) {
        const QuietConsole quiet;
        try {
            m_in = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, kClientName);
            // RtMidi ignores system-exclusive messages unless told otherwise, and the callback
            // would then not see them.
            m_in->ignoreTypes(false, true, true); // system exclusive wanted; clock and sensing not
        } catch (const RtMidiError&) {
            m_in.reset();
        }
    }
    return m_in.get();
}

RtMidiOut* RtMidiBackend::outputClient()
{
    if (!m_out) {
        const QuietConsole quiet;
        try {
            m_out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kClientName);
        } catch (const RtMidiError&) {
            m_out.reset();
        }
    }
    return m_out.get();
}

std::vector<std::string> RtMidiBackend::inputNames()
{
    return portNames(inputClient());
}

std::vector<std::string> RtMidiBackend::outputNames()
{
    return portNames(outputClient());
}

std::unique_ptr<MidiInputPort> RtMidiBackend::openInput(const std::string& name, Receiver receiver)
{
    RtMidiIn* in = inputClient();
    if (!in || m_inputOpen)
        return nullptr;
    auto port = std::make_unique<Input>(*this, std::move(receiver));
    // Set once the port object exists, because its destructor clears the flag. Each failed return
    // below destroys that object, which leaves the backend ready for another open.
    m_inputOpen = true;
    try {
        // Installed before the port is opened: without a callback RtMidi puts messages in its own
        // queue, which is not read here.
        in->setCallback(&Input::deliver, port.get());
    } catch (const RtMidiError&) {
        return nullptr;
    }
    return openByName(in, name, "in") ? std::move(port) : nullptr;
}

std::unique_ptr<MidiOutputPort> RtMidiBackend::openOutput(const std::string& name)
{
    RtMidiOut* out = outputClient();
    if (!out || m_outputOpen)
        return nullptr;
    auto port = std::make_unique<Output>(*this);
    m_outputOpen = true;
    return openByName(out, name, "out") ? std::move(port) : nullptr;
}

} // namespace sw
