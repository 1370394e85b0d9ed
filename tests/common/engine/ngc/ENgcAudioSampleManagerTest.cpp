// The console's sample loader: data blocks in 8,192-byte steps, the header's
// nibble count and loop mark, the silent sample of a full heap or a short or
// lying entry, the file always left after the entry, the second channel of
// a two-half entry, and the zero buffer's life.
#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/ngc/ENgcAudioSampleManager.h"
#include "platform/os/OSMemory.h"
#include "tools/DspAdpcm/SampleEntryWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using L = sDSPADPCMLayout;
constexpr uint32_t kSampleEntryAt = 24;  // the entry sits behind other bytes of the archive

// An entry of a header naming nibbles, then dataBytes bytes counting up.
std::vector<uint8_t> SampleEntry(uint32_t nibbles, uint32_t dataBytes, uint16_t loopMark = 0)
{
    sDSPADPCM h;
    h.Set<L::num_adpcm_nibbles>(nibbles);
    h.Set<L::sample_rate>(32000);
    h.SetAt<L::pad>(0, loopMark);
    std::vector<uint8_t> entry(h.Bytes(), h.Bytes() + h.Size());
    for (uint32_t i = 0; i < dataBytes; ++i) entry.push_back(uint8_t(i * 7 + 1));
    return entry;
}

struct Loaded {
    ERSampledata* sample = nullptr;
    int32_t endPosition = 0;
};

// Loads the entry from an archive that holds it at kSampleEntryAt, with
// trailing bytes after it unless the archive is cut at the entry's end.
Loaded LoadEntry(const std::vector<uint8_t>& entry, uint32_t size, bool cut = false)
{
    std::vector<uint8_t> archive(kSampleEntryAt, 0xEE);
    archive.insert(archive.end(), entry.begin(), entry.end());
    if (!cut) archive.resize(archive.size() + 64, 0xDD);
    EMemoryFile file(archive.data(), uint32_t(archive.size()));
    file.Seek(int32_t(kSampleEntryAt), EFile::ST_SET);
    EResource* const res = _ngcAudioSampleMan.AllocateAndLoadResource(&file, size, 0x5A5A);
    return {static_cast<ERSampledata*>(res), file.Tell()};
}

const uint8_t* Audio(uint32_t address) { return static_cast<const uint8_t*>(OSWindowPointer(address)); }

class ENgcAudioSampleManagerTest : public ::testing::Test {
protected:
    void TearDown() override { ContainerAllocFaultsOff(); }
};

TEST_F(ENgcAudioSampleManagerTest, DataTakesBlocksInSteps)
{
    const struct {
        uint32_t dataBytes;
        uint32_t block;
    } cases[] = {{1, 8192}, {8192, 8192}, {8193, 16384}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> entry = SampleEntry(c.dataBytes * 2, c.dataBytes);
        const int64_t blocks = ContainerHeapBlocksInUse();
        const Loaded l = LoadEntry(entry, uint32_t(entry.size()));
        ASSERT_NE(l.sample, nullptr);
        EXPECT_EQ(l.sample->GetResSize(), c.block) << c.dataBytes;
        EXPECT_EQ(l.sample->GetResId(), 0x5A5Au);
        ASSERT_NE(l.sample->aram_location, 0u);
        EXPECT_EQ(l.sample->aram_location % 32, 0u);
        EXPECT_EQ(std::memcmp(Audio(l.sample->aram_location), entry.data() + 96, c.dataBytes), 0) << c.dataBytes;
        EXPECT_EQ(l.endPosition, int32_t(kSampleEntryAt + entry.size())) << c.dataBytes;
        EXPECT_EQ(l.sample->m_pHeader2, nullptr) << "one channel";
        EXPECT_TRUE(_ngcAudioSampleMan.CanCache(l.sample));
        l.sample->SafeDelete();
        EXPECT_EQ(ContainerHeapBlocksInUse(), blocks) << "the data and the object went back";
    }
}

TEST_F(ENgcAudioSampleManagerTest, AnOddNibbleCountIsRaisedAndReadsItsLastByte)
{
    std::vector<uint8_t> entry = SampleEntry(1001, 501);
    const Loaded l = LoadEntry(entry, uint32_t(entry.size()));
    ASSERT_NE(l.sample, nullptr);
    EXPECT_EQ(l.sample->m_pHeader->Get<L::num_adpcm_nibbles>(), 1002u);
    EXPECT_EQ(std::memcmp(Audio(l.sample->aram_location), entry.data() + 96, 501), 0);
    EXPECT_EQ(Audio(l.sample->aram_location)[501], 0) << "nothing past the data";
    l.sample->SafeDelete();
}

TEST_F(ENgcAudioSampleManagerTest, TheFirstPadWordMarksALoop)
{
    for (const uint16_t mark : {uint16_t(0), uint16_t(1)}) {
        const std::vector<uint8_t> entry = SampleEntry(32, 16, mark);
        const Loaded l = LoadEntry(entry, uint32_t(entry.size()));
        ASSERT_NE(l.sample, nullptr);
        EXPECT_EQ(l.sample->bLooping, mark != 0);
        l.sample->SafeDelete();
    }
}

