// The skill look-ups on a small database: the global standard, misc, stock
// and global tables by species and sex, an object's own, semi-global and
// social tables, the small dog's borrowing from the large dog, the chimp and
// boar fallbacks, and the missing animation reported as tree error 66.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/SocialAnimationSet.h"
#include "target/game/simulator/core/SkillLookup.h"
#include "target/game/simulator/qdata/PrimParamRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <new>

namespace {

constexpr int32_t kWomanGUID = 0x510, kManGUID = 0x511, kChimpGUID = 0x512, kBoarGUID = 0x513, kCatGUID = 0x514,
                  kSmallDogGUID = 0x515, kThingGUID = 0x520;
// No set is added to the manager under kUnloadedSetID, so the own-table entry that names it leads
// to nothing. That gives the social tests a failing path.
constexpr uint32_t kSetID = 0x5E7, kUnloadedSetID = 0x5E8;

// Folds a null reference into 0, the same id that marks a null entry in the tables below, so an
// expected id of 0 in a case means that no animation came back.
uint32_t Id(const AnimRef* ref)
{
    return ref ? ref->id : 0u;
}

class SkillLookupTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        // The look-up tables are process-wide state, reached through GetSkillTables, so they are
        // reset here as well as in TearDown to keep one test's tables out of the next.
        ResetSkillLookupForTest();
        // A 0 id is a null entry; a file lists its tables by id.
        m_globalAnimTables = {
            {128, {0x1280}},         {130, {0x1300}},    {150, {0x1500, 0x1501, 0}},
            {152, {0x1520}},         {153, {0x1530, 0}}, {156, {0x1560}},
            {159, {0x1590, 0x1591}}, {160, {0x1600}},    {164, {0x1640}},
        };
        // Own tables by index + 129: adult 0, large dog 3, small dog 4, the
        // social sets 5.
        m_animTables = {
            {129, {0x2000, 0, 0}},
            {132, {0, 0x2031}},
            {133, {}},
            {134, {kSetID, kUnloadedSetID}},
        };
        // The semi-global tables use the same ids as the object's own. Each holds one animation,
        // at an index where the own table has none: 0x3002 at index 2 of the adults' and 0x3033 at
        // index 3 of the large dog's.
        m_semiAnimTables = {{129, {0, 0, 0x3002}}, {132, {0, 0, 0, 0x3033}}};
        std::vector<ObjDefinitionRecord> rows;
        int16_t res = 128;
        for (const int32_t guid : {kWomanGUID, kManGUID, kChimpGUID, kBoarGUID, kCatGUID, kSmallDogGUID}) {
            ObjDefinitionRecord row = TypeRow(res++, guid);
            row.Set<DL::type>(2);
            rows.push_back(row);
        }
        rows.push_back(TypeRow(res, kThingGUID));
        Load(rows, {}, {}, 0);
        // Flag 0 is set on the man's description and left alone on the woman's. The standard
        // look-ups then take the man to table 152 and the woman to 153.
        Selector(kManGUID)->SetVokDescription(new DovVokDescription());
        Selector(kManGUID)->GetVokDescription()->SetFlag(0, true);
        Selector(kWomanGUID)->SetVokDescription(new DovVokDescription());
        m_woman = Person(kWomanGUID, Neighbor::kAdult, 0);
        m_man = Person(kManGUID, Neighbor::kAdult, 1);
        m_chimp = Person(kChimpGUID, Neighbor::kChimp, 2);
        m_boar = Person(kBoarGUID, Neighbor::kBoar, 3);
        m_cat = Person(kCatGUID, Neighbor::kCat, 4);
        m_smallDog = Person(kSmallDogGUID, Neighbor::kSmallDog, 5);
        m_thing = Make(kThingGUID);
        // The global tables exist from this call until DestroySkillLookup, and the tests below
        // look up through them.
        InitSkillLookup();

