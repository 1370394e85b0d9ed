// ENgcRenderer: the console renderer, one object built with the console's
// static objects: the engine reaches it as `_pRend`, the console layer as
// `_pNgcRend`. It executes command lists: Execute walks a list's entries,
// dispatching each through a table of 77 handlers by opcode, follows calls
// into nested lists and jumps between segments, and stops at the end. The
// handlers turn entries into processor work through the render-state cache;
// the console's render context also calls them directly, with an entry of
// its own or through their typed forms. State handlers only mark what must
// be rebuilt; every draw first rebuilds lighting and stages as marked.
// Presentation: the application thread hands each finished frame over, and
// the next retrace shows its buffer, releases the copy lock and signals the
// engine's frame event, so that at most one finished frame waits for display.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/ESemaphore.h"
#include "common/engine/graphics/EDLEntry.h"
#include "common/engine/graphics/EGETypes.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/EMaterial.h"
#include "common/engine/graphics/ERenderer.h"
#include "common/engine/graphics/EShaderDef.h"
#include "common/engine/ngc/ENgcRenderStateCache.h"
#include "common/engine/ngc/NGCRendererAAImpl.h"
#include "common/engine/ngc/NGCRendererFogImpl.h"
#include "common/engine/ngc/NGCRendererTevImpl.h"
#include "platform/gx/GXRenderMode.h"

#include <cstdint>

// The frame end's command: kind 3, a completion event.
struct ENgcRendCommand {
    static constexpr uint32_t kCompletionEvent = 3;

    uint32_t kind = kCompletionEvent;
    ESemaphore* pEvent = nullptr;
};

// The opcodes only the console's own context records.
enum ENgcDLOp : uint8_t {
    kDLNgcTexInvalidateAll = 66,
    kDLNgcGXDisplayListInt = 67,
    kDLNgcGXDisplayList = 68,
    kDLNgcTriListInt = 69,
    kDLNgcTriList = 70,
    kDLNgcScreenTriList = 71,
    kDLReadMetrics = 72,
    kDLShader = 73,
    kDLScrambleRect = 74,
    kDLVertexMorph = 75,
    kDLVertexMorphEnd = 76,
};

// NgcScreenTriList, 3 entries: the count is the first entry's dw; positions
// are x, y, z floats, texture coordinates u, v floats, colours 4 bytes.
struct ENgcScreenTriListData {
    const float* positions;
    const float* texcoords;
    const uint8_t* colors;
};
static_assert(EDLEntriesFor<ENgcScreenTriListData>() <= 3);

// The console's packed geometry, 4 entries with an EDLPackedVertsData
// payload and any prebuilt list in the first entry's pointer slot:
// - TriStripPackedInt: db[0] bit 0 two texture sets, bit 1 skinned by the
//   processor; dn the count; dw the list's size; extra the weight-matrix
//   count.
// - NgcGXDisplayListInt, NgcGXDisplayList: db[0] bit 0 two texture sets
//   (bit 1 vertex intensity, 16-bit only); dw the count; extra the list's
//   size; no weights.
// - NgcTriListInt, NgcTriList: db[0] two texture sets; dw the count; the
//   weights, or extra the list's size when there is a list.

// VertexMorph, 4 entries: the count is the first entry's dn. The positions
// are rewritten in place from the base positions (the fourth delta array)
// and the three delta arrays before them.
struct ENgcVertexMorphData {
    short* positions;
    short* morphDeltas[4];
};
static_assert(EDLEntriesFor<ENgcVertexMorphData>() <= kDLEntriesPacked);

class EMutex;
class ENgcRenderSurface;
class ENgcShader;
class ENgcTexture;

// Held while a prebuilt display list is written: the writer has one
// current list for the whole program.
extern EMutex _ngcCreateGXMutex;

