// An object model's animation over clips written by the project's writer:
// the note clock against the simulator's speed, sounds asked for early,
// events taken one at a time by the animate-object primitive's steps, what
// the end actions do to the notes, loading, and particle notes.
#include "tests/target/game/level/DrawableWorld.h"

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/Anim.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"
#include "tools/AnimWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace object_animation_test {

// Steps an object model by hand through clips built in memory, then checks its note clock, the
// events waiting in its queue, the sounds asked for and the effects running. Clip registers a clip
// under a resource id, Playing switches a new object to a graphic and takes the first step, and
// Frames takes further ones. A clip has to be registered before the graphic naming it can play;
// until then the model waits. Each step covers the global _dt, 50 ms here, so step counts
// translate into clock times.
enum : int32_t { kAnimatedGUID = 0x1300 };
constexpr uint32_t kSkeleton = 0x7611;
constexpr uint32_t kModel = 0x7321;
constexpr uint32_t kClip = 0x7421;
constexpr uint32_t kNotLoaded = 0x7422;
constexpr uint32_t kLoopClip = 0x7423;
// 1 s at 60 frames a second, notes past it lengthen it.
constexpr int32_t kFrames = 60;

class IVoksObjectAnimationTest : public DrawableWorld {
protected:
    void SetUp() override
    {
        DrawableWorld::SetUp();
        ResDataRecord animated;
        animated.Set<ResDataLayout::ulmcharacterID>(kSkeleton);
        // Graphic 0 has no animation; 1, 2 and 3 name kClip, kNotLoaded and kLoopClip. None of
        // these clips is registered here, so a test decides which exist.
        Drawn(0,
              {{.model = kModel},
               {.model = kModel, .animation = kClip},
               {.model = kModel, .animation = kNotLoaded},
               {.model = kModel, .animation = kLoopClip}},
              animated);
        Load({TypeRow(170, kAnimatedGUID)});
        AddModel(kModel);
        AddSkeleton(kSkeleton, 2);
        m_effects.AddQuietAttachment(EResourceManager::CalcId("sparks"));
        m_sound = std::make_unique<SoundPlayerOn>();
        _dt = 0.05f;
    }

    void TearDown() override
    {
        m_sound.reset();
        DrawableWorld::TearDown();
        // _dt is global, so it goes back to zero lest later tests inherit these 50 ms steps.
        _dt = 0.0f;
    }

    // The clip with the notes and end action, mapped as loaded.
    void Clip(std::vector<AnimNoteFields> notes, uint8_t endAction = 0, uint32_t id = kClip)
    {
        AnimFields f;
        f.frames = kFrames;
        f.nodes.assign(2, {0, 0, 0, 0, 0, 0, 0, 0});
        f.flags = 0;
        f.endAction = endAction;
        f.notes = std::move(notes);
        std::vector<uint8_t> entry;
        const WriteStatus s = BuildAnimEntry("clip", 22, f, entry);
        // A fatal failure leaves just this function, so callers that need the clip wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(s.Ok()) << s.Message();
        auto* const clip = new ERAnim;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        ASSERT_TRUE(clip->Load(file, uint32_t(entry.size())));
        ASSERT_TRUE(_animman.AddResource(clip, id));
    }

    // A new object switched to the graphic, which plays its clip: one step.
    IVoksObjectModel* Playing(int16_t graphic = 1)
    {
        cXObject* const obj = MakeDrawn(kAnimatedGUID);
        IVoksObjectModel* const model = ModelOf(obj);
        // Not an ASSERT, which cannot be used in a function that returns a value.
        EXPECT_NE(model, nullptr);
        obj->SetData(0, graphic);
        // This step both starts the track and runs the clock, so a caller's later Frames(model, n)
        // ends n + 1 steps in.
        model->Update();
        EXPECT_EQ(model->GetNumAnimationTracks(), 1u);
        return model;
    }

    void Frames(IVoksObjectModel* model, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) model->Update();
    }

    std::unique_ptr<SoundPlayerOn> m_sound;
};

TEST_F(IVoksObjectAnimationTest, TheNoteClockFollowsTheSimulatorsSpeedInLivePlayOnly)
{
    ASSERT_NO_FATAL_FAILURE(Clip({{20, 6, "1"}}));
    struct Case {
        const char* what;
        cSimulator::Mode mode;
        bool running;
        int32_t clock;
    } const cases[] = {
        {"live play paused", cSimulator::kZadMode, false, 0},
        {"build mode, whatever the speed", cSimulator::kBuildMode, false, 21},
        {"live play at speed 1", cSimulator::kZadMode, true, 21},
    };
    // Simulator state carries over from case to case: nothing stops the speed again, so the paused
    // cases have to come before the running one.
    for (const Case& c : cases) {
        m_sim->SetMode(c.mode);
        if (c.running) m_sim->SetSpeedForDOVandCAP();
        const IVoksObjectModel* const model = Playing();
        // The 50 ms step would reach 50, but the event at 20 ms cuts it short at 20 + 1 = 21.
        EXPECT_EQ(model->m_iAnimDuration, c.clock) << c.what << ": stopped just after the event note";
        EXPECT_EQ(model->m_eventQueue.size(), c.clock == 0 ? 0u : 1u) << c.what;
    }
}

