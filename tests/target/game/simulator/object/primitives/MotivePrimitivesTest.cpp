// The primitives of the world's slow state, run through the person's
// dispatcher on its own frame: relationship values between people and
// objects, the five neediest motives, influence motive rates, room light and
// weather, memories and the passive-influence map; and the memory routines
// under them.
#include "common/base/core/StoredRecord.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/PassiveInfluenceMap.h"
#include "target/game/simulator/core/PassiveInfluenceSystem.h"
#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/target/game/weather/WeatherTablesForTest.h"
#include "tests/target/game/simulator/object/ActionWorld.h"

#include "target/game/ui/core/UIAUDIO.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace action_world;

// Owner codes for operands. With kLiteral the data field is itself the value. With kTemp it is the
// number of one of the person's temps, so the pair (kTemp, 3) means temp 3 and (kLiteral, 3) means
// the number 3.
constexpr uint8_t kLiteral = 7, kTemp = 8;

// Each test builds a frame with Frame, packs an eight-byte operand with one of the static builders
// and passes both to Run; results show up in parameters, temps, relationship stores or the error
// code. The two people have an object id and a neighbour id each, and much of what is tested is
// which of the two a store is keyed by.
class MotivePrimitivesTest : public ActionWorld {
protected:
    void SetUp() override
    {
        // The base set-up must come first, because m_person, m_sim and m_hood are used straight
        // after it.
        ActionWorld::SetUp();
        g_bTreeAssert = false;
        m_friend = Make<ActionPerson>(kPersonGUID);
        m_me = Record(m_person);
        m_them = Record(m_friend);
        // The four counts are the weather sequences for each of the four states. State 2 gets
        // three, which is why the room-effect test can ask for state 2, sequence 2, and be refused
        // sequence 3.
        m_tables = std::make_unique<WeatherTablesForTest>(std::array<int32_t, 4>{1, 1, 3, 1});
        // The global is a bare pointer into m_tables, so it is valid only while m_tables lives.
        Globs::pWeatherManager = &m_tables->Weather();
        m_sim->SetPassiveInfluenceSystem(&m_influences);
    }

    // Undoes SetUp in an order that leaves no pointer dangling: the weather global is cleared
    // before the tables it points into are freed, and the simulator drops the influence system
    // before the fixture destroys it. The selected person is cleared here too, since one test sets
    // it globally.
    void TearDown() override
    {
        Globs::pWeatherManager = nullptr;
        m_tables.reset();
        m_sim->SetPassiveInfluenceSystem(nullptr);
        EGlobal::SetSelectedPerson(nullptr);
        ActionWorld::TearDown();
    }

    // Gives a person a neighbour record and links the two through both the pointer and the id. The
    // dispatcher cases rely on this link to get from an object on the frame to its relationship
    // store.
    Neighbor* Record(cXPerson* person)
    {
        Neighbor* const n = m_hood->AddNewNeighbor(person->GetSelector());
        EXPECT_NE(n, nullptr);
        person->SetNeighbor(n);
        person->SetNeighborID(n->GetID());
        return n;
    }

    // A frame on the person's stack with these parameters and locals, the
    // stack object given.
    StackElem* Frame(int16_t stackObject, std::vector<int16_t> params, uint8_t locals = 0)
    {
        // Frame pushes a header onto the person's stack and returns the current element, not the
        // local header, so tests can change parameters and locals in place between runs. The stack
        // object is a plain 16-bit number: some tests pass a neighbour id or an id that nothing
        // has.
        StackElem header;
        header.fTreeID = kWaitTree;
        header.fNumParams = uint8_t(params.size());
        header.fNumLocalVars = locals;
        header.fObjectID = stackObject;
        header.SetBehavior(m_person->GetBehavior());
        EXPECT_TRUE(m_person->GetStack().Push(header, TreeArgs{params.data(), int32_t(params.size())}));
        return m_person->GetCurElem();
    }

    // Runs one primitive with the person as "me". The error is cleared first, so Error()
    // afterwards can only come from this run.
    TreeReturnCode Run(StackElem* frame, int16_t opcode, const std::array<uint8_t, 8>& operand)
    {
        m_person->ClearError();
        return m_person->TryElement(frame, opcode, XPrimParam(operand.data()));
    }
    int16_t Error() const { return m_person->GetError(); }

    // Operand for primitive 24. With doSet 1 the frame parameter numbered stackVar is written to
    // slot index of the relationship; with 0 the slot is read into that parameter. Pair 0 is me
    // towards the stack object, 1 the reverse, and 3 is parameter 0's party towards the stack
    // object. The index and stackVar are signed, so negative values can be tested.
    static std::array<uint8_t, 8> Rel(int8_t doSet, int8_t index, int8_t stackVar, int8_t pair, uint8_t flags)
    {
        TStoredRecord<RelationshipParamLayout> r;
        r.Set<RelationshipParamLayout::doSet>(doSet);
        r.Set<RelationshipParamLayout::index>(index);
        r.Set<RelationshipParamLayout::stackVar>(stackVar);
        r.Set<RelationshipParamLayout::whoseRelationship>(pair);
        r.Set<RelationshipParamLayout::flags>(int8_t(flags));
        return OperandBytes(r);
    }
    // Separate bits that can be combined. kNoCreate makes a read of a missing slot return false
    // instead of growing the array, kNeighbors takes ids as neighbour ids, kAssign writes where
    // its absence reads, and kPet selects the ownership form.
    static constexpr uint8_t kNoCreate = 1, kNeighbors = 2, kAssign = 4, kPet = 8;

