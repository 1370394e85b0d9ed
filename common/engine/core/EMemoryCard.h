// EMemoryCard: the engine's save-storage interface, one object for the run
// reached through `_pMemoryCard` (the console builds it). The engine's
// start-up initialises it; the files and ports it serves join with the save
// storage itself.
#pragma once

enum EMC_OpStatus {
    EMC_OPPENDING = 2,
    EMC_SUCCESS = 1,
    EMC_FAILURE = 0,
    EMC_NOCARD = -1,
    EMC_NOTFORMATED = -2,
    EMC_NOSPACE = -3,
    EMC_DATACORRUPTED = -4,
    EMC_OPNOTRUNNING = -5,
    EMC_WRONGCARDTYPE = -6,
    EMC_NOFILE = -7,
    EMC_CARDDEAD = -8,
    EMC_WRONGDEVICE = -9,
};

class EMemoryCard {
public:
    EMemoryCard() = default;
    virtual ~EMemoryCard() = default;
    EMemoryCard(const EMemoryCard&) = delete;
    EMemoryCard& operator=(const EMemoryCard&) = delete;

    virtual EMC_OpStatus InitMemoryCard() = 0;
};

extern EMemoryCard* _pMemoryCard;
