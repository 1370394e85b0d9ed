// Two-dimensional arrays: unique names, sizing, the whole-array operations,
// the packed and raw save forms, both resource layouts, and every bad
// resource a read must refuse.
#include "target/game/simulator/core/cArray.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/ByteStream.h"
#include "common/base/tovalloc/HostHeaps.h"
#include "common/base/tovalloc/OvHeap.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kArry = int32_t(MakeFourCC('A', 'r', 'r', 'y'));

// Clears the arrays' shared static state around each test. Names are unique among all arrays, and
// generated ones count up from 0, so names expected below, such as "0" or "2", depend on this
// reset.
class TwoDArray : public testing::Test {
protected:
    void SetUp() override { _c2DArray::ResetForTest(); }
    void TearDown() override { _c2DArray::ResetForTest(); }
};

// Fills column x = 0 from its first entry on. The array's y extent must be at least the length of
// row0.
template <class T>
void FillRows(cArray<T>& a, const std::vector<uint8_t>& row0)
{
    for (int32_t y = 0; y < int32_t(row0.size()); ++y) a[0][y] = T(row0[size_t(y)]);
}

// The array's save stream, written after lead bytes.
Bytes Streamed(_c2DArray& a, bool compress, int32_t lead = 0)
{
    // The same steps run twice, first to measure and then to write, so both passes make identical
    // calls.
    auto stream = [&](ReconBuffer& rb) {
        Bytes zeros(size_t(lead), 0);
        // The lead bytes go through the buffer too, so that DoStream starts at a position other
        // than 0.
        rb.Recon8(reinterpret_cast<int8_t*>(zeros.data()), lead);
        EXPECT_TRUE(a.DoStream(&rb, compress));
    };
    // Without memory behind it, the buffer merely advances its position, which gives the size to
    // allocate.
    ReconBuffer counter;
    stream(counter);
    Bytes bytes(size_t(counter.GetPosition()), 0);
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    stream(writer);
    EXPECT_EQ(writer.GetPosition(), counter.GetPosition());
    // Cuts the lead off again, so callers can compare from the header's first byte.
    return Bytes(bytes.begin() + lead, bytes.end());
}

// The 20 bytes before the entries: five little-endian words holding zero, the x extent, the y
// extent, the entry size and the packed flag.
Bytes Header(int32_t x, int32_t y, int32_t entrySize, int32_t packed)
{
    EByteWriter w;
    // Resources in the older layout have their entry size at this place instead of a zero word.
    w.PutLE32(0);
    w.PutLE32(uint32_t(x));
    w.PutLE32(uint32_t(y));
    w.PutLE32(uint32_t(entrySize));
    w.PutLE32(uint32_t(packed));
    return w.Take();
}

// Adds bytes to the file as resource (kArry, id).
void AddResource(NghResFile& file, int16_t id, const Bytes& bytes)
{
    Memory::HandleNode* h = Memory::HAlloc_nodbg(int32_t(bytes.size()));
    // A failed ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_NE(h, nullptr);
    // An empty vector may give a null data pointer, so the copy is skipped for it.
    if (!bytes.empty()) std::memcpy(Memory::HLock(h), bytes.data(), bytes.size());
    char none[1];
    ASSERT_EQ(file.Add(h, kArry, id, StringBuffer(none, 1), false), 0);
}

TEST_F(TwoDArray, NamesAreMadeUnique)
{
    c2DArray<uint8_t> first(2, 2, "N");
    c2DArray<uint8_t> second(2, 2, "N");
    c2DArray<uint8_t> third(2, 2, "N");
    EXPECT_EQ(first.GetName(), BString("N"));
    // A taken name gets the first free number appended: "N" is in use, so the second array becomes
    // "N0" and the third "N1".
    EXPECT_EQ(second.GetName(), BString("N0"));
    EXPECT_EQ(third.GetName(), BString("N1"));
    EXPECT_EQ(_c2DArray::GetArray("N0"), &second);

    cArray<uint8_t> unnamedA(1, 1);
    cArray<uint8_t> unnamedB(1, 1);
    EXPECT_EQ(unnamedA.GetName(), BString("0"));
    EXPECT_EQ(unnamedB.GetName(), BString("1"));

    // "N" still belongs to the first array and "N1" to the third, so the renamed array ends up as
    // "N0" again.
    second.SetName("N");
    EXPECT_EQ(second.GetName(), BString("N0")) << "renaming keeps it unique";
    second.SetName("Floor");
    EXPECT_EQ(_c2DArray::GetArray("Floor"), &second);
    // The lookup goes by the current name, so the old one finds nothing after the rename.
    EXPECT_EQ(_c2DArray::GetArray("N0"), nullptr);
    EXPECT_EQ(_c2DArray::GetArray("Flo"), nullptr) << "exact comparison";
}

