// The build view on our rasteriser: the demo lot's level (its ground, and
// tile maps that make the pond and its bank unplaceable), entered through
// the build tools' base so the camera looks straight down and the grid is
// made, drawn with the object in hand into PNGs and read back at named
// points: the grid's red over the unplaceable tiles, nothing over the rest,
// and the held object on the cursor's tile, lit red where it may not go.
#include "target/game/interactor/BluePrintGrid.h"
#include "target/game/interactor/InteractorVisualizer.h"

#include "common/engine/graphics/EACScratchPoses.h"
#include "common/engine/ngc/ENgcRC.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/IVoksObjectModel.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/qdata/ObjDefinition.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/common/engine/resource/PictureKindsWorld.h"
#include "tests/target/game/interactor/BlueprintTestWorld.h"
#include "tests/target/game/level/LevelPictureScene.h"
#include "tools/DemoLevel.h"
#include "tools/DemoObjectModels.h"
#include "tools/DemoWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace InteractorModule;

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 448;
constexpr GXColor kBackdrop = {255, 0, 255, 255};
constexpr int32_t kWhiteBox = 2;

// The centre of the world cell (x, y), at height z.
EVec3 Cell(int32_t x, int32_t y, float z = 0.0f)
{
    return EVec3(float(x) + 0.5f, float(y) + 0.5f, z);
}

class BuildViewPictures : public PictureKindsWorld {
protected:
    BuildViewPictures() : PictureKindsWorld(int(kWidth), int(kHeight)) {}

    void SetUp() override
    {
        PictureKindsWorld::SetUp();
        std::vector<ResourceEntry> entries;
        const WriteStatus status = AddDemoLevelEntries(entries);
        ASSERT_TRUE(status.Ok()) << status.Message();
        ASSERT_TRUE(AddDemoObjectModelEntries(entries).Ok());
        StartKinds(entries);
        _modelman.Init("models");
        _characterman.Init("characters");
        _animman.Init("animations");
        InteractorManager::ResetForTest();
        CURTarget::Shutdown();
        EVoksCam::s_params = VoksCameraParameters();
        CameraManager::GetSingleton()->SetCamera(&m_camera);

        m_level = LoadWhiteLitLevel(DemoLevelFields());
        ASSERT_NE(m_level, nullptr);
        // Lot 1 on its level: loading the lot's layers takes the level's
        // tile maps into the flags, as entering the lot does.
        m_house.m_pLevel = m_level;
        m_house.SetLotNum(1);
        GetULMGlobals()->_pCurHouse = &m_house;
        cFixedWorld::CreateTheWorld();
        ASSERT_TRUE(GetFixedWorld()->SetSize(demo_world::kWorldSize, demo_world::kWorldSize, false));
        NghResFile lot;
        ASSERT_EQ(GetFixedWorld()->Save(&lot, 0), 0);
        ASSERT_EQ(GetFixedWorld()->Load(&lot, 0), 0);
        const demo_level::WorldRect bank = demo_level::kPondBank;
        ASSERT_FALSE(GetFixedWorld()->IsPlaceable(CTilePt(bank.y0, bank.x0, 0))) << "the level's tile maps";

        auto* const definition = new ObjDefinitionRecord;
        m_heldType.GetDefinitionHolder().SetOwnDefinition(definition);
        m_held = std::make_unique<cXObject>(&m_heldType, nullptr);
        m_heldBox = std::make_unique<IVoksObjectModel>();
        m_heldBox->SetSOMModel(demo_objects::kBoxModelIds[kWhiteBox]);
        ASSERT_NE(m_heldBox->GetModel(), nullptr);
    }

