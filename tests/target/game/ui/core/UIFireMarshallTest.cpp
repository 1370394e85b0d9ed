// The fire code over the memory meter and the wall and fence meters: the
// two warnings as a lot fills, the refusal at full, the fire after building
// on past the second warning, and the build-past cheat.
#include "tests/target/game/ui/core/UISimulatorSupportWorld.h"

#include "target/game/ui/core/UISimulatorSupport.h"

#include <gtest/gtest.h>

namespace {

using FireMarshall = UISimulatorSupport::FireMarshall;

// The lot's fullness lives in the world's meters, not in the marshal, so the order of calls
// matters: a marshal takes account of the value it is made over, UpdateFireCode notes what the
// current value crosses, and LaunchWarnings then shows the dialog.
class UIFireMarshallTest : public UISimulatorSupportWorld {
protected:
    // The lot's objects at value, the marshal told, and the warnings of the
    // frame launched.
    void BuildTo(FireMarshall& marshal, float value)
    {
        SetObjects(value);
        marshal.UpdateFireCode();
        marshal.LaunchWarnings();
    }
};

TEST_F(UIFireMarshallTest, ALotFillingUpIsWarnedOnceAtEachThresholdThenBuildingOnStartsTheFire)
{
    // The marshal is made while the lot is half full, so neither threshold counts as seen yet;
    // made over 0.97 it would never show these warnings.
    SetObjects(0.5f);
    FireMarshall marshal;
    BuildTo(marshal, 0.85f);
    EXPECT_EQ(ShownBody(), "firecode_text_2");
    const G2DTarget& service = **m_dialogs;
    EXPECT_EQ(Narrow(service.GetTitle()), "firecode_dialog_title");
    EXPECT_FALSE(service.IsTimeoutEnabled()) << "the warning waits for the player";
    EXPECT_EQ(G2DMovie::PictureId("G2D_icon"), 0x8E35EC90u);
    EXPECT_TRUE(marshal.m_hasDialogOpen);
    G2DMovie::Answer("G2D_X_BUTTON");
    EXPECT_FALSE(marshal.m_hasDialogOpen);

    BuildTo(marshal, 0.9f);
    BuildTo(marshal, 0.7f);
    BuildTo(marshal, 0.85f);
    EXPECT_EQ(ShownBody(), "") << "a seen threshold is never warned again";
    BuildTo(marshal, 0.96f);
    EXPECT_EQ(ShownBody(), "firecode_text_3");
    // The update that raises the second warning does not count as building on, so enforcing
    // straight after it starts nothing.
    marshal.EnforceFireCode();
    EXPECT_FALSE(m_display->Hub().m_StartFire) << "no building past the warning yet";

    // The value need not rise: a second update at the same 0.96, with the second threshold already
    // seen, sets the flag that EnforceFireCode acts on.
    BuildTo(marshal, 0.96f);
    EXPECT_TRUE(marshal.m_placedObjectAfterSecondWarning);
    EXPECT_EQ(service.GetWaitingRequest(), nullptr) << "no further warning";
    marshal.EnforceFireCode();
    EXPECT_TRUE(m_display->Hub().m_StartFire);
}

TEST_F(UIFireMarshallTest, AFullLotRefusesPlacementAndTheNextFrameShowsTheLastWarning)
{
    FireMarshall marshal;
    // UpdateFireCode is left out on purpose of the case: the refusal itself queues the last
    // warning, and the first one is skipped.
    SetObjects(1.0f);
    EXPECT_FALSE(marshal.AllowPlacement());
    marshal.LaunchWarnings();
    EXPECT_EQ(ShownBody(), "firecode_text_3");

    GetULMGlobals()->Cheats.m_enableBuildPastFireCode = true;
    // The cheat reports objects at 1.0 as 0.97, just short of full, which is why placement is
    // allowed again.
    EXPECT_FLOAT_EQ(FireMarshall::GetCompositeFireValue(true), 0.97f);
    EXPECT_TRUE(marshal.AllowPlacement()) << "the cheat lets a lot full of objects take more";
    // Walls and fences give 0.5 + 0.5 = 1.0, which is larger than the capped 0.97 and so refuses.
    StructureMeters::SetForTest(1.0f, 1.0f);
    EXPECT_FALSE(marshal.AllowPlacement()) << "walls and fences are not under the cheat";
}

TEST_F(UIFireMarshallTest, WallsAndFencesCountHalfEachAndOnlyWhenStructureIsAskedFor)
{
    SetObjects(0.2f);
    // Full walls and no fences give 0.5 * 1.0 + 0.5 * 0.0 = 0.5, above the objects' 0.2.
    StructureMeters::SetForTest(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(FireMarshall::GetCompositeFireValue(true), 0.5f);
    EXPECT_FLOAT_EQ(FireMarshall::GetCompositeFireValue(false), 0.2f);
    SetObjects(0.6f);
    EXPECT_FLOAT_EQ(FireMarshall::GetCompositeFireValue(true), 0.6f) << "the larger of the two";
}

TEST_F(UIFireMarshallTest, AMarshalMadeOverAFullLotCountsBothThresholdsSeen)
{
    SetObjects(0.97f);
    FireMarshall marshal;
    EXPECT_TRUE(marshal.m_seenFireCodeFirstThreshold);
    EXPECT_TRUE(marshal.m_seenFireCodeSecondThreshold);
    marshal.LaunchWarnings();
    EXPECT_EQ(ShownBody(), "");
    marshal.UpdateFireCode();
    EXPECT_TRUE(marshal.m_placedObjectAfterSecondWarning);
}

}  // namespace
