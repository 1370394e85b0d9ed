// Operands and the Expression primitive: each owner's checks in order, the
// values and places they hand out, writes through those places, the
// operators with their edge values, motives, the floor flag, and the
// one-byte owner combinations.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/simulator/core/IngredientManager.h"
#include "tools/ProgressDataWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A GUID, not a value of the type field: SetUp files it under type row 129 and sets that row's
// type to 2, where TypeRow gives 1.
constexpr int32_t kPersonType = 0x300;
// Equals the fixture's kPlain, so a Neighbor carrying it resolves to type row 128, which SetUp
// loads.
constexpr int32_t kPlainGUID = 0x100;

// The tests work on one live object, m_obj. Read asks InterpValue for a value directly, while Run
// packs a whole expression and sends it through TryElement, so it also covers the operators and
// the writing back. Both clear the old error first and return the new one beside the return code.
class OperandTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        // Has to run first: it resets the statics and creates the module that Make hands to the
        // new object.
        ObjectWorld::SetUp();
        ObjDefinitionRecord plain = TypeRow(128, kPlain);
        // Indexes 0 to 8 exist, so reading attribute 9 must fail, while the floor test can write 7
        // and 8.
        plain.Set<DL::numStaticAttributes>(9);
        ObjDefinitionRecord person = TypeRow(129, kPersonType);
        person.Set<DL::type>(2);
        // Private constants table 4097: values 10, 11, 12.
        ObjectDataConstants constants;
        // Packed operands of owner 26 name this table by the number 1, as in (1 << 7) | 2, while
        // owner 45 takes the full id 4097 from temp 0.
        constants.resID = 4097;
        for (int16_t v : {10, 11, 12}) constants.values.push_back({v, "c"});
        m_constants = {constants};
        // Ingredient 78 unlocks at level 3; plan 7, unlocked from the start,
        // makes type 0x12345678 with two build motives and skill bump 4.
        ProgressTables tables;
        ProgressIngredient ingredient;
        ingredient.id = 78;
        ingredient.unlockLevel = 3;
        tables.ingredients = {ingredient};
        ProgressPlan plan;
        plan.id = 7;
        // Read back in halves: plan field 3 gives the low 0x5678 and field 4 the high 0x1234.
        plan.guid = int32_t(0x12345678);
        // The second row comes back through plan fields 17 to 19; field 20 reads 0, as there is no
        // third row.
        plan.buildMotives = {{1, 0, 0}, {200, -3, 90}};
        plan.skillBump = 4;
        plan.unlocks = {{1, 0, 0, 0}};
        tables.plans = {plan};
        // Captures the tables by value because m_tableWriters is a member and outlives this local.
        m_tableWriters = {[tables](QuickdataImageBuilder& b) { AddProgressTables(b, tables); }};
        // Inventory tokens 5 (of a type GUID) and 6.
        InventoryTokenData token5;
        token5.id = 5;
        // The top bit is set, so the high half 0xABCD reads as a negative int16_t, -21555.
        token5.guid = int32_t(0xABCD1234);
        InventoryTokenData token6;
        token6.id = 6;
        // Load copies m_inventory into the image it builds, so the tokens, like the constants and
        // writers above, must be in place before it runs.
        m_inventory.tokens = {token5, token6};
        // The main tree only waits, so every object has a frame to read; 300
        // counts temp 0 up to 3 through operator 11, its true branch looping.
        Load({plain, person}, {{300, Tree({Prim(2, 0, kT, Expr(8, 0, 11, 7, 3))})}, {391, Tree({Prim(0, 0, 0)})}});
        // Finds the type by GUID among those loaded, so it has to follow Load.
        m_obj = Make(kPlain);
        // Must precede SetStackObject, which writes into the object's current frame.
        m_obj->Reset(false);
        // The object becomes its own stack object: owners that go through the stack object, such
        // as 4 and 21, then read m_obj itself until a test points the frame elsewhere.
        SetStackObject(m_obj, m_obj->GetID());
    }

    // Changes the frame, not the object: obj supplies the frame, and id says which object that
    // frame refers to. The two may differ, as in the motive test.
    static void SetStackObject(cXObject* obj, int16_t id) { obj->GetCurElem()->fObjectID = id; }

    // The expression's result, or the error it raised.
    struct Outcome {
        TreeReturnCode rc;
        int16_t error;
    };
    // Runs one expression without a tree: the four words from Expr become eight operand bytes, and
    // TryElement gets them with opcode 2 and the object's current frame. The object therefore
    // needs a frame, which is why the tests call Reset after Make.
    Outcome Run(cXObject* obj, int8_t lhsOwner, int16_t lhsData, int8_t op, int8_t rhsOwner, int16_t rhsData)
    {
        obj->ClearError();
        const std::array<int16_t, 4> words = Expr(lhsOwner, lhsData, op, rhsOwner, rhsData);
        uint8_t bytes[8];
        for (int i = 0; i < 4; ++i) {
            // High byte first: the word 0x1234 is stored as 0x12, 0x34.
            bytes[2 * i] = uint8_t(uint16_t(words[size_t(i)]) >> 8);
            bytes[2 * i + 1] = uint8_t(words[size_t(i)]);
        }
        const TreeReturnCode rc = obj->TryElement(obj->GetCurElem(), 2, XPrimParam(bytes));
        return {rc, obj->GetError()};
    }

    // Reads one operand with no expression round it. The value starts at -999, which no case
    // expects, so a read that succeeds without storing anything fails the comparison instead of
    // passing as 0.
    Outcome Read(cXObject* obj, int32_t owner, int32_t index, int16_t* value)
    {
        obj->ClearError();
        *value = -999;
        const TreeReturnCode rc = obj->InterpValue(owner, index, nullptr, nullptr, value, nullptr);
        return {rc, obj->GetError()};
    }

