// The primitives through which trees drive what the player sees and hears,
// without drawing anything: the animation a passive influence shows (44),
// an object model's animation (55), cinematic moves of the game camera that
// keep their node engaged stage by stage (40), particle effects on people
// (61), sounds (23, 48) and synchronised audio (21). They reach the
// drawables, the camera director and the sound layer only through their
// calls.
#include "target/game/simulator/object/cXObject.h"

#include "common/base/core/CharClass.h"
#include "common/base/core/EBound.h"
#include "common/base/core/ENCamera.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/IVoksObjectModel.h"
#include "target/game/simulator/core/PassiveInfluenceSystem.h"
#include "target/game/simulator/core/SkillLookup.h"
#include "target/game/simulator/core/SyncAudio.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/NamespaceSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/SoundInfo.h"
#include "target/game/simulator/objectdata/StringSet.h"
#include "target/game/simulator/objectdata/TypeTables.h"

namespace {

enum : int16_t {
    kErrAnimNoStackObject = 21,
    kErrAnimNotAPerson = 28,
};

// The camera moves' tables, in my tree's namespace or the global one.
constexpr int16_t kCameraAnimTableID = 402;
constexpr int16_t kCameraDummyNamesID = 401;
// The body parts whose models frame a person for the camera.
constexpr int32_t kFirstCameraBodyPart = 26;
constexpr int32_t kLastCameraBodyPart = 40;
constexpr float kBodyBoxScale = 3.0f;
constexpr int8_t kCornerDummies = 8;
constexpr int8_t kIdentityDummy = 9;
constexpr int8_t kFirstNamedDummy = 10;
constexpr float kPi = 3.14159265f;

// Camera control's stages, kept in the frame's primitive state.
enum CameraStage : int32_t {
    kStageStart = 0,
    kStageMovePlaced = 1,
    kStageAnimRunning = 2,
    kStageWaitDirector = 3,
};

enum CameraTransition : int8_t {
    kTransCut = 0,
    kTransInterp = 1,
    kTransRelease = 2,
    kTransBackToGame = 3,
};

// The camera's default dummies and object matrices, made on first use; only
// the first of each is used.
ENDummy* g_cameraDefaultDummy = nullptr;
EMat4* g_cameraObjectMat = nullptr;

// The namespace of the tree the frame runs; kNoNamespace without one.
uint32_t TreeNamespace(const StackElem* elem)
{
    Behavior* const beh = elem ? elem->GetBehavior() : nullptr;
    return beh ? beh->GetResFileID(elem->GetTreeID()) : Behavior::kNoNamespace;
}

NamespaceSelector* SelectorOf(uint32_t ns)
{
    ObjectFolder* const folder = GetObjectFolder();
    return folder ? folder->GetNamespaceSelector(ns) : nullptr;
}

// Entry animID - 1 of the namespace's camera animation table; false for
// animID 0 and a missing table or entry.
bool CameraAnimation(uint32_t ns, int32_t animID, AnimRef& out)
{
    if (animID == 0 || ns == Behavior::kNoNamespace) return false;
    AUTOPTR<AnimTable> table;
    table.CreateInstance();
    if (!table || table->Load(ns, kCameraAnimTableID) != 0) return false;
    const AnimRecord entry = table->GetEntry(animID - 1);
    if (!entry) return false;
    out.id = entry.id();
    return true;
}

// The default dummy with its one point placed by m; null when the point
// cannot be made.
const ENDummy* DefaultDummy(const EMat4& m)
{
    if (!g_cameraDefaultDummy) g_cameraDefaultDummy = new ENDummy[2];
    ENDummy& dummy = g_cameraDefaultDummy[0];
    dummy.m_dummyPointsArray.SetSize(1, 0);
    if (dummy.m_dummyPointsArray.GetSize() != 1) return nullptr;
    dummy.m_nKeys = 1;
    dummy.m_dummyPointsArray[0].m_orientation = m;
    return &dummy;
}

const ENDummy* IdentityDummy()
{
    EMat4 id;
    return DefaultDummy(id.Id());
}

// The stack object's place for the camera: its facing, its tile moved by the
// house's offset, in the world's axes (x and y swapped, x mirrored).
const EMat4* ObjectMatrix(cXObject& obj)
{
    if (!g_cameraObjectMat) g_cameraObjectMat = new EMat4[2];
    EMat4& m = g_cameraObjectMat[0];
    m.RotateZ(float(obj.GetDirecion()) * kPi * 0.25f);
    const FTilePt loc = obj.GetAverageLocation();
    EVec2 offset(0.0f, 0.0f);
    if (EHouse* const house = EGlobal::GetHouse()) offset = house->GetHouseOff();
    m.PostTranslate(float(loc.x.Integer()) + offset.x, float(loc.y.Integer()) + offset.y, 0.0f);
    m.SwapXY();
    m.PreScale(-1.0f, 1.0f, 1.0f);
    return &m;
}

ERModel* BodyPartModel(const EVok& vok, int32_t part)
{
    const EIStaticModel* const model = vok.GetModelPart(part);
    return model ? model->GetModel() : nullptr;
}

// The box around the camera's body parts, scaled.
EBound3 BodyBox(const EVok& vok)
{
    EBound3 box;
    bool any = false;
    for (int32_t i = kFirstCameraBodyPart; i <= kLastCameraBodyPart; ++i) {
        const ERModel* const model = BodyPartModel(vok, i);
        if (!model) continue;
        if (any) box += model->m_boundBox;
        else box = model->m_boundBox;
        any = true;
    }
    box *= kBodyBoxScale;
    return box;
}

// Dummy i of body part i's model, over the camera's parts, by name (case
// ignored); null when none has it.
const ENDummy* NamedBodyDummy(const EVok& vok, const char* name)
{
    for (int32_t i = kFirstCameraBodyPart; i <= kLastCameraBodyPart; ++i) {
        ERModel* const model = BodyPartModel(vok, i);
        if (!model || i >= model->GetNumDummies()) continue;
        const ENDummy& dummy = model->GetDummy(i);
        if (AsciiCompareNoCaseN(dummy.GetName(), name, ENDummy::kNameSize) == 0) return &dummy;
    }
    return nullptr;
}

// The dummy of a camera move on a person itself: a corner of its body's box
// looking at its centre, its place as it is, or a dummy of its body by name.
const ENDummy* PersonDummy(const EVok& vok, int8_t dummyType, uint32_t namesNamespace)
{
    if (dummyType >= 1 && dummyType <= kCornerDummies) {
        const EBound3 box = BodyBox(vok);
        EVec3 corners[8];
        box.GetCorners(corners);
        EMat4 look;
        return DefaultDummy(look.LookAtPos(corners[dummyType - 1], box.Center(), _Z_AXIS));
    }
    if (dummyType == kIdentityDummy) return IdentityDummy();
    if (dummyType < kFirstNamedDummy) return nullptr;
    // A missing name set or name gets no dummy.
    NamespaceSelector* const sel = SelectorOf(namesNamespace);
    StringSet* const names = sel ? sel->GetStringSet(kCameraDummyNamesID) : nullptr;
    const char* const name = names ? names->GetString(dummyType - kFirstNamedDummy, 0) : nullptr;
    return name ? NamedBodyDummy(vok, name) : nullptr;
}

}  // namespace

