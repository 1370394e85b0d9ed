#include "target/game/simulator/object/SpacePartition.h"

#include "common/base/core/MathUtil.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>

namespace {

constexpr uint8_t kPreGoal = 1;
constexpr uint8_t kPostStart = 2;
constexpr int32_t kGrowthStep = 32;
constexpr int32_t kGrowthBudget = 200;

bool Meets(const IRect& a, const IRect& b)
{
    return a.top < b.bottom && b.top < a.bottom && a.left < b.right && b.left < a.right;
}

IPoint Centre(const IRect& r)
{
    return IPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

float Distance(const IPoint& a, const IPoint& b)
{
    const float dx = float(a.x - b.x);
    const float dy = float(a.y - b.y);
    return fastsqrtf(dx * dx + dy * dy);
}

bool TooBig(const IRect& r, const RoutingParams& p)
{
    return p.limitFreeRectSize && (r.right - r.left > p.maxFreeRectSize || r.bottom - r.top > p.maxFreeRectSize);
}

// The band of width d just outside side (0 top, 1 left, 2 bottom, 3 right).
IRect Strip(const IRect& r, int32_t side, int32_t d)
{
    IRect strip = r;
    if (side == 0) strip.Set(r.left, r.top - d, r.right, r.top);
    if (side == 1) strip.Set(r.left - d, r.top, r.left, r.bottom);
    if (side == 2) strip.Set(r.left, r.bottom, r.right, r.bottom + d);
    if (side == 3) strip.Set(r.right, r.top, r.right + d, r.bottom);
    return strip;
}

// The bits lo..hi of a cell row or column mask.
uint64_t CellBits(int32_t lo, int32_t hi)
{
    const uint64_t upTo = hi >= 63 ? ~uint64_t(0) : (uint64_t(1) << (hi + 1)) - 1;
    return upTo & ~((uint64_t(1) << lo) - 1);
}

// The step halved, rounding towards zero, until it goes no farther than
// allowed; 0 when allowed is not positive.
int32_t HalvedToFit(int32_t step, int32_t allowed)
{
    if (allowed <= 0) return 0;
    uint32_t q = uint32_t(std::abs(step));
    if (q <= uint32_t(allowed)) return step;
    q >>= std::bit_width(q) - std::bit_width(uint32_t(allowed));
    if (q > uint32_t(allowed)) q >>= 1;
    return step < 0 ? -int32_t(q) : int32_t(q);
}

// Narrows [lo, hi) to length, centred on centre, kept inside [lo, hi).
void NarrowSpan(int32_t* lo, int32_t* hi, int32_t length, int32_t centre)
{
    int32_t first = centre - length / 2;
    int32_t last = first + length;
    if (first < *lo) {
        last += *lo - first;
        first = *lo;
    } else if (last > *hi) {
        first -= last - *hi;
        last = *hi;
    }
    *lo = first;
    *hi = last;
}

}  // namespace

bool ASTNodeRefList::ContainsValue(int32_t v) const
{
    return std::find(fValues.begin(), fValues.end(), v) != fValues.end();
}

void ASTNodeRefList::RemoveValue(int32_t v)
{
    const auto at = std::find(fValues.begin(), fValues.end(), v);
    if (at != fValues.end()) fValues.erase(at);
}

void SpacePartition::Clear()
{
    fFree.clear();
    fFreeMeetsNoWall.clear();
    fNodeList.clear();
    fPreGoalNodes.Clear();
    fPostStartNodes.Clear();
    fSuccessorTable.clear();
    fFirstNodeOfRect.clear();
    fNextNodeOfRect.clear();
    fLastNodeOfRect.clear();
    fNodeRoles.clear();
    fRowsHeld.fill(0);
    fColumnsHeld.fill(0);
}

void SpacePartition::Deallocate()
{
    std::vector<PenaltyRect>().swap(fFree);
    std::vector<uint8_t>().swap(fFreeMeetsNoWall);
    std::vector<ASTNode>().swap(fNodeList);
    fPreGoalNodes.Deallocate();
    fPostStartNodes.Deallocate();
    std::vector<int32_t>().swap(fSuccessorTable);
    std::vector<uint64_t>().swap(fFreeCellRects);
    std::vector<int32_t>().swap(fObstacleCellStart);
    std::vector<IRect>().swap(fObstacleCellBounds);
    std::vector<const PenaltyRect*>().swap(fObstacles);
    std::vector<int32_t>().swap(fFirstNodeOfRect);
    std::vector<int32_t>().swap(fNextNodeOfRect);
    std::vector<int32_t>().swap(fLastNodeOfRect);
    std::vector<uint8_t>().swap(fNodeRoles);
    fRowsHeld.fill(0);
    fColumnsHeld.fill(0);
    fObstacleRowsHeld.fill(0);
    fObstacleColumnsHeld.fill(0);
    fIndexedGrid = nullptr;
    fIndexedVersion = 0;
}

void SpacePartition::Init(const RoutingParams* params)
{
    fParams = params;
    fPartition1 = params ? params->partition1 : nullptr;
    fPartition2 = params ? params->partition2 : nullptr;
    Clear();
    IndexObstacles();
    fAnyRowsHeld = fObstacleRowsHeld;
    fAnyColumnsHeld = fObstacleColumnsHeld;
    if (!params) return;

    PenaltyRect start(params->begin.x, params->begin.y, params->begin.x + 1, params->begin.y + 1, 0);
    PenaltyRect grown = start;
    // A start inside an obstacle keeps its 1x1 rectangle.
    const bool startGrew = ExpandRect(&grown);
    const int32_t startRect = AddFreeRect(startGrew ? grown : start, startGrew && !start.bounds.IsEmpty());
    AddNode(-1, startRect, 0);
    AddNode(-1, -1, 0);

    const int32_t goals = params->goalList ? int32_t(params->goalList->size()) : 0;
    for (int32_t i = 0; i < goals; ++i) {
        fPreGoalNodes.Append(-1);
        fPostStartNodes.Append(-1);
        const PenaltyRect& goal = (*params->goalList)[size_t(i)];
        const PenaltyRect* const obstacle = GetIntersectingPartitionRect(&goal.bounds);
        if (obstacle && obstacle->IsImpassable()) continue;
        int32_t rect = GetIntersectingFreeRect(&goal.bounds);
        if (rect < 0) {
            PenaltyRect seed(goal.bounds, obstacle ? obstacle->penalty : 0);
            if (!Grow(&seed, obstacle)) continue;
            rect = AddFreeRect(seed, !goal.bounds.IsEmpty());
        }
        const int32_t preGoal = AddNode(i, rect, fFree[size_t(rect)].penalty);
        fNodeRoles[size_t(preGoal)] |= kPreGoal;
        const int32_t postStart = AddNode(i, startRect, goal.penalty);
        fNodeRoles[size_t(postStart)] |= kPostStart;
        fPreGoalNodes.Set(i, preGoal);
        fPostStartNodes.Set(i, postStart);
    }
}

ASTNode* SpacePartition::GetNode(int32_t i)
{
    return i >= 0 && i < CountNodes() ? &fNodeList[size_t(i)] : nullptr;
}

const ASTNode* SpacePartition::GetNode(int32_t i) const
{
    return i >= 0 && i < CountNodes() ? &fNodeList[size_t(i)] : nullptr;
}

void SpacePartition::GetTerminals(int32_t* start, int32_t* goal) const
{
    if (start) *start = kStartNode;
    if (goal) *goal = kGoalNode;
}

const PenaltyRect* SpacePartition::GetFreeRect(int32_t i) const
{
    return i >= 0 && i < CountFreeRects() ? &fFree[size_t(i)] : nullptr;
}

const PenaltyRect* SpacePartition::GetGoal(int32_t goal) const
{
    if (!fParams || !fParams->goalList || goal < 0 || goal >= int32_t(fParams->goalList->size())) return nullptr;
    return &(*fParams->goalList)[size_t(goal)];
}

int32_t SpacePartition::GetPreGoalNode(int32_t goal) const
{
    return goal >= 0 && goal < fPreGoalNodes.Count() ? fPreGoalNodes[goal] : -1;
}

int32_t SpacePartition::GetPostStartNode(int32_t goal) const
{
    return goal >= 0 && goal < fPostStartNodes.Count() ? fPostStartNodes[goal] : -1;
}

int32_t SpacePartition::AddNode(int32_t goal, int32_t rect, int32_t penalty)
{
    const int32_t index = CountNodes();
    fNodeList.emplace_back(goal, rect, penalty);
    fNodeRoles.push_back(0);
    fNextNodeOfRect.push_back(-1);
    if (rect < 0) return index;
    // The nodes of each rectangle are chained in the order they were made, so
    // a look-up meets the first of equal nodes first.
    if (size_t(rect) >= fFirstNodeOfRect.size()) {
        fFirstNodeOfRect.resize(size_t(rect) + 1, -1);
        fLastNodeOfRect.resize(size_t(rect) + 1, -1);
    }
    if (fFirstNodeOfRect[size_t(rect)] < 0) fFirstNodeOfRect[size_t(rect)] = index;
    else fNextNodeOfRect[size_t(fLastNodeOfRect[size_t(rect)])] = index;
    fLastNodeOfRect[size_t(rect)] = index;
    return index;
}

int32_t SpacePartition::FindOrAddNode(int32_t goal, int32_t rect, int32_t penalty)
{
    if (rect >= 0 && size_t(rect) < fFirstNodeOfRect.size()) {
        for (int32_t n = fFirstNodeOfRect[size_t(rect)]; n >= 0; n = fNextNodeOfRect[size_t(n)])
            if (fNodeList[size_t(n)].goalNumber == goal) return n;
    }
    return AddNode(goal, rect, penalty);
}

inline void SpacePartition::FreeCellRange(const IRect& r, int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1)
{
    // Cells are 16 units (a tile) from x = -16; whatever lies outside is
    // folded into the border cells, which keeps every answer exact.
    const auto cell = [](int32_t v) { return std::clamp((v >> kFreeCellShift) + 1, 0, kFreeCells - 1); };
    *x0 = cell(r.left);
    *x1 = cell(r.right - 1);
    *y0 = cell(r.top);
    *y1 = cell(r.bottom - 1);
}

int32_t SpacePartition::AddFreeRect(const PenaltyRect& r, bool meetsNoWall)
{
    const int32_t index = CountFreeRects();
    fFree.push_back(r);
    fFreeMeetsNoWall.push_back(meetsNoWall ? 1 : 0);
    if (fFreeCellRects.empty()) fFreeCellRects.resize(size_t(kFreeCells) * kFreeCells);
    int32_t x0, x1, y0, y1;
    FreeCellRange(r.bounds, &x0, &x1, &y0, &y1);
    const uint64_t bit = index < kMaskedFreeRects ? uint64_t(1) << index : 0;
    for (int32_t y = y0; y <= y1; ++y) {
        const uint64_t held = fRowsHeld[size_t(y)];
        uint64_t* const row = &fFreeCellRects[size_t(y * kFreeCells)];
        for (int32_t x = x0; x <= x1; ++x) row[x] = (held >> x & 1 ? row[x] : 0) | bit;
    }
    MarkHeld(x0, x1, y0, y1, &fRowsHeld, &fColumnsHeld);
    MarkHeld(x0, x1, y0, y1, &fAnyRowsHeld, &fAnyColumnsHeld);
    return index;
}

void SpacePartition::MarkHeld(int32_t x0, int32_t x1, int32_t y0, int32_t y1, HeldMask* rows, HeldMask* columns)
{
    const uint64_t across = CellBits(x0, x1);
    const uint64_t down = CellBits(y0, y1);
    for (int32_t y = y0; y <= y1; ++y) (*rows)[size_t(y)] |= across;
    for (int32_t x = x0; x <= x1; ++x) (*columns)[size_t(x)] |= down;
}

uint64_t SpacePartition::MaskedFreeRectsIn(const IRect& r) const
{
    int32_t x0, x1, y0, y1;
    FreeCellRange(r, &x0, &x1, &y0, &y1);
    // Most asks are a probe of one unit, in one cell.
    if (x0 == x1 && y0 == y1)
        return fRowsHeld[size_t(y0)] >> x0 & 1 ? fFreeCellRects[size_t(y0 * kFreeCells + x0)] : 0;
    const uint64_t band = CellBits(x0, x1);
    uint64_t rects = 0;
    for (int32_t y = y0; y <= y1; ++y)
        for (uint64_t rest = fRowsHeld[size_t(y)] & band; rest != 0; rest &= rest - 1)
            rects |= fFreeCellRects[size_t(y * kFreeCells + std::countr_zero(rest))];
    return rects;
}

int32_t SpacePartition::GetIntersectingFreeRect(const IRect* r) const
{
    if (!r || r->IsEmpty() || fFreeCellRects.empty()) return -1;
    for (uint64_t rects = MaskedFreeRectsIn(*r); rects != 0; rects &= rects - 1) {
        const int32_t i = std::countr_zero(rects);
        if (Meets(*r, fFree[size_t(i)].bounds)) return i;
    }
    for (int32_t i = kMaskedFreeRects; i < CountFreeRects(); ++i)
        if (Meets(*r, fFree[size_t(i)].bounds)) return i;
    return -1;
}

bool SpacePartition::AnyFreeRectIn(const IRect& r) const
{
    if (r.IsEmpty() || fFreeCellRects.empty()) return false;
    return GetIntersectingFreeRect(&r) >= 0;
}

const PenaltyRect* SpacePartition::GetIntersectingPartitionRect(const IRect* r) const
{
    if (!r || !fParams || !fParams->m_CollisionGrid) return nullptr;
    return fParams->m_CollisionGrid->GetIntersectingRect(r);
}

bool SpacePartition::ExpandRect(PenaltyRect* seed) const
{
    if (!seed || !fParams) return false;
    const IRect original = seed->bounds;
    const PenaltyRect* const within = GetIntersectingPartitionRect(&original);
    if (within && within->IsImpassable()) return false;
    if (AnyFreeRectIn(original)) return false;
    return Grow(seed, within);
}

bool SpacePartition::Grow(PenaltyRect* seed, const PenaltyRect* within) const
{
    if (!fParams) return false;
    const RoutingParams& p = *fParams;
    const IRect original = seed->bounds;
    if (TooBig(original, p)) return false;
    const int32_t s = p.limitFreeRectSize ? std::max(1, p.maxFreeRectSize / 4) : kGrowthStep;
    if (within) {
        GrowWithin(seed, within, s);
    } else {
        GrowInTheOpen(&seed->bounds, s);
    }
    IRect& r = seed->bounds;
    if (p.limitFreeRectRatio) {
        const int32_t w = r.right - r.left;
        const int32_t h = r.bottom - r.top;
        const float ratio = float(p.maxFreeRectRatio);
        if (w > h && float(w) / float(h) > ratio) {
            NarrowSpan(&r.left, &r.right, h * p.maxFreeRectRatio, (original.left + original.right) / 2);
        } else if (float(h) / float(w) > ratio) {
            NarrowSpan(&r.top, &r.bottom, w * p.maxFreeRectRatio, (original.top + original.bottom) / 2);
        }
    }
    return r.left < r.right && r.top < r.bottom;
}

void SpacePartition::GrowWithin(PenaltyRect* seed, const PenaltyRect* within, int32_t s) const
{
    const RoutingParams& p = *fParams;
    int32_t steps[4] = {-s, -s, s, s};
    int32_t* const sides[4] = {&seed->bounds.top, &seed->bounds.left, &seed->bounds.bottom, &seed->bounds.right};
    int32_t side = 0;
    int32_t idle = 0;
    int32_t budget = kGrowthBudget;
    while (idle < 4 && budget > 0) {
        if (steps[side] == 0) {
            ++idle;
            --budget;
            side = (side + 1) % 4;
            continue;
        }
        idle = 0;
        const IRect before = seed->bounds;
        *sides[side] += steps[side];
        const IRect& grown = seed->bounds;
        const bool stands = !TooBig(grown, p) && GetIntersectingPartitionRect(&grown) == within &&
                            !AnyFreeRectIn(Strip(before, side, std::abs(steps[side]))) &&
                            grown.IsContained(within->bounds);
        if (stands) {
            --budget;
            side = (side + 1) % 4;
        } else {
            seed->bounds = before;
            steps[side] /= 2;
        }
    }
}

void SpacePartition::GrowInTheOpen(IRect* r, int32_t s) const
{
    // Outside any obstacle a move stands exactly when its strip meets
    // nothing and the size allows it, so the distance each side may go tells
    // at once how far the halved steps that fail before one stands may go;
    // they cost nothing. The size room of a side only shrinks, and its
    // clearance falls by its own moves no faster than its room does, so a
    // clearance beyond the room now can never be the one that limits a move.
    const bool limited = fParams->limitFreeRectSize;
    const int32_t limit = fParams->maxFreeRectSize;
    // By side (top, left, bottom, right): where it lies, its step, and how
    // far it may go before it meets an obstacle or a free rectangle. A side
    // looks only when its turn comes and a side across it has moved since it
    // last looked (a bit of unseen), over the whole of its length: what lies
    // over the part it looked at before is no nearer than it found then,
    // less its own moves, or lies beyond its room.
    int32_t at[4] = {r->top, r->left, r->bottom, r->right};
    int32_t steps[4] = {-s, -s, s, s};
    int32_t clear[4] = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
    uint32_t unseen = 0xF;
    int32_t budget = kGrowthBudget;
    // Without the cell indexes nothing is known to block.
    const bool indexed = !fFreeCellRects.empty() && !fObstacleCellStart.empty();
    // Each turn costs one of the budget, moved or not. False when it has
    // run out.
    const auto turn = [&]<int32_t kSide>() {
        if (budget <= 0) return false;
        --budget;
        if (steps[kSide] == 0) return true;
        constexpr int32_t kAxis = kSide & 1;
        const int32_t room = limited ? std::max(0, limit - (at[kAxis + 2] - at[kAxis])) : INT32_MAX;
        if (indexed && (unseen >> kSide & 1) && room > 0 && clear[kSide] > 0) {
            IRect now;
            now.Set(at[1], at[0], at[3], at[2]);
            // Blockers no nearer than the one already known change nothing.
            clear[kSide] = std::min(clear[kSide], ClearanceOf<kSide>(now, at[kAxis ^ 1], at[(kAxis ^ 1) + 2],
                                                                     std::min(room, clear[kSide])));
        }
        unseen &= ~(1u << kSide);
        const int32_t step = HalvedToFit(steps[kSide], std::min(clear[kSide], room));
        steps[kSide] = step;
        if (step == 0) return true;
        at[kSide] += step;
        clear[kSide] -= std::abs(step);
        // The two sides across the move are longer now.
        unseen |= kAxis == 0 ? 0b1010u : 0b0101u;
        return true;
    };
    // Once every step has run out the turns left change nothing, so that is
    // asked once a round.
    while (turn.template operator()<0>() && turn.template operator()<1>() && turn.template operator()<2>() &&
           turn.template operator()<3>() && (steps[0] | steps[1] | steps[2] | steps[3]) != 0) {
    }
    r->Set(at[1], at[0], at[3], at[2]);
}

// Inlined into the growth's turns: called, each of its four call sites
// spills the turn's state around every call.
template <int32_t kSide>
[[gnu::always_inline]] inline int32_t SpacePartition::ClearanceOf(const IRect& r, int32_t from, int32_t to,
                                                                  int32_t enough) const
{
    // Blockers over the band [from, to) across the side, wholly beyond it:
    // the rectangle meets nothing, and the strips it grew through were clear.
    constexpr bool across = kSide % 2 == 0;
    constexpr bool down = kSide == 0 || kSide == 1;
    int32_t gap = INT32_MAX;
    const auto shorten = [&](const IRect& q) {
        if (across ? q.left >= to || q.right <= from : q.top >= to || q.bottom <= from) return;
        if (kSide == 0 && q.bottom <= r.top) gap = std::min(gap, r.top - q.bottom);
        if (kSide == 1 && q.right <= r.left) gap = std::min(gap, r.left - q.right);
        if (kSide == 2 && q.top >= r.bottom) gap = std::min(gap, q.top - r.bottom);
        if (kSide == 3 && q.left >= r.right) gap = std::min(gap, q.left - r.right);
    };
    if (from >= to) return gap;
    // Nothing tells how far the unmasked rectangles lie: all are measured.
    for (int32_t i = kMaskedFreeRects; i < CountFreeRects(); ++i) shorten(fFree[size_t(i)].bounds);
    const auto cell = [](int32_t v) { return std::clamp((v >> kFreeCellShift) + 1, 0, kFreeCells - 1); };
    // Cells are walked outward a line at a time; a blocker first met in a
    // later line lies at least as far as that line's near edge, so the walk
    // stops once the gap found, or enough, is no longer than that. Most
    // lines hold nothing over the band, and one test passes each of them.
    const int32_t lo = cell(from);
    const int32_t hi = cell(to - 1);
    const int32_t edge = kSide == 0 ? r.top : kSide == 1 ? r.left : kSide == 2 ? r.bottom : r.right;
    const uint64_t band = CellBits(lo, hi);
    const HeldMask& freeHeld = across ? fRowsHeld : fColumnsHeld;
    const HeldMask& obstacleHeld = across ? fObstacleRowsHeld : fObstacleColumnsHeld;
    const HeldMask& anyHeld = across ? fAnyRowsHeld : fAnyColumnsHeld;
    const IRect* const obstacles = fObstacleCellBounds.data();
    for (int32_t line = down ? cell(edge - 1) : cell(edge);;) {
        if (anyHeld[size_t(line)] & band) {
            const auto cellAt = [line](int32_t k) {
                return across ? size_t(line * kFreeCells + k) : size_t(k * kFreeCells + line);
            };
            uint64_t rects = 0;
            for (uint64_t rest = freeHeld[size_t(line)] & band; rest != 0; rest &= rest - 1)
                rects |= fFreeCellRects[cellAt(std::countr_zero(rest))];
            for (; rects != 0; rects &= rects - 1) shorten(fFree[size_t(std::countr_zero(rects))].bounds);
            for (uint64_t rest = obstacleHeld[size_t(line)] & band; rest != 0; rest &= rest - 1) {
                const size_t at = cellAt(std::countr_zero(rest));
                for (int32_t i = fObstacleCellStart[at]; i < fObstacleCellStart[at + 1]; ++i) shorten(obstacles[i]);
            }
        }
        // Units of line L: [(L - 1) * 16, L * 16); the border lines reach to
        // the ends of the number range. The lines still worth a look are
        // those whose near edge is nearer than the nearest blocker known.
        const int64_t nearest = std::min(gap, enough);
        if constexpr (down) {
            const int64_t lowest = std::max<int64_t>(((int64_t(edge) - nearest) >> kFreeCellShift) + 1, 0);
            do {
                --line;
            } while (line >= lowest && !(anyHeld[size_t(line)] & band));
            if (line < lowest) break;
        } else {
            const int64_t highest =
                std::min<int64_t>(((nearest + edge - 1) >> kFreeCellShift) + 1, kFreeCells - 1);
            do {
                ++line;
            } while (line <= highest && !(anyHeld[size_t(line)] & band));
            if (line > highest) break;
        }
    }
    return gap;
}

void SpacePartition::IndexObstacles()
{
    constexpr size_t kCells = size_t(kFreeCells) * kFreeCells;
    if (fFreeCellRects.empty()) fFreeCellRects.resize(kCells);
    const CCollisionGrid* const grid = fParams ? fParams->m_CollisionGrid : nullptr;
    if (!fObstacleCellStart.empty() && grid == fIndexedGrid && (!grid || grid->GetVersion() == fIndexedVersion))
        return;
    fObstacleCellStart.assign(kCells + 1, 0);
    fObstacleCellBounds.clear();
    fObstacles.clear();
    fObstacleRowsHeld.fill(0);
    fObstacleColumnsHeld.fill(0);
    fIndexedGrid = grid;
    fIndexedVersion = grid ? grid->GetVersion() : 0;
    if (!grid) return;
    // Every rectangle of the grid, once: its buckets hold each in several.
    const int32_t side = grid->GetBucketsPerSide();
    for (int32_t i = 0; i < side * side; ++i)
        if (const CBucket* const bucket = grid->GetBucket(i))
            fObstacles.insert(fObstacles.end(), bucket->m_PenaltyRectList.begin(), bucket->m_PenaltyRectList.end());
    std::sort(fObstacles.begin(), fObstacles.end());
    fObstacles.erase(std::unique(fObstacles.begin(), fObstacles.end()), fObstacles.end());
    // Counted first, then filed: each cell's bounds lie together.
    const auto eachCell = [](const IRect& q, const auto& visit) {
        int32_t x0, x1, y0, y1;
        FreeCellRange(q, &x0, &x1, &y0, &y1);
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) visit(size_t(y * kFreeCells + x));
        return std::array<int32_t, 4>{x0, x1, y0, y1};
    };
    for (const PenaltyRect* q : fObstacles) {
        if (q->bounds.IsEmpty()) continue;
        const auto [x0, x1, y0, y1] = eachCell(q->bounds, [this](size_t cell) { ++fObstacleCellStart[cell + 1]; });
        MarkHeld(x0, x1, y0, y1, &fObstacleRowsHeld, &fObstacleColumnsHeld);
    }
    for (size_t c = 0; c < kCells; ++c) fObstacleCellStart[c + 1] += fObstacleCellStart[c];
    fObstacleCellBounds.resize(size_t(fObstacleCellStart[kCells]));
    std::vector<int32_t> filled(fObstacleCellStart.begin(), fObstacleCellStart.end() - 1);
    for (const PenaltyRect* q : fObstacles) {
        if (q->bounds.IsEmpty()) continue;
        eachCell(q->bounds, [&](size_t cell) { fObstacleCellBounds[size_t(filled[cell]++)] = q->bounds; });
    }
}