class ENgcRenderer : public ERenderer {
public:
    static constexpr int kFrameBufferCount = 2;
    static constexpr uint32_t kFrameBufferAlignment = 32;
    // Both pixels of a pair black, in the frame buffer's luminance and
    // chrominance format.
    static constexpr uint32_t kBlackPixelPair = 0x10801080;
    static constexpr int kCallStackDepth = 10;
    static constexpr int kMaxModelMatrices = 248;
    static constexpr int kPassCount = 2;
    static constexpr int kMorphWeights = 24;
    // Geometry-mode bits this back end reads.
    static constexpr uint32_t kGeometryCullBack = 0x2;
    static constexpr uint32_t kGeometryCullFront = 0x4;
    static constexpr uint32_t kGeometryLit = 0x8;
    static constexpr uint32_t kGeometryNoVertStrip = 0x40;
    static constexpr uint32_t kGeometryShadow = 0x4000;

    using Handler = void (ENgcRenderer::*)(const EDLEntry*);

    ENgcRenderer();
    ~ENgcRenderer() override;

    static constexpr uint32_t kFifoSize = 0xD8000;
    static constexpr uint32_t kClearZ = 0x00FFFFFF;

    // InitVideo.
    bool Init(int& screenx, int& screeny) { return InitVideo(screenx, screeny); }
    // The PAL mode widened to 680 and adjusted for overscan, two external
    // frame buffers filled with black and the command FIFO (allocated once,
    // from MainHeap), the processor's fixed set-up, the first buffer on
    // screen and the second drawn into, the retrace callbacks installed and
    // the screen's shape told to the graphics manager. Writes the embedded
    // frame buffer's width and height. False, with one message, when the
    // heap refuses the buffers or the FIFO.
    bool InitVideo(int& screenx, int& screeny);
    // The processor's fixed set-up for mode: viewport, copies, pixel format,
    // matrices, formats, swap tables, callbacks and projection statics.
    void InitGX(const GXRenderModeObj* mode);
    // The clear values, material, lights and cache at their start.
    void InitData();
    // The processor's eight vertex formats that the handlers draw in.
    static void InitGXVertexFormats();
    // Bytes per row of an external frame buffer: the width padded to 16
    // pixels of 2 bytes.
    static constexpr uint32_t FrameBufferPitch(uint32_t width) { return (width + 15) / 16 * 32; }
    // The unit-square and pixel orthographic projections of mode, and the
    // identity.
    static void InitProjectionStatics(const GXRenderModeObj& mode);
    // Waits while the previous frame's copy is not yet shown, copies the
    // frame into the buffer drawn, arms the breakpoint that marks the copy
    // done, hands the buffer to the next retrace with its event and draws
    // into the other buffer.
    void EndFrame(ENgcRendCommand* command);
    static void VIPreRetraceCallback(uint32_t retraceCount);
    static void VIPostRetraceCallback(uint32_t) {}
    // The processor has passed the frame's copy.
    static void BreakPtCallback();
    static void DrawSyncCallback(uint16_t token);
    // The copy clear's colour (alpha clear_alpha); the integer is not read.
    void SetClearColor(const EVec3& color, int, bool clear);
    // The buffer not being drawn into: the one on screen. Null before InitVideo.
    uint8_t* GetExternalFrameBuffer() const;
    GXRenderModeObj GetCurrentRenderMode() const { return m_renderMode; }
    // Movie mode's switches.
    // The previous setting.
    bool ForceDisableFullSceneAA(bool on) { return m_aaImpl.ForceDisableAA(on); }
    // The home-button menu's background frame copies the frame before it;
    // answers the previous setting.
    bool EnablePrevFrameCopy(bool on) { return m_aaImpl.EnablePrevFrameCopy(on); }
    void ForceDisableFog(bool on) { m_fogImpl.ForceDisable(on); }

    bool IsInitialized() const { return m_isInitialized; }

