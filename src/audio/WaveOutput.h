#pragma once

#include "audio/WaveOutDevice.h"
#include "document/WaveFileParser.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sw {

class SampleBuffer;
class UserPrompt;

// The wave output engine: plays a byte range of the document's PCM data once or as a
// seamless loop, or a WAV/AIFF file from disk, through a small ring of large buffers that it
// refills as the device returns them. Everything runs on the main thread; the device hands
// its returned buffers there.
class WaveOutput {
public:
    static constexpr int kMaxBuffers = 8;
    // One slot more than a play queues: while it plays, the next play's first buffer is made
    // in a slot the device does not hold.
    static constexpr int kSlots = kMaxBuffers + 1;
    static constexpr int kDefaultSeconds = 4;
    static constexpr int kDefaultBuffers = 6;
    // The largest buffer size the settings may ask for, in seconds.
    static constexpr int kMaxSeconds = 10;

    WaveOutput(WaveOutDevice& device, UserPrompt& prompt);
    virtual ~WaveOutput();

    WaveOutput(const WaveOutput&) = delete;
    WaveOutput& operator=(const WaveOutput&) = delete;

    // Published properties.
    std::int32_t deviceId() const { return m_deviceId; }
    void setDeviceId(std::int32_t id);
    const std::string& productName() const { return m_productName; }
    void setProductName(const std::string& name);
    // A play that does not loop has finished: all its buffers came back.
    std::function<void(WaveOutput& sender)> onPlayFinished;
    // The running stream failed (the sound server went away, the card was unplugged).
    std::function<void(WaveOutput& sender, const std::string& text)> onStreamFailed;

    const std::string& mapperName() const { return m_mapperName; }
    // The product names of the system's default device and of every device in order (list
    // index = device number + 1); empty when the system has no device.
    std::vector<std::string> deviceNames() const;

    // Whole seconds of audio per buffer, 1 to kMaxSeconds.
    void setSeconds(int seconds);
    int seconds() const { return m_seconds; }
    // Buffers queued at the start of a play, 1 to kMaxBuffers; more uses kMaxBuffers.
    void setBuffers(int buffers);
    int buffers() const { return m_buffers; }

    // The device format, set before open(); bits are always 16.
    void setFormat(std::uint16_t channels, std::uint32_t rate);
    std::uint16_t channels() const { return m_channels; }
    std::uint32_t rate() const { return m_rate; }

    // The document's PCM data; set once by the owner.
    void setSource(const SampleBuffer* source) { m_source = source; }

    // While set, Stop leaves the queued buffers playing out.
    void setKeepQueue(bool keep) { m_keepQueue = keep; }
    bool keepQueue() const { return m_keepQueue; }

    bool isOpen() const { return m_open; }
    bool isPlaying() const { return m_playing; }
    bool fileMode() const { return m_fileMode; }
    int channelMode() const { return m_channelMode; }
    // Buffers of the current play queued and not yet returned.
    std::int32_t outstanding() const { return m_outstanding; }
    // Returns still due from plays that were stopped; they never count for a later play.
    std::int32_t skipCount() const { return m_skipCount; }
    std::uint32_t bufferLength() const { return m_bufferLength; }
    int buffersInUse() const { return m_buffersInUse; }
    // The last failure of a prepare, write or unprepare, as text.
    const std::string& lastError() const { return m_lastError; }

    virtual void open();
    virtual void refreshBuffers();
    virtual void close();
    virtual void CloseDevice();
    virtual void stop();
    virtual std::uint32_t position();
    virtual void setChannels(int mode);
    virtual bool playFile(const std::string& path);
    virtual void play(std::uint32_t start, std::uint32_t length, bool loop);
    // The loop of [start, start + length) played on from skip bytes into it: the queued
    // buffers go and the next one the device takes begins there.
    void playLoopFrom(std::uint32_t start, std::uint32_t length, std::uint32_t skip);

private:
    struct Slot {
        std::unique_ptr<std::uint8_t[]> block;
        std::uint32_t capacity = 0;
        std::uint32_t sourceOffset = 0;
        std::uint32_t consumedAt = 0;
        WaveHeader header;
        // The play each write of this header belongs to, oldest first: the device returns a
        // header once per write, in the order written, possibly long after a reset.
        std::deque<std::uint32_t> writtenIn;
    };

    Slot& slot(int k) { return m_slots[static_cast<std::size_t>(k - 1)]; }
    static int nextSlot(int k) { return k == kSlots ? 1 : k + 1; }

    void playRange(std::uint32_t start, std::uint32_t length, bool loop, std::uint32_t skip = 0);
    void onBufferDone(WaveHeader& header);
    bool belongsToThisPlay(const WaveHeader& header);
    void endPlayGeneration();
    void onDeviceError(const std::string& text);
    void closeSteps();
    void freeSlots();
    bool grow(Slot& s, std::uint32_t bytes);
    void fillLinear(Slot& s, std::uint32_t offset, std::uint32_t bytes);
    void fillCyclic(
        std::uint8_t* into, std::uint32_t bytes, std::uint32_t& consumed, std::uint32_t& position);
    void readSource(std::uint8_t* into, std::uint32_t offset, std::uint32_t bytes);
    void queue(Slot& s);
    void check(WaveOutDevice::Result result);

    WaveOutDevice& m_device;
    UserPrompt& m_prompt;

    std::int32_t m_deviceId = 0;
    std::string m_productName;
    std::string m_mapperName;
    int m_seconds = kDefaultSeconds;
    int m_buffers = kDefaultBuffers;
    std::uint16_t m_channels = 2;
    std::uint32_t m_rate = 44100;

    const SampleBuffer* m_source = nullptr;
    std::unique_ptr<WaveFileParser> m_file;
    bool m_fileIsAiff = false;

    std::uint32_t m_playStart = 0;
    std::uint32_t m_playLength = 0;
    std::uint32_t m_readPosition = 0;
    std::uint32_t m_consumed = 0;
    std::uint32_t m_bufferLength = 0;
    int m_buffersInUse = 0;
    bool m_restart = false;
    bool m_wrap = false;
    bool m_lastBuffer = false;
    std::int32_t m_outstanding = 0;
    std::int32_t m_skipCount = 0;
    std::uint32_t m_generation = 0;
    int m_fillSlot = 1;
    int m_doneSlot = 1;
    std::array<Slot, kSlots> m_slots;
    std::vector<std::uint8_t> m_refreshScratch;

    bool m_open = false;
    bool m_playing = false;
    bool m_active = false;
    bool m_keepQueue = false;
    bool m_fileMode = false;
    std::uint32_t m_savedVolume = 0xFFFFFFFFu;
    int m_channelMode = 3;
    std::string m_lastError;
};

} // namespace sw
