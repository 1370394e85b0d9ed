// The path search: how free rectangles grow, which nodes a request makes,
// the order A* expands them in, the walk it returns, and the smoothing.
#include "target/game/simulator/object/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <vector>

namespace {

// Marks an obstacle that cannot be entered; a smaller penalty makes an area that is merely dearer
// to cross.
constexpr int32_t kWall = PenaltyRect::kImpassable;

// A room of side x side tiles at the lot's origin, closed by impassable
// rectangles all round, with the obstacles a test adds.
class PathRoom {
public:
    // Takes the side in tiles of 16 units but keeps m_side in units, so PathRoom(8) spans 0 to
    // 128.
    explicit PathRoom(int32_t side) : m_side(side * 16)
    {
        const int32_t s = m_side;
        // The walls lie outside the room and are 64 units thick. The top and bottom ones run 64
        // units past both ends, which closes the corners.
        m_obstacles = {PenaltyRect(-64, -64, s + 64, 0, kWall), PenaltyRect(-64, s, s + 64, s + 64, kWall),
                       PenaltyRect(-64, 0, 0, s, kWall), PenaltyRect(s, 0, s + 64, s, kWall)};
    }
    // Takes tiles, while AddGoal and Request take units. The obstacle reaches the grid when
    // Request next runs, so block before asking for a path.
    void Block(int32_t tx, int32_t ty, int32_t w = 1, int32_t h = 1, int32_t penalty = kWall)
    {
        m_obstacles.push_back(PenaltyRect(tx * 16, ty * 16, (tx + w) * 16, (ty + h) * 16, penalty));
    }
    // The walk aims at the centre of the goal rectangle, so a size of 4 at (100, 40) ends at (102,
    // 42).
    void AddGoal(int32_t x, int32_t y, int32_t penalty = 0, int32_t size = 1)
    {
        m_goals.push_back(PenaltyRect(x, y, x + size, y + size, penalty));
    }
    // Refills the grid from m_obstacles on each call, so obstacles added since the last one count.
    // The parameters point into this room, which must outlive the search. Options such as smooth
    // or the size limits are not touched, so a test can set them on the returned reference.
    RoutingParams& Request(int32_t x, int32_t y)
    {
        m_grid.Initialize(g_CollisionBucketSize, g_CollisionGridSize);
        m_grid.ClearAllBuckets();
        m_grid.AddRectsToBuckets(m_obstacles);
        m_params.goalList = &m_goals;
        m_params.partition1 = &m_obstacles;
        m_params.m_CollisionGrid = &m_grid;
        m_params.begin = IPoint(x, y);
        return m_params;
    }
    // Runs the whole search; false when it did not end within the cap.
    bool Run(Path& path, int32_t x, int32_t y, int32_t cap = 100000)
    {
        // Starts the search afresh, so one Path can be run again after the room has changed.
        path.InitPath(&Request(x, y));
        while (!path.PathComplete() && cap-- > 0) path.AdvancePath();
        // Asks the path rather than the cap, so a search that ends on the last permitted call
        // still counts as finished.
        return path.PathComplete();
    }
    std::vector<PenaltyRect> m_obstacles;
    // Searched through a pointer, so a penalty changed here is seen by the next Run.
    std::vector<PenaltyRect> m_goals;
    RoutingParams m_params;

private:
    int32_t m_side;
    CCollisionGrid m_grid;
};

// The first free rectangle r meets, by a look at every one.
int32_t FirstFreeRectMeeting(const SpacePartition& sp, const IRect& r)
{
    // Goes by rising index, so the answer is the lowest-numbered rectangle met, which the look-up
    // tests compare with GetIntersectingFreeRect.
    for (int32_t i = 0; i < sp.CountFreeRects(); ++i) {
        const IRect& q = sp.GetFreeRect(i)->bounds;
        // The comparisons are strict: rectangles that merely share an edge do not meet, so free
        // rectangles may lie side by side.
        if (r.top < q.bottom && q.top < r.bottom && r.left < q.right && q.left < r.right) return i;
    }
    return -1;
}

// The growth of a free rectangle as its rules state it, one trial move at a
// time, asking the partition only its obstacle look-ups.
bool GrowByTrials(const SpacePartition& sp, const RoutingParams& p, PenaltyRect* seed)
{
    const auto tooBig = [&p](const IRect& r) {
        return p.limitFreeRectSize && (r.right - r.left > p.maxFreeRectSize || r.bottom - r.top > p.maxFreeRectSize);
    };
    if (tooBig(seed->bounds)) return false;
    // The partition rectangle the seed starts in, or null in the open. Growth must keep getting
    // this same answer, which holds a seed inside its penalty area and keeps one in the open from
    // entering any.
    const PenaltyRect* const within = sp.GetIntersectingPartitionRect(&seed->bounds);
    // Refuses a seed in a wall or on ground already taken, leaving its bounds unchanged.
    if ((within && within->IsImpassable()) || FirstFreeRectMeeting(sp, seed->bounds) >= 0) return false;
    // The first step is a quarter of the size limit, at least 1, or 32 without a limit: a limit of
    // 24 starts with 6.
    const int32_t s = p.limitFreeRectSize ? std::max(1, p.maxFreeRectSize / 4) : 32;
    // Same order as sides below: top and left move by negative steps, bottom and right by positive
    // ones.
    int32_t steps[4] = {-s, -s, s, s};
    int32_t* const sides[4] = {&seed->bounds.top, &seed->bounds.left, &seed->bounds.bottom, &seed->bounds.right};
    int32_t side = 0, idle = 0, budget = 200;
    // Ends when four visits in a row find sides with no step left, or after 200 visits. A refused
    // move costs no visit: the same side tries again with half the step.
    while (idle < 4 && budget > 0) {
        if (steps[side] == 0) {
            ++idle, --budget, side = (side + 1) % 4;
            continue;
        }
        // A side that can still move breaks the run of idle ones, so the loop ends on idleness
        // just when all four are done.
        idle = 0;
        const IRect before = seed->bounds;
        *sides[side] += steps[side];
        const IRect& grown = seed->bounds;
        // The grown rectangle must fit the limit, keep the same partition rectangle, meet no free
        // rectangle and, in a penalty area, stay wholly inside it.
        if (!tooBig(grown) && sp.GetIntersectingPartitionRect(&grown) == within &&
            FirstFreeRectMeeting(sp, grown) < 0 && (!within || grown.IsContained(within->bounds))) {
            --budget, side = (side + 1) % 4;
        } else {
            seed->bounds = before;
            // Integer division rounds towards zero, so both 1 and -1 become 0 and the side is
            // finished: 32, 16, 8, 4, 2, 1, 0.
            steps[side] /= 2;
        }
    }
    return true;
}

// Copies the list into a vector, which compares with an expected list in one step.
std::vector<int32_t> Nodes(const ASTNodeRefList& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

}  // namespace

// The partition is static and shared by the Path objects, so it is reset on both sides of a test
// to keep rectangles and nodes from leaking into the next.
class PathSearchTest : public ::testing::Test {
protected:
    void SetUp() override { Path::ResetForTest(); }
    void TearDown() override { Path::ResetForTest(); }
    // Shows the state of the latest search; a new InitPath replaces what an earlier path left
    // there.
    static SpacePartition& Partition() { return Path::GetSpacePartition(); }
};

TEST_F(PathSearchTest, StartAndGoalInOneRectangleWalkThroughBothGoalNodes)
{
    PathRoom room(8);
    room.AddGoal(100, 40, 0, 4);
    Path path;
    ASSERT_TRUE(room.Run(path, 20, 30));
    const int32_t preGoal = Partition().GetPreGoalNode(0);
    const int32_t postStart = Partition().GetPostStartNode(0);
    // Rectangle 0 is the one grown round the start.
    EXPECT_EQ(Partition().GetNode(preGoal)->rectNumber, 0) << "the goal lies in the start's rectangle";
    // The list runs backwards from the goal: node 1 is the goal terminal and node 0 the start
    // terminal, with the goal's own two nodes between them.
    EXPECT_EQ(Nodes(path.GetReverseNodePath()), (std::vector<int32_t>{1, preGoal, postStart, 0}));
    ASSERT_EQ(path.GetFinalPath().size(), 2u);
    EXPECT_EQ(path.GetFinalPath()[0].x, 20);
    EXPECT_EQ(path.GetFinalPath()[0].y, 30);
    EXPECT_EQ(path.GetFinalPath()[1].x, 102) << "the goal rectangle's centre";
    EXPECT_EQ(path.GetFinalPath()[1].y, 42);
    EXPECT_EQ(path.GetChosenGoal(), 0);
}

// The block covers units 80 to 112 both ways, so the goal at (90, 90) lies inside it. The search
// still completes: no walk is a normal result, told by an empty path and a chosen goal of -1.
TEST_F(PathSearchTest, AGoalInsideAnImpassableRectangleGetsNoNodeAndNoWalk)
{
    PathRoom room(8);
    room.Block(5, 5, 2, 2);
    room.AddGoal(90, 90);
    Path path;
    ASSERT_TRUE(room.Run(path, 20, 20));
    EXPECT_EQ(Partition().GetPreGoalNode(0), -1);
    EXPECT_EQ(Partition().GetPostStartNode(0), -1);
    EXPECT_EQ(Partition().CountNodes(), 2) << "only the terminals";
    EXPECT_TRUE(path.GetFinalPath().empty());
    EXPECT_EQ(path.GetChosenGoal(), -1);
}

TEST_F(PathSearchTest, EqualFExpandsTheEarliestOpened)
{
    // Two goals mirrored about the start cost the same to choose, whichever
    // is listed first.
    for (const bool leftFirst : {true, false}) {
        PathRoom room(16);
        // Both goals are 88 units to the side of the start at x 128. Swapping their order shows
        // that the place in the list breaks the tie, not the position.
        room.AddGoal(leftFirst ? 40 : 216, 120);
        room.AddGoal(leftFirst ? 216 : 40, 120);
        Path path;
        path.InitPath(&room.Request(128, 40));
        // One step expands the start node and makes the best opened node current.
        path.AdvancePath();
        EXPECT_EQ(path.GetCurrentNode(), Partition().GetPostStartNode(0)) << "goal 0 was opened first";
        while (!path.PathComplete()) path.AdvancePath();
        EXPECT_EQ(path.GetChosenGoal(), 0) << leftFirst;
    }
}

TEST_F(PathSearchTest, EachGoalsPenaltyIsPaidAtTheFirstStep)
{
    PathRoom room(16);
    // 20 units from the start, but the penalty of 5000 outweighs the longer way to (200, 200).
    room.AddGoal(60, 40, 5000);  // near but dear
    room.AddGoal(200, 200, 0);
    Path path;
    ASSERT_TRUE(room.Run(path, 40, 40));
    EXPECT_EQ(path.GetChosenGoal(), 1);

    // Changes the goal in place; Run starts the search again with the same path, and the near goal
    // now wins.
    room.m_goals[0].penalty = 0;
    ASSERT_TRUE(room.Run(path, 40, 40));
    EXPECT_EQ(path.GetChosenGoal(), 0);
}

// With no obstacle or size limit the visit budget is what stops the growth: 200 visits over four
// sides make 50 each, at 32 units a visit, so the top goes from 5000 to 3400.
TEST_F(PathSearchTest, GrowingInOpenSpaceStopsAfterTwoHundredVisits)
{
    RoutingParams params;
    CCollisionGrid grid;
    grid.Initialize(g_CollisionBucketSize, g_CollisionGridSize);
    params.m_CollisionGrid = &grid;
    Partition().Init(&params);
    PenaltyRect seed(5000, 5000, 5001, 5001, 0);
    ASSERT_TRUE(Partition().ExpandRect(&seed));
    EXPECT_EQ(seed.bounds.top, 5000 - 50 * 32);
    EXPECT_EQ(seed.bounds.left, 5000 - 50 * 32);
    EXPECT_EQ(seed.bounds.bottom, 5001 + 50 * 32);
    EXPECT_EQ(seed.bounds.right, 5001 + 50 * 32);
}

TEST_F(PathSearchTest, GrowingStopsAtObstaclesAndStaysInsideAPenaltyArea)
{
    PathRoom room(16);
    room.Block(4, 4, 4, 4, 7);  // a dearer area of 64 x 64 units
    room.Request(0, 0);
    // Init alone already grows the start's rectangle, so the partition can be tested without
    // running a search.
    Partition().Init(&room.m_params);
    const int32_t startRect = 0;
    EXPECT_EQ(Partition().GetFreeRect(startRect)->bounds.top, 0) << "grown from (0, 0) up to the walls";
    EXPECT_EQ(Partition().GetFreeRect(startRect)->bounds.left, 0);

    // The area spans 64 to 128. The top moves from 80 by 32 to 48, which is outside, so the step
    // halves to 16 and 64 is reached. The bottom goes from 81 to 113, 121, 125, 127 and 128, as
    // each longer step would leave the area.
    PenaltyRect inside(80, 80, 81, 81, 7);
    ASSERT_TRUE(Partition().ExpandRect(&inside));
    EXPECT_EQ(inside.bounds.top, 64);
    EXPECT_EQ(inside.bounds.left, 64);
    EXPECT_EQ(inside.bounds.bottom, 128);
    EXPECT_EQ(inside.bounds.right, 128);

    PenaltyRect walled(-10, 40, -9, 41, 0);
    EXPECT_FALSE(Partition().ExpandRect(&walled)) << "a seed in an impassable rectangle";
    // The start's rectangle covers this seed, so growing it would make two free rectangles
    // overlap.
    PenaltyRect taken(1, 1, 2, 2, 0);
    EXPECT_FALSE(Partition().ExpandRect(&taken)) << "a seed in a free rectangle";
}

// Compares ExpandRect with GrowByTrials on random rooms. Both must agree on whether a seed can
// grow and on all four sides. This relies on ExpandRect changing its argument and not filing it as
// a free rectangle, or the slow copy would meet it.
TEST_F(PathSearchTest, GrowingGivesWhatTrialMovesOneAtATimeGive)
{
    // A fixed seed makes a failing trial repeatable. It must not be 0, since the shifts and xors
    // below would then return 0 for ever.
    uint32_t state = 0x5eedu;
    const auto next = [&state](uint32_t below) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int32_t(state % below);
    };
    for (int32_t trial = 0; trial < 30; ++trial) {
        PathRoom room(24);
        for (int32_t n = 0; n < 25; ++n) {
            // Leaves room for the largest obstacle: x is at most 343 and the width at most 40, so
            // the right side stays within 384.
            const int32_t x = next(24 * 16 - 40), y = next(24 * 16 - 40);
            // About one obstacle in four is a dear area with a penalty from 1 to 50; the others
            // are walls.
            const int32_t penalty = next(4) == 0 ? 1 + next(50) : kWall;
            room.m_obstacles.push_back(PenaltyRect(x, y, x + 1 + next(40), y + 1 + next(40), penalty));
        }
        room.AddGoal(200, 200);
        RoutingParams& params = room.Request(next(24 * 16), next(24 * 16));
        // One trial in three grows under a size limit, which also changes the first step.
        params.limitFreeRectSize = trial % 3 == 1;
        params.maxFreeRectSize = 40 + next(200);
        Path path;
        path.InitPath(&params);
        // A few steps put free rectangles into the partition, so some seeds start in one or run
        // into one.
        for (int32_t step = 0; step < 6; ++step) path.AdvancePath();
        for (int32_t n = 0; n < 40; ++n) {
            const int32_t x = next(24 * 16), y = next(24 * 16);
            PenaltyRect fast(x, y, x + 1, y + 1, 0);
            // Copied before ExpandRect changes the bounds, so both start from the same cell.
            PenaltyRect slow = fast;
            const bool grew = Partition().ExpandRect(&fast);
            ASSERT_EQ(grew, GrowByTrials(Partition(), params, &slow)) << "seed 0x5eed trial " << trial << " n " << n;
            // A refused seed has no grown bounds to compare.
            if (!grew) continue;
            EXPECT_EQ(fast.bounds.top, slow.bounds.top) << "seed 0x5eed trial " << trial << " n " << n;
            EXPECT_EQ(fast.bounds.left, slow.bounds.left) << "seed 0x5eed trial " << trial << " n " << n;
            EXPECT_EQ(fast.bounds.bottom, slow.bounds.bottom) << "seed 0x5eed trial " << trial << " n " << n;
            EXPECT_EQ(fast.bounds.right, slow.bounds.right) << "seed 0x5eed trial " << trial << " n " << n;
        }
    }
}

