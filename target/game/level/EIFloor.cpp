// The floor drawable: its pool, registry, drawing, lighting and the module
// calls the house and the hub make. The builder is EIFloorBuilder.cpp, the
// shader table and the floor budget EFloorShdTbl.cpp.
#include "target/game/level/EIFloor.h"

#include "common/base/core/EMat4.h"
#include "common/base/tovalloc/FastAllocPool.h"
#include "common/base/tovalloc/HeapPoison.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "platform/os/OSCache.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/RoomManager.h"

#include <algorithm>
#include <cmath>
#include <new>

ESTORABLE_DEFINE(EIFloor)

void EIFloor::Destruct(void* p)
{
    // Runs the destructor alone; the memory is not given back here.
    if (p) static_cast<EIFloor*>(p)->~EIFloor();
}

TRedBlackTree<uint32_t, EIFloor*> EIFloor::m_floors;
FastAllocPool* g_eIFloorAllocPool = nullptr;
void* g_pFloorAllocPoolBuffer = nullptr;

namespace {

constexpr float kSkipAlpha = 0.05f;
constexpr float kCeilingHeight = 3.0f;
constexpr float kFloorMipMapShift = 0.2f;
constexpr uint8_t kLitAlpha = 128;
constexpr float kColourScale = 128.0f;

// Shared by every floor: one floor is lit at a time.
EVec3 s_floorLightBuffer[EIFloor::kLightSide * EIFloor::kLightSide];

const EMat4& FloorIdentity()
{
    static const EMat4 m = EMat4().Id();
    return m;
}

const EMat4& CeilingLift()
{
    static const EMat4 m = EMat4().Translate(0.0f, 0.0f, kCeilingHeight);
    return m;
}

// Clamped before the cast, since converting a float that does not fit is undefined: 300 gives 255,
// 127.9 gives 127 and -4 gives 0.
uint8_t FloorColourByte(float v)
{
    const float c = std::min(255.0f, v);
    return c <= 0.0f ? 0 : uint8_t(int32_t(c));
}

EVec3 TimesEach(const EVec3& a, const EVec3& b) { return EVec3(a.x * b.x, a.y * b.y, a.z * b.z); }

bool BlendsWithRain(ERShader* shader)
{
    EShader* const s = shader ? shader->GetShader() : nullptr;
    return s && s->HasPass(0) && s->GetShaderDef().rp[0].blendSettings == 1;
}

}  // namespace

// Being noexcept, a null result makes the new expression skip the constructor and yield null, so
// whoever makes a floor must test for it.
void* EIFloor::operator new(size_t size) noexcept
{
    if (!g_eIFloorAllocPool || size > g_eIFloorAllocPool->GetBlockSize()) return nullptr;
    void* const p = g_eIFloorAllocPool->Alloc();
    if (p) ++m_nAlloced;
    return p;
}

void EIFloor::operator delete(void* p) noexcept
{
    if (!p || !g_eIFloorAllocPool) return;
    g_eIFloorAllocPool->Free(p);
    --m_nAlloced;
}

void EIFloor::CreatePool()
{
    if (g_eIFloorAllocPool) return;
    // Rounded up to a multiple of 16, so blocks laid end to end keep that alignment: 100 bytes
    // would take 112.
    const uint32_t block = (uint32_t(sizeof(EIFloor)) + 15u) & ~15u;
    g_pFloorAllocPoolBuffer = MainHeap() ? MainHeap()->MallocWrapper(block * kPoolFloors, 0) : nullptr;
    if (!g_pFloorAllocPoolBuffer) return;
    g_eIFloorAllocPool = new (std::nothrow) FastAllocPool("EIFloor", g_pFloorAllocPoolBuffer, block, kPoolFloors);
    if (g_eIFloorAllocPool) return;
    // Without the pool object the buffer goes back, so that a later call can start afresh.
    MainHeap()->Free(g_pFloorAllocPoolBuffer);
    g_pFloorAllocPoolBuffer = nullptr;
}

EIFloor::EIFloor()
{
    m_instanceFlags &= ~EInstance::kModelInstance;
    m_instanceFlags |= kFloorFlag;
}

EIFloor::~EIFloor() { Cleanup(); }

// The floor leaves its level before its groups are freed. The lists end up null, so the destructor
// finds none to free twice after an explicit call.
void EIFloor::Cleanup()
{
    if (m_pLevel) m_pLevel->RemoveInstance(this);
    DeleteGroups();
    delete[] m_vertexSpans;
    m_vertexSpans = nullptr;
    m_numVertexSpans = 0;
}

