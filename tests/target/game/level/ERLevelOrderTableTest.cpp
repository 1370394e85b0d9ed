// The level's order table: the order entries are drawn in, the pool and its
// overflow to the main heap, the state set before a callback, the room lists
// of floor entries and the occlusion of instances below a room's floor.
#include "target/game/level/ERLevel.h"

#include "common/base/tovalloc/FastAllocPool.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/ERC.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/level/EIFloor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The entries each callback was called with, in order, and their first
// parameters (the entries are freed once drawn).
std::vector<EOrderTableData*> g_otDrawn;
std::vector<uintptr_t> g_otDrawnParams;
void RecordOrderTableEntry(ELevelDrawData&, EOrderTableData* e)
{
    // The pointer is kept only to be compared or counted: DrawOrderTable frees its entries, so
    // nothing may read through g_otDrawn afterwards. That is why the parameter is copied out here,
    // while the entry is still alive.
    g_otDrawn.push_back(e);
    g_otDrawnParams.push_back(e->callbackParam1);
}

// Remembers the alpha and lights the level sends.
class OrderTableRC : public ERC {
public:
    void SetAlpha(float alpha) override { alphas.push_back(alpha); }
    // The parameter hides the member of the same name, so the push needs this-> to reach the
    // vector.
    void Lights(const ELights* lights) override { this->lights.push_back(lights); }
    std::vector<float> alphas;
    std::vector<const ELights*> lights;
};

// An instance whose rooms are set by the test.
struct SidedInstance : EInstance {
    int16_t thisRoom[2] = {0, 0};
    int16_t otherRoom[2] = {-1, -1};
    SidedInstance()
    {
        // The callback data is the address of this object's own array, so a test can change
        // thisRoom or otherRoom after construction and the next query sees the new values. Element
        // 0 is handed back as the room id and element 1 as the group.
        RegisterThisSideFn(reinterpret_cast<uintptr_t>(thisRoom), &Side);
        RegisterOtherSideFn(reinterpret_cast<uintptr_t>(otherRoom), &Side);
    }
    static void Side(uintptr_t data, bool, int16_t& roomId, int16_t& group)
    {
        roomId = reinterpret_cast<const int16_t*>(data)[0];
        group = reinterpret_cast<const int16_t*>(data)[1];
    }
};

// The entry pool is reached through a static function and shared by every ERLevel, so the absolute
// block counts checked below hold only if earlier levels have given all their entries back. A full
// pool has 256 free blocks.
class ERLevelOrderTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorders are globals and outlive each fixture, so entries left from an earlier test
        // would spoil the comparisons.
        g_otDrawn.clear();
        g_otDrawnParams.clear();
        m_level.m_dd.prc = &m_rc;
        m_level.m_dd.vEyePos = EVec3(0.0f, 0.0f, 5.0f);
    }
    void Insert(const EVec3& pos, int32_t sortMode, int32_t sortOffset, uintptr_t param1)
    {
        // This entry is gone when Insert returns, yet drawing happens later, so the table has to
        // work on its own copy. pvPos points at the caller's vector, which the callers keep alive
        // until after the draw.
        EOrderTableData d;
        d.pvPos = &pos;
        d.sortMode = sortMode;
        d.sortOffset = sortOffset;
        d.callbackParam1 = param1;
        d.pInstance = &m_instance;
        d.pfnCallback = &RecordOrderTableEntry;
        m_level.InsertInOrderTable(d);
    }

    // Declared before m_level and so destroyed after it, because the level holds this object's
    // address in m_dd.prc.
    OrderTableRC m_rc;
    ERLevel m_level;
    EInstance m_instance;
};

