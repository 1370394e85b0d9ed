// Commander: the simulator's broadcast. Every commander joins the head of one
// list when made (numbered in making order) and leaves it when destroyed;
// GlobalDispatch hands a numbered command and one integer to each of them,
// newest first. The walk reads the next commander before calling, so a
// commander may delete itself in DoCommand, and one made during a dispatch
// stands ahead of the walk and is not called by it. Application thread only.
#pragma once

#include <cstdint>

enum GlobalCommand : int16_t {
    kCmdObjectDying = 131,
    kCmdObjectDied = 132,
    kCmdComputeRooms = 134,
    kCmdRemoveAllListeners = 135,
    kCmdAllRoomsLightingChanged = 136,
    kCmdObjectTypesChanged = 137,
    kCmdObjectCreated = 138,
    kCmdRoomsChanged = 139,
    kCmdRoomLightingChanged = 140,
    kCmdObjectLightingChanged = 141,
    kCmdRoomScoreChanged = 142,
    kCmdHouseLoaded = 144,
    kCmdNeighborRemoved = 145,
    kCmdWallsChanged = 148,
    kCmdObjectTypeRemoved = 149,
    kCmdSetLotSize = 150,
    kCmdLotSizeChanged = 151,
    kCmdOffsetWorld = 152,
    kCmdReloadGlobalRoutingSlots = 154,
};

class Commander {
public:
    Commander();
    virtual ~Commander();
    Commander(const Commander&) = delete;
    Commander& operator=(const Commander&) = delete;

    // The base handles nothing.
    virtual bool DoCommand(int16_t, int32_t) { return false; }

    int32_t GetId() const { return fId; }
    Commander* GetNext() const { return fNext; }
    static Commander* GetList() { return sList; }

    // Test hook, with no commander alive: the serial numbers start again.
    static void ResetForTest();

private:
    Commander* fNext;
    [[maybe_unused]] int32_t fWhat = 0;
    int32_t fId;

    static Commander* sList;
    static int32_t sId;
};

// True when at least one commander answered true; every one is called.
bool GlobalDispatch(int16_t cmd, int32_t arg);

// The version every save routine writes and compares older data against.
inline constexpr int32_t kSaveFileVersion = 130;
inline int32_t GetSaveFileVersion() { return kSaveFileVersion; }

// The 3-bit field i of a person's packed memory; counts past the word read
// copies of the sign bit, as the console's shift does.
int32_t GetIndividualMemory(int32_t packed, int32_t index);
