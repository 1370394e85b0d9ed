// Families: the money cap, members, flags, statistics, copies, the 'FAMI'
// record by version (bytes, ids, old streams, bad streams) and the round trip
// through the save image.
#include "target/game/simulator/core/Family.h"

#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconLoadSave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Exercises FamilyImpl and PlayerFamilyImpl through their public calls and through the exact bytes
// they stream. The record tests stream a family with FamilyRecord, in some cases change or cut the
// bytes, and read them into another family with ReadRecord. Both helpers deal in records without
// the 12-byte blob header, so offsets in the tests count from the house number. The layout depends
// on the version, so writer and reader must be given the same one. The save-image tests go through
// SaveFamily and LoadFamily on an NghResFile instead.
constexpr int32_t kCurrentVersion = 130;

// The record a family streams at the version, without the blob header.
Bytes FamilyRecord(FamilyImpl& family, int32_t version)
{
    Memory::HandleNode* const blob = ReconSaveObject(&family, FamilyImpl::kResType, version);
    EXPECT_NE(blob, nullptr);
    if (!blob) return {};
    const auto* p = static_cast<const uint8_t*>(blob->ptr);
    // The header takes the first 12 bytes, so a 52-byte blob yields a 40-byte record. The bytes
    // are copied out because the blob is freed before returning.
    Bytes record(p + 12, p + Memory::HGetSize(blob));
    Memory::HFree(blob);
    return record;
}

// Reads the record into the family as a blob of the version would; false
// when the read failed.
bool ReadRecord(FamilyImpl& family, const Bytes& record, int32_t version)
{
    Memory::HandleNode* const blob = Memory::HAlloc_nodbg(int32_t(record.size() + 12));
    if (!blob) return false;
    auto* p = static_cast<uint8_t*>(blob->ptr);
    // The first four header bytes stay zero; the version goes at 4, the resource type at 8 and the
    // record from 12 on.
    std::memset(p, 0, 12);
    StoreLE32(p + 4, uint32_t(version));
    StoreLE32(p + 8, uint32_t(FamilyImpl::kResType));
    if (!record.empty()) std::memcpy(p + 12, record.data(), record.size());
    const int32_t result = ReconLoadObject(&family, blob, FamilyImpl::kResType);
    Memory::HFree(blob);
    return result == 0;
}

BString2 Name(const Family& family)
{
    BString2 name;
    family.GetName(name);
    return name;
}

// Family 7 "Oak" in house 4, with two members and every number distinct.
void FillOak(FamilyImpl& f)
{
    f.SetNumber(7);
    f.SetName(u"Oak");
    f.SetHouseNumber(4);
    f.SetCreationOrder(2);
    f.SetFunds(1234);
    f.SetPetPoints(56);
    f.SetHouseValue(7000);
    f.SetFriendCount(3);
    f.SetHasPhone(true);
    f.AddMember(0x11223344);
    f.AddMember(0x55);
}

// The cap sits in the setters: 1000000 is stored as 999999, while -5 and even the smallest int32_t
// go through unchanged, so code reading the funds must expect negative amounts.
TEST(Family, MoneyAndPetPointsAreCappedAboveButNotBelow)
{
    struct Case {
        int32_t set, stored;
    };
    const Case cases[] = {{1000000, 999999},
                          {999999, 999999},
                          {std::numeric_limits<int32_t>::max(), 999999},
                          {-5, -5},
                          {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()}};
    FamilyImpl f(1);
    for (const Case& c : cases) {
        f.SetFunds(c.set);
        f.SetPetPoints(c.set);
        EXPECT_EQ(f.GetFunds(), c.stored) << c.set;
        EXPECT_EQ(f.GetPetPoints(), c.stored) << c.set;
    }
}

TEST(Family, StoredMoneyPastTheCapReadsAsTheCap)
{
    FamilyImpl f(1);
    FillOak(f);
    Bytes record = FamilyRecord(f, kCurrentVersion);
    // Offset 8 holds the funds and 12 the pet points. The bytes are patched because the setters
    // cap their input, so a family filled through them could not stream such amounts.
    StoreLE32(&record[8], 1500000);
    StoreLE32(&record[12], 2000000);
    FamilyImpl back(1);
    ASSERT_TRUE(ReadRecord(back, record, kCurrentVersion));
    EXPECT_EQ(back.GetFunds(), 999999);
    EXPECT_EQ(back.GetPetPoints(), 999999);
}

