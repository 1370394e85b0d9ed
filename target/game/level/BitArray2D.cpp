/*
 * Stores a rectangular map of bits that may start at any 8-bit offset, and reads and writes it as
 * one record: a 16-bit version, the offsets, the sizes, then the raw bytes. Each row is padded to
 * whole bytes, lowest bit first, so rows never share a byte. Reading a position outside the map
 * gives false, and setting one does nothing.
 */
#include "target/game/level/BitArray2D.h"

#include "common/base/core/SourceRead.h"
#include "common/base/core/StreamOperators.h"

#include <cstring>
#include <new>

void BitArray2D::Initialize()
{
    m_xOffset = 0;
    m_yOffset = 0;
    m_xSize = 0;
    m_ySize = 0;
    m_Data = nullptr;
    m_xByteCount = 0;
    m_ByteCount = 0;
}

// Overwrites m_Data without freeing it, so an earlier buffer must be released first. A map of 10
// by 4 takes 2 bytes a row, 8 in all.
bool BitArray2D::Allocate(uint8_t xSize, uint8_t ySize)
{
    m_xSize = xSize;
    m_ySize = ySize;
    m_xByteCount = (uint32_t(xSize) + 7) / 8;
    m_ByteCount = m_xByteCount * ySize;
    // A map without columns or rows keeps its sizes but needs no buffer.
    if (m_ByteCount == 0) return true;
    m_Data = new (std::nothrow) uint8_t[m_ByteCount];
    if (!m_Data) {
        Initialize();
        return false;
    }
    std::memset(m_Data, 0, m_ByteCount);
    return true;
}

void BitArray2D::Deallocate()
{
    delete[] m_Data;
    Initialize();
}

// The position must already have passed Contains, or the subtraction could wrap. With offsets 5
// and 2 and 2 bytes a row, position (14, 5) is column 9 of row 3: index 3 * 2 + 1 = 7, mask 2.
void BitArray2D::IndexAndMask(uint8_t x, uint8_t y, unsigned& index, uint8_t& mask) const
{
    const unsigned column = unsigned(x - m_xOffset);
    index = unsigned(y - m_yOffset) * m_xByteCount + column / 8;
    mask = uint8_t(1u << (column % 8));
}

bool BitArray2D::Get(uint8_t x, uint8_t y) const
{
    if (!Contains(x, y)) return false;
    unsigned index = 0;
    uint8_t mask = 0;
    IndexAndMask(x, y, index, mask);
    return (m_Data[index] & mask) != 0;
}

void BitArray2D::Set(uint8_t x, uint8_t y, bool on)
{
    if (!Contains(x, y)) return;
    unsigned index = 0;
    uint8_t mask = 0;
    IndexAndMask(x, y, index, mask);
    m_Data[index] = uint8_t(on ? m_Data[index] | mask : m_Data[index] & ~mask);
}

EStream& operator<<(EStream& s, const BitArray2D& array)
{
    s << uint16_t(1) << array.m_xOffset << array.m_yOffset << array.m_xSize << array.m_ySize;
    if (array.GetByteCount() != 0) s.WriteExact(array.GetData(), int(array.GetByteCount()));
    return s;
}

template <class Source>
void ReadBitArray2D(Source& source, BitArray2D& array, bool byteByByte)
{
    uint16_t version = 0;
    uint8_t xOffset = 0, yOffset = 0, xSize = 0, ySize = 0;
    const bool header = ReadBE16(source, version) && ReadU8(source, xOffset) && ReadU8(source, yOffset) &&
                        ReadU8(source, xSize) && ReadU8(source, ySize);
    // The old map is dropped even when the header could not be read. Offsets are set only after
    // this and the resize, because Deallocate clears them.
    array.Deallocate();
    if (!header) return;
    // A truncated file must not leave a half-read map behind.
    if (!CheckCountFits(source, ((uint32_t(xSize) + 7) / 8) * ySize, 1)) return;
    if (!array.ResizeSize(xSize, ySize)) {
        source.SetError();
        return;
    }
    array.SetOffsets(xOffset, yOffset);
    if (array.m_ByteCount == 0) return;
    bool ok = true;
    if (byteByByte) {
        for (uint32_t i = 0; ok && i < array.m_ByteCount; ++i) ok = ReadU8(source, array.m_Data[i]);
    } else {
        ok = source.ReadExact(array.m_Data, array.m_ByteCount);
    }
    // A failed read of the bits also clears the sizes and offsets, leaving an empty map.
    if (!ok) array.Deallocate();
}

EStream& operator>>(EStream& s, BitArray2D& array)
{
    ReadBitArray2D(s, array, true);
    return s;
}

EFile& operator>>(EFile& f, BitArray2D& array)
{
    ReadBitArray2D(f, array, false);
    return f;
}
