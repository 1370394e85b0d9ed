// The handlers that work on texts and convert values: string equality,
// length, substring and concatenation, the integer, number and string
// conversions, the type name, character codes, the random integer and the
// timer. A value's text is its toString text; strings are UTF-8, and the
// multi-byte forms count characters where the plain ones count bytes.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"

#include "common/base/core/Numeric.h"
#include "target/external/kel/source/Kel/KelActionOperands.h"
#include "target/external/kel/source/Kel/KelIsNaN.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelRand.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

#include <algorithm>

namespace {

KelString* NewString(const OvStringC& text)
{
    KelString* const value = KelString::Create();
    value->cpy(text);
    return value;
}

// A text of one byte; byte 0 gives the empty text, as a text ends at its zero.
KelString* ByteString(int32_t code)
{
    const char bytes[2] = {static_cast<char>(code & 0xFF), 0};
    return KelString::Create(bytes);
}

// A text of one character in UTF-8; code 0 gives the empty text.
KelString* CharacterString(int32_t codepoint)
{
    char bytes[5] = {};
    OvStringC::UTF8_SetCharacter(bytes, codepoint);
    return KelString::Create(bytes);
}

// The type names, tested in this order.
StringCode TypeName(const KelValue* value)
{
    if (!value->getIsDefined()) return SC_Undefined;
    switch (value->getVtblIndex()) {
        case KelVFT_Integer:
        case KelVFT_Float:
            return SC_Number;
        case KelVFT_Boolean:
            return SC_Boolean;
        case KelVFT_StringValue:
        case KelVFT_StringObject:
            return SC_String;
        case KelVFT_Object:
        case KelVFT_Array:
            return SC_Object;
        case KelVFT_CharacterSpriteInst:
        case KelVFT_CharacterAnimationInst:
            return SC_MovieClip;
        case KelVFT_CharacterLevelInst:
            return SC_Undefined;
        case KelVFT_CharacterShapeInst:
        case KelVFT_CharacterButtonInst:
        case KelVFT_CharacterTextInst:
        case KelVFT_CharacterStaticTextInst:
        case KelVFT_CharacterMorphInst:
            return SC_Object;
        case KelVFT_None:
            return SC_null;
        case KelVFT_NativeFunction:
        case KelVFT_ScriptFunction1:
        case KelVFT_ScriptFunction2:
        case KelVFT_ScriptFunctionByteCodeBlock:
            return SC_Function;
        default:
            return SC_LAST;
    }
}

// SubString and its multi-byte form: text, then the 1-based index, then
// the count on top, all in characters.
void SubString(KelActionInterpreter* interp)
{
    const int32_t count = interp->taggedAt(0).toInteger();
    // The script counts from 1; 0 and below start at the first character.
    const int32_t index =
        std::max(static_cast<int32_t>(static_cast<uint32_t>(interp->taggedAt(1).toInteger()) - 1u), 0);
    const OvStringC text = KelOperandText(interp->taggedAt(2), false);
    OvStringC part;
    if (count < 0) {
        part = text.UTF8_Mid(index);
    } else if (count > 0) {
        part = text.UTF8_Mid(index, count);
    }
    KelReplaceOperands(interp, 3, NewString(part));
}

}  // namespace

void KelActionInterpreter::_FunctionKelActionStringEquals(KelActionInterpreter* interp, LocalContextT*)
{
    const KelTaggedValue a = interp->taggedAt(0);
    const KelTaggedValue b = interp->taggedAt(1);
    KelTaggedValue result = KelTaggedValue::Undefined();
    if (!KelEitherUndefinedUnder7(a, b)) {
        result = KelTaggedValue::Boolean(KelOperandText(a, false).Equal(KelOperandText(b, false)));
    } else if (a.isUndefined() && b.isUndefined()) {
        result = KelTaggedValue::Boolean(true);
    }
    KelReplaceOperands(interp, 2, result);
}

void KelActionInterpreter::_FunctionKelActionStringLength(KelActionInterpreter* interp, LocalContextT*)
{
    OvStringC scratch;
    const int32_t length = KelOperandTextIn(interp->taggedAt(0), false, scratch).GetLength();
    KelReplaceOperands(interp, 1, KelTaggedValue::Integer(length));
}

void KelActionInterpreter::_FunctionKelActionSubString(KelActionInterpreter* interp, LocalContextT*)
{
    SubString(interp);
}

void KelActionInterpreter::_FunctionKelActionStringAdd(KelActionInterpreter* interp, LocalContextT*)
{
    KelPushJoinedText(interp);
}

