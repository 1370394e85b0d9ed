// Where the previous ray met the level's static geometry, kept by the
// caller across coherent queries so that the next one tries that triangle,
// strip and sub-model shader first; and the ray-triangle test the strip
// casts use. The level fills the model, collision, sub-model, frame and
// position fields; the sub-model casts fill the shader, strip, vertex and
// polygon flags. The two comparisons read cached triangles from the level's
// static-geometry model, which the level resolves and passes.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class ERModel;

struct RaycastLastHit {
    RaycastLastHit() { Reset(); }
    void Reset();
    // The next query skips the cached triangle but keeps every index.
    void Invalidate() { bReallyHit = false; }

    // The two records' triangles, when both name a collision object and a
    // triangle the model holds; each left as it was otherwise.
    static void ExtractVertexData(RaycastLastHit first, RaycastLastHit second, EVec3* firstVerts, EVec3* secondVerts,
                                  const ERModel* staticModel);
    // The vertices both cached triangles hold, appended to shared (room for
    // three) in the first triangle's order; 0 unless both are real hits.
    static int CoincidenceTest(RaycastLastHit first, RaycastLastHit second, EVec3* shared, const ERModel* staticModel);

    uint32_t rModelId;
    int32_t iCollision;
    int32_t iSubModel;
    int32_t iSubModelShader;
    int32_t iStrip;
    int32_t iVert;  // the hit triangle's last strip position; 0 = none
    int32_t lastFrame;
    uint32_t polyFlags = 0;
    EVec3 lastPos;
    bool bReallyHit;
};

// Whether the ray meets the triangle nearer than hitDist (in lengths of
// rayDir, and farther than 0); a hit lowers hitDist and sets hitPos.
bool _RayTriIntersection(const EVec3& rayPos, const EVec3& rayDir, const EVec3& V0, const EVec3& V1, const EVec3& V2,
                         float& hitDist, EVec3& hitPos, bool bBackfaces);
