/*
 * Sends and receives samples as MIDI Sample Dump messages. sendSample and receiveSample set the
 * shared transfer state, open the ports and launch a worker; the port callbacks then report
 * progress through the proceed and abort flags, on which waitForProceed blocks. In the closed loop
 * an ACK releases the next step of a send, in the open loop the output's report that a message is
 * out. endOfSend and endOfReception close the ports and pass control on, to the sequencer after a
 * pause or to the completion.
 */
#include "sampler/SdsDriver.h"

#include "document/SampleBuffer.h"
#include "document/SegmentReader.h"
#include "sampler/MidiInput.h"
#include "sampler/MidiOutput.h"
#include "sampler/SampleReceiveWorker.h"
#include "sampler/SampleSendWorker.h"
#include "sampler/SendSequencer.h"
#include "sampler/StatusPanel.h"
#include "util/ByteOrder.h"
#include "util/MainThread.h"
#include "util/Rounding.h"
#include "util/UserPrompt.h"

#include <cstdio>
#include <cstring>

namespace sw {

SdsDriver::SdsDriver(MainThread& mainThread, UserPrompt& prompt)
    : m_mainThread(mainThread)
    , m_prompt(prompt)
{
}

SdsDriver::~SdsDriver()
{
    // Destroying a joinable std::thread ends the program, and the pause thread still uses this
    // object's mutex and flags.
    if (m_pauseThread.joinable())
        m_pauseThread.join();
}

void SdsDriver::setSampleSource(SegmentReader* source)
{
    m_reader = source;
}

void SdsDriver::abort()
{
    raiseAbort();
}

void SdsDriver::raiseAbort()
{
    // Under the lock of the wait: set between a waiting thread's look at the flags and its
    // sleep, the wake-up would be lost and the thread would wait for ever.
    {
        std::lock_guard lock(m_waitMutex);
        m_abort = true;
    }
    m_wake.notify_all();
}

void SdsDriver::setFileStream(std::span<const std::uint8_t> stream)
{
    m_fileStream = stream;
}

void SdsDriver::setProfile(const SamplerProfile& profile)
{
    m_profile = profile;
}

void SdsDriver::setDocumentStream(SampleBuffer* stream)
{
    m_document = stream;
}

void SdsDriver::setStatusPanel(StatusPanel* panel)
{
    m_status = panel;
}

void SdsDriver::setMidiPorts(MidiInput* input, MidiOutput* output)
{
    m_input = input;
    m_output = output;
}

void SdsDriver::setSequencer(SendSequencer* sequencer)
{
    // A pending resume belongs to the sequence being replaced.
    if (m_pauseThread.joinable())
        m_pauseThread.join();
    m_sequencer = sequencer;
}

void SdsDriver::clearAbort()
{
    // sendSample resets m_abort alone, so the other two flags last through a whole sequence of
    // samples until this is called.
    m_abort = false;
    m_cancelledBySampler = false;
    m_devicesFailed = false;
}

bool SdsDriver::isAborted()
{
    // A local abort() does not show here; only a cancel from the sampler during a send, or failed
    // devices, does.
    return m_cancelledBySampler || m_devicesFailed;
}

void SdsDriver::checkPortsOpened(bool inputNeeded, bool outputNeeded)
{
    const bool inputOpen = m_input && m_input->isOpen();
    const bool outputOpen = m_output && m_output->isOpen();
    if ((inputNeeded && !inputOpen) || (outputNeeded && !outputOpen)) {
        // Raising the abort makes waitForProceed return false. The caller still launches its
        // worker, so the transfer ends on the usual path, where the ports are closed and the user
        // is told.
        m_devicesFailed = true;
        raiseAbort();
    }
}

void SdsDriver::sampleList(std::array<std::uint8_t, kSampleListBytes>& destination)
{
    destination = m_sampleList;
}

void SdsDriver::runWithDevice(const Procedure& procedure)
{
    // Runs at once on the caller's thread, since the ports are opened by each transfer and not
    // here. SamplerTransfer relies on this for its by-reference captures.
    procedure();
}

// ---- Sending ----

void SdsDriver::sendSample(const SendSampleArgs& args)
{
    m_chained = args.chained;
    m_afterSend = args.afterSend;
    m_sampleNumber = args.sampleNumber;
    m_receiveMode = false;

    // Throws when there is no reader, so it comes before the busy flag is set and a port is
    // opened.
    prepareReader(args);

    m_displayNumber = args.displayNumber;
    m_sampleRate = args.sampleRate;
    m_singleSample = args.singleSample;
    m_abort = false;
    m_packetsSent = 0;
    m_busy = true;

    if (m_output) {
        // The handler is in place before the port opens, so no report can come too early for it.
        m_output->OnMidiOutput = [this] { outputDone(); };
        m_output->setDeviceId(m_profile.midiOutput);
        m_output->open();
    }
    // The open loop expects no answers, so the input stays closed.
    if (!openLoop() && m_input) {
        m_input->OnMidiInput = [this] { inputHandler(); };
        m_input->setDeviceId(m_profile.midiInput);
        m_input->open();
        m_input->start();
    }
    checkPortsOpened(!openLoop(), true);
    Worker::launch(std::make_unique<SampleSendWorker>(m_mainThread, *this));
}

std::uint32_t SdsDriver::wordsToSend() const
{
    // During a send m_sampleLength counts bytes, during a reception words. A stereo frame of 4
    // bytes is mixed to one word: 8 bytes make 2 words when mixed and 4 otherwise.
    return m_sampleLength / (m_stereoMix ? 4u : 2u);
}

void SdsDriver::send(const SdsMessage::Bytes& message, bool keepForResend)
{
    if (keepForResend) {
        // The copy is stored before the message goes out, because a request to resend may arrive
        // on another thread as soon as it does. The lock covers the copy, not the sending.
        std::lock_guard lock(m_messageMutex);
        m_message = message;
    }
    if (!m_output)
        throw MidiError("no MIDI output");
    m_output->sendSysEx(message);
}

void SdsDriver::setProceed(bool value)
{
    {
        std::lock_guard lock(m_waitMutex);
        m_proceed = value;
    }
    if (value)
        m_wake.notify_all();
}

bool SdsDriver::waitForProceed()
{
    std::unique_lock lock(m_waitMutex);
    m_wake.wait(lock, [this] { return m_proceed.load() || m_abort.load(); });
    // Taking the flag uses it up, so one go-ahead releases one wait. One that came before the wait
    // is not lost, but two before the same wait count as one. When an abort is also set, the abort
    // wins.
    m_proceed = false;
    return !m_abort;
}

std::string SdsDriver::percentText(double percent)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", percent);
    return text;
}

