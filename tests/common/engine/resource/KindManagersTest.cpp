// What the per-kind managers add to the base: audio streams and movies made
// from their entries without reading them, the kinds that never cache, the
// audio's sample manager, typed references and objects in the kind's heap.
#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/AudioSampleManager.h"
#include "common/engine/resource/AudioStream.h"
#include "common/engine/resource/Movie.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "common/engine/resource/Quickdata.h"
#include "tests/common/engine/resource/ResourceWorld.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// Checked while compiling: decltype does not run the calls. AddRef has to return the kind's own
// type, whether it is given an id or a name, so that callers need no cast.
static_assert(std::is_same_v<decltype(_movieman.AddRef(1u)), ERMovie*>);
static_assert(std::is_same_v<decltype(_audiostreamman.AddRef("theme")), ERAudioStream*>);
static_assert(std::is_same_v<decltype(_orveltreesetman.AddRef(1u)), EROrvelTreeSet*>);
static_assert(std::is_same_v<decltype(_quickdataman.AddRef("tuning")), ERQuickdata*>);

constexpr uint32_t kEntryAt = 40;
constexpr uint32_t kEntryLength = 100;

TEST(KindManagersTest, AnAudioStreamRecordsItsEntryAndTheFileMovesPastIt)
{
    // 60 bytes follow the entry, so a load that ran on to the end of the file would leave it at
    // 200 instead of 140.
    const std::vector<uint8_t> archive(kEntryAt + kEntryLength + 60, 0x33);
    EMemoryFile file(archive.data(), uint32_t(archive.size()));
    file.Seek(int32_t(kEntryAt), EFile::ST_SET);
    EResource* const res = _audiostreamman.AllocateAndLoadResource(&file, kEntryLength, 0x1234);
    ASSERT_NE(res, nullptr);
    const auto* const stream = static_cast<ERAudioStream*>(res);
    EXPECT_EQ(stream->GetResId(), 0x1234u);
    // The stream keeps a pointer to the file it was made from, so the file has to outlive it; here
    // the stream is freed first.
    EXPECT_EQ(stream->m_pFile, &file);
    EXPECT_EQ(stream->m_uStartOffset, kEntryAt);
    // The end offset names the last byte of the entry, 40 + 100 - 1 = 139, while the file is left
    // one further on, at 140.
    EXPECT_EQ(stream->m_uEndOffset, kEntryAt + kEntryLength - 1);
    EXPECT_EQ(file.Tell(), int32_t(kEntryAt + kEntryLength));
    res->SafeDelete();
}

TEST(KindManagersTest, AMovieIsMadeOnItsEntryAndLeavesTheFileAtItsEnd)
{
    const std::vector<uint8_t> archive(kEntryAt + kEntryLength, 0x44);
    EMemoryFile file(archive.data(), uint32_t(archive.size()));
    file.Seek(int32_t(kEntryAt), EFile::ST_SET);
    // The manager passes its current movie id on to the movie it makes. The manager is shared by
    // the whole program, so the id is put back to 0 right after the load; the movie keeps its 7.
    _movieman.m_movieId = 7;
    EResource* const res = _movieman.AllocateAndLoadResource(&file, kEntryLength, 0x99);
    _movieman.m_movieId = 0;
    ASSERT_NE(res, nullptr);
    auto* const movie = static_cast<ERMovie*>(res);
    EXPECT_EQ(movie->GetResId(), 0x99u);
    EXPECT_EQ(movie->m_pFile, &file);
    EXPECT_EQ(movie->m_Start, kEntryAt);
    EXPECT_EQ(movie->m_Length, kEntryLength);
    EXPECT_EQ(movie->m_movieId, 7u);
    EXPECT_EQ(movie->m_pMovie, nullptr);
    EXPECT_TRUE(movie->IsFinished());
    // Without an m_pMovie the movie counts as finished, and starting, updating and stopping it
    // must neither crash nor move the file.
    movie->Start(0, 0);
    movie->Update();
    movie->Stop();
    EXPECT_EQ(file.Tell(), int32_t(kEntryAt + kEntryLength));
    res->SafeDelete();
}

class KindCachingTest : public ResourceWorld {};

