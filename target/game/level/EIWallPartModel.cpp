// How a wall piece chooses its model: the end tests that give its end-cap
// variant, and the door, window, diagonal or plain row it takes the variant
// from.
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/GameData.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/ObjectIterator.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/qdata/ObjDefinition.h"
#include "target/game/simulator/objectdata/ObjSelector.h"

#include <cmath>

using namespace wall_tables;

namespace {

constexpr float kHalfPi = 1.5707963267948966f;

// A wall (not a fence) on the tile at an offset from the piece's tile.
struct Probe {
    int8_t dx, dy;
    int32_t seg;
};

struct EndTest {
    Probe joined[4];
    int32_t joinedCount;
    Probe extension[2];
    int32_t extensionCount;
    uint8_t extensionBit, capBit;
};

constexpr int32_t TL = kTopLeft, TR = kTopRight, BR = kBottomRight, BL = kBottomLeft, HD = kHorizDiag, VD = kVertDiag;

// Two ends per index; an end is joined when a joining wall exists, else
// extended when an extension wall exists, else capped.
constexpr EndTest kEndTests[8][2] = {
    {{{{0, 0, TR}, {0, -1, TL}, {-1, -1, VD}, {0, -1, HD}}, 4, {{-1, 0, TR}}, 1, 1, 4},
     {{{0, 0, BL}, {0, 1, TL}, {0, 1, VD}, {-1, 1, HD}}, 4, {{-1, 0, BL}}, 1, 2, 8}},
    {{{{0, 0, BR}, {1, 0, VD}, {1, -1, HD}, {1, 0, TR}}, 4, {{0, -1, BR}}, 1, 1, 4},
     {{{0, 0, TL}, {-1, -1, VD}, {-1, 0, HD}, {-1, 0, TR}}, 4, {{0, -1, TL}}, 1, 2, 8}},
    {{{{0, 0, TR}, {0, -1, VD}, {1, -1, HD}, {0, -1, BR}}, 4, {{1, 0, TR}}, 1, 2, 8},
     {{{0, 0, BL}, {1, 1, VD}, {0, 1, HD}, {0, 1, BR}}, 4, {{1, 0, BL}}, 1, 1, 4}},
    {{{{0, 0, BR}, {1, 1, VD}, {1, 0, HD}, {1, 0, BL}}, 4, {{0, 1, BR}}, 1, 2, 8},
     {{{0, 0, TL}, {-1, 0, VD}, {-1, 1, HD}, {-1, 0, BL}}, 4, {{0, 1, TL}}, 1, 1, 4}},
    {{{{1, -1, HD}, {1, -1, TL}, {0, -1, VD}}, 3, {{1, 0, VD}, {1, -1, BL}}, 2, 2, 8},
     {{{-1, 1, HD}, {-1, 1, TR}, {-1, 0, VD}}, 3, {{0, 1, VD}, {-1, 1, BR}}, 2, 1, 4}},
    {{{{0, -1, HD}, {-1, -1, BR}, {-1, -1, VD}}, 3, {{-1, 0, HD}, {-1, -1, BL}}, 2, 1, 4},
     {{{1, 0, HD}, {1, 1, TR}, {1, 1, VD}}, 3, {{0, 1, HD}, {1, 1, TL}}, 2, 2, 8}},
    {{{{-1, 1, HD}, {-1, 1, BR}, {0, 1, VD}}, 3, {{-1, 0, VD}, {-1, 1, TR}}, 2, 2, 8},
     {{{1, -1, HD}, {1, -1, BL}, {1, 0, VD}}, 3, {{0, -1, VD}, {1, -1, TL}}, 2, 1, 4}},
    {{{{0, 1, HD}, {1, 1, TL}, {1, 1, VD}}, 3, {{1, 0, HD}, {1, 1, TR}}, 2, 1, 4},
     {{{-1, 0, HD}, {-1, -1, BL}, {-1, -1, VD}}, 3, {{0, -1, HD}, {-1, -1, BR}}, 2, 2, 8}},
};

bool AnyWall(const cFixedWorld& world, const CTilePt& at, const Probe* probes, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const CTilePt t(at.mX + probes[i].dx, at.mY + probes[i].dy, 1);
        if (world.GetWall(t).HasWallNotFence(probes[i].seg)) return true;
    }
    return false;
}

