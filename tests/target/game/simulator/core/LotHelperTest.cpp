// The lot helper: datasets flagged per lot, queued until a save sorts them
// in, referenced and released by lot, and its save record with its limit of
// 1,024 datasets.
#include "target/game/simulator/core/LotHelper.h"

#include "target/game/simulator/core/ReconBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<uint32_t, uint32_t>>;

// Streams the helper twice: a ReconBuffer without storage only counts, and its final position
// gives the size of the real buffer. The 0xEE fill makes a byte the writer skips stand out. The
// call also changes the helper, because saving sorts the queue in; some tests call it just for
// that and drop the bytes.
std::vector<uint8_t> SavedHelper(LotHelper& h)
{
    ReconBuffer counter;
    h.DoStream(&counter, 127);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()), 0xEE);
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    h.DoStream(&writer, 127);
    EXPECT_FALSE(writer.Failed());
    return bytes;
}

// The {id, flags} entries of a saved helper.
Entries EntriesOf(std::vector<uint8_t> bytes)
{
    // The vector is taken by value since the reader wants a non-const pointer. The record is a
    // 16-bit count followed by 8 bytes an entry, id first.
    ReconBuffer r(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    int16_t count = 0;
    r.Recon16(&count, 1);
    Entries out;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        int32_t flags = 0;
        r.Recon32(&id, 1);
        r.Recon32(&flags, 1);
        out.push_back({uint32_t(id), uint32_t(flags)});
    }
    return out;
}

// A record stating count entries, ids 1, 2, ... each flagged for lot 3;
// only the first written entries are there.
std::vector<uint8_t> HelperRecord(int16_t count, int32_t written)
{
    // The size follows written alone, while count is stored as given, so the two can disagree: 50
    // stated with 3 written makes a record of 2 + 3 * 8 = 26 bytes.
    std::vector<uint8_t> out(2 + size_t(written) * 8, 0);
    ReconBuffer w(out.data(), int32_t(out.size()), ReconBuffer::kWriting, false);
    w.Recon16(&count, 1);
    for (int32_t i = 0; i < written; ++i) {
        int32_t id = i + 1;
        // Lot n owns bit n - 1, so lot 3 is 1 << 2 = 4.
        int32_t flags = 4;
        w.Recon32(&id, 1);
        w.Recon32(&flags, 1);
    }
    return out;
}

// The hook is a plain function pointer and cannot carry the fixture, so this static leads
// RecordRef to the running test's list. RecordRef does not check it for null: it must be set
// before the hook is installed and cleared only after the hook is removed, the order SetUp and
// TearDown keep.
std::vector<std::pair<uint32_t, bool>>* s_refs = nullptr;
void RecordRef(uint32_t id, bool add)
{
    s_refs->push_back({id, add});
}

class LotHelperTest : public testing::Test {
protected:
    void SetUp() override
    {
        s_refs = &m_refs;
        LotHelper::SetDatasetRefHookForTest(&RecordRef);
    }
    void TearDown() override
    {
        LotHelper::SetDatasetRefHookForTest(nullptr);
        s_refs = nullptr;
    }

    std::unique_ptr<LotHelper> m_helper = std::make_unique<LotHelper>();
    std::vector<std::pair<uint32_t, bool>> m_refs;
};

TEST_F(LotHelperTest, ANewDatasetKeepsItsBitThroughALotResetUntilTheHelperIsSaved)
{
    LotHelper& h = *m_helper;
    EXPECT_EQ(h.FlagDatasetForLot(0x500, 3, true), 1);
    h.ResetFlagsForLot(3);
    EXPECT_TRUE(h.IsDatasetFlaggedForLot(0x500, 3)) << "queued entries are not cleared";
    EXPECT_EQ(h.CountQueuedResFileAdds(), 1);

    SavedHelper(h);
    EXPECT_EQ(h.CountSortedResFiles(), 1);
    EXPECT_EQ(h.CountQueuedResFileAdds(), 0);
    // The same call as before the save now clears the bit, because the entry has moved from the
    // queue to the sorted part.
    h.ResetFlagsForLot(3);
    EXPECT_FALSE(h.IsDatasetFlaggedForLot(0x500, 3));
}

