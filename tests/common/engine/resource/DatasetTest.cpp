// Datasets over a disc built at test time: members read by their kinds'
// managers from the dataset's own entry, members of kinds without a
// manager or refused by the filter skipped whole, the progress reported,
// the ways members are released and taken again, and the entries the
// reader refuses.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/Binary.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/DatasetLayout.h"
#include "tests/common/engine/resource/ReachFile.h"
#include "tests/common/engine/resource/ResourceWorld.h"
#include "tools/BinaryWriter.h"
#include "tools/DataHeaderWriter.h"
#include "tools/DatasetWriter.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// Loads datasets in two settings. The DatasetWorldTest cases run against a disc with a loader and
// managers, and follow members from the dataset's entry into their managers, through release,
// caching and retaking. The DatasetTest cases call Load directly on a byte buffer to check what
// the reader accepts. PackMembers supplies the usual three members, MemberAt finds a member's
// record in the payload, and SpoiledDataset overwrites one field there. The filter and its user
// data sit in the global dataset manager, so they outlast a test unless they are cleared.
static_assert(std::is_same_v<decltype(_datasetman.AddRef("pack")), ERDataset*>);
static_assert(std::is_same_v<decltype(_datasetman.AddRef(1u)), ERDataset*>);
static_assert(std::is_same_v<decltype(_binaryman.AddRef(1u)), ERBinary*>);

// Thirteen bytes, so the size is not a multiple of four or eight and rounding it would be noticed.
const std::vector<uint8_t> kRecipe = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

std::vector<uint8_t> RecipeEntry(const std::string& name)
{
    std::vector<uint8_t> entry;
    // A non-fatal check, because an ASSERT can't be used in a function that returns a value; on
    // failure the caller gets whatever was written.
    EXPECT_TRUE(BuildBinaryEntry(name, kRecipe, entry).Ok());
    return entry;
}

std::vector<uint8_t> DatasetEntryOf(const std::vector<DatasetMember>& members)
{
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildDatasetEntry("set", members, entry).Ok());
    return entry;
}

// A table, a member of a kind no manager serves (with extra bytes), a binary.
std::vector<DatasetMember> PackMembers()
{
    // The unserved member sits between two served ones and has five extra bytes. Loading "b1"
    // therefore depends on skipping both the extra bytes and the entry of "n1" exactly.
    return {{"quickdatas", "t1", EntryBytes("t1", 40), {}},
            {"nomanager", "n1", EntryBytes("n1", 33), {9, 9, 9, 9, 9}},
            {"binaries", "b1", RecipeEntry("b1"), {}}};
}

// The payload offset of a member's record: the skipped bytes, the count and
// the members before it.
uint32_t MemberAt(const std::vector<DatasetMember>& members, size_t index)
{
    // An index equal to the member count gives the offset just past the last member, which the
    // progress test uses as the payload's length.
    uint32_t at = kDatasetSkippedSize + kDatasetCountSize;
    for (size_t i = 0; i < index; ++i) {
        at += DatasetMemberLayout::kStoredSize + uint32_t(members[i].extra.size() + members[i].entry.size());
    }
    return at;
}

std::vector<uint8_t> SpoiledDataset(const std::vector<DatasetMember>& members, size_t index,
                                    DatasetMemberLayout::Field field, uint32_t value)
{
    std::vector<uint8_t> payload;
    EXPECT_TRUE(BuildDatasetPayload(members, payload).Ok());
    // Counts four bytes per field from resId onwards, so the field right after resId lies 4 bytes
    // past it. A field before resId must not be passed: the unsigned subtraction would wrap.
    const uint32_t fieldAt = kStoredFieldOf<DatasetMemberLayout, DatasetMemberLayout::resId>.offset +
                             4 * (uint32_t(field) - DatasetMemberLayout::resId);
    StoreBE32(&payload[MemberAt(members, index) + fieldAt], value);
    std::vector<uint8_t> entry;
    // The header is built around the payload after the edit, so the spoiled field is the one thing
    // wrong with the entry.
    EXPECT_TRUE(BuildDataEntry({kDatasetVersion, kDatasetSignature, 0, "set"}, payload, entry).Ok());
    return entry;
}

