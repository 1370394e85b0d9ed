// The neighbourhood: its records saved into a save image's lists and loaded
// back ('NGBH', 'NBRS', 'FAMI'), the neighbour slots, the families and their
// kinds, the variables and the trees' neighbour-data query, over an object
// database written at test time with a few person types and the templates
// of player-made people.
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"
#include "tests/target/game/PrimaryNeighbor.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using NL = ObjDefinitionLayout;
using Bytes = std::vector<uint8_t>;

// The three person GUIDs must stay consecutive, because the slot test makes them as kPersonA + i %
// 3.
constexpr int32_t kPersonA = 0x1001, kPersonB = 0x1002, kPersonC = 0x1003, kCat = 0x1004;
// A GUID that no definition carries. As a family member it is somebody whose record cannot be
// found.
constexpr int32_t kNoRecord = 0x0DEAD;
constexpr int32_t kNGBH = Neighborhood::kNghResType, kNBRS = Neighborhood::kNbrsResType;
constexpr int32_t kFAMI = FamilyImpl::kResType;

// Builds a definition with just the three fields these tests need. The kind is 2 for the people,
// the cat and the template, and 1 for the chair.
ObjDefinitionRecord Type(int16_t resID, int32_t guid, int16_t kind)
{
    ObjDefinitionRecord def;
    def.Set<NL::resID>(resID);
    def.Set<NL::guid>(guid);
    def.Set<NL::type>(kind);
    return def;
}

// The bytes of a resource the image holds, empty for none.
Bytes Resource(NghResFile& file, int32_t type, int16_t id)
{
    const Memory::HandleNode* const h = file.GetByID(type, id, nullptr);
    // A missing resource and one of size 0 both give an empty vector. Comparing two results can
    // therefore succeed on nothing at all, so the tests also check that the compared resource is
    // not empty.
    if (!h) return {};
    const auto* p = static_cast<const uint8_t*>(h->ptr);
    return Bytes(p, p + Memory::HGetSize(h));
}

void PutResource(NghResFile& file, int32_t type, int16_t id, const Bytes& bytes)
{
    Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(bytes.size()));
    // A failed ASSERT leaves just this helper, not the calling test, and it requires a function
    // that returns void. The calling test goes on after the recorded failure.
    ASSERT_NE(h, nullptr);
    // An empty vector may have a null data pointer, which memcpy must not be given even for a size
    // of 0.
    if (!bytes.empty()) std::memcpy(Memory::HLock(h), bytes.data(), bytes.size());
    char none[1] = {};
    ASSERT_EQ(file.Add(h, type, id, StringBuffer(none, sizeof none), false), 0);
}

// Fixture with a three-file object database and a neighbourhood behind the global pointer. A
// reload is played by saving to an NghResFile, calling MakeHood for a fresh neighbourhood and
// loading the file into it, while the type database stays.
class NeighborhoodTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        PlanManager::ResetForTest();
        LotManager::ResetForTest();
        NeighborhoodConstants::ResetForTest();
        // The cheats and the player's family number are program-wide state that loading reads or
        // tests change, so they go back to their defaults before and after each test.
        GetULMGlobals()->Cheats = ECheatVariables();
        GetULMGlobals()->m_playerFamilyNumber = 0;
        // Types come before the neighbourhood. No float constants are given here, so the money for
        // a new family and the multipliers keep their built-in defaults.
        LoadTypes({});
        MakeHood();
    }
    void TearDown() override
    {
        Globs::pNeighborhood = nullptr;
        // Some tests point these globals at a House or WeatherManager on their own stack. Those
        // objects are gone by now, so the pointers have to be cleared.
        Globs::pHouse = nullptr;
        Globs::pWeatherManager = nullptr;
        m_hood.reset();
        SetSimulator(nullptr);
        SetPrimaryNeighbor(nullptr);
        GetULMGlobals()->Cheats = ECheatVariables();
        GetULMGlobals()->m_playerFamilyNumber = 0;
        PlanManager::ResetForTest();
        LotManager::ResetForTest();
        NeighborhoodConstants::ResetForTest();
        ObjectDataWorld::TearDown();
    }

    // File 0 is global (with the neighbourhood's float constants given),
    // file 1 holds three people, a cat and a chair, file 2 the template of
    // player-made people.
    void LoadTypes(const std::vector<ObjectDataFloatItem>& constants)
    {
        ObjectDataImage image = Files(3, 0);
        // The set has id 4 and is added just when a test passes values, which leaves the case of a
        // missing set as the normal one.
        if (!constants.empty()) image.files[0].floatConstants = {{4, constants}};
        image.files[1].definitions = {Type(128, kPersonA, 2), Type(129, kPersonB, 2), Type(130, kPersonC, 2),
                                      Type(131, kCat, 2), Type(132, 0x2000, 1)};
        image.files[2].definitions = {Type(128, 0x7777, 2)};
        image.templatePersonFile = 2;
        Load(image);
    }

    void MakeHood()
    {
        // The old neighbourhood is destroyed before the new one is built. Assigning the new one
        // straight away would have both alive for a moment, with the global still pointing at the
        // old.
        Globs::pNeighborhood = nullptr;
        m_hood.reset();
        m_hood = std::make_unique<Neighborhood>();
        Globs::pNeighborhood = m_hood.get();
    }

    Neighbor* Add(int32_t guid) { return m_hood->AddNewNeighbor(m_folder.GetSelectorByGUID(guid)); }

    std::vector<int32_t> FamilyNumbers() const
    {
        // Lists the numbers in the order the neighbourhood keeps its families, so comparing the
        // result checks the sorting as well as the contents.
        std::vector<int32_t> numbers;
        for (int32_t i = 0; i < m_hood->GetNumFamilies(); ++i)
            numbers.push_back(m_hood->GetFamilyByIndex(i)->GetNumber());
        return numbers;
    }

    std::unique_ptr<Neighborhood> m_hood;
};