TEST_F(TwoDArray, ANewArrayIsZeroAndRowsFollowEachOther)
{
    cArray<uint16_t> a(3, 4);
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(a[x][y], 0);
    // All entries with the same x lie together, ySize of them, so a step of 1 in x moves 4 entries
    // here.
    EXPECT_EQ(&a[1][0], &a[0][0] + 4);
    EXPECT_EQ(&a[2][0], &a[1][0] + 4);
    // The tile point's third coordinate, 1, plays no part in the address.
    EXPECT_EQ(&a(CTilePt(2, 3, 1)), &a[2][3]);
}

TEST_F(TwoDArray, SetSizeWithAZeroExtentSucceedsWithoutStorage)
{
    cArray<uint8_t> a(4, 4);
    EXPECT_TRUE(a.SetSize(0, 5));
    EXPECT_EQ(a.GetXSize(), 0);
    EXPECT_EQ(a.GetYSize(), 5);
    // There is no block to fill, so this call must get by without one.
    a.ClearBytes(0x11);
    EXPECT_EQ(Streamed(a, false), Header(0, 5, 1, 0)) << "no entry bytes behind the header";
}

TEST_F(TwoDArray, ARefusedBlockLeavesNoStorage)
{
    cArray<uint8_t> a(2, 2);
    OvHeap::FailWrappersAfterForTest(0);
    const bool sized = a.SetSize(64, 64);
    // Turns the failures off again at once, before the file and the checks below need memory of
    // their own.
    OvHeap::FailWrappersAfterForTest(-1);
    EXPECT_FALSE(sized);
    NghResFile file;
    // The extents are set but there is no block behind them. The write has to notice that, return
    // -1 and add nothing to the file.
    EXPECT_EQ(a.WriteToDisk(&file, kArry, 1, true), -1) << "extents with no entries to save";
    EXPECT_EQ(file.GetByID(kArry, 1, nullptr), nullptr);
}

TEST_F(TwoDArray, DoOffsetMovesTheInteriorAndFillsTheRest)
{
    cArray<uint8_t> a(4, 4);
    // Each value names its origin, x in the high digit and y in the low one, so the result shows
    // where an entry came from.
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 4; ++y) a[x][y] = uint8_t(0x10 * x + y);
    a.DoOffset(CTilePt(1, 0, 0), 0xEE);
    // Only the inner 2 by 2 entries are moved: [1][1] gets 0x01 from [0][1], and [2][2] gets 0x12
    // from [1][2]. The border is filled with 0xEE, even where an entry to move in exists, as for
    // [3][1].
    const uint8_t expected[4][4] = {
        {0xEE, 0xEE, 0xEE, 0xEE},
        {0xEE, 0x01, 0x02, 0xEE},
        {0xEE, 0x11, 0x12, 0xEE},
        {0xEE, 0xEE, 0xEE, 0xEE},
    };
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(a[x][y], expected[x][y]) << x << ", " << y;
}

TEST_F(TwoDArray, WholeArrayOperations)
{
    cArray<uint8_t> bytes(2, 2);
    FillRows(bytes, {0xF3, 0x0F});
    bytes.AndAll(0x3C);
    // 0xF3 & 0x3C is 0x30, and 0x0F & 0x3C is 0x0C.
    EXPECT_EQ(bytes[0][0], 0x30);
    EXPECT_EQ(bytes[0][1], 0x0C);

    cArray<uint16_t> words(2, 3);
    words.Clear(0xBEEF);
    cArray<uint16_t>* const clone = words.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetXSize(), 2);
    EXPECT_EQ(clone->GetYSize(), 3);
    EXPECT_EQ((*clone)[1][2], 0xBEEF);
    // The two arrays before it were unnamed and took "0" and "1".
    EXPECT_EQ(clone->GetName(), BString("2")) << "a clone's name is generated";
    // The clone belongs to the caller, who has to delete it.
    delete clone;
}

