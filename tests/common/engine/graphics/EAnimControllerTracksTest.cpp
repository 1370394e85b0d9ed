// The controller's set-up by object type, starting clips on the main track
// (the old one fading out into the outgoing order) and on role tracks, the
// weights, fades and speeds set on a track, and the decoders a playing
// track owns.
#include "tests/common/engine/graphics/AnimControllerWorld.h"

#include <cmath>

namespace {

// The ids follow the order in which SetUp adds the clips, so the tests reach the clip of kClipA as
// m_clips[0] and that of kClipB as m_clips[1] when they count references.
constexpr uint32_t kClipA = 0xA1, kClipB = 0xB2, kClipC = 0xC3, kClipD = 0xD4;

class EAnimControllerTracksTest : public AnimControllerWorld {
protected:
    void SetUp() override
    {
        AnimControllerWorld::SetUp();
        AddChain(2);
        // The clips have two nodes because the chain has two: a clip with another node count is
        // refused, and StartMain would return null.
        for (const uint32_t id : {kClipA, kClipB, kClipC, kClipD}) AddClip(id, AcStillClip(2));
    }

    // The main track as its first time update leaves it.
    static EACTrack* Played(EACTrack* t)
    {
        // Clearing the flag by hand stands in for that update. It matters because a main track
        // still newly started makes way for the next clip instead of fading out, so a test that
        // wants an outgoing track must pass the started one through here.
        if (t) t->flags &= ~uint32_t(E_AC_TRACK_NEWLY_STARTED);
        return t;
    }
    EACTrack* StartMain(uint32_t id, EACTrack** outgoing = nullptr, int32_t blendType = -1)
    {
        // The negative blend type and time ask for the defaults: the track that goes out then gets
        // blend type 2 over kEACDefaultBlendTime.
        return m_ac.SetTrackAnim(E_AC_IDLE_TRACK, id, blendType, -1.0f, outgoing);
    }
};

TEST_F(EAnimControllerTracksTest, TheObjectTypeSetsTheTracksTheirRolesAndTheOutgoingOrder)
{
    const struct {
        int32_t type;
        int32_t main, blend;
    } cases[] = {{E_AC_VOK_TYPE, 6, 9}, {E_AC_CAMERA_TYPE, 3, 0}, {E_AC_SINGLE_ANIM_TYPE, 1, 0},
                 {E_AC_OBJECT_WITH_OVERLAY_TYPE, 3, 1}, {9, 6, 9}};
    for (const auto& c : cases) {
        // The same controller is set up again for each case, so Init must also clear what the
        // previous type left in the slots and in the outgoing order.
        m_ac.Init(kAcSkeleton, c.type, 0);
        EXPECT_EQ(m_ac.GetNumMainTracks(), c.main) << c.type;
        EXPECT_EQ(m_ac.GetNumAllTracks(), c.main + c.blend) << c.type;
        // The order has one position fewer than there are main tracks, since one of them is left
        // for the executing clip. An empty position holds -1.
        for (int32_t k = 0; k < c.main - 1; ++k) EXPECT_EQ(m_ac.GetOutgoingSlot(k), -1) << c.type;
        for (int32_t s = 0; s < c.main + c.blend; ++s) {
            EXPECT_EQ(m_ac.GetTrack(s)->id, s);
            // Main slots come first and have no role yet. The role slots follow, with one bit each
            // counted up from the idle overlay: with 6 main tracks, slot 6 has shift 0 and slot 9
            // has shift 3, which is the carry role.
            const uint32_t role = s < c.main ? 0u : uint32_t(E_AC_IDLE_OVERLAY_TRACK) << (s - c.main);
            EXPECT_EQ(m_ac.GetTrack(s)->flags, role) << c.type << " slot " << s;
        }
        EXPECT_EQ(m_ac.GetNodeCount(), 2);
        EXPECT_EQ(m_ac.GetCharacterId(), kAcSkeleton);
        EXPECT_TRUE(m_ac.IsEnabled());
    }
    // The overlay type has the idle-overlay role only.
    m_ac.Init(kAcSkeleton, E_AC_OBJECT_WITH_OVERLAY_TYPE, 0);
    EXPECT_EQ(m_ac.GetTrack(3)->flags, uint32_t(E_AC_IDLE_OVERLAY_TRACK));
    // The clip exists and would fit, but no slot of this type has the carry role, so the start
    // returns null.
    EXPECT_EQ(m_ac.SetTrackAnim(E_AC_CARRY_TRACK, kClipA, -1, -1.0f, nullptr), nullptr);
}

TEST_F(EAnimControllerTracksTest, TheClipAlreadyPlayingReturnsItsTrackWithNoOutgoingTrack)
{
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EACTrack* const first = Played(StartMain(kClipA));
    ASSERT_NE(first, nullptr);
    // The pointer starts out non-null, so the null check below proves that the call wrote to it.
    EACTrack* outgoing = first;
    EXPECT_EQ(StartMain(kClipA, &outgoing), first);
    EXPECT_EQ(outgoing, nullptr);
    EXPECT_EQ(m_ac.GetNumOutgoingTracks(), 0);
    EXPECT_EQ(m_clips[0]->GetNumRefs(), 2);  // the test's and the track's
}

TEST_F(EAnimControllerTracksTest, ASecondClipFadesTheFirstOutSmoothlyAtOutgoingPositionZero)
{
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EACTrack* const first = Played(StartMain(kClipA));
    EACTrack* outgoing = nullptr;
    EACTrack* const second = StartMain(kClipB, &outgoing);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(outgoing, first);
    // The old track swaps its main bit for the outgoing bit. Both are masked together so that a
    // track keeping the two at once would fail.
    EXPECT_EQ(first->flags & (E_AC_OUTGOING_TRACK | E_AC_MAIN_TRACK), uint32_t(E_AC_OUTGOING_TRACK));
    EXPECT_EQ(first->outgoingPos, 0);
    EXPECT_EQ(m_ac.GetOutgoingSlot(0), first->id);
    EXPECT_EQ(first->blendType, 2);
    EXPECT_EQ(first->blendTarget, 0.0f);
    EXPECT_FLOAT_EQ(first->blendDuration, kEACDefaultBlendTime);
    EXPECT_FLOAT_EQ(first->blendThreshold, 0.01f);
    // No time update has run, so the fade is set up but has not lowered the weight yet. The new
    // track is at full weight from the start as well.
    EXPECT_EQ(first->intensity, 1.0f);
    EXPECT_EQ(second->flags, uint32_t(E_AC_IDLE_TRACK | E_AC_MAIN_TRACK | E_AC_TRACK_NEWLY_STARTED));
    EXPECT_EQ(m_ac.GetExecutingTrack(), second);
    EXPECT_TRUE(second->active);
    EXPECT_EQ(second->intensity, 1.0f);
    EXPECT_EQ(m_ac.GetTrackAnimId(E_AC_MAIN_TRACK), kClipB);
}

TEST_F(EAnimControllerTracksTest, TwoStartsInOneFrameDropTheFirstAndReportTheOlderOutgoingTrack)
{
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EACTrack* const a = Played(StartMain(kClipA));
    // This start is deliberately not passed through Played, so the track still counts as newly
    // started when the next clip arrives.
    EACTrack* const b = StartMain(kClipB);
    EACTrack* outgoing = nullptr;
    EACTrack* const c = StartMain(kClipC, &outgoing);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(outgoing, a);
    EXPECT_NE(c, a);
    EXPECT_EQ(m_ac.GetExecutingTrack(), c);
    EXPECT_EQ(m_ac.GetNumOutgoingTracks(), 1);
    EXPECT_EQ(m_ac.GetOutgoingSlot(0), a->id);
    // b never played: it made way, and its slot is the first free one.
    EXPECT_EQ(c, b);
    EXPECT_EQ(c->animID, kClipC);
    // The one reference left is the test's own: the track gave its reference back when it made
    // way.
    EXPECT_EQ(m_clips[1]->GetNumRefs(), 1);
}

TEST_F(EAnimControllerTracksTest, TheOldestOutgoingTrackGoesWhenTheOrderIsFullAndTakesNothingNewer)
{
    m_ac.Init(kAcSkeleton, E_AC_OBJECT_TYPE, 0);  // 3 main tracks, 2 outgoing positions
    // Each start moves the executing track to position 0 and pushes the older ones back, so after
    // three starts b is at 0 and a is at 1.
    EACTrack* const a = Played(StartMain(kClipA));
    EACTrack* const b = Played(StartMain(kClipB));
    EACTrack* const c = Played(StartMain(kClipC));
    EXPECT_EQ(m_ac.GetOutgoingSlot(0), b->id);
    EXPECT_EQ(m_ac.GetOutgoingSlot(1), a->id);
    // The oldest goes for being oldest, not for the lowest weight.
    m_ac.SetTrackIntensity(b, 0.5f, false);
    // Both positions are taken, so one track has to leave before c can go out. Although b now
    // weighs 0.5 and a still weighs 1, it is a that leaves; c takes position 0 and b moves from 0
    // to 1.
    EACTrack* const d = StartMain(kClipD);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->animID, kClipD);
    EXPECT_EQ(m_ac.GetNumOutgoingTracks(), 2);
    EXPECT_EQ(m_ac.GetOutgoingSlot(0), c->id);
    EXPECT_EQ(m_ac.GetOutgoingSlot(1), b->id);
    EXPECT_EQ(b->outgoingPos, 1);
    EXPECT_EQ(m_clips[0]->GetNumRefs(), 1);  // a's clip is released

