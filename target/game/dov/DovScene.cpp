// The character-creation stage's scene: its references, its frame, its
// lights and its camera.
#include "target/game/dov/DovScene.h"

#include "common/base/core/MathUtil.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/EMirrorPortal.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/dov/DovEvents.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovSceneMirror.h"
#include "target/game/dov/DovTweakTool.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/LevelLighting.h"
#include "target/game/level/LevelManager.h"
#include "target/game/simulator/core/AmbientScorePlayer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "target/game/weather/WeatherManager.h"

// Runs the creation stage frame by frame: Update moves the camera, score, weather and room lights,
// and Draw hands the resulting camera to the 3-D window before the room is drawn. Init must come
// first, since it has the variant load its room through Reload and sets the resting camera that
// zooming blends from. Change-focus events become a RepositionCamera, which records where a move
// starts and ends and how long it takes; UpdateCamera carries it out over the following frames.
// The camera's old and new ends and the two blend values are the state these steps share.
const DovScene::CameraAngle DovScene::m_cameraAngles[kNumCameraAngles] = {
    {{0.3f, -3.96f, 1.83f}, {-0.91f, 1.22f, 0.61f}},    {{0.3f, -3.05f, 1.52f}, {-1.52f, 2.74f, 0.61f}},
    {{-0.7f, -1.9f, 1.35f}, {0.0f, 1.2f, 1.25f}},       {{0.61f, -2.44f, 0.61f}, {-1.83f, 3.35f, 0.61f}},
    {{0.3f, -0.98f, 1.83f}, {-1.83f, 3.11f, 0.91f}},    {{0.91f, -1.83f, 0.61f}, {0.3f, -0.91f, 0.3f}},
    {{0.61f, -1.83f, 1.22f}, {-1.83f, 3.05f, 0.61f}},   {{0.61f, -1.83f, 1.83f}, {-2.13f, 3.11f, 0.91f}},
    {{-0.91f, -1.22f, 1.52f}, {-4.27f, -5.03f, 0.76f}},
};

// Read with the same index as m_cameraAngles. Entry 0 equals its normal viewpoint, so zooming
// there moves nothing; 1, 2, 3, 5, 6 and 7 back out to viewpoint 0, 4 backs out to viewpoint 7,
// and 8 has a place of its own.
const DovScene::CameraAngle DovScene::m_altCameraAngles[kNumCameraAngles] = {
    {{0.3f, -3.96f, 1.83f}, {-0.91f, 1.22f, 0.61f}},    {{0.3f, -3.96f, 1.83f}, {-0.91f, 1.22f, 0.61f}},
    {{0.3f, -3.96f, 1.83f}, {-0.91f, 1.22f, 0.61f}},    {{0.3f, -3.96f, 1.83f}, {-0.91f, 1.22f, 0.61f}},
    {{0.61f, -1.83f, 1.83f}, {-2.13f, 3.11f, 0.91f}},   {{0.3f, -3.96f, 1.83f}, {-0.91f, 1.22f, 0.61f}},
    {{0.3f, -3.96f, 1.83f}, {-0.91f, 1.22f, 0.61f}},    {{0.3f, -3.96f, 1.83f}, {-0.91f, 1.22f, 0.61f}},
    {{-0.61f, -1.22f, 3.05f}, {-3.96f, -4.88f, 1.22f}},
};

const EVec3 DovScene::kVokPosDefault(0.0f, 0.0f, 0.0f);
// Entry i is the place GetObjectPosition gives for index i + 1, and kRotationVokCAR must keep the
// same order. Entry 1 is also the family stage's listening point.
const EVec3 DovScene::kPosVokCAR[kNumStagePositions] = {
    {-4.593f, -5.875f, 0.0f}, {-4.93f, -5.371f, 0.0f}, {-4.258f, -6.391f, 0.0f},
    {-5.285f, -4.911f, 0.0f}, {-3.502f, -7.22f, 0.0f}, {-5.678f, -4.021f, 0.0f},
};
// Radians: -0.7854 is -45 degrees and -0.1963 is -11.25 degrees.
const float DovScene::kRotationVokCAR[kNumStagePositions] = {-0.7854f, -0.7854f, -0.7854f,
                                                             -1.0053f, -0.1963f, -1.3195f};
const EVec3 DovScene::kListenerDir(0.0f, 1.0f, 0.0f);

namespace {

constexpr float kDovScenePi = 3.14159265f;
// The editor's place faces back into the room.
constexpr float kDovSceneFacing = kDovScenePi;
const EVec3 kDovSceneUp(0.0f, 0.0f, 1.0f);

}  // namespace

