// Slots: the descriptor's stream in every layout, what routing, object and
// sprite slots make of a descriptor and give back, the body offsets, the
// standard heights, and a sprite's life tick by tick.
#include "target/game/simulator/object/Slots.h"

#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/ReconBuffer.h"

#include "target/game/animation/ESpriteRender.h"
#include "target/game/animation/ESpriteRenderMan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using SL = SlotDescriptorLayout;

// Streams d twice. The first pass goes through a default-constructed ReconBuffer and serves only
// to learn the end position, which sizes the vector; the second pass writes into it. The size a
// test sees is therefore what DoStream itself produced for that version. d is a non-const
// reference because the same DoStream also reads into a descriptor.
std::vector<uint8_t> StreamOut(SlotDescriptor& d, int32_t version)
{
    ReconBuffer counter;
    d.DoStream(&counter, version);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()), 0);
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    d.DoStream(&writer, version);
    EXPECT_FALSE(writer.Failed());
    return bytes;
}

// Reads a fresh descriptor from the bytes, so a field the layout does not store shows the value it
// gets by default. The bytes come by value because the reader is given a mutable pointer to them.
// The failure state is reported only to callers that pass a pointer; the others depend on their
// field checks.
SlotDescriptor StreamIn(std::vector<uint8_t> bytes, int32_t version, bool* failed = nullptr)
{
    SlotDescriptor d;
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    d.DoStream(&reader, version);
    if (failed) *failed = reader.Failed();
    return d;
}

// The shared input of most descriptor and slot tests. Its values differ from what a read yields
// for fields that are not stored: snap target 2 against -1, maximum size 40 against 0, resolution
// 8 against 16. Changing one of them to its default would make a dropped field look like a stored
// one.
SlotDescriptor RoutingDescriptor()
{
    SlotDescriptor d;
    d.Set<SL::type>(SlotDescriptor::kRoutingSlot);
    d.Set<SL::xoffset>(1.5f);
    d.Set<SL::yoffset>(-2.0f);
    d.Set<SL::altOffset>(0.25f);
    for (uint32_t i = 0; i < 3; ++i) d.SetAt<SL::multipliers>(i, int32_t(10 + i));
    // The low eight bits are allowed directions, one bit each, so 0x05 allows 0 and 2. 0x400 is
    // the bit that a version 8 read turns into a facing.
    d.Set<SL::rsFlags>(0x400 | 0x05);
    d.Set<SL::snapTargetSlot>(2);
    // A version 10 stream gives these back as 1, 3 and 2. A version 8 stream holds them as tiles,
    // and at 16 units a tile they come back as 16, 48 and 32.
    d.Set<SL::minProximity>(1);
    d.Set<SL::maxProximity>(3);
    d.Set<SL::optimalProximity>(2);
    d.Set<SL::maximumSize>(40);
    d.Set<SL::flags>(0x02);
    d.Set<SL::gradient>(1.0f);
    d.Set<SL::height>(3);
    d.Set<SL::facing>(4);
    d.Set<SL::resolution>(8);
    return d;
}

}  // namespace

TEST(SlotDescriptorTest, TheNewestLayoutReadsBackEveryField)
{
    SlotDescriptor d = RoutingDescriptor();
    const SlotDescriptor back = StreamIn(StreamOut(d, 10), 10);
    // Comparing raw stored bytes covers the fields without naming them, so a field added to the
    // stored layout is checked here too, provided RoutingDescriptor gives it a value that is not
    // its default.
    for (uint32_t i = 0; i < SL::kStoredSize; ++i) EXPECT_EQ(back.Bytes()[i], d.Bytes()[i]) << "byte " << i;
}