    // Dropping an outgoing track drops every older one, not the newer.
    m_ac.DeactivateTrack(c);
    EXPECT_FALSE(b->active);
    EXPECT_EQ(m_ac.GetNumOutgoingTracks(), 0);
    EXPECT_TRUE(d->active);
}

TEST_F(EAnimControllerTracksTest, ASingleMainTrackHasNoOrderAndANewClipCutsTheOldOne)
{
    m_ac.Init(kAcSkeleton, E_AC_SINGLE_ANIM_TYPE, 0);
    EACTrack* const a = Played(StartMain(kClipA));
    EACTrack* outgoing = a;
    EACTrack* const b = StartMain(kClipB, &outgoing);
    // With only one main slot the new clip has to take the same track, so a and b are one pointer
    // and nothing is left to fade out.
    EXPECT_EQ(b, a);
    EXPECT_EQ(outgoing, nullptr);
    EXPECT_EQ(b->animID, kClipB);
    EXPECT_EQ(m_ac.GetFirstOutgoingTrack(), nullptr);
    EXPECT_EQ(m_clips[0]->GetNumRefs(), 1);

    // Without a skeleton the track never plays; a new clip still takes it.
    EAnimController bare;
    // The skeleton id is 0, so the controller has no nodes to play on. Starts still return the
    // track and record the clip id, but the track stays inactive.
    bare.Init(0, E_AC_SINGLE_ANIM_TYPE, 0);
    EXPECT_NE(bare.SetTrackAnim(E_AC_IDLE_TRACK, kClipA, -1, -1.0f, nullptr), nullptr);
    EACTrack* const next = bare.SetTrackAnim(E_AC_IDLE_TRACK, kClipB, -1, -1.0f, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->animID, kClipB);
    EXPECT_FALSE(next->active);
}

