// The person: species and its animator, the neighbour binding, a person
// without a drawable, the step (motive step timing, tick counter, timed
// motive changes, skill cap, tutorial locks), mood, motive-effect sets,
// weather damage, the person-data mapping and the life-cycle hand-overs.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/ResourceIndex.h"
#include "target/game/animation/AdultVokAnimator.h"
#include "target/game/animation/AnimalAnimators.h"
#include "target/game/animation/AnimatorFactory.h"
#include "target/game/animation/EVok.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/MotiveEffects.h"
#include "target/game/simulator/qdata/VokNPC.h"
#include "tests/target/game/PrimaryNeighbor.h"
#include "tests/target/game/dov/AppearanceImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// SetUp registers these five types. kPersonGUID gets neither a service record nor a description,
// so the species of its person comes from the neighbour record, which lets a test change it with
// SetVokType. The other four carry their species or sex with the type.
constexpr int32_t kPersonGUID = 0xA00;
constexpr int32_t kChimpGUID = 0xA01;
constexpr int32_t kBoarGUID = 0xA02;
constexpr int32_t kManGUID = 0xA03;
constexpr int32_t kWomanGUID = 0xA04;
constexpr uint16_t kPersonRoomID = 9;

// The factory's type of the animator's class; -1 for none of the four.
int32_t AnimatorKind(SAnimator2* a)
{
    // A null animator also ends at -1, because dynamic_cast of a null pointer gives null. Tests
    // that care about the difference check for null before they ask for the kind.
    if (dynamic_cast<AdultMaleVokAnimator*>(a)) return AnimatorFactory::kAnimatorTypeAdultMale;
    if (dynamic_cast<AdultFemaleVokAnimator*>(a)) return AnimatorFactory::kAnimatorTypeAdultFemale;
    if (dynamic_cast<ChimpAnimator*>(a)) return AnimatorFactory::kAnimatorTypeChimp;
    if (dynamic_cast<BoarAnimator*>(a)) return AnimatorFactory::kAnimatorTypeBoar;
    return -1;
}

// The fixture fills the string sets, loads the types, attaches species data to the selectors and
// grants the tutorial unlocks. Tests then make persons from these types, mostly through Ready, and
// steer species through the bound neighbour record.
class PersonTest : public ObjectWorld {
protected:
    // The order matters: the base world comes first, the string sets are in place before Load, and
    // the selectors are asked for after Load, since they are looked up by GUID in the loaded
    // folder.
    void SetUp() override
    {
        ObjectWorld::SetUp();
        std::vector<ObjDefinitionRecord> types;
        int16_t res = 150;
        // Resource ids follow the list order, so kPersonGUID gets 150 and kWomanGUID 154. The rows
        // differ in nothing else set here.
        for (const int32_t guid : {kPersonGUID, kChimpGUID, kBoarGUID, kManGUID, kWomanGUID}) {
            ObjDefinitionRecord row = TypeRow(res++, guid);
            row.Set<DL::type>(2);
            types.push_back(row);
        }
        // Sets in id order, as a file keeps them. Mood weights: adults
        // weigh energy 1 and comfort 3, boars nothing at all, chimps energy
        // only. Motive effects: the first curve tells the sets apart.
        m_globalStringSets = {
            {501, {"(0;501)"}},         {502, {"(-100;1)(100;1)", "(-100;3)(100;3)"}},
            {503, {"(0;503)"}},         {504, {}},
            {505, {"(0;505)"}},         {507, {"(0;507)"}},
            {508, {"(-100;2)(100;2)"}},
        };
        Load(types);
        // The age field of a service record carries the species here: 1 makes a chimp and 5 a
        // boar. The animator test relies on these two values being different from the animator
        // kinds 5 and 6.
        m_chimpNPC.Set<VokNPCLayout::age>(1);
        m_boarNPC.Set<VokNPCLayout::age>(5);
        Selector(kChimpGUID)->SetServiceNPC(Vok::NPC(m_chimpNPC.Bytes()));
        Selector(kBoarGUID)->SetServiceNPC(Vok::NPC(m_boarNPC.Bytes()));
        Selector(kManGUID)->SetVokDescription(new DovVokDescription());
        // Flag 0 is the one difference set up between the two descriptions, and it makes kManGUID
        // get the male animator while kWomanGUID gets the female one.
        Selector(kManGUID)->GetVokDescription()->SetFlag(0, true);
        Selector(kWomanGUID)->SetVokDescription(new DovVokDescription());
        // Every motive lock open unless a test closes one.
        for (int16_t t = 0; t < 64; ++t)
            m_hood->GetGoalAndUnlockData().GrantUnlock(IGoalUnlock::kUnlockTypeTutorial, t);
    }
    void TearDown() override
    {
        // The room manager is reset while the base world still stands. This runs after each test,
        // including those that made no room.
        RoomManager::ResetForTest();
        ObjectWorld::TearDown();
    }

    // SetUp and the tests use the result without a null check, so pass a GUID that SetUp has
    // loaded.
    ObjSelector* Selector(int32_t guid) { return m_folder.GetSelectorByGUID(guid); }

    // A person in the world whose step always completes (it has no main
    // tree to run).
    cXPerson* Ready(int32_t guid = kPersonGUID)
    {
        // Both settings matter to Simulate. Without the no-main-tree flag the step returns false
        // and skips the person's own work, and a person outside the world is passed over by the
        // tutorial locks and is not selectable.
        cXPerson* const p = Make<cXPerson>(guid);
        p->SetNoMainTreeZad(true);
        p->SetLocation(FTilePt(10, 10), 1);
        return p;
    }

    // The service records are built from the bytes of these members, which live as long as the
    // fixture and so outlast the persons a test makes.
    TStoredRecord<VokNPCLayout> m_chimpNPC;
    TStoredRecord<VokNPCLayout> m_boarNPC;
};

