/*
 * Implements the member hook and interface bookkeeping that script objects share. The interface
 * array lives in the dictionary while its count lives in the object's bit word, so
 * SetImplementedObjects writes both and readers must reconcile them. DoesImplementObject tries the
 * prototype chain first and the array second.
 */
#include "target/external/kel/source/Kel/KelObject/KelObject.h"

#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelObjRegistration.h"
#include "target/external/kel/source/Kel/KelValue/KelProtoChain.h"

#include <algorithm>

KelObject::KelObject(KelVirtualFunctionTable_Indices kind, int hashSize)
    : KelValueWithHash(kind, hashSize), mnObjectBits(0)
{
}

KelValue* KelObject::objectMemberLookup(KelValue*, const OvStringC* name) const
{
    if (name->Equal("registerClass")) return gpObjRegistrationFunc;
    return nullptr;
}

void KelObject::SetImplementedObjects(KelArray* interfaces, int count)
{
    const OvStringC name("__INTERFACEs__");
    mNativeHash.Set(&name, interfaces);
    const uint32_t bits = static_cast<uint32_t>(count) & 0xFFu;
    // Only the top byte is replaced, so the two flags below it survive. A count of 258 is kept as
    // 2.
    mnObjectBits = (mnObjectBits & ~(0xFFu << kImplementedShift)) | (bits << kImplementedShift);
}

// A script can store anything under the member's name; only an array lists interfaces.
KelArray* KelObject::GetImplementedObjects(int* count) const
{
    *count = static_cast<int>(mnObjectBits >> kImplementedShift);
    if (*count == 0) return nullptr;
    const OvStringC name("__INTERFACES__");
    KelValue* const interfaces = mNativeHash.Lookup(&name);
    return interfaces != nullptr && interfaces->isArray() ? interfaces->c_array() : nullptr;
}

bool KelObject::DoesImplementObject(const KelValue* iface) const
{
    // The walk starts at __proto__, so the object itself is not compared.
    const KelValue* const found =
        KelWalkProtoChain(mNativeHash.Get__Proto__(), [iface](const KelValue* link) { return link == iface; });
    if (found != nullptr) return true;
    int count = 0;
    const KelArray* const interfaces = GetImplementedObjects(&count);
    if (interfaces == nullptr) return false;
    // A script may have shortened the array: with a count of 3 and a length of 2, only entries 0
    // and 1 are compared.
    const int32_t listed = std::min<int32_t>(count, interfaces->length());
    for (int32_t i = 0; i < listed; ++i) {
        if (interfaces->GetAt(i) == iface) return true;
    }
    return false;
}
