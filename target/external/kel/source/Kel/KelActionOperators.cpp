// The handlers that compute on the operands on top of the stack: the
// arithmetic, logic and bit operations, increment and decrement, and the
// ordering and equality tests. Integers stay integers where both operands
// are integers and wrap in 32 bits; everything else computes in single
// precision; float equality is a tolerance test.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"

#include "common/base/core/Numeric.h"
#include "target/external/kel/source/Kel/KelActionOperands.h"
#include "target/external/kel/source/Kel/KelActionStreamOperands.h"
#include "target/external/kel/source/Kel/KelIsNaN.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/string/KelString.h"

#include <bit>
#include <cmath>

namespace {

// The tolerance of the typed equality tests, a single-precision constant.
constexpr float kEqualTolerance = std::bit_cast<float>(0x3A83126Fu);

// The cast is unchecked, so isInteger() must already hold for value. The callers below test for it
// first.
int32_t IntOf(const KelValue* value)
{
    return static_cast<const KelInteger*>(value)->GetInt();
}

bool BothIntegers(const KelValue* a, const KelValue* b)
{
    return a->isInteger() && b->isInteger();
}

// Booleans and numeric texts do not count as numbers here; the equality tests below treat them
// apart.
bool IsNumber(const KelValue* value)
{
    return value->isInteger() || value->isFloat();
}

// The bound itself is outside the tolerance, and a NaN on either side gives false, since a
// comparison with NaN fails.
bool Near(float x, float y)
{
    return std::fabs(x - y) < kEqualTolerance;
}

using Tagged = KelTaggedValue;

// The result must be complete before the call, because the operands are popped here and a value
// that only the stack holds dies with them.
void Push2(KelActionInterpreter* interp, KelTaggedValue result)
{
    KelReplaceOperands(interp, 2, result);
}

Tagged Bool(bool value)
{
    return Tagged::Boolean(value);
}

[[gnu::always_inline]] inline bool BothIntegers(Tagged a, Tagged b)
{
    return a.isInteger() && b.isInteger();
}

// Outside version 7 this is false even for undefined operands, so the callers go on to convert
// them like other values.
bool EitherUndefinedUnder7(Tagged a, Tagged b)
{
    return KelIsSwf7() && (a.isUndefined() || b.isUndefined());
}

// A comparison of two integers in place of the two operands. Followed by a
// conditional branch, which would pop the boolean at once, the branch is
// taken here on the result and no boolean is made.
void PushComparison(KelActionInterpreter* interp, LocalContextT* ctx, bool result)
{
    // The path below pops two entries outright. A shorter stack goes to Push2 instead, which pops
    // only what is there.
    if (interp->stack.size() >= 2) {
        // ifTrue also records which of the two branches follows, for the test at branchOn.
        const bool ifTrue = interp->nextRunsAs(ctx, KelActionBranchIfTrue);
        if (ifTrue || interp->nextRunsAs(ctx, KelActionBranchIfFalse)) {
            // Steps past the branch instruction so that TakeAligned reads the operand that belongs
            // to it.
            ++ctx->pInstruction;
            const unsigned char* const operand = TakeAligned(ctx, KelOperand::Branch);
            // Without a readable operand no branch can be taken, so the comparison leaves its
            // boolean as it does elsewhere.
            if (operand == nullptr) return Push2(interp, Bool(result));
            // Comparison and branch together leave the stack two entries shorter, so nothing is
            // pushed in return.
            interp->stackPop(2);
            // The branch is taken when the result matches its kind. With 3 below 5, LessThan gives
            // true: BranchIfTrue compares true == true and jumps, while BranchIfFalse compares
            // true == false and falls through.
            interp->branchOn(ctx, operand, result == ifTrue);
            return;
        }
    }
    Push2(interp, Bool(result));
}

// Add, Subtract and Multiply: integers when both operands are, else floats.
template <int32_t (*IntOp)(int32_t, int32_t), float (*FloatOp)(float, float)>
void Arithmetic(KelActionInterpreter* interp)
{
    // The top of the stack is the right operand and the entry below it the left, hence b before a
    // in the calls. Pushing 7, then 2, and subtracting gives 7 - 2 = 5.
    const Tagged a = interp->taggedAt(0);
    const Tagged b = interp->taggedAt(1);
    if (BothIntegers(a, b)) {
        // Overflow wraps instead of turning into a float: 2147483647 + 1 gives -2147483648.
        KelReplaceOperandsWithInteger(interp, 2, IntOp(b.integer(), a.integer()));
    } else if (EitherUndefinedUnder7(a, b)) {
        Push2(interp, Tagged::Undefined());
    } else {
        // One operand that is no integer is enough to bring both to single precision, where large
        // integers lose their low digits: 16777217 plus 0.0 gives 16777216.
        Push2(interp, Tagged::Float(FloatOp(b.toFloat(), a.toFloat())));
    }
}

// This and the functions like it give the float operators a name, since a template argument cannot
// be a built-in operator.
float FloatAdd(float x, float y)
{
    return x + y;
}
float FloatSubtract(float x, float y)
{
    return x - y;
}
float FloatMultiply(float x, float y)
{
    return x * y;
}

// Divide and Modulo: always in floats; a divisor of 0 gives undefined.
template <float (*FloatOp)(float, float)>
void Division(KelActionInterpreter* interp)
{
    const Tagged a = interp->taggedAt(0);
    const Tagged b = interp->taggedAt(1);
    // The divisor is the top operand, converted once for both the zero test and the division. Two
    // integers take this path too, so 7 divided by 2 gives 3.5 and 6 divided by 3 gives the float
    // 2.0.
    const float divisor = a.toFloat();
    // Negative zero also equals 0.0f and gives undefined. A NaN divisor does not, so it goes
    // through to the operation and the result is NaN.
    if (EitherUndefinedUnder7(a, b) || divisor == 0.0f) {
        Push2(interp, Tagged::Undefined());
        return;
    }
    Push2(interp, Tagged::Float(FloatOp(b.toFloat(), divisor)));
}

float FloatDivide(float x, float y)
{
    return x / y;
}
float FloatModulo(float x, float y)
{
    return std::fmod(x, y);
}

// The bit operations work on the integer conversions of both operands.
template <int32_t (*IntOp)(int32_t, int32_t)>
void Bitwise(KelActionInterpreter* interp)
{
    const Tagged a = interp->taggedAt(0);
    const Tagged b = interp->taggedAt(1);
    if (BothIntegers(a, b)) {
        KelReplaceOperandsWithInteger(interp, 2, IntOp(b.integer(), a.integer()));
    } else if (EitherUndefinedUnder7(a, b)) {
        Push2(interp, Tagged::Undefined());
    } else {
        // The result is an integer even when both operands were floats or texts.
        KelReplaceOperandsWithInteger(interp, 2, IntOp(b.toInteger(), a.toInteger()));
    }
}

// Bitwise passes the lower operand as x and the top one as count. A negative count reaches the
// helper as a large unsigned word: -1 becomes 4294967295.
int32_t BitLShift(int32_t x, int32_t count)
{
    return static_cast<int32_t>(ShiftLeft32(static_cast<uint32_t>(x), static_cast<uint32_t>(count)));
}
int32_t BitRShift(int32_t x, int32_t count)
{
    return ShiftRightArith32(x, static_cast<uint32_t>(count));
}
// The shifted word is read back as signed, so one with its top bit set comes out negative:
// 0xFFFFFFFF gives -1.
int32_t BitURShift(int32_t x, int32_t count)
{
    return static_cast<int32_t>(ShiftRightLogical32(static_cast<uint32_t>(x), static_cast<uint32_t>(count)));
}

// Increment and Decrement.
template <int32_t Step>
void StepOperand(KelActionInterpreter* interp)
{
    const Tagged a = interp->taggedAt(0);
    Tagged result;
    if (a.isInteger()) {
        // Wraps at the ends of the range: decrementing -2147483648 gives 2147483647.
        return KelReplaceOperandsWithInteger(interp, 1, KelWrapAdd(a.integer(), Step));
    } else if (KelIsSwf7() && a.isUndefined()) {
        result = Tagged::Undefined();
    } else {
        // Whatever is not held as an integer becomes a float, a text or a boolean included.
        result = Tagged::Float(a.toFloat() + static_cast<float>(Step));
    }
    KelReplaceOperands(interp, 1, result);
}

// A level's root instance compares as the undefined value.
const KelValue* EqualityOperand(const KelValue* value)
{
    // Two such instances therefore equal each other in TypedEquals, even when they are different
    // objects.
    return value->getVtblIndex() == KelVFT_CharacterLevelInst ? gpUndefinedValue : value;
}

// Values of these kinds may equal one another across kinds in TypedEquals; other values need a
// partner of their own kind.
bool IsPrimitive(const KelValue* value)
{
    return IsNumber(value) || value->isBoolean() || KelIsStringValue(value);
}

// A float, or a string whose text holds a point.
bool IsFractional(const KelValue* value)
{
    return value->isFloat() || (KelIsStringValue(value) && KelOperandText(value, false).Find('.', 0) >= 0);
}

// Here a is the top operand and b the one below. The tests run from the narrowest to the widest:
// undefined values, kinds that cannot match, pairs of one kind, a number against another
// primitive, and last the identity of the objects. The order matters, because later tests rely on
// the pairs that earlier ones have already answered.
bool TypedEquals(const KelValue* a, const KelValue* b)
{
    a = EqualityOperand(a);
    b = EqualityOperand(b);
    const bool aUndefined = a->isUndefined();
    const bool bUndefined = b->isUndefined();
    // Under version 7 undefined equals only undefined, settled before a conversion could make it
    // match a number.
    if (KelIsSwf7() && (aUndefined || bUndefined)) return aUndefined && bUndefined;
    // Integer 1 and the text "1" differ in kind but pass on, as both are primitive. Two objects of
    // one kind pass on as well and end at the identity test.
    if (!(IsPrimitive(a) && IsPrimitive(b)) && a->getVtblIndex() != b->getVtblIndex()) {
        return aUndefined && bUndefined;
    }
    if (aUndefined) return true;
    if (BothIntegers(a, b)) return IntOf(a) == IntOf(b);
    // Two floats must match exactly; a difference below kEqualTolerance still makes them unequal,
    // and a NaN does not equal itself.
    if (a->isFloat() && b->isFloat()) return a->toFloat() == b->toFloat();
    // Two texts compare as texts, not as numbers, so "1" and "1.0" are unequal.
    if (KelIsStringValue(a) && KelIsStringValue(b)) return KelOperandText(a, false).Equal(KelOperandText(b, false));

    // At least one side is a number and the other can be read as one.
    if ((IsNumber(a) && !_isNaN(b)) || (IsNumber(b) && !_isNaN(a))) {
        if (a->isInteger()) {
            // The tolerance applies only when the other side is a float or a text with a point.
            // Integer 1 against "1.5" compares as floats, against "1" as integers.
            return IsFractional(b) ? Near(static_cast<float>(IntOf(a)), b->toFloat()) : IntOf(a) == b->toInteger();
        }
        if (b->isInteger()) {
            return IsFractional(a) ? Near(static_cast<float>(IntOf(b)), a->toFloat()) : IntOf(b) == a->toInteger();
        }
        // Neither side is an integer and two floats were answered above, so this is a float
        // against a text or a boolean.
        return Near(a->toFloat(), b->toFloat());
    }

    // Not symmetric for booleans, as on the console: true on top of 1 is
    // equal, 1 on top of true is not.
    if (KelIsStringValue(a) && !b->isBoolean()) return KelOperandText(a, false).Equal(KelOperandText(b, false));
    // Two booleans are also settled here, by value rather than by object.
    if (a->isBoolean() && !KelIsStringValue(b)) return a->toInteger() == b->toInteger();
    // Objects of one kind are equal only if they are the same object. A boolean and a text also
    // end here, in either order, and so are unequal.
    return a == b;
}

bool StrictEquals(const KelValue* a, const KelValue* b)
{
    a = EqualityOperand(a);
    b = EqualityOperand(b);
    if (KelIsSwf7() && (a->isUndefined() || b->isUndefined())) return a->isUndefined() && b->isUndefined();
    // Kinds must match, except that integer and float count as one: 1 and 1.0 can be strictly
    // equal, 1 and "1" cannot.
    if (!(IsNumber(a) && IsNumber(b)) && a->getVtblIndex() != b->getVtblIndex()) return false;
    switch (a->getVtblIndex()) {
        // Unlike the typed equality, letter case does not count here.
        case KelVFT_StringValue:
        case KelVFT_StringObject:
            return KelOperandText(a, false).EqualNoCase(KelOperandText(b, false));
        // The other side may be an integer here, since the kind test lets mixed numbers through.
        case KelVFT_Float:
            return Near(a->toFloat(), b->toFloat());
        case KelVFT_Integer:
        case KelVFT_Boolean:
            // An integer meets an integer or a float here, while a boolean can only meet a
            // boolean. That pair takes the Near arm as 1.0 or 0.0, so true equals true and differs
            // from false.
            return b->isInteger() ? a->toInteger() == IntOf(b) : Near(static_cast<float>(a->toInteger()), b->toFloat());
        default:
            return a == b;
    }
}

}  // namespace