public:
    // Handed to m_module by Make; the fixture does not delete it itself.
    TestObject* m_obj = nullptr;
};

// The rows run in order on one object and one world, and what a setup adds stays. The missing room
// must come before the row that creates room 3, and the missing neighbour before the row that adds
// one under the object's id.
TEST_F(OperandTest, OwnersCheckInOrderAndReadTheirValues)
{
    struct Case {
        const char* what;
        int32_t owner, index;
        // Null when the row needs nothing beyond temp 0 at zero.
        std::function<void(OperandTest&)> setup;
        int16_t error;  // 0: read value
        int16_t value;
    } const cases[] = {
        {"literal", 7, -5, nullptr, 0, -5},
        {"temp past the eight", 8, 8, nullptr, 2, 0},
        {"temp named by a temp past the eight", 11, 3, [](OperandTest& t) { t.m_obj->SetTemp(3, 9); }, 2, 0},
        {"temp named by a temp", 11, 3,
         [](OperandTest& t) {
             // Owner 11 goes two steps: index 3 picks temp 3, its 7 picks temp 7, and 42 is the
             // value. With 9 in temp 3, as in the row above, the second step runs past the eight
             // temps.
             t.m_obj->SetTemp(3, 7);
             t.m_obj->SetTemp(7, 42);
         },
         0, 42},
        {"global past 47", 6, 48, nullptr, 63, 0},
        {"cheat bits, low half", 6, 46, [](OperandTest&) { GetULMGlobals()->m_globPlayerCheats = 0x12345678; }, 0, 0x5678},
        {"cheat bits, high half", 6, 32, [](OperandTest&) { GetULMGlobals()->m_globPlayerCheats = 0x12345678; }, 0, 0x1234},
        {"neighbourhood variable 0", 34, 0, nullptr, 60, 0},
        {"neighbourhood variable 35", 34, 35, nullptr, 0, 0},
        {"neighbourhood variable 36", 34, 36, nullptr, 60, 0},
        {"motive of a non-person", 14, 0, nullptr, 28, 0},
        {"motive index before the person check", 14, 16, nullptr, 26, 0},
        {"retired owner", 33, 0, nullptr, 58, 0},
        {"owner past 68", 69, 0, nullptr, 9, 0},
        {"negative owner", -1, 0, nullptr, 9, 0},
        {"own data field not held", 3, 22, nullptr, 7, 0},
        {"stack object's field past 71", 4, 80, nullptr, 0, 0},
        {"stack object's definition word 9 (type)", 21, 9, nullptr, 0, 1},
        {"definition word 98", 21, 98, nullptr, 35, 0},
        {"stack-object id index 1", 10, 1, nullptr, 15, 0},
        {"parameter of a frame without any", 9, 0, nullptr, 8, 0},
        {"static attribute 9 of 9", 64, 9, nullptr, 6, 0},
        {"stack object's slot 0 of none", 16, 0, nullptr, 27, 0},
        {"room 0xFFFB is outside", 23, 1, [](OperandTest& t) { t.m_obj->SetTemp(0, int16_t(0xFFFB)); }, 0, 1},
        {"room field 5", 23, 5, nullptr, 41, 0},
        {"missing room", 23, 0, [](OperandTest& t) { t.m_obj->SetTemp(0, 3); }, 40, 0},
        {"room light x 100", 23, 0,
         [](OperandTest& t) {
             // A pool's ambient light is fixed at 0.8.
             RoomManager::CreateInstance()->GetNewRoom(3)->SetIsPool(true);
             // Owner 23 takes the room id from temp 0; the light of 0.8 is read as 80.
             t.m_obj->SetTemp(0, 3);
         },
         0, 80},
        {"missing ingredient", 42, 0, [](OperandTest& t) { t.m_obj->SetTemp(0, 77); }, 93, 0},
        {"ingredient unlock level", 42, 6, [](OperandTest& t) { t.m_obj->SetTemp(0, 78); }, 0, 3},
        {"inventory GUID high half", 66, 11, [](OperandTest& t) { t.m_obj->SetTemp(0, 5); }, 0, int16_t(0xABCD)},
        {"inventory item index without a family", 66, 12, [](OperandTest& t) { t.m_obj->SetTemp(0, 6); }, 0, -1},
        {"missing plan", 67, 0, nullptr, 93, 0},
        {"unlock past the count", 41, 0, nullptr, 60, 0},
        {"neighbour of the stack-object id", 56, 0, nullptr, 56, 0},
        {"neighbour data past 48", 56, 49, nullptr, 33, 0},
        {"action queue of a non-person", 47, 0, nullptr, 28, 0},
        {"packed constant: private table 1, value 2", 26, (1 << 7) | 2, nullptr, 0, 12},
        {"packed constant, value index 127 taken from temp 0", 26, (1 << 7) | 127,
         [](OperandTest& t) { t.m_obj->SetTemp(0, 1); }, 0, 11},
        {"packed constant past the table", 26, (1 << 7) | 3, nullptr, 47, 0},
        {"packed constant of a missing table", 26, 2, nullptr, 47, 0},
        {"packed constant of scope 3", 26, 3 << 13, nullptr, 47, 0},
        {"constant of the table in temp 0", 45, 0, [](OperandTest& t) { t.m_obj->SetTemp(0, 4097); }, 0, 10},
        {"constant index 127 taken from temp 1", 45, 127,
         [](OperandTest& t) {
             t.m_obj->SetTemp(0, 4097);
             t.m_obj->SetTemp(1, 2);
         },
         0, 12},
        {"constant of a table id that names no namespace", 45, 0, [](OperandTest& t) { t.m_obj->SetTemp(0, 9500); },
         47, 0},
        {"neighbour's definition word 9 (type)", 38, 9,
         [](OperandTest& t) {
             // The read goes from the object's id to this neighbour, from its GUID to the type
             // row, and there finds the 1 that TypeRow stored.
             Neighbor n;
             n.m_ID = t.m_obj->GetID();
             n.m_GUID = kPlainGUID;
             t.m_hood->AddNeighbor(n);
         },
         0, 1},
    };
    for (const Case& c : cases) {
        // Many owners take an id or an index from temp 0, so it returns to 0 before the setup
        // runs. The other temps keep what earlier rows left.
        m_obj->SetTemp(0, 0);
        if (c.setup) c.setup(*this);
        int16_t value = 0;
        const Outcome o = Read(m_obj, c.owner, c.index, &value);
        if (c.error) {
            EXPECT_EQ(o.rc, kError) << c.what;
            EXPECT_EQ(o.error, c.error) << c.what;
            // A failed read must leave the error pending on the object as well as return kError.
            EXPECT_TRUE(m_obj->GetMiscFlag(cXObject::kMF_ErrorPending)) << c.what;
        } else {
            EXPECT_EQ(o.rc, kTrueComplete) << c.what;
            EXPECT_EQ(value, c.value) << c.what;
        }
        // Dropped by hand so that a flag found after the next row was raised by that row.
        m_obj->SetMiscFlag(cXObject::kMF_ErrorPending, false);
    }
}

