// The lattice volume over records built by the node writer (a volume record
// is a lattice record whose keys are shapes).
#include "common/engine/resource/BSplineVolume.h"

#include "common/base/core/EMemoryStreams.h"
#include "tools/NodeWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using VolumePlace = std::function<std::array<float, 3>(int key, int u, int v, int w)>;

// A U x V x W volume of keys shapes, each point made by place.
LatticeRecordFields VolumeRecord(int u, int v, int w, int keys, const VolumePlace& place)
{
    // Points are pushed with l innermost, so the w index runs fastest, then v, then u. In a 4 x 4
    // x 4 volume, point (1, 2, 3) is entry 1 * 16 + 2 * 4 + 3 = 27 of its key.
    LatticeRecordFields f;
    f.name = "belly";
    f.numX = u;
    f.numY = v;
    f.numZ = w;
    for (int k = 0; k < keys; ++k) {
        f.keys.emplace_back();
        for (int i = 0; i < u; ++i) {
            for (int j = 0; j < v; ++j) {
                for (int l = 0; l < w; ++l) f.keys.back().push_back(place(k, i, j, l));
            }
        }
    }
    return f;
}

// Points on the unit grid, each further key moved by (key, 0, 0).
std::array<float, 3> UnitGrid(int key, int u, int v, int w) { return {float(u + key), float(v), float(w)}; }

// Gives back Read's result: the number of bytes consumed, or 0 for a refused record. The bytes die
// on return, so whatever a test checks afterwards has to be held by the volume itself.
uint32_t ReadVolumeRecord(BSplineVolume& volume, const LatticeRecordFields& f)
{
    const std::vector<uint8_t> bytes = LatticeRecord(f);
    return volume.Read(bytes.data(), uint32_t(bytes.size()));
}

// A non-zero first word ends the record after its 4 bytes. With one key the 152 bytes of the head
// are consumed, while the 64 * 12 = 768 bytes its points would take are not counted.
TEST(BSplineVolume, RecordsWithoutPointsTakeOnlyTheirHead)
{
    LatticeRecordFields marker;
    marker.marker = 1;
    LatticeRecordFields oneKey = VolumeRecord(4, 4, 4, 1, UnitGrid);
    struct Case {
        const char* what;
        LatticeRecordFields fields;
        uint32_t consumed;
    } const cases[] = {
        {"a non-zero first word", marker, 4},
        {"a single key", oneKey, 152},
    };
    for (const Case& c : cases) {
        BSplineVolume volume;
        EXPECT_EQ(ReadVolumeRecord(volume, c.fields), c.consumed) << c.what;
        EXPECT_FALSE(volume.HasControlPoints()) << c.what;
        // Starts at 9 so that the zero below shows GetPosition wrote the result even without a
        // grid.
        EVec3 out(9.0f);
        volume.GetPosition(out, EVec3(0.5f), 0);
        EXPECT_EQ(out, EVec3(0.0f)) << c.what;
    }
}

// Coordinates are stored as integers in units of 1/4096, and every key after the first as its
// difference from key 0. For key 0's first point, -0.0002 * 4096 = -0.82 stores 0 and -0.0003 *
// 4096 = -1.23 stores -1; rounding down would give -1 and -2.
TEST(BSplineVolume, CoordinatesAreStoredTruncatedTowardZeroAndKeysAsDeltas)
{
    const auto place = [](int key, int u, int v, int w) {
        if (u + v + w == 0) return std::array<float, 3>{-0.0002f, -0.0003f + float(key), 1.0f};
        return UnitGrid(key, u, v, w);
    };
    BSplineVolume volume;
    ASSERT_EQ(ReadVolumeRecord(volume, VolumeRecord(4, 4, 4, 2, place)), 152u + 2 * 64 * 12);
    const _IntVec3& p = volume.GetPoint(0, 0, 0, 0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, -1);
    EXPECT_EQ(p.z, 4096);
    // -0.0003 + 1 stores 4094; less key 0's -1 gives 4095.
    EXPECT_EQ(volume.GetPoint(1, 0, 0, 0).y, 4095);
    // Key 1 has x = 3 here and key 0 has x = 2, so the stored delta is one unit, 4096.
    EXPECT_EQ(volume.GetPoint(1, 2, 1, 1).x, 4096);
}

