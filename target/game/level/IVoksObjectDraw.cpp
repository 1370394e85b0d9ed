// An object model in the level's frame: its pose and animated lights, its
// seat on uneven ground, its light set (the placement tool's red and green
// included), the brighter lights and the pulsing ring of a highlight, its
// pieces drawn at once or through the order table, its effects and its
// shadow.
#include "target/game/level/IVoksObjectModel.h"

#include "common/base/core/MathUtil.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EACNodeState.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/animation/EParticleObj.h"
#include "target/game/animation/Halomark.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EILight.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjSelector.h"

#include <cmath>

namespace {

constexpr float kRayHeight = 1000.0f;
constexpr uint32_t kSecondLightSet = 0x20;
constexpr uint32_t kAlwaysOrderTable = 0x10000;
constexpr uint32_t kNoShadowPiece = 0x801;
constexpr uint32_t kSortModeMask = 0x7E00;
constexpr int32_t kNoNode = -1;
// Ground offsets are stored on the object multiplied by this: an offset of 0.5 is stored as 8.
constexpr float kElevationUnits = 16.0f;
// The ring's pulse: growing for 400 ms, shrinking for 400.
constexpr int32_t kRingPeriodMs = 800;
constexpr int32_t kRingHalfMs = 400;
constexpr float kRingSmall = 1.1f;
constexpr float kRingLarge = 1.6f;

const ECheatVariables& Cheats() { return GetULMGlobals()->Cheats; }

EVec3 Normalised(const EVec3& v)
{
    EVec3 n = v;
    n.Normalize();
    return n;
}

// Scales each colour channel and raises it to a minimum, so dark lights brighten visibly too. With
// scale 1.6 and minimum 0.8, a channel of 0.6 becomes 0.96, while 0.4 gives 0.64 and is raised to
// 0.8.
EVec3 Brighter(const EVec3& c, float rScale, float rMin, float gScale, float gMin, float bScale, float bMin)
{
    const auto at = [](float v, float scale, float least) { return scale * v > least ? scale * v : least; };
    return EVec3(at(c.x, rScale, rMin), at(c.y, gScale, gMin), at(c.z, bScale, bMin));
}

}  // namespace

bool IVoksObjectModel::ShouldPlaceOnWaterSurface() const { return m_pXOb && m_pXOb->WaterSurfacePlacement(); }

// Decides whether the model follows uneven ground. An object in no container does, unless it
// belongs on water or uneven terrain is switched off. A contained one does not if its slot has a
// non-standard height with no offset, or if a person is found among its containers.
bool IVoksObjectModel::ShouldPlaceOnTerrain() const
{
    if (!Cheats().m_enableUnevenTerrain || ShouldPlaceOnWaterSurface()) return false;
    if (!m_pXOb || !m_pXOb->GetContainer()) return true;
    bool result = true;
    cXObject* const container = m_pXOb->GetContainer();
    if (const ObjectSlot* const slot = container->GetObjectSlot(m_pXOb->GetContainedSlotNum());
        slot && slot->GetHeight() == kHeightNonStandard && slot->GetAltOffset() == 0.0f)
        result = false;
    cXObject* up = container;
    // The walk goes up through nested containers, and the limit of 64 ends it even if the chain
    // should lead back to itself.
    for (int32_t n = 0; up && n < 64; ++n, up = up->GetContainer())
        if (up->GetPerson()) result = false;
    return result;
}

// Finds the offset d that callers add to a height to seat it on the ground. d is 0 when there is
// no current house or level. The callers pass separate caches for the orientation, the bounds and
// the sphere centre, since those are different points and would keep replacing each other's last
// hit.
bool IVoksObjectModel::GroundBelow(const EVec3& pos, RaycastLastHit* cache, float& d) const
{
    d = 0.0f;
    EHouse* const house = GetULMGlobals()->_pCurHouse;
    ERLevel* const level = house ? house->GetRLevel() : nullptr;
    return level && level->FindOuterLotIntersectionDown(pos, kRayHeight, d, cache);
}

