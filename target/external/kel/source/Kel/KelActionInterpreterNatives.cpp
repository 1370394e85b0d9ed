#include "target/external/kel/source/Kel/KelActionInterpreterNatives.h"

#include "target/external/kel/source/Kel/KelValue/KelNone.h"

KelValue* cbCallMethod_setInterval(KelValue*, int)
{
    return gpUndefinedValue;
}
KelValue* cbCallMethod_clearInterval(KelValue*, int)
{
    return gpUndefinedValue;
}
KelValue* cbCallMethod_isNaN(KelValue*, int)
{
    return gpUndefinedValue;
}
KelValue* cbCallMethod_unescape(KelValue*, int)
{
    return gpUndefinedValue;
}
KelValue* cbCallMethod_escape(KelValue*, int)
{
    return gpUndefinedValue;
}
KelValue* cbCallMethod_boolean(KelValue*, int)
{
    return gpUndefinedValue;
}
KelValue* cbCallMethod_ASSetPropFlags(KelValue*, int)
{
    return gpUndefinedValue;
}
