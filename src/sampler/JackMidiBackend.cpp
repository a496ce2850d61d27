#include "sampler/JackMidiBackend.h"

#include "sampler/JackConnection.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace sw {

namespace {
    // Apart from the sound output's client, which carries the program's own name.
    constexpr const char* kClientName = "Slicewright MIDI";
    constexpr std::size_t kOutboxBytes = 1 << 16;
    constexpr auto kSettleTimeout = std::chrono::seconds(1);
    // A loaded server may take a while to show a new connection.
    constexpr auto kConnectTimeout = std::chrono::seconds(10);

    jack_client_t* openClient()
    {
        // Programs that open clients of the same name at the same time race for the number
        // the server gives the second one, and one of them loses; a server that is there
        // takes a second try.
        constexpr int kAttempts = 5;
        for (int attempt = 1;; ++attempt) {
            jack_status_t status {};
            jack_client_t* client = jack_client_open(kClientName, JackNoStartServer, &status);
            if (client || (status & JackServerFailed) || attempt == kAttempts)
                return client;
            std::this_thread::sleep_for(std::chrono::milliseconds(10 * attempt));
        }
    }

    // A client with one MIDI port, connected to another client's port. The process callback
    // counts the cycles, so that the connection can be waited for: JACK carries data on it
    // from a later cycle on.
    class PortClient {
    public:
        ~PortClient()
        {
            // The client is null when open() could not get one. Deactivating first stops the
            // callback before the client is closed.
            if (m_client) {
                jack_deactivate(m_client);
                jack_client_close(m_client);
            }
        }

        bool open(unsigned long flags, JackProcessCallback process, void* self)
        {
            m_client = openClient();
            if (!m_client)
                return false;
            const char* name = (flags & JackPortIsInput) ? "in" : "out";
            m_port = jack_port_register(m_client, name, JACK_DEFAULT_MIDI_TYPE, flags, 0);
            // JACK wants the callback set before activation. After a failure at any step, the
            // destructor closes the client.
            return m_port && jack_set_process_callback(m_client, process, self) == 0
                && jack_activate(m_client) == 0;
        }

        bool connect(const char* source, const char* destination)
        {
            if (!connectJackPorts(m_client, source, destination))
                return false;
            // The server takes the connection into its graph at one of its later cycles; until
            // then our port counts as unconnected, and an output would count as lost.
            const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
            while (jack_port_connected(m_port) == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            waitCycles(2);
            return true;
        }

        void waitCycles(unsigned cycles) const
        {
            // Two cycles from a count of 10 means waiting for 12; the deadline ends the wait if
            // the callback is not being run.
            const unsigned until = m_cycles.load() + cycles;
            const auto deadline = std::chrono::steady_clock::now() + kSettleTimeout;
            while (m_cycles.load() < until && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }

        // Called on JACK's process thread while another thread may be waiting, hence the atomic
        // counter.
        void countCycle() { m_cycles.fetch_add(1); }
        jack_port_t* port() const { return m_port; }
        // The full name as the server knows it, including any change it made to the client name,
        // which is what jack_connect() needs.
        const char* portName() const { return jack_port_name(m_port); }

    private:
        jack_client_t* m_client = nullptr;
        jack_port_t* m_port = nullptr;
        std::atomic<unsigned> m_cycles { 0 };
    };

    class JackInput final : public MidiInputPort {
    public:
        explicit JackInput(MidiBackend::Receiver receiver)
            : m_receiver(std::move(receiver))
        {
        }

        bool open(const std::string& source)
        {
            // For input the other client's port is the source and this one the destination;
            // JackOutput passes them the other way round.
            return m_client.open(JackPortIsInput, &JackInput::process, this)
                && m_client.connect(source.c_str(), m_client.portName());
        }

    private:
        static int process(jack_nframes_t frames, void* self)
        {
            auto* in = static_cast<JackInput*>(self);
            // The buffer is valid for this cycle only and has to be fetched again in each one.
            void* buffer = jack_port_get_buffer(in->m_client.port(), frames);
            const std::uint32_t count = jack_midi_get_event_count(buffer);
            for (std::uint32_t i = 0; i < count; ++i) {
                jack_midi_event_t event;
                // The receiver runs on JACK's process thread, so a slow one can hold up the audio
                // graph. Events without bytes are skipped.
                if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0)
                    in->m_receiver(MidiBackend::Bytes(event.buffer, event.buffer + event.size));
            }
            in->m_client.countCycle();
            return 0;
        }

        MidiBackend::Receiver m_receiver;
        PortClient m_client; // last: it stops the callback before the rest goes
    };

    struct RingDeleter {
        void operator()(jack_ringbuffer_t* ring) const { jack_ringbuffer_free(ring); }
    };

