// TreeTableAdQuickData: one advertisement of an interaction entry, read in
// place from its baked record (or from the zero advertisement). Its writes
// are ignored. Entry wrappers make and cache these on first use.
#pragma once

#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/ObjectDataRefCount.h"

#include <cstdint>

class TreeTableAdQuickData : public TObjectDataRefCount<ITreeTableAd, IID_ITreeTableAd> {
public:
    explicit TreeTableAdQuickData(TreeTableAd ad) : mpTreeTableAd(ad) {}

    ITreeTableAd& operator=(const ITreeTableAd&) override { return *this; }
    int16_t GetPersonalityAd() const override { return mpTreeTableAd.fPersonalityAd(); }
    void SetPersonalityAd(int32_t) override {}
    int16_t GetMin() const override { return mpTreeTableAd.fMin(); }
    void SetMin(int32_t) override {}
    void SetMax(int32_t) override {}
    int16_t GetRange() const override { return mpTreeTableAd.fRange(); }
    void SetRange(int32_t) override {}

    const TreeTableAd& GetRecord() const { return mpTreeTableAd; }

private:
    TreeTableAd mpTreeTableAd;
};
