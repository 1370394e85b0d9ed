/*
 * Six independent slots each pair an owned renderer with an on/off toggle, and the per-frame
 * Update and Render reach just the slots that have both. A slot's number is also the number of its
 * model in the neighborhood's cache, so renderer, toggle and cache entry share one index.
 * Position, animation and bone calls reach a renderer even while it is switched off, so a slot can
 * be prepared before it is shown.
 */
#include "target/game/animation/CachedVokRenderManager.h"

#include "target/game/animation/CachedVokRenderer.h"
#include "target/game/animation/VokCache.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <new>

CachedVokRenderManager::~CachedVokRenderManager()
{
    for (CachedVokRenderer*& renderer : m_VokCacheRenderers) {
        delete renderer;
        renderer = nullptr;
    }
}

void CachedVokRenderManager::AddVokForRendering(int32_t i)
{
    if (!Known(i)) return;
    // The slot starts afresh: position, animation and bone mode set on the old renderer are lost
    // and have to be set again.
    delete m_VokCacheRenderers[i];
    m_VokCacheRenderers[i] = nullptr;
    Neighborhood* const hood = Globs::pNeighborhood;
    VokModelMorvo* const model = hood ? hood->GetVokCache().GetModelFromCacheByIndex(i) : nullptr;
    // Without a neighborhood the model is null and the slot still gets a renderer. A failed
    // allocation leaves the slot empty, which the other methods skip.
    CachedVokRenderer* const renderer = new (std::nothrow) CachedVokRenderer(model);
    if (renderer) renderer->SetIndex(unsigned(i));
    m_VokCacheRenderers[i] = renderer;
}

void CachedVokRenderManager::AddAllCachedVoksForRendering()
{
    Neighborhood* const hood = Globs::pNeighborhood;
    const int32_t count = hood ? hood->GetVokCache().GetNumCachedVoks() : 0;
    // With eight cached models slots 0 to 5 are filled; with four, slots 4 and 5 keep what they
    // had.
    for (int32_t i = 0; i < count && i < kNumVoks; ++i) AddVokForRendering(i);
}

void CachedVokRenderManager::RemoveOneRenderer(int32_t i)
{
    if (!Known(i)) return;
    delete m_VokCacheRenderers[i];
    m_VokCacheRenderers[i] = nullptr;
    // Unlike a refill, removal clears the toggle, so a renderer added here later stays hidden
    // until it is switched on.
    m_bVokCacheRenderToggles[i] = false;
}

void CachedVokRenderManager::TurnOffAllVoks()
{
    for (bool& on : m_bVokCacheRenderToggles) on = false;
}

void CachedVokRenderManager::SetVokRenderToggle(int32_t i, bool on)
{
    if (Known(i)) m_bVokCacheRenderToggles[i] = on;
}

void CachedVokRenderManager::SetVokPosition(int32_t i, const EVec3& pos)
{
    if (CachedVokRenderer* const renderer = Renderer(i)) renderer->SetPos(pos);
}

void CachedVokRenderManager::SetVokAnimation(int32_t i, const char* name)
{
    if (CachedVokRenderer* const renderer = Renderer(i)) renderer->SetAnim(name);
}

void CachedVokRenderManager::GetVokBoneOrientation(int32_t i, int32_t bone, EMat4& out) const
{
    // Set first because the renderer leaves the matrix untouched for a bone it does not have.
    out.Id();
    if (const CachedVokRenderer* const renderer = Renderer(i)) renderer->GetBoneOrientation(bone, out);
}

void CachedVokRenderManager::Update()
{
    for (int32_t i = 0; i < kNumVoks; ++i)
        if (m_bVokCacheRenderToggles[i] && m_VokCacheRenderers[i]) m_VokCacheRenderers[i]->Update();
}

void CachedVokRenderManager::Render(ERC* prc)
{
    for (int32_t i = 0; i < kNumVoks; ++i)
        if (m_bVokCacheRenderToggles[i] && m_VokCacheRenderers[i]) m_VokCacheRenderers[i]->Render(prc);
}

void CachedVokRenderManager::TurnOnBoneRendering()
{
    for (CachedVokRenderer* const renderer : m_VokCacheRenderers)
        if (renderer) renderer->TurnOnBoneRendering();
}

void CachedVokRenderManager::TurnOffBoneRendering()
{
    for (CachedVokRenderer* const renderer : m_VokCacheRenderers)
        if (renderer) renderer->TurnOffBoneRendering();
}

int32_t CachedVokRenderManager::CountVoksOn() const
{
    int32_t count = 0;
    // Toggles are counted, not renderers: a slot switched on while empty counts too.
    for (const bool on : m_bVokCacheRenderToggles) count += on ? 1 : 0;
    return count;
}
