/*
 * Checks that the slots named by a list of fix-up words fit the image, for words in memory or
 * words pulled from a file through a small buffer. Both entry points share one check and differ
 * only in their word source. A failed read outranks that check's result, since a list cut short
 * can look like one that ends in a run word.
 */
#include "common/engine/resource/QuickdataFixups.h"

#include "common/base/core/EFile.h"

namespace {

template <class Next>
EFixupCheck CheckSlots(Next&& next, uint32_t imageSize)
{
    bool bInside = true;
    const bool bComplete = DecodeFixupStream(next, [&](uint32_t first, uint32_t count) {
        // Summed in 64 bits so that a large offset cannot wrap. In a 16-byte image the word 10
        // names two slots from 8, ending at 16, and passes; the word 11 names three from 8, ending
        // at 20, and fails.
        if (count != 0 && uint64_t(first) + 4 * uint64_t(count) > imageSize) bInside = false;
    });
    if (!bComplete) return EFixupCheck::RunWithoutOffset;
    return bInside ? EFixupCheck::Ok : EFixupCheck::SlotOutsideImage;
}

}  // namespace

bool EFixupWordReader::Next(uint32_t& word)
{
    if (m_uBufferIndex == m_uBufferEntries) {
        const uint32_t wanted = m_uFileEntries < kBufferWords ? m_uFileEntries : kBufferWords;
        if (wanted == 0) return false;
        // The division drops a partly read word; whole words that did arrive are still handed out.
        const uint32_t delivered = m_pFile->Read(m_uBuffer, 4 * wanted) / 4;
        if (delivered < wanted) m_bShortRead = true;
        m_uFileEntries -= delivered;
        m_uBufferIndex = 0;
        m_uBufferEntries = delivered;
        if (delivered == 0) return false;
    }
    word = LoadBE32(m_uBuffer + 4 * m_uBufferIndex++);
    return true;
}

EFixupCheck CheckFixupWords(const uint8_t* pWords, uint32_t nWords, uint32_t imageSize)
{
    return CheckSlots(EFixupWordArray{pWords, nWords}, imageSize);
}

EFixupCheck CheckFixupList(EFile& file, uint32_t nWords, uint32_t imageSize)
{
    EFixupWordReader reader(file, nWords);
    const EFixupCheck check = CheckSlots([&](uint32_t& word) { return reader.Next(word); }, imageSize);
    return reader.ReadFailed() ? EFixupCheck::ShortRead : check;
}