void KelActionInterpreter::_FunctionKelActionToInteger(KelActionInterpreter* interp, LocalContextT*)
{
    const KelTaggedValue a = interp->taggedAt(0);
    KelTaggedValue result = KelTaggedValue::Undefined();
    if (!KelIsSwf7() || !a.isUndefined()) result = KelTaggedValue::Integer(a.toInteger());
    KelReplaceOperands(interp, 1, result);
}

void KelActionInterpreter::_FunctionKelActionToNumber(KelActionInterpreter* interp, LocalContextT*)
{
    if (interp->taggedAt(0).isNumber()) return;
    const KelValue* const a = interp->stackAt(0);
    KelValue* result;
    if (_isNaN(a) || (KelIsSwf7() && a->isUndefined())) {
        result = gpUndefinedValue;
    } else if (KelOperandText(a, false).Find('.', 0) >= 0) {
        result = KelFloat::Create(a->toFloat());
    } else {
        result = KelInteger::Create(a->toInteger());
    }
    KelReplaceOperands(interp, 1, result);
}

void KelActionInterpreter::_FunctionKelActionToString(KelActionInterpreter* interp, LocalContextT*)
{
    const KelTaggedValue a = interp->taggedAt(0);
    if (a.isStringValue()) return;
    KelReplaceOperands(interp, 1, NewString(KelOperandText(a, KelIsSwf7())));
}

void KelActionInterpreter::_FunctionKelActionTypeOf(KelActionInterpreter* interp, LocalContextT*)
{
    const StringCode code = TypeName(interp->stackAt(0));
    KelReplaceOperands(interp, 1, code == SC_LAST ? KelString::Create("") : NewString(StringPool::GetString(code)));
}

void KelActionInterpreter::_FunctionKelActionAsciiToChar(KelActionInterpreter* interp, LocalContextT*)
{
    const KelTaggedValue a = interp->taggedAt(0);
    KelValue* result = gpUndefinedValue;
    if (!a.isUndefined()) result = ByteString(a.toInteger());
    KelReplaceOperands(interp, 1, result);
}

void KelActionInterpreter::_FunctionKelActionRandom(KelActionInterpreter* interp, LocalContextT*)
{
    const KelTaggedValue a = interp->taggedAt(0);
    int32_t result = 0;
    // A maximum of 0 divided by zero on the console; it answers 0 here.
    if (!a.isUndefined()) result = static_cast<int32_t>(SafeModU(KelRand(), static_cast<uint32_t>(a.toInteger())));
    KelReplaceOperands(interp, 1, KelTaggedValue::Integer(result));
}

void KelActionInterpreter::_FunctionKelActionGetTimer(KelActionInterpreter* interp, LocalContextT*)
{
    interp->stackPushTagged(KelTaggedValue::Integer(static_cast<int32_t>(gnCurTick)));
}

// The console's runtime accepted StringLessThan and the multi-byte opcodes
// without effect, leaving their operands, which threw every later value of
// the stream off. Each consumes its operands and answers here.
void KelActionInterpreter::_FunctionKelActionStringLessThan(KelActionInterpreter* interp, LocalContextT*)
{
    KelReplaceOperands(interp, 2, KelTaggedValue::Boolean(KelTextBelow(interp->taggedAt(1), interp->taggedAt(0))));
}

void KelActionInterpreter::_FunctionKelActionMBLength(KelActionInterpreter* interp, LocalContextT*)
{
    OvStringC scratch;
    const int32_t length = KelOperandTextIn(interp->taggedAt(0), false, scratch).UTF8_Size();
    KelReplaceOperands(interp, 1, KelTaggedValue::Integer(length));
}

void KelActionInterpreter::_FunctionKelActionCharToAscii(KelActionInterpreter* interp, LocalContextT*)
{
    const OvStringC text = KelOperandText(interp->taggedAt(0), false);
    KelReplaceOperands(interp, 1, KelTaggedValue::Integer(static_cast<unsigned char>(text[0])));
}

void KelActionInterpreter::_FunctionKelActionMBSubString(KelActionInterpreter* interp, LocalContextT*)
{
    SubString(interp);
}

void KelActionInterpreter::_FunctionKelActionMBCharToAscii(KelActionInterpreter* interp, LocalContextT*)
{
    const OvStringC text = KelOperandText(interp->taggedAt(0), false);
    KelReplaceOperands(interp, 1, KelTaggedValue::Integer(OvStringC::UTF8_GetCharacter(text.c_str())));
}

void KelActionInterpreter::_FunctionKelActionMBAsciiToChar(KelActionInterpreter* interp, LocalContextT*)
{
    KelReplaceOperands(interp, 1, CharacterString(interp->taggedAt(0).toInteger()));
}
