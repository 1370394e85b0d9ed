// The level file over data the level writer makes: the groups each stored
// version holds, the level manager's reader and its refusals, the stream
// form written and read back, the legacy stream layout and the refresh.
#include "target/game/level/ERLevel.h"

#include "common/base/core/ByteStream.h"
#include "common/base/core/EChecksum.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/EMemoryStreams.h"
#include "common/base/core/StreamOperators.h"
#include "target/game/level/EIStaticModel.h"
#include "target/game/level/EIFenceWall.h"
#include "target/game/level/EIFloor.h"
#include "target/game/level/EIStaticSubModel.h"
#include "target/game/level/IVoksObjectModel.h"
#include "target/game/level/LevelManager.h"
#include "tools/LevelWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = LevelInstanceFields::Kind;
using Queue = TRedBlackTree<uint32_t, EInstance*>;

// Describes levels as plain fields, has the level writer turn them into bytes, reads those back
// through the level's several entry points and compares what arrives. Groups, lists and queue
// entries in the fields name objects by their index in the object list, while the checks compare
// instance ids, so the two must not be mixed up. A complete level serves as the base; the refusal
// tests each change one thing in it or cut it short. The later tests cover the stream form, the
// legacy tree layout and refreshing a live level, where instances from the file and instances
// added at run time must be kept apart.
LevelInstanceFields SubModel(uint32_t id, uint32_t flags = 0xF)
{
    LevelInstanceFields o;
    o.instanceId = id;
    o.flags = flags;
    o.bounds = {0, 0, 0, 1, 1, 1};
    o.subModelId = id;
    return o;
}

// Three instances, two roofs, a wet, a sorted and a collision sub-model,
// one queued instance, two mid-lot records and three 8 x 2 bit arrays.
LevelFields FullLevel(uint16_t tv, int32_t dv = 47)
{
    LevelFields f;
    f.levelVersion = tv;
    f.dataVersion = dv;
    // A group the version does not hold brings no objects: the level must
    // hold every object of its graph.
    const LevelLayout layout = LevelLayoutFor(tv);
    // Only the first layout.count entries of the groups array are looked at; what lies behind them
    // is not part of this version's layout.
    const auto holds = [&](LevelGroup g) {
        for (uint8_t i = 0; i < layout.count; ++i)
            if (layout.groups[i] == g) return true;
        return false;
    };
    const auto add = [&f](std::vector<int32_t>& group, uint32_t id) {
        // The index is taken before the object is appended, so it is the index the new object is
        // about to get.
        group.push_back(int32_t(f.objects.size()));
        f.objects.push_back(SubModel(id));
    };
    if (holds(LevelGroup::Instances)) {
        for (uint32_t id : {1u, 2u, 3u}) add(f.instances, id);
        // Key 30 and object index 2, the third instance with id 3. The index is right only because
        // the instances are added before any other group.
        f.queue = {{30, 2}};
    }
    if (holds(LevelGroup::Roofs)) add(f.roofs, 4), add(f.roofs, 5);
    if (holds(LevelGroup::Wets)) add(f.wets, 6);
    if (holds(LevelGroup::Sorted)) add(f.sorted, 7);
    if (holds(LevelGroup::Collisions)) add(f.collisions, 8);
    if (holds(LevelGroup::SkyCount)) f.skyCount = f.reflectionCount = f.floorCount = 1;
    MidLotObject m;
    m.fTransform = EVec3(1.0f, 2.0f, 3.0f);
    m.modelID = 0x1234;
    // Set for every version without asking the layout: these are plain records, not objects of the
    // graph, so a version that does not store them leaves nothing unheld.
    f.midLots = {m, m};
    for (LevelBitArrayFields& a : f.bitArrays) {
        a.xSize = 8;
        a.ySize = 2;
        // One byte for each row of 8, lowest bit first: row 0 is all set, row 1 only for x 0 to 3.
        // So (3, 0) and (7, 0) read true, (4, 1) and (7, 1) false.
        a.bytes = {0xFF, 0x0F};
    }
    return f;
}

