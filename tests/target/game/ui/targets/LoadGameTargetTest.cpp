// The load flow in the memory-card screens' world, over a save the tests
// write of lot 1 before they change the world: the second before the
// checks, the road to the save's neighbourhood on the background thread, a
// disc error after "yes", a missing save, a save without its completeness
// marker, a failed read and a neighbourhood that does not rebuild, a device
// gone mid-question or never there, and a question the service cannot
// show.
#include "target/game/ui/targets/LoadGameTarget.h"

#include "common/engine/ngc/ENgcDiscCheck.h"
#include "target/game/simulator/core/Family.h"
#include "tests/target/game/ui/targets/MemCardFlowWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace load_game_target_test {

using Flow = LoadGameTarget;

constexpr int32_t kSavedFunds = 4321;
constexpr int32_t kLaterFunds = 99;
constexpr std::u16string_view kChecking = u"ngc_info_checkingdata_body";
constexpr std::u16string_view kQuestion = u"ngc_yesno_loadgame_confirm_memcard_body";
constexpr std::u16string_view kLoading = u"ngc_info_loadingdata_body";
constexpr std::u16string_view kNoSave = u"ngc_ok_nosavedgame_body";
constexpr std::u16string_view kLoadFailed = u"ngc_ok_loadfailed_body";
constexpr std::u16string_view kCardRemoved = u"ngc_retry_nodevice_body";

// The first frame whose stage is state; -1 for none.
int FirstIn(const std::vector<FlowFrame>& frames, Flow::LoadState state)
{
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].pass == state) return int(i);
    return -1;
}

// The save on the device holds family 1 with kSavedFunds; the world then
// gives it kLaterFunds, so a load is seen in the family's funds.
class LoadGameTargetTest : public MemCardFlowWorld {
protected:
    void SetUp() override
    {
        MemCardFlowWorld::SetUp();
        if (HasFatalFailure()) return;
        Manager();
        m_savedDiscErrors = gNumDiskErrors;
        ASSERT_NE(Hood().GetFamily(1), nullptr);
        Hood().GetFamily(1)->SetFunds(kSavedFunds);
        ASSERT_NO_FATAL_FAILURE(WriteEarlierSave());
        Hood().GetFamily(1)->SetFunds(kLaterFunds);
    }
    void TearDown() override
    {
        gNumDiskErrors = m_savedDiscErrors;
        if (NghResFile* const image = GetNghResFile()) image->InjectError(NghResFile::kOpGetByID, 0);
        MemCardFlowWorld::TearDown();
    }

    // The flows' parent: a manager that asks for nothing by itself, one from
    // the main menu whose movie never loads; made afresh on request.
    M2MTarget* Manager(bool fresh = false)
    {
        if (fresh || !m_manager) MakeManager(M2MTarget::kSourceMainMenu).m_port = kSavePort;
        return &*m_manager;
    }
    static int32_t Funds()
    {
        const Family* const family = Hood().GetFamily(1);
        return family ? family->GetFunds() : -1;
    }
    static std::vector<std::u16string> Bodies(std::initializer_list<std::u16string_view> bodies)
    {
        return std::vector<std::u16string>(bodies.begin(), bodies.end());
    }

    int32_t m_savedDiscErrors = 0;
};

TEST_F(LoadGameTargetTest, TheChecksWaitASecondOfFrameTimeThenTheRoadLoadsTheSavedNeighbourhood)
{
    struct Case {
        float frameSeconds;
        int framesUp;  // frames the checking dialog is up before the checks, the frame that ends the wait included
    };
    for (const Case c : {Case{0.25f, 4}, Case{0.3f, 4}, Case{0.02f, 50}}) {
        SCOPED_TRACE(c.frameSeconds);
        m_frames.clear();
        m_frameSeconds = c.frameSeconds;
        Hood().GetFamily(1)->SetFunds(kLaterFunds);
        Flow flow(Manager(true), kSavePort, M2MTarget::kLoadFlags);
        ASSERT_TRUE(RunUntilAsked(flow, std::u16string(kQuestion)));
        const int timed = FirstIn(m_frames, Flow::STATE_CHECKING_TIMED);
        const int checks = FirstIn(m_frames, Flow::STATE_CHECKCARD);
        ASSERT_GE(timed, 0);
        EXPECT_EQ(m_frames[size_t(timed)].body, kChecking) << "the wait starts as the dialog is up";
        // Within a frame of 1.0 s: floats add up 0.02 fifty times to a hair
        // under or over it.
        EXPECT_NEAR(checks - timed + 1, c.framesUp, c.framesUp > 4 ? 1 : 0);
        EXPECT_EQ(Rows(), Bodies({u"yes", u"no"}));
        EXPECT_EQ(Service().GetSelection(), 0);
        EXPECT_EQ(m_manager->CountHideWidget(), 1) << "the checking dialog hides the manager's screen";
        G2DMovie::Set("G2D_X_BUTTON");
        ASSERT_TRUE(RunUntilResult(flow));
        EXPECT_EQ(flow.GetResult(), Flow::kResultLoaded);
        EXPECT_EQ(Shown(m_frames), Bodies({kChecking, kQuestion, kLoading}));
        EXPECT_EQ(Funds(), kSavedFunds) << "the neighbourhood is the save's";
        // Every button held from the frame the load is posted to the one
        // its end is seen.
        const bool anyLoading = std::any_of(m_frames.begin(), m_frames.end(), [](const FlowFrame& f) { return f.loading; });
        EXPECT_TRUE(anyLoading);
        for (const FlowFrame& f : m_frames) EXPECT_EQ(f.grabbed, f.loading);
        EXPECT_EQ(g_backgroundLoadInProgress, 0);
    }
}

