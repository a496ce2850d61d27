// The window ended from outside (a logout, kill, Ctrl+C in its terminal): it closes without
// the save prompt, writes its settings and leaves no temporary file; and its start removes
// the temporary file a save killed in an earlier run left behind.
#include "support/ScratchDir.h"
#include "support/TextHelpers.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sw {

namespace fs = std::filesystem;

namespace {
    // Waits for the child, killing it after the guard so that a hang fails instead of
    // stopping the suite. Returns the wait status, -1 for a hang.
    int waitGuarded(pid_t child, std::chrono::seconds guard)
    {
        const auto until = std::chrono::steady_clock::now() + guard;
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status;
    }
} // namespace

TEST(WindowTermination, SigtermClosesWithoutPromptWritesSettingsAndLeavesNoFile)
{
    test::ScratchDir dir;
    const std::string config = dir.file("config");
    const std::string temp = dir.file("tmp");
    fs::create_directories(config + "/Quillmoor Software");
    fs::create_directory(temp);
    const std::string ini = config + "/Quillmoor Software/Slicewright.ini";
    // A save killed in an earlier run left its temporary file in the save folder.
    const std::string saves = dir.file("saves");
    fs::create_directory(saves);
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = saves + "/.slicewright-" + std::to_string(gone) + "-AbCdEf";
    const std::string loop = dir.file("loop.wav");
    test::writeBytes(loop, test::buildWav({ .samples = test::testSignal(44100, 2) }));

    for (const int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        // A value the window corrects when it reads it, so that only the write at its close
        // can put the corrected value into the file.
        std::ofstream(ini) << "[Config]\nSeconds=99\nshowopendialog=false\nSaveDir=" << saves
                           << "\n";
        test::writeBytes(stale, { 'h', 'a', 'l', 'f' });
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            ::setenv("TMPDIR", temp.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::execl(SLICEWRIGHT_EXE, SLICEWRIGHT_EXE, loop.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The settings file gains its defaults once the window reads its configuration,
        // which is after the program listens for the signal.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (test::readText(ini).find("Width=") == std::string::npos
            && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (test::readText(ini).find("Width=") == std::string::npos) {
            ::kill(child, SIGKILL); // no window may outlive a failed test
            ::waitpid(child, nullptr, 0);
            FAIL() << "the window never started";
        }
        ::kill(child, signal);
        const int status = waitGuarded(child, std::chrono::seconds(30));
        ASSERT_NE(status, -1) << "the window did not close";
        ASSERT_TRUE(WIFEXITED(status)) << "it ended by the signal, not by closing";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);

        EXPECT_NE(test::readText(ini).find("Seconds=10"), std::string::npos) << test::readText(ini);
        EXPECT_FALSE(fs::exists(stale)) << "the start removes what a killed save left";
        for (const auto& entry : fs::recursive_directory_iterator(temp))
            EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " was left behind";
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_NE(entry.path().filename().string().rfind(".slicewright-", 0), 0u);
        fs::remove_all(temp);
        fs::create_directory(temp);
    }
}

} // namespace sw
