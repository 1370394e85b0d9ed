// TreeTableAdScratch: one writable advertisement of the scratch entry, kept
// in the stored form of an advertisement so that its fields can be handed
// out to be written in place. It lives inside the scratch entry: its count
// is kept but never deletes it.
#pragma once

#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/ObjectDataRefCount.h"

#include <cstdint>

class TreeTableAdScratch : public TObjectDataRefCount<ITreeTableAd, IID_ITreeTableAd, false> {
public:
    TreeTableAdScratch() = default;
    TreeTableAdScratch(const TreeTableAdScratch&) = delete;

    ITreeTableAd& operator=(const ITreeTableAd& other) override
    {
        SetPersonalityAd(other.GetPersonalityAd());
        SetMin(other.GetMin());
        SetRange(other.GetRange());
        return *this;
    }
    int16_t GetPersonalityAd() const override { return m_ad.Get<TreeTableAdLayout::fPersonalityAd>(); }
    void SetPersonalityAd(int32_t value) override { m_ad.Set<TreeTableAdLayout::fPersonalityAd>(int16_t(value)); }
    int16_t GetMin() const override { return m_ad.Get<TreeTableAdLayout::fMin>(); }
    void SetMin(int32_t value) override { m_ad.Set<TreeTableAdLayout::fMin>(int16_t(value)); }
    int16_t GetRange() const override { return m_ad.Get<TreeTableAdLayout::fRange>(); }
    void SetRange(int32_t value) override { m_ad.Set<TreeTableAdLayout::fRange>(int16_t(value)); }

    TreeTableAdFieldRef RangeRef() { return WritableFieldRef<TreeTableAdLayout, TreeTableAdLayout::fRange>(m_ad.Bytes()); }
    TreeTableAdFieldRef MinRef() { return WritableFieldRef<TreeTableAdLayout, TreeTableAdLayout::fMin>(m_ad.Bytes()); }
    TreeTableAdFieldRef PersonalityRef()
    {
        return WritableFieldRef<TreeTableAdLayout, TreeTableAdLayout::fPersonalityAd>(m_ad.Bytes());
    }
    // All zero.
    void Clear() { m_ad = TreeTableAdRecord(); }

private:
    TreeTableAdRecord m_ad;
};
