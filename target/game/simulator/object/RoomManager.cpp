/*
 * Gathers what each room of the lot contains and turns it into a light level and an environment
 * score. Changes mark a room and the manager dirty; UpdateRooms does nothing until the manager's
 * mark is set, then ComputeRooms clears each dirty room, walks its tile list through
 * CollectTileStats and CollectObjectStats and lets ComputeRoom weigh the sums. The outdoor rooms'
 * results are then pooled into one score they share. The tuning constants are static and have to
 * be read before scoring. Claims on split tiles live in a map of their own, apart from the
 * scoring.
 */
#include "target/game/simulator/object/RoomManager.h"

#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectIterator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/utility/WorldCoordinates.h"

#include <algorithm>
#include <new>

RoomManager* RoomManager::sRoomMgr = nullptr;

namespace {

enum TimeOfDay : int32_t { kDay = 0, kDusk = 1, kNight = 2, kDawn = 3 };

constexpr float kLitAmbient = 0.8f;

// The simulator keeps the hour in global 0; without one it is day.
TimeOfDay TimeOfDayNow()
{
    const cSimulator* const sim = GetSimulator();
    if (!sim) return kDay;
    // Dawn and dusk last one hour each: 6 is dawn, 7 to 17 is day, 18 is dusk, and 19 onward as
    // well as 0 to 5 is night.
    const int32_t hour = sim->GetGlobal(0);
    if (hour < 6) return kNight;
    if (hour == 6) return kDawn;
    if (hour <= 17) return kDay;
    if (hour == 18) return kDusk;
    return kNight;
}

// The tuning block's factor on the time-of-day level; 1 without a block.
float OutsideAmbientFactor()
{
    const LightingParameters* const p = GetLightingParameters();
    return p ? p->gTweeks[0] : 1.0f;
}

bool IsPortal(const cXObject* o) { return o->GetType() == 8; }

}  // namespace

bool IsScoredStyle(int32_t style) { return IsNormalStyle(style) || IsDoorStyle(style) || IsWindowStyle(style); }

// ---- RoomScoreConstants

RoomScoreConstants& RoomScoreConstants::GetClient()
{
    static RoomScoreConstants s_client;
    return s_client;
}

void RoomScoreConstants::UpdateConstants()
{
    const ConstantsReader table(*this);
    auto read = [&table](const char* key, float fallback) { return table.Get(key, fallback); };
    sLightContributionFactor = read("object light contribution factor", 30.0f);
    sAreaScoreClip = read("area clip to score", 60.0f);
    sAreaScoreLowLimit = read("area score for zero tiles", -30.0f);
    // Ranges are kept as high end minus low end, so the low limit must be read first. With the
    // fallbacks the area range is 30 - (-30) = 60, and ComputeRoom maps a share s to s * 60 - 30.
    sAreaScoreRange = read("area score for clip tile", 30.0f) - sAreaScoreLowLimit;
    sLightScoreLowLimit = read("light score for 0.0", -20.0f);
    sLightScoreRange = read("light score for 1.0", 20.0f) - sLightScoreLowLimit;
    sEffectiveAreaLowClip = read("room impact effective area min", 10.0f);
    sEffectiveAreaHighClip = read("room impact effective area max", 45.0f);
    sRoomImpactMultiplier = read("room impact multiplier", 10.0f);
    sOutdoorBadMultiplier = read("outdoor room impact factor", 2.0f);
    sOutdoorGoodMultiplier = read("outdoor good object count factor", 1.0f);
    sOutdoorObjectDivisor = read("outdoor object divisor", 3.0f);
    sOutdoorDaylightBonus = read("outdoor daylight bonus", 0.0f);
    sOutdoorDawnDuskBonus = read("outdoor dawn/dusk bonus", -20.0f);
    sOutdoorNightBonus = read("outdoor nighttime bonus", -50.0f);
    sFloorScoreLowLimit = read("floor score for 0%", -40.0f);
    sFloorScoreRange = read("floor score for 100%", 0.0f) - sFloorScoreLowLimit;
    sWallScoreLowLimit = read("wall score for 0%", -40.0f);
    sWallScoreRange = read("wall score for 100%", 0.0f) - sWallScoreLowLimit;
    sUpdated = true;
}