// DelRef is given ENABLE_CACHING for each kind, so whether the resource survives is decided by the
// manager. "characters" is there as the contrast: its resource stays loaded at count zero until
// Shutdown frees it.
TEST_F(KindCachingTest, TheSevenKindsThatNeverCacheDeleteAtCountZero)
{
    const struct {
        const char* kind;
        EResourceManager& manager;
        bool caches;
    } kinds[] = {
        {"fonts", _fontman, false},
        {"movies", _movieman, false},
        {"audiostreams", _audiostreamman, false},
        {"binaries", _binaryman, false},
        {"effectsEmitters", g_effectsEmitterMan, false},
        {"effectsSequencers", g_effectsSequencerMan, false},
        {"socialanimationsets", g_socialanimationsetman, false},
        {"characters", _characterman, true},
    };
    for (const auto& k : kinds) {
        k.manager.Init(k.kind);
        auto* const res = new TestResource;
        ASSERT_TRUE(k.manager.AddResource(res, 5)) << k.kind;
        // Taken after the resource is added, so that it includes the new one: a kind that does not
        // cache must bring the count down by one.
        const int live = TestResource::s_live;
        k.manager.DelRef(res, ENABLE_CACHING);
        EXPECT_EQ(TestResource::s_live, k.caches ? live : live - 1) << k.kind;
        EXPECT_EQ(k.manager.IsLoaded(5), k.caches) << k.kind;
        k.manager.Shutdown();
    }
    EXPECT_EQ(TestResource::s_live, 0);
}

// The audio's sample manager, as the console audio would make it.
class TestSampleManager : public EAudioSampleManager {
public:
    bool CanCache() const override { return true; }
    // The samples are made by the test and put in with AddResource, so nothing has to be loaded
    // here.
    EResource* AllocateAndLoadResource(EFile*, uint32_t, uint32_t) override { return nullptr; }
};

TEST_F(KindCachingTest, TheSampleManagerFreesRoomTwentyFiveAtATime)
{
    TestSampleManager samples;
    samples.Init("samples");
    EXPECT_EQ(samples.GetManagerType(), 5u);
    EXPECT_EQ(samples.GetHeap(), AudioHeap());
    EXPECT_EQ(samples.EstimateSampleLength(0x1234), 0xFFFFFFFFu);
    EXPECT_EQ(samples.MakeSpace(), 0u) << "an empty cache frees nothing";
    // The samples are released in the order of their ids, which makes id 1 the oldest in the cache
    // and id 30 the newest.
    for (uint32_t id = 1; id <= 30; ++id) {
        auto* const res = new TestResource;
        res->SetResSize(10);
        ASSERT_TRUE(samples.AddResource(res, id));
        samples.DelRef(res, ENABLE_CACHING);
    }
    // One call frees ids 1 to 25 and leaves 26 to 30. Each sample was given size 10 but counts as
    // 11 in the sum, so the result is 275 and not 250.
    EXPECT_EQ(samples.MakeSpace(), 25u * 11u);
    EXPECT_EQ(samples.GetUnreferencedResourceCount(), 5);
    EXPECT_FALSE(samples.IsLoaded(25));
    EXPECT_TRUE(samples.IsLoaded(26)) << "the oldest went first";
    samples.Shutdown();
    EXPECT_EQ(TestResource::s_live, 0);
}

TEST(KindManagersTest, AQuickDataTableLivesInItsKindsHeapEightAligned)
{
    const int64_t blocks = ContainerHeapBlocksInUse();
    auto* const table = new ERQuickdata;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(table) % 8, 0u);
    EXPECT_EQ(ContainerHeapBlocksInUse(), blocks + 1) << "taken through the manager's Alloc";
    table->SafeDelete();
    EXPECT_EQ(ContainerHeapBlocksInUse(), blocks) << "given back to the kind's heap";
    // From here on the next allocation is refused. The new expression then has to give null
    // instead of throwing or running the constructor on no memory. The faults are switched off
    // again so that later tests can allocate.
    ContainerAllocFailAfter(0);
    EXPECT_EQ(new ERQuickdata, nullptr) << "a refused heap gives no object";
    ContainerAllocFaultsOff();
}

}  // namespace
