// The motives panel over the display's side-panel world, its movie played
// by the test: the bars stepping towards the person's motives on their
// rising, falling and steady rows, the redraw for a new person, the layout
// for the unlocked motives, the eighth bar's label by species, the warning
// it asks of the mood panel, its fades and its area among the tabs.
#include "tests/target/game/ui/targets/SidePanelWorld.h"

#include "target/game/simulator/core/cSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Bar 3 shows the hunger, bar 5 the energy, bar 7 the room.
constexpr int32_t kHungerBar = 3;

// Sets a person's motives, refreshes the bars and checks both the panel's getters and the blocks
// its movie was sent. A motive from -100 to 100 is shown as a value from 0 to 10, drawn at frame
// 22 plus the value on the steady row and 11 plus the value on the falling one. The fixture starts
// with the bars unlocked, and opening the panel discards the calls made so far. Taking calls or
// blocks empties the record, so a test clears it just before the step whose output it wants to
// count.
class MOTTargetTest : public SidePanelWorld {
protected:
    void SetUp() override
    {
        SidePanelWorld::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so it has to be
        // asked for here before the world is used.
        if (HasFatalFailure()) return;
        UnlockAllBars();
    }
    void Open()
    {
        LiveDisplay::OpenMotives(Motives());
        // Drops what opening sent, so that a later take holds only the output of the test's own
        // refreshes.
        TakeCalls();
    }
    void Hunger(float value) { m_person->SetMotive(Motives::kHunger, value); }
    // n refreshes; the bar's frame after each.
    std::vector<int32_t> Refreshes(int32_t n, int32_t bar = kHungerBar)
    {
        std::vector<int32_t> frames;
        for (int32_t i = 0; i < n; ++i) {
            // With false a small change is stepped over several refreshes; the tests pass true
            // where a bar must reach its motive's value at once.
            Motives().UpdateMotiveBars(false);
            frames.push_back(Motives().GetLastDisplayFrame(bar));
        }
        return frames;
    }
    static bool HasBlock(const std::vector<std::string>& blocks, const std::string& part)
    {
        // Matches a part of a block, so the other bars sent in the same block don't matter.
        return std::any_of(blocks.begin(), blocks.end(),
                           [&](const std::string& b) { return b.find(part) != std::string::npos; });
    }
};

TEST_F(MOTTargetTest, AFallingMotiveStepsDownEveryFifthRefreshOnTheFallingRowThenRests)
{
    Hunger(80.0f);
    Open();
    Motives().UpdateMotiveBars(false);
    ASSERT_EQ(Motives().GetLastDisplayFrame(kHungerBar), 22 + 9) << "80 is bar 9, drawn steady for the person";
    // Empties the record of the steady frame at 80; the count of bar 3's blocks further down would
    // otherwise include it.
    TakeCalls();

    Hunger(20.0f);
    // 80 gives (100 + 80 + 9) / 20 = 9 and 20 gives 6. The value drops on the 1st, 6th and 11th
    // refresh, to 8, 7 and 6, and the 16th moves the bar from the falling row to the steady one.
    const std::vector<int32_t> expected = {19, 19, 19, 19, 19, 18, 18, 18, 18, 18, 17, 17, 17, 17, 17, 28, 28};
    EXPECT_EQ(Refreshes(int32_t(expected.size())), expected) << "11 + 8, 7, 6 on the falling row, then 22 + 6";
    EXPECT_EQ(Motives().GetDisplaySetting(kHungerBar), 6);
    const std::vector<std::string> blocks = TakeBlocks();
    EXPECT_TRUE(HasBlock(blocks, "<id>MOT_bar3</id><sa>a19</sa><id>MOT_icon3</id><sa>a0</sa>"));
    // The 17 refreshes hold four different frames, 19, 18, 17 and 28, so a refresh that leaves the
    // frame as it was must send nothing for the bar.
    EXPECT_EQ(std::count_if(blocks.begin(), blocks.end(),
                            [](const std::string& b) { return b.find("MOT_bar3") != std::string::npos; }),
              4)
        << "each frame sent once";
}

// Two rules skip the stepping: a distance of four or more values, and a motive that has reached
// value 0. The last case is only two values away, so it is the zero that makes it land at once.
TEST_F(MOTTargetTest, AJumpOfFourStepsAndABarAtZeroLandAtOnceOnTheSteadyRow)
{
    const struct {
        float from, to;
        int32_t frame;
        const char* icon;
    } cases[] = {
        {100.0f, 20.0f, 22 + 6, "a0"},   // 10 to 6
        {-20.0f, 60.0f, 22 + 8, "a0"},   // 4 to 8
        {-60.0f, -100.0f, 22 + 0, "a1"}, // 2 to 0: the alarm
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        Hunger(c.from);
        // The bar has to stand at the case's start value first, as the distance to the new value
        // decides whether it steps or lands.
        Motives().UpdateMotiveBars(true);
        Hunger(c.to);
        TakeCalls();
        EXPECT_EQ(Refreshes(1), std::vector<int32_t>{c.frame});
        EXPECT_TRUE(HasBlock(TakeBlocks(), std::string("<id>MOT_icon3</id><sa>") + c.icon + "</sa>"));
    }
    // Hunger at 0 has just changed its own icon to a1, yet this variable stays 0 until the room's
    // motive is at the bottom too.
    EXPECT_EQ(Get("MOT_icon_alarm"), "0") << "the room's bar is still up";
    m_person->SetMotive(Motives::kRoom, -100.0f);
    Motives().UpdateMotiveBars(true);
    EXPECT_EQ(Get("MOT_icon_alarm"), "1");
}

