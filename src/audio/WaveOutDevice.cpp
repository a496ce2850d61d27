#include "audio/WaveOutDevice.h"

namespace sw {

std::string standardWaveOutErrorText(WaveOutDevice::Result result)
{
    switch (result) {
    case WaveOutDevice::Ok:
        return "The command completed successfully.";
    case WaveOutDevice::Error:
        return "An unspecified error occurred in the sound output.";
    case WaveOutDevice::BadDeviceId:
        return "The specified sound output device is out of range.";
    case WaveOutDevice::Allocated:
        return "The sound output device is already in use.";
    case WaveOutDevice::InvalidHandle:
        return "The sound output device is not open.";
    case WaveOutDevice::NoDriver:
        return "No sound output is available on this system.";
    case WaveOutDevice::NoMemory:
        return "Not enough memory, or too many buffers queued.";
    case WaveOutDevice::InvalidParameter:
        return "An invalid parameter was passed to the sound output.";
    case WaveOutDevice::BadFormat:
        return "The sound output device cannot play this format.";
    case WaveOutDevice::StillPlaying:
        return "The buffer is still playing.";
    case WaveOutDevice::Unprepared:
        return "The buffer has not been prepared.";
    }
    return "Unknown sound output error " + std::to_string(static_cast<int>(result)) + ".";
}

} // namespace sw
