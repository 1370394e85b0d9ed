// Class registration (a script's Object.registerClass(name, constructor)):
// a table of 8 slots, made on first use, mapping the names scripts
// registered to their constructors. Every collection marks it; the value
// system frees it at shut-down.
#pragma once

class KelNativeHash;
class KelNativeFunction;
class KelValue;

extern KelNativeHash* gpObjRegistrationHash;
// The function object scripts reach as Object's "registerClass".
extern KelNativeFunction* gpObjRegistrationFunc;

// With exactly two arguments, the first a defined string: stores the second
// under that name, or removes the name when it is the undefined value, and
// answers true. Any other call answers false.
KelValue* _gObjRegistrationFunc(KelValue* thisValue, int nArgs);

// Releases every registration and frees the table; nothing without one.
void KelFreeObjRegistrationHash();
