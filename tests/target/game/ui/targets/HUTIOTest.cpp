// The hut reader on recipes from the recipe writer and a 48 x 48 lot of the
// object tools' world: what a recipe's records become (the footprint's box,
// its order of rows and columns, the records it passes over), the turns, the
// footprint's bounds, spot and colours, and the hut built from its pieces.
#include "target/game/ui/targets/HUTIO.h"

#include "target/game/hub/GameData.h"
#include "target/game/interactor/InteractorPlacement.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/ui/targets/HutRecipe.h"
#include "target/game/ui/targets/HutRecipeLayout.h"
#include "tests/target/game/interactor/ObjectToolWorld.h"
#include "tests/target/game/ui/targets/HutRecipeShelf.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Types made for these tests. Each has a row added in SetUp except kUnknownGUID, which is left out
// so that a recipe can name a type the database lacks.
constexpr int32_t kRoofGUID = 0x6C14;
constexpr int32_t kWindowGUID = 0x6C08;
constexpr int32_t kStructureGUID = 0x6C05;
constexpr int32_t kType16GUID = 0x6C16;
constexpr int32_t kUnknownGUID = 0x7777;
constexpr int32_t kObjectTag = hut_recipe::kObjectTag;
constexpr int32_t kFloorTag = hut_recipe::kObjectFloorTag;

using Record = std::pair<int32_t, std::vector<int32_t>>;

// Writes the records in the order given and with whatever tags and word counts they have, so a
// test can build blocks that the recipe writer's own fields would not express.
std::vector<uint8_t> RecordBlock(const std::vector<Record>& records)
{
    std::vector<uint8_t> block;
    for (const auto& [tag, words] : records) EXPECT_TRUE(AppendHutRecipeRecord(block, tag, words).Ok());
    return block;
}

// A full w x h footprint from (0, 0), row by row. Because its box starts at zero, reading does not
// shift the pieces: a piece at (3, 2) stays at (3, 2).
HutRecipeFields Rect(int32_t w, int32_t h, std::vector<HutRecipePiece> pieces = {})
{
    HutRecipeFields recipe;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) recipe.footprint.push_back({x, y});
    recipe.pieces = std::move(pieces);
    return recipe;
}

// Each recipe is written to the shelf, read back by m_io into m_recipe and, where a test needs the
// footprint, turned into a placement object. Objects that must already stand on the lot are put
// there with StandOn.
class HUTIOTest : public ObjectToolWorld {
protected:
    void SetUp() override
    {
        using DL = ObjDefinitionLayout;
        // Pairs of GUID and object type number; the footprint check tells what stands on a tile by
        // these types. The rows are queued before the base SetUp, which builds the world.
        const std::pair<int32_t, int16_t> kinds[] = {{kRoofGUID, 14}, {kStructureGUID, 5}, {kType16GUID, 16}};
        int16_t resID = 180;
        for (const auto& [guid, type] : kinds) {
            ObjDefinitionRecord row = TypeRow(resID++, guid);
            row.Set<DL::type>(type);
            m_extraTypes.push_back(row);
        }
        // A portal is always a group: a window is its master and one part.
        for (const int16_t sub : {-1, 0}) {
            // Both rows share masterID 30. The master has subIndex -1 and the GUID that tests use;
            // the part has subIndex 0, leads the group and gets a GUID of its own by adding its
            // resID, 184.
            ObjDefinitionRecord row = TypeRow(resID, sub < 0 ? kWindowGUID : kWindowGUID + resID);
            ++resID;
            row.Set<DL::type>(8);
            row.Set<DL::masterID>(30);
            row.Set<DL::subIndex>(sub);
            if (sub == 0) row.Set<DL::leadObject>(1);
            m_extraTypes.push_back(row);
        }
        ObjectToolWorld::SetUp();
        m_shelf = std::make_unique<HutRecipeShelf>();
    }
    void TearDown() override
    {
        // The footprint and the recipe are let go while the world and the binary manager still
        // run. The shelf follows, since it may shut that manager down, and the world goes last.
        m_io.DeleteHutPlacementObject();
        m_recipe.ReleaseResources();
        m_shelf.reset();
        ObjectToolWorld::TearDown();
    }

