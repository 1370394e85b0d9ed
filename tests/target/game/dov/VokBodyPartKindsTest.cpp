// The kinds of body part inside a man's description over the writer's
// tables: their index mappings, the couplings (sleeves to torso, hat to
// hair, hair to a bare face, torso to belt), their own repairs, and which
// damage reaches the face and the hair.
#include "target/game/dov/VokBodyPartKinds.h"

#include "tests/target/game/dov/BodyPartWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Character;

// Checks how the parts of one man's description derive their models and textures, and how a change
// to one part reaches the others. The fixture enters the appearance tables and builds m_man over
// them; tests then change a part through Dress or write its indices directly. A direct write can
// leave the stored state of coupled parts out of step until UpdateRelatedData passes it on or
// Validate repairs it. Repairs are checked through the indices and, after ClearTrace, through the
// traced text.
class VokBodyPartKindsTest : public BodyPartWorld {
protected:
    void SetUp() override
    {
        BodyPartWorld::SetUp();
        // The tables come first, because the parts of m_man are expected to have sets and models
        // from them as soon as it is built.
        ASSERT_NE(EnterAppearance(RecordTables()), nullptr);
        m_man = std::make_unique<DovVokDescription>(true);
    }
    void TearDown() override
    {
        m_man.reset();
        BodyPartWorld::TearDown();
    }

    VokBodyPart* Part(eBodyPart part) { return m_man->GetBodyPart(part); }
    // The part wears the set, new.
    void Dress(eBodyPart part, uint8_t set)
    {
        Part(part)->SetClothingSetIndex(set);
        // Setting the index alone does not bring the coupled parts along; this step does. For the
        // hat it brings kHairBottomDisplayed up to date.
        Part(part)->SwitchToFirstAvailableDegradationStage();
    }

    std::unique_ptr<DovVokDescription> m_man;
};

// The head has model codes of 1, 2 and 2 styles, the hair two of 2, the
// sleeves follow the torso's two models in each torso set.
TEST_F(VokBodyPartKindsTest, EachKindMapsModelCodeAndStyleToItsModelAndBack)
{
    // A model index is the number of styles in the codes before it, plus the style. Head code 2,
    // style 1 gives 1 + 2 + 1 = 4; hair code 1, style 0 gives 2 + 0 = 2. Sleeves start after the
    // torso's two models, so style 1 gives 2 + 1 = 3.
    const struct {
        eBodyPart part;
        uint8_t code;
        uint8_t style;
        uint8_t model;
    } cases[] = {
        {kVOK_HEAD_MORVO, 0, 0, 0},    {kVOK_HEAD_MORVO, 1, 0, 1},    {kVOK_HEAD_MORVO, 1, 1, 2},
        {kVOK_HEAD_MORVO, 2, 1, 4},    {kVOK_HAIR_MORVO, 0, 1, 1},    {kVOK_HAIR_MORVO, 1, 0, 2},
        {kVOK_HAIR_MORVO, 1, 1, 3},    {kVOK_TORSO_MORVO, 0, 1, 1},   {kVOK_HAT_MORVO, 0, 0, 0},
        {kVOK_SLEEVES_MORVO, 0, 0, 2}, {kVOK_SLEEVES_MORVO, 0, 1, 3}, {kVOK_BELT_MORVO, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "part " << c.part << " model " << +c.model);
        const VokBodyPart* const p = Part(c.part);
        EXPECT_EQ(p->CalculateModelIndexFromModelCodeIndexAndStyleIndex(c.code, c.style), c.model);
        EXPECT_EQ(p->CalculateModelCodeIndexFromModelIndex(c.model), c.code);
        EXPECT_EQ(p->CalculateStyleIndexFromModelIndex(c.model), c.style);
        EXPECT_EQ(p->CalculateModelCodeIndexFromStyleIndex(c.style), 0);
    }
    EXPECT_EQ(Part(kVOK_BELT_MORVO)->CalculateModelIndexFromModelCodeIndexAndStyleIndex(0, 1), 0) << "one model";
}

