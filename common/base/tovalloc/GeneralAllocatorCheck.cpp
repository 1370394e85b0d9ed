// The heap walk behind ValidateHeap: every chunk of every core against its
// neighbours, then every bin and fast bin against the chunks found.
#include "common/base/tovalloc/GeneralAllocator.h"

namespace Ov::Allocator {

namespace {

template <class Allocator>
struct CoreCensus {
    uint32_t chunks = 0;
    uint32_t freeChunks = 0;  // the top not counted
    uint32_t fastChunks = 0;
    size_t bytesInUse = 0;
    bool topFound = false;
};

}  // namespace

// Returns null when no check fails or the heap has no bin headers yet, and otherwise a literal
// naming the fault. The lock is held for the whole walk, since a concurrent Malloc or Free would
// make the counts disagree.
template <uint32_t G>
const char* TGeneralAllocator<G>::ValidateHeap() const
{
    if (!mbInitialized || !mpBinHeaders) return nullptr;
    auto* self = const_cast<TGeneralAllocator*>(this);
    self->Lock();
    const char* fault = nullptr;
    CoreCensus<TGeneralAllocator> census;
    // While the top is still the initial placeholder, no core contains it, so it counts as found
    // from the start.
    census.topFound = mpTopChunk == mpInitialTopChunk;

    const CoreBlock* head = HeadCore();
    for (const CoreBlock* core = CorePtr(head->mpNextCoreBlock); core != head && !fault;
         core = CorePtr(core->mpNextCoreBlock)) {
        const uint8_t* coreEnd = reinterpret_cast<const uint8_t*>(core) + core->mnSize;
        const Chunk* c = Ptr(core->mpCore);
        // Starts false, so the first chunk of a core must carry kPrevInUse although no chunk lies
        // before it.
        bool prevFree = false;
        for (;;) {
            const uint32_t size = c->mnSize & kSizeMask;
            const uint8_t* at = reinterpret_cast<const uint8_t*>(c);
            // Any size below the minimum ends the core: a fence of size 8, then one whose mnSize
            // is exactly 9, eight bytes on. A damaged size of 0 also lands here, so the walk
            // cannot stand still.
            if (size < kMinChunkSize) {
                const auto* fence2 = reinterpret_cast<const Chunk*>(at + 8);
                if (size != 8 || fence2->mnSize != 9 || at + 16 > coreEnd) fault = "a core's fences are damaged";
                if (bool(c->mnSize & kPrevInUse) == prevFree) fault = "the fence's previous-in-use bit is wrong";
                break;
            }
            // Checked before the next header is read: the 16 bytes demanded for the fences keep
            // that read inside the core.
            if (size % G || (reinterpret_cast<uintptr_t>(at) + kChunkHeaderSize) % G || at + size + 16 > coreEnd) {
                fault = "a chunk's size or place is out of its core";
                break;
            }
            const auto* after = reinterpret_cast<const Chunk*>(at + size);
            // A chunk's own header does not say whether it is in use; the kPrevInUse bit of the
            // chunk after it does.
            const bool inUse = after->mnSize & kPrevInUse;
            const uint32_t fastFlags = c->mnSize & kFastBinFlags;
            if (fastFlags != 0 && fastFlags != kFastBinFlags) fault = "a chunk has half the fast-bin marks";
            if (bool(c->mnSize & kPrevInUse) == prevFree) fault = "a previous-in-use bit disagrees with its neighbour";
            if (!inUse && fastFlags) fault = "a fast-bin chunk reads as free";
            if (!inUse && prevFree) fault = "two free chunks lie side by side";
            if (!inUse && after->mnPriorSize != size) fault = "a free chunk's footer is wrong";
            if (fault) break;
            ++census.chunks;
            // The top is free but in no bin, so it must stay out of the count compared with the
            // bins.
            if (!inUse && c == mpTopChunk) {
                census.topFound = true;
            } else if (!inUse) {
                ++census.freeChunks;
            } else if (fastFlags) {
                ++census.fastChunks;
            } else {
                census.bytesInUse += size;
            }
            prevFree = !inUse;
            c = after;
        }
    }

    // No list can hold more chunks than the cores do. With 5 chunks the bound is 6 and the seventh
    // step is a fault, so a damaged ring cannot hang the check.
    const uint32_t bound = census.chunks + 1;
    uint32_t binned = 0;
    for (uint32_t i = 1; i < kBinCount && !fault; ++i) {
        const Chunk* bin = BinHeader(i);
        uint32_t lastSize = 0xFFFFFFFF;
        uint32_t steps = 0;
        for (const Chunk* c = Next(bin); c != bin && !fault; c = Next(c)) {
            const uint32_t size = c->mnSize & kSizeMask;
            const auto* after = reinterpret_cast<const Chunk*>(reinterpret_cast<const uint8_t*>(c) + size);
            // Bin 1 escapes the last three tests: its chunks may have mixed sizes, in any order,
            // with no map bit. From bin 2 on, sizes may repeat but not rise, and bin 37, say,
            // needs bit 5 of map word 1.
            if (++steps > bound)
                fault = "a bin's list does not close";
            else if (Prev(Next(c)) != c)
                fault = "a bin's links disagree";
            else if ((after->mnSize & kPrevInUse) || (c->mnSize & kFastBinFlags))
                fault = "a binned chunk is in use";
            else if (i >= 2 && BinIndex(size) != i)
                fault = "a chunk sits in the wrong bin";
            else if (i >= 2 && size > lastSize)
                fault = "a large bin is out of order";
            else if (i >= 2 && !(mBinBitmap[i / 32] & (1u << (i % 32))))
                fault = "a non-empty bin has no map bit";
            lastSize = size;
            ++binned;
        }
    }
    if (!fault && binned != census.freeChunks) fault = "free chunks and binned chunks differ in number";

    uint32_t parked = 0;
    // Fast bins are singly linked and end in null. Each holds one exact size: with G = 8, bin 3
    // takes only kMinChunkSize + 24.
    for (uint32_t i = 0; i < kFastBinCount && !fault; ++i) {
        uint32_t steps = 0;
        for (const Chunk* c = Ptr(mpFastBinArray[i]); c && !fault; c = Ptr(c->mpNextChunk)) {
            if (++steps > bound)
                fault = "a fast bin's list does not end";
            else if ((c->mnSize & kFastBinFlags) != kFastBinFlags)
                fault = "a fast-bin chunk lacks its marks";
            else if ((c->mnSize & kSizeMask) != kMinChunkSize + i * G)
                fault = "a chunk sits in the wrong fast bin";
            ++parked;
        }
    }
    if (!fault && parked != census.fastChunks) fault = "fast-bin chunks and parked chunks differ in number";
    if (!fault && !census.topFound) fault = "the top is not a free chunk of any core";
    if (!fault && mpTopChunk != mpInitialTopChunk && (Next(mpTopChunk) != mpTopChunk)) fault = "the top is linked";
    // Parked chunks are left out of the census total, so mnBytesInUse must drop as soon as a chunk
    // is parked.
    if (!fault && census.bytesInUse != mnBytesInUse) fault = "the bytes in use disagree with the chunks";
    self->Unlock();
    return fault;
}

template const char* TGeneralAllocator<8>::ValidateHeap() const;
template const char* TGeneralAllocator<16>::ValidateHeap() const;

}  // namespace Ov::Allocator