TEST(SlotDescriptorTest, AVersionEightDescriptorTakesItsFacingFromTheFlagsAndItsDistancesInTiles)
{
    SlotDescriptor d = RoutingDescriptor();
    const SlotDescriptor back = StreamIn(StreamOut(d, 8), 8);
    // The descriptor says facing 4, but this layout derives the facing from rsFlags: 0x405 holds
    // 0x400, which gives -1 and is then removed, leaving 0x05.
    EXPECT_EQ(back.facing(), -1);
    EXPECT_EQ(back.rsFlags(), 0x05) << "the face-away bit is cleared";
    EXPECT_EQ(back.minProximity(), 16);
    EXPECT_EQ(back.maxProximity(), 48);
    EXPECT_EQ(back.optimalProximity(), 32);
    EXPECT_FLOAT_EQ(back.gradient(), 0.0625f);
    EXPECT_EQ(back.height(), 3);
    EXPECT_EQ(back.resolution(), 16) << "not stored before version 10";
    EXPECT_EQ(d.minProximity(), 1) << "writing an old layout leaves the descriptor as it was";
    EXPECT_EQ(d.rsFlags(), 0x405);

    // With both bits set only the winning one is consumed: 0x600 gives facing -3 from 0x200, and
    // 0x400 stays behind in the flags.
    d.Set<SL::rsFlags>(0x600);
    const SlotDescriptor any = StreamIn(StreamOut(d, 8), 8);
    EXPECT_EQ(any.facing(), -3) << "0x200 wins over 0x400";
    EXPECT_EQ(any.rsFlags(), 0x400);
}

TEST(SlotDescriptorTest, OlderLayoutsStoreWhatTheyKnew)
{
    // Each row's size is a sum of the parts its layout stores: 2 for the type, 12 for three
    // offsets, 12 for three multipliers and 4 for rsFlags make 30 bytes in version 3. Version 4
    // adds the snap target for 34, version 5 adds five more integers for 54, version 7 adds the
    // gradient for 58, and version 9 reaches 66.
    struct Row {
        int32_t version;
        size_t bytes;
        int32_t snap;
        int32_t maximumSize;
        float gradient;  // after the tiles-to-units scaling
    };
    // Default snap target -1, maximum size 0 and gradient 0.1875 / 16 when
    // not stored.
    const Row rows[] = {
        {3, 2 + 12 + 12 + 4, -1, 0, 0.1875f / 16},
        {4, 2 + 12 + 12 + 8, 2, 0, 0.1875f / 16},
        {5, 2 + 12 + 12 + 8 + 20, 2, 40, 0.1875f / 16},
        {7, 2 + 12 + 12 + 8 + 20 + 4, 2, 40, 1.0f / 16},
        {9, 2 + 12 + 12 + 8 + 20 + 4 + 4 + 4, 2, 40, 1.0f / 16},
    };
    for (const Row& row : rows) {
        SlotDescriptor d = RoutingDescriptor();
        const std::vector<uint8_t> bytes = StreamOut(d, row.version);
        EXPECT_EQ(bytes.size(), row.bytes) << row.version;
        // Starts as true so that the check below passes only if StreamIn really stored the
        // reader's state.
        bool failed = true;
        const SlotDescriptor back = StreamIn(bytes, row.version, &failed);
        EXPECT_FALSE(failed) << row.version;
        EXPECT_EQ(back.type(), SlotDescriptor::kRoutingSlot) << row.version;
        // The last of the three multipliers, 10 + 2, is the one that goes wrong first if a layout
        // stores too few of them.
        EXPECT_EQ(back.multiplier(2), 12) << row.version;
        EXPECT_EQ(back.snapTargetSlot(), row.snap) << row.version;
        EXPECT_EQ(back.maximumSize(), row.maximumSize) << row.version;
        EXPECT_FLOAT_EQ(back.gradient(), row.gradient) << row.version;
    }
}

TEST(SlotDescriptorTest, TheFirstLayoutsHoldOffsetsAndTypeOnly)
{
    SlotDescriptor d = RoutingDescriptor();
    // Offsets with easily read bytes: 1.0f is 0x3F800000, stored as 00 00 80 3F, and 0.0f is four
    // zero bytes. 1.75f has a fraction, which shows whether a layout keeps it.
    d.Set<SL::xoffset>(1.0f);
    d.Set<SL::yoffset>(0.0f);
    d.Set<SL::altOffset>(1.75f);
    // Version 0: the height offset is a 16-bit integer, little-endian as
    // the save stream is.
    const std::vector<uint8_t> v0 = StreamOut(d, 0);
    // Twelve bytes: x and y as floats, then 1.75 cut to the integer 1, then the type, 3, as a
    // 16-bit word.
    EXPECT_EQ(v0, (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0x01, 0x00, 0x03, 0x00}));
    const SlotDescriptor back = StreamIn(v0, 0);
    EXPECT_EQ(back.altOffset(), 1.0f);
    EXPECT_EQ(back.rsFlags(), 0) << "flags and multipliers are not stored and read as 0";
    EXPECT_EQ(back.multiplier(0), 0);
    EXPECT_EQ(back.type(), SlotDescriptor::kRoutingSlot);

    // From version 1 on the height offset is a full float, so the record grows by two bytes from
    // 12 to 14 and 1.75 survives, as the version 2 read below shows.
    EXPECT_EQ(StreamOut(d, 1).size(), 14u);
    const std::vector<uint8_t> v2 = StreamOut(d, 2);
    ASSERT_EQ(v2.size(), 16u) << "one more word, written as 0";
    EXPECT_EQ(v2[14], 0);
    EXPECT_EQ(v2[15], 0);
    EXPECT_EQ(StreamIn(v2, 2).altOffset(), 1.75f);

    bool failed = false;
    StreamIn({0x00, 0x00, 0x80}, 10, &failed);
    EXPECT_TRUE(failed) << "a short record fails the stream";
}

