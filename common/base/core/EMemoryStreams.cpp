/*
 * Moves bytes between callers and memory through a position that each stream advances by what it
 * moved. The fixed-buffer streams cut a request down to the room left. The growable stream splits
 * it at block boundaries: Write adds blocks as its position reaches them, and ForEachPiece walks
 * finished bytes the same way for Patch, CopyOut and CopyTo, which leave the write position alone.
 */
#include "common/base/core/EMemoryStreams.h"

#include "common/base/core/ContainerAlloc.h"

#include <cstring>

namespace {

uint32_t Fitting(int count, uint32_t room)
{
    // Tested before the cast, which would turn -1 into 4294967295 and fill all the room.
    if (count <= 0) return 0;
    return static_cast<uint32_t>(count) < room ? static_cast<uint32_t>(count) : room;
}

}  // namespace

int EMemoryReadStream::Read(void* buffer, int count)
{
    if (buffer == nullptr) return 0;
    const uint32_t n = Fitting(count, m_size - m_pos);
    if (n != 0) std::memcpy(buffer, m_pData + m_pos, n);
    m_pos += n;
    return static_cast<int>(n);
}

int EMemoryBufferWriteStream::Write(const void* data, int count)
{
    if (data == nullptr) return 0;
    const uint32_t n = Fitting(count, m_size - m_pos);
    if (n != 0) std::memcpy(m_pData + m_pos, data, n);
    m_pos += n;
    return static_cast<int>(n);
}

EMemoryWriteStream::~EMemoryWriteStream()
{
    for (uint8_t* block : m_blocks) ContainerMainFree(block);
}

int EMemoryWriteStream::Write(const void* data, int count)
{
    if (data == nullptr || count <= 0) return 0;
    const auto* from = static_cast<const uint8_t*>(data);
    uint32_t placed = 0;
    while (placed < static_cast<uint32_t>(count)) {
        const uint32_t block = m_pos / kBlockSize;
        // Blocks fill in order, so the position meets the end of the list only at a block
        // boundary. 10 bytes at position 4090 put 6 in block 0, then 4 at the start of block 1.
        if (block == m_blocks.size()) {
            auto* fresh = static_cast<uint8_t*>(ContainerMainAlloc(kBlockSize));
            if (fresh == nullptr) break;
            m_blocks.push_back(fresh);
        }
        const uint32_t offset = m_pos % kBlockSize;
        const uint32_t n = Fitting(count - static_cast<int>(placed), kBlockSize - offset);
        std::memcpy(m_blocks[block] + offset, from + placed, n);
        placed += n;
        m_pos += n;
    }
    return static_cast<int>(placed);
}

template <class Piece>
bool EMemoryWriteStream::ForEachPiece(uint32_t pos, uint32_t count, Piece piece) const
{
    // Checked before the first piece, so a refused range changes nothing.
    if (!Holds(pos, count)) return false;
    while (count != 0) {
        const uint32_t offset = pos % kBlockSize;
        const uint32_t n = count < kBlockSize - offset ? count : kBlockSize - offset;
        if (!piece(m_blocks[pos / kBlockSize] + offset, n)) return false;
        pos += n;
        count -= n;
    }
    return true;
}

bool EMemoryWriteStream::Patch(uint32_t pos, const void* data, uint32_t count)
{
    const auto* from = static_cast<const uint8_t*>(data);
    return ForEachPiece(pos, count, [&from](uint8_t* bytes, uint32_t n) {
        std::memcpy(bytes, from, n);
        from += n;
        return true;
    });
}

bool EMemoryWriteStream::CopyOut(void* out, uint32_t pos, uint32_t count) const
{
    auto* to = static_cast<uint8_t*>(out);
    return ForEachPiece(pos, count, [&to](const uint8_t* bytes, uint32_t n) {
        std::memcpy(to, bytes, n);
        to += n;
        return true;
    });
}

bool EMemoryWriteStream::CopyTo(EStream& target, uint32_t pos, uint32_t count) const
{
    // A failed WriteExact stops the walk, and the target keeps the pieces before it.
    return ForEachPiece(pos, count,
                        [&target](const uint8_t* bytes, uint32_t n) { return target.WriteExact(bytes, static_cast<int>(n)); });
}
