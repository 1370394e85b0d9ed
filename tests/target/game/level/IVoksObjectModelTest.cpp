// The object model over objects of the object module: a state change that
// waits for its model, effects that go with hiding, tree models, the bulb
// and a bare model.
#include "tests/target/game/level/DrawableWorld.h"

#include "common/engine/core/FrameGlobals.h"
#include "target/game/level/EILight.h"

#include <gtest/gtest.h>

namespace object_model_test {

// The values count up from 0x1100, so kTreeGUID is 0x1104. It has to stay last: the seven tree
// cases take 0x1104 to 0x110A, and a name added after it would share a GUID with the second case.
enum : int32_t { kSwitchingGUID = 0x1100, kEffectGUID, kAnimatedEffectGUID, kLampGUID, kTreeGUID };
constexpr uint32_t kSkeleton = 0x7601;
constexpr uint32_t kShown = 0x7301;
constexpr uint32_t kLoading = 0x7302;
constexpr uint32_t kShownAnim = 0x7401;
constexpr uint32_t kEffect = 0x7501;

// Each case is a type of its own, numbered from kTreeGUID.
struct TreeCase {
    const char* what;
    // Written to the type's hasAmbientSound. In the table 1, 3 and 4 each pick a tree kind, while
    // 5, 9 and -2 pick none.
    int16_t sound;
    // The model the object's only state names. A tree shows another one in its place, and anything
    // that is no tree shows exactly this.
    uint32_t stateModel;
    WindTree::eTreeType kind;
    // The model expected on screen. For the last three cases it equals stateModel, because nothing
    // replaces it.
    uint32_t shown;
    uint32_t animation;
};
// A case's position gives its type number and GUID, so the fixture and the tree test have to count
// the same way from the start of this array.
constexpr TreeCase kTreeCases[] = {
    {"a palm of a known model", 1, 0x4E742699, WindTree::kPalmTree, 0x11585C3E, 0x6E6F0999},
    {"a palm of another model", 1, 0x12345678, WindTree::kPalmTree, 0x0AA65934, 0x6E6F0999},
    {"a banana tree", 3, 0xC02043D2, WindTree::kBananaTree, 0x92E74D7B, 0x79E30759},
    {"a papaya's default", 4, 0x1, WindTree::kPapayaTree, 0x3F56B728, 0x6E6F0999},
    {"an ambient sound beyond the kinds", 5, 0x4E742699, WindTree::kErrorTree, 0x4E742699, 0},
    {"a larger one", 9, 0x4E742699, WindTree::kErrorTree, 0x4E742699, 0},
    {"a negative one", -2, 0x4E742699, WindTree::kErrorTree, 0x4E742699, 0},
};

class IVoksObjectModelTest : public DrawableWorld {
protected:
    void SetUp() override
    {
        DrawableWorld::SetUp();
        ResDataRecord lamp;
        lamp.Set<ResDataLayout::bIsMtModelMtObj>(1);
        ObjLightDefRecord bulb;
        bulb.Set<ObjLightDefLayout::m_lightType>(E_OBJ_POINT_LIGHT);
        // Blue is left unset and is expected to come out as 0. Red and green are out of 255, so
        // 255 becomes 1.0 and 51 becomes 0.2.
        bulb.Set<ObjLightDefLayout::m_red>(255);
        bulb.Set<ObjLightDefLayout::m_green>(51);
        bulb.Set<ObjLightDefLayout::m_falloffStartDistance>(2.0f);
        bulb.Set<ObjLightDefLayout::m_falloffEndDistance>(6.0f);
        bulb.Set<ObjLightDefLayout::m_intensity>(9.0f);
        // Rows stand in the order of the first argument of Drawn: row 0 switches, 1 and 2 have
        // effects, 3 is the lamp. The tree row at the end is taken out again below.
        std::vector<ObjDefinitionRecord> rows = {TypeRow(150, kSwitchingGUID), TypeRow(151, kEffectGUID),
                                                 TypeRow(152, kAnimatedEffectGUID), TypeRow(153, kLampGUID),
                                                 TypeRow(154, kTreeGUID)};
        ResDataRecord animated;
        animated.Set<ResDataLayout::ulmcharacterID>(kSkeleton);
        // Graphic 0 has a loaded model and an animation; graphic 5 has neither, as kLoading is not
        // added in this set-up. That keeps the change pending until a test adds the model.
        Drawn(0, {{.graphic = 0, .model = kShown, .animation = kShownAnim}, {.graphic = 5, .model = kLoading}},
              animated);
        m_effects.AddQuietAttachment(kEffect);
        // This type and the next differ only in the animation, and that alone decides whether the
        // effect returns when the object is shown again.
        Drawn(1, {{.model = kShown, .effect = kEffect}});
        Drawn(2, {{.model = kShown, .animation = kShownAnim, .effect = kEffect}});
        // Graphics 0 to 3 share one model and are lit OFF, ON, ON, OFF. The two ON states side by
        // side let a test change the state without changing the light.
        Drawn(3, {{.model = kShown, .light = OFF}, {.model = kShown, .light = ON}, {.model = kShown, .light = ON},
                  {.model = kShown, .light = OFF}},
              lamp);
        // back() is the lamp's record only while its Drawn call is the latest one, so this line
        // must come before the trees are drawn.
        m_resData.back().light = {bulb};
        // Dropping the placeholder makes the first tree case row 4 with type number 154, so
        // rows.size() - 1 below is the row just pushed.
        rows.pop_back();
        for (const TreeCase& c : kTreeCases) {
            // The loop variable must be a reference, because its address gives the index. The
            // third case, the banana tree, has index 2 and so becomes type 156 with GUID 0x1106.
            rows.push_back(TypeRow(int16_t(154 + (&c - kTreeCases)), kTreeGUID + int32_t(&c - kTreeCases)));
            rows.back().Set<DL::hasAmbientSound>(c.sound);
            // Trees sway on the tree skeleton.
            Drawn(rows.size() - 1, {{.model = c.stateModel}}, animated);
        }
        Load(rows);
        AddModel(kShown);
        AddSkeleton(kSkeleton, 2);
        AddSkeleton(IVoksObjectModel::kTreeCharacter, 2);
    }
};

TEST_F(IVoksObjectModelTest, AStateWaitsForItsModelAndTheSameStateAgainChangesNothing)
{
    cXObject* const obj = MakeDrawn(kSwitchingGUID);
    IVoksObjectModel* const model = ModelOf(obj);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetModelId(), kShown);
    EXPECT_EQ(model->GetCurState().GetAnimationID(), kShownAnim);