// What the filter saw: each call's arguments and the progress then.
struct FilterLog {
    // An id to refuse. Zero lets the members through as long as none of them has the id 0.
    uint32_t rejected = 0;
    std::vector<uint32_t> datasetIds;
    std::vector<uint32_t> ids;
    std::vector<int32_t> metas;
    std::vector<float> progress;
};

// Called by the dataset manager during a load. pUserData must point to a FilterLog that lives
// until the load is over; returning false has the member skipped.
bool LoggingFilter(uint32_t datasetId, uint32_t id, void* pUserData, int32_t meta)
{
    auto* const log = static_cast<FilterLog*>(pUserData);
    log->datasetIds.push_back(datasetId);
    log->ids.push_back(id);
    log->metas.push_back(meta);
    // Asks for the progress from inside the load, since it is back at -1 once AddRef returns.
    log->progress.push_back(_datasetman.GetLoadProgress());
    return id != log->rejected;
}

class DatasetWorldTest : public ResourceWorld {
protected:
    // Builds the disc, then starts the loader, then initialises the managers. Besides its place in
    // the "pack" dataset, "b1" has an entry of its own, which a test needs to load it again
    // without the dataset's entry.
    void SetUp() override
    {
        ResourceWorld::SetUp();
        // The second member's size becomes 0x7FFF, or 32767 bytes, far more than the entry holds.
        // The refusal thus comes after "t2" has been taken.
        const std::vector<DatasetMember> broken = {{"quickdatas", "t2", EntryBytes("t2"), {}},
                                                   {"binaries", "b2", RecipeEntry("b2"), {}}};
        const std::vector<DatasetMember> shapes = {{"models", "m1", EntryBytes("m1"), {}},
                                                   {"quickdatas", "q1", EntryBytes("q1"), {}}};
        BuildDisc({{"datasets", "pack", DatasetEntryOf(PackMembers()), 0},
                   {"datasets", "shapes", DatasetEntryOf(shapes), 0},
                   {"datasets", "broken", SpoiledDataset(broken, 1, DatasetMemberLayout::dataSize, 0x7FFF), 0},
                   {"binaries", "b1", RecipeEntry("b1"), 0}});
        StartLoader();
        _datasetman.Init("datasets");
        m_tables.Init("quickdatas");
        m_models.Init("models");
        _binaryman.Init("binaries");
    }
    void TearDown() override
    {
        // The manager is global and the filter's user data points to a test's local FilterLog, so
        // both are cleared lest a later load call the filter with a dead pointer.
        _datasetman.m_pFilterCheckCB = nullptr;
        _datasetman.m_pFilterUserData = nullptr;
        _datasetman.m_meta = 0;
        // Datasets go before the other kinds because their lists point to those kinds' resources
        // and managers.
        _datasetman.Shutdown();
        _binaryman.Shutdown();
        m_models.Shutdown();
        m_tables.Shutdown();
        ResourceWorld::TearDown();
    }

    TestKindManager m_tables{true};
    TestKindManager m_models{true};
};

