/*
 * Plays one of two timed end sequences of seven stages each, then asks the player whether to go on
 * playing or to see the credits. StartSequence takes the input, pauses the game and requests the
 * models. UpdateSequenceManager then moves the stage clock, polls the asynchronous loads and runs
 * the fade, and RenderSequence draws the result. Two background slots take turns, one on show
 * while the other loads the next stage's model. The last advance clears the sequence and opens a
 * dialog, whose answer gives back pause and input either directly or through EndCredits.
 */
#include "target/game/hub/GameData.h"
#include "target/game/hub/SequenceManager.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/GameTime.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/EndGameCreditsManager.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/UITargets.h"
#include "target/game/weather/WeatherManager.h"

#include <memory>

namespace {

using Triple = SequenceManager::Triple;
constexpr int32_t kStages = SequenceManager::kNumStages;
constexpr int32_t kVoks = SequenceManager::kNumVoks;

// Stands for a stage without a background; LoadBackgroundModel requests nothing when an id of the
// triple is 0.
constexpr Triple kNoTriple = {0, 0, 0};
// Indexed by stage, each row in the order character, model, animation, as RequestModel reads it.
// Row 0 is not requested, because the lookup uses the current stage plus one. Row 2 is empty, so
// the catamaran's boat stage runs with an empty background slot.
constexpr Triple kCatBackgrounds[kStages] = {
    {0, 0, 0},
    {0x9AA43F4A, 0x9AA43F4A, 0xF5BF0FBA},
    {0, 0, 0},
    {0x04C0AAE9, 0x04C0AAE9, 0xA4C8FEF7},
    {0xEDA30FDC, 0xEDA30FDC, 0x57ECD69B},
    {0x74AA5E66, 0x74AA5E66, 0x45597975},
    {0x03AD6EF0, 0x03AD6EF0, 0xFDE51E10},
};
constexpr Triple kRadioBackgrounds[kStages] = {
    {0, 0, 0},
    {0x73C79A7F, 0x73C79A7F, 0x1C749992},
    {0x04C0AAE9, 0x04C0AAE9, 0xA4C8FEF7},
    {0x9AA43F4A, 0x9AA43F4A, 0xEF50B1FE},
    {0xEDA30FDC, 0xEDA30FDC, 0x57ECD69B},
    {0x74AA5E66, 0x74AA5E66, 0x45597975},
    {0x03AD6EF0, 0x03AD6EF0, 0xFDE51E10},
};
constexpr Triple kCatamaranTriple = {0xCD92AB0E, 0xCD92AB0E, 0xCE3B10F7};
// One row per common object, in the order of the eCOMMON_ values. The last five share their
// character and model ids and differ in the animation id.
constexpr Triple kCommonModels[eCOMMON_COUNT] = {
    {0xDD7C82AA, 0xDD7C82AA, 0xDAD21351}, {0xDA56D08E, 0xDA56D08E, 0x716725FC}, {0x5C3C7B1A, 0x5C3C7B1A, 0x962B392F},
    {0x5C3C7B1A, 0x5C3C7B1A, 0x019722E4}, {0x5C3C7B1A, 0x5C3C7B1A, 0x989E735E}, {0x5C3C7B1A, 0x5C3C7B1A, 0xEF9943C8},
    {0x5C3C7B1A, 0x5C3C7B1A, 0x71FDD66B},
};

// Added to the camera, the people and the models alike, so a stage keeps its composition wherever
// it is placed. A change to one of these users alone would pull the picture apart.
const EVec3 kDefaultOffset(0.0f, 0.0f, 454.0f);
const EVec3 kCatamaranOffset(16.0f, 61.0f, 0.0f);
const EVec3 kCatamaranLocator(-3.0f, 0.0f, 0.0f);
const EVec3 kDefaultStageCameraPos(-4.593f, -5.875f, 1.0f);
const EVec3 kDefaultStageCameraLookAt(0.0f, 0.0f, 0.0f);

const EVec3 kNearCamera(-0.138f, -2.493f, 1.757f);
const EVec3 kFarCamera(-0.138f, -3.293f, 2.0f);
const EVec3 kLookAt(-0.106f, -0.356f, 1.757f);
// Camera places relative to the stage's offset, indexed by stage. Stage 2 looks from (-5, -5, 1)
// to (0, 0, 1); with the catamaran offset (16, 61, 0) that becomes (11, 56, 1) to (16, 61, 1).
const EVec3 kCatCameraPos[kStages] = {kNearCamera, kNearCamera, EVec3(-5.0f, -5.0f, 1.0f), kNearCamera, kNearCamera,
                                      kNearCamera, kFarCamera};
const EVec3 kCatCameraLookAt[kStages] = {
    kLookAt, EVec3(-0.106f, -0.356f, 1.957f), EVec3(0.0f, 0.0f, 1.0f), kLookAt, kLookAt, kLookAt, kLookAt};
// The radio sequence has no look-at table of its own: each of its stages looks at kLookAt.
const EVec3 kRadioCameraPos[kStages] = {kNearCamera, kNearCamera, kNearCamera, kNearCamera,
                                        kNearCamera, kNearCamera, kFarCamera};

// The people's places of a stage: person 0's and the others'.
struct VokPlaces {
    EVec3 first;
    EVec3 others;
};
const EVec3 kOrigin(0.0f, 0.0f, 0.0f);
const EVec3 kSeeBoatPlace(0.5f, -1.0f, 0.0f);
const EVec3 kHomePlace(-2.0f, -3.0f, 0.0f);
// Row 2 is not read during the boat stage, since PositionVoksForCurrent turns to bone rendering
// there and returns first. Row 0 also serves when no sequence runs.
const VokPlaces kCatSequenceVokLocs[kStages] = {
    {kOrigin, kOrigin}, {EVec3(-4.0f, 0.0f, 0.0f), kOrigin}, {kOrigin, kOrigin},
    {kOrigin, kOrigin}, {kSeeBoatPlace, kSeeBoatPlace},      {kHomePlace, kHomePlace},
    {kOrigin, kOrigin},
};
const VokPlaces kRadioSequenceVokLocs[kStages] = {
    {kOrigin, kOrigin},
    {kOrigin, kOrigin},
    {kOrigin, kOrigin},
    {kOrigin, kOrigin},
    {kSeeBoatPlace, kSeeBoatPlace},
    {kHomePlace, kHomePlace},
    {kOrigin, kOrigin},
};

constexpr const char* kIdle = "adult-idle-01";
using VokAnims = const char* [kVoks];
// One name per person and stage. Names are set for the hidden people too; who is seen is decided
// by the render toggles in AdvanceCatamaran and AdvanceRadio.
constexpr VokAnims kCatSequenceVokAnimations[kStages] = {
    {kIdle, kIdle, kIdle, kIdle, kIdle, kIdle},
    {"a-EndGame-pushBoat", kIdle, kIdle, kIdle, kIdle, kIdle},
    {"a-seeBoat-alt-vok0", "a-seeBoat-alt-vok1", "a-seeBoat-alt-vok2", "a-seeBoat-alt-vok3", "a-seeBoat-alt-vok4",
     "a-seeBoat-alt-vok5"},
    {kIdle, kIdle, kIdle, kIdle, kIdle, kIdle},
    {"a-SeeBoat-vok0", "a-SeeBoat-vok1", "a-SeeBoat-vok2", "a-SeeBoat-vok3", "a-SeeBoat-vok4", "a-SeeBoat-vok5"},
    {"a-arriveHome", kIdle, kIdle, kIdle, kIdle, kIdle},
    {"a-paybills-pose", kIdle, kIdle, kIdle, kIdle, kIdle},
};
constexpr VokAnims kRadioSequenceVokAnimations[kStages] = {
    {kIdle, kIdle, kIdle, kIdle, kIdle, kIdle},
    {kIdle, kIdle, kIdle, kIdle, kIdle, kIdle},
    {kIdle, kIdle, kIdle, kIdle, kIdle, kIdle},
    {"a-Wave-vok1", kIdle, kIdle, kIdle, kIdle, kIdle},
    {"a-SeeBoat-vok0", "a-SeeBoat-vok1", "a-SeeBoat-vok2", "a-SeeBoat-vok3", "a-SeeBoat-vok4", "a-SeeBoat-vok5"},
    {"a-arriveHome", kIdle, kIdle, kIdle, kIdle, kIdle},
    {"a-paybills-pose", kIdle, kIdle, kIdle, kIdle, kIdle},
};

// Null before the controller manager exists, so callers test it.
EController* SequenceController()
{
    return _pCtrlMan ? _pCtrlMan->GetController(0) : nullptr;
}

// Returns the owning pointer by reference, so that GetSingleton can fill it and ResetForTest can
// empty it.
std::unique_ptr<SequenceManager>& Instance()
{
    static std::unique_ptr<SequenceManager> s_manager;
    return s_manager;
}

}  // namespace

