// QuickDataSoundInfo: sound information read from the FWAV table of a
// namespace's ResFile row, the only form the factory makes.
#pragma once

#include "target/game/simulator/objectdata/QuickDataObject.h"
#include "target/game/simulator/objectdata/SoundInfo.h"

#include <cstdint>

class QuickDataSoundInfo : public TQuickDataObject<SoundInfo, IID_SoundInfo> {
public:
    // Keeps the id and clears the name; false without the namespace's
    // record, and false with event 0 when the table has no such id.
    bool LoadFromDataID(const ObjectDataID& id) override;
};
