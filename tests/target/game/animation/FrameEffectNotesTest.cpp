// The frame-effect notes against a frame-effects manager and the objects
// database's tuning rows: a row switches its effect on with its settings
// and fades, overrides change single fields, "disable" fades out, and a
// missing row or table leaves the effect alone.
#include "tests/target/game/animation/AnimatorRequestWorld.h"

#include "common/engine/effects/FrameEffectsManager.h"
#include "target/game/animation/FrameEffectNotes.h"

namespace {

using BloomL = FrameEffectsBloomDataElementLayout;
using BlurL = FrameEffectsMotionBlurDataElementLayout;

class FrameEffectNotesTest : public AnimatorRequestWorld {
protected:
    void SetUp() override
    {
        // The rows go into m_noteTables before the base SetUp runs, so they are in place for
        // whatever it builds from them. Only bloom and motion blur get a table, which the test of
        // a missing table relies on.
        TStoredRecord<BloomL> glow;
        glow.Set<BloomL::bloomAmp>(0.25f);
        glow.Set<BloomL::bloomThreshold>(0.5f);
        glow.Set<BloomL::bloomFrameBlends21>(0.75f);
        glow.Set<BloomL::fadeInTime>(1.0f);
        TStoredRecord<BlurL> smear;
        smear.Set<BlurL::colorOffset>(0.3f);
        smear.Set<BlurL::downSampleLevel>(2);
        m_noteTables.bloom = {{"glow", glow}};
        m_noteTables.motionBlur = {{"smear", smear}};
        AnimatorRequestWorld::SetUp();
        m_manager.Init();
    }
    void TearDown() override
    {
        // The manager goes first, the reverse of the order in SetUp.
        m_manager.Shutdown();
        AnimatorRequestWorld::TearDown();
    }

    Bloom& TheBloom() { return *m_manager.BloomObject(); }

    FrameEffectsManager m_manager;
};

TEST_F(FrameEffectNotesTest, ARowSwitchesItsEffectOnWithItsSettings)
{
    HandleBloomEvent(MakeNote(13, "glow"), &m_manager);
    // The row's fadeInTime is 1 and no time has passed since the note, so the effect is still
    // fading in. The row's values are therefore checked in the target settings.
    EXPECT_EQ(TheBloom().GetEffectState(), FrameEffect::kFadingIn);
    EXPECT_EQ(TheBloom().GetTargetSettings().m_bloomAmp, 0.25f);
    EXPECT_EQ(TheBloom().GetTargetSettings().m_bloomThreshold, 0.5f);
    // The two digits that end the field's name are the indices into the blend matrix: 21 is
    // [2][1].
    EXPECT_EQ(TheBloom().GetTargetSettings().m_bloomFrameBlends[2][1], 0.75f);

    // The text before the first colon names the row, and key and value pairs follow. Here the
    // override replaces the row's level 2 with 3, while colorOffset keeps the row's 0.3.
    HandleMotionBlurEvent(MakeNote(14, "smear:downSampleLevel:3"), &m_manager);
    EXPECT_TRUE(m_manager.MotionBlurObject()->IsEffectRunning());
    EXPECT_EQ(m_manager.MotionBlurObject()->GetTargetSettings().m_colorOffset, 0.3f);
    EXPECT_EQ(m_manager.MotionBlurObject()->GetTargetSettings().m_downSampleLevel, 3);
}

TEST_F(FrameEffectNotesTest, DisableInAnyCaseFadesOut)
{
    // The bloom has to be on first, as there would otherwise be nothing to fade out.
    HandleBloomEvent(MakeNote(13, "glow"), &m_manager);
    HandleBloomEvent(MakeNote(13, "DISABLE"), &m_manager);
    EXPECT_EQ(TheBloom().GetEffectState(), FrameEffect::kFadingOut);
}

TEST_F(FrameEffectNotesTest, AMissingRowOrTableOrManagerDoesNothing)
{
    HandleBloomEvent(MakeNote(13, "dusk:bloomAmp:2"), &m_manager);
    EXPECT_EQ(TheBloom().GetEffectState(), FrameEffect::kNotRunning);
    // The note's bloomAmp of 2 must not get through without a row: the target still holds the
    // default of a fresh BloomSettings.
    EXPECT_EQ(TheBloom().GetTargetSettings().m_bloomAmp, BloomSettings().m_bloomAmp);
    HandleDepthOfFieldEvent(MakeNote(15, "anything"), &m_manager);
    EXPECT_FALSE(m_manager.DepthOfFieldObject()->IsEffectRunning()) << "no depth-of-field table";
    // Passing here just means returning without touching the null manager.
    HandleBloomEvent(MakeNote(13, "glow"), nullptr);
}

TEST_F(FrameEffectNotesTest, OverridesSetNamedFieldsOnlyAndIgnoreADanglingKey)
{
    // Tokens are read as key, value, key, value. The first case ends on a key without a value, so
    // fadeInTime stays 1. The second matches its key in capitals. In the third the unknown key is
    // skipped together with its 9, which keeps the next pair aligned and sets fadeInTime to 3.
    const struct {
        std::vector<const char*> tokens;
        float amp, fadeIn, blend20, blend21;
    } cases[] = {
        {{"bloomAmp", "2.5", "fadeInTime"}, 2.5f, 1.0f, 0.0f, 0.75f},
        {{"BLOOMFRAMEBLENDS21", "4"}, 0.25f, 1.0f, 0.0f, 4.0f},
        {{"noSuchField", "9", "fadeInTime", "3"}, 0.25f, 3.0f, 0.0f, 0.75f},
    };
    for (const auto& c : cases) {
        // The overrides are written into the row itself, so each case needs a fresh one.
        TStoredRecord<BloomL> row;
        row.Set<BloomL::bloomAmp>(0.25f);
        row.Set<BloomL::bloomFrameBlends21>(0.75f);
        row.Set<BloomL::fadeInTime>(1.0f);
        std::vector<EString> tokens;
        for (const char* t : c.tokens) tokens.emplace_back(t);
        OverrideBloomSettingsFromTokens(row, tokens.data(), int(tokens.size()));
        EXPECT_EQ(row.Get<BloomL::bloomAmp>(), c.amp) << c.tokens[0];
        EXPECT_EQ(row.Get<BloomL::fadeInTime>(), c.fadeIn) << c.tokens[0];
        // This neighbour of the overridden blend is set by no case and must stay 0.
        EXPECT_EQ(row.Get<BloomL::bloomFrameBlends20>(), c.blend20) << c.tokens[0];
        EXPECT_EQ(row.Get<BloomL::bloomFrameBlends21>(), c.blend21) << c.tokens[0];
    }
}

}  // namespace