// Focus numbers not named here, such as 0, 13, 17 or 23, give -1. Viewpoints 0 and 8 do not come
// from here, because HandleEventChangeFocus picks between them itself on the family stage.
int32_t DovScene::FocusViewpoint(int32_t focus)
{
    if ((focus >= 2 && focus <= 11) || (focus >= 24 && focus <= 28)) return 1;
    if (focus == 14 || focus == 15 || focus == 35 || focus == 40) return 2;
    if (focus == 16 || focus == 37) return 3;
    if (focus == 12 || (focus >= 18 && focus <= 22) || (focus >= 29 && focus <= 33)) return 4;
    if (focus == 38) return 5;
    if (focus == 41) return 6;
    if (focus == 42) return 7;
    return -1;
}

// ---------------------------------------------------------------- life

DovScene::DovScene() : m_pWin(new E3DWindow)
{
    SyncPerEntity(true);
}

// Runs after the variant's destructor, so what the variant holds is let go before the room.
DovScene::~DovScene()
{
    ReleaseRoom();
    delete m_pWin;
    m_pWin = nullptr;
    if (m_pAmbientPlayer) m_pAmbientPlayer->Stop();
    delete m_pAmbientPlayer;
    m_pAmbientPlayer = nullptr;
    SyncPerEntity(false);
    if (WeatherManager* const weather = GetWeatherManager()) weather->Suspend();
    // Registered and referenced apart: a mediator that let its reference go
    // must not deliver to a scene that is gone.
    if (m_pMediator) m_pMediator->RemoveListener(this);
}

// On failure out is not written, so the caller must go by the result; on success the caller owns
// one more reference and has to Release it.
bool DovScene::QueryInterface(uint32_t iid, void** out)
{
    if (!out || (iid != IID_IConsoleUnknown && iid != IID_DovScene)) return false;
    AddRef();
    *out = this;
    return true;
}

uint32_t DovScene::AddRef()
{
    return ++mRefCount;
}

uint32_t DovScene::Release()
{
    // The count starts at 0, so a new scene belongs to nobody until the first AddRef. The result
    // is kept in a local because mRefCount no longer exists after the delete.
    const uint32_t count = --mRefCount;
    if (count == 0) delete this;
    return count;
}

// Reload is pure virtual, so this must be called on the finished object and cannot move into the
// constructor. It may run again: the old ambient player is stopped and deleted before a new one is
// made.
void DovScene::Init()
{
    SetProjectionParams(m_fov, m_clipNear, m_clipFar);
    Reload();
    InitCamera(0);
    if (m_pAmbientPlayer) m_pAmbientPlayer->Stop();
    delete m_pAmbientPlayer;
    m_pAmbientPlayer = new AmbientScorePlayer;
    m_pAmbientPlayer->SetListenerCount(1);
    m_pAmbientPlayer->Load(GetAmbientScoreName());
    m_pAmbientPlayer->SetListenerCount(1);
    m_pAmbientPlayer->Start();
    // The flag means that the first update is done; clearing it makes the next Update with a room
    // call DoFirstUpdate.
    m_bFirstUpdate = false;
}

// Overwrites m_pRoomClothing without letting an older room go, so ReleaseRoom has to come first.
bool DovScene::LoadRoom(float hours)
{
    const uint32_t id = GetRoomModelId();
    const bool dataset = _datasetman.IsValid(id);
    // This reference spans the level's load and set-up and is dropped at the end whether or not
    // the level came.
    if (dataset) _datasetman.AddRef(id);
    m_pRoomClothing = static_cast<ERLevel*>(_levelman.AddRef(id));
    if (m_pRoomClothing) {
        if (_pEngine) _pEngine->SetCurrentLevel(m_pRoomClothing);
        m_lightingSequence = EGlobal::GetDefaultLightingSequence();
        m_pRoomClothing->SetDayNightLightTable(&m_lightingSequence);
        m_pRoomClothing->SetSunYawOffset(0.0f);
        m_pRoomClothing->SetRoomCount(1);
        Level::CreatedLightingEntry entry;
        m_pRoomClothing->OutsideLightsInit(hours, entry);
        m_pRoomClothing->ResetLightLocations();
        m_pRoomClothing->InitializeLightingGrid();
        // A level taken again from the cache has its objects already.
        if (!m_pRoomClothing->MidLotInitDone()) m_pRoomClothing->CreateMidLotObjects();
    }
    if (dataset) _datasetman.DelRef(id, ENABLE_CACHING);
    return m_pRoomClothing != nullptr;
}

