// The four item kinds: counts and their cap, what each kind answers, how
// each turns back into a world object and binds one, owners in order of
// points, clothing from its row, dyeing and repair, each save layout by
// version, and the token rows' names and icons.
#include "common/engine/resource/ResourceManager.h"
#include "target/game/animation/EVok.h"
#include "target/game/simulator/core/IngredientManager.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "tests/target/game/simulator/object/InventoryWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs DoStream twice over the same item: a buffer without storage only advances its position and
// so gives the length, then a second one writes into a vector of that length. Both passes need the
// same version, because the layout, and with it the length, depends on it.
std::vector<uint8_t> SaveItem(InventoryItem& item, int32_t version)
{
    ReconBuffer counter;
    item.DoStream(&counter, version);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    item.DoStream(&writer, version);
    return bytes;
}

// The bytes carry no version, so the caller must pass the one they were saved with. They are taken
// by value, which lets a temporary from SaveItem, or a damaged copy of one, be handed over and
// still give the reader a writable pointer. The result is false once the reader has failed, for
// example on a count larger than the data.
bool LoadItem(InventoryItem& item, std::vector<uint8_t> bytes, int32_t version)
{
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    item.DoStream(&reader, version);
    return !reader.Failed();
}

}  // namespace

class InventoryItemKindsTest : public InventoryWorld {
protected:
    // Mind the order: small icon first, then large. A 0 stands for no icon, and the description
    // keeps its default, which the name and description test relies on.
    static CatalogTokenData Catalog(uint32_t small, uint32_t large, const std::u16string& name)
    {
        CatalogTokenData c;
        c.smallIconID = small;
        c.largeIconID = large;
        c.name = name;
        return c;
    }
};

TEST_F(InventoryItemKindsTest, ATokenStackHoldsAtMost999)
{
    // The cap applies in the constructor as well as in IncrementCount: 1500 becomes 999 here, and
    // 995 + 10 = 1005 becomes 999 below.
    TokenItem token(5, 1500);
    EXPECT_EQ(token.GetCount(), 999);
    TokenItem nearlyFull(5, 995);
    nearlyFull.IncrementCount(10);
    EXPECT_EQ(nearlyFull.GetCount(), 999);
    // There is a ceiling but no floor: 999 - 1000 leaves -1, so a caller that must not go below
    // zero has to compare the count first.
    nearlyFull.DecrementCount(1000);
    EXPECT_EQ(nearlyFull.GetCount(), -1);
}

TEST_F(InventoryItemKindsTest, EachKindAnswersForItself)
{
    TokenItem token(9, 2);
    // The braces matter. With round brackets this line would declare a function taking a parameter
    // named kPricedGUID instead of creating an item.
    ObjectItem object{uint32_t(kPricedGUID)};
    OwnableItem ownable{uint32_t(kPlainGUID)};
    ownable.AddOwner({4, 3});
    ClothingItem clothing(144, false);
    clothing.SetNeighborID(6);
    // Each row holds a reference to the base type, so the items above must outlive the table and
    // every getter is called through InventoryItem. An attribute count of -1 marks the kinds that
    // keep no attributes, while 0 is an empty list; likewise owner -1 marks a kind without owners.
    struct Row {
        const InventoryItem& item;
        int8_t category;
        int16_t id;
        int16_t count;
        int32_t guid;
        int16_t owner;
        int32_t attributes;
    };
    const Row rows[] = {
        {token, 2, 9, 2, kTokenObjectGUID, -1, -1},
        {object, 0, 0, 1, kPricedGUID, -1, 0},
        {ownable, 1, 0, 1, kPlainGUID, 4, 0},
        {clothing, 3, 144, 1, 0, 6, -1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.item.GetCategory(), r.category);
        // The category is an int8_t, which a stream prints as a character, hence the cast to int
        // in the messages.
        EXPECT_EQ(r.item.GetID(), r.id) << int(r.category);
        EXPECT_EQ(r.item.GetCount(), r.count) << int(r.category);
        EXPECT_EQ(r.item.GetGuid(), r.guid) << int(r.category);
        EXPECT_EQ(r.item.GetOwnerID(), r.owner) << int(r.category);
        EXPECT_EQ(r.item.GetNumAttributes(), r.attributes) << int(r.category);
        EXPECT_EQ(r.item.IsClothing(), r.category == 3) << int(r.category);
    }
    EXPECT_TRUE(token.IsFood());
    EXPECT_FALSE(token.IsTool());
    EXPECT_FALSE(TokenItem(8, 1).IsFood()) << "no row: every predicate is false";
    EXPECT_EQ(object.GetCurrentValue(), kPrice);
    EXPECT_EQ(ObjectItem(uint32_t(0x999)).GetCurrentValue(), 0) << "an unknown type is worth nothing";
}

