// A sub-model shader's drawing and upkeep: its retained display list
// recorded from the strips, the shader resource it holds, its texture
// coordinates transformed in place, and the release of every array.
#include "common/engine/graphics/ESubModel.h"

#include "common/base/core/Numeric.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ESMSVertexData.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/EShaderDef.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"

#include <cstring>

namespace {

// Keeps one shader's share of a sub-model: strips of vertex arrays, a counted shader resource, and
// a retained display list recorded from the strips. AddStrip and assignment fill the strips,
// Record turns them into the list, and DrawGeometry replays it. TransformModelUV changes
// coordinates in place and records again, unless the model has a morph target. m_flags decides the
// element type and size of the arrays, so it has to be set before strips are added and must keep
// matching them afterwards.
constexpr float kFixedOne = 4096.0f;

// A shader the resource names as current takes precedence over the resource itself. Null stands
// for no resource, no shader or no passes, and both callers treat it as having no first pass.
const EShaderRenderPassDef* FirstPass(const ERShader* resource)
{
    const ERShader* const current = resource && resource->GetCurrentShader() ? resource->GetCurrentShader() : resource;
    const EShader* const shader = current ? current->GetShader() : nullptr;
    if (!shader || shader->GetShaderDef().rp.GetSize() < 1) return nullptr;
    return &shader->GetShaderDef().rp[0];
}

template <class T>
T* CopyVertexData(const T* from, uint64_t bytes)
{
    if (!from) return nullptr;
    auto* const to = static_cast<T*>(ESMSAllocVertexData(bytes));
    if (to) std::memcpy(to, from, size_t(bytes));
    return to;
}

// The index i counts single components, not pairs. Fixed-point values hold 4096 to the unit, so a
// raw 2048 reads as 0.5.
float TexcoordAt(const void* tcs, uint32_t i, bool intVerts)
{
    if (intVerts) return float(static_cast<const int16_t*>(tcs)[i]) * (1.0f / kFixedOne);
    return static_cast<const float*>(tcs)[i];
}

void SetTexcoordAt(void* tcs, uint32_t i, float value, bool intVerts)
{
    if (intVerts) static_cast<int16_t*>(tcs)[i] = ConsoleFloatToS16(kFixedOne * value);
    else static_cast<float*>(tcs)[i] = value;
}

}  // namespace

ESubModelShader::~ESubModelShader()
{
    Deallocate();
    m_strips.Deallocate();
}

ESubModelShader& ESubModelShader::operator=(const ESubModelShader& other)
{
    if (this == &other) return *this;
    Deallocate();
    m_bMainHeapAlloc = other.m_bMainHeapAlloc;
    m_shaderId = other.m_shaderId;
    m_flags = other.m_flags;
    m_pParent = other.m_pParent;
    m_textureDensity = other.m_textureDensity;
    m_treeAABB = other.m_treeAABB;
    m_depth = other.m_depth;
    m_quadrant = other.m_quadrant;
    m_xscale = other.m_xscale;
    m_yscale = other.m_yscale;
    m_offset = other.m_offset;
    m_subModelShaderId = other.m_subModelShaderId;
    m_pRShader = other.m_pRShader;
    if (m_pRShader) m_pRShader->AddRef();
    for (int32_t i = 0; i < other.m_strips.GetSize(); ++i) {
        const ESMSStrip& from = other.m_strips[i];
        ESMSStrip* const to = AddStrip(from.nVerts);
        if (!to) break;
        std::memcpy(to->vertPositions, from.vertPositions, size_t(from.nPositions) * ESMSPositionBytes(m_flags));
        to->nPositions = from.nPositions;
        // AddStrip made this array nVerts long, but a collapsed source can hold fewer normals, so
        // it is swapped for one of the source's own length.
        ESMSFreeVertexData(to->vertNormals);
        to->vertNormals = CopyVertexData(from.vertNormals, uint64_t(from.nNormals) * 4);
        to->nNormals = from.nNormals;
        ESMSFreeVertexData(to->vertTcs);
        to->vertTcs = CopyVertexData(static_cast<const uint8_t*>(from.vertTcs), uint64_t(from.nTcs) * ESMSTexcoordBytes(m_flags));
        to->nTcs = from.nTcs;
        to->stripLength = from.stripLength;
    }
    return *this;
}

