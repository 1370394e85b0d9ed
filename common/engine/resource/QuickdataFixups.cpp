#include "common/engine/resource/QuickdataFixups.h"

EFixupCheck CheckFixupWords(const uint8_t* pWords, uint32_t nWords, uint32_t imageSize)
{
    bool bInside = true;
    const bool bComplete = DecodeFixupWords(pWords, nWords, [&](uint32_t first, uint32_t count) {
        if (count != 0 && uint64_t(first) + 4 * uint64_t(count) > imageSize) bInside = false;
    });
    if (!bComplete) return EFixupCheck::RunWithoutOffset;
    return bInside ? EFixupCheck::Ok : EFixupCheck::SlotOutsideImage;
}
