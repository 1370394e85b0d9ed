// The render walk over written movies: what the host is asked to draw, in
// which order, with which mask operation and under which transforms; the
// rendering context's composition; the limits of its stacks and of the
// open masks.
#include "target/external/kel/source/Kel/Display/KelMath.h"
#include "target/external/kel/source/Kel/Display/KelRenderWalk.h"
#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"
#include "tests/target/external/kel/KelRenderFixture.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Tests write a small movie, play it and compare what the fake host was asked to draw. Ids follow
// the order in which characters are added, so a test adds its shapes first and then uses plain
// numbers for them.
class KelRenderWalkTest : public KelRenderTest {
protected:
    void TearDown() override
    {
        // One test sets the flag for alternative drawing. The flags are global, so they are
        // cleared here or every later test would render that way too.
        gKelOptFlags = 0;
        KelRenderTest::TearDown();
    }
    // Shapes numbered so that shape n is character n, from 1 to count.
    void Shapes(int count)
    {
        // The numbering holds when this is the first thing a test adds to the movie; a character
        // added earlier would shift the ids that the tests write as plain numbers.
        for (int n = 1; n <= count; ++n) AddShape();
    }
};

TEST_F(KelRenderWalkTest, MasksAddBeforeWhatTheyCoverAndSubtractAfterIt)
{
    // In the drawn list "2+" is shape 2 added to the mask, "2-" is shape 2 subtracted from it, and
    // a bare "2" is an ordinary draw.
    struct Case {
        const char* name;
        KelWriterFrame frame;
        Strings drawn;
    };
    // In the first case the mask at depth 2 reaches up to depth 4, so it covers 3 and 4 and is
    // subtracted before 5 is drawn. In the second, depth 7 lies past clip depth 6 but not past 9
    // or 10, so shape 2 is subtracted there while 1 and 3 stay open to the end.
    const std::vector<Case> cases = {
        {"one mask", {Mask(2, 2, 4), Place(3, 3), Place(4, 4), Place(5, 5)}, {"2+", "3", "4", "2-", "5"}},
        // The mask covering least closes first; the rest close at the end,
        // largest clip depth first.
        {"three open",
         {Mask(1, 1, 10), Mask(2, 2, 6), Mask(3, 3, 9), Place(5, 5), Place(7, 7)},
         {"1+", "2+", "3+", "5", "2-", "7", "1-", "3-"}},
        // Of equal clip depths the later opened closes first.
        {"equal", {Mask(1, 1, 5), Mask(2, 2, 5), Place(3, 3), Place(6, 6)}, {"1+", "2+", "3", "2-", "1-", "6"}},
    };
    Shapes(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.frame);
        EXPECT_EQ(Render(), c.drawn);
        // Every push of the walk was popped.
        EXPECT_EQ(gpRenderingContext->nVertexMatrixStack, 0);
        EXPECT_EQ(gpRenderingContext->nCXFormStack, 0);
    }
}

// A mask may be a sprite with several children. Both are added before the covered shape and
// subtracted in the same order after it.
TEST_F(KelRenderWalkTest, AMaskClipAddsAllItsChildren)
{
    Shapes(3);
    KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
    clip.frames = {{Place(1, 1), Place(2, 2)}};
    const int32_t maskClip = Add(clip);
    KelWriterControl mask = Named(Place(1, maskClip), "m");
    // Clip depth 2 lets the clip at depth 1 cover the shape at depth 2. The depths 1 and 2 inside
    // the clip belong to its own display list and don't count here.
    mask.nClipDepth = 2;
    Play({mask, Place(2, 3)});
    EXPECT_EQ(Render(), (Strings{"1+", "2+", "3", "1-", "2-"}));
}

TEST_F(KelRenderWalkTest, TransformsComposeDownTheTreeAndTheHostIsToldEachChange)
{
    Shapes(1);
    KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
    KelWriterControl child = Place(1, 1, 3.0f, 4.0f);
    child.matrix.a = 2.0f;
    child.eFlags |= KelPlaceObjectFlag_CXForm;
    // The top byte of the first word is the alpha multiplier: 0x80 is 128 of 255. The outer clip
    // carries the same value, so the shape is drawn at 128/255 squared, about 0.252.
    child.ncxform = {0x80FFFFFFu, 0x00000000u};
    clip.frames = {{child}};
    const int32_t sprite = Add(clip);
    KelWriterControl outer = Place(1, sprite, 100.0f, 50.0f);
    outer.matrix.d = 3.0f;
    outer.eFlags |= KelPlaceObjectFlag_CXForm;
    outer.ncxform = {0x80FFFFFFu, 0x00000000u};
    Play({outer});
    Render();
    ASSERT_EQ(RenderHost::sDraws.size(), 1u);
    const RenderHostDraw& d = RenderHost::sDraws[0];
    // The child's transform applies first: (x, y) -> (2x + 3, 4) -> (2x + 103, 3 * 4 + 50).
    EXPECT_EQ(d.matrix.a, 2.0f);
    EXPECT_EQ(d.matrix.d, 3.0f);
    EXPECT_EQ(d.matrix.tx, 103.0f);
    EXPECT_EQ(d.matrix.ty, 62.0f);
    // The alpha is a product of rounded fractions and may differ in its last bits, so it is
    // compared with a tolerance; the matrix values are small whole numbers that a float holds
    // exactly.
    EXPECT_FLOAT_EQ(d.alpha, (128.0f / 255.0f) * (128.0f / 255.0f));
    // After the walk the host holds the identity again.
    EXPECT_EQ(RenderHost::sMatrix.tx, 0.0f);
    EXPECT_EQ(RenderHost::sMatrix.d, 1.0f);
}

