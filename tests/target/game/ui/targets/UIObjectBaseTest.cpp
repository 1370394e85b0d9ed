// The screen target base: what an uninitialised target may do, what its
// clean-up removes and leaves, the button filters through the viewer, and
// the text utilities.
#include "common/engine/core/EController.h"
#include "target/game/app/KelViewer.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UISingletons.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Exercises the target base through a small test target, checking the shared tables directly after
// installs and clean-ups. The tables are singletons made on demand and outlive a single target, so
// TearDown shuts them down to give the next test empty ones. Targets local to a test body are
// destroyed before that, and their destructors run the clean-up.
class UIObjectBaseTest : public ::testing::Test {
protected:
    void TearDown() override { ShutdownUITablesForTest(); }
};

TEST_F(UIObjectBaseTest, AnUninitialisedTargetInstallsNothingAndItsCleanUpTouchesNothing)
{
    // The last argument skips UIObjectBaseInit, after which each install must answer false.
    UITestTarget uninitialised("Uninitialised", nullptr, false);
    EXPECT_FALSE(uninitialised.InstallGetVariableCommand("a"));
    EXPECT_FALSE(uninitialised.InstallUpdate());
    EXPECT_FALSE(uninitialised.InstallAudio("click", 1));
    EXPECT_FALSE(uninitialised.Install2DObject("pic", 1u, 0));
    // The destructor cleans a second time, so cleaning has to be harmless when repeated.
    uninitialised.UIObjectBaseClean();
    EXPECT_FALSE(GetVariableCommandTable::Exists()) << "no table was made on its behalf";
    EXPECT_FALSE(UIUpdateTable::Exists());
}

TEST_F(UIObjectBaseTest, CleanUpRemovesEverythingOfItsOwnAndNothingOfAnothers)
{
    UITestTarget kept("Kept");
    ASSERT_TRUE(kept.InstallGetVariableCommand("KPT_exists"));
    ASSERT_TRUE(kept.InstallUpdate());
    ASSERT_TRUE(kept.Install2DObject("kept_pic", 3u, 0));
    ASSERT_TRUE(kept.InstallAudio("kept_sound", 4));
    {
        // The inner scope ends this target's life before the checks, so its destructor does the
        // removing while the other target is still installed.
        UITestTarget gone("Gone");
        ASSERT_TRUE(gone.InstallGetVariableCommand("GON_exists"));
        ASSERT_TRUE(gone.InstallSetVariableCommand("GON_value"));
        ASSERT_TRUE(gone.InstallGetLocalizableCommand("GON_text"));
        ASSERT_TRUE(gone.InstallUpdate());
        ASSERT_TRUE(gone.InstallDraw(UIDrawTable::eLowPriority));
        ASSERT_TRUE(gone.Install2DObject("gone_pic", 1u, 2));
        ASSERT_TRUE(gone.Install3DObject("gone_model", 1, 2, 3, 0));
        ASSERT_TRUE(gone.InstallAudio("gone_sound", 5));
        // This entry goes straight into the table, tied to the target only by the class name
        // "Gone", and must still leave with it.
        ASSERT_TRUE(UIUserDrawCBTable::Instance()->InstallEntry("gone_area", new UIUserDrawFunctor, "Gone"));
    }
    // Head equal to tail, with the name checked next, means exactly one entry is left.
    EXPECT_EQ(GetVariableCommandTable::Instance()->GetHead(), GetVariableCommandTable::Instance()->GetTail());
    EXPECT_STREQ(GetVariableCommandTable::Instance()->GetHead()->entry.cmd, "KPT_exists");
    EXPECT_EQ(SetVariableCommandTable::Instance()->GetHead(), nullptr);
    EXPECT_EQ(GetLocalizableCommandTable::Instance()->GetHead(), nullptr);
    EXPECT_EQ(UIDrawTable::Instance()->GetHead(), nullptr);
    std::vector<std::string> updates;
    for (auto* r = UIUpdateTable::Instance()->GetHead(); r; r = r->next) updates.emplace_back(r->entry.name);
    EXPECT_EQ(updates, (std::vector<std::string>{"__3D_UPDATE_", "Kept"})) << "the 3D registry's and the kept one";
    EXPECT_EQ(UIUserDrawCBTable::Instance()->GetHead(), nullptr);
    std::vector<std::string> pictures;
    UI2D::Instance()->ForEachEntry([&](const UI2DEntry& e) { pictures.emplace_back(e.flashName); });
    EXPECT_EQ(pictures, std::vector<std::string>{"kept_pic"});
    int32_t models = 0;
    UI3D::Instance()->ForEachEntry([&](const UI3DEntry&) { ++models; });
    EXPECT_EQ(models, 0);
    ASSERT_EQ(UIAUDIO::Instance()->EntriesForTest().size(), 1u);
    EXPECT_STREQ(UIAUDIO::Instance()->EntriesForTest()[0].name, "kept_sound");
}