int32_t Log2(int32_t seg)
{
    int32_t i = 0;
    while (seg > 1) {
        seg >>= 1;
        ++i;
    }
    return i;
}

bool HasPortal(cXObject* o) { return o && o->GetPortal() != nullptr; }

int32_t CustomWallStyle(const cXObject* o)
{
    return o->GetDef().Get<ObjDefinitionLayout::customWallStyleID>();
}

// The first object of the tile with a portal, or the last one visited.
cXObject* FindDoorObject(const CTilePt& point)
{
    cXObject* last = nullptr;
    for (ObjectIterator it(point); !it.finished(); ++it) {
        last = *it;
        if (HasPortal(last)) return last;
    }
    return last;
}

// The first object of the tile with a portal whose window continues across
// the segment (a portal of the same master type on the adjacent tile); or
// the last object visited.
cXObject* FindWindowObject(const CTilePt& point, int32_t seg)
{
    CTilePt across = point;
    TileWalls::GetAdjacentTile(seg, &across);
    cXObject* last = nullptr;
    for (ObjectIterator it(point); !it.finished(); ++it) {
        last = *it;
        if (!HasPortal(last)) continue;
        ObjSelector* const master = last->GetSelector() ? last->GetSelector()->GetMasterSelector() : nullptr;
        for (ObjectIterator other(across); !other.finished(); ++other) {
            cXObject* const o = *other;
            if (!HasPortal(o)) continue;
            ObjSelector* const otherMaster = o->GetSelector() ? o->GetSelector()->GetMasterSelector() : nullptr;
            if (otherMaster == master) return last;
        }
    }
    return last;
}

void GivePortalType(cXObject* o, int32_t row)
{
    if (IVokInstance* const drawable = o->GetIVokInstance())
        drawable->SetPortalType(EPortalType(WallTableAt(row, kPortalColumn)));
}

}  // namespace

uint8_t EIWallPart::EndMask(const CTilePt& point, int32_t index)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world || index < 0 || index >= 8) return 0;
    uint8_t mask = 0;
    for (const EndTest& end : kEndTests[index]) {
        if (AnyWall(*world, point, end.joined, end.joinedCount)) continue;
        mask |= AnyWall(*world, point, end.extension, end.extensionCount) ? end.extensionBit : end.capBit;
    }
    return mask;
}

bool EIWallPart::GetWallModelId(const CTilePt& point, TileWalls& walls, TileWallsSegment seg,
                                DiagonalSideSelector side, float& rotAngle)
{
    int32_t index = Log2(seg);
    if (side == kRight || side == kBottom) index += 2;
    const int32_t variant = GetWallType(EndMask(point, index));
    rotAngle = -kHalfPi * float(index);

    const int32_t style = walls.GetStyle(seg);
    m_wallModelId = WallTableAt(0, variant);
    if (IsDoorStyle(style)) {
        cXObject* const o = FindDoorObject(point);
        if (HasPortal(o)) {
            const int32_t e = CustomWallStyle(o);
            // A style the table has no row for takes the plain wall rather
            // than another row's model.
            if (e >= 0 && e < kDoorStyles) {
                m_wallModelId = WallTableAt(kFirstDoorRow + e, variant);
                GivePortalType(o, kFirstDoorRow + e);
            } else if (IVokInstance* const drawable = o->GetIVokInstance()) {
                drawable->SetPortalType(ePortalNone);
            }
        } else if (o) {
            walls.SetStyle(kNormalStyle, seg);
        }
    } else if (IsWindowStyle(style)) {
        cXObject* const o = FindWindowObject(point, seg);
        if (!HasPortal(o)) {
            if (o && GameData::IsAuthorMode()) walls.SetStyle(kNormalStyle, seg);
        } else {
            const int32_t e = CustomWallStyle(o);
            if (e >= 0 && e < kWindowStyles) {
                m_wallModelId = WallTableAt(kFirstWindowRow + e, variant);
                GivePortalType(o, kFirstWindowRow + e);
                m_bIsWindow = true;
            } else if (IVokInstance* const drawable = o->GetIVokInstance()) {
                drawable->SetPortalType(ePortalNone);
            }
        }
    } else if (walls.HasDiagonal()) {
        m_wallModelId = DiagWallTableAt(variant);
    }
    return _modelman.IsValid(m_wallModelId) || _modelman.IsLoaded(m_wallModelId);
}
