// The renderer's primitives, read back from the processor's call record:
// which primitives draw, their vertex descriptors and index widths, the
// values each vertex carries (skinned positions and normals, sprite
// corners, particle colours), and the blocks stepped over when nothing is
// drawn.
#include "common/engine/ngc/ENgcTexture.h"
#include "tests/common/engine/ngc/RendererWorld.h"

#include <bit>

namespace {

// Vertices go to the renderer in two ways, through a HandList run by Execute or by a direct call
// to a primitive method, and the recorded calls are then compared with the expected counts, floats
// and bytes. The fixture adds a reference to the global render-state cache, through which tests
// set geometry modes and matrices before a draw and read the vertex descriptor after it. A test
// that must see a later draw alone restarts the record first. Where reflection is set by hand, the
// pending stage set-up is cleared before the draw, so that it does not decide the flag again.
class ENgcRendererPrimitivesTest : public RendererWorld {
protected:
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
};

TEST_F(ENgcRendererPrimitivesTest, TheNoStripBitHidesAVertexStripButNotALineList)
{
    EGEVert verts[3] = {};
    cache.geometryModes = ENgcRenderer::kGeometryNoVertStrip;
    HandList list;
    list.Add(kDLTriStrip).SetDn(3);
    list.Add(kDLLineList).SetDn(2);
    list.End();
    // Both draws read the same three vertices, the strip all of them and the line list the first
    // two. The end entry takes no pointer.
    for (int i = 0; i < 2; ++i) list.First()[i].SetPtr(static_cast<const EGEVert*>(verts));
    rend->Execute(list.First());
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{2}));

    cache.geometryModes = 0;
    // Without a restart the first run's count would stay in front and the result would read 2, 3,
    // 2.
    GXRecordStartForHost();
    rend->Execute(list.First());
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{3, 2}));
}

TEST_F(ENgcRendererPrimitivesTest, AStripVertexCarriesItsAttributesAndTheReflectionCoordinate)
{
    EGEVert v = {};
    v.vModel = EVec4(1.0f, 2.0f, 3.0f, 1.0f);
    v.normal[0] = -127;
    v.normal[2] = 127;
    v.tc = EVec4(0.25f, 0.75f, 0.0f, 0.0f);
    v.color[0] = 0x1FF;  // its low byte
    v.color[3] = 9;
    // The stage set-up decides reflection; it is not run here.
    rend->m_tevStagesSetupNeeded = false;
    rend->m_hasReflection = true;
    rend->TriStrip(&v, 1);
    EXPECT_EQ(cache.attrType[GX_VA_TEX1], GX_DIRECT);
    EXPECT_EQ(FifoFloatsOfLastPrimitive(), (std::vector<float>{1.0f, 2.0f, 3.0f, 0.25f, 0.75f, 0.5f, 0.5f}));
    // The three normal bytes come first, then the four colour bytes. The normal's -127 appears as
    // its two's complement byte, 256 - 127 = 0x81.
    EXPECT_EQ(FifoBytesOfLastPrimitive(), (std::vector<uint32_t>{0x81, 0, 127, 0xFF, 0, 0, 9}));
}

TEST_F(ENgcRendererPrimitivesTest, APrebuiltListIndexesInSixteenBitsFrom255Vertices)
{
    // Zero bytes: the processor's no-operation command.
    std::vector<uint8_t> displayList(64, 0);
    std::vector<float> positions(4 * 300, 0.0f);
    const struct {
        // The vertex count picks the width, not the highest index: 255 vertices reach only index
        // 254, which still fits in eight bits, yet they already take sixteen.
        int n;
        _GXAttrType index;
    } cases[] = {{254, GX_INDEX8}, {255, GX_INDEX16}, {300, GX_INDEX16}};
    for (const auto& c : cases) {
        GXRecordStartForHost();
        rend->TriStripPacked(c.n, positions.data(), nullptr, nullptr, nullptr, nullptr, displayList.data(),
                             uint32_t(displayList.size()), false);
        EXPECT_EQ(cache.attrType[GX_VA_POS], c.index) << c.n;
        EXPECT_EQ(cache.attrType[GX_VA_NRM], GX_NONE);
        ASSERT_EQ(CallsOf(GXCall::GXCallDisplayList).size(), 1u);
        EXPECT_EQ(CallsOf(GXCall::GXCallDisplayList)[0]->args[0].bits, 64u);
    }
    rend->TriStripPacked(3, positions.data(), nullptr, nullptr, nullptr, nullptr, nullptr, 0, false);
    EXPECT_EQ(cache.attrType[GX_VA_POS], GX_DIRECT) << "without a list the vertices are sent";
}

