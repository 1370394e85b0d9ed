// Reads and checks the directories of one quick-data archive entry, at the
// file's position, and plans its memory block: the main image at 0 and the
// chosen language image at R (the main size raised to a multiple of 4), the
// block as large as R plus the largest language image whatever the
// language, so a reload in another language fits the same block. Every
// directory read, its image and its fix-up list must lie inside the entry,
// and every fix-up slot of the images that load inside its image; the
// fix-up lists are read through a small buffer. The image reader
// (QuickdataImage.h) reads the images by the plan.
#pragma once

#include <cstdint>

class EFile;

enum class EQuickdataEntryCheck : uint8_t {
    Ok,
    ShortEntry,            // the directories do not fit the entry, or the file ends early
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

// Reads the length-byte entry starting at the file's position; the file is
// left anywhere inside it. A language at or beyond the entry's count takes
// record 0 (none when the entry has no language image); a negative language
// loads none, and its records are not read.
EQuickdataEntryCheck PlanQuickdataEntry(EFile& file, uint32_t length, int32_t language, EQuickdataEntryPlan* pPlan);

// Moves the file to offset inside the entry that starts at start; false when
// that position cannot be reached.
bool SeekInEntry(EFile& file, int32_t start, uint32_t offset);
