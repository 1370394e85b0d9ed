// The level's frame: the lot drawn in its fixed order, opaque parts at once
// and what must be sorted through the order table, which is drawn early for
// the sky and at the end for the rest. Visibility and the fades decide what
// is drawn and how transparent; the floors decide what their rooms hide.
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/effects/EffectsManager.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EWindow.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/utility/InterestFades.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/hub/SequenceManager.h"
#include "target/game/animation/TreeBranchManager.h"
#include "target/game/level/EIFloor.h"
#include "target/game/level/EIStaticModel.h"
#include "target/game/level/EIStaticSubModel.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/GameEffectsManager.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/WeatherManager.h"

#include <cmath>

namespace {

// Short names for the window's visibility bits. They can be combined in m_visFlags, so most tests
// below mask out one bit with & instead of comparing the whole value.
constexpr uint32_t kOutside = E3DWindow::kOutside;
constexpr uint32_t kNearerThanFade = E3DWindow::kNearerThanFade;
constexpr uint32_t kAtOrBehindEye = E3DWindow::kAtOrBehindEye;
// Kept squared so that FloorOcclusionHeight can compare it with a sum of squares and needs no
// square root.
constexpr float kIndoorObjectCullDistanceSq = 30.0f * 30.0f;
constexpr float kWallTop = 3.0f;
constexpr float kNoOcclusion = -100.0f;
// A fade that finishes within one frame.
constexpr float kInstantRate = 1.0e8f;
constexpr float kMidLotMaxExtent = 10.0f;

// The fade of one frame: nearer than the near plane fades fastest, nearer
// than the fade plane or faded for interest fades down to the minimum, and
// anything else comes back.
void Fade(EBaseInstance& inst, float rate, float minAlpha)
{
    // Read once, so whichever branch runs works from the alpha the instance had before this
    // frame's step.
    const float alpha = inst.GetInstAlpha();
    if (inst.m_visFlags & kAtOrBehindEye) {
        // minAlpha is not applied here: an instance at or behind the eye can go below the floor
        // that the next branch holds.
        inst.SetInstAlpha(alpha - 4.0f * rate);
    } else if (inst.m_visFlags & kNearerThanFade) {
        // With alpha 0.5, rate 0.1 and minAlpha 0.4, the step gives 0.3 and is held at 0.4. An
        // alpha already below the minimum is lifted to it at once.
        const float faded = alpha - 2.0f * rate;
        inst.SetInstAlpha(faded < minAlpha ? minAlpha : faded);
    } else if (alpha < 1.0f) {
        inst.SetInstAlpha(alpha + 3.0f * rate);
    }
}

// The interest fade applies to a box above the exclusion height that the
// pyramid does not leave out; it sets the fade flag, the minimum alpha and,
// for instant fading, the rate.
bool InterestFade(EBaseInstance& inst, EInstance* asInstance, const EBound3& b, float& rate, float& minAlpha)
{
    // rate and minAlpha are written only when both tests pass, so callers must set defaults for
    // them first. The flag set here is what steers Fade into its minimum-limited branch, so this
    // has to run before Fade.
    if (b.vMax.z <= g_pyramidFade.GetExcludeFromFadeHeight()) return false;
    if (g_pyramidFade.IsOutsideFadeVolume(asInstance, b)) return false;
    inst.m_visFlags |= kNearerThanFade;
    minAlpha = g_pyramidFade.GetAlphaMin();
    if (g_pyramidFade.GetInstantFade()) rate = kInstantRate;
    return true;
}

// Both helpers compare magnitudes but return the signed value. On a tie NearerOf gives b and
// FartherOf gives a, so the pair still picks the two different ends.
float NearerOf(float a, float b) { return std::fabs(a) < std::fabs(b) ? a : b; }
float FartherOf(float a, float b) { return std::fabs(a) < std::fabs(b) ? b : a; }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Null for anything that is not a drawable object, so callers check the result before asking about
// its kind. The flag test comes first and spares other instances the dynamic_cast.
cXObject* ObjectOf(EInstance* inst)
{
    if (!(inst->m_instanceFlags & EInstance::kObjectDrawable)) return nullptr;
    auto* const vok = dynamic_cast<IVokInstance*>(inst);
    return vok ? vok->GetXOb() : nullptr;
}

}  // namespace

