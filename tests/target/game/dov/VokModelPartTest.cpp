// The body-part models and the skin quadrant textures of a person: loading
// and dropping a part's model, the classes' start flags and seam
// neighbours, where a part's texture coordinates land in its quadrant and
// which shader draws beside it, the face's morph targets, and the quadrant
// textures' sizes, unique names and compositing.
#include "common/engine/resource/ERModel.h"
#include "target/game/cheats/CheatVariables.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/dov/VokModelPart.h"
#include "target/game/dov/VokTexturePart.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EIStaticModel.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "tests/target/game/dov/AppearanceImage.h"
#include "tests/target/game/dov/SkinWorld.h"
#include "tools/ModelWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Character;

namespace {

// Models, morph targets and textures are found by the id CalcId makes from a name, so a string
// spelled the same in two places here means the same resource.
uint32_t Id(const std::string& name)
{
    return EResourceManager::CalcId(name.c_str());
}

// The head's clothing set lists its model, then three morph targets for
// each of chin, eyes, mouth and nose (model codes 1 to 4, three styles each).
std::vector<uint32_t> HeadModels()
{
    // The order is what GetMorphTargetResID reads back: index 0 is the head, 1 to 3 the chin, 4 to
    // 6 the eyes, 7 to 9 the mouth and 10 to 12 the nose. Moving a region changes which ids the
    // eyes tests get.
    std::vector<uint32_t> ids = {Id("head")};
    for (const char* region : {"chin", "eyes", "mouth", "nose"}) {
        for (int i = 0; i < 3; ++i) ids.push_back(Id(std::string(region) + std::to_string(i)));
    }
    return ids;
}

AppearanceTablesData Tables()
{
    AppearanceTablesData t;
    // The fifteen names stand in body part order, matching the values 26 to 40 that the class
    // table below uses.
    AppearanceTypeInfoTable& info = t.typeInfo.emplace(
        AppearanceImage::TypesNamed({"Head", "Face", "Hair", "Glasses", "Torso", "Legs", "Feet", "Hat", "Jewels",
                                     "Bangle", "Belt", "Top", "Bottom", "Sleeves", "Unused"}));
    AppearanceModel code;
    code.styles = {{"a"}, {"b"}, {"c"}};
    // Five model codes with three styles each: code 0 is the head itself and codes 1 to 4 are the
    // four face regions listed in HeadModels.
    info.bodyPartTypeInfo[0].models = {code, code, code, code, code};
    info.typeCode = {"am", "af"};
    // Target i of a region is fully weighted at value i of this list. A slider at -1 therefore
    // picks the first target and at 1 the second; the third would need a value above 1.
    info.morphTargetValues = {-1.0f, 1.0f, 2.0f};
    info.morphTargetValueNormal = 0.0f;
    AppearanceParts& male = t.male.emplace();
    AppearanceClothingSet head = AppearanceImage::Set("face");
    head.models = HeadModels();
    male.bodyparts[0] = {head};
    // Women appear in the coordinates test alone and wear no models there, so their table exists
    // but holds no clothing sets.
    t.female.emplace();
    return t;
}

class VokModelPartTest : public SkinWorld {
protected:
    // The eyes' morph targets load from the disc, so a load shows in the cache.
    std::vector<ResourceEntry> DiscEntries() const override
    {
        std::vector<ResourceEntry> entries;
        for (int i = 0; i < 3; ++i) {
            std::vector<uint8_t> bytes;
            EXPECT_TRUE(BuildModelEntry("", 69, ModelFields{}, bytes).Ok());
            // The names must match the eyes ids in HeadModels, or the head's clothing set would
            // point at targets the disc does not have.
            entries.push_back(KindEntry("models", "eyes" + std::to_string(i), bytes));
        }
        return entries;
    }

    void SetUp() override
    {
        SkinWorld::SetUp();
        // The manager is opened under the same name that KindEntry files the eyes under, and the
        // base class has already run by then.
        _modelman.Init("models");
        m_tables.Enter(Tables());
    }
    void TearDown() override
    {
        // A part's model leaves the manager: the test's reference is released here.
        for (ERModel* model : m_models) {
            // Persons are locals of the test body, so they are gone by now. A model still managed
            // is left to the manager's Shutdown, which has to come after this loop because the
            // loop still asks each model whether it is managed.
            if (!model->IsManaged()) model->DelRef();
        }
        m_models.clear();
        m_tables.Leave();
        _modelman.Shutdown();
        // The flag is global and the quadrant size test sets it. Clearing it here also covers a
        // run where a failed ASSERT leaves that test early, so later tests don't inherit it.
        GetULMGlobals()->Cheats.m_display_game_assets_in_dov = false;
        SkinWorld::TearDown();
    }

