// A character-creation image of appearance tables that the project's writer
// builds at test time, entered in the quick-data manager under the id the
// appearance look-ups acquire, so DovUtils finds it as it finds the game's.
// Leave (also on destruction) lets DovUtils go first, then the image, then
// the manager when Enter started it.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/hub/EGlobal.h"
#include "tools/ObjectDataImageWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class AppearanceImage {
public:
    AppearanceImage() = default;
    AppearanceImage(const AppearanceImage&) = delete;
    AppearanceImage& operator=(const AppearanceImage&) = delete;
    ~AppearanceImage() { Leave(); }

    // The resource, or null (with a test failure) when it does not build or load.
    ERQuickdata* Enter(const AppearanceTablesData& tables, uint32_t id = EGlobal::kDOVQuickdataID)
    {
        std::vector<uint8_t> entry;
        const WriteStatus status = BuildCreateVokDataImage({}, tables, entry);
        EXPECT_TRUE(status.Ok()) << status.Message();
        if (!status.Ok()) return nullptr;
        if (!_quickdataman.IsInitialized()) {
            _quickdataman.Init("quickdatas");
            m_bStartedManager = true;
        }
        auto* const data = new ERQuickdata;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        if (!data->Load(file, 0, uint32_t(entry.size())) || !_quickdataman.AddResource(data, id)) {
            ADD_FAILURE() << "the appearance image does not load";
            delete data;
            return nullptr;
        }
        m_entered.push_back(data);
        return data;
    }

    void Leave()
    {
        DovUtils::ResetForTest();
        for (ERQuickdata* data : m_entered) _quickdataman.DelRef(data, DISABLE_CACHING);
        m_entered.clear();
        if (m_bStartedManager) _quickdataman.Shutdown();
        m_bStartedManager = false;
    }

    // Type information named in body-part order (head first), nothing else.
    static AppearanceTypeInfoTable TypesNamed(const std::vector<std::string>& names)
    {
        AppearanceTypeInfoTable table;
        for (const std::string& name : names) {
            AppearanceBodyPartType type;
            type.name = name;
            table.bodyPartTypeInfo.push_back(type);
        }
        return table;
    }

    static AppearanceClothingSet Set(const std::string& name, uint32_t hitPoints = 0, size_t textures = 1,
                                     uint32_t flags = 0)
    {
        AppearanceClothingSet set;
        set.setName = name;
        set.hitPoints = hitPoints;
        for (size_t i = 0; i < textures; ++i) set.textureVariations.push_back(name + "_" + std::to_string(i));
        set.flags = flags;
        return set;
    }

private:
    std::vector<ERQuickdata*> m_entered;
    bool m_bStartedManager = false;
};
