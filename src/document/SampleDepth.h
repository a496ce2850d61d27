#pragma once

namespace sw {

// The resolutions samples are written at: the document's own 16 bits, or the 24-bit integer
// or 32-bit float frames of the file a converted document came from.
enum class SampleDepth { Pcm16, Pcm24, Float32 };

// "16-bit", "24-bit", "32-bit float".
const char* sampleDepthText(SampleDepth depth);

} // namespace sw
