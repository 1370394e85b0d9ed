// ERC: the render context, the one interface every drawing part records
// through. A context opened on the graphics manager records commands into
// a list (EDL): immediate, executed and freed when closed (and at each Send),
// or retained, handed to the caller at close. Payloads are copied into the
// list as they are recorded, except where an operation says it keeps the
// caller's pointers. The console's context derives from it.
//
// When an entry segment is refused the context records nothing more until
// it is closed; Terminate then writes the end into the segment's reserved
// last entry, so the list still walks to its end.
#pragma once

#include "common/base/core/EString.h"
#include "common/base/core/TRect.h"
#include "common/engine/graphics/EDL.h"
#include "common/engine/graphics/EGETypes.h"

#include <cstddef>
#include <cstdint>

class EDLEntry;
class EMovie;
class ERenderSurface;
class ETexture;
struct ELights;
struct EMaterial;
struct EMat4;

enum ERCCommandKind : int32_t {
    kRCState = 0,
    kRCMatrix = 1,
    kRCGeometry = 2,
};

// A recorded callback's parameters: the 32-bit one is pointer-wide here.
using ERCCallbackFn = void (*)(uintptr_t param32, uint16_t param16, uint8_t param8);

class ERC {
public:
    static constexpr int kMatrixSlots = 4;
    // Indices at and above this are not references into the matrix array.
    static constexpr int kFirstSpecialMatrixIndex = 248;
    static constexpr int kIdentityMatrixIndex = 254;
    static constexpr int kNoMatrixIndex = 255;

    ERC() = default;
    virtual ~ERC() = default;
    ERC(const ERC&) = delete;
    ERC& operator=(const ERC&) = delete;

    // Immediate contexts: executes what was recorded so far and goes on in a
    // fresh list; memory from Alloc stays. Nothing without a completed
    // command, or once closed.
    virtual void Send();

    // Geometry. A count of 0 records nothing; vertices are copied and counted.
    virtual void TriStrip(const EGEVert* verts, int n);
    virtual void TriStrip(int n, const float* positions, const float* texcoords, const uint8_t* colors,
                          const int8_t* normals, const uint8_t* weights, short** morphDeltas, bool dualTexcoords);
    virtual void TriStripRef(int n, const float* positions, const float* texcoords, const uint8_t* colors,
                             const int8_t* normals, const uint8_t* weights, short** morphDeltas, bool dualTexcoords);
    virtual void TriStrip(int n, const short* positions, const short* texcoords, const uint8_t* colors,
                          const int8_t* normals, const uint8_t* weights, short** morphDeltas, bool dualTexcoords);
    virtual void TriStripRef(int n, const short* positions, const short* texcoords, const uint8_t* colors,
                             const int8_t* normals, const uint8_t* weights, short** morphDeltas, bool dualTexcoords);
    // The console's strips over the caller's arrays: a prebuilt processor
    // list, 16-bit strips skinned by a count of weight matrices, and the
    // morph of 16-bit positions before they are drawn. Only the console's
    // context plays them; here a weighted 16-bit strip is a plain one and
    // the rest record nothing.
    virtual void TriStripDLRef(const uint8_t*, int, int, const float*, const float*, const uint8_t*, const int8_t*,
                               bool)
    {
    }
    virtual void TriStripDLRef(const uint8_t*, int, int, const short*, const short*, const uint8_t*, const int8_t*,
                               bool, bool)
    {
    }
    virtual void TriStripRefNumWeights(int nVerts, const short* xyzs, const short* texcoords, const uint8_t* colors,
                                       const int8_t* normals, uint8_t, const uint8_t* weights, short** morphDeltas,
                                       bool dualTexcoords)
    {
        TriStripRef(nVerts, xyzs, texcoords, colors, normals, weights, morphDeltas, dualTexcoords);
    }
    virtual void VertexMorphAndSyncCache(int, const short*, short**) {}
    virtual void VertexMorphAndSyncCacheEnd() {}
    // Keeps the caller's index bytes.
    virtual void TriIndexed(int nTris, const uint8_t* ids);
    virtual void DrawBox(const EVec3& minPt, const EVec3& maxPt);
    // Keeps the caller's arrays.
    virtual void Vertex(int nVerts, int pos, const float* xyzs, const float* texcoords, const uint8_t* colors,
                        const int8_t* normals, const uint8_t* weights);
    virtual void TriFan(const EGEVert*, int) {}
    virtual void TriList(const EGEVert*, int) {}
    // Triangles in screen space over float arrays: the console's alone.
    virtual void ScreenTriList(int, const float*, const float*, const uint8_t*) {}
    virtual void QuadList(const EGEVert*, int) {}
    virtual void QuadList(int, const float*, const float*, const uint8_t*, const int8_t*, const short* const*, bool) {}
    virtual void LineList(const EGEVert* verts, int n);
    virtual void LineStrip(const EGEVert* verts, int n);
    virtual void PointList(const EGEVert*, int) {}
    virtual void PointList(int n, const float* positions, const float* texcoords, const uint8_t* colors,
                           const int8_t* normals, const uint8_t* weights);
    virtual void SpriteList(const EGEVert* verts, int n);
    virtual void ParticleList(int n, const EGEPackedParticle* particles);
    virtual void ParticleListRot(int n, const EGEPackedParticle* particles);
    // Copies the streaks but records only their count and colours.
    virtual void LineStreakList(int nStreaks, const EVec4& vStartColor, const EVec4& vEndColor,
                                const EGELineStreak* streaks);
    virtual void SpriteList(int n, const float* positions, const float* texcoords, const uint8_t* colors,
                            const int8_t* normals, const uint8_t* weights);
    // A call of another list; nothing for null or for a list that needs more
    // matrices than are queued.
    virtual void DisplayList(EDL* list);

