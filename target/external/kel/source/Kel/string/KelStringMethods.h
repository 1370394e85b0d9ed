// The native entries of the String methods, shared by string values and
// String objects. Each takes the this value and the argument count
// (argument i lies at depth i of the operand stack). The receiver's text is
// the string form of this, whatever its kind; positions and lengths count
// UTF-8 characters. Methods that need an argument answer the undefined
// value without one, but charAt and charCodeAt (index 0) and split (an
// array holding this).
#pragma once

class KelValue;

KelValue* KelString_charAt(KelValue* thisValue, int nArgs);
// The code point as a text of decimal digits, not a number.
KelValue* KelString_charCodeAt(KelValue* thisValue, int nArgs);
KelValue* KelString_concat(KelValue* thisValue, int nArgs);
KelValue* KelString_fromCharCode(KelValue* thisValue, int nArgs);
KelValue* KelString_indexOf(KelValue* thisValue, int nArgs);
// Always the undefined value: the movies were made against that.
KelValue* KelString_lastIndexOf(KelValue* thisValue, int nArgs);
KelValue* KelString_slice(KelValue* thisValue, int nArgs);
// The limit cuts the pieces without gathering the rest into the last one.
KelValue* KelString_split(KelValue* thisValue, int nArgs);
KelValue* KelString_substr(KelValue* thisValue, int nArgs);
KelValue* KelString_substring(KelValue* thisValue, int nArgs);
KelValue* KelString_toLowerCase(KelValue* thisValue, int nArgs);
KelValue* KelString_toUpperCase(KelValue* thisValue, int nArgs);
