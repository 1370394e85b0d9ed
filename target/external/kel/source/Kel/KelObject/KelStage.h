// The Stage object (kind KelVFT_Stage): one instance, made at start-up, rooted,
// and reached by the name "Stage". Its built-in members join with its class.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

class KelStage : public KelObject {
public:
    KelStage() : KelObject(KelVFT_Stage, 8) {}
};
