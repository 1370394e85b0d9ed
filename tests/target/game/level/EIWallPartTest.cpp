// Wall and fence pieces: the end tests and end-cap variants, the model
// tables, the per-context wall state, back-face culling, wall shadows,
// wallpaper and fence models, over walls built in a 16 x 16 world.
#include "tests/target/game/level/WallWorld.h"

#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/resource/ERShader.h"

namespace {

using namespace wall_tables;

// Piece reads the tile's walls from the world at the moment of the call, so a wall and its pattern
// have to be in the world before the piece is built. The caller owns the piece; the level returned
// by Level() is where pieces enter themselves.
class EIWallPartTest : public WallWorld {
protected:
    // The piece of a tile's segment, built from the world's walls.
    std::unique_ptr<EIWallPart> Piece(int x, int y, TileWallsSegment seg, DiagonalSideSelector side = kNotSpecified)
    {
        TileWalls walls = World().GetWall(At(x, y));
        return std::make_unique<EIWallPart>(walls, seg, side, At(x, y));
    }
    ERLevel& Level() { return *m_house->GetRLevel(); }
};

// The mask carries 4 for an open right end and 8 for an open left end, so a lone wall has 12. The
// corner clears 4 and leaves 8. The wall across the neighbour's edge puts 1, the right extension,
// in place of 4 and gives 9.
TEST_F(EIWallPartTest, TheEndTestsGiveCapsExtensionsAndJoins)
{
    struct Case {
        const char* what;
        // Neighbours placed beside the wall under test, which is the kTopLeft wall of (5, 5) in
        // each case.
        std::vector<std::pair<CTilePt, int32_t>> walls;
        uint8_t mask;
        int32_t variant;
    };
    const Case cases[] = {
        {"a lone wall is capped at both ends", {}, 12, NO_EXTENSION_DOUBLE_CAP},
        {"a straight wall joins on both sides", {{At(5, 4), kTopLeft}, {At(5, 6), kTopLeft}}, 0, NO_EXTENSION_AND_NO_CAP},
        {"a corner on the tile joins the right end", {{At(5, 5), kTopRight}}, 8, NO_EXTENSION_LEFT_CAP},
        {"a wall across the neighbour's edge extends the right end", {{At(4, 5), kTopRight}}, 9,
         RIGHT_EXTENSION_AND_CAP},
        {"fences neither join nor extend", {{At(5, 4), kTopLeft}}, 12, NO_EXTENSION_DOUBLE_CAP},
    };
    for (const Case& c : cases) {
        // A new world per case, or the neighbours of the case before would still join. It has no
        // usable size until SetSize runs, so that comes before the walls.
        cFixedWorld::CreateTheWorld();
        ASSERT_TRUE(World().SetSize(kSide, kSide, false));
        AddWalls(5, 5, kTopLeft);
        // The wording of a case picks the style of its neighbours: text that starts with "fences"
        // places fences. The wall at (5, 5) stays a normal one, so rewording that text changes
        // what is tested.
        const bool fences = std::string(c.what).find("fences") == 0;
        for (const auto& [t, seg] : c.walls) AddWalls(t.mX, t.mY, seg, fences ? kFenceStyle1 : kNormalStyle);
        // Mask and variant are checked apart, so a failure shows whether the look at the
        // neighbours or the translation to a column went wrong.
        const uint8_t mask = EIWallPart::EndMask(At(5, 5), 0);
        EXPECT_EQ(mask, c.mask) << c.what;
        EXPECT_EQ(EIWallPart::GetWallType(mask), c.variant) << c.what;
    }
}

// The nine masks that can be drawn map one to one onto variants 0 to 8. Masks 5 and 15 ask for an
// extension (1) and a cap (4) at the same right end, and fall back to variant 0.
TEST_F(EIWallPartTest, EveryEndMaskHasItsVariantAndOthersNone)
{
    const std::pair<uint8_t, int32_t> cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 1}, {4, 4}, {6, 8},
                                                 {8, 5}, {9, 7}, {12, 6}, {5, 0}, {15, 0}};
    // The cast prints the mask as a number; a uint8_t would be streamed as a character.
    for (const auto& [mask, variant] : cases) EXPECT_EQ(EIWallPart::GetWallType(mask), variant) << int(mask);
}

