// Behaviour-tree records and tree objects: the counts each record version
// gives, the tree version's byte, node words, loads by id, by index and
// through the namespace's shared set, records that do not fit their block,
// the objects' references and their pool.
#include "target/game/simulator/objectdata/ResourceBehaviorTree.h"

#include "common/base/tovalloc/FastAllocPool.h"
#include "target/game/simulator/objectdata/NamespaceSelector.h"
#include "tests/target/game/simulator/objectdata/TreeWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A failed assembly is reported but does not stop the test, so the caller still gets whatever
// bytes were written.
std::vector<uint8_t> Assembled(const AssembledTree& tree)
{
    std::vector<uint8_t> record;
    EXPECT_TRUE(AssembleTree(tree, record).Ok());
    return record;
}

// The view reads the vector's bytes in place, so the record must outlive the view and any node
// taken from it.
OrvelBehaviorTree ViewOf(const std::vector<uint8_t>& record)
{
    return OrvelBehaviorTree::InBlock(record.data(), uint32_t(record.size()));
}

TEST(OrvelBehaviorTreeTest, TheRecordVersionDecidesTheCounts)
{
    // Version 0x8000 gives 4 parameters and no locals whatever is stored. 0x8001 caps both counts
    // at 4, so 9 becomes 4 while 2 and 3 stay. The other versions return the stored counts, even
    // 200. Read as signed numbers, 0x8000 and 0x8001 are the two lowest versions.
    const struct {
        uint16_t version;
        uint8_t storedParams, storedLocals;
        uint8_t params, locals;
    } cases[] = {
        {0x8000, 7, 7, 4, 0}, {0x8000, 0, 3, 4, 0}, {0x8001, 9, 9, 4, 4},  {0x8001, 2, 3, 2, 3},
        {0x8002, 9, 9, 9, 9}, {0x0005, 2, 3, 2, 3}, {0x7FFF, 200, 8, 200, 8},
    };
    for (const auto& c : cases) {
        AssembledTree tree;
        tree.structVersion = int16_t(c.version);
        tree.numParams = c.storedParams;
        tree.numLocals = c.storedLocals;
        const std::vector<uint8_t> record = Assembled(tree);
        const OrvelBehaviorTree view = ViewOf(record);
        ASSERT_FALSE(view.IsNull());
        EXPECT_EQ(view.GetNumParams(), c.params) << std::hex << c.version;
        EXPECT_EQ(view.GetNumLocals(), c.locals) << std::hex << c.version;
    }
}

TEST(OrvelBehaviorTreeTest, OnlyTheLowByteOfTheTreeVersionIsRead)
{
    AssembledTree tree;
    tree.treeVersion = 0x00001234;
    const std::vector<uint8_t> record = Assembled(tree);
    // The version is a 32-bit number at bytes 8 to 11, high byte first, so its low byte 0x34 comes
    // last and is the one returned.
    EXPECT_EQ(record[8], 0x00);
    EXPECT_EQ(record[11], 0x34);
    EXPECT_EQ(ViewOf(record).GetTreeVersion(), 0x34);
}

TEST(OrvelBehaviorTreeTest, BitFifteenOfTheNodeWordIsIgnored)
{
    // Clearing bit 15 turns 0x8105 into 0x0105, which is 261, and 0x8000 into 0. Codes up to 255
    // are primitives and 256 is the first tree id, so both sides of that border are tried.
    const struct {
        uint16_t word;
        int16_t code;
        bool primitive;
    } cases[] = {{0x8105, 261, false}, {0x0005, 5, true}, {0x00FF, 255, true}, {0x0100, 256, false}, {0x8000, 0, true}};
    for (const auto& c : cases) {
        AssembledTree tree;
        tree.nodes = {AssembledNode{int16_t(c.word), 1, 2, {}}};
        const std::vector<uint8_t> record = Assembled(tree);
        const BehaviorNode node = ViewOf(record).GetNode(0);
        // Both getters return the same masked word. IsPrimitive tells the caller which of the two
        // readings applies.
        EXPECT_EQ(node.GetPrimCode(), c.code) << std::hex << c.word;
        EXPECT_EQ(node.GetTreeID(), c.code) << std::hex << c.word;
        EXPECT_EQ(node.IsPrimitive(), c.primitive) << std::hex << c.word;
    }
}

