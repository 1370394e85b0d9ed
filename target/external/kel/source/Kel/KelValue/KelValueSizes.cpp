/*
 * Maps the kind index that a value carries to the byte size of its concrete class, so code holding
 * just a base pointer can learn how large the object is. The table is positional: the trailing
 * kind names are comments that the compiler does not check, so a kind inserted or moved in the
 * enumeration needs the same change here. An entry left off the end would still compile and read
 * as 0, while one too many is a compile error. Entries are 16 bits wide, and a class larger than
 * 65535 bytes is rejected at compile time as a narrowing conversion.
 */
#include "target/external/kel/source/Kel/KelValue/KelValueSizes.h"

#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelObject/KelGlobal.h"
#include "target/external/kel/source/Kel/KelObject/KelKey.h"
#include "target/external/kel/source/Kel/KelObject/KelMathObj.h"
#include "target/external/kel/source/Kel/KelObject/KelMovieClip.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelStage.h"
#include "target/external/kel/source/Kel/KelObject/KelStringObject.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelExtern.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelLookup.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelRegister.h"
#include "target/external/kel/source/Kel/KelXml/KelXml.h"
#include "target/external/kel/source/Kel/string/KelString.h"

// Each class enters its size here as it joins the runtime.
const uint16_t KelValueSizesByVType[KelVFT_NumVFTs] = {
    0,                                 // KelVFT_xxx
    sizeof(KelString),                 // KelVFT_StringValue
    0,                                 // KelVFT_Property
    sizeof(KelNone),                   // KelVFT_None
    sizeof(KelRegister),               // KelVFT_Register
    sizeof(KelBoolean),                // KelVFT_Boolean
    sizeof(KelFloat),                  // KelVFT_Float
    sizeof(KelInteger),                // KelVFT_Integer
    sizeof(KelLookup),                 // KelVFT_Lookup
    sizeof(KelNativeFunction),         // KelVFT_NativeFunction
    0,                                 // KelVFT_UNUSED
    sizeof(KelExtern),                 // KelVFT_Extern
    sizeof(KelCIH),                    // KelVFT_CharacterShapeInst
    sizeof(KelCIH),                    // KelVFT_CharacterSpriteInst
    sizeof(KelCIH),                    // KelVFT_CharacterButtonInst
    sizeof(KelCIH),                    // KelVFT_CharacterTextInst
    sizeof(KelCIH),                    // KelVFT_CharacterStaticTextInst
    sizeof(KelCIH),                    // KelVFT_CharacterMorphInst
    sizeof(KelCIH),                    // KelVFT_CharacterAnimationInst
    sizeof(KelCIH),                    // KelVFT_CharacterLevelInst
    sizeof(KelFrameStack),             // KelVFT_FrameStack
    0,                                 // KelVFT_Sound
    sizeof(KelArray),                  // KelVFT_Array
    sizeof(KelMathObj),                // KelVFT_Math
    sizeof(KelKey),                    // KelVFT_Key
    sizeof(KelGlobal),                 // KelVFT_Global
    0,                                 // KelVFT_ScriptColour
    sizeof(KelObject),                 // KelVFT_Object
    sizeof(KelPrototype),              // KelVFT_Prototype
    0,                                 // KelVFT_Date
    sizeof(KelMovieClip),              // KelVFT_MovieClip
    0,                                 // KelVFT_Mouse
    sizeof(KelXmlNode),                // KelVFT_XmlNode
    sizeof(KelXml),                    // KelVFT_Xml
    sizeof(KelXmlAttributes),          // KelVFT_XmlAttributes
    0,                                 // KelVFT_LoadVars
    0,                                 // KelVFT_TextFormat
    0,                                 // KelVFT_Extension
    sizeof(KelGlobalExtensionObject),  // KelVFT_GlobalExtension
    sizeof(KelStage),                  // KelVFT_Stage
    0,                                 // KelVFT_RESERVED
    0,                                 // KelVFT_Error
    sizeof(KelStringObject),           // KelVFT_StringObject
    sizeof(KelScriptFunction1),        // KelVFT_ScriptFunction1
    sizeof(KelScriptFunction2),        // KelVFT_ScriptFunction2
    sizeof(KelScriptFunctionByteCodeBlock),  // KelVFT_ScriptFunctionByteCodeBlock
    0,                                 // KelVFT_DisplayListHead
};

// The kind comes from the object itself through getVtblIndex, so the value must be non-null and
// constructed, and it must be asked before the object is destroyed. The static type of the pointer
// plays no part: a KelXml reached through a KelValue pointer gets sizeof(KelXml), not the size of
// a base class.
uint32_t KelGetSizeOfKelValue(const KelValue* value)
{
    // The index is not range-checked, so it must be below KelVFT_NumVFTs. An index of 7, for
    // example, reads the eighth entry, sizeof(KelInteger). A kind without objects gives 0, and a
    // caller that steps through memory by this result would not move forward on it.
    return KelValueSizesByVType[value->getVtblIndex()];
}
