// The script LoadVars (kind KelVFT_LoadVars): sends its own members to the
// host as one URL-encoded body and asks the interpreter to load the host's
// variables into an object. "loaded" turns true as soon as a load has been
// asked for; it does not wait for the data.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

#include <cstdint>

class KelLoadVars : public KelObject {
public:
    enum LoadVarsMembersIndex : int32_t {
        kLoad = 1,
        kSend,
        kSendAndLoad,
        kGetBytesTotal,
        kGetBytesLoaded,
        kLoaded,
        kToString,
        kContentType,
    };

    KelLoadVars();

    // A method object, or a fresh value for "loaded" and "contentType";
    // null for other names and when no this value is given.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;

    static void CleanNativeFunctions();

    // 0 or 1.
    int32_t iIsLoaded;
};
