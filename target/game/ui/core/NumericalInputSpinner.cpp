#include "target/game/ui/core/NumericalInputSpinner.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerCommands.h"
#include "target/game/app/KelViewer.h"

// The viewer's player controller: the one the screens push their filters on.
void NumericalInputSpinner::Update(uint32_t filterId)
{
    const EController* const controller = _gpKelViewer ? _gpKelViewer->GetPlayersController() : nullptr;
    const bool held = controller && (controller->GetCmdDown(ECTRL_CMD_NAVIGATE_LEFT, filterId) ||
                                     controller->GetCmdDown(ECTRL_CMD_NAVIGATE_RIGHT, filterId));
    if (!held) m_framesPressed = 0;
}
