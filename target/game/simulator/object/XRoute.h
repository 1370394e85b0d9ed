// XRoute: one request of a person (the router) to reach a routing slot of a
// destination object. The route turns the slot into scored goal points,
// picks where the walk starts, turns the objects and walls of the router's
// room into penalty rectangles and runs the path search over them; it answers
// the waypoints and the goal reached, or a result code saying why it failed.
// A route never crosses rooms: portals join rooms one level up. Coordinates
// are raw lot units (16 a tile). Routes are not saved: their record is empty.
//
// The object rectangles of the room being searched (s_objPartition) and the
// person collision grid are shared by every route, so searches run strictly
// one at a time, on the simulator's thread.
#pragma once

#include "target/game/simulator/object/CollisionGrid.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/utility/FTilePt.h"
#include "target/game/simulator/utility/TilePt.h"

#include <cstdint>
#include <vector>

class cXObject;
class cXPerson;
class cXPortal;
class ReconBuffer;

struct RouteGoal {
    FTilePt loc;
    int32_t score;  // goals of 0 or less are not searched for
    int16_t chairID;
    int16_t entryDirFlag;
};

// Why no goal could be made, gathered over the candidate tiles.
class RouteBlockers {
public:
    explicit RouteBlockers(bool chairOnly) : fChairOnly(chairOnly) {}
    void ProcessTile(int32_t code);
    // The first reason that applies; off-world candidates never decide it.
    int32_t ComputeRouteResult() const;

    bool fChairOnly;
    bool fChairOccupied = false;
    bool fTileGoalOffWorld = false;
    bool fTileOccupied = false;
    bool fTileOccupiedByPerson = false;
    bool fWallInTheWay = false;
};

class XRoute {
public:
    enum Result : int32_t {
        kNoPath = 3,
        kNoGoalsAfterFailure = 7,
        kTileOccupied = 8,
        kChairOccupied = 9,
        kChairOnly = 10,
        kWallInTheWay = 11,
        kTileOccupiedByPerson = 13,
    };
    enum TileCode : int32_t {
        kTileRefused = 0,
        kTileObject = 1,
        kTileOtherRoom = 2,
        kTileWall = 3,
        kTilePerson = 4,
        kTileFree = 5,
    };
    static constexpr int32_t kMaxGoals = 48;
    static constexpr int32_t kMaxGoalsLargeRoom = 8;

    XRoute();
    XRoute(cXObject* router, cXObject* dest, const RoutingSlot* slot);
    void Construct(cXObject* router, cXObject* dest, const RoutingSlot* slot);

    void BuildGoalList();
    void ConstructGoals();
    void ChooseStartingPoint();
    // Appends the waypoints and answers true, or answers false with the
    // result set or the current goal cleared.
    bool FindPath(TileList& out, int32_t maxIterations);
    int32_t EvalTileForGoal(FTilePt& p, int32_t dir);
    bool ShouldIgnore(cXObject* o);
    bool IsPersonSittingOnChairGoal(cXPerson* p);

    int32_t CountGoals() const { return int32_t(fGoals.size()); }
    RouteGoal* GetNthGoal(int32_t i) { return i >= 0 && i < CountGoals() ? &fGoals[size_t(i)] : nullptr; }
    void AddGoal(const RouteGoal& g);
    void ResetGoals();
    bool HasCurrentGoal() const { return fCurGoal != -1; }
    void SetCurrentGoal(int32_t i) { fCurGoal = i; }
    // Null without a current goal.
    RouteGoal* GetCurrentGoal() { return HasCurrentGoal() ? GetNthGoal(fCurGoal) : nullptr; }
    // The current goal scores 0, so the next search leaves it out.
    void ClearCurrentGoal();