TEST_F(NeighborhoodTest, ASavedNeighbourhoodReloadsToEqualRecordsAndResavesByteForByte)
{
    Neighbor* const a = Add(kPersonA);
    Neighbor* const b = Add(kPersonB);
    Neighbor* character = nullptr;
    ASSERT_EQ(m_hood->AddNewCharacter(&character, false), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Needed for the person data to be saved: a record with data version 0 streams without it, and
    // the 321 set next would be lost.
    a->SetPersonDataVersion(Neighbor::GetLatestPersDataVersion());
    a->SetNeighborPersonData(5, 321);
    a->GetMotives().Motive[7] = 12.5f;
    // Gives the relationship three values before the first is set; the store is keyed by the other
    // person's id.
    a->GetRelations()->SetArraySize(b->GetID(), 3);
    a->GetRelations()->SetValue(b->GetID(), 0, 40);
    FamilyImpl* const player = m_hood->BaseMakeNewFamily(true, 1);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(m_hood->AddToFamily(a, player), 0);
    ASSERT_EQ(m_hood->AddToFamily(character, player), 0);
    player->SetName(BString2(u"Oak"));
    player->SetFunds(777);
    // Number 8 lies above the six families a player can modify, so it stays a plain family on
    // loading, beside the player's family 1.
    FamilyImpl* const plain = m_hood->BaseMakeNewFamily(false, 8);
    ASSERT_EQ(m_hood->AddToFamily(b, plain), 0);
    m_hood->SetNeighborhoodVar(30, -7);
    m_hood->SetNeighborhoodVar(Neighborhood::kVarTransitionType, 4);
    m_hood->SetTotalAspirationPoints(23456);
    m_hood->SetNeighborhoodName(u"Isle");
    m_hood->SetEventFlag(1, true);
    m_hood->GetGoalAndUnlockData().SetStatus(IGoalUnlock::kUnlockTypeGoal, 1009, 1);
    // The GUID is copied out now because MakeHood destroys the record this pointer refers to.
    const int32_t characterGUID = character->GetGUID();

    NghResFile saved;
    ASSERT_EQ(m_hood->Save(&saved, 130), 0);
    MakeHood();
    ASSERT_EQ(m_hood->Load(&saved), 0);

    ASSERT_EQ(m_hood->CountNeighborSlots(), 3);
    const Neighbor* const a2 = m_hood->FindNeighborByGUID(kPersonA);
    const Neighbor* const b2 = m_hood->FindNeighborByGUID(kPersonB);
    const Neighbor* const c2 = m_hood->FindNeighborByGUID(characterGUID);
    ASSERT_NE(a2, nullptr);
    ASSERT_NE(b2, nullptr);
    ASSERT_NE(c2, nullptr) << "the player-made type came back with its record";
    EXPECT_EQ(a2->GetID(), 1);
    EXPECT_EQ(a2->GetNeighborPersonData(5), 321);
    EXPECT_EQ(a2->GetMotives().Motive[7], 12.5f);
    EXPECT_EQ(a2->GetRelations()->GetValue(b2->GetID(), 0), 40);
    EXPECT_EQ(a2->GetNeighborPersonData(40), 1) << "family numbers are set again";
    EXPECT_EQ(b2->GetNeighborPersonData(40), 8);
    // Family 8 was made after family 1 and so has the higher creation order, which puts it first.
    // Family 0 was not made by the test; the load adds it.
    EXPECT_EQ(FamilyNumbers(), (std::vector<int32_t>{8, 1, 0})) << "the default family is made for number 0";
    const FamilyImpl* const player2 = m_hood->GetFamily(1);
    ASSERT_NE(player2, nullptr);
    EXPECT_TRUE(player2->ShouldSerializeMotives());
    EXPECT_EQ(player2->CountMembers(), 2);
    EXPECT_EQ(player2->GetFunds(), 777);
    EXPECT_EQ(m_hood->GetNeighborhoodVar(30), -7);
    EXPECT_EQ(m_hood->GetTotalAspirationPoints(), 23456);
    EXPECT_EQ(m_hood->GetNeighborhoodVar(Neighborhood::kVarTransitionType), 0)
        << "the save holds the type as it was at the last load";
    EXPECT_FALSE(m_hood->GetEventFlag(0));
    EXPECT_TRUE(m_hood->GetEventFlag(1));
    EXPECT_EQ(BString2(m_hood->GetNeighborhoodName().c_str()), BString2(u"Isle"));
    EXPECT_EQ(m_hood->GetGoalAndUnlockData().GetStatus(IGoalUnlock::kUnlockTypeGoal, 1009), 1);

    NghResFile resaved;
    ASSERT_EQ(m_hood->Save(&resaved, 130), 0);
    // The first save must hold something, or the comparison below could match two missing
    // resources.
    EXPECT_FALSE(Resource(saved, kNGBH, 1).empty());
    EXPECT_EQ(Resource(resaved, kNGBH, 1), Resource(saved, kNGBH, 1));
    EXPECT_EQ(Resource(resaved, kNBRS, 1), Resource(saved, kNBRS, 1));
    // 0x4001 is family 1 with the player bit 0x4000; family 8 is plain and keeps its bare number
    // as its id.
    for (const int16_t id : {int16_t(8), int16_t(0x4001)})
        EXPECT_EQ(Resource(resaved, kFAMI, id), Resource(saved, kFAMI, id)) << id;
    EXPECT_FALSE(Resource(resaved, kFAMI, 0).empty()) << "the default family made by the load is saved too";
    EXPECT_FALSE(Resource(saved, kFAMI, 0x4001).empty()) << "a player family carries bit 0x4000 in its id";
}

// Families of every kind as a save may hold them, with the numbers, kinds
// and creation orders given; each family's members as given.
struct StoredFamily {
    // Chooses the class that writes the record, and with it the resource id: a player family 0 is
    // stored under 0x4000 and a plain one under 0, so a file can hold both.
    bool player;
    int32_t number;
    // Sets the place after loading, higher first. Equal orders fall back to the family number.
    int32_t order;
    std::vector<int32_t> members;
};

void StoreFamilies(NghResFile& file, const std::vector<StoredFamily>& families)
{
    for (const StoredFamily& f : families) {
        std::unique_ptr<FamilyImpl> family(f.player ? new PlayerFamilyImpl(f.number) : new FamilyImpl(f.number));
        family->SetCreationOrder(f.order);
        for (const int32_t guid : f.members) family->AddMember(guid);
        // The token id encodes the family number, for example 19 for family 9. The belongings can
        // then be followed even when loading replaces the family by one of the other kind.
        family->GetInventory()->AddTokenItem(int16_t(10 + f.number), 2);
        ASSERT_TRUE(family->SaveFamily(&file, 130));
    }
}

TEST_F(NeighborhoodTest, LoadedFamiliesTakeTheKindTheirNumberCallsForKeepingTheirBelongings)
{
    Add(kPersonA);
    NghResFile file;
    ASSERT_EQ(m_hood->Save(&file, 130), 0);
    // The default family the save wrote is replaced by the stored ones.
    file.Remove(file.GetByID(kFAMI, 0, nullptr));
    // Only person A has a record, so kNoRecord must be dropped from family 3. The two families
    // numbered 0 show that the kind is kept apart from the number.
    StoreFamilies(file, {{false, 3, 1, {kPersonA, kNoRecord}},
                         {false, 0, 0, {}},
                         {true, 5, 2, {}},
                         {true, 9, 2, {}},
                         {true, 0, 3, {}}});
    MakeHood();
    ASSERT_EQ(m_hood->Load(&file), 0);

    // The creation orders are 3, 2, 2, 1 and 0. Families 9 and 5 share order 2, so the higher
    // number goes first. No default family is added, since number 0 is already there.
    EXPECT_EQ(FamilyNumbers(), (std::vector<int32_t>{0, 9, 5, 3, 0}))
        << "higher creation order first, then higher number, equal ones as loaded";
    struct Case {
        int32_t index;
        bool player;
        int32_t token;
    } const cases[] = {
        {0, true, 10},                  // a player family 0 stays one: 0 is not above the modifiable count
        {1, false, 19},                 // a player family above the six modifiable ones becomes plain
        {2, true, 15},  {3, true, 13},  // a plain family 3 is one the player may play
        {4, false, 10},
    };
    for (const Case& c : cases) {
        const FamilyImpl* const family = m_hood->GetFamilyByIndex(c.index);
        ASSERT_NE(family, nullptr) << c.index;
        // ShouldSerializeMotives is what tells a player family from a plain one here.
        EXPECT_EQ(family->ShouldSerializeMotives(), c.player) << c.index;
        EXPECT_EQ(family->GetInventory()->GetTokenItemCount(int16_t(c.token)), 2)
            << "family " << family->GetNumber() << " keeps its belongings";
        // When a family changes kind, its inventory moves to a new object. The inventory's link
        // back must follow, or it would still point at the family that was replaced.
        EXPECT_EQ(family->GetInventory()->GetFamily(), family) << c.index;
    }
    const FamilyImpl* const three = m_hood->GetFamily(3);
    ASSERT_EQ(three->CountMembers(), 1) << "a member whose record is gone is dropped";
    EXPECT_EQ(three->GetIndexedMember(0)->fGUID, kPersonA);
}

TEST_F(NeighborhoodTest, AFailedRecordSkipsTheNeighboursButStillLoadsTheFamilies)
{
    Add(kPersonA);
    m_hood->BaseMakeNewFamily(false, 4);
    NghResFile file;
    ASSERT_EQ(m_hood->Save(&file, 130), 0);
    NghResFile noRecord;
    // This file holds a family and neither of the other two records, so nothing says that there
    // are people to load.
    PutResource(noRecord, kFAMI, 4, Resource(file, kFAMI, 4));

    // A neighbour list whose count says more records than the blob has bytes.
    Bytes overlong = Resource(file, kNBRS, 1);
    // Makes sure that the count at byte 12 exists before it is overwritten; writing past the end
    // of the vector would be undefined.
    ASSERT_GE(overlong.size(), 16u);
    overlong[12] = 0xFF;
    overlong[13] = 0xFF;
    NghResFile badList;
    PutResource(badList, kNGBH, 1, Resource(file, kNGBH, 1));
    PutResource(badList, kNBRS, 1, overlong);
    PutResource(badList, kFAMI, 4, Resource(file, kFAMI, 4));

    struct Case {
        const char* what;
        NghResFile* file;
        int32_t error;
    } const cases[] = {
        {"no record at all is no error", &noRecord, 0},
        {"a count past the stream fails the read", &badList, -48},
    };
    for (const Case& c : cases) {
        // Each case needs an empty neighbourhood, otherwise families from the case before could
        // satisfy the checks.
        MakeHood();
        EXPECT_EQ(m_hood->Load(c.file), c.error) << c.what;
        EXPECT_EQ(m_hood->FindNeighborByGUID(kPersonA), nullptr) << c.what;
        // Both cases end with the same families: 4 from the file and the default 0. The error is
        // reported, but it does not stop the rest of the load.
        EXPECT_EQ(FamilyNumbers(), (std::vector<int32_t>{4, 0})) << c.what;
    }
}

TEST_F(NeighborhoodTest, TheWeatherRecordIsStreamedWithOrWithoutAManager)
{
    WeatherManager weather;
    WeatherManager::WeatherEvent storm;
    storm.startTime = GameTime(5000);
    storm.windLevel = 3;
    weather.AddWeatherEvent(storm);
    // The lot helper is streamed after the weather record. If that record were read with the wrong
    // length, this flag would come back wrong, so it serves as the marker for both loads below.
    m_hood->FlagDatasetForLot(0x777, 4, true);

    NghResFile without;
    ASSERT_EQ(m_hood->Save(&without, 130), 0);
    // The second save differs from the first in nothing but the manager, so any difference in size
    // would come from the weather record.
    Globs::pWeatherManager = &weather;
    NghResFile with;
    ASSERT_EQ(m_hood->Save(&with, 130), 0);
    EXPECT_EQ(Resource(with, kNGBH, 1).size(), Resource(without, kNGBH, 1).size())
        << "without a manager an empty record of the same size stands in";

    // Loaded without a manager, the record is read and dropped, and the lot
    // helper after it still reads right.
    Globs::pWeatherManager = nullptr;
    MakeHood();
    ASSERT_EQ(m_hood->Load(&with), 0);
    EXPECT_TRUE(m_hood->IsDatasetFlaggedForLot(0x777, 4));

    WeatherManager fresh;
    // The manager has to be in place before the load, because the record is handed to it while the
    // stream is read and is not kept for later.
    Globs::pWeatherManager = &fresh;
    MakeHood();
    ASSERT_EQ(m_hood->Load(&with), 0);
    // Searches all events instead of trusting an index, and wants exactly one match, so an event
    // read twice would fail too.
    int32_t storms = 0;
    for (int32_t i = 0; i < fresh.GetNumWeatherEvents(); ++i)
        if (fresh.GetWeatherEvent(i)->windLevel == 3 && fresh.GetWeatherEvent(i)->startTime == GameTime(5000)) ++storms;
    EXPECT_EQ(storms, 1) << "the manager read the record";
    EXPECT_TRUE(m_hood->IsDatasetFlaggedForLot(0x777, 4));
}

TEST_F(NeighborhoodTest, LoadingKeepsTheTutorialStageAndClearsTheLoadMark)
{
    NghResFile file;
    // The save holds stage 1 and a load mark of 5. A stage of 0 after loading can therefore not
    // have come from the file, and the mark must have been cleared.
    m_hood->SetNeighborhoodVar(Neighborhood::kVarTutorialStage, 1);
    m_hood->SetNeighborhoodVar(Neighborhood::kVarJustLoaded, 5);
    ASSERT_EQ(m_hood->Save(&file, 130), 0);

    struct Case {
        const char* what;
        int16_t before;
        // 0xFF means no override. Any other value replaces what loading worked out, as the last
        // case shows with stage 1 and house 6.
        uint8_t stageCheat, houseCheat;
        int16_t stage, house;
    } const cases[] = {
        {"the stage before the load stays", 1, 0xFF, 0xFF, 1, 0},
        {"the stage before the load stays, even 0", 0, 0xFF, 0xFF, 0, 0},
        {"a stage above 1 becomes 0", 4, 0xFF, 0xFF, 0, 0},
        {"the cheats override both", 0, 1, 6, 1, 6},
    };
    for (const Case& c : cases) {
        MakeHood();
        // Set on the new neighbourhood before loading, because it is this value, not the saved
        // one, that the load carries over.
        m_hood->SetNeighborhoodVar(Neighborhood::kVarTutorialStage, c.before);
        GetULMGlobals()->Cheats.m_debugOverrideNghTutorialStage = c.stageCheat;
        GetULMGlobals()->Cheats.m_debugOverrideNghTutorialHouse = c.houseCheat;
        ASSERT_EQ(m_hood->Load(&file), 0) << c.what;
        EXPECT_EQ(m_hood->GetNeighborhoodVar(Neighborhood::kVarTutorialStage), c.stage) << c.what;
        EXPECT_EQ(m_hood->GetNeighborhoodVar(Neighborhood::kVarTutorialHouse), c.house) << c.what;
        EXPECT_EQ(m_hood->GetNeighborhoodVar(Neighborhood::kVarJustLoaded), 0) << c.what;
    }
}

TEST_F(NeighborhoodTest, LoadDropsRecordsOfGoneTypesAndAddsRecordsForPlayerMadeTypesWithout)
{
    Add(kPersonA);
    Add(kPersonB);
    Neighbor* loose = nullptr;
    ASSERT_EQ(m_hood->AddNewCharacter(&loose, false), 0);
    Neighbor* kept = nullptr;
    ASSERT_EQ(m_hood->AddNewCharacter(&kept, false), 0);
    // Both GUIDs are copied before the records go: one is removed below, the other ends with its
    // neighbourhood.
    const int32_t looseGUID = loose->GetGUID();
    const int32_t keptGUID = kept->GetGUID();
    // Set to the opposite of what is expected later, so the 1 found after loading must have been
    // derived from the appearance and not read from the save.
    kept->SetNeighborPersonData(39, 0);
    // The type stays, its record goes: slot 3 is empty in the save.
    m_hood->RemoveNeighbor(loose);
    NghResFile file;
    ASSERT_EQ(m_hood->Save(&file, 130), 0);
    // The neighbourhood goes before the database is replaced, so no record outlives the types it
    // points to.
    Globs::pNeighborhood = nullptr;
    m_hood.reset();
    // The database now lacks person B.
    ObjectDataImage image = Files(3, 0);
    image.files[1].definitions = {Type(128, kPersonA, 2), Type(130, kPersonC, 2)};
    image.files[2].definitions = {Type(128, 0x7777, 2)};
    image.templatePersonFile = 2;
    Load(image);
    MakeHood();
    ASSERT_EQ(m_hood->Load(&file), 0);

    ASSERT_EQ(m_hood->CountNeighborSlots(), 4);
    EXPECT_EQ(m_hood->FindNeighborByID(1), m_hood->FindNeighborByGUID(kPersonA));
    EXPECT_EQ(m_hood->FindNeighborByGUID(kPersonB), nullptr);
    EXPECT_EQ(m_hood->FindNeighborByID(2), nullptr) << "the slot stays, empty";
    const Neighbor* const added = m_hood->FindNeighborByGUID(looseGUID);
    ASSERT_NE(added, nullptr) << "a player-made type without a record gets one";
    // Slot 2 lost its type and slot 3 was saved empty, so two slots are free. The added record
    // takes the higher one.
    EXPECT_EQ(added->GetID(), 3) << "in the last empty slot";
    const Neighbor* const reloaded = m_hood->FindNeighborByGUID(keptGUID);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetNeighborPersonData(39), 1) << "the appearance's flag 0 is clear";
}