void RoomScoreConstants::EnsureRead()
{
    if (!sUpdated) GetClient().UpdateConstants();
}

// ---- Room

Room::Room(uint16_t id, RoomManager* manager) : fRoomID(id), fRoomManager(manager) { Clear(); }

// Wipes the gathered statistics and results but keeps the id, tile list, partition, lighting
// group, intensity scale and overhead switch. ComputeRooms depends on the tile list surviving. The
// room comes out unused and dirty, so a caller that goes on working with it has to set those marks
// again.
void Room::Clear()
{
    fUsed = 0;
    fArea = fFlooredArea = fObjectCount = 0;
    fWindowLightContribution = fObjLightContribution = fDirtyTotal = fRoomImpactContribution = 0;
    fGoodObjectCount = fBedCount = fBathFixtureCount = fWallSegmentCount = fPatternedWallSegmentCount = 0;
    fLampCount = fPeopleCount = 0;
    fBasicScore = 0.0f;
    fLightLevel = 0.0f;
    m_pointLightDimmer = 0.0f;
    fKnowIfOutside = false;
    fOutside = false;
    fIsPool = false;
    fDirty = true;
    fLightPositions.clear();
}

void Room::AbsorbNewRoomList(const std::vector<CTilePt>& list)
{
    Clear();
    fRoomList = list;
    SetUsed(true);
    fDirty = true;
}

// The area is held in half tiles, so this is objects per half tile: 4 objects on 8 whole tiles
// give 4 / 16 = 0.25.
float Room::GetObjectDensity() const { return fArea != 0 ? float(fObjectCount) / float(fArea) : 0.0f; }

bool Room::IsTileInRoom(const CTilePt& t) const
{
    for (const CTilePt& p : fRoomList)
        if (p == t) return true;
    return false;
}

bool Room::IsOutside()
{
    // An unused room answers false and caches nothing, so the used mark must be set before the
    // answer means anything.
    if (!Used()) return false;
    if (fKnowIfOutside) return fOutside;
    const cFixedWorld* const world = GetFixedWorld();
    bool found = false;
    for (const CTilePt& t : fRoomList) {
        // The first tile the world assigns to this very room decides. Split tiles carry a shared
        // id of their own in the grid and are passed over.
        if (!world || world->OutOfGrid(t) || world->GetRoom(t) != fRoomID) continue;
        fOutside = world->IsOutside(t);
        found = true;
        break;
    }
    // Every listed tile is split: a room of one half tile lies outside.
    if (!found) fOutside = fRoomList.size() == 1;
    fKnowIfOutside = true;
    return fOutside;
}

int32_t Room::GetPeopleCount() const
{
    const ObjectModule* const module = GetObjectModule();
    if (!module) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < module->GetNumPeople(); ++i) {
        const cXPerson* const p = module->GetPeople(i);
        if (p && !p->IsGhost() && p->GetCurrentRoom() == fRoomID) ++count;
    }
    return count;
}

float Room::GetAmbientLight() const
{
    if (fIsPool) return kLitAmbient;
    // Lamp and people counts date from the last gathering, so someone entering a dark room shows
    // here only once the room has been recomputed.
    if (fOverheadLightsOn && fLampCount == 0 && fPeopleCount > 0 && fLightLevel < kLitAmbient) return kLitAmbient;
    return fLightLevel;
}

void Room::SetOverheadLights(bool on)
{
    if (IsOutside() || fIsPool || on == fOverheadLightsOn) return;
    fOverheadLightsOn = on;
    if (fLampCount == 0 && fLightLevel < kLitAmbient && fRoomManager) fRoomManager->RoomLightingChanged(fRoomID);
}

// Brightens a room by up to a quarter, by the share of its tiles that hold a portal: 2 portals in
// 16 whole tiles give 1 + 0.125 * 0.25 = 1.03125.
float Room::GetAmbientLightMultiplier() const
{
    const ObjectModule* const module = GetObjectModule();
    int32_t portals = 0;
    for (const CTilePt& t : fRoomList) {
        const cXObject* const o = module ? module->GetObjectFromID(module->GetTileObjectID(t.mX, t.mY)) : nullptr;
        if (o && IsPortal(o)) ++portals;
    }
    const int32_t area = GetArea();
    // A room of half a tile has no whole tile to spread its portals over.
    const float w = area > 0 ? std::clamp(float(portals) / float(area), 0.0f, 1.0f) : (portals > 0 ? 1.0f : 0.0f);
    return 1.0f + w * 0.25f;
}

