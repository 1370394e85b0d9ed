// An object's particle effects over attachments and emitters the effects
// writer builds and a four-node chain posed away from the origin: one
// effect per node naming an emitter, replaced whole by a second start,
// attachments without nodes not kept, only emitter nodes loading, a new
// emitter hidden until first placed, each effect placed at the object, at
// its bone or at the identity past the skeleton, and an emitter left to
// live out no longer sorting by the object that let it go.
#include "tests/common/engine/graphics/AnimControllerWorld.h"
#include "tests/target/game/animation/EffectsResources.h"

#include "target/game/animation/EParticleObj.h"
#include "target/game/simulator/qdata/ResData.h"

#include <vector>

namespace particle_obj_test {

// Starts sets of particle effects from attachments made in each test and checks the emitters they
// create. CreateEffects takes an attachment and makes effects from its nodes;
// UpdateEffectPosAndAlphaFade then loads emitters still lacking, and places and shows them using
// the skeleton's pose. The fixture poses that skeleton once, so bone transforms can be asked for
// at any point in a test. Reference counts and the number of active effects show what a set still
// holds after it is replaced or destroyed.
constexpr uint32_t kEmitterA = 0xEA;
constexpr uint32_t kEmitterB = 0xEB;
// Held as a byte so that node flags can be combined with the type, as the node's typeAndFlags
// field expects.
constexpr uint8_t kEmitterNode = kEffectEmitter;
constexpr int32_t kNodes = 4;
constexpr uint32_t kStill = 0x57;

uint32_t AttachmentId(const char* name) { return EResourceManager::CalcId(name); }

class ParticleObjTest : public AnimControllerWorld {
protected:
    void SetUp() override
    {
        AnimControllerWorld::SetUp();
        m_effects.Open();
        AddChain(kNodes);
        AddClip(kStill, AcStillClip(kNodes));
        m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
        m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kStill, -1, -1.0f, nullptr);
        // The pose is computed at (2, 7, -1) while the object sits at (9, 9, 9), so an effect
        // placed at the wrong parent shows up as a different matrix. Compute comes after Init and
        // the track's clip, which it needs to pose the bones.
        m_ac.Compute(Placed(2.0f, 7.0f, -1.0f));
        m_obj = Placed(9.0f, 9.0f, 9.0f);
        m_identity.Id();
    }
    void TearDown() override
    {
        m_effects.Close();
        AnimControllerWorld::TearDown();
    }

    // The translation goes in row 3, the layout the engine's matrices use here.
    static EMat4 Placed(float x, float y, float z)
    {
        EMat4 m;
        m.Id();
        m[3][0] = x;
        m[3][1] = y;
        m[3][2] = z;
        return m;
    }
    EMat4 Bone(int32_t bone) const
    {
        EMat4 m;
        m_ac.CalcNodeOrient(bone, m);
        return m;
    }
    // Collects the pointers in list order without taking them over. The result describes the set
    // only until the next CreateEffects, so it is fetched again after each start.
    static std::vector<Effects::EParticleEffect*> EffectsOf(const Effects::EParticleObj& set)
    {
        std::vector<Effects::EParticleEffect*> out;
        const TNodeList<Effects::EParticleEffect*>& list = set.GetEffects();
        for (auto it = list.Head(); it; it = list.Next(it)) out.push_back(list.GetData(it));
        return out;
    }
    // Compares with no tolerance, because a parent transform is expected to arrive unchanged.
    static bool Same(const EMat4& a, const EMat4& b)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (a[r][c] != b[r][c]) return false;
        return true;
    }
    // Both flags are required; an emitter with just one of them counts as hidden.
    static bool Shown(const Effects::FastParticleEmitter* e)
    {
        return e->GetEffectFlag(Effects::Effect::kVisible) && e->GetEffectFlag(Effects::Effect::kUpdated);
    }

    EffectsResources m_effects;
    EMat4 m_obj;
    EMat4 m_identity;
    const EVec3 m_sortPos{1.0f, 2.0f, 3.0f};
};

