#pragma once

#include "document/WaveFormat.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace sw {

// One buffer handed to a wave-out device. The owner keeps it alive and leaves data and
// length alone while it is queued; the device reads the bytes from its audio thread.
struct WaveHeader {
    static constexpr std::uint32_t kDone = 0x01;
    static constexpr std::uint32_t kPrepared = 0x02;
    static constexpr std::uint32_t kInQueue = 0x10;

    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    std::atomic<std::uint32_t> flags { 0 };

    bool prepared() const { return (flags.load() & kPrepared) != 0; }
    bool inQueue() const { return (flags.load() & kInQueue) != 0; }
    bool done() const { return (flags.load() & kDone) != 0; }
};

// A sound output with the semantics of a classic wave-out device: 16-bit PCM buffers are
// written to a queue and played back to back; each one comes back, on the main thread, when
// it has been played or when the device is reset: once for every write, in the order the
// device finished them. The position counts the bytes played since
// the last reset. The volume is a 32-bit word, left channel in the low and right channel in
// the high half, 0xFFFF being full scale. Every operation runs on the main thread.
class WaveOutDevice {
public:
    // Result codes; the numbers are the ones users quote from error captions.
    enum Result : int {
        Ok = 0,
        Error = 1,
        BadDeviceId = 2,
        Allocated = 4,
        InvalidHandle = 5,
        NoDriver = 6,
        NoMemory = 7,
        InvalidParameter = 11,
        BadFormat = 32,
        StillPlaying = 33,
        Unprepared = 34,
    };

    static constexpr int kDefaultDevice = -1;
    // Capability names hold at most this many characters.
    static constexpr std::size_t kMaxProductName = 31;

    using DoneHandler = std::function<void(WaveHeader&)>;
    using ErrorHandler = std::function<void(const std::string&)>;

    virtual ~WaveOutDevice() = default;

    // Output devices, numbered 0 .. count - 1; kDefaultDevice is the system's default.
    virtual int deviceCount() = 0;
    virtual Result productName(int deviceId, std::string& name) = 0;

    // Opens the device for the format. Finished buffers are handed to onDone and failures of
    // the running stream to onError, both on the main thread; the handlers are kept after
    // close() so that returns still queued reach their owner, until detach().
    virtual Result open(
        int deviceId, const WaveFormat& format, DoneHandler onDone, ErrorHandler onError)
        = 0;
    // Returns every queued buffer (as reset() does) and closes.
    virtual Result close() = 0;
    virtual bool isOpen() const = 0;
    // Drops the handlers: returns not yet delivered are discarded.
    virtual void detach() = 0;

    virtual Result prepare(WaveHeader& header) = 0;
    virtual Result unprepare(WaveHeader& header) = 0;
    virtual Result write(WaveHeader& header) = 0;
    // Stops at once and returns all queued buffers; the position goes back to 0.
    virtual Result reset() = 0;
    virtual Result position(std::uint32_t& bytes) = 0;

    virtual Result volume(std::uint32_t& volume) = 0;
    virtual Result setVolume(std::uint32_t volume) = 0;

    // The text that explains a result code.
    virtual std::string errorText(Result result) = 0;
};

// The standard texts of the result codes.
std::string standardWaveOutErrorText(WaveOutDevice::Result result);

// The header rules every device keeps, given whether it is open: a header is prepared before
// it is written, is not written twice, and is not unprepared while queued.
WaveOutDevice::Result prepareHeader(bool open, WaveHeader& header);
WaveOutDevice::Result unprepareHeader(bool open, WaveHeader& header);
WaveOutDevice::Result checkWritable(bool open, const WaveHeader& header);
// A header that passed checkWritable goes into the queue.
void markQueued(WaveHeader& header);

} // namespace sw