// Seconds per stage at a simulator speed factor of 1. A full run takes 2 + 5 * 5 + 7 = 34 seconds
// of this clock.
const float SequenceManager::kCatDuration[kNumStages] = {2.0f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 7.0f};
const float SequenceManager::kRadioDuration[kNumStages] = {2.0f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 7.0f};
// Indexed by the stage just entered. Starting a sequence plays nothing, so the first sample heard
// is entry 1, when the opening ends.
const uint32_t SequenceManager::kCatSamples[kNumStages] = {0xCFE9E784, 0x56E0B63E, 0x21E786A8, 0x8497EED0,
                                                           0x6DF44BE5, 0xBF83130B, 0xC884239D};
const uint32_t SequenceManager::kRadioSamples[kNumStages] = {0x6A998FFC, 0xF390DE46, 0x8497EED0, 0x1AF37B73,
                                                             0x6DF44BE5, 0xF4FD1A5F, 0x83FA2AC9};

// Builds the manager on the first call, and again on the next call after ResetForTest.
SequenceManager* SequenceManager::GetSingleton()
{
    std::unique_ptr<SequenceManager>& manager = Instance();
    if (!manager) manager.reset(new SequenceManager);
    return manager.get();
}

void SequenceManager::ResetForTest()
{
    Instance().reset();
}