// Texts are converted to numbers here and not joined; Add2 is the addition that joins them.
void KelActionInterpreter::_FunctionKelActionAdd(KelActionInterpreter* interp, LocalContextT*)
{
    Arithmetic<KelWrapAdd, FloatAdd>(interp);
}

void KelActionInterpreter::_FunctionKelActionSubtract(KelActionInterpreter* interp, LocalContextT*)
{
    Arithmetic<KelWrapSubtract, FloatSubtract>(interp);
}

void KelActionInterpreter::_FunctionKelActionMultiply(KelActionInterpreter* interp, LocalContextT*)
{
    Arithmetic<KelWrapMultiply, FloatMultiply>(interp);
}

void KelActionInterpreter::_FunctionKelActionDivide(KelActionInterpreter* interp, LocalContextT*)
{
    Division<FloatDivide>(interp);
}

void KelActionInterpreter::_FunctionKelActionModulo(KelActionInterpreter* interp, LocalContextT*)
{
    Division<FloatModulo>(interp);
}

// Truth is taken from the numeric value of each operand, whereas Not asks toBool(). Under version
// 7 an undefined operand makes the result undefined, even if the other one is false.
void KelActionInterpreter::_FunctionKelActionAnd(KelActionInterpreter* interp, LocalContextT*)
{
    const Tagged a = interp->taggedAt(0);
    const Tagged b = interp->taggedAt(1);
    if (EitherUndefinedUnder7(a, b)) return Push2(interp, Tagged::Undefined());
    // A NaN is not 0.0, so it counts as true.
    const bool result =
        BothIntegers(a, b) ? a.integer() != 0 && b.integer() != 0 : a.toFloat() != 0.0f && b.toFloat() != 0.0f;
    Push2(interp, Bool(result));
}