TEST_F(MOTTargetTest, ANewSelectedPersonRedrawsEveryBarAtOnceAndPutsTheRoomIconBack)
{
    Hunger(80.0f);
    Open();
    Motives().UpdateMotiveBars(false);
    Hunger(20.0f);
    // The first refresh steps from 9 to 8 and the second waits, which leaves the hunger bar
    // partway when the person changes.
    Refreshes(2);
    ASSERT_EQ(Motives().GetDisplaySetting(kHungerBar), 8) << "on its way down";

    cXPerson* const other = Other(0, 6, 4);
    // Spreads the bars over the scale: bar 0 gets -90 and value 0, bar 3 gets -15 and value 4, bar
    // 7 gets 85 and value 9. A bar left on the former person's motives would then stand out.
    for (int32_t bar = 0; bar < MOTTarget::kNumBars; ++bar)
        other->SetMotive(MOTTarget::MapMotiveIDFromBar(bar), float(-90 + 25 * bar));
    EGlobal::SetSelectedPerson(other);
    // The change is only noted here; the next refresh takes up the new person.
    ASSERT_TRUE(Motives().IsSelectedPersonChangePending());
    TakeCalls();
    Motives().UpdateMotiveBars(false);
    EXPECT_EQ(Motives().GetShownPerson(), other);
    for (int32_t bar = 0; bar < MOTTarget::kNumBars; ++bar) {
        // The rounding the panel must agree with: 100 is added to make the motive positive, and 9
        // before the whole division by 20, so -90 gives 19 / 20 = 0 and 85 gives 194 / 20 = 9.
        const int32_t value = (100 + (-90 + 25 * bar) + 9) / 20;
        EXPECT_EQ(Motives().GetDisplaySetting(bar), value) << bar;
        EXPECT_EQ(Motives().GetLastDisplayFrame(bar), 22 + value) << bar;
    }
    const std::vector<std::string> blocks = TakeBlocks();
    ASSERT_FALSE(blocks.empty());
    // The room icon's movie is put back ahead of the bars' own blocks, hence the check on the
    // first block.
    EXPECT_EQ(blocks.front(), "<re><id>MOT_icon7</id><sf>lusk_comp_room.swf</sf></re>");
}

TEST_F(MOTTargetTest, TheBarsAreLaidOutForTheUnlockedMotivesBottomUp)
{
    Motives().ShowMotives();
    std::vector<std::string> blocks = TakeBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    // The heights in this test are 36 for each unlocked bar plus 72: 8 bars give 360, 6 give 288
    // and 5 give 252.
    EXPECT_NE(blocks[0].find("<id>MOT_bkg</id><h>360</h><y>-72</y>"), std::string::npos) << "all eight";
    EXPECT_NE(blocks[0].find("<id>MOT_icon0</id><y>0</y><v>1</v><id>MOT_bar0</id><y>-15</y><v>1</v>"),
              std::string::npos);
    EXPECT_NE(blocks[0].find("<id>MOT_icon7</id><y>252</y><v>1</v>"), std::string::npos);

    // Five unlocked: three rows fewer, the locked bars hidden.
    m_hood->GetGoalAndUnlockData().ClearGoalsAndUnlocks();
    // Unlocking adds to what is already unlocked, so the clearing above must come first to leave
    // five.
    UnlockBars({0, 2, 3, 5, 7});
    ASSERT_EQ(Motives().CountUnlockedMotives(), 5);
    Motives().ShowMotives();
    blocks = TakeBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    const std::string& b = blocks[0];
    EXPECT_NE(b.find("<id>MOT_bkg</id><h>252</h><y>72</y>"), std::string::npos);
    // The lowest row stays at 252 and the rows above it are 36 apart. Five bars therefore start at
    // 252 - 4 * 36 = 108, and bar 2 takes the next row at 144 because the locked bar 1 leaves no
    // gap.
    EXPECT_NE(b.find("<id>MOT_icon0</id><y>108</y><v>1</v>"), std::string::npos);
    EXPECT_NE(b.find("<id>MOT_icon1</id><v>0</v><id>MOT_bar1</id><v>0</v>"), std::string::npos);
    EXPECT_NE(b.find("<id>MOT_icon2</id><y>144</y><v>1</v>"), std::string::npos);
    EXPECT_NE(b.find("<id>MOT_icon7</id><y>252</y><v>1</v>"), std::string::npos);

    // A motive unlocked while the bars show lays them out again.
    Open();
    // Settles the five-bar layout before the sixth unlock, so the block looked for below can only
    // come from the changed count.
    Motives().UpdateMotiveBars(false);
    TakeCalls();
    UnlockBars({1});
    Motives().UpdateMotiveBars(false);
    EXPECT_TRUE(HasBlock(TakeBlocks(), "<id>MOT_bkg</id><h>288</h><y>36</y>"));
    EXPECT_EQ(Motives().GetNumberUnlocked(), 6);
}

