// The interaction menu's tree: how the builder's calls nest it, the labels
// and their UTF-8 copies, the selected person's entry moved behind the
// others, the display's removal notice reaching deep entries, the harvest
// counts kept, and the bounds on nesting and on the rows' names.
#include "tests/target/game/ui/targets/ActionMenuWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ActionMenuTreeTest = ActionMenuWorld;

// AddMenu is called twice with the same name and object, and the second call reopens the first
// header instead of appending another. Only headers merge: both "Now" items stay, in call order.
// The third pass uses the same name with another object, so it gets a header of its own.
TEST_F(ActionMenuTreeTest, OneNameAndOneObjectMakeOneSubmenuTwoObjectsTwo)
{
    cXObject* const other = Make(kThingGUID);
    for (cXObject* obj : {m_thing, m_thing, other}) {
        m_menu->AddMenu(obj, u"Eat", 0, nullptr);
        m_menu->AddMenuItem(obj, nullptr, u"Now", 0, nullptr, false);
        m_menu->CompleteMenu();
    }
    // Each AddMenu had its CompleteMenu, so building ends back at the root.
    EXPECT_EQ(m_menu->GetMenuDepth(), 0u);
    const ActionMenu::MenuItem* const first = m_menu->GetRoot().GetSubMenu();
    ASSERT_EQ(Labels(first), (std::vector<std::string>{"Eat", "Eat"}));
    EXPECT_EQ(first->GetObject(), m_thing);
    EXPECT_EQ(Labels(first->GetSubMenu()), (std::vector<std::string>{"Now", "Now"})) << "both went into one";
    EXPECT_EQ(first->GetNext()->GetObject(), other);
    EXPECT_EQ(Labels(first->GetNext()->GetSubMenu()), std::vector<std::string>{"Now"});
}

TEST_F(ActionMenuTreeTest, TheLabelShowsWhatFollowsTheFirstSlashAndTheUTF8CopyKeepsTheWhole)
{
    struct Case {
        const char16_t* label;
        const char16_t* shown;
        const char* utf8;
    };
    // Only the first slash cuts, so "Play/With/Ball" shows "With/Ball", and with nothing after the
    // slash "Eat/" is shown whole. The UTF-8 literal is split before "at" because the hex escape
    // would otherwise take the "a" as a further digit.
    const Case cases[] = {
        {u"Eat/Quick", u"Quick", "Eat/Quick"},
        {u"Eat/", u"Eat/", "Eat/"},
        {u"Play/With/Ball", u"With/Ball", "Play/With/Ball"},
        {u"Plain", u"Plain", "Plain"},
        {u"K\u00e4se/\u20acat", u"\u20acat", "K\xc3\xa4se/\xe2\x82\xac" "at"},
        {u"", u"", ""},
    };
    for (const Case& c : cases) m_menu->AddMenuItem(m_thing, nullptr, c.label, 0, nullptr, false);
    const ActionMenu::MenuItem* item = m_menu->GetRoot().GetSubMenu();
    // The second walk relies on entries keeping the order they were added in, one per case, even
    // the empty label.
    for (const Case& c : cases) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetLabel(), BString2(c.shown)) << c.utf8;
        ASSERT_NE(item->GetLabelUTF8(), nullptr) << c.utf8;
        EXPECT_STREQ(item->GetLabelUTF8(), c.utf8);
        item = item->GetNext();
    }
}

// The person counts as selected because the set-up puts it in the globals' _pSelectedVok. The
// other entries must keep their order among themselves.
TEST_F(ActionMenuTreeTest, TheSelectedPersonsEntryMovesBehindTheOthersOfItsList)
{
    cXObject* const a = m_thing;
    cXObject* const b = Make(kThingGUID);
    cXObject* const me = m_person;
    struct Case {
        const char* what;
        std::vector<cXObject*> list;
        std::vector<cXObject*> sorted;
    };
    const Case cases[] = {
        {"first", {me, a, b}, {a, b, me}},
        {"middle", {a, me, b}, {a, b, me}},
        {"already last", {a, b, me}, {a, b, me}},
        {"absent", {a, b}, {a, b}},
        {"alone", {me}, {me}},
    };
    for (const Case& c : cases) {
        // A header first, so the same is checked one level down.
        m_menu->AddMenu(a, u"Head", 0, nullptr);
        for (cXObject* obj : c.list) m_menu->AddMenuItem(obj, nullptr, u"x", 0, nullptr, false);
        m_menu->CompleteMenu();
        // After CompleteMenu the same list goes in again at the root, as siblings of the header.
        for (cXObject* obj : c.list) m_menu->AddMenuItem(obj, nullptr, u"x", 0, nullptr, false);
        ASSERT_TRUE(m_menu->ShowMenu(false)) << c.what;

        std::vector<cXObject*> top;
        std::vector<cXObject*> inside;
        const ActionMenu::MenuItem* const head = m_menu->GetRoot().GetSubMenu();
        for (const ActionMenu::MenuItem* i = head->GetSubMenu(); i; i = i->GetNext()) inside.push_back(i->GetObject());
        // Starts past the header, which belongs to the first plain object and so must stay in
        // front, as checked below.
        for (const ActionMenu::MenuItem* i = head->GetNext(); i; i = i->GetNext()) top.push_back(i->GetObject());
        EXPECT_EQ(inside, c.sorted) << c.what << ", under the header";
        EXPECT_EQ(top, c.sorted) << c.what << ", beside it";
        EXPECT_EQ(head->GetObject(), a) << c.what;
        // The movie reports the menu shown before it is closed. The root must then be empty, or
        // the next case would build onto this one's entries.
        Set("IMU_ShowCallback");
        m_menu->CloseMenu(false);
        ASSERT_EQ(m_menu->GetRoot().GetSubMenu(), nullptr) << c.what;
    }
}

