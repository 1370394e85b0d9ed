// The story sequences over the game camera's world: how long they last at a
// speed, the fades between stages, what each stage shows and plays, the
// static camera, a second start, and the end dialog's answers.
#include "tests/target/game/CameraRig.h"
#include "tests/target/game/CameraWorld.h"

#include "common/base/core/EMat4.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/hub/SequenceManager.h"
#include "target/game/ui/targets/EndGameCreditsManager.h"
#include "target/game/animation/CachedVokRenderer.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/UITargets.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/target/game/ui/targets/G2DMovie.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Drives the story sequence manager through two staged sequences, by timed updates or by stepping
// straight to the next stage, and checks what the camera, people, sounds, boat, pause count and
// input filter show. The fixture resets the manager and the static state around it, then points
// the globals at its own screens and weather. A start takes a pause and an input filter. Both are
// held until the end dialog is answered yes, or until the credits that follow a no have ended.
// Tests that reset the manager must fetch m_seq again before using it.
class SequenceManagerTest : public CameraWorld {
protected:
    void SetUp() override
    {
        // The end dialog's question, which the dialog service shows only with
        // a body.
        m_tableWriters = {[](QuickdataImageBuilder& b) {
            AddNewUIStringsTable(b, {{"the_end_boat", u"Back to the island?"}});
        }};
        // The table writer is assigned before the base set-up, and the database is taken from
        // m_folder only after it. Keep that order, or the end dialog may have no question text to
        // show.
        CameraWorld::SetUp();
        GetULMGlobals()->m_pPelmoUiData = m_folder.GetObjectsDatabase();
        SequenceManager::ResetForTest();
        H2DTarget::ResetPauseCountForTest();
        UIAUDIO::Instance()->ResetForTest();
        m_dialogs.emplace();
        StateMachineFlow::ResetForTest();
        GetULMGlobals()->m_pUIScreenManager = &m_screens;
        Globs::pWeatherManager = &m_weather;
        CameraManager::GetSingleton()->SetCamera(m_cam.get());
        Settle(8.0f);
        m_seq = SequenceManager::GetSingleton();
    }
    void TearDown() override
    {
        // The manager goes first, while the camera, screens and weather it worked with are still
        // in place. The globals are then cleared because they point at members of this fixture,
        // which are destroyed after each test.
        SequenceManager::ResetForTest();
        Globs::pNeighborhood = nullptr;
        CameraManager::GetSingleton()->ResetForTest();
        GetULMGlobals()->m_pUIScreenManager = nullptr;
        Globs::pWeatherManager = nullptr;
        m_dialogs.reset();
        GetULMGlobals()->m_pPelmoUiData = nullptr;
        H2DTarget::ResetPauseCountForTest();
        // This code is static and a finished sequence leaves it at kTrueComplete, so it is put
        // back here to keep one test's answer from reaching the next.
        cXObject::SetOverrideDialogReturnCode(kFalseComplete);
        CameraWorld::TearDown();
    }

    // Updates of the given seconds until the sequence is over (at most a
    // minute of them); the seconds they took.
    float RunToTheEnd(eSequenceType type, float step)
    {
        // The time is added after each update, so the result is a whole number of steps and can
        // pass the true end by up to one step. A sequence that never completes gives about 60,
        // which fails the caller's check instead of hanging. One that is not running counts as
        // complete, so the result is then 0.
        float t = 0.0f;
        while (!m_seq->IsSequenceComplete(type) && t < 60.0f) {
            m_seq->UpdateSequenceManager(step);
            t += step;
        }
        return t;
    }

    UIScreenManager m_screens;
    WeatherManager m_weather;
    // Held in an optional so that a test can build a fresh dialog service midway with emplace.
    std::optional<G2DServiceOnHub> m_dialogs;
    SequenceManager* m_seq = nullptr;
};

TEST_F(SequenceManagerTest, ASequenceLastsThirtyFourSecondsAtMediumSpeedAndAFifthOfThatFast)
{
    // Both cases come to 136 updates: 34 / 0.25 and 6.8 / 0.05. The fast step is a fifth of the
    // medium one, just as the fast length is a fifth of 34 seconds.
    const struct {
        cSimulator::ZadSpeed speed;
        float step;
        float seconds;
    } cases[] = {{cSimulator::kSpeedMed, 0.25f, 34.0f}, {cSimulator::kSpeedFast, 0.05f, 6.8f}};
    for (const auto& c : cases) {
        m_sim->SetSpeed(c.speed);
        for (const eSequenceType type : {eSEQUENCE_CATAMARAN, eSEQUENCE_RADIORESCUE}) {
            // Each start after the first follows a sequence that has completed but whose end
            // dialog was not answered. The assertion below shows that such a start is still
            // accepted.
            m_seq->StartSequence(type);
            ASSERT_TRUE(m_seq->IsSequenceStarted(type));
            EXPECT_NEAR(RunToTheEnd(type, c.step), c.seconds, 1e-3f) << int(c.speed) << " " << int(type);
        }
    }
    m_sim->SetSpeed(cSimulator::kSpeedMed);
}