SequenceManager::SequenceManager() = default;

// Gives back the references of all the model slots. The credits manager is owned here; EndCredits
// nulls the pointer, so it is not deleted twice.
SequenceManager::~SequenceManager()
{
    delete m_pCreditsManager;
    for (ModelSlot& slot : m_background) ReleaseModel(slot);
    ReleaseModel(m_catamaran);
    for (ModelSlot& slot : m_common) ReleaseModel(slot);
}

// The stage number of whichever sequence runs, used as an index into the stage tables. It is 0
// without a sequence, so the lookups made right after the end still land on a valid row.
int32_t SequenceManager::CurrentStage() const
{
    if (m_eCurrentSequence == eSEQUENCE_CATAMARAN) return m_eSequenceCatCurrent;
    if (m_eCurrentSequence == eSEQUENCE_RADIORESCUE) return m_eSequenceRadioCurrent;
    return 0;
}

float SequenceManager::CurrentStageDuration() const
{
    const int32_t stage = CurrentStage();
    return m_eCurrentSequence == eSEQUENCE_RADIORESCUE ? kRadioDuration[stage] : kCatDuration[stage];
}

// The catamaran's boat stage is the one stage played elsewhere, at (16, 61, 0); every other case,
// also no sequence, gives (0, 0, 454). Callers must set the new stage before they ask.
EVec3 SequenceManager::GetCurrentOffset() const
{
    return m_eCurrentSequence == eSEQUENCE_CATAMARAN && m_eSequenceCatCurrent == eSEQUENCE_CAT_BOAT ? kCatamaranOffset
                                                                                                    : kDefaultOffset;
}

// ---------------------------------------------------------------- the run

void SequenceManager::StartSequence(eSequenceType type)
{
    // The capsizing has no stages: starting it would run off the tables.
    if (m_eCurrentSequence != eSEQUENCE_NONE || (type != eSEQUENCE_CATAMARAN && type != eSEQUENCE_RADIORESCUE)) return;
    // A filter id of 0 means the input has not been taken yet. The id is kept because
    // GiveBackInput needs it to remove the filter.
    if (m_filterId == 0) {
        if (UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager)
            screens->LoadUIScreen(UIScreenID_VokSwitcherHide);
        if (EController* const ctrl = SequenceController())
            m_filterId = ctrl->AddFilter(0xFFFFFFFF, "SequenceMgr", kFilterPriority);
        H2DTarget* const hud = GetGameData()->m_pH2DTarget;
        if (hud && hud->m_pActionMenu) hud->m_pActionMenu->CloseMenu(false);
    }
    // Matched by the ReleasePause in DialogYesNoSelectionCallback or in EndCredits, whichever ends
    // the run. A new way out must release it as well.
    H2DTarget::IncPause(true);
    // The cache is filled before the renderer takes its people from it; the other order could
    // leave people out.
    if (Neighborhood* const hood = Globs::pNeighborhood) hood->GetVokCache().ForceFillVokCache();
    ReleaseAllBackgroundModels();
    m_CachedVokRenderer.AddAllCachedVoksForRendering();
    // The sequence and its stage must be set before the first background is requested, because
    // NextBackgroundTriple picks the table and row from them. Both stage counters are reset,
    // whichever sequence starts.
    m_eCurrentSequence = type;
    m_fCurrentStageDuration = 0.0f;
    m_eSequenceCatCurrent = eSEQUENCE_CAT_OPENING;
    m_eSequenceRadioCurrent = eSEQUENCE_RADIO_OPENING;
    // Slot 0 is current and stays empty during the opening. Slot 1 gets the model of stage 1,
    // which comes on show at the first swap.
    LoadBackgroundModel(1);
    m_Fader.FadeActivate();
    if (type == eSEQUENCE_CATAMARAN) LoadCatamaranModel();
    LoadAllCommonModels();
    // The opening shows nobody; each later stage turns on the people it needs.
    m_CachedVokRenderer.TurnOffAllVoks();
}

// One step of the run, with seconds scaled by the simulator's speed, or taken as they are without
// a simulator. While m_bPauseSequence is set, clock, loads and fade all stand still.
void SequenceManager::UpdateSequenceManager(float seconds)
{
    if (m_eCurrentSequence == eSEQUENCE_NONE || m_bPauseSequence) return;
    const cSimulator* const sim = GetSimulator();
    const float d = seconds * (sim ? cSimulator::TranslateSpeedToFloat(sim->GetSpeed()) : 1.0f);
    // Copied first, because UpdateSequence may end the run and set m_eCurrentSequence to none
    // while the rest of this step still needs the type.
    const eSequenceType type = m_eCurrentSequence;
    UpdateSequence(type, d);
    UpdateBackgroundObjectForCurrentSlide();
    m_CachedVokRenderer.Update();
    if (EMidLotInstance* const background = m_background[m_iCurrentBackgroundIndex].instance) background->Update();
    if (type == eSEQUENCE_CATAMARAN) {
        // Called on every step, but the load flag lets a request through once; after that the call
        // is just a test, and the next line polls for the result.
        LoadCatamaranModel();
        if (IsCatamaranModelLoaded()) m_catamaran.instance->Update();
    }
    LoadAllCommonModels();
    UpdateCommonModels();
    // A fade under way is left to finish; starting it again on each step would hold it at its
    // beginning.
    if (!m_Fader.IsFadingIn() && !m_Fader.IsFadingOut()) CheckStartFade(d);
    m_Fader.FadeUpdate(d);
    // Once the black cover is complete it starts to clear, by which time the stage behind it has
    // changed or is about to.
    if (m_Fader.IsFadedIn()) m_Fader.FadeOut(kFadeFromBlack);
}

