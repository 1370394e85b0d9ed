// Deleting a wall segment that a door or window stands in: the portal's
// cut-out, turned by its facing, claims the segment, which then stays with
// the portal's GUID returned; killing it is the caller's to ask.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/level/ERoom.h"
#include "target/game/simulator/object/cXPortal.h"

namespace {

constexpr int32_t kDoorGUID = 0x7B00;

class ERoomPortalDeleteTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        ObjDefinitionRecord door = TypeRow(300, kDoorGUID);
        door.Set<DL::type>(8);
        Load({door});
        GetFixedWorld()->SetSize(16, 16, false);
    }

    // A door on the tile facing d, whose cut-out flags are flags.
    cXObject* DoorAt(int x, int y, int16_t d, int16_t flags)
    {
        auto* const door = new cXPortal(m_folder.GetSelectorByGUID(kDoorGUID), nullptr, m_module.get());
        EXPECT_NE(m_module->AddObject(door, 0, true), 0);
        door->Initialize();
        FTilePt at(x, y);
        at.CenterOnTile();
        door->SetData(42, 0x3);
        door->SetData(4, 0x1);
        door->Place(at, 1, nullptr, -1);
        door->SetData(1, d);
        door->SetData(13, flags);
        return door;
    }

    static TileWalls DoorWall(int x, int y, int32_t seg)
    {
        TileWalls w = GetFixedWorld()->GetWall(CTilePt(x, y, 1));
        w.AddWall(seg);
        w.SetStyle(kDoorStyle, seg);
        GetFixedWorld()->SetWall(CTilePt(x, y, 1), w);
        return GetFixedWorld()->GetWall(CTilePt(x, y, 1));
    }
};

TEST_F(ERoomPortalDeleteTest, ADoorsSegmentKeepsItsWallAndGivesTheDoorsGUID)
{
    struct Case {
        const char* what;
        int16_t facing;
        int16_t flags;
        int32_t guid;
    };
    const Case cases[] = {
        {"facing 0: the top-left cut-out", 0, 8, kDoorGUID},
        {"facing 2: turned three quarters, to the bottom-left cut-out", 2, 4, kDoorGUID},
        {"a cut-out on another side claims nothing", 0, 1, 0},
    };
    int x = 3;
    for (const Case& c : cases) {
        DoorAt(x, 5, c.facing, c.flags);
        TileWalls walls = DoorWall(x, 5, kTopLeft);
        EXPECT_EQ(ERoom::DeleteWallAtTile(CTilePt(x, 5, 1), walls, kTopLeft), c.guid) << c.what;
        EXPECT_EQ(GetFixedWorld()->GetWall(CTilePt(x, 5, 1)).HasWall(kTopLeft), c.guid != 0) << c.what;
        EXPECT_NE(m_module->GetObjectFromID(m_module->GetTileObjectID(x, 5)), nullptr) << c.what << ": not killed";
        x += 3;
    }
}

}  // namespace
