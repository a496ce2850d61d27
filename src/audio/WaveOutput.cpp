#include "audio/WaveOutput.h"

#include "audio/SharedPcm.h"
#include "document/SampleBuffer.h"
#include "document/WaveProbe.h"
#include "util/ByteOrder.h"
#include "util/UserPrompt.h"

#include <algorithm>
#include <cstring>

namespace sw {

namespace {
    constexpr std::uint32_t kSlack = 16;
    constexpr const char* kBadFormatText
        = "Soundcard cannot cope with playback rate of sample;\r\nTry the default output in "
          "Preferences, or check that the sound server (PipeWire, PulseAudio or JACK) is running.";
    constexpr std::size_t kNameLength = 32;
} // namespace

WaveOutput::WaveOutput(WaveOutDevice& device, UserPrompt& prompt)
    : m_device(device)
    , m_prompt(prompt)
{
}

WaveOutput::~WaveOutput()
{
    m_file.reset();
    closeSteps();
    // The device's handlers capture this object, so they are dropped before it goes; returns from
    // the reset above may still be waiting for delivery.
    m_device.detach();
}

void WaveOutput::setDeviceId(std::int32_t id)
{
    m_deviceId = id;
    std::string name;
    m_productName = m_device.productName(id, name) == WaveOutDevice::Ok
        ? name.substr(0, kNameLength)
        : std::string();
}

void WaveOutput::setProductName(const std::string& value)
{
    const int count = m_device.deviceCount();
    for (int id = WaveOutDevice::kDefaultDevice; id < count; ++id) {
        std::string name;
        if (m_device.productName(id, name) != WaveOutDevice::Ok)
            continue;
        if (id == WaveOutDevice::kDefaultDevice)
            m_mapperName = name;
        if (name == value) {
            setDeviceId(id);
            return;
        }
    }
}

// Entry 0 is the default device, so entry i belongs to device id i - 1. A device whose name cannot
// be read gets an empty entry to keep that relation. With no devices the list is empty, without
// even the default.
std::vector<std::string> WaveOutput::deviceNames() const
{
    std::vector<std::string> names;
    const int count = m_device.deviceCount();
    if (count <= 0)
        return names;
    for (int id = WaveOutDevice::kDefaultDevice; id < count; ++id) {
        std::string name;
        names.push_back(m_device.productName(id, name) == WaveOutDevice::Ok
                ? name.substr(0, kNameLength)
                : std::string());
    }
    return names;
}

void WaveOutput::setSeconds(int seconds)
{
    m_seconds = std::clamp(seconds, 1, kMaxSeconds);
}

void WaveOutput::setBuffers(int buffers)
{
    m_buffers = std::clamp(buffers, 1, kMaxBuffers);
}

// An open device keeps the format it was opened with, while playRange() takes its buffer size from
// these values at once.
void WaveOutput::setFormat(std::uint16_t channels, std::uint32_t rate)
{
    m_channels = channels;
    m_rate = rate;
}

// A success leaves the text of an earlier failure in place.
void WaveOutput::check(WaveOutDevice::Result result)
{
    if (result != WaveOutDevice::Ok)
        m_lastError = m_device.errorText(result);
}

void WaveOutput::open()
{
    if (m_open)
        return;
    const WaveFormat format = WaveFormat::pcm16(m_channels, m_rate);
    const WaveOutDevice::Result result = m_device.open(
        m_deviceId, format, [this](WaveHeader& header) { onBufferDone(header); },
        [this](const std::string& text) { onDeviceError(text); });
    if (result == WaveOutDevice::Ok) {
        m_open = true;
        m_device.volume(m_savedVolume);
        return;
    }
    // A device that failed to open may have dropped the returns still due from before; none
    // of them may be waited for, or the next play's would be taken for them.
    for (Slot& s : m_slots)
        s.writtenIn.clear();
    m_skipCount = 0;
    const std::string caption
        = "Error Opening Wave Output Device:#" + std::to_string(static_cast<int>(result));
    const std::string text
        = result == WaveOutDevice::BadFormat ? kBadFormatText : m_device.errorText(result);
    m_prompt.ask(UserPrompt::Icon::Error, UserPrompt::Buttons::Ok, text, caption);
}

bool WaveOutput::grow(Slot& s, std::uint32_t bytes)
{
    // A buffer the device still holds is never moved or overwritten.
    if (s.header.inQueue())
        return false;
    if (s.capacity < bytes + kSlack) {
        // The old block is freed first, so two large blocks do not exist side by side. Its
        // contents are lost, so a slot must be filled after it grows.
        s.block.reset();
        s.block.reset(new std::uint8_t[bytes + kSlack]);
        s.capacity = bytes + kSlack;
        s.header.data = s.block.get();
    }
    return true;
}

// The offset is a byte position in the file for a preview and in the sample data otherwise. All of
// the requested bytes are written in either case.
void WaveOutput::readSource(std::uint8_t* into, std::uint32_t offset, std::uint32_t bytes)
{
    std::size_t got = 0;
    if (m_fileMode) {
        if (m_file)
            got = m_file->readAt(offset, into, bytes);
        // AIFF stores its samples with the high byte first, while the device takes little-endian
        // words.
        if (m_fileIsAiff)
            swapWords(into, got);
    } else if (m_source && offset < m_source->length()) {
        // With 1000 bytes of data, a request for 400 at offset 900 copies 100 and leaves 300 to be
        // zeroed below.
        got = std::min<std::size_t>(bytes, m_source->length() - offset);
        std::memcpy(into, m_source->data() + offset, got);
    }
    // Past the end of the data (an edit shortened it, a file was cut short) is silence.
    std::memset(into + got, 0, bytes - got);
}

void WaveOutput::fillLinear(Slot& s, std::uint32_t offset, std::uint32_t bytes)
{
    // Records where the slot's bytes came from, so that RefreshBuffers() can read the same range
    // again.
    s.sourceOffset = offset;
    s.consumedAt = m_consumed;
    readSource(s.block.get(), offset, bytes);
}

// Fills a buffer from the looped range, going back to its start as often as needed, and leaves the
// cursor at the next byte. With start 40 and length 100, a request for 250 bytes from the
// beginning copies 100, 100 and 50 and ends with consumed 50 and position 90.
void WaveOutput::fillCyclic(
    std::uint8_t* into, std::uint32_t bytes, std::uint32_t& consumed, std::uint32_t& position)
{
    // An empty range would never use up any bytes, and the loop below would not end.
    if (m_playLength == 0) {
        std::memset(into, 0, bytes);
        return;
    }
    while (bytes > 0) {
        const std::uint32_t n = std::min(bytes, m_playLength - consumed);
        readSource(into, position, n);
        into += n;
        bytes -= n;
        consumed += n;
        position += n;
        if (consumed >= m_playLength) {
            consumed = 0;
            position = m_playStart;
        }
    }
}

void WaveOutput::queue(Slot& s)
{
    check(m_device.prepare(s.header));
    const WaveOutDevice::Result result = m_device.write(s.header);
    check(result);
    // A buffer the device refused never comes back, so it must not be waited for.
    if (result == WaveOutDevice::Ok) {
        ++m_outstanding;
        s.writtenIn.push_back(m_generation);
    }
}

void WaveOutput::endPlayGeneration()
{
    m_skipCount += m_outstanding;
    m_outstanding = 0;
    ++m_generation;
}

bool WaveOutput::belongsToThisPlay(const WaveHeader& header)
{
    const auto it = std::find_if(
        m_slots.begin(), m_slots.end(), [&header](const Slot& s) { return &s.header == &header; });
    if (it == m_slots.end() || it->writtenIn.empty())
        return false;
    const std::uint32_t generation = it->writtenIn.front();
    it->writtenIn.pop_front();
    return generation == m_generation;
}

void WaveOutput::play(std::uint32_t start, std::uint32_t length, bool loop)
{
    // The document's play never reads from a previewed file.
    if (m_playing || m_fileMode)
        stop();
    playRange(start, length, loop);
}

void WaveOutput::playLoopFrom(std::uint32_t start, std::uint32_t length, std::uint32_t skip)
{
    // The loop going on is dropped by the new play itself, once its first buffer is ready.
    if (m_fileMode)
        stop();
    playRange(start, length, true, length > 0 ? skip % length : 0);
}

void WaveOutput::playRange(std::uint32_t start, std::uint32_t length, bool loop, std::uint32_t skip)
{
    m_wrap = false;
    m_lastBuffer = false;
    m_restart = false;
    endPlayGeneration();
    m_buffersInUse = m_buffers;
    // The play starts in the slot after the last one filled. While a play goes on the device
    // does not hold that one, so the new first buffer is made before the queue is dropped and
    // the device finds it waiting at its next period: a jump within a loop has no gap.
    const int first = nextSlot(m_fillSlot);
    const auto nth = [first](int k) { return (first - 1 + k - 1) % kSlots + 1; };
    const bool dropAfterFirst = !slot(first).header.inQueue();
    m_doneSlot = first;
    // Every factor is bounded, so a buffer never passes 10 s of 2 channels at 1 MHz (40 MB)
    // and the length cannot wrap.
    const std::uint64_t channels = std::clamp<std::uint16_t>(m_channels, 1, 2);
    const std::uint64_t rate = std::clamp(m_rate, WaveFormat::kMinRate, WaveFormat::kMaxRate);
    m_bufferLength = static_cast<std::uint32_t>(std::uint64_t(m_seconds) * channels * rate * 2u);
    m_consumed = skip;
    m_readPosition = start + skip;
    m_playLength = length;
    m_playStart = start;

    const auto all = [this] { return std::uint64_t(m_buffersInUse) * m_bufferLength; };
    if (length < all())
        m_buffersInUse = static_cast<int>(length / m_bufferLength) + 1;
    if (m_open && !dropAfterFirst)
        check(m_device.reset());
    const auto ready = [&](int k) {
        if (!m_open)
            return;
        if (k == 1 && dropAfterFirst)
            check(m_device.reset());
        queue(slot(nth(k)));
    };

    // A loop entered part-way always wraps in the buffers, wherever its end falls.
    if (all() < length && skip == 0) {
        for (int k = 1; k <= m_buffersInUse; ++k) {
            Slot& s = slot(nth(k));
            grow(s, m_bufferLength);
            fillLinear(s, m_readPosition, m_bufferLength);
            s.header.length = m_bufferLength;
            m_consumed += m_bufferLength;
            m_readPosition += m_bufferLength;
            ready(k);
        }
        m_restart = loop;
    } else if (loop) {
        m_wrap = true;
        m_buffersInUse = m_buffers;
        for (int k = 1; k <= m_buffersInUse; ++k) {
            Slot& s = slot(nth(k));
            grow(s, m_bufferLength);
            s.sourceOffset = m_readPosition;
            s.consumedAt = m_consumed;
            fillCyclic(s.block.get(), m_bufferLength, m_consumed, m_readPosition);
            s.header.length = m_bufferLength;
            ready(k);
        }
    } else {
        m_lastBuffer = true;
        for (int k = 1; k <= m_buffersInUse; ++k) {
            Slot& s = slot(nth(k));
            grow(s, m_bufferLength);
            fillLinear(s, start + std::uint32_t(k - 1) * m_bufferLength, m_bufferLength);
            s.header.length = k < m_buffersInUse
                ? m_bufferLength
                : length - std::uint32_t(m_buffersInUse - 1) * m_bufferLength;
            ready(k);
        }
    }
    m_fillSlot = nth(m_buffersInUse);

    if (m_open) {
        m_active = true;
        if (m_lastBuffer) {
            const std::uint32_t queued = length / m_bufferLength * m_bufferLength;
            m_consumed += queued;
            m_readPosition += queued;
        }
    }
    m_playing = true;
}

void WaveOutput::onBufferDone(WaveHeader& header)
{
    // However late it comes, a return of a stopped play is no return of this one.
    if (!belongsToThisPlay(header)) {
        if (m_skipCount > 0)
            --m_skipCount;
        return;
    }
    if (!m_active)
        return;
    if (m_outstanding > 0)
        --m_outstanding;
    // With a single buffer the queue runs empty before every refill; only a play with
    // nothing left to queue has ended.
    const bool nothingLeft = m_lastBuffer || (!m_wrap && m_consumed >= m_playLength);
    if (m_outstanding == 0 && !m_restart && nothingLeft) {
        m_playing = false;
        if (onPlayFinished)
            onPlayFinished(*this);
        return;
    }
    if (m_lastBuffer)
        return;
    if (m_consumed >= m_playLength)
        return;

    check(m_device.unprepare(slot(m_doneSlot).header));
    m_doneSlot = nextSlot(m_doneSlot);
    m_fillSlot = nextSlot(m_fillSlot);

    std::uint32_t n = m_bufferLength;
    if (!m_wrap)
        n = std::min(n, m_playLength - m_consumed);
    Slot& s = slot(m_fillSlot);
    if (!grow(s, n))
        return;
    s.sourceOffset = m_readPosition;
    s.consumedAt = m_consumed;
    if (m_wrap) {
        fillCyclic(s.block.get(), n, m_consumed, m_readPosition);
    } else {
        readSource(s.block.get(), m_readPosition, n);
        m_consumed += n;
        m_readPosition += n;
    }
    s.header.length = n;
    queue(s);

    if (m_restart && m_consumed >= m_playLength) {
        m_consumed = 0;
        m_readPosition = m_playStart;
    }
}

// Only records and passes on the failure; the play state is left as it is.
void WaveOutput::onDeviceError(const std::string& text)
{
    m_lastError = text;
    if (onStreamFailed)
        onStreamFailed(*this, text);
}

void WaveOutput::stop()
{
    if (!m_keepQueue && m_open)
        check(m_device.reset());
    // Buffers kept playing out stay prepared until they are back.
    for (Slot& s : m_slots) {
        if (s.header.prepared() && !s.header.inQueue())
            check(m_device.unprepare(s.header));
    }
    const bool wasFileMode = m_fileMode;
    if (wasFileMode) {
        m_file.reset();
        close();
    }
    // Returned or kept, the queued buffers come back later, perhaps after the next play began.
    endPlayGeneration();
    m_lastBuffer = false;
    m_readPosition = 0;
    m_playing = false;
    m_restart = false;
    m_fileMode = false;
}

void WaveOutput::refreshBuffers()
{
    // Queued buffers of a previewed file have nothing to do with the document.
    if (m_fileMode)
        return;
    for (Slot& s : m_slots) {
        if (!s.block)
            continue;
        // The device may be playing this buffer right now: the new bytes are made apart and
        // then published sample by sample.
        m_refreshScratch.resize(s.header.length);
        if (m_wrap) {
            std::uint32_t consumed = s.consumedAt;
            std::uint32_t position = s.sourceOffset;
            fillCyclic(m_refreshScratch.data(), s.header.length, consumed, position);
        } else {
            readSource(m_refreshScratch.data(), s.sourceOffset, s.header.length);
        }
        storeShared(s.block.get(), m_refreshScratch.data(), s.header.length);
    }
}

void WaveOutput::freeSlots()
{
    for (Slot& s : m_slots) {
        s.block.reset();
        s.capacity = 0;
        s.header.data = nullptr;
        s.header.length = 0;
        s.header.flags.store(0);
    }
}

void WaveOutput::closeSteps()
{
    setChannels(4);
    if (m_open)
        check(m_device.reset());
    endPlayGeneration();
    freeSlots();
    if (m_open) {
        setChannels(4);
        const WaveOutDevice::Result result = m_device.close();
        check(result);
        if (result == WaveOutDevice::Ok)
            m_open = false;
    }
}

void WaveOutput::close()
{
    closeSteps();
}

void WaveOutput::CloseDevice()
{
    closeSteps();
}

std::uint32_t WaveOutput::position()
{
    std::uint32_t bytes = 0;
    if (m_device.position(bytes) != WaveOutDevice::Ok)
        return 0;
    return bytes;
}

void WaveOutput::setChannels(int mode)
{
    if (!m_open)
        return;
    std::uint32_t current = 0;
    m_device.volume(current);
    const std::uint32_t m = std::max(current & 0xFFFF, current >> 16);
    switch (mode) {
    case 1:
        m_device.setVolume(m << 16);
        break;
    case 2:
        m_device.setVolume(m);
        break;
    case 3:
        m_device.setVolume(m | (m << 16));
        break;
    case 4:
        m_device.setVolume(m_savedVolume);
        break;
    default:
        return;
    }
    m_channelMode = mode;
}

bool WaveOutput::playFile(const std::string& path)
{
    try {
        auto parser = std::make_unique<WaveFileParser>();
        parser->open(path);
        const FileKind kind = fileKindFromName(path);
        const ParsedWave parsed = parseWaveFile(*parser, kind);
        const WaveFormat& f = parsed.format;
        // Anything but 16-bit PCM would come out as noise.
        if (!f.isPcm16() || f.channels < 1 || f.channels > 2)
            return true;
        // Play positions are 32-bit.
        if (parsed.data.dataOffset + parsed.data.size > UINT32_MAX)
            return true;
        if (m_playing)
            stop();
        m_file = std::move(parser);
        m_fileIsAiff = kind == FileKind::Aiff;
        m_fileMode = true;
        setFormat(f.channels, f.sampleRate);
        open();
        if (!m_open) {
            m_file.reset();
            m_fileMode = false;
            return true;
        }
        const std::uint32_t frame = f.channels * 2u;
        playRange(static_cast<std::uint32_t>(parsed.data.dataOffset),
            parsed.data.size / frame * frame, false);
        return false;
    } catch (const std::exception&) {
        m_file.reset();
        m_fileMode = false;
        return true;
    }
}

} // namespace sw