TEST_F(InventoryItemKindsTest, AFoodTokenNamesItsIngredient)
{
    // The ingredient manager outlives a single test, so it is reset at both ends: nothing left by
    // an earlier test is read here, and nothing found here reaches a later one.
    ResetIngredientManagerForTest();
    ASSERT_TRUE(TokenItem(9, 1).GetIngredientToken());
    EXPECT_EQ(TokenItem(9, 1).GetIngredientToken().m_ID(), 12);
    EXPECT_FALSE(TokenItem(5, 1).GetIngredientToken()) << "a tool";
    ResetIngredientManagerForTest();
}

TEST_F(InventoryItemKindsTest, ATokenThatBecomesAnObjectMakesOnePerUnit)
{
    TokenItem token(9, 2);
    // Each successful call uses up one unit, so the count goes 2, 1, 0 and the call after the loop
    // returns null. Every object made is worth 1, whatever the stack held.
    for (int32_t i = 0; i < 2; ++i) {
        cXObject* const obj = token.MakeObject(m_family, 0);
        ASSERT_NE(obj, nullptr) << i;
        EXPECT_EQ(obj->GetSelector()->GetGUID(), kTokenObjectGUID);
        EXPECT_EQ(obj->GetData(ObjectItem::kValueField), 1);
        EXPECT_TRUE(obj->GetWasPlacedByPlayer());
    }
    EXPECT_EQ(token.GetCount(), 0);
    EXPECT_EQ(token.MakeObject(m_family, 0), nullptr);
    // A refused conversion must cost nothing: this row lacks the flag, so the result is null and
    // all 4 units stay.
    TokenItem food(3, 4);
    EXPECT_EQ(food.MakeObject(m_family, 0), nullptr) << "no flag 0x10";
    EXPECT_EQ(food.GetCount(), 4);
}

TEST_F(InventoryItemKindsTest, AnObjectItemCarriesValueRepairAndDirtBothWays)
{
    TestObject* const source = Make(kPricedGUID);
    // Three different values, so that two fields swapped on the way into the item or back out
    // would show.
    source->SetData(ObjectItem::kValueField, 30);
    source->SetData(ObjectItem::kRepairField, 4);
    source->SetData(ObjectItem::kDirtField, 9);
    ObjectItem item(source);
    EXPECT_EQ(item.GetGuid(), kPricedGUID);
    EXPECT_EQ(item.GetStatusText(), -1);

    cXObject* const made = item.MakeObject(m_family, 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetData(ObjectItem::kValueField), 30);
    EXPECT_EQ(made->GetData(ObjectItem::kRepairField), 4);
    EXPECT_EQ(made->GetData(ObjectItem::kDirtField), 9);
    EXPECT_TRUE(made->GetWasPlacedByPlayer());
    EXPECT_EQ(made->GetAttr(0), 1) << "bound once: its remove tree ran once";
}

TEST_F(InventoryItemKindsTest, AnOwnableItemKeepsOwnersByPointsAndIsBoundTwice)
{
    TestObject* const source = Make(kPricedGUID);
    RelMatrix* const store = source->GetRelMatrix();
    // The first argument is the neighbour's id and the last the points. They are set out of order,
    // 20 before 50, to show that the item sorts them.
    store->SetValue(3, 0, 20);
    store->SetValue(8, 0, 50);
    // Zero points do not make an owner: id 4 is left out of the list, which is why two owners are
    // expected from three entries.
    store->SetValue(4, 0, 0);
    OwnableItem item(source);

    ASSERT_EQ(item.GetOwners().size(), 2u);
    EXPECT_EQ(item.GetOwners()[0].mId, 8);
    EXPECT_EQ(item.GetOwners()[1].mId, 3);
    EXPECT_EQ(item.GetOwnerID(), 8);
    EXPECT_EQ(item.GetOwnershipPoints(3), 20);
    EXPECT_EQ(item.GetOwnershipPoints(4), 0);
    // Owners now run 8 (50), 3 (20), 5 (20). A newcomer goes behind its equals, so a tie never
    // displaces the owner already listed.
    item.AddOwner({5, 20});
    EXPECT_EQ(item.GetOwners()[2].mId, 5) << "after the owners with as many points";

    cXObject* const made = item.MakeObject(m_family, 0);
    ASSERT_NE(made, nullptr);
    // One more than the plain object item reaches with the same type, because an ownable item
    // binds the new object twice. The owners' points are then found in the new object's own
    // matrix.
    EXPECT_EQ(made->GetAttr(0), 2);
    EXPECT_EQ(made->GetRelMatrix()->GetValue(8, 0), 50);
    EXPECT_EQ(made->GetRelMatrix()->GetValue(5, 0), 20);
    // Without owners the id is 0, not the -1 that tokens and plain object items answer.
    EXPECT_EQ(OwnableItem(uint32_t(kPlainGUID)).GetOwnerID(), 0);
}

