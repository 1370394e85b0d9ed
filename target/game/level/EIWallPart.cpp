/*
 * Builds one wall piece from a tile's wall data: picks its model and wallpaper, places it, finds
 * the rooms on its two sides and chooses the model that casts its outdoor shadow. SetOrient turns
 * the local normal, face point and end points into world ones, which the visibility test, the end
 * point query and the shadow code rely on. Mode and upper alpha are kept per context, and Draw
 * passes the alpha on to the base class. Shadows are drawn with the separate shadow model under
 * the piece's own matrix.
 */
#include "target/game/level/EIWallPart.h"

#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ESubModel.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"

#include <cmath>

ESTORABLE_DEFINE(EIWallPart)

namespace {

// Minus one over the square root of two, so that a normal with this value in both parts has length
// 1: 0.5 + 0.5.
constexpr float kDiagNormal = -0.707107f;

// Every display list of the model, under the shader already chosen.
void DrawModelGeometry(const ERModel* model, ELevelDrawData& dd)
{
    if (!model || !dd.prc) return;
    for (int32_t s = 0; s < model->m_subModels.GetSize(); ++s) {
        const ESubModel& sub = model->m_subModels[s];
        for (int32_t h = 0; h < sub.m_subModelShaders.GetSize(); ++h)
            dd.prc->DisplayList(sub.m_subModelShaders[h].GetDisplayList());
    }
}

// A wall between two rooms whose outer face looks away from the light
// throws nothing outside.
bool FacesAwayFromLight(const EIWallPart& wall, float lx, float ly)
{
    EVec2 n(0.0f, 0.0f);
    wall.GetNormal(n);
    // The light vector points toward the light. For light (1, 0) a normal of (-1, 0) gives -1 and
    // is skipped, while (0, 1) gives 0 and still casts. With the same room on both sides the wall
    // casts whatever its normal.
    return wall.GetThisRoom() != wall.GetAdjacentRoom() && lx * n.x + ly * n.y < 0.0f;
}

}  // namespace

EIWallPart::EIWallPart()
{
    m_isWall = 1;
    m_shouldInterestFade = 0;
    // A piece's alpha is its wall mode's: the near-plane fade would take it
    // to 0 beside the camera, and a piece at 0 is never drawn again to be
    // given its mode's alpha back.
    m_shouldFrontPlaneFade = 0;
}

// A piece that finds no model stops early, with no rooms resolved and no place in the level. The
// steps after that depend on their order.
EIWallPart::EIWallPart(TileWalls& walls, TileWallsSegment seg, DiagonalSideSelector side, const CTilePt& point)
    : EIWallPart()
{
    m_seg = seg;
    m_side = side;
    m_point = point;
    float rotAngle = 0.0f;
    // A model the disc does not have would be a piece without geometry in
    // the level: it is left out like a piece of no model.
    if (!GetWallModelId(point, walls, seg, side, rotAngle) || m_wallModelId == 0) return;

    SetModel(m_wallModelId, false, nullptr, nullptr);
    OptimizeOrderTable();
    // An id of 0 means no wallpaper was found, and the piece keeps the shaders of its model.
    const uint32_t paper = RemapWallpaperId(walls.GetPattern(seg, side));
    if (paper != 0) ChangeWallpaper(paper);

    // These must be replaced before SetOrient, which computes the world values from them. Both
    // ends lie on x + y = -0.05, so the edge is at right angles to the normal.
    if (walls.HasDiagonal()) {
        m_normalLocal = EVec2(kDiagNormal, kDiagNormal);
        m_positionLocal = EVec2(0.0f, 0.0f);
        m_w0Local = EVec2(-0.5f, 0.45f);
        m_w1Local = EVec2(0.45f, -0.5f);
    }
    EVec2 off(0.0f, 0.0f);
    if (EHouse* const house = EGlobal::GetHouse()) off = house->GetHouseOff();
    EMat4 m;
    m.Id();
    // Tile and world axes are swapped: tile (3, 7) without a house offset lands at x = 7, y = 3.
    // The offset's parts are swapped in the same way.
    m.PostTranslate(float(point.mY) + off.y, float(point.mX) + off.x, 0.0f);
    // The turn is applied before the move, so the piece rotates about its own origin and not the
    // lot's.
    m.PreRotateZ(rotAngle);
    SetOrient(m);
    Init();

    // The shadow choice reads the rooms, and the insertion tells the level whether there is a
    // shadow model, so these three calls cannot be reordered.
    ResolveRooms();
    GetShadowModel();
    InsertIntoLevel();
}