TEST_F(TwoDArray, CopyFromNeedsTheSameEntrySizeAndExtents)
{
    cArray<uint8_t> target(2, 2);
    cArray<uint16_t> wider(2, 2);
    cArray<uint8_t> longer(2, 3);
    cArray<uint8_t> same(2, 2);
    wider.Clear(0x0101);
    longer.ClearBytes(0x02);
    same.ClearBytes(0x03);
    // A mismatch is passed over without any report. The sources hold non-zero values, so a copy
    // made anyway would show in the entry read below.
    target.CopyFrom(wider);
    target.CopyFrom(longer);
    EXPECT_EQ(target[1][1], 0) << "neither copy happened";
    target.CopyFrom(same);
    EXPECT_EQ(target[1][1], 3);
}

TEST_F(TwoDArray, PackedStreamsUseRunsOfEightOrMore)
{
    struct Case {
        const char* what;
        Bytes entries;
        Bytes packets;
    };
    // A packet starts with a 16-bit little-endian count whose top bit marks a run. A run is
    // followed by its one byte, a literal by all its bytes, and a zero pads the packet to an even
    // position. So 0x14, 0x80, 0xAA, 0x00 is twenty times 0xAA, and 0x03, 0x00 opens a literal of
    // three bytes.
    const Case cases[] = {
        {"twenty equal bytes, then three others",
         {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
          0xAA, 0xAA, 0x01, 0x02, 0x03},
         {0x14, 0x80, 0xAA, 0x00, 0x03, 0x00, 0x01, 0x02, 0x03, 0x00}},
        {"seven equal bytes stay literal",
         {0x01, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02},
         {0x09, 0x00, 0x01, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02, 0x00}},
        {"a literal up to a run of eight",
         {0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02},
         {0x03, 0x00, 0x01, 0x01, 0x01, 0x00, 0x08, 0x80, 0x02, 0x00}},
    };
    for (const Case& c : cases) {
        cArray<uint8_t> a(1, int32_t(c.entries.size()));
        FillRows(a, c.entries);
        const Bytes bytes = Streamed(a, true);
        Bytes expected = Header(1, int32_t(c.entries.size()), 1, 1);
        expected.insert(expected.end(), c.packets.begin(), c.packets.end());
        EXPECT_EQ(bytes, expected) << c.what;

        // Starts at the wrong size on purpose: the read has to take the extents from the header.
        cArray<uint8_t> back(1, 1);
        Bytes copy = bytes;
        ReconBuffer reader(copy.data(), int32_t(copy.size()), ReconBuffer::kReading, false);
        // The packed data is read although compress is false here, so when reading it is the
        // header's flag that counts.
        EXPECT_TRUE(back.DoStream(&reader, false)) << c.what;
        EXPECT_EQ(back.GetYSize(), int32_t(c.entries.size()));
        for (size_t y = 0; y < c.entries.size(); ++y) EXPECT_EQ(back[0][int32_t(y)], c.entries[y]) << c.what;
    }
}

TEST_F(TwoDArray, TheStreamStartsWhereverThePositionStands)
{
    cArray<uint8_t> a(1, 23);
    FillRows(a, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
                 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x01, 0x02, 0x03});
    // From an odd position, the pads fall on the other packets' ends.
    const Bytes bytes = Streamed(a, true, 1);
    const Bytes packets(bytes.begin() + 20, bytes.end());
    // The packets begin at position 21. The run takes 3 bytes and ends at 24, which is even, so it
    // has no pad. The literal takes 5 and ends at 29, so a pad follows.
    EXPECT_EQ(packets, (Bytes{0x14, 0x80, 0xAA, 0x03, 0x00, 0x01, 0x02, 0x03, 0x00}));
}

