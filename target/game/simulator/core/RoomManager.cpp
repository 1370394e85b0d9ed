/*
 * Keeps rooms by value in a fixed array filled from the front, so a look-up scans the first
 * m_NumRooms slots and hands out a pointer into the array.
 */
#include "target/game/simulator/core/RoomManager.h"

RoomManager* RoomManager::GetRoomManager()
{
    static RoomManager s_manager;
    return &s_manager;
}

void RoomManager::ResetForTest() { *GetRoomManager() = RoomManager(); }

Room* RoomManager::GetRoom(uint16_t id)
{
    // If two rooms share an id, the one added first is found.
    for (int32_t i = 0; i < m_NumRooms; ++i)
        if (m_Rooms[i].m_ID == id) return &m_Rooms[i];
    return nullptr;
}

float RoomManager::GetRoomEnvironmentScore(uint16_t id)
{
    const Room* const room = GetRoom(id);
    return room ? room->m_EnvironmentScore : 0.0f;
}

bool RoomManager::AddRoom(const Room& room)
{
    if (m_NumRooms >= kMaxRooms) return false;
    m_Rooms[m_NumRooms++] = room;
    return true;
}
