#include "audio/RtAudioWaveOut.h"

#include "audio/JackPortNames.h"
#include "audio/SoundLibraries.h"
#include "util/QuietConsole.h"

#include <RtAudio.h>

#include <algorithm>
#include <mutex>

namespace sw {

// RtAudio reports errors of a running stream through a plain function without user data;
// they go to every device whose stream is open.
struct RtAudioErrorRouting {
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<RtAudioWaveOut*>& devices()
    {
        static std::vector<RtAudioWaveOut*> d;
        return d;
    }

    static void report(RtAudioError::Type type, const std::string& text)
    {
        if (type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING)
            return;
        std::lock_guard lock(mutex());
        for (RtAudioWaveOut* device : devices()) {
            // While a stream is still being opened it may not count as open yet; such an error is
            // not passed on here, and tryOpen() notices the failure itself.
            if (device->m_stream && device->m_stream->isStreamOpen())
                device->reportStreamError(text.c_str());
        }
    }
};

namespace {
    int renderCallback(void* output, void* /*input*/, unsigned frames, double /*time*/,
        RtAudioStreamStatus /*status*/, void* device)
    {
        // The pointer was given to openStream() as a WaveOutStream*, and a void* must be cast back
        // to exactly the type it came from.
        static_cast<WaveOutStream*>(device)->render(output, frames);
        return 0;
    }

    WaveOutDevice::Result resultOf(RtAudioError::Type type)
    {
        switch (type) {
        case RtAudioError::NO_DEVICES_FOUND:
            return WaveOutDevice::NoDriver;
        case RtAudioError::INVALID_DEVICE:
            return WaveOutDevice::BadDeviceId;
        case RtAudioError::MEMORY_ERROR:
            return WaveOutDevice::NoMemory;
        case RtAudioError::INVALID_PARAMETER:
            return WaveOutDevice::InvalidParameter;
        // Driver, system and other errors without a counterpart end up as the general Error.
        default:
            return WaveOutDevice::Error;
        }
    }

    std::string capabilityName(const std::string& name)
    {
        return name.substr(0, WaveOutDevice::kMaxProductName);
    }

    constexpr unsigned kPeriodFrames = 512;

