/*
 * Executes recorded command lists on the graphics processor and carries finished frames to the
 * screen. Execute fetches entries through m_pc, and handlers steer it by moving that same pointer:
 * they step over payloads, jump, or push and pop return addresses on m_callStack. InitVideo has to
 * run first, since it makes the buffers, the command FIFO, the copy lock and the callbacks. From
 * then on a frame passes from EndFrame to BreakPtCallback to VIPreRetraceCallback through the
 * static s_ fields, with s_copyMutex held across the three. CheckRenderFIFOError stands in when
 * the breakpoint does not come.
 */
#include "common/engine/ngc/ENgcRenderer.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/EScheduler.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EDL.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "platform/os/OSCache.h"
#include "platform/os/OSInterrupt.h"
#include "platform/vi/VI.h"
#include "platform/sc/SC.h"
#include "platform/mtx/PSMtx.h"
#include "common/base/core/Numeric.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/graphics/EGraphics.h"

#include <algorithm>

ENgcRenderer* _pNgcRend = nullptr;
int32_t _tvHZ = _iVideoMode == 1 ? 50 : 60;
int32_t _fps = 60;
uint8_t clear_alpha = 127;

ESemaphore ENgcRenderer::s_copyMutex;
ESemaphore* ENgcRenderer::s_frameEvent = nullptr;
uint8_t* ENgcRenderer::s_frameXfb = nullptr;
bool ENgcRenderer::s_frameAvailable = false;
bool ENgcRenderer::s_copyPending = false;
// The retrace callback counts only from 0 upwards, so the negative start keeps the watchdog from
// firing before a first frame has been handed over.
int32_t ENgcRenderer::s_missedVBlanks = -1;

namespace {

constexpr uint16_t kVideoXOrigin = 20;
constexpr uint16_t kVideoWidth = 680;
constexpr uint16_t kPalOverscanLines = 8;
constexpr const char* kFrameBuffersNote = "frame buffers";
constexpr const char* kFifoNote = "command FIFO";
constexpr float kOrthoFar = -1.001f;
// More missed retraces than this with a copy pending show it anyway.
constexpr int32_t kWatchdogRetraces = 60;

// Retrace count at which the last frame was shown. It stops a second frame from being shown at the
// same count, and stands in for m_lastRetraceCount when there is no renderer.
uint32_t lastSwap = 0;

}  // namespace

// The two parts are given other members of this object, so they must stay declared after those
// members in the class: members are constructed in declaration order.
ENgcRenderer::ENgcRenderer()
    : m_tevImpl(gNGCRenderStateCache, m_pRenderPassDefs, m_pCurrentTextures, m_texturePtMatrix, m_hasReflection,
                m_shaderUses2ndUV, m_usesVertexIntensity),
      m_aaImpl(m_renderMode, m_xFrameBuffer)
{
    for (EMat4& m : m_texturePtMatrix) m.Id();
    for (EMat4& m : m_modelMatrixList) m.Id();
}

// Each global is cleared only while it still names this object, so destroying one renderer does
// not unhook another registered since.
ENgcRenderer::~ENgcRenderer()
{
    if (_pRend == this) _pRend = nullptr;
    if (_pNgcRend == this) _pNgcRend = nullptr;
}