TEST(RoutingSlotTest, TheBodyStandsBackFromThePointItFaces)
{
    // The slot's own position is (10, 20), and the expected values move away from it against the
    // facing. Facing 0 looks toward smaller y, so the body stands at y + 2.944; facing 2 looks
    // toward larger x, so it stands at x - 2.944. Odd facings are diagonal and split the distance
    // over both axes: 2.944 / sqrt(2) = 2.0817, so facing 3 gives about (7.918, 17.918). Facing -2
    // has no direction and leaves the point alone.
    RoutingSlot slot;
    slot.xoffset = 10.0f;
    slot.yoffset = 20.0f;
    const float s = 2.944f;
    const float c = 2.944f / std::sqrt(2.0f);
    struct Row {
        int32_t facing;
        float x;
        float y;
    };
    const Row rows[] = {{-2, 10, 20}, {0, 10, 20 + s}, {1, 10 - c, 20 + c}, {2, 10 - s, 20}, {3, 10 - c, 20 - c},
                        {4, 10, 20 - s}, {5, 10 + c, 20 - c}, {6, 10 + s, 20}, {7, 10 + c, 20 + c}};
    for (const Row& row : rows) {
        slot.facing = row.facing;
        EXPECT_NEAR(slot.GetXOffset(2), row.x, 1e-5f) << row.facing;
        EXPECT_NEAR(slot.GetYOffset(2), row.y, 1e-5f) << row.facing;
    }
    // The table is indexed by the same person type that GetXOffset and GetYOffset take, and holds
    // the diagonal share of that type's set-back. Entry 2 equals c above.
    EXPECT_NEAR(kCornerOffset[2], 2.0817f, 1e-4f);
    EXPECT_NEAR(kCornerOffset[3], 4.2992f, 1e-4f);
    slot.facing = 2;
    EXPECT_EQ(slot.GetXOffset(0), 10.0f) << "a person of type 0 has no set-back";
}

TEST(RoutingSlotTest, FlagsFacingAndSnapDirection)
{
    RoutingSlot slot;
    EXPECT_TRUE(slot.IsOnTopOfObject());
    EXPECT_TRUE(slot.IsFacingTowardsObject());
    slot.AllowDirection(7);
    slot.AllowDirection(8);
    slot.AllowDirection(-1);
    // Direction n is bit n, so 7 alone gives 1 << 7 = 0x80.
    EXPECT_EQ(slot.rsFlags, 0x80) << "directions outside 0..7 are ignored";
    EXPECT_EQ(slot.GetSnapDirection(), 0) << "direction 7 is never a snap direction";
    slot.AllowDirection(5);
    slot.AllowDirection(2);
    // Direction 5 was allowed before 2, so the answer does not follow the order of the calls.
    EXPECT_EQ(slot.GetSnapDirection(), 2);
    // Directions 2, 5 and 7 are allowed at this point, and the slot must still report being on top
    // of the object afterwards.
    slot.SetIsOnTopOfObject();
    EXPECT_TRUE(slot.IsOnTopOfObject());

    slot.SetFacingDirection(9);
    // A facing outside 0..7 becomes -2, the value that gives no set-back in the test above.
    EXPECT_EQ(slot.GetFacingDirection(), -2);
    slot.SetFacingDirection(6);
    EXPECT_EQ(slot.GetFacingDirection(), 6);
    slot.AllowAnyFacing();
    EXPECT_TRUE(slot.IsAnyFacingAllowed());

    slot.SetIgnoreRooms(true);
    slot.SetHasRandomScoring(true);
    // Clears only its own flag: the ignore-rooms flag set just before must survive.
    slot.SetHasRandomScoring(false);
    EXPECT_TRUE(slot.GetIgnoreRooms());
    EXPECT_FALSE(slot.HasRandomScoring());
    // Tiles become units by multiplying by 16 and dropping the fraction: 1.5 gives 24, 2.99 gives
    // 47.84 and so 47, and -0.5 gives -8. Negative distances are not clamped.
    slot.SetTileDistances(1.5f, 2.99f, -0.5f);
    EXPECT_EQ(slot.GetMinDist(), 24);
    EXPECT_EQ(slot.GetMaxDist(), 47);
    EXPECT_EQ(slot.GetOptimalDist(), -8);
    // Valid indices are 0..2. Writing index 3 is ignored and reading it gives 0, so neither
    // touches memory past the array.
    slot.SetMultiplier(3, 9);
    EXPECT_EQ(slot.GetMultiplier(3), 0);
}

