// The fix-up words of a quick-data image, decoded. Each word names pointer
// slots by their byte offset in its image, by its low two bits: 00 one slot
// at w; 10 two slots from w - 2; 11 three slots from w - 3; 01 a run of w / 4
// slots whose first offset is the next word. The list is only checked, never
// applied: every slot it names must lie inside its image. A list is read
// from the archive 16 words at a time, as the console read it, never whole.
#pragma once

#include "common/base/core/ByteOrder.h"

#include <cstdint>

class EFile;

enum class EFixupCheck : uint8_t {
    Ok,
    RunWithoutOffset,  // a run word is the list's last word
    SlotOutsideImage,
    ShortRead,         // the file ended inside the list
};

// Calls visit(firstOffset, count) for each span of consecutive 4-byte slots
// that the words next(word) hands out name, in list order, until next
// returns false; false when the list ends with a run word that has no offset
// word after it.
template <class Next, class Visit>
bool DecodeFixupStream(Next&& next, Visit&& visit)
{
    uint32_t w = 0;
    while (next(w)) {
        switch (w & 3) {
        case 0: visit(w, 1u); break;
        case 2: visit(w - 2, 2u); break;
        case 3: visit(w - 3, 3u); break;
        default: {
            uint32_t first = 0;
            if (!next(first)) return false;
            visit(first, w >> 2);
            break;
        }
        }
    }
    return true;
}

// Hands out the nWords big-endian words at pWords.
struct EFixupWordArray {
    const uint8_t* pWords;
    uint32_t nWords;
    uint32_t i = 0;

    bool operator()(uint32_t& word)
    {
        if (i == nWords) return false;
        word = LoadBE32(pWords + 4 * uint64_t(i++));
        return true;
    }
};

// DecodeFixupStream over the nWords big-endian words at pWords.
template <class Visit>
bool DecodeFixupWords(const uint8_t* pWords, uint32_t nWords, Visit&& visit)
{
    return DecodeFixupStream(EFixupWordArray{pWords, nWords}, visit);
}

// Hands out the nWords big-endian words at the file's position, reading at
// most 16 (64 bytes) at a time.
class EFixupWordReader {
public:
    static constexpr uint32_t kBufferWords = 16;

    EFixupWordReader(EFile& file, uint32_t nWords) : m_pFile(&file), m_uFileEntries(nWords) {}

    // The next word; false once the list is used up or a read came up short.
    bool Next(uint32_t& word);
    bool ReadFailed() const { return m_bShortRead; }

private:
    EFile* m_pFile;
    uint8_t m_uBuffer[4 * kBufferWords] = {};
    uint32_t m_uBufferIndex = 0;
    uint32_t m_uBufferEntries = 0;
    uint32_t m_uFileEntries;
    bool m_bShortRead = false;
};

// Checks that every slot the list names lies wholly inside an image of
// imageSize bytes.
EFixupCheck CheckFixupWords(const uint8_t* pWords, uint32_t nWords, uint32_t imageSize);
// The same for the nWords words at the file's position, read through the
// reader's buffer.
EFixupCheck CheckFixupList(EFile& file, uint32_t nWords, uint32_t imageSize);
