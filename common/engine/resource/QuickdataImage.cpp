#include "common/engine/resource/QuickdataImage.h"

#include "common/base/core/LoadedBlockRegistry.h"
#include "common/engine/resource/QuickdataEntry.h"
#include "common/engine/resource/QuickdataManager.h"

#include <cstring>

namespace {

// Quick-data blocks are 8-byte aligned, as the console allocated them.
constexpr uint32_t kBlockAlignment = 8;

// Copies the planned images into a zero-filled block and checks its tables.
bool Assemble(const uint8_t* pEntry, const EQuickdataEntryPlan& plan, uint8_t* pBlock)
{
    std::memset(pBlock, 0, plan.blockSize);
    std::memcpy(pBlock, pEntry + plan.mainOffset, plan.mainSize);
    if (plan.language >= 0 && plan.languageSize != 0) {
        std::memcpy(pBlock + plan.languageAt, pEntry + plan.languageOffset, plan.languageSize);
    }
    return CheckQuickdataTables(ELoadedBlock{pBlock, plan.blockSize, plan.uDefLoadAddr}, plan.mainSize);
}

uint8_t* AllocImageBlock(uint32_t size)
{
    return static_cast<uint8_t*>(_quickdataman.Alloc(size, kBlockAlignment));
}

// The table count of a checked block: every record lies in its main image.
uint32_t TableCount(const ELoadedBlock& block)
{
    return StoredGet<QD_IMAGE, QD_IMAGE::uNumTables>(block.pBytes);
}

}  // namespace

bool ERQuickdataImage::Load(const uint8_t* pEntry, uint32_t length, int32_t language, const void* pOwner)
{
    reset();
    EQuickdataEntryPlan plan;
    if (PlanQuickdataEntry(pEntry, length, language, &plan) != EQuickdataEntryCheck::Ok) return false;
    uint8_t* pBlock = AllocImageBlock(plan.blockSize);
    if (!pBlock) return false;
    const ELoadedBlock block{pBlock, plan.blockSize, plan.uDefLoadAddr};
    if (!Assemble(pEntry, plan, pBlock) || !m_index.Build(block, TableCount(block)) ||
        !RegisterLoadedBlock(block, kQuickdataManagerType, pOwner ? pOwner : this)) {
        m_index.Release();
        _quickdataman.Free(pBlock);
        return false;
    }
    m_pImage = pBlock;
    m_uImageSize = plan.blockSize;
    m_block = block;
    return true;
}

bool ERQuickdataImage::Reload(const uint8_t* pEntry, uint32_t length, int32_t language)
{
    if (!m_pImage) return false;
    EQuickdataEntryPlan plan;
    if (PlanQuickdataEntry(pEntry, length, language, &plan) != EQuickdataEntryCheck::Ok) return false;
    // The registry and the texts already read keep the block's load address.
    if (plan.blockSize != m_uImageSize || plan.uDefLoadAddr != m_block.uDefLoadAddr) return false;
    uint8_t* pScratch = AllocImageBlock(plan.blockSize);
    if (!pScratch) return false;
    // The index is made from the scratch copy: its offsets hold in the block.
    EQuickdataIndex index;
    const ELoadedBlock scratch{pScratch, plan.blockSize, plan.uDefLoadAddr};
    const bool bGood = Assemble(pEntry, plan, pScratch) && index.Build(scratch, TableCount(scratch));
    if (bGood) {
        std::memcpy(m_pImage, pScratch, plan.blockSize);
        m_index.Take(index);
        ReloadedLoadedBlock(m_pImage);
    }
    _quickdataman.Free(pScratch);
    return bGood;
}

void ERQuickdataImage::reset()
{
    if (!m_pImage) return;
    ReleaseLoadedBlock(m_pImage);
    m_index.Release();
    _quickdataman.Free(m_pImage);
    m_pImage = nullptr;
    m_uImageSize = 0;
    m_block = ELoadedBlock{};
}
