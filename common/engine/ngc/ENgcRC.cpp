/*
 * Turns rendering calls into display-list commands, by two routes. State changes and rectangles
 * are built as a single command on the stack, and RunNow hands it straight to the renderer's
 * handler for that opcode. Packed geometry is written into the list being recorded, between
 * BeginCommand and EndCommand: PackedArrays describes the vertex arrays, PlaceArrays copies or
 * references them, and PackedData fills the command's payload. In immediate mode EndCommand also
 * sends the list, so recorded geometry works there too. Both routes depend on the shared renderer
 * pointer, and calls that draw or set state through it do nothing while it is null.
 * ModelMatrixList must come before DisplayList, which checks a list against the matrix count it
 * set.
 */
#include "common/engine/ngc/ENgcRC.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/Numeric.h"
#include "common/engine/graphics/EDLEntry.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcShader.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "platform/os/OSCache.h"

#include <algorithm>
#include <cstring>

// While this is zero the Record functions and TriList build no GX list and record a null list
// pointer beside the arrays. Lists supplied by the caller, through RecordCallersList, do not
// consult it.
uint8_t _ngcUseGXDisplayList = 1;

namespace {

constexpr uint32_t kNgcTexGenFirstPass = 0x80;
constexpr uint32_t kNgcTexGenSecondPass = 0x100;
constexpr uint32_t kNgcBlendRaster = 0x40;
// Copied arrays start on 32-byte boundaries, the console's cache line size, so storing one array's
// range never involves a line shared with its neighbour in the block.
constexpr int kNgcPackedArrayAlign = 32;
// Far beyond any draw; keeps every array's byte size, and their sum, in 32 bits.
constexpr int kNgcMaxPackedVerts = 1 << 24;
// The most a count carried in 16 bits holds.
constexpr int kNgcMaxShortCount = 0xFFFF;
// The largest block any immediate command takes.
constexpr int kNgcMaxBlock = kDLEntriesRect;

// Adding 31 and clearing the low five bits gives the next multiple of 32: 0 stays 0, 32 stays 32
// and 33 becomes 64.
int32_t RoundUpTo32(int32_t bytes)
{
    return (bytes + 31) & ~31;
}

// A block of cleared entries with the opcode in its first.
struct NgcBlock {
    explicit NgcBlock(uint8_t op)
    {
        // Every entry is cleared, not just the first, because a payload may spread over the later
        // ones and a handler must not read leftover stack contents.
        for (EDLEntry& e : entries) e.Clear();
        entries[0].SetCommand(op);
    }
    // Gives callers the first entry, where the opcode and the small operands go; the payload
    // writer is passed the entries array instead.
    EDLEntry* operator->() { return &entries[0]; }
    EDLEntry entries[kNgcMaxBlock];
};

// Only pass 1 selects the second bit; any other pass number falls back to the first.
uint32_t TexGenBit(int renderPass)
{
    return renderPass == 1 ? kNgcTexGenSecondPass : kNgcTexGenFirstPass;
}

}  // namespace

// The block need only live for the duration of the call, which is why callers can build it on the
// stack. Its first entry must already hold a valid opcode, since that indexes the jump table
// without a range check.
void ENgcRC::RunNow(const EDLEntry* entries)
{
    ENgcRenderer* const rend = _pNgcRend;
    if (!rend) return;
    // The handler advances the renderer's position past its block as the
    // executor would: it is pointed at this block for the call and put back.
    const EDLEntry* const pc = rend->m_pc;
    // The opcode's entry counts as already consumed, so a handler that reads or skips its payload
    // starts at the second entry.
    rend->m_pc = entries + 1;
    (rend->*ENgcRenderer::m_jumpTable[entries->GetCommand()])(entries);
    // Without this the renderer would be left pointing into a stack block that is about to
    // disappear.
    rend->m_pc = pc;
}

void ENgcRC::RunNow(uint8_t op)
{
    NgcBlock block(op);
    RunNow(block.entries);
}

void ENgcRC::RunWord(uint8_t op, uint32_t word)
{
    NgcBlock block(op);
    block->SetDw(word);
    RunNow(block.entries);
}

void ENgcRC::RunPointer(uint8_t op, const void* p)
{
    NgcBlock block(op);
    block->SetPtr(p);
    RunNow(block.entries);
}

void ENgcRC::RunPassWord(uint8_t op, int pass, uint32_t word)
{
    NgcBlock block(op);
    // The pass goes in the first operand byte and the mode bits in the word, so only the low eight
    // bits of the pass survive.
    block->SetDb(0, uint8_t(pass));
    block->SetDw(word);
    RunNow(block.entries);
}

// ---- Drawing

void ENgcRC::TriStrip(const EGEVert* verts, int n)
{
    if (n <= 0) return;
    // Outside immediate mode the base class takes the vertices; here they are counted and drawn at
    // once, with nothing recorded.
    if (m_mode != RC_IMMEDIATE) {
        ERC::TriStrip(verts, n);
        return;
    }
    AddVerts(n);
    if (_pNgcRend) _pNgcRend->TriStrip(verts, n);
}

