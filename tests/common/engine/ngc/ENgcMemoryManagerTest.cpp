/*
 * Checks how InitMemoryManager divides the console's two memory arenas: the second is cut into
 * named heaps that lie end to end, and the first goes whole to the main heap. The arenas and heaps
 * are global, so a test first calls ResetMemoryManagerForTest with a memory profile, then
 * InitMemoryManager, and only then looks at the heaps. The parameterised tests run once for the
 * console's profile and once for the host's. The build decides which tests apply: with kHostHeaps
 * set, those about ranges skip themselves and the one about host blocks runs instead.
 */
#include "common/engine/ngc/ENgcEngine.h"

#include "common/base/tovalloc/HostHeaps.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/base/stdio/DbgTrace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

struct Carved {
    const char* name;
    const OvHeap* heap;
    uint32_t size;  // 0: the resource heap's rest
};

class ENgcMemoryManagerTest : public testing::TestWithParam<OSMemoryProfile> {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test's body from running, so the bodies need no check of
        // their own.
        if (Ov::Allocator::kHostHeaps) GTEST_SKIP() << "the heaps are the host's in this build";
        ENgcEngine::ResetMemoryManagerForTest(GetParam());
    }
};

TEST_P(ENgcMemoryManagerTest, TheSecondArenaIsCarvedInOrderFromItsLowEnd)
{
    // Read before the call, because InitMemoryManager moves the arena's low end.
    auto* mem1Lo = static_cast<uint8_t*>(OSGetMEM1ArenaLo());
    auto* mem1Hi = static_cast<uint8_t*>(OSGetMEM1ArenaHi());
    auto* mem2Lo = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    ASSERT_TRUE(ENgcEngine::InitMemoryManager());

    const bool console = GetParam() == OSMemoryProfile::Console;
    // 64 MB for the console's profile and 128 MB for the host's.
    const uint32_t cap = console ? 0x4000000 : 0x8000000;
    // The host profile grows KelHeap twofold, for the runtime's 8-byte pointers.
    const uint32_t kel = console ? 0x50000 : 0xA0000;
    // Listed in address order, which the walk below depends on. The other seven sizes add up to
    // 0x1626000 with the console's KelHeap, and ResourceHeap gets what is left: 0x4000000 -
    // 0x1626000 = 0x29DA000. On the host, KelHeap's extra 0x50000 comes off as well, giving
    // 0x698A000. A changed heap size therefore needs a change to that constant too.
    const Carved carved[] = {
        {"ResourceHeap", ResourceHeap(), cap - 0x1626000 - (kel - 0x50000)}, {"ModelHeap", ModelHeap(), 0x2EE000},
        {"TextureHeap", TextureHeap(), 0x898000},          {"ShaderHeap", ShaderHeap(), 0x28000},
        {"AnimationHeap", AnimationHeap(), 0x190000},      {"KelHeap", KelHeap()->GetBaseHeap(), kel},
        {"FlashesHeap", FlashesHeap(), 0xC8000},           {"AudioHeap", AudioHeap(), 0x7D0000},
    };
    // Moves on by each heap's size, so a gap or an overlap shows at the next heap's start, and a
    // wrong total at the end.
    const uint8_t* at = mem2Lo;
    for (const Carved& c : carved) {
        EXPECT_STREQ(c.heap->GetHeapName(), c.name);
        EXPECT_EQ(c.heap->GetRangeStart(), at) << c.name;
        EXPECT_EQ(c.heap->GetRangeSize(), c.size) << c.name;
        at += c.size;
    }
    EXPECT_EQ(at, mem2Lo + cap);
    if (GetParam() == OSMemoryProfile::Console) {
        EXPECT_EQ(ResourceHeap()->GetRangeSize(), 0x29DA000u);  // 42,856 KB
    }

    EXPECT_EQ(MainHeap()->GetRangeStart(), mem1Lo);
    EXPECT_EQ(MainHeap()->GetRangeSize(), size_t(mem1Hi - mem1Lo));
    // Nothing is left of the first arena, so later code cannot carve more from it.
    EXPECT_EQ(OSGetMEM1ArenaLo(), mem1Hi);
    EXPECT_TRUE(OvHeap::AreHeapsUp());
    // The pool's buffer is itself allocated from the main heap.
    EXPECT_EQ(MainHeap()->FindHeapForAddress(OvHeap::s_protectedPoolManager->GetPoolBuffer()), MainHeap());
}

