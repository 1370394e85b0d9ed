// The picker's box test reports where the ray leaves a box; rays parallel
// to a face, boxes behind the origin, and the thin-wall widening; the
// colour-id read-back over pictures painted by the test.
#include "target/game/interactor/RayPicker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
const EBound3 kBox(EVec3(0.0f, 0.0f, 0.0f), EVec3(2.0f, 2.0f, 1.0f));

TEST(RayPicker, TheRayLeavesTheBoxAtItsFarFaceOrMissesIt)
{
    struct Case {
        const char* name;
        EVec3 origin, dir;
        bool hit;
        float t;
        EVec3 point;
    };
    const Case cases[] = {
        {"from above", EVec3(1.0f, 1.0f, 1001.0f), EVec3(0.0f, 0.0f, -1.0f), true, 1001.0f, EVec3(1.0f, 1.0f, 0.0f)},
        {"along x", EVec3(-1.0f, 0.5f, 0.5f), EVec3(2.0f, 0.0f, 0.0f), true, 1.5f, EVec3(2.0f, 0.5f, 0.5f)},
        {"from inside", EVec3(1.0f, 1.0f, 0.5f), EVec3(0.0f, 0.0f, -1.0f), true, 0.5f, EVec3(1.0f, 1.0f, 0.0f)},
        {"on a face", EVec3(2.0f, 1.0f, 5.0f), EVec3(0.0f, 0.0f, -1.0f), true, 5.0f, EVec3(2.0f, 1.0f, 0.0f)},
        {"beside it", EVec3(3.0f, 1.0f, 5.0f), EVec3(0.0f, 0.0f, -1.0f), false, 0.0f, EVec3(0.0f)},
        {"box behind", EVec3(1.0f, 1.0f, 5.0f), EVec3(0.0f, 0.0f, 1.0f), false, 0.0f, EVec3(0.0f)},
        {"behind along x", EVec3(5.0f, 1.0f, 0.5f), EVec3(1.0f, 0.0f, 0.0f), false, 0.0f, EVec3(0.0f)},
        {"past a corner", EVec3(-1.0f, 4.0f, 0.5f), EVec3(1.0f, -0.5f, 0.0f), false, 0.0f, EVec3(0.0f)},
        {"diagonal", EVec3(-1.0f, 2.5f, 0.5f), EVec3(1.0f, -1.0f, 0.0f), true, 2.5f, EVec3(1.5f, 0.0f, 0.5f)},
        // Parallel to x: only an origin within the box's x extent hits.
        {"x parallel in", EVec3(1.5f, -3.0f, 0.5f), EVec3(0.0f, 1.0f, 0.0f), true, 5.0f, EVec3(1.5f, 2.0f, 0.5f)},
        {"x parallel out", EVec3(2.5f, -3.0f, 0.5f), EVec3(0.0f, 1.0f, 0.0f), false, 0.0f, EVec3(0.0f)},
        {"x nearly parallel", EVec3(2.5f, -3.0f, 0.5f), EVec3(-0.00005f, 1.0f, 0.0f), false, 0.0f, EVec3(0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float t = -1.0f;
        EVec3 p(-9.0f);
        ASSERT_EQ(RayPicker::IntersectRayAABB(c.origin, c.dir, kBox, t, p), c.hit);
        if (!c.hit) continue;
        EXPECT_FLOAT_EQ(t, c.t);
        EXPECT_FLOAT_EQ(p.x, c.point.x);
        EXPECT_FLOAT_EQ(p.y, c.point.y);
        EXPECT_FLOAT_EQ(p.z, c.point.z);
    }
}

TEST(RayPicker, AWallOneWideInXIsTestedThreeWide)
{
    const EBound3 thinX(EVec3(4.0f, 0.0f, 0.0f), EVec3(5.0f, 4.0f, 3.0f));
    const EBound3 wide = RayPicker::WidenWallBox(thinX);
    EXPECT_FLOAT_EQ(wide.vMin.x, 3.0f);
    EXPECT_FLOAT_EQ(wide.vMax.x, 6.0f);
    EXPECT_FLOAT_EQ(wide.vMin.y, 0.0f);
    EXPECT_FLOAT_EQ(wide.vMax.y, 4.0f);
    // A ray falling half a unit beside the wall finds only the widened box.
    const EVec3 origin(5.5f, 2.0f, 10.0f);
    const EVec3 down(0.0f, 0.0f, -1.0f);
    float t = 0.0f;
    EVec3 p;
    EXPECT_FALSE(RayPicker::IntersectRayAABB(origin, down, thinX, t, p));
    EXPECT_TRUE(RayPicker::IntersectRayAABB(origin, down, wide, t, p));

    // Only when x is not 1.0 wide does y widen; a thick box stays.
    const EBound3 thinY(EVec3(0.0f, 2.0f, 0.0f), EVec3(4.0f, 3.0f, 3.0f));
    const EBound3 wideY = RayPicker::WidenWallBox(thinY);
    EXPECT_FLOAT_EQ(wideY.vMin.y, 1.0f);
    EXPECT_FLOAT_EQ(wideY.vMax.y, 4.0f);
    EXPECT_FLOAT_EQ(wideY.vMin.x, 0.0f);
    const EBound3 both(EVec3(0.0f, 0.0f, 0.0f), EVec3(1.0f, 1.0f, 3.0f));
    EXPECT_FLOAT_EQ(RayPicker::WidenWallBox(both).vMin.x, -1.0f);
    EXPECT_FLOAT_EQ(RayPicker::WidenWallBox(both).vMin.y, 0.0f);
    EXPECT_FLOAT_EQ(RayPicker::WidenWallBox(kBox).vMin.x, 0.0f);
    EXPECT_FLOAT_EQ(RayPicker::WidenWallBox(kBox).vMax.y, 2.0f);
}

// A pick picture of the picker's size, black (floor) until painted.
struct PickPicture {
    explicit PickPicture(const RayPicker& picker)
        : width(picker.m_FinalRenderTargetWidth), rgba(size_t(width) * picker.m_FinalRenderTargetHeight * 4, 0)
    {
    }
    void Paint(int x0, int y0, int x1, int y1, size_t candidate)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                rgba[(size_t(y) * width + size_t(x)) * 4 + 1] = RayPicker::CandidateGreen(candidate);
    }
    size_t width;
    std::vector<uint8_t> rgba;
};

TEST(RayPicker, APointerAtTheCornerSamples36PixelsAndMostlyBackgroundIsFloor)
{
    const RayPicker picker;
    struct Case {
        int paintedRows;  // rows 0.. of the 6-wide corner covered by candidate 0
        int paintedInNextRow;
        bool floor;
    };
    // 36 pixels in the window: 17 painted leave 19 background, 18 leave 18.
    const Case cases[] = {{2, 5, true}, {3, 0, false}, {0, 0, true}, {6, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paintedRows << " rows + " << c.paintedInNextRow);
        PickPicture picture(picker);
        if (c.paintedRows > 0) picture.Paint(0, 0, 5, c.paintedRows - 1, 0);
        if (c.paintedInNextRow > 0) picture.Paint(0, c.paintedRows, c.paintedInNextRow - 1, c.paintedRows, 0);
        // Candidate 1 just outside the window is not seen.
        picture.Paint(6, 0, 6, 5, 1);
        picture.Paint(0, 6, 5, 6, 1);
        std::vector<size_t> hits;
        bool floor = false;
        picker.ReadPickWindow(picture.rgba.data(), 0.0f, 0.0f, 2, hits, floor);
        EXPECT_EQ(floor, c.floor);
        EXPECT_EQ(hits, c.paintedRows > 0 ? std::vector<size_t>{0} : std::vector<size_t>{});
    }
    // A floor flag already set is left alone by a mostly covered window.
    PickPicture covered(picker);
    covered.Paint(0, 0, 5, 5, 0);
    std::vector<size_t> hits;
    bool floor = true;
    picker.ReadPickWindow(covered.rgba.data(), 0.0f, 0.0f, 1, hits, floor);
    EXPECT_TRUE(floor);
}

TEST(RayPicker, OverlappingCandidatesReturnInTheOrderFirstMet)
{
    const RayPicker picker;
    // The pointer (320, 224) falls on pixel (64, 32): the window is x 59 to
    // 69, y 27 to 37, scanned x outer.
    PickPicture picture(picker);
    picture.Paint(62, 27, 69, 37, 0);
    picture.Paint(60, 30, 64, 33, 1);  // drawn over candidate 0, met first
    picture.Paint(58, 27, 58, 37, 2);  // left of the window
    picture.Paint(66, 34, 66, 34, 5);  // an id past the candidates
    std::vector<size_t> hits;
    bool floor = false;
    picker.ReadPickWindow(picture.rgba.data(), 320.0f, 224.0f, 3, hits, floor);
    EXPECT_EQ(hits, (std::vector<size_t>{1, 0}));
    EXPECT_FALSE(floor);
}

TEST(RayPicker, EveryCandidateUpToTheLastIdIsFoundAsItself)
{
    const RayPicker picker;
    PickPicture picture(picker);
    // 40 candidates side by side along x 59..69 of the centre window's rows.
    for (size_t i = 0; i < 40; ++i)
        picture.Paint(59 + int(i % 11), 27 + int(i / 11), 59 + int(i % 11), 27 + int(i / 11), i);
    std::vector<size_t> hits;
    bool floor = false;
    picker.ReadPickWindow(picture.rgba.data(), 320.0f, 224.0f, 40, hits, floor);
    ASSERT_EQ(hits.size(), 40u);
    std::vector<size_t> sorted = hits;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < 40; ++i) EXPECT_EQ(sorted[i], i);

    // From 63 on candidates share the last id, which names candidate 63.
    EXPECT_EQ(RayPicker::CandidateGreen(70), RayPicker::CandidateGreen(63));
    PickPicture shared(picker);
    shared.Paint(64, 32, 64, 32, 70);
    hits.clear();
    picker.ReadPickWindow(shared.rgba.data(), 320.0f, 224.0f, 71, hits, floor);
    EXPECT_EQ(hits, std::vector<size_t>{63});
}
}  // namespace
