// The demo disc's goals book and collectibles movies, loaded by the demo
// root and played by the movie host over a recording target: what each
// reads once loaded, its picture slots for the host to draw, the tabs and
// page buttons writing the pages' variables, cancel, and the pieces shown
// or hidden as the found-pieces text says, frame by frame.
#include "tests/tools/ScreenMovieWorld.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "tools/DemoProgressMovies.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class DemoProgressMoviesTest : public ScreenMovieWorld {
protected:
    void Start(const char* code, WriteStatus (*build)(const char*, std::vector<BigMemberFile>&),
               std::map<std::string, std::string> answers)
    {
        KelAuxWorld::SetUp();
        std::vector<BigMemberFile> files;
        const WriteStatus built = build(code, files);
        ASSERT_TRUE(built.Ok()) << built.Message();
        answers[std::string(code) + "_exists"] = "loaded";
        StartScreens({KelAuxFlashEntry(code, files)}, std::move(answers));
        Command(kUICmdLoadCustomScreen, code);
        Frames(4);
    }
    void SetUp() override {}
    // The type a clip is drawn as by the host; "<null>" for a plain clip.
    static std::string Type(const std::string& path)
    {
        const KelCIH* const clip = Clip(path.c_str());
        const KelNativeHash* const members = clip ? clip->getNativeHash() : nullptr;
        const OvStringC name("_type");
        return members ? ValueText(members->Lookup(&name)) : std::string("<no clip>");
    }
};

TEST_F(DemoProgressMoviesTest, TheGoalsBookReadsItsNumbersHoldsItsPictureSlotsAndWritesTheTabsPagesAndCancel)
{
    ASSERT_NO_FATAL_FAILURE(Start("GOL", BuildDemoGOLFiles, {}));
    ASSERT_FALSE(m_host->reads.empty());
    EXPECT_EQ(m_host->reads.front(), "GOL_exists");
    for (const char* read : {"GOL_initialTab", "GOL_totalUnlockedTabs", "GOL_pageCount", "GOL_currentPage"})
        EXPECT_TRUE(WasRead(read)) << read;
    for (const char* slot : {"GOL.GOL_titleIcon", "GOL.GOL_tabIcon0", "GOL.GOL_tabIcon5", "GOL.GOL_shdr0", "GOL.GOL_shdr3"})
        EXPECT_EQ(Type(slot), "CCR2D") << slot;
    EXPECT_EQ(Type("GOL.GOL_panel"), "<null>");
    EXPECT_FLOAT_EQ(Property("GOL.GOL_shdr2", KelProp_Y), kDemoGOLGoalTop + 2 * kDemoGOLGoalPitch);
    for (const char* field : {"GOL.GOL_title", "GOL.GOL_tab", "GOL.GOL_page", "GOL.GOL_description", "GOL.GOL_goal3"})
        EXPECT_NE(Value(field), nullptr) << field;

    m_host->sets.clear();
    Press(KelInputType_Right);
    EXPECT_TRUE(WasSet("GOL_HoverTab", "1"));
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("GOL_tabChange", "1"));
    // Down from the second tab to the page buttons: the second, next.
    Press(KelInputType_Down);
    EXPECT_TRUE(WasSet("GOL_Rollover"));
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("GOL_pageChange", "1"));
    Press(KelInputType_Left);
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("GOL_pageChange", "-1"));
    Press(KelInputType('t'));
    EXPECT_TRUE(WasSet("GOL_cancel"));
}

TEST_F(DemoProgressMoviesTest, TheCollectiblesShowEachPieceFoundAndHideTheOthersOverTheirSlotsFrameByFrame)
{
    ASSERT_NO_FATAL_FAILURE(Start("COL", BuildDemoCOLFiles, {{"COL_setCounts", "1,1,0,0,0,0,0,0,0,"}}));
    EXPECT_EQ(m_host->reads.front(), "COL_exists");
    EXPECT_TRUE(WasRead("COL_totalCount"));
    const auto shown = [] {
        std::vector<float> out;
        for (int32_t i = 0; i < 9; ++i) out.push_back(Property(("COL.COL_shdr" + std::to_string(i)).c_str(), KelProp_Visible));
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<float>{1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Type("COL.COL_shdr8"), "CCR2D");
    EXPECT_EQ(Type("COL.COL_tabIcon1"), "CCR2D");
    EXPECT_NE(Clip("COL.COL_slot8"), nullptr) << "the empty slot under the piece";

    m_host->answers["COL_setCounts"] = "1,1,1,1,1,1,1,1,1,";
    Frames(2);
    EXPECT_EQ(shown(), std::vector<float>(9, 1));

    m_host->sets.clear();
    Press(KelInputType_Right);
    EXPECT_TRUE(WasSet("COL_HoverTab", "1"));
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("COL_tabChange", "1"));
    Press(KelInputType('t'));
    EXPECT_TRUE(WasSet("COL_cancel"));
}

}  // namespace