TEST_F(ERLevelOrderTableTest, EntriesDrawByPassThenFartherThenLargerOffsetThenSmallerParam)
{
    const EVec3 near(1.0f, 0.0f, 0.0f);
    const EVec3 far(0.0f, 3.0f, -9.0f);  // height does not count
    const EVec3 nearToo(0.0f, 1.0f, 40.0f);
    Insert(near, 0x2000, 0, 1);
    Insert(far, 0x2000, 0, 2);
    Insert(near, 0x2400, 0, 3);
    Insert(near, 0x12345, 0, 4);  // pass 0x2200
    Insert(nearToo, 0x2000, 5, 5);
    Insert(near, 0x2000, 5, 9);
    Insert(near, 0x2000, 5, 7);
    Insert(near, 0x2000, 0, 1);  // equal in every key to the first
    ASSERT_EQ(m_level.m_orderTable.entries, 8);
    EXPECT_EQ(m_level.m_orderTable.head->sortMode, 0x2000);
    // New entries go in at the head, so the one behind it is the second last inserted, parameter
    // 7, whose offset of 5 is kept as a float.
    EXPECT_EQ(m_level.m_orderTable.head->pNext->sortOrderValue2, 5.0f);

    m_level.DrawOrderTable();
    // In pass 0x2000 the entry 3 units away horizontally comes first (2). The others are all 1
    // unit away, so offset 5 goes ahead of offset 0, and within offset 5 the parameters rise: 5,
    // 7, 9. The two equal entries follow, then pass 0x2200 (4) and pass 0x2400 (3), although 3 was
    // inserted before 4.
    EXPECT_EQ(g_otDrawnParams, (std::vector<uintptr_t>{2, 5, 7, 9, 1, 1, 4, 3}));
    EXPECT_EQ(m_level.m_orderTable.entries, 0);
    EXPECT_EQ(m_level.m_orderTable.head, nullptr);
    ASSERT_FALSE(m_rc.alphas.empty());
    EXPECT_EQ(m_rc.alphas.back(), 1.0f);
    EXPECT_EQ(ERLevel::GetOTDPool().CountFreeBlocks(), 256);
}

TEST_F(ERLevelOrderTableTest, EqualEntriesKeepTheListOrderNewestFirst)
{
    const EVec3 p(2.0f, 2.0f, 0.0f);
    for (uintptr_t i = 0; i < 40; ++i) Insert(p, 0x2000, 0, 0);
    std::vector<EOrderTableData*> listed;
    // The list has to be walked before the draw, which empties it. With all keys equal, the sort
    // must leave the 40 entries as they were linked.
    for (EOrderTableData* e = m_level.m_orderTable.head; e; e = e->pNext) listed.push_back(e);
    m_level.DrawOrderTable();
    EXPECT_EQ(g_otDrawn, listed);
}

TEST_F(ERLevelOrderTableTest, ThePoolOverflowsToTheMainHeapAndEachEntryGoesBackWhereItCameFrom)
{
    ASSERT_NE(MainHeap(), nullptr);
    const EVec3 p(1.0f, 1.0f, 0.0f);
    // The first 256 entries use up the pool and the last, with i = 256, has to come from the main
    // heap. Being the newest, it is the head checked below.
    for (int i = 0; i < 257; ++i) Insert(p, 0x2000, 0, uintptr_t(i));
    EXPECT_EQ(ERLevel::GetOTDPool().CountFreeBlocks(), 0);
    EOrderTableData* const newest = m_level.m_orderTable.head;
    EXPECT_FALSE(ERLevel::GetOTDPool().BlockIsInPool(newest));
    EXPECT_EQ(MainHeap()->FindHeapForAddress(newest), MainHeap());
    m_level.DrawOrderTable();
    EXPECT_EQ(g_otDrawn.size(), 257u);
    EXPECT_EQ(ERLevel::GetOTDPool().CountFreeBlocks(), 256);
    EXPECT_EQ(ERLevel::CountDroppedOTDs(), 0);

    Insert(p, 0x2000, 0, 1);
    m_level.DrawOrderTable();
    // The recorder is not cleared between the two draws, so 257 + 1 = 258.
    EXPECT_EQ(g_otDrawn.size(), 258u) << "a single entry is drawn too";
    EXPECT_EQ(ERLevel::GetOTDPool().CountFreeBlocks(), 256);
}

