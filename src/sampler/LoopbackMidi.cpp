/*
 * Joins the two ends of an in-process cable by keeping one callback for each direction and calling
 * it on the thread that sends. Opening a port sets its flag and, for the input, stores the
 * program's receiver; destroying the port object undoes this. Ports hold a reference to the
 * backend, so they must be gone before it is. One mutex guards both receivers and both flags.
 */
#include "sampler/LoopbackMidi.h"

namespace sw {

class LoopbackMidi::Input final : public MidiInputPort {
public:
    explicit Input(LoopbackMidi& owner)
        : m_owner(owner)
    {
    }
    ~Input() override
    {
        std::lock_guard lock(m_owner.m_mutex);
        m_owner.m_program = nullptr;
        m_owner.m_inputOpen = false;
    }

private:
    LoopbackMidi& m_owner;
};

class LoopbackMidi::Output final : public MidiOutputPort {
public:
    explicit Output(LoopbackMidi& owner)
        : m_owner(owner)
    {
    }
    ~Output() override
    {
        std::lock_guard lock(m_owner.m_mutex);
        m_owner.m_outputOpen = false;
    }
    void send(const std::uint8_t* data, std::size_t size) override
    {
        Receiver peer;
        {
            // Copied under the lock and called after it is released, so the mutex is not held
            // while the peer runs. A peer replaced in between can still get this message.
            std::lock_guard lock(m_owner.m_mutex);
            peer = m_owner.m_peer;
        }
        if (peer)
            peer(Bytes(data, data + size));
    }

private:
    LoopbackMidi& m_owner;
};

std::vector<std::string> LoopbackMidi::inputNames()
{
    return { kInputName };
}

std::vector<std::string> LoopbackMidi::outputNames()
{
    return { kOutputName };
}

std::unique_ptr<MidiInputPort> LoopbackMidi::openInput(const std::string& name, Receiver receiver)
{
    std::lock_guard lock(m_mutex);
    // One input at a time: a second open gives null until the first port is destroyed, and so does
    // a name other than kInputName.
    if (name != kInputName || m_inputOpen)
        return nullptr;
    m_program = std::move(receiver);
    m_inputOpen = true;
    return std::make_unique<Input>(*this);
}

std::unique_ptr<MidiOutputPort> LoopbackMidi::openOutput(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    if (name != kOutputName || m_outputOpen)
        return nullptr;
    m_outputOpen = true;
    return std::make_unique<Output>(*this);
}

void LoopbackMidi::setPeer(Receiver peer)
{
    std::lock_guard lock(m_mutex);
    m_peer = std::move(peer);
}

void LoopbackMidi::sendToProgram(Bytes message)
{
    Receiver program;
    {
        std::lock_guard lock(m_mutex);
        program = m_program;
    }
    if (program)
        program(std::move(message));
}

bool LoopbackMidi::inputOpen()
{
    std::lock_guard lock(m_mutex);
    return m_inputOpen;
}

bool LoopbackMidi::outputOpen()
{
    std::lock_guard lock(m_mutex);
    return m_outputOpen;
}

} // namespace sw