    // Registers an empty model under the id of its name and remembers the pointer for TearDown.
    // The caller can still change the returned model, for example make it weldable, before a part
    // takes it.
    ERModel* AddModel(const std::string& name)
    {
        auto* const model = new ERModel;
        EXPECT_TRUE(_modelman.AddResource(model, Id(name))) << name;
        m_models.push_back(model);
        return model;
    }

    // A person whose parts of these body parts are registered and described.
    // The parts outlive the model, which frees their models as it goes.
    struct Person {
        // Members are destroyed in reverse order of declaration: first the model, then the
        // description it was given, then the parts. Keep this order, as the model holds plain
        // pointers to the others.
        std::vector<std::unique_ptr<VokModelPart>> parts;
        std::unique_ptr<DovVokDescription> description;
        VokModelMorvo model;

        Person(bool male, std::initializer_list<eBodyPart> bodyParts)
            : description(std::make_unique<DovVokDescription>(male))
        {
            for (const eBodyPart bodyPart : bodyParts) {
                // The unique_ptr takes over the part that CreateInstance returns; Init then
                // registers it with the model, which is how Part finds it.
                parts.emplace_back(VokModelPart::CreateInstance(bodyPart));
                parts.back()->Init(&model, true);
            }
            // The description is set last, when the parts are already registered with the model.
            model.SetVokDescription(description.get());
        }
        // Ask only for body parts that were passed to the constructor, since the pointer is
        // dereferenced without a check.
        VokModelPart& Part(eBodyPart bodyPart) { return *model.GetVokModelPart(bodyPart); }
    };