void EIFloor::DeleteGroups()
{
    while (EFloorTileGroup* const g = m_tileGroups) {
        // The head moves on before the group is deleted, as its link goes with it.
        m_tileGroups = g->m_next;
        for (int32_t i = 0; i < g->m_numStrips; ++i)
            if (_pGfx && g->m_strips[i].m_vertexData) _pGfx->FreeVertexData(g->m_strips[i].m_vertexData);
        delete[] g->m_strips;
        if (_pGfx && g->m_dl) _pGfx->Destroy(g->m_dl);
        if (g->m_shaderResource) g->m_shaderResource->DelRef();
        delete g;
    }
}

uint32_t EIFloor::VisibilityTest(E3DWindow& window) { return uint32_t(window.Test(m_boundingBox)); }

void EIFloor::Draw(ELevelDrawData& data)
{
    ERC* const rc = data.prc;
    if (!rc) return;
    bool drew = false;
    for (EFloorTileGroup* g = m_tileGroups; g; g = g->m_next) {
        float alpha = 1.0f;
        const EMat4* m = &FloorIdentity();
        ERShader* shader = g->m_shaderResource;
        if (m_isCeilingDrawPass) {
            shader = m_sCeilingShader;
            // In the ceiling pass a group that is no ceiling gets alpha 0 and so falls to the skip
            // test below; ceilings are the same tiles lifted by the ceiling height.
            alpha = g->m_isCeiling ? m_ceilingOpacity : 0.0f;
            if (g->m_isCeiling) m = &CeilingLift();
        }
        if (alpha <= kSkipAlpha) continue;
        if (shader) shader->Select(rc, 0);
        rc->DisableGeometryModes(8);
        ERLevel* const level = m_pLevel;
        // For a shader that blends, the level's rain blend replaces the alpha, the ceiling's
        // opacity included; the skip test has already used the opacity.
        if (GetULMGlobals()->_pCurHouse && level && BlendsWithRain(shader))
            rc->SetAlpha(level->m_rainBlend);
        else
            rc->SetAlpha(alpha);
        data.ModelMatrix(m);
        rc->SetMipMap(kFloorMipMapShift, 0);
        rc->DisplayList(g->m_dl);
        drew = true;
    }
    // The shaders went to the context past the drawing state's cache.
    if (drew) data.DirtyShader();
}

void EIFloor::DrawStencil(ELevelDrawData& data, int value)
{
    ERC* const rc = data.prc;
    if (!rc) return;
    // The matrix and texture are set on the context directly, so the drawing state is told that
    // its own record of matrix and shader no longer holds.
    data.DirtyModelMatrix();
    rc->ModelMatrixId();
    rc->Texture(nullptr, 0);
    rc->Stencil(2, 0, value);
    for (EFloorTileGroup* g = m_tileGroups; g; g = g->m_next) rc->DisplayList(g->m_dl);
    rc->Stencil(0, 0, 0);
    data.DirtyShader();
}

// Sets no matrix, shader or alpha: the lists draw with whatever the caller has set up.
void EIFloor::DrawShadow(ELevelDrawData& data)
{
    if (!data.prc) return;
    for (EFloorTileGroup* g = m_tileGroups; g; g = g->m_next) data.prc->DisplayList(g->m_dl);
}

