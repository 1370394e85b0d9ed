// Free space in the simulator's resource container: blocks freed in place,
// first-fit reuse from the last allocation point with merging and splitting,
// compaction at close, and chains whose sizes no block can have.
#include "target/game/simulator/core/IFFResFile2.h"

#include "tests/target/game/simulator/core/IffStoreFixture.h"

#include <gtest/gtest.h>

namespace {

using IFFResFile2Space = IffStoreTest;

constexpr const char* kSpacePath = "sim/space.iff";
// Stored blocks carry their type unsigned while the container's calls take it signed, so the cast
// is made once here.
constexpr int32_t kStrRes = int32_t(kStrType);

// The offsets, types and sizes of a chain, for comparing whole layouts.
struct Layout {
    uint32_t offset;
    uint32_t type;
    uint32_t size;
    bool operator==(const Layout&) const = default;
};

// Names, ids and flags are left out, so a layout comparison fails for a moved, resized or retyped
// block and nothing else.
std::vector<Layout> LayoutOf(const IffBytes& bytes)
{
    std::vector<Layout> layout;
    for (const StoredBlock& b : StoredChain(bytes)) layout.push_back({b.offset, b.type, b.size});
    return layout;
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Layout. The
// type is printed in hex and the stream set back to decimal for the size.
void PrintTo(const Layout& l, std::ostream* os) { *os << "{" << l.offset << ", " << std::hex << l.type << std::dec << ", " << l.size << "}"; }

// A block needs 76 bytes for its header, which decides when a free block can be split. 400 - 300
// leaves 100, enough for a free block of its own. 350 - 300 leaves 50, too little for a header, so
// that block is passed over and the new one goes to the end at 490 + 76 = 566.
TEST_F(IFFResFile2Space, ANewBlockTakesTheFirstFreeBlockThatFitsExactlyOrSplits)
{
    constexpr uint32_t X = kFreeBlockType;
    constexpr uint32_t S = kStrType;
    struct Case {
        const char* what;
        std::vector<uint32_t> freeSizes;  // free blocks between a block at 64 and a last one
        std::vector<Layout> after;        // with 224 data bytes (300 with the header) added
    };
    const Case cases[] = {
        {"100 and 200 merge into 300, taken exactly", {100, 200}, {{64, S, 76}, {140, S, 300}, {440, S, 76}}},
        {"400 splits, leaving a free 100", {400}, {{64, S, 76}, {140, S, 300}, {440, X, 100}, {540, S, 76}}},
        {"350 would leave 50: appended", {350}, {{64, S, 76}, {140, X, 350}, {490, S, 76}, {566, S, 300}}},
    };
    for (const Case& c : cases) {
        std::vector<TreeSetBlock> blocks = {IffResource(1, "first", 0)};
        uint32_t freeBytes = 0;
        for (uint32_t size : c.freeSizes) {
            blocks.push_back(IffFree(size));
            freeBytes += size;
        }
        blocks.push_back(IffResource(2, "last", 0));
        Put(kSpacePath, IffContainer(blocks, '0'));
        IFFResFile2 file;
        ASSERT_EQ(file.Open(kSpacePath), 0) << c.what;
        // Opening the file already adds up its free blocks: 100 and 200 give 300.
        EXPECT_EQ(file.GetResMap()->fFragSize, int32_t(freeBytes)) << c.what;
        Memory::HandleNode* h = IffHandle(IffBytes(224, 0x5A));
        ASSERT_EQ(file.Add(h, kStrRes, 3, StackString<64>("new"), false), 0) << c.what;
        ASSERT_EQ(file.Write(h), 0) << c.what;
        // In these layouts the second block is the new one exactly when it is 300 long. Then 300
        // bytes leave the free total, down to 0 or 100; an appended block leaves it at 350.
        const bool reused = c.after[1].size == 300;
        EXPECT_EQ(file.GetResMap()->fFragSize, int32_t(reused ? freeBytes - 300 : freeBytes)) << c.what;
        ASSERT_EQ(file.Close(), 0) << c.what;
        std::vector<Layout> stored = LayoutOf(Stored(kSpacePath));
        ASSERT_GE(stored.size(), c.after.size()) << c.what;
        // Close adds a map after the resources, so the stored chain is longer than the table's and
        // is cut before comparing. The size check above keeps resize from padding a chain that is
        // too short.
        stored.resize(c.after.size());  // the map block follows
        EXPECT_EQ(stored, c.after) << c.what;
    }
}

// "early" fills 64 to 364, the free block 364 to 664 and "last" 664 to 740. The first new block
// takes the free one exactly and leaves the search point at 364. The search for the second runs
// from there to the end without going round to the 300 bytes freed at 64, so it is appended at
// 740.
TEST_F(IFFResFile2Space, TheSearchStartsAtTheLastAllocationPoint)
{
    // A resource at 64 the size of the free block after it.
    Put(kSpacePath, IffContainer({IffResource(1, "early", 224), IffFree(300), IffResource(2, "last", 0)}, '0'));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kSpacePath), 0);
    Memory::HandleNode* a = IffHandle(IffBytes(224, 1));
    ASSERT_EQ(file.Add(a, kStrRes, 3, StackString<64>("a"), false), 0);
    ASSERT_EQ(file.Write(a), 0);
    EXPECT_EQ(file.GetFileOffset(a), 364);
    // Frees a block of just the size needed next, so that its place in the file is the one reason
    // for not using it.
    ASSERT_EQ(file.Remove(file.GetByID(kStrRes, 1, nullptr)), 0);
    Memory::HandleNode* b = IffHandle(IffBytes(224, 2));
    ASSERT_EQ(file.Add(b, kStrRes, 4, StackString<64>("b"), false), 0);
    ASSERT_EQ(file.Write(b), 0);
    EXPECT_EQ(file.GetFileOffset(b), 740) << "the block freed at 64 lies before the search's start";
    EXPECT_EQ(file.Close(), 0);
}