    AppearanceImage m_tables;
    std::vector<ERModel*> m_models;
};

// ChangeModel's result tells whether anything changed: false for 0 on an empty part and for the id
// already worn, true for a new id and for 0 on a part that has a model.
TEST_F(VokModelPartTest, ChangeModelLoadsOnlyAnotherModelAndIdZeroEmptiesThePart)
{
    AddModel("tunic");
    AddModel("vest");
    Person person(true, {kVOK_TORSO_MORVO});
    VokModelPart& torso = person.Part(kVOK_TORSO_MORVO);
    EXPECT_FALSE(torso.ChangeModel(0, false, false, false)) << "an empty part stays empty";

    ASSERT_TRUE(torso.ChangeModel(Id("tunic"), false, false, false));
    // Kept so that the repeated call below can be shown to leave the same instance in place, not
    // an equal one loaded afresh.
    EIStaticModel* const instance = torso.GetModel();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(torso.GetCurrentModelID(), Id("tunic"));
    EXPECT_TRUE(torso.GetModelFlag(VokModelPart::kFlagModified));
    EXPECT_TRUE(torso.GetModelFlag(VokModelPart::kFlagModelReplaced));
    EXPECT_FALSE(instance->GetModel()->IsManaged()) << "each part deforms a copy of its own";

    EXPECT_FALSE(torso.ChangeModel(Id("tunic"), false, false, false));
    EXPECT_EQ(torso.GetModel(), instance) << "the model loaded already is kept";

    EXPECT_TRUE(torso.ChangeModel(Id("vest"), false, false, false));
    EXPECT_EQ(torso.GetCurrentModelID(), Id("vest"));
    EXPECT_TRUE(torso.ChangeModel(0, false, false, false));
    EXPECT_EQ(torso.GetModel(), nullptr);
    for (const int32_t flag : {1, 2, 3, 4}) EXPECT_FALSE(torso.GetModelFlag(flag)) << flag;
}

TEST_F(VokModelPartTest, AFinalPartIsNeitherWeldedNorSkinnedNorRebuiltAgain)
{
    // Both models are weldable and do weld in the first half of the test, so the refusals in the
    // second half can come only from the hair having become final.
    for (const char* name : {"crown", "bob"}) AddModel(name)->m_mdfData.weldable = true;
    Person man(true, {kVOK_HEAD_MORVO, kVOK_HAIR_MORVO});
    VokModelPart& head = man.Part(kVOK_HEAD_MORVO);
    VokModelPart& hair = man.Part(kVOK_HAIR_MORVO);
    ASSERT_TRUE(head.ChangeModel(Id("crown"), false, false, false));
    ASSERT_TRUE(hair.ChangeModel(Id("bob"), false, false, false));
    EXPECT_TRUE(head.GetModelFlag(VokModelPart::kFlagSkinApplied));
    EXPECT_TRUE(head.GetModel()->GetModel()->m_modelUVTransformed) << "skinning maps the coordinates";
    // Loading leaves a part marked as modified. Rebuilding clears the mark, so the marks checked
    // after the weld are the weld's own.
    head.RebuildModified();
    hair.RebuildModified();
    EXPECT_FALSE(head.GetModelFlag(VokModelPart::kFlagModified));

    // Welded later: both sides are marked for their rebuild.
    head.WeldSharedVertices(kVOK_HAIR_MORVO, false);
    EXPECT_TRUE(head.GetModelFlag(VokModelPart::kFlagModified));
    EXPECT_TRUE(hair.GetModelFlag(VokModelPart::kFlagModified));
    // Both marks are cleared once more, so that the refused welds below start from unmarked parts.
    hair.RebuildModified();
    head.RebuildModified();

    // This is what makes a part final: its morph data is freed and kFlagMorphDataFreed records it.
    hair.DeallocateMorphResources();
    EXPECT_TRUE(hair.GetModelFlag(VokModelPart::kFlagMorphDataFreed));
    head.WeldSharedVertices(kVOK_HAIR_MORVO, false);
    EXPECT_FALSE(head.GetModelFlag(VokModelPart::kFlagModified)) << "no weld with a final part";
    EXPECT_FALSE(hair.GetModelFlag(VokModelPart::kFlagModified));
    // The flag is cleared by hand to give ApplySkin something to do. That it stays clear
    // afterwards shows the call returned without skinning.
    hair.SetModelFlag(VokModelPart::kFlagSkinApplied, false);
    hair.ApplySkin();
    EXPECT_FALSE(hair.GetModelFlag(VokModelPart::kFlagSkinApplied)) << "a final part is not skinned again";
    // The same pair from the other side: now the final part starts the weld, and the head, which
    // is not final, must stay unmarked too.
    hair.WeldSharedVertices(kVOK_HEAD_MORVO, false);
    EXPECT_FALSE(head.GetModelFlag(VokModelPart::kFlagModified)) << "nor welds to others";
}

// The parts a lattice pass marks are not the torso's seam neighbours from the class table: the
// belt is marked though it shares no listed seam, while the sleeves do share one and are not
// marked.
TEST_F(VokModelPartTest, APartsLatticePassMarksTheNeighboursItBendsButNoFinalOne)
{
    const eBodyPart all[] = {kVOK_HEAD_MORVO, kVOK_HAIR_MORVO,      kVOK_TORSO_MORVO,
                             kVOK_BELT_MORVO, kVOK_LOWERBODY_MORVO, kVOK_SLEEVES_MORVO};
    Person man(true, {kVOK_HEAD_MORVO, kVOK_HAIR_MORVO, kVOK_TORSO_MORVO, kVOK_BELT_MORVO, kVOK_LOWERBODY_MORVO,
                      kVOK_SLEEVES_MORVO});
    for (const eBodyPart bodyPart : all) {
        // The enum value makes each name unique, so the head, with value 26, wears "model26".
        const std::string name = "model" + std::to_string(int(bodyPart));
        AddModel(name)->m_mdfData.weldable = true;
        ASSERT_TRUE(man.Part(bodyPart).ChangeModel(Id(name), false, false, false));
        // Rebuilding right after loading clears the modified mark that ChangeModel sets, which
        // would otherwise hide whether the pass set it.
        man.Part(bodyPart).RebuildModified();
    }
    // The hair has to be final before the pass runs; its false mark below depends on it.
    man.Part(kVOK_HAIR_MORVO).DeallocateMorphResources();
    man.Part(kVOK_TORSO_MORVO).ApplyLatticeMorphing();
    const struct {
        eBodyPart bodyPart;
        bool modified;
    } marks[] = {{kVOK_HEAD_MORVO, true}, {kVOK_HAIR_MORVO, false},     {kVOK_TORSO_MORVO, true},
                 {kVOK_BELT_MORVO, true}, {kVOK_LOWERBODY_MORVO, true}, {kVOK_SLEEVES_MORVO, false}};
    for (const auto& m : marks)
        EXPECT_EQ(man.Part(m.bodyPart).GetModelFlag(VokModelPart::kFlagModified), m.modified) << m.bodyPart;
}

TEST_F(VokModelPartTest, SleevesMustHaveAModelUnlessTheirSetHasNone)
{
    Person man(true, {kVOK_SLEEVES_MORVO, kVOK_GLASSES_MORVO});
    // Both parts are still empty here, so the two answers differ by class alone. The sleeves pass
    // as soon as a model is loaded below.
    EXPECT_FALSE(man.Part(kVOK_SLEEVES_MORVO).VerifyRequiredModels());
    EXPECT_TRUE(man.Part(kVOK_GLASSES_MORVO).VerifyRequiredModels()) << "glasses are optional";
    AddModel("cuffs");
    ASSERT_TRUE(man.Part(kVOK_SLEEVES_MORVO).ChangeModel(Id("cuffs"), false, false, false));
    EXPECT_TRUE(man.Part(kVOK_SLEEVES_MORVO).VerifyRequiredModels());
}

TEST_F(VokModelPartTest, EachClassHasItsStartFlagsAndSeamNeighbours)
{
    constexpr uint32_t kNone = VokModelPart::kNoConnection;
    // The neighbours are compared in order, not as a set. Each seam stands in both rows, as with
    // 26 listing 28 and 28 listing 26. The last three rows show that 40, 41 and 0 all give the
    // unused body part.
    const struct {
        int32_t asked;
        eBodyPart type;
        unsigned int flags;
        std::vector<uint32_t> connections;
    } classes[] = {
        {26, kVOK_HEAD_MORVO, 0x3C0, {28, 30, 33}},
        {27, kVOK_FACIALFEATURE_MORVO, 0x2C0, {}},
        {28, kVOK_HAIR_MORVO, 0x2C0, {26, 33}},
        {29, kVOK_GLASSES_MORVO, 0x280, {}},
        {30, kVOK_TORSO_MORVO, 0x2C0, {31, 26, 39}},
        {31, kVOK_LOWERBODY_MORVO, 0x200, {30, 32}},
        {32, kVOK_SHOES_MORVO, 0x000, {31}},
        {33, kVOK_HAT_MORVO, 0x2C0, {28, 26}},
        {34, kVOK_NECKLACE_EARRING_MORVO, 0x2C0, {}},
        {35, kVOK_ARM_ACCESSORY_MORVO, 0x200, {}},
        {36, kVOK_BELT_MORVO, 0x200, {}},
        {37, kVOK_ADDON_UPPER_BODY_MORVO, 0x0C0, {}},
        {38, kVOK_ADDON_LOWER_BODY_MORVO, 0x000, {}},
        {39, kVOK_SLEEVES_MORVO, 0x280, {30}},
        {40, kVOK_UNUSED_BODY_PART_MORVO, 0x000, {}},
        {41, kVOK_UNUSED_BODY_PART_MORVO, 0x000, {}},
        {0, kVOK_UNUSED_BODY_PART_MORVO, 0x000, {}},
    };
    for (const auto& c : classes) {
        // The part is never given to Init, so the flags read are those it was created with.
        const std::unique_ptr<VokModelPart> part(VokModelPart::CreateInstance(eBodyPart(c.asked)));
        EXPECT_EQ(part->GetType(), c.type) << c.asked;
        EXPECT_EQ(part->GetModelFlags().value, c.flags) << c.asked;
        uint32_t list[3];
        // Starts at a value no row expects, so a call that left the count alone would be noticed.
        uint32_t count = 99;
        part->GetWeldableBodyPartConnections(list, count, 3);
        std::vector<uint32_t> expected = c.connections;
        EXPECT_EQ(std::vector<uint32_t>(list, list + count), expected) << c.asked;
        // Slots past the count must hold kNone. The hair's two neighbours {26, 33} are thus
        // expected as {26, 33, kNone}.
        expected.resize(3, kNone);
        EXPECT_EQ(std::vector<uint32_t>(list, list + 3), expected) << c.asked;
        // An array too small for the whole list gets no partial list. The hair has two neighbours,
        // so with room for one the count is 0 and the slot holds kNone.
        if (c.connections.size() > 1) {
            uint32_t one[1] = {0};
            part->GetWeldableBodyPartConnections(one, count, 1);
            EXPECT_EQ(count, 0u) << c.asked;
            EXPECT_EQ(one[0], kNone) << c.asked;
        }
    }
}

TEST_F(VokModelPartTest, APartsCoordinatesLandInItsRectangleAndTheAlternativeShaderFollowsTheSex)
{
    Person man(true, {kVOK_HEAD_MORVO, kVOK_HAIR_MORVO, kVOK_GLASSES_MORVO, kVOK_HAT_MORVO});
    Person woman(false, {kVOK_HEAD_MORVO, kVOK_HAIR_MORVO, kVOK_FACIALFEATURE_MORVO});
    // A row whose scale is left at zero checks the shader alone. A man's and a woman's hair share
    // one rectangle and differ just in the shader. Scaled and then translated, the glasses cover 0
    // to 0.25 across and 0.25 to 0.5 down.
    const struct {
        const char* what;
        VokModelPart& part;
        uint32_t shader;
        float scale[2], translate[2], altScale[2], altTranslate[2];
    } cases[] = {
        {"glasses", man.Part(kVOK_GLASSES_MORVO), 0, {0.25f, 0.25f}, {0.0f, 0.25f}, {0, 0}, {0, 0}},
        {"a man's hair", man.Part(kVOK_HAIR_MORVO), 0x75AD240F, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.5f, 0.5f}, {0, 0}},
        {"a woman's hair", woman.Part(kVOK_HAIR_MORVO), 0x568CA34B, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.5f, 0.5f}, {0, 0}},
        {"a woman's facial feature", woman.Part(kVOK_FACIALFEATURE_MORVO), 0x4CC81175, {}, {}, {}, {}},
        {"a man's hat", man.Part(kVOK_HAT_MORVO), 0xB428EA82, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        EVec2 scale;
        EVec2 translate;
        // Filled with 9 so that the zeros expected for the glasses prove the method writes these
        // outputs even when there is no alternative shader.
        EVec2 altScale(9.0f, 9.0f);
        EVec2 altTranslate(9.0f, 9.0f);
        uint32_t shader = 1;
        c.part.GetModelUVTransformParameters(scale, translate, shader, altScale, altTranslate);
        EXPECT_EQ(shader, c.shader) << c.what;
        if (c.scale[0] == 0.0f) continue;
        EXPECT_EQ(scale.x, c.scale[0]) << c.what;
        EXPECT_EQ(scale.y, c.scale[1]) << c.what;
        EXPECT_EQ(translate.x, c.translate[0]) << c.what;
        EXPECT_EQ(translate.y, c.translate[1]) << c.what;
        EXPECT_EQ(altScale.x, c.altScale[0]) << c.what;
        EXPECT_EQ(altScale.y, c.altScale[1]) << c.what;
        EXPECT_EQ(altTranslate.x, c.altTranslate[0]) << c.what;
        EXPECT_EQ(altTranslate.y, c.altTranslate[1]) << c.what;
    }
}

