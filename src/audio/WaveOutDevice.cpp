/*
 * Turns result codes into sentences for the user and applies the flag rules of a buffer header on
 * behalf of any device. A header is prepared, passes checkWritable and is then marked queued;
 * unpreparing is refused until the queued flag is gone. The functions keep no state of their own:
 * the caller passes in whether the device is open, and the header's atomic flags are all they
 * change.
 */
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
    // Reached for numbers outside the enum: a result of 3 gives "Unknown sound output error 3."
    return "Unknown sound output error " + std::to_string(static_cast<int>(result)) + ".";
}

WaveOutDevice::Result prepareHeader(bool open, WaveHeader& header)
{
    if (!open)
        return WaveOutDevice::InvalidHandle;
    header.flags.fetch_or(WaveHeader::kPrepared);
    return WaveOutDevice::Ok;
}

WaveOutDevice::Result unprepareHeader(bool open, WaveHeader& header)
{
    if (!open)
        return WaveOutDevice::InvalidHandle;
    // A queued header may still be read by the audio thread, so it keeps its prepared flag.
    if (header.inQueue())
        return WaveOutDevice::StillPlaying;
    header.flags.fetch_and(~WaveHeader::kPrepared);
    return WaveOutDevice::Ok;
}

WaveOutDevice::Result checkWritable(bool open, const WaveHeader& header)
{
    if (!open)
        return WaveOutDevice::InvalidHandle;
    if (!header.prepared())
        return WaveOutDevice::Unprepared;
    if (header.inQueue())
        return WaveOutDevice::StillPlaying;
    return WaveOutDevice::Ok;
}

void markQueued(WaveHeader& header)
{
    // Done is cleared before the queued flag is set, so no thread sees a header both done and
    // queued.
    header.flags.fetch_and(~WaveHeader::kDone);
    header.flags.fetch_or(WaveHeader::kInQueue);
}

} // namespace sw