// The cells know the first 64 rectangles of a search by a bit each and look at
// the rest one by one: with small rectangles a search makes far more, and
// every look-up and growth still answers as a look at all of them does.
TEST_F(PathSearchTest, LookUpsPastTheSixtyFourthRectangleAnswerAsALookAtAll)
{
    PathRoom room(24);
    // This wall leaves gaps above and below; the next one reaches the bottom and is open at the
    // top, so the walk to the far corner has to wind.
    room.Block(6, 2, 1, 18);
    room.Block(14, 6, 1, 18);
    room.AddGoal(360, 360);
    RoutingParams& params = room.Request(20, 20);
    params.limitFreeRectSize = true;
    // Rectangles of at most 24 units in a room of 384 push the count past 64.
    params.maxFreeRectSize = 24;
    Path path;
    path.InitPath(&params);
    for (int32_t cap = 100000; !path.PathComplete() && cap > 0; --cap) path.AdvancePath();
    ASSERT_TRUE(path.PathComplete());
    ASSERT_FALSE(path.GetFinalPath().empty());
    // Guards the test itself: with fewer rectangles the look-ups below would not reach the ones
    // past the sixty-fourth.
    ASSERT_GT(Partition().CountFreeRects(), 64);
    uint32_t state = 0x64u;
    const auto next = [&state](uint32_t below) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int32_t(state % below);
    };
    for (int32_t n = 0; n < 400; ++n) {
        const int32_t x = next(24 * 16), y = next(24 * 16);
        IRect probe;
        probe.Set(x, y, x + 1 + next(30), y + 1 + next(30));
        // The index must match, not just the fact of a hit, so of several rectangles met the
        // lowest-numbered one is expected.
        ASSERT_EQ(Partition().GetIntersectingFreeRect(&probe), FirstFreeRectMeeting(Partition(), probe))
            << "seed 0x64 n " << n;
        PenaltyRect fast(x, y, x + 1, y + 1, 0);
        PenaltyRect slow = fast;
        const bool grew = Partition().ExpandRect(&fast);
        ASSERT_EQ(grew, GrowByTrials(Partition(), params, &slow)) << "seed 0x64 n " << n;
        if (!grew) continue;
        EXPECT_TRUE(fast.bounds.top == slow.bounds.top && fast.bounds.left == slow.bounds.left &&
                    fast.bounds.bottom == slow.bounds.bottom && fast.bounds.right == slow.bounds.right)
            << "seed 0x64 n " << n;
    }
}