// Builds the strip in a local first, allocating only the arrays m_flags asks for, and adds it only
// when they all exist. Returns null on failure; otherwise a pointer into m_strips, to be used
// before that array is changed again.
ESMSStrip* ESubModelShader::AddStrip(uint32_t nVerts)
{
    ESMSStrip strip;
    strip.nVerts = strip.nPositions = nVerts;
    strip.stripLength = uint16_t(nVerts);
    strip.vertPositions = ESMSAllocVertexData(uint64_t(nVerts) * ESMSPositionBytes(m_flags));
    if (m_flags & kNormals) {
        strip.vertNormals = static_cast<int8_t*>(ESMSAllocVertexData(uint64_t(nVerts) * 4));
        strip.nNormals = nVerts;
    }
    if (m_flags & kTexcoords) {
        strip.vertTcs = ESMSAllocVertexData(uint64_t(nVerts) * ESMSTexcoordBytes(m_flags));
        strip.nTcs = nVerts;
    }
    const bool complete = strip.vertPositions && (strip.vertNormals || !(m_flags & kNormals)) &&
                          (strip.vertTcs || !(m_flags & kTexcoords));
    const int32_t before = m_strips.GetSize();
    if (complete) m_strips.Add(strip);
    // An unchanged size means either an incomplete strip or a failed Add. The local still owns its
    // arrays then, so they are freed here, positions included.
    if (m_strips.GetSize() == before) {
        DeallocateStripData(&strip, false);
        return nullptr;
    }
    return &m_strips[before];
}

// Integer positions come back in raw units, without the 1/4096 scaling that GetStripVertex
// applies: a stored 8192 returns 8192.0 here and 2.0 there. vert indexes the position array
// directly, not the strip's index list.
EVec3 ESubModelShader::GetPosition(const ESMSStrip& strip, uint32_t vert) const
{
    if (m_flags & kIntVerts) {
        const int16_t* const p = static_cast<const int16_t*>(strip.vertPositions) + vert * 4;
        return {float(p[0]), float(p[1]), float(p[2])};
    }
    const float* const p = static_cast<const float*>(strip.vertPositions) + vert * 4;
    return {p[0], p[1], p[2]};
}

// Expects the raw units GetPosition returns. Integer storage drops the fraction, so 12.9 is stored
// as 12, and values must fit in a signed 16-bit element. The fourth element of each position is
// left as it was.
void ESubModelShader::SetPosition(ESMSStrip& strip, uint32_t vert, const EVec3& v)
{
    if (m_flags & kIntVerts) {
        int16_t* const p = static_cast<int16_t*>(strip.vertPositions) + vert * 4;
        for (int i = 0; i < 3; ++i) p[i] = int16_t(v[i]);
        return;
    }
    float* const p = static_cast<float*>(strip.vertPositions) + vert * 4;
    for (int i = 0; i < 3; ++i) p[i] = v[i];
}

const ERModel* ESubModelShader::Model() const { return m_pParent ? m_pParent->m_pParent : nullptr; }

// Unlike the other overload, this one records the vertex morph entries as well. It takes the wall
// mode and x range from d, and a null d means no wall.
void ESubModelShader::BuildDisplayList(ESMBuildDisplayListData* d)
{
    const bool wall = d && d->pMdfData && d->pMdfData->isWall;
    Record(m_strips, true, true, wall, d ? d->minX : 0.0f, d ? d->maxX : 0.0f);
    const EShaderRenderPassDef* const pass = FirstPass(m_pRShader);
    // Set but not cleared here, so one d passed through several shaders keeps the alpha pass found
    // in an earlier one.
    if (d && pass && pass->IsAlphaPass()) d->blHasAlphaShader_out = true;
}

void ESubModelShader::BuildDisplayList(bool, const char*, bool wallMode, float minX, float maxX)
{
    Record(m_strips, false, true, wallMode, minX, maxX);
}

void ESubModelShader::Record(TArray<ESMSStrip, TArrayERModelAllocator>& strips, bool vertexMorph, bool modulation,
                             bool wallMode, float minX, float maxX)
{
    // The old list goes first, so when there is no graphics object or Open fails, m_pDL stays null
    // rather than keeping an outdated list.
    DeallocateDisplayList(true);
    ERC* const rc = _pGfx ? _pGfx->Open(RC_RETAINED) : nullptr;
    if (!rc) return;
    const EShaderRenderPassDef* const pass = FirstPass(m_pRShader);
    const uint8_t gen = pass ? pass->textureGen : 0;
    if (modulation) rc->EnableColorModulation(pass && gen != 0 && gen != 2 && gen != 3);
    if (vertexMorph) {
        for (int32_t i = 0; i < strips.GetSize(); ++i) CreateVertexMorphRCPrimitive(strips[i].stripLength, rc, &strips[i]);
        rc->VertexMorphAndSyncCacheEnd();
    }
    for (int32_t i = 0; i < strips.GetSize(); ++i) {
        ESMSStrip& strip = strips[i];
        if (strip.matricesDL) {
            for (int j = 0; j < strip.cMatrices; ++j) rc->ModelMatrixIndex(j, strip.mIndices[j]);
        }
        // CreateRCPrimitive hands over vertWeights, so the weights must be rebuilt before it runs.
        if (wallMode) RebuildWallWeights(strip, minX, maxX);
        CreateRCPrimitive(strip.stripLength, rc, &strip);
    }
    if (modulation) rc->EnableColorModulation(false);
    m_pDL = _pGfx->Close(rc);
}

