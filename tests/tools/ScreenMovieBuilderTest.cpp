// Screen movies written from their tables, played under the demo root:
// the reads once loaded ("_exists" first), reports on their frames,
// functions answering after their frames while growing or shrinking their
// box, buttons writing on the focus and the select key, grid keys, and
// what a wrong table is refused for. The demo iris and logo keep the
// timings their targets wait for.
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoIrisLogoScreens.h"
#include "tools/ScreenMovieBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A screen with every kind of entry.
ScreenMovieTable TestTable()
{
    // The tests depend on the frames, scales and names given here, and the wrong-table cases
    // change functions[0] and reports[1] by position, so new entries belong at the end of their
    // lists.
    ScreenMovieTable t;
    t.code = "TST";
    t.reads = {"TST_first", "TST_second"};
    t.reports = {{0, "TST_Loaded"}, {3, "TST_Later", "late"}};
    t.boxes = {{"TST_box", {100, 100}, 50, 50, 0xFF00FF00u, true, 0.5f}};
    // tstGrow takes its box from scale 0.5 to 2.0 over 4 frames, which the player reports as 50
    // and 200. tstNow has no frames and answers within the call.
    t.functions = {{"tstGrow", 4, "TST_Grown", "TST_box", 0.5f, 2.0f, {"TST_Growing"}}, {"tstNow", 0, "TST_Now"}};
    t.buttons = {{"b0_0", {10, 300}, 40, 20, 0xFF808080u, {"TST_Over", "0"}, {"TST_Choice", "0"}},
                 {"b1_0", {60, 300}, 40, 20, 0xFF808080u, {"TST_Over", "1"}, {"TST_Choice", "1"}}};
    // A key writes its value to TST_rgKey unless a third text names another ending: "_Back" makes
    // the Down key write "2" to TST_Back.
    t.keys = {{KelInputType_Up, "up"}, {'t', "cancel"}, {KelInputType_Down, "2", "_Back"}};
    t.fields = {{"TST_title", {10, 10}, 200, 30, "TST_title_text"},
                {"TST_live", {10, 50}, 200, 30, "TST_live_text", 24.0f, 0xFFFFFFFFu, true}};
    return t;
}

class ScreenMovieBuilderTest : public ScreenMovieWorld {
protected:
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        // All three screens are built and made available for each test, but a test loads only the
        // one it needs.
        std::vector<BigMemberFile> tst, tir, ovl;
        ASSERT_TRUE(BuildScreenMovieFiles(TestTable(), tst).Ok());
        ASSERT_TRUE(BuildDemoTIRFiles("TIR", tir).Ok());
        ASSERT_TRUE(BuildDemoOVLFiles("OVL", ovl).Ok());
        StartScreens({KelAuxFlashEntry("TST", tst), KelAuxFlashEntry("TIR", tir), KelAuxFlashEntry("OVL", ovl)},
                     {{"TST_exists", "loaded"}, {"TIR_exists", "loaded"}, {"OVL_exists", "loaded"}});
    }
    // Loads the screen; the frame it reported loaded on is the last.
    void Load(const char* code, const char* loaded)
    {
        Command(kUICmdLoadCustomScreen, code);
        // The check comes before each frame, so no frame runs after the report and the counts that
        // follow start from it. The ASSERT below leaves only this helper, not the test that called
        // it.
        for (int i = 0; i < 10 && !WasSet(loaded); ++i) ScreenFrame();
        ASSERT_TRUE(WasSet(loaded));
    }
    void Call(const char* function) { m_viewer->NewCallFunction(function, nullptr, 0, nullptr, 0); }
    // The screens' own 20 ms frames until name is set (at most limit);
    // limit + 1 when never.
    int FramesUntil(const std::string& name, int limit, const std::string& value = "1")
    {
        // Checking before the frame makes n the number of frames that have run, so a variable that
        // is already set gives 0.
        for (int n = 0; n <= limit; ++n) {
            if (WasSet(name, value)) return n;
            ScreenFrame();
        }
        return limit + 1;
    }
    // Advances the player first, then flushes the loader's queue and looks for finished loads, so
    // that commands queued during the update are handled before the next frame.
    static void ScreenFrame()
    {
        KelUpdate(20);
        _pResLoader->FlushCommandQueue();
        KelAuxCheckFlashLoadingForBeingDone();
    }
};