// An undefined operand under version 7 outweighs a true one, since it is tested first.
void KelActionInterpreter::_FunctionKelActionOr(KelActionInterpreter* interp, LocalContextT*)
{
    const Tagged a = interp->taggedAt(0);
    const Tagged b = interp->taggedAt(1);
    if (EitherUndefinedUnder7(a, b)) return Push2(interp, Tagged::Undefined());
    const bool result =
        BothIntegers(a, b) ? a.integer() != 0 || b.integer() != 0 : a.toFloat() != 0.0f || b.toFloat() != 0.0f;
    Push2(interp, Bool(result));
}

// There is no undefined test, so the result is a boolean under version 7 too. On an empty stack
// the operand reads as undefined and the result is still pushed.
void KelActionInterpreter::_FunctionKelActionNot(KelActionInterpreter* interp, LocalContextT*)
{
    KelReplaceOperands(interp, 1, Bool(!interp->taggedAt(0).toBool()));
}

// Both operands are compared as numbers, two texts included; Equals2 is the one that compares
// texts as such.
void KelActionInterpreter::_FunctionKelActionEquals(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const Tagged a = interp->taggedAt(0);
    const Tagged b = interp->taggedAt(1);
    if (EitherUndefinedUnder7(a, b)) return Push2(interp, Tagged::Undefined());
    if (BothIntegers(a, b)) return PushComparison(interp, ctx, a.integer() == b.integer());
    // The difference is rounded to single precision, the bound is double.
    const float difference = std::fabs(a.toFloat() - b.toFloat());
    // 1 and 1.0005 therefore count as equal.
    Push2(interp, Bool(static_cast<double>(difference) < 0.001));
}

