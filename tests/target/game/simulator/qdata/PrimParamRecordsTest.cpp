// Primitive operand records: the accessors that decode flag bits, packed
// bytes and defaults, each record filled through its own declaration.
#include "target/game/simulator/qdata/PrimParamRecords.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The bytes of a record filled through its declaration.
template <class Layout>
std::array<uint8_t, kPrimParamSize> RecordBytes(const TStoredRecord<Layout>& record)
{
    // Starts out all zero and copies only the stored size, so a layout shorter than kPrimParamSize
    // leaves a zero tail. The result is a copy: after every Set the bytes have to be made again.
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
    // With bit 0 clear the stored 7 and -300 are ignored and the defaults 3 and 11 answer instead.
    // Bit 1 alone asks for sixteenths of tiles.
    distance.Set<D::flags>(0x02);
    auto bytes = RecordBytes(distance);
    DistanceToParam d = XPrimParam(bytes.data()).distanceTo();
    EXPECT_EQ(d.GetFromOwner(), 3);
    EXPECT_EQ(d.GetFromData(), 11);
    EXPECT_TRUE(d.ReturnIn16thsOfTiles());
    // Bit 0 makes the stored values count, and -300 must keep its sign.
    distance.Set<D::flags>(0x01);
    bytes = RecordBytes(distance);
    d = XPrimParam(bytes.data()).distanceTo();
    EXPECT_EQ(d.GetFromOwner(), 7);
    EXPECT_EQ(d.GetFromData(), -300);

    using R = DirectionToParamLayout;
    TStoredRecord<R> direction;
    // No flag is set yet, so the stored 9 and 5 give way to the defaults 3 and 11. Setting all the
    // flag bits further down brings the 9 back.
    direction.Set<R::fromOwner>(9);
    direction.Set<R::fromData>(5);
    bytes = RecordBytes(direction);
    EXPECT_EQ(XPrimParam(bytes.data()).directionTo().GetFromOwner(), 3);
    EXPECT_EQ(XPrimParam(bytes.data()).directionTo().GetFromData(), 11);
    direction.Set<R::flags>(0xFF);
    bytes = RecordBytes(direction);
    EXPECT_EQ(XPrimParam(bytes.data()).directionTo().GetFromOwner(), 9);

    using S = SetToNextParamLayout;
    TStoredRecord<S> next;
    next.Set<S::targOwner>(4);
    next.Set<S::targData>(6);
    // 0x6F leaves bit 7 clear, so the stored targets 4 and 6 are replaced by the defaults 10 and
    // 0, while the low four bits give search type 0xF.
    next.Set<S::flags>(0x6F);
    bytes = RecordBytes(next);
    SetToNextParam n = XPrimParam(bytes.data()).setToNext();
    EXPECT_EQ(n.GetTargetOwner(), 10);
    EXPECT_EQ(n.GetTargetData(), 0);
    EXPECT_EQ(n.GetSearchType(), 0xF);
    EXPECT_TRUE(n.GetGuidFromTemps());
    // Bit 7 alone turns the stored targets on and leaves the search type at 0. The cast is there
    // because 0x80 does not fit a signed byte as a positive number.
    next.Set<S::flags>(int8_t(0x80));
    bytes = RecordBytes(next);
    n = XPrimParam(bytes.data()).setToNext();
    EXPECT_EQ(n.GetTargetOwner(), 4);
    EXPECT_EQ(n.GetTargetData(), 6);
    EXPECT_EQ(n.GetSearchType(), 0);
}

