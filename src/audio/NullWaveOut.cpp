/*
 * Plays into nothing at the pace of a real device. open() prepares the stream and starts a clock
 * thread, which renders one period after another and sleeps until each is due. close() wakes and
 * joins that thread before it ends the stream, so no render can run on a stream that has ended.
 */
#include "audio/NullWaveOut.h"

#include <chrono>
#include <system_error>

namespace sw {

namespace {
    constexpr unsigned kPeriodFrames = 256;
} // namespace

// The period holds two 16-bit samples per frame because open() asks for two output channels even
// for mono.
NullWaveOut::NullWaveOut(MainThread& mainThread)
    : WaveOutStream(mainThread)
    , m_period(kPeriodFrames * 2)
{
}

// A std::thread destroyed while still joinable ends the program, so the clock has to be joined
// first.
NullWaveOut::~NullWaveOut()
{
    close();
}

WaveOutDevice::Result NullWaveOut::productName(int deviceId, std::string& name)
{
    if (deviceId != kDefaultDevice && deviceId != 0)
        return BadDeviceId;
    name = kName;
    return Ok;
}

WaveOutDevice::Result NullWaveOut::open(
    int deviceId, const WaveFormat& format, DoneHandler onDone, ErrorHandler onError)
{
    if (deviceId != kDefaultDevice && deviceId != 0)
        return BadDeviceId;
    if (isOpen())
        return Allocated;
    if (format.formatTag != 1 || format.bitsPerSample != 16 || format.channels < 1
        || format.channels > 2 || format.sampleRate == 0)
        return BadFormat;
    beginStream(format, 2, SampleType::Int16, std::move(onDone), std::move(onError));
    m_running.store(true);
    try {
        m_clock = std::thread([this, rate = format.sampleRate] { run(rate); });
    } catch (const std::system_error&) {
        // No thread exists here, so the stream is undone directly; close() would try to join it.
        m_running.store(false);
        endStream();
        return NoMemory;
    }
    return Ok;
}

WaveOutDevice::Result NullWaveOut::close()
{
    if (!isOpen())
        return InvalidHandle;
    {
        // Changed under the lock, so the change cannot fall between the clock's check and its
        // sleep and leave the wake-up unheard.
        std::lock_guard lock(m_clockLock);
        m_running.store(false);
    }
    m_clockWake.notify_all();
    m_clock.join();
    endStream();
    return Ok;
}

void NullWaveOut::run(std::uint32_t rate)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::uint64_t frames = 0;
    while (m_running.load()) {
        render(m_period.data(), kPeriodFrames);
        frames += kPeriodFrames;
        // Behind schedule on a loaded machine, the next periods follow without a pause.
        std::unique_lock lock(m_clockLock);
        // Deadlines count from the start, so rounding does not add up: at 44100 Hz they are 5804,
        // then 11609 microseconds, not 2 * 5804.
        m_clockWake.wait_until(lock, start + std::chrono::microseconds(frames * 1000000 / rate),
            [this] { return !m_running.load(); });
    }
}

} // namespace sw
