/*
 * Maintains the table behind registerClass. The native function reads the name and the constructor
 * from the operand stack and creates the table at the first well-formed call, even one that only
 * removes a name. The free function drops the table's references, deletes it and clears the
 * pointer, so a later registration starts a new table.
 */
#include "target/external/kel/source/Kel/KelObject/KelObjRegistration.h"

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"

KelNativeHash* gpObjRegistrationHash = nullptr;
KelNativeFunction* gpObjRegistrationFunc = nullptr;

KelValue* _gObjRegistrationFunc(KelValue*, int nArgs)
{
    if (nArgs != 2) return KelBoolean::Create(false);
    KelValue* const name = gKelActionInterpreter.stackAt(0);
    KelValue* const constructor = gKelActionInterpreter.stackAt(1);
    if (!name->isString()) return KelBoolean::Create(false);

    OvStringC text;
    name->toString(text);
    if (gpObjRegistrationHash == nullptr) gpObjRegistrationHash = new KelNativeHash(8);
    if (constructor->getVtblIndex() == KelVFT_None) {
        gpObjRegistrationHash->Unset(&text);
    } else {
        gpObjRegistrationHash->Set(&text, constructor);
    }
    return KelBoolean::Create(true);
}

void KelFreeObjRegistrationHash()
{
    if (gpObjRegistrationHash == nullptr) return;
    gpObjRegistrationHash->DestroyGCPointers();
    delete gpObjRegistrationHash;
    gpObjRegistrationHash = nullptr;
}
