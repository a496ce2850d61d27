/*
 * Finds the slice points of one sample and reports them with the locators, bars, beats and tempo,
 * as JSON or as text. runSlice prepares the document, asks for a tempo estimate if wanted, saves
 * the points if wanted, and then passes the results to one of the two writers. Saving comes before
 * reporting, so a failed save ends the command with no report. Points and boundaries are both
 * indexed from 1.
 */
#include "cli/AnalysisOptions.h"
#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/JsonWriter.h"
#include "cli/ProbeJson.h"
#include "document/PointFile.h"
#include "document/Tempo.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"
#include "util/TempFile.h"

#include <cstdio>
#include <iostream>

namespace sw::cli {

namespace {
    void writeJson(const SampleDocument& doc, const std::string& path,
        const std::optional<ImportResult>& conversion, const std::optional<TempoEstimate>& tempo)
    {
        JsonWriter json;
        json.beginObject();
        // A converted file is described from its conversion result; any other is probed by its
        // path, which may throw. The text is built whole before it is printed, so such a failure
        // leaves no half-written JSON.
        if (conversion)
            writeConvertedFields(json, path, doc, *conversion);
        else
            writeProbeFields(json, path, probeOrThrow(path));
        json.key("threshold").value(doc.threshold);
        json.key("left").value(doc.leftLocator);
        json.key("right").value(doc.rightLocator);
        json.key("bars").value(doc.bars);
        json.key("beats").value(doc.beats);
        json.key("tempo").value(doc.tempo);
        // These keys exist only when detection was asked for; "tempo" above is the document's own
        // value.
        if (tempo) {
            json.key("detectedTempo").value(tempo->tempo);
            json.key("detectedBars").value(tempo->bars);
            json.key("detectedBeats").value(tempo->beats);
            json.key("confidence").value(tempo->confidence);
        }
        json.key("points").beginArray();
        for (std::uint32_t i = 1; i <= doc.points.count(); ++i) {
            const SlicePoint& p = doc.points[i];
            json.beginObject();
            json.key("position").value(p.position);
            json.key("level").value(p.level);
            json.key("enabled").value(p.enabled != 0);
            json.key("locked").value(p.locked != 0);
            json.key("channel").value(static_cast<int>(p.channel));
            json.endObject();
        }
        json.endArray();
        // "points" lists everything in doc.points with its flags, while this array holds just the
        // positions of doc.boundaries.
        json.key("active").beginArray();
        for (std::uint32_t i = 1; i <= doc.boundaries.count(); ++i)
            json.value(doc.boundaries[i].position);
        json.endArray();
        // The points inside the region cut it into one more piece than their number: three points
        // give four segments, none gives one.
        json.key("segments").value(doc.countRegionPoints() + 1);
        json.endObject();
        std::cout << json.str() << "\n";
    }

    void writeText(const SampleDocument& doc, const std::optional<TempoEstimate>& tempo)
    {
        if (tempo) {
            char confidence[16];
            std::snprintf(confidence, sizeof confidence, "%.2f", tempo->confidence);
            std::cout << "detected " << tempoLabel(tempo->tempo) << ", " << tempo->bars << " bars "
                      << tempo->beats << " beats, confidence " << confidence << "\n";
        }
        std::cout << doc.boundaries.count() << " active of " << doc.points.count() << " points, "
                  << doc.countRegionPoints() + 1 << " segments from " << doc.leftLocator << " to "
                  << doc.rightLocator << ", " << doc.bars << " bars " << doc.beats << " beats, "
                  << tempoLabel(doc.tempo) << "\n";
        for (std::uint32_t i = 1; i <= doc.boundaries.count(); ++i) {
            const SlicePoint& p = doc.boundaries[i];
            // The side is shown in split mode only, where channel 2 prints as L and any other
            // value as R.
            std::cout << p.position << "\tlevel " << p.level << (p.locked ? "\tlocked" : "")
                      << (doc.splitMode() ? (p.channel == 2 ? "\tL" : "\tR") : "") << "\n";
        }
    }
} // namespace

int runSlice(const std::vector<std::string>& args)
{
    ArgParser p;
    addAnalysisOptions(p);
    p.flag("json").flag("detect-tempo").option("save-points");
    p.parse(args);
    if (p.positional().size() != 1)
        throw UsageError("Usage: " + std::string(command("slice").usage));
    const AnalysisOptions options = readAnalysisOptions(p);
    const std::string& path = p.positional()[0];

    QueuedMainThread mainThread;
    RecordingPrompt prompt;
    SampleDocument doc;
    std::optional<TempoEstimate> tempo;
    // An empty estimate gives prepareDocument() a place to fill. Without the flag it gets a null
    // pointer and tempo stays unset, which is what both writers test.
    if (p.has("detect-tempo"))
        tempo.emplace();
    const auto conversion
        = prepareDocument(doc, path, options, mainThread, prompt, tempo ? &*tempo : nullptr);

    if (const auto out = p.value("save-points")) {
        try {
            savePointFile(*out, doc.points);
        } catch (const FileError& e) {
            throw CommandError(e.what());
        }
    }
    if (p.has("json"))
        writeJson(doc, path, conversion, tempo);
    else
        writeText(doc, tempo);
    return 0;
}

} // namespace sw::cli