        g_socialanimationsetman.Init("socialanimationsets");
        m_set = new ERSocialAnimationSet;
        // Keys: acting species x 8 + the other's; the first match wins.
        for (const AnimSetIndex row : {AnimSetIndex{2, {0xA002}}, AnimSetIndex{16, {0xA016}}, AnimSetIndex{2, {0xBAD}}})
            m_set->m_animSetIndex.Add(row);
        ASSERT_TRUE(g_socialanimationsetman.AddResource(m_set, kSetID));
    }

    // Undoes SetUp in reverse: the fixture's reference to the set goes before the manager shuts
    // down, and the world goes last.
    void TearDown() override
    {
        g_socialanimationsetman.DelRef(m_set, DISABLE_CACHING);
        g_socialanimationsetman.Shutdown();
        ResetSkillLookupForTest();
        ObjectWorld::TearDown();
    }

    ObjSelector* Selector(int32_t guid) { return m_folder.GetSelectorByGUID(guid); }

    // The species comes from the Neighbor and not from the type row, so it is set before the
    // person is tied to it. Each person needs a slot of its own: sharing one would change the
    // species of both.
    cXPerson* Person(int32_t guid, int32_t species, size_t slot)
    {
        cXPerson* const p = Make<cXPerson>(guid);
        m_neighbors[slot].SetVokType(species);
        p->SetNeighbor(&m_neighbors[slot]);
        return p;
    }

    // Asks for the error code and the pending flag together. A report stays until ClearError, so
    // the tests check for no report before the failing look-up, or take a person who has not
    // failed yet.
    static bool Reported(const cXPerson* p)
    {
        return p->GetError() == kMissingAnimationError && p->GetMiscFlag(cXObject::kMF_ErrorPending);
    }

    // One for each person made in SetUp. The persons hold pointers into this array, so it has to
    // stay in place for as long as they are used.
    Neighbor m_neighbors[6];

public:
    // Public for the cases' member pointers.
    cXPerson* m_woman = nullptr;
    cXPerson* m_man = nullptr;
    cXPerson* m_chimp = nullptr;
    cXPerson* m_boar = nullptr;
    cXPerson* m_cat = nullptr;
    cXPerson* m_smallDog = nullptr;
    TestObject* m_thing = nullptr;
    ERSocialAnimationSet* m_set = nullptr;
};

// The result tells whether the species has standard look-ups at all, not whether an animation was
// found: an adult's index 2 gives true with a null reference, while a cat gives false. Adults go
// from their own table to baseline table 150, and chimp and boar end at a fixed fallback id.
TEST_F(SkillLookupTest, StandardAnimationsBySpeciesAndSex)
{
    const struct {
        const char* what;
        // Each test is a class derived from the fixture, and C++ does not let it form
        // &SkillLookupTest::m_woman from a protected member. Hence the public section above.
        cXPerson* SkillLookupTest::*person;
        int32_t index;
        bool result;
        uint32_t id;
    } cases[] = {
        {"a woman's own", &SkillLookupTest::m_woman, 0, true, 0x1530},
        {"a woman's missing one from the baseline", &SkillLookupTest::m_woman, 1, true, 0x1501},
        {"a man's own", &SkillLookupTest::m_man, 0, true, 0x1520},
        {"a man's from the baseline", &SkillLookupTest::m_man, 1, true, 0x1501},
        {"an adult's missing everywhere", &SkillLookupTest::m_man, 2, true, 0},
        {"a chimp's own", &SkillLookupTest::m_chimp, 0, true, 0x1640},
        {"a chimp's missing one", &SkillLookupTest::m_chimp, 1, true, kChimpFallbackAnimID},
        {"a boar without a table", &SkillLookupTest::m_boar, 0, true, kBoarFallbackAnimID},
        {"a cat", &SkillLookupTest::m_cat, 0, false, 0},
        {"a small dog", &SkillLookupTest::m_smallDog, 0, false, 0},
    };
    for (const auto& c : cases) {
        // Both outputs start with the wrong value, a non-null reference and true, so the checks
        // prove that the look-up writes them even when it returns false.
        const AnimRef* ref = &m_set->m_animSetIndex[0].m_animID;
        bool borrowed = true;
        EXPECT_EQ(GetStdAnimRef(this->*c.person, c.index, ref, borrowed), c.result) << c.what;
        EXPECT_EQ(Id(ref), c.id) << c.what;
        EXPECT_FALSE(borrowed) << c.what;
        EXPECT_FALSE(Reported(this->*c.person)) << c.what << ": standard look-ups never report";
    }
}

