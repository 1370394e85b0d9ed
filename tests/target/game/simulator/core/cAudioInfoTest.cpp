// What the sound layer learns of objects: a person's position in world
// units, its values for sound programs from its neighbour record, and zero
// for anything that is not a person.
#include "target/game/simulator/core/cAudioInfo.h"
#include "tests/target/game/simulator/core/AudioWorld.h"

#include <gtest/gtest.h>

namespace {

// Checks the static queries of cAudioInfo against a small world: a test places a lamp or a person,
// asks about it by id and compares the number or position that comes back. SetUp fixes the two
// inputs that do not belong to the object, global 0 as the hour and room 5 with its area, while
// PersonWithRecord attaches the neighbour record that skills and personality are read from.
class cAudioInfoTest : public AudioWorld {
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        m_sim->SetGlobal(0, 9);
        Room* const room = RoomManager::GetRoomManager()->GetNewRoom(5);
        ASSERT_NE(room, nullptr);
        room->fArea = 24;  // half-tiles: 12 whole tiles
    }

    cXPerson* PersonWithRecord()
    {
        cXPerson* const person = StandAt<cXPerson>(kAudioPersonGUID, 3.0f, 4.0f);
        Neighbor* const record = m_hood->FindNeighborByType(person->GetSelector());
        EXPECT_NE(record, nullptr);
        // ASSERT_NE needs a function returning void, so this helper reports a missing record with
        // EXPECT_NE and must guard the pointer itself.
        if (record) person->SetNeighbor(record);
        return person;
    }
};

TEST_F(cAudioInfoTest, ALampAnswersZeroForEveryIndexEvenHourAndRoom)
{
    TestObject* const lamp = StandAt(kAudioLampGUID, 3.0f, 4.0f);
    // Field 29 is the room number. The lamp stands in the room SetUp made, so a zero room size
    // cannot come from a missing room.
    lamp->SetData(29, 5);
    // The loop also asks one index below the table and kAI_DataCount just past it.
    for (int idx = -1; idx <= cAudioInfo::kAI_DataCount; ++idx)
        EXPECT_EQ(cAudioInfo::GetObjectData(lamp->GetID(), cAudioInfo::DataIdx(idx)), 0) << idx;
    EXPECT_EQ(cAudioInfo::GetObjectData(999, cAudioInfo::kAI_Hour), 0) << "no such object";
}

TEST_F(cAudioInfoTest, APersonAnswersFromItsRecordTruncatingTowardZero)
{
    cXPerson* const person = PersonWithRecord();
    Neighbor* const record = person->GetNeighbor();
    ASSERT_NE(record, nullptr);
    // Record values are divided by ten and the fraction dropped: 47 gives 4, -47 gives -4 where
    // rounding down would give -5, and -9 gives 0.
    const struct {
        cAudioInfo::DataIdx idx;
        int32_t entry;
        int16_t value;
        int expected;
    } cases[] = {
        {cAudioInfo::kAI_CookingSkill, 9, 47, 4},
        {cAudioInfo::kAI_CleaningSkill, 8, -47, -4},
        {cAudioInfo::kAI_CreativitySkill, 14, 10, 1},
        {cAudioInfo::kAI_SocialSkill, 10, 99, 9},
        {cAudioInfo::kAI_RepairSkill, 11, 20, 2},
        {cAudioInfo::kAI_GardeningSkill, 12, 30, 3},
        {cAudioInfo::kAI_MusicSkill, 13, 40, 4},
        {cAudioInfo::kAI_LiteracySkill, 15, 50, 5},
        {cAudioInfo::kAI_PhysicalSkill, 16, 60, 6},
        {cAudioInfo::kAI_LogicSkill, 17, 70, 7},
        {cAudioInfo::kAI_Nice, 1, 81, 8},
        {cAudioInfo::kAI_Active, 2, 19, 1},
        {cAudioInfo::kAI_Generous, 3, -9, 0},
        {cAudioInfo::kAI_Playful, 4, 100, 10},
        {cAudioInfo::kAI_Outgoing, 5, -100, -10},
        {cAudioInfo::kAI_Neat, 6, 33, 3},
    };
    for (const auto& c : cases) record->SetNeighborPersonData(c.entry, c.value);
    for (const auto& c : cases) EXPECT_EQ(cAudioInfo::GetObjectData(person->GetID(), c.idx), c.expected) << c.idx;

    EXPECT_EQ(cAudioInfo::GetObjectData(person->GetID(), cAudioInfo::kAI_Hour), 9);
    EXPECT_EQ(cAudioInfo::GetObjectData(person->GetID(), cAudioInfo::kAI_Age), 1);
    EXPECT_EQ(cAudioInfo::GetObjectData(person->GetID(), cAudioInfo::kAI_Gender), 1) << "no male description";
    // The mood comes from motive 3, a float, not from the record: -47.9 / 10 is -4.79, cut to -4.
    person->SetMotive(3, -47.9f);
    EXPECT_EQ(cAudioInfo::GetObjectData(person->GetID(), cAudioInfo::kAI_Mood), -4);
    EXPECT_EQ(cAudioInfo::GetObjectData(person->GetID(), cAudioInfo::kAI_DataCount), 0);
}

TEST_F(cAudioInfoTest, RoomSizeIsTheRoomsAreaOrAHundredOutside)
{
    cXPerson* const person = PersonWithRecord();
    // Room 0 counts as outside and has the fixed size 100; room 5 gives its area of 24 half-tiles
    // halved, 12.
    person->SetData(29, 0);
    EXPECT_EQ(cAudioInfo::GetObjectData(person->GetID(), cAudioInfo::kAI_RoomSize), 100);
    person->SetData(29, 5);
    EXPECT_EQ(cAudioInfo::GetObjectData(person->GetID(), cAudioInfo::kAI_RoomSize), 12);
}

TEST_F(cAudioInfoTest, PositionsAreInWorldUnitsWithTheTileAxesSwapped)
{
    // The height of 32 comes back as 2.0, sixteen to a world unit.
    TestObject* const lamp = StandAt(kAudioLampGUID, 10.5f, 3.25f, 32.0f);
    cAudioWorldCoord at;
    ASSERT_TRUE(cAudioInfo::GetObjectPosition(lamp->GetID(), at));
    EXPECT_EQ(at.mX, 10.5f);
    EXPECT_EQ(at.mY, 3.25f);
    EXPECT_EQ(at.mZ, 2.0f);
    EXPECT_EQ(at.mLevel, 1);
    EXPECT_FALSE(cAudioInfo::GetObjectPosition(999, at));
}

TEST_F(cAudioInfoTest, TheSpeedIsTheSimulators)
{
    m_sim->SetSpeed(cSimulator::kSpeedFast);
    EXPECT_EQ(cAudioInfo::CurrentZadSpeed(), cSimulator::kSpeedFast);
}

}  // namespace