TEST_F(VokModelPartTest, AFaceValueWithoutSecondaryWeightLoadsAndWeightsOnlyThePrimaryTarget)
{
    AddModel("head");
    Person man(true, {kVOK_HEAD_MORVO});
    VokModelPart& head = man.Part(kVOK_HEAD_MORVO);
    // Asked before any model is loaded: the morph targets are known from the clothing set in the
    // tables, not from the part's current model.
    ASSERT_TRUE(head.ClothingSetHasMorphTargets());
    uint32_t ids[3];
    head.GetMorphTargetResID(kMORPH_TARGET_REGION_VOK_EYES, ids, 3);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + 3), (std::vector<uint32_t>{Id("eyes0"), Id("eyes1"), Id("eyes2")}));

    ASSERT_TRUE(head.ChangeModel(Id("head"), false, false, false));
    const ERModel* const model = head.GetModel()->GetModel();
    // 1 weights the second target fully and the third by exactly 0.
    head.ApplyMorphTargetsToRegion(kMORPH_TARGET_REGION_VOK_EYES, 1.0f, false);
    ASSERT_NE(model->GetUserSelectedMorphTarget(0), nullptr);
    // Selected slots are filled by weight, not by style number: slot 0 holds eyes1 because that is
    // the one weighted target. Browse slots differ, as there slot n holds style n.
    EXPECT_EQ(model->GetUserSelectedMorphTarget(0)->GetResId(), Id("eyes1"));
    EXPECT_EQ(model->GetUserSelectedMorphTargetWeight(0), 1.0f);
    EXPECT_EQ(model->GetUserSelectedMorphTarget(1), nullptr);
    EXPECT_FALSE(_modelman.IsLoaded(Id("eyes2"))) << "the unweighted target is never loaded";
    EXPECT_FALSE(_modelman.IsLoaded(Id("eyes0")));
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(model->GetCurrentBrowseMorphTarget(slot), nullptr) << slot;
}

