// The house: a lot written into a house of the save image and read back
// (the simulator record with its fallback id, the house record of either
// version, the grid and the objects), the lot's values and family flags,
// live mode's preparation and the world events it relays.
#include "tests/target/game/simulator/core/LotWorld.h"

#include "target/game/simulator/core/ReconLoadSave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes are copied out, so the result outlives the handle. HouseRecord relies on this when it
// frees its blob right after the call.
Bytes BlobBytes(const Memory::HandleNode* blob)
{
    const auto* p = static_cast<const uint8_t*>(blob->ptr);
    return Bytes(p, p + Memory::HGetSize(blob));
}

// A resource that is missing and one that is there without data both come back empty, so a caller
// that needs the record has to check for an empty result first.
Bytes Resource(NghResFile& file, int32_t type, int16_t id)
{
    const Memory::HandleNode* const h = file.GetByID(type, id, nullptr);
    return h ? BlobBytes(h) : Bytes();
}

// A failed ASSERT in here returns from this helper alone and the calling test runs on, because
// gtest's fatal checks leave just the function they stand in. The one-byte buffer holds nothing
// but the terminator, so the resource goes in without a name.
void PutResource(NghResFile& file, int32_t type, int16_t id, const Bytes& bytes)
{
    Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(bytes.size()));
    ASSERT_NE(h, nullptr);
    std::memcpy(Memory::HLock(h), bytes.data(), bytes.size());
    char none[1] = {};
    ASSERT_EQ(file.Add(h, type, id, StringBuffer(none, sizeof none), false), 0);
}

class HouseTest : public LotWorld {
protected:
    // The base set-up has to run first, since m_image is used right after it. House 2 is where
    // SaveFile and LoadFile then work, until a test picks another number or brings its own image.
    void SetUp() override
    {
        LotWorld::SetUp();
        m_image->SetCurrentHouse(2);
    }

    // The house record alone, as a blob of that version.
    Bytes HouseRecord(House& house, int32_t version)
    {
        Memory::HandleNode* const blob = ReconSaveObject(&house, House::kHousResType, version);
        // EXPECT with a separate return, not ASSERT: gtest's fatal checks need a function that
        // returns void, and this one returns the bytes.
        EXPECT_NE(blob, nullptr);
        if (!blob) return {};
        Bytes bytes = BlobBytes(blob);
        Memory::HFree(blob);
        return bytes;
    }
};

// Every saved value is changed between the save and the load, so a value that LoadFile failed to
// restore would show up as the later one. Globals 44 and 9 go back to the lot's state, 77 and 0,
// while the kept global holds the 42 it was given after the save.
TEST_F(HouseTest, ASavedLotLoadsBackWithItsClockDescriptionGridAndObjects)
{
    m_house->SetHouseDesc("beach hut");
    m_sim->SetGameTime(2001, 3, 4, 15, 30, 8);
    m_sim->SetGlobal(44, 77);
    GetFixedWorld()->SetFloor(CTilePt(3, 4, 1), 7);
    Make(kPlain)->SetData(3, 1234);
    ASSERT_EQ(m_house->SaveFile(m_image.get()), 0);

    m_house->SetHouseDesc("other");
    m_sim->SetGameTime(2005, 1, 1, 1, 1, 1);
    m_sim->SetGlobal(44, 0);
    m_sim->SetGlobal(cSimulator::kGlobalKeptAcrossLots, 42);
    m_sim->SetGlobal(9, 5);
    GetFixedWorld()->SetFloor(CTilePt(3, 4, 1), 0);
    // Two more objects make three on the lot before the load. One that merely added the saved
    // object, or left the present ones alone, would fail the check that the first object has no
    // next.
    Make(kPlain);
    Make(kPlain);

    // Starts at -1, which is no expected result, so the check also proves that LoadFile stored a
    // version.
    int32_t version = -1;
    EXPECT_EQ(m_house->LoadFile(m_image.get(), &version), 0);
    EXPECT_EQ(version, GetSaveFileVersion());
    EXPECT_STREQ(m_house->GetHouseDesc().c_str(), "beach hut");
    EXPECT_EQ(Date(), (std::vector<int16_t>{2001, 3, 4, 15, 30, 8}));
    EXPECT_EQ(m_sim->GetGlobal(44), 77);
    EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalKeptAcrossLots), 42) << "the run's global is not the lot's";
    EXPECT_EQ(m_sim->GetGlobal(9), 0);
    EXPECT_EQ(GetFixedWorld()->GetFloor(CTilePt(3, 4, 1)), 7);
    ASSERT_NE(m_module->GetFirst(), nullptr);
    EXPECT_EQ(m_module->GetFirst()->GetNext(), nullptr) << "the lot's objects replace those of before";
    EXPECT_EQ(m_module->GetFirst()->GetData(3), 1234);
}