    void TearDown() override
    {
        m_visualizer.DestroyResourceSet(m_tool);
        if (m_level && m_boxInLevel) m_level->RemoveInstance(m_heldBox.get());
        m_heldBox.reset();
        // The renderer lets go of the last grid texture before the grid's
        // shaders go back to their manager, before it shuts down.
        ForgetSelections();
        InteractorManager::ResetForTest();
        BlueprintInteractor::ResetStaticsForTest();
        BluePrintGrid::ResetForTest();
        InteractorVisualizer::ResetForTest();
        CameraManager::GetSingleton()->SetCamera(nullptr);
        CURTarget::Shutdown();
        cFixedWorld::ResetForTest();
        GetULMGlobals()->_pCurHouse = nullptr;
        m_house.m_pLevel = nullptr;
        if (m_level) m_level->SafeDelete();
        m_held.reset();
        _animman.Shutdown();
        _characterman.Shutdown();
        EACScratchPoses::ResetForTest();
        _modelman.Shutdown();
        PictureKindsWorld::TearDown();
    }

    // The view entered over the cursor's cell, as a build tool enters it.
    void EnterViewOver(const EVec3& cursor)
    {
        // The blueprint shaders, as every build tool's set holds them.
        InteractorResourceSet* const set = m_visualizer.CreateResourceSet(m_tool);
        for (const uint32_t id : demo_objects::kBlueprintShaderIds) set->AddShader(id);
        m_tool.SetPos(cursor);
        m_tool.EnterBlueprintMode(false);
        ASSERT_NE(Interactor::GetBluePrintGrid(), nullptr);
        m_camera.SetTarget(m_tool.GetPos());
        m_camera.m_ActualParams = m_camera.m_TargetParams;
        m_camera.UpdateWin();
    }

    // The object in hand, standing on the cursor's tile and shaded as the
    // object tools shade a refused drop when its tile may not take it.
    void HoldOnCursorTile()
    {
        BluePrintGrid::SetObjectInHand(m_held.get());
        const EVec3& at = m_tool.GetPos();
        EMat4 orient;
        orient.Id();
        orient.PostTranslate(at.x, at.y, 0.0f);
        m_heldBox->SetOrient(orient);
        // The tile's x runs along world y.
        const CTilePt tile(int32_t(at.y), int32_t(at.x), 0);
        m_heldBox->SetPlacementError(!GetFixedWorld()->IsPlaceable(tile));
        m_level->InsertInstance(m_heldBox.get());
        m_boxInLevel = true;
    }

    // The level, then the tools' overlay, as the house's draw reaches the
    // tool's entry.
    PngImage DrawFrame(const std::string& name)
    {
        m_level->UpdateLightingEtc();
        m_level->Update();
        ClearTo(kBackdrop);
        ENgcRC rc;
        rc.Init(RC_IMMEDIATE);
        m_camera.GetWin()->Select(&rc);
        m_level->Draw(&rc);
        InteractorVisualizer::s_pERC = &rc;
        m_visualizer.DrawBPVisuals(&rc, m_tool);
        InteractorVisualizer::s_pERC = nullptr;
        rc.Terminate();
        return WriteAndReadEfb(name, kWidth, kHeight);
    }

    // The view entered over the cursor's cell, drawn with nothing in hand
    // (name, then "-empty-hand") and with the object on the cursor's tile.
    struct Frames {
        PngImage bare, held;
    };
    Frames EmptyHandThenHeld(const EVec3& cursor, const std::string& name)
    {
        Frames frames;
        EnterViewOver(cursor);
        frames.bare = DrawFrame(name + "-empty-hand");
        HoldOnCursorTile();
        frames.held = DrawFrame(name);
        return frames;
    }

    // Black, and a failure, for a point outside the picture.
    Rgb PixelAt(const PngImage& png, const EVec3& p)
    {
        EVec2 at(0.0f, 0.0f);
        const bool projects = m_camera.GetWin()->TransformToScreen(p, at);
        const bool inside = projects && at.x >= 0.0f && at.x < 1.0f && at.y >= 0.0f && at.y < 1.0f;
        EXPECT_TRUE(inside) << "(" << p.x << ", " << p.y << ") is outside the picture";
        if (!inside) return {0, 0, 0};
        return PixelOf(png, uint32_t(at.x * float(kWidth)), uint32_t(at.y * float(kHeight)));
    }

    EVoksCam m_camera;
    BlueprintTestTool m_tool;
    InteractorVisualizer m_visualizer;
    EHouse m_house;
    ERLevel* m_level = nullptr;
    ObjSelector m_heldType;
    std::unique_ptr<cXObject> m_held;
    std::unique_ptr<IVoksObjectModel> m_heldBox;
    bool m_boxInLevel = false;
};