TEST_F(VokModelPartTest, EnteringAFaceRegionLoadsItsTargetsForBrowsingAndLeavingKeepsTheWeightedOnes)
{
    const struct {
        eBodyPart bodyPart;
        int32_t start;
    } starts[] = {{kVOK_HEAD_MORVO, 0},        {kVOK_HAIR_MORVO, 9},         {kPET_HEAD, 4},
                  {kPET_EYES_REGION_BEARD, 7}, {kPET_SNOUT_REGION_BEARD, 8}, {kVOK_TORSO_MORVO, 9}};
    for (const auto& s : starts) EXPECT_EQ(VokModelMorvo::GetMorphRegionStart(s.bodyPart), s.start) << s.bodyPart;

    AddModel("head");
    Person man(true, {kVOK_HEAD_MORVO});
    VokModelPart& head = man.Part(kVOK_HEAD_MORVO);
    ASSERT_TRUE(head.ChangeModel(Id("head"), false, false, false));
    ERModel* const model = head.GetModel()->GetModel();
    // In this test SetupPostMorphRegion is the call for entering a region and SetupPreMorphRegion
    // the one for leaving it. Entering puts the region's three targets into the browse slots in
    // style order, weighted or not.
    head.SetupPostMorphRegion(kMORPH_TARGET_REGION_VOK_EYES);
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_NE(model->GetCurrentBrowseMorphTarget(slot), nullptr) << slot;
        EXPECT_EQ(model->GetCurrentBrowseMorphTarget(slot)->GetResId(), Id("eyes" + std::to_string(slot)));
    }
    // A slider at -1 weights the first target alone.
    head.HandleMorphTargetEvent(DovEventMorphCharacter(DovEventMorphCharacter::VOK_EYES, -1.0f));
    EXPECT_EQ(model->GetCurrentBrowseMorphTargetWeight(0), 1.0f);
    EXPECT_EQ(model->GetCurrentBrowseMorphTargetWeight(1), 0.0f);
    // Had the face taken this event, the value 1 would have moved the weight from the first target
    // to the second, so the unchanged 1.0 shows it was ignored.
    head.HandleMorphTargetEvent(DovEventMorphCharacter(DovEventMorphCharacter::VOK_TORSO, 1.0f));
    EXPECT_EQ(model->GetCurrentBrowseMorphTargetWeight(0), 1.0f) << "a body region is not the face's";

    // Leaving turns the browsed choice into the selected one: eyes0, weighted by the slider at -1,
    // moves to selected slot 0 and the three browse slots are emptied.
    head.SetupPreMorphRegion(kMORPH_TARGET_REGION_VOK_EYES);
    ASSERT_NE(model->GetUserSelectedMorphTarget(0), nullptr);
    EXPECT_EQ(model->GetUserSelectedMorphTarget(0)->GetResId(), Id("eyes0"));
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(model->GetCurrentBrowseMorphTarget(slot), nullptr) << slot;
}

