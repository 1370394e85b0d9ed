// Ray casts through a sub-model's strips: the cached triangle first, then
// the cached strip, then the rest, each triangle of a strip tested without
// regard to its winding. Only 16-bit indexed geometry is ever hit; the
// cached indices come from the caller and are checked before use.
#include "common/engine/graphics/ESubModel.h"

#include "common/base/core/ByteOrder.h"
#include "common/engine/graphics/EQuadTree.h"
#include "common/engine/graphics/RaycastLastHit.h"

namespace {

// Finds where a ray meets a sub-model by narrowing in stages: quad trees yield candidate shaders,
// each shader walks its strips, and each strip decodes its indexed vertices for the triangle test.
// A RaycastLastHit carries shader, strip and vertex from one call to the next, so a repeated cast
// can try its old triangle before searching. Each level fills in its own part of that record, and
// the parts only make sense together.
constexpr float kFixedScale = 1.0f / 4096.0f;

}  // namespace

bool ESubModelShader::GetStripVertex(const ESMSStrip& strip, int32_t vert, EVec3& out) const
{
    if ((m_flags & (kIntVerts | kIndexed)) != (kIntVerts | kIndexed) || !strip.vertIndices) return false;
    if (vert < 0 || uint32_t(vert) >= strip.nIndices) return false;
    // The stride counts 16-bit indices, not bytes, and the position index comes first in each
    // vertex: vertex 5 at stride 4 starts at byte 2 * 5 * 4 = 40.
    const uint16_t index = LoadBE16(strip.vertIndices + 2 * uint32_t(vert) * strip.indexStride);
    if (index >= strip.nPositions) return false;
    const int16_t* const p = static_cast<const int16_t*>(strip.vertPositions) + 4 * index;
    out = EVec3(float(p[0]) * kFixedScale, float(p[1]) * kFixedScale, float(p[2]) * kFixedScale);
    return true;
}

bool ESubModelShader::RaycastIntersectionStrip(ESMSStrip* strip, const EVec3& rayPos, const EVec3& rayDir,
                                               EVec3& hitPos, float& hitDist, bool bFirst,
                                               RaycastLastHit* lastHit) const
{
    // Vertex k overwrites slot k % 3, dropping the one three back, so each step decodes a single
    // vertex. At k = 4 the triangle is slots 2, 0 and 1, holding vertices 2, 3 and 4.
    EVec3 ring[3];
    if (!GetStripVertex(*strip, 0, ring[0]) || !GetStripVertex(*strip, 1, ring[1])) return false;
    bool hit = false;
    for (uint32_t k = 2; k < strip->nIndices; ++k) {
        GetStripVertex(*strip, int32_t(k), ring[k % 3]);
        if (!_RayTriIntersection(rayPos, rayDir, ring[(k - 2) % 3], ring[(k - 1) % 3], ring[k % 3], hitDist, hitPos,
                                 true)) {
            continue;
        }
        hit = true;
        if (lastHit) {
            lastHit->iVert = int32_t(k);
            if (strip->vertFlags) lastHit->polyFlags = strip->vertFlags[k];
        }
        if (bFirst) return true;
    }
    return hit;
}

bool ESubModelShader::RaycastIntersectionStripLast(ESMSStrip* strip, const EVec3& rayPos, const EVec3& rayDir,
                                                   EVec3& hitPos, float& hitDist, RaycastLastHit* lastHit) const
{
    // An iVert of 0 means no triangle is cached, since the strip walk records a triangle by its
    // last vertex, which is at least 2.
    if (!lastHit || !lastHit->bReallyHit || lastHit->iVert == 0) return false;
    EVec3 v[3];
    for (int k = 0; k < 3; ++k) {
        if (!GetStripVertex(*strip, lastHit->iVert - 2 + k, v[k])) return false;
    }
    return _RayTriIntersection(rayPos, rayDir, v[0], v[1], v[2], hitDist, hitPos, true);
}

bool ESubModelShader::RaycastIntersection(const EVec3& rayPos, const EVec3& rayDir, EVec3& hitPos, float& hitDist,
                                          bool bFirst, bool bIgnoreLast, RaycastLastHit* lastHit)
{
    const int32_t cached = lastHit && !bIgnoreLast ? lastHit->iStrip : -1;
    if (cached >= 0 && cached < m_strips.GetSize()) {
        ESMSStrip* const strip = &m_strips[cached];
        // A hit here leaves iStrip alone because it already names this strip. The scan passes true
        // for bFirst, so the cached strip settles for its first hit whatever the caller asked.
        if (RaycastIntersectionStripLast(strip, rayPos, rayDir, hitPos, hitDist, lastHit) ||
            RaycastIntersectionStrip(strip, rayPos, rayDir, hitPos, hitDist, true, lastHit)) {
            return true;
        }
    }
    bool hit = false;
    for (int32_t i = 0; i < m_strips.GetSize(); ++i) {
        if (i == cached) continue;
        if (!RaycastIntersectionStrip(&m_strips[i], rayPos, rayDir, hitPos, hitDist, bFirst, lastHit)) continue;
        hit = true;
        if (lastHit) lastHit->iStrip = i;
        if (bFirst) return true;
    }
    return hit;
}

bool ESubModel::RaycastIntersection(const EVec3& rayPosUnmodified, const EVec3& rayPos, const EVec3& rayDir,
                                    EVec3& hitPos, float& hitDist, bool bFirst, bool bIgnoreLast,
                                    RaycastLastHit* lastHit)
{
    const int32_t cached = lastHit && !bIgnoreLast ? lastHit->iSubModelShader : -1;
    if (cached >= 0 && cached < m_subModelShaders.GetSize() &&
        m_subModelShaders[cached].RaycastIntersection(rayPos, rayDir, hitPos, hitDist, bFirst, false, lastHit)) {
        return true;
    }
    bool hit = false;
    TArray<ESubModelShader*> candidates;
    for (auto it = m_quadTreeMap.Head(); it; it = m_quadTreeMap.Next(it)) {
        candidates.RemoveAll();
        m_quadTreeMap.GetValue(it)->GetSMSListForRayIntersection(rayPosUnmodified, candidates);
        for (int32_t i = 0; i < candidates.GetSize(); ++i) {
            // Passing true for bIgnoreLast keeps this shader from reading iStrip and iVert, which
            // may describe a strip of another shader.
            if (!candidates[i]->RaycastIntersection(rayPos, rayDir, hitPos, hitDist, bFirst, true, lastHit)) continue;
            hit = true;
            if (lastHit) lastHit->iSubModelShader = candidates[i]->m_subModelShaderId;
            if (bFirst) return true;
            // Without bFirst, a hit ends only this tree's candidates; the walk goes on with the
            // next tree.
            break;
        }
    }
    return hit;
}
