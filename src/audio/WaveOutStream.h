#pragma once

#include "audio/SpscRing.h"
#include "audio/StreamResampler.h"
#include "audio/WaveOutDevice.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

namespace sw {

class MainThread;
class VoicePlayer;

// The part every streaming back end shares: the buffer queue, the position, the volume and
// the hand-over of finished buffers to the main thread. A back end opens its stream with
// beginStream(), calls render() from its audio thread for every period, and calls
// endStream() once its audio thread has stopped.
//
// render() takes no lock and allocates nothing. Finished buffers go into a ring; a small
// notifier thread, woken through a semaphore, posts their delivery to the main thread.
// reset() takes the queue away from the audio thread for a moment (the audio thread plays
// silence if it comes by then), so when it returns no buffer is read any more.
//
// An output that runs at another rate than the sample gets the stream through a converter;
// positions and finished buffers still count the sample's own frames, as they are heard.
class WaveOutStream : public WaveOutDevice {
public:
    static constexpr std::size_t kQueueCapacity = 32;
    // A watched stream whose audio thread has not asked for a period for this long has lost
    // its output (the sound server died, the card went); the error handler hears it once.
    static constexpr std::chrono::milliseconds kStallLimit { 3000 };
    static constexpr const char* kOutputLostMessage
        = "The sound output has stopped: the sound server or the device has gone away.";

    explicit WaveOutStream(MainThread& mainThread);
    ~WaveOutStream() override;

    bool isOpen() const override { return m_open; }
    void detach() override;

    Result prepare(WaveHeader& header) override;
    Result unprepare(WaveHeader& header) override;
    Result write(WaveHeader& header) override;
    Result reset() override;
    Result position(std::uint32_t& bytes) override;
    Result volume(std::uint32_t& volume) override;
    Result setVolume(std::uint32_t volume) override;
    std::string errorText(Result result) override;

    enum class SampleType { Int16, Float32 };

    // Live voices mixed into every period after the queued buffers; null for none. When
    // this returns the audio thread no longer uses the player given before.
    void setVoices(VoicePlayer* voices);

    // Audio thread: writes frames interleaved frames of outputChannels samples.
    void render(void* output, unsigned frames) noexcept;

    // The rate the output runs at; the sample's rate unless it had to be converted.
    std::uint32_t outputRate() const { return m_outputRate; }

protected:
    // outputRate 0 (or the format's rate) plays the sample as it is; any other rate converts.
    // Throws std::runtime_error when the converter cannot be made.
    void beginStream(const WaveFormat& format, unsigned outputChannels, SampleType type,
        DoneHandler onDone, ErrorHandler onError, std::uint32_t outputRate = 0);
    // Returns what is still queued and marks the device closed.
    void endStream();

    // Any thread: a failure of the running stream, delivered to the error handler.
    void reportStreamError(const char* text) noexcept;
    // Called once the stream runs, by back ends whose audio thread asks for periods without
    // pause: from then until endStream() a stall is reported as the loss of the output.
    void watchForStall() { m_watching.store(true); }

    // The back end's own explanation of the last Error result.
    void setBackendMessage(std::string text) { m_backendMessage = std::move(text); }

private:
    struct Notifications;

    void takeQueue();
    void giveQueue();
    void returnQueued();
    void complete(WaveHeader* header);
    void emitFrames(const std::uint8_t* source, unsigned frames, void* output, SampleType type,
        unsigned at, std::uint32_t volume) const noexcept;
    // Takes up to frames frames from the queue into output; finished buffers are completed,
    // or, when converting, held until heard (streamIndex is the stream frame of output[0]).
    unsigned pull(void* output, SampleType type, unsigned frames, std::uint32_t volume,
        std::uint32_t& consumed, bool& finished, std::uint64_t streamIndex) noexcept;
    bool renderConverted(void* output, unsigned frames, std::uint32_t volume) noexcept;
    void postDelivery();
    static void deliver(const std::weak_ptr<Notifications>& notes);
    void notifierLoop();
    // Notifier thread: reports a watched stream whose periods stopped.
    void checkStall(std::uint64_t& seen, std::chrono::steady_clock::time_point& quietSince);

    MainThread& m_mainThread;
    std::shared_ptr<Notifications> m_notes;
    std::counting_semaphore<> m_wake { 0 };
    std::atomic<bool> m_quit { false };
    std::atomic<bool> m_watching { false };
    std::atomic<bool> m_lossReported { false };
    std::atomic<std::uint64_t> m_periods { 0 }; // render() calls, for the stall watch
    std::thread m_notifier;

    bool m_open = false;
    std::string m_backendMessage;

    // Who owns the queue right now: nobody, the audio thread, or reset().
    enum Access : int { Idle, Rendering, Resetting };
    std::atomic<int> m_access { Idle };

    // Audio-thread state; reset() touches it only while it holds the queue.
    SpscRing<WaveHeader*, kQueueCapacity> m_pending;
    WaveHeader* m_current = nullptr;
    std::uint32_t m_offset = 0;
    std::array<std::uint8_t, 4> m_carry {};
    unsigned m_carryBytes = 0;

    unsigned m_sourceChannels = 2;
    unsigned m_blockAlign = 4;
    unsigned m_outputChannels = 2;
    SampleType m_sampleType = SampleType::Int16;
    std::uint32_t m_outputRate = 0;
    std::unique_ptr<StreamResampler> m_resampler;
    std::vector<float> m_converted; // one piece of the converter's output
    VoicePlayer* m_voices = nullptr;

    std::atomic<std::uint32_t> m_position { 0 };
    std::atomic<std::uint32_t> m_volume { 0xFFFFFFFFu };
};

} // namespace sw
