// The primitives of progress and possessions: goals, books, pages and
// tutorials (56), plan events (47), a family's inventory (70) and the clothes
// a person wears (54), run through the object's dispatch with their operand
// bytes against the inventory world's family, neighbour and goal data; and
// the step back to the previous person with the recording camera.
#include "tests/target/game/simulator/object/InventoryWorld.h"

#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/object/PlanManager.h"
#include "tests/target/game/interactor/ToolDoubles.h"

#include <gtest/gtest.h>

#include <array>
#include <new>
#include <vector>

namespace {

// The frame carries this tree id, but no test here steps the tree; each one hands a single
// primitive straight to the dispatch.
constexpr int16_t kPrivateTree = 4096;
// An owner byte says how the data word beside it is read. With 7 the word is the value itself,
// with 8 it is the number of a temp, so owner 8 with data 1 means temp 1.
constexpr uint8_t kLiteralOwner = 7, kTempOwner = 8;
// Packed one-byte operands: temps 0..7 are 2..9, literal n is 126 + n.
constexpr uint8_t kComboTemp0 = 2, kComboTemp1 = 3;
// The inventory primitive packs owner and data into one byte. ComboLiteral(0) is 126,
// ComboLiteral(90) is 216 and ComboLiteral(-1) is 125, so a small negative literal is still clear
// of the temps at 2 to 9.
constexpr uint8_t ComboLiteral(int16_t n)
{
    return uint8_t(126 + n);
}

// A person whose weather damage is recorded instead of running trees.
class DamageRecordingPerson : public cXPerson {
public:
    using cXPerson::cXPerson;
    // The base is deliberately not called: the test looks at the event and multiplier that the
    // primitive handed over, not at what a person would do with them.
    void ApplyDamage(const Weather::DamageEvent& damage, int16_t armorMultiplier) override
    {
        m_damage.push_back(damage);
        m_multipliers.push_back(armorMultiplier);
    }
    std::vector<Weather::DamageEvent> m_damage;
    std::vector<int16_t> m_multipliers;
};

// The first four bits form a set of accepted statuses, 0 to 3 in that order. The primitive answers
// true when the status after its operation is in the set, so a true result alone does not mean
// that anything changed. The last bit also copies the status to temp 0.
enum : uint8_t { kSetLocked = 0x08, kSetOpen = 0x10, kSetSatisfied = 0x20, kSetCompleted = 0x40, kToTemp0 = 0x04 };

class GoalPrimitivesTest : public InventoryWorld {
protected:
    // Two objects play fixed roles. m_me runs most of the primitives and is no person, so its
    // errors and temps are what the tests read; m_person is the stack object and leads through its
    // neighbour to the family's inventory.
    void SetUp() override
    {
        InventoryWorld::SetUp();
        m_me = Make(kPlainGUID);
        m_person = Make<DamageRecordingPerson>(kNeighborGUID);
        m_person->SetNeighbor(TheNeighbor());
        m_person->SetNeighborID(kNeighborID);
    }

    // These are process-wide, so they are cleared here, while the world still exists, or the next
    // test would start with this one's selected person, player data and plans.
    void TearDown() override
    {
        EGlobal::SetSelectedPerson(nullptr);
        GameData::ResetForTest();
        PlanManager::ResetForTest();
        InventoryWorld::TearDown();
    }

    // The frame is built in place in one member buffer, so the next call overwrites it and a
    // returned pointer holds only until then. The bytes are zeroed first so nothing from an
    // earlier case shows through.
    StackElem* Frame(int16_t stackObject)
    {
        m_frameBytes.fill(0);
        auto* const frame = new (m_frameBytes.data()) StackElem;
        frame->SetTreeID(kPrivateTree);
        frame->SetBehavior(m_me->GetBehavior());
        frame->fObjectID = stackObject;
        return frame;
    }

    // Clearing the error first means that a later GetError speaks of this run alone. The operand
    // bytes live in a local that stays in scope until the dispatch returns, because the parameter
    // holds only a pointer to them. A stack object of 0 stands for none.
    template <class L>
    TreeReturnCode Run(cXObject* self, int16_t opcode, const TStoredRecord<L>& r, int16_t stackObject = 0)
    {
        self->ClearError();
        const auto bytes = OperandBytes(r);
        return self->TryElement(Frame(stackObject), opcode, XPrimParam(bytes.data()));
    }

