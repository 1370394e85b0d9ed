// Wall posts: the corner grid, the claims of roofs and wall-type objects on
// their corners, and the rebuild after a kill, over multi-tile objects of
// the object tests' world drawn by the current house.
#include "tests/target/game/level/DrawableWorld.h"

#include "common/base/core/ResourceId.h"
#include "common/engine/graphics/E3DWindow.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/WallPostCollection.h"
#include "target/game/simulator/object/cXMTObject.h"

namespace {

using WPC = WallPostCollection;

// A type's GUID ties its definition row to the objects Place builds: SetUp loads a row under each,
// and Place looks the selector up by it.
constexpr int32_t kFenceGUID = 0x900;
constexpr int32_t kRoofGUID = 0x901;
constexpr int32_t kSingleWallGUID = 0x902;

// Objects are placed in tile coordinates but posts are read in world ones, with the axes swapped:
// tile (3.5, 10.5) has its low corner at world (10, 3).
class WallPostCollectionTest : public DrawableWorld {
protected:
    void SetUp() override
    {
        DrawableWorld::SetUp();
        // The object height 1 and style 2 given here show up in the tests below as kPostFence and
        // kPostSurvival. The roof's row sets neither, and its posts come out makeshift.
        ObjDefinitionRecord fence = TypeRow(129, kFenceGUID);
        fence.Set<DL::type>(5);
        fence.Set<DL::objectHeight>(1);
        fence.Set<DL::objectStyle>(2);
        fence.Set<DL::masterID>(1);
        ObjDefinitionRecord roof = TypeRow(130, kRoofGUID);
        roof.Set<DL::type>(14);
        roof.Set<DL::masterID>(2);
        // Of the same type as the fence but with no masterID set, so it stands for a wall that is
        // not multi-tile.
        ObjDefinitionRecord single = TypeRow(131, kSingleWallGUID);
        single.Set<DL::type>(5);
        Load({fence, roof, single});
        // The sizes are in tiles and must be set before the grid is built, by Initialize or by the
        // first UpdateWallPosts, since the cell count follows from them.
        Posts().m_xSize = 20;
        Posts().m_ySize = 20;
    }

    WPC& Posts() { return m_house.GetRLevel()->m_WallPostCollection; }

    // A part of the type at tile (x, y); a lead part is in the house's
    // drawables, as the house draws only the lead.
    cXObject* Place(int32_t guid, float x, float y, int16_t facing = 0, cXMTObject* lead = nullptr)
    {
        cXObject* const obj = m_module->ConstructObject(m_folder.GetSelectorByGUID(guid), lead);
        EXPECT_NE(obj, nullptr);
        if (!obj) return nullptr;
        EXPECT_NE(m_module->AddObject(obj, 0, true), 0);
        obj->Initialize();
        FTilePt p;
        p.x.SetFromFloat(x);
        p.y.SetFromFloat(y);
        obj->SetLocation(p, 1);
        // Data 1 holds the facing, which decides the side of the tile a wall stands on; the tests
        // change it later through the same index.
        obj->SetData(1, facing);
        // A part with a lead gets no drawable, so the object manager's list leads to it only
        // through its lead.
        if (lead) return obj;
        auto* const drawable = new IVokInstance;
        drawable->SetXOb(obj);
        m_objects.AttachObject(drawable);
        return obj;
    }

    // A roof over tile rows 3 to 5 of tile column 10: posts at world y 3
    // and 6, world x 10 and 11.
    cXObject* PlaceRoof()
    {
        // Only rows 3 and 5 get a part. Row 4 between them stays empty, so the four posts show
        // that the corners come from the span of the whole object, not from each part.
        cXObject* const lead = Place(kRoofGUID, 3.5f, 10.5f);
        Place(kRoofGUID, 5.5f, 10.5f, 0, static_cast<cXMTObject*>(lead));
        return lead;
    }