EIWallPart::~EIWallPart()
{
    if (m_shadowModel) m_shadowModel->DelRef();
    m_shadowModel = nullptr;
    if (m_pPaperShader) m_pPaperShader->DelRef();
    m_pPaperShader = nullptr;
    // The piece takes itself out of its level, which would otherwise be left with a pointer to a
    // deleted wall.
    if (m_pLevel) m_pLevel->RemoveWall(this);
}

// Looks up the rooms of the tiles on the two sides and registers this side's room for
// WallLocation. Without a world the ids stay as they were.
void EIWallPart::ResolveRooms()
{
    CTilePt a, b;
    GetPoints(a, b, true);
    const cFixedWorld* const world = GetFixedWorld();
    if (world) {
        m_thisRoom = int16_t(world->ResolveRoomID(FTilePt(a.mX, a.mY), 1));
        m_otherRoom = int16_t(world->ResolveRoomID(FTilePt(b.mX, b.mY), 1));
    }
    // Going through uint16_t keeps a negative id from being sign-extended: -1 is passed as 65535.
    RegisterThisSideFn(uintptr_t(uint16_t(m_thisRoom)), &WallLocation);
}

void EIWallPart::InsertIntoLevel()
{
    EHouse* const house = EGlobal::GetHouse();
    ERLevel* const level = house ? house->GetRLevel() : nullptr;
    if (level) level->InsertWall(this, m_shadowModel != nullptr);
}

// Finds, for each wall shader slot, the first shader of sub-model 0 with that slot's id. An
// unmatched slot has a null pointer and index 0, so test the pointer: index 0 may also be a real
// match. The pointers lead into the model's own array and are not references.
void EIWallPart::OptimizeOrderTable()
{
    ERModel* const model = GetModel();
    if (!model || model->m_subModels.GetSize() == 0) return;
    ESubModel& sub = model->m_subModels[0];
    for (int32_t slot = 0; slot < wall_tables::kNumWallShaders; ++slot) {
        m_pSortedShaders[slot] = nullptr;
        m_shaderIdx[slot] = 0;
        const uint32_t id = WallShaderOrder(slot);
        for (int32_t h = 0; h < sub.m_subModelShaders.GetSize(); ++h) {
            if (sub.m_subModelShaders[h].m_shaderId != id) continue;
            m_pSortedShaders[slot] = &sub.m_subModelShaders[h];
            m_shaderIdx[slot] = int8_t(h);
            break;
        }
    }
}

// The mask adds up bits: 1 right extension, 2 left extension, 4 right cap, 8 left cap. So 6 = 2 +
// 4 is a left extension with a cap. Sums that give one end both an extension and a cap, such as 5
// = 1 + 4, fall to the plain type, as 0 does.
int32_t EIWallPart::GetWallType(uint8_t mask)
{
    switch (mask) {
    case 1: return RIGHT_EXTENSION_AND_NO_CAP;
    case 2: return LEFT_EXTENSION_AND_NO_CAP;
    case 3: return BOTH_EXTENSION_AND_NO_CAP;
    case 4: return NO_EXTENSION_RIGHT_CAP;
    case 6: return LEFT_EXTENSION_AND_CAP;
    case 8: return NO_EXTENSION_LEFT_CAP;
    case 9: return RIGHT_EXTENSION_AND_CAP;
    case 12: return NO_EXTENSION_DOUBLE_CAP;
    default: return NO_EXTENSION_AND_NO_CAP;
    }
}

