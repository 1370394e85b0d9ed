// The object model: creation, the per-frame graphic-state update with its
// background loads, model, shader, effects, the model's lights and the
// bulb, sub-models, clean-up and trees.
#include "target/game/level/IVoksObjectModel.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/MathUtil.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/EParticleObj.h"
#include "target/game/animation/TreeBranchManager.h"
#include "target/game/animation/TreeManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/EILight.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjSelector.h"

#include <new>

// Keeps an object's drawable in step with the object's graphic number, which GetAnimDef turns into
// a state of its type. Create applies the first state through SetInitalObjectState without the
// background wait; after that, Update compares the number with m_lastGraphic and holds a new state
// back until CheckPendingModel and CheckPendingAnimation both report ready. UpdateModel,
// UpdateShader, UpdateBulb and UpdateParticle share m_curState, the record of what has been
// applied, and skip a piece whose value has not changed. Lights made in SetupCharacter and
// InitBulb are entered in the house's level, so they have to leave it through CleanupStuff before
// they are freed.
ESTORABLE_DEFINE(IVoksObjectModel)
ESTORABLE_DEFINE(IVoksWallObjectModel)
ESTORABLE_DEFINE(IVoksMultiTileObjectModel)
ESTORABLE_DEFINE(IVoksCounterTopObject)
ESTORABLE_DEFINE(IShrubObject)

// The bulb's intensity; the light definition's own is not used.
float _newlightint = 1.1f;

namespace {

// Found as the graphic of a type's first state, this means the states carry no graphic numbers and
// are picked by position instead.
constexpr int32_t kNoGraphicList = -1;

// A missing house gives a null level, which PlaceLight and CleanupStuff accept: lights are then
// neither entered nor removed.
ERLevel* LevelOf(const EHouse* house)
{
    return house ? house->GetRLevel() : nullptr;
}

bool ObjectHidden(const cXObject* obj)
{
    return Hidden(reinterpret_cast<uintptr_t>(obj));
}

// The placed light goes into the house's level, in the object's room.
void PlaceLight(EILight* light, cXObject* obj, ERLevel* level)
{
    // The object's address travels as an integer to the callback, and the registration happens
    // even when there is no level to insert the light into.
    light->RegisterThisSideFn(reinterpret_cast<uintptr_t>(obj), ThisSide);
    if (level) level->InsertLight(light);
}

}  // namespace

IVoksObjectModel::IVoksObjectModel()
{
    m_instanceFlags |= kAlwaysUpdate | kModelInstance;
    // This reference is held for the model's whole life and given back in the destructor.
    m_pTrackBase = _modelman.AddRef(kTrackBaseModel);
}

IVoksObjectModel::~IVoksObjectModel()
{
    // Runs first, while the level can still be reached through the house, so the lights leave it
    // before the rest is torn down. It also clears m_AnimPending, so the release further down does
    // not happen twice.
    if (m_pEHouse) CleanupStuff(LevelOf(m_pEHouse));
    m_subModelList.SafeDeleteAll();
    if (m_pCurShader) _shaderman.DelRef(m_pCurShader, ENABLE_CACHING);
    m_pCurShader = nullptr;
    DeleteEffects();
    if (m_AnimPending) _animman.DelRefAsync(m_AnimPending, ENABLE_CACHING);
    // CleanupStuff leaves a pending model request alone, so it is cancelled here.
    if (m_ModelPending) _modelman.DelRefAsync(m_ModelPending, ENABLE_CACHING);
    m_AnimPending = m_ModelPending = 0;
    if (m_pTrackBase) _modelman.DelRef(m_pTrackBase, ENABLE_CACHING);
    m_pTrackBase = nullptr;
}

ResData IVoksObjectModel::TypeData() const
{
    const ObjSelector* const sel = GetSelector();
    return sel ? sel->GetResData() : ResData();
}