TEST_F(ParticleObjTest, ASecondStartReplacesEveryEffectAndAnAttachmentWithoutNodesIsNotKept)
{
    REffectsAttachment* const two = m_effects.AddAttachment(
        "two", {MakeAttachmentNode(kEmitterNode, -1, 0, kEmitterA), MakeAttachmentNode(kEmitterNode, 1, 0, 0),
                MakeAttachmentNode(kEmitterNode, 2, 0, kEmitterB)});
    REffectsAttachment* const one = m_effects.AddAttachment("one", {MakeAttachmentNode(kEmitterNode, 0, 0, kEmitterB)});
    REffectsAttachment* const empty = m_effects.AddAttachment("empty", {});
    m_effects.AddEmitter(kEmitterA);
    m_effects.AddEmitter(kEmitterB);

    Effects::EParticleObj set;
    ASSERT_TRUE(set.CreateEffects(m_obj, 0.0f, AttachmentId("two")));
    const std::vector<Effects::EParticleEffect*> first = EffectsOf(set);
    ASSERT_EQ(first.size(), 2u) << "the node without an emitter makes none";
    EXPECT_EQ(first[0]->GetEffectId(), kEmitterA);
    EXPECT_EQ(first[1]->GetEffectId(), kEmitterB);
    EXPECT_EQ(set.GetAttachment(), two);
    // One reference is the test's own and the other is the set's.
    EXPECT_EQ(two->GetNumRefs(), 2);
    // The emitter is remembered before the second start, because the effects that lead to it are
    // replaced while the emitter itself lives on.
    const Effects::FastParticleEmitter* const firstEmitter = first[0]->GetEmitter();
    ASSERT_NE(firstEmitter, nullptr);

    ASSERT_TRUE(set.CreateEffects(m_obj, 0.0f, AttachmentId("one")));
    ASSERT_EQ(EffectsOf(set).size(), 1u);
    EXPECT_EQ(EffectsOf(set)[0]->GetEffectId(), kEmitterB);
    EXPECT_EQ(set.GetAttachment(), one);
    EXPECT_EQ(two->GetNumRefs(), 1) << "the first attachment is let go";
    EXPECT_TRUE(firstEmitter->GetEffectFlag(Effects::Effect::kDeleteWhenFinished)) << "its emitters live out";
    // Two emitters left over from the first attachment plus one from the second.
    EXPECT_EQ(EffectsResources::ActiveEffects(), 3);

    // The call fails, yet it has already dropped the previous effects and attachment: "one" falls
    // back to the test's single reference and the list is empty.
    EXPECT_FALSE(set.CreateEffects(m_obj, 0.0f, AttachmentId("empty")));
    EXPECT_EQ(set.GetAttachment(), nullptr);
    EXPECT_EQ(empty->GetNumRefs(), 1) << "taken and let go again";
    EXPECT_EQ(one->GetNumRefs(), 1);
    EXPECT_TRUE(EffectsOf(set).empty());
    EXPECT_FALSE(set.CreateEffects(m_obj, 0.0f, AttachmentId("missing")));

    ObjAnimDefRecord state;
    // The overload taking an object state reads the attachment id from the record. It fails while
    // the id is unset and then behaves like the call by id.
    EXPECT_FALSE(set.CreateEffects(m_obj, 0.0f, state.View())) << "a state without an attachment";
    state.Set<ObjAnimDefLayout::effectAttachmentId>(AttachmentId("one"));
    EXPECT_TRUE(set.CreateEffects(m_obj, 0.0f, state.View()));
    EXPECT_EQ(set.GetAttachment(), one);
}