// A red tile is the ground's colour pulled towards red; a clear one is the
// ground's colour, but for the blend's rounding.
void ExpectTinted(const Rgb& tinted, const Rgb& bare, const char* where)
{
    EXPECT_GT(tinted.r, bare.r + 10) << where;
    EXPECT_LT(tinted.g + 10, bare.g) << where;
}
void ExpectBare(const Rgb& seen, const Rgb& bare, const char* where)
{
    EXPECT_NEAR(seen.r, bare.r, 2) << where;
    EXPECT_NEAR(seen.g, bare.g, 2) << where;
    EXPECT_NEAR(seen.b, bare.b, 2) << where;
}

TEST_F(BuildViewPictures, TheGridReddensThePondAndItsBankAndTheRefusedObjectIsLitRed)
{
    using demo_level::kPondBank;
    // The cursor over the pond, on a tile that may not take the object.
    const EVec3 cursor = Cell(16, 43);
    const auto [bare, held] = EmptyHandThenHeld(cursor, "build-view-refused-drop");
    ASSERT_TRUE(bare.ok && held.ok);

    // Named points round the bank's corner and edges: inside the bank
    // they are red, one cell outside they are bare ground.
    struct Point {
        const char* name;
        int32_t x, y;
        bool red;
    };
    const Point points[] = {
        {"bank, low corner", kPondBank.x0, kPondBank.y0, true},
        {"bank, high corner", kPondBank.x1 - 1, kPondBank.y1 - 1, true},
        {"before the bank in x", kPondBank.x0 - 1, kPondBank.y0 + 2, false},
        {"after the bank in x", kPondBank.x1, kPondBank.y0 + 2, false},
        {"before the bank in y", kPondBank.x0 + 2, kPondBank.y0 - 1, false},
        {"after the bank in y", kPondBank.x0 + 2, kPondBank.y1, false},
    };
    for (const Point& p : points) {
        const Rgb with = PixelAt(held, Cell(p.x, p.y));
        const Rgb without = PixelAt(bare, Cell(p.x, p.y));
        if (p.red)
            ExpectTinted(with, without, p.name);
        else
            ExpectBare(with, without, p.name);
    }

    // The object stands on the cursor's tile, lit by the error light alone:
    // its white top shows red, with no green or blue.
    const Rgb top = PixelAt(held, cursor + EVec3(0.0f, 0.0f, demo_objects::kBoxHeight));
    EXPECT_GT(top.r, 150);
    EXPECT_LT(top.g, 20);
    EXPECT_LT(top.b, 20);
    EXPECT_EQ(PixelAt(bare, cursor + EVec3(0.0f, 0.0f, demo_objects::kBoxHeight)),
              PixelAt(bare, cursor + EVec3(0.0f, 0.0f, 0.0f)))
        << "with nothing in hand the cursor's tile is bare";
}

TEST_F(BuildViewPictures, OnOpenGroundTheObjectShowsItsOwnColourAndTheBankStaysRed)
{
    using demo_level::kPondBank;
    const EVec3 cursor = Cell(kPondBank.x0 - 4, kPondBank.y0);
    const auto [bare, held] = EmptyHandThenHeld(cursor, "build-view-allowed-drop");
    ASSERT_TRUE(bare.ok && held.ok);

    const Rgb top = PixelAt(held, cursor + EVec3(0.0f, 0.0f, demo_objects::kBoxHeight));
    EXPECT_GT(top.g, 150) << "the white box is not lit red";
    EXPECT_GT(top.b, 150);
    // The bank is red wherever the object is.
    ExpectTinted(PixelAt(held, Cell(kPondBank.x0, kPondBank.y0)), PixelAt(bare, Cell(kPondBank.x0, kPondBank.y0)),
                 "bank, low corner");
    const EVec3 beside = cursor + EVec3(1.0f, 0.0f, 0.0f);
    ExpectBare(PixelAt(held, beside), PixelAt(bare, beside), "the ground beside the object");
}

}  // namespace
