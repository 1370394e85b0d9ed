// The person model: the changing set and its weld closure, the swap, seam
// welding once a pair, the image model sets, and a demo person built from
// the demo disc's tables, models and textures, its skin composited and its
// morph data freed.
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/cheats/CheatVariables.h"
#include "target/game/dov/DovEvents.h"
#include "target/game/dov/DovListener.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/dov/VokModelPart.h"
#include "target/game/level/EIStaticModel.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "tests/target/game/dov/AppearanceImage.h"
#include "tests/target/game/dov/SkinWorld.h"
#include "tools/DemoAppearanceTables.h"
#include "tools/DemoPersonModels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace Character;

namespace {

// The tests that collect parts walk this array, so the lists they expect are in this order and not
// in the order in which seams are followed. The unused part is included, to show that it never
// joins a changing set.
constexpr eBodyPart kAll[] = {kVOK_HEAD_MORVO,          kVOK_FACIALFEATURE_MORVO,    kVOK_HAIR_MORVO,
                              kVOK_GLASSES_MORVO,       kVOK_TORSO_MORVO,            kVOK_LOWERBODY_MORVO,
                              kVOK_SHOES_MORVO,         kVOK_HAT_MORVO,              kVOK_NECKLACE_EARRING_MORVO,
                              kVOK_ARM_ACCESSORY_MORVO, kVOK_BELT_MORVO,             kVOK_ADDON_UPPER_BODY_MORVO,
                              kVOK_ADDON_LOWER_BODY_MORVO, kVOK_SLEEVES_MORVO,        kVOK_UNUSED_BODY_PART_MORVO};

// Whether colour word a is b to within 2 in each byte: an opaque layer over
// the skin blends at 255/256.
bool Near(uint32_t a, uint32_t b)
{
    // The bytes are compared one by one as signed numbers, so a difference in one channel cannot
    // borrow from the next: 200 against 202 is near, 200 against 203 is not.
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d < -2 || d > 2) return false;
    }
    return true;
}

// The pairs a part was asked to weld, shared by the parts of one test.
using WeldLog = std::map<std::pair<eBodyPart, eBodyPart>, int>;

// A real part that counts each weld it is asked for and then lets its base do the work, so the
// course of the welding is the same as without the log.
template <class Base>
class LoggingPart : public Base {
public:
    // Only a reference is kept, so the log has to be declared before the parts and outlive them.
    explicit LoggingPart(WeldLog& log) : m_log(log) {}
    void WeldSharedVertices(eBodyPart other, bool bRebuild) override
    {
        // The key has a direction: torso to sleeves and sleeves to torso are two entries. A new
        // entry starts at 0, so a count of 1 means asked exactly once.
        ++m_log[{this->GetType(), other}];
        Base::WeldSharedVertices(other, bRebuild);
    }

private:
    WeldLog& m_log;
};

// Holds one person and its description for a test, together with the models a test puts into the
// manager by hand. What TearDown releases depends on what is still alive below it, so the order
// there matters.
class VokModelMorvoTest : public SkinWorld {
protected:
    void SetUp() override
    {
        SkinWorld::SetUp();
        _modelman.Init("models");
    }
    void TearDown() override
    {
        // The person gives up its parts first, while the models, textures and managers they refer
        // to are still there.
        m_model.reset();
        for (ERModel* model : m_models) {
            // A model still in the manager is left to its Shutdown; one that is no longer managed
            // has its reference dropped here. The loop must run before Shutdown because it asks
            // each model whether it is managed.
            if (!model->IsManaged()) model->DelRef();
        }
        m_models.clear();
        _modelman.Shutdown();
        SkinWorld::TearDown();
    }

    // An empty model in the manager under id.
    void AddModel(uint32_t id)
    {
        auto* const model = new ERModel;
        // The model has no geometry, but a part can find it by id. The pointer is also remembered
        // so that TearDown can settle who releases it.
        EXPECT_TRUE(_modelman.AddResource(model, id));
        m_models.push_back(model);
    }

