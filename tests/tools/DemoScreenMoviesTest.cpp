// The demo root movie's command function over the demo disc's "TRC" screen
// movie, played by the movie host: a layout text loads the screen of its
// code, which reads the screen's variables and reports itself loaded;
// reflows and tweens reach the screen's elements by name, a tween's end
// values and completion only after its duration; removing the screen
// reports it gone; a layout without a code loads nothing.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/game/KelViewer.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "tests/target/game/kelauxpculmgl/KelAuxWorld.h"
#include "tests/target/game/ui/targets/UITestTarget.h"
#include "tools/DemoMenuMovie.h"
#include "tools/DemoScreenMovies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kTRCWidget = "<scr><scid>TRC</scid><x>0</x></scr>";

class DemoScreenMoviesTest : public KelAuxWorld {
protected:
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        std::vector<BigMemberFile> root, trc;
        ASSERT_TRUE(BuildLuskRootFiles("lusk_root", root).Ok());
        ASSERT_TRUE(BuildDemoTRCFiles("TRC", trc).Ok());
        StartFlashes({KelAuxFlashEntry("lusk_root", root), KelAuxFlashEntry("TRC", trc)});
        m_host.emplace("DemoScreenHost");
        m_host->answers = {{"TRC_exists", "loaded"}, {"TRC_swf_boxWidth", "360"}, {"TRC_swf_boxHeight1", "90"}};
        KelAuxPCUlmGL_SetUiObject(&*m_host);
        _gpKelViewer = &m_viewer.emplace();
        KelAuxPCUlmGL_LoadFile("lusk_root");
        Frame();
        ASSERT_TRUE(m_viewer->Load("lusk_root", true));
        m_host->sets.clear();
    }
    void TearDown() override
    {
        m_viewer.reset();
        _gpKelViewer = nullptr;
        KelAuxPCUlmGL_RemoveUiObject(&*m_host);
        m_host.reset();
        ShutdownUITablesForTest();
        KelAuxWorld::TearDown();
    }

    void Command(const char* command, const char* argument)
    {
        m_viewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 2, command, argument);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool WasSet(const std::string& name, const std::string& value = "1") const
    {
        return std::count(m_host->sets.begin(), m_host->sets.end(), std::make_pair(name, value)) > 0;
    }
    bool WasRead(const std::string& name) const
    {
        return std::count(m_host->reads.begin(), m_host->reads.end(), name) > 0;
    }
    // A clip of the root by its path ("TRC.TRC_options"); null when none.
    static KelCIH* Clip(const char* path)
    {
        const OvStringC name(path);
        KelValue* const found = gKelActionInterpreter.getVariable(_KelGetAnimationAtLevel(0), nullptr, &name, 0, 0, 0);
        return found && found->isCIH(false) ? static_cast<KelCIH*>(found) : nullptr;
    }
    static float Property(const char* path, KelProceduralProperty property)
    {
        const KelCIH* const clip = Clip(path);
        return clip ? clip->GetProceduralProperty(property) : -1.0f;
    }
    void LoadTRC()
    {
        Command(kUICmdLoadWidget, kTRCWidget);
        Frames(4);
        ASSERT_TRUE(WasSet("TRC_loaded"));
        m_host->sets.clear();
    }

    std::optional<UITestTarget> m_host;
    std::optional<KelViewer> m_viewer;
};

TEST_F(DemoScreenMoviesTest, ALayoutLoadsTheScreenOfItsCodeWhichReportsItselfLoadedWithItsBoxSized)
{
    Command(kUICmdLoadWidget, kTRCWidget);
    Frames(4);
    EXPECT_TRUE(WasRead("TRC_exists"));
    EXPECT_TRUE(WasSet("TRC_loaded"));
    EXPECT_FLOAT_EQ(Property("TRC.TRC_swf_container.TRC_swf", KelProp_Width), 360.0f);
    EXPECT_FLOAT_EQ(Property("TRC.TRC_swf_container.TRC_swf", KelProp_Height), 90.0f);
    // The options sit in their container, as the layout's places are.
    EXPECT_NE(Clip("TRC.TRC_options.TRC_button0"), nullptr);
}

TEST_F(DemoScreenMoviesTest, AReflowSetsTheNamedElementsValuesAtOnce)
{
    LoadTRC();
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
    Command(kUICmdReflow, "<re><id>TRC</id><a>0</a></re>");
    Command(kUICmdTween, "<tw><id>TRC</id><d>175</d><m>0</m><cb>TRC_show_callback</cb><a>100</a></tw>");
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
    EXPECT_TRUE(WasSet(kUIScreenUnloaded, "TRC"));
    Frame();
    EXPECT_EQ(Clip("TRC"), nullptr);
}

TEST_F(DemoScreenMoviesTest, ALayoutWithoutACodeLoadsNothing)
{
    Command(kUICmdLoadWidget, "<scr><x>0</x></scr>");
    Frames(4);
    EXPECT_TRUE(m_host->reads.empty());
    EXPECT_TRUE(m_host->sets.empty());
}

}  // namespace
