// The new family's stage: its room and stage objects, the props and crew
// positions by slide, and the closing slide show.
#include "target/game/dov/DovSceneDefault.h"

#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/app/KelViewer.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/MidLotInstance.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/CELTarget.h"
#include "target/game/weather/WeatherManager.h"

#include <vector>

// Stages the new family: Reload loads the room and mirror and finds the boat and props,
// DoFirstUpdate starts the rain, and PlayClosingSequence opens the slide show that Update then
// drives. The current slide picks the row in the tables of durations, animations, sounds and
// props. UpdateClosingSnapshot adds up time until the slide's duration is reached;
// AdvanceClosingSnapshot then switches slide, weather, phone, sound and boat before it tells the
// family screen. A person's prop is found from index to crew position, from there to prop kind,
// and then to the room's object.
const float DovSceneDefault::kSnapShotIntervalDuration[DOV_SCENE_TOTAL_SLIDES] = {5.0f, 5.0f, 5.0f, 5.0f, 7.0f, 0.0f};
// Entries go by slide number, not by order of play, so entry 3 is used before entry 2. With
// durations of 5, 5, 5, 5 and 7 seconds the show lasts about 27 seconds.
const uint32_t DovSceneDefault::kSnapShotBoatAnimations[DOV_SCENE_TOTAL_SLIDES] = {0xD0708F4C, 0x2549ADE0, 0xBC40FC5A,
                                                                                   0xCB47CCCC, 0x5523596F, 0x5523596F};
// The last entry is not played, since AdvanceClosingSnapshot skips the sound for the completed
// slide.
const uint32_t DovSceneDefault::kSnapShotSamples[DOV_SCENE_TOTAL_SLIDES] = {1893605062u, 3923201916u, 11856457u,
                                                                            2664464362u, 2008275679u, 0u};
const char* const DovSceneDefault::kSnapShotPhoneStates[DOV_SCENE_TOTAL_SLIDES] = {
    "celGotoFullPower", "celGotoMidPower", "celGotoYellowPower", "celGotoRedPower", "celGotoNoPower", "celGotoNoPower"};
const uint32_t DovSceneDefault::kVokBoatLocatorBones[kNumStagePositions] = {24, 25, 26, 27, 28, 29};
// The row is the slide, the column the person's index and the value the crew position. From slide
// 4 on, person 0 moves from position 4 to 5, person 3 from 5 to 3 and person 5 from 3 to 4.
const uint32_t DovSceneDefault::kDovToCAFPositionMap[DOV_SCENE_TOTAL_SLIDES][kNumStagePositions] = {
    {4, 0, 1, 5, 2, 3}, {4, 0, 1, 5, 2, 3}, {4, 0, 1, 5, 2, 3},
    {4, 0, 1, 5, 2, 3}, {5, 0, 1, 3, 2, 4}, {5, 0, 1, 3, 2, 4},
};
// The demo has no poses of its own for the show: every member keeps its idles.
const uint32_t DovSceneDefault::kSnapshotVokAnimations[DOV_SCENE_TOTAL_SLIDES][kNumStagePositions] = {};
// The column is the crew position, not the person's index, and the value is a prop kind for
// GetPropOfKind; 0 means empty hands.
const uint32_t DovSceneDefault::kDovSnapShotProps[DOV_SCENE_TOTAL_SLIDES][kNumStagePositions] = {
    {1, 0, 0, 4, 0, 6}, {0, 0, 0, 0, 10, 0}, {0, 0, 7, 0, 8, 9},
    {1, 2, 3, 4, 6, 6}, {0, 0, 0, 0, 0, 0},  {0, 0, 0, 0, 0, 0},
};

namespace {

using MidLot = EMidLotInstance;

// The bone a prop kind is held by: the hand for cups, the microphone and
// the first cup, the other hand for the rest.
constexpr uint32_t kDovPropBones[DovSceneDefault::kNumProps] = {0, 53, 45, 45, 53, 45, 53, 45, 45, 45, 53};
// Prop kinds 2, 3 and 5 are these cups, at places 0, 1 and 2.
constexpr int32_t kDovRestCups = 3;
// The phone's state the show opens on, once its screen has loaded.
constexpr const char* kDovPhoneFirstState = "celGotoNoPower";

WeatherManager* DovWeather()
{
    return GetWeatherManager();
}

void SetDovWeather(const char* name, int32_t sequence)
{
    if (WeatherManager* const weather = DovWeather()) weather->SetWeatherState(name, sequence, true);
}

void PlayDovSound(uint32_t id)
{
    if (UIAUDIO* const audio = UIAUDIO::Instance()) audio->PlaySound(id);
}

}  // namespace

