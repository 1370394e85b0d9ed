// Where an object model stands: on its tile, against a wall, over several
// tiles, as a counter with a top over its sink, as a stretched hedge, in a
// container's slot or in a hand, and following a holder every frame.
// Placements are in lot coordinates; the last step exchanges x and y.
#include "target/game/level/IVoksObjectModel.h"

#include "common/base/core/MathUtil.h"
#include "common/engine/resource/ERModel.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/SpriteTables.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EILight.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/EIObjTileBoundRect.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/ERoom.h"
#include "target/game/simulator/object/ObjectIterator.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPortal.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/utility/WorldCoordinates.h"

#include <cmath>
#include <new>

namespace {

constexpr float kWallInset = 0.45f;
constexpr float kHedgeStretch = 1.32f;
// One sixteenth: a slot offset of 8 becomes 8 * 0.0625 = 0.5 in lot units.
constexpr float kSlotUnit = 0.0625f;
// A containment cycle from a damaged save would walk for ever.
constexpr int32_t kMaxContainerWalk = 64;
// The parts' links come from saves too; no object covers more tiles.
constexpr int32_t kMaxParts = 64 * 64;
constexpr uint32_t kHedgeModel = 0xBFB9EE2A;

// A missing house gives a zero offset, so callers can add the result without a test.
EVec2 HouseOff(const EHouse* house) { return house ? house->GetHouseOff() : EVec2(0.0f, 0.0f); }

bool IsPersonHolder(const cXObject* holder) { return holder && holder->GetEZadPerson() != nullptr; }

SAnimator2* AnimatorOf(cXObject* holder)
{
    cXPerson* const person = holder ? holder->GetPerson() : nullptr;
    return person ? person->GetSAnimator() : nullptr;
}

IVokInstance* DrawableOf(cXObject* obj) { return obj ? obj->GetIVokInstance() : nullptr; }

bool TurnsWithBone(const cXObject* obj)
{
    // The definition's field is a negative, so zero means the object does turn with the bone. An
    // object with no definition does not turn.
    const ObjDefinition def = obj->GetDef();
    return def && def.Get<ObjDefinitionLayout::shouldNotUseBoneOrientation>() == 0;
}

uint32_t CarryFlags(const cXObject* obj)
{
    return IVokInstance::kCarry | (TurnsWithBone(obj) ? IVokInstance::kTurnsWithBone : 0u);
}

// The identity turned by theta, then moved to pos, x and y exchanged.
EMat4 TileMatrix(float theta, const EVec3& pos)
{
    EMat4 m;
    m.Id();
    m.RotateZ(theta);
    m.PostTranslate(pos);
    m.SwapXY();
    return m;
}

// The chain of a multi-tile object's parts, from its lead.
template <class Fn>
void ForEachPart(cXObject* obj, Fn fn)
{
    // An object with no multi-tile side visits nothing, and the walk stops after kMaxParts parts
    // even if the links form a ring.
    cXMTObject* const mt = obj->GetMTObject();
    if (!mt) return;
    int32_t left = kMaxParts;
    for (cXMTObject* part = mt->GetFirstMultiTileObject(); part && left-- > 0; part = part->GetNextMultiTileObject())
        fn(part);
}

// The centre of the rectangle of the object's tile grown by every part's.
EVec2 PartsCentre(cXObject* obj)
{
    // The rectangle starts from the object's own tile, so it is never empty, even when there are
    // no parts to add.
    EIObjTileBoundRect rect(obj->GetCTilePt());
    ForEachPart(obj, [&rect](cXMTObject* part) { rect.AddTilePt(part->GetCTilePt()); });
    EVec2 c;
    rect.GetCenter(c);
    return c;
}

bool IsDynamicMT(cXObject* obj)
{
    cXMTObject* const mt = obj->GetMTObject();
    return mt && mt->IsDynamic();
}

bool InsideWorldInclusive(const CTilePt& t)
{
    // Both ends count as inside: in a world 64 tiles wide, x from 0 to 64 passes. With no world
    // nothing is inside.
    const cFixedWorld* const world = GetFixedWorld();
    return world && t.GetX() >= 0 && t.GetX() <= world->GetXSize() && t.GetY() >= 0 && t.GetY() <= world->GetYSize();
}

bool AnyHedgeOn(const CTilePt& t)
{
    for (ObjectIterator it(t); !it.finished(); ++it)
        if (IsShrubId(*it)) return true;
    return false;
}

// The first of the tile's segments in the style, 0 for none.
int32_t SegmentInStyle(const TileWalls& walls, int32_t style)
{
    for (int32_t seg = walls.First(); seg != 0; seg = walls.Next(seg))
        if (walls.GetStyle(seg) == style) return seg;
    return 0;
}

// The wall piece a door or window sits in: on its tile, the segment it needs
// or else the first segment cut in its wall style. False, with piece left
// alone, when the tile is outside the world or no segment fits; a segment
// the walls hold no straight piece for (a diagonal) gives null.
bool FindPortalWall(cXObject* obj, const ERoom& walls, EIWallPart*& piece)
{
    const cFixedWorld* const world = GetFixedWorld();
    CTilePt tile = obj->GetCTilePt();
    if (!world || world->OutOfBounds(tile)) return false;
    int32_t seg = obj->GetRequiredSegment();
    const cXPortal* const portal = obj->GetPortal();
    // The style search runs only when the object names no segment of its own. An object that is
    // not a portal then still has segment 0 and fails below.
    if (seg == 0 && portal) seg = SegmentInStyle(world->GetWall(tile), portal->GetWallStyle());
    if (seg == 0) return false;
    piece = walls.GetWallFromTileAndSegment(TileWallsSegment(seg), tile);
    return true;
}

const ERoom* WallsOf(const EHouse* house) { return house ? house->GetWallMan() : nullptr; }

}  // namespace

