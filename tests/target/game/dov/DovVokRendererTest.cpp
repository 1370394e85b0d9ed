// The stage renderer over the record tables: what its events set, how it
// turns, which idle it picks for a random draw, and its clothing changes
// carried out on this thread or through the data manager (which runs its
// commands at once without a loader thread).
#include "target/game/dov/DovVokRenderer.h"

#include "common/base/core/Rand.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovSceneInGame.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "tests/common/engine/core/Port0Pad.h"
#include "tests/target/game/dov/BodyPartWorld.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using namespace Character;
using Change = DovEventChangeCharacter;
using Focus = DovEventChangeFocus;
using Morph = DovEventMorphCharacter;
using R = DovVokRenderer;

// Notes the changes and morphs that reach it.
class Recorder : public DovListener {
public:
    // Only the change type is kept, in arrival order, so a test that adds the recorder as the last
    // listener can tell an event posted from inside another one's handling (noted first) from the
    // outer event (noted after it).
    void HandleEventChangeCharacter(const Change& e) override { changes.push_back(e.GetChangeType()); }
    void HandleEventMorphCharacter(const Morph& e) override { morphs.push_back(e.GetMorphRegion()); }
    std::vector<int32_t> changes;
    std::vector<int32_t> morphs;
};

// A seed whose next Rand() modulo m is r.
uint32_t SeedDrawing(int32_t r, int32_t m)
{
    // Steps a copy of each candidate, so the global generator is left alone. The loop has no other
    // exit: r has to be a remainder that m can leave, such as 0 to 29 for m = 30, or it never
    // returns.
    for (uint32_t seed = 1;; ++seed) {
        uint32_t s = seed;
        if (SampleRandStep(s) % m == r) return seed;
    }
}

class DovVokRendererTest : public BodyPartWorld {
protected:
    void SetUp() override
    {
        // The base world has to stand before the tables can be entered, and the tables are in
        // before the description and state are built. The resets clear what renderers share
        // class-wide and the random seed, so no test starts from another's leftovers.
        BodyPartWorld::SetUp();
        R::ResetForTest();
        ResetRandForTest();
        ASSERT_NE(EnterAppearance(RecordTables()), nullptr);
        m_state = std::make_unique<DovVokState>(DovVokDescription(false), 0);
        // The state goes into the listener list before any renderer, so it handles each posted
        // event first and can post a resolved one before the renderers see the original.
        m_mediator.AddListener(m_state.get());
        m_mediator.SetVokState(m_state.get());
    }
    void TearDown() override
    {
        // The mediator holds raw pointers, and m_state, declared last, is destroyed before it.
        // Emptying the list here keeps it from pointing at dead listeners.
        m_mediator.RemoveAllListeners();
        R::ResetForTest();
        ResetRandForTest();
        BodyPartWorld::TearDown();
    }
    // A renderer registered behind the state, as the screens register it.
    R* Renderer(int32_t charId = 0)
    {
        // The vector owns the renderer and the mediator only borrows it. Because each sits behind
        // its own unique_ptr, the returned pointer stays valid when a later call makes the vector
        // grow.
        m_renderers.push_back(std::make_unique<R>(charId, false));
        m_mediator.AddListener(m_renderers.back().get());
        return m_renderers.back().get();
    }
    // One frame of the clothing change as Update runs it.
    static void Frame(R& r)
    {
        // Only these two steps run, without the turning and animation work of a full Update, so a
        // test can count the frames of a clothing change by counting calls.
        r.UpdateQueuedOperation();
        r.UpdateClothingChange();
    }

    // Listeners outlive the mediator's list: TearDown empties it first.
    std::vector<std::unique_ptr<R>> m_renderers;
    Recorder m_after;
    DovMediator m_mediator;
    std::unique_ptr<DovVokState> m_state;
};

