// TileWalls: the walls of one tile expanded from the packed cells, with the
// segments the storage keeps on the neighbours filled in, so walls can be read,
// edited and turned by quarter turns into an object's frame and back. The
// world grid builds it (GetWall) and packs it back (SetWall). Also the wall
// segment, side, style, pattern and floor numbers and the style classes.
#pragma once

#include "target/game/simulator/core/TileWallStorage.h"
#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>

enum TileWallsSegment : int32_t {
    kNoWalls = 0,
    kTopLeft = 1,
    kTopRight = 2,
    kBottomRight = 4,
    kBottomLeft = 8,
    kHorizDiag = 16,
    kVertDiag = 32,
    kAllWalls = 255,
};

enum DiagonalSideSelector : int32_t { kNotSpecified = 0, kLeft = 1, kTop = 2, kRight = 3, kBottom = 4 };

enum WallStyle : int32_t {
    kNoStyle = 0,
    kNormalStyle = 1,
    kFenceStyle1 = 2,
    kDoorStyle = 3,
    kDoorLeftStyle = 5,
    kDoorRightStyle = 6,
    kCutawayTransitionLeft = 7,
    kCutawayTransitionRight = 8,
    kCutawayTransitionThickLeft = 9,
    kCutawayTransitionThickRight = 10,
    kFenceStyle2 = 12,
    kFenceStyle3 = 13,
    kFenceStyle4 = 14,
    kFrenchDoorStyle = 15,
    kFenceStyle5 = 16,
    kGateStyle1 = 17,
    kGateStyle2 = 18,
    kGateStyle3 = 19,
    kGateStyle4 = 20,
    kGateStyle5 = 21,
    kCustomWindowStyle = 22,
    kCustomDoorStyle = 23,
    kUnderConstructionStyle = 255,
};

// The wallpaper of one face; the storage keeps the low byte. The meaning of
// each number lies in the catalogue's tables.
using WallPattern = int32_t;
inline constexpr WallPattern kWallFirstLowRangeHardCoded = 0;
inline constexpr WallPattern kSheetRockPattern = 0;
inline constexpr WallPattern kLivingRoomPattern = 1;
inline constexpr WallPattern kMasterBedPattern = 2;
inline constexpr WallPattern kDiningRoomPattern = 3;
inline constexpr WallPattern kKitchenPattern = 4;
inline constexpr WallPattern kChildRoomPattern = 5;
inline constexpr WallPattern kBrickPattern = 6;
inline constexpr WallPattern kWallPattern7 = 7;
inline constexpr WallPattern kWallPattern8 = 8;
inline constexpr WallPattern kChildRoom2Pattern = 9;
inline constexpr WallPattern kNurseryPattern = 10;
inline constexpr WallPattern kWallPattern011 = 11;
inline constexpr WallPattern kWallPattern012 = 12;
inline constexpr WallPattern kWallPattern013 = 13;
inline constexpr WallPattern kWallPattern014 = 14;
inline constexpr WallPattern kWallPattern015 = 15;
inline constexpr WallPattern kWallPattern016 = 16;
inline constexpr WallPattern kWallPattern017 = 17;
inline constexpr WallPattern kWallPattern018 = 18;
inline constexpr WallPattern kWallPattern019 = 19;
inline constexpr WallPattern kWallPattern020 = 20;
inline constexpr WallPattern kWallPattern021 = 21;
inline constexpr WallPattern kWallPattern022 = 22;
inline constexpr WallPattern kWallPattern023 = 23;
inline constexpr WallPattern kWallPattern024 = 24;
inline constexpr WallPattern kWallPattern025 = 25;
inline constexpr WallPattern kWallPattern026 = 26;
inline constexpr WallPattern kWallPattern027 = 27;
inline constexpr WallPattern kWallPattern028 = 28;
inline constexpr WallPattern kWallPattern029 = 29;
inline constexpr WallPattern kWallPattern030 = 30;
inline constexpr WallPattern kWallLastLowRangeHardCoded = 30;
inline constexpr WallPattern kOrigPlugInWallPatternMin = 31;
inline constexpr WallPattern kOrigPlugInWallPatternMax = 246;
inline constexpr WallPattern kWallFirstHighRangeHardCoded = 247;
inline constexpr WallPattern kCutawayTransL = 252;
inline constexpr WallPattern kCutawayTransR = 253;
inline constexpr WallPattern kCutawayPattern = 254;
inline constexpr WallPattern kUnderConstructionPattern = 255;
inline constexpr WallPattern kWallLastHighRangeHardCoded = 255;
inline constexpr WallPattern kOrigWallPatternCount = 256;
inline constexpr WallPattern kPlugInWallPatternMin = 256;
inline constexpr WallPattern kPlugInWallPatternMax = 65534;
inline constexpr WallPattern kWallPatternInvalid = 65535;
inline constexpr WallPattern kWallPatternCount = 65535;