// Misc look-ups return 1 or -1 and, unlike the standard ones, report a miss on the person.
TEST_F(SkillLookupTest, MiscAnimationsAndTheSmallDogsBorrowing)
{
    const AnimRef* ref = nullptr;
    bool borrowed = true;
    EXPECT_EQ(GetMiscAnimRef(m_woman, 0, ref, borrowed), 1);
    EXPECT_EQ(Id(ref), 0x1560u);
    EXPECT_FALSE(borrowed);

    EXPECT_EQ(GetMiscAnimRef(m_smallDog, 0, ref, borrowed), 1);
    EXPECT_EQ(Id(ref), 0x1600u) << "its own table first";
    EXPECT_FALSE(borrowed);
    // Table 160 has a single entry, so index 1 goes on to the large dog's table 159, whose entry 1
    // is 0x1591. The borrowed flag tells the caller that the animation belongs to the other
    // species.
    EXPECT_EQ(GetMiscAnimRef(m_smallDog, 1, ref, borrowed), 1);
    EXPECT_EQ(Id(ref), 0x1591u) << "the large dog's";
    EXPECT_TRUE(borrowed);
    EXPECT_FALSE(Reported(m_smallDog));

    // Index 2 is past the end of both dog tables, so borrowing cannot help; the reference left by
    // the look-up before must be cleared.
    EXPECT_EQ(GetMiscAnimRef(m_smallDog, 2, ref, borrowed), -1);
    EXPECT_EQ(ref, nullptr);
    EXPECT_TRUE(Reported(m_smallDog));

    EXPECT_EQ(GetMiscAnimRef(m_chimp, 0, ref, borrowed), -1) << "the chimp's misc table is not in the file";
    EXPECT_TRUE(Reported(m_chimp));
    // A species number that no person here has, 9, gets the adult table and not a null one.
    EXPECT_EQ(GetMiscSkillTableForType(tVokType(9)), GetMiscSkillTableForType(Neighbor::kAdult));
    // The cat has no standard table, which fits the false that GetStdAnimRef returns for it.
    EXPECT_EQ(GetStdPetTable(Neighbor::kCat), nullptr);
}

// Stock look-ups read table 130 and global ones table 128, each with one entry, so index 1 is past
// the end and -1 before the start. The woman takes the second failure because the man's report is
// still pending.
TEST_F(SkillLookupTest, StockAndGlobalTablesReportUnderTheirOwnNames)
{
    const AnimRef* ref = nullptr;
    EXPECT_EQ(GetPersonStockAnimRef(m_man, 0, ref), 1);
    EXPECT_EQ(Id(ref), 0x1300u);
    EXPECT_EQ(GetGlobalAnimRef(m_man, 0, ref), 1);
    EXPECT_EQ(Id(ref), 0x1280u);
    EXPECT_FALSE(Reported(m_man));
    EXPECT_EQ(GetGlobalAnimRef(m_man, 1, ref), -1);
    EXPECT_TRUE(Reported(m_man));
    EXPECT_EQ(GetPersonStockAnimRef(m_woman, -1, ref), -1);
    EXPECT_TRUE(Reported(m_woman));
}

// The order is the own table, then the semi-global one of the same id. A small dog whose table is
// empty uses the large dog's tables in the same way, and a chimp does not fall back to the adults'
// table.
TEST_F(SkillLookupTest, ObjectTablesFallBackToTheLargeDogAndTheSemiGlobalFile)
{
    const struct {
        const char* what;
        cXPerson* SkillLookupTest::*person;
        int32_t index;
        int32_t result;
        uint32_t id;
        bool borrowed;
    } cases[] = {
        {"the adult table", &SkillLookupTest::m_man, 0, 1, 0x2000, false},
        {"the semi-global adult table", &SkillLookupTest::m_man, 2, 1, 0x3002, false},
        {"missing everywhere", &SkillLookupTest::m_man, 1, -1, 0, false},
        {"a small dog from the large dog's table", &SkillLookupTest::m_smallDog, 1, 1, 0x2031, true},
        {"a small dog from the large dog's semi-global table", &SkillLookupTest::m_smallDog, 3, 1, 0x3033, true},
        {"a chimp has no table of its own", &SkillLookupTest::m_chimp, 0, -1, 0, false},
    };
    for (const auto& c : cases) {
        cXPerson* const p = this->*c.person;
        // Drops any report from an earlier row, so the error check below speaks for this row alone
        // and the rows can be put in any order.
        p->ClearError();
        const AnimRef* ref = nullptr;
        bool borrowed = false;
        EXPECT_EQ(GetObjectAnimRef(m_thing, p, c.index, false, ref, borrowed), c.result) << c.what;
        EXPECT_EQ(Id(ref), c.id) << c.what;
        EXPECT_EQ(borrowed, c.borrowed) << c.what;
        EXPECT_EQ(p->GetError() == kMissingAnimationError, c.result == -1) << c.what;
    }

    const AnimRef* ref = nullptr;
    // This variant takes no person and reads the adult table. Index 2 is null in the object's own
    // table 129, and the 0x3002 in the semi-global one is not used.
    EXPECT_EQ(GetObjectAnimRefPassiveInfluence(m_thing, 0, ref), 1);
    EXPECT_EQ(Id(ref), 0x2000u);
    EXPECT_EQ(GetObjectAnimRefPassiveInfluence(m_thing, 2, ref), -1) << "the semi-global file is not asked";
}

