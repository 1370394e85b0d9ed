// EWiiMemoryCard: the save storage on the console's internal memory, the
// object behind `_pMemoryCard`. The files, banner and checksums join with the
// internal-memory library; until then starting it always succeeds.
#pragma once

#include "common/engine/core/EMemoryCard.h"

#include <cstdint>

class EWiiMemoryCard : public EMemoryCard {
public:
    EMC_OpStatus InitMemoryCard() override { return EMC_SUCCESS; }

    int32_t m_nandOperationCount = 0;  // storage operations under way
    int32_t m_language = 0;            // language of the banner template
};
