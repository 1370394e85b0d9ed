// The Stage object (kind KelVFT_Stage): one instance, made at start-up,
// rooted, and reached by the name "Stage". It answers the stage size from
// the host; its other names answer undefined or nothing.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

#include <cstdint>

class KelStage : public KelObject {
public:
    enum StageMembersIndex : int32_t {
        kAlign = 1,
        kHeight,
        kWidth,
        kScaleMode,
        kAddListener = 100,
        kRemoveListener,
    };

    KelStage() : KelObject(KelVFT_Stage, 8) {}

    // width and height as new floats, align and scaleMode the undefined
    // value; null for every other name (the listener names among them) and
    // when no this value is given.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;
};
