/*
 * Tests a ray against a triangle and compares the triangles that two earlier hits recorded. A
 * record holds indices, not vertices: CoincidenceTest hands two records to ExtractVertexData,
 * which looks each up in the model through CachedTriangle.
 */
#include "common/engine/graphics/RaycastLastHit.h"

#include "common/engine/resource/ERModel.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr float kRayEpsilon = 0.00001f;

// The cached triangle's three vertices, when the record names one the
// model holds; the level's records come from outside and are checked here.
bool CachedTriangle(const RaycastLastHit& r, const ERModel& model, EVec3* verts)
{
    // Each index is checked before it selects the array that the next one indexes, so the order of
    // these tests matters.
    if (r.iSubModel < 0 || r.iSubModel >= model.m_subModels.GetSize()) return false;
    const ESubModel& sub = model.m_subModels[r.iSubModel];
    if (r.iSubModelShader < 0 || r.iSubModelShader >= sub.m_subModelShaders.GetSize()) return false;
    const ESubModelShader& shader = sub.m_subModelShaders[r.iSubModelShader];
    if (r.iStrip < 0 || r.iStrip >= shader.m_strips.GetSize()) return false;
    const ESMSStrip& strip = shader.m_strips[r.iStrip];
    for (int k = 0; k < 3; ++k) {
        // iVert is the last of three consecutive strip positions: 7 reads 5, 6 and 7.
        const int32_t vert = r.iVert - 2 + k;
        if (!shader.GetStripVertex(strip, vert, verts[k])) return false;
    }
    return true;
}

}  // namespace

void RaycastLastHit::Reset()
{
    rModelId = 0xFFFFFFFFu;
    // The -1 in iCollision makes ExtractVertexData return early, so a fresh record shares no
    // vertices although bReallyHit is true.
    iCollision = iSubModel = iSubModelShader = iStrip = -1;
    iVert = 0;
    lastFrame = 0;
    lastPos = EVec3(0.0f, 0.0f, FLT_MAX);
    bReallyHit = true;
}

void RaycastLastHit::ExtractVertexData(RaycastLastHit first, RaycastLastHit second, EVec3* firstVerts,
                                       EVec3* secondVerts, const ERModel* staticModel)
{
    if (first.iCollision == -1 || second.iCollision == -1 || !staticModel) return;
    // Read into locals first: CachedTriangle may fail after filling one or two vertices, and the
    // caller's must then stay unchanged.
    EVec3 a[3], b[3];
    if (CachedTriangle(first, *staticModel, a)) {
        for (int k = 0; k < 3; ++k) firstVerts[k] = a[k];
    }
    if (CachedTriangle(second, *staticModel, b)) {
        for (int k = 0; k < 3; ++k) secondVerts[k] = b[k];
    }
}

int RaycastLastHit::CoincidenceTest(RaycastLastHit first, RaycastLastHit second, EVec3* shared,
                                    const ERModel* staticModel)
{
    if (!first.bReallyHit || !second.bReallyHit) return 0;
    // A triangle that cannot be read stays not-a-number, equal to nothing.
    const EVec3 unread(std::numeric_limits<float>::quiet_NaN());
    EVec3 a[3] = {unread, unread, unread};
    EVec3 b[3] = {unread, unread, unread};
    ExtractVertexData(first, second, a, b, staticModel);
    int count = 0;
    for (const EVec3& v : a) {
        for (const EVec3& w : b) {
            // The caller has room for three.
            if (v == w && count < 3) shared[count++] = v;
        }
    }
    return count;
}

bool _RayTriIntersection(const EVec3& rayPos, const EVec3& rayDir, const EVec3& V0, const EVec3& V1, const EVec3& V2,
                         float& hitDist, EVec3& hitPos, bool bBackfaces)
{
    const EVec3 n = (V1 - V0) / (V2 - V0);
    const float d = n * V0;
    const float nd = n * rayDir;
    // Catches a ray parallel to the plane and a triangle without area, whose normal is zero,
    // before the division by nd.
    if (std::fabs(nd) < kRayEpsilon) return false;
    if (!bBackfaces && nd > 0.0f) return false;
    const float t = (d - n * rayPos) / nd;
    // A hit at exactly hitDist is still accepted, so of two equally near triangles the one tested
    // last wins.
    if (t <= 0.0f || t > hitDist) return false;
    const EVec3 p = rayPos + rayDir * t;
    // Drops the axis where the normal is largest and solves in the other two, where the triangle's
    // projection cannot collapse to a line.
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    int i1 = 0, i2 = 1;
    if (ax >= ay && ax >= az) {
        i1 = 1;
        i2 = 2;
    } else if (ay >= ax && ay >= az) {
        i1 = 0;
        i2 = 2;
    }
    const float u0 = p[i1] - V0[i1], u1 = V1[i1] - V0[i1], u2 = V2[i1] - V0[i1];
    const float s0 = p[i2] - V0[i2], s1 = V1[i2] - V0[i2], s2 = V2[i2] - V0[i2];
    float alpha = 0.0f, beta = 0.0f;
    // With u1 near zero the first equation gives beta alone; the general branch would divide by u1
    // for alpha.
    if (std::fabs(u1) < kRayEpsilon) {
        beta = u0 / u2;
        if (beta < 0.0f || beta > 1.0f) return false;
        alpha = (s0 - beta * s2) / s1;
    } else {
        // For V0 (0,0,0), V1 (1,0,0), V2 (0,1,0) and p (0.25,0.25,0), beta and alpha are both
        // 0.25; their sum 0.5 is a hit.
        beta = (s0 * u1 - u0 * s1) / (s2 * u1 - u2 * s1);
        if (beta < 0.0f || beta > 1.0f) return false;
        alpha = (u0 - beta * u2) / u1;
    }
    // Written as a negated test so that a not-a-number alpha is rejected too.
    if (!(alpha >= 0.0f && alpha + beta <= 1.0f)) return false;
    hitDist = t;
    hitPos = p;
    return true;
}
