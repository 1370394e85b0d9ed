// The change events on an appearance record: steps that wrap, skip missing
// models and end on an index past its range, textures paid for with the
// family inventory's dyes, SET and the aspects handled elsewhere, and
// whether an aspect offers a choice.
#include "target/game/dov/DovVokDescription.h"

#include "target/game/simulator/object/PlanManager.h"
#include "tests/target/game/dov/BodyPartWorld.h"
#include "tests/target/game/simulator/object/InventoryWorld.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace Character;
using Change = DovEventChangeCharacter;

// Sends one event through the real handler and returns the old and new index. Both start at 0xEE,
// so a handler that leaves an output unwritten shows up as 238 in the pair. They are returned as
// int because GoogleTest would print uint8_t values as characters.
std::pair<int, int> Apply(DovVokDescription& d, Change::CharacterPart part, Change::ChangeType type,
                          uint32_t index = 0)
{
    uint8_t oldIndex = 0xEE, newIndex = 0xEE;
    d.HandleEventChangeCharacter(Change(part, type, index, 0, false), oldIndex, newIndex);
    return {oldIndex, newIndex};
}

// Asks where a step would land without taking it, as the const record shows. The direction comes
// from bNext alone: the event says NEXT even when a test asks for the previous index.
uint8_t Adjacent(const DovVokDescription& d, Change::CharacterPart part, bool bNext)
{
    return d.GetAdjacentIndex(Change(part, Change::NEXT, 0, 0, false), bNext);
}

class DovVokDescriptionChangeEventsTest : public BodyPartWorld {
protected:
    // The base world is set up first, then the record's shared state is cleared, and only then are
    // the tables entered. A fatal failure here makes GoogleTest skip the test body, so the tests
    // can rely on the tables being present.
    void SetUp() override
    {
        BodyPartWorld::SetUp();
        DovVokDescription::ResetForTest();
        ASSERT_NE(EnterAppearance(RecordTables()), nullptr);
    }
};

TEST_F(DovVokDescriptionChangeEventsTest, StepsOverClothingSetsWrapAndApplyAtOnce)
{
    DovVokDescription d(true);
    // The vest is the last set, so NEXT wraps to 0, the tee, and PREVIOUS from there wraps back to
    // the vest.
    d.SetClothingSetIndex(kVOK_TORSO_MORVO, kVest);
    EXPECT_EQ(Apply(d, Change::INNER_LAYER_TORSO, Change::NEXT), std::make_pair(int(kVest), 0));
    EXPECT_EQ(d.GetClothingSetIndex(kVOK_TORSO_MORVO), kTee);
    EXPECT_EQ(Apply(d, Change::INNER_LAYER_TORSO, Change::PREVIOUS), std::make_pair(int(kTee), int(kVest)));
    EXPECT_EQ(d.GetClothingSetIndex(kVOK_TORSO_MORVO), kVest);
    EXPECT_EQ(d.GetSleeves().GetClothingSetIndex(), kSkin) << "the sleeves follow the sleeveless vest";

    // The others only resolve the index, which a SET then applies.
    EXPECT_EQ(Apply(d, Change::SKIN_COLOR, Change::PREVIOUS), std::make_pair(0, 4));
    // The step reported 4, the last of five colours, yet the record still holds 0. A caller has to
    // send that index back in a SET for it to take effect.
    EXPECT_EQ(d.GetSkinColor(), 0);
    EXPECT_EQ(Apply(d, Change::SKIN_COLOR, Change::SET, 4), std::make_pair(0, 4));
    EXPECT_EQ(d.GetSkinColor(), 4);
    EXPECT_EQ(Adjacent(d, Change::TATTOO_ARM, false), 1) << "the man's two arm tattoos";
    // Stepping back from 0 gives the last index, so 1 means there are two body types. Later tests
    // use 2 as a value outside that range.
    EXPECT_EQ(Adjacent(d, Change::BODY_TYPE, false), 1);
}

