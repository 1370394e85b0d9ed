// Decoding an instruction for the run loop: the op records the handler,
// where the operand ends, and for the common instructions the decoded form
// that runs them with their operands read once. An instruction that does
// not decode (its operand would leave the image) keeps only its handler,
// which then meets the bad operand as it always does.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"

#include "common/base/core/ByteOrder.h"
#include "target/external/kel/source/Kel/KelActionDecode.h"
#include "target/external/kel/source/Kel/KelActionOperands.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelDecodedCode.h"
#include "target/external/kel/source/Kel/KelItemTable.h"

namespace {

// A push list's items as its slots name them now; none when the list is
// empty or its slots do not lie in the image, as the handler finds them.
void DecodePush(const LocalContextT* ctx, KelDecodedCode& code, const unsigned char* pool, KelDecodedOp* op)
{
    const int32_t count = StoredGet<KelConstantPool, KelConstantPool::nItems>(pool);
    if (count <= 0) return;
    const unsigned char* const slots = ctx->image.Resolve(StoredGet<KelConstantPool, KelConstantPool::apItems>(pool),
                                                          uint64_t(count) * KelConstantPool::kItemSize);
    if (slots == nullptr) return;
    KelPushItem* const items = code.AddItems(count);
    for (int32_t i = 0; i < count; ++i) {
        items[i] = ctx->pItems->PushItemAt(LoadBE32(slots + uint32_t(i) * KelConstantPool::kItemSize));
    }
    op->aItems = items;
    op->nNumber = count;
}

void DecodeBranch(const LocalContextT* ctx, const unsigned char* operand, KelDecodedOp* op)
{
    const int32_t delta = StoredGet<KelAction_BranchAddress, KelAction_BranchAddress::nTargetDelta>(operand);
    const int64_t target = int64_t(op->pNextAt - ctx->image.pBytes) + delta;
    const bool inside = target >= 0 && target < int64_t(ctx->image.nSize);
    op->pTargetAt = ctx->image.pBytes + (inside ? target : int64_t(ctx->image.nSize));
    op->bBackward = delta < 0;
}

// The text of a push list's last item when it is a plain member name and
// the instruction after the list reads that member; null otherwise.
const OvStringC* MemberReadNext(const ELoadedBlock& image, uint32_t next, const KelDecodedOp* op)
{
    if (op->nNumber <= 0 || next >= image.nSize || image.pBytes[next] != KelActionGetMember) return nullptr;
    const KelPushItem last = op->aItems[op->nNumber - 1];
    if (!last.isWord() || !last.word().isReference()) return nullptr;
    return KelPlainMemberText(last.word().reference());
}

// The text of a push list's last item when it is a plain name that the
// CallFunction after the list calls; null otherwise.
const OvStringC* CalledNameNext(const ELoadedBlock& image, uint32_t next, const KelDecodedOp* op)
{
    if (op->nNumber <= 0 || next >= image.nSize || image.pBytes[next] != KelActionCallFunction) return nullptr;
    const KelPushItem last = op->aItems[op->nNumber - 1];
    if (!last.isWord() || !last.word().isReference()) return nullptr;
    const OvStringC* const text = KelPlainMemberText(last.word().reference());
    return text != nullptr && KelIsPlainName(*text) ? text : nullptr;
}

// Whether a push item may push a held integer: a register, a dictionary
// entry or an integer constant. What it holds is known only when it runs.
bool MayPushInteger(KelPushItem item)
{
    return !item.isWord() || item.word().tag() == KelTaggedValue::kInteger;
}

// The fused form of a push list whose last items are the operands of the
// integer operator or comparison of kind `next`; kPush when there is none.
KelDecodedKind PushOperatorKind(const KelDecodedOp* op, KelDecodedKind next)
{
    const int32_t count = op->nNumber;
    if (count <= 0 || !MayPushInteger(op->aItems[count - 1])) return KelDecodedKind::kPush;
    if (count >= 2 && !MayPushInteger(op->aItems[count - 2])) return KelDecodedKind::kPush;
    switch (next) {
        case KelDecodedKind::kAdd:
            return KelDecodedKind::kPushAdd;
        case KelDecodedKind::kSubtract:
            return KelDecodedKind::kPushSubtract;
        case KelDecodedKind::kMultiply:
            return KelDecodedKind::kPushMultiply;
        case KelDecodedKind::kBitAnd:
            return KelDecodedKind::kPushBitAnd;
        case KelDecodedKind::kBitOr:
            return KelDecodedKind::kPushBitOr;
        case KelDecodedKind::kBitXor:
            return KelDecodedKind::kPushBitXor;
        case KelDecodedKind::kLess:
            return KelDecodedKind::kPushLess;
        case KelDecodedKind::kGreater:
            return KelDecodedKind::kPushGreater;
        case KelDecodedKind::kEqual:
            return KelDecodedKind::kPushEqual;
        default:
            return KelDecodedKind::kPush;
    }
}

// The form the run loop runs an opcode in, when it has one of its own.
KelDecodedKind KindOf(uint8_t opcode)
{
    switch (opcode) {
        case KelActionPush:
            return KelDecodedKind::kPush;
        case KelActionStoreRegister:
            return KelDecodedKind::kStoreRegister;
        case KelActionPop:
            return KelDecodedKind::kPop;
        case KelActionBranchAlways:
            return KelDecodedKind::kBranchAlways;
        case KelActionBranchIfTrue:
        case KelActionBranchIfFalse:
            return KelDecodedKind::kBranchIf;
        case KelActionAdd:
        case KelActionAdd2:
            return KelDecodedKind::kAdd;
        case KelActionSubtract:
            return KelDecodedKind::kSubtract;
        case KelActionMultiply:
            return KelDecodedKind::kMultiply;
        case KelActionBitAnd:
            return KelDecodedKind::kBitAnd;
        case KelActionBitOr:
            return KelDecodedKind::kBitOr;
        case KelActionBitXor:
            return KelDecodedKind::kBitXor;
        case KelActionIncrement:
            return KelDecodedKind::kIncrement;
        case KelActionDecrement:
            return KelDecodedKind::kDecrement;
        case KelActionLessThan:
        case KelActionLessThan2:
            return KelDecodedKind::kLess;
        case KelActionGreater:
            return KelDecodedKind::kGreater;
        case KelActionEquals:
            return KelDecodedKind::kEqual;
        default:
            return KelDecodedKind::kHandler;
    }
}

}  // namespace