void EIWallPart::SetWallState(EWallUpDownStateType state, bool force)
{
    const int32_t c = Ctx();
    // The shortcut needs mode and alpha both to match: a piece in up mode whose alpha is 0.6 is
    // still put back to 1.
    if (!force) {
        if (m_mode[c] == kUp && state == WallUp && m_upperAlpha[c] == 1.0f) return;
        if (m_mode[c] == kDown && state == WallDown && m_upperAlpha[c] == 0.0f) return;
    }
    if (state == WallUp) {
        m_upperAlpha[c] = 1.0f;
        m_mode[c] = kUp;
    } else if (state == WallFade) {
        // The alpha is left alone, so a fade starts from where the piece was: 1 after up, 0 after
        // down.
        m_mode[c] = kFade;
    } else {
        m_upperAlpha[c] = 0.0f;
        m_mode[c] = kDown;
    }
}

bool EIWallPart::IsOpaque() const
{
    if (GetInstAlpha() < 1.0f) return false;
    const WallMode mode = m_mode[Ctx()];
    // A fading piece does not count as opaque even while its alpha is still 1.
    return mode != kFade && mode != kDown;
}

void EIWallPart::SetVisible(bool visible)
{
    // Context 0 has its own bit and the other contexts share one, so testing a wall for one view
    // leaves the other's answer alone.
    const uint32_t bit = EInstance::GetContext() == 0 ? kVisibleContext0 : kVisibleOtherContexts;
    m_instanceFlags = visible ? (m_instanceFlags | bit) : (m_instanceFlags & ~bit);
}

bool EIWallPart::GetVisible(int32_t context) const
{
    if (context == 0) return (m_instanceFlags & kVisibleContext0) != 0;
    if (context == 1) return (m_instanceFlags & kVisibleOtherContexts) != 0;
    return false;
}

uint32_t EIWallPart::VisibilityTest(E3DWindow& window)
{
    const EVec3& look = window.GetLookPos();
    // Rejects a wall whose face is turned away from the look position. For a face at x = 5 with
    // normal (1, 0) the stored dot is 5: a look position at x = 3 gives -2 and is outside, while x
    // = 5 gives 0 and goes on to the bounds test.
    if (look.x * m_normal.x + look.y * m_normal.y - m_positionDotNormal < 0.0f) {
        SetVisible(false);
        return E3DWindow::kOutside;
    }
    const uint32_t result = uint32_t(window.Test(*GetBounds()));
    SetVisible((result & E3DWindow::kOutside) == 0);
    return result;
}

// Nothing puts a wall into the order table by itself, so a piece draws as
// any model does, at its mode's upper alpha: whole at once when up, sorted
// with the transparent entries while fading, not at all when down. The
// order table reads the alpha from the instance, so it is left there.
void EIWallPart::Draw(ELevelDrawData& dd)
{
    const float alpha = m_upperAlpha[Ctx()];
    // Written this way, the test also turns away an alpha that is not a number.
    if (!(alpha > 0.0f)) return;
    SetInstAlpha(alpha);
    EIStaticModel::Draw(dd);
}

void EIWallPart::SetOrient(const EMat4& m)
{
    // The normal takes only the rotation rows, while the points also take the translation in row
    // 3. A scale in m would stretch the normal too, and with it the 0.05 step in GetPoints.
    m_normal = EVec2(m_normalLocal.x * m[0][0] + m_normalLocal.y * m[1][0],
                     m_normalLocal.x * m[0][1] + m_normalLocal.y * m[1][1]);
    const auto toWorld = [&m](const EVec2& p) {
        return EVec2(p.x * m[0][0] + p.y * m[1][0] + m[3][0], p.x * m[0][1] + p.y * m[1][1] + m[3][1]);
    };
    const EVec2 face = toWorld(m_positionLocal);
    const EVec2 w0 = toWorld(m_w0Local);
    const EVec2 w1 = toWorld(m_w1Local);
    m_w0 = EVec3(w0.x, w0.y, 0.0f);
    m_w1 = EVec3(w1.x, w1.y, 0.0f);
    m_positionDotNormal = face.x * m_normal.x + face.y * m_normal.y;
    EIStaticModel::SetOrient(m);
}

// Gives the piece's own tile, or for a diagonal wall on request the tile diagonally off its side:
// kLeft at (4, 4) gives (5, 3).
void EIWallPart::GetPoint(CTilePt& p, bool diagonalNeighbour) const
{
    const int x = m_point.mX, y = m_point.mY;
    p.Set(x, y, 1);
    if (!IsDiagonal() || !diagonalNeighbour) return;
    switch (m_side) {
    case kLeft: p.Set(x + 1, y - 1, 1); break;
    case kTop: p.Set(x - 1, y - 1, 1); break;
    case kRight: p.Set(x - 1, y + 1, 1); break;
    case kBottom: p.Set(x + 1, y + 1, 1); break;
    default: break;
    }
}

