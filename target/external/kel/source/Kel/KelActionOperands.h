// What the operator, string, conversion, member and call handlers share:
// the version-7 undefined rule, the text of an operand, the names a plain
// object answers itself, and putting one result in place of the operands on
// top of the operand stack.
#pragma once

#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelValue.h"
#include "target/external/kel/source/Kel/string/KelString.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Wrapping 32-bit arithmetic, written on unsigned words so that no host
// rule on signed overflow is involved.
inline int32_t KelWrapAdd(int32_t x, int32_t y)
{
    return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y));
}

inline int32_t KelWrapSubtract(int32_t x, int32_t y)
{
    return static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(y));
}

inline int32_t KelWrapMultiply(int32_t x, int32_t y)
{
    return static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(y));
}

inline int32_t KelBitAnd(int32_t x, int32_t y)
{
    return x & y;
}

inline int32_t KelBitOr(int32_t x, int32_t y)
{
    return x | y;
}

inline int32_t KelBitXor(int32_t x, int32_t y)
{
    return x ^ y;
}

// Under version 7 an undefined operand makes most results undefined.
inline bool KelIsSwf7()
{
    return KelGetSwfVersion() == 7;
}

// A script string (kind KelVFT_StringValue); a String object is not one.
inline bool KelIsStringValue(const KelValue* value)
{
    return value->getIsDefined() && value->getVtblIndex() == KelVFT_StringValue;
}

// Characters that mark a name as a path: every one below '0' ('.', '/',
// '-', '$', the space) and ':'.
inline bool KelIsPlainName(const OvStringC& name)
{
    const char* const text = name.c_str();
    for (int i = 0, n = name.GetLength(); i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < '0' || c == ':') return false;
    }
    return true;
}

// The text of a string value that a plain object's own dictionary answers
// first when it names a member (see below), else null.
inline const OvStringC* KelPlainMemberText(KelValue* name)
{
    if (!KelIsStringValue(name)) return nullptr;
    const OvStringC& text = static_cast<KelString*>(name)->str;
    if (text.GetLength() == 0 || text[0] == '$' || text.Equal("registerClass") || KelValue::isReservedName(text)) {
        return nullptr;
    }
    return &text;
}

// The text of a member name that a plain object's own dictionary answers
// first, before any other place a member read or write looks: a string
// value's text that no reserved name, no "$" text and no class member
// ("registerClass") takes. Null for any other object or name.
inline const OvStringC* KelPlainMemberName(const KelValue* object, KelValue* name)
{
    if (!object->isObject()) return nullptr;
    return KelPlainMemberText(name);
}

inline bool KelEitherUndefinedUnder7(KelTaggedValue a, KelTaggedValue b)
{
    return KelIsSwf7() && (a.isUndefined() || b.isUndefined());
}

// The operand's text; under version 7 the undefined value reads "undefined".
inline OvStringC KelOperandText(const KelValue* value, bool undefinedNamed)
{
    if (undefinedNamed && value->isUndefined()) return OvStringC("undefined");
    OvStringC text;
    value->toString(text);
    return text;
}

// The text of an operand as the stack holds it: a held integer's digits
// are written without making its object.
inline OvStringC KelOperandText(KelTaggedValue value, bool undefinedNamed)
{
    if (value.tag() == KelTaggedValue::kInteger) {
        OvStringC text;
        text.FormatInteger(value.integer());
        return text;
    }
    return KelOperandText(value.Box(), undefinedNamed);
}

// The operand's text as KelOperandText gives it: a string value's own text,
// read in place with no copy, or the text made in scratch.
inline const OvStringC& KelOperandTextIn(KelTaggedValue value, bool undefinedNamed, OvStringC& scratch)
{
    if (value.isStringValue()) return static_cast<const KelString*>(value.reference())->str;
    scratch = KelOperandText(value, undefinedNamed);
    return scratch;
}

