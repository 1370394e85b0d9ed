#include "target/external/kel/source/Kel/KelObject/KelObject.h"

#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelObjRegistration.h"
#include "target/external/kel/source/Kel/KelValue/KelProtoChain.h"

KelObject::KelObject(KelVirtualFunctionTable_Indices kind, int hashSize)
    : KelValueWithHash(kind, hashSize), mnObjectBits(0)
{
}

KelValue* KelObject::objectMemberLookup(KelValue*, const OvStringC* name) const
{
    if (name->Equal("registerClass")) return gpObjRegistrationFunc;
    return nullptr;
}

bool KelObject::DoesImplementObject(const KelValue* iface) const
{
    const KelValue* const found =
        KelWalkProtoChain(mNativeHash.Get__Proto__(), [iface](const KelValue* link) { return link == iface; });
    return found != nullptr;
}