// Slots whose drawing is not built yet step over their command's block, so
// the entries after it still run.
const ENgcRenderer::Handler ENgcRenderer::m_jumpTable[kDLOpCount] = {
    &ENgcRenderer::TriStrip,              // 0
    &ENgcRenderer::Inert,                 // 1 TriFan
    &ENgcRenderer::Inert,                 // 2 TriList
    &ENgcRenderer::QuadList,              // 3
    &ENgcRenderer::Inert,                 // 4 PointList
    &ENgcRenderer::Inert,                 // 5 SpriteList
    &ENgcRenderer::DisplayList,           // 6
    &ENgcRenderer::Goto,                  // 7
    &ENgcRenderer::End,                   // 8
    &ENgcRenderer::Viewport,              // 9
    &ENgcRenderer::Inert,                 // 10, never recorded
    &ENgcRenderer::Scissor,               // 11
    &ENgcRenderer::ModelMatrices,         // 12
    &ENgcRenderer::ViewMatrix,            // 13
    &ENgcRenderer::ProjectionMatrix,      // 14
    &ENgcRenderer::Inert,                 // 15 WindowMatrix
    &ENgcRenderer::TextureMatrix,         // 16
    &ENgcRenderer::Texture,               // 17
    &ENgcRenderer::EnableGeometryModes,   // 18
    &ENgcRenderer::DisableGeometryModes,  // 19
    &ENgcRenderer::SetGeometryModes,      // 20
    &ENgcRenderer::EnableRasterModes,     // 21
    &ENgcRenderer::DisableRasterModes,    // 22
    &ENgcRenderer::SetRasterModes,        // 23
    &ENgcRenderer::Lights,                // 24
    &ENgcRenderer::Inert,                 // 25 SendGSDisplayList
    &ENgcRenderer::LineList,              // 26
    &ENgcRenderer::Inert,                 // 27 LineStrip
    &ENgcRenderer::SaveState,             // 28
    &ENgcRenderer::RestoreState,          // 29
    &ENgcRenderer::Inert,                 // 30 CallbackParam
    &ENgcRenderer::Inert,                 // 31 Callback
    &ENgcRenderer::Inert,                 // 32 GEList
    &ENgcRenderer::Rect,                  // 33
    &ENgcRenderer::ModelMatrixIndices,    // 34
    &ENgcRenderer::Material,              // 35
    &ENgcRenderer::Inert,                 // 36 MipMapSetup
    &ENgcRenderer::Inert,                 // 37 RecalcMatrices
    &ENgcRenderer::Inert,                 // 38 Debug
    &ENgcRenderer::Inert,                 // 39 SetMipMap
    &ENgcRenderer::GeometrySetup,         // 40
    &ENgcRenderer::DirectRect,            // 41
    &ENgcRenderer::TriStripPacked,        // 42
    &ENgcRenderer::ZTest,                 // 43
    &ENgcRenderer::AlphaTest,             // 44
    &ENgcRenderer::RenderSurface,         // 45
    &ENgcRenderer::SkipBlock,             // 46 Vertex
    &ENgcRenderer::Inert,                 // 47 TriIndexed
    &ENgcRenderer::Inert,                 // 48 SaveImageData
    &ENgcRenderer::SkipBlock,             // 49 PointListPacked
    &ENgcRenderer::SpriteListPacked,      // 50
    &ENgcRenderer::SetCombineMode,        // 51
    &ENgcRenderer::SetBlendMode,          // 52
    &ENgcRenderer::Inert,                 // 53 NoOp
    &ENgcRenderer::SkipBlock,             // 54 ClipRect
    &ENgcRenderer::MovieFrame,            // 55
    &ENgcRenderer::TriStripPackedInt,     // 56
    &ENgcRenderer::Inert,                 // 57 VerifyMpg
    &ENgcRenderer::RectList,              // 58
    &ENgcRenderer::RectListRot,           // 59
    &ENgcRenderer::Inert,                 // 60 ParticleList
    &ENgcRenderer::Inert,                 // 61 ParticleListRot
    &ENgcRenderer::SkipBlock,             // 62 LineStreakList
    &ENgcRenderer::Inert,                 // 63 SetAlpha
    &ENgcRenderer::SkipBlock,             // 64 CopyScreenToTexture
    &ENgcRenderer::Stencil,               // 65
    &ENgcRenderer::Inert,                 // 66 NgcTexInvalidateAll
    &ENgcRenderer::NgcGXDisplayListInt,   // 67
    &ENgcRenderer::NgcGXDisplayList,      // 68
    &ENgcRenderer::NgcTriListInt,         // 69
    &ENgcRenderer::NgcTriList,            // 70
    &ENgcRenderer::NgcScreenTriList,      // 71
    &ENgcRenderer::Inert,                 // 72 ReadMetrics
    &ENgcRenderer::Shader,                // 73
    &ENgcRenderer::ScrambleRect,          // 74
    &ENgcRenderer::VertexMorph,           // 75
    &ENgcRenderer::Inert,                 // 76 VertexMorphEnd: positions are visible at once
};