// Only with both an object and a house is there a state to show; otherwise the model just gets an
// animation step. The orientation is set before the state because InitBulb, reached from
// SetInitalObjectState, places the bulb with GetOrient. Branches are assigned last, and only to
// objects that GetTreeType recognises as trees.
void IVoksObjectModel::Create(cXObject* obj, EHouse* house)
{
    m_pXOb = obj;
    m_pEHouse = house;
    if (obj && house) {
        SetObjOrient();
        SetInitalObjectState();
    } else {
        DoAnimation();
    }
    if (HasModel()) Init();
    if (GetTreeType() != WindTree::kErrorTree) TreeBranchManager::GetManager()->AssignRandomBranches(this);
}

// The state is applied before the orientation, the reverse of the other variants, so whatever
// SetInitalObjectState takes from GetOrient is the orientation from before SetObjOrient.
void IVoksWallObjectModel::Create(cXObject* obj, EHouse* house)
{
    m_pXOb = obj;
    m_pEHouse = house;
    SetInitalObjectState();
    SetObjOrient();
    if (HasModel()) Init();
}

void IVoksMultiTileObjectModel::Create(cXObject* obj, EHouse* house)
{
    m_pXOb = obj;
    m_pEHouse = house;
    SetObjOrient();
    SetInitalObjectState();
    if (HasModel()) Init();
}

void IShrubObject::Create(cXObject* obj, EHouse* house)
{
    m_pXOb = obj;
    m_pEHouse = house;
    SetObjOrient();
    SetInitalObjectState();
    if (HasModel()) Init();
}

// Unlike the other variants, this one does not call Init after applying the state.
void IVoksCounterTopObject::Create(cXObject* obj, EHouse* house)
{
    m_pXOb = obj;
    m_pEHouse = house;
    SetObjOrient();
    SetInitalObjectState();
}

// States are found by graphic number or, when the first one holds kNoGraphicList, by position.
// With states numbered 3, 7 and 9, graphic 7 gives index 1 and graphic 5 falls back to index 0. By
// position, graphic 5 of four states is out of range and also gives state 0; a negative graphic
// becomes a huge unsigned index and ends the same way.
ObjAnimDef IVoksObjectModel::GetAnimDef(int32_t graphic, bool /*warn*/) const
{
    const ResData data = TypeData();
    if (!data) return ObjAnimDef();
    const VECTOR<ObjAnimDef> states = data.objectStates();
    if (states.size() == 0) return ObjAnimDef();
    uint32_t index = 0;
    if (states[0].GetGraphic() == kNoGraphicList) {
        index = uint32_t(graphic);
    } else {
        for (uint32_t i = 0; i < states.size(); ++i) {
            if (states[i].GetGraphic() == graphic) {
                index = i;
                break;
            }
        }
    }
    return states[index < states.size() ? index : 0];
}

// The order matters: UpdateModel comes before SetupCharacter, which reads the light list of the
// model now shown, and InitBulb comes before UpdateBulb, which needs a bulb to switch.
// m_lastGraphic starts at 0xFFFFFFFF, so graphic 0 still counts as new on the first call.
void IVoksObjectModel::SetInitalObjectState()
{
    if (!m_pXOb) return;
    const uint32_t graphic = uint32_t(m_pXOb->GetData(kGraphicField));
    if (graphic == m_lastGraphic) return;
    const ObjAnimDef def = GetAnimDef(int32_t(graphic));
    m_pauseAnim = false;
    m_lastGraphic = graphic;
    UpdateModel(def);
    SetupCharacter();
    InitBulb();
    if (m_pLightBulb) UpdateBulb(def);
    UpdateParticle(def);
    UpdateAnimTrack(def, false);
    UpdateShader(def);
    DoAnimation();
}

