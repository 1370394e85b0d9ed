// The whole-file buffer over files in memory: capacities, reads at the end,
// writes past it, a buffer that cannot grow, and flushes that cannot reach
// the file.
#include "target/game/simulator/qdata/MemFile.h"

#include "common/base/tovalloc/OvHeap.h"
#include "target/game/simulator/qdata/iResFile.h"
#include "target/game/simulator/utility/WexFileManager.h"
#include "target/game/simulator/utility/WexFileStore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using MemBytes = std::vector<uint8_t>;

// Each test gets a fresh in-memory store, installed in the global file manager so that opening or
// flushing the name "f" lands in m_store. TearDown takes the pointer out again before the fixture
// and its store are destroyed; without that the manager would keep a dangling pointer into the
// next test.
class MemFileTest : public testing::Test {
protected:
    void SetUp() override { GetWexFileManager()->SetStore(&m_store); }
    void TearDown() override { GetWexFileManager()->SetStore(nullptr); }

    // An ASSERT inside a void helper returns only from the helper, so a failed Put marks the test
    // as failed but does not stop it.
    void Put(const MemBytes& bytes) { ASSERT_TRUE(m_store.Put("f", bytes.data(), uint32_t(bytes.size()))); }
    MemBytes Stored() const
    {
        uint32_t size = 0;
        const uint8_t* p = m_store.Find("f", size);
        // A missing file and an empty one both come back as an empty vector; a test that must tell
        // them apart has to ask the store itself.
        return p ? MemBytes(p, p + size) : MemBytes{};
    }

    WexFileStore m_store;
};

MemBytes Counting(size_t n)
{
    MemBytes bytes(n);
    // Each byte holds its offset plus one, so a stray or shifted byte shows where it came from.
    // Values wrap to 0 at offset 255; the tests here stay at 20 bytes or fewer.
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i + 1);
    return bytes;
}

TEST_F(MemFileTest, TheCapacityAlwaysExceedsTheSize)
{
    // The capacity is the next multiple of 4,096 strictly above the size: 4,095 still fits 4,096,
    // but exactly 4,096 already asks for 8,192.
    const struct {
        size_t size;
        int32_t capacity;
    } cases[] = {{0, 4096}, {1, 4096}, {4095, 4096}, {4096, 8192}, {5000, 8192}};
    for (const auto& c : cases) {
        Put(MemBytes(c.size, 7));
        MemFile file;
        ASSERT_EQ(file.Open("f"), 0) << c.size;
        EXPECT_EQ(file.GetBufferSize(), c.capacity) << c.size;
        // Starting at -1 makes the empty case prove that GetFileSize wrote its result, since 0 is
        // the right answer there.
        int32_t size = -1;
        file.GetFileSize(size);
        EXPECT_EQ(size, int32_t(c.size));
        EXPECT_EQ(file.Open("f"), -47) << "already open";
    }
    MemFile missing;
    EXPECT_EQ(missing.Open("nowhere"), -50);
    EXPECT_FALSE(missing.ValidFile());
}

TEST_F(MemFileTest, ReadsAtTheEndCopyWhatRemains)
{
    Put(Counting(20));
    MemFile file;
    ASSERT_EQ(file.Open("f"), 0);
    uint8_t buffer[10] = {};
    ASSERT_EQ(file.SetPos(17), 0);
    // The count goes in as the wish and comes out as what was copied. At position 17 of 20 only 3
    // bytes remain, so the request for 10 answers -48 with a count of 3, and the position stops at
    // 20.
    int32_t count = 10;
    EXPECT_EQ(file.ReadBlock(buffer, count), -48);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(MemBytes(buffer, buffer + 3), (MemBytes{18, 19, 20}));
    EXPECT_EQ(file.GetPos(), 20);
    count = 10;
    EXPECT_EQ(file.ReadBlock(buffer, count), -48);
    EXPECT_EQ(count, 0);
    // Going past the end is allowed, because a later write may start there; only the read reports
    // the end. A negative position is refused at once.
    ASSERT_EQ(file.SetPos(100), 0);
    count = 1;
    EXPECT_EQ(file.ReadBlock(buffer, count), -48);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(file.SetPos(-1), -50);
}

TEST_F(MemFileTest, AWritePastTheEndMovesTheEndAndZeroesTheGap)
{
    Put(Counting(8));
    MemFile file;
    ASSERT_EQ(file.Open("f"), 0);
    // Bytes once written past a shrunken end must not come back in the gap.
    ASSERT_EQ(file.SetFileSize(4), 0);
    // With the end at 4 and the position at 10, offsets 4 to 9 form the gap and the two bytes land
    // at 10 and 11, giving size 12. Offsets 4 to 7 held 5, 6, 7 and 8 before the file shrank, so a
    // gap that was not cleared would show them.
    ASSERT_EQ(file.SetPos(10), 0);
    const uint8_t data[] = {0xAA, 0xBB};
    int32_t count = 2;
    ASSERT_EQ(file.WriteBlock(data, count), 0);
    EXPECT_EQ(count, 2);
    int32_t size = 0;
    file.GetFileSize(size);
    EXPECT_EQ(size, 12);
    EXPECT_TRUE(file.IsDirty());
    // The write changed only the buffer; Close carries it to the store, so Stored must be asked
    // after it.
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(Stored(), (MemBytes{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB}));
}

