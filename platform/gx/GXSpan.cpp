// Which span shader draws a span: the stages' arithmetic a pixel at a time,
// or in lanes in the widest encoding the host's CPU has, chosen once at
// start-up.
#include "platform/gx/GXSpan.h"

#include "platform/gx/GXSpanLanes.h"

#include <span>

using namespace gx_internal;

namespace {

GXSpanShading s_shading = GXSpanShading::kLanes;
uint64_t s_spanPixels = 0;

// The AVX2 encoding of the lanes, where the CPU has it.
const bool s_avx2 = __builtin_cpu_supports("avx2");

template <Texels kTexels>
void SpanOf(const PixelProgram& prog, const SpanPlanes& p, int32_t y, int32_t xa, int32_t xb)
{
    switch (prog.writer.kind) {
    case PixelWrite::kReplace: return Span<kTexels, PixelWrite::kReplace>(prog, p, y, xa, xb);
    case PixelWrite::kAlphaBlend: return Span<kTexels, PixelWrite::kAlphaBlend>(prog, p, y, xa, xb);
    default: return Span<kTexels, PixelWrite::kSubtract>(prog, p, y, xa, xb);
    }
}

}  // namespace

void GXSetSpanShadingForHost(GXSpanShading shading)
{
    FinishDrawing();
    s_shading = shading;
}

uint64_t GXSpanPixelsForHost()
{
    FinishDrawing();
    return s_spanPixels;
}

void gx_internal::CountFill(const FillCounts& counts)
{
    g_captureFragments += counts.covered;
    s_spanPixels += counts.spanPixels;
}

bool gx_internal::SpanShadingEnabled() { return s_shading != GXSpanShading::kStages; }

bool gx_internal::LaneShadingEnabled()
{
    return s_shading == GXSpanShading::kLanes || s_shading == GXSpanShading::kBaselineLanes;
}

bool gx_internal::WidestLanesEnabled() { return s_shading == GXSpanShading::kLanes && s_avx2; }

void gx_internal::ShadeSpans(const PixelProgram& prog, const SpanPlanes& planes, const SpanRow* rows, uint32_t count)
{
    if (WidestLanesEnabled()) return SpansInLanesAvx2(prog, planes, rows, count);
    if (LaneShadingEnabled()) return SpansInLanes<Lanes4>(prog, planes, rows, count);
    const SpanShader& span = *planes.shader;
    for (const SpanRow& row : std::span(rows, count)) {
        if ((span.fromTex | span.fromProduct) == 0) SpanOf<Texels::kNone>(prog, planes, row.y, row.xa, row.xb);
        else if (prog.stage[span.texStage].sampler.linear) SpanOf<Texels::kLinear>(prog, planes, row.y, row.xa, row.xb);
        else SpanOf<Texels::kNearest>(prog, planes, row.y, row.xa, row.xb);
    }
}
