/*
 * Builds one fence piece from a wall segment and its tile and puts it into the level. The
 * constructor picks the model, places it by the segment's entry in g_wallConfigs and finds the
 * rooms on its two sides; insertion comes last, when orientation and rooms are known.
 */
#include "target/game/level/EIFenceWall.h"

#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/object/cFixedWorld.h"

ESTORABLE_DEFINE(EIFenceWall)

namespace {
constexpr float kQuarterPi = 0.7853981633974483f;
}  // namespace

EIFenceWall::EIFenceWall()
{
    RegisterThisSideFn(0, &WallLocation);
    ++m_nInstances;
}

EIFenceWall::EIFenceWall(TileWallsSegment& seg, CTilePt& pt, WallStyle style) : EIFenceWall()
{
    m_seg = seg;
    m_point = pt;
    SetModel(GetFenceModelId(style, isDiagonal(seg)), false, nullptr, nullptr);
    if (m_shadowModel) m_shadowModel->DelRef();
    m_shadowModel = nullptr;

    const int32_t place = RemapWallId(seg);
    // A segment without a placement has a negative index and must not reach the table; it gets no
    // turn and no shift.
    const EWallSetup p = place >= 0 ? g_wallConfigs[place] : EWallSetup{0.0f, 0.0f, 0, 0};
    EVec2 off(0.0f, 0.0f);
    if (EHouse* const house = EGlobal::GetHouse()) off = house->GetHouseOff();
    EMat4 m;
    m.RotateZ(float(p.rot) * kQuarterPi);
    // The x and y offsets go on crossed because SwapXY follows. A rot of 2 is two eighths of a
    // circle, 90 degrees.
    m.PostTranslate(float(pt.mX) + p.yoff + off.x, float(pt.mY) + p.xoff + off.y, 0.0f);
    m.SwapXY();
    SetOrient(m);

    CTilePt a, b;
    GetPoints(a, b, true);
    if (const cFixedWorld* const world = GetFixedWorld()) {
        m_thisRoom = int16_t(world->ResolveRoomID(FTilePt(a.mX, a.mY), 1));
        m_otherRoom = int16_t(world->ResolveRoomID(FTilePt(b.mX, b.mY), 1));
    }
    GetShadowModel();
    InsertIntoLevel();
}

EIFenceWall::~EIFenceWall() { --m_nInstances; }

uint32_t EIFenceWall::VisibilityTest(E3DWindow& window) { return uint32_t(window.Test(*GetBounds())); }

// A fence draws like any model: it has no fade of its own.
void EIFenceWall::Draw(ELevelDrawData& dd) { EIStaticModel::Draw(dd); }
