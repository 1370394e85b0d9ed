// Container records: vectors of records and of owned pointers resized to the
// count they read, their vector forms in a file, and counts no stream holds.
#include "target/game/simulator/core/ReconContainerStream.h"

#include "common/base/core/ByteOrder.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconLoadSave.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A type the save image stores (it keeps only its twelve).
constexpr int32_t kRECS = int32_t(MakeFourCC('N', 'B', 'R', 'S'));

// Takes 6 bytes in a stream, 4 and then 2, whatever padding the struct has in memory. The size
// checks below count on that.
struct PlainRecord {
    int32_t value;
    int16_t extra;
    void DoStream(ReconBuffer* rb, int32_t)
    {
        rb->Recon32(&value, 1);
        rb->Recon16(&extra, 1);
    }
    bool operator==(const PlainRecord&) const = default;
};

// Counts the live objects, so a test sees which were deleted.
struct OwnedRecord {
    // Shared by the tests in this program and compared with absolute numbers, so a test that
    // creates records must delete them all before it ends.
    static inline int32_t sLive = 0;
    int32_t value = 0;
    OwnedRecord() { ++sLive; }
    explicit OwnedRecord(int32_t v) : value(v) { ++sLive; }
    ~OwnedRecord() { --sLive; }
    void DoStream(ReconBuffer* rb, int32_t) { rb->Recon32(&value, 1); }
};

// The vectors hold plain pointers and would not delete their objects themselves. Null slots need
// no check, as deleting null does nothing.
void DeleteAll(std::vector<OwnedRecord*>& v)
{
    for (OwnedRecord* p : v) delete p;
    v.clear();
}

// Runs fn twice: first on a buffer without storage, whose final position gives the size, then on a
// writer of exactly that size. fn must therefore stream the same bytes both times and leave its
// data unchanged.
template <class Fn>
Bytes Written(Fn fn)
{
    ReconBuffer counter;
    fn(counter);
    Bytes bytes(size_t(counter.GetPosition()), 0);
    ReconBuffer writer(bytes.data(), counter.GetPosition(), ReconBuffer::kWriting, false);
    fn(writer);
    EXPECT_FALSE(writer.Failed());
    return bytes;
}

TEST(ReconContainerStream, ReadingResizesTheVectorToTheCount)
{
    std::vector<PlainRecord> three = {{1, 10}, {2, 20}, {3, 30}};
    Bytes bytes =
        Written([&](ReconBuffer& rb) { DoContainerStream(three, static_cast<PlainRecord*>(nullptr), &rb, 1); });
    // The count comes first as four bytes, low byte first, and three records of 6 bytes follow,
    // which makes 22.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{3, 0, 0, 0}));
    EXPECT_EQ(bytes.size(), 4u + 3 * 6);

    struct Case {
        const char* what;
        std::vector<PlainRecord> before;
    };
    // The old values differ from those in the stream, so an element that was kept but not read
    // over would show up in the comparison.
    const Case cases[] = {
        {"five elements: the last two erased", {{9, 9}, {9, 9}, {9, 9}, {7, 7}, {8, 8}}},
        {"one element: two defaults appended, then read", {{9, 9}}},
    };
    for (const Case& c : cases) {
        // Reading resizes and overwrites the vector, so it works on a copy of the constant case.
        std::vector<PlainRecord> v = c.before;
        ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
        DoContainerStream(v, static_cast<PlainRecord*>(nullptr), &reader, 1);
        EXPECT_EQ(v, three) << c.what;
        EXPECT_FALSE(reader.Failed());
    }
}

TEST(ReconContainerStream, PointerSlotsFollowTheirPresenceFlags)
{
    std::vector<OwnedRecord*> source = {new OwnedRecord(1), nullptr, new OwnedRecord(3)};
    Bytes bytes = Written([&](ReconBuffer& rb) { DoPtrVectorStream(source, &rb, 1); });
    // After the count, each slot has a four-byte flag, and only a present slot is followed by its
    // record: 1 then value 1, 0 alone, 1 then value 3.
    EXPECT_EQ(bytes, (Bytes{3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0}));
    DeleteAll(source);

    std::vector<OwnedRecord*> v = {nullptr, new OwnedRecord(22), new OwnedRecord(33), new OwnedRecord(44)};
    // The source objects are gone by now, so the three counted are the ones in v.
    ASSERT_EQ(OwnedRecord::sLive, 3);
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    DoPtrVectorStream(v, &reader, 1);
    ASSERT_EQ(v.size(), 3u) << "the surplus slot is erased";
    ASSERT_NE(v[0], nullptr) << "a present slot that was empty gets a new object";
    EXPECT_EQ(v[0]->value, 1);
    EXPECT_EQ(v[1], nullptr) << "an absent slot's object is deleted";
    ASSERT_NE(v[2], nullptr);
    EXPECT_EQ(v[2]->value, 3);
    // Three live objects at the start, plus one created for slot 0, minus the one deleted in slot
    // 1 and the one in the surplus slot, leaves two.
    EXPECT_EQ(OwnedRecord::sLive, 2);
    DeleteAll(v);
}

