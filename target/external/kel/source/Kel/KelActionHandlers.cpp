// The handlers that only move values (literals, pushes, the dictionary,
// registers, branches, pop, duplicate, swap, return, throw and try), and the
// dispatch table. Each handler steps the instruction pointer over its own
// operand; an operand that would not lie in the image (a stream that was
// never checked) ends the stream instead.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"

#include "common/base/core/ByteOrder.h"
#include "platform/os/OSThread.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelActionStreamOperands.h"
#include "target/external/kel/source/Kel/KelItemTable.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/string/KelString.h"

#include <utility>

namespace {

// Taken backward branches between two chances for other threads to run.
constexpr uint32_t kBranchesPerPreemption = 4096;

}  // namespace

// Moves the instruction pointer by the operand's delta when the branch is taken. The callers have
// already stepped over the operand, so the delta counts from the instruction after the branch, as
// DecodeBranch counts it from pNextAt. In an image of 100 bytes with the pointer at offset 40, a
// delta of -16 leads to offset 24, while a delta of 80 gives 120, which is outside, so the pointer
// goes to offset 100, the end.
void KelActionInterpreter::branch(LocalContextT* ctx, const unsigned char* operand, bool taken)
{
    // Nothing to do here: the pointer already stands on the instruction after the branch.
    if (!taken) return;
    const int32_t delta = StoredGet<KelAction_BranchAddress, KelAction_BranchAddress::nTargetDelta>(operand);
    // The sum is made in 64 bits, so a delta near the limits of int32_t cannot wrap round to an
    // offset that looks inside the image.
    const int64_t target = int64_t(ctx->pInstruction - ctx->image.pBytes) + delta;
    // Prepared streams branch to their own instructions; any other target ends the stream.
    const bool inside = target >= 0 && target < int64_t(ctx->image.nSize);
    // The end of the image is one past its last byte, where decodedOpAt answers gKelNoInstruction.
    ctx->pInstruction = ctx->image.pBytes + (inside ? target : int64_t(ctx->image.nSize));
    // The sign of the delta decides, not where the pointer ended up: a negative delta that left
    // the image counts too, and a delta of 0 does not. DecodeBranch sets bBackward by the same
    // rule.
    if (delta < 0) backwardJump();
}

// Both ways of taking a branch come through here, the handlers by branch() and the decoded forms
// by jumpDecoded, so a loop is counted alike whichever runs it. The other threads get their chance
// at the 4096th backward jump, the 8192nd and so on.
void KelActionInterpreter::backwardJump()
{
    // A loop in a script must not keep the other threads from running for ever.
    if (++mnBackwardBranches % kBranchesPerPreemption == 0) OSPreemptionPoint();
    // Runs at every backward jump, not just at those that reach the preemption point.
    countStep();
}

// The work lies in popStatement because the decoded kPop form and the Pop folded into
// runStoreRegister call it too; a change there reaches all of them.
void KelActionInterpreter::_FunctionKelActionPop(KelActionInterpreter* interp, LocalContextT*)
{
    interp->popStatement();
}

// The top is read as a tagged word, so an integer held in place is duplicated as such and stays
// open to the integer forms of the operators.
void KelActionInterpreter::_FunctionKelActionPushDuplicate(KelActionInterpreter* interp, LocalContextT*)
{
    interp->stackPushTagged(interp->taggedAt(0));
}

void KelActionInterpreter::_FunctionKelActionStackSwap(KelActionInterpreter* interp, LocalContextT*)
{
    // With fewer than two values there is nothing to exchange, and the stack is left as it is.
    if (interp->stack.size() < 2) return;
    // The two slots trade contents in place: nothing is pushed or popped, so the depth of the
    // stack stays the same and no capacity test is needed.
    std::swap(interp->stack.slotAt(0), interp->stack.slotAt(1));
}