// Only the first state's model is compared, so the graphic the object shows at the moment does not
// matter. A null object, or one without selector or resource data, is not a hedge.
bool IsShrubId(cXObject* obj)
{
    const ObjSelector* const sel = obj ? obj->GetSelector() : nullptr;
    const ResData data = sel ? sel->GetResData() : ResData();
    if (!data) return false;
    const VECTOR<ObjAnimDef> states = data.objectStates();
    return states.size() > 0 && states[0].GetModelID() == kHedgeModel;
}

bool IVoksCounterTopObject::IsSinkId(cXObject* obj)
{
    const ObjSelector* const sel = obj ? obj->GetSelector() : nullptr;
    const ResData data = sel ? sel->GetResData() : ResData();
    return data && data.Get<ResDataLayout::bIsSink>() != 0;
}

void IVoksObjectModel::SetObjOrient()
{
    const float theta = Heading(m_pXOb ? m_pXOb->GetData(kDirectionField) : 0);
    // ApplyMatrix returns early when there is no model, and then this is the rotation that stays.
    // With a model, it is replaced by the one read back from the finished matrix.
    m_fRot = theta;
    const EVec2 off = HouseOff(m_pEHouse);
    const CTilePt tile = m_pXOb ? m_pXOb->GetCTilePt() : CTilePt();
    ApplyMatrix(theta, EVec3(off.x + tile.GetXf(), off.y + tile.GetYf(), 0.0f), EVec3(1.0f));
}