TEST_F(DatasetWorldTest, AMemberOfAKindWithoutAManagerIsSkippedWholeAndTheNextLoads)
{
    ERDataset* const pack = _datasetman.AddRef("pack");
    ASSERT_NE(pack, nullptr);
    const TArray<ERDataset::ResourceInfo>& list = pack->GetResourceList();
    // Two of the three members: the one without a manager gets no place in the list.
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[0].m_id, Id("t1"));
    EXPECT_EQ(list[0].m_manager, &m_tables);
    EXPECT_EQ(AsTest(list[0].m_resource)->m_bytes, EntryBytes("t1", 40)) << "read from the dataset's entry";
    EXPECT_EQ(m_tables.m_reads, 1);
    EXPECT_EQ(list[1].m_id, Id("b1"));
    EXPECT_EQ(list[1].m_manager, &_binaryman);
    const auto* const recipe = static_cast<ERBinary*>(list[1].m_resource);
    ASSERT_EQ(recipe->GetDataSize(), kRecipe.size()) << "12 + E + D bytes were skipped before it";
    EXPECT_EQ(std::vector<uint8_t>(recipe->GetData(), recipe->GetData() + kRecipe.size()), kRecipe);
    // The binary is registered with its own manager under its id, so a lookup there gives the same
    // object that the dataset holds.
    EXPECT_EQ(_binaryman.GetRef(Id("b1")), recipe);
    EXPECT_EQ(_datasetman.GetLoadProgress(), -1.0f);
    _datasetman.DelRef(pack, DISABLE_CACHING);
    EXPECT_EQ(_binaryman.GetRef(Id("b1")), nullptr);
}

TEST_F(DatasetWorldTest, TheFilterSeesEachMemberWithAManagerAndARejectedOneIsSkipped)
{
    FilterLog log;
    log.rejected = Id("t1");
    _datasetman.m_pFilterCheckCB = LoggingFilter;
    _datasetman.m_pFilterUserData = &log;
    _datasetman.m_meta = 77;
    ERDataset* const pack = _datasetman.AddRef("pack");
    ASSERT_NE(pack, nullptr);
    // "n1" is absent: a member whose kind has no manager is passed over without asking the filter.
    EXPECT_EQ(log.ids, (std::vector<uint32_t>{Id("t1"), Id("b1")}));
    EXPECT_EQ(log.datasetIds, (std::vector<uint32_t>{Id("pack"), Id("pack")}));
    EXPECT_EQ(log.metas, (std::vector<int32_t>{77, 77}));
    ASSERT_EQ(pack->GetResourceList().GetSize(), 1);
    EXPECT_EQ(pack->GetResourceList()[0].m_id, Id("b1")) << "the next member's record followed the D bytes skipped";
    // A refused member isn't read and then dropped; its manager doesn't see it.
    EXPECT_EQ(m_tables.m_reads, 0);
    EXPECT_FALSE(m_tables.IsLoaded(Id("t1")));
    _datasetman.DelRef(pack, DISABLE_CACHING);
}

TEST_F(DatasetWorldTest, ProgressRisesThroughTheEntryAndEndsAtMinusOne)
{
    FilterLog log;
    _datasetman.m_pFilterCheckCB = LoggingFilter;
    _datasetman.m_pFilterUserData = &log;
    ERDataset* const pack = _datasetman.AddRef("pack");
    ASSERT_NE(pack, nullptr);
    const std::vector<uint8_t> entry = DatasetEntryOf(PackMembers());
    // MemberAt with index 3 is the whole payload's length, so what remains of the entry's size is
    // the header in front of it.
    const uint32_t headerSize = uint32_t(entry.size()) - (MemberAt(PackMembers(), 3));
    // The expected progress is the offset in the whole entry, header included, just past the
    // member's kind name, divided by the entry's size.
    const auto expected = [&](size_t member) {
        return float(headerSize + MemberAt(PackMembers(), member) + DatasetMemberLayout::kKindNameSize) /
               float(entry.size());
    };
    ASSERT_EQ(log.progress.size(), 2u);
    EXPECT_EQ(log.progress[0], expected(0)) << "at the first member, just past its kind name";
    EXPECT_EQ(log.progress[1], expected(2));
    EXPECT_GT(log.progress[0], 0.0f);
    EXPECT_LT(log.progress[1], 1.0f);
    EXPECT_EQ(_datasetman.GetLoadProgress(), -1.0f);
    _datasetman.DelRef(pack, DISABLE_CACHING);
}