DovSceneDefault::DovSceneDefault()
{
    // Starting on the completed slide makes IsClosingSequenceComplete true and GetSceneFade 1 at
    // once, without PlayClosingSequence having run.
    if (GetULMGlobals()->Cheats.m_disableSlideShow) m_eCurrentSlide = DOV_SCENE_SLIDE_COMPLETED;
}

// Forced rain is the stage's: a family made before the show ends, or with
// the show disabled, must not leave the game's lot raining.
DovSceneDefault::~DovSceneDefault()
{
    // Done ahead of the base destructor, which suspends the weather.
    if (WeatherManager* const weather = DovWeather()) weather->SetForceRain(false);
    m_mirror.Release();
    delete m_pCelPhoneScreen;
    m_pCelPhoneScreen = nullptr;
    m_fader.FadeDeactivate();
}

bool DovSceneDefault::GetMirrorCorners(EVec3* out) const
{
    return DovSceneMirror::CopyCorners(out);
}

void DovSceneDefault::Reload()
{
    SetProjectionParams(45.0f, kNearPlane, kFarPlane);
    // The clock stands still at the game's start, so DovScene::Update hands the same time to
    // weather and lights on each frame.
    m_bAdvanceWeatherTime = false;
    m_nCurrentGameTime.SetTime(GameTime::GameStartYear, GameTime::GameStartMonth, GameTime::GameStartDay,
                               GameTime::GameStartHour, GameTime::GameStartMinute, GameTime::GameStartSecond);
    // The old room must go first, because LoadRoom overwrites the pointer to it.
    ReleaseRoom();
    m_mirror.Release();
    if (LoadRoom(kStageHours)) FindStageObjects();
    EVec3 corners[DovSceneMirror::kNumCorners];
    // The mirror is loaded even when the room could not be.
    m_mirror.Load(kMirrorModelId, GetMirrorCorners(corners) ? corners : nullptr);
}

void DovSceneDefault::FindStageObjects()
{
    const ERLevel* const room = m_pRoomClothing;
    struct Object {
        EMidLotInstance*& slot;
        MidLot::eMidLotObjectType type;
        bool hidden;
    } const objects[] = {
        {m_pBoatObject, MidLot::kBoatType, false},
        {m_pDockObject, MidLot::kDockType, false},
        {m_pMicrophoneObject, MidLot::kPropVokMicrophone, true},
        {m_pVok2Pole, MidLot::kPropVok2Pole, true},
        {m_pVok4Pole, MidLot::kPropVok4Pole, true},
        {m_pVok5Pole, MidLot::kPropVok5Pole, true},
        {m_pVok0Cup, MidLot::kPropVok0Cup, true},
        {m_pVok3Cup, MidLot::kPropVok3Cup, true},
        {m_pVok5Cup, MidLot::kPropVok5Cup, true},
    };
    for (const Object& o : objects) {
        if (o.slot) continue;
        // The slot is a reference, so this fills the scene's own member. An object the room lacks
        // leaves it null, which is why the boat is tested before use.
        o.slot = room->FindMidLotInstance(o.type);
        if (o.slot && o.hidden) o.slot->SetVisible(false);
    }
    if (m_bLeftCupsLoaded) return;
    std::vector<EMidLotInstance*> cups;
    room->GetAllMidLotInstances(MidLot::kPropVokLeftCup, cups);
    // At most three cups are taken, in the order the room lists them, and that order decides which
    // prop kind each becomes.
    for (int32_t i = 0; i < kDovRestCups && size_t(i) < cups.size(); ++i) {
        m_pVokRestCups[i] = cups[size_t(i)];
        m_pVokRestCups[i]->SetVisible(false);
    }
    m_bLeftCupsLoaded = true;
}

void DovSceneDefault::DoFirstUpdate()
{
    WeatherManager* const weather = DovWeather();
    if (!weather) return;
    // Called from DovScene::Update just before its own weather step; the base destructor's Suspend
    // is the counterpart.
    weather->Resume(m_nCurrentGameTime);
    weather->SetForceRain(true);
    weather->SetToDefaultWeather();
}

void DovSceneDefault::DrawRoom(ERC* rc, const EMat4& m)
{
    DrawRoomWithMirror(rc, m, m_mirror);
}

void DovSceneDefault::Update(float dt)
{
    DovScene::Update(dt);
    // A pause holds the slide's clock, the fades and the family's animation, while camera, room
    // and weather run on.
    if (m_bClosingSequenceStarted && !m_bPauseSequence) UpdateClosingSnapshot(dt);
}