TEST_F(EIWallPartTest, APieceTakesThePlainModelOfItsVariantFacesItsTileAndJoinsTheLevel)
{
    AddWalls(5, 5, kTopLeft);
    const auto piece = Piece(5, 5, kTopLeft);
    // Row 0 of the table is the plain wall and the column is the end variant, here the double cap
    // because nothing stands beside the wall.
    EXPECT_EQ(piece->GetModelId(), WallTableAt(0, NO_EXTENSION_DOUBLE_CAP));
    EXPECT_TRUE(Level().HoldsInstance(piece.get()));
    EXPECT_TRUE(piece->IsWall());
    EXPECT_FALSE(piece->ShouldInterestFade());
    // The tile's centre is (tile y, tile x) in the world; the face lies half
    // a tile toward x - 1 and looks into the tile.
    EVec2 n(0.0f, 0.0f);
    piece->GetNormal(n);
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    EVec2 a(0.0f, 0.0f), b(0.0f, 0.0f);
    // Tile (5, 5) has its centre at world (5, 5). Half a tile toward x - 1 puts the face on world
    // y 4.5, and half a tile to either side along it gives the ends at world x 4.5 and 5.5.
    piece->GetPoints(a, b);
    EXPECT_NEAR(a.y, 4.5f, 1e-5f) << "on the face line";
    EXPECT_NEAR(b.y, 4.5f, 1e-5f);
    EXPECT_NEAR(a.x, 4.5f, 1e-5f);
    EXPECT_NEAR(b.x, 5.5f, 1e-5f);

    // The wall goes into the world inside the initialiser, since Piece reads it from there.
    const auto turned = [&] {
        AddWalls(5, 8, kTopRight);
        return Piece(5, 8, kTopRight);
    }();
    turned->GetNormal(n);
    EXPECT_NEAR(n.x, 1.0f, 1e-6f) << "a kTopRight face looks along world x";
    EXPECT_NEAR(n.y, 0.0f, 1e-6f);
}

TEST_F(EIWallPartTest, APieceWhoseModelTheManagerLacksIsNeverInserted)
{
    // Takes away the very model a lone wall would choose. This has to happen before the piece is
    // built, because the constructor looks the model up and enters the level on the strength of
    // it.
    _modelman.DelRef(CalcResourceId(WallModelName(0, NO_EXTENSION_DOUBLE_CAP)), DISABLE_CACHING);
    AddWalls(5, 5, kTopLeft);
    const auto piece = Piece(5, 5, kTopLeft);
    EXPECT_EQ(piece->GetModel(), nullptr);
    EXPECT_FALSE(Level().HoldsInstance(piece.get()));
    EXPECT_EQ(Level().GetNumInstances(), 0);
}

// The row from WallFade to WallFade shows the rule: unforced, the alpha of 0.4 survives because
// the state is already right. A change of state writes the alpha too, 1 for up and 0 for down.
TEST_F(EIWallPartTest, TheWallStateRewritesOnlyWhatChangesUnlessForced)
{
    struct Case {
        EWallUpDownStateType from;
        float alpha;
        EWallUpDownStateType to;
        bool force;
        WallMode mode;
        float alphaAfter;
    };
    const Case cases[] = {
        {WallUp, 1.0f, WallUp, false, kUp, 1.0f},
        {WallFade, 0.4f, WallUp, false, kUp, 1.0f},
        {WallFade, 0.4f, WallFade, false, kFade, 0.4f},
        {WallUp, 1.0f, WallDown, false, kDown, 0.0f},
        {WallDown, 0.0f, WallUp, true, kUp, 1.0f},
    };
    AddWalls(5, 5, kTopLeft);
    const auto piece = Piece(5, 5, kTopLeft);
    for (const Case& c : cases) {
        // Forced, so that the start does not depend on where the last case ended. The alpha is set
        // afterwards because writing a state can overwrite it.
        piece->SetWallState(c.from, true);
        piece->SetUpperAlpha(0, c.alpha);
        piece->SetWallState(c.to, c.force);
        EXPECT_EQ(piece->GetMode(0), c.mode) << c.from << " to " << c.to;
        EXPECT_EQ(piece->GetUpperAlpha(0), c.alphaAfter) << c.from << " to " << c.to;
    }
    // An up piece asked to go up is left alone; forced, it is written again.
    piece->SetWallState(WallUp, true);
    piece->SetUpperAlpha(0, 1.0f);
    EXPECT_TRUE(piece->IsOpaque());
    // Unforced calls are enough from here on, as each one asks for a state other than the present
    // one.
    piece->SetWallState(WallFade, false);
    EXPECT_FALSE(piece->IsOpaque()) << "fading";
    piece->SetWallState(WallDown, false);
    EXPECT_TRUE(piece->IsDown());
}