TEST_F(InventoryItemKindsTest, ObjectItemLayoutsFollowTheirVersions)
{
    ObjectItem item{uint32_t(kPricedGUID)};
    // A negative attribute, because it is stored in a single byte and its sign has to survive the
    // reading.
    item.AddAtribute(-2);
    item.SetStatusText(3);
    struct Row {
        int32_t version;
        size_t size;  // GUID, status, attribute count and one attribute, then value and repair, then dirt or a bool
    };
    // The totals are 10, 14 and 15 bytes: version 109 adds four bytes for value and repair, and
    // 113 one more.
    for (const Row r : {Row{108, 4 + 1 + 4 + 1}, Row{109, 4 + 1 + 4 + 4 + 1}, Row{113, 4 + 1 + 4 + 4 + 2}})
        EXPECT_EQ(SaveItem(item, r.version).size(), r.size) << r.version;

    // A version 108 save has no value, so the item read back stays at the 0 it was constructed
    // with, although the saved one has a price.
    ObjectItem old;
    ASSERT_TRUE(LoadItem(old, SaveItem(item, 108), 108));
    EXPECT_EQ(old.GetGuid(), kPricedGUID);
    EXPECT_EQ(old.GetStatusText(), 3);
    EXPECT_EQ(old.GetAttribute(0), -2);
    EXPECT_EQ(old.GetCurrentValue(), 0) << "unchanged from construction";
    EXPECT_EQ(old.GetDirtyLevel(), 0);

    std::vector<uint8_t> bad = SaveItem(item, 113);
    // Bytes 0 to 3 are the GUID and byte 4 the status, so the attribute count starts at byte 5,
    // low byte first. These two bytes turn it from 1 into 0x7FFF, or 32767, with only 6 bytes left
    // after it.
    bad[5] = 0xFF;
    bad[6] = 0x7F;
    ObjectItem tooMany;
    EXPECT_FALSE(LoadItem(tooMany, bad, 113)) << "more attributes than bytes";
}

TEST_F(InventoryItemKindsTest, OwnableAndTokenItemsReadBackWhatTheyWrote)
{
    OwnableItem ownable{uint32_t(kPlainGUID)};
    ownable.AddOwner({8, 50});
    ownable.AddOwner({3, 20});
    OwnableItem copy;
    ASSERT_TRUE(LoadItem(copy, SaveItem(ownable, 123), 123));
    ASSERT_EQ(copy.GetOwners().size(), 2u);
    EXPECT_EQ(copy.GetOwners()[1].mId, 3);
    EXPECT_EQ(copy.GetOwnershipPoints(8), 50);

    TokenItem token(9, 4);
    // Id and count take two bytes each, low byte first. The row itself is not saved, so reading
    // has to look it up again from the id, as the last check confirms.
    EXPECT_EQ(SaveItem(token, 123), (std::vector<uint8_t>{0x09, 0x00, 0x04, 0x00}));
    TokenItem read;
    ASSERT_TRUE(LoadItem(read, SaveItem(token, 123), 123));
    EXPECT_EQ(read.GetToken(), token.GetToken()) << "the row is found again";
}