// Pushes a whole list. The operand gives a count and the place of an array of slots elsewhere in
// the image, and each slot is a big-endian handle into the item table. The items go on in list
// order, so the last one ends on top, where a following operator or member read expects it.
// DecodePush reads the same record under the same tests, and pushListHead falls back to this
// handler when a list does not fit; the three have to agree.
void KelActionInterpreter::_FunctionKelActionPush(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const pool = TakeAligned(ctx, KelOperand::Pool);
    if (pool == nullptr) return;
    const int32_t count = StoredGet<KelConstantPool, KelConstantPool::nItems>(pool);
    // A negative count is taken as an empty list. This has to be tested before the count is
    // widened to uint64_t below, where -1 would become a huge number.
    if (count <= 0) return;
    // The whole array is checked in one go, so the loops below can read any slot without a test.
    // The size is computed in 64 bits: at 4 bytes a slot, a count of 0x40000000 would come to
    // 2^32, which is 0 in 32 bits and would pass as an empty range.
    const unsigned char* const slots = ctx->image.Resolve(StoredGet<KelConstantPool, KelConstantPool::apItems>(pool),
                                                          uint64_t(count) * KelConstantPool::kItemSize);
    if (slots == nullptr) return;
    const KelItemTable* const items = ctx->pItems;
    KelOperandStack& stack = interp->stack;
    // The slow way serves a stream without an item table and a list longer than the room left:
    // with 3 free slots and 5 items, each push has to do its own capacity test.
    if (items == nullptr || stack.GetCapacity() - stack.size() < count) {
        // The abort flag is read before each item, so once a push has aborted execution the rest
        // of the list is dropped.
        for (int32_t i = 0; i < count && !interp->mbAbortExecution; ++i) {
            const uint32_t handle = LoadBE32(slots + uint32_t(i) * KelConstantPool::kItemSize);
            // Without a table, or for a handle that yields null, a value is still pushed, which
            // keeps the stack as deep as the list is long.
            interp->stackPushIndirect(OrUndefined(items != nullptr ? items->At(handle) : nullptr));
        }
        return;
    }
    // Every push of the list fits: most lists are a few registers and
    // constants, pushed without the capacity test of each single push, each
    // from the word its item was decoded into when the stream was prepared.
    for (int32_t i = 0; i < count; ++i) {
        // A push that fails ends the list, and the items before it stay on the stack. pushListHead
        // stops in the same way.
        if (!interp->pushFitting(items->PushItemAt(LoadBE32(slots + uint32_t(i) * KelConstantPool::kItemSize)))) {
            return;
        }
    }
}

// Makes the slots named by the operand the current dictionary. Nothing is copied: the reference
// points into the image and at the context's item table, so both must outlive its use. The
// dictionary pushes and heldIntegerOf look entries up when they run, so a new dictionary takes
// effect for instructions that were decoded before it.
void KelActionInterpreter::_FunctionKelActionDefineDictionary(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const pool = TakeAligned(ctx, KelOperand::Pool);
    if (pool == nullptr) return;
    const int32_t count = StoredGet<KelConstantPool, KelConstantPool::nItems>(pool);
    // Slots are looked for only when the count is positive, which also keeps a negative count from
    // being widened into a huge size.
    const unsigned char* const slots =
        count > 0 ? ctx->image.Resolve(StoredGet<KelConstantPool, KelConstantPool::apItems>(pool),
                                       uint64_t(count) * KelConstantPool::kItemSize)
                  : nullptr;
    // An empty list, or one whose slots do not lie in the image, clears the dictionary; the
    // earlier one does not stay in force.
    interp->constantPool = slots != nullptr ? KelConstantPoolRef{count, slots, ctx->pItems} : KelConstantPoolRef();
}

// Stores the top of the stack in a register and leaves it on the stack, since the value of an
// assignment may still be used by what follows. Only a Pop right after it, run as part of this
// handler, takes it off.
void KelActionInterpreter::_FunctionKelActionStoreRegister(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::Number);
    if (operand == nullptr) return;
    const uint32_t number = StoredGet<KelAction_StoreRegister, KelAction_StoreRegister::nRegister>(operand);
    KelScriptFunctionBase::SetRegisterTagged(static_cast<int32_t>(number), interp->taggedAt(0));
    // An assignment statement stores and pops: the Pop runs here, undispatched.
    if (interp->nextRunsAs(ctx, KelActionPop)) {
        // Pop has no operand, so passing its opcode byte is enough. The pointer then no longer
        // equals the op's pNextAt, and runHandler therefore has the next op looked up again
        // instead of following the link to the Pop, which would run it twice.
        ++ctx->pInstruction;
        _FunctionKelActionPop(interp, ctx);
    }
}

void KelActionInterpreter::_FunctionKelActionBranchAlways(KelActionInterpreter* interp, LocalContextT* ctx)
{
    // The operand is taken first because branch() measures the delta from the pointer after it.
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::Branch);
    if (operand == nullptr) return;
    interp->branch(ctx, operand, true);
    interp->idleDrain();
}