    // A person of the default description, its quadrants created under
    // the skin's base name when one is given.
    VokModelMorvo& Person(bool male = true, bool bHighRes = true, const char* skin = "pat")
    {
        // Call this once in a test: a second call would free the old description while the old
        // model still existed.
        m_description = std::make_unique<DovVokDescription>(male);
        m_model = std::make_unique<VokModelMorvo>();
        // The model keeps working from this description, so a test changes the person's clothes
        // through m_description and then asks the model to change.
        m_model->Init(m_description.get(), bHighRes);
        // With a null name no quadrants exist yet, and the first ChangeClothing has to make them.
        if (skin != nullptr) m_model->CreateSkin(skin);
        return *m_model;
    }

    std::unique_ptr<DovVokDescription> m_description;
    // Declared after the description, so that it is destroyed before it.
    std::unique_ptr<VokModelMorvo> m_model;
    std::vector<ERModel*> m_models;
};

TEST_F(VokModelMorvoTest, AChangedPartBringsEveryPartItsSeamsReachIntoTheChangingSet)
{
    VokModelMorvo& model = Person();
    model.SetModelFlag(kVOK_HAT_MORVO, VokModelPart::kFlagModified, true);
    // The flag is on the hat alone. The answer says whether there is anything to change; which
    // parts come along is worked out from the seams.
    EXPECT_TRUE(model.PrepareChangingModels());
    std::vector<eBodyPart> changing;
    for (const eBodyPart bodyPart : kAll) {
        VokModelPart* const part = model.GetChangingVokModelPart(bodyPart);
        if (part == nullptr) continue;
        changing.push_back(bodyPart);
        EXPECT_TRUE(part->GetModelFlag(VokModelPart::kFlagChangingSet)) << bodyPart;
        EXPECT_NE(part, model.GetVokModelPart(bodyPart)) << "a part of its own";
        // The lookup through a part stays within the set the part belongs to, so a changing part
        // welds to changing neighbours and not to the shown ones.
        EXPECT_EQ(part->GetVokModelPart(bodyPart), part) << "a changing part finds itself in the changing set";
    }
    // The hat's neighbours hair and head, the head's torso, the torso's lower
    // body and sleeves, the lower body's shoes.
    EXPECT_EQ(changing, (std::vector<eBodyPart>{kVOK_HEAD_MORVO, kVOK_HAIR_MORVO, kVOK_TORSO_MORVO,
                                                kVOK_LOWERBODY_MORVO, kVOK_SHOES_MORVO, kVOK_HAT_MORVO,
                                                kVOK_SLEEVES_MORVO}));
    for (int q = 0; q < 4; ++q) {
        const auto location = eVokPartsMapLocation(q);
        EXPECT_NE(model.GetChangingQuadrantTexture(location), nullptr) << q;
        // The shown quadrants must stay as they are while the new ones are filled, so the two sets
        // may not share a texture.
        EXPECT_NE(model.GetChangingQuadrantTexture(location), model.GetQuadrantTexture(location)) << q;
    }

    // A second preparation frees the first set before it builds its own.
    model.SetModelFlag(kVOK_HAT_MORVO, VokModelPart::kFlagModified, false);
    EXPECT_FALSE(model.PrepareChangingModels());
    EXPECT_EQ(model.GetChangingVokModelPart(kVOK_HAT_MORVO), nullptr);
    // Freeing is a step of its own, whatever the preparation answered. Afterwards the changing
    // quadrants are null too.
    model.DeallocateChangingData();
    EXPECT_FALSE(model.HasChangingData());
    EXPECT_EQ(model.GetChangingQuadrantTexture(kVOKPARTS_MAP_UL), nullptr);
}