TEST_F(ScreenMovieBuilderTest, AScreenReadsExistsFirstThenItsReadsAndReportsOnItsFrames)
{
    Load("TST", "TST_Loaded");
    const std::vector<std::string> reads = {"TST_exists", "TST_first", "TST_second"};
    EXPECT_EQ(m_host->reads, reads);
    EXPECT_FALSE(WasSet("TST_Later", "late"));
    // Load stopped on the report of frame 0, so the one on frame 3 is exactly 3 frames away.
    EXPECT_EQ(FramesUntil("TST_Later", 5, "late"), 3);
    m_host->sets.clear();
    Frames(5);
    EXPECT_TRUE(m_host->sets.empty()) << "the timeline stops after its last report";
    // The box starts at scale 0.5 and no function has run, so it stands at 50.
    EXPECT_FLOAT_EQ(Property("TST.TST_box", KelProp_XScale), 50.0f);
}

TEST_F(ScreenMovieBuilderTest, AFunctionAnswersAfterItsFramesWithItsBoxScaledAndAgainWhenCalledAgain)
{
    Load("TST", "TST_Loaded");
    // The second round starts with the box still at 200 and must take the same 4 frames again.
    // Clearing the writes first keeps the first round's answer from being counted.
    for (int round = 0; round < 2; ++round) {
        m_host->sets.clear();
        Call("tstGrow");
        EXPECT_TRUE(WasSet("TST_Growing")) << "at the call";
        EXPECT_EQ(FramesUntil("TST_Grown", 8), 4) << round;
        EXPECT_FLOAT_EQ(Property("TST.TST_box", KelProp_XScale), 200.0f);
        EXPECT_FLOAT_EQ(Property("TST.TST_box", KelProp_YScale), 200.0f);
    }
    m_host->sets.clear();
    Call("tstNow");
    EXPECT_TRUE(WasSet("TST_Now")) << "no frames: at once";
}

TEST_F(ScreenMovieBuilderTest, TheFocusWritesARollOverAndSelectPressesTheFocusedButtonUnlessInputIsOff)
{
    Load("TST", "TST_Loaded");
    Frame();
    // Drops what loading and the first frame wrote, so the roll-over seen next can only come from
    // the press of Right.
    m_host->sets.clear();
    Press(KelInputType_Right);
    EXPECT_TRUE(WasSet("TST_Over", "1"));
    // 'x' is the select key. The focus is on the second button now, so its choice "1" is written
    // and the first button's is not.
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("TST_Choice", "1"));
    EXPECT_FALSE(WasSet("TST_Choice", "0"));
    Press(KelInputType_Left);
    m_host->sets.clear();
    Press(KelInputType('x'));
    Press(KelInputType_Up);
    Press(KelInputType('t'));
    EXPECT_TRUE(WasSet("TST_Choice", "0"));
    EXPECT_TRUE(WasSet("TST_rgKey", "up"));
    EXPECT_TRUE(WasSet("TST_rgKey", "cancel"));
    Press(KelInputType_Down);
    EXPECT_TRUE(WasSet("TST_Back", "2")) << "a key of its own variable";

    // The 3 is the number of arguments after it and has to change with them. The last one, "0",
    // turns input off for the screen, after which neither the select key nor a grid key writes
    // anything.
    m_viewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 3, kUICmdSetHandlesInput, "TST", "0");
    m_host->sets.clear();
    Press(KelInputType('x'));
    Press(KelInputType_Up);
    EXPECT_TRUE(m_host->sets.empty());
}