    const RoutingSlot& GetRoutingSlot() const { return fSlot; }
    bool GetValid() const { return fValid; }
    void SetValid(bool v) { fValid = v; }
    cXObject* GetStart() const { return fStart; }
    cXObject* GetDest() const { return fDest; }
    int32_t GetExitDirFlag() const { return fExitDirFlag; }
    void SetExitDirFlag(int32_t f) { fExitDirFlag = f; }
    int32_t GetResult() const { return fResult; }
    void SetResult(int32_t r) { fResult = r; }
    cXPortal* GetCurPortal() const { return fCurPortal; }
    void SetCurPortal(cXPortal* p) { fCurPortal = p; }
    int16_t GetFootprintMask() const { return fFootprintMask; }
    cXPerson* GetMovingPerson() const { return fMoving; }
    void SetMovingPerson(cXPerson* p, int32_t interactionID)
    {
        fMoving = p;
        fMoveInteractionID = interactionID;
    }
    int32_t GetMovingInteractionID() const { return fMoveInteractionID; }
    int32_t GetTrapCount() const { return fTrapCount; }
    void SetTrapCount(int32_t n) { fTrapCount = n; }
    const FTilePt& GetLastLocation() const { return fLastLocation; }
    void SetLastLocation(const FTilePt& p) { fLastLocation = p; }
    int32_t GetWaitStartTicks() const { return fWaitStartTicks; }
    void SetWaitStartTicks(int32_t t) { fWaitStartTicks = t; }
    bool GetMoveSuccess() const { return fMoveSuccess; }
    void SetMoveSuccess(bool b) { fMoveSuccess = b; }
    int16_t GetBlockingObjectID() const { return fBlockingObjectID; }
    void SetIgnoreAllPeople(bool b) { fIgnoreAllPeople = b; }
    void SetPersonToIgnore(cXPerson* p) { fIgnore = p; }
    const FTilePt& GetStartPt() const { return fStartPt; }
    void SetStartPt(const FTilePt& p) { fStartPt = p; }
    int32_t GetMaxGoalCount() const { return fMaxGoalCount; }
    static float GetPersonVisibilityRadius() { return 3.0f; }

    // Routes are not part of a save.
    void DoStream(ReconBuffer*, int32_t) {}

    static void DeallocateAllPathData();
    // The object rectangles of the last search.
    static const std::vector<PenaltyRect>& GetObjectPartition() { return s_objPartition; }
    static void ResetForTest() { DeallocateAllPathData(); }

private:
    // The router's facing while a candidate of slot direction dir is tested.
    void SetFacingForGoalSearch(int16_t objRot, int16_t dir);
    void ConstructOnTopGoal(const FTilePt& loc, int32_t objRot, float xoff, float yoff);
    // Keeps every chair goal and draws the rest at random up to the cap.
    void ThinGoals();
    // The object rectangles of the router's room, as step 4 of a search
    // makes them.
    void BuildObjectPartition(const FTilePt& start, bool ghost);

    std::vector<RouteGoal> fGoals;
    RoutingSlot fSlot;
    cXObject* fDest = nullptr;
    cXObject* fStart = nullptr;
    int32_t fCurGoal = -1;
    int32_t fMaxScore = -1;
    int32_t fTrapCount = 0;
    int32_t fWaitStartTicks = 0;
    FTilePt fLastLocation;
    cXPortal* fCurPortal = nullptr;
    FTilePt fStartPt;
    int32_t fExitDirFlag = 0;
    bool fValid = true;
    cXPerson* fIgnore = nullptr;
    cXPerson* fMoving = nullptr;
    int32_t fMoveInteractionID = 0;
    bool fMoveSuccess = false;
    int32_t fResult = 0;
    int16_t fBlockingObjectID = 0;
    bool fIgnoreAllPeople = false;
    int16_t fFootprintMask = 0;
    int32_t fMaxGoalCount = kMaxGoals;
    CCollisionGrid* m_CollisionGrid = nullptr;

    static std::vector<PenaltyRect> s_objPartition;
};

// The router's object data 1 while goals are searched, by the slot's facing.
void SetDirectionForGoalSearch(cXObject* router, int16_t objRot, int16_t dir, const RoutingSlot* slot);
// The offset (dx, dy) turned by rot and added to origin, truncated to whole
// units; quarter turns exactly, the others through the world transform.
void TransformToWorldCoords(const FTilePt& origin, float dx, float dy, int32_t rot, FTilePt* out);
// Merges object rectangles of equal extent across that share an edge or
// overlap, first along x, then along y; strips of penalty 10000 stay apart.
void CollapsePenaltyRects(std::vector<PenaltyRect>& list);
// Whether a person may route over the tile for a search in roomId.
bool TileRoutable(int32_t x, int32_t y, int32_t level, uint16_t roomId);
