// The processor's registers as the rasteriser reads them, and the pieces of
// the pipeline the call files share. Internal to platform/gx.
#pragma once

#include "platform/gx/GX.h"

#include <cstddef>
#include <cstdint>

namespace gx_internal {

inline constexpr uint32_t kMtxRows = 128;      // position/texture rows 0..63, post-transform 64..127
inline constexpr uint32_t kMaxVertexBytes = 128;
inline constexpr uint32_t kTlutSlots = 20;             // GX_TLUT0..15, GX_BIGTLUT0..3
inline constexpr uint32_t kTlutSlotEntries = 1024;

struct AttrFormat {
    uint8_t cnt = 0;
    uint8_t type = 0;
    uint8_t frac = 0;
};

struct Channel {
    bool enable = false;
    uint8_t ambSrc = GX_SRC_REG;
    uint8_t matSrc = GX_SRC_REG;
    uint32_t lightMask = 0;
    uint8_t diffFn = GX_DF_NONE;
    uint8_t attnFn = GX_AF_NONE;
};

struct TevOp {
    uint8_t op = GX_TEV_ADD;
    uint8_t bias = GX_TB_ZERO;
    uint8_t scale = GX_CS_SCALE_1;
    bool clamp = true;
    uint8_t out = GX_TEVPREV;
};

struct TevStage {
    uint8_t coord = GX_TEXCOORD_NULL;
    uint32_t map = GX_TEXMAP_NULL;
    uint8_t channel = GX_COLOR_NULL;
    uint8_t colorIn[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO};
    uint8_t alphaIn[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO};
    TevOp colorOp;
    TevOp alphaOp;
    uint8_t kcsel = GX_TEV_KCSEL_1;
    uint8_t kasel = GX_TEV_KASEL_1;
    uint8_t rasSwap = GX_TEV_SWAP0;
    uint8_t texSwap = GX_TEV_SWAP0;
};

struct TexGen {
    uint8_t func = GX_TG_MTX2x4;
    uint8_t src = GX_TG_TEX0;
    uint32_t mtx = GX_IDENTITY;
    bool normalize = false;
    uint32_t postMtx = GX_PTIDENTITY;
};

// A vertex after transform and lighting, ready for the rasteriser.
struct ScreenVertex {
    float x, y;      // pixels
    float depth;     // 0..1 of the 24-bit range
    float invW;      // 1 / clip w
    float color[4];  // rasterised colour 0, 0..255
    float eyeDepth;  // distance along the view axis, for fog
    float tex[GX_MAX_TEXCOORD][3];
};

struct State {
    // Vertex input.
    uint8_t vtxDesc[GX_VA_MAX_ATTR] = {};
    AttrFormat vat[GX_MAX_VTXFMT][GX_VA_MAX_ATTR] = {};
    const uint8_t* arrayBase[GX_VA_MAX_ATTR] = {};
    uint8_t arrayStride[GX_VA_MAX_ATTR] = {};
    // Transform.
    float mtx[kMtxRows][4] = {};   // position and texture rows, then post-transform rows
    float nrm[32][3] = {};          // normal rows, by position slot
    uint32_t currentMtx = GX_PNMTX0;
    float proj[6] = {};
    uint8_t projType = GX_ORTHOGRAPHIC;
    float viewport[6] = {};  // left, top, width, height, near, far
    uint32_t scissor[4] = {0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT};
    int32_t scissorOffset[2] = {};
    float zScale = 1.0f;
    float zOffset = 0.0f;
    uint8_t cullMode = GX_CULL_BACK;
    // Lighting.
    uint8_t numChans = 0;
    Channel chan[4];  // colour 0, colour 1, alpha 0, alpha 1
    GXColor ambColor[2] = {};
    GXColor matColor[2] = {};
    GXLightObj lights[8] = {};
    // Texture coordinates and stages.
    uint8_t numTexGens = 1;
    TexGen texGen[GX_MAX_TEXCOORD];
    uint8_t numTevStages = 1;
    TevStage tev[GX_MAX_TEVSTAGE];
    int16_t tevReg[4][4] = {};  // prev, reg0..reg2; r, g, b, a
    GXColor kColor[4] = {};
    uint8_t swapTable[4][4] = {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}};
    // Textures and palettes; a map without image reads opaque white.
    GXTexObj texMap[GX_MAX_TEXMAP] = {};
    uint8_t tlutFormat[kTlutSlots] = {};
    uint16_t tlut[kTlutSlots][kTlutSlotEntries] = {};  // host order
    // Pixels.
    uint8_t alphaComp0 = GX_ALWAYS, alphaRef0 = 0, alphaOp = GX_AOP_AND, alphaComp1 = GX_ALWAYS, alphaRef1 = 0;
    bool zCompare = true;
    uint8_t zFunc = GX_LEQUAL;
    bool zUpdate = true;
    bool zBeforeTex = true;
    uint8_t blendType = GX_BM_NONE, blendSrc = GX_BL_ONE, blendDst = GX_BL_ZERO, logicOp = GX_LO_COPY;
    bool colorUpdate = true;
    bool alphaUpdate = true;
    bool dstAlphaEnable = false;
    uint8_t dstAlpha = 0;
    bool dither = true;
    uint8_t pixelFmt = GX_PF_RGB8_Z24;
    uint8_t fogType = GX_FOG_NONE;
    float fogStart = 0, fogEnd = 0, fogNear = 0, fogFar = 0;
    GXColor fogColor = {};
    // Copies.
    GXColor clearColor = {};
    uint32_t clearZ = 0xFFFFFF;
    uint16_t copySrc[4] = {0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT};
    uint16_t copyDst[2] = {GX_EFB_WIDTH, GX_EFB_HEIGHT};
    float copyYScale = 1.0f;
    uint16_t texCopySrc[4] = {};
    uint16_t texCopyDst[2] = {};
    uint8_t texCopyFormat = GX_TF_RGBA8;
    bool texCopyMipmap = false;
    // Synchronisation.
    GXBreakPtCallback breakPtCallback = nullptr;
    GXDrawSyncCallback drawSyncCallback = nullptr;
    // The primitive being written.
    uint8_t primType = 0;
    uint8_t primFmt = 0;
    uint16_t primVerts = 0;    // declared
    uint16_t primDone = 0;     // complete vertices so far
    uint32_t vertexSize = 0;   // FIFO bytes per vertex, 0 when no primitive is open
    uint8_t vertexBytes[kMaxVertexBytes] = {};
    uint32_t vertexFill = 0;
};

