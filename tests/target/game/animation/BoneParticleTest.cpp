// Bone particles on the animator world's person: the emitter made on the
// first update after its resource arrives and placed at the bone, a hidden
// person's emitters kept but neither updated nor drawn, only emitter nodes
// loading anything, the emitter left to live out or stopped at once, a
// restart's new emitter, and the animator moving its particles each frame
// in the normal layer.
#include "tests/target/game/animation/AnimatorWorld.h"
#include "tests/target/game/animation/EffectsResources.h"

#include "target/game/animation/EBoneParticle.h"

#include <memory>

namespace bone_particle_test {

// Builds bone particles for a person with a computed skeleton, mostly directly and once through an
// animation note, and follows the emitter each one makes. What is checked is the emitter's
// pointer, its flags, its transform against the bone's, and the reference count of its resource. A
// particle and its emitter hold separate references, and emitters belong to a shared effects
// manager that can keep them after the particle is gone. Tests that count references therefore
// flush the manager before they expect the count to be back at 1.
constexpr uint32_t kEmitter = 0xE417;
constexpr uint32_t kBone = 6;
constexpr int16_t kEmitterType = kEffectEmitter;

// Places the person away from the origin and opens the effects resources for each test. Without
// the offset, an emitter left at the identity could pass for one placed at its bone.
class BoneParticleTest : public AnimatorWorld {
protected:
    void SetUp() override
    {
        AnimatorWorld::SetUp();
        m_effects.Open();
        // The person stands somewhere else than the origin, its skeleton
        // computed there, so a bone's orientation is not the identity.
        EMat4 place;
        place.Id();
        // Row 3 of the matrix holds the translation, here (3, -2, 1.5).
        place[3][0] = 3.0f;
        place[3][1] = -2.0f;
        place[3][2] = 1.5f;
        AC().SetTrackAnim(E_AC_IDLE_TRACK, kClip, -1, -1.0f, nullptr);
        // The idle is set and a frame run before Compute, so that there is a pose to place.
        NextFrame();
        AC().Compute(place);
    }
    void TearDown() override
    {
        // The effects close while the person and its skeleton still exist.
        m_effects.Close();
        AnimatorWorld::TearDown();
    }

    // The note data is a local, so the particle must have taken what it needs by the time its
    // constructor returns. Resetting the returned pointer is how the tests delete a particle.
    std::unique_ptr<EBoneParticle> Make(int16_t typeAndFlags = kEmitterType, bool continual = false)
    {
        AnimParticleData data;
        data.m_boneId = kBone;
        data.m_effectId = kEmitter;
        data.m_effectTypeAndFlags = typeAndFlags;
        return std::make_unique<EBoneParticle>(m_person, &data, continual);
    }

    // Worked out anew at each call from the skeleton's present pose, so after a frame it gives the
    // bone where that frame left it.
    EMat4 BoneOrient() const
    {
        EMat4 m;
        m_vok->m_AC.CalcNodeOrient(int32_t(kBone), m);
        return m;
    }

    // Compares all sixteen elements exactly, with no tolerance: the emitter should hold the bone's
    // matrix itself, not something close to it.
    static void ExpectSame(const EMat4& a, const EMat4& b, const char* what)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(a[r][c], b[r][c]) << what << " [" << r << "][" << c << "]";
    }

    EffectsResources m_effects;
};

TEST_F(BoneParticleTest, AnEmitterStillLoadingWaitsAndTheFirstUpdateAfterTheLoadMakesAndPlacesIt)
{
    ASSERT_NE(BoneOrient()[3][0], 0.0f) << "the bone must stand off the origin for this test";
    const auto particle = Make();
    // The resource is not there yet, so neither the constructor nor this update can make an
    // emitter, and the particle has to keep trying.
    particle->Update();
    EXPECT_EQ(particle->GetEmitter(), nullptr);
    EXPECT_EQ(EffectsResources::ActiveEffects(), 0) << "nothing runs while the resource loads";

    m_effects.AddEmitter(kEmitter);
    particle->Update();
    Effects::FastParticleEmitter* const emitter = particle->GetEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(EffectsResources::ActiveEffects(), 1);
    EXPECT_TRUE(emitter->GetEffectFlag(Effects::Effect::kVisible));
    EXPECT_TRUE(emitter->GetEffectFlag(Effects::Effect::kUpdated));
    ExpectSame(emitter->GetParentTransform(), BoneOrient(), "placed at the bone");
}