// The common last stage of placement. It builds the matrix from scale, turn and position, corrects
// it for a hand or a container, stores it, and then refreshes what depends on it: bounds,
// animation, sub-models, light and level. vPos is in lot coordinates with the house offset already
// added.
void IVoksObjectModel::ApplyMatrix(float ftheta, const EVec3& vPos, const EVec3& vScale)
{
    if (!HasModel()) return;
    if (m_pXOb && m_pXOb->IsPortal()) {
        EMat4 m;
        m.Id();
        m.PostRotateZ(ftheta);
        m.PostTranslate(vPos);
        const cFixedWorld* const world = GetFixedWorld();
        // The two sides of a door or window are found by sending points half a tile either way
        // along its y axis through the same turn and move. With no turn and vPos (10.5, 5.5) they
        // are (10.5, 6) and (10.5, 5). This matrix is not exchanged, because the room lookup takes
        // lot coordinates.
        const CTilePt a(EVec3(0.0f, 0.5f, 0.0f) * m);
        const CTilePt b(EVec3(0.0f, -0.5f, 0.0f) * m);
        const uintptr_t roomA = world ? world->ResolveRoomID(FTilePt(a.GetX(), a.GetY()), 1) : 0;
        const uintptr_t roomB = world ? world->ResolveRoomID(FTilePt(b.GetX(), b.GetY()), 1) : 0;
        RegisterThisSideFn(roomA, PortalRoom);
        RegisterOtherSideFn(roomB, PortalRoom);
    }
    hold_ftheta = ftheta;
    hold_vScale = vScale;

    const EHouse* const cur = GetULMGlobals()->_pCurHouse;
    const EVec2 curOff = HouseOff(cur);
    // The house offset is taken off again because the world's room grid is indexed by plain lot
    // tiles.
    const CTilePt at(vPos.x - curOff.x, vPos.y - curOff.y, 1);
    const cFixedWorld* const world = GetFixedWorld();
    uint16_t roomId = 0;
    // The bounds are tighter than the world by a tile at the low end: in a world 64 wide x must
    // lie in 1 to 63. Other positions ask for room 0, and if no room is found the object counts as
    // outside.
    if (world && at.GetX() >= 1 && at.GetX() <= world->GetXSize() - 1 && at.GetY() >= 1 &&
        at.GetY() <= world->GetYSize() - 1)
        roomId = world->GetRoom(at);
    const RoomManager* const rooms = RoomManager::GetRoomManager();
    Room* const room = rooms ? rooms->GetRoom(roomId) : nullptr;
    m_bAmOutside = room ? room->IsOutside() : true;

    EMat4 m;
    m.Id();
    // Scaling comes before the turn, so hold_vScale stretches along the model's own axes and not
    // along those of the lot. IShrubObject relies on this.
    m.Scale(hold_vScale);
    m.PostRotateZ(ftheta);
    m.PostTranslate(vPos);
    m.SwapXY();

    // Only objects whose height mask has the hand bit take this path. The flags set here are what
    // FollowHolder later reads to choose how to follow.
    if (m_pXOb && (m_pXOb->GetData(kHeightMaskField) & ObjectSlot::GetHeightMask(kHeightHand)) != 0) {
        cXObject* const holder = m_pXOb->GetObjectFromID(m_pXOb->GetData(kHolderField));
        if (IsPersonHolder(holder)) {
            m_cursFlags |= CarryFlags(m_pXOb);
            cXObject* inner = m_pXOb;
            for (int32_t n = 0; n < kMaxContainerWalk; ++n) {
                // The chain of things in slot 0 is carried along too. Each gets its flags before
                // its own SetObjOrient, which may read them, and one without a drawable is passed
                // over while the walk goes on inside it.
                inner = inner->GetContainedObject(0);
                if (!inner) break;
                IVokInstance* const drawable = DrawableOf(inner);
                if (!drawable) continue;
                drawable->SetCursFlags(m_cursFlags | CarryFlags(inner));
                drawable->SetObjOrient();
            }
        } else if (holder) {
            IVokInstance* const drawable = DrawableOf(holder);
            // A holder that is not a person passes the carry flags on only if it is itself held or
            // has animation nodes to follow.
            if (drawable && ((drawable->GetFlags() & kHeld) != 0 || drawable->GetAnimController()->GetNodeCount() > 0))
                m_cursFlags |= CarryFlags(m_pXOb);
        }
        // Replaces the height rather than adding to it. GetHeightOffset gives 0 for a holder that
        // is not a person, so such an object starts at floor level here.
        m[3][2] = GetHeightOffset();
    }

    // Walks outwards from the object through its containers, adding each slot's offset and then
    // turning the sum by that container's heading, so an inner offset also turns with the outer
    // containers. Multi-tile objects keep the position they were given.
    if (m_pXOb && m_pXOb->GetContainer() && !m_pXOb->IsMultiTile()) {
        EVec3 offset(0.0f);
        float alt = 0.0f;
        cXObject* current = m_pXOb;
        for (int32_t n = 0; n < kMaxContainerWalk; ++n) {
            cXObject* const container = current->GetContainer();
            if (!container) break;
            if (const ObjectSlot* const slot = container->GetObjectSlot(current->GetContainedSlotNum())) {
                offset.x += slot->GetXOffset() * kSlotUnit;
                offset.y += slot->GetYOffset() * kSlotUnit;
                alt += slot->GetAltOffset();
            }
            EMat4 turn;
            turn.Id();
            // The heading is negated because m already has x and y exchanged, and exchanging two
            // axes reverses the sense of a turn.
            turn.RotateZ(-Heading(container->GetData(kDirectionField)));
            offset = turn.VectorRotate(offset);
            current = container;
        }
        // Altitudes are summed in slot units and converted once at the end. The turns are about z,
        // so they could not have changed the height.
        offset.z = AltToWorld(alt);
        m.PostTranslate(offset);
    }

    // Must come before the bounds, sub-models and light below, since they work from the stored
    // orientation and not from m.
    SetOrient(m);

    const ResData data = TypeData();
    if (data && data.ulmcharacterID() != 0) {
        if (const ERModel* const model = GetModel()) {
            EBound3 box;
            model->CalcOrientedBoundBox(m_mOrient, box);
            // The sphere is taken from the tight box, before the box grows. The next two lines add
            // half a tile on each side in x and y, so a box from 2 to 3 becomes 1.5 to 3.5, while
            // its height stays.
            box.CalcBoundSphere(m_instanceData.m_boundSphere);
            box += box.vMin - EVec3(0.5f, 0.5f, 0.0f);
            box += box.vMax + EVec3(0.5f, 0.5f, 0.0f);
            SetBounds(box);
        }
        m_AC.Enable(true, m);
        m_bAnimSleep = false;
    }

    float pitch = 0.0f;
    float roll = 0.0f;
    // Rotation and position are read back from the finished matrix, so they include slot and hand
    // offsets and are in exchanged axes. CalcOrient depends on that.
    m.GetHPR(m_fRot, pitch, roll);
    m_vPos = EVec3(m[3][0], m[3][1], m[3][2]);
    OrientSubObjects();
    PlaceBulb();
    if (ERLevel* const level = GetLevel()) level->NotifyInstanceMoved(this);
}

