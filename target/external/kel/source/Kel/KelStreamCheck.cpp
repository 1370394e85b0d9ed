/*
 * Decides whether one instruction stream inside a loaded image can be prepared, changing none of
 * its bytes. A first walk finds the End byte and counts the item lists, and a second marks where
 * instructions start. StreamChecker then walks twice more: once to test the item lists and gather
 * their arrays, once to test the other operands against the marks and the arrays. That order is
 * required, because the buffers are sized from the first walk's results and an overlap query needs
 * the complete, sorted set.
 */
#include "target/external/kel/source/Kel/KelStreamCheck.h"

#include "target/external/kel/source/Kel/KelActionDecode.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelConstFile.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelValueKinds.h"

#include <algorithm>
#include <cstring>

namespace {

// One bit per byte of the stream: set where an instruction starts.
class InstructionStarts {
public:
    // The byte count rounds up, so 10 stream bytes need 2 bytes of bits. m_nBytes must stay
    // declared before m_pBits, since members are initialised in declaration order and the
    // allocation uses it.
    InstructionStarts(uint32_t first, uint32_t end)
        : m_first(first),
          m_end(end),
          m_nBytes(std::max((end - first + 7) / 8, 1u)),
          m_pBits(static_cast<uint8_t*>(gpNonGCPoolManager->Allocate(m_nBytes)))
    {
        std::fill_n(m_pBits, m_nBytes, uint8_t(0));
    }
    ~InstructionStarts() { gpNonGCPoolManager->Deallocate(m_pBits, m_nBytes); }
    InstructionStarts(const InstructionStarts&) = delete;
    InstructionStarts& operator=(const InstructionStarts&) = delete;

    // Does no range check: offset must lie in [first, end). With first 100, offset 113 gives at
    // 13, which is bit 5 of byte 1.
    void Mark(uint32_t offset)
    {
        const uint32_t at = offset - m_first;
        m_pBits[at / 8] = uint8_t(m_pBits[at / 8] | (1u << (at % 8)));
    }
    // Takes 64 bits so that a target before the stream or past 32 bits is refused instead of
    // wrapping into range. The end is outside too, so a jump to just behind the End byte fails.
    bool Has(int64_t offset) const
    {
        if (offset < m_first || offset >= m_end) return false;
        const uint32_t at = uint32_t(offset - m_first);
        return (m_pBits[at / 8] >> (at % 8) & 1u) != 0;
    }

private:
    uint32_t m_first;
    uint32_t m_end;
    uint32_t m_nBytes;
    uint8_t* m_pBits;
};

// The item arrays of one stream, as [first, end) byte ranges.
class SlotRanges {
public:
    explicit SlotRanges(uint32_t capacity)
        : m_nCapacity(std::max(capacity, 1u)),
          m_pRanges(static_cast<Range*>(gpNonGCPoolManager->Allocate(m_nCapacity * uint32_t(sizeof(Range)))))
    {
    }
    ~SlotRanges() { gpNonGCPoolManager->Deallocate(m_pRanges, m_nCapacity * uint32_t(sizeof(Range))); }
    SlotRanges(const SlotRanges&) = delete;
    SlotRanges& operator=(const SlotRanges&) = delete;

    // Has no bound check: it relies on CheckPool adding at most one range per item list, and on
    // the capacity being the count of those lists.
    void Add(uint32_t first, uint32_t end) { m_pRanges[m_nCount++] = {first, end}; }

    // Sorts the arrays; false when two share a byte.
    bool SortApart()
    {
        std::sort(m_pRanges, m_pRanges + m_nCount, [](const Range& a, const Range& b) { return a.first < b.first; });
        // With the starts in order, comparing neighbours is enough. [0, 8) and [8, 12) pass, [0,
        // 8) and [4, 12) do not.
        for (uint32_t i = 1; i < m_nCount; ++i) {
            if (m_pRanges[i - 1].end > m_pRanges[i].first) return false;
        }
        return true;
    }

    // Once sorted apart: some slot lies in [first, first + size).
    bool Overlap(uint64_t first, uint64_t size) const
    {
        const Range* const begin = m_pRanges;
        const Range* const end = m_pRanges + m_nCount;
        // Ends rise with the starts once the ranges are apart, so a binary search finds the first
        // range ending after first, and only that one needs testing. With [10, 20) and [30, 40), a
        // query at 20 of size 10 is clear, while size 11 overlaps.
        const Range* const next =
            std::upper_bound(begin, end, first, [](uint64_t at, const Range& range) { return at < range.end; });
        return next != end && next->first < first + size;
    }

private:
    struct Range {
        uint32_t first;
        uint32_t end;
    };
    uint32_t m_nCapacity;
    uint32_t m_nCount = 0;
    Range* m_pRanges;
};

// The offset after the End byte, or 0 when the walk leaves the image or the
// set first; *pnPools counts the item lists on the way.
uint32_t FindEnd(const ELoadedBlock& image, uint32_t start, uint32_t* pnPools)
{
    *pnPools = 0;
    KelInstruction instruction;
    for (uint32_t at = start; KelDecodeInstruction(image.pBytes, image.nSize, at, &instruction);
         at = instruction.nNext) {
        if (instruction.opcode == KelActionEnd) return instruction.nNext;
        if (instruction.eOperand == KelOperand::Pool) ++*pnPools;
    }
    // 0 can stand for failure because the offset after an End byte is at least 1.
    return 0;
}

// Preparing writes a handle into every item slot, and unpreparing the
// counter; so that a prepared stream still passes its own check, and reads
// what was checked, no slot may lie where the walks or the handlers read:
// the stream's code, its texts, its parameter arrays or another slot.
class StreamChecker {
public:
    StreamChecker(const ELoadedBlock& image, const KelConstFile* pConstFile, SlotRanges& slots)
        : m_image(image), m_pConstFile(pConstFile), m_slots(slots)
    {
    }

