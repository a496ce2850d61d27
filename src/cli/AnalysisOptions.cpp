#include "cli/AnalysisOptions.h"

#include "cli/ProbeJson.h"
#include "document/SampleLoader.h"
#include "util/Rounding.h"

namespace sw::cli {

std::int32_t AnalysisOptions::sliderPosition() const
{
    return roundHalfEven(sensitivity / 100.0 * 65535.0);
}

void addAnalysisOptions(ArgParser& p)
{
    p.option("sensitivity")
        .option("bars")
        .option("beats")
        .option("left")
        .option("right")
        .option("grid");
    p.option("points").option("channel");
    p.flag("smooth").flag("add-at-current-length").flag("split");
}

AnalysisOptions readAnalysisOptions(const ArgParser& p)
{
    AnalysisOptions o;
    o.sensitivity = p.number("sensitivity", o.sensitivity, 0.0, 100.0);
    o.bars = static_cast<int>(p.integer("bars", o.bars, 0, 32767));
    o.beats = static_cast<int>(p.integer("beats", o.beats, 0, 32767));
    if (p.has("left"))
        o.left = static_cast<std::uint32_t>(p.integer("left", 0, 0, INT32_MAX));
    if (p.has("right"))
        o.right = static_cast<std::uint32_t>(p.integer("right", 0, 0, INT32_MAX));
    if (const auto g = p.value("grid")) {
        if (*g != "8ths" && *g != "16ths" && *g != "32nds")
            throw UsageError("--grid must be 8ths, 16ths or 32nds");
        o.grid = *g;
    }
    o.smooth = p.has("smooth");
    if (o.smooth && !o.grid)
        throw UsageError("--smooth needs --grid");
    o.addAtCurrentLength = p.has("add-at-current-length");
    o.pointsFile = p.value("points");
    if (o.pointsFile && o.grid)
        throw UsageError("--points and --grid cannot be used together");
    o.split = p.has("split");
    o.channel = p.valueOr("channel", o.channel);
    if (o.channel != "left" && o.channel != "right" && o.channel != "both")
        throw UsageError("--channel must be left, right or both");
    return o;
}

void prepareDocument(SampleDocument& doc, const std::string& path, const AnalysisOptions& options,
    MainThread& /*mainThread*/, UserPrompt& /*prompt*/)
{
    const ProbeResult probe = probeOrThrow(path);
    try {
        loadDocument(doc, path, probe.readOnly, true);
    } catch (const LoadError& e) {
        throw CommandError(e.what());
    }
    if (doc.stereo()) {
        doc.firstChannel = options.channel == "right" ? 2 : 1;
        doc.lastChannel = options.channel == "left" ? 1 : 2;
    }
    doc.bars = options.bars;
    doc.beats = options.beats;
    doc.setSliderPosition(options.sliderPosition());
    if (options.left)
        doc.leftLocator = *options.left;
    if (options.right)
        doc.rightLocator = *options.right;
    doc.rebuildBoundaries();
}

} // namespace sw::cli