void SdsDriver::putStatusLater(const std::string& text)
{
    // The text is captured by value because the task runs on the main thread after the caller has
    // moved on.
    m_mainThread.post([this, text] { putStatus(text); });
}

void SdsDriver::putStatus(const std::string& text)
{
    if (m_status)
        m_status->setText(text);
}

void SdsDriver::putSendProgress()
{
    // Only full packets count: 4000 words are 100 packets, so 25 sent show 25.00%. A sample
    // shorter than one packet would give 0, and 1 is used to avoid dividing by it.
    const std::uint32_t packets = wordsToSend() / SdsMessage::kWordsPerPacket;
    const double p = double(m_packetsSent) / double(packets ? packets : 1) * 100.0;
    if (m_singleSample)
        putStatus("Sending: " + percentText(p));
    else
        putStatus("Sending # " + std::to_string(m_displayNumber) + ": " + percentText(p));
}

void SdsDriver::outputDone()
{
    // The receiving port went away: the rest of the transfer would reach nobody.
    if (m_busy && m_output && m_output->lost() && !m_devicesFailed) {
        m_devicesFailed = true;
        raiseAbort();
        return;
    }
    // In the closed loop the sampler's ACK gives the go-ahead, not the end of the output; during a
    // reception the output carries only our own messages.
    if (!openLoop() || m_receiveMode)
        return;
    if (m_packetsSent % 5 == 0)
        putSendProgress();
    setProceed(true);
}

void SdsDriver::endOfSend()
{
    putStatus(kInactive);
    if (!openLoop() && m_input)
        m_input->close();
    if (m_output)
        m_output->close();
    // From here on a lost port no longer counts as a failed transfer in outputDone.
    m_busy = false;
    if (m_devicesFailed)
        m_prompt.error(kMidiError);
    // A chained send goes on through its afterSend procedure, so resuming the sequencer as well
    // would advance it twice.
    if (m_chained)
        return;
    resumeSequencerAfterPause();
}