void SpacePartition::AddSuccessor(int32_t i, int32_t node)
{
    fSuccessorTable.push_back(node);
    ++fNodeList[size_t(i)].succCount;
}

int32_t SpacePartition::CountSuccessors(int32_t i)
{
    if (!GetNode(i)) return 0;
    if (fNodeList[size_t(i)].succCount >= 0) return fNodeList[size_t(i)].succCount;
    fNodeList[size_t(i)].succCount = 0;
    fNodeList[size_t(i)].succTableIndex = int32_t(fSuccessorTable.size());
    if (i == kStartNode) {
        for (int32_t g = 0; g < fPostStartNodes.Count(); ++g)
            if (fPostStartNodes[g] >= 0) AddSuccessor(i, fPostStartNodes[g]);
        return fNodeList[size_t(i)].succCount;
    }
    if (i == kGoalNode) return 0;
    BuildSpatialSuccessorList(i);
    const uint8_t roles = fNodeRoles[size_t(i)];
    if (roles & kPreGoal) AddSuccessor(i, kGoalNode);
    if (roles & kPostStart) {
        const int32_t goal = fNodeList[size_t(i)].goalNumber;
        const int32_t rect = fNodeList[size_t(i)].rectNumber;
        for (int32_t g = 0; g < fPreGoalNodes.Count(); ++g) {
            const int32_t pre = fPreGoalNodes[g];
            if (pre < 0) continue;
            const ASTNode& node = fNodeList[size_t(pre)];
            if (node.rectNumber == rect && node.goalNumber == goal) AddSuccessor(i, pre);
        }
    }
    return fNodeList[size_t(i)].succCount;
}

