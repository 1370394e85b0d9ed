// What the object tests share: a tree world with a global file (namespace 0,
// tree set 100) and a types file (namespace 1, tree set 101), the simulator,
// the object module and the neighbourhood made the simulator's, and
// TestObject, an object whose idle primitive waits (so a main tree can end a
// tick) and that can be given containment slots. Every static the objects
// touch is put back after each test.
#pragma once

#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/level/EIFloor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/PlacementError.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/qdata/PrimParamRecords.h"
#include "target/game/simulator/utility/StandInLog.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "tests/target/game/simulator/objectdata/TreeWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A node's eight operand bytes holding a stored operand record.
template <class L>
std::array<uint8_t, kPrimParamSize> OperandBytes(const TStoredRecord<L>& record)
{
    std::array<uint8_t, kPrimParamSize> bytes{};
    std::memcpy(bytes.data(), record.Bytes(), L::kStoredSize);
    return bytes;
}

class TestObject : public cXObject {
public:
    using cXObject::cXObject;

    TreeReturnCode TryIdle(StackElem*, XPrimParam) override
    {
        ++m_idles;
        return kEngaged;
    }
    void AddObjectSlot() { fHierSlots.push_back(ObjectSlot()); }

    int32_t m_idles = 0;
};

class ObjectWorld : public TreeWorld {
protected:
    using DL = ObjDefinitionLayout;
    static constexpr uint8_t kT = kBehaviorReturnTrue;
    static constexpr int32_t kPlain = 0x100;

    void SetUp() override
    {
        TreeWorld::SetUp();
        g_bTreeAssert = false;
        OrvelVariableSet::ResetStaticsForTest();
        cXObject::ResetStaticsForTest();
        RoomManager::ResetForTest();
        InventoryItems::ResetForTest();
        PlanManager::ResetForTest();
        LotManager::ResetForTest();
        GameData::SetAuthorMode(false);
        EIFloor::m_bRebuildFloors = false;
        cXPerson::sbAllowingCheckTreeAds = false;
        _framecount = 0;
        _dt = 0.0f;
        ResetPlacementWorld();
        m_module = std::make_unique<ObjectModule>();
        m_sim = std::make_unique<cSimulator>();
        SetSimulator(m_sim.get());
        SetObjectModule(m_module.get());
        m_hood = std::make_unique<Neighborhood>();
        Globs::pNeighborhood = m_hood.get();
    }

    void TearDown() override
    {
        // The plans are views into the database the world unloads.
        PlanManager::ResetForTest();
        LotManager::ResetForTest();
        UIAUDIO::Instance()->ResetForTest();
        ResetPlacementWorld();
        cFixedWorld::ResetForTest();
        RoomManager::ResetForTest();
        m_module.reset();
        SetObjectModule(nullptr);
        SetSimulator(nullptr);
        Globs::pNeighborhood = nullptr;
        m_hood.reset();
        ResetStandInLogForTest();
        GameData::SetAuthorMode(false);
        cXPerson::CleanupMotiveStatics();
        EGlobal::SetPersonInstanceFailsForTest(false);
        TreeWorld::TearDown();
        OrvelVariableSet::ResetStaticsForTest();
    }

    // A fresh 64 x 64 grid whose rooms are not computed: every tile reads
    // as split, so a location resolves to no room.
    static void ResetPlacementWorld()
    {
        cFixedWorld::CreateTheWorld();
        GetFixedWorld()->SetSize(64, 64, false);
        SetRoomEverywhere(kSplitTileRoomID);
        EGlobal::ResetForTest();
        ResetPlacementErrorForTest();
        PlacementRecord::sLookingForRoof = false;
        GetGameData()->m_pHUDTarget = nullptr;
    }

    static void SetRoomEverywhere(uint16_t id)
    {
        cFixedWorld* const world = GetFixedWorld();
        for (int32_t x = 0; x < world->GetXSize(); ++x)
            for (int32_t y = 0; y < world->GetYSize(); ++y) world->SetRoom(CTilePt(x, y, 1), id);
    }
    static constexpr int16_t kNoRoom = int16_t(kSplitTileRoomID);

    // A type row of the types file.
    static ObjDefinitionRecord TypeRow(int16_t resID, int32_t guid)
    {
        ObjDefinitionRecord def;
        def.Set<DL::resID>(resID);
        def.Set<DL::guid>(guid);
        def.Set<DL::type>(1);
        return def;
    }

