/*
 * Maps an icon group and an index within it to a sprite id. The constructor picks the group's
 * table row, and GetSpriteID adds the index to the row's base or falls back to a list.
 */
#include "target/game/simulator/objectdata/IconGroup.h"

namespace {

constexpr IconIDMap sIDMaps[IconGroup::kNumGroups] = {
    {0, -1, 161},   {1, 100, 505},  {2, 400, 501},   {3, 200, 502},    {4, 300, 503},
    {5, 500, 504},  {6, 600, 506},  {7, -1, 507},    {8, 700, 508},    {9, 800, 509},
    {10, 900, 512}, {11, 1000, -1}, {12, 1100, 517}, {13, 1200, 518},
};

constexpr int16_t sOldStyleSpriteIDs[IconGroup::kNumOldStyleSprites] = {
    200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 400, 401, 402, 403, 404,
};

}  // namespace

IconGroup::IconGroup(int32_t group)
{
    // Rows are found by position, so row n must carry group n.
    if (group >= 0 && group < kNumGroups && sIDMaps[group].fGroup == group) {
        fGroup = group;
        fMap = &sIDMaps[group];
    }
}

int32_t IconGroup::GetSpriteID(int32_t i) const
{
    // Group 3 with index 2 gives 200 + 2 = 202.
    if (fMap && fMap->fSpriteBaseID != -1) return static_cast<int16_t>(fMap->fSpriteBaseID + i);
    // Group 0 has no base; index 14 gives 400.
    if (fGroup == 0 && i >= 0 && i < kNumOldStyleSprites) return sOldStyleSpriteIDs[i];
    return 0;
}

int32_t IconGroup::GetBalloonSpriteID(BalloonType type)
{
    const IconGroup balloons(1);
    switch (type) {
    case kBalloonThought: return balloons.GetSpriteID(0);
    case kBalloonScream: return balloons.GetSpriteID(1);
    case kBalloonSpeak: return balloons.GetSpriteID(2);
    default: return 0;
    }
}