void DovScene::ReleaseRoom()
{
    if (!m_pRoomClothing) return;
    // The engine forgets the room before the reference goes, but a current level set by someone
    // else is kept.
    if (_pEngine && _pEngine->GetCurrentLevel() == m_pRoomClothing) _pEngine->SetCurrentLevel(nullptr);
    _levelman.DelRef(m_pRoomClothing, ENABLE_CACHING);
    m_pRoomClothing = nullptr;
}

// ---------------------------------------------------------------- the frame

void DovScene::Update(float dt)
{
    // The camera and the score run even without a room; everything after the return needs one.
    UpdateCamera(dt);
    if (m_pAmbientPlayer) m_pAmbientPlayer->Update();
    if (!m_pRoomClothing) return;
    // Comes before the weather step, so a variant can resume the weather in DoFirstUpdate.
    if (!m_bFirstUpdate) {
        m_bFirstUpdate = true;
        DoFirstUpdate();
    }
    // Adds a fixed amount per call, whatever dt is: at the default of 1, sixty calls add 60.
    if (m_bAdvanceWeatherTime) m_nCurrentGameTime += m_nSecondsToAdvancePerFrame;
    if (WeatherManager* const weather = GetWeatherManager()) {
        weather->SetShaderDT(_dt);
        weather->Update(m_nCurrentGameTime);
    }
    Level::CreatedLightingEntry entry;
    m_pRoomClothing->OutsideLightsUpdate(m_nCurrentGameTime.GetTimeInHours(), entry, true);
    m_pRoomClothing->Update();
}

void DovScene::Draw(ERC* rc)
{
    // The window must be set up first, because the mirror pass renders through m_pWin as well.
    SetUpWindow(rc);
    if (ERShader* const white = GetULMGlobals()->m_pWhiteShader) white->Select(rc, 0);
    EMat4 identity;
    identity.Id();
    DrawRoom(rc, identity);
}

// A null anywhere on the way from mediator to editor means no mirror. A true result therefore
// proves m_pMediator is set, which DrawRoomWithMirror relies on when it draws the people.
bool DovScene::IsMirrorShown(const DovSceneMirror& mirror) const
{
    DOVTargetMorvo* const nav = m_pMediator ? m_pMediator->GetNavTarget() : nullptr;
    const DOVTargetMorvo* const editor = nav ? nav->GetDOVTarget() : nullptr;
    return editor && editor->IsViewingMirror() && mirror.GetPortal();
}

// The reflection goes into the portal before the mirror model is drawn with it. The people are
// drawn here for the reflection alone; the normal pass leaves them out.
void DovScene::DrawRoomWithMirror(ERC* rc, const EMat4& m, const DovSceneMirror& mirror)
{
    if (!rc) return;
    const bool shown = IsMirrorShown(mirror);
    if (shown) {
        EMirrorPortal* const portal = mirror.GetPortal();
        portal->StartRendering(*m_pWin, rc);
        rc->ModelMatrixId();
        if (m_pRoomClothing) m_pRoomClothing->Draw(rc);
        m_pMediator->DrawVok(rc);
        portal->StopRendering(*m_pWin, rc);
    }
    if (m_pRoomClothing) {
        rc->ModelMatrixId();
        m_pRoomClothing->Draw(rc);
    }
    ERModel* const model = mirror.GetModel();
    if (!shown || !model) return;
    // Scale first, then the placement m; elements 12 to 14 of the product are its translation, the
    // point the mirror is lit at.
    const EMat4 at = *model->GetScaleMatrix() * m;
    rc->ModelMatrix(&at);
    ApplyLighting(rc, EVec3(at.d[12], at.d[13], at.d[14]), false);
    model->Draw(rc);
}

