// RoomManager: the lot's rooms, found by their 16-bit ids. Until the lot grid
// and rooms land this is its least stand-in: rooms the house (or a test)
// adds with their light, outside flag, area and environment score.
#pragma once

#include <cstdint>

class Room {
public:
    float GetAmbientLight() const { return m_AmbientLight; }
    bool IsOutside() const { return m_bOutside; }
    int16_t GetArea() const { return m_Area; }

    uint16_t m_ID = 0;
    float m_AmbientLight = 0.0f;
    bool m_bOutside = false;
    int16_t m_Area = 0;
    float m_EnvironmentScore = 0.0f;
};

class RoomManager {
public:
    static constexpr int32_t kMaxRooms = 16;

    static RoomManager* GetRoomManager();
    // Test hook: the one manager empty again.
    static void ResetForTest();

    // Null for an unknown id.
    Room* GetRoom(uint16_t id);
    // 0 for an unknown id.
    float GetRoomEnvironmentScore(uint16_t id);
    // False when the manager is full.
    bool AddRoom(const Room& room);
    // The stand-in only counts the relights.
    void RoomLightingChanged(int32_t) { ++m_Relights; }
    int32_t CountRelights() const { return m_Relights; }

private:
    Room m_Rooms[kMaxRooms];
    int32_t m_NumRooms = 0;
    int32_t m_Relights = 0;
};