    // Operand for primitive 26. Here owner and data name the source of an assignment or the
    // destination of a read, in place of the frame parameter that primitive 24 uses. The last
    // argument is the number of the local that holds the other party for pairs 2 and 3.
    static std::array<uint8_t, 8> Rel2(uint8_t var, uint8_t pair, uint8_t flags, uint8_t owner, int16_t data,
                                       uint8_t local = 0)
    {
        TStoredRecord<Relationship2ParamLayout> r;
        r.Set<Relationship2ParamLayout::whichVar>(var);
        r.Set<Relationship2ParamLayout::whichRel>(pair);
        r.Set<Relationship2ParamLayout::flags2>(flags);
        r.Set<Relationship2ParamLayout::localForObject>(local);
        r.Set<Relationship2ParamLayout::owner>(owner);
        r.Set<Relationship2ParamLayout::data>(data);
        return OperandBytes(r);
    }

    static std::array<uint8_t, 8> Worst(uint16_t who)
    {
        TStoredRecord<Find5WorstMotivesParamLayout> r;
        r.Set<Find5WorstMotivesParamLayout::whoToSearch>(who);
        return OperandBytes(r);
    }

    // Both amounts are literals and the limit is fixed at 90. The delta is in units of 1800 to one
    // point per tick, so 1800 is stored as 1.0 and -900 as -0.5.
    static std::array<uint8_t, 8> MotiveDelta(uint8_t motive, int16_t delta, uint8_t flags)
    {
        TStoredRecord<SetMotiveDeltaParamLayout> r;
        r.Set<SetMotiveDeltaParamLayout::deltaOwner>(kLiteral);
        r.Set<SetMotiveDeltaParamLayout::maxOwner>(kLiteral);
        r.Set<SetMotiveDeltaParamLayout::motiveNum>(motive);
        r.Set<SetMotiveDeltaParamLayout::flags>(flags);
        r.Set<SetMotiveDeltaParamLayout::deltaData>(delta);
        r.Set<SetMotiveDeltaParamLayout::maxData>(90);
        return OperandBytes(r);
    }
    // The kind of person affected sits above these three bits, from bit 3 up, so kind 3 on the
    // stack object is 4 | 3 << 3, which is 28.
    static constexpr uint8_t kClearAll = 1, kOnMe = 2, kOnStackObject = 4;

    // Operand for primitive 63. Command 0 reads a memory into the owner and data target, 1 sets
    // it, 2 raises it, 3 lowers it and 4 finds the dominant one. With flag 1, mem is the number of
    // a temp holding the index rather than the index itself.
    static std::array<uint8_t, 8> Memory(uint8_t command, uint8_t pair, uint8_t mem, uint8_t flags, uint8_t owner,
                                         int16_t data)
    {
        TStoredRecord<MemoryParamLayout> r;
        r.Set<MemoryParamLayout::command>(command);
        r.Set<MemoryParamLayout::whichRel>(pair);
        r.Set<MemoryParamLayout::whichMem>(mem);
        r.Set<MemoryParamLayout::flags>(flags);
        r.Set<MemoryParamLayout::owner>(owner);
        r.Set<MemoryParamLayout::data>(data);
        return OperandBytes(r);
    }

    // Literal parameters.
    static std::array<uint8_t, 8> RoomEffect(uint8_t effect, int16_t p0 = 0, int16_t p1 = 0, uint8_t flags = 0)
    {
        TStoredRecord<RoomEffectParamLayout> r;
        r.Set<RoomEffectParamLayout::m_roomEffect>(effect);
        r.Set<RoomEffectParamLayout::m_flags>(flags);
        r.Set<RoomEffectParamLayout::m_parm0Owner>(int8_t(kLiteral));
        r.Set<RoomEffectParamLayout::m_parm1Owner>(int8_t(kLiteral));
        r.Set<RoomEffectParamLayout::m_parm0Data>(p0);
        r.Set<RoomEffectParamLayout::m_parm1Data>(p1);
        return OperandBytes(r);
    }

    // Operand for primitive 65, with the target object given as a literal id. The flags carry the
    // kind of map entry, and a size combination of 2 takes the size from temp 0.
    static std::array<uint8_t, 8> Passive(int16_t target, uint8_t area, uint8_t sizeCombo, uint8_t flags)
    {
        TStoredRecord<PassiveInfluenceParamLayout> r;
        r.Set<PassiveInfluenceParamLayout::targetData>(target);
        r.Set<PassiveInfluenceParamLayout::targetOwner>(int8_t(kLiteral));
        r.Set<PassiveInfluenceParamLayout::targetArea>(area);
        r.Set<PassiveInfluenceParamLayout::targetSizeLoc>(sizeCombo);
        r.Set<PassiveInfluenceParamLayout::flags>(flags);
        return OperandBytes(r);
    }