TEST_F(DovVokRendererTest, ANextOfTheTopReachesTheRendererTwiceAndOnlyTheNestedSetRequestsAChange)
{
    R* const renderer = Renderer();
    Recorder& after = m_after;
    m_mediator.AddListener(&after);
    // The state answers NEXT by posting a SET while NEXT is still being delivered. That SET runs
    // through the whole list first, then NEXT goes on to the renderer and the recorder, which is
    // why the recorder reads SET, NEXT.
    m_mediator.PostEvent(Change(Change::INNER_LAYER_TORSO, Change::NEXT, 0, 0, false));
    EXPECT_EQ(after.changes, (std::vector<int32_t>{Change::SET, Change::NEXT}));
    EXPECT_TRUE(renderer->GetFlag(R::kFlagChangeRequested));
    EXPECT_TRUE(renderer->GetFlag(R::kFlagNewTop));

    // A NEXT alone (no state to resolve it) requests nothing.
    R alone(0, false);
    alone.HandleEventChangeCharacter(Change(Change::INNER_LAYER_TORSO, Change::NEXT, 0, 0, false));
    EXPECT_FALSE(alone.GetFlag(R::kFlagChangeRequested));
    EXPECT_FALSE(alone.GetFlag(R::kFlagNewTop));
    // A garment and its degradation share one flag, since either one means that the same piece has
    // to be renewed. The top's own flag is already checked above.
    struct Case {
        Change::CharacterPart part;
        int32_t bit;
    } const cases[] = {{Change::INNER_LAYER_TORSO_DEGRADATION, R::kFlagNewTop},
                       {Change::LOWERBODY, R::kFlagNewTrousers},
                       {Change::LOWERBODY_DEGRADATION, R::kFlagNewTrousers},
                       {Change::SHOES, R::kFlagNewShoes},
                       {Change::SHOES_DEGRADATION, R::kFlagNewShoes}};
    for (const Case& c : cases) {
        // A fresh renderer for each row, so a flag raised by an earlier row can't satisfy a later
        // one. The event's last argument, true here and false above, is what raises
        // kFlagBlockOnLoad.
        R r(0, false);
        r.HandleEventChangeCharacter(Change(c.part, Change::WEAR_CLOTHING_INSTANCE, 0, 0, true));
        EXPECT_TRUE(r.GetFlag(c.bit)) << c.part;
        EXPECT_TRUE(r.GetFlag(R::kFlagBlockOnLoad)) << c.part;
    }
}

TEST_F(DovVokRendererTest, ABodyTypeChangeMorphsTorsoArmsAndLegsAndChangesNoClothes)
{
    R* const renderer = Renderer();
    Recorder& after = m_after;
    m_mediator.AddListener(&after);
    m_mediator.PostEvent(Change(Change::BODY_TYPE, Change::SET, 1, 0, false));
    // These morphs were posted in answer to the body type change, as the test itself posts none.
    // The order counts in this comparison, and the head is not among the regions.
    EXPECT_EQ(after.morphs, (std::vector<int32_t>{Morph::VOK_TORSO, Morph::VOK_ARMS, Morph::VOK_LEGS}));
    EXPECT_FALSE(renderer->GetFlag(R::kFlagChangeRequested));
    EXPECT_FALSE(renderer->IsChangingClothes());
}

