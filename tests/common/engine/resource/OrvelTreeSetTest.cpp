/*
 * Builds tree-set containers in memory, wraps them as resource entries, loads them into an
 * EROrvelTreeSet and asks for trees by id, index or name. Most tests take the same path: Tree
 * makes a block, Container packs the blocks, EntryOf adds the data header, and LoadEntry reads the
 * result from a memory file. The bad-input tests alter single bytes between those steps, so the
 * refusal can be traced to the altered field. Two tests start from an older entry form, which has
 * its own preamble and name before the container. The last test watches the process-wide block
 * registry and heap count, so it takes its baseline before the set is built.
 */
#include "common/engine/resource/OrvelTreeSet.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/EMemoryStreams.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "tools/DataHeaderWriter.h"
#include "tools/TreeSetWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A stored tree record with no nodes; tag marks it in its type byte so a test
// can tell which block a lookup returned.
std::vector<uint8_t> TreeRecord(uint8_t tag)
{
    // The tag sits at byte 4, the byte TagOf reads back. The rest is the same in each record, so
    // two records differ only by their tag.
    return {0x80, 0x02, 0x00, 0x00, tag, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
}

// The block's type is left at its default, which the set counts as a tree.
// OtherBlocksAreSteppedOverBySize sets another type to get a block that is not one.
TreeSetBlock Tree(uint16_t id, const std::string& name, uint8_t tag = 0)
{
    TreeSetBlock block;
    block.id = id;
    block.name = name;
    block.data = TreeRecord(tag);
    return block;
}

// Blocks are passed in the caller's order, which the tests use to tell file order from id order. A
// builder failure is reported here but does not stop the caller.
std::vector<uint8_t> Container(const std::vector<TreeSetBlock>& blocks)
{
    std::vector<uint8_t> container;
    EXPECT_TRUE(BuildTreeSetContainer(blocks, container).Ok());
    return container;
}

// The version and signature select the current entry form. The older form is built by
// BuildOlderTreeSetEntry instead and doesn't pass through here.
std::vector<uint8_t> EntryOf(const std::vector<uint8_t>& container)
{
    std::vector<uint8_t> entry;
    DataHeaderFields header;
    header.version = kOrvelTreeSetVersion;
    header.signature = kOrvelTreeSetSignature;
    header.name = "trees";
    EXPECT_TRUE(BuildDataEntry(header, container, entry).Ok());
    return entry;
}

// The file lives only for this call, and callers often pass a temporary entry, so what the set
// returns later must come from its own copy of the bytes.
bool LoadEntry(EROrvelTreeSet& set, const std::vector<uint8_t>& entry)
{
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    return set.Load(file, uint32_t(entry.size()));
}

// 0xFF stands for a missing record. The tags used here run from 0 to 59, so a null lookup can't be
// mistaken for a tagged tree.
uint8_t TagOf(const uint8_t* record) { return record ? record[4] : 0xFF; }

// Where the first block after the file header keeps its size word and name.
constexpr uint32_t kFirstBlock = kIffContainerHeaderSize;

// The blocks go in as 300, 12, 57 and must come out as 12, 57, 300, since indexes count from 1 in
// rising id order. An index of 0, 4 or -1 gives 0, which therefore can't be told from a tree whose
// id is 0.
TEST(OrvelTreeSetTest, IndexFollowsIdOrderAndIsZeroOutsideOneToCount)
{
    EROrvelTreeSet set;
    ASSERT_TRUE(LoadEntry(set, EntryOf(Container({Tree(300, "c"), Tree(12, "a"), Tree(57, "b")}))));
    ASSERT_EQ(set.GetNumTrees(), 3u);
    EXPECT_EQ(set.GetTreeIDByIndex(1), 12);
    EXPECT_EQ(set.GetTreeIDByIndex(2), 57);
    EXPECT_EQ(set.GetTreeIDByIndex(3), 300);
    EXPECT_EQ(set.GetTreeIDByIndex(0), 0);
    EXPECT_EQ(set.GetTreeIDByIndex(4), 0);
    EXPECT_EQ(set.GetTreeIDByIndex(-1), 0);
}

// The whole container is kept as loaded, byte for byte, and a lookup returns a pointer into it.
// The pointer is thus good only as long as the set holds that block.
TEST(OrvelTreeSetTest, TreeByIdPointsAtItsStoredRecordInsideTheLoadedBlock)
{
    const std::vector<uint8_t> container = Container({Tree(300, "c", 3), Tree(12, "a", 1), Tree(57, "b", 2)});
    EROrvelTreeSet set;
    ASSERT_TRUE(LoadEntry(set, EntryOf(container)));
    EXPECT_EQ(set.GetResSize(), container.size());
    ASSERT_EQ(set.GetDataSize(), container.size());
    EXPECT_EQ(std::memcmp(set.GetData(), container.data(), container.size()), 0);

    uint32_t size = 0;
    const uint8_t* tree = set.GetBehaviorTree(57, &size);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(size, TreeRecord(2).size());
    EXPECT_EQ(std::memcmp(tree, TreeRecord(2).data(), size), 0);
    // Both ends are checked: the record starts no earlier than the block and its last byte lies
    // inside it.
    EXPECT_GE(tree, set.GetData());
    EXPECT_LE(tree + size, set.GetData() + set.GetDataSize());
    EXPECT_EQ(TagOf(set.GetBehaviorTree(12)), 1);
    EXPECT_EQ(TagOf(set.GetBehaviorTree(300)), 3);
    EXPECT_EQ(TagOf(set.GetBehaviorTreeByIndex(3)), 3);
    EXPECT_EQ(set.GetBehaviorTreeByIndex(4), nullptr);
}

// The ids are the direct neighbours of 12, 57 and 300, where a search by halves would go wrong by
// one, with 0 and 65536, the first value past a 16-bit id.
TEST(OrvelTreeSetTest, IdsThatMatchNoTreeGiveNull)
{
    EROrvelTreeSet set;
    ASSERT_TRUE(LoadEntry(set, EntryOf(Container({Tree(300, "c"), Tree(12, "a"), Tree(57, "b")}))));
    for (const int32_t id : {0, 11, 13, 56, 58, 299, 301, 65536}) {
        // Starting at 99 shows that a failed lookup writes 0 to the size and doesn't just leave it
        // alone.
        uint32_t size = 99;
        EXPECT_EQ(set.GetBehaviorTree(id, &size), nullptr) << id;
        EXPECT_EQ(size, 0u) << id;
    }
    // A set that was never loaded answers lookups in the same way as a miss.
    EROrvelTreeSet empty;
    EXPECT_EQ(empty.GetBehaviorTree(12), nullptr);
    EXPECT_EQ(empty.GetTreeIDByIndex(1), 0);
}

// In id order the names are MAIN (9), Dup (20), dup (40). "DUP" gives 20 although 40 comes first
// in the file, so the search follows the sorted directory. "mai" and "mainx" fail because the
// whole name must match.
TEST(OrvelTreeSetTest, NamesMatchIgnoringCaseAndTheFirstInIdOrderWins)
{
    EROrvelTreeSet set;
    ASSERT_TRUE(LoadEntry(set, EntryOf(Container({Tree(40, "dup"), Tree(9, "MAIN"), Tree(20, "Dup")}))));
    EXPECT_EQ(set.GetTreeIDByName("Main"), 9);
    EXPECT_EQ(set.GetTreeIDByName("main"), 9);
    EXPECT_EQ(set.GetTreeIDByName("DUP"), 20);
    EXPECT_EQ(set.GetTreeIDByName("mai"), 0);
    EXPECT_EQ(set.GetTreeIDByName("mainx"), 0);
    EXPECT_EQ(set.GetTreeIDByName(""), 0);
    EXPECT_EQ(set.GetTreeIDByName(nullptr), 0);
}

// The foreign block lies between two trees and has 200 bytes of data, so tree 7 is found only if
// the walk moves on by that block's own size. It also carries id 12, which must not become a tree
// id.
TEST(OrvelTreeSetTest, OtherBlocksAreSteppedOverBySize)
{
    TreeSetBlock strings;
    strings.type = MakeFourCC('S', 'T', 'R', '#');
    strings.id = 12;
    strings.name = "not a tree";
    strings.data.assign(200, 0x42);
    EROrvelTreeSet set;
    ASSERT_TRUE(LoadEntry(set, EntryOf(Container({Tree(5, "a", 1), strings, Tree(7, "b", 2)}))));
    ASSERT_EQ(set.GetNumTrees(), 2u);
    EXPECT_EQ(set.GetBehaviorTree(12), nullptr);
    EXPECT_EQ(TagOf(set.GetBehaviorTree(7)), 2);
}

TEST(OrvelTreeSetTest, ContainersTooShortForABlockHoldNoTrees)
{
    // The last size leaves 75 bytes after the first 64, a length that kBadContainers also treats
    // as below a block header. Such a remainder ends the walk and the load succeeds with no trees,
    // unlike a block that has a header but runs past the data.
    for (const uint32_t size : {0u, 10u, 64u, 64u + 75u}) {
        std::vector<uint8_t> container = Container({Tree(5, "a")});
        container.resize(size);
        EROrvelTreeSet set;
        EXPECT_TRUE(LoadEntry(set, EntryOf(container))) << size;
        EXPECT_EQ(set.GetNumTrees(), 0u) << size;
        EXPECT_EQ(set.GetBehaviorTree(5), nullptr) << size;
    }
}

TEST(OrvelTreeSetTest, EqualIdsKeepTheirFileOrder)
{
    // Enough trees that an unstable sort would reorder equal ids.
    std::vector<TreeSetBlock> blocks;
    // The ids repeat as 3, 2, 1, giving twenty trees for each, while the tag rises with file
    // position. After sorting, id 1 should hold tags 2, 5, 8 and so on up to 59.
    for (uint8_t i = 0; i < 60; ++i) blocks.push_back(Tree(uint16_t(3 - i % 3), "t", i));
    EROrvelTreeSet set;
    ASSERT_TRUE(LoadEntry(set, EntryOf(Container(blocks))));
    ASSERT_EQ(set.GetNumTrees(), 60u);
    int32_t lastId = 0;
    int32_t lastTag = -1;
    for (int32_t index = 1; index <= 60; ++index) {
        const int32_t id = set.GetTreeIDByIndex(index);
        const int32_t tag = TagOf(set.GetBehaviorTreeByIndex(index));
        ASSERT_GE(id, lastId);
        // Tags are compared only within one id. At a change of id the tag drops, for example from
        // 59 at index 20 to 1 at index 21.
        if (id == lastId) {
            EXPECT_GT(tag, lastTag) << "index " << index;
        }
        lastId = id;
        lastTag = tag;
    }
}

// Each case spoils a good two-tree container; the set must refuse it whole.
struct BadContainer {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. The same type serves
    // kBadOlderEntries, where the bytes are a whole entry and not a container.
    void (*spoil)(std::vector<uint8_t>& container);
};

// The size word is 4 bytes into a block and counts from the block's start. The container size less
// kFirstBlock would just reach the end, so one more is the smallest overrun. A size of 0 would
// keep a walk on the same block for good.
const BadContainer kBadContainers[] = {
    {"block size 0", [](std::vector<uint8_t>& c) { StoreBE32(&c[kFirstBlock + 4], 0); }},
    {"block size below its header", [](std::vector<uint8_t>& c) { StoreBE32(&c[kFirstBlock + 4], 75); }},
    {"block size past the data",
     [](std::vector<uint8_t>& c) { StoreBE32(&c[kFirstBlock + 4], uint32_t(c.size() - kFirstBlock + 1)); }},
    {"second block past the data", [](std::vector<uint8_t>& c) { c.pop_back(); }},
    {"name without terminator",
     [](std::vector<uint8_t>& c) { std::memset(&c[kFirstBlock + IffBlockHeader::kNameOffset], 'x', 64); }},
};

TEST(OrvelTreeSetTest, BadBlocksRefuseTheWholeSet)
{
    for (const BadContainer& bad : kBadContainers) {
        std::vector<uint8_t> container = Container({Tree(5, "a"), Tree(7, "b")});
        // The damage is done before EntryOf wraps the bytes, so the data header agrees with them
        // and the refusal has to come from reading the blocks.
        bad.spoil(container);
        EROrvelTreeSet set;
        EXPECT_FALSE(LoadEntry(set, EntryOf(container))) << bad.what;
        EXPECT_EQ(set.GetNumTrees(), 0u) << bad.what;
        EXPECT_EQ(set.GetData(), nullptr) << bad.what;
        EXPECT_EQ(set.GetBehaviorTree(5), nullptr) << bad.what;
    }
}

// Neither load merges with what was there: tree 5 is gone after the second, and trees 8 and 9 are
// gone after the third, even though that one fails.
TEST(OrvelTreeSetTest, ALoadReplacesThePreviousSetAndAFailedOneLeavesItEmpty)
{
    EROrvelTreeSet set;
    ASSERT_TRUE(LoadEntry(set, EntryOf(Container({Tree(5, "a")}))));
    ASSERT_TRUE(LoadEntry(set, EntryOf(Container({Tree(8, "b"), Tree(9, "c")}))));
    EXPECT_EQ(set.GetNumTrees(), 2u);
    EXPECT_EQ(set.GetBehaviorTree(5), nullptr);
    EXPECT_EQ(set.GetTreeIDByName("a"), 0);

    std::vector<uint8_t> bad = Container({Tree(5, "a")});
    StoreBE32(&bad[kFirstBlock + 4], 0);
    EXPECT_FALSE(LoadEntry(set, EntryOf(bad)));
    EXPECT_EQ(set.GetNumTrees(), 0u);
    EXPECT_EQ(set.GetBehaviorTree(8), nullptr);
}

TEST(OrvelTreeSetTest, OlderFormReadsTheContainerAfterItsName)
{
    std::vector<uint8_t> entry;
    ASSERT_TRUE(BuildOlderTreeSetEntry("global", {Tree(300, "c", 3), Tree(12, "Go", 1)}, entry).Ok());
    EROrvelTreeSet set;
    ASSERT_TRUE(LoadEntry(set, entry));
    // 20 bytes of preamble and 7 for "global" with its terminator come before the container and
    // are not part of the resource size.
    EXPECT_EQ(set.GetResSize(), entry.size() - 20 - 7);
    EXPECT_EQ(set.GetTreeIDByIndex(1), 12);
    EXPECT_EQ(set.GetTreeIDByName("go"), 12);
    EXPECT_EQ(TagOf(set.GetBehaviorTree(300)), 3);
}

TEST(OrvelTreeSetTest, OlderFormMarkedEmptyLoadsNoTrees)
{
    // Six bytes are accepted here although a normal older entry cut to 19 is refused, so the
    // marked form must be recognised before the full preamble is asked for.
    const std::vector<uint8_t> entry = {0x20, 0x46, 0x46, 0x49, 0x00, 0x00};
    EROrvelTreeSet set;
    EXPECT_TRUE(LoadEntry(set, entry));
    EXPECT_EQ(set.GetNumTrees(), 0u);
}

// Each case spoils a good older-form entry of one tree named "a".
const BadContainer kBadOlderEntries[] = {
    {"length past the entry", [](std::vector<uint8_t>& e) { StoreBE32(&e[16], uint32_t(e.size() - 20 + 1)); }},
    {"length 0", [](std::vector<uint8_t>& e) { StoreBE32(&e[16], 0); }},
    {"name without terminator within the length",
     [](std::vector<uint8_t>& e) {
         // The length word at byte 16 counts from byte 20, where the name starts. With a length of
         // 3 only bytes 20 to 22 may be searched, and the write below removes the terminator of
         // the one-letter name at byte 21.
         StoreBE32(&e[16], 3);
         e[20 + 1] = 'x';
     }},
    {"preamble cut short", [](std::vector<uint8_t>& e) { e.resize(19); }},
    {"first word cut short", [](std::vector<uint8_t>& e) { e.resize(3); }},
};

TEST(OrvelTreeSetTest, BadOlderFormsAreRefused)
{
    // These entries are spoiled directly, with no data header around them, and the name "n" puts
    // its terminator at byte 21.
    for (const BadContainer& bad : kBadOlderEntries) {
        std::vector<uint8_t> entry;
        ASSERT_TRUE(BuildOlderTreeSetEntry("n", {Tree(5, "a")}, entry).Ok());
        bad.spoil(entry);
        EROrvelTreeSet set;
        EXPECT_FALSE(LoadEntry(set, entry)) << bad.what;
        EXPECT_EQ(set.GetNumTrees(), 0u) << bad.what;
        EXPECT_EQ(set.GetData(), nullptr) << bad.what;
    }
}

TEST(OrvelTreeSetTest, RegistersAsAResourceKind)
{
    EXPECT_STREQ(EROrvelTreeSet::m_typeInfo.GetName(), "EROrvelTreeSet");
    EXPECT_EQ(EROrvelTreeSet::m_typeInfo.GetBaseClass(), &EResource::m_typeInfo);
}

// Both directions set the stream's error and leave its position at 0, so a caller has to check the
// stream to notice that nothing was moved.
TEST(OrvelTreeSetTest, StreamingASetIsAnErrorThatMovesNoBytes)
{
    EROrvelTreeSet set;
    ASSERT_TRUE(LoadEntry(set, EntryOf(Container({Tree(1, "a")}))));
    uint8_t bytes[16] = {};
    EMemoryBufferWriteStream out(bytes, sizeof bytes);
    set.Write(out);
    EXPECT_TRUE(out.HasError());
    EXPECT_EQ(out.GetPos(), 0);
    EMemoryReadStream in(bytes, sizeof bytes);
    set.Read(in);
    EXPECT_TRUE(in.HasError());
    EXPECT_EQ(in.GetPos(), 0);
    EXPECT_EQ(set.GetNumTrees(), 1u) << "the set is unchanged";
}

TEST(OrvelTreeSetTest, BothBlocksAreEnteredWhileTheyLiveAndDestructFreesThem)
{
    // The registry is shared by the whole process; clearing it makes the count of 2 below belong
    // to this set alone.
    ResetLoadedBlocks();
    const int64_t heapBlocks = ContainerHeapBlocksInUse();
    alignas(EROrvelTreeSet) uint8_t storage[sizeof(EROrvelTreeSet)];
    // Construct and Destruct work on storage the caller provides, so the set is ended by hand and
    // the buffer itself is never freed.
    EROrvelTreeSet::Construct(storage);
    auto* const set = reinterpret_cast<EROrvelTreeSet*>(storage);
    ASSERT_TRUE(LoadEntry(*set, EntryOf(Container({Tree(300, "c"), Tree(12, "a")}))));
    EXPECT_EQ(LoadedBlockCount(), 2u);
    uint32_t size = 0;
    const uint8_t* const tree = set->GetBehaviorTree(12, &size);
    ELoadedBlockInfo info;
    // The lookup is given an address inside the container and not its start, so the registry has
    // to match by range. The entry it finds names the set as owner and the start of the container
    // as its block.
    ASSERT_TRUE(FindLoadedBlock(tree, size, &info));
    EXPECT_EQ(info.pOwner, set);
    EXPECT_EQ(info.kind, kOrvelTreeSetManagerType);
    EXPECT_EQ(info.block.pBytes, set->GetData());

    EROrvelTreeSet::Destruct(storage);
    EXPECT_EQ(LoadedBlockCount(), 0u);
    EXPECT_EQ(ContainerHeapBlocksInUse(), heapBlocks) << "the container and the directory are freed";
}

}  // namespace