TEST_F(ERLevelOrderTableTest, OnlyADrawnEntrySetsLightsAndAlpha)
{
    ELights lights{};
    m_instance.SetInstAlpha(0.25f);
    EOrderTableData raw;
    raw.pfnCallback = &RecordOrderTableEntry;
    raw.pLights = &lights;
    // With this flag the callback still runs, but neither lights nor alpha are sent, even though
    // pLights is set.
    raw.m_flags = 0x4;
    m_level.DrawOrderTableEntry(&raw, &m_rc);
    EXPECT_EQ(g_otDrawn.size(), 1u);
    EXPECT_TRUE(m_rc.lights.empty());
    EXPECT_TRUE(m_rc.alphas.empty());

    EOrderTableData lit = raw;
    lit.m_flags = 0;
    lit.pInstance = &m_instance;
    m_level.DrawOrderTableEntry(&lit, &m_rc);
    // The second draw repeats the alpha but not the lights, since the same pointer is already
    // current.
    m_level.DrawOrderTableEntry(&lit, &m_rc);
    EXPECT_EQ(m_rc.lights, (std::vector<const ELights*>{&lights})) << "sent once while current";
    EXPECT_EQ(m_rc.alphas, (std::vector<float>{0.25f, 0.25f}));
}

TEST_F(ERLevelOrderTableTest, TheListsOutsideTheTableKeepTheirOwnOrderAndOwners)
{
    EOrderTableData d;
    for (const int32_t mode : {0x3000, 0x1000, 0x2000, 0x1000}) {
        d.sortMode = mode;
        d.callbackParam1 = uintptr_t(mode + 1);
        // The same d is refilled on each pass, so the list must copy it. Each copy is linked in at
        // its place by rising sortMode, not at the head.
        m_level.InsertInDOFForegroundObjectList(d);
    }
    std::vector<int32_t> modes;
    for (EOrderTableData* e = m_level.m_DOFForegroundItems; e; e = e->pNext) modes.push_back(e->sortMode);
    EXPECT_EQ(modes, (std::vector<int32_t>{0x1000, 0x1000, 0x2000, 0x3000}));

    EOrderTableData mine;
    EOrderTableData alsoMine;
    // House objects are not copied: the caller's own entry is linked in at the head through its
    // pNext, so it remains the caller's to keep alive.
    m_level.InsertHouseObject(&mine);
    m_level.InsertHouseObject(&alsoMine);
    EXPECT_EQ(m_level.m_houseObjectList, &alsoMine);
    EXPECT_EQ(alsoMine.pNext, &mine);
}

TEST_F(ERLevelOrderTableTest, FloorEntriesAreFiledByRoomAndLeaveWithTheirInstance)
{
    EOrderTableData d;
    m_level.RegisterFloor(d);
    EXPECT_EQ(ERLevel::GetOTDPool().CountFreeBlocks(), 256) << "no room lists yet";

    // There is one list more than there are rooms, for instances outside them, so even a count of
    // 0 gives a list at index 0.
    m_level.SetRoomCount(0);
    ASSERT_NE(m_level.m_floorItemsPerRoom, nullptr);
    EXPECT_EQ(m_level.m_floorItemsPerRoom[0], nullptr);

    m_level.SetRoomCount(3);
    SidedInstance inRoom2;
    inRoom2.thisRoom[1] = 2;
    SidedInstance outside;
    struct Case {
        int16_t group;
        int32_t index;
    };
    // With 3 rooms, groups 0 to 2 are their own index, while -1 and 3 are out of range and share
    // the extra index 3.
    for (const Case c : {Case{-1, 3}, Case{3, 3}, Case{0, 0}, Case{2, 2}}) {
        outside.thisRoom[1] = c.group;
        EXPECT_EQ(m_level.GetRoomIndex(&outside), c.index) << c.group;
    }
    // The loop left the group at 2, which would file this instance together with inRoom2.
    outside.thisRoom[1] = -1;
    d.pInstance = &inRoom2;
    m_level.RegisterFloor(d);
    // Registering the same entry again adds a second copy, so the three calls take 256 - 253 = 3
    // blocks. Unregistering the instance must then remove both of its copies.
    m_level.RegisterFloor(d);
    d.pInstance = &outside;
    m_level.RegisterFloor(d);
    ASSERT_NE(m_level.m_floorItemsPerRoom[2], nullptr);
    ASSERT_NE(m_level.m_floorItemsPerRoom[2]->pNext, nullptr);
    ASSERT_NE(m_level.m_floorItemsPerRoom[3], nullptr);
    EXPECT_EQ(ERLevel::GetOTDPool().CountFreeBlocks(), 253);

    m_level.UnregisterFloorOTDs(&inRoom2);
    EXPECT_EQ(m_level.m_floorItemsPerRoom[2], nullptr);
    EXPECT_EQ(m_level.m_floorItemsPerRoom[3]->pInstance, &outside);
    m_level.SetRoomCount(1);
    EXPECT_EQ(ERLevel::GetOTDPool().CountFreeBlocks(), 256) << "a new room count frees every list";
}

