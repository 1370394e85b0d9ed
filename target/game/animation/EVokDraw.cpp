// The person drawable's frame on screen: its lights with the camera-fixed
// edge light, the body and props drawn at once when opaque or sorted when
// translucent, the censor and marker entries, the entries' callbacks with
// the curtain and the highlight ring, and the switch between the marker and
// the skill meter above the person. Application thread only; a queued model
// operation keeps the body and the overhead display away from the model.
#include "target/game/animation/EVok.h"

#include "common/base/core/MathUtil.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/animation/ESpriteRender.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/animation/SkillMeterParams.h"
#include "target/game/animation/VokRenderer.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/LevelLighting.h"
#include "target/game/simulator/object/cXPerson.h"

namespace {

constexpr int32_t kDefaultSortMode = 0x2000;
// Marks the fur card entry in m_flags. The body and fur card entries share one callback, and
// ServiceNpcOrderTableCallback tests this bit to tell them apart.
constexpr uint32_t kFurCardEntry = 2;
constexpr float kBigPosVal = 1e10f;
const EVec3 kCensorSortPos{kBigPosVal, kBigPosVal, kBigPosVal};
// Below this intensity the ambient counts as black, because dividing by it would give a huge or
// infinite scale.
constexpr float kAmbientFloor = 1e-6f;

const EVec3 kGhostGreen{0.8f, 1.8f, 0.65f};
// One set of lights serves every green person, for body and props alike, so nothing may adjust it
// for a single person. It is static because order table entries keep a pointer to it and may be
// drawn after Draw has returned.
ELights& GreenLight()
{
    static ELights s_light = [] {
        ELights l;
        l.amb.vColor = kGhostGreen;
        return l;
    }();
    return s_light;
}

// The ring pulses between these, each half in kRingHalfSecs.
constexpr float kRingScales[2] = {1.1f, 1.6f};
// A full pulse, out and back, therefore takes 0.8 seconds.
constexpr float kRingHalfSecs = 0.4f;
// Used when the highlight does not pulse, in place of the player colour.
const EVec3 kRingRestColour{0.0f, 1.0f, 1.0f};

// The null test matters when nobody is selected: without it a missing person would equal a null
// selection and count as selected.
bool IsSelected(const cXPerson* person) { return person && person == EGlobal::GetSelectedPerson(); }

}  // namespace

// Sets up what stays the same from frame to frame; Draw later fills in the lights, the alpha and
// the position. The entries hold pointers to this object and to its m_vOtdPos, so the object must
// stay at its address while an entry can still be drawn.
void EVok::InitOrderTableEntries()
{
    const EOrderTableData::Callback body =
        IsServiceNPC() ? &ServiceNpcOrderTableCallback : &VokOrderTableCallback;
    // The lambda first resets the whole entry, so a setting peculiar to one entry, such as the fur
    // flag or the censor's offset, has to come after the call or it is lost.
    const auto prepare = [this](EOrderTableData& e, EOrderTableData::Callback fn) {
        e = EOrderTableData();
        e.sortMode = kDefaultSortMode;
        e.sortOffset = 0;
        e.pvPos = &m_vOtdPos;
        e.pInstance = this;
        e.callbackParam1 = reinterpret_cast<uintptr_t>(this);
        e.pfnCallback = fn;
    };
    prepare(m_otd, body);
    prepare(m_otdFurCards, body);
    m_otdFurCards.m_flags = kFurCardEntry;
    prepare(m_otdProps, &PropOrderTableCallback);
    prepare(m_otdCensorRect, &CensorOrderTableCallback);
    m_otdCensorRect.sortOffset = -1;
    // The censor sorts by a fixed position instead of the person's, so moving the person does not
    // change its place in the order.
    m_otdCensorRect.pvPos = &kCensorSortPos;
    prepare(m_otdSkillMeter, &SkillMeterOrderTableCallback);
}

// The reverse of the cast in InitOrderTableEntries: callbackParam1 holds the EVok itself. A null
// entry gives null, which the callbacks test before doing anything else.
EVok* EVok::FromEntry(const EOrderTableData* e) { return e ? reinterpret_cast<EVok*>(e->callbackParam1) : nullptr; }

