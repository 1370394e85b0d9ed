#include "target/external/kel/source/Kel/KelObject/KelGlobal.h"

#include "target/external/kel/source/Kel/KelValue/KelValueSystem.h"

namespace {

// Null while the extension object does not exist (before start-up, and
// during shut-down, which takes it down before the global object).
KelValue* ExtensionMember(const OvStringC* name)
{
    return gpGlobalExtensionObject != nullptr ? gpGlobalExtensionObject->Lookup(name) : nullptr;
}

}  // namespace

KelValue* KelGlobal::objectMemberLookup(KelValue*, const OvStringC* name) const
{
    KelValue* const extension = ExtensionMember(name);
    if (extension != nullptr && extension->getIsDefined()) return extension;
    return Lookup(name);
}

int KelGlobal::objectMemberSet(KelValue*, const OvStringC* name, KelValue* value)
{
    if (ExtensionMember(name) == nullptr) Set(name, value);
    return 1;
}
