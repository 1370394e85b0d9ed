// The save flow over lot 1 of the demo world, in lockstep: the test is the
// application thread with the engine's background thread behind it, the
// dialog service lives on the hub and is answered through its movie's
// protocol, the internal memory is a scratch folder with its test hooks, and
// the player's controller is one the save can hold. Every text is its own
// key, for each key the demo disc's tables hold, so a dialog whose row the
// disc lacks shows nothing and fails its test. The road with its timing and
// the save loaded back, the minimum time the saving dialog stays up, the
// checks-only flag, the overwrite question, a missing device, a damaged or
// corrupt one, no space, a failed write, a lot that does not go into the
// image, and what the flow's end switches back on.
#include "target/game/ui/targets/SaveGameTarget.h"

#include "common/base/core/ESleep.h"
#include "common/engine/core/EClock.h"
#include "common/engine/core/EController.h"
#include "common/engine/ngc/ENgcAudioGlobals.h"
#include "common/engine/ngc/ENgcClockMan.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "common/engine/ngc/ENgcReset.h"
#include "common/engine/resource/Background.h"
#include "platform/nand/NAND.h"
#include "platform/nand/NANDHost.h"
#include "platform/os/OSTestSupport.h"
#include "platform/os/OSTime.h"
#include "target/game/app/KelViewer.h"
#include "target/game/app/VoksApp.h"
#include "target/game/hub/VoksMemCardWrap.h"
#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/statemachine/StateMachine.h"
#include "target/game/statemachine/TRCStateMachine.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/UITargets.h"
#include "target/game/wii/BrummHomeButton.h"
#include "tests/target/game/SavedHoodWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"
#include "tools/DemoScreenMovies.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Flow = SaveGameTarget;

const MemoryDevicePort_t kSavePort(DEVICE_HDD, SAVENUM_EXCLUSIVE);
constexpr float kLotTick = 0.042f;

// Stands for the console-requirement machine, under its id, so the monitor
// arms and disarms it; it counts the frames the application updated the
// machines in.
class MonitoredMachine final : public StateMachine {
public:
    MonitoredMachine() : StateMachine(TRCStateMachine::kStateId, TRCStateMachine::kMachineId) {}
    void Update(float) override { ++updates; }
    int32_t updates = 0;
};

// The graphics whose background the save keeps on screen. A graphics
// system's end shuts every global manager down, the file system with them,
// so the one the tests share lives as long as the program.
ENgcGraphics& SaveTestGraphics()
{
    static ENgcGraphics* const graphics = new ENgcGraphics;
    return *graphics;
}

// Internal memory that reports itself missing.
class AbsentStorage final : public EWiiMemoryCard {
public:
    EMC_OpStatus IsCardAvailable(MemoryDevice_t) override { return EMC_FAILURE; }
};

// Internal memory whose format check answers a chosen status.
class FaultyStorage final : public EWiiMemoryCard {
public:
    explicit FaultyStorage(EMC_OpStatus status) : m_status(status) {}
    EMC_OpStatus IsCardFormated(MemoryDevice_t, bool&) override { return m_status; }

private:
    EMC_OpStatus m_status;
};

// What one frame left behind.
struct SaveFrame {
    Flow::SaveGamePass pass = Flow::eSTAGE_INACTIVE;
    bool saving = false;       // g_backgroundSaveInProgress once the frame is done
    bool machinesRan = false;  // the application updated the state machines
    bool grabbed = false;      // every button held at the save's priority
    bool clearing = true;      // the frame buffer is to be cleared
    OSTime start = 0;
    OSTime updated = 0;   // after the interface's update, the flow's included
    std::u16string body;  // the dialog on screen, "" for none
};

struct PersonMotives {
    int16_t id = 0;
    std::vector<float> motives;
    bool operator==(const PersonMotives&) const = default;
};
struct LotState {
    int32_t clock = 0;
    std::vector<PersonMotives> people;
};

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

std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The rows with each text its own key.
std::vector<UIStringEntry> Keyed(const std::vector<UIStringEntry>& rows)
{
    std::vector<UIStringEntry> keyed;
    for (const UIStringEntry& row : rows) keyed.push_back({row.name, Wide(row.name)});
    return keyed;
}

std::u16string Text(const BString2& s)
{
    return s.c_str() ? std::u16string(s.c_str()) : u"";
}

// The bodies shown, each once however many frames it stayed.
std::vector<std::u16string> Shown(const std::vector<SaveFrame>& frames)
{
    std::vector<std::u16string> bodies;
    for (const SaveFrame& f : frames)
        if (!f.body.empty() && (bodies.empty() || bodies.back() != f.body)) bodies.push_back(f.body);
    return bodies;
}