    // State.
    virtual void Viewport(const EViewport* viewport);
    virtual void ClipRect(const TRect<float>& rect);
    // Null records a null rectangle.
    virtual void Scissor(const TRect<float>* rect);
    // Queued; written when the next non-matrix command begins.
    virtual void ModelMatrixList(const EMat4* matrices, int n);
    virtual void ModelMatrixIndex(int slot, int index);
    virtual void ModelMatrices(const EMat4* matrices, int n);
    virtual void ModelMatrixId() { ModelMatrixIndex(0, kIdentityMatrixIndex); }
    virtual void ViewMatrix(const EMat4* m, int, float);
    virtual void ProjectionMatrix(const EMat4* m);
    virtual void WindowMatrix(const EMat4* m);
    virtual void EnvironmentMap(bool on, bool reflect, int renderPass);
    // A null matrix switches the pass's texture-coordinate generation off.
    virtual void TextureMatrix(const EMat4* pmTexture, ETCTransformSource source, bool useLookAt,
                               bool perspectiveDivide, int renderPass);
    // Null deselects; a texture joins the list's references.
    virtual void Texture(ETexture* texture, int stage);
    virtual void EnableGeometryModes(uint32_t bits);
    virtual void DisableGeometryModes(uint32_t bits);
    virtual void SetGeometryModes(uint32_t bits);
    virtual void EnableRasterModes(uint32_t bits, int pass);
    virtual void DisableRasterModes(uint32_t bits, int pass);
    virtual void SetRasterModes(uint32_t bits, int pass);
    virtual void SaveState();
    virtual void RestoreState();
    virtual void Lights(const ELights* lights);
    virtual void LightsRadiosity(const EVec3&, const EVec3&, float) {}
    virtual void Material(const EMaterial* material);
    virtual void VertexMorphWeightsList(float*) {}
    virtual void Callback(ERCCallbackFn fn, uintptr_t param32, uint16_t param16, uint8_t param8);
    virtual void Rect(const EVec2& vUpperLeft, const EVec2& vLowerRight, const EVec2& vUpperLeftTC,
                      const EVec2& vLowerRightTC, const EVec4& vColor, float depth);
    // The same command; a null colour is white.
    virtual void Rect(const EVec2& vUpperLeft, const EVec2& vLowerRight, const EVec4* vColor, const EVec2& vUpperLeftTC,
                      const EVec2& vLowerRightTC, float depth);
    // n rectangles of 8 floats (RectListRot: 16), copied.
    virtual void RectList(int nRects, const float* rects, const EVec4& vColor, float depth);
    virtual void RectListRot(int nRects, const float* rects, const EVec4& vColor, float depth);
    virtual void DirectRect(const EVec2& vPos, const EVec2& vScale, const EVec4& vColor, float depth);
    virtual void MipMapSetup(const EGEVert*, bool, bool) {}
    virtual void SetMipMap(float shift, int stage);
    virtual void RecalcMatrices(int pos, int count);
    // Depth writes are on when write is 0.
    virtual void ZTest(bool enable, int method, int write, int renderPass);
    // The threshold is kept as the low 8 bits of (int)(threshold × 255).
    virtual void AlphaTest(bool enable, int method, float threshold, int renderPass);
    virtual void Stencil(int write, int test, int value);
    virtual void RenderSurface(ERenderSurface* pSurface, int which);
    virtual void ProcessFrameEffects(int, void*) {}
    virtual void Debug(uint32_t val1, uint32_t val2);
    virtual void SaveImageData(ERenderSurface* surface);
    virtual void SetCombineMode(int mode, int pass);
    virtual void SetColorModulation(int, EVec4) {}
    virtual void EnableColorModulation(bool) {}
    // The blend word a | b << 2 | c << 4 | d << 6 | ((int)(fix × 255) & 255) << 8.
    virtual void SetBlendMode(int a, int b, int c, int d, float fix, int pass);
    virtual void SetBlendModePass3(int, int, int, int, int) {}
    virtual void SetTextureAlphaValue(uint8_t, uint8_t, uint8_t) {}
    virtual void Noop();
    // Clear a screen rectangle's depth (or stencil) by drawing it, then put
    // the normal drawing state back.
    virtual void ZClear(float xUpperLeft, float yUpperLeft, float xLowerRight, float yLowerRight, float zval);
    virtual void StencilClear(float xUpperLeft, float yUpperLeft, float xLowerRight, float yLowerRight, int value);
    virtual void SetDebugMarker(int) {}
    virtual void MovieFrame(EMovie* movie);
    virtual void SetAlpha(float alpha);
    virtual void SetFogValues(float, const EVec4&) {}
    // The rectangle and point truncated to integers.
    virtual void CopyScreenToTexture(ETexture* texture, const EVec4& rect, const EVec2& p);
    virtual void SetAlphaPlane(float, EVec4, float, float) {}
    virtual void* AllocVertexData(uint32_t) { return nullptr; }
    virtual void ParticleListInfo(EGEParticleListInfo*) {}
    virtual void* ParticleListBegin(uint32_t, uint32_t) { return nullptr; }
    virtual void ParticleListEnd(uint32_t) {}
    virtual void SetVertexMorphingOnOrOff(bool) {}