// Pops the condition whether or not the branch is taken. The order is that of runBranchIf:
// condition, jump, pop, drain. When the operand does not lie in the image the handler leaves
// before the pop, so the condition stays on the stack; takeComparison keeps to this by pushing its
// boolean in that case.
void KelActionInterpreter::_FunctionKelActionBranchIfTrue(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::Branch);
    if (operand == nullptr) return;
    // The condition is read while it is still on the stack, so the pop has to come after.
    interp->branch(ctx, operand, interp->taggedAt(0).toBool());
    interp->stackPop();
    interp->idleDrain();
}

// Differs from BranchIfTrue in the negated test alone. The decoded form serves both and tells them
// apart by the opcode, so a change to one has to be made in all three.
void KelActionInterpreter::_FunctionKelActionBranchIfFalse(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::Branch);
    if (operand == nullptr) return;
    interp->branch(ctx, operand, !interp->taggedAt(0).toBool());
    interp->stackPop();
    interp->idleDrain();
}

void KelActionInterpreter::_FunctionKelActionReturn(KelActionInterpreter*, LocalContextT* ctx)
{
    // The stack is not touched, so a value on top is still there when the stream has stopped. The
    // pointer is not moved either: the run ends through the flag and noteStop.
    ctx->bEncounteredReturn = true;
    ctx->noteStop();
}

void KelActionInterpreter::_FunctionKelActionThrow(KelActionInterpreter* interp, LocalContextT*)
{
    // The value is handed over before the pop, while the stack still holds it; popping first could
    // give back the last reference to it.
    interp->throwValue(interp->stackAt(0));
    interp->stackPop();
}

void KelActionInterpreter::_FunctionKelActionTry(KelActionInterpreter* interp, LocalContextT* ctx)
{
    // No operand is taken here; runTry gets the context and reads on from the instruction pointer
    // itself.
    interp->runTry(ctx);
}

void KelActionInterpreter::_FunctionKelActionPush0(KelActionInterpreter* interp, LocalContextT*)
{
    // The integer is held in the tagged word itself, so no value object is made, and an operator
    // after it finds the kInteger tag that its fast form asks for.
    interp->stackPushTagged(KelTaggedValue::Integer(0));
}

void KelActionInterpreter::_FunctionKelActionPush1(KelActionInterpreter* interp, LocalContextT*)
{
    interp->stackPushTagged(KelTaggedValue::Integer(1));
}

void KelActionInterpreter::_FunctionKelActionPushTrue(KelActionInterpreter* interp, LocalContextT*)
{
    // A boolean carries its own tag, not kInteger, so an operator that meets it leaves the integer
    // form and goes to its handler.
    interp->stackPushTagged(KelTaggedValue::Boolean(true));
}

void KelActionInterpreter::_FunctionKelActionPushFalse(KelActionInterpreter* interp, LocalContextT*)
{
    interp->stackPushTagged(KelTaggedValue::Boolean(false));
}

// The value system has no null value of its own.
void KelActionInterpreter::_FunctionKelActionPushNULL(KelActionInterpreter* interp, LocalContextT*)
{
    interp->stackPush(gpUndefinedValue);
}

void KelActionInterpreter::_FunctionKelActionPushUndefined(KelActionInterpreter* interp, LocalContextT*)
{
    // The same value that PushNULL pushes, so nothing later can tell the two apart.
    interp->stackPush(gpUndefinedValue);
}

void KelActionInterpreter::_FunctionKelActionPushString(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeAligned(ctx, KelOperand::Text);
    if (operand == nullptr) return;
    const uint32_t text = StoredGet<KelAction_PushString, KelAction_PushString::szStringToBePushed>(operand);
    // The text is looked up and passed to Create each time the instruction runs, unlike the items
    // of a push list, which come from the table.
    interp->stackPush(KelString::Create(TextAt(ctx, text)));
}

void KelActionInterpreter::_FunctionKelActionPushStringDictByte(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeCompact(ctx, KelOperand::U8);
    if (operand == nullptr) return;
    // The index is one unsigned byte, so this form reaches entries 0 to 255; later ones need the
    // word form. A null entry still pushes a value, so the depth of the stack does not depend on
    // what the dictionary holds.
    interp->stackPush(OrUndefined(interp->constantPool.At(LoadU8(operand))));
}

void KelActionInterpreter::_FunctionKelActionPushStringDictWord(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeCompact(ctx, KelOperand::U16);
    if (operand == nullptr) return;
    // Two bytes, high byte first: 01 02 names entry 258.
    interp->stackPush(OrUndefined(interp->constantPool.At(LoadBE16(operand))));
}

