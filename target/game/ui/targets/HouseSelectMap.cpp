// The main menu's scene (CHouseSelectMap): its loads, its frame, its
// drawing and the slideshow's cycle.
#include "target/game/ui/targets/MMSTarget.h"

#include "common/base/core/Numeric.h"
#include "common/base/core/Rand.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/effects/EffectsManager.h"
#include "common/engine/effects/FrameEffectsManager.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "platform/os/OSTime.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/IVoksObjectModel.h"
#include "target/game/level/LevelManager.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/weather/WeatherManager.h"

namespace {

constexpr float kSceneFovDegrees = 45.0f;
constexpr int32_t kSceneFrustumType = 1;
// Where the scene shows on the screen, left to right, as the display is
// wide or not.
const TRect<float> kSceneRect(0.0979167f, 0.0f, 0.902083f, 1.0f);
const TRect<float> kWideSceneRect(0.166667f, 0.0f, 0.833333f, 1.0f);
const TRect<float> kFullScreenRect(0.0f, 0.0f, 1.0f, 1.0f);
const EVec3 kUp(0.0f, 0.0f, 1.0f);
// Game-time spacing of the lightning. Reset divides it by m_timeScale to get the rate multiplier,
// so a faster slideshow clock gives a smaller multiplier: a scale of 150 would give 0.5.
constexpr float kLightningRateSeconds = 75.0f;

WeatherManager* SceneWeather()
{
    return GetWeatherManager();
}

// Looked up anew at each use rather than kept. Null when there is no hub, so callers test the
// result before using it.
CameraDirector* SceneDirector()
{
    EGlobal* const hub = GetULMGlobals();
    return hub ? hub->m_pCameraDirector : nullptr;
}

}  // namespace

// Lot 2 has no row.
const CHouseSelectMap::LotShot CHouseSelectMap::s_lots[kNumLots] = {
    {1, {11.0f, 9.0f, 1.25f}, {15.0f, 12.0f, 1.5f}},
    {3, {24.39f, 9.76f, 2.44f}, {35.37f, 37.8f, -1.22f}},
    {4, {13.5f, 4.5f, 1.65f}, {14.5f, 9.5f, 1.6f}},
    {5, {38.7f, 5.3f, 2.0f}, {36.5f, 9.75f, 2.0f}},
    {6, {2.8f, 10.0f, 3.8f}, {10.0f, 9.0f, 3.4f}},
    {7, {18.29f, 67.07f, 3.66f}, {30.0f, 50.0f, 2.7f}},
    {8, {1.22f, 37.8f, 7.32f}, {11.88f, 34.32f, 0.9f}},
    {9, {39.02f, 24.39f, 2.9f}, {35.6f, 24.2f, 2.9f}},
    {10, {9.76f, 28.05f, 1.75f}, {13.85f, 29.0f, 1.65f}},
    {11, {50.2f, 18.0f, 12.4f}, {44.0f, 16.85f, 12.0f}},
    {12, {26.35f, 2.0f, 8.2f}, {29.24f, 6.0f, 8.2f}},
    {13, {4.5f, 9.0f, 2.0f}, {9.04f, 11.0f, 2.0f}},
    {14, {34.0f, 4.0f, 2.5f}, {31.35f, 12.7f, 2.2f}},
    {15, {56.75f, 33.84f, 5.0f}, {53.07f, 30.46f, 4.75f}},
    {16, {13.41f, 12.2f, 3.5f}, {18.29f, 26.83f, 2.44f}},
    {17, {6.1f, 10.98f, 1.22f}, {8.54f, 13.31f, 1.22f}},
    {18, {12.4f, 0.0f, 1.25f}, {12.25f, 4.5f, 1.4f}},
    {19, {57.32f, 3.66f, 2.25f}, {54.5f, 5.5f, 2.0f}},
    {20, {73.26f, 8.29f, 20.84f}, {58.5f, 11.5f, 12.6f}},
    {21, {36.5f, 57.25f, 14.3f}, {34.0f, 43.5f, 8.0f}},
    {22, {14.63f, 60.98f, 20.73f}, {36.59f, 25.91f, 15.85f}},
    {23, {28.13f, 36.7f, 4.5f}, {29.55f, 20.38f, 4.0f}},
    {24, {22.63f, 38.26f, 13.6f}, {27.18f, 36.18f, 11.66f}},
    {25, {58.28f, 27.09f, 3.53f}, {42.44f, 31.27f, 3.21f}},
    {26, {0.55f, 25.33f, 2.17f}, {6.16f, 25.68f, 2.0f}},
    {27, {37.8f, 7.32f, 17.07f}, {8.17f, 13.31f, 1.5f}},
};

