/*
 * Checks the operators that read values, strings, single objects and whole object graphs from a
 * file, using memory files over bytes built in the test. Data is big-endian and the reads must
 * follow the order in which it was written. A failed read marks the file, which HasError reports,
 * so a chain of reads can be checked once at its end. The graph cases also count live nodes, to
 * show that a load neither leaks objects nor keeps half-read ones.
 */
#include "common/base/core/ByteStream.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/FileOperators.h"
#include "tests/common/base/core/GraphTestUtil.h"
#include "tests/common/base/core/TestStorables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

EMemoryFile Over(const std::vector<uint8_t>& bytes) { return EMemoryFile(bytes.data(), static_cast<uint32_t>(bytes.size())); }

TEST(FileOperators, ValuesAreReadAsStored)
{
    EByteWriter w;
    w.PutBE32(0xA1B2C3D4);
    w.PutBE32(0xFFFFFFFE);
    w.PutBEF32(1.5f);
    // The ten floats fill the box with 1 to 6, minimum corner first, and the sphere with 7 to 10,
    // the radius last.
    for (int i = 1; i <= 10; ++i) w.PutBEF32(static_cast<float>(i));
    EMemoryFile f = Over(w.Bytes());
    uint32_t u = 0;
    int32_t i = 0;
    float x = 0;
    EBound3 box;
    EBoundSphere sphere;
    f >> u >> i >> x >> box >> sphere;
    EXPECT_EQ(u, 0xA1B2C3D4u);
    // 0xFFFFFFFE read as a signed number is -2.
    EXPECT_EQ(i, -2);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(box.vMin.x, 1.0f);
    EXPECT_EQ(box.vMax.z, 6.0f);
    EXPECT_EQ(sphere.vCenter.x, 7.0f);
    EXPECT_EQ(sphere.radius, 10.0f);
    EXPECT_FALSE(f.HasError());

    // The data is used up. The failed read must store 0 and not leave the old 0xA1B2C3D4 in place.
    f >> u;
    EXPECT_EQ(u, 0u);
    EXPECT_TRUE(f.HasError());
}

TEST(FileOperators, StringsHaveNoLengthLimitAndStopAtTheEnd)
{
    // The z after the terminator must not be consumed, so the position ends at length + 1. Length
    // 0 also checks that the old text is replaced by an empty one.
    for (size_t length : {0u, 62u, 63u, 64u, 126u, 200u}) {
        std::vector<uint8_t> bytes(length, 'k');
        bytes.push_back(0);
        bytes.push_back('z');
        EMemoryFile f = Over(bytes);
        EString text("old");
        f >> text;
        EXPECT_EQ(std::string(text.c_str()), std::string(length, 'k'));
        EXPECT_EQ(f.Tell(), static_cast<int32_t>(length + 1));
        EXPECT_FALSE(f.HasError());
    }
    // With no terminator the characters read so far are kept, but the file is marked as failed.
    const std::vector<uint8_t> open = {'a', 'b', 'c'};
    EMemoryFile f = Over(open);
    EString text;
    f >> text;
    EXPECT_STREQ(text.c_str(), "abc");
    EXPECT_TRUE(f.HasError());
}

TEST(FileOperators, MemoryFileSeeksAsTheDiscFileDoes)
{
    const std::vector<uint8_t> bytes(100, 1);
    EMemoryFile f = Over(bytes);
    // An offset from the end counts backwards: 100 - 16 = 84.
    EXPECT_EQ(f.Seek(16, EFile::ST_END), 84);
    EXPECT_EQ(f.Seek(0, EFile::ST_END), 100);
    EXPECT_EQ(f.Seek(-10, EFile::ST_CURRENT), 90);
    EXPECT_EQ(f.GetLastError(), EFile::ER_NONE);
    // A target outside the file is refused and the position stays at 90. Further down, 90 + 11 =
    // 101 lies one past the end and is refused too.
    EXPECT_EQ(f.Seek(-1, EFile::ST_SET), 90);
    EXPECT_EQ(f.GetLastError(), EFile::ER_INVALID_ARGUMENT);
    EXPECT_EQ(f.Seek(11, EFile::ST_CURRENT), 90);
    uint8_t buffer[20];
    // Only 10 bytes remain after position 90, so the read is short and reports the end of the
    // file.
    EXPECT_EQ(f.Read(buffer, 20), 10u);
    EXPECT_EQ(f.GetLastError(), EFile::ER_EOF);
    EXPECT_EQ(f.Write(buffer, 1), 0u);
}

TEST(FileOperators, GraphsReadFromAFileLoadEachObject)
{
    TestNode root, child;
    root.m_value = 3;
    child.m_value = 4;
    root.m_a = &child;
    // Closes a cycle. The loaded child must point back to the loaded root, not to this original.
    child.m_b = &root;
    const std::vector<uint8_t> bytes = GraphBytes(&root);
    EMemoryFile f = Over(bytes);
    TestNode* copy = nullptr;
    f >> copy;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_value, 3u);
    ASSERT_NE(copy->m_a, nullptr);
    EXPECT_EQ(copy->m_a->m_value, 4u);
    EXPECT_EQ(copy->m_a->m_b, copy);
    EXPECT_FALSE(f.IsStreaming());
    // The child goes first because it is reached through its parent. The 2 nodes still alive are
    // the locals root and child.
    copy->m_a->SafeDelete();
    copy->SafeDelete();
    EXPECT_EQ(TestNode::s_live, 2);
}

TEST(FileOperators, BadGraphInAFileFailsAndFreesItsObjects)
{
    TestNode root, child;
    root.m_a = &child;
    std::vector<uint8_t> bytes = GraphBytes(&root);
    // The root's first reference (after count, two groups and its value).
    StoreBE32(&bytes[4 + 20 + 4], 9);
    EMemoryFile f = Over(bytes);
    TestNode* copy = nullptr;
    f >> copy;
    // Reference 9 names no object in a graph of two. The pointer ends null, and the live count of
    // 2, just the locals, shows that the nodes already made were freed.
    EXPECT_EQ(copy, nullptr);
    EXPECT_TRUE(f.HasError());
    EXPECT_EQ(TestNode::s_live, 2);
}

TEST(FileOperators, ASingleObjectTakesOneVersionPerClassUpToTheRoot)
{
    EByteWriter w;
    w.PutBE16(2);  // TestLeaf
    w.PutBE16(0);  // TestNode
    w.PutBE16(0);  // EStorable
    w.PutBE32(41);
    w.PutBE32(0);
    w.PutBE32(0);
    EMemoryFile f = Over(w.Bytes());
    TestLeaf leaf;
    // Cleared first, so the 2 checked below must come from this stream and not from an earlier
    // load.
    TestLeaf::m_typeInfo.SetReadVersion(ETypeInfo::kNoReadVersion);
    f >> static_cast<EStorable&>(leaf);
    EXPECT_FALSE(f.HasError());
    EXPECT_EQ(TestLeaf::m_typeInfo.GetReadVersion(), 2);
    EXPECT_EQ(TestNode::m_typeInfo.GetReadVersion(), 0);
    EXPECT_EQ(leaf.m_value, 41u);

    std::vector<uint8_t> newer = w.Bytes();
    // Raises only the first version, that of TestLeaf, from 2 to 3. The value is reset to 0
    // because the first load left 41 in it.
    StoreBE16(newer.data(), 3);
    EMemoryFile g = Over(newer);
    leaf.m_value = 0;
    g >> static_cast<EStorable&>(leaf);
    EXPECT_TRUE(g.HasError());
    EXPECT_EQ(leaf.m_value, 0u) << "an unknown version loads nothing";
}

}  // namespace