// Each gives a silent sample: blank header, no data, not cached, and the
// file after the entry (or at the end of a cut archive).
TEST_F(ENgcAudioSampleManagerTest, NoMemoryOrAnEntryThatCannotHoldItsDataGivesASilentSample)
{
    const struct {
        const char* what;
        std::vector<uint8_t> entry;
        uint32_t size;
        int32_t allocations;  // allowed before the heap refuses; −1 for no limit
        bool cut;              // the archive ends inside the entry
    } cases[] = {
        {"a full heap with nothing to evict", SampleEntry(64, 32), 96 + 32, 1, false},
        {"an entry under 96 bytes", SampleEntry(2, 1), 50, -1, false},
        {"data past the entry", SampleEntry(2000, 100), 96 + 100, -1, false},
        {"an odd count raised past the entry", SampleEntry(201, 100), 96 + 100, -1, false},
        {"a count that overflows when raised", SampleEntry(0xFFFFFFFFu, 100), 96 + 100, -1, false},
        {"an archive that ends inside the data", SampleEntry(200, 60), 96 + 100, -1, true},
    };
    for (const auto& c : cases) {
        if (c.allocations >= 0) ContainerAllocFailAfter(c.allocations);
        const Loaded l = LoadEntry(c.entry, c.size, c.cut);
        ContainerAllocFaultsOff();
        ASSERT_NE(l.sample, nullptr) << c.what;
        EXPECT_EQ(l.sample->aram_location, 0u) << c.what;
        EXPECT_FALSE(l.sample->bLooping) << c.what;
        ASSERT_NE(l.sample->m_pHeader, nullptr) << c.what;
        EXPECT_EQ(l.sample->m_pHeader->Get<L::num_adpcm_nibbles>(), 0u) << c.what;
        // A cut archive leaves the file at its own end.
        const size_t end = c.cut ? kSampleEntryAt + c.entry.size() : kSampleEntryAt + c.size;
        EXPECT_EQ(l.endPosition, int32_t(end)) << c.what;
        EXPECT_FALSE(_ngcAudioSampleMan.CanCache(l.sample)) << c.what;
        l.sample->SafeDelete();
    }
}

TEST_F(ENgcAudioSampleManagerTest, NoStorageForTheSampleGivesNullAndTheFileAfterTheEntry)
{
    const std::vector<uint8_t> entry = SampleEntry(64, 32);
    ContainerAllocFailAfter(0);
    const Loaded l = LoadEntry(entry, uint32_t(entry.size()));
    EXPECT_EQ(l.sample, nullptr);
    EXPECT_EQ(l.endPosition, int32_t(kSampleEntryAt + entry.size()));
}

TEST_F(ENgcAudioSampleManagerTest, TheSecondHalfOfATwoChannelEntryLoadsAsTheSecondChannel)
{
    const std::vector<uint8_t> left = SampleEntry(200, 100);
    std::vector<uint8_t> right = SampleEntry(200, 100);
    for (size_t i = 96; i < right.size(); ++i) right[i] = uint8_t(~right[i]);
    std::vector<uint8_t> both = left;
    both.insert(both.end(), right.begin(), right.end());
    EMemoryFile file(both.data(), uint32_t(both.size()));
    ERSampledata sample;
    void* const audio = _ngcAudioSampleMan.Alloc(8192, 32);
    ASSERT_NE(audio, nullptr);
    const uint32_t aram = OSWindowOffset(audio);
    ASSERT_TRUE(sample.LoadSecondChannel(&file, 0, uint32_t(both.size()), aram, 8192));
    EXPECT_EQ(sample.aram_location2, aram + uint32_t(both.size()) / 2 - 96);
    ASSERT_NE(sample.m_pHeader2, nullptr);
    EXPECT_EQ(std::memcmp(Audio(sample.aram_location2), right.data() + 96, 100), 0);
    // Half an entry too short for its header and data is refused.
    EMemoryFile shortFile(both.data(), 150);
    ERSampledata refused;
    EXPECT_FALSE(refused.LoadSecondChannel(&shortFile, 0, 150, aram, 8192));
    EXPECT_EQ(refused.m_pHeader2, nullptr);
    EXPECT_EQ(refused.aram_location2, 0u);
    _ngcAudioSampleMan.Free(audio);
}

TEST_F(ENgcAudioSampleManagerTest, InitMakesTheZeroBufferOnceAndShutdownFreesIt)
{
    _ngcAudioSampleMan.Init("samples");
    uint8_t* const zero = ENgcAudioSampleManager::m_pZeroBuffer;
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(OSWindowOffset(zero) % 32, 0u);
    EXPECT_EQ(std::vector<uint8_t>(zero, zero + 256), std::vector<uint8_t>(256, 0));
    _ngcAudioSampleMan.Init("samples");
    EXPECT_EQ(ENgcAudioSampleManager::m_pZeroBuffer, zero) << "made on the first call only";
    _ngcAudioSampleMan.Shutdown();
    EXPECT_EQ(ENgcAudioSampleManager::m_pZeroBuffer, nullptr);
}

}  // namespace