// Owner 67 takes the plan id from temp 0 and the field from the index. The expected numbers are
// those SetUp gave plan 7, such as its skill bump of 4 in field 24.
TEST_F(OperandTest, CraftingPlanFieldsOfThePlanInTempZero)
{
    m_obj->SetTemp(0, 7);
    struct Case {
        int32_t index;
        int16_t value;
    } const cases[] = {{0, 1},   {3, 0x5678}, {4, 0x1234}, {7, 1},  {17, 200},
                       {18, -3}, {19, 90},    {20, 0},     {24, 4}, {25, 0}};
    for (const Case& c : cases) {
        int16_t value = 0;
        EXPECT_EQ(Read(m_obj, 67, c.index, &value).rc, kTrueComplete) << c.index;
        EXPECT_EQ(value, c.value) << c.index;
    }
}

// Each row puts the left value in temp 0 and applies the operator with a literal on the right.
// Operator 11 adds one and then compares, so 32767 wraps to -32768, which is below 0 and gives
// true; 17 counts down likewise. Operator 12 drops the remainder's sign: -7 by 3 leaves 1.
TEST_F(OperandTest, OperatorsOnATempStoreSixteenBitResults)
{
    struct Case {
        int8_t op;
        // For the bit operators 8, 9 and 10 the right value is a bit number counted from 1, so 16
        // is the sign bit: clearing it in -1 leaves 32767. Bit 0 names no bit and changes nothing,
        // while 17 is an error.
        int16_t left, right;
        TreeReturnCode rc;
        int16_t error;
        // What temp 0 holds afterwards. It is checked on failure too, since an error or a plain
        // comparison must leave the left value as it was.
        int16_t stored;
    } const cases[] = {
        {12, -7, 3, kTrueComplete, 0, 1},
        {12, 7, -3, kTrueComplete, 0, 1},
        {12, 7, 0, kError, 38, 7},
        {7, -7, 2, kTrueComplete, 0, -3},
        {7, 5, 0, kError, 38, 5},
        {11, 32767, 0, kTrueComplete, 0, -32768},
        {17, -32768, 0, kTrueComplete, 0, 32767},
        {3, 32767, 1, kTrueComplete, 0, -32768},
        {8, -32768, 16, kTrueComplete, 0, -32768},
        {8, 1, 0, kFalseComplete, 0, 1},
        {8, 1, 17, kError, 13, 1},
        {9, 0, 17, kError, 13, 0},
        {9, 0, 0, kTrueComplete, 0, 0},
        {10, -1, 16, kTrueComplete, 0, 32767},
        {13, 0x0F0F, 0x00FF, kTrueComplete, 0, 0x000F},
        {18, 0x0F00, 0x00F0, kTrueComplete, 0, 0x0FF0},
        {14, 3, 3, kTrueComplete, 0, 3},
        {16, 3, 3, kFalseComplete, 0, 3},
        {19, 3, 3, kError, 1, 3},
        {-1, 3, 3, kError, 1, 3},
    };
    for (const Case& c : cases) {
        m_obj->SetTemp(0, c.left);
        const Outcome o = Run(m_obj, 8, 0, c.op, 7, c.right);
        EXPECT_EQ(o.rc, c.rc) << int(c.op) << " " << c.left << " " << c.right;
        EXPECT_EQ(o.error, c.error) << int(c.op) << " " << c.left << " " << c.right;
        EXPECT_EQ(m_obj->GetTemp(0), c.stored) << int(c.op) << " " << c.left << " " << c.right;
    }
}