// ---------------------------------------------------------------- Draw

void EVok::CalcVokLights(ELevelDrawData& dd)
{
    ELights& lights = m_instanceData.m_lights;
    CalcLights(m_instanceData.m_boundSphere.vCenter, lights, false, false);
    // The props take their copy here, before the body's brightness, ambient minimum, contrast and
    // edge light are applied, so those adjustments touch the body alone. Moving this line down
    // would change how the props look.
    m_propLights = lights;
    const VokLightingTuning& tuning = g_vokLightingTuning;
    EVec3 a = lights.amb.vColor * tuning.m_vokBrightness;
    const float i = CalcColorIntensity(a);
    const float least = tuning.m_vokAmbientMinimum;
    // A dim ambient is scaled up by least / i, which keeps its hue: with a minimum of 0.2 and an
    // intensity of 0.1 each channel doubles. A black ambient has no hue to keep and becomes a grey
    // of the minimum value.
    if (i < least) a = i < kAmbientFloor ? EVec3(least, least, least) : a * (least / i);
    lights.amb.vColor = a;
    for (int32_t k = 0; k < lights.numDir; ++k) lights.dir[k].vColor = lights.dir[k].vColor * tuning.m_vokContrast;
    for (int32_t k = 0; k < lights.numPoint; ++k)
        lights.point[k].vColor = lights.point[k].vColor * tuning.m_vokContrast;
    // The edge light turns with the camera, so a person always has a lit rim
    // on the same side of the screen whatever the lot's lights do.
    EVec3 edge(1.0f, 0.0f, 0.0f);
    if (dd.pWin) edge = dd.pWin->m_mLookAtPos.VectorRotate(edge);
    // Leaves a slot for the edge light. When the array is already full, its last directional light
    // is given up, since writing at index kMaxDir would run past the end.
    if (lights.numDir >= ELights::kMaxDir) lights.numDir = ELights::kMaxDir - 1;
    const float e = tuning.m_vokEdgeLightIntensity;
    lights.dir[lights.numDir].vDir = edge;
    // The edge light is added after the contrast loop, so its strength comes from its own tuning
    // value and is not scaled by the contrast.
    lights.dir[lights.numDir].vColor = EVec3(e, e, e);
    ++lights.numDir;
}

// Runs once the model is loaded and the person is in the world. The lights, the draw flag and the
// alpha are settled first, because the callbacks read them, some at once and some only when the
// order table is drawn.
void EVok::Draw(ELevelDrawData& dd)
{
    if (!m_bIsModelLoaded || !m_pPerson || !m_pPerson->IsInWorld()) return;
    // Comes before the hidden test, so a hidden person still has its render sync stepped.
    StepRenderSync();
    if (m_pPerson->GetData(kObjectDataHidden) != 0) return;

    ELights* bodyLights = &m_instanceData.m_lights;
    ELights* propLights = &m_propLights;
    if (m_pPerson->IsGreen()) {
        bodyLights = propLights = &GreenLight();
    } else {
        CalcVokLights(dd);
    }

    // The callbacks read this flag instead of testing the conditions again. When it is false the
    // body, props and censor are left out, but the entries still run, so the curtain, the ring and
    // the meter can appear.
    m_drawVokThisFrame = true;
    // The skip request lasts for one frame and is cleared here. A queued operation suppresses the
    // body only while m_SkinChangeStage is -1; at other stages the body goes on being drawn.
    if (m_bSkipDrawNextFrame || !m_bDrawVok || (HasQueuedOperation() && m_SkinChangeStage == -1)) {
        m_drawVokThisFrame = false;
        m_bSkipDrawNextFrame = false;
    }
    // A censored person is either whole or gone: half-faded pixelation
    // would show what it hides.
    if (m_pPerson->GetPersonData(kPersonDataCensor) != 0 && m_instanceAlpha > 0.0f && m_instanceAlpha < 1.0f)
        m_instanceAlpha = 0.0f;

    // The entries made with pvPos at m_vOtdPos see this new position without being touched
    // themselves.
    m_vOtdPos = EVec3(m_mOrient[3][0], m_mOrient[3][1], m_mOrient[3][2]);
    m_otd.pLights = bodyLights;
    m_otdFurCards.pLights = bodyLights;
    m_otdCensorRect.pLights = bodyLights;
    m_otdProps.pLights = propLights;
    for (EOrderTableData* e : {&m_otd, &m_otdProps, &m_otdCensorRect, &m_otdSkillMeter})
        e->instanceAlpha = m_instanceAlpha;

    const float alpha = m_instanceAlpha;
    // At zero alpha nothing is drawn or queued, the skill meter entry included.
    if (alpha <= 0.0f) return;
    if (alpha < 1.0f) {
        InsertInOrderTable(m_otd);
        InsertInOrderTable(m_otdProps);
    } else {
        dd.Lights(bodyLights);
        // Called through the entry because the body's callback differs between service NPCs and
        // other persons.
        m_otd.pfnCallback(dd, &m_otd);
        dd.DirtyViewMatrix();
        const SAnimator2* const animator = m_pPerson->GetSAnimator();
        // Props with translucent parts have to be sorted even on an opaque body; drawn at once
        // they could not blend with what is drawn later behind them.
        if (animator && animator->PropsHaveAlpha()) {
            InsertInOrderTable(m_otdProps);
        } else {
            dd.Lights(propLights);
            PropOrderTableCallback(dd, &m_otdProps);
            dd.DirtyViewMatrix();
        }
        // Queued in the opaque branch alone, which is enough: the test above has already turned a
        // partly faded censored person into alpha 0.
        InsertInOrderTable(m_otdCensorRect);
    }
    InsertInOrderTable(m_otdSkillMeter);
}

