// The save flow in the memory-card screens' world (lot 1 of the demo world
// in lockstep, the background thread, the dialog service answered through
// its movie's protocol, a scratch internal memory). The road with its timing
// and the save loaded back, the minimum time the saving dialog stays up, the
// checks-only flag, the overwrite question, a missing device, a damaged or
// corrupt one, no space, a failed write, a lot that does not go into the
// image, and what the flow's end switches back on.
#include "target/game/ui/targets/SaveGameTarget.h"

#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/wii/BrummHomeButton.h"
#include "tests/target/game/ui/targets/MemCardFlowWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Flow = SaveGameTarget;

// The defaulted comparison takes the motives as exact floats in index order, so a value rounded on
// its way through the save would make two people differ.
struct PersonMotives {
    int16_t id = 0;
    std::vector<float> motives;
    bool operator==(const PersonMotives&) const = default;
};
// A lot's state as plain values. The people stand in the object module's order, and comparing two
// lists therefore also demands that a reload brings them back in the same order.
struct LotState {
    int32_t clock = 0;
    std::vector<PersonMotives> people;
};

// Reads the global simulator and object module, so a lot must be loaded. The result holds copies
// and no pointers to people, which lets it outlive the shutdown in ReloadSavedLot and be compared
// with the world loaded afterwards.
LotState CaptureLot()
{
    LotState s;
    s.clock = GetSimulator()->GetCurrentGameTime().GetSecondsSinceEpoch();
    const ObjectModule* const module = GetObjectModule();
    for (int32_t i = 0; i < module->GetNumPeople(); ++i) {
        const cXPerson* const person = module->GetPeople(i);
        PersonMotives p{person->GetID(), {}};
        for (int32_t m = 0; m < cXPerson::kNumMotives; ++m) p.motives.push_back(person->GetMotive(m));
        s.people.push_back(std::move(p));
    }
    return s;
}

// The first frame whose pass is at or past pass; -1 for none.
int FirstAt(const std::vector<FlowFrame>& frames, Flow::SaveGamePass pass)
{
    // Passes are compared by their enum order, so a pass that no frame ends in is answered by the
    // next later one. The inactive stage is excluded by name, as a frame without a running flow
    // must not count as having got that far.
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].pass >= pass && frames[i].pass != Flow::eSTAGE_INACTIVE) return int(i);
    return -1;
}

// The flows' parent is a manager that asks for nothing by itself: one from
// the main menu, whose movie never loads.
class SaveGameTargetTest : public MemCardFlowWorld {
protected:
    void SetUp() override
    {
        MemCardFlowWorld::SetUp();
        // A fatal failure in the base's SetUp returns from that function only; without this check
        // the manager would be made over a half-built world.
        if (HasFatalFailure()) return;
        MakeManager(M2MTarget::kSourceMainMenu).m_port = kSavePort;
    }

    // Frames until the save has been posted to the background thread.
    bool RunUntilPosted(Flow& flow, int limit = 400)
    {
        // Stops in the very frame that posts the save, before another frame can wait for it, so a
        // caller can still arrange for its writes to fail. False means the flow ended first or the
        // limit ran out. No question is answered here, so one coming up would use up the frames.
        for (int i = 0; i < limit && flow.GetResult() == Flow::kResultRunning; ++i)
            if (Frame(flow).saving) return true;
        return false;
    }
    // The save on the device loaded into a world started afresh, onto lot 1
    // as a saved game, as the headless run reloads it.
    void ReloadSavedLot()
    {
        // The order matters: the old world goes first, then each load reads what the one before it
        // filled, from the device to the cache, the image, the neighbourhood and at last the
        // house. An ASSERT here leaves only this helper, which is why the caller wraps it in
        // ASSERT_NO_FATAL_FAILURE.
        Globs::Shutdown();
        Globs::ResetForTest();
        NghResFile::ResetStaticsForTest();
        Globs::Startup();
        SetNghResFile(new NghResFile);
        ASSERT_EQ(MemoryCardCache::LoadMemoryCardToCache(kSavePort), EMC_SUCCESS);
        ASSERT_EQ(Image().LoadFromMemoryCardCache(), EMC_SUCCESS);
        ASSERT_EQ(Hood().Load(&Image()), 0);
        ASSERT_EQ(Image().LoadHouseContents(1, nullptr, true), EMC_SUCCESS);
        EGlobal::SetTransitionType(Globs::kTTSavedGame);
        ASSERT_EQ(Hood().LoadHouse(&Image(), 1, Globs::kTTSavedGame), 0);
    }