TEST_F(MOTTargetTest, TheEighthBarIsTheCatsScratchTheDogsChewAndEveryoneElsesRoom)
{
    Neighbor* const record = RecordOf(m_person);
    const struct {
        int32_t species;
        const char16_t* label;
    } species[] = {{Neighbor::kCat, u"SCRATCH"},  {Neighbor::kLargeDog, u"CHEW"}, {Neighbor::kSmallDog, u"CHEW"},
                   {Neighbor::kAdult, u"ROOM"},    {Neighbor::kChimp, u"ROOM"},   {Neighbor::kBoar, u"ROOM"}};
    for (const auto& s : species) {
        // The label is asked for again after each change of species, with no refresh between, so
        // it must be worked out when the movie asks.
        record->SetVokType(s.species);
        EXPECT_EQ(Text("MOT_icon_text7"), s.label) << s.species;
    }
    GetULMGlobals()->_pSelectedVok = nullptr;
    EXPECT_EQ(Text("MOT_icon_text7"), u"ROOM") << "no one selected";
}

TEST_F(MOTTargetTest, TheLowestUnlockedBarBelowTwoAsksTheMoodPanelForItsWarning)
{
    Open();
    m_person->SetMotive(Motives::kEnergy, -90.0f);  // bar 5, value 0
    m_person->SetMotive(Motives::kHygiene, -75.0f); // bar 2, value 1
    Motives().UpdateMotiveBars(true);
    // Both bars are below 2, and the lower value wins: (100 - 90 + 9) / 20 = 0 for bar 5 against
    // (100 - 75 + 9) / 20 = 1 for bar 2.
    EXPECT_EQ(Mood().GetWarningMotive(), 5);

    m_hood->GetGoalAndUnlockData().ClearGoalsAndUnlocks();
    UnlockBars({0, 1, 2, 3, 4, 6, 7});
    Motives().UpdateMotiveBars(true);
    EXPECT_EQ(Mood().GetWarningMotive(), 2) << "the energy's bar is locked";

    // Brings hygiene to value 5. The energy is still at 0, so this also shows that a locked bar
    // asks for no warning.
    m_person->SetMotive(Motives::kHygiene, 0.0f);
    Motives().UpdateMotiveBars(true);
    EXPECT_EQ(Mood().GetWarningMotive(), MODTarget::kNoWarning) << "none below 2";
}

TEST_F(MOTTargetTest, ThePanelFadesInWhenWantedAndOutWhenNotOnceItsMovieIsThere)
{
    Motives().ShowMotives();
    Motives().Update();
    EXPECT_FALSE(Motives().IsMotivesActive()) << "no movie yet";
    // The movie announces itself with these two variables; the wish to show made earlier is kept
    // until then.
    Get("MOT_exists");
    Set("MOT_loaded");
    TakeCalls();
    Motives().Update();
    std::vector<std::string> calls = TakeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "cmdProc Reflow <re><id>MOT</id><v>1</v></re>");
    EXPECT_EQ(calls[1], "cmdProc Tween <tw><id>MOT</id><d>250</d><m>0</m><cb>MOT_show_callback</cb><a>100</a></tw>");
    EXPECT_TRUE(Motives().IsMotivesActive());
    Motives().HideMotives();
    Motives().Update();
    // A hide asked for during the show tween is held back, and is sent by the first update after
    // the movie reports that tween's end.
    EXPECT_TRUE(TakeCalls().empty()) << "the show tween still runs";
    Set("MOT_show_callback");
    Motives().Update();
    EXPECT_EQ(TakeCalls(),
              std::vector<std::string>{
                  "cmdProc Tween <tw><id>MOT</id><d>250</d><m>0</m><cb>MOT_hide_callback</cb><a>0</a></tw>"});
    Set("MOT_hide_callback");
    EXPECT_FALSE(Motives().IsMotivesActive());
    // The movie is made invisible by the callback itself, without another update, and only once
    // the fade has finished.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"cmdProc Reflow <re><id>MOT</id><v>0</v></re>"});
}

TEST_F(MOTTargetTest, ThePanelsAreaIsTheTabsSeventhKey)
{
    const InteractorModule::MenuItemPosition& key = Hub().GetTabMapper().GetKey(0);
    // Columns count from 0, so 6 is the seventh.
    EXPECT_EQ(key.column(), 6) << "the tab that does nothing";
    EXPECT_EQ(key.row(), 0);
    EXPECT_EQ(key.x(), 56);
    EXPECT_EQ(key.y(), 40);
    EXPECT_EQ(key.width(), 62);
    EXPECT_EQ(key.height(), 310);
}

}  // namespace
