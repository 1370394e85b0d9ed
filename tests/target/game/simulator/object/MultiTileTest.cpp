// Objects over several tiles: the chain of parts and its lead, offsets that
// turn with the lead, placing and picking up the whole chain, the codes only
// multi-tile objects give, and a turn that is blocked.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/simulator/object/cXMTObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kBenchLead = 0x800;
constexpr int32_t kBenchMiddle = 0x801;
constexpr int32_t kBenchEnd = 0x802;
constexpr int32_t kFence = 0x810;
constexpr int32_t kWallPiece = 0x820;

class MultiTileTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        GetFixedWorld()->SetSize(16, 16);
        // A bench of three parts along x: offsets (0, 0), (1, 0), (2, 0).
        std::vector<ObjDefinitionRecord> rows;
        const int32_t guids[] = {kBenchLead, kBenchMiddle, kBenchEnd};
        for (int16_t i = 0; i < 3; ++i) {
            ObjDefinitionRecord row = TypeRow(int16_t(140 + i), guids[i]);
            row.Set<DL::masterID>(1);
            row.Set<DL::subIndex>(int16_t(i << 8));
            // The lead leads interaction group 2; the other parts follow it.
            row.Set<DL::interactionGroup>(int16_t(i == 0 ? -2 : 2));
            rows.push_back(row);
        }
        rows.push_back(TypeRow(128, kPlain));
        // A fence part is a chain of one that merges with its neighbours;
        // its adjacency tree (300) keeps the bits it is given in attribute 0.
        ObjDefinitionRecord fence = TypeRow(150, kFence);
        fence.Set<DL::masterID>(2);
        rows.push_back(fence);
        ObjDefinitionRecord wallPiece = TypeRow(151, kWallPiece);
        wallPiece.Set<DL::masterID>(3);
        wallPiece.Set<DL::type>(5);
        rows.push_back(wallPiece);
        ObjectDataFunctionTable fenceTrees;
        fenceTrees.resID = 150;
        fenceTrees.fTreeID[kOEP_mtAdjUpdate] = 300;
        AssembledTree keep = Tree({Prim(2, kT, kT, Expr(0, 0, 5, 9, 0))});
        keep.numParams = 1;
        AssembledTree idle = Tree({Prim(0, 0, 0)});
        idle.numParams = 1;
        Load(rows, {{300, keep}, {391, idle}}, {fenceTrees});
        for (int x = 1; x < 15; ++x)
            for (int y = 1; y < 15; ++y) GetFixedWorld()->SetFlags(CTilePt(x, y, 1), 0x01);
    }

    cXMTObject* Part(int32_t guid, cXMTObject* lead)
    {
        auto* const part = new cXMTObject(m_folder.GetSelectorByGUID(guid), lead, m_module.get());
        EXPECT_NE(m_module->AddObject(part, 0, true), 0);
        part->Initialize();
        part->SetData(42, 0x3);
        part->SetData(4, 0x1);
        part->SetData(23, 2);
        return part;
    }
    std::vector<cXMTObject*> Bench()
    {
        cXMTObject* const lead = Part(kBenchLead, nullptr);
        std::vector<cXMTObject*> parts = {lead, Part(kBenchMiddle, lead), Part(kBenchEnd, lead)};
        lead->AssignOffsets();
        return parts;
    }
    static FTilePt Centre(int x, int y)
    {
        FTilePt p(x, y);
        p.CenterOnTile();
        return p;
    }
    static std::vector<CTilePt> Tiles(const std::vector<cXMTObject*>& parts)
    {
        std::vector<CTilePt> tiles;
        for (const cXMTObject* p : parts) tiles.push_back(p->GetCTilePt());
        return tiles;
    }
};

TEST_F(MultiTileTest, RemovingTheLeadHandsTheChainToTheSecondPart)
{
    const std::vector<cXMTObject*> parts = Bench();
    EXPECT_TRUE(parts[0]->IsLeadObject());
    EXPECT_FALSE(parts[2]->IsLeadObject());
    EXPECT_EQ(parts[2]->GetFirstMultiTileObject(), parts[0]);
    EXPECT_EQ(parts[0]->GetMTObject(), parts[0]);
    parts[0]->RemoveFromChain();
    EXPECT_TRUE(parts[1]->IsLeadObject());
    EXPECT_EQ(parts[2]->GetFirstMultiTileObject(), parts[1]);
    EXPECT_EQ(parts[1]->GetNextMultiTileObject(), parts[2]);
    EXPECT_FALSE(parts[1]->IsPartOfMe(parts[0]));
    EXPECT_TRUE(parts[2]->IsPartOfMe(parts[1]));
}

TEST_F(MultiTileTest, PlacingAnyPartPlacesTheWholeChainAroundTheLead)
{
    const std::vector<cXMTObject*> parts = Bench();
    ASSERT_TRUE(parts[1]->CanPlace(Centre(5, 5), 1, nullptr, 0)) << gPlacementError;
    parts[1]->Place(Centre(5, 5), 1, nullptr, 0);
    EXPECT_EQ(Tiles(parts), (std::vector<CTilePt>{CTilePt(4, 5, 1), CTilePt(5, 5, 1), CTilePt(6, 5, 1)}));
    int32_t w = 0, h = 0;
    parts[2]->GetNumTiles(w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);

    parts[2]->Pickup();
    for (const cXMTObject* p : parts) EXPECT_FALSE(p->IsInWorld());
}

