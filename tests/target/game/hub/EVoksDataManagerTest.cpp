// The person data manager with the resource loader thread running over a
// disc of three data sets: requests run on the loader in the order they were
// queued, a type's preload that was taken back before the loader reached it,
// the progress figure while only commands are in flight, and data sets
// referenced in archive order.
#include "target/game/hub/EVoksDataManager.h"

#include "common/engine/resource/Dataset.h"
#include "target/game/animation/EVok.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "tests/common/engine/resource/ResourceWorld.h"
#include "tools/DatasetWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

std::vector<uint8_t> EmptyDataset(const char* name)
{
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildDatasetEntry(name, {{"nomanager", name, EntryBytes(name, 24), {}}}, entry).Ok());
    return entry;
}

}  // namespace

class EVoksDataManagerTest : public ResourceWorld {
protected:
    void SetUp() override
    {
        ResourceWorld::SetUp();
        // Written in this order, so alpha lies first in the archive.
        BuildDisc({{"datasets", "alpha", EmptyDataset("alpha"), 0},
                   {"datasets", "beta", EmptyDataset("beta"), 0},
                   {"datasets", "gamma", EmptyDataset("gamma"), 0}});
        StartLoader();
        _datasetman.Init("datasets");
        _voksdataman.Init(EVoksDataManager::kTypeName);
    }
    void TearDown() override
    {
        _voksdataman.Shutdown();
        _datasetman.Shutdown();
        ResourceWorld::TearDown();
    }
};

TEST_F(EVoksDataManagerTest, ItIsTheLoadersPersonDataKind)
{
    EXPECT_EQ(_voksdataman.GetManagerType(), 24u);
    EXPECT_EQ(Loader().FindResourceManager("vokdatas"), &_voksdataman);
    EXPECT_EQ(_voksdataman.GetLoadProgress(), -1.0f);
}

TEST_F(EVoksDataManagerTest, DataSetsAreReferencedInArchiveOrderWhateverTheListsOrder)
{
    // The writer lays the archive out in its own order: the expected order
    // is read from the index, and the list starts in another.
    std::map<uint32_t, uint32_t> byPosition;
    for (const char* name : {"alpha", "beta", "gamma"}) {
        uint32_t pos = 0, len = 0;
        ASSERT_TRUE(_datasetman.LookupId(Id(name), pos, len)) << name;
        byPosition[pos] = Id(name);
    }
    std::vector<uint32_t> archiveOrder;
    for (const auto& [pos, id] : byPosition) archiveOrder.push_back(id);
    std::vector<uint32_t> ids(archiveOrder.rbegin(), archiveOrder.rend());
    uint32_t done = 0;
    addRefList(ids, &done);
    EXPECT_EQ(ids, archiveOrder);
    EXPECT_EQ(done, 3u);
    for (const uint32_t id : ids) EXPECT_TRUE(_datasetman.IsLoaded(id)) << id;
    delRefList(ids);
    for (const uint32_t id : ids) EXPECT_FALSE(_datasetman.IsLoaded(id)) << id;

    std::vector<uint32_t> none;
    addRefList(none, &done);
    EXPECT_EQ(done, 3u);
}

TEST_F(EVoksDataManagerTest, CommandsRunInOrderOnTheLoaderAndCountDownToZero)
{
    EVok vok;
    DovVokRenderer renderer(0, false);
    Loader().PauseLoads();
    _voksdataman.QueueCommand(&vok, EVoksDataManager::kVokCreated);
    _voksdataman.QueueCommand(&vok, EVoksDataManager::kVokChanged);
    _voksdataman.QueueDOVCommand(&renderer, EVoksDataManager::kRendererClothing);
    EXPECT_EQ(vok.m_iQueueCount, 2);
    EXPECT_EQ(renderer.m_iQueueCount, 1);
    EXPECT_EQ(_voksdataman.GetMode(), EVoksDataManager::kInFlight);
    EXPECT_EQ(_voksdataman.GetLoadProgress(), -1.0f) << "no whole-list preload is running";
    EXPECT_TRUE(renderer.HasQueuedOperation());
    Loader().UnPauseLoads();
    _voksdataman.FlushCommands();

    EXPECT_EQ(vok.m_iQueueCount, 0);
    EXPECT_EQ(renderer.m_iQueueCount, 0);
    EXPECT_FALSE(renderer.HasQueuedOperation()) << "the count is read back under the lock as zero";
    EXPECT_EQ(_voksdataman.GetWorkQueued(), 0);
    EXPECT_EQ(_voksdataman.GetMode(), EVoksDataManager::kIdle);
}

TEST_F(EVoksDataManagerTest, APreloadTakenBackBeforeTheLoaderReachesItLeavesTheTypeUnloaded)
{
    struct Case {
        bool unloadFirst;
        ObjSelector::PreloadState state;
    };
    for (const Case& c : {Case{true, ObjSelector::kNotLoaded}, Case{false, ObjSelector::kDataLoaded}}) {
        ObjSelector sel;
        Loader().PauseLoads();
        _voksdataman.LoadSelectorData(&sel, false);
        if (c.unloadFirst) _voksdataman.UnloadSelectorData(&sel, false);
        EXPECT_EQ(sel.GetActualPreloadState(), ObjSelector::kNotLoaded);
        Loader().UnPauseLoads();
        _voksdataman.FlushCommands();
        EXPECT_EQ(sel.GetActualPreloadState(), c.state) << c.unloadFirst;
        EXPECT_EQ(_voksdataman.GetMode(), EVoksDataManager::kIdle);
        _voksdataman.UnloadSelectorData(&sel, false);
        EXPECT_EQ(sel.GetActualPreloadState(), ObjSelector::kNotLoaded);
    }
}
