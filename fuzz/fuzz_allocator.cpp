// Drives a general allocator, in either geometry, with the operations the
// input spells out over cores the input places and sizes: allocate (with and
// without the exact-fit flag), aligned allocate, clear-allocate, resize,
// free, more cores given or drawn from a system core function, trims, fast
// bins, options and a failure function that frees blocks for a retry. After
// each operation the heap must walk clean, and every live block must hold the
// bytes last written into it and lie in a core.
#include "common/base/tovalloc/GeneralAllocator.h"
#include "platform/os/OSMemory.h"
#include "fuzz/FuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Ov::Allocator::GeneralAllocator;
using Ov::Allocator::TextGeneralAllocator;

constexpr size_t kArenaSize = 24 << 20;  // each geometry's share of MEM2
constexpr int kSlots = 64;
// The allocation flag that asks for an exact aligned fit from the bins first.
constexpr int kFlagExactAlignedFit = 4;

struct Slot {
    uint8_t* p;
    size_t size;
    uint8_t fill;
};

// Every byte holds the fill: the first does, and each equals the next.
void CheckFill(const Slot& slot)
{
    if (slot.size == 0) return;
    if (slot.p[0] != slot.fill || std::memcmp(slot.p, slot.p + 1, slot.size - 1) != 0) FuzzFail("a live block lost its bytes");
}

// The cores of one run come from the geometry's arena: the first where the
// input puts it, the rest (given ones and system ones) bumped after it.
struct Arena {
    uint8_t* base = nullptr;
    size_t used = 0;
    bool systemSet = false;
    bool systemOutside = false;  // the next system request gets host memory
    uint32_t systemRefusals = 0;  // the next system requests refused

    void* Take(size_t size)
    {
        const size_t start = (used + 15) & ~size_t(15);
        if (start > kArenaSize || size > kArenaSize - start) return nullptr;
        used = start + size;
        return base + start;
    }
};
Arena s_arena;

// Refuses the next requests the input asked for, or hands out host memory
// outside the window, which the allocator must not take.
void* SystemCore(size_t size)
{
    static uint8_t s_outside[1 << 16];
    if (s_arena.systemRefusals) {
        --s_arena.systemRefusals;
        return nullptr;
    }
    if (s_arena.systemOutside) {
        s_arena.systemOutside = false;
        return size <= sizeof s_outside ? s_outside : nullptr;
    }
    return s_arena.Take(size);
}

template <class Allocator>
class Run {
public:
    Run(Allocator& a, FuzzReader& in) : m_a(a), m_in(in) {}

    void Go()
    {
        static int s_notified[2];
        static const bool registered = Allocator::AddInitNotification(Notify, s_notified);
        if (!registered) FuzzFail("no room for a start-up notification");
        const int before[2] = {s_notified[0], s_notified[1]};
        m_a.Shutdown();
        FuzzCheck(s_notified[0] == before[0] + 1, "shut-down was not notified");
        const size_t skew = m_in.Byte() % 64;
        const size_t raw = m_in.Word();
        // Mostly a few megabytes, now and then one too small or barely a page.
        const size_t coreSize = raw & 0x8000 ? (raw & 0x7FFF) * 16 + 64 : (size_t(raw % 64) + 1) << 16;
        s_arena.Take(skew);
        void* core = s_arena.Take(coreSize);
        m_a.Init(core, core ? coreSize : 0, m_in.Byte() & 1, false, FreeCore, nullptr);
        FuzzCheck(s_notified[1] == before[1] + 1, "start-up was not notified");
        uint8_t outside = 0;
        FuzzCheck(m_a.FindCoreBlockForAddress(&outside) == nullptr, "a core holds the stack");
        char name[80];
        std::memset(name, 'a' + int(skew % 26), sizeof name);
        name[skew] = '\0';
        m_a.SetAllocatorName(name);
        FuzzCheck(std::strncmp(m_a.GetAllocatorName(), name, 63) == 0 && std::strlen(m_a.GetAllocatorName()) < 64,
              "the name was not kept");
        m_a.SetAssertionFailureFunction(Allocator::AssertionFailureFunctionDefault, nullptr);
        m_a.SetOption(Allocator::kOptionEnableSystemAlloc, 0);
        while (!m_in.Empty()) {
            Step();
            if (const char* fault = m_a.ValidateHeap()) FuzzFail(fault);
        }
        m_a.SetMallocFailureFunction(nullptr, nullptr);
        for (Slot& slot : m_slots) {
            if (!slot.p) continue;
            CheckFill(slot);
            m_a.Free(slot.p);
            slot = {};
        }
        if (m_a.GetBytesInUse() != 0) FuzzFail("blocks were lost");
        m_a.ClearFastBins();
        if (const char* fault = m_a.ValidateHeap()) FuzzFail(fault);
        m_a.TrimCore(0);
        if (const char* fault = m_a.ValidateHeap()) FuzzFail(fault);
    }

private:
    static void Notify(Allocator*, bool starting, void* context) { ++static_cast<int*>(context)[starting]; }

    // The arena is laid out afresh for every input: a core given back needs nothing.
    static uint32_t FreeCore(Allocator*, void*, size_t, void*) { return 0; }

    // Frees the block in the slot the input names (not the one being
    // served) and asks for a retry, or gives up.
    static bool FreeForRetry(Allocator* a, size_t, size_t, void* context)
    {
        auto* run = static_cast<Run*>(context);
        const uint32_t pick = run->m_in.Byte();
        if (pick & 0x80) return false;
        Slot& slot = run->m_slots[pick % kSlots];
        if (!slot.p || &slot == run->m_serving) return true;
        CheckFill(slot);
        a->Free(slot.p);
        slot = {};
        return true;
    }