int32_t SpacePartition::GetNthSuccessor(int32_t i, int32_t n) const
{
    const ASTNode* const node = GetNode(i);
    if (!node || n < 0 || n >= node->succCount) return -1;
    return fSuccessorTable[size_t(node->succTableIndex + n)];
}

void SpacePartition::BuildSpatialSuccessorList(int32_t i)
{
    const ASTNode* const node = GetNode(i);
    if (!node || node->rectNumber < 0 || node->rectNumber >= CountFreeRects()) return;
    const int32_t goal = node->goalNumber;
    const IRect R = fFree[size_t(node->rectNumber)].bounds;
    const int32_t defaultPenalty = fParams ? fParams->defaultPenalty : 0;

    enum { kTop, kRight, kBottom, kLeft } edge = kTop;
    IPoint probe(R.left, R.top - 1);
    for (;;) {
        IRect cell;
        cell.Set(probe.x, probe.y, probe.x + 1, probe.y + 1);
        // Where nothing can be recorded the walk steps past the probe cell.
        IRect found = cell;
        int32_t rect = GetIntersectingFreeRect(&cell);
        // A cell inside a rectangle known to meet no impassable one needs no
        // look in the grid: the grid's answer would not be impassable.
        const PenaltyRect* const obstacle =
            rect >= 0 && fFreeMeetsNoWall[size_t(rect)] ? nullptr : GetIntersectingPartitionRect(&cell);
        if (obstacle && obstacle->IsImpassable()) {
            found = obstacle->bounds;
        } else {
            if (rect < 0) {
                PenaltyRect seed(cell, obstacle ? obstacle->penalty : defaultPenalty);
                if (Grow(&seed, obstacle)) rect = AddFreeRect(seed, !cell.IsEmpty());
            }
            if (rect >= 0) {
                AddSuccessor(i, FindOrAddNode(goal, rect, fFree[size_t(rect)].penalty));
                found = fFree[size_t(rect)].bounds;
            }
        }
        switch (edge) {
        case kTop:
            if (found.right < R.right) {
                probe.x = found.right;
            } else {
                edge = kRight;
                probe = IPoint(R.right, R.top);
            }
            break;
        case kRight:
            if (found.bottom < R.bottom) {
                probe.y = found.bottom;
            } else {
                edge = kBottom;
                probe = IPoint(R.right - 1, R.bottom);
            }
            break;
        case kBottom:
            if (found.left > R.left) {
                probe.x = found.left - 1;
            } else {
                edge = kLeft;
                probe = IPoint(R.left - 1, R.bottom - 1);
            }
            break;
        case kLeft:
            if (found.top > R.top) {
                probe.y = found.top - 1;
                break;
            }
            return;
        }
    }
}

