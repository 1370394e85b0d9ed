#include "common/engine/ngc/ENgcKeyboard.h"

// Constant-initialised: no static constructor runs for it.
constinit ENgcKeyboard _ngcKeyboard;
