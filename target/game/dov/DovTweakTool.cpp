#include "target/game/dov/DovTweakTool.h"

// Constant-initialised: nothing runs before main to make it.
constinit DovTweakTool _gDovTweakTool;

void DovTweakTool::ResetForTest() { _gDovTweakTool = DovTweakTool(); }
