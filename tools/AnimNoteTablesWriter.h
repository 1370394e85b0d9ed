// Writes the object database's tables that animation notes name: rumble
// rows ("RumbleDataElement") and the three frame-effect tuning tables
// ("FrameEffectsBloomDataElement", "FrameEffectsMotionBlurDataElement",
// "FrameEffectsDepthOfFieldDataElement"), each with named rows in the order
// given; a table without rows is not written. Used by the animator's and
// the note handlers' tests through ObjectDataImage's tableWriters.
#pragma once

#include "common/engine/effects/FrameEffectsData.h"
#include "target/game/animation/RumbleDataElement.h"
#include "tools/QuickdataImageBuilder.h"

#include <string>
#include <vector>

template <class Layout>
struct NamedRow {
    std::string name;
    TStoredRecord<Layout> record;
};

struct AnimNoteTables {
    std::vector<NamedRow<RumbleDataElementLayout>> rumble;
    std::vector<NamedRow<FrameEffectsBloomDataElementLayout>> bloom;
    std::vector<NamedRow<FrameEffectsMotionBlurDataElementLayout>> motionBlur;
    std::vector<NamedRow<FrameEffectsDepthOfFieldDataElementLayout>> depthOfField;
};

TStoredRecord<RumbleDataElementLayout> MakeRumbleRow(uint16_t largeMotorSpeed, float duration);
void AddAnimNoteTables(QuickdataImageBuilder& b, const AnimNoteTables& tables);