    M2MTarget* Manager() { return &*m_manager; }
};

TEST_F(SaveGameTargetTest, TheRoadSavesOnTheBackgroundThreadAndTheSaveLoadsBackToTheLot)
{
    // The clock before the run proves that the lot has moved on. Otherwise a reload that merely
    // started the lot afresh could match the saved clock.
    const int32_t start = CaptureLot().clock;
    RunLot(150);
    const LotState saved = CaptureLot();
    ASSERT_GT(saved.clock, start);
    ASSERT_FALSE(saved.people.empty());
    {
        Flow flow(Manager(), kSavePort, 0);
        ASSERT_TRUE(RunUntilResult(flow));
        EXPECT_EQ(flow.GetResult(), Flow::kResultSaved);
        EXPECT_EQ(Shown(m_frames),
                  (std::vector<std::u16string>{u"ngc_info_checkingdata_body", u"ngc_info_savingdata_body"}));
        EXPECT_EQ(m_manager->CountHideWidget(), 1) << "the checking dialog hides the manager's screen";
        EXPECT_FALSE(m_machine.IsEnabled()) << "the saving dialog turned the monitor off";
        EXPECT_FALSE(_wiiHomeButton.IsEnabled());
    }
    // Checked after the block has destroyed the flow, since a flow that ends without saving turns
    // the monitor back on at this point.
    EXPECT_FALSE(m_machine.IsEnabled()) << "a saved game leaves the monitor to the manager";
    EXPECT_EQ(UIDB::UIDBGetInt("SelectedSaveGame"), int32_t(DEVICE_HDD));

    // The worker found idle, five frames, the save posted; its end seen the
    // next frame, the controller given back one frame later.
    const int idle = FirstAt(m_frames, Flow::eSTAGE_BG_WAITBEFORESAVE2);
    const int posted = FirstAt(m_frames, Flow::eSTAGE_BG_WAITONSAVE);
    const int seen = FirstAt(m_frames, Flow::eSTAGE_BG_WAITONSAVE2);
    ASSERT_GE(idle, 0);
    EXPECT_EQ(posted - idle, 5);
    EXPECT_EQ(seen - posted, 1) << "lockstep: the save is done in the first wait for it";
    // With the worker found idle in frame 10, the save is posted in frame 15 and its end seen in
    // frame 16. Then saving holds for frame 15 alone, and grabbed from frame 10 through 16, with
    // the controller free again in frame 17.
    for (int i = 0; i < int(m_frames.size()); ++i) {
        SCOPED_TRACE(i);
        const FlowFrame& f = m_frames[size_t(i)];
        EXPECT_EQ(f.saving, i >= posted && i < seen);
        EXPECT_EQ(f.machinesRan, !f.saving) << "the machines stand while the save runs";
        EXPECT_EQ(f.grabbed, i >= idle && i <= seen);
        EXPECT_EQ(f.clearing, !f.grabbed) << "the last picture stays while the controller is held";
    }

    // Starts false so that a check that never sets it fails the test; the failed-write test starts
    // it true for the same reason.
    bool valid = false;
    ASSERT_EQ(NghResFile::IsSaveGameValid(NghResFile::s_saveFileName, kSavePort, valid), EMC_SUCCESS);
    EXPECT_TRUE(valid);
    ASSERT_NO_FATAL_FAILURE(ReloadSavedLot());
    const LotState loaded = CaptureLot();
    EXPECT_EQ(loaded.clock, saved.clock);
    EXPECT_EQ(loaded.people, saved.people);
}