// Species and animator kinds are separate numberings that overlap. Species 1 must give kind 5, not
// the female kind 1, and species 5 must give kind 6, not the chimp kind 5. Passing the species
// straight to the factory would fail here.
TEST_F(PersonTest, TheAnimatorKindFollowsTheSpeciesNotItsValue)
{
    // The boar record is added before any person is made, because the animator is chosen during
    // creation. The person of kPersonGUID then finds this record instead of getting a fresh one.
    Neighbor boar;
    boar.m_ID = 1;
    boar.m_GUID = kPersonGUID;
    boar.SetVokType(cXPerson::kBoar);
    ASSERT_TRUE(m_hood->AddNeighbor(boar));
    const struct {
        int32_t guid;
        int32_t kind;
        const char* what;
    } cases[] = {
        {kManGUID, 0, "a man"},
        {kWomanGUID, 1, "a woman"},
        {kChimpGUID, 5, "a chimp (species 1)"},
        {kBoarGUID, 6, "a boar by its service record (species 5)"},
        {kPersonGUID, 6, "a boar by its neighbour record"},
    };
    for (const auto& c : cases) {
        cXPerson* const p = Make<cXPerson>(c.guid);
        ASSERT_NE(p->GetSAnimator(), nullptr) << c.what;
        EXPECT_EQ(AnimatorKind(p->GetSAnimator()), c.kind) << c.what;
        EXPECT_EQ(p->GetSAnimator()->GetPerson(), p) << c.what;
    }
}

// The link runs both ways: the person holds the record and its id, and the record points to one
// live person. A second person of the same type does not take the record over; it inherits it when
// the first is killed, and the pointer becomes null when no person of the type is left.
TEST_F(PersonTest, InitializeBindsTheRecordOfItsTypeBothWaysOnce)
{
    cXPerson* const first = Make<cXPerson>(kPersonGUID);
    Neighbor* const record = first->GetNeighbor();
    ASSERT_NE(record, nullptr) << "a record is added for the type";
    EXPECT_EQ(first->GetNeighborID(), record->GetID());
    EXPECT_EQ(record->GetPerson(), first);
    EXPECT_EQ(first->GetData(67), first->HierCountSlots() - 1) << "the last of the two hand slots";
    EXPECT_EQ(first->GetObjectSlot(first->CountObjectSlots() - 1)->GetHeight(), kHeightHand);
    EXPECT_FLOAT_EQ(first->GetMotive(7), 50.0f) << "a family that keeps no motives starts at 50";

    cXPerson* const second = Make<cXPerson>(kPersonGUID);
    EXPECT_EQ(record->GetPerson(), first) << "the record keeps its live person";

    // The record passes to the other live person of the type.
    m_module->KillObject(first->GetID());
    EXPECT_EQ(record->GetPerson(), second);
    EXPECT_EQ(second->GetNeighbor(), record);
    m_module->KillObject(second->GetID());
    EXPECT_EQ(record->GetPerson(), nullptr);
}

// Species and ghost state are read through the neighbour link. The test cuts that link in two
// stages, first the id and then the pointer, to show which answer depends on which.
TEST_F(PersonTest, WithoutANeighbourAPersonIsAnAdultAndNoPet)
{
    cXPerson* const p = Make<cXPerson>(kPersonGUID);
    Neighbor* const record = p->GetNeighbor();
    record->SetVokType(cXPerson::kCat);
    record->SetIsGhost(true);
    EXPECT_TRUE(p->IsPet());
    EXPECT_TRUE(p->IsGhost());
    // The record is still bound and still marked as a ghost at this point, so the false answer
    // comes from the zero id alone.
    p->SetNeighborID(0);
    EXPECT_FALSE(p->IsGhost()) << "no neighbour id, no ghost";
    // With no record to ask, the species falls back to adult, although the record said cat a
    // moment ago.
    p->SetNeighbor(nullptr);
    EXPECT_EQ(p->GetVokType(), cXPerson::kAdult);
    EXPECT_FALSE(p->IsPet());
    EXPECT_FALSE(p->IsDog());
    EXPECT_FALSE(p->IsCat());
    EXPECT_TRUE(p->IsAdult());
    EXPECT_EQ(p->GetControllingObject(), p) << "holding nothing, it drives itself";
}

TEST_F(PersonTest, APersonWithoutADrawableTicksUnanimated)
{
    // The failure has to be switched on before Ready, since the drawable and its animator are
    // created along with the person.
    EGlobal::SetPersonInstanceFailsForTest(true);
    cXPerson* const p = Ready();
    EXPECT_EQ(p->GetSAnimator(), nullptr);
    EXPECT_EQ(p->GetEVok(), nullptr);
    EXPECT_NE(p->GetMotiveEffects(), nullptr) << "its motives still have their effects";
    p->SetChangingOutfit(true);
    p->SetPersonData(cXPerson::kPD_FreezeMotives, 1);
    // A value of 140 lies above the motive range. The motive step cuts it to 100, so reading 100
    // afterwards proves that the step ran without an animator.
    p->SetMotive(2, 140.0f);
    EXPECT_TRUE(p->Simulate(60));
    EXPECT_FALSE(p->IsChangingOutfit());
    EXPECT_FLOAT_EQ(p->GetMotive(2), 100.0f) << "the motive step ran";
    // These calls would normally reach the animator. They must get by without one, and
    // AnimatorTryAnimate must report completion even for null arguments.
    p->Turn(1);
    p->ForceLocation();
    p->Reset(true);
    EXPECT_EQ(p->AnimatorTryAnimate(nullptr, AnimateNewParam(nullptr)), kTrueComplete);
}

