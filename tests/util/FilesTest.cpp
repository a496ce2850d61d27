/*
 * Exercises scratch files, safe replacement of files, the check of planned outputs and the cleanup
 * on signals against the real file system. The saving tests judge a save from outside, by the
 * target's bytes and mode and by the temporary names left in its folder. The tests that end a
 * program with a signal fork first, so that the child dies while the parent inspects its exit
 * status and what it left on disk. Parts that need root or a small mounted disk are left out when
 * these are not to be had.
 */
#include "support/ScratchDir.h"
#include "support/SmallDisk.h"
#include "support/WaveBuilder.h"
#include "util/InterruptCleanup.h"
#include "util/OutputPlan.h"
#include "util/SafeFileWriter.h"
#include "util/TempFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sw {

namespace fs = std::filesystem;

// The scratch file has no name from the start, so nothing is left when the program dies.
TEST(TempFile, UsableButNeverVisibleInTheFolder)
{
    // Declared outside the block so that the path can be checked again after the file object is
    // gone.
    std::string path;
    {
        auto f = TempFile::create("QZT");
        path = f->path();
        EXPECT_NE(fs::path(path).filename().string().find("QZT"), std::string::npos);
        // The object is still open here: it reports a path, yet no folder entry may exist under
        // it.
        EXPECT_FALSE(fs::exists(path));
        const char data[] = "abcdef";
        f->writeAt(0, data, 6);
        // Writing past the end extends the file: 10 + 2 = 12 bytes, with a gap at 6 to 9.
        f->writeAt(10, data, 2);
        EXPECT_EQ(f->size(), 12u);
        char back[6] = {};
        EXPECT_EQ(f->readAt(0, back, 6), 6u);
        EXPECT_EQ(std::string(back, 6), "abcdef");
        // Only the byte at 11 is left before the end, so a request for six returns 1 and does not
        // throw.
        EXPECT_EQ(f->readAt(11, back, 6), 1u);
        f->truncate(0);
        EXPECT_EQ(f->size(), 0u);
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(TempFile, ExchangesAndLargeReadsKeepEveryByteInPlace)
{
    // The small case covers 4093 to 4099 and so straddles the page boundary at 4096; the second
    // starts on a boundary and fills one page.
    struct Case {
        const char* name;
        std::uint64_t offset;
        std::size_t bytes;
    };
    // Around page boundaries and past the size where reads go through a mapping.
    const Case cases[] = {
        { "small, odd offset", 4093, 7 },
        { "page aligned", 8192, 4096 },
        { "large, odd offset", 12345, (std::size_t(3) << 20) + 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = TempFile::create("QZT");
        // The vector mirrors what the file should hold. The 100 bytes after the exchanged range,
        // like those before it, would reveal a write that strays outside.
        std::vector<std::uint8_t> file(c.offset + c.bytes + 100);
        for (std::size_t i = 0; i < file.size(); ++i)
            file[i] = static_cast<std::uint8_t>(i * 7 + 1);
        f->writeAt(0, file.data(), file.size());
        // Kept because the mirror is changed below, while the last check still needs the bytes
        // from before the exchange.
        const auto original = file;
        std::vector<std::uint8_t> memory(c.bytes);
        for (std::size_t i = 0; i < memory.size(); ++i)
            memory[i] = static_cast<std::uint8_t>(i * 13 + 5);
        const auto memoryBefore = memory;

        f->exchangeAt(c.offset, memory.data(), c.bytes);
        // The mirror still holds the old contents here, so this shows that memory received what
        // was in the file; it has to run before the mirror is updated.
        EXPECT_TRUE(std::equal(memory.begin(), memory.end(), file.begin() + c.offset));
        std::vector<std::uint8_t> back(file.size());
        ASSERT_EQ(f->readAt(0, back.data(), back.size()), back.size());
        std::copy(memoryBefore.begin(), memoryBefore.end(), file.begin() + c.offset);
        EXPECT_EQ(back, file) << "only the exchanged bytes changed in the file";

        // A read running past the end is short, whichever way it is made.
        std::vector<std::uint8_t> tail(c.bytes + 1000);
        // The file ends at offset + bytes + 100, so from offset + 100 exactly c.bytes remain,
        // although 1000 more are asked for.
        EXPECT_EQ(f->readAt(c.offset + 100, tail.data(), tail.size()), c.bytes);
        EXPECT_TRUE(
            std::equal(tail.begin(), tail.begin() + c.bytes, file.begin() + c.offset + 100));
        // This range ends 100 bytes past the end of the file. An exchange cannot be short as a
        // read can: it must throw.
        EXPECT_THROW(f->exchangeAt(c.offset + 200, memory.data(), c.bytes), FileError);
        EXPECT_TRUE(std::equal(memory.begin(), memory.end(), original.begin() + c.offset))
            << "a failed exchange leaves the memory";
    }
}

TEST(TempFile, UnwritableTempFolderThrows)
{
    const char* old = std::getenv("TMPDIR");
    // Copied at once, because setenv may invalidate the string that getenv returned; after that,
    // old serves only as a test for null.
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", "/nonexistent-folder-for-test", 1);
    // EXPECT rather than ASSERT, so that a failure still reaches the lines that restore the
    // variable; the environment is shared by the whole process.
    EXPECT_THROW(TempFile::create("QZT"), FileError);
    // An unset variable and an empty one are different states, so the pointer decides and not the
    // saved text.
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST(SafeFileWriter, ReplacesOnlyOnCommit)
{
    test::ScratchDir dir;
    const std::string target = dir.file("take.wav");
    test::writeBytes(target, { 'o', 'l', 'd' });
    {
        // The inner block matters: the writer is destroyed at its end without a commit, and the
        // checks after it see what remains.
        SafeFileWriter w(target);
        w.write("new data", 8);
        // Not committed: the old file stays and no temporary file is left behind.
    }
    EXPECT_EQ(test::readBytes(target), (test::Bytes { 'o', 'l', 'd' }));
    // One entry means the target alone, whatever name a temporary file might have had.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    SafeFileWriter w(target);
    w.write("xxxx-tail", 9);
    // Going back overwrites the four placeholder bytes and must not cut off the rest:
    // \"xxxx-tail\" becomes \"head-tail\", still nine bytes.
    w.seek(0);
    w.write("head", 4); // placeholders are filled by seeking back
    w.commit();
    EXPECT_EQ(
        test::readBytes(target), (test::Bytes { 'h', 'e', 'a', 'd', '-', 't', 'a', 'i', 'l' }));
    // The writer is still alive here, so the temporary file has to be gone through the commit
    // itself and not through the destructor.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SafeFileWriter, LargeWritesAndNewFilePermissions)
{
    test::ScratchDir dir;
    const std::string target = dir.file("big.bin");
    std::vector<std::uint8_t> block(300000);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 7);
    SafeFileWriter w(target);
    // A tiny write followed by one of 299990 bytes: tell() has to count both, and the bytes must
    // stay in order across the two sizes.
    w.write(block.data(), 10);
    w.write(block.data() + 10, block.size() - 10);
    EXPECT_EQ(w.tell(), block.size());
    w.commit();
    EXPECT_EQ(test::readBytes(target), block);
    struct stat st { };
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // Relies on a umask that leaves the group its read bit, such as 022, which turns 0666 into
    // 0644.
    EXPECT_NE(st.st_mode & S_IRGRP, 0u) << "a new file gets the usual permissions, not 0600";
}

TEST(SafeFileWriter, FailuresLeaveNothingBehind)
{
    test::ScratchDir dir;
    // Both refusals come from the constructor, so a caller learns of a bad target before producing
    // any data.
    EXPECT_THROW(SafeFileWriter(dir.file("missing/x.wav")), FileError);
    fs::create_directory(dir.file("folder.wav"));
    EXPECT_THROW(SafeFileWriter(dir.file("folder.wav")), FileError);
    EXPECT_TRUE(fs::is_directory(dir.file("folder.wav")));
}

namespace {
    // Old and new contents differ in length as well as in bytes, so a partly overwritten file
    // matches neither.
    const test::Bytes kOld { 'o', 'l', 'd' };
    const std::string kNew = "new data";

    void save(const std::string& path)
    {
        SafeFileWriter::writeFile(path, kNew.data(), kNew.size());
    }

    test::Bytes newBytes()
    {
        return test::Bytes(kNew.begin(), kNew.end());
    }

    // The temporary files of saves left in a folder.
    int leftovers(const std::string& folder)
    {
        int n = 0;
        // With position 0, rfind can match only at the start of the name, so this is a prefix
        // test; each match adds one.
        for (const auto& entry : fs::directory_iterator(folder))
            n += entry.path().filename().string().rfind(kTempPrefix, 0) == 0;
        return n;
    }
} // namespace

// What a save does to each kind of target: replaced where it should be, refused with the
// reason where not, the old file intact after a refusal and nothing left over either way.
TEST(SafeFileWriter, TargetsOfEveryKind)
{
    // The cases share one folder, so each uses names of its own. The lambdas hold dir by
    // reference, which is why it is declared before the table.
    test::ScratchDir dir;
    const struct {
        const char* name;
        std::function<std::string()> prepare; // the path to save to
        const char* refusal; // part of the message; null when the save goes through
        std::function<void(const std::string&)> check;
    } cases[] = {
        { "symlink",
            [&] {
                // The link is relative and resolves from its own folder. Saving must go through
                // it: the file behind it gets the new bytes and the link stays a link.
                test::writeBytes(dir.file("real.wav"), kOld);
                fs::create_symlink("real.wav", dir.file("link.wav"));
                return dir.file("link.wav");
            },
            nullptr,
            [&](const std::string& path) {
                EXPECT_TRUE(fs::is_symlink(path));
                EXPECT_EQ(test::readBytes(dir.file("real.wav")), newBytes());
            } },
        { "dangling symlink",
            [&] {
                // Nothing exists behind this link yet; the save has to create later.wav and not
                // put a file in the link's place.
                fs::create_symlink("later.wav", dir.file("ahead.wav"));
                return dir.file("ahead.wav");
            },
            nullptr,
            [&](const std::string& path) {
                EXPECT_TRUE(fs::is_symlink(path));
                EXPECT_EQ(test::readBytes(dir.file("later.wav")), newBytes());
            } },
        { "read-only",
            [&] {
                // The mode becomes 0444. Root could open such a file for writing anyway, so a
                // failing open alone would not give this refusal in every run.
                test::writeBytes(dir.file("locked.wav"), kOld);
                fs::permissions(dir.file("locked.wav"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                return dir.file("locked.wav");
            },
            "read-only", [](const std::string& path) { EXPECT_EQ(test::readBytes(path), kOld); } },
        { "fifo",
            [&] {
                // Opening a fifo for writing normally blocks until a reader comes, so a save that
                // tried it would hang here instead of failing.
                EXPECT_EQ(::mkfifo(dir.file("pipe.wav").c_str(), 0600), 0);
                return dir.file("pipe.wav");
            },
            "not a regular file", [](const std::string& path) { EXPECT_TRUE(fs::is_fifo(path)); } },
        { "device behind a symlink",
            [&] {
                // The refusal has to look at what the link leads to, since the link itself sits in
                // an ordinary folder.
                fs::create_symlink("/dev/null", dir.file("null.wav"));
                return dir.file("null.wav");
            },
            "not a regular file",
            [](const std::string& path) { EXPECT_TRUE(fs::is_symlink(path)); } },
        { "255-character name", [&] { return dir.file(std::string(251, 'n') + ".wav"); }, nullptr,
            [](const std::string& path) { EXPECT_EQ(test::readBytes(path), newBytes()); } },
    };
    // The last case has a name of 251 + 4 = 255 characters, the usual limit on Linux, so a
    // temporary name made by lengthening the target's would fail there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is made only now, not when the table is built, so an earlier case never sees
        // the files of a later one.
        const std::string path = c.prepare();
        if (c.refusal) {
            try {
                save(path);
                ADD_FAILURE() << "saved";
            } catch (const FileError& e) {
                EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
                // The message must name the path the caller passed, which for the device is the
                // link and not what it points to.
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
            }
        } else {
            save(path);
        }
        // Runs after refusals too, where it shows that the target was left alone.
        c.check(path);
        EXPECT_EQ(leftovers(dir.path()), 0);
    }
}

// A read-only file is replaced once the user agreed, and keeps its mode; the consent is for
// that one save.
TEST(SafeFileWriter, ReadOnlyTargetAfterConsentKeepsItsMode)
{
    test::ScratchDir dir;
    const std::string path = dir.file("locked.wav");
    test::writeBytes(path, kOld);
    ::chmod(path.c_str(), 0444);
    EXPECT_TRUE(SafeFileWriter::isReadOnlyTarget(path));
    // A type of its own lets a caller tell this refusal from other file errors and ask the user.
    EXPECT_THROW(save(path), ReadOnlyTargetError);
    SafeFileWriter::consentToReplace(path);
    save(path);
    EXPECT_EQ(test::readBytes(path), newBytes());
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and keeps the permissions and
    // special bits.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    // The first save used up the consent, so the same path is refused again.
    EXPECT_THROW(save(path), ReadOnlyTargetError);
}

TEST(SafeFileWriter, ReplacedFileKeepsModeOwnerAndGroup)
{
    test::ScratchDir dir;
    const std::string path = dir.file("shared.wav");
    test::writeBytes(path, kOld);
    ::chmod(path.c_str(), 0640);
    // Only root may give a file to somebody else; others check the mode alone.
    const bool root = ::geteuid() == 0;
    // The ids need no matching accounts, because chown takes bare numbers.
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    }
    save(path);
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // 0640 is not what a new file gets under the common umask of 022, so a mode that was not
    // carried over would show.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
    }
}

TEST(SafeFileWriter, FullDiskKeepsTheOldFile)
{
    test::SmallDisk disk(64);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string path = disk.file("take.wav");
    test::writeBytes(path, kOld);
    // Four times the size of the disk, so the write must fail whatever the file system needs for
    // itself.
    const std::vector<std::uint8_t> big(256 * 1024, 7);
    try {
        SafeFileWriter::writeFile(path, big.data(), big.size());
        ADD_FAILURE() << "a 256 KiB file fitted on a 64 KiB disk";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("No space left"), std::string::npos) << e.what();
    }
    // The old contents survive because the failure comes before anything replaces the target.
    EXPECT_EQ(test::readBytes(path), kOld);
    EXPECT_EQ(leftovers(disk.path()), 0);
}

// A save ended by SIGTERM removes its temporary file; one ended by SIGKILL leaves it, and the
// next save into that folder removes it because its program is gone.
TEST(SafeFileWriter, KilledSavesLeaveNothingForLong)
{
    test::ScratchDir dir;
    const std::string path = dir.file("take.wav");
    test::writeBytes(path, kOld);
    // SIGTERM can be handled, so the program can tidy up; SIGKILL cannot, which leaves the work to
    // a later save.
    for (const int signal : { SIGTERM, SIGKILL }) {
        SCOPED_TRACE(signal);
        // The pipe tells the parent when the temporary file is there; a signal sent earlier could
        // arrive before there is anything to clean up.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InterruptCleanup::installTerminationHandlers();
            SafeFileWriter out(path);
            out.write(kNew.data(), kNew.size());
            // The child stops after finish() but before commit(), so the target must still hold
            // its old bytes however the child ends.
            out.finish();
            (void)!::write(ready[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        char x;
        ASSERT_EQ(::read(ready[0], &x, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must die by the signal itself: a handler that cleaned up and then called exit
        // would fail this check.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_EQ(test::readBytes(path), kOld);
        if (signal == SIGTERM) {
            EXPECT_EQ(leftovers(dir.path()), 0);
        } else {
            EXPECT_EQ(leftovers(dir.path()), 1);
            // waitpid has already collected the child, so its process is truly gone by the time
            // the leftover file is examined.
            EXPECT_EQ(SafeFileWriter::removeStaleTempFiles(dir.path()), 1);
            EXPECT_EQ(leftovers(dir.path()), 0);
        }
    }
    // A live program's temporary file is its own business.
    SafeFileWriter mine(path);
    // This process is the one that is writing, so nothing counts as stale and its file stays.
    EXPECT_EQ(SafeFileWriter::removeStaleTempFiles(dir.path()), 0);
    EXPECT_EQ(leftovers(dir.path()), 1);
}

// A plan refuses what a save would refuse, before anything is made: missing folders, targets
// that are folders, read-only files, and files that together do not fit the disk.
TEST(OutputPlan, RefusesWhatASaveWouldRefuse)
{
    test::ScratchDir dir;
    test::SmallDisk disk(256);
    test::writeBytes(dir.file("locked.wav"), kOld);
    ::chmod(dir.file("locked.wav").c_str(), 0444);
    fs::create_directory(dir.file("folder.wav"));
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::uint64_t>> files;
        std::string error; // empty when the plan holds
        // Rows that leave this out get false and run without the small disk.
        bool needsDisk = false;
    } cases[] = {
        { "new files", { { dir.file("a.wav"), 1000 }, { dir.file("b.wav"), 1000 } }, "" },
        { "a missing folder", { { dir.file("none/a.wav"), 10 } },
            "Cannot create " + dir.file("none/a.wav") + ": No such file or directory" },
        { "a folder in the way", { { dir.file("folder.wav"), 10 } },
            "Cannot write " + dir.file("folder.wav") + ": Is a directory" },
        { "a read-only file", { { dir.file("locked.wav"), 10 } },
            "Cannot write " + dir.file("locked.wav") + ": the file is read-only" },
        { "files that fit one by one but not together",
            { { disk.file("a.wav"), 150 * 1024 }, { disk.file("b.wav"), 150 * 1024 } },
            "Cannot write " + disk.file("b.wav") + ": No space left on device", true },
        { "files that fit together",
            { { disk.file("a.wav"), 100 * 1024 }, { disk.file("b.wav"), 100 * 1024 } }, "", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Skips just this row, so the cases on the ordinary disk still run without root.
        if (c.needsDisk && !disk.mounted())
            continue;
        // Each case needs a fresh plan, because the sizes add up within one: of 256 KiB, 150 + 150
        // = 300 is refused at the second file, while 100 + 100 = 200 fits.
        OutputPlan plan;
        std::string error;
        try {
            for (const auto& [path, bytes] : c.files)
                plan.addFile(path, bytes);
        } catch (const FileError& e) {
            error = e.what();
        }
        // The exact text is compared, and an empty error stands for a plan that held, so one check
        // serves both outcomes.
        EXPECT_EQ(error, c.error);
    }
    // This path was accepted by a plan above, yet planning alone must not create it.
    EXPECT_FALSE(fs::exists(dir.file("a.wav")));
    if (disk.mounted()) {
        EXPECT_TRUE(fs::is_empty(disk.path()));
    }
}

// What a termination signal removes, and when: a folder with its files, at once; a file
// while a hold lasts, only once the hold ends, the program running on until then.
TEST(InterruptCleanup, SignalsRemoveFoldersAndWaitForHolds)
{
    for (const bool hold : { false, true }) {
        SCOPED_TRACE(hold ? "during a hold" : "without a hold");
        test::ScratchDir dir;
        const std::string folder = dir.file(".staged");
        const std::string file = dir.file(".temp");
        const std::string after = dir.file("after-the-signal");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves this block only by the signal or by _exit, which runs no destructors,
        // so its inherited copy of dir is not destroyed there as well.
        if (child == 0) {
            InterruptCleanup::installTerminationHandlers();
            fs::create_directory(folder);
            for (const char* name : { "a.wav", "b.wav" })
                test::writeBytes(folder + "/" + name, kOld);
            test::writeBytes(file, kOld);
            // Only the folder is registered, not the two files in it, so the cleanup has to empty
            // it before it can be removed.
            InterruptCleanup::addFolder(folder);
            InterruptCleanup::add(file);
            // An optional lets one block serve both passes: the hold is taken only in the second
            // and can be ended at a chosen point.
            std::optional<InterruptCleanup::Hold> held;
            if (hold)
                held.emplace();
            ::raise(SIGTERM);
            // Without a hold the program has already died in raise, so this file is the evidence
            // that it ran on.
            test::writeBytes(after, kOld);
            // Ending the hold must let the waiting signal take effect; otherwise _exit(0) follows
            // and the parent sees a normal exit.
            held.reset();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_FALSE(fs::exists(file));
        // The marker exists exactly in the pass with a hold, while the folder and the file are
        // gone in both.
        EXPECT_EQ(fs::exists(after), hold);
    }
}

} // namespace sw
