// The floor and wallpaper tools on the demo hut, drawn by the level's frame
// with the tool's own drawing after it, as the house's entry calls it, into
// PNGs read back at named points: a painted floor rectangle shows its new
// colour and, after the undo, its old one; a line anchored on the hut's
// wall shows the paper it would hang, and after the confirm the wall shows
// that paper itself. The house sits at the game's own offset of half a tile,
// where the tools' lines and the level's walls meet.
#include "target/game/interactor/FloorPainter.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/interactor/WallPainter.h"

#include "common/base/core/ResourceId.h"
#include "common/engine/ngc/ENgcRC.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/level/EIFloor.h"
#include "target/game/ui/targets/CURTarget.h"
#include "tests/target/game/level/ConsoleListGraphics.h"
#include "tests/target/game/level/HutPictureWorld.h"
#include "tools/DemoBuildToolModels.h"
#include "tools/DemoObjectModels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace painter_pictures {

using namespace InteractorModule;
using IIM = InteractorInputManager;

constexpr const char* kRedFloor = "floor_red";
constexpr uint8_t kRedFloorColour[4] = {210, 40, 40, 255};
constexpr const char* kBluePaper = "wallpaper_blue";
constexpr uint8_t kBluePaperColour[4] = {30, 30, 200, 255};
constexpr int32_t kRedFloorPattern = 2;
constexpr int32_t kBluePaperPattern = 1;

bool Reddish(const Rgb& c) { return c.r > 100 && c.r > 2 * c.g && c.r > 2 * c.b; }
bool Bluish(const Rgb& c) { return c.b > 100 && c.b > 2 * c.r && c.b > 2 * c.g; }

// The tools with the cursor put where the test says.
class TestFloorPainter : public FloorPainter {
public:
    // Tile (x, y) at its centre in world units.
    void Over(int32_t x, int32_t y) { SnapToPos(EVec3(float(y) + 0.5f, float(x) + 0.5f, 0.0f)); }
};
class TestWallPainter : public WallPainter {
public:
    void Line(const EVec3& from, const EVec3& to)
    {
        m_StateFlags = (m_StateFlags & (kPaintMode | kRemoveMode)) | kAnchored;
        m_anchorPoint = m_anchorPointDrawPos = from;
        m_snapPos = m_pos = to;
        ValidateWallSegment();
    }
};

class PainterPictures : public HutPictureWorld {
protected:
    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        ASSERT_TRUE(AddDemoBuildToolEntries(entries).Ok());
        ASSERT_TRUE(AddDemoSkin(kRedFloor, kRedFloorColour, entries).Ok());
        ASSERT_TRUE(AddDemoSkin(kBluePaper, kBluePaperColour, entries).Ok());
    }
    TileSetsData TileSets() const override
    {
        TileSetsData sets = HutPictureWorld::TileSets();
        sets.walls.push_back(WallTileEntry{60, u"Blue", CalcResourceId(kBluePaper)});
        sets.floors.push_back(FloorTileEntry{30, u"Red", 0, CalcResourceId(kRedFloor)});
        return sets;
    }

    void SetUp() override
    {
        HutPictureWorld::SetUp();
        InteractorManager::ResetForTest();
        CURTarget::Shutdown();
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = true;
        m_house->m_vHouse_off = EVec2(0.5f, 0.5f);
        GetFixedWorld()->ComputeRooms(0);
        m_house->Init();
        m_house->m_bIsBuilt = true;
        m_house->ReCalcHouse();
        // The lot's tiles take floor.
        for (int32_t x = 0; x < GetFixedWorld()->GetXSize(); ++x)
            for (int32_t y = 0; y < GetFixedWorld()->GetYSize(); ++y) GetFixedWorld()->SetFlags(CTilePt(x, y, 1), 0x01);
        InteractorManager::GetSingleton()->Initialize({2, 2});
        ASSERT_NE(InteractorManager::GetVisualizer(), nullptr);
        m_floor.OnCreate();
        m_paper.OnCreate();
        // The floors made again over the console's lists, so they draw the
        // light of the moment. Every device texture and shader the test uses
        // is made before the lists' manager stands in, and the floors' and
        // the paper's shaders are held meanwhile, so each goes back to the
        // manager that made it.
        for (const char* shader : {demo_walls::kBlueFloorShader, kRedFloor, kBluePaper})
            m_heldShaders.push_back(_shaderman.AddRef(CalcResourceId(shader)));
        EIFloor::DestroyFloors();
        m_lists = std::make_unique<ConsoleListGraphics>();
        EIFloor::CreateFloors(m_house.get());
    }

    void TearDown() override
    {
        for (Interactor* tool : {static_cast<Interactor*>(&m_floor), static_cast<Interactor*>(&m_paper)}) {
            tool->OnStop();
            tool->OnDestroy();
        }
        InteractorVisualizer::ResetForTest();
        InteractorManager::ResetForTest();
        CURTarget::Shutdown();
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = false;
        EIFloor::DestroyFloors();
        EFloorShdTblNode::EmptyTable();
        m_lists.reset();
        for (ERShader* shader : m_heldShaders)
            if (shader) shader->DelRef();
        HutPictureWorld::TearDown();
    }

    // The level from eye toward target, then the tool as its entry draws it.
    template <class Tool>
    PngImage DrawFrame(Tool& tool, const EVec3& eye, const EVec3& target, const std::string& name)
    {
        // The rooms lit white inside, so the floors show their colours.
        Level::CreatedLightingEntry light;
        light.Set<LevelLightingEntryLayout::insideAmbientIntensity>(1.0f);
        light.SetColor<LevelLightingEntryLayout::insideAmbientColor>(EVec3(1.0f));
        m_house->UpdateRoomAmbient(light);
        ClearTo({255, 0, 255, 255});
        m_window.SetProjection(60.0f, float(kWidth) / float(kHeight), 0.5f, 200.0f);
        m_window.SetLookAt(eye, target, EVec3(0.0f, 0.0f, 1.0f));
        ENgcRC rc;
        rc.Init(RC_IMMEDIATE);
        m_window.Select(&rc);
        m_level->Draw(&rc);
        InteractorVisualizer::s_pERC = &rc;
        tool.SetDrawState(1);
        InteractorManager::GetVisualizer()->Draw(tool);
        InteractorVisualizer::s_pERC = nullptr;
        rc.Terminate();
        return WriteAndReadEfb(name, kWidth, kHeight);
    }

    static constexpr demo_world::TileRect kHut = demo_world::kHutRect;
    TestFloorPainter m_floor;
    TestWallPainter m_paper;
    std::unique_ptr<ConsoleListGraphics> m_lists;
    std::vector<ERShader*> m_heldShaders;
};