// Being noexcept, it may return null on a full heap; the new expression then yields null and the
// constructor does not run. The memory comes from MainHeap, so the matching operator delete has to
// give it back there.
void* CHouseSelectMap::operator new(size_t size) noexcept
{
    return MainHeap()->MallocAligned(size, 16, 0, 0);
}

void CHouseSelectMap::operator delete(void* p) noexcept
{
    MainHeap()->Free(p);
}

// ---------------------------------------------------------------- life

CHouseSelectMap::CHouseSelectMap()
{
    m_worldSceneryObjAnimDef.SetModelID(kWorldSceneryModelId);
    m_worldSceneryObjAnimDef.SetAnimationID(kWorldSceneryAnimId);
    if (WeatherManager* const weather = SceneWeather()) weather->Reset();
    const EGlobal* const hub = GetULMGlobals();
    if (hub && hub->Cheats.m_bUseAlternateMainMenu) {
        // The lockstep runs start the tick counter alike, so they show the
        // same lots.
        Srand(OSGetTick());
        m_nNumChooseableLots = kNumLots;
        // An index into s_lots, not a lot number. As lot 2 has no row the two drift apart: index 0
        // is lot 1, but index 1 is lot 3 and index 25 is lot 27.
        m_nRandomLotIndex = SafeMod(Rand(), kNumLots);
        // A lot whose house has no level the index knows is skipped.
        for (int32_t tries = 0; tries < kLotDraws && !LotHasLevel(m_nRandomLotIndex); ++tries)
            m_nRandomLotIndex = SafeMod(Rand(), kNumLots);
        const int32_t lot = s_lots[m_nRandomLotIndex].lot;
        m_nLevelID = LotLevelId(lot);
        // Has to be set before Reset can run, because Reset divides by it to set the lightning
        // rate.
        m_timeScale = kSlideshowTimeScale;
        m_currentTime = GameTime::GetGameStartTime();
        m_nLotDatasetID = RequestLotDataset(lot);
        m_bWaitingForWorldLoad = true;
        m_bWaitingForDatasetLoad = true;
        LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_main);
        if (m_nLotDatasetID == 0) {
            // No preload dataset: the level is asked for at once.
            m_bWaitingForDatasetLoad = false;
            bool unknown = false;
            // A null level with unknown left false means the request is on its way.
            // m_bWaitingForWorldLoad is still true at that point, so UpdateLoad goes on to poll
            // for it.
            m_pWorldBg = RequestLevel(m_nLevelID, unknown);
            if (unknown) AbandonLoad();
            if (m_pWorldBg) LoadingScreenStateMachine::LoadFinishing();
        }
    } else {
        m_nLevelID = kWorldLevelId;
        const uint32_t dataset = EResourceManager::CalcId(kWorldDatasetName);
        // With a valid dataset the level is not requested here: UpdateLoad asks for it once the
        // dataset is in. Without one the level is requested directly, and the loading screen is
        // started only if the level is not there at once.
        if (_datasetman.IsValid(dataset)) {
            LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_main);
            m_bWaitingForWorldLoad = true;
            m_bWaitingForDatasetLoad = true;
            m_nLotDatasetID = dataset;
            _datasetman.AddRefAsync(dataset);
        } else {
            bool unknown = false;
            m_pWorldBg = RequestLevel(m_nLevelID, unknown);
            if (m_pWorldBg) {
                LoadingScreenStateMachine::LoadFinishing();
            } else {
                LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_main);
                m_bWaitingForWorldLoad = true;
                if (unknown) AbandonLoad();
            }
        }
        // Records that three references are owed, whether or not the pointers below are filled
        // yet. ReleaseScenery tests this flag instead of the pointers, so it also covers requests
        // that have not arrived.
        m_bSceneryRequested = true;
        // These calls can leave the pointers null while the resources load; FetchScenery fills the
        // gaps on later frames.
        m_pWorldSceneryModel = _modelman.AddRefAsync(kWorldSceneryModelId);
        m_pWorldSceneryAnim = _animman.AddRefAsync(kWorldSceneryAnimId);
        m_pWorldSceneryChar = _characterman.AddRefAsync(kWorldSceneryCharId);
    }
    CreateCamera();
    // Reset waits for the camera, which it gives to the director.
    if (m_pWorldBg) Reset();
}

CHouseSelectMap::~CHouseSelectMap()
{
    // Both lots can hold references at once when the menu closes in the middle of a change.
    // ResetToNextLot moves the ids over and zeroes the old ones, so a level is not released by
    // both calls.
    DeallocateNextLot();
    DeallocateCurrentLot();
    if (CameraDirector* const director = SceneDirector()) {
        // The director would otherwise keep placing the deleted camera and
        // keep the scripted lens in the cameras' shared parameters.
        if (m_pCamera && director->m_voksCam == m_pCamera) director->ReleaseCurrentCamera();
        director->Disable();
    }
    delete m_pCamera;
    m_pCamera = nullptr;
    // Reset forces rain and changes the lightning multipliers on the weather manager, which
    // outlives this scene; they are put back to neutral here so they don't carry over into what
    // runs next.
    if (IsSlideshow()) {
        if (WeatherManager* const weather = SceneWeather()) {
            weather->SetForceRain(false);
            weather->SetLightningSpeedMultiplier(1.0f);
            weather->SetLightningRateMultiplier(1.0f);
        }
    }
}

