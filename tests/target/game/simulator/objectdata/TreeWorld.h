// What the behaviour-tree tests share: the object-data world, plus tree sets
// assembled at test time, loaded and entered in the tree-set manager under
// their resource ids (held by the fixture), and behaviours made for types of
// the image's namespaces. After each test the behaviours, the tree cache,
// the folder and the sets are undone in that order.
#pragma once

#include "common/base/core/ConsoleAutoRefCount.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/SmartDataFactory.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"
#include "tools/TreeAssembler.h"
#include "tools/TreeSetWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TreeWorld : public ObjectDataWorld {
protected:
    void SetUp() override { _orveltreesetman.Init("orveltreesets"); }

    void TearDown() override
    {
        m_behaviors.clear();
        Behavior::ResetTreeCacheForTest();
        ObjectDataWorld::TearDown();
        for (EROrvelTreeSet* set : m_sets) _orveltreesetman.DelRef(set, DISABLE_CACHING);
        m_sets.clear();
        _orveltreesetman.Shutdown();
    }

    // A tree of the given version whose nodes are given; every node's word,
    // targets and operands as in AssembledNode.
    static AssembledTree Tree(std::vector<AssembledNode> nodes, int32_t version = 0)
    {
        AssembledTree tree;
        tree.treeVersion = version;
        tree.nodes = std::move(nodes);
        return tree;
    }

    // A block of the tree under id, named name.
    static TreeSetBlock Block(uint16_t id, const AssembledTree& tree, const std::string& name = "tree")
    {
        TreeSetBlock block;
        const WriteStatus status = AssembleTreeBlock(id, name, tree, block);
        EXPECT_TRUE(status.Ok()) << status.Message();
        return block;
    }

    // A node calling tree id (no arguments of its own), then returning true.
    static AssembledNode Call(int16_t id, uint8_t next = kBehaviorReturnTrue)
    {
        return AssembledNode{id, next, next, kDefaultTreeCallParams};
    }

    // A set of the blocks entered in the manager under resourceID; the
    // fixture holds one reference until the test ends.
    EROrvelTreeSet* AddTreeSet(uint32_t resourceID, const std::vector<TreeSetBlock>& blocks)
    {
        std::vector<uint8_t> entry;
        const WriteStatus status = BuildTreeSetEntry("trees", blocks, entry);
        EXPECT_TRUE(status.Ok()) << status.Message();
        auto* const set = new EROrvelTreeSet;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        EXPECT_TRUE(set->Load(file, uint32_t(entry.size())));
        EXPECT_TRUE(_orveltreesetman.AddResource(set, resourceID));
        m_sets.push_back(set);
        return set;
    }

    // A type of namespace namespaceID (its row's semi-global file giving the
    // semi-global namespace) with its behaviour made and initialised.
    Behavior* MakeBehavior(uint32_t namespaceID)
    {
        auto selector = std::make_unique<ObjSelector>();
        iResFile* const file = m_folder.GetFileByID(namespaceID);
        const ResFile row = file ? file->GetResFileData() : ResFile();
        selector->SetNamespaceID(namespaceID);
        selector->SetResFileData(row);
        if (!row.IsNull()) selector->SetSemiNamespaceID(m_folder.GetNamespaceOf(row.semiGlobFile()));
        ConsoleAutoRefCount<Behavior> behavior;
        GetSmartDataFactory()->CreateObject(IID_Behavior, ObjectDataID(namespaceID, 0), behavior.AsPPVoidParam());
        EXPECT_TRUE(behavior);
        if (!behavior) return nullptr;
        behavior->Init(nullptr, selector.get());
        m_selectors.push_back(std::move(selector));
        m_behaviors.push_back(behavior);
        return behavior;
    }

    std::vector<EROrvelTreeSet*> m_sets;
    std::vector<std::unique_ptr<ObjSelector>> m_selectors;
    std::vector<ConsoleAutoRefCount<Behavior>> m_behaviors;
};