// Clean-up must cope with tables that are already gone, and must not bring one back just to remove
// its names from it.
TEST_F(UIObjectBaseTest, ATargetOutlivingItsTablesIsCleanedWithoutThem)
{
    UITestTarget late("Late");
    ASSERT_TRUE(late.InstallGetVariableCommand("LAT_exists"));
    ASSERT_TRUE(late.InstallUpdate());
    ShutdownUITablesForTest();
    late.UIObjectBaseClean();
    EXPECT_FALSE(GetVariableCommandTable::Exists());
}

TEST_F(UIObjectBaseTest, TheAllFilterTakesEveryCommandFromNavigateUpToTheCursorsY)
{
    // Each pair is a command and its button bit. Navigate up (0x1), cursor Y (0x2) and select
    // (0x10) lie in the range and give 0x13; command 0 and ECTRL_CMD_LAST lie outside, so 0x8 and
    // 0x4 stay out.
    EBtnToCmdAssoc map[] = {{ECTRL_CMD_NAVIGATE_UP, 0x1}, {ECTRL_CMD_CONTROLLER_CURSOR_Y, 0x2},
                            {ECTRL_CMD_LAST, 0x4},        {0, 0x8}, {ECTRL_CMD_SELECT, 0x10}};
    EController pad;
    pad.SetCommandMap(map, int32_t(std::size(map)));
    KelViewer viewer;
    viewer.SetPlayersControllerForTest(&pad);
    _gpKelViewer = &viewer;

    const uint32_t id = UIObjectBase::pushKelButtonFilterALL("all");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(pad.GetFilterEntry(pad.GetFilterIndex(id)).m_filterMask, 0x13u);
    // Taking select out clears 0x10 and leaves 0x3; the filter keeps its id and its place on the
    // stack.
    UIObjectBase::removeCmdFromKelButtonFilter(id, ECTRL_CMD_SELECT);
    EXPECT_EQ(pad.GetFilterEntry(pad.GetFilterIndex(id)).m_filterMask, 0x3u);
    UIObjectBase::popKelButtonFilter(id);
    // An index of -1 means the id is no longer on the stack.
    EXPECT_EQ(pad.GetFilterIndex(id), -1);

    viewer.SetUseButtonFilters(false);
    const int32_t top = pad.GetFilterStackTop();
    // Id 0 means no filter was pushed, and the unchanged stack top confirms it.
    EXPECT_EQ(UIObjectBase::pushKelButtonFilterALL("refused"), 0u);
    EXPECT_EQ(pad.GetFilterStackTop(), top);
    // The viewer is a local, so the global pointer must be cleared before the test returns; this
    // also sets up the case without a viewer.
    _gpKelViewer = nullptr;
    EXPECT_EQ(UIObjectBase::pushKelButtonFilterALL("no viewer"), 0u);
}

TEST_F(UIObjectBaseTest, NumbersAreWrittenInDecimalWithoutGrouping)
{
    struct Case {
        int32_t value;
        std::u16string text;
    };
    // INT_MIN has no positive counterpart in 32 bits, so negating it first would overflow. Its 11
    // characters and terminator fit the 16 of the buffer.
    const Case cases[] = {{-1234, u"-1234"}, {0, u"0"}, {1234567, u"1234567"}, {INT_MIN, u"-2147483648"}};
    for (const Case& c : cases) {
        char16_t out[16];
        // The filler makes a missing terminator show: the string would run on into the '#'
        // characters.
        std::fill(std::begin(out), std::end(out), u'#');
        ASSERT_TRUE(UIObjectBase::makeNumberString(c.value, out));
        EXPECT_EQ(std::u16string(out), c.text);
    }
    EXPECT_FALSE(UIObjectBase::makeNumberString(5, nullptr));
    EXPECT_FALSE(UIObjectBase::makeMoneyString(5, nullptr, true));
    EXPECT_FALSE(UIObjectBase::makePetPointString(5, nullptr, true));
}

TEST_F(UIObjectBaseTest, TheSmallUtilities)
{
    UIAUDIO::Instance()->ResetForTest();
    EXPECT_TRUE(UIObjectBase::play_error_sound());
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(), std::vector<uint32_t>{0x3804219Fu});
    EXPECT_EQ(UIObjectBase::get_blank_shader_id(), 0x9F93FF74u);
    EXPECT_TRUE(UIObjectBase::varcmp("CRD_exists", "CRD_exists"));
    EXPECT_FALSE(UIObjectBase::varcmp("CRD_exists", "crd_exists"));
    // A null name matches nothing and must not be dereferenced.
    EXPECT_FALSE(UIObjectBase::varcmp(nullptr, "x"));
    UITestTarget target;
    EXPECT_FALSE(target.ReadControllerCursorPosition(nullptr));
}

}  // namespace
