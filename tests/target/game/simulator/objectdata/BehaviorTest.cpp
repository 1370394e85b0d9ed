// Behaviours: tree ids to namespaces, the shared cache of three trees that
// serves node reads, reachability, cumulative tree versions, look-ups by
// index and by name across the three namespaces, and constants.
#include "target/game/simulator/objectdata/ResourceBehavior.h"

#include "target/game/simulator/objectdata/ObjectDataBehaviorConstants.h"
#include "target/game/simulator/objectdata/ObjectDataBehaviorTree.h"
#include "tests/target/game/simulator/objectdata/TreeWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kNone = Behavior::kNoNamespace;

// Namespace 0 is the global file (set 100); namespace 1 a type's file (set
// 101) whose semi-global file is namespace 2 (set 102); namespace 3 has no
// set of its own and namespace 2 as its semi-global file.
class BehaviorTest : public TreeWorld {
protected:
    // The image and the tree sets are in place before the behaviour is made, because it holds a
    // reference to each of its three sets for as long as it lives.
    void SetUp() override
    {
        TreeWorld::SetUp();
        ObjectDataImage image = Files(4, 0);
        image.files[0].treeSetId = 100;
        image.files[1].treeSetId = 101;
        image.files[1].semiGlobalFile = 2;
        // Id 4100 lies in the private range, so a look-up of these constants goes to namespace 1.
        image.files[1].constants = {{4100, {{11, "a"}, {22, "b"}}, "consts", false}};
        image.files[2].treeSetId = 102;
        image.files[3].semiGlobalFile = 2;
        Load(image);
        // Three trees share a name that differs only in case: 256 here, 4100 in the private set
        // and 8192 in the semi-global one. The name tests use them to tell which namespace is
        // searched first.
        m_global = AddTreeSet(100, {Block(256, Tree({{}}), "Shared"), Block(300, Tree({{}}), "Global only")});
        m_private = AddTreeSet(101, PrivateTrees());
        m_semi = AddTreeSet(102, {Block(8192, Tree({{}}), "shared"), Block(9000, Tree({{}}), "Semi only")});
        m_behavior = MakeBehavior(1);
        ASSERT_NE(m_behavior, nullptr);
    }

    // Trees 4096..4099 of 1, 2, 3 and 4 nodes; 4100 named like a global and a
    // semi-global tree.
    static std::vector<TreeSetBlock> PrivateTrees()
    {
        std::vector<TreeSetBlock> blocks;
        for (int16_t k = 0; k < 4; ++k) {
            // Tree 4096 + k gets k + 1 nodes, so its last valid node number is k. Tree 4099, for
            // example, can be read at node 3 but not at node 4.
            blocks.push_back(Block(uint16_t(4096 + k), Tree(std::vector<AssembledNode>(size_t(k + 1)))));
        }
        blocks.push_back(Block(4100, Tree({{}}), "SHARED"));
        return blocks;
    }

    // The data ids of the cached trees, most recent first.
    static std::vector<ObjectDataID> CachedIDs()
    {
        std::vector<ObjectDataID> ids;
        for (int32_t i = 0; i < Behavior::kCachedTreeCount; ++i) {
            const ObjectDataBehaviorTree* const tree = Behavior::GetCachedTree(i);
            // An empty cache slot is listed as a default id, so the result has kCachedTreeCount
            // entries even when some slots hold no tree.
            ids.push_back(tree ? tree->GetDataID() : ObjectDataID());
        }
        return ids;
    }

    // Whether node of the tree reads through the tree cache.
    bool Reads(int16_t treeID, int32_t node)
    {
        // A read goes through the shared cache and can reorder or replace its entries, so the
        // order of these calls within a test matters.
        BehaviorNode ref;
        return m_behavior->GetNodeRef(treeID, node, &ref) && !ref.IsNull();
    }

    EROrvelTreeSet* m_global = nullptr;
    EROrvelTreeSet* m_private = nullptr;
    EROrvelTreeSet* m_semi = nullptr;
    Behavior* m_behavior = nullptr;
};

TEST_F(BehaviorTest, TreeIdsMapToTheNamespaceOfTheirClass)
{
    // The ids sit on both sides of each class border: 256 to 4095 is global, 4096 to 8191 private
    // and 8192 to 9000 semi-global. 255 and 9001 are the nearest ids outside, and 0 and -1 have no
    // class either.
    const struct {
        int16_t id;
        uint32_t ns;
        int32_t treeClass;
    } cases[] = {
        {255, kNone, 0}, {9001, kNone, 0}, {-1, kNone, 0}, {0, kNone, 0}, {256, 0, 1},  {4095, 0, 1},
        {4096, 1, 2},    {8191, 1, 2},     {8192, 2, 3},   {9000, 2, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_behavior->GetResFileID(c.id), c.ns) << c.id;
        EXPECT_EQ(Behavior::GetTreeClass(c.id), c.treeClass) << c.id;
    }
    // The base id is the first id of a class. Classes outside 1 to 3 give 0, which is no valid
    // tree id.
    EXPECT_EQ(Behavior::GetBaseID(1), 256);
    EXPECT_EQ(Behavior::GetBaseID(2), 4096);
    EXPECT_EQ(Behavior::GetBaseID(3), 8192);
    EXPECT_EQ(Behavior::GetBaseID(0), 0);
    EXPECT_EQ(Behavior::GetBaseID(4), 0);
}