// Gives the tiles on the two sides. A straight kBottomLeft wall at (4, 4) gives (4, 4) and (4, 5);
// a diagonal kLeft one with the neighbour asked for gives (5, 3) and (3, 5). An unlisted side or
// segment leaves b on the piece's own tile.
void EIWallPart::GetPoints(CTilePt& a, CTilePt& b, bool diagonalNeighbour) const
{
    GetPoint(a, diagonalNeighbour);
    const int x = m_point.mX, y = m_point.mY;
    b.Set(x, y, 1);
    if (IsDiagonal()) {
        switch (m_side) {
        case kLeft: b.Set(x - 1, y + 1, 1); break;
        case kTop: b.Set(x + 1, y + 1, 1); break;
        case kRight: b.Set(x + 1, y - 1, 1); break;
        case kBottom: b.Set(x - 1, y - 1, 1); break;
        default: break;
        }
        return;
    }
    switch (m_seg) {
    case kBottomLeft: b.Set(x, y + 1, 1); break;
    case kBottomRight: b.Set(x + 1, y, 1); break;
    case kTopRight: b.Set(x, y - 1, 1); break;
    case kTopLeft: b.Set(x - 1, y, 1); break;
    default: break;
    }
}

void EIWallPart::GetPoints(EVec2& a, EVec2& b) const
{
    // The ends are set back 0.05 behind the face: an end at (5, 0) with normal (1, 0) becomes
    // (4.95, 0).
    a = EVec2(m_w0.x - 0.05f * m_normal.x, m_w0.y - 0.05f * m_normal.y);
    b = EVec2(m_w1.x - 0.05f * m_normal.x, m_w1.y - 0.05f * m_normal.y);
}

// The lighting group falls back to the room id itself when there is no room manager, the id is not
// valid or the room is not found.
void EIWallPart::WallLocation(uintptr_t id, bool, int16_t& room, int16_t& group)
{
    room = int16_t(id);
    group = int16_t(id);
    const RoomManager* const rooms = GetRoomManager();
    if (!rooms || !VALIDROOMID(uint16_t(id))) return;
    if (const Room* const r = rooms->GetRoom(uint16_t(id))) group = int16_t(r->GetLightingGroup());
}

void EIWallPart::ChangeWallpaper(uint32_t shaderId)
{
    // The new reference is taken before the old one is dropped, so setting the same wallpaper
    // again cannot free it in between.
    ERShader* const paper = _shaderman.AddRef(shaderId);
    ChangeShader(WallShaderOrder(0), shaderId);
    ChangeShader(WallShaderOrder(1), shaderId);
    if (m_pPaperShader) m_pPaperShader->DelRef();
    m_pPaperShader = paper;
}

// The returned pointer carries no reference of its own. Without a wallpaper it is the first shader
// of the first sub-model, or null if there is none.
const ERShader* EIWallPart::GetWallpaperShader() const
{
    if (m_pPaperShader) return m_pPaperShader;
    const ERModel* const model = GetModel();
    if (!model || model->m_subModels.GetSize() == 0) return nullptr;
    const ESubModel& sub = model->m_subModels[0];
    return sub.m_subModelShaders.GetSize() > 0 ? sub.m_subModelShaders[0].m_pRShader : nullptr;
}

// Depends on ResolveRooms having run. A piece located in room 0 uses its own model if both sides
// are room 0, and the remapped shadow model if just one is, as with rooms 0 and 3. Otherwise it
// has no shadow model.
void EIWallPart::GetShadowModel()
{
    int16_t room = 0, group = 0;
    GetLocationId(room, group);
    uint32_t id = 0;
    if (room == 0) {
        if (m_thisRoom == 0 && m_otherRoom == 0)
            id = GetModelId();
        else if (m_thisRoom == 0 || m_otherRoom == 0)
            id = RemapWallShadowId(GetModelId());
    }
    if (m_shadowModel) m_shadowModel->DelRef();
    m_shadowModel = id != 0 ? _modelman.AddRef(id) : nullptr;
}