TEST_F(KelRenderWalkTest, AMorphCrossFadesItsShapesReplacingTheAlphaMultiplier)
{
    Shapes(2);
    KelWriterCharacter morph = KelWriterCharacter::Of(KelCharacterType_Morph);
    morph.nStart = 1;
    morph.nEnd = 2;
    KelWriterControl place = Place(1, Add(morph));
    place.eFlags |= KelPlaceObjectFlag_Ratio | KelPlaceObjectFlag_CXForm;
    place.fRatio = 0.25f;
    place.ncxform = {0x80FFFFFFu, 0x00000000u};
    Play({place});
    Render();
    ASSERT_EQ(RenderHost::Drawn(), (Strings{"1", "2"}));
    EXPECT_EQ(RenderHost::sDraws[0].alpha, 0.75f);
    EXPECT_EQ(RenderHost::sDraws[1].alpha, 0.25f);
}

TEST_F(KelRenderWalkTest, StaticTextGlyphsAdvanceAndARecordAtTheSameOffsetsGoesOn)
{
    Shapes(2);
    KelWriterCharacter font = KelWriterCharacter::Of(KelCharacterType_Font);
    font.name = "f";
    // A glyph number is an index into this table, which holds character ids, so glyph 0 draws
    // shape 1 and glyph 1 draws shape 2.
    font.glyphs = {1, 2};
    const int32_t fontId = Add(font);
    KelWriterCharacter text = KelWriterCharacter::Of(KelCharacterType_StaticText);
    text.matrix.tx = 1000.0f;
    KelWriterStaticTextRecord first;
    first.nFontID = fontId;
    first.fXOffset = 10.0f;
    first.fYOffset = 20.0f;
    first.fScale = 2.0f;
    first.glyphs = {{0, 200}, {1, 100}};
    // With unchanged offsets the pen stays where the previous record left it, instead of going
    // back to 1010.
    KelWriterStaticTextRecord same = first;
    same.glyphs = {{0, 40}};
    KelWriterStaticTextRecord moved = first;
    // A different x offset moves the pen back to the text's own origin plus that offset, 1000 + 0.
    moved.fXOffset = 0.0f;
    moved.glyphs = {{1, 0}};
    // A glyph number past the font's table draws nothing.
    moved.glyphs.push_back({7, 0});
    text.staticRecords = {first, same, moved};
    Play({Place(1, Add(text))});
    Render();
    ASSERT_EQ(RenderHost::Drawn(), (Strings{"1", "2", "1", "2"}));
    // Advances are in twentieths and the record's scale doesn't touch them: 1000 + 10 = 1010, then
    // + 200 / 20 = 1020, then + 100 / 20 = 1025.
    const float xs[] = {1010.0f, 1020.0f, 1025.0f, 1000.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(RenderHost::sDraws[i].matrix.tx, xs[i]) << i;
        EXPECT_EQ(RenderHost::sDraws[i].matrix.ty, 20.0f);
        EXPECT_EQ(RenderHost::sDraws[i].matrix.a, 2.0f);
    }
}

// The strings are copied inside the handler, so the checks don't depend on how long the pointers
// it was given stay valid.
struct CustomControlCall {
    std::string type;
    std::string target;
    void* unit;
    std::string params;
};
// The handler is a lambda without captures, as a plain function pointer needs, so it can record
// only into a variable with static storage.
std::vector<CustomControlCall> sRenderWalkControls;

