#include "common/base/tovalloc/AllocationFunctions.h"

#include "HeapFixture.h"
#include "platform/os/OSTestSupport.h"

#include <new>
#include <vector>

namespace {

// Heap routing stays on only around the allocations under test, so that
// nothing the test framework allocates lives in the heaps across a reset.
// The test thread is a console thread: only those allocate from the heaps.
class AllocationFunctionsTest : public HeapFixture {
protected:
    OSTestWorld m_world{16};

    static bool InWindow(const void* p) { return OSIsInWindow(p); }
    template <class F>
    static auto Routed(F f)
    {
        Ov::Allocator::SetHeapRouting(true);
        auto result = f();
        Ov::Allocator::SetHeapRouting(false);
        return result;
    }
};

TEST_F(AllocationFunctionsTest, WithRoutingOnNewServesFromTheHeapsAndZeroBytesGetAUniqueBlock)
{
    void* a = Routed([] { return ::operator new(0); });
    void* b = Routed([] { return ::operator new(0); });
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(InWindow(a));
    EXPECT_EQ(PoolBlockSize(a), 8u);
    void* small = Routed([] { return ::operator new[](100); });
    EXPECT_EQ(PoolBlockSize(small), 104u);
    void* sixteen = Routed([] { return ::operator new(48); });
    EXPECT_EQ(reinterpret_cast<uintptr_t>(sixteen) % 16, 0u);
    void* big = Routed([] { return ::operator new(5000); });
    EXPECT_EQ(MainHeap()->FindHeapForAddress(big), MainHeap());
    void* aligned = Routed([] { return ::operator new(300, std::align_val_t(256)); });
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 256, 0u);
    EXPECT_TRUE(InWindow(aligned));

    ::operator delete(a);
    ::operator delete(b, size_t(0));
    ::operator delete[](small);
    ::operator delete(sixteen, std::nothrow);
    ::operator delete(big, size_t(5000));
    ::operator delete(aligned, std::align_val_t(256));
    OvHeap::FlushQuarantine();
    EXPECT_EQ(Pools().GetPool(0).GetBlocksInUse(), 0u);
    EXPECT_EQ(Pools().GetPool(12).GetBlocksInUse(), 0u);
    EXPECT_EQ(ValidateAllHeaps(), nullptr);
}

TEST_F(AllocationFunctionsTest, WithRoutingOffOrOutsideAConsoleThreadNewUsesTheHost)
{
    void* host = ::operator new(64);
    EXPECT_FALSE(InWindow(host));
    ::operator delete(host);
    Ov::Allocator::SetConsoleThreadQuery([] { return false; });
    void* notConsole = Routed([] { return ::operator new(64); });
    EXPECT_FALSE(InWindow(notConsole));
    ::operator delete(notConsole);
}

// The platform's host work on a console thread (the rasteriser's caches)
// never reaches the heaps, nested or not, and routing comes back when the
// last scope ends.
TEST_F(AllocationFunctionsTest, InsideHostAllocationsAConsoleThreadsNewUsesTheHost)
{
    void* inside = nullptr;
    void* nested = nullptr;
    void* after = nullptr;
    Routed([&] {
        {
            const OSHostAllocations host;
            inside = ::operator new(64);
            {
                const OSHostAllocations again;
                nested = ::operator new(5000);
            }
            std::vector<int>* const kept = new std::vector<int>(1000);
            EXPECT_FALSE(InWindow(kept));
            EXPECT_FALSE(InWindow(kept->data()));
            delete kept;
        }
        after = ::operator new(64);
        return 0;
    });
    EXPECT_FALSE(InWindow(inside));
    EXPECT_FALSE(InWindow(nested));
    EXPECT_TRUE(InWindow(after));
    ::operator delete(inside);
    ::operator delete(nested);
    ::operator delete(after);
    OvHeap::FlushQuarantine();
    EXPECT_EQ(ValidateAllHeaps(), nullptr);
}