// The height at the floor's far edge of the sight line that grazes a wall
// top at its near edge: instances of the room below it cannot be seen.
float ERLevel::FloorOcclusionHeight(const EIFloor& floor, const EVec3& look, const EVec3& lookDir)
{
    const EBound3& b = *floor.GetBounds();
    // Both corners become offsets from the eye, so magnitudes below are distances along an axis.
    const EVec3 dmin = b.vMin - look;
    const EVec3 dmax = b.vMax - look;
    const float hx = NearerOf(dmin.x, dmax.x);
    const float hy = NearerOf(dmin.y, dmax.y);
    // A floor whose nearest corner is within 30 units in plan hides nothing.
    if (hx * hx + hy * hy < kIndoorObjectCullDistanceSq) return kNoOcclusion;
    // The problem is reduced to one axis, the one the view mostly runs along.
    const bool alongX = std::fabs(lookDir.x) > std::fabs(lookDir.y);
    const float lo = alongX ? dmin.x : dmin.y;
    const float hi = alongX ? dmax.x : dmax.y;
    const float ratio = FartherOf(lo, hi) / NearerOf(lo, hi);
    // Similar triangles: the drop from eye to wall top grows with distance. With the eye at height
    // 10, the near edge at 40 and the far edge at 48, the ratio is 1.2 and the result is 10 + (3 -
    // 10) * 1.2 = 1.6.
    return look.z + (kWallTop - look.z) * ratio;
}

void ERLevel::UpdateFloorsForFrame(E3DWindow& win)
{
    if (!m_floorPerRoom) return;
    const EVec3 look = win.GetLookPos();
    const EVec3 lookDir = win.GetLookDir();
    // The bound is inclusive: slot 0 is the outside and rooms follow up to m_roomCount, so the
    // array needs m_roomCount + 1 entries, any of which may be null.
    for (int32_t r = 0; r <= m_roomCount; ++r) {
        EIFloor* const floor = m_floorPerRoom[r];
        if (!floor) continue;
        if (r == 0) {
            // The outside floor skips the visibility test; uneven terrain alone turns it off,
            // which also drops its rain stencil pass in Draw.
            floor->m_isCulled = GetULMGlobals()->Cheats.m_enableUnevenTerrain ? 1 : 0;
            floor->m_occludeHeight = kNoOcclusion;
            continue;
        }
        if (floor->VisibilityTest(win) == kOutside) {
            floor->m_isCulled = 1;
            continue;
        }
        floor->m_isCulled = 0;
        // Set only for floors in view; a culled floor keeps the height from an earlier frame.
        floor->m_occludeHeight = FloorOcclusionHeight(*floor, look, lookDir);
    }
}

// The painted floors go down before anything stands on them.
void ERLevel::DrawFloors()
{
    if (!m_floorPerRoom) return;
    for (int32_t r = 0; r <= m_roomCount; ++r) {
        EIFloor* const floor = m_floorPerRoom[r];
        if (!floor || floor->m_isCulled) continue;
        // The flag is a member that outlives the call, so it is set before every draw.
        floor->m_isCeilingDrawPass = 0;
        floor->Draw(m_dd);
    }
}