    // Walks [start, end) twice more with the starts known: the item lists,
    // then everything else.
    bool CheckOperands(uint32_t start, uint32_t end, const InstructionStarts& starts, uint32_t* pnItems) const
    {
        // Summed in 64 bits, so many large counts cannot wrap before the total is compared with
        // UINT32_MAX.
        uint64_t items = 0;
        KelInstruction instruction;
        for (uint32_t at = start; at < end; at = instruction.nNext) {
            // The result needs no test: FindEnd has decoded these same offsets successfully.
            KelDecodeInstruction(m_image.pBytes, m_image.nSize, at, &instruction);
            if (instruction.eOperand == KelOperand::Pool && !CheckPool(Operand(instruction), &items)) return false;
        }
        if (items > UINT32_MAX || !m_slots.SortApart() || m_slots.Overlap(start, end - start)) return false;
        // A separate loop, since a text may collide with the array of an item list that comes
        // later in the stream.
        for (uint32_t at = start; at < end; at = instruction.nNext) {
            KelDecodeInstruction(m_image.pBytes, m_image.nSize, at, &instruction);
            if (!CheckOperand(instruction, starts)) return false;
        }
        *pnItems = uint32_t(items);
        return true;
    }

private:
    const uint8_t* Operand(const KelInstruction& instruction) const { return m_image.pBytes + instruction.nOperand; }

    // Zero means no text and passes. The added 1 takes in the terminator: a text of 3 characters
    // at 100 covers 100 to 103, so an item array may begin at 104.
    bool IsText(uint32_t pointer) const
    {
        if (pointer == 0) return true;
        const char* const text = m_image.ResolveString(pointer);
        return text != nullptr && !m_slots.Overlap(pointer, std::strlen(text) + 1);
    }

    // Relative targets count from next, the offset after the whole instruction, and are added in
    // 64 bits.
    bool CheckOperand(const KelInstruction& instruction, const InstructionStarts& starts) const
    {
        const uint8_t* const operand = Operand(instruction);
        const int64_t next = instruction.nNext;
        switch (instruction.eOperand) {
            case KelOperand::Branch:
                return starts.Has(next +
                                  StoredGet<KelAction_BranchAddress, KelAction_BranchAddress::nTargetDelta>(operand));
            case KelOperand::With:
                return starts.Has(next + StoredGet<KelAction_With, KelAction_With::pEnd>(operand));
            case KelOperand::Text:
                return IsText(StoredGet<KelAction_PushString, KelAction_PushString::szStringToBePushed>(operand));
            case KelOperand::GetUrl:
                return IsText(StoredGet<KelAction_GetUrl, KelAction_GetUrl::szUrl>(operand)) &&
                       IsText(StoredGet<KelAction_GetUrl, KelAction_GetUrl::szWin>(operand));
            case KelOperand::DefineFunction:
                return CheckDefineFunction(operand, next, starts);
            case KelOperand::DefineFunction2:
                return CheckDefineFunction2(operand, next, starts);
            case KelOperand::Try:
                return CheckTry(operand, next, starts);
            // Item lists end up here too, having been tested by CheckPool in the earlier loop.
            default:
                return true;
        }
    }

    bool CheckPool(const uint8_t* pool, uint64_t* pItems) const
    {
        const int32_t count = StoredGet<KelConstantPool, KelConstantPool::nItems>(pool);
        if (count < 0) return false;
        if (count == 0) return true;
        const uint32_t array = StoredGet<KelConstantPool, KelConstantPool::apItems>(pool);
        const uint8_t* const slots = m_image.Resolve(array, uint64_t(count) * KelConstantPool::kItemSize);
        if (slots == nullptr) return false;
        // Recorded before the return below, so arrays are kept apart even when no constant file is
        // given.
        m_slots.Add(array, array + uint32_t(count) * KelConstantPool::kItemSize);
        *pItems += uint32_t(count);
        if (m_pConstFile == nullptr) return true;
        for (int32_t i = 0; i < count; ++i) {
            if (!IsConstant(LoadBE32(slots + i * KelConstantPool::kItemSize))) return false;
        }
        return true;
    }

