/*
 * Applies a series of sample operations to one file and writes the result, optionally with a point
 * file. runProcess first turns the options into a list of closures in the order ordered() gives
 * them, checking their values on the way. Only then does it load the document into the Session,
 * run the closures one after another and write the outputs. The Session holds the document and
 * everything the operations share, so each one works on what the previous one left. An exception
 * from any of them skips the writing.
 */
#include "cli/AnalysisOptions.h"
#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/WaveOutputName.h"
#include "document/EditHost.h"
#include "document/PointFile.h"
#include "document/PointSearch.h"
#include "document/SegmentReader.h"
#include "document/Tempo.h"
#include "document/UndoRecord.h"
#include "edit/Crop.h"
#include "edit/SegmentEdits.h"
#include "export/SaveCompletion.h"
#include "export/WaveWriter.h"
#include "process/ProcessCommands.h"
#include "process/ProcessContext.h"
#include "process/ProcessSettings.h"
#include "process/QuantiseWorker.h"
#include "util/OutputPlan.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"
#include "util/TempFile.h"

#include <functional>
#include <optional>
#include <vector>

namespace sw::cli {

namespace {
    // The whole sample as Save As writes it, in the format the name asks for.
    // The sample and the point file, both checked before either is written.
    void writeOutputs(
        SampleDocument& doc, const std::string& path, const std::optional<std::string>& points)
    {
        KeyMapping keys;
        SegmentReader smoother;
        WaveWriter writer(doc, smoother, keys);
        OutputPlan plan;
        // The first pass runs the writer with a plan and the second without one, which is the pass
        // that writes. The cast gives both list entries the same pointer type, as the braced list
        // needs.
        for (OutputPlan* planning : { &plan, static_cast<OutputPlan*>(nullptr) }) {
            writer.setPlan(planning);
            writer.WriteSampleFile(path, 0, doc.dataLength(), doc.format.channels);
            // The message Save As would show, then the system's reason.
            if (writer.saveError())
                throw CommandError(withoutQuestion(kSaveFileError, kSaveElsewhereHint) + "\r\n"
                    + writer.lastError());
            // Added in the planning pass only, to the same plan the writer used, so that the
            // sample and the point file are considered together.
            if (points && planning)
                plan.addFile(*points, kPointFileSize);
        }
        // Reached only after the sample was written without an error; a FileError from here is
        // converted in runProcess.
        if (points)
            savePointFile(*points, doc.points);
    }

    std::int32_t wholeNumber(const std::string& option, const std::string& text)
    {
        const auto v = ProcessSettings::parseWholeNumber(text);
        if (!v)
            throw UsageError("--" + option + " must be a whole number");
        return *v;
    }

    // One operation of the command line, run as its menu command.
    using Operation = std::function<void()>;

    // The context refers to the other members and its callback captures this, so a Session must
    // stay where it was built. It is declared last because the members it refers to have to exist
    // first.
    struct Session {
        QueuedMainThread mainThread;
        RecordingPrompt prompt;
        SampleDocument doc;
        // Nobody undoes on the command line: no undo file, and the runs copy in memory.
        UndoRecord undo { false };
        EditHost host;
        bool done = false;
        ProcessContext context { doc, undo, host, prompt, mainThread, [this] { done = true; },
            true };

        // Runs a worker command to its end; the worker's error box fails the command.
        void runWorker(const std::function<bool(ProcessContext&)>& start)
        {
            // The previous run left this true, and the wait below would end at once without the
            // reset. When start returns false there is nothing to wait for, but the prompt is
            // still checked for the reason.
            done = false;
            if (start(context) && !mainThread.runUntil([this] { return done; }))
                throw CommandError("Processing did not finish");
            failOnError();
            settle();
        }

        void failOnError()
        {
            // Warnings fail the command just as errors do. The whole record is scanned, which
            // works because it is cleared after loading and the first such entry already ends the
            // command.
            for (const auto& e : prompt.entries()) {
                if (e.icon == UserPrompt::Icon::Error || e.icon == UserPrompt::Icon::Warning)
                    throw CommandError(e.text);
            }
        }

        // What the next paint does in the window: a pending point search (its end rebuilds
        // the active points).
        void settle()
        {
            // Run after each operation, so that the next one finds finished points and a current
            // tempo and not a search still pending.
            if (doc.findPending)
                runPointSearch(doc, mainThread);
            UpdateTempo(doc);
        }