void DovScene::SetUpWindow(ERC* rc)
{
    const float x = _pGfx ? float(_pGfx->GetScreenXSize()) : 1.0f;
    const float y = _pGfx ? float(_pGfx->GetScreenYSize()) : 1.0f;
    const float aspect = _pGfx ? _pGfx->GetScreenAspect() : EGraphics::kStandardAspect;
    // The angle is scaled by height over width: 45 on a 640 by 480 screen gives 45 * 480 / 640 =
    // 33.75. Without graphics both sizes are 1 and the angle stays as it is.
    m_pWin->SetProjection(m_fov * y / x, aspect, m_clipNear, m_clipFar);
    m_pWin->SetLookAt(m_cameraPos, m_cameraTarget, kDovSceneUp);
    m_pWin->SetViewport(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
    m_pWin->Select(rc);
}

void DovScene::ApplyLighting(ERC* rc, const EVec3& pos, bool edge)
{
    const ERLevel* const level = _pEngine ? _pEngine->GetCurrentLevel() : nullptr;
    if (!level || !rc) return;
    ELights lights;
    CalcOutdoorLights(level, pos, lights);
    if (edge) {
        const VokLightingTuning& tuning = g_vokLightingTuning;
        EVec3 ambient = lights.amb.vColor * tuning.m_vokBrightness;
        const float intensity = EInstance::CalcColorIntensity(ambient);
        const float minimum = tuning.m_vokAmbientMinimum;
        // Lifts a dark ambient to the minimum and keeps its hue: intensity 0.1 with a minimum of
        // 0.25 is multiplied by 2.5. Near zero that quotient would explode, so a grey of the
        // minimum takes its place.
        if (intensity < minimum) ambient = intensity < 0.000001f ? EVec3(minimum) : ambient * (minimum / intensity);
        lights.amb.vColor = ambient;
        // Done before the edge light is added, so the contrast does not scale that light.
        for (int32_t i = 0; i < lights.numDir; ++i) lights.dir[i].vColor = lights.dir[i].vColor * tuning.m_vokContrast;
        for (int32_t i = 0; i < lights.numPoint; ++i)
            lights.point[i].vColor = lights.point[i].vColor * tuning.m_vokContrast;
        EMat4 turn;
        // From the side of the view: its forward turned a quarter about its
        // vertical, into the world.
        turn.RotateY(-kDovScenePi / 2.0f);
        const EVec3 dir = m_pWin->m_mLookAtPos.VectorRotate(turn.VectorRotate(EVec3(0.0f, 0.0f, -1.0f)));
        // With all kMaxDir slots taken, the last directional light is replaced rather than the
        // array overrun.
        const int32_t slot = lights.numDir < ELights::kMaxDir ? lights.numDir++ : ELights::kMaxDir - 1;
        lights.dir[slot].vColor = EVec3(tuning.m_vokEdgeLightIntensity);
        lights.dir[slot].vDir = dir;
    }
    rc->Lights(&lights);
}

bool DovScene::GetObjectPosition(uint32_t index, EVec3& pos, float& facing) const
{
    if (index == 0) {
        pos = kVokPosDefault;
        facing = kDovSceneFacing;
        return true;
    }
    if (index > kNumStagePositions) return false;
    pos = kPosVokCAR[index - 1];
    facing = kRotationVokCAR[index - 1];
    return true;
}

void DovScene::GetVokOrient(uint32_t, EMat4& m) const
{
    m.Id();
}

// ---------------------------------------------------------------- the camera

// The zoom blends from the resting camera, so the rest and the zoomed-out
// end are set here too: the first zoom after Init would otherwise blend
// from the origin.
void DovScene::InitCamera(uint32_t angle)
{
    if (angle >= kNumCameraAngles) return;
    m_currentAngle = int32_t(angle);
    const CameraAngle& a = m_cameraAngles[angle];
    // Keeps the tweak tool in step; otherwise UpdateCamera would jump to the tool's older camera
    // when tweaking is on.
    _gDovTweakTool.SetCamera(a.eye, a.target);
    m_cameraPosNew = m_cameraPos = m_cameraPosOld = a.eye;
    m_cameraTargetNew = m_cameraTarget = m_cameraTargetOld = a.target;
    m_altCameraPosNew = m_altCameraAngles[angle].eye;
    m_altCameraTargetNew = m_altCameraAngles[angle].target;
    m_altCameraBlend = 0.0f;
    m_cameraBlend = 1.0f;
}

// Starts from wherever the camera is now, even in mid-move or zoomed out, because the current
// position becomes the old end.
void DovScene::RepositionCamera(uint32_t angle, float blendDuration, float moveDelay)
{
    if (angle >= kNumCameraAngles) return;
    // A moving camera turns to its new goal without a pause. A move still waiting out its delay
    // does not count as moving, so its delay starts over.
    if (!IsCameraMoving()) m_cameraMoveDelay = moveDelay;
    m_oldAngle = m_currentAngle;
    m_currentAngle = int32_t(angle);
    const CameraAngle& a = m_cameraAngles[angle];
    const CameraAngle& alt = m_altCameraAngles[angle];
    _gDovTweakTool.SetCamera(a.eye, a.target);
    // A move under way hands its progress on, mirrored past the middle, so
    // the new blend starts no faster than the old one ran.
    float progress = 0.0f;
    // A blend of 0.7 restarts at 0.3, 0.2 stays 0.2, and a finished move starts at 0.
    if (m_cameraBlend < 1.0f) progress = m_cameraBlend > 0.5f ? 1.0f - m_cameraBlend : m_cameraBlend;
    m_cameraBlend = progress;
    m_cameraPosOld = m_cameraPos;
    m_cameraTargetOld = m_cameraTarget;
    m_cameraPosNew = a.eye;
    m_cameraTargetNew = a.target;
    m_altCameraPosNew = alt.eye;
    m_altCameraTargetNew = alt.target;
    m_blendDuration = blendDuration;
    m_altCameraBlend = 0.0f;
}

int32_t DovScene::HeldZoom() const
{
    const EController* const controller = DovMediator::GetPlayerController();
    if (!controller) return 0;
    const unsigned filter = m_pMediator ? m_pMediator->GetPlayerFilterId() : 0;
    // Zooming in wins when both commands are held.
    if (controller->GetCmdDown(ECTRL_CMD_CAMERA_ZOOM_IN, filter)) return 1;
    if (controller->GetCmdDown(ECTRL_CMD_CAMERA_ZOOM_OUT, filter)) return -1;
    return 0;
}

void DovScene::UpdateCamera(float dt)
{
    // Zooming and tweaking wait for the delay too. The call in which it runs out goes on with its
    // whole dt.
    if (m_cameraMoveDelay > 0.0f) {
        m_cameraMoveDelay -= dt;
        if (m_cameraMoveDelay > 0.0f) return;
        m_cameraMoveDelay = 0.0f;
    }
    if (m_cameraBlend >= 1.0f) {
        m_oldAngle = m_currentAngle;
        const int32_t dir = HeldZoom();
        if (dir != 0) {
            // The global frame time: the zoom keeps its pace however the
            // caller steps the scene.
            float blend = m_altCameraBlend + 2.0f * float(-dir) * _dt;
            // Zooming out raises the blend towards 1 and zooming in lowers it towards 0, at 2 per
            // second, so the full way takes half a second. From 0.25, a 0.1 second frame of
            // zooming in leaves 0.05.
            blend = blend < 0.0f ? 0.0f : (blend > 1.0f ? 1.0f : blend);
            m_altCameraBlend = blend;
            const float b = HermiteBlend(blend, 0.0f, 0.0f);
            m_cameraPos = m_cameraPosOld + (m_altCameraPosNew - m_cameraPosOld) * b;
            m_cameraTarget = m_cameraTargetOld + (m_altCameraTargetNew - m_cameraTargetOld) * b;
            _gDovTweakTool.SetCamera(m_cameraPos, m_cameraTarget);
        } else if (GetULMGlobals()->Cheats.m_dovEnableTweaking) {
            _gDovTweakTool.GetCamera(m_cameraPos, m_cameraTarget);
        }
        return;
    }
    // A duration of zero or less completes the move in this call.
    m_cameraBlend += m_blendDuration > 0.0f ? dt / m_blendDuration : 1.0f;
    if (m_cameraBlend > 1.0f) m_cameraBlend = 1.0f;
    const float b = HermiteBlend(m_cameraBlend, 0.0f, 0.0f);
    m_cameraPos = m_cameraPosOld + (m_cameraPosNew - m_cameraPosOld) * b;
    m_cameraTarget = m_cameraTargetOld + (m_cameraTargetNew - m_cameraTargetOld) * b;
    // The place reached becomes the zoom's resting end; without this the zoom would blend from
    // where the move began.
    if (m_cameraBlend >= 1.0f) {
        m_cameraPosOld = m_cameraPos;
        m_cameraTargetOld = m_cameraTarget;
    }
}

void DovScene::ListenAt(const EVec3& pos)
{
    if (m_pAmbientPlayer) m_pAmbientPlayer->UpdateListener(0, pos, kListenerDir);
}

void DovScene::HandleEventChangeFocus(const DovEventChangeFocus& event)
{
    const int32_t focus = event.GetCurUIFocus();
    if (UIDB::UIDBGetInt("DOV_mode") == kDovModeFamilyStage) {
        // The family stage switches between viewpoints 8 and 0 with no delay, and the listener
        // goes along.
        RepositionCamera(focus == 0 ? 8 : 0, kBlendSeconds, 0.0f);
        ListenAt(focus == 0 ? kPosVokCAR[1] : kVokPosDefault);
        return;
    }
    const int32_t viewpoint = FocusViewpoint(focus);
    // Returns before ListenAt too, so a focus without a viewpoint moves neither camera nor
    // listener.
    if (viewpoint < 0) return;
    RepositionCamera(uint32_t(viewpoint), kBlendSeconds, kFocusMoveDelay);
    ListenAt(kVokPosDefault);
}
