// Prebuilt display lists: the bytes each builder writes (sizes, index
// widths, matrix slots, indexed counts), and the list commands' playback:
// once per pass of a multi-pass shader, once without applying the cache in
// the shadow geometry mode, the vertex-intensity flag only while a list
// draws, and indexed triangles through their list or sent one by one.
#include "common/engine/graphics/EDL.h"
#include "common/engine/ngc/ENgcRendererTweaks.h"
#include "tests/common/engine/ngc/RendererWorld.h"

#include <vector>

namespace {

// A prebuilt list's first byte.
constexpr uint8_t ListCommand(GXPrimitive primitive, GXVtxFmt format)
{
    // The primitive code fills the high bits and the vertex format the low three, so one byte
    // holds both: a triangle strip in format 7 is 0x98 | 7 = 0x9F, triangles in format 6 are 0x90
    // | 6 = 0x96.
    return uint8_t(uint32_t(primitive) | format);
}

class ENgcRendererDisplayListsTest : public RendererWorld {
protected:
    // The multi-pass test points this global tweak at its own constant. Putting the default back
    // here, and not at the end of that test, restores it even when an assertion leaves the test
    // early; otherwise later tests would run with multi-pass drawing off.
    void TearDown() override
    {
        gNgcRendererTweaks.m_UseMultiPassShaders = &ENgcRendererTweaks::kUseMultiPassShaders;
        RendererWorld::TearDown();
    }

    // Copies the bytes so that a mismatch prints as a whole sequence. The caller must know that n
    // bytes are readable from list.
    static std::vector<uint8_t> Bytes(const uint8_t* list, uint32_t n) { return {list, list + n}; }

    // An op-67 block over 16-bit arrays with the given list and flags.
    static EDLEntry& ListInt(HandList& entries, const uint8_t* list, uint32_t size, uint8_t flags,
                             const short* positions)
    {
        EDLEntry& e = entries.Block(kDLNgcGXDisplayListInt, kDLEntriesPacked);
        // Byte 0 carries the flags and the data word the vertex count, 3, so positions must hold
        // three vertices of four shorts. The list's size in bytes goes last in the payload.
        e.SetDb(0, flags);
        e.SetDw(3);
        e.SetPtr(list);
        WriteDLPayload(&e, EDLPackedVertsData{positions, nullptr, nullptr, nullptr, nullptr, int32_t(size)});
        return e;
    }

