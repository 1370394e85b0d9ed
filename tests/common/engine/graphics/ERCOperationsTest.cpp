// The render context's drawing operations, read back through the tracer:
// the encodings of state words, the composites, the two rectangle forms,
// copies against kept pointers, and texture references.
#include "common/base/core/EMat4.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/ETexture.h"
#include "tests/common/engine/graphics/RCWorld.h"

#include <functional>
#include <vector>

namespace {

// Fills in the two update methods with empty bodies so that a texture can be created with a size
// but without any pixels.
class PlainTexture : public ETexture {
public:
    void UpdateBegin(ETextureUpdateType) override {}
    void UpdateEnd() override {}
};

}  // namespace

class ERCOperationsTest : public RCWorld {};

// The pointers are valid, so it is the zero count alone that stops each call. Vertex would
// otherwise record a GeometrySetup as well, and that is left out too; the one line left is the end
// of the list.
TEST_F(ERCOperationsTest, CountsOfZeroRecordNothing)
{
    const EGEVert vert{};
    const float xyz[4] = {};
    const EGEPackedParticle particle{};
    const EGELineStreak streak{};
    const auto lines = TraceOf([&](ERC& rc) {
        rc.TriStrip(&vert, 0);
        rc.TriStrip(0, xyz, nullptr, nullptr, nullptr, nullptr, nullptr, false);
        rc.Vertex(0, 0, xyz, nullptr, nullptr, nullptr, nullptr);
        rc.ParticleList(0, &particle);
        rc.LineStreakList(0, EVec4(1.0f), EVec4(1.0f), &streak);
        rc.RectList(0, xyz, EVec4(1.0f), 0.0f);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"End"}));
}

TEST_F(ERCOperationsTest, StateWordsAreEncodedAsTheExecutorReadsThem)
{
    // Pairs a recording call with the trace line expected first.
    struct Case {
        std::function<void(ERC&)> record;
        const char* line;
    };
    // Blend operands take two bits each from the lowest up: 0, 1, 0, 1 is 0x44, with the alpha in
    // the next byte, where 0.5 * 255 is cut to 127, or 0x7F. An alpha threshold of 1.5 gives 382,
    // or 0x17E, whose low byte is 126. Disabling records the complement: 0x20 becomes 0xFFFFFFDF.
    // Screen coordinates are cut towards zero, so -3.7 becomes -3. The callback's 70000 needs the
    // 32-bit field and 513 the 16-bit one.
    const Case cases[] = {
        {[](ERC& rc) { rc.SetBlendMode(0, 1, 0, 1, 1.0f, 0); }, "SetBlendMode pass=0 word=0x0000FF44"},
        {[](ERC& rc) { rc.SetBlendMode(0, 1, 0, 1, 0.5f, 1); }, "SetBlendMode pass=1 word=0x00007F44"},
        {[](ERC& rc) { rc.AlphaTest(true, 5, 0.5f, 0); }, "AlphaTest enable=1 method=5 threshold=127 pass=0"},
        // Only the low 8 bits of the threshold are kept.
        {[](ERC& rc) { rc.AlphaTest(false, 2, 1.5f, 1); }, "AlphaTest enable=0 method=2 threshold=126 pass=1"},
        {[](ERC& rc) { rc.ZTest(true, 2, 1, 0); }, "ZTest enable=1 method=2 write=1 pass=0"},
        {[](ERC& rc) { rc.DisableGeometryModes(0x20); }, "DisableGeometryModes bits=0xFFFFFFDF"},
        {[](ERC& rc) { rc.EnableRasterModes(0x40, 1); }, "EnableRasterModes pass=1 bits=0x00000040"},
        {[](ERC& rc) { rc.DisableRasterModes(0x40, 1); }, "DisableRasterModes pass=1 bits=0xFFFFFFBF"},
        {[](ERC& rc) { rc.TextureMatrix(nullptr, E_TCSRC_NORMAL, true, false, 1); },
         "DisableGeometryModes bits=0xFFFFFEFF"},
        {[](ERC& rc) { rc.TextureMatrix(nullptr, E_TCSRC_NORMAL, true, false, 0); },
         "DisableGeometryModes bits=0xFFFFFF7F"},
        {[](ERC& rc) { rc.EnvironmentMap(false, true, 1); }, "DisableGeometryModes bits=0xFFFFFEFF"},
        {[](ERC& rc) { rc.Stencil(2, 0, 9); }, "Stencil write=2 test=0 value=9"},
        {[](ERC& rc) { rc.SetMipMap(-1.5f, 1); }, "SetMipMap stage=1 shift=-1.5"},
        {[](ERC& rc) { rc.CopyScreenToTexture(nullptr, EVec4(1.9f, 2.5f, -3.7f, 4.0f), EVec2(5.5f, 6.0f)); },
         "CopyScreenToTexture texture=null r2=-3 r1=2 r3=4 r0=1 x=5 y=6"},
        {[](ERC& rc) { rc.Callback(nullptr, 70000, 513, 7); }, "CallbackParam p8=7 p16=513 p32=70000"},
        {[](ERC& rc) { rc.Lights(nullptr); }, "Lights dir=0 point=0 lights=null"},
    };
    // Only the first line is compared, so a call may record more after it. At least two lines are
    // needed, the command and the end of the list.
    for (const Case& c : cases) {
        const auto lines = TraceOf(c.record);
        ASSERT_GE(lines.size(), 2u) << c.line;
        EXPECT_EQ(lines[0], c.line);
    }
}

