// FloorSet, WallSet and FenceSet: the first row of the tile data's tables of
// the same names, as the hub keeps them. The rows' layout is the data's;
// the hub only hands the row on, a null view when the table is missing.
#pragma once

#include <cstdint>

class TileSetRow {
public:
    TileSetRow() = default;
    explicit TileSetRow(const uint8_t* bytes) : m_pBytes(bytes) {}
    const uint8_t* Bytes() const { return m_pBytes; }
    explicit operator bool() const { return m_pBytes != nullptr; }

private:
    const uint8_t* m_pBytes = nullptr;
};

class FloorSet : public TileSetRow {
public:
    using TileSetRow::TileSetRow;
};
class WallSet : public TileSetRow {
public:
    using TileSetRow::TileSetRow;
};
class FenceSet : public TileSetRow {
public:
    using TileSetRow::TileSetRow;
};