// With the header, the data of 8 takes 84 bytes and the data of 20 takes 96, so the resource
// cannot stay where it is. "next" ends at 64 + 84 + 76 = 224, where the new block goes.
TEST_F(IFFResFile2Space, AResourceWhoseSizeChangesFreesItsOldBlockInPlace)
{
    Put(kSpacePath, IffContainer({IffResource(1, "grows", 8, 1, kStrType, 0x0300), IffResource(2, "next", 0)}, '0'));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kSpacePath), 0);
    // Language 3 matches the 0x0300 in the stored flags. Those bits must reach the new block too,
    // or the resource could no longer be found under its language.
    Memory::HandleNode* h = file.GetByIDAndLanguage(kStrRes, 1, 3, nullptr);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(Memory::HSetSize_nodbg(h, 20), 0);
    ASSERT_EQ(file.Write(h), 0);
    EXPECT_EQ(file.GetFileOffset(h), 64 + 84 + 76) << "nothing free fits: appended";
    EXPECT_EQ(file.GetResMap()->fFragSize, 84);
    ASSERT_EQ(file.Close(), 0);
    const IffBytes bytes = Stored(kSpacePath);
    const StoredBlock old = StoredBlockAt(bytes, 64);
    EXPECT_EQ(old.type, kFreeBlockType);
    EXPECT_EQ(old.size, 84u);
    EXPECT_EQ(old.flags, 0x0304) << "the free flag added, the other bits kept";
    const StoredBlock moved = StoredBlockAt(bytes, 224);
    EXPECT_EQ(moved.type, kStrType);
    EXPECT_EQ(moved.size, 96u);
    EXPECT_EQ(moved.flags, 0x0300);
}

