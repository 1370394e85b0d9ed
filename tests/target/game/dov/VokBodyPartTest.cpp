// The base body part over the writer's tables: the kind CreateInstance
// makes, names and ids from the indexes, dyes, the nude set past the list,
// the checks and their repairs, wear and repair, and weather damage with
// its armour, carried hit points and round limit.
#include "target/game/dov/VokBodyPart.h"

#include "common/engine/resource/ResourceManager.h"
#include "target/game/dov/VokBodyPartKinds.h"
#include "target/game/simulator/object/InventoryItem.h"
#include "tests/target/game/dov/BodyPartWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Character;

// The tables have to be entered before a torso is made: Torso() takes its stage from the model
// list of the chosen clothing set, so the tests call EnterAppearance first and change the tables
// only before that call.
class VokBodyPartTest : public BodyPartWorld {
protected:
    // A man's torso alone, in the tee unless told otherwise.
    static std::unique_ptr<VokBodyPart> Torso(uint8_t set = kTee)
    {
        // CreateInstance returns a raw pointer and leaves the caller to delete it, so it goes
        // straight into a unique_ptr.
        std::unique_ptr<VokBodyPart> torso(VokBodyPart::CreateInstance(kVOK_TORSO_MORVO, true));
        // The set is chosen before the stage, because the first available stage is looked up among
        // that set's models.
        torso->SetClothingSetIndex(set);
        torso->SwitchToFirstAvailableDegradationStage();
        return torso;
    }
};

// A plain TEST without the fixture: kind, index and male flag are all read here without any tables
// entered.
TEST(VokBodyPartKindTest, EachValueMakesItsKindAndAnyOtherAnUnusedPart)
{
    // The range includes its END value, and a part's index is its distance from BEGIN, so the
    // first kind has index 0.
    for (int32_t value = kVOK_BODY_PARTS_MORVO_BEGIN; value <= kVOK_BODY_PARTS_MORVO_END; ++value) {
        const std::unique_ptr<VokBodyPart> part(VokBodyPart::CreateInstance(eBodyPart(value), false));
        EXPECT_EQ(part->GetType(), value);
        EXPECT_EQ(part->GetBodyPartIndex(), value - kVOK_BODY_PARTS_MORVO_BEGIN);
        EXPECT_EQ(part->GetBodyPartDBIndex(), DovUtils::GetBodyPartDBIndex(eBodyPart(value))) << value;
    }
    // Raw numbers hold the numbering of the two add-on kinds in place. 12 and 41 both give the
    // unused part, so at least one of them gets a type other than the number asked for.
    const std::pair<int32_t, eBodyPart> cases[] = {{37, kVOK_ADDON_UPPER_BODY_MORVO},
                                                   {38, kVOK_ADDON_LOWER_BODY_MORVO},
                                                   {12, kVOK_UNUSED_BODY_PART_MORVO},
                                                   {41, kVOK_UNUSED_BODY_PART_MORVO}};
    for (const auto& [value, kind] : cases) {
        const std::unique_ptr<VokBodyPart> part(VokBodyPart::CreateInstance(eBodyPart(value), true));
        EXPECT_EQ(part->GetType(), kind) << value;
        EXPECT_TRUE(part->GetCharacterFlag(VokBodyPart::kCharacterFlagMale)) << value;
    }
}

