/*
 * Covers the lot with textured quads whose texels, one per tile, are clear where the object in
 * hand may go and red where it may not. The constructor splits the lot into segments and gives
 * each a shader and texture. Draw first calls BuildTextures, which repaints only when the shared
 * change flag is set, then draws one quad per segment. The object in hand and the flag are static,
 * so SetObjectInHand works without a grid and its effect waits for the next one.
 */
#include "target/game/interactor/BluePrintGrid.h"

#include "common/base/core/ByteOrder.h"
#include "common/engine/graphics/EGETypes.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/graphics/TextureUtils.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace InteractorModule {

namespace {

constexpr uint8_t kGridImageFormat = 1;
constexpr uint32_t kGridTextureFlags = 0x80;
constexpr uint32_t kShaderResSize = 116;
constexpr int16_t kBuildableRuleType = 16;
constexpr uint32_t kBytesPerPixel = 4;

int32_t SegmentsFor(int32_t tiles)
{
    // Rounds up, so a partly filled segment still counts: 64 tiles give 127 / 64 = 1 and 65 give
    // 128 / 64 = 2. A zero or negative size gives none.
    return tiles > 0 ? (tiles + BluePrintGrid::kSegmentTiles - 1) / BluePrintGrid::kSegmentTiles : 0;
}

ETexture* SegmentTexture(const GridSegment& segment)
{
    const ERShader* const shader = segment.GetERShader();
    if (!shader || shader->GetRTextureCount() < 1) return nullptr;
    const ERTexture* const texture = shader->GetRTextureForRenderPass(0);
    return texture ? texture->GetTexture() : nullptr;
}

}  // namespace

const uint8_t BluePrintGrid::m_Colors[kColorCount][4] = {
    {0, 0, 0, 0}, {255, 0, 0, 63}, {0, 255, 0, 63}, {0, 0, 255, 63}, {255, 255, 0, 63}, {0, 255, 255, 63}, {255, 0, 255, 63},
};

BluePrintGrid::BluePrintGrid()
{
    const cFixedWorld* const world = GetFixedWorld();
    // Without a world both sizes stay 0, which leads to no segments. The grid's tiles are numbered
    // from 1 to size, hence the minus one: a world size of 100 gives tiles 1 to 99.
    if (world) {
        // The grid's x is the world's x, which runs along the lot's tile y.
        m_xSize = world->GetYSize() - 1;
        m_ySize = world->GetXSize() - 1;
    }
    m_xCount = SegmentsFor(m_xSize);
    m_yCount = SegmentsFor(m_ySize);
    m_segmentCount = m_xCount * m_yCount;
    if (m_segmentCount > 0) m_gridSegments = new (std::nothrow) GridSegment[size_t(m_segmentCount)];
    // Reached both for an empty lot and for a failed allocation. The zero count keeps the loops
    // over segments and GetSegment away from the null array.
    if (!m_gridSegments) {
        m_segmentCount = 0;
        return;
    }
    for (int32_t j = 0; j < m_yCount; ++j) {
        for (int32_t i = 0; i < m_xCount; ++i) {
            const int32_t index = i + j * m_xCount;
            GridSegment& segment = m_gridSegments[index];
            // Bounds are inclusive at both ends. With m_xSize 99, column 0 covers tiles 1 to 64
            // and column 1 starts at 65 and is cut from 128 to 99.
            segment.m_x0 = 1 + kSegmentTiles * i;
            segment.m_x1 = std::min(segment.m_x0 + kSegmentTiles - 1, m_xSize);
            segment.m_y0 = 1 + kSegmentTiles * j;
            segment.m_y1 = std::min(segment.m_y0 + kSegmentTiles - 1, m_ySize);
            char name[32];
            // The index makes each segment's name, and the resource id computed from it, distinct
            // within the grid. The longest int still fits: 15 + 11 + 1 characters and the
            // terminator take 28 of 32 bytes.
            std::snprintf(name, sizeof name, "*blueprintgrid_%d*", int(index));
            InitializeShader(segment.GetERShader(), name);
        }
    }
    // The flag is shared by successive grids and an earlier one may have cleared it, while these
    // textures are new and still unpainted.
    m_bGridModeHasChanged = true;
    BuildTextures();
}