TEST_F(BoneParticleTest, AHiddenPersonKeepsItsEmitterButNeitherUpdatesNorDrawsIt)
{
    m_effects.AddEmitter(kEmitter);
    const auto particle = Make();
    Effects::FastParticleEmitter* const emitter = particle->GetEmitter();
    ASSERT_NE(emitter, nullptr) << "the resource was there: made at once";
    // Hidden, shown and hidden again takes the flags through both changes, while the same pointer
    // each time shows that the emitter is never remade.
    for (const int16_t hidden : {1, 0, 1}) {
        m_person->SetData(34, hidden);
        particle->Update();
        EXPECT_EQ(particle->GetEmitter(), emitter) << hidden;
        EXPECT_EQ(emitter->GetEffectFlag(Effects::Effect::kVisible), hidden == 0) << hidden;
        EXPECT_EQ(emitter->GetEffectFlag(Effects::Effect::kUpdated), hidden == 0) << hidden;
    }
}

TEST_F(BoneParticleTest, OnlyAnEmitterTypeLoadsWhateverTheFlagBits)
{
    // The test's reference keeps the resource: another holder's, which no
    // particle may take away.
    REffectsEmitter* const resource = m_effects.AddEmitter(kEmitter);
    // The first three rows are other node types, which must load nothing. The last two add a flag
    // bit to the emitter type, so the type has to be read without its flags.
    const struct {
        int16_t typeAndFlags;
        bool loads;
    } cases[] = {{kForkEmitter, false},
                 {kEffectSequencer, false},
                 {3, false},
                 {int16_t(kEmitterType | AttachmentNode::kUseEmitterPosForAlphaSort), true},
                 {int16_t(kEmitterType | AttachmentNode::kSendEmitterPosToForeground), true}};
    for (const auto& c : cases) {
        {
            const auto particle = Make(c.typeAndFlags);
            EXPECT_EQ(particle->UpdateParticleLoad(), c.loads) << c.typeAndFlags;
            particle->Update();
            EXPECT_EQ(particle->GetEmitter() != nullptr, c.loads) << c.typeAndFlags;
            // A loaded particle gives 3: the test's reference, the particle's and the emitter's.
            // Otherwise only the test's is left.
            EXPECT_EQ(resource->GetNumRefs(), c.loads ? 3 : 1) << c.typeAndFlags << ": the particle's and its emitter's";
            // Without the immediate stop the emitter would live on past this scope and still hold
            // its reference after the flush.
            particle->SetStopImmediate(true);
        }
        EffectsResources::Flush();
        EXPECT_EQ(resource->GetNumRefs(), 1) << c.typeAndFlags;
    }
}

TEST_F(BoneParticleTest, TheFlagsGiveTheSortAndTheLayerAndTheNoteTheRest)
{
    m_effects.AddEmitter(kEmitter);
    AnimParticleData data;
    data.m_boneId = kBone;
    data.m_effectId = kEmitter;
    data.m_effectTypeAndFlags = int16_t(kEmitterType | AttachmentNode::kUseEmitterPosForAlphaSort |
                                        AttachmentNode::kSendEmitterPosToForeground);
    data.m_sortOffset = -7;
    // The last argument marks the particle as continual, which the final check reads back.
    EBoneParticle particle(m_person, &data, true);
    ASSERT_NE(particle.GetEmitter(), nullptr);
    const Effects::Effect::ClientParams& params = particle.GetEmitter()->GetClientParams();
    EXPECT_EQ(params.m_sortOffset, -7);
    EXPECT_EQ(params.m_bUseEmitterPosForAlphaSort, 1);
    EXPECT_EQ(params.m_bForegroundEffect, 1);
    ExpectSame(params.m_parentTransform, BoneOrient(), "made at the bone");
    EXPECT_TRUE(particle.GetShouldContinueOnSkillStart());
}

