// cAudioInfo: what the sound layer asks of the simulator's world: where an
// object stands, in world units, and the per-person values that sound-event
// programs read through the hit manager's source-data handler, with the
// simulation speed. No state; application thread only.
#pragma once

#include "target/game/simulator/core/cSimulator.h"

#include <cstdint>

struct cAudioWorldCoord {
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    int mLevel = 0;
};

class cAudioInfo {
public:
    enum DataIdx : int {
        kAI_Gender = 0,
        kAI_Age = 1,
        kAI_CookingSkill = 2,
        kAI_CleaningSkill = 3,
        kAI_Hour = 4,
        kAI_CreativitySkill = 5,
        kAI_SocialSkill = 6,
        kAI_RepairSkill = 7,
        kAI_GardeningSkill = 8,
        kAI_MusicSkill = 9,
        kAI_LiteracySkill = 10,
        kAI_PhysicalSkill = 11,
        kAI_LogicSkill = 12,
        kAI_RoomSize = 13,
        kAI_Mood = 14,
        kAI_Nice = 15,
        kAI_Active = 16,
        kAI_Generous = 17,
        kAI_Playful = 18,
        kAI_Outgoing = 19,
        kAI_Neat = 20,
        kAI_DataCount = 21,
    };

    // The simulator's speed setting; normal speed without a simulator.
    static cSimulator::ZadSpeed CurrentZadSpeed();
    // False when no object has the id. World vectors hold a tile's y in x.
    static bool GetObjectPosition(int lInstId, cAudioWorldCoord& outCoord);
    // 0 for a missing object, a non-person or an index outside the table.
    static int GetObjectData(int lInstId, DataIdx idx);
};
