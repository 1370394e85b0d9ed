// ENgcRC: the console's render context, the one the graphics manager hands
// out. State operations skip recording in either mode: each builds its
// entry on the stack and runs the renderer's handler for it at once, or
// calls the renderer's typed form. Drawing goes straight to the renderer in
// immediate mode; a retained context copies packed arrays into 32-byte
// aligned blocks of the list and records them, a strip or quad list without
// weights with a prebuilt display list, so that playing it costs one call.
// 16-bit strips and the caller's own prebuilt lists are recorded in either
// mode. An immediate context sends each command as soon as it is complete.
// Everything else is the engine's context. Application thread only.
#pragma once

#include "common/engine/graphics/EDLEntry.h"
#include "common/engine/graphics/ERC.h"
#include "platform/gx/GXEnum.h"

#include <cstdint>

class ENgcShader;

// Whether recorded strips and quad lists carry a prebuilt display list.
extern uint8_t _ngcUseGXDisplayList;

// ScrambleRect, 3 entries: the depth is the first entry's df.
struct ENgcScrambleRectData {
    float ulx, uly, lrx, lry;
};


class ENgcRC : public ERC {
public:
    static constexpr int kMorphDeltaArrays = 4;

    // Immediate mode: drawn at once and counted; retained: recorded. Nothing
    // for no vertices.
    void TriStrip(const EGEVert* verts, int n) override;
    void LineList(const EGEVert* verts, int n) override;
    // Immediate mode: drawn at once from the caller's arrays; retained: the
    // arrays copied into one block of the list and recorded.
    void TriStrip(int n, const float* positions, const float* texcoords, const uint8_t* colors, const int8_t* normals,
                  const uint8_t* weights, short** morphDeltas, bool dualTexcoords) override;
    void QuadList(int n, const float* positions, const float* texcoords, const uint8_t* colors, const int8_t* normals,
                  const short* const* morphDeltas, bool dualTexcoords) override;
    // Recorded over the caller's arrays, which must outlive the list's run.
    void TriStripRef(int n, const float* positions, const float* texcoords, const uint8_t* colors,
                     const int8_t* normals, const uint8_t* weights, short** morphDeltas, bool dualTexcoords) override;
    // 16-bit strips as the console's own op reads them (count in dn), in
    // either mode: TriStrip copies the arrays into the list, TriStripRef
    // records the caller's. As TriStripRefNumWeights with no weight-matrix
    // count.
    void TriStrip(int n, const short* positions, const short* texcoords, const uint8_t* colors, const int8_t* normals,
                  const uint8_t* weights, short** morphDeltas, bool dualTexcoords) override;
    void TriStripRef(int n, const short* positions, const short* texcoords, const uint8_t* colors,
                     const int8_t* normals, const uint8_t* weights, short** morphDeltas, bool dualTexcoords) override;
    // Drawn at once and counted, in either mode.
    void SpriteList(int n, const float* positions, const float* texcoords, const uint8_t* colors, const int8_t* normals,
                    const uint8_t* weights) override;
    using ERC::QuadList;
    using ERC::SpriteList;
    using ERC::TriStrip;
    using ERC::TriStripRef;
    // Runs the list at once, in either mode; nothing for null or for a list
    // that needs more matrices than the last matrix list gave.
    void DisplayList(EDL* list) override;