TEST(Family, MembersJoinOnceAndLeaveInOrder)
{
    FamilyImpl f(1);
    f.AddMember(10);
    f.AddMember(20);
    f.AddMember(10);
    f.AddMember(30);
    ASSERT_EQ(f.CountMembers(), 3) << "a second AddMember of 10 changes nothing";
    EXPECT_EQ(f.GetIndexedMember(0)->fGUID, 10);
    EXPECT_EQ(f.GetIndexedMember(2)->fGUID, 30);
    EXPECT_EQ(f.GetIndexedMember(-1), nullptr);
    EXPECT_EQ(f.GetIndexedMember(3), nullptr);
    EXPECT_EQ(f.GetMemberByGUID(20), f.GetIndexedMember(1));
    EXPECT_EQ(f.GetMemberByGUID(40), nullptr);

    f.RemoveMember(20);
    f.RemoveMember(40);
    EXPECT_EQ(f.CountMembers(), 2);
    EXPECT_FALSE(f.TestMember(20));
    EXPECT_TRUE(f.TestMember(30));
    EXPECT_EQ(f.GetIndexedMember(1)->fGUID, 30) << "the rest keep their order";
    EXPECT_FALSE(f.TestMember(static_cast<const cXPerson*>(nullptr)));

    f.RemoveAllMembers();
    EXPECT_EQ(f.CountMembers(), 0);
}

// Each pair is tried on a fresh family, so the stored word holds that one bit and nothing else.
// For the freeplay pair it reads 8, and the other four getters must still say false.
TEST(Family, EachFlagPairOwnsItsStoredBit)
{
    struct Case {
        void (FamilyImpl::*set)(bool);
        bool (FamilyImpl::*get)() const;
        int32_t bit;
    };
    const Case cases[] = {{&FamilyImpl::SetHasPhone, &FamilyImpl::GetHasPhone, 1},
                          {&FamilyImpl::SetHasBaby, &FamilyImpl::GetHasBaby, 2},
                          {&FamilyImpl::SetJustMovedIn, &FamilyImpl::GetJustMovedIn, 4},
                          {&FamilyImpl::SetIsFreeplay, &FamilyImpl::GetIsFreeplay, 8},
                          {&FamilyImpl::SetHasFinishedCaf, &FamilyImpl::GetHasFinishedCaf, 16}};
    for (const Case& c : cases) {
        FamilyImpl f(1);
        (f.*c.set)(true);
        // The flags word follows house, order, funds, pet points, house
        // value and friend count.
        EXPECT_EQ(LoadLE32(&FamilyRecord(f, kCurrentVersion)[24]), uint32_t(c.bit)) << c.bit;
        for (const Case& other : cases) EXPECT_EQ((f.*other.get)(), other.bit == c.bit) << c.bit << " " << other.bit;
        (f.*c.set)(false);
        EXPECT_FALSE((f.*c.get)()) << c.bit;
    }
}

TEST(Family, TheExportNameIsTheNameAndTheNumber)
{
    struct Case {
        int32_t number;
        const char16_t* name;
        const char16_t* exported;
    };
    const Case cases[] = {{7, u"Oak", u"Oak_7"}, {0, u"", u"_0"}, {12345, u"Two Words", u"Two Words_12345"}};
    for (const Case& c : cases) {
        FamilyImpl f(c.number);
        f.SetName(c.name);
        // Starts with text in it, so the test fails if the name is appended instead of replacing
        // what was there.
        BString2 out(u"stale");
        f.GetExportName(out);
        EXPECT_TRUE(out == BString2(c.exported)) << c.number;
    }
}

TEST(Family, OnlyPlayerFamiliesHaveStatistics)
{
    FamilyImpl plain(1);
    int16_t entry = 0;
    int16_t* ref = &entry;
    EXPECT_FALSE(plain.GetStatRef(0, &ref));
    EXPECT_EQ(plain.GetStatValue(0), 0);
    EXPECT_FALSE(plain.ShouldSerializeMotives());

    PlayerFamilyImpl player(1);
    EXPECT_TRUE(player.ShouldSerializeMotives());
    struct Case {
        int32_t index;
        bool valid;
    };
    // Entries run from 0 to 24; -1 and 25 are the first indexes past either end.
    const Case cases[] = {{-1, false}, {0, true}, {11, true}, {24, true}, {25, false}};
    for (const Case& c : cases) {
        int16_t stale = 0;
        // Starts non-null, so a null afterwards must have been stored by GetStatRef itself.
        int16_t* out = &stale;
        EXPECT_EQ(player.GetStatRef(c.index, &out), c.valid) << c.index;
        EXPECT_EQ(out != nullptr, c.valid) << "null stored outside 0..24: " << c.index;
        EXPECT_EQ(player.SetStatValue(c.index, int16_t(100 + c.index)), c.valid) << c.index;
        // Index 11 was set to 111 and reads 111. Index 25 was refused and reads 0, the same as an
        // entry that holds 0.
        EXPECT_EQ(player.GetStatValue(c.index), c.valid ? 100 + c.index : 0) << c.index;
        if (out) {
            *out = -3;
            EXPECT_EQ(player.GetStatValue(c.index), -3) << "the reference writes the entry: " << c.index;
        }
    }
    // Index 0 is valid, so it is the missing output pointer that makes this call fail.
    EXPECT_FALSE(player.GetStatRef(0, nullptr));
}

