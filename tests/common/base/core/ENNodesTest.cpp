// Camera, dummy and lattice nodes read from records built by the node writer.
#include "common/base/core/ENCamera.h"
#include "common/base/core/ENLattice.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/EMemoryStreams.h"
#include "common/base/core/NodeLayout.h"
#include "tools/NodeWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Builds the fields of a node whose keys differ in time, x and field of view, so a wrong key index
// or stride shows up. Key 1, for example, has time 10, x = 1 and a field of view of 1.5.
NodeFields NamedNode(const std::string& name, int keys)
{
    NodeFields node;
    node.name = name;
    node.id = 42;
    for (int i = 0; i < keys; ++i) {
        NodeKeyFields k;
        k.time = 10 * i;
        k.position = {float(i), 2.0f, 3.0f};
        k.orientation[12] = 7.0f;
        k.fov = 0.5f + float(i);
        k.farRange = 100.0f;
        node.keys.push_back(k);
    }
    return node;
}

// Runs a node's own Write into memory and returns the bytes, ready to compare with a record or to
// read again.
std::vector<uint8_t> Written(const auto& node)
{
    EMemoryWriteStream out;
    node.Write(out);
    std::vector<uint8_t> bytes(out.GetLength());
    EXPECT_TRUE(out.CopyOut(bytes.data(), 0, out.GetLength()));
    return bytes;
}

// Each source a node reads from, over the same bytes.
enum class Source { kFile, kStream, kMemory };

// Evens out the differing results: file and stream reads return a bool, while the memory read
// returns the bytes it used. That counts as success when it equals the whole size, so a read that
// stops early fails too.
template <class Node>
bool ReadFrom(Source source, Node& node, const std::vector<uint8_t>& bytes)
{
    switch (source) {
    case Source::kFile: {
        EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
        return node.Read(&file);
    }
    case Source::kStream: {
        EMemoryReadStream stream(bytes.data(), uint32_t(bytes.size()));
        return node.Read(stream);
    }
    case Source::kMemory:
        return node.Read(bytes.data(), uint32_t(bytes.size())) == bytes.size();
    }
    return false;
}