TEST(OrvelBehaviorTreeTest, NodesAreReadAsStoredAndOnlyInsideTheCount)
{
    AssembledTree tree;
    tree.nodes = {AssembledNode{3, 1, 253, {0x0102, -2, 0x7FFF, 0}}, AssembledNode{300, 254, 255, kDefaultTreeCallParams}};
    const std::vector<uint8_t> record = Assembled(tree);
    // The header takes 12 bytes and each node another 12, so two nodes make 36.
    ASSERT_EQ(record.size(), 12u + 2 * 12u);
    // The negative parameter -2 is stored as FF FE and the transition 253 as FD, which shows that
    // words are written high byte first and transitions as single unsigned bytes.
    const std::vector<uint8_t> firstNode = {0x00, 0x03, 0x01, 0xFD, 0x01, 0x02, 0xFF, 0xFE, 0x7F, 0xFF, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 12, record.begin() + 24), firstNode);

    const OrvelBehaviorTree view = ViewOf(record);
    EXPECT_EQ(view.GetNode(0).GetFalseTrans(), kBehaviorErrorTarget);
    EXPECT_EQ(view.GetNode(0).GetParam(1), -2);
    EXPECT_FALSE(view.GetNode(0).IsDefaultParam());
    EXPECT_TRUE(view.GetNode(1).IsDefaultParam());
    // Numbers outside 0 to 1 give a null node instead of bytes from beyond the record.
    EXPECT_TRUE(view.GetNode(-1).IsNull());
    EXPECT_TRUE(view.GetNode(2).IsNull());
}

TEST(OrvelBehaviorTreeTest, ARecordWhoseNodesDoNotFitItsBlockHasNoView)
{
    AssembledTree tree;
    tree.nodes.resize(3);
    std::vector<uint8_t> record = Assembled(tree);
    // Three nodes need 12 + 3 x 12 = 48 bytes. 47 cuts the last node short by one byte, and 11
    // does not even cover the header.
    EXPECT_FALSE(OrvelBehaviorTree::InBlock(record.data(), 48).IsNull());
    EXPECT_TRUE(OrvelBehaviorTree::InBlock(record.data(), 47).IsNull());
    EXPECT_TRUE(OrvelBehaviorTree::InBlock(record.data(), 11).IsNull());
    // The node count is a signed 16-bit number at bytes 2 and 3, so 0xFFFF reads as -1. It has to
    // be refused by itself, since a negative count would make the needed size look small enough to
    // fit.
    StoreBE16(&record[2], 0xFFFF);
    EXPECT_TRUE(OrvelBehaviorTree::InBlock(record.data(), 48).IsNull()) << "a negative count";
    // A tree without nodes is valid and needs only its 12-byte header.
    StoreBE16(&record[2], 0);
    EXPECT_FALSE(OrvelBehaviorTree::InBlock(record.data(), 12).IsNull());
}

// Namespace 0 is the global file and names set 100; namespace 1 names set
// 101, which holds private trees 4096..4098; namespace 2 names no set.
class BehaviorTreeTest : public TreeWorld {
protected:
    void SetUp() override
    {
        TreeWorld::SetUp();
        ObjectDataImage image = Files(3, 0);
        image.files[0].treeSetId = 100;
        image.files[1].treeSetId = 101;
        Load(image);
        m_global = AddTreeSet(100, {Block(300, Tree({}))});
        // The blocks are given out of id order, so that the index test can tell sorting by id from
        // the order of storage. Node counts and versions differ as well, so each tree can be
        // recognised by them.
        m_private = AddTreeSet(101, {Block(4098, Tree({{}, {}}, 7)), Block(4096, Tree({{}}, 5)),
                                     Block(4097, Tree({{}, {}, {}}, 6))});
    }