TEST(RoutingSlotTest, ADescriptorMakesASlotThatWritesItBack)
{
    const SlotDescriptor d = RoutingDescriptor();
    const RoutingSlot slot(&d);
    EXPECT_EQ(slot.GetSnapTargetSlot(), 2);
    EXPECT_EQ(slot.GetMultiplier(1), 11);
    EXPECT_EQ(slot.GetResolution(), 8);
    SlotDescriptor out;
    slot.WriteSlot(&out);
    // Only fields a routing slot carries are listed. Width times count covers arrays as well, so
    // all three multipliers are compared.
    for (const uint32_t field : {SL::type, SL::xoffset, SL::multipliers, SL::rsFlags, SL::gradient, SL::resolution}) {
        const EStoredField& f = SL::kFields[field];
        for (uint32_t i = 0; i < f.width * f.count; ++i)
            EXPECT_EQ(out.Bytes()[f.offset + i], d.Bytes()[f.offset + i]) << f.name;
    }
    EXPECT_EQ(out.maximumSize(), 0) << "object-slot fields are not a routing slot's";
}

TEST(ObjectSlotTest, StandardHeightsSetTheHeightOffset)
{
    // Three outcomes are covered. A height with a standard offset overwrites the old one, as
    // ground turns 3.0 into 0. Sitting is stored but leaves the offset alone. Undefined is
    // resolved from the offset: 0 counts as ground, anything else tried here as non-standard.
    struct Row {
        int32_t height;
        float before;
        StdHeight stored;
        float after;
    };
    const Row rows[] = {
        {kHeightGround, 3.0f, kHeightGround, 0.0f},
        {kHeightLowTable, 0.0f, kHeightLowTable, 1.0206207f},
        {kHeightTable, 0.0f, kHeightTable, 1.6329931f},
        {kHeightCounter, 0.0f, kHeightCounter, 1.6329931f},
        {kHeightEndTable, 0.0f, kHeightEndTable, 1.6329931f},
        {kHeightUndefined, 0.5f, kHeightNonStandard, 0.5f},
        {kHeightUndefined, 0.0f, kHeightGround, 0.0f},
        {kHeightSitting, 0.7f, kHeightSitting, 0.7f},
    };
    for (const Row& row : rows) {
        ObjectSlot slot;
        slot.altOffset = row.before;
        slot.SetHeight(row.height);
        EXPECT_EQ(slot.GetHeight(), row.stored) << row.height << " from " << row.before;
        EXPECT_EQ(slot.GetAltOffset(), row.after) << row.height << " from " << row.before;
    }
    // Height h maps to bit h - 1, so 8 gives 0x80, and 0 has no bit.
    EXPECT_EQ(ObjectSlot::GetHeightMask(0), 0);
    EXPECT_EQ(ObjectSlot::GetHeightMask(1), 1);
    EXPECT_EQ(ObjectSlot::GetHeightMask(8), 0x80);
}