std::vector<uint8_t> LevelData(const LevelFields& f)
{
    EByteWriter out;
    const WriteStatus s = WriteLevelData(out, f);
    // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(s.Ok()) << s.Message();
    return out.Take();
}

// A level read as the level manager reads an entry; null when refused.
struct LoadedLevel {
    explicit LoadedLevel(const LevelFields& f) : bytes(LevelData(f))
    {
        EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
        level = ERLevel::AllocAndLoadLevel(file);
    }
    ~LoadedLevel()
    {
        // A refused file leaves the pointer null. Otherwise this object owns the level, and tests
        // that use it must not delete the level themselves.
        if (level) level->SafeDelete();
    }
    std::vector<uint8_t> bytes;
    ERLevel* level = nullptr;
};

std::vector<uint32_t> Ids(EInstance* const* slots, int32_t count)
{
    std::vector<uint32_t> ids;
    // An empty slot is reported as id 0, which is why the ids given to objects here start at 1.
    for (int32_t i = 0; i < count; ++i) ids.push_back(slots[i] ? slots[i]->m_instanceId : 0);
    return ids;
}

TEST(LevelTypesTest, TheLevelRegistersItsTwelveTypesInOrderWithVersionsAndBases)
{
    struct Row {
        const ETypeInfo* type;
        const char* name;
        uint16_t version;
        const ETypeInfo* base;
    };
    // The rows stand in registration order, which is not base before derived: EIAmbLight comes
    // ahead of its base EILight. A new type has to be put in at the place where it registers.
    const Row rows[] = {
        {&EIAmbLight::m_typeInfo, "EIAmbLight", 0, &EILight::m_typeInfo},
        {&EIDirLight::m_typeInfo, "EIDirLight", 0, &EILight::m_typeInfo},
        {&EIFenceWall::m_typeInfo, "EIFenceWall", 0, &EIWallPart::m_typeInfo},
        {&EIFloor::m_typeInfo, "EIFloor", 0, &EInstance::m_typeInfo},
        {&EIGameInstance::m_typeInfo, "EIGameInstance", 0, &EInstance::m_typeInfo},
        {&EILight::m_typeInfo, "EILight", 0, &EInstance::m_typeInfo},
        {&EInstance::m_typeInfo, "EInstance", 1, &EStorable::m_typeInfo},
        {&EIPointAmbLight::m_typeInfo, "EIPointAmbLight", 0, &EILight::m_typeInfo},
        {&EIPointLight::m_typeInfo, "EIPointLight", 0, &EILight::m_typeInfo},
        {&EIPortalPointLight::m_typeInfo, "EIPortalPointLight", 0, &EILight::m_typeInfo},
        {&EISpotLight::m_typeInfo, "EISpotLight", 0, &EILight::m_typeInfo},
        {&EIStaticModel::m_typeInfo, "EIStaticModel", 0, &EIGameInstance::m_typeInfo},
        {&EIStaticSubModel::m_typeInfo, "EIStaticSubModel", 0, &EInstance::m_typeInfo},
        {&EIWallPart::m_typeInfo, "EIWallPart", 0, &EIStaticModel::m_typeInfo},
        {&ERLevel::m_typeInfo, "ERLevel", 7, &EResource::m_typeInfo},
        {&IVokInstance::m_typeInfo, "IVokInstance", 0, &EIStaticModel::m_typeInfo},
        {&IVoksObjectModel::m_typeInfo, "IVoksObjectModel", 0, &IVokInstance::m_typeInfo},
        {&IVoksWallObjectModel::m_typeInfo, "IVoksWallObjectModel", 0, &IVoksObjectModel::m_typeInfo},
        {&IVoksMultiTileObjectModel::m_typeInfo, "IVoksMultiTileObjectModel", 0, &IVoksObjectModel::m_typeInfo},
        {&IVoksCounterTopObject::m_typeInfo, "IVoksCounterTopObject", 0, &IVoksObjectModel::m_typeInfo},
        {&IShrubObject::m_typeInfo, "IShrubObject", 0, &IVoksObjectModel::m_typeInfo},
    };
    uint32_t previous = 0;
    for (const Row& r : rows) {
        ASSERT_TRUE(r.type->IsRegistered()) << r.name;
        EXPECT_STREQ(r.type->GetName(), r.name);
        EXPECT_EQ(r.type->GetKey(), EChecksum::Compute(r.name)) << r.name;
        EXPECT_EQ(r.type->GetVersion(), r.version) << r.name;
        EXPECT_EQ(r.type->GetBaseClass(), r.base) << r.name;
        // The first row has nothing to follow, so its index may be anything. From then on each
        // index must be exactly one more than the last, which also catches a foreign type
        // registered in between.
        if (r.type != rows[0].type) {
            EXPECT_EQ(r.type->GetRegistrationIndex(), previous + 1) << r.name;
        }
        previous = r.type->GetRegistrationIndex();
    }
}