void CHouseSelectMap::CreateCamera()
{
    m_pCamera = new EVoksCam;
    // The scene can go on without a camera: Draw then leaves out the level but can still draw the
    // fade.
    if (!m_pCamera) return;
    m_pCamera->ForceFullScreenViewport();
    m_pCamera->GetWin()->SetFrustumType(kSceneFrustumType);
    m_pCamera->SetFov(kSceneFovDegrees);
    m_pCamera->SetZoom(m_pCamera->m_params->m_zoomDef);
    m_pCamera->UpdateWin();
}

// ---------------------------------------------------------------- loads

uint32_t CHouseSelectMap::LotLevelId(int32_t lot)
{
    return EGlobal::GetHouseLevelId(EHouse::GetHouseNameText(lot));
}

uint32_t CHouseSelectMap::RequestLotDataset(int32_t lot)
{
    const uint32_t id = LoadHousePreloadDataset(lot, "");
    // A nonzero result is a debt: the caller keeps the id and releases it once with DelRefAsync.
    // Zero means there is no dataset to wait for or to release, and callers go straight to the
    // level.
    if (_datasetman.IsValid(id)) return id;
    ULMDbgTrace("CHouseSelectMap: lot %d has no preload dataset %08X\n", int(lot), unsigned(id));
    return 0;
}

// Has three outcomes. Null with unknown true: the id is zero or not in the index, and no reference
// was asked for. Null with unknown false: the load has been requested, and the caller polls with
// GetRef. Non-null: the level is ready now.
ERLevel* CHouseSelectMap::RequestLevel(uint32_t id, bool& unknown)
{
    unknown = id == 0 || !_levelman.IsValid(id);
    if (unknown) {
        ULMDbgTrace("CHouseSelectMap: no level %08X\n", unsigned(id));
        return nullptr;
    }
    return static_cast<ERLevel*>(_levelman.AddRefAsync(id));
}

bool CHouseSelectMap::WaitedTooLong(float& waited, uint32_t id, const char* what) const
{
    // The caller owns the running total. The dataset wait and the level wait of one load add to
    // the same total, so kLoadBoundSeconds bounds them together, not one by one. Reaching the
    // bound exactly counts as too long.
    waited += _dt;
    if (waited < kLoadBoundSeconds) return false;
    ULMDbgTrace("CHouseSelectMap: %s %08X not loaded after %d s, given up\n", what, unsigned(id),
                int(kLoadBoundSeconds));
    return true;
}

// Ends the first load for good. The zeroed ids keep DeallocateCurrentLot from releasing them a
// second time, and LoadFinishing is still called so that the loading screen does not wait for a
// level that won't come.
void CHouseSelectMap::AbandonLoad()
{
    if (m_nLotDatasetID) _datasetman.DelRefAsync(m_nLotDatasetID, ENABLE_CACHING);
    m_nLotDatasetID = 0;
    if (m_nLevelID) _levelman.DelRefAsync(m_nLevelID, ENABLE_CACHING);
    m_nLevelID = 0;
    m_bWaitingForDatasetLoad = false;
    m_bWaitingForWorldLoad = false;
    m_bLoadAbandoned = true;
    LoadingScreenStateMachine::LoadFinishing();
}

bool CHouseSelectMap::UpdateLoad()
{
    // Once a load is abandoned this returns false on each frame, so Update stops before the scene,
    // the controller and the slideshow.
    if (m_bLoadAbandoned) return false;
    if (m_bWaitingForDatasetLoad && m_nLotDatasetID) {
        if (!_datasetman.IsLoaded(m_nLotDatasetID)) {
            if (WaitedTooLong(m_fLoadWaited, m_nLotDatasetID, "dataset")) AbandonLoad();
            return false;
        }
        // The dataset is in, so this stage must not run again: the level is requested once here,
        // and later frames drop to the polling below.
        m_bWaitingForDatasetLoad = false;
        bool unknown = false;
        m_pWorldBg = RequestLevel(m_nLevelID, unknown);
        if (unknown) {
            AbandonLoad();
            return false;
        }
        // The level was already in memory, so it is set up in the same frame without passing
        // through the waiting state.
        if (m_pWorldBg) {
            LoadingScreenStateMachine::LoadFinishing();
            Reset();
            return true;
        }
        m_bWaitingForWorldLoad = true;
        return false;
    }
    if (m_bWaitingForWorldLoad && !m_pWorldBg) {
        m_pWorldBg = static_cast<ERLevel*>(_levelman.GetRef(m_nLevelID));
        if (!m_pWorldBg) {
            if (WaitedTooLong(m_fLoadWaited, m_nLevelID, "level")) AbandonLoad();
            return false;
        }
        if (WeatherManager* const weather = SceneWeather()) weather->SetToDefaultWeather();
        LoadingScreenStateMachine::LoadFinishing();
        Reset();
        return true;
    }
    // Also reached while the slideshow is between lots, with m_pWorldBg null and no first load
    // pending. Update must go on then, as UpdateNextLotLoad is what brings in the next level.
    return true;
}

