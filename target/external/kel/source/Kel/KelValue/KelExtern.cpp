#include "target/external/kel/source/Kel/KelValue/KelExtern.h"

#include "target/external/kel/include/kel/KelUserFunctions.h"

int KelExtern::objectMemberSet(KelValue*, const OvStringC* name, KelValue* value)
{
    // Removing a host variable has no slot to go to: the request is consumed.
    // A host without the slot has nowhere to put the value; it is consumed too.
    if (value == nullptr || gKelFuncs.pfnSetExternVariable == nullptr) return 1;
    OvStringC text;
    value->toString(text);
    // The host's slot takes writable pointers by its signature; it reads them.
    gKelFuncs.pfnSetExternVariable(const_cast<char*>(name->c_str()), const_cast<char*>(text.c_str()));
    return 1;
}
