// The hub's collection of a menu's interactions over the object world:
// which objects of a multi-tile object contribute, the stop once enough are
// collected, and the two-argument form's selected person. Every type offers
// one entry with no check tree, so each contributing object adds one item.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/hub/CollectInteractions.h"
#include "target/game/simulator/menu/InteractionList.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/cXMTObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int16_t kMenuTable = 10;
constexpr int32_t kMenuPersonGUID = 0xD00;
constexpr int32_t kSingleGUID = 0xD01;
// Two whole objects of three parts: a lead, then parts following groups
// -2 and -3. The first shares one drawable; the second is a type whose
// parts are never collected one by one, its lead following group -2.
constexpr int32_t kSharedMaster = 0xD10, kSharedLead = 0xD11, kSharedA = 0xD12, kSharedB = 0xD13;
constexpr int32_t kWholeMaster = 0xD20, kWholeA = 0xD22, kWholeB = 0xD23;
constexpr int32_t kWholeLead = 1079;

class EGlobalInteractionsTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        m_treeTables = {UseTable(kMenuTable, 500)};

        std::vector<ObjDefinitionRecord> rows;
        int16_t res = 150;
        auto row = [&](int32_t guid, int16_t master, int16_t sub, int16_t group) {
            ObjDefinitionRecord r = TypeRow(res++, guid);
            r.Set<DL::treeTableID>(kMenuTable);
            r.Set<DL::masterID>(master);
            r.Set<DL::subIndex>(sub);
            r.Set<DL::interactionGroup>(group);
            rows.push_back(r);
        };
        row(kSingleGUID, 0, 0, 0);
        row(kSharedMaster, 7, -1, 0);
        row(kSharedLead, 7, 0, 0);
        row(kSharedA, 7, 0x100, -2);
        row(kSharedB, 7, 0x200, -3);
        row(kWholeMaster, 8, -1, 0);
        row(kWholeLead, 8, 0, -2);
        row(kWholeA, 8, 0x100, -2);
        row(kWholeB, 8, 0x200, -3);
        ObjDefinitionRecord person = TypeRow(res++, kMenuPersonGUID);
        person.Set<DL::type>(2);
        rows.push_back(person);
        Load(rows, {{500, Tree({Prim(0, 0, 0)})}});
        m_person = Make<cXPerson>(kMenuPersonGUID);
    }

    // The lead part and the parts, in chain order, of a new whole object.
    std::vector<cXObject*> Whole(int32_t master)
    {
        const int16_t id = m_module->MakeNewOutOfWorldObject(m_folder.GetSelectorByGUID(master));
        cXObject* const lead = m_module->GetObjectFromID(id);
        std::vector<cXObject*> parts;
        if (!lead || !lead->GetMTObject()) return parts;
        for (cXMTObject* p = lead->GetMTObject()->GetFirstMultiTileObject(); p; p = p->GetNextMultiTileObject())
            parts.push_back(p);
        return parts;
    }
    std::vector<cXObject*> Collected(cXObject* on, int32_t maxToAdd)
    {
        InteractionList list;
        CollectInteractionsForObject(on, list, m_person, maxToAdd, false);
        return Sources(list);
    }
    static std::vector<cXObject*> Sources(const InteractionList& list)
    {
        std::vector<cXObject*> out;
        for (InteractionList::iterator it = list.begin(); it != list.end(); ++it) out.push_back(it->GetStackObject());
        return out;
    }

    cXPerson* m_person = nullptr;
};

TEST_F(EGlobalInteractionsTest, ASharedWholeOffersEveryFollowingPartUntilEnoughAreCollected)
{
    const std::vector<cXObject*> parts = Whole(kSharedMaster);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(Collected(parts[0], 10), (std::vector<cXObject*>{parts[1], parts[2]})) << "not the lead, group 0";
    EXPECT_EQ(Collected(parts[2], 10), (std::vector<cXObject*>{parts[1], parts[2]})) << "from any part";
    EXPECT_EQ(Collected(parts[0], 1), std::vector<cXObject*>{parts[1]}) << "one is enough";
}

TEST_F(EGlobalInteractionsTest, AWholeNeverCollectedByPartsOffersItsGroupsParts)
{
    const std::vector<cXObject*> parts = Whole(kWholeMaster);
    ASSERT_EQ(parts.size(), 3u);
    ASSERT_EQ(parts[0]->GetGUID(), kWholeLead);
    EXPECT_EQ(Collected(parts[0], 10), (std::vector<cXObject*>{parts[0], parts[1]})) << "group -2 only";
}

TEST_F(EGlobalInteractionsTest, ASingleObjectOffersItsOwnAndTheShortFormAsksTheSelectedPerson)
{
    cXObject* const single = Make(kSingleGUID);
    EXPECT_EQ(Collected(single, 10), std::vector<cXObject*>{single});
    EXPECT_TRUE(Collected(nullptr, 10).empty());

    InteractionList list;
    CollectInteractionsForObject(single, list, 10);
    EXPECT_EQ(list.size(), 0) << "nobody selected";
    GetULMGlobals()->_pSelectedVok = m_person;
    CollectInteractionsForObject(single, list, 10);
    EXPECT_EQ(Sources(list), std::vector<cXObject*>{single});
    CollectInteractionsForObject(single, list, m_person, 10, false);
    EXPECT_EQ(list.size(), 2) << "appended";
    GetULMGlobals()->_pSelectedVok = nullptr;
}

}  // namespace
