// The demo root movie's command function over the demo disc's "TRC" screen
// movie, played by the movie host: a layout text loads the screen of its
// code, which reads the screen's variables and reports itself loaded;
// reflows and tweens reach the screen's elements by name, a tween's end
// values and completion only after its duration; removing the screen
// reports it gone; the root turns a screen's presses off and on, and a
// screen removed while they were off takes them when loaded again; a layout
// without a code loads nothing. The "G2D" screen carries every name of its
// layout, "OPT" shows the game's count and "M2M" reports itself loaded.
#include "target/game/ui/core/UIScreenLayouts.h"
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoScreenMovies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every test here loads a screen by a command to the root movie, lets four frames run, sends
// further commands and then looks at the results. Those show in the variables the movies read from
// or set on the host, and in clip properties found by full path. The fixture builds four movies
// and hands them to the host together with the answers it gives when a movie reads a variable.
// Loading must come first, and LoadTRC also empties the recorded sets, so a later WasSet speaks
// only of what happened after loading.
constexpr const char* kTRCWidget = "<scr><scid>TRC</scid><x>0</x></scr>";

class DemoScreenMoviesTest : public ScreenMovieWorld {
protected:
    // The movies have to be built before StartScreens, which takes their files. A failed build
    // leaves SetUp at its ASSERT, so no screen is started from half a set of files.
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        std::vector<BigMemberFile> trc, g2d, opt, m2m;
        ASSERT_TRUE(BuildDemoTRCFiles("TRC", trc).Ok());
        ASSERT_TRUE(BuildDemoG2DFiles("G2D", g2d).Ok());
        ASSERT_TRUE(BuildDemoOPTFiles("OPT", opt).Ok());
        ASSERT_TRUE(BuildDemoM2MFiles("M2M", m2m).Ok());
        // The answers are texts, and the tests below compare against them: the box of 360 by 90
        // and the count of 7 come from here, so a change here needs the same change there.
        StartScreens({KelAuxFlashEntry("TRC", trc), KelAuxFlashEntry("G2D", g2d), KelAuxFlashEntry("OPT", opt),
                      KelAuxFlashEntry("M2M", m2m)},
                     {{"TRC_exists", "loaded"},
                      {"TRC_swf_boxWidth", "360"},
                      {"TRC_swf_boxHeight1", "90"},
                      {"G2D_exists", "loaded"},
                      {"OPT_exists", "loaded"},
                      {"OPT_count", "7"}});
    }
    // An ASSERT that fails in here leaves only this helper, not the test that called it; the test
    // then runs on and reports its own failures as well.
    void LoadTRC()
    {
        Command(kUICmdLoadWidget, kTRCWidget);
        Frames(4);
        ASSERT_TRUE(WasSet("TRC_loaded"));
        // Only the sets are emptied. Reads made while loading stay recorded.
        m_host->sets.clear();
    }
};

TEST_F(DemoScreenMoviesTest, ALayoutLoadsTheScreenOfItsCodeWhichReportsItselfLoadedWithItsBoxSized)
{
    // LoadTRC is not used because it empties the sets this test looks at.
    Command(kUICmdLoadWidget, kTRCWidget);
    Frames(4);
    EXPECT_TRUE(WasRead("TRC_exists"));
    EXPECT_TRUE(WasSet("TRC_loaded"));
    // The size comes from the host's answers for TRC_swf_boxWidth and TRC_swf_boxHeight1; the
    // layout text gives nothing but an x.
    EXPECT_FLOAT_EQ(Property("TRC.TRC_swf_container.TRC_swf", KelProp_Width), 360.0f);
    EXPECT_FLOAT_EQ(Property("TRC.TRC_swf_container.TRC_swf", KelProp_Height), 90.0f);
    // The options sit in their container, as the layout's places are.
    EXPECT_NE(Clip("TRC.TRC_options.TRC_button0"), nullptr);
}

TEST_F(DemoScreenMoviesTest, AReflowSetsTheNamedElementsValuesAtOnce)
{
    LoadTRC();
    // Each id opens a group of values that lasts until the next id, so one block changes three
    // elements. The block uses the bare name TRC_button1, while the check below needs the full
    // path through TRC_options. No frame runs in between.
    Command(kUICmdReflow,
            "<re><id>TRC_swf_container</id><x>77</x><y>55</y>"
            "<id>TRC_button1</id><v>0</v><id>TRC</id><a>50</a></re>");
    EXPECT_FLOAT_EQ(Property("TRC.TRC_swf_container", KelProp_X), 77.0f);
    EXPECT_FLOAT_EQ(Property("TRC.TRC_swf_container", KelProp_Y), 55.0f);
    EXPECT_FLOAT_EQ(Property("TRC.TRC_options.TRC_button1", KelProp_Visible), 0.0f);
    EXPECT_FLOAT_EQ(Property("TRC", KelProp_Alpha), 50.0f);
}

