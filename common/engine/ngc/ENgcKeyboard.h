// ENgcKeyboard: the console's keyboard object, the one `_pKeyboard` points
// at. It keeps every fixed answer of the engine's keyboard.
#pragma once

#include "common/engine/core/EKeyboard.h"

class ENgcKeyboard : public EKeyboard {};

extern ENgcKeyboard _ngcKeyboard;
