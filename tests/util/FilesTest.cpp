#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"
#include "util/SafeFileWriter.h"
#include "util/TempFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {

namespace fs = std::filesystem;

// The scratch file has no name from the start, so nothing is left when the program dies.
TEST(TempFile, UsableButNeverVisibleInTheFolder)
{
    std::string path;
    {
        auto f = TempFile::create("QZT");
        path = f->path();
        EXPECT_NE(fs::path(path).filename().string().find("QZT"), std::string::npos);
        EXPECT_FALSE(fs::exists(path));
        const char data[] = "abcdef";
        f->writeAt(0, data, 6);
        f->writeAt(10, data, 2);
        EXPECT_EQ(f->size(), 12u);
        char back[6] = {};
        EXPECT_EQ(f->readAt(0, back, 6), 6u);
        EXPECT_EQ(std::string(back, 6), "abcdef");
        EXPECT_EQ(f->readAt(11, back, 6), 1u);
        f->truncate(0);
        EXPECT_EQ(f->size(), 0u);
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(TempFile, UnwritableTempFolderThrows)
{
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", "/nonexistent-folder-for-test", 1);
    EXPECT_THROW(TempFile::create("QZT"), FileError);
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
        SafeFileWriter w(target);
        w.write("new data", 8);
        // Not committed: the old file stays and no temporary file is left behind.
    }
    EXPECT_EQ(test::readBytes(target), (test::Bytes { 'o', 'l', 'd' }));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    SafeFileWriter w(target);
    w.write("xxxx-tail", 9);
    w.seek(0);
    w.write("head", 4); // placeholders are filled by seeking back
    w.commit();
    EXPECT_EQ(
        test::readBytes(target), (test::Bytes { 'h', 'e', 'a', 'd', '-', 't', 'a', 'i', 'l' }));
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
    w.write(block.data(), 10);
    w.write(block.data() + 10, block.size() - 10);
    EXPECT_EQ(w.tell(), block.size());
    w.commit();
    EXPECT_EQ(test::readBytes(target), block);
    struct stat st { };
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IRGRP, 0u) << "a new file gets the usual permissions, not 0600";
}

TEST(SafeFileWriter, FailuresLeaveNothingBehind)
{
    test::ScratchDir dir;
    EXPECT_THROW(SafeFileWriter(dir.file("missing/x.wav")), FileError);
    fs::create_directory(dir.file("folder.wav"));
    EXPECT_THROW(SafeFileWriter(dir.file("folder.wav")), FileError);
    EXPECT_TRUE(fs::is_directory(dir.file("folder.wav")));
}

} // namespace sw
