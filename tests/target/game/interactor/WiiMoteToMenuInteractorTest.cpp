/*
 * Checks how nunchuk tilt and pointer position pick a menu item. Each test puts raw input into
 * m_pad through Point or Tilt, which also run the pad's update, then hands the pad to m_menu,
 * whose checks return whether the selection changed. The selection stays in m_menu between calls,
 * so the cases of a loop build on each other unless they reset it. The cursor limits used without
 * a bounding box are static, which is why the fixture zeroes them before and after a test.
 */
#include "target/game/interactor/WiiMoteToMenuInteractor.h"

#include "common/engine/core/EController.h"
#include "target/game/interactor/CursorMovementTracker.h"

#include <gtest/gtest.h>

using InteractorModule::WiiMoteToMenuInteractor;

namespace {

constexpr uint32_t kUnset = 99;

class MenuInteractorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WiiMoteToMenuInteractor::m_TopCursorLimit = 0.0f;
        WiiMoteToMenuInteractor::m_BottomCursorLimit = 0.0f;
    }
    void TearDown() override { SetUp(); }

    void Point(float x, float y)
    {
        m_pad.UpdateCursorData(x, y);
        m_pad.Update();
    }
    void Tilt(float t)
    {
        m_pad.UpdateNunchukTiltData(t);
        m_pad.Update();
    }

    EController m_pad;
    WiiMoteToMenuInteractor m_menu;
};

TEST_F(MenuInteractorTest, NunchukTiltSpansTheItems)
{
    // With four items a tilt of 0.1 fits (0.1 + 1) / 2 x 4 = 2.2, item 2. Reverse counts from the
    // other end, so -1 gives 3 instead of 0.
    const struct {
        float tilt;
        bool reverse;
        uint32_t item;
    } cases[] = {{-1.0f, false, 0}, {1.0f, false, 3}, {-1.0f, true, 3}, {1.0f, true, 0}, {0.1f, false, 2}};
    for (const auto& c : cases) {
        // Two cases in a row expect item 3; without this reset the second would report no change.
        m_menu.SetSelectedItem(kUnset);
        Tilt(c.tilt);
        uint32_t item = kUnset;
        EXPECT_TRUE(m_menu.CheckForNunchukDpadEmulation(&m_pad, 4, item, c.reverse)) << c.tilt;
        EXPECT_EQ(item, c.item) << c.tilt << " " << c.reverse;
        // The same item again is no change.
        EXPECT_FALSE(m_menu.CheckForNunchukDpadEmulation(&m_pad, 4, item, c.reverse));
    }
    uint32_t item = kUnset;
    EXPECT_FALSE(m_menu.CheckForNunchukDpadEmulation(&m_pad, 0, item, false));
}

TEST_F(MenuInteractorTest, PointerInTheBoxSelectsByHeightAndLeavingItSelectsNothingOnlyWhenAllowed)
{
    m_menu.SetBoundingBox(-0.5f, -0.5f, 0.5f, 0.5f);
    const struct {
        EVec2 pointer;
        bool allowUnselected;
        bool changed;
        uint32_t item;
    } cases[] = {
        {{0.0f, 0.4f}, false, true, 3}, {{0.0f, -0.4f}, false, true, 0}, {{0.8f, 0.0f}, false, false, 0},
        {{0.8f, 0.0f}, true, true, 4},  {{0.0f, -0.1f}, true, true, 1},  {{0.0f, 0.0f}, true, false, 1},
    };
    // The cases depend on their order. At x 0.8 the pointer is right of the box: item 0 stays when
    // nothing may be unselected, otherwise the item count, 4, stands for no item. Height 0 is the
    // border between items 1 and 2, and there the earlier item 1 is kept.
    for (const auto& c : cases) {
        Point(c.pointer.x, c.pointer.y);
        uint32_t item = m_menu.GetSelectedItem();
        EXPECT_EQ(m_menu.CheckForWiiMoteDpadEmulation(&m_pad, 4, item, false, c.allowUnselected), c.changed)
            << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(m_menu.GetSelectedItem(), c.item) << c.pointer.x << "," << c.pointer.y;
    }
}

TEST_F(MenuInteractorTest, WithoutABoxNoItemUntilThePointerSpreadsTheLimits)
{
    m_menu.SetSelectedItem(kUnset);
    uint32_t item = kUnset;
    Point(0.0f, 0.1f);
    EXPECT_FALSE(m_menu.CheckForWiiMoteDpadEmulation(&m_pad, 2, item, false, false));
    EXPECT_EQ(m_menu.GetSelectedItem(), kUnset);

    Point(0.0f, 0.5f);  // bottom limit 0.3
    m_menu.CheckForWiiMoteDpadEmulation(&m_pad, 2, item, false, false);
    Point(0.0f, -0.5f);  // top limit -0.3
    m_menu.CheckForWiiMoteDpadEmulation(&m_pad, 2, item, false, false);
    EXPECT_FLOAT_EQ(WiiMoteToMenuInteractor::m_TopCursorLimit, -0.3f);
    EXPECT_FLOAT_EQ(WiiMoteToMenuInteractor::m_BottomCursorLimit, 0.3f);
    // The lower band is the first item: no-box menus run reversed.
    Point(0.0f, 0.25f);
    EXPECT_TRUE(m_menu.CheckForWiiMoteDpadEmulation(&m_pad, 2, item, false, false));
    EXPECT_EQ(item, 0u);
}

TEST_F(MenuInteractorTest, BoxInPixelsIsConvertedWithTheTrackersCutoffs)
{
    // A pixel maps to -1..1 over the tracker's range: 160 / 640 x 2 - 1 = -0.5 and 336 / 448 x 2 -
    // 1 = 0.5.
    InteractorModule::CursorMovementTracker tracker{0, 640, 0, 448};
    m_menu.SetBoundingBox_Int(&tracker, 160, 112, 480, 336);
    const EVec4& box = m_menu.GetBoundingBox();
    EXPECT_EQ(box.x, -0.5f);
    EXPECT_EQ(box.y, -0.5f);
    EXPECT_EQ(box.z, 0.5f);
    EXPECT_EQ(box.w, 0.5f);
    // 0.6 is just right of the box's edge at 0.5, so the pointer is in the scroll bar but not in
    // the box; -0.45 is close to the top edge at -0.5, hence upper.
    Point(0.6f, -0.45f);
    bool upper = false;
    EXPECT_TRUE(m_menu.IsCursorInScrollBar(&m_pad, 0.2f, 0.25f, upper));
    EXPECT_TRUE(upper);
    EXPECT_FALSE(m_menu.IsCursorInBoundingBox(&m_pad));
    m_menu.ResetBoundingBox();
    EXPECT_FALSE(m_menu.UsingValidBoundingBox());
}

}  // namespace