void ENgcRC::LineList(const EGEVert* verts, int n)
{
    if (n <= 0) return;
    if (m_mode != RC_IMMEDIATE) {
        ERC::LineList(verts, n);
        return;
    }
    AddVerts(n);
    if (_pNgcRend) _pNgcRend->LineList(verts, n);
}

void ENgcRC::TriStrip(int n, const float* positions, const float* texcoords, const uint8_t* colors,
                      const int8_t* normals, const uint8_t* weights, short**, bool dualTexcoords)
{
    if (n <= 0 || !positions) return;
    if (m_mode != RC_IMMEDIATE) {
        // The final true copies the arrays into list memory, so the caller may reuse its own as
        // soon as this returns.
        RecordPackedFloat(kDLTriStripPacked, GX_TRIANGLESTRIP, n, positions, texcoords, colors, normals, weights,
                          dualTexcoords, true);
        return;
    }
    AddVerts(n);
    if (_pNgcRend) {
        _pNgcRend->TriStripPacked(n, positions, texcoords, colors, normals, weights, nullptr, 0, dualTexcoords);
    }
}

void ENgcRC::TriStripRef(int n, const float* positions, const float* texcoords, const uint8_t* colors,
                         const int8_t* normals, const uint8_t* weights, short**, bool dualTexcoords)
{
    if (n <= 0 || !positions) return;
    // Recorded in every mode, with no immediate shortcut. The command keeps the caller's pointers,
    // so the arrays must stay alive and unchanged for as long as the list can be executed.
    RecordPackedFloat(kDLTriStripPacked, GX_TRIANGLESTRIP, n, positions, texcoords, colors, normals, weights,
                      dualTexcoords, false);
}

void ENgcRC::QuadList(int n, const float* positions, const float* texcoords, const uint8_t* colors,
                      const int8_t* normals, const short* const*, bool dualTexcoords)
{
    if (n <= 0 || !positions) return;
    if (m_mode != RC_IMMEDIATE) {
        // Quads pass no weights, so they always meet the no-weights condition for building a GX
        // list.
        RecordPackedFloat(kDLQuadList, GX_QUADS, n, positions, texcoords, colors, normals, nullptr, dualTexcoords,
                          true);
        return;
    }
    AddVerts(n);
    if (_pNgcRend) _pNgcRend->QuadList(n, positions, texcoords, colors, normals, nullptr, 0, dualTexcoords);
}

// The order here is the order in the copied block, and PackedData picks arrays by these positions,
// so the two must change together. Normals, weights and colours take 4 bytes a vertex; positions
// and texture coordinates vary by format. Three vertices with 16-byte positions give 48 bytes. An
// absent array keeps a null source, whatever its byte size.
ENgcRC::NgcArrays ENgcRC::PackedArrays(int n, const void* positions, int32_t positionBytes, const void* texcoords,
                                       int32_t texcoordBytes, const int8_t* normals, const uint8_t* weights,
                                       const uint8_t* colors)
{
    return {{{positions, n * positionBytes, nullptr},
             {texcoords, n * texcoordBytes, nullptr},
             {normals, n * 4, nullptr},
             {weights, n * 4, nullptr},
             {colors, n * 4, nullptr}}};
}

// Decides where the command will find each array: in one shared block, in a separate copy for
// each, or where the caller has it. In all three cases the data is then stored from the CPU cache
// to memory.
void ENgcRC::PlaceArrays(NgcArrays& arrays, NgcCopy copy)
{
    if (copy == NgcCopy::kOneBlock) {
        int32_t total = 0;
        // Each present array is rounded up separately. For three vertices with 48 bytes of
        // positions, 24 of texture coordinates and 12 of colours, that is 64 + 32 + 32 = 128
        // bytes, with the arrays at offsets 0, 64 and 96.
        for (const NgcArray& a : arrays.a) total += a.source ? RoundUpTo32(a.bytes) : 0;
        auto* const block = static_cast<uint8_t*>(Alloc(total, kNgcPackedArrayAlign));
        int32_t at = 0;
        for (NgcArray& a : arrays.a) {
            if (!a.source) continue;
            // Without list memory nothing is drawn from freed arrays: the
            // command records none.
            a.placed = block ? block + at : nullptr;
            if (block) std::memcpy(block + at, a.source, size_t(a.bytes));
            // Must advance by the same rounded size that was summed above, or the last array would
            // not fit the block. It advances even when the allocation failed, which is harmless as
            // nothing is written then.
            at += RoundUpTo32(a.bytes);
        }
    } else {
        for (NgcArray& a : arrays.a) a.placed = copy == NgcCopy::kEach ? AllocAndCopy(a.source, a.bytes) : a.source;
    }
    for (const NgcArray& a : arrays.a) {
        // The graphics processor reads main memory, not the CPU's cache, so freshly written
        // vertices would otherwise be missed. Referenced arrays need this as much as copies do.
        if (a.placed) DCStoreRangeNoSync(const_cast<void*>(a.placed), uint32_t(a.bytes));
    }
    // The stores above do not wait for completion; one sync after the loop covers them all.
    PPCSync();
}