const std::vector<PenaltyRect>& Room::GetPartition()
{
    // Built on first use and kept until ClearPartition, so a change to the walls shows only after
    // that call. An empty list means not built yet.
    if (fPartition.empty()) BuildRoomPartition(fRoomID, fPartition);
    return fPartition;
}

// Area and floor are summed in half tiles, 2 for a whole tile and 1 for a split one, which keeps
// the sums in integers; GetArea halves the result.
void Room::CollectTileStats(const CTilePt& t)
{
    if (IsOutside()) {
        fArea += 2;
        return;
    }
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    const TileWalls w = world->GetWall(t);
    if (!w.HasWall()) {
        fArea += 2;
        if (world->GetFloor(t) != 0) fFlooredArea += 2;
        return;
    }
    // This room is credited with one half of the tile. A list that names the tile twice, once for
    // each half, adds up to the whole 2.
    if (w.HasDiagonal()) {
        fArea += 1;
        const bool horizontal = w.HasWall(kHorizDiag);
        const int32_t segment = horizontal ? kHorizDiag : kVertDiag;
        const DiagonalSideSelector first = horizontal ? kTop : kLeft;
        const DiagonalSideSelector second = horizontal ? kBottom : kRight;
        if (IsScoredStyle(w.GetStyle(segment))) {
            ++fWallSegmentCount;
            if (w.GetPattern(segment, first) != 0 || w.GetPattern(segment, second) != 0) ++fPatternedWallSegmentCount;
        }
        if (w.GetFloorValue(first) != 0 || w.GetFloorValue(second) != 0) ++fFlooredArea;
        return;
    }
    fArea += 2;
    if (world->GetFloor(t) != 0) fFlooredArea += 2;
    for (const int32_t segment : {kTopLeft, kTopRight, kBottomRight, kBottomLeft}) {
        if (!w.HasWall(segment) || !IsScoredStyle(w.GetStyle(segment))) continue;
        ++fWallSegmentCount;
        if (w.GetPattern(segment) != 0) ++fPatternedWallSegmentCount;
    }
}

void Room::CollectObjectStats(ObjectIterator it)
{
    for (; !it.finished(); ++it) {
        cXObject* const o = *it;
        ++fObjectCount;
        const int16_t function = o->GetData(59);
        if (function == 4) ++fBedCount;
        if (function >= 5 && function <= 7) ++fBathFixtureCount;
        if (o->GetType() == 2) ++fPeopleCount;
        if (o->CanContributeLight()) {
            const bool portal = IsPortal(o);
            // A lamp counts even while its contribution is 0, which keeps overhead lights from
            // brightening a room whose lamps are dark. Portals do not count, so a room lit by
            // windows alone can still use them.
            if (!portal) ++fLampCount;
            const int32_t c = o->GetLightingContribution();
            if (c != 0) (portal ? fWindowLightContribution : fObjLightContribution) += c;
            if (o->GetObjectLightSource() == 1) {
                EVec3 p = IsoToWorld(o->GetLocation(), 0.0f);
                p.y += 5.0f;
                fLightPositions.push_back(p);
            }
        }
        fDirtyTotal += o->GetData(39);
        fRoomImpactContribution += o->GetData(7);
        if (o->GetData(7) >= 0) ++fGoodObjectCount;
    }
}