// ---------------------------------------------------------------- the family on the stage

uint32_t DovSceneDefault::MapVokIndexToCrewPosition(uint32_t index) const
{
    if (index >= kNumStagePositions) return index;
    // Until the show starts, row 0 applies whatever the current slide is.
    const uint32_t row = m_bClosingSequenceStarted ? uint32_t(m_eCurrentSlide) : 0;
    return kDovToCAFPositionMap[row][index];
}

void DovSceneDefault::GetVokOrient(uint32_t index, EMat4& m) const
{
    m.Id();
    if (index >= kNumStagePositions || !m_pBoatObject) return;
    EAnimController* const ac = m_pBoatObject->GetAnimController();
    const uint32_t bone = kVokBoatLocatorBones[index];
    // The boat needs more nodes than the bone's number, so at least 30 for the last place;
    // otherwise m stays the identity.
    if (ac->GetNodeCount() > int32_t(bone)) ac->CalcNodeOrient(int32_t(bone), m);
}

uint32_t DovSceneDefault::PropKindForVok(uint32_t index) const
{
    const uint32_t position = MapVokIndexToCrewPosition(index);
    if (position >= kNumStagePositions) return 0;
    // In slide 1 of the show, person 0 has crew position 4, which gives kind 10: the microphone,
    // held by bone 53.
    return kDovSnapShotProps[m_eCurrentSlide][position];
}

EMidLotInstance* DovSceneDefault::GetPropOfKind(uint32_t kind) const
{
    switch (kind) {
        case 1:
            return m_pVok0Cup;
        case 2:
            return m_pVokRestCups[0];
        case 3:
            return m_pVokRestCups[1];
        case 4:
            return m_pVok3Cup;
        case 5:
            return m_pVokRestCups[2];
        case 6:
            return m_pVok5Cup;
        case 7:
            return m_pVok2Pole;
        case 8:
            return m_pVok4Pole;
        case 9:
            return m_pVok5Pole;
        case 10:
            return m_pMicrophoneObject;
        default:
            return nullptr;
    }
}

EMidLotInstance* DovSceneDefault::GetPropForVok(uint32_t index) const
{
    return GetPropOfKind(PropKindForVok(index));
}

uint32_t DovSceneDefault::GetPropBoneForVok(uint32_t index) const
{
    const uint32_t kind = PropKindForVok(index);
    return kind < kNumProps ? kDovPropBones[kind] : 0;
}

// ---------------------------------------------------------------- the closing show

bool DovSceneDefault::IsClosingSequenceComplete() const
{
    // The show already counts as complete when the last slide's fade begins, kFadeSeconds before
    // its 7 seconds are up.
    return m_eCurrentSlide == DOV_SCENE_SLIDE_COMPLETED ||
           (m_eCurrentSlide == DOV_SCENE_SLIDE_CAPSIZING && m_fader.IsFadingIn());
}

float DovSceneDefault::GetSceneFade() const
{
    // UpdateClosingSnapshot goes on starting fades after the end, so a completed show reports 1
    // whatever the fader holds.
    return m_eCurrentSlide == DOV_SCENE_SLIDE_COMPLETED ? 1.0f : m_fader.GetFadeOpacity();
}

bool DovSceneDefault::SwitchCellPhone(const char* name)
{
    // Fails until the phone's screen has loaded; UpdateClosingSnapshot repeats its first call on
    // later frames until it gets through.
    if (!m_pCelPhoneScreen || !m_pCelPhoneScreen->IsLoaded()) return false;
    if (_gpKelViewer) _gpKelViewer->NewCallFunction(name, nullptr, 0, nullptr, 0);
    PlayDovSound(kPhoneSound);
    return true;
}

void DovSceneDefault::PlayClosingSequence()
{
    if (m_bClosingSequenceStarted) return;
    // Referenced and let go at once: the show's data stays cached.
    if (_datasetman.AddRef(kOpeningDatasetName)) _datasetman.DelRef(kOpeningDatasetName, ENABLE_CACHING);
    m_fCurrentSlideDuration = 0.0f;
    m_fader.FadeActivate();
    if (!m_pCelPhoneScreen) {
        m_pCelPhoneScreen = new CELTarget;
        m_bLoadingCelPhone = true;
    }
    m_bClosingSequenceStarted = true;
    // The opening slide's sound has to be played here, because AdvanceClosingSnapshot plays the
    // sound of the slide it moves to.
    PlayDovSound(kSnapShotSamples[0]);
    if (CAFTarget* const family = m_pMediator ? m_pMediator->GetCAFTarget() : nullptr) family->FreezeVokAnimations();
    if (m_pBoatObject) m_pBoatObject->FreezeAnimation();
}