TEST_F(VokModelMorvoTest, TheSwapHandsTheShownSetTheChangingModelsAndClearsTheirChangingFlag)
{
    // An empty model under this id is enough for ChangeModel to succeed without a disc.
    AddModel(EResourceManager::CalcId("cap"));
    VokModelMorvo& model = Person();
    model.SetModelFlag(kVOK_HAT_MORVO, VokModelPart::kFlagModified, true);
    ASSERT_TRUE(model.PrepareChangingModels());
    VokModelPart* const changingHat = model.GetChangingVokModelPart(kVOK_HAT_MORVO);
    ASSERT_TRUE(changingHat->ChangeModel(EResourceManager::CalcId("cap"), false, false, false));
    // Taken before the swap, so that the very same instance can be recognised in the shown set
    // afterwards.
    EIStaticModel* const cap = changingHat->GetModel();
    model.UseChangingModels();
    // The parts themselves stay where they are. The swap exchanges what they hold, so this
    // reference and changingHat both remain valid until the changing data is freed.
    VokModelPart& hat = *model.GetVokModelPart(kVOK_HAT_MORVO);
    EXPECT_EQ(hat.GetModel(), cap);
    EXPECT_FALSE(hat.GetModelFlag(VokModelPart::kFlagChangingSet));
    EXPECT_TRUE(hat.GetModelFlag(VokModelPart::kFlagModelReplaced)) << "the changing part's flags came along";
    EXPECT_EQ(changingHat->GetModel(), nullptr) << "the old, empty hat went the other way";
    model.DeallocateChangingData();
    EXPECT_EQ(hat.GetModel(), cap) << "freeing the changing set leaves the shown one";
}

TEST_F(VokModelMorvoTest, APairOfModifiedNeighboursIsWeldedOnce)
{
    VokModelMorvo& model = Person();
    WeldLog log;
    LoggingPart<VokModelPartTorso> torso(log);
    LoggingPart<VokModelPartSleeves> sleeves(log);
    // The slots left null stand for parts that are not in the set. The two parts belong to the
    // test, and the model is only handed the array.
    VokModelPart* parts[VokModelMorvo::kNumBodyParts] = {};
    // Both pointers are cast to the base type because the elements of the braced list must agree
    // in type.
    for (VokModelPart* const part : {static_cast<VokModelPart*>(&torso), static_cast<VokModelPart*>(&sleeves)}) {
        part->Init(&model, false);
        part->SetModelFlag(VokModelPart::kFlagModified, true);
        // Each part goes into the slot of its own index, which is how a set of parts is addressed.
        parts[DovUtils::GetBodyPartIndex(part->GetType())] = part;
    }
    // The torso comes first and asks for its three seams, though lower body and head are null
    // here. The only seam of the sleeves leads back to the torso, which has already welded that
    // pair, so they ask for nothing.
    model.WeldChangedBodyParts(parts);
    EXPECT_EQ(log, (WeldLog{{{kVOK_TORSO_MORVO, kVOK_LOWERBODY_MORVO}, 1},
                            {{kVOK_TORSO_MORVO, kVOK_HEAD_MORVO}, 1},
                            {{kVOK_TORSO_MORVO, kVOK_SLEEVES_MORVO}, 1}}))
        << "the sleeves do not weld the torso back";

    // An unmodified part asks for no seam of its own.
    log.clear();
    torso.SetModelFlag(VokModelPart::kFlagModified, false);
    model.WeldChangedBodyParts(parts);
    // With the torso unmodified the same seam is welded from the other side: the sleeves ask for
    // it, as no one has done so before them.
    EXPECT_EQ(log, (WeldLog{{{kVOK_SLEEVES_MORVO, kVOK_TORSO_MORVO}, 1}}));
}

