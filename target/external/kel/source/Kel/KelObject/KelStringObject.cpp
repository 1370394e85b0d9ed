/*
 * Ties one counted reference on the wrapped string to the object's lifetime and asks that string
 * first in a lookup, so its member hides a plain object's of the same name.
 */
#include "target/external/kel/source/Kel/KelObject/KelStringObject.h"

#include "target/external/kel/source/Kel/string/KelString.h"

KelStringObject::KelStringObject(KelString* string) : KelObject(KelVFT_StringObject, 8), mpStringObject(string)
{
    mpStringObject->AddRef();
}

KelStringObject::~KelStringObject()
{
    mpStringObject->Release();
}

KelValue* KelStringObject::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    if (KelValue* const member = mpStringObject->objectMemberLookup(target, name)) return member;
    return KelObject::objectMemberLookup(target, name);
}

void KelStringObject::RegisterReferences() const
{
    KelObject::RegisterReferences();
    sReferenceRegistrationCb(this, mpStringObject, "String");
}