// Works in two steps: the room's point lights are summed per vertex into the shared buffer, then
// each group scales the sums by its material and writes the strips' colours.
void EIFloor::DoLightingCalculation()
{
    ERLevel* const level = m_pLevel;
    if (!level) return;
    const int32_t room = GetLightRoomID(uint16_t(m_roomID & 0xFFFF));
    const ELightGrid& grid = level->m_lightGrid;
    EVec3 ambient(0.0f);
    EVec3 directional(0.0f);
    if (const ELightGrid::RoomData* const data = grid.GetRoomData(room)) {
        if (data->m_ambient.m_light) ambient = data->m_ambient.m_color;
        const int32_t strongest = data->GetStrongestDirectionalLightIndex();
        if (strongest >= 0) {
            const ELightGrid::LightData& d = data->m_directional[strongest];
            // The floor faces up, so only the downward part of the direction counts: a z of -0.8
            // gives 0.8 of the colour, and a light pointing up gives none.
            directional = d.m_color * std::max(0.0f, -d.m_position.z);
        }
    }

    // The buffer is not cleared between floors, so the spans must cover the strips' vertices; one
    // left out would show an earlier floor's light.
    for (int32_t i = 0; i < m_numVertexSpans; ++i) {
        const EFloorVertexSpan& span = m_vertexSpans[i];
        if (span.m_row >= kLightSide) continue;
        for (int32_t k = span.m_start; k <= span.m_end && k < kLightSide; ++k) {
            const EVec3 p(float(k), float(span.m_row), 0.0f);
            EVec3 light(0.0f);
            const int16_t* const ids = grid.GetLightsAtLocation(p, room);
            for (int32_t l = 0; l < ELightGrid::kLightsPerSlot && ids[l] != -1; ++l) {
                const ELightGrid::LightData* const src = grid.GetLight(ids[l]);
                if (!src) continue;
                const EVec3 d(src->m_position.x - p.x, src->m_position.y - p.y, src->m_position.z);
                const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
                // The console's estimate is a fixed result here: the exact
                // reciprocal root. A light on the vertex itself adds nothing.
                if (!(lengthSq > 0.0f)) continue;
                // A light 3 up and 4 aside is 5 away, so the cosine is 0.6; with a radius of 2.5
                // the reach is 0.5 and the falloff 0.25, which adds 0.15 of its colour.
                const float s = 1.0f / std::sqrt(lengthSq);
                const float cosine = std::max(0.0f, src->m_position.z * s);
                const float reach = src->m_radius * s;
                const float att = std::min(1.0f, reach * reach);
                light = light + src->m_color * (cosine * att);
            }
            s_floorLightBuffer[span.m_row * kLightSide + k] = light;
        }
    }

    for (EFloorTileGroup* g = m_tileGroups; g; g = g->m_next) {
        EShader* const shader = g->m_shaderResource ? g->m_shaderResource->GetShader() : nullptr;
        EVec3 diffuse(1.0f), ambientMat(1.0f);
        if (shader) {
            const EMaterial& mat = shader->GetMaterial();
            diffuse = EVec3(mat.vDiffuseColor.x, mat.vDiffuseColor.y, mat.vDiffuseColor.z);
            ambientMat = EVec3(mat.vAmbientColor.x, mat.vAmbientColor.y, mat.vAmbientColor.z);
        }
        // Full light on a white material gives 128, so light up to nearly twice that strength fits
        // before the byte is cut at 255.
        const EVec3 base = (TimesEach(ambientMat, ambient) + TimesEach(diffuse, directional)) * kColourScale;
        const EVec3 scale = diffuse * kColourScale;
        for (int32_t i = 0; i < g->m_numStrips; ++i) {
            EFloorTileStrip& strip = g->m_strips[i];
            uint8_t* colour = strip.Colours();
            if (!colour) continue;
            // The walk follows the order in which the colours are stored, so the pointer moves on
            // for vertices outside the buffer too; they get the base light alone.
            strip.m_strip.ForEachVertex([&](int32_t row, int32_t col) {
                const bool inBuffer = row >= 0 && row < kLightSide && col >= 0 && col < kLightSide;
                const EVec3 l = inBuffer ? s_floorLightBuffer[row * kLightSide + col] : EVec3(0.0f);
                colour[0] = FloorColourByte(base.x + l.x * scale.x);
                colour[1] = FloorColourByte(base.y + l.y * scale.y);
                colour[2] = FloorColourByte(base.z + l.z * scale.z);
                colour[3] = kLitAlpha;
                colour += 4;
            });
            // The processor wrote through its cache, and the graphics chip reads main memory. The
            // flushes do not wait; the one sync at the end does so for all strips.
            DCFlushRangeNoSync(strip.m_vertexData, uint32_t(strip.m_vertexDataSize));
        }
    }
    PPCSync();
}

bool EIFloor::TestCreateFloors() { return EFloorShdTblNode::PreviewTable(); }

void EIFloor::DestroyFloors()
{
    // Floors go before the pool, because operator delete hands their blocks back to it; the buffer
    // goes last, as the pool lies over it.
    for (auto it = m_floors.Head(); it; it = m_floors.Next(it))
        if (EIFloor* const floor = m_floors.GetValue(it)) floor->SafeDelete();
    m_floors.RemoveAll();
    if (g_eIFloorAllocPool && g_pFloorAllocPoolBuffer) {
        // The pool marks its free blocks unreadable for the sanitizers; the
        // heap reads the whole block it takes back.
        const size_t bytes = size_t(g_eIFloorAllocPool->GetBlockSize()) * g_eIFloorAllocPool->GetBlockCount();
        Ov::Allocator::UnpoisonMemory(g_pFloorAllocPoolBuffer, bytes);
    }
    delete g_eIFloorAllocPool;
    g_eIFloorAllocPool = nullptr;
    if (g_pFloorAllocPoolBuffer && MainHeap()) MainHeap()->Free(g_pFloorAllocPoolBuffer);
    g_pFloorAllocPoolBuffer = nullptr;
}

void EIFloor::LoadCeilingShader()
{
    // One reference is held however often this is called, matching the single release in
    // UnloadCeilingShader.
    if (m_sCeilingShader) return;
    m_sCeilingShader = _shaderman.AddRef(kCeilingShaderID, nullptr, 0);
}

void EIFloor::UnloadCeilingShader()
{
    if (!m_sCeilingShader) return;
    m_sCeilingShader->DelRef();
    // Null lets a later load take a new reference, and makes Draw leave out the shader selection
    // in the ceiling pass.
    m_sCeilingShader = nullptr;
}