void ERLevel::CollectVisibleInstances(E3DWindow& win)
{
    m_numVisibleInstances = 0;
    const EGlobal::eDrawTransparentObjects transparent = GetULMGlobals()->m_drawTransparentObjects;
    // Entries below m_numouterlotinstances are left out, as Draw handles the sky and outer lot
    // ranges itself.
    for (int32_t i = m_numouterlotinstances; i < m_numInstances; ++i) {
        EInstance* const inst = m_instances[i];
        if (!inst) continue;
        cXObject* const obj = ObjectOf(inst);
        // Roofs drop out in every mode but none, while structures, windows and hut objects drop
        // out only in hut_objects mode.
        if (obj && obj->IsRoof() && transparent != EGlobal::none) continue;
        if (obj && (obj->IsStructure() || obj->IsWindow() || obj->IsHutObject()) && transparent == EGlobal::hut_objects)
            continue;
        // An instance exempt from culling gets zero flags, so the eye planes never fade it, though
        // the interest fade still can.
        inst->m_visFlags = inst->m_shouldCull ? inst->VisibilityTest(win) : 0;
        if (inst->m_shouldCull && (inst->m_visFlags & kOutside)) continue;
        if (ObjectShouldBeOccluded(inst)) continue;
        // Listed before its fade is worked out, so an instance that reaches alpha 0 stays in the
        // list and is still lit; Draw skips it later.
        m_visibleInstances[m_numVisibleInstances++] = inst;
        if (inst->m_shouldFrontPlaneFade == 0) continue;

        // A copy, because the height shift below must not alter the instance's own bounds.
        EBound3 b = *inst->GetBounds();
        if (obj && !obj->IsPerson()) {
            if (const auto* model = dynamic_cast<const EIStaticModel*>(inst)) {
                // Element 14 is the matrix's z translation; adding it lifts the box to where the
                // model is drawn, so the height tests below see the adjusted position.
                const float dz = model->GetAdjDrawMatrix().d[14];
                b.vMin.z += dz;
                b.vMax.z += dz;
            }
        }
        // A box topping out below 1.0, say at 0.8, is too low to fade for nearness. Clearing both
        // bits can leave the flags at zero, which lets the interest fade be considered next.
        if (b.vMax.z < 1.0f) inst->m_visFlags &= ~(kNearerThanFade | kAtOrBehindEye);
        // Any setting other than 1 uses rate 10, whose smallest step of 20 crosses the full alpha
        // range in one frame.
        float rate = inst->m_shouldFrontPlaneFade == 1 ? _dt : 10.0f;
        float minAlpha = 0.0f;
        if (inst->m_visFlags == 0 && inst->m_shouldInterestFade == 1) InterestFade(*inst, inst, b, rate, minAlpha);
        Fade(*inst, rate, minAlpha);
    }
}

void ERLevel::DrawRoofs(E3DWindow& win)
{
    const EVec3 look = win.GetLookPos();
    for (int32_t i = 0; i < m_numRoofs; ++i) {
        auto* const roof = static_cast<EIStaticSubModel*>(m_roofs[i]);
        if (!roof) continue;
        const EBound3& b = *roof->GetBounds();
        roof->m_visFlags = uint32_t(win.Test(b));
        if (roof->m_visFlags & kOutside) continue;
        const float alpha = roof->GetInstAlpha();
        if (roof->m_visFlags & kAtOrBehindEye) {
            roof->SetInstAlpha(alpha - 4.0f * _dt);
        } else if ((roof->m_visFlags & kNearerThanFade) || g_lineFade.IsLineIntersected(b) ||
                   g_lineFade.IsInterestPointInside2D(b)) {
            roof->SetInstAlpha(alpha - 2.0f * _dt);
        } else if (alpha < 1.0f) {
            roof->SetInstAlpha(alpha + 3.0f * _dt);
        }
        // Sorted by the roof's point nearest the eye, not its middle.
        EVec3& centre = roof->m_instanceData.m_boundSphere.vCenter;
        // This overwrites the stored sphere centre, in x and y only, and must precede Draw. For a
        // box from 0 to 20, an eye at x 50 gives 20 and an eye at x 7 gives 7.
        centre.x = Clamp(look.x, b.vMin.x, b.vMax.x);
        centre.y = Clamp(look.y, b.vMin.y, b.vMax.y);
        roof->Draw(m_dd);
    }
}

