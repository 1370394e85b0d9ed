// Piecewise-linear curves and motive curve sets: evaluation between, at and
// beyond the points, the curve text with its duplicates, overflow and
// over-long groups, and sets loaded from string sets.
#include "target/game/simulator/object/MotiveCurveSet.h"
#include "target/game/simulator/object/PiecewiseFn.h"

#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Copies the points out in index order, so one comparison with a list checks their number, their
// order and both coordinates.
std::vector<std::pair<float, float>> CurvePoints(const PiecewiseFn& fn)
{
    std::vector<std::pair<float, float>> points;
    for (int32_t i = 0; i < fn.GetNumPoints(); ++i) points.emplace_back(fn.GetPoint(i).fX, fn.GetPoint(i).fY);
    return points;
}

using CurvePointList = std::vector<std::pair<float, float>>;

}  // namespace

TEST(PiecewiseFnTest, ValuesBetweenAtAndBeyondThePoints)
{
    struct Case {
        const char* text;
        float x;
        float expected;
    };
    // Beyond either end the nearest point's y holds, and a curve without points gives 0. Between
    // points the line is followed: at -50, halfway from (-100;-100) to (0;20), the value is -100 +
    // 120 / 2 = -40.
    const Case cases[] = {
        {"", -1000.0f, 0.0f},
        {"", 0.0f, 0.0f},
        {"(10;7)", -500.0f, 7.0f},
        {"(10;7)", 10.0f, 7.0f},
        {"(10;7)", 500.0f, 7.0f},
        {"(-100;-100)(100;100)", 30.0f, 30.0f},
        {"(-100;-100)(100;100)", 150.0f, 100.0f},
        {"(-100;-100)(100;100)", -150.0f, -100.0f},
        {"(-100;-100)(0;20)(100;100)", -100.0f, -100.0f},
        {"(-100;-100)(0;20)(100;100)", 0.0f, 20.0f},
        {"(-100;-100)(0;20)(100;100)", 100.0f, 100.0f},
        {"(-100;-100)(0;20)(100;100)", -50.0f, -40.0f},
        {"(-100;-100)(0;20)(100;100)", 50.0f, 60.0f},
    };
    for (const Case& c : cases) {
        PiecewiseFn fn;
        // The room has to be set before the text is read, because points that find no room are
        // dropped.
        fn.SetMaxPoints(5);
        fn.AddPointsFromText(c.text);
        EXPECT_FLOAT_EQ(fn.GetValue(c.x), c.expected) << c.text << " at " << c.x;
    }
}

TEST(PiecewiseFnTest, APointInsertedBetweenOthersBendsTheLineThere)
{
    PiecewiseFn fn;
    fn.SetMaxPoints(3);
    fn.AddPoint({0.0f, 0.0f});
    fn.AddPoint({100.0f, 100.0f});
    // Added last but stored second: points are kept sorted by x, whatever order they arrive in.
    fn.AddPoint({50.0f, 0.0f});
    EXPECT_EQ(CurvePoints(fn), (CurvePointList{{0, 0}, {50, 0}, {100, 100}}));
    EXPECT_FLOAT_EQ(fn.GetValue(25.0f), 0.0f);
    // At 75 the line from (50;0) to (100;100) is half done, giving 50. A reciprocal still based on
    // the old step of 100 would give 25.
    EXPECT_FLOAT_EQ(fn.GetValue(75.0f), 50.0f) << "the steps' reciprocals follow the insertion";
}

TEST(PiecewiseFnTest, TextKeepsTheFirstDistinctXsUpToTheCapacity)
{
    struct Case {
        const char* text;
        int32_t capacity;
        CurvePointList expected;
    };
    // The room is filled in text order and sorted by x: of six points the first four stay, so -90
    // is dropped although it is the smallest x. A repeated x keeps its first y. Spaces inside a
    // group are accepted, while a group with no number or no closing bracket adds nothing. A
    // negative capacity acts like 0.
    const Case cases[] = {
        {"(0;5)(0;9)(10;20)", 4, {{0, 5}, {10, 20}}},
        {"(50;1)(-10;2)(30;3)(0;4)(-90;5)(70;6)", 4, {{-10, 2}, {0, 4}, {30, 3}, {50, 1}}},
        {"curve: ( 3 ; 4 ) then (x;1) and (5;)(6;7", 4, {{3, 4}}},
        {"(1;2)(3;4)", 0, {}},
        {"(1;2)(3;4)", -3, {}},
        {"no groups at all", 4, {}},
    };
    for (const Case& c : cases) {
        PiecewiseFn fn;
        fn.SetMaxPoints(c.capacity);
        fn.AddPointsFromText(c.text);
        EXPECT_EQ(CurvePoints(fn), c.expected) << c.text;
    }
    PiecewiseFn none;
    none.SetMaxPoints(2);
    none.AddPointsFromText(nullptr);
    EXPECT_EQ(none.GetNumPoints(), 0);
}