void Room::ComputeRoom()
{
    using K = RoomScoreConstants;
    K::EnsureRead();
    const float outside = fRoomManager ? fRoomManager->GetOutsideAmbientLevel() : 1.0f;
    if (IsOutside()) {
        fLightLevel = outside;
        fBasicScore = float(fGoodObjectCount) * K::sOutdoorGoodMultiplier +
                      float(fRoomImpactContribution) * K::sOutdoorBadMultiplier;
        return;
    }
    const float area = float(GetArea());
    // A room of half a tile has no area to spread light over: it gets none.
    float objectLight = 0.0f, windowLight = 0.0f;
    if (area > 0.0f) {
        // Contributions are in hundredths and thin out over the area: a sum of 50 in 20 tiles
        // gives 0.5 / 20 * 30 = 0.75 with the fallback factor.
        objectLight = float(fObjLightContribution) / 100.0f / area * K::sLightContributionFactor;
        windowLight = float(fWindowLightContribution) / 100.0f / area * outside * K::sLightContributionFactor;
        // Windows never make a room brighter than it is outside, so at night, when that level is
        // 0, they add nothing.
        windowLight = std::min(windowLight, outside);
    }
    fLightLevel = windowLight + objectLight;
    if (fLightLevel < 0.01f) fLightLevel = 0.0f;
    if (fLightLevel > 0.99f) fLightLevel = 1.0f;

    const float areaTerm = std::min(area, K::sAreaScoreClip) / K::sAreaScoreClip * K::sAreaScoreRange +
                           K::sAreaScoreLowLimit;
    const float lightTerm = fLightLevel * K::sLightScoreRange + K::sLightScoreLowLimit;
    // Holding the divisor between the two limits, 10 and 45 by fallback, stops tiny rooms from
    // magnifying impact and keeps an area of 0 out of the division. An impact sum of 8 gives 8 *
    // 10 / 20 = 4 in 20 tiles, but 8 in a room of 10 tiles or fewer.
    const float effective = std::clamp(area, K::sEffectiveAreaLowClip, K::sEffectiveAreaHighClip);
    const float impactTerm = float(fRoomImpactContribution) * K::sRoomImpactMultiplier / effective;
    const float floored = fArea > 0 ? float(fFlooredArea) / float(fArea) : 0.0f;
    const float floorTerm = floored * K::sFloorScoreRange + K::sFloorScoreLowLimit;
    // No scored wall counts as fully papered.
    const float papered =
        fWallSegmentCount > 0 ? float(fPatternedWallSegmentCount) / float(fWallSegmentCount) : 1.0f;
    const float wallTerm = papered * K::sWallScoreRange + K::sWallScoreLowLimit;
    // By the fallbacks floors and walls can only subtract, from 0 down to -40 each. Without impact
    // the best sum is 30 + 20 = 50 and the worst -30 - 20 - 40 - 40 = -130, which is cut to -100.
    fBasicScore = std::clamp(areaTerm + lightTerm + impactTerm + floorTerm + wallTerm, -100.0f, 100.0f);
}

// ---- RoomManager

RoomManager* RoomManager::CreateInstance()
{
    delete sRoomMgr;
    sRoomMgr = new (std::nothrow) RoomManager();
    return sRoomMgr;
}

void RoomManager::DestroyInstance(RoomManager* manager) { delete manager; }

void RoomManager::ResetForTest()
{
    DestroyInstance(sRoomMgr);
    RoomScoreConstants::ResetForTest();
}

RoomManager::RoomManager() = default;

RoomManager::~RoomManager()
{
    if (sRoomMgr == this) sRoomMgr = nullptr;
    ResetRoomManager();
    fDiagonals.clear();
}

Room* RoomManager::GetRoom(uint16_t id) const
{
    if (!VALIDROOMID(id)) return nullptr;
    const auto it = fRooms.find(id);
    return it == fRooms.end() ? nullptr : it->second;
}

Room* RoomManager::GetNewRoom(uint16_t id)
{
    Room* room = GetRoom(id);
    if (room) {
        room->Clear();
    } else {
        room = new (std::nothrow) Room(id, this);
        if (!room) return nullptr;
        fRooms[id] = room;
    }
    room->SetUsed(true);
    return room;
}

uint16_t RoomManager::GetMaxRoomId()
{
    uint16_t highest = 0;
    for (const auto& [id, room] : fRooms)
        if (room->Used() && !room->IsOutside()) highest = std::max(highest, id);
    return highest;
}

void RoomManager::ResetRooms()
{
    for (const auto& [id, room] : fRooms)
        if (room->Used()) room->Clear();
    // Old claims must go with the rooms. ProcessDegenerateTile would take a leftover claim by the
    // same id for the other half of the tile and drop the entry.
    fDiagonals.clear();
}

void RoomManager::ClearRoomPartitions()
{
    cXPerson::ForgetCollisionGridObstacles();
    for (const auto& [id, room] : fRooms) room->ClearPartition();
}