// Starts the fade early enough to be complete when the stage ends. The step d is subtracted too,
// so the fade starts one step early rather than one step late: for a 5 second stage, once the
// clock reaches 5 - kFadeToBlack - d.
void SequenceManager::CheckStartFade(float d)
{
    if (m_fCurrentStageDuration >= CurrentStageDuration() - kFadeToBlack - d) m_Fader.FadeIn(kFadeToBlack);
}

// Moves the stage clock and advances by one stage at most. Time beyond the end is dropped: a clock
// at 5.1 of 5 seconds restarts at 0, not 0.1.
void SequenceManager::UpdateSequence(eSequenceType type, float d)
{
    m_fCurrentStageDuration += d;
    if (m_fCurrentStageDuration >= CurrentStageDuration()) AdvanceSequence(type);
    // From the middle of a stage on, 2.5 seconds into a 5 second one, the next background loads
    // into the slot not on show. The sequence is tested again because the line above may have
    // ended it.
    if (m_eCurrentSequence != eSEQUENCE_NONE && m_fCurrentStageDuration >= 0.5f * CurrentStageDuration())
        LoadBackgroundModel(1 - m_iCurrentBackgroundIndex);
}

// Changes the stage first and then rebuilds everything that depends on it: camera, people and
// background read the new stage. It also runs when the sequence has just ended, and then puts the
// camera back and releases the last background.
void SequenceManager::AdvanceSequence(eSequenceType type)
{
    m_fCurrentStageDuration = 0.0f;
    // Hides everyone before the stage changes, so each stage names just the people it shows and
    // nobody is carried over.
    m_CachedVokRenderer.TurnOffAllVoks();
    if (type == eSEQUENCE_CATAMARAN)
        AdvanceCatamaran();
    else if (type == eSEQUENCE_RADIORESCUE)
        AdvanceRadio();
    SetUpCameraForCurrentStage();
    PositionVoksForCurrent();
    AnimateVoksForCurrent();
    // The outgoing slot is released before the swap. One still loading keeps its request, and
    // LoadBackgroundModel will not reuse it until the load has been taken up.
    ModelSlot& current = m_background[m_iCurrentBackgroundIndex];
    if (!current.loading) ReleaseModel(current);
    SwapBackgroundCache();
    // The slot now on show may have been loaded under the previous stage, so it gets its matrix
    // here, with the new stage's offset.
    PositionBackgroundModel();
    UpdateBackgroundObjectForCurrentSlide();
    // Allows one new background request, which UpdateSequence makes in the second half of the new
    // stage.
    m_bBackgroundLoadNeeded = true;
}

void SequenceManager::PlayStageSound(const uint32_t (&samples)[kNumStages], int32_t stage)
{
    UIAUDIO::Instance()->PlaySound(samples[stage]);
}

// Each case sets the new stage before it positions anything, as the positions are looked up by
// stage. Stages that turn nobody on, such as eSEQUENCE_CAT_BOAT2, play without people.
void SequenceManager::AdvanceCatamaran()
{
    // Null while the model is not loaded; the track animations are then skipped.
    EAnimController* const boat = m_catamaran.instance ? m_catamaran.instance->GetAnimController() : nullptr;
    switch (m_eSequenceCatCurrent) {
        case eSEQUENCE_CAT_OPENING:
            m_eSequenceCatCurrent = eSEQUENCE_CAT_PUSHING;
            SetupInitialSequenceStage();
            if (boat) boat->SetTrackAnim(1, kCatamaranStageOneAnim, 0, 0.0f, nullptr);
            m_CachedVokRenderer.SetVokRenderToggle(0, true);
            PositionCatamaranForNewSlide();
            break;
        case eSEQUENCE_CAT_PUSHING:
            m_eSequenceCatCurrent = eSEQUENCE_CAT_BOAT;
            PositionCatamaranForNewSlide();
            if (boat) boat->SetTrackAnim(1, kCatamaranStageTwoAnim, 0, 0.0f, nullptr);
            for (int32_t n = 0; n < kVoks; ++n) m_CachedVokRenderer.SetVokRenderToggle(n, true);
            break;
        case eSEQUENCE_CAT_BOAT:
            m_eSequenceCatCurrent = eSEQUENCE_CAT_BOAT2;
            break;
        case eSEQUENCE_CAT_BOAT2:
            m_eSequenceCatCurrent = eSEQUENCE_CAT_BOAT3;
            for (int32_t n = 0; n < kVoks; ++n) m_CachedVokRenderer.SetVokRenderToggle(n, true);
            break;
        case eSEQUENCE_CAT_BOAT3:
            m_eSequenceCatCurrent = eSEQUENCE_CAT_HOME;
            m_CachedVokRenderer.SetVokRenderToggle(0, true);
            break;
        case eSEQUENCE_CAT_HOME:
            m_eSequenceCatCurrent = eSEQUENCE_CAT_BILLS;
            m_CachedVokRenderer.SetVokRenderToggle(0, true);
            PositionCommonModelsForNewSlide();
            break;
        // The last stage is over. Clearing the sequence stops further updates, and the return
        // skips the sound, as no new stage was entered.
        default:
            m_eCurrentSequence = eSEQUENCE_NONE;
            SpawnYesNoDialog(DIALOG_NAV_RETURN_TO_ISLAND, EGlobal::GetNewUIString("the_end_boat", ""), BString2(), 1,
                             nullptr);
            return;
    }
    PlayStageSound(kCatSamples, m_eSequenceCatCurrent);
}

