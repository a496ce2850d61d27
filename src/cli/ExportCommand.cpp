/*
 * Runs the export command in two passes over the requested outputs. Options are parsed and
 * cross-checked first, then the document is prepared once. The first pass plans each output into
 * one shared OutputPlan, the second writes them through the matching save function. Both passes
 * work on the same document, WaveWriter, KeyMapping and main-thread queue, so a helper must leave
 * the document's busy flag and the writer's settings fit for the next one.
 */
#include "cli/AnalysisOptions.h"
#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/DepthOption.h"
#include "cli/KeymapOptions.h"
#include "cli/TemplateSave.h"
#include "cli/WaveOutputName.h"
#include "cli/WorkerRun.h"
#include "document/PointFile.h"
#include "document/SegmentReader.h"
#include "document/Tempo.h"
#include "export/BankFormats.h"
#include "export/BankSaveWorker.h"
#include "export/HydrogenSaveWorker.h"
#include "export/PinnacleSave.h"
#include "export/SampleFormats.h"
#include "export/SaveAsWorker.h"
#include "export/SaveCompletion.h"
#include "export/SaveNames.h"
#include "export/SaveRegionWorker.h"
#include "export/SaveSegmentsWorker.h"
#include "export/SaveSlicedWorker.h"
#include "util/OutputPlan.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"
#include "util/TempFile.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace sw::cli {

namespace {
    // These names register the options and also select the wave extension check. A name added here
    // needs a branch in both output loops of runExport too, or it would fall through to the point
    // file branch.
    const char* const kWaveOutputs[] = { "sample", "region", "segments", "sliced" };

