// The extern object (kind KelVFT_Extern) through which scripts reach the
// host's variables: one instance, owned by the value system and rooted for
// the collector. A member a script sets goes to the host as text.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelUncountedValue.h"

class KelExtern : public KelUncountedValue {
public:
    KelExtern() : KelUncountedValue(KelVFT_Extern) { setGCRoot(1); }

    // Hands the name and the value's text to the host's pfnSetExternVariable.
    int objectMemberSet(KelValue* target, const OvStringC* name, KelValue* value) override;
};