// Works as AdvanceCatamaran does, without a boat to place. The interior and boat stages turn
// nobody on; the waving stage shows person 0 and the crew stage all six.
void SequenceManager::AdvanceRadio()
{
    switch (m_eSequenceRadioCurrent) {
        case eSEQUENCE_RADIO_OPENING:
            m_eSequenceRadioCurrent = eSEQUENCE_RADIO_INTERIOR;
            SetupInitialSequenceStage();
            break;
        case eSEQUENCE_RADIO_INTERIOR:
            m_eSequenceRadioCurrent = eSEQUENCE_RADIO_BOAT;
            break;
        case eSEQUENCE_RADIO_BOAT:
            m_eSequenceRadioCurrent = eSEQUENCE_RADIO_WAVING;
            m_CachedVokRenderer.SetVokRenderToggle(0, true);
            break;
        case eSEQUENCE_RADIO_WAVING:
            m_eSequenceRadioCurrent = eSEQUENCE_RADIO_CREW;
            for (int32_t n = 0; n < kVoks; ++n) m_CachedVokRenderer.SetVokRenderToggle(n, true);
            break;
        case eSEQUENCE_RADIO_CREW:
            m_eSequenceRadioCurrent = eSEQUENCE_RADIO_HOME;
            m_CachedVokRenderer.SetVokRenderToggle(0, true);
            break;
        case eSEQUENCE_RADIO_HOME:
            m_eSequenceRadioCurrent = eSEQUENCE_RADIO_BILLS;
            m_CachedVokRenderer.SetVokRenderToggle(0, true);
            PositionCommonModelsForNewSlide();
            break;
        default:
            m_eCurrentSequence = eSEQUENCE_NONE;
            SpawnYesNoDialog(DIALOG_NAV_RETURN_TO_ISLAND, EGlobal::GetNewUIString("the_end_radio", ""), BString2(), 1,
                             nullptr);
            return;
    }
    PlayStageSound(kRadioSamples, m_eSequenceRadioCurrent);
}

// Runs once per sequence, when the opening ends. The clock is set to 12:00:00 of the current game
// day and the weather to clear, so the light does not depend on when the player finished. The sun
// and moon are shifted by the stage's offset; DialogYesNoSelectionCallback sets that shift back to
// zero.
void SequenceManager::SetupInitialSequenceStage()
{
    if (cSimulator* const sim = GetSimulator()) {
        GameTime noon = sim->GetCurrentGameTime();
        int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        noon.GetTimeParts(year, month, day, hour, minute, second);
        noon.SetTime(year, month, day, 12, 0, 0);
        sim->SetGameTime(noon);
    }
    if (WeatherManager* const weather = GetWeatherManager()) {
        weather->SetSunMoonAdditionalOffset(GetCurrentOffset());
        weather->SetWeatherState("clear", 0, true);
    }
}

void SequenceManager::SetUpCameraForCurrentStage()
{
    EVoksCam* const cam = CameraManager::GetSingleton() ? CameraManager::GetSingleton()->GetCamera() : nullptr;
    if (!cam) return;
    // After the end, the camera returns to the mode it had, provided this class was the one that
    // changed it.
    if (m_bCameraResetNeeded && m_eCurrentSequence == eSEQUENCE_NONE) {
        cam->SetMode(EVoksCam::CAM_MODE_LASTMODE);
        m_bCameraResetNeeded = false;
        return;
    }
    // The flag is set only on a real change of mode. A camera that was static beforehand stays
    // static and gets the default stage place in the last branch.
    if (cam->GetMode() != EVoksCam::CAM_MODE_STATIC) {
        cam->SetMode(EVoksCam::CAM_MODE_STATIC);
        m_bCameraResetNeeded = true;
    }
    const int32_t stage = CurrentStage();
    if (m_eCurrentSequence == eSEQUENCE_CATAMARAN) {
        const EVec3 offset = GetCurrentOffset();
        cam->UpdateStaticCamera(kCatCameraPos[stage] + offset, kCatCameraLookAt[stage] + offset);
    } else if (m_eCurrentSequence == eSEQUENCE_RADIORESCUE) {
        const EVec3 offset = GetCurrentOffset();
        cam->UpdateStaticCamera(kRadioCameraPos[stage] + offset, kLookAt + offset);
    } else {
        cam->UpdateStaticCamera(kDefaultStageCameraPos, kDefaultStageCameraLookAt);
    }
}

