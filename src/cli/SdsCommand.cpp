/*
 * Lists MIDI ports, sends a sample's region or segments to a sampler, or receives a sample into a
 * wave file, as the first argument says. Sending and receiving share Transfer, which opens the
 * MIDI system, checks ports and settings, and owns the queued main thread and the driver. Both
 * bind the driver to a document, start the transfer and then run that thread until callbacks
 * report the end. Only then is the outcome read and turned into output or a CommandError.
 */
#include "cli/AnalysisOptions.h"
#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/KeymapOptions.h"
#include "cli/MidiOptions.h"
#include "cli/TemplateSave.h"
#include "document/SegmentReader.h"
#include "document/Tempo.h"
#include "export/WaveWriter.h"
#include "sampler/MidiInput.h"
#include "sampler/MidiOutput.h"
#include "sampler/MidiSystems.h"
#include "sampler/SamplerTransfer.h"
#include "sampler/SdsDriver.h"
#include "sampler/SegmentSendSequence.h"
#include "sampler/StatusPanel.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <atomic>
#include <iostream>

namespace sw::cli {

namespace {
    // The status panel of the command line: every new text on a line of its own.
    class ConsoleStatus final : public StatusPanel {
    public:
        void setText(const std::string& text) override
        {
            // A repeat of the last text is dropped; as m_last starts empty, an empty first text
            // prints nothing either. A text that comes back after a different one is printed
            // again.
            if (text == m_last)
                return;
            m_last = text;
            // std::endl flushes, so progress shows at once even when standard output is a pipe.
            std::cout << text << std::endl;
        }

    private:
        std::string m_last;
    };

    // Declares the options that Transfer's constructor reads, so a command that builds a Transfer
    // calls this on its parser before parse().
    void addMidiOptions(ArgParser& p)
    {
        p.option("midi-api").option("midi-in").option("midi-out").option("midi-channel");
        p.option("position").option("offset").option("pause-ms").option("midi-rate");
        p.flag("open-loop");
    }

    // A port's index as a sampler profile stores it.
    std::uint8_t portIndex(
        const std::vector<std::string>& names, const std::string& wanted, const char* what)
    {
        const std::size_t index = findMidiPort(names, wanted, what);
        // Indexes from kNone up are refused, so a stored port number is always below the value
        // that stands for no port.
        if (index >= SamplerProfile::kNone)
            throw CommandError(std::string("No MIDI ") + what + " matches " + wanted);
        return static_cast<std::uint8_t>(index);
    }

    // Everything a transfer needs, wired as the transfer dialog wires the driver.
    struct Transfer {
        // By the time this body runs all members are built, so it can fill in the profile and set
        // up the driver and output directly. Any exception here ends the command before a transfer
        // starts.
        explicit Transfer(const ArgParser& p)
            : api(chooseMidiApi(p))
            , backend(openMidiSystem(api))
        {
            const auto in = p.value("midi-in");
            const auto out = p.value("midi-out");
            if (!in || !out)
                throw UsageError("--midi-in and --midi-out name the sampler's ports");
            profile.midiInput = portIndex(backend->inputNames(), *in, "input");
            profile.midiOutput = portIndex(backend->outputNames(), *out, "output");
            profile.midiChannel = static_cast<std::uint8_t>(p.integer("midi-channel", 1, 1, 16));
            profile.openLoop = p.has("open-loop") ? 1 : 0;
            profile.offset = static_cast<std::int32_t>(p.integer("offset", 0, -1024, 1024));
            position = static_cast<std::int32_t>(p.integer("position", 0, 0, 32767));
            // Without the option the driver keeps the pause it already has; the fallback of 0 is
            // not used.
            if (p.has("pause-ms"))
                driver.setSamplePause(
                    std::chrono::milliseconds(p.integer("pause-ms", 0, 0, 600000)));
            output.setBytesPerSecond(static_cast<unsigned>(
                p.integer("midi-rate", MidiOutput::kCableBytesPerSecond, 0, 100000000)));
            // The driver reads samples through smoother, which lets send() choose the smoothing
            // after construction, as long as it does so before the transfer starts.
            driver.setSampleSource(&smoother);
            // Comes last, once ports and settings have been accepted; from here on runUntil()
            // picks up Ctrl+C through takeInterrupt().
            catchInterrupts();
        }