TEST_F(BehaviorTest, TheFirstBehaviourFillsTheCacheAndTheLastEmptiesIt)
{
    // The behaviour made by SetUp is the first user of the cache, so the count already stands at
    // 1.
    EXPECT_EQ(Behavior::GetCacheTreesRefCount(), 1);
    ObjectDataBehaviorTree* const first = Behavior::GetCachedTree(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDataSourceType(), kObjectDataTypeResource);
    MakeBehavior(3);
    EXPECT_EQ(Behavior::GetCacheTreesRefCount(), 2);
    EXPECT_EQ(Behavior::GetCachedTree(0), first) << "filled once";
    // Destroying one of two behaviours must leave the cache alone, because the other still reads
    // through it. The cached trees go when the count reaches 0.
    m_behaviors.pop_back();
    EXPECT_EQ(Behavior::GetCachedTree(0), first);
    m_behaviors.clear();
    EXPECT_EQ(Behavior::GetCacheTreesRefCount(), 0);
    EXPECT_EQ(Behavior::GetCachedTree(0), nullptr);
}

TEST_F(BehaviorTest, AFourthTreeEvictsTheLeastRecentAndAHitReloadsNothing)
{
    EXPECT_TRUE(Reads(4096, 0));  // A
    EXPECT_TRUE(Reads(4097, 1));  // B
    EXPECT_TRUE(Reads(4098, 2));  // C
    EXPECT_EQ(CachedIDs(), (std::vector<ObjectDataID>{{1, 4098}, {1, 4097}, {1, 4096}}));
    // A is now the least recent of the three. Keeping its address lets the test see this same
    // object move to the front on a hit, where a reload could have put A into another entry.
    const ObjectDataBehaviorTree* const entryOfA = Behavior::GetCachedTree(2);

    // From now on a reload would find the namespace's other set, where A
    // has no nodes.
    AddTreeSet(103, {Block(4096, Tree({})), Block(4099, Tree(std::vector<AssembledNode>(4)))});
    m_folder.GetNamespaceSelector(1)->SetTreeSetResource(m_sets.back());
    BehaviorNode node;
    // The hit changes the order to A, C, B, which makes B the next entry to be replaced. Without
    // the move to the front, A would be evicted by the next read.
    ASSERT_TRUE(m_behavior->GetNodeRef(4096, 0, &node));  // A again
    EXPECT_EQ(Behavior::GetCachedTree(0), entryOfA);
    const uint8_t* const data = m_private->GetData();
    EXPECT_TRUE(node.Bytes() > data && node.Bytes() < data + m_private->GetDataSize()) << "the first set's record";

    // D is not cached, so this read does load, and it finds the set that was swapped in. Tree 4099
    // has four nodes there too, so node 3 exists.
    EXPECT_TRUE(Reads(4099, 3));  // D
    EXPECT_EQ(CachedIDs(), (std::vector<ObjectDataID>{{1, 4099}, {1, 4096}, {1, 4098}})) << "B evicted";
}

TEST_F(BehaviorTest, NodeNumbersOutsideTheTreeFailEvenWhenItIsCached)
{
    ASSERT_TRUE(Reads(4097, 0));
    // Tree 4097 has two nodes, so 1 is the last valid number and 2 the first one outside. The
    // range is checked on a cached tree as well as on a newly loaded one.
    EXPECT_TRUE(Reads(4097, 1));
    EXPECT_FALSE(Reads(4097, -1));
    EXPECT_FALSE(Reads(4097, 2)) << "numNodes";
    EXPECT_EQ(CachedIDs()[0], ObjectDataID(1, 4097));
    EXPECT_FALSE(m_behavior->GetNodeRef(4097, 0, nullptr));
    // The node starts out pointing at real bytes, so finding it null afterwards proves that the
    // failing call cleared it.
    BehaviorNode node = BehaviorNode(m_private->GetData());
    EXPECT_FALSE(m_behavior->GetNodeRef(255, 0, &node)) << "a primitive names no tree";
    EXPECT_TRUE(node.IsNull()) << "cleared first";
}