// Places the people at their table position plus the stage's offset. Person 0 has a place of his
// own and the other five share one.
void SequenceManager::PositionVoksForCurrent()
{
    if (m_eCurrentSequence == eSEQUENCE_CATAMARAN && m_eSequenceCatCurrent == eSEQUENCE_CAT_BOAT) {
        // The six ride the catamaran, oriented by its animation.
        m_CachedVokRenderer.TurnOnBoneRendering();
        return;
    }
    // Undoes the boat stage's mode; without it the people would go on following the catamaran
    // instead of their places.
    m_CachedVokRenderer.TurnOffBoneRendering();
    const VokPlaces& places = m_eCurrentSequence == eSEQUENCE_RADIORESCUE ? kRadioSequenceVokLocs[CurrentStage()]
                                                                          : kCatSequenceVokLocs[CurrentStage()];
    const EVec3 offset = GetCurrentOffset();
    for (int32_t n = 0; n < kVoks; ++n)
        m_CachedVokRenderer.SetVokPosition(n, (n == 0 ? places.first : places.others) + offset);
}

void SequenceManager::AnimateVoksForCurrent()
{
    const VokAnims& names = m_eCurrentSequence == eSEQUENCE_RADIORESCUE ? kRadioSequenceVokAnimations[CurrentStage()]
                                                                        : kCatSequenceVokAnimations[CurrentStage()];
    for (int32_t n = 0; n < kVoks; ++n) m_CachedVokRenderer.SetVokAnimation(n, names[n]);
}

// Gives the orientation of the catamaran's node 0, the same for each person since the index is
// unused. Until the model is loaded the matrix is the identity.
void SequenceManager::GetVokOrientationForBoneRendering(int32_t, EMat4& out)
{
    out.Id();
    if (IsCatamaranModelLoaded()) m_catamaran.instance->GetAnimController()->CalcNodeOrient(0, out);
}

// ---------------------------------------------------------------- models

void SequenceManager::RequestModel(ModelSlot& slot, const Triple& triple)
{
    // Gives back whatever the slot held; overwriting the ids first would lose the references to be
    // returned.
    ReleaseModel(slot);
    slot.object = MidLotObject();
    // The ids are stored along with the requests because ReleaseModel gives references back by id,
    // also for a load that has not finished.
    slot.object.charID = triple[0];
    slot.object.modelID = triple[1];
    slot.object.animID = triple[2];
    _characterman.AddRefAsync(triple[0]);
    _modelman.AddRefAsync(triple[1]);
    _animman.AddRefAsync(triple[2]);
    slot.loading = true;
}

// Turns a finished request into an instance and returns true from then on. An empty slot, a
// resource not there yet or a failed creation gives false and leaves the loading flag as it was,
// so the next call tries again.
bool SequenceManager::PollModel(ModelSlot& slot, EMidLotInstance::Kind kind)
{
    if (slot.instance) return true;
    const MidLotObject& o = slot.object;
    if (o.charID == 0 || o.modelID == 0 || o.animID == 0) return false;
    slot.character = _characterman.GetRef(o.charID);
    slot.model = _modelman.GetRef(o.modelID);
    slot.animation = _animman.GetRef(o.animID);
    if (!slot.character || !slot.model || !slot.animation) return false;
    slot.instance = MidLotInstanceFactory::CreateMidLotInstance(kind, &slot.object);
    if (!slot.instance) return false;
    EHouse* const house = EGlobal::GetHouse();
    slot.instance->SetLevel(house ? house->GetRLevel() : nullptr);
    slot.loading = false;
    return true;
}

// The requests' references go back by id: a load still queued is cancelled
// rather than left holding its reference.
void SequenceManager::ReleaseModel(ModelSlot& slot)
{
    const MidLotObject& o = slot.object;
    if (o.charID != 0) _characterman.DelRefAsync(o.charID, ENABLE_CACHING);
    if (o.modelID != 0) _modelman.DelRefAsync(o.modelID, ENABLE_CACHING);
    if (o.animID != 0) _animman.DelRefAsync(o.animID, ENABLE_CACHING);
    slot.character = slot.model = slot.animation = nullptr;
    if (slot.instance) slot.instance->SafeDelete();
    slot.instance = nullptr;
    // Zeroed ids mark the slot as empty: a second release gives nothing back, and PollModel stops
    // asking for the resources.
    slot.object.charID = slot.object.modelID = slot.object.animID = 0;
    slot.loading = false;
}

const uint32_t* SequenceManager::NextBackgroundTriple() const
{
    const int32_t next = CurrentStage() + 1;
    // The last stage, 6, has no successor; row 7 would lie past the tables.
    if (next >= kNumStages) return kNoTriple;
    return m_eCurrentSequence == eSEQUENCE_RADIORESCUE ? kRadioBackgrounds[next] : kCatBackgrounds[next];
}