TEST_F(EAnimControllerTracksTest, ARoleTrackWaitsInactiveAtIntensityZeroUntilGivenAWeight)
{
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EACTrack* const carry = m_ac.SetTrackAnim(E_AC_CARRY_TRACK, kClipA, -1, -1.0f, nullptr);
    // The 6 main tracks come first and the carry role is the fourth role, hence slot 9.
    ASSERT_EQ(carry, m_ac.GetTrack(6 + 3));
    EXPECT_FALSE(carry->active);
    EXPECT_EQ(carry->intensity, 0.0f);
    EXPECT_EQ(carry->flags, uint32_t(E_AC_CARRY_TRACK | E_AC_TRACK_NEWLY_STARTED));
    // A role track does not become the executing track, even when no main clip is playing.
    EXPECT_EQ(m_ac.GetExecutingTrack(), nullptr);
    // An inactive track counts as complete and as not valid, so a caller waiting for completion
    // does not hang on it. The weight set below turns both answers round.
    EXPECT_TRUE(m_ac.IsTrackAnimComplete(E_AC_CARRY_TRACK));
    EXPECT_FALSE(m_ac.IsTrackValid(E_AC_CARRY_TRACK));
    m_ac.SetTrackIntensity(carry, 0.5f, true);
    EXPECT_TRUE(m_ac.IsTrackValid(E_AC_CARRY_TRACK));
    EXPECT_FALSE(m_ac.IsTrackAnimComplete(E_AC_CARRY_TRACK));
    EXPECT_EQ(m_ac.GetTrackIntensity(E_AC_CARRY_TRACK), 0.5f);
}

