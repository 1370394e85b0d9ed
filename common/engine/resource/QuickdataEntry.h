// Reads and checks the directories of one quick-data archive entry, held as
// bytes, and plans its memory block: the main image at 0 and the chosen
// language image at R (the main size raised to a multiple of 4), the block
// as large as R plus the largest language image whatever the language, so a
// reload in another language fits the same block. Every directory, image
// and fix-up list must lie inside the entry and every fix-up slot inside its
// image; the image reader (QuickdataImage.h) copies by the plan.
#pragma once

#include <cstdint>

enum class EQuickdataEntryCheck : uint8_t {
    Ok,
    ShortEntry,            // the directories do not fit the entry
    BadDirectorySize,      // a uDirSize other than 24
    ImageBelowDirectory,   // a main uOffsImage below 24
    MainImageTooSmall,     // no room for the image header
    ImageOutsideEntry,
    FixupsOutsideEntry,
    BadFixups,             // a slot outside its image, or a run without its offset
    BlockTooLarge,         // past 32 bits
};

struct EQuickdataEntryPlan {
    uint32_t uDefLoadAddr = 0;
    uint32_t nLanguages = 0;     // extra records in the entry
    int32_t language = -1;       // the extra record loaded; -1 none
    uint32_t mainOffset = 0;     // in the entry
    uint32_t mainSize = 0;
    uint32_t languageOffset = 0; // in the entry
    uint32_t languageSize = 0;
    uint32_t languageAt = 0;     // R, in the block
    uint32_t blockSize = 0;
};

// A language at or beyond the entry's count takes record 0 (none when the
// entry has no language image); a negative language loads none.
EQuickdataEntryCheck PlanQuickdataEntry(const uint8_t* pEntry, uint32_t length, int32_t language,
                                        EQuickdataEntryPlan* pPlan);