TEST_F(NeighborhoodTest, AddNewNeighborReusesTheLastEmptySlot)
{
    std::vector<Neighbor*> added;
    // Ids 1 to 6 go to three types, two records each: a type may have more than one record.
    for (int32_t i = 0; i < 6; ++i) added.push_back(Add(kPersonA + (i % 3)));
    m_hood->RemoveNeighbor(added[1]);
    m_hood->RemoveNeighbor(added[4]);
    // Slot 2 is empty, so the id after 1 is 3, and likewise 6 follows 4. A result of 0 ends the
    // walk, which is unambiguous because ids start at 1.
    EXPECT_EQ(m_hood->GetNextNeighborID(1), 3) << "empty slots are passed over";
    EXPECT_EQ(m_hood->GetNextNeighborID(4), 6);
    EXPECT_EQ(m_hood->GetNextNeighborID(6), 0);
    EXPECT_EQ(m_hood->FindNeighborByID(6), added[5]) << "ids do not move";

    const Neighbor* const reused = Add(kCat);
    ASSERT_NE(reused, nullptr);
    // Slots 2 and 5 are both free and the later one is filled. No seventh slot is added while an
    // empty one is left.
    EXPECT_EQ(reused->GetID(), 5);
    EXPECT_EQ(m_hood->FindNeighborByID(5), reused);
    EXPECT_EQ(m_hood->AddNewNeighbor(nullptr), nullptr);
    for (const int32_t id : {0, -1, 7}) EXPECT_EQ(m_hood->FindNeighborByID(id), nullptr) << id;
    EXPECT_EQ(m_hood->FindNeighborByGUID(0), nullptr);
}