TEST_F(TwoDArray, ALongLiteralSplitsAtTheLargestPacket)
{
    const int32_t n = 0x8000;
    cArray<uint8_t> a(1, n);
    // Neighbouring bytes differ, so no run forms and the whole array is literal.
    for (int32_t y = 0; y < n; ++y) a[0][y] = uint8_t(y);
    const Bytes bytes = Streamed(a, true);
    // The count has 15 bits below the run mark, so 0x8000 entries need packets of 0x7FFF and 1.
    // Each has a 2-byte count and, being of odd length, a pad byte.
    ASSERT_EQ(bytes.size(), size_t(20 + 2 + 0x7FFF + 1 + 2 + 1 + 1));
    EXPECT_EQ(LoadLE16(&bytes[20]), 0x7FFF);
    EXPECT_EQ(LoadLE16(&bytes[20 + 2 + 0x7FFF + 1]), 0x0001);
}

TEST_F(TwoDArray, WideEntriesAreStoredBigEndian)
{
    cArray<uint16_t> a(1, 2);
    a[0][0] = 0x1234;
    a[0][1] = 0xABCD;
    Bytes expected = Header(1, 2, 2, 0);
    // The entries go out high byte first, while the header's words before them are little-endian.
    expected.insert(expected.end(), {0x12, 0x34, 0xAB, 0xCD});
    EXPECT_EQ(Streamed(a, false), expected);
    // Writing must not leave the entries swapped in memory.
    EXPECT_EQ(a[0][0], 0x1234) << "the array itself stays in host order";
}

TEST_F(TwoDArray, ArraysRoundTripThroughTheFile)
{
    NghResFile file;
    cArray<uint8_t> floors(5, 7);
    // In storage order this gives seven zeros and then [1][0], also zero, which makes eight equal
    // bytes, and later seven nines, one short of a run.
    for (int32_t x = 0; x < 5; ++x)
        for (int32_t y = 0; y < 7; ++y) floors[x][y] = uint8_t(x == 2 ? 9 : x * y);
    floors.SetName("floors");
    cArray<uint16_t> rooms(3, 3);
    rooms.Clear(0xFFFB);
    rooms[1][1] = 0x0102;
    cArray<TileWallStorage> walls(2, 2);
    // An entry of eight separate bytes has no byte order, so it must come back exactly as written.
    walls[1][0] = TileWallStorage{1, 2, 3, 4, 5, 6, 7, 8};

    ASSERT_EQ(floors.WriteToDisk(&file, kArry, 1, true), 0);
    ASSERT_EQ(floors.WriteToDisk(&file, kArry, 2, false), 0);
    ASSERT_EQ(rooms.WriteToDisk(&file, kArry, 3, true), 0);
    ASSERT_EQ(walls.WriteToDisk(&file, kArry, 4, false), 0);
    // The unpacked form is the 20-byte header plus 5 * 7 entries of one byte.
    EXPECT_EQ(Memory::HGetSize(file.GetByID(kArry, 2, nullptr)), 20u + 35u) << "shrunk to the stream";

    // Resource 1 is packed and resource 2 raw; both must give back the same array.
    for (const int16_t id : {1, 2}) {
        cArray<uint8_t> back(1, 1);
        ASSERT_EQ(back.ReadFromDisk(&file, kArry, id, nullptr), 0) << id;
        ASSERT_EQ(back.GetXSize(), 5);
        ASSERT_EQ(back.GetYSize(), 7);
        for (int32_t x = 0; x < 5; ++x)
            for (int32_t y = 0; y < 7; ++y) EXPECT_EQ(back[x][y], floors[x][y]) << id << ": " << x << ", " << y;
    }
    cArray<uint16_t> roomsBack(3, 3);
    ASSERT_EQ(roomsBack.ReadFromDisk(&file, kArry, 3, nullptr), 0);
    EXPECT_EQ(roomsBack[1][1], 0x0102);
    EXPECT_EQ(roomsBack[2][2], 0xFFFB);
    cArray<TileWallStorage> wallsBack(2, 2);
    ASSERT_EQ(wallsBack.ReadFromDisk(&file, kArry, 4, nullptr), 0);
    EXPECT_EQ(std::memcmp(&wallsBack[1][0], &walls[1][0], 8), 0);
    EXPECT_EQ(wallsBack[0][1].Byte(TileWallStorage::mSegments), 0);
}