    void Viewport(const EViewport* viewport) override;
    void ClipRect(const TRect<float>& rect) override;
    void Scissor(const TRect<float>* rect) override;
    // The list goes to the renderer at once; only its count is kept here.
    void ModelMatrixList(const EMat4* matrices, int n) override;
    // Immediate mode: to the renderer at once, indices 0..247 raising the
    // highest one referenced; retained: queued.
    void ModelMatrixIndex(int slot, int index) override;
    // The list, slots 0..3 from its first matrices, and the highest index
    // raised to n - 1.
    void ModelMatrices(const EMat4* matrices, int n) override;
    void ViewMatrix(const EMat4* m, int, float) override;
    void ProjectionMatrix(const EMat4* m) override;
    void WindowMatrix(const EMat4* m) override;
    void TextureMatrix(const EMat4* pmTexture, ETCTransformSource source, bool useLookAt, bool perspectiveDivide,
                       int renderPass) override;
    // A texture whose signature is not valid is ignored.
    void Texture(ETexture* texture, int renderPass) override;
    void EnableGeometryModes(uint32_t bits) override;
    void DisableGeometryModes(uint32_t bits) override;
    void SetGeometryModes(uint32_t bits) override;
    void EnableRasterModes(uint32_t bits, int pass) override;
    void DisableRasterModes(uint32_t bits, int pass) override;
    void SetRasterModes(uint32_t bits, int pass) override;
    void SaveState() override;
    void RestoreState() override;
    void Lights(const ELights* lights) override;
    void Material(const EMaterial* material) override;
    // 24 weights, kept while morphing is on.
    void VertexMorphWeightsList(float* weights) override;
    void Rect(const EVec2& vUpperLeft, const EVec2& vLowerRight, const EVec2& vUpperLeftTC, const EVec2& vLowerRightTC,
              const EVec4& vColor, float depth) override;
    using ERC::Rect;
    void RectList(int nRects, const float* rects, const EVec4& vColor, float depth) override;
    void RectListRot(int nRects, const float* rects, const EVec4& vColor, float depth) override;
    void DirectRect(const EVec2& vPos, const EVec2& vScale, const EVec4& vColor, float depth) override;
    void SetMipMap(float, int) override {}
    void RecalcMatrices(int pos, int count) override;
    void ZTest(bool enable, int method, int write, int renderPass) override;
    // The threshold as 255 × threshold, clamped to 0..255.
    void AlphaTest(bool enable, int method, float threshold, int renderPass) override;
    void Stencil(int write, int test, int value) override;
    void RenderSurface(ERenderSurface* pSurface, int which) override;
    void Debug(uint32_t, uint32_t) override {}
    void SetCombineMode(int mode, int pass) override;
    void SetBlendMode(int a, int b, int c, int d, float fix, int pass) override;
    // Draws the rectangle's depth, keeping the colour, then puts the normal
    // depth and alpha tests back.
    void ZClear(float xUpperLeft, float yUpperLeft, float xLowerRight, float yLowerRight, float zval) override;
    void SetAlpha(float alpha) override;
    void SetFogValues(float intensity, const EVec4& colour) override;
    void ParticleListInfo(EGEParticleListInfo*) override {}
    void* ParticleListBegin(uint32_t count, uint32_t type) override;
    void ParticleListEnd(uint32_t count) override;
    void SetVertexMorphingOnOrOff(bool on) override;
    // Sends the list once a command is complete in immediate mode.
    void EndCommand() override;
    void GeometrySetup() override {}