    bool ReadBlock(const std::vector<uint8_t>& block)
    {
        // Each block gets a fresh id, the first being 0x4801, so several recipes in one test do
        // not collide in the binary manager. m_lastId then names the latest block.
        m_shelf->PutBlock(++m_lastId, block);
        return m_io.ReadHutRecipe(&m_recipe, m_lastId);
    }
    bool Read(const HutRecipeFields& recipe)
    {
        m_shelf->Put(++m_lastId, recipe);
        return m_io.ReadHutRecipe(&m_recipe, m_lastId);
    }
    // The recipe read and its footprint made.
    void Ready(const HutRecipeFields& recipe)
    {
        // These helpers return nothing because gtest's ASSERT macros need a void function.
        ASSERT_TRUE(Read(recipe));
        ASSERT_TRUE(m_io.MakeHutPlacementObject(&m_recipe));
    }
    std::vector<std::array<int32_t, 4>> Pieces() const
    {
        // Listed as x, y, rotation, GUID in the recipe's order, with the footprint box's corner
        // already taken off.
        std::vector<std::array<int32_t, 4>> pieces;
        for (ENodeList::Iterator it = m_recipe.m_objectList.Head(); it; it = ENodeList::Next(it)) {
            const HRObjectRecord* const r = TNodeList<HRObjectRecord*>::GetData(it);
            pieces.push_back({r->cTilePt.GetX(), r->cTilePt.GetY(), r->rotation, r->guid});
        }
        return pieces;
    }
    // An object of the type registered on the tile, not placed.
    static cXObject* StandOn(int32_t guid, int32_t x, int32_t y)
    {
        cXObject* const object = InteractorModule::CreateObjectFromGUID(uint32_t(guid));
        EXPECT_NE(object, nullptr) << guid;
        // Writes just the tile's entry, which is enough for a check that looks objects up by tile.
        // The object gets no location, so the caller must clear the entry and kill the object
        // itself.
        if (object) GetObjectModule()->SetTileObjectID(x, y, object->GetID());
        return object;
    }
    static cXObject* ObjectOn(int32_t x, int32_t y)
    {
        return GetObjectModule()->GetObjectFromID(GetObjectModule()->GetTileObjectID(x, y));
    }

    std::unique_ptr<HutRecipeShelf> m_shelf;
    uint32_t m_lastId = 0x4800;
    HUTIO m_io;
    HutRecipe m_recipe;
};