TEST_F(KelRenderWalkTest, AClipWithATypeMemberIsDrawnOnlyByTheHost)
{
    sRenderWalkControls.clear();
    gKelFuncs.pfnCustomControlRender = [](char* type, char* target, void* unit, char* params) {
        sRenderWalkControls.push_back({type, target, unit, params});
    };
    Shapes(2);
    KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
    clip.frames = {{Place(1, 1), Place(2, 2)}};
    const int32_t control = Add(clip);
    // The _type member turns the clip into a custom control and is handed over as its type; the
    // parameters list just _val.
    KelWriterControl set = KelWriterControl::DoAction(R"(Push s:"cc"
 GetVariable
 Push s:"_type" s:"slider"
 SetMember
 Push s:"cc"
 GetVariable
 Push s:"_val" i:5
 SetMember)");
    Play({Named(Place(1, control), "cc"), set});
    // The pass without the update slot must come first, because nothing in the loop takes the slot
    // out again.
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update);
        sRenderWalkControls.clear();
        if (update) gKelFuncs.pfnCustomControlUpdate = [](void*) -> unsigned char { return 0; };
        EXPECT_TRUE(Render().empty());
        ASSERT_EQ(sRenderWalkControls.size(), 1u);
        EXPECT_EQ(sRenderWalkControls[0].type, "slider");
        EXPECT_EQ(sRenderWalkControls[0].target, "/cc");
        EXPECT_EQ(sRenderWalkControls[0].unit, reinterpret_cast<void*>(RenderHost::kUnitBase + 1));
        // An update slot that answers 0 keeps the members from the host.
        EXPECT_EQ(sRenderWalkControls[0].params, update ? "" : "_val=5");
    }
}

TEST_F(KelRenderWalkTest, DrawnButtonsAreListedWithTheirMatrices)
{
    Shapes(1);
    KelWriterCharacter button = KelWriterCharacter::Of(KelCharacterType_Button);
    button.buttonRecords = {{KelCharacterButtonRecordState_Up, 1, 1}};
    const int32_t b = Add(button);
    // Both placements use the same button character, so the list must tell instances apart, not
    // characters.
    Play({Place(1, b, 30.0f, 40.0f), Place(2, b, 5.0f, 0.0f)});
    EXPECT_EQ(Render(), (Strings{"1", "1"}));
    ASSERT_EQ(gpPool->mBILCount, 2);
    EXPECT_EQ(gpPool->aButtonInstanceList[0].pCIH, Root(1));
    EXPECT_EQ(gpPool->aButtonInstanceList[0].matrix.tx, 30.0f);
    EXPECT_EQ(gpPool->aButtonInstanceList[0].matrix.ty, 40.0f);
    EXPECT_EQ(gpPool->aButtonInstanceList[1].matrix.tx, 5.0f);
    // The next render lists them afresh.
    Render();
    // Without a reset at the start of a render the count would be 4 here.
    EXPECT_EQ(gpPool->mBILCount, 2);
}

TEST_F(KelRenderWalkTest, InstancesNestedPastTheStacksAreNotDrawn)
{
    // Clip n holds shape 1 and clip n + 1. The level takes the first entry
    // of each stack, so the shape under 14 clips is the deepest that fits.
    Shapes(1);
    constexpr int kClips = 17;
    // Ids are handed out in order, so clip n becomes character firstClip + n and can place clip n
    // + 1 before that one is added.
    const int32_t firstClip = int32_t(movie.characters.size());
    for (int n = 0; n < kClips; ++n) {
        KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
        clip.frames = {{Place(1, 1, float(n))}};
        if (n + 1 < kClips) clip.frames[0].push_back(Place(2, firstClip + n + 1));
        Add(clip);
    }
    Play({Place(1, firstClip)});
    // Of the 17 shapes written, those in the three innermost clips are left out, and the walk
    // still draws the other 14.
    EXPECT_EQ(Render().size(), 14u);
    // A refused push must not be matched by a pop. The counts alone wouldn't show it, as popping
    // an empty stack leaves the count at 0; the host's matrix being back at the identity is
    // checked as well.
    EXPECT_EQ(gpRenderingContext->nVertexMatrixStack, 0);
    EXPECT_EQ(gpRenderingContext->nCXFormStack, 0);
    EXPECT_EQ(RenderHost::sMatrix.tx, 0.0f);
}

TEST_F(KelRenderWalkTest, AMaskPastThirtyTwoOpenIsNotOpenedAndWhatItCoversDrawsUnmasked)
{
    Shapes(2);
    KelWriterFrame frame;
    // The 33 masks share shape 1 and reach depth 100, so they are all still wanted when the shape
    // at depth 50 is drawn.
    for (int n = 1; n <= 33; ++n) frame.push_back(Mask(n, 1, 100));
    frame.push_back(Place(50, 2));
    Play(frame);
    const Strings drawn = Render();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "1+"), 32);
    // As many subtractions as additions: the mask that wasn't opened isn't closed either.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "1-"), 32);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "2"), 1);
}