uint32_t IVoksObjectModel::AnimationOf(const ObjAnimDef& def) const
{
    if (m_pXOb && m_pXOb->GetObjAnimFlag(cXObject::kUseObjAnimTable)) {
        return GetAnimRefByIndex(m_pXOb->GetData(kAnimTableIndexField));
    }
    return def ? def.GetAnimationID() : 0;
}

void IVoksObjectModel::Update()
{
    // Sub-models are not updated on their own, and a bare model has no object to follow.
    if (m_bSubModel || !m_pXOb) return;
    m_lastdir = m_pXOb->GetData(kDirectionField);
    const bool vehicle = m_pXOb->IsVehicle();
    // Taken before anything below can move the model, because UpdateVehicle needs the orientation
    // from the start of the frame. A vehicle with a shadow saves the shadow's orientation,
    // anything else its own.
    const EMat4 savedShadow = vehicle && m_pShadow ? m_pShadow->GetOrient() : GetOrient();
    if (m_pXOb->GetContainer()) FollowCarriedContainer();
    const uint32_t graphic = uint32_t(m_pXOb->GetData(kGraphicField));
    // A sync object or the run-immediate flag sends even an unchanged graphic through the full
    // path, since the restart decisions are made there.
    const bool changed = graphic != m_lastGraphic || m_pXOb->GetSyncObject() != nullptr ||
                         m_pXOb->GetObjAnimFlag(cXObject::kRunImmediate);
    bool hasAnim = false;
    if (changed) {
        m_pauseAnim = false;
        const ObjAnimDef def = GetAnimDef(int32_t(graphic));
        hasAnim = def && def.GetAnimationID() != 0;
        // Both checks run on each pass, so the two loads proceed side by side. If the model
        // arrives in frame 10 and the animation in frame 14, m_bModelLoaded stays true in between
        // and the switch happens in frame 14.
        CheckPendingAnimation(def);
        CheckPendingModel(def);
        // The previous state keeps showing, and nothing else moves, until
        // both have arrived.
        if (!m_bModelLoaded || !m_bAnimLoaded) return;
        // Cleared together once both are in, so that the next change has to wait for its own
        // resources.
        m_bModelLoaded = m_bAnimLoaded = false;
        const uint32_t modelId = def ? def.GetModelID() : 0;
        // Has to be compared before UpdateModel, which overwrites the id in m_curState.
        const bool modelChanged = modelId != m_curState.GetModelID();
        UpdateModel(def);
        // Gives back the reference CheckPendingModel obtained. Doing so only after UpdateModel
        // keeps the model loaded throughout the switch. An unchanged model took no reference
        // there, hence the condition.
        if (modelChanged) _modelman.DelRef(modelId, ENABLE_CACHING);
        UpdateParticle(def);
        const uint32_t animId = AnimationOf(def);
        if (!m_pXOb->GetObjAnimFlag(cXObject::kUseObjAnimTable)) {
            // Without a character there is no controller set up to play a track, so the animation
            // step is left out.
            const ResData data = TypeData();
            if (data && data.ulmcharacterID() != 0) {
                // A synchronised object that stays on the same graphic replays its animation only
                // once it has run out: a 30-frame track restarts when its frame reaches 30, not at
                // 29.5.
                const bool restart = graphic == m_lastGraphic && m_pXOb->GetSyncObject() &&
                                     m_AC.GetTrackFrame(E_AC_MAIN_TRACK) >= float(m_AC.GetTrackFrameCount(E_AC_MAIN_TRACK));
                UpdateAnimTrack(def, restart);
            }
        } else if (m_pXOb->GetObjAnimFlag(cXObject::kObjAnimRestart)) {
            UpdateAnimTrack(def, true);
            // The restart request is used up here; left set, it would start the track again on
            // each pass.
            m_pXOb->SetObjAnimFlag(cXObject::kObjAnimRestart, false);
        } else {
            UpdateAnimTrack(def, false);
        }
        // The reference from CheckPendingAnimation is dropped only after UpdateAnimTrack has had
        // the animation to work with.
        if (hasAnim) _animman.DelRef(animId, ENABLE_CACHING);
        UpdateShader(def);
        if (m_pLightBulb) UpdateBulb(def);
        m_lastGraphic = graphic;
    } else {
        const ObjAnimDef def = GetAnimDef(int32_t(m_lastGraphic));
        // The graphic is the same, but an object whose graphics have been tagged asks for its
        // animation to be played from the start again.
        const bool restart = m_pXOb->HaveGraphicsBeenTagged() && def && def.GetAnimationID() != 0;
        UpdateAnimTrack(def, restart);
        hasAnim = def && def.GetAnimationID() != 0;
    }

    const bool hidden = ObjectHidden(m_pXOb);
    // m_bWasHidden is set only when hiding removed running effects, so an object that had none
    // does not get any started when it reappears.
    if (m_ParticleObjs.GetCount() != 0 && !m_bWasHidden && hidden) {
        m_bWasHidden = true;
        DeleteEffects();
    } else if (m_ParticleObjs.GetCount() == 0 && m_bWasHidden && !hidden && !hasAnim) {
        // Animated states get their effects back from their animation's notes.
        m_bWasHidden = false;
        if (m_curState.GetEffectAttachmentId() != 0) StartEffects(m_curState.animDef.View());
    }
    FollowHolder();
    if (vehicle) UpdateVehicle(savedShadow);
}