TEST_F(ActionMenuTreeTest, AnObjectDeepInASubmenuLeavingCloseTheMenu)
{
    cXObject* const deep = Make(kThingGUID);
    m_menu->AddMenu(m_thing, u"One", 0, nullptr);
    m_menu->AddMenu(m_thing, u"Two", 0, nullptr);
    m_menu->AddMenuItem(deep, nullptr, u"Deep", 0, nullptr, false);
    m_menu->CompleteMenu();
    m_menu->CompleteMenu();
    ASSERT_TRUE(Hud().ShowMenu(false));
    Set("IMU_ShowCallback");
    // A fresh object of the same type as the held ones: the match is on the object itself, not on
    // its GUID.
    Hud().NotifyMenuRemoveObj(Make(kThingGUID));
    EXPECT_TRUE(m_menu->IsMenuActive()) << "an object the menu does not hold";
    // The object sits two levels down, yet its removal drops the whole tree, not just its own
    // entry.
    Hud().NotifyMenuRemoveObj(deep);
    EXPECT_FALSE(m_menu->IsVisible());
    EXPECT_EQ(m_menu->GetRoot().GetSubMenu(), nullptr);
}

TEST_F(ActionMenuTreeTest, HarvestCountsFromOneTo9998AreKept)
{
    // All cases run on one menu in this order. Zero, 9999 and -3 follow 9998 and read back 9998,
    // so none of them is stored as given.
    const struct {
        int32_t n;
        int32_t kept;
    } cases[] = {{5, 5}, {1, 1}, {9998, 9998}, {0, 9998}, {9999, 9998}, {-3, 9998}};
    for (const auto& c : cases) {
        m_menu->SetupHarvestCount(c.n);
        EXPECT_EQ(m_menu->GetHarvestCount(), c.kept) << c.n;
    }
}

// Seven levels below the root fit; an eighth AddMenu is appended where it
// is but not entered, and its CompleteMenu leaves the level open.
TEST_F(ActionMenuTreeTest, NestingDeeperThanTheStackIsRefusedAndItsCompleteMenuDoesNotPop)
{
    // L0 to L6 are entered, giving depth 7; L7 is appended inside L6 but not entered.
    for (int32_t level = 0; level < 8; ++level) m_menu->AddMenu(m_thing, BString2((u"L" + Digits(level)).c_str()), 0, nullptr);
    EXPECT_EQ(m_menu->GetMenuDepth(), ActionMenu::kMenuStackSize - 1);
    m_menu->AddMenuItem(m_thing, nullptr, u"Leaf", 0, nullptr, false);
    const ActionMenu::MenuItem* level7 = m_menu->GetRoot().GetSubMenu();
    // Six steps down from L0 reach L6, whose submenu holds L7 with Leaf beside it rather than
    // under it.
    for (int32_t i = 0; i < 6; ++i) level7 = level7->GetSubMenu();
    EXPECT_EQ(Labels(level7->GetSubMenu()), (std::vector<std::string>{"L7", "Leaf"}));
    EXPECT_EQ(level7->GetSubMenu()->GetSubMenu(), nullptr);

    // This call pairs with the refused L7, so it closes nothing and the depth stays 7.
    m_menu->CompleteMenu();
    EXPECT_EQ(m_menu->GetMenuDepth(), 7u) << "the refused level's end";
    // Seven of these nine calls pop back to the root; the other two find nothing left to pop.
    for (int32_t i = 0; i < 9; ++i) m_menu->CompleteMenu();
    EXPECT_EQ(m_menu->GetMenuDepth(), 0u) << "no pop below the root";
    m_menu->AddMenuItem(m_thing, nullptr, u"Top", 0, nullptr, false);
    EXPECT_EQ(Labels(m_menu->GetRoot().GetSubMenu()), (std::vector<std::string>{"L0", "Top"}));
}

// The twelve names follow the selection; an entry of 1,000 or more has no
// name rather than one cut to another entry's.
TEST_F(ActionMenuTreeTest, RowNamesFollowTheHighlightAndEntriesFrom1000HaveNone)
{
    // Entries E0 to E1005, so that with 1000 highlighted all twelve rows, 994 to 1005, have an
    // entry behind them.
    BuildItems(1006);
    ASSERT_TRUE(m_menu->ShowMenu(false));
    Set("IMU_ShowCallback");
    EXPECT_STREQ(m_menu->GetItemName(0), "IMU_00");
    EXPECT_STREQ(m_menu->GetItemName(11), "IMU_11");
    EXPECT_EQ(Text("IMU_01"), u"E1");

    // The names start six entries before the highlight: 20 gives 14 to 25, so IMU_05 stops
    // resolving.
    Set("IMU_Highlight", "20");
    EXPECT_STREQ(m_menu->GetItemName(0), "IMU_14");
    EXPECT_EQ(Text("IMU_25"), u"E25");
    EXPECT_EQ(Text("IMU_05"), u"<null>") << "no longer a name";

    Set("IMU_Highlight", "1000");
    EXPECT_STREQ(m_menu->GetItemName(5), "IMU_999");
    // Row 5 is entry 999, the last with a name; rows 6 to 11 are entries 1000 to 1005 and read as
    // empty strings.
    for (uint32_t i = 6; i < ActionMenu::kItemNameCount; ++i) EXPECT_STREQ(m_menu->GetItemName(i), "") << i;
    EXPECT_EQ(Text("IMU_999"), u"E999");
    // "IMU_1000" cut by one character would be "IMU_100", a name that must not answer here.
    EXPECT_EQ(Text("IMU_100"), u"<null>");
}

}  // namespace