void IVoksObjectModel::PlaceBulb()
{
    const ResData data = TypeData();
    const ObjLightDef def = data ? data.pLightDef() : ObjLightDef();
    if (!m_pLightBulb || !def) return;
    using L = ObjLightDefLayout;
    const EMat4& o = GetOrient();
    // The offset is a point in the model's space, so the full matrix both turns and moves it.
    const EVec3 at = EVec3(def.Get<L::m_vOffx>(), def.Get<L::m_vOffy>(), def.Get<L::m_vOffz>()) * o;
    if (def.Get<L::m_lightType>() == E_OBJ_POINT_LIGHT) {
        auto* const point = dynamic_cast<EIPointLight*>(m_pLightBulb);
        if (point) point->SetPosition(at);
    } else if (def.Get<L::m_lightType>() == E_OBJ_SPOT_LIGHT) {
        auto* const spot = dynamic_cast<EISpotLight*>(m_pLightBulb);
        if (!spot) return;
        spot->m_vPos = at;
        // A direction is only turned, never moved. It is normalised afterwards because the
        // orientation can carry a scale.
        EVec3 dir = o.VectorRotate(EVec3(def.Get<L::m_vDirSpotx>(), def.Get<L::m_vDirSpoty>(), def.Get<L::m_vDirSpotz>()));
        dir.Normalize();
        spot->m_vDir = dir;
    } else {
        // Other light types keep their state and skip the Init that follows a move.
        return;
    }
    m_pLightBulb->Init();
}

float IVoksObjectModel::GetHeightOffset() const
{
    if (m_bSubModel || !m_pXOb) return 0.0f;
    cXObject* const holder = m_pXOb->GetObjectFromID(m_pXOb->GetData(kHolderField));
    const SAnimator2* const animator = IsPersonHolder(holder) ? AnimatorOf(holder) : nullptr;
    if (!animator) return 0.0f;
    EVec3 hand(0.0f);
    animator->GetBonePos(SAnimator::kRightHandBoneID, hand);
    // The hand height is held between 0 and 1: 0.8 stays 0.8, 1.4 becomes 1, and 0.001 or less
    // counts as the floor.
    return hand.z > 0.001f ? (hand.z < 1.0f ? hand.z : 1.0f) : 0.0f;
}

void IVoksObjectModel::OrientSubObjects()
{
    for (auto it = m_subModelList.Head(); it; it = m_subModelList.Next(it))
        if (IVokInstance* const sub = m_subModelList.GetData(it)) sub->OrientSubObject(m_pXOb);
}

