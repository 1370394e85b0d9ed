// The lot's windy plants: the wind level's sway animation, loaded while the
// game goes on and started on every plant at once, each plant at its own
// tenth of the clip so that neighbours sway out of step.
#include "target/game/weather/WeatherManager.h"
#include "target/game/weather/WeatherLevel.h"

#include "common/base/core/Rand.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/graphics/EACTrack.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/MidLotInstance.h"

namespace {

// Bucket n starts the clip at n/10, so with n at most 9 the latest start is 0.9 and the clip's
// very end is not used.
constexpr int32_t kPlantBuckets = 10;

}  // namespace

void WeatherManager::ReleaseWindyPlantAssets()
{
    // The id is held while the load is pending and the pointer once it has arrived; each stands
    // for a reference that has to be given back in its own way.
    if (m_nWindyPlantBlendAnimID) _animman.DelRefAsync(m_nWindyPlantBlendAnimID, ENABLE_CACHING);
    m_nWindyPlantBlendAnimID = 0;
    if (m_pWindyPlantBlendAnim) _animman.DelRef(m_pWindyPlantBlendAnim, ENABLE_CACHING);
    m_pWindyPlantBlendAnim = nullptr;
    m_windyPlants.clear();
    SetFlag(kWindyPlantsBuilt | kWindyPlantAnimationWaiting, false);
}

void WeatherManager::LoadWindyPlants()
{
    // The old level's sway goes first, pending or loaded, so that a lot without windy plants or a
    // level without an animation ends up holding nothing.
    if (m_nWindyPlantBlendAnimID) _animman.DelRefAsync(m_nWindyPlantBlendAnimID, ENABLE_CACHING);
    m_nWindyPlantBlendAnimID = 0;
    if (m_pWindyPlantBlendAnim) _animman.DelRef(m_pWindyPlantBlendAnim, ENABLE_CACHING);
    m_pWindyPlantBlendAnim = nullptr;
    if (m_nCurrentLevelFlags & kLotNoWindyPlants) return;
    m_nWindyPlantBlendAnimID = m_pWindLevelData.plantAnimation();
    if (m_nWindyPlantBlendAnimID) _animman.AddRefAsync(m_nWindyPlantBlendAnimID);
}

void WeatherManager::UpdateWindyPlantAssetLoad()
{
    // The list is built once and then kept until the release. Before the lot's objects exist the
    // plants cannot be found, so the animation is not asked for either.
    if (!(m_nWeatherFlags & kWindyPlantsBuilt)) {
        ERLevel* const level = WeatherLevel();
        if (!level || !level->m_bMidLotObjectsCreated) return;
        std::vector<EMidLotInstance*> plants;
        level->GetAllMidLotInstances(EMidLotInstance::kWindyPlant, plants);
        m_windyPlants.clear();
        for (EMidLotInstance* const plant : plants) m_windyPlants.push_back({plant, Rand() % kPlantBuckets});
        SetFlag(kWindyPlantsBuilt, true);
    }
    // Null leaves the id in place and the next call asks again. Success hands the reference to the
    // pointer, which is why the id is cleared without a release.
    if (ERAnim* const anim = static_cast<ERAnim*>(_animman.GetRef(m_nWindyPlantBlendAnimID))) {
        m_pWindyPlantBlendAnim = anim;
        m_nWindyPlantBlendAnimID = 0;
        SetFlag(kWindyPlantAnimationWaiting, true);
    }
}

void WeatherManager::StartWindyPlantAnimation()
{
    if (m_pWindyPlantBlendAnim && !(m_nCurrentLevelFlags & kLotNoWindyPlants)) {
        const uint32_t id = m_pWindyPlantBlendAnim->GetResId();
        for (const WindyPlantInfo& plant : m_windyPlants) {
            EAnimController* const ac = plant.pMidLotInstance->GetAnimController();
            EACTrack* const track = ac->SetTrackAnim(E_AC_IDLE_TRACK, id, 0, 0.0f, nullptr);
            // Bucket 3 begins at 3/10 = 0.3 of the clip. A controller that gives no track is
            // passed over.
            if (track) ac->SetTrackPos(track, float(plant.nBucketNumber) / float(kPlantBuckets), true);
        }
    }
    // Reached even when no plant was started, so neither the reference nor the waiting flag stays
    // behind.
    if (m_pWindyPlantBlendAnim) _animman.DelRef(m_pWindyPlantBlendAnim, ENABLE_CACHING);
    m_pWindyPlantBlendAnim = nullptr;
    SetFlag(kWindyPlantAnimationWaiting, false);
}
