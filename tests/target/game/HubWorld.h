// What the tests of the hub and the game data share: quick-data images built
// by the project's writer and entered in the quick-data manager under the
// ids the hub references, and the hub, the game data and the simulator's
// globals rebuilt around each test.
#pragma once

#include "tests/common/engine/core/ScriptedClockMan.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/core/EClock.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/KelViewer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/UIDB.h"
#include "tools/QuickdataImageBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A table of one unnamed row of the given bytes.
struct HubTable {
    std::string name;
    std::vector<uint8_t> row;
};

class HubWorld : public testing::Test {
protected:
    void SetUp() override
    {
        EGlobal::ResetForTest();
        GameData::ResetForTest();
        UIDB::ResetForTest();
        _pClockMan = &m_clock;
    }
    void TearDown() override
    {
        GetULMGlobals()->Reset();
        Globs::Shutdown();
        Globs::ResetForTest();
        for (ERQuickdata* data : m_entered) _quickdataman.DelRef(data, DISABLE_CACHING);
        m_entered.clear();
        if (m_bQuickdataUp) _quickdataman.Shutdown();
        m_bQuickdataUp = false;
        EGlobal::ResetForTest();
        GameData::ResetForTest();
        UIDB::ResetForTest();
        _pClockMan = nullptr;
    }

    // An image of the tables entered under id; the resource, or null (with
    // a test failure) when it does not build or load.
    ERQuickdata* Enter(uint32_t id, const std::vector<HubTable>& tables)
    {
        QuickdataImageBuilder builder;
        builder.SetImageName("hub");
        for (const HubTable& t : tables) {
            const uint32_t table = builder.AddTable(t.name, uint32_t(t.row.size()), false);
            builder.AddRow(table, "", t.row.data());
        }
        std::vector<uint8_t> entry;
        const WriteStatus status = builder.Build(entry);
        EXPECT_TRUE(status.Ok()) << status.Message();
        return status.Ok() ? EnterEntry(id, entry) : nullptr;
    }
    // A built archive entry entered under id.
    ERQuickdata* EnterEntry(uint32_t id, const std::vector<uint8_t>& entry)
    {
        if (!m_bQuickdataUp) _quickdataman.Init("quickdatas");
        m_bQuickdataUp = true;
        auto* const data = new ERQuickdata;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        if (!data->Load(file, 0, uint32_t(entry.size())) || !_quickdataman.AddResource(data, id)) {
            ADD_FAILURE() << "quick data " << id << " does not load";
            delete data;
            return nullptr;
        }
        m_entered.push_back(data);
        return data;
    }

    // The image b builds, entered and held as the hub's user-interface data.
    void HoldPelmoUiData(QuickdataImageBuilder& b)
    {
        std::vector<uint8_t> entry;
        const WriteStatus status = b.Build(entry);
        ASSERT_TRUE(status.Ok()) << status.Message();
        Hub().m_pPelmoUiData = EnterEntry(EGlobal::kPelmoUiDataID, entry);
        ASSERT_NE(Hub().m_pPelmoUiData, nullptr);
        Hub().m_pPelmoUiData->AddRef();
    }

    // The tile data with its three sets, each row marked by its first byte.
    ERQuickdata* EnterTileData()
    {
        return Enter(EGlobal::kTileDataID, {{"WallSet", {1, 0, 0, 0, 0, 0, 0, 0}},
                                            {"FloorSet", {2, 0, 0, 0, 0, 0, 0, 0}},
                                            {"FenceSet", {3, 0, 0, 0}}});
    }

    static EGlobal& Hub() { return *GetULMGlobals(); }

    std::vector<ERQuickdata*> m_entered;
    bool m_bQuickdataUp = false;
    ScriptedClockMan m_clock;
};