    std::string lowerExtension(const std::string& path)
    {
        std::string ext = chosenExtension(path);
        // The lambda takes unsigned char because std::tolower is undefined for negative values,
        // which a plain char holding a non-ASCII byte can have. Lowering the case lets LOOP.WAV
        // pass where .wav is listed.
        std::transform(ext.begin(), ext.end(), ext.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return ext;
    }

    // An output whose extension names none of its types is refused rather than written as
    // the default type under a misleading name.
    void checkExtension(
        const std::string& option, const std::string& path, std::vector<std::string> types)
    {
        const std::string ext = lowerExtension(path);
        if (std::find(types.begin(), types.end(), ext) != types.end())
            return;
        throw UsageError("--" + option + " needs a file name ending in " + alternatives(types));
    }

    // The bank formats a song can go with, as "OUT.h2drumkit".
    std::string songKitChoice()
    {
        std::string choice;
        // The first format found puts "OUT" before its extension and later ones put "|", so
        // .h2drumkit alone gives "OUT.h2drumkit" and a second format .x would make it
        // "OUT.h2drumkit|.x".
        for (const BankFormat* format : bankFormats()) {
            if (format->takesSong())
                choice += (choice.empty() ? "OUT" : "|") + std::string(format->type().extension);
        }
        return choice;
    }

    // The wave and bank lists come from the format tables, so a format added there is accepted
    // here as well. --song is not handled here: runExport checks it together with the bank it
    // depends on.
    void checkOutputName(const std::string& option, const std::string& path, bool wave)
    {
        if (wave)
            checkExtension(option, path, sampleFormats().extensionsDefaultFirst());
        else if (option == "bank")
            checkExtension(option, path, bankFileTypes().extensionsDefaultFirst());
        else if (option == "midi")
            checkExtension(option, path, { ".mid" });
        else if (option == "save-points")
            checkExtension(option, path, { ".voz" });
    }

    // The check of one save command before anything is written: its worker runs with the
    // writer only planning. A failure ends the command with the question's text.
    template <typename W, typename... Extra>
    void checkSave(SaveCommand command, WaveWriter& writer, const std::string& chosenName,
        QueuedMainThread& main, OutputPlan& plan, Extra... extra)
    {
        writer.beginSave(command, chosenName);
        // The completion callback is empty because this worker is never started; it lives just
        // long enough to plan.
        W worker(main, writer, chosenName, extra..., {});
        const bool fits = worker.plan(plan);
        // No finishSave follows a plan, so the busy flag is cleared by hand. This comes before the
        // test of fits, so that the flag is down on both ways out and the next output can begin
        // its own save.
        writer.document().busy = false;
        if (!fits)
            throw CommandError(withoutQuestion(saveErrorQuestion(command), kSaveElsewhereHint)
                + "\r\n" + writer.lastError());
    }

    // Runs one save command as the window does, without the dialog; nobody is asked to
    // save again, so a failure ends the command with the question's text.
    template <typename W, typename... Extra>
    void save(SaveCommand command, WaveWriter& writer, const std::string& chosenName,
        QueuedMainThread& main, Extra... extra)
    {
        writer.beginSave(command, chosenName);
        // The callback holds a reference to done, so done is declared before the worker and
        // outlives it.
        bool done = false;
        W worker(main, writer, chosenName, extra..., [&done] { done = true; });
        worker.start();
        // Runs the main-thread queue here, in place of the window's event loop, until the callback
        // sets done. The 24 hours are the upper bound of the wait.
        main.runUntil([&] { return done; }, std::chrono::hours(24));
        // An exception kept by the worker is thrown again on this thread, ahead of finishSave, so
        // it keeps its own type and text. Failures recorded in the writer take the path below
        // instead.
        if (worker.error())
            std::rethrow_exception(worker.error());
        RecordingPrompt prompt;
        // Answers the question whether to save again, so that finishSave returns instead of
        // waiting for a user.
        prompt.script(UserPrompt::Answer::No);
        // Copied before finishSave runs, so the message below does not depend on what that call
        // leaves in the writer.
        const std::string reason = writer.lastError();
        if (finishSave(command, writer, prompt) || !prompt.empty())
            throw CommandError(
                withoutQuestion(saveErrorQuestion(command), kSaveElsewhereHint) + "\r\n" + reason);
        // Reached after a successful save, so standard output lists paths that were written and a
        // failed save adds none of its own.
        for (const std::string& path : writer.writtenFiles())
            std::cout << path << "\n";
    }

    // Save To Sound Bank File for a Pinnacle bank: the segment files, then the bank.
    void savePinnacle(WaveWriter& writer, const std::string& path, QueuedMainThread& main)
    {
        PinnacleSave command(writer, path);
        // begin supplies the name under which the segments are saved, so it must come before the
        // worker is built; finish, which returns the bank paths, must wait until the segments are
        // on disk.
        const std::string waveName = command.begin();
        bool done = false;
        SaveSegmentsWorker worker(main, writer, waveName, [&done] { done = true; });
        worker.start();
        main.runUntil([&] { return done; }, std::chrono::hours(24));
        if (worker.error())
            std::rethrow_exception(worker.error());
        // A bank that names segment files that are not there would be of no use.
        if (writer.saveError())
            throw CommandError(writer.lastError());
        std::vector<std::string> banks;
        try {
            banks = command.finish();
        } catch (const std::exception& e) {
            throw CommandError(e.what());
        }
        // Paths are held back until finish has succeeded: when the bank fails, the segment files
        // are not listed either.
        for (const std::string& file : writer.writtenFiles())
            std::cout << file << "\n";
        for (const std::string& bank : banks)
            std::cout << bank << "\n";
    }

    // A Hydrogen drumkit and, when asked for, the song that plays the loop with it.
    void saveHydrogen(WaveWriter& writer, const std::string& kit, const std::string& song,
        QueuedMainThread& main, RecordingPrompt& prompt)
    {
        SampleDocument& doc = writer.document();
        // The tempo matters for the song alone. With an empty song the left side is false and the
        // tempo check is not run, so a kit by itself can be saved without a tempo.
        if (!song.empty() && !checkTempoBeforeCut(doc, prompt))
            throw CommandError(withoutQuestion(kNoTempoMessage, kGiveTempoHint));
        doc.busy = true;
        bool done = false;
        HydrogenSaveWorker worker(main, writer, prompt, kit, song, [&done] { done = true; });
        finishWorker(worker, main, done, doc, prompt);
    }

    // The bank worker in one of its file formats.
    void runBankWorker(WaveWriter& writer, const KeyMapping& keys, const BankFileFormat& format,
        const std::string& path, QueuedMainThread& main, RecordingPrompt& prompt)
    {
        SampleDocument& doc = writer.document();
        // A null refusal means the format can take this document; otherwise the text itself
        // becomes the error.
        if (const char* refusal = format.refusal(doc))
            throw CommandError(refusal);
        writer.setSmoothingLevel(keys.effectiveSmoothingLevel());
        doc.busy = true;
        // The prompt is shared by the whole export and may already hold entries. With 3 entries
        // before this save and 4 after it, the loop below starts at index 3 and prints just the
        // new one.
        const std::size_t before = prompt.entries().size();
        bool done = false;
        BankSaveWorker worker(main, writer, format, prompt, path, [&done] { done = true; });
        finishWorker(worker, main, done, doc, prompt);
        // The GigaSampler notification cannot fail the complete file; its box is a note.
        for (std::size_t i = before; i < prompt.entries().size(); ++i)
            std::cerr << foldLineBreaks(prompt.entries()[i].text) << "\n";
    }

    // The checks of Save To Sound Bank File before anything is written, each kind of bank
    // with the message its save would end with.
    void checkBank(WaveWriter& writer, KeyMapping& keys, const std::string& path,
        const std::string& song, QueuedMainThread& main, RecordingPrompt& prompt, OutputPlan& plan)
    {
        SampleDocument& doc = writer.document();
        // Confirmed before the callbacks run, since they read the effective smoothing level from
        // the same keys.
        confirmKeymap(keys, doc.countRegionPoints(), false);
        // startSave picks the callback that suits the format. Their order is fixed: banks written
        // through a BankFileFormat, then Hydrogen kits, then Pinnacle banks. saveBank passes its
        // three in the same order.
        bankFormatOf(path).startSave(BankSaves(
            [&](const BankFileFormat& format) {
                if (const char* refusal = format.refusal(doc))
                    throw CommandError(refusal);
                writer.setSmoothingLevel(keys.effectiveSmoothingLevel());
                try {
                    // A FileError from planning gets the format's own error message as its first
                    // line, and leaves as a CommandError.
                    BankSaveWorker::plan(plan, writer, format, path);
                } catch (const FileError& e) {
                    throw CommandError(std::string(format.errorMessage()) + "\r\n" + e.what());
                }
            },
            [&] {
                if (!song.empty() && !checkTempoBeforeCut(doc, prompt))
                    throw CommandError(kNoTempoMessage);
                writer.setSmoothingLevel(keys.effectiveSmoothingLevel());
                const HydrogenSaveWorker worker(main, writer, prompt, path, song, {});
                try {
                    worker.plan(plan);
                } catch (const std::exception& e) {
                    throw CommandError(HydrogenSaveWorker::kErrorMessage + std::string(e.what()));
                }
            },
            [&] {
                // Planning goes through begin as the real save does, because the segment files are
                // planned under the name it returns. finish is left out, as it belongs to the
                // writing pass.
                PinnacleSave command(writer, path);
                std::string waveName;
                try {
                    waveName = command.begin();
                } catch (const std::exception& e) {
                    throw CommandError(e.what());
                }
                SaveSegmentsWorker worker(main, writer, waveName, {});
                const bool fits = worker.plan(plan);
                // As in checkSave, nothing completes a plan, so the flag is cleared before the
                // result is looked at.
                doc.busy = false;
                if (!fits)
                    throw CommandError(writer.lastError());
            }));
    }

    // Save To Sound Bank File; the format follows the extension.
    void saveBank(WaveWriter& writer, KeyMapping& keys, const std::string& path,
        const std::string& song, QueuedMainThread& main, RecordingPrompt& prompt)
    {
        // Repeats the confirmation of checkBank, because other outputs may have been handled
        // between the two passes.
        confirmKeymap(keys, writer.document().countRegionPoints(), false);
        bankFormatOf(path).startSave(BankSaves(
            [&](const BankFileFormat& format) {
                runBankWorker(writer, keys, format, path, main, prompt);
            },
            [&] {
                writer.setSmoothingLevel(keys.effectiveSmoothingLevel());
                saveHydrogen(writer, path, song, main, prompt);
            },
            [&] { savePinnacle(writer, path, main); }));
    }
} // namespace

int runExport(const std::vector<std::string>& args)
{
    ArgParser p;
    addAnalysisOptions(p);
    addKeymapOptions(p);
    for (const char* o : kWaveOutputs)
        p.option(o);
    p.option("save-points").option("midi").option("midi-format").option("bank").option("song");
    p.flag("filter-enable").flag("with-keys").flag("whole").flag("no-choke");
    addDepthOption(p);
    p.parse(args);
    // Exactly one input is accepted; none or several end with the usage line.
    if (p.positional().size() != 1)
        throw UsageError("Usage: " + std::string(command("export").usage));
    const AnalysisOptions options = readAnalysisOptions(p);
    KeyMapping keys;
    readKeymapOptions(p, keys);
    keys.setWriteSegmentKeys(p.has("with-keys"));
    // The flag is negative and the setting positive: without --no-choke the slices choke.
    keys.setChokeSlices(!p.has("no-choke"));
    // A modifier without the output it modifies is refused, not silently ignored; --whole below
    // follows the same rule.
    if (p.has("with-keys") && !p.has("segments"))
        throw UsageError("--with-keys goes with --segments");
    if (p.has("whole") && !p.has("sliced"))
        throw UsageError("--whole goes with --sliced");
    TemplateSaveWorker::Options midi;
    // Defaults to 0 and accepts 0 to 1.
    midi.format = static_cast<int>(p.integer("midi-format", 0, 0, 1));
    midi.filterEnable = p.has("filter-enable");

    const std::string song = p.valueOr("song", "");
    if (!song.empty()) {
        if (lowerExtension(song) != ".h2song")
            throw UsageError("--song needs a file name ending in .h2song");
        // has("bank") is tested first, so the value is dereferenced only when there is one.
        if (!p.has("bank") || !bankFormatOf(*p.value("bank")).takesSong())
            throw UsageError("--song goes with --bank " + songKitChoice() + ", the kit it plays");
    }

    // Keeps the outputs as a list of pairs in the sequence ordered() gives; both passes walk it
    // the same way. Options that name no output, such as --bits or --song, are skipped.
    std::vector<std::pair<std::string, std::string>> outputs;
    for (const auto& [name, value] : p.ordered()) {
        const bool wave = std::find(std::begin(kWaveOutputs), std::end(kWaveOutputs), name)
            != std::end(kWaveOutputs);
        if (wave || name == "save-points" || name == "midi" || name == "bank") {
            checkOutputName(name, value, wave);
            outputs.emplace_back(name, value);
        }
    }
    if (outputs.empty())
        throw UsageError(
            "Nothing to export: give --sample, --region, --segments, --sliced, --midi, "
            "--bank or --save-points");
    const SampleDepth depth = readDepthOption(p);
    if (p.has("bank")) {
        // Refused while still on the command line, before the document is loaded. The advice
        // depends on the depth: for 24 bits it includes SoundFont 2 banks, for 32f it leaves them
        // out.
        if (const auto limit = bankDepthLimit(bankFormatOf(*p.value("bank")), depth))
            throw UsageError(*limit + "; --bits " + *p.value("bits")
                + " goes with the sample, the region, the segments, "
                + (depth == SampleDepth::Pcm24 ? "SoundFont 2 banks, " : "")
                + "SFZ instruments and Hydrogen kits");
    }

    QueuedMainThread main;
    RecordingPrompt prompt;
    SampleDocument doc;
    prepareDocument(doc, p.positional()[0], options, main, prompt);
    // Unlike the bank limit above, this depends on the samples, so it has to wait for the loaded
    // document.
    checkDepth(doc, depth);
    SegmentReader smoother;
    // The writer is built on doc, smoother and keys, which are declared earlier and therefore
    // destroyed after it. Setting the depth before the first pass makes planning and writing use
    // the same one.
    WaveWriter writer(doc, smoother, keys);
    writer.setDepth(depth);

    // Every output is checked before the first byte of any is written, so that a failure
    // leaves nothing half made.
    OutputPlan plan;
    for (const auto& [name, path] : outputs) {
        if (name == "sample") {
            checkSave<SaveAsWorker>(SaveCommand::SaveAs, writer, path, main, plan);
        } else if (name == "region") {
            checkSave<SaveRegionWorker>(SaveCommand::SaveRegion, writer, path, main, plan);
        } else if (name == "sliced") {
            checkSave<SaveSlicedWorker>(
                SaveCommand::SaveSliced, writer, path, main, plan, p.has("whole"));
        } else if (name == "segments") {
            checkSave<SaveSegmentsWorker>(
                SaveCommand::SaveSegmentsInLoop, writer, path, main, plan);
        } else if (name == "midi") {
            checkTimingTemplate(doc, keys, path, midi, main, prompt, plan);
        } else if (name == "bank") {
            checkBank(writer, keys, path, song, main, prompt, plan);
        } else {
            try {
                // Point files bypass the writer, so their size is added to the plan directly. The
                // final else can only mean save-points, as the filter above lets no other name
                // through.
                plan.addFile(path, kPointFileSize);
            } catch (const FileError& e) {
                throw CommandError(e.what());
            }
        }
    }

    // Must cover the same names as the planning loop: an output handled here alone would be
    // written without having been planned.
    for (const auto& [name, path] : outputs) {
        if (name == "sample") {
            save<SaveAsWorker>(SaveCommand::SaveAs, writer, path, main);
        } else if (name == "region") {
            save<SaveRegionWorker>(SaveCommand::SaveRegion, writer, path, main);
        } else if (name == "sliced") {
            // Its data is the region's, so it reports and fails as Save Region does.
            save<SaveSlicedWorker>(SaveCommand::SaveSliced, writer, path, main, p.has("whole"));
        } else if (name == "segments") {
            // Wave files need no notes: the warning is a note, as the dialog keeps it shown.
            if (!keymapFits(keys, doc.countRegionPoints(), false))
                std::cerr << KeyMapping::kWarning << "\n";
            save<SaveSegmentsWorker>(SaveCommand::SaveSegmentsInLoop, writer, path, main);
        } else if (name == "midi") {
            saveTimingTemplate(doc, keys, path, midi, main, prompt);
        } else if (name == "bank") {
            saveBank(writer, keys, path, song, main, prompt);
        } else {
            try {
                savePointFile(path, doc.points);
            } catch (const FileError& e) {
                throw CommandError(e.what());
            }
            // savePointFile does not go through the writer, whose writtenFiles the other saves
            // print, so the path is printed here.
            std::cout << path << "\n";
        }
    }
    // Failures leave by exception, so this status means that the loop got through all outputs.
    return 0;
}

} // namespace sw::cli