void IVoksObjectModel::DoAnimation()
{
    if (m_AC.GetNodeCount() > 0) {
        // Starting from the unraised orientation each time keeps the offset from piling up frame
        // after frame. The raise comes before Compute so that the nodes are posed on the ground.
        EMat4 m = GetOrient();
        float d = 0.0f;
        if (ShouldPlaceOnTerrain() && GroundBelow(EVec3(m[3][0], m[3][1], m[3][2]), &m_lastElevationHit, d)) {
            if (m_pXOb) m_pXOb->SetElevation(kElevationUnits * d);
            m[3][2] += d;
        }
        m_mAdjOrient = m;
        m_AC.Compute(m);
        InstanceData& data = m_instanceData;
        const EACNodeState* const states = m_AC.GetNodeStates();
        const bool anyHidden = m_AC.AnyNodesHidden() && states;
        for (int32_t i = 0; i < data.m_nDigest; ++i) {
            DigestGeomShaderPtr& e = data.m_pDigest[i];
            const bool hidden = anyHidden && e.m_nNode != kNoNode && e.m_nNode < m_AC.GetNodeCount() &&
                                (states[e.m_nNode].flags & EACNodeState::kHidden) != 0;
            // The node's hidden state is copied to its pieces, where Draw and DrawAsShadow test
            // it. Clearing it matters as much as setting it, or a piece would stay hidden after
            // its node is shown again.
            if (hidden) e.m_nNodeStateFlags |= DigestGeomShaderPtr::kNodeHidden;
            else e.m_nNodeStateFlags &= ~DigestGeomShaderPtr::kNodeHidden;
        }
    }
    // The lights follow the nodes, so this has to come after Compute.
    if (!m_animatedLights.empty()) AnimateLights();
}

// Moves the model's lights with their nodes. Light i belongs to light info i, and the loop ends
// with the shorter list; a light whose node index is out of range is left as it is.
void IVoksObjectModel::AnimateLights()
{
    const ERModel* const model = GetModel();
    const EACNodeState* const states = m_AC.GetNodeStates();
    if (!model || !states) return;
    for (size_t i = 0; i < m_animatedLights.size() && int32_t(i) < model->m_lightInfos.GetSize(); ++i) {
        const VoksLightInfo& info = model->m_lightInfos[int32_t(i)];
        if (info.m_nodeIndex < 0 || info.m_nodeIndex >= m_AC.GetNodeCount()) continue;
        const EACNodeState& s = states[info.m_nodeIndex];
        EILight* const light = m_animatedLights[i];
        if (info.m_type == kModelLightDir) {
            EMat4 o;
            m_AC.CalcNodeOrient(info.m_nodeIndex, o);
            EVec3 dir;
            o.GetColumn(2, dir);
            if (auto* const d = dynamic_cast<EIDirLight*>(light)) d->SetDir(dir);
        } else if (info.m_type == kModelLightPoint) {
            if (auto* const p = dynamic_cast<EIPointLight*>(light)) {
                p->SetPosition(s.vTrans);
                if ((s.flags & EACNodeState::kLightAttenuationAnimated) != 0) {
                    p->m_falloffStartDistance = s.lightAttenuationStart;
                    // The animation supplies just the start of the falloff; the end is set at
                    // twice that distance, so 3 gives 6.
                    p->m_falloffEndDistance = 2.0f * s.lightAttenuationStart;
                }
            }
        }
        // Colour channels are stored as whole numbers with 65535 as full strength, so this maps
        // them to 0 to 1.
        if ((s.flags & EACNodeState::kLightColorAnimated) != 0) light->SetColor(EVec3(float(s.lightColor[0]), float(s.lightColor[1]), float(s.lightColor[2])) * (1.0f / 65535.0f));
        if ((s.flags & EACNodeState::kLightIntensityAnimated) != 0) light->SetIntensity(s.lightIntensity);
        light->RegisterThisSideFn(reinterpret_cast<uintptr_t>(m_pXOb), ThisSide);
        light->Init();
    }
}

bool IVoksObjectModel::IsVisible() const { return HasModel() && (!m_pXOb || m_pXOb->GetData(kHiddenField) == 0); }