TEST_F(ERLevelOrderTableTest, ALevelThatGoesFreesWhatItCopiedAndDirtiesTheWallArray)
{
    // The flag is static, so it is cleared first in case an earlier level left it set.
    SAnimator2::s_bwallArrayDirty = false;
    {
        ERLevel level;
        const EVec3 p(1.0f, 2.0f, 0.0f);
        EOrderTableData d;
        d.pvPos = &p;
        level.InsertInOrderTable(d);
        level.InsertInDOFForegroundObjectList(d);
        level.SetRoomCount(2);
        level.RegisterFloor(d);
        EOrderTableData house;
        level.InsertHouseObject(&house);
        // The order table, the foreground list and the floor list hold one copy each. The house
        // entry takes no block.
        EXPECT_EQ(ERLevel::GetOTDPool().CountFreeBlocks(), 253);
    }
    EXPECT_EQ(ERLevel::GetOTDPool().CountFreeBlocks(), 256);
    EXPECT_TRUE(SAnimator2::ShouldUpdateWallArray());
}

TEST_F(ERLevelOrderTableTest, AnInstanceBelowItsRoomsFloorIsOccluded)
{
    m_level.SetRoomCount(2);
    EIFloor floor;
    floor.m_occludeHeight = 1.5f;
    // Floors are looked up by the group, not the room id: the cases below use room id 4 with group
    // 1 to reach this floor.
    m_level.m_floorPerRoom[1] = &floor;
    struct Case {
        const char* name;
        int16_t room[2];
        int16_t other[2];
        uint8_t bothSides;
        float top;
        bool occluded;
    };
    const Case cases[] = {
        {"no room", {-1, 1}, {-1, -1}, 0, 0.0f, true},
        {"the level's room 0", {0, 0}, {-1, -1}, 0, 0.0f, false},
        {"one-sided, below the floor's height", {4, 1}, {-1, -1}, 0, 1.0f, true},
        {"one-sided, above it", {4, 1}, {-1, -1}, 0, 2.0f, false},
        {"a room without a floor", {4, 2}, {-1, -1}, 0, 1.0f, false},
        {"both sides, the other outside", {4, 1}, {0, 0}, 1, 1.0f, false},
        {"both sides, both with rooms", {4, 1}, {5, 1}, 1, 1.0f, false},
    };
    // A top of 1.0 is under the floor's 1.5 and is occluded, while 2.0 is not. An instance lit
    // from both sides stays visible even at 1.0.
    for (const Case& c : cases) {
        SidedInstance inst;
        inst.thisRoom[0] = c.room[0];
        inst.thisRoom[1] = c.room[1];
        inst.otherRoom[0] = c.other[0];
        inst.otherRoom[1] = c.other[1];
        inst.m_isLitFromBothSides = c.bothSides;
        inst.m_bPos.vMax.z = c.top;
        EXPECT_EQ(m_level.ObjectShouldBeOccluded(&inst), c.occluded) << c.name;
    }
}

}  // namespace
