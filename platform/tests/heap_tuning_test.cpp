#include "platform/heap_tuning.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;  // the sanitizer's heap answers neither mallopt nor mallinfo2
#else
constexpr bool kOwnAllocator = false;
#endif

// A block of a few MiB, made and dropped as a view or a compressor does, comes
// from the heap and stays with the process once freed.
TEST(HeapTuningTest, AFreedBlockOfAFewMegabytesStaysWithTheProcess)
{
#if defined(__GLIBC__)
    if (kOwnAllocator)
        GTEST_SKIP() << "built with the address sanitizer";
    ht::keepFreedMemoryForReuse();
    constexpr std::size_t kSize = 3 * 1024 * 1024;
    const struct mallinfo2 before = mallinfo2();
    void* block = std::malloc(kSize);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kSize);
    const struct mallinfo2 held = mallinfo2();
    EXPECT_EQ(held.hblkhd, before.hblkhd) << "the block was mapped on its own";
    std::free(block);
    const struct mallinfo2 after = mallinfo2();
    EXPECT_GE(after.arena, held.arena) << "the freed block went back to the system";
#else
    GTEST_SKIP() << "not glibc";
#endif
}

}  // namespace
