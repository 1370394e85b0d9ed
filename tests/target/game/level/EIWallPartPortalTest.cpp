// The cut-out rows a wall piece takes from the door or window standing in
// its wall: the object's custom wall style picks the row, a style the table
// has no row for takes the plain wall.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/level/EIWallPart.h"
#include "target/game/level/WallTables.h"
#include "target/game/simulator/object/cXPortal.h"

namespace {

using namespace wall_tables;

class EIWallPartPortalTest : public ObjectWorld {
protected:
    static constexpr int32_t kFirstGuid = 0x7A00;

    void SetUp() override
    {
        ObjectWorld::SetUp();
        std::vector<ObjDefinitionRecord> rows;
        for (int16_t e = 0; e < 12; ++e) {
            ObjDefinitionRecord row = TypeRow(int16_t(300 + e), kFirstGuid + e);
            row.Set<DL::type>(8);
            row.Set<DL::customWallStyleID>(e);
            rows.push_back(row);
        }
        Load(rows);
        GetFixedWorld()->SetSize(16, 16, false);
    }

    // A portal of custom wall style e on the tile.
    cXObject* PortalAt(int16_t e, int x, int y)
    {
        ObjSelector* const sel = m_folder.GetSelectorByGUID(kFirstGuid + e);
        auto* const portal = new cXPortal(sel, nullptr, m_module.get());
        EXPECT_NE(m_module->AddObject(portal, 0, true), 0);
        portal->Initialize();
        FTilePt at(x, y);
        at.CenterOnTile();
        // Standing on the ground, as placement expects.
        portal->SetData(42, 0x3);
        portal->SetData(4, 0x1);
        portal->Place(at, 1, nullptr, -1);
        return portal;
    }

    static void Wall(int x, int y, int32_t style)
    {
        TileWalls w = GetFixedWorld()->GetWall(CTilePt(x, y, 1));
        w.AddWall(kTopLeft);
        w.SetStyle(style, kTopLeft);
        GetFixedWorld()->SetWall(CTilePt(x, y, 1), w);
    }

    // The model id the piece of the tile's kTopLeft face chooses.
    static uint32_t ModelOf(int x, int y, bool* window = nullptr)
    {
        EIWallPart piece;
        TileWalls walls = GetFixedWorld()->GetWall(CTilePt(x, y, 1));
        float rot = 0.0f;
        piece.GetWallModelId(CTilePt(x, y, 1), walls, kTopLeft, kNotSpecified, rot);
        if (window) *window = piece.IsWindow();
        return piece.GetWallModel();
    }
};

TEST_F(EIWallPartPortalTest, ADoorsStylePicksItsRowAndAStyleWithoutOneThePlainWall)
{
    const uint32_t lone = NO_EXTENSION_DOUBLE_CAP;
    struct Case {
        int16_t style;
        int32_t row;
    };
    for (const Case& c : {Case{2, 3}, Case{0, 1}, Case{3, 4}, Case{7, 0}}) {
        ResetPlacementWorld();
        GetFixedWorld()->SetSize(16, 16, false);
        Wall(5, 5, kDoorStyle);
        cXObject* const door = PortalAt(c.style, 5, 5);
        ASSERT_TRUE(door->GetPortal());
        ASSERT_TRUE(ObjectIterator(CTilePt(5, 5, 1)).finished() == false) << "the door stands on the tile";
        EXPECT_EQ(ModelOf(5, 5), WallTableAt(c.row, lone)) << c.style;
        m_module->KillObject(door->GetID());
    }
    EXPECT_EQ(WallTableAt(3, kPortalColumn), uint32_t(ePortalNone));
}

TEST_F(EIWallPartPortalTest, AWindowAcrossItsWallPicksItsRowAndIsAWindow)
{
    Wall(5, 5, kCustomWindowStyle);
    PortalAt(3, 5, 5);
    PortalAt(3, 4, 5);  // the other half, across the kTopLeft edge
    bool window = false;
    EXPECT_EQ(ModelOf(5, 5, &window), WallTableAt(8, NO_EXTENSION_DOUBLE_CAP));
    EXPECT_TRUE(window);
    EXPECT_EQ(WallTableAt(8, kPortalColumn), uint32_t(ePortalSmallHigh));
}

TEST_F(EIWallPartPortalTest, AWindowStyleBeyondTheTableIsAPlainWall)
{
    Wall(5, 5, kCustomWindowStyle);
    PortalAt(11, 5, 5);
    PortalAt(11, 4, 5);
    bool window = true;
    EXPECT_EQ(ModelOf(5, 5, &window), WallTableAt(0, NO_EXTENSION_DOUBLE_CAP));
    EXPECT_FALSE(window);
}

}  // namespace
