// What the pictures of the demo hut share: the demo disc's level, walls and
// floors (built at test time, with any entries the test adds), the level lit
// white outdoors, the hub's wall and floor sets the test names, the demo
// world's hut built in a 48 x 48 world with its rooms and room manager, and
// a current house holding the level.
#pragma once

#include "common/engine/resource/KindManagers.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "tests/common/engine/resource/PictureKindsWorld.h"
#include "tests/target/game/level/LevelPictureScene.h"
#include "tests/target/game/level/WallSetData.h"
#include "tools/DemoLevel.h"
#include "tools/DemoWalls.h"
#include "tools/DemoWorld.h"

#include <memory>
#include <vector>

class HutPictureWorld : public PictureKindsWorld {
protected:
    static constexpr uint32_t kWidth = 640;
    static constexpr uint32_t kHeight = 528;

    HutPictureWorld() : PictureKindsWorld(int(kWidth), int(kHeight)) {}

    void SetUp() override
    {
        PictureKindsWorld::SetUp();
        std::vector<ResourceEntry> entries;
        ASSERT_TRUE(AddDemoLevelEntries(entries).Ok());
        ASSERT_TRUE(AddDemoWallEntries(entries).Ok());
        AddEntries(entries);
        StartKinds(entries);
        _modelman.Init("models");
        m_level = LoadWhiteLitLevel(DemoLevelFields());
        ASSERT_NE(m_level, nullptr);
        m_tiles = EnterTileSets(TileSets());
        ASSERT_NE(m_tiles, nullptr);
        cFixedWorld::CreateTheWorld();
        ASSERT_TRUE(GetFixedWorld()->SetSize(demo_world::kWorldSize, demo_world::kWorldSize, false));
        RoomManager::CreateInstance();
        demo_world::BuildHut(*GetFixedWorld());
        m_house = std::make_unique<EHouse>();
        m_house->m_pLevel = m_level;
        GetULMGlobals()->_pCurHouse = m_house.get();
    }

    void TearDown() override
    {
        GetULMGlobals()->_pCurHouse = nullptr;
        m_house.reset();
        RoomManager::ResetForTest();
        cFixedWorld::ResetForTest();
        ReleaseWallSet(m_tiles);
        if (m_level) m_level->SafeDelete();
        _modelman.Shutdown();
        PictureKindsWorld::TearDown();
    }

    // More entries for the disc.
    virtual void AddEntries(std::vector<ResourceEntry>&) {}
    // The hub's sets: the demo's red wallpaper and its boards and blue floor.
    virtual TileSetsData TileSets() const
    {
        TileSetsData sets;
        sets.walls = {WallTileEntry{50, u"Red", CalcResourceId(demo_walls::kWallpaperShader)}};
        sets.floors = {FloorTileEntry{20, u"Boards"},
                       FloorTileEntry{25, u"Blue", 0, CalcResourceId(demo_walls::kBlueFloorShader)}};
        return sets;
    }

    Rgb PixelAt(const PngImage& png, const EVec3& p) const { return PixelAtWorld(m_window, png, p, kWidth, kHeight); }

    E3DWindow m_window;
    ERLevel* m_level = nullptr;
    ERQuickdata* m_tiles = nullptr;
    std::unique_ptr<EHouse> m_house;
};
