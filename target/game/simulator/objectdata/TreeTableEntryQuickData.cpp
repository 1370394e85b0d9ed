/*
 * Serves one baked interaction entry through the entry interface. AdRecord settles which
 * advertisement bytes a motive has, putting the zero record in place of a missing one, and both
 * the field references and the wrappers from GetAd build on it. GetAd keeps its wrappers in
 * per-motive slots, while all-zero ones share a static wrapper that is not tied to a single entry.
 */
#include "target/game/simulator/objectdata/TreeTableEntryQuickData.h"

#include <new>

namespace {

bool IsMotive(int32_t motive)
{
    return motive >= 0 && motive < ITreeTableEntry::kMotiveCount;
}

// activationInfo: the subtile in bits 0..3 (x) and 4..7 (y), then four
// 6-bit extents from bit 8 on.
uint8_t ActivationExtent(uint32_t info, uint32_t k)
{
    // k is 0..3, for shifts of 8, 14, 20 and 26, so the last extent ends at bit 31. With info
    // 0x4523 the subtile is x 3, y 2, and the extents are 5, 1, 0 and 0.
    return uint8_t((info >> (8 + 6 * k)) & 0x3F);
}

}  // namespace

const TreeTableAdRecord TreeTableEntryQuickData::ZERO_AD;
TreeTableAdQuickData* TreeTableEntryQuickData::ZERO_AD_QD = nullptr;

TreeTableEntryQuickData::TreeTableEntryQuickData(TreeTableEntry entry) : mpTreeTableEntry(entry)
{
    GetZeroAd();
}

TreeTableEntryQuickData::~TreeTableEntryQuickData()
{
    mpTreeTableEntry = TreeTableEntry();
}

TreeTableAdQuickData* TreeTableEntryQuickData::GetZeroAd()
{
    if (!ZERO_AD_QD) {
        ZERO_AD_QD = new (std::nothrow) TreeTableAdQuickData(TreeTableAd(ZERO_AD.Bytes()));
        // This reference belongs to the static pointer, not to an entry's slot; ResetForTest
        // releases it.
        if (ZERO_AD_QD) ZERO_AD_QD->AddRef();
    }
    return ZERO_AD_QD;
}

void TreeTableEntryQuickData::ResetForTest()
{
    if (ZERO_AD_QD) ZERO_AD_QD->Release();
    ZERO_AD_QD = nullptr;
}

TreeTableAd TreeTableEntryQuickData::AdRecord(int32_t motive) const
{
    const TreeTableAd stored = IsMotive(motive) ? mpTreeTableEntry.GetAdByID(int16_t(motive)) : TreeTableAd();
    // The result is never a null record, so callers read its fields or take Bytes() without a
    // test.
    return stored.IsNull() ? TreeTableAd(ZERO_AD.Bytes()) : stored;
}

const ITreeTableAd* TreeTableEntryQuickData::GetAd(int32_t motive) const
{
    // The console indexed its 16 slots with any number it was given.
    if (!IsMotive(motive)) return GetZeroAd();
    ConsoleAutoRefCount<TreeTableAdQuickData>& slot = mTreeTableAds[size_t(motive)];
    if (slot) return slot;
    const TreeTableAd ad = AdRecord(motive);
    if (ad.fMin() == 0 && ad.fPersonalityAd() == 0 && ad.fRange() == 0) {
        slot = GetZeroAd();
    } else {
        // If the heap refuses, the slot stays empty, null is returned and the next call tries
        // again.
        slot = new (std::nothrow) TreeTableAdQuickData(ad);
    }
    return slot;
}

TreeTableAdFieldRef TreeTableEntryQuickData::GetRangeRef(int32_t motive)
{
    // Refers to the record's own bytes, so no wrapper is made and no slot filled.
    return ReadOnlyFieldRef<TreeTableAdLayout, TreeTableAdLayout::fRange>(AdRecord(motive).Bytes());
}

TreeTableAdFieldRef TreeTableEntryQuickData::GetMinRef(int32_t motive)
{
    return ReadOnlyFieldRef<TreeTableAdLayout, TreeTableAdLayout::fMin>(AdRecord(motive).Bytes());
}

TreeTableAdFieldRef TreeTableEntryQuickData::GetPersonalityVarRef(int32_t motive)
{
    return ReadOnlyFieldRef<TreeTableAdLayout, TreeTableAdLayout::fPersonalityAd>(AdRecord(motive).Bytes());
}

const char16_t* TreeTableEntryQuickData::GetName() const
{
    const char16_t* const name = mpTreeTableEntry.fName().c_str();
    return name ? name : u"";
}

void TreeTableEntryQuickData::GetActivationSubtile(uint8_t& x, uint8_t& y) const
{
    const uint32_t info = mpTreeTableEntry.activationInfo();
    x = uint8_t(info & 0xF);
    y = uint8_t((info >> 4) & 0xF);
}

void TreeTableEntryQuickData::GetActivationExtents(uint8_t& e0, uint8_t& e1, uint8_t& e2, uint8_t& e3) const
{
    const uint32_t info = mpTreeTableEntry.activationInfo();
    e0 = ActivationExtent(info, 0);
    e1 = ActivationExtent(info, 1);
    e2 = ActivationExtent(info, 2);
    e3 = ActivationExtent(info, 3);
}
