// The language menu over the host's remote: the selection wraps round the
// seven rows, A in the frame of a move is ignored, a row sets its language
// for the tables and the engine, and the labels come from the names list,
// empty where the list is empty or too short.
#include "target/game/statemachine/LanguageSel.h"

#include "common/base/core/EMemoryFile.h"
#include "common/engine/ngc/ENgcDvdMessages.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "tests/common/engine/wii/ControllerWorld.h"
#include "tools/QuickdataImageBuilder.h"
#include "target/game/wrapper/IconItem.h"
#include "tools/UIStringTablesWriter.h"

#include <string>
#include <vector>

namespace {

// Picking a row changes process-wide state, so the fixture notes both language settings before a
// test and puts them back after it. Each test has its own menu, but the tables' manager, the hub's
// globals and the sound log are shared and have to be reset by hand.
class LanguageSelTest : public ControllerWorld {
protected:
    void SetUp() override
    {
        ControllerWorld::SetUp();
        EGlobal::ResetForTest();
        UIAUDIO::Instance()->ResetForTest();
        m_savedLanguage = _quickdataman.GetCurrentLanguage();
        m_savedEngineLanguage = NGCGetLanguage();
        _quickdataman.Init("quickdatas");
        Remote(0, 0);
    }
    void TearDown() override
    {
        // The menu goes before the names its labels are read from, and the hub's pointer is
        // cleared before the reference is dropped, so nothing is left pointing at a released list.
        m_menu.Shutdown();
        GetULMGlobals()->m_pUiData = nullptr;
        // Null when the test entered no names or has already released them itself.
        if (m_pNames) _quickdataman.DelRef(m_pNames, DISABLE_CACHING);
        _quickdataman.Shutdown();
        _quickdataman.SetCurrentLanguage(m_savedLanguage);
        NGCSetLanguage(m_savedEngineLanguage);
        EGlobal::ResetForTest();
        ControllerWorld::TearDown();
    }

    // The hub's interface data holding a "LanguageNames" list of the names.
    void EnterNames(const std::vector<std::u16string>& names)
    {
        // The image is built in memory and loaded from there, so the names go through the real
        // loader. A failed ASSERT leaves only this helper, not the calling test.
        QuickdataImageBuilder builder;
        builder.SetImageName("ui");
        builder.SetLanguageCount(1);
        AddLanguageNamesTable(builder, names);
        std::vector<uint8_t> entry;
        const WriteStatus status = builder.Build(entry);
        ASSERT_TRUE(status.Ok()) << status.Message();
        m_pNames = new ERQuickdata;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        ASSERT_TRUE(m_pNames->Load(file, 0, uint32_t(entry.size())));
        ASSERT_TRUE(_quickdataman.AddResource(m_pNames, EGlobal::kUiDataID));
        GetULMGlobals()->m_pUiData = m_pNames;
    }
    void Start()
    {
        m_menu.Startup();
        m_menu.Reset();
    }
    // One frame with the remote's buttons newly pressed.
    void Press(uint32_t buttons)
    {
        // The manager runs before the menu so that the menu sees this frame's buttons. The second,
        // empty frame lets go of them; without it a repeated press of the same button would look
        // held rather than new.
        Remote(0, buttons);
        m_manager.Update();
        m_menu.Update();
        Remote(0, 0);
        m_manager.Update();
        m_menu.Update();
    }
    std::u16string Label(int32_t row) const
    {
        auto* const item = static_cast<MenuItem*>(m_menu.GetMenuPane()->GetItem(kMenu, row));
        // A missing row gives a text of its own, so that a test expecting an empty label cannot
        // pass on a row that was never made.
        if (!item) return u"(none)";
        const char16_t* const text = item->GetTextBlock().GetText();
        return text ? text : u"";
    }