    // Loads the types, the global trees (id, tree) and the types file's own
    // function tables. semiAttrNames: -1 no semi-global file; 0 a semi-global
    // file (namespace 2) without the attribute names; n its names, n of them.
    void Load(const std::vector<ObjDefinitionRecord>& types,
              const std::vector<std::pair<uint16_t, AssembledTree>>& globalTrees = {},
              const std::vector<ObjectDataFunctionTable>& tables = {}, int32_t semiAttrNames = -1)
    {
        ObjectDataImage image = Files(semiAttrNames < 0 ? 2 : 3, 0);
        image.files[0].treeSetId = 100;
        image.files[1].treeSetId = 101;
        image.files[1].definitions = types;
        image.files[1].functionTables = tables;
        image.files[1].constants = m_constants;
        image.files[1].resData = m_resData;
        image.files[1].treeTables = m_treeTables;
        image.files[0].floatConstants = m_globalFloatConstants;
        image.files[0].stringSets = m_globalStringSets;
        image.files[0].slotLists = m_globalSlotLists;
        image.files[1].slotLists = m_slotLists;
        image.files[0].animTables = m_globalAnimTables;
        image.files[1].animTables = m_animTables;
        image.files[0].propTables = m_globalPropTables;
        image.files[1].propTables = m_propTables;
        image.files[0].sounds = m_globalSounds;
        image.files[1].sounds = m_sounds;
        image.files[1].stringSets = m_stringSets;
        image.files[1].locStringSets = m_locStringSets;
        image.inventory = m_inventory;
        if (semiAttrNames >= 0) {
            image.files[1].semiGlobalFile = 2;
            ObjectDataStringSet names;
            names.resID = 0x100;
            names.strings.assign(size_t(semiAttrNames), "attribute");
            if (semiAttrNames > 0) image.files[2].stringSets = {names};
            image.files[2].animTables = m_semiAnimTables;
            if (!m_semiTrees.empty()) {
                image.files[2].treeSetId = 102;
                AddTreeSet(102, m_semiTrees);
            }
        }
        std::vector<TreeSetBlock> blocks;
        for (const auto& [id, tree] : globalTrees) blocks.push_back(Block(id, tree));
        if (!blocks.empty()) AddTreeSet(100, blocks);
        image.tableWriters = m_tableWriters;
        TreeWorld::Load(image);
    }

    // An interaction table of one entry, "use", whose action tree is given
    // and whose check passes.
    static ObjectDataTreeTable UseTable(int16_t resID, int16_t actionTreeID)
    {
        ObjectDataTreeTable table;
        table.resID = resID;
        ObjectDataTreeTableEntry use;
        use.resID = 100;
        use.actionTreeID = actionTreeID;
        use.joinIndex = -1;
        use.name = u"use";
        table.entries = {use};
        return table;
    }

    // A new object of the type, numbered by the module and initialised.
    template <class T = TestObject>
    T* Make(int32_t guid)
    {
        ObjSelector* const sel = m_folder.GetSelectorByGUID(guid);
        EXPECT_NE(sel, nullptr) << guid;
        T* const obj = new T(sel, m_module.get());
        EXPECT_NE(m_module->AddObject(obj, 0, true), 0);
        obj->Initialize();
        return obj;
    }

    static AssembledNode Prim(int16_t opcode, uint8_t t, uint8_t f, std::array<int16_t, 4> operands = {})
    {
        return AssembledNode{opcode, t, f, operands};
    }

    // The Expression node's operands.
    static std::array<int16_t, 4> Expr(int8_t lhsOwner, int16_t lhsData, int8_t op, int8_t rhsOwner, int16_t rhsData)
    {
        return AssembleExpression(lhsOwner, lhsData, op, rhsOwner, rhsData);
    }

    // The types file's behaviour constants, for the next Load.
    std::vector<ObjectDataConstants> m_constants;
    // The types file's drawable data, for the next Load.
    std::vector<ObjectDataResData> m_resData;
    // The types file's interaction tables, for the next Load.
    std::vector<ObjectDataTreeTable> m_treeTables;
    // The global file's tuning tables, for the next Load.
    std::vector<ObjectDataFloatConstants> m_globalFloatConstants;
    // The global file's string sets (curve sets among them), for the next
    // Load.
    std::vector<ObjectDataStringSet> m_globalStringSets;
    // The slot lists of the global and the types file, for the next Load.
    std::vector<ObjectDataSlotList> m_globalSlotLists;
    std::vector<ObjectDataSlotList> m_slotLists;
    // Writers of the database's further tables, for the next Load.
    std::vector<std::function<void(QuickdataImageBuilder&)>> m_tableWriters;
    // The database's possession rows, for the next Load.
    InventoryTablesData m_inventory;
    // The animation tables of the global, the types and the semi-global
    // file, for the next Load.
    std::vector<ObjectDataAnimTable> m_globalAnimTables;
    std::vector<ObjectDataAnimTable> m_animTables;
    std::vector<ObjectDataAnimTable> m_semiAnimTables;
    // The semi-global file's trees, when Load makes that file.
    std::vector<TreeSetBlock> m_semiTrees;
    // The property tables of the global and the types file, for the next
    // Load.
    std::vector<ObjectDataPropTable> m_globalPropTables;
    std::vector<ObjectDataPropTable> m_propTables;
    // The sounds of the global and the types file and the types file's
    // string sets, for the next Load.
    std::vector<ObjectDataSound> m_globalSounds;
    std::vector<ObjectDataSound> m_sounds;
    std::vector<ObjectDataStringSet> m_stringSets;
    // The types file's localised string sets, for the next Load.
    std::vector<ObjectDataLocStringSet> m_locStringSets;

public:
    std::unique_ptr<ObjectModule> m_module;
    std::unique_ptr<cSimulator> m_sim;
    std::unique_ptr<Neighborhood> m_hood;
};