// Operator 5 assigns. An operand can be readable and still have no place to write: the stack
// object's field 80 reads as 0 above, yet assigning to it gives error 7.
TEST_F(OperandTest, AssignmentsNeedAPlaceToWrite)
{
    struct Case {
        const char* what;
        int8_t lhsOwner;
        int16_t lhsData;
        int16_t error;
    } const cases[] = {
        {"a literal", 7, -5, 19},
        {"the read-only global 3", 6, 3, 19},
        {"the read-only global 46", 6, 46, 19},
        {"own field past 71", 3, 80, 7},
        {"stack object's field past 71", 4, 80, 7},
        {"neighbour data of no neighbour", 24, 0, 19},
        {"a family statistic of no neighbour", 46, 0, 56},
    };
    for (const Case& c : cases) {
        const Outcome o = Run(m_obj, c.lhsOwner, c.lhsData, 5, 7, 1);
        EXPECT_EQ(o.rc, kError) << c.what;
        EXPECT_EQ(o.error, c.error) << c.what;
    }
    // The refused write to field 80 must not have created the field.
    EXPECT_FALSE(m_obj->ContainsData(80));
    // Once a neighbour has the object's id, the lookup behind owner 46 succeeds, and the error
    // moves on from 56 to 19.
    Neighbor n;
    n.m_ID = m_obj->GetID();
    m_hood->AddNeighbor(n);
    EXPECT_EQ(Run(m_obj, 46, 0, 5, 7, 1).error, 19) << "a neighbour without a family gives no statistic to write";

    // The right operand is read first: its error stands.
    EXPECT_EQ(Run(m_obj, 8, 9, 5, 8, 8).error, 2);
    // Both sides are bad here: owner 33 alone would give 58, so 63 shows that the right side was
    // read first.
    EXPECT_EQ(Run(m_obj, 33, 0, 5, 6, 48).error, 63);
}