TEST_F(VokBodyPartTest, NamesAndIdsAreBuiltFromTypeModelCodeSetStyleTextureAndWear)
{
    ASSERT_NE(EnterAppearance(RecordTables()), nullptr);
    const std::unique_ptr<VokBodyPart> torso = Torso();
    // The two indexes feed different results: the style goes into the names as s1, while the model
    // index picks the id out of the set's model list. Setting one does not move the other, so the
    // test sets both.
    torso->StyleIndex() = 1;
    torso->ModelIndex() = 1;
    EXPECT_STREQ(torso->GetModelName(), "am_tp_tee_s1");
    // A texture name is the model name, the letters of the texture variation and the wear state:
    // am_tp_tee_s1, then rb for texture 0, then 1 for wear 0. The reflection mask below leaves out
    // the variation, so textures of one model and wear share a mask.
    EXPECT_STREQ(torso->GetTextureName(false), "am_tp_tee_s1_rb_1");
    EXPECT_STREQ(torso->GetTextureName(true), "am_tp_tee_s1_rb_1_GAME");
    EXPECT_STREQ(torso->GetReflectionMaskName(false), "am_tp_tee_s1_1_RFL");
    EXPECT_STREQ(torso->GetReflectionMaskName(true), "am_tp_tee_s1_1_RFL_GAME");
    EXPECT_STREQ(torso->GetIconTextureName(), "am_tp_tee_s1_rb_1_ICON");
    // The model id is a number taken from the table, whereas the texture, mask and icon ids below
    // are CalcId of the very names checked above. A change to how a name is put together therefore
    // changes the id too.
    EXPECT_EQ(torso->GetModelID(), 6u);
    EXPECT_EQ(torso->GetTextureID(true), EResourceManager::CalcId("am_tp_tee_s1_rb_1_GAME"));
    EXPECT_EQ(torso->GetReflectionMaskID(false), EResourceManager::CalcId("am_tp_tee_s1_1_RFL"));
    EXPECT_EQ(torso->GetIconTextureID(), EResourceManager::CalcId("am_tp_tee_s1_rb_1_ICON"));

    torso->DegradationState() = 1;
    torso->TextureIndex() = 1;
    EXPECT_STREQ(torso->GetTextureName(false), "am_tp_tee_s1_w_2") << "the wear counts from 1";
    // The tee has two variations, rb at 0 and w at 1. Index 7 lies beyond them and puts the letter
    // n in the variation's place, while the wear suffix stays at 2.
    torso->TextureIndex() = 7;
    EXPECT_STREQ(torso->GetTextureName(false), "am_tp_tee_s1_n_2") << "a texture past the list";
    torso->ModelIndex() = 9;
    EXPECT_EQ(torso->GetModelID(), 0u) << "a model past the list";
    EXPECT_EQ(torso->GetTextureID(false), 0u) << "no model, no texture";

    // The style index was 1 up to here, yet the model name below ends in s0, so the worn style
    // does not carry over into the nude name. The texture and mask names are empty and the texture
    // id is 0.
    torso->SetToNude(true);
    EXPECT_EQ(torso->GetClothingSetIndex(), kSkin);
    EXPECT_STREQ(torso->GetTextureName(true), "");
    EXPECT_STREQ(torso->GetReflectionMaskName(false), "");
    EXPECT_EQ(torso->GetTextureID(false), 0u);
    EXPECT_STREQ(torso->GetModelName(), "am_tp_skin_s0") << "the nude set still has a model name";
}

TEST_F(VokBodyPartTest, AStyleTheSetMarksGenericTakesTheGenericSetsNames)
{
    AppearanceTablesData tables = RecordTables();
    // 0x4 is 1 << 2, so the bit of style 2 is set and that of style 1 is clear. This is why the
    // loop expects the set's own name for style 1 and the generic name for style 2.
    Sets(tables, true, kVOK_TORSO_MORVO)[kTee].flags = 0x4;  // generic in style 2
    // The recorded model code has styles 0 and 1 only; the third one gives style index 2 a record
    // to point at.
    Type(tables, kVOK_TORSO_MORVO).models[0].styles.push_back(Style("s2"));
    ASSERT_NE(EnterAppearance(tables), nullptr);
    const std::unique_ptr<VokBodyPart> torso = Torso();
    for (const auto& [style, name] : {std::pair<uint8_t, const char*>{1, "am_tp_tee_s1"}, {2, "am_tp_generic_s2"}}) {
        torso->StyleIndex() = style;
        EXPECT_EQ(torso->IsGeneric(), style == 2);
        EXPECT_STREQ(torso->GetModelName(), name);
    }
}

TEST_F(VokBodyPartTest, ASetIndexAtTheListsLengthSelectsTheNudeSetAndItsFlags)
{
    ASSERT_NE(EnterAppearance(RecordTables()), nullptr);
    const std::unique_ptr<VokBodyPart> torso = Torso();
    // With three sets the listed indexes are 0 to 2, so the 3 used below is the first index past
    // the list.
    EXPECT_EQ(torso->GetNumPossibleClothingSets(), 3);
    torso->SetClothingSetIndex(kVest);
    EXPECT_EQ(torso->GetFlags(), kVestFlags);
    EXPECT_STREQ(torso->GetClothingSetData().setName(), "vest");
    // Set to something other than 0 so that the switch to the nude set would show if it reset the
    // model index.
    torso->ModelIndex() = 1;
    torso->SetClothingSetIndex(3);
    EXPECT_EQ(torso->GetClothingSetIndex(), kSkin);
    EXPECT_EQ(torso->GetFlags(), 0u);
    EXPECT_EQ(torso->GetModelIndex(), 1) << "the other indexes stay";
}