// A social look-up uses a set only if the object passed in is the stack object of the person's
// current action. The index picks the set through table 134, and the two species pick the row.
// Where the action does not match or the set has no such row, the species table answers.
TEST_F(SkillLookupTest, SocialSetsAreKeyedByBothSpecies)
{
    const AnimRef* ref = nullptr;
    bool borrowed = false;
    // The cat is the stack and icon object of the woman's action.
    m_woman->SetCurrentAction(Interaction(m_woman, m_cat, 0, 50));
    EXPECT_EQ(GetObjectAnimRef(m_cat, m_woman, 0, true, ref, borrowed), 1);
    EXPECT_EQ(Id(ref), 0xA002u) << "key 0 x 8 + 2, the first such row";
    m_cat->SetCurrentAction(Interaction(m_cat, m_woman, 0, 50));
    EXPECT_EQ(GetObjectAnimRef(m_woman, m_cat, 0, true, ref, borrowed), 1);
    EXPECT_EQ(Id(ref), 0xA016u) << "key 2 x 8 + 0";

    EXPECT_EQ(GetObjectAnimRef(m_cat, m_woman, 0, false, ref, borrowed), 1);
    EXPECT_EQ(Id(ref), 0x2000u) << "not social: the species table";
    // The woman's current action still has the cat as its stack object, so passing the man does
    // not match it.
    EXPECT_EQ(GetObjectAnimRef(m_man, m_woman, 0, true, ref, borrowed), 1);
    EXPECT_EQ(Id(ref), 0x2000u) << "not the action's stack object: the species table";

    // Two adults give key 0 x 8 + 0 = 0, which the set does not hold.
    m_man->SetCurrentAction(Interaction(m_man, m_woman, 0, 50));
    EXPECT_EQ(GetObjectAnimRef(m_woman, m_man, 0, true, ref, borrowed), 1);
    EXPECT_EQ(Id(ref), 0x2000u) << "no row for key 0: on to the species table";
    m_chimp->SetCurrentAction(Interaction(m_chimp, m_woman, 0, 50));
    EXPECT_EQ(GetObjectAnimRef(m_woman, m_chimp, 0, true, ref, borrowed), -1)
        << "no row for key 8, and the chimp has no table of its own";
    EXPECT_TRUE(Reported(m_chimp));
}

TEST_F(SkillLookupTest, ASocialLookupWithoutASetOrAPersonIconIsMissing)
{
    const AnimRef* ref = nullptr;
    bool borrowed = false;
    // Index 1 leads to kUnloadedSetID. Entry 1 of the adult table is null in both object files, so
    // the species table has nothing to offer either.
    m_woman->SetCurrentAction(Interaction(m_woman, m_cat, 1, 50));
    EXPECT_EQ(GetObjectAnimRef(m_cat, m_woman, 1, true, ref, borrowed), -1) << "a set that is not loaded";
    EXPECT_TRUE(Reported(m_woman));

    // Entry 0 of the adult table holds 0x2000, yet the result is -1: an icon that is not a person
    // ends the look-up, while a key without a row goes on to the species table.
    m_man->SetCurrentAction(Interaction(m_man, m_thing, 0, 50));
    EXPECT_EQ(GetObjectAnimRef(m_thing, m_man, 0, true, ref, borrowed), -1) << "the icon is not a person";
    EXPECT_EQ(ref, nullptr);
    EXPECT_TRUE(Reported(m_man));
}

