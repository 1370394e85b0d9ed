/*
 * Checks the stored form of object graphs against bytes written by hand, then reads graphs back
 * and follows their pointers. A stored graph is an object count, group headers, the object bodies,
 * each closed by 0xB7, and the index of the root. The originals live on the stack, while the
 * objects a successful read creates belong to the test, which ends them with SafeDelete. Damaged
 * graphs must give a null root and a stream error. The live counts are static, so objects left by
 * one test would also upset the counts in later ones.
 */
#include "common/base/core/EBoundTreeNode.h"
#include "common/base/core/ETypeInfo.h"
#include "tests/common/base/core/GraphTestUtil.h"
#include "tests/common/base/core/TestStorables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class GraphTest : public testing::Test {
protected:
    // Runs after the test body has returned, when its stack objects are already gone, so a count
    // other than zero points to objects made by a read or a copy.
    void TearDown() override
    {
        EXPECT_EQ(TestNode::s_live, 0) << "a test left objects alive";
        EXPECT_EQ(TestFive::s_live, 0) << "a test left objects alive";
    }
};

TEST_F(GraphTest, NullRootIsFourZeroBytesAndReadsBackNull)
{
    EXPECT_EQ(GraphBytes(nullptr), (std::vector<uint8_t>{0, 0, 0, 0}));
    // Starts as true so that the check below proves the read stored false.
    bool error = true;
    EXPECT_EQ(ReadGraphBytes(std::vector<uint8_t>{0, 0, 0, 0}, &error), nullptr);
    EXPECT_FALSE(error);
}

TEST_F(GraphTest, OneObjectGraphIsLaidOutByteForByte)
{
    TestFive five;
    EByteWriter expected;
    expected.PutBE32(1);
    // The base class gets a group of its own ahead of the derived one, even though no object is
    // exactly an EStorable.
    PutGroup(expected, KeyOf("EStorable"), 0, 0);
    PutGroup(expected, KeyOf("TestFive"), 3, 1);
    expected.PutBytes(five.m_bytes, 5);
    expected.PutU8(0xB7);
    expected.PutBE32(0);
    EXPECT_EQ(GraphBytes(&five), expected.Bytes());

    // Writing by reference must report the same length as the graph written through a pointer,
    // with the count, headers and root index included.
    EMemoryWriteStream out;
    EXPECT_EQ(out.WriteStructure(five), static_cast<int>(expected.Bytes().size()));
}

TEST_F(GraphTest, ObjectsMetWhileWritingOneComeNextThenGroupsOrderThem)
{
    TestLeaf r;
    TestNode a, b, c;
    r.m_value = 10;
    a.m_value = 11;
    b.m_value = 12;
    c.m_value = 13;
    // The links form a cycle r, a, c, r, with b hanging off r, so the writer has to recognise r
    // when it meets it again.
    r.m_a = &a;
    r.m_b = &b;
    a.m_a = &c;
    c.m_a = &r;
    r.m_extra = 0x5A;

    // Discovery order r, a, c, b (c was met while writing a, ahead of b,
    // queued before); the TestNode group precedes the TestLeaf group, so the
    // final order is a, c, b, r.
    auto body = [](EByteWriter& w, uint32_t value, uint32_t refA, uint32_t refB) {
        w.PutBE32(value);
        w.PutBE32(refA);
        w.PutBE32(refB);
    };
    EByteWriter expected;
    expected.PutBE32(4);
    PutGroup(expected, KeyOf("EStorable"), 0, 0);
    PutGroup(expected, KeyOf("TestNode"), 0, 3);
    PutGroup(expected, KeyOf("TestLeaf"), 2, 1);
    // References are one-based positions in the final order a, c, b, r, and 0 means null. So a
    // stores 2 for c, c stores 4 for r, and r stores 1 and 3 for a and b.
    body(expected, 11, 2, 0);
    expected.PutU8(0xB7);
    body(expected, 13, 4, 0);
    expected.PutU8(0xB7);
    body(expected, 12, 0, 0);
    expected.PutU8(0xB7);
    body(expected, 10, 1, 3);
    // The field TestLeaf adds follows the fields it inherits, ahead of the separator.
    expected.PutU8(0x5A);
    expected.PutU8(0xB7);
    // The root index counts from zero, unlike the references: r is the fourth object, so it is 3
    // here but 4 inside c.
    expected.PutBE32(3);
    ASSERT_EQ(GraphBytes(&r), expected.Bytes());

    TestLeaf* copy = ReadGraphBytes<TestLeaf>(expected.Bytes());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_value, 10u);
    EXPECT_EQ(copy->m_extra, 0x5A);
    ASSERT_NE(copy->m_a, nullptr);
    ASSERT_NE(copy->m_a->m_a, nullptr);
    EXPECT_EQ(copy->m_a->m_value, 11u);
    EXPECT_EQ(copy->m_b->m_value, 12u);
    EXPECT_EQ(copy->m_a->m_a->m_value, 13u);
    EXPECT_EQ(copy->m_a->m_a->m_a, copy);
    // The pointers are gathered before the first delete, because reaching c or a through the links
    // later would read objects already destroyed.
    TestNode* nodes[] = {copy->m_a->m_a, copy->m_a, copy->m_b, copy};
    for (TestNode* node : nodes) node->SafeDelete();
}

