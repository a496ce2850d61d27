#include "cli/AnalysisOptions.h"
#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/KeymapOptions.h"
#include "document/PointFile.h"
#include "document/TWaveSmoother.h"
#include "document/Tempo.h"
#include "export/BankKind.h"
#include "export/SaveCompletion.h"
#include "export/SaveNames.h"
#include "export/SoundFontBank.h"
#include "export/TCutWave.h"
#include "export/tfontsave.h"
#include "export/tmidisave.h"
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

    std::string lowerExtension(const std::string& path)
    {
        std::string ext = chosenExtension(path);
        std::transform(ext.begin(), ext.end(), ext.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return ext;
    }

    void checkWaveName(const std::string& option, const std::string& path)
    {
        const std::string ext = lowerExtension(path);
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

    // Any extension but those of the other bank formats writes a SoundFont.
    void checkBankName(const std::string& path)
    {
        if (bankKindOf(path) != BankKind::SoundFont2)
            throw UsageError(
                "--bank: " + lowerExtension(path) + " banks cannot be written yet; use .sf2");
    }

    // The template and bank workers report a failure through the error box; here its text
    // ends the command.
    template <typename W>
    void finishWorker(
        W& worker, QueuedMainThread& main, bool& done, SampleDocument& doc, RecordingPrompt& prompt)
    {
        worker.start();
        main.runUntil([&] { return done; }, std::chrono::hours(24));
        doc.busy = false;
        if (worker.error())
            std::rethrow_exception(worker.error());
        if (worker.failed())
            throw CommandError(prompt.last().text);
        for (const std::string& path : worker.writtenFiles())
            std::cout << path << "\n";
    }

    // Save Midi Timing Template: the tempo check, the Keymap settings, then the worker.
    void saveTemplate(WaveWriter& writer, KeyMapping& keys, const std::string& path,
        const tmidisave::Options& options, QueuedMainThread& main, RecordingPrompt& prompt)
    {
        SampleDocument& doc = writer.document();
        if (!checkTempoBeforeCut(doc, prompt))
            throw CommandError(kNoTempoMessage);
        confirmKeymap(keys, doc.countRegionPoints(), true);
        doc.busy = true;
        bool done = false;
        tmidisave worker(main, doc, keys, prompt, path, options, [&done] { done = true; });
        finishWorker(worker, main, done, doc, prompt);
    }

    // Save To Sound Bank File; the format follows the extension.
    void saveBank(WaveWriter& writer, KeyMapping& keys, const std::string& path,
        QueuedMainThread& main, RecordingPrompt& prompt)
    {
        SampleDocument& doc = writer.document();
        confirmKeymap(keys, doc.countRegionPoints(), false);
        writer.setSmoothingLevel(keys.effectiveSmoothingLevel());
        doc.busy = true;
        const SoundFontBank format;
        bool done = false;
        tfontsave worker(main, writer, format, prompt, path, [&done] { done = true; });
        finishWorker(worker, main, done, doc, prompt);
    }
} // namespace

int runExport(const std::vector<std::string>& args)
{
    ArgParser p;
    addAnalysisOptions(p);
    addKeymapOptions(p);
    for (const char* o : kWaveOutputs)
        p.option(o);
    p.option("save-points").option("midi").option("midi-format").option("bank");
    p.flag("filter-enable");
    p.parse(args);
    if (p.positional().size() != 1)
        throw UsageError("Usage: " + std::string(command("export").usage));
    const AnalysisOptions options = readAnalysisOptions(p);
    KeyMapping keys;
    readKeymapOptions(p, keys);
    tmidisave::Options midi;
    midi.format = static_cast<int>(p.integer("midi-format", 0, 0, 1));
    midi.filterEnable = p.has("filter-enable");

    std::vector<std::pair<std::string, std::string>> outputs;
    for (const auto& [name, value] : p.ordered()) {
        const bool wave = std::find(std::begin(kWaveOutputs), std::end(kWaveOutputs), name)
            != std::end(kWaveOutputs);
        if (wave)
            checkWaveName(name, value);
        if (name == "bank")
            checkBankName(value);
        if (wave || name == "save-points" || name == "midi" || name == "bank")
            outputs.emplace_back(name, value);
    }
    if (outputs.empty())
        throw UsageError("Nothing to export: give --sample, --region, --segments, --midi, --bank "
                         "or --save-points");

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
        } else if (name == "midi") {
            saveTemplate(writer, keys, path, midi, main, prompt);
        } else if (name == "bank") {
            saveBank(writer, keys, path, main, prompt);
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
