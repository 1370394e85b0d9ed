/*
 * Places, animates, lights and draws the models that stand around a lot, each from its own level
 * record. The factory picks a class by type and calls Init, which builds the matrices, loads the
 * model and starts its animation. The model's shaders are flattened into one digest array, and
 * drawing, shadows and hidden-node marks all walk that array. Update advances the animation, fires
 * its timed sound and particle notes and refreshes the lights. Draw sends opaque entries straight
 * away and queues the others in the level's order table, which draws them later through
 * MidlotOrderTableCallback.
 */
#include "target/game/level/MidLotInstance.h"

#include "common/base/core/EQuat.h"
#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EACNodeState.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/ESubModel.h"
#include "common/engine/ngc/ENgcShader.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/EParticleObj.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/ELightGrid.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/TreeInstance.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <new>

const EVec3 EMidLotInstance::s_vDistantPointToForceSkySortOrder(1000000.0f, 1000000.0f, 1000000.0f);

// Both matrices are identity until Init places the instance. s_live counts the instances that
// exist and is lowered again by the destructor.
EMidLotInstance::EMidLotInstance(MidLotObject* record, eMidLotObjectType type)
    : m_pObjectData(record), m_eObjectType(type)
{
    m_mOrient.Id();
    m_mNonScaledOrient.Id();
    ++s_live;
}

EMidLotInstance::~EMidLotInstance()
{
    m_pObjectData = nullptr;
    m_pLevel = nullptr;
    // The list owns its particle objects, so they are deleted before the list is emptied. The
    // record and the level are only let go, not freed.
    for (auto it = m_pParticleObjs.Head(); it; it = m_pParticleObjs.Next(it)) delete m_pParticleObjs.GetData(it);
    m_pParticleObjs.RemoveAll();
    m_AC.Shutdown();
    --s_live;
}

void EMidLotInstance::Deallocate() { m_instanceData.ReleaseModel(); }

// The way to dispose of an instance: the destructor does not call Deallocate itself, so the model
// has to be released first. The instance must not be touched afterwards.
void EMidLotInstance::SafeDelete()
{
    Deallocate();
    delete this;
}

// Unpacks the type from the low byte, the style from the next and the flags from the upper 16
// bits: 0x00030205 gives type 5, style 2 and flags 3. The prop types listed keep the type they
// were constructed with, and their style and flags are not read from the cookie.
void EMidLotInstance::MagicCookieInit(uint32_t cookie)
{
    switch (m_eObjectType) {
    case kPropVok2Pole:
    case kPropVok4Pole:
    case kPropVok5Pole:
    case kPropVok0Cup:
    case kPropVok3Cup:
    case kPropVok5Cup:
    case kPropVokLeftCup:
    case kPropVokMicrophone:
        return;
    default:
        break;
    }
    m_eObjectType = eMidLotObjectType(cookie & 0xFF);
    m_eObjectStyle = eMidLotObjectStyle((cookie >> 8) & 0xFF);
    m_nFlags = cookie >> 16;
}

// Call once per record, after construction. The matrix must be ready before SetupModel, which
// measures the bounds with it, and the character must be set up before its animation track is
// chosen.
void EMidLotInstance::Init()
{
    if (!m_pObjectData) return;
    MidLotObject& r = *m_pObjectData;
    MagicCookieInit(r.magicCookie);
    m_instanceData.m_modelId = r.modelID;
    SetInstAlpha(1.0f);
    // The record itself is changed from degrees to radians, so later readers of it find radians.
    r.fRotation = r.fRotation * ANGLE_DTOR(1.0f);
    EQuat q;
    q.SetEuler(r.fRotation.x, r.fRotation.y, r.fRotation.z);
    q.ToMat4(m_mOrient);
    m_mOrient.PreScale(r.fScale);
    m_mOrient.PostTranslate(r.fTransform);
    // Holds the position alone, without scale or rotation. Particle effects are placed with it, so
    // a scaled model does not stretch them.
    m_mNonScaledOrient.Id();
    m_mNonScaledOrient.PostTranslate(r.fTransform);
    SetupModel();
    SetupCharacter();
    SetupAnimation();
}