void RoomManager::ResetRoomManager()
{
    cXPerson::ForgetCollisionGridObstacles();
    for (const auto& [id, room] : fRooms) delete room;
    fRooms.clear();
}

void RoomManager::ResetRoomStyles()
{
    for (const auto& [id, room] : fRooms) {
        const int32_t style = room->IsOutside() ? 0 : 4;
        room->m_LowestWallStyle = style;
        room->m_LowestRoofStyle = style;
    }
}

void RoomManager::RoomScoreChanged(int32_t id)
{
    Room* const room = GetRoom(uint16_t(id));
    if (!room) return;
    // Both marks are needed: the room's says what to recompute, the manager's lets UpdateRooms
    // start at all.
    room->SetDirty(true);
    areRoomsDirty = true;
}

void RoomManager::RoomLightingChanged(int32_t id) { RoomScoreChanged(id); }

void RoomManager::AllRoomsScoreChanged()
{
    for (const auto& [id, room] : fRooms)
        if (room->Used()) room->SetDirty(true);
    areRoomsDirty = true;
}

void RoomManager::AllRoomsLightingChanged() { AllRoomsScoreChanged(); }

void RoomManager::UpdateRooms()
{
    if (!areRoomsDirty) return;
    ComputeRooms();
    House::PrepareForBudgetWindow();
}

void RoomManager::ComputeRooms()
{
    // ComputeRoom reads the constants too, but the outdoor part below needs them even when no room
    // is dirty; unread, the divisor would be 0.
    RoomScoreConstants::EnsureRead();

    int32_t indoor = 0;
    for (const auto& [id, room] : fRooms) {
        if (room->Used() && room->IsDirty()) {
            const float before = room->GetAmbientLight();
            room->Clear();
            room->SetDirty(false);
            // Clear has just dropped this mark. It must be back before the tiles are walked, or
            // IsOutside would answer false and outdoor tiles would be gathered as indoor ones.
            room->SetUsed(true);
            for (const CTilePt& t : room->GetTileList()) {
                room->CollectTileStats(t);
                room->CollectObjectStats(ObjectIterator(t, ObjectIterator::kAll));
            }
            room->ComputeRoom();
            // Marks the room dirty again, but the flag below is cleared: the
            // room waits for the next change to be recomputed.
            if (room->GetAmbientLight() != before) RoomLightingChanged(id);
        }
        if (room->Used() && !room->IsOutside()) indoor += room->GetArea();
    }

    fOutdoorObjectScore = 0.0f;
    for (const auto& [id, room] : fRooms)
        if (room->Used() && room->IsOutside()) fOutdoorObjectScore += room->BasicScore();
    // An outdoor sum of 60 gives 60 / 3 = 20 with the fallbacks, which stays 20 by day and becomes
    // 0 at dawn or dusk and -30 at night.
    float score = fOutdoorObjectScore / RoomScoreConstants::sOutdoorObjectDivisor;
    switch (TimeOfDayNow()) {
    case kDay: score += RoomScoreConstants::sOutdoorDaylightBonus; break;
    case kNight: score += RoomScoreConstants::sOutdoorNightBonus; break;
    case kDusk:
    case kDawn: score += RoomScoreConstants::sOutdoorDawnDuskBonus; break;
    }
    fOutdoorScore = std::clamp(score, -100.0f, 100.0f);

    if (cSimulator* const sim = GetSimulator()) sim->SetGlobal(27, int16_t(indoor));
    areRoomsDirty = false;
}

// Rooms store their light when computed, so a new hour reaches them only once they are marked
// dirty and computed again.
float RoomManager::GetOutsideAmbientLevel() const
{
    float level = 1.0f;
    switch (TimeOfDayNow()) {
    case kDusk:
    case kDawn: level = 0.5f; break;
    case kNight: level = 0.0f; break;
    default: break;
    }
    return level * OutsideAmbientFactor();
}

float RoomManager::GetRoomEnvironmentScore(uint16_t id) const
{
    Room* const room = GetRoom(id);
    if (!room) return 0.0f;
    return room->IsOutside() ? fOutdoorScore : room->BasicScore();
}