    // A tree object of the resource provider, the caller's reference held.
    static ConsoleAutoRefCount<ObjectDataBehaviorTree> NewTree()
    {
        ConsoleAutoRefCount<ObjectDataBehaviorTree> tree;
        // The id passed here loads nothing: the new tree reports ObjectDataID(0, 0) until one of
        // its load methods succeeds. The tests therefore choose the tree to load themselves.
        GetSmartDataFactory()->CreateObject(IID_BehaviorTree, ObjectDataID(1, 4096), tree.AsPPVoidParam());
        return tree;
    }

    EROrvelTreeSet* m_global = nullptr;
    EROrvelTreeSet* m_private = nullptr;
};

TEST_F(BehaviorTreeTest, TheFactoryMakesAnEmptyResourceTree)
{
    const ConsoleAutoRefCount<ObjectDataBehaviorTree> tree = NewTree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetDataSourceType(), kObjectDataTypeResource);
    EXPECT_EQ(tree->GetDataID(), ObjectDataID(0, 0));
    EXPECT_TRUE(tree->GetData().IsNull());
    EXPECT_EQ(tree->GetNumNodes(), 0);
    StackString<64> name("kept");
    // Without a name the call fails and leaves the caller's buffer as it was, so the result must
    // be checked before the text is used.
    EXPECT_FALSE(tree->GetResourceName(name));
    EXPECT_STREQ(name.c_str(), "kept");
    EXPECT_TRUE(tree->SetResourceName(StackString<8>("Main")));
    EXPECT_TRUE(tree->GetResourceName(name));
    EXPECT_STREQ(name.c_str(), "Main");
    EXPECT_FALSE(tree->SaveDataByID(ObjectDataID(1, 4096)));
}

TEST_F(BehaviorTreeTest, AFullLoadHoldsItsOwnReferenceToTheSet)
{
    // References are compared with this starting value, since the set already has holders other
    // than the tree under test.
    const int16_t refsBefore = m_private->GetNumRefs();
    {
        const ConsoleAutoRefCount<ObjectDataBehaviorTree> tree = NewTree();
        ASSERT_TRUE(tree->LoadFromDataID(ObjectDataID(1, 4097)));
        EXPECT_EQ(tree->GetNumNodes(), 3);
        EXPECT_EQ(tree->GetTreeVersion(), 6);
        EXPECT_EQ(tree->GetDataID(), ObjectDataID(1, 4097));
        EXPECT_EQ(m_private->GetNumRefs(), refsBefore + 1);
        // Loading a second tree from the same set must not add a second reference, or the single
        // release at the end would leave the set held for good.
        ASSERT_TRUE(tree->LoadFromDataID(ObjectDataID(1, 4098))) << "the same set, kept";
        EXPECT_EQ(tree->GetNumNodes(), 2);
        EXPECT_EQ(m_private->GetNumRefs(), refsBefore + 1);
        // The set has no tree 4099. The failed load also drops the record of 4098, so an old tree
        // cannot be mistaken for the one asked for.
        EXPECT_FALSE(tree->LoadFromDataID(ObjectDataID(1, 4099)));
        EXPECT_TRUE(tree->GetData().IsNull());
        EXPECT_FALSE(tree->LoadFromDataID(ObjectDataID(2, 4096))) << "a namespace without a set";
        EXPECT_EQ(m_private->GetNumRefs(), refsBefore);
        // The failed loads gave the reference back, so the tree loads once more here. That way it
        // is destroyed while holding one, and the check after the scope covers the release on
        // destruction.
        ASSERT_TRUE(tree->LoadFromDataID(ObjectDataID(1, 4096)));
    }
    EXPECT_EQ(m_private->GetNumRefs(), refsBefore) << "given back with the object";
}

