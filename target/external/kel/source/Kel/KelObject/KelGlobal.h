// The global scope: the global object (reached as "_global"), which holds
// the built-in constructors and the globals scripts set, and its read-only
// extension object, whose members the host defines and which take
// precedence: a script cannot overwrite a name the extension defines.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

class KelGlobal : public KelObject {
public:
    // A dictionary of 11 slots, held as 16.
    KelGlobal() : KelObject(KelVFT_Global, 11) {}

    // The extension's defined member of that name, else the global's own.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;
    // Ignored for a name the extension defines; always consumed.
    int objectMemberSet(KelValue* target, const OvStringC* name, KelValue* value) override;
};

class KelGlobalExtensionObject : public KelObject {
public:
    KelGlobalExtensionObject() : KelObject(KelVFT_GlobalExtension, 8) {}
};
