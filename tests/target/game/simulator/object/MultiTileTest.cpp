// Objects over several tiles: the chain of parts and its lead, offsets that
// turn with the lead, placing and picking up the whole chain, the codes only
// multi-tile objects give, and a turn that is blocked.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/cXMTObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kBenchLead = 0x800;
constexpr int32_t kBenchMiddle = 0x801;
constexpr int32_t kBenchEnd = 0x802;
constexpr int32_t kFence = 0x810;
constexpr int32_t kWallPiece = 0x820;
// One model per part: groups 1 (led by the first part), 1 and 2.
constexpr int32_t kStall = 0x830;
// Types whose parts never share their drawable.
constexpr int32_t kUnsharedLead = 0x437;
constexpr int32_t kUnsharedEnd = 0x439;

// A part whose idle primitive waits, so a main tree can end a tick.
class IdlePart : public cXMTObject {
public:
    using cXMTObject::cXMTObject;
    // The bench's main tree leads from its idle step back to the counting step. Staying engaged
    // here ends the run after one count, where a finished idle would go round and count again.
    TreeReturnCode TryIdle(StackElem*, XPrimParam) override { return kEngaged; }
};

class MultiTileTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        GetFixedWorld()->SetSize(16, 16, false);
        // A bench of three parts along x: offsets (0, 0), (1, 0), (2, 0).
        std::vector<ObjDefinitionRecord> rows;
        const int32_t guids[] = {kBenchLead, kBenchMiddle, kBenchEnd};
        for (int16_t i = 0; i < 3; ++i) {
            ObjDefinitionRecord row = TypeRow(int16_t(140 + i), guids[i]);
            row.Set<DL::masterID>(1);
            // The high byte is the part's x offset from the lead, so 0x100 stands for (1, 0) and
            // 0x200 for (2, 0).
            row.Set<DL::subIndex>(int16_t(i << 8));
            // The lead leads interaction group 2; the other parts follow it.
            row.Set<DL::interactionGroup>(int16_t(i == 0 ? -2 : 2));
            // The middle part anchors the bench.
            row.Set<DL::multiTileLeadObject>(int16_t(i == 1 ? 1 : 0));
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
        const int16_t stallGroups[] = {-1, 1, 2};
        for (int16_t i = 0; i < 3; ++i) {
            ObjDefinitionRecord row = TypeRow(int16_t(160 + i), kStall + i);
            row.Set<DL::masterID>(4);
            row.Set<DL::subIndex>(int16_t(i << 8));
            row.Set<DL::interactionGroup>(stallGroups[i]);
            ObjectDataResData perPart;
            // The resource data names its definition by row index, so the size is taken before the
            // row is added. Six rows are there already, which gives the stall parts 6, 7 and 8.
            perPart.definition = rows.size();
            perPart.record.Set<ResDataLayout::bIsMtModelMtObj>(1);
            // Both the resource data and the function tables have to be complete before Load
            // below, which builds the types from them.
            m_resData.push_back(perPart);
            rows.push_back(row);
        }
        for (const int32_t guid : {kUnsharedLead, kUnsharedEnd}) {
            ObjDefinitionRecord row = TypeRow(int16_t(170 + (guid == kUnsharedEnd)), guid);
            row.Set<DL::masterID>(5);
            row.Set<DL::subIndex>(int16_t(guid == kUnsharedEnd ? 0x100 : 0));
            rows.push_back(row);
        }
        // Every bench part counts its init runs in attribute 0 and its main
        // steps in attribute 1.
        std::vector<ObjectDataFunctionTable> tables;
        for (int16_t i = 0; i < 3; ++i) {
            ObjectDataFunctionTable benchTrees;
            benchTrees.resID = int16_t(140 + i);
            benchTrees.fTreeID[kOEP_init] = 272;
            benchTrees.fTreeID[kOEP_main] = 392;
            tables.push_back(benchTrees);
        }
        ObjectDataFunctionTable fenceTrees;
        fenceTrees.resID = 150;
        fenceTrees.fTreeID[kOEP_mtAdjUpdate] = 300;
        AssembledTree keep = Tree({Prim(2, kT, kT, Expr(0, 0, 5, 9, 0))});
        keep.numParams = 1;
        AssembledTree idle = Tree({Prim(0, 0, 0)});
        idle.numParams = 1;
        tables.push_back(fenceTrees);
        // Tree 272 counts once and ends. Tree 392 counts, idles, and returns from the idle step to
        // the count. Tree 300 takes the adjacency bits as its one parameter and stores them in
        // attribute 0.
        Load(rows,
             {{300, keep},
              {391, idle},
              {272, Tree({Prim(2, kT, kT, Expr(0, 0, 3, 7, 1))})},
              {392, Tree({Prim(2, 1, 1, Expr(0, 1, 3, 7, 1)), Prim(0, 0, 0)})}},
             tables);
        // The flag goes on tiles 1 to 14 and leaves out the border ring at 0 and 15. Without it a
        // part with the default placement data is refused with code 20.
        for (int x = 1; x < 15; ++x)
            for (int y = 1; y < 15; ++y) GetFixedWorld()->SetFlags(CTilePt(x, y, 1), 0x01);
    }

    // Makes one part and adds it to the module before it is initialized. A null lead makes the
    // part the lead of its own chain; otherwise it joins the chain of the lead given. Offsets are
    // not assigned here, since more parts may follow.
    cXMTObject* Part(int32_t guid, cXMTObject* lead)
    {
        auto* const part = new IdlePart(m_folder.GetSelectorByGUID(guid), lead, m_module.get());
        EXPECT_NE(m_module->AddObject(part, 0, true), 0);
        part->Initialize();
        // This leaves out bit 0x2000 of slot 42, which would free the part from the tile flag
        // check. A test that wants the exemption adds the bit itself.
        part->SetData(42, 0x3);
        part->SetData(4, 0x1);
        part->SetData(23, 2);
        return part;
    }
    // The first id becomes the lead, so the list must not be empty. The lead has to exist before
    // the others can join it, and the offsets are assigned once the chain is complete. The parts
    // come back in chain order.
    std::vector<cXMTObject*> Chain(std::vector<int32_t> guids)
    {
        cXMTObject* const lead = Part(guids[0], nullptr);
        std::vector<cXMTObject*> parts = {lead};
        for (size_t i = 1; i < guids.size(); ++i) parts.push_back(Part(guids[i], lead));
        lead->AssignOffsets();
        return parts;
    }
    std::vector<cXMTObject*> Bench() { return Chain({kBenchLead, kBenchMiddle, kBenchEnd}); }
    static FTilePt Centre(int x, int y)
    {
        FTilePt p(x, y);
        p.CenterOnTile();
        return p;
    }
    // The tiles follow the order of the parts, so comparing two lists also shows which part stands
    // where.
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
    // The second part takes over as lead, and the link from it to the third part has to survive.
    // The removed part no longer counts as one of the chain.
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
    // The point given is for the part that is asked. The middle part lands on (5, 5), and since
    // its offset is (1, 0) the lead goes to (4, 5) and the end to (6, 5).
    parts[1]->Place(Centre(5, 5), 1, nullptr, 0);
    EXPECT_EQ(Tiles(parts), (std::vector<CTilePt>{CTilePt(4, 5, 1), CTilePt(5, 5, 1), CTilePt(6, 5, 1)}));
    int32_t w = 0, h = 0;
    // The size is that of the whole chain, whichever part is asked.
    parts[2]->GetNumTiles(w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);

    // Picking up through the end part has to lift the lead and the middle as well.
    parts[2]->Pickup();
    for (const cXMTObject* p : parts) EXPECT_FALSE(p->IsInWorld());
}

