// The render context's drawing operations: each begins a command of its
// kind, copies its payloads into the list, writes its entries and ends the
// command. None writes through an entry the context could not give.
#include "common/base/core/EMat4.h"
#include "common/base/core/Numeric.h"
#include "common/engine/graphics/EDLEntry.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/EMaterial.h"
#include "common/engine/graphics/ERC.h"

#include <algorithm>
#include <cstddef>

namespace {

// Primitive codes callers pass to BeginCommand; nothing records them.
enum : int {
    kPrimNone = 0,
    kPrimStrip = 1,
    kPrimLineStrip = 4,
    kPrimLineList = 5,
    kPrimSprites = 6,
    kPrimPoints = 7,
    kPrimParticles = 12,
    kPrimStreaks = 13,
};

// ZClear and StencilClear pass this alone as the whole raster word for pass 0.
constexpr uint32_t kBlendRaster = 0x40;
// Geometry mode bits tied to the two texture passes. EnvironmentMap and TextureMatrix turn off the
// first for pass 0 and the second for a nonzero pass when that pass gets no texture matrix.
constexpr uint32_t kTexGenFirstPass = 0x80;
constexpr uint32_t kTexGenSecondPass = 0x100;
constexpr uint32_t kDepthClearGeometryMode = 0x20;

// Scales a fraction from 0 to 1 to a byte: 0.0 gives 0 and 1.0 gives 255. The cast keeps only the
// low eight bits, so callers must stay in that range; 2.0 scales to 510 and would be stored as
// 254.
uint8_t ThresholdByte(float threshold) { return uint8_t(ConsoleFloatToS32(threshold * 255.0f)); }

}  // namespace

// Shared body of the four EGEVert draws, which differ only in op and primitive code. An empty or
// negative count returns before BeginCommand, so no empty command reaches the list.
void ERC::VertStrip(uint8_t op, int primitive, const EGEVert* verts, int n)
{
    if (n <= 0) return;
    BeginCommand(kRCGeometry, primitive);
    // The entry points at this copy, not at the caller's array, so the caller may change its
    // vertices as soon as the call returns. DrawBox depends on that when it refills one buffer
    // between strips.
    const void* const copy = AllocAndCopy(verts, n * int32_t(sizeof(EGEVert)));
    if (EDLEntry* const entry = CommandEntries(op)) {
        // The count travels in a 16-bit field, so one command can describe at most 65535 vertices.
        entry->SetDn(uint16_t(n));
        entry->SetPtr(copy);
    }
    AddVerts(n);
    // Reached whether or not an entry was obtained, which keeps BeginCommand and EndCommand
    // paired.
    EndCommand();
}

void ERC::TriStrip(const EGEVert* verts, int n) { VertStrip(kDLTriStrip, kPrimStrip, verts, n); }
void ERC::LineList(const EGEVert* verts, int n) { VertStrip(kDLLineList, kPrimLineList, verts, n); }
void ERC::LineStrip(const EGEVert* verts, int n) { VertStrip(kDLLineStrip, kPrimLineStrip, verts, n); }
void ERC::SpriteList(const EGEVert* verts, int n) { VertStrip(kDLSpriteList, kPrimSprites, verts, n); }