void EMidLotInstance::SetupModel()
{
    if (m_instanceData.m_modelId != 0) {
        // Takes a reference on the model, which Deallocate gives back. If the model can't be had,
        // the instance stays without one and the draw methods return early.
        ERModel* const model = _modelman.AddRef(m_instanceData.m_modelId);
        if (!model) return;
        m_instanceData.m_pModel = model;
        BuildDigests();
    }
    // Must come before the scaling below. SetupBounds applies the model's scaler to its own copy
    // of the matrix, so a scaler of 2 would otherwise count twice and give bounds 4 times the
    // size.
    SetupBounds();
    ERModel* const model = GetModel();
    if (!model) return;
    // A character gets the scaler through its animation controller instead, so its matrix is left
    // alone.
    if (m_pObjectData && m_pObjectData->charID == 0) m_mOrient.PreScale(model->m_scaler);
    if (model->HasModifiableColor()) m_instanceData.m_materialColorOverride = 0;
}

void EMidLotInstance::BuildDigests()
{
    ERModel* const model = GetModel();
    if (!model) return;
    BuildDigestEntries(m_instanceData);
    // Chooses in DrawSetup how a character's node matrices are sent. The three flags below turn
    // the model's opt-outs round, so 1 means the effect applies.
    m_bMatsInDL = model->AreMatsInDLs() ? 1 : 0;
    m_shouldFrontPlaneFade = model->DontFrontPlaneFade() ? 0 : 1;
    m_shouldInterestFade = model->DontInterestFade() ? 0 : 1;
    m_shouldCull = model->DontCull() ? 0 : 1;
}

// Lists every shader of every submodel in one array, in submodel order, so drawing needs a single
// loop. The count is set to 0 first, so an empty model or a failed allocation leaves nothing to
// draw.
void EMidLotInstance::BuildDigestEntries(InstanceData& data)
{
    ERModel* const model = data.m_pModel;
    if (!model) return;
    const int32_t count = model->GetShaderCount();
    data.m_nDigest = 0;
    if (count <= 0) return;
    DigestGeomShaderPtr* const digest = new (std::nothrow) DigestGeomShaderPtr[size_t(count)];
    if (!digest) return;
    data.m_pDigest = digest;
    int32_t next = 0;
    for (int32_t s = 0; s < model->m_subModels.GetSize(); ++s) {
        ESubModel& sub = model->m_subModels[s];
        // The array has room for count entries, so filling stops there even if the submodels hold
        // more.
        for (int32_t h = 0; h < sub.m_subModelShaders.GetSize() && next < count; ++h) {
            ESubModelShader& sms = sub.m_subModelShaders[h];
            sms.m_pParent = &sub;
            DigestGeomShaderPtr& e = digest[next];
            // Each entry takes its own reference on its shader.
            e.m_pShader = _shaderman.AddRef(sms.m_shaderId);
            e.m_nNode = int16_t(sub.GetNode());
            e.m_nNodeStateFlags = 0;
            e.m_pDL = sms.GetDisplayList();
            e.m_nSource = next;
            bool unused = false;
            e.UpdateShaderFlags(unused);
            ++next;
        }
    }
    // Counts only the entries really filled, which may be fewer than were allocated.
    data.m_nDigest = next;
}

void EMidLotInstance::SetupCharacter()
{
    // A charID of 0 marks a plain model without a skeleton. It is drawn with one matrix, and
    // Update does not animate it.
    if (!m_pObjectData || m_pObjectData->charID == 0) return;
    m_AC.Init(m_pObjectData->charID, E_AC_OBJECT_TYPE, 0);
    if (GetModel()) m_AC.SetModelScaler(GetModel()->m_scaler);
}

void EMidLotInstance::SetupAnimation()
{
    if (m_pObjectData) m_AC.SetTrackAnim(E_AC_IDLE_TRACK, m_pObjectData->animID, -1, -1.0f, nullptr);
    m_AC.Enable(true, m_mOrient);
    if (GetModel()) m_AC.SetModelScaler(GetModel()->m_scaler);
    // Despite its name this is the playback position in the clip, in milliseconds, which
    // AdvanceNotes moves on.
    m_iAnimDuration = 0;
}

