// The span shaders: one loop per kind of texel read and of write, with the
// program's choices made once per span rather than per pixel. Every value
// is computed with the operations, in the order, the stages and the pixel
// write use, so a span gives the bytes the pipeline would.
#include "platform/gx/GXSpan.h"

#include "platform/gx/GXPixelMath.h"
#include "platform/gx/GXTexelRead.h"

using namespace gx_internal;

namespace {

GXSpanShading s_shading = GXSpanShading::kSpans;
uint64_t s_spanPixels = 0;

enum class Texels : uint8_t { kNone, kNearest, kLinear };

template <Texels kTexels, PixelWrite kWrite>
void Span(const PixelProgram& prog, const SpanPlanes& p, int32_t y, int32_t xa, int32_t xb)
{
    const State& st = GetState();
    const SpanShader& span = prog.span;
    const TextureSampler& sampler = prog.stage[span.texStage].sampler;
    const uint32_t keep = prog.writer.keep, take = prog.writer.take, set = prog.writer.set;
    const bool zCompare = st.zCompare, zUpdate = st.zUpdate;
    const uint8_t zFunc = st.zFunc;
    uint32_t* const color = EfbColor() + size_t(y) * GX_EFB_WIDTH;
    uint32_t* const stored = EfbDepth() + size_t(y) * GX_EFB_WIDTH;
    const float fy = float(y) + 0.5f - p.originY;
    for (int32_t x = xa; x < xb; ++x) {
        const float fx = float(x) + 0.5f - p.originX;
        // Every alpha passes its test, so where the depth is compared makes
        // no difference to the pixel.
        const uint32_t z = DepthValue(p.depth.At(fx, fy));
        if (zCompare) {
            if (!Compare(zFunc, z, stored[x])) continue;
            if (zUpdate) stored[x] = z;
        }
        const float w = p.w.At(fx, fy);
        int32_t src[4] = {ToByte(p.color[0].At(fx, fy) * w), ToByte(p.color[1].At(fx, fy) * w),
                          ToByte(p.color[2].At(fx, fy) * w), ToByte(p.color[3].At(fx, fy) * w)};
        if constexpr (kTexels != Texels::kNone) {
            const float inv = p.tex.invQ.At(fx, fy);
            const float s = p.tex.s.At(fx, fy) * inv, t = p.tex.t.At(fx, fy) * inv;
            int32_t texel[4];
            SampleDecoded<kTexels == Texels::kLinear>(sampler.level0, sampler.tex->wrapS, sampler.tex->wrapT, s, t,
                                                      texel);
            for (int c = 0; c < 4; ++c) {
                const int32_t k = texel[c] & 255, f = k + (k >> 7);
                if (span.fromProduct >> c & 1) src[c] = ((src[c] & 255) * f + 128) >> 8;
                else if (span.fromTex >> c & 1) src[c] = texel[c];
            }
        }
        uint32_t& pixel = color[x];
        if constexpr (kWrite == PixelWrite::kReplace) pixel = (pixel & keep) | (Pack(src) & take) | set;
        else pixel = (pixel & keep) | (AlphaBlend(pixel, src) & take) | set;
    }
}

template <Texels kTexels>
void SpanOf(const PixelProgram& prog, const SpanPlanes& p, int32_t y, int32_t xa, int32_t xb)
{
    if (prog.writer.kind == PixelWrite::kReplace) return Span<kTexels, PixelWrite::kReplace>(prog, p, y, xa, xb);
    Span<kTexels, PixelWrite::kAlphaBlend>(prog, p, y, xa, xb);
}

}  // namespace

void GXSetSpanShadingForHost(GXSpanShading shading) { s_shading = shading; }

uint64_t GXSpanPixelsForHost() { return s_spanPixels; }

bool gx_internal::SpanShadingEnabled() { return s_shading == GXSpanShading::kSpans; }

void gx_internal::ShadeSpan(const PixelProgram& prog, const SpanPlanes& planes, int32_t y, int32_t xa, int32_t xb)
{
    s_spanPixels += uint64_t(xb - xa);
    const SpanShader& span = prog.span;
    if ((span.fromTex | span.fromProduct) == 0) return SpanOf<Texels::kNone>(prog, planes, y, xa, xb);
    if (prog.stage[span.texStage].sampler.linear) return SpanOf<Texels::kLinear>(prog, planes, y, xa, xb);
    SpanOf<Texels::kNearest>(prog, planes, y, xa, xb);
}
