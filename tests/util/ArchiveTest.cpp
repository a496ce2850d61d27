#include "support/ScratchDir.h"
#include "support/TarReader.h"
#include "util/SafeFileWriter.h"
#include "util/StagedFolder.h"
#include "util/TarGzWriter.h"
#include "util/TempFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace sw {

namespace fs = std::filesystem;

// Members come back with their names (long ones through the ustar prefix), types, modes and
// bytes; a streamed member of 70000 bytes spans compressed blocks and tar blocks.
TEST(TarGzWriter, MembersReadBackWithAStrictReader)
{
    test::ScratchDir dir;
    const std::string longFolder(120, 'f');
    test::Bytes big(70000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7 + i / 300);
    {
        SafeFileWriter out(dir.file("a.tar.gz"));
        TarGzWriter tar(out);
        tar.addFolder("kit");
        tar.addFile("kit/drumkit.xml", "<x/>", 4);
        tar.beginFile("kit/big.wav", big.size());
        tar.write(big.data(), 1000);
        tar.write(big.data() + 1000, big.size() - 1000);
        tar.addFile("kit/empty", nullptr, 0);
        tar.addFile(longFolder + "/member.wav", "ab", 2);
        tar.finish();
        out.commit();
    }
    const std::vector<test::TarMember> m = test::readTarGz(test::readBytes(dir.file("a.tar.gz")));
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].name, "kit/");
    EXPECT_EQ(m[0].type, '5');
    EXPECT_EQ(m[0].mode, 0755u);
    EXPECT_EQ(m[1].name, "kit/drumkit.xml");
    EXPECT_EQ(m[1].type, '0');
    EXPECT_EQ(m[1].mode, 0644u);
    EXPECT_EQ(m[1].data, (test::Bytes { '<', 'x', '/', '>' }));
    EXPECT_EQ(m[2].data, big);
    EXPECT_TRUE(m[3].data.empty());
    EXPECT_EQ(m[4].name, longFolder + "/member.wav");
    // tar itself reads it too.
    if (test::haveTool("tar")) {
        int status = 0;
        const std::string list = test::runCommand("tar tzf " + dir.file("a.tar.gz"), &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(
            list, "kit/\nkit/drumkit.xml\nkit/big.wav\nkit/empty\n" + longFolder + "/member.wav\n");
    }
}

// An archive of many compression parts, more than are compressed at once, comes back whole
// and in order, with gzip itself as the reader too.
TEST(TarGzWriter, ALargeArchiveComesBackInOrder)
{
    test::ScratchDir dir;
    test::Bytes big(33 * TarGzWriter::kPartBytes + 12345);
    std::uint32_t state = 1;
    for (std::size_t i = 0; i < big.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        // Half noise, half runs, so that parts compress differently.
        big[i] = (i / 4096) % 2 ? static_cast<std::uint8_t>(state >> 24)
                                : static_cast<std::uint8_t>(i / 100);
    }
    {
        SafeFileWriter out(dir.file("a.tar.gz"));
        TarGzWriter tar(out);
        tar.addFile("kit/first.wav", "first", 5);
        for (std::size_t at = 0; at < big.size(); at += 777777)
            tar.addFile("kit/piece" + std::to_string(at) + ".wav", big.data() + at,
                std::min<std::size_t>(777777, big.size() - at));
        tar.addFile("kit/whole.wav", big.data(), big.size());
        tar.finish();
        out.commit();
    }
    const std::vector<test::TarMember> m = test::readTarGz(test::readBytes(dir.file("a.tar.gz")));
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.front().data, (test::Bytes { 'f', 'i', 'r', 's', 't' }));
    test::Bytes joined;
    for (std::size_t i = 1; i + 1 < m.size(); ++i)
        joined.insert(joined.end(), m[i].data.begin(), m[i].data.end());
    EXPECT_TRUE(joined == big) << "the pieces in order";
    EXPECT_EQ(m.back().name, "kit/whole.wav");
    EXPECT_TRUE(m.back().data == big);
    if (test::haveTool("gzip")) {
        int status = 0;
        test::runCommand("gzip -t " + dir.file("a.tar.gz"), &status);
        EXPECT_EQ(status, 0);
    }
}