void ESubModelShader::CreateVertexMorphRCPrimitive(unsigned c, ERC* rc, ESMSStrip* s) const
{
    const bool allDeltas = s->vertMorphDeltas[0] && s->vertMorphDeltas[1] && s->vertMorphDeltas[2] && s->vertMorphDeltas[3];
    if (c < 3 || !allDeltas || !(m_flags & kIntVerts) || (m_flags & kIndexed)) return;
    rc->VertexMorphAndSyncCache(int(s->nVerts), static_cast<const short*>(s->vertPositions), s->vertMorphDeltas);
}

// Returns two less than the vertex count, as each vertex after the second adds a triangle: 10
// vertices make 8. A length c under 3 cannot form one and records nothing.
int ESubModelShader::CreateRCPrimitive(unsigned c, ERC* rc, ESMSStrip* s) const
{
    if (c < 3) return 0;
    const bool dual = (m_flags & kTwoTexcoordSets) != 0;
    short** const deltas = s->vertMorphDeltas[0] ? s->vertMorphDeltas : nullptr;
    if (m_flags & kIntVerts) {
        const auto* const xyz = static_cast<const short*>(s->vertPositions);
        const auto* const uv = static_cast<const short*>(s->vertTcs);
        if (m_flags & kIndexed) {
            rc->TriStripDLRef(s->pOther, int(s->dlsize), int(s->nVerts), xyz, uv, s->vertColors, s->vertNormals, dual,
                              (m_flags & kColorsFromNormals) != 0);
        } else {
            const ERModel* const model = Model();
            // The strip's full matrix count is used only when the owning model is fully animated;
            // otherwise, or with no model, it is a single weight.
            const uint8_t weights = model && model->m_shouldFullyAnimate ? s->cMatrices : 1;
            rc->TriStripRefNumWeights(int(s->nVerts), xyz, uv, s->vertColors, s->vertNormals, weights, s->vertWeights,
                                      deltas, dual);
        }
    } else {
        const auto* const xyz = static_cast<const float*>(s->vertPositions);
        const auto* const uv = static_cast<const float*>(s->vertTcs);
        if (m_flags & kIndexed) {
            rc->TriStripDLRef(s->pOther, int(s->dlsize), int(s->nVerts), xyz, uv, s->vertColors, s->vertNormals, dual);
        } else {
            rc->TriStripRef(int(s->nVerts), xyz, uv, s->vertColors, s->vertNormals, s->vertWeights, deltas, dual);
        }
    }
    return int(s->nVerts) - 2;
}

// A wall piece leans from its first two matrices at minX to the other two
// at maxX; the weights are rebuilt from each position's raw x.
void ESubModelShader::RebuildWallWeights(ESMSStrip& strip, float minX, float maxX) const
{
    auto* const weights = static_cast<uint8_t*>(ESMSAllocVertexData(uint64_t(strip.nPositions) * 4));
    if (!weights) return;
    const float range = maxX - minX;
    for (uint32_t v = 0; v < strip.nPositions; ++v) {
        float w = range != 0.0f ? (GetPosition(strip, v).x - minX) / range : 0.0f;
        w = w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
        // Each row splits 255 between its two halves: with minX 0 and maxX 100, an x of 20 gives w
        // = 0.2, b = 51 and the row 51, 51, 204, 204.
        const uint8_t b = ConsoleFloatToU8(255.0f * w);
        const uint8_t row[4] = {b, b, uint8_t(255 - b), uint8_t(255 - b)};
        std::memcpy(weights + 4 * v, row, 4);
    }
    ESMSFreeVertexData(strip.vertWeights);
    strip.vertWeights = weights;
}

// Only widens the range passed in, so the caller must seed both values and can run several shaders
// into one range. Values are in GetPosition's raw units, the same ones RebuildWallWeights compares
// against.
void ESubModelShader::GetMinMaxX(float* minX, float* maxX) const
{
    for (int32_t i = 0; i < m_strips.GetSize(); ++i) {
        for (uint32_t v = 0; v < m_strips[i].nPositions; ++v) {
            const float x = GetPosition(m_strips[i], v).x;
            if (x < *minX) *minX = x;
            if (x > *maxX) *maxX = x;
        }
    }
}

void ESubModelShader::DrawGeometry(ERC* rc) const
{
    rc->SetMipMap(m_textureDensity, 0);
    rc->DisplayList(m_pDL);
}

void ESubModelShader::Select(ERC* rc) const
{
    if (m_pRShader) m_pRShader->Select(rc, 0);
}

void ESubModelShader::SelectForShadowMask(ERC* rc) const
{
    if (m_pRShader) m_pRShader->SelectForShadowMask(rc);
}