TEST_F(SequenceManagerTest, TheFadeToBlackStartsBeforeEachChangeAndThePictureReturnsOverThreeSeconds)
{
    m_seq->StartSequence(eSEQUENCE_RADIORESCUE);
    constexpr float kStep = 0.01f;
    // A negative mark means "not seen yet", and each mark is set once, at the first update that
    // shows its event. If the fade or the change never comes, a mark stays at -1 and the
    // differences below fail.
    float fadeIn = -1.0f, change = -1.0f, fadeOut = -1.0f, back = -1.0f;
    // At most 600 updates of 0.01 seconds, so six seconds, enough for the first stage change and
    // the fade after it. The loop stops early once the picture is back.
    for (int i = 1; i <= 600 && back < 0.0f; ++i) {
        m_seq->UpdateSequenceManager(kStep);
        const float t = float(i) * kStep;
        // Fading in refers to the black, not to the picture: the screen darkens while IsFadingIn
        // holds and clears while IsFadingOut holds.
        if (fadeIn < 0.0f && m_seq->m_Fader.IsFadingIn()) fadeIn = t;
        if (change < 0.0f && m_seq->m_eSequenceRadioCurrent == eSEQUENCE_RADIO_INTERIOR) change = t;
        if (fadeOut < 0.0f && m_seq->m_Fader.IsFadingOut()) fadeOut = t;
        if (fadeOut >= 0.0f && back < 0.0f && !m_seq->m_Fader.IsFadingOut()) back = t;
    }
    // The tolerance is two steps, since each mark can be late by part of a step.
    EXPECT_NEAR(change - fadeIn, 0.75f, 0.02f) << "black just as the stage changes";
    EXPECT_NEAR(fadeOut, change, 0.02f);
    EXPECT_NEAR(back - fadeOut, 3.0f, 0.02f);
}

