// Reflow and tween blocks: the text of every value element, the block's
// growth, and what reaches the root movie's "cmdProc", recorded by a movie
// that hands every command back to the host.
#include "target/game/app/KelViewer.h"
#include "target/game/ui/core/UIReflow.h"
#include "tests/target/game/ui/core/UIRootMovieWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Sent = std::pair<std::string, std::string>;

// The text a value operation adds to an open reflow block.
std::string ElementText(const std::function<void(UIReflow&)>& write)
{
    // The block is never submitted, so it has no closing tag and only the four characters of
    // "<re>" need to be taken off. A block that failed to open shows up as "<closed>" in the
    // comparison.
    UIReflow reflow;
    reflow.OpenReflowBlock();
    write(reflow);
    const std::string block = reflow.GetBlock() ? reflow.GetBlock() : "<closed>";
    return block.rfind("<re>", 0) == 0 ? block.substr(4) : block;
}

TEST(UIReflowBlock, EachValueElementIsWrittenAsTheRootMovieReadsIt)
{
    // The Tween_ and Reflow_ forms write the same elements. Alpha goes in as 0 to 255 and comes
    // out as a percentage: 128 * 100 / 255 is 50.2, written as 50. ColorOverride takes the colour
    // in the upper three bytes and alpha in the lowest, so 0xFF000080 becomes colour 0xff0000 and
    // alpha 50; ColorOnlyOverride takes the three colour bytes alone and writes no alpha.
    const struct {
        std::function<void(UIReflow&)> write;
        std::string text;
    } cases[] = {
        {[](UIReflow& r) { r.Reflow_Id("btn"); }, "<id>btn</id>"},
        {[](UIReflow& r) { r.Tween_X(-3); }, "<x>-3</x>"},
        {[](UIReflow& r) { r.Reflow_Y(40); }, "<y>40</y>"},
        {[](UIReflow& r) { r.Tween_W(4000000000u); }, "<w>4000000000</w>"},
        {[](UIReflow& r) { r.Reflow_H(12); }, "<h>12</h>"},
        {[](UIReflow& r) { r.Tween_Alpha(255); }, "<a>100</a>"},
        {[](UIReflow& r) { r.Tween_Alpha(128); }, "<a>50</a>"},
        {[](UIReflow& r) { r.Reflow_Alpha(0); }, "<a>0</a>"},
        {[](UIReflow& r) { r.Tween_ColorOverride(0xFF000080u); }, "<co>0xff0000</co><a>50</a>"},
        {[](UIReflow& r) { r.Reflow_ColorOverride(0x00ABCDFFu); }, "<co>0x00abcd</co><a>100</a>"},
        {[](UIReflow& r) { r.Tween_ColorOnlyOverride(0x0000FFu); }, "<co>0x0000ff</co>"},
        {[](UIReflow& r) { r.Tween_Rotation(-12.25f); }, "<r>-12.3</r>"},  // the system formatter rounds a tie away
        {[](UIReflow& r) { r.Reflow_Rotation(90.0f); }, "<r>90.0</r>"},
        {[](UIReflow& r) { r.Reflow_FontSizeOverride(18); }, "<fo>18</fo>"},
        {[](UIReflow& r) { r.Reflow_Visibility(true); }, "<v>1</v>"},
        {[](UIReflow& r) { r.Reflow_Visibility(false); }, "<v>0</v>"},
        {[](UIReflow& r) { r.Reflow_Action("show"); }, "<ga>show</ga>"},
        {[](UIReflow& r) { r.Reflow_SwfAnimation("spin"); }, "<sa>spin</sa>"},
    };
    for (const auto& c : cases) EXPECT_EQ(ElementText(c.write), c.text);
}

TEST(UIReflowBlock, WithoutAnOpenBlockNothingIsWrittenOrKept)
{
    UIReflow reflow;
    // Value operations and submits on a closed block are ignored; none of them opens one.
    reflow.Tween_X(1);
    reflow.Reflow_Id("a");
    reflow.SubmitReflowBlock();
    EXPECT_FALSE(reflow.IsOpen());
    EXPECT_EQ(reflow.GetBlock(), nullptr);

    reflow.OpenTweenBlock("obj", 250, 0, "CRD_show_callback");
    // Neither a reflow nor a second tween header gets into the open tween block, so its first id,
    // duration and callback stand.
    reflow.OpenReflowBlock();
    reflow.OpenTweenBlock("other", 125, 1, "cb");
    EXPECT_STREQ(reflow.GetBlock(), "<tw><id>obj</id><d>250</d><m>0</m><cb>CRD_show_callback</cb>")
        << "an open block goes on without another header";
}

TEST(UIReflowBlock, APieceOfAStepOrMoreGrowsTheBlockToFitIt)
{
    UIReflow reflow;
    reflow.OpenReflowBlock();
    // The block needs 4 + 4 + 9000 + 5 = 9013 characters. Growing from 4096 by one step gives
    // 8192, which is still too small, so the size must go up to three steps, 12288, at once.
    const std::string piece(9000, 'p');
    reflow.Reflow_Id(piece.c_str());
    EXPECT_EQ(reflow.GetBlockSize(), 12288u);
    EXPECT_EQ(std::string(reflow.GetBlock()), "<re><id>" + piece + "</id>");
}