// ---------------------------------------------------------------- a new level

void CHouseSelectMap::Reset()
{
    // Must be cleared even when the level came at once. DeallocateCurrentLot later sets m_pWorldBg
    // to null, and with this flag still set UpdateLoad would take that for an unfinished first
    // load and poll for level id 0.
    m_bWaitingForWorldLoad = false;
    if (_pEngine) _pEngine->SetCurrentLevel(m_pWorldBg);
    if (!m_pWorldBg) return;
    const int32_t lot = IsSlideshow() ? s_lots[m_nRandomLotIndex].lot : 0;
    if (IsSlideshow()) {
        if (WeatherManager* const weather = SceneWeather()) {
            // From the second lot on, the weather was suspended by the kFadeToBlack step before
            // the old lot went, so it is resumed at the slideshow's own time. Otherwise just the
            // time is set.
            if (weather->IsSuspended())
                weather->Resume(m_currentTime);
            else
                weather->SetCurrentTime(m_currentTime);
            weather->SetLevelData(lot);
            weather->SetForceRain(true);
            weather->SetLightningSpeedMultiplier(1.0f);
            weather->SetLightningRateMultiplier(kLightningRateSeconds / m_timeScale);
        }
        // A level shown again from the cache still has the objects it made
        // the first time; made twice, the first ones would be lost.
        if (!m_pWorldBg->m_bMidLotObjectsCreated) m_pWorldBg->CreateMidLotObjects();
        m_lightingSequence = EGlobal::GetHouseLightingSequence(lot);
    } else {
        m_lightingSequence = EGlobal::GetDefaultLightingSequence();
    }
    // The level is given the address of a member, not of a local, so the table stays valid after
    // Reset returns. It is filled just above, by lot for the slideshow or with the default
    // sequence.
    m_pWorldBg->SetDayNightLightTable(&m_lightingSequence);
    m_pWorldBg->SetSunYawOffset(0.0f);
    if (!IsSlideshow()) WorldMapLights();
    m_pWorldBg->SetRoomCount(1);
    Level::CreatedLightingEntry entry;
    m_pWorldBg->OutsideLightsInit(m_timeInHours, entry);
    m_pWorldBg->ResetLightLocations();
    m_pWorldBg->InitializeLightingGrid();
    if (!IsSlideshow()) m_pWorldBg->Update();
    PlaceCamera();
    if (IsSlideshow()) {
        // The dataset was needed just to bring the level in; the level is held by its own
        // reference through m_nLevelID. Zeroing the id keeps DeallocateCurrentLot from releasing
        // it again. The world map keeps its dataset until that call.
        if (m_nLotDatasetID) _datasetman.DelRefAsync(m_nLotDatasetID, ENABLE_CACHING);
        m_nLotDatasetID = 0;
        // Only the choice is made here. Nothing is requested until the hold time has passed and
        // the screen is black, so two lots are not loaded side by side.
        ChooseNextLot();
        m_fNextLotWaitTime = kLotHoldSeconds;
        m_bWaitingForNextWorldLoad = false;
        m_bWaitingForNextDatasetLoad = false;
    }
}

void CHouseSelectMap::WorldMapLights()
{
    // A unit vector: 0.5773 is about 1 / sqrt(3), so the three squares add up to 1. With z up, the
    // light falls diagonally downwards. Sun and moon share it, but the moon's intensity of 0
    // leaves the sun and the ambient light to do the work.
    const EVec3 down(0.5773f, 0.5773f, -0.5773f);
    const EVec3 white(1.0f);
    EIDirLight* const sun = m_pWorldBg->GetSun();
    sun->SetDir(down);
    sun->SetColor(white);
    sun->SetIntensity(1.5f);
    EIDirLight* const moon = m_pWorldBg->GetMoon();
    moon->SetDir(down);
    moon->SetColor(white);
    moon->SetIntensity(0.0f);
    EIAmbLight* const ambient = m_pWorldBg->GetSunAmbient();
    ambient->SetColor(EVec3(0.9f, 0.9f, 1.0f));
    ambient->SetIntensity(0.3f);
    m_pWorldBg->m_sunShadowIntensity = 1.0f;
}