// A translation sits in the last row, so the 2 appears as element 12 of the printed matrix. Both
// switches on at stage 1 give 0xE, bits 1 to 3; both off at stage 0 give bit 0 alone.
TEST_F(ERCOperationsTest, TextureMatrixFlagsAndEnvironmentMapping)
{
    EMat4 m;
    m.Id();
    m.Translate(2.0f, 0.0f, 0.0f);
    const auto lines = TraceOf([&](ERC& rc) {
        rc.TextureMatrix(&m, E_TCSRC_TC1, true, true, 1);
        rc.TextureMatrix(&m, E_TCSRC_POSITION, false, false, 0);
        rc.EnvironmentMap(true, true, 0);
    });
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "TextureMatrix source=3 flags=0x0000000E m=(1,0,0,0,0,1,0,0,0,0,1,0,2,0,0,1)");
    EXPECT_EQ(lines[1], "TextureMatrix source=0 flags=0x00000001 m=(1,0,0,0,0,1,0,0,0,0,1,0,2,0,0,1)");
    // Compares just the prefix with its source and flags, leaving the matrix itself unchecked.
    EXPECT_EQ(lines[2].rfind("TextureMatrix source=4 flags=0x00000005 m=", 0), 0u) << lines[2];
}

// Order is part of the check: state first, then the rectangle, then the restoring commands. Both
// clears end with alpha method 5 and depth method 2 without writing. The raster modes are not put
// back, nor are the blend mode, combine mode and texture after a depth clear, so a caller that
// needs others must set them again.
TEST_F(ERCOperationsTest, ZClearAndStencilClearPutTheNormalStateBack)
{
    const auto zclear = TraceOf([](ERC& rc) { rc.ZClear(0.0f, 0.0f, 640.0f, 480.0f, 0.25f); });
    EXPECT_EQ(zclear, (std::vector<std::string>{
                          "AlphaTest enable=1 method=1 threshold=127 pass=0",
                          "ZTest enable=1 method=1 write=0 pass=0",
                          "SetRasterModes pass=0 bits=0x00000040",
                          "SetBlendMode pass=0 word=0x00000064",
                          "SetCombineMode pass=0 mode=0",
                          "Texture stage=0 texture=null",
                          "DisableGeometryModes bits=0xFFFFFFDF",
                          "Rect ul=(0,0) lr=(640,480) tcul=(0,0) tclr=(1,1) color=(1,1,1,1) depth=0.25",
                          "AlphaTest enable=1 method=5 threshold=127 pass=0",
                          "ZTest enable=1 method=2 write=0 pass=0",
                          "End",
                      }));
    // The value 5 is in force just for the rectangle, and a second Stencil command turns writing
    // off before the other states return.
    const auto stencil = TraceOf([](ERC& rc) { rc.StencilClear(1.0f, 2.0f, 3.0f, 4.0f, 5); });
    EXPECT_EQ(stencil, (std::vector<std::string>{
                           "ZTest enable=1 method=1 write=1 pass=0",
                           "AlphaTest enable=0 method=5 threshold=127 pass=0",
                           "SetRasterModes pass=0 bits=0x00000040",
                           "Stencil write=2 test=0 value=5",
                           "Rect ul=(1,2) lr=(3,4) tcul=(0,0) tclr=(0,0) color=(1,0,0,0) depth=1",
                           "Stencil write=0 test=0 value=0",
                           "AlphaTest enable=1 method=5 threshold=127 pass=0",
                           "ZTest enable=1 method=2 write=0 pass=0",
                           "End",
                       }));
}

