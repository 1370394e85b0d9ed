#include "common/engine/core/EResPrefetchFile.h"

#include "common/engine/resource/ResourceManager.h"

#include <cstring>

void EResPrefetchFile::Open(EResourceManager* pResMan, const uint8_t* stream, uint32_t streamSize, uint32_t diskPos)
{
    m_pResMan = pResMan;
    m_pStream = stream;
    m_pStreamPos = stream;
    m_streamSize = stream ? streamSize : 0;
    m_diskPosHead = diskPos;
    m_diskPos = diskPos;
}

uint32_t EResPrefetchFile::Read(void* buffer, uint32_t count)
{
    if (count == 0) return 0;
    const uint32_t fromMemory = count < WindowLeft() ? count : WindowLeft();
    if (fromMemory > 0) std::memcpy(buffer, m_pStreamPos, fromMemory);
    m_pStreamPos += fromMemory;
    m_diskPos += fromMemory;
    if (fromMemory == count) return count;
    const uint32_t fromArchive =
        m_pResMan ? m_pResMan->ReadData(static_cast<uint8_t*>(buffer) + fromMemory, m_diskPos, count - fromMemory)
                  : 0;
    m_diskPos += fromArchive;
    return fromMemory + fromArchive;
}

int32_t EResPrefetchFile::Seek(int32_t offset, SeekType type)
{
    const int64_t target = type == ST_SET ? int64_t(offset) : int64_t(m_diskPos) + offset;
    // The memory position follows from the archive position, never from
    // where the memory position was: after a read past the window it rests
    // at the window's end while the archive position has moved on.
    const int64_t inWindow = target - int64_t(m_diskPosHead);
    m_pStreamPos = inWindow >= 0 && inWindow <= int64_t(m_streamSize) ? m_pStream + inWindow : m_pStream + m_streamSize;
    m_diskPos = uint32_t(target);
    return int32_t(m_diskPos);
}