TEST_F(SaveGameTargetTest, TheSavingDialogStaysUpThreeSecondsUnlessTheSaveTookLonger)
{
    struct Case {
        unsigned restMs;  // each frame's rest after the update
        bool waits;       // the last frame sleeps out the rest of the time
    };
    for (const Case c : {Case{0, true}, Case{700, false}}) {
        SCOPED_TRACE(c.restMs);
        // FirstAt returns the first match in the whole list, so frames left from the case before
        // would give the wrong start time.
        m_frames.clear();
        Flow flow(Manager(), kSavePort, 0);
        ASSERT_TRUE(RunUntilResult(flow, c.restMs));
        ASSERT_EQ(flow.GetResult(), Flow::kResultSaved);
        // The timer starts in the frame that finds the worker idle; the
        // dialog is taken down in the last frame's update.
        const FlowFrame& first = m_frames[size_t(FirstAt(m_frames, Flow::eSTAGE_BG_WAITBEFORESAVE2))];
        const FlowFrame& last = m_frames.back();
        // Both times are timer ticks divided by the clock rate, giving seconds. The first runs
        // from the start of the frame that finds the worker idle to the end of the last update,
        // the second covers the last update alone.
        const double up = double(last.updated - first.start) / double(OS_TIMER_CLOCK);
        const double lastUpdate = double(last.updated - last.start) / double(OS_TIMER_CLOCK);
        if (c.waits) {
            EXPECT_NEAR(up, 3.0, 0.002);
            // Nearly all of the wait falls within one update, so it is a single sleep and not a
            // count of frames.
            EXPECT_GT(lastUpdate, 2.5);
        } else {
            EXPECT_GT(up, 3.0);
            EXPECT_LT(lastUpdate, 0.001) << "no wait after a save that took long enough";
        }
        // A save left on the device would bring up the overwrite question in the next case, which
        // nobody answers here.
        RemoveSave();
    }
}

TEST_F(SaveGameTargetTest, ChecksOnlyAcceptAnExistingSaveWithoutAQuestionOrAWrite)
{
    ASSERT_NO_FATAL_FAILURE(WriteEarlierSave());
    const std::vector<uint8_t> before = SaveBytes();
    Flow flow(Manager(), kSavePort, Flow::kFlagChecksOnly);
    ASSERT_TRUE(RunUntilResult(flow));
    EXPECT_EQ(flow.GetResult(), Flow::kResultSaved);
    EXPECT_EQ(Shown(m_frames), std::vector<std::u16string>{u"ngc_info_checkingdata_body"});
    // The write count catches what comparing bytes can't: a save rewritten with the same content.
    EXPECT_EQ(NANDGetWriteCountForTest(), 0u);
    EXPECT_EQ(SaveBytes(), before);
}

TEST_F(SaveGameTargetTest, AnExistingSaveIsOverwrittenOnlyOnYesAndBackingOutWithFlag0x10Gives6)
{
    struct Case {
        int32_t flags;
        std::vector<const char*> presses;
        int result;
    };
    const Case cases[] = {
        {0, {"G2D_X_BUTTON"}, Flow::kResultFailed},  // "no" is preselected
        {0, {"G2D_CANCEL_BUTTON"}, Flow::kResultFailed},
        {Flow::kFlagCancelResult, {"G2D_CANCEL_BUTTON"}, Flow::kResultCancelled},
        {Flow::kFlagCancelResult, {"G2D_X_BUTTON"}, Flow::kResultCancelled},
        {0, {"G2D_DPAD_UP", "G2D_X_BUTTON"}, Flow::kResultSaved},
    };
    ASSERT_NO_FATAL_FAILURE(WriteEarlierSave());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.presses.size());
        // Sets the write count back for the case, while the earlier save stays on the device, as
        // each case needs it to be asked about overwriting.
        NANDResetForTest();
        Flow flow(Manager(), kSavePort, c.flags);
        ASSERT_TRUE(RunUntilAsked(flow, u"ngc_yesno_overwrite_body"));
        EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"yes", u"no"}));
        // Row 1 is "no", so confirming at once declines; one press up moves to row 0, "yes". That
        // is why the saving case needs two presses.
        EXPECT_EQ(Service().GetSelection(), 1);
        EXPECT_TRUE(m_machine.IsEnabled() && _wiiHomeButton.IsEnabled()) << "a question may be interrupted";
        EXPECT_EQ(NANDGetWriteCountForTest(), 0u) << "the checks write nothing";
        for (const char* press : c.presses) G2DMovie::Set(press);
        ASSERT_TRUE(RunUntilResult(flow));
        EXPECT_EQ(flow.GetResult(), c.result);
        EXPECT_EQ(NANDGetWriteCountForTest() > 0, c.result == Flow::kResultSaved);
    }
}