    // The rate to open at: the sample's own when the device runs at it, else the device's.
    std::uint32_t outputRateFor(const RtAudio::DeviceInfo& info, std::uint32_t rate)
    {
        const auto& rates = info.sampleRates;
        if (rates.empty() || std::find(rates.begin(), rates.end(), rate) != rates.end())
            return rate;
        // JACK and PipeWire run at one rate; a sound card has a preferred one among several.
        if (info.preferredSampleRate != 0
            && std::find(rates.begin(), rates.end(), info.preferredSampleRate) != rates.end())
            return info.preferredSampleRate;
        // Otherwise the nearest rate, the higher one of two as near.
        return *std::min_element(rates.begin(), rates.end(), [rate](unsigned a, unsigned b) {
            // The smaller value is subtracted from the larger because these are unsigned and would
            // wrap. For 46050 between 44100 and 48000 both distances are 1950, so the tie goes to
            // 48000.
            const auto da = a > rate ? a - rate : rate - a;
            const auto db = b > rate ? b - rate : rate - b;
            return da != db ? da < db : a > b;
        });
    }
} // namespace

RtAudioWaveOut::RtAudioWaveOut(
    MainThread& mainThread, const std::string& api, std::string clientName)
    : WaveOutStream(mainThread)
    , m_clientName(std::move(clientName))
{
    // Both silencers come before the RtAudio constructor, since looking for a usable sound system
    // is what makes the libraries print.
    quietSoundLibraries();
    const QuietConsole quiet;
    try {
        RtAudio::Api which = RtAudio::UNSPECIFIED;
        if (!api.empty()) {
            which = RtAudio::getCompiledApiByName(api);
            if (which == RtAudio::UNSPECIFIED) {
                // m_audio stays null, so deviceCount() gives 0 and resolve() answers NoDriver with
                // this text. The device is not registered for errors either, which the destructor
                // tolerates.
                m_constructionError = "Unknown sound system " + api + ".";
                return;
            }
        }
        m_audio = std::make_unique<RtAudio>(which);
        m_audio->showWarnings(false);
    } catch (const RtAudioError& e) {
        m_constructionError = e.what();
        m_audio.reset();
    }
    std::lock_guard lock(RtAudioErrorRouting::mutex());
    RtAudioErrorRouting::devices().push_back(this);
}

RtAudioWaveOut::~RtAudioWaveOut()
{
    close();
    // Waits for a report() in progress, which may be using this device, before the pointer leaves
    // the list.
    std::lock_guard lock(RtAudioErrorRouting::mutex());
    auto& d = RtAudioErrorRouting::devices();
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
}

std::vector<std::string> RtAudioWaveOut::availableApis()
{
    std::vector<RtAudio::Api> apis;
    RtAudio::getCompiledApi(apis);
    std::vector<std::string> names;
    for (RtAudio::Api a : apis) {
        if (a != RtAudio::RTAUDIO_DUMMY)
            names.push_back(RtAudio::getApiName(a));
    }
    return names;
}

std::string RtAudioWaveOut::apiName() const
{
    // RtAudio's dummy system plays nothing, so it counts as no system at all.
    if (!m_audio || m_audio->getCurrentApi() == RtAudio::RTAUDIO_DUMMY)
        return {};
    return RtAudio::getApiName(m_audio->getCurrentApi());
}

void RtAudioWaveOut::listOutputs()
{
    // The list is rebuilt at each call, so a device number is only a position in the latest one.
    // If RtAudio's device 0 has inputs only and 1 and 2 have outputs, the list is {1, 2} and
    // device number 1 means RtAudio index 2.
    m_outputs.clear();
    if (!m_audio)
        return;
    const QuietConsole quiet;
    unsigned count = 0;
    try {
        count = m_audio->getDeviceCount();
    } catch (const RtAudioError&) {
        return; // a system that stops answering has no outputs
    }
    for (unsigned i = 0; i < count; ++i) {
        try {
            if (m_audio->getDeviceInfo(i).outputChannels > 0)
                m_outputs.push_back(i);
        } catch (const RtAudioError&) {
            // JACK's clients come and go while they are listed.
        }
    }
}

int RtAudioWaveOut::deviceCount()
{
    listOutputs();
    return static_cast<int>(m_outputs.size());
}

WaveOutDevice::Result RtAudioWaveOut::resolve(int deviceId, unsigned& index)
{
    if (!m_audio) {
        setBackendMessage(m_constructionError);
        return NoDriver;
    }
    listOutputs();
    if (m_outputs.empty())
        return NoDriver;
    if (deviceId == kDefaultDevice) {
        // The default RtAudio names need not be among the listed outputs; the first listed one
        // then takes its place.
        index = m_audio->getDefaultOutputDevice();
        if (std::find(m_outputs.begin(), m_outputs.end(), index) == m_outputs.end())
            index = m_outputs.front();
        return Ok;
    }
    if (deviceId < 0 || deviceId >= static_cast<int>(m_outputs.size()))
        return BadDeviceId;
    index = m_outputs[static_cast<std::size_t>(deviceId)];
    return Ok;
}

WaveOutDevice::Result RtAudioWaveOut::productName(int deviceId, std::string& name)
{
    unsigned index = 0;
    if (const Result r = resolve(deviceId, index); r != Ok)
        return r;
    try {
        const RtAudio::DeviceInfo info = m_audio->getDeviceInfo(index);
        name = capabilityName(
            deviceId == kDefaultDevice ? "Default Output (" + info.name + ")" : info.name);
        return Ok;
    } catch (const RtAudioError& e) {
        setBackendMessage(e.what());
        return resultOf(e.getType());
    }
}

WaveOutDevice::Result RtAudioWaveOut::open(
    int deviceId, const WaveFormat& format, DoneHandler onDone, ErrorHandler onError)
{
    // Checked before anything else, so a second open() leaves the running stream and the device
    // list alone.
    if (isOpen())
        return Allocated;
    unsigned index = 0;
    if (const Result r = resolve(deviceId, index); r != Ok)
        return r;
    if (format.formatTag != 1 || format.bitsPerSample != 16 || format.channels < 1
        || format.channels > 2)
        return BadFormat;
    RtAudio::DeviceInfo info;
    try {
        info = m_audio->getDeviceInfo(index);
    } catch (const RtAudioError& e) {
        setBackendMessage(e.what());
        return resultOf(e.getType());
    }
    // Mono is sent to both speakers, as a sound card plays it.
    const unsigned channels = info.outputChannels >= 2 ? 2 : 1;
    // This flag sets both the type render() writes and the type RtAudio is told to expect, and the
    // two must agree. Devices without native 16-bit samples get floats, which RtAudio converts as
    // needed.
    const bool int16 = (info.nativeFormats & RTAUDIO_SINT16) != 0;
    const std::uint32_t own = outputRateFor(info, format.sampleRate);

    std::string failure;
    Result failureResult = Error;
    // A device listing 22050 and 48000, with 48000 preferred, is tried at 22050 for a 22050 sample
    // and then at 48000. If it lists 48000 alone, own is already 48000 and there is no second
    // attempt.
    if (tryOpen(index, format, channels, int16, own, onDone, onError, failure, failureResult))
        return Ok;
    // A system that lists the sample's rate may still refuse it; its own rate is converted to.
    if (own == format.sampleRate && info.preferredSampleRate != 0
        && info.preferredSampleRate != format.sampleRate
        && tryOpen(index, format, channels, int16, info.preferredSampleRate, onDone, onError,
            failure, failureResult))
        return Ok;
    detach();
    setBackendMessage(failure);
    // An attempt can fail without any text, and failureResult means something only when a text
    // came with it.
    return failure.empty() ? Error : failureResult;
}

bool RtAudioWaveOut::tryOpen(unsigned index, const WaveFormat& format, unsigned channels,
    bool int16, std::uint32_t rate, const DoneHandler& onDone, const ErrorHandler& onError,
    std::string& failure, Result& failureResult)
{
    try {
        beginStream(format, channels, int16 ? SampleType::Int16 : SampleType::Float32, onDone,
            onError, rate);
    } catch (const std::exception& e) {
        failure = e.what();
        failureResult = Error;
        return false;
    }
    RtAudio::StreamParameters output;
    output.deviceId = index;
    output.nChannels = channels;
    RtAudio::StreamOptions options;
    options.streamName = m_clientName;
    unsigned frames = kPeriodFrames;
    // A stream gets an RtAudio of its own, dropped when it closes: once an error handler has
    // been given to an instance, an error it meets without an open stream brings it down.
    try {
        auto stream = std::make_unique<RtAudio>(m_audio->getCurrentApi());
        stream->showWarnings(false);
        {
            std::lock_guard lock(RtAudioErrorRouting::mutex());
            m_stream = std::move(stream);
        }
        m_stream->openStream(&output, nullptr, int16 ? RTAUDIO_SINT16 : RTAUDIO_FLOAT32, rate,
            &frames, &renderCallback, static_cast<WaveOutStream*>(this), &options,
            &RtAudioErrorRouting::report);
        m_stream->startStream();
    } catch (const RtAudioError& e) {
        failure = e.what();
        failureResult = resultOf(e.getType());
    }
    if (m_stream && m_stream->isStreamRunning()) {
        if (m_stream->getCurrentApi() == RtAudio::UNIX_JACK)
            nameJackOutputPorts(m_clientName, channels);
        // A JACK server that dies takes the stream down without calling the error handler.
        watchForStall();
        return true;
    }
    closeStream();
    endStream();
    return false;
}

void RtAudioWaveOut::closeStream()
{
    if (!m_stream)
        return;
    try {
        // Aborting drops the sound still queued in the device, where stopStream() would wait for
        // it to play out.
        if (m_stream->isStreamRunning())
            m_stream->abortStream();
        if (m_stream->isStreamOpen())
            m_stream->closeStream();
    } catch (const RtAudioError&) {
        // The stream is gone either way; what matters is that its callback has stopped.
    }
    std::unique_ptr<RtAudio> gone;
    {
        // Taking the pointer under the lock keeps report() from seeing it change between its null
        // check and its use.
        std::lock_guard lock(RtAudioErrorRouting::mutex());
        gone = std::move(m_stream);
    }
    // Destroyed outside the lock: whatever it still reports finds no device.
    gone.reset();
}

WaveOutDevice::Result RtAudioWaveOut::close()
{
    if (!isOpen())
        return InvalidHandle;
    // The callback has to be stopped before endStream(), or it could still be rendering from a
    // stream that is being taken down.
    closeStream();
    endStream();
    return Ok;
}

} // namespace sw