// Shared body of the draws that take a separate array per attribute. The caller gives the bytes
// per vertex for positions and texcoords, since those vary with the format; colors, normals and
// weights take four bytes each. Ten vertices with 16-byte positions and 8-byte texcoords copy 160,
// 80, 40, 40 and 40 bytes.
void ERC::PackedStrip(uint8_t op, int n, const void* positions, int32_t positionBytes, const void* texcoords,
                      int32_t texcoordBytes, const uint8_t* colors, const int8_t* normals, const uint8_t* weights)
{
    if (n <= 0) return;
    // Only the point and sprite ops have their own primitive code; the float and short triangle
    // strips both fall through to kPrimStrip.
    const int primitive = op == kDLPointListPacked ? kPrimPoints : op == kDLSpriteListPacked ? kPrimSprites : kPrimStrip;
    BeginCommand(kRCGeometry, primitive);
    // Zeroed first because the position index that Vertex supplies as the last member is not set
    // here and has to read as 0.
    EDLPackedVertsData data{};
    data.positions = AllocAndCopy(positions, n * positionBytes);
    data.texcoords = AllocAndCopy(texcoords, n * texcoordBytes);
    data.colors = static_cast<const uint8_t*>(AllocAndCopy(colors, n * 4));
    data.normals = static_cast<const int8_t*>(AllocAndCopy(normals, n * 4));
    data.weights = static_cast<const uint8_t*>(AllocAndCopy(weights, n * 4));
    if (EDLEntry* const entry = CommandEntries(op, kDLEntriesPacked)) {
        // Unlike VertStrip, the count goes in the 32-bit word, so it is not cut to 16 bits.
        entry->SetDw(uint32_t(n));
        WriteDLPayload(entry, data);
    }
    AddVerts(n);
    EndCommand();
}

// Positions are four floats (16 bytes) per vertex. Texcoords are two floats, or four when
// dualTexcoords is set, hence 8 or 16 bytes. The short** argument is unnamed and has no effect.
void ERC::TriStrip(int n, const float* positions, const float* texcoords, const uint8_t* colors,
                   const int8_t* normals, const uint8_t* weights, short**, bool dualTexcoords)
{
    PackedStrip(kDLTriStripPacked, n, positions, 16, texcoords, dualTexcoords ? 16 : 8, colors, normals, weights);
}

// Forwards to TriStrip, so the arrays are copied into the list here too and need not outlive the
// call.
void ERC::TriStripRef(int n, const float* positions, const float* texcoords, const uint8_t* colors,
                      const int8_t* normals, const uint8_t* weights, short** morphDeltas, bool dualTexcoords)
{
    TriStrip(n, positions, texcoords, colors, normals, weights, morphDeltas, dualTexcoords);
}

// The short form halves the float strides: four shorts (8 bytes) per position, and two or four
// shorts (4 or 8 bytes) of texcoords. Its separate op tells the two layouts apart.
void ERC::TriStrip(int n, const short* positions, const short* texcoords, const uint8_t* colors,
                   const int8_t* normals, const uint8_t* weights, short**, bool dualTexcoords)
{
    PackedStrip(kDLTriStripPackedInt, n, positions, 8, texcoords, dualTexcoords ? 8 : 4, colors, normals, weights);
}

void ERC::TriStripRef(int n, const short* positions, const short* texcoords, const uint8_t* colors,
                      const int8_t* normals, const uint8_t* weights, short** morphDeltas, bool dualTexcoords)
{
    TriStrip(n, positions, texcoords, colors, normals, weights, morphDeltas, dualTexcoords);
}

void ERC::PointList(int n, const float* positions, const float* texcoords, const uint8_t* colors,
                    const int8_t* normals, const uint8_t* weights)
{
    PackedStrip(kDLPointListPacked, n, positions, 16, texcoords, 8, colors, normals, weights);
}

void ERC::SpriteList(int n, const float* positions, const float* texcoords, const uint8_t* colors,
                     const int8_t* normals, const uint8_t* weights)
{
    PackedStrip(kDLSpriteListPacked, n, positions, 16, texcoords, 8, colors, normals, weights);
}

// Stores the caller's pointers as they are, where PackedStrip copies the arrays first. The arrays
// must therefore stay valid and unchanged until the list has been used.
void ERC::Vertex(int nVerts, int pos, const float* xyzs, const float* texcoords, const uint8_t* colors,
                 const int8_t* normals, const uint8_t* weights)
{
    if (nVerts <= 0) return;
    BeginCommand(kRCGeometry, kPrimNone);
    if (EDLEntry* const entry = CommandEntries(kDLVertex, kDLEntriesPacked)) {
        entry->SetDw(uint32_t(nVerts));
        WriteDLPayload(entry, EDLPackedVertsData{xyzs, texcoords, colors, normals, weights, pos});
    }
    AddVerts(nVerts);
    EndCommand();
}