TEST_F(MemFileTest, AWriteBeyondTheCapacityGrowsTheBuffer)
{
    Put(Counting(10));
    MemFile file;
    ASSERT_EQ(file.Open("f"), 0);
    // The write ends at 4,090 + 20 = 4,110, past the capacity of 4,096, so the buffer has to move
    // to the next step, 8,192.
    ASSERT_EQ(file.SetPos(4090), 0);
    const MemBytes data(20, 0x33);
    int32_t count = 20;
    ASSERT_EQ(file.WriteBlock(data.data(), count), 0);
    EXPECT_EQ(file.GetBufferSize(), 8192);
    ASSERT_EQ(file.Close(), 0);
    const MemBytes stored = Stored();
    ASSERT_EQ(stored.size(), 4110u);
    EXPECT_EQ(stored[9], 10) << "the old contents kept";
    EXPECT_EQ(stored[4109], 0x33);
}

TEST_F(MemFileTest, ABufferThatCannotGrowShortensTheWrite)
{
    Put(Counting(10));
    MemFile file;
    ASSERT_EQ(file.Open("f"), 0);
    // 5,000 bytes at 100 want a capacity of 8,192: the write loses the
    // 4,096 bytes it could not have.
    ASSERT_EQ(file.SetPos(100), 0);
    const MemBytes data(5000, 0x44);
    int32_t count = 5000;
    OvHeap::FailWrappersAfterForTest(0);
    // The result is kept in a variable so that the heap works again before the checks run.
    const int32_t result = file.WriteBlock(data.data(), count);
    OvHeap::FailWrappersAfterForTest(-1);
    EXPECT_EQ(result, -46);
    // 5,000 - 4,096 = 904 bytes are written from position 100, so the file ends at 1,004. The loss
    // is the whole missing growth step, although 3,996 bytes were free behind the position.
    EXPECT_EQ(count, 904);
    EXPECT_EQ(file.GetBufferSize(), 4096);
    int32_t size = 0;
    file.GetFileSize(size);
    EXPECT_EQ(size, 1004);
    // 4,000 + 1,000 again wants 8,192. The missing 4,096 exceed the 1,000 requested, so the count
    // must stop at 0 and not turn negative, even with 96 bytes free.
    ASSERT_EQ(file.SetPos(4000), 0);
    count = 1000;
    OvHeap::FailWrappersAfterForTest(0);
    EXPECT_EQ(file.WriteBlock(data.data(), count), -46);
    OvHeap::FailWrappersAfterForTest(-1);
    EXPECT_EQ(count, 0) << "nothing fits once the loss exceeds the request";
}

// The console answered 0 however the flush went, and lost the data.
TEST_F(MemFileTest, AFlushThatCannotReachTheFileFailsAndStaysDirty)
{
    Put(Counting(4));
    MemFile file;
    ASSERT_EQ(file.Open("f"), 0);
    const uint8_t data[] = {9};
    int32_t count = 1;
    ASSERT_EQ(file.WriteBlock(data, count), 0);

    GetWexFileManager()->SetStore(nullptr);  // only the disc, where nothing is found
    EXPECT_NE(file.Flush(), 0);
    // The dirty mark is what lets a later flush try again; clearing it after a failure would drop
    // the change silently.
    EXPECT_TRUE(file.IsDirty());
    GetWexFileManager()->SetStore(&m_store);
    EXPECT_EQ(Stored(), (MemBytes{1, 2, 3, 4}));
    // The same flush works once the store is back, with no new write in between, so the buffer
    // kept the changed byte through the failure.
    ASSERT_EQ(file.Flush(), 0);
    EXPECT_FALSE(file.IsDirty());
    EXPECT_EQ(Stored(), (MemBytes{9, 2, 3, 4}));
}

TEST_F(MemFileTest, CreateAndDeleteReportWhatStandsInTheirWay)
{
    MemFile file;
    EXPECT_EQ(file.Delete("f"), -40);
    EXPECT_EQ(file.Create("f"), 0);
    EXPECT_EQ(file.Create("f"), -43);
    ASSERT_EQ(file.Open("f"), 0);
    // The object refuses Create and Delete while it has a file open, whatever name is passed: "g"
    // gets the same -47 as "f".
    EXPECT_EQ(file.Create("g"), -47);
    EXPECT_EQ(file.Delete("f"), -47);
    ASSERT_EQ(file.Close(), 0);
    // Closing twice is an error, but a closed object can go on to delete the file it had open.
    EXPECT_EQ(file.Close(), -49);
    EXPECT_EQ(file.Delete("f"), 0);
    EXPECT_FALSE(m_store.Exists("f"));

    int32_t count = 1;
    uint8_t byte = 0;
    // Without an open file, reading, writing and resizing all answer -49, the same code as the
    // second Close.
    EXPECT_EQ(file.ReadBlock(&byte, count), -49);
    EXPECT_EQ(file.WriteBlock(&byte, count), -49);
    EXPECT_EQ(file.SetFileSize(0), -49);
}

}  // namespace