TEST_F(AllocationFunctionsTest, ARefusedThrowingNewFallsBackToTheHostAndIsCounted)
{
    SetHeapFullHook(HeapFullHook::kResource, nullptr);
    const uint32_t warnings = OvHeap::s_WarnHeapFullCount;
    void* p = Routed([] { return ::operator new(64 << 20); });
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(InWindow(p));
    EXPECT_EQ(Ov::Allocator::GetHostFallbackCount(), 1u);
    EXPECT_EQ(OvHeap::s_WarnHeapFullCount, warnings + 14);
    ::operator delete(p);

    // The nothrow forms answer null instead.
    EXPECT_EQ(Routed([] { return ::operator new(64 << 20, std::nothrow); }), nullptr);
    EXPECT_EQ(Routed([] { return ::operator new[](64 << 20, std::align_val_t(64), std::nothrow); }), nullptr);
    EXPECT_EQ(Ov::Allocator::GetHostFallbackCount(), 1u);
}

TEST_F(AllocationFunctionsTest, TheEngineArrayFormsPassFlagsAndAlignment)
{
    void* p = Routed([] { return new (nullptr, OvHeap::kFlagNoPools, 0u, __FILE__, __LINE__) char[16]; });
    EXPECT_TRUE(InWindow(p));
    EXPECT_EQ(PoolBlockSize(p), 0u);
    void* q = Routed([] { return ::operator new[](40, 64, 16, nullptr, 0, 0u, __FILE__, __LINE__); });
    EXPECT_EQ((reinterpret_cast<uintptr_t>(q) + 16) % 64, 0u);
    delete[] static_cast<char*>(p);
    ::operator delete[](q);
}

// The offset form answers as the heaps' aligned requests do: an offset no
// allocator can honour gives null, neither an abort nor a host fall-back.
TEST_F(AllocationFunctionsTest, TheOffsetArrayFormGivesNullForAnOffsetItCannotHonour)
{
    EXPECT_EQ(Routed([] { return ::operator new[](200, 32, 8, nullptr, 0, 0u, __FILE__, __LINE__); }), nullptr);
    EXPECT_EQ(::operator new[](200, 32, 8, nullptr, 0, 0u, __FILE__, __LINE__), nullptr);
    // The host knows no offsets: only one that is a multiple of the alignment.
    EXPECT_EQ(::operator new[](40, 64, 16, nullptr, 0, 0u, __FILE__, __LINE__), nullptr);
    void* host = ::operator new[](40, 64, 128, nullptr, 0, 0u, __FILE__, __LINE__);
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(InWindow(host));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(host) % 64, 0u);
    ::operator delete[](host);
    EXPECT_EQ(Ov::Allocator::GetHostFallbackCount(), 0u);
}

int32_t s_destroyed = 0;
struct Counted {
    ~Counted() { ++s_destroyed; }
    int32_t value = 0;
};

// The compiler keeps the element count in front of an array of objects
// with a destructor, and a sanitizer build marks that word unreadable: the
// array's block is still live, not freed twice.
TEST_F(AllocationFunctionsTest, AnArrayOfObjectsWithADestructorGoesBackWhole)
{
    for (const size_t count : {size_t(1), size_t(3), size_t(400)}) {
        s_destroyed = 0;
        Counted* const array = Routed([count] { return new Counted[count]; });
        EXPECT_TRUE(InWindow(array)) << count;
        delete[] array;
        EXPECT_EQ(s_destroyed, int32_t(count));
    }
    OvHeap::FlushQuarantine();
    EXPECT_EQ(Pools().GetPool(0).GetBlocksInUse(), 0u);
    EXPECT_EQ(ValidateAllHeaps(), nullptr);
}

TEST_F(AllocationFunctionsTest, DeleteReturnsAWindowBlockToItsHeapWhenRoutingIsOff)
{
    void* kel = KelHeap()->Malloc(500, 0);
    ::operator delete(kel);
    OvHeap::FlushQuarantine();
    EXPECT_EQ(KelHeap()->GetBaseHeap()->GetBytesInUse(), 0u);
    ::operator delete(nullptr);
}

}  // namespace
