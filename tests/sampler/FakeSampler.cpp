/*
 * Plays the far end of MIDI sample dumps, both receiving them and sending its own. Messages queued
 * by receive are taken one at a time by the run thread, which handles them and answers through
 * m_toProgram. An own sample goes out on a second thread, whose waits for answers are fed by the
 * first. The queues and results are guarded by one mutex, with one condition variable to signal
 * changes. The script says which packets are refused, delayed or cancelled, and whether answers
 * are awaited at all.
 */
#include "FakeSampler.h"

#include "support/Polling.h"

namespace sw::test {

FakeSampler::FakeSampler(Script script, Sender toProgram)
    : m_script(std::move(script))
    , m_toProgram(std::move(toProgram))
{
    // Started in the body, once the script and the sender that run uses are in place.
    m_thread = std::thread(&FakeSampler::run, this);
}

FakeSampler::~FakeSampler()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // Wakes both threads, as run and awaitAnswer wait on the same condition variable. The run
    // thread is joined first because handling a request can start a new sender thread.
    m_changed.notify_all();
    m_thread.join();
    if (m_sender.joinable())
        m_sender.join();
}

void FakeSampler::receive(Bytes message)
{
    {
        std::lock_guard lock(m_mutex);
        m_inbox.push_back(std::move(message));
    }
    m_changed.notify_all();
}

void FakeSampler::setSample(std::vector<std::int16_t> words, std::uint32_t periodNs)
{
    std::lock_guard lock(m_mutex);
    m_sample = std::move(words);
    m_samplePeriod = periodNs;
}

void FakeSampler::sendOwnSample(std::uint32_t number)
{
    // Assigning to a std::thread that is still joinable ends the program, so an earlier transfer
    // is waited for here.
    if (m_sender.joinable())
        m_sender.join();
    m_sender = std::thread(&FakeSampler::sendSample, this, number);
}

bool FakeSampler::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    // The mutex isn't held here, so the condition may call dumps, requests and the other getters
    // that lock it.
    return waitUntil(condition, timeout);
}

std::vector<FakeSampler::Dump> FakeSampler::dumps()
{
    // The caller gets a copy made under the lock, which stays unchanged while the dump goes on.
    std::lock_guard lock(m_mutex);
    return m_dumps;
}

std::vector<std::uint32_t> FakeSampler::requests()
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<FakeSampler::Bytes> FakeSampler::received()
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

int FakeSampler::handshakesReceived(std::uint8_t type)
{
    std::lock_guard lock(m_mutex);
    int n = 0;
    // Byte 3 holds the handshake type. The size test comes first, so shorter messages are never
    // read past their end.
    for (const Bytes& m : m_received)
        n += m.size() == SdsMessage::kHandshakeBytes && m[3] == type;
    return n;
}

bool FakeSampler::sendFinished()
{
    std::lock_guard lock(m_mutex);
    return m_sendFinished;
}

void FakeSampler::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // A MIDI system under load may lose a message now and then. After a long silence a
        // closed-loop receiver asks again for what it waits for; the program resends its
        // last message.
        if (!m_changed.wait_for(
                lock, std::chrono::seconds(5), [this] { return m_stop || !m_inbox.empty(); })) {
            // Also after a complete dump: the next header or our last ACK may be the one lost.
            const bool waiting = m_dumps.empty() || !m_dumps.back().cancelled;
            // No repeat is asked for while sending, where deliver does its own resending, nor
            // after a cancelled dump, where nothing more is expected.
            if (!m_sending && !m_script.openLoop && waiting) {
                const auto kk = static_cast<std::uint8_t>(m_packetIndex & 0x7F);
                lock.unlock();
                m_toProgram(SdsMessage::handshake(m_script.cc, SdsMessage::kNak, kk));
                lock.lock();
            }
            continue;
        }
        // Stopping comes before the inbox: messages still queued are dropped.
        if (m_stop)
            return;
        const Bytes message = std::move(m_inbox.front());
        m_inbox.pop_front();
        m_received.push_back(message);
        // handle takes the mutex itself and releases it before it answers, so receive and the
        // getters aren't blocked while m_toProgram runs.
        lock.unlock();
        handle(message);
        lock.lock();
        // handle may have queued an answer that the sender thread is waiting for in awaitAnswer.
        m_changed.notify_all();
    }
}

