/*
 * Decides how a file can be opened and words the outcome for the user. describeForOpen probes the
 * file first and consults the decoder only when the probe refuses a file that exists; question and
 * formatLabel then turn the stored description into text. convertedCopyName finds a free name for
 * a copy, and conversionStatus sums up a finished import.
 */
#include "document/OpenDescription.h"

#include <sys/stat.h>

namespace sw {

namespace {
    bool exists(const std::string& path)
    {
        // lstat does not follow links, so a dangling symbolic link also counts as a name in use.
        struct stat st { };
        return ::lstat(path.c_str(), &st) == 0;
    }
} // namespace

std::string OpenDescription::question() const
{
    return "This file is " + (decoded ? decoded->text() : std::string("not 16-bit"))
        + ". Slicewright works on 16-bit samples. Open a 16-bit copy?";
}

std::string OpenDescription::formatLabel() const
{
    if (!decoded) {
        // Without decoder details only a file that loads directly gets a label, built from the
        // probe's format.
        if (action != Action::Load)
            return {};
        return std::to_string(probe.format.bitsPerSample) + " bit "
            + (probe.kind == FileKind::Wav ? "WAV" : "AIFF");
    }
    const std::string what = decoded->text();
    switch (action) {
    case Action::LosslessCopy:
        return what + ", opens as a lossless 16-bit copy";
    case Action::ConvertedCopy:
        return what + ", opens as a 16-bit copy";
    default:
        break;
    }
    if (decoded->channels > 2)
        return std::to_string(decoded->channels) + "-channel " + what + ", cannot be opened";
    return what + ", cannot be opened";
}

OpenDescription describeForOpen(const std::string& path)
{
    OpenDescription d;
    d.probe = probeWaveFile(path);
    if (d.probe.code == ProbeResult::Accepted) {
        d.action = OpenDescription::Action::Load;
        return d;
    }
    d.refusal = d.probe.message();
    if (!d.probe.exists)
        return d;
    d.decoded = describeAudioFile(path);
    if (!d.decoded)
        return d;
    // Here decoded stays set next to the refusal, so formatLabel can still name the format.
    if (const auto refusal = conversionRefusal(*d.decoded)) {
        d.refusal = *refusal;
        return d;
    }
    d.refusal.clear();
    d.action = d.decoded->losslessCopy ? OpenDescription::Action::LosslessCopy
                                       : OpenDescription::Action::ConvertedCopy;
    return d;
}

std::string convertedCopyName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A dot counts only after the first character of the file name: "/x/take.aif" gives the stem
    // "/x/take", while "/x.y/take" and "/x/.take" are kept whole.
    const std::string stem
        = dot == std::string::npos || dot <= nameStart ? path : path.substr(0, dot);
    std::string name = stem + "-16bit.wav";
    for (int n = 2; exists(name); ++n)
        name = stem + "-16bit-" + std::to_string(n) + ".wav";
    return name;
}

std::string conversionStatus(const ImportResult& result)
{
    std::string text = (result.source.losslessCopy ? "Lossless 16-bit copy of " : "16-bit copy of ")
        + result.source.text();
    if (result.clippedSamples == 1)
        text += ", 1 sample clipped";
    else if (result.clippedSamples > 1)
        text += ", " + std::to_string(result.clippedSamples) + " samples clipped";
    return text;
}

} // namespace sw