IRect SpacePartition::FindInterfaceRect(const IRect& a, const IRect& b)
{
    IRect ga;
    IRect gb;
    ga.Set(a.left - 1, a.top - 1, a.right + 1, a.bottom + 1);
    gb.Set(b.left - 1, b.top - 1, b.right + 1, b.bottom + 1);
    IRect out;
    // Two rectangles with area overlap as usual; IRect::Intersect's own rules
    // differ only for an empty one.
    if (ga.IsEmpty() || gb.IsEmpty()) {
        out.Intersect(ga, gb);
        return out;
    }
    out.Set(std::max(ga.left, gb.left), std::max(ga.top, gb.top), std::min(ga.right, gb.right),
            std::min(ga.bottom, gb.bottom));
    return out.IsEmpty() ? IRect{} : out;
}

IPoint SpacePartition::FindInterfacePoint(const IRect& a, const IRect& b)
{
    return Centre(FindInterfaceRect(a, b));
}

float SpacePartition::MeasureDistance(int32_t a, int32_t b, IPoint* at) const
{
    const ASTNode* const from = GetNode(a);
    const ASTNode* const to = GetNode(b);
    if (!from || !to) return 0.0f;
    if (a == kStartNode) {
        if (at) *at = from->entry;
        const PenaltyRect* const goal = GetGoal(to->goalNumber);
        return goal ? float(goal->penalty) : 0.0f;
    }
    if (b == kGoalNode) return 0.0f;
    const PenaltyRect* const ra = GetFreeRect(from->rectNumber);
    const PenaltyRect* const rb = GetFreeRect(to->rectNumber);
    IPoint point = from->entry;
    if (from->rectNumber != to->rectNumber && ra && rb) point = FindInterfacePoint(ra->bounds, rb->bounds);
    if (at) *at = point;
    // Summed as the console's 32-bit registers do, wrapping on overflow.
    const int32_t sum = int32_t(uint32_t(from->penalty) + uint32_t(to->penalty) + 2u);
    return (1.0f + Distance(from->entry, point)) * float(sum >> 1);
}

float SpacePartition::EstimateDistanceToGoal(int32_t i) const
{
    const ASTNode* const node = GetNode(i);
    if (!node || i == kStartNode || i == kGoalNode) return 0.0f;
    const PenaltyRect* const goal = GetGoal(node->goalNumber);
    if (!goal || !GetFreeRect(node->rectNumber)) return 0.0f;
    return Distance(node->entry, Centre(goal->bounds));
}