void ENgcRC::RecordPackedFloat(uint8_t op, GXPrimitive primitive, int n, const float* positions, const float* texcoords,
                               const uint8_t* colors, const int8_t* normals, const uint8_t* weights, bool dualTexcoords,
                               bool copy)
{
    // At the limit the widest set of arrays takes 16 + 16 + 4 + 4 + 4 = 44 bytes a vertex, about
    // 738 million bytes, which still fits a signed 32-bit total. Leaving before BeginCommand means
    // no command is left open.
    if (n > kNgcMaxPackedVerts) return;
    BeginCommand(kRCGeometry, 0);
    AddVerts(n);
    // In the order they are placed in the block.
    NgcArrays arrays = PackedArrays(n, positions, 16, texcoords, dualTexcoords ? 16 : 8, normals, weights, colors);
    PlaceArrays(arrays, copy ? NgcCopy::kOneBlock : NgcCopy::kNone);
    EDLPackedVertsData data = PackedData(arrays);
    uint8_t* list = nullptr;
    // Weighted vertices get no GX list, and neither do arrays that could not be placed. The list
    // pointer then stays null and the recorded size stays 0.
    if (_ngcUseGXDisplayList && !data.weights && data.positions) {
        uint32_t size = 0;
        // Built from the placed arrays rather than the caller's, so it agrees with the pointers
        // the command records.
        list = ENgcRenderer::CreateGXDisplayList(m_pdl, primitive, n, static_cast<const float*>(data.texcoords),
                                                 data.colors, data.normals, size, dualTexcoords);
        data.extra = int32_t(size);
    }
    // Entries may be refused, in which case nothing is written, but EndCommand still has to run to
    // balance BeginCommand.
    if (EDLEntry* const entry = CommandEntries(op, kDLEntriesPacked)) {
        entry->SetDb(0, dualTexcoords);
        entry->SetDw(uint32_t(n));
        entry->SetPtr(static_cast<const uint8_t*>(list));
        WriteDLPayload(entry, data);
    }
    EndCommand();
}

// Moves from placement order to payload order: colours are placed last but come third in the
// payload, ahead of normals and weights. The final field starts at 0 and each caller sets it to
// its own meaning.
EDLPackedVertsData ENgcRC::PackedData(const NgcArrays& arrays)
{
    const NgcArray* const a = arrays.a;
    return {a[0].placed,
            a[1].placed,
            static_cast<const uint8_t*>(a[4].placed),
            static_cast<const int8_t*>(a[2].placed),
            static_cast<const uint8_t*>(a[3].placed),
            0};
}

void ENgcRC::TriStripRefNumWeights(int nVerts, const short* xyzs, const short* texcoords, const uint8_t* colors,
                                   const int8_t* normals, uint8_t numWeightMatrices, const uint8_t* weights, short**,
                                   bool dualTexcoords)
{
    // The one caller that supplies a weight matrix count; the other integer strips pass 0.
    RecordPackedInt(nVerts, xyzs, texcoords, colors, normals, numWeightMatrices, weights, dualTexcoords,
                    NgcCopy::kNone);
}

void ENgcRC::TriStrip(int n, const short* positions, const short* texcoords, const uint8_t* colors,
                      const int8_t* normals, const uint8_t* weights, short**, bool dualTexcoords)
{
    // Each array gets its own copy, unlike the float strips, which share one block.
    RecordPackedInt(n, positions, texcoords, colors, normals, 0, weights, dualTexcoords, NgcCopy::kEach);
}

void ENgcRC::TriStripRef(int n, const short* positions, const short* texcoords, const uint8_t* colors,
                         const int8_t* normals, const uint8_t* weights, short**, bool dualTexcoords)
{
    RecordPackedInt(n, positions, texcoords, colors, normals, 0, weights, dualTexcoords, NgcCopy::kNone);
}