TEST_F(InventoryItemKindsTest, ClothingIsMadeFromItsRowAndSavesDamageFromVersion123)
{
    ClothingItem gown(145, false);
    EXPECT_EQ(gown.GetBodyPart(), kTorso);
    EXPECT_EQ(gown.GetClothingSetIndex(), 2);
    EXPECT_EQ(gown.GetCurrentHitPoints(), 60);
    // An id without a row still gives a usable item: the unused body part, set 0 and no hit
    // points.
    const ClothingItem unknown(148, true);
    EXPECT_EQ(unknown.GetBodyPart(), Character::kVOK_UNUSED_BODY_PART_MORVO);
    EXPECT_EQ(unknown.GetClothingSetIndex(), 0);
    EXPECT_EQ(unknown.GetCurrentHitPoints(), 0);

    gown.SetIsDamaged(true);
    gown.SetNeighborID(kNeighborID);
    // 14 bytes for version 122 and 15 for 123; the extra byte is the damage flag.
    EXPECT_EQ(SaveItem(gown, 122).size(), 2u + 1 + 4 + 2 + 4 + 1);
    EXPECT_EQ(SaveItem(gown, 123).size(), 2u + 1 + 4 + 2 + 4 + 1 + 1);
    ClothingItem copy;
    ASSERT_TRUE(LoadItem(copy, SaveItem(gown, 123), 123));
    EXPECT_EQ(copy.GetID(), 145);
    EXPECT_EQ(copy.GetBodyPart(), kTorso);
    EXPECT_EQ(copy.GetNeighborID(), kNeighborID);
    EXPECT_TRUE(copy.GetIsDamaged());
    // The saved gown is damaged, but version 122 has no place for that, so the item read back
    // keeps its undamaged default.
    ClothingItem older;
    ASSERT_TRUE(LoadItem(older, SaveItem(gown, 122), 122));
    EXPECT_FALSE(older.GetIsDamaged());
}

TEST_F(InventoryItemKindsTest, ClothingIsDyableOnADyeablePartWithSeveralTextures)
{
    struct Row {
        const char* what;
        int16_t id;
        bool male;
        bool dyable;
    };
    // The first two rows share an id and differ only in sex: textures are counted for the wearer's
    // sex, so one clothing id can be dyable for one and not for the other.
    const Row rows[] = {
        {"a man's tunic has one texture", 144, true, false},
        {"a woman's tunic has three", 144, false, true},
        {"a gown has two", 145, false, true},
        {"feet may not be dyed", 147, true, false},
        {"no row, no set", 148, false, false},
    };
    for (const Row& r : rows) EXPECT_EQ(ClothingItem(r.id, r.male).IsDyable(), r.dyable) << r.what;
}

TEST_F(InventoryItemKindsTest, ClothingIsFoundByItsPartAndSetNames)
{
    // Both names must match their row exactly, including upper and lower case. 0 means not found,
    // and a null name gives the same answer.
    EXPECT_EQ(ClothingItem::FindClothingItemID("Feet", "sandals"), 147);
    EXPECT_EQ(ClothingItem::FindClothingItemID("Feet", "Sandals"), 0);
    EXPECT_EQ(ClothingItem::FindClothingItemID("Torso", "gown"), 0) << "that row says torso";
    EXPECT_EQ(ClothingItem::FindClothingItemID(nullptr, "gown"), 0);
}

TEST_F(InventoryItemKindsTest, UnwornClothingRepairsToFullThroughATemporaryPart)
{
    m_items->AddClothingItem(145);
    auto* const gown = static_cast<ClothingItem*>(m_items->GetItem(0));
    const std::unique_ptr<VokBodyPart> worn(VokBodyPart::CreateInstance(kTorso, false));
    worn->SetClothingSetIndex(2);
    worn->DegradationState() = 3;
    // The copy brings over the wear state of 3. Damage and hit points are set separately, so that
    // the repair has all three to restore, the hit points to the row's 60.
    gown->CopyFromVokBodyPart(worn.get());
    gown->SetIsDamaged(true);
    gown->SetCurrentHitPoints(5);
    EXPECT_EQ(gown->GetDegradationState(), 3);

    m_items->RepairAllClothingItemsToFull();
    EXPECT_EQ(gown->GetDegradationState(), 0);
    EXPECT_FALSE(gown->GetIsDamaged());
    EXPECT_EQ(gown->GetCurrentHitPoints(), 60);
}

