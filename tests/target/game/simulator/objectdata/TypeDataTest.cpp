// What a type loads as objects of it come and go: its behaviour and language,
// made with it, its entry-point table and the tree versions found through it, its interaction table (own file, then
// semi-global), and its drawable data requested through the hub with its
// file opened and closed as instances come and go.
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/ObjFnTable.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/TypeDataHub.h"
#include "target/game/simulator/objectdata/XObjLang.h"
#include "tests/target/game/simulator/objectdata/TreeWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DL = ObjDefinitionLayout;

// The defaults describe a plain one-tile type: masterID and subIndex stay 0, and the tests set
// them only for the rows that belong to a multi-tile object.
ObjDefinitionRecord DataRow(int16_t resID, int32_t guid, int16_t treeTableID = 0, int16_t masterID = 0,
                            int16_t subIndex = 0)
{
    ObjDefinitionRecord def;
    def.Set<DL::resID>(resID);
    def.Set<DL::guid>(guid);
    def.Set<DL::treeTableID>(treeTableID);
    def.Set<DL::masterID>(masterID);
    def.Set<DL::subIndex>(subIndex);
    return def;
}

// The tests tell tables apart by resID and by entry count, so each table gets a different number
// of entries.
ObjectDataTreeTable Interactions(int16_t resID, int16_t entries)
{
    ObjectDataTreeTable table;
    table.resID = resID;
    table.entries.resize(size_t(entries));
    for (int16_t i = 0; i < entries; ++i) table.entries[size_t(i)].resID = i;
    return table;
}

// Records what it is asked and marks a type loaded when told to.
class RecordingHub : public TypeDataHub {
public:
    void LoadTypeData(ObjSelector* sel) override
    {
        log.push_back("load " + std::to_string(sel->GetGUID()));
        // With loadAtOnce off the request is only logged and the type stays unloaded, which lets a
        // test stand between request and arrival.
        if (loadAtOnce) sel->SetActualPreloadState(ObjSelector::kDataLoaded);
    }
    void UnloadTypeData(ObjSelector* sel) override
    {
        log.push_back("unload " + std::to_string(sel->GetGUID()));
        sel->SetActualPreloadState(ObjSelector::kNotLoaded);
    }
    std::vector<std::string> log;
    bool loadAtOnce = true;
};

class TypeDataTest : public TreeWorld {
protected:
    // "a" (0) has its types, tables and trees; "b" (1) is its semi-global file.
    void SetUp() override
    {
        TreeWorld::SetUp();
        // The hub is registered before Load, so that requests made from then on reach the log.
        SetTypeDataHub(&m_hub);
        // The set number has to match treeSetId below, or the entry points would name trees that
        // are not there. The last argument of Tree is the version that the first test reads back.
        AddTreeSet(104, {Block(4096, Tree({{}}, 3)), Block(4097, Tree({{}}, 1))});
        ObjectDataImage image = Files(2);
        ObjectDataFile& a = image.files[0];
        a.treeSetId = 104;
        a.semiGlobalFile = 1;
        // GUIDs 1 and 2 name tables 7 and 9, and GUID 5 names -2, which leads to none. GUIDs 3 and
        // 4 share masterID 5: the row with subIndex -1 is the master and names table 7, while the
        // tile names -1 and has to get its table through the master.
        a.definitions = {DataRow(128, 1, 7), DataRow(129, 2, 9), DataRow(130, 3, -1, 5, 0x0100),
                         DataRow(131, 4, 7, 5, -1), DataRow(132, 5, -2)};
        ObjectDataResData drawable;
        // These are indexes into definitions, not GUIDs: 0 is type 1 and 3 is type 4, the master.
        // Type 2 and the tile, type 3, have no drawable data of their own.
        for (size_t d : {0, 3}) {
            drawable.definition = d;
            a.resData.push_back(drawable);
        }
        ObjectDataFunctionTable functions;
        // Only resID 128, type 1, gets a stored table. Slot 0 is the init entry point and slot 1
        // the main one.
        functions.resID = 128;
        functions.fTreeID[0] = 4096;
        functions.fTreeID[1] = 4097;
        a.functionTables = {functions};
        a.treeTables = {Interactions(7, 2)};
        image.files[1].treeTables = {Interactions(9, 3)};
        Load(image);
    }
    void TearDown() override
    {
        // The hub is a member of this fixture, so it is unregistered before the fixture, and the
        // hub with it, is destroyed.
        SetTypeDataHub(nullptr);
        TreeWorld::TearDown();
    }

    ObjSelector* Type(int32_t guid) { return m_folder.GetSelectorByGUID(guid); }

    RecordingHub m_hub;
};