// Tests whether the lower operand is below the top one: 3 pushed before 5 gives true. Texts
// compare by their numeric value, and only two integers can be joined with a following branch. A
// NaN makes the result false.
void KelActionInterpreter::_FunctionKelActionLessThan(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const Tagged a = interp->taggedAt(0);
    const Tagged b = interp->taggedAt(1);
    if (BothIntegers(a, b)) return PushComparison(interp, ctx, b.integer() < a.integer());
    if (EitherUndefinedUnder7(a, b)) return Push2(interp, Tagged::Undefined());
    Push2(interp, Bool(b.toFloat() < a.toFloat()));
}

void KelActionInterpreter::_FunctionKelActionBitAnd(KelActionInterpreter* interp, LocalContextT*)
{
    Bitwise<KelBitAnd>(interp);
}

void KelActionInterpreter::_FunctionKelActionBitOr(KelActionInterpreter* interp, LocalContextT*)
{
    Bitwise<KelBitOr>(interp);
}

void KelActionInterpreter::_FunctionKelActionBitXor(KelActionInterpreter* interp, LocalContextT*)
{
    Bitwise<KelBitXor>(interp);
}

// The top operand is the count and the one below it the value to shift.
void KelActionInterpreter::_FunctionKelActionBitLShift(KelActionInterpreter* interp, LocalContextT*)
{
    Bitwise<BitLShift>(interp);
}