TEST_F(SaveGameTargetTest, WithFlag0x08AMissingDeviceEndsWith5AsTheCheckingDialogComesUp)
{
    // Declared before the flow, so it is destroyed after it and the flow never outlives the device
    // it works on.
    AbsentStorage absent;
    _pMemoryCard = &absent;
    Flow flow(Manager(), kSavePort, Flow::kFlagNeedDevice);
    ASSERT_TRUE(RunUntilResult(flow));
    EXPECT_EQ(flow.GetResult(), Flow::kResultNoDevice);
    ASSERT_FALSE(m_frames.empty());
    EXPECT_EQ(m_frames.back().body, u"ngc_info_checkingdata_body") << "the result comes in the frame it shows";
    // Exactly one frame shows a dialog and it is the last one, so the flow ends without asking
    // about the device.
    EXPECT_EQ(std::count_if(m_frames.begin(), m_frames.end(), [](const FlowFrame& f) { return !f.body.empty(); }), 1);
}

TEST_F(SaveGameTargetTest, ADamagedOrCorruptDeviceEndsTheFlowOnEveryRowRetryIncluded)
{
    struct Case {
        EMC_OpStatus formatStatus;
        int32_t flags;
        std::u16string body;  // "" for no question
        std::vector<std::u16string> rows;
        int result;
    };
    const Case cases[] = {
        {EMC_DATACORRUPTED, 0, u"ngc_ok_corrupt_body", {u"ok"}, Flow::kResultFailed},
        {EMC_CARDDEAD, 0, u"option_generic_no_save", {u"retry", u"ngc_continue"}, Flow::kResultFailed},
        {EMC_CARDDEAD,
         Flow::kFlagCancelResult,
         u"option_generic_no_save",
         {u"retry", u"ngc_continue"},
         Flow::kResultCancelled},
        {EMC_CARDDEAD, Flow::kFlagQuietFaults, u"", {}, Flow::kResultFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.formatStatus << " " << c.flags);
        m_frames.clear();
        // The storage lives for one pass of the loop, so the global pointer is set back to the
        // fixture's card at the end of the pass, before the storage goes.
        FaultyStorage storage(c.formatStatus);
        _pMemoryCard = &storage;
        Flow flow(Manager(), kSavePort, c.flags);
        if (!c.body.empty()) {
            ASSERT_TRUE(RunUntilAsked(flow, c.body));
            EXPECT_EQ(Rows(), c.rows);
            // No direction is pressed first, so this takes the row the question has preselected.
            // The flow ends all the same and doesn't run its checks again.
            G2DMovie::Set("G2D_X_BUTTON");
        }
        ASSERT_TRUE(RunUntilResult(flow));
        EXPECT_EQ(flow.GetResult(), c.result);
        if (c.body.empty()) {
            EXPECT_EQ(Shown(m_frames), std::vector<std::u16string>{u"ngc_info_checkingdata_body"});
        }
        _pMemoryCard = &m_card;
    }
}