void KelActionInterpreter::_FunctionKelActionPushFloat(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeCompact(ctx, KelOperand::F32);
    if (operand == nullptr) return;
    interp->stackPushTagged(KelTaggedValue::Float(LoadBEF32(operand)));
}

void KelActionInterpreter::_FunctionKelActionPushByte(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeCompact(ctx, KelOperand::S8);
    if (operand == nullptr) return;
    // The cast to int8_t gives the byte its sign before it is widened: 0xFF pushes -1 and 0x80
    // pushes -128. Without it they would push 255 and 128.
    interp->stackPushTagged(KelTaggedValue::Integer(static_cast<int8_t>(LoadU8(operand))));
}

void KelActionInterpreter::_FunctionKelActionPushWord(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeCompact(ctx, KelOperand::S16);
    if (operand == nullptr) return;
    // Sign-extended like the byte form: the bytes FF FE load as 65534 and push -2.
    interp->stackPushTagged(KelTaggedValue::Integer(static_cast<int16_t>(LoadBE16(operand))));
}

void KelActionInterpreter::_FunctionKelActionPushDWord(KelActionInterpreter* interp, LocalContextT* ctx)
{
    const unsigned char* const operand = TakeCompact(ctx, KelOperand::S32);
    if (operand == nullptr) return;
    // All 32 bits are used, so the cast only reads them as signed: 0xFFFFFFFF pushes -1.
    interp->stackPushTagged(KelTaggedValue::Integer(static_cast<int32_t>(LoadBE32(operand))));
}