// The sphere's centre serves as the lighting point and the sorting position, and the box is what
// VisibilityTest checks. Update does not measure them again, so they describe the placement made
// at setup.
void EMidLotInstance::SetupBounds()
{
    const ERModel* const model = GetModel();
    if (!model) return;
    EMat4 m = m_mOrient;
    m.PreScale(model->m_scaler);
    model->CalcOrientedBoundSphere(m, m_instanceData.m_boundSphere);
    model->CalcOrientedBoundBox(m, m_bPos);
}

bool EMidLotInstance::ModelReceivesShadows() const { return GetModel() && GetModel()->GetMdfData().receivesShadows; }

// Freezing stops both the animation and its notes, but the lights still follow the time of day.
void EMidLotInstance::Update()
{
    if (m_pObjectData && m_pObjectData->charID != 0 && !m_bFreezeAnimation) {
        m_AC.Update(nullptr, nullptr, EVec3(1.0f));
        ProcessAnimationNotes();
    }
    LightingCalculation();
}

void EMidLotInstance::ProcessAnimationNotes()
{
    const EACTrack* const track = m_AC.GetExecutingTrack();
    if (!track || !track->pRAnim) return;
    AdvanceNotes(*track->pRAnim.Ptr(), NoteStepMs());
}

uint32_t EMidLotInstance::NoteStepMs() const { return NoteStep(_dt, m_AC.GetTrackSpeed(E_AC_IDLE_TRACK)); }

// Turns a frame's seconds into milliseconds of clip time. A dt of 0.05 at game speed 2 and track
// speed 1 gives 100. The game speed counts in kZadMode only; elsewhere it is taken as 1.
uint32_t EMidLotInstance::NoteStep(float dt, float trackSpeed)
{
    float speed = 1.0f;
    if (const cSimulator* const sim = GetSimulator(); sim && sim->GetMode() == cSimulator::kZadMode)
        speed = sim->GetSpeedMultiplier();
    return ConsoleFloatToU32(1000.0f * dt * speed * trackSpeed);
}

// Fires the notes passed in this step, counting the end of the step but not its start, so a note
// on the boundary fires once. A note at time 0 therefore fires when the clip loops, not on the
// first pass.
void EMidLotInstance::AdvanceNotes(const ERAnim& anim, uint32_t step)
{
    // A clip without length has no place to be in: it fires nothing rather
    // than every note on every frame.
    if (anim.m_duration <= 0) return;
    const uint32_t prev = m_iAnimDuration;
    uint32_t now = prev + step;
    const uint32_t duration = uint32_t(anim.m_duration);
    bool wrapped = false;
    // With a 1000 ms clip, position 950 and step 100 give 1050, which wraps to 50, and notes after
    // 950 or up to 50 fire. Landing exactly on 1000 does not wrap yet. A step longer than the clip
    // still fires each note at most once.
    if (now > duration) {
        now %= duration;
        wrapped = true;
    }
    for (int32_t i = 0; i < anim.m_notes.GetSize(); ++i) {
        const EAnimNote& note = anim.m_notes[i];
        uint32_t t = uint32_t(note.m_time);
        // Sounds start early by the lead time. For a note nearer the clip's start than that, the
        // unsigned subtraction gives a huge value, so it fires on the step that loops the clip.
        if (note.m_kind == kNoteSound) t -= kSoundLeadMs;
        const bool fires = wrapped ? (t > prev || t <= now) : (prev < t && t <= now);
        if (fires) HandleAnimationEvent(note, 0);
    }
    m_iAnimDuration = now;
}

void EMidLotInstance::HandleAnimationEvent(const EAnimNote& note, uint32_t param)
{
    switch (note.m_kind) {
    case kNoteSound:
        HandleSoundEvent(note.m_value.c_str(), param);
        break;
    case kNoteParticle:
    case kNoteParticleContinual:
    case kNoteParticleContinualOn:
    case kNoteParticleContinualOff:
        HandleEffectsEvent(note);
        break;
    default:
        break;
    }
}

