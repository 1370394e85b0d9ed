// The wrapper's panes and items over the writer's font and a one-pass
// picture: the panes' kinds, selection by enabled entries, the two drawing
// passes, pane and picture opacity, the selected look and the menu width.
#include "target/game/wrapper/Wrapper.h"

#include "target/game/wrapper/IconItem.h"
#include "tests/target/game/wrapper/WrapperWorld.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Recorded and expected events both pass through here, so they compare as plain strings. Three
// decimals hide float noise: an opacity product such as 0.5 * 0.5 reads 0.250 on both sides.
std::string PaneEvent(const char* kind, const EVec4& c)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s %.3f %.3f %.3f %.3f", kind, c.x, c.y, c.z, c.w);
    return text;
}

// Only the style's own alpha is scaled, the other three components stay. A pane at half opacity is
// therefore expected as StyleEvent(style, 0.5f).
std::string StyleEvent(ItemStyle style, float alpha = 1.0f)
{
    EVec4 c = s_style[style].color;
    c.w *= alpha;
    return PaneEvent("text", c);
}

// Gives each test the same three default font sizes and turns the command recording into a list of
// strings, so that a test can check drawing order, colour and blending in one comparison.
class WrapperTest : public WrapperWorld {
protected:
    void SetUp() override
    {
        WrapperWorld::SetUp();
        Wrapper::SetDefaultTextFontSize(24.0f);
        Wrapper::SetDefaultMenuFontSize(24.0f);
        Wrapper::SetDefaultButtonFontSize(24.0f);
    }
    void TearDown() override
    {
        // The defaults are static and outlive the test, so they go back to zero here, before the
        // base class takes down the font.
        for (const auto set : {Wrapper::SetDefaultTextFontSize, Wrapper::SetDefaultMenuFontSize,
                               Wrapper::SetDefaultButtonFontSize})
            set(0.0f);
        WrapperWorld::TearDown();
    }

    // What was drawn since the last read: pictures with their colours,
    // the blend switched on and off around them, and runs of text.
    std::vector<std::string> Drawn()
    {
        // Reading empties the recording, so a second call returns only what was drawn in between.
        // DrawnRuns() empties the same recording, so a test must choose one of the two for each
        // draw.
        std::vector<std::string> events;
        const std::vector<TracedCommand> commands = m_rc->Commands();
        m_rc->Clear();
        for (const TracedCommand& c : commands) {
            const std::vector<float> colour = c.Floats("color");
            if (c.name == "Rect") {
                const std::vector<float> ul = c.Floats("ul");
                const std::vector<float> lr = c.Floats("lr");
                char corners[64];
                std::snprintf(corners, sizeof corners, " at %.3f %.3f %.3f %.3f", ul[0], ul[1], lr[0], lr[1]);
                events.push_back(PaneEvent("picture", EVec4(colour[0], colour[1], colour[2], colour[3])) + corners);
            }
            if (c.name == "EnableRasterModes" && c.Int("bits") == 0x40) events.push_back("blend on");
            // 0xFFFFFFBF is every bit except 0x40, so switching off is recognised by the inverted
            // mask of the bit that switches on.
            if (c.name == "DisableRasterModes" && c.Int("bits") == 0xFFFFFFBF) events.push_back("blend off");
            if (c.name == "RectList") {
                const std::string run = PaneEvent("text", EVec4(colour[0], colour[1], colour[2], colour[3]));
                // Glyph lists of one colour that follow each other count as one run. Two
                // neighbouring texts of the same colour would merge as well, so order tests need a
                // different style for each text.
                if (events.empty() || events.back() != run) events.push_back(run);
            }
        }
        return events;
    }

    // n counts only the text items of the pane, not its whole item list. The cast is unchecked and
    // relies on kText items being TextItem objects.
    static TextItem* Text(WrapperPaneBase& pane, int32_t n) { return static_cast<TextItem*>(pane.GetItem(kText, n)); }
};

TEST_F(WrapperTest, PaneKindsMakeTheirItemsInOrder)
{
    // The expected lists below show how the counts are read: 3 menu entries with 2 buttons listed
    // ahead of them, then 1 icon followed by 2 texts.
    const MenuPane menu(1, 4, 3, 2);
    const BackgroundPane background(2, 4, 1, 2);
    DialogPaneBase dialog(3, 2);
    dialog.Startup();
    const struct {
        const WrapperPaneBase& pane;
        std::vector<ItemType> types;
    } cases[] = {
        {menu, {kButton, kButton, kMenu, kMenu, kMenu}},
        {background, {kIcon, kText, kText}},
        {dialog, {kText, kText}},
    };
    for (const auto& c : cases) {
        std::vector<ItemType> types;
        for (const PaneItem* item : c.pane.GetItemList()) types.push_back(item->GetType());
        EXPECT_EQ(types, c.types) << "pane " << c.pane.GetPaneId();
    }
    EXPECT_EQ(dialog.GetItemList()[0], dialog.GetTitle());
    EXPECT_EQ(dialog.GetBody()->GetStyle(), kWhiteWithDropShadow);
}