// The index array is stored by pointer and not copied, so it must live as long as the list may be
// used. StateEntry opens the command here, which is why there is no separate BeginCommand, and
// EndCommand must still follow.
void ERC::TriIndexed(int nTris, const uint8_t* ids)
{
    if (EDLEntry* const entry = StateEntry(kDLTriIndexed)) {
        entry->SetDn(uint16_t(nTris));
        entry->SetPtr(ids);
    }
    EndCommand();
}

// Shared body of the two particle draws; the op alone tells the plain form from the rotated one.
// Like the vertex draws, it skips an empty batch and points the entry at a copy.
void ERC::ParticleBatch(uint8_t op, int n, const EGEPackedParticle* particles)
{
    if (n <= 0) return;
    BeginCommand(kRCState, kPrimParticles);
    const void* const copy = AllocAndCopy(particles, n * int32_t(sizeof(EGEPackedParticle)));
    if (EDLEntry* const entry = CommandEntries(op)) {
        entry->SetDn(uint16_t(n));
        entry->SetPtr(copy);
    }
    // Particles are counted as two vertices apiece, so a batch of 50 adds 100 to the total.
    AddVerts(2 * n);
    EndCommand();
}

void ERC::ParticleList(int n, const EGEPackedParticle* particles) { ParticleBatch(kDLParticleList, n, particles); }
void ERC::ParticleListRot(int n, const EGEPackedParticle* particles)
{
    ParticleBatch(kDLParticleListRot, n, particles);
}

void ERC::LineStreakList(int nStreaks, const EVec4& vStartColor, const EVec4& vEndColor, const EGELineStreak* streaks)
{
    if (nStreaks <= 0) return;
    BeginCommand(kRCState, kPrimStreaks);
    AllocAndCopy(streaks, nStreaks * int32_t(sizeof(EGELineStreak)));
    if (EDLEntry* const entry = CommandEntries(kDLLineStreakList, kDLEntriesLineStreak)) {
        entry->SetDw(uint32_t(nStreaks));
        WriteDLPayload(entry, EDLLineStreakData{vStartColor, vEndColor});
    }
    AddVerts(2 * nStreaks);
    EndCommand();
}

// Draws the box as three untextured strips at a quarter alpha. The state commands must come before
// the strips, as they apply to what follows them in the list. The texture stays null afterwards,
// while alpha and the depth test end at fixed values, not at whatever the caller had set.
void ERC::DrawBox(const EVec3& minPt, const EVec3& maxPt)
{
    Texture(nullptr, 0);
    SetAlpha(0.25f);
    ZTest(true, 2, 1, 0);
    auto* const verts = static_cast<EGEVert*>(Alloc(10 * int32_t(sizeof(EGEVert)), 32));
    // Without a buffer the strips are skipped, but the closing ZTest and SetAlpha still run, so
    // the state left behind is the same either way.
    if (verts) {
        const float lo[3] = {minPt.x, minPt.y, minPt.z};
        const float hi[3] = {maxPt.x, maxPt.y, maxPt.z};
        // Each pointer names the corner, lo or hi, from which that axis is taken. With minPt (0,
        // 0, 0) and maxPt (1, 2, 3), set(1, lo, hi, hi) gives the position (0, 2, 3). Every vertex
        // gets the same normal, color and texcoord, whichever face it belongs to.
        auto set = [&](int i, const float* x, const float* y, const float* z) {
            EGEVert& v = verts[i];
            v.vModel = EVec4(x[0], y[1], z[2], 1.0f);
            v.normal[0] = 0;
            v.normal[1] = 0;
            v.normal[2] = 127;
            v.normal[3] = 0;
            v.tc = EVec4(1.0f, 1.0f, 0.0f, 0.0f);
            for (uint32_t& c : v.color) c = 128;
            for (uint32_t& w : v.weights) w = 0;
        };
        // The four faces around the x axis as one strip.
        set(0, hi, hi, hi);
        set(1, lo, hi, hi);
        set(2, hi, lo, hi);
        set(3, lo, lo, hi);
        set(4, hi, lo, lo);
        set(5, lo, lo, lo);
        set(6, hi, hi, lo);
        set(7, lo, hi, lo);
        // Repeating the first two vertices closes the loop: ten vertices make eight triangles, two
        // for each of the four faces. Without them the last face would be left open.
        verts[8] = verts[0];
        verts[9] = verts[1];
        TriStrip(verts, 10);
        // The x = max face, then the x = min face.
        set(0, hi, hi, hi);
        set(1, hi, lo, hi);
        set(2, hi, hi, lo);
        set(3, hi, lo, lo);
        // The first strip's vertices were copied into the list, so the start of the buffer can be
        // overwritten for this face. Four vertices make its two triangles.
        TriStrip(verts, 4);
        set(0, lo, lo, hi);
        set(1, lo, hi, hi);
        set(2, lo, lo, lo);
        set(3, lo, hi, lo);
        TriStrip(verts, 4);
    }
    ZTest(true, 2, 0, 0);
    SetAlpha(1.0f);
}