// Without tables every style count is 0, and so is every division by it.
TEST(VokBodyPartKindsMappingTest, AModelCodeWithoutStylesMapsTo0)
{
    const std::unique_ptr<VokBodyPart> hair(VokBodyPart::CreateInstance(kVOK_HAIR_MORVO, true));
    const std::unique_ptr<VokBodyPart> sleeves(VokBodyPart::CreateInstance(kVOK_SLEEVES_MORVO, true));
    const std::unique_ptr<VokBodyPart> head(VokBodyPart::CreateInstance(kVOK_HEAD_MORVO, true));
    EXPECT_EQ(hair->CalculateModelCodeIndexFromModelIndex(5), 0);
    EXPECT_EQ(hair->CalculateStyleIndexFromModelIndex(5), 0);
    EXPECT_EQ(sleeves->CalculateStyleIndexFromModelIndex(5), 0);
    EXPECT_EQ(head->CalculateStyleIndexFromModelIndex(5), 0);
    // Model 0 is the bare head, code 0; later models count from code 1, so with no styles the
    // answer is 1 + 0.
    EXPECT_EQ(head->CalculateModelCodeIndexFromModelIndex(5), 1) << "0 past the bare head's code";
}

TEST_F(VokBodyPartKindsTest, ASleevelessTorsoLeavesTheSleevesNudeInStyle0)
{
    const VokBodyPart* const sleeves = Part(kVOK_SLEEVES_MORVO);
    EXPECT_EQ(sleeves->GetClothingSetIndex(), kTee) << "the tee's sleeves";
    EXPECT_EQ(sleeves->GetModelID(), 15u);
    Part(kVOK_TORSO_MORVO)->StyleIndex() = 1;
    Part(kVOK_TORSO_MORVO)->TextureIndex() = 1;
    // Writing the torso's indices leaves the sleeves behind; this call carries style and texture
    // across and moves their model to 2 + 1 = 3.
    Part(kVOK_TORSO_MORVO)->UpdateRelatedData();
    EXPECT_EQ(sleeves->GetStyleIndex(), 1);
    EXPECT_EQ(sleeves->GetModelIndex(), 3) << "after the torso's two models";
    EXPECT_EQ(sleeves->GetTextureIndex(), 1);

    // The vest has no sleeves, so they give up style 1 for style 0, and their model returns to 2 +
    // 0 = 2.
    Dress(kVOK_TORSO_MORVO, kVest);
    EXPECT_EQ(sleeves->GetClothingSetIndex(), kSkin);
    EXPECT_EQ(sleeves->GetStyleIndex(), 0);
    EXPECT_EQ(sleeves->GetModelIndex(), 2);
    EXPECT_EQ(sleeves->GetFlags(), kVestFlags) << "the torso's flags";
    EXPECT_STREQ(sleeves->GetTextureName(false), "") << "nude";
}

TEST_F(VokBodyPartKindsTest, SleevesOutOfStepWithTheTorsoAreBroughtBackByValidate)
{
    VokBodyPart* const sleeves = Part(kVOK_SLEEVES_MORVO);
    sleeves->TextureIndex() = 1;
    ClearTrace();
    sleeves->Validate();
    EXPECT_EQ(sleeves->GetTextureIndex(), 0);
    EXPECT_EQ(Traced(), "Sleeve settings do not match torso's settings.  Changing Sleeves to match.  \n");
    // A valid torso model, but below the range where sleeve models begin.
    sleeves->ModelIndex() = 0;
    ClearTrace();
    sleeves->Validate();
    EXPECT_EQ(sleeves->GetModelIndex(), 2);
    EXPECT_EQ(Traced(), "Sleeve Model Index 0 is invalid.  Must be in the range [2,3].  \n");
}