TEST_F(BehaviorTest, AFailedReloadLeavesAnEntryThatMatchesNothing)
{
    ASSERT_TRUE(Reads(4096, 0));
    // 4500 is in the private range, so a namespace is found and the load is tried, but the set has
    // no such tree. The failure must not move the entry it used to the front.
    EXPECT_FALSE(Reads(4500, 0)) << "no such tree";
    EXPECT_EQ(CachedIDs()[0], ObjectDataID(1, 4096)) << "the order is kept";
    // If the failed entry had kept the id 4500, this second read would count as a hit and bring an
    // empty tree to the front.
    EXPECT_FALSE(Reads(4500, 0));
    EXPECT_EQ(CachedIDs()[0], ObjectDataID(1, 4096)) << "the failed entry was not taken for the tree";
    EXPECT_TRUE(Reads(4096, 0));
}

TEST_F(BehaviorTest, GetNodeCopiesTheNode)
{
    // Nothing has been read in this test yet, so no cached 4096 from set 101 can stand in for the
    // tree built here.
    AddTreeSet(104, {Block(4096, Tree({AssembledNode{0x0105, 3, 4, {1, 2, 3, 4}}}))});
    ObjectDataImage image = Files(2, 0);
    image.files[1].treeSetId = 104;
    Load(image);
    Behavior* const behavior = MakeBehavior(1);
    BehaviorNodeRecord copy;
    ASSERT_TRUE(behavior->GetNode(4096, 0, &copy));
    // A node takes 12 bytes: the 16-bit node word, one byte for each of the two transitions, then
    // four 16-bit parameters. Words are stored high byte first, so 0x0105 becomes 01 05.
    EXPECT_EQ((std::vector<uint8_t>(copy.Bytes(), copy.Bytes() + 12)),
              (std::vector<uint8_t>{0x01, 0x05, 0x03, 0x04, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04}));
    EXPECT_FALSE(behavior->GetNode(4096, 1, &copy));
}

TEST_F(BehaviorTest, ANodeIsReachableOnlyFromAnotherNode)
{
    // Node 0 leads to 1 and 2, node 1 to itself, node 3 only to itself.
    AddTreeSet(104, {Block(4096, Tree({AssembledNode{1, 1, 2, {}}, AssembledNode{1, 1, 254, {}},
                                       AssembledNode{1, 255, 254, {}}, AssembledNode{1, 3, 255, {}}}))});
    ObjectDataImage image = Files(2, 0);
    image.files[1].treeSetId = 104;
    Load(image);
    Behavior* const behavior = MakeBehavior(1);
    // The tree has four nodes, so the transitions 254 and 255 lead to none of them. Nodes 1 and 2
    // count as reachable because node 0 leads to both; a link from a node to itself does not
    // count.
    EXPECT_FALSE(behavior->IsNodeReachable(4096, 0)) << "nothing leads back to the entry";
    EXPECT_TRUE(behavior->IsNodeReachable(4096, 1));
    EXPECT_TRUE(behavior->IsNodeReachable(4096, 2));
    EXPECT_FALSE(behavior->IsNodeReachable(4096, 3)) << "only from itself";
    EXPECT_FALSE(behavior->IsNodeReachable(4096, 4));
    EXPECT_FALSE(behavior->IsNodeReachable(4097, 0));
}

TEST_F(BehaviorTest, TheCumulativeVersionWalksEveryCalledTreeOnce)
{
    // 4096 (version 3) calls 4097 (1) twice and 4098 (2), which calls 4096.
    std::vector<TreeSetBlock> blocks = {Block(4096, Tree({Call(4097, 1), Call(4098, 2), Call(4097)}, 3)),
                                        Block(4097, Tree({{}}, 1)),
                                        Block(4098, Tree({Call(int16_t(0x8000 | 4096))}, 2))};
    // 4099 (version 1) calls a missing global tree and 257 trees whose
    // version word 0x1FF reads as 255.
    std::vector<AssembledNode> calls = {Call(300)};
    // The number of trees is chosen to overflow the low half: 257 x 255 is 65535, and the caller's
    // own version 1 makes it 65536.
    for (int16_t id = 4200; id < 4200 + 257; ++id) {
        calls.push_back(Call(id));
        blocks.push_back(Block(uint16_t(id), Tree({{}}, 0x1FF)));
    }
    blocks.push_back(Block(4099, Tree(calls, 1)));
    AddTreeSet(104, blocks);
    ObjectDataImage image = Files(2, 0);
    image.files[1].treeSetId = 104;
    Load(image);
    Behavior* const behavior = MakeBehavior(1);
    // The tree's own version goes into the upper half, and the versions of all trees reached,
    // itself included, are added below it. 4097 is called twice but adds 1 once, and the call from
    // 4098 back to 4096 must not start the walk again. Bit 15 of that call's word is ignored.
    EXPECT_EQ(behavior->GetCumulativeTreeVersion(4096), 196614) << "3 x 65536 + 3 + 1 + 2";
    EXPECT_EQ(behavior->GetCumulativeTreeVersion(4097), 65536 + 1);
    // The missing tree 300 adds nothing. The own version gives 0x10000 and the sum another
    // 0x10000, so the carry runs into the upper half and is not cut off.
    EXPECT_EQ(behavior->GetCumulativeTreeVersion(4099), 0x20000) << "1 + 257 x 255 carries into bit 16";
    EXPECT_EQ(behavior->GetCumulativeTreeVersion(4500), 0) << "missing";
}

