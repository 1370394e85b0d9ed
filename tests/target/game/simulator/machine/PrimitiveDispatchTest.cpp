// Primitive dispatch: which opcodes reach which handler on an object and on
// a person, the ones that raise 5, the inert ones, and a handler reading the
// operand record the tree assembler laid into its node.
#include "tests/target/game/simulator/machine/MachineWorld.h"

#include <gtest/gtest.h>

namespace {

// These tests send opcodes through TestZad::TryElement, which picks the person or the object
// dispatcher by the flag given at construction. The dispatcher calls a handler, and TestZad
// overrides several of these to record their name and operands, so the test can see where an
// opcode went. Most calls pass a null frame, which is enough because the recorder then fills in
// the operands alone. The last test instead runs a whole tree, so its operands come from a node
// and not from a local array.
TEST(PrimitiveDispatchTest, OpcodesReachTheirHandlersOrRaiseFive)
{
    const uint8_t operands[kPrimParamSize] = {};
    // Opcode 3 is the one that depends on the kind: a person has a handler for it and an object
    // raises the error. Opcode 72 reaches the same handler on both.
    const struct {
        int16_t opcode;
        bool person;
        const char* handler;  // null: error 5
    } cases[] = {
        {73, false, nullptr},          {73, true, nullptr},   {-1, false, nullptr},
        {-1, true, nullptr},           {3, false, nullptr},   {3, true, "TryFindBestAction"},
        {34, false, nullptr},          {34, true, nullptr},   {38, false, nullptr},
        {38, true, nullptr},           {72, true, "TrySnapObject"}, {72, false, "TrySnapObject"},
        {0, true, "TryIdle"},          {45, false, nullptr},  {71, false, nullptr},
        {100, true, nullptr},
    };
    for (const auto& c : cases) {
        // A new object for each case keeps the calls and errors of earlier opcodes out of the
        // counts below.
        TestZad zad(c.person);
        const TreeReturnCode result = zad.TryElement(nullptr, c.opcode, XPrimParam(operands));
        if (c.handler) {
            EXPECT_EQ(result, kTrueComplete) << c.opcode;
            ASSERT_EQ(zad.m_calls.size(), 1u) << c.opcode;
            EXPECT_EQ(zad.m_calls[0].handler, c.handler) << c.opcode;
            EXPECT_EQ(zad.GetError(), 0);
        } else {
            EXPECT_EQ(result, kError) << c.opcode << (c.person ? " person" : " object");
            EXPECT_EQ(zad.GetError(), kTreeErrNoHandler) << c.opcode;
            // The failure shows in three places that must agree: the returned code, the stored
            // error, and exactly one call of Error.
            EXPECT_EQ(zad.m_errors, std::vector<int16_t>{kTreeErrNoHandler}) << c.opcode;
            EXPECT_TRUE(zad.m_calls.empty());
        }
    }
}

TEST(PrimitiveDispatchTest, InertOpcodesAnswerTrueAndChangeNothing)
{
    const uint8_t operands[kPrimParamSize] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (bool person : {false, true}) {
        for (int16_t opcode : {int16_t(60), int16_t(66), int16_t(67)}) {
            TestZad zad(person);
            EXPECT_EQ(zad.TryElement(nullptr, opcode, XPrimParam(operands)), kTrueComplete);
            EXPECT_EQ(zad.GetError(), 0);
            // The recording handlers also answer true, so only the empty call list tells an inert
            // opcode from a handled one.
            EXPECT_TRUE(zad.m_calls.empty());
            EXPECT_FALSE(zad.m_marked);
        }
    }
}

TEST(PrimitiveDispatchTest, OpcodeTwoIsTheObjectsExpression)
{
    // Temp 3 = 41, then temp 3 += 1: owners 8 (temp) and 7 (literal).
    const uint8_t set[kPrimParamSize] = {0, 3, 0, 41, 0, 5, 8, 7};
    // This record differs from the one above in its literal, 1 instead of 41, and in its operator
    // byte, 3 for += instead of 5 for the assignment. Run in this order, they leave 41 + 1 = 42.
    const uint8_t add[kPrimParamSize] = {0, 3, 0, 1, 0, 3, 8, 7};
    for (bool person : {false, true}) {
        TestZad zad(person);
        EXPECT_EQ(zad.TryElement(nullptr, 2, XPrimParam(set)), kTrueComplete) << person;
        EXPECT_EQ(zad.TryElement(nullptr, 2, XPrimParam(add)), kTrueComplete) << person;
        EXPECT_EQ(zad.GetTemp(3), 42) << person;
        EXPECT_EQ(zad.GetError(), 0);
        EXPECT_TRUE(zad.m_calls.empty());
    }
}

// On a person, 4 and 5 in additionalBehaviors lead to TryAnimate, while 0 and 3 lead to
// AnimatorTryAnimate, also with flags 0x11. An object takes TryAnimate for the same records.
TEST(PrimitiveDispatchTest, PersonAnimationGoesByItsBehaviour)
{
    const struct {
        uint8_t additional;
        int8_t flags;
        const char* handler;
    } cases[] = {{4, 0, "TryAnimate"}, {5, 0, "TryAnimate"}, {0, 0, "AnimatorTryAnimate"},
                 {3, 0, "AnimatorTryAnimate"}, {0, 0x11, "AnimatorTryAnimate"}};
    for (const auto& c : cases) {
        TStoredRecord<AnimateNewParamLayout> record;
        record.Set<AnimateNewParamLayout::additionalBehaviors>(c.additional);
        record.Set<AnimateNewParamLayout::flags>(c.flags);
        uint8_t operands[kPrimParamSize] = {};
        for (uint32_t i = 0; i < kPrimParamSize; ++i) operands[i] = record.Bytes()[i];
        TestZad person(true);
        person.TryElement(nullptr, 44, XPrimParam(operands));
        ASSERT_EQ(person.m_calls.size(), 1u);
        EXPECT_EQ(person.m_calls[0].handler, c.handler) << int(c.additional);
        TestZad object;
        object.TryElement(nullptr, 44, XPrimParam(operands));
        ASSERT_EQ(object.m_calls.size(), 1u);
        EXPECT_EQ(object.m_calls[0].handler, std::string("TryAnimate"));
    }
}

class AssembledOperandsTest : public MachineWorld {};

TEST_F(AssembledOperandsTest, HandlersReadTheRecordTheAssemblerWrote)
{
    using C = CreateObjectParamLayout;
    TStoredRecord<C> record;
    record.Set<C::guid>(int32_t(0x8123ABCD));
    record.Set<C::where>(-3);
    record.Set<C::flags>(0x41);
    record.Set<C::local>(5);
    Behavior* const beh = Trees({TreeOf({Prim(0, 0, 0, AssembleOperands(record))})});
    TestZad zad;
    // An engaged answer keeps the machine at this node, so one Simulate makes one call. Both exits
    // of the node name node 0, itself, so a completed answer would lead back to it.
    zad.m_script = [](TestZad&, StackElem*) { return kEngaged; };
    zad.Start(beh, 4096);
    zad.Simulate(0);
    ASSERT_EQ(zad.m_calls.size(), 1u);
    // The values are read from the bytes the handler was given, not from the record above. Flags
    // 0x41 has two bits set, matching the two getters that answer true.
    const CreateObjectParam p = XPrimParam(zad.m_calls[0].operands.data()).createObject();
    EXPECT_EQ(p.guid(), int32_t(0x8123ABCD));
    EXPECT_EQ(p.where(), -3);
    EXPECT_EQ(p.local(), 5);
    EXPECT_TRUE(p.GetNoDuplicate());
    EXPECT_TRUE(p.GetUseGUID());
    EXPECT_FALSE(p.GetPassMyIDAndStackObjID());
    // The GUID's upper half is the first 16-bit operand, so the record stores the high half first.
    EXPECT_EQ(XPrimParam(zad.m_calls[0].operands.data()).GetParam(0), int16_t(0x8123));
}

}  // namespace