TEST(BSplineVolume, BlendingAddsTheWeightedDeltasTruncated)
{
    // Key 1 moves point (1, 1, 1) by 7 and -7 units of 1/4096 on x and y.
    const auto place = [](int key, int u, int v, int w) {
        std::array<float, 3> p = UnitGrid(0, u, v, w);
        if (key == 1 && u == 1 && v == 1 && w == 1) {
            // Sevenths of this kind, 1 + 7/4096 and 1 - 7/4096, are exact in a float, so the
            // stored deltas are exactly 7 and -7 and the only truncation tested is the blend's.
            p[0] += 7.0f / 4096;
            p[1] -= 7.0f / 4096;
        }
        return p;
    };
    BSplineVolume volume;
    ASSERT_NE(ReadVolumeRecord(volume, VolumeRecord(4, 4, 4, 2, place)), 0u);
    volume.BlendVolumes();
    // Key -1 selects the blended grid. No weight has been set yet, so it equals key 0.
    EXPECT_EQ(volume.GetPoint(-1, 1, 1, 1).x, 4096);
    EXPECT_EQ(volume.GetPoint(-1, 1, 1, 1).y, 4096);

    volume.SetWeight(1, 0.5f);
    // The flag is raised by hand, without relying on SetWeight to do it; BlendVolumes lowers it
    // once the grid is rebuilt.
    volume.m_morphDirty = true;
    volume.BlendVolumes();
    EXPECT_FALSE(volume.m_morphDirty);
    // 4096 + 0.5 * 7 = 4099.5, which stores 4099.
    EXPECT_EQ(volume.GetPoint(-1, 1, 1, 1).x, 4096 + 3);
    // The sum is truncated, not the half delta: 4092.5 stores 4092.
    EXPECT_EQ(volume.GetPoint(-1, 1, 1, 1).y, 4096 - 4);
    EXPECT_EQ(volume.GetPoint(-1, 2, 1, 1).x, 2 * 4096);
}

// Each cell is spanned by four points per axis, so n points give n - 3 cells and the last one is n
// - 4. On the unit grid the first cell starts at coordinate 1, and the x cell sits in the bits
// from 24 up.
TEST(BSplineVolume, PointsMapToTheirCellsAndClampAtTheFarEnd)
{
    BSplineVolume wide;
    ASSERT_NE(ReadVolumeRecord(wide, VolumeRecord(6, 4, 4, 2, UnitGrid)), 0u);
    int cell = -1;
    // On x, 50 lies past the last cell and clamps to its far end, fraction 1. On y, 1.5 - 1 gives
    // 0.5 in cell 0, and z = 1 is the very start of cell 0.
    const EVec3 beyond = wide.ParameterizeVert(EVec3(50.0f, 1.5f, 1.0f), cell);
    EXPECT_EQ(cell >> 24, 6 - 4);
    EXPECT_EQ(beyond.x, 1.0f);
    EXPECT_EQ(beyond.y, 0.5f);
    EXPECT_EQ(beyond.z, 0.0f);
    // 2.5 - 1 = 1.5, that is cell 1 and fraction 0.5; the y and z cells are 0, so the packed value
    // is 1 << 24 exactly.
    wide.ParameterizeVert(EVec3(2.5f, 1.0f, 1.0f), cell);
    EXPECT_EQ(cell, 1 << 24);

    BSplineVolume cube;
    ASSERT_NE(ReadVolumeRecord(cube, VolumeRecord(4, 4, 4, 2, UnitGrid)), 0u);
    // Four points per axis leave a single cell. A coordinate of 2 is the edge case: 2 - 1 = 1
    // would name cell 1 if it were not clamped back to 0.
    for (const EVec3& p : {EVec3(-5.0f), EVec3(1.0f), EVec3(1.7f, 1.2f, 2.0f), EVec3(9.0f)}) {
        cube.ParameterizeVert(p, cell);
        EXPECT_EQ(cell, 0) << p.x << ' ' << p.y << ' ' << p.z;
    }
}

// Evenly spaced control points make the spline reproduce straight lines, so GetPosition undoes
// ParameterizeVert. This holds only inside the cells, here 1 to 3 on x and 1 to 2 on y and z,
// because points outside are clamped.
TEST(BSplineVolume, AnEvenGridEvaluatesToThePointItParameterised)
{
    BSplineVolume volume;
    ASSERT_NE(ReadVolumeRecord(volume, VolumeRecord(5, 4, 4, 2, UnitGrid)), 0u);
    volume.BlendVolumes();
    for (const EVec3& p : {EVec3(1.0f), EVec3(2.0f), EVec3(1.25f, 1.5f, 1.75f), EVec3(2.5f, 1.0f, 2.0f)}) {
        int cell = 0;
        const EVec3 q = volume.ParameterizeVert(p, cell);
        EVec3 out;
        volume.GetPosition(out, q, cell);
        EXPECT_NEAR(out.x, p.x, 1e-4f);
        EXPECT_NEAR(out.y, p.y, 1e-4f);
        EXPECT_NEAR(out.z, p.z, 1e-4f);
    }
    // A cell beyond the grid is its last one.
    EVec3 last, beyond;
    volume.GetPosition(last, EVec3(0.5f), 1 << 24);
    volume.GetPosition(beyond, EVec3(0.5f), -1);
    EXPECT_EQ(beyond, last);
    // Half of key 1 moves everything by half a unit on x.
    volume.SetWeight(1, 0.5f);
    volume.m_morphDirty = true;
    volume.BlendVolumes();
    int cell = 0;
    // The point is still placed against key 0's grid, giving fraction 0.5, and only the evaluation
    // sees the blend: 1.5 + 0.5 = 2. Placing it against the moved grid would return 1.5.
    const EVec3 q = volume.ParameterizeVert(EVec3(1.5f), cell);
    EVec3 out;
    volume.GetPosition(out, q, cell);
    EXPECT_NEAR(out.x, 2.0f, 1e-4f);
}