TEST_F(VokModelMorvoTest, ImageModelSetsListTheirPartsOnlyWhenTheListHoldsThemAll)
{
    // The model is never initialised; the lists and orders read here do not depend on a person.
    VokModelMorvo model;
    eBodyPart list[15] = {};
    // Starts at 99 so that the 0 for a list that is too short is seen to be written by the call.
    uint32_t n = 99;
    // Three parts do not fit into two places, and this set then gives none at all instead of the
    // first two.
    model.GetImageModels(kIMAGE_MODEL_SET_TYPE_FACIALFEATURE, list, 2, n);
    EXPECT_EQ(n, 0u);
    model.GetImageModels(kIMAGE_MODEL_SET_TYPE_FACIALFEATURE, list, 3, n);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(std::vector<eBodyPart>(list, list + 3),
              (std::vector<eBodyPart>{kVOK_HEAD_MORVO, kVOK_HAIR_MORVO, kVOK_FACIALFEATURE_MORVO}));
    model.GetImageModels(kIMAGE_MODEL_SET_TYPE_BELT, list, 1, n);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(list[0], kVOK_BELT_MORVO);
    // 15 lies outside the known sets. The count goes to 0, and the list has room for 15 parts, so
    // the capacity is not the cause.
    model.GetImageModels(eImageModelSetType(15), list, 15, n);
    EXPECT_EQ(n, 0u) << "no such set";

    // The head set: the parts of flag 6 in index order, cut at the capacity.
    model.GetImageModels(kIMAGE_MODEL_SET_TYPE_VOKHEAD, list, 15, n);
    EXPECT_EQ(std::vector<eBodyPart>(list, list + n),
              (std::vector<eBodyPart>{kVOK_HEAD_MORVO, kVOK_FACIALFEATURE_MORVO, kVOK_HAIR_MORVO, kVOK_TORSO_MORVO,
                                      kVOK_HAT_MORVO, kVOK_NECKLACE_EARRING_MORVO, kVOK_ADDON_UPPER_BODY_MORVO}));
    // The same capacity of 2 that emptied the facial feature set only shortens this one: its parts
    // are gathered in index order until the list is full.
    model.GetImageModels(kIMAGE_MODEL_SET_TYPE_PORTRAIT, list, 2, n);
    EXPECT_EQ(std::vector<eBodyPart>(list, list + n),
              (std::vector<eBodyPart>{kVOK_HEAD_MORVO, kVOK_FACIALFEATURE_MORVO}));

    EXPECT_EQ(VokModelMorvo::GetMorphRegionStart(kVOK_HAIR_MORVO), kMORPH_TARGET_REGION_INVALID_REGION);
    EXPECT_EQ(VokModelMorvo::ConvertSpeciesToGenderIndex(kVokMale), 1);
    EXPECT_EQ(VokModelMorvo::ConvertSpeciesToGenderIndex(kVokFemale), 0);
    // Species other than the man share index 0 with the woman, as the dog shows.
    EXPECT_EQ(VokModelMorvo::ConvertSpeciesToGenderIndex(kLargeDog), 0);
    EXPECT_EQ(model.GetBodyPartInRenderOrder(0), kVOK_HEAD_MORVO);
    // Fourteen places are drawn, 0 to 13, with the head first and the hair last.
    EXPECT_EQ(model.GetBodyPartInRenderOrder(13), kVOK_HAIR_MORVO);
    EXPECT_EQ(model.GetBodyPartInRenderOrder(14), kINVALID_BODY_PART) << "the unused part is never drawn";
}

// A demo person on the demo disc's tables, models and textures.
class DemoPersonTest : public VokModelMorvoTest {
protected:
    std::vector<ResourceEntry> DiscEntries() const override
    {
        std::vector<ResourceEntry> entries;
        EXPECT_TRUE(AddDemoPersonEntries(entries).Ok());
        return entries;
    }
    void SetUp() override
    {
        VokModelMorvoTest::SetUp();
        // The tables are entered once the base world stands, and left in TearDown before that
        // world is taken down.
        m_tables.Enter(DemoAppearanceTables());
    }
    void TearDown() override
    {
        // The person goes before the tables it was built from. The base TearDown resets the
        // pointer again, which does nothing once it is null.
        m_model.reset();
        m_tables.Leave();
        VokModelMorvoTest::TearDown();
    }

    AppearanceImage m_tables;
};

TEST_F(DemoPersonTest, ADemoPersonBuiltForTheGameHasItsModelsItsClothesAndNoMorphDataLeft)
{
    VokModelMorvo& model = Person(false, false);
    // The first argument frees the old clothes and builds straight into the shown set; false
    // builds a changing set beside it. The second frees the morph data once the person is built,
    // and false keeps it for later shaping.
    model.ChangeClothing(true, true);
    EXPECT_TRUE(model.VerifyRequiredModels());
    for (const eBodyPart bodyPart : {kVOK_HEAD_MORVO, kVOK_HAIR_MORVO, kVOK_TORSO_MORVO, kVOK_LOWERBODY_MORVO,
                                     kVOK_SHOES_MORVO, kVOK_SLEEVES_MORVO})
        EXPECT_NE(model.GetModelPart(bodyPart), nullptr) << bodyPart;
    EXPECT_EQ(model.GetModelPart(kVOK_HAT_MORVO), nullptr) << "everyday clothes wear no hat";
    EXPECT_TRUE(model.AllMorphDataDeallocated());
    EXPECT_TRUE(model.GetModelFlag(kVOK_TORSO_MORVO, VokModelPart::kFlagMorphDataFreed));

    // The game's quadrants, 128 texels: the torso's quadrant in the red of
    // the everyday shirt, the lower body's in a woman's pink trousers, both
    // with the skin's alpha.
    ERTexture* const torso = model.GetQuadrantTexture(kVOKPARTS_MAP_UR);
    ASSERT_NE(torso, nullptr);
    EXPECT_EQ(torso->GetTexture()->GetXSize(), 128);
    // The predicate form prints both colour words when they are not near each other. The colour
    // comes from the clothes, while the alpha 0xE0 is the skin's.
    EXPECT_PRED2(Near, TexelAt(torso->GetTexture(), 10, 10), Rgba(200, 40, 40, 0xE0));
    ERTexture* const legs = model.GetQuadrantTexture(kVOKPARTS_MAP_LR);
    ASSERT_NE(legs, nullptr);
    EXPECT_PRED2(Near, TexelAt(legs->GetTexture(), 100, 100), Rgba(200, 80, 120, 0xE0));
}