TEST_F(NeighborhoodTest, RemovingANeighbourDropsEveryRelationshipTowardsIt)
{
    Neighbor* const a = Add(kPersonA);
    Neighbor* const b = Add(kPersonB);
    Neighbor* const c = Add(kPersonC);
    a->GetRelations()->SetArraySize(b->GetID(), 1);
    a->GetRelations()->SetArraySize(c->GetID(), 1);
    b->GetRelations()->SetArraySize(a->GetID(), 1);
    // The id is copied first, since b must not be used once its record has been removed.
    const int16_t bID = b->GetID();
    m_hood->RemoveNeighbor(b);
    EXPECT_EQ(a->GetRelations()->GetArraySize(bID), 0);
    // The relationship towards c is the control: removing b must take out b's key alone.
    EXPECT_EQ(a->GetRelations()->GetArraySize(c->GetID()), 1);
}

TEST_F(NeighborhoodTest, APlayerMadeCharacterGoesWithItsTypeOnlyWhenNoFamilyHoldsIt)
{
    Neighbor* character = nullptr;
    ASSERT_EQ(m_hood->AddNewCharacter(&character, false), 0);
    ASSERT_NE(character, nullptr);
    const int32_t guid = character->GetGUID();
    ASSERT_NE(m_folder.GetSelectorByGUID(guid), nullptr);
    EXPECT_TRUE(character->IsCharacter());
    FamilyImpl* const family = m_hood->BaseMakeNewFamily(true, 7);
    ASSERT_EQ(m_hood->AddToFamily(character, family), 0);
    // A person counts as living on the islands through a family. Making the record is not enough,
    // and leaving the family takes the count back to 0 below.
    EXPECT_EQ(m_hood->GetNumberOfPeopleOnIslands(), 1);
    EXPECT_EQ(m_hood->DeleteCharacter(character), -1) << "a family holds it";
    Neighbor* const plain = Add(kPersonA);
    EXPECT_EQ(m_hood->DeleteCharacter(plain), -1) << "not player-made";
    EXPECT_EQ(m_hood->DeleteCharacter(nullptr), -1);

    // Leaving the family is the step that makes deletion possible. After it DeleteCharacter
    // removes both the record and the type, so neither can be found by GUID.
    ASSERT_EQ(m_hood->RemoveFromFamily(character, true), 0);
    EXPECT_EQ(m_hood->GetNumberOfPeopleOnIslands(), 0) << "no family, not on the islands";
    ASSERT_EQ(m_hood->DeleteCharacter(character), 0);
    EXPECT_EQ(m_folder.GetSelectorByGUID(guid), nullptr);
    EXPECT_EQ(m_hood->FindNeighborByGUID(guid), nullptr);
    EXPECT_EQ(m_hood->FindNeighborByGUID(kPersonA), plain);
}