void cXObject::ResetCameraStaticsForTest()
{
    delete[] g_cameraDefaultDummy;
    g_cameraDefaultDummy = nullptr;
    delete[] g_cameraObjectMat;
    g_cameraObjectMat = nullptr;
}

TreeReturnCode cXObject::TryAnimate(StackElem* elem, AnimateNewParam param)
{
    // The object form only registers what a passive influence shows.
    cXObject* target = nullptr;
    switch (param.GetBehavior()) {
    case 7: target = this; break;
    case 8: target = elem ? GetObjectFromID(elem->fObjectID) : nullptr; break;
    default: return RaiseError(kTreeErrNoHandler);
    }
    const AnimRef* ref = nullptr;
    bool borrowed = false;
    const int32_t found = resolveSkillForPassiveInfluence(target, elem, &param, ref, borrowed);
    if (target) {
        cSimulator* const sim = GetSimulator();
        if (PassiveInfluenceSystem* const pis = sim ? sim->GetPassiveInfluenceSystem() : nullptr)
            pis->SetSkillNameID(target, ref);
    }
    return found == -1 ? kError : kTrueComplete;
}

TreeReturnCode cXObject::TryAnimateObject(StackElem* elem, XPrimParam param)
{
    const AnimateObjectParam p = param.animateObject();
    cXObject* target = this;
    if (p.GetUseStackObject()) {
        target = elem ? GetObjectFromID(elem->fObjectID) : nullptr;
        if (!target) return RaiseError(kErrAnimNoStackObject);
    }
    IVokInstance* const drawable = target->GetIVokInstance();
    IVoksObjectModel* const model = StorableCast<IVoksObjectModel>(drawable);
    if (!model) return RaiseError(kErrAnimNoStackObject);

    int32_t animation = 0;
    if (p.GetObjAnimTableUsed()) {
        animation = target->GetData(0);
        int32_t index = p.GetAnimationIndex();
        if (index == 0) {
            index = GetTemp(0);
            if (model->GetAnimRefByIndex(int16_t(index), false) == 0) return RaiseError(kMissingAnimationError);
        }
        target->SetData(35, int16_t(index));
    } else {
        int16_t state = 0;
        const TreeReturnCode read =
            InterpValue(p.graphicStateOwner(), p.graphicStateData(), nullptr, nullptr, &state, nullptr);
        if (read != kTrueComplete) return read;
        animation = state;
        target->SetData(35, 0);
    }

    target->SetObjAnimFlag(kRunImmediate, p.GetRunImmediate());
    target->SetObjAnimFlag(kUseObjAnimTable, p.GetObjAnimTableUsed());
    if (!p.GetRunImmediate() && !target->GetObjAnimFlag(kObjAnimEngaged)) {
        target->SetObjAnimFlag(kObjAnimRestart, true);
        target->SetObjAnimFlag(kObjAnimEngaged, true);
    }

    if (p.GetPreloadOnly()) {
        if (p.GetSyncObjectLocUsed()) target->SetSyncObject(int8_t(p.syncObjectLoc()), this);
        else ClearSyncObject();
        return model->PreloadAnimation(int16_t(animation)) ? kTrueComplete : kEngaged;
    }
    // The drawable writes its animation events into the local; a local the
    // frame does not have gets none, rather than a write past the frame.
    int16_t* tag = nullptr;
    if (!p.GetIgnoreAnimTags() && elem && p.animTagTarget() < elem->fNumLocalVars)
        tag = &elem->GetLocals()[p.animTagTarget()];
    // An event delivered is a false completion: the tree handles it and
    // runs the node again.
    switch (model->TryAnimateObject(int16_t(animation), tag)) {
    case IVoksObjectModel::kAnimEvent: return kFalseComplete;
    case IVoksObjectModel::kAnimFinished: return kTrueComplete;
    default: return kEngaged;
    }
}

