// The game's command map: which button bits fire each controller command.
// The application installs it on slot 0 at start-up; the controller sorts
// the rows in place, so the table is not const. Its last row is the
// terminator, whose command sorts after every real one.
#pragma once

#include "common/engine/core/EController.h"

#include <cstdint>

inline constexpr int32_t g_voksCtrlNumCommands = 73;
inline constexpr uint32_t kCtrlCmdTerminator = 0x7FFFFFFFu;
extern EBtnToCmdAssoc g_voksCtrlCommands[g_voksCtrlNumCommands];
