#pragma once

#include "sampler/SamplerDriver.h"
#include "sampler/SdsMessage.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace sw {

class MainThread;
class UserPrompt;

// The MIDI Sample Dump Standard driver (the component SDST): sends one segment of the
// document to a sampler, or receives one sample from it. Closed loop waits for the sampler's
// handshake after every message; open loop paces itself on the output's sent events. Each
// transfer runs on a worker of its own (SampleSendWorker, SampleReceiveWorker); the operations, the
// MIDI events and the end handlers run on the main thread.
class SdsDriver final : public SamplerDriver {
public:
    static constexpr const char* kComponentName = "SDST";
    static constexpr std::uint32_t kNoRequest = 100000;
    static constexpr const char* kInactive = "Inactive";
    static constexpr const char* kWrongFormat = "Incorrect sample format (must be 16 bit!)";
    static constexpr const char* kBadPeriod = "Incorrect sample period (must not be 0!)";
    // 1 MHz, the highest rate a sample of this program may have; shorter periods are refused
    // like a period of 0.
    static constexpr std::uint32_t kShortestPeriodNs = 1000;
    static constexpr const char* kEmptySample = "Incorrect sample length (must not be 0!)";
    static constexpr const char* kMidiError = "Error opening midi devices!";

    SdsDriver(MainThread& mainThread, UserPrompt& prompt);
    ~SdsDriver() override;

    void setSampleSource(SegmentReader* source) override;
    void abort() override;
    void setFileStream(std::span<const std::uint8_t> stream) override;
    void setProfile(const SamplerProfile& profile) override;
    void setDocumentStream(SampleBuffer* stream) override;
    void setStatusPanel(StatusPanel* panel) override;
    void setMidiPorts(MidiInput* input, MidiOutput* output) override;
    void setSequencer(SendSequencer* sequencer) override;
    void clearAbort() override;
    // True once the sampler cancelled a send, until ClearAbort: the sequence then stops and
    // the send counts as aborted. Abort from the program leaves it False; the callers keep
    // their own flag for that.
    bool isAborted() override;
    // A transfer whose MIDI ports did not open ends at once with kMidiError, instead of
    // waiting for an answer that cannot come; until ClearAbort it counts as aborted.
    bool devicesFailed() override { return m_devicesFailed; }
    void sampleList(std::array<std::uint8_t, kSampleListBytes>& destination) override;
    void runWithDevice(const Procedure& procedure) override;
    void sendSample(const SendSampleArgs& args) override;
    void receiveSample(std::uint32_t number, ReceiveCompletion completion) override;

    // The pause after every sent sample before the sequencer goes on. Nullopt (the default)
    // waits until the clock's seconds have advanced by two: one to two seconds.
    void setSamplePause(std::optional<std::chrono::milliseconds> pause) { m_pause = pause; }

    // Words announced by the header a reception accepted; 0 before one is accepted.
    std::uint32_t acceptedWords() const { return m_acceptedWords; }

    // True while a send or a reception runs (until its end handler has run).
    bool busy() const { return m_busy.load(); }

private:
    friend class SampleSendWorker;
    friend class SampleReceiveWorker;

    // "12.34%".
    static std::string percentText(double percent);

    // Worker side.
    void send(const SdsMessage::Bytes& message, bool keepForResend);
    bool waitForProceed(); // false when aborted
    void setProceed(bool value);
    void raiseAbort();
    void putStatusLater(const std::string& text);
    void prepareReader(const SendSampleArgs& args);
    std::int16_t nextWord();
    std::uint32_t wordsToSend() const;

    // Main thread side.
    void inputHandler();
    void handleSendEvent(const SdsMessage::Bytes& event, SdsMessage::Kind kind);
    bool handleReceiveEvent(const SdsMessage::Bytes& event, SdsMessage::Kind kind);
    void acceptHeader(const SdsMessage::Bytes& event);
    bool acceptPacket(const SdsMessage::Bytes& event);
    void outputDone();
    void putStatus(const std::string& text);
    void putSendProgress();
    void reply(std::uint8_t type, std::uint8_t packet);
    void endOfSend();
    void endOfReception(bool failed);
    void resumeSequencerAfterPause();
    // After opening the ports of a transfer: the ones it needs are open, else it is ended.
    void checkPortsOpened(bool inputNeeded, bool outputNeeded);
    std::uint8_t cc() const { return m_profile.sdsChannel(); }
    bool openLoop() const { return m_profile.openLoop != 0; }

    MainThread& m_mainThread;
    UserPrompt& m_prompt;

    SamplerProfile m_profile;
    SegmentReader* m_reader = nullptr;
    SampleBuffer* m_document = nullptr;
    std::span<const std::uint8_t> m_fileStream;
    StatusPanel* m_status = nullptr;
    MidiInput* m_input = nullptr;
    MidiOutput* m_output = nullptr;
    SendSequencer* m_sequencer = nullptr;

    std::atomic<bool> m_abort { false };
    std::atomic<bool> m_cancelledBySampler { false };
    std::atomic<bool> m_devicesFailed { false };
    std::atomic<bool> m_proceed { false };
    std::atomic<bool> m_receiveMode { false };
    std::uint32_t m_acceptedWords = 0; // main thread
    std::atomic<bool> m_awaitingHeader { false };
    std::atomic<bool> m_busy { false };
    std::mutex m_waitMutex;
    std::condition_variable m_wake;

    bool m_requestWanted = false;
    std::uint32_t m_sampleNumber = 0;
    std::atomic<std::uint32_t> m_sampleRate { 0 };
    std::atomic<std::uint32_t> m_sampleLength { 0 }; // sending: bytes; receiving: words
    std::atomic<std::uint32_t> m_packetsSent { 0 };
    std::atomic<std::uint32_t> m_lastPacket { 0 };
    int m_lastStoredPacket = -1; // since the header

    std::atomic<std::uint32_t> m_bytesStored { 0 };
    std::mutex m_messageMutex;
    SdsMessage::Bytes m_message;
    bool m_singleSample = false;
    std::int32_t m_displayNumber = 0;
    bool m_chained = false;
    Procedure m_afterSend;
    bool m_stereoMix = false;
    ReceiveCompletion m_receiveCompletion;
    std::array<std::uint8_t, kSampleListBytes> m_sampleList {};

    std::optional<std::chrono::milliseconds> m_pause;
    std::thread m_pauseThread;
};

} // namespace sw
