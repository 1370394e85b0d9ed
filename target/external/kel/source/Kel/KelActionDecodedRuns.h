// The forms the run loop runs decoded ops in, inline in the loop so that the
// common instructions cost no call: pushes, register stores, pops, branches
// and the integer cases of the operators. Each does what its handler does,
// in the same order, from the operands decoded once, and leaves every case
// it does not cover (a list that does not fit, an operand that is no integer
// held in place) to the handler. Included by the run loop alone.
#pragma once

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelActionOperands.h"
#include "target/external/kel/source/Kel/KelActionStreamOperands.h"
#include "target/external/kel/source/Kel/KelDecodedCode.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"

// The links between decoded ops are made when first followed. An op they
// lead to may have been dropped since: the run loop tests every op it takes,
// and a form that reads the next op itself tests it first (Follows). None
// is null: outside the image lies gKelNoInstruction.
[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::nextOp(LocalContextT* ctx, KelDecodedOp* op)
{
    KelDecodedOp* const next = op->pNext;
    if (next != nullptr) [[likely]] {
        return next;
    }
    return op->pNext = decodedOpAt(ctx, op->pNextAt);
}

[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::targetOp(LocalContextT* ctx, KelDecodedOp* branch)
{
    KelDecodedOp* const target = branch->pTarget;
    if (target != nullptr) [[likely]] {
        return target;
    }
    return branch->pTarget = decodedOpAt(ctx, branch->pTargetAt);
}

namespace KelDecodedRuns {

// Whether next is the live op of the instruction at the instruction pointer.
[[gnu::always_inline]] inline bool Follows(const LocalContextT* ctx, const KelDecodedOp* next)
{
    return next->pOpcode == ctx->pInstruction;
}

}  // namespace KelDecodedRuns

[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::jumpDecoded(LocalContextT* ctx, KelDecodedOp* branch,
                                                                              bool taken)
{
    if (!taken) return nextOp(ctx, branch);
    ctx->pInstruction = branch->pTargetAt;
    if (branch->bBackward) backwardJump();
    return targetOp(ctx, branch);
}

[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::runHandler(LocalContextT* ctx, KelDecodedOp* op)
{
    op->handler(this, ctx);
    // A handler that moved the instruction pointer elsewhere leaves the op
    // to be found again.
    return ctx->pInstruction == op->pNextAt ? nextOp(ctx, op) : &gKelNoInstruction;
}

[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::pushListHead(LocalContextT* ctx, KelDecodedOp* op,
                                                                               int32_t held, bool& goOn)
{
    goOn = false;
    const int32_t count = op->nNumber;
    // A list that does not fit pushes one item at a time, each tested: the handler's way.
    if (stack.GetCapacity() - stack.size() < count) [[unlikely]] {
        return runHandler(ctx, op);
    }
    ctx->pInstruction = op->pNextAt;
    const KelPushItem* const items = op->aItems;
    for (int32_t i = 0; i < count - held; ++i) {
        if (!pushFitting(items[i])) return nextOp(ctx, op);
    }
    goOn = true;
    return nextOp(ctx, op);
}

[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::runPush(LocalContextT* ctx, KelDecodedOp* op)
{
    bool goOn = false;
    return pushListHead(ctx, op, 0, goOn);
}

// A member read of a plain object's own member right after the push of its
// name: the name is neither pushed nor popped, and the member's value takes
// the object's place, as GetMember leaves it. Every other case pushes the
// name and leaves the read to GetMember's handler.
[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::runPushGetMember(LocalContextT* ctx, KelDecodedOp* op)
{
    bool goOn = false;
    KelDecodedOp* const next = pushListHead(ctx, op, 1, goOn);
    if (!goOn) return next;
    if (KelDecodedRuns::Follows(ctx, next) && next->opcode == KelActionGetMember && ctx->pInstruction < ctx->pStopAt &&
        !doUnwindStack() && stack.size() > 0) {
        const KelTaggedValue object = stack.at(0);
        if (object.isReference() && object.reference()->isObject()) {
            const KelObject* const plain = object.reference()->c_object();
            if (KelValue* const own = plain->LookupCached(op->pMemberName, op->memberCache)) {
                ++ctx->pInstruction;
                KelReplaceOperands(this, 1, KelTaggedValue::Unboxed(own));
                return nextOp(ctx, next);
            }
        }
    }
    pushFitting(op->aItems[op->nNumber - 1]);
    return next;
}

// A call by a plain name right after the push of its name: when the
// running function's scope chain or the plain object the code runs in has
// the name, as CallFunction looks it up first, the function is called with
// the name neither pushed nor popped, and so is the argument count when the
// same list pushes it as a held integer. Every other case pushes them and
// leaves the call to CallFunction's handler.
inline KelDecodedOp* KelActionInterpreter::runPushCallFunction(LocalContextT* ctx, KelDecodedOp* op)
{
    const int32_t count = op->nNumber;
    int32_t given = 0;
    const bool countHeld = count >= 2 && heldIntegerOf(op->aItems[count - 2], given);
    bool goOn = false;
    KelDecodedOp* const next = pushListHead(ctx, op, countHeld ? 2 : 1, goOn);
    if (!goOn) return next;
    KelValue* const context = ctx->pCurrentContext;
    if (KelDecodedRuns::Follows(ctx, next) && next->opcode == KelActionCallFunction &&
        ctx->pInstruction < ctx->pStopAt && !doUnwindStack() && ctx->pCurWith == nullptr && context != nullptr &&
        context->isObject()) {
        KelValue* function = mpCurrentFunction != nullptr ? mpCurrentFunction->GetInScopeChain(op->pMemberName) : nullptr;
        if (function == nullptr) function = context->c_object()->LookupCached(op->pMemberName, op->memberCache);
        if (function != nullptr) {
            ++ctx->pInstruction;
            if (!countHeld) {
                // The argument count lies where the name would: on top.
                const KelTaggedValue top = taggedAt(0);
                given = top.tag() == KelTaggedValue::kInteger ? top.integer() : top.toInteger();
            }
            KelFastAddRef(function);
            if (!countHeld) stackPop(std::min(1, stack.size()));
            callFunction(context, function, given);
            KelFastRelease(function);
            return ctx->pInstruction == next->pNextAt ? nextOp(ctx, next) : &gKelNoInstruction;
        }
    }
    if (countHeld && !pushFitting(op->aItems[count - 2])) return next;
    pushFitting(op->aItems[count - 1]);
    return next;
}

[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::runStoreRegister(LocalContextT* ctx, KelDecodedOp* op)
{
    ctx->pInstruction = op->pNextAt;
    KelScriptFunctionBase::SetRegisterTagged(op->nNumber, taggedAt(0));
    KelDecodedOp* const next = nextOp(ctx, op);
    // As the handler: the Pop of an assignment statement runs here.
    if (KelDecodedRuns::Follows(ctx, next) && next->opcode == KelActionPop && ctx->pInstruction < ctx->pStopAt &&
        !doUnwindStack()) {
        ++ctx->pInstruction;
        popStatement();
        return nextOp(ctx, next);
    }
    return next;
}

[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::runBranchIf(LocalContextT* ctx, KelDecodedOp* op)
{
    ctx->pInstruction = op->pNextAt;
    const bool condition = taggedAt(0).toBool();
    KelDecodedOp* const next = jumpDecoded(ctx, op, op->opcode == KelActionBranchIfTrue ? condition : !condition);
    stackPop();
    idleDrain();
    return next;
}

namespace KelDecodedRuns {

[[gnu::always_inline]] inline bool TopTwoHeldIntegers(const KelOperandStack& stack)
{
    return stack.size() >= 2 && stack.at(0).tag() == KelTaggedValue::kInteger &&
           stack.at(1).tag() == KelTaggedValue::kInteger;
}

inline bool Below(int32_t lower, int32_t top)
{
    return lower < top;
}

inline bool Above(int32_t lower, int32_t top)
{
    return lower > top;
}

inline bool Equal(int32_t lower, int32_t top)
{
    return lower == top;
}

}  // namespace KelDecodedRuns

// IntOp(lower, top), as the arithmetic and bit handlers compute it.
template <int32_t (*IntOp)(int32_t, int32_t)>
[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::runIntegerOperator(LocalContextT* ctx,
                                                                                     KelDecodedOp* op)
{
    if (!KelDecodedRuns::TopTwoHeldIntegers(stack)) [[unlikely]] {
        return runHandler(ctx, op);
    }
    stack.replaceTopTwo(KelTaggedValue::Integer(IntOp(stack.at(1).integer(), stack.at(0).integer())));
    return nextOp(ctx, op);
}

template <int32_t Step>
[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::runIntegerStep(LocalContextT* ctx, KelDecodedOp* op)
{
    if (stack.size() < 1 || stack.at(0).tag() != KelTaggedValue::kInteger) [[unlikely]] {
        return runHandler(ctx, op);
    }
    stack.slotAt(0) = KelTaggedValue::Integer(KelWrapAdd(stack.at(0).integer(), Step));
    return nextOp(ctx, op);
}

// A comparison's result, its opcode byte passed and `onStack` of its two
// operands still on the stack, as the comparison handlers take it: a
// conditional branch that runs next takes the result at once, else the
// boolean takes the operands' place.
[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::takeComparison(LocalContextT* ctx,
                                                                                 KelDecodedOp* comparison, bool result,
                                                                                 int onStack)
{
    KelDecodedOp* const next = nextOp(ctx, comparison);
    const bool branchNext = KelDecodedRuns::Follows(ctx, next) &&
                            (next->opcode == KelActionBranchIfTrue || next->opcode == KelActionBranchIfFalse);
    const KelTaggedValue boolean = KelTaggedValue::Boolean(result);
    if (branchNext && ctx->pInstruction < ctx->pStopAt && !doUnwindStack()) {
        // A branch whose operand leaves the image ends the stream there, the boolean pushed.
        if (next->kind != KelDecodedKind::kBranchIf) [[unlikely]] {
            ctx->pInstruction = ctx->image.pBytes + ctx->image.nSize;
            if (onStack == 0) stack.appendUnchecked(boolean);
            if (onStack == 1) stack.slotAt(0) = boolean;
            if (onStack == 2) stack.replaceTopTwo(boolean);
            return &gKelNoInstruction;
        }
        ctx->pInstruction = next->pNextAt;
        // The operands left are held integers: no reference to give back.
        for (int i = 0; i < onStack; ++i) stack.removeTop();
        KelDecodedOp* const after = jumpDecoded(ctx, next, result == (next->opcode == KelActionBranchIfTrue));
        idleDrain();
        return after;
    }
    if (onStack == 0) stack.appendUnchecked(boolean);
    if (onStack == 1) stack.slotAt(0) = boolean;
    if (onStack == 2) stack.replaceTopTwo(boolean);
    return next;
}

// Compare(lower, top), as the comparison handlers do it.
template <bool (*Compare)(int32_t, int32_t)>
[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::runIntegerComparison(LocalContextT* ctx,
                                                                                       KelDecodedOp* op)
{
    if (!KelDecodedRuns::TopTwoHeldIntegers(stack)) [[unlikely]] {
        return runHandler(ctx, op);
    }
    return takeComparison(ctx, op, Compare(stack.at(1).integer(), stack.at(0).integer()), 2);
}

// What a push item pushes, when that is a held integer, read with nothing
// done: a register outside the block, which the push reports, and any
// other value answer false.
[[gnu::always_inline]] inline bool KelActionInterpreter::heldIntegerOf(KelPushItem item, int32_t& value) const
{
    KelTaggedValue entry = item.word();
    if (!item.isWord()) {
        if (item.kind() == KelPushItem::kRegister) {
            const KelTaggedValue* const slot = KelScriptFunctionBase::RegisterSlot(item.number());
            if (slot == nullptr) return false;
            entry = *slot;
            if (entry.isReference()) entry = KelTaggedValue::Unboxed(entry.reference());
        } else {
            entry = KelTaggedValue::Unboxed(OrUndefined(constantPool.At(item.number())));
        }
    }
    if (entry.tag() != KelTaggedValue::kInteger) return false;
    value = entry.integer();
    return true;
}

// A fused push list (kPushAdd and the rest): the items before the
// operands are pushed. When the operator runs next and both operands are
// held integers they are read instead of pushed (the lower from the stack's
// top under a one-item list), the operator's opcode byte is passed and
// `taken` is set; every other case pushes the operands too and leaves the
// operator to run. Returns the op that runs next: the operator's, unless
// the list did not fit.
[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::pushOperands(LocalContextT* ctx, KelDecodedOp* op,
                                                                               KelDecodedKind operatorKind,
                                                                               int32_t& lower, int32_t& top,
                                                                               bool& taken)
{
    taken = false;
    bool goOn = false;
    KelDecodedOp* const next = pushListHead(ctx, op, 2, goOn);
    if (!goOn) return next;
    const int32_t count = op->nNumber;
    const KelPushItem* const items = op->aItems;
    const int32_t first = count >= 2 ? count - 2 : 0;
    if (KelDecodedRuns::Follows(ctx, next) && next->kind == operatorKind && ctx->pInstruction < ctx->pStopAt &&
        !doUnwindStack() && heldIntegerOf(items[count - 1], top)) {
        if (count >= 2 ? heldIntegerOf(items[count - 2], lower)
                       : stack.size() >= 1 && stack.at(0).tag() == KelTaggedValue::kInteger) {
            if (count < 2) lower = stack.at(0).integer();
            ++ctx->pInstruction;
            taken = true;
            return next;
        }
    }
    for (int32_t i = first; i < count; ++i) {
        if (!pushFitting(items[i])) break;
    }
    return next;
}

template <int32_t (*IntOp)(int32_t, int32_t), KelDecodedKind Operator>
[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::runPushOperator(LocalContextT* ctx, KelDecodedOp* op)
{
    int32_t lower = 0;
    int32_t top = 0;
    bool taken = false;
    KelDecodedOp* const next = pushOperands(ctx, op, Operator, lower, top, taken);
    if (!taken) return next;
    const KelTaggedValue result = KelTaggedValue::Integer(IntOp(lower, top));
    if (op->nNumber >= 2) {
        stack.appendUnchecked(result);
    } else {
        stack.slotAt(0) = result;
    }
    return nextOp(ctx, next);
}

template <bool (*Compare)(int32_t, int32_t), KelDecodedKind Operator>
[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::runPushComparison(LocalContextT* ctx,
                                                                                    KelDecodedOp* op)
{
    int32_t lower = 0;
    int32_t top = 0;
    bool taken = false;
    KelDecodedOp* const next = pushOperands(ctx, op, Operator, lower, top, taken);
    if (!taken) return next;
    return takeComparison(ctx, next, Compare(lower, top), op->nNumber >= 2 ? 0 : 1);
}

[[gnu::always_inline]] inline KelDecodedOp* KelActionInterpreter::runDecoded(LocalContextT* ctx, KelDecodedOp* op)
{
    switch (op->kind) {
        case KelDecodedKind::kPush:
            return runPush(ctx, op);
        case KelDecodedKind::kPushGetMember:
            return runPushGetMember(ctx, op);
        case KelDecodedKind::kPushAdd:
            return runPushOperator<KelWrapAdd, KelDecodedKind::kAdd>(ctx, op);
        case KelDecodedKind::kPushSubtract:
            return runPushOperator<KelWrapSubtract, KelDecodedKind::kSubtract>(ctx, op);
        case KelDecodedKind::kPushMultiply:
            return runPushOperator<KelWrapMultiply, KelDecodedKind::kMultiply>(ctx, op);
        case KelDecodedKind::kPushBitAnd:
            return runPushOperator<KelBitAnd, KelDecodedKind::kBitAnd>(ctx, op);
        case KelDecodedKind::kPushBitOr:
            return runPushOperator<KelBitOr, KelDecodedKind::kBitOr>(ctx, op);
        case KelDecodedKind::kPushBitXor:
            return runPushOperator<KelBitXor, KelDecodedKind::kBitXor>(ctx, op);
        case KelDecodedKind::kPushLess:
            return runPushComparison<KelDecodedRuns::Below, KelDecodedKind::kLess>(ctx, op);
        case KelDecodedKind::kPushGreater:
            return runPushComparison<KelDecodedRuns::Above, KelDecodedKind::kGreater>(ctx, op);
        case KelDecodedKind::kPushEqual:
            return runPushComparison<KelDecodedRuns::Equal, KelDecodedKind::kEqual>(ctx, op);
        case KelDecodedKind::kPushCallFunction:
            return runPushCallFunction(ctx, op);
        case KelDecodedKind::kStoreRegister:
            return runStoreRegister(ctx, op);
        case KelDecodedKind::kPop:
            popStatement();
            return nextOp(ctx, op);
        case KelDecodedKind::kBranchAlways: {
            KelDecodedOp* const next = jumpDecoded(ctx, op, true);
            idleDrain();
            return next;
        }
        case KelDecodedKind::kBranchIf:
            return runBranchIf(ctx, op);
        case KelDecodedKind::kAdd:
            return runIntegerOperator<KelWrapAdd>(ctx, op);
        case KelDecodedKind::kSubtract:
            return runIntegerOperator<KelWrapSubtract>(ctx, op);
        case KelDecodedKind::kMultiply:
            return runIntegerOperator<KelWrapMultiply>(ctx, op);
        case KelDecodedKind::kBitAnd:
            return runIntegerOperator<KelBitAnd>(ctx, op);
        case KelDecodedKind::kBitOr:
            return runIntegerOperator<KelBitOr>(ctx, op);
        case KelDecodedKind::kBitXor:
            return runIntegerOperator<KelBitXor>(ctx, op);
        case KelDecodedKind::kIncrement:
            return runIntegerStep<1>(ctx, op);
        case KelDecodedKind::kDecrement:
            return runIntegerStep<-1>(ctx, op);
        case KelDecodedKind::kLess:
            return runIntegerComparison<KelDecodedRuns::Below>(ctx, op);
        case KelDecodedKind::kGreater:
            return runIntegerComparison<KelDecodedRuns::Above>(ctx, op);
        case KelDecodedKind::kEqual:
            return runIntegerComparison<KelDecodedRuns::Equal>(ctx, op);
        default:
            return runHandler(ctx, op);
    }
}