State& GetState();

// The FIFO's byte order.
inline uint16_t LoadBE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t LoadBE32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline void StoreBE16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8), p[1] = uint8_t(v); }
inline void StoreBE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// The FIFO's bytes: appended big-endian, a vertex decoded once whole.
void PushFifoBytes(const uint8_t* bytes, uint32_t count);
// Bytes of one vertex of `fmt` under the current descriptor.
uint32_t VertexSize(uint32_t fmt);
void BeginPrimitive(uint32_t prim, uint32_t fmt, uint16_t nVerts);

// Transform, lighting and clipping of one decoded vertex.
struct VertexIn {
    float pos[3] = {};
    float nrm[3] = {0, 0, 1};
    float clr[2][4] = {{255, 255, 255, 255}, {255, 255, 255, 255}};
    float tex[GX_MAX_TEXCOORD][2] = {};
    uint32_t posMtx = 0;
};
struct ClipVertex {
    float clip[4];   // x, y, z, w after projection
    float color[4];
    float eyeDepth;
    float tex[GX_MAX_TEXCOORD][3];  // generated s, t, q
};
ClipVertex TransformVertex(const VertexIn& in);
void LightVertex(const VertexIn& in, const float eyePos[3], const float eyeNrm[3], float out[4]);

// Draws the assembled primitive's vertices.
void DrawPrimitive(uint32_t prim, const ClipVertex* verts, uint32_t count);

// A generated coordinate at a pixel, in units of the texture (0..1 across
// it), and its change one pixel right and one pixel down.
struct FragmentTexCoord {
    float s = 0, t = 0;
    float dsdx = 0, dtdx = 0, dsdy = 0, dtdy = 0;
};
struct Fragment {
    float depth = 0;
    float color[4] = {};
    float eyeDepth = 0;
    FragmentTexCoord tex[GX_MAX_TEXCOORD];
};

