#include "cli/AnalysisOptions.h"
#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/KeymapOptions.h"
#include "document/PointFile.h"
#include "document/TWaveSmoother.h"
#include "export/SaveCompletion.h"
#include "export/SaveNames.h"
#include "export/TCutWave.h"
#include "export/tsaveas.h"
#include "export/ttsregion.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"
#include "util/TempFile.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace sw::cli {

namespace {
    const char* const kWaveOutputs[] = { "sample", "region", "segments" };

    void checkWaveName(const std::string& option, const std::string& path)
    {
        std::string ext = chosenExtension(path);
        std::transform(ext.begin(), ext.end(), ext.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext != ".wav" && ext != ".aif")
            throw UsageError("--" + option + " needs a file name ending in .wav or .aif");
    }

    // Runs one save command as the window does, without the dialog; nobody is asked to
    // save again, so a failure ends the command with the question's text.
    template <typename W>
    void save(SaveCommand command, WaveWriter& writer, const std::string& chosenName,
        QueuedMainThread& main)
    {
        writer.beginSave(command, chosenName);
        bool done = false;
        W worker(main, writer, chosenName, [&done] { done = true; });
        worker.start();
        main.runUntil([&] { return done; }, std::chrono::hours(24));
        if (worker.error())
            std::rethrow_exception(worker.error());
        RecordingPrompt prompt;
        prompt.script(UserPrompt::Answer::No);
        if (finishSave(command, writer, prompt) || !prompt.empty())
            throw CommandError(saveErrorQuestion(command));
        for (const std::string& path : writer.writtenFiles())
            std::cout << path << "\n";
    }
} // namespace

int runExport(const std::vector<std::string>& args)
{
    ArgParser p;
    addAnalysisOptions(p);
    addKeymapOptions(p);
    for (const char* o : kWaveOutputs)
        p.option(o);
    p.option("save-points");
    p.parse(args);
    if (p.positional().size() != 1)
        throw UsageError("Usage: " + std::string(command("export").usage));
    const AnalysisOptions options = readAnalysisOptions(p);
    KeyMapping keys;
    readKeymapOptions(p, keys);

    std::vector<std::pair<std::string, std::string>> outputs;
    for (const auto& [name, value] : p.ordered()) {
        const bool wave = std::find(std::begin(kWaveOutputs), std::end(kWaveOutputs), name)
            != std::end(kWaveOutputs);
        if (wave)
            checkWaveName(name, value);
        if (wave || name == "save-points")
            outputs.emplace_back(name, value);
    }
    if (outputs.empty())
        throw UsageError("Nothing to export: give --sample, --region, --segments or --save-points");

    QueuedMainThread main;
    RecordingPrompt prompt;
    SampleDocument doc;
    prepareDocument(doc, p.positional()[0], options, main, prompt);
    TWaveSmoother smoother;
    WaveWriter writer(doc, smoother, keys);

    for (const auto& [name, path] : outputs) {
        if (name == "sample") {
            save<tsaveas>(SaveCommand::SaveAs, writer, path, main);
        } else if (name == "region") {
            save<ttsregion>(SaveCommand::SaveRegion, writer, path, main);
        } else if (name == "segments") {
            confirmKeymap(keys, doc.countRegionPoints(), false);
            save<TCutWave>(SaveCommand::SaveSegmentsInLoop, writer, path, main);
        } else {
            try {
                savePointFile(path, doc.points);
            } catch (const FileError& e) {
                throw CommandError(e.what());
            }
            std::cout << path << "\n";
        }
    }
    return 0;
}

} // namespace sw::cli
