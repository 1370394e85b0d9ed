// The hub's current house, the camera's window and the cursor's tile.
#include "common/base/core/Numeric.h"
#include "common/engine/graphics/E3DWindow.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"

namespace {

// Toward zero, then up from a fraction of one half or more: a negative
// value has no such fraction and is only truncated.
int32_t RoundCursorToTile(float v)
{
    // With truncation, 2.4 gives 2 and 2.5 gives 3, while -1.7 leaves a fraction of -0.7 and stays
    // at -1.
    const int32_t whole = ConsoleFloatToS32(v);
    return v - float(whole) >= 0.5f ? whole + 1 : whole;
}

}  // namespace

void EGlobal::ClearCurHouse()
{
    delete _pCurHouse;
    // Reset because the hub's other methods take a non-null pointer for a living house.
    _pCurHouse = nullptr;
}

void EGlobal::SetCurHouse(int32_t house)
{
    // The old house is destroyed before the new one is allocated, so the two never occupy memory
    // together. If the allocation fails, the pointer stays null and the hub is left without a
    // house.
    ClearCurHouse();
    _pCurHouse =
        new (std::nothrow) EHouse(EVec2(_global_house_offx, _global_house_offy), house, nullptr, true, true, true, false);
}

void EGlobal::RecalcHouse()
{
    EHouse* const house = GetHouse();
    if (!house) return;
    house->ReCalcHouse();
    if (house->m_pObjectMan) house->m_pObjectMan->PostLoad();
}

E3DWindow* EGlobal::GetWin()
{
    EVoksCam* const camera = GetULMGlobals()->_pCurCam;
    return camera ? camera->GetWin() : nullptr;
}

void EGlobal::TransformToWorld(const EVec2& screen, EVec3& out)
{
    // Without a camera or window, out keeps whatever the caller put in it.
    if (const E3DWindow* const window = GetWin()) window->TransformToWorld(screen, out);
}

int32_t EGlobal::GetWallIndex(const WallTile& tile)
{
    const VECTOR<TStoredPointer<WallTile>> tiles = GetULMGlobals()->_pWallSet.entries();
    for (uint32_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].Bytes() == tile.Bytes()) return int32_t(i);
    return 0;
}

void EGlobal::GetCursorPosAsFtile(FTilePt& out)
{
    const EGlobal* const hub = GetULMGlobals();
    const InteractorModule::Interactor* const tool =
        InteractorModule::InteractorManager::GetSingleton()->GetPlayerInteractor(0, -1);
    const EVec3 pos = tool ? tool->GetPos() : EVec3(0.0f);
    // The tile point takes y before x. With a y offset of 10, a cursor at y 12.6 lies 2.6 into the
    // house and lands on 3. Without an interactor the world origin is converted instead.
    out.Set(RoundCursorToTile(pos.y - hub->_global_house_offy), RoundCursorToTile(pos.x - hub->_global_house_offx));
}