void ERLevel::DrawMidLotInstances(E3DWindow& win, ERC* rc)
{
    // Reset before the early return, so the count reads zero when the mid lot does not exist.
    m_numVisibleMidlotInstances = 0;
    if (!m_bMidLotObjectsCreated) return;
    const bool fadeFlags = GetULMGlobals()->Cheats.m_enableMidFadeFlags;
    for (int32_t i = 0; i < m_numMidlotInstances && i < kMaxMidlotInstances; ++i) {
        EMidLotInstance* const inst = m_pMidlotInstances[i];
        if (!inst) continue;
        inst->m_visFlags = inst->VisibilityTest(win);
        float rate = inst->ShouldFrontPlaneFade() ? _dt : 10.0f;
        float minAlpha = 0.0f;
        const EBound3& b = *inst->GetBounds();
        const EVec3 size = b.vMax - b.vMin;
        const bool large = size.x > kMidLotMaxExtent || size.y > kMidLotMaxExtent || size.z > kMidLotMaxExtent;
        // An instance over 10 units in any dimension loses its flags and so is neither culled nor
        // faded for nearness, unless the cheat is on or it is of the excepted type. This has to
        // come before the kOutside test.
        if (!fadeFlags && large && inst->GetObjectType() != EMidLotInstance::kPostEarthquakeOnly) inst->m_visFlags = 0;
        if (inst->m_visFlags & kOutside) continue;
        // InterestFade may change the flags, rate and minAlpha, so it runs before the fade is
        // chosen.
        const bool interest =
            inst->ShouldInterestFade() && InterestFade(*inst, PyramidFade::NoParticularInstance(), b, rate, minAlpha);
        if (inst->ShouldFrontPlaneFade()) {
            Fade(*inst, rate, minAlpha);
        } else if (interest) {
            // Without front plane fading the rate is at least 10, so this drops straight to
            // minAlpha.
            const float faded = inst->GetInstAlpha() - 2.0f * rate;
            inst->SetInstAlpha(faded < minAlpha ? minAlpha : faded);
        } else {
            inst->SetInstAlpha(1.0f);
        }
        if (inst->GetInstAlpha() == 0.0f) continue;
        ++m_numVisibleMidlotInstances;
        inst->Draw(rc);
    }
}

// Room 0's ambient light scaled so its largest component is 1; a black
// ambient leaves the effects unshaded rather than dividing by zero.
EVec3 ERLevel::EffectsAmbientColor() const
{
    EVec3 ambient;
    EDirLight sun;
    GetSunLight(ambient, sun);
    float largest = ambient.x > ambient.y ? ambient.x : ambient.y;
    if (ambient.z > largest) largest = ambient.z;
    // Written as a negated comparison so that a NaN maximum also takes this exit. Otherwise (0.2,
    // 0.4, 0.3) becomes (0.5, 1, 0.75).
    if (!(largest > 0.0f)) return EVec3(1.0f);
    return EVec3(ambient.x / largest, ambient.y / largest, ambient.z / largest);
}