void SequenceManager::LoadBackgroundModel(int32_t slot)
{
    // A slot still loading is not requested again. With an empty triple the flag stays set, which
    // costs a lookup per step until the next stage.
    if (!m_bBackgroundLoadNeeded || m_background[slot].loading) return;
    const uint32_t* const triple = NextBackgroundTriple();
    if (triple[0] == 0 || triple[1] == 0 || triple[2] == 0) return;
    RequestModel(m_background[slot], {triple[0], triple[1], triple[2]});
    m_bBackgroundLoadNeeded = false;
}

// Polls one slot. On the step its instance appears, the current background is positioned, not
// necessarily this slot's; a model loaded ahead gets its matrix in AdvanceSequence after the swap.
bool SequenceManager::IsBackgroundModelLoaded(int32_t slot)
{
    const bool had = m_background[slot].instance != nullptr;
    const bool loaded = PollModel(m_background[slot], EMidLotInstance::kBackgroundType);
    if (loaded && !had) PositionBackgroundModel();
    return loaded;
}

void SequenceManager::ReleaseBackgroundModel(int32_t slot)
{
    ReleaseModel(m_background[slot]);
}

// Also resets the index and the load flag, so StartSequence can count on slot 0 being current and
// slot 1 being free.
void SequenceManager::ReleaseAllBackgroundModels()
{
    ReleaseBackgroundModel(0);
    ReleaseBackgroundModel(1);
    m_iCurrentBackgroundIndex = 0;
    m_bBackgroundLoadNeeded = true;
}

void SequenceManager::PositionBackgroundModel()
{
    EMidLotInstance* const background = m_background[m_iCurrentBackgroundIndex].instance;
    if (!background) return;
    EMat4 m;
    m.Id();
    m.PostTranslate(GetCurrentOffset());
    background->SetDrawMatrix(m);
}

// The background on show goes first; the one loading ahead is polled once the current one is
// ready. When the current slot is empty, as in the opening, neither is polled and the preloaded
// model is taken up after the swap.
void SequenceManager::UpdateBackgroundObjectForCurrentSlide()
{
    if (m_background[m_iCurrentBackgroundIndex].object.charID == 0) return;
    if (IsBackgroundModelLoaded(m_iCurrentBackgroundIndex)) IsBackgroundModelLoaded(1 - m_iCurrentBackgroundIndex);
}

void SequenceManager::LoadCatamaranModel()
{
    if (!m_bIsCatamaranLoadNeeded || m_catamaran.loading) return;
    RequestModel(m_catamaran, kCatamaranTriple);
    m_bIsCatamaranLoadNeeded = false;
}

bool SequenceManager::IsCatamaranModelLoaded()
{
    const bool had = m_catamaran.instance != nullptr;
    const bool loaded = PollModel(m_catamaran, EMidLotInstance::kGenericObject);
    // A model that arrives in the middle of a stage missed that stage's positioning, so it is done
    // here once.
    if (loaded && !had) PositionCatamaranForNewSlide();
    return loaded;
}

void SequenceManager::PositionCatamaranForNewSlide()
{
    if (!m_catamaran.instance) return;
    EMat4 m;
    m.Id();
    // The half turn comes before the translation, so the boat turns about its own origin and not
    // about the stage's.
    if (m_eSequenceCatCurrent == eSEQUENCE_CAT_BOAT) m.RotateZ(3.14159265f);
    m.PostTranslate(GetCurrentOffset());
    // Added to the stage's offset: (0, 0, 454) becomes (-3, 0, 454).
    if (m_eSequenceCatCurrent == eSEQUENCE_CAT_PUSHING) m.PostTranslate(kCatamaranLocator);
    m_catamaran.instance->SetDrawMatrix(m);
}

// Requests the common models once, at the start of the run, though the last stage alone shows
// them; that leaves the earlier stages' time for loading.
void SequenceManager::LoadAllCommonModels()
{
    if (!m_bCommonObjectLoadNeeded) return;
    for (int32_t n = 0; n < eCOMMON_COUNT; ++n) {
        if (!m_common[n].loading) RequestModel(m_common[n], kCommonModels[n]);
    }
    m_bCommonObjectLoadNeeded = false;
}

bool SequenceManager::IsCommonModelLoaded(int32_t n)
{
    return PollModel(m_common[n], EMidLotInstance::kGenericObject);
}

void SequenceManager::UpdateCommonModels()
{
    // Serves both sequences, and so relies on the radio's bills stage having the same number as
    // the catamaran's. RenderSequence makes the same comparison.
    if (CurrentStage() != eSEQUENCE_CAT_BILLS) return;
    for (int32_t n = 0; n < eCOMMON_COUNT; ++n) {
        if (IsCommonModelLoaded(n)) m_common[n].instance->Update();
    }
    if (EMidLotInstance* const bill = m_common[eCOMMON_BILLPROP].instance) {
        // The bill sits in the first person's hand.
        EMat4 hand;
        // Taken anew on every step, because the hand moves with the person's animation.
        m_CachedVokRenderer.GetVokBoneOrientation(0, kBillHandBone, hand);
        bill->SetDrawMatrix(hand);
    }
}

