// Custom controls: a rectangle of a movie that the game fills with a 2D
// picture, a stencil mask for such pictures, a 3D showcase or a user-draw
// callback, each found by the control's instance name.
#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/base/core/StoredRecord.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/animation/CUnlockDisplay.h"
#include "target/game/kelauxpculmgl/KelAuxColour.h"
#include "target/game/kelauxpculmgl/KelAuxGeoLayout.h"
#include "target/game/kelauxpculmgl/KelAuxHost.h"
#include "target/game/kelauxpculmgl/KelAuxText.h"
#include "target/game/ui/core/UISingletons.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

// Filled just before a user-draw callback and emptied after it. There is only one record, so a
// control drawn from inside a callback would leave it empty for the outer one.
structDrawCBparams s_drawCBparams;

namespace {

using Triangle = KelAuxTriangleLayout;

// The placeholder is one unit of two triangles; its first five vertices
// span it. A unit with fewer spans what it has; none, no box.
std::optional<std::pair<EVec2, EVec2>> PlaceholderBox(const KelAuxResolvedShape& shape)
{
    if (shape.units.empty()) return std::nullopt;
    const KelAuxResolvedUnit& unit = shape.units.front();
    // Five are needed to see all four corners: in the vertex order of the UV table in
    // KelAuxDraw.cpp, the third and fourth vertices coincide, the fifth is the last new corner and
    // the sixth repeats the first.
    const uint32_t vertices = unit.nPrims >= 2 ? 5 : unit.nPrims * 3;
    if (vertices == 0 || !unit.pPrims) return std::nullopt;
    EVec2 lo(0.0f, 0.0f);
    EVec2 hi(0.0f, 0.0f);
    for (uint32_t v = 0; v < vertices; ++v) {
        // Vertex 4, for example, is corner 1 of triangle 1, so its x and y are floats 2 and 3
        // there.
        const uint8_t* const triangle = unit.pPrims + (v / 3) * Triangle::kStoredSize;
        const float x = StoredGetAt<Triangle, Triangle::afXY>(triangle, 2 * (v % 3));
        const float y = StoredGetAt<Triangle, Triangle::afXY>(triangle, 2 * (v % 3) + 1);
        // The first vertex seeds the box; otherwise the origin would always be part of it.
        lo = v == 0 ? EVec2(x, y) : EVec2(std::min(lo.x, x), std::min(lo.y, y));
        hi = v == 0 ? EVec2(x, y) : EVec2(std::max(hi.x, x), std::max(hi.y, y));
    }
    return std::pair{lo, hi};
}

const char* InstanceName(const char* target)
{
    const char* const slash = std::strrchr(target, '/');
    return slash ? slash + 1 : target;
}

enum class PictureKind { Picture, MaskAdd, MaskSubtract };

std::optional<PictureKind> PictureKindOf(const char* type)
{
    if (std::strcmp(type, "CCR2D") == 0) return PictureKind::Picture;
    if (std::strcmp(type, "CCRMA") == 0) return PictureKind::MaskAdd;
    if (std::strcmp(type, "CCRMS") == 0) return PictureKind::MaskSubtract;
    return std::nullopt;
}

void DrawPicture(PictureKind kind, ERShader& shader, EVec2 lo, EVec2 hi, const KelAuxColourTransform& transform)
{
    float depth = 0.5f;
    if (kind != PictureKind::Picture) {
        gPrc->Stencil(2, 0, 1);
        shader.Select(gPrc, 0);
        gPrc->ZTest(true, 1, 0, 0);
        const bool add = kind == PictureKind::MaskAdd;
        // Counts open picture masks, as iUseStencil counts the shape masks opened in
        // KelAuxDraw.cpp. Each add needs its subtract, or later pictures keep taking the masked
        // branch below.
        iUseStencilCCR += add ? 1 : -1;
        depth = add ? 0.25f : 0.5f;
    } else if (iUseStencil != 0 || iUseStencilCCR != 0) {
        gPrc->Stencil(1, 0, 1);
        shader.Select(gPrc, 0);
        gPrc->ZTest(true, iUseStencil != 0 ? 5 : 4, 1, 0);
        depth = 0.25f;
    } else {
        gPrc->Stencil(1, 0, 0);
        shader.Select(gPrc, 0);
        gPrc->ZTest(false, 2, 0, 0);
    }
    const EVec4 colour = transform.Apply(EVec4(1.0f, 1.0f, 1.0f, 1.0f));
    // The picture is drawn about its own centre.
    EMat4 m = vertexMatrix;
    for (int axis = 0; axis < 2; ++axis) {
        float& maxv = axis == 0 ? hi.x : hi.y;
        const float minv = axis == 0 ? lo.x : lo.y;
        // For x from 20 to 100, half is 40 and the centre 60: the matrix moves its origin 60 along
        // its own x axis, so rotation and scale still apply, and the box becomes -40 to 40. A box
        // already centred needs no move.
        if (minv == -maxv) continue;
        const float half = (maxv - minv) / 2.0f;
        for (int c = 0; c < 4; ++c) m.d[12 + c] += m.d[4 * axis + c] * (maxv - half);
        maxv = half;
    }
    const EMat4& p = KelAuxNormalizedProjection();
    // The last two rows are the products of the matrix's x and y axes with the projection, each
    // followed by its translation. Only the projection's x and y scale and offset are used, so one
    // that rotates or skews would not be honoured.
    const float record[16] = {
        -hi.x, -hi.y, hi.x, hi.y, 0.0f, 1.0f, 1.0f, 0.0f,
        p.d[0] * m.d[0], p.d[5] * m.d[1], p.d[0] * m.d[12] + p.d[12], 0.0f,
        p.d[0] * m.d[4], p.d[5] * m.d[5], p.d[5] * m.d[13] + p.d[13], 0.0f,
    };
    gPrc->RectListRot(1, record, colour, depth);
}

}  // namespace