// On internal memory the wrong-device and format questions have no text, so
// the service never shows them; a device out of reach has one of its own.
TEST_F(SaveGameTargetTest, ADeviceFaultEndsTheFlowEvenWhenItsQuestionCannotBeShown)
{
    AbsentStorage absent;
    WrongStorage wrong;
    // The same class with a successful format status gives the unformatted device, whereas the
    // test above passes it an error to get a corrupt or dead one.
    FaultyStorage unformatted(EMC_SUCCESS);
    struct Case {
        const char* what;
        EMemoryCard* storage;
        std::u16string body;  // "" for no question
    };
    const Case cases[] = {
        {"out of reach", &absent, u"ngc_retry_nodevice_body"},
        {"no storage", nullptr, u"ngc_retry_nodevice_body"},
        {"wrong device", &wrong, u""},
        {"not formatted", &unformatted, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_frames.clear();
        _pMemoryCard = c.storage;
        Flow flow(Manager(), kSavePort, 0);
        if (!c.body.empty()) {
            ASSERT_TRUE(RunUntilAsked(flow, c.body));
            EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"retry", u"cancel"}));
            G2DMovie::Set("G2D_X_BUTTON");
        }
        ASSERT_TRUE(RunUntilResult(flow));
        EXPECT_EQ(flow.GetResult(), Flow::kResultFailed);
        // The checking dialog comes first in all four cases; a question follows it just where the
        // case names one. The result is the same either way, so a question that can't be shown
        // must not leave the flow waiting.
        std::vector<std::u16string> shown{u"ngc_info_checkingdata_body"};
        if (!c.body.empty()) shown.push_back(c.body);
        EXPECT_EQ(Shown(m_frames), shown);
        _pMemoryCard = &m_card;
    }
}

