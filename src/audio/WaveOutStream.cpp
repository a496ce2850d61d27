/*
 * Plays queued 16-bit PCM buffers from an audio callback and hands them back on the main thread.
 * write() puts a header into a ring that render() empties on the audio thread, directly or through
 * a resampler when the output runs at another rate. Finished headers go into a second ring, and
 * the notifier thread is woken to post a task that calls the owner's handler. m_access gives the
 * playing state to either render() or a main-thread operation; render() puts out silence when it
 * finds the state taken.
 */
#include "audio/WaveOutStream.h"

#include "audio/SharedPcm.h"
#include "audio/VoicePlayer.h"
#include "util/ByteOrder.h"
#include "util/MainThread.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sw {

// What the delivery task on the main thread needs; it outlives the device while such a task
// is still queued.
struct WaveOutStream::Notifications {
    // Filled by render() or by returnQueued(), which exclude each other through m_access, so the
    // ring sees one producer at a time.
    SpscRing<WaveHeader*, kQueueCapacity> done;
    DoneHandler onDone;
    ErrorHandler onError;
    std::atomic<bool> deliveryPosted { false };
    std::atomic<bool> errorPending { false };
    std::array<char, 256> errorText {};
    // Buffers written and not yet delivered back; main thread only. Bounding it keeps both
    // rings from overflowing.
    std::size_t inFlight = 0;
};

WaveOutStream::WaveOutStream(MainThread& mainThread)
    : m_mainThread(mainThread)
    , m_notes(std::make_shared<Notifications>())
    , m_notifier([this] { notifierLoop(); })
{
}

WaveOutStream::~WaveOutStream()
{
    m_quit.store(true);
    m_wake.release();
    m_notifier.join();
}

namespace {
    // How often the notifier looks at the periods of a watched stream.
    constexpr std::chrono::milliseconds kStallCheck { 250 };
} // namespace

void WaveOutStream::notifierLoop()
{
    std::uint64_t seen = 0;
    auto quietSince = std::chrono::steady_clock::now();
    for (;;) {
        const bool woken = m_wake.try_acquire_for(kStallCheck);
        if (m_quit.load())
            return;
        if (woken)
            postDelivery();
        checkStall(seen, quietSince);
    }
}

void WaveOutStream::checkStall(
    std::uint64_t& seen, std::chrono::steady_clock::time_point& quietSince)
{
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t periods = m_periods.load(std::memory_order_relaxed);
    // While the stream is unwatched or periods keep arriving, the quiet time restarts from now, so
    // a stream that begins to be watched gets the full limit.
    if (!m_watching.load() || periods != seen) {
        seen = periods;
        quietSince = now;
        return;
    }
    // The exchange runs only once the limit is reached, and lets one report through until
    // beginStream() clears the flag.
    if (now - quietSince >= kStallLimit && !m_lossReported.exchange(true))
        reportStreamError(kOutputLostMessage);
}

void WaveOutStream::postDelivery()
{
    if (m_notes->deliveryPosted.exchange(true))
        return;
    // The task holds only a weak reference; when it runs after the stream is gone, it finds
    // nothing and returns.
    m_mainThread.post([notes = std::weak_ptr<Notifications>(m_notes)] { deliver(notes); });
}

void WaveOutStream::deliver(const std::weak_ptr<Notifications>& weak)
{
    const std::shared_ptr<Notifications> notes = weak.lock();
    if (!notes)
        return;
    // Cleared first: anything finishing from here on posts a new delivery.
    notes->deliveryPosted.store(false);
    WaveHeader* header = nullptr;
    while (notes->done.pop(header)) {
        // Counted down before the handler runs, so a handler that writes the buffer again finds
        // room for it.
        --notes->inFlight;
        if (notes->onDone)
            notes->onDone(*header);
    }
    if (notes->errorPending.load()) {
        // Copied before the flag is cleared: the reporter writes only while it is clear.
        const std::string text(notes->errorText.data());
        notes->errorPending.store(false);
        if (notes->onError)
            notes->onError(text);
    }
}

void WaveOutStream::detach()
{
    m_notes->onDone = nullptr;
    m_notes->onError = nullptr;
}

namespace {
    constexpr unsigned kConvertedPiece = 1024; // frames converted per step of a period
    // In the converting path a buffer moves to the resampler once it is read, so at worst all
    // queued ones are held there.
    static_assert(WaveOutStream::kQueueCapacity <= StreamResampler::kMaxHeld);
} // namespace