TEST_F(DemoScreenMoviesTest, ATweenReachesItsEndValuesAfterItsDurationThenSetsItsCompletion)
{
    LoadTRC();
    // Alpha starts from 0 so that the tween's end value of 100 can be told from its start.
    Command(kUICmdReflow, "<re><id>TRC</id><a>0</a></re>");
    Command(kUICmdTween, "<tw><id>TRC</id><d>175</d><m>0</m><cb>TRC_show_callback</cb><a>100</a></tw>");
    // One frame falls short of the duration of 175; the twelve that follow take the tween past its
    // end.
    Frame();
    EXPECT_FALSE(WasSet("TRC_show_callback"));
    EXPECT_FLOAT_EQ(Property("TRC", KelProp_Alpha), 0.0f) << "not before the end";
    Frames(12);
    EXPECT_TRUE(WasSet("TRC_show_callback"));
    EXPECT_FLOAT_EQ(Property("TRC", KelProp_Alpha), 100.0f);
}

TEST_F(DemoScreenMoviesTest, RemovingAScreenUnloadsItAndReportsItGone)
{
    LoadTRC();
    Command(kUICmdRemoveScreen, "TRC");
    // The report is expected before another frame has run, whereas the clip is looked for only
    // after one.
    EXPECT_TRUE(WasSet(kUIScreenUnloaded, "TRC"));
    Frame();
    EXPECT_EQ(Clip("TRC"), nullptr);
}

TEST_F(DemoScreenMoviesTest, TheRootTurnsAScreensPressesOffWhileItDoesNotHandleInputOrIsSuspended)
{
    LoadTRC();
    // Each row runs in the state the row before left behind, so their order matters. Turning input
    // off leaves the screen visible at 1, while suspending it also hides it. The first row has no
    // command and checks the screen as loaded.
    const struct {
        const char* command;
        const char* argument;
        const char* handles;
        bool heard;
        float visible;
    } steps[] = {
        {nullptr, nullptr, nullptr, true, 1.0f},           {kUICmdSetHandlesInput, "TRC", "0", false, 1.0f},
        {kUICmdSetHandlesInput, "TRC", "1", true, 1.0f},   {kUICmdSuspendScreen, "TRC", nullptr, false, 0.0f},
        {kUICmdRestoreScreen, "TRC", nullptr, true, 1.0f},
    };
    for (const auto& step : steps) {
        // A row with a handles value needs three arguments (command, screen, value), so it calls
        // the command function directly; the others go through Command.
        if (step.handles) {
            m_viewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 3, step.command, step.argument, step.handles);
        } else if (step.command) {
            Command(step.command, step.argument);
        }
        // Without this a press heard in an earlier step would still count in this one.
        m_host->sets.clear();
        Press(KelInputType_Down);
        Press(KelInputType('x'));
        EXPECT_EQ(WasSet("TRC_X_BUTTON"), step.heard) << (step.command ? step.command : "loaded");
        EXPECT_EQ(WasSet("TRC_DPAD_DOWN"), step.heard) << (step.command ? step.command : "loaded");
        EXPECT_FLOAT_EQ(Property("TRC", KelProp_Visible), step.visible);
    }
}

// A screen its own movie keeps hidden between showings (the person
// switcher) stays hidden when the screen that suspended it goes.
TEST_F(DemoScreenMoviesTest, ARestoreShowsAScreenOnlyWhenItShowedAsItWasSuspended)
{
    // Suspending brings both cases to 0, so only the restore tells them apart: 1 goes to 0 and
    // back to 1, while 0 stays 0 throughout. The removal and the frame at the end let the next
    // pass load the screen afresh.
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden by its movie");
        LoadTRC();
        Command(kUICmdReflow, shown ? "<re><id>TRC</id><v>1</v></re>" : "<re><id>TRC</id><v>0</v></re>");
        Command(kUICmdSuspendScreen, "TRC");
        EXPECT_FLOAT_EQ(Property("TRC", KelProp_Visible), 0.0f);
        Command(kUICmdRestoreScreen, "TRC");
        EXPECT_FLOAT_EQ(Property("TRC", KelProp_Visible), shown ? 1.0f : 0.0f);
        Command(kUICmdRemoveScreen, "TRC");
        Frame();
    }
}

TEST_F(DemoScreenMoviesTest, AScreenRemovedWhileSuspendedOrDeafHearsPressesWhenLoadedAgain)
{
    const struct {
        const char* command;
        const char* handles;
    } quieting[] = {{kUICmdSuspendScreen, nullptr}, {kUICmdSetHandlesInput, "0"}};
    for (const auto& quiet : quieting) {
        LoadTRC();
        if (quiet.handles) {
            m_viewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 3, quiet.command, "TRC", quiet.handles);
        } else {
            Command(quiet.command, "TRC");
        }
        // The screen goes while still suspended or deaf, with no command to undo that. The second
        // LoadTRC must bring it back hearing presses, and as it also empties the sets, the X press
        // found below is the new one.
        Command(kUICmdRemoveScreen, "TRC");
        Frame();
        LoadTRC();
        Press(KelInputType('x'));
        EXPECT_TRUE(WasSet("TRC_X_BUTTON")) << quiet.command;
        Command(kUICmdRemoveScreen, "TRC");
        Frame();
    }
}