TEST(ObjectSlotTest, ADescriptorMakesAnEmptySlotThatWritesItBack)
{
    SlotDescriptor d = RoutingDescriptor();
    d.Set<SL::type>(SlotDescriptor::kObjectSlot);
    d.Set<SL::height>(kHeightLowTable);
    const ObjectSlot slot(&d);
    EXPECT_EQ(slot.GetObjectID(), 0);
    EXPECT_EQ(slot.maximumSize, 40);
    EXPECT_TRUE(slot.IsFreePos());
    EXPECT_EQ(slot.GetFacingDirection(), 4);
    // The descriptor's own offset, 0.25, is replaced because its height is a standard one with a
    // fixed offset.
    EXPECT_EQ(slot.GetAltOffset(), 1.0206207f) << "the standard height decides the height offset";
    SlotDescriptor out;
    slot.WriteSlot(&out);
    EXPECT_EQ(out.type(), SlotDescriptor::kObjectSlot);
    EXPECT_EQ(out.height(), kHeightLowTable);
    EXPECT_EQ(out.flags(), 0x02);
    EXPECT_EQ(out.xoffset(), 1.5f);
    EXPECT_EQ(out.rsFlags(), 0) << "routing fields are not an object slot's";
}

// Sprite slots read global state, the frame time _dt and the sprite manager in EGlobal, so both
// are put back before and after each test. With _dt at 0 the tick-counted effects still run, while
// the alternation, which counts time, stands still.
class SpriteSlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dt = 0.0f;
        EGlobal::ResetForTest();
    }
    void TearDown() override
    {
        _dt = 0.0f;
        EGlobal::ResetForTest();
    }
    // Ticks n times; the number of frame changes.
    static int32_t Run(SpriteSlot& s, int32_t n)
    {
        int32_t changes = 0;
        for (int32_t i = 0; i < n; ++i) changes += s.Tick() ? 1 : 0;
        return changes;
    }
};

// Age here is the number of ticks run so far. The sprite grows evenly to the pop size over 7
// ticks, 2.0 * age / 7, then shrinks to 1.0 over the next 3. The rise of 0.01 a tick waits until
// that is done, so the height offset is still 0 at age 10 and 0.01 at age 11.
TEST_F(SpriteSlotTest, APopSpriteGrowsInAndSettlesWithoutRising)
{
    SpriteSlot s(nullptr);
    s.SetSprite(5, 1, false);
    s.SetOptions(SpriteSlot::kPop | SpriteSlot::kRise);
    s.SetPopSize(2.0f);
    s.ActivateForTicks(100);
    struct Row {
        int32_t age;
        float size;
    };
    const Row rows[] = {{1, 2.0f / 7}, {7, 2.0f}, {8, 2.0f - 1.0f / 3}, {9, 2.0f - 2.0f / 3}, {10, 1.0f}, {11, 1.0f}};
    int32_t age = 0;
    for (const Row& row : rows) {
        // Runs only the ticks between two rows, since the slot's state carries over from row to
        // row.
        Run(s, row.age - age);
        age = row.age;
        EXPECT_NEAR(s.GetSizeMultiplierX(), row.size, 1e-5f) << "age " << age;
        EXPECT_EQ(s.GetSizeMultiplierY(), s.GetSizeMultiplierX());
        EXPECT_NEAR(s.GetAltOffset(), age <= 10 ? 0.0f : 0.01f, 1e-6f) << "age " << age;
    }
}

TEST_F(SpriteSlotTest, AFadeEndsInAResetWhenAsked)
{
    SpriteSlot s(nullptr);
    s.SetSprite(5, 1, false);
    s.SetOptions(SpriteSlot::kFadeOut | SpriteSlot::kDeactivateAfterFade);
    s.SetPriority(3);
    s.ActivateForever();
    // Ages count from 0 here, so the last tick taken is one less than the total: 21 ticks end at
    // age 20, 36 at age 35 and 70 at age 69. The next tick handles age 70 and resets the slot.
    // Activation is endless, so only the fade can end it.
    Run(s, 21);  // ages 0..20
    EXPECT_EQ(s.GetAlpha(), 1.0f) << "no fade until past age 20";
    Run(s, 15);
    EXPECT_FLOAT_EQ(s.GetAlpha(), 0.5f) << "age 35";
    Run(s, 34);
    EXPECT_TRUE(s.IsActive()) << "age 69";
    EXPECT_FALSE(s.Tick());
    EXPECT_FALSE(s.IsActive()) << "reset at age 70";
    EXPECT_EQ(s.GetSpriteID(), 0);
    EXPECT_EQ(s.GetPriority(), 0);
    EXPECT_EQ(s.GetOptions(), 0);
}