    // Data field 0 holds the graphic. Setting it changes nothing on screen by itself; the next
    // Update notices that it differs from the last graphic shown.
    obj->SetData(0, 5);
    // The second frame shows that waiting is stable: an Update that finds the model still missing
    // neither gives up the pending change nor carries out half of it.
    for (int32_t frame = 0; frame < 2; ++frame) {
        model->Update();
        EXPECT_EQ(model->GetModelId(), kShown) << "the old model shows while the new one loads";
        EXPECT_EQ(model->GetCurState().GetAnimationID(), kShownAnim) << "and the old animation";
        // The last graphic stays at 0 during the wait. Were it already 5, the state would pass for
        // shown although its model is not there yet.
        EXPECT_EQ(model->m_lastGraphic, 0u);
        EXPECT_EQ(model->m_ModelPending, kLoading);
    }
    AddModel(kLoading);
    model->Update();
    EXPECT_EQ(model->GetModelId(), kLoading);
    // The state of graphic 5 names no animation, so the old one has to go in the same Update that
    // brings the new model in.
    EXPECT_EQ(model->GetCurState().GetAnimationID(), 0u);
    EXPECT_EQ(model->m_lastGraphic, 5u);
    EXPECT_EQ(model->m_ModelPending, 0u);

    model->Update();
    EXPECT_EQ(model->GetModelId(), kLoading) << "the same state again";
    EXPECT_EQ(model->m_lastGraphic, 5u);
}

TEST_F(IVoksObjectModelTest, HidingDeletesTheEffectsAndShowingBringsOnlyAStillStatesBack)
{
    struct Case {
        const char* what;
        int32_t guid;
        // Effects expected after the object was hidden and shown again. Both types start with one.
        int32_t effectsShownAgain;
    } const cases[] = {
        {"a still state", kEffectGUID, 1},
        {"an animated state gets them from its notes", kAnimatedEffectGUID, 0},
    };
    for (const Case& c : cases) {
        cXObject* const obj = MakeDrawn(c.guid);
        IVoksObjectModel* const model = ModelOf(obj);
        ASSERT_NE(model, nullptr) << c.what;
        ASSERT_EQ(model->m_ParticleObjs.GetCount(), 1) << c.what;
        // A nonzero data field 34 hides the object. The effects go in the Update that follows, not
        // in SetData.
        obj->SetData(34, 1);
        model->Update();
        EXPECT_EQ(model->m_ParticleObjs.GetCount(), 0) << c.what;
        obj->SetData(34, 0);
        model->Update();
        EXPECT_EQ(model->m_ParticleObjs.GetCount(), c.effectsShownAgain) << c.what;
        if (c.effectsShownAgain != 0) {
            // A count of one would also fit a wrong effect, so the attachment is compared with the
            // one the state names.
            EXPECT_EQ(TNodeList<Effects::EParticleObj*>::GetData(model->m_ParticleObjs.Head())->GetAttachment(),
                      g_effectsAttachmentMan.GetRef(kEffect))
                << c.what << ": from the state shown";
        }
    }
}