    // ---- Execution
    // Runs a list from first to its end, from an empty call stack; waits for
    // the processor when SyncPerEntity is raised.
    void Execute(const EDLEntry* first);
    // The entries a command takes as this executor steps over it.
    static int CommandEntries(uint8_t op);
    static const Handler m_jumpTable[kDLOpCount];
    // Lighting and stages rebuilt where marked, before a draw.
    void DrawSetup();
    void UseShadowTexture(bool on) { m_isUsingShadowTexture = on; }
    ENgcRenderStateCache& GetRenderStateCache() const { return gNGCRenderStateCache; }

    // ---- Frame passes and fog
    int GetNumberOfFullScenePasses() override { return m_aaImpl.GetNumberOfFullScenePasses(); }
    void BeginFullScenePass(int pass) override { m_aaImpl.BeginFullScenePass(pass); }
    void EndFullScenePass(int pass) override { m_aaImpl.EndFullScenePass(pass); }
    // The colour as four bytes, to the fog part. Immediate mode only.
    void SetFogValues(float intensity, const EVec4& colour);

    // ---- State commands
    void SetViewport(float left, float top, float width, float height);
    // The texture bound to pass 0 or 1; null for any other pass.
    ETexture* GetCurrentTexture(int pass) const override;
    // Binds texture (null for none) to pass 0 or 1 and selects it after the
    // maps of the lower passes; false for another pass.
    bool SetTexture(ENgcTexture* texture, int pass);
    // Binds a valid shader's material, passes and scroll; the integer is
    // not read.
    void SetShader(ENgcShader* shader, unsigned int);
    // Raster modes, depth and alpha test of pass pass (0 or 1).
    void SetShaderPass(int pass);
    void SetAlpha(float alpha);
    // The lighting geometry mode off, the lighting marked for rebuilding.
    void SetLightingOff();
    // Fills rect (left, top, right, bottom in pixels, overwritten with the
    // values normalised to the video window) with colour at the far depth;
    // the cache is left as it was but for the projection and current matrix.
    void ClearRect(EVec4& rect, EVec4& color);
    // The surface the render-surface command selected; null for the screen.
    static ENgcRenderSurface* GetSelectedRenderSurface() { return s_pRSurface; }

    // ---- Screen effects
    // Coarsens the picture already drawn inside ul..lr (unit square, grown
    // by one block) into blocks of one colour, wherever the depth stored at
    // a block's first pixel lies beyond z + 1; reads and writes the frame
    // buffer directly and leaves the cache alone. Advances m_pc by 2.
    void ScrambleRect(const EVec2& ul, const EVec2& lr, float z);

    // ---- Matrices and lights
    // At most kMaxModelMatrices are kept; a null list keeps the old ones.
    void ModelMatrices(const EMat4* list, int count);
    // Slot 0..3 from the list; 248 to 255 give the identity.
    void ModelMatrixIndex(int slot, int index);
    void UpdateLightingEquation();