// With the eye at y 3 or 12 the wall is straight ahead, 1.5 or 7.5 units away, well between the
// near and far planes. That leaves the side the eye is on to decide. At 4.5 the distance to the
// plane is 0, which counts as in front.
TEST_F(EIWallPartTest, APieceSeenFromBehindIsCulledAndOnItsPlaneItIsNot)
{
    AddWalls(5, 5, kTopLeft);
    const auto piece = Piece(5, 5, kTopLeft);
    struct Case {
        float eyeY, targetY;
        bool culled;
    };
    // The face line is world y 4.5, the face looking toward +y.
    for (const Case& c : {Case{4.5f, 20.0f, false}, Case{3.0f, 20.0f, true}, Case{12.0f, 0.0f, false}}) {
        E3DWindow window;
        window.SetProjection(60.0f, 1.0f, 0.5f, 100.0f);
        window.SetLookAt(EVec3(5.0f, c.eyeY, 1.5f), EVec3(5.0f, c.targetY, 1.5f), EVec3(0.0f, 0.0f, 1.0f));
        // The test both returns its flags and stores the outcome for the window's context, so it
        // has to run before GetVisible is asked.
        const uint32_t result = piece->VisibilityTest(window);
        EXPECT_EQ((result & E3DWindow::kOutside) != 0, c.culled) << c.eyeY;
        EXPECT_EQ(piece->GetVisible(0), !c.culled) << c.eyeY;
    }
    // An index past the contexts answers false instead of reading beyond them.
    EXPECT_FALSE(piece->GetVisible(2)) << "no such context";
}

TEST_F(EIWallPartTest, OnlyFacesWithTheOutsideOnTheirOwnSideCastAWallShadow)
{
    // Room 1 is x 6..9; the kTopLeft edge of x 6 faces into it, the
    // kBottomRight edge of x 5 faces out of it.
    SetRoom(6, 2, 10, 12, 1);
    // Room 2 starts at x 10, where room 1 ends, so the wall on the kTopLeft edge of (10, 5) has a
    // room on both sides.
    SetRoom(10, 2, 12, 12, 2);
    // This wall supplies two cases: its own face looks into room 1, and its far side is the
    // kBottomRight face of (5, 5), which looks outside.
    AddWalls(6, 5, kTopLeft);
    AddWalls(3, 3, kTopLeft);
    AddWalls(10, 5, kTopLeft);
    struct Case {
        const char* what;
        int x, y;
        TileWallsSegment seg;
        bool casts;
    };
    const Case cases[] = {
        {"free-standing", 3, 3, kTopLeft, true},
        {"outer face", 5, 5, kBottomRight, true},
        {"face inside the room", 6, 5, kTopLeft, false},
        {"wall between two rooms", 10, 5, kTopLeft, false},
    };
    for (const Case& c : cases) {
        const auto piece = Piece(c.x, c.y, c.seg);
        ERModel* const shadow = piece->GetShadowModelResource();
        EXPECT_EQ(shadow != nullptr, c.casts) << c.what;
        if (shadow) {
            EXPECT_EQ(shadow->GetResId(), RemapWallShadowId(piece->GetModelId())) << c.what;
        }
        // Membership of the level's outside wall list has to agree with having a shadow model.
        EXPECT_EQ(Level().m_outsideWallList.Search(piece.get()) != nullptr, c.casts) << c.what;
    }
}

// The row is replaced by 0 and the column kept, so (2, 4) casts as (0, 4): the hole of a door or
// window is not in the shadow, but the end caps and extensions are. Diagonal models and ids
// outside the table come back unchanged.
TEST_F(EIWallPartTest, CutOutsCastAsThePlainWallOfTheirColumn)
{
    const std::pair<uint32_t, uint32_t> cases[] = {
        {WallTableAt(2, 4), WallTableAt(0, 4)},
        {WallTableAt(9, 0), WallTableAt(0, 0)},
        {WallTableAt(14, 8), WallTableAt(0, 8)},
        {DiagWallTableAt(3), DiagWallTableAt(3)},
        {0x1234, 0x1234},
    };
    for (const auto& [id, cast] : cases) EXPECT_EQ(RemapWallShadowId(id), cast) << std::hex << id;
}

