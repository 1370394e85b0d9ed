#include "target/game/ui/core/NumericalInputSpinner.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerCommands.h"
#include "common/engine/core/EControllerManager.h"

void NumericalInputSpinner::Update(uint32_t filterId)
{
    const EController* const controller = _pCtrlMan ? _pCtrlMan->GetPlayerController() : nullptr;
    const bool held = controller && (controller->GetCmdDown(ECTRL_CMD_NAVIGATE_LEFT, filterId) ||
                                     controller->GetCmdDown(ECTRL_CMD_NAVIGATE_RIGHT, filterId));
    if (!held) m_framesPressed = 0;
}