TEST_F(NeighborhoodTest, ANewFamilyTakesTheSmallestFreeNumberTheNextOrderAndTheStartingMoney)
{
    // Takes numbers 0, 1 and 3 and gives family 1 creation order 7. The next family should then
    // get number 2, the smallest gap, and order 7 + 1 = 8.
    for (const int32_t n : {0, 1, 3}) m_hood->BaseMakeNewFamily(false, n)->SetCreationOrder(n == 1 ? 7 : 0);
    // -1 asks for a free number to be picked; any other number is used as given.
    FamilyImpl* const made = m_hood->BaseMakeNewFamily(false, -1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetNumber(), 2);
    EXPECT_EQ(made->GetFunds(), 20000);
    EXPECT_EQ(made->GetCreationOrder(), 8);
    EXPECT_FALSE(made->ShouldSerializeMotives());
    // Orders 8 and 7 come first. Families 3 and 0 share order 0 and are placed by the higher
    // number.
    EXPECT_EQ(FamilyNumbers(), (std::vector<int32_t>{2, 1, 3, 0}));
    EXPECT_EQ(m_hood->GetNextUnusedFamilyNum(), 4);
    EXPECT_EQ(m_hood->MakeNewFreePlayFamily(3), m_hood->GetFamily(3)) << "an existing family is given back";
    EXPECT_TRUE(m_hood->MakeNewFreePlayFamily(5)->ShouldSerializeMotives());
    m_hood->BaseMakeNewFamily(false, 4);
    m_hood->BaseMakeNewFamily(false, 6);
    // Numbers 1 to 6 are now all in use. Family 0 is not among the modifiable ones, so it does not
    // enter the count.
    EXPECT_EQ(m_hood->GetNextUnusedFamilyNum(), -1) << "all six modifiable numbers are taken";
}

