#pragma once

#include "document/AudioImporter.h"
#include "document/WaveProbe.h"

#include <optional>
#include <string>

namespace sw {

// What the open commands do with a file, decided before anything is loaded: load it as it
// is, load a 16-bit copy (after asking, or without asking when the copy is lossless), or
// refuse it.
struct OpenDescription {
    enum class Action { Load, LosslessCopy, ConvertedCopy, Refuse };

    Action action = Action::Refuse;
    ProbeResult probe;
    // What the decoder found, for a file the reader refuses.
    std::optional<AudioDescription> decoded;
    // The message of a refused file: the reader's, or why the decoder's file cannot be
    // converted.
    std::string refusal;

    bool copies() const
    {
        return action == Action::LosslessCopy || action == Action::ConvertedCopy;
    }

    // "This file is 24-bit WAV. Slicewright works on 16-bit samples. Open a 16-bit copy?"
    std::string question() const;
    // What a file chooser shows as the file's format: "16 bit WAV", "24-bit WAV, opens as a
    // 16-bit copy", "6-channel 16-bit WAV, cannot be opened"; empty for a file nobody reads.
    std::string formatLabel() const;
};

OpenDescription describeForOpen(const std::string& path);

// The name of a converted copy: the file's folder and name with "-16bit.wav" for its
// extension; "-16bit-2.wav" and so on when that file exists, so that saving the copy never
// overwrites a file the user did not choose.
std::string convertedCopyName(const std::string& path);

// The status line after a copy was opened: "16-bit copy of 24-bit WAV, 12 samples clipped".
std::string conversionStatus(const ImportResult& result);

} // namespace sw