TEST_F(PathSearchTest, RectangleLimitsHoldForEveryRectangleMade)
{
    struct Row {
        bool size;
        bool ratio;
        int32_t limit;
    };
    // Each row turns on one limit. The number goes into both fields, but just the one whose switch
    // is true is meant to hold.
    for (const Row row : {Row{true, false, 128}, Row{false, true, 2}}) {
        PathRoom room(30);
        room.Block(10, 3, 1, 24);
        room.AddGoal(440, 400);
        RoutingParams& params = room.Request(30, 30);
        params.limitFreeRectSize = row.size;
        params.maxFreeRectSize = row.limit;
        params.limitFreeRectRatio = row.ratio;
        params.maxFreeRectRatio = row.limit;
        Path path;
        path.InitPath(&params);
        while (!path.PathComplete()) path.AdvancePath();
        EXPECT_FALSE(path.GetFinalPath().empty());
        // Looks at the rectangles the search made anywhere, not merely those on the walk.
        for (int32_t i = 0; i < Partition().CountFreeRects(); ++i) {
            const IRect& r = Partition().GetFreeRect(i)->bounds;
            const int32_t w = r.right - r.left;
            const int32_t h = r.bottom - r.top;
            if (row.size) {
                EXPECT_TRUE(w <= 128 && h <= 128) << i << ": " << w << " x " << h;
            }
            if (row.ratio) {
                // Neither side may exceed twice the other: 100 x 50 passes and 101 x 50 does not.
                EXPECT_TRUE(w <= 2 * h && h <= 2 * w) << i << ": " << w << " x " << h;
            }
        }
    }
}

