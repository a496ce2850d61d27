#pragma once

#include "audio/SpscRing.h"
#include "audio/WaveOutDevice.h"

#include <array>
#include <atomic>
#include <memory>
#include <semaphore>
#include <thread>

namespace sw {

class MainThread;

// The part every streaming back end shares: the buffer queue, the position, the volume and
// the hand-over of finished buffers to the main thread. A back end opens its stream with
// beginStream(), calls render() from its audio thread for every period, and calls
// endStream() once its audio thread has stopped.
//
// render() takes no lock and allocates nothing. Finished buffers go into a ring; a small
// notifier thread, woken through a semaphore, posts their delivery to the main thread.
// reset() takes the queue away from the audio thread for a moment (the audio thread plays
// silence if it comes by then), so when it returns no buffer is read any more.
class WaveOutStream : public WaveOutDevice {
public:
    static constexpr std::size_t kQueueCapacity = 32;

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

    // Audio thread: writes frames interleaved frames of outputChannels samples.
    void render(void* output, unsigned frames) noexcept;

protected:
    void beginStream(const WaveFormat& format, unsigned outputChannels, SampleType type,
        DoneHandler onDone, ErrorHandler onError);
    // Returns what is still queued and marks the device closed.
    void endStream();

    // Any thread: a failure of the running stream, delivered to the error handler.
    void reportStreamError(const char* text) noexcept;

    // The back end's own explanation of the last Error result.
    void setBackendMessage(std::string text) { m_backendMessage = std::move(text); }

private:
    struct Notifications;

    void takeQueue();
    void giveQueue();
    void returnQueued();
    void complete(WaveHeader* header);
    void emitFrames(const std::uint8_t* source, unsigned frames, void* output, unsigned at,
        std::uint32_t volume) const noexcept;
    void postDelivery();
    static void deliver(const std::weak_ptr<Notifications>& notes);
    void notifierLoop();

    MainThread& m_mainThread;
    std::shared_ptr<Notifications> m_notes;
    std::counting_semaphore<> m_wake { 0 };
    std::atomic<bool> m_quit { false };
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

    std::atomic<std::uint32_t> m_position { 0 };
    std::atomic<std::uint32_t> m_volume { 0xFFFFFFFFu };
};

} // namespace sw
