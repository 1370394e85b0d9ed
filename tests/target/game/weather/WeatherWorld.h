// What the weather's tests share: a world image with the weather's tables,
// written by the project's writers and entered as quick data 0xCD23D3F3,
// held by the hub too, so the weather and the hub's level data read the same
// bytes; a simulator and lot 1 as the current house on request; and the
// weather made over them. The random generator starts from its seed.
#pragma once

#include "common/base/core/Rand.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/target/game/HubWorld.h"
#include "tools/WeatherDataWriter.h"
#include "tools/WorldDataWriter.h"

#include <memory>
#include <vector>

class WeatherWorld : public HubWorld {
protected:
    static constexpr int32_t kLength = 100000;  // a sequence that outlasts a test

    void SetUp() override
    {
        HubWorld::SetUp();
        ResetRandForTest();
    }
    void TearDown() override
    {
        m_weather.reset();
        SetSimulator(nullptr);
        m_sim.reset();
        HubWorld::TearDown();
        ResetRandForTest();
    }

    // Four states: "clear" dry; "hurricane" light rain; "rainy" wind 2 with
    // rain 2, then dry, then wind 1 and dry; "stormy" heavy rain with
    // lightning at every check. Wind "Light" (1.5 cutting, 0.5 time), rain
    // "Light" (0.5 sun) and "Moderate" (0.25 cutting) do damage by the hour.
    static WeatherTablesData Tables()
    {
        WeatherTablesData t;
        t.states = {
            {"clear", 0, {{kLength, 600}}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
            {"hurricane", 1, {{kLength, 0, 0, 1}}, {}},
            {"rainy",
             2,
             {{kLength, 600, 2, 2, 0, 0.0f, 0.5f, 1, 1}, {kLength, 600, 2, 0}, {kLength, 600, 1, 0}},
             {}},
            {"stormy", 3, {{kLength, 4, 0, 3, 1, 1.0f}}, {5}},
        };
        t.winds = {{"Calm"}, {"Light", 0, 0, 0, 0, 0, {1.5f, 0, 0.5f, 0}}, {"Moderate"}, {"Heavy"}, {"VeryHeavy"}};
        t.rains = {{"None"}, {"Light", {0, 0, 0, 0.5f}}, {"Moderate", {0.25f, 0, 0, 0}}, {"Heavy"}, {"VeryHeavy"}};
        t.fogs = {{"None"}, {"Light", 0.3f, {0.5f, 0.25f, 0.9f}}, {"Moderate"}, {"Heavy"}};
        t.sounds = {{"thunder-near", {11, 12}}, {"thunder-far", {21}}};
        return t;
    }
    // Lot 1 lit from 6 (sunrise) to 18 (sunset), every damage at full rate.
    static std::vector<LevelDataEntry> Levels(uint32_t flags = 0)
    {
        return {LevelDataEntry{"Day", flags, 0, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}}};
    }
    static WorldRowEntry World() { return {{2.0f, 2.0f, 2.0f}, 600}; }

    // The image entered and held by the hub; nothing when tables is null.
    void EnterWorld(const WeatherTablesData* tables, const std::vector<LevelDataEntry>& levels = Levels())
    {
        QuickdataImageBuilder b;
        b.SetImageName("world");
        AddWorldDataTables(b, {{"Day", {{6.0f}, {12.0f}, {18.0f}, {22.0f}}, 0, 2}}, levels, World());
        if (tables) AddWeatherTables(b, *tables);
        std::vector<uint8_t> entry;
        const WriteStatus status = b.Build(entry);
        ASSERT_TRUE(status.Ok()) << status.Message();
        Hub().m_pWorldQuickdata = EnterEntry(EGlobal::kWorldQuickdataID, entry);
        ASSERT_NE(Hub().m_pWorldQuickdata, nullptr);
        Hub().m_pWorldQuickdata->AddRef();
    }

    // The weather made and initialised over whatever was entered.
    WeatherManager& MakeWeather()
    {
        m_weather = std::make_unique<WeatherManager>();
        m_weather->Init();
        return *m_weather;
    }
    // The usual island: the tables, a simulator, lot 1 shown, its switches
    // taken, the clock at t.
    WeatherManager& Island(int32_t t, uint32_t flags = 0)
    {
        const WeatherTablesData tables = Tables();
        EnterWorld(&tables, Levels(flags));
        m_sim = std::make_unique<cSimulator>();
        SetSimulator(m_sim.get());
        Hub().SetCurHouse(1);
        WeatherManager& w = MakeWeather();
        w.SetLevelData(1);
        w.SetCurrentTime(GameTime(t));
        return w;
    }

    std::unique_ptr<cSimulator> m_sim;
    std::unique_ptr<WeatherManager> m_weather;
};