// What each stored version of the level type holds after the data version.
TEST(LevelFileTest, EachVersionReadsItsGroups)
{
    struct Row {
        uint16_t tv;
        int32_t dv;
        int32_t instances, roofs, wets, sorted, collisions, sky, midLots;
        bool bitArrays;
    };
    // The groups do not simply add up: the sorted group exists in version 5 alone. Within version
    // 6 the data version decides further, with mid-lot records from 39 and the bit arrays from 40.
    const Row rows[] = {
        {0, 47, 0, 0, 0, 0, 0, 0, 0, false}, {1, 47, 0, 0, 0, 0, 0, 0, 0, false},
        {2, 47, 3, 0, 0, 0, 0, 0, 0, false}, {3, 47, 3, 2, 0, 0, 0, 0, 0, false},
        {4, 47, 3, 2, 1, 0, 0, 0, 0, false}, {5, 47, 3, 2, 1, 1, 0, 0, 0, false},
        {6, 38, 3, 2, 1, 0, 0, 1, 0, false}, {6, 39, 3, 2, 1, 0, 0, 1, 2, false},
        {6, 40, 3, 2, 1, 0, 0, 1, 2, true},  {7, 47, 3, 2, 1, 0, 1, 1, 2, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "tv " << r.tv << " dv " << r.dv);
        const LoadedLevel loaded(FullLevel(r.tv, r.dv));
        ERLevel* const level = loaded.level;
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->m_dataVersion, r.dv);
        EXPECT_EQ(level->m_storableVersion, r.tv);
        EXPECT_EQ(level->GetNumInstances(), r.instances);
        // Straight after loading, every instance came from the file, so the outer lot is the whole
        // list.
        EXPECT_EQ(level->GetNumOuterLotInstances(), level->GetNumInstances());
        EXPECT_EQ(level->m_numRoofs, r.roofs);
        EXPECT_EQ(level->m_numWets, r.wets);
        EXPECT_EQ(level->m_numSorted, r.sorted);
        EXPECT_EQ(level->m_numCollisions, r.collisions);
        EXPECT_EQ(level->m_numSkySubModels, r.sky);
        EXPECT_EQ(level->m_numMidlotInstances, r.midLots);
        EXPECT_EQ(int32_t(level->m_midLotObj.size()), r.midLots);
        EXPECT_EQ(level->m_pTilesWater != nullptr, r.bitArrays);
        // The newest version holds the most groups, so order and content are checked here and not
        // just the counts.
        if (r.tv == 7) {
            EXPECT_EQ(Ids(level->m_roofs, level->m_numRoofs), (std::vector<uint32_t>{4, 5}));
            EXPECT_EQ(Ids(level->m_collisions, level->m_numCollisions), (std::vector<uint32_t>{8}));
            EXPECT_EQ(level->m_midLotObj[1].fTransform, EVec3(1.0f, 2.0f, 3.0f));
            EXPECT_EQ(level->m_midLotObj[1].modelID, 0x1234u);
            EXPECT_TRUE(level->m_pTilesBuildable->Get(3, 0));
            EXPECT_FALSE(level->m_pTilesBuildable->Get(4, 1));
        }
    }
}

