// The appearance record's operations over the writer's tables: the skin,
// tattoo and clothing layers the compositor draws, the composite names,
// random people, costumes and defaults; and, over a family inventory, the
// tattoo list by level and the bridge between worn parts and clothing items.
#include "target/game/dov/DovVokDescription.h"

#include "common/base/core/Rand.h"
#include "common/engine/effects/EffectsRandom.h"
#include "common/engine/resource/ResourceManager.h"
#include "tests/target/game/dov/BodyPartWorld.h"
#include "tests/target/game/simulator/object/InventoryWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Character;

// The ids differ, so a failed comparison shows which tattoo was drawn. Anchor and rose share the
// arm's list at indexes 0 and 1; the star is alone on the face.
constexpr uint32_t kAnchorTexture = 0xA1, kRoseTexture = 0xA2, kStarTexture = 0xB1;
constexpr uint32_t kFirstSkinTexture = 0x5000;

// Builds on the writer's tables with two arm tattoos, one face tattoo, one man's skin and one
// costume. The short lists are deliberate bounds: a skin colour of 1 or a tattoo index of 9 runs
// past them.
class DovVokDescriptionOperationsTest : public BodyPartWorld {
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the tables are filled, and EnterAppearance comes last
        // so that it receives the finished tables.
        BodyPartWorld::SetUp();
        AppearanceTablesData t = RecordTables();
        t.male->tattoos[kTATTOO_ARM] = {{"anchor", kAnchorTexture, 0, 0}, {"rose", kRoseTexture, 0, 0}};
        t.male->tattoos[kTATTOO_FACE] = {{"star", kStarTexture, 0, 0}};
        // Quadrant q at wear state d: texture d + 3 q.
        AppearanceSkin light{"light", {}, 100};
        // Twelve textures are four quadrants times three wear states. Upper right is quadrant 1,
        // so at wear state 1 it uses 1 + 3 * 1 = 4, the fifth texture.
        for (uint32_t i = 0; i < 12; ++i) light.textures.push_back(kFirstSkinTexture + i);
        t.male->skin = {light};
        AppearanceCostume capless;
        capless.name = "capless";
        // Clothing set names go by position. The fifth, "vest", dresses the torso; the eleventh,
        // "nosuch", belongs to the belt and matches no set in the tables, which exercises the
        // fallback to set 0.
        capless.maleClothingSets = {"", "", "", "", "vest", "", "", "", "", "", "nosuch"};
        t.costumes.push_back(capless);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests need not
        // check the tables themselves.
        ASSERT_NE(EnterAppearance(t), nullptr);
    }

    // Flattens five values for each part from first to last, both ends included, so that two
    // records' outfits compare as plain vectors. The part pointer is used unchecked, so the range
    // must hold valid parts. Flags, model code and hit points are left out of the comparison.
    static std::vector<int32_t> Indexes(const DovVokDescription& d, int32_t first, int32_t last)
    {
        std::vector<int32_t> indexes;
        for (int32_t bodyPart = first; bodyPart <= last; ++bodyPart) {
            const VokBodyPart* const p = d.GetBodyPart(eBodyPart(bodyPart));
            for (const int32_t v : {p->GetClothingSetIndex(), p->GetModelIndex(), p->GetStyleIndex(),
                                    p->GetTextureIndex(), p->GetDegradationState()})
                indexes.push_back(v);
        }
        return indexes;
    }
};