// Parts that do not compress at all grow by the compressor's stored blocks; they come back
// whole too.
TEST(TarGzWriter, NoiseThatDoesNotCompressComesBackWhole)
{
    test::ScratchDir dir;
    test::Bytes noise(3 * TarGzWriter::kPartBytes + 999);
    std::uint64_t state = 88172645463325252ull;
    for (std::uint8_t& byte : noise) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<std::uint8_t>(state >> 56);
    }
    {
        SafeFileWriter out(dir.file("noise.tar.gz"));
        TarGzWriter tar(out);
        tar.addFile("kit/noise.wav", noise.data(), noise.size());
        tar.finish();
        out.commit();
    }
    const test::Bytes archive = test::readBytes(dir.file("noise.tar.gz"));
    EXPECT_GT(archive.size(), noise.size());
    const std::vector<test::TarMember> m = test::readTarGz(archive);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(m.front().data == noise);
}

// Misuse is refused: a name that fits no ustar header, a member longer or shorter than
// announced.
TEST(TarGzWriter, RefusesWhatTheFormatCannotHold)
{
    test::ScratchDir dir;
    SafeFileWriter out(dir.file("a.tar.gz"));
    TarGzWriter tar(out);
    EXPECT_THROW(tar.addFile(std::string(101, 'n'), "a", 1), FileError);
    EXPECT_THROW(tar.addFile(std::string(156, 'p') + "/x", "a", 1), FileError);
    tar.beginFile("a", 2);
    EXPECT_THROW(tar.write("abc", 3), FileError);
    EXPECT_THROW(tar.finish(), FileError);
}

namespace {
    std::set<std::string> entriesOf(const std::string& folder)
    {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            out.insert(fs::relative(e.path(), folder).string());
        return out;
    }

    bool anyName(const std::string&)
    {
        return true;
    }
} // namespace

// The folder appears only on commit; without finish() the old one comes back; a folder that
// holds what may not be replaced is refused before anything is made.
TEST(StagedFolder, AppearsWholeAndRollsBack)
{
    test::ScratchDir dir;
    const std::string target = dir.file("kit");
    {
        StagedFolder f(target, anyName);
        test::writeBytes(f.path() + "/a.wav", { 1 });
        EXPECT_FALSE(fs::exists(target));
        f.commit();
        f.finish();
    }
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string> { "kit", "kit/a.wav" }));
    {
        StagedFolder f(target, anyName);
        test::writeBytes(f.path() + "/b.wav", { 2 });
        f.commit();
        EXPECT_EQ(entriesOf(target), (std::set<std::string> { "b.wav" }));
        // No finish(): something that belonged with it failed.
    }
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string> { "kit", "kit/a.wav" }));
    {
        StagedFolder f(target, anyName);
        test::writeBytes(f.path() + "/c.wav", { 3 });
        // Dropped before commit.
    }
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string> { "kit", "kit/a.wav" }));

    const auto onlyWaves = [](const std::string& name) { return name.ends_with(".wav"); };
    test::writeBytes(target + "/notes.txt", { 'n' });
    EXPECT_THROW(StagedFolder(target, onlyWaves), FileError);
    fs::remove(target + "/notes.txt");
    fs::create_directory(target + "/sub");
    EXPECT_THROW(StagedFolder(target, anyName), FileError);
    test::writeBytes(dir.file("file"), { 0 });
    EXPECT_THROW(StagedFolder(dir.file("file"), anyName), FileError);
    EXPECT_EQ(
        entriesOf(dir.path()), (std::set<std::string> { "kit", "kit/a.wav", "kit/sub", "file" }));
}

} // namespace sw