TEST_F(LotHelperTest, SavingSortsTheQueuedDatasetsByUnsignedIdWithTheirFlags)
{
    LotHelper& h = *m_helper;
    h.FlagDatasetForLot(7, 1, true);
    SavedHelper(h);
    h.FlagDatasetForLot(0x90000000u, 2, true);
    h.FlagDatasetForLot(5, 32, true);
    h.FlagDatasetForLot(0xFFFFFFFFu, 27, true);
    h.FlagDatasetForLot(7, 4, true);  // found among the sorted ones, not added again
    h.FlagDatasetForLot(5, 33, true);
    h.FlagDatasetForLot(5, 0, true);  // lots 0 and 33 own no bit
    h.FlagDatasetForLot(0x90000000u, 2, false);

    const std::vector<uint8_t> bytes = SavedHelper(h);
    // 7 got bit 0 before the first save and bit 3 after it: 1 + 8 = 0x9. Clearing the last bit of
    // 0x90000000 leaves its entry in place with flags 0. Compared as signed numbers, the two high
    // ids would come before 5.
    EXPECT_EQ(EntriesOf(bytes), (Entries{{5, 0x80000000u}, {7, 0x9}, {0x90000000u, 0}, {0xFFFFFFFFu, 1u << 26}}));
    // Little-endian: the count 4, id 5, then bit 31 for lot 32, whose 0x80 comes last.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10),
              (std::vector<uint8_t>{0x04, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}));
}

TEST_F(LotHelperTest, EnteringAndLeavingALotReferencesAndReleasesItsDatasets)
{
    LotHelper& h = *m_helper;
    h.FlagDatasetForLot(30, 2, true);
    h.FlagDatasetForLot(10, 5, true);
    h.FlagDatasetForLot(20, 2, true);
    SavedHelper(h);
    // The hook sees ids in ascending order, not in the order flagged. Dataset 10 belongs to lot 5
    // and stays out; lot 9 has no datasets and lot 0 no bit, so neither adds a call.
    h.AddRefObjectsInLot(2);
    h.DelRefObjectsInLot(2);
    h.AddRefObjectsInLot(9);
    h.AddRefObjectsInLot(0);
    EXPECT_EQ(m_refs, (std::vector<std::pair<uint32_t, bool>>{{20, true}, {30, true}, {20, false}, {30, false}}));
}

TEST_F(LotHelperTest, AFullHelperTakesNoNewDataset)
{
    LotHelper& h = *m_helper;
    // Nothing is saved inside the loop, so the limit is reached by queued entries alone.
    for (uint32_t id = 1; id <= LotHelper::kMaxResFiles; ++id) ASSERT_EQ(h.FlagDatasetForLot(id, 1, true), 1);
    EXPECT_EQ(h.FlagDatasetForLot(5000, 1, true), 0);
    EXPECT_FALSE(h.IsDatasetFlaggedForLot(5000, 1));
    EXPECT_EQ(h.FlagDatasetForLot(1024, 2, true), 1) << "one already held is still flagged";
    EXPECT_EQ(EntriesOf(SavedHelper(h)).size(), 1024u);
}

TEST_F(LotHelperTest, ReadingReplacesTheDatasetsAndDropsThosePast1024)
{
    LotHelper& h = *m_helper;
    // Still queued when the read begins, so its absence afterwards shows that reading empties the
    // queue as well.
    h.FlagDatasetForLot(0x777, 3, true);
    // 1030 entries take 2 + 1030 * 8 = 8242 bytes; ids 1025 to 1030 are consumed but not kept.
    std::vector<uint8_t> record = HelperRecord(1030, 1030);
    ReconBuffer reader(record.data(), int32_t(record.size()), ReconBuffer::kReading, false);
    h.DoStream(&reader, 127);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.GetPosition(), int32_t(record.size())) << "the dropped entries are read";
    EXPECT_EQ(h.CountSortedResFiles(), 1024);
    EXPECT_FALSE(h.IsDatasetFlaggedForLot(0x777, 3)) << "what was held before is gone";
    EXPECT_TRUE(h.IsDatasetFlaggedForLot(1024, 3));
    EXPECT_FALSE(h.IsDatasetFlaggedForLot(1025, 3));
    const Entries saved = EntriesOf(SavedHelper(h));
    ASSERT_EQ(saved.size(), 1024u);
    EXPECT_EQ(saved.back(), (std::pair<uint32_t, uint32_t>{1024, 4}));
}

TEST_F(LotHelperTest, ACountThatRunsPastTheRecordFailsTheRead)
{
    // Both rounds share one helper, so 0x777 is flagged again in each. A failed read leaves the
    // helper empty instead of giving back what it held, and a negative count is a failure, not an
    // empty list.
    for (const auto& [count, written] : {std::pair{int16_t(50), 3}, std::pair{int16_t(-1), 0}}) {
        LotHelper& h = *m_helper;
        h.FlagDatasetForLot(0x777, 3, true);
        std::vector<uint8_t> record = HelperRecord(count, written);
        ReconBuffer reader(record.data(), int32_t(record.size()), ReconBuffer::kReading, false);
        h.DoStream(&reader, 127);
        EXPECT_TRUE(reader.Failed()) << count;
        EXPECT_EQ(h.CountSortedResFiles() + h.CountQueuedResFileAdds(), 0) << count;
    }
}

}  // namespace
