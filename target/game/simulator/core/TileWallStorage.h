// TileWallStorage: the packed walls of one tile, eight one-byte fields in
// stored order, the cell of the world grid's wall layer and of a lot's wall
// resource. An edge wall is kept by the tile whose top edge it is, with a
// mirror bit on the neighbour; a tile with a diagonal reuses bytes 2 and 4
// for the floors of its two halves and bytes 3, 6 and 7 for the diagonal's
// style and faces. TileWalls expands a cell for reading and editing.
#pragma once

#include "common/base/core/StoredRecord.h"

#include <cstdint>

struct TileWallStorageLayout {
    enum Field : uint32_t {
        mSegments,
        mPlacement,
        mTopLeftStyle,
        mTopRightStyle,
        mTopLeftPattern,
        mTopRightPattern,
        mBottomLeftPattern,
        mBottomRightPattern,
        // The same bytes as they serve a tile split by a diagonal.
        mDiagonalStyle = mTopRightStyle,
        mDiagTopLeftPattern = mBottomLeftPattern,
        mDiagBottomRightPattern = mBottomRightPattern,
        mFirstHalfFloor = mTopLeftStyle,
        mSecondHalfFloor = mTopLeftPattern,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(mSegments, "mSegments", 0),
        StoredScalar<uint8_t>(mPlacement, "mPlacement", 1),
        StoredScalar<uint8_t>(mTopLeftStyle, "mTopLeftStyle", 2),
        StoredScalar<uint8_t>(mTopRightStyle, "mTopRightStyle", 3),
        StoredScalar<uint8_t>(mTopLeftPattern, "mTopLeftPattern", 4),
        StoredScalar<uint8_t>(mTopRightPattern, "mTopRightPattern", 5),
        StoredScalar<uint8_t>(mBottomLeftPattern, "mBottomLeftPattern", 6),
        StoredScalar<uint8_t>(mBottomRightPattern, "mBottomRightPattern", 7),
    };
};
static_assert(StoredRecordIsSound<TileWallStorageLayout>());

class TileWallStorage : public TStoredRecord<TileWallStorageLayout> {
public:
    using Field = TileWallStorageLayout::Field;
    using enum TileWallStorageLayout::Field;

    TileWallStorage() = default;
    // The eight bytes in stored order.
    TileWallStorage(uint8_t segments, uint8_t placement, uint8_t topLeftStyle, uint8_t topRightStyle,
                    uint8_t topLeftPattern, uint8_t topRightPattern, uint8_t bottomLeftPattern,
                    uint8_t bottomRightPattern)
    {
        const uint8_t bytes[8] = {segments,       placement,       topLeftStyle,      topRightStyle,
                                  topLeftPattern, topRightPattern, bottomLeftPattern, bottomRightPattern};
        for (uint32_t i = 0; i < 8; ++i) Bytes()[i] = bytes[i];
    }

    uint8_t Byte(Field f) const { return Bytes()[TileWallStorageLayout::kFields[f].offset]; }
    void SetByte(Field f, uint8_t v) { Bytes()[TileWallStorageLayout::kFields[f].offset] = v; }
    void OrByte(Field f, uint8_t bits) { SetByte(f, uint8_t(Byte(f) | bits)); }
    void ClearBits(Field f, uint8_t bits) { SetByte(f, uint8_t(Byte(f) & ~bits)); }

    void Clear()
    {
        for (uint32_t i = 0; i < 8; ++i) Bytes()[i] = 0;
    }
    bool HasWalls(uint8_t segments) const { return (Byte(mSegments) & segments) == segments; }
    bool HasDiagonal() const { return (Byte(mSegments) & 0x30) != 0; }
    bool HasDiagonalNotFence() const;
    bool HasDiagonalFence() const;
};