TEST_F(TwoDArray, TheOlderRawLayoutReads)
{
    EByteWriter w;
    // The older header is four big-endian 16-bit numbers: entry size, x extent, y extent and a
    // zero.
    w.PutBE16(2);
    w.PutBE16(2);
    w.PutBE16(3);
    w.PutBE16(0);
    // A table follows with one 32-bit word for each x. Its contents are junk here, because the
    // reader has to step over it without using the values.
    w.PutBE32(0xDEADBEEF);
    w.PutBE32(0xDEADBEEF);
    // Both bytes of each value are equal, so it reads the same in either byte order.
    for (uint16_t v = 1; v <= 6; ++v) w.PutBE16(uint16_t(v * 0x0101));
    NghResFile file;
    AddResource(file, 7, w.Take());

    cArray<uint16_t> a(1, 1);
    auto swizzler = [](void*, uint32_t) {};
    ASSERT_EQ(a.ReadFromDisk(&file, kArry, 7, swizzler), 0);
    EXPECT_EQ(_c2DArray::GetCurEntrySwizzle(), static_cast<iResFile::Swizzler>(swizzler));
    ASSERT_EQ(a.GetXSize(), 2);
    ASSERT_EQ(a.GetYSize(), 3);
    EXPECT_EQ(a[0][0], 0x0101);
    // Entry 1 * 3 + 2 = 5, counted from 0, is the sixth value written.
    EXPECT_EQ(a[1][2], 0x0606);
}

TEST_F(TwoDArray, AReadWhoseBlockCannotBeHadFails)
{
    NghResFile file;
    cArray<uint8_t> source(8, 8);
    ASSERT_EQ(source.WriteToDisk(&file, kArry, 1, true), 0);
    cArray<uint8_t> a(2, 2);
    // Set after the source is written, so the failure hits the read, which needs a new block to
    // grow from 2 by 2 to 8 by 8.
    OvHeap::FailWrappersAfterForTest(0);
    const int32_t result = a.ReadFromDisk(&file, kArry, 1, nullptr);
    OvHeap::FailWrappersAfterForTest(-1);
    EXPECT_EQ(result, -1);
}

TEST_F(TwoDArray, AFailedHandleGivesMinusTwoHundred)
{
    NghResFile file;
    cArray<uint8_t> a(4, 4);
    OvHeap::FailWrappersAfterForTest(0);
    const int32_t result = a.WriteToDisk(&file, kArry, 1, true);
    OvHeap::FailWrappersAfterForTest(-1);
    // A handle that cannot be had gives its own code, unlike the -1 for an array without a block.
    EXPECT_EQ(result, kResErrNoCompactionMemory);
}

TEST_F(TwoDArray, TheFilesRefusalsComeBack)
{
    NghResFile file;
    cArray<uint8_t> a(2, 2);
    // The file finds nothing but has no error to pass on, so the array supplies the code. An error
    // the file does report, as below, comes back unchanged.
    EXPECT_EQ(a.ReadFromDisk(&file, kArry, 1, nullptr), kResErrNoSuchResource) << "the file reports no error";
    file.InjectError(NghResFile::kOpGetByID, -49);
    EXPECT_EQ(a.ReadFromDisk(&file, kArry, 1, nullptr), -49);
    file.InjectError(NghResFile::kOpAdd, -45);
    // Freed blocks may be held back for a while; flushing them first keeps them out of the byte
    // counts being compared.
    OvHeap::FlushQuarantine();
    const size_t before = MainHeap()->GetBytesInUse();
    cArray<uint8_t> large(40, 40);
    // Taken once the array has its block, so the refused write must bring the use back to exactly
    // this figure.
    const size_t withLarge = MainHeap()->GetBytesInUse();
    EXPECT_EQ(large.WriteToDisk(&file, kArry, 1, false), -45);
    OvHeap::FlushQuarantine();
    EXPECT_EQ(MainHeap()->GetBytesInUse(), withLarge) << "the refused handle is freed";
    EXPECT_TRUE(Ov::Allocator::kHostHeaps || withLarge > before) << "the array's block is the main heap's";
    // The refusal to add is lifted first, so that the next write gets as far as the injected write
    // error.
    file.InjectError(NghResFile::kOpAdd, 0);
    file.InjectError(NghResFile::kOpWrite, -46);
    EXPECT_EQ(a.WriteToDisk(&file, kArry, 1, false), -46);
}

