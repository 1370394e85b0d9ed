// ESpriteRenderMan: owns the sprite renderer of every object that has a
// sprite slot. The global hub forwards the simulator's requests to it (a
// renderer when a slot is made, a mark when its object goes, a fresh set-up
// when the slot's sprite changes); live play updates it each frame and draws
// it into the house's draw list, or directly without a house. Application
// thread only.
#pragma once

#include <cstdint>
#include <vector>

class ERC;
class ESpriteRender;
class SpriteSlot;
class cXObject;

class ESpriteRenderMan {
public:
    ESpriteRenderMan() = default;
    ~ESpriteRenderMan();
    ESpriteRenderMan(const ESpriteRenderMan&) = delete;
    ESpriteRenderMan& operator=(const ESpriteRenderMan&) = delete;

    ESpriteRender* AddSprite(cXObject* obj);
    void MarkSprite(cXObject* obj);
    // The first renderer of the slot's object, marked as new; null when none.
    ESpriteRender* SetSprite(SpriteSlot* slot);
    void Update();
    // Deletes the marked renderers and sets up those marked as new, in list
    // order; a renderer marked both ways is deleted.
    void RemoveMarkedSprites();
    void DrawIntoOrderTable();
    void DrawDirectly(ERC* rc);

    const std::vector<ESpriteRender*>& GetSprites() const { return m_sprites; }

    // The frames updated and the drawing passes, which the live mode's
    // frame tests read; a test may run a step of its own inside the update.
    int32_t m_Frames = 0;
    int32_t m_OrderTableDraws = 0;
    int32_t m_DirectDraws = 0;
    void (*m_pOnUpdateForTest)() = nullptr;

private:
    std::vector<ESpriteRender*> m_sprites;
};