TEST_F(DovVokDescriptionChangeEventsTest, HairStepsSkipTheUnderHatFormAndStayInIt)
{
    DovVokDescription d(true);
    // Starting on the under-hat form, a step in either direction stays on it: nothing else is
    // offered while the hat's hair is worn.
    d.ModelCodeIndex(kVOK_HAIR_MORVO) = VokBodyPartHair::kHairBottomModelCode;
    EXPECT_EQ(Adjacent(d, Change::HAIR_MODEL_CODE, true), 1);
    EXPECT_EQ(Adjacent(d, Change::HAIR_MODEL_CODE, false), 1);
    d.ModelCodeIndex(kVOK_HAIR_MORVO) = 0;
    EXPECT_EQ(Adjacent(d, Change::HAIR_MODEL_CODE, true), 0) << "code 1, the only other, is the hat's";
}

TEST_F(DovVokDescriptionChangeEventsTest, AWalkFromAnIndexPastItsRangeEndsOnTheCurrentIndex)
{
    // No candidate has a model, so only the bound ends each walk.
    DovVokDescription d(true);
    // Code 7 lies outside the range the walk wraps through, so a walk that stopped only on
    // returning to its start would never end. When the bound is reached, the starting index is
    // returned unchanged.
    d.ModelCodeIndex(kVOK_HAIR_MORVO) = 7;
    d.StyleIndex(kVOK_HAIR_MORVO) = 5;
    EXPECT_EQ(Adjacent(d, Change::HAIR_MODEL_CODE, true), 7);
    d.StyleIndex(kVOK_HAT_MORVO) = 9;
    EXPECT_EQ(d.GetClothingSetIndex(kVOK_HAT_MORVO), 0) << "the hat set without a model";
    EXPECT_EQ(Adjacent(d, Change::HAT_STYLE, false), 9);
    // The contrast to the cases above: with models present the walk stops at the first one it
    // meets, going from style 0 to 1.
    d.StyleIndex(kVOK_FACIALFEATURE_MORVO) = 0;
    d.GetBodyPart(kVOK_FACIALFEATURE_MORVO)->SetClothingSetIndex(kBeard);
    EXPECT_EQ(Adjacent(d, Change::FACIAL_FEATURE_STYLE, true), 1) << "both beard styles have models";
}

TEST_F(DovVokDescriptionChangeEventsTest, ASetOfTheCurrentStyleStillVerifiesAndTheSexIsNotChangedHere)
{
    DovVokDescription d(true);
    d.GetBodyPart(kVOK_HAT_MORVO)->SetClothingSetIndex(kCap);
    // Body type 2 is out of range and Verify brings it back to 0, so this field shows whether an
    // event reached Verify.
    d.BodyType() = 2;
    EXPECT_EQ(Apply(d, Change::GENDER_MALE, Change::SET, 0), std::make_pair(0, 0));
    EXPECT_EQ(d.GetBodyType(), 2) << "returned before Verify";
    // Style 0 is already the current one. The SET must still run Verify, and must not return early
    // because nothing differs.
    Apply(d, Change::HAT_STYLE, Change::SET, 0);
    EXPECT_EQ(d.GetBodyType(), 0) << "verified";
    // Put out of range again, so the two events below would be noticed if either of them reached
    // Verify.
    d.BodyType() = 2;
    Apply(d, Change::INNER_LAYER_TORSO, Change::ChangeType(4));
    Apply(d, Change::INVALID_CHARACTER_PART, Change::SET);
    EXPECT_EQ(d.GetBodyType(), 2) << "an unknown change type or aspect changes nothing";
}

