// 16-bit geometry: which path a packed 16-bit strip takes (its list, the
// processor's skinning, the CPU's), what the CPU blend sends and leaves
// behind, and the morph's rewrite of the positions in place.
#include "common/engine/ngc/ENgcRendererTweaks.h"
#include "tests/common/engine/ngc/RendererWorld.h"

#include <bit>
#include <vector>

namespace {

// Packed 16-bit strips and vertex morphs are built as display-list blocks by two helpers and run
// through Execute, except for one test that calls the CPU blend directly. The path taken is read
// from the record: a call of the prebuilt list, or a primitive begun vertex by vertex. The matrix
// slots in the global render-state cache are the input to skinning, so tests fill them before
// drawing, and one checks that they survive it. The choice between processor and CPU skinning
// hangs on a global tweak, which the fixture puts back after each test.
class ENgcRendererSkinningTest : public RendererWorld {
protected:
    void TearDown() override
    {
        // The tweak table is global and holds a pointer, so without this a test that switched
        // smooth skinning on would pass it to the tests that follow.
        gNgcRendererTweaks.m_UseCPUSmoothSkins = &ENgcRendererTweaks::kUseCPUSmoothSkins;
        RendererWorld::TearDown();
    }

    // A TriStripPackedInt block over the given arrays.
    static EDLEntry& PackedInt(HandList& entries, uint8_t flags, uint16_t n, const short* positions, const short* tcs,
                               const int8_t* normals, const uint8_t* weights, uint8_t weightMatrices,
                               const uint8_t* list, uint32_t listSize)
    {
        // The command entry carries the flags, vertex count, list size and list pointer. The
        // vertex arrays travel in the payload behind it.
        EDLEntry& e = entries.Block(kDLTriStripPackedInt, kDLEntriesPacked);
        e.SetDb(0, flags);
        e.SetDn(n);
        e.SetDw(listSize);
        e.SetPtr(list);
        WriteDLPayload(&e, EDLPackedVertsData{positions, tcs, nullptr, normals, weights, weightMatrices});
        return e;
    }
    // Taking the deltas as a reference to an array of four makes the compiler reject any other
    // number of pointers.
    static EDLEntry& Morph(HandList& entries, uint16_t n, short* positions, short* const (&deltas)[4])
    {
        EDLEntry& e = entries.Block(kDLVertexMorph, kDLEntriesPacked);
        e.SetDn(n);
        WriteDLPayload(&e, ENgcVertexMorphData{positions, {deltas[0], deltas[1], deltas[2], deltas[3]}});
        return e;
    }

    ENgcRenderStateCache& cache = gNGCRenderStateCache;
};

TEST_F(ENgcRendererSkinningTest, AStripDrawsItsListUnlessItsWeightsGoToTheCPU)
{
    const short positions[3 * 4] = {};
    const short tcs[3 * 2] = {};
    const int8_t normals[3 * 4] = {};
    const uint8_t weights[3 * 4] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    const uint8_t list[32] = {};
    // Static, because the tweak keeps the address and not the value.
    static constexpr bool kOn = true;
    const struct {
        const char* what;
        uint8_t flags;
        const uint8_t* weights;
        uint8_t weightMatrices;
        bool smooth;
        // The list is given up only when smooth skinning is on and the strip has more than one
        // weight matrix. Either condition alone still draws the list.
        bool listDrawn;
    } cases[] = {
        {"processor-skinned with reflection", 0x2, weights, 1, false, true},
        {"one weight matrix, smooth skinning", 0x2, weights, 1, true, true},
        {"two weight matrices, smooth skinning", 0x2, weights, 2, true, false},
        {"two weight matrices", 0x2, weights, 2, false, true},
    };
    rend->m_tevStagesSetupNeeded = false;
    rend->m_hasReflection = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gNgcRendererTweaks.m_UseCPUSmoothSkins = c.smooth ? &kOn : &ENgcRendererTweaks::kUseCPUSmoothSkins;
        HandList entries;
        PackedInt(entries, c.flags, 3, positions, tcs, normals, c.weights, c.weightMatrices, list, sizeof list);
        entries.End();
        GXRecordStartForHost();
        rend->Execute(entries.First());
        EXPECT_EQ(CallsOf(GXCall::GXCallDisplayList).size(), c.listDrawn ? 1u : 0u);
        if (c.listDrawn) {
            EXPECT_TRUE(BegunCounts().empty()) << "no reflection replay over a skinned list";
            // Each vertex of the list names its matrix inline, while its position is an eight-bit
            // index into the array.
            EXPECT_EQ(cache.attrType[GX_VA_PNMTXIDX], GX_DIRECT);
            EXPECT_EQ(cache.attrType[GX_VA_POS], GX_INDEX8);
        } else {
            ASSERT_EQ(CallsOf(GXCall::GXBegin).size(), 1u);
            EXPECT_EQ(CallsOf(GXCall::GXBegin)[0]->args[1].bits, uint32_t(GX_VTXFMT3));
            // The CPU path sends positions it has already blended, so there is no array left to
            // index.
            EXPECT_EQ(cache.attrType[GX_VA_POS], GX_DIRECT);
        }
    }
}

