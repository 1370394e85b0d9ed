// The weather stand-in as the neighbourhood and the lot manager use it: its
// ring of the last 100 weather changes and its record in the save stream.
#include "target/game/weather/WeatherManager.h"

#include "target/game/simulator/core/ReconBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<uint8_t> SavedWeather(WeatherManager& w, int32_t version)
{
    ReconBuffer counter;
    w.DoStream(&counter, version);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()), 0xEE);
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    w.DoStream(&writer, version);
    EXPECT_FALSE(writer.Failed());
    return bytes;
}

WeatherManager::WeatherEvent Event(int32_t start, uint16_t type = 0)
{
    return {GameTime(start), type, 1, 2};
}

TEST(WeatherManagerTest, AFullRingDropsItsOldestEvent)
{
    WeatherManager w;
    for (int32_t i = 0; i < WeatherManager::kMaxWeatherEvents; ++i) w.AddWeatherEvent(Event(i));
    EXPECT_EQ(w.GetWeatherEvent(0)->startTime.GetSecondsSinceEpoch(), 0);
    w.AddWeatherEvent(Event(100));
    EXPECT_EQ(w.GetNumWeatherEvents(), 100);
    EXPECT_EQ(w.GetWeatherEvent(0)->startTime.GetSecondsSinceEpoch(), 1);
    EXPECT_EQ(w.GetWeatherEvent(99)->startTime.GetSecondsSinceEpoch(), 100);
    EXPECT_EQ(w.GetWeatherEvent(100), nullptr);
    EXPECT_EQ(w.GetWeatherEvent(-1), nullptr);
}

TEST(WeatherManagerTest, AnEmptyManagerSavesOneHundredZeroEventsAndAZeroState)
{
    WeatherManager w;
    struct Case {
        int32_t version;
        size_t bytes;
    };
    for (const Case c : {Case{126, 800}, Case{129, 800}, Case{130, 824}}) {
        const std::vector<uint8_t> saved = SavedWeather(w, c.version);
        EXPECT_EQ(saved.size(), c.bytes) << c.version;
        EXPECT_TRUE(std::all_of(saved.begin(), saved.end(), [](uint8_t b) { return b == 0; })) << c.version;
    }
}

TEST(WeatherManagerTest, TheRecordReadsBackAsAFullRingAndSavesAgainByteForByte)
{
    WeatherManager w;
    w.AddWeatherEvent({GameTime(0x01020304), 1, 2, 3});
    w.AddWeatherEvent(Event(0x7000, 2));
    std::vector<uint8_t> saved = SavedWeather(w, 130);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.begin() + 8),
              (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0x01, 0x00, 0x02, 0x03}))
        << "start, type, wind, rain, little-endian";

    WeatherManager loaded;
    loaded.AddWeatherEvent(Event(5));
    ReconBuffer reader(saved.data(), int32_t(saved.size()), ReconBuffer::kReading, false);
    loaded.DoStream(&reader, 130);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.GetPosition(), int32_t(saved.size()));
    EXPECT_EQ(loaded.GetNumWeatherEvents(), 100) << "the empty records count as events";
    EXPECT_EQ(loaded.GetWeatherEvent(1)->startTime.GetSecondsSinceEpoch(), 0x7000);
    EXPECT_EQ(loaded.GetWeatherEvent(1)->eventType, 2);
    EXPECT_EQ(SavedWeather(loaded, 130), saved);
}

TEST(WeatherManagerTest, DamageIsAskedForOnlyOverAStretchOfTimeOfAnEvent)
{
    WeatherManager w;
    w.AddWeatherEvent(Event(10));
    w.SetDamagePerStretchForTest({Weather::DamageEvent{{1, 2, 3, 4}}});
    std::vector<Weather::DamageEvent> out;
    w.GetDamageEvents(w.GetWeatherEvent(0), GameTime(20), GameTime(20), 1, out);
    w.GetDamageEvents(w.GetWeatherEvent(0), GameTime(30), GameTime(20), 1, out);
    w.GetDamageEvents(nullptr, GameTime(20), GameTime(30), 1, out);
    EXPECT_TRUE(out.empty());
    w.GetDamageEvents(w.GetWeatherEvent(0), GameTime(20), GameTime(30), 1, out);
    EXPECT_EQ(out.size(), 1u);
}

}  // namespace