    bool IsConstant(uint32_t index) const
    {
        // The index is passed on as a signed number, so a larger value would turn negative in the
        // cast.
        if (index > uint32_t(INT32_MAX)) return false;
        const uint8_t* const entry = m_pConstFile->GetConstant(int32_t(index));
        if (entry == nullptr) return false;
        const uint32_t type = StoredGet<KelConstantTable, KelConstantTable::eType>(entry);
        if (!KelIsConstantType(type)) return false;
        // Only a string's value is followed as a text reference; for other kinds it is left
        // unread.
        return type != KelVFT_StringValue ||
               m_pConstFile->GetText(StoredGet<KelConstantTable, KelConstantTable::value>(entry)) != nullptr;
    }

    // The names of nParams parameters, each stride bytes apart from the first at nameAt.
    bool CheckParams(int32_t count, uint32_t array, uint32_t stride, uint32_t nameAt) const
    {
        if (count < 0) return false;
        if (count == 0) return true;
        const uint8_t* const params = m_image.Resolve(array, uint64_t(count) * stride);
        if (params == nullptr || m_slots.Overlap(array, uint64_t(count) * stride)) return false;
        for (int32_t i = 0; i < count; ++i) {
            if (!IsText(LoadBE32(params + uint64_t(i) * stride + nameAt))) return false;
        }
        return true;
    }

    // The body follows the record, so it ends at bodyStart plus the code size. That must be a
    // marked start, at the latest the End byte itself, so a body cannot run past the stream.
    bool CheckDefineFunction(const uint8_t* record, int64_t bodyStart, const InstructionStarts& starts) const
    {
        using R = KelAction_DefineFunction;
        return IsText(StoredGet<R, R::szName>(record)) &&
               CheckParams(StoredGet<R, R::nParams>(record), StoredGet<R, R::aszParams>(record), R::kParamSize, 0) &&
               starts.Has(bodyStart + StoredGet<R, R::nCodeSize>(record));
    }

    bool CheckDefineFunction2(const uint8_t* record, int64_t bodyStart, const InstructionStarts& starts) const
    {
        using R = KelAction_DefineFunction2;
        return IsText(StoredGet<R, R::szName>(record)) &&
               CheckParams(StoredGet<R, R::nParams>(record), StoredGet<R, R::aszParams>(record),
                           KelRegisterParam::kStoredSize,
                           kStoredFieldOf<KelRegisterParam, KelRegisterParam::szParamName>.offset) &&
               starts.Has(bodyStart + StoredGet<R, R::nCodeSize>(record));
    }

    bool CheckTry(const uint8_t* record, int64_t blocksStart, const InstructionStarts& starts) const
    {
        using R = KelAction_TryCatchFinallyBlock;
        // When the caught value goes to a register, szCaughtVarName is not read as a text.
        const bool inRegister = (StoredGet<R, R::uFlags>(record) & R::kCatchInRegister) != 0;
        if (!inRegister && !IsText(StoredGet<R, R::szCaughtVarName>(record))) return false;
        // The three blocks lie back to back. From blocksStart 40, sizes 10, 6 and 4 give the ends
        // 50, 56 and 60, and each must be a start; an empty block just repeats the end before it.
        const int64_t tryEnd = blocksStart + StoredGet<R, R::uTryCodeSize>(record);
        const int64_t catchEnd = tryEnd + StoredGet<R, R::uCatchCodeSize>(record);
        const int64_t finallyEnd = catchEnd + StoredGet<R, R::uFinallyCodeSize>(record);
        return starts.Has(tryEnd) && starts.Has(catchEnd) && starts.Has(finallyEnd);
    }

    const ELoadedBlock& m_image;
    const KelConstFile* m_pConstFile;
    // Held by reference, so the const methods can still add to it and sort it; the object must
    // outlive the checker.
    SlotRanges& m_slots;
};

}  // namespace

// *pnItems is written only on success. Both buffers belong to locals, so each return after their
// creation gives them back to the pool.
bool KelCheckStream(const ELoadedBlock& image, const uint8_t* stream, const KelConstFile* pConstFile, uint32_t* pnItems)
{
    if (image.pBytes == nullptr || stream < image.pBytes || stream >= image.pBytes + image.nSize) return false;
    if (pConstFile != nullptr && !pConstFile->IsSound()) return false;
    const uint32_t start = uint32_t(stream - image.pBytes);
    uint32_t pools = 0;
    const uint32_t end = FindEnd(image, start, &pools);
    if (end == 0) return false;

    InstructionStarts starts(start, end);
    KelInstruction instruction;
    for (uint32_t at = start; at < end; at = instruction.nNext) {
        KelDecodeInstruction(image.pBytes, image.nSize, at, &instruction);
        starts.Mark(at);
    }
    SlotRanges slots(pools);
    return StreamChecker(image, pConstFile, slots).CheckOperands(start, end, starts, pnItems);
}
