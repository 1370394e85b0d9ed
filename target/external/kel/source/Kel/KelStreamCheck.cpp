#include "target/external/kel/source/Kel/KelStreamCheck.h"

#include "target/external/kel/source/Kel/KelActionDecode.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelConstFile.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelValueKinds.h"

#include <algorithm>

namespace {

// One bit per byte of the stream: set where an instruction starts.
class InstructionStarts {
public:
    InstructionStarts(uint32_t first, uint32_t end)
        : m_first(first), m_end(end), m_nBytes(std::max((end - first + 7) / 8, 1u)),
          m_pBits(static_cast<uint8_t*>(gpNonGCPoolManager->Allocate(m_nBytes)))
    {
        std::fill_n(m_pBits, m_nBytes, uint8_t(0));
    }
    ~InstructionStarts() { gpNonGCPoolManager->Deallocate(m_pBits, m_nBytes); }
    InstructionStarts(const InstructionStarts&) = delete;
    InstructionStarts& operator=(const InstructionStarts&) = delete;

    void Mark(uint32_t offset)
    {
        const uint32_t at = offset - m_first;
        m_pBits[at / 8] = uint8_t(m_pBits[at / 8] | (1u << (at % 8)));
    }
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

class StreamChecker {
public:
    StreamChecker(const ELoadedBlock& image, const KelConstFile* pConstFile)
        : m_image(image), m_pConstFile(pConstFile)
    {
    }

    // The offset after the End byte, or 0 when the walk leaves the image or the set first.
    uint32_t FindEnd(uint32_t start) const
    {
        KelInstruction instruction;
        for (uint32_t at = start; KelDecodeInstruction(m_image.pBytes, m_image.nSize, at, &instruction);
             at = instruction.nNext) {
            if (instruction.opcode == KelActionEnd) return instruction.nNext;
        }
        return 0;
    }

    // Walks [start, end) once more with the starts known.
    bool CheckOperands(uint32_t start, uint32_t end, const InstructionStarts& starts, uint32_t* pnItems) const
    {
        uint64_t items = 0;
        KelInstruction instruction;
        for (uint32_t at = start; at < end; at = instruction.nNext) {
            KelDecodeInstruction(m_image.pBytes, m_image.nSize, at, &instruction);
            if (!CheckOperand(instruction, starts, &items)) return false;
        }
        if (items > UINT32_MAX) return false;
        *pnItems = uint32_t(items);
        return true;
    }

private:
    const uint8_t* Operand(const KelInstruction& instruction) const { return m_image.pBytes + instruction.nOperand; }

    bool IsText(uint32_t pointer) const { return pointer == 0 || m_image.ResolveString(pointer) != nullptr; }

    bool CheckOperand(const KelInstruction& instruction, const InstructionStarts& starts, uint64_t* pItems) const
    {
        const uint8_t* const operand = Operand(instruction);
        const int64_t next = instruction.nNext;
        switch (instruction.eOperand) {
            case KelOperand::Branch:
                return starts.Has(next + StoredGet<KelAction_BranchAddress, KelAction_BranchAddress::nTargetDelta>(operand));
            case KelOperand::With:
                return starts.Has(next + StoredGet<KelAction_With, KelAction_With::pEnd>(operand));
            case KelOperand::Text:
                return IsText(StoredGet<KelAction_PushString, KelAction_PushString::szStringToBePushed>(operand));
            case KelOperand::GetUrl:
                return IsText(StoredGet<KelAction_GetUrl, KelAction_GetUrl::szUrl>(operand)) &&
                       IsText(StoredGet<KelAction_GetUrl, KelAction_GetUrl::szWin>(operand));
            case KelOperand::Pool:
                return CheckPool(operand, pItems);
            case KelOperand::DefineFunction:
                return CheckDefineFunction(operand, next, starts);
            case KelOperand::DefineFunction2:
                return CheckDefineFunction2(operand, next, starts);
            case KelOperand::Try:
                return CheckTry(operand, next, starts);
            default:
                return true;
        }
    }

