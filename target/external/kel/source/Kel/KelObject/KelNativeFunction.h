// A script-callable function implemented by the runtime: a plain object
// (kind KelVFT_NativeFunction) around one native entry. The entry receives
// the this value and the argument count (the arguments lie on the
// interpreter's operand stack, the first on top) and never returns null.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

#include <cstdint>

class KelNativeFunction : public KelObject {
public:
    using Entry = KelValue* (*)(KelValue* thisValue, int nArgs);

    explicit KelNativeFunction(Entry entry);
    ~KelNativeFunction() override;

    Entry pFunc;
};

// The number a routine shows in a native function's text: the order in
// which routines were first wrapped since the program started, from 0.
// Routines beyond the registry's capacity all show the capacity.
uint32_t KelNativeRoutineNumber(KelNativeFunction::Entry entry);