// The step is due when at least 60 ticks separate the current tick from the last motive tick.
// Freezing the motives leaves the cut from 140 to 100 as the visible sign of a step. After the
// step at 60, tick 119 is 59 ticks later and does nothing, while 120 is 60 later and runs.
TEST_F(PersonTest, TheMotiveStepRunsWhenSixtyTicksHavePassed)
{
    cXPerson* const p = Ready();
    p->SetPersonData(cXPerson::kPD_FreezeMotives, 1);
    p->SetMotive(2, 140.0f);
    EXPECT_TRUE(p->Simulate(59));
    EXPECT_FLOAT_EQ(p->GetMotive(2), 140.0f) << "59 ticks: not yet";
    EXPECT_TRUE(p->Simulate(60));
    EXPECT_FLOAT_EQ(p->GetMotive(2), 100.0f);
    EXPECT_EQ(p->GetLastMotiveTick(), 60);
    p->SetMotive(2, 140.0f);
    p->Simulate(119);
    EXPECT_FLOAT_EQ(p->GetMotive(2), 140.0f);
    p->Simulate(120);
    EXPECT_FLOAT_EQ(p->GetMotive(2), 100.0f);

    // A step the trees stopped does nothing of the person's own.
    p->SetNoMainTreeZad(false);
    p->SetPersonData(cXPerson::kPD_TickCounter, 5);
    p->SetMotive(2, 140.0f);
    // Tick 500 is 380 past the last motive step, so the interval is long over. The values stay put
    // because the step returned false, not because it was too early.
    EXPECT_FALSE(p->Simulate(500));
    EXPECT_EQ(p->GetPersonData(cXPerson::kPD_TickCounter), 5);
    EXPECT_FLOAT_EQ(p->GetMotive(2), 140.0f);
}

// The tick counter lives in a 16-bit slot. It goes from 32766 to 32767 and then back to 0, as one
// more increment would not fit in int16_t. The skill cap is checked with values above 1000,
// exactly 1000, and an index that is not a skill.
TEST_F(PersonTest, TheStepCountsClearsTheBalloonAndCapsSkills)
{
    cXPerson* const p = Ready();
    p->SetPersonData(cXPerson::kPD_TickCounter, 32766);
    p->SetPersonData(cXPerson::kPD_MoneyBalloon, 1);
    Neighbor* const record = p->GetNeighbor();
    // The skills are written straight into the neighbour record, whose indexes follow a different
    // layout from the slots that SetPersonData takes.
    record->m_PersonData[8] = 1500;
    record->m_PersonData[17] = 1001;
    record->m_PersonData[12] = 1000;
    record->m_PersonData[18] = 1500;
    p->Simulate(1);
    EXPECT_EQ(p->GetPersonData(cXPerson::kPD_TickCounter), 32767);
    EXPECT_EQ(p->GetPersonData(cXPerson::kPD_MoneyBalloon), 0);
    p->Simulate(2);
    EXPECT_EQ(p->GetPersonData(cXPerson::kPD_TickCounter), 0) << "never 32768";
    EXPECT_EQ(record->m_PersonData[8], 1000);
    EXPECT_EQ(record->m_PersonData[17], 1000);
    EXPECT_EQ(record->m_PersonData[12], 1000);
    EXPECT_EQ(record->m_PersonData[18], 1500) << "not a skill";
}

// A change moves its motive by the increment and stops at the limit in the direction of travel.
// For example, -18 with -5 would reach -23 and is held at -20. A motive already past the limit is
// not pulled back: 25 rising towards 20 stays 25. An increment of 0 does nothing.
TEST_F(PersonTest, TimedMotiveChangesStopAtTheirLimit)
{
    cXPerson* const p = Ready();
    const struct {
        float start;
        float inc;
        float limit;
        float after;
    } cases[] = {
        {-20.0f, -5.0f, -20.0f, -20.0f},                                   // at the limit: untouched
        {-30.0f, -5.0f, -20.0f, -30.0f},                                   // below it: untouched
        {10.0f, -5.0f, -20.0f, 5.0f},    {-18.0f, -5.0f, -20.0f, -20.0f},  // overshoot stops at the limit
        {18.0f, 5.0f, 20.0f, 20.0f},     {25.0f, 5.0f, 20.0f, 25.0f},     {7.0f, 0.0f, 20.0f, 7.0f},
    };
    for (const auto& c : cases) {
        // The whole list is replaced for each case, so one change acts at a time. Tick 1 is below
        // the 60 that the motive step waits for, which leaves the timed change as the cause of the
        // result.
        p->GetMotiveIncs() = {MotiveInc{9, c.inc, c.limit}};
        p->SetMotive(9, c.start);
        p->Simulate(1);
        EXPECT_FLOAT_EQ(p->GetMotive(9), c.after) << c.start << " by " << c.inc << " to " << c.limit;
    }
    // Two entries for the same motive add up, taking 10 to 9 and then to 8. Motive index 99 must
    // be skipped before it is used, since it lies outside the motive array.
    p->GetMotiveIncs() = {MotiveInc{9, -1.0f, 0.0f}, MotiveInc{9, -1.0f, 0.0f}, MotiveInc{99, 1.0f, 5.0f}};
    p->SetMotive(9, 10.0f);
    p->Simulate(1);
    EXPECT_FLOAT_EQ(p->GetMotive(9), 8.0f) << "each change in turn; a motive outside 0..15 is skipped";
}

TEST_F(PersonTest, ATutorialLockHoldsItsMotiveAtZeroEveryStep)
{
    GoalUnlock& unlocks = m_hood->GetGoalAndUnlockData();
    // SetUp has already granted entry 12, so the unlocks are wiped and granted again without it.
    // Motive 8 is the one that this entry locks.
    unlocks.ClearGoalsAndUnlocks();
    for (int16_t t = 0; t < 64; ++t)
        if (t != 12) unlocks.GrantUnlock(IGoalUnlock::kUnlockTypeTutorial, t);
    cXPerson* const p = Ready();
    cXPerson* const chimp = Ready(kChimpGUID);
    for (cXPerson* q : {p, chimp}) {
        // Frozen motives keep their 40 through the step, so a drop to 0 can be put down to the
        // lock.
        q->SetPersonData(cXPerson::kPD_FreezeMotives, 1);
        q->SetMotive(8, 40.0f);
        q->SetMotive(5, 40.0f);
        q->Simulate(60);
    }
    EXPECT_FLOAT_EQ(p->GetMotive(8), 0.0f);
    EXPECT_FLOAT_EQ(p->GetMotive(5), 40.0f) << "only entry 12's motive";
    EXPECT_FLOAT_EQ(chimp->GetMotive(8), 40.0f) << "chimps have no locks";
    p->SetMotive(8, 40.0f);
    p->Simulate(120);
    EXPECT_FLOAT_EQ(p->GetMotive(8), 0.0f) << "again at the next step";

    // The step skips a person out of the world or whose field 34 is set.
    p->SetMotive(8, 40.0f);
    p->SetData(34, 1);
    // Tick 180 is 60 after the previous motive step, so a step is due. Field 34 is what saves the
    // value of 40 this time.
    p->Simulate(180);
    EXPECT_FLOAT_EQ(p->GetMotive(8), 40.0f);
}

