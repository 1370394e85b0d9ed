// The awareness manager's reactions to the world, on a real controller with
// writer-built clips and the lot's passive-influence system: what each
// influence kind makes the person do, the turn that only moves motives, the
// overlay's scope by animation state, the hunger reaction's wait, and the
// rain carry with the family's umbrella or newspaper, also when its clip
// never turns up.
#include "tests/target/game/animation/AwarenessWorld.h"

#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/object/InventoryItem.h"
#include "target/game/simulator/object/InventoryItems.h"

namespace {

// Runs the awareness manager's rain check and passive-influence check by hand and reads the
// outcome from the manager's flag word, the animator's tracks and prop list, and the person's rain
// carry. A test first arranges the causes, such as tokens in the family inventory, the rain
// motive, an influence source or mapped clips, then calls a check once for each step it wants to
// see. Clips arrive by request, so a reaction can take one check to ask and another to play. Flags
// and tracks outlive a check, so the tests that loop over cases reset both between rows.
constexpr int16_t kNeighborID = 7;

class AwarenessReactionsTest : public AwarenessWorld {
protected:
    void SetUp() override
    {
        // The base world comes first because the lines below use its neighborhood, folder and
        // person.
        AwarenessWorld::SetUp();
        // The family owns whatever shelters from the rain.
        m_family = new FamilyImpl(1);
        m_hood->AddFamily(m_family);
        m_hood->AddNeighbor(Neighbor(kNeighborID, m_folder.GetSelectorByGUID(kPersonGUID)));
        m_family->AddMember(kPersonGUID);
        // The neighbor is looked up again by ID because AddNeighbor was given a temporary, whose
        // address must not be kept.
        m_person->SetNeighbor(m_hood->FindNeighborByID(kNeighborID));
        // Both hold clips are mapped for every test, so a carry that does not play has another
        // cause than an absent clip.
        AddClip(StdClip(AwarenessManager::kUmbrellaHoldAnim), AcStillClip(AdultVokAnimator::kNumNodes));
        AddClip(StdClip(AwarenessManager::kNewspaperHoldAnim), AcStillClip(AdultVokAnimator::kNumNodes));
    }
    void TearDown() override
    {
        // Tokens and the neighbor link go while the person and the family can still be reached;
        // the base teardown must come last.
        m_family->GetInventory()->Clear();
        m_person->SetNeighbor(nullptr);
        AwarenessWorld::TearDown();
    }

    // A failed ASSERT in here only leaves this helper; the calling test records the failure and
    // runs on.
    void Own(int16_t token) { ASSERT_TRUE(m_family->GetInventory()->AddItem(new TokenItem(token, 1))); }
    // Motive 4 is the rain signal for these tests, at 50 for rain and 0 for dry; no value between
    // them is tried.
    void Rain(bool on) { m_person->SetMotive(4, on ? 50.0f : 0.0f); }
    // A rain check, and another once the held-prop clip has been asked for.
    void RainChecks()
    {
        m_aware->RainAwarenessCheck();
        m_aware->RainAwarenessCheck();
    }
    // An inactive track reads as null, the same as one not found. A track still blending out is
    // active, so it is returned with a blend target of 0.
    const EACTrack* Track(uint32_t flags) const
    {
        const EACTrack* const t = m_vok->m_AC.FindTrack(flags);
        return t && t->active ? t : nullptr;
    }
    bool Has(uint32_t bit) const { return (m_aware->m_stateFlags & bit) != 0; }
    // Counts entries rather than distinct props, so a prop added twice gives 2.
    int32_t Count(uint32_t prop) const
    {
        int32_t n = 0;
        for (const auto& item : m_animator->m_PropItemArray) n += item.Id == prop ? 1 : 0;
        return n;
    }