// Places a sub-model straight from its object's tile and direction. It bypasses ApplyMatrix, so it
// does no room lookup, container walk or level notice.
void IVoksObjectModel::OrentSubObject()
{
    const EVec2 off = HouseOff(m_pEHouse);
    const CTilePt tile = m_pXOb ? m_pXOb->GetCTilePt() : CTilePt();
    const float theta = Heading(m_pXOb ? m_pXOb->GetData(kDirectionField) : 0);
    SetOrient(TileMatrix(theta, EVec3(off.x + tile.GetXf(), off.y + tile.GetYf(), 0.0f)));
    Init();
}

void IVoksObjectModel::CalcOrient()
{
    EMat4 m;
    m.Id();
    m.RotateZ(m_fRot);
    m.PostTranslate(m_vPos);
    // Negating both x and y is a half turn about z, applied before the rotation. There is no
    // SwapXY, because m_vPos and m_fRot were read back from a matrix already exchanged.
    m.PreScale(-1.0f, -1.0f, 1.0f);
    SetOrient(m);
}

void IVoksObjectModel::SetWallForPortal()
{
    // Cleared first because FindPortalWall leaves the piece alone when it fails, and an old wall
    // would otherwise survive.
    m_pWall = nullptr;
    const ERoom* const walls = WallsOf(m_pEHouse);
    if (m_pXOb && m_pXOb->IsPortal() && walls) FindPortalWall(m_pXOb, *walls, m_pWall);
}

int32_t IVoksObjectModel::GetAdjacentRoom(bool reset)
{
    // The wall found is kept between calls, so a caller must pass reset after walls change to
    // force a new lookup. The result is -1 for an object that is not a portal or has no wall
    // piece.
    if (reset) m_pWall = nullptr;
    if (!m_pXOb || !m_pXOb->IsPortal()) return -1;
    if (!m_pWall) SetWallForPortal();
    return m_pWall ? m_pWall->GetAdjacentRoom() : -1;
}

void IVoksObjectModel::FollowCarriedContainer()
{
    cXObject* const container = m_pXOb->GetContainer();
    IVokInstance* const drawable = DrawableOf(container);
    if (!drawable || (drawable->GetFlags() & kHeld) == 0) return;
    // The container is known to be non-null here, since DrawableOf gives null for a null one. Only
    // its position is copied below; this object keeps its own rotation.
    if (!IsPersonHolder(container->GetContainer())) return;
    EMat4 m = GetOrient();
    EVec3 at;
    drawable->GetPos(at);
    m[3][0] = at.x;
    m[3][1] = at.y;
    m[3][2] = at.z;
    SetOrient(m);
}

// Picks one of three ways to follow: a person's hand, an animation node of the holder, or the top
// of a still holder. Needs a valid m_pXOb whenever the held flag is set.
void IVoksObjectModel::FollowHolder()
{
    if ((m_cursFlags & kHeld) == 0) return;
    cXObject* const holder = m_pXOb->GetObjectFromID(m_pXOb->GetData(kHolderField));
    bool turn = false;
    if (holder && (m_cursFlags & kHeldByHolder) != 0) {
        IVokInstance* const drawable = DrawableOf(holder);
        SAnimator2* const animator = AnimatorOf(holder);
        if (IsPersonHolder(holder) && animator) {
            EVec3 dir(0.0f);
            EMat4 hand;
            animator->GetCarryHandPosAndDir(m_vPos, dir, hand, uint32_t(m_pXOb->GetData(kCarrySlotField)));
            hand.PreScale(-1.0f, 1.0f, 1.0f);
            SetOrient(hand);
            // The hand's direction adds to the object's own heading: a direction of (0, 1) adds a
            // quarter turn. This value matters when the object does not turn with the bone, as
            // CalcOrient then rebuilds the matrix from it.
            m_fRot = Heading(m_pXOb->GetData(kDirectionField)) + std::atan2(dir.y, dir.x);
            turn = (m_cursFlags & kTurnsWithBone) != 0;
        } else if (drawable && drawable->GetAnimController()->GetNodeCount() > 0) {
            EAnimController* const ac = drawable->GetAnimController();
            const ObjectSlot* const slot = holder->GetObjectSlot(m_pXOb->GetContainedSlotNum());
            const EVec3 offset = slot ? EVec3(slot->GetXOffset() * kSlotUnit, slot->GetYOffset() * kSlotUnit, 0.0f)
                                      : EVec3(0.0f);
            EMat4 m;
            // Node 1 is used when the holder has more than one node, otherwise node 0. The slot
            // offset is turned by that node's matrix before it is added.
            ac->CalcNodeOrient(ac->GetNodeCount() > 1 ? 1 : 0, m);
            const EVec3 moved = m.VectorRotate(offset);
            m[3][0] += moved.x;
            m[3][1] += moved.y;
            m[3][2] += moved.z;
            SetOrient(m);
            turn = (m_cursFlags & kTurnsWithBone) != 0;
        } else if (drawable && drawable->HasModel()) {
            const InstanceData* const other = drawable->GetInstanceData();
            // The object rests on top of a still holder: centred on its bounding sphere in x and
            // y, at the highest point of its box in z.
            m_vPos = EVec3(other->m_boundSphere.vCenter.x, other->m_boundSphere.vCenter.y,
                           drawable->GetBounds()->vMax.z);
            auto* const model = StorableCast<IVoksObjectModel>(drawable);
            m_fRot = Heading(m_pXOb->GetData(kDirectionField)) + (model ? model->GetRot() : 0.0f);
        }
    }
    // CalcOrient overwrites the matrix set above from m_fRot and m_vPos, so the hand's or node's
    // own matrix lasts only when turn is set.
    if (!turn) CalcOrient();
    else CalcDynamicOrient();
}