void ENgcRC::RecordPackedInt(int nVerts, const short* xyzs, const short* texcoords, const uint8_t* colors,
                             const int8_t* normals, uint8_t numWeightMatrices, const uint8_t* weights,
                             bool dualTexcoords, NgcCopy copy)
{
    // The count travels in 16 bits.
    if (nVerts <= 0 || nVerts > kNgcMaxShortCount || !xyzs) return;
    BeginCommand(kRCGeometry, 0);
    AddVerts(nVerts);
    NgcArrays arrays = PackedArrays(nVerts, xyzs, 8, texcoords, dualTexcoords ? 8 : 4, normals, weights, colors);
    PlaceArrays(arrays, copy);
    EDLPackedVertsData data = PackedData(arrays);
    // The extra field holds the weight matrix count here, so the GX list's size travels in the
    // command word instead. The float version does the reverse: vertex count in the word, list
    // size in extra.
    data.extra = numWeightMatrices;
    uint8_t* list = nullptr;
    uint32_t size = 0;
    // Unlike the float version, weighted vertices do get a list here; the last argument tells the
    // builder that weights are present.
    if (_ngcUseGXDisplayList) {
        list = ENgcRenderer::CreateGXDisplayList(m_pdl, GX_TRIANGLESTRIP, nVerts, xyzs, texcoords, colors, normals,
                                                 size, dualTexcoords, weights != nullptr);
    }
    if (EDLEntry* const entry = CommandEntries(kDLTriStripPackedInt, kDLEntriesPacked)) {
        // Bit 0 marks two sets of texture coordinates and bit 1 marks weights, so a weighted strip
        // with both sets records 3.
        entry->SetDb(0, uint8_t((dualTexcoords ? 1 : 0) | (weights ? 2 : 0)));
        entry->SetDn(uint16_t(nVerts));
        entry->SetDw(size);
        entry->SetPtr(static_cast<const uint8_t*>(list));
        WriteDLPayload(entry, data);
    }
    EndCommand();
}

// Records a GX list the caller has already built. The copy argument governs the vertex arrays
// alone: the list itself is always referenced, so it must outlive the recorded command even for
// the copying variants.
void ENgcRC::RecordCallersList(uint8_t op, const uint8_t* dl, int size, int nVerts, NgcArrays& arrays, NgcCopy copy,
                               uint8_t flags)
{
    // Tests the caller's original vertex count, not the clamped one used to size the arrays, so an
    // excessive count is rejected rather than drawn short.
    if (!dl || size < 0 || nVerts <= 0 || nVerts > kNgcMaxPackedVerts || !arrays.a[0].source) return;
    BeginCommand(kRCGeometry, 0);
    AddVerts(nVerts);
    PlaceArrays(arrays, copy);
    // The list's bytes are read from memory by the graphics processor as well, so they are stored
    // and synced like the arrays.
    DCStoreRangeNoSync(const_cast<uint8_t*>(dl), uint32_t(size));
    PPCSync();
    EDLPackedVertsData data = PackedData(arrays);
    data.extra = size;
    if (EDLEntry* const entry = CommandEntries(op, kDLEntriesPacked)) {
        entry->SetDb(0, flags);
        entry->SetDw(uint32_t(nVerts));
        entry->SetPtr(dl);
        WriteDLPayload(entry, data);
    }
    EndCommand();
}

void ENgcRC::TriStripDL(const uint8_t* dl, int size, int nVerts, const float* xyzs, const float* texcoords,
                        const uint8_t* colors, const int8_t* normals)
{
    // Sizes are computed before RecordCallersList can reject the count, so it is clamped first to
    // keep the products in range. 200,000,000 vertices at 16 bytes would overflow 32 bits; clamped
    // to 16,777,216 they come to 268,435,456, and the call is then refused.
    const int n = std::clamp(nVerts, 0, kNgcMaxPackedVerts);
    NgcArrays arrays = PackedArrays(n, xyzs, 16, texcoords, 8, normals, nullptr, colors);
    RecordCallersList(kDLNgcGXDisplayList, dl, size, nVerts, arrays, NgcCopy::kOneBlock, 0);
}

void ENgcRC::TriStripDLRef(const uint8_t* dl, int size, int nVerts, const float* xyzs, const float* texcoords,
                           const uint8_t* colors, const int8_t* normals, bool dualTexcoords)
{
    const int n = std::clamp(nVerts, 0, kNgcMaxPackedVerts);
    NgcArrays arrays = PackedArrays(n, xyzs, 16, texcoords, dualTexcoords ? 16 : 8, normals, nullptr, colors);
    RecordCallersList(kDLNgcGXDisplayList, dl, size, nVerts, arrays, NgcCopy::kNone, dualTexcoords ? 1 : 0);
}

void ENgcRC::TriStripDL(const uint8_t* dl, int size, int nVerts, const short* xyzs, const short* texcoords,
                        const uint8_t* colors, const int8_t* normals)
{
    const int n = std::clamp(nVerts, 0, kNgcMaxPackedVerts);
    NgcArrays arrays = PackedArrays(n, xyzs, 8, texcoords, 4, normals, nullptr, colors);
    RecordCallersList(kDLNgcGXDisplayListInt, dl, size, nVerts, arrays, NgcCopy::kEach, 0);
}

void ENgcRC::TriStripDLRef(const uint8_t* dl, int size, int nVerts, const short* xyzs, const short* texcoords,
                           const uint8_t* colors, const int8_t* normals, bool dualTexcoords, bool vertexIntensity)
{
    const int n = std::clamp(nVerts, 0, kNgcMaxPackedVerts);
    NgcArrays arrays = PackedArrays(n, xyzs, 8, texcoords, dualTexcoords ? 8 : 4, normals, nullptr, colors);
    // Bit 1 means vertex intensity for this opcode, whereas the packed integer strip uses the same
    // bit for weights. With both options set the flags are 3.
    const uint8_t flags = uint8_t((dualTexcoords ? 1 : 0) | (vertexIntensity ? 2 : 0));
    RecordCallersList(kDLNgcGXDisplayListInt, dl, size, nVerts, arrays, NgcCopy::kNone, flags);
}

