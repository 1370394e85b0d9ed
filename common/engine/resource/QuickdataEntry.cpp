#include "common/engine/resource/QuickdataEntry.h"

#include "common/engine/resource/QuickdataFixups.h"
#include "common/engine/resource/QuickdataLayout.h"

namespace {

using Dir = EXPORT_DIRECTORY;

bool Inside(uint64_t offset, uint64_t size, uint32_t length)
{
    return offset <= length && size <= length - offset;
}

// One directory's own checks: its size word, its image and fix-up list
// inside the entry, and every fix-up slot inside the image.
EQuickdataEntryCheck CheckDirectory(const uint8_t* pEntry, uint32_t length, const uint8_t* pDir)
{
    if (StoredGet<Dir, Dir::uDirSize>(pDir) != QuickdataLayout::kDirectorySize) {
        return EQuickdataEntryCheck::BadDirectorySize;
    }
    const uint32_t imageSize = StoredGet<Dir, Dir::uImageSize>(pDir);
    if (!Inside(StoredGet<Dir, Dir::uOffsImage>(pDir), imageSize, length)) {
        return EQuickdataEntryCheck::ImageOutsideEntry;
    }
    // A remainder of the fix-up size past whole words is never read.
    const uint32_t fixupOffset = StoredGet<Dir, Dir::uOffsFixup>(pDir);
    const uint32_t nWords = StoredGet<Dir, Dir::uFixupSize>(pDir) / 4;
    if (!Inside(fixupOffset, 4 * uint64_t(nWords), length)) return EQuickdataEntryCheck::FixupsOutsideEntry;
    if (CheckFixupWords(pEntry + fixupOffset, nWords, imageSize) != EFixupCheck::Ok) {
        return EQuickdataEntryCheck::BadFixups;
    }
    return EQuickdataEntryCheck::Ok;
}

}  // namespace

EQuickdataEntryCheck PlanQuickdataEntry(const uint8_t* pEntry, uint32_t length, int32_t language,
                                        EQuickdataEntryPlan* pPlan)
{
    constexpr uint32_t kDirSize = QuickdataLayout::kDirectorySize;
    if (!pEntry || length < kDirSize) return EQuickdataEntryCheck::ShortEntry;
    if (StoredGet<Dir, Dir::uDirSize>(pEntry) != kDirSize) return EQuickdataEntryCheck::BadDirectorySize;
    const uint32_t mainOffset = StoredGet<Dir, Dir::uOffsImage>(pEntry);
    if (mainOffset < kDirSize) return EQuickdataEntryCheck::ImageBelowDirectory;
    const uint32_t nLanguages = (mainOffset - kDirSize) / kDirSize;
    if (!Inside(0, kDirSize * (1 + uint64_t(nLanguages)), length)) return EQuickdataEntryCheck::ShortEntry;

    EQuickdataEntryPlan plan;
    plan.uDefLoadAddr = StoredGet<Dir, Dir::uDefLoadAddr>(pEntry);
    plan.nLanguages = nLanguages;
    plan.mainOffset = mainOffset;
    plan.mainSize = StoredGet<Dir, Dir::uImageSize>(pEntry);
    if (plan.mainSize < QD_IMAGE::kStoredSize) return EQuickdataEntryCheck::MainImageTooSmall;
    if (const auto check = CheckDirectory(pEntry, length, pEntry); check != EQuickdataEntryCheck::Ok) return check;

    if (language >= 0 && uint32_t(language) >= nLanguages) language = nLanguages > 0 ? 0 : -1;
    // Every record is checked, not only the chosen one: an entry reads the
    // same in every language or not at all.
    uint32_t largest = 0;
    for (uint32_t k = 0; k < nLanguages; ++k) {
        const uint8_t* pDir = pEntry + kDirSize * (1 + uint64_t(k));
        if (const auto check = CheckDirectory(pEntry, length, pDir); check != EQuickdataEntryCheck::Ok) return check;
        const uint32_t size = StoredGet<Dir, Dir::uImageSize>(pDir);
        if (size > largest) largest = size;
        if (int64_t(k) == language) {
            plan.languageOffset = StoredGet<Dir, Dir::uOffsImage>(pDir);
            plan.languageSize = size;
        }
    }

    plan.language = language;
    if (language >= 0) {
        const uint64_t at = QuickdataLayout::LanguageImageOffset(plan.mainSize);
        if (at + largest > UINT32_MAX) return EQuickdataEntryCheck::BlockTooLarge;
        plan.languageAt = uint32_t(at);
        plan.blockSize = uint32_t(at + largest);
    } else {
        plan.blockSize = plan.mainSize;
    }
    if (pPlan) *pPlan = plan;
    return EQuickdataEntryCheck::Ok;
}
