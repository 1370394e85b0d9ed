// The run's one debug-primitive store and depth-fade record.
#include "common/engine/graphics/DepthFade.h"
#include "common/engine/graphics/EDebugPrim.h"

EDebugPrim _debugprim;
DepthFade g_depthFade;
