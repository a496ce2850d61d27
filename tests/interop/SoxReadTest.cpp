/*
 * Checks the program against sox in both directions. In one test sox generates files and decodes
 * them itself, and the loader must arrive at the same bytes; in the other the program writes its
 * demo loop and soxi reports the header fields it finds. Both tests work in a scratch folder and
 * skip themselves when the tool is absent.
 */
#include "document/DemoLoop.h"
#include "document/SampleLoader.h"
#include "document/WaveProbe.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sw {

// Files written by sox load with exactly the samples sox itself decodes.
TEST(SoxInterop, LoadedSamplesEqualSoxDecoding)
{
    if (!test::haveTool("sox"))
        GTEST_SKIP() << "sox is not installed";
    test::ScratchDir dir;
    for (const char* ext : { "wav", "aif" }) {
        for (const int channels : { 1, 2 }) {
            for (const int rate : { 22050, 44100, 48000 }) {
                const std::string name
                    = std::to_string(channels) + "ch" + std::to_string(rate) + "." + ext;
                SCOPED_TRACE(name);
                const std::string file = dir.file(name);
                const std::string raw = dir.file(name + ".raw");
                int status = 0;
                // The status is asserted after each command, so a failure in sox ends the test
                // here instead of showing up later as a wrong decoding.
                test::runCommand("sox -n -r " + std::to_string(rate) + " -c "
                        + std::to_string(channels) + " -b 16 -e signed '" + file
                        + "' synth 0.37 sine 220-880 pinknoise gain -3 2>&1",
                    &status);
                ASSERT_EQ(status, 0);
                // Raw output is forced to signed 16-bit little-endian, so the big-endian samples
                // of an AIFF file are compared in the same byte order as those of a WAVE file.
                test::runCommand(
                    "sox '" + file + "' -t raw -e signed -b 16 -L '" + raw + "' 2>&1", &status);
                ASSERT_EQ(status, 0);
                const test::Bytes expected = test::readBytes(raw);

                const ProbeResult probe = probeWaveFile(file);
                ASSERT_EQ(probe.code, ProbeResult::Accepted);
                EXPECT_EQ(probe.format.sampleRate, static_cast<std::uint32_t>(rate));
                EXPECT_EQ(probe.format.channels, channels);
                SampleDocument doc;
                loadDocument(doc, file, probe.readOnly, true);
                // Must be fatal: memcmp below reads expected.size() bytes from the document's
                // buffer and would run past the end of a shorter one.
                ASSERT_EQ(doc.dataLength(), expected.size());
                EXPECT_EQ(std::memcmp(doc.buffer.data(), expected.data(), expected.size()), 0);
            }
        }
    }
}

// sox reads the headers the program writes.
TEST(SoxInterop, SoxReadsTheDemoLoop)
{
    if (!test::haveTool("soxi"))
        GTEST_SKIP() << "sox is not installed";
    test::ScratchDir dir;
    for (const char* name : { "demo.wav", "demo.aif" }) {
        const std::string path = dir.file(name);
        writeDemoLoop(path, 2);
        int status = 0;
        std::string info;
        // soxi prints one line per call, so the text follows the order of the options: channels,
        // rate, bits, samples per channel. 176400 samples at 44100 Hz are 4 seconds.
        for (const char* field : { "-c", "-r", "-b", "-s" })
            info += test::runCommand(std::string("soxi ") + field + " '" + path + "'", &status);
        ASSERT_EQ(status, 0) << name;
        EXPECT_EQ(info, "2\n44100\n16\n176400\n") << name;
    }
}

} // namespace sw