    // The id goes in with the literal owner, so the number a test passes is the goal's own id and
    // not the index of a temp.
    TreeReturnCode Goal(int16_t operation, uint8_t type, int16_t id, uint8_t flags)
    {
        using L = CompleteGoalParamLayout;
        TStoredRecord<L> r;
        r.Set<L::operation>(operation);
        r.Set<L::goalData>(id);
        r.Set<L::goalOwner>(kLiteralOwner);
        r.Set<L::flags>(flags);
        r.Set<L::type>(type);
        return Run(m_me, 56, r);
    }

    // The two locations are packed bytes in the form of ComboLiteral. The casts only change the
    // sign: 216 is stored as -40 with the same bits. The guid word doubles as the token type when
    // the token flag is set.
    TreeReturnCode Inventory(int8_t action, int8_t flags, uint8_t indexLoc, uint8_t valueLoc, int32_t guid,
                             int16_t stackObject)
    {
        using L = FamilyInventoryParamLayout;
        TStoredRecord<L> r;
        r.Set<L::actionSelection>(action);
        r.Set<L::flags>(flags);
        r.Set<L::indexLocation>(int8_t(indexLoc));
        r.Set<L::valueLocation>(int8_t(valueLoc));
        r.Set<L::guid>(guid);
        return Run(m_me, 70, r, stackObject);
    }
    // With m_person as stack object the action reaches the inventory of that person's family,
    // which is the m_items the tests inspect.
    TreeReturnCode Inventory(int8_t action, int8_t flags, uint8_t indexLoc, uint8_t valueLoc, int32_t guid)
    {
        return Inventory(action, flags, indexLoc, valueLoc, guid, m_person->GetID());
    }

    TreeReturnCode Clothing(uint8_t operation, uint8_t locOwner, int16_t location, uint8_t valueOwner, int16_t value,
                            int16_t stackObject)
    {
        using L = ManageClothingParamLayout;
        TStoredRecord<L> r;
        r.Set<L::locationData>(location);
        r.Set<L::valueData>(value);
        r.Set<L::locationOwner>(locOwner);
        r.Set<L::valueOwner>(valueOwner);
        r.Set<L::operation>(operation);
        return Run(m_me, 54, r, stackObject);
    }
    // Unless told otherwise the value operand is temp 1. For operations 5 and 6 the location
    // operand is not a body location but the clothing id.
    TreeReturnCode Clothing(uint8_t operation, int16_t location, uint8_t valueOwner = kTempOwner, int16_t value = 1)
    {
        return Clothing(operation, kLiteralOwner, location, valueOwner, value, m_person->GetID());
    }

    // The reference leads to the live data, so a status read after a run shows what that run did.
    // It goes through m_hood and not the global, and still works when a test sets the global to
    // null.
    GoalUnlock& Goals() { return m_hood->GetGoalAndUnlockData(); }