TEST(ENgcMemoryManagerTraceTest, TheStartUpTracesTheArenasAndEachHeapsRange)
{
    if (Ov::Allocator::kHostHeaps) GTEST_SKIP() << "the heaps are the host's in this build";
    ENgcEngine::ResetMemoryManagerForTest(OSMemoryProfile::Console);
    std::string traced;
    SetDbgTraceCapture([](const char* text, int length, void* user) { static_cast<std::string*>(user)->append(text, length); },
                       &traced);
    const bool carved = ENgcEngine::InitMemoryManager();
    // Taken off before the assertion, which would return from the test and leave the capture
    // pointing at a dead string.
    SetDbgTraceCapture(nullptr, nullptr);
    ASSERT_TRUE(carved);
    // rfind from position 0 can match only at the very start, so these must be the first lines
    // traced.
    EXPECT_EQ(traced.rfind("Memory available from OS MEM1 is 24576 KB\nMemory available from OS MEM2 is 65536 KB\n", 0), 0u);
    char resource[64];
    // The start address is known only at run time, so its line is built here. The size is fixed:
    // 0x29DA000 is 43884544 in decimal, padded to nine digits.
    std::snprintf(resource, sizeof resource, "   start       = 0x%08X\n", unsigned(uintptr_t(ResourceHeap()->GetRangeStart())));
    EXPECT_NE(traced.find(std::string("Initializing ResourceHeap:\n") + resource + "   size        = 043884544\n"), std::string::npos);
    EXPECT_NE(traced.find("Initializing KelHeap:\n"), std::string::npos);
    EXPECT_NE(traced.find("Initializing MainHeap:\n"), std::string::npos);
}

TEST_P(ENgcMemoryManagerTest, ASecondCallChangesNothing)
{
    ASSERT_TRUE(ENgcEngine::InitMemoryManager());
    const uint8_t* resource = ResourceHeap()->GetRangeStart();
    // Bytes in use would grow if a second call allocated its pools again, even with the heaps left
    // in place.
    const size_t used = MainHeap()->GetBytesInUse();
    EXPECT_TRUE(ENgcEngine::InitMemoryManager());
    EXPECT_EQ(ResourceHeap()->GetRangeStart(), resource);
    EXPECT_EQ(MainHeap()->GetBytesInUse(), used);
}

TEST_P(ENgcMemoryManagerTest, EveryHeapServesFromItsOwnRange)
{
    ASSERT_TRUE(ENgcEngine::InitMemoryManager());
    for (OvHeap* heap : {MainHeap(), ResourceHeap(), ModelHeap(), TextureHeap(), ShaderHeap(), AnimationHeap(),
                         FlashesHeap(), AudioHeap(), KelHeap()->GetBaseHeap()}) {
        void* p = heap->MallocWrapper(4096, 0);
        ASSERT_NE(p, nullptr) << heap->GetHeapName();
        // The lookup names the heap whose range holds the block, so a request quietly served by
        // another heap would fail here.
        EXPECT_EQ(heap->FindHeapForAddress(p), heap) << heap->GetHeapName();
        heap->Free(p);
    }
}

// The generator names the two runs Console and Host, so a failure tells which profile broke.
INSTANTIATE_TEST_SUITE_P(Profiles, ENgcMemoryManagerTest,
                         testing::Values(OSMemoryProfile::Console, OSMemoryProfile::Host),
                         [](const auto& info) { return info.param == OSMemoryProfile::Console ? "Console" : "Host"; });

}  // namespace

namespace {

TEST(HostHeapsTest, InTheLeakHuntingBuildEveryRequestIsAHostBlock)
{
    if (!Ov::Allocator::kHostHeaps) GTEST_SKIP() << "only the leak-hunting build serves heaps from the host";
    ENgcEngine::ResetMemoryManagerForTest(OSMemoryProfile::Console);
    ASSERT_TRUE(ENgcEngine::InitMemoryManager());
    // The list is built before the loop starts, so the four blocks exist at the same time. They
    // come from different heaps and calls, yet are freed through MainHeap, which works here
    // because they are blocks of the host.
    for (void* p : {MainHeap()->MallocWrapper(24, 0), TextureHeap()->MallocAlignedWrapper(5000, 64, 0, 0),
                    KelHeap()->Malloc(100, 0), MainHeap()->CallocWrapper(10, 10, 0)}) {
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(OSIsInWindow(p));
        MainHeap()->Free(p);
    }
}

}  // namespace
