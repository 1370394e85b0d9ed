// Preparing and unpreparing a movie's streams: the walk that turns every
// push and dictionary item into a value and back. Pointer fields stay image
// offsets throughout; only item slots and function records' dictionary
// slots are written.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"

#include "common/base/core/ByteOrder.h"
#include "target/external/kel/source/Kel/KelActionDecode.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelConstFile.h"
#include "target/external/kel/source/Kel/KelItemTable.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"
#include "target/external/kel/source/Kel/KelStreamCheck.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelLookup.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelRegister.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

#include <bit>

namespace {

// Every 16th item lets the deferred-release vector drain, so that it never
// overflows while a movie boxes thousands of constants.
constexpr int32_t kItemsPerDrain = 16;

void Drain()
{
    gpValuesToRelease->ReleaseValues();
}

// The value of one constant; strings are interned, the rest made new.
KelValue* MakeItem(const KelConstFile& constFile, const uint8_t* entry)
{
    const uint32_t value = StoredGet<KelConstantTable, KelConstantTable::value>(entry);
    switch (StoredGet<KelConstantTable, KelConstantTable::eType>(entry)) {
        case KelVFT_StringValue:
            return StringPool::GetFromPool(constFile.GetText(value));
        case KelVFT_Register:
            return new KelRegister(static_cast<int32_t>(value));
        case KelVFT_Boolean:
            return KelBoolean::Create(value != 0);
        case KelVFT_Float:
            return KelFloat::Create(std::bit_cast<float>(value));
        case KelVFT_Integer:
            return KelInteger::Create(static_cast<int32_t>(value));
        case KelVFT_Lookup:
            return new KelLookup(static_cast<int32_t>(value));
        default:
            return gpUndefinedValue;
    }
}

class StreamWalk {
public:
    StreamWalk(unsigned char* pBase, const KelMovieImage& image, const KelConstFile* pConstFile, int* pnCounter)
        : m_pBase(pBase), m_image(image), m_pConstFile(pConstFile), m_pnCounter(pnCounter)
    {
    }

    // The stream passed the check: every decode succeeds, every slot lies in
    // the image, and no slot this walk writes is a byte it reads later.
    void Walk(uint32_t start)
    {
        Drain();
        KelInstruction instruction;
        for (uint32_t at = start;; at = instruction.nNext) {
            if (!KelDecodeInstruction(m_image.block.pBytes, m_image.block.nSize, at, &instruction)) return;
            if (instruction.opcode == KelActionEnd) return;
            unsigned char* const operand = m_pBase + instruction.nOperand;
            switch (instruction.eOperand) {
                case KelOperand::DefineFunction:
                    if (!Resolving()) WriteMarkers(operand + KelAction_DefineFunction::kConstantPoolOffset);
                    break;
                case KelOperand::DefineFunction2:
                    if (!Resolving()) WriteMarkers(operand + KelAction_DefineFunction2::kConstantPoolOffset);
                    break;
                case KelOperand::Pool:
                    WalkItems(operand);
                    break;
                default:
                    break;
            }
            Drain();
        }
    }

private:
    bool Resolving() const { return m_pConstFile != nullptr; }

    static void WriteMarkers(unsigned char* pool)
    {
        StoredSet<KelConstantPool, KelConstantPool::nItems>(pool, static_cast<int32_t>(kKelFunctionPoolMarkerItems));
        StoredSet<KelConstantPool, KelConstantPool::apItems>(pool, kKelFunctionPoolMarkerArray);
    }

    void WalkItems(const unsigned char* pool)
    {
        const int32_t count = StoredGet<KelConstantPool, KelConstantPool::nItems>(pool);
        if (count == 0) return;
        unsigned char* const slots = m_pBase + StoredGet<KelConstantPool, KelConstantPool::apItems>(pool);
        for (int32_t i = 0; i < count; ++i) {
            unsigned char* const slot = slots + uint32_t(i) * KelConstantPool::kItemSize;
            if (Resolving()) {
                ResolveItem(slot);
            } else {
                UnresolveItem(slot);
            }
            if (i % kItemsPerDrain == 0) Drain();
        }
    }

    void ResolveItem(unsigned char* slot)
    {
        const uint32_t handle = uint32_t((*m_pnCounter)++);
        KelValue* const value = MakeItem(*m_pConstFile, m_pConstFile->GetConstant(int32_t(LoadBE32(slot))));
        // Interned strings are held by their pool use, every other item by a reference.
        if (value->getVtblIndex() != KelVFT_StringValue) value->AddRef();
        m_image.pItems->Set(handle, value);
        StoreBE32(slot, handle);
    }

    void UnresolveItem(unsigned char* slot)
    {
        if (KelValue* const value = m_image.pItems->Take(LoadBE32(slot))) KelReleaseItem(value);
        // The counter, not the index the slot was made from: a constant
        // table in walk order therefore reads the same after a round trip.
        StoreBE32(slot, uint32_t((*m_pnCounter)++));
    }

    unsigned char* m_pBase;
    const KelMovieImage& m_image;
    const KelConstFile* m_pConstFile;
    int* m_pnCounter;
};

}  // namespace

bool KelActionInterpreter::resolveStream(unsigned char* stream, unsigned char* pBase, const KelConstFile* aConstantFile,
                                         int* pnCurrentConstantIndex)
{
    return aConstantFile != nullptr && _parseStream(stream, pBase, aConstantFile, pnCurrentConstantIndex);
}

bool KelActionInterpreter::unresolveStream(unsigned char* stream, unsigned char* pBase, int* pnCurrentConstantIndex)
{
    return _parseStream(stream, pBase, nullptr, pnCurrentConstantIndex);
}

bool KelActionInterpreter::_parseStream(unsigned char* stream, unsigned char* pBase, const KelConstFile* aConstantFile,
                                        int* pnCurrentConstantIndex)
{
    KelMovieImage image;
    if (pnCurrentConstantIndex == nullptr || !KelFindMovieImage(pBase, &image) || image.block.pBytes != pBase) {
        return false;
    }
    uint32_t items = 0;
    if (!KelCheckStream(image.block, stream, aConstantFile, &items)) return false;
    // Handles are the counter's values: they must stay non-negative 32-bit numbers.
    const int64_t counter = *pnCurrentConstantIndex;
    if (counter < 0 || counter + items > INT32_MAX) return false;
    if (aConstantFile != nullptr && !image.pItems->Reserve(uint32_t(counter + items))) return false;

    // The walk writes item slots and dictionary slots, which decoded code may have read.
    image.pItems->DropCode();
    StreamWalk(pBase, image, aConstantFile, pnCurrentConstantIndex).Walk(uint32_t(stream - pBase));
    return true;
}