TEST(LevelFileTest, AnInstanceReferencedTwiceIsOneObject)
{
    const LoadedLevel loaded(FullLevel(7));
    ERLevel* const level = loaded.level;
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->m_alwaysUpdatePriorityQueue.GetSize(), 1);
    const auto it = level->m_alwaysUpdatePriorityQueue.Head();
    EXPECT_EQ(Queue::GetKey(it), 30u);
    // Compared as pointers: the queue and the instance list must lead to the same object, not to
    // two objects read from the same data.
    EXPECT_EQ(Queue::GetValue(it), level->GetInstance(2));
}

TEST(LevelFileTest, TheLevelManagerReadsItsEntriesAsLevelData)
{
    const std::vector<uint8_t> bytes = LevelData(FullLevel(7));
    EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
    EResource* const r = _levelman.AllocateAndLoadResource(&file, uint32_t(bytes.size()), 1);
    ASSERT_NE(r, nullptr);
    // The reader has to use up the entry exactly; stopping short or reading on would leave the
    // position elsewhere.
    EXPECT_EQ(file.Tell(), int32_t(bytes.size()));
    auto* const level = StorableCast<ERLevel>(r);
    ASSERT_NE(level, nullptr);
    level->Init();
    // After Init the file's instances point back to their level and bear the mark that tells them
    // from instances added at run time.
    EXPECT_EQ(level->GetInstance(0)->m_pLevel, level);
    EXPECT_TRUE(level->GetInstance(0)->m_instanceFlags & EInstance::kReadByLevel);
    // r and level are the same object, so it is released once, through either pointer.
    r->SafeDelete();
}

