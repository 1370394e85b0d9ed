// The usage report the program prints at exit: what each heap was given, what
// it holds and the most it ever held, how often it ran full, the pools' peaks
// and how many throwing news the host had to serve.
#include "common/base/tovalloc/HeapRouting.h"
#include "common/base/tovalloc/OvHeap.h"

namespace {

double KiB(size_t bytes)
{
    return double(bytes) / 1024.0;
}

void PrintHeap(std::FILE* out, const OvHeap* heap)
{
    std::fprintf(out, "  %-14s range %10.1f KB  in use %10.1f KB  high-water %10.1f KB  full %u\n", heap->GetHeapName(),
                 KiB(heap->GetRangeSize()), KiB(heap->GetBytesInUse()), KiB(heap->GetBytesInUsePeak()),
                 heap->GetWarnHeapFullCount());
}

}  // namespace

void OvHeap::PrintUsageReport(std::FILE* out)
{
    std::fprintf(out, "heaps:\n");
    const OvHeap* const heaps[] = {
        MainHeap(),      ResourceHeap(),           ModelHeap(),   TextureHeap(), ShaderHeap(),
        AnimationHeap(), KelHeap()->GetBaseHeap(), FlashesHeap(), AudioHeap()};
    for (const OvHeap* heap : heaps) PrintHeap(out, heap);
    if (s_protectedPoolManager && s_protectedPoolManager->GetPoolBuffer()) {
        std::fprintf(out, "pools (block bytes: high-water / blocks):\n");
        for (int i = 0; i < kPoolCount; ++i) {
            const ProtectedAllocPool& pool = s_protectedPoolManager->GetPool(i);
            std::fprintf(out, "  %u: %u/%u", pool.GetBlockSize(), pool.GetBlocksInUsePeak(), pool.GetBlockCount());
            if (i % 8 == 7) std::fprintf(out, "\n");
        }
    }
    std::fprintf(out, "WarnHeapFull calls %u, host fall-backs %u\n", s_WarnHeapFullCount,
                 Ov::Allocator::GetHostFallbackCount());
}