TEST_F(DovVokDescriptionChangeEventsTest, WearStepsDegradeAndRepairAtOnce)
{
    DovVokDescription d(true);
    // Wear belongs to the steps that are applied at once, unlike skin colour: NEXT adds one level
    // of wear and PREVIOUS removes it.
    Apply(d, Change::INNER_LAYER_TORSO_DEGRADATION, Change::NEXT);
    EXPECT_EQ(d.GetBodyPart(kVOK_TORSO_MORVO)->GetDegradationState(), 1);
    Apply(d, Change::INNER_LAYER_TORSO_DEGRADATION, Change::PREVIOUS);
    EXPECT_EQ(d.GetBodyPart(kVOK_TORSO_MORVO)->GetDegradationState(), 0);
}

TEST_F(DovVokDescriptionChangeEventsTest, EachAspectSaysWhetherItOffersAChoice)
{
    DovVokDescription d(true);
    // The beard has two styles with models, and they are what gives FACIAL_FEATURE_STYLE its
    // choice.
    d.GetBodyPart(kVOK_FACIALFEATURE_MORVO)->SetClothingSetIndex(kBeard);
    // An option counts only if a step could reach it. Hair has a second model code, but that one
    // is the under-hat form, so the answer is false.
    const struct {
        Change::CharacterPart part;
        bool more;
    } cases[] = {{Change::INNER_LAYER_TORSO, true},         {Change::HEAD, false},
                 {Change::INNER_LAYER_TORSO_TORSO_STYLE, false}, {Change::INNER_LAYER_TORSO_TEXTURE, true},
                 {Change::HAIR_MODEL_CODE, false},          {Change::FACIAL_FEATURE_STYLE, true},
                 {Change::HAT_STYLE, false},                {Change::TATTOO_ARM, true},
                 {Change::TATTOO_FACE, false},              {Change::BODY_TYPE, true},
                 {Change::SKIN_COLOR, true},                {Change::HAIR_DEGRADATION, false},
                 {Change::NAME_FIRST, false}};
    for (const auto& c : cases) EXPECT_EQ(d.ChangeEventTypeHasMoreThanOneOption(c.part), c.more) << c.part;
}

// A woman of the family inventory: her tunic's textures need no dye, blue,
// and red and blue; her gown's yellow, and pink and yellow.
class DovDyeTest : public InventoryWorld {
protected:
    static constexpr int16_t kRed = 117, kBlue = 113, kYellow = 119, kPink = 116;
    static constexpr uint32_t kTunic = 1, kGown = 2;

    void SetUp() override
    {
        InventoryWorld::SetUp();
        DovVokDescription::ResetForTest();
    }
    void TearDown() override
    {
        // The flag is static and one test turns it on. Left set, it would make dyes free in the
        // tests that run afterwards.
        PlanManager::cheatIgnoreRequirements = false;
        InventoryWorld::TearDown();
    }
    void MoreAppearance(AppearanceTablesData& t) override
    {
        auto& torso = t.female->bodyparts[DovUtils::GetBodyPartDBIndex(kTorso)];
        // Each letter stands for one dye: r red, b blue, y yellow, p pink. "x" asks for none, so
        // the tunic has a texture that is free, while the gown has none.
        torso[kTunic].textureVariations = {"x", "b", "rb"};
        torso[kGown].textureVariations = {"y", "py"};
        for (const uint32_t set : {kTunic, kGown}) torso[set].flags = Vok::BodyPartGeometryMorvo::kFlagDyeCost;
    }
    DovVokDescription& Dressed(uint32_t set)
    {
        // Dresses through a SET event, so the record is brought up to date the way the game does
        // it, and texture steps then start from index 0.
        DovVokDescription& d = *Description();
        Apply(d, Change::INNER_LAYER_TORSO, Change::SET, set);
        return d;
    }
    int16_t Held(int16_t token) const { return m_items->GetTokenItemCount(token); }
};