TEST_F(MultiTileTest, CodesOnlyAChainGives)
{
    const std::vector<cXMTObject*> parts = Bench();
    TestObject* const box = Make(kPlain);
    // A chain cannot go into a container, and this gives a code of its own.
    EXPECT_FALSE(parts[0]->CanPlace(Centre(5, 5), 1, box, 0));
    EXPECT_EQ(gPlacementError, 16);

    // With the lead at x 5 the end part, at offset 2, falls on x 7, so clearing that one tile is
    // enough to refuse the whole chain.
    GetFixedWorld()->SetFlags(CTilePt(7, 5, 1), 0);
    EXPECT_FALSE(parts[0]->CanPlace(Centre(5, 5), 1, nullptr, 0));
    EXPECT_EQ(gPlacementError, 20) << "the end part's tile lacks flag 0x01";
    // Bit 0x2000 on the end part alone lifts the check, because each part is judged by its own
    // flags on its own tile.
    parts[2]->SetData(42, 0x2003);
    EXPECT_TRUE(parts[0]->CanPlace(Centre(5, 5), 1, nullptr, 0));
    // The exemption is taken back first, so that the next success comes from author mode alone.
    parts[2]->SetData(42, 0x3);
    GameData::SetAuthorMode(true);
    EXPECT_TRUE(parts[0]->CanPlace(Centre(5, 5), 1, nullptr, 0));
    GameData::SetAuthorMode(false);

    // The lead's own tile would do, but the end part would reach x 15, which lies in the border
    // ring.
    EXPECT_FALSE(parts[0]->CanPlace(Centre(13, 5), 1, nullptr, 0));
    EXPECT_EQ(gPlacementError, 1) << "the end part runs off the lot";
}

