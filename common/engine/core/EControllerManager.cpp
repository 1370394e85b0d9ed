#include "common/engine/core/EControllerManager.h"

EControllerManager* _pCtrlMan = nullptr;

bool EControllerManager::Init()
{
    m_controllerToPlayer.controllerIndex = 0;
    m_bPlayerMapped = true;
    return true;
}
