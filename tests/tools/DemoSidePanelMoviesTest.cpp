// The demo disc's side-panel movies, each loaded by the demo root and
// played by the movie host over a recording target: the mood panel starting
// from the panel's values, its head and warning slots typed for the host,
// its functions turning the meter, dial and moon and raising the warning;
// the motives panel hidden until shown, its background, icons and bars
// placed, sized and animated by the panel's layout blocks and faded by its
// tweens; the relationship panel showing as many heads as it is told, the
// texts asked anew and the highlight framed.
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoSidePanelMovies.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Each test loads one panel movie with its own host answers, then drives it through root commands
// or by calling the movie's functions by name. Results are read back as clip properties, as
// members of a clip and as the current frame of a meter or bar. Load does the work of SetUp and
// must come first in a test. The answers can be changed while the movie runs, so a later call
// shows whether the movie asks the host again or keeps what it read at the start.
class DemoSidePanelMoviesTest : public ScreenMovieWorld {
protected:
    // The code names both the movie's entry and the screen to load, so the two cannot differ. A
    // failed build leaves only this helper, and the test goes on without a started screen.
    void Load(const char* code, WriteStatus (*build)(const char*, std::vector<BigMemberFile>&),
              std::map<std::string, std::string> answers)
    {
        KelAuxWorld::SetUp();
        std::vector<BigMemberFile> files;
        ASSERT_TRUE(build(code, files).Ok());
        StartScreens({KelAuxFlashEntry(code, files)}, std::move(answers));
        Command(kUICmdLoadCustomScreen, code);
        Frames(4);
    }
    // Left empty because the movie and its answers differ from test to test; Load calls the base
    // set up itself.
    void SetUp() override {}
    // The copied list keeps the argument pointers in one array for the length of the call. Without
    // arguments the count is 0.
    void Call(const char* function, std::initializer_list<const char*> args = {})
    {
        const std::vector<const char*> list(args);
        m_viewer->NewCallFunction2(function, nullptr, 0, nullptr, int32_t(list.size()), list.data());
    }
    static float Visible(const char* path) { return Property(path, KelProp_Visible); }
    // The text for no clip also comes back when the clip exists but has no native hash, so it does
    // not prove that the path is wrong.
    static std::string Member(const char* path, const char* member)
    {
        const KelCIH* const clip = Clip(path);
        const KelNativeHash* const members = clip ? clip->getNativeHash() : nullptr;
        const OvStringC name(member);
        return members ? ValueText(members->Lookup(&name)) : std::string("<no clip>");
    }
    // This hides the inherited Frame that runs a single frame, so tests in this class step the
    // movie with Frames. The result is text, and frames count from 1.
    static std::string Frame(const std::string& path) { return ValueText(Value((path + "._currentframe").c_str())); }
};

