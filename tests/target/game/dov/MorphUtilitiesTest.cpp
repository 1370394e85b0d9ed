// The sliders' shape over the tuning of the writer-built tables: the ranges
// the two parameter singletons read, the keyframes and weights a value
// picks, and which lattice of which part model a slider region weights,
// over models the model writer builds with lattice volumes.
#include "target/game/dov/MorphUtilities.h"

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/ERModel.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/level/EIStaticModel.h"
#include "tests/target/game/dov/DovWorld.h"
#include "tools/ModelWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Character;
using Region = DovEventMorphCharacter::eMorphRegion;

// An index of -1 means that no keyframe stands there. Its weight may still be above 0: that is the
// share belonging to the neutral shape, which needs no keyframe.
struct Picked {
    int32_t primary;
    float primaryWeight;
    int32_t secondary;
    float secondaryWeight;
};

// Indices have to match exactly, while weights may differ by the few rounding steps that
// EXPECT_FLOAT_EQ allows.
void ExpectPicked(const Picked& got, const Picked& want)
{
    EXPECT_EQ(got.primary, want.primary);
    EXPECT_FLOAT_EQ(got.primaryWeight, want.primaryWeight);
    EXPECT_EQ(got.secondary, want.secondary);
    EXPECT_FLOAT_EQ(got.secondaryWeight, want.secondaryWeight);
}

struct PickCase {
    float value;
    Picked picked;
};

// Taking the array by reference lets the compiler deduce N, so a table can grow without a count to
// keep in step. Pick is any callable that turns a slider value into a Picked, and the trace names
// the value whose row failed.
template <class Pick, size_t N>
void ExpectPicks(Pick pick, const PickCase (&cases)[N])
{
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.value);
        ExpectPicked(pick(c.value), c.picked);
    }
}

class MorphUtilitiesTest : public DovWorld {
protected:
    void TearDown() override
    {
        // The instances are members and still exist after TearDown, so their model pointers are
        // cleared before the models are deleted. The models go before the base world is taken
        // down.
        for (EIStaticModel& instance : m_instances) instance.m_instanceData.m_pModel = nullptr;
        for (ERModel* model : m_models) model->SafeDelete();
        m_models.clear();
        DovWorld::TearDown();
    }

    // The part's model, with a lattice of each keyframe count given.
    ERModel* Part(eBodyPart part, const std::vector<int32_t>& keyframes)
    {
        // Writes the model to a byte image and loads it back through ERModel's own reader, so the
        // lattices are laid out as the loader makes them. The fixture keeps the model for TearDown
        // and puts an instance of it in the part's slot of m_list.
        ModelFields fields;
        for (const int32_t count : keyframes) {
            LatticeRecordFields volume;
            volume.name = "shape";
            volume.numX = volume.numY = volume.numZ = 4;
            // Writes count + 1 keys, because key 0 is the base shape and isn't counted as a
            // keyframe: a count of 2 gives keys 0, 1 and 2. Each key holds 4 x 4 x 4 = 64 points.
            for (int32_t k = 0; k <= count; ++k) volume.keys.emplace_back(64, std::array<float, 3>{0, 0, float(k)});
            fields.lattices.push_back(volume);
        }
        std::vector<uint8_t> entry;
        EXPECT_TRUE(BuildModelEntry("part", 69, fields, entry).Ok());
        auto* const model = new ERModel;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        EXPECT_TRUE(model->LoadFromFile(file, uint32_t(entry.size())));
        m_models.push_back(model);
        const int32_t index = DovUtils::GetBodyPartIndex(part);
        m_instances[index].m_instanceData.m_pModel = model;
        m_list[index] = &m_instances[index];
        return model;
    }
    // Every keyframe weight of a lattice, in keyframe order.
    static std::vector<float> Weights(const ERModel* model, int32_t lattice)
    {
        std::vector<float> weights;
        // GetNumLatticeKeyframes leaves out the base shape but GetWeight counts it as 0, hence k +
        // 1. Keyframe 0 of SetLatticeWeight is therefore read back with GetWeight(1).
        for (int32_t k = 0; k < model->GetNumLatticeKeyframes(lattice); ++k)
            weights.push_back(model->m_latticeList[lattice].GetWeight(k + 1));
        return weights;
    }
    // Tests fill with 0.5 as a marker: a lattice that a slider writes has all its weights
    // replaced, so one still reading 0.5 throughout was not touched.
    static void Fill(ERModel* model, float weight)
    {
        for (int32_t l = 0; l < model->GetNumLattices(); ++l)
            for (int32_t k = 0; k < model->GetNumLatticeKeyframes(l); ++k) model->SetLatticeWeight(l, k, weight);
    }

