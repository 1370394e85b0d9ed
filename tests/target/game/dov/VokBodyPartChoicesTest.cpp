// What a body part offers the screens: the choice lists in archetype mode,
// under the catalogue cheat and from the family inventory, the position of
// the current choice, the face's and hair's own lists, and random choices.
#include "target/game/dov/VokBodyPart.h"

#include "common/base/core/Rand.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "tests/target/game/dov/BodyPartWorld.h"
#include "tests/target/game/simulator/object/InventoryWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Character;
using Choices = std::vector<Vok::ClothingSetIndexInfo>;

std::vector<int32_t> SetsOf(const Choices& list)
{
    std::vector<int32_t> sets;
    for (const auto& e : list) sets.push_back(e.m_nClothingSetIndex);
    return sets;
}

// Neighbour 2, a woman, in the person editor; her torso may be bare (the
// nude set), a tunic (offered to archetypes) or a gown.
class VokBodyPartChoicesTest : public InventoryWorld {
protected:
    void SetUp() override
    {
        InventoryWorld::SetUp();
        GetGameData()->m_pCharacterTarget = new DOVTargetMorvo(true);
        UIDB::UIDBSetInt("DOV_mode", 1);
        UIDB::UIDBSetInt("DOV_neighborID", kNeighborID);
    }
    void TearDown() override
    {
        delete GetGameData()->m_pCharacterTarget;
        GetGameData()->m_pCharacterTarget = nullptr;
        GetULMGlobals()->Cheats.m_cheatEnableClothingCatalog = false;
        UIDB::ResetForTest();
        InventoryWorld::TearDown();
    }
    void MoreAppearance(AppearanceTablesData& t) override
    {
        t.female->bodyparts[DovUtils::GetBodyPartDBIndex(kTorso)][1].flags = Vok::BodyPartGeometryMorvo::kFlagArchetype;
    }
    VokBodyPart& Torso() { return *Description()->GetBodyPart(kTorso); }
    ClothingItem* Add(int16_t id)
    {
        auto* const item = new ClothingItem(id, false);
        EXPECT_TRUE(m_items->AddItem(item));
        return item;
    }
};

TEST_F(VokBodyPartChoicesTest, ArchetypesChooseTheirSetsAndTheCatalogueCheatEverySet)
{
    UIDB::UIDBSetInt("DOV_mode", 0);
    Choices list;
    EXPECT_EQ(Torso().GetValidClothingSetIndexes(list), 2);
    EXPECT_EQ(SetsOf(list), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(list[0].m_nIconTextureID, DovUtils::GetNoneIconTextureID());
    Torso().SetClothingSetIndex(1);
    EXPECT_EQ(Torso().GetClothingSetUIIndex(), 1);

    GetULMGlobals()->Cheats.m_cheatEnableClothingCatalog = true;
    UIDB::UIDBSetInt("DOV_mode", 1);
    list.clear();
    Torso().GetValidClothingSetIndexes(list);
    EXPECT_EQ(SetsOf(list), (std::vector<int32_t>{0, 1, 2}));
    Torso().SetClothingSetIndex(2);
    EXPECT_EQ(Torso().GetClothingSetUIIndex(), 2);
    Torso().SetClothingSetIndex(0);
    EXPECT_EQ(Torso().GetClothingSetUIIndex(), 0) << "the nude set";
}

TEST_F(VokBodyPartChoicesTest, OutsideArchetypesTheInventoryOffersItsClothingInOrder)
{
    ClothingItem* const gown = Add(145);
    ClothingItem* const tunic = Add(144);
    Add(146);  // a foot's
    Choices list;
    EXPECT_EQ(Torso().GetValidClothingSetIndexes(list), 3);
    EXPECT_EQ(SetsOf(list), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(list[1].m_nClothingItemInstanceID, gown->GetInstanceID());
    EXPECT_EQ(list[2].m_nClothingItemInstanceID, tunic->GetInstanceID());

    ASSERT_TRUE(Description()->WearClothingItem(uint8_t(Torso().GetBodyPartIndex()), kNeighborID,
                                                tunic->GetInstanceID()));
    EXPECT_EQ(Torso().GetClothingSetUIIndex(), 2);
    UIDB::UIDBSetInt("DOV_neighborID", 0);
    list.clear();
    EXPECT_EQ(Torso().GetValidClothingSetIndexes(list), 1) << "without a neighbour only the nude entry";
}

// Drawing until a set other than the nude one never ends when the inventory
// holds only bare torsos; the part takes its default instead.
TEST_F(VokBodyPartChoicesTest, ARandomChoiceAmongOnlyNudeEntriesTakesTheDefault)
{
    Add(149);
    Add(149);
    Srand(5);
    Torso().SetClothingSetIndex(2);
    Torso().SetToRandom(100);
    EXPECT_EQ(Torso().GetClothingSetIndex(), 0);

    Add(145);
    for (int32_t i = 0; i < 5; ++i) {
        Torso().SetToRandom(100);
        EXPECT_EQ(Torso().GetClothingSetIndex(), 2) << "the gown, the only other";
        Torso().SetToRandom(0);
        EXPECT_EQ(Torso().GetClothingSetIndex(), 0) << "never dressed";
    }
}

// A man's face may be bare, bearded, or moustached from level 1 up; his
// hair short, long in a second style only, or generic.
class FeatureChoicesTest : public BodyPartWorld {
protected:
    void SetUp() override
    {
        BodyPartWorld::SetUp();
        AppearanceTablesData t = RecordTables();
        Sets(t, true, kVOK_FACIALFEATURE_MORVO).push_back(Set("moustache", {5, 6}, {"m"}, 40, {}, 0x100));
        Sets(t, true, kVOK_HAIR_MORVO).push_back(Set("generic", {11, 12, 13, 14}, {"g"}));
        Sets(t, true, kVOK_HAIR_MORVO).push_back(Set("long", {0, 15, 0, 16}, {"l"}));
        ASSERT_NE(EnterAppearance(t), nullptr);
    }
};

TEST_F(FeatureChoicesTest, TheFaceOffersItsSetsByLevelAndTheHairNeverNudeByStyle)
{
    DovVokDescription d(true);
    VokBodyPart& face = *d.GetBodyPart(kVOK_FACIALFEATURE_MORVO);
    Choices list;
    EXPECT_EQ(face.GetValidClothingSetIndexes(list), 2) << "the moustache needs level 1";
    EXPECT_EQ(SetsOf(list), (std::vector<int32_t>{0, kBeard}));
    face.SetClothingSetIndex(kBeard);
    EXPECT_EQ(face.GetClothingSetUIIndex(), 1);

    VokBodyPart& hair = *d.GetBodyPart(kVOK_HAIR_MORVO);
    list.clear();
    EXPECT_EQ(hair.GetValidClothingSetIndexes(list), 1) << "long hair starts in style 1, above the current 0";
    EXPECT_EQ(SetsOf(list), (std::vector<int32_t>{0}));
    EXPECT_EQ(hair.GetClothingSetUIIndex(), 0);
    hair.StyleIndex() = 1;
    list.clear();
    hair.GetValidClothingSetIndexes(list);
    EXPECT_EQ(SetsOf(list), (std::vector<int32_t>{0, 2})) << "never the generic set";
    hair.SetClothingSetIndex(2);
    EXPECT_EQ(hair.GetClothingSetUIIndex(), 1);
}

}  // namespace
