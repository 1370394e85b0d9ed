/*
 * Creates the values that the interpreter shares for its whole run and takes them down again in
 * two stages. Start-up builds the singletons first, because the constructors are stored as members
 * of the global object, and drains the deferred-release vector between steps. Shut-down first lets
 * go of the singletons and native functions, and leaves the undefined and extern values for a
 * separate last call. The globals defined here are the shared state, and shut-down sets them back
 * to null.
 */
#include "target/external/kel/source/Kel/KelValue/KelValueSystem.h"

#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelActionInterpreterNatives.h"
#include "target/external/kel/source/Kel/KelObject/KelGlobal.h"
#include "target/external/kel/source/Kel/KelObject/KelKey.h"
#include "target/external/kel/source/Kel/KelObject/KelMathObj.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelObjRegistration.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "target/external/kel/source/Kel/KelObject/KelStage.h"
#include "target/external/kel/source/Kel/KelValue/KelExtern.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

#include <algorithm>
#include <iterator>

KelExtern* gpExternValue = nullptr;
KelMathObj* gpGlobalMathObject = nullptr;
KelKey* gpGlobalKeyObject = nullptr;
KelStage* gpGlobalStageObject = nullptr;
KelGlobal* gpGlobalGlobalObject = nullptr;
KelGlobalExtensionObject* gpGlobalExtensionObject = nullptr;
KelString* gpGlobalStringObject = nullptr;

KelNativeFunction* gpCBsetInterval = nullptr;
KelNativeFunction* gpCBclearInterval = nullptr;
KelNativeFunction* gpCBisNaN = nullptr;
KelNativeFunction* gpCBunescape = nullptr;
KelNativeFunction* gpCBescape = nullptr;
KelNativeFunction* gpCBboolean = nullptr;
KelNativeFunction* gpASSetPropFlags = nullptr;

namespace {

// The global names of the built-in constructors, in the order they are made.
constexpr StringCode kConstructorNames[] = {
    SC_Object,    SC_Array, SC_Sound,    SC_Color, SC_Date,   SC_TextFormat,
    SC_MovieClip, SC_XML,   SC_LoadVars, SC_Error, SC_String,
};

// The value system holds one reference on each singleton.
template <class T>
T* MakeRooted(T* value)
{
    // The two calls guard against different things. The root flag is for the collector, while the
    // reference keeps ReleaseValues from deleting the value, since a drain deletes queued values
    // whose count is 0.
    value->setGCRoot(1);
    value->AddRef();
    return value;
}

KelNativeFunction* MakeNative(KelNativeFunction::Entry entry)
{
    return MakeRooted(new KelNativeFunction(entry));
}

// Takes the pointer by reference so that the global itself becomes null, which makes a second call
// do nothing. DestroyGCPointers has to come before Release, because Release may end the object's
// life.
template <class T>
void TakeDown(T*& value)
{
    if (value == nullptr) return;
    value->DestroyGCPointers();
    value->Release();
    value = nullptr;
}

// Works in two passes: the first publishes each constructor in the global object, the second gives
// each one its prototype.
void MakeConstructorsAndPrototypes()
{
    KelNativeFunction* constructors[std::size(kConstructorNames)];
    for (size_t i = 0; i < std::size(kConstructorNames); ++i) {
        constructors[i] = new KelNativeFunction(_constructorObject);
        gpGlobalGlobalObject->Set(&StringPool::GetString(kConstructorNames[i]), constructors[i]);
    }
    for (size_t i = 0; i < std::size(kConstructorNames); ++i) {
        auto* const prototype = new KelPrototype();
        KelNativeHash* const members = constructors[i]->GetNativeHashVirtual();
        members->SetPrototype(prototype);
        // SC_Object must stay first in kConstructorNames: its turn sets gpObjectPrototype, which
        // the ten later constructors take as their __proto__. An entry placed before it would be
        // linked to whatever the pointer held until then.
        if (kConstructorNames[i] == SC_Object) {
            gpObjectPrototype = prototype;
            gpGlobalObjectPrototype = prototype;
        } else {
            members->Set__Proto__(gpObjectPrototype);
        }
        if (kConstructorNames[i] == SC_MovieClip) gpGlobalMovieclipPrototype = prototype;
        // Unlike MakeRooted, this takes no reference, and KelValueShutdown accordingly clears the
        // prototype pointers without a Release.
        constructors[i]->setGCRoot(1);
        prototype->setGCRoot(1);
    }
}

}  // namespace