// 10164 + 76 = 10240, the smallest total that brings on compaction; the next test stays one byte
// below. The total counts, not the largest block, so two separate ones are used.
TEST_F(IFFResFile2Space, CloseCompactsWhenTenThousandTwoHundredFortyBytesAreFree)
{
    // Two free blocks of 10,164 and 76 bytes.
    Put(kSpacePath, IffContainer({IffResource(1, "a", 4, 10), IffFree(10164), IffResource(2, "b", 6, 20), IffFree(76),
                                  IffResource(3, "c", 0)},
                                 '0'));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kSpacePath), 0);
    // A change that moves nothing: the free space is still the file's.
    ASSERT_EQ(file.SetInfo(file.GetByID(kStrRes, 1, nullptr), 1, StackString<64>("renamed"), 0), 0);
    EXPECT_EQ(file.GetResMap()->fFragSize, 10240);
    ASSERT_EQ(file.Close(), 0);

    // The data of 4, 6 and 0 bytes makes blocks of 80, 82 and 76, packed from 64 on: 64 + 80 = 144
    // and 144 + 82 = 226. The map comes last and is taken off before comparing.
    std::vector<Layout> stored = LayoutOf(Stored(kSpacePath));
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[3].type, IffBlockHeader::kMapType);
    stored.pop_back();
    EXPECT_EQ(stored, (std::vector<Layout>{{64, kStrType, 80}, {144, kStrType, 82}, {226, kStrType, 76}}))
        << "no free block left, the resources in their order";

    // Opened again to show that the stored file is sound: the second resource must be found at its
    // new offset with its data moved along, and the rename must have survived the compaction.
    ASSERT_EQ(file.Open(kSpacePath), 0);
    Memory::HandleNode* b = file.GetByID(kStrRes, 2, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(file.GetFileOffset(b), 144);
    EXPECT_EQ(HandleBytes(b), (IffBytes{20, 21, 22, 23, 24, 25}));
    StackString<64> name;
    file.GetName(file.GetByID(kStrRes, 1, nullptr), name);
    EXPECT_STREQ(name.c_str(), "renamed");
    EXPECT_EQ(file.Close(), 0);
}

TEST_F(IFFResFile2Space, BelowTheThresholdTheFreeBlocksStay)
{
    // One free block of 10239 bytes, a single byte short of the total that compacts.
    Put(kSpacePath, IffContainer({IffResource(1, "a", 4), IffFree(10239), IffResource(2, "b", 6)}, '0'));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kSpacePath), 0);
    ASSERT_EQ(file.SetInfo(file.GetByID(kStrRes, 1, nullptr), 1, StackString<64>("renamed"), 0), 0);
    ASSERT_EQ(file.Close(), 0);
    // The map takes the head of the free block; the rest stays free and the
    // resources where they were.
    const std::vector<Layout> stored = LayoutOf(Stored(kSpacePath));
    // The map's 130 bytes run from 144 to 274 and leave 10109 of the free block, which ends at
    // 10383, where the second resource has been all along.
    EXPECT_EQ(stored, (std::vector<Layout>{{64, kStrType, 80},
                                           {144, IffBlockHeader::kMapType, 130},
                                           {274, kFreeBlockType, 10239 - 130},
                                           {10383, kStrType, 82}}));
}

// A size of 0 would make the search step on the spot for ever; the console's
// search had no end there.
TEST_F(IFFResFile2Space, AnImpossibleSizeRefusesANewBlockAndWritesNothing)
{
    // 0 and 3 are smaller than a block's own 76-byte header, and 0x40000001 reaches far beyond
    // this file.
    for (const uint32_t badSize : {0u, 3u, 0x40000001u}) {
        IffBytes bytes = IffContainer({IffResource(1, "a", 0), IffFree(100), IffResource(2, "bad", 8)}, '0');
        // The third block starts at 64 + 76 + 100 = 240. Its size follows the four bytes of the
        // type and is stored high byte first.
        StoreBE32(&bytes[64 + 76 + 100 + 4], badSize);
        Put(kSpacePath, bytes);
        IFFResFile2 file;
        ASSERT_EQ(file.Open(kSpacePath), 0);
        // With its header this needs 276 bytes, more than the free 100, so the search must go on
        // and meet the bad size.
        Memory::HandleNode* h = IffHandle(IffBytes(200, 7));
        ASSERT_EQ(file.Add(h, kStrRes, 5, StackString<64>("n"), false), 0);
        // Add succeeds because it does not look for space yet; the failure comes with the write.
        // The resource then has no offset, and Close tries again, fails too and leaves every
        // stored byte alone, the map included.
        EXPECT_EQ(file.Write(h), -1) << badSize;
        EXPECT_EQ(file.GetFileOffset(h), -1) << badSize;
        EXPECT_EQ(file.Close(), -1) << badSize << ": the resource added could not be stored";
        EXPECT_EQ(Stored(kSpacePath), bytes) << badSize;
    }
}