        // Runs the main thread until done; Ctrl+C aborts as "Abort dump" does.
        void runUntil(const std::function<bool()>& done, std::atomic<bool>* abortFlag)
        {
            // Looked at between tasks too: a steady stream of MIDI events would otherwise keep
            // the loop from ever reaching its time-out, and Ctrl+C from being seen.
            bool interrupted = false;
            // done() is asked first, so an interrupt that arrives as the transfer ends is not
            // taken and cannot turn a finished transfer into an aborted one.
            const auto doneOrInterrupted
                = [&] { return done() || (interrupted = takeInterrupt()); };
            // A true result may mean an interrupt as well as the end, so done() is asked again. A
            // plain 200 ms time-out just goes round once more. After an abort the loop also
            // carries on until done() holds, which lets the transfer wind down and report its end
            // before the caller reads the outcome.
            while (!main.runUntil(doneOrInterrupted, std::chrono::milliseconds(200)) || !done()) {
                if (interrupted) {
                    interrupted = false;
                    // The flag is raised before the driver is stopped, so whatever reacts to the
                    // stop already finds it set.
                    if (abortFlag)
                        *abortFlag = true;
                    driver.abort();
                }
            }
        }

        // The message of a failure the driver showed, else the given one.
        std::string failure(const std::string& fallback) const
        {
            return prompt.empty() ? fallback : prompt.last().text;
        }

        // The order of these members matters: input and output are built on backend and main, and
        // driver on main and prompt. Members are destroyed in reverse, so the driver goes first
        // and the thread and backend outlive their users.
        MidiApi api;
        std::unique_ptr<MidiBackend> backend;
        QueuedMainThread main;
        RecordingPrompt prompt;
        ConsoleStatus status;
        SegmentReader smoother;
        MidiInput input { *backend, main };
        MidiOutput output { *backend, main };
        SamplerProfile profile;
        std::int32_t position = 0;
        SdsDriver driver { main, prompt };
    };

    int listPorts(const std::vector<std::string>& args)
    {
        ArgParser p;
        p.option("midi-api");
        p.parse(args);
        const MidiApi api = chooseMidiApi(p);
        const std::unique_ptr<MidiBackend> backend = openMidiSystem(api);
        const auto ins = backend->inputNames();
        const auto outs = backend->outputNames();
        for (std::size_t i = 0; i < ins.size(); ++i)
            std::cout << "in " << i << ": " << ins[i] << "\n";
        for (std::size_t i = 0; i < outs.size(); ++i)
            std::cout << "out " << i << ": " << outs[i] << "\n";
        // The notice goes to standard error and the result stays 0: having no ports is a valid
        // answer, and standard output then stays empty for a script.
        if (ins.empty() && outs.empty())
            std::cerr << "No MIDI ports found through " << midiApiName(api) << ".\n";
        return 0;
    }

    int send(const std::vector<std::string>& args)
    {
        ArgParser p;
        addAnalysisOptions(p);
        addKeymapOptions(p);
        addMidiOptions(p);
        p.flag("region").flag("segments").option("side").option("midi");
        p.parse(args);
        // Comparing the two flags refuses both cases at once: neither given (false == false) and
        // both given (true == true).
        if (p.positional().size() != 1 || p.has("region") == p.has("segments"))
            throw UsageError("Usage: " + std::string(command("sds").usage));
        const std::string side = p.valueOr("side", "L");
        if (side != "L" && side != "R")
            throw UsageError("--side must be L or R");
        const auto templatePath = p.value("midi");
        if (templatePath && p.has("region"))
            throw UsageError("--midi saves the template of a --segments send");
        const AnalysisOptions options = readAnalysisOptions(p);
        KeyMapping keys;
        readKeymapOptions(p, keys);
        // Built before the sample is loaded, so a wrong port name fails without waiting for the
        // analysis; its thread and prompt then serve prepareDocument() too.
        Transfer t(p);

        auto doc = std::make_unique<SampleDocument>();
        prepareDocument(*doc, p.positional()[0], options, t.main, t.prompt);
        // Ties the driver to this document's buffer and to the ports in t, so both must stay alive
        // until runUntil() returns.
        SamplerTransfer::bindDriver(
            t.driver, t.profile, &t.status, &doc->buffer, &t.input, &t.output);
        const bool regionMode = p.has("region");
        // saveTimingTemplate() checks the tempo again, but only after the transfer; asking here
        // keeps a missing tempo from surfacing after a long send.
        if (templatePath && !checkTempoBeforeCut(*doc, t.prompt))
            throw CommandError(withoutQuestion(kNoTempoMessage, kGiveTempoHint));
        // More segments than notes: they are sent without a mapping, as the question of
        // the transfer dialog allows; a template needs the mapping.
        if (!regionMode && !keymapFits(keys, doc->countRegionPoints(), false)) {
            if (templatePath)
                throw CommandError(KeyMapping::kWarning);
            std::cerr << foldLineBreaks(SamplerTransfer::kMappingQuestion) << " Yes.\n";
        }
        // The region goes unsmoothed; segments with the Keymap settings' end smoothing.
        t.smoother.settings().smoothingOn = !regionMode && keys.smoothEndPoints();
        t.smoother.settings().smoothingLevel = keys.smoothingLevel();

        // Both variables are shared by reference with the running sequence, so this frame must not
        // be left before runUntil() returns.
        std::atomic<bool> abort { false };
        bool finished = false;
        SamplerTransfer::startSend(t.main, *doc, t.driver,
            SegmentSendSequence::Options { regionMode, side[0], t.position, t.profile.offset },
            abort, {}, [&] { finished = true; });
        // finished alone is not enough: the driver may still be busy then, and its state is read
        // just below.
        t.runUntil([&] { return finished && !t.driver.busy(); }, &abort);
        doc->busy = false;

        const auto outcome = SamplerTransfer::sendFinished(
            !regionMode, templatePath.has_value(), abort, t.driver.isAborted());
        // Looked at before the aborted outcome, so the message the driver showed wins over the
        // general one.
        if (t.driver.devicesFailed())
            throw CommandError(t.failure(outcome.message));
        if (outcome.aborted)
            throw CommandError(outcome.message);
        // Runs on the same queued thread once the driver is idle. It throws on failure, so the
        // outcome message below is printed only when the template was saved too.
        if (outcome.saveTemplate)
            saveTimingTemplate(
                *doc, keys, *templatePath, TemplateSaveWorker::Options {}, t.main, t.prompt);
        std::cout << outcome.message << "\n";
        return 0;
    }