// Sets the playing state without taking the queue, so render() must not run until this returns.
// m_current is dropped without being returned, so an earlier stream must have gone through
// endStream() first.
void WaveOutStream::beginStream(const WaveFormat& format, unsigned outputChannels, SampleType type,
    DoneHandler onDone, ErrorHandler onError, std::uint32_t outputRate)
{
    m_sourceChannels = format.channels == 1 ? 1 : 2;
    m_blockAlign = m_sourceChannels * 2;
    m_outputChannels = outputChannels == 1 ? 1 : 2;
    m_sampleType = type;
    m_outputRate = outputRate == 0 ? format.sampleRate : outputRate;
    m_resampler.reset();
    if (m_outputRate != format.sampleRate) {
        m_resampler
            = std::make_unique<StreamResampler>(m_outputChannels, format.sampleRate, m_outputRate);
        m_converted.assign(std::size_t(kConvertedPiece) * m_outputChannels, 0.0f);
    }
    m_current = nullptr;
    m_offset = 0;
    m_carryBytes = 0;
    m_position.store(0);
    m_lossReported.store(false);
    m_notes->onDone = std::move(onDone);
    m_notes->onError = std::move(onError);
    m_open = true;
}

void WaveOutStream::endStream()
{
    m_watching.store(false);
    takeQueue();
    returnQueued();
    giveQueue();
    m_open = false;
}

void WaveOutStream::setVoices(VoicePlayer* voices)
{
    // Once the queue is taken no mix is running, so the previous player may be destroyed after
    // this returns.
    takeQueue();
    m_voices = voices;
    giveQueue();
}

void WaveOutStream::takeQueue()
{
    // The audio thread holds the queue only for the few microseconds of one period.
    for (;;) {
        // A failed exchange overwrites expected, so it is set anew on each round. A thread that
        // already holds the queue would spin here forever.
        int expected = Idle;
        if (m_access.compare_exchange_weak(expected, Resetting, std::memory_order_acquire))
            return;
        std::this_thread::yield();
    }
}

void WaveOutStream::giveQueue()
{
    m_access.store(Idle, std::memory_order_release);
}

// Call it with the queue held. The flags are final before the push, since the main thread may pop
// the header at once. Nobody is woken here; the caller does that after its last buffer.
void WaveOutStream::complete(WaveHeader* header)
{
    header->flags.fetch_and(~WaveHeader::kInQueue);
    header->flags.fetch_or(WaveHeader::kDone);
    m_notes->done.push(header);
}

void WaveOutStream::returnQueued()
{
    bool any = false;
    if (m_resampler) {
        // The buffers still being heard come back first: they were queued before the rest.
        m_resampler->release(true, [&](WaveHeader* held) {
            complete(held);
            any = true;
        });
        m_resampler->reset();
    }
    if (m_current) {
        complete(m_current);
        m_current = nullptr;
        any = true;
    }
    WaveHeader* header = nullptr;
    while (m_pending.pop(header)) {
        complete(header);
        any = true;
    }
    m_offset = 0;
    m_carryBytes = 0;
    m_position.store(0);
    if (any)
        postDelivery();
}

WaveOutDevice::Result WaveOutStream::prepare(WaveHeader& header)
{
    return prepareHeader(m_open, header);
}

WaveOutDevice::Result WaveOutStream::unprepare(WaveHeader& header)
{
    return unprepareHeader(m_open, header);
}

WaveOutDevice::Result WaveOutStream::write(WaveHeader& header)
{
    if (const Result r = checkWritable(m_open, header); r != Ok)
        return r;
    // Buffers returned by reset() count until deliver() has handed them back, so a full queue
    // stays full until then.
    if (m_notes->inFlight == kQueueCapacity)
        return NoMemory;
    // Flags and count come before the push: from then on render() may finish the header at any
    // moment.
    markQueued(header);
    ++m_notes->inFlight;
    m_pending.push(&header);
    return Ok;
}

WaveOutDevice::Result WaveOutStream::reset()
{
    if (!m_open)
        return InvalidHandle;
    takeQueue();
    returnQueued();
    giveQueue();
    return Ok;
}

WaveOutDevice::Result WaveOutStream::position(std::uint32_t& bytes)
{
    if (!m_open)
        return InvalidHandle;
    bytes = m_position.load(std::memory_order_relaxed);
    return Ok;
}