// A callback that leaves the nodes alone is enough here, because the test looks only at whether
// the track is valid and which parameter it holds.
void NoNodesChanged(uintptr_t, EACTrack*, const EMat4&, ERCharacter*, EACNodeState*) {}

TEST_F(EAnimControllerTracksTest, AStoppedProceduralTrackComesBackWhenItsCallbacksAreInstalledAgain)
{
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    m_ac.SetProceduralTrack(E_AC_AWARENESS_PROCEDURAL_TRACK, nullptr, NoNodesChanged, 1);
    ASSERT_TRUE(m_ac.IsTrackValid(E_AC_AWARENESS_PROCEDURAL_TRACK));
    m_ac.SetProceduralTrack(E_AC_AWARENESS_PROCEDURAL_TRACK, nullptr, NoNodesChanged, 2);
    EXPECT_EQ(m_ac.FindTrack(E_AC_AWARENESS_PROCEDURAL_TRACK)->userParam, 2u) << "a running one only takes the parameter";
    m_ac.StopTrack(E_AC_AWARENESS_PROCEDURAL_TRACK);
    ASSERT_FALSE(m_ac.IsTrackValid(E_AC_AWARENESS_PROCEDURAL_TRACK));
    // The call is the same as the one made while the track was running, but after StopTrack it has
    // to bring the track back and not just store the parameter.
    m_ac.SetProceduralTrack(E_AC_AWARENESS_PROCEDURAL_TRACK, nullptr, NoNodesChanged, 3);
    EXPECT_TRUE(m_ac.IsTrackValid(E_AC_AWARENESS_PROCEDURAL_TRACK));
}

TEST_F(EAnimControllerTracksTest, AWalkClipLoopsWhateverItsEndAction)
{
    AnimFields held = AcStillClip(2);
    // The clip asks for end action 1, which does not loop. A plain walk turns this into 0, the
    // looping one, while an idle or a walk with the sidestep bit keeps 1.
    held.endAction = 1;
    AddClip(0xE1, held);
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    const struct {
        uint32_t flags;
        uint8_t endAction;
    } cases[] = {{E_AC_WALK_TRACK, 0}, {E_AC_IDLE_TRACK, 1}, {E_AC_WALK_TRACK | E_AC_SIDESTEP_TRACK, 1}};
    for (const auto& c : cases) {
        // The cases share one clip id, and a main clip that is already playing returns its
        // existing track. Stopping everything first makes each case a new start with its own
        // flags.
        m_ac.StopAllTracks();
        EACTrack* const t = m_ac.SetTrackAnim(c.flags, 0xE1, -1, -1.0f, nullptr);
        ASSERT_NE(t, nullptr);
        // The change is made on the track's definition and not on the clip: the cases after the
        // walk read 1 again from the same clip.
        EXPECT_EQ(t->animDef.endAction, c.endAction) << c.flags;
        EXPECT_EQ(m_ac.ExecutingTrackIsLooping(), c.endAction == 0);
    }
}