TEST_F(MultiTileTest, CodesOnlyAChainGives)
{
    const std::vector<cXMTObject*> parts = Bench();
    TestObject* const box = Make(kPlain);
    EXPECT_FALSE(parts[0]->CanPlace(Centre(5, 5), 1, box, 0));
    EXPECT_EQ(gPlacementError, 16);

    GetFixedWorld()->SetFlags(CTilePt(7, 5, 1), 0);
    EXPECT_FALSE(parts[0]->CanPlace(Centre(5, 5), 1, nullptr, 0));
    EXPECT_EQ(gPlacementError, 20) << "the end part's tile lacks flag 0x01";
    parts[2]->SetData(42, 0x2003);
    EXPECT_TRUE(parts[0]->CanPlace(Centre(5, 5), 1, nullptr, 0));
    parts[2]->SetData(42, 0x3);
    GameData::SetAuthorModeForTest(true);
    EXPECT_TRUE(parts[0]->CanPlace(Centre(5, 5), 1, nullptr, 0));
    GameData::SetAuthorModeForTest(false);

    EXPECT_FALSE(parts[0]->CanPlace(Centre(13, 5), 1, nullptr, 0));
    EXPECT_EQ(gPlacementError, 1) << "the end part runs off the lot";
}

TEST_F(MultiTileTest, TurningMovesThePartsOrRevertsWhenBlocked)
{
    const std::vector<cXMTObject*> parts = Bench();
    parts[0]->Place(Centre(5, 5), 1, nullptr, 0);
    const std::vector<CTilePt> along = Tiles(parts);

    parts[0]->Turn(4);  // 4 notches of 2: a whole turn
    EXPECT_EQ(parts[0]->GetDirecion(), 0);
    EXPECT_EQ(Tiles(parts), along);

    parts[0]->Turn(1);
    EXPECT_EQ(parts[0]->GetDirecion(), 2);
    EXPECT_EQ(Tiles(parts), (std::vector<CTilePt>{CTilePt(5, 5, 1), CTilePt(5, 6, 1), CTilePt(5, 7, 1)}));
    parts[0]->Turn(-1);
    EXPECT_EQ(Tiles(parts), along);

    TestObject* const blocker = Make(kPlain);
    blocker->SetData(4, 0x1);
    blocker->Place(Centre(5, 6), 1, nullptr, -1);
    parts[0]->Turn(1);
    EXPECT_EQ(parts[0]->GetDirecion(), 0) << "turned back";
    EXPECT_EQ(Tiles(parts), along) << "and put back";
}

TEST_F(MultiTileTest, DynamicFencePartsMergeAndSplitWithBothSidesAdjacency)
{
    cXMTObject* const left = Part(kFence, nullptr);
    cXMTObject* const right = Part(kFence, nullptr);
    ASSERT_TRUE(left->IsDynamic());
    left->Place(Centre(5, 5), 1, nullptr, 0);
    right->Place(Centre(6, 5), 1, nullptr, 0);
    EXPECT_EQ(right->GetFirstMultiTileObject(), left) << "merged into the fence already there";
    EXPECT_EQ(right->GetXOff(), 1);
    EXPECT_EQ(left->GetAttr(0), 0x04) << "its neighbour in direction 2";
    EXPECT_EQ(right->GetAttr(0), 0x40) << "its neighbour in direction 6";

    right->UserPickup(true);
    EXPECT_FALSE(right->IsInWorld());
    EXPECT_TRUE(left->IsInWorld()) << "the part left behind stays placed";
    EXPECT_EQ(right->GetFirstMultiTileObject(), right);
    EXPECT_EQ(left->GetNextMultiTileObject(), nullptr);
    EXPECT_EQ(left->GetAttr(0), 0);
    EXPECT_EQ(right->GetAttr(0), 0);

    // The player putting it back joins the run again.
    right->UserPlace(Centre(6, 5), 1, nullptr, 0);
    EXPECT_EQ(right->GetFirstMultiTileObject(), left);
    EXPECT_EQ(left->GetAttr(0), 0x04);
}

TEST_F(MultiTileTest, InteractionGoesToThePartLeadingTheGroup)
{
    const std::vector<cXMTObject*> parts = Bench();
    EXPECT_TRUE(parts[0]->IsInteractionLeader());
    EXPECT_FALSE(parts[2]->IsInteractionLeader());
    EXPECT_EQ(parts[2]->GetInteractionLeader(), parts[0]);
    EXPECT_EQ(parts[0]->GetInteractionLeader(), parts[0]);
    parts[0]->Place(Centre(5, 5), 1, nullptr, 0);
    EXPECT_TRUE(parts[0]->IsInteractionTile(true)) << "a negative group";
    EXPECT_FALSE(parts[1]->IsInteractionTile(true)) << "no adjacency tree";
    Make(kPlain);
    EXPECT_TRUE(Make(kPlain)->IsInteractionTile(false));
    EXPECT_FALSE(Make(kPlain)->IsInteractionTile(true)) << "not in the world";
}

TEST_F(MultiTileTest, TwoStructureLeadsFacingAlikeCannotShareATile)
{
    cXMTObject* const there = Part(kWallPiece, nullptr);
    there->SetData(8, 0x0004);
    there->Place(Centre(5, 5), 1, nullptr, 0);
    cXMTObject* const joining = Part(kWallPiece, nullptr);
    joining->SetData(8, 0x0004);
    struct Case {
        int16_t direction;
        int32_t code;
    };
    const Case cases[] = {{0, 11}, {2, 0}, {4, 0}};
    for (const Case& c : cases) {
        joining->SetData(1, c.direction);
        const bool placed = joining->CanPlace(Centre(5, 5), 1, nullptr, 0);
        EXPECT_EQ(placed ? 0 : gPlacementError, c.code) << c.direction;
    }
}

}  // namespace