void DovSceneDefault::UpdateClosingSnapshot(float dt)
{
    m_fCurrentSlideDuration += dt;
    if (m_bLoadingCelPhone && SwitchCellPhone(kDovPhoneFirstState)) m_bLoadingCelPhone = false;
    // Advancing sets the slide's time back to 0, so the fade check below measures against the new
    // slide's duration and does not start a fade for the old one.
    if (m_fCurrentSlideDuration >= kSnapShotIntervalDuration[m_eCurrentSlide]) AdvanceClosingSnapshot();
    if (!m_fader.IsFadingIn()) CheckStartFade();
    m_fader.FadeUpdate(dt);
    // A finished fade is removed with zero length, so that the next slide shows and can start a
    // fade of its own.
    if (m_fader.IsFadedIn() && m_eCurrentSlide != DOV_SCENE_SLIDE_COMPLETED) m_fader.FadeOut(0.0f);
    if (CAFTarget* const family = m_pMediator ? m_pMediator->GetCAFTarget() : nullptr) family->UpdateVokAnimations();
}

void DovSceneDefault::CheckStartFade()
{
    // With a fade of 0.5 seconds, for example, a 5-second slide would begin it at 4.5.
    if (m_fCurrentSlideDuration >= kSnapShotIntervalDuration[m_eCurrentSlide] - kFadeSeconds)
        m_fader.FadeIn(kFadeSeconds);
}

// The slides run 0, 1, 3, 2, 4, 5; each but the last shows its phone state
// and plays its sound as it comes.
void DovSceneDefault::AdvanceClosingSnapshot()
{
    WeatherManager* const weather = DovWeather();
    eSlideShowSequence next = m_eCurrentSlide;
    // The weather is set on leaving a slide, for the one that follows. Leaving the opening changes
    // nothing, so the fishing slide keeps what DoFirstUpdate set up.
    switch (m_eCurrentSlide) {
        case DOV_SCENE_SLIDE_OPENING:
            next = DOV_SCENE_SLIDE_FISHING;
            break;
        case DOV_SCENE_SLIDE_FISHING:
            next = DOV_SCENE_SLIDE_SINGING;
            SetDovWeather("stormy", 1);
            break;
        case DOV_SCENE_SLIDE_SINGING:
            next = DOV_SCENE_SLIDE_DRINKING;
            SetDovWeather("hurricane", 2);
            break;
        case DOV_SCENE_SLIDE_DRINKING:
            next = DOV_SCENE_SLIDE_CAPSIZING;
            if (weather) weather->SetForceRain(true);
            SetDovWeather("rainy", 1);
            break;
        case DOV_SCENE_SLIDE_CAPSIZING:
            next = DOV_SCENE_SLIDE_COMPLETED;
            SetDovWeather("clear", 0);
            if (weather) {
                weather->ClearWeatherEvents();
                // Without this the forced rain would last until the scene is destroyed.
                weather->SetForceRain(false);
            }
            break;
        default:
            // The completed slide has a duration of 0, so later updates come here each time;
            // returning leaves boat and family as they are.
            return;
    }
    if (next != DOV_SCENE_SLIDE_COMPLETED) {
        SwitchCellPhone(kSnapShotPhoneStates[next]);
        PlayDovSound(kSnapShotSamples[next]);
    }
    // Must be set before the family screen is told, since the crew position and prop lookups read
    // it.
    m_eCurrentSlide = next;
    // Time beyond the limit is dropped, not carried over: a slide left at 5.02 seconds still
    // starts the next at 0.
    m_fCurrentSlideDuration = 0.0f;
    if (m_pBoatObject) {
        EAnimController* const ac = m_pBoatObject->GetAnimController();
        // The boat was frozen when the show began, so its controller is updated by hand here to
        // take up the new animation.
        ac->SetTrackAnim(E_AC_IDLE_TRACK, kSnapShotBoatAnimations[next], -1, -1.0f, nullptr);
        ac->Update(nullptr, nullptr, EVec3(1.0f));
    }
    CAFTarget* const family = m_pMediator ? m_pMediator->GetCAFTarget() : nullptr;
    if (!family) return;
    // The family screen poses its members and hands them their props.
    family->UpdateVokAnimationTracksForNewSlide(next);
}