TEST_F(ParticleObjTest, EachEffectFollowsTheObjectItsBoneOrTheIdentityPastTheSkeleton)
{
    // The first node names no emitter, so the effects' order alone does not
    // give their nodes.
    m_effects.AddAttachment("spread", {MakeAttachmentNode(kEmitterNode, 3, 0, 0),
                                       MakeAttachmentNode(kEmitterNode, -1, 0, kEmitterA),
                                       MakeAttachmentNode(kEmitterNode, 2, 0, kEmitterA),
                                       MakeAttachmentNode(kEmitterNode, kNodes, 0, kEmitterA)});
    m_effects.AddEmitter(kEmitterA);
    // These guard the test itself: if bone 2 coincided with the object or the identity, the
    // placements below could match by accident.
    ASSERT_FALSE(Same(Bone(2), m_obj));
    ASSERT_FALSE(Same(Bone(2), m_identity));

    Effects::EParticleObj set;
    ASSERT_TRUE(set.CreateEffects(m_obj, 0.0f, AttachmentId("spread")));
    const std::vector<Effects::EParticleEffect*> effects = EffectsOf(set);
    ASSERT_EQ(effects.size(), 3u);
    for (const Effects::EParticleEffect* e : effects) {
        ASSERT_NE(e->GetEmitter(), nullptr);
        EXPECT_FALSE(Shown(e->GetEmitter())) << "hidden until first placed";
    }
    set.UpdateEffectPosAndAlphaFade(m_ac, 0.0f, m_obj, &m_sortPos, 0.25f);
    // In effect order the nodes name bone -1 (the object), bone 2 and bone 4. The chain has bones
    // 0 to 3, so 4 is the first index past the skeleton and gets the identity.
    const EMat4 expected[] = {m_obj, Bone(2), m_identity};
    for (size_t i = 0; i < effects.size(); ++i) {
        const Effects::FastParticleEmitter* const e = effects[i]->GetEmitter();
        EXPECT_TRUE(Same(e->GetParentTransform(), expected[i])) << i;
        EXPECT_TRUE(Shown(e)) << i;
        EXPECT_EQ(e->GetAlphaScale(), 0.25f) << i;
        EXPECT_EQ(e->GetClientParams().m_pSortPos, &m_sortPos) << i;
    }
}

TEST_F(ParticleObjTest, WithoutNodesOnlyTheObjectsOwnEffectsMove)
{
    m_effects.AddAttachment("pair", {MakeAttachmentNode(kEmitterNode, -1, 0, kEmitterA),
                                     MakeAttachmentNode(kEmitterNode, 1, 0, kEmitterA)});
    m_effects.AddEmitter(kEmitterA);
    // Never initialised, so it has no nodes to give a bone's transform.
    EAnimController bare;
    Effects::EParticleObj set;
    ASSERT_TRUE(set.CreateEffects(m_obj, 0.0f, AttachmentId("pair")));
    const EMat4 moved = Placed(-4.0f, 0.0f, 0.0f);
    set.UpdateEffectPosAndAlphaFade(bare, 0.0f, moved, &m_sortPos, 0.5f);
    const std::vector<Effects::EParticleEffect*> effects = EffectsOf(set);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_TRUE(Same(effects[0]->GetEmitter()->GetParentTransform(), moved));
    EXPECT_TRUE(Shown(effects[0]->GetEmitter()));
    EXPECT_TRUE(Same(effects[1]->GetEmitter()->GetParentTransform(), m_obj)) << "where it was made";
    EXPECT_FALSE(Shown(effects[1]->GetEmitter()));
    // The bone's effect is skipped as a whole: it misses the 0.5 fade as well as the move, and
    // keeps the alpha it started with.
    EXPECT_EQ(effects[1]->GetEmitter()->GetAlphaScale(), 1.0f);
}