TEST_F(IVoksObjectAnimationTest, SoundsAreAskedFor400MillisecondsEarly)
{
    m_sim->SetMode(cSimulator::kBuildMode);
    ASSERT_NO_FATAL_FAILURE(Clip({{100, 5, "bell"}, {1000, 5, "gong"}}));
    IVoksObjectModel* const model = Playing();
    ASSERT_EQ(m_sound->Played(), 1) << "the first step plays the early note";
    EXPECT_EQ(m_sound->Last().m_EventID, EResourceManager::CalcId("bell", true));
    // The full lead is 400 ms and the bell sits at 100, so 300 ms of it are missing: 100 - 400 =
    // -300. The gong at 1000 has its full lead and gets 0.
    EXPECT_EQ(m_sound->Last().m_delay_mod, -300);
    EXPECT_EQ(m_sound->Last().m_objectID, model->GetXOb()->GetID());
    // 50 ms a frame: the clock passes 600 ms at the 13th step.
    Frames(model, 11);
    // Twelve steps put the clock at 600, which is exactly 1000 - 400, and the gong is still not
    // asked for: the mark has to be passed.
    EXPECT_EQ(m_sound->Played(), 1) << "the clock at " << model->m_iAnimDuration;
    Frames(model, 1);
    EXPECT_EQ(m_sound->Played(), 2) << "the clock at " << model->m_iAnimDuration;
    EXPECT_EQ(m_sound->Last().m_delay_mod, 0);
}

TEST_F(IVoksObjectAnimationTest, TwoEventsInOneStepAreTakenOneAtATime)
{
    m_sim->SetMode(cSimulator::kBuildMode);
    ASSERT_NO_FATAL_FAILURE(Clip({{10, 6, "7"}, {30, 6, "8"}}));
    cXObject* const obj = MakeDrawn(kAnimatedGUID);
    IVoksObjectModel* const model = ModelOf(obj);
    int16_t event = 0;
    // The primitive shows the graphic; the next update starts its track.
    EXPECT_EQ(model->TryAnimateObject(1, &event), IVoksObjectModel::kAnimPlaying);
    EXPECT_EQ(event, -1);
    model->Update();
    ASSERT_EQ(model->m_eventQueue, std::vector<int32_t>{7});
    EXPECT_EQ(model->m_iAnimDuration, 11) << "the clock stops just after the first";
    EXPECT_EQ(model->TryAnimateObject(1, &event), IVoksObjectModel::kAnimEvent);
    EXPECT_EQ(event, 7);
    EXPECT_TRUE(model->m_pauseAnim) << "the animation stands while the tree handles it";
    // Three steps, 150 ms, would run well past the second event at 30 ms if the pause did not
    // hold.
    Frames(model, 3);
    EXPECT_TRUE(model->m_eventQueue.empty()) << "nothing moves while paused";
    // The next call after an event is what lifts the pause, so the tree has to come back before
    // the animation goes on to the event at 30 ms.
    EXPECT_EQ(model->TryAnimateObject(1, &event), IVoksObjectModel::kAnimPlaying);
    EXPECT_EQ(event, -1);
    Frames(model, 1);
    EXPECT_EQ(model->m_eventQueue, std::vector<int32_t>{8});
    EXPECT_EQ(model->TryAnimateObject(1, &event), IVoksObjectModel::kAnimEvent);
    EXPECT_EQ(event, 8);
}

TEST_F(IVoksObjectAnimationTest, HoldingFiresTheNotesOnceAndLoopingFiresThemAgain)
{
    m_sim->SetMode(cSimulator::kBuildMode);
    struct Case {
        const char* what;
        uint8_t endAction;
        int16_t graphic;
        int32_t played;
        bool held;
    } const cases[] = {
        {"end action 1 holds the duration", 1, 1, 1, true},
        {"end action 0 replays every note, sounds included", 0, 3, 3, false},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Clip({{500, 5, "bell"}}, c.endAction, c.graphic == 1 ? kClip : kLoopClip));
        // Starts the sound count afresh; otherwise the first case's one sound would be added to
        // the second's three.
        m_sound->Player().KillAllEvent();
        IVoksObjectModel* const model = Playing(c.graphic);
        // 1 s long: two and a half times through.
        Frames(model, 50);
        // With the first step that makes 51 steps, 2550 ms. The bell at 500 is asked for 400 ms
        // early, so the looping clip asks at about 100, 1100 and 2100, and the held one once.
        EXPECT_EQ(m_sound->Played(), c.played) << c.what;
        EXPECT_EQ(model->m_iAnimDuration == 1000, c.held) << c.what << ": at " << model->m_iAnimDuration;
        // Despite its name the flag is true for the clip that holds at its end and false for the
        // one that loops.
        EXPECT_EQ(model->m_loopedOnce, c.held) << c.what;
    }
}