TEST_F(VokBodyPartTest, TheLettersOfAVariationsNameSpellTheDyesItNeeds)
{
    AppearanceTablesData tables = RecordTables();
    // Taken together, the letters of rby and glowp account for colours 1 to 8 once each: the first
    // name needs 1, 6 and 8, the last 2, 3, 4, 5 and 7. Colour 0 is needed by none of the cases.
    Sets(tables, true, kVOK_TORSO_MORVO)[kTee].textureVariations = {"rby", "", "glowp"};
    ASSERT_NE(EnterAppearance(tables), nullptr);
    const std::unique_ptr<VokBodyPart> torso = Torso();
    const struct {
        uint8_t texture;
        std::vector<int16_t> dyes;  // colours 0..8
    } cases[] = {
        {0, {0, 1, 0, 0, 0, 0, 1, 0, 1}},
        {1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2, {0, 0, 1, 1, 1, 1, 0, 1, 0}},
        {3, {0, 0, 0, 0, 0, 0, 0, 0, 0}},  // past the list
    };
    for (const auto& c : cases) {
        int16_t dyes[VokBodyPart::kNumDyeCounts];
        // Starting from 5 shows that the call writes all the counts itself: had it only added to
        // them, the colours not needed would read 5 and not 0.
        for (int16_t& d : dyes) d = 5;
        torso->GetRequiredDyesForTextureVariation(c.texture, dyes);
        EXPECT_EQ(std::vector<int16_t>(dyes, dyes + VokBodyPart::kNumDyeCounts), c.dyes) << +c.texture;
    }
    torso->SetToNude(true);
    int16_t nude[VokBodyPart::kNumDyeCounts] = {};
    // Colour 6 is one that texture 0 of the tee needs, so a count of 0 shows that the tee's
    // variations are no longer consulted.
    torso->GetRequiredDyesForTextureVariation(0, nude);
    EXPECT_EQ(nude[6], 0) << "nothing to dye in the nude set";
}

TEST_F(VokBodyPartTest, ChecksOfADescriptionsPartTraceThroughItAndRepairWhenAsked)
{
    ASSERT_NE(EnterAppearance(RecordTables()), nullptr);
    DovVokDescription description(true);
    description.SetFirstName(u"Ann");
    description.SetLastName(u"Lee");
    // The part is borrowed from the description and is not deleted here. Belonging to a
    // description is also what puts Ann Lee at the end of the traced message.
    VokBodyPart* const torso = description.GetBodyPart(kVOK_TORSO_MORVO);
    torso->TextureIndex() = 5;
    // Drops whatever was traced before, so that the comparison below sees the output of this one
    // check.
    ClearTrace();
    // The first argument asks for a repair, the second for a trace. Without a repair the answer is
    // false and the index stays 5; with one the index is put right and the answer is true.
    EXPECT_FALSE(torso->IsValidTextureIndex(false, true));
    EXPECT_EQ(Traced(),
              "Invalid texture index 5 into clothing-set tee of the Torso array, which only has 2 textures Ann Lee\n");
    EXPECT_EQ(torso->GetTextureIndex(), 5) << "checked, not repaired";
    ClearTrace();
    EXPECT_TRUE(torso->IsValidTextureIndex(true, false));
    EXPECT_EQ(torso->GetTextureIndex(), 0);
    EXPECT_EQ(Traced(), "") << "a repair without bombs is quiet";

    torso->DegradationState() = 4;
    torso->ModelCodeIndex() = 3;
    EXPECT_FALSE(torso->IsValid(false, false));
    // The repairs do not all fall back to 0. Texture 5 became 0 above, but wear 4 is cut to the
    // last state the style has, which is 1 for a style with the two states 0 and 1.
    torso->Validate();
    EXPECT_EQ(torso->GetModelCodeIndex(), 0) << "the first usable style";
    EXPECT_EQ(torso->GetDegradationState(), 1) << "the style's last wear state";
    EXPECT_TRUE(torso->IsValid(false, false));
}

TEST_F(VokBodyPartTest, TheFirstAvailableStageIsTheSetsFirstModelNew)
{
    AppearanceTablesData tables = RecordTables();
    // Id 0 marks a model that does not exist. The search passes over index 0 and stops at index 1,
    // whose id is 6.
    Sets(tables, true, kVOK_TORSO_MORVO)[kTee].models = {0, 6};
    ASSERT_NE(EnterAppearance(tables), nullptr);
    const std::unique_ptr<VokBodyPart> torso = Torso();
    // Torso() has already chosen the stage once. Texture and wear are moved off 0 so that the
    // second call has something to reset.
    torso->TextureIndex() = 1;
    torso->DegradationState() = 1;
    torso->SwitchToFirstAvailableDegradationStage();
    EXPECT_EQ(torso->GetModelIndex(), 1);
    EXPECT_EQ(torso->GetStyleIndex(), 1);
    EXPECT_EQ(torso->GetTextureIndex(), 0);
    EXPECT_EQ(torso->GetDegradationState(), 0);
    EXPECT_EQ(torso->GetNumValidStyles(0), 1) << "style 0's model is missing";
}