// ---------------------------------------------------------------- callbacks

void EVok::VokOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e)
{
    EVok* const vok = FromEntry(e);
    if (!vok) return;
    if (vok->m_drawVokThisFrame) {
        const EMat4* const nodes = vok->m_AC.GetNodeMatrices();
        const int32_t count = vok->m_AC.GetNodeCount();
        // Without a computed pose the callback ends here, and the curtain and the ring are skipped
        // as well.
        if (!nodes || count <= 0) return;
        ERC* const rc = dd.prc;
        if (!vok->m_bVokIsHidden && rc) {
            // Vertex morphing is on for the selected person alone. It is switched back on after
            // the render, so what is drawn next does not inherit this person's setting.
            rc->SetVertexMorphingOnOrOff(IsSelected(vok->m_pPerson));
            if (vok->m_pVokModel)
                VokRenderer::Render(rc, vok->m_pVokModel, vok->m_AC, nullptr, nodes, unsigned(count), false, true,
                                    true);
            rc->SetVertexMorphingOnOrOff(true);
        }
        // The morph resources are released after the render that may still use them. If the body
        // is not drawn this frame, the request stays set for a later one.
        if (vok->m_removeMorphResource) {
            vok->m_removeMorphResource = false;
            if (vok->m_pVokModel) vok->m_pVokModel->DeallocateMorphResources();
        }
    }
    // Outside the draw flag's test, so the curtain and the ring still show while the body is held
    // back.
    vok->DrawVokAndNpcCommonItems(dd.prc);
    dd.DirtyModelMatrix();
    dd.DirtyShader();
    dd.DirtyLights();
}

void EVok::ServiceNpcOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e)
{
    EVok* const vok = FromEntry(e);
    // The body and fur card entries both lead here; ignoring the second keeps the NPC from being
    // drawn twice.
    if (!vok || (e->m_flags & kFurCardEntry) != 0) return;
    if (vok->m_drawVokThisFrame && dd.prc) {
        vok->m_AC.Draw(dd.prc, vok->GetModel(), vok->GetDrawMatrix());
        if (SAnimator2* const animator = vok->m_pPerson->GetSAnimator()) animator->DrawProps(dd.prc, false, nullptr);
    }
    vok->DrawVokAndNpcCommonItems(dd.prc);
    dd.DirtyModelMatrix();
    dd.DirtyShader();
}