// The operands a handler consumes; an unbalanced stream never pops more than
// there is. Each handler pops a fixed few, so the pops are inlined one by one.
[[gnu::always_inline]] inline void KelPopOperands(KelActionInterpreter* interp, int n)
{
    for (int i = 0; i < n; ++i) interp->stackPop();
}

// The text of first orders before second's, byte by byte (UTF-8 order).
inline bool KelTextBelow(KelTaggedValue first, KelTaggedValue second)
{
    OvStringC firstScratch;
    OvStringC secondScratch;
    return std::strcmp(KelOperandTextIn(first, false, firstScratch).c_str(),
                       KelOperandTextIn(second, false, secondScratch).c_str()) < 0;
}

// Pops the n operands and pushes result in their place. Operands the stack
// does not hold read as undefined (taggedAt) and are not popped, so an
// unbalanced stream never takes more than the stack has.
[[gnu::always_inline]] inline void KelReplaceOperands(KelActionInterpreter* interp, int n, KelTaggedValue result)
{
    if (interp->stack.size() >= n) {
        interp->stackPopAndPushTagged(n, result);
        return;
    }
    interp->stackPop(interp->stack.size());
    interp->stackPushTagged(result);
}

inline void KelReplaceOperands(KelActionInterpreter* interp, int n, KelValue* result)
{
    KelReplaceOperands(interp, n, KelTaggedValue::Of(result));
}

// An operand that only the operand stack holds: one reference, waiting in
// the deferred vector, interned nowhere. It dies when it is popped, so the
// result computed from it may take it over instead of a new value.
inline bool KelIsStackOnlyTemporary(const KelValue* operand)
{
    return operand->getRefCount() == 1 && operand->IsQueuedTemporary() && operand->getGCRoot() == 0;
}

// An integer result in place of the n operands on top, held in the stack's word.
[[gnu::always_inline]] inline void KelReplaceOperandsWithInteger(KelActionInterpreter* interp, int n, int32_t result)
{
    KelReplaceOperands(interp, n, KelTaggedValue::Integer(result));
}

// The concatenation of the two texts on top in place of them, when the lower
// is a string value that only the stack holds: its own block (a joined
// text's has room for as much again, a grown one an eighth more) is appended
// to, so a text built by a chain of additions is not copied whole at every
// step. False, with nothing done, otherwise.
inline bool KelAppendToTemporaryText(KelActionInterpreter* interp)
{
    if (interp->stack.size() < 2) return false;
    const KelTaggedValue lowerEntry = interp->stack.at(1);
    if (!lowerEntry.isStringValue() || !KelIsStackOnlyTemporary(lowerEntry.reference())) return false;
    KelValue* const lower = lowerEntry.reference();
    const KelTaggedValue upper = interp->stack.at(0);
    OvStringC& text = static_cast<KelString*>(lower)->str;
    if (upper.isInteger()) {
        text.AppendInteger(upper.integer());
    } else {
        text += KelOperandText(interp->stackAt(0), KelIsSwf7());
    }
    interp->stackPop();
    return true;
}

// The texts of the two operands on top joined, lower first, in their
// place: appended to the lower's own block when only the stack holds it,
// else in a new string value.
inline void KelPushJoinedText(KelActionInterpreter* interp)
{
    if (KelAppendToTemporaryText(interp)) return;
    const KelTaggedValue lower = interp->taggedAt(1);
    const KelTaggedValue upper = interp->taggedAt(0);
    KelString* const result = KelString::Create();
    if (lower.isStringValue() && upper.isStringValue()) {
        result->str.AssignJoined(static_cast<const KelString*>(lower.reference())->str,
                                 static_cast<const KelString*>(upper.reference())->str);
    } else {
        OvStringC lowerScratch;
        OvStringC upperScratch;
        result->str.AssignJoined(KelOperandTextIn(lower, KelIsSwf7(), lowerScratch),
                                 KelOperandTextIn(upper, KelIsSwf7(), upperScratch));
    }
    KelReplaceOperands(interp, 2, result);
}
