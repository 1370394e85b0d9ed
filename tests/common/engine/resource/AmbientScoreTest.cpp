// Ambient scores read from entries built by the ambient-score writer: the
// header words, name, counts and sounds as stored, empty lists, a score
// read again over a longer one, and the entries the reader refuses.
#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/AmbientScore.h"
#include "common/engine/resource/AmbientScoreLayout.h"
#include "tests/common/engine/resource/ReachFile.h"
#include "tools/AmbientScoreWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds score entries in memory with the writer, loads them through ERAmbientScore and compares
// the fields, list sizes and heap use with what was stored. AmbientSound and AmbientScoreOf fill
// in the values, AmbientEntry turns them into bytes and AmbientLoad reads those back. For entries
// that must be refused, a table of small edits damages a good entry one way at a time.
AmbientSoundFields AmbientSound(uint8_t volume, std::vector<uint32_t> samples)
{
    AmbientSoundFields s;
    s.point1 = {1.0f, 2.0f, 3.0f};
    s.point2 = {-4.0f, 5.5f, 6.0f};
    s.volume = volume;
    s.looping = 1;
    s.positionType = 2;
    s.probability = 50;
    s.radius = 9;
    s.startTime = 6;
    s.endTime = 20;
    s.angle = 90;
    s.angleVariation = 15;
    s.velocity = 4;
    s.samples = std::move(samples);
    return s;
}

// The numbers differ from one another, so a reader that mixes up two fields or reads them in the
// wrong order is noticed.
AmbientScoreFields AmbientScoreOf(std::vector<AmbientSoundFields> sounds)
{
    AmbientScoreFields f;
    f.version = 3;
    f.sign = -7;
    f.reserved = 0x0BADF00D;
    f.name = "jungle";
    f.size = 1234;
    f.minSounds = 1;
    f.maxSounds = 4;
    f.volume = 200;
    f.sounds = std::move(sounds);
    return f;
}

// A writer failure is reported here but the entry is still returned, so the test goes on and may
// fail a second time when loading.
std::vector<uint8_t> AmbientEntry(const AmbientScoreFields& fields)
{
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildAmbientScoreEntry(fields, entry).Ok());
    return entry;
}

bool AmbientLoad(ERAmbientScore& score, const std::vector<uint8_t>& entry)
{
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    return score.Load(file, uint32_t(entry.size()));
}

TEST(AmbientScoreTest, HeaderWordsNameCountsAndSoundsAreAsStored)
{
    ERAmbientScore score;
    // The sounds have sample lists of different lengths. The second sound comes out right only if
    // the reader has moved past exactly the two samples of the first.
    ASSERT_TRUE(AmbientLoad(score, AmbientEntry(AmbientScoreOf({AmbientSound(70, {5, 6}), AmbientSound(80, {7})}))));
    EXPECT_EQ(score.m_version, 3);
    EXPECT_EQ(score.m_sign, -7);
    EXPECT_EQ(score.m_reserved, 0x0BADF00D);
    ASSERT_NE(score.m_name, nullptr);
    EXPECT_STREQ(score.m_name, "jungle");
    EXPECT_EQ(score.m_size, 1234);
    EXPECT_EQ(score.m_minSounds, 1);
    EXPECT_EQ(score.m_maxSounds, 4);
    EXPECT_EQ(score.m_volume, 200);
    ASSERT_EQ(score.m_sounds.GetSize(), 2);
    const ERAmbientSound& first = score.m_sounds[0];
    EXPECT_EQ(first.m_point2.x, -4.0f);
    EXPECT_EQ(first.m_point2.y, 5.5f);
    EXPECT_EQ(first.m_volume, 70);
    EXPECT_EQ(first.m_positionType, 2);
    EXPECT_EQ(first.m_angleVariation, 15);
    EXPECT_EQ(first.m_velocity, 4);
    ASSERT_EQ(first.m_samples.GetSize(), 2);
    EXPECT_EQ(first.m_samples[1], 6u);
    EXPECT_EQ(score.m_sounds[1].m_volume, 80);
    ASSERT_EQ(score.m_sounds[1].m_samples.GetSize(), 1);
    EXPECT_EQ(score.m_sounds[1].m_samples[0], 7u);
}

TEST(AmbientScoreTest, NoSoundsAndNoSamplesGiveEmptyLists)
{
    // Two separate cases: a score with no sounds at all, and one sound whose own list is empty.
    // Both are valid entries and must load.
    ERAmbientScore none;
    ASSERT_TRUE(AmbientLoad(none, AmbientEntry(AmbientScoreOf({}))));
    EXPECT_EQ(none.m_sounds.GetSize(), 0);
    ERAmbientScore silent;
    ASSERT_TRUE(AmbientLoad(silent, AmbientEntry(AmbientScoreOf({AmbientSound(1, {})}))));
    ASSERT_EQ(silent.m_sounds.GetSize(), 1);
    EXPECT_EQ(silent.m_sounds[0].m_samples.GetSize(), 0);
}

TEST(AmbientScoreTest, ANameWithoutItsTerminatorIsKeptTerminated)
{
    std::vector<uint8_t> entry = AmbientEntry(AmbientScoreOf({}));
    const uint32_t nameAt = AmbientScoreHeadLayout::kStoredSize;
    entry.erase(entry.begin() + nameAt + 6);  // "jungle"'s NUL
    // The stored length counts the terminator, so it drops from 7 to 6 along with the byte. The
    // reader then has to add the NUL itself.
    StoreBE32(&entry[kStoredFieldOf<AmbientScoreHeadLayout, AmbientScoreHeadLayout::nameLength>.offset], 6);
    ERAmbientScore score;
    ASSERT_TRUE(AmbientLoad(score, entry));
    EXPECT_STREQ(score.m_name, "jungle");
    // The size follows the name, so a right value shows that the reader moved on by six bytes and
    // not seven.
    EXPECT_EQ(score.m_size, 1234);
}