TEST_F(MultiTileTest, TurningMovesThePartsOrRevertsWhenBlocked)
{
    const std::vector<cXMTObject*> parts = Bench();
    parts[0]->Place(Centre(5, 5), 1, nullptr, 0);
    const std::vector<CTilePt> along = Tiles(parts);

    // Directions run from 0 to 7 and wrap, so 4 * 2 = 8 is direction 0 again.
    parts[0]->Turn(4);  // 4 notches of 2: a whole turn
    EXPECT_EQ(parts[0]->GetDirecion(), 0);
    EXPECT_EQ(Tiles(parts), along);

    // In direction 2 an offset of (1, 0) becomes (0, 1). The lead stays on (5, 5) and the others
    // swing to (5, 6) and (5, 7).
    parts[0]->Turn(1);
    EXPECT_EQ(parts[0]->GetDirecion(), 2);
    EXPECT_EQ(Tiles(parts), (std::vector<CTilePt>{CTilePt(5, 5, 1), CTilePt(5, 6, 1), CTilePt(5, 7, 1)}));
    parts[0]->Turn(-1);
    EXPECT_EQ(Tiles(parts), along);

    TestObject* const blocker = Make(kPlain);
    blocker->SetData(4, 0x1);
    // The blocker stands where the middle part would land after the turn. The turn must then undo
    // both the lead's direction and the tiles, or the offsets would no longer fit the way it
    // faces.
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
    // The order matters: the left part has to stand in the world before the right one is placed,
    // which then finds it and joins its chain.
    left->Place(Centre(5, 5), 1, nullptr, 0);
    right->Place(Centre(6, 5), 1, nullptr, 0);
    EXPECT_EQ(right->GetFirstMultiTileObject(), left) << "merged into the fence already there";
    EXPECT_EQ(right->GetXOff(), 1);
    // Each neighbour sets the bit of its direction: 1 << 2 is 0x04 and 1 << 6 is 0x40. Both parts
    // are updated, not just the one that was placed.
    EXPECT_EQ(left->GetAttr(0), 0x04) << "its neighbour in direction 2";
    EXPECT_EQ(right->GetAttr(0), 0x40) << "its neighbour in direction 6";

    // For a fence the player lifts one part out of the run, where picking up a bench part takes
    // the whole chain. The part is split off, and both sides run their adjacency tree again with
    // no neighbour left.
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
    // The lead's group is -2 and the others have 2: the negative sign marks the leader, and a part
    // with the positive number finds it by that group.
    EXPECT_TRUE(parts[0]->IsInteractionLeader());
    EXPECT_FALSE(parts[2]->IsInteractionLeader());
    EXPECT_EQ(parts[2]->GetInteractionLeader(), parts[0]);
    EXPECT_EQ(parts[0]->GetInteractionLeader(), parts[0]);
    parts[0]->Place(Centre(5, 5), 1, nullptr, 0);
    EXPECT_TRUE(parts[0]->IsInteractionTile(true)) << "a negative group";
    EXPECT_FALSE(parts[1]->IsInteractionTile(true)) << "no adjacency tree";
    Make(kPlain);
    // Neither of these objects is placed. That matters only when true is passed; with false the
    // object still counts as an interaction tile.
    EXPECT_TRUE(Make(kPlain)->IsInteractionTile(false));
    EXPECT_FALSE(Make(kPlain)->IsInteractionTile(true)) << "not in the world";
}