    void Place(Slot& slot, void* p, size_t size, size_t requested)
    {
        FuzzCheck(m_a.GetUsableSize(p) >= requested, "a block is short");
        FuzzCheck(m_a.FindCoreBlockForAddress(p) != nullptr, "a block lies in no core");
        slot = {static_cast<uint8_t*>(p), size, m_nextFill++};
        if (!m_nextFill) m_nextFill = 1;
        std::memset(p, slot.fill, size);
    }

    void Step()
    {
        const uint32_t op = m_in.Byte() % 16;
        Slot& slot = m_slots[m_in.Byte() % kSlots];
        m_serving = &slot;
        // Mostly small and medium sizes, now and then large ones.
        const uint32_t raw = m_in.Word();
        const size_t size = raw & 0x8000 ? (raw & 0x7FFF) * 64 : raw & 0x7FF;
        switch (op) {
            case 0:
            case 1:
            case 2:
                if (slot.p) break;
                if (void* p = m_a.Malloc(size, int(m_in.Byte()))) Place(slot, p, size, size);
                break;
            case 3: {
                if (slot.p) break;
                const size_t alignment = size_t(1) << (m_in.Byte() % 14);
                const size_t offset = (m_in.Byte() % 5) * (Allocator::kMinChunkSize / 2);
                const int flags = m_in.Byte() & 1 ? kFlagExactAlignedFit : 0;
                void* p = m_a.MallocAligned(size, alignment, offset, flags);
                if (!p) break;
                if (alignment > Allocator::kMinChunkSize / 2 && (reinterpret_cast<uintptr_t>(p) + offset) % alignment)
                    FuzzFail("an aligned block is misaligned");
                Place(slot, p, size, size);
                break;
            }
            case 4: {
                if (slot.p) break;
                const size_t count = size / 8 + 1;
                auto* p = static_cast<uint8_t*>(m_a.Calloc(count, 8));
                if (!p) break;
                if (p[0] != 0 || std::memcmp(p, p + 1, count * 8 - 1) != 0) FuzzFail("a cleared block is not clear");
                Place(slot, p, count * 8, count * 8);
                break;
            }
            case 5:
            case 6: {
                if (slot.p) CheckFill(slot);
                const Slot old = slot;
                auto* p = static_cast<uint8_t*>(m_a.Realloc(slot.p, size));
                if (!p) {
                    // A refused resize leaves the block as it was.
                    if (old.p) CheckFill(old);
                    break;
                }
                const size_t kept = size < old.size ? size : old.size;
                if (kept && (p[0] != old.fill || std::memcmp(p, p + 1, kept - 1) != 0))
                    FuzzFail("a resized block lost its bytes");
                Place(slot, p, size, size);
                break;
            }
            case 7:
            case 8:
                if (!slot.p) {
                    m_a.Free(nullptr);
                    break;
                }
                CheckFill(slot);
                m_a.Free(slot.p);
                slot = {};
                break;
            case 9: {
                // Another core: given (maybe too small, maybe outside the
                // window) or drawn from the system function.
                const uint32_t how = m_in.Byte();
                if (how % 4 == 0) {
                    uint8_t outside[256];
                    FuzzCheck(!m_a.AddCore(outside, sizeof outside, true), "a core outside the window was taken");
                } else if (how % 4 == 1) {
                    const size_t before = s_arena.used;
                    if (m_a.AddCore(nullptr, size + 1, true)) {
                        FuzzCheck(s_arena.systemSet && s_arena.used > before, "a system core came from nowhere");
                    }
                } else if (void* core = s_arena.Take(size * 4 + (how & 0xF0) + 64)) {
                    m_a.AddCore(core, size * 4 + (how & 0xF0) + 64, how & 0x40, how & 0x80, FreeCore, nullptr);
                }
                break;
            }
            case 10:
                s_arena.systemSet = raw & 1;
                Ov::Allocator::SetSystemCoreAllocFunction(s_arena.systemSet ? SystemCore : nullptr);
                s_arena.systemRefusals = (raw >> 1) % 4;
                s_arena.systemOutside = (raw >> 8 & 3) == 3;
                m_a.SetOption(Allocator::kOptionEnableSystemAlloc, int32_t(raw >> 3 & 1));
                m_a.SetOption(Allocator::kOptionNewCoreSize, int32_t(size));
                m_a.SetOption(Allocator::kOptionCoreIncrementSize, int32_t(raw >> 4));
                break;
            case 11:
                m_a.TrimCore(size);
                break;
            case 12:
                m_a.ClearFastBins();
                break;
            case 13:
                m_a.SetMallocFailureFunction(raw & 1 ? FreeForRetry : nullptr, this);
                m_a.SetOption(Allocator::kOptionMaxMallocFailureCount, int32_t(raw >> 1 & 7));
                break;
            default:
                m_a.SetOption(int(m_in.Byte() % 16), int32_t(raw >> 1));
                break;
        }
        m_serving = nullptr;
    }

    Allocator& m_a;
    FuzzReader& m_in;
    Slot m_slots[kSlots] = {};
    Slot* m_serving = nullptr;
    uint8_t m_nextFill = 1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OSInit();
    auto* mem2 = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    static TextGeneralAllocator text;
    static GeneralAllocator host;
    FuzzReader in(data, size);
    const bool console = in.Byte() & 1;
    s_arena = Arena{console ? mem2 : mem2 + kArenaSize};
    Ov::Allocator::SetSystemCoreAllocFunction(nullptr);
    if (console) {
        Run<TextGeneralAllocator>(text, in).Go();
    } else {
        Run<GeneralAllocator>(host, in).Go();
    }
    return 0;
}
