// Every method tests that this is a LoadVars: a method object stored on
// another object must not read that object as one. The host answers a load
// by the interpreter's loadVariables, which stores the pairs as members.
#include "target/external/kel/source/Kel/KelObject/KelLoadVars.h"

#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelObject/KelMemberIndex.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

namespace {

using LV = KelLoadVars;

// Six of the names are methods; loaded and contentType are plain values, which is why the lookup
// maps ids to slots in a switch rather than by subtraction.
constexpr KelMemberIndexEntry kLoadVarsMembers[] = {
    {"load", LV::kLoad},
    {"send", LV::kSend},
    {"sendAndLoad", LV::kSendAndLoad},
    {"getBytesTotal", LV::kGetBytesTotal},
    {"getBytesLoaded", LV::kGetBytesLoaded},
    {"loaded", LV::kLoaded},
    {"toString", LV::kToString},
    {"contentType", LV::kContentType},
};
constexpr KelMemberIndex kLoadVarsIndex{kLoadVarsMembers};

// The method slots, in the order the cache releases them.
enum LoadVarsMethod : int { kMLoad, kMSend, kMSendAndLoad, kMGetBytesTotal, kMGetBytesLoaded, kMToString, kLoadVarsMethods };

constinit KelNativeMethods<kLoadVarsMethods> sLoadVarsMethods{KelNativeClass_LoadVars};

KelLoadVars* AsLoadVars(KelValue* value)
{
    // Null for a null value or another kind; the methods then answer undefined without touching
    // it.
    return value != nullptr && value->isLoadVars() ? static_cast<KelLoadVars*>(value) : nullptr;
}

// "" for a missing argument.
OvStringC ArgumentText(int index, int nArgs)
{
    OvStringC text;
    if (index < nArgs) gKelActionInterpreter.stackAt(index)->toString(text);
    return text;
}

// Own members go; the prototype links stay.
bool RemoveOwnMembers(KelValue* object)
{
    // An object without a member table reports false, and the callers then skip the load and pass
    // that false on to the script.
    KelNativeHash* const members = object->GetNativeHashVirtual();
    if (members == nullptr) return false;
    const OvStringC& proto = StringPool::GetString(SC___proto__);
    const OvStringC& prototype = StringPool::GetString(SC_prototype);
    for (KelHashItem* item = members->GetFirstItem(); item != nullptr; item = members->GetNextItem(item)) {
        // The two links are matched without regard to case and stay, so the object keeps its
        // inherited members after it is cleared.
        if (item->Key.EqualNoCase(proto) || item->Key.EqualNoCase(prototype)) continue;
        const OvStringC name = item->Key;
        members->Unset(&name);
    }
    return true;
}

void SendBody(const OvStringC& url, const OvStringC& target, const OvStringC& method, KelValue* object, int mode)
{
    // Without a host slot nothing is encoded or sent, and the callers are not told.
    if (gKelFuncs.pfnSendVariables == nullptr) return;
    const OvStringC body = object->urlEncode();
    // The slot takes writable texts by its signature; the host only reads them.
    gKelFuncs.pfnSendVariables(const_cast<char*>(url.c_str()), const_cast<char*>(target.c_str()),
                               const_cast<char*>(method.c_str()), const_cast<char*>(body.c_str()), mode);
}

KelValue* LoadVarsLoad(KelValue* thisValue, int nArgs)
{
    KelLoadVars* const self = AsLoadVars(thisValue);
    if (self == nullptr) return gpUndefinedValue;
    // Reset before the arguments are checked, so after a call with the wrong count loaded reads
    // false.
    self->iIsLoaded = 0;
    if (nArgs != 1) return KelBoolean::Create(false);
    const OvStringC url = ArgumentText(0, nArgs);
    // Held while the pairs are stored: a stored value may drop its last other holder.
    self->AddRef();
    // Old members go first, so that pairs from an earlier load do not mix with the new ones. The
    // url was copied to text before this.
    const bool cleared = RemoveOwnMembers(self);
    if (cleared) {
        gKelActionInterpreter.loadVariables(self, nullptr, &url);
        self->iIsLoaded = 1;
    }
    // The result is kept in cleared, so self is not touched after this release, which may free it.
    self->Release();
    return KelBoolean::Create(cleared);
}

KelValue* LoadVarsSend(KelValue* thisValue, int nArgs)
{
    KelLoadVars* const self = AsLoadVars(thisValue);
    if (self == nullptr) return gpUndefinedValue;
    // One to three arguments: url, target and method. Those left out go to the host as an empty
    // text.
    if (nArgs < 1 || nArgs > 3) return KelBoolean::Create(false);
    SendBody(ArgumentText(0, nArgs), ArgumentText(1, nArgs), ArgumentText(2, nArgs), self, 0);
    // True says only that the argument count was accepted; SendBody has no result.
    return KelBoolean::Create(true);
}

KelValue* LoadVarsSendAndLoad(KelValue* thisValue, int nArgs)
{
    KelLoadVars* const self = AsLoadVars(thisValue);
    if (self == nullptr) return gpUndefinedValue;
    self->iIsLoaded = 0;
    if (nArgs < 1 || nArgs > 3) return KelBoolean::Create(false);
    // Argument 1 is the object that takes the reply, not a target name as in send, so the host
    // gets an empty target below.
    KelValue* const receiver = nArgs > 1 ? gKelActionInterpreter.stackAt(1) : nullptr;
    // Must come before RemoveOwnMembers: the body is encoded from the members that call takes
    // away. Mode 1 marks this call, where send passes 0.
    SendBody(ArgumentText(0, nArgs), OvStringC(), ArgumentText(2, nArgs), self, 1);
    self->AddRef();
    // Clearing self can drop references, the receiver's among them if it was one of self's
    // members, so it is held until the load is done.
    if (receiver != nullptr) receiver->AddRef();
    const bool cleared = RemoveOwnMembers(self);
    if (cleared) {
        gKelActionInterpreter.loadVariables(receiver, nullptr, nullptr);
        self->iIsLoaded = 1;
    }
    if (receiver != nullptr) receiver->Release();
    self->Release();
    return KelBoolean::Create(cleared);
}

// A host without the slot answers 0 bytes.
float HostBytes(int (*count)(char*, KelGetBytesEnum))
{
    if (count == nullptr) return 0.0f;
    // No name is passed, only the kind of load, so the count is not tied to one object. A float
    // holds whole numbers exactly up to 16777216; larger counts may round.
    return static_cast<float>(count(nullptr, KelGetBytesEnum_LoadVars));
}

KelValue* LoadVarsGetBytesTotal(KelValue* thisValue, int)
{
    if (AsLoadVars(thisValue) == nullptr) return gpUndefinedValue;
    return KelFloat::Create(HostBytes(gKelFuncs.pfnGetBytesTotal));
}

KelValue* LoadVarsGetBytesLoaded(KelValue* thisValue, int)
{
    if (AsLoadVars(thisValue) == nullptr) return gpUndefinedValue;
    return KelFloat::Create(HostBytes(gKelFuncs.pfnGetBytesLoaded));
}

KelValue* LoadVarsToString(KelValue* thisValue, int)
{
    KelLoadVars* const self = AsLoadVars(thisValue);
    if (self == nullptr) return gpUndefinedValue;
    // The same encoding that send uses for its body.
    return KelString::Create(self->urlEncode().c_str());
}

}  // namespace

