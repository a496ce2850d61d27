#pragma once

#include "audio/WaveOutStream.h"

#include <memory>
#include <string>
#include <vector>

class RtAudio;

namespace sw {

// The sound card through RtAudio: JACK, PulseAudio or ALSA. Device numbers count the
// outputs of the chosen system; kDefaultDevice is its default output. Product names are
// what the preferences list shows.
class RtAudioWaveOut final : public WaveOutStream {
public:
    // api: "jack", "pulse" or "alsa"; empty takes the first one that has an output. The client
    // name is how the program appears in JACK's connection lists.
    RtAudioWaveOut(MainThread& mainThread, const std::string& api = {},
        std::string clientName = "Slicewright");
    ~RtAudioWaveOut() override;

    // The systems this build can use, by their short names.
    static std::vector<std::string> availableApis();

    // The short name of the system in use; empty when none could be reached.
    std::string apiName() const;

    int deviceCount() override;
    Result productName(int deviceId, std::string& name) override;
    Result open(
        int deviceId, const WaveFormat& format, DoneHandler onDone, ErrorHandler onError) override;
    Result close() override;

private:
    // Opens and starts a stream at rate; on failure, failure and failureResult say why.
    bool tryOpen(unsigned index, const WaveFormat& format, unsigned channels, bool int16,
        std::uint32_t rate, const DoneHandler& onDone, const ErrorHandler& onError,
        std::string& failure, Result& failureResult);
    Result resolve(int deviceId, unsigned& index);
    void listOutputs();
    void closeStream();

    // Lists the devices; never opens a stream.
    std::unique_ptr<RtAudio> m_audio;
    std::unique_ptr<RtAudio> m_stream;
    std::string m_clientName;
    std::vector<unsigned> m_outputs; // RtAudio indices of the devices that have outputs
    std::string m_constructionError;

    friend struct RtAudioErrorRouting;
};

} // namespace sw