// Handlers by opcode byte. constinit has the table built at compile time, so it is complete before
// any code runs that might start a script. decodeOp copies the pointer into each op it makes, and
// a null entry leaves that op without a decoded form.
constinit const KelActionInterpreter::HandlerTable KelActionInterpreter::sGlobalTable = [] {
    // The braces set every entry to null, so an opcode not named below counts as unknown.
    HandlerTable table{};
    // End has no handler: the run loop stops at it as at an unknown opcode.
    table[KelActionPop] = &_FunctionKelActionPop;
    table[KelActionPushDuplicate] = &_FunctionKelActionPushDuplicate;
    table[KelActionStackSwap] = &_FunctionKelActionStackSwap;
    // Needed although pushes have decoded forms: decodeOp gives up on an opcode without a handler
    // before it chooses a form, and a list that does not fit is run by this one. The same holds
    // for the other opcodes named in KindOf.
    table[KelActionPush] = &_FunctionKelActionPush;
    table[KelActionDefineDictionary] = &_FunctionKelActionDefineDictionary;
    table[KelActionStoreRegister] = &_FunctionKelActionStoreRegister;
    table[KelActionBranchAlways] = &_FunctionKelActionBranchAlways;
    table[KelActionBranchIfTrue] = &_FunctionKelActionBranchIfTrue;
    table[KelActionBranchIfFalse] = &_FunctionKelActionBranchIfFalse;
    table[KelActionReturn] = &_FunctionKelActionReturn;
    table[KelActionThrow] = &_FunctionKelActionThrow;
    table[KelActionTry] = &_FunctionKelActionTry;
    table[KelActionPush0] = &_FunctionKelActionPush0;
    table[KelActionPush1] = &_FunctionKelActionPush1;
    table[KelActionPushTrue] = &_FunctionKelActionPushTrue;
    table[KelActionPushFalse] = &_FunctionKelActionPushFalse;
    table[KelActionPushNULL] = &_FunctionKelActionPushNULL;
    table[KelActionPushUndefined] = &_FunctionKelActionPushUndefined;
    table[KelActionPushString] = &_FunctionKelActionPushString;
    table[KelActionPushStringDictByte] = &_FunctionKelActionPushStringDictByte;
    table[KelActionPushStringDictWord] = &_FunctionKelActionPushStringDictWord;
    table[KelActionPushFloat] = &_FunctionKelActionPushFloat;
    table[KelActionPushByte] = &_FunctionKelActionPushByte;
    table[KelActionPushWord] = &_FunctionKelActionPushWord;
    table[KelActionPushDWord] = &_FunctionKelActionPushDWord;
    // Add and Add2 keep separate handlers, but KindOf gives both the same form, so they differ
    // only when an operand is not a held integer. LessThan and LessThan2 are paired in the same
    // way.
    table[KelActionAdd] = &_FunctionKelActionAdd;
    table[KelActionSubtract] = &_FunctionKelActionSubtract;
    table[KelActionMultiply] = &_FunctionKelActionMultiply;
    // KindOf has no form for division or modulo, so these run through their handlers even on two
    // integers.
    table[KelActionDivide] = &_FunctionKelActionDivide;
    table[KelActionModulo] = &_FunctionKelActionModulo;
    table[KelActionAnd] = &_FunctionKelActionAnd;
    table[KelActionOr] = &_FunctionKelActionOr;
    table[KelActionNot] = &_FunctionKelActionNot;
    table[KelActionEquals] = &_FunctionKelActionEquals;
    table[KelActionLessThan] = &_FunctionKelActionLessThan;
    table[KelActionBitAnd] = &_FunctionKelActionBitAnd;
    table[KelActionBitOr] = &_FunctionKelActionBitOr;
    table[KelActionBitXor] = &_FunctionKelActionBitXor;
    table[KelActionBitLShift] = &_FunctionKelActionBitLShift;
    table[KelActionBitRShift] = &_FunctionKelActionBitRShift;
    table[KelActionBitURShift] = &_FunctionKelActionBitURShift;
    table[KelActionIncrement] = &_FunctionKelActionIncrement;
    table[KelActionDecrement] = &_FunctionKelActionDecrement;
    table[KelActionAdd2] = &_FunctionKelActionAdd2;
    table[KelActionLessThan2] = &_FunctionKelActionLessThan2;
    table[KelActionGreater] = &_FunctionKelActionGreater;
    // Unlike Equals, neither Equals2 nor StrictEquals has an integer form in KindOf; both go
    // through their handlers.
    table[KelActionEquals2] = &_FunctionKelActionEquals2;
    table[KelActionStrictEquals] = &_FunctionKelActionStrictEquals;
    table[KelActionStringEquals] = &_FunctionKelActionStringEquals;
    table[KelActionStringLength] = &_FunctionKelActionStringLength;
    table[KelActionSubString] = &_FunctionKelActionSubString;
    table[KelActionStringAdd] = &_FunctionKelActionStringAdd;
    table[KelActionToInteger] = &_FunctionKelActionToInteger;
    table[KelActionToNumber] = &_FunctionKelActionToNumber;
    table[KelActionToString] = &_FunctionKelActionToString;
    table[KelActionTypeOf] = &_FunctionKelActionTypeOf;
    table[KelActionAsciiToChar] = &_FunctionKelActionAsciiToChar;
    table[KelActionRandom] = &_FunctionKelActionRandom;
    table[KelActionGetTimer] = &_FunctionKelActionGetTimer;
    table[KelActionStringLessThan] = &_FunctionKelActionStringLessThan;
    table[KelActionMBLength] = &_FunctionKelActionMBLength;
    table[KelActionCharToAscii] = &_FunctionKelActionCharToAscii;
    table[KelActionMBSubString] = &_FunctionKelActionMBSubString;
    table[KelActionMBCharToAscii] = &_FunctionKelActionMBCharToAscii;
    table[KelActionMBAsciiToChar] = &_FunctionKelActionMBAsciiToChar;
    table[KelActionGetVariable] = &_FunctionKelActionGetVariable;
    table[KelActionSetVariable] = &_FunctionKelActionSetVariable;
    table[KelActionDefineLocal] = &_FunctionKelActionDefineLocal;
    table[KelActionDefineLocal2] = &_FunctionKelActionDefineLocal2;
    table[KelActionDelete] = &_FunctionKelActionDelete;
    table[KelActionDelete2] = &_FunctionKelActionDelete2;
    // Also finishes the reads that runPushGetMember cannot do in place, such as a name that is not
    // the object's own member; the name is on the stack by then.
    table[KelActionGetMember] = &_FunctionKelActionGetMember;
    table[KelActionSetMember] = &_FunctionKelActionSetMember;
    table[KelActionGetProperty] = &_FunctionKelActionGetProperty;
    table[KelActionSetProperty] = &_FunctionKelActionSetProperty;
    table[KelActionSetTarget] = &_FunctionKelActionSetTarget;
    table[KelActionSetTarget2] = &_FunctionKelActionSetTarget2;
    table[KelActionWith] = &_FunctionKelActionWith;
    table[KelActionTargetPath] = &_FunctionKelActionTargetPath;
    table[KelActionEnumerate] = &_FunctionKelActionEnumerate;
    table[KelActionEnumerate2] = &_FunctionKelActionEnumerate2;
    table[KelActionPushThis] = &_FunctionKelActionPushThis;
    table[KelActionPushGlobal] = &_FunctionKelActionPushGlobal;
    table[KelActionPushThisVariable] = &_FunctionKelActionPushThisVariable;
    table[KelActionPushGlobalVariable] = &_FunctionKelActionPushGlobalVariable;
    table[KelActionPushZeroSetVar] = &_FunctionKelActionPushZeroSetVar;
    table[KelActionPushStringGetVar] = &_FunctionKelActionPushStringGetVar;
    table[KelActionPushStringGetMember] = &_FunctionKelActionPushStringGetMember;
    table[KelActionPushStringSetVar] = &_FunctionKelActionPushStringSetVar;
    table[KelActionPushStringSetMember] = &_FunctionKelActionPushStringSetMember;
    table[KelActionStringDictByteGetVar] = &_FunctionKelActionStringDictByteGetVar;
    table[KelActionStringDictByteGetMember] = &_FunctionKelActionStringDictByteGetMember;
    // Reached too when runPushCallFunction finds no function by the name or runs inside a With; it
    // has then pushed the argument count and the name as this handler expects them.
    table[KelActionCallFunction] = &_FunctionKelActionCallFunction;
    table[KelActionCallFuncAndPop] = &_FunctionKelActionCallFuncAndPop;
    table[KelActionCallFuncSetVar] = &_FunctionKelActionCallFuncSetVar;
    table[KelActionDictCallFuncPop] = &_FunctionKelActionDictCallFuncPop;
    table[KelActionDictCallFuncSetVar] = &_FunctionKelActionDictCallFuncSetVar;
    table[KelActionDefineFunction] = &_FunctionKelActionDefineFunction;
    table[KelActionDefineFunction2] = &_FunctionKelActionDefineFunction2;
    table[KelActionCallMethod] = &_FunctionKelActionCallMethod;
    table[KelActionCallMethodPop] = &_FunctionKelActionCallMethodPop;
    table[KelActionCallMethodSetVar] = &_FunctionKelActionCallMethodSetVar;
    table[KelActionDictCallMethodPop] = &_FunctionKelActionDictCallMethodPop;
    table[KelActionDictCallMethodSetVar] = &_FunctionKelActionDictCallMethodSetVar;
    table[KelActionNewObject] = &_FunctionKelActionNewObject;
    table[KelActionNewMethod] = &_FunctionKelActionNewMethod;
    table[KelActionInitArray] = &_FunctionKelActionInitArray;
    table[KelActionInitObject] = &_FunctionKelActionInitObject;
    table[KelActionExtends] = &_FunctionKelActionExtends;
    table[KelActionInstanceOf] = &_FunctionKelActionInstanceOf;
    table[KelActionCastOp] = &_FunctionKelActionCastOp;
    table[KelActionImplementsOp] = &_FunctionKelActionImplementsOp;
    table[KelActionNextFrame] = &_FunctionKelActionNextFrame;
    table[KelActionPrevFrame] = &_FunctionKelActionPrevFrame;
    table[KelActionPlay] = &_FunctionKelActionPlay;
    table[KelActionStop] = &_FunctionKelActionStop;
    // Opcodes without an effect here still need an entry, since a null one would stop the run loop
    // as an unknown opcode does.
    table[KelActionToggleQuality] = &_FunctionKelActionNothing;
    table[KelActionStopSounds] = &_FunctionKelActionNothing;
    table[KelActionWaitForFrame] = &_FunctionKelActionNothing;
    table[KelActionGotoFrame] = &_FunctionKelActionGotoFrame;
    table[KelActionGotoLabel] = &_FunctionKelActionGotoLabel;
    table[KelActionGotoFrame2] = &_FunctionKelActionGotoFrame2;
    table[KelActionCallFrame] = &_FunctionKelActionCallFrame;
    table[KelActionCloneSprite] = &_FunctionKelActionCloneSprite;
    table[KelActionRemoveSprite] = &_FunctionKelActionRemoveSprite;
    table[KelActionStartDragMovie] = &_FunctionKelActionStartDragMovie;
    table[KelActionStopDragMovie] = &_FunctionKelActionStopDragMovie;
    table[KelActionGetUrl] = &_FunctionKelActionGetUrl;
    table[KelActionGetUrl2] = &_FunctionKelActionGetUrl2;
    table[KelActionTrace] = &_FunctionKelActionTrace;
    return table;
}();