KelLoadVars::KelLoadVars() : KelObject(KelVFT_LoadVars, 8), iIsLoaded(0) {}

KelValue* KelLoadVars::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    // Only a null target is refused here; each method tests the kind itself when it is called.
    if (target == nullptr) return nullptr;
    const KelMemberIndexEntry* const member = kLoadVarsIndex.in_word_set(name->c_str(), name->GetLength());
    if (member == nullptr) return nullptr;
    switch (member->id) {
        case kLoad:
            return sLoadVarsMethods.Get(kMLoad, LoadVarsLoad);
        case kSend:
            return sLoadVarsMethods.Get(kMSend, LoadVarsSend);
        case kSendAndLoad:
            return sLoadVarsMethods.Get(kMSendAndLoad, LoadVarsSendAndLoad);
        case kGetBytesTotal:
            return sLoadVarsMethods.Get(kMGetBytesTotal, LoadVarsGetBytesTotal);
        case kGetBytesLoaded:
            return sLoadVarsMethods.Get(kMGetBytesLoaded, LoadVarsGetBytesLoaded);
        case kToString:
            return sLoadVarsMethods.Get(kMToString, LoadVarsToString);
        case kLoaded:
            // Reads this object's own flag; target is only tested for null.
            return KelBoolean::Create(iIsLoaded != 0);
        case kContentType:
            return KelString::Create("application/x-www-form-urlencoded");
        default:
            return nullptr;
    }
}

void KelLoadVars::CleanNativeFunctions()
{
    sLoadVarsMethods.Clean();
}