void EMidLotInstance::HandleSoundEvent(const char* name, uint32_t param)
{
    cSoundPlayer* const player = GetSoundPlayer();
    if (!player) return;
    player->PlayBySource(EResourceManager::CalcId(name), 0, int(param), false);
}

// Effects are told apart by their attachment pointer alone, not by name or position.
Effects::EParticleObj* EMidLotInstance::FindMidLotParticleEffect(const void* attachment) const
{
    for (auto it = m_pParticleObjs.Head(); it; it = m_pParticleObjs.Next(it)) {
        Effects::EParticleObj* const obj = m_pParticleObjs.GetData(it);
        if (obj && obj->GetAttachment() == attachment) return obj;
    }
    return nullptr;
}

// Starts or stops the effect a note names. An effect whose attachment is already running is not
// started again, so a looping clip does not pile up copies of it.
void EMidLotInstance::HandleEffectsEvent(const EAnimNote& note)
{
    const char* const name = note.m_value.c_str();
    const auto* const attachment = static_cast<const REffectsAttachment*>(g_effectsAttachmentMan.GetRef(name));
    Effects::EParticleObj* const running = attachment ? FindMidLotParticleEffect(attachment) : nullptr;
    if (note.m_kind == kNoteParticleContinualOff) {
        if (!running) return;
        // Taken off the list before it is deleted, so the list does not keep a dead pointer.
        m_pParticleObjs.Remove(m_pParticleObjs.Search(running));
        delete running;
        return;
    }
    if (running) return;
    auto* const obj = new (std::nothrow) Effects::EParticleObj;
    if (!obj) return;
    // The list takes ownership only when the effect was really created; otherwise the object is
    // deleted here.
    if (obj->CreateEffects(m_mNonScaledOrient, 0.0f, EResourceManager::CalcId(name, true)))
        m_pParticleObjs.AddTail(obj);
    else
        delete obj;
}

// Computes the node matrices that DrawSetup sends, then marks the digest entries whose node is
// hidden. DrawShadow leaves marked entries out.
void EMidLotInstance::DoAnimation()
{
    if (m_AC.GetNodeCount() <= 0) return;
    m_AC.Compute(m_mOrient);
    const EACNodeState* const states = m_AC.GetNodeStates();
    const bool anyHidden = m_AC.AnyNodesHidden() && states;
    const int32_t nodes = m_AC.GetNodeCount();
    for (int32_t i = 0; i < m_instanceData.m_nDigest; ++i) {
        DigestGeomShaderPtr& e = m_instanceData.m_pDigest[i];
        // Cleared on each pass, so a node that is shown again loses its mark. Entries with a node
        // number outside the skeleton stay unmarked.
        e.m_nNodeStateFlags &= int16_t(~DigestGeomShaderPtr::kNodeHidden);
        if (!anyHidden || e.m_nNode < 0 || e.m_nNode >= nodes) continue;
        if (states[e.m_nNode].IsHidden()) e.m_nNodeStateFlags |= DigestGeomShaderPtr::kNodeHidden;
    }
}

void EMidLotInstance::LightingCalculation()
{
    ELights& lights = m_instanceData.m_lights;
    // The first entry's shader decides for the whole model whether it is part of the sky.
    const DigestGeomShaderPtr* const first = m_instanceData.m_nDigest > 0 ? m_instanceData.m_pDigest : nullptr;
    if (first && (first->m_nShaderFlags & kSkyShader)) {
        if (!m_pLevel) return;
        // Sky models take the dome's lights, so the level must have updated its outdoor lights for
        // them to follow the hour. Other models are lit for the centre of their bounding sphere.
        lights = m_pLevel->m_skydomeLights;
        if (first->m_nShaderFlags & kSkyLights2) m_instanceData.m_lights2 = m_pLevel->m_skydomeLights;
        return;
    }
    CalcOutdoorLights(m_pLevel, m_instanceData.m_boundSphere.vCenter, lights);
}