// Style 0 wears in two states and degrades to style 1, the last, which
// also wears in two and repairs back to style 0.
TEST_F(VokBodyPartTest, WearRunsThroughTheStylesAndRepairClearsTheWearFirst)
{
    ASSERT_NE(EnterAppearance(RecordTables()), nullptr);
    const std::unique_ptr<VokBodyPart> torso = Torso();
    // Each step starts where the one before ended, so their order matters. The change to style 1
    // keeps the wear at 1, which is already that style's last state, and so the third step changes
    // nothing. On the way back the wear goes to 0 first, then the style.
    const struct {
        bool degrade;
        uint32_t result;
        uint8_t style;
        uint8_t wear;
    } steps[] = {
        {true, VokBodyPart::kChangedDegradationState, 0, 1},
        {true, VokBodyPart::kChangedStyle, 1, 1},
        {true, 0, 1, 1},  // the last wear state of the last style
        {false, VokBodyPart::kChangedDegradationState, 1, 0},
        {false, VokBodyPart::kChangedStyle, 0, 0},
        {false, 0, 0, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.degrade ? "degrade to style " : "repair to style ") << +s.style);
        EXPECT_EQ(s.degrade ? torso->Degrade() : torso->Repair(), s.result);
        EXPECT_EQ(torso->GetStyleIndex(), s.style);
        EXPECT_EQ(torso->GetModelIndex(), s.style) << "a torso's model is its style";
        EXPECT_EQ(torso->GetDegradationState(), s.wear);
    }
}

TEST_F(VokBodyPartTest, DamageGetsThroughTheArmourAndCarriesIntoTheNextWearState)
{
    ASSERT_NE(EnterAppearance(RecordTables()), nullptr);
    const std::unique_ptr<VokBodyPart> torso = Torso();
    ClothingItem item;
    torso->SetClothingItem(&item);
    item.SetCurrentHitPoints(15);
    Weather::DamageEvent damage;
    damage.nAmount[0] = 30;    // cutting against armour 10
    damage.nAmount[1] = 1000;  // corrosion: immune
    damage.nAmount[3] = 1000;  // sun: the skin's

    // The second argument multiplies the armour: 10 becomes 10 at 1 and 20 at 2, while the damage
    // stays as it is. At 0 the armour itself is 0, and then no damage is taken, not even the 30 of
    // cutting.
    EXPECT_EQ(torso->ApplyDamage(damage, 0), 0u) << "multiplier 0: armour 0 is not below 0";
    EXPECT_EQ(item.GetCurrentHitPoints(), 15);
    EXPECT_FALSE(item.GetIsDamaged());

    EXPECT_EQ(torso->ApplyDamage(damage, 1), VokBodyPart::kChangedDegradationState);
    EXPECT_EQ(torso->GetDegradationState(), 1);
    EXPECT_EQ(item.GetCurrentHitPoints(), 45) << "20 through: 15, then 5 of the next state's 50";
    EXPECT_TRUE(item.GetIsDamaged());

    damage.nAmount[0] = 12;
    EXPECT_EQ(torso->ApplyDamage(damage, 2), 0u) << "12 against armour 20";
    EXPECT_EQ(item.GetCurrentHitPoints(), 45);
    // The torso holds a plain pointer to the item. The item was declared later and is destroyed
    // first, so the pointer is taken back while both still exist.
    torso->SetClothingItem(nullptr);
}

// Styles 1 and 2 degrade into each other; style 3 is the last. With no
// hit points to spend every round degrades, so only the round limit (four
// styles of one wear state, and one) ends the damage.
TEST_F(VokBodyPartTest, DamageOverStylesThatDegradeInACycleStopsAtTheRoundLimit)
{
    AppearanceTablesData tables = RecordTables();
    // The last argument is the style each one degrades to: 0 goes to 1, 1 to 2 and 2 back to 1,
    // while 3 names itself and is never reached from style 0.
    Type(tables, kVOK_TORSO_MORVO).models[0].styles = {Style("s0", 1, 1), Style("s1", 1, 2), Style("s2", 1, 1),
                                                       Style("s3", 1, 3)};
    // One model id for each of the four styles; an id of 0 would mark a style as missing.
    Sets(tables, true, kVOK_TORSO_MORVO)[kTee].models = {5, 6, 7, 8};
    Sets(tables, true, kVOK_TORSO_MORVO)[kTee].hitPoints = 0;
    ASSERT_NE(EnterAppearance(tables), nullptr);
    const std::unique_ptr<VokBodyPart> torso = Torso();
    EXPECT_EQ(torso->GetWearRoundLimit(), 5);
    Weather::DamageEvent damage;
    damage.nAmount[2] = 100;
    EXPECT_EQ(torso->ApplyDamage(damage, 1), VokBodyPart::kChangedStyle);
    EXPECT_EQ(torso->GetStyleIndex(), 1) << "0, 1, 2, 1, 2, 1: five rounds";
}

}  // namespace