TEST_F(DovVokDescriptionOperationsTest, TheLowerLeftQuadrantLayersEightClothingPartsAndNoTattoo)
{
    const DovVokDescription d(true);
    TextureBlendInfo info[DovVokDescription::kMaxTextureBlendInfos];
    // ASSERT rather than EXPECT, because the loop below reads eight entries and a shorter list
    // would leave some of them unfilled.
    ASSERT_EQ(d.GetClothingTextureInfo(kVOKPARTS_MAP_LL, info, true), 8);
    // The order matters as well as the membership: the list gives the sequence in which the
    // compositor receives the layers.
    const eBodyPart order[] = {kVOK_HAIR_MORVO,    kVOK_HAT_MORVO,
                               kVOK_ADDON_UPPER_BODY_MORVO, kVOK_FACIALFEATURE_MORVO,
                               kVOK_GLASSES_MORVO, kVOK_NECKLACE_EARRING_MORVO,
                               kVOK_ARM_ACCESSORY_MORVO, kVOK_BELT_MORVO};
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(info[i].bodyPart, order[i]) << i;
    const VokBodyPart* const hair = d.GetBodyPart(kVOK_HAIR_MORVO);
    // The same flag goes to both calls, so the layer must carry the id the part itself would give
    // for that state.
    EXPECT_EQ(info[0].nTextureID, hair->GetTextureID(true));
    EXPECT_NE(info[0].nTextureID, 0u);
    EXPECT_EQ(info[0].destRect.left, 64);
    EXPECT_EQ(info[0].destRect.bottom, 64);
    EXPECT_EQ(info[0].nQuadrantNumber, kVOKPARTS_MAP_LL);
    EXPECT_EQ(d.GetTattooTextureInfo(kVOKPARTS_MAP_LL, info, true), 0);

    // The other quadrants by layer count and first part. Value 4 lies past the four real quadrants
    // and must give no layers; its part is a filler that is not compared.
    const struct {
        eVokPartsMapLocation quadrant;
        int32_t layers;
        eBodyPart first;
    } quadrants[] = {{kVOKPARTS_MAP_UL, 2, kVOK_SLEEVES_MORVO},
                     {kVOKPARTS_MAP_UR, 1, kVOK_TORSO_MORVO},
                     {kVOKPARTS_MAP_LR, 1, kVOK_LOWERBODY_MORVO},
                     {eVokPartsMapLocation(4), 0, kVOK_UNUSED_BODY_PART_MORVO}};
    for (const auto& q : quadrants) {
        TextureBlendInfo some[DovVokDescription::kMaxTextureBlendInfos];
        ASSERT_EQ(d.GetClothingTextureInfo(q.quadrant, some, false), q.layers) << q.quadrant;
        // With no layers the first entry has not been filled, so its part is compared only when
        // the count is above zero.
        if (q.layers > 0) {
            EXPECT_EQ(some[0].bodyPart, q.first) << q.quadrant;
        }
    }
}

TEST_F(DovVokDescriptionOperationsTest, TheUpperLeftQuadrantLayersTheArmAndFaceTattoosOnTheirParts)
{
    DovVokDescription d(true);
    // Index 1 picks the rose from the arm's list. The face index stays as constructed and finds
    // the star, the one entry of its list.
    d.TattooIndex(kTATTOO_ARM) = 1;
    TextureBlendInfo info[DovVokDescription::kMaxTextureBlendInfos];
    ASSERT_EQ(d.GetTattooTextureInfo(kVOKPARTS_MAP_UL, info, false), 2);
    EXPECT_EQ(info[0].bodyPart, kVOK_SLEEVES_MORVO);
    EXPECT_EQ(info[0].nTextureID, kRoseTexture);
    EXPECT_EQ(info[0].nReflectionMaskID, 0u);
    EXPECT_EQ((std::vector<int>{info[0].destRect.left, info[0].destRect.top, info[0].destRect.right, info[0].destRect.bottom}),
              (std::vector<int>{0, 64, 128, 128}));
    EXPECT_EQ(info[1].bodyPart, kVOK_HEAD_MORVO);
    EXPECT_EQ(info[1].nTextureID, kStarTexture);
    EXPECT_EQ((std::vector<int>{info[1].destRect.left, info[1].destRect.top, info[1].destRect.right, info[1].destRect.bottom}),
              (std::vector<int>{0, 0, 64, 64}));
    // Called again into the same array with the other flag: the id must now be the rose's id
    // passed through GetGameStateTextureID, where the first call gave it unchanged.
    d.GetTattooTextureInfo(kVOKPARTS_MAP_UL, info, true);
    EXPECT_EQ(info[0].nTextureID, DovUtils::GetGameStateTextureID(kRoseTexture, true));

    // A tattoo index past its list, as a save may carry, draws no tattoo.
    d.TattooIndex(kTATTOO_ARM) = 9;
    // The arm keeps its place in the list with texture 0. Were it skipped, the star of the face
    // would move up to the first entry.
    d.GetTattooTextureInfo(kVOKPARTS_MAP_UL, info, false);
    EXPECT_EQ(info[0].nTextureID, 0u);
    EXPECT_EQ(d.GetTattooTextureID(kTATTOO_ARM, false), 0u);
    EXPECT_STREQ(d.GetTattooClothingSetName(kTATTOO_ARM).c_str(), "");
    d.TattooIndex(kTATTOO_ARM) = 0;
    EXPECT_STREQ(d.GetTattooClothingSetName(kTATTOO_ARM).c_str(), "anchor");
}