// A flood fill over tiles gives the expected answer: the path search must find a walk exactly when
// the goal tile was reached.
TEST_F(PathSearchTest, ReachabilityAgreesWithAFourConnectedTileSearch)
{
    constexpr int32_t kSide = 20;
    uint32_t state = 0x35a1u;
    const auto next = [&state](uint32_t below) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int32_t(state % below);
    };
    for (int32_t trial = 0; trial < 40; ++trial) {
        PathRoom room(kSide);
        std::vector<uint8_t> blocked(kSide * kSide, 0);
        // Draws may repeat a tile, so at most 90 of the 400 tiles are blocked.
        for (int32_t n = 0; n < 90; ++n) {
            const int32_t x = next(kSide);
            const int32_t y = next(kSide);
            blocked[size_t(y * kSide + x)] = 1;
            room.Block(x, y);
        }
        int32_t sx, sy, gx, gy;
        // Draws again until neither end is in an obstacle. The two may be the same tile, which
        // counts as reachable.
        do {
            sx = next(kSide), sy = next(kSide), gx = next(kSide), gy = next(kSide);
        } while (blocked[size_t(sy * kSide + sx)] || blocked[size_t(gy * kSide + gx)]);
        std::vector<uint8_t> seen(blocked.size(), 0);
        std::queue<int32_t> open;
        open.push(sy * kSide + sx);
        seen[size_t(sy * kSide + sx)] = 1;
        while (!open.empty()) {
            const int32_t at = open.front();
            open.pop();
            const int32_t x = at % kSide, y = at / kSide;
            // No diagonal steps: two free tiles that touch at a corner share no boundary to walk
            // across.
            const int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : steps) {
                const int32_t nx = x + d[0], ny = y + d[1];
                if (nx < 0 || ny < 0 || nx >= kSide || ny >= kSide) continue;
                const size_t k = size_t(ny * kSide + nx);
                if (blocked[k] || seen[k]) continue;
                // Marked when queued, so no tile enters the queue twice.
                seen[k] = 1;
                open.push(int32_t(k));
            }
        }
        // Adding 8 puts the goal and the start at the middle of their tiles.
        room.AddGoal(gx * 16 + 8, gy * 16 + 8);
        Path path;
        ASSERT_TRUE(room.Run(path, sx * 16 + 8, sy * 16 + 8)) << "seed 0x35a1 trial " << trial;
        const bool reachable = seen[size_t(gy * kSide + gx)] != 0;
        EXPECT_EQ(!path.GetFinalPath().empty(), reachable) << "seed 0x35a1 trial " << trial;
        for (const IPoint& p : path.GetFinalPath()) {
            // The shift rounds down, so a point at -1 falls in tile -1 and fails the room test,
            // where -1 / 16 would give tile 0.
            const int32_t tx = p.x >> 4, ty = p.y >> 4;
            // Evaluated before blocked is indexed, so a point outside the room fails without
            // reading past the array.
            const bool inRoom = tx >= 0 && ty >= 0 && tx < kSide && ty < kSide;
            EXPECT_TRUE(inRoom && !blocked[size_t(ty * kSide + tx)])
                << "trial " << trial << " point " << p.x << "," << p.y << " lies in an obstacle";
        }
    }
}

