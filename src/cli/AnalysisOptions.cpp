/*
 * Turns the parsed slicing options into an AnalysisOptions value, then brings a document to the
 * state those options describe. A command declares the options on its parser, parses, reads them
 * back and passes the result to prepareDocument. That loads the file, gets the points from a
 * search, a point file or slice markers, snaps the locators, detects the tempo when asked, cuts to
 * a grid when asked and settles the tempo. Each step works on what the earlier ones left in the
 * document, so their order matters. Option combinations that exclude one another are refused while
 * reading, before the sample is opened.
 */
#include "cli/AnalysisOptions.h"

#include "cli/Commands.h"
#include "document/ConvertedLoad.h"
#include "document/GridCut.h"
#include "document/ImportMessages.h"
#include "document/OpenDescription.h"
#include "document/PointFile.h"
#include "document/PointSearch.h"
#include "document/SampleLoader.h"
#include "document/SensitivityInput.h"
#include "document/SliceMarkers.h"
#include "document/Tempo.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"
#include "view/LocatorSnap.h"

#include <iostream>
#include <optional>
#include <stdexcept>

namespace sw::cli {

std::int32_t AnalysisOptions::sliderPosition() const
{
    // the Sensitivity dialog's rule: the command line moves the slider as the window does
    return SensitivityInput::sliderPosition(sensitivity);
}

// One table both declares the options on a parser and supplies their help text, so a new row
// reaches both. Its value still has to be read in readAnalysisOptions. It is built on the first
// call and lives to the end of the program, so the returned reference stays valid.
const std::vector<OptionHelp>& analysisOptionHelp()
{
    static const std::vector<OptionHelp> table {
        { "sensitivity", "PCT", "0..100, as the sensitivity slider (default 50)" },
        { "bars", "N|auto",
            "bars of the loop region (default 1); auto: the bars and beats of the tempo "
            "detected in the loop region (one bar when it has no clear tempo)" },
        { "beats", "N", "beats of the loop region beyond the bars (default 0)" },
        { "left", "BYTES", "left locator, snapped to a boundary (default 0)" },
        { "right", "BYTES", "right locator, snapped to a boundary (default the data length)" },
        { "tempo-range", "LOW-HIGH", "the tempos detection chooses from, in BPM (default 60-200)" },
        { "grid", gridDivisionChoice(),
            "cut the loop region to a grid instead of searching (8t, 16t: triplets)" },
        { "smooth", "", "with --grid: move the grid points to quiet frames nearby" },
        { "add-at-current-length", "",
            "with --grid: give the grid points a level just above the threshold" },
        { "snap-zero", "",
            "move the points the search or the grid places to the zero crossing at most 2 ms "
            "before each" },
        { "points", "FILE.voz", "take the points from a point file instead of searching" },
        { "markers", "",
            "take the points from the file's slice markers (cue points or AIFF markers) instead "
            "of searching; the beats of its acid chunk give the bars and beats unless --bars or "
            "--beats is given" },
        { "split", "", "stereo: points per channel (L / R) instead of linked" },
        { "channel", "left|right|both", "the channels to work on (default both)" },
        { "convert", "",
            "work on a 16-bit copy of a file the reader refuses (24 or 32-bit, float, 8-bit, "
            "FLAC, Ogg, ...); the file itself is only read" },
    };
    return table;
}

void addAnalysisOptions(ArgParser& p)
{
    declareOptions(p, analysisOptionHelp());
}

namespace {
    // Splits the text at its first dash and wants a complete number on each side. "60-200" gives
    // 60 and 200; "-60-200" is refused, because the text before its first dash is empty.
    TempoRange parseTempoRange(const std::string& text)
    {
        const std::string usage = "--tempo-range must be LOW-HIGH, 20 <= LOW < HIGH <= 400 BPM";
        const std::size_t dash = text.find('-');
        if (dash == std::string::npos)
            throw UsageError(usage);
        TempoRange range;
        try {
            std::size_t used = 0;
            range.slowest = std::stod(text.substr(0, dash), &used);
            // stod stops quietly at the first character it cannot use. For "60x-200" it reads 2
            // characters while the dash is at 3, so the difference exposes the stray letter.
            if (used != dash)
                throw UsageError(usage);
            const std::string high = text.substr(dash + 1);
            range.fastest = std::stod(high, &used);
            if (used != high.size())
                throw UsageError(usage);
        } catch (const std::logic_error&) {
            // stod reports text without a number, or one out of range, by exceptions derived from
            // logic_error. UsageError is a runtime_error, so the throws above pass this handler
            // untouched.
            throw UsageError(usage);
        }
        // The test is written as a negated whole so that "nan", which stod accepts, is refused
        // too: every comparison with it is false.
        if (!(range.slowest >= 20.0 && range.slowest < range.fastest && range.fastest <= 400.0))
            throw UsageError(usage);
        return range;
    }
} // namespace

AnalysisOptions readAnalysisOptions(const ArgParser& p)
{
    AnalysisOptions o;
    o.sensitivity = p.number("sensitivity", o.sensitivity, 0.0, 100.0);
    // An absent option compares unequal to the word. The last --bars counts, so "--bars auto
    // --bars 4" means 4.
    o.autoBars = p.value("bars") == "auto";
    // The whole-number reader would refuse "auto", so it is bypassed. o.bars then keeps its
    // default of 1, which is what remains when no clear tempo is found.
    if (!o.autoBars)
        o.bars = static_cast<int>(p.integer("bars", o.bars, 0, 32767));
    if (const auto range = p.value("tempo-range"))
        o.tempoRange = parseTempoRange(*range);
    o.beats = static_cast<int>(p.integer("beats", o.beats, 0, 32767));
    // "--bars auto" counts as given too, so the acid chunk's beats do not replace a detected
    // tempo.
    o.barsGiven = p.has("bars") || p.has("beats");
    // An absent locator stays unset rather than getting a number here, because the default of the
    // right one is the data length, known only after the load. The upper limit of INT32_MAX lets
    // the value fit the unsigned field unchanged.
    if (p.has("left"))
        o.left = static_cast<std::uint32_t>(p.integer("left", 0, 0, INT32_MAX));
    if (p.has("right"))
        o.right = static_cast<std::uint32_t>(p.integer("right", 0, 0, INT32_MAX));
    if (const auto g = p.value("grid")) {
        // prepareDocument looks the name up again and dereferences the result without a test, so
        // an unknown name must not get past this point.
        if (!gridDivisionNamed(*g))
            throw UsageError(std::string("--grid must be ") + gridDivisionChoice());
        o.grid = *g;
    }
    o.snapZero = p.has("snap-zero");
    o.smooth = p.has("smooth");
    if (o.smooth && !o.grid)
        throw UsageError("--smooth needs --grid");
    o.addAtCurrentLength = p.has("add-at-current-length");
    o.pointsFile = p.value("points");
    if (o.pointsFile && o.grid)
        throw UsageError("--points and --grid cannot be used together");
    o.markers = p.has("markers");
    // --points with --grid was refused above, so exactly one of the two is set here and the
    // message can name it.
    if (o.markers && (o.pointsFile || o.grid))
        throw UsageError(std::string("--markers and --") + (o.grid ? "grid" : "points")
            + " cannot be used together");
    o.split = p.has("split");
    o.channel = p.valueOr("channel", o.channel);
    if (o.channel != "left" && o.channel != "right" && o.channel != "both")
        throw UsageError("--channel must be left, right or both");
    o.convert = p.has("convert");
    return o;
}

namespace {
    // The load the open commands would do, or the copy of a file the reader refuses.
    std::optional<ImportResult> load(
        SampleDocument& doc, const std::string& path, const AnalysisOptions& options)
    {
        const OpenDescription open = describeForOpen(path);
        try {
            switch (open.action) {
            case OpenDescription::Action::Load:
                loadDocument(doc, path, open.probe.readOnly, true, options.memory);
                return std::nullopt;
            case OpenDescription::Action::ConvertedCopy:
                if (!options.convert)
                    throw CommandError(open.probe.message() + "\r\n(" + open.decoded->text() + ": "
                        + kConvertHint + ")");
                // Once the user has agreed to it, a lossy conversion is loaded just like a
                // lossless one.
                [[fallthrough]];
            case OpenDescription::Action::LosslessCopy: {
                const ImportResult result = loadConvertedDocument(doc, path, true);
                doc.notify(DocumentChange::All);
                // Goes to standard error so that it does not mix with the results a command prints
                // on standard output.
                std::cerr << conversionStatus(result) << "\n";
                return result;
            }
            // The only action that leaves the switch without returning or throwing; it ends at the
            // refusal below.
            case OpenDescription::Action::Refuse:
                break;
            }
        } catch (const LoadError& e) {
            throw CommandError(e.what());
        }
        throw CommandError(open.refusal);
    }