TEST_F(DovVokRendererTest, FocusTurnsTheBackForBackTattoosAndPicksTheNextIdle)
{
    R r(0, false);
    // 1.0 is neither the front (0) nor the back (pi), so any write to the rotation shows. The
    // focus rewrites it only when it crosses from one side to the other: front to back gives pi,
    // back to front gives 0, and staying on a side keeps the player's own turn.
    r.SetCharacterRotation(1.0f);
    r.HandleEventChangeFocus(Focus(Focus::VOK_TATTOO_CHEST_UPPER, 0, 0, 0));
    EXPECT_EQ(r.GetCharacterRotation(), 1.0f) << "chest from the front keeps the turn";
    r.HandleEventChangeFocus(Focus(Focus::VOK_TATTOO_BACK_UPPER, 0, 0, 0));
    EXPECT_FLOAT_EQ(r.GetCharacterRotation(), 3.141592f);
    r.SetCharacterRotation(2.0f);
    r.HandleEventChangeFocus(Focus(Focus::VOK_TATTOO_BACK_LOWER, 0, 0, 0));
    EXPECT_EQ(r.GetCharacterRotation(), 2.0f) << "the other back tattoo keeps it";
    r.HandleEventChangeFocus(Focus(Focus::VOK_TATTOO_CHEST_LOWER, 0, 0, 0));
    EXPECT_EQ(r.GetCharacterRotation(), 0.0f);

    // entry is an index into the renderer's animation table, which Entry turns into an id. One
    // renderer runs through all rows, so a row also proves that flags of the row before are
    // cleared: CAR_DONE leaves turning off and VOK_LIPRING right after it must allow it again.
    struct Case {
        Focus::FocusArea focus;
        int32_t entry;
        bool noTurning, fidgets;
    } const cases[] = {
        {Focus::VOK_UPPERBODY, 10, false, true},   {Focus::VOK_UPPERBODY_DECAL, 10, false, true},
        {Focus::VOK_LOWERBODY, 7, false, true},    {Focus::VOK_SHOES, 15, false, true},
        {Focus::CAR_ADDVOK, 34, true, true},       {Focus::CAR_DONE, 0, true, true},
        {Focus::VOK_LIPRING, 0, false, false},     {Focus::VOK_TATTOO_LEFT_THIGH, 0, false, false},
        {Focus::VOK_HEADMORPH_SIDE, 0, false, true}, {Focus::VOK_WRIST_RIGHT, 0, false, false},
        {Focus::CGE_GENERAL, 0, false, true},
    };
    for (const Case& c : cases) {
        r.HandleEventChangeFocus(Focus(c.focus, 0, 0, 0));
        EXPECT_EQ(r.GetNextIdleId(), r.Entry(c.entry)) << c.focus;
        EXPECT_EQ(r.GetFlag(R::kFlagNoTurning), c.noTurning) << c.focus;
        EXPECT_EQ(r.GetFlag(R::kFlagFidgetsAllowed), c.fidgets) << c.focus;
    }
}

TEST_F(DovVokRendererTest, RandomDrawsPickTheSittingAndRegularIdles)
{
    R r(0, false);
    // The draw is taken modulo 30: 0 and 1 each have an idle of their own, 10 to 19 share entry
    // 35, and the rest fall to entry 34. The rows 9, 10, 19 and 20 pin both edges of the middle
    // band.
    struct Case {
        int32_t draw, entry;
    } const sitting[] = {{0, 36}, {1, 37}, {10, 35}, {15, 35}, {19, 35}, {2, 34}, {9, 34}, {20, 34}, {25, 34}};
    for (const Case& c : sitting) {
        // Seeded anew for each row, so that the renderer's next draw is the wanted one however
        // many numbers the previous row used up.
        Srand(SeedDrawing(c.draw, 30));
        r.SetNextRandomSittingIdle();
        EXPECT_EQ(r.GetRequestedAnimation(), r.Entry(c.entry)) << "draw " << c.draw;
    }
    // The regular idles split a draw of 0..99 at 14 and 29.
    const Case regular[] = {{14, 1}, {15, 2}, {29, 2}, {30, 0}, {0, 1}, {99, 0}};
    for (const Case& c : regular) {
        // Here the seed is found by calling RangedRandInt itself, so the test needs no knowledge
        // of how that function maps a raw number onto 0..99.
        uint32_t seed = 1;
        for (;; ++seed) {
            Srand(seed);
            if (RangedRandInt(100) == uint32_t(c.draw)) break;
        }
        // The search has already used up the draw it was looking for. Seeding again with the same
        // value makes the renderer draw that number once more.
        Srand(seed);
        EXPECT_EQ(r.SetNextRandomRegularIdle(), r.Entry(c.entry)) << "draw " << c.draw;
    }
    EXPECT_EQ(r.GetAnimationTable(), R::s_nDovFemaleVokAnimations) << "the female table until the first set-up";
}

