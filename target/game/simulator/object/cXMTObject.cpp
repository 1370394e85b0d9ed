#include "target/game/simulator/object/cXMTObject.h"

#include "target/game/EGlobal.h"
#include "target/game/GameData.h"
#include "target/game/simulator/core/PlacementError.h"
#include "target/game/simulator/core/cFixedWorld.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/utility/TileDirection.h"

namespace {
using DL = ObjDefinitionLayout;
}  // namespace

cXMTObject::cXMTObject(ObjSelector* sel, cXMTObject* lead, ObjectModule* module) : cXObject(sel, module)
{
    setMTObject(this);
    SetLeader(lead);
}

cXMTObject::~cXMTObject() { RemoveFromChain(); }

int32_t cXMTObject::ChainLimit() const { return fModule ? fModule->GetNumObjects() + 1 : 64; }

void cXMTObject::SetLeader(cXMTObject* lead)
{
    fLeadObject = lead;
    fMultiNext = nullptr;
    if (!lead || lead == this) return;
    cXMTObject* last = lead;
    for (int32_t guard = 0; last->fMultiNext && guard < ChainLimit(); ++guard) last = last->fMultiNext;
    last->fMultiNext = this;
}

void cXMTObject::RemoveFromChain()
{
    if (fLeadObject && fLeadObject != this) {
        cXMTObject* p = fLeadObject;
        for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
            if (p->fMultiNext == this) {
                p->fMultiNext = fMultiNext;
                break;
            }
        }
    } else if (cXMTObject* const heir = fMultiNext) {
        cXMTObject* p = heir;
        for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) p->fLeadObject = heir;
        heir->fLeadObject = nullptr;
    }
    fMultiNext = nullptr;
    fLeadObject = nullptr;
}

void cXMTObject::Initialize()
{
    cXObject::Initialize();
    if (!fDef) return;
    ObjSelector::GetMultiTileOffsets(fDef.Get<DL::subIndex>(), &fNormXOff, &fNormYOff);
    fNormLevelOff = fDef.Get<DL::levelOffset>();
}

void cXMTObject::AssignOffsets()
{
    cXMTObject* const lead = GetFirstMultiTileObject();
    const int32_t direction = lead->GetDirecion();
    cXMTObject* p = lead;
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
        p->fXOff = p->fNormXOff - lead->fNormXOff;
        p->fYOff = p->fNormYOff - lead->fNormYOff;
        p->fLevelOff = p->fNormLevelOff - lead->fNormLevelOff;
        CardinalRotateCoords(direction, p->fXOff, p->fYOff);
    }
}

FTilePt cXMTObject::BaseOf(const FTilePt& loc) const
{
    FTilePt base = loc;
    base -= FTilePt(fXOff, fYOff);
    return base;
}

bool cXMTObject::IsPartOfMe(cXObject* o)
{
    cXMTObject* p = GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext)
        if (p == o) return true;
    return false;
}

void cXMTObject::GetNumTiles(int32_t& w, int32_t& h)
{
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    cXMTObject* p = GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
        minX = p->fXOff < minX ? p->fXOff : minX;
        maxX = p->fXOff > maxX ? p->fXOff : maxX;
        minY = p->fYOff < minY ? p->fYOff : minY;
        maxY = p->fYOff > maxY ? p->fYOff : maxY;
    }
    w = maxX - minX + 1;
    h = maxY - minY + 1;
}

bool cXMTObject::CanPlace(const FTilePt& newLoc0, int32_t inLevel, cXObject* ontop, int32_t slotNum)
{
    if (ontop) {
        gPlacementError = 16;
        return false;
    }
    const FTilePt base = BaseOf(newLoc0);
    const int32_t baseLevel = inLevel - fLevelOff;
    cFixedWorld* const world = GetFixedWorld();
    if (world->OutOfBounds(CTilePt(base.x.Integer(), base.y.Integer(), 0))) {
        gPlacementError = 1;
        return false;
    }
    const bool anywhere = GameData::IsAuthorMode() || EGlobal::Cheats.m_cheatEnableAllObjectsMoveable;
    int32_t error = 0;
    cXMTObject* p = GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
        FTilePt where = base;
        where += FTilePt(p->fXOff, p->fYOff);
        PlacementSpec spec(where, baseLevel + p->fLevelOff, nullptr, slotNum);
        if (!p->TestPlace(&spec)) {
            // Codes 30 and 31 outrank the others, though no test gives them yet.
            if (error == 0 || gPlacementError == 30 || gPlacementError == 31) error = gPlacementError;
            continue;
        }
        if (anywhere) continue;
        const bool partTile = (world->GetFlags(CTilePt(where.x.Integer(), where.y.Integer(), 1)) & 0x01) != 0;
        if (!partTile && !(p->GetData(42) & 0x2000) && error == 0) {
            error = 20;
            break;
        }
    }
    if (error) {
        gPlacementError = error;
        return false;
    }
    return true;
}

void cXMTObject::Place(const FTilePt& loc, int32_t level, cXObject* container, int32_t slot)
{
    const FTilePt base = BaseOf(loc);
    const int32_t baseLevel = level - fLevelOff;
    cFixedWorld* const world = GetFixedWorld();
    cXMTObject* const first = GetFirstMultiTileObject();
    cXMTObject* p = first;
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
        FTilePt where = base;
        where += FTilePt(p->fXOff, p->fYOff);
        if (world->OutOfBounds(CTilePt(where.x.Integer(), where.y.Integer(), 0))) p->cXObject::Pickup();
        else p->cXObject::Place(where, baseLevel + p->fLevelOff, container, slot);
    }
    p = first;
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) p->RunTree(kOEP_placement, 0, nullptr);
}

void cXMTObject::Pickup()
{
    cXMTObject* const first = GetFirstMultiTileObject();
    cXMTObject* p = first;
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) p->RunTree(kOEP_pickup, 0, nullptr);
    p = first;
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) p->cXObject::Pickup();
}

void cXMTObject::Turn(int32_t notches)
{
    const int32_t d = (notches * GetData(23)) & 7;
    if (d == 0) return;
    const FTilePt location = GetLocation();
    const int32_t level = GetLevel();
    Pickup();
    auto turnAll = [this](int32_t by) {
        cXMTObject* p = GetFirstMultiTileObject();
        for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext)
            p->SetData(1, int16_t((p->GetDirecion() + by) & 7));
        AssignOffsets();
    };
    turnAll(d);
    const bool inLot = !GetFixedWorld()->OutOfBounds(CTilePt(location.x.Integer(), location.y.Integer(), 0));
    if (!CanPlace(location, level, nullptr, 0) && inLot) turnAll(-d);
    if (CanPlace(location, level, nullptr, 0)) Place(location, level, nullptr, 0);
}

ObjectIterator ObjectsAtTile(const FTilePt& loc, int32_t level)
{
    return ObjectIterator(CTilePt(loc.x.Integer(), loc.y.Integer(), level));
}
