/*
 * Reads the packed head and key records of an animation channel and judges whether it can be
 * played. The widths from ReadKeyedHead tell KeyedChannelFits how to read each record's delta, and
 * it sums them into the frame count. KeyFrameFrom walks the same deltas to place a key, while
 * memory for decoded keys comes from MainHeap and returns there.
 */
#include "common/base/core/AnimChannelBits.h"

#include "common/base/tovalloc/OvHeap.h"

namespace anim_bits {

uint32_t ReadFieldBounded(const EBitArray& a, int64_t pos, int32_t n)
{
    const int64_t size = a.GetSize();
    const uint32_t* const words = a.GetWords();
    uint32_t v = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int64_t bit = pos + i;
        // With 64 bits stored, an 8-bit read at 60 keeps its low four bits and gets zeros above.
        if (bit < 0 || bit >= size) continue;
        v |= ((words[bit >> 5] >> (bit & 31)) & 1u) << i;
    }
    return v;
}

float BiasScale(int32_t biasBits)
{
    if (biasBits <= 0) return 0.0f;
    return 1.0f / (float(int64_t(1) << (biasBits - 1)) - 1.0f);
}

KeyedHead ReadKeyedHead(const EBitArray& a, int64_t pos)
{
    KeyedHead head{};
    head.keys = int32_t(ReadField(a, pos, 20));
    head.deltaBits = int32_t(ReadField(a, pos + 20, 5));
    head.biasBits = int32_t(ReadField(a, pos + 25, 5));
    head.valueBits = int32_t(ReadField(a, pos + 30, 5));
    // Five bits reach only 31, so 0 stands for the full width.
    if (head.valueBits == 0) head.valueBits = 32;
    return head;
}

bool KeyedChannelFits(const EBitArray& a, int64_t headStart, int64_t firstRecord, const KeyedHead& head,
                      int32_t recordBits, int32_t& frames)
{
    constexpr int32_t kMost = 32'767;
    frames = 0;
    if (headStart < 0 || head.keys < 2 || head.keys > kMost || head.biasBits == 1) return false;
    if (firstRecord + int64_t(head.keys) * recordBits > a.GetSize()) return false;
    int64_t sum = 0;
    for (int32_t k = 0; k < head.keys; ++k) {
        // Key 0's delta counts too: deltas 0, 4 and 9 give 1 + 5 + 10 = 16 frames.
        sum += int64_t(ReadField(a, firstRecord + int64_t(k) * recordBits, head.deltaBits)) + 1;
        if (sum > kMost) return false;
    }
    frames = int32_t(sum);
    return true;
}

int KeyFrameFrom(const EBitArray& a, int64_t firstRecord, int32_t recordBits, int32_t deltaBits, int fromKey,
                 int fromFrame, int k)
{
    int i = fromKey;
    int frame = fromFrame;
    while (i > k) {
        // Record i holds the step from key i - 1 to key i, so it is subtracted before i drops:
        // with those deltas, key 2 at frame 15 leads back to key 1 at 5.
        frame -= int(ReadField(a, firstRecord + int64_t(i) * recordBits, deltaBits)) + 1;
        --i;
    }
    while (i < k) {
        ++i;
        frame += int(ReadField(a, firstRecord + int64_t(i) * recordBits, deltaBits)) + 1;
    }
    return frame;
}

void* AllocateDecodedKeys(int32_t keys, size_t keySize)
{
    constexpr int32_t kMostDecodedKeys = 1024;
    if (keys <= 0 || keys > kMostDecodedKeys) return nullptr;
    return MainHeap()->MallocWrapper(keySize * size_t(keys), 0);
}

void FreeDecodedKeys(void* block)
{
    if (block) MainHeap()->Free(block);
}

}  // namespace anim_bits
