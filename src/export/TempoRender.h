#pragma once

#include "document/SampleBuffer.h"
#include "document/SampleDepth.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw {

struct SampleDocument;
class OutputPlan;

// What fills the time between the end of a slice and the start of the next one when the
// loop is played slower than it was recorded.
enum class GapFill {
    // The slice ends with a short fade; the rest of the gap is silent.
    Silence,
    // The end of the slice is held: the segment reader's smoothed tail (a mirrored copy of
    // the material before its loudest late sample, fading to nothing) stretches it into the
    // gap, as far as the smoother reaches.
    HeldDecay,
};

// The loop region played at another tempo, as one pass of 16-bit PCM ready to be looped.
struct TempoRendering {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    // Original tempo / new tempo: the factor every position of the loop is scaled by.
    double ratio = 1.0;
    // Frames of one pass of the loop.
    std::uint32_t frames = 0;
    // The pass, interleaved; frames * channels * 2 bytes.
    SampleBuffer pcm;
    // Pcm24 or Float32: the pass at the source's resolution in `deep` instead, frames *
    // channels values (24-bit integers or floats) already rounded at that resolution.
    SampleDepth depth = SampleDepth::Pcm16;
    std::vector<float> deep;
};

// Raised when a loop cannot be rendered; the text is the message for the user.
class TempoRenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Moves the slices of the loop region to a new tempo without changing their pitch or sound:
// each active segment starts at its position in the region times original / new tempo and
// keeps its own samples. At a faster tempo a slice is cut where the next one starts, with a
// short linear fade so that the cut does not click; at a slower tempo the gap after it is
// filled as GapFill says. The pass is exactly round(region frames * ratio) long and the
// last slice ends where the first one starts again, so it loops without a gap.
//
// A stereo document in split mode is rendered per selected channel, each channel with its
// own points; one selected channel gives a mono rendering.
class TempoRender {
public:
    static constexpr double kFadeSeconds = 0.003;
    static constexpr double kMinTempo = 1.0;
    static constexpr double kMaxTempo = 10000.0;

    // Frames of the fade at the end of a cut or shortened slice.
    static std::uint32_t fadeFrames(std::uint32_t sampleRate);

    // The document's tempo must be set (bars and beats over a region that is not empty).
    // The document is left as it was.
    static TempoRendering render(SampleDocument& doc, double newTempo, GapFill gap);
    // The same from the frames of the document's converted source (see readSourceFrames) at
    // its resolution, placed and faded as the 16-bit copy's are.
    static TempoRendering render(SampleDocument& doc, double newTempo, GapFill gap,
        SampleDepth depth, std::span<const float> sourceFrames);

    // The sample data of repeat passes; TempoRenderError when it passes the data limit of
    // every file this program writes.
    static std::uint32_t dataBytes(const TempoRendering& rendering, int repeat);

    // Checks the file write() would make before anything is written and adds it to the plan;
    // throws TempoRenderError or FileError.
    static void plan(
        OutputPlan& plan, const std::string& path, const TempoRendering& rendering, int repeat);

    // Writes repeat passes of the rendering as one WAV file, or AIFF for a name ending in
    // ".aif", through a temporary file that replaces the target only when complete.
    // Throws FileError with the system's reason, TempoRenderError when it is too long.
    static void write(const std::string& path, const TempoRendering& rendering, int repeat);
};

} // namespace sw
