// IconGroup: maps the sprite indexes of one icon group (balloons, moods,
// skills...) to sprite ids through a fixed table of groups; group 0 and
// groups outside the table fall back to the old-style sprite list.
// GetBalloonSpriteID gives the sprites of the three speech balloons.
#pragma once

#include <cstdint>

enum BalloonType : int32_t { kBalloonThought = 0, kBalloonScream = 1, kBalloonSpeak = 2, kBalloonNone = 3 };

struct IconIDMap {
    int32_t fGroup;
    int16_t fSpriteBaseID;  // -1: the group has no sprites
    int16_t fStringsID;
};

class IconGroup {
public:
    static constexpr int32_t kNumGroups = 14;
    static constexpr int32_t kNumOldStyleSprites = 19;

    explicit IconGroup(int32_t group);

    int32_t GetGroup() const { return fGroup; }
    // Sprite i of the group: its base + i (as 16 bits); for group 0 without
    // a base, entry i of the old-style list (0..18); 0 otherwise.
    int32_t GetSpriteID(int32_t i) const;
    static int32_t GetBalloonSpriteID(BalloonType type);

private:
    int32_t fGroup = 0;
    const IconIDMap* fMap = nullptr;
};