TEST_F(DovVokDescriptionOperationsTest, SkinTexturesAndCompositeNamesFollowTheRecord)
{
    DovVokDescription d(true);
    d.SetFirstName(BString2(u"Ana"));
    d.SetLastName(BString2(u"Vale"));
    d.SkinDegradationState() = 1;
    // Wear state 1 in quadrant 1 gives 1 + 3 * 1 = 4. The name on the next line is built from the
    // skin's name and the wear state, with a suffix when the flag is set.
    EXPECT_EQ(d.GetSkinTextureID(kVOKPARTS_MAP_UR, false), kFirstSkinTexture + 4);
    EXPECT_STREQ(d.GetSkinTextureName(kVOKPARTS_MAP_UR, true).c_str(), "light_1_GAME");
    EXPECT_EQ(d.GetSkinTexturesDatasetID(false), EResourceManager::CalcId("am_sk_light"));
    EXPECT_STREQ(d.GetCompositeTextureBaseName().c_str(), "ANA_VALE") << "a legal symbol name";

    // Quadrants 1 to 3 have their own prefix; 0 and the out-of-range 7 both take the upper left
    // one. The id must be the hash of that same name, or the composite could not be found under
    // it.
    const struct {
        int32_t quadrant;
        const char* name;
    } names[] = {{1, "am_cur_x"}, {2, "am_cll_x"}, {3, "am_clr_x"}, {0, "am_cul_x"}, {7, "am_cul_x"}};
    for (const auto& n : names) {
        EXPECT_STREQ(d.GetCompositeTextureName("x", eVokPartsMapLocation(n.quadrant)).c_str(), n.name);
        EXPECT_EQ(d.GetCompositeTextureID("x", eVokPartsMapLocation(n.quadrant)), EResourceManager::CalcId(n.name));
    }

    // State 3 in quadrant 3 gives 3 + 3 * 3 = 12, one past the last texture index of 11.
    d.SkinDegradationState() = 3;
    EXPECT_EQ(d.GetSkinTextureID(kVOKPARTS_MAP_LR, false), 0u) << "past the skin's twelve textures";
    // The wear state is still 3, but for the upper left quadrant that is index 3, well inside the
    // twelve. The zero therefore comes from the missing colour row and not from the wear state.
    d.SkinColor() = 1;
    EXPECT_EQ(d.GetSkinTextureID(kVOKPARTS_MAP_UL, false), 0u) << "a colour without a skin row";
    EXPECT_STREQ(d.GetSkinTextureName(kVOKPARTS_MAP_UL, false).c_str(), "");
    d.SkinColor() = 5;
    EXPECT_EQ(d.GetSkinTexturesDatasetID(false), 0u);
}