TEST_F(DemoScreenMoviesTest, TheDialogScreenCarriesEveryNameOfItsLayout)
{
    Command(kUICmdLoadWidget, "<scr><scid>G2D</scid></scr>");
    Frames(4);
    ASSERT_TRUE(WasSet("G2D_loaded"));
    // The layout is a flat list in which a tag is followed by its value. The bound of i + 1 keeps
    // the value read below inside the list, and entries that are not one of the five tags are
    // passed over.
    for (size_t i = 0; i + 1 < std::size(kUILayoutG2D); ++i) {
        const std::string tag = kUILayoutG2D[i];
        if (tag != "<sid>" && tag != "<cid>" && tag != "<swid>" && tag != "<tid>" && tag != "<bn>") continue;
        const std::string name = kUILayoutG2D[i + 1];
        Command(kUICmdReflow, ("<re><id>" + name + "</id><x>3</x></re>").c_str());
        // The reflow finds an element by its bare name, but the check needs its place: G2D_button1
        // is read at G2D.G2D_options.G2D_button1, and a name with no special case directly under
        // G2D.
        const std::string path = name == "G2D_swf"                ? "G2D.G2D_swf_container.G2D_swf"
                                 : name.starts_with("G2D_button") ? "G2D.G2D_options." + name
                                                                  : "G2D." + name;
        EXPECT_FLOAT_EQ(Property(path.c_str(), KelProp_X), 3.0f) << name;
    }
}

TEST_F(DemoScreenMoviesTest, AnActionLabelMovesTheDialogsHighlight)
{
    Command(kUICmdLoadWidget, "<scr><scid>G2D</scid></scr>");
    Frames(4);
    ASSERT_TRUE(WasSet("G2D_loaded"));
    EXPECT_EQ(Clip("G2D.G2D_options.G2D_button0.hi"), nullptr) << "no highlight before the service's";
    const struct {
        const char* block;
        bool first, second;
    } steps[] = {
        {"<re><id>G2D_button0</id><ga>Select</ga><id>G2D_button1</id><ga>Unselect</ga></re>", true, false},
        {"<re><id>G2D_button0</id><ga>Unselect</ga><id>G2D_button1</id><ga>Select</ga></re>", false, true},
    };
    // The second block swaps the two labels, so the highlight must leave button 0 as well as
    // appear on button 1.
    for (const auto& step : steps) {
        Command(kUICmdReflow, step.block);
        Frame();
        EXPECT_EQ(Clip("G2D.G2D_options.G2D_button0.hi") != nullptr, step.first) << step.block;
        EXPECT_EQ(Clip("G2D.G2D_options.G2D_button1.hi") != nullptr, step.second) << step.block;
    }
}

TEST_F(DemoScreenMoviesTest, TheOptionsScreenShowsTheGamesCount)
{
    // This command takes the bare code, not a layout text.
    Command(kUICmdLoadCustomScreen, "OPT");
    Frames(4);
    EXPECT_TRUE(WasRead("OPT_exists"));
    EXPECT_TRUE(WasRead("OPT_count"));
    const OvStringC path("OPT.count");
    // The variable is read from the movie itself, which shows that the host's answer of 7 was
    // stored there and not merely asked for.
    KelValue* const count = gKelActionInterpreter.getVariable(_KelGetAnimationAtLevel(0), nullptr, &path, 0, 0, 0);
    ASSERT_NE(count, nullptr);
    OvStringC text;
    count->toString(text);
    EXPECT_EQ(std::string(text.c_str()), "7");
}

TEST_F(DemoScreenMoviesTest, TheMemoryCardScreenReportsItselfLoadedAndTakesItsHidingReflow)
{
    Command(kUICmdLoadWidget, "<scr><scid>M2M</scid><v>0</v></scr>");
    Frames(4);
    EXPECT_TRUE(WasRead("M2M_exists"));
    EXPECT_TRUE(WasSet("M2M_loaded"));
    // The manager's block names elements this screen does not have.
    Command(kUICmdReflow, "<re><id>M2M</id><v>0</v><id>M2M_items</id><v>0</v><id>M2M_body</id><v>0</v></re>");
    Frame();
    EXPECT_FLOAT_EQ(Property("M2M", KelProp_Visible), 0.0f);
}

TEST_F(DemoScreenMoviesTest, ALayoutWithoutACodeLoadsNothing)
{
    Command(kUICmdLoadWidget, "<scr><x>0</x></scr>");
    Frames(4);
    // Reads must be empty too: a screen that loaded would have asked for its variables even if it
    // reported nothing.
    EXPECT_TRUE(m_host->reads.empty());
    EXPECT_TRUE(m_host->sets.empty());
}

}  // namespace
