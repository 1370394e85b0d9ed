// The object instance: its trees on reset, its data fields and attribute
// arrays, what a reset keeps, age and value over days, synchronised
// partners, errors and their handling.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/simulator/core/ReconBuffer.h"

#include <gtest/gtest.h>

namespace {


// Puts single objects through their life in a small world built by the base fixture and checks the
// state they end up in. The tests describe object types as definition records, load them with
// short hand-assembled trees, make objects by GUID and then drive them with calls such as Reset,
// Simulate, DayPassed or PostLoad. The trees leave their marks in attributes and in the idle
// count, so those values tell which tree ran and how often. Loading has to come before Make,
// because an object takes its definition and trees from the loaded world.
class ObjectTest : public ObjectWorld {
protected:
    // 271 sets attribute 0 to 7; 391 adds one to attribute 1 and waits.
    void LoadWithGlobalTrees(std::vector<ObjDefinitionRecord> types, const std::vector<ObjectDataFunctionTable>& tables = {},
                             int32_t semiAttrNames = -1)
    {
        // Both exits of the node in 271 end the tree, so it finishes in one pass. In 391 both
        // exits lead to node 1, which waits, so one step adds exactly one to attribute 1. The
        // default of -1 for the names loads no semi-global file at all.
        Load(types,
             {{271, Tree({Prim(2, kT, kT, Expr(0, 0, 5, 7, 7))})},
              {391, Tree({Prim(2, 1, 1, Expr(0, 1, 3, 7, 1)), Prim(0, 0, 0)})}},
             tables, semiAttrNames);
    }
};

// Attribute 0 is 7 in all four cases because the init tree runs on each reset. The main step needs
// simonce set, author mode off and a main tree present; each of the last three cases takes away
// one of these.
TEST_F(ObjectTest, ResetRunsTheInitTreeAndOneMainStepOnlyWhenAsked)
{
    ObjDefinitionRecord noMain = TypeRow(129, 0x200);
    ObjectDataFunctionTable table;
    table.resID = 129;
    table.fTreeID[kOEP_init] = 271;
    // Type 128 has no table and so uses the global trees 271 and 391. Type 129 has a table that
    // names just the init tree, and the main entry it leaves out is not filled from the global
    // 391.
    LoadWithGlobalTrees({TypeRow(128, kPlain), noMain}, {table});

    struct Case {
        int32_t guid;
        bool simonce;
        bool author;
        int16_t mainSteps;
    } const cases[] = {
        {kPlain, true, false, 1},
        {kPlain, false, false, 0},
        {kPlain, true, true, 0},
        {0x200, true, false, 0},
    };
    for (const Case& c : cases) {
        GameData::SetAuthorMode(c.author);
        TestObject* const obj = Make(c.guid);
        obj->Reset(c.simonce);
        EXPECT_EQ(obj->GetAttr(0), 7) << c.guid << c.simonce << c.author;
        EXPECT_EQ(obj->GetAttr(1), c.mainSteps) << c.guid << c.simonce << c.author;
        EXPECT_EQ(obj->m_idles, c.mainSteps);
        EXPECT_EQ(obj->HasMainTreeZad(), c.guid == kPlain);
    }
    // No cleanup tree is loaded, and running a missing entry point answers like a tree that
    // completed with false.
    EXPECT_EQ(Make(kPlain)->RunTree(kOEP_cleanup, 0, nullptr), kFalseComplete);
}

TEST_F(ObjectTest, DataFieldsShareDefaultsAndSaveTheForcedOnes)
{
    // Kind 0, whose defaults a set loaded without an object reads.
    ObjDefinitionRecord kindZero = TypeRow(129, 0x210);
    kindZero.Set<DL::type>(0);
    LoadWithGlobalTrees({TypeRow(128, kPlain), kindZero});
    TestObject* const obj = Make(kPlain);
    OrvelVariableSet& data = obj->GetDataSet();
    // Tells a field the object stores itself from one that reads through to the shared default,
    // which GetData alone cannot show.
    const auto held = [&](int f) { return data.InstanceVariables().find(static_cast<unsigned long>(f)) != data.InstanceVariables().end(); };

    EXPECT_EQ(obj->GetData(49), 50);
    EXPECT_EQ(obj->GetData(45), 2000);
    EXPECT_FALSE(held(49));
    EXPECT_EQ(obj->GetData(11), obj->GetID());
    EXPECT_EQ(obj->GetData(67), 0) << "only the sibling link";

    // 2000 is the default of field 45. Writing 1999 creates a copy of the object's own and writing
    // 2000 removes it again, so storage depends on the difference from the default, not on whether
    // a write happened.
    obj->SetData(45, 1999);
    EXPECT_TRUE(held(45));
    obj->SetData(45, 2000);
    EXPECT_FALSE(held(45)) << "the category value drops the own copy";
    // A write to field 22 is dropped: it neither reads back nor leaves a copy.
    obj->SetData(22, 5);
    EXPECT_EQ(obj->GetData(22), 0);
    EXPECT_FALSE(obj->ContainsData(22));

    // Saved before any write that would hold a field of its own.
    TestObject* const fresh = Make(0x210);
    // The first pass only learns the length from the position reached; the second writes into a
    // vector of that size. Nine key bytes and 19 values of two bytes make 47 bytes, so a change to
    // the set of saved fields shows up in this sum.
    ReconBuffer count;
    fresh->GetDataSet().ReconStream(&count, 0);
    std::vector<uint8_t> bytes(size_t(count.GetPosition()), 0);
    ReconBuffer out(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    fresh->GetDataSet().ReconStream(&out, 0);
    ASSERT_EQ(bytes.size(), 4u + 4u + 1u + 19u * 2u);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9)),
              (std::vector<uint8_t>{0x1A, 0x69, 0x00, 0x38, 0x04, 0x0F, 0x80, 0x88, 0x08}))
        << "the key words, little-endian like the rest of the save stream";
    OrvelVariableSet loaded;
    ReconBuffer in(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    loaded.ReconStream(&in, 0);
    ASSERT_FALSE(in.Failed());
    for (int f = 0; f < OrvelVariableSet::kNumVariables; ++f) EXPECT_EQ(loaded[f], fresh->GetData(f)) << f;

    obj->SetData(49, 70);
    ASSERT_TRUE(held(49));
    obj->Reset(false);
    EXPECT_EQ(obj->GetData(49), 0) << "a held value resets to 0, not to the default";
    obj->SetData(67, 4);
    EXPECT_EQ(obj->GetData(67), 4);
}