void RoomManager::SetRoomIntensityScale(int32_t id, bool others, float v)
{
    if (!sRoomMgr) return;
    // With others false only the room of that id is touched, with others true each used room but
    // that one. An id no room has, such as -1, then reaches every used room.
    for (const auto& [rid, room] : sRoomMgr->fRooms)
        if (room->Used() && ((rid == id) != others)) room->SetRoomIntensityScale(EVec3(v, v, v));
}

void RoomManager::SetRoomIntensityColorScale(int32_t id, bool others, int32_t channel, float v)
{
    if (!sRoomMgr || channel < 0 || channel > 2) return;
    for (const auto& [rid, room] : sRoomMgr->fRooms) {
        if (!room->Used() || ((rid == id) == others)) continue;
        EVec3 scale = room->GetRoomIntensityScale();
        (channel == 0 ? scale.x : channel == 1 ? scale.y : scale.z) = v;
        room->SetRoomIntensityScale(scale);
    }
}

void RoomManager::ChangeLightingGroup(uint16_t id, uint16_t group)
{
    const Room* const source = GetRoom(id);
    if (!source) return;
    // Copied up front, since the loop changes the source room's own group as well. The whole group
    // moves, not just the given room.
    const uint16_t from = source->GetLightingGroup();
    for (const auto& [rid, room] : fRooms)
        if (room->GetLightingGroup() == from) room->SetLightingGroup(group);
}

bool RoomManager::ProcessDegenerateTile(const CTilePt& t, uint16_t id, Room::Sides side)
{
    static constexpr Room::Sides kOpposite[5] = {Room::kRoomNone, Room::kRoomRight, Room::kRoomAbove, Room::kRoomLeft,
                                                 Room::kRoomBelow};
    const auto it = fDiagonals.find(t);
    if (it == fDiagonals.end()) {
        const Room::Sides other = side >= 0 && side <= 4 ? kOpposite[side] : Room::kRoomNone;
        // The first claim also fills in the far half, with 0xFFFF for its unknown room. If room 3
        // claims the left, the entry reads 3 left, 0xFFFF right; a claim by room 5 then replaces
        // the second part, while another by room 3 removes the entry.
        fDiagonals.emplace(t, std::make_pair(DiagonalNode(id, side), DiagonalNode(0xFFFF, other)));
        return true;
    }
    if (it->second.first.mID == id) {
        fDiagonals.erase(it);
        return false;
    }
    it->second.second = DiagonalNode(id, side);
    return true;
}

bool RoomManager::ResolveDiagonal(const CTilePt& t, uint16_t* id1, uint16_t* id2, Room::Sides* side1,
                                  Room::Sides* side2) const
{
    const auto it = fDiagonals.find(t);
    if (it == fDiagonals.end()) {
        *id1 = *id2 = 0;
        *side1 = *side2 = Room::kRoomNone;
        return false;
    }
    *id1 = it->second.first.mID;
    *side1 = it->second.first.mSide;
    *id2 = it->second.second.mID;
    *side2 = it->second.second.mSide;
    return true;
}

bool RoomManager::ResolveDiagonal(const CTilePt& t, Room** room1, Room** room2, Room::Sides* side1,
                                  Room::Sides* side2) const
{
    const auto it = fDiagonals.find(t);
    if (it == fDiagonals.end()) {
        const cFixedWorld* const world = GetFixedWorld();
        *room1 = *room2 = GetRoom(world ? world->GetRoom(t) : 0);
        *side1 = *side2 = Room::kRoomNone;
        return false;
    }
    *room1 = GetRoom(it->second.first.mID);
    *side1 = it->second.first.mSide;
    // Until a second room has claimed its half, the tile is treated as lying wholly in the first
    // one, with no sides.
    if (VALIDROOMID(it->second.second.mID)) {
        *room2 = GetRoom(it->second.second.mID);
        *side2 = it->second.second.mSide;
    } else {
        *room2 = *room1;
        *side1 = *side2 = Room::kRoomNone;
    }
    return true;
}

uint16_t GetLightRoomID(uint16_t id)
{
    const RoomManager* const manager = RoomManager::GetRoomManager();
    const Room* const room = manager ? manager->GetRoom(id) : nullptr;
    if (!room) return id;
    const Room* const light = manager->GetRoom(room->GetLightingGroup());
    return light ? light->GetRoomID() : id;
}