TEST_F(DovVokDescriptionOperationsTest, ARandomWomanKeepsTheNamesAndTheClothesClearingGaveHer)
{
    DovVokDescription d(true);
    d.SetFirstName(BString2(u"Ana"));
    d.SetLastName(BString2(u"Vale"));
    d.SetClothingSetIndex(kVOK_TORSO_MORVO, kVest);
    // The expected clothes are taken from a second record cleared as a woman, so the test does not
    // fix the default indexes and the vest put on above is not what is looked for.
    DovVokDescription cleared(true);
    cleared.ClearVok(false, false, true);
    Srand(7);
    d.Randomize(kVokFemale, true, false);
    EXPECT_FALSE(d.GetFlag(DovVokDescription::kFlagMale));
    EXPECT_EQ(d.GetFirstName(), BString2(u"Ana"));
    EXPECT_EQ(d.GetLastName(), BString2(u"Vale"));
    EXPECT_EQ(Indexes(d, kVOK_CLOTHING_BEGIN_MORVO, kVOK_SLEEVES_MORVO),
              Indexes(cleared, kVOK_CLOTHING_BEGIN_MORVO, kVOK_SLEEVES_MORVO));

    // A seed gives one person: the same draws again make the same one.
    const auto shape = [](const DovVokDescription& p) {
        std::vector<float> v;
        for (int32_t r = 0; r < 4; ++r) v.push_back(p.GetMorphTargetValue(eMorphTargetRegion(r)));
        for (int32_t i = 0; i < kNumPersonalityValues; ++i) v.push_back(p.GetPersonalityValue(i));
        v.push_back(p.GetSkinColor());
        v.push_back(p.GetBodyType());
        return v;
    };
    DovVokDescription a(true), b(true);
    for (DovVokDescription* p : {&a, &b}) {
        // Both random sources restart for each record, and the table is computed after its seed is
        // set. Without this, b would go on from where a's draws ended and the two people would
        // differ.
        Srand(11);
        Effects::SetSeed2(3);
        Effects::PreComputeRand32Table();
        p->Randomize(kVokMale, false, true);
    }
    EXPECT_EQ(shape(a), shape(b));
    EXPECT_EQ(Indexes(a, kVOK_BODY_PARTS_MORVO_BEGIN, kVOK_BODY_PARTS_MORVO_END),
              Indexes(b, kVOK_BODY_PARTS_MORVO_BEGIN, kVOK_BODY_PARTS_MORVO_END));
    EXPECT_TRUE(a.GetFlag(DovVokDescription::kFlagMale));
}

TEST_F(DovVokDescriptionOperationsTest, TheBodyTypeSetsTheBodyLatticesAndAnInvalidOneNothing)
{
    DovVokDescription d(true);
    d.BodyType() = kBODYTYPE_SKINNY;
    d.SetBodyTypeMorphValues();
    EXPECT_EQ(d.GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_TORSO), -0.5f);
    EXPECT_EQ(d.GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_HEAD), 2.0f) << "the head is left";
    d.BodyType() = 3;
    // A value other than the skinny -0.5, so that any write by the invalid body type would show.
    // The trace is cleared next so that the message found can come only from the second call.
    d.LatticeMorphValue(kLATTICE_MORPH_REGION_VOK_TORSO) = 0.25f;
    ClearTrace();
    d.SetBodyTypeMorphValues();
    EXPECT_EQ(d.GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_TORSO), 0.25f);
    EXPECT_NE(Traced().find("Invalid body type"), std::string::npos);
}

TEST_F(DovVokDescriptionOperationsTest, ACostumeDressesThePartsItNamesAndLeavesTheRest)
{
    DovVokDescription d(true);
    // Hat and belt are put on beforehand so that the costume's effect can be told apart: the hat
    // must survive, while the belt must be replaced.
    d.GetBodyPart(kVOK_HAT_MORVO)->SetClothingSetIndex(kCap);
    d.GetBodyPart(kVOK_HAT_MORVO)->SwitchToFirstAvailableDegradationStage();
    d.GetBodyPart(kVOK_BELT_MORVO)->SetClothingSetIndex(kStrap);
    EXPECT_FALSE(d.ChangeToCostume("cape"));
    EXPECT_FALSE(d.ChangeToCostume(nullptr));
    EXPECT_EQ(d.GetClothingSetIndex(kVOK_BELT_MORVO), kStrap) << "an unknown costume changes nothing";

    ASSERT_TRUE(d.ChangeToCostume("capless"));
    // The name "vest" is looked up among the torso's sets and gives kVest. The belt's "nosuch" is
    // not found and gives 0, which takes the strap off.
    EXPECT_EQ(d.GetClothingSetIndex(kVOK_TORSO_MORVO), kVest);
    EXPECT_EQ(d.GetClothingSetIndex(kVOK_HAT_MORVO), kCap) << "an empty hat name leaves the hat";
    EXPECT_TRUE(d.GetFlag(DovVokDescription::kHairBottomDisplayed));
    EXPECT_EQ(d.GetClothingSetIndex(kVOK_BELT_MORVO), 0) << "an unknown set name dresses set 0";
    EXPECT_EQ(d.GetSleeves().GetClothingSetIndex(), kSkin) << "verified: the sleeveless vest bares the arms";

    // Taking clothes off for a tattoo puts the torso on the bare skin set; the default costume
    // then dresses it again, in the tee.
    d.RemoveClothesForTattoo();
    EXPECT_EQ(d.GetClothingSetIndex(kVOK_TORSO_MORVO), kSkin);
    d.InitializeToDefaultCostume(true);
    EXPECT_EQ(d.GetClothingSetIndex(kVOK_TORSO_MORVO), kTee);
}

