/*
 * Presents the super constructor as a script member although it is a field outside the dictionary.
 * The lookup hook reads the field, and the set hook writes it through SetSuperConstructor and
 * reports 1 for a name it consumed. Because the dictionary does not know the field, the collector
 * overrides handle it beside the base class's work.
 */
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"

KelPrototype* gpObjectPrototype = nullptr;
KelPrototype* gpGlobalObjectPrototype = nullptr;
KelPrototype* gpGlobalMovieclipPrototype = nullptr;

namespace {

bool IsConstructorName(const OvStringC* name)
{
    return name->Equal("__constructor__");
}

}  // namespace

KelPrototype::KelPrototype() : KelValueWithHash(KelVFT_Prototype, 8), mp__constructor__(nullptr)
{
    SetAllowDelayedDeletion(false);
}

KelValue* KelPrototype::objectMemberLookup(KelValue*, const OvStringC* name) const
{
    return IsConstructorName(name) ? mp__constructor__ : nullptr;
}

int KelPrototype::objectMemberSet(KelValue*, const OvStringC* name, KelValue* value)
{
    if (!IsConstructorName(name)) return 0;
    SetSuperConstructor(value);
    return 1;
}

void KelPrototype::SetSuperConstructor(KelValue* constructor)
{
    KelReplaceReference(mp__constructor__, constructor);
}

void KelPrototype::DestroyGCPointers()
{
    // Storing null releases the old constructor and makes a repeated call harmless.
    SetSuperConstructor(nullptr);
    KelValueWithHash::DestroyGCPointers();
}

void KelPrototype::RegisterReferences() const
{
    KelValueWithHash::RegisterReferences();
    if (mp__constructor__ != nullptr) sReferenceRegistrationCb(this, mp__constructor__, "SuperConstructor");
}
