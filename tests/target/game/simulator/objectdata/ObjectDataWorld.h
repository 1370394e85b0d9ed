// What the object-data tests share: an object-data image written at test time,
// loaded as the quick-data resource, and a folder over it made the
// simulator's, all undone after each test along with the factory's providers
// and the behaviours' tree cache. Tests that need more of the engine put its
// fixture underneath.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/Quickdata.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/SmartDataFactory.h"
#include "tools/ObjectDataImageWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

template <class Base = testing::Test>
class TObjectDataWorld : public Base {
protected:
    void TearDown() override
    {
        Unload();
        GetSmartDataFactory()->ResetForTest();
        Behavior::ResetTreeCacheForTest();
        Base::TearDown();
    }

    // A file named name, to be filled in.
    static ObjectDataFile File(const std::string& name)
    {
        ObjectDataFile file;
        file.name = name;
        return file;
    }

    // Files "f0", "f1", ... of namespaces 0, 1, ...; global: the index of the
    // global file, -1 for none.
    static ObjectDataImage Files(uint32_t count, int32_t global = -1)
    {
        ObjectDataImage image;
        for (uint32_t i = 0; i < count; ++i) image.files.push_back(File("f" + std::to_string(i)));
        image.globalFile = global;
        return image;
    }

    // Writes and loads the image (and the character-creation image of the
    // characters given) and makes the folder over them.
    void Load(const ObjectDataImage& image, const std::vector<CreateVokNPC>& npcs = {})
    {
        Unload();
        std::vector<uint8_t> entry;
        const WriteStatus status = BuildObjectDataImage(image, entry);
        ASSERT_TRUE(status.Ok()) << status.Message();
        m_pData = LoadImage(entry);
        ASSERT_NE(m_pData, nullptr);
        if (!npcs.empty()) {
            std::vector<uint8_t> characters;
            const WriteStatus built = BuildCreateVokDataImage(npcs, characters);
            ASSERT_TRUE(built.Ok()) << built.Message();
            m_pCreateVokData = LoadImage(characters);
            ASSERT_NE(m_pCreateVokData, nullptr);
        }
        ASSERT_TRUE(m_folder.LoadDatabase(m_pData, m_pCreateVokData));
        Globs::pObjectFolder = &m_folder;
    }

    static ERQuickdata* LoadImage(const std::vector<uint8_t>& entry)
    {
        auto* const data = new ERQuickdata;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        if (data->Load(file, 0, uint32_t(entry.size()))) return data;
        delete data;
        return nullptr;
    }

    void Unload()
    {
        Globs::pObjectFolder = nullptr;
        m_folder.Destroy();
        delete m_pData;
        m_pData = nullptr;
        delete m_pCreateVokData;
        m_pCreateVokData = nullptr;
    }

    ERQuickdata* m_pData = nullptr;
    ERQuickdata* m_pCreateVokData = nullptr;
    ObjectFolder m_folder;
};

using ObjectDataWorld = TObjectDataWorld<>;
