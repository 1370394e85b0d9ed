// The hub's hooks around saving, the screen's colour and offsets, and the
// automatic mapping of the player's controller.
#include "common/engine/core/EApp.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/resource/ResourceLoader.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIFloor.h"
#include "target/game/ui/targets/HUDTarget.h"

#include <algorithm>

namespace {

constexpr uint32_t kLiveModeState = 1;
// Signed 8-bit like the stored options, so that std::clamp sees one type for all its arguments.
constexpr int8_t kScreenAdjustLimit = 25;

}  // namespace

void EGlobal::BeginSaveGame()
{
    // Only the application thread may drain the loader's queue; the
    // graphics flush is safe from any thread.
    if (_pApp && _pApp->IsCallingThread()) {
        if (_pGfx) _pGfx->Flush();
        if (_pResLoader) _pResLoader->FlushCommandQueue();
    }
    // On the application thread this second flush follows the loader's queue; on any other thread
    // it is the only one.
    if (_pGfx) _pGfx->Flush();
    EGlobal* const hub = GetULMGlobals();
    // Walls and floors are torn down only in this state and with a house present; EndSaveGame has
    // to follow, as its recalculation is what works on the house again.
    if (hub->_pCurHouse && uint32_t(hub->_curGameState) == kLiveModeState) {
        hub->_pCurHouse->DestroyWalls();
        EIFloor::DestroyFloors();
    }
    // Marked whether or not walls were destroyed, so the animators do not go on relying on a wall
    // array from before the save.
    SAnimator2::SetWallArrayDirty();
}

void EGlobal::EndSaveGame()
{
    // Unlike the teardown in BeginSaveGame, this runs in whatever state the game is in, as long as
    // there is a house.
    if (EHouse* const house = GetHouse()) house->ReCalcHouse();
    SAnimator2::SetWallArrayDirty();
}

bool EGlobal::IsSaveGameEnabled()
{
    const HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    if (hud && hud->GetHUDMode() != 0) return false;
    const CameraDirector* const director = GetULMGlobals()->m_pCameraDirector;
    // The camera blocks saving only when it is locked and letterboxed at once; either one alone
    // does not.
    return !(director && director->IsLockedState() && director->GetLetterBox());
}

void EGlobal::SetBackgroundColor(float r, float g, float b)
{
    if (!_pGfx) return;
    EVec3 color;
    int alpha = 0;
    // The setter replaces colour, alpha and clear request together, so the current alpha is read
    // first and passed back unchanged.
    _pGfx->GetBackgroundColor(color, alpha);
    _pGfx->SetBackgroundColor(EVec3(r, g, b), alpha, _pGfx->FrameBufferClearRequestFlag());
}

void EGlobal::UseOptionsScreenAdjustXY()
{
    OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon;
    if (!options) return;
    // A stored -40 becomes -25. The negated limit is an int after promotion and needs the cast
    // back for std::clamp.
    const int8_t x = std::clamp(options->m_nScreenAdjustX, int8_t(-kScreenAdjustLimit), kScreenAdjustLimit);
    const int8_t y = std::clamp(options->m_nScreenAdjustY, int8_t(-kScreenAdjustLimit), kScreenAdjustLimit);
    // Corrected values go back into the options before the graphics check, so the options are
    // brought into range even when there is no screen to shift.
    if (x != options->m_nScreenAdjustX || y != options->m_nScreenAdjustY) {
        options->m_nScreenAdjustX = x;
        options->m_nScreenAdjustY = y;
    }
    if (!_pGfx) return;
    _pGfx->SetScreenXOffset(x);
    _pGfx->SetScreenYOffset(y);
}

int32_t EGlobal::TryAutoMapPlayer()
{
    if (!_pCtrlMan) return -1;
    // An already mapped player gives 1 whichever controller it uses, so a caller can read a result
    // of 0 or more as mapped but not always as a slot number.
    if (_pCtrlMan->GetPlayerMapped()) return 1;
    for (uint32_t slot = 0; slot < _pCtrlMan->GetControllerCount(); ++slot) {
        const EController* const controller = _pCtrlMan->GetController(slot);
        // Empty slots are passed over, and when several controllers press select together the
        // lowest slot wins.
        if (!controller || !controller->GetCmdPressed(ECTRL_CMD_SELECT, EController::kNoFilter)) continue;
        _pCtrlMan->MapPlayerToController(slot);
        return int32_t(slot);
    }
    return -1;
}