// Sets m_bModelLoaded once the state's model can be shown. No model, or the one already applied,
// is ready at once and takes no reference. The ids compared are the state's own, as stored in
// m_curState, not the tree model SetSOMModel may put in their place.
void IVoksObjectModel::CheckPendingModel(const ObjAnimDef& def)
{
    const uint32_t id = def ? def.GetModelID() : 0;
    if (id == 0 || id == m_curState.GetModelID()) {
        m_bModelLoaded = true;
        return;
    }
    // The state changed again while waiting: the old request is cancelled, and the new model is
    // requested further down in the same call.
    if (m_ModelPending && m_ModelPending != id) {
        _modelman.DelRefAsync(m_ModelPending, ENABLE_CACHING);
        m_ModelPending = 0;
    } else if (m_ModelPending == id && _modelman.GetRef(id)) {
        // Only the pending mark goes; the reference that came with the request is kept for Update
        // to release after the switch.
        m_ModelPending = 0;
        m_bModelLoaded = true;
    }
    if (m_bModelLoaded || m_ModelPending) return;
    // A model already in memory gets a plain reference, so that Update has one to release on this
    // path as well as on the asynchronous one.
    if (_modelman.GetRef(id)) {
        _modelman.AddRef(id);
        m_bModelLoaded = true;
    } else {
        _modelman.AddRefAsync(id);
        m_ModelPending = id;
    }
}

// The counterpart of CheckPendingModel for animations, with the id taken from AnimationOf, so that
// an object playing from its table waits for the table's entry. Here the current animation is not
// exempt: a reference is taken for it too.
void IVoksObjectModel::CheckPendingAnimation(const ObjAnimDef& def)
{
    const uint32_t id = AnimationOf(def);
    if (id == 0) {
        if (m_AnimPending) _animman.DelRefAsync(m_AnimPending, ENABLE_CACHING);
        m_AnimPending = 0;
        m_bAnimLoaded = true;
        return;
    }
    // Cancels the outdated request and stops there; the new animation is requested on the next
    // call, which finds nothing pending.
    if (m_AnimPending && m_AnimPending != id) {
        _animman.DelRefAsync(m_AnimPending, ENABLE_CACHING);
        m_AnimPending = 0;
        m_bAnimLoaded = false;
        return;
    }
    if (m_AnimPending == id && _animman.GetRef(id)) {
        m_AnimPending = 0;
        m_bAnimLoaded = true;
    }
    if (m_bAnimLoaded || m_AnimPending) return;
    // A true result means the animation is already there, so no waiting is needed; otherwise the
    // id is remembered and looked up on later calls.
    if (_animman.AddRefAsync(id))
        m_bAnimLoaded = true;
    else
        m_AnimPending = id;
}