    // The getters hand back each weight before its index, while Picked puts the index first, so
    // the arguments are passed crosswise. Starting from Picked{} keeps an output that isn't
    // written from reading as garbage. Head and Body below work the same way.
    static Picked Facial(const MorphUtilities& u, float v)
    {
        Picked p{};
        u.GetVokFacialMorphTargetIndicesAndWeights(v, p.primaryWeight, p.primary, p.secondaryWeight, p.secondary);
        return p;
    }
    static Picked Head(const MorphUtilities& u, float v)
    {
        Picked p{};
        u.GetVokHeadLatticeKeyframeIndicesAndWeights(v, p.primaryWeight, p.primary, p.secondaryWeight, p.secondary);
        return p;
    }
    static Picked Body(const MorphUtilities& u, float v, eLatticeMorphRegion region = kLATTICE_MORPH_REGION_VOK_TORSO)
    {
        Picked p{};
        u.GetVokBodyLatticeKeyframeIndicesAndWeights(v, region, p.primaryWeight, p.primary, p.secondaryWeight,
                                                     p.secondary);
        return p;
    }

    std::array<EIStaticModel, kVOK_NUM_BODY_PARTS_MORVO> m_instances;
    // Slots stay null until Part fills them, so a test's sliders meet a list with gaps and have to
    // pass over the missing parts.
    EIStaticModel* m_list[kVOK_NUM_BODY_PARTS_MORVO] = {};
    std::vector<ERModel*> m_models;
};

TEST_F(MorphUtilitiesTest, FacialTargetsBlendBelowNeutralUpToFullAndIntoTheLast)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    // Picking depends on the tuning alone, so no list of models is needed here.
    const MorphUtilities u(nullptr, kVokFemale);
    // The targets stand at -1, 1 and 2 around a neutral 0. Up to the first target on either side
    // the weight is the distance from 0, so 0.75 gives target 1 a weight of 0.75. Between 1 and 2
    // the two targets share: 1.5 gives half to each. Outside -1..2 nothing is picked.
    const PickCase cases[] = {
        {-0.5f, {0, 0.5f, -1, 0}}, {-1.0f, {0, 1.0f, -1, 0}}, {0.0f, {1, 0, -1, 0}}, {0.75f, {1, 0.75f, -1, 0}},
        {1.0f, {1, 1.0f, 2, 0}},   {1.5f, {1, 0.5f, 2, 0.5f}}, {2.0f, {1, 0, 2, 1.0f}}, {2.5f, {-1, 0, -1, 0}},
        {-1.5f, {-1, 0, -1, 0}},
    };
    ExpectPicks([&](float v) { return Facial(u, v); }, cases);
}

TEST_F(MorphUtilitiesTest, HeadKeyframesSitAtWholeValuesAndSkipTheNeutralOne)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    const MorphUtilities u(nullptr, kVokMale);
    // Positions 0, 1, 3 and 4 carry keyframes 0, 1, 2 and 3, and the neutral position 2 has none,
    // so indices above it are one lower than the position. 2.25 lies between 2 and 3: 0.75 goes to
    // the neutral shape (-1) and 0.25 to keyframe 2.
    const PickCase cases[] = {
        {4.0f, {3, 1.0f, -1, 0}},    // the end keyframe alone
        {2.25f, {-1, 0.75f, 2, 0.25f}},  // the neutral position has no keyframe
        {1.5f, {1, 0.5f, -1, 0.5f}},
        {0.0f, {0, 1.0f, 1, 0}},
        {3.5f, {2, 0.5f, 3, 0.5f}},
        {4.5f, {-1, 0, -1, 0}},
        {-0.5f, {-1, 0, -1, 0}},
    };
    ExpectPicks([&](float v) { return Head(u, v); }, cases);
}