// Mood is motive 3, worked out from energy (5) and comfort (6). Each weight comes from a curve of
// the species' set. The curves in this test are flat, so the weights do not depend on the motive
// values and the mean can be checked by hand.
TEST_F(PersonTest, MoodIsTheWeightedMeanOfTheSpeciesCurves)
{
    cXPerson* const p = Ready();
    ASSERT_TRUE(cXPerson::AreMotiveStaticsSetUp());
    p->SetMotive(5, 40.0f);
    p->SetMotive(6, -20.0f);
    // The starting value differs from the expected mood, so a CalcHappy that wrote nothing would
    // be noticed.
    p->SetMotive(3, 77.0f);
    p->CalcHappy();
    EXPECT_FLOAT_EQ(p->GetMotive(3), -5.0f) << "(40 * 1 - 20 * 3) / 4";

    Neighbor* const record = p->GetNeighbor();
    // Changing the record's species is enough, because CalcHappy picks the curves anew at the
    // call. The chimp weight is 2, which cancels out: 40 * 2 / 2 = 40, with comfort left out.
    record->SetVokType(cXPerson::kChimp);
    p->CalcHappy();
    EXPECT_FLOAT_EQ(p->GetMotive(3), 40.0f) << "the chimps weigh energy only";

    // No weights (boars here), or no set (cats, unknown species): the mood
    // stays as it was, never a division by zero.
    for (const int32_t species : {int32_t(cXPerson::kBoar), int32_t(cXPerson::kCat), 9}) {
        record->SetVokType(species);
        p->SetMotive(3, 12.0f);
        p->CalcHappy();
        EXPECT_FLOAT_EQ(p->GetMotive(3), 12.0f) << species;
    }

    // The curves belong to the class and not to one person, so the cleanup comes last.
    // GetMoodCurves still returns an array afterwards, but its curves have no points.
    cXPerson::CleanupMotiveStatics();
    EXPECT_FALSE(cXPerson::AreMotiveStaticsSetUp());
    EXPECT_EQ((*cXPerson::GetMoodCurves(cXPerson::kAdult))[0].GetNumPoints(), 0);
}

// The first curve of each effects set has a single point whose y value is the id of the set, so
// reading it at 0 names the set that was loaded. Cats share set 503 with boars, and both dog sizes
// share 505.
TEST_F(PersonTest, MotiveEffectsLoadTheSetOfTheSpecies)
{
    cXPerson* const p = Ready();
    Neighbor* const record = p->GetNeighbor();
    const struct {
        int32_t species;
        float y;
    } cases[] = {
        {cXPerson::kAdult, 501.0f}, {cXPerson::kChimp, 507.0f},    {cXPerson::kCat, 503.0f},
        {cXPerson::kBoar, 503.0f},  {cXPerson::kLargeDog, 505.0f}, {cXPerson::kSmallDog, 505.0f},
    };
    for (const auto& c : cases) {
        record->SetVokType(c.species);
        p->LoadMotiveEffects();
        EXPECT_FLOAT_EQ((*p->GetMotiveEffects())[0].GetValue(0.0f), c.y) << c.species;
    }
    // The last case above was a small dog, so 505 is what was loaded before. Loading for an
    // unknown species leaves the earlier effects in place instead of clearing them.
    record->SetVokType(9);
    p->LoadMotiveEffects();
    EXPECT_FLOAT_EQ((*p->GetMotiveEffects())[0].GetValue(0.0f), 505.0f) << "an unknown species loads nothing";
}

