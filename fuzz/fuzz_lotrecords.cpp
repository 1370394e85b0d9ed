// Reads arbitrary bytes as the island's records in a neighbourhood save, in
// the neighbourhood's order: the lot manager, the weather and the lot helper.
// The first byte picks the save version (before and after the weather and
// the helper join, and the weather's longer record); the rest is the stream.
//
// Whatever the counts claim, the lot manager writes back 27 lots and 72
// transitions, the helper holds at most 1,024 datasets, the weather a full
// ring; and a record read back from what was written writes the same bytes.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (records saved
// by their own DoStream at each version) into <dir> and stop; fuzz/corpus/
// holds it.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/LotHelper.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/weather/WeatherManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kVersions[] = {120, 126, 127, 130};
constexpr int32_t kWeatherVersion = 126;
constexpr int32_t kHelperVersion = 127;
constexpr size_t kLotManagerBytes = 2 + 27 * 6 + 2 + 2 + 72;

struct Island {
    LotManager* lots;
    WeatherManager* weather;
    LotHelper* helper;
};

void Stream(const Island& island, ReconBuffer* rb, int32_t version)
{
    island.lots->DoStream(rb, version);
    if (version >= kWeatherVersion) island.weather->DoStream(rb, version);
    if (version >= kHelperVersion) island.helper->DoStream(rb, version);
}

Bytes Saved(const Island& island, int32_t version)
{
    ReconBuffer counter;
    Stream(island, &counter, version);
    Bytes bytes(size_t(counter.GetPosition()), 0);
    ReconBuffer writer(bytes.data(), counter.GetPosition(), ReconBuffer::kWriting, false);
    Stream(island, &writer, version);
    FuzzCheck(!writer.Failed(), "the island could not write what it counted");
    return bytes;
}

// The weather logs being made: one for the run keeps the log small.
WeatherManager& Weather()
{
    static WeatherManager* const weather = new WeatherManager;
    return *weather;
}

void Check(const uint8_t* data, size_t size)
{
    const int32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    Bytes stream(data + 1, data + size);

    LotManager::ResetForTest();
    auto helper = std::make_unique<LotHelper>();
    const Island island{LotManager::Instance(), &Weather(), helper.get()};
    ReconBuffer reader(stream.data(), int32_t(stream.size()), ReconBuffer::kReading, false);
    Stream(island, &reader, version);
    FuzzCheck(helper->CountSortedResFiles() <= LotHelper::kMaxResFiles, "the helper holds too many datasets");
    for (int32_t lot = -1; lot <= 29; ++lot) {
        island.lots->HasLotBeenVisited(lot);
        island.lots->DoesLotHaveTiki(lot);
        helper->AddRefObjectsInLot(lot);
    }
    if (reader.Failed()) return;
    if (version >= kWeatherVersion)
        FuzzCheck(Weather().GetNumWeatherEvents() == WeatherManager::kMaxWeatherEvents, "the ring is not full");

    Bytes first = Saved(island, version);
    FuzzCheck(first.size() >= kLotManagerBytes && first[0] == 27 && first[1] == 0 && first[kLotManagerBytes - 74] == 72,
              "the lot manager did not write 27 lots and 72 transitions");
    LotManager::ResetForTest();
    helper = std::make_unique<LotHelper>();
    const Island again{LotManager::Instance(), &Weather(), helper.get()};
    ReconBuffer rereader(first.data(), int32_t(first.size()), ReconBuffer::kReading, false);
    Stream(again, &rereader, version);
    FuzzCheck(!rereader.Failed(), "the island could not read what it wrote");
    FuzzCheck(Saved(again, version) == first, "the island did not write back what it read");
}

void WriteSeeds(const std::string& dir)
{
    LotManager::ResetForTest();
    LotManager& lots = *LotManager::Instance();
    lots.LotEntered(1);
    lots.LotEntered(9);
    lots.EventHappened(10);
    lots.TransitionUsed(5);
    Weather().AddWeatherEvent({GameTime(4000), 0, 2, 1});
    Weather().AddWeatherEvent({GameTime(7600), 1, 2, 3});
    LotHelper helper;
    helper.FlagDatasetForLot(0x1234, 1, true);
    helper.FlagDatasetForLot(0x99, 9, true);
    const Island island{&lots, &Weather(), &helper};
    for (uint8_t pick = 0; pick < sizeof kVersions / sizeof kVersions[0]; ++pick)
        WriteFuzzSeed(dir, "island-" + std::to_string(kVersions[pick]), pick, Saved(island, kVersions[pick]));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUpHeaps();
    if (size < 1 || size > 1 << 16) return 0;
    Check(data, size);
    return 0;
}