    // Asks the simulator rather than returning m_influences, so the tests use the same pointer
    // that the primitives find.
    PassiveInfluenceSystem* Influences() { return m_sim->GetPassiveInfluenceSystem(); }

    ActionPerson* m_friend = nullptr;
    Neighbor* m_me = nullptr;
    Neighbor* m_them = nullptr;
    WeatherManager& Weather() { return m_tables->Weather(); }

    std::unique_ptr<WeatherTablesForTest> m_tables;
    // Owned by the fixture and only lent to the simulator, so it has to be detached in TearDown
    // before this member is destroyed.
    PassiveInfluenceSystem m_influences;
};

// Slot 1 of the record holds the full 32-bit value, while a frame parameter has 16 bits. The cases
// then move the same operand between pairs and party types to show which side owns the store and
// which id is the key.
TEST_F(MotivePrimitivesTest, RelationshipReadsAndWritesTheRightStore)
{
    // Two people: always the neighbour records, keyed by neighbour id.
    m_me->GetRelations()->SetValue(m_them->GetID(), 1, 70000);  // beyond 16 bits
    StackElem* frame = Frame(m_friend->GetID(), {0, 0});
    // The read copies slot 1 into parameter 1, and 70000 arrives as 70000 - 65536 = 4464.
    EXPECT_EQ(Run(frame, 24, Rel(0, 1, 1, 0, 0)), kTrueComplete);
    EXPECT_EQ(frame->GetParams()[1], int16_t(70000)) << "cut to 16 bits";
    frame->GetParams()[1] = -12;
    EXPECT_EQ(Run(frame, 24, Rel(1, 1, 1, 1, 0)), kTrueComplete);
    EXPECT_EQ(m_them->GetRelations()->GetValue(m_me->GetID(), 1), -12) << "pair 1: the stack object towards me";

    // A person and an object: the object's own store keyed by object id.
    frame = Frame(m_obj->GetID(), {0, 33});
    // One party is no person, so the write goes to the object's own matrix and the key is the
    // person's object id, not the neighbour id.
    EXPECT_EQ(Run(frame, 24, Rel(1, 0, 1, 1, 0)), kTrueComplete);
    EXPECT_EQ(m_obj->GetRelMatrix()->GetValue(m_person->GetID(), 0), 33);

    // Parameter 0 as the third party, by neighbour id.
    frame = Frame(m_them->GetID(), {int16_t(m_me->GetID()), 5});
    // With kNeighbors both parameter 0 and the frame's stack id are neighbour ids. Parameter 0
    // names the owner of the store, and the 5 comes from parameter 1.
    EXPECT_EQ(Run(frame, 24, Rel(1, 0, 1, 3, kNeighbors)), kTrueComplete);
    EXPECT_EQ(m_me->GetRelations()->GetValue(m_them->GetID(), 0), 5) << "stack id read as a neighbour id";
}

TEST_F(MotivePrimitivesTest, RelationshipMissingValuesAndFaults)
{
    RelMatrix* const store = m_me->GetRelations();
    const int32_t key = m_them->GetID();
    // Parameter 0 starts at 7 so that a read which stores 0 can be told from one which stores
    // nothing.
    StackElem* const frame = Frame(m_friend->GetID(), {7, 0});
    // The same missing slot is read twice. With kNoCreate the result is false and the array stays
    // empty; without it the array grows to four entries and the new slot 3 reads as 0.
    EXPECT_EQ(Run(frame, 24, Rel(0, 3, 0, 0, kNoCreate)), kFalseComplete);
    EXPECT_EQ(store->GetArraySize(key), 0);
    EXPECT_EQ(Run(frame, 24, Rel(0, 3, 0, 0, 0)), kTrueComplete);
    EXPECT_EQ(store->GetArraySize(key), 4) << "grown to index + 1";
    EXPECT_EQ(frame->GetParams()[0], 0);

    // A negative index reads nothing below the array.
    store->SetValue(key, 0, 9);
    frame->GetParams()[0] = 7;
    EXPECT_EQ(Run(frame, 24, Rel(0, -1, 0, 0, kNoCreate)), kFalseComplete);
    // Index -1 needs an array of size 0, so nothing grows. The run still reports true, yet the
    // parameter keeps its 7 and the 9 in slot 0 is not picked up.
    EXPECT_EQ(Run(frame, 24, Rel(0, -1, 0, 0, 0)), kTrueComplete);
    EXPECT_EQ(frame->GetParams()[0], 7);
    EXPECT_EQ(store->GetArraySize(key), 4);

    struct Case {
        std::array<uint8_t, 8> operand;
        int16_t stackObject;
        int16_t error;
    };
    // Error 8 is for a parameter number outside the frame, here 2 with only two parameters. Error
    // 21 is for a party that cannot be resolved, whether through a bad pair or an unknown id.
    const Case cases[] = {
        {Rel(0, 0, 2, 0, 0), m_friend->GetID(), 8},   // stackVar beyond the parameters
        {Rel(0, 0, -1, 0, 0), m_friend->GetID(), 8},  // negative stackVar
        {Rel(0, 0, 0, 4, 0), m_friend->GetID(), 21},  // no pair 4
        {Rel(0, 0, 0, 0, 0), 999, 21},                // no stack object
        {Rel(0, 0, 0, 0, kNeighbors), 99, 21},        // no such neighbour
    };
    for (const Case& c : cases) {
        StackElem* const f = Frame(c.stackObject, {0, 0});
        EXPECT_EQ(Run(f, 24, c.operand), kError);
        EXPECT_EQ(Error(), c.error) << c.error;
    }

    // Neighbour records for pairs 0 and 1 need me to be a person.
    StackElem* const objFrame = Frame(m_friend->GetID(), {0});
    m_obj->ClearError();
    // The object runs the primitive itself here, so Run, which is tied to the person, cannot be
    // used. The operand array is a temporary that lives until the end of this full expression, so
    // the call must stay inside it.
    EXPECT_EQ(m_obj->TryElement(objFrame, 24, XPrimParam(Rel(0, 0, 0, 0, kNeighbors).data())), kError);
    EXPECT_EQ(m_obj->GetError(), 28);
}

