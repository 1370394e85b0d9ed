// Drawing a movie's shapes through the render context. A mask is drawn
// into depth and stencil: Add clears its screen to the near depth and
// writes the shape at z 10, what is drawn inside masks tests against it,
// and Subtract writes the shape back at z 20. The call sequences reach the
// engine's context exactly as they stand here.
#include "target/game/kelauxpculmgl/KelAuxGeometry.h"

#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "target/external/kel/include/kel/KelTransforms.h"
#include "target/game/kelauxpculmgl/KelAuxGeoLayout.h"
#include "target/game/kelauxpculmgl/KelAuxHost.h"

namespace {

using Unit = KelAuxUnitLayout;
using Triangle = KelAuxTriangleLayout;

constexpr float kMaskZ = 10.0f;
constexpr float kPlainZ = 20.0f;
// The renderer's geometry-mode bit that lights vertex colours.
constexpr uint32_t kLitGeometry = 0x8;
// (u index, v index) into afUVs for the six vertices of a quad's two triangles.
constexpr int32_t _kelTriangleUVidx[12] = {0, 3, 0, 1, 2, 1, 2, 1, 2, 3, 0, 3};

int32_t ScaledByte(uint32_t byte, int32_t k)
{
    const float value = (float(byte) / 255.0f * colourScale[k] + colourTranslate[k]) * 255.0f;
    // Written so that NaN lands on 0.
    if (!(value > 0.0f)) return 0;
    return value >= 255.0f ? 255 : int32_t(value);
}

EGEVert Vertex(const uint8_t* triangle, int32_t corner, float z, const int32_t colour[4])
{
    EGEVert v{};
    v.vModel = EVec4(StoredGetAt<Triangle, Triangle::afXY>(triangle, uint32_t(2 * corner)),
                     StoredGetAt<Triangle, Triangle::afXY>(triangle, uint32_t(2 * corner + 1)), z, 0.0f);
    for (int32_t c = 0; c < 4; ++c) v.color[c] = uint32_t(colour[c]);
    return v;
}

// The mask operations shared by both kinds of fill; the depth to draw at.
float BeginSolid(KelMaskRenderOperation op)
{
    float z = kPlainZ;
    switch (op) {
        case KelMaskRenderOperation_Add:
            gPrc->ZTest(true, 1, 0, 0);
            z = kMaskZ;
            gPrc->Stencil(2, 0, 1);
            gPrc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
            ++iUseStencil;
            break;
        case KelMaskRenderOperation_Subtract:
            gPrc->ZTest(true, 1, 0, 0);
            z = kPlainZ;
            gPrc->Stencil(2, 0, 1);
            --iUseStencil;
            break;
        default:
            if (iUseStencil != 0) {
                gPrc->ZTest(true, 4, 1, 0);
                z = kMaskZ;
            } else {
                gPrc->ZTest(false, 2, 0, 0);
            }
            break;
    }
    return z;
}

}  // namespace

void setVertexMatrix(KelMatrix* m)
{
    if (!m) return;
    vertexMatrix._00() = m->a;
    vertexMatrix._01() = m->b;
    vertexMatrix._10() = m->c;
    vertexMatrix._11() = m->d;
    vertexMatrix._30() = m->tx;
    vertexMatrix._31() = m->ty;
}

void setColourTransform(KelCXForm* cx)
{
    if (!cx) return;
    for (int32_t k = 0; k < 4; ++k) {
        colourScale[k] = cx->scale[k];
        colourTranslate[k] = cx->translate[k];
    }
}

void GetScaledVertexColor(int32_t out[4], uint32_t colour)
{
    int32_t value[4];
    for (int32_t k = 0; k < 4; ++k) value[k] = ScaledByte((colour >> (24 - 8 * k)) & 0xFF, k);
    out[0] = value[1];
    out[1] = value[2];
    out[2] = value[3];
    out[3] = value[0];
}

void drawRenderingUnit(void* shape, KelMaskRenderOperation op)
{
    if (!shape) return;
    for (const KelAuxResolvedUnit& unit : static_cast<const KelAuxResolvedShape*>(shape)->units) {
        switch (unit.eType) {
            case KelAuxUnitType_TriSolid:
                DrawTriSolid(unit, op);
                break;
            case KelAuxUnitType_TriTiled:
            case KelAuxUnitType_TriClipped:
                DrawTriTiledClipped(unit, op);
                break;
            default:
                break;
        }
    }
}

void DrawTriSolid(const KelAuxResolvedUnit& unit, KelMaskRenderOperation op)
{
    if (!gPrc) return;
    EShader::DirtyShader();
    // A fill is its vertices' colour alone: the shader selected before it
    // (a text's, a picture's) would leave its texture on it and light it,
    // black under the interface's absent lights.
    gPrc->DisableGeometryModes(kLitGeometry);
    gPrc->Texture(nullptr, 0);
    gPrc->ModelMatrices(&vertexMatrix, 1);
    const float z = BeginSolid(op);
    int32_t colour[4];
    GetScaledVertexColor(colour, StoredGet<Unit, Unit::nColour>(unit.pUnit));
    for (uint32_t t = 0; t < unit.nPrims; ++t) {
        const uint8_t* const triangle = unit.pPrims + t * Triangle::kStoredSize;
        const EGEVert verts[3] = {Vertex(triangle, 0, z, colour), Vertex(triangle, 1, z, colour),
                                  Vertex(triangle, 2, z, colour)};
        gPrc->TriStrip(verts, 3);
    }
    gPrc->Stencil(1, iUseStencil != 0 ? 2 : 0, 0);
    gPrc->ZTest(true, 2, 0, 0);
    EShader::DirtyShader();
}

void DrawTriTiledClipped(const KelAuxResolvedUnit& unit, KelMaskRenderOperation op)
{
    // A bitmap fill masks by its outline.
    if (op != KelMaskRenderOperation_None) {
        DrawTriSolid(unit, op);
        return;
    }
    const int32_t slot = unit.nTextureID;
    if (!gPrc || slot < 0 || slot >= kKelAuxTextureSlots || !gpShaders[slot]) return;
    gPrc->ModelMatrices(&vertexMatrix, 1);
    gpShaders[slot]->Select(gPrc, 0);
    float z = kPlainZ;
    if (iUseStencil != 0) {
        gPrc->ZTest(true, 4, 1, 0);
        z = kMaskZ;
    } else {
        gPrc->Stencil(0, 3, 0);
        gPrc->ZTest(false, 2, 0, 0);
    }
    int32_t colour[4];
    GetScaledVertexColor(colour, StoredGet<Unit, Unit::nColour>(unit.pUnit));
    int32_t k = 0;
    for (uint32_t t = 0; t < unit.nPrims; ++t) {
        const uint8_t* const triangle = unit.pPrims + t * Triangle::kStoredSize;
        EGEVert verts[3];
        for (int32_t corner = 0; corner < 3; ++corner) {
            verts[corner] = Vertex(triangle, corner, z, colour);
            verts[corner].tc.x = StoredGetAt<Unit, Unit::afUVs>(unit.pUnit, uint32_t(_kelTriangleUVidx[k]));
            verts[corner].tc.y = StoredGetAt<Unit, Unit::afUVs>(unit.pUnit, uint32_t(_kelTriangleUVidx[k + 1]));
            k += 2;
        }
        if (k == 12) k = 0;
        gPrc->TriStrip(verts, 3);
    }
    gPrc->ZTest(true, 2, 0, 0);
    // A solid drawn next selects no shader: it would be drawn through this
    // bitmap otherwise.
    gPrc->Texture(nullptr, 0);
    EShader::DirtyShader();
}