TEST_F(EAnimControllerTracksTest, AHermiteFadeTakesItsDurationInProportionToTheDistance)
{
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EACTrack* const t = m_ac.SetTrackAnim(E_AC_FX_TRACK, kClipA, -1, -1.0f, nullptr);
    const struct {
        float from;
        float seconds;
    } cases[] = {{1.0f, 0.5f}, {0.4f, 0.2f}};
    for (const auto& c : cases) {
        m_ac.SetTrackIntensity(t, c.from, true);
        // The 0.5 seconds are for a change across the whole weight range. From 1 to 0 takes all of
        // it; from 0.4 to 0 takes 0.4 * 0.5 = 0.2 seconds.
        m_ac.SetTrackBlendHermite(t, 0.0f, 0.5f, 0.0f, 0.0f);
        EXPECT_EQ(t->blendType, 1);
        EXPECT_EQ(t->blendStart, c.from);
        EXPECT_FLOAT_EQ(t->blendDuration, c.seconds) << c.from;
        EXPECT_EQ(t->blendU, 0.0f);
    }
    // To the weight it has, the change is immediate and the fade ends.
    m_ac.SetTrackBlendHermite(t, 0.4f, 0.5f, 0.0f, 0.0f);
    EXPECT_EQ(t->blendType, 0);
    EXPECT_EQ(t->intensity, 0.4f);
    EXPECT_EQ(t->blendTarget, 0.4f);
}

TEST_F(EAnimControllerTracksTest, AWeightIsClampedAndNoWeightDeactivatesTheTrack)
{
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    const struct {
        float weight;
        float stored;
        bool active;
    } cases[] = {{1.7f, 1.0f, true}, {0.25f, 0.25f, true}, {-0.5f, 0.0f, false}, {NAN, 0.0f, false}};
    for (const auto& c : cases) {
        // The track is started again in each pass because a case with no weight deactivates it.
        EACTrack* const t = m_ac.SetTrackAnim(E_AC_HAPPY_SAD_TRACK, kClipA, -1, -1.0f, nullptr);
        ASSERT_NE(t, nullptr);
        m_ac.SetTrackIntensity(t, 0.5f, true);
        // The track is active at 0.5 before the tested weight arrives, so the inactive cases show
        // a real deactivation. NaN is stored as 0 and deactivates the track just like a negative
        // weight.
        m_ac.SetTrackIntensity(t, c.weight, true);
        EXPECT_EQ(t->intensity, c.stored) << c.weight;
        EXPECT_EQ(t->active, c.active) << c.weight;
        // Only the active cases require node streams; for the others this line passes either way.
        EXPECT_EQ(t->nodeStreams != nullptr || !c.active, true);
    }
}

TEST_F(EAnimControllerTracksTest, ZeroWeightOnTheExecutingTrackAfterItPlayedStopsEveryTrack)
{
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EACTrack* const a = Played(StartMain(kClipA));
    EACTrack* const b = Played(StartMain(kClipB));
    EACTrack* const idle = m_ac.SetTrackAnim(E_AC_IDLE_OVERLAY_TRACK, kClipC, -1, -1.0f, nullptr);
    m_ac.SetTrackIntensity(idle, 1.0f, true);
    int cleanups = 0;
    // The callback adds its flags to the counter, so a total of 3 means it ran exactly once; a
    // second run would give 6.
    m_ac.SetTrackCleanup(idle, [](uintptr_t p, uint32_t f) { *reinterpret_cast<int*>(p) += int(f); },
                         reinterpret_cast<uintptr_t>(&cleanups), 3);
    // By now b is executing, a is fading out and the idle overlay is at full weight. A zero weight
    // on b ends the other two as well, and the overlay's cleanup still has to run.
    m_ac.SetTrackIntensity(b, 0.0f, true);
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(b->active);
    EXPECT_FALSE(idle->active);
    EXPECT_EQ(cleanups, 3);
    EXPECT_EQ(m_ac.GetExecutingTrack(), nullptr);
    EXPECT_EQ(m_ac.GetNumOutgoingTracks(), 0);
}

