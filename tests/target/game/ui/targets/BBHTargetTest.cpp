// The build and buy heads-up display over the catalogue's world, its movie
// played by the test: the price text by mode, the item picture, the icons'
// animations as the mode changes, the disarm sound, the layout of the
// loaded movie, the show and hide tweens and the money written to "glims".
#include "tests/target/game/ui/targets/CatalogueWorld.h"

#include "common/engine/ngc/ENgcGraphics.h"
#include "target/game/ui/targets/FCMTarget.h"

namespace {

// Drives a build and buy panel with the test in the movie's place: variables are set as the movie
// would set them, and the commands the panel sends back are taken and compared as text. The panel
// acts on some events at once and on others only at its next update, so the tests call Update
// where a step is due and take the calls after each step. Shown brings a panel to the state in
// which it is fully visible, and the helpers below it build prices and read back the resulting
// texts.
class BBHTargetTest : public CatalogueWorld {
protected:
    // A panel whose movie has loaded and is showing, in mode.
    BBHTarget& Shown(int32_t mode = BBHTarget::eBBHMode_Place)
    {
        // Emplacing destroys the panel of an earlier call, so every case of a loop starts with a
        // fresh one.
        m_panel.emplace(false);
        m_panel->SetVariable("BBH_loaded", "1");
        m_panel->SetBBHMode(mode);
        m_panel->ShowBuildBuyHUD();
        m_panel->Update();
        // The fade-in counts as running until the movie reports its end; without this answer the
        // panel would not yet be active and a later hide would wait.
        m_panel->SetVariable("BBH_show_callback", "1");
        // Drops the calls made by loading and showing, so a test sees just what its own steps
        // cause.
        TakeCalls();
        return *m_panel;
    }
    std::string PriceText() const
    {
        char16_t text[BBHTarget::kPriceTextUnits];
        m_panel->MakeBBHPriceInfoString(text);
        return Narrow(text);
    }
    // The constructor takes the total, the count and the armed flag, so the unit price is set
    // afterwards. A unit of -1 stands for no unit price, and the panel then derives one from the
    // total and the count.
    static BBHPriceInfo Price(int32_t value, int32_t count, int32_t unit, bool armed)
    {
        BBHPriceInfo info(value, count, armed);
        info.unitValue = unit;
        return info;
    }
    static std::string Glims() { return Narrow(UIDB::UIDBGetString("glims")); }
};

TEST_F(BBHTargetTest, ThePriceTextFollowsTheModeTheUnitPriceAndTheArmedTool)
{
    // With no unit price the shown one is the whole-number quotient, 80 / 3 = 26, while the total
    // stays the $80 given although 26 x 3 is 78. A count of 0 shows a unit of $0 instead of
    // dividing. The colour mark goes before the total alone, here because 75 is more than the
    // funds of 50.
    const struct {
        const char* what;
        int32_t mode;
        BBHPriceInfo price;
        int32_t funds;
        const char* text;
    } cases[] = {
        {"three walls at 25", BBHTarget::eBBHMode_Wall, Price(75, 3, 25, true), kFunds, "$25 x 3 = $75"},
        {"no unit: the total over the count", BBHTarget::eBBHMode_Wall, Price(80, 3, -1, true), kFunds,
         "$26 x 3 = $80"},
        {"no unit, no count", BBHTarget::eBBHMode_Floor, Price(80, 0, -1, true), kFunds, "$0 x 0 = $80"},
        {"more than the funds, marked", BBHTarget::eBBHMode_Wallpaper, Price(75, 3, 25, true), 50,
         "$25 x 3 = <COLOR_FFD02C2C>$75"},
        {"placing, armed", BBHTarget::eBBHMode_Place, Price(150, 0, -1, true), kFunds, "$150"},
        {"placing, not armed", BBHTarget::eBBHMode_Place, Price(150, 0, -1, false), kFunds, ""},
        {"a clone, not armed", BBHTarget::eBBHMode_Clone, Price(150, 0, -1, false), kFunds, ""},
        {"removing, not armed", BBHTarget::eBBHMode_Floor_Remove, Price(1200, 4, -1, false), kFunds, "$1,200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The funds are set before the price, because the text compares the total with them.
        SetSimulatorFunds(c.funds);
        Shown(c.mode);
        m_panel->SetCurrentPriceAndShaderID(&c.price, kBoxIcon);
        EXPECT_EQ(PriceText(), c.text);
        // The text is checked twice: as built on request above, and as stored for the movie when
        // the price was set.
        EXPECT_EQ(Narrow(G2DMovie::Text("BBH_price")), c.text) << "the text the price's plate is sized for";
    }
}

TEST_F(BBHTargetTest, TheItemPictureIsTheOwnersUnlessItIsNoneOrTheModeRemoves)
{
    const struct {
        int32_t mode;
        // The id passed in with the price, and the id the movie is expected to get; an id of 0 is
        // replaced by the blank picture.
        uint32_t given, shown;
    } cases[] = {
        {BBHTarget::eBBHMode_Place, kBoxIcon, kBoxIcon},
        {BBHTarget::eBBHMode_Wall, 0, UIObjectBase::kBlankShaderID},
        {BBHTarget::eBBHMode_Wall_Remove, kBoxIcon, UIObjectBase::kBlankShaderID},
        {BBHTarget::eBBHMode_Floor_Remove, kBoxIcon, UIObjectBase::kBlankShaderID},
        {BBHTarget::eBBHMode_Wallpaper_Remove, kBoxIcon, UIObjectBase::kBlankShaderID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        // Starts in a mode that is in none of the cases, so that setting the case's mode is a real
        // change each time.
        Shown(BBHTarget::eBBHMode_Grab);
        // The mode goes first, since it decides with the given id which picture is shown.
        m_panel->SetBBHMode(c.mode);
        const BBHPriceInfo price(10, 1, true);
        m_panel->SetCurrentPriceAndShaderID(&price, c.given);
        EXPECT_EQ(Picture("BBH_item"), c.shown);
    }
}

TEST_F(BBHTargetTest, AnotherModeClosesAndOpensTheFiveIconsAndTheSameModeLeavesThemOpen)
{
    Shown(BBHTarget::eBBHMode_Place);
    // Setting the mode already shown must not count as a change, or the icons would flicker closed
    // and open.
    m_panel->SetBBHMode(BBHTarget::eBBHMode_Place);
    m_panel->Update();
    EXPECT_TRUE(Holding(TakeCalls(), "<sa>").empty()) << "nothing replayed for the mode shown";

    // A change runs in two steps: the icons first close with the old mode's animations, then each
    // opens with the new mode's once the movie says it has closed.
    m_panel->SetBBHMode(BBHTarget::eBBHMode_Wall);
    m_panel->Update();
    const std::vector<std::string> closing = Holding(TakeCalls(), "<sa>");
    ASSERT_EQ(closing.size(), 5u);
    EXPECT_EQ(closing[0], "cmdProc Reflow <re><id>BBH_swficon_0</id><sa>close_undo</sa></re>");
    EXPECT_EQ(closing[3], "cmdProc Reflow <re><id>BBH_swficon_3</id><sa>close_place</sa></re>");
    // The mode and the tool picture have already changed here, while the icons are still closing.
    EXPECT_EQ(m_panel->GetMode(), BBHTarget::eBBHMode_Wall);
    EXPECT_EQ(Picture("BBH_icon_tool"), BBHTarget::ToolIcons[BBHTarget::eBBHMode_Wall]);
    // Plays the movie's answer for each icon; the opening animations follow from these answers
    // without another update.
    for (int32_t icon = 0; icon < BBHTarget::kIconCount; ++icon)
        m_panel->SetVariable(("BBH_icon_closed_" + std::to_string(icon)).c_str(), "1");
    const std::vector<std::string> opening = Holding(TakeCalls(), "<sa>");
    ASSERT_EQ(opening.size(), 5u);
    EXPECT_EQ(opening[3], "cmdProc Reflow <re><id>BBH_swficon_3</id><sa>open_start_applying_floor</sa></re>");
    EXPECT_EQ(opening[4], "cmdProc Reflow <re><id>BBH_swficon_4</id><sa>open_preview</sa></re>");

    // Sends answers that are not due: a second end of the fade-in and an icon index one past the
    // last, which is 4. The mode set next is the count of modes and so not a mode itself.
    m_panel->SetVariable("BBH_show_callback", "1");
    m_panel->SetVariable("BBH_icon_closed_5", "1");
    m_panel->SetBBHMode(BBHTarget::eBBHMode_COUNT);
    m_panel->Update();
    EXPECT_TRUE(Holding(TakeCalls(), "swficon").empty()) << "no sixth icon, and no eleventh mode";
}

TEST_F(BBHTargetTest, AToolThatStopsBeingArmedPlaysItsSoundAndTurnsTheCallout)
{
    Shown(BBHTarget::eBBHMode_Grab);
    // The total of 150 with the armed flag set is what counts as a tool in hand; the count of 0
    // does not matter for that.
    const BBHPriceInfo armed(150, 0, true);
    m_panel->SetCurrentPriceAndShaderID(&armed, kBoxIcon);
    EXPECT_EQ(Holding(TakeCalls(), "BBH_wii_select_callout"),
              std::vector<std::string>{"cmdProc Reflow <re><id>BBH_Wii_Grab_Mode_Buttons</id><v>0</v>"
                                       "<id>BBH_wii_select_callout</id><sa>open_grab</sa></re>"});
    // The sound belongs to the change from armed to not armed, so arming is silent.
    EXPECT_TRUE(Played().empty());
    m_panel->SetCurrentPriceAndShaderID(&armed, kBoxIcon);
    EXPECT_TRUE(Holding(TakeCalls(), "BBH_wii_select_callout").empty()) << "still armed";
    // No price at all counts as not armed, which makes this the change that plays the sound and
    // turns the callout back.
    m_panel->SetCurrentPriceAndShaderID(nullptr, 0);
    EXPECT_EQ(Played(), std::vector<uint32_t>{BBHTarget::kDisarmSound});
    EXPECT_EQ(Holding(TakeCalls(), "BBH_wii_select_callout"),
              std::vector<std::string>{"cmdProc Reflow <re><id>BBH_Wii_Grab_Mode_Buttons</id><v>1</v>"
                                       "<id>BBH_wii_select_callout</id><sa>open_place</sa></re>"});
    // A null price resets the stored values to a total of 0 and a unit of -1, the same -1 that
    // stands for no unit price.
    EXPECT_EQ(m_panel->GetCurrentPrice(), 0);
    EXPECT_EQ(m_panel->GetCurrentUnitPrice(), -1);
}

TEST_F(BBHTargetTest, TheLoadedMovieIsLaidOutForTheWideScreenAndAnEarlierPriceIsKept)
{
    // Puts itself in the place of the global graphics object while it lives and restores the
    // former one in its destructor, so a failing case cannot leave it behind.
    class WideGraphics : public ENgcGraphics {
    public:
        WideGraphics() : m_replaced(_pGfx) { _pGfx = this; }
        ~WideGraphics() override { _pGfx = m_replaced; }

    private:
        EGraphics* m_replaced;
    };
    // The wide layout moves the left column and the tool group 100 to the left, 7 to -93 and 22 to
    // -78, and the right column 100 to the right, -32 to 68.
    const struct {
        bool wide;
        const char* layout;
    } cases[] = {
        {false,
         "cmdProc Reflow <re><id>BBH_Wii_Left_Column_Buttons</id><x>7</x><id>BBH_CurrentToolInfoGroup</id>"
         "<x>22</x><id>BBH_Wii_Right_Column_Buttons</id><x>-32</x><id>BBH_Wii_Grab_Mode_Buttons</id><v>0</v>"
         "</re>"},
        {true,
         "cmdProc Reflow <re><id>BBH_Wii_Left_Column_Buttons</id><x>-93</x><id>BBH_CurrentToolInfoGroup</id>"
         "<x>-78</x><id>BBH_Wii_Right_Column_Buttons</id><x>68</x><id>BBH_Wii_Grab_Mode_Buttons</id><v>0</v>"
         "</re>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wide ? "wide" : "narrow");
        // Declared inside the loop so that the real graphics object is back before the next case.
        std::optional<WideGraphics> graphics;
        if (c.wide) graphics.emplace().SetWiiWideScreen(true);
        m_panel.emplace(false);
        const BBHPriceInfo early(150, 0, true);
        m_panel->SetCurrentPriceAndShaderID(&early, kBoxIcon);
        EXPECT_EQ(m_panel->GetCurrentPrice(), 150) << "kept before the movie is in, for its show";
        TakeCalls();
        // The layout is sent as the movie reports itself loaded, with no update between, so the
        // screen's width must be set before this line.
        m_panel->SetVariable("BBH_loaded", "1");
        EXPECT_EQ(Holding(TakeCalls(), "Left_Column"), std::vector<std::string>{c.layout});
    }
}

TEST_F(BBHTargetTest, ThePanelFadesInAndOutOnlyBetweenItsTweensAndTakesTheMeterWithIt)
{
    m_panel.emplace(false);
    // A show asked for before the movie is loaded is remembered: the tween below starts without a
    // second request.
    m_panel->ShowBuildBuyHUD();
    m_panel->Update();
    EXPECT_TRUE(Holding(TakeCalls(), "Tween").empty()) << "not before the movie is in";
    m_panel->SetVariable("BBH_loaded", "1");
    m_panel->Update();
    EXPECT_EQ(Holding(TakeCalls(), "Tween"),
              std::vector<std::string>{"cmdProc Tween <tw><id>BBH</id><d>100</d><m>0</m><cb>BBH_show_callback</cb>"
                                       "<a>100</a></tw>"});
    EXPECT_TRUE(m_panel->GetFireCodeMeter()->IsWanted());
    // A hide asked for during the fade-in is held until the movie reports the end of that tween,
    // then carried out by the next update.
    m_panel->HideBuildBuyHUD();
    m_panel->Update();
    EXPECT_TRUE(Holding(TakeCalls(), "Tween").empty()) << "the fade-in still runs";
    EXPECT_FALSE(m_panel->IsBuildBuyHUDActive());
    // The tween sent above names this variable as its callback, so setting it is how the movie
    // reports the end.
    m_panel->SetVariable("BBH_show_callback", "1");
    EXPECT_TRUE(m_panel->IsBuildBuyHUDActive());
    m_panel->Update();
    EXPECT_EQ(Holding(TakeCalls(), "Tween"),
              std::vector<std::string>{"cmdProc Tween <tw><id>BBH</id><d>100</d><m>0</m><cb>BBH_hide_callback</cb>"
                                       "<a>0</a></tw>"});
    EXPECT_FALSE(m_panel->GetFireCodeMeter()->IsWanted());
    // Only after the fade-out has ended is the panel inactive and its clip made invisible.
    m_panel->SetVariable("BBH_hide_callback", "1");
    EXPECT_FALSE(m_panel->IsBuildBuyHUDActive());
    EXPECT_EQ(Holding(TakeCalls(), "<id>BBH</id>"),
              std::vector<std::string>{"cmdProc Reflow <re><id>BBH</id><v>0</v></re>"});
}

TEST_F(BBHTargetTest, TheFundsAreWrittenWhenTheyChangeAndAgainWhenAPanelStartsShowing)
{
    m_panel.emplace(false);
    // Funds equal to the remembered amount count as unchanged, so nothing is written and the key
    // stays empty.
    SetSimulatorFunds(BBHTarget::kInitialMoneyWritten);
    m_panel->UpdateBuildBuyHUD();
    EXPECT_EQ(Glims(), "") << "the funds the panels remember writing at the start";
    SetSimulatorFunds(1850);
    m_panel->UpdateBuildBuyHUD();
    EXPECT_EQ(Glims(), "$1,850");
    // The remembered amount outlives the panel, so a new panel could take a stale text in the key
    // for its own.
    m_panel.reset();

    // Another screen's value in the shared key, then a panel shows again.
    UIDB::UIDBSetString("glims", u"7 PET POINTS");
    Shown();
    m_panel->UpdateBuildBuyHUD();
    EXPECT_EQ(Glims(), "$1,850") << "the funds, though the same as last written";
    // The panel is already showing and the funds are unchanged, so the foreign text stays this
    // time.
    UIDB::UIDBSetString("glims", u"7 PET POINTS");
    m_panel->UpdateBuildBuyHUD();
    EXPECT_EQ(Glims(), "7 PET POINTS") << "only a panel that starts showing forgets";
}

}  // namespace