TEST(BSplineVolume, ThinAxesAreSkippedAndFlatAxesHaveNoInverse)
{
    BSplineVolume thin;
    // Three points on x are too few for a cell. The whole record is still consumed, so a reader
    // can go on to what follows it, but no grid is kept.
    EXPECT_EQ(ReadVolumeRecord(thin, VolumeRecord(3, 4, 4, 2, UnitGrid)), 152u + 2 * 48 * 12);
    EXPECT_FALSE(thin.HasControlPoints());
    // Any non-zero start will do; it shows that the cell is reset even when there is no grid.
    int cell = 5;
    EXPECT_EQ(thin.ParameterizeVert(EVec3(1.0f), cell), EVec3(0.0f));
    EXPECT_EQ(cell, 0);

    // All points share z = 0, so the extent on z is zero. Its inverse is set to 0 instead of
    // dividing by it, and any z then maps to fraction 0.
    const auto flatZ = [](int key, int u, int v, int) { return UnitGrid(key, u, v, 0); };
    BSplineVolume flat;
    ASSERT_NE(ReadVolumeRecord(flat, VolumeRecord(4, 4, 4, 2, flatZ)), 0u);
    EXPECT_EQ(flat.m_invNormalizeVec.z, 0.0f);
    EXPECT_EQ(flat.m_invNormalizeVec.x, 1.0f);
    const EVec3 q = flat.ParameterizeVert(EVec3(1.5f, 1.5f, 3.0f), cell);
    EXPECT_EQ(q.z, 0.0f);
}

TEST(BSplineVolume, PointsBeyondTheBytesAreRefused)
{
    LatticeRecordFields oneMore = VolumeRecord(4, 4, 4, 2, UnitGrid);
    // Claims a third key that is not there: 3 * 64 * 12 = 2304 bytes of points are asked for and
    // 1536 were written.
    oneMore.keyCount = 3;
    LatticeRecordFields huge = VolumeRecord(4, 4, 4, 2, UnitGrid);
    // 4 * 4 * 0x7FFFFFFF points do not fit in 32 bits, where the product would wrap to -16. The
    // refusal must not depend on such a wrapped size.
    huge.numZ = 0x7FFFFFFF;
    LatticeRecordFields negative = VolumeRecord(4, 4, 4, 2, UnitGrid);
    negative.numY = -4;
    for (const LatticeRecordFields& f : {oneMore, huge, negative}) {
        BSplineVolume volume;
        EXPECT_EQ(ReadVolumeRecord(volume, f), 0u);
        EXPECT_FALSE(volume.HasControlPoints());
    }
    // The stream form reads the same record.
    const std::vector<uint8_t> bytes = LatticeRecord(VolumeRecord(4, 4, 4, 2, UnitGrid));
    // One byte short of the record, which is enough for the stream form to fail and leave no grid.
    EMemoryReadStream stream(bytes.data(), uint32_t(bytes.size() - 1));
    BSplineVolume cut;
    EXPECT_FALSE(cut.Read(stream));
    EXPECT_FALSE(cut.HasControlPoints());
}

TEST(BSplineVolume, ACopyOwnsItsGrids)
{
    TArray<BSplineVolume> volumes;
    volumes.SetSize(1, 0);
    ASSERT_NE(ReadVolumeRecord(volumes[0], VolumeRecord(4, 4, 4, 2, UnitGrid)), 0u);
    BSplineVolume copy;
    copy = volumes[0];
    // The source is destroyed before the copy is read, so a copy that merely shared its pointers
    // would fail here.
    volumes.Deallocate();
    ASSERT_TRUE(copy.HasControlPoints());
    EXPECT_EQ(copy.GetPoint(1, 3, 3, 3).x, 4096);
}

}  // namespace