TEST_F(MorphUtilitiesTest, BodyKeyframeOneShapesBelowNeutralAndZeroAbove)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    const MorphUtilities u(nullptr, kVokMale);
    // The weight is the distance from neutral, and the sign picks the keyframe: -0.25 gives
    // keyframe 1 a weight of 0.25, 0.5 gives keyframe 0 a weight of 0.5. Beyond the range keyframe
    // 0 is still named but with weight 0, unlike the face and head, which answer -1.
    const PickCase cases[] = {
        {0.0f, {0, 0, -1, 0}},     {-0.25f, {1, 0.25f, -1, 0}}, {-1.0f, {1, 1.0f, -1, 0}},
        {0.5f, {0, 0.5f, -1, 0}},  {1.0f, {0, 1.0f, -1, 0}},    {1.5f, {0, 0, -1, 0}},
    };
    ExpectPicks([&](float v) { return Body(u, v); }, cases);
}

TEST_F(MorphUtilitiesTest, TheSlidersRangesComeFromTheTablesForPersonsOnly)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    const MorphTargetParam& face = *MorphTargetParam::Instance();
    EXPECT_EQ(face.GetNumTargetIndices(kVokMale, kMORPH_TARGET_REGION_VOK_NOSE), 3);
    EXPECT_EQ(face.GetMorphValStart(kVokFemale, kMORPH_TARGET_REGION_VOK_EYES), -1.0f);
    EXPECT_EQ(face.GetMorphValEnd(kVokFemale, kMORPH_TARGET_REGION_VOK_CHIN), 2.0f);
    EXPECT_EQ(face.GetMorphValRange(kVokMale, kMORPH_TARGET_REGION_VOK_EYES), 3.0f);
    // A scale runs from 0 to 1 over the range -1..2, so 0.5 becomes -1 + 0.5 * 3 = 0.5, and back
    // again (0.5 + 1) / 3 = 0.5. Input outside is clamped: a scale of 2 gives the end, 2, and a
    // value of -3 gives scale 0.
    EXPECT_EQ(face.ConvertScaleToMorphVal(0.5f, kVokMale, kMORPH_TARGET_REGION_VOK_EYES), 0.5f);
    EXPECT_EQ(face.ConvertScaleToMorphVal(2.0f, kVokMale, kMORPH_TARGET_REGION_VOK_EYES), 2.0f);
    EXPECT_EQ(face.ConvertMorphValToScale(0.5f, kVokMale, kMORPH_TARGET_REGION_VOK_EYES), 0.5f);
    EXPECT_EQ(face.ConvertMorphValToScale(-3.0f, kVokMale, kMORPH_TARGET_REGION_VOK_EYES), 0.0f);

    const LatticeParam& body = *LatticeParam::Instance();
    EXPECT_EQ(body.GetMorphValStart(kVokMale, kLATTICE_MORPH_REGION_VOK_HEAD), 0.0f);
    EXPECT_EQ(body.GetMorphValEnd(kVokMale, kLATTICE_MORPH_REGION_VOK_HEAD), 4.0f);
    EXPECT_EQ(body.GetMorphValNormal(kVokMale, kLATTICE_MORPH_REGION_VOK_HEAD), 2.0f);
    EXPECT_EQ(body.GetMorphValForBodyType(kVokFemale, kLATTICE_MORPH_REGION_VOK_TORSO, kBODYTYPE_SKINNY), -0.5f);
    EXPECT_EQ(body.GetMorphValForBodyType(kVokFemale, kLATTICE_MORPH_REGION_VOK_TORSO, kBODYTYPE_ULTRA_SKINNY), 0.0f);
    // The legs run over -1..1, so a scale of 0.75 becomes -1 + 0.75 * 2 = 0.5, and the neutral 0
    // sits in the middle at 0.5.
    EXPECT_EQ(body.ConvertScaleToMorphVal(0.75f, kVokMale, kLATTICE_MORPH_REGION_VOK_LEGS), 0.5f);
    EXPECT_EQ(body.ConvertMorphValToScale(0.0f, kVokMale, kLATTICE_MORPH_REGION_VOK_LEGS), 0.5f);
    EXPECT_EQ(body.GetMorphValEnd(kVokMale, kLATTICE_MORPH_REGION_INVALID_REGION), 0.0f);

    // The tables are loaded and hold ranges for persons, so the zeros below come from the species
    // and not from missing data.
    for (const eSpecies pet : {kLargeDog, kSmallDog, kCat}) {
        SCOPED_TRACE(pet);
        EXPECT_EQ(face.GetNumTargetIndices(pet, kMORPH_TARGET_REGION_VOK_EYES), 0);
        EXPECT_EQ(face.GetMorphValEnd(pet, kMORPH_TARGET_REGION_VOK_EYES), 0.0f);
        EXPECT_EQ(body.GetMorphValEnd(pet, kLATTICE_MORPH_REGION_VOK_HEAD), 0.0f);
        EXPECT_EQ(body.GetMorphValNormal(pet, kLATTICE_MORPH_REGION_VOK_HEAD), 0.0f);
        // No range: the slider stands at 0 rather than at NaN.
        EXPECT_EQ(face.ConvertMorphValToScale(1.0f, pet, kMORPH_TARGET_REGION_VOK_EYES), 0.0f);
        EXPECT_EQ(body.ConvertMorphValToScale(1.0f, pet, kLATTICE_MORPH_REGION_VOK_HEAD), 0.0f);
    }
}