TEST_F(BoneParticleTest, DeletingLetsTheParticlesLiveOutUnlessStoppedAtOnce)
{
    REffectsEmitter* const resource = m_effects.AddEmitter(kEmitter);
    for (const bool immediate : {false, true}) {
        auto particle = Make();
        Effects::FastParticleEmitter* const emitter = particle->GetEmitter();
        ASSERT_NE(emitter, nullptr);
        particle->SetStopImmediate(immediate);
        particle.reset();
        // Deleting the particle drops the count from 3 to 2 in both cases. Even an emitter stopped
        // at once keeps its reference until the flush.
        EXPECT_EQ(resource->GetNumRefs(), 2) << "the test's and the emitter's: " << immediate;
        EXPECT_EQ(EffectsResources::IsActive(emitter), !immediate) << immediate;
        if (!immediate) {
            EXPECT_TRUE(emitter->GetEffectFlag(Effects::Effect::kDeleteWhenFinished));
            EXPECT_TRUE(emitter->GetEffectFlag(Effects::Effect::kUpdated));
            EXPECT_TRUE(emitter->GetEffectFlag(Effects::Effect::kStopping));
            // The emitter left to live out would still be running at the flush, so it is deleted
            // by hand to let the count return to 1.
            Effects::EffectsManager::GetSingleton()->DeleteEffect(*emitter);
        }
        EffectsResources::Flush();
        EXPECT_EQ(resource->GetNumRefs(), 1) << immediate;
    }
}

TEST_F(BoneParticleTest, ARestartMakesANewEmitterAtTheBoneAndDropsTheOld)
{
    m_effects.AddEmitter(kEmitter);
    const auto particle = Make(kEmitterType, true);
    Effects::FastParticleEmitter* const old = particle->GetEmitter();
    ASSERT_NE(old, nullptr);
    particle->RestartEffect();
    Effects::FastParticleEmitter* const fresh = particle->GetEmitter();
    ASSERT_NE(fresh, nullptr);
    // The old emitter is only waiting on the delete list, so its memory cannot have been reused
    // and comparing addresses is meaningful.
    EXPECT_NE(fresh, old);
    EXPECT_EQ(EffectsResources::ActiveEffects(), 1);
    EXPECT_EQ(Effects::EffectsManager::GetSingleton()->GetDeleteList().GetCount(), 1) << "the old one is on its way";
    // No update has run since the restart, so this transform was given when the emitter was made.
    ExpectSame(fresh->GetClientParams().m_parentTransform, BoneOrient(), "the new one starts at the bone");
}

TEST_F(BoneParticleTest, TheAnimatorMovesItsParticlesEachFrameInTheNormalLayer)
{
    m_effects.AddEmitter(kEmitter);
    m_effects.AddAttachment("sparks", {MakeAttachmentNode(kEffectEmitter, int8_t(kBone), 0, kEmitter)});
    // The person is selected only while the note is handled, so the emitter starts in the
    // foreground and the change to the normal layer can be put down to the animator's frame.
    GetULMGlobals()->_pSelectedVok = m_person;
    constexpr int32_t kParticleNote = 10;
    EAnimNote note;
    note.m_kind = kParticleNote;
    note.m_value = "sparks";
    m_animator->eventHandler(note, 0, 0);
    GetULMGlobals()->_pSelectedVok = nullptr;
    // Active particles are kept by bone and then by effect ID; at() throws if the note made none.
    EBoneParticle* const particle = m_animator->m_activeParticles.at(kBone).at(kEmitter);
    ASSERT_NE(particle->GetEmitter(), nullptr);
    EXPECT_EQ(particle->GetEmitter()->GetClientParams().m_bForegroundEffect, 1) << "selected: made in the foreground";

    m_animator->Update();
    Effects::FastParticleEmitter* const emitter = particle->GetEmitter();
    EXPECT_EQ(emitter->GetClientParams().m_bForegroundEffect, 0);
    EXPECT_TRUE(emitter->GetEffectFlag(Effects::Effect::kVisible)) << "placed by the animator's frame";
    // The bone is read after the frame, so an emitter placed from the pose before it would show up
    // here if the frame moved the bone.
    ExpectSame(emitter->GetParentTransform(), BoneOrient(), "at the bone as the frame left it");
}

}  // namespace bone_particle_test