        Segment segment(const std::string& option, std::uint32_t index) const
        {
            const bool left = doc.firstChannel == 1;
            // Looked up on the document as it is now, so an index refers to the segments left by
            // the operations before it.
            const auto s = boundarySegment(doc, index, clickChannelFor(doc, left));
            if (!s)
                throw CommandError(
                    "--" + option + ": there is no segment " + std::to_string(index));
            return *s;
        }
    };
} // namespace

int runProcess(const std::vector<std::string>& args)
{
    ArgParser p;
    addAnalysisOptions(p);
    p.option("output")
        .alias("-o", "output")
        .option("normalise")
        .option("quantise")
        .option("to-mono")
        .option("rate");
    p.option("threshold").option("gap").option("point-mode").option("seed");
    p.option("silence-segment").option("reverse-segment").option("save-points");
    p.flag("no-dc").flag("invert").flag("to-stereo").flag("strip-silence").flag("randomise");
    p.flag("keep-points").flag("crop");
    p.parse(args);
    if (p.positional().size() != 1 || !p.has("output"))
        throw UsageError("Usage: " + std::string(command("process").usage));
    AnalysisOptions analysis = readAnalysisOptions(p);
    // Its operations write over the samples: fresh memory takes that faster than copying
    // mapped pages one by one.
    analysis.memory = SampleMemory::Copied;
    const std::string output = *p.value("output");
    checkWaveOutputName(output);

    StripSilenceOptions strip;
    // The struct's own values serve as defaults, so an option that is not given leaves them
    // unchanged.
    strip.threshold = static_cast<int>(p.integer("threshold", strip.threshold,
        ProcessSettings::kThresholdMin, ProcessSettings::kThresholdMax));
    strip.gap = static_cast<int>(
        p.integer("gap", strip.gap, ProcessSettings::kGapMin, ProcessSettings::kGapMax));
    const std::string pointMode = p.valueOr("point-mode", "set");
    if (pointMode != "set" && pointMode != "keep" && pointMode != "recut")
        throw UsageError("--point-mode must be set, keep or recut");
    strip.pointMode = pointMode == "set" ? StripPointMode::SetBetween
        : pointMode == "keep"            ? StripPointMode::KeepOld
                                         : StripPointMode::Recut;
    strip.addAtCurrentLength = analysis.addAtCurrentLength;
    strip.smooth = analysis.smooth;
    RandomiseOptions randomise;
    randomise.keepPoints = p.has("keep-points");
    // Without the option the seed keeps whatever RandomiseOptions starts with.
    if (p.has("seed"))
        randomise.seed = static_cast<std::uint64_t>(p.integer("seed", 0, 0, INT64_MAX));

    // The closures below hold a reference to the session, so it is declared before their list and
    // outlives it.
    Session s;
    std::vector<Operation> operations;
    // Options that name no operation, such as output or threshold, match no branch and add
    // nothing. Bad values throw here, before the file is loaded.
    for (const auto& option : p.ordered()) {
        // Plain names: clang before version 16 cannot capture structured bindings.
        const std::string& name = option.first;
        const std::string& value = option.second;
        if (name == "normalise") {
            // Modifiers such as no-dc are read from the whole command line, so their place among
            // the operations does not matter. The options are copied into the closure, which runs
            // after this loop has ended.
            const NormaliseOptions o { wholeNumber(name, value), !p.has("no-dc") };
            operations.push_back(
                [&s, o] { s.runWorker([o](ProcessContext& c) { return startNormalise(c, o); }); });
        } else if (name == "invert") {
            operations.push_back([&s] { s.runWorker(startInvert); });
        } else if (name == "quantise") {
            const int level = static_cast<int>(p.integer(name, 4, 0, QuantiseWorker::kMaxLevel));
            operations.push_back([&s, level] {
                s.runWorker([level](ProcessContext& c) { return startQuantise(c, level); });
            });
        } else if (name == "to-mono" || name == "to-stereo") {
            ChannelConversion conversion = ChannelConversion::MonoToStereo;
            if (name == "to-mono") {
                if (value != "left" && value != "right" && value != "merge")
                    throw UsageError("--to-mono must be left, right or merge");
                conversion = value == "left" ? ChannelConversion::UseLeft
                    : value == "right"       ? ChannelConversion::UseRight
                                             : ChannelConversion::Merge;
            }
            operations.push_back([&s, conversion, name] {
                // Tested when the operation's turn comes, not while parsing: a stereo file given
                // --to-mono merge and then --to-stereo passes both tests, because the second one
                // sees the mono result.
                if ((conversion == ChannelConversion::MonoToStereo) == s.doc.stereo())
                    throw CommandError("--" + name + ": the sample is "
                        + (s.doc.stereo() ? "stereo" : "mono") + " already");
                s.runWorker([conversion](
                                ProcessContext& c) { return startConvertChannels(c, conversion); });
            });
        } else if (name == "rate") {
            const auto rate = ProcessSettings::parseRate(value);
            if (!rate)
                throw UsageError("--rate must be a whole number above 0");
            operations.push_back([&s, r = *rate] {
                // This changes the document directly and starts no worker, so settle() is called
                // here in place of runWorker(). Cropping and the segment edits follow the same
                // pattern.
                adjustSampleRate(s.context, r);
                s.settle();
            });
        } else if (name == "strip-silence") {
            operations.push_back([&s, strip] {
                s.runWorker([strip](ProcessContext& c) { return startStripSilence(c, strip); });
            });
        } else if (name == "randomise") {
            operations.push_back([&s, randomise] {
                s.runWorker(
                    [randomise](ProcessContext& c) { return startRandomise(c, randomise); });
            });
        } else if (name == "crop") {
            operations.push_back([&s] {
                cropToRegion(s.doc, s.undo, s.host);
                s.settle();
            });
        } else if (name == "silence-segment" || name == "reverse-segment") {
            const auto index = static_cast<std::uint32_t>(p.integer(name, 0, 0, INT32_MAX));
            const bool silence = name == "silence-segment";
            // The name is copied into the closure for its error message, since the loop's
            // reference does not last until the operation runs.
            operations.push_back([&s, index, silence, name] {
                const Segment segment = s.segment(name, index);
                if (silence)
                    silenceSegment(s.doc, s.undo, s.host, segment);
                else
                    reverseSegment(s.doc, s.undo, s.host, segment);
                s.settle();
            });
        }
    }

    prepareDocument(s.doc, p.positional()[0], analysis, s.mainThread, s.prompt);
    // Messages recorded while loading must not make the first operation fail in failOnError().
    s.prompt.clear();
    try {
        for (const Operation& operation : operations)
            operation();
        writeOutputs(s.doc, output, p.value("save-points"));
    } catch (const FileError& e) {
        // File errors from an operation or from writing leave as the command's own error type,
        // with their text kept.
        throw CommandError(e.what());
    }
    return 0;
}

} // namespace sw::cli