TEST_F(LoadGameTargetTest, ADiscErrorAfterYesRestartsTheChecksWhichGoStraightToLoading)
{
    Flow flow(Manager(), kSavePort, M2MTarget::kLoadFlags);
    ASSERT_TRUE(RunUntilAsked(flow, std::u16string(kQuestion)));
    G2DMovie::Set("G2D_X_BUTTON");
    ++gNumDiskErrors;
    ASSERT_TRUE(RunUntilResult(flow));
    EXPECT_EQ(flow.GetResult(), Flow::kResultLoaded);
    EXPECT_EQ(Shown(m_frames), Bodies({kChecking, kQuestion, kChecking, kLoading}));
    EXPECT_EQ(Funds(), kSavedFunds);
}

TEST_F(LoadGameTargetTest, AMissingSaveAsksNothingOrWithFlag0x01EndsWith6HoweverItsDialogIsClosed)
{
    struct Case {
        int32_t flags;
        const char* press;  // null: no dialog
        int result;
    };
    const Case cases[] = {
        {M2MTarget::kLoadFlags, "G2D_X_BUTTON", Flow::kResultCancelled},
        {M2MTarget::kLoadFlags, "G2D_CANCEL_BUTTON", Flow::kResultCancelled},
        {Flow::kFlagTwoRows, "G2D_CANCEL_BUTTON", Flow::kResultCancelled},
        {Flow::kFlagCancelResult, nullptr, Flow::kResultNotLoaded},
    };
    RemoveSave();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << (c.press ? c.press : "-"));
        m_frames.clear();
        Flow flow(Manager(), kSavePort, c.flags);
        if (c.press) {
            ASSERT_TRUE(RunUntilAsked(flow, std::u16string(kNoSave)));
            EXPECT_EQ(Rows(), Bodies({u"ok"}));
            G2DMovie::Set(c.press);
        }
        ASSERT_TRUE(RunUntilResult(flow));
        EXPECT_EQ(flow.GetResult(), c.result);
        EXPECT_EQ(Shown(m_frames), c.press ? Bodies({kChecking, kNoSave}) : Bodies({kChecking}));
        EXPECT_EQ(Funds(), kLaterFunds);
    }
}

TEST_F(LoadGameTargetTest, ASaveWithoutItsMarkerIsDeletedOnAskingAndTheChecksEndInTheNoSaveDialog)
{
    // A save cut short in its first write never gets its marker.
    RemoveSave();
    NANDCutWriteForTest(1);
    EXPECT_NE(VoksMemCardWrap::SaveGame(kSavePort, false), EMC_SUCCESS);
    NANDResetForTest();
    ASSERT_TRUE(m_nand.Exists(NghResFile::s_saveFileName));

    Flow flow(Manager(), kSavePort, M2MTarget::kLoadFlags);
    ASSERT_TRUE(RunUntilAsked(flow, u"ngc_ok_wrongsavedgame_body"));
    EXPECT_EQ(Rows(), Bodies({u"ngc_deletefile", u"cancel"}));
    G2DMovie::Set("G2D_X_BUTTON");
    ASSERT_TRUE(RunUntilAsked(flow, std::u16string(kNoSave)));
    EXPECT_FALSE(m_nand.Exists(NghResFile::s_saveFileName));
    G2DMovie::Set("G2D_X_BUTTON");
    ASSERT_TRUE(RunUntilResult(flow));
    EXPECT_EQ(flow.GetResult(), Flow::kResultCancelled);
    EXPECT_EQ(Shown(m_frames), Bodies({kChecking, u"ngc_ok_wrongsavedgame_body", kChecking, kNoSave}))
        << "the checking dialog stays up while the file is deleted";
}