TEST_F(MultiTileTest, TwoStructureLeadsFacingAlikeCannotShareATile)
{
    cXMTObject* const there = Part(kWallPiece, nullptr);
    // Both pieces carry the same bit in slot 8, so the direction is the one thing that changes
    // between the cases. The standing piece is not turned.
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
        // The global error code is read only after a refusal, since a success need not clear what
        // an earlier call left there. Code 0 in the table stands for a placement that succeeds.
        EXPECT_EQ(placed ? 0 : gPlacementError, c.code) << c.direction;
    }
}

TEST_F(MultiTileTest, ResetFromAnyPartRunsEveryPartsInitOnceWithFreshOffsets)
{
    // The main trees take a step only when the reset asks for it and author mode is off. The init
    // trees run in every case. Different parts are asked to show that the result does not depend
    // on which one it is.
    struct Case {
        size_t asked;
        bool simonce;
        bool author;
        int16_t mainSteps;
    } const cases[] = {
        {2, true, false, 1},
        {0, true, false, 1},
        {1, false, false, 0},
        {2, true, true, 0},
    };
    for (const Case& c : cases) {
        GameData::SetAuthorMode(c.author);
        // Each case builds a new bench, so the counters in attributes 0 and 1 start from 0.
        const std::vector<cXMTObject*> parts = Bench();
        // The lead turned without its parts hearing of it.
        parts[0]->SetData(1, 2);
        parts[c.asked]->Reset(c.simonce);
        for (size_t i = 0; i < parts.size(); ++i) {
            // Exactly 1 also shows that no part passes the reset on a second time.
            EXPECT_EQ(parts[i]->GetAttr(0), 1) << "init of part " << i << " asked " << c.asked;
            EXPECT_EQ(parts[i]->GetAttr(1), c.mainSteps) << "part " << i << " simonce " << c.simonce << c.author;
        }
        EXPECT_EQ(parts[2]->GetXOff(), 0);
        EXPECT_EQ(parts[2]->GetYOff(), 2) << "offsets follow the lead's direction after a reset";
    }
}

TEST_F(MultiTileTest, ResetThroughTwoPartsLeadingEachOtherEnds)
{
    const std::vector<cXMTObject*> parts = Chain({kBenchLead, kBenchMiddle});
    // Part 1 already follows part 0, so now each names the other as its leader and neither is a
    // lead. A search that kept following leaders would not end, so the reset has to stop by
    // itself.
    parts[0]->SetLeader(parts[1]);
    ASSERT_FALSE(parts[0]->IsLeadObject());
    ASSERT_FALSE(parts[1]->IsLeadObject());
    parts[1]->Reset(false);
    EXPECT_EQ(parts[0]->GetAttr(0), 1) << "the reset runs from the broken lead";
    // Untangle them, so that neither outlives a lead it still points to.
    parts[0]->RemoveFromChain();
    parts[1]->RemoveFromChain();
}

TEST_F(MultiTileTest, PostLoadRebuildsOffsetsOnlyForOldSavesAndRejoinsARun)
{
    struct Case {
        int32_t version;
        int32_t yOff;
    } const cases[] = {{57, 1}, {58, 0}, {130, 0}};
    for (const Case& c : cases) {
        const std::vector<cXMTObject*> parts = Bench();
        // The saved direction and the offsets disagree on purpose. Version 57 rebuilds the middle
        // part's offset from the lead's direction, and (1, 0) becomes (0, 1). From version 58 on
        // the stored offset is kept as it was.
        parts[0]->SetData(1, 2);
        parts[1]->PostLoad(c.version, Globs::TransitionType(0));
        EXPECT_EQ(parts[1]->GetYOff(), c.yOff) << c.version;
        // The offset is one tile along either x or y, so x is 1 whenever y is 0.
        EXPECT_EQ(parts[1]->GetXOff(), 1 - c.yOff) << c.version;
    }

    // A fence part loaded next to another joins its run.
    cXMTObject* const left = Part(kFence, nullptr);
    cXMTObject* const right = Part(kFence, nullptr);
    left->Place(Centre(5, 5), 1, nullptr, 0);
    // Naming the base class skips the merging that a fence part does when it is placed. The part
    // then stands beside the run without belonging to it, and PostLoad has to do the joining.
    right->cXObject::Place(Centre(6, 5), 1, nullptr, 0);
    ASSERT_EQ(right->GetFirstMultiTileObject(), right);
    right->PostLoad(130, Globs::TransitionType(0));
    EXPECT_EQ(right->GetFirstMultiTileObject(), left);
    // Loading updates the bits of the part that was already there as well as those of the one that
    // joins.
    EXPECT_EQ(left->GetAttr(0), 0x04);
    EXPECT_EQ(right->GetAttr(0), 0x40);
}