void CHouseSelectMap::PlaceCamera()
{
    EGlobal* const hub = GetULMGlobals();
    CameraDirector* const director = SceneDirector();
    if (director) {
        // The hub needs no test of its own: SceneDirector gets the director from it, so a non-null
        // director implies a non-null hub.
        hub->SetCameraDirector(director);
        director->RegisterCurrentCamera(m_pCamera, true);
        director->Enable();
        if (!IsSlideshow()) director->StartAnim(kWorldCameraAnimId, false, false);
    }
    // A slideshow's camera is placed with a director or without.
    if (IsSlideshow() && m_pCamera) {
        const LotShot& shot = s_lots[m_nRandomLotIndex];
        m_pCamera->SetAnimationMode(EVoksCam::kCameraAnimationOverride, nullptr, nullptr, false);
        m_pCamera->ForcePosition(shot.eye, shot.target, kUp);
    }
}

// Takes a row index of s_lots, not a lot number; the row is turned into the lot here.
bool CHouseSelectMap::LotHasLevel(int32_t index)
{
    const uint32_t id = LotLevelId(s_lots[index].lot);
    return id != 0 && _levelman.IsValid(id);
}

void CHouseSelectMap::ChooseNextLot()
{
    if (m_nNumChooseableLots <= 1) return;
    // Lots without a level are skipped; when no other lot has one the
    // slideshow stays where it is.
    for (int32_t tries = 0; tries < kLotDraws; ++tries) {
        // A draw that hits the row on show, or a row without a level, uses up one of the kLotDraws
        // tries, so the loop ends even if no row fits.
        const int32_t index = SafeMod(Rand(), kNumLots);
        if (index == m_nRandomLotIndex || !LotHasLevel(index)) continue;
        m_nNextRandomLotIndex = index;
        return;
    }
    m_nNextRandomLotIndex = kNoLot;
}

// Hands the next lot's references over to the current lot without adding or releasing any.
// DeallocateCurrentLot must have run before, since the current ids are overwritten here. The next
// ids are zeroed so that DeallocateNextLot won't release what the current lot now owns. The index
// set to 0 is a placeholder that Reset replaces through ChooseNextLot.
void CHouseSelectMap::ResetToNextLot()
{
    m_pWorldBg = m_pNextWorldBg;
    m_nLevelID = m_nNextLevelID;
    m_nLotDatasetID = m_nNextLotDatasetID;
    m_nRandomLotIndex = m_nNextRandomLotIndex;
    m_pNextWorldBg = nullptr;
    m_nNextLevelID = 0;
    m_nNextLotDatasetID = 0;
    m_nNextRandomLotIndex = 0;
    m_bWaitingForNextWorldLoad = false;
    Reset();
}

// ---------------------------------------------------------------- letting go

void CHouseSelectMap::DeallocateCurrentLot()
{
    if (m_nLotDatasetID) _datasetman.DelRefAsync(m_nLotDatasetID, ENABLE_CACHING);
    m_nLotDatasetID = 0;
    m_bWaitingForDatasetLoad = false;
    if (m_pWorldBg) {
        if (Effects::EffectsManager* const effects = Effects::EffectsManager::GetSingleton()) effects->DeleteAll();
        // Has to come before m_pWorldBg is cleared, because DeleteScenery takes its instance out
        // of that level and skips this step when the pointer is null.
        if (!IsSlideshow()) DeleteScenery();
        // The engine must let go of the level before its reference is released below. It is left
        // alone if it has moved on to another level.
        if (_pEngine && _pEngine->GetCurrentLevel() == m_pWorldBg) _pEngine->SetCurrentLevel(nullptr);
        m_pWorldBg = nullptr;
        CameraDirector* const director = SceneDirector();
        const FrameEffectsManager* const frames = director ? director->GetFrameEffectsManager() : nullptr;
        if (DepthOfField* const dof = frames ? frames->DepthOfFieldObject() : nullptr)
            if (dof->GetEffectState() != FrameEffect::kNotRunning) dof->Enable(false);
    }
    // Outside the level test on purpose: the scenery is requested in the constructor, so its
    // references can be owed although no level ever came.
    if (!IsSlideshow()) ReleaseScenery();
    // Released once: a second release would take another holder's
    // reference.
    if (m_nLevelID) _levelman.DelRefAsync(m_nLevelID, ENABLE_CACHING);
    m_nLevelID = 0;
}