void EMidLotInstance::Draw(ERC* rc)
{
    if (!GetModel()) return;
    const bool transparent = GetInstAlpha() < 1.0f;
    EOrderTableData record;
    // The order table entry refers back to this instance, which must stay alive until the table
    // has been drawn.
    record.pvPos = &m_instanceData.m_boundSphere.vCenter;
    record.pInstance = this;
    record.m_flags = kRawOrderTableEntry;
    record.pfnCallback = &MidlotOrderTableCallback;
    // A transparent instance sends nothing now: its entries are all queued, and the callback does
    // the setup and finish for each one.
    if (!transparent) DrawSetup(rc, &m_instanceData);
    DrawDigests(rc, record, transparent, &m_instanceData);
    if (!transparent) DrawFinish(rc);
}

void EMidLotInstance::DrawSetup(ERC* rc, InstanceData* data)
{
    if (!rc) return;
    // A character needs one matrix per node. Until those have been computed it falls back to the
    // single placement matrix, like a plain model.
    if (m_pObjectData && m_pObjectData->charID != 0 && m_AC.GetNodeMatrices()) {
        if (m_bMatsInDL)
            rc->ModelMatrixList(m_AC.GetNodeMatrices(), m_AC.GetNodeCount());
        else
            rc->ModelMatrices(m_AC.GetNodeMatrices(), m_AC.GetNodeCount());
    } else {
        rc->ModelMatrix(&m_mOrient);
    }
    rc->Lights(&data->m_lights);
    rc->SetAlpha(GetInstAlpha());
}

void EMidLotInstance::DrawDigests(ERC* rc, EOrderTableData& record, bool transparent, InstanceData* data)
{
    for (int32_t i = 0; i < data->m_nDigest; ++i) {
        const DigestGeomShaderPtr& e = data->m_pDigest[i];
        const EShader* const def = e.m_pShader ? e.m_pShader->GetShader() : nullptr;
        // An entry is queued when the whole instance is fading, when its own flag asks for it, or
        // when its shader blends. Such surfaces have to be drawn in sorted order to mix correctly
        // with what lies behind.
        const bool sorted = transparent || (e.m_nShaderFlags & DigestGeomShaderPtr::kDrawThroughOrderTable) ||
                            (def && def->IsAlphaShader());
        if (!sorted) {
            DrawDigest(rc, &e);
            continue;
        }
        record.sortOffset = def ? def->GetShaderDef().sortOffset : 0;
        // The sort mode sits in these bits of the shader's flags; none set means the default mode.
        const int32_t mode = def ? int32_t(def->GetShaderDef().shaderFlags & 0x7E00) : 0;
        record.sortMode = mode != 0 ? mode : EOrderTableData::kDefaultSortMode;
        // The index is passed rather than a pointer, so the callback can check it against the
        // current digest.
        record.callbackParam2 = uintptr_t(i);
        if (m_pLevel) m_pLevel->InsertInOrderTable(record);
    }
}

void EMidLotInstance::DrawDigest(ERC* rc, const DigestGeomShaderPtr* entry)
{
    if (!rc || !entry) return;
    // An entry without a shader still draws its display list, under whatever shader was selected
    // before.
    if (entry->m_pShader) entry->m_pShader->Select(rc, m_instanceData.m_materialColorOverride);
    rc->DisplayList(entry->m_pDL);
}

void EMidLotInstance::DrawFinish(ERC* rc)
{
    // Puts full opacity back, so a faded instance does not fade whatever is drawn next.
    if (rc && GetInstAlpha() != 1.0f) rc->SetAlpha(1.0f);
    // Effects follow the instance from here, so this also runs after each queued entry, not just
    // once per Draw.
    for (auto it = m_pParticleObjs.Head(); it; it = m_pParticleObjs.Next(it))
        m_pParticleObjs.GetData(it)->UpdateEffectPosAndAlphaFade(m_AC, 0.0f, m_mNonScaledOrient,
                                                                 &m_instanceData.m_boundSphere.vCenter, 1.0f);
}