void ERC::Viewport(const EViewport* viewport)
{
    const void* const copy = AllocAndCopy(viewport, int32_t(sizeof(EViewport)));
    if (EDLEntry* const entry = StateEntry(kDLViewport)) entry->SetPtr(copy);
    EndCommand();
}

// The four edges go into the entries by value, whereas Scissor copies its rectangle and stores a
// pointer to it.
void ERC::ClipRect(const TRect<float>& rect)
{
    BeginCommand(kRCState, 0);
    if (EDLEntry* const entry = CommandEntries(kDLClipRect, kDLEntriesClipRect)) {
        WriteDLPayload(entry, EDLClipRectData{rect.left, rect.top, rect.right, rect.bottom});
    }
    EndCommand();
}

void ERC::Scissor(const TRect<float>* rect)
{
    const void* const copy = AllocAndCopy(rect, int32_t(sizeof(TRect<float>)));
    if (EDLEntry* const entry = StateEntry(kDLScissor)) entry->SetPtr(copy);
    EndCommand();
}

// Shared by the view, projection and window matrices, which differ only in op. The matrix is
// copied, so the caller may reuse its own at once.
void ERC::MatrixCommand(uint8_t op, const EMat4* m)
{
    const void* const copy = AllocAndCopy(m, int32_t(sizeof(EMat4)));
    if (EDLEntry* const entry = StateEntry(op)) entry->SetPtr(copy);
    EndCommand();
}

// The second and third arguments are accepted but ignored; only the matrix reaches the list.
void ERC::ViewMatrix(const EMat4* m, int, float) { MatrixCommand(kDLViewMatrix, m); }
void ERC::ProjectionMatrix(const EMat4* m) { MatrixCommand(kDLProjectionMatrix, m); }
void ERC::WindowMatrix(const EMat4* m) { MatrixCommand(kDLWindowMatrix, m); }

// Feeds the graphics object's normal map matrix to TextureMatrix, with look-at on and the
// perspective divide off. When switched off, or when there is no graphics object, it clears the
// pass's mode bit instead, just as a null matrix does in TextureMatrix.
void ERC::EnvironmentMap(bool on, bool reflect, int renderPass)
{
    if (on && _pGfx) {
        TextureMatrix(&_pGfx->GetNormalMapMatrix(), reflect ? E_TCSRC_REFLECT : E_TCSRC_NORMAL, true, false, renderPass);
    } else {
        DisableGeometryModes(renderPass != 0 ? kTexGenSecondPass : kTexGenFirstPass);
    }
}

