// The build view: what entering saves and sets on the camera, what a
// re-application and leaving keep, the cursor's hide request across a tool
// change, the catalogue closing, and the interface dropping a build tool.
#include "target/game/ui/core/UISimulatorSupport.h"
#include "common/engine/utility/InterestFades.h"
#include "tests/target/game/interactor/BlueprintTestWorld.h"
#include "tests/target/game/interactor/ToolDoubles.h"

#include <gtest/gtest.h>

namespace {

using namespace InteractorModule;

struct CameraState {
    EVoksCam::CameraMode mode;
    float maxZoom, tilt, zoom, rotation;
    EVec3 up;
};

class BlueprintInteractorTest : public BlueprintTestWorld {
protected:
    // A camera as live play leaves it: its tilt off the zoom's own curve, so
    // a restored zoom that re-tilts the camera shows.
    void SetCamera(const CameraState& s)
    {
        m_camera.SetMode(s.mode);
        m_camera.m_params->m_maxZoom = s.maxZoom;
        m_camera.SetZoom(s.zoom);
        m_camera.SetTilt(s.tilt);
        m_camera.SetRotAng(s.rotation);
        m_camera.SetUp(s.up);
    }
    void ExpectCamera(const CameraState& s, const char* when)
    {
        EXPECT_EQ(m_camera.GetMode(), s.mode) << when;
        EXPECT_FLOAT_EQ(m_camera.m_params->m_maxZoom, s.maxZoom) << when;
        EXPECT_FLOAT_EQ(m_camera.GetTilt(), s.tilt) << when;
        EXPECT_FLOAT_EQ(m_camera.GetZoom(), s.zoom) << when;
        EXPECT_FLOAT_EQ(m_camera.GetRotAng(), s.rotation) << when;
        EXPECT_FLOAT_EQ(m_camera.GetUp().x, s.up.x) << when;
        EXPECT_FLOAT_EQ(m_camera.GetUp().y, s.up.y) << when;
        EXPECT_FLOAT_EQ(m_camera.GetUp().z, s.up.z) << when;
    }

