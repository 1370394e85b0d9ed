// Base of the value system's own single instances (the undefined value, the
// extern object): they count no references, so no holder can free them.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelValue.h"

class KelUncountedValue : public KelValueNoGC {
public:
    void AddRef(const char* = __builtin_FUNCTION(), const char* = __builtin_FILE(), int = __builtin_LINE()) override {}
    void Release(const char* = __builtin_FUNCTION(), const char* = __builtin_FILE(), int = __builtin_LINE()) override {}

protected:
    explicit KelUncountedValue(KelVirtualFunctionTable_Indices kind) : KelValueNoGC(kind) { setRefCount(MAX_REFCOUNT); }
};