TEST_F(IVoksObjectModelTest, ATreeShowsItsKindsModelAndOnlyTheFourKindsAreTrees)
{
    for (const TreeCase& c : kTreeCases) {
        IVoksObjectModel* const model = ModelOf(MakeDrawn(kTreeGUID + int32_t(&c - kTreeCases)));
        ASSERT_NE(model, nullptr) << c.what;
        EXPECT_EQ(model->GetTreeType(), c.kind) << c.what;
        EXPECT_EQ(model->GetModelId(), c.shown) << c.what;
        EXPECT_EQ(model->GetCurState().GetAnimationID(), c.animation) << c.what;
        // Covers both directions: a tree has its full set of branches, and an object of no tree
        // kind has none at all.
        EXPECT_EQ(TreeBranchManager::GetManager()->CountBranchesOf(model), c.kind == WindTree::kErrorTree ? 0 : TreeBranchManager::kBranchesPerTree)
            << c.what << ": only trees get branches";
        const EACTrack* const sway = model->GetAnimController()->FindTrack(E_AC_GENERIC_PROCEDURAL_OVERLAY_TRACK);
        EXPECT_EQ(sway != nullptr, c.kind != WindTree::kErrorTree) << c.what;
        if (sway) {
            // The cast to the base comes first because a base's address can differ from the
            // object's own. The cookie is a bare integer, so it has to hold exactly the address of
            // the IVokInstance.
            EXPECT_EQ(sway->userParam, reinterpret_cast<uintptr_t>(static_cast<IVokInstance*>(model)))
                << c.what << ": the sway callback's cookie names the drawable";
        }
    }
}

TEST_F(IVoksObjectModelTest, TheBulbFollowsTheStatesLightAndNothingElse)
{
    cXObject* const lamp = MakeDrawn(kLampGUID);
    IVoksObjectModel* const model = ModelOf(lamp);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->IsMultiTilePart());
    // The cast checks the kind of light as well: a definition of type E_OBJ_POINT_LIGHT has to
    // give a point light.
    auto* const bulb = dynamic_cast<EIPointLight*>(model->GetBulb());
    ASSERT_NE(bulb, nullptr);
    // The lamp starts in graphic 0, which is OFF.
    EXPECT_FALSE(bulb->IsEnabled());
    EXPECT_NEAR(bulb->GetColor().x, 1.0f, 1e-6f);
    EXPECT_NEAR(bulb->GetColor().y, 0.2f, 1e-6f) << "a component out of 255";
    EXPECT_EQ(bulb->GetColor().z, 0.0f);
    EXPECT_FLOAT_EQ(bulb->GetIntensity(), 1.1f) << "not the definition's own";
    EXPECT_EQ(bulb->m_falloffEndDistance, 6.0f);

    struct Step {
        int16_t graphic;
        // The test switches the bulb off by hand before the update, to see whether the model
        // touches it.
        bool forcedOff;
        bool enabled;
    } const steps[] = {
        {1, false, true},
        {2, true, false},  // still ON: the bulb is left as it is
        {3, false, false},
        {0, false, false},
        {1, false, true},
    };
    for (const Step& s : steps) {
        // In the second step the graphic goes from 1 to 2, both ON. The bulb stays off as forced,
        // so a model that enabled it at every change of state would fail here.
        if (s.forcedOff) bulb->Enable(false);
        lamp->SetData(0, s.graphic);
        model->Update();
        EXPECT_EQ(bulb->IsEnabled(), s.enabled) << "graphic " << s.graphic;
    }
}

TEST_F(IVoksObjectModelTest, ABareModelIsDrivenOnlyByUpdateAnim)
{
    IVoksObjectModel bare;
    bare.Create(nullptr, nullptr);
    // The frame time is a global that Update and UpdateAnim both could read. Only UpdateAnim adds
    // it to the model's time, which goes from 0 to 0.5.
    _dt = 0.5f;
    bare.Update();
    EXPECT_EQ(bare.m_time, 0.0f);
    // All bits set stands for no graphic shown yet; an Update without an object leaves it so.
    EXPECT_EQ(bare.m_lastGraphic, 0xFFFFFFFFu);
    bare.UpdateAnim(ObjAnimDef());
    EXPECT_EQ(bare.m_time, 0.5f);
    EXPECT_EQ(bare.GetTreeType(), WindTree::kErrorTree);
    EXPECT_FALSE(bare.IsMultiTilePart());
    // The frame time is shared by the whole test program, so it is put back for the tests that run
    // later.
    _dt = 0.0f;
}

}  // namespace object_model_test
