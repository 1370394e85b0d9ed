// Drives a general allocator, in either geometry, with the operations the
// input spells out: allocate, aligned allocate, clear-allocate, resize, free
// and fast-bin options. After each operation the heap must walk clean and
// every live block must hold the bytes last written into it.
#include "common/base/tovalloc/GeneralAllocator.h"
#include "platform/os/OSMemory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kCoreSize = 4 << 20;
constexpr int kSlots = 64;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint32_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t Word() { return Byte() | Byte() << 8; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

struct Slot {
    uint8_t* p;
    size_t size;
    uint8_t fill;
};

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_allocator: %s\n", what);
    std::abort();
}

void CheckFill(const Slot& slot)
{
    for (size_t i = 0; i < slot.size; ++i) {
        if (slot.p[i] != slot.fill) Fail("a live block lost its bytes");
    }
}

template <class Allocator>
void Run(Allocator& a, Reader& in, uint8_t* core)
{
    a.Shutdown();
    a.Init(core, kCoreSize, false);
    Slot slots[kSlots] = {};
    uint8_t nextFill = 1;
    while (!in.Empty()) {
        const uint32_t op = in.Byte() % 8;
        Slot& slot = slots[in.Byte() % kSlots];
        // Mostly small and medium sizes, now and then large ones.
        const uint32_t raw = in.Word();
        const size_t size = raw & 0x8000 ? (raw & 0x7FFF) * 64 : raw & 0x7FF;
        void* p = nullptr;
        switch (op) {
            case 0:
            case 1:
                if (slot.p) break;
                p = a.Malloc(size);
                break;
            case 2: {
                if (slot.p) break;
                const size_t alignment = size_t(1) << (in.Byte() % 13);
                const size_t offset = (in.Byte() % 4) * (Allocator::kMinChunkSize / 2);
                p = a.MallocAligned(size, alignment, offset);
                if (p && alignment > Allocator::kMinChunkSize / 2 &&
                    (reinterpret_cast<uintptr_t>(p) + offset) % alignment)
                    Fail("an aligned block is misaligned");
                break;
            }
            case 3:
                if (slot.p) break;
                p = a.Calloc(size / 8 + 1, 8);
                if (p) {
                    for (size_t i = 0; i < size / 8 * 8 + 8; ++i) {
                        if (static_cast<uint8_t*>(p)[i]) Fail("a cleared block is not clear");
                    }
                }
                break;
            case 4:
                if (!slot.p) break;
                CheckFill(slot);
                p = a.Realloc(slot.p, size);
                if (!p) break;
                for (size_t i = 0; i < (size < slot.size ? size : slot.size); ++i) {
                    if (static_cast<uint8_t*>(p)[i] != slot.fill) Fail("a resized block lost its bytes");
                }
                slot.p = nullptr;
                break;
            case 5:
            case 6:
                if (!slot.p) break;
                CheckFill(slot);
                a.Free(slot.p);
                slot = {};
                break;
            default:
                if (raw & 1) {
                    a.SetOption(Allocator::kOptionMaxFastBinRequestSize, int32_t(raw >> 8));
                } else {
                    a.SetOption(Allocator::kOptionEnableFastBinAllocs, int32_t(raw >> 8 & 1));
                }
                break;
        }
        if (p) {
            const size_t written = op == 3 ? size / 8 * 8 + 8 : size;
            slot = {static_cast<uint8_t*>(p), written, nextFill++};
            std::memset(p, slot.fill, written);
            if (!nextFill) nextFill = 1;
        }
        if (const char* fault = a.ValidateHeap()) Fail(fault);
    }
    for (Slot& slot : slots) {
        if (!slot.p) continue;
        CheckFill(slot);
        a.Free(slot.p);
    }
    if (a.GetBytesInUse() != 0) Fail("blocks were lost");
    if (const char* fault = a.ValidateHeap()) Fail(fault);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OSInit();
    auto* mem2 = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    static Ov::Allocator::TextGeneralAllocator text;
    static Ov::Allocator::GeneralAllocator host;
    Reader in(data, size);
    if (in.Byte() & 1) {
        Run(text, in, mem2);
    } else {
        Run(host, in, mem2 + kCoreSize);
    }
    return 0;
}