TEST_F(ENgcRendererPrimitivesTest, AReflectedPrebuiltListTooShortForItsVerticesDrawsNothing)
{
    rend->m_tevStagesSetupNeeded = false;
    rend->m_hasReflection = true;
    // Room for every index the list names: the processor reads the arrays.
    const float positions[7 * 4] = {};
    // The list below names indices up to 6, so each array needs seven elements although only two
    // vertices are drawn.
    const float texcoords[7 * 2] = {};
    const int8_t normals[7 * 4] = {};
    // Header, then position, normal and texture indices of two vertices.
    const uint8_t displayList[9] = {0x98, 0, 2, 1, 2, 3, 4, 5, 6};
    // Nine bytes is the exact minimum here: a header of 3 and two vertices of 3 indices each.
    rend->TriStripPacked(2, positions, texcoords, nullptr, normals, nullptr, displayList, 9, false);
    ASSERT_EQ(BegunCounts(), (std::vector<uint32_t>{2}));
    // The prebuilt list holds no reflection coordinate, so its indices are sent again one vertex
    // at a time, with two floats added for each vertex.
    EXPECT_EQ(FifoBytesOfLastPrimitive(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(FifoFloatsOfLastPrimitive(), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    GXRecordStartForHost();
    // One byte short of the nine needed. The draw must be refused before it begins, because a
    // begun primitive has already promised its vertices to the processor.
    rend->TriStripPacked(2, positions, texcoords, nullptr, normals, nullptr, displayList, 8, false);
    EXPECT_TRUE(BegunCounts().empty());
}

TEST_F(ENgcRendererPrimitivesTest, SkinnedVerticesBlendTheirMatricesAndAZeroNormalGoesAsZero)
{
    PSMTXIdentity(cache.modelMatrix[0]);
    cache.modelMatrix[0][0][0] = 3.0f;
    cache.modelMatrix[0][1][3] = 5.0f;
    PSMTXIdentity(cache.modelMatrix[1]);
    // Matrix 1 scales x by -3 against matrix 0's +3, so equal shares of a +x normal sum to
    // nothing.
    cache.modelMatrix[1][0][0] = -3.0f;
    const float positions[8] = {0.3f, 0.7f, 1.1f, 1.0f, 2.0f, 0.0f, 0.0f, 1.0f};
    // The second normal cancels out: +x under matrix 0 and 1 in equal shares.
    const int8_t normals[8] = {0, 127, 0, 0, 127, 0, 0, 0};
    const uint8_t weights[8] = {255, 0, 0, 0, 128, 128, 0, 0};
    rend->TriStripPacked(2, positions, nullptr, nullptr, normals, weights, nullptr, 0, false);
    const std::vector<float> sent = FifoFloatsOfLastPrimitive();
    ASSERT_EQ(sent.size(), 6u);
    // Exactly matrix 0 x position.
    EXPECT_EQ((std::vector<float>{sent[0], sent[1], sent[2]}), (std::vector<float>{0.3f * 3.0f, 0.7f + 5.0f, 1.1f}));
    // The first normal lies along y, which matrix 0 does not scale, and a translation does not
    // touch normals, so it arrives unchanged. The second blends to length zero, which cannot be
    // normalised, and goes out as three zero bytes.
    EXPECT_EQ(FifoBytesOfLastPrimitive(), (std::vector<uint32_t>{0, 127, 0, 0, 0, 0}));
}

TEST_F(ENgcRendererPrimitivesTest, ASpriteSpansItsTwoCornersInViewSpace)
{
    // The arrays hold two corners although three are announced below, so the odd corner must not
    // even be read.
    const float corners[8] = {0.0f, 0.0f, 5.0f, 1.0f, 2.0f, 3.0f, 6.0f, 1.0f};
    const float uvs[4] = {0.0f, 0.25f, 1.0f, 0.75f};
    const uint8_t colours[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Three corners: the odd one makes no sprite and is not promised.
    rend->SpriteListPacked(3, corners, uvs, colours);
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{4}));
    // The corners go round as (0,0), (0,3), (2,3), (2,0). Depth and colour follow the corner that
    // gives x, so the first two vertices have depth 5 and the last two depth 6, while the second
    // texture coordinate follows y.
    EXPECT_EQ(FifoFloatsOfLastPrimitive(), (std::vector<float>{0, 0, 5, 0.0f, 0.25f, 0, 3, 5, 0.0f, 0.75f,  //
                                                               2, 3, 6, 1.0f, 0.75f, 2, 0, 6, 1.0f, 0.25f}));
    EXPECT_EQ(FifoBytesOfLastPrimitive(),
              (std::vector<uint32_t>{1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8}));
    EXPECT_EQ(cache.currentMtx, GX_PNMTX4);
}

TEST_F(ENgcRendererPrimitivesTest, AParticlesAlphaIsDoubledModulo256)
{
    EGEPackedParticle* const particles = rend->ParticleListBegin(2, 0);
    ASSERT_NE(particles, nullptr);
    // The refused call must leave the first batch in place, since the writes below still go to it.
    EXPECT_EQ(rend->ParticleListBegin(1, 0), nullptr) << "one batch at a time";
    // Fields not set afterwards are zero, which puts both particles' centres at the origin.
    particles[0] = {};
    particles[0].a = 100;
    particles[0].r = 0x110;
    particles[1] = {};
    particles[1].a = 200;
    particles[1].width = 1.0f;
    particles[1].height = 2.0f;
    particles[1].u2 = 1.0f;
    // More than were begun draws those begun.
    rend->ParticleListEnd(5);
    EXPECT_EQ(rend->m_particles, nullptr);
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{8}));
    const std::vector<uint32_t> bytes = FifoBytesOfLastPrimitive();
    ASSERT_EQ(bytes.size(), 32u);
    // Each vertex has four colour bytes, so the second particle starts at byte 16 and its alpha is
    // byte 19: 200 x 2 = 400, less 256 is 144. Red 0x110 keeps its low byte, 0x10.
    EXPECT_EQ((std::vector<uint32_t>{bytes[0], bytes[3], bytes[19]}), (std::vector<uint32_t>{0x10, 200, 144}));
    // The second particle's first corner: centre - width - height.
    const std::vector<float> floats = FifoFloatsOfLastPrimitive();
    ASSERT_EQ(floats.size(), 40u);
    // A vertex is five floats, three of position and two of texture coordinate, so the second
    // particle's first vertex starts at float 20.
    EXPECT_EQ((std::vector<float>{floats[20], floats[21], floats[22]}), (std::vector<float>{-1.0f, -2.0f, 0.0f}));

    rend->ParticleListBegin(1, 0);
    GXRecordStartForHost();
    rend->ParticleListEnd(0);
    EXPECT_TRUE(BegunCounts().empty());
    EXPECT_EQ(rend->m_particles, nullptr) << "freed though nothing was drawn";
}