TEST_F(BehaviorTest, NamesArePrivateFirstThenSemiGlobalThenGlobal)
{
    // The private tree is stored as "SHARED", so the match ignores case, and it wins over 8192 and
    // 256, which bear the same name.
    EXPECT_EQ(m_behavior->GetTreeIDByName("shared"), 4100);
    EXPECT_EQ(m_behavior->GetTreeIDByName("semi ONLY"), 9000);
    EXPECT_EQ(m_behavior->GetTreeIDByName("Global only"), 300);
    EXPECT_EQ(m_behavior->GetTreeIDByNameFast("nothing"), 0);

    // Namespace 3 has no private set, so the search passes on to the semi-global set and finds
    // 8192 before the global 256.
    Behavior* const withoutPrivate = MakeBehavior(3);
    EXPECT_EQ(withoutPrivate->GetTreeIDByName("shared"), 8192);
    EXPECT_EQ(withoutPrivate->GetTreeIDByName("Global only"), 300);
    EXPECT_EQ(withoutPrivate->CountTrees(Behavior::kPrivateClass), 0);
}

TEST_F(BehaviorTest, TreesAreCountedAndFoundByIndexPerClass)
{
    const struct {
        int32_t treeClass;
        int32_t count;
        int16_t firstID;
    } cases[] = {{1, 2, 256}, {2, 5, 4096}, {3, 2, 8192}, {0, 0, 0}, {4, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_behavior->CountTrees(c.treeClass), c.count) << c.treeClass;
        ConsoleAutoRefCount<ObjectDataBehaviorTree> tree;
        // A firstID of 0 marks a class that does not exist, so the same column says whether the
        // look-up should succeed.
        EXPECT_EQ(m_behavior->GetTreeByIndex(1, c.treeClass, tree.AsPPTypeParam()), c.firstID != 0) << c.treeClass;
        if (c.firstID != 0) {
            EXPECT_EQ(tree->GetDataID().GetResourceID(), uint16_t(c.firstID));
        }
    }
    ConsoleAutoRefCount<ObjectDataBehaviorTree> tree;
    // The private class has five trees, so indices 1 to 5 are valid, and 0 and 6 lie just outside.
    EXPECT_FALSE(m_behavior->GetTreeByIndex(0, 2, tree.AsPPTypeParam()));
    EXPECT_FALSE(m_behavior->GetTreeByIndex(6, 2, tree.AsPPTypeParam()));
}

TEST_F(BehaviorTest, TheBehaviourHoldsItsThreeSetsWhileItLives)
{
    // The counts are compared by difference, since other holders have references of their own to
    // these sets.
    const int16_t globalRefs = m_global->GetNumRefs();
    const int16_t privateRefs = m_private->GetNumRefs();
    const int16_t semiRefs = m_semi->GetNumRefs();
    m_behaviors.clear();
    EXPECT_EQ(m_global->GetNumRefs(), globalRefs - 1);
    EXPECT_EQ(m_private->GetNumRefs(), privateRefs - 1);
    EXPECT_EQ(m_semi->GetNumRefs(), semiRefs - 1);
}

TEST_F(BehaviorTest, ConstantsComeFromTheNamespaceOfTheirIdWithAReference)
{
    ObjectDataBehaviorConstants* constants = nullptr;
    ASSERT_TRUE(m_behavior->GetConstants(4100, &constants));
    ASSERT_NE(constants, nullptr);
    EXPECT_EQ(constants->GetValue(1), 22);
    // Release returns the count that remains. The caller must give back the reference GetConstants
    // handed out, and the 1 left over belongs to the selector.
    EXPECT_EQ(constants->Release(), 1u) << "the namespace selector keeps its own";
    EXPECT_FALSE(m_behavior->GetConstants(4101, &constants));
    // The pointer still held the earlier address, so a failed look-up resets it to null.
    EXPECT_EQ(constants, nullptr);
    EXPECT_FALSE(m_behavior->GetConstants(8192, &constants)) << "the semi-global file has none";
}

}  // namespace