void CHouseSelectMap::DeallocateNextLot()
{
    if (m_nNextLotDatasetID) _datasetman.DelRefAsync(m_nNextLotDatasetID, ENABLE_CACHING);
    m_nNextLotDatasetID = 0;
    // Dropped, not deleted: the level manager owns the level, and the release by id below gives up
    // this class's hold on it. With the ids zeroed, calling this twice does no harm.
    m_pNextWorldBg = nullptr;
    if (m_nNextLevelID) _levelman.DelRefAsync(m_nNextLevelID, ENABLE_CACHING);
    m_nNextLevelID = 0;
    m_bWaitingForNextDatasetLoad = false;
    m_bWaitingForNextWorldLoad = false;
}

// ---------------------------------------------------------------- the map's drawable

void CHouseSelectMap::FetchScenery()
{
    if (!m_pWorldSceneryModel) m_pWorldSceneryModel = _modelman.GetRef(kWorldSceneryModelId);
    if (!m_pWorldSceneryAnim) m_pWorldSceneryAnim = _animman.GetRef(kWorldSceneryAnimId);
    if (!m_pWorldSceneryChar) m_pWorldSceneryChar = _characterman.GetRef(kWorldSceneryCharId);
}

void CHouseSelectMap::CreateScenery()
{
    auto* const model = new IVoksObjectModel;
    if (!model) return;
    // Two pointers to one object. DeleteScenery deletes it through m_pWorldSceneryInstance and
    // merely clears the other.
    m_pWorldSceneryInstance = model;
    m_pWorldVokObjModel = model;
    m_pWorldBg->InsertInstance(model);
    model->InsertSubModelsInHouse(m_pWorldBg);
    EAnimController* const ac = model->GetAnimController();
    model->SetModel(kWorldSceneryModelId, false, nullptr, ac);
    model->Create(nullptr, nullptr);
    ac->Init(kWorldSceneryCharId, E_AC_OBJECT_TYPE, 0);
    // Reads the loaded model resource, which is why Update holds this method back until the model,
    // animation and character pointers are all set.
    ac->SetModelScaler(static_cast<ERModel*>(m_pWorldSceneryModel)->m_scaler);
    ac->SetTrackAnim(E_AC_RUNS_ON_MAIN_TRACK, kWorldSceneryAnimId, -1, -1.0f, nullptr);
    ac->SetGlobalSpeed(1.0f);
    ac->SetPostComputeCallback(nullptr, 0);
    // The controller is obtained from the model, so it is not released on its own. Draw shows
    // nothing of the world map while this is null.
    m_pAC = ac;
}

void CHouseSelectMap::DeleteScenery()
{
    if (!m_pWorldSceneryInstance) return;
    if (m_pWorldBg) {
        // The instance and its submodels leave the level before the delete, or the level would
        // keep pointers to a destroyed object.
        m_pWorldBg->RemoveInstance(m_pWorldSceneryInstance);
        m_pWorldSceneryInstance->RemoveSubModelsFromHouse(m_pWorldBg);
    }
    delete m_pWorldSceneryInstance;
    m_pWorldSceneryInstance = nullptr;
    m_pWorldVokObjModel = nullptr;
    m_pAC = nullptr;
}

void CHouseSelectMap::ReleaseScenery()
{
    if (!m_bSceneryRequested) return;
    m_bSceneryRequested = false;
    // By id: a request still on its way is cancelled the same way.
    _modelman.DelRefAsync(kWorldSceneryModelId, ENABLE_CACHING);
    _animman.DelRefAsync(kWorldSceneryAnimId, ENABLE_CACHING);
    _characterman.DelRefAsync(kWorldSceneryCharId, ENABLE_CACHING);
    m_pWorldSceneryModel = nullptr;
    m_pWorldSceneryAnim = nullptr;
    m_pWorldSceneryChar = nullptr;
}

// ---------------------------------------------------------------- the frame

void CHouseSelectMap::Update()
{
    if (!UpdateLoad()) return;
    if (m_pWorldBg) {
        if (!IsSlideshow()) {
            FetchScenery();
            if (m_pWorldSceneryModel && m_pWorldSceneryAnim && m_pWorldSceneryChar && !m_pWorldSceneryInstance)
                CreateScenery();
            if (m_pWorldSceneryInstance) {
                _gamedt = _dt;
                // A pause sets the track speed to 0 instead of skipping the update, so UpdateAnim
                // still runs each frame and the model holds its pose.
                m_pAC->SetAllTrackSpeed(m_bAnimateEnable ? 1.0f : 0.0f);
                m_pWorldVokObjModel->UpdateAnim(m_worldSceneryObjAnimDef.View());
            }
        }
        if (CameraDirector* const director = SceneDirector()) {
            director->GetAnimController()->SetAllTrackSpeed(m_bAnimateEnable ? 1.0f : 0.0f);
            director->Update();
        }
        if (IsSlideshow())
            AdvanceSlideshowClock();
        else
            AdvanceWorldClock();
    }
    // This call and the next stand outside the level test because the slideshow has no level
    // between letting the old lot go and getting the new one.
    UpdateController();
    // Last in the frame, as it can release or replace m_pWorldBg, which the steps above use.
    UpdateNextLotLoad();
}