TreeReturnCode cXObject::TryCameraControl(StackElem* elem, XPrimParam param)
{
    const CameraControlParam p = param.cameraControl();
    int32_t& stage = elem->fPrimState;
    if (GetULMGlobals()->Cheats.m_configSkipLotIntro) {
        stage = kStageStart;
        return kFalseComplete;
    }
    // One pending animation for every object: whichever node finds it loaded
    // lets the request go, and each starts its move afresh.
    if (sCameraAnimPending != 0) {
        if (!_animman.GetRef(uint32_t(sCameraAnimPending))) return kEngaged;
        _animman.DelRef(uint32_t(sCameraAnimPending), ENABLE_CACHING);
        sCameraAnimPending = 0;
    }
    // Headless there is no camera to move.
    CameraDirector* const director = GetULMGlobals()->m_pCameraDirector;
    if (!director) {
        stage = kStageStart;
        return kFalseComplete;
    }

    const int8_t flag = p.flag();
    const int8_t flag01 = p.flag01();
    const int8_t transType = p.transType();
    if (Bit(flag, 6)) {
        stage = kStageStart;
        return !director->IsInControl() || director->IsHoldState() ? kTrueComplete : kFalseComplete;
    }
    if (Bit(flag, 0)) director->CancelEnable();
    const float blendDuration = Bit(flag01, 3) && GetTemp(0) >= 1 ? float(GetTemp(0)) * 0.0625f : -1.0f;
    if (Bit(flag01, 4)) SetTemp(1, 0);
    if (Bit(flag01, 0) || transType == kTransRelease || transType == kTransBackToGame) director->CancelDisable();
    if (director->IsCancelTriggered()) {
        stage = kStageStart;
        return kFalseComplete;
    }
    cXPerson* const selected = EGlobal::GetSelectedPerson();
    if (selected && selected == GetPerson() && Bit(flag, 7) && !Bit(flag01, 2) &&
        InteractorModule::InteractorManager::GetSingleton()->GetPlayerInteractor(0, InteractorModule::RAY_INTERACTOR)) {
        stage = kStageStart;
        return kFalseComplete;
    }
    EVoksCam* const gameCamera = CameraManager::GetSingleton()->GetCamera();
    if (p.noiseType() != 0 && gameCamera) gameCamera->SetActiveNoiseSetting(CameraNoiseSetting(p.noiseType() - 2));
    const uint32_t treeNamespace = TreeNamespace(elem);
    const uint32_t globalNamespace = ObjectFolder::GetGlobNamespaceID();
    AnimRef anim{0};
    const bool hasAnim = CameraAnimation(Bit(flag, 2) ? globalNamespace : treeNamespace, p.animID(), anim);
    const CamDirInterpType interpType = Bit(flag01, 1) ? CAMDIR_INTERPTYPE_TIME : CAMDIR_INTERPTYPE_SPEED;
    const float interpValue = Bit(flag01, 1) ? float(p.interpSpeed()) * 0.25f : float(p.interpSpeed());

    switch (stage) {
    case kStageStart: {
        if (transType == kTransRelease) {
            director->ReleaseToGameCamera();
            stage = kStageWaitDirector;
            return kEngaged;
        }
        if (transType == kTransBackToGame) {
            director->InterpToGameCamera(interpValue, interpType);
            stage = kStageWaitDirector;
            return kEngaged;
        }
        // The move starts only once its animation is in memory: until then
        // the pending check above holds the node.
        sCameraAnimPending = int32_t(hasAnim ? anim.id : 0);
        if (hasAnim && !_animman.IsLoaded(anim.id)) {
            _animman.AddRefAsync(anim.id);
            return kEngaged;
        }
        sCameraAnimPending = 0;

        // The stack object is the subject even when it is me.
        cXObject* const stackObject = Bit(flag, 4) ? GetObjectFromID(elem->fObjectID) : nullptr;
        if (Bit(flag, 4) && !stackObject) return RaiseError(kErrAnimNoStackObject);
        const ENDummy* dummy = nullptr;
        const EMat4* matrix = nullptr;
        if (p.dummyType() != 0) {
            if (stackObject) {
                dummy = IdentityDummy();
                matrix = ObjectMatrix(*stackObject);
            } else if (cXPerson* const person = IsPerson() ? GetPerson() : nullptr) {
                if (const EVok* const vok = person->GetEVok()) {
                    const uint32_t names = Bit(flag, 1) ? globalNamespace : treeNamespace;
                    dummy = PersonDummy(*vok, p.dummyType(), names);
                    if (dummy) matrix = &vok->GetDrawMatrix();
                }
            }
        }
        if (transType != kTransCut && transType != kTransInterp) {
            stage = kStageStart;
            return kFalseComplete;
        }
        director->RegisterCurrentCamera(gameCamera, false);
        director->AttachDummy(dummy, matrix);
        if (transType == kTransCut) {
            if (hasAnim) director->SetCameraCutAnim(anim.id);
            else director->SetCameraCut(nullptr);
        } else if (hasAnim) {
            bool done = false;
            director->SetCameraInterpAnim(anim.id, interpValue, interpType, blendDuration, &done);
            if (Bit(flag01, 4)) SetTemp(1, int16_t(done ? 2 : 1));
        } else {
            director->SetCameraInterp(nullptr, 0.0f, CAMDIR_INTERPTYPE_SPEED);
        }
        stage = dummy ? kStageWaitDirector : kStageMovePlaced;
        return kEngaged;
    }
    case kStageWaitDirector:
        if (director->IsLockedState() || director->IsHoldState()) {
            stage = kStageMovePlaced;
            return kEngaged;
        }
        if (!director->IsInControl()) {
            stage = kStageStart;
            return kTrueComplete;
        }
        return kEngaged;
    case kStageMovePlaced:
        if (!hasAnim) {
            stage = kStageStart;
            return kTrueComplete;
        }
        director->LetterBox(!Bit(flag, 7));
        director->StartAnim(&anim, Bit(flag, 3), Bit(flag01, 5));
        stage = kStageAnimRunning;
        return Bit(flag, 5) ? kTrueComplete : kEngaged;
    case kStageAnimRunning:
        if (director->IsLockedState()) {
            stage = kStageStart;
            return kTrueComplete;
        }
        return kEngaged;
    default:
        stage = kStageStart;
        return kFalseComplete;
    }
}