void IVoksObjectModel::UpdateVehicle(const EMat4& savedShadowOrient)
{
    EBound3 box;
    // The bounds are taken again from the animated pose, and the sphere from that same box.
    m_AC.CalcTightBoundBox(GetOrient(), box, nullptr);
    SetBounds(box);
    box.CalcBoundSphere(m_instanceData.m_boundSphere);
    if (!m_pShadow || m_AC.GetNodeCount() == 0) return;
    // The shadow starts from node 0, is pushed sideways by the sun's direction and is then
    // flattened to height 0.
    EMat4 s = m_AC.GetNodeMatrix(0);
    if (ERLevel* const level = GetLevel()) {
        const EVec3 sun = level->GetSun()->GetDir();
        s[3][0] += sun.x;
        s[3][1] += sun.y;
    }
    s[3][2] = 0.0f;
    m_pShadow->SlamOrient(s, savedShadowOrient);
}

void IVoksWallObjectModel::SetObjOrient()
{
    if (!m_pXOb) return;
    const int32_t direction = m_pXOb->GetData(kDirectionField);
    const float theta = Heading(direction);
    EVec2 c(m_pXOb->GetCTilePt().GetXf(), m_pXOb->GetCTilePt().GetYf());
    // A fixed multi-tile object hangs from the middle of all its parts, while a dynamic one uses
    // its own tile.
    if (m_pXOb->GetMTObject() && !IsDynamicMT(m_pXOb)) c = PartsCentre(m_pXOb);
    // Each even direction shifts one axis towards its wall: direction 2 takes x from 10.5 to
    // 10.05. Odd directions stay where they are.
    switch (direction) {
    case 0: c.y += kWallInset; break;
    case 2: c.x -= kWallInset; break;
    case 4: c.y -= kWallInset; break;
    case 6: c.x += kWallInset; break;
    default: break;
    }
    const EVec2 off = HouseOff(m_pEHouse);
    SetOrient(TileMatrix(theta, EVec3(off.x + c.x, off.y + c.y, 0.0f)));
    OrientSubObjects();
    PlaceBulb();
}

void IVoksMultiTileObjectModel::SetObjOrient()
{
    if (!m_pXOb) return;
    EVec2 c(0.0f, 0.0f);
    bool fromLead = false;
    // Every part is visited without stopping, so if several are marked as lead the last one in the
    // chain decides the position.
    ForEachPart(m_pXOb, [&c, &fromLead](cXMTObject* part) {
        const ObjDefinition def = part->GetDef();
        if (def && def.Get<ObjDefinitionLayout::multiTileLeadObject>() > 0) {
            c = EVec2(part->GetCTilePt().GetXf(), part->GetCTilePt().GetYf());
            fromLead = true;
        }
    });
    if (!fromLead) {
        // With no lead part, a dynamic object uses its own tile and a fixed one the centre of its
        // parts.
        c = IsDynamicMT(m_pXOb) ? EVec2(m_pXOb->GetCTilePt().GetXf(), m_pXOb->GetCTilePt().GetYf())
                                : PartsCentre(m_pXOb);
    }
    const EVec2 off = HouseOff(m_pEHouse);
    ApplyMatrix(Heading(m_pXOb->GetData(kDirectionField)), EVec3(c.x + off.x, c.y + off.y, 0.0f), EVec3(1.0f));
    const ERoom* const walls = WallsOf(m_pEHouse);
    // When no wall fits, m_pWall keeps its earlier value, unlike in SetWallForPortal. The portal
    // lights are updated only after this.
    if (m_pXOb->IsWindow() && walls) FindPortalWall(m_pXOb, *walls, m_pWall);
    for (EIPortalPointLight* const light : m_pPortalLight)
        if (light) light->Update();
}

