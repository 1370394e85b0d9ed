// The usage report the program prints at exit: what each heap was given, what
// it holds and the most it ever held (with a warning for a peak past 90 % of
// the range), the blocks it keeps by design, how often
// it ran full, the pools' peaks and how many throwing news the host had to
// serve.
#include "common/base/tovalloc/HeapRouting.h"
#include "common/base/tovalloc/OvHeap.h"

namespace {

struct KeptNote {
    const OvHeap* heap;
    const char* what;
    size_t bytes;
};

// Noted at start-up and read at exit, on the thread that runs the program.
constinit KeptNote s_keptNotes[OvHeap::kKeptNotes] = {};

double KiB(size_t bytes)
{
    return double(bytes) / 1024.0;
}

// A heap past this share of its range at its peak has little room left for
// the next screen's movies or a busier run.
constexpr size_t kNearlyFullPercent = 90;

void PrintHeap(std::FILE* out, const OvHeap* heap)
{
    std::fprintf(out, "  %-14s range %10.1f KB  in use %10.1f KB  high-water %10.1f KB  full %u\n", heap->GetHeapName(),
                 KiB(heap->GetRangeSize()), KiB(heap->GetBytesInUse()), KiB(heap->GetBytesInUsePeak()),
                 heap->GetWarnHeapFullCount());
}

// "warning: KelHeap's high-water 319.8 KB is past 90 % of its 320.0 KB"
void WarnNearlyFull(std::FILE* out, const OvHeap* heap)
{
    const size_t range = heap->GetRangeSize();
    const size_t peak = heap->GetBytesInUsePeak();
    if (range == 0 || peak * 100 <= range * kNearlyFullPercent) return;
    std::fprintf(out, "warning: %s's high-water %.1f KB is past %zu %% of its %.1f KB\n", heap->GetHeapName(),
                 KiB(peak), kNearlyFullPercent, KiB(range));
}

// "  MainHeap keeps small-block pools 2816.9 KB, frame buffers 1280.0 KB; other blocks 6.2 KB"
void PrintKept(std::FILE* out, const OvHeap* heap)
{
    size_t kept = 0;
    for (const KeptNote& note : s_keptNotes) {
        if (note.heap != heap || note.bytes == 0) continue;
        std::fprintf(out, kept == 0 ? "  %s keeps " : ", ", heap->GetHeapName());
        std::fprintf(out, "%s %.1f KB", note.what, KiB(note.bytes));
        kept += note.bytes;
    }
    if (kept == 0) return;
    const size_t inUse = heap->GetBytesInUse();
    std::fprintf(out, "; other blocks %.1f KB\n", KiB(inUse > kept ? inUse - kept : 0));
}

}  // namespace

void OvHeap::PrintUsageReport(std::FILE* out)
{
    std::fprintf(out, "heaps:\n");
    const OvHeap* const heaps[] = {
        MainHeap(),      ResourceHeap(),           ModelHeap(),   TextureHeap(), ShaderHeap(),
        AnimationHeap(), KelHeap()->GetBaseHeap(), FlashesHeap(), AudioHeap()};
    for (const OvHeap* heap : heaps) PrintHeap(out, heap);
    for (const OvHeap* heap : heaps) PrintKept(out, heap);
    for (const OvHeap* heap : heaps) WarnNearlyFull(out, heap);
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

void OvHeap::NoteKeptForLife(const OvHeap* heap, const char* what, size_t bytes)
{
    KeptNote* free = nullptr;
    for (KeptNote& note : s_keptNotes) {
        if (note.heap == heap && note.what == what) {
            note.bytes = bytes;
            return;
        }
        if (!free && note.bytes == 0) free = &note;
    }
    if (free && bytes != 0) *free = {heap, what, bytes};
}