void ERC::TextureMatrix(const EMat4* pmTexture, ETCTransformSource source, bool useLookAt, bool perspectiveDivide,
                        int renderPass)
{
    // A null matrix means the pass stops using one: the mode bit is turned off and no matrix
    // command is written.
    if (!pmTexture) {
        DisableGeometryModes(renderPass != 0 ? kTexGenSecondPass : kTexGenFirstPass);
        return;
    }
    const void* const copy = AllocAndCopy(pmTexture, int32_t(sizeof(EMat4)));
    if (EDLEntry* const entry = StateEntry(kDLTextureMatrix)) {
        // Packs the pass and options into one byte: 1 or 2 for the pass, 4 for look-at, 8 for the
        // perspective divide. EnvironmentMap on pass 1 gives 2 + 4 = 6, and on pass 0 it gives 1 +
        // 4 = 5.
        const uint8_t flags = uint8_t((renderPass == 1 ? 2 : 1) | (useLookAt ? 4 : 0) | (perspectiveDivide ? 8 : 0));
        entry->SetDb(0, uint8_t(source));
        entry->SetDb(1, flags);
        entry->SetPtr(copy);
    }
    EndCommand();
}

// A null texture is valid and is how DrawBox and both-purpose state setup such as ZClear select
// untextured drawing.
void ERC::Texture(ETexture* texture, int stage)
{
    if (EDLEntry* const entry = StateEntry(kDLTexture)) {
        entry->SetDb(0, uint8_t(stage));
        entry->SetPtr(texture);
    }
    // The entry holds only a bare pointer, so the list also records the texture in m_textureRefs.
    // A null texture, or a context with no current list, adds nothing.
    if (texture && m_pdl) m_pdl->m_textureRefs.AddTail(texture);
    EndCommand();
}

namespace {

// Takes the null check on itself so that callers can pass the result of StateEntry straight in.
void SetWordAndPass(EDLEntry* entry, uint32_t word, int pass)
{
    if (!entry) return;
    entry->SetDb(0, uint8_t(pass));
    entry->SetDw(word);
}

void SetWord(EDLEntry* entry, uint32_t word)
{
    if (entry) entry->SetDw(word);
}

}  // namespace

void ERC::EnableGeometryModes(uint32_t bits)
{
    SetWord(StateEntry(kDLEnableGeometryModes), bits);
    EndCommand();
}

void ERC::DisableGeometryModes(uint32_t bits)
{
    // Stores the complement, a mask of the bits to keep, where the enable command stores the bits
    // themselves. Disabling 0x20 writes 0xFFFFFFDF. DisableRasterModes follows the same rule.
    SetWord(StateEntry(kDLDisableGeometryModes), ~bits);
    EndCommand();
}

void ERC::SetGeometryModes(uint32_t bits)
{
    SetWord(StateEntry(kDLSetGeometryModes), bits);
    EndCommand();
}

void ERC::EnableRasterModes(uint32_t bits, int pass)
{
    SetWordAndPass(StateEntry(kDLEnableRasterModes), bits, pass);
    EndCommand();
}

void ERC::DisableRasterModes(uint32_t bits, int pass)
{
    SetWordAndPass(StateEntry(kDLDisableRasterModes), ~bits, pass);
    EndCommand();
}

void ERC::SetRasterModes(uint32_t bits, int pass)
{
    SetWordAndPass(StateEntry(kDLSetRasterModes), bits, pass);
    EndCommand();
}

void ERC::SaveState()
{
    // The op carries no operands, so the returned entry is not needed and a null one needs no
    // check.
    StateEntry(kDLSaveState);
    EndCommand();
}

void ERC::RestoreState()
{
    StateEntry(kDLRestoreState);
    EndCommand();
}

void ERC::Lights(const ELights* lights)
{
    const auto* const copy = static_cast<const ELights*>(AllocAndCopy(lights, int32_t(sizeof(ELights))));
    if (EDLEntry* const entry = StateEntry(kDLLights)) {
        // The light counts are repeated in the entry's bytes and read from the copy. If there is
        // no copy, both counts are 0 beside the null pointer.
        entry->SetDb(0, copy ? uint8_t(copy->numDir) : 0);
        entry->SetDb(1, copy ? uint8_t(copy->numPoint) : 0);
        entry->SetPtr(copy);
    }
    EndCommand();
}