TEST_F(EIWallPartTest, APaintedWallShowsItsPatternsPaperAndAnUnknownPatternTheFirst)
{
    UseWallSet({WallTileEntry{10, u"plain", WallShaderOrder(2)}, std::nullopt,
                WallTileEntry{30, u"red", CalcResourceId("paper_red")}});
    // The argument is an index into the wall set: 2 finds the third entry. Index 1 has no entry
    // and 7 is past the end, and both fall back to entry 0.
    EXPECT_EQ(RemapWallpaperId(2), CalcResourceId("paper_red"));
    EXPECT_EQ(RemapWallpaperId(1), WallShaderOrder(2)) << "an absent entry";
    EXPECT_EQ(RemapWallpaperId(7), WallShaderOrder(2)) << "past the set";

    TileWalls walls;
    AddWalls(5, 5, kTopLeft);
    // GetWall hands out a copy here, so the pattern has to be written back with SetWall before the
    // piece is built.
    walls = World().GetWall(At(5, 5));
    walls.SetPattern(2, kTopLeft);
    World().SetWall(At(5, 5), walls);
    const auto piece = Piece(5, 5, kTopLeft);
    ASSERT_NE(piece->GetWallpaperShader(), nullptr);
    EXPECT_EQ(piece->GetWallpaperShader()->GetResId(), CalcResourceId("paper_red"));
    // Both faces draw the paper; the other slots keep their shaders.
    const InstanceData& data = piece->m_instanceData;
    // Asserted first because the loop below indexes the digest up to this count.
    ASSERT_EQ(data.m_nDigest, kNumWallShaders);
    for (int32_t s = 0; s < kNumWallShaders; ++s) {
        const ERShader* const drawn = data.m_pDigest[s].m_pShader;
        ASSERT_NE(drawn, nullptr) << s;
        EXPECT_EQ(drawn->GetResId(), s < 2 ? CalcResourceId("paper_red") : WallShaderOrder(s)) << s;
    }
}

TEST_F(EIWallPartTest, FenceStylesShareModelsAndAFenceWithoutOneStillCounts)
{
    // Style 4 has no models of its own and borrows those of style 1, for both values of the flag.
    // A style that is not a fence gives id 0.
    EXPECT_EQ(GetFenceModelId(kFenceStyle4, false), GetFenceModelId(kFenceStyle1, false));
    EXPECT_EQ(GetFenceModelId(kFenceStyle4, true), GetFenceModelId(kFenceStyle1, true));
    EXPECT_NE(GetFenceModelId(kFenceStyle2, false), GetFenceModelId(kFenceStyle1, false));
    EXPECT_EQ(GetFenceModelId(kNormalStyle, false), 0u);

    // Compared with the count at the start, since other fences may be alive. The inner scope ends
    // both pieces before the last check.
    const int32_t before = EIFenceWall::m_nInstances;
    TileWallsSegment seg = kBottomRight;
    CTilePt t = At(4, 4);
    {
        EIFenceWall styled(seg, t, kFenceStyle4);
        EXPECT_EQ(styled.GetModelId(), GetFenceModelId(kFenceStyle1, false));
        EXPECT_NE(styled.GetModel(), nullptr);
        EXPECT_FALSE(styled.IsOpaque());
        // A piece without a model is counted as well, so constructor and destructor both have to
        // touch the counter whatever the style, or it would drift.
        EIFenceWall bare(seg, t, kNormalStyle);
        EXPECT_EQ(bare.GetModel(), nullptr);
        EXPECT_EQ(EIFenceWall::m_nInstances, before + 2);
    }
    EXPECT_EQ(EIFenceWall::m_nInstances, before);
}

TEST_F(EIWallPartTest, AFencePieceStandsOnItsEdgeByThePlacements)
{
    TileWallsSegment seg = kBottomRight;
    CTilePt t = At(4, 6);
    EIFenceWall fence(seg, t, kFenceStyle1);
    // kBottomRight: half a tile toward x + 1, which is world y.
    const EMat4& m = fence.GetOrient();
    // Row 3 of the matrix is the position. Tile (4, 6) has its centre at world (6, 4), and the
    // half tile toward x + 1 makes that (6, 4.5).
    EXPECT_NEAR(m[3][0], 6.0f, 1e-5f);
    EXPECT_NEAR(m[3][1], 4.5f, 1e-5f);
}

}  // namespace
