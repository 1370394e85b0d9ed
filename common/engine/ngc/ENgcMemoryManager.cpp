#include "common/base/tovalloc/HeapRouting.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/ngc/ENgcEngine.h"

#include <cstdint>

void* ENgcEngine::s_pArenaLo = nullptr;
void* ENgcEngine::s_pArenaHi = nullptr;
void* ENgcEngine::s_pArena2Lo = nullptr;
void* ENgcEngine::s_pArena2Hi = nullptr;

namespace {

bool s_memoryManagerDone = false;

// The seven fixed heaps at the top of the counted second arena, in order.
constexpr uint32_t kModelHeapSize = 0x2EE000;
constexpr uint32_t kTextureHeapSize = 0x898000;
constexpr uint32_t kShaderHeapSize = 0x28000;
constexpr uint32_t kAnimationHeapSize = 0x190000;
constexpr uint32_t kKelHeapSize = 0x50000;
constexpr uint32_t kFlashesHeapSize = 0xC8000;
constexpr uint32_t kAudioHeapSize = 0x7D0000;
constexpr uint32_t kFixedHeapsSize = kModelHeapSize + kTextureHeapSize + kShaderHeapSize + kAnimationHeapSize +
                                     kKelHeapSize + kFlashesHeapSize + kAudioHeapSize;
static_assert(kFixedHeapsSize == 0x1626000);
// The host profile's KelHeap: 640 KB, the console's 320 KB grown by a factor
// of 2. The movie runtime's records there are mostly pointers and
// pointer-sized words, 8 bytes here against 4, on a 16-byte granule against
// 8. Measured: one screen and one dialog (voks-ui) take 341 KB, more than
// the console's whole heap (they overflowed into FlashesHeap), one menu
// movie (voks-movie) 318 KB; both keep more than a third of 640 KB free.
constexpr uint32_t kHostKelHeapFactor = 2;

uint32_t KelHeapSize(OSMemoryProfile profile)
{
    return profile == OSMemoryProfile::Host ? kKelHeapSize * kHostKelHeapFactor : kKelHeapSize;
}

size_t Span(const void* lo, const void* hi)
{
    return size_t(static_cast<const uint8_t*>(hi) - static_cast<const uint8_t*>(lo));
}

const OvHeap* BaseHeap(const OvHeap* heap) { return heap; }
const OvHeap* BaseHeap(const FPHeap* heap) { return heap->GetBaseHeap(); }

// The window lies below 4 GiB, so the console's 32-bit address format holds.
void TraceHeapRange(const char* name, const void* start, size_t size)
{
    ULMDbgTrace("Initializing %s:\n", name);
    ULMDbgTrace("   start       = 0x%08X\n", unsigned(reinterpret_cast<uintptr_t>(start)));
    ULMDbgTrace("   size        = 0%08d\n", int(size));
}

}  // namespace

bool ENgcEngine::InitMemoryManager()
{
    if (s_memoryManagerDone) return true;
    OSInit();
    // The paired-single quantisation registers have no host counterpart: the
    // maths layer dequantises in software.

    s_pArenaLo = OSGetMEM1ArenaLo();
    s_pArenaHi = OSGetMEM1ArenaHi();
    s_pArena2Lo = OSGetMEM2ArenaLo();
    s_pArena2Hi = OSGetMEM2ArenaHi();
    const size_t size1 = Span(s_pArenaLo, s_pArenaHi);
    const size_t cap = OSGetMemoryLayout(OSGetMemoryProfile()).mem2HeapCap;
    const size_t size2 = Span(s_pArena2Lo, s_pArena2Hi) < cap ? Span(s_pArena2Lo, s_pArena2Hi) : cap;
    ULMDbgTrace("Memory available from OS MEM1 is %d KB\n", int(size1 / 1024));
    ULMDbgTrace("Memory available from OS MEM2 is %d KB\n", int(size2 / 1024));
    const uint32_t kelHeapSize = KelHeapSize(OSGetMemoryProfile());
    const size_t fixedHeapsSize = kFixedHeapsSize - kKelHeapSize + kelHeapSize;
    // A second arena without room for the fixed heaps leaves the resource heap nothing.
    if (size2 <= fixedHeapsSize) return false;

    auto* at = static_cast<uint8_t*>(s_pArena2Lo);
    const auto carve = [&at](auto* heap, size_t size) {
        TraceHeapRange(BaseHeap(heap)->GetHeapName(), at, size);
        heap->Init(at, size);
        at += size;
    };
    carve(ResourceHeap(), size2 - fixedHeapsSize);
    carve(ModelHeap(), kModelHeapSize);
    carve(TextureHeap(), kTextureHeapSize);
    carve(ShaderHeap(), kShaderHeapSize);
    carve(AnimationHeap(), kAnimationHeapSize);
    carve(KelHeap(), kelHeapSize);
    carve(FlashesHeap(), kFlashesHeapSize);
    carve(AudioHeap(), kAudioHeapSize);

    TraceHeapRange(MainHeap()->GetHeapName(), s_pArenaLo, size1);
    MainHeap()->Init(s_pArenaLo, size1);
    OSSetArenaLo(s_pArenaHi);

    OvHeap::InitializeHeapStatics();
    FPHeap::InitializeHeapStatics();
    s_memoryManagerDone = true;
    return true;
}

void ENgcEngine::ResetMemoryManagerForTest(OSMemoryProfile profile)
{
    Ov::Allocator::SetHeapRouting(false);
    OSResetMemoryForTest(profile);
    OvHeap::ResetHeapsForTest();
    s_memoryManagerDone = false;
}