TEST_F(PainterPictures, APaintedFloorRectangleShowsItsColourAndTheOldOneAfterTheUndo)
{
    TestFloorPainter& tool = m_floor;
    FloorPainter::FloorPainterParams params;
    params.floorData.id = kRedFloorPattern;
    params.floorData.floorTile = GetULMGlobals()->GetFloorSet().entries()[uint32_t(kRedFloorPattern)];
    params.tileCount = 100;
    params.bIsPlaceMode = true;
    tool.OnStart(&params);

    // Two tiles by two inside the hut, from (x0 + 1, y0 + 1); their middle
    // is the corner the four share: tile (x, y) spans world [y, y + 1] by
    // [x, x + 1] at the house's offset.
    const int32_t x = kHut.x0 + 1, y = kHut.y0 + 1;
    const EVec3 middle(float(y) + 1.0f, float(x) + 1.0f, 0.0f);
    const EVec3 eye = middle + EVec3(0.0f, -1.5f, 2.5f);
    tool.Over(x, y);
    tool.OnCommandPressed(IIM::EICMD_ACCEPT_1, 0.0f);
    tool.Over(x + 1, y + 1);
    tool.OnCommandPressed(IIM::EICMD_ACCEPT_1, 0.0f);
    ASSERT_EQ(GetFixedWorld()->GetFloor(CTilePt(x, y, 1)), kRedFloorPattern) << "the confirm laid the floor";
    // The cursor's markers out of the way of the checked points.
    tool.Over(x + 3, y);

    const PngImage painted = DrawFrame(tool, eye, middle, "painter-floor-painted");
    ASSERT_TRUE(painted.ok);
    const Rgb red = PixelAt(painted, middle);
    EXPECT_TRUE(Reddish(red)) << red.r << " " << red.g << " " << red.b;
    const EVec3 outside = middle + EVec3(2.0f, 0.0f, 0.0f);
    EXPECT_TRUE(Bluish(PixelAt(painted, outside))) << "the hut's floor beyond the rectangle";

    ASSERT_TRUE(tool.OnUndoButton());
    const PngImage undone = DrawFrame(tool, eye, middle, "painter-floor-undone");
    ASSERT_TRUE(undone.ok);
    const Rgb blue = PixelAt(undone, middle);
    EXPECT_TRUE(Bluish(blue)) << blue.r << " " << blue.g << " " << blue.b;
}

TEST_F(PainterPictures, ALineOnTheHutsWallPreviewsItsPaperAndTheConfirmHangsIt)
{
    TestWallPainter& tool = m_paper;
    WallPainter::WallPainterParams params;
    params.m_paperData.id = kBluePaperPattern;
    params.m_paperData.wallTile = GetULMGlobals()->GetWallSet().entries()[uint32_t(kBluePaperPattern)];
    params.m_segmentsThatCanBeBuilt = -1;
    tool.OnStart(&params);

    // The hut's wall of least world y stands on the line world y = x0; two
    // tiles of it, seen from inside the hut.
    const float wallY = float(kHut.x0);
    const EVec3 from(float(kHut.y0 + 1), wallY, 0.0f), to(float(kHut.y0 + 3), wallY, 0.0f);
    const EVec3 eye(float(kHut.y0 + 2), wallY + 2.5f, 1.5f);
    const EVec3 onWall(float(kHut.y0 + 2), wallY, 1.0f);
    const EVec3 past(float(kHut.y0) + 3.5f, wallY, 1.0f);

    const PngImage before = DrawFrame(tool, eye, EVec3(eye.x, wallY - 3.0f, 0.5f), "painter-wall-before");
    ASSERT_TRUE(before.ok);
    EXPECT_TRUE(Reddish(PixelAt(before, onWall))) << "the hut's own paper";

    tool.Line(from, to);
    ASSERT_TRUE(tool.IsValidWallSegment());
    const PngImage preview = DrawFrame(tool, eye, EVec3(eye.x, wallY - 3.0f, 0.5f), "painter-wall-preview");
    ASSERT_TRUE(preview.ok);
    const Rgb shown = PixelAt(preview, onWall);
    EXPECT_TRUE(Bluish(shown)) << shown.r << " " << shown.g << " " << shown.b;
    EXPECT_TRUE(Reddish(PixelAt(preview, past))) << "beyond the line the wall keeps its paper";

    tool.HandleFinalizeRequest();
    const PngImage hung = DrawFrame(tool, eye, EVec3(eye.x, wallY - 3.0f, 0.5f), "painter-wall-hung");
    ASSERT_TRUE(hung.ok);
    const Rgb paper = PixelAt(hung, onWall);
    EXPECT_TRUE(Bluish(paper)) << paper.r << " " << paper.g << " " << paper.b;
    EXPECT_TRUE(Reddish(PixelAt(hung, past)));
}

}  // namespace painter_pictures