TEST_F(SequenceManagerTest, EachStageShowsItsPeopleAndPlaysItsSound)
{
    // Six cached family members, so every slot gets a renderer to place.
    Neighborhood hood;
    Globs::pNeighborhood = &hood;
    for (uint32_t guid = 1; guid <= uint32_t(SequenceManager::kNumVoks); ++guid)
        hood.GetVokCache().TransferModelToCache(guid, new VokModelMorvo);
    const EVec3 home(0.0f, 0.0f, 454.0f);
    // What one stage should show. Row 0 describes stage 1, because stage 0 shows nobody and is
    // checked apart. The last three rows are the same in both tables, as the two stories end
    // alike.
    const struct Stage {
        int32_t on;  // people shown
        // When set, the bones place the people, so the place in that row is not compared.
        bool bones;
        const char* first;  // person 0's animation
        EVec3 place;        // person 1's place, unless the bones place them
    } cat[6] =
        {
            {1, false, "a-EndGame-pushBoat", home},
            {6, true, "a-seeBoat-alt-vok0", home},
            {0, false, "adult-idle-01", home},
            {6, false, "a-SeeBoat-vok0", home + EVec3(0.5f, -1.0f, 0.0f)},
            {1, false, "a-arriveHome", home + EVec3(-2.0f, -3.0f, 0.0f)},
            {1, false, "a-paybills-pose", home},
        },
      radio[6] = {
          {0, false, "adult-idle-01", home},
          {0, false, "adult-idle-01", home},
          {1, false, "a-Wave-vok1", home},
          {6, false, "a-SeeBoat-vok0", home + EVec3(0.5f, -1.0f, 0.0f)},
          {1, false, "a-arriveHome", home + EVec3(-2.0f, -3.0f, 0.0f)},
          {1, false, "a-paybills-pose", home},
      };
    for (const eSequenceType type : {eSEQUENCE_CATAMARAN, eSEQUENCE_RADIORESCUE}) {
        const Stage* const stages = type == eSEQUENCE_CATAMARAN ? cat : radio;
        // Unlike the rows above, the sound tables are indexed by the stage itself, so their entry
        // 0 belongs to the unplayed stage 0.
        const uint32_t* const sounds =
            type == eSEQUENCE_CATAMARAN ? SequenceManager::kCatSamples : SequenceManager::kRadioSamples;
        UIAUDIO::Instance()->ResetForTest();
        m_seq->StartSequence(type);
        EXPECT_EQ(m_seq->m_CachedVokRenderer.CountVoksOn(), 0) << "nobody before the first stage";
        const CachedVokRenderManager& voks = m_seq->m_CachedVokRenderer;
        for (int32_t stage = 1; stage < SequenceManager::kNumStages; ++stage) {
            // Steps to the next stage at once, without any updates, so nothing here depends on
            // stage lengths.
            m_seq->AdvanceSequence(type);
            const Stage& s = stages[stage - 1];
            EXPECT_EQ(m_seq->CurrentStage(), stage);
            EXPECT_EQ(voks.CountVoksOn(), s.on) << int(type) << " stage " << stage;
            // Slots 0 and 1 need a renderer even on stages that show nobody, since their animation
            // and place are compared there too.
            ASSERT_NE(voks.GetRenderer(0), nullptr);
            ASSERT_NE(voks.GetRenderer(1), nullptr);
            EXPECT_EQ(voks.GetRenderer(0)->UsesBoneRendering(), s.bones) << int(type) << " stage " << stage;
            EXPECT_STREQ(voks.GetRenderer(0)->GetAnim(), s.first) << int(type) << " stage " << stage;
            if (!s.bones) ExpectVecNear(voks.GetRenderer(1)->GetPos(), s.place, 1e-4f, "person 1's place");
            ASSERT_FALSE(UIAUDIO::Instance()->PlayedForTest().empty());
            EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest().back(), sounds[stage]) << int(type) << " stage " << stage;
            EXPECT_EQ(m_cam->GetMode(), Cam::CAM_MODE_STATIC) << "a static camera on each stage";
        }
        // The log was emptied before the start, so six entries for stages 1 to 6 also prove that
        // no stage plays its sound twice.
        EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest().size(), 6u) << "stage 0's sound is never played";
        // One more step from the last stage ends the sequence, which also hands the camera back.
        m_seq->AdvanceSequence(type);
        EXPECT_TRUE(m_seq->IsSequenceComplete(type));
        EXPECT_EQ(m_cam->GetMode(), Cam::CAM_MODE_ZOOM) << "the camera's mode before the sequence";
        // Answers the end dialog with selection 0, so that the other type starts with this one's
        // dialog settled.
        m_seq->DialogYesNoSelectionCallback(0);
    }
}

TEST_F(SequenceManagerTest, TheCatamaranStagesCameraLooksFromItsPlaceByTheBoat)
{
    m_seq->StartSequence(eSEQUENCE_CATAMARAN);
    m_seq->AdvanceSequence(eSEQUENCE_CATAMARAN);
    ExpectVecNear(m_cam->m_vStaticCamPos, EVec3(-0.138f, -2.493f, 455.757f), 1e-3f, "stage 1 by the lot");
    // The look-at point is about 2.14 further along y and 0.2 higher than the camera.
    ExpectVecNear(m_cam->m_vStaticCamLookAt, EVec3(-0.106f, -0.356f, 455.957f), 1e-3f, "looking a little higher");
    m_seq->AdvanceSequence(eSEQUENCE_CATAMARAN);
    // The camera stands 5 short of the boat on both x and y and looks at a point 1 above it: the
    // boat test finds the boat at (16, 61, 0) on this stage.
    ExpectVecNear(m_cam->m_vStaticCamPos, EVec3(11.0f, 56.0f, 1.0f), 1e-3f, "stage 2 at the boat's own place");
    ExpectVecNear(m_cam->m_vStaticCamLookAt, EVec3(16.0f, 61.0f, 1.0f), 1e-3f, "stage 2");
}