TEST(Family, ClearingKeepsWhoTheFamilyIsAndWhatItOwns)
{
    PlayerFamilyImpl f(1);
    FillOak(f);
    f.SetStatValue(21, 40);
    f.GetInventory()->AddTokenItem(7, 3);
    f.ClearFamily();
    EXPECT_EQ(f.GetHouseNumber(), 0);
    EXPECT_EQ(f.GetFunds(), 0);
    EXPECT_EQ(f.GetPetPoints(), 0);
    EXPECT_EQ(f.GetHouseValue(), 0);
    EXPECT_EQ(f.GetStoredFriendCount(), 0);
    EXPECT_EQ(f.GetStatValue(21), 0);
    EXPECT_TRUE(Name(f) == BString2(u"Oak"));
    EXPECT_EQ(f.CountMembers(), 2);
    EXPECT_TRUE(f.GetHasPhone());
    EXPECT_EQ(f.GetInventory()->GetTokenItemCount(7), 3);
    EXPECT_EQ(f.GetCreationOrder(), 2) << "the creation order stays";
}

TEST(Family, ACopyHasEverythingButTheInventory)
{
    PlayerFamilyImpl original(7);
    FillOak(original);
    original.SetStatValue(3, 9);
    original.GetInventory()->AddTokenItem(7, 3);
    // The original must start clean, or the dirty mark on the copy would prove nothing. The copy
    // takes over the stored count of 3 and is marked dirty all the same.
    ASSERT_FALSE(original.IsFriendCountDirty());

    const PlayerFamilyImpl copy(original);
    EXPECT_EQ(copy.GetNumber(), 7);
    EXPECT_EQ(copy.GetHouseNumber(), 4);
    EXPECT_EQ(copy.GetCreationOrder(), 2);
    EXPECT_EQ(copy.GetFunds(), 1234);
    EXPECT_EQ(copy.GetPetPoints(), 56);
    EXPECT_EQ(copy.GetHouseValue(), 7000);
    EXPECT_EQ(copy.GetStoredFriendCount(), 3);
    EXPECT_TRUE(copy.IsFriendCountDirty());
    EXPECT_TRUE(copy.GetHasPhone());
    EXPECT_TRUE(Name(copy) == BString2(u"Oak"));
    ASSERT_EQ(copy.CountMembers(), 2);
    EXPECT_EQ(copy.GetIndexedMember(1)->fGUID, 0x55);
    EXPECT_EQ(copy.GetStatValue(3), 9);
    EXPECT_EQ(copy.GetInventory()->CountItems(), 0);
    EXPECT_EQ(copy.GetInventory()->GetFamily(), &copy) << "the new inventory knows its own family";

    // Plain to player and back: the statistics start at zero.
    const FamilyImpl plain(original);
    // Copying into a plain family drops the statistics, so the promoted one has none to take over:
    // entry 3 reads 0, not 9, while the two members survive both copies.
    const PlayerFamilyImpl promoted(plain);
    EXPECT_EQ(promoted.GetStatValue(3), 0);
    EXPECT_EQ(promoted.CountMembers(), 2);
}