WaveOutDevice::Result WaveOutStream::volume(std::uint32_t& volume)
{
    volume = m_volume.load(std::memory_order_relaxed);
    return Ok;
}

WaveOutDevice::Result WaveOutStream::setVolume(std::uint32_t volume)
{
    m_volume.store(volume, std::memory_order_relaxed);
    return Ok;
}

std::string WaveOutStream::errorText(Result result)
{
    if (result == Error && !m_backendMessage.empty())
        return m_backendMessage;
    return standardWaveOutErrorText(result);
}

void WaveOutStream::reportStreamError(const char* text) noexcept
{
    Notifications& notes = *m_notes;
    // An error raised while another is pending is dropped. The text is cut to 255 characters, and
    // the flag is set last so that deliver() finds the text complete.
    if (!notes.errorPending.load()) {
        std::strncpy(notes.errorText.data(), text, notes.errorText.size() - 1);
        notes.errorText.back() = '\0';
        notes.errorPending.store(true);
    }
    m_wake.release();
}

namespace {
    // Half volume, gain 0x8000, turns 10000 into 10000 * 32768 / 65535 = 5000. The largest
    // product, -32768 * 65534, still fits 32 bits.
    inline std::int32_t scaled(std::int32_t sample, std::uint32_t gain)
    {
        // Full scale passes the samples through untouched.
        return gain == 0xFFFF ? sample : sample * static_cast<std::int32_t>(gain) / 0xFFFF;
    }
} // namespace

// Writes from output frame `at` on. A mono source goes to both sides, each at its own gain; mono
// output takes the mean of both channels and the left gain only.
void WaveOutStream::emitFrames(const std::uint8_t* source, unsigned frames, void* output,
    SampleType type, unsigned at, std::uint32_t volume) const noexcept
{
    const std::uint32_t leftGain = volume & 0xFFFF;
    const std::uint32_t rightGain = volume >> 16;
    const unsigned outCh = m_outputChannels;
    auto put = [&](unsigned index, std::int32_t value) {
        if (type == SampleType::Float32)
            static_cast<float*>(output)[index] = static_cast<float>(value) / 32768.0f;
        else
            static_cast<std::int16_t*>(output)[index] = static_cast<std::int16_t>(value);
    };
    for (unsigned f = 0; f < frames; ++f, source += m_blockAlign) {
        // Queued buffers may be refreshed while they play (little-endian host, as the
        // document's data).
        const std::int32_t left = static_cast<std::int16_t>(loadSharedWord(source));
        const std::int32_t right
            = m_sourceChannels == 2 ? static_cast<std::int16_t>(loadSharedWord(source + 2)) : left;
        const unsigned index = (at + f) * outCh;
        if (outCh == 2) {
            put(index, scaled(left, leftGain));
            put(index + 1, scaled(right, rightGain));
        } else {
            put(index, scaled((left + right) / 2, leftGain));
        }
    }
}

// Fills up to `frames` frames from the queue and returns how many it made; fewer means the queue
// ran dry. consumed counts source bytes, those of split frames included, and finished is set only
// if a header was completed here. A header of length 0 passes through the split branch and is done
// at once.
unsigned WaveOutStream::pull(void* output, SampleType type, unsigned frames, std::uint32_t volume,
    std::uint32_t& consumed, bool& finished, std::uint64_t streamIndex) noexcept
{
    unsigned produced = 0;
    while (produced < frames) {
        if (!m_current) {
            if (!m_pending.pop(m_current))
                break;
            m_offset = 0;
        }
        const std::uint8_t* data = m_current->data;
        const std::uint32_t length = m_current->length;
        const std::uint32_t available = length - m_offset;
        // With 4-byte frames, a 10-byte buffer gives two whole frames here and leaves 2 bytes for
        // m_carry; the next buffer's first 2 bytes complete that frame, and its remainder comes
        // through here again.
        if (m_carryBytes == 0 && available >= m_blockAlign) {
            const unsigned n = std::min<std::uint32_t>(available / m_blockAlign, frames - produced);
            emitFrames(data + m_offset, n, output, type, produced, volume);
            m_offset += n * m_blockAlign;
            consumed += n * m_blockAlign;
            produced += n;
        } else {
            // A frame split between two buffers.
            while (m_carryBytes < m_blockAlign && m_offset < length) {
                m_carry[m_carryBytes++] = loadSharedByte(data + m_offset++);
                ++consumed;
            }
            if (m_carryBytes == m_blockAlign) {
                emitFrames(m_carry.data(), 1, output, type, produced, volume);
                m_carryBytes = 0;
                ++produced;
            }
        }
        if (m_offset == length) {
            if (m_resampler) {
                // Read is not yet heard: the resampler keeps the header with the stream index
                // where it ends, and renderConverted() completes it on release.
                m_resampler->hold(m_current, streamIndex + produced);
            } else {
                complete(m_current);
                finished = true;
            }
            m_current = nullptr;
        }
    }
    return produced;
}