TEST_F(GraphTest, SelfReferenceIsWrittenAsOneAndResolvesToItself)
{
    TestNode self;
    self.m_a = &self;
    const std::vector<uint8_t> bytes = GraphBytes(&self);
    // count, two group headers, then the body: value, then the reference.
    ASSERT_GE(bytes.size(), 4u + 20 + 8);
    // Skips the count (4 bytes), two headers of 10 bytes and the value (4 bytes), which puts m_a
    // at offset 28. Its 1 names the first and only object.
    EXPECT_EQ(LoadBE32(&bytes[4 + 20 + 4]), 1u);
    TestNode* copy = ReadGraphBytes<TestNode>(bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_a, copy);
    copy->SafeDelete();
}

TEST_F(GraphTest, SharedAndMutualReferencesAppearOnce)
{
    TestNode root, shared, other;
    root.m_a = &shared;
    root.m_b = &other;
    other.m_a = &shared;
    shared.m_a = &other;
    const std::vector<uint8_t> bytes = GraphBytes(&root);
    EXPECT_EQ(LoadBE32(bytes.data()), 3u);
    TestNode* copy = ReadGraphBytes<TestNode>(bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_b->m_a, copy->m_a);
    EXPECT_EQ(copy->m_a->m_a, copy->m_b);
    // Three originals on the stack plus three copies. A shared object read twice would raise the
    // count to seven or more.
    EXPECT_EQ(TestNode::s_live, 6);
    // The two children go first, since their addresses are read out of the root copy.
    copy->m_a->SafeDelete();
    copy->m_b->SafeDelete();
    copy->SafeDelete();
}

TEST_F(GraphTest, CreateCopyYieldsAnIsomorphicGraphOfNewObjects)
{
    TestNode root, shared;
    TestLeaf leaf;
    root.m_value = 1;
    shared.m_value = 2;
    leaf.m_value = 3;
    leaf.m_extra = 9;
    root.m_a = &shared;
    root.m_b = &leaf;
    leaf.m_a = &shared;
    leaf.m_b = &root;
    // Together with the link from leaf back to root, this gives the copy a self-reference and a
    // cycle to reproduce, besides the object shared by root and leaf.
    shared.m_b = &shared;

    auto* copy = StorableCast<TestNode>(root.CreateCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &root);
    TestNode* copyShared = copy->m_a;
    // The field is a TestNode pointer, so the cast also proves that the copy kept the derived
    // class.
    auto* copyLeaf = StorableCast<TestLeaf>(copy->m_b);
    ASSERT_NE(copyShared, nullptr);
    ASSERT_NE(copyLeaf, nullptr);
    EXPECT_NE(copyShared, &shared);
    EXPECT_EQ(copy->m_value, 1u);
    EXPECT_EQ(copyShared->m_value, 2u);
    EXPECT_EQ(copyLeaf->m_value, 3u);
    EXPECT_EQ(copyLeaf->m_extra, 9);
    EXPECT_EQ(copyLeaf->m_a, copyShared);
    EXPECT_EQ(copyLeaf->m_b, copy);
    EXPECT_EQ(copyShared->m_b, copyShared);
    copyLeaf->SafeDelete();
    copyShared->SafeDelete();
    copy->SafeDelete();
}

