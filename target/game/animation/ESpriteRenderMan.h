// ESpriteRenderMan: the manager of the sprites drawn over objects. Until it
// lands this is its least stand-in: it makes no renderer, and counts the
// sprites asked for and updated, the sweeps of marked sprites, its frames
// and its draws into the house's order table and directly, keeping the
// objects whose sprites were marked for removal. A test may give its frame
// a step of its own.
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
    void Update()
    {
        ++m_Frames;
        if (m_pOnUpdateForTest) m_pOnUpdateForTest();
    }
    // Test hook: a step of the test's own run inside the frame.
    void (*m_pOnUpdateForTest)() = nullptr;
    void DrawIntoOrderTable() { ++m_OrderTableDraws; }
    void DrawDirectly() { ++m_DirectDraws; }
    int32_t m_Frames = 0;
    int32_t m_OrderTableDraws = 0;
    int32_t m_DirectDraws = 0;

    int32_t m_Added = 0;
    int32_t m_Updates = 0;
    std::vector<cXObject*> m_Marked;

private:
    int32_t m_Sweeps = 0;
};