TEST_F(TypeDataTest, TreeVersionsComeFromTheEntryPointTreesOfTheBehaviour)
{
    ObjSelector* const sel = Type(1);
    ASSERT_NE(sel->GetBehavior(), nullptr) << "every type gets its behaviour when made";
    EXPECT_EQ(sel->GetBehavior()->GetOwner(), sel);
    EXPECT_EQ(sel->GetBehavior()->GetLanguage(), sel->GetLanguage());
    EXPECT_EQ(static_cast<XObjLang*>(sel->GetLanguage())->GetSelector(), sel);
    // The version given to the tree fills both 16-bit halves: the init tree has 3, which makes 3 *
    // 65536 + 3 = 196611, and the main tree has 1, which makes 65537.
    EXPECT_EQ(sel->GetInitTreeVersion(), 3 * 65536 + 3);
    EXPECT_EQ(sel->GetMainTreeVersion(), 65536 + 1);
    ASSERT_NE(sel->GetFnTable(), nullptr);
    EXPECT_EQ(sel->GetFnTable()->GetTreeID(kOEP_init), 4096);

    ObjSelector* const old = Type(2);
    ObjFnTable* const built = old->GetFnTable();
    ASSERT_NE(built, nullptr) << "a file without the table builds it from the definition";
    EXPECT_EQ(old->GetFnTable(), built) << "and keeps it";

    // Both versions are put back to -1 first, so that the values found above cannot answer for a
    // type that has lost its behaviour.
    sel->SetTreeVersions(-1, -1);
    sel->SetBehavior(nullptr);
    EXPECT_EQ(sel->GetInitTreeVersion(), -1) << "without a behaviour nothing is known";
}

TEST_F(TypeDataTest, InteractionTablesComeFromTheFileThenTheSemiGlobalFile)
{
    const struct {
        int32_t guid;
        int16_t tableID;  // 0: none
        int32_t entries;
    } cases[] = {{1, 7, 2}, {2, 9, 3}, {3, 7, 2}, {5, 0, 0}};
    // Table 7 is in the type's own file with 2 entries and table 9 only in the semi-global file
    // with 3, so the entry count also shows which file answered.
    for (const auto& c : cases) {
        ITreeTable* const table = Type(c.guid)->GetTreeTable();
        EXPECT_EQ(table ? table->GetID() : 0, c.tableID) << "type " << c.guid;
        EXPECT_EQ(table ? table->CountEntries() : 0, c.entries) << "type " << c.guid;
    }
    EXPECT_EQ(Type(1)->GetTreeTable(), Type(1)->GetCachedTreeTable()) << "kept by the type";
    m_folder.ClearAllCaches();
    EXPECT_EQ(Type(1)->GetCachedTreeTable(), nullptr);
}

TEST_F(TypeDataTest, DrawableDataFollowsTheInstances)
{
    ObjSelector* const lamp = Type(1);
    m_folder.CreatingInstance(lamp);
    m_folder.CreatingInstance(lamp);
    EXPECT_EQ(m_hub.log, (std::vector<std::string>{"load 1"})) << "requested once";
    EXPECT_NE(lamp->GetOpenFile(), nullptr) << "its file is opened";
    EXPECT_TRUE(lamp->IsPreloaded());
    // This fills the cached table, so that finding it null after the last instance goes shows that
    // it was dropped.
    lamp->GetTreeTable();
    m_folder.DeletingInstance(lamp);
    EXPECT_EQ(m_hub.log.size(), 1u) << "one instance is left";
    m_folder.DeletingInstance(lamp);
    EXPECT_EQ(m_hub.log.back(), "unload 1");
    EXPECT_EQ(lamp->GetOpenFile(), nullptr);
    EXPECT_EQ(lamp->GetCachedTreeTable(), nullptr);
    EXPECT_EQ(lamp->GetDesiredPreloadState(), ObjSelector::kNotLoaded);

    m_hub.log.clear();
    m_folder.CreatingInstance(Type(2));
    EXPECT_TRUE(m_hub.log.empty()) << "a type without drawable data loads none";
    m_folder.DeletingInstance(Type(2));
}

TEST_F(TypeDataTest, ATileIsPreloadedWhenItsMultiTileTypesDataIs)
{
    // The load now stays pending after the request, so the first ForceDataPreload has to answer
    // false.
    m_hub.loadAtOnce = false;
    ObjSelector* const tile = Type(3);
    EXPECT_FALSE(m_folder.ForceDataPreload(tile, true));
    EXPECT_EQ(m_hub.log, (std::vector<std::string>{"load 4"})) << "the master holds the data";
    EXPECT_FALSE(tile->IsPreloaded());
    // This plays the part of the hub finishing the load. Only the master's state is changed, yet
    // the tile counts as preloaded from here on.
    Type(4)->SetActualPreloadState(ObjSelector::kDataLoaded);
    EXPECT_TRUE(tile->IsPreloaded());
    EXPECT_TRUE(m_folder.ForceDataPreload(tile, true));
    // With no type there is nothing to wait for, so null counts as done.
    EXPECT_TRUE(m_folder.ForceDataPreload(nullptr, true));

    m_folder.FreeUnusedData();
    EXPECT_EQ(m_hub.log.back(), "unload 4") << "no instances: unloaded";
}

}  // namespace
