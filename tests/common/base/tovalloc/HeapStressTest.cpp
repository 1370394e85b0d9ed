/*
 * Drives the nine heaps and their shared pools with a repeatable random mix of requests, and
 * checks that no block loses its bytes and no memory is lost. HeapStress holds the generator and
 * the list of live blocks, and each Step either allocates and fills a block or verifies and frees
 * one. HeapStressTest records each heap's use before a run and compares it afterwards. One test
 * validates the heaps after each step on a single thread; the other runs four independent walkers
 * at once.
 */
#include "HeapFixture.h"

#include <cstring>
#include <thread>
#include <vector>

namespace {

// A fixed-seed mix of pool and heap requests through every heap, freed in
// random order through any heap. Every block carries a fill byte that is
// checked before it is freed.
class HeapStress {
public:
    // The seed must not be zero: the xorshift generator would then return zero for ever.
    explicit HeapStress(uint32_t seed) : m_seed(seed), m_state(seed) {}

    // One step; false when a live block lost its bytes.
    bool Step()
    {
        const uint32_t op = Next() % 8;
        // The step also counts as good when Allocate adds nothing, because the list is full or the
        // request failed.
        if (op < 4 || m_live.empty()) return Allocate(op), true;
        const size_t i = Next() % m_live.size();
        const Block b = m_live[i];
        m_live[i] = m_live.back();
        m_live.pop_back();
        if (!Intact(b)) return false;
        // The heap is drawn at random, so most blocks are freed through a heap other than their
        // own, and Free has to find the owner from the address.
        AnyHeap()->Free(b.p);
        return true;
    }

    bool FreeAll()
    {
        bool intact = true;
        for (const Block& b : m_live) {
            // After the first damaged block the others are no longer checked, but the loop still
            // frees them, so that the later count of lost memory stays meaningful.
            intact = intact && Intact(b);
            MainHeap()->Free(b.p);
        }
        m_live.clear();
        return intact;
    }

    uint32_t Seed() const { return m_seed; }

private:
    struct Block {
        uint8_t* p;
        size_t size;
        uint8_t fill;
    };

    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }

    OvHeap* AnyHeap()
    {
        OvHeap* const heaps[] = {MainHeap(),      ResourceHeap(), ModelHeap(), TextureHeap(),           ShaderHeap(),
                                 AnimationHeap(), FlashesHeap(),  AudioHeap(), KelHeap()->GetBaseHeap()};
        return heaps[Next() % 9];
    }

    size_t PickSize()
    {
        // A quarter of the sizes are 1 to 128, the range the pools serve; the rest reach up to
        // 1024, 8192 or 40000 and fall mostly to the heaps.
        const uint32_t r = Next();
        switch (r % 4) {
            case 0:
                return 1 + (r >> 8) % 128;
            case 1:
                return 1 + (r >> 8) % 1024;
            case 2:
                return 1 + (r >> 8) % 8192;
            default:
                return 1 + (r >> 8) % 40000;
        }
    }

    void Allocate(uint32_t op)
    {
        // Limits how much each walker holds; at the limit such steps do nothing until other steps
        // free blocks.
        if (m_live.size() >= 300) return;
        const size_t size = PickSize();
        OvHeap* heap = AnyHeap();
        void* p = nullptr;
        switch (op) {
            case 1:
                p = heap->MallocAlignedWrapper(size, size_t(16) << (Next() % 4), 0, 0);
                break;
            case 2:
                p = heap->CallocWrapper(1, size, 0);
                break;
            case 3:
                p = KelHeap()->Malloc(size, 0);
                break;
            default:
                p = heap->MallocWrapper(size, 0);
                break;
        }
        if (!p) return;
        // Setting the low bit keeps the fill from being zero, so a block that was wrongly cleared
        // does not pass as intact.
        const auto fill = uint8_t(Next() | 1);
        std::memset(p, fill, size);
        m_live.push_back({static_cast<uint8_t*>(p), size, fill});
    }

    static bool Intact(const Block& b)
    {
        for (size_t i = 0; i < b.size; ++i) {
            if (b.p[i] != b.fill) return false;
        }
        return true;
    }

    uint32_t m_seed;
    uint32_t m_state;
    std::vector<Block> m_live;
};

class HeapStressTest : public HeapFixture {
protected:
    void SetUp() override
    {
        HeapFixture::SetUp();
        // The baseline is not zero everywhere, since the main heap already holds the pool buffer;
        // a leak shows only as a difference from it.
        for (int i = 0; i < 9; ++i) m_bytesBefore[i] = AllHeaps()[i]->GetBytesInUse();
    }

    void ExpectNothingLost()
    {
        // Freed blocks still waiting in quarantine would otherwise count as in use.
        OvHeap::FlushQuarantine();
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(AllHeaps()[i]->GetBytesInUse(), m_bytesBefore[i]) << AllHeaps()[i]->GetHeapName();
        }
        for (int i = 0; i < 16; ++i) EXPECT_EQ(Pools().GetPool(i).GetBlocksInUse(), 0u) << "pool " << i;
        EXPECT_EQ(ValidateAllHeaps(), nullptr);
    }

    size_t m_bytesBefore[9] = {};
};

TEST_F(HeapStressTest, OneThreadWithTheHeapsCheckedAfterEveryStep)
{
    HeapStress stress(0x9E3779B9);
    for (int step = 0; step < 4000; ++step) {
        ASSERT_TRUE(stress.Step()) << "a block lost its bytes at step " << step << ", seed " << stress.Seed();
        const char* fault = ValidateAllHeaps();
        ASSERT_EQ(fault, nullptr) << fault << " at step " << step << ", seed " << stress.Seed();
    }
    EXPECT_TRUE(stress.FreeAll());
    ExpectNothingLost();
}

TEST_F(HeapStressTest, SeveralThreadsAtOnceLoseNoBlock)
{
    constexpr int kThreads = 4;
    bool intact[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &intact] {
            // Each thread has a walker of its own and an odd, hence nonzero, seed, so the threads
            // share nothing but the heaps.
            HeapStress stress(0x12345677u + 2u * uint32_t(t));
            bool ok = true;
            for (int step = 0; step < 30000 && ok; ++step) {
                ok = stress.Step();
                // The heaps lock for the walk; the pools are read between their own pops and pushes.
                if (step % 128 == 0) ok = ok && HeapFixture::ValidateAllHeaps() == nullptr;
            }
            // FreeAll stands first so that it runs even when ok is already false; the other way
            // round, a failed thread would leave its blocks behind. Each thread writes only its
            // own entry, which is read after the join.
            intact[t] = stress.FreeAll() && ok;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(intact[t]) << "thread " << t;
    ExpectNothingLost();
}

}  // namespace
