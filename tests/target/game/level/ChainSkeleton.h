// A skeleton the character writer builds for a test: a chain of nodes, node
// i at i steps from the root in the bind pose, loaded and added to the
// character manager under an id. The test lets its reference go.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/base/core/EVec.h"
#include "common/engine/resource/Character.h"
#include "common/engine/resource/KindManagers.h"
#include "tools/CharacterWriter.h"

#include <gtest/gtest.h>

#include <vector>

inline void AddChainSkeleton(uint32_t id, size_t nodes, const EVec3& step, std::vector<ERCharacter*>& kept)
{
    CharacterFields f;
    f.nodes.resize(nodes);
    for (size_t i = 0; i < nodes; ++i) {
        f.nodes[i].parent = int32_t(i) - 1;
        if (i + 1 < nodes) f.nodes[i].children = {int32_t(i + 1)};
        const float k = float(i);
        f.nodes[i].pivot = {step.x * k, step.y * k, step.z * k};
    }
    f.radius = 1.0f;
    std::vector<uint8_t> entry;
    const WriteStatus s = BuildCharacterEntry("skeleton", f, entry);
    ASSERT_TRUE(s.Ok()) << s.Message();
    auto* const c = new ERCharacter;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    ASSERT_TRUE(c->Load(file, uint32_t(entry.size())));
    ASSERT_TRUE(_characterman.AddResource(c, id));
    kept.push_back(c);
}