// The old block was freed before the new one was asked for, so a refusal
// lost the resource; and Close answered 0 whatever Update could not store.
TEST_F(IFFResFile2Space, ARefusedNewBlockLeavesTheStoredResourceAndCloseReportsIt)
{
    // The three ways to ask for a new block: an existing resource that grew, a new handle under an
    // id already stored, and a new id that is left for Close to write.
    enum class Change { kResize, kAddSameID, kAddNewID };
    const struct {
        const char* what;
        Change change;
        // After the failed resize Close answers 0, as Write has already reported the error. The
        // two added resources are still waiting to be stored, so Close answers -1 for them.
        int32_t closed;
    } cases[] = {
        {"a resize written", Change::kResize, 0},
        {"its id added again", Change::kAddSameID, -1},
        {"a new id never written", Change::kAddNewID, -1},
    };
    for (const auto& c : cases) {
        IffBytes bytes = IffContainer({IffResource(1, "a", 8), IffResource(2, "bad", 8)}, '0');
        // The first block takes 76 + 8 = 84 bytes, so the size field spoiled is the one of the
        // second block, at 148 + 4.
        StoreBE32(&bytes[64 + 84 + 4], 0);
        Put(kSpacePath, bytes);
        IFFResFile2 file;
        ASSERT_EQ(file.Open(kSpacePath), 0) << c.what;
        if (c.change == Change::kResize) {
            Memory::HandleNode* h = file.GetByID(kStrRes, 1, nullptr);
            ASSERT_NE(h, nullptr) << c.what;
            ASSERT_EQ(Memory::HSetSize_nodbg(h, 20), 0) << c.what;
            EXPECT_EQ(file.Write(h), -1) << c.what;
        } else {
            const int16_t id = c.change == Change::kAddSameID ? 1 : 5;
            Memory::HandleNode* h = IffHandle(IffBytes(20, 7));
            ASSERT_EQ(file.Add(h, kStrRes, id, StackString<64>("n"), false), 0) << c.what;
            if (c.change == Change::kAddSameID) {
                EXPECT_EQ(file.Write(h), -1) << c.what;
            }
        }
        EXPECT_EQ(file.Close(), c.closed) << c.what;
        // Close lets go of the file even when it reports an error, so a caller cannot put things
        // right and close once more.
        EXPECT_FALSE(file.ValidFile()) << c.what;
        EXPECT_EQ(Stored(kSpacePath), bytes) << c.what << ": the file as it was";
    }
}

// Adding under id 1 replaces the entry in memory while its old block stays in the file. Remove
// therefore has to free that block, 76 + 8 = 84 bytes, although the handle passed to it was never
// written. Otherwise the old resource would be back at the next open.
TEST_F(IFFResFile2Space, RemovingAResourceAddedAgainFreesItsStoredBlock)
{
    Put(kSpacePath, IffContainer({IffResource(1, "a", 8), IffResource(2, "b", 4)}, '0'));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kSpacePath), 0);
    Memory::HandleNode* h = IffHandle(IffBytes(20, 7));
    ASSERT_EQ(file.Add(h, kStrRes, 1, StackString<64>("a"), false), 0);
    EXPECT_EQ(StoredBlockAt(Stored(kSpacePath), 64).type, kStrType) << "kept until the new data is written";
    ASSERT_EQ(file.Remove(h), 0);
    EXPECT_EQ(file.GetResMap()->fFragSize, 84);
    ASSERT_EQ(file.Close(), 0);
    ASSERT_EQ(file.Open(kSpacePath), 0);
    EXPECT_EQ(file.GetByID(kStrRes, 1, nullptr), nullptr) << "removed for good";
    EXPECT_NE(file.GetByID(kStrRes, 2, nullptr), nullptr);
    EXPECT_EQ(file.Close(), 0);
}

