/*
 * Checks a global pool of fixed-size blocks: where its blocks lie in its static buffer, that each
 * is handed out once before null, and that threads can share it. The tests work on the same pool
 * object, so each must give back all it takes, or the in-use counts of the others would be wrong.
 */
#include "common/base/tovalloc/RotAnimDecompPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// Comparing addresses as integers avoids pointer arithmetic between unrelated objects.
uintptr_t AddressOf(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST(RotAnimDecompPool, ItsBlocksLieInItsBufferFromTheFirst64ByteBoundary)
{
    const ProtectedAllocPool& pool = g_poolRotAnimDecompObjects;
    EXPECT_EQ(pool.GetBlockSize(), kRotAnimDecompObjectSize);
    EXPECT_EQ(pool.GetBlockCount(), 1050u);
    const uintptr_t buffer = AddressOf(g_rbDecompPoolRotBuffer);
    const uintptr_t first = AddressOf(pool.GetFirstBlock());
    EXPECT_EQ(first % 64, 0u);
    // Aligning the start may skip at most 63 bytes of the buffer.
    EXPECT_LT(first - buffer, 64u);
    // The last byte is inclusive, hence the - 1.
    EXPECT_EQ(AddressOf(pool.GetLastByte()), first + 1050 * kRotAnimDecompObjectSize - 1);
    EXPECT_LT(AddressOf(pool.GetLastByte()), buffer + sizeof g_rbDecompPoolRotBuffer);
}

TEST(RotAnimDecompPool, HandsOutEveryBlockOnceFromTheTopDownThenNull)
{
    ProtectedAllocPool& pool = g_poolRotAnimDecompObjects;
    std::vector<uint8_t*> taken;
    while (auto* p = static_cast<uint8_t*>(pool.AllocProtected())) {
        // The block is overwritten in full while others are still free, which must not disturb the
        // blocks handed out later.
        std::memset(p, 0xA5, kRotAnimDecompObjectSize);
        taken.push_back(p);
    }
    ASSERT_EQ(taken.size(), 1050u);
    // One past the last byte, less one block, is the start of the topmost block.
    EXPECT_EQ(AddressOf(taken.front()), AddressOf(pool.GetLastByte()) + 1 - kRotAnimDecompObjectSize);
    for (size_t i = 1; i < taken.size(); ++i) EXPECT_EQ(taken[i - 1] - taken[i], ptrdiff_t(kRotAnimDecompObjectSize)) << i;
    EXPECT_EQ(pool.GetBlocksInUse(), 1050u);
    for (uint8_t* p : taken) pool.FreeProtected(p);
    EXPECT_EQ(pool.GetBlocksInUse(), 0u);
    EXPECT_TRUE(pool.IsSound());
}

// Its mutex lets threads share it: no block goes to two holders at once.
TEST(RotAnimDecompPool, ThreadsShareItWithoutLosingOrSharingABlock)
{
    constexpr int kThreads = 4;
    bool intact[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &intact] {
            bool ok = true;
            for (int round = 0; round < 2000 && ok; ++round) {
                // Four threads holding 8 blocks each need at most 32 of the 1050.
                uint8_t* held[8] = {};
                for (uint8_t*& p : held) {
                    p = static_cast<uint8_t*>(g_poolRotAnimDecompObjects.AllocProtected());
                    if (p) std::memset(p, t + 1, kRotAnimDecompObjectSize);
                }
                for (uint8_t* p : held) {
                    if (!p) continue;
                    // Each thread fills its blocks with its own number, so a block given to two
                    // holders would show foreign bytes here.
                    for (uint32_t i = 0; i < kRotAnimDecompObjectSize; ++i) ok = ok && p[i] == t + 1;
                    g_poolRotAnimDecompObjects.FreeProtected(p);
                }
            }
            // Each thread writes only its own element, and the array is read after the joins.
            intact[t] = ok;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(intact[t]) << "thread " << t;
    EXPECT_EQ(g_poolRotAnimDecompObjects.GetBlocksInUse(), 0u);
    EXPECT_TRUE(g_poolRotAnimDecompObjects.IsSound());
}

}  // namespace