// Files breaking the level's consistency give no level and leave nothing
// behind (the sanitizer builds check the second half).
TEST(LevelFileTest, BadFilesGiveNoLevel)
{
    struct Case {
        const char* what;
        void (*change)(LevelFields&);
    };
    // Each change is meant to break one rule of a level with seven objects: instances 0 to 2,
    // roofs 3 and 4, wet 5, collision 6. Reference 40 is thus outside the graph, and index 3 in
    // the instances is a roof held a second time. A sky count of 3 breaks the limit together with
    // the reflection and floor counts: 3 + 1 + 1 = 5 against three instances.
    const Case cases[] = {
        {"an unregistered type key", [](LevelFields& f) { f.unknownTypeKey = 0x12345678; }},
        {"a reference outside the graph", [](LevelFields& f) { f.instances.push_back(40); }},
        {"a model where a sub-model goes",
         [](LevelFields& f) {
             // Object 3 is the first roof, as the three instances take 0 to 2. Its index is still
             // valid, so the refusal has to come from the type check.
             f.objects[3].kind = Kind::StaticModel;
         }},
        {"more roofs than the array",
         [](LevelFields& f) {
             // One entry more than the array can take. The entries name no object, so the count
             // alone has to cause the refusal.
             f.roofs.assign(ERLevel::kMaxRoofs + 1, -1);
         }},
        {"a roof count far beyond the array and the file", [](LevelFields& f) { f.storedRoofCount = 0x10000000; }},
        {"more collisions than the array", [](LevelFields& f) { f.collisions.assign(11, -1); }},
        {"more sky sub-models than instances", [](LevelFields& f) { f.skyCount = 3; }},
        {"a negative count", [](LevelFields& f) { f.floorCount = -1; }},
        {"an object held twice", [](LevelFields& f) { f.instances.push_back(3); }},
        {"an object the level does not hold", [](LevelFields& f) { f.wets.clear(); }},
        {"an instance queued twice", [](LevelFields& f) { f.queue.push_back({40, 2}); }},
        // Freed with the roofs, it would stay behind in the queue.
        {"a roof in the update queue", [](LevelFields& f) { f.queue.push_back({40, f.roofs[0]}); }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that one case's damage does not carry over and hide whether
        // the next change is noticed.
        LevelFields f = FullLevel(7);
        c.change(f);
        const std::vector<uint8_t> bytes = LevelData(f);
        EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
        ERLevel* const level = ERLevel::AllocAndLoadLevel(file);
        EXPECT_EQ(level, nullptr) << c.what;
        // Reached with a level only when the check above has failed; releasing it keeps that
        // failure from adding a leak to the report.
        if (level) level->SafeDelete();
    }
}

// Every prefix of a good file is refused cleanly.
TEST(LevelFileTest, AFileCutShortGivesNoLevel)
{
    const std::vector<uint8_t> bytes = LevelData(FullLevel(7));
    // Starts with the empty file and goes on in steps of 7 bytes. The full length is never tried,
    // as n stays below it, so no load here may succeed.
    for (size_t n = 0; n < bytes.size(); n += 7) {
        EMemoryFile file(bytes.data(), uint32_t(n));
        ERLevel* const level = ERLevel::AllocAndLoadLevel(file);
        EXPECT_EQ(level, nullptr) << n;
        if (level) level->SafeDelete();
    }
}

ERLevel* ReadStream(const uint8_t* data, uint32_t size)
{
    // The stream operator creates the level itself. A stream error becomes null, which gives
    // callers one thing to check; a level that does come back is theirs to release.
    EMemoryReadStream in(data, size);
    ERLevel* level = nullptr;
    in >> level;
    return in.HasError() ? nullptr : level;
}

TEST(LevelStreamTest, WriteThenReadGivesBackAllButTheSortedGroup)
{
    LoadedLevel loaded(FullLevel(7));
    ERLevel* const level = loaded.level;
    ASSERT_NE(level, nullptr);
    // A sorted sub-model only a tv-5 file could give.
    auto* const sorted = new EIStaticSubModel;
    sorted->m_instanceId = 99;
    // Put straight into the array, since a version 7 file cannot bring one. The slot and the count
    // must change together, as the count marks the end of the used slots.
    level->m_sorted[level->m_numSorted++] = sorted;
    // The file said 1. With a different value in memory, reading back 2 shows that the writer
    // takes the count from the live level.
    level->m_numFloorSubModels = 2;

    EMemoryWriteStream out;
    out << static_cast<const ERLevel*>(level);
    ASSERT_FALSE(out.HasError());
    // The buffer must have its full size before CopyOut, which writes into it and does not make it
    // grow.
    std::vector<uint8_t> bytes(out.GetLength());
    ASSERT_TRUE(out.CopyOut(bytes.data(), 0, out.GetLength()));
    ERLevel* const back = ReadStream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(back, nullptr);

    EXPECT_EQ(back->m_dataVersion, 47);
    EXPECT_EQ(back->m_storableVersion, 7u);
    EXPECT_EQ(Ids(back->m_instances, back->m_numInstances), Ids(level->m_instances, level->m_numInstances));
    EXPECT_EQ(Ids(back->m_roofs, back->m_numRoofs), Ids(level->m_roofs, level->m_numRoofs));
    EXPECT_EQ(Ids(back->m_wets, back->m_numWets), Ids(level->m_wets, level->m_numWets));
    EXPECT_EQ(Ids(back->m_collisions, back->m_numCollisions), Ids(level->m_collisions, level->m_numCollisions));
    EXPECT_EQ(back->m_numSorted, 0);
    EXPECT_EQ(back->m_numSkySubModels, 1);
    EXPECT_EQ(back->m_numReflectionSubModels, 1);
    EXPECT_EQ(back->m_numFloorSubModels, 2);
    ASSERT_EQ(back->m_alwaysUpdatePriorityQueue.GetSize(), 1);
    // The queue must lead to the new level's own third instance, so the link between the two
    // survives the stream as one object.
    EXPECT_EQ(Queue::GetValue(back->m_alwaysUpdatePriorityQueue.Head()),
              back->GetInstance(2));
    ASSERT_EQ(back->m_midLotObj.size(), 2u);
    EXPECT_EQ(back->m_midLotObj[0].modelID, 0x1234u);
    ASSERT_NE(back->m_pTilesVokRoutable, nullptr);
    EXPECT_TRUE(back->m_pTilesVokRoutable->Get(7, 0));
    EXPECT_FALSE(back->m_pTilesVokRoutable->Get(7, 1));
    // The stream form of the newest layouts leaves the outer lot to the tool.
    EXPECT_EQ(back->GetNumOuterLotInstances(), 0);
    // The level read back belongs to the test, while the first one is released by its LoadedLevel.
    back->SafeDelete();
}

TEST(LevelStreamTest, TheLegacyLayoutTakesTheTreeThenBothLists)
{
    LevelFields f;
    f.stream = true;
    f.levelVersion = 1;
    for (uint32_t id = 1; id <= 3; ++id) {
        // The leaf flag goes with the tree built below; these objects are plain instances, not
        // sub-models.
        LevelInstanceFields o = SubModel(id, 0xF | EInstance::kBoundTreeLeaf);
        o.kind = Kind::Instance;
        f.objects.push_back(o);
    }
    // Object 0 hangs below node 1, and nodes 1 and 2 are the children of root 0. Parent and child
    // links are stored separately, so both directions have to be filled in to agree.
    f.objects[0].treeParent = 1;
    f.treeNodes.resize(3);
    f.treeNodes[0].children = {1, 2};
    f.treeNodes[1].parent = 0;
    f.treeNodes[2].parent = 0;
    f.treeRootNode = 0;
    // The two lists are taken one after the other: index 2 gives id 3, then 0 and 1 give ids 1 and
    // 2, hence the expected order 3, 1, 2.
    f.lists = {std::vector<int32_t>{2}, std::vector<int32_t>{0, 1}};
    f.queue = {{5, 1}};
    EByteWriter out;
    ASSERT_TRUE(WriteLevelGraph(out, f).Ok());
    const std::vector<uint8_t> bytes = out.Take();
    ERLevel* const level = ReadStream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Ids(level->m_instances, level->m_numInstances), (std::vector<uint32_t>{3, 1, 2}));
    EXPECT_EQ(level->GetNumOuterLotInstances(), 3);
    level->SafeDelete();

    // A tree that loops back is no tree.
    f.treeNodes[2].children = {0, -1};
    // Node 2 now names the root as its child, so a walk that follows the children without a check
    // would never end. Everything else is as in the level that was just accepted.
    EByteWriter looped;
    ASSERT_TRUE(WriteLevelGraph(looped, f).Ok());
    const std::vector<uint8_t> loopBytes = looped.Take();
    EXPECT_EQ(ReadStream(loopBytes.data(), uint32_t(loopBytes.size())), nullptr);
}