// A state without a model is recorded as applied, but the model shown before stays, since
// SetSOMModel is called only for a nonzero id.
void IVoksObjectModel::UpdateModel(const ObjAnimDef& def)
{
    const uint32_t id = def ? def.GetModelID() : 0;
    if (id == m_curState.GetModelID()) return;
    m_curState.SetModelID(id);
    if (id != 0) SetSOMModel(id);
}

void IVoksObjectModel::SetSOMModel(uint32_t modelId)
{
    const uint32_t id = GetTreeModelId(GetTreeType(), modelId);
    // Remembered because different state models can map to the same tree model; the comparison
    // below is on the model really shown.
    const uint32_t was = GetModelId();
    SetModel(id, m_pXOb && m_pXOb->IsRoof(), nullptr, nullptr);
    if (m_pXOb && m_pXOb->IsWindow() && GetPortalType() == ePortalNone) SetPortalType(ePortalStandardWindow);
    if (const ERModel* const model = GetModel()) m_AC.SetModelScaler(model->m_scaler);
    // A sleeping controller that still has tracks is switched on and straight off again with the
    // current orientation after a model change, so it ends up disabled as before.
    if (GetModelId() != was && m_nTracks != 0 && m_bAnimSleep) {
        m_AC.Enable(true, GetOrient());
        m_AC.Enable(false, GetOrient());
    }
}

void IVoksObjectModel::UpdateShader(const ObjAnimDef& def)
{
    const uint32_t shader = def ? def.GetShaderID() : 0;
    // Shader 0 means the state names none: the current shader stays and m_curState keeps its id.
    if (shader == m_curState.GetShaderID() || shader == 0) return;
    m_curState.SetShaderID(shader);
    m_curState.SetSearchShaderID(def.GetSearchShaderID());
    ChageShader(def.GetSearchShaderID(), shader);
}

// Drops the reference to the previous shader, then takes one on the new shader before ChangeShader
// applies it. An id of 0 ends after the release.
void IVoksObjectModel::ChageShader(uint32_t searchShaderId, uint32_t shaderId)
{
    if (HasModel() && m_pCurShader) {
        _shaderman.DelRef(m_pCurShader, ENABLE_CACHING);
        m_pCurShader = nullptr;
    }
    if (shaderId == 0) return;
    m_pCurShader = _shaderman.AddRef(shaderId);
    ChangeShader(searchShaderId, shaderId);
}

void IVoksObjectModel::DeleteEffects()
{
    m_ParticleObjs.DeleteAll();
}

void IVoksObjectModel::StartEffects(const ObjAnimDef& def)
{
    auto* const effects = new (std::nothrow) Effects::EParticleObj;
    if (!effects) return;
    if (effects->CreateEffects(GetOrient(), 0.0f, def.GetEffectAttachmentId()))
        m_ParticleObjs.AddTail(effects);
    else
        delete effects;
}

void IVoksObjectModel::UpdateParticle(const ObjAnimDef& def)
{
    // Nothing is recorded for a hidden object, so m_curState keeps the attachment applied before.
    if (ObjectHidden(m_pXOb) || !def) return;
    if (def.GetEffectAttachmentId() == m_curState.GetEffectAttachmentId()) return;
    m_curState.SetEffectAttachmentId(def.GetEffectAttachmentId());
    for (auto it = m_ParticleObjs.Head(); it;) {
        // Fetched before the possible Delete, which would take away the node needed to step on.
        const auto next = m_ParticleObjs.Next(it);
        Effects::EParticleObj* const effects = m_ParticleObjs.GetData(it);
        // Continual effects outlive a change of attachment; the others make way for the new
        // state's set.
        if (!effects || !effects->m_bEffectIsContinual) m_ParticleObjs.Delete(it);
        it = next;
    }
    StartEffects(def);
}