// The woman's legs wear down only by cutting, her feet only by corrosion and
// her top only by time, each in three wear states of 20 points, so the
// wear each part shows tells which amounts reached her appearance.
TEST_F(PersonTest, ArmourAtTheThresholdBlocksItsAmountWholly)
{
    using Type = Vok::BodyPartTypeInfoMorvo;
    AppearanceTablesData appearance;
    appearance.typeInfo = AppearanceImage::TypesNamed({"Head", "Face", "Hair", "Glasses", "Top", "Legs", "Feet"});
    appearance.female.emplace();
    const struct {
        eBodyPart part;
        std::vector<uint8_t> armor;  // cutting, corrosion, time
    } parts[] = {{Character::kVOK_TORSO_MORVO, {255, 255, 0}},
                 {Character::kVOK_LOWERBODY_MORVO, {0, 255, 255}},
                 {Character::kVOK_SHOES_MORVO, {255, 0, 255}}};
    // Each part gets one damageable type with one model, one three-state style and one clothing
    // set. The armour has a single zero, at the amount the part is open to, so a part cannot wear
    // because of another amount.
    for (const auto& part : parts) {
        const uint8_t db = DovUtils::GetBodyPartDBIndex(part.part);
        AppearanceBodyPartType& type = appearance.typeInfo->bodyPartTypeInfo[db];
        type.flags = Type::kFlagDamageable;
        type.models = {AppearanceModel{"m", {AppearanceStyle{"s", 3, 0, 0}}}};
        AppearanceClothingSet set = AppearanceImage::Set(type.name, 20);
        set.models = {1};
        set.armor = part.armor;
        appearance.female->bodyparts[db] = {set};
    }
    AppearanceImage image;
    ASSERT_NE(image.Enter(appearance), nullptr);
    RoomManager::CreateInstance();
    // The shelter comes from the room: a wall style and a roof style are set, and the person's
    // field 29 must hold the room's id for the person to count as inside.
    Room* const room = RoomManager::GetRoomManager()->GetNewRoom(kPersonRoomID);
    room->m_LowestWallStyle = 1;
    room->m_LowestRoofStyle = 1;
    cXPerson* const p = Ready(kWomanGUID);
    p->SetData(29, int16_t(kPersonRoomID));
    auto* const family = new PlayerFamilyImpl(1);
    family->AddMember(p->GetNeighbor()->GetGUID());
    m_hood->AddFamily(family);
    DovVokDescription* const d = Selector(kWomanGUID)->GetVokDescription();
    d->ClearVok(false, false, true);
    const auto wear = [d](eBodyPart part) { return int32_t(d->GetBodyPart(part)->GetDegradationState()); };

    // Walls and a roof arm amounts 0, 1 and 3 with the whole event.
    Weather::DamageEvent event;
    // The amounts stand in the order cutting, corrosion, time and sun. Cutting is exactly at 255,
    // corrosion one below it, and time is the one the room does not arm.
    event.nAmount[0] = 255;
    event.nAmount[1] = 254;
    event.nAmount[2] = 30;
    event.nAmount[3] = 300;
    const int16_t skin = d->GetCurrentSkinHitPoints();
    // The flag is cleared before the call, so finding it set afterwards shows that this
    // ApplyDamage asked for the rebuild.
    p->GetEVok()->m_bUpdateVokModel = false;
    p->ApplyDamage(event, 1);
    EXPECT_EQ(wear(Character::kVOK_LOWERBODY_MORVO), 0) << "armour 255 at 255 blocks";
    EXPECT_EQ(wear(Character::kVOK_SHOES_MORVO), 0) << "armour below the threshold takes off its amount";
    // The 30 points go past the first 20-point state and end in state 2. That is the last of the
    // states 0 to 2, so the same event applied again finds nothing left to wear.
    EXPECT_EQ(wear(Character::kVOK_TORSO_MORVO), 2) << "30 points of time: two wear states";
    EXPECT_EQ(d->GetCurrentSkinHitPoints(), skin) << "the roof keeps the sun off";
    EXPECT_TRUE(p->GetEVok()->m_bUpdateVokModel) << "a changed body rebuilds the drawable";

    p->GetEVok()->m_bUpdateVokModel = false;
    p->ApplyDamage(event, 1);
    EXPECT_FALSE(p->GetEVok()->m_bUpdateVokModel) << "worn out: nothing changed";
    // The top was worn out, which would hide further damage. Putting it back to 0 first gives the
    // scale of 0 something to prove.
    d->GetBodyPart(Character::kVOK_TORSO_MORVO)->DegradationState() = 0;
    p->ApplyDamage(event, 0);
    EXPECT_EQ(wear(Character::kVOK_TORSO_MORVO), 0) << "scale 0: every amount blocked, nothing applied";

    cXPerson* const plain = Ready(kPersonGUID);
    plain->ApplyDamage(event, 1);  // no description: nothing to damage
}

// Out of any room the person has no shelter of its own, so only the family's
// rain tokens arm amount 1 (divisions truncate toward zero).
TEST_F(PersonTest, WhileItRainsTheFamilysRainTokensArmTheSecondAmount)
{
    cXPerson* const p = Ready();
    auto* const family = new PlayerFamilyImpl(1);
    family->AddMember(p->GetNeighbor()->GetGUID());
    m_hood->AddFamily(family);
    Weather::DamageEvent event;
    event.nAmount[0] = 40;
    // -7 shows both the halving and the rounding: -7 / 2 gives -3 and -7 / 4 gives -1, where
    // rounding down would give -4 and -2.
    event.nAmount[1] = -7;
    event.nAmount[2] = 40;
    event.nAmount[3] = 40;
    const struct {
        int16_t raining;
        std::vector<std::pair<int16_t, int16_t>> tokens;  // id, count
        int16_t armor1;
    } cases[] = {
        {0, {{cXPerson::kHalfRainArmorToken, 1}}, 0},
        {1, {}, 0},
        {1, {{cXPerson::kHalfRainArmorToken, 1}}, -3},
        {1, {{cXPerson::kQuarterRainArmorToken, 1}}, -1},
        {1, {{cXPerson::kHalfRainArmorToken, 1}, {cXPerson::kQuarterRainArmorToken, 1}}, -3},
        {1, {{cXPerson::kHalfRainArmorToken, 0}, {cXPerson::kQuarterRainArmorToken, 1}}, -1},
        {1, {{cXPerson::kHalfRainArmorToken, 0}}, 0},
        {1, {{25, 3}}, 0},
    };
    for (const auto& c : cases) {
        InventoryItems& inventory = *family->GetInventory();
        inventory.Clear();
        for (const auto& [id, count] : c.tokens) inventory.AddTokenItem(id, count);
        m_sim->SetGlobal(cSimulator::kGlobalRaining, c.raining);
        Weather::Armor armor;
        // 99 is a marker. Cases that expect 0 pass when the call itself writes the field, not when
        // it leaves it alone.
        armor.nAmount[1] = 99;
        p->CalcArmorAgainstDamage(event, armor);
        EXPECT_EQ(armor.nAmount[1], c.armor1) << "raining " << c.raining << ", " << c.tokens.size() << " stacks";
        EXPECT_EQ(armor.nAmount[0] + armor.nAmount[2] + armor.nAmount[3], 0);
    }
    // It is still raining and the inventory holds a half token, so the 0 below follows from the
    // person having left the family.
    family->GetInventory()->AddTokenItem(cXPerson::kHalfRainArmorToken, 1);
    family->RemoveMember(p->GetNeighbor()->GetGUID());
    Weather::Armor armor;
    p->CalcArmorAgainstDamage(event, armor);
    EXPECT_EQ(armor.nAmount[1], 0) << "no family, no inventory";
}

