// Trees and behaviours read from the 'BHAV' resources of IFF files registered
// for their namespaces: a tree saved and loaded back, the version rules when
// saving, what a short or refused resource gives, and a behaviour's counts,
// name lookups and loads by index over its three files.
#include "target/game/simulator/objectdata/IFFBehavior.h"
#include "target/game/simulator/objectdata/IFFBehaviorTree.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "target/game/simulator/core/IFFBehResFile.h"
#include "tests/target/game/simulator/core/IffStoreFixture.h"
#include "tests/target/game/simulator/objectdata/TreeWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr uint32_t kTreeBhav = MakeFourCC('B', 'H', 'A', 'V');

// Opens and reads like the real class but reports that it cannot be written, which lets a test see
// a save refused while the stored bytes stay readable.
class ReadOnlyTreeFile : public IFFBehResFile {
public:
    bool Writable() override { return false; }
};

// Namespace 0 is global, 1 a type's file with namespace 2 as its semi-global
// file; each answers through an IFF file of its own, "ns<n>.iff".
class IffBehaviorTest : public TreeWorld {
protected:
    void SetUp() override
    {
        TreeWorld::SetUp();
        GetWexFileManager()->SetStore(&m_store);
        ObjectDataImage image = Files(3, 0);
        // Makes namespace 2 the semi-global file of type 1. A behaviour for type 1 then searches
        // all three namespaces.
        image.files[1].semiGlobalFile = 2;
        Load(image);
        // Tells the factory to make this namespace's data objects from IFF files. This is why
        // MakeBehavior gives an IFFBehavior further down.
        for (uint32_t ns = 0; ns < 3; ++ns) {
            GetSmartDataFactory()->SetDataProvider(IID_DefaultDataProvider, ObjectDataID(ns, 0),
                                                   ISmartDataFactory::kFromIFF);
        }
    }
    void TearDown() override
    {
        // The order matters: the world goes first, while the files it points to still exist, then
        // the files close while their store is still set, and the store is unset last because it
        // is a member that dies with the fixture.
        TreeWorld::TearDown();
        for (auto& file : m_files) file->Close();
        m_files.clear();
        GetWexFileManager()->SetStore(nullptr);
    }

    // Builds a container from the blocks, stores it, opens it and registers it for the namespace.
    // The folder gets a plain pointer while m_files owns the file. Each file has its own
    // allocation, so that pointer and the returned reference stay good when the vector grows.
    IFFBehResFile& Register(uint32_t ns, const std::vector<TreeSetBlock>& blocks)
    {
        const std::string path = "ns" + std::to_string(ns) + ".iff";
        const IffBytes bytes = IffContainer(blocks);
        // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand
        // in a function that returns one.
        EXPECT_TRUE(m_store.Put(path.c_str(), bytes.data(), uint32_t(bytes.size())));
        m_files.push_back(std::make_unique<IFFBehResFile>());
        EXPECT_EQ(m_files.back()->Open(path.c_str()), 0);
        m_folder.SetNamespaceFile(ns, m_files.back().get());
        return *m_files.back();
    }

    // Gives a tree of default nodes with the counts under test. Its tree version, 0x1207, does not
    // fit in one byte, so a save that keeps only the low byte can be told from one that keeps it
    // all.
    static AssembledTree Versioned(int16_t structVersion, uint8_t params, uint8_t locals, size_t nodes)
    {
        AssembledTree tree = Tree(std::vector<AssembledNode>(nodes), 0x1207);
        tree.structVersion = structVersion;
        tree.numParams = params;
        tree.numLocals = locals;
        return tree;
    }

    WexFileStore m_store;
    std::vector<std::unique_ptr<IFFBehResFile>> m_files;
};

