// What the tree sway tests share: the level-model world's shaders and model
// manager, skeletons written by the character writer as straight chains, a
// weather manager and a simulator the test sets, and fresh trunk and branch
// managers for each test.
#pragma once

#include "common/base/core/Rand.h"
#include "common/engine/resource/Character.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/TreeBranchManager.h"
#include "target/game/animation/TreeManager.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/target/game/level/ChainSkeleton.h"
#include "tests/target/game/level/LevelModelWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A tree object's drawable of a kind the test names, on a skeleton.
class ObjectTree : public IVokInstance {
public:
    ObjectTree(WindTree::eTreeType type, uint32_t skeleton) : m_type(type)
    {
        m_AC.Init(skeleton, E_AC_OBJECT_WITH_OVERLAY_TYPE, 0);
    }
    WindTree::eTreeType GetTreeType() const override { return m_type; }
    EVec3 GetLastNodePos() const override { return tip; }
    EVec3 tip{0.0f};

private:
    WindTree::eTreeType m_type;
};

class SwayWorld : public LevelModelWorld {
protected:
    void SetUp() override
    {
        LevelModelWorld::SetUp();
        _characterman.Init("characters");
        _animman.Init("animations");
        ResetRandForTest();
        TreeManager::ResetForTest();
        TreeBranchManager::ResetForTest();
        m_savedSim = GetSimulator();
        SetSimulator(&m_sim);
        m_sim.SetGlobal(cSimulator::kGlobalPauseFlags, 0);
        Globs::pWeatherManager = m_weather.get();
        m_weather->SetWindDirection(EVec3(1.0f, 0.0f, 0.0f));
        m_weather->SetWindSpeed(20.0f);
    }

    void TearDown() override
    {
        m_trees.clear();
        TreeBranchManager::ResetForTest();
        TreeManager::ResetForTest();
        Globs::pWeatherManager = nullptr;
        SetSimulator(m_savedSim);
        for (ERCharacter* c : m_characters) _characterman.DelRef(c, DISABLE_CACHING);
        _animman.Shutdown();
        _characterman.Shutdown();
        LevelModelWorld::TearDown();
    }

    void AddChain(uint32_t id, size_t nodes, const EVec3& step) { AddChainSkeleton(id, nodes, step, m_characters); }

    // A registered mid-lot tree at the place, on the skeleton; the test keeps
    // it and its record.
    TreeInstance* AddTree(WindTree::eTreeType type, uint32_t skeleton, const EVec3& at = EVec3(0.0f),
                          const EVec3& scale = EVec3(1.0f), EMidLotInstance::eMidLotObjectStyle style = EMidLotInstance::kNone)
    {
        auto record = std::make_unique<MidLotObject>();
        record->charID = skeleton;
        record->fTransform = at;
        record->fScale = scale;
        record->magicCookie = uint32_t(style) << 8;
        auto tree = std::make_unique<TreeInstance>(type, record.get());
        tree->Init();
        m_records.push_back(std::move(record));
        m_trees.push_back(std::move(tree));
        return m_trees.back().get();
    }

    // The states the callback leaves on n default nodes.
    static std::vector<EACNodeState> Pose(EACComputeCallback callback, uintptr_t cookie, int32_t n)
    {
        std::vector<EACNodeState> nodes(size_t(n > 0 ? n : 1));
        for (EACNodeState& s : nodes) s.SetDefault();
        EACTrack track;
        EMat4 matrix;
        matrix.Id();
        callback(cookie, &track, matrix, nullptr, nodes.data());
        return nodes;
    }

    static bool IsIdentity(const EACNodeState& s)
    {
        return s.qRot.x == 0.0f && s.qRot.y == 0.0f && s.qRot.z == 0.0f && s.qRot.w == 1.0f;
    }

    std::unique_ptr<WeatherManager> m_weather = std::make_unique<WeatherManager>();
    cSimulator m_sim;
    cSimulator* m_savedSim = nullptr;
    std::vector<ERCharacter*> m_characters;
    std::vector<std::unique_ptr<MidLotObject>> m_records;
    std::vector<std::unique_ptr<TreeInstance>> m_trees;
};
