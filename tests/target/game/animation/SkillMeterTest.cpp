// The skill gauge of a person's sprite renderer, over the demo's gauge
// model: its transitions in and out in frames of 1/32 s (sums that never
// land on a threshold), its registration with the person's drawable, and
// what it records: the fill's lights, matrix and submodel, then the case's.
#include "tests/target/game/animation/SpriteWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 1/32 is 0.03125, which binary floats hold exactly, so frame times add up without rounding. The
// 0.3 s limit falls between frame 9 (0.28125) and frame 10 (0.3125), and the 0.21 s peak between
// frame 6 (0.1875) and frame 7 (0.21875).
constexpr float kFrame = 1.0f / 32.0f;
// Ten frames pass any 0.3 s transition.
constexpr int kTransitionFrames = 10;
const EVec3 kHead(1.0f, 2.0f, 1.5f);

// Fixture with one selected person whose gauge is set to half. Tests drive the gauge through
// requests and Frames, then read it back as a state, a scale or the models it records.
class SkillMeterTest : public SpriteWorld {
protected:
    void SetUp() override
    {
        SpriteWorld::SetUp();
        // UpdateSkillMeter takes no time argument, so the step is set here, before any test counts
        // frames.
        _dt = kFrame;
        m_person = Person(kHead);
        m_vok = m_person->GetEVokPerson();
        m_sprite = RendererOf(m_person);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a
        // null renderer.
        ASSERT_NE(m_sprite, nullptr);
        // Selection affects the size: an unselected person's gauge is drawn at 0.6 of this one, so
        // the expected matrices below assume it.
        GetULMGlobals()->_pSelectedVok = m_person;
        m_sprite->SetSkillmeterValue(0.5f);
    }

    // Steps the gauge alone, without the manager's update, so the slot is not consulted again
    // between frames.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) m_sprite->UpdateSkillMeter();
    }
    // The two-argument overload returns the current scale and fills in two colours, which are
    // dropped here. Tests call it between counted frames and their sums still hold, so it must not
    // advance the transition time.
    float Scale()
    {
        EVec3 inner, outer;
        return m_sprite->UpdateSkillMeter(inner, outer);
    }
    // What the gauge records as the person's drawable draws it, when
    // registered.
    std::vector<SpriteRecordingRC::Model> Drawn()
    {
        // An empty result means either that no gauge is registered or that the registered one drew
        // nothing; Registered tells the two apart. When there are models, the fill is at index 0
        // and the case at index 1.
        SpriteRecordingRC rc;
        rc.Init(RC_IMMEDIATE);
        if (m_vok->m_pSkillMeterRenderer) m_vok->m_pSkillMeterRenderer->DrawSkillMeter(&rc);
        rc.Terminate();
        return rc.models;
    }
    bool Registered() const { return m_vok->m_pSkillMeterRenderer == m_sprite; }

    // Brings the gauge to a state by the requests and time a game would.
    void Reach(int32_t state)
    {
        using R = ESpriteRender;
        // Each state is built on the one before it, so kMeterSkillOut recurses through kMeterSkill
        // and kMeterSkillIn to kMeterBeforeSkill. This works only from a gauge still in
        // kMeterNone. That state itself takes the default branch, where nothing is done and only
        // the check below runs.
        switch (state) {
        case R::kMeterBeforeSkill: m_sprite->SetSkillMeterState(R::kRequestSkill); break;
        case R::kMeterBeforeRepair: m_sprite->SetSkillMeterState(R::kRequestRepair); break;
        case R::kMeterSkillIn: Reach(R::kMeterBeforeSkill); Frames(kTransitionFrames); break;
        case R::kMeterRepairIn: Reach(R::kMeterBeforeRepair); Frames(kTransitionFrames); break;
        case R::kMeterSkill: Reach(R::kMeterSkillIn); Frames(kTransitionFrames); break;
        case R::kMeterRepair: Reach(R::kMeterRepairIn); Frames(kTransitionFrames); break;
        case R::kMeterSkillOut: Reach(R::kMeterSkill); m_sprite->SetSkillMeterState(R::kRequestHide); break;
        case R::kMeterRepairOut: Reach(R::kMeterRepair); m_sprite->SetSkillMeterState(R::kRequestHide); break;
        case R::kMeterGone: Reach(R::kMeterSkillOut); Frames(kTransitionFrames); break;
        case R::kMeterExternal: m_sprite->SetSkillMeterState(R::kRequestExternal); break;
        default: break;
        }
        // Runs at every level of the recursion. A failure returns only from the current call, so
        // callers wrap Reach in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(m_sprite->GetSkillMeterState(), state);
    }

    // These three belong together: whoever replaces the person must fetch the vok and the renderer
    // again, as the transition table test does for each case.
    SlottedObject<cXPerson>* m_person = nullptr;
    EVok* m_vok = nullptr;
    ESpriteRender* m_sprite = nullptr;
};

