// The fire code over the memory meter and the wall and fence meters: the
// two warnings as a lot fills, the refusal at full, the fire after building
// on past the second warning, and the build-past cheat.
#include "tests/target/game/ui/core/UISimulatorSupportWorld.h"

#include "target/game/ui/core/UISimulatorSupport.h"

#include <gtest/gtest.h>

namespace {

using FireMarshall = UISimulatorSupport::FireMarshall;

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
    SetObjects(0.5f);
    FireMarshall marshal;
    BuildTo(marshal, 0.85f);
    EXPECT_EQ(SpawnedBodies(), std::vector<std::string>{"firecode_text_2"});
    const UIDialogRequest& warning = UIDialog::Spawns().front().request;
    EXPECT_EQ(Narrow(warning.title), "firecode_dialog_title");
    EXPECT_EQ(warning.timeoutEnabled, 0) << "the warning waits for the player";
    EXPECT_EQ(warning.m_iconShaderId, 0x8E35EC90u);
    EXPECT_TRUE(marshal.m_hasDialogOpen);
    warning.m_cbFtor(0);
    EXPECT_FALSE(marshal.m_hasDialogOpen);

    BuildTo(marshal, 0.9f);
    BuildTo(marshal, 0.7f);
    BuildTo(marshal, 0.85f);
    EXPECT_EQ(SpawnedBodies().size(), 1u) << "a seen threshold is never warned again";
    BuildTo(marshal, 0.96f);
    EXPECT_EQ(SpawnedBodies(), (std::vector<std::string>{"firecode_text_2", "firecode_text_3"}));
    marshal.EnforceFireCode();
    EXPECT_FALSE(m_hud.m_StartFire) << "no building past the warning yet";

    BuildTo(marshal, 0.96f);
    EXPECT_TRUE(marshal.m_placedObjectAfterSecondWarning);
    EXPECT_EQ(SpawnedBodies().size(), 2u);
    marshal.EnforceFireCode();
    EXPECT_TRUE(m_hud.m_StartFire);
}

TEST_F(UIFireMarshallTest, AFullLotRefusesPlacementAndTheNextFrameShowsTheLastWarning)
{
    FireMarshall marshal;
    SetObjects(1.0f);
    EXPECT_FALSE(marshal.AllowPlacement());
    marshal.LaunchWarnings();
    EXPECT_EQ(SpawnedBodies(), std::vector<std::string>{"firecode_text_3"});

    GetULMGlobals()->Cheats.m_enableBuildPastFireCode = true;
    EXPECT_FLOAT_EQ(FireMarshall::GetCompositeFireValue(true), 0.97f);
    EXPECT_TRUE(marshal.AllowPlacement()) << "the cheat lets a lot full of objects take more";
    StructureMeters::SetForTest(1.0f, 1.0f);
    EXPECT_FALSE(marshal.AllowPlacement()) << "walls and fences are not under the cheat";
}

TEST_F(UIFireMarshallTest, WallsAndFencesCountHalfEachAndOnlyWhenStructureIsAskedFor)
{
    SetObjects(0.2f);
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
    EXPECT_TRUE(SpawnedBodies().empty());
    marshal.UpdateFireCode();
    EXPECT_TRUE(marshal.m_placedObjectAfterSecondWarning);
}

}  // namespace