void FakeSampler::handle(const Bytes& m)
{
    const std::uint8_t cc = m_script.cc;
    const auto kind = SdsMessage::classify(m.data(), m.size(), cc);
    auto answer = [&](std::uint8_t type, std::uint8_t packet) {
        if (!m_script.openLoop)
            m_toProgram(SdsMessage::handshake(cc, type, packet));
    };
    std::unique_lock lock(m_mutex);
    // During a transfer of our own, handshakes go to the sender thread by their type byte, and
    // everything else is ignored, so no dump or request can start in the middle.
    if (m_sending) {
        if (kind == SdsMessage::Kind::Ack || kind == SdsMessage::Kind::Nak
            || kind == SdsMessage::Kind::Cancel || kind == SdsMessage::Kind::Wait)
            m_answers.push_back(m[3]);
        return;
    }
    switch (kind) {
    case SdsMessage::Kind::Header: {
        // A header with the same number before any packet is a repeat: it is acknowledged again
        // without adding a second dump.
        if (!m_dumps.empty() && m_dumps.back().packetNumbers.empty()
            && m_dumps.back().number == SdsMessage::get7(&m[4], 2)) {
            lock.unlock();
            answer(SdsMessage::kAck, 0); // the header again: our ACK was lost
            return;
        }
        Dump d;
        d.number = SdsMessage::get7(&m[4], 2);
        d.format = m[6];
        d.periodNs = SdsMessage::get7(&m[7], 3);
        d.words = SdsMessage::get7(&m[10], 3);
        d.loopStart = SdsMessage::get7(&m[13], 3);
        d.loopEnd = SdsMessage::get7(&m[16], 3);
        d.loopType = m[19];
        m_dumps.push_back(d);
        m_packetIndex = 0;
        m_nakDone.clear();
        lock.unlock();
        answer(SdsMessage::kAck, 0);
        return;
    }
    case SdsMessage::Kind::Packet: {
        if (m_dumps.empty())
            return;
        Dump& d = m_dumps.back();
        const int index = m_packetIndex;
        const std::uint8_t kk = m[4];
        // The index counts on while packet numbers wrap at 128: with index 128 the new packet is
        // number 0 and a repeat is 127. A repeat is acknowledged but its data isn't stored twice.
        if (index > 0 && kk == ((index - 1) & 0x7F)) {
            lock.unlock();
            answer(SdsMessage::kAck, kk); // the last packet again: our ACK was lost
            return;
        }
        // Noted before the packet is judged, so refused attempts show up too: with packet 2
        // refused once the list reads 0, 1, 2, 2, 3.
        d.packetNumbers.push_back(kk);
        d.packetSizes.push_back(m.size());
        // The last packet may be partly filled: 100 words arrive as 40, 40 and 20.
        const std::size_t count = std::min<std::size_t>(40, d.words - d.data.size());
        std::int16_t words[40];
        const bool good = SdsMessage::decodePacket(m.data(), m.size(), count, words);
        if (index == m_script.cancelAt) {
            d.cancelled = true;
            lock.unlock();
            m_toProgram(SdsMessage::handshake(cc, SdsMessage::kCancel, kk));
            return;
        }
        // A packet that fails to decode is refused each time, a scripted one only once. The index
        // stays put, so the resent packet is taken as the same one.
        if (!good || (m_script.nakOnce.count(index) && !m_nakDone.count(index))) {
            m_nakDone.insert(index);
            lock.unlock();
            answer(SdsMessage::kNak, kk);
            return;
        }
        d.data.insert(d.data.end(), words, words + count);
        ++m_packetIndex;
        const bool wait = m_script.waitBefore.count(index) > 0;
        lock.unlock();
        if (wait && !m_script.openLoop) {
            m_toProgram({ 0xF0, 0x7E, cc, SdsMessage::kWait, kk, 0xF7 });
            std::this_thread::sleep_for(m_script.waitPause);
        }
        answer(SdsMessage::kAck, kk);
        return;
    }
    case SdsMessage::Kind::Cancel:
        if (!m_dumps.empty())
            m_dumps.back().cancelled = true;
        return;
    case SdsMessage::Kind::Request: {
        if (m.size() < SdsMessage::kRequestBytes)
            return;
        const std::uint32_t number = SdsMessage::get7(&m[4], 2);
        m_requests.push_back(number);
        lock.unlock();
        // Sending needs its own thread: this one must stay free to take in the answers that the
        // transfer waits for.
        sendOwnSample(number);
        return;
    }
    default:
        return;
    }
}