// A level as the file gave it, with run-time instances added after.
class LevelRefreshTest : public ::testing::Test {
protected:
    static LevelFields Instances(std::vector<uint32_t> flags)
    {
        LevelFields f;
        for (size_t i = 0; i < flags.size(); ++i) {
            // Ids run from 10 by position, so the instances at the same place in an old and a new
            // file have equal ids; the length of the list or the flags must tell them apart.
            f.objects.push_back(SubModel(uint32_t(10 + i), flags[i]));
            f.instances.push_back(int32_t(i));
        }
        return f;
    }
    void Refresh(const LevelFields& f)
    {
        const std::vector<uint8_t> bytes = LevelData(f);
        EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
        // The bytes and the file live only for this call, so the level has to take what it needs
        // before Refresh returns.
        m_loaded.level->Refresh(&file);
    }
    LoadedLevel m_loaded{Instances({0xF, 0xF})};
    // A member of the fixture, not an object the level may free. It is also destroyed before
    // m_loaded, so each test that inserts it has to take it out again before it ends.
    EInstance m_runTime;
};

TEST_F(LevelRefreshTest, RunTimeInstancesStayBehindTheFilesAndTheOuterLotIsTheFiles)
{
    ERLevel* const level = m_loaded.level;
    ASSERT_NE(level, nullptr);
    level->Init();
    m_runTime.m_instanceId = 77;
    level->InsertInstance(&m_runTime);
    ASSERT_EQ(level->GetNumInstances(), 3);

    LevelFields f = Instances({0xF, 0xF, 0xF});
    f.objects.push_back(SubModel(50));
    // Index 3 is the sub-model with id 50 appended just above, after the three instances at 0 to
    // 2.
    f.collisions = {3};
    f.skyCount = 1;
    Refresh(f);
    // The old 10 and 11 are replaced by the file's three, and 77 moves from index 2 to 3. The
    // outer lot counts the file's three and not the run-time instance.
    EXPECT_EQ(Ids(level->m_instances, level->m_numInstances), (std::vector<uint32_t>{10, 11, 12, 77}));
    EXPECT_EQ(level->GetNumOuterLotInstances(), 3);
    EXPECT_EQ(level->GetInstance(3), &m_runTime);
    // Init is not called again after the refresh, so Refresh itself has to attach the new
    // instances to the level and mark them.
    EXPECT_EQ(level->GetInstance(0)->m_pLevel, level);
    EXPECT_TRUE(level->GetInstance(0)->m_instanceFlags & EInstance::kReadByLevel);
    EXPECT_EQ(Ids(level->m_collisions, level->m_numCollisions), (std::vector<uint32_t>{50}));
    EXPECT_EQ(level->m_numSkySubModels, 1);
    level->RemoveInstance(&m_runTime);
}