// Over a family inventory: neighbour 2, a woman, wears a tunic of four wear
// states from the family's clothing; her arm may take a plain tattoo and one
// of level 3.
class DovVokDescriptionInventoryTest : public InventoryWorld {
protected:
    // The item id and the set index name the same garment: a torso wearing set 1 yields an
    // inventory item with id 144, and the item is matched back to the part through them.
    static constexpr int16_t kTunic = 144;
    static constexpr uint8_t kTunicSet = 1;

    void MoreAppearance(AppearanceTablesData& t) override
    {
        // The position in the list is what the level test checks: index 0 is offered at both point
        // values there, index 1 only at the higher.
        t.female->tattoos[kTATTOO_ARM] = {{"plain", 1, 0x51, 0}, {"tribal", 2, 0x52, 0x300}};
    }
    void TearDown() override
    {
        // The level test stores a neighbour id in this global table, so it is emptied here or
        // later tests would start with it.
        UIDB::ResetForTest();
        InventoryWorld::TearDown();
    }

    DovVokDescription& DressedInTunic()
    {
        // A reference to the neighbour's own record, not a copy, so repeated calls dress the same
        // person. Going to the first available stage also undoes wear left by an earlier pass.
        DovVokDescription& d = *Description();
        d.SetClothingSetIndex(kTorso, kTunicSet);
        d.GetBodyPart(kTorso)->SwitchToFirstAvailableDegradationStage();
        return d;
    }
    ClothingItem* NewTunic()
    {
        auto* const item = new ClothingItem(kTunic, false);
        // EXPECT because ASSERT cannot be used in a function that returns a value. Once added, the
        // item is not deleted by the tests, which keep just the pointer.
        EXPECT_TRUE(m_items->AddItem(item));
        return item;
    }
};

TEST_F(DovVokDescriptionInventoryTest, ATattooOfLevel3IsOfferedFrom300PersonPoints)
{
    // GetValidTattooIndexes takes no person as an argument; the neighbour whose points count is
    // named through this entry.
    UIDB::UIDBSetInt("DOV_neighborID", kNeighborID);
    const struct {
        int16_t points;
        // The limit is inclusive: 299 points offer index 0 alone, 300 offer both. The return value
        // must agree with the length of the list.
        std::vector<int32_t> offered;
    } cases[] = {{299, {0}}, {300, {0, 1}}};
    for (const auto& c : cases) {
        TheNeighbor()->SetNeighborPersonData(14, c.points);
        std::vector<Vok::ClothingSetIndexInfo> list;
        const int32_t n = Description()->GetValidTattooIndexes(kTATTOO_ARM, list);
        std::vector<int32_t> offered;
        for (const auto& e : list) offered.push_back(e.m_nClothingSetIndex);
        EXPECT_EQ(offered, c.offered) << c.points;
        EXPECT_EQ(n, int32_t(list.size()));
    }
}