TEST_F(NeighborhoodTest, TheMoneyForANewFamilyComesFromConstantSetFourAtTheFirstLoad)
{
    LoadTypes({{35000.0f, "money for new family"}, {0.5f, "architecture value multiplier"}});
    MakeHood();
    NghResFile file;
    // The constants are read by Load, not when the neighbourhood is built, so a family made before
    // it still gets the default of 20000.
    EXPECT_EQ(m_hood->BaseMakeNewFamily(false, 1)->GetFunds(), 20000) << "not read before a load";
    ASSERT_EQ(m_hood->Load(&file), 0);
    EXPECT_EQ(m_hood->BaseMakeNewFamily(false, 1)->GetFunds(), 35000);
    EXPECT_EQ(NeighborhoodConstants::gArchValueMultiplier, 0.5f);
    EXPECT_EQ(NeighborhoodConstants::gYardScoreMultiplier, 0.33f) << "a missing key keeps its default";
}

TEST_F(NeighborhoodTest, FamilyChangesAreRefusedWithMinusOneAndChangeNothing)
{
    Neighbor* const a = Add(kPersonA);
    Neighbor* const b = Add(kPersonB);
    FamilyImpl* const home = m_hood->BaseMakeNewFamily(false, 2);
    FamilyImpl* const zero = m_hood->BaseMakeNewFamily(false, 0);
    ASSERT_EQ(m_hood->AddToFamily(a, home), 0);
    EXPECT_EQ(a->GetNeighborPersonData(40), 2);

    EXPECT_EQ(m_hood->AddToFamily(a, home), -1) << "already a member";
    EXPECT_EQ(m_hood->RemoveFromFamily(b, true), -1) << "no family";
    EXPECT_EQ(m_hood->MoveIn(home, 0, true), -1);
    // Valid houses run from 1 to GetNumHouses() inclusive; 0 and one past the end are refused, and
    // the family's house number stays 0.
    EXPECT_EQ(m_hood->MoveIn(home, int32_t(NghResFile::GetNumHouses()) + 1, true), -1);
    EXPECT_EQ(home->GetHouseNumber(), 0);
    EXPECT_EQ(m_hood->RemoveFamily(zero), -1) << "family 0 stays";
    ASSERT_EQ(m_hood->MoveIn(home, 4, true), 0);
    EXPECT_TRUE(home->GetJustMovedIn());
    EXPECT_TRUE(home->GetHasFinishedCaf());
    EXPECT_EQ(m_hood->GetFamilyInHouse(4), home);
    // A family that has a house cannot be removed. The count of 2 afterwards confirms that neither
    // refused removal took a family out.
    EXPECT_EQ(m_hood->RemoveFamily(home), -1) << "it lives in a house";
    EXPECT_EQ(m_hood->GetNumFamilies(), 2);

    // The display is made this late on purpose of the checks above: those calls ran without one,
    // so the family code has to cope with its absence.
    LiveDisplay display;
    display.MakePanels();
    // Empties the list of played sounds, so the single entry expected below must come from the
    // removal that follows.
    UIAUDIO::Instance()->ResetForTest();
    ASSERT_FALSE(display.Mood().IsRelationshipChangePending());
    ASSERT_EQ(m_hood->RemoveFromFamily(a, false), 0);
    EXPECT_EQ(a->GetNeighborPersonData(40), 0);
    EXPECT_FALSE(home->TestMember(kPersonA));
    EXPECT_TRUE(display.Mood().IsRelationshipChangePending()) << "the display hears of it when it exists";
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(), std::vector<uint32_t>{H2DTarget::kRelationshipDownSound});
    EXPECT_EQ(m_hood->RemoveFromFamily(a, false), -1);
}