// The bad block starts at 64 + 76 + 200 + 80 = 420, and its end cannot be told from its size.
// Compaction moves the second resource from 340 to 140 and ends the file behind it, at 220, so
// nothing from the bad block onwards is carried over.
TEST_F(IFFResFile2Space, CompactionEndsAtAnImpossibleSize)
{
    IffBytes bytes = IffContainer({IffResource(1, "a", 0), IffFree(200), IffResource(2, "b", 4, 9),
                                   IffResource(3, "bad", 8)},
                                  '0');
    StoreBE32(&bytes[64 + 76 + 200 + 80 + 4], 0);
    Put(kSpacePath, bytes);
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kSpacePath), 0);
    ASSERT_EQ(file.Defrag(), 0);
    Memory::HandleNode* b = file.GetByID(kStrRes, 2, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(file.GetFileOffset(b), 140);
    EXPECT_EQ(HandleBytes(b), (IffBytes{9, 10, 11, 12}));
    int32_t size = 0;
    file.GetFileSize(size);
    EXPECT_EQ(size, 64 + 76 + 80);
    EXPECT_EQ(file.GetResMap()->fFragSize, 0);
    EXPECT_EQ(file.Close(), 0);
}

TEST_F(IFFResFile2Space, CompactionWithoutMemoryLeavesTheFileAsItWas)
{
    Put(kSpacePath, IffContainer({IffResource(1, "a", 0), IffFree(200), IffResource(2, "b", 4)}, '0'));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kSpacePath), 0);
    OvHeap::FailWrappersAfterForTest(0);
    // The result is kept in a variable so that the heap works again before anything is checked. A
    // failure setting left on would spread to Close and to later tests.
    const int32_t result = file.Defrag();
    OvHeap::FailWrappersAfterForTest(-1);
    EXPECT_EQ(result, -200);
    // The free total is untouched, so the map still describes the file as it is stored.
    EXPECT_EQ(file.GetResMap()->fFragSize, 200);
    EXPECT_EQ(file.Close(), 0);
}

// The resource removed is the last of its type, so the type goes with it and the other moves up to
// index 1, types being counted from 1. The 80 bytes freed are the header's 76 and the data's 4.
TEST_F(IFFResFile2Space, RemoveFreesTheBlockAndForgetsAnEmptyType)
{
    Put(kSpacePath, IffContainer({IffResource(1, "a", 4), IffResource(2, "b", 4, 1, MakeFourCC('O', 'B', 'J', 'D'))}));
    IFFResFile2 file;
    ASSERT_EQ(file.Open(kSpacePath), 0);
    ASSERT_EQ(file.CountTypes(), 2);
    ASSERT_EQ(file.Remove(file.GetByID(kStrRes, 1, nullptr)), 0);
    EXPECT_EQ(file.CountTypes(), 1);
    EXPECT_EQ(file.GetIndType(1), int32_t(MakeFourCC('O', 'B', 'J', 'D')));
    EXPECT_EQ(file.GetResMap()->fFragSize, 80);
    ASSERT_EQ(file.Close(), 0);
    // Far below the amount that compacts, so the freed block is still at its old place after
    // Close, with just its type changed to free.
    EXPECT_EQ(StoredBlockAt(Stored(kSpacePath), 64).type, kFreeBlockType);
}

}  // namespace