// The second form takes its colour by pointer and ahead of the texture coordinates.
TEST_F(ERCOperationsTest, BothRectFormsRecordTheSameCommand)
{
    const EVec2 ul(1.0f, 2.0f), lr(3.0f, 4.0f), tcul(0.25f, 0.5f), tclr(0.75f, 1.0f);
    const EVec4 color(0.1f, 0.2f, 0.3f, 0.4f);
    const auto first = TraceOf([&](ERC& rc) { rc.Rect(ul, lr, tcul, tclr, color, 0.5f); });
    const auto second = TraceOf([&](ERC& rc) { rc.Rect(ul, lr, &color, tcul, tclr, 0.5f); });
    EXPECT_EQ(first, second);
    // Checks the text as well, since two forms that were wrong in the same way would still equal
    // each other.
    EXPECT_EQ(first[0], "Rect ul=(1,2) lr=(3,4) tcul=(0.25,0.5) tclr=(0.75,1) color=(0.1,0.2,0.3,0.4) depth=0.5");
}

// Rectangles and lights are copied at the call. Vertex gets xyzs, which is left unchanged and
// stays alive until the list is destroyed.
TEST_F(ERCOperationsTest, CopiedPayloadsDoNotFollowTheCallerButVertexKeepsItsPointers)
{
    float rects[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float xyzs[4] = {1, 2, 3, 1};
    ELights lights;
    lights.numDir = 2;
    lights.numPoint = 1;
    lights.amb.vColor = EVec3(0.5f, 0.25f, 0.125f);
    ERC* const rc = _pGfx->Open(RC_RETAINED);
    rc->RectList(1, rects, EVec4(1.0f), 0.0f);
    rc->Lights(&lights);
    rc->Vertex(1, 3, xyzs, nullptr, nullptr, nullptr, nullptr);
    // Changed after recording but before the list is closed, so the old values in the trace show
    // that the copy was made at the call and not at the close.
    rects[0] = 99.0f;
    lights.numDir = 0;
    lights.amb.vColor = EVec3(0.0f);
    EDL* const list = _pGfx->Close(rc);
    const std::vector<std::string> lines = TraceCommandLines(list);
    // Three calls give five lines, because Vertex records a GeometrySetup ahead of itself and the
    // list has its end.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "RectList n=1 color=(1,1,1,1) depth=0 r=(1,2,3,4,5,6,7,8)");
    EXPECT_EQ(lines[1], "Lights dir=2 point=1 ambient=(0.5,0.25,0.125)");
    EXPECT_EQ(lines[2], "GeometrySetup");
    EXPECT_EQ(lines[3], "Vertex n=1 pos=3 xyzs=yes texcoords=null colors=null normals=null weights=null");
    // The vertex count comes from Vertex alone; the rectangle does not add to it.
    EXPECT_EQ(list->m_nVerts, 1);
    _pGfx->Destroy(list);
}

// A command counts its rectangles in 16 bits: a larger batch goes as
// several commands, each with its share of the copied rectangles. Each
// rectangle's floats hold its index.
TEST_F(ERCOperationsTest, ARectangleBatchLargerThanOneCommandCountsGoesAsSeveral)
{
    // Two more than one command can count, so the second command must hold exactly 2.
    constexpr int kCount = kDLMaxRectsPerCommand + 2;
    // A plain rectangle takes 8 floats and a rotated one 16. The same walk serves both, scaled by
    // this stride.
    for (const int stride : {8, 16}) {
        SCOPED_TRACE(stride == 8 ? "RectList" : "RectListRot");
        std::vector<float> rects(size_t(kCount) * size_t(stride));
        // Integer division gives the rectangle's index: with a stride of 8, floats 8 to 15 all
        // hold 1. The indices are small enough for a float to hold them exactly.
        for (size_t i = 0; i < rects.size(); ++i) rects[i] = float(i / size_t(stride));
        ERC* const rc = _pGfx->Open(RC_RETAINED);
        ASSERT_NE(rc, nullptr);
        if (stride == 8) rc->RectList(kCount, rects.data(), EVec4(1.0f), 0.0f);
        else rc->RectListRot(kCount, rects.data(), EVec4(1.0f), 0.0f);
        EDL* const list = _pGfx->Close(rc);
        ASSERT_NE(list, nullptr);
        std::vector<int> counts;
        std::vector<float> firsts;
        std::vector<float> lasts;
        // Walks the raw entries and stops at the end command or a null pointer.
        for (const EDLEntry* e = list->m_pStart; e && e->GetCommand() != kDLEnd;) {
            const uint8_t op = e->GetCommand();
            if (op == kDLRectList || op == kDLRectListRot) {
                const auto* const r = e->GetPtr<const float*>();
                ASSERT_NE(r, nullptr);
                counts.push_back(e->GetDn());
                firsts.push_back(r[0]);
                // The last float of a command's share, found from its own count; reading it shows
                // that the copy reaches that far.
                lasts.push_back(r[size_t(e->GetDn()) * size_t(stride) - 1]);
            }
            // A list can continue in another place, so a goto is followed through its pointer.
            // Other commands take differing numbers of entries, and stepping by one could land
            // inside a command.
            e = op == kDLGoto ? e->GetPtr<const EDLEntry*>() : e + EDLCommandEntries(op);
        }
        EXPECT_EQ(counts, (std::vector<int>{kDLMaxRectsPerCommand, 2}));
        // The second command starts at the rectangle after the first one's last, so none is lost
        // or repeated across the split.
        EXPECT_EQ(firsts, (std::vector<float>{0.0f, float(kDLMaxRectsPerCommand)}));
        EXPECT_EQ(lasts, (std::vector<float>{float(kDLMaxRectsPerCommand - 1), float(kCount - 1)}));
        _pGfx->Destroy(list);
    }
}

// The size given to Create is what identifies the texture in the trace. Binding null is still
// recorded as a command but adds no reference.
TEST_F(ERCOperationsTest, ATextureJoinsTheReferencesAndNullDoesNot)
{
    PlainTexture texture;
    ETextureDef def;
    def.xsize = 8;
    def.ysize = 4;
    texture.Create(def);
    ERC* const rc = _pGfx->Open(RC_RETAINED);
    rc->Texture(&texture, 1);
    rc->Texture(nullptr, 0);
    EDL* const list = _pGfx->Close(rc);
    ASSERT_EQ(list->m_textureRefs.GetSize(), 1);
    EXPECT_EQ(TNodeList<ETexture*>::GetData(list->m_textureRefs.Head()), &texture);
    EXPECT_EQ(TraceCommandLines(list), (std::vector<std::string>{"Texture stage=1 texture=texture(8x4)",
                                                                 "Texture stage=0 texture=null", "End"}));

    // A list calling one with references refers to it, with a null texture beside it.
    ERC* const outer = _pGfx->Open(RC_RETAINED);
    outer->DisplayList(list);
    EDL* const calling = _pGfx->Close(outer);
    ASSERT_EQ(calling->m_dlRefs.GetSize(), 1);
    EXPECT_EQ(TNodeList<EDL*>::GetData(calling->m_dlRefs.Head()), list);
    ASSERT_EQ(calling->m_textureRefs.GetSize(), 1);
    EXPECT_EQ(TNodeList<ETexture*>::GetData(calling->m_textureRefs.Head()), nullptr);
    // The calling list goes first, while the list it refers to still exists.
    _pGfx->Destroy(calling);
    _pGfx->Destroy(list);
}

// A strip of n vertices has n - 2 triangles: 8 + 2 + 2 makes the 12 that six faces need. The last
// two strips are the faces at x = 1 and x = 0. After them the depth and alpha commands come again
// in reverse order.
TEST_F(ERCOperationsTest, DrawBoxDrawsThreeStripsBetweenItsStateChanges)
{
    const auto lines = TraceOf([](ERC& rc) { rc.DrawBox(EVec3(0.0f, 0.0f, 0.0f), EVec3(1.0f, 2.0f, 3.0f)); });
    EXPECT_EQ(NamesOf(lines), (std::vector<std::string>{"Texture", "SetAlpha", "ZTest", "GeometrySetup", "TriStrip",
                                                        "GeometrySetup", "TriStrip", "GeometrySetup", "TriStrip",
                                                        "ZTest", "SetAlpha", "End"}));
    // Strips stand at 4, 6 and 8 because each follows its own GeometrySetup. Four of this strip's
    // ten vertices are compared, the face at z = 3.
    EXPECT_EQ(lines[4].rfind("TriStrip n=10 v=(1,2,3,1) v=(0,2,3,1) v=(1,0,3,1) v=(0,0,3,1)", 0), 0u) << lines[4];
    EXPECT_EQ(lines[6], "TriStrip n=4 v=(1,2,3,1) v=(1,0,3,1) v=(1,2,0,1) v=(1,0,0,1)");
    EXPECT_EQ(lines[8], "TriStrip n=4 v=(0,0,3,1) v=(0,2,3,1) v=(0,0,0,1) v=(0,2,0,1)");
}