TEST_F(KelRenderWalkTest, TheAlternativeStepComposesOnTheClipStackAndTellsTheHostNothing)
{
    Shapes(1);
    KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
    clip.frames = {{Place(1, 1, 3.0f)}};
    Play({Place(1, Add(clip), 10.0f)});
    // The flag is set after the movie has played and the counters are cleared just before the
    // render, so they count that render's calls alone.
    gKelOptFlags = kKelOptAlternativeDraw;
    RenderHost::sMatrixCalls = 0;
    RenderHost::sCXFormCalls = 0;
    EXPECT_EQ(Render(), Strings{"1"});
    EXPECT_EQ(RenderHost::sMatrixCalls, 0);
    EXPECT_EQ(RenderHost::sCXFormCalls, 0);
    EXPECT_EQ(KelMath::ClipStackDepth(), 0);
}

TEST_F(KelRenderWalkTest, ClipStackCompositionMatchesTheContexts)
{
    // No element is zero and the two matrices don't commute, so swapped operands or a mixed-up b
    // and c would show. The results are exact in floats, hence the plain equality.
    const KelMatrix parent{2.0f, 0.5f, -1.0f, 3.0f, 10.0f, 20.0f};
    const KelMatrix child{0.5f, 1.0f, 2.0f, -1.0f, 4.0f, 5.0f};
    KelMatrix expected;
    KelRenderingContext::multMatrix(&parent, &child, &expected);
    Mat44_t p;
    Mat44_t c;
    KelMath::MatConvert(&p, &parent);
    KelMath::MatConvert(&c, &child);
    // Here c is both an operand and the result, so the product must not read an element it has
    // already overwritten.
    KelMath::MatMul2d(&c, &p, &c);
    EXPECT_EQ(c.m[0][0], expected.a);
    EXPECT_EQ(c.m[0][1], expected.b);
    EXPECT_EQ(c.m[1][0], expected.c);
    EXPECT_EQ(c.m[1][1], expected.d);
    EXPECT_EQ(c.m[3][0], expected.tx);
    EXPECT_EQ(c.m[3][1], expected.ty);
    EXPECT_EQ(c.m[2][2], 1.0f);
    EXPECT_EQ(c.m[3][3], 1.0f);
}

TEST_F(KelRenderWalkTest, TheContextComposesChildFirstAndReadsTheIdentityWhenNothingIsPushed)
{
    KelRenderingContext ctx;
    ctx.curVertexMatrix = KelMatrix{2.0f, 0.0f, 0.0f, 2.0f, 5.0f, 5.0f};
    KelMatrix m;
    // Nothing is pushed yet, so the identity comes back although the current matrix scales by 2.
    ctx.getVertexMatrix(&m);
    EXPECT_EQ(m.a, 1.0f);
    EXPECT_EQ(m.tx, 0.0f);
    // A translation by (1, 0) under a scale by 2: the child moves first.
    const KelMatrix move{1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    ASSERT_TRUE(ctx.pushVertexMatrix());
    ctx.appendVertexMatrix(&move);
    ctx.getVertexMatrix(&m);
    // The moved point is scaled and then offset: 2 * 1 + 5 = 7. In the opposite order it would be
    // 5 + 1 = 6.
    EXPECT_EQ(m.tx, 7.0f);
    EXPECT_EQ(RenderHost::sMatrix.tx, 7.0f);
    ctx.popVertexMatrix();
    EXPECT_EQ(RenderHost::sMatrix.tx, 5.0f);
    // Offsets add unscaled; a colour pop tells the host nothing.
    const KelCXForm half{{0.5f, 1.0f, 1.0f, 1.0f}, {0.25f, 0.0f, 0.0f, 0.0f}};
    ASSERT_TRUE(ctx.pushColourTransform());
    ctx.appendColourTransform(&half);
    // After two appends the scale is 0.5 * 0.5 = 0.25 and the offset 0.25 + 0.25 = 0.5; a scaled
    // offset would give 0.375.
    ctx.appendColourTransform(&half);
    EXPECT_EQ(RenderHost::sCXForm.scale[0], 0.25f);
    EXPECT_EQ(RenderHost::sCXForm.translate[0], 0.5f);
    const int told = RenderHost::sCXFormCalls;
    ctx.popColourTransform();
    EXPECT_EQ(RenderHost::sCXFormCalls, told);
    EXPECT_EQ(ctx.curCXForm.scale[0], 1.0f);
    // Full stacks refuse, empty ones keep the current transform.
    for (int n = 0; n < KelRenderingContext::kStackDepth; ++n) ASSERT_TRUE(ctx.pushVertexMatrix());
    EXPECT_FALSE(ctx.pushVertexMatrix());
    // The loop pops once more than was pushed. The extra pop meets an empty stack and must leave
    // the count at 0 and the matrix as it was.
    for (int n = 0; n <= KelRenderingContext::kStackDepth; ++n) ctx.popVertexMatrix();
    EXPECT_EQ(ctx.nVertexMatrixStack, 0);
    EXPECT_EQ(ctx.curVertexMatrix.tx, 5.0f);
}

}  // namespace
