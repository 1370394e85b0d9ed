// ESpriteRenderMan: the manager of the sprites drawn over objects. Until it
// lands this is its least stand-in: it makes no renderer, and counts the
// sprites asked for and updated and the sweeps of marked sprites, keeping
// the objects whose sprites were marked for removal.
#pragma once

#include <cstdint>
#include <vector>

class ESpriteRender;
class SpriteSlot;
class cXObject;

class ESpriteRenderMan {
public:
    void RemoveMarkedSprites() { ++m_Sweeps; }
    int32_t CountSweeps() const { return m_Sweeps; }
    ESpriteRender* AddSprite(cXObject*)
    {
        ++m_Added;
        return nullptr;
    }
    void MarkSprite(cXObject* obj) { m_Marked.push_back(obj); }
    void SetSprite(SpriteSlot*) { ++m_Updates; }

    int32_t m_Added = 0;
    int32_t m_Updates = 0;
    std::vector<cXObject*> m_Marked;

private:
    int32_t m_Sweeps = 0;
};
