// The wall tool on our rasteriser: the demo lot's level and hut made a
// house as the game makes it, the demo disc's wall tool models and shaders,
// a four-tile line anchored on open ground and seen from above and to the
// side, drawn into PNGs and read back at named points: the line's band in
// the new-wall shader's colour while it is drawn, the wall standing on the
// line's middle once confirmed, and the ground there again after an undo.
#include "target/game/interactor/InteractorVisualizer.h"

#include "common/engine/ngc/ENgcRC.h"
#include "target/game/interactor/BlueprintInteractor.h"
#include "target/game/level/EIFloor.h"
#include "tests/target/game/interactor/ShownWallTool.h"
#include "tests/target/game/level/HutPictureWorld.h"
#include "tools/DemoBuildToolModels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using InteractorModule::InteractorVisualizer;
using InteractorModule::WallManipulator;

constexpr uint32_t kNewWallShader = InteractorVisualizer::kWallToolShaderIds[0];

// The colour a demo preview shader paints.
Rgb PreviewColour(uint32_t id)
{
    for (const demo_build_tools::PreviewShader& s : demo_build_tools::kShaders)
        if (s.id == id) return {s.colour[0], s.colour[1], s.colour[2]};
    ADD_FAILURE() << "no demo shader " << std::hex << id;
    return {0, 0, 0};
}

bool Near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The colour at some brightness: each channel the same share of the
// colour's, within a few steps (the band is lit flat but not at full).
bool ShadeOf(const Rgb& seen, const Rgb& colour)
{
    const float k = float(seen.b) / float(colour.b);
    const auto near = [k](int s, int c) { return std::abs(float(s) - k * float(c)) <= 6.0f; };
    return k > 0.8f && k <= 1.0f && near(seen.r, colour.r) && near(seen.g, colour.g);
}

class WallToolPictures : public HutPictureWorld {
protected:
    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        ASSERT_TRUE(AddDemoBuildToolEntries(entries).Ok());
    }

    void SetUp() override
    {
        HutPictureWorld::SetUp();
        // The game's own offset, so the tool's corners meet the level's walls.
        m_house->m_vHouse_off = EVec2(0.5f, 0.5f);
        GetFixedWorld()->ComputeRooms(0);
        m_house->Init();
        m_house->ReCalcHouse();
        InteractorModule::BlueprintInteractor::ResetStaticsForTest();
        m_tool = std::make_unique<ShownWallTool>();
        ASSERT_TRUE(m_visualizer.CreateResources(*m_tool));
    }

    void TearDown() override
    {
        m_visualizer.DestroyResources(*m_tool);
        m_tool.reset();
        InteractorVisualizer::ResetForTest();
        // The house's floors and their shader table hold device resources.
        EIFloor::DestroyFloors();
        EFloorShdTblNode::EmptyTable();
        HutPictureWorld::TearDown();
    }

    // The level, then (when asked) the tool's drawing as the house's draw
    // reaches its entry, from above and beside the line's middle.
    PngImage DrawFrame(const std::string& name, bool withTool)
    {
        ClearTo({255, 0, 255, 255});
        m_window.SetProjection(60.0f, float(kWidth) / float(kHeight), 0.5f, 200.0f);
        m_window.SetLookAt(kEye, kMiddle, EVec3(0.0f, 0.0f, 1.0f));
        ENgcRC rc;
        rc.Init(RC_IMMEDIATE);
        m_window.Select(&rc);
        m_level->Draw(&rc);
        if (withTool) {
            InteractorVisualizer::s_pERC = &rc;
            m_visualizer.Draw(*m_tool);
            InteractorVisualizer::s_pERC = nullptr;
        }
        rc.Terminate();
        return WriteAndReadEfb(name, kWidth, kHeight);
    }

    // On open ground away from the hut: world x 10..14 at world y 20,
    // which is tile x 20, tiles y 10..13.
    static constexpr EVec3 kAnchor{10.0f, 20.0f, 0.0f};
    static constexpr EVec3 kCursor{14.0f, 20.0f, 0.0f};
    static constexpr EVec3 kMiddle{12.0f, 20.0f, 0.0f};
    static constexpr EVec3 kEye{12.0f, 12.0f, 6.0f};
    // Half way up the wall, over the line's middle.
    static constexpr EVec3 kBandMiddle{12.0f, 20.0f, 1.25f};

    InteractorVisualizer m_visualizer;
    std::unique_ptr<ShownWallTool> m_tool;
};

TEST_F(WallToolPictures, TheLinesBandThenTheBuiltWallThenTheGroundAfterUndo)
{
    const Rgb grass{demo_level::kGrassColour[0], demo_level::kGrassColour[1], demo_level::kGrassColour[2]};
    const PngImage before = DrawFrame("wall-tool-before", false);
    ASSERT_TRUE(before.ok);
    ASSERT_EQ(PixelAt(before, kBandMiddle), grass) << "open ground behind the line's middle";

    m_tool->Show(WallManipulator::kAnchored, kAnchor, kCursor);
    m_tool->ValidateWallSegment();
    ASSERT_TRUE(m_tool->IsValidWallSegment()) << "four new segments on open ground";
    const PngImage band = DrawFrame("wall-tool-line", true);
    ASSERT_TRUE(band.ok);
    const Rgb bandMiddle = PixelAt(band, kBandMiddle);
    EXPECT_TRUE(ShadeOf(bandMiddle, PreviewColour(kNewWallShader)))
        << "the band in the new-wall shader's colour, not " << int(bandMiddle.r) << " " << int(bandMiddle.g) << " "
        << int(bandMiddle.b);

    m_tool->Show(m_tool->GetStateFlags() | WallManipulator::kConfirmRequested, kAnchor, kCursor);
    m_tool->HandleFinalizeRequest();
    ASSERT_FALSE(m_tool->IsAnchored()) << "the line was built";
    const PngImage built = DrawFrame("wall-tool-built", false);
    ASSERT_TRUE(built.ok);
    const Rgb wall = PixelAt(built, kBandMiddle);
    EXPECT_FALSE(Near(wall, grass, 20)) << "the wall stands on the line's middle";
    EXPECT_FALSE(ShadeOf(wall, PreviewColour(kNewWallShader))) << "the level's wall, not the band";

    ASSERT_TRUE(m_tool->OnUndoButton());
    const PngImage undone = DrawFrame("wall-tool-undone", false);
    ASSERT_TRUE(undone.ok);
    EXPECT_EQ(PixelAt(undone, kBandMiddle), grass) << "the ground again";
}

}  // namespace