// The record that SaveFile wrote under id 1 is moved to id 0 with its bytes unchanged. The version
// reported therefore depends on the id where the record was found, not on its contents.
TEST_F(HouseTest, ASimulatorRecordOnlyUnderIdZeroLoadsAsVersionZero)
{
    m_sim->SetGlobal(44, 55);
    ASSERT_EQ(m_house->SaveFile(m_image.get()), 0);
    const Bytes record = Resource(*m_image, House::kSimiResType, 1);
    ASSERT_FALSE(record.empty());
    // The record under id 1 has to go, or LoadFile could still find it there and the fallback
    // would not be reached.
    ASSERT_EQ(m_image->Remove(m_image->GetByID(House::kSimiResType, 1, nullptr)), 0);
    PutResource(*m_image, House::kSimiResType, 0, record);
    // Cleared after the save, so the 55 checked below can come from nowhere but the moved record.
    m_sim->SetGlobal(44, 0);

    int32_t version = -1;
    EXPECT_EQ(m_house->LoadFile(m_image.get(), &version), 0);
    EXPECT_EQ(version, 0) << "whatever version the record has";
    EXPECT_EQ(m_sim->GetGlobal(44), 55);
}

// This test writes nothing into house 7. The load still answers 0, reports version 0 and clears
// the description set before it, so text from an earlier lot does not linger.
TEST_F(HouseTest, ALotWithoutRecordsStillLoadsWithAnEmptyDescription)
{
    m_house->SetHouseDesc("kept?");
    m_image->SetCurrentHouse(7);
    int32_t version = -1;
    EXPECT_EQ(m_house->LoadFile(m_image.get(), &version), 0);
    EXPECT_EQ(version, 0);
    EXPECT_STREQ(m_house->GetHouseDesc().c_str(), "");
    EXPECT_EQ(m_house->LoadFile(m_image.get(), nullptr), 0) << "no version asked for";
}

// Version 90 is the first of the two sizes without the obsolete words: the same house saved as 89
// is 48 bytes longer, all at the end and all zero.
TEST_F(HouseTest, OldHouseRecordsCarryTwelveObsoleteWords)
{
    m_house->SetHouseDesc("ab");
    const Bytes v89 = HouseRecord(*m_house, 89);
    const Bytes v90 = HouseRecord(*m_house, 90);
    ASSERT_GT(v90.size(), size_t(ReconBuilder::kHeaderSize));
    // Three 32-bit words stored low byte first: a zero, the version 90, and the type, whose
    // letters therefore read backwards.
    EXPECT_EQ(Bytes(v90.begin(), v90.begin() + 12), (Bytes{0, 0, 0, 0, 90, 0, 0, 0, 'S', 'U', 'O', 'H'}));
    ASSERT_EQ(v89.size(), v90.size() + 48) << "twelve 32-bit words";
    // The comparison skips the first 12 bytes because the version word in them differs, 89 against
    // 90. Everything after it must match up to the end of the shorter record.
    EXPECT_TRUE(std::equal(v90.begin() + 12, v90.end(), v89.begin() + 12)) << "the description comes first";
    EXPECT_EQ(Bytes(v89.end() - 48, v89.end()), Bytes(48, 0));

    Bytes old = v89;
    // The trailing words are filled with something other than zero, so the load succeeds below
    // whatever they contain and not just because they were zero.
    std::fill(old.end() - 48, old.end(), uint8_t(0x5A));
    Memory::HandleNode* const blob = Memory::HAlloc_nodbg(int32_t(old.size()));
    ASSERT_NE(blob, nullptr);
    std::memcpy(Memory::HLock(blob), old.data(), old.size());
    // A fresh house, so the "ab" found after the load can only have been read from the blob.
    House other;
    int32_t version = 0;
    EXPECT_EQ(ReconLoadObject(&other, blob, House::kHousResType, &version), 0);
    EXPECT_EQ(version, 89);
    EXPECT_STREQ(other.GetHouseDesc().c_str(), "ab") << "the obsolete words are read and dropped";
    Memory::HFree(blob);
}

