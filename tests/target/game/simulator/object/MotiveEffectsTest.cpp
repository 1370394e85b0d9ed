// A person's motive effects: the current score over its eleven curves, and
// an interaction's score by each kind of personality ad, relationship ad,
// motive lock and the ads the data does not define.
#include "target/game/simulator/object/MotiveEffects.h"

#include "target/game/simulator/objectdata/TTabScratchEntry.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kEffectsPersonGUID = 0x3210;
constexpr int32_t kEffectsThingGUID = 0x3211;
constexpr int32_t kEffectsHunger = 7;

class MotiveEffectsTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        ObjDefinitionRecord person = TypeRow(140, kEffectsPersonGUID);
        // Type 2 makes this the person type to which the motive locks apply. The thing's row keeps
        // the type TypeRow gives it, so the lock test can compare the two.
        person.Set<DL::type>(2);
        Load({person, TypeRow(141, kEffectsThingGUID)});
        m_person = Make<cXPerson>(kEffectsPersonGUID);
        m_person->SetNeighbor(&m_neighbor);
        // Without these grants hunger would be locked and its ads would leave the score unchanged,
        // as the lock test shows after clearing them.
        GrantAllTutorials();
        // From rest, not from the start values of a record that keeps none.
        for (int32_t i = 0; i < cXPerson::kNumMotives; ++i) {
            m_person->GetMotives().Motive[i] = 0.0f;
            m_person->GetMotives().oldMotive[i] = 0.0f;
        }
    }

    void GrantAllTutorials()
    {
        GoalUnlock& unlocks = m_hood->GetGoalAndUnlockData();
        for (int16_t t = 0; t < 64; ++t) unlocks.GrantUnlock(IGoalUnlock::kUnlockTypeTutorial, t);
    }

    // The range is counted from min, so the ad's max is min + range: 100 and 1000 give 1100. All
    // ads live in the shared m_entry and stay there until overwritten, so a test that moves on to
    // another motive has to zero the earlier ad itself.
    void SetAd(int32_t motive, int32_t personality, int32_t min, int32_t range)
    {
        ITreeTableAd* const ad = m_entry.GetAd(motive);
        ad->SetPersonalityAd(personality);
        ad->SetMin(min);
        ad->SetRange(range);
    }

    // The advertised change the score implies, in thousandths, when every
    // motive is 0 and every curve the identity line: only one curve moves.
    static float ImpliedChange(float score) { return score * 11.0f * 1000.0f; }

    cXPerson* m_person = nullptr;
    Neighbor m_neighbor;
    TTabScratchEntry m_entry;
};

TEST_F(MotiveEffectsTest, CurrentScoreIsTheMeanOfTheCurvesOverTheirMotives)
{
    MotiveEffects effects(m_person);
    ASSERT_EQ(effects.size(), 11);
    EXPECT_EQ(effects[10].GetMotive(), 3) << "the eleventh curve is mood";
    // Each of these two motives feeds one curve and the rest are 0, so the mean is (22 + 11) / 11
    // = 3.
    m_person->SetMotive(5, 22.0f);
    m_person->SetMotive(3, 11.0f);
    m_person->SetMotive(11, 50.0f);  // no curve reads it
    EXPECT_FLOAT_EQ(effects.GetCurrentScore(), 3.0f);

    m_person->SetMotive(5, 150.0f);
    EXPECT_FLOAT_EQ(effects.GetCurrentScore(), 111.0f / 11.0f) << "the identity line stops at 100";

    // Curve 0 is the one that reads motive 5. With a single point it is flat, so the 150 still set
    // there now gives -40, while mood adds its 11 as before.
    effects[0].Reset();
    effects[0].AddPointsFromText("(0;-40)");
    EXPECT_FLOAT_EQ(effects.GetCurrentScore(), (-40.0f + 11.0f) / 11.0f);
}

