// A weather made over small tables, for the tests of its callers (the
// behaviour trees' primitives, the motives): the four states with as many
// quiet sequences as asked ("rainy"'s rain at level 2), a row for every wind,
// rain and fog level, lot 1 with the switches given and the day-night
// lighting sequences given. The image is
// entered as quick data 0xCD23D3F3 and held by the hub as its world data
// for as long as this lives; the weather is made, initialised and given
// lot 1's level data, and is deleted before the image goes.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/weather/WeatherManager.h"
#include "tools/WeatherDataWriter.h"
#include "tools/WorldDataWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

class WeatherTablesForTest {
public:
    explicit WeatherTablesForTest(std::array<int32_t, NUM_WEATHER_STATES> sequences = {1, 1, 1, 1},
                                  uint32_t lotFlags = 0, const std::vector<LightingSequenceEntry>& lighting = {})
    {
        WeatherTablesData t;
        for (int32_t state = 0; state < NUM_WEATHER_STATES; ++state) {
            WeatherSequenceEntry quiet{100000};
            if (state == WEATHER_STATE_RAINY) quiet.rainLevel = Weather::RAIN_LEVEL_MODERATE;
            t.states.push_back({WeatherManager::ms_szWeatherStateNames[state], state,
                                std::vector<WeatherSequenceEntry>(size_t(sequences[size_t(state)]), quiet),
                                std::vector<int32_t>(12, 1)});
        }
        for (const char* name : WeatherManager::ms_szWindLevelNames) t.winds.push_back({name});
        for (const char* name : WeatherManager::ms_szRainLevelNames) t.rains.push_back({name});
        for (const char* name : WeatherManager::ms_szFogLevelNames) t.fogs.push_back({name});
        QuickdataImageBuilder b;
        b.SetImageName("world");
        AddWorldDataTables(b, lighting, {LevelDataEntry{"", lotFlags}});
        AddWeatherTables(b, t);
        std::vector<uint8_t> entry;
        const WriteStatus status = b.Build(entry);
        EXPECT_TRUE(status.Ok()) << status.Message();

        if (!_quickdataman.IsInitialized()) {
            _quickdataman.Init("quickdatas");
            m_bStartedManager = true;
        }
        m_pData = new ERQuickdata;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        if (!m_pData->Load(file, 0, uint32_t(entry.size())) ||
            !_quickdataman.AddResource(m_pData, EGlobal::kWorldQuickdataID)) {
            ADD_FAILURE() << "the weather's tables do not load";
            delete m_pData;
            m_pData = nullptr;
        }
        if (m_pData) m_pData->AddRef();
        m_pHubHeld = GetULMGlobals()->m_pWorldQuickdata;
        GetULMGlobals()->m_pWorldQuickdata = m_pData;
        m_weather = std::make_unique<WeatherManager>();
        m_weather->Init();
        m_weather->SetLevelData(1);
    }
    ~WeatherTablesForTest()
    {
        m_weather.reset();
        GetULMGlobals()->m_pWorldQuickdata = m_pHubHeld;
        if (m_pData) {
            m_pData->DelRef();
            _quickdataman.DelRef(m_pData, DISABLE_CACHING);
        }
        if (m_bStartedManager) _quickdataman.Shutdown();
    }
    WeatherTablesForTest(const WeatherTablesForTest&) = delete;
    WeatherTablesForTest& operator=(const WeatherTablesForTest&) = delete;

    WeatherManager& Weather() { return *m_weather; }

private:
    ERQuickdata* m_pData = nullptr;
    ERQuickdata* m_pHubHeld = nullptr;
    bool m_bStartedManager = false;
    std::unique_ptr<WeatherManager> m_weather;
};
