/*
 * Holds the controllers in a fixed set of static slots and passes the per-frame calls to those
 * that are filled. Queries across all controllers go through one routine that takes two mask
 * readers, so pressed, down and exclusive forms differ only in their arguments. SetSlot takes
 * ownership of the controllers.
 */
#include "common/engine/core/EControllerManager.h"

#include "common/engine/core/EClock.h"

EControllerManager* _pCtrlMan = nullptr;
EController* EControllerManager::_ctrlPads[kNumSlots] = {};
QTimer EControllerManager::_ctrlLastActivetime[kNumSlots];

bool EControllerManager::Init()
{
    m_controllerToPlayer.controllerIndex = 0;
    m_bPlayerMapped = true;
    return true;
}

void EControllerManager::Update()
{
    for (EController* const controller : _ctrlPads)
        if (controller) controller->Update();
}

void EControllerManager::Flush()
{
    for (EController* const controller : _ctrlPads)
        if (controller) controller->Flush();
}

void EControllerManager::MapPlayerToController(uint32_t index)
{
    m_controllerToPlayer.controllerIndex = index;
    m_bPlayerMapped = true;
}

int32_t EControllerManager::FindActiveController() const
{
    // The lowest slot wins when several controllers are in use.
    for (uint32_t i = 0; i < kNumSlots; ++i)
        if (_ctrlPads[i] && _ctrlPads[i]->IsInUse()) return int32_t(i);
    return -1;
}

void EControllerManager::MapControllerCommands(EBtnToCmdAssoc* commands, int32_t count)
{
    // Other slots keep whatever map they had, and their command queries answer false if they have
    // none.
    if (_ctrlPads[0]) _ctrlPads[0]->SetCommandMap(commands, count);
    m_bPlayerMapped = false;
}

bool EControllerManager::GetCmdResultAllCtrl(uint32_t nCommandId, MaskReader getmask1, MaskReader getmask2, bool excl,
                                             uint32_t* pCtrlIdOut, uint32_t filterId) const
{
    for (uint32_t i = 0; i < kNumSlots; ++i) {
        const EController* const c = _ctrlPads[i];
        // Each controller looks up filterId in its own stack and keeps its own exclusive claim, so
        // one that has already answered is passed over and a later slot may still answer.
        if (!c || !c->GetCmdResult(nCommandId, (c->*getmask1)(filterId), (c->*getmask2)(filterId), excl)) continue;
        // Written only on success; the caller's value otherwise stays as it was.
        if (pCtrlIdOut) *pCtrlIdOut = i;
        return true;
    }
    return false;
}

bool EControllerManager::GetCmdPressedAllCtrl(uint32_t nCommandId, uint32_t* pCtrlIdOut, uint32_t filterId) const
{
    return GetCmdResultAllCtrl(nCommandId, &EController::GetBtnPressedMask, &EController::GetBtnDownMask, false,
                               pCtrlIdOut, filterId);
}

bool EControllerManager::GetCmdPressedExclAllCtrl(uint32_t nCommandId, uint32_t* pCtrlIdOut, uint32_t filterId) const
{
    return GetCmdResultAllCtrl(nCommandId, &EController::GetBtnPressedMask, &EController::GetBtnDownMask, true,
                               pCtrlIdOut, filterId);
}

bool EControllerManager::GetCmdDownAllCtrl(uint32_t nCommandId, uint32_t* pCtrlIdOut, uint32_t filterId) const
{
    return GetCmdResultAllCtrl(nCommandId, &EController::GetBtnDownMask, &EController::GetBtnDownMask, false,
                               pCtrlIdOut, filterId);
}

void EControllerManager::SetSlot(uint32_t index, EController* controller)
{
    if (index >= kNumSlots) {
        // Ownership passes even when the index is out of range.
        delete controller;
        return;
    }
    // The old controller goes first, so the new one must be a different object. Null just empties
    // the slot.
    delete _ctrlPads[index];
    _ctrlPads[index] = controller;
    // The activity time reads the system clock, which runs once the
    // console's clock manager is in.
    if (_pClockMan) _ctrlLastActivetime[index].Reset();
}

void EControllerManager::DeleteControllersForTest()
{
    for (EController*& controller : _ctrlPads) {
        delete controller;
        // Emptied slots are skipped by Update and Flush, and can be filled again.
        controller = nullptr;
    }
}
