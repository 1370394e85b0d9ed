/*
 * Serves the message and name of a script Error from two string fields. A read wraps the field's
 * text in a new KelString, and a write converts the value to text straight into the field. The
 * toString method comes from a one-slot method cache that CleanNativeFunctions cleans.
 */
#include "target/external/kel/source/Kel/KelObject/KelError.h"

#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/string/KelString.h"

namespace {

constinit KelNativeMethods<1> sErrorMethods{KelNativeClass_Error};

// Reads no Error field, so a this of any kind is served alike.
KelValue* ErrorToString(KelValue* thisValue, int)
{
    if (thisValue == nullptr) return gpUndefinedValue;
    return KelString::Create(thisValue->urlEncode().c_str());
}

}  // namespace

KelError::KelError() : KelObject(KelVFT_Error, 8), msMessage("Error"), msName("Error") {}

KelError::KelError(const OvStringC& message) : KelObject(KelVFT_Error, 8), msMessage(message), msName("Error") {}

KelValue* KelError::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    if (target == nullptr) return nullptr;
    if (name->Equal("message")) return KelString::Create(msMessage.c_str());
    if (name->Equal("name")) return KelString::Create(msName.c_str());
    if (name->Equal("toString")) return sErrorMethods.Get(0, ErrorToString);
    return nullptr;
}

int KelError::objectMemberSet(KelValue*, const OvStringC* name, KelValue* value)
{
    // Stays null for names other than the two, and the 0 returned then tells the caller that
    // nothing was stored here.
    OvStringC* field = nullptr;
    if (name->Equal("message")) field = &msMessage;
    if (name->Equal("name")) field = &msName;
    if (field == nullptr) return 0;
    value->toString(*field);
    return 1;
}

void KelError::CleanNativeFunctions()
{
    sErrorMethods.Clean();
}
