// Where the object tools may put an object: the floor test's refusal, the
// slot of a table that takes what the floor refuses, the counter-only code,
// the drop into the slot, and which objects the player may destroy.
#include "target/game/interactor/InteractorPlacement.h"

#include "tests/target/game/simulator/object/ObjectWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace InteractorModule;

class SlottedObject : public TestObject {
public:
    using TestObject::TestObject;
    void AddSlot(StdHeight height)
    {
        ObjectSlot slot;
        slot.height = height;
        fHierSlots.push_back(slot);
    }
};

constexpr uint16_t kTableBit = 1u << (kHeightTable - 1);

class InteractorPlacementTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        GetFixedWorld()->SetSize(16, 16, false);
        Load({TypeRow(128, kPlain)});
        // A counter-height slot first, so the first fitting slot is not the
        // first slot.
        m_table = Floor();
        m_table->AddSlot(kHeightCounter);
        m_table->AddSlot(kHeightTable);
        m_table->SetData(28, 10);
        m_table->Place(Centre(5, 5), 1, nullptr, -1);
        m_plate = Floor();
        m_plate->SetData(kObjDataSlotHeightMask, int16_t(kTableBit | 0x1));
    }

    // An object that may stand on any floor at ground height, out of the
    // world.
    SlottedObject* Floor()
    {
        SlottedObject* const obj = Make<SlottedObject>(kPlain);
        obj->SetData(42, 0x3);
        obj->SetData(kObjDataSlotHeightMask, 0x1);
        return obj;
    }
    static FTilePt Centre(int x, int y)
    {
        FTilePt p(x, y);
        p.CenterOnTile();
        return p;
    }

    SlottedObject* m_table = nullptr;
    SlottedObject* m_plate = nullptr;
};

TEST_F(InteractorPlacementTest, WhatTheFloorRefusesGoesIntoTheTablesFirstFittingSlotAndIsDroppedThere)
{
    FTilePt at(5, 5);
    int level = 0;
    EXPECT_FALSE(CoreIsLegalToPlace(m_plate, at, level));
    EXPECT_EQ(gPlacementError, kPlacementOccupied);
    EXPECT_EQ(at, Centre(5, 5)) << "the caller's point is centred";
    EXPECT_EQ(level, 1);

    PlacementData record;
    FTilePt where(5, 5);
    ASSERT_TRUE(IsLegalToPlaceAtLocation(m_plate, where, &record));
    EXPECT_EQ(record.m_ContainerID, m_table->GetID());
    EXPECT_EQ(record.m_SlotNum, 1);
    EXPECT_TRUE(record.m_bPlacedInSlot);

    // The tool carries the object over the table; the drop lifts it and
    // puts it into the slot the test found.
    m_plate->SetLocation(Centre(5, 5), 1);
    ASSERT_TRUE(FinalUserPlaceObject(m_plate, nullptr));
    EXPECT_EQ(m_table->GetContainedObject(1), m_plate);
    EXPECT_EQ(m_table->GetContainedObject(0), nullptr);
    EXPECT_FALSE(Globs::s_handlingPlacementObject);

    // Now in the world, it is not legal to place until picked up again.
    FTilePt elsewhere(9, 9);
    EXPECT_FALSE(IsLegalToPlaceAtLocation(m_plate, elsewhere, nullptr));
    m_plate->Pickup();
    EXPECT_TRUE(IsLegalToPlaceAtLocation(m_plate, elsewhere, nullptr));
}

TEST_F(InteractorPlacementTest, WithoutAFittingSlotTheRefusalSaysWhy)
{
    struct Case {
        const char* name;
        int16_t mask;
        int32_t code;
    };
    const Case cases[] = {
        {"counter only, no counter slot free", 0x8, kPlacementCounterOnly},
        {"no height at all", 0x0, kPlacementOccupied},
        {"counter or floor", 0x8 | 0x1, kPlacementOccupied},
    };
    // The table's counter slot is taken, so only its table slot is left.
    SlottedObject* const jar = Floor();
    jar->SetData(kObjDataSlotHeightMask, 0x8);
    jar->Place(Centre(5, 5), 1, m_table, 0);
    for (const Case& c : cases) {
        m_plate->SetData(kObjDataSlotHeightMask, c.mask);
        PlacementData record;
        FTilePt at(5, 5);
        EXPECT_FALSE(IsLegalToPlaceAtLocation(m_plate, at, &record)) << c.name;
        EXPECT_EQ(gPlacementError, c.code) << c.name;
        EXPECT_FALSE(record.m_bPlacedInSlot) << c.name;
    }
}

TEST_F(InteractorPlacementTest, OrientingToTheContainerTurnsByTheIncrementAndAZeroIncrementNotAtAll)
{
    m_table->SetData(kObjDataDirection, 4);
    struct Case {
        int16_t increment;
        int16_t facing;
    };
    for (const Case c : {Case{2, 4}, Case{1, 4}, Case{0, 0}}) {
        m_plate->SetData(kObjDataDirection, 0);
        m_plate->SetData(kObjDataRotationIncrement, c.increment);
        PlacementData record;
        record.m_bOrientToContainer = true;
        FTilePt at(5, 5);
        ASSERT_TRUE(IsLegalToPlaceAtLocation(m_plate, at, &record)) << c.increment;
        EXPECT_EQ(m_plate->GetData(kObjDataDirection), c.facing) << c.increment;
    }
}

TEST_F(InteractorPlacementTest, ATableHoldingAPlateCannotBeDestroyedEmptiedItCan)
{
    EXPECT_FALSE(CanObjectBeDestroyed(m_table)) << "without the player's delete flag";
    m_table->SetData(kObjDataUserFlags, kUserFlagDeletable);
    m_plate->Place(Centre(5, 5), 1, m_table, 0);
    ASSERT_EQ(m_table->GetContainedObject(0), m_plate);
    EXPECT_FALSE(CanObjectBeDestroyed(m_table));
    const int16_t id = m_table->GetID();
    EXPECT_FALSE(DestroyObject(m_table));
    EXPECT_EQ(GetObjectFromInt16(id), m_table);

    m_plate->Pickup();
    EXPECT_TRUE(CanObjectBeDestroyed(m_table));
    EXPECT_TRUE(DestroyObject(m_table));
    EXPECT_EQ(GetObjectFromInt16(id), nullptr);
}

}  // namespace
