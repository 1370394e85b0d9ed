#include "common/engine/utility/PyramidFade.h"

#include "target/game/level/EInstance.h"

#include <gtest/gtest.h>

namespace {

class InteractiveInstance : public EInstance {
public:
    bool HasInteractions() const override { return true; }
};

EBound3 BoxAround(const EVec3& centre, float half)
{
    return EBound3(centre - EVec3(half), centre + EVec3(half));
}

// Eye at the origin looking along +x at a far rectangle at x = 10: y 0 to 10,
// z -5 to 5. The right plane is y = 0 and the far plane x = 10, both exact;
// the far centre is (10, 5).
class PyramidFadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const EVec3 corners[4] = {
            {10.0f, 10.0f, -5.0f}, {10.0f, 0.0f, -5.0f}, {10.0f, 0.0f, 5.0f}, {10.0f, 10.0f, 5.0f}};
        fade.Setup(EVec3(0.0f), corners);
        fade.SetInterestFade(PyramidFade::kInterestFade_AllObjects);
        fade.SetVokPos(EVec3(10.0f, 5.0f, 0.0f));
    }

    bool Outside(const EBound3& box, EInstance* instance = nullptr) const
    {
        return fade.IsOutsideFadeVolume(instance, box);
    }

    PyramidFade fade;
    const EBound3 inside = BoxAround({6.0f, 5.0f, 0.0f}, 0.5f);
};

TEST(PyramidFadeStart, NeverSetUpEveryBoxIsOutside)
{
    const PyramidFade fade;
    EXPECT_TRUE(fade.IsOutsideFadeVolume(nullptr, BoxAround(EVec3(0.0f), 1.0f)));
    EXPECT_TRUE(fade.IsOutsideFadeVolume(nullptr, BoxAround({6.0f, 5.0f, 0.0f}, 0.5f)));
}

TEST_F(PyramidFadeTest, ABoxInsideFadesInBothModes)
{
    EXPECT_FALSE(Outside(inside));
    fade.SetPointTest(false);
    EXPECT_FALSE(Outside(inside));
}

TEST_F(PyramidFadeTest, NoObjectsTypeFadesNothing)
{
    fade.SetInterestFade(PyramidFade::kInterestFade_NoObjects);
    EXPECT_TRUE(Outside(inside));
}

TEST_F(PyramidFadeTest, NonInteractableTypeKeepsInstancesWithInteractions)
{
    InteractiveInstance interactive;
    EInstance plain;
    fade.SetInterestFade(PyramidFade::kInterestFade_NonInteractableObjects);
    EXPECT_TRUE(Outside(inside, &interactive));
    EXPECT_FALSE(Outside(inside, &plain));
    // Neither value is looked through.
    EXPECT_FALSE(Outside(inside, nullptr));
    EXPECT_FALSE(Outside(inside, PyramidFade::NoParticularInstance()));

    fade.SetInterestFade(PyramidFade::kInterestFade_AllObjects);
    EXPECT_FALSE(Outside(inside, &interactive));
}

TEST_F(PyramidFadeTest, ExcludedInstancesNeverFade)
{
    EInstance first;
    EInstance second;
    EInstance other;
    fade.m_excludeFromFade[0] = &first;
    fade.m_excludeFromFade[1] = &second;
    for (bool pointTest : {true, false}) {
        fade.SetPointTest(pointTest);
        EXPECT_TRUE(Outside(inside, &first)) << pointTest;
        EXPECT_TRUE(Outside(inside, &second)) << pointTest;
        EXPECT_FALSE(Outside(inside, &other)) << pointTest;
    }
}

// An empty slot excludes nothing: not even a null instance matches it.
TEST_F(PyramidFadeTest, EmptyExclusionSlotsMatchNoInstance)
{
    EInstance only;
    fade.m_excludeFromFade[1] = &only;
    for (bool pointTest : {true, false}) {
        fade.SetPointTest(pointTest);
        EXPECT_FALSE(Outside(inside, nullptr)) << pointTest;
        EXPECT_TRUE(Outside(inside, &only)) << pointTest;
    }
}

