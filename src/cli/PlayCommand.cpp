/*
 * Plays a sample, its loop region, one segment, or its slices from a MIDI keyboard, until
 * something stops it. runPlay checks the options, loads the document, opens the output, connects
 * the keyboard if one is wanted and starts the transport. It then loops on the main thread,
 * running queued tasks, printing the position and testing the reasons to stop. MIDI messages go
 * from their own callback straight to the voice player and do not pass through that loop. Shutdown
 * runs in a fixed order before any lost output is reported as an error.
 */
#include "audio/NullWaveOut.h"
#include "audio/RtAudioWaveOut.h"
#include "audio/Transport.h"
#include "audio/TransportView.h"
#include "audio/VoiceKit.h"
#include "audio/VoicePlayer.h"
#include "audio/WaveOutput.h"
#include "cli/AnalysisOptions.h"
#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/KeymapOptions.h"
#include "cli/MidiOptions.h"
#include "util/QueuedMainThread.h"
#include "util/QuietConsole.h"
#include "util/RecordingPrompt.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace sw::cli {

namespace {

    // The transport without a window: no cursor to draw; pending events are the queued
    // main-thread tasks.
    class HeadlessTransportView final : public TransportView {
    public:
        explicit HeadlessTransportView(QueuedMainThread& mainThread)
            : m_mainThread(mainThread)
        {
        }
        int paintBoxWidth() const override { return 1000; }
        void restoreCursorColumn(std::uint32_t, Rows) override { }
        void saveCursorColumn(std::uint32_t) override { }
        void eraseCursor(std::uint32_t, Rows) override { }
        void drawCursor(std::uint32_t) override { }
        // The transport can wait on work queued for the main thread, so this must really run the
        // queue although there is no window.
        void processPendingEvents() override { m_mainThread.drain(); }
        bool endPreview() override { return false; }
        void transportChanged() override { }

    private:
        QueuedMainThread& m_mainThread;
    };

    // Watches standard input for Enter. The end of the input counts as Enter when asked to
    // (nobody is left to press it); otherwise a closed input is never one.
    class EnterKey {
    public:
        explicit EnterKey(bool endIsEnter)
            : m_endIsEnter(endIsEnter)
        {
        }
        bool pressed()
        {
            if (m_closed)
                return false;
            // A zero timeout makes poll return at once, so the playing loop is never held up. One
            // byte is read per call: "ab" and Enter take three calls before this returns true.
            pollfd fd { STDIN_FILENO, POLLIN, 0 };
            if (::poll(&fd, 1, 0) <= 0)
                return false;
            char c = 0;
            const ssize_t n = ::read(STDIN_FILENO, &c, 1);
            if (n <= 0) {
                // End of input or a read error is reported once at most; later calls return false
                // before polling.
                m_closed = true;
                return m_endIsEnter;
            }
            return c == '\n';
        }

    private:
        bool m_endIsEnter;
        bool m_closed = false;
    };

    std::unique_ptr<WaveOutStream> makeDevice(
        const std::string& api, const std::string& clientName, MainThread& mainThread)
    {
        if (api == "null")
            return std::make_unique<NullWaveOut>(mainThread);
        return std::make_unique<RtAudioWaveOut>(mainThread, api, clientName);
    }

} // namespace