TEST(ReconContainerStream, ACountNoStreamCouldHoldFailsAndEmptiesTheContainer)
{
    struct Case {
        const char* what;
        uint32_t count;
    };
    // 4 bytes of count and 4 more: 32 bits left after the count.
    const Case cases[] = {
        {"a negative count", 0xFFFFFFFFu},
        {"more elements than bits left", 33},
        {"a huge count", 0x7FFFFFFFu},
    };
    // The limit is counted in bits, not bytes or record sizes: with 32 bits left, 33 elements fail
    // before the container is grown to that size.
    for (const Case& c : cases) {
        Bytes bytes(8, 0);
        StoreLE32(bytes.data(), c.count);

        std::vector<PlainRecord> records = {{1, 1}, {2, 2}};
        ReconBuffer reader(bytes.data(), 8, ReconBuffer::kReading, false);
        DoContainerStream(records, static_cast<PlainRecord*>(nullptr), &reader, 1);
        EXPECT_TRUE(reader.Failed()) << c.what;
        EXPECT_TRUE(records.empty()) << c.what;

        std::vector<OwnedRecord*> owned = {new OwnedRecord(1), new OwnedRecord(2)};
        // The first reader has already failed and moved on, so the pointer form gets a fresh one
        // over the same bytes.
        ReconBuffer ptrReader(bytes.data(), 8, ReconBuffer::kReading, false);
        DoPtrVectorStream(owned, &ptrReader, 1);
        EXPECT_TRUE(ptrReader.Failed()) << c.what;
        EXPECT_TRUE(owned.empty()) << c.what;
        // An empty vector alone would not show this: the objects must be deleted, not merely
        // dropped from it.
        EXPECT_EQ(OwnedRecord::sLive, 0) << c.what;
    }

    // The count passes at the limit, so the vector is resized to 32. The four bytes left cover
    // only the first record's value, and its extra is the read that fails; the elements stay in
    // place.
    Bytes fits(8, 0);
    StoreLE32(fits.data(), 32);
    std::vector<PlainRecord> records;
    ReconBuffer reader(fits.data(), 8, ReconBuffer::kReading, false);
    DoContainerStream(records, static_cast<PlainRecord*>(nullptr), &reader, 1);
    EXPECT_EQ(records.size(), 32u) << "a count of exactly the bits left is read";
    EXPECT_TRUE(reader.Failed()) << "though its records run past the end";
}

TEST(ReconContainerStream, VectorsLoadAndSaveThroughTheFile)
{
    NghResFile file;
    std::vector<PlainRecord> records = {{5, 6}, {7, 8}};
    ASSERT_EQ(ReconSaveVector(&records, &file, kRECS, 2, 130), 0);
    std::vector<PlainRecord> loadedRecords;
    int32_t version = 0;
    EXPECT_EQ(ReconLoadVector(&loadedRecords, &file, kRECS, 2, &version), 0);
    EXPECT_EQ(loadedRecords, records);
    EXPECT_EQ(version, 130);

    // The null comes first, so the load must keep an empty slot in position and not close the gap.
    std::vector<OwnedRecord*> owned = {nullptr, new OwnedRecord(9)};
    ASSERT_EQ(ReconSavePtrVector(&owned, &file, kRECS, 3, 130), 0);
    std::vector<OwnedRecord*> loadedOwned;
    EXPECT_EQ(ReconLoadPtrVector(&loadedOwned, &file, kRECS, 3), 0);
    ASSERT_EQ(loadedOwned.size(), 2u);
    EXPECT_EQ(loadedOwned[0], nullptr);
    ASSERT_NE(loadedOwned[1], nullptr);
    EXPECT_EQ(loadedOwned[1]->value, 9);
    // Loading created objects of its own, so both vectors have to be emptied to bring the live
    // count back to zero.
    DeleteAll(owned);
    DeleteAll(loadedOwned);

    // Ids 2 and 3 exist under this type but 4 was never saved, so the id is matched and not just
    // the type.
    EXPECT_EQ(ReconLoadVector(&loadedRecords, &file, kRECS, 4), kResErrNoSuchResource);
}

}  // namespace
