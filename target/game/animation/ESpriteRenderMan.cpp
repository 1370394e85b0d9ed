/*
 * Keeps the list of sprite renderers and runs over it in the frame's update and draw passes.
 * MarkSprite and SetSprite only leave flags; Update lets the renderers run first and then has
 * RemoveMarkedSprites act on the flags, so requests made between updates never delete a renderer
 * on the spot.
 */
#include "target/game/animation/ESpriteRenderMan.h"

#include "target/game/animation/ESpriteRender.h"
#include "target/game/simulator/object/Slots.h"

ESpriteRenderMan::~ESpriteRenderMan()
{
    for (ESpriteRender* const sprite : m_sprites) delete sprite;
}

ESpriteRender* ESpriteRenderMan::AddSprite(cXObject* obj)
{
    ESpriteRender* const sprite = new ESpriteRender(obj);
    m_sprites.push_back(sprite);
    return sprite;
}

void ESpriteRenderMan::MarkSprite(cXObject* obj)
{
    for (ESpriteRender* const sprite : m_sprites) {
        if (sprite->GetObject() == obj) sprite->Mark();
    }
}

ESpriteRender* ESpriteRenderMan::SetSprite(SpriteSlot* slot)
{
    if (!slot) return nullptr;
    for (ESpriteRender* const sprite : m_sprites) {
        if (sprite->GetObject() != slot->GetPPerson()) continue;
        sprite->MarkAsNew();
        return sprite;
    }
    return nullptr;
}

void ESpriteRenderMan::Update()
{
    ++m_Frames;
    for (ESpriteRender* const sprite : m_sprites) sprite->Update();
    if (m_pOnUpdateForTest) m_pOnUpdateForTest();
    RemoveMarkedSprites();
}

void ESpriteRenderMan::RemoveMarkedSprites()
{
    // Packs the list in place: kept never passes the read position, so with the middle one of
    // three marked, the third moves to index 1 and the size becomes 2.
    size_t kept = 0;
    for (ESpriteRender* const sprite : m_sprites) {
        if (sprite->GetMarked()) {
            delete sprite;
            continue;
        }
        if (sprite->GetMarkedAsNew()) sprite->SetSprite();
        m_sprites[kept++] = sprite;
    }
    m_sprites.resize(kept);
}

void ESpriteRenderMan::DrawIntoOrderTable()
{
    ++m_OrderTableDraws;
    for (ESpriteRender* const sprite : m_sprites) sprite->DrawIntoOrderTable();
}

void ESpriteRenderMan::DrawDirectly(ERC* rc)
{
    ++m_DirectDraws;
    for (ESpriteRender* const sprite : m_sprites) sprite->DrawDirectly(rc);
}