    // Detection reads the search's points, so it runs before a grid cut replaces them.
    void useDetectedTempo(SampleDocument& doc, const PointTable& searched,
        const AnalysisOptions& options, TempoEstimate* detected)
    {
        // A caller that passed `detected` gets the estimate even when it is unclear or the bars
        // were given by number. Only --bars auto lets it change the document.
        const TempoEstimate estimate = detectTempo(doc, searched, options.tempoRange);
        if (detected)
            *detected = estimate;
        if (!options.autoBars)
            return;
        // What the window offers to use, and no less.
        if (!estimate.clear()) {
            // Nothing needs setting: doc.bars already holds options.bars, which is 1 when the word
            // auto was read.
            std::cerr << "No clear tempo in the loop region; one bar is used\n";
            return;
        }
        useTempoEstimate(doc, estimate);
    }
} // namespace

std::optional<ImportResult> prepareDocument(SampleDocument& doc, const std::string& path,
    const AnalysisOptions& options, MainThread& mainThread, UserPrompt& prompt,
    TempoEstimate* detected)
{
    // The finder hands its steps to the main thread, which here is this one draining a queue.
    auto* queue = dynamic_cast<QueuedMainThread*>(&mainThread);
    // A wrong kind of main thread is a mistake of the calling code, not of the user, hence
    // logic_error and not CommandError.
    if (!queue)
        throw std::logic_error("prepareDocument needs the command line's queued main thread");

    const std::optional<ImportResult> conversion = load(doc, path, options);
    if (doc.truncatedFile)
        std::cerr << path << ": file is truncated\n";
    // A mono document keeps the channel settings it was loaded with, so --split and --channel have
    // no effect on it.
    if (doc.stereo()) {
        // Split mode before the search is what "L / R" followed by Re-cut gives in the window:
        // points of each channel, not the doubled linked points.
        doc.channelMode = options.split ? ChannelMode::Split : ChannelMode::Linked;
        // Channels are numbered from 1: "left" gives 1 to 1, "right" 2 to 2 and "both" 1 to 2.
        doc.firstChannel = options.channel == "right" ? 2 : 1;
        doc.lastChannel = options.channel == "left" ? 1 : 2;
    }
    doc.bars = options.bars;
    doc.beats = options.beats;
    // Set before any points are placed, since it applies to those the search or the grid places.
    doc.snapToZero = options.snapZero;

    // Stays empty when the points come from a file or from markers; detection then reads
    // doc.points instead.
    std::optional<PointTable> searched;
    if (options.pointsFile) {
        // The file replaces whatever the search after the load would find, so none is run.
        doc.findPending = false;
        try {
            openPointFile(*options.pointsFile, doc.points, doc.dataLength());
        } catch (const std::exception& e) {
            throw CommandError(e.what());
        }
    } else if (options.markers) {
        doc.findPending = false;
        bool used = false;
        try {
            used = useSliceMarkers(doc);
        } catch (const MarkerLimitError& e) {
            throw CommandError(e.what());
        }
        // A file without markers fails the command; there is no silent return to the search.
        if (!used)
            throw CommandError(path + ": the file has no slice markers");
    } else {
        // The points before a linked merge thins them: a long loop keeps too few to count by.
        FinderHooks hooks;
        hooks.searched = [&searched](const PointTable& points) { searched = points; };
        runPointSearch(doc, *queue, std::move(hooks));
    }
    doc.setSliderPosition(options.sliderPosition());
    // Without options the locators span the whole sample. They are set before detection and the
    // grid cut because both work on the loop region between them.
    LocatorSnap::snapBoth(doc, options.left.value_or(0), options.right.value_or(doc.dataLength()));
    if (options.autoBars || detected)
        useDetectedTempo(doc, searched ? *searched : doc.points, options, detected);

    if (options.grid) {
        const GridDivision division = *gridDivisionNamed(*options.grid);
        // Refused before anything is cut, as the window refuses it.
        if (!gridFitsRegion(doc, division))
            throw CommandError(kGridTooFineMessage);
        // Gives the cut the same snapping and search as used above, the search again draining the
        // command line's queue.
        PointChangeHooks hooks;
        hooks.snapLocators = [](SampleDocument& d) { LocatorSnap::snapBoth(d); };
        hooks.startFinder = [queue](SampleDocument& d) { runPointSearch(d, *queue); };
        cutToGrid(doc, division, { options.smooth, options.addAtCurrentLength }, prompt, hooks);
    }
    // The tests run left to right, so useAcidBeats is tried only with --markers and without --bars
    // or --beats. When it returns true UpdateTempo is skipped; in every other case UpdateTempo
    // runs.
    if (!(options.markers && !options.barsGiven && useAcidBeats(doc)))
        UpdateTempo(doc);
    // The note is only recorded here; it is printed after the command has succeeded.
    if (doc.points.limitReached())
        noteForResults(foldLineBreaks(kPointLimitMessage));
    return conversion;
}

} // namespace sw::cli
