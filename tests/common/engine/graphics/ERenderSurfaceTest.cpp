// Render surfaces through the graphics manager: the output rectangle, the
// count, the flush before destruction, and the least console surface.
#include "common/engine/graphics/ERenderSurface.h"

#include "common/engine/ngc/ENgcRenderSurface.h"
#include "tests/common/engine/graphics/RCWorld.h"

// Creates render surfaces through the graphics manager and checks the rectangle they report and
// the manager's surface and flush counters around their destruction. A console surface built
// directly, without Create, shows the state it has before it is given a size.
class ERenderSurfaceTest : public RCWorld {};

TEST_F(ERenderSurfaceTest, ASurfaceEndsItsOutputRectangleOnItsLastPixel)
{
    ERenderSurfaceDef def;
    def.xsize = 640;
    def.ysize = 480;
    ERenderSurface* const surface = _pGfx->CreateRenderSurface(def);
    ASSERT_NE(surface, nullptr);
    // Starts with values the surface would not report, so that a side left unwritten shows up.
    TRect<float> rect(9.0f, 9.0f, 9.0f, 9.0f);
    surface->GetOutputRect(rect);
    EXPECT_EQ(rect.left, 0.0f);
    EXPECT_EQ(rect.top, 0.0f);
    // The right and bottom sides name the last pixel, not the one after it: 640 - 1 = 639 and 480
    // - 1 = 479.
    EXPECT_EQ(rect.right, 639.0f);
    EXPECT_EQ(rect.bottom, 479.0f);
    EXPECT_EQ(surface->GetFlags(), 3u);
    _pGfx->Destroy(surface);
}

TEST_F(ERenderSurfaceTest, SurfacesAreCountedAndAFlushRunsBeforeOneGoes)
{
    // Counts are compared with this starting value, since the manager may already have surfaces.
    const int32_t surfaces = _pGfx->GetRenderSurfaceCount();
    ERenderSurface* const surface = _pGfx->CreateRenderSurface(ERenderSurfaceDef());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(_pGfx->GetRenderSurfaceCount(), surfaces + 1);
    const uint32_t flushes = _pGfx->GetFlushCount();
    _pGfx->Destroy(surface);
    EXPECT_EQ(_pGfx->GetFlushCount(), flushes + 1);
    EXPECT_EQ(_pGfx->GetRenderSurfaceCount(), surfaces);
    // Destroying null must change neither counter; in particular it must not cost a flush.
    _pGfx->Destroy(static_cast<ERenderSurface*>(nullptr));
    EXPECT_EQ(_pGfx->GetFlushCount(), flushes + 1) << "nothing to destroy, nothing flushed";
    EXPECT_EQ(_pGfx->GetRenderSurfaceCount(), surfaces);
}

TEST_F(ERenderSurfaceTest, TheLeastConsoleSurfaceHasNoPixelsToGive)
{
    ENgcRenderSurface surface;
    EXPECT_EQ(surface.GetXSize(), -1) << "no size before Create";
    EXPECT_EQ(surface.GetTexture(), nullptr);
    EXPECT_FALSE(surface.CopyToTexture(nullptr));
    surface.SetBackgroundColor(EVec3(0.25f, 0.5f, 1.0f));
    EXPECT_EQ(surface.GetDef().bgColor, EVec3(0.25f, 0.5f, 1.0f));
    surface.Select();
    EXPECT_TRUE(surface.m_isSelected);
    surface.Deselect();
    EXPECT_FALSE(surface.m_isSelected);
}