    // ---- Primitives
    void TriStrip(const EGEVert* verts, int n);
    void LineList(const EGEVert* verts, int n);
    void TriStripPacked(int n, const float* pos, const float* texcoords, const uint8_t* colors,
                        const int8_t* normals, const uint8_t* weights, const uint8_t* pCallDL, uint32_t dlSize,
                        bool dualTexCoords);
    void QuadList(int n, const float* pos, const float* texcoords, const uint8_t* colors, const int8_t* normals,
                  const uint8_t* pCallDL, uint32_t dlSize, bool dualTexCoords);
    void SpriteListPacked(int n, const float* xyzs, const float* texcoords, const uint8_t* colors);
    // A buffer of count particles from ResourceHeap for the caller to fill;
    // null when one is already open or the heap refuses.
    EGEPackedParticle* ParticleListBegin(unsigned int count, unsigned int type);
    // Draws the first count particles (at most those begun), then frees the buffer.
    void ParticleListEnd(unsigned int count);
    void WeightedBlend(GXPrimitive primitive, int n, const float* pos, const int8_t* normals, const float* tcs,
                       const uint8_t* colors, const uint8_t* weights, bool dualTexCoords);
    static void ReflectionCoord(const float* position, const int8_t* normal, const Mtx matrix, float out[3]);
    // Prebuilt lists in the recording list's memory, null (byteCount 0)
    // without one; each returns the list and writes its size. Sequential
    // over float arrays (format 7):
    static uint8_t* CreateGXDisplayList(EDL*, GXPrimitive, int n, const float* tcs, const uint8_t* colors,
                                        const int8_t* normals, uint32_t& byteCount, bool dualTexCoords);
    // Sequential over 16-bit arrays (format 6); a skinned list gives each
    // vertex the matrix slot its fourth position word names.
    static uint8_t* CreateGXDisplayList(EDL*, GXPrimitive, int n, const short* xyzs, const short* tcs,
                                        const uint8_t* colors, const int8_t* normals, uint32_t& byteCount,
                                        bool dualTexCoords, bool skinned);
    // Indexed: tuple i indexes vertex indices[i] of nVerts; none when an
    // index is not below nVerts.
    static uint8_t* CreateGXDisplayList(EDL*, GXPrimitive, int nIndices, const uint16_t* indices, int nVerts,
                                        const float* xyzs, const float* tcs, const uint8_t* colors,
                                        const int8_t* normals, uint32_t& byteCount, bool dualTexCoords);
    static uint8_t* CreateGXDisplayList(EDL*, GXPrimitive, int nIndices, const uint16_t* indices, int nVerts,
                                        const short* xyzs, const short* tcs, const uint8_t* colors,
                                        const int8_t* normals, uint32_t& byteCount, bool dualTexCoords);
    // Calls a prebuilt 16-bit list once per pass of a multi-pass shader,
    // each with its pass's state; once when the shader, the switch, the
    // shadow texture or the shadow geometry mode says one pass, without
    // applying the cache in the shadow geometry mode.
    void NgcGXDisplayListApplyAndCall(const uint8_t* pCallDL, uint32_t size);
    // CPU skinning of 16-bit vertices from the cache's four model matrices,
    // which the processor does not apply to them; the matrices stay as
    // they were.
    void WeightedBlendInt(GXPrimitive primitive, int n, const short* pos, const int8_t* normals, const short* tcs,
                          const uint8_t* colors, const uint8_t* weights, bool dualTexCoords);
    // 24 target weights, kept while morphing is on.
    void VertexMorphWeightsList(const float* weights);
    // The reflection coordinate (0.5, 0.5) with 12 fraction bits.
    static constexpr int16_t kReflectionCoordS16 = 2048;

    // Back to the state before Init, once no thread draws; the frame buffers
    // go back to MainHeap. Tests only.
    static void ResetForTest();

    static ESemaphore s_copyMutex;      // held from a frame's copy until it is shown
    static ESemaphore* s_frameEvent;    // released when the pending frame is shown
    static uint8_t* s_frameXfb;         // the pending frame's buffer
    static bool s_frameAvailable;       // the pending frame's copy is done
    static bool s_copyPending;          // a frame's copy waits to be shown
    static int32_t s_missedVBlanks;     // retraces since a frame became available; -1 before the first

