// The procedural properties scripts read and write on placed characters,
// and the bounds they measure, over written movies.
#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"
#include "tests/target/external/kel/KelRenderFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Plays small written movies and checks how a placed handle's matrix, colour, visibility and
// bounds answer to the numbered properties. Most tests fetch a handle by its depth with Root,
// write through setProceduralProperty and read back through Get, or look at the matrix itself.
// Where a property ends in the matrix, the tests set the matrix anew first, because a write starts
// from what it holds. Render and KelUpdate show what a write means for drawing and for the
// timeline's later moves.
class KelCIHPropertiesTest : public KelRenderTest {
protected:
    // A shape 100 wide and 50 high placed at depth 1 of level 0; its handle.
    KelCIH* PlaceShape()
    {
        Play({Place(1, AddShape({0.0f, 0.0f, 100.0f, 50.0f}))});
        return Root(1);
    }
    static float Get(const KelCIH* h, KelProceduralProperty p) { return h->GetProceduralProperty(p); }
};

TEST_F(KelCIHPropertiesTest, AFreshHandleReadsTheIdentity)
{
    const KelCIH* const h = PlaceShape();
    ASSERT_NE(h, nullptr);
    // Scales and alpha read in percent, so an untouched factor of 1 answers 100. Width and height
    // come from the shape's bounds, and the number 12 answers -1.
    const std::pair<KelProceduralProperty, float> reads[] = {
        {KelProp_X, 0.0f},
        {KelProp_Y, 0.0f},
        {KelProp_XScale, 100.0f},
        {KelProp_YScale, 100.0f},
        {KelProp_Rotation, 0.0f},
        {KelProp_Alpha, 100.0f},
        {KelProp_Visible, 1.0f},
        {KelProp_RedOffset, 0.0f},
        {KelProp_Width, 100.0f},
        {KelProp_Height, 50.0f},
        {KelProceduralProperty(12), -1.0f},
    };
    for (const auto& [property, value] : reads) EXPECT_EQ(Get(h, property), value) << property;
}

TEST_F(KelCIHPropertiesTest, RotationIsStoredFoldedIntoOneTurnAndTurnsTheMatrix)
{
    KelCIH* const h = PlaceShape();
    // Degrees above 180 come down by whole turns: 540 - 360 = 180, 900 - 720 = 180, 200 - 360 =
    // -160. There is no such step from below, so -200 stays -200.
    const std::pair<float, float> cases[] = {{90.0f, 90.0f},    {540.0f, 180.0f},   {900.0f, 180.0f},
                                             {200.0f, -160.0f}, {-200.0f, -200.0f}, {-90.0f, -90.0f}};
    for (const auto& [written, read] : cases) {
        SCOPED_TRACE(written);
        h->matrix = KelMatrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
        h->setProceduralProperty(KelProp_Rotation, written, true);
        EXPECT_EQ(Get(h, KelProp_Rotation), read);
        EXPECT_NEAR(Get(h, KelProp_XScale), 100.0f, 1e-3f);
    }
    h->matrix = KelMatrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    h->setProceduralProperty(KelProp_Rotation, 90.0f, true);
    // At 90 degrees the x axis (a, b) is (cos, sin) = (0, 1) and the y axis (c, d) is (-1, 0).
    EXPECT_NEAR(h->matrix.b, 1.0f, 1e-6f);
    EXPECT_NEAR(h->matrix.c, -1.0f, 1e-6f);
    // Twice the scale keeps the rotation and the stored degrees.
    h->setProceduralProperty(KelProp_XScale, 200.0f, true);
    EXPECT_NEAR(h->matrix.b, 2.0f, 1e-5f);
    EXPECT_EQ(Get(h, KelProp_Rotation), 90.0f);
}

