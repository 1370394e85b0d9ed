// Shading a row's covered pixels at once for the programs a SpanShader
// describes: the planes of one triangle evaluated pixel by pixel as the
// full pipeline evaluates them, the depth test, the colour or its product
// with the texel, and the write. Internal to platform/gx.
#pragma once

#include "platform/gx/GXPlane.h"
#include "platform/gx/GXState.h"

namespace gx_internal {

// A triangle's planes, stepping from its first vertex, and the span shader
// that reads them: the program's, or one of the colour alone for a
// triangle whose output is known.
struct SpanPlanes {
    const SpanShader* shader = nullptr;
    float originX = 0, originY = 0;
    Plane depth = {};
    ReciprocalPlane w;  // perspective: 1 / (1/w)
    Plane color[4] = {};  // colour / w
    CoordPlanes tex;    // the sampled coordinate's
};

// Whether CompilePixels gives programs their span shaders.
bool SpanShadingEnabled();
// Whether spans and known writes are worked out in lanes of pixels.
bool LaneShadingEnabled();
// Whether those lanes are AVX2's, which the CPU has, rather than the
// baseline's; the texture copy's rows take the same choice.
bool WidestLanesEnabled();

// The pixels [xa, xb) of row y.
struct SpanRow {
    int32_t y, xa, xb;
};

// Rows of one primitive drawn with `prog`, whose span shader is active: a
// primitive's rows are given together, so what the shader works out from
// the program and the planes alone is worked out once for all of them.
void ShadeSpans(const PixelProgram& prog, const SpanPlanes& planes, const SpanRow* rows, uint32_t count);
// ShadeSpans' lanes in AVX2's encoding, for a CPU that has it.
void SpansInLanesAvx2(const PixelProgram& prog, const SpanPlanes& planes, const SpanRow* rows, uint32_t count);

}  // namespace gx_internal
