/*
 * Reads a binary archive entry into a block from _binaryman, replacing the block held before.
 */
#include "common/engine/resource/Binary.h"

#include "common/base/core/EDataHeader.h"
#include "common/engine/resource/BinaryLayout.h"
#include "common/engine/resource/EntryFile.h"
#include "common/engine/resource/KindManagers.h"

ESTORABLE_DEFINE(ERBinary)
ESTORABLE_REGISTER_AT_STARTUP(ERBinary, 0, EResource)

namespace {

constexpr uint32_t kBinaryBlockAlignment = 8;

}  // namespace

void ERBinary::Destruct(void* p)
{
    if (p) static_cast<ERBinary*>(p)->~ERBinary();
}

void ERBinary::Deallocate()
{
    _binaryman.Free(m_pData);
    // Clearing the pointer keeps a later Load or the destructor from freeing the same block twice.
    m_pData = nullptr;
    m_dataSize = 0;
}

bool ERBinary::Load(EFile& file, uint32_t size)
{
    Deallocate();
    EEntryFile entry(file, size);
    EDataHeader header;
    if (!header.Read(entry, kBinarySignature, kBinaryVersion, kBinaryVersion)) return false;
    const uint32_t dataSize = header.GetSize();
    if (dataSize == 0) return true;
    m_pData = static_cast<uint8_t*>(_binaryman.Alloc(dataSize, kBinaryBlockAlignment));
    if (m_pData && entry.ReadExact(m_pData, dataSize)) {
        // The size is set only once the block is filled; a failed allocation or short read goes
        // through Deallocate instead.
        m_dataSize = dataSize;
        return true;
    }
    Deallocate();
    return false;
}
