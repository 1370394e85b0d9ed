// The Math object (kind KelVFT_Math): one instance, made at start-up, rooted,
// and reached by the name "Math". Its built-in members join with its class.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

class KelMathObj : public KelObject {
public:
    KelMathObj() : KelObject(KelVFT_Math, 8) {}
};
