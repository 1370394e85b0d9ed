// ESpriteRenderMan: the manager of the sprites drawn over objects. Until it
// lands this is its least stand-in: it counts the sweeps of marked sprites.
#pragma once

#include <cstdint>

class ESpriteRenderMan {
public:
    void RemoveMarkedSprites() { ++m_Sweeps; }
    int32_t CountSweeps() const { return m_Sweeps; }

private:
    int32_t m_Sweeps = 0;
};
