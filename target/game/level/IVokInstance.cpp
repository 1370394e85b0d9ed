// The drawable base of every simulated object: its memory, the window
// lights it owns and the answers it gives without a subclass.
#include "target/game/level/IVokInstance.h"

#include "common/base/core/Rand.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"
#include "target/game/hub/CollectInteractions.h"
#include "target/game/level/EILight.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/menu/InteractionList.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjSelector.h"

#include <cstring>

ESTORABLE_DEFINE(IVokInstance)

namespace {

constexpr int32_t kCacheFrames = 10;
constexpr int32_t kCacheSpread = 15;

}  // namespace

void* IVokInstance::operator new(size_t size) noexcept
{
    // Being noexcept, a null return makes the new-expression yield null without running a
    // constructor, so callers must test the result.
    void* const p = MainHeap()->MallocAligned(size, 16, 0, 0);
    if (p) std::memset(p, 0, size);
    return p;
}

void IVokInstance::operator delete(void* p) noexcept
{
    MainHeap()->Free(p);
}

IVokInstance::IVokInstance()
{
    // These lights are static and shared by all instances; each construction writes the same red
    // ambient of 2.0 again.
    _ERRORLight = EVec3(2.0f, 0.0f, 0.0f);
    _ERRORLightCur = ELights();
    _ERRORLightCur.amb.vColor = _ERRORLight;
    m_instanceFlags |= kObjectDrawable;
}

IVokInstance::~IVokInstance()
{
    m_pXOb = nullptr;
    for (EIPortalPointLight*& light : m_pPortalLight) {
        if (!light) continue;
        // The level is told first because it would otherwise keep a pointer to a deleted light. A
        // light that is in no level is simply deleted.
        if (ERLevel* const level = light->GetLevel()) level->RemoveLight(light);
        delete light;
        light = nullptr;
    }
}

bool IVokInstance::HasInteractions() const
{
    const cSimulator* const sim = GetSimulator();
    // While the simulator is stalled the old answer is returned whatever its age.
    if ((sim && sim->IsStalled()) || int64_t(m_cachedInteractionExpires) > int64_t(_framecount)) return m_cachedInterationPresent;
    InteractionList list;
    // A missing or hidden object leaves the list empty, so "no interactions" is cached like any
    // other answer.
    if (m_pXOb && !Hidden(reinterpret_cast<uintptr_t>(m_pXOb))) CollectInteractionsForObject(m_pXOb, list, 1);
    m_cachedInterationPresent = list.size() != 0;
    // The masked random number adds 0 to 15 frames, so objects asked together do not all collect
    // again on the same frame. An answer found at frame 100 expires somewhere from 110 to 125.
    m_cachedInteractionExpires = int32_t(_framecount) + kCacheFrames + (Rand() & kCacheSpread);
    return m_cachedInterationPresent;
}

bool IVokInstance::GetIsPerson() const
{
    const ObjSelector* const sel = GetSelector();
    return sel && sel->GetIsPerson();
}

ObjSelector* IVokInstance::GetSelector() const
{
    return m_pXOb ? m_pXOb->GetSelector() : nullptr;
}

EVec3 IVokInstance::GetLastNodePos() const
{
    const int32_t n = m_AC.GetNodeCount();
    if (n <= 0) return EVec3(0.0f);
    EMat4 m;
    // Nodes count from 0, so the last is n - 1; row 3 of its matrix holds the translation.
    m_AC.CalcNodeOrient(n - 1, m);
    return EVec3(m[3][0], m[3][1], m[3][2]);
}

void IVokInstance::DrawHighlightRing(ERC* rc, ERModel* ring, const EVec3& pos, float s, const EVec3& colour)
{
    constexpr float kRingLift = 0.1f;
    if (!rc || !ring) return;
    float h = 1.0f;
    if (ring->IsIntVerts()) {
        s *= ring->m_scaler;
        h *= ring->m_scaler;
    }
    EMat4 m;
    m.Id();
    m.Scale(s, s, h);
    // The translation comes after the scaling, so neither the position nor the 0.1 lift is shrunk
    // by the model's scaler.
    m.PostTranslate(pos.x, pos.y, pos.z + kRingLift);
    rc->ModelMatrix(&m);
    ELights lights;
    lights.amb.vColor = colour;
    rc->Lights(&lights);
    ring->Draw(rc);
}