TEST_F(DemoPersonTest, AChangeWithoutDeallocatingBuildsTheNewClothesBesideTheShownOnes)
{
    // The quadrants are made by the change, under the record's names.
    VokModelMorvo& model = Person(false, false, nullptr);
    model.ChangeClothing(true, true);
    ASSERT_NE(model.GetQuadrantTexture(kVOKPARTS_MAP_UL), nullptr);
    // Kept for comparison only. The new head is built while this one still exists, so the two
    // addresses cannot coincide, and the pointer is not followed after the old head is freed.
    EIStaticModel* const shownHead = model.GetModelPart(kVOK_HEAD_MORVO);

    // The hat of set 2 (the demo's only hat model) goes on.
    m_description->SetClothingSetIndex(kVOK_HAT_MORVO, 1);
    // A new set needs a new stage: the indexes left from the old set need not name a model that
    // this one has.
    m_description->GetBodyPart(kVOK_HAT_MORVO)->SwitchToFirstAvailableDegradationStage();
    model.ChangeClothing(false, true);
    EXPECT_EQ(model.GetModelPart(kVOK_HAT_MORVO), nullptr) << "the shown set is untouched";
    ASSERT_NE(model.GetChangingModelPart(kVOK_HAT_MORVO), nullptr);
    EXPECT_NE(model.GetChangingModelPart(kVOK_HEAD_MORVO), nullptr) << "the head is re-welded with it";
    // The glasses have no seam that leads to the hat, so they are not rebuilt and the shown ones
    // stay in use.
    EXPECT_EQ(model.GetChangingVokModelPart(kVOK_GLASSES_MORVO), nullptr);

    // The swap has to come before the freeing. After it the changing set holds the old models, and
    // those are what the next call releases.
    model.UseChangingModels();
    model.DeallocateChangingData();
    EXPECT_NE(model.GetModelPart(kVOK_HAT_MORVO), nullptr);
    EXPECT_NE(model.GetModelPart(kVOK_HEAD_MORVO), shownHead) << "a new head instance";
    EXPECT_TRUE(model.AllMorphDataDeallocated());
}