TEST_F(DovVokRendererTest, AnAnimationTheManagerDoesNotKnowIsDroppedNotWaitedFor)
{
    R r(0, false);
    // The id stays readable as the request, but nothing becomes pending. If it did, CheckPending
    // would go on waiting for an animation that can't arrive.
    r.SetNextAnimation(0x12345678);
    EXPECT_EQ(r.GetRequestedAnimation(), 0x12345678u);
    EXPECT_EQ(r.GetPendingAnimation(), 0u);
    EXPECT_FALSE(r.CheckPending());
}

TEST_F(DovVokRendererTest, BlockOnLoadEndsTheChangeInOneCallAndWithoutItTakesThreeFrames)
{
    m_mediator.SetNavTarget(nullptr);
    DOVTargetMorvo editor(true);
    m_mediator.SetNavTarget(&editor);
    R* const r = Renderer();
    // The last argument asks for blocking, so the single UpdateClothingChange below has to pass
    // through every stage, end at NONE and hand input back to the editor.
    m_mediator.PostEvent(DovEventInitCharacter(*m_state->GetVokDescription(), true, 0, true));
    ASSERT_TRUE(r->IsChangingClothes());
    r->UpdateClothingChange();
    EXPECT_FALSE(r->IsChangingClothes());
    EXPECT_EQ(r->GetSkinChangeStage(), R::kSKINCHANGE_STATE_NONE);
    EXPECT_TRUE(editor.GetHandleInput());
    ASSERT_NE(r->GetVokModel()->GetVokDescription(), nullptr) << "the first change sets the person up";
    EXPECT_EQ(r->GetAnimationTable(), R::s_nDovFemaleVokAnimations);

    m_mediator.PostEvent(Change(Change::SHOES, Change::SET, 0, 0, false));
    int frames = 0;
    bool inputOffThroughout = true;
    // The cap of 10 turns a change that never finishes into a failed expectation instead of a
    // hanging test.
    while (r->IsChangingClothes() && frames < 10) {
        Frame(*r);
        ++frames;
        // Input is looked at only while the change is still running, because the frame that ends
        // the change also gives input back and would otherwise spoil the result.
        if (r->IsChangingClothes()) inputOffThroughout = inputOffThroughout && !editor.GetHandleInput();
    }
    EXPECT_GE(frames, 3);
    EXPECT_TRUE(inputOffThroughout);
    EXPECT_TRUE(editor.GetHandleInput()) << "given back at the end";
    EXPECT_EQ(r->m_iQueueCount, 0);
    EXPECT_TRUE(r->GetRenderCharacter());
}

TEST_F(DovVokRendererTest, ASpeciesChangeRebuildsAndMapsTheNextIdleToTheOtherTable)
{
    R* const r = Renderer();
    m_mediator.PostEvent(DovEventInitCharacter(*m_state->GetVokDescription(), true, 0, true));
    r->UpdateClothingChange();
    ASSERT_EQ(r->GetAnimationTable(), R::s_nDovFemaleVokAnimations);
    // The description was built with false and got the female table. Setting flag 0 makes the next
    // full set-up choose the male one.
    m_state->GetVokDescription()->SetFlag(0, true);
    // An idle id belongs to one table. After the swap the stored id would name an animation of the
    // wrong table, so the renderer has to replace it with the counterpart checked below.
    r->SetNextIdleId(0xD0E54FCB);
    m_mediator.PostEvent(DovEventResetCharacterDraw(true, true, 0, true));
    EXPECT_TRUE(r->GetFlag(R::kFlagFullSetup));
    r->UpdateClothingChange();
    EXPECT_EQ(r->GetAnimationTable(), R::s_nDovMaleVokAnimations);
    EXPECT_EQ(r->GetNextIdleId(), 0x0E11E935u);
    EXPECT_FALSE(r->GetFlag(R::kFlagFullSetup));
    // Another person's reset reaches no one else.
    m_mediator.PostEvent(DovEventResetCharacterDraw(true, false, 7, true));
    EXPECT_TRUE(r->GetRenderCharacter());
}