void KelActionInterpreter::_FunctionKelActionBitRShift(KelActionInterpreter* interp, LocalContextT*)
{
    Bitwise<BitRShift>(interp);
}

// The console's runtime left both operands on the stack here, which threw
// every later value of the stream off; this shifts as its siblings do.
void KelActionInterpreter::_FunctionKelActionBitURShift(KelActionInterpreter* interp, LocalContextT*)
{
    Bitwise<BitURShift>(interp);
}

void KelActionInterpreter::_FunctionKelActionIncrement(KelActionInterpreter* interp, LocalContextT*)
{
    StepOperand<1>(interp);
}

void KelActionInterpreter::_FunctionKelActionDecrement(KelActionInterpreter* interp, LocalContextT*)
{
    StepOperand<-1>(interp);
}

// One text is enough to make this a join, lower operand first.
void KelActionInterpreter::_FunctionKelActionAdd2(KelActionInterpreter* interp, LocalContextT*)
{
    const Tagged ta = interp->taggedAt(0);
    const Tagged tb = interp->taggedAt(1);
    if (BothIntegers(ta, tb)) return KelReplaceOperandsWithInteger(interp, 2, KelWrapAdd(ta.integer(), tb.integer()));
    // This comes before the undefined test, so under version 7 "a" plus undefined gives the text
    // "aundefined" and not undefined.
    if (ta.isStringValue() || tb.isStringValue()) {
        return KelPushJoinedText(interp);
    }
    if (EitherUndefinedUnder7(ta, tb)) return Push2(interp, Tagged::Undefined());
    // An integer with a value that is neither float nor text stays an integer: 2 plus true gives
    // 3.
    if ((ta.isInteger() || tb.isInteger()) && !ta.isFloat() && !tb.isFloat()) {
        return KelReplaceOperandsWithInteger(interp, 2, KelWrapAdd(ta.toInteger(), tb.toInteger()));
    }
    // Reached with a float on either side, or with no integer at all, so true plus true gives the
    // float 2.0.
    Push2(interp, Tagged::Float(ta.toFloat() + tb.toFloat()));
}

void KelActionInterpreter::_FunctionKelActionLessThan2(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const Tagged ta = interp->taggedAt(0);
    const Tagged tb = interp->taggedAt(1);
    if (BothIntegers(ta, tb)) return PushComparison(interp, ctx, tb.integer() < ta.integer());
    if (EitherUndefinedUnder7(ta, tb)) return Push2(interp, Tagged::Undefined());
    // The lower operand goes first. Texts order by their bytes, so "10" is below "9".
    if (ta.isStringValue() && tb.isStringValue()) return Push2(interp, Bool(KelTextBelow(tb, ta)));
    // This follows the test for two texts, so words can still be ordered. For the other pairs a
    // NaN gives undefined, not false.
    if (_isNaN(ta) || _isNaN(tb)) return Push2(interp, Tagged::Undefined());
    if (ta.isFloat() || tb.isFloat()) return Push2(interp, Bool(tb.toFloat() < ta.toFloat()));
    // With no float involved both sides are cut to integers, even a text that holds a point.
    Push2(interp, Bool(tb.toInteger() < ta.toInteger()));
}

// Unlike LessThan2 there is no numeric-text test: a text that is no number reads as 0.
void KelActionInterpreter::_FunctionKelActionGreater(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const Tagged ta = interp->taggedAt(0);
    const Tagged tb = interp->taggedAt(1);
    if (BothIntegers(ta, tb)) return PushComparison(interp, ctx, tb.integer() > ta.integer());
    if (EitherUndefinedUnder7(ta, tb)) return Push2(interp, Tagged::Undefined());
    // The arguments are swapped against LessThan2: the lower text is greater when the top one
    // orders before it.
    if (ta.isStringValue() && tb.isStringValue()) return Push2(interp, Bool(KelTextBelow(ta, tb)));
    if (ta.isFloat() || tb.isFloat()) return Push2(interp, Bool(tb.toFloat() > ta.toFloat()));
    Push2(interp, Bool(tb.toInteger() > ta.toInteger()));
}

// The top operand must stay the first argument, because TypedEquals is not symmetric. The result
// is a boolean even for undefined operands under version 7.
void KelActionInterpreter::_FunctionKelActionEquals2(KelActionInterpreter* interp, LocalContextT*)
{
    Push2(interp, Bool(TypedEquals(interp->stackAt(0), interp->stackAt(1))));
}

void KelActionInterpreter::_FunctionKelActionStrictEquals(KelActionInterpreter* interp, LocalContextT*)
{
    Push2(interp, Bool(StrictEquals(interp->stackAt(0), interp->stackAt(1))));
}