    // A reference to the global cache, not a copy: modes set through it are what the next Execute
    // works with.
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    EDL m_list{1024};
};

TEST_F(ENgcRendererDisplayListsTest, ASequentialFloatListIndexesInOneByteBelow255VerticesAndPadsTo32)
{
    // A list is a 3-byte header and one tuple per vertex, rounded up to 32 bytes. 100 vertices
    // take 3 + 100 x 4 = 403, so 416; 300 need two-byte indices and take 3 + 300 x 8 = 2403, so
    // 2432.
    const struct {
        int n;
        uint32_t tupleBytes;
        uint32_t size;
    } cases[] = {{100, 4, 416}, {300, 8, 2432}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // The arrays can stay zero because the list stores indices into them, not their values.
        // Being non-null is what gives each vertex a normal, colour and texture index beside its
        // position.
        const std::vector<float> tcs(size_t(c.n) * 2);
        const std::vector<uint8_t> colors(size_t(c.n) * 4);
        const std::vector<int8_t> normals(size_t(c.n) * 4);
        uint32_t size = 0;
        const uint8_t* const list = ENgcRenderer::CreateGXDisplayList(&m_list, GX_TRIANGLESTRIP, c.n, tcs.data(),
                                                                      colors.data(), normals.data(), size, false);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(size, c.size);
        // The vertex count follows the command byte as 16 bits, high byte first: 300 is written as
        // 1, 44.
        EXPECT_EQ(Bytes(list, 3),
                  (std::vector<uint8_t>{ListCommand(GX_TRIANGLESTRIP, GX_VTXFMT7), uint8_t(c.n >> 8), uint8_t(c.n)}));
        // Vertex 1's tuple: position, normal, colour and texture all index 1.
        const std::vector<uint8_t> second =
            c.tupleBytes == 4 ? std::vector<uint8_t>{1, 1, 1, 1} : std::vector<uint8_t>{0, 1, 0, 1, 0, 1, 0, 1};
        // Skipping the header and vertex 0's tuple lands on byte 7 for the short list and byte 11
        // for the long one. Vertex 1 is the first whose index differs from zero, so it also shows
        // the byte order of wide indices.
        EXPECT_EQ(Bytes(list + 3 + c.tupleBytes, c.tupleBytes), second);
        EXPECT_EQ(list[size - 1], 0) << "padding";
    }
}

TEST_F(ENgcRendererDisplayListsTest, ASkinnedShortListPutsEachVertexsMatrixSlotBeforeItsIndices)
{
    // Fourth words ending in binary 10, 01 and 11.
    const short positions[3 * 4] = {0, 0, 0, 0b110, 0, 0, 0, 0b01, 0, 0, 0, -1};
    const short tcs[3 * 4] = {};
    uint32_t size = 0;
    // The slot is the low two bits of the position's fourth word times 3, the spacing of position
    // matrices in the processor's matrix memory: 0b110 gives 2 and slot 6, 0b01 gives slot 3, and
    // -1 gives 3 and slot 9.
    const uint8_t* const list = ENgcRenderer::CreateGXDisplayList(&m_list, GX_TRIANGLESTRIP, 3, positions, tcs, nullptr,
                                                                  nullptr, size, true, true);
    ASSERT_NE(list, nullptr);
    // Three vertices of four bytes and the header make 15 bytes, padded to 32.
    EXPECT_EQ(size, 32u);
    // Slot, then position, texture 0 and texture 1 indices.
    EXPECT_EQ(Bytes(list, 15), (std::vector<uint8_t>{ListCommand(GX_TRIANGLESTRIP, GX_VTXFMT6), 0, 3, 6, 0, 0, 0, 3, 1,
                                                     1, 1, 9, 2, 2, 2}));
    // With both flags off and no texture array the matrix slot disappears too, although the
    // positions still carry their fourth words. Only one position index per vertex is left.
    const uint8_t* const unskinned = ENgcRenderer::CreateGXDisplayList(&m_list, GX_TRIANGLES, 3, positions, nullptr,
                                                                       nullptr, nullptr, size, false, false);
    ASSERT_NE(unskinned, nullptr);
    EXPECT_EQ(Bytes(unskinned, 6), (std::vector<uint8_t>{ListCommand(GX_TRIANGLES, GX_VTXFMT6), 0, 3, 0, 1, 2}));
}

TEST_F(ENgcRendererDisplayListsTest, AnIndexedListDeclaresItsIndicesAndRefusesOneOutsideItsVertices)
{
    const uint16_t indices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    const float positions[8 * 4] = {};
    uint32_t size = 0;
    // The count after the primitive is the number of indices, and the 8 after the index array is
    // the number of vertices they may name. The header therefore says 12, not 8.
    const uint8_t* const list = ENgcRenderer::CreateGXDisplayList(&m_list, GX_TRIANGLES, 12, indices, 8, positions,
                                                                  nullptr, nullptr, nullptr, size, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Bytes(list, 15),
              (std::vector<uint8_t>{ListCommand(GX_TRIANGLES, GX_VTXFMT7), 0, 12, 0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
    const short shortPositions[8 * 4] = {};
    // With 8 vertices the last valid index is 7, so 8 is the first one out of range.
    const uint16_t outside[3] = {0, 8, 1};
    EXPECT_EQ(ENgcRenderer::CreateGXDisplayList(&m_list, GX_TRIANGLES, 3, outside, 8, shortPositions, nullptr, nullptr,
                                                nullptr, size, false),
              nullptr);
    // size still held the previous list's length before this call, so a zero here was written by
    // the refusal itself.
    EXPECT_EQ(size, 0u);
}

TEST_F(ENgcRendererDisplayListsTest, AMultiPassShaderDrawsAShortListOncePerPassWithThatPassesState)
{
    // Zero bytes are no-operations to the graphics processor. The test needs only the recorded
    // call of the list, not anything drawn by it.
    const uint8_t list[32] = {};
    const short positions[3 * 4] = {};
    rend->m_passCount = 2;
    // Pass 0 tests and writes depth; pass 1 tests without writing.
    rend->m_renderPassDefs[0].passFlags = 0x8 | 0x10;
    rend->m_renderPassDefs[1].passFlags = 0x8;
    // Raised beforehand, so that reading false after Execute proves that the flag was lowered
    // during the command.
    rend->m_usesVertexIntensity = true;
    HandList entries;
    ListInt(entries, list, sizeof list, 0x2, positions);
    entries.End();
    rend->Execute(entries.First());
    std::vector<uint32_t> writesAtCalls;
    // Neither 0 nor 1, so a list called before any depth mode was sent would show up as 99 in the
    // result.
    uint32_t zWrite = 99;
    // Walks the calls in the order they were made, remembering the latest depth-write argument,
    // and samples it at each list call. That ties each draw to the state in force at that moment,
    // which counting the calls alone could not do.
    for (uint32_t i = 0; i < GXRecordCountForHost(); ++i) {
        const GXRecordEntry* const e = GXRecordEntryForHost(i);
        if (e->call == GXCall::GXSetZMode) zWrite = e->args[2].bits;
        if (e->call == GXCall::GXCallDisplayList) writesAtCalls.push_back(zWrite);
    }
    EXPECT_EQ(writesAtCalls, (std::vector<uint32_t>{1, 0}));
    EXPECT_FALSE(rend->m_usesVertexIntensity) << "cleared at the command's end";

    // Static because the tweak keeps its address until TearDown, after this test's body has ended.
    static constexpr bool kOff = false;
    gNgcRendererTweaks.m_UseMultiPassShaders = &kOff;
    // Restarts the record so that the count below covers the second run only. The pass count is
    // still 2, so the single call comes from the tweak.
    GXRecordStartForHost();
    rend->Execute(entries.First());
    EXPECT_EQ(CallsOf(GXCall::GXCallDisplayList).size(), 1u);
}

TEST_F(ENgcRendererDisplayListsTest, TheShadowGeometryModeCallsTheListWithoutApplyingTheCache)
{
    const uint8_t list[32] = {};
    const short positions[3 * 4] = {};
    rend->m_passCount = 2;
    cache.geometryModes |= ENgcRenderer::kGeometryShadow;
    // Invalidating makes the cached state due for sending again. Without this, silence before the
    // list could merely mean that nothing had changed.
    cache.Invalidate();
    HandList entries;
    ListInt(entries, list, sizeof list, 0, positions);
    entries.Marker(1);
    entries.End();
    rend->Execute(entries.First());
    ASSERT_EQ(CallsOf(GXCall::GXCallDisplayList).size(), 1u);
    // Nothing was sent before the list: the first descriptor sent is the
    // marker's, after it.
    bool listFirst = false;
    // Only the first state call matters, so the loop stops there; the marker after the block
    // provides it, and by then the list must have been called.
    for (uint32_t i = 0; i < GXRecordCountForHost(); ++i) {
        const GXCall call = GXRecordEntryForHost(i)->call;
        if (call == GXCall::GXCallDisplayList) listFirst = true;
        if (call == GXCall::GXSetVtxDesc || call == GXCall::GXSetZMode) {
            EXPECT_TRUE(listFirst) << "state sent before the list";
            break;
        }
    }
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{1})) << "the entry after the block runs";
}

TEST_F(ENgcRendererDisplayListsTest, IndexedTrianglesDrawThroughTheirListOrVertexByVertex)
{
    // The fourth short of each position is not sent, as the expected sequence shows. Each vertex's
    // four texture shorts are two pairs, one for each texture set.
    const short positions[3 * 4] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    const short tcs[3 * 4] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    const uint8_t list[32] = {ListCommand(GX_TRIANGLES, GX_VTXFMT6), 0, 3, 0, 1, 2};
    HandList entries;
    EDLEntry& withList = entries.Block(kDLNgcTriListInt, kDLEntriesPacked);
    withList.SetDb(0, 1);
    withList.SetDw(3);
    withList.SetPtr(static_cast<const uint8_t*>(list));
    WriteDLPayload(&withList, EDLPackedVertsData{positions, tcs, nullptr, nullptr, nullptr, 32});
    // The same block without a list pointer and with size 0, which makes the renderer send the
    // vertices itself.
    EDLEntry& direct = entries.Block(kDLNgcTriListInt, kDLEntriesPacked);
    direct.SetDb(0, 1);
    direct.SetDw(3);
    WriteDLPayload(&direct, EDLPackedVertsData{positions, tcs, nullptr, nullptr, nullptr, 0});
    entries.End();
    rend->Execute(entries.First());
    EXPECT_EQ(CallsOf(GXCall::GXCallDisplayList).size(), 1u);
    EXPECT_EQ(cache.attrType[GX_VA_TEX1], GX_DIRECT) << "the second set follows the first";
    std::vector<uint32_t> shorts;
    // Only the second block sends shorts, since the first goes through its list. Each vertex gives
    // seven: three of position, then two pairs of texture coordinates, so 21 in all.
    for (const GXRecordEntry* e : CallsOf(GXCall::GXWGFifoU16)) shorts.push_back(e->args[0].bits);
    EXPECT_EQ(shorts,
              (std::vector<uint32_t>{1, 2, 3, 10, 11, 12, 13, 4, 5, 6, 14, 15, 16, 17, 7, 8, 9, 18, 19, 20, 21}));
}

}  // namespace