TEST_F(InventoryItemKindsTest, WornClothingRepairsTheWearersPartAndRebuildsTheModel)
{
    m_items->AddClothingItem(145);
    auto* const gown = static_cast<ClothingItem*>(m_items->GetItem(0));
    Description()->SetFlag(0, false);
    // False does not mean the clothing was refused: the neighbour id is set all the same, as the
    // next line checks. It reports that no model was there to rebuild.
    EXPECT_FALSE(m_items->PutOnClothingItem(kNeighborID, gown)) << "dressed, but nobody on the lot to rebuild";
    ASSERT_EQ(gown->GetNeighborID(), kNeighborID);
    // This pointer is read after every repair below, so the test counts on a repair changing the
    // part in place rather than replacing it.
    VokBodyPart* const torso = Description()->GetBodyPart(kTorso);
    torso->DegradationState() = 2;

    gown->RepairToFull();
    EXPECT_EQ(torso->GetDegradationState(), 2) << "nobody of the wearer's type lives on the lot";

    EVok* const drawable = Make<cXPerson>(kNeighborGUID)->GetEVokPerson();
    ASSERT_NE(drawable, nullptr);
    // Lowered by hand before each repair, so that a raised flag can only come from that repair.
    drawable->m_bUpdateVokModel = false;
    gown->RepairToFull();
    EXPECT_EQ(torso->GetDegradationState(), 0);
    EXPECT_TRUE(drawable->m_bUpdateVokModel);
    drawable->m_bUpdateVokModel = false;
    // The part is already at state 0, so this repair must leave the model alone; a needless
    // rebuild would show here.
    gown->RepairToFull();
    EXPECT_FALSE(drawable->m_bUpdateVokModel) << "nothing changed";
}

TEST_F(InventoryItemKindsTest, SmallClothingIconsComeFromTheBodyPartElseTheCatalogue)
{
    ClothingItem gown(145, false);
    EXPECT_EQ(gown.GetSmallIconID(), EResourceManager::CalcId("af_m_gown_s_gown_0_1_ICON"));
    EXPECT_EQ(ClothingItem(148, false).GetSmallIconID(), 0u) << "no row, no part, no catalogue";
}

// The feet's styles 1 and 2 repair into each other, so only the round
// limit (three styles of one wear state, and one: four repairs) ends a
// repair to full, by the temporary part and by the wearer's.
class ClothingRepairCycleTest : public InventoryItemKindsTest {
protected:
    void MoreAppearance(AppearanceTablesData& appearance) override
    {
        const size_t feet = DovUtils::GetBodyPartDBIndex(kFeet);
        // The last number of each style is the one it repairs into: s1 names 2 and s2 names 1, so
        // following them never arrives at a final style.
        appearance.typeInfo->bodyPartTypeInfo[feet].models = {
            AppearanceModel{"m", {AppearanceStyle{"s0", 1, 0, 0}, AppearanceStyle{"s1", 1, 0, 2},
                                  AppearanceStyle{"s2", 1, 0, 1}}}};
        appearance.male->bodyparts[feet][1].models = {1, 2, 3};
    }
};

TEST_F(ClothingRepairCycleTest, RepairingToFullEndsAfterItsRounds)
{
    m_items->AddClothingItem(147);
    auto* const sandals = static_cast<ClothingItem*>(m_items->GetItem(0));
    // Only the male table receives the three styles, so the test depends on this pair being male.
    ASSERT_TRUE(sandals->IsMale());
    const std::unique_ptr<VokBodyPart> worn(VokBodyPart::CreateInstance(kFeet, true));
    worn->SetClothingSetIndex(1);
    worn->StyleIndex() = 2;
    sandals->CopyFromVokBodyPart(worn.get());
    sandals->RepairToFull();
    // Four repairs, an even number, end where they began; three or five would leave style 1.
    EXPECT_EQ(sandals->GetStyleIndex(), 2) << "2, 1, 2, 1, 2";

    Description()->ClearVok(true, false, true);
    EVok* const drawable = Make<cXPerson>(kNeighborGUID)->GetEVokPerson();
    ASSERT_NE(drawable, nullptr);
    // The person was made first this time, so there is a model to rebuild and the call returns
    // true.
    ASSERT_TRUE(m_items->PutOnClothingItem(kNeighborID, sandals));
    ASSERT_EQ(Description()->GetBodyPart(kFeet)->GetStyleIndex(), 2);
    drawable->m_bUpdateVokModel = false;
    sandals->RepairToFull();
    EXPECT_EQ(Description()->GetBodyPart(kFeet)->GetStyleIndex(), 2);
    // The style index ends as it started, so this flag is what shows that repairs took place at
    // all.
    EXPECT_TRUE(drawable->m_bUpdateVokModel);
}