TEST_F(ScreenMovieBuilderTest, AFieldAskedOnPressHandsItsWordsToItsOtherTextAtEveryPress)
{
    Load("TST", "TST_Loaded");
    // The field keeps two texts, numbered 0 and 1, and shows its words in one of them at a time.
    // Joining both with a bar lets one comparison prove that one is filled and the other is empty.
    const auto texts = [] {
        return ValueText(Value("TST.TST_live_text0")) + "|" + ValueText(Value("TST.TST_live_text1"));
    };
    Press(KelInputType_Right);
    const std::string asked = "getloc:TST_live_text";
    Press(KelInputType('x'));
    EXPECT_EQ(texts(), "|" + asked) << "the select's press";
    Press(KelInputType('t'));
    EXPECT_EQ(texts(), asked + "|") << "a key's press";
    // The third press goes back to text 1, so the two texts take turns whichever key was pressed.
    Press(KelInputType('x'));
    EXPECT_EQ(texts(), "|" + asked);
    Press(KelInputType_Left);
    EXPECT_EQ(texts(), "|" + asked) << "moving the focus is no press";
}

TEST_F(ScreenMovieBuilderTest, AWrongTableIsRefusedNamingWhatIsWrong)
{
    // Each case spoils a fresh copy of the valid table in one place, so the refusal can have no
    // other cause. The message must name the entry at fault, such as "tstGrow" for its frame count
    // of -1.
    const struct {
        void (*spoil)(ScreenMovieTable&);
        const char* named;
    } cases[] = {
        {[](ScreenMovieTable& t) { t.code.clear(); }, "code"},
        {[](ScreenMovieTable& t) { t.functions[0].box = "TST_nobox"; }, "TST_nobox"},
        {[](ScreenMovieTable& t) { t.functions[0].frames = -1; }, "tstGrow"},
        {[](ScreenMovieTable& t) { t.reports[1].frame = -2; }, "TST_Later"},
    };
    for (const auto& c : cases) {
        ScreenMovieTable t = TestTable();
        c.spoil(t);
        std::vector<BigMemberFile> files;
        const WriteStatus s = BuildScreenMovieFiles(t, files);
        EXPECT_FALSE(s.Ok()) << c.named;
        EXPECT_NE(s.Message().find(c.named), std::string::npos) << s.Message();
    }
}

TEST_F(ScreenMovieBuilderTest, TheIrisClosesAndOpensInHalfASecondEach)
{
    Load("TIR", "TIR_Loaded");
    EXPECT_EQ(m_host->reads.front(), "TIR_exists");
    EXPECT_FLOAT_EQ(Property("TIR.TIR_iris", KelProp_XScale), 0.0f) << "open when loaded";
    const struct {
        const char* function;
        const char* answer;
        float scale;
    } halves[] = {{"tirTransitionIn", "TIR_TransInDone", 100.0f}, {"tirTransitionOut", "TIR_TransOutDone", 0.0f}};
    // The order matters: the iris is open at scale 0 when loaded, the first call closes it to 100
    // and the second opens it again from there. Half a second is 25 frames of 20 ms, which fits
    // the limit of 30.
    for (const auto& half : halves) {
        m_host->sets.clear();
        Call(half.function);
        EXPECT_TRUE(WasSet("TIR_TransInProgress")) << half.function;
        EXPECT_EQ(FramesUntil(half.answer, 30), kDemoIrisFrames) << half.function;
        EXPECT_FLOAT_EQ(Property("TIR.TIR_iris", KelProp_XScale), half.scale) << half.function;
    }
}

TEST_F(ScreenMovieBuilderTest, TheLogoStartsOnItsFirstFrameAndEndsThreeSecondsLater)
{
    // The logo's first report is OVL_start and not a loaded one, so waiting for it starts the
    // count on the first frame. Three seconds are 150 frames of 20 ms, within the limit of 200.
    Load("OVL", "OVL_start");
    EXPECT_EQ(m_host->reads.front(), "OVL_exists");
    EXPECT_FALSE(WasSet("OVL_end"));
    EXPECT_EQ(FramesUntil("OVL_end", 200), kDemoLogoFrames);
}

}  // namespace
