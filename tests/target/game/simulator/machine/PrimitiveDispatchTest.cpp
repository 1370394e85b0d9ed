// Primitive dispatch: which opcodes reach which handler on an object and on
// a person, the ones that raise 5, the inert ones; and the operand records'
// accessors, including a record laid into a tree by the assembler.
#include "tests/target/game/simulator/machine/MachineWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(PrimitiveDispatchTest, OpcodesReachTheirHandlersOrRaiseFive)
{
    const uint8_t operands[kPrimParamSize] = {};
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
            EXPECT_TRUE(zad.m_calls.empty());
            EXPECT_FALSE(zad.m_marked);
        }
    }
}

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

// The bytes of a record filled through its declaration.
template <class Layout>
std::array<uint8_t, kPrimParamSize> Operands(const TStoredRecord<Layout>& record)
{
    std::array<uint8_t, kPrimParamSize> bytes{};
    for (uint32_t i = 0; i < Layout::kStoredSize; ++i) bytes[i] = record.Bytes()[i];
    return bytes;
}

TEST(PrimParamRecordsTest, AccessorsDecodeTheirFlags)
{
    using D = DistanceToParamLayout;
    TStoredRecord<D> distance;
    distance.Set<D::fromOwner>(7);
    distance.Set<D::fromData>(-300);
    distance.Set<D::flags>(0x02);
    auto bytes = Operands(distance);
    DistanceToParam d = XPrimParam(bytes.data()).distanceTo();
    EXPECT_EQ(d.GetFromOwner(), 3);
    EXPECT_EQ(d.GetFromData(), 11);
    EXPECT_TRUE(d.ReturnIn16thsOfTiles());
    distance.Set<D::flags>(0x01);
    bytes = Operands(distance);
    d = XPrimParam(bytes.data()).distanceTo();
    EXPECT_EQ(d.GetFromOwner(), 7);
    EXPECT_EQ(d.GetFromData(), -300);

    using R = DirectionToParamLayout;
    TStoredRecord<R> direction;
    direction.Set<R::fromOwner>(9);
    direction.Set<R::fromData>(5);
    bytes = Operands(direction);
    EXPECT_EQ(XPrimParam(bytes.data()).directionTo().GetFromOwner(), 3);
    EXPECT_EQ(XPrimParam(bytes.data()).directionTo().GetFromData(), 11);
    direction.Set<R::flags>(0xFF);
    bytes = Operands(direction);
    EXPECT_EQ(XPrimParam(bytes.data()).directionTo().GetFromOwner(), 9);

    using S = SetToNextParamLayout;
    TStoredRecord<S> next;
    next.Set<S::targOwner>(4);
    next.Set<S::targData>(6);
    next.Set<S::flags>(0x6F);
    bytes = Operands(next);
    SetToNextParam n = XPrimParam(bytes.data()).setToNext();
    EXPECT_EQ(n.GetTargetOwner(), 10);
    EXPECT_EQ(n.GetTargetData(), 0);
    EXPECT_EQ(n.GetSearchType(), 0xF);
    EXPECT_TRUE(n.GetGuidFromTemps());
    next.Set<S::flags>(int8_t(0x80));
    bytes = Operands(next);
    n = XPrimParam(bytes.data()).setToNext();
    EXPECT_EQ(n.GetTargetOwner(), 4);
    EXPECT_EQ(n.GetTargetData(), 6);
    EXPECT_EQ(n.GetSearchType(), 0);
}