// Copying leaves the inventory behind, so changing a family's kind takes two steps: copy, then
// TakeInventoryFrom. Afterwards the moved inventory names the copy as its family, and the source
// still has an empty inventory that names the source.
TEST(Family, AKindCopyTakesTheInventoryOver)
{
    FamilyImpl loaded(2);
    loaded.GetInventory()->AddTokenItem(7, 3);
    loaded.GetInventory()->AddObjectItem(0x1234);
    PlayerFamilyImpl copy(loaded);
    copy.TakeInventoryFrom(loaded);
    EXPECT_EQ(copy.GetInventory()->GetTokenItemCount(7), 3);
    EXPECT_EQ(copy.GetInventory()->GetNonTokenCount(), 1);
    EXPECT_EQ(copy.GetInventory()->GetFamily(), &copy);
    EXPECT_EQ(loaded.GetInventory()->CountItems(), 0);
    EXPECT_EQ(loaded.GetInventory()->GetFamily(), &loaded);
}

TEST(Family, TheRecordBeforePetPointsHasNoPetPointsAndNoInventory)
{
    FamilyImpl f(7);
    FillOak(f);
    // Numbers are little-endian: funds 1234 is 0x4D2, stored D2 04 00 00, and house value 7000 is
    // 0x1B58, stored 58 1B 00 00. Spelling the bytes out catches a layout change that writer and
    // reader share, which a round trip would miss.
    const Bytes head = {4, 0, 0, 0, 2, 0, 0, 0, 0xD2, 4, 0, 0};  // house, creation order, funds
    const Bytes petPoints = {56, 0, 0, 0};
    // The name opens with FF FE, yet each character then has its high byte first, and a zero
    // character ends it. The member count stands before the ids.
    const Bytes tail = {0x58, 0x1B, 0,    0,    3,    0,    0, 0, 1, 0, 0, 0,  // house value, friends, flags
                        2,    0,    0,    0,    0x44, 0x33, 0x22, 0x11, 0x55, 0, 0, 0,  // two members
                        0xFF, 0xFE, 0,    'O',  0,    'a',  0,    'k',  0,    0};        // "Oak"
    const Bytes emptyInventory = {0, 0};

    Bytes v101 = head;
    v101.insert(v101.end(), tail.begin(), tail.end());
    EXPECT_EQ(FamilyRecord(f, 101), v101);

    // Version 102 puts the pet points between funds and house value and appends the inventory,
    // which is two zero bytes when empty.
    Bytes v102 = head;
    v102.insert(v102.end(), petPoints.begin(), petPoints.end());
    v102.insert(v102.end(), tail.begin(), tail.end());
    v102.insert(v102.end(), emptyInventory.begin(), emptyInventory.end());
    EXPECT_EQ(FamilyRecord(f, 102), v102);

    FamilyImpl old(7);
    // Values set beforehand show that reading version 101 leaves both fields as they were instead
    // of zeroing them.
    old.SetPetPoints(77);
    old.GetInventory()->AddTokenItem(9, 1);
    ASSERT_TRUE(ReadRecord(old, v101, 101));
    EXPECT_EQ(old.GetPetPoints(), 77) << "not in the stream";
    EXPECT_EQ(old.GetInventory()->GetTokenItemCount(9), 1) << "not in the stream";
    EXPECT_EQ(old.GetFunds(), 1234);
    EXPECT_TRUE(Name(old) == BString2(u"Oak"));
}

// The family saved here has not finished, yet reading it at 101 or 114 turns the flag on, while
// from 115 the stored bit decides. The cases 114 and 115 sit on either side of that boundary.
TEST(Family, StreamsBeforeFamilyCreationFinishedReadAsFinished)
{
    struct Case {
        int32_t version;
        bool finished;
    };
    const Case cases[] = {{101, true}, {114, true}, {115, false}, {kCurrentVersion, false}};
    for (const Case& c : cases) {
        FamilyImpl f(1);
        FillOak(f);
        const Bytes record = FamilyRecord(f, c.version);
        EXPECT_FALSE(f.GetHasFinishedCaf()) << "writing leaves the family alone: " << c.version;
        FamilyImpl back(1);
        ASSERT_TRUE(ReadRecord(back, record, c.version)) << c.version;
        EXPECT_EQ(back.GetHasFinishedCaf(), c.finished) << c.version;
        EXPECT_TRUE(back.GetHasPhone()) << "the stored flags are kept: " << c.version;
    }
}

TEST(Family, AStoredNameLosesItsMarker)
{
    FamilyImpl f(1);
    f.SetName(u"#Oak");
    FamilyImpl back(1);
    ASSERT_TRUE(ReadRecord(back, FamilyRecord(f, kCurrentVersion), kCurrentVersion));
    EXPECT_TRUE(Name(back) == BString2(u"Oak"));
}