TEST_F(ParticleObjTest, AnEffectStillLoadingWaitsAndTheFirstMoveAfterTheLoadMakesAndPlacesIt)
{
    m_effects.AddAttachment("late", {MakeAttachmentNode(kEmitterNode, 1, 0, kEmitterA)});
    Effects::EParticleObj set;
    // Creation succeeds although the emitter resource is not there yet; the effect exists and
    // holds no emitter.
    ASSERT_TRUE(set.CreateEffects(m_obj, 0.0f, AttachmentId("late")));
    Effects::EParticleEffect* const effect = EffectsOf(set)[0];
    set.UpdateEffectPosAndAlphaFade(m_ac, 0.0f, m_obj, &m_sortPos, 1.0f);
    EXPECT_EQ(effect->GetEmitter(), nullptr);
    EXPECT_EQ(EffectsResources::ActiveEffects(), 0);

    m_effects.AddEmitter(kEmitterA);
    // A single update does both steps, making the emitter and placing it at bone 1, so it needs no
    // second frame to be seen.
    set.UpdateEffectPosAndAlphaFade(m_ac, 0.0f, m_obj, &m_sortPos, 1.0f);
    ASSERT_NE(effect->GetEmitter(), nullptr);
    EXPECT_TRUE(Shown(effect->GetEmitter()));
    EXPECT_TRUE(Same(effect->GetEmitter()->GetParentTransform(), Bone(1)));
}

TEST_F(ParticleObjTest, OnlyAnEmitterNodeLoadsAndOnlyItsRequestIsReleased)
{
    // The test's reference stands for another holder's.
    REffectsEmitter* const resource = m_effects.AddEmitter(kEmitterA);
    // The type alone does not decide. The foreground flag stops an emitter node from loading,
    // while the alpha sort flag leaves it loading.
    const struct {
        uint8_t typeAndFlags;
        bool loads;
    } cases[] = {{kForkEmitter, false},
                 {kEffectSequencer, false},
                 {uint8_t(kEmitterNode | AttachmentNode::kSendEmitterPosToForeground), false},
                 {uint8_t(kEmitterNode | AttachmentNode::kUseEmitterPosForAlphaSort), true}};
    for (const auto& c : cases) {
        {
            const AttachmentNode node{int8_t(c.typeAndFlags), -1, 0, kEmitterA};
            Effects::EParticleEffect effect(node, m_obj);
            EXPECT_EQ(effect.UpdateParticleEffectLoad(), c.loads) << int(c.typeAndFlags);
            EXPECT_EQ(effect.GetEmitter() != nullptr, c.loads) << int(c.typeAndFlags);
        }
        // The effect has left its scope by now and the emitters are dropped here, so a count above
        // 1 would mean a reference that was not given back, and a count below 1 one released
        // without having been taken.
        EffectsResources::DropAll();
        EXPECT_EQ(resource->GetNumRefs(), 1) << int(c.typeAndFlags);
    }
}

TEST_F(ParticleObjTest, AnEmitterLeftToLiveOutSortsByItsOwnPosition)
{
    m_effects.AddAttachment("smoke", {MakeAttachmentNode(kEmitterNode, -1, 0, kEmitterA)});
    m_effects.AddEmitter(kEmitterA);
    const Effects::FastParticleEmitter* emitter = nullptr;
    {
        // Declared before the set, so it is destroyed after it: the emitter's pointer to it is
        // still valid while the set lets the emitter go.
        const EVec3 objectsSortPos(5.0f, 5.0f, 5.0f);
        Effects::EParticleObj set;
        ASSERT_TRUE(set.CreateEffects(m_obj, 0.0f, AttachmentId("smoke")));
        set.UpdateEffectPosAndAlphaFade(m_ac, 0.0f, m_obj, &objectsSortPos, 1.0f);
        emitter = EffectsOf(set)[0]->GetEmitter();
        ASSERT_NE(emitter, nullptr);
        ASSERT_EQ(emitter->GetClientParams().m_pSortPos, &objectsSortPos);
    }
    // Checked first and fatally, because the lines below read through a raw pointer that is good
    // only while the emitter is still active.
    ASSERT_TRUE(EffectsResources::IsActive(emitter));
    EXPECT_EQ(emitter->GetClientParams().m_pSortPos, nullptr) << "the object and its sort position are gone";
    EXPECT_TRUE(emitter->GetEffectFlag(Effects::Effect::kStopping));
}

}  // namespace particle_obj_test
