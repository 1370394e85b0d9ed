// Clips read from entries built by the clip writer and the channel encoder:
// the rows of each version, the duration, the channel-position convention,
// the stream's words, and the clips refused because a count, a position or a
// channel does not fit what the entry holds; the older reader, the holder,
// and the manager's create-and-load.
#include "common/engine/resource/Anim.h"

#include "common/base/core/AnimChannelBits.h"
#include "common/base/core/RotDecomp.h"
#include "common/base/core/ScalarDecomp.h"
#include "common/engine/resource/AnimLayout.h"
#include "common/engine/resource/AudioSampleManager.h"
#include "common/engine/resource/SoundEvent.h"
#include "tests/common/engine/resource/ReachFile.h"
#include "tests/common/engine/resource/ResourceWorld.h"
#include "tools/AnimWriter.h"
#include "tools/SoundEventWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Writes clips with the clip writer, loads them into ERAnim and compares the rows, or checks that
// a bad clip is refused and left at its defaults. Wave is the common full clip; tests change its
// fields before AnimEntry writes it, or change bytes of the entry afterwards. AnimLoad reads
// through a ReachFile, which tells how far the reader went. The last tests go on to holders, the
// clip manager, and the samples that a loaded clip keeps referenced through its notes.
static_assert(std::is_same_v<decltype(_animman.AddRef(1u)), ERAnim*>);

// The version goes into the header and into the writer's choice of rows. A writer failure is
// reported with its message, and whatever was built is still returned.
std::vector<uint8_t> AnimEntry(const AnimFields& fields, uint32_t version = 22)
{
    std::vector<uint8_t> entry;
    const WriteStatus s = BuildAnimEntry("wave", version, fields, entry);
    EXPECT_TRUE(s.Ok()) << s.Message();
    return entry;
}

// The length handed to Load is the whole of bytes, so a test that appends bytes after an entry
// also tells the reader of them. pReach may be left null.
bool AnimLoad(ERAnim& clip, const std::vector<uint8_t>& bytes, uint32_t* pReach = nullptr)
{
    ReachFile file(bytes.data(), uint32_t(bytes.size()));
    const bool loaded = clip.Load(file, uint32_t(bytes.size()));
    if (pReach) *pReach = file.m_reach;
    return loaded;
}

// Scalar channels use only the first of a key's values; the others keep their defaults.
AnimChannelKey ScalarKey(uint32_t delta, uint32_t value)
{
    AnimChannelKey k;
    k.delta = delta;
    k.v[0] = value;
    return k;
}

// The last member of the head is left empty here; the refusal cases put 40 in it to claim more
// keys than are written.
void PutScalarChannel(AnimBitWriter& w) { WriteScalarChannel(w, {4, 0, 8, {}}, 255.0f, 0.0f, {ScalarKey(0, 1), ScalarKey(3, 9)}); }