void ENgcRC::TriList(int nVerts, const short* xyzs, const short* texcoords, const uint8_t* colors,
                     const int8_t* normals, const uint8_t* weights, bool dualTexcoords)
{
    if (nVerts <= 0 || nVerts > kNgcMaxPackedVerts || !xyzs) return;
    BeginCommand(kRCGeometry, 0);
    AddVerts(nVerts);
    NgcArrays arrays = PackedArrays(nVerts, xyzs, 8, texcoords, dualTexcoords ? 8 : 4, normals, weights, colors);
    PlaceArrays(arrays, NgcCopy::kEach);
    EDLPackedVertsData data = PackedData(arrays);
    uint8_t* list = nullptr;
    // Follows the float recorder's rule: no GX list for weighted vertices or unplaced positions,
    // in which case the command carries the arrays alone.
    if (_ngcUseGXDisplayList && !data.weights && data.positions) {
        uint32_t size = 0;
        list = ENgcRenderer::CreateGXDisplayList(m_pdl, GX_TRIANGLES, nVerts, static_cast<const short*>(data.positions),
                                                 static_cast<const short*>(data.texcoords), data.colors, data.normals,
                                                 size, dualTexcoords, false);
        data.extra = int32_t(size);
    }
    if (EDLEntry* const entry = CommandEntries(kDLNgcTriListInt, kDLEntriesPacked)) {
        entry->SetDb(0, dualTexcoords);
        entry->SetDw(uint32_t(nVerts));
        entry->SetPtr(static_cast<const uint8_t*>(list));
        WriteDLPayload(entry, data);
    }
    EndCommand();
}

void ENgcRC::ScreenTriList(int nVerts, const float* xyzs, const float* texcoords, const uint8_t* colors)
{
    if (nVerts <= 0 || nVerts > kNgcMaxPackedVerts || !xyzs) return;
    BeginCommand(kRCGeometry, 0);
    AddVerts(nVerts);
    // Screen positions are three floats, 12 bytes, instead of the padded 16 of the other float
    // calls. There are no normals or weights.
    NgcArrays arrays = PackedArrays(nVerts, xyzs, 12, texcoords, 8, nullptr, nullptr, colors);
    PlaceArrays(arrays, NgcCopy::kOneBlock);
    const EDLPackedVertsData placed = PackedData(arrays);
    // Needs just three entries because the payload is three pointers, and no GX list is built for
    // it.
    if (EDLEntry* const entry = CommandEntries(kDLNgcScreenTriList, 3)) {
        entry->SetDw(uint32_t(nVerts));
        WriteDLPayload(entry, ENgcScreenTriListData{static_cast<const float*>(placed.positions),
                                                    static_cast<const float*>(placed.texcoords), placed.colors});
    }
    EndCommand();
}

void ENgcRC::SpriteList(int n, const float* positions, const float* texcoords, const uint8_t* colors, const int8_t*,
                        const uint8_t*)
{
    if (n <= 0) return;
    // There is no mode test here: sprites go directly to the renderer even while a list is being
    // recorded.
    AddVerts(n);
    if (_pNgcRend) _pNgcRend->SpriteListPacked(n, positions, texcoords, colors);
}

void ENgcRC::DisplayList(EDL* list)
{
    // A list that uses more matrices than were last supplied would index past the matrix array, so
    // it is skipped: one using 4 is not run after ModelMatrixList was given 3.
    if (!list || list->m_matricesUsed > m_matrixListCount) return;
    AddVerts(list->m_nVerts);
    // A reference is added only when the list itself refers to textures or other lists.
    if (!list->m_textureRefs.IsEmpty() || !list->m_dlRefs.IsEmpty()) AddDisplayListReference(list);
    if (_pNgcRend && list->m_pStart) _pNgcRend->Execute(list->m_pStart);
}

// ---- State

void ENgcRC::Viewport(const EViewport* viewport)
{
    RunPointer(kDLViewport, viewport);
}

void ENgcRC::ClipRect(const TRect<float>& rect)
{
    NgcBlock block(kDLClipRect);
    WriteDLPayload(block.entries, EDLClipRectData{rect.left, rect.top, rect.right, rect.bottom});
    RunNow(block.entries);
}

void ENgcRC::Scissor(const TRect<float>* rect)
{
    RunPointer(kDLScissor, rect);
}

void ENgcRC::ModelMatrixList(const EMat4* matrices, int n)
{
    // Set even without a renderer, so DisplayList's check always reflects the latest call.
    m_matrixListCount = n;
    if (_pNgcRend) _pNgcRend->ModelMatrices(matrices, n);
}