void ESubModelShader::AddRefSubResources()
{
    if (m_shaderId != 0) m_pRShader = _shaderman.AddRef(m_shaderId, nullptr, 0);
}

// An id of 0 means there is no shader to hold and counts as success. On failure m_pRShader keeps
// its old value.
bool ESubModelShader::TryIncrementSubResources()
{
    if (m_shaderId == 0) return true;
    EResource* res = nullptr;
    if (!_shaderman.TryIncrementResource(m_shaderId, res)) return false;
    m_pRShader = static_cast<ERShader*>(res);
    return true;
}

void ESubModelShader::DelRefSubResources()
{
    if (m_pRShader) m_pRShader->DelRef();
    // Clearing the pointer makes a second call do nothing, so the reference is not dropped twice
    // when the destructor follows an explicit Deallocate.
    m_pRShader = nullptr;
}

void ESubModelShader::DeallocateDisplayList(bool flush)
{
    if (!m_pDL) return;
    if (_pGfx) {
        if (flush && _pGfx->NeedFlushToDestroy(m_pDL)) _pGfx->Flush();
        _pGfx->Destroy(m_pDL);
    }
    m_pDL = nullptr;
}

void ESubModelShader::DeallocateStripData(ESMSStrip* strip, bool bNotPositions)
{
    ESMSFreeVertexData(strip->pOther);
    ESMSFreeVertexData(strip->vertTcs);
    ESMSFreeVertexData(strip->vertNormals);
    ESMSFreeVertexData(strip->vertColors);
    ESMSFreeVertexData(strip->vertWeights);
    strip->pOther = nullptr;
    // RebuildGXDisplayList points vertIndices inside the list held by pOther, so it is cleared
    // here without being freed itself.
    strip->vertIndices = nullptr;
    strip->vertTcs = nullptr;
    strip->vertNormals = nullptr;
    strip->vertColors = nullptr;
    strip->vertWeights = nullptr;
    for (int16_t*& d : strip->vertMorphDeltas) {
        ESMSFreeVertexData(d);
        d = nullptr;
    }
    if (bNotPositions) return;
    ESMSFreeVertexData(strip->vertPositions);
    ESMSFreeVertexData(strip->vertFlags);
    strip->vertPositions = nullptr;
    strip->vertFlags = nullptr;
}

void ESubModelShader::FreeStripResource(bool bNotPositions)
{
    for (int32_t i = 0; i < m_strips.GetSize(); ++i) DeallocateStripData(&m_strips[i], bNotPositions);
    if (!bNotPositions) m_strips.Deallocate();
}

// The display list is destroyed first, with a flush if one is needed, before the arrays it was
// recorded from are freed.
void ESubModelShader::Deallocate()
{
    DeallocateDisplayList(true);
    DelRefSubResources();
    FreeMorphStripResource();
    FreeStripResource(false);
    FreeLatticeResource();
}

void ESubModelShader::TransformModelUV(const EVec2& scale, const EVec2& translate, uint32_t altShaderID,
                                       const EVec2& altScale, const EVec2& altTranslate, bool bIsWeldable,
                                       bool bTranslateFirstUV)
{
    const bool alt = m_shaderId == altShaderID;
    const EVec2& s = alt ? altScale : scale;
    const EVec2& t = alt ? altTranslate : translate;
    if (s.x == 1.0f && s.y == 1.0f && t.x == 0.0f && t.y == 0.0f) return;
    const bool intVerts = (m_flags & kIntVerts) != 0;
    const uint32_t components = ESMSTexcoordComponents(m_flags);
    for (int32_t i = 0; i < m_strips.GetSize(); ++i) {
        ESMSStrip& strip = m_strips[i];
        if (!strip.vertTcs) continue;
        for (uint32_t v = 0; v < strip.nTcs; ++v) {
            for (uint32_t c = 0; c < components; ++c) {
                const uint32_t at = v * components + c;
                // Components 0 and 1 form the first coordinate set, 2 and 3 the second. The second
                // is translated regardless, the first only with bTranslateFirstUV. Scaling comes
                // first: u = 0.5 with scale 2 and offset 0.25 gives 1.25.
                const bool translated = bTranslateFirstUV || c >= 2;
                const float value = (c % 2 == 0 ? s.x : s.y) * TexcoordAt(strip.vertTcs, at, intVerts);
                SetTexcoordAt(strip.vertTcs, at, translated ? value + (c % 2 == 0 ? t.x : t.y) : value, intVerts);
            }
        }
    }
    const ERModel* const model = Model();
    // The coordinates have already changed by this point; a model with a morph target skips only
    // the new recording.
    if (model && model->m_mdfData.morphTarget) return;
    BuildDisplayList(bIsWeldable, "", false, 0.0f, 0.0f);
}