TEST_F(VokModelPartTest, QuadrantsAreCharacterCreationOrGameSizedAndEightBitPalettised)
{
    const struct {
        const char* what;
        bool gameAssets;
        bool highRes;
        uint16_t side;
    } cases[] = {
        {"character creation", false, true, 256},
        {"character creation showing the game's assets", true, true, 128},
        {"in game", false, false, 128},
    };
    for (const auto& c : cases) {
        // Set before Create, which is where the size is chosen.
        GetULMGlobals()->Cheats.m_display_game_assets_in_dov = c.gameAssets;
        Person person(true, {});
        VokTexturePart& quadrant = *person.model.GetTexturePart(kVOKPARTS_MAP_LR);
        quadrant.Create("Ann_Lee", c.highRes);
        ASSERT_NE(quadrant.GetTexture(), nullptr) << c.what;
        const ETextureDef& def = quadrant.GetTexture()->GetTexture()->GetTextureDef();
        EXPECT_EQ(def.xsize, c.side) << c.what;
        EXPECT_EQ(def.ysize, c.side) << c.what;
        EXPECT_EQ(def.bitsPerImagePixel, 8) << c.what;
        EXPECT_EQ(def.paletteSize, 256) << c.what;
        EXPECT_EQ(def.imageFormat, 138) << c.what;
        // Looks at three bits and ignores the rest: 0x80 must be set, 0x02 and 0x01 must be clear.
        EXPECT_EQ(def.flags & 0x83u, 0x80u) << c.what;
        // One byte per texel plus a palette of 256 entries of 4 bytes: 256 * 256 + 1024 = 66560
        // for the large size and 128 * 128 + 1024 = 17408 for the small one.
        EXPECT_EQ(quadrant.GetTexture()->GetResSize(), uint32_t(c.side) * c.side + 1024) << c.what;
        EXPECT_STREQ(quadrant.GetQuadrantName(), "clr") << c.what;
    }
}