    LanguageSel m_menu;
    ERQuickdata* m_pNames = nullptr;
    int32_t m_savedLanguage = 0;
    int32_t m_savedEngineLanguage = 0;
};

TEST_F(LanguageSelTest, UpAndDownWrapRoundTheSevenRowsAndTheHighlightFollows)
{
    Start();
    ASSERT_EQ(m_menu.GetCurrentItem(), 0);
    // From row 0, up wraps to 6 and down wraps back to 0; the last two steps are plain moves
    // within the list.
    const struct {
        uint32_t button;
        int32_t row;
    } steps[] = {{KPAD_BUTTON_UP, 6}, {KPAD_BUTTON_DOWN, 0}, {KPAD_BUTTON_DOWN, 1}, {KPAD_BUTTON_UP, 0}};
    for (const auto& step : steps) {
        Press(step.button);
        EXPECT_EQ(m_menu.GetCurrentItem(), step.row);
        const MenuPane* const pane = m_menu.GetMenuPane();
        EXPECT_EQ(pane->GetSelectedMenuItemValue(), step.row);
        // Flag icons sit one place after their rows: row 6 expects icon 7.
        EXPECT_EQ(pane->GetSelectedItem(kIcon), pane->GetIconItem(step.row + 1)) << "the flags follow the highlight";
        // Rows are 0.08 apart from 0.15 down, so row 6 puts the highlight at 0.63.
        EXPECT_FLOAT_EQ(pane->GetIconItem(LanguageSel::kHighlightIcon)->GetPosY(), 0.15f + 0.08f * float(step.row));
    }
    // One sound for each of the four moves, the wrapping ones included.
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(), std::vector<uint32_t>(4, LanguageSel::kMoveSoundId));
    EXPECT_FALSE(m_menu.IsDone());
}

TEST_F(LanguageSelTest, AInTheFrameOfAMoveIsIgnored)
{
    Start();
    Press(KPAD_BUTTON_DOWN | KPAD_BUTTON_A);
    EXPECT_FALSE(m_menu.IsDone());
    EXPECT_EQ(m_menu.GetCurrentItem(), 1);
    // From row 1, up alone gives 0, down alone would give 2, and both applied would leave 1.
    Press(KPAD_BUTTON_UP | KPAD_BUTTON_DOWN);
    EXPECT_EQ(m_menu.GetCurrentItem(), 0) << "up wins";
}

TEST_F(LanguageSelTest, RowOneSetsLanguage3ForTablesAndEngineAndShowsTheThirdName)
{
    // The numbered entries only hold places. Row 1 reads the third name and row 6 the twelfth, so
    // a row's number is not its place in the list.
    EnterNames({u"English", u"Fran\u00e7ais", u"Deutsch", u"Espa\u00f1ol", u"Italiano", u"Nederlands", u"6", u"7", u"8",
                u"9", u"10", u"Svenska"});
    Start();
    EXPECT_EQ(Label(1), u"Deutsch");
    EXPECT_EQ(Label(6), u"Svenska");
    Press(KPAD_BUTTON_DOWN);
    Press(KPAD_BUTTON_A);
    EXPECT_TRUE(m_menu.IsDone());
    // The language is the name's place counted from one: the third name, language 3.
    EXPECT_EQ(_quickdataman.GetCurrentLanguage(), 3);
    EXPECT_EQ(NGCGetLanguage(), 3);
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest().back(), LanguageSel::kSelectSoundId);
    EXPECT_FALSE(m_menu.GetMenuPane()->IsDrawEnabled());
    EXPECT_EQ(m_menu.GetShowCount(), 0);
}

TEST_F(LanguageSelTest, AnEmptyOrShortNamesListLeavesEmptyLabelsAndTheMenuWorks)
{
    // Both lists run in one test, so each pass has to start and release the menu and the names
    // itself.
    for (const std::vector<std::u16string>& names :
         {std::vector<std::u16string>{}, std::vector<std::u16string>{u"English", u"Fran\u00e7ais"}}) {
        SCOPED_TRACE(names.size());
        EnterNames(names);
        Start();
        EXPECT_EQ(Label(0), names.empty() ? u"" : u"English");
        // Row 2 reads the second name, so it is filled while row 1, which reads the third, stays
        // empty.
        EXPECT_EQ(Label(2), names.empty() ? u"" : u"Fran\u00e7ais");
        for (const int32_t row : {1, 3, 4, 5, 6}) EXPECT_EQ(Label(row), u"") << "row " << row << " lies past the list";
        // Row 0 is selected from the start, so A alone picks language 1.
        Press(KPAD_BUTTON_A);
        EXPECT_TRUE(m_menu.IsDone());
        EXPECT_EQ(_quickdataman.GetCurrentLanguage(), 1);
        m_menu.Shutdown();
        GetULMGlobals()->m_pUiData = nullptr;
        _quickdataman.DelRef(m_pNames, DISABLE_CACHING);
        // Keeps TearDown from dropping the same reference twice; it does shut the menu down a
        // second time.
        m_pNames = nullptr;
    }
}

}  // namespace