BluePrintGrid::~BluePrintGrid()
{
    delete[] m_gridSegments;
}

const GridSegment* BluePrintGrid::GetSegment(int32_t index) const
{
    return index >= 0 && index < m_segmentCount ? &m_gridSegments[index] : nullptr;
}

void BluePrintGrid::SetObjectInHand(cXObject* object)
{
    // Only the pointer is kept and BuildTextures calls through it, so it must be replaced or set
    // to null before the object is destroyed.
    m_pObjectInHand = object;
    m_bGridModeHasChanged = true;
}

void BluePrintGrid::ResetForTest()
{
    m_pObjectInHand = nullptr;
    m_bGridModeHasChanged = true;
}

void BluePrintGrid::InitializeShader(ERShader* shader, const char* name)
{
    // The palette is refilled with the same values for each segment. It comes before the early
    // return, so it is filled even without a shader or graphics.
    for (int32_t c = 0; c < kColorCount; ++c) {
        uint8_t rgba[4] = {m_Colors[c][0], m_Colors[c][1], m_Colors[c][2], m_Colors[c][3]};
        // Scales alpha from 0..255 to the texture format's own range, rounding down. Were the full
        // value 128, an alpha of 63 would become 63 * 128 / 255 = 31.
        rgba[3] = uint8_t(uint32_t(rgba[3]) * TextureUtils::s_fullAlphaValue / 255u);
        TextureUtils::ArrayToColor32(rgba, &m_Palette[c]);
    }
    if (!shader || !_pGfx) return;
    ETextureDef def;
    def.xsize = kSegmentTiles;
    def.ysize = kSegmentTiles;
    def.imageFormat = kGridImageFormat;
    def.bitsPerImagePixel = 32;
    def.flags |= kGridTextureFlags;
    def.name = name;
    ETexture* const texture = _pGfx->CreateTexture(def);
    if (!texture) return;
    const uint32_t id = EResourceManager::CalcId(name, true);
    shader->CreateEShaderForTexture(texture);
    shader->SetResSize(kShaderResSize);
    shader->SetResId(id);
    // The texture keeps the size the shader gave it, its bytes (64 x 64 x 4),
    // so the texture accounting sees what the grid really holds.
    if (shader->GetRTextureCount() > 0 && shader->GetRTextureForRenderPass(0))
        shader->GetRTextureForRenderPass(0)->SetResId(id);
    if (EShader* const device = shader->GetShader()) device->ClearZTest();
    _shaderman.AddResource(shader, id);
}