KelValue* _constructorObject(KelValue*, int)
{
    return gpUndefinedValue;
}

void KelValueInitialize()
{
    gpUndefinedValue = new KelNone();
    gpRenderingContext = new KelRenderingContext();
    gpExternValue = new KelExtern();

    gpGlobalMathObject = MakeRooted(new KelMathObj());
    gpGlobalKeyObject = MakeRooted(new KelKey());
    gpGlobalStageObject = MakeRooted(new KelStage());
    gpGlobalGlobalObject = MakeRooted(new KelGlobal());
    gpGlobalExtensionObject = MakeRooted(new KelGlobalExtensionObject());
    gpGlobalStringObject = MakeRooted(KelString::Create());

    gpObjRegistrationHash = nullptr;
    // The singletons above hold a count of 1, so they survive this drain and leave the queue;
    // queued values with a count of 0 are deleted.
    gpValuesToRelease->ReleaseValues();
    MakeConstructorsAndPrototypes();
    gpObjRegistrationFunc = MakeNative(_gObjRegistrationFunc);
    gpValuesToRelease->ReleaseValues();

    gIdentityMatrix = KelIdentityMatrix();
    gIdentityCXForm = KelIdentityCXForm();

    gpCBsetInterval = MakeNative(cbCallMethod_setInterval);
    gpCBclearInterval = MakeNative(cbCallMethod_clearInterval);
    gpCBisNaN = MakeNative(cbCallMethod_isNaN);
    gpCBunescape = MakeNative(cbCallMethod_unescape);
    gpCBescape = MakeNative(cbCallMethod_escape);
    gpCBboolean = MakeNative(cbCallMethod_boolean);
    gpASSetPropFlags = MakeNative(cbCallMethod_ASSetPropFlags);

    // The registers are overwritten without a release, so they must not hold references at this
    // point.
    std::fill(std::begin(gKelActionInterpreter.apRegisters), std::end(gKelActionInterpreter.apRegisters), nullptr);
    gpValuesToRelease->ReleaseValues();
}

void KelValueShutdown(int)
{
    KelFreeObjRegistrationHash();

    TakeDown(gpGlobalExtensionObject);
    TakeDown(gpGlobalGlobalObject);
    TakeDown(gpGlobalMathObject);
    TakeDown(gpGlobalKeyObject);
    TakeDown(gpGlobalStageObject);
    TakeDown(gpGlobalStringObject);

    // The collector's final pass destroys the constructors and prototypes.
    gpObjectPrototype = nullptr;
    gpGlobalObjectPrototype = nullptr;
    gpGlobalMovieclipPrototype = nullptr;

    delete gpRenderingContext;
    gpRenderingContext = nullptr;

    TakeDown(gpCBsetInterval);
    TakeDown(gpCBclearInterval);
    TakeDown(gpCBisNaN);
    TakeDown(gpCBunescape);
    TakeDown(gpCBescape);
    TakeDown(gpCBboolean);
    TakeDown(gpASSetPropFlags);
    TakeDown(gpObjRegistrationFunc);
}

// ForceDelete ignores the reference count, so nothing may use either value afterwards. The null
// checks let this run without a prior start-up, or twice.
void KelValueShutdownRemaining()
{
    if (gpUndefinedValue != nullptr) gpUndefinedValue->ForceDelete();
    gpUndefinedValue = nullptr;
    if (gpExternValue != nullptr) gpExternValue->ForceDelete();
    gpExternValue = nullptr;
}