void CHouseSelectMap::AdvanceSlideshowClock()
{
    // In game seconds: real frame time multiplied by the time scale, or 0 while paused. The code
    // below splits it into whole units: 3661 seconds give 1 hour, leaving 61, then 1 minute,
    // leaving 1 second.
    const float step = m_bAnimateEnable ? _dt * m_timeScale : 0.0f;
    const int32_t hours = ConsoleFloatToS32(step / float(GameTime::SecondsInAnHour));
    const float afterHours = step - float(hours * GameTime::SecondsInAnHour);
    const int32_t minutes = ConsoleFloatToS32(afterHours / float(GameTime::SecondsInAMinute));
    const int32_t seconds = ConsoleFloatToS32(afterHours - float(minutes * GameTime::SecondsInAMinute));
    // Game seconds here, whereas AdvanceWorldClock stores game hours in the same field.
    m_dt = step;
    // Adds the same hours, minutes and seconds that AddTime gets below, not the raw step, so the
    // lighting's hour and the weather's date advance together. For 3661 seconds that is 1 + 1/60 +
    // 1/3600, about 1.017 hours.
    m_timeInHours += float(hours) + float(minutes) / 60.0f + float(seconds) / 3600.0f;
    while (m_timeInHours >= 24.0f) m_timeInHours -= 24.0f;
    m_currentTime.AddTime(0, 0, 0, hours, minutes, seconds);
    if (WeatherManager* const weather = SceneWeather()) {
        // The shader gets real frame time, not the scaled step, so it doesn't speed up with the
        // slideshow's clock.
        weather->SetShaderDT(_dt);
        weather->Update(m_currentTime);
    }
    Level::CreatedLightingEntry entry;
    m_pWorldBg->OutsideLightsUpdate(m_timeInHours, entry, true);
    m_pWorldBg->Update();
}

void CHouseSelectMap::AdvanceWorldClock()
{
    // In game hours: with a scale of 3600, a frame of 0.5 seconds would add 0.5 * 3600 / 3600 =
    // 0.5 hours. Here the fraction is kept, as there is no calendar time to keep in step.
    m_dt = m_bAnimateEnable ? _dt * m_timeScale / float(GameTime::SecondsInAnHour) : 0.0f;
    m_timeInHours += m_dt;
    while (m_timeInHours >= 24.0f) m_timeInHours -= 24.0f;
    Level::CreatedLightingEntry entry;
    m_pWorldBg->OutsideLightsUpdate(m_timeInHours, entry, false);
    m_pWorldBg->Update();
}

// ---------------------------------------------------------------- the slideshow

void CHouseSelectMap::AbandonNextLot()
{
    // Gives up on the lot being loaded and draws another, but does not request it yet: the state
    // goes to kFadeIn, so the new choice waits through a normal hold first.
    DeallocateNextLot();
    ChooseNextLot();
    m_fNextLoadWaited = 0.0f;
    m_fader.FadeOut(kFadeBackSeconds);
    m_nNextLoadState = kFadeIn;
}