// Blocks are checked as the movie received them, not as UIReflow holds them, so these tests also
// cover the command name and the closing tag that submitting adds.
class UIReflowTest : public UIRootMovieWorld {
protected:
    // The reflow and tween commands sent since the last call, with their
    // blocks.
    std::vector<Sent> TakeBlocks()
    {
        std::vector<Sent> sent;
        for (const std::string& command : TakeSent()) {
            // Only the first space separates the name from the block; later ones belong to the
            // block's own text. Commands of other names are dropped, so that they cannot upset the
            // comparison.
            const size_t space = command.find(' ');
            const std::string name = command.substr(0, space);
            if (name == "Reflow" || name == "Tween")
                sent.emplace_back(name, space == std::string::npos ? "" : command.substr(space + 1));
        }
        return sent;
    }
};

TEST_F(UIReflowTest, ASubmittedBlockReachesTheMovieWithItsCommandAndCloses)
{
    // Whatever was sent before the test is thrown away, so the later call returns only this test's
    // blocks.
    TakeBlocks();
    UIReflow reflow;
    reflow.OpenReflowBlock();
    reflow.Reflow_Id("b0");
    reflow.Reflow_X(10);
    reflow.Reflow_Id("b1");
    reflow.Reflow_Visibility(false);
    reflow.SubmitReflowBlock();
    EXPECT_FALSE(reflow.IsOpen());
    // Submitting closed the reflow block, so the same object can now open a tween.
    reflow.OpenTweenBlock("b0", 125, 0, "SCR_done");
    reflow.Tween_Alpha(255);
    reflow.SubmitTweenBlock();
    // The second submit finds no open block and sends nothing, which is why only one Tween is
    // expected.
    reflow.SubmitTweenBlock();
    EXPECT_EQ(TakeBlocks(), (std::vector<Sent>{
                              {"Reflow", "<re><id>b0</id><x>10</x><id>b1</id><v>0</v></re>"},
                              {"Tween", "<tw><id>b0</id><d>125</d><m>0</m><cb>SCR_done</cb><a>100</a></tw>"},
                          }));
}

TEST_F(UIReflowTest, ThreeLongEntriesGrowTheBlockTwiceAndAreSentWhole)
{
    TakeBlocks();
    UIReflow reflow;
    reflow.OpenReflowBlock();
    EXPECT_EQ(reflow.GetBlockSize(), 4096u);
    std::vector<uint32_t> sizes;
    std::string expected = "<re>";
    for (char c : {'a', 'b', 'c'}) {
        const std::string name(2000, c);
        // The name and label use different letters in every round, so a piece lost or moved while
        // the block grows would show in the comparison.
        const std::string label(2000, char(c + 3));
        reflow.Reflow_Id(name.c_str());
        reflow.Reflow_Action(label.c_str());
        sizes.push_back(reflow.GetBlockSize());
        expected += "<id>" + name + "</id><ga>" + label + "</ga>";
    }
    // Each round adds 2 * (2000 + 9) = 4018 characters to the four of the header: 4022 fits in
    // 4096, 8040 needs 8192 and 12058 needs 12288.
    EXPECT_EQ(sizes, (std::vector<uint32_t>{4096, 8192, 12288}));
    reflow.SubmitReflowBlock();
    EXPECT_EQ(TakeBlocks(), (std::vector<Sent>{{"Reflow", expected + "</re>"}}));
}

TEST_F(UIReflowTest, OneShotsSendAnEntryOfTheirOwnOnlyWhileNoBlockIsOpen)
{
    TakeBlocks();
    UIReflow reflow;
    reflow.ResetPosition("p", 3, -4);
    // The height comes first in the arguments: 20 is written as h and 30 as w.
    reflow.ResetSize("s", 20, 30);
    reflow.ResetVisibility("v", true);
    reflow.ResetFontSizeOverride("f", 14);
    reflow.ResetSwfAnimation("a", "idle");
    reflow.ResetSwfFileName("m", "menu.kel");
    // An id this long must still be sent whole, with its closing tags.
    const std::string longName(600, 'n');
    reflow.ResetVisibility(longName.c_str(), false);
    EXPECT_EQ(TakeBlocks(), (std::vector<Sent>{
                              {"Reflow", "<re><id>p</id><x>3</x><y>-4</y></re>"},
                              {"Reflow", "<re><id>s</id><h>20</h><w>30</w></re>"},
                              {"Reflow", "<re><id>v</id><v>1</v></re>"},
                              {"Reflow", "<re><id>f</id><fo>14</fo></re>"},
                              {"Reflow", "<re><id>a</id><sa>idle</sa></re>"},
                              {"Reflow", "<re><id>m</id><sf>menu.kel</sf></re>"},
                              {"Reflow", "<re><id>" + longName + "</id><v>0</v></re>"},
                          }));

    reflow.OpenTweenBlock("t", 250, 0, "cb");
    // While a block is open a one-shot is dropped: it is neither sent nor added to that block,
    // whose text stays as the header left it.
    reflow.ResetVisibility("v", false);
    reflow.ResetPosition("p", 1, 1);
    EXPECT_EQ(TakeBlocks(), std::vector<Sent>{}) << "a tween block is open";
    EXPECT_STREQ(reflow.GetBlock(), "<tw><id>t</id><d>250</d><m>0</m><cb>cb</cb>");
}

}  // namespace