TEST_F(WrapperTest, SelectionCountsOnlyEnabledEntries)
{
    MenuPane pane(1, 4, 3, 1);
    // Values 10, 11 and 12 tell the entries apart. With entry 1 disabled the enabled ones are
    // entries 0 and 2, so index 1 lands on entry 2 and reads 12, while index 2 finds nothing and
    // reads -1.
    for (int32_t i = 0; i < 3; ++i) pane.GetItem(kMenu, i)->SetValue(10 + i);
    pane.GetItem(kMenu, 1)->Enable(false);
    pane.SetSelectedMenuItem(1);
    EXPECT_EQ(pane.GetSelectedItem(kMenu), pane.GetItem(kMenu, 2));
    EXPECT_EQ(pane.GetSelectedMenuItemValue(), 12);
    EXPECT_EQ(pane.GetSelectedItem(kButton), nullptr) << "other types are left alone";
    pane.SetSelectedMenuItem(2);
    EXPECT_EQ(pane.GetSelectedMenuItemValue(), -1) << "past the enabled entries none is selected";
}

TEST_F(WrapperTest, BackgroundsAndEarlyItemsComeFirstThenTheRest)
{
    Wrapper wrapper("");
    // The first index is the pane, the second the text in it. Four different styles let each drawn
    // run be traced back to its pane and item.
    const ItemStyle styles[2][2] = {{kDarkBlue, kWhite}, {kLightGrey, kDarkGrey}};
    for (const auto& paneStyles : styles) {
        // The pane must live on past this loop body, because the wrapper still lists and draws it
        // afterwards.
        auto* const pane = new BackgroundPane(1, 2, 0, 2);
        pane->SetBackgroundShader(kPictureId);
        pane->EnableDraw();
        for (int32_t i = 0; i < 2; ++i) {
            Text(*pane, i)->SetText(u"AB");
            Text(*pane, i)->SetStyle(paneStyles[i]);
        }
        // Only text 0 is moved to the early pass; text 1 stays in the late one, so each pane has
        // an item in both.
        Text(*pane, 0)->SetDrawBeforeKel(true);
        wrapper.AddPane(pane);
        wrapper.AddPane(pane);
    }
    ASSERT_EQ(wrapper.GetPaneList().size(), 2u) << "a pane is listed once";
    wrapper.WrapperDraw(RC());
    const std::string picture = PaneEvent("picture", EVec4(1.0f, 1.0f, 1.0f, 1.0f)) + " at 0.000 0.000 1.000 1.000";
    // The early pass finishes one pane before the next: picture, early text, picture, early text.
    // The late texts of both panes follow in pane order. Opaque pictures bring no blend events.
    const std::vector<std::string> expected = {picture,
                                               StyleEvent(kDarkBlue),
                                               picture,
                                               StyleEvent(kLightGrey),
                                               StyleEvent(kWhite),
                                               StyleEvent(kDarkGrey)};
    EXPECT_EQ(Drawn(), expected);
}

TEST_F(WrapperTest, PaneOpacityScalesPicturesAndItemsAndZeroDrawsNothing)
{
    Wrapper wrapper("");
    auto* const pane = new BackgroundPane(1, 2, 1, 1);
    wrapper.AddPane(pane);
    pane->SetBackgroundShader(kPictureId);
    pane->SetBackgroundAlpha(0.5f);
    pane->EnableDraw();
    IconItem* const icon = pane->GetIconItem(0);
    icon->SetShader(kPictureId);
    icon->SetPos(EVec2(0.5f, 0.5f));
    icon->SetSize(EVec2(0.2f, 0.1f));
    Text(*pane, 0)->SetText(u"AB");

    // Everything is set up to be drawn, so the empty result comes from the pane's opacity alone.
    // Not even a blend switch may be recorded.
    pane->SetAlpha(0.0f);
    wrapper.WrapperDraw(RC());
    EXPECT_TRUE(Drawn().empty());

    pane->SetAlpha(0.5f);
    wrapper.WrapperDraw(RC());
    // Opacities multiply: the background has 0.5 of its own times the pane's 0.5, giving 0.25,
    // while the icon and the text have only the pane's 0.5. Blending is switched on and off around
    // each translucent picture separately. The icon of size 0.2 by 0.1 at 0.5, 0.5 reaches from
    // 0.4 to 0.6 across and from 0.45 to 0.55 down.
    const std::vector<std::string> expected = {
        "blend on",
        PaneEvent("picture", EVec4(1.0f, 1.0f, 1.0f, 0.25f)) + " at 0.000 0.000 1.000 1.000",
        "blend off",
        "blend on",
        PaneEvent("picture", EVec4(1.0f, 1.0f, 1.0f, 0.5f)) + " at 0.400 0.450 0.600 0.550",
        "blend off",
        StyleEvent(kWhite, 0.5f),
    };
    EXPECT_EQ(Drawn(), expected) << "the icon is centred on its position";
}