void SequenceManager::PositionCommonModelsForNewSlide()
{
    EMat4 m;
    m.Id();
    m.PostTranslate(GetCurrentOffset());
    for (int32_t n = 0; n < eCOMMON_COUNT; ++n) {
        // The bill is left out, since UpdateCommonModels ties it to the hand.
        if (n != eCOMMON_BILLPROP && m_common[n].instance) m_common[n].instance->SetDrawMatrix(m);
    }
}

// ---------------------------------------------------------------- drawing

void SequenceManager::RenderSequence(ERC* rc)
{
    const bool running = m_eCurrentSequence != eSEQUENCE_NONE;
    if (running) m_CachedVokRenderer.Render(rc);
    if (EMidLotInstance* const background = m_background[m_iCurrentBackgroundIndex].instance) {
        background->DoAnimation();
        background->Draw(rc);
    }
    const int32_t stage = CurrentStage();
    if (m_eCurrentSequence == eSEQUENCE_CATAMARAN && (stage == eSEQUENCE_CAT_PUSHING || stage == eSEQUENCE_CAT_BOAT) &&
        m_catamaran.instance) {
        m_catamaran.instance->DoAnimation();
        m_catamaran.instance->Draw(rc);
    }
    if (running && stage == eSEQUENCE_CAT_BILLS) {
        // The props appear together or not at all; a late one would otherwise pop into the scene
        // by itself.
        bool all = true;
        for (const ModelSlot& slot : m_common) all = all && slot.instance;
        for (ModelSlot& slot : m_common) {
            if (!all) break;
            slot.instance->DoAnimation();
            slot.instance->Draw(rc);
        }
    }
    if (!running || !rc) return;
    if (ERShader* const white = GetULMGlobals()->m_pWhiteShader) white->Select(rc, 0);
    // A black rectangle over the whole screen whose alpha is the fade's opacity: 0 leaves the
    // picture untouched, 1 hides it.
    rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
             EVec4(0.0f, 0.0f, 0.0f, m_Fader.GetFadeOpacity()), 0.0f);
}

// ---------------------------------------------------------------- the end

void SequenceManager::SpawnYesNoDialog(eDialogNavOptions nav, const BString2& body, const BString2& title,
                                       int32_t preselected, const CBFunctor1<int>* callback)
{
    // Remembered for DialogYesNoSelectionCallback, which ignores the answer to any other kind of
    // dialog.
    m_DialogNavOption = nav;
    UIDialog& d = m_UIDialog;
    d.number_of_selections = 2;
    d.selection0 = EGlobal::GetNewUIString("yes", "");
    d.selection1 = EGlobal::GetNewUIString("no", "");
    d.body = body;
    d.title = title;
    d.preselected = preselected;
    // Without a callback the answer comes to this manager. The typed null pointers just tell
    // makeFunctor which functor type to build.
    if (callback)
        d.m_cbFtor = *callback;
    else
        d.m_cbFtor =
            makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &SequenceManager::DialogYesNoSelectionCallback);
    d.m_cbFtorZeroInputs = makeFunctor(static_cast<CBFunctor0*>(nullptr), d, &UIDialog::ZeroInputCallback);
    d.m_cbFtorDialogClosed = makeFunctor(static_cast<CBFunctor0*>(nullptr), d, &UIDialog::DialogClosedCallback);
    d.SpawnDialog();
}

// Undoes the input part of StartSequence. A second call does nothing, because the id is 0 by then.
void SequenceManager::GiveBackInput()
{
    if (m_filterId == 0) return;
    if (UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager)
        screens->UnloadUIScreen(UIScreenID_VokSwitcherHide);
    if (EController* const ctrl = SequenceController()) ctrl->RemoveFilter(m_filterId);
    m_filterId = 0;
}

void SequenceManager::DialogYesNoSelectionCallback(int choice)
{
    if (m_DialogNavOption != DIALOG_NAV_RETURN_TO_ISLAND) return;
    // Any answer but 0 leads to the credits. Pause and input stay taken until EndCredits gives
    // them back.
    if (choice != 0) {
        // Made now, while the display still lives: it holds the game's
        // pause from here.
        if (!m_pCreditsManager) m_pCreditsManager = new EndGameCreditsManager;
        m_pCreditsManager->StartCredits();
        return;
    }
    // Answer 0 returns to the game: the sky's shift, the pause and the input are undone here, and
    // the return code reports the sequence as complete.
    if (WeatherManager* const weather = GetWeatherManager()) weather->SetSunMoonAdditionalOffset(EVec3(0.0f));
    H2DTarget::ReleasePause(true);
    GiveBackInput();
    cXObject::SetOverrideDialogReturnCode(kTrueComplete);
}

void SequenceManager::EndCredits()
{
    // Called from the credits manager's own answer, which touches nothing
    // of itself after the call.
    delete m_pCreditsManager;
    // Cleared so that a later run builds a new credits manager and the destructor does not delete
    // this one again.
    m_pCreditsManager = nullptr;
    H2DTarget::ReleasePause(true);
    GiveBackInput();
    cXObject::SetOverrideDialogReturnCode(kTrueComplete);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MAINMENU);
}