    uint8_t m_shadowAlpha = 32;
    int32_t m_currentBufferIndex = 0;
    uint8_t* m_xFrameBuffers[kFrameBufferCount] = {};
    uint8_t* m_xFrameBuffer = nullptr;  // the buffer drawn into
    uint8_t* m_FifoMem = nullptr;
    GXFifoObj* m_FifoObj = nullptr;
    uint32_t m_xFBSize = 0;
    uint32_t m_xFBPitch = 0;
    uint32_t m_lastRetraceCount = 0;
    bool m_clear = true;
    GXRenderModeObj m_renderMode = {};
    uint32_t m_overrideColor = NGCRendererTevImpl::kNoOverride;
    float m_fixedAlpha = 1.0f;
    GXColor m_clearColor = {0, 0, 0, 127};
    uint32_t m_clearZ = 0x00FFFFFF;
    Mtx m_ViewInvXpose = {};
    Mtx m_IdentityMtx = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const EDLEntry* m_pc = nullptr;
    bool m_done = false;
    const EDLEntry* m_callStack[kCallStackDepth] = {};
    int32_t m_callStackPos = 0;
    bool m_isUsingShadowTexture = false;
    bool m_isInitialized = false;
    bool m_tevStagesSetupNeeded = true;
    bool m_isLightSetupNeeded = true;
    int32_t m_passCount = 0;
    EMaterial m_material;
    EShaderRenderPassDef m_renderPassDefs[kPassCount];
    bool m_hasReflection = false;
    bool m_shaderUses2ndUV = false;
    bool m_usesVertexIntensity = false;
    EMat4 m_texturePtMatrix[kPassCount];
    ELights m_lights;
    uint8_t m_dirLights = 0;
    uint8_t m_pointLights = 0;
    EMat4 m_modelMatrixList[kMaxModelMatrices];
    int32_t m_modelMatrixCount = 0;
    uint8_t m_activeTextures = 0;  // passes with a texture bound
    ENgcTexture* m_pCurrentTextures[kPassCount] = {};
    int32_t m_nSyncPerEntity = 0;
    EGEPackedParticle* m_particles = nullptr;
    int32_t m_numParticles = 0;
    int32_t m_particleType = 0;
    float m_vertexMorphWeightsArray[kMorphWeights] = {};
    bool m_vertexMorphingOnOff = true;

private:
    // ---- Handlers, by opcode
    void Inert(const EDLEntry*) {}
    // Steps over the command's block: the commands whose work is not here.
    void SkipBlock(const EDLEntry* e);
    void TriStrip(const EDLEntry* e);
    void QuadList(const EDLEntry* e);
    void DisplayList(const EDLEntry* e);
    void Goto(const EDLEntry* e);
    void End(const EDLEntry* e);
    void Viewport(const EDLEntry* e);
    void Scissor(const EDLEntry* e);
    void ModelMatrices(const EDLEntry* e);
    void ViewMatrix(const EDLEntry* e);
    void ProjectionMatrix(const EDLEntry* e);
    void TextureMatrix(const EDLEntry* e);
    void Texture(const EDLEntry* e);
    void EnableGeometryModes(const EDLEntry* e);
    void DisableGeometryModes(const EDLEntry* e);
    void SetGeometryModes(const EDLEntry* e);
    void EnableRasterModes(const EDLEntry* e);
    void DisableRasterModes(const EDLEntry* e);
    void SetRasterModes(const EDLEntry* e);
    void Lights(const EDLEntry* e);
    void LineList(const EDLEntry* e);
    void SaveState(const EDLEntry* e);
    void RestoreState(const EDLEntry* e);
    void ModelMatrixIndices(const EDLEntry* e);
    void Material(const EDLEntry* e);
    void GeometrySetup(const EDLEntry* e);
    void TriStripPacked(const EDLEntry* e);
    void ZTest(const EDLEntry* e);
    void AlphaTest(const EDLEntry* e);
    void SpriteListPacked(const EDLEntry* e);
    void SetCombineMode(const EDLEntry* e);
    void SetBlendMode(const EDLEntry* e);
    void Stencil(const EDLEntry* e);
    void NgcScreenTriList(const EDLEntry* e);
    void TriStripPackedInt(const EDLEntry* e);
    void NgcGXDisplayListInt(const EDLEntry* e);
    void NgcGXDisplayList(const EDLEntry* e);
    void NgcTriListInt(const EDLEntry* e);
    void NgcTriList(const EDLEntry* e);
    void VertexMorph(const EDLEntry* e);
    void Shader(const EDLEntry* e);
    void RenderSurface(const EDLEntry* e);
    void Rect(const EDLEntry* e);
    void DirectRect(const EDLEntry* e);
    void RectList(const EDLEntry* e);
    void RectListRot(const EDLEntry* e);
    void ScrambleRect(const EDLEntry* e);
    void MovieFrame(const EDLEntry* e);