// The first frame whose pass is at or past pass; -1 for none.
int FirstAt(const std::vector<SaveFrame>& frames, Flow::SaveGamePass pass)
{
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].pass >= pass && frames[i].pass != Flow::eSTAGE_INACTIVE) return int(i);
    return -1;
}

class SaveGameTargetTest : public SavedHoodWorld {
protected:
    void SetUp() override
    {
        SavedHoodWorld::SetUp();
        if (HasFatalFailure()) return;
        _pClockMan = &m_osClock;
        _sysclock.Start();
        BackgroundImpl::ResetForTest();
        ASSERT_TRUE(_pBackground->Init());

        ASSERT_NO_FATAL_FAILURE(EnterNewGameLotOne());

        QuickdataImageBuilder texts;
        texts.SetImageName("save-texts");
        texts.SetLanguageCount(1);
        AddNewUIStringsTable(texts, Keyed(DemoScreenRows()));
        AddUIStringTable(texts, "MemCardStrings", Keyed(DemoMemCardRows()));
        ASSERT_NO_FATAL_FAILURE(HoldPelmoUiData(texts));

        m_dialogs.emplace();
        m_viewer.SetPlayersControllerForTest(&m_pad);
        _gpKelViewer = &m_viewer;
        m_savedGraphics = std::exchange(_pGfx, &SaveTestGraphics());
        _pGfx->SetBackgroundColor(EVec3{0.2f, 0.4f, 0.6f}, 255, true);
        m_app.emplace();
        StateMachineManager::Startup();
        StateMachineManager::GetManager()->AddMachine(&m_machine);
        m_manager.m_port = kSavePort;
        m_savedAudioEnabled = gAudioEnabled;
    }
    void TearDown() override
    {
        StateMachineManager::Shutdown();
        m_app.reset();
        m_dialogs.reset();
        _gpKelViewer = nullptr;
        if (_pBackground) _pBackground->Shutdown();
        EXPECT_TRUE(m_world.Close()) << "a console thread outlived the test";
        BackgroundImpl::ResetForTest();
        ENgcResetForTest();
        g_backgroundSaveInProgress = 0;
        gAudioEnabled = m_savedAudioEnabled;
        _pMemoryCard = &m_card;
        if (m_house) Globs::pHouse = m_house;
        cXPerson::SetInteractionTest(nullptr);
        cXPerson::SetFindBestAction(nullptr);
        Autonomy::ResetForTest();
        _pGfx = m_savedGraphics;
        SavedHoodWorld::TearDown();
        ResetSysClockForTest();
    }

    static cSimulator& Sim() { return *GetSimulator(); }
    G2DTarget& Service() { return **m_dialogs; }

