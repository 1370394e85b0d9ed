// The value system's start-up and shut-down and the singletons it owns: the
// undefined and extern values, the Math, Key, Stage, global, extension and
// String objects, the eleven built-in constructors with their prototypes,
// the class registration function and the interpreter's seven native
// functions. Everything it makes is rooted for the collector.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelNone.h"

class KelExtern;
class KelGlobal;
class KelGlobalExtensionObject;
class KelKey;
class KelMathObj;
class KelNativeFunction;
class KelStage;
class KelString;
class KelValue;

extern KelExtern* gpExternValue;
extern KelMathObj* gpGlobalMathObject;
extern KelKey* gpGlobalKeyObject;
extern KelStage* gpGlobalStageObject;
extern KelGlobal* gpGlobalGlobalObject;
extern KelGlobalExtensionObject* gpGlobalExtensionObject;
extern KelString* gpGlobalStringObject;

extern KelNativeFunction* gpCBsetInterval;
extern KelNativeFunction* gpCBclearInterval;
extern KelNativeFunction* gpCBisNaN;
extern KelNativeFunction* gpCBunescape;
extern KelNativeFunction* gpCBescape;
extern KelNativeFunction* gpCBboolean;
extern KelNativeFunction* gpASSetPropFlags;

// The routine of every built-in constructor: objects of these classes are
// built by the interpreter's object creation, so a call answers undefined.
KelValue* _constructorObject(KelValue* thisValue, int nArgs);

// Runs once at runtime start-up, after the pools, the string pool and the
// deferred-release vector exist.
void KelValueInitialize();
// Releases the singletons and the registration table; the collector's
// final pass (KelGC::CleanAll) then destroys what they held. The argument
// is not used.
void KelValueShutdown(int mode);
// After the collector's final pass: deletes the undefined and extern values.
void KelValueShutdownRemaining();