TEST_F(IffBehaviorTest, ATreeSavedToItsFileLoadsBackByIdAndByIndex)
{
    Register(0, {Block(256, Tree({Call(300), {}}, 9), "walk")});
    // The file starts with one tree, so the tree saved into it below becomes the second by index.
    IFFBehResFile& file = Register(1, {Block(4096, Tree({{}}), "first")});
    ConsoleAutoRefCount<IFFBehaviorTree> source = new IFFBehaviorTree;
    ASSERT_TRUE(source->LoadFromDataID(ObjectDataID(0, 256)));
    EXPECT_EQ(source->GetNumNodes(), 2);
    EXPECT_EQ(source->GetDataSourceType(), kObjectDataTypeIFF);
    ASSERT_TRUE(source->SaveDataByID(ObjectDataID(1, 4200)));
    EXPECT_EQ(file.Count(int32_t(kTreeBhav)), 2);

    ConsoleAutoRefCount<IFFBehaviorTree> byID = new IFFBehaviorTree;
    ASSERT_TRUE(byID->LoadFromDataID(ObjectDataID(1, 4200)));
    ConsoleAutoRefCount<IFFBehaviorTree> byIndex = new IFFBehaviorTree;
    // Indexes start at 1: 2 is the tree just saved, and 3 is past the end of a file with two
    // trees.
    ASSERT_TRUE(byIndex->LoadFromIndex(1, 2));
    for (IFFBehaviorTree* tree : {static_cast<IFFBehaviorTree*>(byID), static_cast<IFFBehaviorTree*>(byIndex)}) {
        EXPECT_EQ(tree->GetResID(), 4200);
        EXPECT_EQ(tree->GetDataID(), ObjectDataID(1, 4200));
        StackString<64> name;
        EXPECT_TRUE(tree->GetResourceName(name));
        EXPECT_STREQ(name.c_str(), "walk");
        EXPECT_EQ(tree->GetNumNodes(), 2);
        EXPECT_EQ(tree->GetTreeVersion(), 9);
        EXPECT_EQ(tree->GetNode(0).GetTreeID(), 300);
    }
    EXPECT_FALSE(byIndex->LoadFromIndex(1, 3));
    // A failed load also drops what was held before, so the tree is left empty and not with its
    // old nodes.
    EXPECT_TRUE(byIndex->GetData().IsNull());
}

TEST_F(IffBehaviorTest, SavingWritesTheCountsTheVersionGives)
{
    // One record for each struct version, with counts set so that the limits show.
    IFFBehResFile& file = Register(1, {Block(4096, Versioned(int16_t(0x8000), 7, 7, 1)),
                                       Block(4097, Versioned(int16_t(0x8001), 9, 2, 1)),
                                       Block(4098, Versioned(int16_t(0x8002), 9, 9, 1))});
    struct Case {
        int16_t from;
        int16_t to;
        int16_t version;
        uint8_t params;
        uint8_t locals;
    };
    // The oldest version writes 4 parameters and no locals, whatever was loaded, here 7 and 7. The
    // next also writes 4 parameters, here for 9, but keeps its 2 locals. The last keeps both
    // counts at 9.
    for (const Case c : {Case{4096, 4196, int16_t(0x8000), 4, 0}, Case{4097, 4197, int16_t(0x8001), 4, 2},
                         Case{4098, 4198, int16_t(0x8002), 9, 9}}) {
        ConsoleAutoRefCount<IFFBehaviorTree> tree = new IFFBehaviorTree;
        ASSERT_TRUE(tree->LoadFromDataID(ObjectDataID(1, uint16_t(c.from))));
        ASSERT_TRUE(tree->SaveDataByID(ObjectDataID(1, uint16_t(c.to))));
        const IffBytes stored = HandleBytes(file.GetByID(int32_t(kTreeBhav), c.to, nullptr));
        // The header's last field, the tree version, fills bytes 8 to 11, and the single node
        // takes the other 12.
        ASSERT_EQ(stored.size(), 24u) << c.from;
        EXPECT_EQ(int16_t(LoadBE16(stored.data())), c.version) << c.from;
        EXPECT_EQ(stored[5], c.params) << c.from;
        EXPECT_EQ(stored[6], c.locals) << c.from;
        EXPECT_EQ(stored[7], 0) << c.from;
        // 0x1207 was loaded, so 0x07 is what remains.
        EXPECT_EQ(LoadBE32(stored.data() + 8), 0x07u) << "only the low byte of the version is kept";
    }
}

TEST_F(IffBehaviorTest, ATreeSavedOverItselfViewsTheFilesNewCopy)
{
    IFFBehResFile& file = Register(1, {Block(4097, Versioned(int16_t(0x8001), 9, 2, 1))});
    ConsoleAutoRefCount<IFFBehaviorTree> tree = new IFFBehaviorTree;
    ASSERT_TRUE(tree->LoadFromDataID(ObjectDataID(1, 4097)));
    // The save replaces the resource that the tree's own data came from, so afterwards the tree
    // must look at the new copy and not at the bytes it was loaded with.
    ASSERT_TRUE(tree->SaveDataByID(ObjectDataID(1, 4097)));
    Memory::HandleNode* const h = file.GetByID(int32_t(kTreeBhav), 4097, nullptr);
    ASSERT_NE(h, nullptr);
    // Addresses are compared, not contents: an equal but separate copy would not pass. The handle
    // is locked while its address is in use and unlocked straight after.
    EXPECT_EQ(tree->GetData().Bytes(), static_cast<const uint8_t*>(Memory::HLock(h)));
    Memory::HUnlock(h);
    EXPECT_EQ(tree->GetStructVersion(), int16_t(0x8001));
    EXPECT_EQ(tree->GetNumNodes(), 1);
}