    // n ticks of the lot, as live play runs them.
    static void RunLot(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) {
            _dt = kLotTick;
            Sim().Simulate();
            Sim().RestoreTrueDt();
        }
    }

    // One frame as the application runs it: the dialog's movie plays, the
    // interface updates (the flow with it), the machines unless a save
    // runs; then the frame's rest.
    SaveFrame Frame(Flow& flow, unsigned restMs = 0)
    {
        SaveFrame f;
        f.start = OSGetTime();
        if (Service().GetDialogState() == eG2DState_ShowTweenStart) G2DMovie::Show();
        if (Service().GetDialogState() == eG2DState_HideTweening) G2DMovie::Set("G2D_hide_callback");
        G2DMovie::Frame();
        f.updated = OSGetTime();
        const int32_t updates = m_machine.updates;
        m_app->UpdateGame();
        f.machinesRan = m_machine.updates != updates;
        if (restMs > 0) {
            ESleep rest;
            rest.Sleep(restMs);
        }
        f.pass = flow.GetSaveGamePass();
        f.saving = g_backgroundSaveInProgress != 0;
        f.clearing = _pGfx->FrameBufferClearRequestFlag();
        for (int32_t i = 0; i <= m_pad.GetFilterStackTop(); ++i) {
            const EButtonFilter& filter = m_pad.GetFilterEntry(i);
            f.grabbed = f.grabbed || (filter.m_filterMask == 0xFFFFFFFFu && filter.m_filterPriority == 100);
        }
        const eG2DState dialog = Service().GetDialogState();
        if (dialog >= eG2DState_ShowTweening && dialog <= eG2DState_HideTweening) f.body = Text(Service().GetBody1());
        m_frames.push_back(f);
        return f;
    }
    // Frames until the flow has a result; false after limit frames.
    bool RunUntilResult(Flow& flow, unsigned restMs = 0, int limit = 400)
    {
        for (int i = 0; i < limit && flow.GetResult() == Flow::kResultRunning; ++i) Frame(flow, restMs);
        return flow.GetResult() != Flow::kResultRunning;
    }
    // Frames until the dialog with body waits for an answer.
    bool RunUntilAsked(Flow& flow, const std::u16string& body, int limit = 400)
    {
        for (int i = 0; i < limit && flow.GetResult() == Flow::kResultRunning; ++i)
            if (Frame(flow).body == body) return true;
        return false;
    }
    // Frames until the save has been posted to the background thread.
    bool RunUntilPosted(Flow& flow, int limit = 400)
    {
        for (int i = 0; i < limit && flow.GetResult() == Flow::kResultRunning; ++i)
            if (Frame(flow).saving) return true;
        return false;
    }
    // The rows of the dialog on show.
    std::vector<std::u16string> Rows()
    {
        std::vector<std::u16string> rows;
        for (int32_t i = 0; i < Service().GetNumberOfSelections(); ++i)
            rows.push_back(Text(Service().GetSelectionText(i)));
        return rows;
    }

    std::vector<uint8_t> SaveBytes() const { return m_nand.Read(NghResFile::s_saveFileName); }
    // No save on the device, and no hooks or counts.
    void RemoveSave()
    {
        NANDResetForTest();
        std::filesystem::remove(m_nand.Path(NghResFile::s_saveFileName));
    }
    // A save on the device before the flow runs, with the counts and the
    // hooks cleared after it.
    void WriteEarlierSave()
    {
        ASSERT_EQ(VoksMemCardWrap::SaveGame(kSavePort, false), EMC_SUCCESS);
        NANDResetForTest();
    }
    // The save on the device loaded into a world started afresh, onto lot 1
    // as a saved game, as the headless run reloads it.
    void ReloadSavedLot()
    {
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

    OSTestWorld m_world{24};
    ENgcClockMan m_osClock;
    EGraphics* m_savedGraphics = nullptr;
    std::optional<G2DServiceOnHub> m_dialogs;
    EController m_pad;
    KelViewer m_viewer;
    std::optional<EVoksApp> m_app;
    MonitoredMachine m_machine;
    M2MTarget m_manager;
    std::vector<SaveFrame> m_frames;
    House* m_house = nullptr;
    int32_t m_savedAudioEnabled = 1;
};

TEST_F(SaveGameTargetTest, TheRoadSavesOnTheBackgroundThreadAndTheSaveLoadsBackToTheLot)
{
    const int32_t start = CaptureLot().clock;
    RunLot(150);
    const LotState saved = CaptureLot();
    ASSERT_GT(saved.clock, start);
    ASSERT_FALSE(saved.people.empty());
    {
        Flow flow(&m_manager, kSavePort, 0);
        ASSERT_TRUE(RunUntilResult(flow));
        EXPECT_EQ(flow.GetResult(), Flow::kResultSaved);
        EXPECT_EQ(Shown(m_frames),
                  (std::vector<std::u16string>{u"ngc_info_checkingdata_body", u"ngc_info_savingdata_body"}));
        EXPECT_EQ(m_manager.CountHideWidget(), 1) << "the checking dialog hides the manager's screen";
        EXPECT_FALSE(m_machine.IsEnabled()) << "the saving dialog turned the monitor off";
        EXPECT_FALSE(_wiiHomeButton.IsEnabled());
    }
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
    for (int i = 0; i < int(m_frames.size()); ++i) {
        SCOPED_TRACE(i);
        const SaveFrame& f = m_frames[size_t(i)];
        EXPECT_EQ(f.saving, i >= posted && i < seen);
        EXPECT_EQ(f.machinesRan, !f.saving) << "the machines stand while the save runs";
        EXPECT_EQ(f.grabbed, i >= idle && i <= seen);
        EXPECT_EQ(f.clearing, !f.grabbed) << "the last picture stays while the controller is held";
    }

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
        m_frames.clear();
        Flow flow(&m_manager, kSavePort, 0);
        ASSERT_TRUE(RunUntilResult(flow, c.restMs));
        ASSERT_EQ(flow.GetResult(), Flow::kResultSaved);
        // The timer starts in the frame that finds the worker idle; the
        // dialog is taken down in the last frame's update.
        const SaveFrame& first = m_frames[size_t(FirstAt(m_frames, Flow::eSTAGE_BG_WAITBEFORESAVE2))];
        const SaveFrame& last = m_frames.back();
        const double up = double(last.updated - first.start) / double(OS_TIMER_CLOCK);
        const double lastUpdate = double(last.updated - last.start) / double(OS_TIMER_CLOCK);
        if (c.waits) {
            EXPECT_NEAR(up, 3.0, 0.002);
            EXPECT_GT(lastUpdate, 2.5);
        } else {
            EXPECT_GT(up, 3.0);
            EXPECT_LT(lastUpdate, 0.001) << "no wait after a save that took long enough";
        }
        RemoveSave();
    }
}