    TestObject* m_me = nullptr;
    DamageRecordingPerson* m_person = nullptr;
    alignas(8) std::array<uint8_t, 64> m_frameBytes{};
};

// ---------------------------------------------------------------- 56

TEST_F(GoalPrimitivesTest, CompleteGoalMovesAGoalThroughSatisfiedToCompleted)
{
    constexpr uint8_t kGoal = IGoalUnlock::kUnlockTypeGoal;
    constexpr int16_t kID = 111;
    // The goal starts open, at status 1. Operation 2 takes it to 2 and operation 3 to 3, and each
    // step is checked both by the primitive's answer and in the goal data.
    Goals().SetStatus(IGoalUnlock::kUnlockTypeGoal, kID, 1);
    EXPECT_EQ(Goal(0, kGoal, kID, kSetOpen), kTrueComplete) << "operation 0 only tests";
    // The flags name the three other statuses, 0, 2 and 3, and the goal stands at 1, so the answer
    // is false without an error.
    EXPECT_EQ(Goal(0, kGoal, kID, kSetSatisfied | kSetLocked | kSetCompleted), kFalseComplete);

    EXPECT_EQ(Goal(2, kGoal, kID, kSetSatisfied), kTrueComplete);
    EXPECT_EQ(Goals().GetStatus(IGoalUnlock::kUnlockTypeGoal, kID), 2);
    EXPECT_EQ(Goal(3, kGoal, kID, kSetCompleted | kToTemp0), kTrueComplete);
    EXPECT_EQ(Goals().GetStatus(IGoalUnlock::kUnlockTypeGoal, kID), 3);
    EXPECT_EQ(m_me->GetTemp(0), 3);
    // Operation 2 leaves the status at 3. As the only accepted status is 2, the answer turns
    // false, which is how a tree learns that the step did not apply.
    EXPECT_EQ(Goal(2, kGoal, kID, kSetSatisfied), kFalseComplete) << "a completed goal is not satisfied again";
    EXPECT_EQ(Goals().GetStatus(IGoalUnlock::kUnlockTypeGoal, kID), 3);
}

TEST_F(GoalPrimitivesTest, CompleteGoalUnlocksBooksAndPagesAndGrantsTutorials)
{
    constexpr uint8_t kBook = IGoalUnlock::kUnlockTypeBook, kPage = IGoalUnlock::kUnlockTypePage,
                      kTutorial = IGoalUnlock::kUnlockTypeTutorial;
    // Both start locked at 0, so operation 1 has something to unlock.
    Goals().SetStatus(IGoalUnlock::kUnlockTypeBook, 2, 0);
    Goals().SetStatus(IGoalUnlock::kUnlockTypePage, 21, 0);
    // Operation 3 leaves the book at 0 and the accepted status is locked, so this true answer
    // proves that nothing moved.
    EXPECT_EQ(Goal(3, kBook, 2, kSetLocked), kTrueComplete) << "a locked book does not complete";
    EXPECT_EQ(Goal(1, kBook, 2, kSetOpen), kTrueComplete);
    EXPECT_EQ(Goal(1, kPage, 21, kSetOpen | kToTemp0), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(0), 1);
    EXPECT_EQ(Goal(2, kPage, 21, kSetSatisfied), kFalseComplete) << "only goals are satisfied";
    // A page needs no satisfied step between: it stands at 1 and operation 3 takes it directly to
    // 3.
    EXPECT_EQ(Goal(3, kPage, 21, kSetCompleted), kTrueComplete);
    EXPECT_EQ(Goals().GetStatus(IGoalUnlock::kUnlockTypePage, 21), 3);

    // The ids come out as 34 and 35. Each operation gets its own tutorial, because the first one
    // would otherwise already be completed when the second is tried.
    for (const int16_t operation : {2, 3}) {
        const int16_t id = int16_t(32 + operation);
        EXPECT_EQ(Goal(0, kTutorial, id, kSetOpen), kTrueComplete) << "a tutorial is open at 0";
        EXPECT_EQ(Goal(operation, kTutorial, id, kSetCompleted), kTrueComplete) << operation;
        EXPECT_TRUE(Goals().IsCompleted(IGoalUnlock::kUnlockTypeTutorial, id)) << operation;
    }
}

TEST_F(GoalPrimitivesTest, CompleteGoalRefusesWhatItCannotAnswer)
{
    // A full copy is taken so that the comparison covers every goal variable, including those of
    // entries that the refused calls never named.
    const GoalUnlock before = Goals();
    const auto unchanged = [&] {
        for (int32_t i = 0; i < GoalUnlock::kNumVars; ++i)
            if (Goals().GetVarsForTest()[i] != before.GetVarsForTest()[i]) return false;
        return true;
    };
    // Type 3 is refused with error 110 before the id counts for anything, since 111 is a known
    // goal.
    EXPECT_EQ(Goal(3, 3, 111, kSetCompleted), kError);
    EXPECT_EQ(m_me->GetError(), 110);
    EXPECT_EQ(Goal(3, IGoalUnlock::kUnlockTypeGoal, 999, kSetLocked | kSetOpen | kToTemp0), kFalseComplete)
        << "an id the goal data does not know";
    EXPECT_EQ(m_me->GetTemp(0), 0);
    // Either of the two low bits is enough to end the primitive with true. Operation 3 then
    // completes nothing, and the request for temp 0 is ignored as well.
    for (const uint8_t old : {0x01, 0x02}) {
        EXPECT_EQ(Goal(3, IGoalUnlock::kUnlockTypeGoal, 111, uint8_t(old | kToTemp0)), kTrueComplete);
        EXPECT_EQ(m_me->GetTemp(0), 0) << "the old form touches nothing";
    }
    EXPECT_TRUE(unchanged());

    // The primitive finds its goal data through this global, and a missing neighbourhood gives
    // false and not an error. It is put back at once so that teardown runs in a complete world.
    Globs::pNeighborhood = nullptr;
    EXPECT_EQ(Goal(0, IGoalUnlock::kUnlockTypeGoal, 111, kSetOpen), kFalseComplete) << "no goal data";
    Globs::pNeighborhood = m_hood.get();
}

// ---------------------------------------------------------------- 47

TEST_F(GoalPrimitivesTest, NotifyPlansSendsForThePersonAndRefusesBadOperands)
{
    using L = NotifyPlansParamLayout;
    // Lot event 3 satisfies goal 221 whoever reports it, so a sent
    // notification shows in the goal data.
    const auto notify = [&](cXObject* self, int8_t kind, uint8_t flags) {
        // Kind 6 with the literal 3 reports lot event 3. Flag bit 0 chooses the person: clear
        // means the object that runs the primitive, set means the object whose id is in temp 0.
        TStoredRecord<L> r;
        r.Set<L::notification>(kind);
        r.Set<L::rhsOwner>(int8_t(kLiteralOwner));
        r.Set<L::rhsData>(3);
        r.Set<L::flags>(int8_t(flags));
        return Run(self, 47, r);
    };
    const auto sent = [&] { return Goals().GetStatus(IGoalUnlock::kUnlockTypeGoal, 221) == 2; };
    // If the goal were already satisfied, the final check would pass without any notification
    // being sent.
    ASSERT_FALSE(sent());

    // An implicit person who turns out to be none is skipped quietly with true, while one named
    // through temp 0 raises error 28. In both cases the goal must stay as it was.
    EXPECT_EQ(notify(m_me, 6, 0), kTrueComplete) << "I am no person";
    EXPECT_FALSE(sent());
    m_me->SetTemp(0, m_me->GetID());
    EXPECT_EQ(notify(m_me, 6, 1), kError) << "temp 0 names no person";
    EXPECT_EQ(m_me->GetError(), 28);
    // Here the person is valid, so the error can only come from kind 0.
    EXPECT_EQ(notify(m_person, 0, 0), kError);
    EXPECT_EQ(m_person->GetError(), 106);
    EXPECT_FALSE(sent());

    // The runner is still m_me, which is no person. The event is accepted because temp 0 now names
    // one.
    m_me->SetTemp(0, m_person->GetID());
    EXPECT_EQ(notify(m_me, 6, 1), kTrueComplete);
    EXPECT_TRUE(sent());
}

TEST_F(GoalPrimitivesTest, NotifyPlansRaisesNineOverAFailedRead)
{
    using L = NotifyPlansParamLayout;
    TStoredRecord<L> r;
    // Kind 6 is valid and the runner is a person, which leaves the unreadable event operand as the
    // only reason for the error.
    r.Set<L::notification>(6);
    r.Set<L::rhsOwner>(4);  // a field past the stack object's data
    r.Set<L::rhsData>(30000);
    EXPECT_EQ(Run(m_person, 47, r), kError);
    EXPECT_EQ(m_person->GetError(), 9);
}

// ---------------------------------------------------------------- 70

TEST_F(GoalPrimitivesTest, FamilyInventoryAddsFindsCountsAndRemovesTokens)
{
    constexpr int8_t kToken = 2;
    // Temp 1 holds the count for the add. With the token flag the guid 5 is a token type, so one
    // call puts in a stack of four.
    m_me->SetTemp(1, 4);
    EXPECT_EQ(Inventory(0, kToken, 0, kComboTemp1, 5), kTrueComplete);
    EXPECT_EQ(m_items->GetTokenItemCount(5), 4);
    // Action 2 writes the position of the item found to the index operand. The stack is the first
    // item, so temp 0 becomes 0; a type that is absent gives -1 together with a false answer.
    EXPECT_EQ(Inventory(2, kToken, kComboTemp0, 0, 5), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(0), 0);
    EXPECT_EQ(Inventory(2, kToken, kComboTemp0, 0, 7), kFalseComplete) << "absent";
    EXPECT_EQ(m_me->GetTemp(0), -1);

    m_items->AddClothingItem(147);  // a man's sandals
    // Action 3 counts entries and not tokens: the stack of four is one and the sandals are
    // another, which makes 2.
    EXPECT_EQ(Inventory(3, 0, kComboTemp0, 0, 0), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(0), m_items->CountItems());
    EXPECT_EQ(m_items->CountItems(), 2);

    // Removing three of four leaves the stack in place with one token. Type 7 was never added, so
    // removing it is false and not an error.
    m_me->SetTemp(1, 3);
    EXPECT_EQ(Inventory(1, kToken, 0, kComboTemp1, 5), kTrueComplete);
    EXPECT_EQ(m_items->GetTokenItemCount(5), 1);
    EXPECT_EQ(Inventory(1, kToken, 0, kComboTemp1, 7), kFalseComplete);
}

TEST_F(GoalPrimitivesTest, FamilyInventoryRemovesAnObjectByItsTypeOnlyWhenTheTribeHasIt)
{
    // With this flag the index operand holds an object's id, and the type to remove is read from
    // that object. The guid is passed as 0, so it cannot supply the type by accident.
    constexpr int8_t kFromObjectID = 0x20;
    ASSERT_TRUE(m_items->AddObjectItem(kPricedGUID));
    EGlobal::SetSelectedPerson(m_person);
    TestObject* const plain = Make(kPlainGUID);
    TestObject* const priced = Make(kPricedGUID);

    // The inventory holds only the priced type. An object of another type must not take that entry
    // away, so the mismatch is tried before the match.
    m_me->SetTemp(0, plain->GetID());
    EXPECT_EQ(Inventory(1, kFromObjectID, kComboTemp0, 0, 0), kFalseComplete);
    EXPECT_EQ(m_items->CountItems(), 1) << "nothing removed";
    m_me->SetTemp(0, priced->GetID());
    EXPECT_EQ(Inventory(1, kFromObjectID, kComboTemp0, 0, 0), kTrueComplete);
    EXPECT_EQ(m_items->CountItems(), 0);
}

TEST_F(GoalPrimitivesTest, FamilyInventoryItemActionsReadAndWriteTheIndexedItem)
{
    ASSERT_TRUE(m_items->AddObjectItem(kPlainGUID));
    const auto item = [&] { return m_items->GetItem(0); };
    // The item may already have attributes. Their count is kept because the one appended next gets
    // exactly this number as its index.
    const int16_t n0 = int16_t(item()->GetNumAttributes());
    m_me->SetTemp(1, 17);
    EXPECT_EQ(Inventory(4, 0, ComboLiteral(0), kComboTemp1, 0), kTrueComplete);
    EXPECT_EQ(item()->GetNumAttributes(), n0 + 1);
    // Action 12 takes the attribute's number from temp 0 and the new value from the value operand.
    // The 17 stored by the append becomes 23, which action 5 reads back below.
    m_me->SetTemp(0, n0);
    m_me->SetTemp(1, 23);
    EXPECT_EQ(Inventory(12, 0, ComboLiteral(0), kComboTemp1, 0), kTrueComplete);
    EXPECT_EQ(item()->GetAttribute(n0), 23);
    EXPECT_EQ(Inventory(10, 0, ComboLiteral(0), 0, 0x1205), kTrueComplete);
    EXPECT_EQ(item()->GetStatusText(), 5) << "the low byte of the literal";

    struct Case {
        int8_t action;
        int16_t expected;
    } const reads[] = {{5, 23}, {6, int16_t(n0 + 1)}, {7, -1}, {8, InventoryItem::kObject}, {9, 1}, {11, 1}};
    for (const Case& c : reads) {
        // Temp 0 names the attribute for action 5, and -99 is a value none of the reads gives, so
        // a read that wrote nothing would fail.
        m_me->SetTemp(0, n0);
        m_me->SetTemp(1, -99);
        // Action 11 writes to the index operand, the others to the value.
        const uint8_t index = c.action == 11 ? kComboTemp1 : ComboLiteral(0);
        EXPECT_EQ(Inventory(c.action, 0, index, kComboTemp1, 0), kTrueComplete) << +c.action;
        EXPECT_EQ(m_me->GetTemp(1), c.expected) << +c.action;
    }
}

TEST_F(GoalPrimitivesTest, FamilyInventoryRaisesItsErrorsAndChangesNothing)
{
    constexpr int8_t kFromInstance = int8_t(0x80), kNeighborInventory = 0x40;
    // One stack of two tokens is the state that each row must leave untouched.
    m_items->AddTokenItem(5, 2);
    struct Case {
        const char* what;
        int8_t action;
        int8_t flags;
        uint8_t index;
        int16_t stackObject;  // -1: my person
        TreeReturnCode rc;
        int16_t error;
    } const cases[] = {
        {"add by a missing instance", 0, kFromInstance, ComboLiteral(90), -1, kError, 51},
        {"add by a missing instance, ownable", 0, int8_t(kFromInstance | 1), ComboLiteral(90), -1, kError, 51},
        {"item actions on an empty index", 4, 0, ComboLiteral(3), -1, kError, 108},
        {"", 5, 0, ComboLiteral(3), -1, kError, 108},
        {"", 6, 0, ComboLiteral(3), -1, kError, 108},
        {"", 7, 0, ComboLiteral(3), -1, kError, 108},
        {"", 8, 0, ComboLiteral(-1), -1, kError, 108},
        {"", 9, 0, ComboLiteral(3), -1, kError, 108},
        {"", 10, 0, ComboLiteral(3), -1, kError, 108},
        {"", 12, 0, ComboLiteral(3), -1, kError, 108},
        {"action 13 without a category", 13, 4, kComboTemp0, -1, kError, 24},
        {"actions past 13", 14, 2, kComboTemp0, -1, kTrueComplete, 0},
        {"", -1, 2, kComboTemp0, -1, kTrueComplete, 0},
        {"no stack object", 3, 0, kComboTemp0, 0, kError, 21},
        {"a stack object that is no person", 3, 0, kComboTemp0, -2, kError, 28},
        {"no neighbour of the id", 3, kNeighborInventory, kComboTemp0, 9, kError, 56},
    };
    // Guid 5 is the type that is in the inventory, so an action that went ahead despite its error
    // would change the stack. Both index and value can point at temp 0, and the 77 there shows a
    // write made before the refusal. The unary plus prints the action as a number and not as a
    // character.
    for (const Case& c : cases) {
        const int16_t stack = c.stackObject == -1   ? m_person->GetID()
                              : c.stackObject == -2 ? m_me->GetID()
                                                    : c.stackObject;
        m_me->SetTemp(0, 77);
        EXPECT_EQ(Inventory(c.action, c.flags, c.index, kComboTemp0, 5, stack), c.rc) << c.what << +c.action;
        EXPECT_EQ(m_me->GetError(), c.error) << c.what << +c.action;
        EXPECT_EQ(m_items->CountItems(), 1) << c.what << +c.action;
        EXPECT_EQ(m_items->GetTokenItemCount(5), 2) << c.what << +c.action;
        EXPECT_EQ(m_me->GetTemp(0), 77) << c.what << +c.action;
    }

    // The low flag bits select a category for action 13. With 0 it writes 0; with 3 it writes the
    // guid cut to 16 bits, so 0x12345 becomes 0x2345.
    EXPECT_EQ(Inventory(13, 0, kComboTemp0, 0, 0x12345), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(0), 0) << "object categories write 0";
    EXPECT_EQ(Inventory(13, 3, kComboTemp0, 0, 0x12345), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(0), 0x2345);
    // Under this flag the stack object field holds a neighbour's id and not an object's, which is
    // why no person needs to be on the lot for it.
    EXPECT_EQ(Inventory(3, kNeighborInventory, kComboTemp0, 0, 0, kNeighborID), kTrueComplete)
        << "the neighbour of the stack id";
    EXPECT_EQ(m_me->GetTemp(0), 1);
}

TEST_F(GoalPrimitivesTest, APersonWithoutNeighbourOrFamilyLeavesEveryInventoryAlone)
{
    m_items->AddTokenItem(5, 2);
    m_person->SetNeighbor(nullptr);
    // Removing two tokens would empty the stack, so the final count of 2 shows that neither this
    // call nor the one for the loner got through.
    EXPECT_EQ(Inventory(1, 2, 0, ComboLiteral(2), 5), kError);
    EXPECT_EQ(m_me->GetError(), 56);
    EXPECT_EQ(Clothing(3, -1), kError);
    EXPECT_EQ(m_me->GetError(), 56);

    // A neighbour without a family is a normal case, answered with false and no error, unlike a
    // person with no neighbour at all, which raises 56. The object is local, so the person is
    // given its real neighbour back before the test ends.
    Neighbor loner(9, m_folder.GetSelectorByGUID(kPlainGUID));  // of no family
    m_person->SetNeighbor(&loner);
    EXPECT_EQ(Inventory(1, 2, 0, ComboLiteral(2), 5), kFalseComplete);
    EXPECT_EQ(Clothing(0, 0), kFalseComplete);
    EXPECT_EQ(m_me->GetError(), 0);
    EXPECT_EQ(m_items->GetTokenItemCount(5), 2);
    m_person->SetNeighbor(TheNeighbor());
}

// ---------------------------------------------------------------- 54

TEST_F(GoalPrimitivesTest, ManageClothingPutsOnChecksAndCounts)
{
    // This one call adds two items that share the id 144, which is why the count further down is
    // 2.
    m_items->AddClothingItem(144);  // a man's and a woman's tunic
    // A result of 0 is meaningful here, so the temp starts at a value that operation 0 would not
    // leave behind.
    m_me->SetTemp(1, -5);
    EXPECT_EQ(Clothing(0, 0), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(1), 0) << "nothing worn";

    EXPECT_EQ(Clothing(5, 145), kFalseComplete) << "not in the inventory";
    EXPECT_EQ(Clothing(5, 144), kTrueComplete);
    // Putting on id 144 has to choose between the two tunics, and the one not meant for a man is
    // taken. The pointer is kept to show that a second put-on does not swap or replace the item.
    ClothingItem* const worn = m_items->GetClothingItem(kNeighborID, Character::kVOK_TORSO_MORVO);
    ASSERT_NE(worn, nullptr);
    EXPECT_FALSE(worn->IsMale());
    EXPECT_EQ(Clothing(5, 144), kTrueComplete) << "already worn";
    EXPECT_EQ(m_items->GetClothingItem(kNeighborID, Character::kVOK_TORSO_MORVO), worn);

    m_me->SetTemp(1, -5);
    EXPECT_EQ(Clothing(0, 0), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(1), 144);
    // Operation 4 takes off what is worn at location 0 and writes the value operand too: temp 1
    // goes from 144 to 0. The tunics stay in the inventory, as the count after it shows.
    EXPECT_EQ(Clothing(4, 0), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(1), 0);
    EXPECT_EQ(Clothing(6, 144), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(1), 2) << "both tunics";
    // Operations outside the known ones are answered with true and raise no error.
    EXPECT_EQ(Clothing(7, 3), kTrueComplete);
    EXPECT_EQ(Clothing(200, 3), kTrueComplete);
}

TEST_F(GoalPrimitivesTest, ManageClothingDamagesOnceAndRepairs)
{
    // Operation 1 reads the amount from temp 1 and takes the location word as the second number,
    // so the event starts with 12 and 4 and the rest stays 0.
    m_me->SetTemp(1, 12);
    EXPECT_EQ(Clothing(1, 4), kTrueComplete);
    ASSERT_EQ(m_person->m_damage.size(), 1u);
    const Weather::DamageEvent& d = m_person->m_damage[0];
    EXPECT_EQ(std::vector<int16_t>(d.nAmount, d.nAmount + 4), (std::vector<int16_t>{12, 4, 0, 0}));
    EXPECT_EQ(m_person->m_multipliers[0], 1);

    // The torso's damage is its worn tunic's.
    m_items->AddClothingItem(144);
    ASSERT_EQ(Clothing(5, 144), kTrueComplete);
    VokBodyPart* const torso = Description()->GetBodyPart(Character::kVOK_TORSO_MORVO);
    ASSERT_NE(torso, nullptr);
    // The damage is set on the body part and read back through the primitive at location 0, so
    // this also ties the location number to the torso.
    torso->SetIsDamaged(true);
    EXPECT_EQ(Clothing(2, 0), kTrueComplete);
    EXPECT_EQ(Clothing(2, 1), kFalseComplete) << "another location";
    EXPECT_EQ(Clothing(3, 0), kTrueComplete);
    EXPECT_EQ(Clothing(2, 0), kFalseComplete);

    // Only one tunic is worn, but both are damaged, so repairing at -1 has to reach items that are
    // merely in the inventory. The casts hold because nothing but those two clothing items was
    // added.
    for (int32_t i = 0; i < 2; ++i) static_cast<ClothingItem*>(m_items->GetItem(i))->SetIsDamaged(true);
    EXPECT_EQ(Clothing(3, -1), kTrueComplete);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_FALSE(static_cast<ClothingItem*>(m_items->GetItem(i))->GetIsDamaged()) << "every item repaired " << i;
}

TEST_F(GoalPrimitivesTest, ManageClothingRaisesItsErrors)
{
    // The location word is checked by what the operation uses it for: 10 is past the body
    // locations, 0 and -3 are no clothing ids. Owner 4 with data 30000 is a value that cannot be
    // read, and a literal cannot take a result.
    struct Case {
        const char* what;
        uint8_t operation;
        int16_t location;
        uint8_t valueOwner;
        int16_t valueData;
        int16_t stackObject;  // -1: my person, -2: me
        int16_t error;
    } const cases[] = {
        {"check past the locations", 0, 10, kTempOwner, 1, -1, 111},
        {"damaged at -1", 2, -1, kTempOwner, 1, -1, 111},
        {"repair at 10", 3, 10, kTempOwner, 1, -1, 111},
        {"clear at 10", 4, 10, kTempOwner, 1, -1, 111},
        {"put on id 0", 5, 0, kTempOwner, 1, -1, 112},
        {"count id -3", 6, -3, kTempOwner, 1, -1, 112},
        {"check into a literal", 0, 0, kLiteralOwner, 1, -1, 19},
        {"check through a failed read", 0, 0, 4, 30000, -1, 9},
        {"damage by a failed read", 1, 0, 4, 30000, -1, 9},
        {"no stack object", 3, 0, kTempOwner, 1, 0, 21},
        {"a stack object that is no person", 1, 0, kTempOwner, 1, -2, 28},
    };
    for (const Case& c : cases) {
        const int16_t stack = c.stackObject == -1   ? m_person->GetID()
                              : c.stackObject == -2 ? m_me->GetID()
                                                    : c.stackObject;
        EXPECT_EQ(Clothing(c.operation, kLiteralOwner, c.location, c.valueOwner, c.valueData, stack), kError) << c.what;
        EXPECT_EQ(m_me->GetError(), c.error) << c.what;
    }
    // Two rows ask for damage and fail on the amount or on the person, so no event may have been
    // passed on before the error was raised.
    EXPECT_TRUE(m_person->m_damage.empty());
}

// ---------------------------------------------------------------- selection

TEST_F(GoalPrimitivesTest, ChangingTheSelectedPersonCentresOnlyAnExistingCamera)
{
    ASSERT_EQ(GameData::GetPlayerCamera(), nullptr) << "the player's camera comes with the first game-play reset";
    // With no camera yet the call has nothing to centre and must simply return; a crash here is
    // what the test would show.
    cXObject::ChangeSelectedVokL();
    GameData::GetPlayer()->Reset(0);
    EVoksCam* const camera = GameData::GetPlayerCamera();
    ASSERT_NE(camera, nullptr);
    // Centring needs a selected person and a player tool; outside game play
    // it puts the look-at point at the person's head.
    auto* const tools = InteractorModule::InteractorManager::GetSingleton();
    RecordingTool<> tool;
    // The manager now refers to a tool on this test's stack, so it is reset before the tool goes
    // out of scope.
    tools->SetPlayerInteractorForTest(0, InteractorModule::DIRECT_INTERACTOR, &tool);
    EGlobal::SetSelectedPerson(m_person);
    ASSERT_NE(m_person->GetSAnimator(), nullptr);
    m_person->GetSAnimator()->m_HeadPos = EVec3(12.0f, 9.0f, 1.6f);
    // The camera starts away from the head at 12, 9, so that the two checks below can only pass if
    // the call moved it.
    camera->SetTarget(EVec3(3.0f, 3.0f, 0.0f));
    cXObject::ChangeSelectedVokL();
    InteractorModule::InteractorManager::ResetForTest();
    EXPECT_EQ(camera->GetTarget().m_vLookAt.x, 12.0f);
    EXPECT_EQ(camera->GetTarget().m_vLookAt.y, 9.0f);
}

}  // namespace