TreeReturnCode cXObject::TryParticleEffect(StackElem*, XPrimParam param)
{
    if (!IsPerson()) return RaiseError(kErrAnimNotAPerson);
    cXPerson* const person = GetPerson();
    SAnimator2* const animator = person ? person->GetSAnimator() : nullptr;
    const ParticleEffectParam p = param.particleEffectParam();
    return animator && animator->StartParticleEffectFromOrvelPrimitive(p.guid(), p.duration()) == 1 ? kTrueComplete
                                                                                                     : kFalseComplete;
}

TreeReturnCode cXObject::TryPlaySound(StackElem* elem, PlaySoundParam param)
{
    const int16_t soundID = param.GetUseSoundInTemp0() ? GetTemp(0) : param.soundID();
    // 255 sets the stack-object bit as well; it still means me.
    int32_t source = fID;
    if (param.flags() != 255 && param.GetUseStackObjAsSource() && elem) source = elem->fObjectID;

    SoundInfo* info = nullptr;
    if (NamespaceSelector* const own = SelectorOf(TreeNamespace(elem))) info = own->GetSoundInfo(soundID);
    if (!info) {
        if (NamespaceSelector* const global = SelectorOf(ObjectFolder::GetGlobNamespaceID()))
            info = global->GetSoundInfo(soundID);
    }
    if (!info) return kTrueComplete;
    if (cSoundPlayer* const player = GetSoundPlayer())
        player->PlayBySource(info->GetSoundEventID(), source, -400, false);
    return kTrueComplete;
}