TEST_F(DemoPersonTest, AChangeOfNoModelSwapsOnlyTheSkinAndEveryPartTakesItAgain)
{
    VokModelMorvo& model = Person(true, false);
    model.ChangeClothing(true, false);
    EIStaticModel* const torso = model.GetModelPart(kVOK_TORSO_MORVO);
    ASSERT_NE(torso, nullptr);
    EXPECT_FALSE(model.AllMorphDataDeallocated()) << "kept for the sliders";

    // Nothing in the description has changed since the last call, so no part is marked as modified
    // and no model is rebuilt.
    model.ChangeClothing(false, false);
    for (const eBodyPart bodyPart : kAll) EXPECT_EQ(model.GetChangingVokModelPart(bodyPart), nullptr) << bodyPart;
    ERTexture* const changingSkin = model.GetChangingQuadrantTexture(kVOKPARTS_MAP_UR);
    ASSERT_NE(changingSkin, nullptr) << "the skin is built all the same";
    EXPECT_PRED2(Near, TexelAt(changingSkin->GetTexture(), 10, 10), Rgba(200, 40, 40, 0xE0)) << "and composited";

    // Cleared by hand, so that finding it set after the swap shows that the part was given the new
    // skin even though its model did not change.
    model.SetModelFlag(kVOK_TORSO_MORVO, VokModelPart::kFlagSkinApplied, false);
    model.UseChangingModels();
    // The texture object itself moves over to the shown set; it is not copied.
    EXPECT_EQ(model.GetQuadrantTexture(kVOKPARTS_MAP_UR), changingSkin);
    EXPECT_EQ(model.GetModelPart(kVOK_TORSO_MORVO), torso) << "the model stays";
    EXPECT_TRUE(model.GetModelFlag(kVOK_TORSO_MORVO, VokModelPart::kFlagSkinApplied)) << "and takes the new skin";
    model.DeallocateChangingData();
    // The name is read after the changing data is gone, so the texture must not point to a string
    // that was freed with it.
    EXPECT_STREQ(changingSkin->GetTexture()->GetTextureDef().name, VokTexturePart::kDeviceTextureName)
        << "the device texture's name outlives the changing quadrant it was made for";
}

// The morph events a mediator delivers, in order.
class MorphLog : public DovListener {
public:
    void HandleEventMorphCharacter(const DovEventMorphCharacter& event) override
    {
        regions.push_back(event.GetMorphRegion());
        values.push_back(event.GetMorphValue());
    }
    // Regions and values are added in pairs, so equal positions in the two vectors belong to one
    // event.
    std::vector<DovEventMorphCharacter::eMorphRegion> regions;
    std::vector<float> values;
};

TEST_F(DemoPersonTest, ChangeEventsUpdateTheirPartsInPlaceAndABodyTypeShapesEveryListener)
{
    using Change = DovEventChangeCharacter;
    VokModelMorvo& model = Person(true, true);
    model.ChangeClothing(true, false);
    m_description->SetClothingSetIndex(kVOK_HAT_MORVO, 1);
    m_description->GetBodyPart(kVOK_HAT_MORVO)->SwitchToFirstAvailableDegradationStage();

    // The description already wears the hat, but a NEXT event leaves the model as it is. The SET
    // event below, with otherwise equal arguments, puts the hat on.
    model.HandleEventChangeCharacter(Change(Change::HAT, Change::NEXT, 1, 0, false), nullptr);
    EXPECT_EQ(model.GetModelPart(kVOK_HAT_MORVO), nullptr) << "only a set or a worn item changes the model";
    model.HandleEventChangeCharacter(Change(Change::HAT, Change::SET, 1, 0, false), nullptr);
    ASSERT_NE(model.GetModelPart(kVOK_HAT_MORVO), nullptr) << "the hat is on at once";
    EXPECT_TRUE(model.GetModelFlag(kVOK_HAT_MORVO, VokModelPart::kFlagModified)) << "and welded to the head";
    EXPECT_TRUE(model.GetModelFlag(kVOK_HEAD_MORVO, VokModelPart::kFlagModified));

    DovMediator mediator;
    MorphLog log;
    mediator.AddListener(&log);
    // The body type is written into the description first; the event only tells the model to look
    // at it, and the values sent on are read from there.
    m_description->BodyType() = kBODYTYPE_SKINNY;
    // Here the mediator is passed along, because a body type is handed to the listeners as one
    // morph event for each region. The hat events above needed none.
    model.HandleEventChangeCharacter(Change(Change::BODY_TYPE, Change::SET, 1, 0, false), &mediator);
    using Morph = DovEventMorphCharacter;
    EXPECT_EQ(log.regions, (std::vector<Morph::eMorphRegion>{Morph::VOK_TORSO, Morph::VOK_ARMS, Morph::VOK_LEGS}));
    EXPECT_EQ(log.values, (std::vector<float>{m_description->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_TORSO),
                                              m_description->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_ARMS),
                                              m_description->GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_LEGS)}));
    // A fixed number beside the comparison above, which would also hold if the description and the
    // events were both 0.
    EXPECT_EQ(log.values[0], -0.5f) << "the demo's skinny torso";
    // The log is declared after the mediator and destroyed before it, so it is taken off the list
    // while both still exist.
    mediator.RemoveAllListeners();
}

}  // namespace
