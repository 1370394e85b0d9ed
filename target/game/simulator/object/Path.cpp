/*
 * Runs an A* search one node per call, turns the parent chain it leaves into a list of points,
 * then shortens that list by sliding points along the boundaries they lie on. InitPath must come
 * first: it readies the shared partition, empties the results and opens the start node. Each
 * AdvancePath then makes one OpenANode or DoOneSmooth call, as fPathStage directs. Costs, parents
 * and entry points live in the partition's nodes, while the open and closed states, the opening
 * order and the heap are kept here by node index. BuildResult links the two halves, copying the
 * finished walk out of the partition for the smoothing to work on.
 */
#include "target/game/simulator/object/Path.h"

#include "common/base/core/MathUtil.h"

#include <algorithm>

namespace {

float PathLength(const IPoint& a, const IPoint& b)
{
    const float dx = float(a.x - b.x);
    const float dy = float(a.y - b.y);
    return fastsqrtf(dx * dx + dy * dy);
}

// The heap keeps its smallest (f, order) at the front.
bool Later(float fa, uint64_t oa, float fb, uint64_t ob)
{
    // The standard heap functions put the greatest element in front, so this comparison is
    // reversed: what counts as greater is the larger f, or the later opening when f is equal.
    return fa > fb || (fa == fb && oa > ob);
}

}  // namespace

SpacePartition& Path::GetSpacePartition()
{
    // Built on first use and shared by every Path, so a second search started before the first
    // ends would overwrite its nodes.
    static SpacePartition partition;
    return partition;
}

void Path::DeallocateAllPathData()
{
    GetSpacePartition().Deallocate();
}

void Path::ResetForTest()
{
    GetSpacePartition().Deallocate();
}

void Path::InitPath(const RoutingParams* params)
{
    // Only the pointer is kept. AdvancePath and BuildResult read it again later, so the parameters
    // must outlive the search.
    fParams = params;
    GetSpacePartition().Init(params);
    fReverseNodePath.Clear();
    fSpatialNodePath.Clear();
    fFinalPath.clear();
    // DoOneSmooth rebuilds the boundaries and leg lengths only when this list is empty, so
    // leftovers from an earlier walk would be taken for the new one's.
    fInterfaces.clear();
    fLegLengths.clear();
    fPathStage = kComplete;
    fSmoothCount = 0;
    fIterations = 0;
    fChosenGoal = -1;
    if (InitAST()) fPathStage = kSearching;
}

void Path::AdvancePath()
{
    if (fPathStage == kSearching) {
        ++fIterations;
        // A search that found no walk may also enter the smoothing stage. DoOneSmooth sees fewer
        // than two nodes and finishes on the next call.
        if (OpenANode()) fPathStage = fParams && fParams->smooth ? kSmoothing : kComplete;
    } else if (fPathStage == kSmoothing) {
        ++fIterations;
        if (DoOneSmooth()) fPathStage = kComplete;
    }
}

void Path::ClearPath()
{
    GetSpacePartition().Clear();
    fReverseNodePath.Clear();
    fSpatialNodePath.Clear();
    fFinalPath.clear();
    fInterfaces.clear();
    fLegLengths.clear();
    fPathStage = kIdle;
}

Path::NodeState Path::StateOf(int32_t node) const
{
    // A node beyond the array has not been touched by this search and counts as neither open nor
    // closed, so the arrays need grow only when a state is set.
    return node >= 0 && size_t(node) < fNodeStates.size() ? NodeState(fNodeStates[size_t(node)]) : kInNeither;
}

void Path::SetState(int32_t node, NodeState state)
{
    // The index must not be negative, since the cast would turn it into a huge size. Both arrays
    // grow together, which lets Open write the order straight after this call.
    if (size_t(node) >= fNodeStates.size()) {
        fNodeStates.resize(size_t(node) + 1, kInNeither);
        fOpenOrder.resize(size_t(node) + 1, 0);
    }
    // The old state is taken off the count before the new one is added, so setting an open node to
    // open again leaves fOpenCount unchanged.
    if (NodeState(fNodeStates[size_t(node)]) == kOpen) --fOpenCount;
    if (state == kOpen) ++fOpenCount;
    fNodeStates[size_t(node)] = state;
}

void Path::PushOpen(int32_t node)
{
    const ASTNode* const n = GetSpacePartition().GetNode(node);
    // The entry is a snapshot of f and order. A node improved while open gets a second entry, and
    // the older one stays in the heap until PopSmallestOpen discards it.
    fOpenHeap.push_back(OpenEntry{n->f, fOpenOrder[size_t(node)], node});
    std::push_heap(fOpenHeap.begin(), fOpenHeap.end(), [](const OpenEntry& a, const OpenEntry& b) {
        return Later(a.f, a.order, b.f, b.order);
    });
}

void Path::Open(int32_t node)
{
    SetState(node, kOpen);
    fOpenOrder[size_t(node)] = fNextOrder++;
}