TEST_F(HUTIOTest, ARecipesRecordsGiveItsFootprintBoxAndPieces)
{
    // Record words give the row first: {row, column} for a floor tile and {row, column, rotation,
    // GUID} for a piece. The expected values give x first.
    struct Case {
        const char* what;
        std::vector<Record> records;
        size_t cut;  // bytes taken off the end
        int32_t sizeX, sizeY;
        std::vector<CTilePt> footprint;
        std::vector<std::array<int32_t, 4>> pieces;
    };
    // In the box case x 4..6 and y 10..11 make a size of 3 x 2 with its corner at (4, 10). The
    // piece {1, 20, 2, 7} is at x 20, y 1 and so moves to (16, -9). With no floor tile both axes
    // shift by 128, which takes the piece at x 5, y 3 to (-123, -125).
    const Case cases[] = {
        {"rows before columns", {{kFloorTag, {3, 5}}, {kFloorTag, {0, 0}}}, 0, 6, 4, {{5, 3, 1}, {0, 0, 1}}, {}},
        {"a tile twice is one tile",
         {{kFloorTag, {1, 1}}, {kFloorTag, {1, 1}}, {kFloorTag, {1, 2}}},
         0,
         2,
         1,
         {{0, 0, 1}, {1, 0, 1}},
         {}},
        {"the box of x 4..6, y 10..11 moves the pieces outside it too",
         {{kFloorTag, {10, 4}}, {kFloorTag, {11, 6}}, {kFloorTag, {10, 5}}, {kObjectTag, {1, 20, 2, 7}}},
         0,
         3,
         2,
         {{0, 0, 1}, {2, 1, 1}, {1, 0, 1}},
         {{{16, -9, 2, 7}}}},
        {"no footprint", {{kObjectTag, {3, 5, 0, 7}}}, 0, -127, -127, {}, {{{-123, -125, 0, 7}}}},
        {"every piece tag, the others passed over by their length",
         {{101, {9, 9, 9, 9}}, {-1, {9, 9}}, {112, {}}, {kFloorTag, {0, 0}}, {103, {0, 0, 1, 7}}, {119, {0, 0, 2, 8}}},
         0,
         1,
         1,
         {{0, 0, 1}},
         {{{0, 0, 1, 7}}, {{0, 0, 2, 8}}}},
        {"negative columns", {{kFloorTag, {0, -5}}, {kFloorTag, {0, -3}}}, 0, 3, 1, {{0, 0, 1}, {2, 0, 1}}, {}},
        {"a short piece at the end", {{kFloorTag, {0, 0}}, {kObjectTag, {5}}}, 0, 1, 1, {{0, 0, 1}}, {}},
        {"a short piece keeps the next record", {{kObjectTag, {0, 0}}, {kFloorTag, {1, 2}}}, 0, 1, 1, {{0, 0, 1}}, {}},
        {"a record past the end ends the reading",
         {{kFloorTag, {0, 0}}, {kFloorTag, {4, 4}}, {kFloorTag, {5, 5}}},
         14,
         1,
         1,
         {{0, 0, 1}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> block = RecordBlock(c.records);
        // Only the last case cuts anything: 14 bytes take the third record and reach into the
        // second, so tile (0, 0) alone is left and the box is 1 x 1. The read still succeeds.
        block.resize(block.size() - c.cut);
        ASSERT_TRUE(ReadBlock(block));
        EXPECT_TRUE(m_recipe.IsInitialized());
        EXPECT_EQ(m_recipe.m_sizeX, c.sizeX);
        EXPECT_EQ(m_recipe.m_sizeY, c.sizeY);
        // The order counts: tiles stay in the order their records were read, not sorted by
        // position.
        EXPECT_EQ(m_recipe.m_footprintList, c.footprint);
        EXPECT_EQ(Pieces(), c.pieces);
        // Floor records end up in the footprint list, so this list stays empty even when there
        // were some.
        EXPECT_TRUE(m_recipe.m_objectFloorList.IsEmpty());
        m_recipe.ReleaseResources();
    }
}

TEST_F(HUTIOTest, AnUnreadRecipeIsRefusedByEveryOperation)
{
    // Starts from a recipe that was read and has its footprint, so the refusals below come from
    // losing the recipe and not from a missing placement object.
    Ready(Rect(2, 2, {{0, 0, 0, kChairGUID}}));
    const int32_t objects = GetObjectModule()->GetNumObjects();
    // An id no archive holds: the recipe read before is gone too.
    EXPECT_FALSE(m_io.ReadHutRecipe(&m_recipe, 0x4BFF));
    EXPECT_FALSE(m_recipe.IsInitialized());
    // The id is still on the shelf, so it is the null recipe that is refused.
    EXPECT_FALSE(m_io.ReadHutRecipe(nullptr, m_lastId));
    const CTilePt origin(10, 10, 1);
    EXPECT_FALSE(m_io.IsHutPlacementObjectInBounds(&m_recipe, origin, 0));
    EXPECT_FALSE(m_io.IsValidFinalHutLocation(&m_recipe, origin, 0));
    EXPECT_FALSE(m_io.PlaceHutPlacementObject(&m_recipe, origin, 0));
    EXPECT_FALSE(m_io.PlaceHut(&m_recipe, origin, 0));
    EXPECT_FALSE(m_io.PlaceHut(nullptr, origin, 0));
    // The footprint made by Ready survives the failed reads but was not put on the lot by the
    // refused calls.
    EXPECT_FALSE(m_io.GetPlacementObject()->IsInWorld());
    EXPECT_EQ(GetObjectModule()->GetNumObjects(), objects);
    m_io.DeleteHutPlacementObject();
    EXPECT_FALSE(m_io.MakeHutPlacementObject(&m_recipe));
    EXPECT_EQ(m_io.GetPlacementObject(), nullptr);
}

TEST_F(HUTIOTest, RotationTurnsAboutTheCentreTileByEvenDirections)
{
    // The centre is half of each size, rounded down: (3 / 2, 2 / 2) = (1, 1). Rotation 2 sends an
    // offset (dx, dy) to (-dy, dx), so (0, 0), at offset (-1, -1), lands on (2, 0). An odd
    // rotation acts as the even one below it: 3 as 2, 7 as 6.
    struct Case {
        uint32_t rotation;
        CTilePt from, to;
    };
    // A 3 x 2 recipe: its centre is (1, 1).
    const Case cases[] = {
        {0, {0, 0, 5}, {0, 0, 5}}, {1, {0, 0, 5}, {0, 0, 5}}, {4, {0, 0, 5}, {2, 2, 5}}, {2, {0, 0, 5}, {2, 0, 5}},
        {6, {0, 0, 5}, {0, 2, 5}}, {2, {2, 1, 5}, {1, 2, 5}}, {3, {0, 0, 5}, {2, 0, 5}}, {7, {0, 0, 5}, {0, 2, 5}},
    };
    for (const Case& c : cases) {
        CTilePt to(9, 9, 7);
        EXPECT_TRUE(HUTIO::RotatePoint(c.from, to, 3, 2, c.rotation));
        // The expected points carry level 5 while the result keeps 7, so this check and the next
        // can both hold only because tile equality leaves the level out.
        EXPECT_EQ(to, c.to) << c.rotation << " from " << c.from.GetX() << "," << c.from.GetY();
        EXPECT_EQ(to.GetLevel(), 7) << "the level is the destination's";
    }
}

TEST_F(HUTIOTest, AHutIsBuiltFromItsPiecesPlacedByThePlayer)
{
    // A bench, a chair (one tile), a piece of no type and one whose type
    // the database lacks on a 4 x 3 footprint.
    ASSERT_TRUE(
        Read(Rect(4, 3, {{0, 0, 0, kBenchGUID}, {1, 1, 0, 0}, {2, 1, 0, kUnknownGUID}, {3, 2, 0, kChairGUID}})));
    const int32_t objects = GetObjectModule()->GetNumObjects();
    RoomManager::CreateInstance();
    // Gives every tile the same placeholder room first, so the valid room found later must come
    // from PlaceHut working the rooms out again.
    SetRoomEverywhere(kSplitTileRoomID);
    const CTilePt origin(10, 10, 1);
    // No footprint object was made here: building the hut needs just the recipe. The two pieces
    // that cannot be created are passed over without failing the call.
    EXPECT_TRUE(m_io.PlaceHut(&m_recipe, origin, 0));
    EXPECT_FALSE(GameData::GetMemoryMeterWin()->m_skip) << "polling resumed";
    // The bench's two tiles and the chair.
    EXPECT_EQ(GetObjectModule()->GetNumObjects(), objects + 3);
    // Origin plus the piece's tile: the bench at (10 + 0, 10 + 0) and the chair at (10 + 3, 10 +
    // 2).
    for (const CTilePt at : {CTilePt(10, 10, 1), CTilePt(13, 12, 1)}) {
        const cXObject* const piece = ObjectOn(at.GetX(), at.GetY());
        ASSERT_NE(piece, nullptr) << at.GetX() << "," << at.GetY();
        EXPECT_TRUE(piece->IsInWorld());
        EXPECT_TRUE(piece->GetWasPlacedByPlayer());
    }
    // The tiles of the piece with GUID 0 and of the unknown type stay empty.
    EXPECT_EQ(ObjectOn(11, 11), nullptr);
    EXPECT_EQ(ObjectOn(12, 11), nullptr);
    EXPECT_TRUE(VALIDROOMID(GetFixedWorld()->GetRoom(CTilePt(11, 11, 1)))) << "the rooms were computed";

    // A quarter turn takes the chair's tile (3, 2) about the centre (2, 1).
    EXPECT_TRUE(m_io.PlaceHut(&m_recipe, CTilePt(20, 20, 1), 2));
    // The chair's offset from the centre is (1, 1), which turns to (-1, 1), giving tile (1, 2)
    // and, from the origin (20, 20), tile (21, 22).
    const cXObject* const chair = ObjectOn(21, 22);
    ASSERT_NE(chair, nullptr);
    EXPECT_EQ(chair->GetGUID(), kChairGUID);
}

TEST_F(HUTIOTest, WhatStandsOnTheFootprintDecidesTheSpot)
{
    struct Standing {
        int32_t guid, x;
    };
    struct Case {
        const char* what;
        std::vector<Standing> standing;
        bool roofless, roofed;
    };
    // Without a roof in the recipe, a lone window, structure or roof may stay, but a window and a
    // structure together refuse the spot. With a roof, each of them alone refuses it. A person or
    // type 16 does not count in either case, and a chair refuses both.
    const Case cases[] = {
        {"nothing", {}, true, true},
        {"one window", {{kWindowGUID, 10}}, true, false},
        {"one structure", {{kStructureGUID, 12}}, true, false},
        {"a window and a structure", {{kWindowGUID, 10}, {kStructureGUID, 11}}, false, false},
        {"a roof", {{kRoofGUID, 11}}, true, false},
        {"a person and a type 16", {{kCamTestPersonGUID, 10}, {kType16GUID, 12}}, true, true},
        {"a chair", {{kChairGUID, 11}}, false, false},
    };
    for (const bool roofed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (roofed ? ", roofed" : ", roofless"));
            // This single piece decides whether the recipe counts as roofed; the 3 x 1 footprint
            // is the same either way and covers x 10 to 12 on row 10.
            const int32_t piece = roofed ? kRoofGUID : kChairGUID;
            Ready(Rect(3, 1, {{1, 0, 0, piece}}));
            std::vector<cXObject*> made;
            for (const Standing& s : c.standing) made.push_back(StandOn(s.guid, s.x, 10));
            EXPECT_EQ(m_io.IsValidFinalHutLocation(&m_recipe, CTilePt(10, 10, 1), 0), roofed ? c.roofed : c.roofless);
            // The tile entries are cleared before the objects are killed, so no tile is left
            // naming a dead object and the next case starts on an empty row.
            for (int32_t x = 10; x <= 12; ++x) GetObjectModule()->SetTileObjectID(x, 10, 0);
            for (cXObject* object : made)
                if (object) GetObjectModule()->KillObject(object->GetID());
            m_io.DeleteHutPlacementObject();
            m_recipe.ReleaseResources();
        }
    }
}

