/*
 * Gives the undefined value's shared pointer its storage.
 */
#include "target/external/kel/source/Kel/KelValue/KelNone.h"

// Unboxed and isTheUndefinedValue recognise undefined by comparing against this address.
KelNone* gpUndefinedValue = nullptr;