// The tree layout has gaps, while the slots are packed. Within an unbroken run the distance stays
// the same: tree 27 to 45 maps to slots 8 to 26, always 19 less. The pairs mostly mark the ends of
// such runs, and both directions must agree.
TEST_F(PersonTest, PersonDataMapsBetweenTheTreeLayoutAndTheSlots)
{
    const struct {
        int32_t tree;
        int32_t slot;
    } pairs[] = {{0, 0},   {1, 1},   {8, 2},   {19, 3},  {21, 4},  {25, 7},  {27, 8},  {45, 26},
                 {59, 27}, {62, 28}, {64, 29}, {66, 30}, {71, 31}, {72, 32}, {73, 33}, {75, 34}};
    for (const auto& pr : pairs) {
        EXPECT_EQ(cXPerson::TranslasteToNewPersonDataIndex(pr.tree), pr.slot) << pr.tree;
        EXPECT_EQ(cXPerson::TranslasteToOldPersonDataIndex(pr.slot), pr.tree) << pr.slot;
    }
    int32_t valid = 0;
    // The range starts below the first index and ends beyond the last valid one, so the count also
    // catches a tree index accepted outside the layout.
    for (int32_t i = -1; i <= 80; ++i) valid += cXPerson::isValidPersonDataField(i) ? 1 : 0;
    EXPECT_EQ(valid, 35) << "every slot but 35 has one tree index";
    for (const int32_t gone : {2, 20, 24, 46, 74, 79, 80, -1})
        EXPECT_EQ(cXPerson::TranslasteToNewPersonDataIndex(gone), -1);
    EXPECT_EQ(cXPerson::TranslasteToOldPersonDataIndex(35), -1);

    cXPerson* const p = Ready();
    int16_t old[cXPerson::kNumOldPersonData] = {};
    // The value tells where it came from: slot 2 must receive 1008 from tree index 8, and slot 34
    // must receive 1075 from tree index 75.
    for (int32_t i = 0; i < cXPerson::kNumOldPersonData; ++i) old[i] = int16_t(1000 + i);
    p->UpdatetoNewPersonData(old, true);
    EXPECT_EQ(p->GetPersonData(2), 1008);
    EXPECT_EQ(p->GetPersonData(34), 1075);
    int16_t back[cXPerson::kNumOldPersonData] = {};
    // The flag selects the direction: true copies from the array into the person, false from the
    // person into the array. Entries without a slot keep what the caller had in them.
    p->UpdatetoNewPersonData(back, false);
    EXPECT_EQ(back[75], 1075);
    EXPECT_EQ(back[2], 0) << "no slot, left alone";
}

TEST_F(PersonTest, ResetKeepsTheVisitorSlotsAndRestartsTheAnimator)
{
    cXPerson* const p = Ready();
    // All slots get a nonzero value, so a 0 after Reset means the slot was cleared. Slots 13, 15
    // and 16 are the ones that survive. This also overwrites the neighbour id, which Reset has to
    // restore from the bound record.
    for (int32_t i = 0; i < cXPerson::kNumPersonData; ++i) p->SetPersonData(i, int16_t(i + 100));
    p->SetRainCarry(2);
    p->GetSAnimator()->SetLastCostume(3);
    p->GetSAnimator()->m_Dir = 1.0f;
    p->Reset(true);
    for (int32_t i = 0; i < cXPerson::kNumPersonData; ++i) {
        const int16_t expected = i == 13 || i == 15 || i == 16 ? int16_t(i + 100) : 0;
        if (i == cXPerson::kPD_NeighborID) continue;  // the record binds it again
        EXPECT_EQ(p->GetPersonData(i), expected) << i;
    }
    EXPECT_EQ(p->GetNeighborID(), p->GetNeighbor()->GetID());
    EXPECT_EQ(p->GetRainCarry(), 0);
    EXPECT_EQ(p->GetIdleLoopCount(), cXPerson::kIdleLoopReset);
    EXPECT_EQ(p->GetSAnimator()->GetLastCostume(), 0) << "the animator was reset";
    EXPECT_EQ(p->GetSAnimator()->GetRealDir(), 0.0f);
}

// PreSave writes the data version in both cases but copies the motives only when the person's
// family keeps them. LoadPersistentData then brings motive 7 back from the record and leaves
// motive 11 alone.
TEST_F(PersonTest, TheRecordKeepsMotivesOnlyForAFamilyThatKeepsThem)
{
    cXPerson* const p = Ready();
    Neighbor* const record = p->GetNeighbor();
    p->SetMotive(7, -33.0f);
    p->PreSave();
    EXPECT_EQ(record->m_PersonDataVersion, 9);
    EXPECT_FLOAT_EQ(record->GetMotives().Motive[7], 0.0f);
    // A player family keeps its members' motives in their records.
    auto* const family = new PlayerFamilyImpl(1);
    family->AddMember(record->GetGUID());
    m_hood->AddFamily(family);
    p->PreSave();
    EXPECT_FLOAT_EQ(record->GetMotives().Motive[7], -33.0f);
    p->SetMotive(7, 10.0f);
    p->SetMotive(11, -60.0f);
    // The record's value is made different from the person's -60, so a load that copied motive 11
    // as well would show up as 80.
    record->GetMotives().Motive[11] = 80.0f;
    m_hood->LoadPersistentData(p);
    EXPECT_FLOAT_EQ(p->GetMotive(7), -33.0f);
    EXPECT_FLOAT_EQ(p->GetMotive(11), -60.0f) << "sleep is the person's own";
}

}  // namespace