TEST_F(ENgcRendererSkinningTest, AnUnskinnedStripWithReflectionReplaysItsListWithTheShortCoordinate)
{
    const short positions[2 * 4] = {};
    const short tcs[2 * 2] = {};
    const int8_t normals[2 * 4] = {};
    // Position, normal and texture indices of two vertices.
    const uint8_t list[32] = {0x98 | GX_VTXFMT6, 0, 2, 0, 0, 0, 1, 1, 1};
    rend->m_tevStagesSetupNeeded = false;
    rend->m_hasReflection = true;
    HandList entries;
    PackedInt(entries, 0, 2, positions, tcs, normals, nullptr, 0, list, sizeof list);
    entries.End();
    rend->Execute(entries.First());
    EXPECT_TRUE(CallsOf(GXCall::GXCallDisplayList).empty());
    ASSERT_EQ(BegunCounts(), (std::vector<uint32_t>{2}));
    std::vector<uint32_t> coordinates;
    for (const GXRecordEntry* e : CallsOf(GXCall::GXWGFifoU16)) coordinates.push_back(e->args[0].bits);
    // Two vertices of two 16-bit halves each. The reflection coordinate goes out as integers here
    // and not as floats.
    EXPECT_EQ(coordinates, (std::vector<uint32_t>{2048, 2048, 2048, 2048}));
}