void BluePrintGrid::BuildTextures()
{
    // With empty hands the flag stays set, so the rebuild is put off until an object is picked up
    // and is not lost.
    if (!m_pObjectInHand || !m_bGridModeHasChanged) return;
    m_bGridModeHasChanged = false;
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    // The rule depends on the object alone, so it is chosen once and applied to each tile.
    const bool buildable =
        m_pObjectInHand->IsMultiTile() || m_pObjectInHand->GetDef().Get<ObjDefinitionLayout::type>() == kBuildableRuleType;
    for (int32_t s = 0; s < m_segmentCount; ++s) {
        const GridSegment& segment = m_gridSegments[s];
        ETexture* const texture = SegmentTexture(segment);
        if (!texture) continue;
        // The returned state must go back to PostUpdateEnd after the update, so that the texture's
        // layout can be restored.
        const bool wasSwizzled = TextureUtils::PrepareTextureForUpdateBegin(texture);
        texture->UpdateBegin(E_TEXUPDATE_READWRITE);
        int pitchX = 0;
        int pitchY = 0;
        uint8_t* const pixels = texture->UpdateMipLevel(0, pitchX, pitchY);
        const uint32_t rowBytes = uint32_t(texture->GetXSize()) * kBytesPerPixel;
        // A reported pitch is used only if it holds a full row. For a 64-wide texture a row is 256
        // bytes: a pitch of 320 is kept, while 0 falls back to 256.
        const uint32_t pitch = pitchX > 0 && uint32_t(pitchX) >= rowBytes ? uint32_t(pitchX) : rowBytes;
        // A segment never spans more than its texture; the check guards a
        // texture the device made smaller than asked.
        const bool fits = segment.m_x1 - segment.m_x0 < texture->GetXSize() &&
                          segment.m_y1 - segment.m_y0 < texture->GetYSize() &&
                          (pitchY <= 0 || segment.m_y1 - segment.m_y0 < pitchY);
        if (pixels && fits) {
            for (int32_t x = segment.m_x0; x <= segment.m_x1; ++x) {
                for (int32_t y = segment.m_y0; y <= segment.m_y1; ++y) {
                    // The axes swap here, because the grid's x is the lot's tile y. Passing x
                    // first would test the mirrored tile.
                    const CTilePt tile(y, x, 0);
                    const bool passes = buildable ? world->IsBuildable(tile) : world->IsPlaceable(tile);
                    // Offsets count from the segment's own corner. In a segment starting at x 65,
                    // y 1, with a pitch of 256, tile x 67, y 3 lands at 2 * 256 + 2 * 4 = 520.
                    uint8_t* const texel =
                        pixels + size_t(y - segment.m_y0) * pitch + size_t(x - segment.m_x0) * kBytesPerPixel;
                    StoreBE32(texel, m_Palette[passes ? kClear : kRed]);
                }
            }
        }
        // Runs even when nothing was written, since the update begun above has to be closed.
        texture->UpdateEnd();
        TextureUtils::PostUpdateEnd(texture, wasSwizzled);
    }
}

void BluePrintGrid::Draw(ERC* rc)
{
    if (!m_pObjectInHand || !rc) return;
    BuildTextures();
    const EHouse* const house = GetULMGlobals()->_pCurHouse;
    const float z = InteractorVisualizer::GetGridDrawOffset(house ? house->GetLotNum() : 0);
    for (int32_t s = 0; s < m_segmentCount; ++s) {
        const GridSegment& segment = m_gridSegments[s];
        ERShader* const shader = segment.GetERShader();
        if (!shader) continue;
        const float x0 = float(segment.m_x0);
        // The last tile is inclusive, so its far edge lies one unit further; without this the quad
        // would miss a row of tiles.
        const float x1 = float(segment.m_x1 + 1);
        const float y0 = float(segment.m_y0);
        const float y1 = float(segment.m_y1 + 1);
        // Only the used part of the texture is mapped. Tiles 65 to 99 are 35 wide, so u ends at 35
        // / 64 and one texel still covers exactly one tile.
        const float u = float(segment.m_x1 - segment.m_x0 + 1) / float(kSegmentTiles);
        const float v = float(segment.m_y1 - segment.m_y0 + 1) / float(kSegmentTiles);
        // Corner order suits a triangle strip: the second and third corners form the diagonal
        // shared by both triangles.
        const float corners[4][4] = {{x0, y0, 0.0f, 0.0f}, {x1, y0, u, 0.0f}, {x0, y1, 0.0f, v}, {x1, y1, u, v}};
        EGEVert verts[4] = {};
        for (int32_t k = 0; k < 4; ++k) {
            verts[k].vModel = EVec4(corners[k][0], corners[k][1], z, 1.0f);
            verts[k].normal[2] = 127;
            verts[k].tc = EVec4(corners[k][2], corners[k][3], 0.0f, 0.0f);
            verts[k].color[0] = verts[k].color[1] = verts[k].color[2] = 255;
            verts[k].color[3] = 128;
        }
        shader->Select(rc, 0);
        rc->TriStrip(verts, 4);
    }
}

}  // namespace InteractorModule