TEST_F(NeighborhoodTest, AspirationPointsAreSplitOverTwoVariablesAndCapped)
{
    struct Case {
        int32_t points;
        int16_t low, high;
    } const cases[] = {{0, 0, 0},          {9999, 9999, 0},     {10000, 0, 1},         {123456, 3456, 12},
                       {999999, 9999, 99}, {1000000, 9999, 99}, {0x7FFFFFFF, 9999, 99}};
    for (const Case& c : cases) {
        // The total is split in base 10000: 123456 gives 12 in variable 13 and 3456 in variable
        // 12. Totals above 999999 are cut to it, which keeps the high part at 99 or less.
        m_hood->SetTotalAspirationPoints(c.points);
        EXPECT_EQ(m_hood->GetNeighborhoodVar(12), c.low) << c.points;
        EXPECT_EQ(m_hood->GetNeighborhoodVar(13), c.high) << c.points;
        EXPECT_EQ(m_hood->GetTotalAspirationPoints(), c.high * 10000 + c.low) << c.points;
    }
}

TEST_F(NeighborhoodTest, VariablesOutsideTheirRangeHaveNoAddressAndFlagsOtherThanTwoAreNotKept)
{
    EXPECT_EQ(m_hood->GetNeighborhoodVar(18), 1) << "set by construction";
    // Valid indices are 1 to 35, so index 0 has no address either. Callers must be ready for a
    // null pointer.
    for (const int32_t i : {-1, 0, 36, 1000}) EXPECT_EQ(m_hood->GetNeighborhoodVarRef(i), nullptr) << i;
    ASSERT_NE(m_hood->GetNeighborhoodVarRef(35), nullptr);
    *m_hood->GetNeighborhoodVarRef(35) = 9;
    EXPECT_EQ(m_hood->GetNeighborhoodVar(35), 9);
    m_hood->SetEventFlag(2, true);
    m_hood->SetEventFlag(-1, true);
    EXPECT_FALSE(m_hood->GetEventFlag(2));
    // Checks that the write to flag -1 did not land on flag 0, the nearest real one.
    EXPECT_FALSE(m_hood->GetEventFlag(0));
}

