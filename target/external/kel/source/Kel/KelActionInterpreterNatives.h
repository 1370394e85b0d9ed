// The seven global functions of the script language that the interpreter
// implements natively; the value system wraps each in a native function at
// start-up. Each takes the this value and the argument count (argument i at
// depth i of the operand stack) and leaves the stack to the caller. Also
// the percent-encoding of texts, which variable loading shares.
#pragma once

class KelValue;
class OvStringC;

// setInterval(function, ms, params...) or setInterval(object, "method", ms,
// params...): the slot index of the new timer; 0, without a timer, for an
// undefined first argument; the capacity, which names no timer, when every
// slot is taken.
KelValue* cbCallMethod_setInterval(KelValue* thisValue, int nArgs);
// Frees the timer's slot; any other id is ignored. Always undefined.
KelValue* cbCallMethod_clearInterval(KelValue* thisValue, int nArgs);
KelValue* cbCallMethod_isNaN(KelValue* thisValue, int nArgs);
KelValue* cbCallMethod_unescape(KelValue* thisValue, int nArgs);
KelValue* cbCallMethod_escape(KelValue* thisValue, int nArgs);
// Strings are true only as nonzero number texts; undefined without an argument.
KelValue* cbCallMethod_boolean(KelValue* thisValue, int nArgs);
// Property flags are not kept: does nothing.
KelValue* cbCallMethod_ASSetPropFlags(KelValue* thisValue, int nArgs);

// Every byte but ASCII letters and digits becomes '%' and two upper-case
// hexadecimal digits.
void _escape(OvStringC& text);
// '+' becomes a space and "%xy" the byte _escape2Char(x, y); a '%' as the
// last byte stays, a '%' with one byte after it ends the text there, and a
// decoded byte 0 adds nothing.
void _unEscape(OvStringC& text);
// b when a is not a hexadecimal digit; else "ab" read in base 16 up to its
// first non-hexadecimal character ("4g" is 4).
char _escape2Char(char a, char b);