// Slot 2 is refused with error 86 when the store is a neighbour record, however that record was
// reached, but accepted in an object's matrix. The second half follows slot 1 of the selected
// person's record through writes of 5 and 8.
TEST_F(MotivePrimitivesTest, Relationship2GuardsTheNeighbourValueAndNotifiesTheSelectedPerson)
{
    StackElem* const byRecord = Frame(m_them->GetID(), {});
    EXPECT_EQ(Run(byRecord, 26, Rel2(2, 0, kNeighbors, kTemp, 0)), kError);
    EXPECT_EQ(Error(), 86);
    StackElem* const frame = Frame(m_friend->GetID(), {});
    EXPECT_EQ(Run(frame, 26, Rel2(2, 0, 0, kTemp, 0)), kError) << "two people use their records";
    EXPECT_EQ(Error(), 86);
    StackElem* const objFrame = Frame(m_obj->GetID(), {});
    m_person->SetTemp(0, 41);
    EXPECT_EQ(Run(objFrame, 26, Rel2(2, 0, kAssign, kTemp, 0)), kTrueComplete) << "an object may use value 2";
    // The person's own object matrix is used, keyed by object id, because the other party is no
    // person.
    EXPECT_EQ(m_person->GetRelMatrix()->GetValue(m_obj->GetID(), 2), 41);

    // The selected person's own value: no notice from 0, the change from 5.
    EGlobal::SetSelectedPerson(m_person);
    const int32_t key = m_them->GetID();
    m_person->SetTemp(0, 5);
    StackElem* const f = Frame(m_friend->GetID(), {});
    EXPECT_EQ(Run(f, 26, Rel2(1, 0, kAssign, kTemp, 0)), kTrueComplete);
    MODTarget& mood = m_display->Mood();
    // The sound list is emptied after the write from 0 to 5, so the single sound expected below
    // belongs to the change from 5 to 8.
    UIAUDIO::Instance()->ResetForTest();
    EXPECT_FALSE(mood.IsRelationshipChangePending());
    m_person->SetTemp(0, 8);
    EXPECT_EQ(Run(f, 26, Rel2(1, 0, kAssign, kTemp, 0)), kTrueComplete);
    EXPECT_TRUE(mood.IsRelationshipChangePending());
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(), std::vector<uint32_t>{H2DTarget::kRelationshipUpSound})
        << "the change of 3 is a rise";
    EXPECT_EQ(m_me->GetRelations()->GetValue(key, 1), 8);
    // Pair 1 writes the same 8 into the friend's record. The friend is not selected, so the sound
    // list stays at one entry.
    EXPECT_EQ(Run(f, 26, Rel2(1, 1, kAssign, kTemp, 0)), kTrueComplete) << "the friend's store";
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest().size(), 1u) << "not the selected person's";

    // Get into a temp; a literal operand has nowhere to go.
    EXPECT_EQ(Run(f, 26, Rel2(1, 0, 0, kTemp, 3)), kTrueComplete);
    EXPECT_EQ(m_person->GetTemp(3), 8);
    EXPECT_EQ(Run(f, 26, Rel2(1, 0, 0, kLiteral, 3)), kError);
    EXPECT_EQ(Error(), 19);
    // Slot 6 does not exist yet. The first read leaves it so and returns false; the second grows
    // the array to 6 + 1 = 7 entries.
    EXPECT_EQ(Run(f, 26, Rel2(6, 0, kNoCreate, kTemp, 3)), kFalseComplete);
    EXPECT_EQ(Run(f, 26, Rel2(6, 0, 0, kTemp, 3)), kTrueComplete);
    EXPECT_EQ(m_me->GetRelations()->GetArraySize(key), 7);
}

