// SpacePartition: the free space of one room cut lazily into axis-aligned
// free rectangles, and the graph of (goal, rectangle) nodes that the path
// search (Path) walks over them. The route layer hands it a RoutingParams
// whose obstacle rectangles sit in a collision grid; rectangles and nodes are
// made only as the search expands nodes. Nodes are named by their index in
// the node list, which grows and moves: a node pointer is not kept across a
// call that may add nodes. All coordinates are raw lot units (16 per tile).
#pragma once

#include "target/game/simulator/object/CollisionGrid.h"
#include "target/game/simulator/utility/IRect.h"

#include <array>
#include <cstdint>
#include <vector>

// The request of one search; the route layer fills it, the search only reads.
struct RoutingParams {
    const std::vector<PenaltyRect>* goalList = nullptr;  // a goal's penalty is the cost of choosing it
    const std::vector<PenaltyRect>* partition1 = nullptr;
    const std::vector<PenaltyRect>* partition2 = nullptr;
    IPoint begin;
    bool routeNearDest = false;  // false: the walk ends at the chosen goal's centre
    int32_t nearDestDistance = 0;
    bool useRealDistance = false;
    bool limitFreeRectRatio = false;
    int32_t maxFreeRectRatio = 0;
    bool limitFreeRectSize = false;
    int32_t maxFreeRectSize = 0;
    int32_t defaultPenalty = 0;  // free space that lies in no obstacle rectangle
    bool smooth = false;
    const CCollisionGrid* m_CollisionGrid = nullptr;  // holds both partition lists
};

struct ASTNode {
    ASTNode(int32_t goal, int32_t rect, int32_t pen) : goalNumber(goal), rectNumber(rect), penalty(pen) {}

    friend bool operator==(const ASTNode& a, const ASTNode& b)
    {
        return a.goalNumber == b.goalNumber && a.rectNumber == b.rectNumber;
    }

    int32_t goalNumber;  // -1 for the start and goal nodes
    int32_t rectNumber;  // -1 for the goal node
    int32_t succCount = -1;
    int32_t succTableIndex = -1;
    int32_t penalty;
    IPoint entry;
    int32_t parent = -1;
    float f = 0.0f;
    float g = 0.0f;
    float h = 0.0f;
};

// A list of node indices kept in insertion order.
class ASTNodeRefList {
public:
    bool ContainsValue(int32_t v) const;
    // Erases the first occurrence; the rest keep their order.
    void RemoveValue(int32_t v);
    void Append(int32_t v) { fValues.push_back(v); }
    void Set(int32_t i, int32_t v) { fValues[size_t(i)] = v; }
    int32_t Count() const { return int32_t(fValues.size()); }
    int32_t operator[](int32_t i) const { return fValues[size_t(i)]; }
    void Clear() { fValues.clear(); }
    void Deallocate() { std::vector<int32_t>().swap(fValues); }

private:
    std::vector<int32_t> fValues;
};

class SpacePartition {
public:
    static constexpr int32_t kStartNode = 0;
    static constexpr int32_t kGoalNode = 1;

    // Clears everything, then makes the start rectangle, the two terminals and
    // the pre-goal and post-start nodes of every goal that can be reached.
    void Init(const RoutingParams* params);
    void Clear();
    // Clear, and the lists give their memory back.
    void Deallocate();

    ASTNode* GetNode(int32_t i);
    const ASTNode* GetNode(int32_t i) const;
    int32_t CountNodes() const { return int32_t(fNodeList.size()); }
    void GetTerminals(int32_t* start, int32_t* goal) const;
    // Computes node i's successors on first asking; 0 for a bad index.
    int32_t CountSuccessors(int32_t i);
    // -1 when n is out of range or the successors are not computed.
    int32_t GetNthSuccessor(int32_t i, int32_t n) const;
    float EstimateDistanceToGoal(int32_t i) const;
    // The cost of the step from node a into node b; *at receives where the
    // walk enters b (unchanged for a step into the goal node).
    float MeasureDistance(int32_t a, int32_t b, IPoint* at) const;
    // The overlap of the two rectangles each grown by 1 on every side.
    static IRect FindInterfaceRect(const IRect& a, const IRect& b);
    static IPoint FindInterfacePoint(const IRect& a, const IRect& b);
    // Grows the seed in place into the largest free rectangle it can reach;
    // false when the seed lies in an impassable or free rectangle, or the
    // result is empty.
    bool ExpandRect(PenaltyRect* seed) const;
    void BuildSpatialSuccessorList(int32_t i);
    // The first free rectangle that r meets, -1 when none.
    int32_t GetIntersectingFreeRect(const IRect* r) const;
    const PenaltyRect* GetIntersectingPartitionRect(const IRect* r) const;