TEST(PiecewiseFnTest, GroupsOf256CharactersOrMoreAreSkipped)
{
    // Padding inside a group is white space, which the pattern reads past.
    auto group = [](size_t length, int x) {
        // The padding makes up the rest of the length, both brackets included: for 255 and 7 the
        // tail has 4 characters, so 250 spaces follow the opening bracket.
        const std::string tail = std::to_string(x) + ";1)";
        return "(" + std::string(length - 1 - tail.size(), ' ') + tail;
    };
    ASSERT_EQ(group(255, 7).size(), 255u);
    // The short group at the end shows that reading goes on after the skipped ones.
    const std::string text = group(255, 7) + group(256, 8) + group(4000, 9) + "(10;2)";
    PiecewiseFn fn;
    fn.SetMaxPoints(4);
    fn.AddPointsFromText(text.c_str());
    EXPECT_EQ(CurvePoints(fn), (CurvePointList{{7, 1}, {10, 2}}));
}

TEST(PiecewiseFnTest, ResetKeepsTheRoomAndSetMaxPointsDropsThePoints)
{
    PiecewiseFn fn;
    fn.SetMaxPoints(2);
    fn.AddPointsFromText("(1;1)(2;2)(3;3)");
    EXPECT_EQ(fn.GetNumPoints(), 2);
    fn.Reset();
    EXPECT_EQ(fn.GetNumPoints(), 0);
    EXPECT_EQ(fn.GetMaxPoints(), 2);
    fn.AddPointsFromText("(5;9)");
    EXPECT_FLOAT_EQ(fn.GetValue(0.0f), 9.0f);
    // One point is held and would fit the new room of 1, yet setting the room still empties the
    // curve.
    fn.SetMaxPoints(1);
    EXPECT_EQ(fn.GetNumPoints(), 0);
    EXPECT_EQ(fn.GetMaxPoints(), 1);
    fn.SetMaxPoints(0);
    fn.AddPoint({1.0f, 1.0f});
    EXPECT_EQ(fn.GetNumPoints(), 0);
    EXPECT_EQ(fn.GetMaxPoints(), 0);
}

// ---- curve sets

TEST(MotiveCurveSetTest, ArraysAndTablesNumberTheirMotives)
{
    MotiveCurveArray<10> weights(5);
    std::vector<int32_t> motives;
    for (const MotiveCurve& curve : weights) {
        motives.push_back(curve.GetMotive());
        EXPECT_EQ(curve.GetMaxPoints(), 5);
    }
    // The array's motives are not in ascending order (9 before 8, 15 before 13), so an index into
    // it is not a motive number. In the table below it is.
    EXPECT_EQ(motives, (std::vector<int32_t>{5, 6, 7, 9, 8, 14, 15, 13, 10, 12}));

    MotiveCurveTable table(3, 2);
    ASSERT_EQ(table.size(), 3);
    for (int32_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].GetMotive(), i);
        EXPECT_EQ(table[i].GetMaxPoints(), 2);
    }
    MotiveCurve fresh;
    EXPECT_EQ(fresh.GetMotive(), -1);
}

class MotiveCurveLoadTest : public TObjectDataWorld<> {
protected:
    void SetUp() override
    {
        ObjectDataImage image = Files(1);
        // The second string has no groups, so its curve must end up empty although the string
        // exists.
        image.files[0].stringSets = {{502, {"(0;10)(100;20)", "no points here", "(-50;1)"}}};
        Load(image);
    }
};

TEST_F(MotiveCurveLoadTest, StringIPlusOneFillsCurveI)
{
    MotiveCurveTable table(5, 4);
    // Gives each curve a point beforehand, so that an empty curve afterwards proves the load
    // cleared it.
    for (MotiveCurve& curve : table) curve.AddPoint({0.0f, 99.0f});
    table.LoadFromFile(0, 502);
    EXPECT_EQ(CurvePoints(table[0]), (CurvePointList{{0, 10}, {100, 20}}));
    EXPECT_FLOAT_EQ(table[0].GetValue(50.0f), 15.0f);
    EXPECT_EQ(table[1].GetNumPoints(), 0);
    EXPECT_EQ(CurvePoints(table[2]), (CurvePointList{{-50, 1}}));
    EXPECT_EQ(table[3].GetNumPoints(), 0) << "no string 4: emptied, not left as it was";
    EXPECT_FLOAT_EQ(table[4].GetValue(0.0f), 0.0f);

    // Curves 0 and 2 still hold the points of set 502 here, so this also covers emptying curves
    // that were loaded.
    table.LoadFromFile(0, 777);
    for (const MotiveCurve& curve : table) EXPECT_EQ(curve.GetNumPoints(), 0) << "a missing set empties every curve";
}
