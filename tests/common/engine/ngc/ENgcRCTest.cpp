// The console's render context over a renderer of the test's own: what goes
// straight to the renderer and what is recorded, the packed block and the
// prebuilt display list of a recorded strip, the immediate state commands'
// values as the renderer's cache receives them, the matrix bookkeeping and
// calls of other lists.
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/ngc/ENgcRC.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "tests/common/engine/ngc/RendererWorld.h"

#include <cstring>

namespace {

// Tests open a context through the manager, issue calls, then close it. Closing a retained context
// gives back the recorded list, which the test inspects, sometimes runs through the renderer, and
// must destroy itself. Graphics calls are read back from the call record, and state from the
// renderer and its cache.
class ENgcRCTest : public RendererWorld {
protected:
    void SetUp() override
    {
        BuildConsoleStaticObjects();
        RendererWorld::SetUp();
    }

    // The manager's immediate context, opened.
    static ENgcRC* OpenImmediate() { return static_cast<ENgcRC*>(_pGfx->Open(RC_IMMEDIATE)); }
    // Calls on this context are mostly recorded for later; the list comes from Close. The cast is
    // unchecked, so it relies on the manager creating console contexts, which the first test below
    // proves with dynamic_cast.
    static ENgcRC* OpenRetained() { return static_cast<ENgcRC*>(_pGfx->Open(RC_RETAINED)); }

    // An alias of the global cache, not a copy: a test can seed a field, issue a state command and
    // read the result straight back.
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
};

// The immediate context is one object that outlives Close, so opening it again gives the same
// pointer. A retained context is a separate object.
TEST_F(ENgcRCTest, TheManagerHandsOutConsoleContextsAndOneImmediateContext)
{
    ERC* const immediate = _pGfx->Open(RC_IMMEDIATE);
    EXPECT_NE(dynamic_cast<ENgcRC*>(immediate), nullptr);
    _pGfx->Close(immediate);
    EXPECT_EQ(_pGfx->Open(RC_IMMEDIATE), immediate);
    _pGfx->Close(immediate);

    ERC* const retained = _pGfx->Open(RC_RETAINED);
    EXPECT_NE(dynamic_cast<ENgcRC*>(retained), nullptr);
    EXPECT_NE(retained, immediate);
    // Close passes the recorded list to the caller, so even an empty recording has to be
    // destroyed.
    _pGfx->Destroy(_pGfx->Close(retained));
}

TEST_F(ENgcRCTest, AnImmediateVertexStripDrawsAtOnceAndCountsItsVertices)
{
    EGEVert verts[10] = {};
    ENgcRC* const rc = OpenImmediate();
    ASSERT_NE(rc, nullptr);
    // A zero count must neither begin a primitive nor change the vertex total.
    rc->TriStrip(verts, 0);
    EXPECT_TRUE(BegunCounts().empty());
    EXPECT_EQ(rc->GetDL()->m_nVerts, 0);
    rc->TriStrip(verts, 10);
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{10}));
    EXPECT_EQ(rc->GetDL()->m_nVerts, 10);
    // The total runs on across calls and primitive kinds while the context is open: 10 from the
    // strip plus 4 lines' vertices gives 14.
    rc->LineList(verts, 4);
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{10, 4}));
    EXPECT_EQ(rc->GetDL()->m_nVerts, 14);
    _pGfx->Close(rc);
}