TEST(PrimParamRecordsTest, TableDecodings)
{
    using A = AnimateNewParamLayout;
    const struct {
        uint8_t additional;
        int8_t flags;
        int32_t behavior;
        bool mirrored;
    } animations[] = {{0, 0x11, 3, false}, {0, 0x01, 1, false}, {0, 0x10, 2, false}, {0, 0, 0, false},
                      {4, 0x11, 7, false}, {0x81, 0, 4, true},  {0x80, 0x10, 2, true}};
    for (const auto& c : animations) {
        TStoredRecord<A> record;
        record.Set<A::additionalBehaviors>(c.additional);
        record.Set<A::flags>(c.flags);
        const auto bytes = Operands(record);
        const AnimateNewParam p = XPrimParam(bytes.data()).animateNew();
        EXPECT_EQ(p.GetBehavior(), c.behavior) << int(c.additional) << " " << int(c.flags);
        EXPECT_EQ(p.GetMirrored(), c.mirrored);
    }

    const struct {
        uint8_t index;
        ECTRL_CMD command;
    } inputs[] = {{0, ECTRL_CMD_NONE}, {1, ECTRL_CMD_SELECT}, {2, ECTRL_CMD_CANCEL}, {3, ECTRL_CMD_NAVIGATE_UP},
                  {6, ECTRL_CMD_NAVIGATE_RIGHT}, {7, ECTRL_CMD_NONE}, {255, ECTRL_CMD_NONE}};
    for (const auto& c : inputs) {
        TStoredRecord<ListenForInputParamLayout> record;
        record.Set<ListenForInputParamLayout::inputIndex>(c.index);
        const auto bytes = Operands(record);
        EXPECT_EQ(XPrimParam(bytes.data()).listenForInputParam().GetCommand(), c.command) << int(c.index);
    }
    EXPECT_EQ(ECTRL_CMD_SELECT, 5);
    EXPECT_EQ(ECTRL_CMD_NAVIGATE_UP, 1);

    for (int16_t flags : {int16_t(0), int16_t(1), int16_t(2), int16_t(3), int16_t(4)}) {
        TStoredRecord<CallNamedTreeParamLayout> record;
        record.Set<CallNamedTreeParamLayout::flags>(flags);
        const auto bytes = Operands(record);
        const CallNamedTreeParam p = XPrimParam(bytes.data()).callNamedTree();
        EXPECT_EQ(p.GetNameGlobal(), flags == 1);
        EXPECT_EQ(p.GetNameSemiGlobal(), flags == 2);
        EXPECT_EQ(p.GetNamePrivate(), flags == 3);
    }

    // Byte 5 of a dialog holds two fields; a balloon's words hold several.
    TStoredRecord<DialogParamLayout> dialog;
    dialog.Set<DialogParamLayout::typeAndPlayerIDType>(0x9C);
    dialog.Set<DialogParamLayout::flags>(0xDE);
    auto bytes = Operands(dialog);
    const DialogParam dp = XPrimParam(bytes.data()).dialog();
    EXPECT_EQ(dp.GetType(), 9);
    EXPECT_EQ(dp.GetPlayerIDType(), 12);
    EXPECT_EQ(dp.GetIconType(), 7);
    EXPECT_EQ(dp.GetResultTemp(), 5);
    EXPECT_TRUE(dp.IsUsingSemiGlobalStrings());
    TStoredRecord<SetBalloonParamLayout> balloon;
    balloon.Set<SetBalloonParamLayout::flags2>(int16_t(0x07E1));
    balloon.Set<SetBalloonParamLayout::indexAndGroup>(int16_t(0x1234));
    balloon.Set<SetBalloonParamLayout::flagsAndType>(int16_t(0x2A05));
    bytes = Operands(balloon);
    const SetBalloonParam bp = XPrimParam(bytes.data()).setBalloon();
    EXPECT_TRUE(bp.GetOverStackObject());
    EXPECT_EQ(bp.GetLocalNum(), 0x3F0);
    EXPECT_EQ(bp.GetIndex(), 0x34);
    EXPECT_EQ(bp.GetGroup(), 0x12);
    EXPECT_EQ(bp.GetType(), 5);
    EXPECT_FALSE(bp.GetShowWhenInactive());
    EXPECT_TRUE(bp.GetShowNotSign());
    EXPECT_TRUE(bp.GetDurationIsInLoops());
    EXPECT_TRUE(bp.GetBlinkOption());
    // An idle animation's word holds two signed bytes.
    TStoredRecord<IdleAnimateParamLayout> idle;
    idle.Set<IdleAnimateParamLayout::decAndSyncParam>(int16_t(0x80FF));
    bytes = Operands(idle);
    EXPECT_EQ(XPrimParam(bytes.data()).idleAnimateParam().GetDecParam(), -1);
    EXPECT_EQ(XPrimParam(bytes.data()).idleAnimateParam().GetSyncObject(), -128);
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
    zad.m_script = [](TestZad&, StackElem*) { return kEngaged; };
    zad.Start(beh, 4096);
    zad.Simulate(0);
    ASSERT_EQ(zad.m_calls.size(), 1u);
    const CreateObjectParam p = XPrimParam(zad.m_calls[0].operands.data()).createObject();
    EXPECT_EQ(p.guid(), int32_t(0x8123ABCD));
    EXPECT_EQ(p.where(), -3);
    EXPECT_EQ(p.local(), 5);
    EXPECT_TRUE(p.GetNoDuplicate());
    EXPECT_TRUE(p.GetUseGUID());
    EXPECT_FALSE(p.GetPassMyIDAndStackObjID());
    EXPECT_EQ(XPrimParam(zad.m_calls[0].operands.data()).GetParam(0), int16_t(0x8123));
}

}  // namespace