void customControlRender(char* szType, char* szTarget, void* renderingUnit, char*)
{
    if (!renderingUnit || !szType || !szTarget || !gPrc) return;
    const char* const name = InstanceName(szTarget);
    const auto box = PlaceholderBox(*static_cast<const KelAuxResolvedShape*>(renderingUnit));
    if (!box) return;
    const auto [lo, hi] = *box;
    const EMat4& projection = KelAuxNormalizedProjection();
    // Three spaces are in use: pictures get the raw box because DrawPicture applies both matrices
    // itself, the 3D display gets these normalised corners, and user callbacks get corners in
    // movie units, without the projection.
    const EVec3 normalizedLo = EVec3(lo.x, lo.y, 0.0f) * vertexMatrix * projection;
    const EVec3 normalizedHi = EVec3(hi.x, hi.y, 0.0f) * vertexMatrix * projection;
    const KelAuxColourTransform transform = KelAuxCurrentColourTransform();
    EShader::DirtyShader();

    const std::optional<PictureKind> picture = PictureKindOf(szType);
    if (picture) {
        ERShader* const shader = UI2D::Instance()->GetShader(name);
        // Leaving here, before DrawPicture, also leaves the mask count untouched, so a mask
        // without a shader does not affect later pictures.
        if (!shader) return;
        DrawPicture(*picture, *shader, lo, hi, transform);
    } else if (std::strcmp(szType, "CCR3D") == 0) {
        CUnlockDisplay* const display = UI3D::Instance()->GetDisplayObject(name);
        if (!display) return;
        // Set again on each draw, so the display follows a control that the movie moves or scales.
        display->SetDisplayBox(normalizedLo.x, normalizedLo.y, normalizedHi.x, normalizedHi.y);
        display->Draw(gPrc);
    } else if (std::strcmp(szType, "CCRCB") == 0) {
        EVec3 tl = EVec3(lo.x, lo.y, 0.0f) * vertexMatrix;
        EVec3 br = EVec3(hi.x, hi.y, 0.0f) * vertexMatrix;
        // The callback gets pointers to local copies, so writing through them does not change the
        // host's colour transform.
        EVec4 scale = transform.scale;
        EVec4 translation = transform.translation;
        s_drawCBparams = {&tl, &br, &scale, &translation};
        UIUserDrawCBTable::Instance()->ExecuteCallback(gPrc, name, &s_drawCBparams);
        // The pointers name this frame's locals.
        s_drawCBparams = {};
    } else {
        return;
    }
    EShader::DirtyShader();
}