// Prepares the animation controller and creates the lights the model defines. Types without a
// character skip the controller but still get their lights.
void IVoksObjectModel::SetupCharacter()
{
    const ResData data = TypeData();
    if (data && data.ulmcharacterID() != 0) {
        if (GetTreeType() != WindTree::kErrorTree) {
            m_AC.Init(kTreeCharacter, E_AC_OBJECT_WITH_OVERLAY_TYPE, 0);
            // The integer holds the address as an IVokInstance, so the callback has to cast it
            // back to that type and no other.
            m_AC.SetProceduralTrack(E_AC_GENERIC_PROCEDURAL_OVERLAY_TRACK, nullptr, TreeManager::AnimateOrvelTree,
                                    reinterpret_cast<uintptr_t>(static_cast<IVokInstance*>(this)));
        } else {
            m_AC.Init(data.ulmcharacterID(), E_AC_OBJECT_TYPE, 0);
        }
    }
    const ERModel* const model = GetModel();
    if (!model) return;
    for (int32_t i = 0; i < model->m_lightInfos.GetSize(); ++i) {
        const VoksLightInfo& info = model->m_lightInfos[i];
        EILight* light = nullptr;
        if (info.m_type == kModelLightPoint) {
            auto* const point = new (std::nothrow) EIPointLight;
            if (point) {
                point->m_falloffStartDistance = info.m_attenuationStart;
                // The falloff ends at twice its start: an attenuation start of 3 fades out at 6.
                point->m_falloffEndDistance = 2.0f * info.m_attenuationStart;
                point->m_distanceFalloffEnabled = 1;
            }
            light = point;
        } else if (info.m_type == kModelLightDir) {
            auto* const dir = new (std::nothrow) EIDirLight;
            if (dir) dir->SetDir(EVec3(0.0f));
            light = dir;
        }
        // Unknown light types and failed allocations are passed over, so m_animatedLights can be
        // shorter than the model's light list.
        if (!light) continue;
        light->SetColor(info.m_color);
        light->SetIntensity(info.m_intensity);
        light->m_shadows = 1;
        light->Enable(true);
        light->m_pSource = nullptr;
        light->UseScaleIntensity(false);
        PlaceLight(light, m_pXOb, LevelOf(m_pEHouse));
        // From here on this list owns the light; CleanupStuff removes it from the level and
        // deletes it.
        m_animatedLights.push_back(light);
    }
}

