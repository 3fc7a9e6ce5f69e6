// From the program's start a big block has pages of its own, whatever was freed before it:
// freed, they go back to the system rather than staying in the heap.
#include "engine/services/System.h"

#include <gtest/gtest.h>

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// AddressSanitizer keeps blocks its own way, beside glibc's allocator.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define FROSTEL_GLIBC_ALLOCATOR 1
#endif

namespace {

#if defined(FROSTEL_GLIBC_ALLOCATOR)
// Keeps the compiler from leaving out an allocation nothing reads.
void* used(void* block)
{
    asm volatile("" : : "r"(block) : "memory");
    return block;
}

TEST(SystemMemory, ABigBlockHasPagesOfItsOwnAfterABiggerOneWasFreed)
{
    engine::System::startUp();
    std::free(used(std::malloc(24 << 20)));  // an atlas page's decoded pixels, gone
    const size_t mapped = mallinfo2().hblks;
    void* picture = used(std::malloc(engine::System::kOwnPagesFrom + 4096));
    EXPECT_EQ(mallinfo2().hblks, mapped + 1) << "the picture's block has pages of its own";
    std::free(picture);
    EXPECT_EQ(mallinfo2().hblks, mapped) << "and gives them back as it goes";
    engine::System::shutDown();
}
#endif

} // namespace