void SdsDriver::resumeSequencerAfterPause()
{
    if (!m_sequencer)
        return;
    // Assigning to a std::thread that is still joinable ends the program, so the previous pause is
    // waited out first.
    if (m_pauseThread.joinable())
        m_pauseThread.join();
    SendSequencer* sequencer = m_sequencer;
    const auto pause = m_pause;
    // An abort ends the pause at once: the sequence then sees it and ends.
    m_pauseThread = std::thread([this, sequencer, pause] {
        {
            std::unique_lock lock(m_waitMutex);
            const auto aborted = [this] { return m_abort.load(); };
            if (pause) {
                m_wake.wait_for(lock, *pause, aborted);
            } else {
                using namespace std::chrono;
                // Without a set pause the wait ends on a whole second, between one and two seconds
                // away: started at 10.3 it ends at 12.0, after 1.7 seconds.
                m_wake.wait_until(lock, floor<seconds>(system_clock::now()) + seconds(2), aborted);
            }
        }
        // The lock is released by now, so whatever the resumed sequence starts can take the wait
        // mutex at once.
        sequencer->resume();
    });
}

// ---- Receiving ----

void SdsDriver::receiveSample(std::uint32_t number, ReceiveCompletion completion)
{
    m_receiveCompletion = std::move(completion);
    // Numbers from kNoRequest up mean that the sampler starts the dump itself. Slot 5 arrives as 5
    // when it is to be requested, and as kNoRequest + 5 when it is not; both leave 5 in
    // m_sampleNumber.
    m_requestWanted = number < kNoRequest;
    m_sampleNumber = m_requestWanted ? number : number - kNoRequest;
    m_receiveMode = true;
    m_singleSample = false;
    m_abort = false;
    // Set before the input opens: a sampler that sends on its own may start at once, and
    // the whole sample may be in before the worker runs; its last proceed must not be lost.
    m_awaitingHeader = true;
    setProceed(false);
    m_acceptedWords = 0;
    m_bytesStored = 0;
    m_busy = true;

    if (m_input) {
        m_input->OnMidiInput = [this] { inputHandler(); };
        m_input->setDeviceId(m_profile.midiInput);
        m_input->open();
        m_input->start();
    }
    // Handshakes are sent in the closed loop alone, so the open loop leaves the output closed.
    if (!openLoop() && m_output) {
        m_output->OnMidiOutput = [this] { outputDone(); };
        m_output->setDeviceId(m_profile.midiOutput);
        m_output->open();
    }
    checkPortsOpened(true, !openLoop());
    Worker::launch(std::make_unique<SampleReceiveWorker>(m_mainThread, *this));
}

void SdsDriver::reply(std::uint8_t type, std::uint8_t packet)
{
    const SdsMessage::Bytes message = SdsMessage::handshake(cc(), type, packet);
    {
        std::lock_guard lock(m_messageMutex);
        m_message = message;
    }
    try {
        if (m_output)
            m_output->sendSysEx(message);
    } catch (const MidiError&) {
        // The reception goes on; the sampler resends or cancels.
    }
}

void SdsDriver::endOfReception(bool failed)
{
    if (m_input)
        m_input->close();
    if (!openLoop() && m_output)
        m_output->close();
    m_receiveMode = false;
    m_busy = false;
    // A failed request has said so already.
    if (m_devicesFailed && !failed)
        m_prompt.error(kMidiError);
    // Moved out before the call, so a completion that starts another reception can store its own
    // without it being cleared here.
    const ReceiveCompletion completion = std::move(m_receiveCompletion);
    m_receiveCompletion = nullptr;
    if (completion) {
        if (failed || m_abort)
            completion(0, 0, 0);
        else
            completion(1, m_sampleRate, 2 * m_sampleLength);
    }
    m_abort = false;
}

// ---- MIDI input, main thread ----