TEST_F(ENgcRendererSkinningTest, TheHeaviestWeightTurnsTheNormalAndEachWeightMovesThePosition)
{
    // Slot 1 turns x onto y and moves by 10 along x; slot 2 turns x onto z.
    for (Mtx& m : cache.modelMatrix) PSMTXIdentity(m);
    Mtx& one = cache.modelMatrix[1];
    // Matrices are indexed by row, then column, so (51, 0, 0) becomes (10, 51, 0) under this slot.
    one[0][0] = 0, one[0][1] = -1, one[1][0] = 1, one[1][1] = 0, one[0][3] = 10;
    Mtx& two = cache.modelMatrix[2];
    // Under this slot (51, 0, 0) becomes (0, 0, 51).
    two[0][0] = 0, two[0][2] = -1, two[2][0] = 1, two[2][2] = 0;
    const short positions[4] = {51, 0, 0, 0};
    const int8_t normals[4] = {127, 0, 0, 0};
    // The shares add up to 255, a full weight, with slot 1 the heavier.
    const uint8_t weights[4] = {0, 200, 55, 0};
    rend->WeightedBlendInt(GX_TRIANGLESTRIP, 1, positions, normals, nullptr, nullptr, weights, false);
    const std::vector<float> sent = FifoFloatsOfLastPrimitive();
    ASSERT_EQ(sent.size(), 3u);
    // Slot 1 gives (10, 51, 0) x 200/255 and slot 2 gives (0, 0, 51) x 55/255, which add up to
    // about (7.84, 40, 11).
    EXPECT_FLOAT_EQ(sent[0], 10.0f * 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(sent[1], 51.0f * 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(sent[2], 51.0f * 55.0f / 255.0f);
    // A normal blended like the position would also have a z part from slot 2.
    EXPECT_EQ(FifoBytesOfLastPrimitive(), (std::vector<uint32_t>{0, 127, 0})) << "slot 1's turn alone";
}

// The console left the slots at identity: the next unskinned strip of the
// model drew at the origin.
TEST_F(ENgcRendererSkinningTest, AnUnskinnedStripAfterACPUSkinnedOneLandsWhereItsModelMatrixPutsIt)
{
    PSMTXIdentity(cache.modelMatrix[0]);
    cache.modelMatrix[0][0][3] = 7.0f;
    // The matrix was written straight into the cache, so the change has to be flagged by hand or
    // it might not be sent.
    cache.Mark(ENgcRenderStateCache::kModelMatrices);
    const short positions[3 * 4] = {};
    const uint8_t weights[3 * 4] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    const float floats[3 * 4] = {};
    HandList entries;
    PackedInt(entries, 0, 3, positions, nullptr, nullptr, weights, 1, nullptr, 0);
    EDLEntry& strip = entries.Block(kDLTriStripPacked, kDLEntriesPacked);
    // The float strip takes its vertex count from the word, where the 16-bit strip keeps its list
    // size.
    strip.SetDw(3);
    WriteDLPayload(&strip, EDLPackedVertsData{floats, nullptr, nullptr, nullptr, nullptr, 0});
    entries.End();
    rend->Execute(entries.First());
    // The model-view matrix in force at each primitive.
    std::vector<float> translations;
    // A value neither matrix load gives, so a primitive begun before any load would stand out.
    float current = -1.0f;
    for (uint32_t i = 0; i < GXRecordCountForHost(); ++i) {
        const GXRecordEntry* const e = GXRecordEntryForHost(i);
        if (e->call == GXCall::GXLoadPosMtxImm && e->args[0].bits == GX_PNMTX4) {
            current = std::bit_cast<float>(e->args[5].bits);
        }
        if (e->call == GXCall::GXBegin) translations.push_back(current);
    }
    // The blend has already moved the first strip's vertices by 7, so loading the model matrix too
    // would move them twice. The second strip is not blended and needs the 7 from its matrix.
    EXPECT_EQ(translations, (std::vector<float>{0.0f, 7.0f})) << "the blend applies the view alone";
    EXPECT_EQ(cache.modelMatrix[0][0][3], 7.0f);
}

TEST_F(ENgcRendererSkinningTest, AMorphRewritesThePositionsFromTheBaseAndTheWeightedDeltas)
{
    float weights[ENgcRenderer::kMorphWeights] = {};
    weights[0] = 1.0f;
    weights[5] = 0.5f;
    weights[23] = 2.0f;
    rend->VertexMorphWeightsList(weights);
    // Vertex 0: all deltas zero. Vertex 1: targets 0, 5 and 23. Vertex 2:
    // past the top and the bottom. Vertex 3: targets 24 and -32000, out of range.
    short base[4 * 4] = {1, 2, 3, 0, 100, 200, 300, 0, 30000, -30000, 0, 0, 5, 6, 7, 0};
    // The fourth short of each delta names the weight that scales it.
    short first[4 * 4] = {0, 0, 0, 0, 10, 0, 0, 0, 10000, -10000, 0, 0, 1, 1, 1, 24};
    short second[4 * 4] = {0, 0, 0, 1, 0, 20, 0, 5, 0, 0, 0, 0, 1, 1, 1, -32000};
    short third[4 * 4] = {0, 0, 0, 2, 0, 0, 30, 23, 0, 0, 0, 0, 0, 0, 0, 0};
    short positions[4 * 4] = {9, 9, 9, 0, 9, 9, 9, 0, 9, 9, 9, 0, 9, 9, 9, 0};
    // The base positions go last, after the three delta sets.
    short* const deltas[4] = {first, second, third, base};
    HandList entries;
    Morph(entries, 4, positions, deltas);
    entries.Add(kDLVertexMorphEnd);
    entries.Marker(1);
    entries.End();
    rend->Execute(entries.First());
    // Vertex 1 is 100 + 10 x 1, 200 + 20 x 0.5 and 300 + 30 x 2. Vertex 2 would reach 40000 and
    // -40000 and is held at the limits of a short. Vertex 3 keeps its base because its weights are
    // out of range. The 9s are gone, so the result starts from the base and not from the old
    // positions.
    EXPECT_EQ((std::vector<short>(positions, positions + 16)),
              (std::vector<short>{1, 2, 3, 0, 110, 210, 360, 0, 32767, -32768, 0, 0, 5, 6, 7, 0}));
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{1})) << "the entry after the block runs";

    rend->m_vertexMorphingOnOff = false;
    std::fill(std::begin(positions), std::end(positions), short(9));
    GXRecordStartForHost();
    rend->Execute(entries.First());
    EXPECT_EQ(positions[4], 9) << "morphing off leaves the positions alone";
    // Switched off, the morph must still step over its block, or the marker would not run.
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{1}));
    weights[0] = 3.0f;
    rend->VertexMorphWeightsList(weights);
    // The local array now holds 3, so the 1 shows that the renderer has its own copy and does not
    // replace it while morphing is off.
    EXPECT_EQ(rend->m_vertexMorphWeightsArray[0], 1.0f) << "and keeps the weights";
}

}  // namespace
