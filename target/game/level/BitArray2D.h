// BitArray2D: one bit per lot tile over a rectangle addressed by byte
// coordinates, stored row by row with each row padded to whole bytes. A
// level carries three (buildable, routable and water tiles) that the world
// grid turns into tile flags when a lot loads.
// The rectangle's end is (offset + size) modulo 256, as stored: an array
// whose end wraps past 255 reads false everywhere.
// Stored form, big-endian: u16 version (1; readers skip it), u8 x offset,
// u8 y offset, u8 x size, u8 y size, then the bytes.
#pragma once

#include <cstdint>

class EFile;
class EStream;

class BitArray2D {
public:
    BitArray2D() = default;
    ~BitArray2D() { Deallocate(); }
    BitArray2D(const BitArray2D&) = delete;
    BitArray2D& operator=(const BitArray2D&) = delete;

    // Offsets and sizes 0, no data.
    void Initialize();
    // Stores the sizes and allocates the bytes zeroed; false, with the array
    // left empty, when they cannot be had.
    bool Allocate(uint8_t xSize, uint8_t ySize);
    // Frees the bytes and resets the offsets too.
    void Deallocate();
    bool ResizeSize(uint8_t xSize, uint8_t ySize)
    {
        Deallocate();
        return Allocate(xSize, ySize);
    }
    void SetOffsets(uint8_t x, uint8_t y)
    {
        m_xOffset = x;
        m_yOffset = y;
    }

    // The ends of the rectangle, modulo 256.
    uint8_t GetXSize() const { return uint8_t(m_xOffset + m_xSize); }
    uint8_t GetYSize() const { return uint8_t(m_yOffset + m_ySize); }

    // False outside the rectangle.
    bool Get(uint8_t x, uint8_t y) const;
    // Tile maps are authored through this; outside the rectangle it does nothing.
    void Set(uint8_t x, uint8_t y, bool on);
    void IndexAndMask(uint8_t x, uint8_t y, unsigned& index, uint8_t& mask) const;

    uint32_t GetByteCount() const { return m_ByteCount; }
    uint32_t GetXByteCount() const { return m_xByteCount; }
    const uint8_t* GetData() const { return m_Data; }

    uint8_t m_xOffset = 0;
    uint8_t m_yOffset = 0;
    uint8_t m_xSize = 0;
    uint8_t m_ySize = 0;

private:
    bool Contains(uint8_t x, uint8_t y) const
    {
        return x >= m_xOffset && x < GetXSize() && y >= m_yOffset && y < GetYSize();
    }
    template <class Source>
    friend void ReadBitArray2D(Source& source, BitArray2D& array, bool byteByByte);

    uint8_t* m_Data = nullptr;
    uint32_t m_xByteCount = 0;
    uint32_t m_ByteCount = 0;
};

EStream& operator<<(EStream& s, const BitArray2D& array);
// A header whose bytes are not all there leaves the array empty and sets the
// source's error.
EStream& operator>>(EStream& s, BitArray2D& array);
EFile& operator>>(EFile& f, BitArray2D& array);
