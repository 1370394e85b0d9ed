// The instructions of one movie image as the run loop takes them: each is
// decoded once, the first time it runs, into a KelDecodedOp that holds what
// running it needs (its handler, the form the loop runs it in, where the
// next instruction starts, and the operands the common instructions read: a
// push list's items, a register number, a branch's target), linked to the
// ops that run after it.
// The image's item table owns the code and drops every op when the table or
// the image's item slots change, as preparing or unpreparing a stream does.
// An op dropped while a run may still hold it no longer names its opcode
// byte, so the run decodes that instruction again; its memory lasts until
// the last run in the image has ended.
#pragma once

#include "target/external/kel/source/Kel/KelItemTable.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"

#include <cstddef>
#include <cstdint>

// What the run loop does with an op: end the stream (an opcode without a
// handler), run the handler, or run one of the forms it has decoded.
enum class KelDecodedKind : uint8_t {
    kEnd,
    kHandler,
    kPush,
    // A push list whose last item names the member the next instruction
    // (GetMember) reads.
    kPushGetMember,
    // A push list whose last one or two items are the operands of the
    // integer operator or comparison that runs next (the stack's top is the
    // lower operand when the list has one item): the operator's form
    // follows, each pushing only the items before its operands.
    kPushAdd,
    kPushSubtract,
    kPushMultiply,
    kPushBitAnd,
    kPushBitOr,
    kPushBitXor,
    kPushLess,
    kPushGreater,
    kPushEqual,
    // A push list whose last item is the plain name a CallFunction after it
    // calls.
    kPushCallFunction,
    kStoreRegister,
    kPop,
    kBranchAlways,
    kBranchIf,
    kAdd,
    kSubtract,
    kMultiply,
    kBitAnd,
    kBitOr,
    kBitXor,
    kIncrement,
    kDecrement,
    kLess,
    kGreater,
    kEqual,
};

class KelActionInterpreter;
class OvStringC;
struct LocalContextT;

struct KelDecodedOp {
    // The opcode byte; null once the op was dropped.
    const unsigned char* pOpcode = nullptr;
    // Where the instruction pointer stands once the operand is taken; null
    // when the operand does not lie in the image.
    const unsigned char* pNextAt = nullptr;
    // The opcode's handler, which reads its own operand from the image.
    void (*handler)(KelActionInterpreter*, LocalContextT*) = nullptr;
    // The op at pNextAt and, for a branch, the op at its target, once met.
    KelDecodedOp* pNext = nullptr;
    KelDecodedOp* pTarget = nullptr;
    // A branch's target (the image's end for one outside it).
    const unsigned char* pTargetAt = nullptr;
    // A push list's items, as its slots named them when it was decoded.
    const KelPushItem* aItems = nullptr;
    // For kPushGetMember and kPushCallFunction, the text of the name the
    // last item pushes.
    const OvStringC* pMemberName = nullptr;
    // For kPushGetMember, the object's own member of that name, and for
    // kPushCallFunction the code object's, as last looked up.
    KelLookupCache memberCache;
    // A push list's item count, or a register's number.
    int32_t nNumber = 0;
    uint8_t opcode = 0;
    KelDecodedKind kind = KelDecodedKind::kEnd;
    // A branch whose target lies before it.
    bool bBackward = false;
};

// The op of no instruction, for a place outside the image: it ends the
// stream, and as it names no opcode byte the run loop looks up the
// instruction pointer's op again whenever it holds this one.
extern constinit KelDecodedOp gKelNoInstruction;

class KelDecodedCode {
public:
    KelDecodedCode() = default;
    ~KelDecodedCode();
    KelDecodedCode(const KelDecodedCode&) = delete;
    KelDecodedCode& operator=(const KelDecodedCode&) = delete;

    // The op of the instruction at offset, or null when none was added.
    KelDecodedOp* Find(uint32_t offset) const
    {
        if (m_nCapacity == 0) return nullptr;
        for (uint32_t i = Hash(offset);; i = (i + 1) & (m_nCapacity - 1)) {
            const Entry& entry = m_aEntries[i];
            if (entry.pOp == nullptr) return nullptr;
            if (entry.nOffset == offset) return entry.pOp;
        }
    }
    // A blank op for the instruction at offset, entered for Find.
    KelDecodedOp* Add(uint32_t offset);
    // Room for count push items, each pushing the undefined value until set,
    // that lasts as long as the op it is for.
    KelPushItem* AddItems(int32_t count);

    // Every op is dropped. Their memory is freed now when no run holds the
    // code, else when the last run lets it go.
    void Drop();
    // A run in the image holds the code from its start to its end.
    void Hold() { ++m_nHolds; }
    void Let()
    {
        if (--m_nHolds == 0 && m_pDropped != nullptr) FreeDropped();
    }

    // Ops decoded since the code was made or last dropped.
    uint32_t GetCount() const { return m_nCount; }

private:
    struct Entry {
        uint32_t nOffset;
        KelDecodedOp* pOp;
    };
    // Ops and item arrays are carved from blocks that are freed together.
    struct Block {
        Block* pNext;
        size_t nUsed;
        size_t nSize;
    };
    static constexpr size_t kBlockBytes = 4096;

    uint32_t Hash(uint32_t offset) const { return (offset * 0x9E3779B1u) >> m_nShift; }
    void* Carve(size_t bytes);
    void Grow();
    static void FreeBlocks(Block* block);
    void FreeDropped();

    Entry* m_aEntries = nullptr;
    uint32_t m_nCapacity = 0;
    uint32_t m_nShift = 32;
    uint32_t m_nCount = 0;
    Block* m_pBlocks = nullptr;
    // Blocks of dropped ops that a run may still read.
    Block* m_pDropped = nullptr;
    uint32_t m_nHolds = 0;
};
