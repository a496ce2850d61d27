// slicewright finds the window's and the sound commands' programs from where it lies, through
// links to it too, and says which program it could not start when they are missing.
#include "support/CliRunner.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sw::test {
namespace {

    namespace fs = std::filesystem;

    TEST(CompanionProgram, FoundThroughALinkAndReportedWhenMissing)
    {
        ScratchDir dir;
        const std::string linked = dir.file("linked/slicewright");
        const std::string copied = dir.file("copied/slicewright");
        fs::create_directories(dir.file("linked"));
        fs::create_directories(dir.file("copied"));
        fs::create_symlink(SLICEWRIGHT_EXE, linked);
        fs::copy_file(SLICEWRIGHT_EXE, copied);
        const struct {
            const std::string& exe;
            const char* arguments;
            int status;
            const char* out; // a part of standard output, or of standard error with status 127
        } cases[] = {
            { linked, "play --list-devices --audio-api null", 0, "No Sound Output" },
            { linked, "--version", 0, "slicewright " },
            // A copy on its own runs the headless commands, and names what it misses.
            { copied, "--version", 0, "slicewright " },
            { copied, "play --list-devices --audio-api null", 127,
                "/../libexec/slicewright/slicewright-sound: No such file or directory" },
            { copied, "--demo", 127,
                "/../libexec/slicewright/slicewright-window: No such file or directory" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.exe + " " + c.arguments);
            int status = -1;
            const std::string out = runCommand("'" + c.exe + "' " + c.arguments + " 2>&1", &status);
            EXPECT_EQ(status, c.status) << out;
            EXPECT_NE(out.find(c.out), std::string::npos) << out;
        }
    }

} // namespace
} // namespace sw::test