void EVok::PropOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e)
{
    EVok* const vok = FromEntry(e);
    if (!vok || !vok->m_drawVokThisFrame) return;
    const EMat4* const nodes = vok->m_AC.GetNodeMatrices();
    const int32_t count = vok->m_AC.GetNodeCount();
    if (!nodes || count <= 0) return;
    if (dd.prc) {
        // The bone matrices are loaded first because the props are posed by the person's skeleton.
        dd.prc->ModelMatrixList(nodes, count);
        if (SAnimator2* const animator = vok->m_pPerson->GetSAnimator()) animator->DrawProps(dd.prc, false, nullptr);
    }
    dd.DirtyModelMatrix();
    dd.DirtyShader();
    dd.DirtyLights();
}

void EVok::CensorOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e)
{
    EVok* const vok = FromEntry(e);
    if (!vok) return;
    if (vok->m_drawVokThisFrame && dd.prc) {
        // The censor is drawn at full alpha whatever the person's own alpha is, and the person's
        // value is put back afterwards.
        dd.prc->SetAlpha(1.0f);
        if (SAnimator2* const animator = vok->m_pPerson->GetSAnimator()) animator->DrawCensor(dd.prc);
        dd.prc->SetAlpha(vok->m_instanceAlpha);
    }
    dd.DirtyModelMatrix();
    dd.DirtyShader();
}

void EVok::SkillMeterOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e)
{
    EVok* const vok = FromEntry(e);
    if (!vok) return;
    // Only one of the marker and the meter is handled in a frame. The sprite state falls to the
    // default and draws nothing here.
    switch (vok->m_halomarkState) {
    case kVokMarkerHalomark:
    case kVokMarkerHalomarkOut:
    case kVokMarkerHalomarkIn: vok->DrawHalomark(dd.prc); break;
    case kVokMarkerSkillMeter:
    case kVokMarkerSkillMeterOut:
    case kVokMarkerSkillMeterIn: vok->DrawSkillMeter(dd.prc); break;
    default: break;
    }
    dd.DirtyShader();
    dd.DirtyModelMatrix();
    dd.DirtyViewMatrix();
    dd.DirtyLights();
}

// ---------------------------------------------------------------- curtain and ring

void EVok::DrawVokAndNpcCommonItems(ERC* rc)
{
    if (m_curtainModel && m_curtainIsVisible && rc) {
        const float h = HermiteBlend(m_curtainCurrentHeight, 0.0f, 0.0f);
        EMat4 m = GetDrawMatrix();
        m.PreScale(m_curtainModel->m_scaler);
        // The drop is added to the height of the matrix after the scaling, so the model's scaler
        // does not change it. At a blended height of 1 the offset is 0; at 0 the curtain stands 2
        // units lower.
        m[3][2] += 2.0f * h - 2.0f;
        rc->ModelMatrix(&m);
        m_curtainModel->Draw(rc);
    }
    const EGlobal* const hub = GetULMGlobals();
    const CameraDirector* const director = hub->m_pCameraDirector;
    // The ring belongs to render pass 0 and is left out while the player controls the social mode
    // camera. The curtain above is not subject to this.
    if (hub->m_renderPass != 0 || (director && director->IsInSocialModePlayerControlledCameraMode())) return;
    // The cursor's highlight wins when both flags are set: it makes the ring pulse, while the
    // direct highlight alone gives a steady ring.
    if ((m_cursFlags & (kCursorHighlight | kDirectHighlight)) != 0)
        DrawCursorHighLight(rc, (m_cursFlags & kCursorHighlight) != 0);
}

void EVok::DrawCursorHighLight(ERC* rc, bool bDoAnimation)
{
    if (GetULMGlobals()->Cheats.m_debugDisableObjectHighlighting || IsSelected(m_pPerson) || HasQueuedOperation())
        return;
    EVec3 colour = Halomark::s_halomarkParms.m_playerColor;
    const EVec3 pos(m_mOrient[3][0], m_mOrient[3][1], m_mOrient[3][2]);
    m_scaletime += _dt;
    if (!bDoAnimation) {
        m_scaletime = 0.0f;
        colour = kRingRestColour;
    }
    // Each half ends by swapping the two scale indices, so the next half starts at the scale just
    // reached and runs back without a jump. The time beyond 0.4 seconds is dropped.
    if (m_scaletime > kRingHalfSecs) {
        m_scaletime = 0.0f;
        std::swap(m_ring_S0, m_ring_S1);
    }
    const float s = BlendFloat(HermiteBlend(m_scaletime / kRingHalfSecs, 0.0f, 0.0f), kRingScales[m_ring_S0],
                               kRingScales[m_ring_S1]);
    DrawHighlightRing(rc, m_pTrackBase, pos, s, colour);
}