void EMidLotInstance::MidlotOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e)
{
    auto* const self = static_cast<EMidLotInstance*>(e->pInstance);
    // The entry was queued earlier, so its index is checked again before the digest is read.
    if (!self || e->callbackParam2 >= uintptr_t(self->m_instanceData.m_nDigest)) return;
    const DigestGeomShaderPtr& entry = self->m_instanceData.m_pDigest[e->callbackParam2];
    ERLevel* const level = _pEngine ? _pEngine->GetCurrentLevel() : nullptr;
    if ((entry.m_nShaderFlags & kSkyShader) && level) dd.Lights(&level->m_skydomeLights);
    self->DrawSetup(dd.prc, &self->m_instanceData);
    self->DrawDigest(dd.prc, &entry);
    self->DrawFinish(dd.prc);
}

// Draws the model's shape for a shadow. Floor shaders, shaders marked as casting none and hidden
// nodes are skipped.
void EMidLotInstance::DrawShadow(ELevelDrawData& dd)
{
    if (!GetModel()) return;
    DrawSetup(dd.prc, &m_instanceData);
    for (int32_t i = 0; i < m_instanceData.m_nDigest; ++i) {
        const DigestGeomShaderPtr& e = m_instanceData.m_pDigest[i];
        if (e.m_nShaderFlags & (kFloorShader | kNoShadowShader)) continue;
        if (e.m_nNodeStateFlags & DigestGeomShaderPtr::kNodeHidden) continue;
        dd.ChangeShaderShadow(e.m_pShader);
        if (dd.prc) dd.prc->DisplayList(e.m_pDL);
    }
}

// Draws the whole model again with the shadow map laid over it, placed from vertex positions by
// shadowMatrix. The entries' own shaders are not selected, so the texture set here stays in use
// for all of them.
void EMidLotInstance::DrawWithShadow(ELevelDrawData& dd, EMat4& shadowMatrix, float alpha)
{
    if (!GetModel() || !dd.prc) return;
    DrawSetup(dd.prc, &m_instanceData);
    dd.prc->Lights(&m_instanceData.m_lights);
    ENgcShader::SetShadowAlpha(alpha);
    dd.prc->Texture(_pGfx ? _pGfx->GetShadowMapTexture() : nullptr, 0);
    dd.prc->TextureMatrix(&shadowMatrix, E_TCSRC_POSITION, false, false, 0);
    for (int32_t i = 0; i < m_instanceData.m_nDigest; ++i) dd.prc->DisplayList(m_instanceData.m_pDigest[i].m_pDL);
}

uint32_t EMidLotInstance::VisibilityTest(E3DWindow& w)
{
    // A value of 1 forces the instance visible without testing its box against the window.
    if (m_visMidFlags == 1) return 1;
    return uint32_t(w.Test(m_bPos));
}

MidLotInstanceFactory* MidLotInstanceFactory::GetSingleton()
{
    static MidLotInstanceFactory factory;
    return &factory;
}

// Trees get their own class, and any other type from kGenericObject up to but not including
// kMidLotObjectTypes gets the plain one. Any other type, or a failed allocation, gives null. The
// class is fixed by the type passed in, before Init reads the record's cookie. The caller owns the
// result.
EMidLotInstance* MidLotInstanceFactory::CreateMidLotInstance(EMidLotInstance::eMidLotObjectType type,
                                                            MidLotObject* record)
{
    using M = EMidLotInstance;
    EMidLotInstance* inst = nullptr;
    switch (type) {
    case M::kPalmTree:
        inst = new (std::nothrow) TreeInstance(WindTree::kPalmTree, record);
        break;
    case M::kDateTree:
        inst = new (std::nothrow) TreeInstance(WindTree::kDateTree, record);
        break;
    case M::kBananaTree:
        inst = new (std::nothrow) TreeInstance(WindTree::kBananaTree, record);
        break;
    case M::kPapayaTree:
        inst = new (std::nothrow) TreeInstance(WindTree::kPapayaTree, record);
        break;
    default:
        if (type >= M::kGenericObject && type < M::kMidLotObjectTypes) inst = new (std::nothrow) M(record, type);
        break;
    }
    if (inst) inst->Init();
    return inst;
}