int runPlay(const std::vector<std::string>& args)
{
    ArgParser p;
    addAnalysisOptions(p);
    p.flag("loop").option("segment").option("seconds").option("device").option("audio-api");
    p.flag("list-devices").option("jack-name");
    addKeymapOptions(p);
    p.option("midi-in").option("midi-api").flag("note-off-stops");
    p.parse(args);
    const std::string api = p.valueOr("audio-api", "");
    if (api != "" && api != "jack" && api != "pulse" && api != "alsa" && api != "null")
        throw UsageError("--audio-api must be jack, pulse, alsa or null");
    const std::string clientName = p.valueOr("jack-name", "Slicewright");
    if (clientName.empty())
        throw UsageError("--jack-name must not be empty");
    if (p.has("list-devices") && p.positional().empty()) {
        QueuedMainThread mainThread;
        const std::unique_ptr<WaveOutStream> device = makeDevice(api, clientName, mainThread);
        const int count = device->deviceCount();
        // Starts at the default device's id, and ids whose name cannot be read are skipped.
        for (int id = WaveOutDevice::kDefaultDevice; id < count; ++id) {
            std::string name;
            if (device->productName(id, name) == WaveOutDevice::Ok)
                std::cout << id << "  " << name << "\n";
        }
        return 0;
    }
    if (p.positional().size() != 1)
        throw UsageError("Usage: " + std::string(command("play").usage));
    const AnalysisOptions options = readAnalysisOptions(p);
    const bool loop = p.has("loop");
    if (loop && p.has("segment"))
        throw UsageError("--loop and --segment cannot be used together");
    // Zero, the default, means no time limit; the upper bound of 86400 is one day.
    const double seconds = p.number("seconds", 0.0, 0.0, 86400.0);
    const int deviceId = static_cast<int>(p.integer("device", -1, -1, 4095));
    const std::optional<std::string> midiIn = p.value("midi-in");
    KeyMapping keys;
    readKeymapOptions(p, keys);

    QueuedMainThread mainThread;
    RecordingPrompt prompt;
    auto doc = std::make_unique<SampleDocument>();
    prepareDocument(*doc, p.positional()[0], options, mainThread, prompt);

    std::optional<std::uint32_t> segment;
    if (p.has("segment")) {
        const std::uint32_t count = doc->boundaries.segmentCount();
        segment = static_cast<std::uint32_t>(p.integer("segment", 0, 0, count - 1));
    }

    // The keyboard's port is found before any sound runs, so that a name matching several
    // ports ends the command at once.
    std::unique_ptr<MidiBackend> midi;
    std::string keyboardName;
    if (midiIn) {
        midi = openMidiSystem(chooseMidiApi(p));
        const std::vector<std::string> names = midi->inputNames();
        keyboardName = names[findMidiPort(names, *midiIn, "input")];
    }

    // Before the device, which stops calling it when it goes.
    VoicePlayer voices;
    voices.setNoteOffStops(p.has("note-off-stops"));
    // Locals are destroyed in reverse order, so the engine goes before the device it refers to,
    // and the device before the voices and the main-thread queue. Keep the declarations in this
    // order.
    const std::unique_ptr<WaveOutStream> device = makeDevice(api, clientName, mainThread);
    WaveOutput engine(*device, prompt);
    engine.setSource(&doc->buffer);
    engine.setDeviceID(deviceId);
    engine.setFormat(doc->format.channels, doc->format.sampleRate);
    engine.Open();
    // Open() returns nothing used here; a failure shows in isOpen(), and its text is the last
    // entry the prompt recorded.
    if (!engine.isOpen())
        throw CommandError(prompt.last().caption + ": " + foldLineBreaks(prompt.last().text));
    engine.SetChannels(3);
    // A lost output ends the command with one line, after the sound has been shut down.
    std::optional<std::string> outputLost;
    // Only the text is stored here. Throwing is left to the end of the command, once the stream is
    // closed.
    engine.onStreamFailed
        = [&outputLost](WaveOutput&, const std::string& text) { outputLost = text; };

    // Declared after voices, which its callback captures by reference, so that the port is also
    // destroyed first when an exception leaves the function.
    std::unique_ptr<MidiInputPort> keyboard;
    if (midiIn) {
        std::unique_ptr<VoiceKit> kit = VoiceKit::fromRegion(*doc, keys);
        std::cout << "Keys " << kit->lowestKey() << " to " << kit->highestKey() << " play "
                  << kit->slices.size() << " slices.\n";
        // The kit and the voices are in place before the port opens, so the first key already
        // finds them. The kit's range is printed earlier because the move gives it away.
        voices.setKit(std::move(kit));
        device->setVoices(&voices);
        // Straight from the MIDI thread to the audio thread: the main thread is not on the way.
        keyboard = midi->openInput(
            keyboardName, [&voices](MidiBackend::Bytes m) { voices.receive(m.data(), m.size()); });
        if (!keyboard)
            throw CommandError("The MIDI input " + keyboardName + " cannot be opened");
    }

    HeadlessTransportView view(mainThread);
    Transport transport(*doc, engine, view);
    transport.documentLoaded();
    if (midiIn && !loop && !segment) {
        // Only the keyboard plays.
    } else if (segment) {
        const BoundaryList& b = doc->boundaries;
        // Segment n runs from boundary n to boundary n + 1: segment 2 lies between boundaries 2
        // and 3. The selection must be set before the transport is told about it and plays it.
        doc->selection = { b[*segment].position, b[*segment + 1].position,
            static_cast<std::int32_t>(*segment), doc->firstChannel == 1 };
        transport.segmentSelected();
        transport.playSelectedSegment();
    } else {
        transport.click(loop ? Transport::Loop : Transport::Play);
    }
    // A transport that is not playing is an error unless the keyboard alone is meant to play.
    if (!transport.playing() && !(midiIn && !loop && !segment))
        throw CommandError("The loop region is empty.");

    const std::string what = segment ? "segment " + std::to_string(*segment)
        : loop                       ? std::string("the loop region")
                                     : std::string("the sample");
    if (midiIn)
        std::cout << "Playing the slices from " << keyboardName << " on " << engine.ProductName()
                  << (transport.playing() ? " with " + what : std::string())
                  << "; press Enter or Ctrl+C to stop.\n"
                  << std::flush;
    else
        std::cout << "Playing " << what << " on " << engine.ProductName()
                  << "; press Enter to stop.\n";
    // Until this call the two signals keep their previous handling, so Ctrl+C during loading is
    // not turned into the flag.
    catchInterrupts();
    const bool terminal = ::isatty(STDOUT_FILENO) != 0;
    // Positions are in bytes, so bytes per second turns them into time: 352800 bytes at 176400 per
    // second are 2.00 s.
    const double rate = doc->format.avgBytesPerSec;
    const auto start = std::chrono::steady_clock::now();
    auto nextReport = start;
    // With a time given, that time is the end; without, the end of the input is.
    EnterKey enter(seconds == 0);
    {
        // The sound libraries print their own lines when the server goes; the command says it.
        const QuietConsole quiet;
        // With a keyboard the loop goes on even when the transport is silent, until the user, the
        // time limit or a lost output ends it.
        while ((transport.playing() || midiIn) && !outputLost) {
            mainThread.drain();
            const auto now = std::chrono::steady_clock::now();
            if (now >= nextReport && transport.playing() && !outputLost) {
                // The engine counts on through every pass of a loop, so the byte shown is wrapped:
                // with origin 20000, length 100000 and 250000 bytes played it is 20000 + 50000 =
                // 70000. The seconds shown remain the total played.
                const std::uint32_t played = engine.GetPosition();
                std::uint32_t at = played;
                if (transport.loopLength() > 0)
                    at = transport.playOrigin()
                        + played % static_cast<std::uint32_t>(transport.loopLength());
                // A terminal gets one line rewritten in place, with trailing spaces to cover a
                // longer earlier text; a pipe or file gets separate lines, and fewer of them.
                std::printf("%sposition %.2f s (byte %u)%s", terminal ? "\r" : "", played / rate,
                    at, terminal ? "   " : "\n");
                std::fflush(stdout);
                nextReport = now + std::chrono::milliseconds(terminal ? 100 : 500);
            }
            if (takeInterrupt())
                break;
            if (seconds > 0 && now - start >= std::chrono::duration<double>(seconds))
                break;
            if (enter.pressed())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The keyboard closes first so that no new notes come in, then the device lets go of the
        // voices, then playback stops and the output closes. The last drain runs tasks that were
        // queued meanwhile, while the objects they may use still exist.
        keyboard.reset();
        device->setVoices(nullptr);
        transport.stopPlayback();
        engine.Close();
        mainThread.drain();
    }
    if (terminal)
        std::printf("\n");
    if (outputLost) {
        // Pushes the buffered position lines out before the error is raised.
        std::fflush(stdout);
        throw CommandError(*outputLost);
    }
    std::printf("stopped after %.2f s\n",
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

} // namespace sw::cli