TEST(PrimParamRecordsTest, PackedFieldsAndCommands)
{
    using A = AnimateNewParamLayout;
    // When the low seven bits of the first value are not zero, the behavior is that number plus 3:
    // 4 gives 7, and 0x81 gives 1 + 3 = 4. When they are zero the flags decide, bit 0 counting 1
    // and bit 4 counting 2, so 0x11 gives 3. Bit 7 only mirrors: 0x80 with 0x10 is still behavior
    // 2.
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
        const auto bytes = RecordBytes(record);
        const AnimateNewParam p = XPrimParam(bytes.data()).animateNew();
        EXPECT_EQ(p.GetBehavior(), c.behavior) << int(c.additional) << " " << int(c.flags);
        EXPECT_EQ(p.GetMirrored(), c.mirrored);
    }

    // The stored index is a position in a list of commands, not the command's own value. Index 0
    // and indices past 6 must fall back to no command instead of reading beyond the list.
    const struct {
        uint8_t index;
        ECTRL_CMD command;
    } inputs[] = {{0, ECTRL_CMD_NONE}, {1, ECTRL_CMD_SELECT}, {2, ECTRL_CMD_CANCEL}, {3, ECTRL_CMD_NAVIGATE_UP},
                  {6, ECTRL_CMD_NAVIGATE_RIGHT}, {7, ECTRL_CMD_NONE}, {255, ECTRL_CMD_NONE}};
    for (const auto& c : inputs) {
        TStoredRecord<ListenForInputParamLayout> record;
        record.Set<ListenForInputParamLayout::inputIndex>(c.index);
        const auto bytes = RecordBytes(record);
        EXPECT_EQ(XPrimParam(bytes.data()).listenForInputParam().GetCommand(), c.command) << int(c.index);
    }
    // These values show why the index cannot simply be cast: index 1 means command 5, and index 3
    // means command 1.
    EXPECT_EQ(ECTRL_CMD_SELECT, 5);
    EXPECT_EQ(ECTRL_CMD_NAVIGATE_UP, 1);

    // The word is compared as a whole, not bit by bit: 3 means private alone, not global and
    // semi-global together, and 0 and 4 select none of the three.
    for (int16_t flags : {int16_t(0), int16_t(1), int16_t(2), int16_t(3), int16_t(4)}) {
        TStoredRecord<CallNamedTreeParamLayout> record;
        record.Set<CallNamedTreeParamLayout::flags>(flags);
        const auto bytes = RecordBytes(record);
        const CallNamedTreeParam p = XPrimParam(bytes.data()).callNamedTree();
        EXPECT_EQ(p.GetNameGlobal(), flags == 1);
        EXPECT_EQ(p.GetNameSemiGlobal(), flags == 2);
        EXPECT_EQ(p.GetNamePrivate(), flags == 3);
    }

    // Byte 5 of a dialog holds two fields; a balloon's words hold several.
    TStoredRecord<DialogParamLayout> dialog;
    // The high half of 0x9C is the type, 9, and the low half the player ID type, 12.
    dialog.Set<DialogParamLayout::typeAndPlayerIDType>(0x9C);
    // 0xDE is 1101 1110 in binary: bits 1 to 3 read 7 for the icon type, and bits 4 to 6 read 5
    // for the result temp.
    dialog.Set<DialogParamLayout::flags>(0xDE);
    auto bytes = RecordBytes(dialog);
    const DialogParam dp = XPrimParam(bytes.data()).dialog();
    EXPECT_EQ(dp.GetType(), 9);
    EXPECT_EQ(dp.GetPlayerIDType(), 12);
    EXPECT_EQ(dp.GetIconType(), 7);
    EXPECT_EQ(dp.GetResultTemp(), 5);
    EXPECT_TRUE(dp.IsUsingSemiGlobalStrings());
    TStoredRecord<SetBalloonParamLayout> balloon;
    // Bit 0 is the stack object flag and the number sits above it: 0x07E1 shifted right by one is
    // 0x3F0.
    balloon.Set<SetBalloonParamLayout::flags2>(int16_t(0x07E1));
    // The index is the low byte, 0x34, and the group the high byte, 0x12.
    balloon.Set<SetBalloonParamLayout::indexAndGroup>(int16_t(0x1234));
    // The low byte is the type, 5. The high byte, 0x2A, has three bits set, matching the three
    // flags expected true; the fourth must stay false.
    balloon.Set<SetBalloonParamLayout::flagsAndType>(int16_t(0x2A05));
    bytes = RecordBytes(balloon);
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
    // The low byte 0xFF and the high byte 0x80 must each be sign-extended, giving -1 and -128;
    // read as unsigned they would be 255 and 128.
    idle.Set<IdleAnimateParamLayout::decAndSyncParam>(int16_t(0x80FF));
    bytes = RecordBytes(idle);
    EXPECT_EQ(XPrimParam(bytes.data()).idleAnimateParam().GetDecParam(), -1);
    EXPECT_EQ(XPrimParam(bytes.data()).idleAnimateParam().GetSyncObject(), -128);
}

}  // namespace
