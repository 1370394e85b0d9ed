// The fixture of the lot grid's tests: a world of a chosen size with a room
// manager and a simulator, no house level, and helpers that build walls the
// way the player tools do (through SetWall).
#pragma once

#include "target/game/hub/EGlobal.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/core/c2DArray.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/utility/StandInLog.h"

#include <gtest/gtest.h>

#include <memory>

class LotGrid : public testing::Test {
protected:
    void SetUp() override
    {
        EGlobal::ResetForTest();
        Globs::s_handlingPlacementObject = false;
        SAnimator2::ResetStaticsForTest();
        ResetStandInLogForTest();
        RoomManager::ResetForTest();
        cFixedWorld::CreateTheWorld();
        RoomManager::CreateInstance();
        m_sim = std::make_unique<cSimulator>();
        m_sim->SetGlobal(0, 12);
        SetSimulator(m_sim.get());
        m_module = std::make_unique<ObjectModule>();
        SetObjectModule(m_module.get());
    }
    void TearDown() override
    {
        SetObjectModule(nullptr);
        m_module.reset();
        SetSimulator(nullptr);
        m_sim.reset();
        RoomManager::ResetForTest();
        cFixedWorld::ResetForTest();
        EGlobal::ResetForTest();
        Globs::s_handlingPlacementObject = false;
        ResetStandInLogForTest();
    }

    static cFixedWorld& World() { return *GetFixedWorld(); }
    static RoomManager& Rooms() { return *RoomManager::GetRoomManager(); }
    static CTilePt At(int x, int y) { return CTilePt(x, y, 1); }

    // Adds segments with a style to what the tile has.
    static void AddWalls(int x, int y, int32_t segments, int32_t style = kNormalStyle, int32_t pattern = 0)
    {
        TileWalls w = World().GetWall(At(x, y));
        w.AddWall(segments);
        w.SetStyle(style, segments);
        if (pattern != 0) w.SetPattern(pattern, segments);
        World().SetWall(At(x, y), w);
    }
    // Walls round the tiles x0..x1 × y0..y1, patterned on the inside.
    static void WallSquare(int x0, int y0, int x1, int y1, int32_t style = kNormalStyle, int32_t pattern = 0)
    {
        for (int y = y0; y <= y1; ++y) {
            AddWalls(x0, y, kTopLeft, style, pattern);
            AddWalls(x1, y, kBottomRight, style, pattern);
        }
        for (int x = x0; x <= x1; ++x) {
            AddWalls(x, y0, kTopRight, style, pattern);
            AddWalls(x, y1, kBottomLeft, style, pattern);
        }
    }
    static int32_t CountLogged(const char* event)
    {
        int32_t n = 0;
        for (const char* e : StandInLogEntries())
            if (std::string(e) == event) ++n;
        return n;
    }

    std::unique_ptr<cSimulator> m_sim;
    std::unique_ptr<ObjectModule> m_module;
};