// Plane-test mode, so the depth tests stay out of the way.
TEST_F(PyramidFadeTest, ABoxTouchingAPlaneIsNotBeyondIt)
{
    fade.SetPointTest(false);
    const struct {
        const char* what;
        EBound3 box;
        bool outside;
    } cases[] = {
        {"nearest corner on the far plane", EBound3({10.0f, 4.5f, -0.5f}, {11.0f, 5.5f, 0.5f}), false},
        {"wholly past the far plane", EBound3({10.5f, 4.5f, -0.5f}, {11.5f, 5.5f, 0.5f}), true},
        {"nearest corner on the right plane", EBound3({5.5f, -1.0f, -0.5f}, {6.5f, 0.0f, 0.5f}), false},
        {"wholly past the right plane", EBound3({5.5f, -1.0f, -0.5f}, {6.5f, -0.25f, 0.5f}), true},
        {"above the top plane", BoxAround({6.0f, 5.0f, 5.0f}, 0.5f), true},
        {"below the bottom plane", BoxAround({6.0f, 5.0f, -5.0f}, 0.5f), true},
        {"past the left plane", BoxAround({6.0f, 9.0f, 0.0f}, 0.5f), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Outside(c.box), c.outside) << c.what;
    }
}

// Here the far plane is x = 10, where the x depth test cuts too.
TEST_F(PyramidFadeTest, PointTestAddsDepthAndDistanceTests)
{
    const struct {
        const char* what;
        EBound3 box;
        EVec3 vokPos;
    } cases[] = {
        // The far normal has no y part, so the y test cuts at the far centre's y.
        {"short of the far centre along y", BoxAround({6.0f, 3.0f, 0.0f}, 0.5f), {10.0f, 5.0f, 0.0f}},
        {"farther than 1.1 times the person", BoxAround({6.0f, 5.0f, 0.0f}, 0.5f), {3.0f, 5.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        fade.SetVokPos(c.vokPos);
        fade.SetPointTest(false);
        EXPECT_FALSE(Outside(c.box)) << c.what;
        fade.SetPointTest(true);
        EXPECT_TRUE(Outside(c.box)) << c.what;
    }
}

// Looking diagonally at a far edge from (10, 5) to (5, 10): the far normal has
// positive x and y, and the far centre is (7.5, 7.5). The depth tests cut
// there, square to the axes, where the far plane does not.
TEST(PyramidFadeDepth, PointTestCutsAtTheFarCentreOnEachAxis)
{
    const EVec3 corners[4] = {{5.0f, 10.0f, -5.0f}, {10.0f, 5.0f, -5.0f}, {10.0f, 5.0f, 5.0f}, {5.0f, 10.0f, 5.0f}};
    PyramidFade fade;
    fade.Setup(EVec3(0.0f), corners);
    fade.SetInterestFade(PyramidFade::kInterestFade_AllObjects);
    fade.SetVokPos(EVec3(7.5f, 7.5f, 0.0f));
    const struct {
        const char* what;
        EBound3 box;
        bool outsideInPointTest;
    } cases[] = {
        {"short of the far centre", BoxAround({7.0f, 7.0f, 0.0f}, 0.25f), false},
        {"past it along x", BoxAround({8.5f, 5.0f, 0.0f}, 0.25f), true},
        {"past it along y", BoxAround({5.0f, 8.5f, 0.0f}, 0.25f), true},
    };
    for (const auto& c : cases) {
        fade.SetPointTest(true);
        EXPECT_EQ(fade.IsOutsideFadeVolume(nullptr, c.box), c.outsideInPointTest) << c.what;
        fade.SetPointTest(false);
        EXPECT_FALSE(fade.IsOutsideFadeVolume(nullptr, c.box)) << c.what;
    }

    // Disabled, even a box reaching behind the camera is outside.
    const EBound3 atTheEye({-1.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    fade.SetPointTest(true);
    EXPECT_FALSE(fade.IsOutsideFadeVolume(nullptr, atTheEye));
    fade.SetEnabled(false);
    EXPECT_TRUE(fade.IsOutsideFadeVolume(nullptr, atTheEye));
}

TEST_F(PyramidFadeTest, DisabledPointTestFadesNothingButPlaneTestIsUnchanged)
{
    const EBound3 boxes[] = {
        inside,
        BoxAround({10.75f, 5.0f, 0.0f}, 0.5f),
        BoxAround({6.0f, 3.0f, 0.0f}, 0.5f),
        EBound3({10.0f, 4.5f, -0.5f}, {11.0f, 5.5f, 0.5f}),
        BoxAround({6.0f, 5.0f, 5.0f}, 0.5f),
    };
    fade.SetPointTest(false);
    bool enabledAnswers[5];
    for (int i = 0; i < 5; ++i) {
        enabledAnswers[i] = Outside(boxes[i]);
    }

    fade.SetEnabled(false);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Outside(boxes[i]), enabledAnswers[i]) << "box " << i;
    }
    fade.SetPointTest(true);
    for (const EBound3& box : boxes) {
        EXPECT_TRUE(Outside(box));
    }

    fade.SetEnabled(true);
    EXPECT_FALSE(Outside(inside));
}

}  // namespace