// The count includes the command's own entry and has to match what the recorder wrote; a wrong
// count would make Execute read payload as commands. The opcodes listed here override the shared
// table.
int ENgcRenderer::CommandEntries(uint8_t op)
{
    switch (op) {
    case kDLQuadList:
    case kDLNgcGXDisplayListInt:
    case kDLNgcGXDisplayList:
    case kDLNgcTriListInt:
    case kDLNgcTriList:
    case kDLVertexMorph: return kDLEntriesPacked;
    case kDLNgcScreenTriList:
    case kDLScrambleRect: return 3;
    default: return EDLCommandEntries(op);
    }
}

// Handlers run with m_pc already past their entry. The loop ends at an End with an empty call
// stack, at a null m_pc, or at an opcode outside the table.
void ENgcRenderer::Execute(const EDLEntry* first)
{
    m_pc = first;
    m_done = false;
    // A list stopped inside a called list leaves return addresses behind;
    // the next list must not return into them.
    m_callStackPos = 0;
    while (m_pc && !m_done) {
        // Advancing before the dispatch lets DisplayList push m_pc as its return address and lets
        // StepOverBlock add one less than the command's length.
        const EDLEntry* const entry = m_pc++;
        const uint8_t op = entry->GetCommand();
        // An unknown opcode has no known length, so the next command cannot be found; the whole
        // run stops, callers of a nested list included.
        if (op >= kDLOpCount) break;
        (this->*m_jumpTable[op])(entry);
    }
    if (m_nSyncPerEntity > 0) GXDrawDone();
}

// For a 4-entry command m_pc already stands on the second entry, so adding 4 - 1 = 3 lands on the
// command that follows.
void ENgcRenderer::SkipBlock(const EDLEntry* e) { StepOverBlock(e->GetCommand()); }

// Makes a call without recursion: the loop in Execute carries on in the nested list until that
// list's End pops the return address. Ten calls can be open at once; an eleventh is refused, as
// are null and empty lists.
void ENgcRenderer::DisplayList(const EDLEntry* e)
{
    const EDL* const list = e->GetPtr<const EDL*>();
    // Deeper than the stack holds, the call is refused and the caller goes on.
    if (!list || !list->m_pStart || m_callStackPos >= kCallStackDepth) return;
    m_callStack[m_callStackPos++] = m_pc;
    m_pc = list->m_pStart;
}

// A jump leaves the call stack alone, so an End reached in the new segment still returns to the
// caller of the list that jumped. A null target ends the whole run.
void ENgcRenderer::Goto(const EDLEntry* e) { m_pc = e->GetPtr<const EDLEntry*>(); }

// The same opcode closes nested and outermost lists; the depth of the call stack decides whether
// to return or to finish.
void ENgcRenderer::End(const EDLEntry*)
{
    if (m_callStackPos > 0) m_pc = m_callStack[--m_callStackPos];
    else m_done = true;
}

// Each mark is dropped after its rebuild, so draws with no state change between them skip the
// work. A change to any of the values passed to UpdateTEVStages takes effect at a draw only if
// m_tevStagesSetupNeeded is raised with it.
void ENgcRenderer::DrawSetup()
{
    if (m_isLightSetupNeeded) {
        UpdateLightingEquation();
        m_isLightSetupNeeded = false;
    }
    if (m_tevStagesSetupNeeded) {
        m_tevImpl.UpdateTEVStages(m_passCount, m_fixedAlpha, m_overrideColor, m_isUsingShadowTexture);
        m_tevStagesSetupNeeded = false;
    }
}

// Raises both marks first, so the rebuild happens even when no state handler asked for it.
void ENgcRenderer::GeometrySetup(const EDLEntry*)
{
    m_isLightSetupNeeded = true;
    m_tevStagesSetupNeeded = true;
    DrawSetup();
}

void ENgcRenderer::SaveState(const EDLEntry*) { gNGCRenderStateCache.SaveState(); }
void ENgcRenderer::RestoreState(const EDLEntry*) { gNGCRenderStateCache.RestoreState(); }