TEST_F(VokBodyPartKindsTest, AWornHatShowsTheHairInItsUnderHatFormWhileStoringCode0)
{
    const VokBodyPart* const hair = Part(kVOK_HAIR_MORVO);
    EXPECT_STREQ(hair->GetModelCode(), "hh");
    EXPECT_EQ(hair->GetModelID(), 11u);
    // The hat changes what is shown, not what is stored: code 1 in the same style lies two models
    // on, from index 0 to 2, which is model id 13.
    Dress(kVOK_HAT_MORVO, kCap);
    EXPECT_TRUE(m_man->GetFlag(DovVokDescription::kHairBottomDisplayed));
    EXPECT_STREQ(hair->GetModelCode(), "hb");
    EXPECT_EQ(hair->GetModelID(), 13u) << "model code 1's model of the same style";
    EXPECT_EQ(hair->GetModelCodeIndex(), 0);
    EXPECT_STREQ(hair->GetModelName(), "am_hb_short_a");
    EXPECT_STREQ(hair->GetTextureName(false), "am_hh_short_a_brown_1") << "textures keep model code 0's name";

    Dress(kVOK_HAT_MORVO, 0);
    EXPECT_FALSE(m_man->GetFlag(DovVokDescription::kHairBottomDisplayed)) << "a hat without a model";
    EXPECT_EQ(hair->GetModelID(), 11u);
}

TEST_F(VokBodyPartKindsTest, ValidateSetsTheHairBottomFlagByTheHat)
{
    // Written without Dress, so the flag is still off when Validate finds the cap.
    Part(kVOK_HAT_MORVO)->SetClothingSetIndex(kCap);
    ClearTrace();
    Part(kVOK_HAT_MORVO)->Validate();
    EXPECT_TRUE(m_man->GetFlag(DovVokDescription::kHairBottomDisplayed));
    EXPECT_EQ(Traced(), "Hat is being worn, but kHairBottomDisplayed is not set correctly  \n");
}

TEST_F(VokBodyPartKindsTest, HairStoredInTheUnderHatCodeIsResetByValidate)
{
    VokBodyPart* const hair = Part(kVOK_HAIR_MORVO);
    // These three indices agree with each other, but code 1 is for display under a hat and must
    // not be stored. The repair keeps style 1 and takes code 0's model, 0 + 1 = 1.
    hair->ModelCodeIndex() = 1;
    hair->StyleIndex() = 1;
    hair->ModelIndex() = 3;
    hair->Validate();
    EXPECT_EQ(hair->GetModelCodeIndex(), 0);
    EXPECT_EQ(hair->GetModelIndex(), 1) << "its style's model of code 0";
    EXPECT_EQ(hair->GetStyleIndex(), 1);
    // Model 2 is code 1, style 0. The stored style 1 decides the repair, so the result is model 1,
    // not 0.
    hair->ModelIndex() = 2;
    hair->Validate();
    EXPECT_EQ(hair->GetModelIndex(), 1) << "a model of code 1 with code 0 stored";
}

TEST_F(VokBodyPartKindsTest, ABareMaleFaceTakesTheHairsColour)
{
    VokBodyPart* const hair = Part(kVOK_HAIR_MORVO);
    const VokBodyPart* const face = Part(kVOK_FACIALFEATURE_MORVO);
    hair->TextureIndex() = 1;
    // Carries the hair's texture index to the face, which takes it while it wears the nude set.
    hair->UpdateRelatedData();
    EXPECT_EQ(face->GetTextureIndex(), 1);
    EXPECT_STREQ(face->GetTextureName(false), "am_ff_bare_f0_n_1") << "named for the nude set too";

    Dress(kVOK_FACIALFEATURE_MORVO, kBeard);
    hair->TextureIndex() = 0;
    hair->UpdateRelatedData();
    EXPECT_EQ(face->GetTextureIndex(), 0) << "a beard keeps its own";
    // With the hair at 0, a coupled face and an uncoupled one would read alike. At 1 they differ,
    // so the face staying at 0 shows that the beard breaks the link.
    hair->TextureIndex() = 1;
    hair->UpdateRelatedData();
    EXPECT_EQ(face->GetTextureIndex(), 0);

    DovVokDescription woman(false);
    EXPECT_STREQ(woman.GetBodyPart(kVOK_FACIALFEATURE_MORVO)->GetTextureName(false), "") << "a woman's face";
}