TEST_F(SequenceManagerTest, ASecondStartWhileOneRunsDoesNothing)
{
    m_seq->StartSequence(eSEQUENCE_CATAMARAN);
    // Zero means that no filter is held, so the id must be nonzero here and unchanged after the
    // refused starts.
    const uint32_t filter = m_seq->m_filterId;
    EXPECT_NE(filter, 0u);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1);
    EXPECT_FALSE(m_screens.IsUIScreenUnloaded(UIScreenID_VokSwitcherHide));
    // Moves the stage clock off zero, so that a restart would show as a duration of 0.
    m_seq->UpdateSequenceManager(1.0f);
    for (const eSequenceType type : {eSEQUENCE_RADIORESCUE, eSEQUENCE_CATAMARAN}) {
        m_seq->StartSequence(type);
        EXPECT_TRUE(m_seq->IsSequenceStarted(eSEQUENCE_CATAMARAN));
        EXPECT_EQ(m_seq->m_fCurrentStageDuration, 1.0f) << "not started again";
        EXPECT_EQ(H2DTarget::GetPauseCount(), 1);
        EXPECT_EQ(m_seq->m_filterId, filter);
    }
    // Complete also holds for a type that is not running, here one whose start was refused.
    EXPECT_TRUE(m_seq->IsSequenceComplete(eSEQUENCE_RADIORESCUE));

    // The catamaran sequence is still running and would block the next start. The pause count is
    // static and is not part of the manager, so it is cleared separately.
    SequenceManager::ResetForTest();
    H2DTarget::ResetPauseCountForTest();
    m_seq = SequenceManager::GetSingleton();
    // This type is over as soon as it is started, and it must leave no pause behind.
    m_seq->StartSequence(eSEQUENCE_CAPSIZING);
    EXPECT_TRUE(m_seq->IsSequenceComplete(eSEQUENCE_CAPSIZING)) << "the capsizing has no stages";
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0);
}

TEST_F(SequenceManagerTest, PausedNothingMoves)
{
    m_seq->StartSequence(eSEQUENCE_RADIORESCUE);
    m_seq->PauseSequence();
    // Ten seconds of updates while paused. The stage clock must not store them up either: after
    // the unpause it reads 1, not 11.
    for (int i = 0; i < 10; ++i) m_seq->UpdateSequenceManager(1.0f);
    EXPECT_EQ(m_seq->m_fCurrentStageDuration, 0.0f);
    m_seq->UnpauseSequence();
    m_seq->UpdateSequenceManager(1.0f);
    EXPECT_EQ(m_seq->m_fCurrentStageDuration, 1.0f);
}

TEST_F(SequenceManagerTest, YesResumesTheTreeAndNoRunsTheCreditsToTheMainMenu)
{
    // The choice is the dialog's selection: 0 is yes and 1 is no. The pause count is not reset
    // between passes, so the second relies on the first having brought it back to 0.
    for (const int choice : {0, 1}) {
        SequenceManager::ResetForTest();
        m_seq = SequenceManager::GetSingleton();
        m_dialogs.emplace();
        // The yes pass leaves kTrueComplete behind, which would spoil the check in the no pass
        // that the code is still kFalseComplete during the credits.
        cXObject::SetOverrideDialogReturnCode(kFalseComplete);
        m_seq->StartSequence(eSEQUENCE_CATAMARAN);
        EXPECT_NE(m_ctrl.GetFilterMask(0), 0u) << "input filtered while it runs";
        RunToTheEnd(eSEQUENCE_CATAMARAN, 0.5f);
        // The first star opens the optional, the second is the service's own and gives the dialog
        // target.
        G2DTarget& service = **m_dialogs;
        ASSERT_EQ(service.GetDialogState(), eG2DState_ShowTweenStart);
        EXPECT_EQ(service.GetNumberOfSelections(), 2);
        EXPECT_EQ(service.GetSelection(), 1) << "preselected";
        EXPECT_TRUE(service.GetBody1() == BString2(u"Back to the island?"));
        EXPECT_EQ(H2DTarget::GetPauseCount(), 2) << "the sequence's pause and the dialog's";

        G2DMovie::Show();
        // No is preselected, so yes needs one move up from 1 to 0 before the confirming button.
        // For no, the button alone is enough.
        if (choice == 0) G2DMovie::Set("G2D_DPAD_UP");
        G2DMovie::Set("G2D_X_BUTTON");
        G2DMovie::Close();
        ASSERT_EQ(service.GetDialogState(), eG2DState_None);
        // Yes gives everything back at once: both pauses, the filter, the hidden screen, and the
        // sun and moon offset.
        if (choice == 0) {
            EXPECT_EQ(H2DTarget::GetPauseCount(), 0);
            EXPECT_EQ(m_seq->m_filterId, 0u);
            EXPECT_EQ(m_ctrl.GetFilterMask(0), 0u) << "the input filter is removed";
            EXPECT_TRUE(m_screens.IsUIScreenMarkedForUnloading(UIScreenID_VokSwitcherHide));
            EXPECT_EQ(cXObject::overrideDialogReturnCode, kTrueComplete);
            ExpectVecNear(m_weather.GetSunMoonAdditionalOffset(), EVec3(0.0f), 0.0f, "sun and moon back");
            EXPECT_EQ(m_seq->m_pCreditsManager, nullptr);
            continue;
        }
        // After no, only the dialog's pause is released. The sequence's own pause stays until the
        // credits end, and the dialog return code changes only then.
        ASSERT_NE(m_seq->m_pCreditsManager, nullptr);
        EXPECT_NE(m_seq->m_pCreditsManager->GetCreditsTarget(), nullptr) << "the credits run";
        EXPECT_EQ(H2DTarget::GetPauseCount(), 1) << "paused through the credits";
        EXPECT_EQ(cXObject::overrideDialogReturnCode, kFalseComplete);
        // Called directly, so the test does not have to play the credits through.
        m_seq->EndCredits();
        EXPECT_EQ(m_seq->m_pCreditsManager, nullptr) << "let go once they end";
        EXPECT_EQ(H2DTarget::GetPauseCount(), 0);
        EXPECT_EQ(m_seq->m_filterId, 0u);
        EXPECT_EQ(cXObject::overrideDialogReturnCode, kTrueComplete);
        EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_MAINMENU);
    }
}