void SdsDriver::inputHandler()
{
    while (m_input && m_input->messageCount() > 0) {
        const SdsMessage::Bytes event = m_input->getMidiEvent();
        if (event.empty())
            continue;
        const SdsMessage::Kind kind = SdsMessage::classify(event.data(), event.size(), cc());
        if (kind == SdsMessage::Kind::Cancel) {
            // Only a cancelled send has to be remembered for isAborted, which the sequence between
            // samples depends on; a reception ends on m_abort alone.
            if (!m_receiveMode)
                m_cancelledBySampler = true;
            raiseAbort();
            continue;
        }
        if (!m_receiveMode) {
            if (kind == SdsMessage::Kind::Ack) {
                const int kk = SdsMessage::packetNumber(event.data(), event.size());
                if (kk >= 0 && kk % 5 == 0)
                    putSendProgress();
                // One ACK is handled per call, since the proceed flag holds a single go-ahead.
                // Messages still queued wait for the next call.
                setProceed(true);
                return;
            }
            handleSendEvent(event, kind);
        } else if (handleReceiveEvent(event, kind)) {
            return;
        }
    }
}

void SdsDriver::handleSendEvent(const SdsMessage::Bytes& event, SdsMessage::Kind kind)
{
    // Messages of other devices and channels are not answers to us; resending on them would
    // put a packet twice on the line and let the next ACK count for the wrong one.
    if (kind == SdsMessage::Kind::Wait || kind == SdsMessage::Kind::Foreign)
        return;
    const int fifth = SdsMessage::packetNumber(event.data(), event.size());
    if (fifth < 0)
        return;
    putStatus("Resending packet " + std::to_string(fifth - 1));
    SdsMessage::Bytes again;
    {
        // Copied under the lock and sent outside it, so a thread in send() is not held up by the
        // output. Proceed stays unset: the sender keeps waiting until the repeated message is
        // acknowledged.
        std::lock_guard lock(m_messageMutex);
        again = m_message;
    }
    try {
        if (m_output && !again.empty())
            m_output->sendSysEx(again);
    } catch (const MidiError&) {
    }
}

bool SdsDriver::handleReceiveEvent(const SdsMessage::Bytes& event, SdsMessage::Kind kind)
{
    // A reception has two stages: until a header is accepted packets are ignored, and afterwards
    // further headers are. True comes back only when acceptPacket has answered a packet with an
    // ACK.
    if (m_awaitingHeader) {
        if (kind == SdsMessage::Kind::Header)
            acceptHeader(event);
        return false;
    }
    if (kind == SdsMessage::Kind::Packet)
        return acceptPacket(event);
    return false;
}

void SdsDriver::acceptHeader(const SdsMessage::Bytes& event)
{
    SdsMessage::HeaderFields header;
    if (!SdsMessage::readHeader(event.data(), event.size(), header))
        return;
    const char* refusal = nullptr;
    if (!m_document)
        refusal = kMidiError;
    else if (header.format != SdsMessage::kFormat16)
        refusal = kWrongFormat;
    else if (header.periodNs < kShortestPeriodNs)
        refusal = kBadPeriod;
    else if (header.words == 0)
        refusal = kEmptySample;
    if (refusal) {
        // The abort comes before the prompt, so the waiting thread is released without depending
        // on the user's answer.
        raiseAbort();
        m_prompt.error(refusal);
        return;
    }
    // The header gives the time per sample in nanoseconds: 22676 gives 44099.49 and so 44099
    // hertz, which roundSampleRate can later turn into 44100.
    m_sampleRate = static_cast<std::uint32_t>(roundHalfEven64(1e9 / header.periodNs));
    m_sampleLength = header.words;
    m_acceptedWords = header.words;
    // Room for the whole sample at once (at most 4 MiB: the length has 21 bits); the data
    // length grows with every stored packet.
    m_document->resize(2 * header.words);
    m_document->resizePreserving(0);
    m_bytesStored = 0;
    // No packet has the number -1, so the first one cannot be mistaken for a repeat.
    m_lastStoredPacket = -1;
    m_awaitingHeader = false;
    // This ACK tells the sampler to go on with the first packet.
    if (!openLoop())
        reply(SdsMessage::kAck, 0);
}

