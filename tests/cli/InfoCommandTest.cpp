/*
 * Runs the program with its general options and its info and demo commands, and checks exit status
 * and what goes to standard output or standard error. Input files are built byte by byte in a
 * scratch folder, so the expected lengths and formats follow from the numbers given to the
 * builders. Bad arguments end with status 2, while a file that cannot be used or created ends with
 * status 1.
 */
#include "support/CliRunner.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

namespace sw {

using test::quote;
using test::runSlicewright;

TEST(Cli, VersionHelpAndBadArguments)
{
    auto r = runSlicewright("--version");
    EXPECT_EQ(r.status, 0);
    // A prefix test, so the version number that follows may change freely.
    EXPECT_EQ(r.out.rfind("slicewright ", 0), 0u);
    EXPECT_NE(r.out.find("\nLicense GPLv3+: GNU GPL version 3 or later"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("NO WARRANTY"), std::string::npos) << r.out;
    r = runSlicewright("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("info FILE"), std::string::npos);
    r = runSlicewright("info --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: slicewright info"), std::string::npos);
    // No a.wav is made for this call. The complaint about the option shows that arguments are
    // checked before the file is looked for.
    r = runSlicewright("info a.wav --bogus");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Unknown option --bogus\n");
    r = runSlicewright("info");
    EXPECT_EQ(r.status, 2);
}

// Compares the complete JSON line, so a new, renamed or reordered field has to be changed here
// too.
TEST(Cli, InfoJsonOfAGoodFile)
{
    test::ScratchDir dir;
    const std::string path = dir.file("loop.aif");
    // 1001 frames of two 16-bit channels are 1001 * 2 * 2 = 4004 bytes, the value expected for
    // both lengths below.
    test::writeBytes(path,
        test::buildAiff({ .channels = 2, .rate = 22050, .samples = test::testSignal(1001, 2) }));
    const auto r = runSlicewright("info " + quote(path) + " --json");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
        "{\"file\":\"" + path
            + "\",\"kind\":\"aiff\",\"probe\":0,\"rate\":22050,\"channels\":2,\"bits\":16,"
              "\"dataLength\":4004,\"declaredLength\":4004,"
              "\"readOnly\":false}\n");
}

TEST(Cli, InfoOfBadFilesPrintsTheOneLineMessage)
{
    test::ScratchDir dir;
    const std::string corrupt = dir.file("corrupt.wav");
    // Twenty equal bytes hold no RIFF or FORM header, so neither the reader nor the decoder can
    // name a format.
    test::writeBytes(corrupt, test::Bytes(20, 'x'));
    const std::string eightBit = dir.file("8bit.wav");
    // One channel of one byte per sample makes 10 bytes 10 frames, as the decoded part of the
    // output reports.
    test::writeBytes(
        eightBit, test::buildWav({ .channels = 1, .bits = 8, .rawData = test::Bytes(10, 0x80) }));
    // The decoder reads the 8-bit file: what it found comes on standard output.
    const struct {
        std::string path;
        const char* message;
        const char* decoded;
    } cases[] = {
        { corrupt, "Unable to load file; File is corrupted or is in an unrecognised format.\n",
            "" },
        { eightBit, "File type is unrecognised; Must be 16bit uncompressed format\n",
            "\"decoded\":{\"format\":\"8-bit WAV\",\"container\":\"WAV\",\"encoding\":\"8-bit\","
            "\"rate\":44100,\"channels\":1,\"frames\":10,\"conversion\":\"exact\"}}\n" },
        { dir.file("gone.wav"), "File not found - file may have been moved or deleted\n", "" },
        { dir.path(), "Unable to load file; File is corrupted or is in an unrecognised format.\n",
            "" },
    };
    for (const auto& c : cases) {
        const auto r = runSlicewright("info " + quote(c.path) + " --json");
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_EQ(r.err, c.message);
        // An empty string is found in any text, so a search would pass whatever was printed; these
        // cases need the check for no output instead.
        if (*c.decoded == '\0')
            EXPECT_TRUE(r.out.empty());
        else
            EXPECT_NE(r.out.find(c.decoded), std::string::npos) << r.out;
    }
}

TEST(Cli, DemoWritesTheLoop)
{
    test::ScratchDir dir;
    const std::string path = dir.file("demo.wav");
    auto r = runSlicewright("demo " + quote(path));
    ASSERT_EQ(r.status, 0) << r.err;
    r = runSlicewright("info " + quote(path) + " --json");
    EXPECT_NE(r.out.find("\"channels\":2"), std::string::npos);
    // At 4 bytes a frame this is 176400 frames, or 4 seconds at 44100 Hz.
    EXPECT_NE(r.out.find("\"dataLength\":705600"), std::string::npos);
    // The command does not create missing parent folders, so opening the file fails.
    r = runSlicewright("demo " + quote(dir.file("no/such/folder/demo.wav")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Cannot create"), std::string::npos);
}

} // namespace sw