    // Console-only operations.
    void TextureCacheInvalidate();
    void ReadMetrics();
    // A shader whose signature is not valid is ignored.
    void Shader(ENgcShader* shader, unsigned int flags);
    void ScrambleRect(const EVec2& ul, const EVec2& lr, float z);
    // Copies the positions into the fourth delta array and records the
    // morph; nothing without vertices or with any array missing.
    void VertexMorphAndSyncCache(int nVerts, const short* xyzs, short** morphDeltas) override;
    void VertexMorphAndSyncCacheEnd() override;
    // A 16-bit strip over the caller's arrays, with a prebuilt list while
    // lists are on; a skinned one (with weights) carries each vertex's
    // matrix slot in its list. Nothing for more vertices than 16 bits count.
    void TriStripRefNumWeights(int nVerts, const short* xyzs, const short* texcoords, const uint8_t* colors,
                               const int8_t* normals, uint8_t numWeightMatrices, const uint8_t* weights,
                               short** morphDeltas, bool dualTexcoords) override;
    // The caller's prebuilt list over float arrays (copied into one block of
    // the list, one texture set) or over 16-bit ones (each copied); the Ref
    // forms record the caller's arrays. Nothing for a null list or a
    // negative size.
    void TriStripDL(const uint8_t* dl, int size, int nVerts, const float* xyzs, const float* texcoords,
                    const uint8_t* colors, const int8_t* normals);
    void TriStripDLRef(const uint8_t* dl, int size, int nVerts, const float* xyzs, const float* texcoords,
                       const uint8_t* colors, const int8_t* normals, bool dualTexcoords) override;
    void TriStripDL(const uint8_t* dl, int size, int nVerts, const short* xyzs, const short* texcoords,
                    const uint8_t* colors, const int8_t* normals);
    void TriStripDLRef(const uint8_t* dl, int size, int nVerts, const short* xyzs, const short* texcoords,
                       const uint8_t* colors, const int8_t* normals, bool dualTexcoords, bool vertexIntensity) override;
    // Triangles over 16-bit arrays, each copied; an unweighted list gets a
    // prebuilt list while lists are on.
    void TriList(int nVerts, const short* xyzs, const short* texcoords, const uint8_t* colors, const int8_t* normals,
                 const uint8_t* weights, bool dualTexcoords);
    using ERC::TriList;
    // nVerts screen-space vertices, three to a triangle: positions x, y, z
    // over the unit square, texture coordinates and colours optional; the
    // arrays are copied into the list. Drawn only with a texture selected.
    void ScreenTriList(int nVerts, const float* xyzs, const float* texcoords, const uint8_t* colors) override;

private:
    // One array of a packed draw: its source, its bytes and where the
    // command reads it.
    struct NgcArray {
        const void* source;
        int32_t bytes;
        const void* placed;
    };
    // Positions, texture coordinates, normals, weights and colours, in the
    // order they are placed.
    struct NgcArrays {
        NgcArray a[5];
    };
    // Recorded over the caller's arrays, copied into one block of the list
    // (each at a 32-byte boundary) or each on its own.
    enum class NgcCopy { kNone, kOneBlock, kEach };
    static NgcArrays PackedArrays(int n, const void* positions, int32_t positionBytes, const void* texcoords,
                                  int32_t texcoordBytes, const int8_t* normals, const uint8_t* weights,
                                  const uint8_t* colors);
    // Places the arrays and writes them back from the data cache.
    void PlaceArrays(NgcArrays& arrays, NgcCopy copy);
    static EDLPackedVertsData PackedData(const NgcArrays& arrays);
    void RecordPackedInt(int nVerts, const short* xyzs, const short* texcoords, const uint8_t* colors,
                         const int8_t* normals, uint8_t numWeightMatrices, const uint8_t* weights, bool dualTexcoords,
                         NgcCopy copy);
    void RecordCallersList(uint8_t op, const uint8_t* dl, int size, int nVerts, NgcArrays& arrays, NgcCopy copy,
                           uint8_t flags);
    // Runs the handler of entries[0]'s opcode on the renderer, the entries
    // after it as its block.
    static void RunNow(const EDLEntry* entries);
    static void RunNow(uint8_t op);
    static void RunWord(uint8_t op, uint32_t word);
    static void RunPointer(uint8_t op, const void* p);
    static void RunPassWord(uint8_t op, int pass, uint32_t word);
    // A batch of more rectangles than one command counts runs as several.
    static void RunRectBatch(uint8_t op, int nRects, int floatsPerRect, const float* rects, const EVec4& vColor,
                             float depth);
    void RecordPackedFloat(uint8_t op, GXPrimitive primitive, int n, const float* positions, const float* texcoords,
                           const uint8_t* colors, const int8_t* normals, const uint8_t* weights, bool dualTexcoords,
                           bool copy);
};
