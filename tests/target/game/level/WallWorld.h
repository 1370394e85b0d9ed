// What the wall tests share: the shader and model managers over a disc
// built at test time (the five wall shaders and a "paper_red" wallpaper),
// models in the manager under the wall tables' names, built in code (the
// plain and diagonal walls and the style-1 fences by default; a test may
// leave any out), a world grid of 16 x 16 with a room manager, a simulator
// and the object module, and a current house holding its own level at
// offset (0, 0).
#pragma once

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIFenceWall.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERoom.h"
#include "target/game/level/LevelManager.h"
#include "target/game/level/WallTables.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "common/engine/graphics/ESubModel.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"
#include "tests/target/game/level/WallSetData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class WallWorld : public GraphicsKindsWorld {
protected:
    static constexpr int kSide = 16;

    void SetUp() override
    {
        GraphicsKindsWorld::SetUp();
        std::vector<ResourceEntry> kinds;
        for (int32_t s = 0; s < wall_tables::kNumWallShaders; ++s)
            kinds.push_back(KindEntry("shaders", wall_tables::WallShaderName(s), ShaderEntry(OnePass(0))));
        kinds.push_back(KindEntry("shaders", "paper_red", ShaderEntry(OnePass(0))));
        AddKinds(kinds);
        StartKinds(kinds);
        _modelman.Init("models");
        _levelman.Init("levels");
        for (int32_t v = 0; v < NUM_WALL_VARIANTS; ++v) {
            AddWallModel(wall_tables::WallModelName(0, v));
            AddWallModel(wall_tables::DiagWallModelName(v));
        }
        AddWallModel(wall_tables::FenceModelName(1, false));
        AddWallModel(wall_tables::FenceModelName(1, true));

        EGlobal::ResetForTest();
        RoomManager::ResetForTest();
        cFixedWorld::CreateTheWorld();
        ASSERT_TRUE(World().SetSize(kSide, kSide, false));
        RoomManager::CreateInstance();
        m_sim = std::make_unique<cSimulator>();
        SetSimulator(m_sim.get());
        m_module = std::make_unique<ObjectModule>();
        SetObjectModule(m_module.get());
        m_house = std::make_unique<EHouse>();
        GetULMGlobals()->_pCurHouse = m_house.get();
    }

    void TearDown() override
    {
        GetULMGlobals()->_pCurHouse = nullptr;
        GetULMGlobals()->SetCam(nullptr);
        m_house.reset();
        SetObjectModule(nullptr);
        m_module.reset();
        SetSimulator(nullptr);
        m_sim.reset();
        RoomManager::ResetForTest();
        cFixedWorld::ResetForTest();
        ReleaseWallSet(m_tiles);
        EGlobal::ResetForTest();
        GameData::ResetForTest();
        ERoom::s_wallFadeParms = &ERoom::s_wallFadeParmsClassic;
        _levelman.Shutdown();
        _modelman.Shutdown();
        GraphicsKindsWorld::TearDown();
    }

    // More entries for the disc.
    virtual void AddKinds(std::vector<ResourceEntry>&) {}

    // A model of one sub-model with the five wall shaders, a box a unit
    // wide and three high about its origin.
    static void AddWallModel(const char* name)
    {
        auto* const model = new ERModel;
        model->m_boundBox = EBound3(EVec3(-0.5f, -0.5f, 0.0f), EVec3(0.5f, 0.5f, 3.0f));
        model->m_boundSphere = EBoundSphere(EVec3(0.0f, 0.0f, 1.5f), 1.7f);
        model->m_subModels.SetSize(1, 0);
        ESubModel& sub = model->m_subModels[0];
        sub.m_pParent = model;
        sub.m_subModelShaders.SetSize(wall_tables::kNumWallShaders, 0);
        for (int32_t s = 0; s < wall_tables::kNumWallShaders; ++s) {
            sub.m_subModelShaders[s].m_pParent = &sub;
            sub.m_subModelShaders[s].m_shaderId = WallShaderOrder(s);
        }
        EXPECT_TRUE(_modelman.AddResource(model, CalcResourceId(name)));
    }

    static cFixedWorld& World() { return *GetFixedWorld(); }
    static CTilePt At(int x, int y) { return CTilePt(x, y, 1); }

    // Adds segments with a style to what the tile has.
    static void AddWalls(int x, int y, int32_t segments, int32_t style = kNormalStyle)
    {
        TileWalls w = World().GetWall(At(x, y));
        w.AddWall(segments);
        w.SetStyle(style, segments);
        World().SetWall(At(x, y), w);
    }

    // The room layer and the rooms of the manager as the room computation
    // leaves them, set by hand.
    static void SetRoom(int x0, int y0, int x1, int y1, uint16_t id)
    {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y) World().SetRoom(At(x, y), id);
        if (Room* const room = RoomManager::GetRoomManager()->GetNewRoom(id)) room->SetUsed(true);
    }

    // The hub's wall set: these wallpapers, by pattern.
    void UseWallSet(const std::vector<std::optional<WallTileEntry>>& walls)
    {
        m_tiles = EnterWallSet(walls);
        ASSERT_NE(m_tiles, nullptr);
    }

    ERQuickdata* m_tiles = nullptr;
    std::unique_ptr<cSimulator> m_sim;
    std::unique_ptr<ObjectModule> m_module;
    std::unique_ptr<EHouse> m_house;
};