TEST_F(PathSearchTest, EachChangeOfTheGridIsSeenByTheNextSearch)
{
    // The partition keeps what it filed of a grid from one search to the
    // next; a wall added to the same grid, cleared from it, or held by
    // another grid must still stop or free the walk.
    PathRoom room(12);
    room.AddGoal(150, 40);
    RoutingParams& params = room.Request(40, 40);
    CCollisionGrid grid;
    grid.Initialize(g_CollisionBucketSize, g_CollisionGridSize);
    grid.AddRectsToBuckets(room.m_obstacles);
    CCollisionGrid walled;
    walled.Initialize(g_CollisionBucketSize, g_CollisionGridSize);
    walled.AddRectsToBuckets(room.m_obstacles);
    // Spans the full height between the start at x 40 and the goal at x 150. It is never added to
    // the room's own obstacles, so the search can learn of it through the grid alone.
    const std::vector<PenaltyRect> wall = {PenaltyRect(96, 0, 112, 12 * 16, kWall)};
    walled.AddRectsToBuckets(wall);
    // Makes a new Path each time, yet the shared partition carries over between calls, which is
    // what the sequence below exercises.
    const auto reaches = [&](const CCollisionGrid& g) {
        params.m_CollisionGrid = &g;
        Path path;
        path.InitPath(&params);
        while (!path.PathComplete()) path.AdvancePath();
        return !path.GetFinalPath().empty();
    };
    EXPECT_TRUE(reaches(grid));
    // The same grid object with new contents: the address alone cannot tell the partition that it
    // changed.
    grid.AddRectsToBuckets(wall);
    EXPECT_FALSE(reaches(grid)) << "a wall added to the grid";
    grid.ClearAllBuckets();
    grid.AddRectsToBuckets(room.m_obstacles);
    EXPECT_TRUE(reaches(grid)) << "the wall cleared";
    EXPECT_FALSE(reaches(walled)) << "another grid with the wall";
    EXPECT_TRUE(reaches(grid)) << "back to the grid without it";
}