bool WaveOutStream::renderConverted(void* output, unsigned frames, std::uint32_t volume) noexcept
{
    bool finished = false;
    unsigned done = 0;
    while (done < frames) {
        const unsigned piece = std::min(frames - done, kConvertedPiece);
        const unsigned made = m_resampler->render(
            m_converted.data(), piece, [&](float* block, unsigned want, std::uint64_t index) {
                std::uint32_t consumed = 0;
                return pull(block, SampleType::Float32, want, volume, consumed, finished, index);
            });
        m_resampler->release(false, [&](WaveHeader* header) {
            complete(header);
            finished = true;
        });
        const std::size_t count = std::size_t(made) * m_outputChannels;
        const std::size_t at = std::size_t(done) * m_outputChannels;
        if (m_sampleType == SampleType::Float32) {
            std::memcpy(
                static_cast<float*>(output) + at, m_converted.data(), count * sizeof(float));
        } else {
            auto* out = static_cast<std::int16_t*>(output) + at;
            // A float of 1.0 scales to 32768, which would wrap to -32768 without the clamp.
            for (std::size_t i = 0; i < count; ++i)
                out[i] = static_cast<std::int16_t>(
                    std::clamp(std::lrint(m_converted[i] * 32768.0f), -32768l, 32767l));
        }
        done += made;
        if (made < piece)
            break;
    }
    const std::size_t sampleBytes = m_sampleType == SampleType::Float32 ? 4 : 2;
    if (done < frames) {
        std::memset(
            static_cast<std::uint8_t*>(output) + std::size_t(done) * m_outputChannels * sampleBytes,
            0, std::size_t(frames - done) * m_outputChannels * sampleBytes);
    }
    // Source frames times source frame size, so callers get a position in the bytes they wrote,
    // whatever the output rate.
    m_position.store(static_cast<std::uint32_t>(m_resampler->sampleFramesHeard() * m_blockAlign),
        std::memory_order_relaxed);
    return finished;
}

void WaveOutStream::render(void* output, unsigned frames) noexcept
{
    // Counted even when the queue is taken, because the notifier reads a standing count as a lost
    // output.
    m_periods.fetch_add(1, std::memory_order_relaxed);
    const std::size_t sampleBytes = m_sampleType == SampleType::Float32 ? 4 : 2;
    int expected = Idle;
    // One try only: the audio thread must not wait for the main thread, so a period that meets a
    // reset is silent.
    if (!m_access.compare_exchange_strong(expected, Rendering, std::memory_order_acquire)) {
        std::memset(output, 0, std::size_t(frames) * m_outputChannels * sampleBytes);
        return;
    }
    const std::uint32_t volume = m_volume.load(std::memory_order_relaxed);
    bool finished = false;
    if (m_resampler) {
        finished = renderConverted(output, frames, volume);
    } else {
        std::uint32_t consumed = 0;
        const unsigned produced = pull(output, m_sampleType, frames, volume, consumed, finished, 0);
        if (produced < frames) {
            const std::size_t skip = std::size_t(produced) * m_outputChannels * sampleBytes;
            std::memset(static_cast<std::uint8_t*>(output) + skip, 0,
                std::size_t(frames - produced) * m_outputChannels * sampleBytes);
        }
        m_position.store(
            m_position.load(std::memory_order_relaxed) + consumed, std::memory_order_relaxed);
    }
    // Voices are added after the silence fill and the volume, so they sound with an empty queue
    // and setVolume() does not touch them.
    if (m_voices) {
        if (m_sampleType == SampleType::Float32)
            m_voices->mix(static_cast<float*>(output), frames, m_outputChannels, m_outputRate);
        else
            m_voices->mix(
                static_cast<std::int16_t*>(output), frames, m_outputChannels, m_outputRate);
    }
    giveQueue();
    if (finished)
        m_wake.release();
}

} // namespace sw