TEST(Family, PlayerFamiliesAreStoredUnderTheirNumberWithBit14)
{
    NghResFile file;
    PlayerFamilyImpl player(3);
    FillOak(player);
    // FillOak numbered the family 7. It needs number 3 again so that both kinds share a number and
    // would collide without the extra bit.
    player.SetNumber(3);
    player.SetStatValue(24, -2);
    player.GetInventory()->AddTokenItem(7, 3);
    FamilyImpl plain(3);
    plain.SetName(u"Plain");
    ASSERT_TRUE(player.SaveFamily(&file, kCurrentVersion));
    ASSERT_TRUE(plain.SaveFamily(&file, kCurrentVersion));
    // Bit 14 is 16384, so player family 3 is stored as 16384 + 3 = 16387, next to plain family 3.
    EXPECT_NE(file.GetByID(FamilyImpl::kResType, 16387, nullptr), nullptr);
    EXPECT_NE(file.GetByID(FamilyImpl::kResType, 3, nullptr), nullptr);
    EXPECT_EQ(file.Count(FamilyImpl::kResType), 2);

    PlayerFamilyImpl back;
    back.AddMember(99);
    // The caller passes the plain number 3; the family's kind decides which of the two resources
    // is read.
    ASSERT_TRUE(back.LoadFamily(&file, 3));
    EXPECT_EQ(back.GetNumber(), 3);
    EXPECT_FALSE(back.TestMember(99)) << "the members are emptied first";
    EXPECT_EQ(back.GetStatValue(24), -2);
    EXPECT_EQ(back.GetInventory()->GetTokenItemCount(7), 3);
    EXPECT_EQ(FamilyRecord(back, kCurrentVersion), FamilyRecord(player, kCurrentVersion));

    FamilyImpl plainBack;
    ASSERT_TRUE(plainBack.LoadFamily(&file, 3));
    EXPECT_TRUE(Name(plainBack) == BString2(u"Plain"));
}

TEST(Family, LoadingOrSavingWhatIsNotThereFails)
{
    NghResFile file;
    FamilyImpl f(5);
    f.SetName(u"Oak");
    f.AddMember(1);
    // Even a load that finds nothing empties the member list, but number 5 is kept. A negative
    // number such as -4 becomes -1 and leaves the name empty, and a family numbered -1 refuses to
    // be saved.
    EXPECT_FALSE(f.LoadFamily(&file, 5)) << "no resource 5";
    EXPECT_EQ(f.CountMembers(), 0);
    EXPECT_EQ(f.GetNumber(), 5);

    EXPECT_FALSE(f.LoadFamily(&file, -4));
    EXPECT_EQ(f.GetNumber(), -1);
    EXPECT_TRUE(Name(f).empty());
    EXPECT_FALSE(f.SaveFamily(&file, kCurrentVersion));
    EXPECT_EQ(file.Count(FamilyImpl::kResType), 0) << "number -1 writes nothing";

    f.SetNumber(5);
    // The number is valid again, so the failing add is what makes SaveFamily report false.
    file.InjectError(NghResFile::kOpAdd, -34);
    EXPECT_FALSE(f.SaveFamily(&file, kCurrentVersion));
}

TEST(Family, ABadRecordFailsTheLoadWithoutReadingPastIt)
{
    FamilyImpl f(7);
    FillOak(f);
    f.GetInventory()->AddTokenItem(7, 3);
    const Bytes good = FamilyRecord(f, kCurrentVersion);

    // The count follows seven 4-byte numbers, hence offset 28. Looping 0x7FFFFFFF times would run
    // far past the buffer, and 0xFFFFFFFF is -1 as a signed count; both must fail the read.
    Bytes hugeCount = good;
    StoreLE32(&hugeCount[28], 0x7FFFFFFF);  // the member count
    Bytes negativeCount = good;
    StoreLE32(&negativeCount[28], 0xFFFFFFFF);
    // The count ends at 32, the two ids at 40 and the FF FE mark at 42, so 44 bytes keep just the
    // O of the name and no ending zero.
    Bytes unterminatedName(good.begin(), good.begin() + 44);
    const Bytes cut(good.begin(), good.end() - 1);
    const Bytes* const bads[] = {&hugeCount, &negativeCount, &unterminatedName, &cut};
    for (const Bytes* bad : bads) {
        FamilyImpl back(7);
        EXPECT_FALSE(ReadRecord(back, *bad, kCurrentVersion)) << bad->size();
        // A failed read may leave members behind, but at most the two that the record really
        // holds.
        EXPECT_LE(back.CountMembers(), 2);
    }
}

}  // namespace
