// The undefined value (kind KelVFT_None): one instance, owned by the value
// system; the only ordinary value that is not defined.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelUncountedValue.h"

class KelNone : public KelUncountedValue {
public:
    KelNone() : KelUncountedValue(KelVFT_None) { setIsDefined(false); }
};

// The undefined value of the running value system; null while it is not started.
extern KelNone* gpUndefinedValue;