    // The grid is indexed by bytes, so x and y must lie between 0 and 255.
    WallPostInstance* At(int x, int y) { return Posts().Get(uint8_t(x), uint8_t(y)); }
    int32_t CountPosts()
    {
        int32_t n = 0;
        for (int32_t i = 0; i < Posts().m_DataSize; ++i) n += Posts().m_Data[i] ? 1 : 0;
        return n;
    }
};

TEST_F(WallPostCollectionTest, TheGridHasACornerMoreThanItsTilesEachWayAndNothingOutside)
{
    struct Case {
        uint8_t xSize, ySize;
        uint16_t cells;
    };
    // 20 x 30 tiles have 21 x 31 = 651 corners. A side of zero must give no cells at all, not the
    // 31 or 21 that adding one to each side would give.
    for (const Case& c : {Case{20, 30, 651}, Case{0, 30, 0}, Case{20, 0, 0}}) {
        WallPostStorage grid;
        grid.m_xOffset = 2;
        grid.m_yOffset = 3;
        grid.m_xSize = c.xSize;
        grid.m_ySize = c.ySize;
        grid.Allocate();
        EXPECT_EQ(grid.m_DataSize, c.cells) << int(c.xSize) << " x " << int(c.ySize);
        EXPECT_EQ(grid.Get(2, 3), nullptr);
    }
    WallPostStorage grid;
    grid.m_xOffset = 2;
    grid.m_yOffset = 3;
    grid.m_xSize = 20;
    grid.m_ySize = 30;
    grid.Allocate();
    // GetXSize counts from world 0, not from the offset: 2 + 20 + 1 = 23, one past the last valid
    // x of 22. The valid y run from 3 to 33 in the same way.
    ASSERT_EQ(grid.GetXSize(), 23);
    WallPostInstance post(WPC::kPostFence, WPC::kPostMakeshift, nullptr);
    grid.Set(22, 33, &post);
    EXPECT_EQ(grid.Get(22, 33), &post) << "the last column and row";
    EXPECT_EQ(grid.m_Data[grid.m_DataSize - 1], &post);
    grid.Set(23, 3, &post);
    grid.Set(1, 3, &post);
    for (const auto& [x, y] : {std::pair{23, 3}, std::pair{1, 3}, std::pair{2, 34}})
        EXPECT_EQ(grid.Get(uint8_t(x), uint8_t(y)), nullptr) << x << ", " << y;
    // The post is a local declared after the grid and so is destroyed before it; emptying the cell
    // leaves the grid no pointer to it.
    grid.Set(22, 33, nullptr);
}

TEST_F(WallPostCollectionTest, APostKeepsItsObjectForTheSameHeightAndStyleAndIsReplacedToGrow)
{
    Posts().Initialize();
    cXObject* const a = Place(kFenceGUID, 3.5f, 3.5f);
    cXObject* const b = Place(kFenceGUID, 4.5f, 3.5f);
    Posts().SetPost(EVec3(5.0f, 6.0f, 0.0f), WPC::kPostWall, WPC::kPostDurable, a);
    WallPostInstance* const first = At(5, 6);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_MidLotData.modelID, CalcResourceId("post-wall-durable"));
    // 5.4 and 6.9 fall in cell (5, 6) because the fraction is dropped; rounding would give (5, 7).
    Posts().SetPost(EVec3(5.4f, 6.9f, 0.0f), WPC::kPostFence, WPC::kPostSurvival, b);
    EXPECT_EQ(At(5, 6), first) << "lower asks keep the post";
    EXPECT_EQ(first->m_pObject, b) << "claimed by the last";
    // Growing replaces the post, so from here on it is looked up again and the earlier pointer is
    // not used.
    Posts().SetPost(EVec3(5.0f, 6.0f, 0.0f), WPC::kPostRoof, WPC::kPostMakeshift, a);
    ASSERT_NE(At(5, 6), nullptr);
    EXPECT_EQ(At(5, 6)->GetHeight(), WPC::kPostRoof);
    EXPECT_EQ(At(5, 6)->GetStyle(), WPC::kPostDurable) << "the greater of each";
    Posts().SetPost(EVec3(30.0f, 6.0f, 0.0f), WPC::kPostRoof, WPC::kPostMakeshift, a);
    EXPECT_EQ(At(30, 6), nullptr) << "off the grid nothing is kept";
}

TEST_F(WallPostCollectionTest, ARoofsPostsStandAtTheCornersOfItsParts)
{
    cXObject* const roof = PlaceRoof();
    Posts().UpdateWallPosts(nullptr);
    for (const auto& [x, y] : {std::pair{10, 3}, std::pair{10, 6}, std::pair{11, 3}, std::pair{11, 6}}) {
        ASSERT_NE(At(x, y), nullptr) << x << ", " << y;
        EXPECT_EQ(At(x, y)->GetHeight(), WPC::kPostRoof);
        EXPECT_EQ(At(x, y)->GetStyle(), WPC::kPostMakeshift);
    }
    EXPECT_EQ(CountPosts(), 4);

    // With a manager present, passing the roof would take its posts away, so an unchanged count
    // shows that the update stopped early.
    m_house.m_pObjectMan = nullptr;
    Posts().UpdateWallPosts(roof);
    EXPECT_EQ(CountPosts(), 4) << "without an object manager nothing is rebuilt";
    m_house.m_pObjectMan = &m_objects;
}