void ERC::Material(const EMaterial* material)
{
    const void* const copy = AllocAndCopy(material, int32_t(sizeof(EMaterial)));
    if (EDLEntry* const entry = StateEntry(kDLMaterial)) entry->SetPtr(copy);
    EndCommand();
}

// Writes two entries inside one command, the parameters first and the function second, so the
// parameters are already in place when the list reaches the call. Each entry is requested and
// checked separately.
void ERC::Callback(ERCCallbackFn fn, uintptr_t param32, uint16_t param16, uint8_t param8)
{
    BeginCommand(kRCState, 0);
    if (EDLEntry* const params = CommandEntries(kDLCallbackParam)) {
        params->SetDb(0, param8);
        params->SetDn(param16);
        // This word keeps only the low 32 bits, which would cut a 64-bit pointer; the pointer slot
        // below carries the full value.
        params->SetDw(uint32_t(param32));
        // The parameter is often a pointer: the whole word goes in the slot.
        params->SetPtr(reinterpret_cast<const void*>(param32));
    }
    if (EDLEntry* const call = CommandEntries(kDLCallback)) call->SetPtr(fn);
    EndCommand();
}

void ERC::Rect(const EVec2& vUpperLeft, const EVec2& vLowerRight, const EVec2& vUpperLeftTC,
               const EVec2& vLowerRightTC, const EVec4& vColor, float depth)
{
    BeginCommand(kRCState, 0);
    if (EDLEntry* const entry = CommandEntries(kDLRect, kDLEntriesRect)) {
        WriteDLPayload(entry, EDLRectData{vUpperLeft, vLowerRight, vUpperLeftTC, vLowerRightTC, vColor, depth});
    }
    EndCommand();
}

// Takes an optional color and reorders the arguments for the other overload. A null vColor becomes
// EVec4(1.0f).
void ERC::Rect(const EVec2& vUpperLeft, const EVec2& vLowerRight, const EVec4* vColor, const EVec2& vUpperLeftTC,
               const EVec2& vLowerRightTC, float depth)
{
    Rect(vUpperLeft, vLowerRight, vUpperLeftTC, vLowerRightTC, vColor ? *vColor : EVec4(1.0f), depth);
}

// Splits a long list into commands of at most kDLMaxRectsPerCommand rectangles, each with its own
// copy, color and depth. If the limit were 100, then 250 rectangles would go out as 100, 100 and
// 50. A count of zero or less writes nothing.
void ERC::RectBatch(uint8_t op, int nRects, int floatsPerRect, const float* rects, const EVec4& vColor, float depth)
{
    for (int first = 0; first < nRects; first += kDLMaxRectsPerCommand) {
        const int n = std::min(nRects - first, kDLMaxRectsPerCommand);
        // Moves on by whole rectangles. The ptrdiff_t cast widens the product where pointers are
        // 64-bit, and a null rects stays null instead of being offset.
        const float* const part = rects ? rects + ptrdiff_t(first) * floatsPerRect : nullptr;
        const void* const copy = AllocAndCopy(part, n * floatsPerRect * int32_t(sizeof(float)));
        BeginCommand(kRCState, 0);
        if (EDLEntry* const entry = CommandEntries(op, kDLEntriesRectList)) {
            entry->SetDn(uint16_t(n));
            entry->SetPtr(copy);
            WriteDLPayload(entry, EDLRectListData{vColor, depth});
        }
        EndCommand();
    }
}

void ERC::RectList(int nRects, const float* rects, const EVec4& vColor, float depth)
{
    // Eight floats, or 32 bytes, describe a plain rectangle; RectListRot uses sixteen floats, or
    // 64 bytes. The stride must match the op, because the entry does not record it.
    RectBatch(kDLRectList, nRects, 8, rects, vColor, depth);
}