TEST_F(EAnimControllerTracksTest, SetAllTrackSpeedKeepsEachTracksDirection)
{
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EACTrack* const forward = StartMain(kClipA);
    EACTrack* const backward = m_ac.SetTrackAnim(E_AC_FX_TRACK, kClipB, -1, -1.0f, nullptr);
    m_ac.SetTrackIntensity(backward, 1.0f, true);
    m_ac.SetTrackSpeed(backward, -0.5f);
    EXPECT_NE(backward->flags & E_AC_BACKWARDS_TRACK, 0u);
    // Only the size of the argument counts. The sign comes from the backwards flag that the
    // negative speed above set, so -2 gives 2 on the forward track and -2 on the backward one.
    m_ac.SetAllTrackSpeed(-2.0f);
    EXPECT_EQ(forward->speed, 2.0f);
    EXPECT_EQ(backward->speed, -2.0f);
    EXPECT_EQ(m_ac.GetTrack(7)->speed, 2.0f);  // an idle track too
}

TEST_F(EAnimControllerTracksTest, AClipOfAnotherNodeCountIsRefusedAndReleased)
{
    ERAnim* const wide = AddClip(0xF1, AcStillClip(3));
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    // The address is only a non-null filler and is not followed; it shows that a refused start
    // also clears the outgoing pointer.
    EACTrack* outgoing = reinterpret_cast<EACTrack*>(&outgoing);
    EXPECT_EQ(m_ac.SetTrackAnim(E_AC_IDLE_TRACK, 0xF1, -1, -1.0f, &outgoing), nullptr);
    EXPECT_EQ(outgoing, nullptr);
    EXPECT_EQ(m_ac.GetExecutingTrack(), nullptr);
    // The count is back to the test's own reference, so a refused clip is not kept alive by the
    // controller.
    EXPECT_EQ(wide->GetNumRefs(), 1);
    EXPECT_EQ(m_ac.SetTrackAnim(E_AC_IDLE_TRACK, 0x999, -1, -1.0f, nullptr), nullptr);  // no such clip
}

TEST_F(EAnimControllerTracksTest, APlayingTrackHoldsADecoderForEachStreamedChannelOnly)
{
    AnimFields f = AcStillClip(2);
    // Channel 2 of a node is its translation. This one is streamed and begins at 1, 2, 3, the
    // values that the track later reports as its initial root translation.
    f.nodes[0][2] = AcPutLine(f, {1, 2, 3}, {1, 32, 3});
    f.nodes[1][2] = 4;  // a constant
    // The values 5, 6, 7 begin at index 4, the number given to node 1 above. A constant needs no
    // decoder, so that node's pointer stays null.
    f.constants = {0, 0, 0, 0, 5, 6, 7};
    // The first morph channel is streamed and the second is 0. The track still keeps an entry for
    // both, so channel indices stay aligned, but only the first entry has a decoder.
    f.morphChannels = {AcPutScalar(f, 0.0f, 1.0f), 0};
    AddClip(0xF2, f);
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EACTrack* const t = StartMain(0xF2);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->nodeStreams, nullptr);
    EXPECT_NE(t->nodeStreams[0].pTransDecomp, nullptr);
    EXPECT_EQ(t->nodeStreams[0].pRotDecomp, nullptr);
    EXPECT_EQ(t->nodeStreams[1].pTransDecomp, nullptr);
    ASSERT_EQ(t->morphWeightStreams.GetSize(), 2);
    EXPECT_NE(t->morphWeightStreams[0].pMorphWeightDecomp, nullptr);
    EXPECT_EQ(t->morphWeightStreams[1].pMorphWeightDecomp, nullptr);
    EXPECT_EQ(t->vInitialRootTrans.x, 1.0f);
    EXPECT_EQ(t->vInitialRootTrans.y, 2.0f);
    EXPECT_EQ(t->vInitialRootTrans.z, 3.0f);
    // Stopping frees the node streams and empties the morph list, so pointers taken from them must
    // not be used after this.
    m_ac.StopTrack(E_AC_MAIN_TRACK);
    EXPECT_EQ(t->nodeStreams, nullptr);
    EXPECT_EQ(t->morphWeightStreams.GetSize(), 0);
}

}  // namespace
