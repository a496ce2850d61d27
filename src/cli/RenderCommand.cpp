/*
 * Renders one sample at another tempo into a wave file. Arguments are parsed and checked first, so
 * a usage mistake ends the command before audio is loaded. The document is then prepared, its
 * rendering computed, the output planned and at last written. Render, file and import errors from
 * the later steps become CommandError with their text unchanged.
 */
#include "cli/AnalysisOptions.h"
#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/DepthOption.h"
#include "cli/WaveOutputName.h"
#include "document/AudioImporter.h"
#include "document/SourceAudio.h"
#include "document/Tempo.h"
#include "export/TempoRender.h"
#include "util/OutputPlan.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"
#include "util/TempFile.h"
#include "util/ThreadPool.h"

#include <cstdio>
#include <iostream>

namespace sw::cli {

int runRender(const std::vector<std::string>& args)
{
    ArgParser p;
    addAnalysisOptions(p);
    p.option("tempo").option("output").alias("-o", "output").option("repeat");
    p.flag("hold-decay");
    addDepthOption(p);
    p.parse(args);
    if (p.positional().size() != 1 || !p.has("output") || !p.has("tempo"))
        throw UsageError("Usage: " + std::string(command("render").usage));
    const AnalysisOptions options = readAnalysisOptions(p);
    // The check above insists on a tempo and an output, so the 120.0 fallback is not reached and
    // the output value can be dereferenced below.
    const double tempo = p.number("tempo", 120.0, TempoRender::kMinTempo, TempoRender::kMaxTempo);
    const int repeat = static_cast<int>(p.integer("repeat", 1, 1, 1000));
    const std::string output = *p.value("output");
    checkWaveOutputName(output);
    const SampleDepth depth = readDepthOption(p);

    QueuedMainThread mainThread;
    RecordingPrompt prompt;
    auto doc = std::make_unique<SampleDocument>();
    prepareDocument(*doc, p.positional()[0], options, mainThread, prompt);
    checkDepth(*doc, depth);
    try {
        const GapFill gap = p.has("hold-decay") ? GapFill::HeldDecay : GapFill::Silence;
        SourceFrames frames;
        // Depths other than 16 bits need the source's own frames, read over the shared pool; for
        // Pcm16 the frames stay as default-constructed.
        if (depth != SampleDepth::Pcm16)
            frames = readSourceFrames(*doc->source, ThreadPool::shared());
        const TempoRendering r = TempoRender::render(*doc, tempo, gap, depth, frames.samples());
        OutputPlan plan;
        // Planning comes before writing, so an error thrown here stops the command before write()
        // is called.
        TempoRender::plan(plan, output, r, repeat);
        TempoRender::write(output, r, repeat);
        std::cout << output << "\n";
        std::printf("%u frames a pass, %d pass%s, from %s to %s\n", r.frames, repeat,
            repeat == 1 ? "" : "es", tempoLabel(doc->tempo).c_str(), tempoLabel(tempo).c_str());
    } catch (const TempoRenderError& e) {
        throw CommandError(e.what());
    } catch (const FileError& e) {
        throw CommandError(e.what());
    } catch (const ImportError& e) {
        throw CommandError(e.what());
    }
    return 0;
}

} // namespace sw::cli
