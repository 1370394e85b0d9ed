// Lot coordinates to world and back, the object directions and their
// rotation matrices.
#include "target/game/simulator/utility/WorldCoordinates.h"
#include "tests/target/game/simulator/utility/RawTilePt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(WorldCoordinates, WorldToIsoRoundsHalvesAwayFromZero)
{
    const struct {
        float worldX;
        float worldZ;
        int32_t tileY;
        int32_t tileX;
    } cases[] = {
        {0.09375f, 0.0f, 1, 0},      {-0.09375f, 0.0f, -1, 0},  {0.0f, 0.09375f, 0, 1},
        {0.09f, -0.09f, 0, 0},       {3.0f, -3.0f, 16, -16},    {0.28125f, 0.1875f, 2, 1},
    };
    for (const auto& c : cases) {
        const FTilePt p = WorldToIso(EVec3(c.worldX, 123.0f, c.worldZ));
        EXPECT_EQ(p.y.whole, c.tileY) << c.worldX;
        EXPECT_EQ(p.x.whole, c.tileX) << c.worldZ;
    }
}

TEST(WorldCoordinates, IsoToWorldSwapsTheAxesAndScalesTheAltitude)
{
    // k is about 0.2041. Altitude 1 becomes k in one direction, while 2 becomes 6k in the other,
    // which is 3k per unit, so the two factors are not reciprocals.
    const float k = 1.0f / (2.0f * std::sqrt(6.0f));
    EXPECT_FLOAT_EQ(AltToIso(1.0f), k);
    EXPECT_FLOAT_EQ(AltToWorld(2.0f), 6.0f * k);

    // The second argument drives world x, 32 * 0.1875 = 6, and the first drives z, 16 * 0.1875 =
    // 3.
    const EVec3 w = IsoToWorld(RawTilePt(16, 32), 1.0f);
    EXPECT_FLOAT_EQ(w.x, 6.0f);
    EXPECT_FLOAT_EQ(w.y, 3.0f * k);
    EXPECT_FLOAT_EQ(w.z, 3.0f);

    const EVec3 f = IsoFracsToWorld(8.0f, 4.0f, 0.0f);
    EXPECT_FLOAT_EQ(f.x, 0.75f);
    EXPECT_FLOAT_EQ(f.y, 0.0f);
    EXPECT_FLOAT_EQ(f.z, 1.5f);

    // Multiples of 0.1875 of this size are exact in a float, so the way back lands on the same
    // whole numbers, negative ones included.
    const FTilePt back = WorldToIso(IsoToWorld(RawTilePt(-37, 250), 0.0f));
    EXPECT_EQ(back, RawTilePt(-37, 250));
}

TEST(WorldCoordinates, EveryDirectionVectorMapsBackToItsDirection)
{
    for (int dir = 0; dir < 8; ++dir)
        EXPECT_EQ(GetObjectDirectionFromWorldDirectionVector(GetWorldDirectionVectorFromObjectDirection(dir)), dir);
    EXPECT_EQ(GetObjectDirectionFromWorldDirectionVector(EVec3(0.0f, 1.0f, 0.0f)), 0);
    EXPECT_EQ(GetObjectDirectionFromWorldDirectionVector(EVec3(1.0f, 0.0f, 0.0f)), 6);
    EXPECT_EQ(GetObjectDirectionFromWorldDirectionVector(EVec3(0.0f, -1.0f, 0.0f)), 4);

    const EVec3 diagonal = GetWorldDirectionVectorFromObjectDirection(7);
    EXPECT_EQ(diagonal.x, 0.7071f) << "the constant, not the root of one half";
    // 8 is the first number past the range 0 to 7; outside it the result is the zero vector.
    for (int dir : {8, -1, 100}) {
        const EVec3 none = GetWorldDirectionVectorFromObjectDirection(dir);
        EXPECT_EQ(none.x, 0.0f);
        EXPECT_EQ(none.y, 0.0f);
        EXPECT_EQ(none.z, 0.0f);
    }
}

// Rounded a hair past 1, acos or asin would be NaN and every comparison
// false, which reads as direction 2 or 0.
TEST(WorldCoordinates, UnitVectorsRoundedPastOneKeepTheirDirection)
{
    const float past = std::nextafter(1.0f, 2.0f);
    EXPECT_EQ(GetObjectDirectionFromWorldDirectionVector(EVec3(past, 0.0f, 0.0f)), 6);
    EXPECT_EQ(GetObjectDirectionFromWorldDirectionVector(EVec3(0.0f, -past, 0.0f)), 4);
}

void ExpectRows(const EMat4& m, const float (&rows)[4][4], const char* what)
{
    // The tolerance is needed because the cosine of a right angle in floats is close to 0 but not
    // exactly 0.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m[r][c], rows[r][c], 1e-6f) << what << " row " << r << " col " << c;
}

TEST(WorldCoordinates, RotationsAboutEachAxis)
{
    const float rightAngleY[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}};
    ExpectRows(ObjectRotationTf(2), rightAngleY, "direction 2");
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    ExpectRows(ObjectRotationTf(0), identity, "direction 0");

    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    const float aboutX[4][4] = {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}};
    const float aboutZ[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EMat4 m;
    RotationTf(m, kXAxis, 0.5f);
    ExpectRows(m, aboutX, "x axis");
    RotationTf(m, kZAxis, 0.5f);
    ExpectRows(m, aboutZ, "z axis");
    // m still holds the z rotation from the call above, so finding the identity proves that an
    // unknown axis overwrites the matrix instead of leaving it as it was.
    RotationTf(m, static_cast<RotationAxis>(3), 0.5f);
    ExpectRows(m, identity, "no axis");
}

}  // namespace