// A floor, an index into the global floor set; the floor layer and the wall
// cells keep one byte, so only 0 to 255 are stored.
using FloorPattern = int32_t;
inline constexpr FloorPattern kNoFloor = 0;
inline constexpr FloorPattern kFloorFirstHardCoded = 1;
inline constexpr FloorPattern kFloorLastHardCoded = 29;
inline constexpr FloorPattern kOrigPlugInFloorPatternMin = 30;
inline constexpr FloorPattern kOrigPlugInFloorPatternMax = 254;
inline constexpr FloorPattern kDummyFloor = 255;
inline constexpr FloorPattern kOrigFloorPatternCount = 255;
inline constexpr FloorPattern kPlugInFloorPatternMin = 256;
inline constexpr FloorPattern kPlugInFloorPatternMax = 65534;
inline constexpr FloorPattern kFloorPatternInvalid = 65535;
inline constexpr FloorPattern kFloorPatternCount = 65535;

bool IsFenceStyle(int32_t style);
bool IsDoorStyle(int32_t style);
bool IsGateStyle(int32_t style);
bool IsDoorlikeStyle(int32_t style);
bool IsWindowStyle(int32_t style);
bool IsNormalStyle(int32_t style);

class TileWalls {
public:
    enum SheerPlacement : int32_t { kUpper = 1, kLower = 2, kBoth = 3 };

    TileWalls() = default;
    TileWalls(const TileWallStorage& s, bool aboveLeft, bool aboveRight, bool belowLeft, bool belowRight);

    // Every bit of segments present.
    bool HasWall(int32_t segments) const { return (mSegments & uint32_t(segments)) == uint32_t(segments); }
    bool HasWall() const { return mSegments != 0; }
    bool HasDiagonal() const { return (mSegments & (kHorizDiag | kVertDiag)) != 0; }
    bool HasWallNotFence(int32_t segment) const { return HasWall(segment) && !IsFenceStyle(GetStyle(segment)); }
    bool HasFenceNotWall(int32_t segment) const { return HasWall(segment) && IsFenceStyle(GetStyle(segment)); }
    bool HasDiagonalNotFence() const;

    int32_t GetStyle(int32_t segment) const;
    void SetStyle(int32_t style, int32_t segments);
    // A diagonal without a side reads its bottom (horizontal) or left
    // (vertical) face.
    int32_t GetPattern(int32_t segment, DiagonalSideSelector side = kNotSpecified) const;
    void SetPattern(int32_t pattern, int32_t segments, DiagonalSideSelector side = kNotSpecified);
    int32_t GetPlacement(int32_t segment) const;
    void SetPlacement(int32_t placement, int32_t segment);
    // The floor of a split tile's half: top or left in style slot 0, the
    // other half in pattern slot 0.
    int32_t GetFloorValue(DiagonalSideSelector side) const;
    int32_t SetFloorValue(int32_t floor, DiagonalSideSelector side);

    void AddWall(int32_t segment);
    bool RemoveWall(int32_t segment);
    void RemoveAllWalls() { mSegments = 0; }
    bool CanAdd(int32_t segment) const;

    int32_t First() const;
    int32_t Next(int32_t segment) const;
    static bool IsSingleWall(int32_t segment);

    void Rotate(int32_t quarterTurns);
    void ConvertToWorldCoords();

    // The turns come from tables made at compile time.
    static int32_t RotateSegment(int32_t segment, int32_t quarterTurns);
    static DiagonalSideSelector RotateDiagonal(DiagonalSideSelector side, int32_t quarterTurns);

    static int32_t SegmentToIndex(int32_t segment, DiagonalSideSelector side);
    static int32_t IndexToSegment(int32_t index, DiagonalSideSelector* side);
    static void GetAdjacentTile(int32_t segment, CTilePt* t);
    static int32_t GetOppositeSegment(int32_t segment);
    static int32_t DirToWallSeg(int32_t dir);
    static int32_t GetWallBetween(int32_t dir);
    static bool GetWallSegsBetweenTiles(const CTilePt* a, const CTilePt* b, TileWallsSegment& onA,
                                        TileWallsSegment& onB);

    uint32_t mSegments = 0;
    uint32_t mPlacement = 0;
    uint16_t mStyles[6] = {};
    uint16_t mPatterns[8] = {};
    int32_t mRotation = 0;
    bool mBelowLeftHasDiagonal = false;
    bool mBelowRightHasDiagonal = false;
    bool mAboveLeftHasDiagonal = false;
    bool mAboveRightHasDiagonal = false;
};