// SaveFile works through the simulator record, the house record and the objects even if one of
// them is refused, and returns the error at the end. A caller that gets -9 must expect a partly
// written house.
TEST_F(HouseTest, SavingReportsTheFirstFailureButStillWritesTheRest)
{
    struct Case {
        int32_t refused;
        // The last row refuses type 0, which matches none of the records counted here, so it
        // serves as the plain successful save.
        int32_t error;
    } const cases[] = {{House::kSimiResType, -9}, {House::kHousResType, -9}, {0, 0}};
    for (const Case& c : cases) {
        // A new image for each case, as the counts below would otherwise include what the case
        // before had stored.
        RefusingImage image;
        image.SetCurrentHouse(3);
        image.m_refused = c.refused;
        EXPECT_EQ(m_house->SaveFile(&image), c.error) << c.refused;
        EXPECT_EQ(image.Count(ObjectModule::kObjMResType), 1) << "the objects are saved all the same";
        EXPECT_EQ(image.Count(House::kSimiResType), c.refused == House::kSimiResType ? 0 : 1);
    }
}

// One object drives both flags through its data word 59: with 1 the family has a phone, with 9 it
// has a baby. The family lives on this test's stack, so the house must let go of it before the
// test ends.
TEST_F(HouseTest, TheLotsValuesAndFamilyFlagsComeFromItsObjects)
{
    FamilyImpl family(1);
    m_house->SetFamily(&family);
    cXObject* const phone = Make(kPlain);
    phone->SetData(59, 1);
    // -1 marks the values as not computed. The lot adds up to 0 here, so a 0 afterwards proves
    // that the computation ran.
    m_sim->SetObjectsValue(-1);
    m_sim->SetArchValue(-1);

    House::ComputeAndStoreLotData();
    EXPECT_TRUE(family.GetHasPhone());
    EXPECT_FALSE(family.GetHasBaby());
    EXPECT_EQ(m_sim->GetObjectsValue(), 0);
    EXPECT_EQ(m_sim->GetArchValue(), 0);

    // The same object now gives the other flag, and the phone flag has to go off again: each run
    // works the flags out afresh instead of adding to those of the run before.
    phone->SetData(59, 9);
    House::ComputeAndStoreLotData();
    EXPECT_FALSE(family.GetHasPhone());
    EXPECT_TRUE(family.GetHasBaby());

    m_sim->SetArchValue(-1);
    m_sim->SetMode(cSimulator::kZadMode);
    m_house->PrepareForBudgetWindow();
    EXPECT_EQ(m_sim->GetArchValue(), -1) << "not while the lot is lived in";
    m_sim->SetMode(cSimulator::kBuildMode);
    m_house->PrepareForBudgetWindow();
    EXPECT_EQ(m_sim->GetArchValue(), 0);
    m_house->SetFamilyToNull();
}

// The same person is asked about twice, and nothing but the house's family changes in between.
// Without a family both questions must answer false instead of failing. With one, the match goes
// by the person's type, which is what AddMember was given.
TEST_F(HouseTest, WithoutAFamilyNobodyIsNativeOrResident)
{
    cXPerson* const person = m_module->CreateNeighbor(AddNeighbor(kPersonType));
    ASSERT_NE(person, nullptr);
    EXPECT_FALSE(House::IsResident(person));
    EXPECT_FALSE(House::IsNative(person));
    FamilyImpl family(1);
    family.AddMember(kPersonType);
    m_house->SetFamily(&family);
    EXPECT_TRUE(House::IsResident(person));
    EXPECT_TRUE(House::IsNative(person));
    m_house->SetFamilyToNull();
}

