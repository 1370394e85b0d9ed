// The demo disc's interaction menu movie, loaded by the demo root and played
// by the movie host over a recording target: it reports itself loaded and
// hidden; the functions the menu's screen calls show a level's rows (entry
// 0 at the bottom) with their highlight, answer their callbacks a frame
// after the call, move the highlight within the level reporting each move,
// report the choice, and hide the rows.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/game/app/KelViewer.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "tests/target/game/kelauxpculmgl/KelAuxWorld.h"
#include "tests/target/game/ui/targets/UITestTarget.h"
#include "tools/DemoIMUMovie.h"
#include "tools/DemoMenuMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

class DemoIMUMovieTest : public KelAuxWorld {
protected:
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        std::vector<BigMemberFile> root, imu;
        ASSERT_TRUE(BuildLuskRootFiles("lusk_root", root).Ok());
        ASSERT_TRUE(BuildDemoIMUFiles("IMU", imu).Ok());
        StartFlashes({KelAuxFlashEntry("lusk_root", root), KelAuxFlashEntry("IMU", imu)});
        m_host.emplace("DemoIMUHost");
        m_host->answers = {{"IMU_exists", "loaded"}};
        KelAuxPCUlmGL_SetUiObject(&*m_host);
        _gpKelViewer = &m_viewer.emplace();
        KelAuxPCUlmGL_LoadFile("lusk_root");
        Frame();
        ASSERT_TRUE(m_viewer->Load("lusk_root", true));
        m_viewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 2, kUICmdLoadCustomScreen, "IMU");
        for (int i = 0; i < 4; ++i) Frame();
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

    void Call(const char* function, std::initializer_list<const char*> args = {})
    {
        const std::vector<const char*> list(args);
        m_viewer->NewCallFunction2(function, nullptr, 0, nullptr, int32_t(list.size()), list.data());
    }
    // What the movie set since the last look, in order.
    std::vector<std::pair<std::string, std::string>> TakeWrites()
    {
        std::vector<std::pair<std::string, std::string>> sets = std::move(m_host->sets);
        m_host->sets.clear();
        return sets;
    }
    static KelValue* Value(const std::string& path)
    {
        const OvStringC name(path.c_str());
        return gKelActionInterpreter.getVariable(_KelGetAnimationAtLevel(0), nullptr, &name, 0, 0, 0);
    }
    // A clip's visibility, -1 without the clip; "IMU" is the screen.
    static float Visible(const std::string& path)
    {
        KelValue* const found = Value(path);
        return found && found->isCIH(false) ? static_cast<KelCIH*>(found)->GetProceduralProperty(KelProp_Visible)
                                            : -1.0f;
    }
    // The rows whose plate shows and the row whose highlight shows, as
    // "p" + rows + "h" + row.
    static std::string Rows()
    {
        std::string plates = "p", lit = "h";
        for (int32_t row = 0; row < kDemoIMURows; ++row) {
            if (Visible("IMU.p" + std::to_string(row)) == 1.0f) plates += std::to_string(row);
            if (Visible("IMU.h" + std::to_string(row)) == 1.0f) lit += std::to_string(row);
        }
        return plates + lit;
    }

    std::optional<UITestTarget> m_host;
    std::optional<KelViewer> m_viewer;
};

using Written = std::vector<std::pair<std::string, std::string>>;

TEST_F(DemoIMUMovieTest, ItReportsItselfLoadedAndStaysHiddenUntilALevelIsShown)
{
    EXPECT_NE(std::find(m_host->reads.begin(), m_host->reads.end(), "IMU_exists"), m_host->reads.end());
    EXPECT_EQ(TakeWrites(), (Written{{"IMU_loaded", "1"}}));
    EXPECT_FLOAT_EQ(Visible("IMU"), 0.0f);
}

TEST_F(DemoIMUMovieTest, ShowAndRefreshDrawTheLevelAndAnswerAFrameLater)
{
    TakeWrites();
    Call("imuShow", {"320", "254", "3"});
    EXPECT_TRUE(TakeWrites().empty()) << "no answer inside the call";
    EXPECT_FLOAT_EQ(Visible("IMU"), 1.0f);
    EXPECT_EQ(Rows(), "p012h0");
    Frame();
    EXPECT_EQ(TakeWrites(), (Written{{"IMU_ShowCallback", "1"}}));
    Frame();
    EXPECT_TRUE(TakeWrites().empty()) << "one answer per call";
    EXPECT_EQ(ValueText(Value("IMU.tb2")), "getloc:IMU_02");

    Call("imuRefresh", {"2", "1", "0"});
    EXPECT_EQ(Rows(), "p01h1");
    // The rows' names move to the other fields, which ask the game again.
    EXPECT_EQ(ValueText(Value("IMU.ta0")), "getloc:IMU_00");
    EXPECT_EQ(ValueText(Value("IMU.tb0")), "");
    Frame();
    EXPECT_EQ(TakeWrites(), (Written{{"IMU_RefreshCallback", "1"}}));

    // Show and refresh in one frame, as a level of three opens: both answer.
    Call("imuShow", {"320", "254", "7"});
    Call("imuRefresh", {"7", "1", "0"});
    EXPECT_EQ(Rows(), "p012345h1") << "six rows at most";
    Frame();
    EXPECT_EQ(TakeWrites(), (Written{{"IMU_ShowCallback", "1"}, {"IMU_RefreshCallback", "1"}}));
}

TEST_F(DemoIMUMovieTest, InputMovesTheHighlightWithinTheLevelAndReportsTheChoice)
{
    Call("imuShow", {"320", "254", "3"});
    Frame();
    TakeWrites();
    const struct {
        const char* input;
        Written reported;
        const char* rows;
    } steps[] = {
        {"down", {}, "p012h0"},
        {"up", {{"IMU_Highlight", "1"}}, "p012h1"},
        {"up", {{"IMU_Highlight", "2"}}, "p012h2"},
        {"up", {}, "p012h2"},
        {"down", {{"IMU_Highlight", "1"}}, "p012h1"},
        {"select", {{"IMU_Choice", "1"}}, "p012h1"},
        {"cancel", {{"IMU_Choice", "-1"}}, "p012h1"},
    };
    for (const auto& step : steps) {
        Call("imuInput", {step.input});
        EXPECT_EQ(TakeWrites(), step.reported) << step.input;
        EXPECT_EQ(Rows(), step.rows) << step.input;
    }
}

TEST_F(DemoIMUMovieTest, HideAnswersWhileClearingTheListDoesNot)
{
    const struct {
        const char* function;
        Written answered;
    } cases[] = {
        {"imuHide", {{"IMU_HideCallback", "1"}}},
        {"imuClearList", {}},
        {"imuBlank", {}},
    };
    for (const auto& c : cases) {
        Call("imuShow", {"320", "254", "1"});
        Frame();
        TakeWrites();
        Call(c.function);
        Frame();
        EXPECT_EQ(TakeWrites(), c.answered) << c.function;
        EXPECT_FLOAT_EQ(Visible("IMU"), 0.0f) << c.function;
    }
}

}  // namespace