TEST_F(BehaviorTreeTest, LoadFromIndexCountsFromOneInIdOrder)
{
    const ConsoleAutoRefCount<ObjectDataBehaviorTree> tree = NewTree();
    // Index 1 finds 4096 although 4098 was the first block added to the set.
    ASSERT_TRUE(tree->LoadFromIndex(1, 1));
    EXPECT_EQ(tree->GetDataID(), ObjectDataID(1, 4096)) << "the smallest id";
    EXPECT_EQ(tree->GetNumNodes(), 1);
    ASSERT_TRUE(tree->LoadOnlyNameAndIDFromIndex(1, 3));
    EXPECT_EQ(tree->GetDataID(), ObjectDataID(1, 4098));
    // Index 0 fails and clears the tree found before it. With three trees, 4 is the first index
    // past the end.
    EXPECT_FALSE(tree->LoadFromIndex(1, 0));
    EXPECT_TRUE(tree->GetData().IsNull());
    EXPECT_FALSE(tree->LoadFromIndex(1, 4)) << "count + 1";
    EXPECT_FALSE(tree->LoadFromIndex(2, 1)) << "no set";
    // Indices count within one namespace, so 1 now means the only tree of the global set.
    ASSERT_TRUE(tree->LoadFromIndex(0, 1));
    EXPECT_EQ(tree->GetDataID(), ObjectDataID(0, 300));
}

TEST_F(BehaviorTreeTest, AQuickLoadCachesTheSetInTheSelectorAndTheNextReusesIt)
{
    NamespaceSelector* const selector = m_folder.GetNamespaceSelector(1);
    ASSERT_EQ(selector->GetTreeSetResource(), nullptr);
    // A quick load finds only a set someone holds: the behaviours do in play.
    const int16_t refsBefore = m_private->GetNumRefs();
    const ConsoleAutoRefCount<ObjectDataBehaviorTree> first = NewTree();
    // The quick load stores the set in the namespace's selector and takes no reference for the
    // tree itself. Such a tree relies on the selector, or another holder, to keep the set's bytes
    // alive.
    ASSERT_TRUE(first->GetFromDataID(ObjectDataID(1, 4096)));
    EXPECT_EQ(selector->GetTreeSetResource(), m_private);
    EXPECT_EQ(m_private->GetNumRefs(), refsBefore + 1) << "the selector's reference, none of the tree's";

    const ConsoleAutoRefCount<ObjectDataBehaviorTree> second = NewTree();
    ASSERT_TRUE(second->GetFromDataID(ObjectDataID(1, 4098)));
    EXPECT_EQ(second->GetNumNodes(), 2);
    // The second load found the set in the selector, so the count does not grow with the number of
    // trees loaded this way.
    EXPECT_EQ(m_private->GetNumRefs(), refsBefore + 1);
    EXPECT_FALSE(second->GetFromDataID(ObjectDataID(1, 5000)));
    EXPECT_FALSE(second->GetFromDataID(ObjectDataID(2, 4096)));
    // A namespace that names no set fails without putting anything into its selector.
    EXPECT_EQ(m_folder.GetNamespaceSelector(2)->GetTreeSetResource(), nullptr);
}