TEST_F(OperandTest, DataFieldWritesGoThroughTheSet)
{
    EXPECT_EQ(Run(m_obj, 3, 45, 5, 7, 1990).rc, kTrueComplete);
    EXPECT_EQ(m_obj->GetData(45), 1990);
    // Operator 4 subtracts: 1990 - 10 = 1980.
    EXPECT_EQ(Run(m_obj, 4, 45, 4, 7, 10).rc, kTrueComplete) << "the stack object is this object";
    EXPECT_EQ(m_obj->GetData(45), 1980);
    EXPECT_EQ(Run(m_obj, 6, 12, 5, 7, 33).rc, kTrueComplete);
    EXPECT_EQ(m_sim->GetGlobal(12), 33);
    // Comes near the end because it leaves the frame with stack object 0, after which owner 4
    // fails with error 10.
    EXPECT_EQ(Run(m_obj, 10, 0, 5, 7, 0).rc, kTrueComplete);
    EXPECT_EQ(m_obj->GetCurElem()->fObjectID, 0) << "writing owner 10 changes the frame's stack object";
    EXPECT_EQ(Run(m_obj, 4, 45, 5, 7, 1).error, 10);
}

TEST_F(OperandTest, MotivesRoundAndClamp)
{
    cXPerson* const person = Make<cXPerson>(kPersonType);
    // Read and Run use the person's own frame, so it is reset like m_obj.
    person->Reset(false);
    struct Case {
        // Motives are floats but are read as words, with halves rounded away from zero: 49.5 gives
        // 50 and -49.5 gives -50.
        float motive;
        int16_t read;
    } const reads[] = {{49.5f, 50}, {-49.5f, -50}, {49.4f, 49}, {0.0f, 0}};
    for (const Case& c : reads) {
        person->SetMotive(3, c.motive);
        int16_t value = 0;
        EXPECT_EQ(Read(person, 14, 3, &value).rc, kTrueComplete);
        EXPECT_EQ(value, c.read) << c.motive;
    }
    person->SetMotive(3, 49.5f);
    // 49.5 + 200 stops at the upper end, 100; the 500 taken off next stops at -100.
    EXPECT_EQ(Run(person, 14, 3, 3, 7, 200).rc, kTrueComplete);
    EXPECT_EQ(person->GetMotive(3), 100.0f);
    EXPECT_EQ(Run(person, 14, 3, 4, 7, 500).rc, kTrueComplete);
    EXPECT_EQ(person->GetMotive(3), -100.0f);
    EXPECT_EQ(Run(person, 14, 3, 13, 7, 1).error, 19) << "bit operators need a word";

    // The stack object's motive whose number is in a temp.
    SetStackObject(m_obj, person->GetID());
    m_obj->SetTemp(2, 3);
    person->SetMotive(3, 10.0f);
    // Index 2 picks temp 2, whose 3 picks the motive, and operator 6 multiplies: 10 x 3 = 30.
    EXPECT_EQ(Run(m_obj, 17, 2, 6, 7, 3).rc, kTrueComplete);
    EXPECT_EQ(person->GetMotive(3), 30.0f);
}