    // Recording machinery.
    // A new list from the graphics manager and its first segment.
    virtual void Init(RCMode mode);
    // Writes the end; a retained list of one segment shrinks to its size.
    virtual void Terminate();
    // Room for n consecutive entries, moving to a new segment when fewer
    // than n + 1 are left; null once a segment was refused.
    virtual EDLEntry* NewEntry(int n);
    virtual void BeginCommand(int kind, int primitive);
    virtual void EndCommand();
    virtual void GeometrySetup();
    virtual void FlushQueuedMatrices();

    void ModelMatrix(const EMat4* m) { ModelMatrices(m, 1); }
    // The list refers to `list` without calling it.
    void AddDisplayListReference(EDL* list);
    static void Connect(EDLEntry* from, EDLEntry* to);

    // Memory that lives as long as the list, across Sends.
    void* Alloc(int32_t size, int32_t align);
    // Memory that dies with the list being recorded now.
    void* AllocFlushable(int32_t size, int32_t align);
    // A heap block the list frees; false when it cannot take it.
    bool AllocFlushableExternal(void* block, int32_t align);
    // A 32-byte aligned copy from Alloc; null for a null source.
    void* AllocAndCopy(const void* source, int32_t size);

    EDL* GetDL() const { return m_pdl; }
    // Hands the list over: the context forgets it.
    EDL* DetachDL()
    {
        EDL* const list = m_pdl;
        m_pdl = nullptr;
        return list;
    }
    RCMode GetMode() const { return m_mode; }
    bool IsClosed() const { return m_closed; }
    int GetOpenCount() const { return m_nOpen; }
    int GetSegmentCount() const { return m_nSegs; }
    int GetMatrixListCount() const { return m_matrixListCount; }
    int GetHighestReferencedMatrixIndex() const { return m_highestReferencedMatrixIndex; }
    int GetMatrixIndex(int slot) const { return m_matrixIndices[slot]; }

protected:
    // NewEntry(n) with the entries cleared and the opcode set; null when
    // nothing can be recorded.
    EDLEntry* CommandEntries(uint8_t op, int n = 1);
    // One single-entry state command; null when nothing can be recorded.
    EDLEntry* StateEntry(uint8_t op);
    void AddVerts(int n);

    EDL* m_pdl = nullptr;
    int32_t m_nEntriesLeftInSeg = 0;
    EDLEntry* m_pEntry = nullptr;
    RCMode m_mode = RC_IMMEDIATE;
    bool m_closed = false;
    bool m_anyCommands = false;
    uint8_t m_nOpen = 0;
    int32_t m_lastCommand = kRCState;
    int32_t m_nSegs = 0;
    int32_t m_matrixIndices[kMatrixSlots] = {kNoMatrixIndex, kNoMatrixIndex, kNoMatrixIndex, kNoMatrixIndex};
    bool m_matrixIndicesChanged = false;
    EMat4* m_matrixList = nullptr;
    int32_t m_matrixListCount = 0;
    bool m_matrixListChanged = false;
    int32_t m_highestReferencedMatrixIndex = -1;
    float m_zFadePlaneOffset = 0.0f;
    float m_zFadePlaneRadius = 0.0f;
    float m_zFadePlaneAttenuation = 0.0f;
    void (*m_pCopyDataCB)(void*) = nullptr;
    void* m_pCopyDataCBUserData = nullptr;
    EString m_rcName;

private:
    void PackedStrip(uint8_t op, int n, const void* positions, int32_t positionBytes, const void* texcoords,
                     int32_t texcoordBytes, const uint8_t* colors, const int8_t* normals, const uint8_t* weights);
    void VertStrip(uint8_t op, int primitive, const EGEVert* verts, int n);
    void MatrixCommand(uint8_t op, const EMat4* m);
    // A batch of more rectangles than one command counts goes as several.
    void RectBatch(uint8_t op, int nRects, int floatsPerRect, const float* rects, const EVec4& vColor, float depth);
    void ParticleBatch(uint8_t op, int n, const EGEPackedParticle* particles);

    // The reserved entry of the segment whose successor was refused.
    EDLEntry* m_pRefusedAt = nullptr;
};