TEST_F(KelCIHPropertiesTest, RotationWithoutAStoredValueComesFromTheMatrix)
{
    KelCIH* const h = PlaceShape();
    // Writing the matrix directly stores no degrees, so the angle is taken from the x axis: (0,
    // -2) points to -90.
    h->matrix = KelMatrix{0.0f, -2.0f, 2.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_NEAR(Get(h, KelProp_Rotation), -90.0f, 1e-4f);
    // The x axis vertical: the scales would be 0 / 0; they read 0 and a
    // rotation leaves the matrix alone.
    EXPECT_EQ(Get(h, KelProp_XScale), 0.0f);
    EXPECT_EQ(Get(h, KelProp_YScale), 0.0f);
    h->setProceduralProperty(KelProp_Rotation, 30.0f, true);
    EXPECT_EQ(h->matrix.a, 0.0f);
    EXPECT_EQ(h->matrix.b, -2.0f);
    EXPECT_EQ(h->matrix.c, 2.0f);
    EXPECT_EQ(h->matrix.d, 0.0f);
    EXPECT_NEAR(Get(h, KelProp_Rotation), -90.0f, 1e-4f);
    // A scale write still has the axis's length to go by.
    h->setProceduralProperty(KelProp_XScale, 50.0f, true);
    // The old axis (0, -2) has length 2. Its direction is kept and its length becomes 0.5, so b is
    // -2 / 2 * 0.5 = -0.5.
    EXPECT_EQ(h->matrix.b, -0.5f);
}

TEST_F(KelCIHPropertiesTest, AlphaHasAFloorButNoCeilingAndVisibilityIsAboveOneHalf)
{
    KelCIH* const h = PlaceShape();
    const std::pair<float, float> alphas[] = {{-5.0f, 0.0f}, {250.0f, 250.0f}, {40.0f, 40.0f}};
    for (const auto& [written, read] : alphas) {
        h->setProceduralProperty(KelProp_Alpha, written, true);
        EXPECT_EQ(Get(h, KelProp_Alpha), read) << written;
    }
    // Exactly one half still counts as hidden; the value has to be greater.
    h->setProceduralProperty(KelProp_Visible, 0.5f, true);
    EXPECT_EQ(Get(h, KelProp_Visible), 0.0f);
    EXPECT_TRUE(Render().empty());
    h->setProceduralProperty(KelProp_Visible, 0.6f, true);
    EXPECT_EQ(Get(h, KelProp_Visible), 1.0f);
    EXPECT_EQ(Render().size(), 1u);
}

TEST_F(KelCIHPropertiesTest, AnInvisibleMaskDrawsNeitherPass)
{
    const int32_t shape = AddShape();
    Play({Named(Mask(1, shape, 5), "m"), Place(2, shape)});
    Root(1)->setProceduralProperty(KelProp_Visible, 0.0f, true);
    // The one entry expected is the shape at depth 2: a hidden mask leaves no trace in the output,
    // and what it would have masked is still drawn.
    EXPECT_EQ(Render(), std::vector<std::string>{std::to_string(shape)});
}

TEST_F(KelCIHPropertiesTest, SizeWritesScaleToTheBoundsWithAFloor)
{
    KelCIH* const h = PlaceShape();
    struct Case {
        KelProceduralProperty property;
        float written;
        KelProceduralProperty scale;
        float expected;
    };
    // The shape is 100 by 50, so width 250 gives 250 percent and height 25 gives 50. Widths 1 and
    // 0 both end at the floor of 1.1322573 percent, and a negative width leaves the scale at 100.
    const Case cases[] = {
        {KelProp_Width, 1.0f, KelProp_XScale, 1.1322573f}, {KelProp_Width, 0.0f, KelProp_XScale, 1.1322573f},
        {KelProp_Width, 250.0f, KelProp_XScale, 250.0f},   {KelProp_Height, 25.0f, KelProp_YScale, 50.0f},
        {KelProp_Width, -3.0f, KelProp_XScale, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        h->matrix = KelMatrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
        // Cleared for each case, so that the mark checked below comes from this write. Even the
        // negative width, which changes no scale, sets it.
        h->setASChanged(0);
        h->setProceduralProperty(c.property, c.written, true);
        EXPECT_FLOAT_EQ(Get(h, c.scale), c.expected);
        EXPECT_EQ(h->getASChanged(), 1);
    }
    // Turned, the floor is a factor of the axis's length.
    h->matrix = KelMatrix{0.6f, 0.8f, -0.8f, 0.6f, 0.0f, 0.0f};
    h->setProceduralProperty(KelProp_Width, 1.0f, true);
    EXPECT_FLOAT_EQ(KelCIH::GetVectorLength(&h->matrix), 1.1322573f);
    EXPECT_FLOAT_EQ(KelCIH::GetCosAngle(&h->matrix), 0.6f);
}

TEST_F(KelCIHPropertiesTest, AScriptsWriteKeepsTheTimelineOffTheMatrix)
{
    const int32_t shape = AddShape();
    KelWriterControl move;
    move.eType = KelControlType_PlaceObject2;
    move.eFlags = KelPlaceObjectFlag_Move | KelPlaceObjectFlag_Matrix;
    move.nDepth = 1;
    move.nClipDepth = -1;
    move.matrix.tx = 30.0f;
    KelWriterControl moveOther = move;
    moveOther.nDepth = 2;
    // Frame one places both shapes at x = 10, and frame two moves both to x = 30.
    movie.characters[0].frames = {{Place(1, shape, 10.0f), Place(2, shape, 10.0f)}, {move, moveOther}};
    Offer("timeline", movie);
    KelLoadAnimation("timeline", "_level0");
    KelUpdate(1);
    KelCIH* const h = Root(1);
    ASSERT_NE(h, nullptr);
    // Colour offsets never mark the handle.
    h->setProceduralProperty(KelProp_RedOffset, 51.0f, true);
    EXPECT_EQ(h->getASChanged(), 0);
    EXPECT_FLOAT_EQ(Get(h, KelProp_RedOffset), 51.0f);
    h->setProceduralProperty(KelProp_Y, 5.0f, true);
    KelUpdate(movie.nMillisecondsPerFrame);
    // The script wrote only y, yet the timeline's whole matrix is held off, so x stays 10 too. The
    // untouched handle at depth 2 reaches 30, which proves that the move ran.
    EXPECT_EQ(h->matrix.tx, 10.0f);
    EXPECT_EQ(h->matrix.ty, 5.0f);
    EXPECT_EQ(Root(2)->matrix.tx, 30.0f);
}

TEST_F(KelCIHPropertiesTest, BoundsGatherEverythingBelowInTheParentsCoordinates)
{
    const int32_t shape = AddShape({-5.0f, 0.0f, 10.0f, 20.0f});
    KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
    KelWriterControl scaled = Place(1, shape, 100.0f);
    scaled.matrix.a = 2.0f;
    clip.frames = {{scaled, Place(2, shape, 0.0f, 50.0f)}};
    const int32_t full = Add(clip);
    KelWriterCharacter empty = KelWriterCharacter::Of(KelCharacterType_Sprite);
    empty.frames = {{}};
    Play({Place(1, full, 7.0f), Place(2, Add(empty), 40.0f, 40.0f)});
    KelRect r;
    Root(1)->getBoundingRect(&r);
    // The scaled shape spans 2 * -5 + 100 = 90 to 2 * 10 + 100 = 120, the other -5 to 10. Together
    // that is -5 to 120, and the clip's own offset of 7 makes it 2 to 127. Downwards, 0 to 20 and
    // 50 to 70 join to 0 to 70.
    EXPECT_EQ(r.fLeft, 2.0f);
    EXPECT_EQ(r.fRight, 127.0f);
    EXPECT_EQ(r.fTop, 0.0f);
    EXPECT_EQ(r.fBottom, 70.0f);
    Root(2)->getBoundingRect(&r);
    // An empty clip measures as a rectangle of zeros, not as a point at its position (40, 40).
    EXPECT_EQ(r.fLeft, 0.0f);
    EXPECT_EQ(r.fTop, 0.0f);
    EXPECT_EQ(r.fRight, 0.0f);
    EXPECT_EQ(r.fBottom, 0.0f);
    EXPECT_EQ(Get(Root(2), KelProp_Width), 0.0f);
    // Measuring leaves the context as it found it.
    EXPECT_EQ(gpRenderingContext->nVertexMatrixStack, 0);
}

}  // namespace
