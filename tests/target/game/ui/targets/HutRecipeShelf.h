// Hut recipes written by the recipe writer, held in the binary manager under
// the ids a test names, as a disc's archive would hand them out. The shelf
// keeps one reference to each until it goes; it starts the binary manager
// when no one has.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/Binary.h"
#include "common/engine/resource/KindManagers.h"
#include "tools/BinaryWriter.h"
#include "tools/HutRecipeWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class HutRecipeShelf {
public:
    HutRecipeShelf()
    {
        if (_binaryman.IsInitialized()) return;
        _binaryman.Init("binaries");
        m_started = true;
    }
    ~HutRecipeShelf()
    {
        for (ERBinary* binary : m_held) _binaryman.DelRef(binary, DISABLE_CACHING);
        if (m_started) _binaryman.Shutdown();
    }
    HutRecipeShelf(const HutRecipeShelf&) = delete;
    HutRecipeShelf& operator=(const HutRecipeShelf&) = delete;

    void PutBlock(uint32_t id, const std::vector<uint8_t>& block)
    {
        std::vector<uint8_t> entry;
        ASSERT_TRUE(BuildBinaryEntry("hut", block, entry).Ok());
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        auto* const binary = new ERBinary;
        ASSERT_TRUE(binary->Load(file, uint32_t(entry.size())));
        ASSERT_TRUE(_binaryman.AddResource(binary, id)) << std::hex << id;
        m_held.push_back(binary);
    }
    void Put(uint32_t id, const HutRecipeFields& recipe)
    {
        std::vector<uint8_t> block;
        ASSERT_TRUE(BuildHutRecipeBlock(recipe, block).Ok());
        PutBlock(id, block);
    }

private:
    std::vector<ERBinary*> m_held;
    bool m_started = false;
};
