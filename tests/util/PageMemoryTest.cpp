/*
 * Checks that a PageMemory block is writable to its last byte at sizes on both sides of kHugePage,
 * and that moving it passes on the same address.
 */
#include "util/PageMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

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
    // Zero bytes give a null pointer, not an empty block.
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
    // The target already owns a block, so the assignment has to give that one up before taking
    // over b's.
    PageMemory c(16);
    c = std::move(b);
    EXPECT_EQ(c.data(), where);
    EXPECT_EQ(c.data()[0], 7);
    EXPECT_EQ(c.size(), PageMemory::kHugePage * 2);
}

} // namespace sw