    int receive(const std::vector<std::string>& args)
    {
        ArgParser p;
        addMidiOptions(p);
        p.flag("request").flag("wait").flag("round-rate");
        p.parse(args);
        if (p.positional().size() != 1 || p.has("request") == p.has("wait"))
            throw UsageError("Usage: " + std::string(command("sds").usage));
        const std::string path = p.positional()[0];
        Transfer t(p);

        auto doc = std::make_unique<SampleDocument>();
        SamplerTransfer::bindDriver(
            t.driver, t.profile, &t.status, &doc->buffer, &t.input, &t.output);
        bool done = false;
        std::uint8_t channels = 0;
        std::uint32_t rate = 0, bytes = 0;
        // The first callback marks the document busy; the second hands over the sample's format
        // and raises done last, once the other values are in place.
        SamplerTransfer::startReceive(
            t.driver, t.position, t.profile.offset, p.has("wait"), [&] { doc->busy = true; },
            [&](std::uint8_t c, std::uint32_t r, std::uint32_t b) {
                channels = c;
                rate = r;
                bytes = b;
                done = true;
            });
        // There is no send sequence to warn here, so no flag is passed and Ctrl+C goes straight to
        // driver.abort(). The loop still waits for the end callback.
        t.runUntil([&] { return done; }, nullptr);
        if (!SamplerTransfer::receiveFinished(*doc, channels, rate, bytes, p.has("round-rate")))
            throw CommandError(t.failure(SamplerTransfer::kAborted));

        doc->documentPresent = true;
        doc->fileName = path;
        // The writer gets a smoother and key mapping with default settings, apart from the
        // smoother in t that the driver uses.
        SegmentReader smoother;
        KeyMapping keys;
        WaveWriter writer(*doc, smoother, keys);
        writer.beginSave(SaveCommand::SaveAs, path);
        writer.writeSampleFile(path, 0, doc->dataLength(), channels);
        doc->busy = false;
        // The writer keeps its error, so it is asked before the path is printed as a success.
        if (writer.saveError())
            throw CommandError(writer.lastError());
        std::cout << path << "\n";
        return 0;
    }
} // namespace

int runSds(const std::vector<std::string>& args)
{
    // Needed before the next lines: with no arguments, begin() + 1 would lie past the end and
    // args[0] would not exist.
    if (args.empty())
        throw UsageError("Usage: " + std::string(command("sds").usage));
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "ports")
        return listPorts(rest);
    if (args[0] == "send")
        return send(rest);
    if (args[0] == "receive")
        return receive(rest);
    throw UsageError("Usage: " + std::string(command("sds").usage));
}

} // namespace sw::cli