// Creates the type's own light once; a further call finds m_pLightBulb set and leaves it as it is.
// Types without a light definition, or with a kind other than point or spot, get no bulb.
void IVoksObjectModel::InitBulb()
{
    const ResData data = TypeData();
    const ObjLightDef def = data ? data.pLightDef() : ObjLightDef();
    if (!def || m_pLightBulb) return;
    using L = ObjLightDefLayout;
    const EMat4& orient = GetOrient();
    // The offset is in the object's space, so the full matrix applies, including its translation.
    // The spot's direction below is only rotated, then normalised.
    const EVec3 at = EVec3(def.Get<L::m_vOffx>(), def.Get<L::m_vOffy>(), def.Get<L::m_vOffz>()) * orient;
    EILight* light = nullptr;
    if (def.Get<L::m_lightType>() == E_OBJ_POINT_LIGHT) {
        auto* const point = new (std::nothrow) EIPointLight;
        if (point) {
            point->m_falloffStartDistance = def.Get<L::m_falloffStartDistance>();
            point->m_falloffEndDistance = def.Get<L::m_falloffEndDistance>();
            point->m_distanceFalloffEnabled = 1;
            point->SetPosition(at);
        }
        light = point;
    } else if (def.Get<L::m_lightType>() == E_OBJ_SPOT_LIGHT) {
        auto* const spot = new (std::nothrow) EISpotLight;
        if (spot) {
            // The definition holds its angles in degrees, while the light takes radians.
            spot->m_falloffStartAngle = ANGLE_DTOR(def.Get<L::m_falloffStartAngle>());
            spot->m_falloffEndAngle = ANGLE_DTOR(def.Get<L::m_falloffEndAngle>());
            spot->m_falloffStartDistance = def.Get<L::m_falloffStartDistance>();
            spot->m_falloffEndDistance = def.Get<L::m_falloffEndDistance>();
            EVec3 dir = orient.VectorRotate(
                EVec3(def.Get<L::m_vDirSpotx>(), def.Get<L::m_vDirSpoty>(), def.Get<L::m_vDirSpotz>()));
            dir.Normalize();
            spot->m_vDir = dir;
            spot->m_vPos = at;
            spot->m_distanceFalloffEnabled = 1;
            // Called after the angles, distances, position and direction have been filled in.
            spot->Setup();
        }
        light = spot;
    }
    if (!light) return;
    light->m_shadows = 1;
    // Colour channels run from 0 to 255 and are scaled to 0 to 1: 255, 128, 0 becomes 1.0, 0.502,
    // 0.
    light->SetColor(EVec3(float(def.Get<L::m_red>()), float(def.Get<L::m_green>()), float(def.Get<L::m_blue>())) *
                    (1.0f / 255.0f));
    // The bulb starts dark; UpdateBulb enables it when a state's light changes to ON.
    light->Enable(false);
    light->SetIntensity(_newlightint);
    light->m_pSource = data.Get<ResDataLayout::bLightSource>() ? this : nullptr;
    m_pLightBulb = light;
    PlaceLight(light, m_pXOb, LevelOf(m_pEHouse));
}

void IVoksObjectModel::UpdateBulb(const ObjAnimDef& def)
{
    // A missing state counts as OFF, so the bulb goes dark rather than keeping its last setting.
    const EObjeLightOnOff light = def ? def.GetLight() : OFF;
    if (light == m_curState.GetLight()) return;
    m_curState.SetLight(light);
    if (m_pLightBulb) m_pLightBulb->Enable(light == ON);
}

void IVoksObjectModel::InsertSubModelsInHouse(ERLevel* level)
{
    if (!level) return;
    for (auto it = m_subModelList.Head(); it; it = m_subModelList.Next(it))
        if (IVokInstance* const sub = m_subModelList.GetData(it)) level->InsertInstance(sub);
}

// Takes the sub-models out of the level without deleting them; m_subModelList still owns them, and
// the destructor frees them.
void IVoksObjectModel::RemoveSubModelsFromHouse(ERLevel* level)
{
    if (!level) return;
    for (auto it = m_subModelList.Head(); it; it = m_subModelList.Next(it)) {
        IVokInstance* const sub = m_subModelList.GetData(it);
        if (!sub) continue;
        level->RemoveInstance(sub);
        // A model can be its own shadow; the comparison keeps it from being removed twice.
        if (EIStaticModel* const shadow = sub->GetShadow(); shadow && shadow != sub) level->RemoveInstance(shadow);
        for (EIPortalPointLight* const light : sub->m_pPortalLight)
            if (light) level->RemoveLight(light);
    }
}

void IVoksObjectModel::PropigateFlagsToSubModels()
{
    for (auto it = m_subModelList.Head(); it; it = m_subModelList.Next(it))
        if (IVokInstance* const sub = m_subModelList.GetData(it)) sub->SetCursFlags(m_cursFlags);
}