TEST_F(DovVokRendererTest, ASecondRendererWaitsInBeginUntilTheFirstSwaps)
{
    // The renderers are driven directly, without the mediator, so their frames can be interleaved
    // at will. What they share is the class-wide GetChangingVok, which one renderer holds at a
    // time.
    R first(0, false), second(1, false);
    for (R* r : {&first, &second})
        r->HandleEventResetCharacterDraw(DovEventResetCharacterDraw(false, true, r == &first ? 0 : 1, false));
    Frame(first);
    Frame(second);
    EXPECT_EQ(R::GetChangingVok(), &first);
    EXPECT_EQ(second.GetSkinChangeStage(), R::kSKINCHANGE_STATE_BEGIN);
    Frame(second);
    EXPECT_EQ(second.GetSkinChangeStage(), R::kSKINCHANGE_STATE_BEGIN) << "still waiting";
    // The first renderer's second frame does the swap and releases the shared place. The second
    // one isn't moved on by that: it claims the place in its own next frame.
    Frame(first);
    EXPECT_EQ(R::GetChangingVok(), nullptr);
    Frame(second);
    EXPECT_EQ(R::GetChangingVok(), &second);
}

TEST_F(DovVokRendererTest, ARendererDestroyedMidChangeLetsTheNextOneGoOn)
{
    // Declared outside the block so that it outlives the first renderer, whose destructor has to
    // clear the shared pointer. Left set, it would name a dead object and keep every later change
    // waiting in BEGIN.
    R second(1, false);
    {
        R first(0, false);
        first.HandleEventResetCharacterDraw(DovEventResetCharacterDraw(false, true, 0, false));
        Frame(first);
        ASSERT_EQ(R::GetChangingVok(), &first);
    }
    EXPECT_EQ(R::GetChangingVok(), nullptr);
    second.HandleEventResetCharacterDraw(DovEventResetCharacterDraw(false, true, 1, false));
    Frame(second);
    EXPECT_EQ(R::GetChangingVok(), &second);
}

TEST_F(DovVokRendererTest, ASoundNoteIsAskedForFourHundredMillisecondsAheadAndOneACall)
{
    constexpr uint32_t kClip = 0x5A5A0001;
    // The test runs the animation manager itself and enters a hand-made clip under kClip, so no
    // animation file is needed. The reference is dropped before the manager shuts down.
    _animman.Init("animations");
    auto* const clip = new ERAnim;
    clip->m_duration = 1000;
    clip->m_notes.SetSize(3, 0);
    ASSERT_EQ(clip->m_notes.GetSize(), 3);
    // A sound note is tested 400 ms before its time, but not before 0. So 300 and 350 both test at
    // 0, and the first leaves 300 - 400 = -100 as its delay. The note of kind 2 gets no such lead:
    // 600 is found in the window from 500 to 700.
    clip->m_notes[0] = {300, 5, EString("first_note")};
    clip->m_notes[1] = {350, 5, EString("second_note")};
    clip->m_notes[2] = {600, 2, EString("not_a_sound")};
    ASSERT_EQ(_animman.AddLoadedResource(clip, kClip), clip);
    SoundPlayerOn sound;
    R r(0, false);

    EXPECT_TRUE(r.processEvents(kClip, 0, 1)) << "a test time of 0 lies in [0, 1)";
    ASSERT_EQ(sound.Played(), 1) << "at most one note a call";
    EXPECT_EQ(sound.Last().m_EventID, EResourceManager::CalcId("first_note", true));
    EXPECT_EQ(sound.Last().m_delay_mod, -100);
    EXPECT_FALSE(r.processEvents(kClip, 1, 100)) << "both sounds test at 0";
    EXPECT_TRUE(r.processEvents(kClip, 500, 200)) << "the other note is handled but plays nothing";
    EXPECT_EQ(sound.Played(), 1);
    EXPECT_TRUE(r.processEvents(kClip, 0, -1)) << "a negative count reaches every later note";
    EXPECT_EQ(sound.Played(), 2);
    _animman.DelRef(kClip, DISABLE_CACHING);
    _animman.Shutdown();
}