void IVoksCounterTopObject::SetObjOrient()
{
    ERLevel* const level = GetLevel();
    // The old tops leave the house before they are deleted, so that the level is not left with
    // pointers to freed models.
    if (level) RemoveSubModelsFromHouse(level);
    m_subModelList.SafeDeleteAll();
    if (!m_pXOb) return;
    const ResData data = TypeData();
    const VECTOR<ObjAnimDef> states = data ? data.objectStates() : VECTOR<ObjAnimDef>();
    if (states.size() == 0) return IVoksObjectModel::SetObjOrient();
    const uint32_t graphic = uint32_t(m_pXOb->GetData(kGraphicField));
    // A graphic beyond the states falls back to state 0. A negative one becomes a huge unsigned
    // number and falls back too.
    uint32_t base = states[graphic < states.size() ? graphic : 0].GetModelID();
    const CTilePt tile = m_pXOb->GetCTilePt();
    if (!InsideWorldInclusive(tile)) return IVoksObjectModel::SetObjOrient();

    ECntrMdlLkupNode node;
    const VECTOR<ECntrMdlLkupNode> table = EGlobal::GetCounterModelTable().vCounters();
    for (uint32_t i = 0; i < table.size(); ++i) {
        // The table is searched by the first state's model, whatever graphic is shown. The first
        // match wins, and without one node stays empty.
        if (table[i].defaultID() == states[0].GetModelID()) {
            node = table[i];
            break;
        }
    }
    for (ObjectIterator it(tile); !it.finished(); ++it) {
        cXObject* const sink = *it;
        if (!IsSinkId(sink)) continue;
        // A counter whose model the table does not know has no top to
        // show: it keeps its state's own model.
        if (!node) break;
        auto* const top = new (std::nothrow) IVoksObjectModel;
        if (!top) break;
        top->m_pEHouse = m_pEHouse;
        // The top takes the sink as its object, so OrentSubObject places it by the sink's tile and
        // direction. House and object must both be set before that call.
        top->SetXOb(sink);
        top->RegisterThisSideFn(reinterpret_cast<uintptr_t>(sink), ThisSide);
        top->SetSOMModel(node.counterTopID());
        top->OrentSubObject();
        top->m_bSubModel = true;
        // From here the list owns the top, and the SafeDeleteAll of the next call frees it.
        m_subModelList.AddTail(top);
        if (level) InsertSubModelsInHouse(level);
        base = node.counterBaseID();
        break;
    }
    // The model must be set before placing, because ApplyMatrix does nothing without one.
    SetSOMModel(base);
    IVoksObjectModel::SetObjOrient();
    Init();
}

void IShrubObject::SetObjOrient()
{
    if (!m_pXOb) return;
    float xs = 1.0f;
    float ys = 1.0f;
    const CTilePt t = m_pXOb->GetCTilePt();
    if (InsideWorldInclusive(t)) {
        const int32_t x = t.GetX();
        const int32_t y = t.GetY();
        // Neighbours along x stretch ys, not xs: the fixed quarter turn below lays the model's y
        // axis along the lot's x. One at x + 1 makes the hedge 1.32 times as long that way, and a
        // corner hedge is stretched both ways.
        if (AnyHedgeOn(CTilePt(x - 1, y, 1)) || AnyHedgeOn(CTilePt(x + 1, y, 1))) ys = kHedgeStretch;
        if (AnyHedgeOn(CTilePt(x, y + 1, 1)) || AnyHedgeOn(CTilePt(x, y - 1, 1))) xs = kHedgeStretch;
    }
    const EVec2 off = HouseOff(m_pEHouse);
    // Every hedge faces the same way, whatever its direction.
    ApplyMatrix(0.5f * kPi, EVec3(off.x + t.GetXf(), off.y + t.GetYf(), 0.0f), EVec3(xs, ys, 1.0f));
}
