// The native entries of the Array methods. Each takes the this value and
// the argument count (argument i lies at depth i of the operand stack) and
// answers the undefined value when this is not an array. pop and shift hand
// the removed element's slot reference to the caller, which the method call
// releases once the result is on the stack.
#pragma once

class KelValue;

KelValue* KelArray_concat(KelValue* thisValue, int nArgs);
KelValue* KelArray_join(KelValue* thisValue, int nArgs);
KelValue* KelArray_pop(KelValue* thisValue, int nArgs);
KelValue* KelArray_push(KelValue* thisValue, int nArgs);
KelValue* KelArray_shift(KelValue* thisValue, int nArgs);
KelValue* KelArray_unshift(KelValue* thisValue, int nArgs);
KelValue* KelArray_sort(KelValue* thisValue, int nArgs);
KelValue* KelArray_sortOn(KelValue* thisValue, int nArgs);
KelValue* KelArray_reverse(KelValue* thisValue, int nArgs);
KelValue* KelArray_splice(KelValue* thisValue, int nArgs);
KelValue* KelArray_slice(KelValue* thisValue, int nArgs);