void ENgcRC::ModelMatrixIndex(int slot, int index)
{
    if (m_mode != RC_IMMEDIATE) {
        ERC::ModelMatrixIndex(slot, index);
        return;
    }
    // Tracks the highest ordinary index used. Negative indices and those from
    // kFirstSpecialMatrixIndex upward leave it alone, but are still passed to the renderer.
    if (index >= 0 && index < kFirstSpecialMatrixIndex && index > m_highestReferencedMatrixIndex) {
        m_highestReferencedMatrixIndex = index;
    }
    if (_pNgcRend) _pNgcRend->ModelMatrixIndex(slot, index);
}

void ENgcRC::ModelMatrices(const EMat4* matrices, int n)
{
    ModelMatrixList(matrices, n);
    // Slot i gets matrix i, for as many slots as exist; matrices beyond that are supplied but
    // bound to no slot.
    for (int i = 0; i < std::min(n, kMatrixSlots); ++i) ModelMatrixIndex(i, i);
    // Covers the matrices past the last slot, which the loop never reached. With n at 0 this
    // compares -1.
    if (n - 1 > m_highestReferencedMatrixIndex) m_highestReferencedMatrixIndex = n - 1;
}

void ENgcRC::ViewMatrix(const EMat4* m, int, float)
{
    RunPointer(kDLViewMatrix, m);
}
void ENgcRC::ProjectionMatrix(const EMat4* m)
{
    RunPointer(kDLProjectionMatrix, m);
}
void ENgcRC::WindowMatrix(const EMat4* m)
{
    RunPointer(kDLWindowMatrix, m);
}

void ENgcRC::TextureMatrix(const EMat4* pmTexture, ETCTransformSource source, bool useLookAt, bool perspectiveDivide,
                           int renderPass)
{
    // A null matrix turns off texture generation for that pass instead of recording a pointer.
    if (!pmTexture) {
        DisableGeometryModes(TexGenBit(renderPass));
        return;
    }
    NgcBlock block(kDLTextureMatrix);
    block->SetDb(0, uint8_t(source));
    // The low two bits name the pass, 2 for pass 1 and 1 for any other; 4 adds look-at and 8 the
    // perspective divide. Pass 1 with look-at alone gives 6.
    block->SetDb(1, uint8_t((renderPass == 1 ? 2 : 1) | (useLookAt ? 4 : 0) | (perspectiveDivide ? 8 : 0)));
    block->SetPtr(pmTexture);
    RunNow(block.entries);
}

void ENgcRC::Texture(ETexture* texture, int renderPass)
{
    // A texture without the valid signature is ignored, leaving the current one in place. Null is
    // passed on, which ZClear relies on to unbind both passes.
    if (texture && texture->m_validsig != ETexture::kValid) return;
    // Every texture the console's manager makes is a console texture.
    if (_pNgcRend) _pNgcRend->SetTexture(static_cast<ENgcTexture*>(texture), renderPass);
}

void ENgcRC::Shader(ENgcShader* shader, unsigned int flags)
{
    // Null is ignored here, unlike in Texture, so this call cannot be used to unset a shader.
    if (!shader || shader->m_validsig != EShader::kValid) return;
    if (_pNgcRend) _pNgcRend->SetShader(shader, flags);
}

void ENgcRC::EnableGeometryModes(uint32_t bits)
{
    RunWord(kDLEnableGeometryModes, bits);
}
// The handler keeps only the bits its word has set, as for a recorded
// command: it is given the complement.
void ENgcRC::DisableGeometryModes(uint32_t bits)
{
    // Disabling 0x80, for instance, sends 0xFFFFFF7F, which keeps every other bit.
    RunWord(kDLDisableGeometryModes, ~bits);
}
void ENgcRC::SetGeometryModes(uint32_t bits)
{
    RunWord(kDLSetGeometryModes, bits);
}
void ENgcRC::EnableRasterModes(uint32_t bits, int pass)
{
    RunPassWord(kDLEnableRasterModes, pass, bits);
}
void ENgcRC::DisableRasterModes(uint32_t bits, int pass)
{
    // Complemented for the same reason as the geometry modes; the pass byte is sent as it is.
    RunPassWord(kDLDisableRasterModes, pass, ~bits);
}
void ENgcRC::SetRasterModes(uint32_t bits, int pass)
{
    RunPassWord(kDLSetRasterModes, pass, bits);
}
void ENgcRC::SaveState()
{
    RunNow(kDLSaveState);
}
void ENgcRC::RestoreState()
{
    RunNow(kDLRestoreState);
}

void ENgcRC::Lights(const ELights* lights)
{
    NgcBlock block(kDLLights);
    // Null lights are sent as zero counts with a null pointer, so the counts are never read
    // through it.
    block->SetDb(0, lights ? uint8_t(lights->numDir) : 0);
    block->SetDb(1, lights ? uint8_t(lights->numPoint) : 0);
    block->SetPtr(lights);
    RunNow(block.entries);
}

void ENgcRC::Material(const EMaterial* material)
{
    RunPointer(kDLMaterial, material);
}

