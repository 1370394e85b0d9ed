// The demo disc's lot-select map movie, loaded by the demo root and played
// by the movie host over a recording target: it reads "LSM_exists", holds a
// slot for every lot and tiki inside the map container, moves the container
// as the map's reflows and tweens say (answering a tween's callback once it
// ends), and turns the player's select, cancel, left and right into the
// map's variables.
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoLSMMovie.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DemoLSMMovieTest : public ScreenMovieWorld {
protected:
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        std::vector<BigMemberFile> lsm;
        ASSERT_TRUE(BuildDemoLSMFiles("LSM", lsm).Ok());
        StartScreens({KelAuxFlashEntry("LSM", lsm)}, {{"LSM_exists", "loaded"}});
        Command(kUICmdLoadCustomScreen, "LSM");
        Frames(4);
        m_host->sets.clear();
    }
};

TEST_F(DemoLSMMovieTest, ItHoldsEveryLotsSlotsInsideTheMapContainer)
{
    EXPECT_TRUE(WasRead("LSM_exists"));
    for (int32_t lot = 0; lot < 27; ++lot) {
        SCOPED_TRACE(lot);
        const std::string lotSlot = "LSM.LSM_map_container.LSM_" + std::to_string(lot);
        const std::string tikiSlot = "LSM.LSM_map_container.LSM_tiki" + std::to_string(lot);
        EXPECT_NE(Clip(lotSlot.c_str()), nullptr);
        EXPECT_NE(Clip(tikiSlot.c_str()), nullptr);
    }
    EXPECT_FLOAT_EQ(Property("LSM.LSM_map_container.LSM_3", KelProp_X), 269.0f) << "in map coordinates";
    // The host draws a lot's, a tiki's and the halo mark's slot with the
    // picture the map installs under its name; lot 1 is not on the map.
    for (const char* slot : {"LSM.LSM_map_container.LSM_3", "LSM.LSM_map_container.LSM_tiki3",
                             "LSM.LSM_map_container.LSM_halomark"})
        EXPECT_EQ(SlotType(slot), "CCR2D") << slot;
    EXPECT_EQ(SlotType("LSM.LSM_map_container.LSM_1"), "<null>");
}

TEST_F(DemoLSMMovieTest, TheMapsReflowsAndTweensMoveTheContainerAndTheTweenAnswers)
{
    Command(kUICmdReflow, "<re><id>LSM_map_container</id><x>-2</x><y>-10</y></re>");
    EXPECT_FLOAT_EQ(Property("LSM.LSM_map_container", KelProp_X), -2.0f);
    Command(kUICmdTween, "<tw><id>LSM_map_container</id><d>100</d><m>1</m><cb>LSM_tween_callback</cb>"
                         "<x>-414</x><y>-243</y></tw>");
    EXPECT_FALSE(WasSet("LSM_tween_callback")) << "not inside the call";
    Frames(10);
    EXPECT_TRUE(WasSet("LSM_tween_callback"));
    EXPECT_FLOAT_EQ(Property("LSM.LSM_map_container", KelProp_X), -414.0f);
}

TEST_F(DemoLSMMovieTest, ThePlayersKeysBecomeTheMapsVariables)
{
    const struct {
        KelInputType key;
        const char* variable;
    } keys[] = {{KelInputType('x'), "LSM_select"},
                {KelInputType('t'), "LSM_cancel"},
                {KelInputType_Left, "LSM_left"},
                {KelInputType_Right, "LSM_right"}};
    for (const auto& k : keys) {
        m_host->sets.clear();
        Press(k.key);
        EXPECT_TRUE(WasSet(k.variable)) << k.variable;
    }
}

}  // namespace
