/*
 * Checks one quick-data entry and works out where its images go in memory, without loading them.
 * PlanQuickdataEntry reads the directories one after another from the file's position, testing
 * sizes and placement, and only then seeks to the fix-up lists. The first failed test ends the
 * work with its own result and leaves the caller's plan untouched.
 */
#include "common/engine/resource/QuickdataEntry.h"

#include "common/base/core/EFile.h"
#include "common/engine/resource/QuickdataFixups.h"
#include "common/engine/resource/QuickdataLayout.h"

namespace {

using Dir = EXPORT_DIRECTORY;
using DirRecord = uint8_t[Dir::kStoredSize];

bool Inside(uint64_t offset, uint64_t size, uint32_t length)
{
    // Subtracting after the first test avoids wrapping: in 100 bytes, size 20 at offset 90 fails
    // since only 10 are left, while size 0 at offset 100 passes.
    return offset <= length && size <= length - offset;
}

bool ReadDirectory(EFile& file, DirRecord record) { return file.Read(record, Dir::kStoredSize) == Dir::kStoredSize; }

// One directory's own checks: its image and fix-up list inside the entry.
EQuickdataEntryCheck CheckPlacement(uint32_t length, const uint8_t* pDir)
{
    if (!Inside(StoredGet<Dir, Dir::uOffsImage>(pDir), StoredGet<Dir, Dir::uImageSize>(pDir), length)) {
        return EQuickdataEntryCheck::ImageOutsideEntry;
    }
    // A remainder of the fix-up size past whole words is never read.
    const uint32_t nWords = StoredGet<Dir, Dir::uFixupSize>(pDir) / 4;
    if (!Inside(StoredGet<Dir, Dir::uOffsFixup>(pDir), 4 * uint64_t(nWords), length)) {
        return EQuickdataEntryCheck::FixupsOutsideEntry;
    }
    return EQuickdataEntryCheck::Ok;
}

// Every slot of the directory's fix-up list inside its image.
EQuickdataEntryCheck CheckFixups(EFile& file, int32_t start, const uint8_t* pDir)
{
    if (!SeekInEntry(file, start, StoredGet<Dir, Dir::uOffsFixup>(pDir))) return EQuickdataEntryCheck::ShortEntry;
    switch (CheckFixupList(file, StoredGet<Dir, Dir::uFixupSize>(pDir) / 4, StoredGet<Dir, Dir::uImageSize>(pDir))) {
    case EFixupCheck::Ok: return EQuickdataEntryCheck::Ok;
    case EFixupCheck::ShortRead: return EQuickdataEntryCheck::ShortEntry;
    default: return EQuickdataEntryCheck::BadFixups;
    }
}

}  // namespace

bool SeekInEntry(EFile& file, int32_t start, uint32_t offset)
{
    // The 64-bit sum keeps a large offset from wrapping to a position that looks valid.
    const int64_t at = int64_t(start) + offset;
    if (start < 0 || at > INT32_MAX) return false;
    return file.Seek(int32_t(at), EFile::ST_SET) == int32_t(at);
}

EQuickdataEntryCheck PlanQuickdataEntry(EFile& file, uint32_t length, int32_t language, EQuickdataEntryPlan* pPlan)
{
    constexpr uint32_t kDirSize = QuickdataLayout::kDirectorySize;
    const int32_t start = file.Tell();
    DirRecord main = {};
    if (start < 0 || length < kDirSize || !ReadDirectory(file, main)) return EQuickdataEntryCheck::ShortEntry;
    if (StoredGet<Dir, Dir::uDirSize>(main) != kDirSize) return EQuickdataEntryCheck::BadDirectorySize;
    const uint32_t mainOffset = StoredGet<Dir, Dir::uOffsImage>(main);
    // Also keeps the subtraction below from wrapping.
    if (mainOffset < kDirSize) return EQuickdataEntryCheck::ImageBelowDirectory;
    // The records between the main directory and the main image are the languages: an offset of 96
    // gives (96 - 24) / 24 = 3, and so does 100, the remainder being dropped.
    const uint32_t nLanguages = (mainOffset - kDirSize) / kDirSize;
    if (!Inside(0, kDirSize * (1 + uint64_t(nLanguages)), length)) return EQuickdataEntryCheck::ShortEntry;

    EQuickdataEntryPlan plan;
    plan.uDefLoadAddr = StoredGet<Dir, Dir::uDefLoadAddr>(main);
    plan.nLanguages = nLanguages;
    plan.mainOffset = mainOffset;
    plan.mainSize = StoredGet<Dir, Dir::uImageSize>(main);
    if (plan.mainSize < QD_IMAGE::kStoredSize) return EQuickdataEntryCheck::MainImageTooSmall;
    if (const auto check = CheckPlacement(length, main); check != EQuickdataEntryCheck::Ok) return check;

    // With 3 languages a request for 5 becomes 0, and with none it becomes -1; a negative request
    // passes unchanged.
    if (language >= 0 && uint32_t(language) >= nLanguages) language = nLanguages > 0 ? 0 : -1;
    // With a language every record is read and checked, not only the chosen
    // one, as the block is sized for the largest.
    DirRecord chosen = {};
    uint32_t largest = 0;
    for (uint32_t k = 0; language >= 0 && k < nLanguages; ++k) {
        DirRecord record = {};
        if (!ReadDirectory(file, record)) return EQuickdataEntryCheck::ShortEntry;
        if (StoredGet<Dir, Dir::uDirSize>(record) != kDirSize) return EQuickdataEntryCheck::BadDirectorySize;
        if (const auto check = CheckPlacement(length, record); check != EQuickdataEntryCheck::Ok) return check;
        const uint32_t size = StoredGet<Dir, Dir::uImageSize>(record);
        if (size > largest) largest = size;
        if (int64_t(k) == language) {
            // The chosen record is kept, as its fix-up list is checked after the loop.
            for (uint32_t i = 0; i < kDirSize; ++i) chosen[i] = record[i];
            plan.languageOffset = StoredGet<Dir, Dir::uOffsImage>(record);
            plan.languageSize = size;
        }
    }

    plan.language = language;
    if (language >= 0) {
        const uint64_t at = QuickdataLayout::LanguageImageOffset(plan.mainSize);
        // For a main size of 1001 and a largest language image of 500, R is 1004 and the block
        // 1504 bytes; the sum is tested in 64 bits before it is narrowed.
        if (at + largest > UINT32_MAX) return EQuickdataEntryCheck::BlockTooLarge;
        plan.languageAt = uint32_t(at);
        plan.blockSize = uint32_t(at + largest);
    } else {
        plan.blockSize = plan.mainSize;
    }
    // These checks move the file, so they wait until the directories have been read in sequence.
    if (const auto check = CheckFixups(file, start, main); check != EQuickdataEntryCheck::Ok) return check;
    if (language >= 0) {
        if (const auto check = CheckFixups(file, start, chosen); check != EQuickdataEntryCheck::Ok) return check;
    }
    if (pPlan) *pPlan = plan;
    return EQuickdataEntryCheck::Ok;
}