TEST_F(GraphTest, BoundTreeNodesKeepBoxesAndLinks)
{
    EBoundTreeNode root, left, right;
    root.m_b = EBound3(EVec3(-1, -2, -3), EVec3(4, 5, 6));
    left.m_b = EBound3(EVec3(0.5f));
    root.m_pChildren[0] = &left;
    root.m_pChildren[1] = &right;
    left.m_pParent = &root;
    right.m_pParent = &root;

    EMemoryWriteStream out;
    // Passing the address writes a graph with its links. The parent pointers lead back to the
    // root, so each node is met more than once.
    out << &root;
    std::vector<uint8_t> bytes(out.GetLength());
    out.CopyOut(bytes.data(), 0, out.GetLength());
    EMemoryReadStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EBoundTreeNode* copy = nullptr;
    in >> copy;
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(EBoundTreeNode::IsBoundTreeNode(copy));
    EXPECT_EQ(copy->m_b.vMin.y, -2.0f);
    EXPECT_EQ(copy->m_b.vMax.z, 6.0f);
    ASSERT_NE(copy->m_pChildren[0], nullptr);
    EXPECT_EQ(copy->m_pChildren[0]->m_b.vMax.x, 0.5f);
    EXPECT_EQ(copy->m_pChildren[0]->m_pParent, copy);
    EXPECT_EQ(copy->m_pChildren[1]->m_pParent, copy);
    // A null link has to come back as null and not as the first object.
    EXPECT_EQ(copy->m_pParent, nullptr);
    copy->m_pChildren[0]->SafeDelete();
    copy->m_pChildren[1]->SafeDelete();
    copy->SafeDelete();
}

TEST_F(GraphTest, BoundTreeNodeOfAnotherVersionFailsInsteadOfReadingNothing)
{
    EByteWriter w;
    // Room for a box of six floats (24 bytes) and three 4-byte references, so a failure cannot be
    // blamed on a short stream.
    w.PutZeros(24 + 12);
    EMemoryReadStream in(w.Bytes().data(), static_cast<uint32_t>(w.Bytes().size()));
    EBoundTreeNode node;
    // The read version is held in the static type info, not in the stream or node. It is put back
    // right after the read, or later reads of this class would see version 1.
    EBoundTreeNode::m_typeInfo.SetReadVersion(1);
    node.Read(in);
    EBoundTreeNode::m_typeInfo.SetReadVersion(0);
    EXPECT_TRUE(in.HasError());
    // The version is refused before a byte is consumed.
    EXPECT_EQ(in.GetPos(), 0);
}

// A valid graph of two TestNodes, each field open to one corruption.
struct TwoNodeGraph {
    // The defaults describe a sound graph of 54 bytes: 4 for the count, 20 for two headers, 13 for
    // each object and 4 for the root index.
    uint32_t count = 2;
    int emptyGroups = 1;
    uint32_t key = KeyOf("TestNode");
    uint16_t version = 0;
    uint32_t groupCount = 2;
    // One-based, so 2 links the first object to the second.
    uint32_t reference = 2;
    uint8_t separator = 0xB7;
    // Zero-based, so 0 selects the first object.
    uint32_t root = 0;
    size_t keep = SIZE_MAX;  // bytes kept, to cut the graph short

    std::vector<uint8_t> Bytes() const
    {
        EByteWriter w;
        w.PutBE32(count);
        for (int i = 0; i < emptyGroups; ++i) PutGroup(w, KeyOf("EStorable"), 0, 0);
        PutGroup(w, key, version, groupCount);
        w.PutBE32(7);
        w.PutBE32(reference);
        w.PutBE32(0);
        w.PutU8(separator);
        w.PutBE32(8);
        w.PutBE32(0);
        w.PutBE32(0);
        w.PutU8(0xB7);
        w.PutBE32(root);
        std::vector<uint8_t> bytes = w.Take();
        // Cuts only; a keep beyond the full length leaves the graph whole.
        if (keep < bytes.size()) bytes.resize(keep);
        return bytes;
    }
};

// Guards the tests of damaged graphs: if the defaults did not read, those would fail for the wrong
// reason and still pass.
TEST_F(GraphTest, TheUncorruptedGraphReads)
{
    TestNode* root = ReadGraphBytes<TestNode>(TwoNodeGraph{}.Bytes());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_value, 7u);
    ASSERT_NE(root->m_a, nullptr);
    EXPECT_EQ(root->m_a->m_value, 8u);
    root->m_a->SafeDelete();
    root->SafeDelete();
}