TEST_F(MotiveEffectsTest, AdvertisedChangeByPersonalityAd)
{
    struct Case {
        const char* what;
        int32_t personality;
        int32_t vokType;
        int32_t relFlags;
        float expected;
    };
    // min 100, range 1000, so max 1100; nice 400, neat 300, skill 8 250,
    // skill 17 900.
    const Case cases[] = {
        {"plain ad: max", 0, cXPerson::kAdult, 0, 1100.0f},
        {"nice", 1, cXPerson::kAdult, 0, 500.0f},
        {"nice inverted", 2, cXPerson::kAdult, 0, 700.0f},
        {"neat inverted", 12, cXPerson::kAdult, 0, 800.0f},
        {"first skill", 13, cXPerson::kAdult, 0, 350.0f},
        {"last skill", 22, cXPerson::kAdult, 0, 1000.0f},
        {"master: dog with bit 0", 23, cXPerson::kLargeDog, 1, 1100.0f},
        {"master: dog with bit 1 only", 23, cXPerson::kSmallDog, 2, 100.0f},
        {"master: cat with bit 0", 23, cXPerson::kCat, 1, 100.0f},
        {"master: dog without flags", 23, cXPerson::kLargeDog, 0, 100.0f},
        {"mine: cat with bit 0", 24, cXPerson::kCat, 1, 1100.0f},
        {"mine: dog with bit 0", 24, cXPerson::kLargeDog, 1, 100.0f},
        {"pack: dog with bit 1", 25, cXPerson::kSmallDog, 2, 1100.0f},
        {"pack: dog with bit 0", 25, cXPerson::kSmallDog, 1, 100.0f},
        {"undefined 26 reads as a plain ad", 26, cXPerson::kAdult, 0, 1100.0f},
        {"undefined -1 reads as a plain ad", -1, cXPerson::kAdult, 0, 1100.0f},
    };
    // A trait or skill scales the range in thousandths. Nice 400 gives 100 + 1000 * 0.4 = 500 and
    // its inverse 100 + 1000 * 0.6 = 700. Personality ads 13 and 22 read slots 8 and 17, giving
    // 350 and 1000.
    m_neighbor.m_PersonData[1] = 400;
    m_neighbor.m_PersonData[6] = 300;
    m_neighbor.m_PersonData[8] = 250;
    m_neighbor.m_PersonData[17] = 900;
    for (const Case& c : cases) {
        m_neighbor.SetVokType(c.vokType);
        MotiveEffects effects(m_person);
        SetAd(kEffectsHunger, c.personality, 100, 1000);
        // An expected 1100 is a change of 1.1 points, which the mean over eleven curves reduces to
        // a score of 0.1. ImpliedChange undoes both steps, and the tolerance of half a thousandth
        // absorbs the float rounding.
        EXPECT_NEAR(ImpliedChange(effects.GetInteractionScore(&m_entry, nullptr, c.relFlags)), c.expected, 0.5f)
            << c.what;
    }

    // A trait of 0 adds nothing of the range, so the nice ad falls to its min of 100.
    m_person->SetNeighbor(nullptr);
    MotiveEffects alone(m_person);
    SetAd(kEffectsHunger, 1, 100, 1000);
    EXPECT_NEAR(ImpliedChange(alone.GetInteractionScore(&m_entry, nullptr, 0)), 100.0f, 0.5f)
        << "without a neighbour record the trait reads 0";
}

