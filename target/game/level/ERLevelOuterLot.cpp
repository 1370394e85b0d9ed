// Rays onto the outer lot's ground: down from above a point for people, the
// camera and the collision map, or along any line. The meshes searched are
// the level's collision meshes, or without them the outer-lot instances
// past the sky and reflections; each caller's cache record answers again at
// the same x and y and names the mesh to try first.
#include "target/game/level/ERLevel.h"

#include "common/engine/graphics/ESubModel.h"
#include "common/engine/resource/ERModel.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/RayPicker.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIStaticSubModel.h"

#include <cfloat>

namespace {

constexpr float kIntVertScale = 4096.0f;

// A miss leaves its z at 0, so the largest float marks a record that has
// answered nothing yet.
bool AnswersFromCache(const RaycastLastHit& c, const EVec3& pos)
{
    if (c.lastFrame != 0) return false;
    const bool sameSpot = c.lastPos.x == pos.x && c.lastPos.y == pos.y && c.lastPos.z != FLT_MAX;
    const bool missAtOrigin =
        c.lastPos.x == 0.0f && c.lastPos.y == 0.0f && !c.bReallyHit && pos.x == 0.0f && pos.y == 0.0f;
    return sameSpot || missAtOrigin;
}

}  // namespace

bool ERLevel::FindOuterLotIntersectionDown(const EVec3& pos, float height, float& z, RaycastLastHit* cache)
{
    EHouse* const house = GetULMGlobals()->_pCurHouse;
    ERLevel* const level = house ? house->GetRLevel() : nullptr;
    if (!level) return false;
    if (cache && AnswersFromCache(*cache, pos)) {
        if (cache->bReallyHit) z = cache->lastPos.z;
        return cache->bReallyHit;
    }
    ++level->m_OuterLotCasts;
    const EVec3 start(pos.x, pos.y, pos.z + height);
    EVec3 hit;
    float distance = 0.0f;
    if (level->FindOuterLotInteresection(start, EVec3(0.0f, 0.0f, -1.0f), hit, distance, cache)) {
        z = hit.z;
        if (cache) {
            cache->lastPos = hit;
            cache->bReallyHit = true;
        }
        return true;
    }
    if (cache) {
        if (cache->lastPos.z == FLT_MAX) cache->lastPos.z = 0.0f;
        cache->lastPos.x = pos.x;
        cache->lastPos.y = pos.y;
        cache->bReallyHit = false;
    }
    return false;
}

bool ERLevel::FindOuterLotInteresection(const EVec3& start, const EVec3& dir, EVec3& hit, float& distance,
                                        RaycastLastHit* cache)
{
    if (m_numInstances <= 0) return false;
    const int32_t first = m_numSkySubModels + m_numReflectionSubModels;
    const bool collisions = m_numCollisions > 0;
    if (cache) {
        EIStaticSubModel* const reference = GetOuterLotMesh(collisions ? 0 : first);
        const ERModel* const model = reference ? reference->m_instanceData.m_pModel : nullptr;
        if (!model) return false;
        if (cache->rModelId != model->GetResId()) {
            cache->Reset();
            cache->rModelId = model->GetResId();
        }
        if (cache->iCollision != -1) {
            EIStaticSubModel* const cached = GetOuterLotMesh(cache->iCollision);
            if (cached && RaycastIntersectionStaticSubModel(cached, start, dir, hit, distance, false, cache))
                return true;
        }
    }
    // Every candidate is searched: a later mesh's hit replaces an earlier
    // one's, nearer or not, as the lot's meshes were laid out for.
    const int32_t begin = collisions ? 0 : first;
    const int32_t end = collisions ? m_numCollisions : m_numouterlotinstances;
    bool any = false;
    for (int32_t i = begin; i < end; ++i) {
        EIStaticSubModel* const mesh = GetOuterLotMesh(i);
        EVec3 at;
        float d = 0.0f;
        if (!mesh || !RaycastIntersectionStaticSubModel(mesh, start, dir, at, d, true, cache)) continue;
        any = true;
        hit = at;
        distance = d;
        if (cache) cache->iCollision = i;
    }
    return any;
}

bool ERLevel::RaycastIntersectionStaticSubModel(EIStaticSubModel* sub, const EVec3& start, const EVec3& dir, EVec3& hit,
                                                float& distance, bool mode, RaycastLastHit* cache)
{
    distance = FLT_MAX;
    float boxHit = 0.0f;
    EVec3 boxPoint;
    if (!RayPicker::IntersectRayAABB(start, dir, sub->m_bPos, boxHit, boxPoint)) return false;
    ERModel* const model = sub->m_instanceData.m_pModel;
    if (!model) return false;
    // A file's sub-model id is not trusted: one past the model hits nothing.
    ESubModel* const geometry = sub->GetSubModel();
    if (!geometry) return false;
    const EVec3 from = WorldToModel(*model, start);
    EVec3 at;
    float t = FLT_MAX;
    if (!geometry->RaycastIntersection(start, from, dir, at, t, true, mode, cache)) return false;
    if (cache) cache->iSubModel = int32_t(sub->GetSubModelId());
    hit = ModelToWorld(*model, at);
    // The strips measure in lengths of dir in the model's own units; the
    // caller measures in the lot's.
    distance = (hit - start).Mag();
    return true;
}

EIStaticSubModel* ERLevel::GetOuterLotMesh(int32_t index) const
{
    EInstance* mesh = nullptr;
    if (m_numCollisions > 0) {
        if (index >= 0 && index < m_numCollisions && index < kMaxCollisions) mesh = m_collisions[index];
    } else if (index >= m_numSkySubModels + m_numReflectionSubModels && index < m_numouterlotinstances) {
        mesh = GetInstance(index);
    }
    return mesh ? mesh->GetStaticSubModel() : nullptr;
}

EVec3 ERLevel::ModelToWorld(ERModel& model, const EVec3& v)
{
    const EVec3 scaled = model.IsIntVerts() ? v * kIntVertScale : v;
    const EMat4* const m = model.GetScaleMatrix();
    return m ? scaled * *m : scaled;
}

EVec3 ERLevel::WorldToModel(ERModel& model, const EVec3& v)
{
    EMat4 inverse;
    const EMat4* const m = model.GetScaleMatrix();
    if (!m || !inverse.Invert(*m)) inverse.Id();
    const EVec3 p = v * inverse;
    return model.IsIntVerts() ? p * (1.0f / kIntVertScale) : p;
}
