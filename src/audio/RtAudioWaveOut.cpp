#include "audio/RtAudioWaveOut.h"

#include <RtAudio.h>

#include <algorithm>
#include <mutex>

namespace sw {

// RtAudio reports errors through a plain function without user data: failures of an open
// go to the device that is opening on this thread, the rest to every open device.
struct RtAudioErrorRouting {
    static thread_local RtAudioWaveOut* opening;
    static thread_local RtAudioError::Type openingType;
    static thread_local std::string openingText;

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
        if (opening) {
            openingType = type;
            openingText = text;
            return;
        }
        std::lock_guard lock(mutex());
        for (RtAudioWaveOut* device : devices()) {
            if (device->m_audio && device->m_audio->isStreamOpen())
                device->reportStreamError(text.c_str());
        }
    }
};

thread_local RtAudioWaveOut* RtAudioErrorRouting::opening = nullptr;
thread_local RtAudioError::Type RtAudioErrorRouting::openingType = RtAudioError::UNSPECIFIED;
thread_local std::string RtAudioErrorRouting::openingText;

namespace {
    int renderCallback(void* output, void* /*input*/, unsigned frames, double /*time*/,
        RtAudioStreamStatus /*status*/, void* device)
    {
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
        default:
            return WaveOutDevice::Error;
        }
    }

    std::string capabilityName(const std::string& name)
    {
        return name.substr(0, WaveOutDevice::kMaxProductName);
    }

    constexpr unsigned kPeriodFrames = 512;
} // namespace

RtAudioWaveOut::RtAudioWaveOut(
    MainThread& mainThread, const std::string& api, std::string clientName)
    : WaveOutStream(mainThread)
    , m_clientName(std::move(clientName))
{
    try {
        RtAudio::Api which = RtAudio::UNSPECIFIED;
        if (!api.empty()) {
            which = RtAudio::getCompiledApiByName(api);
            if (which == RtAudio::UNSPECIFIED) {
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
    if (!m_audio || m_audio->getCurrentApi() == RtAudio::RTAUDIO_DUMMY)
        return {};
    return RtAudio::getApiName(m_audio->getCurrentApi());
}

void RtAudioWaveOut::listOutputs()
{
    m_outputs.clear();
    if (!m_audio)
        return;
    try {
        const unsigned count = m_audio->getDeviceCount();
        for (unsigned i = 0; i < count; ++i) {
            if (m_audio->getDeviceInfo(i).outputChannels > 0)
                m_outputs.push_back(i);
        }
    } catch (const RtAudioError&) {
        // A system that stops answering has no outputs.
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
    const auto& rates = info.sampleRates;
    if (!rates.empty() && std::find(rates.begin(), rates.end(), format.sampleRate) == rates.end())
        return BadFormat;

    // Mono is sent to both speakers, as a sound card plays it.
    const unsigned channels = info.outputChannels >= 2 ? 2 : 1;
    const bool int16 = (info.nativeFormats & RTAUDIO_SINT16) != 0;
    beginStream(format, channels, int16 ? SampleType::Int16 : SampleType::Float32,
        std::move(onDone), std::move(onError));

    RtAudio::StreamParameters output;
    output.deviceId = index;
    output.nChannels = channels;
    RtAudio::StreamOptions options;
    options.streamName = m_clientName;
    unsigned frames = kPeriodFrames;
    RtAudioErrorRouting::opening = this;
    RtAudioErrorRouting::openingText.clear();
    try {
        m_audio->openStream(&output, nullptr, int16 ? RTAUDIO_SINT16 : RTAUDIO_FLOAT32,
            format.sampleRate, &frames, &renderCallback, static_cast<WaveOutStream*>(this),
            &options, &RtAudioErrorRouting::report);
        if (m_audio->isStreamOpen())
            m_audio->startStream();
    } catch (const RtAudioError& e) {
        RtAudioErrorRouting::openingType = e.getType();
        RtAudioErrorRouting::openingText = e.what();
    }
    RtAudioErrorRouting::opening = nullptr;
    if (m_audio->isStreamRunning())
        return Ok;
    if (m_audio->isStreamOpen())
        m_audio->closeStream();
    endStream();
    detach();
    setBackendMessage(RtAudioErrorRouting::openingText);
    return RtAudioErrorRouting::openingText.empty() ? Error
                                                    : resultOf(RtAudioErrorRouting::openingType);
}

WaveOutDevice::Result RtAudioWaveOut::close()
{
    if (!isOpen())
        return InvalidHandle;
    try {
        if (m_audio->isStreamRunning())
            m_audio->abortStream();
        if (m_audio->isStreamOpen())
            m_audio->closeStream();
    } catch (const RtAudioError&) {
        // The stream is gone either way; what matters is that its callback has stopped.
    }
    endStream();
    return Ok;
}

} // namespace sw