TEST_F(SpriteSlotTest, FramesAdvanceEveryTwelveTicksAndWrap)
{
    SpriteSlot s(nullptr);
    s.SetSprite(9, 4, true);
    s.ActivateForever();
    // Four frames played backwards start at the last, index 3. The twelfth tick is the first to
    // change it, and Tick returns true on just such ticks.
    EXPECT_EQ(s.GetFrame(), 3);
    EXPECT_EQ(Run(s, 11), 0);
    EXPECT_TRUE(s.Tick());
    EXPECT_EQ(s.GetFrame(), 2);
    EXPECT_EQ(Run(s, 24), 2);
    EXPECT_EQ(s.GetFrame(), 0);
    Run(s, 12);
    EXPECT_EQ(s.GetFrame(), 3) << "backwards from the first frame to the last";
}

TEST_F(SpriteSlotTest, AFiniteActivationCountsDownAndResets)
{
    SpriteSlot s(nullptr);
    s.SetSprite(9, 3, false);
    s.ActivateForLoops(2);
    // Two loops of three frames at 12 ticks each make 72 ticks; the 72nd one resets the slot,
    // sprite ID included.
    EXPECT_EQ(s.GetTicksLeft(), 72);
    Run(s, 71);
    EXPECT_TRUE(s.IsActive());
    EXPECT_EQ(s.GetSpriteID(), 9);
    s.Tick();
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(s.GetSpriteID(), 0);
}

TEST_F(SpriteSlotTest, AnAlternatingSpriteSwapsWhenItsPeriodHasPassed)
{
    SpriteSlot s(nullptr);
    s.SetSprite(1, 1, false);
    s.AlternateWithSprite(2, 100);
    s.ActivateForever();
    // _dt is in seconds and the period in milliseconds, so a tick adds 42 ms: two ticks stay below
    // 100, and the third passes it.
    _dt = 0.042f;
    ESpriteRenderMan sprites;
    GetULMGlobals()->m_pSpriteMan = &sprites;
    // The slot has no object, so it is the renderer of no object's.
    ESpriteRender* const renderer = sprites.AddSprite(nullptr);
    Run(s, 2);
    EXPECT_EQ(s.GetSpriteID(), 1) << "84 ms";
    EXPECT_FALSE(renderer->GetMarkedAsNew());
    s.Tick();
    EXPECT_EQ(s.GetSpriteID(), 2) << "126 ms";
    EXPECT_EQ(s.GetAltSpriteID(), 1);
    EXPECT_TRUE(renderer->GetMarkedAsNew()) << "the renderer is told";
    Run(s, 3);
    EXPECT_EQ(s.GetSpriteID(), 1) << "the count starts again from 0";
    // The manager is a local declared after s and is destroyed before it, so the global must stop
    // pointing at it here.
    GetULMGlobals()->m_pSpriteMan = nullptr;
}

TEST_F(SpriteSlotTest, ADescriptorGivesTheOffsetsAndTheDefaultHeight)
{
    SlotDescriptor d = RoutingDescriptor();
    d.Set<SL::type>(SlotDescriptor::kSpriteSlot);
    ESpriteRenderMan sprites;
    GetULMGlobals()->m_pSpriteMan = &sprites;
    // The manager has to be installed before this constructor runs, because building from a
    // descriptor adds the slot's sprite to it. The ticks that follow work without a manager.
    SpriteSlot s(&d, nullptr);
    EXPECT_EQ(sprites.GetSprites().size(), 1u);
    GetULMGlobals()->m_pSpriteMan = nullptr;
    s.SetOptions(SpriteSlot::kRise);
    s.ActivateForTicks(5);
    Run(s, 3);
    // Three ticks of 0.01 on top of the descriptor's 0.25. The fifth tick ends the activation and
    // takes the rise back.
    EXPECT_NEAR(s.GetAltOffset(), 0.28f, 1e-6f);
    Run(s, 2);
    EXPECT_EQ(s.GetAltOffset(), 0.25f) << "a reset goes back to the descriptor's height";
    EXPECT_EQ(s.GetSelector(), nullptr);
    SlotDescriptor out;
    s.WriteSlot(&out);
    EXPECT_EQ(out.type(), SlotDescriptor::kSpriteSlot);
    EXPECT_EQ(out.yoffset(), -2.0f);
}