// ---------------------------------------------------------------- marker and meter

bool EVok::ShowsSkillMeter() const
{
    // True through the fades in and out as well as the steady state.
    return m_halomarkState == kVokMarkerSkillMeter || m_halomarkState == kVokMarkerSkillMeterOut ||
           m_halomarkState == kVokMarkerSkillMeterIn;
}

// Restarts the timer with each change, so every phase lasts its full kMarkerTransitionSecs.
void EVok::EnterHalomarkState(uint32_t state)
{
    m_halomarkState = state;
    m_halomarkTransitionTime = 0.0f;
}

// Starts a change rather than completing it. Asking for the meter while the marker is shown goes
// through HalomarkOut, SkillMeterIn and then SkillMeter, the later steps being taken by the draw
// methods. A request already met or under way is ignored, so repeating it does not restart the
// timer.
void EVok::SetHalomarkState(unsigned int request)
{
    const uint32_t s = m_halomarkState;
    switch (request) {
    case kRequestSkillMeter:
        if (s == kVokMarkerHalomark) EnterHalomarkState(kVokMarkerHalomarkOut);
        else if (s != kVokMarkerSkillMeter && s != kVokMarkerHalomarkOut && s != kVokMarkerSkillMeterIn)
            EnterHalomarkState(kVokMarkerSkillMeterIn);
        return;
    case kRequestHalomark:
        if (s == kVokMarkerSkillMeter) EnterHalomarkState(kVokMarkerSkillMeterOut);
        else if (s != kVokMarkerHalomark && s != kVokMarkerSkillMeterOut && s != kVokMarkerHalomarkIn)
            EnterHalomarkState(kVokMarkerHalomarkIn);
        return;
    // Takes effect at once, without a transition, so the timer is left alone.
    case kRequestSprite: m_halomarkState = kVokMarkerSprite; return;
    default: return;
    }
}

// Only advances the time. The state itself changes in DrawHalomark and DrawSkillMeter, so a
// transition whose time has run out waits until the entry is next drawn.
void EVok::UpdateHalomark()
{
    switch (m_halomarkState) {
    case kVokMarkerHalomarkOut:
    case kVokMarkerSkillMeterOut:
    case kVokMarkerHalomarkIn:
    case kVokMarkerSkillMeterIn: m_halomarkTransitionTime += _dt; break;
    default: break;
    }
}

void EVok::DrawHalomark(ERC*)
{
    // The marker itself is drawn by the player tools; its owner only ends
    // the transitions it times.
    if (!GetHalomark() || HasQueuedOperation()) return;
    if (m_halomarkTransitionTime < kMarkerTransitionSecs) return;
    // The marker's way out leads into the meter's way in; its way in ends in the steady marker.
    if (m_halomarkState == kVokMarkerHalomarkOut) EnterHalomarkState(kVokMarkerSkillMeterIn);
    else if (m_halomarkState == kVokMarkerHalomarkIn) EnterHalomarkState(kVokMarkerHalomark);
}

void EVok::DrawSkillMeter(ERC* rc)
{
    // The bob and rotation are advanced through a static call, so only the selected person's meter
    // does it; otherwise every meter drawn would speed the motion up.
    if (IsSelected(m_pPerson)) SkillMeterParams::UpdateBobAndRotation(_gamedt);
    const float t = m_halomarkTransitionTime;
    if (m_halomarkState == kVokMarkerSkillMeterOut && t >= kMarkerTransitionSecs)
        EnterHalomarkState(kVokMarkerHalomarkIn);
    else if (m_halomarkState == kVokMarkerSkillMeterIn && t >= kMarkerTransitionSecs)
        EnterHalomarkState(kVokMarkerSkillMeter);
    // Drawn after the state step, so the meter still appears on the frame that hands over to the
    // marker.
    if (m_pSkillMeterRenderer) m_pSkillMeterRenderer->DrawSkillMeter(rc);
}
