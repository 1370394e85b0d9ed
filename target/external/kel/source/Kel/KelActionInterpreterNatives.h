// The seven global functions of the script language that the interpreter
// implements natively; the value system wraps each in a native function at
// start-up. Until their bodies join the interpreter each answers the
// undefined value.
#pragma once

class KelValue;

KelValue* cbCallMethod_setInterval(KelValue* thisValue, int nArgs);
KelValue* cbCallMethod_clearInterval(KelValue* thisValue, int nArgs);
KelValue* cbCallMethod_isNaN(KelValue* thisValue, int nArgs);
KelValue* cbCallMethod_unescape(KelValue* thisValue, int nArgs);
KelValue* cbCallMethod_escape(KelValue* thisValue, int nArgs);
KelValue* cbCallMethod_boolean(KelValue* thisValue, int nArgs);
KelValue* cbCallMethod_ASSetPropFlags(KelValue* thisValue, int nArgs);
