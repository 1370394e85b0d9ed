// Sound events and track programs read from entries built by the sound
// writer: the stored bits each body field keeps, a body-less event, hit
// lists, the entries the readers refuse, and, through their managers over a
// disc, the track program an event shares and the samples its patches name.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/AudioSampleManager.h"
#include "common/engine/resource/SoundEvent.h"
#include "common/engine/resource/SoundEventLayout.h"
#include "common/engine/resource/SoundTrackData.h"
#include "tests/common/engine/resource/ReachFile.h"
#include "tests/common/engine/resource/ResourceWorld.h"
#include "tools/DataHeaderWriter.h"
#include "tools/SoundEventWriter.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// Both ways of taking a reference, by number and by name, must give the concrete resource type, so
// callers need no cast. A change of either return type stops the build here.
static_assert(std::is_same_v<decltype(g_soundeventman.AddRef(1u)), ERSoundEvent*>);
static_assert(std::is_same_v<decltype(g_soundtrackdataman.AddRef("melody")), ERSoundTrackData*>);

// Where the body's hit-list count and the first list's patch count lie in
// the payload.
constexpr uint32_t kSevtHitListCountAt =
    SoundEventHeadLayout::kStoredSize + kStoredFieldOf<SoundEventBodyLayout, SoundEventBodyLayout::hitListCount>.offset;
// The hit lists follow the fixed part of the body directly, and each opens with its own patch
// count.
constexpr uint32_t kSevtFirstListAt = SoundEventHeadLayout::kStoredSize + SoundEventBodyLayout::kStoredSize;

// A complete event that the reader accepts, used as the base the tests vary. Its values fit the
// stored widths, so a test that wants to see bits dropped has to overwrite them. The track id of 0
// names no program, which lets the event load without a track manager being set up.
SoundEventFields SevtFields()
{
    SoundEventFields f;
    f.eventType = 3;
    f.argsType = 1;
    f.duckingPri = 9;
    f.controlGroup = 2;
    f.volume = 0x1234;
    f.prob = 80;
    f.loop = 1;
    f.duck = 2;
    f.interrupt = 1;
    f.superduck = 7;
    f.minRange = 10;
    f.maxRange = 200;
    // Each patch is a music id and then a sample id. The second patch of the first list has sample
    // 0, the case of a patch without a sample.
    f.hitLists = {{{1, 0x100}, {2, 0}}, {{3, 0x300}}};
    f.trackId = 0;
    return f;
}

std::vector<uint8_t> SevtPayload(const SoundEventFields& fields)
{
    std::vector<uint8_t> payload;
    EXPECT_TRUE(BuildSoundEventPayload(fields, payload).Ok());
    return payload;
}

// Wraps any payload in a valid header, so a spoiled payload still gets past the header checks and
// is refused for its own contents. Only the version can be varied.
std::vector<uint8_t> SevtEntryOf(const std::vector<uint8_t>& payload, uint32_t version = kSoundEventVersion)
{
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildDataEntry({version, kSoundEventSignature, 0, "cue"}, payload, entry).Ok());
    return entry;
}

bool SevtLoad(ERSoundEvent& event, const std::vector<uint8_t>& bytes, uint32_t length)
{
    EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
    return event.Load(&file, length);
}

void ExpectEmptyEvent(const ERSoundEvent& event, const char* what)
{
    EXPECT_EQ(event.m_eventType, 0) << what;
    EXPECT_EQ(event.m_volume, 0) << what;
    EXPECT_EQ(event.m_prob, 0) << what;
    EXPECT_EQ(event.m_maxRange, 0) << what;
    EXPECT_EQ(event.m_hitlists.GetSize(), 0) << what;
    EXPECT_EQ(event.m_trackData, nullptr) << what;
}

