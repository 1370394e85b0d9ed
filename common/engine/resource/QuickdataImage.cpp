#include "common/engine/resource/QuickdataImage.h"

#include "common/base/core/EFile.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "common/engine/resource/QuickdataEntry.h"
#include "common/engine/resource/QuickdataManager.h"

#include <cstring>

namespace {

// Quick-data blocks are 8-byte aligned, as the console allocated them.
constexpr uint32_t kBlockAlignment = 8;

bool ReadAt(EFile& file, int32_t start, uint32_t offset, uint8_t* pTo, uint32_t size)
{
    return size == 0 || (SeekInEntry(file, start, offset) && file.Read(pTo, size) == size);
}

// Reads the planned images into a zero-filled block and checks its tables.
bool ReadImages(EFile& file, int32_t start, const EQuickdataEntryPlan& plan, uint8_t* pBlock)
{
    std::memset(pBlock, 0, plan.blockSize);
    if (!ReadAt(file, start, plan.mainOffset, pBlock, plan.mainSize)) return false;
    if (plan.language >= 0 && !ReadAt(file, start, plan.languageOffset, pBlock + plan.languageAt, plan.languageSize)) {
        return false;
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

bool ERQuickdataImage::Load(EFile& file, uint32_t length, int32_t language, const void* pOwner)
{
    reset();
    const int32_t start = file.Tell();
    EQuickdataEntryPlan plan;
    if (PlanQuickdataEntry(file, length, language, &plan) != EQuickdataEntryCheck::Ok) return false;
    uint8_t* pBlock = AllocImageBlock(plan.blockSize);
    if (!pBlock) return false;
    const ELoadedBlock block{pBlock, plan.blockSize, plan.uDefLoadAddr};
    if (!ReadImages(file, start, plan, pBlock) || !m_index.Build(block, TableCount(block)) ||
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

bool ERQuickdataImage::Reload(EFile& file, uint32_t length, int32_t language)
{
    if (!m_pImage) return false;
    const int32_t start = file.Tell();
    EQuickdataEntryPlan plan;
    if (PlanQuickdataEntry(file, length, language, &plan) != EQuickdataEntryCheck::Ok) return false;
    // The registry and the texts already read keep the block's load address.
    if (plan.blockSize != m_uImageSize || plan.uDefLoadAddr != m_block.uDefLoadAddr) return false;
    uint8_t* pScratch = AllocImageBlock(plan.blockSize);
    if (!pScratch) return false;
    // The index is made from the scratch copy: its offsets hold in the block.
    EQuickdataIndex index;
    const ELoadedBlock scratch{pScratch, plan.blockSize, plan.uDefLoadAddr};
    const bool bGood = ReadImages(file, start, plan, pScratch) && index.Build(scratch, TableCount(scratch));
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