// The stage shown in the person editor, with the player's controller in
// slot 0 holding the turning commands.
class DovVokRendererTurnTest : public DovVokRendererTest {
protected:
    void SetUp() override
    {
        DovVokRendererTest::SetUp();
        ASSERT_TRUE(m_pad.Install(m_map, int32_t(std::size(m_map)), true));
        // _dt is global to the program, so the value found here is put back in TearDown for the
        // tests that follow.
        m_savedDt = _dt;
        m_mediator.SetScene(new DovSceneInGame);
        m_mediator.SetNavTarget(&m_editor);
    }
    void TearDown() override
    {
        m_mediator.SetScene(nullptr);
        // The mediator belongs to the base fixture and so outlives m_editor. The pointer has to be
        // cleared before the editor goes.
        m_mediator.SetNavTarget(nullptr);
        _dt = m_savedDt;
        m_pad.Remove();
        DovVokRendererTest::TearDown();
    }
    // One update of dt seconds with the global frame time at frame seconds.
    void Hold(R& r, uint32_t buttons, float frame, float dt)
    {
        m_pad.Press(0, buttons);
        _dt = frame;
        r.Update(dt);
    }
    static float Degrees(const R& r) { return r.GetCharacterRotation() * 180.0f / 3.14159265f; }

    EBtnToCmdAssoc m_map[3] = {
        {ECTRL_CMD_CAMERA_ROTATE_LEFT, 0x1}, {ECTRL_CMD_CAMERA_ROTATE_RIGHT, 0x2}, {0x7FFFFFFF, 0}};
    Port0Pad m_pad;
    float m_savedDt = 0.0f;
    DOVTargetMorvo m_editor{true};
};

TEST_F(DovVokRendererTurnTest, TheLeftCommandTurnsByTheGlobalFrameTimeAndWrapsPastAFullTurn)
{
    R* const r = Renderer();
    // One frame of 1/60 s turns 1.5 degrees, a rate of 90 degrees a second. Had the dt of 0.5
    // counted, the turn would be 45.
    Hold(*r, 0x1, 1.0f / 60.0f, 0.5f);
    EXPECT_NEAR(Degrees(*r), 1.5f, 1e-3f) << "the frame time counts, not dt";
    Hold(*r, 0x2, 1.0f / 60.0f, 0.0f);
    EXPECT_NEAR(Degrees(*r), 0.0f, 1e-3f);
    Hold(*r, 0x2, 1.0f / 60.0f, 0.0f);
    EXPECT_NEAR(Degrees(*r), 358.5f, 1e-3f) << "below 0 wraps up";
    // 359 + 1.5 = 360.5 wraps to 0.5, while 358.5 + 1.5 = 360 below is kept, so the upper wrap
    // happens only beyond a full turn.
    r->SetCharacterRotation(359.0f * 3.14159265f / 180.0f);
    Hold(*r, 0x1, 1.0f / 60.0f, 0.0f);
    EXPECT_NEAR(Degrees(*r), 0.5f, 1e-3f);
    r->SetCharacterRotation(358.5f * 3.14159265f / 180.0f);
    Hold(*r, 0x1, 1.0f / 60.0f, 0.0f);
    EXPECT_NEAR(Degrees(*r), 360.0f, 1e-2f) << "exactly a full turn stays";
    Hold(*r, 0x0, 1.0f / 60.0f, 0.0f);
    EXPECT_NEAR(Degrees(*r), 360.0f, 1e-2f) << "nothing held, no turn";

    // A focus that turns the controller off, and a person the editor does
    // not hold, turn nothing.
    r->SetCharacterRotation(0.0f);
    r->HandleEventChangeFocus(Focus(Focus::CAR_EDITVOK, 0, 0, 0));
    Hold(*r, 0x1, 1.0f / 60.0f, 0.0f);
    EXPECT_EQ(r->GetCharacterRotation(), 0.0f);
    // This focus allows turning again. Without it the ban from CAR_EDITVOK would still hold, and
    // the next check would pass whether or not the empty slot matters.
    r->HandleEventChangeFocus(Focus(Focus::VOK_HAIR, 0, 0, 0));
    m_editor.SetHasCharacterInSlot(0, false);
    Hold(*r, 0x1, 1.0f / 60.0f, 0.0f);
    EXPECT_EQ(r->GetCharacterRotation(), 0.0f);
}

}  // namespace