bool FakeSampler::stopping()
{
    std::lock_guard lock(m_mutex);
    return m_stop;
}

// Takes the oldest queued answer. 0 means that none came within 5 seconds or that the sampler is
// stopping; callers tell the two apart with stopping.
std::uint8_t FakeSampler::awaitAnswer()
{
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(
            lock, std::chrono::seconds(5), [this] { return m_stop || !m_answers.empty(); })
        || m_stop)
        return 0;
    const std::uint8_t a = m_answers.front();
    m_answers.pop_front();
    return a;
}

void FakeSampler::sendSample(std::uint32_t number)
{
    std::vector<std::int16_t> sample;
    std::uint32_t period;
    {
        // The sample is copied, so a later setSample doesn't affect this transfer. Old answers are
        // dropped, or one left from an earlier transfer would acknowledge the new header.
        std::lock_guard lock(m_mutex);
        m_sending = true;
        m_sendFinished = false;
        m_answers.clear();
        sample = m_sample;
        period = m_samplePeriod;
    }
    const std::uint8_t cc = m_script.cc;
    const auto words = static_cast<std::uint32_t>(sample.size());
    // Sends a message and, closed loop, until it is acknowledged; false when cancelled.
    auto deliver = [&](const Bytes& message) {
        for (;;) {
            m_toProgram(message);
            if (m_script.openLoop) {
                std::this_thread::sleep_for(m_script.openLoopGap);
                return true;
            }
            const std::uint8_t a = awaitAnswer();
            if (a == SdsMessage::kAck)
                return true;
            if (a == 0 && !stopping())
                continue; // nothing came back: the message or its answer was lost
            // A cancel ends the transfer, and so does the 0 returned on stopping. A NAK falls
            // through and the loop sends the message again.
            if (a != SdsMessage::kNak && a != SdsMessage::kWait)
                return false;
            // After a WAIT the real answer is still to come. If it isn't an ACK, the message is
            // sent again.
            if (a == SdsMessage::kWait && awaitAnswer() == SdsMessage::kAck)
                return true;
        }
    };
    bool ok = deliver(SdsMessage::header(cc, number, period, words));
    std::uint8_t kk = 0;
    int index = 0;
    for (std::uint32_t at = 0; ok && at < words; at += 40, ++index) {
        const std::size_t count = std::min<std::uint32_t>(40, words - at);
        Bytes packet = SdsMessage::packet(cc, kk, sample.data() + at, count);
        // The packet is spoiled by flipping one checksum bit. In closed loop the program must
        // refuse it with a NAK before the good copy goes out; any other answer ends the transfer.
        if (m_script.nakOnce.count(index) && !m_nakDone.count(index)) {
            m_nakDone.insert(index);
            Bytes spoiled = packet;
            spoiled[SdsMessage::kChecksumOffset] ^= 0x01;
            if (m_script.openLoop)
                packet = spoiled; // open loop keeps what arrives
            else
                m_toProgram(spoiled);
            if (!m_script.openLoop && awaitAnswer() != SdsMessage::kNak)
                ok = false;
        }
        if (ok)
            ok = deliver(packet);
        // Only the number on the wire wraps, from 127 to 0; index goes on counting and is what the
        // script refers to.
        kk = (kk + 1) & 0x7F;
    }
    // Reached after a cancel as well, so m_sendFinished says that the transfer is over, not that
    // it succeeded.
    std::lock_guard lock(m_mutex);
    m_sending = false;
    m_sendFinished = true;
    m_changed.notify_all();
}

} // namespace sw::test