TreeReturnCode cXObject::TryKillSounds(StackElem* elem, KillSoundsParam param)
{
    const int32_t source = param.useStackObject() != 0 && elem ? elem->fObjectID : fID;
    if (cSoundPlayer* const player = GetSoundPlayer()) player->QuietBySourceID(source);
    return kTrueComplete;
}

TreeReturnCode cXObject::TrySyncAudio(StackElem*, XPrimParam param)
{
    const SyncAudioParam p = param.syncAudioParam();
    const int16_t objectValue = GetValueFromShortOwnerCombo(uint8_t(p.object()));
    int16_t channel = GetValueFromShortOwnerCombo(uint8_t(p.channel()));
    const int32_t sample = p.GetUseSampleFromTemps()
                               ? int32_t((uint32_t(uint16_t(GetTemp(0))) << 16) | uint16_t(GetTemp(1)))
                               : p.sampleID();
    SyncAudio* const audio = SyncAudio::Instance();
    const int32_t result = audio->TrySyncAudio(int16_t(p.command()), sample, objectValue, channel);
    if (result == -1) return RaiseError(int16_t(audio->GetErrorCode()));
    if (p.command() == SyncAudio::kReserve && result == 1)
        SetValueInShortOwnerCombo(uint8_t(p.channel()), channel);
    return TreeReturnCode(result);
}