    enum class ModeChange { kEnable, kDisable, kSet };
    void ChangeGeometryModes(uint32_t v, ModeChange change);
    void ApplyAlphaTestOff();
    // Slot slot of the cache from a kept matrix, the identity outside them.
    void LoadModelMatrixSlot(int slot, int index);
    void LightingShadow();
    void LightingUnlit();
    void LightingLit();
    // How a prebuilt list's indices are replayed with the reflection
    // coordinate: in 16 bits with 12 fraction bits for 16-bit vertices,
    // else as floats.
    struct ReflectionReplay {
        GXPrimitive primitive;
        GXVtxFmt format;
        _GXAttrType index;
        bool colors, texcoords, dual, shortCoords;
    };
    // Position, normal, colour and texture indices of a prebuilt list's
    // stream, each followed by the reflection coordinate.
    void SendIndexedWithReflection(const ReflectionReplay& replay, int n, const uint8_t* pCallDL, uint32_t dlSize);
    // The prebuilt-list commands over 16-bit (shorts) or float arrays.
    void PrebuiltListDraw(const EDLEntry* e, bool shorts);
    void TriListDraw(const EDLEntry* e, bool shorts);
    // 16-bit vertices direct: position, normal, colour and texture 0 as
    // present, texture 1 when second, the reflection coordinate when reflect.
    static void SendShortVertices(GXPrimitive primitive, uint16_t count, const short* pos, const int8_t* normals,
                                  const short* tcs, const uint8_t* colors, bool second, bool dual, bool reflect);
    void PackedDraw(GXPrimitive primitive, int n, const float* pos, const float* texcoords, const uint8_t* colors,
                    const int8_t* normals, const uint8_t* weights, const uint8_t* pCallDL, uint32_t dlSize,
                    bool dualTexCoords);
    void StepOverBlock(uint8_t op) { m_pc += CommandEntries(op) - 1; }

    bool AllocateFrameBuffers();
    bool AllocateFifo();
    static void InitBaseLights();
    void SwitchFrameBuffer();

    const EShaderRenderPassDef* m_pRenderPassDefs = m_renderPassDefs;
    static ENgcRenderSurface* s_pRSurface;

public:
    NGCRendererTevImpl m_tevImpl;
    NGCRendererAAImpl m_aaImpl;
    NGCRendererFogImpl m_fogImpl;
};

// Raises (on) or lowers the renderer's count; while it is above 0 every
// Execute waits for the processor before it returns.
void SyncPerEntity(bool on);

// Base light objects every lighting rebuild copies: spot and distance
// functions off.
extern GXLightObj gBaseDirLightObj;
extern GXLightObj gBasePointLightObj;
extern const GXColor _gxWhite;
extern float _gxAmbientLightMultiplier;
extern float _gxDiffuseLightMultiplier;
extern const float _ngcAlphaTestThresholdMultiplier;
extern const _GXCompare _gxZCompareMap[7];
extern const _GXCompare _gxAlphaCompareMap[8];

// The same object as `_pRend`, typed for the console layer.
extern ENgcRenderer* _pNgcRend;
// 50 in the PAL mode this system is built with, else 60.
extern int32_t _tvHZ;
// Frames per second from the last two shown frames.
extern int32_t _fps;

// The copy clear's alpha.
extern uint8_t clear_alpha;

// The block size in pixels the last ScrambleRect chose; 16 at load.
extern int _ngcScrambleRectPixels;
// Set while the drive reports an error: the movie command draws nothing.
extern bool bPausedDueToDiskError;

// The frame watchdog, run by the engine's idle loop: a copy pending through
// more than 60 missed retraces is shown as if it had completed.
void CheckRenderFIFOError();