void ENgcRC::VertexMorphWeightsList(float* weights)
{
    if (_pNgcRend) _pNgcRend->VertexMorphWeightsList(weights);
}

void ENgcRC::Rect(const EVec2& vUpperLeft, const EVec2& vLowerRight, const EVec2& vUpperLeftTC,
                  const EVec2& vLowerRightTC, const EVec4& vColor, float depth)
{
    NgcBlock block(kDLRect);
    WriteDLPayload(block.entries, EDLRectData{vUpperLeft, vLowerRight, vUpperLeftTC, vLowerRightTC, vColor, depth});
    RunNow(block.entries);
}

void ENgcRC::RunRectBatch(uint8_t op, int nRects, int floatsPerRect, const float* rects, const EVec4& vColor,
                          float depth)
{
    // Splits a long list so that each command's count stays within the per-command limit. Zero or
    // negative counts run nothing, and every command repeats the same colour and depth.
    for (int first = 0; first < nRects; first += kDLMaxRectsPerCommand) {
        NgcBlock block(op);
        block->SetDn(uint16_t(std::min(nRects - first, kDLMaxRectsPerCommand)));
        // Steps by whole rectangles: with 8 floats each, a batch starting at rectangle 100 begins
        // at float 800. The index is widened first so a long list cannot overflow int.
        block->SetPtr(rects ? rects + ptrdiff_t(first) * floatsPerRect : nullptr);
        WriteDLPayload(block.entries, EDLRectListData{vColor, depth});
        RunNow(block.entries);
    }
}

void ENgcRC::RectList(int nRects, const float* rects, const EVec4& vColor, float depth)
{
    RunRectBatch(kDLRectList, nRects, 8, rects, vColor, depth);
}

void ENgcRC::RectListRot(int nRects, const float* rects, const EVec4& vColor, float depth)
{
    RunRectBatch(kDLRectListRot, nRects, 16, rects, vColor, depth);
}

void ENgcRC::DirectRect(const EVec2& vPos, const EVec2& vScale, const EVec4& vColor, float depth)
{
    NgcBlock block(kDLDirectRect);
    WriteDLPayload(block.entries, EDLDirectRectData{vPos, vScale, vColor, depth});
    RunNow(block.entries);
}

void ENgcRC::RecalcMatrices(int pos, int count)
{
    NgcBlock block(kDLRecalcMatrices);
    block->SetDb(0, uint8_t(pos));
    block->SetDb(1, uint8_t(count));
    RunNow(block.entries);
}

void ENgcRC::ZTest(bool enable, int method, int write, int renderPass)
{
    NgcBlock block(kDLZTest);
    block->SetDb(0, enable);
    block->SetDb(1, uint8_t(method));
    block->SetDb(2, uint8_t(write));
    block->SetDw(uint32_t(renderPass));
    RunNow(block.entries);
}

void ENgcRC::AlphaTest(bool enable, int method, float threshold, int renderPass)
{
    // A threshold of 0.5 becomes 127.5 before conversion. Clamping first keeps values below 0 or
    // above 1 at the ends of the byte range.
    const float scaled = std::clamp(255.0f * threshold, 0.0f, 255.0f);
    NgcBlock block(kDLAlphaTest);
    block->SetDb(0, enable);
    block->SetDb(1, uint8_t(method));
    block->SetDb(2, ConsoleFloatToU8(scaled));
    block->SetDw(uint32_t(renderPass));
    RunNow(block.entries);
}

void ENgcRC::Stencil(int write, int test, int value)
{
    NgcBlock block(kDLStencil);
    block->SetDb(0, uint8_t(write));
    block->SetDb(1, uint8_t(test));
    block->SetDb(2, uint8_t(value));
    RunNow(block.entries);
}

void ENgcRC::RenderSurface(ERenderSurface* pSurface, int which)
{
    NgcBlock block(kDLRenderSurface);
    block->SetDb(0, uint8_t(which));
    block->SetPtr(pSurface);
    RunNow(block.entries);
}

void ENgcRC::SetCombineMode(int mode, int pass)
{
    NgcBlock block(kDLSetCombineMode);
    block->SetDn(uint16_t(pass));
    block->SetDw(uint32_t(mode));
    RunNow(block.entries);
}

void ENgcRC::SetBlendMode(int a, int b, int c, int d, float fix, int pass)
{
    // Keeps the low byte without clamping, so fix is expected in 0 to 1: 1.0 gives 255, but 2.0
    // gives 510, which is stored as 254.
    const uint32_t fixByte = uint32_t(ConsoleFloatToS32(255.0f * fix)) & 0xFF;
    NgcBlock block(kDLSetBlendMode);
    block->SetDn(uint16_t(pass));
    // Four two-bit selectors fill the low byte and the fixed factor the next. The values must be 0
    // to 3, or they spill into their neighbours. ZClear's 2, 2, 2, 1 packs to 2 + 8 + 32 + 64 =
    // 0x6A.
    block->SetDw(uint32_t(a | b << 2 | c << 4 | d << 6) | fixByte << 8);
    RunNow(block.entries);
}