TEST_F(WrapperTest, SelectedTextIsDrawnLargerAndOrangeUnlessNotSelectable)
{
    MenuPane pane(1, 2, 2, 0);
    pane.EnableDraw();
    auto* const plain = static_cast<MenuItem*>(pane.GetItem(kMenu, 0));
    auto* const chosen = static_cast<MenuItem*>(pane.GetItem(kMenu, 1));
    for (MenuItem* item : {plain, chosen}) item->SetText(u"AB");
    plain->SetStyle(kLightGrey);
    chosen->SetStyle(kDarkGrey);
    // Half opacity makes a leak visible: both cases expect the full alpha of the style drawn,
    // which an item alpha of 0.5 would halve.
    chosen->SetAlpha(0.5f);

    const struct {
        ItemStyle chosenStyle;
        ItemStyle drawnAs;
        float drawnAlpha;
    } cases[] = {
        {kDarkGrey, kSelectedMenuText, 1.0f},  // the selected style's alpha replaces the item's
        {kNotSelectable, kNotSelectable, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosenStyle);
        chosen->SetStyle(c.chosenStyle);
        pane.SetSelectedMenuItem(1);
        pane.DrawItems(RC(), false);
        const std::vector<DrawnRun> runs = DrawnRuns();
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(PaneEvent("text", runs[1].colour), StyleEvent(c.drawnAs, c.drawnAlpha));
        // Both entries hold the same text at the same set size, so the unselected one serves as
        // the yardstick for the enlargement.
        EXPECT_NEAR(runs[1].height / runs[0].height, TextBaseItem::kSelectedScale, 0.02f);
        // The larger size and the selected colour last only for the draw. Style and font size must
        // read back as set, or each further draw would start from the changed values.
        EXPECT_EQ(chosen->GetStyle(), c.chosenStyle);
        EXPECT_FLOAT_EQ(chosen->GetFontSize(), 24.0f);
        EXPECT_TRUE(chosen->GetTextBlock().GetFlags() & TextBlock::kDirty) << "measured again next time";
    }
}

TEST_F(WrapperTest, MenuWidthIsTheWidestEntryInWholeScreenPixels)
{
    MenuPane pane(1, 4, 3, 1);
    // The widest text stands in the middle, so taking the first or the last entry would fail.
    const char16_t* const texts[] = {u"A", u"ABC", u"AB"};
    for (int32_t i = 0; i < 3; ++i) pane.SetItemText(kMenu, i, texts[i]);
    // A longer button text must not widen the menu, and entry 7 of three must be ignored.
    pane.SetItemText(kButton, 0, u"ABCDEFGH");
    pane.SetItemText(kMenu, 7, u"no such entry");
    // The font measures at its current size, so the menu's 24 has to be set before the expected
    // width is taken.
    m_font->SetSize(24.0f, 1.0f, true);
    const float widest = m_font->GetStringSize(u"ABC", nullptr, true).x;
    // The font's width is a fraction of the screen and the cast drops the rest: 0.1003 of 640 is
    // 64.19, which gives 64.
    EXPECT_EQ(pane.CalculateMenuWidthPixels(), int32_t(widest * float(kScreenWidth)));
}

// Nothing in the game gives a pane its movie buttons or an item its movie
// positions: the test's kinds do.
class MovieButtonItem : public ButtonItem {
public:
    void KnowMoviePosition(uint32_t axes) { m_flags |= axes; }
};

class MovieButtonPane : public WrapperPaneBase {
public:
    MovieButtonPane() : WrapperPaneBase(1, 0) {}
    void OwnButton(int32_t slot, ButtonItem* item, bool ownedBit)
    {
        m_pButton[slot] = item;
        // The pointer and the ownership bit are set apart, so a case can hold a button it does not
        // own. Slot 2 uses bit 0x400.
        if (ownedBit) m_flags |= 0x100u << slot;
    }
};

TEST_F(WrapperTest, AWaitingButtonIsResetOnlyWhenItsPaneOwnsItAndItsMoviePositionIsKnown)
{
    const struct {
        bool owned;
        uint32_t known;
        bool reset;
    } cases[] = {
        {true, PaneItem::kGotKelPosX | PaneItem::kGotKelPosY, true},
        {true, PaneItem::kGotKelPosX, false},
        {false, PaneItem::kGotKelPosX | PaneItem::kGotKelPosY, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owned << " " << std::hex << c.known);
        // A new pane and button for each case keep the flags of one from reaching the next, since
        // known positions are only ever added.
        MovieButtonPane pane;
        auto* const button = new MovieButtonItem;
        pane.AddItem(button);
        pane.OwnButton(2, button, c.owned);
        button->SetWaitingToReset(true);
        button->KnowMoviePosition(c.known);
        // Drawing the background is the step that resets the button. With only the X position
        // known it must go on waiting.
        pane.DrawBackground(RC());
        EXPECT_EQ(button->IsWaitingToReset(), !c.reset);
    }
}

}  // namespace