TEST_F(DovVokDescriptionInventoryTest, AnItemIsWornOnlyOnAGarmentOfItsSexAndReleasesThePreviousOne)
{
    DovVokDescription& d = DressedInTunic();
    ClothingItem* const first = NewTunic();
    ClothingItem* const second = NewTunic();
    // Same item id as the tunics but for a man, so the refusal below can only be a matter of sex.
    auto* const mens = new ClothingItem(kTunic, true);
    ASSERT_TRUE(m_items->AddItem(mens));
    // WearClothingItem takes a part's index and not its eBodyPart value, hence the conversion.
    const uint8_t torso = uint8_t(DovUtils::GetBodyPartIndex(kTorso));
    const uint8_t hair = uint8_t(DovUtils::GetBodyPartIndex(kVOK_HAIR_MORVO));
    // Four refusals: a part that is no garment, neighbour 0, an item for the other sex, and an
    // instance id that no item has. None may link anything, since the first success follows on the
    // same record.
    EXPECT_FALSE(d.WearClothingItem(hair, kNeighborID, first->GetInstanceID()));
    EXPECT_FALSE(d.WearClothingItem(torso, 0, first->GetInstanceID()));
    EXPECT_FALSE(d.WearClothingItem(torso, kNeighborID, mens->GetInstanceID()));
    EXPECT_FALSE(d.WearClothingItem(torso, kNeighborID, 999));

    ASSERT_TRUE(d.WearClothingItem(torso, kNeighborID, first->GetInstanceID()));
    // Wearing links both ways: the part points to the item and the item carries the neighbour's
    // id. Wearing the same item again succeeds, and wearing another sets the first one's neighbour
    // back to 0.
    EXPECT_EQ(d.GetBodyPart(kTorso)->GetClothingItem(), first);
    EXPECT_EQ(first->GetNeighborID(), kNeighborID);
    EXPECT_TRUE(d.WearClothingItem(torso, kNeighborID, first->GetInstanceID()));
    ASSERT_TRUE(d.WearClothingItem(torso, kNeighborID, second->GetInstanceID()));
    EXPECT_EQ(first->GetNeighborID(), 0) << "given back";
    EXPECT_EQ(second->GetNeighborID(), kNeighborID);
}

TEST_F(DovVokDescriptionInventoryTest, WornGarmentsBecomeItemsWornDownByTheCountGiven)
{
    const struct {
        int32_t degradations;
        uint8_t wear;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const auto& c : cases) {
        DovVokDescription& d = DressedInTunic();
        // The new item is appended, so the old count is its index. The assertion on the count
        // below must hold before GetItem is called with it.
        const int32_t before = m_items->CountItems();
        d.CreateWornClothingItemsInInventory(m_items, kNeighborID, c.degradations);
        ASSERT_EQ(m_items->CountItems(), before + 1) << "the tunic; the bare feet make none";
        auto* const item = static_cast<ClothingItem*>(m_items->GetItem(before));
        EXPECT_EQ(item->GetID(), kTunic);
        EXPECT_EQ(item->GetNeighborID(), kNeighborID);
        EXPECT_EQ(item->GetDegradationState(), c.wear) << c.degradations;
        EXPECT_EQ(item->GetCurrentHitPoints(), 40) << "a new item's";
        EXPECT_EQ(d.GetBodyPart(kTorso)->GetClothingItem(), item);
        // Empties the inventory so that the next count starts afresh and the next item is not
        // mixed up with this one.
        m_items->Clear();
    }
    // Without an inventory the call must simply return; coming back is the whole check.
    Description()->CreateWornClothingItemsInInventory(nullptr, kNeighborID, 0);
}

TEST_F(DovVokDescriptionInventoryTest, GarmentsLinkTheNeighboursItemsThatMatchThem)
{
    DovVokDescription& d = DressedInTunic();
    d.CreateWornClothingItemsInInventory(m_items, kNeighborID, 0);
    ClothingItem* const item = d.GetBodyPart(kTorso)->GetClothingItem();
    ASSERT_NE(item, nullptr);
    // A separate record with the same torso set but no item, as after loading. The neighbour id
    // finds the item and the matching set links it, so the result must be the very same pointer.
    DovVokDescription loaded(false);
    loaded.SetClothingSetIndex(kTorso, kTunicSet);
    loaded.SetAllClothingItemsFromInventory(kNeighborID);
    EXPECT_EQ(loaded.GetBodyPart(kTorso)->GetClothingItem(), item);

    DovVokDescription gowned(false);
    gowned.SetClothingSetIndex(kTorso, 2);
    gowned.SetAllClothingItemsFromInventory(kNeighborID);
    EXPECT_EQ(gowned.GetBodyPart(kTorso)->GetClothingItem(), nullptr) << "the item is of another set";
    // An id of 99 must be tolerated as well; nothing is compared afterwards.
    loaded.SetAllClothingItemsFromInventory(99);
}

}  // namespace
