// The tile types: byte-range rules, fixed-point parts, the two direction
// numberings and the rectangle's turns.
#include "target/game/simulator/utility/CTilePt.h"
#include "target/game/simulator/utility/FTileRect.h"
#include "target/game/simulator/utility/TileDirection.h"
#include "target/game/simulator/utility/TilePt.h"
#include "tests/target/game/simulator/utility/RawTilePt.h"

#include <gtest/gtest.h>

namespace {

// Checks tile coordinates in their two forms, signed bytes in CTilePt and sixteenths of a tile in
// FTilePt, and the conversions between them. Directions come in two numberings: the compass values
// of CTilePt, where opposites differ in the lowest bit, and an index from 0 to 7 that runs round
// the circle. RawTilePt supplies raw sixteenths where a test needs a position inside a tile.
// Rectangles of sixteenths are then tested for edges, turns and moves, using the same quarter turn
// as plain coordinates.
void ExpectTile(const CTilePt& p, int x, int y, int level, const char* what)
{
    EXPECT_EQ(p.GetX(), x) << what;
    EXPECT_EQ(p.GetY(), y) << what;
    EXPECT_EQ(p.GetLevel(), level) << what;
}

// Two overflow rules live side by side. The constructors and the + and - operators turn a
// coordinate that does not fit a signed byte into 0, while += and Set keep its low eight bits.
TEST(CTilePt, ValuesOutsideASignedByteBecomeZero)
{
    ExpectTile(CTilePt(200, 5, 1), 0, 5, 1, "200");
    ExpectTile(CTilePt(-128, 127, 1), -128, 127, 1, "the byte's ends");
    // 5 + 125 is 130, past 127, so x becomes 0; the same kind of sum through += below wraps
    // instead.
    ExpectTile(CTilePt(5, 5, 1) + CTilePt(125, 0, 0), 0, 5, 1, "a sum past 127");
    ExpectTile(CTilePt(5, 5, 3) - CTilePt(1, 7, 0), 4, -2, 3, "difference keeps the left level");
    ExpectTile(CTilePt(-1.9f, 2.9f, 2), -1, 2, 2, "floats truncate");
    ExpectTile(CTilePt(300.5f, 1.0f, 1), 0, 1, 1, "a float past the byte");
    ExpectTile(CTilePt(EVec3(3.7f, -4.2f, 9.0f)), 3, -4, 1, "a vector: level 1, no swap");

    CTilePt p(120, 0, 1);
    // 120 + 10 is 130, which as a signed byte is 130 - 256 = -126.
    p += CTilePt(10, 0, 0);
    EXPECT_EQ(p.GetX(), -126) << "+= wraps the byte";
    // 260 is 0x104, whose low byte is 4.
    p.Set(260, -1, 2);
    ExpectTile(p, 4, -1, 2, "Set keeps the low bytes");
}

// Order goes by x first and then y. Code that must tell levels apart has to compare GetLevel
// itself, because == treats such tiles as the same.
TEST(CTilePt, LevelsTakeNoPartInEqualityOrOrder)
{
    EXPECT_EQ(CTilePt(3, 4, 1), CTilePt(3, 4, 2));
    EXPECT_FALSE(CTilePt(3, 4, 1) < CTilePt(3, 4, 2));
    EXPECT_TRUE(CTilePt(3, 4, 9) < CTilePt(3, 5, 0));
    EXPECT_TRUE(CTilePt(2, 9, 0) < CTilePt(3, 0, 0));
    EXPECT_NE(CTilePt(3, 4, 1), CTilePt(4, 3, 1));
}

TEST(CTilePt, ConvertsToAndFromFixedPoint)
{
    // The result is the middle of the tile: 2 * 16 + 8 = 0x28 and 3 * 16 + 8 = 0x38.
    const FTilePt centre = CTilePt(2, 3, 1).ToFTilePt();
    EXPECT_EQ(centre.x.whole, 0x28);
    EXPECT_EQ(centre.y.whole, 0x38);
    // Conversion back rounds down, so -1 sixteenth belongs to tile -1 and not to tile 0; 0x1F is
    // 31 sixteenths, inside tile 1.
    ExpectTile(CTilePt(RawTilePt(-1, 0x1F), 2), -1, 1, 2, "whole parts");

    // This vector swaps the axes, x taking the tile's y, unlike the vector constructor tested
    // above.
    const EVec3 m = CTilePt(2, 3, 1).GetEVec3M();
    EXPECT_EQ(m.x, 3.0f);
    EXPECT_EQ(m.y, 2.0f);
    EXPECT_EQ(m.z, 1.0f);
    // For tile (2, 3) the row is x + y and the column is x - y.
    EXPECT_EQ(CTilePt(2, 3, 1).GetRow(), 5);
    EXPECT_EQ(CTilePt(2, 3, 1).GetColumn(), -1);
}

TEST(CTilePt, CompassOffsetsPointTheirOwnWay)
{
    const CTilePt from(5, 5, 1);
    for (int d = CTilePt::kNE; d <= CTilePt::kMaxDir; ++d) {
        const CTilePt offset(static_cast<CTilePt::eCTilePtDir>(d), 0);
        EXPECT_EQ(CTilePt::GetTileDirection(from, from + offset), d) << d;
        // Flipping the lowest bit gives the opposite direction, so the table's order matters:
        // entries 0 and 1, 2 and 3 and so on must stay paired.
        EXPECT_EQ(CTilePt::sDirections[d ^ 1], CTilePt(0, 0, 0) - offset) << "pairs are opposite: " << d;
    }
    ExpectTile(CTilePt(CTilePt::kW, 2), -1, 1, 2, "kW");
    ExpectTile(CTilePt(static_cast<CTilePt::eCTilePtDir>(8), 1), 0, 0, 1, "kNone has no offset");
    ExpectTile(CTilePt(static_cast<CTilePt::eCTilePtDir>(-1), 1), 0, 0, 1, "below the table");
}

// The compass is turned against the axes: growing x is south-east, growing y south-west, and both
// together south. Uneven differences such as (4, 1) go to the longer axis, and a change of level
// alone gives kNone.
TEST(CTilePt, TileDirectionFromFiveFive)
{
    const struct {
        CTilePt to;
        CTilePt::eCTilePtDir expected;
    } cases[] = {
        {CTilePt(5, 5, 2), CTilePt::kNone}, {CTilePt(5, 2, 1), CTilePt::kNE}, {CTilePt(7, 7, 1), CTilePt::kS},
        {CTilePt(6, 4, 1), CTilePt::kE},    {CTilePt(2, 5, 1), CTilePt::kNW}, {CTilePt(1, 1, 1), CTilePt::kN},
        {CTilePt(3, 7, 1), CTilePt::kW},    {CTilePt(9, 6, 1), CTilePt::kSE}, {CTilePt(6, 9, 1), CTilePt::kSW},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTilePt::GetTileDirection(CTilePt(5, 5, 1), c.to), c.expected) << c.to.GetX() << "," << c.to.GetY();
}

TEST(FInt, WholeAndFractionParts)
{
    FInt v;
    v.whole = -1;
    EXPECT_EQ(v.Integer(), -1);
    // The whole part rounds down and the fraction stays positive: -1 is -1 * 16 + 15.
    EXPECT_EQ(v.Frac(), 15);
    v.SetFromFloat(-0.5f);
    EXPECT_EQ(v.whole, -8);
    v.SetFromFloat(1.99f);
    EXPECT_EQ(v.whole, 31) << "truncated toward zero";
    v.whole = 0x18;
    EXPECT_EQ(v.ToFloat(), 1.5f);
    // SetInteger keeps the fraction, here the 8 left from 0x18.
    v.SetInteger(-2);
    EXPECT_EQ(v.whole, -32 + 8);
    // Only the low four bits are taken, 0x13 giving 3, and the whole part -2 stays.
    v.SetFrac(0x13);
    EXPECT_EQ(v.whole, -32 + 3);
}

TEST(FTilePt, InterpolationDistancesAndSteps)
{
    const FTilePt half(RawTilePt(0, 10), RawTilePt(3, -10), 0.5f);
    EXPECT_EQ(half.x.whole, 2) << "1.5 + 0.5, truncated";
    EXPECT_EQ(half.y.whole, 0) << "0 + 0.5, truncated toward zero";

    FTilePt a(1, 1);
    FTilePt b(2, 2);
    a.CenterOnTile();
    b.CenterOnTile();
    // Distances are in squared sixteenths: the centres 24 and 40 differ by 16 on both axes, so 256
    // + 256 = 512.
    EXPECT_EQ(a.SquareDist(b), 512);
    EXPECT_EQ(FTilePt(0, 0).SquareDist(FTilePt(4, 0)), 4096);
    EXPECT_EQ(a.GetWholeXDelta(RawTilePt(0, 0)), 24);
    // The same 24 with the points exchanged: the deltas carry no sign.
    EXPECT_EQ(RawTilePt(0, 0).GetWholeYDelta(a), 24);

    // A single argument is a direction index, not a coordinate; 3 is one tile along both axes, and
    // 11 & 7 is 3 again.
    const FTilePt step(3);
    EXPECT_EQ(step, FTilePt(1, 1));
    EXPECT_EQ(FTilePt(11), FTilePt(1, 1)) << "only the low three bits count";

    FTilePt p(1, 2);
    p *= 3;
    EXPECT_EQ(p, FTilePt(3, 6));
    p -= FTilePt(1, 1);
    EXPECT_EQ(p, FTilePt(2, 5));
    IPoint raw;
    p.GetWholePoint(&raw);
    EXPECT_EQ(raw.x, 32);
    EXPECT_EQ(raw.y, 80);

    // World space swaps the axes too: raw y 48 becomes x = 3.0 and raw x 8 becomes y = 0.5.
    const EVec3 w = RawTilePt(8, 48).ToWorldSpace3();
    EXPECT_EQ(w.x, 3.0f);
    EXPECT_EQ(w.y, 0.5f);
    EXPECT_EQ(w.z, 0.0f);
}

// A straight direction needs one part to be more than twice the other. (10, 5) is exactly twice
// and stays diagonal, (10, 4) becomes straight. No offset at all gives 3.
TEST(FTilePt, ApproximateDirectionTiesGoToTheDiagonal)
{
    const struct {
        int32_t dx;
        int32_t dy;
        int expected;
    } cases[] = {{0, 0, 3}, {10, 5, 3}, {10, 4, 2}, {-10, -21, 0}, {-10, -20, 7},
                 {0, 7, 4}, {-9, 0, 6}, {-9, 9, 5}, {9, -9, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(RawTilePt(c.dx, c.dy).GetApproximateDirection(), c.expected) << c.dx << "," << c.dy;
        EXPECT_EQ(RawTilePt(100, -50).GetApproximateDirection(RawTilePt(100 + c.dx, -50 + c.dy)), c.expected);
    }
}

TEST(TileDirection, StepsAndQuarterTurns)
{
    const struct {
        int direction;
        int dx;
        int dy;
    } steps[] = {{0, 0, -1}, {1, 1, -1}, {2, 1, 0},   {3, 1, 1},   {4, 0, 1},
                 {5, -1, 1}, {6, -1, 0}, {7, -1, -1}, {-1, -1, -1}};
    for (const auto& s : steps) {
        int x = 10;
        int y = 10;
        OffsetCoordsInDirection(s.direction, x, y, 3);
        EXPECT_EQ(x, 10 + 3 * s.dx) << s.direction;
        EXPECT_EQ(y, 10 + 3 * s.dy) << s.direction;

        int rx = s.dx;
        int ry = s.dy;
        // The turn maps (x, y) to (-y, x), so (0, -1), index 0, becomes (1, 0), index 2. Indexes
        // past 7 wrap, which the rows for 6 and 7 rely on.
        CardinalRotateCoords(2, rx, ry);
        int nx = 0;
        int ny = 0;
        OffsetCoordsInDirection(s.direction + 2, nx, ny);
        EXPECT_EQ(rx, nx) << "a quarter turn takes index k to k + 2: " << s.direction;
        EXPECT_EQ(ry, ny) << s.direction;
    }

    int x = 3;
    int y = 4;
    // An odd index is no quarter turn, and both coordinates become 0.
    CardinalRotateCoords(1, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    float fx = 3.0f;
    float fy = 4.0f;
    // 10 wraps to 2, turning (3, 4) into (-4, 3); -2 wraps to 6 and turns it back.
    CardinalRotateCoords(10, fx, fy);
    EXPECT_EQ(fx, -4.0f);
    EXPECT_EQ(fy, 3.0f);
    CardinalRotateCoords(-2, fx, fy);
    EXPECT_EQ(fx, 3.0f);
    EXPECT_EQ(fy, 4.0f);
}

TEST(FTileRect, HalfOpenAndTurnedOnlyByTwoFourAndSix)
{
    FTileRect r;
    // Set takes whole tiles and SetWhole raw sixteenths, so this square runs from 0 up to, but not
    // including, 16.
    r.Set(0, 0, 1, 1);
    EXPECT_TRUE(r.ContainsPt(RawTilePt(15, 15)));
    EXPECT_FALSE(r.ContainsPt(RawTilePt(16, 0)));
    EXPECT_FALSE(r.ContainsPt(RawTilePt(0, 16)));
    FTileRect next;
    next.SetWhole(16, 0, 32, 16);
    EXPECT_FALSE(r.Sect(next)) << "touching edges";
    next.SetWhole(15, 0, 32, 16);
    EXPECT_TRUE(r.Sect(next));

    FTileRect a;
    a.SetWhole(1, 2, 5, 9);
    // Rotate does not wrap its argument as CardinalRotateCoords does: -2 and 10 leave the
    // rectangle as it was.
    for (int direction : {8, 0, 1, 3, -2, 10}) {
        FTileRect same = a;
        same.Rotate(direction);
        IRect raw;
        same.GetWholeRect(&raw);
        EXPECT_EQ(raw.left, 1) << direction;
        EXPECT_EQ(raw.top, 2) << direction;
        EXPECT_EQ(raw.right, 5) << direction;
        EXPECT_EQ(raw.bottom, 9) << direction;
    }
    // Each turn agrees with turning the inside corner.
    for (int direction : {2, 4, 6}) {
        FTileRect turned = a;
        // A turn by 2 sends the corners (1, 2) and (5, 9) to (-2, 1) and (-9, 5), so the edges
        // must be put in order again: left -9, right -2, top 1, bottom 5. Width and height trade
        // places except for a half turn.
        turned.Rotate(direction);
        int x = 1;
        int y = 2;
        CardinalRotateCoords(direction, x, y);
        EXPECT_TRUE(turned.left.whole == x || turned.right.whole == x) << direction;
        EXPECT_TRUE(turned.top.whole == y || turned.bottom.whole == y) << direction;
        EXPECT_EQ(turned.right.whole - turned.left.whole, direction == 4 ? 4 : 7) << direction;
        EXPECT_EQ(turned.bottom.whole - turned.top.whole, direction == 4 ? 7 : 4) << direction;
    }

    // The offset is in whole tiles, adding 16 to left and right and 32 to top and bottom.
    a += FTilePt(1, 2);
    IRect moved;
    a.GetWholeRect(&moved);
    EXPECT_EQ(moved.left, 17);
    EXPECT_EQ(moved.top, 34);
    EXPECT_EQ(moved.right, 21);
    EXPECT_EQ(moved.bottom, 41);
}

TEST(TileList, StartsEmptyAndGrows)
{
    TileList list;
    EXPECT_TRUE(list.empty());
    list.push_back(FTilePt(1, 2));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], FTilePt(1, 2));
    const TilePt t(3, -4);
    EXPECT_EQ(t.x, 3);
    EXPECT_EQ(t.y, -4);
}

}  // namespace
