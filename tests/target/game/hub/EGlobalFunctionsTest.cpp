// The hub's free functions: the simulator's funds, the tick counter and the
// names of the lots' preload datasets asked of the dataset manager.
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/ResourceManager.h"
#include "platform/os/OSTime.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/cSimulator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EGlobalFunctionsTest, FundsAreTheSimulatorsAndNothingWithoutOne)
{
    ASSERT_EQ(GetSimulator(), nullptr);
    EXPECT_EQ(GetSimulatorFunds(), 0);
    EXPECT_FALSE(SetSimulatorFunds(500));

    cSimulator simulator;
    SetSimulator(&simulator);
    EXPECT_TRUE(SetSimulatorFunds(12345));
    EXPECT_EQ(simulator.GetFunds(), 12345);
    simulator.SetFunds(-20);
    EXPECT_EQ(GetSimulatorFunds(), -20);
    SetSimulator(nullptr);
    EXPECT_EQ(GetVokPetPoints(), 0);
}

TEST(EGlobalFunctionsTest, TheClockIsTheConsolesTickCounter)
{
    // A second before the counter's next wrap, so no constant passes.
    constexpr OSTime kWrap = OSTime(1) << 32;
    constexpr uint32_t kSecond = 60750000;
    OSSetTime((OSGetTime() / kWrap + 1) * kWrap - kSecond);
    const uint32_t before = OSGetTick();
    const uint32_t now = GetClockCycleCount();
    EXPECT_GE(now, before);
    EXPECT_LE(now, OSGetTick());
}

TEST(EGlobalFunctionsTest, APreloadDatasetIsNamedForItsLotAndSuffix)
{
    const std::string longSuffix(80, 's');
    struct Case {
        int32_t lot;
        const char* suffix;
        std::string name;
    } const cases[] = {
        {3, "", "lot_03"},
        {12, "_walls", "lot_12_walls"},
        {123, nullptr, "lot_123"},
        {7, longSuffix.c_str(), "lot_07" + longSuffix.substr(0, 71 - 6)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadHousePreloadDataset(c.lot, c.suffix), EResourceManager::CalcId(c.name.c_str(), true)) << c.name;

    // The dataset manager is asked for the dataset of that name: one held
    // already gains the reference.
    _datasetman.Init("datasets");
    auto* const dataset = new ERDataset;
    const bool held = _datasetman.AddResource(dataset, EResourceManager::CalcId("lot_03"));
    EXPECT_TRUE(held);
    if (held) {
        LoadHousePreloadDataset(3, "");
        EXPECT_EQ(dataset->GetNumRefs(), 2);
        LoadHousePreloadDataset(30, "");
        EXPECT_EQ(dataset->GetNumRefs(), 2) << "another lot's name";
        _datasetman.DelRef(dataset, DISABLE_CACHING);
        _datasetman.DelRef(dataset, DISABLE_CACHING);
    } else {
        delete dataset;
    }
    _datasetman.Shutdown();
}

}  // namespace