uint32_t IVoksObjectModel::VisibilityTest(E3DWindow& w)
{
    // Works on a copy, so raising the box to the ground leaves the instance's own bounds alone.
    EBound3 box = *GetBounds();
    float d = 0.0f;
    if (ShouldPlaceOnTerrain() && GroundBelow(box.Center(), &m_lastBoundsHit, d)) {
        box.vMin.z += d;
        box.vMax.z += d;
    }
    const uint32_t test = uint32_t(w.Test(box));
    if ((test & 1) != 0) return test;
    if (IsVisible() && !IsHidden()) return test;
    // Bit 0 is the rejecting result, so a hidden object or one without a model is reported as if
    // it were out of view.
    return 1;
}

// Fills the light set Draw will use, and the second set for models lit from both sides. The
// placement colours replace normal lighting entirely and return early, so a highlight never
// brightens them; if both placement flags are set, the error light wins.
void IVoksObjectModel::DoLightingCalculation()
{
    InstanceData& data = m_instanceData;
    if ((m_cursFlags & kPlacementError) != 0) {
        data.m_lights = _ERRORLightCur;
        if (m_isLitFromBothSides) data.m_lights2 = _ERRORLightCur;
        return;
    }
    if ((m_cursFlags & kPlacementValid) != 0) {
        data.m_lights = ELights();
        data.m_lights.amb.vColor = EVec3(0.0f, 2.0f, 0.0f);
        if (m_isLitFromBothSides) data.m_lights2 = data.m_lights;
        return;
    }
    // The first piece decides for the whole model. Without a level the lights keep their previous
    // values.
    if (data.m_nDigest > 0 && (data.m_pDigest[0].m_nShaderFlags & kSkydomeShader) != 0) {
        if (const ERLevel* const level = GetLevel()) {
            data.m_lights = level->m_skydomeLights;
            if (m_isLitFromBothSides) data.m_lights2 = level->m_skydomeLights;
        }
    } else {
        CalcLights(data.m_boundSphere.vCenter, data.m_lights, false, m_pXOb && m_pXOb->IsRoof());
        if (m_isLitFromBothSides) CalcLights(data.m_boundSphere.vCenter, data.m_lights2, true, false);
    }
    if (Cheats().m_debugDisableObjectHighlighting) return;
    const int32_t pass = GetULMGlobals()->m_renderPass;
    // The cursor highlight brightens in pass 0 and the direct highlight in pass 1. Just the first
    // light set is changed.
    const bool kinds[2] = {pass == 0 && (m_cursFlags & kCursorHighlight) != 0,
                           pass == 1 && (m_cursFlags & kDirectHighlight) != 0};
    if (kinds[0] || kinds[1]) BlendHighlights(&data.m_lights, kinds);
}

// Brings the set up to at least three directional lights: the first two are brightened if present
// and created if not, and a third is added when missing. An existing third light is left
// unchanged.
void IVoksObjectModel::BlendHighlights(ELights* lights, const bool* /*kinds*/) const
{
    // Without a player camera the lights are laid as for a camera at angle 0.
    const EVoksCam* const cam = GameData::GetPlayerCamera();
    const float a = cam ? -ANGLE_DTOR(cam->GetRotAng()) : 0.0f;
    const float q = ANGLE_DTOR(45.0f);
    const int32_t n = lights->numDir;
    if (n >= 1) {
        lights->dir[0].vColor = Brighter(lights->dir[0].vColor, 1.6f, 0.8f, 1.5f, 0.7f, 1.5f, 0.7f);
    } else {
        lights->dir[0].vColor = EVec3(0.8f, 0.7f, 0.7f);
        // The two created lights point 45 degrees to either side of the camera angle. At angle 0
        // the directions before normalising are (0.71, 0.71, -0.2) here and (-0.71, 0.71, -0.2)
        // for the second.
        lights->dir[0].vDir = Normalised(EVec3(std::sin(a + q), std::cos(a + q), -0.2f));
    }
    if (n >= 2) {
        lights->dir[1].vColor = Brighter(lights->dir[1].vColor, 1.5f, 0.7f, 1.6f, 0.8f, 1.5f, 0.7f);
    } else {
        lights->dir[1].vColor = EVec3(0.7f, 0.8f, 0.7f);
        lights->dir[1].vDir = Normalised(EVec3(std::sin(a - q), std::cos(a - q), -0.2f));
    }
    if (n < 3) {
        lights->dir[2].vColor = EVec3(0.3f, 0.3f, 0.6f);
        lights->dir[2].vDir = EVec3(0.0f, 0.0f, 1.0f);
        lights->numDir = 3;
    }
}