void CHouseSelectMap::UpdateNextLotLoad()
{
    if (m_nNumChooseableLots < 2 || m_bNextLotCountdownPaused || m_nNextRandomLotIndex == kNoLot) return;
    // Runs kWait, kFadeToBlack, kRequest, kLoad, kFadeIn and back to kWait, moving at most one
    // state per call. The fader's words refer to the black, not the scene: FadeIn brings the black
    // up, IsFadedIn means fully black, and FadeOut takes it away during the state called kFadeIn.
    switch (m_nNextLoadState) {
        case kWait:
            // Can drop below zero: with 0.01 left and a frame of 0.03 it becomes -0.02. The test
            // that follows then starts the fade in the same frame and sets the time back to 0.
            if (m_fNextLotWaitTime > 0.0f) m_fNextLotWaitTime -= _dt;
            if (m_fNextLotWaitTime <= 0.0f) {
                m_fader.FadeActivate();
                m_fader.FadeIn(kFadeToBlackSeconds);
                m_fNextLotWaitTime = 0.0f;
                m_nNextLoadState = kFadeToBlack;
            }
            break;
        case kFadeToBlack:
            m_fader.FadeUpdate(_dt);
            // The old lot is let go only under full black, so its disappearance isn't seen. The
            // weather is suspended first and stays so until Reset resumes it for the new lot.
            if (m_fader.IsFadedIn()) {
                if (WeatherManager* const weather = SceneWeather()) weather->Suspend();
                DeallocateCurrentLot();
                m_nNextLoadState = kRequest;
            }
            break;
        case kRequest:
            m_fader.FadeUpdate(_dt);
            m_nNextLotDatasetID = RequestLotDataset(s_lots[m_nNextRandomLotIndex].lot);
            // With no dataset, kLoad skips the dataset wait and asks for the level on its first
            // frame.
            m_bWaitingForNextDatasetLoad = m_nNextLotDatasetID != 0;
            m_fNextLoadWaited = 0.0f;
            m_nNextLoadState = kLoad;
            break;
        // Stays here over several frames. The dataset is waited for first; then
        // m_bWaitingForNextWorldLoad tells whether the level was already requested. If not, it is
        // requested once; if so, it is only polled, so one lot takes one level reference.
        case kLoad: {
            m_fader.FadeUpdate(_dt);
            if (m_bWaitingForNextDatasetLoad) {
                if (!_datasetman.IsLoaded(m_nNextLotDatasetID)) {
                    if (WaitedTooLong(m_fNextLoadWaited, m_nNextLotDatasetID, "dataset")) AbandonNextLot();
                    break;
                }
                m_bWaitingForNextDatasetLoad = false;
            }
            if (m_bWaitingForNextWorldLoad) {
                m_pNextWorldBg = static_cast<ERLevel*>(_levelman.GetRef(m_nNextLevelID));
                if (!m_pNextWorldBg) {
                    if (WaitedTooLong(m_fNextLoadWaited, m_nNextLevelID, "level")) AbandonNextLot();
                    break;
                }
            } else {
                m_nNextLevelID = LotLevelId(s_lots[m_nNextRandomLotIndex].lot);
                bool unknown = false;
                m_pNextWorldBg = RequestLevel(m_nNextLevelID, unknown);
                if (unknown) {
                    // RequestLevel took no reference for an unknown id, so the id is cleared
                    // before AbandonNextLot; DeallocateNextLot would otherwise release something
                    // never acquired.
                    m_nNextLevelID = 0;
                    AbandonNextLot();
                    break;
                }
                if (!m_pNextWorldBg) {
                    m_bWaitingForNextWorldLoad = true;
                    break;
                }
            }
            ResetToNextLot();
            m_fader.FadeOut(kFadeBackSeconds);
            m_nNextLoadState = kFadeIn;
            break;
        }
        case kFadeIn:
            m_fader.FadeUpdate(_dt);
            if (m_fader.IsFadedOut()) {
                // The hold is counted from the moment the black is gone, so the fade does not eat
                // into it. After an abandoned lot this is also what refills the countdown, which
                // kWait had left at 0.
                m_fNextLotWaitTime = kLotHoldSeconds;
                m_fader.FadeDeactivate();
                m_nNextLoadState = kWait;
            }
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- drawing

void CHouseSelectMap::Draw(ERC* rc)
{
    // The world map is not drawn at all, background included, until its scenery has been created.
    // The slideshow goes on even without a level, because its fade has to stay on the screen.
    if (!IsSlideshow() && (!m_pWorldSceneryModel || !m_pAC)) return;
    if (m_pWorldBg && m_pCamera) {
        // Comes before the narrowing below, which multiplies the aspect ratio the window holds at
        // that moment.
        m_pCamera->UpdateWin();
        E3DWindow* const window = m_pCamera->GetWin();
        // A window has the screen as its output only once selected: the
        // rectangle is placed on it after that.
        window->Select(nullptr);
        const TRect<float>& rect = _pGfx && _pGfx->GetWiiWideScreen() ? kWideSceneRect : kSceneRect;
        // The width used below is a share of the screen: the wide rectangle spans 0.833333 -
        // 0.166667, about 0.667, so an aspect ratio of 1.5 would become about 1.0. The other
        // rectangle spans about 0.804.
        window->SetViewport(rect);
        // The lens was set for the whole screen: narrowed with the
        // rectangle, the map keeps its shape.
        window->SetProjection(window->m_fovY, window->m_aspectRatio * rect.Width(), window->m_nearPlane,
                              window->m_farPlane);
        window->Select(rc);
        m_pWorldBg->Draw(rc);
    }
    // Reached with or without a level, so the screen stays black while the next lot loads.
    if (!m_fader.IsActive() || !rc) return;
    // The fade covers the whole screen, not only the scene's rectangle.
    if (m_pCamera) {
        E3DWindow* const window = m_pCamera->GetWin();
        window->SetViewport(kFullScreenRect);
        window->Select(rc);
    }
    if (ERShader* const white = GetULMGlobals()->m_pWhiteShader) white->Select(rc, 0);
    // The colour is black and its alpha is the fader's opacity: 0 leaves the scene visible, 1
    // covers it. It must come after the level's drawing to lie on top of it.
    rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
             EVec4(0.0f, 0.0f, 0.0f, m_fader.GetFadeOpacity()), 0.0f);
}