TEST_F(HUTIOTest, TheFootprintFollowsToEveryInBoundsSpotColouredTileByTile)
{
    Ready(Rect(3, 2));
    cXMTObject* const lead = m_io.GetPlacementObject();
    std::vector<cXMTObject*> tiles;
    InteractorModule::ForEachPart(lead, [&](cXMTObject* part) { tiles.push_back(part); });
    ASSERT_EQ(tiles.size(), 6u);

    // One tile under the spot may not be built on: the spot is refused, the
    // footprint goes there all the same and only that tile shows red.
    GetFixedWorld()->SetFlags(CTilePt(21, 21, 1), 0);
    EXPECT_FALSE(m_io.PlaceHutPlacementObject(&m_recipe, CTilePt(20, 20, 1), 0));
    EXPECT_EQ(CTilePt(lead->GetLocation(), 0), CTilePt(20, 20, 0));
    for (cXMTObject* tile : tiles) {
        const bool bad = tile->GetXOff() == 1 && tile->GetYOff() == 1;
        const IVokInstance* const drawable = tile->GetIVokInstance();
        ASSERT_NE(drawable, nullptr);
        // Masks out the other cursor flags, so the comparison also proves that just one of the two
        // placement bits is set.
        const uint32_t shown =
            drawable->GetCursFlags() & (IVokInstance::kPlacementValid | IVokInstance::kPlacementError);
        EXPECT_EQ(shown, bad ? IVokInstance::kPlacementError : IVokInstance::kPlacementValid)
            << tile->GetXOff() << "," << tile->GetYOff();
    }

    // Past the lot's border nothing moves.
    EXPECT_FALSE(m_io.IsHutPlacementObjectInBounds(&m_recipe, CTilePt(45, 20, 1), 0));
    EXPECT_FALSE(m_io.PlaceHutPlacementObject(&m_recipe, CTilePt(45, 20, 1), 0));
    EXPECT_EQ(CTilePt(lead->GetLocation(), 0), CTilePt(20, 20, 0));
    // Turned a quarter, the 3 x 2 footprint stands 2 x 3 and fits there.
    EXPECT_TRUE(m_io.PlaceHutPlacementObject(&m_recipe, CTilePt(44, 20, 1), 2));
    // The lead's tile (0, 0) turns about (1, 1) to (2, 0), so it stands at x 46 and not 44. The
    // whole footprint covers x 45 to 46 and y 20 to 22, inside the border.
    EXPECT_EQ(CTilePt(lead->GetLocation(), 0), CTilePt(46, 20, 0));

    const int32_t gridTile = int32_t(InteractorModule::PlacementObject::kGridTileGUID);
    // One grid tile object for each footprint tile; deleting the placement object must remove all
    // six, not just the lead.
    EXPECT_EQ(CountOfType(gridTile), 6);
    m_io.DeleteHutPlacementObject();
    EXPECT_EQ(CountOfType(gridTile), 0);
    EXPECT_EQ(m_io.GetPlacementObject(), nullptr);
}

}  // namespace
