// The script Error (kind KelVFT_Error): a message and a name, both "Error"
// unless given. Its text conversion is the message, while its toString
// method encodes its own members, which leaves out both.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

class KelError : public KelObject {
public:
    KelError();
    explicit KelError(const OvStringC& message);

    // "message" and "name" as fresh strings, "toString" as its method; null otherwise.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;
    // Takes "message" and "name" as text; 0 for any other name.
    int objectMemberSet(KelValue* target, const OvStringC* name, KelValue* value) override;

    static void CleanNativeFunctions();

    OvStringC msMessage;
    OvStringC msName;
};
