// Path: the incremental A* search over the shared SpacePartition and the
// smoothing of the walk it finds. The route layer fills a RoutingParams,
// calls InitPath, then AdvancePath until PathComplete (or its own cap) and
// reads GetFinalPath: the start, one point on each boundary crossed and the
// chosen goal's centre; empty when no goal can be reached. There is one
// partition for the program, so one search runs at a time.
#pragma once

#include "target/game/simulator/object/SpacePartition.h"

#include <cstdint>
#include <vector>

class Path {
public:
    enum Stage : int32_t { kIdle = -1, kComplete = 0, kSearching = 1, kSmoothing = 2 };

    void InitPath(const RoutingParams* params);
    // One search step in stage 1, one smoothing call in stage 2.
    void AdvancePath();
    bool PathComplete() const { return fPathStage == kComplete; }
    int32_t GetPathStage() const { return fPathStage; }
    int32_t GetIterations() const { return fIterations; }
    const std::vector<IPoint>& GetFinalPath() const { return fFinalPath; }
    int32_t GetChosenGoal() const { return fChosenGoal; }
    // Node indices of the walk, goal node first.
    const ASTNodeRefList& GetReverseNodePath() const { return fReverseNodePath; }
    // The walk from the start, one node per rectangle crossed.
    const ASTNodeRefList& GetSpatialNodePath() const { return fSpatialNodePath; }
    int32_t GetCurrentNode() const { return fCurNode; }
    void ClearPath();

    static SpacePartition& GetSpacePartition();
    // Gives the shared partition's memory back (the level's data unloads).
    static void DeallocateAllPathData();
    // Empties the shared partition; test fixtures only.
    static void ResetForTest();

    // Search steps, exposed for the tests of their order.
    bool InitAST();
    // True when the search is finished, with or without a walk.
    bool OpenANode();
    // True when there is nothing more to smooth.
    bool DoOneSmooth();

private:
    // The open set is unsorted in the search as written, the smallest f
    // found by a scan with ties to the earliest opened. A heap ordered by
    // (f, the order of opening) gives that same node; entries that a later
    // update or closing made stale are skipped when met.
    struct OpenEntry {
        float f;
        uint64_t order;
        int32_t node;
    };
    enum NodeState : uint8_t { kInNeither = 0, kOpen = 1, kClosed = 2 };

    void Open(int32_t node);
    void PushOpen(int32_t node);
    // The open node with the smallest f, -1 when the open set is empty.
    int32_t PopSmallestOpen();
    NodeState StateOf(int32_t node) const;
    void SetState(int32_t node, NodeState state);
    void BuildResult();

    const RoutingParams* fParams = nullptr;
    ASTNodeRefList fReverseNodePath;
    ASTNodeRefList fSpatialNodePath;
    std::vector<IPoint> fFinalPath;
    int32_t fPathStage = kIdle;
    int32_t fIterations = 0;
    int32_t fStartNode = 0;
    int32_t fGoalNode = 1;
    int32_t fCurNode = -1;
    int32_t fChosenGoal = -1;
    int32_t fSmoothCount = 0;

    // The boundary between each two rectangles of the walk, found once for
    // the smoothing; crossed is false where a rectangle is missing.
    struct Interface {
        IRect bounds;
        bool crossed;
    };
    std::vector<Interface> fInterfaces;
    std::vector<float> fLegLengths;  // by k: from final point k to k + 1, while smoothing

    std::vector<OpenEntry> fOpenHeap;
    std::vector<uint8_t> fNodeStates;
    std::vector<uint64_t> fOpenOrder;
    uint64_t fNextOrder = 0;
    int32_t fOpenCount = 0;
};