void ERC::RectListRot(int nRects, const float* rects, const EVec4& vColor, float depth)
{
    RectBatch(kDLRectListRot, nRects, 16, rects, vColor, depth);
}

void ERC::DirectRect(const EVec2& vPos, const EVec2& vScale, const EVec4& vColor, float depth)
{
    BeginCommand(kRCState, 0);
    if (EDLEntry* const entry = CommandEntries(kDLDirectRect, kDLEntriesDirectRect)) {
        WriteDLPayload(entry, EDLDirectRectData{vPos, vScale, vColor, depth});
    }
    EndCommand();
}

void ERC::SetMipMap(float shift, int stage)
{
    if (EDLEntry* const entry = StateEntry(kDLSetMipMap)) {
        entry->SetDb(0, uint8_t(stage));
        entry->SetDf(shift);
    }
    EndCommand();
}

void ERC::RecalcMatrices(int pos, int count)
{
    if (EDLEntry* const entry = StateEntry(kDLRecalcMatrices)) {
        entry->SetDb(0, uint8_t(pos));
        entry->SetDb(1, uint8_t(count));
    }
    EndCommand();
}

void ERC::ZTest(bool enable, int method, int write, int renderPass)
{
    if (EDLEntry* const entry = StateEntry(kDLZTest)) {
        entry->SetDb(0, enable);
        entry->SetDb(1, uint8_t(method));
        entry->SetDb(2, uint8_t(write));
        // The three byte operands are already taken, so the pass goes in the word. Other ops keep
        // it elsewhere: raster modes in byte 0, blend and combine modes in the 16-bit field.
        entry->SetDw(uint32_t(renderPass));
    }
    EndCommand();
}

void ERC::AlphaTest(bool enable, int method, float threshold, int renderPass)
{
    if (EDLEntry* const entry = StateEntry(kDLAlphaTest)) {
        entry->SetDb(0, enable);
        entry->SetDb(1, uint8_t(method));
        entry->SetDb(2, ThresholdByte(threshold));
        entry->SetDw(uint32_t(renderPass));
    }
    EndCommand();
}

void ERC::Stencil(int write, int test, int value)
{
    if (EDLEntry* const entry = StateEntry(kDLStencil)) {
        entry->SetDb(0, uint8_t(write));
        entry->SetDb(1, uint8_t(test));
        entry->SetDb(2, uint8_t(value));
    }
    EndCommand();
}

// The surface is stored by pointer, not copied, so it must outlive the list's use of it.
// SaveImageData and MovieFrame work the same way.
void ERC::RenderSurface(ERenderSurface* pSurface, int which)
{
    if (EDLEntry* const entry = StateEntry(kDLRenderSurface)) {
        entry->SetDb(0, uint8_t(which));
        entry->SetPtr(pSurface);
    }
    EndCommand();
}

void ERC::Debug(uint32_t val1, uint32_t val2)
{
    if (EDLEntry* const entry = StateEntry(kDLDebug)) {
        entry->SetDb(0, uint8_t(val2));
        entry->SetDw(val1);
    }
    EndCommand();
}

void ERC::SaveImageData(ERenderSurface* surface)
{
    if (EDLEntry* const entry = StateEntry(kDLSaveImageData)) entry->SetPtr(surface);
    EndCommand();
}

void ERC::SetCombineMode(int mode, int pass)
{
    if (EDLEntry* const entry = StateEntry(kDLSetCombineMode)) {
        entry->SetDn(uint16_t(pass));
        entry->SetDw(uint32_t(mode));
    }
    EndCommand();
}