TEST_F(VokModelPartTest, ASecondPersonOfTheSameNameNumbersTheBaseName)
{
    Person first(true, {});
    Person second(true, {});
    Person third(true, {});
    // The three quadrants exist side by side, so each Create finds the names before it still
    // taken.
    for (Person* p : {&first, &second, &third}) p->model.GetTexturePart(kVOKPARTS_MAP_UL)->Create("Bo_Dee", true);
    const VokTexturePart& a = *first.model.GetTexturePart(kVOKPARTS_MAP_UL);
    const VokTexturePart& b = *second.model.GetTexturePart(kVOKPARTS_MAP_UL);
    const VokTexturePart& c = *third.model.GetTexturePart(kVOKPARTS_MAP_UL);
    // The full name joins the type code "am" from the tables, the quadrant name and the person's
    // name. When it is taken, the prefix is dropped and the bare name is numbered from 2.
    EXPECT_STREQ(a.GetCompositeTextureName(), "am_cul_Bo_Dee");
    EXPECT_STREQ(b.GetCompositeTextureName(), "Bo_Dee2");
    EXPECT_STREQ(c.GetCompositeTextureName(), "Bo_Dee3");
    // The resource id follows the final, numbered name, so the texture manager finds each quadrant
    // separately.
    EXPECT_EQ(b.GetTexture()->GetResId(), Id("Bo_Dee2"));
    EXPECT_EQ(_textureman.GetRef(Id("Bo_Dee3")), c.GetTexture());
}

TEST_F(VokModelPartTest, APrecompositedQuadrantOfTheWrongSizeIsCompositedFromLayersInstead)
{
    Person person(true, {});
    person.description->SetFlag(DovVokDescription::kFlagPrecompositedSkin, true);
    VokTexturePart& quadrant = *person.model.GetTexturePart(kVOKPARTS_MAP_UR);
    // Created at game size, 128 a side, which is the size a precomposited texture has to match.
    quadrant.Create("Cy_Fox", false);
    ASSERT_NE(quadrant.GetTexture(), nullptr);
    const std::string precomposited = std::string(quadrant.GetCompositeTextureName()) + "_GAME";
    // Fetched once and read after both calls: Composite writes into the quadrant's existing
    // texture.
    ETexture* const out = quadrant.GetTexture()->GetTexture();

    Solid8(precomposited.c_str(), 256, 256, Rgba(1, 2, 3, 4));
    quadrant.Composite();
    EXPECT_EQ(TexelAt(out, 5, 5), Rgba(0, 0, 0, 0xE0)) << "no skin and no layers: transparent black";

    // The wrong-sized texture has to go before another is entered under the same name, and without
    // caching so that it does not linger. Popping the entry keeps m_entered from naming a texture
    // already released.
    _textureman.DelRef(m_entered.back(), DISABLE_CACHING);
    m_entered.pop_back();
    Solid8(precomposited.c_str(), 128, 128, Rgba(1, 2, 3, 4));
    quadrant.Composite();
    // Now the size matches, so the precomposited texel comes through unchanged.
    EXPECT_EQ(TexelAt(out, 5, 5), Rgba(1, 2, 3, 4));
}

}  // namespace