// Pairs 2 and 3 take their other party from a local: pair 3 is the local's object towards the
// stack object, pair 2 the reverse.
TEST_F(MotivePrimitivesTest, Relationship2PairsThroughLocalsAndPetOwnership)
{
    // Two locals make 0 and 1 the valid numbers, so the later request for local 2 fails with error
    // 52.
    StackElem* const frame = Frame(m_obj->GetID(), {}, 2);
    frame->GetLocals()[1] = m_friend->GetID();
    m_person->SetTemp(0, 17);
    EXPECT_EQ(Run(frame, 26, Rel2(4, 3, kAssign, kTemp, 0, 1)), kTrueComplete);
    EXPECT_EQ(m_friend->GetRelMatrix()->GetValue(m_obj->GetID(), 4), 17) << "the local's object towards the stack";
    EXPECT_EQ(Run(frame, 26, Rel2(4, 2, 0, kTemp, 0, 2)), kError);
    EXPECT_EQ(Error(), 52);

    // Pet ownership: the owner object's store keyed by the person's record.
    EXPECT_EQ(Run(frame, 26, Rel2(0, 2, kAssign | kPet, kTemp, 0, 1)), kTrueComplete);
    EXPECT_EQ(m_obj->GetRelMatrix()->GetValue(m_them->GetID(), 0), 17);
    struct Case {
        uint8_t pair, flags;
        int16_t error;
    };
    // Ownership fails with 92 for pairs 0 and 1. When kNeighbors is set as well, error 91 is
    // reported instead.
    const Case cases[] = {{1, kPet, 92}, {1, kPet | kNeighbors, 91}, {0, kPet, 92}};
    for (const Case& c : cases) {
        EXPECT_EQ(Run(frame, 26, Rel2(0, c.pair, c.flags, kTemp, 0, 1)), kError);
        EXPECT_EQ(Error(), c.error) << int(c.pair) << " " << int(c.flags);
    }
}

// The five results land in temps 0 to 4, neediest first. The operand picks the person searched: 0
// is me, 1 the stack object, and 2 is refused.
TEST_F(MotivePrimitivesTest, Find5WorstMotivesSortsStablyBySpecies)
{
    StackElem* const frame = Frame(m_obj->GetID(), {});
    EXPECT_EQ(Run(frame, 33, Worst(2)), kError);
    EXPECT_EQ(Error(), 10);
    EXPECT_EQ(Run(frame, 33, Worst(1)), kError) << "the stack object is no person";
    EXPECT_EQ(Error(), 10);

    const auto temps = [&] {
        std::vector<int16_t> t;
        for (int32_t i = 0; i < 5; ++i) t.push_back(m_person->GetTemp(i));
        return t;
    };
    // With all motives equal, the answer shows the tie order: ascending by number from 5. Motives
    // 0 to 4 are just as low but do not appear, so they are not candidates.
    for (int32_t m = 0; m < 16; ++m) m_person->SetMotive(m, 10.0f);
    EXPECT_EQ(Run(frame, 33, Worst(0)), kTrueComplete);
    EXPECT_EQ(temps(), (std::vector<int16_t>{5, 6, 7, 8, 9}));

    // Motives 10, 12 and 13 each count for one species only. The plain person reports 13 and skips
    // 10 and 12 although they are lower; the cat reports 10 and the small dog 12. Motive 15 counts
    // for all three, and the ties follow from 5.
    m_person->SetMotive(13, -50.0f);
    m_person->SetMotive(10, -60.0f);
    m_person->SetMotive(12, -70.0f);
    m_person->SetMotive(15, -40.0f);
    EXPECT_EQ(Run(frame, 33, Worst(7)), kTrueComplete) << "3 and above: me";
    EXPECT_EQ(temps(), (std::vector<int16_t>{13, 15, 5, 6, 7}));
    // The species is changed on the neighbour record, not on the person object, and the next run
    // picks it up from there.
    m_me->SetVokType(cXPerson::kCat);
    EXPECT_EQ(Run(frame, 33, Worst(0)), kTrueComplete);
    EXPECT_EQ(temps(), (std::vector<int16_t>{10, 15, 5, 6, 7}));
    m_me->SetVokType(cXPerson::kSmallDog);
    EXPECT_EQ(Run(frame, 33, Worst(0)), kTrueComplete);
    EXPECT_EQ(temps(), (std::vector<int16_t>{12, 15, 5, 6, 7}));
}