// Each light leaves the level before it is deleted, or the level would keep a dangling pointer.
// With a null level the lights are just freed. Pointers and lists are cleared along the way, so a
// second call finds nothing left to do.
void IVoksObjectModel::CleanupStuff(ERLevel* level)
{
    for (EIPortalPointLight*& light : m_pPortalLight) {
        if (!light) continue;
        if (level) level->RemoveLight(light);
        delete light;
        light = nullptr;
    }
    for (EILight* const light : m_animatedLights) {
        if (level) level->RemoveLight(light);
        delete light;
    }
    m_animatedLights.clear();
    DeleteEffects();
    if (m_pLightBulb) {
        if (level) level->RemoveLight(m_pLightBulb);
        delete m_pLightBulb;
        m_pLightBulb = nullptr;
    }
    if (m_AnimPending) _animman.DelRefAsync(m_AnimPending, ENABLE_CACHING);
    m_AnimPending = 0;
}

WindTree::eTreeType IVoksObjectModel::GetTreeType() const
{
    const ObjDefinition def = m_pXOb ? m_pXOb->GetDef() : ObjDefinition();
    const int32_t sound = def ? def.Get<ObjDefinitionLayout::hasAmbientSound>() : 0;
    // Any ambient sound used to name a tree kind, and the branch manager's
    // tables were read with whatever it gave; only the four kinds are trees.
    if (sound < 1 || sound > WindTree::kErrorTree) return WindTree::kErrorTree;
    // The stored value is one above the kind: 1 gives kind 0, and 0, an object without ambient
    // sound, is not taken for a tree.
    return WindTree::eTreeType(sound - 1);
}

bool IVoksObjectModel::IsMultiTilePart() const
{
    const ResData data = TypeData();
    return data && data.Get<ResDataLayout::bIsMtModelMtObj>() != 0;
}

// Non-trees keep their model id. For a tree, the table is searched by kind and state model:
// kPalmTree with 0x4B8C239C gives 0x5E629FC5. A model not listed for that kind gets the kind's
// default, so a palm with any other id shows 0x0AA65934.
uint32_t IVoksObjectModel::GetTreeModelId(WindTree::eTreeType kind, uint32_t modelId)
{
    struct Row {
        WindTree::eTreeType kind;
        uint32_t stateModel;
        uint32_t treeModel;
    };
    static constexpr Row kRows[] = {
        {WindTree::kPalmTree, 0x4B8C239C, 0x5E629FC5},   {WindTree::kPalmTree, 0x4E742699, 0x11585C3E},
        {WindTree::kPalmTree, 0x58C52E77, 0x07E954D0},   {WindTree::kDateTree, 0x00B23DC3, 0xE1CCDEAC},
        {WindTree::kDateTree, 0x1603352D, 0xF77DD642},   {WindTree::kBananaTree, 0xD6914B3C, 0x84564595},
        {WindTree::kBananaTree, 0xC02043D2, 0x92E74D7B}, {WindTree::kPapayaTree, 0x1306C379, 0x6F361EDF},
        {WindTree::kPapayaTree, 0x05B7CB97, 0x79871631},
    };
    // Indexed directly by kind, so the order must follow eTreeType; the range check below keeps
    // the index inside the array.
    static constexpr uint32_t kDefaults[] = {0x0AA65934, 0xE93801D9, 0xD1FBDE2A, 0x3F56B728};
    if (kind < WindTree::kPalmTree || kind >= WindTree::kErrorTree) return modelId;
    for (const Row& row : kRows)
        if (row.kind == kind && row.stateModel == modelId) return row.treeModel;
    return kDefaults[kind];
}

// For a tree, the kind alone decides and the state's animation is ignored, with palm and papaya
// sharing one id. Anything else keeps the id passed in.
uint32_t IVoksObjectModel::GetTreeAnimationId(WindTree::eTreeType kind, uint32_t animId)
{
    switch (kind) {
    case WindTree::kPalmTree:
    case WindTree::kPapayaTree:
        return 0x6E6F0999;
    case WindTree::kDateTree:
        return 0xE19249C8;
    case WindTree::kBananaTree:
        return 0x79E30759;
    default:
        return animId;
    }
}