int32_t Path::PopSmallestOpen()
{
    const auto later = [](const OpenEntry& a, const OpenEntry& b) { return Later(a.f, a.order, b.f, b.order); };
    const SpacePartition& partition = GetSpacePartition();
    while (!fOpenHeap.empty()) {
        const OpenEntry top = fOpenHeap.front();
        std::pop_heap(fOpenHeap.begin(), fOpenHeap.end(), later);
        fOpenHeap.pop_back();
        // A node closed and opened again has a new order, which rules out entries from its earlier
        // opening.
        if (StateOf(top.node) != kOpen || fOpenOrder[size_t(top.node)] != top.order) continue;
        // This catches entries outdated by an improvement during the same opening. A node pushed
        // at f 50 and again at f 40 is returned for the 40 entry, and the 50 one no longer
        // matches.
        if (partition.GetNode(top.node)->f != top.f) continue;
        return top.node;
    }
    return -1;
}

bool Path::InitAST()
{
    fOpenHeap.clear();
    fNodeStates.clear();
    fOpenOrder.clear();
    fNextOrder = 0;
    fOpenCount = 0;
    SpacePartition& partition = GetSpacePartition();
    partition.GetTerminals(&fStartNode, &fGoalNode);
    ASTNode* const start = partition.GetNode(fStartNode);
    if (!start || !fParams) {
        // With no start node or parameters the result is still true, and the first OpenANode sees
        // the negative node and ends the search without a walk.
        fCurNode = -1;
        return true;
    }
    start->entry = fParams->begin;
    start->g = 0.0f;
    start->h = partition.EstimateDistanceToGoal(fStartNode);
    start->f = start->h;
    start->parent = -1;
    fCurNode = fStartNode;
    // The start is marked open but not pushed, because fCurNode already holds it and the first
    // OpenANode expands it directly.
    Open(fStartNode);
    return true;
}

bool Path::OpenANode()
{
    SpacePartition& partition = GetSpacePartition();
    if (fCurNode < 0) return true;
    // The goal is tested when its turn comes, not when it is first reached, so a cheaper way to it
    // can still replace its parent while it waits in the open set.
    if (fCurNode == fGoalNode) {
        BuildResult();
        return true;
    }
    const int32_t count = partition.CountSuccessors(fCurNode);
    for (int32_t n = 0; n < count; ++n) {
        const int32_t s = partition.GetNthSuccessor(fCurNode, n);
        ASTNode* const succ = partition.GetNode(s);
        if (!succ) continue;
        // MeasureDistance works on a copy of the entry point, and the node receives it only once
        // the new route is accepted. A rejected route leaves the stored point alone.
        IPoint entry = succ->entry;
        const float cost = partition.MeasureDistance(fCurNode, s, &entry);
        const float g = partition.GetNode(fCurNode)->g + cost;
        const NodeState state = StateOf(s);
        if (state == kClosed) {
            if (g >= succ->g) continue;
            // A cheaper route to a closed node sends it through the neither state, so the test
            // below opens it again with a fresh order. A node improved while open keeps its first
            // order.
            SetState(s, kInNeither);
        } else if (state == kOpen && g >= succ->g) {
            continue;
        }
        if (StateOf(s) == kInNeither) Open(s);
        succ->g = g;
        succ->entry = entry;
        succ->h = partition.EstimateDistanceToGoal(s);
        succ->f = g + succ->h;
        succ->parent = fCurNode;
        // The push comes after f is stored, because PushOpen copies f from the node.
        PushOpen(s);
    }
    SetState(fCurNode, kClosed);
    if (fOpenCount == 0) {
        fCurNode = -1;
        return true;
    }
    fCurNode = PopSmallestOpen();
    return fCurNode < 0;
}

void Path::BuildResult()
{
    const SpacePartition& partition = GetSpacePartition();
    fReverseNodePath.Clear();
    fSpatialNodePath.Clear();
    fFinalPath.clear();
    fInterfaces.clear();
    fLegLengths.clear();
    fChosenGoal = -1;
    // A parent chain is at most as long as the node list; the bound keeps a
    // damaged chain from looping.
    int32_t guard = partition.CountNodes();
    for (int32_t n = fGoalNode; n >= 0 && guard-- >= 0; n = partition.GetNode(n)->parent) {
        fReverseNodePath.Append(n);
        // Going back from the goal, the first node with a goal number gives the chosen goal.
        if (fChosenGoal < 0 && partition.GetNode(n)->goalNumber >= 0) fChosenGoal = partition.GetNode(n)->goalNumber;
    }
    int32_t lastRect = -1;
    for (int32_t k = fReverseNodePath.Count() - 1; k >= 0; --k) {
        const ASTNode* const node = partition.GetNode(fReverseNodePath[k]);
        // Consecutive nodes in one rectangle yield a single point, the entry of the first of them;
        // nodes without a rectangle yield none. Rectangles 3, 3, 7 give two points.
        if (node->rectNumber == -1 || node->rectNumber == lastRect) continue;
        fSpatialNodePath.Append(fReverseNodePath[k]);
        fFinalPath.push_back(node->entry);
        lastRect = node->rectNumber;
    }
    if (fFinalPath.empty() || (fParams && fParams->routeNearDest) || fReverseNodePath.Count() < 2) return;
    // Index 1 is the node just before the goal node, and its goal number selects the rectangle
    // whose centre ends the walk.
    const PenaltyRect* const goal = partition.GetGoal(partition.GetNode(fReverseNodePath[1])->goalNumber);
    if (goal) fFinalPath.push_back(IPoint((goal->bounds.left + goal->bounds.right) / 2,
                                          (goal->bounds.top + goal->bounds.bottom) / 2));
}

