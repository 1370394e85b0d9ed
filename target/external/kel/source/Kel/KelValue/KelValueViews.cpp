// The class views of KelValue. Each class adds its view here as it joins the runtime.
#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelObject/KelKey.h"
#include "target/external/kel/source/Kel/KelObject/KelMathObj.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "target/external/kel/source/Kel/KelObject/KelStage.h"
#include "target/external/kel/source/Kel/KelObject/KelStringObject.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelXml/KelXml.h"
#include "target/external/kel/source/Kel/string/KelString.h"

// A string object wraps its string, so for that kind the inner string is returned rather than this
// object. Any other kind is cast without a check, so the caller must already know that it is a
// string.
KelString* KelValue::c_string()
{
    if (getVtblIndex() == KelVFT_StringObject) return static_cast<KelStringObject*>(this)->GetString();
    return static_cast<KelString*>(this);
}
KelBoolean* KelValue::c_boolean()
{
    // This cast and those below test nothing at run time; the caller checks the kind first. A
    // wrong kind would be read with another class's layout.
    return static_cast<KelBoolean*>(this);
}
KelInteger* KelValue::c_integer()
{
    return static_cast<KelInteger*>(this);
}
KelFloat* KelValue::c_float()
{
    return static_cast<KelFloat*>(this);
}
KelNativeFunction* KelValue::c_nativefunction()
{
    return static_cast<KelNativeFunction*>(this);
}
KelArray* KelValue::c_array()
{
    return static_cast<KelArray*>(this);
}
// Also fits classes derived from KelObject, such as KelXmlNode and KelXmlAttributes.
KelObject* KelValue::c_object()
{
    return static_cast<KelObject*>(this);
}
KelPrototype* KelValue::c_prototype()
{
    return static_cast<KelPrototype*>(this);
}
KelMathObj* KelValue::c_math()
{
    return static_cast<KelMathObj*>(this);
}
KelKey* KelValue::c_key()
{
    return static_cast<KelKey*>(this);
}
KelStage* KelValue::c_stage()
{
    return static_cast<KelStage*>(this);
}
// A KelXml qualifies too, because it derives from KelXmlNode.
KelXmlNode* KelValue::c_xmlnode()
{
    return static_cast<KelXmlNode*>(this);
}
// The reverse does not hold: a plain KelXmlNode must not be viewed this way.
KelXml* KelValue::c_xml()
{
    return static_cast<KelXml*>(this);
}
KelXmlAttributes* KelValue::c_xmlattributes()
{
    return static_cast<KelXmlAttributes*>(this);
}