KelDecodedOp* KelActionInterpreter::decodedOpAt(LocalContextT* ctx, const unsigned char* at)
{
    const ELoadedBlock& image = ctx->image;
    if (at < image.pBytes || at >= image.pBytes + image.nSize) return &gKelNoInstruction;
    const auto offset = uint32_t(at - image.pBytes);
    if (KelDecodedOp* const found = ctx->pCode->Find(offset)) return found;
    return decodeOp(ctx, offset);
}

KelDecodedOp* KelActionInterpreter::decodeOp(LocalContextT* ctx, uint32_t offset)
{
    const ELoadedBlock& image = ctx->image;
    KelDecodedCode& code = *ctx->pCode;
    KelDecodedOp* const op = code.Add(offset);
    op->pOpcode = image.pBytes + offset;
    op->opcode = image.pBytes[offset];
    op->handler = sGlobalTable[op->opcode];
    if (op->handler == nullptr) return op;
    op->kind = KelDecodedKind::kHandler;
    KelInstruction instruction;
    if (!KelDecodeInstruction(image.pBytes, image.nSize, offset, &instruction)) return op;
    op->pNextAt = image.pBytes + instruction.nNext;
    const unsigned char* const operand = image.pBytes + instruction.nOperand;
    op->kind = KindOf(op->opcode);
    switch (op->kind) {
        case KelDecodedKind::kPush:
            DecodePush(ctx, code, operand, op);
            if (const OvStringC* const name = MemberReadNext(image, instruction.nNext, op)) {
                op->pMemberName = name;
                op->kind = KelDecodedKind::kPushGetMember;
            } else if (const OvStringC* const called = CalledNameNext(image, instruction.nNext, op)) {
                op->pMemberName = called;
                op->kind = KelDecodedKind::kPushCallFunction;
            } else if (instruction.nNext < image.nSize) {
                op->kind = PushOperatorKind(op, KindOf(image.pBytes[instruction.nNext]));
            }
            break;
        case KelDecodedKind::kStoreRegister:
            op->nNumber =
                static_cast<int32_t>(StoredGet<KelAction_StoreRegister, KelAction_StoreRegister::nRegister>(operand));
            break;
        case KelDecodedKind::kBranchAlways:
        case KelDecodedKind::kBranchIf:
            DecodeBranch(ctx, operand, op);
            break;
        default:
            break;
    }
    return op;
}