TEST(AmbientScoreTest, ReadingOverMoreSoundsShrinksTheListAndFreesTheRemovedSampleLists)
{
    const std::vector<uint8_t> small = AmbientEntry(AmbientScoreOf({AmbientSound(9, {1})}));
    // Heap use is compared as a difference, so blocks held elsewhere in the process do not matter.
    const int64_t before = ContainerHeapBlocksInUse();
    int64_t freshBlocks = 0;
    {
        ERAmbientScore fresh;
        ASSERT_TRUE(AmbientLoad(fresh, small));
        // Measured while fresh is still alive: this is what a score holding only the small entry
        // costs. The scope then frees it before the real subject is made.
        freshBlocks = ContainerHeapBlocksInUse() - before;
    }
    ERAmbientScore score;
    ASSERT_TRUE(AmbientLoad(score, AmbientEntry(AmbientScoreOf(
                                       {AmbientSound(1, {1, 2, 3}), AmbientSound(2, {4, 5}), AmbientSound(3, {6})}))));
    // Loads one sound over three. The list must shrink, and the sample lists of the sounds dropped
    // must go with it, or the block count stays above that of a fresh score.
    ASSERT_TRUE(AmbientLoad(score, small));
    ASSERT_EQ(score.m_sounds.GetSize(), 1);
    EXPECT_EQ(score.m_sounds[0].m_volume, 9);
    ASSERT_EQ(score.m_sounds[0].m_samples.GetSize(), 1);
    EXPECT_EQ(score.m_sounds[0].m_samples[0], 1u);
    EXPECT_EQ(ContainerHeapBlocksInUse() - before, freshBlocks) << "the two removed sounds' sample lists are freed";
}

// Where the counts lie in an entry of the writer's score with two sounds.
constexpr uint32_t kAmbientCountsAt = AmbientScoreHeadLayout::kStoredSize + 7;  // after "jungle" and its NUL
// The name has no fixed length in the format, so these positions hold only for entries named
// "jungle", whose name takes 7 bytes with its NUL.
constexpr uint32_t kAmbientSoundCountAt =
    kAmbientCountsAt + kStoredFieldOf<AmbientScoreCountsLayout, AmbientScoreCountsLayout::soundCount>.offset;
// The first sound starts straight after the counts, so its sample count can be found without
// walking any list.
constexpr uint32_t kAmbientFirstSampleCountAt =
    kAmbientCountsAt + AmbientScoreCountsLayout::kStoredSize +
    kStoredFieldOf<AmbientSoundLayout, AmbientSoundLayout::sampleCount>.offset;

// The edit is a plain function pointer, so the lambdas in the table may capture nothing; they work
// from the entry and the constants above.
struct AmbientSpoiler {
    const char* what;
    void (*spoil)(std::vector<uint8_t>& entry);
};

// The edits rely on the entry of the test below: two sounds, so a count of 3 is one too many, and
// the single sample of the second sound at the very end, so dropping one byte cuts it.
const AmbientSpoiler kAmbientSpoilers[] = {
    {"name length past the entry", [](std::vector<uint8_t>& e) { StoreBE32(&e[12], uint32_t(e.size())); }},
    {"name length of 4 GiB", [](std::vector<uint8_t>& e) { StoreBE32(&e[12], 0xFFFFFFFF); }},
    {"sound count past the entry", [](std::vector<uint8_t>& e) { StoreBE32(&e[kAmbientSoundCountAt], 0x01000000); }},
    {"one sound too many", [](std::vector<uint8_t>& e) { StoreBE32(&e[kAmbientSoundCountAt], 3); }},
    {"sample count past the entry",
     [](std::vector<uint8_t>& e) { StoreBE32(&e[kAmbientFirstSampleCountAt], 0x40000000); }},
    {"last sample cut", [](std::vector<uint8_t>& e) { e.pop_back(); }},
    {"head cut", [](std::vector<uint8_t>& e) { e.resize(10); }},
};

TEST(AmbientScoreTest, RefusedEntriesLeaveTheScoreEmpty)
{
    const AmbientScoreFields good = AmbientScoreOf({AmbientSound(1, {1, 2}), AmbientSound(2, {3})});
    for (const AmbientSpoiler& bad : kAmbientSpoilers) {
        std::vector<uint8_t> entry = AmbientEntry(good);
        bad.spoil(entry);
        // A good entry lies right behind the damaged one. A reader that runs over the end would
        // find plausible bytes there instead of the end of the file, and only the reach would give
        // it away.
        const std::vector<uint8_t> bytes = EntryThen(entry, AmbientEntry(good));
        ERAmbientScore score;
        // The score is filled first, so the empty fields below must come from the refusal and not
        // from a new object.
        ASSERT_TRUE(AmbientLoad(score, AmbientEntry(good)));
        ReachFile file(bytes.data(), uint32_t(bytes.size()));
        EXPECT_FALSE(score.Load(file, uint32_t(entry.size()))) << bad.what;
        EXPECT_EQ(score.m_name, nullptr) << bad.what;
        EXPECT_EQ(score.m_sounds.GetSize(), 0) << bad.what;
        EXPECT_EQ(score.m_version, 0) << bad.what;
        EXPECT_EQ(score.m_volume, 0) << bad.what;
        // The length passed to Load is the limit: nothing after the damaged entry may have been
        // touched, though the file goes on.
        EXPECT_LE(file.m_reach, entry.size()) << bad.what;
    }
}

}  // namespace