// Draws the pieces, then the highlight ring, then moves the particle effects. Opaque pieces are
// drawn here at once; fading pieces, or those whose flags demand it, go to the order table. A
// model fading as a wall is skipped while walls are down, and its effects are then not updated
// either.
void IVoksObjectModel::Draw(ELevelDrawData& dd)
{
    InstanceData& data = m_instanceData;
    if (data.m_fadeAsWall && GetLevel() && int32_t(GetLevel()->WallFadeState()) == kWallDown) return;
    const float alpha = GetInstAlpha();
    EOrderTableData entry;
    entry.pInstance = this;
    entry.pfnCallback = &AnimOrderTableCallback;
    // The entry keeps a pointer to the sort position, so that lives in the instance data and not
    // on this stack.
    entry.pvPos = &data.m_sortPos;

    // Reset from the sphere centre on each draw, so the ground offset added below does not
    // accumulate.
    data.m_sortPos = data.m_boundSphere.vCenter;
    const bool onTerrain = ShouldPlaceOnTerrain();
    float lift = 0.0f;
    if (onTerrain && GroundBelow(data.m_sortPos, &m_lastBndSphereHit, lift)) data.m_sortPos.z += lift;

    // The still model's matrix, raised onto the ground.
    const auto adjust = [this, onTerrain]() {
        m_mAdjOrient = GetDrawMatrix();
        float d = 0.0f;
        if (onTerrain && GroundBelow(EVec3(m_mAdjOrient[3][0], m_mAdjOrient[3][1], m_mAdjOrient[3][2]),
                                     &m_lastElevationHit, d)) {
            if (m_pXOb) m_pXOb->SetElevation(kElevationUnits * d);
            m_mAdjOrient[3][2] += d;
        }
    };
    bool poseSet = false;
    for (int32_t i = 0; i < data.m_nDigest; ++i) {
        const DigestGeomShaderPtr& e = data.m_pDigest[i];
        if (e.m_nNode != kNoNode && (e.m_nNodeStateFlags & DigestGeomShaderPtr::kNodeHidden) != 0) continue;
        ELights* const lights = (e.m_nShaderFlags & kSecondLightSet) != 0 ? &data.m_lights2 : &data.m_lights;
        // One entry object serves all the pieces, so each field that differs between them must be
        // filled in again before every insertion.
        if (alpha < 1.0f || (e.m_nShaderFlags & kAlwaysOrderTable) != 0) {
            const EShader* const def = e.m_pShader ? e.m_pShader->GetShader() : nullptr;
            entry.callbackParam1 = reinterpret_cast<uintptr_t>(e.m_pDL);
            entry.callbackParam3 = reinterpret_cast<uintptr_t>(e.m_pShader);
            entry.pLights = lights;
            entry.sortMode = def ? int32_t(def->GetShaderDef().shaderFlags & kSortModeMask) : 0;
            entry.sortOffset = def ? def->GetShaderDef().sortOffset : 0;
            if (m_nTracks != 0) {
                // The lowest bit of the controller's address carries m_bMatsInDL. This works
                // because the address is even, so whoever reads the value must mask that bit off
                // before using it as a pointer.
                entry.callbackParam2 = reinterpret_cast<uintptr_t>(&m_AC) | (m_bMatsInDL ? 1u : 0u);
            } else {
                adjust();
                entry.callbackParam2 = 0;
                entry.pmOrient = &m_mAdjOrient;
            }
            InsertInOrderTable(entry);
            continue;
        }
        // The pose is set once, before the first piece drawn directly. Pieces bound for the order
        // table carry their own pose and do not count.
        if (!poseSet) {
            if (m_nTracks != 0) {
                dd.AnimController(&m_AC, m_bMatsInDL);
            } else {
                adjust();
                dd.ModelMatrix(&m_mAdjOrient);
            }
            poseSet = true;
        }
        dd.Lights(lights);
        dd.ChangeShader(e.m_pShader, 0);
        if (dd.prc) dd.prc->DisplayList(e.m_pDL);
    }

    const CameraDirector* const director = GetULMGlobals()->m_pCameraDirector;
    if (GetULMGlobals()->m_renderPass == 0 && !(director && director->IsInSocialModePlayerControlledCameraMode()) &&
        (m_cursFlags & (kCursorHighlight | kDirectHighlight)) != 0) {
        DrawCursorHighLight(dd.prc, EVec3(m_mAdjOrient[3][0], m_mAdjOrient[3][1], m_mAdjOrient[3][2]),
                            (m_cursFlags & kCursorHighlight) != 0);
        // The ring was drawn through the context directly, so dd has to set its shader afresh.
        dd.DirtyShader();
    }

    if (m_ParticleObjs.GetCount() == 0) return;
    EMat4 o = GetOrient();
    // The effects get the same ground offset as the sort position, measured under the sphere
    // centre and not under the model's origin.
    o[3][2] += lift;
    const float heading = m_pXOb ? Heading(m_pXOb->GetData(kDirectionField)) : 0.0f;
    for (auto it = m_ParticleObjs.Head(); it; it = m_ParticleObjs.Next(it))
        if (Effects::EParticleObj* const set = m_ParticleObjs.GetData(it))
            set->UpdateEffectPosAndAlphaFade(m_AC, heading, o, &data.m_sortPos, alpha);
}