TEST_F(DemoSidePanelMoviesTest, TheMoodPanelStartsFromThePanelsValuesAndFollowsItsCalls)
{
    // Meter and moon values count from 0 and frames from 1, so 12 shows frame 13 and 4 shows frame
    // 5. The dial turns 1.25 degrees for each unit of time: 144 gives 180 and 72, further down,
    // gives 90.
    Load("HUD", BuildDemoHUDFiles,
         {{"HUD_exists", "loaded"}, {"HUD_meter", "12"}, {"HUD_tod", "144"}, {"HUD_moon", "4"}, {"HUD_cloudy", "1"}});
    for (const char* read : {"HUD_exists", "HUD_meter", "HUD_tod", "HUD_moon", "HUD_cloudy"})
        EXPECT_TRUE(WasRead(read)) << read;
    EXPECT_FLOAT_EQ(Visible("HUD"), 1.0f) << "shown from the start";
    EXPECT_EQ(Frame("HUD.HUD_meter_swf"), "13") << "step 12, the thirteenth frame";
    EXPECT_FLOAT_EQ(Property("HUD.HUD_tod_swf.n", KelProp_Rotation), 180.0f) << "noon, half a turn";
    EXPECT_EQ(Frame("HUD.HUD_moon_swf"), "5") << "the full moon";
    EXPECT_FLOAT_EQ(Visible("HUD.HUD_cloud"), 1.0f);
    EXPECT_EQ(Member("HUD.HUD_icon", "_type"), "CCRCB") << "the head's user draw";
    EXPECT_EQ(Member("HUD.HUD_warning.HUD_warning_icon", "_type"), "CCR2D");
    EXPECT_FLOAT_EQ(Visible("HUD.HUD_warning"), 0.0f);

    // Changed before the calls, so that the cloud can only vanish if the movie asks for the
    // variable again.
    m_host->answers["HUD_cloudy"] = "0";
    Call("hudMeter", {"0"});
    Call("hudTod", {"72"});
    Call("hudMoon", {"7"});
    EXPECT_EQ(Frame("HUD.HUD_meter_swf"), "1");
    EXPECT_FLOAT_EQ(Property("HUD.HUD_tod_swf.n", KelProp_Rotation), 90.0f);
    EXPECT_FLOAT_EQ(Visible("HUD.HUD_cloud"), 0.0f) << "asked again with the time";
    EXPECT_EQ(Frame("HUD.HUD_moon_swf"), "8");

    // The words alternate between two text variables, a and b. This call fills b and empties a;
    // the next one fills a again, even though its argument of 0 hides the warning.
    Call("hudResetWarning", {"1"});
    EXPECT_FLOAT_EQ(Visible("HUD.HUD_warning"), 1.0f);
    EXPECT_EQ(ValueText(Value("HUD.HUD_warning_texta")), "") << "the other set takes the words";
    EXPECT_EQ(ValueText(Value("HUD.HUD_warning_textb")), "getloc:HUD_warning_text");
    Call("hudResetWarning", {"0"});
    EXPECT_FLOAT_EQ(Visible("HUD.HUD_warning"), 0.0f);
    EXPECT_EQ(ValueText(Value("HUD.HUD_warning_texta")), "getloc:HUD_warning_text") << "asked again";
    Call("hudHide");
    EXPECT_FLOAT_EQ(Visible("HUD"), 0.0f);
    Call("hudShow");
    EXPECT_FLOAT_EQ(Visible("HUD"), 1.0f);
}

TEST_F(DemoSidePanelMoviesTest, TheMotivesPanelIsPlacedAnimatedAndFadedByThePanelsBlocks)
{
    Load("MOT", BuildDemoMOTFiles, {{"MOT_exists", "loaded"}});
    EXPECT_TRUE(WasRead("MOT_exists"));
    EXPECT_TRUE(WasSet("MOT_loaded"));
    // The panel is held back twice, by visibility and by alpha, so showing it later takes both a
    // reflow and a tween.
    EXPECT_FLOAT_EQ(Visible("MOT"), 0.0f) << "hidden until shown";
    EXPECT_FLOAT_EQ(Property("MOT", KelProp_Alpha), 0.0f);

    // Names are given without a path although the elements sit inside MOT_panel, where the checks
    // find them. The block hides one icon while it places and shows another, so the values of one
    // id must not spill onto the next.
    Command(kUICmdReflow, "<re><id>MOT_bkg</id><h>252</h><y>72</y><id>MOT_icon1</id><v>0</v>"
                          "<id>MOT_icon2</id><y>144</y><v>1</v><id>MOT_bar2</id><y>129</y><v>1</v></re>");
    EXPECT_FLOAT_EQ(Property("MOT.MOT_panel.MOT_bkg", KelProp_Y), 72.0f);
    EXPECT_FLOAT_EQ(Property("MOT.MOT_panel.MOT_bkg", KelProp_Height), 252.0f);
    EXPECT_FLOAT_EQ(Visible("MOT.MOT_panel.MOT_icon1"), 0.0f);
    EXPECT_FLOAT_EQ(Property("MOT.MOT_panel.MOT_icon2", KelProp_Y), 144.0f);
    EXPECT_FLOAT_EQ(Property("MOT.MOT_panel.MOT_bar2", KelProp_Y), 129.0f);

    // An animation name ends in a number counted from 0, so a19 must stop on frame 20 and a0 on
    // frame 1. The order goes down as well as up, which makes the bar move backwards too.
    const struct {
        const char* animation;
        const char* frame;
    } bars[] = {{"a19", "20"}, {"a33", "34"}, {"a0", "1"}, {"a28", "29"}};
    for (const auto& bar : bars) {
        // Both elements get their animation in one block, and the bar's frame is checked without
        // running a frame first.
        Command(kUICmdReflow, (std::string("<re><id>MOT_bar2</id><sa>") + bar.animation +
                               "</sa><id>MOT_icon2</id><sa>a1</sa></re>")
                                  .c_str());
        EXPECT_EQ(Frame("MOT.MOT_panel.MOT_bar2"), bar.frame) << bar.animation;
    }
    EXPECT_EQ(Frame("MOT.MOT_panel.MOT_icon2"), "2") << "the alarm";

    // The tween changes alpha only, so the panel has to be made visible separately. Fourteen
    // frames outlast the duration of 250.
    Command(kUICmdReflow, "<re><id>MOT</id><v>1</v></re>");
    Command(kUICmdTween, "<tw><id>MOT</id><d>250</d><m>0</m><cb>MOT_show_callback</cb><a>100</a></tw>");
    Frames(14);
    EXPECT_TRUE(WasSet("MOT_show_callback"));
    EXPECT_FLOAT_EQ(Visible("MOT"), 1.0f);
    EXPECT_FLOAT_EQ(Property("MOT", KelProp_Alpha), 100.0f);
}