TEST_F(ENgcRCTest, ARetainedPackedStripIsCopiedIntoOneBlockWithAPrebuiltList)
{
    // Three vertices of four floats each make 48 bytes, and three four-byte colours make 12.
    // Neither is a multiple of 32, so the rounding inside the block shows.
    const float positions[12] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1};
    const uint8_t colors[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ENgcRC* const rc = OpenRetained();
    ASSERT_NE(rc, nullptr);
    rc->TriStrip(3, positions, nullptr, colors, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(rc->GetDL()->m_nVerts, 3);
    EXPECT_TRUE(BegunCounts().empty()) << "recorded, not drawn";
    EDL* const list = _pGfx->Close(rc);
    ASSERT_NE(list, nullptr);

    // In this command the byte operand holds the two-texture-set flag, the word operand the vertex
    // count, the payload the array pointers, and the entry's pointer the prebuilt list, whose size
    // is in the payload's extra field.
    const EDLEntry* const e = list->m_pStart;
    ASSERT_EQ(e->GetCommand(), kDLTriStripPacked);
    EXPECT_EQ(e->GetDb(0), 0);
    EXPECT_EQ(e->GetDw(), 3u);
    const EDLPackedVertsData d = ReadDLPayload<EDLPackedVertsData>(e);
    const auto* const block = static_cast<const uint8_t*>(d.positions);
    ASSERT_NE(block, nullptr);
    // The graphics processor takes display lists only at 32-byte boundaries and in multiples of 32
    // bytes, so the block starts aligned and each part in it is padded.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
    EXPECT_NE(d.positions, static_cast<const void*>(positions));
    EXPECT_EQ(std::memcmp(block, positions, sizeof positions), 0);
    // Positions 48 bytes rounded to 64, then the colours' 12 rounded to 32:
    // the list built next starts right after the 96 bytes.
    EXPECT_EQ(d.colors, block + 64);
    EXPECT_EQ(std::memcmp(d.colors, colors, sizeof colors), 0);
    EXPECT_EQ(d.texcoords, nullptr);
    EXPECT_EQ(d.normals, nullptr);
    EXPECT_EQ(d.weights, nullptr);
    const auto* const dl = e->GetPtr<const uint8_t*>();
    EXPECT_EQ(dl, block + 96);
    ASSERT_EQ(d.extra, 32);
    // Triangle strip in float format 7, three vertices, a position and a
    // colour index each, then padding.
    const uint8_t expected[12] = {0x9F, 0, 3, 0, 0, 1, 1, 2, 2, 0, 0, 0};
    // The strip opcode 0x98 with format 7 in its low bits gives 0x9F. The count follows as two
    // bytes, high byte first, and then each vertex repeats its own number once per attribute: 0 0,
    // 1 1, 2 2. Only the first 12 of the 32 bytes are compared.
    EXPECT_EQ(std::memcmp(dl, expected, sizeof expected), 0);

    // Running the recording must send the prebuilt list in one call, with its 32-byte size as the
    // argument.
    rend->Execute(list->m_pStart);
    ASSERT_EQ(CallsOf(GXCall::GXCallDisplayList).size(), 1u);
    EXPECT_EQ(CallsOf(GXCall::GXCallDisplayList)[0]->args[0].bits, 32u);
    // The processor read every tuple as the draw described its vertices.
    EXPECT_TRUE(CallsOf(GXCall::GDCommandSkipped).empty());
    _pGfx->Destroy(list);
}

TEST_F(ENgcRCTest, OnlyUnweightedDrawsGetAListAndOnlyWhileListsAreOn)
{
    // All arrays are sized for the largest case, 300 vertices of four components; smaller cases
    // read only the front of them.
    const float positions[4 * 300] = {};
    const uint8_t weights[4 * 300] = {};
    const int8_t normals[4 * 300] = {};
    const float texcoords[4 * 300] = {};
    const struct {
        const char* name;
        int n;
        bool quads;
        const uint8_t* weights;
        bool dual;
        uint8_t listsOn;
        int32_t listBytes;  // 0: none
    } cases[] = {
        // 100 tuples of position, normal and two texture indices: 434 bytes, truncated to 416.
        {"strip", 100, false, nullptr, true, 1, 416},
        // From 255 vertices on, indices are 16-bit: 300 × 8 + 34, truncated.
        {"wide strip", 300, false, nullptr, true, 1, 2432},
        {"weighted strip", 3, false, weights, false, 1, 0},
        {"lists off", 3, false, nullptr, false, 0, 0},
        {"quads", 4, true, nullptr, false, 1, 32},
    };
    // The switch is a global that other tests also see, so its value is put back after the loop.
    const uint8_t saved = _ngcUseGXDisplayList;
    for (const auto& c : cases) {
        // The list is built while the strip is recorded, so the switch has to be set before the
        // draw call, not before execution.
        _ngcUseGXDisplayList = c.listsOn;
        ENgcRC* const rc = OpenRetained();
        ASSERT_NE(rc, nullptr);
        // The quad call takes no weights, so a quad case in the table must leave them null for the
        // weights check below to hold.
        if (c.quads)
            rc->QuadList(c.n, positions, texcoords, nullptr, normals, nullptr, c.dual);
        else
            rc->TriStrip(c.n, positions, texcoords, nullptr, normals, c.weights, nullptr, c.dual);
        EDL* const list = _pGfx->Close(rc);
        ASSERT_NE(list, nullptr);
        const EDLEntry* const e = list->m_pStart;
        EXPECT_EQ(e->GetCommand(), c.quads ? kDLQuadList : kDLTriStripPacked) << c.name;
        EXPECT_EQ(e->GetDb(0), c.dual ? 1 : 0) << c.name;
        const EDLPackedVertsData d = ReadDLPayload<EDLPackedVertsData>(e);
        // The size is a three-byte header plus the indices, rounded up to 32. For the first strip,
        // 3 + 100 × 4 = 403 gives 416; for the wide one, 3 + 300 × 8 = 2403 gives 2432; for the
        // quads, 3 + 4 × 3 = 15 gives 32. The 34 in the table's notes is that header plus 31 for
        // rounding.
        EXPECT_EQ(d.extra, c.listBytes) << c.name;
        // Pointer and size must agree: a draw without a list has both a null pointer and a size of
        // 0.
        EXPECT_EQ(e->GetPtr<const uint8_t*>() != nullptr, c.listBytes != 0) << c.name;
        EXPECT_EQ(d.weights != nullptr, c.weights != nullptr) << c.name;
        _pGfx->Destroy(list);
    }
    _ngcUseGXDisplayList = saved;
}

TEST_F(ENgcRCTest, AReferencedStripKeepsTheCallersArraysAndAnImmediateOneRunsAtOnce)
{
    const float positions[12] = {};
    // The immediate half checks the call record before Close, which proves that the draw did not
    // wait for the context to be closed.
    ENgcRC* const rc = OpenImmediate();
    ASSERT_NE(rc, nullptr);
    rc->TriStripRef(3, positions, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    // Recorded, then sent as soon as the command was complete.
    ASSERT_EQ(CallsOf(GXCall::GXCallDisplayList).size(), 1u);
    EXPECT_TRUE(CallsOf(GXCall::GDCommandSkipped).empty());
    _pGfx->Close(rc);

    ENgcRC* const retained = OpenRetained();
    ASSERT_NE(retained, nullptr);
    retained->TriStripRef(3, positions, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    EDL* const list = _pGfx->Close(retained);
    ASSERT_NE(list, nullptr);
    // The payload holds the caller's own pointer, so the array must stay alive and unchanged for
    // as long as the list may run.
    EXPECT_EQ(ReadDLPayload<EDLPackedVertsData>(list->m_pStart).positions, static_cast<const void*>(positions));
    _pGfx->Destroy(list);
}

TEST_F(ENgcRCTest, StateCommandsReachTheRendererInEitherMode)
{
    // Both modes must give the same results, because these state commands act on the renderer at
    // once instead of being recorded.
    for (const RCMode mode : {RC_IMMEDIATE, RC_RETAINED}) {
        ENgcRC* const rc = static_cast<ENgcRC*>(_pGfx->Open(mode));
        ASSERT_NE(rc, nullptr);
        // 0x28 is 0x20 and 0x08 together. Disabling 0x20 leaves 0x08, and enabling 0x2 then gives
        // 0x0A, so neither command overwrites the whole word.
        cache.geometryModes = 0x28;
        rc->DisableGeometryModes(0x20);
        EXPECT_EQ(cache.geometryModes, 0x8u) << "only the named bit goes";
        rc->EnableGeometryModes(0x2);
        EXPECT_EQ(cache.geometryModes, 0xAu);
        cache.SetRasterModes(0x41);
        rc->DisableRasterModes(0x40, 0);
        EXPECT_EQ(cache.rasterModes, 0x1u);
        rc->SetBlendMode(2, 2, 2, 1, 0.5f, 0);
        // The four mode arguments are packed two bits each, the last one on top: 2 + (2 << 2) + (2
        // << 4) + (1 << 6) = 106, which is 0x6A.
        EXPECT_EQ(rend->m_renderPassDefs[0].blendSettings, 0x6A);
        // The fixed factor is scaled to a byte and truncated: 0.5 × 255 = 127.5 becomes 127, not
        // 128.
        EXPECT_EQ(rend->m_renderPassDefs[0].blendFix, 127);
        if (mode == RC_RETAINED) {
            EDL* const list = _pGfx->Close(rc);
            ASSERT_NE(list, nullptr);
            // The first entry is already the end marker, so none of the five commands above left
            // anything in the list.
            EXPECT_EQ(list->m_pStart->GetCommand(), kDLEnd) << "nothing was recorded";
            _pGfx->Destroy(list);
        } else {
            _pGfx->Close(rc);
        }
    }
}

TEST_F(ENgcRCTest, TheAlphaThresholdIsClampedToAByte)
{
    const struct {
        float threshold;
        // The product with 255 is truncated and kept within 0 to 255: 0.5 gives 127.5 and so 127,
        // 1.5 would give 382 and stops at 255, and -0.2 stops at 0 instead of wrapping round.
        uint8_t sent;
    } cases[] = {{1.5f, 255}, {-0.2f, 0}, {0.5f, 127}, {1.0f, 255}};
    ENgcRC* const rc = OpenImmediate();
    ASSERT_NE(rc, nullptr);
    for (const auto& c : cases) {
        rc->AlphaTest(true, 5, c.threshold, 0);
        EXPECT_EQ(cache.alphaCompareMode.ref0, c.sent) << c.threshold;
        // The engine's compare code 5, passed above, reaches the cache as the graphics library's
        // greater-or-equal value.
        EXPECT_EQ(cache.alphaCompareMode.comp0, GX_GEQUAL);
    }
    _pGfx->Close(rc);
}

TEST_F(ENgcRCTest, ModelMatricesGoToTheRendererAndRaiseTheHighestIndex)
{
    EMat4 matrices[6];
    for (int i = 0; i < 6; ++i) {
        matrices[i].Id();
        // Each matrix gets its own x translation, 1 to 6, so a value found in the cache tells
        // which matrix landed in that slot. The engine keeps it in row 3, column 0; the cache
        // keeps it in row 0, column 3.
        matrices[i]._30() = float(i + 1);
    }
    ENgcRC* const rc = OpenImmediate();
    ASSERT_NE(rc, nullptr);
    rc->ModelMatrices(matrices, 6);
    EXPECT_EQ(rc->GetMatrixListCount(), 6);
    // Loading six matrices references indices 0 to 5, so the highest index is one less than the
    // count.
    EXPECT_EQ(rc->GetHighestReferencedMatrixIndex(), 5);
    EXPECT_EQ(rend->m_modelMatrixCount, 6);
    // Slot 3 holds the fourth matrix: its translation reaches the cache.
    EXPECT_EQ(cache.modelMatrix[3][0][3], 4.0f);
    // Indices outside the list's range are passed on but not counted.
    rc->ModelMatrixIndex(0, 250);
    rc->ModelMatrixIndex(0, -1);
    EXPECT_EQ(rc->GetHighestReferencedMatrixIndex(), 5);
    // A valid index counts even when it lies past the six matrices loaded, so the highest index
    // can exceed what the list itself supplies.
    rc->ModelMatrixIndex(1, 7);
    EXPECT_EQ(rc->GetHighestReferencedMatrixIndex(), 7);
    _pGfx->Close(rc);
}

// A called list states how many matrices it uses. The context compares that with the matrices
// given to it and skips the call when there are too few.
TEST_F(ENgcRCTest, ACalledListRunsAtOnceOnlyWhenEnoughMatricesAreGiven)
{
    HandList entries;
    entries.Marker(5);
    entries.End();
    auto called = ListOver(entries);
    // These two fields are set by hand: the vertex count is what the caller's total grows by, and
    // the matrix count is what the caller must have supplied.
    called->m_nVerts = 5;
    called->m_matricesUsed = 2;
    ENgcRC* const rc = OpenRetained();
    ASSERT_NE(rc, nullptr);
    EMat4 matrices[2];
    for (EMat4& m : matrices) m.Id();
    // One matrix is fewer than the two the list needs, so the first call does nothing; the null
    // call after it is ignored as well. Neither may change the vertex total.
    rc->ModelMatrixList(matrices, 1);
    rc->DisplayList(called.get());
    rc->DisplayList(nullptr);
    EXPECT_TRUE(BegunCounts().empty());
    EXPECT_EQ(rc->GetDL()->m_nVerts, 0);
    rc->ModelMatrixList(matrices, 2);
    rc->DisplayList(called.get());
    // The marker's draw shows up while the retained context is still open, so the called list is
    // run there and then, not recorded.
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{5}));
    EXPECT_EQ(rc->GetDL()->m_nVerts, 5);
    _pGfx->Destroy(_pGfx->Close(rc));
}

TEST_F(ENgcRCTest, ATextureThatIsNotValidIsIgnored)
{
    ENgcTexture bound;
    ENgcTexture dead;
    ASSERT_TRUE(bound.Create(SmallTextureDef()));
    ASSERT_TRUE(dead.Create(SmallTextureDef()));
    // Only the signature is changed; the texture still holds everything Create gave it. The line
    // at the end of the test restores the signature before the destructor runs.
    dead.m_validsig = ETexture::kDestroyed;
    ENgcRC* const rc = OpenImmediate();
    ASSERT_NE(rc, nullptr);
    rc->Texture(&bound, 1);
    // An invalid texture leaves the slot's earlier binding in place, whereas the null texture
    // passed further down clears it.
    rc->Texture(&dead, 1);
    EXPECT_EQ(rend->GetCurrentTexture(1), &bound);
    rc->Texture(nullptr, 1);
    EXPECT_EQ(rend->GetCurrentTexture(1), nullptr);
    _pGfx->Close(rc);
    dead.m_validsig = ETexture::kValid;
}

TEST_F(ENgcRCTest, MorphWeightsAndTheMorphCommand)
{
    float weights[ENgcRenderer::kMorphWeights];
    // Each weight equals its index, so entry 23 is non-zero and cannot be confused with the 0
    // expected while morphing is off.
    for (int i = 0; i < ENgcRenderer::kMorphWeights; ++i) weights[i] = float(i);
    ENgcRC* const rc = OpenRetained();
    ASSERT_NE(rc, nullptr);
    rc->SetVertexMorphingOnOrOff(false);
    rc->VertexMorphWeightsList(weights);
    EXPECT_EQ(rend->m_vertexMorphWeightsArray[23], 0.0f) << "kept only while morphing is on";
    rc->SetVertexMorphingOnOrOff(true);
    rc->VertexMorphWeightsList(weights);
    EXPECT_EQ(rend->m_vertexMorphWeightsArray[23], 23.0f);

    const short xyzs[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    short deltas[4][8] = {};
    short* arrays[4] = {deltas[0], deltas[1], deltas[2], deltas[3]};
    // One null array out of four must stop the whole command, not just the part that would use it.
    short* missing[4] = {deltas[0], nullptr, deltas[2], deltas[3]};
    rc->VertexMorphAndSyncCache(2, xyzs, missing);
    EXPECT_EQ(deltas[3][7], 0) << "nothing with an array missing";
    rc->VertexMorphAndSyncCache(2, xyzs, arrays);
    // The morph itself runs during the call, before Close: the fourth array started as zeros and
    // now equals the source positions.
    EXPECT_EQ(std::memcmp(deltas[3], xyzs, sizeof xyzs), 0);
    rc->VertexMorphAndSyncCacheEnd();
    EDL* const list = _pGfx->Close(rc);
    ASSERT_NE(list, nullptr);
    const EDLEntry* const e = list->m_pStart;
    // The first entry is the complete call, so the one with the missing array recorded nothing.
    ASSERT_EQ(e->GetCommand(), kDLVertexMorph);
    EXPECT_EQ(e->GetDn(), 2);
    const ENgcVertexMorphData recorded = ReadDLPayload<ENgcVertexMorphData>(e);
    // Source and delta arrays are recorded by pointer, so they have to outlive the list.
    EXPECT_EQ(recorded.positions, xyzs);
    EXPECT_EQ(recorded.morphDeltas[3], deltas[3]);
    // A command with a packed payload spans kDLEntriesPacked entries, so the next command is found
    // that many entries further on.
    EXPECT_EQ(e[kDLEntriesPacked].GetCommand(), kDLVertexMorphEnd);
    _pGfx->Destroy(list);
}

TEST_F(ENgcRCTest, AShortStripRecordsItsFlagsCountAndWeightMatricesWithAListItsDrawReads)
{
    const short positions[4 * 3] = {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0};
    const short texcoords[4 * 3] = {};
    const uint8_t weights[4 * 3] = {};
    const struct {
        const char* name;
        const uint8_t* weights;
        bool dual;
        uint8_t listsOn;
        // Bit 0 marks a second texture set and bit 1 marks weights: both give 0x3, and weights
        // alone give 0x2.
        uint8_t flags;
        uint32_t listBytes;  // 0: none
    } cases[] = {
        // A matrix slot and three indices per vertex.
        {"skinned, two sets", weights, true, 1, 0x3, 32},
        {"unskinned", nullptr, false, 1, 0x0, 32},
        {"lists off", weights, false, 0, 0x2, 0},
    };
    const uint8_t saved = _ngcUseGXDisplayList;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _ngcUseGXDisplayList = c.listsOn;
        ENgcRC* const rc = OpenRetained();
        ASSERT_NE(rc, nullptr);
        rc->TriStripRefNumWeights(3, positions, texcoords, nullptr, nullptr, 2, c.weights, nullptr, c.dual);
        EXPECT_EQ(rc->GetDL()->m_nVerts, 3);
        EDL* const list = _pGfx->Close(rc);
        ASSERT_NE(list, nullptr);
        const EDLEntry* const e = list->m_pStart;
        ASSERT_EQ(e->GetCommand(), kDLTriStripPackedInt);
        EXPECT_EQ(e->GetDb(0), c.flags);
        EXPECT_EQ(e->GetDn(), 3);
        // The operands differ from the float strip's: here the vertex count is in the short
        // operand and the list size in the word operand, which leaves the payload's extra field
        // for the weight-matrix count.
        EXPECT_EQ(e->GetDw(), c.listBytes);
        const EDLPackedVertsData d = ReadDLPayload<EDLPackedVertsData>(e);
        EXPECT_EQ(d.positions, static_cast<const void*>(positions)) << "the caller's arrays";
        EXPECT_EQ(d.weights, c.weights);
        EXPECT_EQ(d.extra, 2) << "the weight-matrix count";
        const auto* const dl = e->GetPtr<const uint8_t*>();
        ASSERT_EQ(dl != nullptr, c.listBytes != 0);
        // Byte 3 is the first one after the opcode and the two count bytes. Matrix slots are
        // numbered in steps of three, one per matrix row, so 6 names the third slot.
        if (dl && c.weights) {
            EXPECT_EQ(dl[3], 6) << "vertex 0's matrix slot";
        }
        rend->Execute(list->m_pStart);
        EXPECT_EQ(CallsOf(GXCall::GXCallDisplayList).size(), dl ? 1u : 0u);
        if (dl) {
            // The list's tuple: the slot when skinned, then the position and
            // texture indices.
            EXPECT_EQ(cache.attrType[GX_VA_PNMTXIDX], c.weights ? GX_DIRECT : GX_NONE);
            EXPECT_EQ(cache.attrType[GX_VA_TEX1], c.dual ? GX_INDEX8 : GX_NONE);
        }
        EXPECT_TRUE(CallsOf(GXCall::GDCommandSkipped).empty()) << "the list reads as its draw describes";
        _pGfx->Destroy(list);
        // The call record is restarted so that the next case counts only its own calls.
        GXRecordStartForHost();
    }
    _ngcUseGXDisplayList = saved;
}

TEST_F(ENgcRCTest, TheCallersListsAreRecordedOverCopiedOrReferencedArrays)
{
    // The caller's list is only recorded here and is not run, so its contents do not matter, just
    // its address and size.
    const uint8_t dl[32] = {};
    const float floats[4 * 2] = {1, 2, 3, 0, 4, 5, 6, 0};
    const short shorts[4 * 2] = {1, 2, 3, 0, 4, 5, 6, 0};
    const float floatTcs[4 * 2] = {};
    const short shortTcs[4 * 2] = {};
    const struct {
        const char* name;
        uint8_t op;
        // Bit 0 again marks a second texture set, but bit 1 means intensity here, not weights as
        // in the short strip's flags. The copying calls take neither argument, so their flags stay
        // 0.
        uint8_t flags;
        bool copied;
    } cases[] = {
        {"float", kDLNgcGXDisplayList, 0, true},
        {"float, referenced, two sets", kDLNgcGXDisplayList, 1, false},
        {"16-bit", kDLNgcGXDisplayListInt, 0, true},
        {"16-bit, referenced, two sets and intensity", kDLNgcGXDisplayListInt, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ENgcRC* const rc = OpenRetained();
        ASSERT_NE(rc, nullptr);
        const bool shortArrays = c.op == kDLNgcGXDisplayListInt;
        // The rejected size comes first, so if it had been recorded the total would be 4 and the
        // first entry would carry the wrong size.
        for (const int size : {-1, 32}) {
            if (shortArrays && c.copied) rc->TriStripDL(dl, size, 2, shorts, shortTcs, nullptr, nullptr);
            if (shortArrays && !c.copied)
                rc->TriStripDLRef(dl, size, 2, shorts, shortTcs, nullptr, nullptr, true, true);
            if (!shortArrays && c.copied) rc->TriStripDL(dl, size, 2, floats, floatTcs, nullptr, nullptr);
            if (!shortArrays && !c.copied) rc->TriStripDLRef(dl, size, 2, floats, floatTcs, nullptr, nullptr, true);
        }
        EXPECT_EQ(rc->GetDL()->m_nVerts, 2) << "a negative size records nothing";
        EDL* const list = _pGfx->Close(rc);
        ASSERT_NE(list, nullptr);
        const EDLEntry* const e = list->m_pStart;
        ASSERT_EQ(e->GetCommand(), c.op);
        EXPECT_EQ(e->GetDb(0), c.flags);
        EXPECT_EQ(e->GetDw(), 2u);
        // Copying applies to the vertex arrays only: the display list stays the caller's in all
        // four cases and must outlive the recording.
        EXPECT_EQ(e->GetPtr<const uint8_t*>(), dl);
        const EDLPackedVertsData d = ReadDLPayload<EDLPackedVertsData>(e);
        EXPECT_EQ(d.extra, 32);
        const void* const source = shortArrays ? static_cast<const void*>(shorts) : floats;
        // The pointer matches the caller's array only in the referenced cases; the contents,
        // compared below, must match in both.
        EXPECT_EQ(d.positions == source, !c.copied);
        ASSERT_NE(d.positions, nullptr);
        EXPECT_EQ(std::memcmp(d.positions, source, shortArrays ? sizeof shorts : sizeof floats), 0);
        EXPECT_NE(d.texcoords, nullptr);
        EXPECT_EQ(e[kDLEntriesPacked].GetCommand(), kDLEnd);
        _pGfx->Destroy(list);
    }
}

TEST_F(ENgcRCTest, AShortTriangleListGetsAListOnlyWithoutWeights)
{
    const short positions[4 * 3] = {};
    const uint8_t colors[4 * 3] = {};
    const uint8_t weights[4 * 3] = {};
    // The null pointer is cast so that both entries have one type, as the braced list requires.
    for (const uint8_t* w : {static_cast<const uint8_t*>(nullptr), weights}) {
        SCOPED_TRACE(w ? "weighted" : "unweighted");
        ENgcRC* const rc = OpenRetained();
        ASSERT_NE(rc, nullptr);
        rc->TriList(3, positions, nullptr, colors, nullptr, w, false);
        EDL* const list = _pGfx->Close(rc);
        ASSERT_NE(list, nullptr);
        const EDLEntry* const e = list->m_pStart;
        ASSERT_EQ(e->GetCommand(), kDLNgcTriListInt);
        EXPECT_EQ(e->GetDw(), 3u);
        const EDLPackedVertsData d = ReadDLPayload<EDLPackedVertsData>(e);
        EXPECT_NE(d.positions, static_cast<const void*>(positions)) << "copied";
        EXPECT_EQ(d.weights != nullptr, w != nullptr);
        EXPECT_EQ(e->GetPtr<const uint8_t*>() != nullptr, w == nullptr);
        EXPECT_EQ(d.extra, w ? 0 : 32);
        GXRecordStartForHost();
        rend->Execute(list->m_pStart);
        // The two paths exclude each other: without weights the draw is a single list call and
        // begins no primitive, and with weights it begins one primitive of 3 vertices and calls no
        // list.
        EXPECT_EQ(CallsOf(GXCall::GXCallDisplayList).size(), w ? 0u : 1u);
        EXPECT_EQ(BegunCounts(), w ? std::vector<uint32_t>{3} : std::vector<uint32_t>{});
        EXPECT_TRUE(CallsOf(GXCall::GDCommandSkipped).empty());
        _pGfx->Destroy(list);
    }
}

TEST_F(ENgcRCTest, AScreenTriangleListIsRecordedOverCopiesAndDrawnWithATexture)
{
    float positions[6 * 3] = {0.1f, 0.1f, 0.0f, 0.9f, 0.1f, 0.0f, 0.5f, 0.9f, 0.0f};
    const float texcoords[6 * 2] = {};
    ENgcRC* const rc = OpenRetained();
    ASSERT_NE(rc, nullptr);
    // The first two calls lack vertices or positions and must be dropped, so only the third one's
    // 6 vertices are counted.
    rc->ScreenTriList(0, positions, texcoords, nullptr);
    rc->ScreenTriList(6, nullptr, texcoords, nullptr);
    rc->ScreenTriList(6, positions, texcoords, nullptr);
    EDL* const list = _pGfx->Close(rc);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_nVerts, 6) << "nothing recorded without vertices or positions";
    const EDLEntry* const e = list->m_pStart;
    ASSERT_EQ(e->GetCommand(), kDLNgcScreenTriList);
    EXPECT_EQ(e->GetDw(), 6u);
    const ENgcScreenTriListData d = ReadDLPayload<ENgcScreenTriListData>(e);
    ASSERT_NE(d.positions, nullptr);
    EXPECT_NE(d.positions, positions) << "copied";
    // Element 4 is the second vertex's y. Changing it after Close must not reach the recording,
    // which still holds 0.1.
    positions[4] = 7.0f;
    EXPECT_EQ(d.positions[4], 0.1f);
    EXPECT_NE(d.texcoords, nullptr);
    EXPECT_EQ(d.colors, nullptr);

    ENgcTexture texture;
    ASSERT_TRUE(texture.Create(SmallTextureDef()));
    // The list does not carry the texture, so it is bound on the renderer before the list is run.
    rend->SetTexture(&texture, 0);
    GXRecordStartForHost();
    rend->Execute(list->m_pStart);
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{6}));
    // The renderer keeps a pointer to the bound texture, so the slot is cleared before the local
    // object goes away.
    rend->SetTexture(nullptr, 0);
    _pGfx->Destroy(list);
}

}  // namespace