    FamilyImpl* m_family = nullptr;
};

TEST_F(AwarenessReactionsTest, InTheRainTheFamilysUmbrellaGoesUpOverTheLeftArmAndComesDownAfter)
{
    // The paper is owned first, so the umbrella cannot win merely by being the first token in.
    Own(AwarenessManager::kNewspaperToken);
    Own(AwarenessManager::kUmbrellaToken);
    Rain(true);
    // This check settles on the umbrella and asks for its clip; the track, the prop and the active
    // state only come with the next one.
    m_aware->RainAwarenessCheck();
    EXPECT_EQ(m_person->GetRainCarry(), AwarenessManager::kUmbrellaRainCarry) << "the umbrella before the paper";
    EXPECT_TRUE(Has(AwarenessManager::kCarryAnimLoadingBit));
    EXPECT_FALSE(m_aware->IsAutoCarryActive()) << "not before its clip";

    m_aware->RainAwarenessCheck();
    const EACTrack* const carry = Track(E_AC_AUTO_CARRY_TRACK);
    ASSERT_NE(carry, nullptr);
    EXPECT_EQ(carry->animID, StdClip(AwarenessManager::kUmbrellaHoldAnim));
    EXPECT_EQ(carry->blendFactors, AdultVokAnimator::s_LeftArmCarryIndexArray);
    EXPECT_EQ(carry->blendTarget, 1.0f);
    EXPECT_FLOAT_EQ(carry->blendDuration, BlendingTweakTool::kCarryBlendTime);
    EXPECT_EQ(Count(AwarenessManager::kUmbrellaPropId), 1);
    EXPECT_TRUE(m_animator->m_PropItemArray[0].DrawInWindow);
    EXPECT_TRUE(m_aware->IsAutoCarryActive());
    EXPECT_TRUE(Has(AwarenessManager::kUmbrellaBit));
    EXPECT_FALSE(Has(AwarenessManager::kCarryAnimLoadingBit));

    // Going dry takes the prop, the carry value and the flags away within one check, while the
    // track merely starts to blend out. That is why the pointer taken above can still be read
    // afterwards.
    Rain(false);
    m_aware->RainAwarenessCheck();
    EXPECT_EQ(Count(AwarenessManager::kUmbrellaPropId), 0);
    EXPECT_EQ(m_person->GetRainCarry(), 0);
    EXPECT_FALSE(m_aware->IsAutoCarryActive());
    EXPECT_FALSE(Has(AwarenessManager::kUmbrellaBit));
    EXPECT_EQ(carry->blendTarget, 0.0f);
    EXPECT_FLOAT_EQ(carry->blendDuration, BlendingTweakTool::kCarryBlendTime);
}

TEST_F(AwarenessReactionsTest, APaperAlreadyHeldGetsASecondEntryAndTheCarryTakesEveryEntryAway)
{
    Own(AwarenessManager::kUmbrellaToken);
    // The paper is in the hand but not in the inventory, which holds only an umbrella. The
    // newspaper clip playing below shows that a held prop decides before the inventory does.
    m_animator->AddProp(AwarenessManager::kNewspaperPropId, false);
    m_person->SetRainCarry(0);
    Rain(true);
    RainChecks();
    EXPECT_EQ(Track(E_AC_AUTO_CARRY_TRACK)->animID, StdClip(AwarenessManager::kNewspaperHoldAnim));
    // One entry from the AddProp above and one from the carry make 2.
    EXPECT_EQ(Count(AwarenessManager::kNewspaperPropId), 2);
    EXPECT_EQ(m_person->GetRainCarry(), 0) << "left as it was";
    EXPECT_FALSE(Has(AwarenessManager::kUmbrellaBit));
    Rain(false);
    m_aware->RainAwarenessCheck();
    // Removal goes by prop ID, so the entry that was there before the rain goes too.
    EXPECT_EQ(Count(AwarenessManager::kNewspaperPropId), 0);
}

TEST_F(AwarenessReactionsTest, NoShelterNoCarryAndNoCarryIndoorsInASkillOrForAGhost)
{
    Rain(true);
    RainChecks();
    EXPECT_FALSE(m_aware->IsAutoCarryActive()) << "nothing in the inventory";
    EXPECT_EQ(m_person->GetRainCarry(), 0);

    Own(AwarenessManager::kUmbrellaToken);
    // Rain and umbrella are both present from here on, so only the portal walk, and later the
    // skill track, can turn the carry down.
    m_animator->m_PortalWalkMode = 1;
    EXPECT_FALSE(m_aware->shouldAutoCarry()) << "on the way out of the room";
    m_animator->m_PortalWalkMode = 0;
    ASSERT_NE(m_vok->m_AC.SetTrackAnim(E_AC_SKILL_TRACK, kClip2, -1, -1.0f, nullptr), nullptr);
    m_vok->m_AC.Update(nullptr, nullptr, EVec3(1.0f));
    // Confirms that the skill track really executes after the update; otherwise the refusal below
    // would prove nothing.
    ASSERT_NE(m_vok->m_AC.ExecutingFlags() & E_AC_SKILL_TRACK, 0u);
    EXPECT_FALSE(m_aware->shouldAutoCarry()) << "in a skill";
}

TEST_F(AwarenessReactionsTest, ACarryWhoseClipIsMissingStillEndsDryAndInactive)
{
    Own(AwarenessManager::kUmbrellaToken);
    ResetSkillLookupForTest();  // no standard table: the held-prop clip cannot be looked up
    Rain(true);
    m_aware->RainAwarenessCheck();
    // Without a clip there is neither track nor prop, but the active state and the carry value are
    // set all the same, so the dry check has something to end.
    EXPECT_TRUE(m_aware->IsAutoCarryActive()) << "marked active without a track";
    EXPECT_EQ(Track(E_AC_AUTO_CARRY_TRACK), nullptr);
    EXPECT_EQ(m_person->GetRainCarry(), AwarenessManager::kUmbrellaRainCarry);
    EXPECT_TRUE(m_animator->m_PropItemArray.empty());

    Rain(false);
    m_aware->RainAwarenessCheck();
    EXPECT_EQ(m_person->GetRainCarry(), 0);
    EXPECT_FALSE(Has(AwarenessManager::kAutoCarryBit));
    EXPECT_FALSE(Has(AwarenessManager::kUmbrellaBit));
    // Puts back the lookup table that this test took away.
    InitSkillLookup();
}

TEST_F(AwarenessReactionsTest, MidTurnTheInfluenceOnlyMovesTheMotives)
{
    // Kind 2 with clip 321 mapped does play from an idle, as the next test shows, so the missing
    // track here is due to the turning state alone.
    InfluenceHere(2);
    MapMisc(321);
    // Motive 7 is the one InfluenceHere gives a delta for.
    const float before = m_person->GetMotive(7);
    m_aware->PassiveInfluenceAwarenessCheck(SAnimator2::kAnimStateAWMiddle);
    EXPECT_NE(m_person->GetMotive(7), before) << "the map was told";
    EXPECT_EQ(m_aware->GetAwareOfObject(), nullptr);
    EXPECT_EQ(m_aware->m_stateFlags, 0u);
    EXPECT_EQ(Track(E_AC_PASSIVE_INFLUENCE_TRACK), nullptr);
}

TEST_F(AwarenessReactionsTest, EachInfluenceKindIsLookedAtAndAllButTheFirstTwoPlayTheirClip)
{
    // Only clips 321 and 0 are mapped. Kind 3 asks for another one, so its request stays in the
    // loading state.
    MapMisc(321);
    MapMisc(0);
    // MiscClip(0) is 0xB000 and MiscClip(321) is 0xB141, so a clip of 0 is free to mean none. Kind
    // 4 has a wait of its own and is tested separately.
    const struct {
        int8_t kind;
        uint32_t clip;  // 0: none
        bool loading;
    } cases[] = {{0, 0, false}, {1, 0, false}, {2, MiscClip(321), false}, {3, 0, true}, {9, MiscClip(0), false}};
    for (const auto& c : cases) {
        cXObject* const src = InfluenceHere(c.kind);
        m_aware->PassiveInfluenceAwarenessCheck(SAnimator2::kAnimStateSMIdle);
        EXPECT_EQ(m_aware->GetAwareOfObject(), src) << int(c.kind);
        EXPECT_EQ(m_aware->GetAwarenessAction(), AwarenessManager::kAwarenessHeadTurn) << int(c.kind);
        EXPECT_TRUE(Has(AwarenessManager::kInfluenceTargetBit)) << int(c.kind);
        EXPECT_EQ(Has(AwarenessManager::kInfluenceTrackBit), c.clip != 0) << int(c.kind);
        EXPECT_EQ(Has(AwarenessManager::kInfluenceLoadingBit), c.loading) << int(c.kind);
        const EACTrack* const track = Track(E_AC_PASSIVE_INFLUENCE_TRACK);
        EXPECT_EQ(track ? track->animID : 0u, c.clip) << int(c.kind);

        // Each source is removed before the next is made, so the person has a single influence to
        // notice in every row.
        ASSERT_TRUE(m_pis->RemoveObjectFromMap(src));
        m_aware->PassiveInfluenceAwarenessCheck(SAnimator2::kAnimStateSMIdle);
        EXPECT_EQ(m_aware->GetAwareOfObject(), nullptr) << "no influence left";
        EXPECT_TRUE(Has(AwarenessManager::kLookReleasedBit));
        // The row for kind 3 follows one that played and expects no track, so the stop has to show
        // without an update in between.
        m_vok->m_AC.StopTrack(E_AC_PASSIVE_INFLUENCE_TRACK);
        m_aware->m_stateFlags = 0;
    }
}

TEST_F(AwarenessReactionsTest, TheOverlayCoversTheBodyByWhatThePersonDoes)
{
    MapMisc(321);
    const float* const upper = AdultVokAnimator::s_UpperBodyIndexArray;
    const struct {
        SAnimator2::eAnimState state;
        int16_t container;
        int16_t idleState;
        bool plays;
        const float* factors;
    } cases[] = {
        {SAnimator2::kAnimStateSMIdle, 0, 1, true, nullptr},
        {SAnimator2::kAnimStateFMContainedIdle, 5, 0, true, upper},
        {SAnimator2::kAnimStateSMSkillIdle, 5, 1, false, nullptr},
        {SAnimator2::kAnimStateSMWalkRun, 0, 1, true, upper},
        {SAnimator2::kAnimStateAWEndShuffle, 0, 1, true, upper},
        {SAnimator2::kAnimStateSMSkill, 0, 1, false, nullptr},
        {SAnimator2::kAnimStateSocialModeStance, 0, 1, false, nullptr},
    };
    InfluenceHere(2);
    // Each row starts the overlay from a plain idle and only then moves the person into the row's
    // state, so it tests how a running overlay is adapted or ended.
    for (const auto& c : cases) {
        m_vok->m_AC.StopTrack(E_AC_PASSIVE_INFLUENCE_TRACK);
        m_aware->m_stateFlags = 0;
        m_person->SetData(2, 0);
        m_aware->PassiveInfluenceAwarenessCheck(SAnimator2::kAnimStateSMIdle);
        ASSERT_TRUE(Has(AwarenessManager::kInfluenceTrackBit)) << c.state;
        m_person->SetData(2, c.container);
        m_person->SetPersonData(cXPerson::kPD_IdleState, c.idleState);
        m_aware->handlePassiveInfluenceAnimation(uint32_t(c.state));
        const EACTrack* const track = Track(E_AC_PASSIVE_INFLUENCE_TRACK);
        ASSERT_NE(track, nullptr) << c.state;
        EXPECT_EQ(Has(AwarenessManager::kInfluenceTrackBit), c.plays) << c.state;
        EXPECT_EQ(track->blendTarget, c.plays ? 1.0f : 0.0f) << c.state;
        // Rows that do not play hold a null that is never compared; in the first row null is the
        // expected value, meaning no per-node factors.
        if (c.plays) {
            EXPECT_EQ(track->blendFactors, c.factors) << c.state;
        }
    }
    m_person->SetData(2, 0);
}

TEST_F(AwarenessReactionsTest, TheHungerReactionPlaysOnceThenWaitsThreeSeconds)
{
    MapMisc(320);
    InfluenceHere(4);
    // With a step of one second, each check counts for one second of the wait.
    _dt = 1.0f;
    const auto playing = [this] { return Track(E_AC_PASSIVE_INFLUENCE_TRACK) != nullptr; };
    for (int32_t second = 1; second <= 2; ++second) {
        m_aware->PassiveInfluenceAwarenessCheck(SAnimator2::kAnimStateSMIdle);
        EXPECT_FALSE(playing()) << second;
    }
    m_aware->PassiveInfluenceAwarenessCheck(SAnimator2::kAnimStateSMIdle);
    ASSERT_TRUE(playing()) << "after three seconds";
    EXPECT_EQ(Track(E_AC_PASSIVE_INFLUENCE_TRACK)->animID, MiscClip(320));
    EXPECT_EQ(m_aware->m_HungerTimer, 0.0f);

    m_vok->m_AC.Update(nullptr, nullptr, EVec3(1.0f));  // a second: past the clip's end
    ASSERT_TRUE(m_vok->m_AC.IsTrackAnimComplete(E_AC_PASSIVE_INFLUENCE_TRACK));
    // This check notices the finished clip and drops the flag, but the track stays active until
    // the next update has blended it out.
    m_aware->PassiveInfluenceAwarenessCheck(SAnimator2::kAnimStateSMIdle);
    EXPECT_FALSE(Has(AwarenessManager::kInfluenceTrackBit)) << "stopped at its end";
    m_vok->m_AC.Update(nullptr, nullptr, EVec3(1.0f));  // blended out
    ASSERT_FALSE(playing());
    // The check that stopped the clip does not count towards the new wait: two more stay silent
    // and the third plays.
    for (int32_t second = 1; second <= 2; ++second) {
        m_aware->PassiveInfluenceAwarenessCheck(SAnimator2::kAnimStateSMIdle);
        EXPECT_FALSE(playing()) << "waiting, second " << second;
    }
    m_aware->PassiveInfluenceAwarenessCheck(SAnimator2::kAnimStateSMIdle);
    EXPECT_TRUE(playing()) << "again after three more seconds";
}

}  // namespace
