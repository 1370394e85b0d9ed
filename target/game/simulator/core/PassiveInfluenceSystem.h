// PassiveInfluenceSystem: the influence objects exert on the people around
// them by just being there. Until slots and routing land this is its least
// stand-in: it only counts the objects it is asked to forget and move and
// the simulator's per-tick checks, and saves nothing.
#pragma once

#include <cstdint>

class ReconBuffer;
class cXObject;

class PassiveInfluenceSystem {
public:
    void RemoveObjectFromMap(cXObject*) { ++m_Removed; }
    void MoveObjectInWorld(cXObject*) { ++m_Moved; }
    void FlushSystem() {}
    int32_t CountRemoved() const { return m_Removed; }
    int32_t CountMoved() const { return m_Moved; }
    void CheckObjects(int32_t) { ++m_Checks; }
    int32_t CountChecks() const { return m_Checks; }
    void DoStream(ReconBuffer*, int32_t) {}

private:
    int32_t m_Removed = 0;
    int32_t m_Moved = 0;
    int32_t m_Checks = 0;
};