TEST_F(NeighborhoodTest, TheNeighbourDataQueryAnswersByKind)
{
    Neighbor* const a = Add(kPersonA);
    Neighbor* const b = Add(kPersonB);
    a->SetNeighborPersonData(37, 44);
    FamilyImpl* const family = m_hood->BaseMakeNewFamily(false, 2);
    ASSERT_EQ(m_hood->AddToFamily(a, family), 0);
    // Person A's family gets house 6, which kind 6 reports for A. Person B has no family and gets
    // 0 for the same question.
    ASSERT_EQ(m_hood->MoveIn(family, 6, false), 0);
    family->SetHasPhone(true);
    House house;
    house.SetFamily(family);
    Globs::pHouse = &house;

    struct Case {
        int16_t id, kind, value;
    } const cases[] = {
        {1, 0, 0},  // nobody of the type is on the lot
        {1, 1, 1}, {2, 1, 0}, {1, 2, 44}, {1, 3, 0},  {1, 4, 0}, {1, 6, 6}, {2, 6, 0},
        {1, 7, 1}, {1, 8, 0}, {2, 7, 0},  {1, 10, 0}, {9, 2, 0}, {0, 2, 0},
    };
    for (const Case& c : cases) {
        const int16_t marker = 5;
        // Starts out pointing at a real value, so the null found afterwards proves that the call
        // sets the reference itself, also for ids 9 and 0, which have no record.
        const int16_t* ref = &marker;
        EXPECT_EQ(m_hood->GetNeighborData(c.id, c.kind, &ref), c.value) << c.id << " kind " << c.kind;
        EXPECT_EQ(ref, nullptr) << c.id << " kind " << c.kind;
    }
    (void)b;
}

TEST_F(NeighborhoodTest, TheHousePriceWeighsTheArchitecture)
{
    cSimulator sim;
    sim.SetObjectsValue(1200);
    // With 1001 the weighted value is 700.7, so cutting gives 700 where rounding would give 701. A
    // multiple of ten could not tell the two apart.
    sim.SetArchValue(1001);
    EXPECT_EQ(Neighborhood::GetHousePrice(&sim), sim.GetLotValue() + 1200 + 700) << "1001 x 0.7, cut to 700";
    EXPECT_EQ(Neighborhood::GetHousePrice(nullptr), 0);
}

}  // namespace