TEST(ENCamera, EverySourceReadsTheKeysAndDropsTheNameSpaces)
{
    const std::vector<uint8_t> record = CameraRecord(NamedNode("Camera 01", 2));
    // A header of 76 bytes and 96 per camera key, 268 in all; dummy keys take 80.
    ASSERT_EQ(record.size(), 76u + 2 * 96);
    for (const Source source : {Source::kFile, Source::kStream, Source::kMemory}) {
        ENCamera camera;
        ASSERT_TRUE(ReadFrom(source, camera, record)) << int(source);
        EXPECT_STREQ(camera.GetName(), "Camera01");
        EXPECT_EQ(camera.GetID(), 42);
        ASSERT_EQ(camera.GetNumKeys(), 2);
        EXPECT_EQ(camera.GetKey(1).m_nTime, 10);
        EXPECT_EQ(camera.GetKey(1).m_position, EVec3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(camera.GetKey(1).m_orientation.d[12], 7.0f);
        EXPECT_EQ(camera.GetKey(1).m_fFOV, 1.5f);
        EXPECT_EQ(camera.GetKey(1).m_fFarRange, 100.0f);
    }
}

TEST(ENDummy, KeepsItsNameAndWritesBackTheBytesItRead)
{
    const std::vector<uint8_t> record = DummyRecord(NamedNode("Dummy 01", 3));
    ENDummy dummy;
    EXPECT_EQ(dummy.Read(record.data(), uint32_t(record.size())), 76u + 3 * 80);
    EXPECT_STREQ(dummy.GetName(), "Dummy 01");
    EXPECT_EQ(dummy.GetKey(2).m_position.x, 2.0f);
    // Byte equality also covers the fields that have no check of their own here.
    EXPECT_EQ(Written(dummy), record);
}

TEST(ENDummy, AMarkerOfOneTakesFourBytesAndChangesNothing)
{
    const std::vector<uint8_t> first = DummyRecord(NamedNode("hand", 1));
    NodeFields empty;
    empty.marker = 1;
    const std::vector<uint8_t> marker = DummyRecord(empty);
    ENDummy dummy;
    ASSERT_EQ(dummy.Read(first.data(), uint32_t(first.size())), first.size());
    // A record with this marker ends after the marker itself. The result is 4, not 0, because 0
    // reports a failed read, and the name and keys read before stay in place.
    EXPECT_EQ(dummy.Read(marker.data(), uint32_t(marker.size())), 4u);
    EXPECT_STREQ(dummy.GetName(), "hand");
    EXPECT_EQ(dummy.GetNumKeys(), 1);

    ENCamera camera;
    EXPECT_EQ(camera.Read(marker.data(), uint32_t(marker.size())), 4u);
    EXPECT_EQ(camera.GetNumKeys(), 0);
}

TEST(ENCamera, KeyCountsTheBytesDoNotHoldAreRefusedAndLeaveTheNodeEmpty)
{
    struct Case {
        const char* what;
        int keys;
        int32_t stored;
    } const cases[] = {
        {"one key more than there", 2, 3},
        {"a negative count", 0, -1},
        {"a count whose bytes pass 32 bits", 1, 0x7FFFFFFF},
    };
    // The largest count would need 2147483647 * 96 bytes, about 206 billion, so the size check
    // must not be done in 32 bits.
    for (const Case& c : cases) {
        NodeFields node = NamedNode("cam", c.keys);
        // Replaces the stored count alone; the record still carries the keys built above.
        node.keyCount = c.stored;
        const std::vector<uint8_t> record = CameraRecord(node);
        ENCamera camera;
        const std::vector<uint8_t> good = CameraRecord(NamedNode("before", 1));
        // Fills the camera first, so that the empty name and key list below prove the failed read
        // cleared it.
        ASSERT_EQ(camera.Read(good.data(), uint32_t(good.size())), good.size());
        EXPECT_EQ(camera.Read(record.data(), uint32_t(record.size())), 0u) << c.what;
        EXPECT_EQ(camera.GetNumKeys(), 0) << c.what;
        EXPECT_STREQ(camera.GetName(), "") << c.what;
    }
}

TEST(ENCamera, ANameFillingItsFieldIsCutToKeepItsTerminator)
{
    const std::vector<uint8_t> record = CameraRecord(NamedNode(std::string(64, 'c'), 0));
    ENCamera camera;
    // The name takes all 64 bytes of its field and leaves no terminator, so one character is given
    // up. The read still uses the whole 76-byte record.
    ASSERT_EQ(camera.Read(record.data(), uint32_t(record.size())), 76u);
    EXPECT_EQ(std::strlen(camera.GetName()), 63u);
}

// A lattice of X x Y x Z points, one key, each point made by place(x, y, z).
template <class Place>
LatticeRecordFields Lattice(const std::string& name, int x, int y, int z, Place place)
{
    // The id 99 is a decoy: the tests expect the lattice to take its id from the name.
    LatticeRecordFields f;
    f.name = name;
    f.id = 99;
    f.numX = x;
    f.numY = y;
    f.numZ = z;
    f.keys.emplace_back();
    for (int i = 0; i < x; ++i) {
        for (int j = 0; j < y; ++j) {
            // The z index runs fastest, then y, then x, so point (x, y, z) lies at (x * numY + y)
            // * numZ + z.
            for (int k = 0; k < z; ++k) f.keys[0].push_back(place(i, j, k));
        }
    }
    return f;
}

// Makes every point equal to its indices, so an extended point such as (-1, 0, 0) can be read
// straight off.
std::array<float, 3> OnGrid(int x, int y, int z) { return {float(x), float(y), float(z)}; }

bool ReadLattice(ENLattice& lattice, const LatticeRecordFields& f)
{
    const std::vector<uint8_t> bytes = LatticeRecord(f);
    EMemoryReadStream stream(bytes.data(), uint32_t(bytes.size()));
    return lattice.Read(stream);
}

// The id is built as decimal digits from the characters after the last underscore, or from the
// whole name if it has none. Characters are not checked for being digits: "1a" gives 10 + 49 = 59,
// and "box" gives 5000 + 630 + 72 = 5702.
TEST(ENLattice, TheIdComesFromTheNamesLastToken)
{
    struct Case {
        const char* name;
        int32_t id;
    } const cases[] = {
        {"box_7", 7},
        {"box_10", 10},
        {"arm_left_12", 12},
        {"box_1a", 10 + ('a' - '0')},
        {"box", ('b' - '0') * 100 + ('o' - '0') * 10 + ('x' - '0')},
    };
    for (const Case& c : cases) {
        ENLattice lattice;
        ASSERT_TRUE(ReadLattice(lattice, Lattice(c.name, 2, 2, 2, OnGrid))) << c.name;
        EXPECT_EQ(lattice.m_nID, c.id) << c.name;
    }
}

TEST(ENLattice, ATwoPointAxisContinuesInAStraightLine)
{
    ENLattice lattice;
    ASSERT_TRUE(ReadLattice(lattice, Lattice("two", 2, 2, 2, OnGrid)));
    // The first argument is the key. Processing adds a ghost point at both ends of each axis, so
    // the indices run from -1 to the point count. With two points the ghost is 2 * p0 - p1, here 0
    // - 1 = -1.
    EXPECT_EQ(lattice.GetProcessPoint(0, -1, 0, 0), EVec3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(lattice.GetProcessPoint(0, 2, 1, 0), EVec3(2.0f, 1.0f, 0.0f));
    // A corner combines the extensions of its three axes.
    EXPECT_EQ(lattice.GetProcessPoint(0, -1, 2, -1), EVec3(-1.0f, 2.0f, -1.0f));
}

TEST(ENLattice, ALongerAxisContinuesLinesAtTheirSpacingAndArcsOnTheirCircle)
{
    // Points on a straight line have no circle through them, so this case must continue by spacing
    // instead of by arc.
    ENLattice line;
    ASSERT_TRUE(ReadLattice(line, Lattice("line", 4, 2, 2, OnGrid)));
    EXPECT_EQ(line.GetProcessPoint(0, -1, 0, 0), EVec3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(line.GetProcessPoint(0, 4, 0, 0), EVec3(4.0f, 0.0f, 0.0f));

    // Three points at 0, 45 and 90 degrees on the unit circle along x.
    const auto arc = [](int x, int y, int z) {
        const double a = x * std::numbers::pi / 4;
        // The y and z indices affect the third coordinate alone, so every row along x is the same
        // arc at another height.
        return std::array<float, 3>{float(std::cos(a)), float(std::sin(a)), float(y + 2 * z)};
    };
    ENLattice circle;
    ASSERT_TRUE(ReadLattice(circle, Lattice("arc", 3, 2, 2, arc)));
    const float r = float(std::sqrt(0.5));
    // One more step of 45 degrees at each end: -45 degrees gives (r, -r) and 135 degrees gives
    // (-r, r), where r is the root of one half.
    const EVec3 before = circle.GetProcessPoint(0, -1, 0, 0);
    const EVec3 after = circle.GetProcessPoint(0, 3, 0, 0);
    EXPECT_NEAR(before.x, r, 1e-5f);
    EXPECT_NEAR(before.y, -r, 1e-5f);
    EXPECT_NEAR(after.x, -r, 1e-5f);
    EXPECT_NEAR(after.y, r, 1e-5f);
}

TEST(ENLattice, AProcessedLatticeWritesItsExtendedGrid)
{
    ENLattice lattice;
    ASSERT_TRUE(ReadLattice(lattice, Lattice("box_3", 2, 3, 4, OnGrid)));
    ASSERT_EQ(lattice.m_processControlPointsArray.GetSize(), 1);
    const std::vector<uint8_t> bytes = Written(lattice);
    // Each axis grows by two ghost points, so 2 x 3 x 4 becomes 4 x 5 x 6. That is 120 points of
    // 12 bytes behind a 152-byte header, 1592 bytes in all.
    ASSERT_EQ(bytes.size(), 152u + 12 * 4 * 5 * 6);
    // The last 16 header bytes hold the three extended axis counts and the key count, big-endian.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 136, bytes.begin() + 152),
              (std::vector<uint8_t>{0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 1}));
    // Read back, the extended grid is the control grid: its point (0, 0, 0)
    // is the ghost before the original's (0, 0, 0).
    ENLattice again;
    EMemoryReadStream stream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(again.Read(stream));
    EXPECT_EQ(again.m_controlPointsArray[0].m_controlPoints[0], EVec3(-1.0f, -1.0f, -1.0f));
    // The id survives the round trip because the name "box_3" is written back.
    EXPECT_EQ(again.m_nID, 3);
}

TEST(ENLattice, RecordsItCannotHoldAreRefusedAndLeaveItEmpty)
{
    struct Case {
        const char* what;
        LatticeRecordFields fields;
    };
    LatticeRecordFields tooMany = Lattice("many", 2, 2, 2, OnGrid);
    // Claims two keys while the points of one are there.
    tooMany.keyCount = 2;
    LatticeRecordFields huge = Lattice("huge", 2, 2, 2, OnGrid);
    // With the other two axes the count is 0x40000000 * 2 * 2, exactly 2 to the 32nd, which a
    // 32-bit product would turn into 0.
    huge.numX = 0x40000000;
    // An axis needs two points to be extended, since a single one gives no direction. The negative
    // axis makes the builder's loops add no points at all.
    const Case cases[] = {
        {"an axis of one point", Lattice("one", 1, 2, 2, OnGrid)},
        {"a key more than the points there", tooMany},
        {"more points than 32 bits count", huge},
        {"a negative axis", Lattice("neg", 2, -3, 2, OnGrid)},
    };
    for (const Case& c : cases) {
        ENLattice lattice;
        // A good lattice goes in first, so the zero counts below show that the refused read
        // emptied it.
        ASSERT_TRUE(ReadLattice(lattice, Lattice("box_5", 2, 2, 2, OnGrid)));
        EXPECT_FALSE(ReadLattice(lattice, c.fields)) << c.what;
        EXPECT_EQ(lattice.m_nKeys, 0) << c.what;
        EXPECT_EQ(lattice.m_controlPointsArray.GetSize(), 0) << c.what;
        EXPECT_EQ(lattice.m_processControlPointsArray.GetSize(), 0) << c.what;
    }
}

}  // namespace
