// Where an object may go and how far things are: the tile walk that finds
// the nearest free place, the distances between objects (plain, in
// sixteenths, and with penalties for what lies between), and the weather's
// damage through the object's armour.
#include "target/game/simulator/object/cXObject.h"

#include "common/base/core/Numeric.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"

#include <algorithm>

namespace {

// The walk gives up this far out in a negative direction.
constexpr int32_t kSearchLimit = -64;

// Alternates 0, 1, -1, 2, -2, ...
int32_t NextAlternate(int32_t off) { return off > 0 ? -off : 1 - off; }

void SpiralStep(int32_t& xoff, int32_t& yoff)
{
    if (yoff <= -xoff && yoff <= xoff) --xoff;
    else if (yoff <= xoff && yoff > -xoff) --yoff;
    else if (yoff > xoff && yoff >= -xoff) ++xoff;
    else ++yoff;
}

// Compared as integers: a CTilePt would fold a far coordinate onto the lot.
bool IsOnLot(const cFixedWorld& world, int32_t x, int32_t y)
{
    return x >= 0 && x < world.GetXSize() && y >= 0 && y < world.GetYSize();
}

}  // namespace

float ApproxSqrt(float x)
{
    if (x <= 0.0f) return 0.0f;
    float b = 1.0f + 0.05f * x;
    b = 0.5f * (b + x / b);
    b = 0.5f * (b + x / b);
    return b;
}

bool cXObject::FindGoodLocation(const FindGoodLocationParams& fglp, FTilePt* outLoc)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return false;
    int32_t dir = -1;
    fglp.GetDirectionVector(&dir);
    // Only the four axis directions walk a line; any other value (an odd
    // direction would leave the probe where it is for ever) walks the spiral.
    if (dir != 0 && dir != 2 && dir != 4 && dir != 6) dir = -1;
    const int32_t perimeter = 4 * (world->GetXSize() + world->GetYSize());

    FTilePt start;
    int32_t level = fglp.GetLevel();
    if (!fglp.GetStartLocation(&start)) {
        EGlobal::GetCursorPosAsFtile(start);
        if (!IsOnLot(*world, start.x.Integer(), start.y.Integer())) {
            start = FTilePt(world->GetXSize() / 2, world->GetYSize() / 2);
            level = 1;
        }
    }
    const int32_t startX = std::clamp(start.x.Integer(), 1, std::max(1, world->GetXSize() - 2));
    const int32_t startY = std::clamp(start.y.Integer(), 1, std::max(1, world->GetYSize() - 2));
    const uint16_t origRoom = world->GetRoom(CTilePt(startX, startY, level));

    int32_t outTiles = 0;
    int32_t xoff = 0;
    int32_t yoff = 0;
    while (outTiles < perimeter) {
        const int32_t x = startX + xoff;
        const int32_t y = startY + yoff;
        if (!IsOnLot(*world, x, y)) {
            ++outTiles;
        } else {
            outTiles = 0;
            const FTilePt probe(x, y);
            if (ProbeFits(fglp, probe, level, origRoom)) {
                *outLoc = probe;
                return true;
            }
        }
        if (xoff < kSearchLimit || yoff < kSearchLimit) return false;
        if (dir == -1) SpiralStep(xoff, yoff);
        else if (dir == 0 || dir == 4) yoff = NextAlternate(yoff);
        else xoff = NextAlternate(xoff);
    }
    return false;
}

bool cXObject::ProbeFits(const FindGoodLocationParams& fglp, const FTilePt& probe, int32_t level, uint16_t origRoom)
{
    const cFixedWorld* const world = GetFixedWorld();
    const CTilePt tile(probe.x.Integer(), probe.y.Integer(), level);
    if (fglp.GetEditableTilesOnly() && !world->MayEditTile(tile)) return false;
    if (fglp.GetPreferEmptyTiles()) {
        cXObject* const root = GetRootObject(probe, level);
        if (root && !root->IsWindow() && !root->IsStructure() && !root->IsRoof()) return false;
    }
    if (world->GetWall(tile).HasDiagonal()) return false;
    if (fglp.GetStayInRoom() && world->GetRoom(tile) != origRoom) return false;
    return CanPlace(probe, level, nullptr, 0);
}

float cXObject::CalcShortDistance(cXObject* other) const
{
    const float d2 = float(fLocation.SquareDist(other->GetLocation()));
    return ApproxSqrt(d2 * (1.0f / 256.0f));
}

namespace {

// People stand on points; everything else is measured from its tile's centre.
FTilePt MeasuringPoint(cXObject* obj)
{
    FTilePt p = obj->GetLocation();
    cXObject* const container = obj->GetContainer();
    const bool onPoint = container ? container->IsPerson() : obj->IsPerson();
    if (!onPoint) {
        p.x.whole += 8;
        p.y.whole += 8;
    }
    return p;
}

}  // namespace