TEST_F(IffBehaviorTest, TreesTheFileCannotGiveOrTakeAreRefused)
{
    // A record claiming five nodes with one present.
    TreeSetBlock shortTree = Block(4096, Tree({{}}), "short");
    // The node count is a 16-bit big-endian number at offset 2, so its low byte is byte 3. Writing
    // 5 there claims four nodes more than the data holds.
    shortTree.data[3] = 5;
    Register(1, {shortTree, Block(4097, Tree({{}}), "fine")});
    ConsoleAutoRefCount<IFFBehaviorTree> tree = new IFFBehaviorTree;
    EXPECT_FALSE(tree->LoadFromDataID(ObjectDataID(1, 4096)));
    EXPECT_TRUE(tree->GetData().IsNull());
    // Id 4098 is not in the file, and on the next line namespace 5 has no file at all.
    EXPECT_FALSE(tree->LoadFromDataID(ObjectDataID(1, 4098)));
    EXPECT_FALSE(tree->LoadFromDataID(ObjectDataID(5, 4097)));
    EXPECT_FALSE(tree->SaveDataByID(ObjectDataID(1, 4200)));  // nothing loaded

    // With a good tree held, the refusal below can come only from the file and no longer from an
    // empty tree.
    ASSERT_TRUE(tree->LoadFromDataID(ObjectDataID(1, 4097)));
    auto readOnly = std::make_unique<ReadOnlyTreeFile>();
    // Opens the same stored container as namespace 1, so it already holds two trees, and the
    // refused save must leave it at two.
    ASSERT_EQ(readOnly->Open("ns1.iff"), 0);
    m_folder.SetNamespaceFile(2, readOnly.get());
    EXPECT_FALSE(tree->SaveDataByID(ObjectDataID(2, 4200)));
    EXPECT_EQ(readOnly->Count(int32_t(kTreeBhav)), 2);
    // Unregistered first, then handed to m_files, which keeps the file until TearDown closes it
    // with the others.
    m_folder.SetNamespaceFile(2, nullptr);
    m_files.push_back(std::move(readOnly));
}

TEST_F(IffBehaviorTest, ABehaviourCountsFindsAndLoadsTheTreesOfItsFiles)
{
    // Made first: the type takes its semi-global namespace from its quick-data row.
    Behavior* const behavior = MakeBehavior(1);
    ASSERT_NE(behavior, nullptr);
    ASSERT_NE(dynamic_cast<IFFBehavior*>(behavior), nullptr);
    // The three files share one name in different letter case, and two of them also have a name of
    // their own, so each lookup below shows which file answered.
    Register(0, {Block(256, Tree({{}}), "Shared"), Block(300, Tree({{}}), "Global only")});
    Register(1, {Block(4096, Tree({{}}), "one"), Block(4097, Tree({{}, {}}), "two"),
                 Block(4100, Tree({{}}), "SHARED")});
    Register(2, {Block(8192, Tree({{}}), "shared"), Block(9000, Tree({{}}), "Semi only")});

    struct CountCase {
        int32_t treeClass;
        int32_t count;
    };
    // 0 and 4 are not tree classes and count as having no trees.
    for (const CountCase c : {CountCase{Behavior::kGlobalClass, 2}, CountCase{Behavior::kPrivateClass, 3},
                              CountCase{Behavior::kSemiGlobalClass, 2}, CountCase{0, 0}, CountCase{4, 0}}) {
        EXPECT_EQ(behavior->CountTrees(c.treeClass), c.count) << c.treeClass;
    }

    // Letter case is ignored, so "shared" matches "SHARED" in the private file ahead of 8192 and
    // 256 in the other two.
    EXPECT_EQ(behavior->GetTreeIDByName("shared"), 4100);  // the private one first
    EXPECT_EQ(behavior->GetTreeIDByName("semi only"), 9000);
    EXPECT_EQ(behavior->GetTreeIDByName("Global only"), 300);
    // An id of 0 means that no file has the name.
    EXPECT_EQ(behavior->GetTreeIDByName("nowhere"), 0);

    ConsoleAutoRefCount<ObjectDataBehaviorTree> tree;
    // Index 2, counted from 1, is the second tree of the private file. The behaviour fills the
    // holder through the pointer it is passed.
    ASSERT_TRUE(behavior->GetTreeByIndex(2, Behavior::kPrivateClass, tree.AsPPTypeParam()));
    EXPECT_EQ(tree->GetDataID(), ObjectDataID(1, 4097));
    EXPECT_EQ(tree->GetNumNodes(), 2);
    EXPECT_EQ(tree->GetDataSourceType(), kObjectDataTypeIFF);
    EXPECT_FALSE(behavior->GetTreeByIndex(4, Behavior::kPrivateClass, tree.AsPPTypeParam()));
}

}  // namespace