namespace {

// One animator record written into a buffer of its counted size.
std::vector<uint8_t> SaveAnimator(SAnimator2& animator, int32_t version)
{
    // The first pass only counts, and the second writes into a buffer of exactly that size. Both
    // passes must use the same version, and a second pass that wrote more than the first counted
    // would not fit.
    ReconBuffer counter;
    animator.ReconStream(&counter, version);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    animator.ReconStream(&writer, version);
    EXPECT_FALSE(writer.Failed());
    return bytes;
}

TEST(HeadlessAnimatorTest, TheFactoryMakesTheFourKindsAndNothingElse)
{
    for (const int32_t kind : {0, 1, 5, 6}) {
        // The caller owns the animator that the factory returns. For an unsupported kind the
        // factory returns null, which the second loop checks.
        std::unique_ptr<SAnimator2> a(AnimatorFactory::GetSingleton().CreateAnimator(kind));
        ASSERT_NE(a, nullptr) << kind;
        EXPECT_EQ(AnimatorKind(a.get()), kind);
        EXPECT_EQ(a->TryChangeSuit(), kTrueComplete) << "headless, a suit is on at once";
    }
    for (const int32_t kind : {2, 3, 4, -1, 7})
        EXPECT_EQ(AnimatorFactory::GetSingleton().CreateAnimator(kind), nullptr);
}

TEST(HeadlessAnimatorTest, AnIdleRecordReadsAndWritesBackUnchanged)
{
    AdultFemaleVokAnimator idle;
    const std::vector<uint8_t> bytes = SaveAnimator(idle, 130);
    // Prop count, animating flag, interval, position, id, event count and
    // the description flag.
    EXPECT_EQ(bytes.size(), size_t(2 + 1 + 4 + 4 + 4 + 4 + 1));
    // The version matters when reading. Writing at 96 still includes the description flag, so the
    // size stays at 20 bytes.
    EXPECT_EQ(SaveAnimator(idle, 96).size(), bytes.size()) << "written whole at every version";

    // Props and a description from before a costume come back.
    DovVokDescription own;
    own.SetFirstName(BString2(u"Ana"));
    // The record is laid out by hand with the same stream calls the animator is expected to make:
    // one prop, not animating, and three zeros for position, id and event count. It runs once to
    // count and once to write, so its field order must match ReconStream.
    const auto dress = [&own](ReconBuffer& r) {
        int16_t props = 1;
        bool drawInWindow = true;
        int32_t id = 0x11223344;
        bool animating = false;
        float interval = 0.0f;
        int32_t zero[3] = {};
        bool hasDescription = true;
        r.Recon16(&props, 1);
        r.ReconBool(&drawInWindow);
        r.Recon32(&id, 1);
        r.ReconBool(&animating);
        r.ReconFloat(&interval, 1);
        r.ReconInt(zero, 3);
        r.ReconBool(&hasDescription);
        own.DoStream(&r, 7, true);
    };
    ReconBuffer counter;
    dress(counter);
    std::vector<uint8_t> dressed(size_t(counter.GetPosition()));
    ReconBuffer writer(dressed.data(), int32_t(dressed.size()), ReconBuffer::kWriting, false);
    dress(writer);
    // One prop takes a one-byte window flag and a four-byte id.
    const size_t propBytes = 5;
    // A restored prop is kept only when the model manager lists its model.
    std::array<uint8_t, 12> listed{};
    // This builds a one-entry index whose id, stored big-endian, is that of the prop. Without it
    // the prop would be dropped on reading and the array checks below would fail.
    StoreBE32(listed.data(), 0x11223344);
    StoreBE32(listed.data() + 8, 32);
    const EResourceIndexBlock models(listed.data(), 1);
    _modelman.SetIndex(&models);

    AdultFemaleVokAnimator loaded;
    ReconBuffer reader(dressed.data(), int32_t(dressed.size()), ReconBuffer::kReading, false);
    loaded.ReconStream(&reader, 130);
    ASSERT_FALSE(reader.Failed());
    ASSERT_EQ(loaded.m_PropItemArray.size(), 1u);
    EXPECT_EQ(loaded.m_PropItemArray[0].Id, 0x11223344u);
    ASSERT_NE(loaded.GetNonCostumedVokDescription(), nullptr);
    EXPECT_EQ(loaded.GetNonCostumedVokDescription()->GetFirstName(), BString2(u"Ana"));
    // Writing the loaded animator must give the same bytes back, which covers the fields that are
    // not checked one by one.
    EXPECT_EQ(SaveAnimator(loaded, 130), dressed);

    // Version 96 has neither the flag nor the description.
    AdultFemaleVokAnimator old;
    ReconBuffer oldReader(dressed.data(), int32_t(dressed.size()), ReconBuffer::kReading, false);
    old.ReconStream(&oldReader, 96);
    // Version 96 stops before the description flag, so the position is 20 - 1 + 5 = 24 and the
    // rest of the buffer is left unread.
    EXPECT_EQ(oldReader.GetPosition(), int32_t(bytes.size() - 1 + propBytes));
    EXPECT_EQ(old.GetNonCostumedVokDescription(), nullptr);
    // The props go while the index is still set. The index is then detached from the model
    // manager, because it and its bytes are locals of this test.
    loaded.removeAllProps();
    old.removeAllProps();
    _modelman.SetIndex(nullptr);
}

TEST(HeadlessAnimatorTest, APropCountNoStreamCouldHoldFailsTheRead)
{
    for (const int16_t count : {int16_t(-1), int16_t(30000)}) {
        // The count is stored low byte first and the rest of the buffer is zero. A count of -1 is
        // negative, and 30000 props of five bytes could not come from the 14 bytes that remain.
        // The read must fail without leaving a partly filled prop array.
        uint8_t bytes[16] = {uint8_t(count & 0xFF), uint8_t((count >> 8) & 0xFF)};
        AdultFemaleVokAnimator a;
        ReconBuffer reader(bytes, int32_t(sizeof bytes), ReconBuffer::kReading, false);
        a.ReconStream(&reader, 130);
        EXPECT_TRUE(reader.Failed()) << count;
        EXPECT_TRUE(a.m_PropItemArray.empty());
    }
}

// Memory 3 holds while the daily value is below the minimum of level 2, and memory 7 once it
// reaches the minimum of level 6. So -21 counts and -20 does not, while 60 counts and 59 does not.
// GetDominantMemory gives the number of the memory that holds, or -1 for none.
TEST_F(PersonTest, MemoriesComeFromTheDailyRelationshipAndTheThresholds)
{
    cXPerson* const a = Ready(kManGUID);
    cXPerson* const b = Ready(kWomanGUID);
    RelMatrix* const rel = a->GetNeighbor()->GetRelations();
    ASSERT_NE(rel, nullptr);
    Neighbor::sRelationshipLevelMin[2] = -20;
    Neighbor::sRelationshipLevelMin[6] = 60;
    const struct {
        int32_t daily;
        int16_t crush;
        int16_t lover;
        int16_t dominant;
    } cases[] = {{-21, 7, 0, 3}, {-20, 0, 0, -1}, {59, 0, 0, -1}, {60, 0, 7, 7}};
    for (const auto& c : cases) {
        rel->SetValue(b->GetNeighborID(), 0, c.daily);
        EXPECT_EQ(cXPerson::GetVokMemory(a, b, 3), c.crush) << c.daily;
        EXPECT_EQ(cXPerson::GetVokMemory(a, b, 7), c.lover) << c.daily;
        EXPECT_EQ(cXPerson::GetVokMemory(a, b, 5), 0) << c.daily;
        EXPECT_EQ(cXPerson::GetDominantMemory(a, b, 0), c.dominant) << c.daily;
    }
    // The minimums are static and outlive this test, so they are set to 0 to keep these levels
    // from reaching later ones.
    Neighbor::sRelationshipLevelMin[2] = 0;
    Neighbor::sRelationshipLevelMin[6] = 0;
}

}  // namespace