bool Path::DoOneSmooth()
{
    const SpacePartition& partition = GetSpacePartition();
    const int32_t nodes = fSpatialNodePath.Count();
    if (nodes < 2 || int32_t(fFinalPath.size()) < nodes) return true;
    // The boundaries crossed do not move while the walk is smoothed, and the
    // length of each leg is kept as its points move.
    if (fInterfaces.empty()) {
        // Entry i - 1 belongs to point i, the one lying on the boundary between rectangles i - 1
        // and i. Point 0 has no entry and is not moved.
        for (int32_t i = 1; i < nodes; ++i) {
            const PenaltyRect* const a = partition.GetFreeRect(partition.GetNode(fSpatialNodePath[i - 1])->rectNumber);
            const PenaltyRect* const b = partition.GetFreeRect(partition.GetNode(fSpatialNodePath[i])->rectNumber);
            fInterfaces.push_back(a && b ? Interface{SpacePartition::FindInterfaceRect(a->bounds, b->bounds), true}
                                         : Interface{IRect{}, false});
        }
        fLegLengths.clear();
        for (size_t k = 1; k < fFinalPath.size(); ++k) fLegLengths.push_back(PathLength(fFinalPath[k - 1], fFinalPath[k]));
    }
    for (;;) {
        // The step shrinks as fSmoothCount grows: 100, 25, 11, 6, 4, 2, 2, 1. It is integer
        // division, and the floor of 1 keeps it from reaching zero.
        const int32_t step = std::max(1, 100 / ((fSmoothCount + 1) * (fSmoothCount + 1)));
        int32_t improvements = 0;
        for (int32_t i = 1; i < nodes; ++i) {
            if (!fInterfaces[size_t(i - 1)].crossed) continue;
            const IRect& J = fInterfaces[size_t(i - 1)].bounds;
            // Read from the list being changed, so a point already moved in this sweep is the one
            // its successor measures from.
            const IPoint prev = fFinalPath[size_t(i - 1)];
            const IPoint cur = fFinalPath[size_t(i)];
            const bool last = size_t(i + 1) >= fFinalPath.size();
            // The last point has no leg after it and measures a move from
            // where it stands.
            const IPoint next = last ? cur : fFinalPath[size_t(i + 1)];
            float best = fLegLengths[size_t(i - 1)] + (last ? 0.0f : fLegLengths[size_t(i)]);
            IPoint bestPoint = cur;
            float bestBack = 0.0f;
            float bestAhead = 0.0f;
            const auto tryPoint = [&](const IPoint& p) {
                const float back = PathLength(prev, p);
                const float ahead = PathLength(p, next);
                const float length = back + ahead;
                // Only a strictly shorter length counts. Accepting ties could move a point back
                // and forth and keep the smoothing from ending.
                if (length < best) {
                    best = length;
                    bestPoint = p;
                    bestBack = back;
                    bestAhead = ahead;
                    ++improvements;
                }
            };
            if (J.right - J.left > 2) {
                // The strict limits keep a moved point inside the boundary's edges: with right at
                // 50 and a step of 11, x may be at most 38 before the move.
                if (cur.x < J.right - step) tryPoint(IPoint(cur.x + step, cur.y));
                if (cur.x > J.left + step) tryPoint(IPoint(cur.x - step, cur.y));
            }
            if (J.bottom - J.top > 2) {
                if (cur.y < J.bottom - step) tryPoint(IPoint(cur.x, cur.y + step));
                if (cur.y > J.top + step) tryPoint(IPoint(cur.x, cur.y - step));
            }
            if (bestPoint.x == cur.x && bestPoint.y == cur.y) continue;
            fFinalPath[size_t(i)] = bestPoint;
            fLegLengths[size_t(i - 1)] = bestBack;
            if (!last) fLegLengths[size_t(i)] = bestAhead;
        }
        // After an improving sweep the next call repeats the same step size. A sweep without
        // improvement goes on to the next size within this call, until step 1 brings none either.
        if (improvements > 0) return false;
        ++fSmoothCount;
        if (step <= 1) return true;
    }
}
