// The numeric-text test that the comparisons, the number conversion and the
// global isNaN and Boolean functions share: true when the value is not a
// number by the runtime's own reading of script text.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelTaggedValue.h"

class KelValue;

// Numbers are numbers (a float holding NaN included); a string value is one
// when its text has the runtime's number shape; the undefined value is not
// one under version 7 only; every other kind is not one.
bool _isNaN(const KelValue* value);

// The same test for an operand as the stack holds it.
inline bool _isNaN(KelTaggedValue value)
{
    return !value.isNumber() && _isNaN(value.Box());
}