// Counts in the definition size the arrays directly, as 3, 2 and 4 do here. Negative counts are
// not used as sizes: such a type ends with the same 8, 0 and 0 as the plain one.
TEST_F(ObjectTest, AttributeArraysFollowTheDefinition)
{
    ObjDefinitionRecord sized = TypeRow(129, 0x201);
    sized.Set<DL::numAttributes>(3);
    sized.Set<DL::numStaticAttributes>(2);
    sized.Set<DL::numDynSprites>(4);
    ObjDefinitionRecord negative = TypeRow(130, 0x202);
    negative.Set<DL::numAttributes>(-4);
    negative.Set<DL::numStaticAttributes>(-1);
    negative.Set<DL::numDynSprites>(-2);
    LoadWithGlobalTrees({TypeRow(128, kPlain), sized, negative});

    struct Case {
        int32_t guid;
        int32_t attrs, statics, sprites;
    } const cases[] = {{kPlain, 8, 0, 0}, {0x201, 3, 2, 4}, {0x202, 8, 0, 0}};
    for (const Case& c : cases) {
        TestObject* const obj = Make(c.guid);
        EXPECT_EQ(obj->GetNumAttr(), c.attrs) << c.guid;
        EXPECT_EQ(obj->GetNumStaticAttr(), c.statics) << c.guid;
        EXPECT_EQ(obj->GetNumDynSprites(), c.sprites) << c.guid;
        EXPECT_EQ(obj->GetNumSemiAttr(), 0) << "no semi-global file";
        for (int32_t i = 0; i < c.sprites; ++i) EXPECT_EQ(obj->GetDynSpriteFlag(i), 0);
    }

    TestObject* const obj = Make(0x201);
    obj->SetAttr(2, 9);
    // Clearing zeroes the values but keeps the array at its length of three.
    obj->ClearAttributes();
    EXPECT_EQ(obj->GetNumAttr(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(obj->GetAttr(i), 0) << "a cleared array holds zeros";
    EXPECT_EQ(obj->GetSpriteSlot(), nullptr);
    EXPECT_EQ(obj->GetSpriteSlot(5u), nullptr);
}

TEST_F(ObjectTest, SemiGlobalAttributesAreCountedByTheirNames)
{
    for (const int32_t names : {0, 3}) {
        // The objects of the last world go before it does.
        m_module = std::make_unique<ObjectModule>();
        // The assignment above destroyed the previous module, so the registered pointer has to be
        // renewed before Load and Make run.
        SetObjectModule(m_module.get());
        Load({TypeRow(128, kPlain)}, {}, {}, names);
        TestObject* const obj = Make(kPlain);
        EXPECT_EQ(obj->GetNumSemiAttr(), names);
        // With no names there is no array and the pointer is null, so the count must be looked at
        // before the pointer is used.
        EXPECT_EQ(obj->GetSemiAttrs() != nullptr, names > 0);
        EXPECT_TRUE(obj->IsBuilt());
    }
}

// Field 68 decides which catalogue entry is given: 5 leaves the one shared through the selector,
// while 2001 and 2063 give the object an entry of its own. That entry is cached on the object
// until it is cleared or the object goes.
TEST_F(ObjectTest, APerObjectCatalogueEntryIsTheObjectsOwn)
{
    LoadWithGlobalTrees({TypeRow(128, kPlain)});
    TestObject* const obj = Make(kPlain);
    CatalogResource* const shared = obj->GetSelector()->GetSelectorCatalogResource();
    obj->SetData(68, 5);
    EXPECT_EQ(obj->GetObjectCatalogResource(), shared);
    obj->SetData(68, 2001);
    CatalogResource* const own = obj->GetObjectCatalogResource();
    EXPECT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(obj->GetCachedObjectCatalogResource(), own);
    obj->ClearCachedObjectCatalogResource();
    EXPECT_EQ(obj->GetCachedObjectCatalogResource(), nullptr);
    obj->SetData(68, 2063);
    EXPECT_NE(obj->GetObjectCatalogResource(), nullptr) << "released with the object";
}

TEST_F(ObjectTest, ResetKeepsIdentityPlaceAndAFewFields)
{
    ObjDefinitionRecord def = TypeRow(128, kPlain);
    def.Set<DL::numStaticAttributes>(1);
    def.Set<DL::objectVersion>(6);
    LoadWithGlobalTrees({def});
    TestObject* const box = Make(kPlain);
    // The box needs a slot before the second object can be placed in it; the reset must leave that
    // containment intact on both sides.
    box->AddObjectSlot();
    box->Place(FTilePt(5, 5), 1, nullptr, -1);
    TestObject* const obj = Make(kPlain);
    obj->Place(FTilePt(0, 0), 1, box, 0);
    ASSERT_EQ(box->GetContainedObject(0), obj);

    const int kept[] = {29, 1, 41, 45, 46, 47, 24, 21, 67};
    // Each field gets a value that names it, such as 129 for field 29, so a mix-up between two
    // kept fields would show as well as a lost one.
    for (const int f : kept) obj->SetData(f, int16_t(100 + f));
    obj->SetData(8, 0x4000 | 0x0200 | 0x0001);  // placed by player, burning, being killed
    obj->SetData(30, 9);
    obj->GetStaticAttrs()[0] = 12;
    obj->SetAttr(0, 3);
    obj->SetTemp(2, 4);
    // Field 8 is kept in part: of the three bits set above, only 0x4000 survives. Field 58 is
    // filled again from the definition's version, 6, and fields 2 and 3 still give the container
    // and its slot.
    obj->Reset(false);

    for (const int f : kept) EXPECT_EQ(obj->GetData(f), 100 + f) << f;
    EXPECT_TRUE(obj->GetWasPlacedByPlayer());
    EXPECT_FALSE(obj->IsBurning()) << "the fast copy of field 8 is reset too";
    EXPECT_FALSE(obj->IsBeingKilled());
    EXPECT_EQ(obj->GetData(30), 0);
    EXPECT_EQ(obj->GetData(58), 6);
    EXPECT_EQ(obj->GetStaticAttr(0), 12);
    EXPECT_EQ(obj->GetAttr(0), 7) << "zeroed, then the init tree ran";
    EXPECT_EQ(obj->GetTemp(2), 0);
    EXPECT_EQ(box->GetContainedObject(0), obj);
    EXPECT_EQ(obj->GetData(2), box->GetID());
    EXPECT_EQ(obj->GetData(3), 0);
    EXPECT_EQ(obj->GetIdleStatus(), -1);
}

TEST_F(ObjectTest, AgeAndDepreciationOverDays)
{
    ObjDefinitionRecord def = TypeRow(128, kPlain);
    def.Set<DL::price>(100);
    def.Set<DL::initialDepreciation>(20);
    def.Set<DL::dailyDepreciation>(5);
    def.Set<DL::depreciationLimit>(70);
    LoadWithGlobalTrees({def});
    TestObject* const obj = Make(kPlain);

    m_sim->SetGlobal(8, 2004);
    m_sim->SetGlobal(7, 5);
    m_sim->SetGlobal(1, 20);
    obj->JustBorn();
    m_sim->SetGlobal(8, 2005);
    m_sim->SetGlobal(7, 3);
    m_sim->SetGlobal(1, 10);
    // From 2004/5/20 to 2005/3/10 is ten calendar months, less one because day 10 comes before day
    // 20. That leaves zero whole years in field 18 and nine months in field 48.
    obj->UpdateAge();
    EXPECT_EQ(obj->GetData(18), 0);
    EXPECT_EQ(obj->GetData(48), 9);

    obj->SetData(41, 100);
    std::vector<int16_t> values;
    // The first day takes the initial 20 from 100 and the following days take 5. The fourth would
    // reach 65, so the limit holds the value at 70.
    for (int day = 0; day < 4; ++day) {
        obj->DayPassed();
        values.push_back(obj->GetData(41));
    }
    EXPECT_EQ(values, (std::vector<int16_t>{80, 75, 70, 70}));
    EXPECT_EQ(obj->GetCurrentValue(), 70);
    obj->SetData(15, 1);
    EXPECT_EQ(obj->GetCurrentValue(), 35) << "broken objects are worth half";
}

// The answers are 2 for keep waiting, 1 for go ahead and -1 for no usable partner.
TEST_F(ObjectTest, SyncWaitsForASilentPartnerThreeSeconds)
{
    LoadWithGlobalTrees({TypeRow(128, kPlain)});
    TestObject* const obj = Make(kPlain);
    TestObject* const partner = Make(kPlain);
    _dt = 0.5f;
    // The sum is meant to wrap in the signed byte: id 2 gives 128, which is stored as -128.
    const int8_t operand = int8_t(126 + partner->GetID());  // the literal partner id
    std::vector<int32_t> answers;
    // Six waiting answers at half a second each make up the three seconds; the seventh call stops
    // waiting and goes on alone.
    for (int i = 0; i < 7; ++i) answers.push_back(obj->SyncObjectIsReady(operand, nullptr));
    EXPECT_EQ(answers, (std::vector<int32_t>{2, 2, 2, 2, 2, 2, 1}));
    EXPECT_FALSE(obj->WaitingForSync());

    EXPECT_EQ(obj->SyncObjectIsReady(int8_t(126 + obj->GetID()), nullptr), -1) << "itself is no partner";

    // Both name each other: the second to ask goes at once.
    ASSERT_TRUE(obj->SetSyncObject(operand, obj));
    ASSERT_TRUE(partner->SetSyncObject(int8_t(126 + obj->GetID()), partner));
    EXPECT_EQ(partner->SyncObjectIsReady(nullptr), 1);

    // A killed partner reads as none, not as a dangling object.
    ASSERT_TRUE(obj->SetSyncObject(operand, obj));
    m_module->KillObject(partner->GetID());
    EXPECT_EQ(obj->GetSyncObject(), nullptr);
    EXPECT_EQ(obj->SyncObjectIsReady(nullptr), -1);
}

TEST_F(ObjectTest, ATreeErrorMarksTheObjectUntilHandled)
{
    // The main tree divides attribute 0 by static attribute 0, then waits.
    ObjDefinitionRecord def = TypeRow(128, kPlain);
    // Static attribute 0 starts at zero, which makes the division fail with error 38 on the first
    // step. No tree 271 is loaded here, so attribute 0 is not set to 7 by a reset.
    def.Set<DL::numStaticAttributes>(1);
    ObjDefinitionRecord personType = TypeRow(129, 0x300);
    personType.Set<DL::type>(2);
    Load({def, personType}, {{391, Tree({Prim(2, 1, 1, Expr(0, 0, 7, 64, 0)), Prim(0, 0, 0)})}});
    TestObject* const obj = Make(kPlain);
    cXPerson* const person = Make<cXPerson>(0x300);
    obj->Reset(false);
    obj->SetAttr(0, 5);
    EXPECT_FALSE(obj->Simulate(0));
    EXPECT_EQ(obj->GetError(), 38);
    EXPECT_TRUE(obj->GetMiscFlag(cXObject::kMF_ErrorPending));
    EXPECT_TRUE(m_module->GetZadFlag(obj->GetID(), ObjectModule::kSF_HasError));
    EXPECT_EQ(obj->GetAttr(0), 5) << "nothing written";

    // Static attributes survive a reset, so this 1 is still there when the cleanup steps the main
    // tree. Left at zero, the same division would fail again and the error would stay pending.
    obj->GetStaticAttrs()[0] = 1;
    EXPECT_EQ(person->m_CleanupCalls, 0);
    obj->HandleError();
    EXPECT_EQ(person->m_CleanupCalls, 1) << "the people using it drop it";
    EXPECT_FALSE(person->GetMiscFlag(cXObject::kMF_InCleanup));
    EXPECT_FALSE(obj->GetMiscFlag(cXObject::kMF_ErrorPending));
    EXPECT_EQ(obj->GetError(), 0);
    EXPECT_EQ(obj->GetAttr(0), 0) << "cleaned up: picked up, reset and stepped once";
    EXPECT_EQ(obj->m_idles, 1);
    EXPECT_EQ(obj->GetStackSize(), 1);
    EXPECT_EQ(obj->GetIdleStatus(), -1);

    obj->HandleError();
    EXPECT_EQ(obj->m_idles, 1) << "nothing pending, nothing done";
}

// The failing reset is handled by a cleanup, which resets the object and so fails again. That
// second error is not handled in turn, which is what keeps the two from calling each other without
// end.
TEST_F(ObjectTest, AnInitTreeThatAlwaysFailsIsHandledOnceAndLeftPending)
{
    // 271 divides by zero; 391 waits.
    Load({TypeRow(128, kPlain)}, {{271, Tree({Prim(2, kT, kT, Expr(0, 0, 7, 7, 0))})}, {391, Tree({Prim(0, 0, 0)})}});
    TestObject* const obj = Make(kPlain);
    obj->Reset(false);
    EXPECT_EQ(obj->GetError(), 38);
    EXPECT_TRUE(obj->GetMiscFlag(cXObject::kMF_ErrorPending)) << "the error of the cleanup's own reset";
}

TEST_F(ObjectTest, PostLoadRunsTheLoadTreeWithTheTransition)
{
    ObjectDataFunctionTable table;
    table.resID = 128;
    table.fTreeID[kOEP_load] = 300;
    table.fTreeID[kOEP_main] = 391;
    // 300 copies its parameter 0, the first of the values it is run with,
    // into attribute 0.
    AssembledTree load = Tree({Prim(2, kT, kT, Expr(0, 0, 5, 9, 0))});
    load.numParams = 1;
    Load({TypeRow(128, kPlain)}, {{300, load}, {391, Tree({Prim(0, 0, 0)})}}, {table});
    TestObject* const obj = Make(kPlain);
    // Starts from level 0 so that the level 1 seen afterwards can only come from PostLoad.
    obj->SetLevel(0);
    // The transition reaches the tree as its parameter 0, so attribute 0 becomes 3. In author mode
    // below, a tree that ran would have left 4 there.
    obj->PostLoad(130, Globs::TransitionType(3));
    EXPECT_EQ(obj->GetAttr(0), 3);
    EXPECT_EQ(obj->GetLevel(), 1);

    GameData::SetAuthorMode(true);
    obj->SetAttr(0, 0);
    obj->PostLoad(130, Globs::TransitionType(4));
    EXPECT_EQ(obj->GetAttr(0), 0) << "no load tree in author mode";
}

// An empty matrix gives no owner. At 30 against 30 key 4 wins as the first one found, and key 9
// needs a strictly larger value, 31, to take over.
TEST_F(ObjectTest, OwnershipIsTheKeyWithTheLargestFirstValue)
{
    LoadWithGlobalTrees({TypeRow(128, kPlain)});
    TestObject* const obj = Make(kPlain);
    Neighbor first;
    first.m_ID = 4;
    Neighbor second;
    second.m_ID = 9;
    EXPECT_FALSE(obj->IsOwnedBy(&first));
    obj->GetRelMatrix()->SetValue(4, 0, 30);
    obj->GetRelMatrix()->SetValue(9, 0, 30);
    EXPECT_TRUE(obj->IsOwnedBy(&first)) << "the first of equal values";
    EXPECT_FALSE(obj->IsOwnedBy(&second));
    obj->GetRelMatrix()->SetValue(9, 0, 31);
    EXPECT_TRUE(obj->IsOwnedBy(&second));
}

}  // namespace