TEST_F(OperandTest, SettingTheFloorBitOfFieldEightMarksTheFloorsOnce)
{
    EXPECT_EQ(Run(m_obj, 3, 8, 9, 7, 14).rc, kTrueComplete);
    EXPECT_TRUE(EIFloor::m_bRebuildFloors);
    // Bits count from 1, so bit 14 is 1 << 13, or 0x2000.
    EXPECT_EQ(m_obj->GetData(8), 0x2000);
    EIFloor::m_bRebuildFloors = false;
    EXPECT_EQ(Run(m_obj, 3, 8, 9, 7, 14).rc, kTrueComplete);
    EXPECT_FALSE(EIFloor::m_bRebuildFloors) << "the bit was already set";

    // Index 8 is what counts, whatever the owner.
    EXPECT_EQ(Run(m_obj, 64, 8, 9, 7, 14).rc, kTrueComplete);
    EXPECT_TRUE(EIFloor::m_bRebuildFloors);
    EIFloor::m_bRebuildFloors = false;
    // Attribute 7 is as writable as 8, so the flag staying false comes from the index, not from a
    // failed write.
    EXPECT_EQ(Run(m_obj, 64, 7, 9, 7, 14).rc, kTrueComplete);
    EXPECT_FALSE(EIFloor::m_bRebuildFloors);
}

// The byte is split into ranges: 2 + n names temp n, so 3 reads temp 1 and 4 writes temp 2. The
// literals are the byte less 126: 26 gives -100, 126 gives 0 and 255 gives 129. Bytes 0 and 1 both
// give m_obj's id because the object is its own stack object.
TEST_F(OperandTest, ShortCombinationsNameOwnerAndIndexInOneByte)
{
    m_obj->SetTemp(1, 11);
    struct Case {
        uint8_t c;
        int16_t value;
    } const cases[] = {
        {0, m_obj->GetID()}, {1, m_obj->GetID()}, {3, 11}, {126, 0}, {200, 74}, {255, 129}, {26, -100},
    };
    for (const Case& c : cases) EXPECT_EQ(m_obj->GetValueFromShortOwnerCombo(c.c), c.value) << int(c.c);
    EXPECT_EQ(m_obj->GetValueFromShortOwnerCombo(10), 0) << "no locals: the error raised, 0 read";
    EXPECT_EQ(m_obj->GetError(), 8);

    // Removes error 8 left by the read above, so the check below sees just what the writes raise.
    m_obj->ClearError();
    m_obj->SetValueInShortOwnerCombo(4, 55);
    EXPECT_EQ(m_obj->GetTemp(2), 55);
    m_obj->SetValueInShortOwnerCombo(130, 55);
    EXPECT_EQ(m_obj->GetError(), 9) << "a literal is no owner to write";
}

// Here the operands come from the loaded tree instead of Run's hand-made bytes. Tree 300 raises
// temp 0 to 1, 2 and 3; at 3 the comparison 3 < 3 is false, and the false branch leads to kT, so
// the check tree returns true.
TEST_F(OperandTest, ExpressionRunsAsOpcodeTwoOfATree)
{
    EXPECT_TRUE(m_obj->RunCheckTree(m_obj->GetBehavior(), 0, 300, TreeArgs{}));
    EXPECT_EQ(m_obj->GetTemp(0), 3);
    EXPECT_EQ(m_obj->GetError(), 0);
}

}  // namespace