// The file's two old instances leave, three new ones come in front: the
// wall group follows its wall from index 2 to index 3.
TEST_F(LevelRefreshTest, TheWallGroupFollowsItsWalls)
{
    ERLevel* const level = m_loaded.level;
    ASSERT_NE(level, nullptr);
    level->Init();
    // Set before the insertion, so that the level sees a wall when it places the instance.
    m_runTime.m_isWall = 1;
    level->InsertWall(&m_runTime, false);
    ASSERT_EQ(level->m_firstWall, 2);
    Refresh(Instances({0xF, 0xF, 0xF}));
    ASSERT_EQ(level->GetInstance(3), &m_runTime);
    EXPECT_EQ(level->m_firstWall, 3);
    // There is a single wall, so both ends of the group must move by the same one place; a stale
    // end would make the group cover the wrong instances.
    EXPECT_EQ(level->m_lastWall, 3);
    level->RemoveWall(&m_runTime);
}

TEST_F(LevelRefreshTest, AFileInstanceMarkedToKeepStaysAndABadFileChangesNothing)
{
    // Its own level instead of the fixture's, because the second instance, id 11, needs the flag
    // that keeps it through a refresh.
    LoadedLevel kept(Instances({0xF, 0xF | EInstance::kKeepOnRefresh}));
    ERLevel* const level = kept.level;
    ASSERT_NE(level, nullptr);
    level->Init();
    const std::vector<uint8_t> bad = {0, 0, 0, 0, 0, 0, 0, 9};
    EMemoryFile badFile(bad.data(), uint32_t(bad.size()));
    level->Refresh(&badFile);
    // The refused file must be noticed before anything is removed; otherwise the level would
    // already have lost instance 10, which is not marked to stay.
    EXPECT_EQ(Ids(level->m_instances, level->m_numInstances), (std::vector<uint32_t>{10, 11}));

    const std::vector<uint8_t> bytes = LevelData(Instances({0xF}));
    EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
    level->Refresh(&file);
    // The new file holds a single instance, which gets id 10; 11 can only be the old one that was
    // kept. The list looks as it did before, so the next two checks tell the cases apart.
    EXPECT_EQ(Ids(level->m_instances, level->m_numInstances), (std::vector<uint32_t>{10, 11}));
    EXPECT_TRUE(level->GetInstance(1)->m_instanceFlags & EInstance::kKeepOnRefresh);
    // The kept instance no longer counts as outer lot: only the one instance of the new file does,
    // although the level holds two.
    EXPECT_EQ(level->GetNumOuterLotInstances(), 1);
}

}  // namespace