    int32_t CountFreeRects() const { return int32_t(fFree.size()); }
    const PenaltyRect* GetFreeRect(int32_t i) const;
    // The node made for goal i at Init, -1 when the goal got none.
    int32_t GetPreGoalNode(int32_t goal) const;
    int32_t GetPostStartNode(int32_t goal) const;
    const RoutingParams* GetParams() const { return fParams; }
    // The goal rectangle, null outside the list.
    const PenaltyRect* GetGoal(int32_t goal) const;

private:
    // Free rectangles are also kept in a coarse bucket grid so a query looks
    // only at those near it; each bucket lists indices in ascending order, so
    // "the first" is the lowest index met.
    static constexpr int32_t kFreeCellShift = 4;
    static constexpr int32_t kFreeCells = 64;

    // ExpandRect once its seed is known to lie in no free rectangle and in
    // no impassable one: within is the obstacle rectangle it lies in, if any.
    bool Grow(PenaltyRect* seed, const PenaltyRect* within) const;
    // Grow's moves inside the obstacle rectangle within, each tried alone.
    void GrowWithin(PenaltyRect* seed, const PenaltyRect* within, int32_t step) const;
    // Grow's moves where the seed lies in no obstacle, told by clearances.
    void GrowInTheOpen(IRect* r, int32_t step) const;
    // meetsNoWall: r was grown from a seed with area, every move checked, so
    // it meets no impassable rectangle's area.
    int32_t AddFreeRect(const PenaltyRect& r, bool meetsNoWall);
    int32_t AddNode(int32_t goal, int32_t rect, int32_t penalty);
    int32_t FindOrAddNode(int32_t goal, int32_t rect, int32_t penalty);
    bool AnyFreeRectIn(const IRect& r) const;
    // The bits of the masked free rectangles filed in r's cells.
    uint64_t MaskedFreeRectsIn(const IRect& r) const;
    static void FreeCellRange(const IRect& r, int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1);
    void AddSuccessor(int32_t i, int32_t node);
    // How far side kSide of r (0 top, 1 left, 2 bottom, 3 right) may move
    // before it meets an obstacle or a free rectangle lying across the band
    // [from, to) along that side. Distances of at least enough are not told
    // apart: any of them may be answered.
    template <int32_t kSide>
    int32_t ClearanceOf(const IRect& r, int32_t from, int32_t to, int32_t enough) const;
    // Files the collision grid's rectangles in cells like the free ones, when
    // the grid is another or has changed since they were filed.
    void IndexObstacles();
    using HeldMask = std::array<uint64_t, kFreeCells>;
    static void MarkHeld(int32_t x0, int32_t x1, int32_t y0, int32_t y1, HeldMask* rows, HeldMask* columns);

    const RoutingParams* fParams = nullptr;
    const std::vector<PenaltyRect>* fPartition1 = nullptr;
    const std::vector<PenaltyRect>* fPartition2 = nullptr;
    std::vector<PenaltyRect> fFree;
    std::vector<uint8_t> fFreeMeetsNoWall;  // by free rectangle, AddFreeRect's meetsNoWall
    ASTNodeRefList fPreGoalNodes;
    ASTNodeRefList fPostStartNodes;
    std::vector<int32_t> fSuccessorTable;
    std::vector<ASTNode> fNodeList;

    // Host indexes over the lists above, giving the answers a linear search
    // of them would. By cell, a bit for each of the first 64 free rectangles
    // lying in it; the rest, seldom made, are looked at one by one. A cell's
    // bits are current only while its bit in fRowsHeld is set: Clear drops
    // those, and a cell starts afresh when it is first filled again, so a
    // search pays only for the cells it fills.
    static constexpr int32_t kMaskedFreeRects = 64;
    std::vector<uint64_t> fFreeCellRects;
    // The request's obstacles' bounds in the same cells, cell by cell (cell c
    // holds [fObstacleCellStart[c], fObstacleCellStart[c + 1])), for the
    // questions that ask only whether any obstacle is there. They are kept
    // from one search to the next while the grid stays the same.
    std::vector<int32_t> fObstacleCellStart;
    std::vector<IRect> fObstacleCellBounds;
    std::vector<const PenaltyRect*> fObstacles;
    const CCollisionGrid* fIndexedGrid = nullptr;
    uint64_t fIndexedVersion = 0;
    // By cell row and by cell column: a bit for each cell holding a free
    // rectangle, and for each holding an obstacle, so a walk passes empty
    // cells without looking in them.
    HeldMask fRowsHeld{};
    HeldMask fColumnsHeld{};
    HeldMask fObstacleRowsHeld{};
    HeldMask fObstacleColumnsHeld{};
    // Both kinds together, for the walks that ask whether a cell holds either.
    HeldMask fAnyRowsHeld{};
    HeldMask fAnyColumnsHeld{};
    std::vector<int32_t> fFirstNodeOfRect;   // by rectangle: its first node, -1 for none
    std::vector<int32_t> fNextNodeOfRect;    // by node: the next node of its rectangle, -1 for none
    std::vector<int32_t> fLastNodeOfRect;    // by rectangle: its last node
    std::vector<uint8_t> fNodeRoles;         // kPreGoal, kPostStart bits
};