// The fields are filled with ones, so what comes back shows how many bits each keeps: 0xFF becomes
// 31 in five bits, 127 in seven, 3 in two and 1 in one, while the ranges and the superduck value
// keep all eight.
TEST(SoundEventTest, EachBodyFieldKeepsItsStoredBits)
{
    SoundEventFields f = SevtFields();
    f.eventType = f.argsType = f.duckingPri = f.controlGroup = 0xFF;
    f.prob = f.loop = f.duck = f.interrupt = 0xFF;
    f.superduck = f.minRange = f.maxRange = 0xFF;
    // Sixteen bits with two different bytes, so both a cut and a swap of the bytes would show.
    f.volume = 0xFEDC;
    ERSoundEvent event;
    // The largest possible length takes the entry's bound out of play; this test is about the
    // fields alone.
    ASSERT_TRUE(SevtLoad(event, SevtEntryOf(SevtPayload(f)), ~0u));
    const struct {
        const char* field;
        uint32_t got;
        uint32_t expected;
    } cases[] = {
        {"m_eventType", event.GetEventType(), 31}, {"m_argsType", event.m_argsType, 3},
        {"m_duckingPri", event.m_duckingPri, 31}, {"m_controlGroup", event.m_controlGroup, 3},
        {"m_volume", event.m_volume, 0xFEDC},     {"m_prob", event.m_prob, 127},
        {"m_loop", event.m_loop, 1},              {"m_duck", event.m_duck, 3},
        {"m_interrupt", event.m_interrupt, 1},    {"m_superduck", event.m_superduck, 255},
        {"m_minRange", event.m_minRange, 255},    {"m_maxRange", event.m_maxRange, 255},
        {"m_pad", event.m_pad, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.field;
}

// Lists of different lengths, 2 and 1, make sure that each list uses its own count and that the
// second starts where the first ends. The patch with sample 0 is kept in the list like the others;
// it is skipped only when samples are taken.
TEST(SoundEventTest, HitListsArePatchesInStoredOrder)
{
    ERSoundEvent event;
    const std::vector<uint8_t> entry = SevtEntryOf(SevtPayload(SevtFields()));
    ASSERT_TRUE(SevtLoad(event, entry, uint32_t(entry.size())));
    ASSERT_EQ(event.m_hitlists.GetSize(), 2);
    ASSERT_EQ(event.m_hitlists[0].GetSize(), 2);
    ASSERT_EQ(event.m_hitlists[1].GetSize(), 1);
    EXPECT_EQ(event.m_hitlists[0][1].m_musicID, 2u);
    EXPECT_EQ(event.m_hitlists[0][1].m_sampleID, 0u);
    EXPECT_EQ(event.m_hitlists[1][0].m_musicID, 3u);
    EXPECT_EQ(event.m_hitlists[1][0].m_sampleID, 0x300u);
    EXPECT_EQ(event.GetResSize(), SevtPayload(SevtFields()).size()) << "the payload's size";
}

TEST(SoundEventTest, ABodyFlagOfZeroGivesTheTypeAlone)
{
    SoundEventFields bodyless = SevtFields();
    // The type keeps its low five bits even without a body: 0xE5 is 1110 0101, and the low five, 0
    // 0101, give 5.
    bodyless.eventType = 0xE5;
    bodyless.hasBody = 0;
    // A whole body follows in the file, past the entry: it is not read.
    const std::vector<uint8_t> entry = SevtEntryOf(SevtPayload(bodyless));
    std::vector<uint8_t> body = SevtPayload(SevtFields());
    // With the head cut off, the bytes after the entry are exactly a body, so a reader that
    // ignored the flag would find plausible values and fill the event with them.
    body.erase(body.begin(), body.begin() + SoundEventHeadLayout::kStoredSize);
    const std::vector<uint8_t> bytes = EntryThen(entry, body);
    ReachFile file(bytes.data(), uint32_t(bytes.size()));
    ERSoundEvent event;
    ASSERT_TRUE(event.Load(&file, uint32_t(entry.size())));
    EXPECT_EQ(event.GetEventType(), 5u);
    EXPECT_EQ(event.m_volume, 0);
    EXPECT_EQ(event.m_hitlists.GetSize(), 0);
    EXPECT_EQ(event.m_trackData, nullptr);
    // Equal, not merely within the limit: the whole entry is consumed and nothing after it.
    EXPECT_EQ(file.m_reach, entry.size());
}

// Each case spoils the payload of a good event; the event already holds
// another, and must come out empty without reading past the entry.
struct SevtSpoiler {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(std::vector<uint8_t>& payload);
};

// The huge counts test the size check itself: 0x40000000 lists of at least four bytes each, the
// size of a patch count, come to 2^32, which is 0 in 32-bit arithmetic and would seem to fit. One
// list too many is subtler: the track id of 0 then reads as the count of an empty third list, and
// the entry runs out only at the track id. The last three cut the payload inside or before each
// fixed part.
const SevtSpoiler kSevtSpoilers[] = {
    {"hit-list count past the entry", [](std::vector<uint8_t>& p) { StoreBE32(&p[kSevtHitListCountAt], 0x40000000); }},
    {"hit-list count one too many",
     [](std::vector<uint8_t>& p) { StoreBE32(&p[kSevtHitListCountAt], LoadBE32(&p[kSevtHitListCountAt]) + 1); }},
    {"patch count past the entry", [](std::vector<uint8_t>& p) { StoreBE32(&p[kSevtFirstListAt], 0x20000000); }},
    {"patch count one too many", [](std::vector<uint8_t>& p) { StoreBE32(&p[kSevtFirstListAt], 3); }},
    {"no track id", [](std::vector<uint8_t>& p) { p.erase(p.end() - 4, p.end()); }},
    {"no body", [](std::vector<uint8_t>& p) { p.resize(SoundEventHeadLayout::kStoredSize + 5); }},
    {"no head", [](std::vector<uint8_t>& p) { p.resize(1); }},
};

TEST(SoundEventTest, RefusedEntriesLeaveTheEventEmpty)
{
    for (const SevtSpoiler& bad : kSevtSpoilers) {
        std::vector<uint8_t> payload = SevtPayload(SevtFields());
        bad.spoil(payload);
        // The entry is built after the spoiling, so its header describes the spoiled payload and
        // the length given to the load matches the shortened entry.
        const std::vector<uint8_t> entry = SevtEntryOf(payload);
        // The entry's own bytes again after it: a reader that ran on would find them.
        const std::vector<uint8_t> bytes = EntryThen(entry, SevtPayload(SevtFields()));
        ERSoundEvent event;
        ASSERT_TRUE(SevtLoad(event, SevtEntryOf(SevtPayload(SevtFields())), ~0u));
        ReachFile file(bytes.data(), uint32_t(bytes.size()));
        EXPECT_FALSE(event.Load(&file, uint32_t(entry.size()))) << bad.what;
        ExpectEmptyEvent(event, bad.what);
        EXPECT_LE(file.m_reach, entry.size()) << bad.what;
    }
}

// The event is new here, so these checks show that a refused version or a missing file puts
// nothing into it. Refresh returns no result to check; it only has to get through a null file and
// leave the event empty.
TEST(SoundEventTest, AnotherVersionOrNoFileReadsNothing)
{
    ERSoundEvent event;
    EXPECT_FALSE(SevtLoad(event, SevtEntryOf(SevtPayload(SevtFields()), 2), ~0u));
    ExpectEmptyEvent(event, "version 2");
    EXPECT_FALSE(event.Load(nullptr, 100));
    event.Refresh(nullptr);
    ExpectEmptyEvent(event, "no file");
}

// Takes the payload as raw bytes rather than instructions, so that sizes which are not whole
// instructions can be stored too.
std::vector<uint8_t> StrdEntry(const std::vector<uint8_t>& payload, uint32_t version = kSoundTrackDataVersion)
{
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildDataEntry({version, kSoundTrackDataSignature, 0, "melody"}, payload, entry).Ok());
    return entry;
}

bool StrdLoad(ERSoundTrackData& program, const std::vector<uint8_t>& entry)
{
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    return program.Load(&file, uint32_t(entry.size()));
}

// An instruction is four bytes that can be viewed in two ways: as three signed registers after the
// first byte, or as one register and a 16-bit value. The bytes are kept as stored and the value is
// put together on reading, so the result does not depend on the byte order of the machine.
TEST(SoundTrackDataTest, InstructionsKeepTheirBytesAndReadTheirValueBigEndian)
{
    std::vector<uint8_t> entry;
    ASSERT_TRUE(BuildSoundTrackDataEntry(
                    "melody", {SoundRegInstruction(1, -2, 3, -4), SoundRegValInstruction(9, 5, 0x1234)}, entry)
                    .Ok());
    ERSoundTrackData program;
    ASSERT_TRUE(StrdLoad(program, entry));
    ASSERT_EQ(program.GetProgramSize(), 2);
    const std::vector<uint8_t> stored(program.GetInstruction(1).m_bytes, program.GetInstruction(1).m_bytes + 4);
    EXPECT_EQ(stored, (std::vector<uint8_t>{0x09, 0x05, 0x12, 0x34}));
    EXPECT_EQ(program.GetInstruction(1).AsRegValInst().Get<SndRegValInstLayout::m_val>(), 0x1234);
    // The same instruction through the other view: the third register is the last byte, which is
    // the low half of 0x1234.
    EXPECT_EQ(program.GetInstruction(1).AsRegInst().Get<SndRegInstLayout::m_reg3>(), 0x34);
    // Registers are signed bytes, so -2, stored as 0xFE, must come back as -2 and not as 254.
    EXPECT_EQ(program.GetInstruction(0).AsRegInst().Get<SndRegInstLayout::m_reg1>(), -2);
    EXPECT_EQ(program.GetInstruction(0).AsRegInst().Get<SndRegInstLayout::m_reg3>(), -4);
}

// The payload has to be a whole number of four-byte instructions. Six bytes hold one and a half,
// and the first must not be kept on its own; three bytes hold none.
TEST(SoundTrackDataTest, APayloadOfPartInstructionsOrAnotherVersionLeavesNoProgram)
{
    const struct {
        const char* what;
        std::vector<uint8_t> entry;
    } cases[] = {
        {"6 bytes", StrdEntry({1, 2, 3, 4, 5, 6})},
        {"3 bytes", StrdEntry({1, 2, 3})},
        {"version 2", StrdEntry({1, 2, 3, 4}, 2)},
    };
    for (const auto& c : cases) {
        ERSoundTrackData program;
        EXPECT_FALSE(StrdLoad(program, c.entry)) << c.what;
        EXPECT_EQ(program.GetProgramSize(), 0) << c.what;
    }
    // No bytes at all is a whole number of instructions, so an empty program loads successfully.
    ERSoundTrackData empty;
    EXPECT_TRUE(StrdLoad(empty, StrdEntry({})));
    EXPECT_EQ(empty.GetProgramSize(), 0);
}

// The audio's sample manager, its samples opaque entries of its archive.
class OpaqueSampleManager : public EAudioSampleManager {
public:
    // Caching lets a sample stay loaded after its last reference is gone, which is how the tests
    // tell a released sample from one that was never read.
    bool CanCache() const override { return true; }
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override
    {
        // Counts the loads that reach the disc, so a test can see that a sample was not asked for
        // at all.
        ++m_reads;
        return TestKindManager::ReadWhole(file, length, id);
    }
    int m_reads = 0;
};

// A disc with one program, three events and their samples, served by the real event and program
// managers. The sample manager is initialised but not installed in _pAudiosampleman; each test
// that needs samples does that itself, so the others run without one.
class SoundWorldTest : public ResourceWorld {
protected:
    void SetUp() override
    {
        ResourceWorld::SetUp();
        std::vector<ResourceEntry> entries;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(BuildSoundTrackDataEntry("melody", {SoundRegInstruction(1, 2, 3, 4)}, bytes).Ok());
        entries.push_back({"soundtrackdatas", "melody", bytes, 0});
        SoundEventFields chime = SevtFields();
        chime.trackId = Id("melody");
        ASSERT_TRUE(BuildSoundEventEntry("chime", chime, bytes).Ok());
        entries.push_back({"soundevents", "chime", bytes, 0});
        SoundEventFields lost = SevtFields();
        // No entry on the disc is called "nowhere", so this id is well formed but cannot be
        // resolved.
        lost.trackId = Id("nowhere");
        ASSERT_TRUE(BuildSoundEventEntry("lost", lost, bytes).Ok());
        entries.push_back({"soundevents", "lost", bytes, 0});
        SoundEventFields drums = SevtFields();
        drums.hitLists = {{{1, 11}}, {{2, 21}, {2, 22}, {2, 23}, {2, 24}}, {{3, 31}, {3, 32}}};
        ASSERT_TRUE(BuildSoundEventEntry("drums", drums, bytes).Ok());
        entries.push_back({"soundevents", "drums", bytes, 0});
        // Samples are looked up by number, so they are stored under an id with no name.
        for (const uint32_t id : kSampleIds) entries.push_back({"samples", "", EntryBytes("sample"), id});
        BuildDisc(entries);
        StartLoader();
        g_soundtrackdataman.Init("soundtrackdatas");
        g_soundeventman.Init("soundevents");
        m_samples.Init("samples");
    }
    void TearDown() override
    {
        // The pointer is global and the manager belongs to the fixture, so it is cleared before
        // the manager goes; otherwise the next test would start with a dangling pointer.
        _pAudiosampleman = nullptr;
        // Events go before programs, because an event holds a reference to its program and gives
        // it back to the program manager when it is destroyed.
        g_soundeventman.Shutdown();
        g_soundtrackdataman.Shutdown();
        m_samples.Shutdown();
        ResourceWorld::TearDown();
    }

    // The samples of the "drums" patches, then the two that the lists from SevtFields name.
    static constexpr uint32_t kSampleIds[] = {11, 21, 22, 23, 24, 31, 32, 0x100, 0x300};
    OpaqueSampleManager m_samples;
};

// GetRef looks a program up without taking a reference, so it can be used while counting them. For
// a program that is only cached it gives null.
ERSoundTrackData* MelodyMapped() { return static_cast<ERSoundTrackData*>(g_soundtrackdataman.GetRef(Id("melody"))); }

TEST_F(SoundWorldTest, TheTrackIdResolvesThroughItsManagerAndAnUnknownOneLeavesItNull)
{
    ERSoundEvent* const chime = g_soundeventman.AddRef("chime");
    ERSoundEvent* const lost = g_soundeventman.AddRef("lost");
    ASSERT_NE(chime, nullptr);
    ASSERT_NE(lost, nullptr);
    ERSoundTrackData* const melody = MelodyMapped();
    ASSERT_NE(melody, nullptr);
    EXPECT_EQ(chime->m_trackData, melody);
    EXPECT_EQ(melody->GetProgramSize(), 1);
    EXPECT_EQ(melody->GetNumRefs(), 1) << "the event's reference alone";
    EXPECT_EQ(lost->m_trackData, nullptr);
    EXPECT_EQ(lost->m_hitlists.GetSize(), 2) << "the rest of the event is read";
    // With caching disabled, dropping the last reference destroys the event at once, and its
    // program is released with it.
    g_soundeventman.DelRef(chime, DISABLE_CACHING);
    g_soundeventman.DelRef(lost, DISABLE_CACHING);
}

// The test holds a second reference of its own, so the count can be followed past the event's end:
// 2 with both, then 1. A second release by the event would bring it to 0.
TEST_F(SoundWorldTest, DestroyingTheEventReleasesItsProgramOnce)
{
    ERSoundEvent* const chime = g_soundeventman.AddRef("chime");
    ASSERT_NE(chime, nullptr);
    ERSoundTrackData* const melody = g_soundtrackdataman.AddRef("melody");
    ASSERT_EQ(melody, chime->m_trackData);
    EXPECT_EQ(melody->GetNumRefs(), 2);
    g_soundeventman.DelRef(chime, DISABLE_CACHING);
    EXPECT_FALSE(g_soundeventman.IsLoaded(Id("chime")));
    EXPECT_EQ(melody->GetNumRefs(), 1);
    // This time the last reference goes with caching enabled, so the program stays loaded but is
    // no longer handed out by GetRef.
    g_soundtrackdataman.DelRef(melody, ENABLE_CACHING);
    EXPECT_TRUE(g_soundtrackdataman.IsLoaded(Id("melody"))) << "a program is cached";
    EXPECT_EQ(MelodyMapped(), nullptr);
}

// Lists of 1, 4 and 2 patches: the console released only the first list's.
TEST_F(SoundWorldTest, EverySampleTakenIsReleasedWhateverTheListsLength)
{
    _pAudiosampleman = &m_samples;
    ERSoundEvent* const drums = g_soundeventman.AddRef("drums");
    ASSERT_NE(drums, nullptr);
    // Takes one reference for each patch in all the lists, 1 + 4 + 2 = 7 different samples, so
    // each sample's count must be exactly 1.
    drums->AddRefSoundsEffects();
    const uint32_t drumSamples[] = {11, 21, 22, 23, 24, 31, 32};
    for (const uint32_t id : drumSamples) {
        ASSERT_NE(m_samples.GetRef(id), nullptr) << id;
        EXPECT_EQ(m_samples.GetRef(id)->GetNumRefs(), 1) << id;
    }
    drums->DelRefSoundsEffectsAsync();
    for (const uint32_t id : drumSamples) {
        EXPECT_EQ(m_samples.GetRef(id), nullptr) << "sample " << id << " is still referenced";
        EXPECT_TRUE(m_samples.IsLoaded(id)) << "sample " << id << " is cached";
    }
    // All seven are counted as unreferenced, which also shows that none was dropped from the
    // cache.
    EXPECT_EQ(m_samples.GetUnreferencedResourceCount(), 7);
    g_soundeventman.DelRef(drums, DISABLE_CACHING);
}

// The event's patches name samples 0x100, 0 and 0x300. Zero stands for no sample and has to be
// skipped both when taking and when releasing, or the two would not balance.
TEST_F(SoundWorldTest, APatchWithoutASampleIsSkipped)
{
    _pAudiosampleman = &m_samples;
    ERSoundEvent* const chime = g_soundeventman.AddRef("chime");
    ASSERT_NE(chime, nullptr);
    chime->AddRefSoundsEffects();
    EXPECT_EQ(m_samples.m_reads, 2) << "samples 0x100 and 0x300, not 0";
    EXPECT_EQ(m_samples.GetRef(0x100)->GetNumRefs(), 1);
    chime->DelRefSoundsEffectsAsync();
    EXPECT_EQ(m_samples.GetRef(0x100), nullptr);
    EXPECT_EQ(m_samples.GetRef(0x300), nullptr);
    g_soundeventman.DelRef(chime, DISABLE_CACHING);
}

// The manager is put in and taken out between the calls. Taking without it reads nothing;
// releasing without it leaves the references in place, so the release has to be repeated once the
// manager is back.
TEST_F(SoundWorldTest, WithoutASampleManagerBothSampleOperationsDoNothing)
{
    ERSoundEvent* const drums = g_soundeventman.AddRef("drums");
    ASSERT_NE(drums, nullptr);
    drums->AddRefSoundsEffects();
    EXPECT_EQ(m_samples.m_reads, 0);
    _pAudiosampleman = &m_samples;
    drums->AddRefSoundsEffects();
    _pAudiosampleman = nullptr;
    drums->DelRefSoundsEffectsAsync();
    EXPECT_NE(m_samples.GetRef(11), nullptr) << "nothing released without the manager";
    _pAudiosampleman = &m_samples;
    // Gives back the references taken above, before the event that lists the samples is destroyed.
    drums->DelRefSoundsEffectsAsync();
    g_soundeventman.DelRef(drums, DISABLE_CACHING);
}

}  // namespace