// A map resolved once per primitive, since the texture and its palette
// cannot change inside one: the format's samplers, its tile geometry, and
// unless the footprint chooses per fragment, the one level and filter.
struct TexelTiles {
    uint32_t width = 0, height = 0, bytes = 0;
};
struct TextureLevel {
    const uint8_t* data = nullptr;
    uint32_t width = 0, height = 0;
    uint32_t tilesPerRow = 0;
    // Decoded row by row, when cached; null for a copy's level 0 held only
    // in its bordered tables, which then give its texels.
    const uint64_t* texels = nullptr;
    // For the bilinear span shaders, level 0 of a linear sampler again, in
    // bytes, red first, four to a texel, inside a border of the wrap's
    // texels one texel wide and deep all round, each bordered texel of rows
    // [0, height] beside the one under it in eight bytes: positions
    // (x + 1, y + 1) and (x + 2, y + 1) of a row of width + 2 hold the four
    // taps of x and x + 1 in rows y and y + 1, for x in [-1, width) and y in
    // [-1, height), read with one load from one cache line or two. Half the
    // bytes of the decoded texels, as a screen-sized copy drawn back
    // minified and skewed reads each tap from far in the cache. A spare
    // position at the end. Null where not built.
    const uint64_t* bordered = nullptr;
};
struct TextureSampler;
// A texture's decoded levels, kept between draws (GXSample.cpp).
struct DecodedTexture;
using LevelDecoder = void (*)(const TextureSampler& sampler, const TextureLevel& level, uint64_t* out);
// One texel of a tile at (x, y) within it, r, g, b, a 0..255.
using TexelDecoder = void (*)(const TextureSampler& sampler, const uint8_t* tile, uint32_t x, uint32_t y,
                              int32_t out[4]);
// The filtered texel of one level at a coordinate, for one format and filter.
using LevelSampler = void (*)(const TextureSampler& sampler, const TextureLevel& level, float s, float t,
                              int32_t out[4]);
struct TextureSampler {
    // A copy of the map's object, as the map may be loaded again before a
    // binned primitive is filled; without one the map reads opaque white.
    GXTexObj tex = {};
    bool present = false;
    TexelTiles tiles;
    uint8_t tileShiftX = 0, tileShiftY = 0;  // tiles are 4 or 8 texels a side
    LevelSampler sampleNearest = nullptr, sampleLinear = nullptr;
    const uint16_t* palette = nullptr;  // null reads transparent black
    uint8_t paletteFormat = 0;
    bool footprint = false;  // the level and filter are chosen per fragment
    bool linear = false;     // else the filter of every fragment
    LevelDecoder decodeLevel = nullptr;
    DecodedTexture* decoded = nullptr;
    TextureLevel level0;
    // With mipmaps, the levels the footprint may choose, decoded when the
    // primitive was compiled (the last one reached for any level past it).
    const TextureLevel* levels = nullptr;
    uint32_t levelCount = 0;
};
TextureSampler MakeSampler(const State& st, uint32_t map);
// Decoded levels are checked against their images again before their next
// use: after the texture-update calls and the copies into textures.
void InvalidateDecodedTextures();
// An RGBA8 copy's texels, width x height pixels `stride` apart, written into
// the cache as the decoded level 0 of `image` (as the bordered tables it
// was read through before, or without any, as its texels), with the copy's
// bytes as the level's source: a later write to the image by any other path
// still fails the check against them and is decoded afresh.
void KeepCopiedRGBA8(const uint8_t* image, uint32_t width, uint32_t height, const uint32_t* pixels, std::size_t stride);
// Forgets the bytes the cached levels of `image` were decoded from, so
// their next use decodes them again, as when a game's copy brings new bytes.
void ForgetDecodedSource(const uint8_t* image);