TEST_F(MultiTileTest, TheAnchorIsTheFirstMarkedPartFromTheAskingOne)
{
    const std::vector<cXMTObject*> parts = Bench();
    // The search starts at the part itself and runs towards the end of the chain without wrapping
    // round. The middle part carries the mark, so the lead finds it one step on and the end part
    // finds nothing.
    EXPECT_EQ(parts[0]->GetAnchorTile(), parts[1]);
    EXPECT_EQ(parts[1]->GetAnchorTile(), parts[1]);
    EXPECT_EQ(parts[2]->GetAnchorTile(), nullptr) << "no part after it is marked";
}

// A part's own drawable comes first. With one model for the object, the first drawable from the
// lead onwards stands in. With a model per part, only the leader of the part's interaction group
// is asked, and a part with a negative group asks no one.
TEST_F(MultiTileTest, ADrawableIsSharedByTheChainOrByTheInteractionGroup)
{
    struct Case {
        const char* what;
        std::vector<int32_t> chain;
        std::vector<bool> drawn;  // which parts have a drawable of their own
        size_t asked;
        int32_t shownBy;  // the part whose drawable is returned, -1 none
    } const cases[] = {
        {"own first", {kBenchLead, kBenchMiddle, kBenchEnd}, {true, true, true}, 1, 1},
        {"one model: first drawn from the lead", {kBenchLead, kBenchMiddle, kBenchEnd}, {false, false, true}, 0, 2},
        {"one model, none drawn", {kBenchLead, kBenchMiddle, kBenchEnd}, {false, false, false}, 1, -1},
        {"per part: the group's leader", {kStall, kStall + 1, kStall + 2}, {true, false, true}, 1, 0},
        {"per part: another group's", {kStall, kStall + 1, kStall + 2}, {false, false, true}, 1, -1},
        {"per part: a negative group asks no one", {kStall, kStall + 1, kStall + 2}, {false, true, true}, 0, -1},
        {"never shared", {kUnsharedLead, kUnsharedEnd}, {true, false}, 1, -1},
        {"never shared, asked of the lead", {kUnsharedLead, kUnsharedEnd}, {false, true}, 0, -1},
    };
    for (const Case& c : cases) {
        const std::vector<cXMTObject*> parts = Chain(c.chain);
        // The vector gets its full size at once, because the parts keep pointers into it and
        // growing it later could move the elements.
        std::vector<IVokInstance> drawables(parts.size());
        for (size_t i = 0; i < parts.size(); ++i)
            if (c.drawn[i]) parts[i]->SetIVokInstance(&drawables[i]);
        IVokInstance* const expected = c.shownBy < 0 ? nullptr : &drawables[size_t(c.shownBy)];
        EXPECT_EQ(parts[c.asked]->GetIVokInstance(), expected) << c.what;
        // The base version does not look at other parts: it returns the part's own drawable or
        // null.
        EXPECT_EQ(parts[c.asked]->GetIVokInstanceBaseVer(), c.drawn[c.asked] ? &drawables[c.asked] : nullptr) << c.what;
        // The drawables end with this iteration while the parts stay in the module, so the
        // pointers are taken back first.
        for (cXMTObject* p : parts) p->SetIVokInstance(nullptr);
    }

    // A run of fence parts never shares one.
    cXMTObject* const left = Part(kFence, nullptr);
    cXMTObject* const right = Part(kFence, nullptr);
    left->Place(Centre(5, 5), 1, nullptr, 0);
    right->Place(Centre(6, 5), 1, nullptr, 0);
    // The two have to be one chain here, or the missing drawable below would prove nothing about
    // sharing.
    ASSERT_EQ(right->GetFirstMultiTileObject(), left);
    IVokInstance drawn;
    left->SetIVokInstance(&drawn);
    EXPECT_EQ(right->GetIVokInstance(), nullptr);
    // The local drawable ends with the test, before the fixture is torn down, so the part must not
    // keep pointing to it.
    left->SetIVokInstance(nullptr);
}

}  // namespace
