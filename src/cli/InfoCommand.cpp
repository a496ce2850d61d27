/*
 * Reports on one audio file for the command line, as text or as JSON, and supplies field writers
 * that can fill a JSON object the caller has opened. runInfo has the file described first and
 * branches on the resulting action. Only a file the reader can load directly gives the normal
 * report and a zero result. For any other action it prints what the decoder found, if there is a
 * description, and then throws the probe's message, so such a file ends in an error even when a
 * converted copy could be opened.
 */
#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/JsonWriter.h"
#include "cli/ProbeJson.h"
#include "document/OpenDescription.h"
#include "document/WaveProbe.h"
#include "util/RecordingPrompt.h"

#include <cctype>
#include <iostream>

namespace sw::cli {

namespace {
    // The container as one lower-case word: "wav", "aiff", "ogg", "caf", "wave64", "flac".
    std::string containerKind(const AudioDescription& decoded)
    {
        // Without a space, find gives npos and substr keeps the whole text. "AIFF-C x" is cut to
        // "AIFF-C", lowered to "aiff-c" and returned as "aiff".
        std::string kind = decoded.container.substr(0, decoded.container.find(' '));
        // tolower is undefined for negative values other than EOF, so each char passes through
        // unsigned char first.
        for (char& c : kind)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return kind == "aiff-c" ? "aiff" : kind;
    }
} // namespace

// The object must already be open and stays open, so that writeDecoded can add a nested object
// after these fields. Everything except kind comes from the probe, even when a decoder description
// is given.
void writeProbeFields(JsonWriter& json, const std::string& path, const ProbeResult& probe,
    const AudioDescription* decoded)
{
    json.fileName("file", path);
    json.key("kind").value(decoded        ? containerKind(*decoded)
            : probe.kind == FileKind::Wav ? "wav"
                                          : "aiff");
    json.key("probe").value(static_cast<int>(probe.code));
    json.key("rate").value(probe.format.sampleRate);
    json.key("channels").value(static_cast<int>(probe.format.channels));
    json.key("bits").value(static_cast<int>(probe.format.bitsPerSample));
    json.key("dataLength").value(probe.dataLength());
    json.key("declaredLength").value(probe.declaredSize);
    json.key("readOnly").value(probe.readOnly);
}

// The object must be open here too. Rate, channels, bits and length describe the document after
// conversion; only convertedFrom and clipped come from the conversion result.
void writeConvertedFields(JsonWriter& json, const std::string& path, const SampleDocument& doc,
    const ImportResult& conversion)
{
    json.fileName("file", path);
    json.key("convertedFrom").value(conversion.source.text());
    json.key("clipped").value(static_cast<std::int64_t>(conversion.clippedSamples));
    json.key("rate").value(doc.format.sampleRate);
    json.key("channels").value(static_cast<int>(doc.format.channels));
    json.key("bits").value(static_cast<int>(doc.format.bitsPerSample));
    json.key("dataLength").value(doc.dataLength());
}

namespace {
    const char* conversionWord(const OpenDescription& open)
    {
        // Any action other than the two copies counts as refused. The converted case reads
        // open.decoded, so a description must be present.
        switch (open.action) {
        case OpenDescription::Action::LosslessCopy:
            return "lossless";
        case OpenDescription::Action::ConvertedCopy:
            return open.decoded->exact ? "exact" : "dithered";
        default:
            return "refused";
        }
    }

    // What the decoder sees in a file the reader refuses; the reader's refusal follows on
    // standard error.
    void writeDecoded(const std::string& path, const OpenDescription& open, bool asJson)
    {
        // The caller must have checked that open.decoded is set.
        const AudioDescription& d = *open.decoded;
        if (asJson) {
            JsonWriter json;
            json.beginObject();
            writeProbeFields(json, path, open.probe, &d);
            // The nested object repeats rate and channels as the decoder sees them; the outer ones
            // are the probe's and may differ.
            json.key("decoded").beginObject();
            json.key("format").value(d.text());
            json.key("container").value(d.container);
            json.key("encoding").value(d.encoding);
            json.key("rate").value(d.sampleRate);
            json.key("channels").value(d.channels);
            json.key("frames").value(static_cast<std::int64_t>(d.frames));
            json.key("conversion").value(conversionWord(open));
            if (!open.refusal.empty())
                json.key("refusal").value(foldLineBreaks(open.refusal));
            json.endObject();
            json.endObject();
            std::cout << json.str() << "\n";
            return;
        }
        std::cout << path << "\n  " << d.text() << ", " << d.sampleRate << " hz ";
        if (d.channels <= 2)
            std::cout << (d.channels == 2 ? "stereo" : "mono");
        else
            std::cout << d.channels << " channels";
        // A negative frame count is left out of the text, while the JSON above writes the number
        // as it is.
        if (d.frames >= 0)
            std::cout << ", " << d.frames << " frames";
        std::cout << "\n  ";
        if (open.copies())
            std::cout << (open.action == OpenDescription::Action::LosslessCopy
                    ? "opens as a lossless 16-bit copy"
                    : "opens as a 16-bit copy with --convert");
        else
            std::cout << "cannot be converted: " << foldLineBreaks(open.refusal);
        std::cout << "\n";
    }
} // namespace

// For callers that need an accepted file: any other code becomes a CommandError, so a returned
// result needs no further check of its code.
ProbeResult probeOrThrow(const std::string& path)
{
    ProbeResult probe = probeWaveFile(path);
    if (probe.code != ProbeResult::Accepted)
        throw CommandError(probe.message());
    return probe;
}

int runInfo(const std::vector<std::string>& args)
{
    ArgParser p;
    p.flag("json");
    p.parse(args);
    if (p.positional().size() != 1)
        throw UsageError("Usage: " + std::string(command("info").usage));
    const std::string& path = p.positional()[0];
    const OpenDescription open = describeForOpen(path);
    if (open.action != OpenDescription::Action::Load) {
        if (open.decoded)
            writeDecoded(path, open, p.has("json"));
        // Thrown after the description has gone to standard output, and also when there was no
        // description to print.
        throw CommandError(open.probe.message());
    }
    const ProbeResult& probe = open.probe;

    if (p.has("json")) {
        JsonWriter json;
        json.beginObject();
        writeProbeFields(json, path, probe);
        json.endObject();
        std::cout << json.str() << "\n";
        return 0;
    }
    const WaveFormat& f = probe.format;
    // The duration divides the data length by two bytes per sample, times channels, times rate:
    // 176400 bytes of stereo at 44100 hz give 176400 / (2 * 2.0 * 44100) = 1 s. The 2.0 keeps the
    // product in floating point.
    std::cout << path << "\n"
              << "  " << (probe.kind == FileKind::Wav ? "WAV" : "AIFF") << ", " << f.bitsPerSample
              << " Bit / " << f.sampleRate << " hz " << (f.channels == 2 ? "stereo" : "mono")
              << "\n"
              << "  " << probe.dataLength() << " bytes of sample data ("
              << static_cast<double>(probe.dataLength()) / (f.channels * 2.0 * f.sampleRate)
              << " s)" << (probe.readOnly ? ", read-only" : "")
              << (probe.truncated() ? ", file is truncated" : "") << "\n";
    return 0;
}

} // namespace sw::cli
