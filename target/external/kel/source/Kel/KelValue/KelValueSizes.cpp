#include "target/external/kel/source/Kel/KelValue/KelValueSizes.h"

#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelExtern.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/string/KelString.h"

// Each class enters its size here as it joins the runtime.
const uint16_t KelValueSizesByVType[KelVFT_NumVFTs] = {
    0,                   // KelVFT_xxx
    sizeof(KelString),   // KelVFT_StringValue
    0,                   // KelVFT_Property
    sizeof(KelNone),     // KelVFT_None
    0,                   // KelVFT_Register
    sizeof(KelBoolean),  // KelVFT_Boolean
    sizeof(KelFloat),    // KelVFT_Float
    sizeof(KelInteger),  // KelVFT_Integer
    0,                   // KelVFT_Lookup
    0,                   // KelVFT_NativeFunction
    0,                   // KelVFT_UNUSED
    sizeof(KelExtern),   // KelVFT_Extern
    0,                   // KelVFT_CharacterShapeInst
    0,                   // KelVFT_CharacterSpriteInst
    0,                   // KelVFT_CharacterButtonInst
    0,                   // KelVFT_CharacterTextInst
    0,                   // KelVFT_CharacterStaticTextInst
    0,                   // KelVFT_CharacterMorphInst
    0,                   // KelVFT_CharacterAnimationInst
    0,                   // KelVFT_CharacterLevelInst
    0,                   // KelVFT_FrameStack
    0,                   // KelVFT_Sound
    0,                   // KelVFT_Array
    0,                   // KelVFT_Math
    0,                   // KelVFT_Key
    0,                   // KelVFT_Global
    0,                   // KelVFT_ScriptColour
    0,                   // KelVFT_Object
    0,                   // KelVFT_Prototype
    0,                   // KelVFT_Date
    0,                   // KelVFT_MovieClip
    0,                   // KelVFT_Mouse
    0,                   // KelVFT_XmlNode
    0,                   // KelVFT_Xml
    0,                   // KelVFT_XmlAttributes
    0,                   // KelVFT_LoadVars
    0,                   // KelVFT_TextFormat
    0,                   // KelVFT_Extension
    0,                   // KelVFT_GlobalExtension
    0,                   // KelVFT_Stage
    0,                   // KelVFT_RESERVED
    0,                   // KelVFT_Error
    0,                   // KelVFT_StringObject
    0,                   // KelVFT_ScriptFunction1
    0,                   // KelVFT_ScriptFunction2
    0,                   // KelVFT_ScriptFunctionByteCodeBlock
    0,                   // KelVFT_DisplayListHead
};

uint32_t KelGetSizeOfKelValue(const KelValue* value)
{
    return KelValueSizesByVType[value->getVtblIndex()];
}