void ERLevel::Draw(ERC* rc)
{
    UpdateLightingEtc();
    m_dd.m_DOFBackgroundRendered = 0;
    E3DWindow* const win = EWindow::GetCurrent3DWindow();
    if (!win) return;
    EVec3 ambient;
    EDirLight sun;
    GetSunLight(ambient, sun);
    // Every later draw through m_dd depends on this setup.
    m_dd.Setup(rc, win, sun.vDir);
    WeatherManager* const weather = GetWeatherManager();
    if (weather) weather->Draw(rc);

    // Floors are updated before instances are collected, so culling and occlusion heights are
    // current for this frame.
    UpdateFloorsForFrame(*win);
    CollectVisibleInstances(*win);

    // Limited to the instance count so the sky loops stay inside the array.
    const int32_t sky = m_numSkySubModels < m_numInstances ? m_numSkySubModels : m_numInstances;
    for (int32_t i = 0; i < sky; ++i)
        if (m_instances[i]) m_instances[i]->DoLightingCalculation();
    for (int32_t i = 0; i < m_numVisibleInstances; ++i) m_visibleInstances[i]->DoLightingCalculation();
    rc->Stencil(0, 0, 0);

    // The sky's entries go first, so everything else sorts in front of it.
    if (sky > 0) {
        for (int32_t i = 0; i < sky; ++i)
            if (m_instances[i]) m_instances[i]->Draw(m_dd);
        DrawOrderTable();
    }
    // Starts past the sky and reflection submodels. These instances are tested here and get no
    // fade.
    for (int32_t i = m_numSkySubModels + m_numReflectionSubModels; i < m_numouterlotinstances && i < m_numInstances;
         ++i) {
        EInstance* const inst = m_instances[i];
        if (!inst) continue;
        inst->m_visFlags = inst->VisibilityTest(*win);
        if (!(inst->m_visFlags & kOutside)) inst->Draw(m_dd);
    }
    DrawFloors();
    DrawRoofs(*win);
    for (int32_t i = 0; i < m_numVisibleInstances; ++i)
        if (m_visibleInstances[i]->GetInstAlpha() != 0.0f) m_visibleInstances[i]->Draw(m_dd);
    DrawMidLotInstances(*win, rc);
    if (m_bMidLotObjectsCreated && m_numMidlotInstances > 0)
        if (TreeBranchManager* const branches = TreeBranchManager::GetManager()) branches->Draw(rc);
    if (m_bShadowMapReadyToUse) {
        // Switched on only around the two shadow passes, which follow the ordinary drawing.
        if (_pNgcRend) _pNgcRend->UseShadowTexture(true);
        DrawOuterLotInstancesWithShadow(m_numSkySubModels + m_numReflectionSubModels, false);
        DrawInstancesWithShadow(m_shadowReceiverList);
        if (_pNgcRend) _pNgcRend->UseShadowTexture(false);
    }

    // The list joins the table after the sky flush, so it sorts with the rest. InsertInOrderTable
    // must leave pNext intact because the loop reads it afterwards; clearing the head keeps
    // entries from being inserted again next frame.
    for (EOrderTableData* d = m_houseObjectList; d; d = d->pNext) InsertInOrderTable(*d);
    m_houseObjectList = nullptr;

    if (GetULMGlobals()->_pCurHouse && weather && weather->IsRaining()) {
        EIFloor* const outside = m_floorPerRoom ? m_floorPerRoom[0] : nullptr;
        if (outside && !outside->m_isCulled) {
            outside->m_isCeilingDrawPass = 0;
            outside->DrawStencil(m_dd, 1);
        }
        rc->Stencil(0, 0, 0);
    }

    if (Effects::EffectsManager* const effects = Effects::EffectsManager::GetSingleton()) {
        effects->SetAmbientColor(EffectsAmbientColor());
        // Effects time advances only in context 0, so drawing in another context does not step it.
        if (EInstance::GetContext() == 0) effects->Update(_gamedt);
    }
    GameEffectsManager::GetSingleton()->PreRender();
    if (SequenceManager* const sequences = SequenceManager::GetSingleton()) sequences->RenderSequence(rc);

    // Only the last room slot is drawn here, ahead of the sorted table.
    if (m_floorItemsPerRoom) DrawOrderTableSlot(m_floorItemsPerRoom[m_roomCount]);
    DrawOrderTable();
    // The depth-of-field foreground goes over everything, in its order, and
    // is gone by the next frame.
    DrawOrderTableSlot(m_DOFForegroundItems);
    FreeOTDList(m_DOFForegroundItems);
}
