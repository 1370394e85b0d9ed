// EIFloor: the level's floors. Until the level lands this is its least
// stand-in: only the request to rebuild the floors, which object code sets
// when an object's floor-relevant flag changes and the level clears.
#pragma once

class EIFloor {
public:
    static inline bool m_bRebuildFloors = false;
};
