// The per-instance draw steps of the render walk. The usual step composes
// the instance's transforms on the rendering context, telling the host;
// the alternative step (gKelOptFlags value 4) composes them on the render
// mathematics' clip stack only. An instance whose transforms no longer fit
// on the stacks (nested deeper than 16, or past the clip stack) is not
// drawn, nor anything below it.
#pragma once

#include "target/external/kel/include/kel/KelUserFunctions.h"

#include <cstdint>

class KelCIH;
class KelRenderingContext;

inline constexpr uint32_t kKelOptAlternativeDraw = 4;
// The game sets only the value 2.
extern uint32_t gKelOptFlags;

void _drawCharacterInst(KelRenderingContext* ctx, KelCIH* h, KelMaskRenderOperation op);
void _drawCharacterInstOpti(KelRenderingContext* ctx, KelCIH* h, KelMaskRenderOperation op);