void ERC::SetBlendMode(int a, int b, int c, int d, float fix, int pass)
{
    // Four two-bit selectors fill bits 0 to 7 and the fixed factor fills bits 8 to 15. Selectors
    // must be 0 to 3, or they spill into their neighbours. The call in ZClear, (0, 1, 2, 1) with
    // 0.0, gives 4 + 32 + 64 = 0x64; a factor of 1.0 would make it 0xFF64.
    const uint32_t word = uint32_t(a | b << 2 | c << 4 | d << 6) | uint32_t(ThresholdByte(fix)) << 8;
    if (EDLEntry* const entry = StateEntry(kDLSetBlendMode)) {
        entry->SetDn(uint16_t(pass));
        entry->SetDw(word);
    }
    EndCommand();
}

void ERC::Noop()
{
    StateEntry(kDLNoOp);
    EndCommand();
}

// Sets depth by drawing a rectangle at zval, so the state commands must precede Rect. Only the
// alpha and depth tests are set again afterwards. Raster, blend, combine, texture and geometry
// settings stay as the clear left them, and later draws must choose their own.
void ERC::ZClear(float xUpperLeft, float yUpperLeft, float xLowerRight, float yLowerRight, float zval)
{
    AlphaTest(true, 1, 0.5f, 0);
    ZTest(true, 1, 0, 0);
    SetRasterModes(kBlendRaster, 0);
    // ((source − frame buffer) × 0) + frame buffer: the colour stays.
    SetBlendMode(0, 1, 2, 1, 0.0f, 0);
    SetCombineMode(0, 0);
    Texture(nullptr, 0);
    DisableGeometryModes(kDepthClearGeometryMode);
    Rect(EVec2(xUpperLeft, yUpperLeft), EVec2(xLowerRight, yLowerRight), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f),
         EVec4(1.0f), zval);
    AlphaTest(true, 5, 0.5f, 0);
    ZTest(true, 2, 0, 0);
}

// Draws a rectangle while Stencil is set up with the given value, of which only the low byte is
// stored. Stencil must be switched before Rect and put back to zeros after it, or later draws
// would run under the clear's setting.
void ERC::StencilClear(float xUpperLeft, float yUpperLeft, float xLowerRight, float yLowerRight, int value)
{
    ZTest(true, 1, 1, 0);
    // The rectangle's color has 0 as its last component; with the alpha test off, that cannot
    // cause its pixels to be rejected.
    AlphaTest(false, 5, 0.5f, 0);
    SetRasterModes(kBlendRaster, 0);
    Stencil(2, 0, value);
    Rect(EVec2(xUpperLeft, yUpperLeft), EVec2(xLowerRight, yLowerRight), EVec2(0.0f, 0.0f), EVec2(0.0f, 0.0f),
         EVec4(1.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    Stencil(0, 0, 0);
    AlphaTest(true, 5, 0.5f, 0);
    ZTest(true, 2, 0, 0);
}

void ERC::MovieFrame(EMovie* movie)
{
    if (EDLEntry* const entry = StateEntry(kDLMovieFrame)) entry->SetPtr(movie);
    EndCommand();
}

void ERC::SetAlpha(float alpha)
{
    if (EDLEntry* const entry = StateEntry(kDLSetAlpha)) entry->SetDf(alpha);
    EndCommand();
}

void ERC::CopyScreenToTexture(ETexture* texture, const EVec4& rect, const EVec2& p)
{
    BeginCommand(kRCState, 0);
    if (EDLEntry* const entry = CommandEntries(kDLCopyScreenToTexture, kDLEntriesCopyScreen)) {
        entry->SetPtr(texture);
        // The components of rect are not passed in their own order but as 2, 1, 3, 0, then p. A
        // rect of (10, 20, 30, 40) is stored as 30, 20, 40, 10, so keep this order in step with
        // EDLCopyScreenData.
        WriteDLPayload(entry, EDLCopyScreenData{ConsoleFloatToS32(rect[2]), ConsoleFloatToS32(rect[1]),
                                                ConsoleFloatToS32(rect[3]), ConsoleFloatToS32(rect[0]),
                                                ConsoleFloatToS32(p.x), ConsoleFloatToS32(p.y)});
    }
    EndCommand();
}