TEST_F(HouseTest, LiveModeAndRoomEventsRecomputeTheRooms)
{
    // A room whose statistics are stale: only a recomputation corrects them.
    Room* const room = GetRoomManager()->GetNewRoom(3);
    ASSERT_NE(room, nullptr);
    room->AbsorbNewRoomList({CTilePt(5, 5, 1)});
    // 99 is an area this one-tile room cannot have. Clearing the dirty flag afterwards matters,
    // because a room still marked would be recomputed by the room event as well and the two paths
    // could not be told apart.
    const auto stale = [room] {
        room->fArea = 99;
        room->SetDirty(false);
    };
    stale();
    m_sim->SetArchValue(-1);
    m_house->EnterLiveMode();
    EXPECT_NE(room->fArea, 99) << "every room's score is taken as changed";
    EXPECT_EQ(m_sim->GetArchValue(), 0) << "and the lot's values computed";

    stale();
    // The event is accepted although no room is marked: the return value tells that the command
    // was the house's, not that anything was recomputed.
    EXPECT_TRUE(m_house->DoCommand(kCmdRoomsChanged, 1));
    EXPECT_EQ(room->fArea, 99) << "rooms not marked keep their statistics";
    room->SetDirty(true);
    EXPECT_TRUE(m_house->DoCommand(kCmdRoomsChanged, 1));
    EXPECT_NE(room->fArea, 99);
}

// -5 cut to 16 bits is 65536 - 5 = 65531, or 0xFFFB. A room is requested under that very number,
// so a handler that shortened the argument and looked it up would mark it and be caught here.
TEST_F(HouseTest, RoomScoreCommandsMarkTheirRoomButNeverTheNoRoomNumber)
{
    RoomManager& rooms = *GetRoomManager();
    Room* const three = rooms.GetNewRoom(3);
    ASSERT_NE(three, nullptr);
    three->SetDirty(false);
    Room* const none = rooms.GetNewRoom(0xFFFB);
    // GetNewRoom may give no room for this number, so each use of the pointer is guarded. The
    // manager's own flag, checked below, covers the case without a room.
    if (none) none->SetDirty(false);

    EXPECT_TRUE(m_house->DoCommand(kCmdRoomScoreChanged, -5));
    EXPECT_FALSE(three->IsDirty());
    if (none) {
        EXPECT_FALSE(none->IsDirty());
    }
    EXPECT_FALSE(rooms.AreRoomsDirty());

    EXPECT_TRUE(m_house->DoCommand(kCmdRoomScoreChanged, 3));
    EXPECT_TRUE(three->IsDirty());
    EXPECT_TRUE(rooms.AreRoomsDirty());

    // DoCommand's result separates the commands the house handles from those it leaves to others;
    // the last two here are refused.
    EXPECT_TRUE(m_house->DoCommand(kCmdAllRoomsLightingChanged, 0));
    EXPECT_FALSE(m_house->DoCommand(kCmdObjectDied, 0)) << "not the house's";
    EXPECT_FALSE(m_house->DoCommand(kCmdHouseLoaded, 0));
}

// The command carries an object's id, and the house has to find out whether that object is a
// person. The family is set before the command, since it decides who counts as a resident.
TEST_F(HouseTest, APersonMadeOnTheLotSortsResidentsFromVisitors)
{
    cXPerson* const person = m_module->CreateNeighbor(AddNeighbor(kPersonType));
    ASSERT_NE(person, nullptr);
    FamilyImpl family(1);
    family.AddMember(kPersonType);
    m_house->SetFamily(&family);
    const cXObject* const chair = Make(kPlain);

    // A value other than the expected 0, so that the reset can be seen. The chair's command goes
    // first, while there is still a 4 to lose.
    person->SetPersonData(cXPerson::kPD_VisitorKind, 4);
    EXPECT_TRUE(m_house->DoCommand(kCmdObjectCreated, chair->GetID()));
    EXPECT_EQ(person->GetPersonData(cXPerson::kPD_VisitorKind), 4) << "a chair changes nothing";
    EXPECT_TRUE(m_house->DoCommand(kCmdObjectCreated, person->GetID()));
    EXPECT_EQ(person->GetPersonData(cXPerson::kPD_VisitorKind), 0) << "a family member lives here";
    m_house->SetFamilyToNull();
}

}  // namespace