    bool CheckPool(const uint8_t* pool, uint64_t* pItems) const
    {
        const int32_t count = StoredGet<KelConstantPool, KelConstantPool::nItems>(pool);
        if (count < 0) return false;
        if (count == 0) return true;
        const uint8_t* const slots =
            m_image.Resolve(StoredGet<KelConstantPool, KelConstantPool::apItems>(pool),
                            uint64_t(count) * KelConstantPool::kItemSize);
        if (slots == nullptr) return false;
        *pItems += uint32_t(count);
        if (m_pConstFile == nullptr) return true;
        for (int32_t i = 0; i < count; ++i) {
            if (!IsConstant(LoadBE32(slots + i * KelConstantPool::kItemSize))) return false;
        }
        return true;
    }

    bool IsConstant(uint32_t index) const
    {
        if (index > uint32_t(INT32_MAX)) return false;
        const uint8_t* const entry = m_pConstFile->GetConstant(int32_t(index));
        if (entry == nullptr) return false;
        const uint32_t type = StoredGet<KelConstantTable, KelConstantTable::eType>(entry);
        if (!KelIsConstantType(type)) return false;
        return type != KelVFT_StringValue ||
               m_pConstFile->GetText(StoredGet<KelConstantTable, KelConstantTable::value>(entry)) != nullptr;
    }

    // The names of nParams parameters, each stride bytes apart from the first at nameAt.
    bool CheckParams(int32_t count, uint32_t array, uint32_t stride, uint32_t nameAt) const
    {
        if (count < 0) return false;
        if (count == 0) return true;
        const uint8_t* const params = m_image.Resolve(array, uint64_t(count) * stride);
        if (params == nullptr) return false;
        for (int32_t i = 0; i < count; ++i) {
            if (!IsText(LoadBE32(params + uint64_t(i) * stride + nameAt))) return false;
        }
        return true;
    }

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
                           KelRegisterParam::kStoredSize, kStoredFieldOf<KelRegisterParam, KelRegisterParam::szParamName>.offset) &&
               starts.Has(bodyStart + StoredGet<R, R::nCodeSize>(record));
    }

    bool CheckTry(const uint8_t* record, int64_t blocksStart, const InstructionStarts& starts) const
    {
        using R = KelAction_TryCatchFinallyBlock;
        const bool inRegister = (StoredGet<R, R::uFlags>(record) & R::kCatchInRegister) != 0;
        if (!inRegister && !IsText(StoredGet<R, R::szCaughtVarName>(record))) return false;
        const int64_t tryEnd = blocksStart + StoredGet<R, R::uTryCodeSize>(record);
        const int64_t catchEnd = tryEnd + StoredGet<R, R::uCatchCodeSize>(record);
        const int64_t finallyEnd = catchEnd + StoredGet<R, R::uFinallyCodeSize>(record);
        return starts.Has(tryEnd) && starts.Has(catchEnd) && starts.Has(finallyEnd);
    }

    const ELoadedBlock& m_image;
    const KelConstFile* m_pConstFile;
};

}  // namespace

bool KelCheckStream(const ELoadedBlock& image, const uint8_t* stream, const KelConstFile* pConstFile,
                    uint32_t* pnItems)
{
    if (image.pBytes == nullptr || stream < image.pBytes || stream >= image.pBytes + image.nSize) return false;
    if (pConstFile != nullptr && !pConstFile->IsSound()) return false;
    const StreamChecker checker(image, pConstFile);
    const uint32_t start = uint32_t(stream - image.pBytes);
    const uint32_t end = checker.FindEnd(start);
    if (end == 0) return false;

    InstructionStarts starts(start, end);
    KelInstruction instruction;
    for (uint32_t at = start; at < end; at = instruction.nNext) {
        KelDecodeInstruction(image.pBytes, image.nSize, at, &instruction);
        starts.Mark(at);
    }
    return checker.CheckOperands(start, end, starts, pnItems);
}