// The texture-environment stages resolved once per primitive, since the
// registers cannot change inside one: each argument becomes an offset into
// the fragment's table of values, the constant colours become values.
// A stage's operation with its bias, rounding and clamp range worked out.
struct PixelOp {
    uint8_t op;        // the comparison, for comparing operations
    bool compare;
    // What the lerp reduces to: a and b zero leave d alone; a and d zero with
    // nothing added or scaled leave b times c, which stays within a byte.
    enum Form : uint8_t { kLerp, kPassD, kProduct } form;
    bool sub;
    bool halve;        // divides by two, rounding toward zero
    int32_t mul;       // else multiplies by 1, 2 or 4
    int32_t round;
    int32_t bias;
    int32_t lo, hi;
    uint8_t out;       // the register written
};
struct PixelStage {
    uint8_t argAt[4][4];  // per channel r, g, b (the colour arguments) and a: offsets of a, b, c, d
    PixelOp colorOp;
    PixelOp alphaOp;
    // The rows an argument reads, filled in only for the stages that read them.
    bool readsRas, readsTex, readsKonst;
    bool ras;             // the rasterised colour is colour 0, else zero
    uint8_t rasSwap[4];
    bool sampled;         // the texture is a map read through a generated coordinate, else white
    uint8_t texSwap[4];
    TextureSampler sampler;
    uint8_t coord;
    int32_t konst[4];     // the colour constant's r, g, b and the alpha constant
};
// How a fragment that passed its tests reaches the pixel: replacing it,
// blended by its alpha, or through the fog and the blend as they are set;
// for the first two each channel of the pixel is then kept, taken from the
// result or set: `pixel & keep | result & take | set`.
enum class PixelWrite : uint8_t { kGeneral, kReplace, kAlphaBlend, kSubtract };
struct PixelWriter {
    PixelWrite kind = PixelWrite::kGeneral;
    uint32_t keep = 0, take = 0, set = 0;
};
// A program whose every fragment comes out, channel by channel, as the
// rasterised colour, one map's texel or their product, with every alpha kept
// by the test and a replacing, alpha-blending or subtracting write: such spans are shaded
// a row at a time (GXSpan.cpp) instead of through the stages, to the same bytes.
struct SpanShader {
    bool active = false;
    uint8_t fromTex = 0, fromProduct = 0;  // channel bits, red lowest; the rest are the rasterised colour
    uint8_t texStage = 0;                  // the stage whose sampler reads the map, when one does
    uint64_t texWords = 0, productWords = 0;  // the same as masks of a pixel's four 16-bit channels
    bool known = false;  // the planes are of one colour (GXRaster.cpp), its words worked out once
};
// The registers the tests, the blend, the fog and the coverage read, as
// they were when the primitive was compiled.
struct PixelState {
    bool zCompare = true;
    uint8_t zFunc = GX_LEQUAL;
    bool zUpdate = true;
    bool zBeforeTex = true;
    uint8_t blendType = GX_BM_NONE, blendSrc = GX_BL_ONE, blendDst = GX_BL_ZERO, logicOp = GX_LO_COPY;
    bool colorUpdate = true;
    bool alphaUpdate = true;
    bool dstAlphaEnable = false;
    uint8_t dstAlpha = 0;
    uint8_t fogType = GX_FOG_NONE;
    float fogStart = 0, fogEnd = 0;
    GXColor fogColor = {};
    uint32_t scissor[4] = {};
};
struct PixelProgram {
    PixelState pixel;
    uint32_t stages = 1;
    PixelStage stage[GX_MAX_TEVSTAGE];
    int32_t values[40];  // the registers, then tex, ras, konst, zero, one, half rows
    uint32_t texGens = 0;  // the generated coordinates the stages read
    bool footprint = false;  // a map read needs the coordinates' footprint
    bool sourceDiscarded = false;  // no fragment's colour reaches the buffer
    bool alphaPasses[256] = {};    // the alpha test's answer for each alpha
    PixelWriter writer;
    SpanShader span;
};
PixelProgram CompilePixels(const State& st);

// Per-pixel: texture environment, tests, blending and the write.
void ShadeFragment(const PixelProgram& prog, int32_t x, int32_t y, const Fragment& f);
// The stages' output where it is the same for every fragment of a
// primitive, worked out once, with what the blend then makes of a pixel:
// when every channel is either kept or set from the source alone, the
// write is `pixel & keep | set`.
struct KnownSource {
    int32_t color[4] = {};  // r, g, b, a 0..255; zero when discarded
    bool alphaPasses = false;
    PixelWriter writer;  // when not masked
    bool masked = false;
    uint32_t keep = 0, set = 0;
};
KnownSource KnowSource(const PixelProgram& prog, const Fragment& f);
// The tests and the write of a fragment whose output is known.
void WriteFragment(const PixelState& st, int32_t x, int32_t y, float depth, float eyeDepth, const KnownSource& source);
// Whether a masked known write can change a pixel's colour or depth.
bool WritesAnything(const PixelState& st, const KnownSource& source);
// WriteFragment for the pixels [x0, x1) of row y at one depth, for a masked
// known write.
void WriteKnownSpan(const PixelState& st, int32_t y, int32_t x0, int32_t x1, float depth, const KnownSource& source);
// False when the depth test will drop a fragment at this depth whatever its
// colour, so it need not be shaded: dropped by the compare, it leaves the
// pixel and its depth as they are before or after texturing alike.
bool DepthMayPass(const PixelState& st, int32_t x, int32_t y, float depth);

// The filtered texel of a map at a coordinate, r, g, b, a 0..255.
void SampleTexture(const TextureSampler& sampler, const FragmentTexCoord& tc, int32_t out[4]);
// The tile geometry of a texel format; 0 for one the processor has not.
TexelTiles TilesOf(uint32_t format);

uint32_t* EfbColor();
uint32_t* EfbDepth();

}  // namespace gx_internal
