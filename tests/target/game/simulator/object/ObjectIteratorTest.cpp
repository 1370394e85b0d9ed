// Walks through the containment hierarchy: the object iterator's depth-first
// order from an object or a tile, and every walk along saved links (slots,
// sibling chains, containers) ending on corrupt or cyclic links.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/simulator/object/ObjectIterator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An object whose hierarchy links a test can write as a save would.
class LinkedObject : public TestObject {
public:
    using TestObject::TestObject;
    void LinkChild(int32_t hierSlot, const cXObject* child)
    {
        fHierSlots[size_t(hierSlot)].SetObjectID(child ? child->GetID() : int16_t(0));
    }
    void LinkParent(const cXObject* parent, int16_t hierSlot)
    {
        SetData(26, parent ? parent->GetID() : int16_t(0));
        SetData(14, hierSlot);
    }
};

class HierarchyWalkTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        AssembledTree idle = Tree({Prim(0, 0, 0)});
        idle.numParams = 1;
        Load({TypeRow(128, kPlain)}, {{391, idle}});
    }

    LinkedObject* Box(int32_t objectSlots)
    {
        LinkedObject* const obj = Make<LinkedObject>(kPlain);
        for (int32_t i = 0; i < objectSlots; ++i) obj->AddObjectSlot();
        return obj;
    }

    static std::vector<cXObject*> Walk(ObjectIterator it, size_t cap = 64)
    {
        std::vector<cXObject*> seen;
        for (; !it.finished() && seen.size() < cap; ++it) seen.push_back(*it);
        return seen;
    }
};

TEST_F(HierarchyWalkTest, AnIteratorOnAnEmptyTileIsFinishedAtOnce)
{
    Box(0)->Place(FTilePt(4, 4), 1, nullptr, -1);
    const ObjectIterator it(CTilePt(5, 4, 1));
    EXPECT_TRUE(it.finished());
    EXPECT_EQ(*it, nullptr);
}

TEST_F(HierarchyWalkTest, TheRootComesFirstThenItsChildrenInSlotOrder)
{
    LinkedObject* const box = Box(2);
    box->Place(FTilePt(3, 3), 1, nullptr, -1);
    LinkedObject* const first = Box(0);
    LinkedObject* const second = Box(0);
    second->Place(FTilePt(3, 3), 1, box, 1);
    first->Place(FTilePt(3, 3), 1, box, 0);
    EXPECT_EQ(Walk(ObjectIterator(box)), (std::vector<cXObject*>{box, first, second}));
}

TEST_F(HierarchyWalkTest, ATileWalkGoesDepthFirstThroughStackAndSlots)
{
    // table holds cup; base is then placed under the table and lamp under
    // both, and lamp holds bulb in its slot.
    LinkedObject* const table = Box(1);
    table->Place(FTilePt(6, 2), 1, nullptr, -1);
    LinkedObject* const cup = Box(0);
    cup->Place(FTilePt(6, 2), 1, table, 0);
    LinkedObject* const lamp = Box(1);
    LinkedObject* const base = Box(0);
    base->Place(FTilePt(6, 2), 1, nullptr, -1);
    lamp->Place(FTilePt(6, 2), 1, nullptr, -1);
    LinkedObject* const bulb = Box(0);
    bulb->Place(FTilePt(6, 2), 1, lamp, 0);
    // lamp is the root now; base (with table on top of it) is in its slot 0.
    ASSERT_EQ(m_module->GetTileObjectID(6, 2), lamp->GetID());
    EXPECT_EQ(Walk(ObjectIterator(CTilePt(6, 2, 1))), (std::vector<cXObject*>{lamp, base, table, cup, bulb}));

    // Starting below the root walks only what that object holds.
    EXPECT_EQ(Walk(ObjectIterator(table)), (std::vector<cXObject*>{table, cup}));
}

TEST_F(HierarchyWalkTest, ASavedContainmentCycleEndsEveryWalk)
{
    // a holds b in its slot and b holds a in its own: a save can say so.
    LinkedObject* const a = Box(1);
    LinkedObject* const b = Box(1);
    a->LinkChild(1, b);
    b->LinkParent(a, 1);
    b->LinkChild(1, a);
    a->LinkParent(b, 1);

    const std::vector<cXObject*> seen = Walk(ObjectIterator(a));
    EXPECT_LE(seen.size(), size_t(m_module->GetNumObjects()));
    EXPECT_GE(seen.size(), 2u);
    a->SetLocation(FTilePt(2, 2), 1);
    EXPECT_EQ(b->GetLocation(), FTilePt(2, 2));
    PlacementRecord placement(a);
    EXPECT_EQ(placement.container, b);
    a->ExtractContainedVoks();
    a->SetData(43, 0x2);
    b->SetData(43, 0x2);
    EXPECT_TRUE(a->UserCanPickup());
    EXPECT_EQ(a->GetObstacleAtLocation(FTilePt(2, 2), 1, false), nullptr);

    // A sibling chain that loops: each is stacked on the other.
    LinkedObject* const c = Box(0);
    LinkedObject* const d = Box(0);
    c->LinkParent(d, 0);
    d->LinkParent(c, 0);
    d->LinkChild(0, c);
    c->LinkChild(0, d);
    EXPECT_NE(c->GetContainer(), nullptr);
    EXPECT_LE(Walk(ObjectIterator(c)).size(), size_t(m_module->GetNumObjects()));
}

TEST_F(HierarchyWalkTest, ASlotTheContainerLacksLeavesTheObjectSevered)
{
    LinkedObject* const box = Box(1);
    box->Place(FTilePt(3, 3), 1, nullptr, -1);
    LinkedObject* const item = Box(0);
    for (const int32_t slot : {-2, 2, 40}) {
        const HierarchySite site(box, FTilePt(3, 3), slot);
        item->HierSetSite(&site);
        EXPECT_EQ(item->GetData(26), 0) << slot;
        EXPECT_EQ(item->GetData(14), -1) << slot;
        EXPECT_EQ(box->HierGetChild(slot), nullptr) << slot;
        EXPECT_EQ(item->HierGetObject(&site), nullptr) << slot;
    }
    EXPECT_EQ(box->GetContainedObject(0), nullptr);

    const HierarchySite valid(box, FTilePt(3, 3), 1);
    item->HierSetSite(&valid);
    EXPECT_EQ(box->GetContainedObject(0), item);
    EXPECT_EQ(item->HierGetObject(&valid), item);
}

}  // namespace