TEST_F(SaveGameTargetTest, ChecksOnlyAcceptAnExistingSaveWithoutAQuestionOrAWrite)
{
    ASSERT_NO_FATAL_FAILURE(WriteEarlierSave());
    const std::vector<uint8_t> before = SaveBytes();
    Flow flow(&m_manager, kSavePort, Flow::kFlagChecksOnly);
    ASSERT_TRUE(RunUntilResult(flow));
    EXPECT_EQ(flow.GetResult(), Flow::kResultSaved);
    EXPECT_EQ(Shown(m_frames), std::vector<std::u16string>{u"ngc_info_checkingdata_body"});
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
        NANDResetForTest();
        Flow flow(&m_manager, kSavePort, c.flags);
        ASSERT_TRUE(RunUntilAsked(flow, u"ngc_yesno_overwrite_body"));
        EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"yes", u"no"}));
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
    AbsentStorage absent;
    _pMemoryCard = &absent;
    Flow flow(&m_manager, kSavePort, Flow::kFlagNeedDevice);
    ASSERT_TRUE(RunUntilResult(flow));
    EXPECT_EQ(flow.GetResult(), Flow::kResultNoDevice);
    ASSERT_FALSE(m_frames.empty());
    EXPECT_EQ(m_frames.back().body, u"ngc_info_checkingdata_body") << "the result comes in the frame it shows";
    EXPECT_EQ(std::count_if(m_frames.begin(), m_frames.end(), [](const SaveFrame& f) { return !f.body.empty(); }), 1);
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
        FaultyStorage storage(c.formatStatus);
        _pMemoryCard = &storage;
        Flow flow(&m_manager, kSavePort, c.flags);
        if (!c.body.empty()) {
            ASSERT_TRUE(RunUntilAsked(flow, c.body));
            EXPECT_EQ(Rows(), c.rows);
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
        ENgcResetForTest();
        NANDResetForTest();
        if (c.onlyFilesShort)
            NANDSetCapacityForHost(1000, 1);
        else
            NANDSetNoSpaceForTest(true);
        Flow flow(&m_manager, kSavePort, c.flags);
        if (!c.body.empty()) {
            ASSERT_TRUE(RunUntilAsked(flow, c.body));
            EXPECT_EQ(Rows(), c.rows);
            EXPECT_TRUE(m_machine.IsEnabled() && _wiiHomeButton.IsEnabled());
            for (const char* press : c.presses) G2DMovie::Set(press);
        }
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
        RemoveSave();
        if (c.pausedBefore) H2DTarget::IncPause(false);  // as the game holds every pause
        GetGameData()->m_bUpdateWalls = true;
        {
            Flow flow(&m_manager, kSavePort, 0);
            ASSERT_TRUE(RunUntilPosted(flow));
            EXPECT_FALSE(GetGameData()->m_bUpdateWalls);
            EXPECT_TRUE(Sim().IsPaused());
            // Past the file's creation, among the writes that fill it.
            NANDFailCallForTest(50, c.nandResult);
            ASSERT_TRUE(RunUntilAsked(flow, c.body));
            EXPECT_TRUE(GetGameData()->m_bUpdateWalls);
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
    ASSERT_NO_FATAL_FAILURE(WriteEarlierSave());
    const std::vector<uint8_t> before = SaveBytes();
    // Without its house the lot cannot be saved into the image.
    m_house = std::exchange(Globs::pHouse, nullptr);
    for (const int32_t flags : {0, Flow::kFlagCancelResult}) {
        SCOPED_TRACE(flags);
        m_frames.clear();
        {
            Flow flow(&m_manager, kSavePort, flags);
            ASSERT_TRUE(RunUntilAsked(flow, u"ngc_yesno_overwrite_body"));
            G2DMovie::Set("G2D_DPAD_UP");
            G2DMovie::Set("G2D_X_BUTTON");
            ASSERT_TRUE(RunUntilAsked(flow, u"option_generic_no_save"));
            EXPECT_TRUE(std::none_of(m_frames.begin(), m_frames.end(), [](const SaveFrame& f) { return f.saving; }));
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