TEST_F(VokBodyPartKindsTest, ABeltUnderATopThatHidesItHasNoModel)
{
    Dress(kVOK_BELT_MORVO, kStrap);
    EXPECT_EQ(Part(kVOK_BELT_MORVO)->GetModelID(), 10u);
    Dress(kVOK_TORSO_MORVO, kVest);
    EXPECT_EQ(Part(kVOK_BELT_MORVO)->GetModelID(), 0u) << "flag 0x1000 in style 0";
    // No UpdateRelatedData follows, yet the answer changes: the belt consults the torso's flags
    // and style when its model id is asked for.
    Part(kVOK_TORSO_MORVO)->StyleIndex() = 1;
    EXPECT_EQ(Part(kVOK_BELT_MORVO)->GetModelID(), 10u) << "0x1000 hides it in style 0 only";
    const std::unique_ptr<VokBodyPart> alone(VokBodyPart::CreateInstance(kVOK_BELT_MORVO, true));
    alone->SetClothingSetIndex(kStrap);
    EXPECT_EQ(alone->GetModelID(), 0u) << "a belt without a description";
}

TEST_F(VokBodyPartKindsTest, AHeadWithAnyIndexButItsDefaultsIsReset)
{
    VokBodyPart* const head = Part(kVOK_HEAD_MORVO);
    // The texture index alone is enough to trigger the reset, under the same message as the model
    // indices.
    head->TextureIndex() = 1;
    ClearTrace();
    head->Validate();
    EXPECT_EQ(head->GetTextureIndex(), 0);
    EXPECT_EQ(Traced(), "Head has invalid model or model code index of non-zero.  Resetting.  \n");
    ClearTrace();
    head->Validate();
    EXPECT_EQ(Traced(), "");
}

TEST_F(VokBodyPartKindsTest, FaceAndHairTakeOnlyTimeDamageAgainstTheirSetsTimeArmour)
{
    for (const eBodyPart kind : {kVOK_FACIALFEATURE_MORVO, kVOK_HAIR_MORVO}) {
        SCOPED_TRACE(testing::Message() << "part " << kind);
        VokBodyPart* const part = Part(kind);
        // Type 2 is time damage. The others report armour 255, yet 1000 points of each do nothing,
        // so they are ignored altogether, not merely reduced.
        for (const int32_t type : {0, 1, 3}) EXPECT_EQ(part->GetArmorValue(type), 255) << type;
        EXPECT_EQ(part->GetArmorValue(2), 5);
        const int32_t full = part->GetCurrentHitPoints();
        Weather::DamageEvent damage;
        damage.nAmount[0] = damage.nAmount[1] = damage.nAmount[3] = 1000;
        EXPECT_EQ(part->ApplyDamage(damage, 1), 0u);
        EXPECT_EQ(part->GetCurrentHitPoints(), full);
        EXPECT_FALSE(part->GetIsDamaged());
        // Time damage less armour is 12 - 5 = 7 points lost. The 1000s of the other types are
        // still in the event and add nothing.
        damage.nAmount[2] = 12;
        part->ApplyDamage(damage, 1);
        EXPECT_EQ(part->GetCurrentHitPoints(), full - 7);
        EXPECT_TRUE(part->GetIsDamaged()) << "its own flag, without a worn item";
    }
    // These kinds ignore even the time damage that wears down the face and hair.
    for (const eBodyPart kind : {kVOK_HEAD_MORVO, kVOK_HAT_MORVO, kVOK_SLEEVES_MORVO}) {
        Weather::DamageEvent damage;
        damage.nAmount[2] = 1000;
        EXPECT_EQ(Part(kind)->ApplyDamage(damage, 1), 0u) << kind;
        EXPECT_FALSE(Part(kind)->GetIsDamaged()) << kind;
    }
}

}  // namespace