    class JackOutput final : public MidiOutputPort {
    public:
        // Creation can fail and leave null, which open() checks before the callback can use the
        // ring.
        JackOutput()
            : m_outbox(jack_ringbuffer_create(kOutboxBytes))
        {
        }
        ~JackOutput() override
        {
            // What was handed over still goes out: the last message of a transfer (an ACK,
            // a CANCEL) matters.
            const auto deadline = std::chrono::steady_clock::now() + kSettleTimeout;
            while (m_outbox && jack_ringbuffer_read_space(m_outbox.get()) > 0
                && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // An empty ring only means that the callback has taken the last message. These cycles
            // let it reach the other client before the port goes.
            m_client.waitCycles(2);
        }

        bool open(const std::string& destination)
        {
            return m_outbox && m_client.open(JackPortIsOutput, &JackOutput::process, this)
                && m_client.connect(m_client.portName(), destination.c_str());
        }

        // Blocks for up to about a second while the ring is full, then throws. The ring supports
        // one writer and one reader, so calls must not overlap on different threads.
        void send(const std::uint8_t* data, std::size_t size) override
        {
            const auto length = static_cast<std::uint32_t>(size);
            const auto deadline = std::chrono::steady_clock::now() + kSettleTimeout;
            jack_ringbuffer_t* outbox = m_outbox.get();
            // Room for length and bytes is awaited together, so a message is never half written. A
            // JACK ring holds one byte less than its size: 65536 - 1 - 4 leaves 65531 bytes for
            // the largest message.
            while (jack_ringbuffer_write_space(outbox) < sizeof length + size) {
                if (std::chrono::steady_clock::now() > deadline)
                    throw MidiError("the JACK MIDI output does not take more data");
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            jack_ringbuffer_write(outbox, reinterpret_cast<const char*>(&length), sizeof length);
            jack_ringbuffer_write(outbox, reinterpret_cast<const char*>(data), size);
        }

        // The destination's client closing takes the connection with it.
        bool reachesDevice() override { return jack_port_connected(m_client.port()) > 0; }

    private:
        // Whole messages only; one that does not fit into this cycle waits for the next.
        static int process(jack_nframes_t frames, void* self)
        {
            auto* out = static_cast<JackOutput*>(self);
            jack_ringbuffer_t* outbox = out->m_outbox.get();
            void* buffer = jack_port_get_buffer(out->m_client.port(), frames);
            // An output buffer must be cleared in every cycle before events are reserved, or old
            // contents could be sent again.
            jack_midi_clear_buffer(buffer);
            std::uint32_t length = 0;
            while (jack_ringbuffer_read_space(outbox) >= sizeof length) {
                // Peeking leaves the length in the ring, so a message that has to wait is found
                // whole in the next cycle.
                jack_ringbuffer_peek(outbox, reinterpret_cast<char*>(&length), sizeof length);
                // send() writes the length before the bytes: a message is taken only once all
                // of it is there, or the rest of its bytes would be read as the next length
                if (jack_ringbuffer_read_space(outbox) < sizeof length + length)
                    break;
                // All messages go out at frame 0 of the cycle, in the order they were sent. Null
                // means that the port buffer has no room left.
                jack_midi_data_t* at = jack_midi_event_reserve(buffer, 0, length);
                if (!at)
                    break;
                // With the space reserved, the message can leave the ring: a 3-byte one frees 7
                // bytes, 4 of them its length.
                jack_ringbuffer_read_advance(outbox, sizeof length);
                jack_ringbuffer_read(outbox, reinterpret_cast<char*>(at), length);
            }
            out->m_client.countCycle();
            return 0;
        }

        std::unique_ptr<jack_ringbuffer_t, RingDeleter> m_outbox;
        PortClient m_client; // last: it stops the callback before the outbox goes
    };
} // namespace

// This client is only used to query ports, so it is never activated. It is null when no server
// answers, and the lists are then empty.
JackMidiBackend::JackMidiBackend()
    : m_lister(openClient())
{
}

JackMidiBackend::~JackMidiBackend()
{
    if (m_lister)
        jack_client_close(m_lister);
}

// Tests for a server by opening a client and closing it at once.
bool JackMidiBackend::serverRunning()
{
    jack_client_t* client = openClient();
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

std::vector<std::string> JackMidiBackend::portNames(unsigned long flags)
{
    std::vector<std::string> names;
    if (!m_lister)
        return names;
    // A null name pattern matches every port. The result is null when nothing matches, otherwise
    // an array ended by a null pointer that jack_free() must release.
    const char** ports = jack_get_ports(m_lister, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    if (!ports)
        return names;
    for (int i = 0; ports[i]; ++i)
        names.emplace_back(ports[i]);
    jack_free(ports);
    return names;
}

std::vector<std::string> JackMidiBackend::inputNames()
{
    // JACK names directions from the port's own side: what this program reads from is another
    // client's output port.
    return portNames(JackPortIsOutput);
}

std::vector<std::string> JackMidiBackend::outputNames()
{
    return portNames(JackPortIsInput);
}

std::unique_ptr<MidiInputPort> JackMidiBackend::openInput(
    const std::string& name, Receiver receiver)
{
    auto port = std::make_unique<JackInput>(std::move(receiver));
    // When the open fails, the port object is destroyed on return and takes its client with it.
    return port->open(name) ? std::move(port) : nullptr;
}

std::unique_ptr<MidiOutputPort> JackMidiBackend::openOutput(const std::string& name)
{
    auto port = std::make_unique<JackOutput>();
    return port->open(name) ? std::move(port) : nullptr;
}

} // namespace sw