// Each case changes one field of a sound graph. The last two keep their numbers in range but leave
// an object that cannot be reached from the root. Such a graph must fail too, as the caller would
// have no pointer with which to delete that object.
TEST_F(GraphTest, BadGraphsFailAndFreeEveryObjectOnce)
{
    struct Case {
        const char* what;
        std::function<void(TwoNodeGraph&)> corrupt;
    };
    const Case cases[] = {
        {"object count beyond the bytes left", [](TwoNodeGraph& g) { g.count = 0x7FFFFFFF; }},
        {"group announces more objects than the count", [](TwoNodeGraph& g) { g.groupCount = 3; }},
        {"endless empty groups", [](TwoNodeGraph& g) { g.emptyGroups = 200; }},
        {"unknown type key", [](TwoNodeGraph& g) { g.key = 0x12345678; }},
        {"version newer than the class writes", [](TwoNodeGraph& g) { g.version = 1; }},
        {"reference past the last object", [](TwoNodeGraph& g) { g.reference = 3; }},
        {"separator other than 0xB7", [](TwoNodeGraph& g) { g.separator = 0xB6; }},
        {"root past the last object", [](TwoNodeGraph& g) { g.root = 2; }},
        {"an object the root does not reach", [](TwoNodeGraph& g) { g.reference = 0; }},
        {"the root reached only from the other object", [](TwoNodeGraph& g) { g.root = 1; }},
    };
    for (const Case& c : cases) {
        TwoNodeGraph graph;
        c.corrupt(graph);
        bool error = false;
        EXPECT_EQ(ReadGraphBytes(graph.Bytes(), &error), nullptr) << c.what;
        EXPECT_TRUE(error) << c.what;
        // Checked inside the loop so that a leak is reported under the case that caused it.
        EXPECT_EQ(TestNode::s_live, 0) << c.what;
        EXPECT_EQ(TestFive::s_live, 0) << c.what;
    }
}

TEST_F(GraphTest, EveryTruncationFailsCleanly)
{
    const size_t full = TwoNodeGraph{}.Bytes().size();
    // Starts at 4 so the count word is whole, and ends at 53, where only the last byte of the root
    // index is absent.
    for (size_t keep = 4; keep < full; ++keep) {
        TwoNodeGraph graph;
        graph.keep = keep;
        bool error = false;
        EXPECT_EQ(ReadGraphBytes(graph.Bytes(), &error), nullptr) << keep;
        EXPECT_TRUE(error) << keep;
        EXPECT_EQ(TestNode::s_live, 0) << keep;
    }
}

TEST_F(GraphTest, ReferenceToAnObjectOfAnotherClassFailsTheRead)
{
    EByteWriter w;
    w.PutBE32(2);
    PutGroup(w, KeyOf("EStorable"), 0, 0);
    PutGroup(w, KeyOf("TestNode"), 0, 1);
    PutGroup(w, KeyOf("TestFive"), 3, 1);
    w.PutBE32(7);
    w.PutBE32(2);  // the TestFive, read into a TestNode*
    w.PutBE32(0);
    w.PutU8(0xB7);
    // The five body bytes of the TestFive. Apart from the class of the target the graph is well
    // formed, so only the type check can fail it.
    w.PutZeros(5);
    w.PutU8(0xB7);
    w.PutBE32(0);
    bool error = false;
    EXPECT_EQ(ReadGraphBytes(w.Bytes(), &error), nullptr);
    EXPECT_TRUE(error);
}

TEST_F(GraphTest, ReferenceToTheWrongClassAtTheRootIsRefused)
{
    TestFive five;
    bool error = false;
    // The bytes are a valid graph; the mismatch lies between its root class and the pointer type
    // asked for.
    EXPECT_EQ(ReadGraphBytes<TestNode>(GraphBytes(&five), &error), nullptr);
    EXPECT_TRUE(error);
}

TEST_F(GraphTest, ErrorIsStickyAndStopsReading)
{
    // Announces nine objects with only two bytes left, which makes the first read fail.
    const std::vector<uint8_t> bytes = {0, 0, 0, 9, 1, 2};
    EMemoryReadStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EStorable* root = nullptr;
    in >> root;
    EXPECT_TRUE(in.HasError());
    const int pos = in.GetPos();
    // A nonzero start shows that a read on a failed stream stores 0 instead of leaving the
    // variable alone.
    uint8_t byte = 0xFF;
    in >> byte;
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(in.GetPos(), pos);
    // Clearing the error is enough to go on: the next byte is then read normally.
    in.ClearError();
    in >> byte;
    EXPECT_FALSE(in.HasError());
}

}  // namespace