TEST_F(TwoDArray, BadResourcesAreRefused)
{
    auto with = [](Bytes head, const Bytes& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // A resource in the older layout with a zero-filled body of the given length, so a case can
    // end it one byte early.
    auto oldLayout = [](int16_t entrySize, int16_t x, int16_t y, size_t bytesAfterHeader) {
        EByteWriter w;
        w.PutBE16(uint16_t(entrySize));
        w.PutBE16(uint16_t(x));
        w.PutBE16(uint16_t(y));
        w.PutBE16(0);
        w.PutZeros(bytesAfterHeader);
        return w.Take();
    };
    struct Case {
        const char* what;
        Bytes resource;
    };
    // Several cases miss by the smallest amount. Raw 2 by 50 needs 100 bytes and has 99. Six bytes
    // hold at most two 3-byte runs, 2 * 32767 = 65534 entries, one fewer than asked. 0x10000 *
    // 0x10000 is 2^32, which becomes 0 in 32 bits. In the older layout, 2 by 2 needs 8 table bytes
    // and 4 entries but has 3, and four rows need 16 table bytes but have 15.
    const Case cases[] = {
        {"a negative x extent", Header(-1, 2, 1, 0)},
        {"a negative y extent", with(Header(2, -3, 1, 0), Bytes(8, 0))},
        {"an entry size not the array's", with(Header(1, 2, 2, 0), Bytes(4, 0))},
        {"raw entries past the end", with(Header(2, 50, 1, 0), Bytes(99, 0))},
        {"more entries than the packets could give", with(Header(1, 65535, 1, 1), Bytes(6, 0))},
        {"a run past the entries", with(Header(1, 4, 1, 1), {0x05, 0x80, 0x11, 0x00})},
        {"a literal past the entries", with(Header(1, 2, 1, 1), {0x03, 0x00, 1, 2, 3, 0})},
        {"a literal past the stream", with(Header(1, 4, 1, 1), {0x04, 0x00, 1, 2})},
        {"packets that stop short", with(Header(1, 4, 1, 1), {0x02, 0x00, 1, 2})},
        {"extents too large for any block", with(Header(0x10000, 0x10000, 1, 1), Bytes(64, 0))},
        {"a resource shorter than its header", Bytes{0, 0, 0}},
        {"an older layout shorter than its entries", oldLayout(1, 2, 2, 8 + 3)},
        {"an older layout shorter than its row table", oldLayout(1, 4, 0, 15)},
        {"an older layout of another entry size", oldLayout(2, 1, 1, 4 + 2)},
        {"an older layout with a negative extent", oldLayout(1, -1, 2, 64)},
        {"an older layout's header cut short", Bytes{0, 1, 0, 2}},
    };
    for (const Case& c : cases) {
        NghResFile file;
        AddResource(file, 1, c.resource);
        cArray<uint8_t> a(1, 2);
        a[0][1] = 0x77;
        EXPECT_EQ(a.ReadFromDisk(&file, kArry, 1, nullptr), -1) << c.what;
    }

    // The checks that come before the array is sized leave it as it was.
    NghResFile file;
    // The header asks for 2-byte entries while the array has 1-byte ones, which can be told before
    // any storage is touched.
    AddResource(file, 1, with(Header(1, 2, 2, 0), Bytes(4, 0)));
    cArray<uint8_t> a(1, 2);
    a[0][1] = 0x77;
    ASSERT_EQ(a.ReadFromDisk(&file, kArry, 1, nullptr), -1);
    EXPECT_EQ(a.GetYSize(), 2);
    EXPECT_EQ(a[0][1], 0x77);
}

}  // namespace
