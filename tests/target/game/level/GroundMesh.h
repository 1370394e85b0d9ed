// Ground for tests that cast rays at a lot: meshes built by the ground
// writer from tile heights and polygon flags, loaded as models the mesh
// instance owns, and placed in a level as a collision mesh or as its
// outer-lot instance (which the level then deletes with itself).
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/ERModel.h"
#include "target/game/level/EIStaticSubModel.h"
#include "target/game/level/ERLevel.h"
#include "tools/GroundMeshWriter.h"

#include <gtest/gtest.h>

#include <vector>

// A mesh over the grid, its model known by resId to the rays' caches.
inline EIStaticSubModel* MakeGroundMesh(const GroundGrid& grid, uint32_t resId = 0x6A0D)
{
    ModelFields fields;
    EXPECT_TRUE(BuildGroundMeshModel(grid, 0x6A0D, fields).Ok());
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildModelEntry("", 69, fields, entry).Ok());
    auto* const model = new ERModel;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    EXPECT_TRUE(model->LoadFromFile(file, uint32_t(entry.size())));
    model->SetResId(resId);
    auto* const mesh = new EIStaticSubModel;
    mesh->m_instanceData.m_pModel = model;
    const std::array<float, 6> b = GroundMeshBounds(grid);
    mesh->m_bPos = EBound3(EVec3(b[0], b[1], b[2]), EVec3(b[3], b[4], b[5]));
    return mesh;
}

// The level's next collision mesh; the level deletes it.
inline void AddCollisionMesh(ERLevel& level, EIStaticSubModel* mesh)
{
    ASSERT_LT(level.m_numCollisions, ERLevel::kMaxCollisions);
    level.m_collisions[level.m_numCollisions++] = mesh;
}

// A level whose ground is one outer-lot instance, rebuilt whenever a test
// changes a tile. The level deletes the mesh, with itself or here.
class LotGround {
public:
    LotGround(int32_t xSize, int32_t ySize, GroundTile fill = {}) : m_grid(xSize, ySize, fill) {}

    void Set(ERLevel& level, int32_t x0, int32_t y0, int32_t x1, int32_t y1, float height, uint16_t flags)
    {
        m_grid.Set(x0, y0, x1, y1, {height, flags});
        Install(level);
    }
    void Install(ERLevel& level)
    {
        if (m_mesh) {
            level.RemoveInstance(m_mesh);
            m_mesh->SafeDelete();
        }
        m_mesh = MakeGroundMesh(m_grid);
        m_mesh->m_instanceFlags |= EInstance::kReadByLevel;
        level.InsertInstance(m_mesh);
        level.m_numouterlotinstances = level.GetNumInstances();
    }

    GroundGrid m_grid;
    EIStaticSubModel* m_mesh = nullptr;
};