int32_t EIWallPart::ShadowShaderSlot() const { return 1; }

void EIWallPart::DrawShadow(ELevelDrawData& dd)
{
    if (!GetModel() || !m_shadowModel) return;
    dd.ModelMatrix(&m_mOrient);
    if (FacesAwayFromLight(*this, dd.m_vOutsideLight.x, dd.m_vOutsideLight.y)) return;
    // The shadow view is still set on return, so the caller must choose its own view for what
    // follows.
    dd.ViewMatrix(&dd.m_mShadowView);
    ESubModelShader* const slot = m_pSortedShaders[ShadowShaderSlot()];
    dd.ChangeShaderShadow(slot ? slot->m_pRShader : nullptr);
    DrawModelGeometry(m_shadowModel, dd);
}

void EIWallPart::DrawOutsideShadows(const TNodeList<EInstance*>& walls, const EVec3& light, ELevelDrawData& dd)
{
    // Lowering z flattens the light: (0.6, 0, 0.8) becomes (0.6, 0, 0.4) before normalizing, which
    // gives a shear of -1.5 per unit of height instead of -0.75.
    EVec3 d(light.x, light.y, light.z - 0.4f);
    d.Normalize();
    // A light along the ground would shear without bound.
    if (d.z == 0.0f) return;
    const float k = -1.0f / d.z;
    const float sx = d.x * k, sy = d.y * k;
    dd.ViewMatrix(&dd.m_mShadowView);
    for (auto it = walls.Head(); it; it = walls.Next(it)) {
        auto* const wall = dynamic_cast<EIWallPart*>(TNodeList<EInstance*>::GetData(it));
        if (!wall || !wall->m_shadowModel) continue;
        if (FacesAwayFromLight(*wall, d.x, d.y)) continue;
        // Works on a copy, as the stretched box serves this one view test and the wall's real
        // bounds must stay.
        EBound3 box = *wall->GetBounds();
        // The footprint grows toward the shear: the top's shift on the side
        // it moves to, the bottom's on the other.
        const float lowZ = box.vMin.z, highZ = box.vMax.z;
        // With sx = -1.5, x from 2 to 3 and z from 0 to 2, the box grows to x from -1 to 3. With
        // sx = 1 it would reach from 2 to 5.
        const float x0 = box.vMin.x + sx * (sx < 0.0f ? highZ : lowZ);
        const float x1 = box.vMax.x + sx * (sx < 0.0f ? lowZ : highZ);
        const float y0 = box.vMin.y + sy * (sy < 0.0f ? highZ : lowZ);
        const float y1 = box.vMax.y + sy * (sy < 0.0f ? lowZ : highZ);
        box.vMin.x = x0;
        box.vMax.x = x1;
        box.vMin.y = y0;
        box.vMax.y = y1;
        if (dd.pWin && dd.pWin->TestAsRect(box) == E3DWindow::kOutside) continue;
        dd.ModelMatrix(&wall->m_mOrient);
        const InstanceData& data = wall->m_instanceData;
        const int32_t entry = data.m_nDigest > 1 ? 1 : 0;
        dd.ChangeShaderShadow(data.m_nDigest > 0 ? data.m_pDigest[entry].m_pShader : nullptr);
        DrawModelGeometry(wall->m_shadowModel, dd);
    }
    dd.DirtyModelMatrix();
}

// A pattern outside the set, or one whose tile is empty, falls back to tile 0: with 12 tiles,
// pattern 15 gives the shader of tile 0. The result is 0 if that is missing too.
uint32_t RemapWallpaperId(int32_t pattern)
{
    const EGlobal* const hub = GetULMGlobals();
    if (!hub) return 0;
    const auto entries = hub->GetWallSet().entries();
    if (pattern >= 0 && uint32_t(pattern) < entries.size())
            if (const WallTile tile = entries[uint32_t(pattern)]; tile) return tile.shaderID();
    if (entries.size() > 0)
        if (const WallTile tile = entries[0]; tile) return tile.shaderID();
    return 0;
}