namespace {

TEST_F(PersonTest, ALoadedGhostIsHiddenAndQueuedToDieOthersAreShown)
{
    cXPerson* const ghost = Ready(kManGUID);
    cXPerson* const living = Ready(kWomanGUID);
    ghost->GetNeighbor()->SetIsGhost(true);
    // The living person starts hidden and with its idle initialised, the opposite of what is
    // expected afterwards, so PostLoad has to change both.
    living->GetEVok()->DrawVok(false);
    living->GetSAnimator()->SetIdleInitialized(true);
    ghost->PostLoad(130, Globs::TransitionType(2));
    living->PostLoad(130, Globs::TransitionType(2));
    EXPECT_FALSE(ghost->GetEVok()->m_bDrawVok);
    // The ghost is queued, not removed on the spot, so its pointer can still be used for the check
    // above. The count of 1 also shows that the living person was not queued.
    EXPECT_EQ(m_module->CountKillQueue(), 1);
    EXPECT_TRUE(living->GetEVok()->m_bDrawVok);
    EXPECT_FALSE(living->GetSAnimator()->m_IdleInitialized) << "its idle starts afresh";
    EXPECT_TRUE(living->GetSAnimator()->m_ResetPos) << "the animation is put where the person stands";
}

// A person must first be marked selectable and be in the world. After that, membership of the
// house's family or sharing the selected person's family is enough.
TEST_F(PersonTest, TheSelectableAreResidentsOrTheSelectedPersonsFamily)
{
    cXPerson* const p = Ready(kManGUID);
    cXPerson* const other = Ready(kWomanGUID);
    EXPECT_FALSE(p->IsSelectableByPlayer()) << "slot 34 bit 0 clear";
    p->SetPersonData(cXPerson::kPD_Selectable, 1);
    EXPECT_FALSE(p->IsSelectableByPlayer()) << "not a resident";
    FamilyImpl family(1);
    family.AddMember(p->GetGUID());
    House house;
    house.SetFamily(&family);
    Globs::pHouse = &house;
    EXPECT_TRUE(p->IsSelectableByPlayer());
    p->Pickup();
    EXPECT_FALSE(p->IsSelectableByPlayer()) << "out of the world";
    p->SetLocation(FTilePt(10, 10), 1);
    // This ends the resident route, so the checks that follow rest on the selected person's
    // family. It also drops the pointer to a house that is local to this test.
    Globs::pHouse = nullptr;

    EGlobal::SetSelectedPerson(other);
    // Both family indexes are 0 and therefore equal, but 0 means no family, so equality alone must
    // not make a person selectable.
    EXPECT_FALSE(p->IsSelectableByPlayer()) << "families 0: none";
    p->GetNeighbor()->m_PersonData[Neighbor::kFamilyIndex] = 3;
    other->GetNeighbor()->m_PersonData[Neighbor::kFamilyIndex] = 3;
    EXPECT_TRUE(p->IsSelectableByPlayer());
    other->GetNeighbor()->m_PersonData[Neighbor::kFamilyIndex] = 4;
    EXPECT_FALSE(p->IsSelectableByPlayer());

    SetPrimaryNeighbor(p->GetNeighbor());
    // The primary neighbour's person answers to index 0 and to -1, but not to 1.
    EXPECT_TRUE(p->IsPrimaryVok(0));
    EXPECT_TRUE(p->IsPrimaryVok(-1));
    EXPECT_FALSE(p->IsPrimaryVok(1));
    EXPECT_FALSE(other->IsPrimaryVok(0));
    SetPrimaryNeighbor(nullptr);
}

TEST_F(PersonTest, ThePlayersHandLiftsAPersonOnlyWithTheCheat)
{
    cXPerson* const p = Ready();
    // An odd facing and a turned animation are set first. Without the cheat the facing must stay
    // 3, so a refused pickup leaves the person as it was.
    p->SetData(1, 3);
    p->GetSAnimator()->m_Dir = 1.0f;
    EXPECT_FALSE(p->UserCanPickup());
    EXPECT_EQ(p->GetData(1), 3);
    GetULMGlobals()->Cheats.m_cheatEnableAllObjectsMoveable = true;
    // 9 is a marker. Its replacement shows that with the cheat on, UserCanPickup goes as far as
    // setting a placement result.
    gPlacementError = 9;
    p->UserCanPickup();
    EXPECT_EQ(p->GetData(1), 2) << "facing made even";
    EXPECT_EQ(p->GetSAnimator()->GetRealDir(), 0.0f) << "the animation turns with the person, along +x";
    EXPECT_NE(gPlacementError, 9);
}

}  // namespace