TEST_F(MotivePrimitivesTest, InfluenceMotiveDeltas)
{
    ASSERT_NE(Influences(), nullptr);
    ASSERT_TRUE(Influences()->AddObjectToMap(m_obj, 0, 0, 1, PassiveInfluenceSystem::kKindMovable, 0, 0));
    PassiveInfluenceMovable* const item = Influences()->FindMovable(m_obj);
    ASSERT_NE(item, nullptr);
    StackElem* const frame = Frame(m_obj->GetID(), {});
    // Motive 13 is refused with error 26 before an effect is added, which the count of two below
    // confirms.
    EXPECT_EQ(Run(frame, 29, MotiveDelta(13, 1800, kOnStackObject)), kError);
    EXPECT_EQ(Error(), 26);
    EXPECT_EQ(Run(frame, 29, MotiveDelta(7, 1800, kOnStackObject)), kTrueComplete);
    EXPECT_EQ(Run(frame, 29, MotiveDelta(5, -900, kOnStackObject | 3 << 3)), kTrueComplete);
    ASSERT_EQ(item->m_motiveEffects.size(), 2u);
    EXPECT_EQ(item->m_motiveEffects[0].whichMotive, 7);
    EXPECT_FLOAT_EQ(item->m_motiveEffects[0].incPerTick, 1.0f);
    EXPECT_FLOAT_EQ(item->m_motiveEffects[0].limit, 90.0f);
    EXPECT_EQ(item->m_motiveEffects[0].typeToAffectFlags, 1) << "kind 0 reads as 1";
    EXPECT_FLOAT_EQ(item->m_motiveEffects[1].incPerTick, -0.5f);
    EXPECT_EQ(item->m_motiveEffects[1].typeToAffectFlags, 3);

    // On an object, without an influence bit nothing handles it: clear-all
    // alone too.
    for (const uint8_t flags : {uint8_t(0), kClearAll}) {
        m_obj->ClearError();
        EXPECT_EQ(m_obj->TryElement(frame, 29, XPrimParam(MotiveDelta(7, 60, flags).data())), kError);
        EXPECT_EQ(m_obj->GetError(), 5);
    }
    EXPECT_EQ(item->m_motiveEffects.size(), 2u);
    // The object is now "me", so kOnMe reaches the same map entry that the person filled through
    // kOnStackObject, and clear-all empties it.
    EXPECT_EQ(m_obj->TryElement(frame, 29, XPrimParam(MotiveDelta(0, 0, kClearAll | kOnMe).data())), kTrueComplete);
    EXPECT_TRUE(item->m_motiveEffects.empty());
}

TEST_F(MotivePrimitivesTest, MemoryCommandsGoThroughThePersonsMemories)
{
    // Fixes the value that the module's memory read returns. Raising 6 by 5 gives 11, which is
    // stored as 7; after the change to 3, lowering by 9 gives -6, which is stored as 0.
    m_module->SetMemoryReadForTest(6);
    StackElem* const frame = Frame(m_friend->GetID(), {});
    EXPECT_EQ(Run(frame, 63, Memory(2, 0, 4, 0, kLiteral, 5)), kTrueComplete);
    m_module->SetMemoryReadForTest(3);
    EXPECT_EQ(Run(frame, 63, Memory(3, 1, 0, 0, kLiteral, 9)), kTrueComplete);
    // Setting a memory to 8 is refused rather than cut to 7, and nothing is stored: the module has
    // logged just two stores.
    EXPECT_EQ(Run(frame, 63, Memory(1, 0, 2, 0, kLiteral, 8)), kError);
    EXPECT_EQ(Error(), 20);
    const std::vector<ObjectModule::MemoryCall>& stores = m_module->GetMemoryStoresForTest();
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores[0].a, m_me->GetID());
    EXPECT_EQ(stores[0].b, m_them->GetID());
    EXPECT_EQ(stores[0].kind, 4);
    EXPECT_EQ(stores[0].value, 7);
    EXPECT_EQ(stores[1].a, m_them->GetID()) << "pair 1: the stack object remembers me";
    EXPECT_EQ(stores[1].value, 0);

    m_person->SetTemp(1, 9);
    // Flag 1 makes the 1 a temp number. Temp 1 holds 9, beyond the last index 7, so the error is
    // the same 20 as for a direct index out of range.
    EXPECT_EQ(Run(frame, 63, Memory(0, 0, 1, 1, kTemp, 2)), kError) << "index from temp 1";
    EXPECT_EQ(Error(), 20);
    m_person->SetTemp(1, 2);
    EXPECT_EQ(Run(frame, 63, Memory(0, 0, 1, 1, kTemp, 2)), kTrueComplete);
    EXPECT_EQ(m_person->GetTemp(2), 3);

    struct Case {
        std::array<uint8_t, 8> operand;
        int16_t error;
    };
    // The first two rows differ only in the flag: 8 is a bad memory index when direct but a bad
    // temp number when it names a temp, so the errors are 20 and 2.
    const Case cases[] = {
        {Memory(0, 0, 8, 0, kTemp, 0), 20},     // index beyond 7
        {Memory(0, 0, 8, 1, kTemp, 0), 2},      // no temp 8
        {Memory(0, 0, 0, 0, kLiteral, 0), 19},  // nowhere to write
        {Memory(0, 4, 0, 0, kTemp, 0), 21},     // no pair 4
        {Memory(0, 2, 0, 0, kTemp, 0), 52},     // no local 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(frame, 63, c.operand), kError);
        EXPECT_EQ(Error(), c.error) << c.error;
    }
    StackElem* const objFrame = Frame(m_obj->GetID(), {});
    EXPECT_EQ(Run(objFrame, 63, Memory(0, 0, 0, 0, kTemp, 0)), kError);
    EXPECT_EQ(Error(), 28) << "the stack object is no person";
    StackElem* const strangerFrame = Frame(77, {});
    // Pair 1 makes the stack id the first party, and with kNeighbors 77 is looked up as a
    // neighbour id that does not exist.
    EXPECT_EQ(Run(strangerFrame, 63, Memory(0, 1, 0, kNeighbors, kTemp, 0)), kError);
    EXPECT_EQ(Error(), 56) << "the first party has no record";
}