TEST_F(MotiveEffectsTest, AnAdOfMinAndMaxZeroLeavesTheCurveAtTheCurrentValue)
{
    // A dog with relationship bit 0 meets the condition of ad 23, so in that case the unchanged
    // score comes from min and max being 0 and not from a failed condition.
    m_neighbor.SetVokType(cXPerson::kLargeDog);
    m_person->SetMotive(kEffectsHunger, 40.0f);
    MotiveEffects effects(m_person);
    for (const int32_t personality : {0, 1, 13, 23}) {
        SetAd(kEffectsHunger, personality, 0, 0);
        EXPECT_FLOAT_EQ(effects.GetInteractionScore(&m_entry, nullptr, 1), effects.GetCurrentScore()) << personality;
    }
    // Here max is -500 + 500 = 0. A plain ad takes its max, so the min of -500 must not pull
    // hunger down.
    SetAd(kEffectsHunger, 0, -500, 500);
    EXPECT_FLOAT_EQ(effects.GetInteractionScore(&m_entry, nullptr, 0), effects.GetCurrentScore())
        << "max 0 with a min counts as an ad of max";
    // A missing entry advertises nothing and gives exactly the current score.
    EXPECT_EQ(MotiveEffects(m_person).GetInteractionScore(nullptr, nullptr, 0), effects.GetCurrentScore());
}

TEST_F(MotiveEffectsTest, ChangesMoveTheMotiveAlongItsCurve)
{
    m_person->SetMotive(kEffectsHunger, 90.0f);
    MotiveEffects effects(m_person);
    SetAd(kEffectsHunger, 0, 0, 20000);
    EXPECT_FLOAT_EQ(effects.GetInteractionScore(&m_entry, nullptr, 0), 100.0f / 11.0f) << "90 + 20 stops at 100";

    // Curve 2 reads hunger. The ad of -30000 thousandths moves hunger from 90 to 60, which the
    // falling line turns into -60.
    effects[2].Reset();
    effects[2].AddPointsFromText("(0;0)(100;-100)");
    SetAd(kEffectsHunger, 0, 0, -30000);
    EXPECT_NEAR(effects.GetInteractionScore(&m_entry, nullptr, 0), -60.0f / 11.0f, 1e-5f);
}

TEST_F(MotiveEffectsTest, LockedMotivesScoreAsTheyStandForPeopleOnly)
{
    GoalUnlock& unlocks = m_hood->GetGoalAndUnlockData();
    // This takes back the grants of SetUp, so hunger starts out locked.
    unlocks.ClearGoalsAndUnlocks();
    m_person->SetMotive(kEffectsHunger, 10.0f);
    MotiveEffects effects(m_person);
    SetAd(kEffectsHunger, 0, 0, 20000);
    EXPECT_FLOAT_EQ(effects.GetInteractionScore(&m_entry, nullptr, 0), 10.0f / 11.0f) << "hunger locked";

    // The same effects object is scored before and after the grant, so a new unlock has to take
    // effect without building it again.
    unlocks.GrantUnlock(IGoalUnlock::kUnlockTypeTutorial, 10);
    EXPECT_NEAR(effects.GetInteractionScore(&m_entry, nullptr, 0), 30.0f / 11.0f, 1e-5f)
        << "tutorial 10 unlocks hunger";

    GrantAllTutorials();
    // Hunger's ad is cleared so that the mood ad is the one change on offer. The score stays at 10
    // / 11, which is hunger's current value alone.
    SetAd(kEffectsHunger, 0, 0, 0);
    SetAd(3, 0, 0, 20000);
    EXPECT_FLOAT_EQ(effects.GetInteractionScore(&m_entry, nullptr, 0), 10.0f / 11.0f)
        << "mood has no lock entry, so it never unlocks";

    cXPerson* const thing = Make<cXPerson>(kEffectsThingGUID);
    // SetUp put only m_person at rest, so the second object needs its motives zeroed too. The mood
    // ad is then its whole score, 20 / 11.
    for (int32_t i = 0; i < cXPerson::kNumMotives; ++i) thing->SetMotive(i, 0.0f);
    MotiveEffects thingEffects(thing);
    EXPECT_NEAR(thingEffects.GetInteractionScore(&m_entry, nullptr, 0), 20.0f / 11.0f, 1e-5f)
        << "locks hold for objects of the person type only";
}

}  // namespace