TEST_F(DovDyeTest, LeavingTheChosenTextureTakesItsDyesAndComingBackGivesThemBack)
{
    DovVokDescription& d = Dressed(kTunic);
    m_items->AddTokenItem(kRed, 1);
    m_items->AddTokenItem(kBlue, 2);
    // Texture 2 is "rb", so it takes one red and one blue: red goes from 1 to 0 and blue from 2 to
    // 1. Going back to "x" returns both.
    EXPECT_EQ(Apply(d, Change::INNER_LAYER_TORSO_TEXTURE, Change::SET, 2), std::make_pair(0, 2));
    EXPECT_EQ(d.GetTextureIndex(kTorso), 2);
    EXPECT_EQ(Held(kRed), 0);
    EXPECT_EQ(Held(kBlue), 1);
    Apply(d, Change::INNER_LAYER_TORSO_TEXTURE, Change::SET, 0);
    EXPECT_EQ(Held(kRed), 1);
    EXPECT_EQ(Held(kBlue), 2);

    PlanManager::cheatIgnoreRequirements = true;
    Apply(d, Change::INNER_LAYER_TORSO_TEXTURE, Change::SET, 2);
    EXPECT_EQ(Held(kRed), 1) << "free while requirements are ignored";
}

TEST_F(DovDyeTest, AStepSkipsTexturesTheDyesDoNotCoverAndTakesOneWhenNoneIsCovered)
{
    DovVokDescription& d = Dressed(kTunic);
    m_items->AddTokenItem(kBlue, 1);
    // Stepping back from 0 meets texture 2 first. Blue alone does not cover "rb", so the walk
    // moves on to "b" at 1. Once a red is added, the same step stops at 2.
    EXPECT_EQ(Adjacent(d, Change::INNER_LAYER_TORSO_TEXTURE, false), 1) << "red-blue needs red";
    m_items->AddTokenItem(kRed, 1);
    EXPECT_EQ(Adjacent(d, Change::INNER_LAYER_TORSO_TEXTURE, false), 2);

    DovVokDescription& gowned = Dressed(kGown);
    // Neither gown texture can be paid for, yet the step still moves on by one. The question about
    // a choice is stricter and says no until the dyes are held.
    EXPECT_EQ(Adjacent(gowned, Change::INNER_LAYER_TORSO_TEXTURE, true), 1) << "unpaid, but a step";
    EXPECT_FALSE(gowned.ChangeEventTypeHasMoreThanOneOption(Change::INNER_LAYER_TORSO_TEXTURE));
    m_items->AddTokenItem(kYellow, 1);
    m_items->AddTokenItem(kPink, 1);
    EXPECT_TRUE(gowned.ChangeEventTypeHasMoreThanOneOption(Change::INNER_LAYER_TORSO_TEXTURE));

    // From a texture index past the list every candidate is tried once.
    m_items->RemoveTokenItem(kYellow, 1);
    // Pink alone covers neither "y" nor "py", so nothing is affordable, and the step from 9 wraps
    // to the first texture.
    gowned.TextureIndex(kTorso) = 9;
    EXPECT_EQ(Adjacent(gowned, Change::INNER_LAYER_TORSO_TEXTURE, true), 0);
}

TEST_F(DovDyeTest, AWearThatFailsDressesTheFirstSet)
{
    DovVokDescription& d = Dressed(kGown);
    auto* const tunic = new ClothingItem(144, false);
    ASSERT_TRUE(m_items->AddItem(tunic));
    // Without the editor's neighbour there is no one to wear it.
    EXPECT_EQ(Apply(d, Change::INNER_LAYER_TORSO, Change::WEAR_CLOTHING_INSTANCE, uint32_t(tunic->GetInstanceID())),
              std::make_pair(int(kGown), 0));
    // A failed wear does not leave the gown on. The record falls back to set 0, so a caller cannot
    // take an unchanged outfit as the sign of failure.
    EXPECT_EQ(d.GetClothingSetIndex(kTorso), 0);
    // The item stays unassigned, so the failed attempt does not mark it as worn by anyone.
    EXPECT_EQ(tunic->GetNeighborID(), 0);
}

}  // namespace
