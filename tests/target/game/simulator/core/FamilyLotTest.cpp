// A family on the loaded lot: its members become persons when the family
// comes in and leave when it goes, members without a neighbour record are
// passed over, and the first member present is found.
#include "target/game/simulator/core/Family.h"

#include "tests/target/game/simulator/object/ObjectWorld.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kMother = 0x301, kLost = 0x302, kChild = 0x303, kStranger = 0x304;

class FamilyLotTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        std::vector<ObjDefinitionRecord> rows = {TypeRow(128, kPlain)};
        int16_t resID = 129;
        for (const int32_t guid : {kMother, kLost, kChild, kStranger}) {
            ObjDefinitionRecord row = TypeRow(resID++, guid);
            row.Set<DL::type>(2);
            rows.push_back(row);
        }
        Load(rows);
        // kLost keeps its person type but has lost its neighbour record.
        int16_t id = 1;
        for (const int32_t guid : {kMother, kChild, kStranger}) {
            Neighbor n;
            n.m_ID = id++;
            n.m_GUID = guid;
            ASSERT_TRUE(m_hood->AddNeighbor(n));
        }
        m_family = std::make_unique<FamilyImpl>(1);
        for (const int32_t guid : {kLost, kMother, kChild}) m_family->AddMember(guid);
    }
    void TearDown() override
    {
        m_family.reset();
        ObjectWorld::TearDown();
    }

    std::unique_ptr<FamilyImpl> m_family;
};

TEST_F(FamilyLotTest, MembersWithRecordsComeAndGoWithTheFamily)
{
    EXPECT_EQ(m_family->FindInstancedFamilyMember(), 0) << "nobody on the lot yet";
    cXPerson* const stranger = m_module->CreateNeighbor(m_hood->FindNeighborByGUID(kStranger));
    ASSERT_NE(stranger, nullptr);

    m_family->CreateFamilyInLot();
    EXPECT_EQ(m_module->GetNumPeople(), 3);
    cXPerson* const mother = m_module->GetPersonByGUID(kMother);
    ASSERT_NE(mother, nullptr);
    ASSERT_NE(m_module->GetPersonByGUID(kChild), nullptr);
    EXPECT_EQ(m_module->GetPersonByGUID(kLost), nullptr) << "no record, no person";
    EXPECT_EQ(m_family->FindInstancedFamilyMember(), mother->GetID()) << "the first member present";

    m_family->CreateFamilyInLot();
    EXPECT_EQ(m_module->GetNumPeople(), 3) << "entering again replaces the members, it does not add more";

    m_family->RemoveFamilyFromLot();
    EXPECT_EQ(m_module->GetNumPeople(), 1);
    EXPECT_EQ(m_module->GetPeople(0), stranger) << "only members leave";
    EXPECT_EQ(m_family->FindInstancedFamilyMember(), 0);
}

}  // namespace