TEST_F(MorphUtilitiesTest, ASingletonMadeBeforeTheImageLoadsReadsItOnceItHas)
{
    // Both references are taken while no tables are loaded. The getters have to look the tables up
    // at each call: values copied on construction would stay 0 after the image arrives.
    const MorphTargetParam& face = *MorphTargetParam::Instance();
    const LatticeParam& body = *LatticeParam::Instance();
    EXPECT_EQ(face.GetMorphValEnd(kVokMale, kMORPH_TARGET_REGION_VOK_EYES), 0.0f);
    EXPECT_EQ(body.GetMorphValEnd(kVokMale, kLATTICE_MORPH_REGION_VOK_HEAD), 0.0f);
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    EXPECT_EQ(face.GetMorphValEnd(kVokMale, kMORPH_TARGET_REGION_VOK_EYES), 2.0f);
    EXPECT_EQ(body.GetMorphValEnd(kVokMale, kLATTICE_MORPH_REGION_VOK_HEAD), 4.0f);
    EXPECT_EQ(MorphTargetParam::Instance(), &face);
}

// Tables with two facial positions and one lattice region: what they lack
// reads 0 and picks nothing, rather than reading past the lists.
TEST_F(MorphUtilitiesTest, ShortTuningListsPickNothing)
{
    AppearanceTablesData tables = Tables();
    // With fewer than three positions the whole face range reads 0, even though the first two
    // values are there. The lattice list keeps its first entry, the head's, so only the other
    // regions go missing.
    tables.typeInfo->morphTargetValues = {-1.0f, 1.0f};
    tables.typeInfo->latticeMorph.resize(1);
    ASSERT_NE(EnterAppearance(tables), nullptr);
    const MorphTargetParam& face = *MorphTargetParam::Instance();
    EXPECT_EQ(face.GetMorphValStart(kVokMale, kMORPH_TARGET_REGION_VOK_EYES), 0.0f);
    EXPECT_EQ(face.GetMorphValEnd(kVokMale, kMORPH_TARGET_REGION_VOK_EYES), 0.0f);
    EXPECT_EQ(face.ConvertMorphValToScale(0.5f, kVokMale, kMORPH_TARGET_REGION_VOK_EYES), 0.0f);
    EXPECT_EQ(LatticeParam::Instance()->GetMorphValEnd(kVokMale, kLATTICE_MORPH_REGION_VOK_LEGS), 0.0f);

    const MorphUtilities u(m_list, kVokMale);
    ExpectPicked(Facial(u, 0.5f), {-1, 0, -1, 0});
    ExpectPicked(Body(u, 0.5f, kLATTICE_MORPH_REGION_VOK_LEGS), {-1, 0, -1, 0});
    ExpectPicked(Head(u, 0.0f), {0, 1.0f, 1, 0});  // the head's region is there

    ERModel* const legs = Part(kVOK_LOWERBODY_MORVO, {2, 2});
    // The marker shows that a refused slider writes nothing at all: the call returns false before
    // it clears any weight of the lattice.
    Fill(legs, 0.5f);
    MorphUtilities withModels(m_list, kVokMale);
    EXPECT_FALSE(withModels.ApplyVokBodyLatticeToBodyPart(kVOK_LOWERBODY_MORVO, kLATTICE_MORPH_REGION_VOK_LEGS,
                                                          LatticeParam::kMORPH_LATTICE_LEGS, 0.5f));
    EXPECT_EQ(Weights(legs, 1), (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(MorphUtilitiesTest, EachLatticeSetUsesTheSecondModelLatticeOnlyForItsParts)
{
    // The index depends on the part and the lattice together, not on the part alone: 31 uses its
    // lattice 1 for the legs but 0 for the torso, and 26 uses 1 for the torso but 0 for the head.
    // Pairs without a second lattice fall back to 0.
    const struct {
        int32_t part;
        LatticeParam::eMorphLattice lattice;
        int32_t index;
    } cases[] = {
        {39, LatticeParam::kMORPH_LATTICE_ARM_SECOND, 1}, {35, LatticeParam::kMORPH_LATTICE_ARM_SECOND, 1},
        {30, LatticeParam::kMORPH_LATTICE_ARM_SECOND, 0}, {39, LatticeParam::kMORPH_LATTICE_ARM_FIRST, 0},
        {26, LatticeParam::kMORPH_LATTICE_TORSO, 1},      {34, LatticeParam::kMORPH_LATTICE_TORSO, 1},
        {31, LatticeParam::kMORPH_LATTICE_TORSO, 0},      {36, LatticeParam::kMORPH_LATTICE_TORSO, 0},
        {31, LatticeParam::kMORPH_LATTICE_LEGS, 1},       {30, LatticeParam::kMORPH_LATTICE_LEGS, 0},
        {26, LatticeParam::kMORPH_LATTICE_HEAD, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MorphUtilities::GetLatticeIndex(eBodyPart(c.part), c.lattice), c.index) << c.part << " " << c.lattice;

    // One event type serves lattice and facial sliders alike. Each converter answers INVALID for a
    // region of the other kind, so the eyes have no lattice here and the head has no facial target
    // below.
    const std::pair<Region, eLatticeMorphRegion> lattices[] = {
        {DovEventMorphCharacter::VOK_HEAD, kLATTICE_MORPH_REGION_VOK_HEAD},
        {DovEventMorphCharacter::VOK_TORSO, kLATTICE_MORPH_REGION_VOK_TORSO},
        {DovEventMorphCharacter::VOK_ARMS, kLATTICE_MORPH_REGION_VOK_ARMS},
        {DovEventMorphCharacter::VOK_LEGS, kLATTICE_MORPH_REGION_VOK_LEGS},
        {DovEventMorphCharacter::VOK_EYES, kLATTICE_MORPH_REGION_INVALID_REGION},
    };
    for (const auto& [event, region] : lattices)
        EXPECT_EQ(LatticeParam::ConvertEventRegionToLatticeParamRegion(event), region) << event;
    const std::pair<Region, eMorphTargetRegion> faces[] = {
        {DovEventMorphCharacter::VOK_EYES, kMORPH_TARGET_REGION_VOK_EYES},
        {DovEventMorphCharacter::VOK_LIPS, kMORPH_TARGET_REGION_VOK_MOUTH},
        {DovEventMorphCharacter::VOK_CHIN, kMORPH_TARGET_REGION_VOK_CHIN},
        {DovEventMorphCharacter::VOK_HEAD, kMORPH_TARGET_REGION_INVALID_REGION},
        {DovEventMorphCharacter::PET_EYES, kMORPH_TARGET_REGION_INVALID_REGION},
    };
    for (const auto& [event, region] : faces)
        EXPECT_EQ(MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(event), region) << event;
}

TEST_F(MorphUtilitiesTest, TheLegsSliderWeightsOnlyTheLowerBodysLegLattice)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    ERModel* const legs = Part(kVOK_LOWERBODY_MORVO, {2, 2});
    ERModel* const torso = Part(kVOK_TORSO_MORVO, {2, 2});
    Fill(legs, 0.5f);
    Fill(torso, 0.5f);
    MorphUtilities u(m_list, kVokMale);
    // Keyframe 1 takes 0.25, the distance below neutral, and keyframe 0 is written to 0. Clearing
    // the others matters when a slider crosses neutral, as the opposite shape would otherwise stay
    // mixed in.
    u.ApplyLattice(DovEventMorphCharacter::VOK_LEGS, -0.25f);
    EXPECT_EQ(Weights(legs, 1), (std::vector<float>{0.0f, 0.25f})) << "keyframe 1 below neutral, the rest 0";
    EXPECT_EQ(Weights(legs, 0), (std::vector<float>{0.5f, 0.5f})) << "the torso slider's lattice";
    EXPECT_EQ(Weights(torso, 0), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(Weights(torso, 1), (std::vector<float>{0.5f, 0.5f}));
    // A region that maps to no lattice must leave the weights of the last slider as they are, not
    // reset them.
    u.ApplyLattice(DovEventMorphCharacter::VOK_NONE, 1.0f);
    EXPECT_EQ(Weights(legs, 1), (std::vector<float>{0.0f, 0.25f}));
}

TEST_F(MorphUtilitiesTest, TheHeadSliderLeavesAModelWithTooFewHeadKeyframesAlone)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    ERModel* const head = Part(kVOK_HEAD_MORVO, {4});
    // The tuning names four head keyframes and the hat has three. It is skipped as a whole, even
    // though keyframe 2, the only one that 2.25 gives weight to, exists in it.
    ERModel* const hat = Part(kVOK_HAT_MORVO, {3});
    ERModel* const belt = Part(kVOK_BELT_MORVO, {4});
    for (ERModel* model : {head, hat, belt}) Fill(model, 0.5f);
    MorphUtilities u(m_list, kVokFemale);
    u.ApplyLattice(DovEventMorphCharacter::VOK_HEAD, 2.25f);
    // At 2.25 the neutral shape's share of 0.75 has no keyframe to go to, so the written weights
    // add up to 0.25 and not to 1.
    EXPECT_EQ(Weights(head, 0), (std::vector<float>{0.0f, 0.0f, 0.25f, 0.0f}));
    EXPECT_EQ(Weights(hat, 0), (std::vector<float>{0.5f, 0.5f, 0.5f})) << "three of the four keyframes";
    EXPECT_EQ(Weights(belt, 0), (std::vector<float>(4, 0.5f))) << "the belt takes no head lattice";
    // ApplyLattice clamps first, so 9 acts as 4 and gives keyframe 3 full weight. The bare picking
    // function would answer -1 for a value beyond the range.
    u.ApplyLattice(DovEventMorphCharacter::VOK_HEAD, 9.0f);
    EXPECT_EQ(Weights(head, 0), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f})) << "clamped to the range's end";
}

TEST_F(MorphUtilitiesTest, AllSlidersApplyTheDescriptionsValuesOfTheirRegions)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    ERModel* const legs = Part(kVOK_LOWERBODY_MORVO, {2, 2});
    ERModel* const sleeves = Part(kVOK_SLEEVES_MORVO, {2, 2});
    // The head part carries two lattices of different kinds: the head's own with four keyframes
    // comes first, then the torso's with two, so the two sliders write to the same model without
    // meeting.
    ERModel* const head = Part(kVOK_HEAD_MORVO, {4, 2});
    DovVokDescription description(true);
    // Each region gets a different value, so a slider applied to the wrong lattice would show up
    // in the weights: 4 is the head's end, 0.5 lies above neutral, and -1 and -0.25 lie below it
    // at different distances.
    description.LatticeMorphValue(kLATTICE_MORPH_REGION_VOK_HEAD) = 4.0f;
    description.LatticeMorphValue(kLATTICE_MORPH_REGION_VOK_TORSO) = 0.5f;
    description.LatticeMorphValue(kLATTICE_MORPH_REGION_VOK_ARMS) = -1.0f;
    description.LatticeMorphValue(kLATTICE_MORPH_REGION_VOK_LEGS) = -0.25f;
    MorphUtilities u(m_list, kVokMale);
    // A null description is accepted and leaves the legs at weight 0, where the loaded models
    // start.
    u.ApplyAllLatticeMorphs(nullptr);
    EXPECT_EQ(Weights(legs, 1), (std::vector<float>{0.0f, 0.0f}));
    u.ApplyAllLatticeMorphs(&description);
    EXPECT_EQ(Weights(legs, 0), (std::vector<float>{0.5f, 0.0f})) << "torso";
    EXPECT_EQ(Weights(legs, 1), (std::vector<float>{0.0f, 0.25f})) << "legs";
    // The arms are the one region here that drives two lattices of the same part: -1 gives
    // keyframe 1 full weight in both.
    EXPECT_EQ(Weights(sleeves, 0), (std::vector<float>{0.0f, 1.0f})) << "arms, first lattice";
    EXPECT_EQ(Weights(sleeves, 1), (std::vector<float>{0.0f, 1.0f})) << "arms, second lattice";
    EXPECT_EQ(Weights(head, 0), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f})) << "head";
    EXPECT_EQ(Weights(head, 1), (std::vector<float>{0.5f, 0.0f})) << "the head part's torso lattice";
}

}  // namespace
