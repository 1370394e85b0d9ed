// The adult animator: the factory's classes, the speeds of the walk styles,
// the skeleton tables, the mood pose on the head, the idle overlay's draw
// and the censor rectangles over a person's body.
#include "tests/target/game/animation/AnimatorWorld.h"

#include "common/base/core/Rand.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "target/game/animation/AnimalAnimators.h"
#include "target/game/animation/AnimatorFactory.h"
#include "target/game/animation/ik/IKData.h"
#include "target/game/simulator/qdata/VokNPC.h"

#include <memory>

namespace {

// Checks the animators from their static data up to drawing. The first tests need no world: they
// ask the factory for each type, read walking speeds, and compare the skeleton tables and the
// choice of idle overlay with fixed values. The fixtures after them add a person with a live
// animator, whose motives, flags and person data are changed before an update or draw. The censor
// tests also put a counting graphics manager and a counting window in place, so that draws and
// view changes can be seen without a picture.
TEST(AnimatorFactoryTest, MakesTheTwoAdultsAndTheTwoAnimalsAndNothingElse)
{
    AnimatorFactory& f = AnimatorFactory::GetSingleton();
    EXPECT_EQ(&f, &AnimatorFactory::GetSingleton());
    std::unique_ptr<SAnimator2> man(f.CreateAnimator(0)), woman(f.CreateAnimator(1));
    std::unique_ptr<SAnimator2> chimp(f.CreateAnimator(5)), boar(f.CreateAnimator(6));
    EXPECT_NE(dynamic_cast<AdultMaleVokAnimator*>(man.get()), nullptr);
    EXPECT_NE(dynamic_cast<AdultFemaleVokAnimator*>(woman.get()), nullptr);
    EXPECT_NE(dynamic_cast<ChimpAnimator*>(chimp.get()), nullptr);
    EXPECT_NE(dynamic_cast<BoarAnimator*>(boar.get()), nullptr);
    for (const int32_t type : {2, 3, 4, 7, -1}) EXPECT_EQ(f.CreateAnimator(type), nullptr) << type;
}

TEST(AdultVokAnimatorStatics, TheStyleSpeedsFollowTheTuning)
{
    AdultFemaleVokAnimator a;
    // Values of the test's own show that these two speeds are read from the animator's fields.
    a.m_TiredWalkVelocity = 7.0f;
    a.m_BladderLowWalkVelocity = 8.0f;
    using S = SAnimator2;
    // Style 42 is outside the listed styles and falls back to the walking speed of 28.8. The steps
    // before and after a sidestep have speed 0.
    const struct {
        S::eWalkRunStyle style;
        float speed;
    } cases[] = {{S::kWalkingStyle, 28.8f},     {S::kRunningStyle, 60.8f},       {S::kImmediateRunStyle, 60.8f},
                 {S::kTiredWalkStyle, 7.0f},    {S::kBladderLowWalkStyle, 8.0f}, {S::kPreSidestepStyle, 0.0f},
                 {S::kSidestepStyle, 24.0f},    {S::kPostSidestepStyle, 0.0f},   {S::kFreeMoveWalkStyle, 28.8f},
                 {S::kFreeMoveRunStyle, 60.8f}, {S::eWalkRunStyle(42), 28.8f}};
    for (const auto& c : cases) EXPECT_EQ(a.GetMovementVelocityFromStyle(c.style), c.speed) << c.style;
}

TEST(AdultVokAnimatorStatics, TheTablesHoldTheirNodes)
{
    // Fills the static tables, so it has to run before they are read.
    AdultVokAnimator::InitStaticAnimationElements();
    // Collects the nodes whose weight is exactly 1 and fails on a weight that is neither 0 nor 1,
    // so a partial blend cannot slip through.
    const auto ones = [](const float* table) {
        std::vector<int32_t> nodes;
        for (int32_t i = 0; i < AdultVokAnimator::kNumNodes; ++i) {
            if (table[i] == 1.0f) nodes.push_back(i);
            else EXPECT_EQ(table[i], 0.0f) << i;
        }
        return nodes;
    };
    EXPECT_EQ(ones(AdultVokAnimator::s_RightArmCarryIndexArray), (std::vector<int32_t>{47, 48, 49, 50, 51, 52, 53, 54}));
    EXPECT_EQ(ones(AdultVokAnimator::s_LeftArmCarryIndexArray), (std::vector<int32_t>{39, 40, 41, 42, 43}));
    // The left arm's nodes 39 to 43 plus 47 to 51 of the right arm; the right arm's 52 to 54 are
    // left out. The upper body below adds nodes 12 to 16 to this same set.
    EXPECT_EQ(ones(AdultVokAnimator::s_DualArmCarryIndexArray),
              (std::vector<int32_t>{39, 40, 41, 42, 43, 47, 48, 49, 50, 51}));
    EXPECT_EQ(ones(AdultVokAnimator::s_HeadIndexArray), std::vector<int32_t>{16});
    EXPECT_EQ(ones(AdultVokAnimator::s_FXNodeIndexArray), std::vector<int32_t>{57});
    EXPECT_EQ(ones(AdultVokAnimator::s_UpperBodyIndexArray),
              (std::vector<int32_t>{12, 13, 14, 15, 16, 39, 40, 41, 42, 43, 47, 48, 49, 50, 51}));

    EXPECT_EQ(AdultVokAnimator::s_lRequiredAnimations[0], 0x108825C3u);
    EXPECT_EQ(AdultVokAnimator::s_lRequiredAnimations[17], 0xF4E342DBu);
    EXPECT_EQ(AdultVokAnimator::s_lRequiredAnimations[33], 0x1C8BC25Au);

    AdultMaleVokAnimator::CreateBoneTranslationTable();
    for (int32_t i = 0; i < AdultMaleVokAnimator::kNumTranslatedBones; ++i) {
        EXPECT_EQ(AdultMaleVokAnimator::s_BoneTranslationIds[i], uint32_t(22 + i));
        EXPECT_EQ(AdultMaleVokAnimator::s_BoneTranslationData[i].z, 0.005f);
    }
}

TEST(AdultVokAnimatorStatics, ACarryingPersonNeverDrawsTheSecondOverlay)
{
    // The sum is the range to draw from. Carrying takes out the second overlay's share of 20,
    // leaving 80.
    EXPECT_EQ(AdultVokAnimator::IdleOverlayWeightSum(false), 100);
    EXPECT_EQ(AdultVokAnimator::IdleOverlayWeightSum(true), 80);
    // Bounds are inclusive: without carrying, 0 to 20 gives overlay 1 and 21 to 40 gives overlay
    // 2. When carrying, 21 goes straight to overlay 3, and the highest draw, 79, still reaches
    // overlay 5 as 99 does otherwise.
    const struct {
        int32_t r;
        bool carrying;
        int32_t overlay;
    } cases[] = {{0, false, 1},  {20, false, 1}, {21, false, 2}, {40, false, 2}, {41, false, 3},
                 {99, false, 5}, {20, true, 1},  {21, true, 3},  {40, true, 3},  {79, true, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(AdultVokAnimator::ChooseIdleOverlay(c.r, c.carrying), c.overlay) << c.r << " " << c.carrying;
    for (int32_t r = 0; r < 80; ++r) EXPECT_NE(AdultVokAnimator::ChooseIdleOverlay(r, true), 2) << r;
}

class AdultVokAnimatorTest : public AnimatorWorld {
protected:
    void TearDown() override
    {
        // The tests seed the shared generator, so it is reset before the next test can draw from
        // it.
        ResetRandForTest();
        AnimatorWorld::TearDown();
    }
    // A seed whose first draw modulo 100 is below 50 (or not).
    static uint32_t SeedWithFirstDraw(bool below)
    {
        // Has no upper limit and ends at the first seed that fits. The generator is then one draw
        // past that seed, so a caller must seed again before using it.
        for (uint32_t seed = 1;; ++seed) {
            Srand(seed);
            if ((Rand() % 100 < 50) == below) return seed;
        }
    }
};

TEST_F(AdultVokAnimatorTest, InitializeSetsTheAdultSkeleton)
{
    const struct {
        SAnimator::BoneIdx bone;
        int32_t node;
    } bones[] = {{SAnimator::kRightHandBoneID, 53}, {SAnimator::kLeftHandBoneID, 45}, {SAnimator::kHeadBoneID, 16},
                 {SAnimator::kPelvisBoneID, 2},     {SAnimator::kTorsoBoneID, 12},    {SAnimator::kRightFootBoneID, 10},
                 {SAnimator::kLeftFootBoneID, 6},   {SAnimator::kNeckBone0ID, -1}};
    // The neck bone gives -1: this skeleton assigns it no node.
    for (const auto& b : bones) EXPECT_EQ(m_animator->GetBoneIndex(b.bone), b.node) << b.bone;
    const struct {
        SAnimator2::eIKBones limb;
        bool arm, left;
        unsigned a, b, c;
    } chains[] = {{SAnimator2::kIKLeftHandBone, true, true, 40, 41, 42},
                  {SAnimator2::kIKLeftFootBone, false, true, 4, 5, 6},
                  {SAnimator2::kIKRightHandBone, true, false, 48, 49, 50},
                  {SAnimator2::kIKRightFootBone, false, false, 8, 9, 10}};
    for (const auto& c : chains) {
        const IKData* const ik = m_animator->GetIKData(c.limb);
        ASSERT_NE(ik, nullptr) << c.limb;
        EXPECT_EQ(ik->IsArm(), c.arm) << c.limb;
        EXPECT_EQ(ik->IsLeft(), c.left) << c.limb;
        EXPECT_EQ(ik->GetIKBoneIdx(0), c.a);
        EXPECT_EQ(ik->GetIKBoneIdx(1), c.b);
        EXPECT_EQ(ik->GetIKBoneIdx(2), c.c);
    }
    // Starting from 9 shows that the call writes the zeros itself rather than leaving the
    // arguments alone.
    unsigned a = 9, b = 9, c = 9;
    m_animator->GetAllIKBoneIndices(SAnimator2::eIKBones(4), a, b, c);
    EXPECT_EQ(a + b + c, 0u) << "a limb outside the four leaves zeros";
}

TEST_F(AdultVokAnimatorTest, TheMoodShowsOnTheHeadByItsStrength)
{
    // Zero counts as happy when the pose is chosen, but its intensity of 0 hides it.
    m_person->SetMotive(3, 0.0f);
    m_animator->Update();
    EXPECT_EQ(m_animator->m_LastHappySadAnimId, int32_t(AdultVokAnimator::kHappyAnimId));
    EXPECT_EQ(AC().GetTrackIntensity(E_AC_HAPPY_SAD_TRACK), 0.0f) << "a neutral mood shows nothing";

    // Strength is the size of the motive over 100, whatever its sign: -100 gives 1.0 and -50
    // further down gives 0.5. The sign only picks the pose.
    m_person->SetMotive(3, -100.0f);
    m_animator->Update();
    EXPECT_EQ(AC().GetTrackAnimId(E_AC_HAPPY_SAD_TRACK), AdultVokAnimator::kSadAnimId);
    EXPECT_EQ(AC().GetTrackIntensity(E_AC_HAPPY_SAD_TRACK), 1.0f);
    EXPECT_EQ(AC().GetTrackSpeed(E_AC_HAPPY_SAD_TRACK), 0.0f) << "one held pose";
    EXPECT_EQ(AC().FindTrack(E_AC_HAPPY_SAD_TRACK)->blendFactors, AdultVokAnimator::s_HeadIndexArray);

    // The pose starts once per change of sign, not every frame.
    AC().FindTrack(E_AC_HAPPY_SAD_TRACK)->pos = 0.5f;
    // The motive stays negative, so only the intensity may change. A restarted track would lose
    // the position of 0.5 set above.
    m_person->SetMotive(3, -50.0f);
    m_animator->Update();
    EXPECT_EQ(AC().FindTrack(E_AC_HAPPY_SAD_TRACK)->pos, 0.5f);
    EXPECT_EQ(AC().GetTrackIntensity(E_AC_HAPPY_SAD_TRACK), 0.5f);

    // Crossing to a positive value changes the pose as well as the strength.
    m_person->SetMotive(3, 100.0f);
    m_animator->Update();
    EXPECT_EQ(AC().GetTrackAnimId(E_AC_HAPPY_SAD_TRACK), AdultVokAnimator::kHappyAnimId);
    EXPECT_EQ(AC().GetTrackIntensity(E_AC_HAPPY_SAD_TRACK), 1.0f);
}

TEST_F(AdultVokAnimatorTest, HalfTheIdlesGetNoOverlayAndAnIdleTriesOnce)
{
    // A first draw of 50 or more ends the selection, leaving the playing flag clear. This does not
    // block the next call, which succeeds with a lower draw.
    Srand(SeedWithFirstDraw(false));
    m_animator->selectIdleOverlay();
    EXPECT_EQ(m_animator->m_StateFlags & SAnimator2::kIdleOverlayPlayingFlag, 0u) << "r >= 50: no overlay";

    const uint32_t seed = SeedWithFirstDraw(true);
    Srand(seed);
    m_animator->selectIdleOverlay();
    EXPECT_NE(m_animator->m_StateFlags & SAnimator2::kIdleOverlayPlayingFlag, 0u);

    // A second call in the same idle draws nothing.
    Srand(seed);
    // The seed's first number is the yardstick: if selectIdleOverlay drew anything, the next Rand
    // would give the second number instead.
    const int32_t first = Rand();
    Srand(seed);
    m_animator->selectIdleOverlay();
    EXPECT_EQ(Rand(), first);

    // Nor does an idle that wants no overlay, or a person in water.
    for (const uint32_t flags : {SAnimator2::kNoIdleOverlayFlag, SAnimator2::kLongIdlePlayingFlag}) {
        // Assigned outright, which also drops the playing flag left from before, so the refusal
        // comes from this flag alone.
        m_animator->m_StateFlags = flags;
        Srand(seed);
        m_animator->selectIdleOverlay();
        EXPECT_EQ(Rand(), first) << flags;
    }
}

// The console's graphics manager, counting the censor rectangles it draws.
class CensorGraphics : public ENgcGraphics {
public:
    // Takes the place of the global graphics manager for as long as it lives; the destructor puts
    // back the one it found. As a fixture member it is in place before SetUp and until after
    // TearDown.
    CensorGraphics() : m_replaced(_pGfx) { _pGfx = this; }
    ~CensorGraphics() override { _pGfx = m_replaced; }
    // Only counts the call. The number of rectangles comes from the base class's own count.
    void DrawCensorRects(ERC*) override { ++m_draws; }

    int32_t m_draws = 0;

private:
    EGraphics* m_replaced;
};

// A 3-D window that counts its selections.
class CountingWindow : public E3DWindow {
public:
    void Select(ERC* rc) override
    {
        ++m_selects;
        // Passed on, so the view is really selected and the projection works as usual.
        E3DWindow::Select(rc);
    }
    int32_t m_selects = 0;
};

class AdultCensorTest : public AdultVokAnimatorTest {
protected:
    void SetUp() override
    {
        AdultVokAnimatorTest::SetUp();
        m_window.SetProjection(60.0f, 1.0f, 0.1f, 100.0f);
        // The camera stands ten units from the body, well between the near plane at 0.1 and the
        // far plane at 100.
        m_window.SetLookAt(EVec3(0.0f, -10.0f, 1.0f), EVec3(0.0f, 0.0f, 1.0f), EVec3(0.0f, 0.0f, 1.0f));
        // Makes the view current for the projection; the count is then zeroed so that only
        // selections made by the draw itself show up.
        m_window.Select(nullptr);
        m_window.m_selects = 0;
        // The pose is the bind pose, every node at the origin.
        AC().Compute(m_animator->m_Orient);
        // Switched on for all the censor tests, because with it off nothing is drawn, whatever the
        // flags say.
        m_animator->m_DrawCensor = true;
    }

    // The rectangles set this frame.
    int32_t Rects() const { return m_gfx.GetCensorCount(); }

    CensorGraphics m_gfx;
    CountingWindow m_window;
};

TEST_F(AdultCensorTest, AClothedPersonWithoutFlagsGetsNoRectangleButTheDrawRuns)
{
    // Both sources of rectangles are set to zero, yet the draw call and the return to the 3-D view
    // must still happen once each.
    m_person->SetPersonData(SAnimator2::kPersonDataCensor, 0);
    m_person->SetPersonData(SAnimator2::kPersonDataOutfit, 0);
    m_animator->DrawCensor(nullptr);
    EXPECT_EQ(Rects(), 0);
    EXPECT_EQ(m_gfx.m_draws, 1);
    EXPECT_EQ(m_window.m_selects, 1) << "the 3-D view is put back";
}

TEST_F(AdultCensorTest, TheNakedOutfitCoversAManOnceAndAWomanTwice)
{
    m_person->SetPersonData(SAnimator2::kPersonDataCensor, 0);
    m_person->SetPersonData(SAnimator2::kPersonDataOutfit, 1);
    ASSERT_TRUE(m_person->IsFemale()) << "a person without a description or a service record";
    m_animator->DrawCensor(nullptr);
    EXPECT_EQ(Rects(), 2);

    // A service record of sex 0 makes a man.
    TStoredRecord<VokNPCLayout> npc;
    ObjSelector* const sel = m_folder.GetSelectorByGUID(kPersonGUID);
    sel->SetServiceNPC(Vok::NPC(npc.Bytes()));
    ASSERT_TRUE(m_person->IsMale());
    // The rectangle count keeps growing across draws within a test, so the man's single rectangle
    // is measured as a difference from the woman's two.
    const int32_t before = Rects();
    m_animator->DrawCensor(nullptr);
    EXPECT_EQ(Rects() - before, 1);
    // The selector gets an empty record again before the local one goes out of scope.
    sel->SetServiceNPC(Vok::NPC());
}

TEST_F(AdultCensorTest, NothingIsDrawnWithoutTheCensorAndEachFlagAddsARectangle)
{
    // 0x1F sets the five lowest bits, hence five rectangles once drawing is on. With the switch
    // off, even all five flags cause no draw call.
    m_person->SetPersonData(SAnimator2::kPersonDataCensor, 0x1F);
    m_animator->m_DrawCensor = false;
    m_animator->DrawCensor(nullptr);
    EXPECT_EQ(m_gfx.m_draws, 0);
    m_animator->m_DrawCensor = true;
    m_animator->DrawCensor(nullptr);
    EXPECT_EQ(Rects(), 5) << "one rectangle per flag";
}

}  // namespace
