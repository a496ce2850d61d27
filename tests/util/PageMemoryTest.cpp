/*
 * Checks a byte block that owns its memory: allocation at sizes around kHugePage, transfer by
 * move, and a file mapping that loses its pages. The first two tests write through data() and read
 * back, so a lost block shows as a wrong byte or pointer.
 */
#include "util/PageMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace sw {

TEST(PageMemory, BlocksOfEverySizeHoldTheirBytes)
{
    for (const std::size_t bytes : { std::size_t(1), std::size_t(4096), PageMemory::kHugePage - 1,
             PageMemory::kHugePage, 3 * PageMemory::kHugePage + 5 }) {
        PageMemory block(bytes);
        ASSERT_NE(block.data(), nullptr) << bytes;
        EXPECT_EQ(block.size(), bytes);
        std::memset(block.data(), 0x5A, bytes);
        EXPECT_EQ(block.data()[bytes - 1], 0x5A);
    }
    EXPECT_EQ(PageMemory(0).data(), nullptr);
}

TEST(PageMemory, MovesHandTheBlockOver)
{
    PageMemory a(PageMemory::kHugePage * 2);
    std::uint8_t* const where = a.data();
    where[0] = 7;
    PageMemory b(std::move(a));
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(b.data(), where);
    // c already owns 16 bytes, so this assignment has to replace a live block, not fill an empty
    // one.
    PageMemory c(16);
    c = std::move(b);
    EXPECT_EQ(c.data(), where);
    EXPECT_EQ(c.data()[0], 7);
    EXPECT_EQ(c.size(), PageMemory::kHugePage * 2);
}

#ifdef __linux__
// Another program cutting the file short under a mapping must end the command with a message,
// not a bus error.
TEST(PageMemoryDeathTest, AFileShortenedWhileMappedEndsWithAMessage)
{
    char path[] = "/tmp/sw-mapped-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::unlink(path);
    const std::size_t bytes = 1 << 20;
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(bytes)), 0);
    PageMemory mapped = PageMemory::mapFile(fd, 0, bytes);
    if (mapped.data() == nullptr) {
        ::close(fd);
        GTEST_SKIP() << "this build keeps its blocks on the heap";
    }
    // The statement runs in a child process, which shares the open file. Exit code 2 means the
    // truncation failed and 0 that the read went through; only 1 with the message passes. The
    // volatile keeps the read from being optimised away.
    EXPECT_EXIT(
        {
            if (::ftruncate(fd, 0) != 0)
                std::_Exit(2);
            volatile std::uint8_t lost = mapped.data()[bytes - 1];
            (void)lost;
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "shortened by another program");
    ::close(fd);
}
#endif

} // namespace sw