TEST_F(LoadGameTargetTest, AFailedLoadFlushesTheImageAndItsDialogsRowsFollowTheFlags)
{
    enum Fault { kRead, kNeighbourhood };
    struct Case {
        Fault fault;
        int32_t flags;
        std::vector<std::u16string> rows;
        int row;
        int result;
    };
    const Case cases[] = {
        {kRead, M2MTarget::kLoadFlags, {u"ngc_deletefile", u"cancel"}, 1, Flow::kResultCancelled},
        {kRead, Flow::kFlagTwoRows, {u"ngc_deletefile", u"cancel"}, 1, Flow::kResultFailed},
        {kRead, 0, {u"ngc_continue", u"ngc_deletefile"}, 0, Flow::kResultNotLoaded},
        // The save reads whole, but its neighbourhood does not rebuild.
        {kNeighbourhood, M2MTarget::kLoadFlags, {u"ngc_deletefile", u"cancel"}, 1, Flow::kResultCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fault << " " << c.flags);
        m_frames.clear();
        NANDResetForTest();
        ASSERT_EQ(MemoryCardCache::LoadMemoryCardToCache(kSavePort), EMC_SUCCESS);
        ASSERT_EQ(Image().LoadFromMemoryCardCache(), EMC_SUCCESS);
        ASSERT_TRUE(ImageHoldsData());
        Flow flow(Manager(), kSavePort, c.flags);
        ASSERT_TRUE(RunUntilAsked(flow, std::u16string(kQuestion)));
        G2DMovie::Set("G2D_X_BUTTON");
        // The load's first call to the device is the one that fails.
        if (c.fault == kRead)
            NANDFailCallForTest(1, NAND_RESULT_FATAL_ERROR);
        else
            Image().InjectError(NghResFile::kOpGetByID, kResErrBadBlock);
        ASSERT_TRUE(RunUntilAsked(flow, std::u16string(kLoadFailed)));
        Image().InjectError(NghResFile::kOpGetByID, 0);
        EXPECT_FALSE(ImageHoldsData()) << "no part of a failed load stays in the image";
        EXPECT_EQ(Rows(), c.rows);
        for (int i = 0; i < c.row; ++i) G2DMovie::Set("G2D_DPAD_DOWN");
        G2DMovie::Set("G2D_X_BUTTON");
        ASSERT_TRUE(RunUntilResult(flow));
        EXPECT_EQ(flow.GetResult(), c.result);
        EXPECT_TRUE(m_nand.Exists(NghResFile::s_saveFileName)) << "cancelling deletes nothing";
    }
}

TEST_F(LoadGameTargetTest, TheDeviceGoneMidQuestionAsksToRetryWhichStartsAgainFromTheCheckingDialog)
{
    AbsentStorage absent;
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry);
        m_frames.clear();
        Flow flow(Manager(), kSavePort, M2MTarget::kLoadFlags);
        ASSERT_TRUE(RunUntilAsked(flow, std::u16string(kQuestion)));
        _pMemoryCard = &absent;
        ASSERT_TRUE(RunUntilAsked(flow, std::u16string(kCardRemoved)));
        EXPECT_EQ(Rows(), Bodies({u"retry", u"cancel"}));
        _pMemoryCard = &m_card;
        if (!retry) G2DMovie::Set("G2D_DPAD_DOWN");
        G2DMovie::Set("G2D_X_BUTTON");
        if (retry) {
            ASSERT_TRUE(RunUntilAsked(flow, std::u16string(kQuestion)));
            EXPECT_EQ(Shown(m_frames), Bodies({kChecking, kQuestion, kCardRemoved, kChecking, kQuestion}));
            G2DMovie::Set("G2D_CANCEL_BUTTON");
        }
        ASSERT_TRUE(RunUntilResult(flow));
        EXPECT_EQ(flow.GetResult(), Flow::kResultFailed);
        EXPECT_EQ(Funds(), kLaterFunds);
    }
}

// Without any storage the device reads as gone, and without a text for a
// question the service would never show it: neither may leave the flow
// waiting for an answer that never comes.
TEST_F(LoadGameTargetTest, NoStorageOrAQuestionWithoutATextStillEndsTheFlow)
{
    WrongStorage wrong;
    struct Case {
        EMemoryCard* storage;
        std::vector<std::u16string> shown;
        bool answered;  // the card-removed dialog is answered "cancel"
    };
    const Case cases[] = {
        {nullptr, Bodies({kChecking, kCardRemoved}), true},
        // The wrong-device question has no body on internal memory.
        {&wrong, Bodies({kChecking}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answered);
        m_frames.clear();
        _pMemoryCard = c.storage;
        Flow flow(Manager(), kSavePort, M2MTarget::kLoadFlags);
        if (c.answered) {
            ASSERT_TRUE(RunUntilAsked(flow, std::u16string(kCardRemoved)));
            G2DMovie::Set("G2D_CANCEL_BUTTON");
        }
        ASSERT_TRUE(RunUntilResult(flow));
        EXPECT_EQ(flow.GetResult(), Flow::kResultFailed);
        EXPECT_EQ(Shown(m_frames), c.shown);
        _pMemoryCard = &m_card;
    }
}

}  // namespace load_game_target_test