TEST_F(SequenceManagerTest, TheCatamaranIsMadeOnceResidentPlacedPerStageAndKeptForTheRun)
{
    // The skeleton and the model are registered under this same id.
    constexpr uint32_t kBoat = 0xCD92AB0E;
    CameraRig rig;
    // The rig comes up before the model manager, and the end of the test takes them down in the
    // reverse order.
    rig.Up();
    _modelman.Init("models");
    ERCharacter* const skeleton = rig.AddSkeleton(kBoat);
    rig.AddClip(SequenceManager::kCatamaranStageOneAnim, 0.0f);
    auto* const model = new ERModel;
    ASSERT_TRUE(_modelman.AddResource(model, kBoat));

    m_seq->StartSequence(eSEQUENCE_CATAMARAN);
    // One reference from before the start, plus the one the manager's request takes.
    EXPECT_EQ(skeleton->GetNumRefs(), 2) << "requested";
    EXPECT_EQ(m_seq->m_catamaran.instance, nullptr) << "only polled in the updates";
    m_seq->UpdateSequenceManager(0.02f);
    EMidLotInstance* const boat = m_seq->m_catamaran.instance;
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->GetObjectType(), EMidLotInstance::kGenericObject);
    // Multiplying the origin by the draw matrix leaves only its translation, which is the boat's
    // place.
    const auto placeOf = [&] { return EVec3(0.0f) * boat->GetDrawMatrix(); };
    ExpectVecNear(placeOf(), EVec3(0.0f, 0.0f, 454.0f), 1e-4f, "staged at the default offset");
    m_seq->AdvanceSequence(eSEQUENCE_CATAMARAN);
    ExpectVecNear(placeOf(), EVec3(-3.0f, 0.0f, 454.0f), 1e-4f, "stage 1 by its locator");
    EXPECT_EQ(boat->GetAnimController()->GetTrackAnimId(E_AC_MAIN_TRACK), SequenceManager::kCatamaranStageOneAnim);
    m_seq->AdvanceSequence(eSEQUENCE_CATAMARAN);
    ExpectVecNear(placeOf(), EVec3(16.0f, 61.0f, 0.0f), 1e-4f, "stage 2 at its own place");
    // Subtracting the place leaves only the rotation: the boat's x axis ends at (15, 61, 0), and
    // less (16, 61, 0) that is (-1, 0, 0).
    ExpectVecNear(EVec3(1.0f, 0.0f, 0.0f) * boat->GetDrawMatrix() - placeOf(), EVec3(-1.0f, 0.0f, 0.0f), 1e-5f,
                  "turned half a turn");

    while (!m_seq->IsSequenceComplete(eSEQUENCE_CATAMARAN)) m_seq->AdvanceSequence(eSEQUENCE_CATAMARAN);
    m_seq->DialogYesNoSelectionCallback(0);
    m_seq->StartSequence(eSEQUENCE_CATAMARAN);
    m_seq->UpdateSequenceManager(0.02f);
    EXPECT_EQ(m_seq->m_catamaran.instance, boat) << "kept for the run";
    // One from before the start, one for the request and one for the instance. A second request on
    // the second start would have made it 4.
    EXPECT_EQ(skeleton->GetNumRefs(), 3) << "requested once, and held by the instance's skeleton";

    // The manager must let go of the boat before the model and the rig are taken down below, as it
    // still holds references to their resources.
    SequenceManager::ResetForTest();
    m_seq = SequenceManager::GetSingleton();
    EXPECT_EQ(skeleton->GetNumRefs(), 1) << "the request's reference goes back with the manager";
    EXPECT_EQ(EMidLotInstance::CountLive(), 0);
    _modelman.DelRef(model, DISABLE_CACHING);
    _modelman.Shutdown();
    rig.Down();
}

}  // namespace