TEST_F(SkillMeterTest, FromNothingTheMarkerShrinksThenTheGaugeOvershootsTo1Point5AndSettlesAt1)
{
    // The slot asks for a skill gauge at 0.4.
    m_person->Slot().SetOptions(SpriteSlot::kSkillMeter);
    // The id is the fill in tenths, so 4 replaces the 0.5 from SetUp with 0.4.
    m_person->Slot().SetSprite(4, 1, false);
    m_person->Slot().ActivateForever();
    // Passes the slot's request on to the gauge but adds no transition time, since five frames
    // later the scale matches exactly 5/32 s.
    m_sprites->Update();
    ASSERT_EQ(m_sprite->GetSkillMeterState(), ESpriteRender::kMeterBeforeSkill);
    EXPECT_FLOAT_EQ(m_sprite->GetSkillMeterValue(), 0.4f);
    EXPECT_EQ(m_vok->GetHalomarkState(), 3u) << "the marker leaves before the meter grows";

    // t = 0.15: the marker is half gone, the gauge neither loaded nor drawn.
    Frames(5);
    // In this state the scale is the marker's: 1 - 0.15625 / 0.3 is about 0.48.
    EXPECT_NEAR(Scale(), 1.0f - 0.15625f / 0.3f, 1e-5f);
    EXPECT_FALSE(Registered());
    EXPECT_EQ(m_sprite->GetSkillMeterModel(), nullptr);
    Frames(4);
    EXPECT_EQ(m_sprite->GetSkillMeterState(), ESpriteRender::kMeterBeforeSkill) << "t = 0.28";
    Frames(1);
    ASSERT_EQ(m_sprite->GetSkillMeterState(), ESpriteRender::kMeterSkillIn) << "t = 0.31";
    EXPECT_TRUE(Registered());
    EXPECT_NE(m_sprite->GetSkillMeterModel(), nullptr);
    // The 0.0125 s by which frame 10 overran the limit is dropped, not carried over, so the next
    // transition needs its own ten frames.
    EXPECT_EQ(m_sprite->GetSkillMeterTransitionTime(), 0.0f);
    EXPECT_TRUE(Drawn().empty()) << "at scale 0 nothing shows";

    // The pop: up to 1.5 at 0.21 s, back to 1 at 0.3 s.
    const struct {
        // Counted from the start of kMeterSkillIn, not from the previous row; the loop runs only
        // the difference, which is 4, 2, 1 and 2 frames.
        int frames;
        // The rows come to about 0.893, 1.339, 1.451 and 1.104: two on the way up to the peak at
        // 0.21 s and two on the way down.
        float scale;
    } pop[] = {
        {4, 1.5f * 0.125f / 0.21f},
        {6, 1.5f * 0.1875f / 0.21f},
        {7, 1.0f + 0.5f * (1.0f - (0.21875f - 0.21f) / 0.09f)},
        {9, 1.0f + 0.5f * (1.0f - (0.28125f - 0.21f) / 0.09f)},
    };
    int done = 0;
    for (const auto& p : pop) {
        Frames(p.frames - done);
        done = p.frames;
        EXPECT_NEAR(Scale(), p.scale, 1e-5f) << p.frames << " frames";
        const auto models = Drawn();
        ASSERT_EQ(models.size(), 2u);
        // The case is the model's own scale (selected) times the pop in z.
        EXPECT_NEAR(models[1].matrix.d[10], demo_sprites::kGaugeScale * p.scale, 1e-5f);
    }
    // One frame is left, and it takes the time from 0.28125 to 0.3125, past the end of the pop.
    Frames(kTransitionFrames - done);
    EXPECT_EQ(m_sprite->GetSkillMeterState(), ESpriteRender::kMeterSkill);
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(SkillMeterTest, HidingShrinksTheGaugeIn0Point3SThenTheMarkerPopsBackIn0Point3S)
{
    ASSERT_NO_FATAL_FAILURE(Reach(ESpriteRender::kMeterSkill));
    // A quiet slot over a person hides the gauge and frees the marker.
    m_person->Slot().Deactivate();
    // With the slot inactive, the renderer's own update makes the hide request. It adds no
    // shrinking time: four frames later the scale is 1 - 0.125 / 0.3, about 0.58.
    m_sprite->Update();
    ASSERT_EQ(m_sprite->GetSkillMeterState(), ESpriteRender::kMeterSkillOut);
    EXPECT_EQ(m_vok->GetHalomarkState(), 0u);
    Frames(4);
    EXPECT_NEAR(Scale(), 1.0f - 0.125f / 0.3f, 1e-5f);
    EXPECT_EQ(Drawn().size(), 2u) << "still drawn while it shrinks";
    Frames(kTransitionFrames - 4);
    ASSERT_EQ(m_sprite->GetSkillMeterState(), ESpriteRender::kMeterGone);
    EXPECT_FALSE(Registered());
    EXPECT_EQ(m_sprite->GetSkillMeterModel(), nullptr);
    // kMeterGone is timed too. Ten more frames cover the marker's return, and only then is the
    // gauge back in kMeterNone.
    Frames(kTransitionFrames);
    EXPECT_EQ(m_sprite->GetSkillMeterState(), ESpriteRender::kMeterNone) << "the marker is back";
}

// Every transition a request can make; the gauge's own time moves only
// its timed states on.
TEST_F(SkillMeterTest, RequestsMoveTheGaugeOnlyWhereTheyChangeSomething)
{
    using R = ESpriteRender;
    // The wait for the marker applies only to a request made from kMeterNone; from the other
    // states a new kind of gauge goes straight to its In state. Hiding shrinks only a settled
    // gauge, while one still waiting or popping in goes directly to kMeterGone. An unknown request
    // such as 7 changes nothing.
    const struct {
        int32_t from;
        int32_t request;
        int32_t to;
        bool registered;
    } cases[] = {
        {R::kMeterNone, R::kRequestSkill, R::kMeterBeforeSkill, false},
        {R::kMeterNone, R::kRequestRepair, R::kMeterBeforeRepair, false},
        {R::kMeterNone, R::kRequestHide, R::kMeterNone, false},
        {R::kMeterNone, 7, R::kMeterNone, false},
        {R::kMeterBeforeSkill, R::kRequestSkill, R::kMeterBeforeSkill, false},
        {R::kMeterSkillIn, R::kRequestSkill, R::kMeterSkillIn, true},
        {R::kMeterSkill, R::kRequestSkill, R::kMeterSkill, true},
        {R::kMeterBeforeRepair, R::kRequestRepair, R::kMeterBeforeRepair, false},
        {R::kMeterRepairIn, R::kRequestRepair, R::kMeterRepairIn, true},
        {R::kMeterRepair, R::kRequestRepair, R::kMeterRepair, true},
        {R::kMeterSkill, R::kRequestRepair, R::kMeterRepairIn, true},
        {R::kMeterRepair, R::kRequestSkill, R::kMeterSkillIn, true},
        {R::kMeterBeforeSkill, R::kRequestRepair, R::kMeterRepairIn, true},
        {R::kMeterSkill, R::kRequestHide, R::kMeterSkillOut, true},
        {R::kMeterRepair, R::kRequestHide, R::kMeterRepairOut, true},
        {R::kMeterSkillOut, R::kRequestHide, R::kMeterSkillOut, true},
        {R::kMeterBeforeSkill, R::kRequestHide, R::kMeterGone, false},
        {R::kMeterSkillIn, R::kRequestHide, R::kMeterGone, false},
        {R::kMeterGone, R::kRequestHide, R::kMeterGone, false},
        {R::kMeterGone, R::kRequestSkill, R::kMeterSkillIn, true},
        {R::kMeterGone, R::kRequestRepair, R::kMeterRepairIn, true},
        {R::kMeterExternal, R::kRequestSkill, R::kMeterSkillIn, true},
        {R::kMeterSkill, R::kRequestExternal, R::kMeterExternal, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " request " << c.request);
        // Reach needs an untouched gauge, so each case gets a new person, and the sweep removes
        // the old renderer first.
        Drop(m_person);
        m_sprites->RemoveMarkedSprites();
        m_person = Person(kHead);
        m_vok = m_person->GetEVokPerson();
        m_sprite = RendererOf(m_person);
        ASSERT_NO_FATAL_FAILURE(Reach(c.from));
        // Moves a timed state off zero, so that a transition time that was kept can be told from
        // one that was reset. One frame is too short to end any transition.
        Frames(1);
        const float time = m_sprite->GetSkillMeterTransitionTime();
        const int32_t before = m_sprite->GetSkillMeterState();
        m_sprite->SetSkillMeterState(c.request);
        EXPECT_EQ(m_sprite->GetSkillMeterState(), c.to);
        EXPECT_EQ(Registered(), c.registered);
        // A request that leaves the state alone must not restart its timer, or repeating it every
        // frame would hold the gauge in the transition for good.
        EXPECT_EQ(m_sprite->GetSkillMeterTransitionTime(), before == c.to ? time : 0.0f);
    }
}

// A gauge asked for while the last one is away, the marker still hidden,
// registers again and shows.
TEST_F(SkillMeterTest, ASkillStartedRightAfterOneEndedShowsItsGauge)
{
    ASSERT_NO_FATAL_FAILURE(Reach(ESpriteRender::kMeterGone));
    ASSERT_TRUE(Drawn().empty());
    m_sprite->SetSkillMeterState(ESpriteRender::kRequestSkill);
    // From kMeterGone the request skips the marker's wait, so these frames already belong to the
    // pop: at 0.15625 s the scale is about 1.12. Had the wait been repeated, nothing would be
    // registered yet.
    Frames(5);
    const auto models = Drawn();
    ASSERT_EQ(models.size(), 2u);
    EXPECT_GT(models[0].geometry, 0);
    EXPECT_GT(models[1].geometry, 0);
}

TEST_F(SkillMeterTest, TheFillIsLitAndScaledByItsValueAndSpunTheCaseIsLitBrighterAndNeither)
{
    ASSERT_NO_FATAL_FAILURE(Reach(ESpriteRender::kMeterSkill));
    // Set by hand after Reach has run its frames, so the expected height and angle are known
    // numbers.
    SkillMeterParams::fBobHeight = 0.01f;
    SkillMeterParams::fRotateZ = 0.5f;
    const auto models = Drawn();
    ASSERT_EQ(models.size(), 2u);
    const SpriteRecordingRC::Model& fill = models[0];
    const SpriteRecordingRC::Model& shell = models[1];
    const float k = demo_sprites::kGaugeScale;
    // For the head at (1, 2, 1.5) this is (1, 2, 1.81): the gauge stands 0.3 above the head and
    // the bob adds 0.01.
    const EVec3 at = kHead + EVec3(0.0f, 0.0f, 0.3f + 0.01f);
    for (const auto* m : {&fill, &shell}) {
        EXPECT_NEAR(m->matrix.d[12], at.x, 1e-5f);
        EXPECT_NEAR(m->matrix.d[13], at.y, 1e-5f);
        EXPECT_NEAR(m->matrix.d[14], at.z, 1e-5f);
        EXPECT_GT(m->geometry, 0);
    }
    EXPECT_NEAR(shell.matrix.d[0], k, 1e-6f);
    EXPECT_NEAR(shell.matrix.d[1], 0.0f, 1e-6f) << "the case does not spin";
    // This 0.5 is the gauge's value from SetUp, not the spin, which is also 0.5. The value scales
    // only z, so the x terms below keep the full k.
    EXPECT_NEAR(fill.matrix.d[10], k * 0.5f, 1e-6f) << "the fill stands at its value";
    EXPECT_NEAR(fill.matrix.d[0], k * std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(fill.matrix.d[1], k * std::sin(0.5f), 1e-5f);

    const EVec3 inner = SkillMeterParams::vSkillMeterColor;
    const EVec3 outer = inner * SkillMeterParams::OuterColorScaler;
    EXPECT_EQ(fill.lights.amb.vColor, inner);
    EXPECT_EQ(fill.lights.numDir, 1);
    EXPECT_EQ(fill.lights.dir[0].vColor, inner);
    EXPECT_EQ(fill.lights.numPoint, 0);
    // The case's ambient light is only 0.3 of its directional colour, whereas the fill gets the
    // same colour for both.
    EXPECT_EQ(shell.lights.amb.vColor, outer * 0.3f);
    EXPECT_EQ(shell.lights.dir[0].vColor, outer);
    EXPECT_EQ(shell.lights.dir[0].vDir, fill.lights.dir[0].vDir);
}

TEST_F(SkillMeterTest, AnUnselectedPersonsGaugeIs0Point6OfTheSelectedOnesAndFill0StillDrawsTheCase)
{
    ASSERT_NO_FATAL_FAILURE(Reach(ESpriteRender::kMeterSkill));
    // The at call throws if no case was recorded, where plain indexing would read past the end.
    const float selected = Drawn().at(1).matrix.d[0];
    GetULMGlobals()->_pSelectedVok = nullptr;
    m_sprite->SetSkillmeterValue(0.0f);
    const auto models = Drawn();
    ASSERT_EQ(models.size(), 2u);
    EXPECT_NEAR(models[1].matrix.d[0], 0.6f * selected, 1e-6f);
    // Zero is exact here because the height is multiplied by the value; the fill is still
    // recorded, so the case keeps index 1.
    EXPECT_EQ(models[0].matrix.d[10], 0.0f) << "a fill of no height";
    EXPECT_GT(models[1].geometry, 0) << "the case is drawn";
}

TEST_F(SkillMeterTest, OnlyAPersonHasAGauge)
{
    SlottedObject<cXObject>* const thing = Thing(kHead);
    ESpriteRender* const sprite = RendererOf(thing);
    sprite->SetSkillMeterState(ESpriteRender::kRequestRepair);
    // Twenty frames cover both timed steps, the wait and the pop. The states advance for a plain
    // object as well; only the drawing is refused.
    for (int i = 0; i < kTransitionFrames * 2; ++i) sprite->UpdateSkillMeter();
    ASSERT_EQ(sprite->GetSkillMeterState(), ESpriteRender::kMeterRepair);
    SpriteRecordingRC rc;
    rc.Init(RC_IMMEDIATE);
    // Called directly, because Drawn goes through the fixture's person and would never reach this
    // renderer.
    sprite->DrawSkillMeter(&rc);
    rc.Terminate();
    EXPECT_TRUE(rc.models.empty());
}

}  // namespace
