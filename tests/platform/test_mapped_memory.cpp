#include "platform/mapped_memory.h"

#include <cstdint>
#include <cstring>
#include <new>

#include <gtest/gtest.h>

namespace chicago {
namespace {

// Every byte of the block is there to write and read back, for sizes on
// and off a page's edge; on Linux the block starts on a huge page's edge.
TEST(MappedMemory, GivesEveryByteAskedFor)
{
    for (const std::size_t bytes : {std::size_t{8} << 20, (std::size_t{8} << 20) + 1, (std::size_t{9} << 20) - 4095}) {
        auto* const block = static_cast<unsigned char*>(MapLargeBlock(bytes));
        ASSERT_NE(block, nullptr);
#ifndef _WIN32
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::uintptr_t{2} << 20), 0u) << bytes;
#endif
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[0], 0xA5);
        EXPECT_EQ(block[bytes - 1], 0xA5);
        UnmapLargeBlock(block, bytes);
    }
}

TEST(MappedMemory, RaisesBadAllocForWhatNoSystemGives)
{
    EXPECT_THROW(MapLargeBlock(std::size_t(-1) - 4096), std::bad_alloc);
    EXPECT_THROW(MapLargeBlock(std::size_t(-1) / 2), std::bad_alloc);
}

}  // namespace
}  // namespace chicago