// This is a count and not a switch, so requests nest: on, on, off leaves 1 and Execute still
// waits. Calls must be paired, and one made before the renderer exists is dropped.
void SyncPerEntity(bool on)
{
    if (!_pNgcRend) return;
    _pNgcRend->m_nSyncPerEntity += on ? 1 : -1;
}

// Describes the layouts in one table and sends them attribute by attribute. Integer coordinates
// are divided by 2 to the power of the fraction count: with 12 bits, 4096 means 1.0 and 2048 means
// 0.5. Float attributes ignore the count. The vertex data and prebuilt lists drawn in a format
// must match its row.
void ENgcRenderer::InitGXVertexFormats()
{
    struct Format {
        GXVtxFmt fmt;
        GXCompType pos;
        uint8_t posFrac;
        bool normalAndColour;
        uint8_t texCount;
        GXCompType tex0;
        uint8_t tex0Frac;
        GXCompType tex1;
        uint8_t tex1Frac;
    };
    // Set in this order; the texture coordinates past the first two share
    // the first's type.
    static constexpr Format kFormats[] = {
        {GX_VTXFMT0, GX_S16, 0, false, 1, GX_U16, 0, GX_U16, 0},
        {GX_VTXFMT1, GX_F32, 0, false, 5, GX_F32, 0, GX_F32, 0},
        {GX_VTXFMT2, GX_F32, 0, true, 6, GX_F32, 0, GX_F32, 0},
        {GX_VTXFMT3, GX_F32, 0, true, 2, GX_S16, 12, GX_S16, 12},
        {GX_VTXFMT5, GX_F32, 0, false, 1, GX_F32, 0, GX_F32, 0},
        {GX_VTXFMT6, GX_S16, 0, true, 2, GX_S16, 12, GX_S16, 12},
        {GX_VTXFMT7, GX_F32, 0, true, 2, GX_F32, 12, GX_F32, 0},
        {GX_VTXFMT4, GX_S16, 0, true, 2, GX_F32, 12, GX_F32, 0},
    };
    for (const Format& f : kFormats) {
        GXSetVtxAttrFmt(f.fmt, GX_VA_POS, GX_POS_XYZ, f.pos, f.posFrac);
        if (f.normalAndColour) {
            GXSetVtxAttrFmt(f.fmt, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
            GXSetVtxAttrFmt(f.fmt, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        }
        // Relies on the texture attributes being consecutive: a count of 5 sets GX_VA_TEX0 to
        // GX_VA_TEX4.
        for (uint8_t t = 0; t < f.texCount; ++t) {
            const GXCompType type = t == 1 ? f.tex1 : f.tex0;
            const uint8_t frac = t == 1 ? f.tex1Frac : f.tex0Frac;
            GXSetVtxAttrFmt(f.fmt, GXAttr(GX_VA_TEX0 + t), GX_TEX_ST, type, frac);
        }
    }
}

// The order matters: the adjusted mode gives the buffer sizes, the buffers and FIFO must exist
// before the processor is started on them, and the callbacks go in last, once the lock they
// release exists. screenx and screeny are written even when the allocation then fails.
bool ENgcRenderer::InitVideo(int& screenx, int& screeny)
{
    // Only the PAL mode is built; its template and overscan stand alone.
    static_assert(_iVideoMode == 1);
    GXRenderModeObj mode = GXPal528IntDf;
    mode.viXOrigin = kVideoXOrigin;
    mode.viWidth = kVideoWidth;
    // Takes 8 lines off both the top and the bottom, so the 528-line mode becomes 512 lines high.
    // The buffer sizes, viewport and projections below follow from the adjusted copy, not from the
    // template.
    GXAdjustForOverscan(&mode, &m_renderMode, 0, kPalOverscanLines);
    m_aaImpl.Init();
    screenx = m_renderMode.fbWidth;
    screeny = m_renderMode.efbHeight;
    if (!AllocateFrameBuffers() || !AllocateFifo()) {
        ULMDbgTrace("InitVideo: MainHeap refused the frame buffers or the command FIFO\n");
        return false;
    }
    // InitGX raises m_isInitialized further down, so a repeated InitVideo does not create the lock
    // a second time.
    if (!m_isInitialized) s_copyMutex.Create(1, 1);
    m_currentBufferIndex = 0;
    m_xFrameBuffer = m_xFrameBuffers[0];
    InitData();
    VIInit();
    VISetBlack(false);
    InitGX(&m_renderMode);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    // The clear that goes with a copy obeys the colour, alpha and depth write switches, so all
    // three are on before the passes run. The usual depth test comes back after them.
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetCopyClear(m_clearColor, m_clearZ);
    const int passes = GetNumberOfFullScenePasses();
    // Goes through the scene passes twice: with 2 passes the order is 0, 1, 0, 1.
    for (int i = 0; passes > 0 && i < 2 * passes; ++i) {
        BeginFullScenePass(i % passes);
        EndFullScenePass(i % passes);
    }
    // Waits for the processor to finish the passes before the first buffer is handed to the video.
    GXDrawDone();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    // The buffer is registered before the switch, so buffer 0 goes on screen while drawing moves
    // to buffer 1. The change takes effect at a retrace, which the wait below lets pass.
    VISetNextFrameBuffer(m_xFrameBuffer);
    SwitchFrameBuffer();
    VIFlush();
    VIWaitForRetrace();
    // The low bit marks a non-interlaced mode, which waits for one more retrace.
    if (m_renderMode.viTVmode & 1) VIWaitForRetrace();
    VISetPreRetraceCallback(VIPreRetraceCallback);
    VISetPostRetraceCallback(VIPostRetraceCallback);
    InitBaseLights();
    if (_pGfx) _pGfx->SetWiiWideScreen(SCGetAspectRatio() == SC_ASPECT_RATIO_16x9);
    SetViewport(0.0f, 0.0f, float(screenx), float(screeny));
    return true;
}

// The angle coefficients 1, 0, 0 make the point light's angular factor 1 in every direction. Its
// distance function is not set here, unlike that of the directional light.
void ENgcRenderer::InitBaseLights()
{
    for (GXLightObj* light : {&gBaseDirLightObj, &gBasePointLightObj}) GXInitLightSpot(light, 0.0f, GX_SP_OFF);
    GXInitLightDistAttn(&gBaseDirLightObj, 0.0f, 0.0f, GX_DA_OFF);
    GXInitLightAttnA(&gBasePointLightObj, 1.0f, 0.0f, 0.0f);
}

void ENgcRenderer::InitGX(const GXRenderModeObj* mode)
{
    if (m_FifoMem) m_FifoObj = GXInit(m_FifoMem, kFifoSize);
    GXSetViewport(0.0f, 0.0f, mode->fbWidth, mode->efbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, mode->fbWidth, mode->efbHeight);
    GXSetZScaleOffset(1.0f, 0.0f);
    // The vertical scale stretches the embedded frame buffer's lines to the external buffer's;
    // with equal heights it is 1.
    GXSetDispCopyYScale(GXGetYScaleFactor(mode->efbHeight, mode->xfbHeight));
    GXSetDispCopySrc(0, 0, mode->fbWidth, mode->efbHeight);
    GXSetDispCopyDst(mode->fbWidth, mode->xfbHeight);
    GXSetCopyFilter(mode->aa ? GX_TRUE : GX_FALSE, mode->sample_pattern, GX_TRUE, mode->vfilter);
    // Antialiasing works only with the 16-bit colour and depth format. The other format keeps 6
    // bits of alpha and 24 of depth, in which kClearZ is the farthest value.
    GXSetPixelFmt(mode->aa ? GX_PF_RGB565_Z16 : GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetCullMode(GX_CULL_BACK);
    GXSetDispCopyGamma(GX_GM_1_0);
    GXSetDither(GX_TRUE);
    // Both comparisons pass, so no pixel is rejected by its alpha.
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
    GXLoadPosMtxImm(m_IdentityMtx, GX_PNMTX5);
    GXLoadNrmMtxImm(m_IdentityMtx, GX_PNMTX5);
    InitGXVertexFormats();
    GXSetNumChans(1);
    GXSetNumTevStages(1);
    GXLoadTexMtxImm(m_IdentityMtx, GX_TEXMTX0, GX_MTX2x4);
    // The four channels name the sources of red, green, blue and alpha. A texel (10, 20, 30, 40)
    // reads as (10, 40, 40, 40) through the first table and as (30, 30, 30, 40) through the
    // second.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetBreakPtCallback(BreakPtCallback);
    GXSetDrawSyncCallback(DrawSyncCallback);
    InitProjectionStatics(*mode);
    // From here on SetClearColor sends its values to the processor at once instead of just storing
    // them.
    m_isInitialized = true;
}

// Top is 0 and bottom is the larger value in both projections, so y grows downwards from the
// top-left corner. In a 640 by 512 mode the pixel (320, 256) lands in the middle of the screen.
void ENgcRenderer::InitProjectionStatics(const GXRenderModeObj& mode)
{
    C_MTXOrtho(ENgcRenderStateCache::rectOrthoMtx, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, kOrthoFar);
    C_MTXOrtho(ENgcRenderStateCache::screenOrthoMtx, 0.0f, float(mode.efbHeight), 0.0f, float(mode.fbWidth), 0.0f,
               kOrthoFar);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) ENgcRenderStateCache::projMtx[r][c] = r == c ? 1.0f : 0.0f;
    }
}

// Needs m_renderMode to be set, as the cache takes its default size from it. InitVideo calls it
// before GXSetCopyClear, which sends the clear values stored here.
void ENgcRenderer::InitData()
{
    m_clearColor = {0, 0, 0, clear_alpha};
    m_clearZ = kClearZ;
    m_pc = nullptr;
    m_passCount = 0;
    m_tevStagesSetupNeeded = true;
    m_isLightSetupNeeded = true;
    m_material = EMaterial();
    m_fixedAlpha = 1.0f;
    m_dirLights = 0;
    m_pointLights = 0;
    m_lights.amb = {};
    for (int i = 0; i < 3; ++i) m_lights.dir[i] = {};
    PSMTXIdentity(m_IdentityMtx);
    m_activeTextures = 0;
    m_pCurrentTextures[0] = m_pCurrentTextures[1] = nullptr;
    gNGCRenderStateCache.InitToDefaults(m_renderMode.viWidth, m_renderMode.viHeight);
    // Lighting and stages are built straight from the values just reset and their marks dropped,
    // so the first draw does not build them again unless a state changes.
    UpdateLightingEquation();
    m_isLightSetupNeeded = false;
    m_tevImpl.UpdateTEVStages(m_passCount, m_fixedAlpha, m_overrideColor, m_isUsingShadowTexture);
    m_tevStagesSetupNeeded = false;
    m_particles = nullptr;
}

// A block from an earlier call is kept and used again.
bool ENgcRenderer::AllocateFifo()
{
    if (!m_FifoMem) {
        m_FifoMem = static_cast<uint8_t*>(MainHeap()->MallocAlignedWrapper(kFifoSize, kFrameBufferAlignment, 0, 0));
    }
    if (!m_FifoMem) return false;
    // Discards cached lines over the block; a stale line written back later would overwrite
    // commands in memory.
    DCInvalidateRange(m_FifoMem, kFifoSize);
    OvHeap::NoteKeptForLife(MainHeap(), kFifoNote, kFifoSize);
    return true;
}

// For a 640 by 512 picture the pitch is 40 × 32 = 1280 bytes and each buffer takes 655360. When
// the second buffer is refused, the first stays allocated and a later call uses it.
bool ENgcRenderer::AllocateFrameBuffers()
{
    m_xFBPitch = FrameBufferPitch(m_renderMode.fbWidth);
    m_xFBSize = m_xFBPitch * m_renderMode.xfbHeight;
    for (uint8_t*& buffer : m_xFrameBuffers) {
        if (!buffer) {
            buffer = static_cast<uint8_t*>(MainHeap()->MallocAlignedWrapper(m_xFBSize, kFrameBufferAlignment, 0, 0));
        }
        if (!buffer) return false;
        // Zeroed memory would show as green in this format, so black has to be written out. The
        // fixed byte order gives the same bytes on any host.
        for (uint32_t at = 0; at + 4 <= m_xFBSize; at += 4) StoreBE32(buffer + at, kBlackPixelPair);
        // The video reads main memory and not the processor's cache, so the black must be written
        // back.
        DCFlushRange(buffer, m_xFBSize);
    }
    // The video shows them until the console is switched off.
    OvHeap::NoteKeptForLife(MainHeap(), kFrameBuffersNote, size_t(m_xFBSize) * kFrameBufferCount);
    return true;
}

void ENgcRenderer::SwitchFrameBuffer()
{
    m_currentBufferIndex = m_currentBufferIndex == 0 ? 1 : 0;
    m_xFrameBuffer = m_xFrameBuffers[m_currentBufferIndex];
}

uint8_t* ENgcRenderer::GetExternalFrameBuffer() const
{
    return m_xFrameBuffer == m_xFrameBuffers[0] ? m_xFrameBuffers[1] : m_xFrameBuffers[0];
}

// Hands the frame on in a fixed order: take the lock, fill in the s_ fields, send the copy, arm
// the breakpoint behind it, then switch buffers. A null command means that nobody is signalled
// when the frame is shown.
void ENgcRenderer::EndFrame(ENgcRendCommand* command)
{
    ESemaphore* const event = command ? command->pEvent : nullptr;
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    const bool saved = cache.SaveState();
    // Depth writing has to be on, whatever the last draw left, or the copy's clear would leave old
    // depth values for the next frame.
    cache.SetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    cache.Apply(false);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    // Blocks until the retrace callback has shown the previous frame. The fields below belong to
    // that frame until then, so they must not be written earlier.
    s_copyMutex.Acquire(ESyncObject::kWaitForever);
    s_frameEvent = event;
    // Kept apart from m_xFrameBuffer, which SwitchFrameBuffer changes before the retrace comes to
    // read this.
    s_frameXfb = m_xFrameBuffer;
    s_copyPending = true;
    m_aaImpl.EndFrame();
    // Pushes the buffered commands out, so that the write pointer read next lies behind the whole
    // copy.
    GXFlush();
    void* readPtr = nullptr;
    void* writePtr = nullptr;
    GXGetFifoPtrs(GXGetCPUFifo(), &readPtr, &writePtr);
    const bool level = OSDisableInterrupts();
    // The processor stops reading at this address, and by the time it gets there it has taken in
    // the copy commands. Interrupts are off so that no handler runs halfway through the arming.
    GXEnableBreakPt(writePtr);
    OSRestoreInterrupts(level);
    SwitchFrameBuffer();
    // Restoring without a successful save would pop a state that belongs to someone else.
    if (saved) cache.RestoreState();
    m_tevStagesSetupNeeded = true;
    m_isLightSetupNeeded = true;
}

// Does no more than set the flag; the buffer is shown by the next retrace. Disabling the
// breakpoint lets the processor read on into the next frame's commands.
void ENgcRenderer::BreakPtCallback()
{
    s_frameAvailable = true;
    GXDisableBreakPt();
}

void ENgcRenderer::DrawSyncCallback(uint16_t) {}

// Components outside 0 to 1 are clamped: 2.0 gives 510 and is stored as 255, -1.0 is stored as 0.
// A colour set before InitVideo does not survive it, because InitData puts black back.
void ENgcRenderer::SetClearColor(const EVec3& color, int, bool clear)
{
    const auto byte = [](float c) { return uint8_t(std::clamp(ConsoleFloatToS32(c * 255.0f), 0, 255)); };
    m_clear = clear;
    m_clearColor = {byte(color.x), byte(color.y), byte(color.z), clear_alpha};
    m_clearZ = kClearZ;
    if (m_isInitialized) GXSetCopyClear(m_clearColor, m_clearZ);
}

// Runs at each retrace once InitVideo has installed it. m_vblankCount therefore counts retraces,
// while m_frameCount counts frames shown.
void ENgcRenderer::VIPreRetraceCallback(uint32_t retraceCount)
{
    if (_pSched) ++_pSched->m_vblankCount;
    if (!s_frameAvailable) {
        if (s_missedVBlanks >= 0) ++s_missedVBlanks;
        return;
    }
    // A frame is shown only at a later count than the last one, which also keeps the divisor of
    // _fps at 1 or more.
    if (retraceCount > lastSwap) {
        if (s_frameXfb) {
            VISetNextFrameBuffer(s_frameXfb);
            VIFlush();
        }
        // Lets the EndFrame of the next frame go on. It comes after the buffer is handed to the
        // video, because that EndFrame will overwrite s_frameXfb.
        s_copyMutex.Release();
        s_frameAvailable = false;
        s_copyPending = false;
        if (s_frameEvent) s_frameEvent->Release();
        // Read before lastSwap and m_lastRetraceCount move on, as the distance between two shown
        // frames is measured from it.
        const uint32_t lastShown = _pNgcRend ? _pNgcRend->m_lastRetraceCount : lastSwap;
        lastSwap = retraceCount;
        _d_retraces = int32_t(retraceCount - lastShown);
        if (_pSched) ++_pSched->m_frameCount;
        if (_pNgcRend) _pNgcRend->m_lastRetraceCount = retraceCount;
        // Whole-number division: at 50 Hz, 2 retraces per frame give 25 and 3 give 16.
        _fps = _tvHZ / _d_retraces;
    }
    s_missedVBlanks = 0;
}

void ENgcRenderer::ResetForTest()
{
    // The callbacks go first, since a retrace after the lock is destroyed would still try to
    // release it.
    VISetPreRetraceCallback(nullptr);
    VISetPostRetraceCallback(nullptr);
    s_copyMutex.Destroy();
    s_frameEvent = nullptr;
    s_frameXfb = nullptr;
    s_frameAvailable = false;
    s_copyPending = false;
    s_missedVBlanks = -1;
    lastSwap = 0;
    _fps = 60;
    s_pRSurface = nullptr;
    bPausedDueToDiskError = false;
    _ngcScrambleRectPixels = 16;
    if (_pNgcRend) {
        for (uint8_t*& buffer : _pNgcRend->m_xFrameBuffers) {
            MainHeap()->Free(buffer);
            // The null pointer is what makes the next AllocateFrameBuffers allocate again;
            // m_FifoMem below works the same way.
            buffer = nullptr;
        }
        OvHeap::NoteKeptForLife(MainHeap(), kFrameBuffersNote, 0);
        MainHeap()->Free(_pNgcRend->m_FifoMem);
        _pNgcRend->m_FifoMem = nullptr;
        _pNgcRend->m_FifoObj = nullptr;
        OvHeap::NoteKeptForLife(MainHeap(), kFifoNote, 0);
        _pNgcRend->m_xFrameBuffer = nullptr;
        _pNgcRend->m_currentBufferIndex = 0;
        // Makes the next InitVideo create the copy lock again.
        _pNgcRend->m_isInitialized = false;
        _pNgcRend->m_lastRetraceCount = 0;
        _pNgcRend->m_pCurrentTextures[0] = nullptr;
        _pNgcRend->m_pCurrentTextures[1] = nullptr;
        _pNgcRend->m_activeTextures = 0;
        _pNgcRend->m_aaImpl.ReleaseForTest();
    }
}

// Shows nothing itself: it sets the flag the breakpoint would have set, and the next retrace shows
// the buffer and frees a thread waiting in EndFrame. At 50 Hz the 61st missed retrace comes after
// about 1.2 seconds.
void CheckRenderFIFOError()
{
    // Only a copy still pending can be given up on: with none, showing the
    // old buffer would release a copy lock nobody holds and signal a stale
    // event.
    if (ENgcRenderer::s_copyPending && !ENgcRenderer::s_frameAvailable &&
        ENgcRenderer::s_missedVBlanks > kWatchdogRetraces) {
        ENgcRenderer::s_frameAvailable = true;
    }
}