bool SdsDriver::acceptPacket(const SdsMessage::Bytes& event)
{
    const int kk = SdsMessage::packetNumber(event.data(), event.size());
    if (kk < 0)
        return false;
    m_lastPacket = static_cast<std::uint32_t>(kk);
    // Consecutive packets never share a number: this is the last one again, sent because our
    // ACK was lost. Storing it twice would shift the rest of the sample.
    if (kk == m_lastStoredPacket) {
        if (!openLoop())
            reply(SdsMessage::kAck, static_cast<std::uint8_t>(kk));
        return !openLoop();
    }
    const std::uint32_t total = 2 * m_sampleLength;
    const std::uint32_t stored = m_bytesStored;
    if (stored >= total)
        return false; // the sample is complete; a late or repeated packet has no room
    const std::uint32_t full = total / 80 * 80;
    // The last packet may be partly filled. For 100 words total is 200 and full is 160: at 0 and
    // 80 stored bytes 40 words are taken, at 160 the remaining 20.
    const std::size_t words = stored < full ? SdsMessage::kWordsPerPacket : (total - stored) / 2;

    std::int16_t decoded[SdsMessage::kWordsPerPacket];
    const bool good = SdsMessage::decodePacket(event.data(), event.size(), words, decoded);
    // The open loop cannot ask for a packet again, so a damaged one is stored all the same;
    // leaving it out would shift everything after it.
    if (good || openLoop()) {
        m_document->resizePreserving(stored + std::uint32_t(2 * words));
        std::memcpy(m_document->data() + stored, decoded, 2 * words);
        m_bytesStored = stored + std::uint32_t(2 * words);
        m_lastStoredPacket = kk;
        // Set only after the data and the counters are in place, so a released thread finds them
        // up to date.
        setProceed(true);
        if (!openLoop()) {
            reply(SdsMessage::kAck, static_cast<std::uint8_t>(kk));
            return true;
        }
        return false;
    }
    // m_lastStoredPacket is left alone, so the same packet sent again after the NAK is stored and
    // not taken for a repeat.
    setProceed(false);
    putStatus("Error in packet:" + std::to_string(kk));
    reply(SdsMessage::kNak, static_cast<std::uint8_t>(kk));
    return false;
}

// ---- The segment reader ----

void SdsDriver::prepareReader(const SendSampleArgs& args)
{
    if (!m_reader)
        throw MidiError("no segment reader");
    SegmentReader::Settings& r = m_reader->settings();
    if (m_document)
        m_reader->setSourceA({ m_document->data(), m_document->length() });
    m_reader->setSourceB(m_fileStream);
    r.useSourceB = args.chained;
    // The reader hands out little-endian words; a big-endian source is read as such.
    r.invertSwap = args.bigEndianSource;
    r.swapBytes = false;
    r.start = args.start;
    const bool frames = args.linked || args.channels == 1;
    if (frames) {
        r.outputChannels = args.channels;
        r.sourceStep = 1;
        // Every frame of a linked stereo sample goes, as the mean of its two words: the
        // reader reads both channels' bytes.
        r.length = args.length * args.channels;
        m_stereoMix = args.channels == 2;
    } else {
        // One channel of a stereo document goes by itself: the step of 2 passes over the other
        // channel's words, and length already counts one channel only.
        r.outputChannels = 1;
        r.sourceStep = 2;
        r.length = args.length;
        m_stereoMix = false;
    }
    r.blockSize = m_stereoMix ? 4 : 2;
    // Asked for only after the settings above are complete; wordsToSend derives the size of the
    // dump from it.
    m_sampleLength = m_reader->outputLength();
    m_reader->prepare();
}

std::int16_t SdsDriver::nextWord()
{
    const std::span<const std::uint8_t> frame = m_reader->nextBlock();
    // Past the end of the source the words are 0, which fills up the last packet with silence.
    if (frame.size() < 2)
        return 0;
    const auto left = static_cast<std::int16_t>(readLE16(frame.data()));
    if (!m_stereoMix || frame.size() < 4)
        return left;
    const auto right = static_cast<std::int16_t>(readLE16(frame.data() + 2));
    // The sum is formed as int and cannot overflow: 30000 and 30000 give 60000, then 30000.
    // Division drops the fraction towards zero, so -3 and 0 give -1.
    return static_cast<std::int16_t>((left + right) / 2);
}

} // namespace sw