TEST_F(IVoksObjectAnimationTest, TheAnimateStepAnswersPlayingWhileItLoadsUnlessRunImmediately)
{
    m_sim->SetMode(cSimulator::kBuildMode);
    cXObject* const obj = MakeDrawn(kAnimatedGUID);
    IVoksObjectModel* const model = ModelOf(obj);
    int16_t event = 0;
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(model->TryAnimateObject(2, &event), IVoksObjectModel::kAnimPlaying);
        EXPECT_EQ(model->m_AnimPending, kNotLoaded);
        EXPECT_EQ(event, -1);
    }
    EXPECT_EQ(obj->GetData(0), 2) << "the graphic is shown";
    EXPECT_FALSE(model->PreloadAnimation(2)) << "still not loaded";
    ASSERT_NO_FATAL_FAILURE(Clip({}, 0, kNotLoaded));
    EXPECT_TRUE(model->PreloadAnimation(2));
    EXPECT_EQ(model->m_AnimPending, 0u);

    cXObject* const other = MakeDrawn(kAnimatedGUID);
    other->SetObjAnimFlag(cXObject::kRunImmediate, true);
    // Engaged beforehand so that the last check can see the step clear it. Graphic 3's clip is not
    // registered here either, yet the immediate run finishes at once.
    other->SetObjAnimFlag(cXObject::kObjAnimEngaged, true);
    EXPECT_EQ(ModelOf(other)->TryAnimateObject(3, nullptr), IVoksObjectModel::kAnimFinished);
    EXPECT_FALSE(ModelOf(other)->m_iAnimPlaying);
    EXPECT_FALSE(other->GetObjAnimFlag(cXObject::kObjAnimEngaged));
}

TEST(IVoksObjectStartTest, ATrackStartsWhereItsPartnerIsAndAClipOfNoLengthAtItsBeginning)
{
    // The position is a fraction of the clip: 0.25 s at speed 2 is 500 ms, half of 1000. Past the
    // end it is held to 1, and a duration of 0 gives 0 instead of a division by zero.
    const struct {
        float start;
        float speed;
        int32_t duration;
        float position;
    } cases[] = {{0.0f, 1.0f, 1000, 0.0f}, {0.25f, 1.0f, 1000, 0.25f}, {0.25f, 2.0f, 1000, 0.5f},
                 {3.0f, 1.0f, 1000, 1.0f}, {0.25f, 1.0f, 0, 0.0f}, {0.0f, 1.0f, 0, 0.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(IVoksObjectModel::StartPosition(c.start, c.speed, c.duration), c.position)
            << c.start << " s at speed " << c.speed << " into " << c.duration << " ms";
}

TEST_F(IVoksObjectAnimationTest, ParticleNotesStartAndStopTheirEffects)
{
    m_sim->SetMode(cSimulator::kBuildMode);
    // An empty clip gives the model a track but no notes of its own, so the effect changes come
    // from the notes handed over below.
    ASSERT_NO_FATAL_FAILURE(Clip({}));
    IVoksObjectModel* const model = Playing();
    const auto note = [](int32_t kind) {
        EAnimNote n;
        n.m_kind = kind;
        n.m_value = "sparks";
        return n;
    };
    const EResource* const sparks = g_effectsAttachmentMan.GetRef("sparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(model->animEventHandler(note(18), 0));
    EXPECT_EQ(model->m_ParticleObjs.GetCount(), 0) << "off for an effect not running changes nothing";
    EXPECT_EQ(sparks->GetNumRefs(), 1) << "no set took the attachment";
    model->animEventHandler(note(16), 0);
    ASSERT_EQ(model->m_ParticleObjs.GetCount(), 1);
    EXPECT_EQ(sparks->GetNumRefs(), 2) << "the running set holds it";
    EXPECT_TRUE(TNodeList<Effects::EParticleObj*>::GetData(model->m_ParticleObjs.Head())->m_bEffectIsContinual);
    EXPECT_EQ(model->GetCurState().GetEffectAttachmentId(), EResourceManager::CalcId("sparks", true));
    model->animEventHandler(note(17), 0);
    EXPECT_EQ(model->m_ParticleObjs.GetCount(), 1) << "on for a running effect changes nothing";
    model->animEventHandler(note(18), 0);
    EXPECT_EQ(model->m_ParticleObjs.GetCount(), 0);
    EXPECT_TRUE(model->m_bWasHidden);
}

}  // namespace object_animation_test