TEST_F(PathSearchTest, SmoothingShortensTheWalkAndKeepsItsEnds)
{
    PathRoom room(20);
    // The first wall is open at the bottom and the second at the top, so the walk must bend twice
    // and smoothing has something to shorten.
    room.Block(6, 0, 1, 14);
    room.Block(12, 6, 1, 14);
    room.AddGoal(300, 40);
    Path rough;
    ASSERT_TRUE(room.Run(rough, 24, 24));
    const std::vector<IPoint> before = rough.GetFinalPath();
    // Four points mean at least two between the ends, the ones smoothing may move.
    ASSERT_GE(before.size(), 4u);

    // The grid is already filled by Run, so the same parameters can go straight to InitPath.
    room.m_params.smooth = true;
    Path smooth;
    smooth.InitPath(&room.m_params);
    while (!smooth.PathComplete()) smooth.AdvancePath();
    const std::vector<IPoint>& after = smooth.GetFinalPath();
    // Smoothing moves points but neither adds nor removes them.
    ASSERT_EQ(after.size(), before.size());
    const auto length = [](const std::vector<IPoint>& points) {
        float sum = 0.0f;
        for (size_t i = 1; i < points.size(); ++i) {
            const float dx = float(points[i].x - points[i - 1].x), dy = float(points[i].y - points[i - 1].y);
            sum += std::sqrt(dx * dx + dy * dy);
        }
        return sum;
    };
    EXPECT_LT(length(after), length(before));
    EXPECT_EQ(after.front().x, before.front().x);
    EXPECT_EQ(after.front().y, before.front().y);
    EXPECT_EQ(after.back().x, before.back().x);
    EXPECT_EQ(after.back().y, before.back().y);
    // Leaves out both ends. Point i lies where the walk passes from the rectangle of node i - 1 to
    // that of node i, so it must stay on their shared boundary. Read this before the next InitPath
    // refills the partition.
    for (size_t i = 1; i + 1 < after.size(); ++i) {
        const ASTNode* const a = Partition().GetNode(smooth.GetSpatialNodePath()[int32_t(i) - 1]);
        const ASTNode* const b = Partition().GetNode(smooth.GetSpatialNodePath()[int32_t(i)]);
        const IRect j = SpacePartition::FindInterfaceRect(Partition().GetFreeRect(a->rectNumber)->bounds,
                                                          Partition().GetFreeRect(b->rectNumber)->bounds);
        EXPECT_TRUE(j.PointIn(after[i])) << "point " << i << " left the boundary it crosses";
    }

    room.m_params.routeNearDest = true;
    Path near;
    near.InitPath(&room.m_params);
    while (!near.PathComplete()) near.AdvancePath();
    // The walk stops at its last crossing, so its end matches the next-to-last point of the rough
    // walk.
    ASSERT_EQ(near.GetFinalPath().size(), before.size() - 1) << "no goal centre";
    EXPECT_EQ(near.GetFinalPath().back().x, before[before.size() - 2].x) << "the last point is never moved";
    EXPECT_EQ(near.GetFinalPath().back().y, before[before.size() - 2].y);
}