void IVoksObjectModel::DrawCursorHighLight(ERC* prc, const EVec3& vPos, bool bDoAnimation)
{
    if (Cheats().m_debugDisableObjectHighlighting) return;
    EVec3 colour = Halomark::s_halomarkParms.m_playerColor;
    m_scaletime += _dt;
    if (!bDoAnimation) {
        // Without animation the ring stays at the scale for time 0 and turns cyan; a later cursor
        // highlight starts its pulse from the beginning.
        m_scaletime = 0.0f;
        colour = EVec3(0.0f, 1.0f, 1.0f);
    }
    DrawHighlightRing(prc, m_pTrackBase, vPos, RingScale(m_scaletime), colour);
}

// Gives the ring's scale at a time in seconds. 1.0 s leaves 200 ms of the period, halfway through
// growing; 1.5 s leaves 700, three quarters through shrinking. The zero slopes passed to the blend
// ease the turn at either end.
float IVoksObjectModel::RingScale(float seconds)
{
    const int32_t r = int32_t(1000.0f * seconds) % kRingPeriodMs;
    const float u = float(r % kRingHalfMs) / float(kRingHalfMs);
    const float e = HermiteBlend(u, 0.0f, 0.0f);
    return r < kRingHalfMs ? kRingSmall + e * (kRingLarge - kRingSmall) : kRingLarge + e * (kRingSmall - kRingLarge);
}

void IVoksObjectModel::CreateShadow()
{
    m_pShadow = nullptr;
    const ERModel* const model = GetModel();
    if (!model || !model->m_mdfData.receivesShadows) return;
    // The model is its own shadow, so m_pShadow owns nothing and must not be deleted as a separate
    // object.
    m_pShadow = this;
    m_instanceFlags |= kShadowCaster;
    // The base class has a member of the same name, which this class's controller hides. The
    // base's pointer is set to the controller so that base code sees the animated pose.
    EIStaticModel::m_AC = GetAnimController();
}

void IVoksObjectModel::DrawAsShadow(ELevelDrawData& dd)
{
    if (!HasModel() || IsHidden()) return;
    // The animated pose is used only if a track runs, the node matrices exist and the controller
    // is enabled. Otherwise the plain orientation serves, without the ground offset held in
    // m_mAdjOrient.
    if (m_nTracks != 0 && m_AC.GetNodeMatrices() && m_AC.IsEnabled())
        dd.AnimController(&m_AC, m_bMatsInDL);
    else
        dd.ModelMatrix(&m_mOrient);
    for (int32_t i = 0; i < m_instanceData.m_nDigest; ++i) {
        const DigestGeomShaderPtr& e = m_instanceData.m_pDigest[i];
        // Either bit of the mask is enough to leave a piece out of the shadow.
        if ((e.m_nShaderFlags & kNoShadowPiece) != 0) continue;
        if ((e.m_nNodeStateFlags & DigestGeomShaderPtr::kNodeHidden) != 0) continue;
        dd.ChangeShaderShadow(e.m_pShader);
        if (dd.prc) dd.prc->DisplayList(e.m_pDL);
    }
}
