// The extern object (kind KelVFT_Extern) through which scripts reach the
// host's variables: one instance, owned by the value system and rooted for
// the collector.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelUncountedValue.h"

class KelExtern : public KelUncountedValue {
public:
    KelExtern() : KelUncountedValue(KelVFT_Extern) { setGCRoot(1); }
};
