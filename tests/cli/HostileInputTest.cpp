// Inputs that are damaged or not files at all, through every command that reads a sample:
// each ends (a hang is killed by the guard and fails), refuses with the open command's
// message or works on what the file really holds, and never produces more sample data
// than the file contains.
#include "document/LoadMessages.h"
#include "support/CliRunner.h"
#include "support/WaveBuilder.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sys/stat.h>

namespace sw {

using test::quote;
using test::runSlicewright;

namespace {
    constexpr int kGuardSeconds = 30;

    struct Input {
        std::string name;
        std::string path;
        bool accepted; // loads (clamped); else refused as unreadable
    };

    // Sum of the sizes of the files written into a folder.
    std::uintmax_t bytesIn(const std::string& folder)
    {
        std::uintmax_t total = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            total += entry.file_size();
        return total;
    }
} // namespace

TEST(HostileInput, EveryCommandEndsAndStaysWithinTheFile)
{
    test::ScratchDir dir;
    const auto stereo = test::testSignal(25, 2); // 100 bytes of data
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Input> inputs;
    const auto add = [&](const std::string& name, const test::Bytes& bytes, bool accepted) {
        inputs.push_back({ name, dir.file(name), accepted });
        test::writeBytes(inputs.back().path, bytes);
    };
    add("rate-max.wav", test::buildWav({ .rate = 0xFFFFFFFF, .samples = stereo }), false);
    add("rate-zero.wav", test::buildWav({ .rate = 0, .samples = stereo }), false);
    add("rate-nan.aif", test::buildAiff({ .rate = nan, .samples = stereo }), false);
    add("rate-huge.aif", test::buildAiff({ .rate = 1e30, .samples = stereo }), false);
    add("rate-4g.aif", test::buildAiff({ .rate = 4.2e9, .samples = stereo }), false);
    add("rate-negative.aif", test::buildAiff({ .rate = -44100.0, .samples = stereo }), false);
    // The decoder would round these up to 1 Hz and offer a lossless copy.
    add("rate-0.aif", test::buildAiff({ .rate = 0.0, .samples = stereo }), false);
    test::Bytes denormal = test::buildAiff({ .samples = stereo });
    const std::size_t rateAt = 12 + 8 + 8; // FORM header, COMM header, channels to bits
    std::fill(denormal.begin() + rateAt, denormal.begin() + rateAt + 10, 0);
    denormal[rateAt + 9] = 1; // exponent 0, the smallest mantissa
    add("rate-denormal.aif", denormal, false);
    add("declared-2g.wav", test::buildWav({ .samples = stereo, .declaredDataSize = 0x7FFFFFFF }),
        true);
    add("declared-4g.aif", test::buildAiff({ .samples = stereo, .declaredSsndSize = 0xFFFFFFF0 }),
        true);
    const std::string fifo = dir.file("pipe.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    inputs.push_back({ "fifo", fifo, false });
    const std::string folder = dir.file("folder.wav");
    std::filesystem::create_directory(folder);
    inputs.push_back({ "directory", folder, false });
    const std::string zero = dir.file("zero.wav");
    std::filesystem::create_symlink("/dev/zero", zero);
    inputs.push_back({ "/dev/zero", zero, false });

    const std::string refusal = foldLineBreaks(kUnableToLoadMessage) + "\n";
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.name);
        const std::uintmax_t fileBytes
            = std::filesystem::is_regular_file(in.path) ? std::filesystem::file_size(in.path) : 0;
        const std::string out = dir.file("out-" + std::to_string(&in - inputs.data()));
        std::filesystem::create_directory(out);
        const std::string commands[] = {
            "info " + quote(in.path) + " --json",
            "slice " + quote(in.path) + " --json",
            "export " + quote(in.path) + " --segments " + quote(out + "/seg.wav"),
            "process " + quote(in.path) + " -o " + quote(out + "/loud.wav") + " --normalise 100",
            "play " + quote(in.path) + " --audio-api null",
        };
        for (const std::string& command : commands) {
            SCOPED_TRACE(command.substr(0, command.find(' ')));
            const auto r = runSlicewright(command, kGuardSeconds);
            ASSERT_NE(r.status, test::kHungStatus);
            if (!in.accepted) {
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.err, refusal);
                continue;
            }
            EXPECT_EQ(r.status, 0) << r.err;
            // info reports it in its fields, the others as a note.
            if (command.rfind("info", 0) != 0) {
                EXPECT_NE(r.err.find("file is truncated"), std::string::npos) << r.err;
            }
        }
        if (!in.accepted) {
            EXPECT_TRUE(std::filesystem::is_empty(out));
            continue;
        }
        const auto info = runSlicewright("info " + quote(in.path) + " --json", kGuardSeconds);
        EXPECT_NE(info.out.find("\"dataLength\":100,"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("\"declaredLength\":"), std::string::npos);
        // What was written holds no more sample data than the file: headers aside, the
        // segments and the processed copy together carry the file's 100 bytes twice at most.
        EXPECT_LE(bytesIn(out), 2 * fileBytes + 16 * 54);
    }
}

} // namespace sw