TEST_F(ENgcRendererPrimitivesTest, AScreenTriangleListWithoutATextureDrawsNothingAndIsSteppedOver)
{
    const float positions[9] = {};
    HandList list;
    EDLEntry& e = list.Block(kDLNgcScreenTriList, 3);
    e.SetDw(3);
    WriteDLPayload(&e, ENgcScreenTriListData{positions, nullptr, nullptr});
    // The marker draws a primitive of one vertex. Its count appears only if Execute steps over the
    // whole three-entry block and does not take payload for commands.
    list.Marker(1);
    list.End();
    rend->Execute(list.First());
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{1}));

    ENgcTexture texture;
    ASSERT_TRUE(texture.Create(SmallTextureDef()));
    rend->SetTexture(&texture, 0);
    cache.geometryModes = ENgcRenderer::kGeometryLit;
    GXRecordStartForHost();
    rend->Execute(list.First());
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{3, 1}));
    EXPECT_EQ(cache.geometryModes, ENgcRenderer::kGeometryLit) << "the state comes back";
    EXPECT_EQ(cache.projType, E_NGCRS_PROJNORMAL);
    EXPECT_EQ(ENgcRenderStateCache::s_stackPos, 0);
    // The texture is a local object, so it is unbound before it goes out of scope and the renderer
    // is not left pointing at it.
    rend->SetTexture(nullptr, 0);
}

TEST_F(ENgcRendererPrimitivesTest, ASingleSetStripClearsTheSecondSetFlagAndADoubleSetSendsBoth)
{
    const float positions[4] = {1.0f, 2.0f, 3.0f, 1.0f};
    const float texcoords[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // As a shader reading the second set leaves it; the stage set-up is not run.
    rend->m_tevStagesSetupNeeded = false;
    rend->m_shaderUses2ndUV = true;
    rend->TriStripPacked(1, positions, texcoords, nullptr, nullptr, nullptr, nullptr, 0, true);
    EXPECT_EQ(FifoFloatsOfLastPrimitive(), (std::vector<float>{1.0f, 2.0f, 3.0f, 0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_TRUE(rend->m_shaderUses2ndUV);
    rend->TriStripPacked(1, positions, texcoords, nullptr, nullptr, nullptr, nullptr, 0, false);
    EXPECT_EQ(FifoFloatsOfLastPrimitive(), (std::vector<float>{1.0f, 2.0f, 3.0f, 0.1f, 0.2f}));
    // The flag has to fall with the single-set draw, or the state would still claim a second
    // coordinate set that these vertices do not send.
    EXPECT_FALSE(rend->m_shaderUses2ndUV);
}

}  // namespace