TEST_F(DemoSidePanelMoviesTest, TheRelationshipPanelShowsTheHeadsItIsToldWithTheirTextsAndHighlight)
{
    Load("RSP", BuildDemoRSPFiles, {{"RSP_exists", "loaded"}, {"RSP_hilite", "1"}});
    EXPECT_TRUE(WasRead("RSP_exists"));
    EXPECT_FLOAT_EQ(Visible("RSP"), 0.0f) << "hidden until shown";
    EXPECT_EQ(Member("RSP.RSP_shdr5", "_type"), "CCR2D");

    // The first argument is the number of heads, so 3 shows heads 0 to 2 and hides 3 to 7.
    Call("rspShow", {"3", "0", "0"});
    EXPECT_FLOAT_EQ(Visible("RSP"), 1.0f);
    for (int32_t i = 0; i < 8; ++i) {
        const std::string head = "RSP.RSP_shdr" + std::to_string(i);
        EXPECT_FLOAT_EQ(Visible(head.c_str()), i < 3 ? 1.0f : 0.0f) << head;
    }
    EXPECT_TRUE(WasRead("RSP_hilite"));
    EXPECT_FLOAT_EQ(Visible("RSP.RSP_hilite_box"), 1.0f);
    // The highlight answer of 1 means the second head: one step right of the first, less 3 so that
    // the frame starts a little before it.
    EXPECT_FLOAT_EQ(Property("RSP.RSP_hilite_box", KelProp_X), kDemoRSPHeadLeft + kDemoRSPHeadStep - 3.0f);
    EXPECT_EQ(ValueText(Value("RSP.RSP_rel0b")), "getloc:RSP_rel0");
    // Texts are asked for all the slots checked, shown or not: head 7 is hidden here, yet its text
    // is filled.
    EXPECT_EQ(ValueText(Value("RSP.RSP_pu7b")), "getloc:RSP_pu7");

    // Heads run from 0 to 7, so 8 names none of them and the frame must go.
    m_host->answers["RSP_hilite"] = "8";
    Call("rspRefresh", {"0"});
    EXPECT_FLOAT_EQ(Visible("RSP.RSP_shdr0"), 0.0f);
    EXPECT_FLOAT_EQ(Visible("RSP.RSP_hilite_box"), 0.0f) << "no one highlighted";
    // As in the mood panel, a new round of texts goes to the other variable and the one used
    // before is emptied: b after the show, a after the refresh.
    EXPECT_EQ(ValueText(Value("RSP.RSP_rel0a")), "getloc:RSP_rel0") << "asked again";
    EXPECT_EQ(ValueText(Value("RSP.RSP_rel0b")), "");
    // The function sets alpha at once, with no tween and no frame to wait for.
    Call("rspSetAlpha", {"40"});
    EXPECT_FLOAT_EQ(Property("RSP", KelProp_Alpha), 40.0f);
    Call("rspHide");
    EXPECT_FLOAT_EQ(Visible("RSP"), 0.0f);
}

}  // namespace