// Source 0 reads the object's adult table, 1 the stock table, 2 the global one and 3 the adult
// misc table. Sources outside these, 4 and -1 here, succeed with a null reference, so a caller
// cannot take a result of 1 to mean that there is an animation.
TEST_F(SkillLookupTest, PassiveInfluencesLookUpBySourceAndReportNothing)
{
    const auto param = [](int16_t animID, int8_t source) {
        TStoredRecord<AnimateNewParamLayout> r;
        r.Set<AnimateNewParamLayout::animID>(animID);
        r.Set<AnimateNewParamLayout::source>(source);
        return r;
    };
    const struct {
        int16_t index;
        int8_t source;
        int32_t result;
        uint32_t id;
    } cases[] = {
        {0, 0, 1, 0x2000}, {1, 0, -1, 0},     {0, 1, 1, 0x1300}, {1, 1, -1, 0}, {0, 2, 1, 0x1280},
        {5, 2, -1, 0},     {0, 3, 1, 0x1560}, {1, 3, -1, 0},     {0, 4, 1, 0},  {0, -1, 1, 0},
    };
    for (const auto& c : cases) {
        // Kept in a named local so that the bytes handed to the operand live as long as the
        // operand does.
        const TStoredRecord<AnimateNewParamLayout> r = param(c.index, c.source);
        const AnimateNewParam p(r.Bytes());
        const AnimRef* ref = nullptr;
        bool borrowed = true;
        EXPECT_EQ(resolveSkillForPassiveInfluence(m_thing, nullptr, &p, ref, borrowed), c.result)
            << "source " << int(c.source) << " index " << c.index;
        EXPECT_EQ(Id(ref), c.id) << "source " << int(c.source) << " index " << c.index;
        EXPECT_FALSE(borrowed);
    }
    // Several rows above failed, and the object still carries no error.
    EXPECT_EQ(m_thing->GetError(), 0);
}

// The operand's animID then names a frame parameter; one the frame does not
// have names no animation.
TEST_F(SkillLookupTest, APassiveInfluenceIndexMayComeFromAFrameParameter)
{
    // The frame is built in a raw aligned buffer so that its parameters have room as well.
    alignas(8) std::array<uint8_t, 64> bytes{};
    auto* const frame = new (bytes.data()) StackElem;
    frame->fNumParams = 2;
    frame->GetParams()[0] = 5;
    frame->GetParams()[1] = 0;
    const struct {
        int16_t param;
        StackElem* frame;
        int32_t result;
        uint32_t id;
    } cases[] = {{1, frame, 1, 0x1280}, {0, frame, -1, 0}, {2, frame, -1, 0}, {-1, frame, -1, 0}, {1, nullptr, -1, 0}};
    // Parameter 1 holds 0, which finds 0x1280 in the global table; parameter 0 holds 5, which is
    // past that table's end. Parameters 2 and -1 are outside the frame's two, and with no frame
    // there is nothing to read.
    for (const auto& c : cases) {
        TStoredRecord<AnimateNewParamLayout> r;
        r.Set<AnimateNewParamLayout::animID>(c.param);
        r.Set<AnimateNewParamLayout::source>(2);
        // Flag 4 makes animID the number of a frame parameter; without it, as in the test before,
        // animID is the index itself.
        r.Set<AnimateNewParamLayout::flags>(4);
        const AnimateNewParam p(r.Bytes());
        const AnimRef* ref = nullptr;
        bool borrowed = false;
        EXPECT_EQ(resolveSkillForPassiveInfluence(m_thing, c.frame, &p, ref, borrowed), c.result) << c.param;
        EXPECT_EQ(Id(ref), c.id) << c.param;
    }
}

TEST_F(SkillLookupTest, TheTablesLiveFromInitToDestroy)
{
    const GlobalSkillTables* const tables = GetSkillTables();
    ASSERT_NE(tables, nullptr);
    // A species whose table is not in the file still has a table object, with id 0, so misc
    // entries can be used without a null check here.
    EXPECT_EQ(tables->misc[5]->GetID(), 0) << "161 is not in the file";
    EXPECT_EQ(tables->misc[4]->GetID(), 160);
    DestroySkillLookup();
    EXPECT_EQ(GetSkillTables(), nullptr);
    const AnimRef* ref = nullptr;
    bool borrowed = false;
    // With the tables gone, look-ups still run and keep their own ways of failing: the standard
    // one returns true with a null reference, the misc one -1.
    EXPECT_TRUE(GetStdAnimRef(m_man, 0, ref, borrowed));
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(GetMiscAnimRef(m_man, 0, ref, borrowed), -1);
}

}  // namespace
