// The person editor's captions on the demo disc: the CMU movie's caption
// fields ask the editor's names again when the editor refreshes the screen
// and after a press, once a frame and not while hidden, its icon slots are
// the host's, and every key and icon
// the editor's caption tables name has its text and its picture on the
// disc, each text once.
#include "target/game/ui/targets/DOVTargetMorvoCaptions.h"
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoCMUCaptions.h"
#include "tools/DemoDovMovies.h"
#include "tools/ResourceTreeWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

class DemoCMUCaptionsTest : public ScreenMovieWorld {
protected:
    void SetUp() override {}
    // The text the field shows now: the one of its two sets that took it.
    static std::string Field(const std::string& field)
    {
        for (const char* set : {"_text0", "_text1"}) {
            const std::string text = ValueText(Value(("CMU." + field + set).c_str()));
            if (!text.empty()) return text;
        }
        return "";
    }
};

TEST_F(DemoCMUCaptionsTest, TheFieldsAskTheEditorsNamesAgainOnEachRefreshAndPressBesideTheHostsIconSlots)
{
    ASSERT_NO_FATAL_FAILURE(LoadScreenMovie("CMU", BuildDemoCMUFiles, {}));
    EXPECT_EQ(Field("cap_title"), "getloc:CMU_title");
    EXPECT_EQ(Field("cap_button07"), "getloc:CMU_button_07");
    EXPECT_EQ(Field("cap_arrNum04"), "getloc:CMU_arrNum_04");
    EXPECT_EQ(Field("cap_arrNum05"), "") << "counters beside the first five buttons only";
    for (const char* slot : {"CMU.CMU_titleIcon", "CMU.CMU_buttonIcon00", "CMU.CMU_buttonIcon07"})
        EXPECT_EQ(SlotType(slot), "CCR2D") << slot;
    EXPECT_FLOAT_EQ(Property("CMU.CMU_buttonIcon03", KelProp_Y), kDemoCMUButtonTop + 3.0f * kDemoCMUButtonPitch + 5.0f);

    // A field asks again when the set holding the words changes; two asks
    // in one frame, or asks while the screen is hidden, would change it
    // back before it is drawn.
    const auto holder = [] { return ValueText(Value("CMU.cap_title_text0")).empty() ? 1 : 0; };
    ASSERT_EQ(holder(), 0);
    Call("cmuRefresh", {"22220", "0"});
    Call("cmuRefresh", {"22220", "0"});
    Frames(2);
    EXPECT_EQ(holder(), 1) << "asked once in the frame of two refreshes";
    EXPECT_EQ(Field("cap_title"), "getloc:CMU_title");
    Press(KelInputType_Right);
    EXPECT_EQ(holder(), 0) << "an arrow asks again";
    Call("cmuHide");
    Frames(2);
    Press(KelInputType_Right);
    EXPECT_EQ(holder(), 0) << "hidden, it asks nothing";
    Call("cmuRefresh", {"22220", "0"});
    Frames(2);
    EXPECT_EQ(holder(), 1) << "shown, it asks again";
}

TEST(DemoCMUCaptionsDiscTest, EveryKeyOfTheCaptionTablesHasOneTextAndEveryIconAPicture)
{
    std::vector<UIStringEntry> rows = DemoDovRows();
    for (UIStringEntry& row : DemoCMUCaptionRows(rows)) rows.push_back(std::move(row));
    std::set<std::string> names;
    for (const UIStringEntry& row : rows) EXPECT_TRUE(names.insert(row.name).second) << row.name << " twice";
    std::vector<const char*> keys(std::begin(kDovDesignOptionKeys), std::end(kDovDesignOptionKeys));
    keys.push_back(kDovDesignTitleKey);
    std::vector<uint32_t> icons;
    for (const DovCaptionScreen& screen : kDovCaptionScreens)
        for (const DovCaptionRow& row : screen.rows) {
            if (row.key) keys.push_back(row.key);
            if (row.iconSlot) icons.push_back(row.icon);
        }
    for (const char* key : keys) EXPECT_EQ(names.count(key), 1u) << key;

    std::vector<ResourceEntry> entries;
    ASSERT_TRUE(AddDemoDovPictures(entries).Ok());
    const size_t dov = entries.size();
    ASSERT_TRUE(AddDemoCMUCaptionPictures(entries).Ok());
    EXPECT_GT(entries.size(), dov);
    for (const uint32_t icon : icons) {
        const auto shaders = std::count_if(entries.begin(), entries.end(), [icon](const ResourceEntry& e) {
            return e.kind == "shaders" && ResourceEntryId(e) == icon;
        });
        EXPECT_EQ(shaders, 1) << std::hex << icon;
    }
}

}  // namespace