TEST_F(PathSearchTest, AWalkOfOneRectangleIsNotSmoothed)
{
    PathRoom room(8);
    room.AddGoal(100, 100);
    // Request returns the room's own parameters, so the flag set here reaches the InitPath below.
    room.Request(10, 10).smooth = true;
    Path path;
    path.InitPath(&room.m_params);
    // Start node, post-start node, pre-goal node, then the goal node is
    // current and the walk is built.
    for (int32_t step = 0; step < 3; ++step) path.AdvancePath();
    EXPECT_EQ(path.GetPathStage(), Path::kSearching) << "the goal test is made when the goal node is current";
    path.AdvancePath();
    EXPECT_EQ(path.GetPathStage(), Path::kSmoothing);
    // Start and goal share one rectangle, so there is no crossing to move.
    EXPECT_EQ(path.GetSpatialNodePath().Count(), 1);
    path.AdvancePath();
    EXPECT_TRUE(path.PathComplete()) << "one call with nothing to smooth ends it";
    // Three steps to the goal node, one that builds the walk and one that ends the smoothing.
    EXPECT_EQ(path.GetIterations(), 5);
}

TEST_F(PathSearchTest, AProbeWhereNoRectangleCanGrowRecordsNoSuccessor)
{
    // A size limit of 0 refuses every rectangle: the start keeps its 1x1
    // cell and no probe round it can grow one.
    PathRoom room(8);
    room.AddGoal(40, 40);
    room.AddGoal(90, 90);
    RoutingParams& params = room.Request(40, 40);
    params.limitFreeRectSize = true;
    // A 1 x 1 cell already exceeds the limit, so a seed is refused before any growth.
    params.maxFreeRectSize = 0;
    Path path;
    path.InitPath(&params);
    // Just the start's own cell. Goal 0 lies on it and can use it, while goal 1 would need a
    // rectangle of its own.
    EXPECT_EQ(Partition().CountFreeRects(), 1);
    EXPECT_EQ(Partition().GetPreGoalNode(1), -1) << "the far goal could not grow a rectangle";
    const int32_t postStart = Partition().GetPostStartNode(0);
    EXPECT_EQ(Partition().CountSuccessors(postStart), 1) << "only the pre-goal node in the same rectangle";
    EXPECT_EQ(Partition().GetNthSuccessor(postStart, 0), Partition().GetPreGoalNode(0));
    while (!path.PathComplete()) path.AdvancePath();
    // The search still ends with a walk, since goal 0 needs no further rectangle.
    EXPECT_EQ(path.GetChosenGoal(), 0);
}

TEST_F(PathSearchTest, ClearingAndReleasingEmptyTheSharedPartition)
{
    PathRoom room(8);
    room.AddGoal(100, 100);
    Path path;
    ASSERT_TRUE(room.Run(path, 10, 10));
    EXPECT_GT(Partition().CountNodes(), 0);
    path.ClearPath();
    EXPECT_EQ(path.GetPathStage(), Path::kIdle);
    // Clearing one path empties the partition the others share, so read nodes and rectangles
    // before calling it.
    EXPECT_EQ(Partition().CountNodes(), 0);
    EXPECT_EQ(Partition().CountFreeRects(), 0);
    EXPECT_TRUE(path.GetFinalPath().empty());
    // Look-ups in the emptied partition answer null or -1 instead of old entries.
    EXPECT_EQ(Partition().GetNode(0), nullptr);
    EXPECT_EQ(Partition().GetNthSuccessor(0, 0), -1);
}
