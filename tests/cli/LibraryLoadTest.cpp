// Which shared libraries each kind of command loads: the headless commands none of the
// window's, sound or MIDI libraries and, for plain 16-bit files, not the decoder either; the
// sound commands no window library. So they start about as fast as a small program.
#include "support/CliRunner.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace sw::test {
namespace {

    // The objects the dynamic loader initialised for this run (of the companion program
    // too, which inherits the variable).
    std::vector<std::string> loadedLibraries(const std::string& arguments)
    {
        ScratchDir dir;
        // The loader adds a dot and the process number to this name, giving one log per process; a
        // companion program therefore writes its own.
        const std::string log = dir.file("loader");
        int status = -1;
        // The variables are set in front of this one command, so they do not reach the test
        // program itself. The program's own output is thrown away, as only the loader's log
        // matters.
        runCommand("LD_DEBUG=libs LD_DEBUG_OUTPUT='" + log + "' '" SLICEWRIGHT_EXE "' " + arguments
                + " >/dev/null 2>&1",
            &status);
        // The .* stands outside the quotes so that the shell expands it to the logs of all
        // processes.
        std::istringstream lines(runCommand("cat '" + log + "'.*"));
        std::vector<std::string> libraries;
        for (std::string line; std::getline(lines, line);) {
            // The marker is 14 characters long, and what follows it is the path of the library.
            const std::size_t at = line.find("calling init: ");
            if (at != std::string::npos)
                libraries.push_back(line.substr(at + 14));
        }
        return libraries;
    }

    // Parts of file names, matched anywhere in a library's path: "libQt6Gui" also finds
    // libQt6Gui.so.6. Only the window parts of Qt are listed, so its core library is not
    // forbidden.
    const std::vector<std::string> kWindowLibraries = { "libQt6Gui", "libQt6Widgets" };
    const std::vector<std::string> kSoundLibraries
        = { "librtaudio", "librtmidi", "libjack", "libasound", "libpulse" };
    // The decoder and its codecs, for files the reader refuses only.
    const std::vector<std::string> kDecoderLibraries = { "libsndfile", "libFLAC", "libvorbis" };

    // Returns nothing because ASSERT needs a void function. A failed ASSERT leaves just this
    // helper, and the calling test goes on.
    void expectNoneOf(const std::vector<std::string>& loaded,
        const std::vector<std::string>& forbidden, const std::string& arguments)
    {
        // An empty list would satisfy the checks below without proving anything, for instance if
        // the loader had written no log.
        ASSERT_FALSE(loaded.empty()) << arguments << ": the loader listed nothing";
        for (const std::string& library : loaded) {
            for (const std::string& name : forbidden)
                EXPECT_EQ(library.find(name), std::string::npos)
                    << arguments << " loads " << library;
        }
    }

    // Lists a run of each kind that needs neither window nor sound. Only the loaded libraries are
    // judged, so an unknown command belongs here too: its error path must stay as light as the
    // rest.
    TEST(LibraryLoad, HeadlessCommandsLoadNeitherWindowNorSoundLibraries)
    {
        ScratchDir dir;
        const std::string loop = dir.file("loop.wav");
        // Without the loop the commands below would stop at a missing file and load less than they
        // do in real use.
        ASSERT_EQ(runSlicewright("demo " + quote(loop)).status, 0);
        const std::string out = quote(dir.file("out.wav"));
        for (const std::string& arguments : {
                 std::string("--help"),
                 std::string("--version"),
                 "info " + quote(loop),
                 "slice " + quote(loop) + " --json",
                 "export " + quote(loop) + " --segments " + out,
                 "process " + quote(loop) + " -o " + out + " --invert",
                 "render " + quote(loop) + " --bars 2 --tempo 100 -o " + out,
                 "demo " + out,
                 std::string("nonsense-command"),
             }) {
            // One run serves all three checks.
            const auto loaded = loadedLibraries(arguments);
            expectNoneOf(loaded, kWindowLibraries, arguments);
            expectNoneOf(loaded, kSoundLibraries, arguments);
            expectNoneOf(loaded, kDecoderLibraries, arguments);
        }
    }

    // The opposite case: checks that the decoder does appear when it is needed, which also shows
    // that the name searched for can be found in the loader's log.
    TEST(LibraryLoad, TheDecoderLoadsForAFileTheReaderRefuses)
    {
        ScratchDir dir;
        const std::string file = dir.file("deep.wav");
        // 24-bit mono takes 3 bytes a frame, so this is a well-formed file of 1000 frames that the
        // 16-bit reader refuses.
        writeBytes(file, buildWav({ .channels = 1, .bits = 24, .rawData = Bytes(3000, 7) }));
        for (const std::string& arguments :
            { "info " + quote(file), "slice " + quote(file) + " --convert" }) {
            const auto loaded = loadedLibraries(arguments);
            bool decoder = false;
            for (const std::string& library : loaded)
                decoder = decoder || library.find("libsndfile") != std::string::npos;
            // The flag is gathered over the whole list, since one matching library among many is
            // enough.
            EXPECT_TRUE(decoder) << arguments;
            expectNoneOf(loaded, kWindowLibraries, arguments);
            expectNoneOf(loaded, kSoundLibraries, arguments);
        }
        // The status stays 1 although the decoder recognises the file; what it found is printed
        // all the same.
        const CliResult r = runSlicewright("info " + quote(file));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("24-bit WAV"), std::string::npos) << r.out << r.err;
    }

    // Uses calls that should end by themselves, a device list and two help texts, so no sound has
    // to be played.
    TEST(LibraryLoad, SoundCommandsLoadNoWindowLibrary)
    {
        for (const std::string& arguments : { std::string("play --list-devices --audio-api null"),
                 std::string("sds --help"), std::string("play --help") }) {
            const auto loaded = loadedLibraries(arguments);
            expectNoneOf(loaded, kWindowLibraries, arguments);
            // Proves that the sound program really ran. Without this, a command handled by the
            // headless program would pass the window check for the wrong reason.
            bool sound = false;
            for (const std::string& library : loaded)
                sound = sound || library.find("librtaudio") != std::string::npos;
            EXPECT_TRUE(sound) << arguments << " runs in the sound program";
        }
    }

} // namespace
} // namespace sw::test