// Two nodes and a morph weight over constants and a stream of a full
// rotation, a scalar and a visibility channel; notes, and one event.
AnimFields Wave()
{
    AnimFields f;
    f.frames = 30;
    f.transAccum = {1.0f, 0.0f, 1.0f};
    f.rotAccum = {0.0f, 1.0f, 0.0f};
    // Eight constants, index 0 to 7. A rotation takes four from its position on, so node 1's
    // rotation at 1 uses 1 to 4, which hold (0, 0, 0, 1).
    f.constants = {9.0f, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    f.stream.Put(0, 1);  // bit 0 cannot be named: a position of 0 is no channel
    // False marks a full rotation and true a rotation about one axis; the channel itself starts at
    // the next bit.
    WriteRotSelector(f.stream, false);
    AnimChannelKey q0, q1;
    q1.delta = 3;
    q1.v = {QuantiseSigned(0.5f, 12), 0, 0};
    WriteRotChannel(f.stream, {4, 0, 12, {}}, {q0, q1});
    // Each position is taken just before its channel is written, since the bit count at that
    // moment is where the channel will begin.
    const int32_t scalarAt = int32_t(f.stream.BitCount());
    PutScalarChannel(f.stream);
    const int32_t visibleAt = int32_t(f.stream.BitCount());
    WriteVisibilityChannel(f.stream, {true, false});
    // Positive numbers are places among the constants, negative ones bit positions in the stream
    // with the sign turned, and 0 is no channel. Node 0's rotation of -1 is therefore the selector
    // at bit 1.
    f.nodes = {{-1, 0, 0, -visibleAt, 0, 0, 0, 0}, {1, 5, 0, 0, 5, 7, -scalarAt, 4}, {0, 0, 0, 0, 0, 0, 0, 0}};
    f.morphChannels = {-scalarAt, 3};
    f.radius = 2.5f;
    f.fps = 30.0f;
    f.intensity = 0.5f;
    f.flags = 0x12345678;
    f.blendType = 2;
    f.blendM1 = 0.25f;
    f.blendM2 = 0.75f;
    f.blendDuration = 1.5f;
    f.blendSpeed = 0.125f;
    f.rotAccumMode = 1;
    f.endAction = 4;
    f.notes.push_back(AnimNoteFields{100, 1, "step"});
    // Its time lies before the clip's end, 30 frames at 30 a second being 1000 ms, so this note
    // does not lengthen the clip.
    f.notes.push_back(AnimNoteFields{900, 5, "drums"});
    AnimEventFields e;
    e.orient[3] = 7.0f;
    e.node = 1;
    e.frame = 12;
    e.data = 0xCAFEF00D;
    e.type = 1;
    f.events = {e};
    return f;
}

TEST(ERAnimTest, EveryRowReadsBackAsStored)
{
    ERAnim clip;
    uint32_t reach = 0;
    const std::vector<uint8_t> entry = AnimEntry(Wave());
    // The 0xFF bytes behind the entry would spoil any row read from them, and the reach equal to
    // the entry's size shows that the reader stops exactly at its end.
    ASSERT_TRUE(AnimLoad(clip, EntryThen(entry, {0xFF, 0xFF, 0xFF, 0xFF}), &reach));
    EXPECT_EQ(reach, entry.size());
    EXPECT_EQ(clip.m_nFrames, 30);
    EXPECT_EQ(clip.m_vTransAccum.y, 0.0f);
    EXPECT_EQ(clip.m_vRotAccum.y, 1.0f);
    ASSERT_EQ(clip.m_nodes.GetSize(), 3);
    EXPECT_EQ(clip.m_nodes[1].scale, 5);
    EXPECT_EQ(clip.m_nodes[1].cameraFOV, 4);
    ASSERT_EQ(clip.m_morphWeightChannels.GetSize(), 2);
    EXPECT_EQ(clip.m_morphWeightChannels[1].m_morphWeightChannelPos, 3);
    EXPECT_EQ(clip.m_radius, 2.5f);
    EXPECT_EQ(clip.m_constantData.GetSize(), 8);
    const EAnimDef& d = clip.m_def;
    EXPECT_EQ(d.fps, 30.0f);
    EXPECT_EQ(d.intensity, 0.5f);
    EXPECT_EQ(d.flags, 0x12345678u);
    // Wave sets neither this nor the blend threshold further down, so 14 and 0.01 are default
    // values.
    EXPECT_EQ(d.bitdepth, 14u);
    EXPECT_EQ(d.blendType, 2);
    EXPECT_EQ(d.blendM1, 0.25f);
    EXPECT_EQ(d.blendM2, 0.75f);
    EXPECT_EQ(d.blendDuration, 1.5f);
    EXPECT_EQ(d.blendSpeed, 0.125f);
    EXPECT_EQ(d.blendThreshold, 0.01f);
    EXPECT_EQ(d.rotAccum, 1);
    EXPECT_EQ(d.endAction, 4);
    ASSERT_EQ(clip.m_notes.GetSize(), 2);
    EXPECT_STREQ(clip.m_notes[1].m_value.c_str(), "drums");
    EXPECT_EQ(clip.m_notes[1].m_kind, 5);
    ASSERT_EQ(clip.m_events.GetSize(), 1);
    EXPECT_EQ(clip.m_events[0].mOrient.d[3], 7.0f);
    EXPECT_EQ(clip.m_events[0].nNode, 1);
    EXPECT_EQ(clip.m_events[0].frame, 12);
    EXPECT_EQ(clip.m_events[0].data, 0xCAFEF00Du);
    EXPECT_EQ(clip.m_events[0].type, E_ANIMEVENT_TYPE_SOUND);
    EXPECT_EQ(clip.GetResSize(), entry.size() - (4 * 5 + 5));  // header: 5 words and "wave\0"
}

TEST(ERAnimTest, Version19HasNoMorphRowsAndTheRadiusFollowsTheNodes)
{
    AnimFields f = Wave();
    // The morph rows have to go from the fields as well, since this version has no place for them.
    f.morphChannels.clear();
    f.nodes[1][7] = 0;  // no morph rows to point at the scalar channel: keep the stream in use
    ERAnim clip;
    ASSERT_TRUE(AnimLoad(clip, AnimEntry(f, 19)));
    EXPECT_EQ(clip.m_morphWeightChannels.GetSize(), 0);
    // The radius sits directly behind the nodes here. A reader expecting a morph count would take
    // the radius for it and lose its place, so a right radius and event count show that the rows
    // line up.
    EXPECT_EQ(clip.m_radius, 2.5f);
    EXPECT_EQ(clip.m_events.GetSize(), 1);
}

TEST(ERAnimTest, TheDurationComesFromFramesAndTheLastNote)
{
    // 30 frames at 60 a second; the notes' times, the last one deciding.
    const struct {
        int32_t firstNote, lastNote;  // -1: no notes
        int32_t ms;
    } cases[] = {{-1, -1, 500}, {100, 700, 700}, {900, 400, 500}};
    // 30 frames at 60 a second are 500 ms. A last note at 700 stretches that to 700; with notes at
    // 900 and 400 the last is 400, below 500, so the earlier 900 has no say.
    for (const auto& c : cases) {
        AnimFields f;
        f.frames = 30;
        f.fps = 60.0f;
        for (const int32_t time : {c.firstNote, c.lastNote}) {
            if (time >= 0) f.notes.push_back(AnimNoteFields{time, 1, "n"});
        }
        ERAnim clip;
        ASSERT_TRUE(AnimLoad(clip, AnimEntry(f)));
        EXPECT_EQ(clip.m_duration, c.ms) << c.lastNote;
    }
}

// rot 0 has no channel, rot 5 the quaternion in constants 5 to 8, and rot
// -100 a selector at bit 100 with the rotation stream from bit 101.
TEST(ERAnimTest, ChannelPositionsNameNothingConstantsOrTheStream)
{
    AnimFields f;
    f.frames = 4;
    f.constants = {0, 0, 0, 0, 0, 0.0f, 0.6f, 0.0f, 0.8f};
    // A hundred filler bits put the next bit written, the selector, at position 100.
    f.stream.Put(0, 100);
    WriteRotSelector(f.stream, true);
    AnimChannelKey a0, a1;
    a0.v[0] = RawFloatBits(0.0f);
    // Keys of this kind of channel hold the angle as the raw bits of a float, here 0 and then 1
    // radian about the x axis.
    a1.v[0] = RawFloatBits(1.0f);
    a1.delta = 3;
    WriteRot1DofChannel(f.stream, {1.0f, 0.0f, 0.0f}, {4, 0, 0, {}}, 0.0f, 0.0f, {a0, a1});
    f.nodes = {{0, 0, 0, 0, 0, 0, 0, 0}, {5, 0, 0, 0, 0, 0, 0, 0}, {-100, 0, 0, 0, 0, 0, 0, 0}};
    ERAnim clip;
    ASSERT_TRUE(AnimLoad(clip, AnimEntry(f)));
    EXPECT_EQ(clip.m_nodes[0].rot, 0);
    EXPECT_EQ(clip.m_constantData[clip.m_nodes[1].rot + 1], 0.6f);
    EXPECT_EQ(clip.m_constantData[clip.m_nodes[1].rot + 3], 0.8f);
    // Stream positions are stored negated, so the sign is turned back to get the bit.
    const int32_t selector = -clip.m_nodes[2].rot;
    ASSERT_TRUE(anim_bits::ReadBit(clip.m_streamData, selector));
    ERotDecomp1Dof d;
    d.Init(&clip.m_streamData, selector + 1);
    // By frame 4 the second key's angle of 1 radian is reached, and a quaternion holds the sine of
    // half the angle, so x is sin(0.5).
    EXPECT_NEAR(d.GetFrame(4.0f).x, std::sin(0.5f), 1e-6f);

    // Read as a full rotation the same bits are no channel: the selector decides.
    clip.m_streamData.GetWords()[selector / 32] &= ~(1u << (selector % 32));
    EXPECT_FALSE(ERotDecomp::ChannelFits(clip.m_streamData, selector + 1));
}

TEST(ERAnimTest, TheStreamReadsWholeWordsForItsBitCount)
{
    AnimFields f;
    f.stream.Put(0xFFFFFFFFu, 32);
    f.stream.Put(0xFFFFFFFFu, 32);  // stored, though only 33 bits are counted
    // 33 bits need two words, and both are in the entry. Only bit 32, the lowest of the second
    // word, is counted, so that word must come out as 1.
    f.streamBits = 33;
    f.fps = 25.0f;
    ERAnim clip;
    std::vector<uint8_t> entry = AnimEntry(f);
    ASSERT_TRUE(AnimLoad(clip, entry)) << "the second word is read and the definition follows it";
    EXPECT_EQ(clip.m_streamData.GetSize(), 33);
    EXPECT_EQ(clip.m_streamData.GetWords()[1], 1u) << "bits past the count read as zero";

    AnimFields none;
    none.fps = 25.0f;
    ERAnim empty;
    ASSERT_TRUE(AnimLoad(empty, AnimEntry(none)));
    EXPECT_EQ(empty.m_streamData.GetSize(), 0);
    // No bits means no storage either, so code using the words must look at the size first.
    EXPECT_EQ(empty.m_streamData.GetWords(), nullptr);
    // 25 differs from the default of 60, so it shows that the definition was found after a stream
    // of no words.
    EXPECT_EQ(empty.m_def.fps, 25.0f);
}

TEST(ERAnimTest, ANoteOfMoreThan511CharactersKeepsItsFirst511)
{
    AnimFields f;
    f.notes.resize(2);
    f.notes[0].time = 10;
    // With "END" the value is 603 characters, so 92 of them must be dropped.
    f.notes[0].value.assign(600, 'n');
    f.notes[0].value.append("END");
    f.notes[1].time = 20;
    f.notes[1].value = "next";
    ERAnim clip;
    ASSERT_TRUE(AnimLoad(clip, AnimEntry(f)));
    EXPECT_EQ(clip.m_notes[0].m_value.GetLength(), 511);
    EXPECT_EQ(clip.m_notes[0].m_value.c_str(), std::string(511, 'n'));
    // The next note reads correctly only if the reader skipped the part it did not keep, instead
    // of taking it for the next row.
    EXPECT_EQ(clip.m_notes[1].m_time, 20);
    EXPECT_STREQ(clip.m_notes[1].m_value.c_str(), "next");
}

// What a refused clip must look like: the same as a new one, with no rows from before the fault
// was found. The defaults are not all zero; the frame rate is 60, where Wave stores 30.
void ExpectDefaults(const ERAnim& clip, const char* what)
{
    EXPECT_EQ(clip.m_nFrames, 0) << what;
    EXPECT_EQ(clip.m_duration, 0) << what;
    EXPECT_EQ(clip.m_nodes.GetSize(), 0) << what;
    EXPECT_EQ(clip.m_morphWeightChannels.GetSize(), 0) << what;
    EXPECT_EQ(clip.m_constantData.GetSize(), 0) << what;
    EXPECT_EQ(clip.m_streamData.GetSize(), 0) << what;
    EXPECT_EQ(clip.m_notes.GetSize(), 0) << what;
    EXPECT_EQ(clip.m_events.GetSize(), 0) << what;
    EXPECT_EQ(clip.m_def.fps, 60.0f) << what;
    EXPECT_EQ(clip.m_vTransAccum.x, 1.0f) << what;
}

// Bytes of the payload from its start: frames, two vectors, then the node count.
constexpr size_t kNodeCountAt = 4 + 24;

TEST(ERAnimTest, ACountPositionOrChannelThatDoesNotFitRefusesTheClip)
{
    const std::vector<uint8_t> good = AnimEntry(Wave());
    // Edits are made to the fields and not the bytes, so the writer still lays out all the other
    // rows properly and only the edited thing is wrong.
    const auto edited = [](auto edit) {
        AnimFields f = Wave();
        edit(f);
        return AnimEntry(f);
    };
    // Returns an edit that adds one scalar channel with the given head and keys and points node 0
    // at it. The head and keys are captured by value because the edit runs after this call has
    // returned.
    const auto scalarHead = [](AnimChannelHead head, std::vector<AnimChannelKey> keys) {
        return [=](AnimFields& f) {
            f.stream.Put(0, 3);
            const int32_t at = int32_t(f.stream.BitCount());
            WriteScalarChannel(f.stream, head, 1.0f, 0.0f, keys);
            f.nodes[0][5] = -at;
        };
    };
    // Limits worth knowing: a rotation at constant 5 needs 5 to 8 of a pool ending at 7; morph
    // constant 8 is one past it; a stream position equal to the bit count is the first bit
    // outside; and INT32_MIN has no positive counterpart in 32 bits, so it cannot simply be
    // negated.
    const struct {
        const char* what;
        std::vector<uint8_t> entry;
    } cases[] = {
        {"a constant past the pool", edited([](AnimFields& f) { f.nodes[1][0] = 5; })},
        {"a morph constant past the pool", edited([](AnimFields& f) { f.morphChannels[1] = 8; })},
        {"a stream position past the stream", edited([](AnimFields& f) { f.nodes[0][3] = -int32_t(f.stream.BitCount()); })},
        {"the most negative position", edited([](AnimFields& f) { f.nodes[0][6] = INT32_MIN; })},
        {"a rotation selector with no channel after it", edited([](AnimFields& f) {
             // The position is taken before the bit is put, so the node names a selector that is
             // the stream's last bit and the channel would start at its end.
             f.nodes[0][0] = -int32_t(f.stream.BitCount());
             f.stream.PutBit(false);
         })},
        {"a channel of one key", edited(scalarHead({4, 0, 8, {}}, {ScalarKey(0, 1)}))},
        {"a bias width of 1", edited(scalarHead({4, 1, 8, {}}, {ScalarKey(0, 1), ScalarKey(1, 2)}))},
        {"more keys than the stream holds", edited(scalarHead({4, 0, 8, 40}, {ScalarKey(0, 1), ScalarKey(1, 2)}))},
        {"a bit count past the entry", edited([](AnimFields& f) { f.streamBits = 1 << 20; })},
        {"a negative bit count", edited([](AnimFields& f) { f.streamBits = -32; })},
        {"a header of version 23", AnimEntry(Wave(), 23)},
        {"a header of version 17", AnimEntry(Wave(), 17)},
    };
    for (const auto& c : cases) {
        ERAnim clip;
        uint32_t reach = 0;
        // Here Load is told of the extra bytes too, so it is the clip's own faulty rows that must
        // stop the reader before it goes beyond the entry.
        EXPECT_FALSE(AnimLoad(clip, EntryThen(c.entry, std::vector<uint8_t>(64, 0xFF)), &reach)) << c.what;
        EXPECT_LE(reach, c.entry.size()) << c.what;
        ExpectDefaults(clip, c.what);
    }

    // Counts: each stored count in turn made larger than the entry holds.
    const size_t morphCountAt = kNodeCountAt + 4 + 3 * AnimNodeLayout::kStoredSize;
    // The third position skips the morph count, two morph positions of 4 bytes and the radius,
    // which leads to the count of constants.
    for (const size_t at : {kNodeCountAt, morphCountAt, morphCountAt + 4 + 2 * 4 + 4}) {
        std::vector<uint8_t> entry = good;
        // The positions count from the payload, so the header of five words and "wave" with its
        // NUL, 25 bytes, is added.
        const size_t headerSize = 4 * 5 + 5;
        // 0x00100000 is over a million records, far more than the entry has bytes for, so the
        // count must be refused before it is used to size a list.
        StoreBE32(entry.data() + headerSize + at, 0x00100000u);
        ERAnim clip;
        EXPECT_FALSE(AnimLoad(clip, entry)) << at;
        ExpectDefaults(clip, "a count");
    }
    std::vector<uint8_t> cut = good;
    cut.resize(cut.size() - 1);  // the event count then runs past the entry
    ERAnim clip;
    EXPECT_FALSE(AnimLoad(clip, cut));
    ExpectDefaults(clip, "the last event cut short");
}

// An entry whose header the current reader refuses goes to the older reader,
// which reads from the entry (not from the file's start, where another clip
// lies) and so meets the same refused header.
TEST(ERAnimTest, TheOlderReaderStartsAtTheEntryNotTheFile)
{
    // Version 21 is the one the older reader takes, so if it began at the file's start it would
    // meet a header it accepts and go on into the wrong clip.
    const std::vector<uint8_t> first = AnimEntry(Wave(), 21);
    const std::vector<uint8_t> refused = AnimEntry(Wave(), 40);
    const std::vector<uint8_t> bytes = EntryThen(first, refused);
    ReachFile file(bytes.data(), uint32_t(bytes.size()));
    // The file stands at the second entry when Load is called, and the length given is that of
    // this entry alone.
    ASSERT_EQ(file.Seek(int32_t(first.size()), EFile::ST_SET), int32_t(first.size()));
    ERAnim clip;
    EXPECT_FALSE(clip.Load(file, uint32_t(refused.size())));
    ExpectDefaults(clip, "refused after another clip");
}

TEST(ERAnimTest, TheOlderReaderTakesAVersion21EntryWithoutNotes)
{
    AnimFields f = Wave();
    // This leaves the notes row out altogether, its count included, which is not the same as a row
    // with no notes in it.
    f.notesRow = false;
    f.notes.clear();
    const std::vector<uint8_t> entry = AnimEntry(f, 21);
    ReachFile file(entry.data(), uint32_t(entry.size()));
    ERAnim clip;
    ASSERT_TRUE(clip.OldLoad(file));
    // The position at the end shows that the rows were read in step, with nothing left over.
    EXPECT_EQ(file.Tell(), int32_t(entry.size()));
    EXPECT_EQ(clip.m_nodes.GetSize(), 3);
    EXPECT_EQ(clip.m_morphWeightChannels.GetSize(), 2);
    EXPECT_EQ(clip.m_events.GetSize(), 1);
    EXPECT_EQ(clip.m_events[0].data, 0xCAFEF00Du);
    EXPECT_EQ(clip.m_duration, 1000);  // 30 frames at 30 a second

    for (const uint32_t version : {20u, 22u}) {
        const std::vector<uint8_t> other = AnimEntry(f, version);
        ReachFile otherFile(other.data(), uint32_t(other.size()));
        ERAnim refused;
        EXPECT_FALSE(refused.OldLoad(otherFile)) << version;
        // A refused version must leave the file where it was, so that a caller can try something
        // else from the same place.
        EXPECT_EQ(otherFile.Tell(), 0) << version;
    }
}

TEST(ERAnimTest, CopyERAnimNodeArrayReadsACountAndItsRecords)
{
    // Room for a count, two records of 32 bytes and 3 spare bytes. The result is the number of
    // bytes used, 4 + 64 = 68, and not the 71 offered.
    std::vector<uint8_t> buffer(4 + 2 * 32 + 3, 0);
    StoreBE32(buffer.data(), 2);
    // The last word of the second record, at 4 + 32 + 28 = 64, so it is right only if the first
    // record was stepped over by its full size.
    StoreBE32(buffer.data() + 4 + 32 + 28, uint32_t(-7));
    TArray<EAnimNodeDataPos, TArrayERAnimAllocator> nodes;
    EXPECT_EQ(ERAnim::CopyERAnimNodeArray(nodes, buffer.data(), uint32_t(buffer.size())), 68u);
    ASSERT_EQ(nodes.GetSize(), 2);
    EXPECT_EQ(nodes[1].cameraFOV, -7);
    // One byte short of what the count asks for: 0 means that nothing could be read.
    EXPECT_EQ(ERAnim::CopyERAnimNodeArray(nodes, buffer.data(), 67), 0u);
}

TEST(ERAnimTest, AHolderAssignedANewClipReleasesTheOldOnceAndAddsNoReference)
{
    // Other clips may be alive in the process, so the counts below are compared with this number
    // and not with zero.
    const int32_t live = ERAnim::m_allocatedAnims;
    auto* const a = new ERAnim();  // each with the one reference a new resource has
    auto* const b = new ERAnim();
    EXPECT_EQ(ERAnim::m_allocatedAnims, live + 2);
    {
        TRPtr<ERAnim> held;
        EXPECT_FALSE(held);
        // The holder takes over the reference the new clip already has. Adding one would leave the
        // clip at 2, and it would never be freed.
        held = a;
        EXPECT_EQ(a->GetNumRefs(), 1);
        held = b;
        EXPECT_EQ(ERAnim::m_allocatedAnims, live + 1) << "the old clip's one reference went";
        EXPECT_EQ(held.Ptr(), b);
        EXPECT_EQ(b->GetNumRefs(), 1);
        EXPECT_EQ(held->m_nFrames, 0);
    }
    // Leaving the scope released b as well, so neither clip may be deleted by hand.
    EXPECT_EQ(ERAnim::m_allocatedAnims, live);
}

TEST(ERAnimTest, TheManagerCreatesClipsInTheAnimationHeapWithTheirId)
{
    const std::vector<uint8_t> entry = AnimEntry(Wave());
    ReachFile file(entry.data(), uint32_t(entry.size()));
    EResource* const res = _animman.AllocateAndLoadResource(&file, uint32_t(entry.size()), 0x1234);
    ASSERT_NE(res, nullptr);
    auto* const clip = static_cast<ERAnim*>(res);
    EXPECT_EQ(clip->GetResId(), 0x1234u);
    EXPECT_EQ(clip->m_nodes.GetSize(), 3);
    EXPECT_EQ(AnimationHeap()->FindHeapForAddress(clip), AnimationHeap());
    EXPECT_STREQ(clip->GetTypeName(), "ERAnim");
    // The clip was loaded straight through the manager's factory call, so the test is the one to
    // let it go.
    clip->SafeDelete();
}

// Samples are opaque entries of the archive.
class AnimNoteSampleManager : public EAudioSampleManager {
public:
    bool CanCache() const override { return true; }
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override
    {
        return TestKindManager::ReadWhole(file, length, id);
    }
};

// A sound event "drums" whose patches name samples 11 and 21.
class AnimSoundNotesTest : public ResourceWorld {
protected:
    void SetUp() override
    {
        // The base world comes first, then the disc and the loader, and the two managers last,
        // since they open archives that must already exist. TearDown goes the other way.
        ResourceWorld::SetUp();
        SoundEventFields drums;
        drums.hitLists = {{{1, 11}}, {{2, 21}}};
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(BuildSoundEventEntry("drums", drums, bytes).Ok());
        std::vector<ResourceEntry> entries = {{"soundevents", "drums", bytes, 0}};
        for (const uint32_t id : kSamples) entries.push_back({"samples", "", EntryBytes("sample"), id});
        BuildDisc(entries);
        StartLoader();
        g_soundeventman.Init("soundevents");
        m_samples.Init("samples");
        // The sound code finds samples through this global pointer, which the fixture lends to its
        // own manager.
        _pAudiosampleman = &m_samples;
    }
    void TearDown() override
    {
        // Cleared before the managers shut down, so nothing can reach a sample manager that is
        // going or already gone.
        _pAudiosampleman = nullptr;
        g_soundeventman.Shutdown();
        m_samples.Shutdown();
        ResourceWorld::TearDown();
    }

    int16_t SampleRefs(uint32_t id)
    {
        EResource* const sample = m_samples.GetRef(id);
        // A sample that is not loaded counts as 0, which lets the same check serve for clips that
        // hold nothing and for clips already deleted.
        return sample ? sample->GetNumRefs() : 0;
    }

    static constexpr uint32_t kSamples[] = {11, 21};
    AnimNoteSampleManager m_samples;
};

TEST_F(AnimSoundNotesTest, OnlyTheTwoListedClipsHoldTheirSoundNotesSamplesUntilTheyGo)
{
    AnimFields f;
    // Three notes, of which one matters: kind 5 with a known event. The second has the same name
    // but kind 1, and the third names an event that does not exist; neither may add a reference or
    // make the load fail.
    f.notes.push_back(AnimNoteFields{10, 5, "drums"});
    f.notes.push_back(AnimNoteFields{20, 1, "drums"});
    f.notes.push_back(AnimNoteFields{30, 5, "nowhere"});
    const std::vector<uint8_t> entry = AnimEntry(f);
    const struct {
        uint32_t id;
        // The third id is the first plus one: a clip with identical contents but an unlisted id
        // must hold nothing.
        bool holds;
    } clips[] = {{0x5C1B2543u, true}, {0x0680EF8Cu, true}, {0x5C1B2544u, false}};
    for (const auto& c : clips) {
        auto* const clip = new ERAnim();
        // The id must be set before Load, because loading decides by it whether the clip holds
        // samples.
        clip->SetResId(c.id);
        ReachFile file(entry.data(), uint32_t(entry.size()));
        ASSERT_TRUE(clip->Load(file, uint32_t(entry.size())));
        // Exactly 1 for each sample: both patches of the event are covered, and the kind 1 note
        // has not added a second reference.
        for (const uint32_t sample : kSamples) EXPECT_EQ(SampleRefs(sample), c.holds ? 1 : 0) << c.id << " " << sample;
        clip->SafeDelete();
        // Deleting the clip gives back what it held, so the next round starts from zero again.
        for (const uint32_t sample : kSamples) EXPECT_EQ(SampleRefs(sample), 0) << c.id << " " << sample;
    }
}

}  // namespace