TEST_F(BehaviorTreeTest, ARecordThatDoesNotFitItsBlockIsNotFound)
{
    // Two nodes need 36 bytes. Removing the last one leaves 35, so the header is whole and only
    // the end of the second node is missing.
    TreeSetBlock cut = Block(4200, Tree({{}, {}}));
    cut.data.pop_back();
    TreeSetBlock negative = Block(4201, Tree({{}}));
    // 0x8000 is the lowest signed 16-bit number, -32768.
    StoreBE16(&negative.data[2], 0x8000);
    TreeSetBlock empty = Block(4202, Tree({}));
    TreeSetBlock shortHeader;
    shortHeader.id = 4203;
    // Four bytes are fewer than the 12 of a header, so the size must be checked before the later
    // header fields are read.
    shortHeader.data = {0x80, 0x02, 0x00, 0x00};
    AddTreeSet(102, {cut, negative, empty, shortHeader});
    ObjectDataImage image = Files(1, 0);
    image.files[0].treeSetId = 102;
    Load(image);

    const ConsoleAutoRefCount<ObjectDataBehaviorTree> tree = NewTree();
    EXPECT_FALSE(tree->LoadFromDataID(ObjectDataID(0, 4200))) << "12 + 24 bytes in a block of 35";
    EXPECT_FALSE(tree->LoadFromDataID(ObjectDataID(0, 4201))) << "numNodes below 0";
    EXPECT_FALSE(tree->LoadFromDataID(ObjectDataID(0, 4203))) << "no whole header";
    // A header with no nodes fits its block exactly and loads, so it is the misfit that makes the
    // others fail and not the lack of nodes.
    EXPECT_TRUE(tree->LoadFromDataID(ObjectDataID(0, 4202)));
    EXPECT_EQ(tree->GetData().GetBlockSize(), 12u);

    // The same records are asked for again through node reads, which go by way of the shared tree
    // cache instead of a tree object of the test's own.
    Behavior* const behavior = MakeBehavior(0);
    BehaviorNode node;
    EXPECT_FALSE(behavior->GetNodeRef(4200, 0, &node)) << "the interpreter's read finds nothing either";
    EXPECT_FALSE(behavior->GetNodeRef(4201, 0, &node));
}

TEST_F(BehaviorTreeTest, QueryInterfaceWithoutAnOutPointerAddsNoReference)
{
    const ConsoleAutoRefCount<ObjectDataBehaviorTree> tree = NewTree();
    EXPECT_FALSE(tree->QueryInterface(IID_BehaviorTree, nullptr));
    void* p = nullptr;
    // An interface the tree does not offer fails as well and adds no reference.
    EXPECT_FALSE(tree->QueryInterface(IID_Behavior, &p));
    ASSERT_TRUE(tree->QueryInterface(IID_IConsoleUnknown, &p));
    // The successful query added one reference, which Release gives back. A result above 1 would
    // mean that one of the two failed queries had added one too.
    EXPECT_EQ(tree->Release(), 1u) << "only the holder's left";
}

TEST_F(BehaviorTreeTest, TheSixthLiveTreeComesFromTheMainHeap)
{
    FastAllocPool& pool = ResourceBehaviorTree::GetPool();
    ASSERT_EQ(pool.GetBlockCount(), ResourceBehaviorTree::kPoolBlocks);
    EXPECT_EQ(pool.GetBlockSize(), sizeof(ResourceBehaviorTree));
    // The five blocks must all be free at the start, so no other tree may be alive. SetUp makes no
    // behaviour, and so the shared cache holds no trees here.
    ASSERT_EQ(pool.CountFreeBlocks(), 5);
    std::vector<ConsoleAutoRefCount<ObjectDataBehaviorTree>> live;
    for (int i = 0; i < 5; ++i) {
        live.push_back(NewTree());
        // The cast takes the plain object address out of the holder, which is what the pool
        // compares with its own range.
        EXPECT_TRUE(pool.BlockIsInPool(static_cast<ObjectDataBehaviorTree*>(live.back())));
    }
    const ConsoleAutoRefCount<ObjectDataBehaviorTree> extra = NewTree();
    ASSERT_TRUE(extra);
    EXPECT_FALSE(pool.BlockIsInPool(static_cast<ObjectDataBehaviorTree*>(extra)));
    EXPECT_TRUE(extra->LoadFromDataID(ObjectDataID(1, 4096)));
    // The extra tree is still alive at this point, so the full count of 5 also shows that it
    // occupies no pool block.
    live.clear();
    EXPECT_EQ(pool.CountFreeBlocks(), 5);
}

}  // namespace
