// Widget layouts as the root movie receives them: the text of a well-formed
// layout, what a broken one still sends, and the screen table's layouts.
#include "target/game/ui/core/UIScreenLayouts.h"
#include "target/game/ui/core/WidgetScreenFormat.h"
#include "tests/target/game/ui/core/UIRootMovieWorld.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

class WidgetScreenFormatTest : public UIRootMovieWorld {
protected:
    std::vector<std::string> Launch(const std::vector<const char*>& layout)
    {
        // A new formatter for each launch, so no size or text is carried over from another layout.
        // TakeSent returns what reached the movie.
        WidgetScreenFormat().LaunchWidgetScreenLayout(layout.data(), int32_t(layout.size()));
        return TakeSent();
    }
};

TEST_F(WidgetScreenFormatTest, AWellFormedLayoutIsSentAsItsTokensJoined)
{
    // The tokens are joined without separators, and the command ends in " 0".
    EXPECT_EQ(Launch({"<scr>", "<x>", "D", "</x>", "</scr>"}),
              std::vector<std::string>{"LoadWidget <scr><x>D</x></scr> 0"});

    std::string itb;
    for (const char* token : kUILayoutITB) itb += token;
    // Pins the number of tokens in the table, so an entry added or lost there shows up here and
    // not only in the joined text.
    ASSERT_EQ(std::size(kUILayoutITB), 123u);
    EXPECT_EQ(Launch({std::begin(kUILayoutITB), std::end(kUILayoutITB)}),
              std::vector<std::string>{"LoadWidget " + itb + " 0"});
}

TEST_F(WidgetScreenFormatTest, ABrokenLayoutSendsTheTextUpToTheBreak)
{
    const struct {
        std::vector<const char*> layout;
        const char* sent;
    } cases[] = {
        {{"<scr>", "</scr>"}, "<scr>"},
        {{"<scr>", "<q>", "1", "</q>", "</scr>"}, "<scr>"},
        {{"<scr>", "<x>", "1", "2", "</x>", "</scr>"}, "<scr><x>12"},
        {{"<scr>", "<x>", "1", "</x>", "after", "</scr>"}, "<scr><x>1</x>"},
        {{"<scr>", "<c>", "<x>", "1", "</y>", "</c>", "</scr>"}, "<scr><c><x>1"},
        // The list ends before the layout does.
        {{"<scr>", "<v>", "1", "</v>"}, "<scr><v>1</v>"},
    };
    for (const auto& c : cases) {
        WidgetScreenFormat format;
        // The sizing pass already reports the break by returning false, yet Launch on the same
        // tokens still sends the shortened text.
        EXPECT_FALSE(format.IterateScreenLayout(c.layout.data(), int32_t(c.layout.size()),
                                                WidgetScreenFormat::IterationType_Size))
            << c.sent;
        EXPECT_EQ(Launch(c.layout), std::vector<std::string>{std::string("LoadWidget ") + c.sent + " 0"});
    }
}

TEST_F(WidgetScreenFormatTest, ALayoutNotBeginningWithTheScreenTagSendsNothing)
{
    // Three ways to miss the opening tag: another known tag, the name without its brackets, and no
    // tokens at all, where data() may be null and the count is 0.
    for (const std::vector<const char*>& layout :
         {std::vector<const char*>{"<c>", "<x>", "1", "</x>", "</c>"}, std::vector<const char*>{"scr"},
          std::vector<const char*>{}}) {
        WidgetScreenFormat format;
        EXPECT_FALSE(format.IterateScreenLayout(layout.data(), int32_t(layout.size()),
                                                WidgetScreenFormat::IterationType_Size));
        // The size stays 0, and unlike a layout broken further on, no command goes out at all.
        EXPECT_EQ(format.SizeForTest(), 0u);
        EXPECT_TRUE(Launch(layout).empty());
    }
}

TEST(WidgetScreenTags, OnlyKnownOpeningTagsAreTagsAndCaseMatters)
{
    for (const char* tag : {"<scr>", "<scid>", "<x>", "<lbpagv>", "<ga>", "<stv>"})
        EXPECT_TRUE(WidgetScreenFormat::IsValidTag(tag)) << tag;
    // The brackets are part of the tag, so "<scr" and "scr" both fail; a closing tag is not
    // accepted either, and null is answered with false.
    for (const char* text : {"</scr>", "<X>", "<scr", "scr", "<>", "", "<endmarker>"})
        EXPECT_FALSE(WidgetScreenFormat::IsValidTag(text)) << text;
    EXPECT_FALSE(WidgetScreenFormat::IsValidTag(nullptr));
}

}  // namespace