TEST_F(MotivePrimitivesTest, DominantMemoryFollowsTheRelationshipLevels)
{
    // These minimums are static and shared with other tests, so they are set back to 0 at the end.
    Neighbor::sRelationshipLevelMin[2] = -20;
    Neighbor::sRelationshipLevelMin[6] = 50;
    StackElem* const frame = Frame(m_friend->GetID(), {});
    struct Case {
        int32_t daily;
        int16_t dominant, kind3, kind7;
    };
    // Rows sit on both sides of each limit. At 50 and above memory 7 is dominant and reads 7;
    // below -20 memory 3 is. The limits are not symmetrical: 50 itself counts, while -20 itself
    // does not and gives -1, meaning none.
    const Case cases[] = {{50, 7, 0, 7}, {80, 7, 0, 7}, {-21, 3, 7, 0}, {-20, -1, 0, 0}, {49, -1, 0, 0}};
    for (const Case& c : cases) {
        m_me->GetRelations()->SetValue(m_them->GetID(), 0, c.daily);
        EXPECT_EQ(Run(frame, 63, Memory(4, 0, 200, 0, kTemp, 0)), kTrueComplete) << "any index for command 4";
        EXPECT_EQ(m_person->GetTemp(0), c.dominant) << c.daily;
        EXPECT_EQ(Run(frame, 63, Memory(0, 0, 3, 0, kTemp, 1)), kTrueComplete);
        EXPECT_EQ(m_person->GetTemp(1), c.kind3) << c.daily;
        EXPECT_EQ(Run(frame, 63, Memory(0, 0, 7, 0, kTemp, 1)), kTrueComplete);
        EXPECT_EQ(m_person->GetTemp(1), c.kind7) << c.daily;
    }
    Neighbor::sRelationshipLevelMin[2] = 0;
    Neighbor::sRelationshipLevelMin[6] = 0;
}

// A memory is three bits of a packed word, at bit 3 times its index, so index 2 starts at bit 6.
// The shift is arithmetic: counts from 32 to 63 leave only the sign, giving 7 or 0, and counts
// wrap at 64, so index 30 gives 90 - 64 = 26.
TEST_F(MotivePrimitivesTest, MemoryRoutines)
{
    EXPECT_EQ(GetIndividualMemory(int32_t(0x80000000), 11), 7) << "shift 33 leaves the sign";
    EXPECT_EQ(GetIndividualMemory(0x7FFFFFFF, 11), 0);
    EXPECT_EQ(GetIndividualMemory(0x5 << 6, 2), 5);
    EXPECT_EQ(GetIndividualMemory(-1, 30), 7) << "count 90 wraps to 26";
    EXPECT_EQ(GetIndividualMemory(0x3 << 26, 30), 3);

    RelMatrix* matrix = nullptr;
    int32_t key = 0;
    m_me->GetRelations()->SetValue(m_them->GetID(), 0, 4);
    // Both arguments are neighbour ids: the first picks the record whose matrix is returned, the
    // second becomes the key. The array is grown to at least three entries and the value already
    // in slot 0 is kept.
    SetupMatrixAndKey(m_me->GetID(), m_them->GetID(), matrix, key);
    EXPECT_EQ(matrix, m_me->GetRelations());
    EXPECT_EQ(key, m_them->GetID());
    EXPECT_EQ(matrix->GetArraySize(key), 3);
    EXPECT_EQ(matrix->GetValue(key, 0), 4);
    matrix->SetArraySize(key, 5);
    SetupMatrixAndKey(m_me->GetID(), m_them->GetID(), matrix, key);
    EXPECT_EQ(matrix->GetArraySize(key), 5) << "never shrunk";
    // An unknown first party sets the matrix to null, so callers have to test it before use.
    SetupMatrixAndKey(99, 1, matrix, key);
    EXPECT_EQ(matrix, nullptr);
}

