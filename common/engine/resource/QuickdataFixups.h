// The fix-up words of a quick-data image, decoded. Each word names pointer
// slots by their byte offset in its image, by its low two bits: 00 one slot
// at w; 10 two slots from w - 2; 11 three slots from w - 3; 01 a run of w / 4
// slots whose first offset is the next word. The list is only checked, never
// applied: every slot it names must lie inside its image.
#pragma once

#include "common/base/core/ByteOrder.h"

#include <cstdint>

enum class EFixupCheck : uint8_t {
    Ok,
    RunWithoutOffset,  // a run word is the list's last word
    SlotOutsideImage,
};

// Calls visit(firstOffset, count) for each span of consecutive 4-byte slots
// the nWords big-endian words at pWords name, in list order; false when the
// list ends with a run word that has no offset word after it.
template <class Visit>
bool DecodeFixupWords(const uint8_t* pWords, uint32_t nWords, Visit&& visit)
{
    for (uint32_t i = 0; i < nWords; ++i) {
        const uint32_t w = LoadBE32(pWords + 4 * uint64_t(i));
        switch (w & 3) {
        case 0: visit(w, 1u); break;
        case 2: visit(w - 2, 2u); break;
        case 3: visit(w - 3, 3u); break;
        default:
            if (++i == nWords) return false;
            visit(LoadBE32(pWords + 4 * uint64_t(i)), w >> 2);
            break;
        }
    }
    return true;
}

// Checks that every slot the list names lies wholly inside an image of
// imageSize bytes.
EFixupCheck CheckFixupWords(const uint8_t* pWords, uint32_t nWords, uint32_t imageSize);