TEST_F(SaveGameTargetTest, NoSpaceOffersItsRowsByFlagAndNamesWhatIsShort)
{
    struct Case {
        const char* what;
        bool onlyFilesShort;
        int32_t flags;
        std::u16string body;  // "" for no question
        std::vector<std::u16string> rows;
        std::vector<const char*> presses;
        int result;  // 0: the flow waits on
        bool resetAsked;
    };
    const Case cases[] = {
        {"no room",
         false,
         0,
         u"ngc_ok_nospace_body",
         {u"ngc_continue"},
         {"G2D_X_BUTTON"},
         Flow::kResultContinueUnsaved,
         false},
        {"no room, manage offered",
         false,
         Flow::kFlagOfferManage,
         u"ngc_ok_nospace_body",
         {u"ngc_continue", u"ngc_manage_memcard"},
         {"G2D_DPAD_DOWN", "G2D_X_BUTTON"},
         Flow::kResultRunning,
         true},
        {"files short",
         true,
         0,
         u"wii_nospace",
         {u"ngc_continue"},
         {"G2D_X_BUTTON"},
         Flow::kResultContinueUnsaved,
         false},
        {"quiet", false, Flow::kFlagQuietNoSpace, u"", {}, {}, Flow::kResultNoSpace, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_frames.clear();
        // Both resets keep the cases apart: the manage row asks for a return to the menu, and the
        // case after it expects no such request.
        ENgcResetForTest();
        NANDResetForTest();
        if (c.onlyFilesShort)
            NANDSetCapacityForHost(1000, 1);
        else
            NANDSetNoSpaceForTest(true);
        Flow flow(Manager(), kSavePort, c.flags);
        if (!c.body.empty()) {
            ASSERT_TRUE(RunUntilAsked(flow, c.body));
            EXPECT_EQ(Rows(), c.rows);
            EXPECT_TRUE(m_machine.IsEnabled() && _wiiHomeButton.IsEnabled());
            for (const char* press : c.presses) G2DMovie::Set(press);
        }
        // A fixed number of frames instead of a run until the result, as the manage row leaves the
        // flow running. For the other cases it also shows that the result stays as it is in the
        // frames after the end.
        for (int i = 0; i < 100; ++i) Frame(flow);
        EXPECT_EQ(flow.GetResult(), c.result);
        EXPECT_EQ(s_RequestedReset == RESET_RETURN_TO_MENU, c.resetAsked);
        if (c.body.empty()) {
            EXPECT_EQ(Shown(m_frames), std::vector<std::u16string>{u"ngc_info_checkingdata_body"});
        }
        EXPECT_FALSE(m_nand.Exists(NghResFile::s_saveFileName));
    }
}

TEST_F(SaveGameTargetTest, AFailedWriteAsksByItsKindAndGivesBackTheWallsAndThePause)
{
    struct Case {
        int32_t nandResult;  // of a write of the save
        std::u16string body;
        bool pausedBefore;
    };
    const Case cases[] = {
        {NAND_RESULT_FATAL_ERROR, u"ngc_ok_savefailed_body", false},  // the device answers EMC_NOCARD
        {NAND_RESULT_ECC_CRIT, u"option_generic_no_save", false},
        {NAND_RESULT_AUTHENTICATION, u"option_generic_no_save", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nandResult);
        // Without a save on the device no overwrite question comes up, which RunUntilPosted would
        // not answer.
        RemoveSave();
        // This pause is taken before the flow and released after it is gone. The flow must give
        // back just its own: the simulation stays paused in this case and runs again in the other
        // two.
        if (c.pausedBefore) H2DTarget::IncPause(false);  // as the game holds every pause
        // Set beforehand so that both changes can be seen: the flow clears it while the save runs
        // and sets it again once the write has failed.
        GetGameData()->m_bUpdateWalls = true;
        {
            Flow flow(Manager(), kSavePort, 0);
            ASSERT_TRUE(RunUntilPosted(flow));
            EXPECT_FALSE(GetGameData()->m_bUpdateWalls);
            EXPECT_TRUE(Sim().IsPaused());
            // Past the file's creation, among the writes that fill it.
            NANDFailCallForTest(50, c.nandResult);
            ASSERT_TRUE(RunUntilAsked(flow, c.body));
            EXPECT_TRUE(GetGameData()->m_bUpdateWalls);
            // The controller has to be free by now, or the question could not be answered.
            EXPECT_FALSE(m_frames.back().grabbed);
            G2DMovie::Set("G2D_X_BUTTON");
            ASSERT_TRUE(RunUntilResult(flow));
            EXPECT_EQ(flow.GetResult(), Flow::kResultFailed);
            // The dialog holds a pause of its own while it is up.
            EXPECT_EQ(Sim().IsPaused(), c.pausedBefore);
        }
        EXPECT_TRUE(m_machine.IsEnabled()) << "a flow that did not save gives the monitor back";
        bool valid = true;
        NghResFile::IsSaveGameValid(NghResFile::s_saveFileName, kSavePort, valid);
        EXPECT_FALSE(valid);
        if (c.pausedBefore) H2DTarget::ReleasePause(false);
    }
}

TEST_F(SaveGameTargetTest, ALotThatDoesNotGoIntoTheImageIsNeverWrittenAndEndsAsDamaged)
{
    // The earlier save serves two ends: it brings up the overwrite question, and its bytes show
    // later that the device was left alone.
    ASSERT_NO_FATAL_FAILURE(WriteEarlierSave());
    const std::vector<uint8_t> before = SaveBytes();
    // Without its house the lot cannot be saved into the image.
    m_house = std::exchange(Globs::pHouse, nullptr);
    for (const int32_t flags : {0, Flow::kFlagCancelResult}) {
        SCOPED_TRACE(flags);
        m_frames.clear();
        {
            Flow flow(Manager(), kSavePort, flags);
            ASSERT_TRUE(RunUntilAsked(flow, u"ngc_yesno_overwrite_body"));
            // Up moves from the preselected "no" to "yes". The lot fails to go into the image only
            // after this answer, so the damage question follows the overwrite question.
            G2DMovie::Set("G2D_DPAD_UP");
            G2DMovie::Set("G2D_X_BUTTON");
            ASSERT_TRUE(RunUntilAsked(flow, u"option_generic_no_save"));
            // No frame was saving, so the failure came before anything was posted to the
            // background thread.
            EXPECT_TRUE(std::none_of(m_frames.begin(), m_frames.end(), [](const FlowFrame& f) { return f.saving; }));
            // The monitor is still off while this question shows, unlike at the overwrite
            // question. It comes back with the end of the flow, which the check after the block
            // sees.
            EXPECT_FALSE(m_machine.IsEnabled());
            G2DMovie::Set("G2D_X_BUTTON");
            ASSERT_TRUE(RunUntilResult(flow));
            EXPECT_EQ(flow.GetResult(), flags ? Flow::kResultCancelled : Flow::kResultFailed);
        }
        EXPECT_TRUE(m_machine.IsEnabled());
        EXPECT_EQ(SaveBytes(), before) << "the device keeps the save it had";
    }
}

}  // namespace