class InventoryTokenRowsTest : public InventoryItemKindsTest {
protected:
    // Catalogue entries: 20 and 24 have both icons, 21 and 25 (food) a small
    // one only, 22 a name only; 23 and 26 have none. 24 to 26 stand for the
    // plain type, whose drawable data names icon 0x44. 27 is harvested with
    // a tool of class 3, level 1.
    void MoreRows() override
    {
        struct Row {
            int16_t id;
            bool food;
            bool plain;
            std::optional<CatalogTokenData> catalog;
        };
        const Row rows[] = {
            {20, false, false, Catalog(0x11, 0x22, u"")}, {21, true, false, Catalog(0x33, 0, u"")},
            {22, false, false, Catalog(0, 0, u"shell")},  {23, false, false, std::nullopt},
            {24, false, true, Catalog(0x11, 0x22, u"")},  {25, true, true, Catalog(0x33, 0, u"")},
            {26, false, true, std::nullopt},              {27, false, false, std::nullopt},
        };
        for (const Row& r : rows) {
            InventoryTokenData t = Token(r.id, r.food ? uint32_t(kTokenFood) : 0u);
            // GUID 0 leaves a row without an object type, so its icons and name can come from the
            // catalogue alone.
            t.guid = r.plain ? kPlainGUID : 0;
            t.catalog = r.catalog;
            if (r.id == 27) {
                t.toolClassHarvest = 3;
                t.toolLevelHarvest = 1;
            }
            m_inventory.tokens.push_back(t);
        }
        ObjectDataResData icon;
        icon.definition = 0;
        // No catalogue entry uses 0x44, so meeting it in a result proves that the icon came from
        // the object type.
        icon.record.Set<ResDataLayout::ulmQueueShaderID>(0x44);
        m_resData.push_back(icon);
    }
};

TEST_F(InventoryTokenRowsTest, IconsTakeTheCatalogueOrTheObjectTypeInTheAskedOrder)
{
    struct Row {
        int16_t id;
        bool objectFirst;
        uint32_t large;
        uint32_t small;
    };
    constexpr uint32_t kDefault = InventoryTokens::kDefaultIcon;
    // Row 21 has no large icon, so its small one serves for both. Row 24 follows the asked order,
    // but 25, which is food, gives its catalogue icon even when the object is asked first. When
    // the preferred source is missing the other steps in: 26 falls back to its type, 20 to its
    // catalogue. Rows 22 and 23 have neither and get the default.
    const Row rows[] = {
        {20, false, 0x22, 0x11},     {21, false, 0x33, 0x33}, {24, true, 0x44, 0x44},
        {24, false, 0x22, 0x11},     {25, true, 0x33, 0x33},  {22, true, kDefault, kDefault},
        {26, false, 0x44, 0x44},     {23, false, kDefault, kDefault}, {20, true, 0x22, 0x11},
    };
    for (const Row& r : rows) {
        const InventoryTokens row = InventoryItems::GetTokenFromID(r.id);
        ASSERT_FALSE(row.IsNull()) << r.id;
        EXPECT_EQ(row.GetLargeShaderSymbol(r.objectFirst), r.large) << r.id << " " << r.objectFirst;
        EXPECT_EQ(row.GetSmallShaderSymbol(r.objectFirst), r.small) << r.id << " " << r.objectFirst;
    }
}

TEST_F(InventoryTokenRowsTest, NamesComeFromTheCatalogueElseTheObjectType)
{
    ELocString name;
    ASSERT_TRUE(InventoryItems::GetTokenFromID(22).GetName(name));
    EXPECT_EQ(std::u16string(name.c_str()), u"shell");
    // An entry with a name but no description fails only for the description; each text is looked
    // up by itself.
    EXPECT_FALSE(InventoryItems::GetTokenFromID(22).GetDescription(name)) << "no description, no type";
    EXPECT_FALSE(InventoryItems::GetTokenFromID(23).GetName(name));
}

TEST_F(InventoryTokenRowsTest, TheHarvestToolIsTheTribesBestForTheRow)
{
    const InventoryTokens row = InventoryItems::GetTokenFromID(27);
    // Both tools are in stock before anyone is selected, so the first 0 comes from the missing
    // tribe and not from missing tools.
    m_items->AddTokenItem(5, 1);
    m_items->AddTokenItem(7, 1);
    EXPECT_EQ(row.GetHarvestTool(), 0) << "no tribe";
    cXPerson* const person = Make<cXPerson>(kNeighborGUID);
    person->SetNeighbor(TheNeighbor());
    // The tribe is reached through the selected person's neighbour, so SetNeighbor has to come
    // before the lookup.
    EGlobal::SetSelectedPerson(person);
    // Tools 5 and 7 are both held, and the better one, 7, is chosen.
    EXPECT_EQ(row.GetHarvestTool(), 7);
    m_items->RemoveTokenItem(7, 1);
    m_items->RemoveTokenItem(5, 1);
    EXPECT_EQ(row.GetHarvestTool(), 0) << "no tool of the range";
}