TEST_F(DatasetWorldTest, AModelGoesThroughItsOwnDelRefAndATableBackToItsManagerWithCaching)
{
    ERDataset* const shapes = _datasetman.AddRef("shapes");
    ASSERT_NE(shapes, nullptr);
    ASSERT_EQ(shapes->GetResourceList().GetSize(), 2);
    // Out of its manager's map, the model can only be released through itself.
    EResource* const model = shapes->GetResourceList()[0].m_resource;
    // With the model gone from the map, a release by id through the manager couldn't find it. The
    // drop in s_live below shows that the dataset releases a model through the object itself.
    m_models.Detach(model);
    const int live = TestResource::s_live;
    _datasetman.DelRef(shapes, ENABLE_CACHING);
    EXPECT_TRUE(_datasetman.IsLoaded(Id("shapes"))) << "the dataset is cached";
    EXPECT_EQ(TestResource::s_live, live - 1) << "the detached model went with its own last reference";
    EXPECT_TRUE(m_tables.IsLoaded(Id("q1")));
    // IsLoaded and GetRef answer different questions here: a resource in the cache is still loaded
    // but has no reference, so GetRef gives null.
    EXPECT_EQ(m_tables.GetRef(Id("q1")), nullptr) << "released by id, into the table cache";
    // The entry stays in the list with its pointer cleared, so a cached dataset still knows which
    // members to take again.
    EXPECT_EQ(shapes->GetResourceList()[1].m_resource, nullptr);
}

TEST_F(DatasetWorldTest, TryIncrementWithOneMemberNotLoadedGivesFalseAndHoldsNothing)
{
    ERDataset* const pack = _datasetman.AddRef("pack");
    ASSERT_NE(pack, nullptr);
    // Releases the members but keeps the dataset itself, leaving a list of ids with null pointers.
    pack->DelRefSubResources();
    // The table is cached, the binary (a kind that does not cache) is gone.
    ASSERT_TRUE(m_tables.IsLoaded(Id("t1")));
    ASSERT_FALSE(_binaryman.IsLoaded(Id("b1")));
    // The attempt is all or nothing. "t1" could be revived, but "b1" would need a load, so the
    // call fails and "t1" has to be let go again.
    EXPECT_FALSE(pack->TryIncrementSubResources());
    EXPECT_EQ(pack->GetResourceList()[0].m_resource, nullptr);
    EXPECT_EQ(pack->GetResourceList()[1].m_resource, nullptr);
    EXPECT_EQ(m_tables.GetRef(Id("t1")), nullptr) << "the table taken on the way is given back";
    // Unlike the attempt above, this call loads what is missing: "t1" comes from the cache, "b1"
    // from the disc.
    pack->AddRefSubResources();
    EXPECT_EQ(pack->GetResourceList()[0].m_resource, m_tables.GetRef(Id("t1"))) << "revived from the cache";
    EXPECT_EQ(pack->GetResourceList()[1].m_resource, _binaryman.GetRef(Id("b1"))) << "loaded from its own archive";
    EXPECT_NE(pack->GetResourceList()[1].m_resource, nullptr);
    _datasetman.DelRef(pack, DISABLE_CACHING);
    EXPECT_EQ(m_tables.GetRef(Id("t1")), nullptr);
    EXPECT_EQ(_binaryman.GetRef(Id("b1")), nullptr);
}

TEST_F(DatasetWorldTest, ADatasetRefusedMidwayReleasesTheMembersItTook)
{
    ERDataset* const broken = _datasetman.AddRef("broken");
    ASSERT_NE(broken, nullptr) << "a refused dataset is handed out empty";
    EXPECT_EQ(broken->GetResourceList().GetSize(), 0);
    // One read proves that the refusal came midway. Without it, the null reference below could
    // just mean that "t2" was not reached.
    EXPECT_EQ(m_tables.m_reads, 1) << "the first member was read";
    EXPECT_EQ(m_tables.GetRef(Id("t2")), nullptr) << "and released";
    EXPECT_EQ(_datasetman.GetLoadProgress(), -1.0f);
    _datasetman.DelRef(broken, DISABLE_CACHING);
}