float cXObject::CalcShortDistanceIn16thsOfTiles(cXObject* other)
{
    return ApproxSqrt(float(MeasuringPoint(this).SquareDist(MeasuringPoint(other))));
}

float cXObject::CalcDistanceWithPentalties(cXObject* other) const
{
    static const float sShortDistanceCutoff = 5.0f;
    static const float sTileDeltaToCheck = 2.0f;
    static const float sImpassiblePenalty = 5.0f;
    static const float sOtherRoomPenalty = 10.0f;

    const float d = CalcShortDistance(other);
    if (d < sShortDistanceCutoff) return d;
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return d;

    const float fromX = float(fLocation.x.whole);
    const float fromY = float(fLocation.y.whole);
    const float toX = float(other->GetLocation().x.whole);
    const float toY = float(other->GetLocation().y.whole);
    // Kept in float: a whole-sixteenth step could round to 0 on the axis the
    // end test watches and never pass the other object.
    const float stepX = sTileDeltaToCheck * (toX - fromX) / d;
    const float stepY = sTileDeltaToCheck * (toY - fromY) / d;
    const bool alongX = toX != fromX;
    const float step = alongX ? stepX : stepY;
    const float target = alongX ? toX : toY;

    float x = fromX + stepX;
    float y = fromY + stepY;
    float penalties = 0.0f;
    // A step of two tiles along the line takes d / 2 samples to pass the
    // other object; the cap only matters where the coordinates are so large
    // that a float step no longer moves the sample.
    const int32_t maxSamples = ConsoleFloatToS32(d / sTileDeltaToCheck) + 2;
    for (int32_t sample = 0; sample < maxSamples; ++sample) {
        const int32_t tx = ConsoleFloatToS32(x) >> 4;
        const int32_t ty = ConsoleFloatToS32(y) >> 4;
        if (IsOnLot(*world, tx, ty)) {
            const CTilePt tile(tx, ty, 1);
            if (world->GetFlags(tile) & 0x10) penalties += sImpassiblePenalty;
            else if (world->GetRoom(tile) != GetRoom()) penalties += sOtherRoomPenalty;
        }
        x += stepX;
        y += stepY;
        const float at = alongX ? x : y;
        if (step > 0.0f ? at > target : at < target) break;
    }
    return d + penalties;
}

void cXObject::CalcArmorAgainstDamage(const Weather::DamageEvent& damage, Weather::Armor& out)
{
    int32_t walls = 0;
    int32_t roof = 0;
    if (IsRoof()) {
    } else if (IsStructure() || IsPortal()) {
        // A part alone, or a chain without a second part, has no walls to
        // speak of.
        cXMTObject* const part = GetMTObject();
        cXMTObject* const first = part ? part->GetFirstMultiTileObject() : nullptr;
        cXMTObject* const next = first ? first->GetNextMultiTileObject() : nullptr;
        walls = first && next && first->GetRoom() != 0 && next->GetRoom() != 0 ? 1 : 0;
    } else {
        const RoomManager* const rooms = RoomManager::GetRoomManager();
        // A room the manager does not know shelters nothing.
        const Room* const room = rooms ? rooms->GetRoom(GetRoom()) : nullptr;
        if (room) {
            walls = room->m_LowestWallStyle;
            roof = room->m_LowestRoofStyle;
            const cFixedWorld* const world = GetFixedWorld();
            const CTilePt tile = GetCTilePt();
            if (roof == 0 && world && !world->OutOfGrid(tile) && world->HasRoof(tile)) roof = 1;
        }
    }
    out = Weather::Armor();
    if (walls > 0 && roof > 0) {
        out.nAmount[0] = damage.nAmount[0];
        out.nAmount[1] = damage.nAmount[1];
        out.nAmount[3] = damage.nAmount[3];
    } else if (walls > 0) {
        out.nAmount[0] = int16_t(damage.nAmount[0] / 2);
    } else if (roof > 0) {
        out.nAmount[1] = damage.nAmount[1];
        out.nAmount[3] = damage.nAmount[3];
    }
}

void cXObject::ApplyDamage(const Weather::DamageEvent& damage, int16_t nArmorMultiplier)
{
    if (GetTreeID(kOEP_weatherEffects) == 0) return;
    Weather::Armor armor;
    CalcArmorAgainstDamage(damage, armor);
    int16_t params[8] = {};
    const int32_t limit = int32_t(nArmorMultiplier) * 255;
    for (int32_t k = 0; k < 3; ++k)
        if (armor.nAmount[k] < limit)
            params[0] = int16_t(std::max(0, params[0] + damage.nAmount[k] - armor.nAmount[k]));
    if (params[0] > 0) RunTree(kOEP_weatherEffects, 0, params);
}