TEST_F(MotivePrimitivesTest, RoomEffectsLightAndWeather)
{
    RoomManager::CreateInstance();
    Room& room = *GetRoomManager()->GetNewRoom(3);
    room.AbsorbNewRoomList({});
    // Data field 29 is the room number that the primitive reads to find its room.
    m_person->SetData(29, 3);
    StackElem* const frame = Frame(m_obj->GetID(), {});

    // Gloom comes back in thousandths, so 0.25 is read as 250.
    Weather().SetGloomLevel(0.25f);
    EXPECT_EQ(Run(frame, 52, RoomEffect(15)), kTrueComplete);
    EXPECT_EQ(m_person->GetTemp(0), 250);
    EXPECT_EQ(Run(frame, 52, RoomEffect(21)), kTrueComplete);
    EXPECT_EQ(m_person->GetTemp(0), 1000);
    EXPECT_EQ(Run(frame, 52, RoomEffect(25)), kFalseComplete);
    EXPECT_EQ(Run(frame, 52, RoomEffect(18, 333)), kTrueComplete);
    EXPECT_EQ(Run(frame, 52, RoomEffect(17)), kTrueComplete);
    EXPECT_EQ(m_person->GetTemp(0), 333);

    // Effect 6 sets the state and sequence, and effect 5 reads them back into temps 0 and 1.
    EXPECT_EQ(Run(frame, 52, RoomEffect(6, 2, 2)), kTrueComplete);
    EXPECT_EQ(Weather().GetWeatherState(), 2);
    EXPECT_EQ(Weather().GetWeatherStateSequenceNumber(), 2);
    EXPECT_EQ(Run(frame, 52, RoomEffect(5)), kTrueComplete);
    EXPECT_EQ(m_person->GetTemp(0), 2);
    EXPECT_EQ(m_person->GetTemp(1), 2);

    // The first parameter picks the colour component, 2 being z, and an amount of 256 becomes a
    // scale of 0.5.
    EXPECT_EQ(Run(frame, 52, RoomEffect(1, 2, 256)), kTrueComplete);
    EXPECT_FLOAT_EQ(room.GetRoomIntensityScale().z, 0.5f);
    EXPECT_EQ(Run(frame, 52, RoomEffect(14, 2)), kTrueComplete);
    EXPECT_EQ(Run(frame, 52, RoomEffect(13)), kTrueComplete);
    EXPECT_EQ(m_person->GetTemp(0), 2) << "the direction comes back";

    struct Case {
        uint8_t effect;
        int16_t p0, p1;
    };
    // Most rows sit just outside a range, such as component 3 or direction 8. For effect 6 the
    // sequence limit depends on the state: state 2 has three sequences, so 3 is refused where 2
    // was accepted above.
    const Case refused[] = {{1, 3, 0},    {1, -1, 0}, {6, 4, 0},   {6, 2, 3},  {6, -1, 0},
                            {6, 2, -1},   {8, 5, 0},  {8, -1, 0},  {10, 5, 0}, {10, -2, 0},
                            {12, 100, 0}, {14, 8, 0}, {14, -1, 0}, {20, 3, 0}, {20, -1, 0}};
    for (const Case& c : refused) {
        EXPECT_EQ(Run(frame, 52, RoomEffect(c.effect, c.p0, c.p1)), kError);
        EXPECT_EQ(Error(), 13) << int(c.effect) << " " << c.p0 << " " << c.p1;
    }
    EXPECT_EQ(Weather().GetWeatherState(), 2) << "refusals change nothing";

    // Room 4 was not created, which is error 40, while room -1 means being in no room and is a
    // plain false.
    m_person->SetData(29, 4);
    EXPECT_EQ(Run(frame, 52, RoomEffect(21)), kError);
    EXPECT_EQ(Error(), 40);
    m_person->SetData(29, -1);
    EXPECT_EQ(Run(frame, 52, RoomEffect(21)), kFalseComplete);
    m_obj->SetData(29, 3);
    // Flag 2 takes the room from the stack object. The person is still in room -1, so a true
    // result proves whose room was used.
    EXPECT_EQ(Run(frame, 52, RoomEffect(21, 0, 0, 2)), kTrueComplete) << "the stack object's room";
}

TEST_F(MotivePrimitivesTest, PassiveInfluenceEntersAndLeavesTheMap)
{
    ASSERT_NE(Influences(), nullptr);
    StackElem* const frame = Frame(m_obj->GetID(), {});
    m_person->SetTemp(0, 40);
    // Size from temp 0 (combo 2); kind object.
    EXPECT_EQ(Run(frame, 65, Passive(m_obj->GetID(), 1, 2, PassiveInfluenceSystem::kKindObject)), kTrueComplete);
    const PassiveInfluenceObject* const item = Influences()->FindObject(m_obj);
    ASSERT_NE(item, nullptr);
    // The size of 40 asked for through temp 0 is held as 32 in the entry.
    EXPECT_EQ(item->m_areaSize, 32);
    EXPECT_EQ(item->m_areaType, 1);
    // Area value 5 removes the object from the map instead of changing its entry.
    EXPECT_EQ(Run(frame, 65, Passive(m_obj->GetID(), 5, 2, 0)), kTrueComplete);
    EXPECT_EQ(Influences()->FindObject(m_obj), nullptr);

    // A failed target read forgets the frame's stack object.
    TStoredRecord<PassiveInfluenceParamLayout> bad;
    // There is no temp 99, so the target cannot be read. Besides returning an error, the primitive
    // zeroes the stack object on the frame, and later steps on that frame can no longer use it.
    bad.Set<PassiveInfluenceParamLayout::targetOwner>(int8_t(kTemp));
    bad.Set<PassiveInfluenceParamLayout::targetData>(99);
    EXPECT_EQ(Run(frame, 65, OperandBytes(bad)), kError);
    EXPECT_EQ(frame->fObjectID, 0);
}

}  // namespace