// Resets depth by drawing a rectangle at zval, so all the state that lets depth through and holds
// colour back must be set before Rect runs.
void ENgcRC::ZClear(float xUpperLeft, float yUpperLeft, float xLowerRight, float yLowerRight, float zval)
{
    AlphaTest(true, 1, 0.5f, 0);
    ZTest(true, 1, 0, 0);
    SetRasterModes(kNgcBlendRaster, 0);
    // ((frame buffer − frame buffer) × 0) + frame buffer: the colour stays.
    SetBlendMode(2, 2, 2, 1, 0.0f, 0);
    SetCombineMode(0, 0);
    Texture(nullptr, 0);
    Texture(nullptr, 1);
    Rect(EVec2(xUpperLeft, yUpperLeft), EVec2(xLowerRight, yLowerRight), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f),
         EVec4(1.0f), zval);
    // Only the alpha and depth tests are set again afterwards. Blend, combine and raster modes and
    // the unbound textures stay as set above, so a caller needing others must set them.
    AlphaTest(true, 5, 0.5f, 0);
    ZTest(true, 2, 0, 0);
}

void ENgcRC::SetAlpha(float alpha)
{
    if (_pNgcRend) _pNgcRend->SetAlpha(alpha);
}

void ENgcRC::SetFogValues(float intensity, const EVec4& colour)
{
    if (_pNgcRend) _pNgcRend->SetFogValues(intensity, colour);
}

void* ENgcRC::ParticleListBegin(uint32_t count, uint32_t type)
{
    // Returns null without a renderer, so callers must check before writing particles.
    return _pNgcRend ? _pNgcRend->ParticleListBegin(count, type) : nullptr;
}

void ENgcRC::ParticleListEnd(uint32_t count)
{
    if (_pNgcRend) _pNgcRend->ParticleListEnd(count);
}

void ENgcRC::SetVertexMorphingOnOrOff(bool on)
{
    if (_pNgcRend) _pNgcRend->m_vertexMorphingOnOff = on;
}

void ENgcRC::ScrambleRect(const EVec2& ul, const EVec2& lr, float z)
{
    NgcBlock block(kDLScrambleRect);
    block->SetDf(z);
    WriteDLPayload(block.entries, ENgcScrambleRectData{ul.x, ul.y, lr.x, lr.y});
    RunNow(block.entries);
}

// ---- Recording

void ENgcRC::EndCommand()
{
    ERC::EndCommand();
    // Sent only after the base class has closed the command. This is what makes calls that always
    // record, such as TriStripRef, take effect in immediate mode; a list already terminated is not
    // sent again.
    if (m_mode == RC_IMMEDIATE && m_pdl && !m_pdl->m_terminated) Send();
}

void ENgcRC::TextureCacheInvalidate()
{
    BeginCommand(kRCState, 0);
    CommandEntries(kDLNgcTexInvalidateAll);
    m_anyCommands = true;
    // Closes the command by hand instead of through EndCommand, which would send the list in
    // immediate mode. The command stays in the list until something else sends it.
    --m_nOpen;
}

void ENgcRC::ReadMetrics()
{
    BeginCommand(kRCState, 0);
    CommandEntries(kDLReadMetrics);
    m_anyCommands = true;
    // Left for a later send in the same way as the texture invalidation.
    --m_nOpen;
}

void ENgcRC::VertexMorphAndSyncCache(int nVerts, const short* xyzs, short** morphDeltas)
{
    if (nVerts <= 0 || !xyzs || !morphDeltas) return;
    // All the arrays are checked before anything is written, so a missing one leaves both the
    // positions and the list untouched.
    for (int i = 0; i < kMorphDeltaArrays; ++i) {
        if (!morphDeltas[i]) return;
    }
    // Saves the positions, 8 bytes a vertex, because the morph overwrites them in place. The copy
    // happens now, not when the list runs, so the fourth array must have room for all nVerts and
    // xyzs must hold the unmorphed shape at this call.
    std::memcpy(morphDeltas[3], xyzs, size_t(nVerts) * 8);
    BeginCommand(kRCState, 0);
    if (EDLEntry* const entry = CommandEntries(kDLVertexMorph, kDLEntriesPacked)) {
        entry->SetDn(uint16_t(nVerts));
        // The morph rewrites the caller's positions in place, before the
        // list that draws them.
        short* const positions = const_cast<short*>(xyzs);
        WriteDLPayload(entry, ENgcVertexMorphData{
                                  positions, {morphDeltas[0], morphDeltas[1], morphDeltas[2], morphDeltas[3]}});
    }
    EndCommand();
}

void ENgcRC::VertexMorphAndSyncCacheEnd()
{
    // Carries no payload; it should follow the draws that use the morphed positions, since
    // commands run in recorded order.
    BeginCommand(kRCState, 0);
    CommandEntries(kDLVertexMorphEnd);
    EndCommand();
}