TEST_F(WallPostCollectionTest, ASharedCornerKeepsItsGreatestHeightWhileAnyObjectClaimsIt)
{
    // The fence's ends: world (10, 3), shared with the roof, and (10, 4).
    cXObject* const fence = Place(kFenceGUID, 3.5f, 10.5f);
    cXObject* const roof = PlaceRoof();
    Posts().UpdateWallPosts(nullptr);
    ASSERT_NE(At(10, 3), nullptr);
    EXPECT_EQ(At(10, 3)->GetHeight(), WPC::kPostRoof);
    EXPECT_EQ(At(10, 3)->GetStyle(), WPC::kPostSurvival);
    ASSERT_NE(At(10, 4), nullptr);
    EXPECT_EQ(At(10, 4)->GetHeight(), WPC::kPostFence);

    // The argument names the object that is going and is left out of this update only; the roof
    // itself stays in the world and can claim corners in the next one.
    Posts().UpdateWallPosts(roof);
    ASSERT_NE(At(10, 3), nullptr);
    EXPECT_EQ(At(10, 3)->GetHeight(), WPC::kPostRoof) << "the roof's height stays";
    EXPECT_EQ(At(10, 3)->GetStyle(), WPC::kPostSurvival);
    EXPECT_EQ(At(10, 3)->m_pObject, fence);
    EXPECT_EQ(At(11, 6), nullptr) << "a corner nobody claims loses its post";
    ASSERT_NE(At(10, 4), nullptr);
    EXPECT_EQ(At(10, 4)->GetStyle(), WPC::kPostSurvival) << "the fence claims its end again";

    Posts().UpdateWallPosts(fence);
    EXPECT_EQ(At(10, 4), nullptr) << "the going fence was its sole claimant";
    ASSERT_NE(At(10, 3), nullptr) << "the roof claims it again";
    // SetPost keeps the greater style, so a fall from survival to makeshift means the old post was
    // dropped before the roof claimed the corner.
    EXPECT_EQ(At(10, 3)->GetStyle(), WPC::kPostMakeshift) << "now in the roof's style";
}

TEST_F(WallPostCollectionTest, ObjectsThatAreNotMultiTileInTheWorldAndStayingClaimNothing)
{
    struct Case {
        const char* what;
        int32_t guid;
        float x;
        int16_t facing;
        int16_t flags;
    };
    // Each row breaks one condition for a claim. Facing 1 fails because only 0, 2, 4 and 6 name a
    // side, and flag 1 in data 8 marks an object being killed.
    const Case cases[] = {
        {"a wall of one tile", kSingleWallGUID, 3.5f, 0, 0},
        {"a fence off the world", kFenceGUID, 0.5f, 0, 0},
        {"a fence being killed", kFenceGUID, 3.5f, 0, 1},
        {"a fence facing no side", kFenceGUID, 3.5f, 1, 0},
    };
    for (const Case& c : cases) {
        cXObject* const obj = Place(c.guid, c.x, 10.5f, c.facing);
        obj->SetData(8, c.flags);
        Posts().UpdateWallPosts(nullptr);
        EXPECT_EQ(CountPosts(), 0) << c.what;
        // The object stays in the world for the later cases, so it is left with a facing that
        // names no side. Otherwise the fence whose kill flag is cleared here would claim posts in
        // the next case.
        obj->SetData(8, 0);
        obj->SetData(1, 7);
    }
}

TEST_F(WallPostCollectionTest, AWallsEndsFollowItsFacing)
{
    struct Case {
        int16_t facing;
        EVec3 min, max;
    };
    // u = 10.5 (the tile y), v = 3.5 (the tile x).
    const Case cases[] = {
        {0, EVec3(10.0f, 3.0f, 0.0f), EVec3(10.0f, 4.0f, 0.0f)},
        {2, EVec3(10.0f, 4.0f, 0.0f), EVec3(11.0f, 4.0f, 0.0f)},
        {4, EVec3(11.0f, 3.0f, 0.0f), EVec3(11.0f, 4.0f, 0.0f)},
        {6, EVec3(10.0f, 3.0f, 0.0f), EVec3(11.0f, 3.0f, 0.0f)},
    };
    cXObject* const fence = Place(kFenceGUID, 3.5f, 10.5f);
    for (const Case& c : cases) {
        fence->SetData(1, c.facing);
        EBound3 b;
        ASSERT_TRUE(Posts().FindWallBounds(fence, b)) << c.facing;
        EXPECT_EQ(b.vMin, c.min) << c.facing;
        EXPECT_EQ(b.vMax, c.max) << c.facing;
    }
}

TEST_F(WallPostCollectionTest, AHiddenPostIsCulledWhateverTheWindow)
{
    WallPostInstance post(WPC::kPostFence, WPC::kPostMakeshift, m_house.GetRLevel());
    E3DWindow window;
    window.SetProjection(60.0f, 1.0f, 0.5f, 100.0f);
    window.SetLookAt(EVec3(0.0f, -10.0f, 2.0f), EVec3(0.0f), EVec3(0.0f, 0.0f, 1.0f));
    // The box is set by hand around the point the window looks at, about 10 units from the eye and
    // within the 0.5 to 100 range. The first check thus shows that the window does not cull it,
    // which leaves SetVisible as the cause of the 1 afterwards.
    post.m_bPos = EBound3(EVec3(-0.1f), EVec3(0.1f));
    EXPECT_NE(post.VisibilityTest(window), 1u);
    post.SetVisible(false);
    EXPECT_EQ(post.VisibilityTest(window), 1u);
}

}  // namespace