// Loads a dataset without going through its manager. pReach is written unconditionally and so must
// not be null.
bool DtstLoad(ERDataset& set, const std::vector<uint8_t>& bytes, uint32_t length, uint32_t* pReach)
{
    ReachFile file(bytes.data(), uint32_t(bytes.size()));
    const bool loaded = set.Load(file, length, nullptr, nullptr, 0);
    *pReach = file.m_reach;
    return loaded;
}

// Without a loader no kind has a manager: the reader's own checks decide.
TEST(DatasetTest, RefusedEntriesReadNothingPastTheEntry)
{
    const std::vector<DatasetMember> members = PackMembers();
    // One byte short at the end, and the case passes the shortened size as the length, so the last
    // member's data runs one byte over.
    std::vector<uint8_t> cut = DatasetEntryOf(members);
    cut.pop_back();
    const struct {
        const char* what;
        std::vector<uint8_t> entry;
    } cases[] = {
        {"member count past the entry",
         [&] {
             std::vector<uint8_t> payload;
             EXPECT_TRUE(BuildDatasetPayload(members, payload).Ok());
             StoreBE32(&payload[kDatasetSkippedSize], 0x01000000);
             std::vector<uint8_t> entry;
             EXPECT_TRUE(BuildDataEntry({kDatasetVersion, kDatasetSignature, 0, "set"}, payload, entry).Ok());
             return entry;
         }()},
        {"D past the entry", SpoiledDataset(members, 1, DatasetMemberLayout::dataSize, 0x7FFFFFFF)},
        {"E past the entry", SpoiledDataset(members, 2, DatasetMemberLayout::extraSize, 1000)},
        {"the last member cut", cut},
        {"version 11",
         [&] {
             std::vector<uint8_t> payload;
             EXPECT_TRUE(BuildDatasetPayload(members, payload).Ok());
             std::vector<uint8_t> entry;
             EXPECT_TRUE(BuildDataEntry({11, kDatasetSignature, 0, "set"}, payload, entry).Ok());
             return entry;
         }()},
    };
    for (const auto& c : cases) {
        // A good dataset entry follows the damaged one, so the bytes missing from it are there to
        // be read by mistake, and reach shows whether they were.
        const std::vector<uint8_t> bytes = EntryThen(c.entry, DatasetEntryOf(members));
        ERDataset set;
        uint32_t reach = 0;
        EXPECT_FALSE(DtstLoad(set, bytes, uint32_t(c.entry.size()), &reach)) << c.what;
        EXPECT_EQ(set.GetResourceList().GetSize(), 0) << c.what;
        EXPECT_LE(reach, c.entry.size()) << c.what;
    }
}

TEST(DatasetTest, AKindNameWithoutItsTerminatorIsRefusedAndAnEmptyOneEndsTheMembers)
{
    std::vector<uint8_t> payload;
    ASSERT_TRUE(BuildDatasetPayload(PackMembers(), payload).Ok());
    const uint32_t secondKind = MemberAt(PackMembers(), 1);
    std::vector<uint8_t> full = payload;
    // Fills the name field of the second member completely, leaving no zero byte in it. The reader
    // must not go on into the next field in search of one.
    std::fill(full.begin() + secondKind, full.begin() + secondKind + DatasetMemberLayout::kKindNameSize, 'k');
    std::vector<uint8_t> empty = payload;
    // Clears just the first letter; the rest of the name and the record stay. The count still says
    // three members, yet the load is expected to succeed.
    empty[secondKind] = 0;
    const struct {
        const char* what;
        const std::vector<uint8_t>& payload;
        bool loads;
    } cases[] = {{"32 letters", full, false}, {"empty", empty, true}};
    for (const auto& c : cases) {
        std::vector<uint8_t> entry;
        ASSERT_TRUE(BuildDataEntry({kDatasetVersion, kDatasetSignature, 0, "set"}, c.payload, entry).Ok());
        ERDataset set;
        uint32_t reach = 0;
        EXPECT_EQ(DtstLoad(set, entry, uint32_t(entry.size()), &reach), c.loads) << c.what;
    }
}

}  // namespace