    const CameraState m_live{EVoksCam::CAM_MODE_TRACK_VOK, 18.0f, 52.0f, 12.0f, 137.0f, EVec3(0.0f, 1.0f, 0.0f)};
    BlueprintTestTool m_tool;
};

TEST_F(BlueprintInteractorTest, EnteringSetsTheTopViewAndLeavingRestoresAllButTheRotation)
{
    SetCamera(m_live);
    m_tool.SetPos(EVec3(7.2f, 9.9f, 0.0f));
    m_tool.EnterBlueprintMode(false);
    // The rotation is aligned to the world (137 to 90), the up vector kept.
    ExpectCamera({EVoksCam::CAM_MODE_BLUEPRINT_MODE, 40.0f, 90.0f, 25.0f, 90.0f, m_live.up}, "entered");
    EXPECT_FLOAT_EQ(m_tool.GetPos().x, 7.5f) << "the cursor goes to its tile's centre";
    EXPECT_FLOAT_EQ(m_tool.GetPos().y, 9.5f);
    EXPECT_TRUE(BlueprintInteractor::GetIsBlueprintModeEnabled());
    EXPECT_TRUE(BlueprintTestTool::LastAppliedBlueprintMode());
    EXPECT_TRUE(g_heightFade.GetCeilingForceInvisible());
    EXPECT_NE(Interactor::GetBluePrintGrid(), nullptr);

    // The user zooms in the view; entering again keeps that zoom and the
    // values saved the first time.
    m_camera.SetZoom(30.0f);
    m_camera.SetTilt(80.0f);
    m_tool.EnterBlueprintMode(true);
    EXPECT_FLOAT_EQ(m_camera.GetZoom(), 30.0f) << "a re-application keeps the zoom";
    EXPECT_FLOAT_EQ(m_camera.GetTilt(), 90.0f);
    m_tool.EnterBlueprintMode(true);

    m_tool.ExitBlueprintMode();
    CameraState left = m_live;
    left.rotation = 90.0f;
    ExpectCamera(left, "left");
    EXPECT_FALSE(BlueprintInteractor::GetIsBlueprintModeEnabled());
    EXPECT_FALSE(g_heightFade.GetCeilingForceInvisible());
    EXPECT_EQ(Interactor::GetBluePrintGrid(), nullptr);
}

TEST_F(BlueprintInteractorTest, WithoutAGameCameraNeitherEnteringNorLeavingDoesAnything)
{
    CameraManager::GetSingleton()->SetCamera(nullptr);
    m_tool.EnterBlueprintMode(false);
    EXPECT_FALSE(BlueprintInteractor::GetIsBlueprintModeEnabled());
    EXPECT_EQ(Interactor::GetBluePrintGrid(), nullptr);
    EXPECT_EQ(m_tool.GetBlueprintCURRefId(), 0);

    BlueprintTestTool::WantBlueprintMode(true);
    m_tool.ExitBlueprintMode();
    EXPECT_TRUE(BlueprintInteractor::GetIsBlueprintModeEnabled()) << "nothing to leave with";
}

TEST_F(BlueprintInteractorTest, TheCursorIsHiddenWhileInTheViewAndShownAtAToolChangeAndAtExit)
{
    CURTarget* const cursor = CURTarget::Instance();
    int32_t shown = 0;
    cursor->AddVisibilityRef(shown, "test");
    ASSERT_TRUE(cursor->IsVisible());

    SetCamera(m_live);
    m_tool.EnterBlueprintMode(false);
    EXPECT_NE(m_tool.GetBlueprintCURRefId(), 0);
    EXPECT_FALSE(cursor->IsVisible()) << "entry";

    // The old tool stops; the view stays wanted, its grid and hide request go.
    m_tool.SetBlueprintModeInteractorChanging();
    EXPECT_TRUE(cursor->IsVisible()) << "tool change";
    EXPECT_EQ(m_tool.GetBlueprintCURRefId(), 0);
    EXPECT_EQ(Interactor::GetBluePrintGrid(), nullptr);
    EXPECT_FALSE(g_heightFade.GetCeilingForceInvisible());
    EXPECT_TRUE(BlueprintInteractor::GetIsBlueprintModeEnabled());

    // The next tool starts and puts it all back, the camera as saved.
    BlueprintTestTool next;
    next.CheckAndReapplyBlueprintMode();
    EXPECT_FALSE(BlueprintTestTool::ChangingTools());
    EXPECT_FALSE(cursor->IsVisible()) << "re-applied";
    EXPECT_NE(Interactor::GetBluePrintGrid(), nullptr);
    EXPECT_TRUE(g_heightFade.GetCeilingForceInvisible());
    next.CheckAndReapplyBlueprintMode();
    EXPECT_NE(next.GetBlueprintCURRefId(), 0) << "nothing more to re-apply";

    next.ExitBlueprintMode();
    EXPECT_TRUE(cursor->IsVisible()) << "exit";
    EXPECT_EQ(next.GetBlueprintCURRefId(), 0);
    EXPECT_EQ(m_camera.GetMode(), m_live.mode) << "restored from the first entry";
    EXPECT_FLOAT_EQ(m_camera.GetZoom(), m_live.zoom);
}

TEST_F(BlueprintInteractorTest, AToolDestroyedInTheViewWithdrawsItsHideRequest)
{
    CURTarget* const cursor = CURTarget::Instance();
    int32_t shown = 0;
    cursor->AddVisibilityRef(shown, "test");
    {
        BlueprintTestTool tool;
        tool.EnterBlueprintMode(false);
        ASSERT_FALSE(cursor->IsVisible());
    }
    EXPECT_TRUE(cursor->IsVisible());
}

TEST_F(BlueprintInteractorTest, TheCatalogueClosingClearsTheFlagsAndLeavesTheCameraAndGrid)
{
    SetCamera(m_live);
    m_tool.EnterBlueprintMode(false);
    m_tool.SetBlueprintModeInteractorChanging();
    BlueprintTestTool next;
    next.CheckAndReapplyBlueprintMode();
    next.SetBlueprintModeInteractorChanging();
    next.CheckAndReapplyBlueprintMode();
    BlueprintInteractor::BlueprintNotifyQuittingBuildbuy();
    EXPECT_FALSE(BlueprintInteractor::GetIsBlueprintModeEnabled());
    EXPECT_FALSE(BlueprintTestTool::LastAppliedBlueprintMode());
    EXPECT_FALSE(BlueprintTestTool::ChangingTools());
    EXPECT_FALSE(g_heightFade.GetCeilingForceInvisible());
    EXPECT_EQ(m_camera.GetMode(), EVoksCam::CAM_MODE_BLUEPRINT_MODE);
    EXPECT_NE(Interactor::GetBluePrintGrid(), nullptr);
}

// The interface dropping the player's tool leaves the view fully when the
// tool is a build tool.
TEST_F(BlueprintInteractorTest, DroppingABuildToolInTheViewLeavesItAndRestoresTheCamera)
{
    SetCamera(m_live);
    UseToolForTest(&m_tool, PLACE_MANIPULATOR);
    m_tool.EnterBlueprintMode(false);
    UISimulatorSupport::set_interactor_to_null();
    EXPECT_FALSE(BlueprintInteractor::GetIsBlueprintModeEnabled());
    EXPECT_EQ(m_camera.GetMode(), m_live.mode);
    EXPECT_EQ(Interactor::GetBluePrintGrid(), nullptr);
}

}  // namespace
