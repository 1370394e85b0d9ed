/*
 * Keeps one rain model placed in front of the camera, turned by the wind and moved or hidden when
 * the camera is under a roof. Model, character and animation load asynchronously; the instance is
 * made in the constructor if all three are ready, otherwise by UpdateAssetLoad, which Draw calls
 * first. SetRainRate only requests a new animation, and a later Draw puts it on the track once it
 * has loaded. SetWindAcceleration stores a rotation that Draw copies into the instance's matrix,
 * so a change of wind shows at the next draw.
 */
#include "target/game/weather/RainEffect.h"
#include "target/game/weather/WeatherLevel.h"

#include "common/base/core/Numeric.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/effects/EffectsMath.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EWindow.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/Character.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/WeatherManager.h"

namespace {

// The blend the rain's animations start with.
constexpr int32_t kRainBlendType = 2;
constexpr float kRainStartBlendSeconds = 2.0f;
// The camera counts as low in a room below this height over the ground.
constexpr float kLowCameraHeight = 3.0f;
// Below the ground, where hidden rain is drawn.
constexpr float kHiddenZ = -100.0f;
// Probed ahead of the camera, far to near, for open ground.
constexpr float kOpenGroundProbeFar = 15.0f;
// Must stay in descending order: Draw walks inward from the far point and stops at the first point
// inside a room.
constexpr float kOpenGroundProbes[] = {13.0f, 11.0f, 9.0f, 7.0f, 5.0f, 3.0f, 1.0f};

// The tile at a lot point: the engine's x runs along the grid's y. A point
// off the grid (the camera may stand beyond the lot) is open ground: no
// room and no roof, rather than the tile its coordinates would wrap onto.
struct TileAt {
    uint16_t room = 0;
    bool roof = false;
};
TileAt LookUpTile(const EVec2& p)
{
    const cFixedWorld* const world = cFixedWorld::GetTheWorld();
    if (!world) return {};
    // The axes swap here: lot point (5, 12) is tile x 12, y 5. Only level 0 is looked up.
    const int32_t x = ConsoleFloatToS32(p.y);
    const int32_t y = ConsoleFloatToS32(p.x);
    if (x < 0 || y < 0 || x >= world->GetXSize() || y >= world->GetYSize()) return {};
    const CTilePt t(x, y, 0);
    return {world->GetRoom(t), world->HasRoof(t)};
}

// Dropping z before normalising makes distances run along the ground whatever the camera's pitch:
// a look of (0.6, 0, -0.8) becomes (1, 0).
EVec2 HorizontalLookDirection(const E3DWindow& window)
{
    EVec2 d(window.GetLookDir().x, window.GetLookDir().y);
    return d.Normalize();
}

}  // namespace

RainEffect::RainEffect(uint32_t modelId, uint32_t characterId, uint32_t animId)
{
    // Identity until SetWindAcceleration first runs with a weather manager, so the rain can be
    // drawn before any wind is set.
    m_windRotMatrix.Id();
    m_midLotObjectData.charID = characterId;
    m_midLotObjectData.modelID = modelId;
    m_midLotObjectData.animID = animId;
    const EHouse* const house = EGlobal::GetHouse();
    if (house && house->IsBuilt()) m_vHouseOffset = house->GetHouseOff();
    m_pCharacter = static_cast<ERCharacter*>(_characterman.AddRefAsync(characterId));
    m_pModel = static_cast<ERModel*>(_modelman.AddRefAsync(modelId));
    m_pAnim = static_cast<ERAnim*>(_animman.AddRefAsync(animId));
    // When any of the three is still loading, the instance is left to UpdateAssetLoad.
    if (m_pCharacter && m_pModel && m_pAnim) CreateRainInstance();
}

RainEffect::~RainEffect()
{
    // A reference asked for and not come back yet is let go without waiting,
    // as the pending blend is: otherwise its load would hold it for good.
    if (m_pAnim)
        m_pAnim->DelRef();
    else
        _animman.DelRefAsync(m_midLotObjectData.animID, ENABLE_CACHING);
    if (m_pModel)
        m_pModel->DelRef();
    else
        _modelman.DelRefAsync(m_midLotObjectData.modelID, ENABLE_CACHING);
    if (m_pCharacter)
        m_pCharacter->DelRef();
    else
        _characterman.DelRefAsync(m_midLotObjectData.charID, ENABLE_CACHING);
    if (m_pMidLotInstance) m_pMidLotInstance->SafeDelete();
    m_pMidLotInstance = nullptr;
    // UpdateAssetLoad clears m_pBlendAnim again in the call that fills it, so between calls a
    // pending blend is known by its id alone.
    if (m_pBlendAnim)
        m_pBlendAnim->DelRef();
    else if (m_nBlendAnimID != 0)
        _animman.DelRefAsync(m_nBlendAnimID, ENABLE_CACHING);
}

// Needs the model loaded, since its bounding sphere is read here. The scaled radius is kept
// because Draw uses it to set the model's centre that far ahead of the camera.
bool RainEffect::CreateRainInstance()
{
    m_pMidLotInstance = MidLotInstanceFactory::CreateMidLotInstance(EMidLotInstance::kRainType, &m_midLotObjectData);
    if (!m_pMidLotInstance) return false;
    ERLevel* const level = WeatherLevel();
    if (!level) return false;
    m_pMidLotInstance->SetLevel(level);
    EMat4 identity;
    identity.Id();
    EBoundSphere sphere{EVec3(0.0f), 0.0f};
    m_pModel->CalcOrientedBoundSphere(identity, sphere);
    m_fRainModelRadius = sphere.radius * m_pModel->m_scaler;
    m_pMidLotInstance->GetAnimController()->SetTrackAnim(E_AC_IDLE_TRACK, m_midLotObjectData.animID, kRainBlendType,
                                                         kRainStartBlendSeconds, nullptr);
    SetRainShaderState();
    return true;
}

// Sets the first shader of the instance to the current rain level, or to 0 without a weather
// manager. It runs when the instance is made and after each animation switch, not every frame.
void RainEffect::SetRainShaderState()
{
    if (!m_pMidLotInstance) return;
    const InstanceData& data = m_pMidLotInstance->m_instanceData;
    if (data.m_nDigest < 1 || !data.m_pDigest || !data.m_pDigest[0].m_pShader) return;
    const WeatherManager* const weather = GetWeatherManager();
    data.m_pDigest[0].m_pShader->SetShaderASyncForState(weather ? int(weather->GetRainLevel()) : 0);
}

void RainEffect::SetRainRate(unsigned animId, float duration)
{
    if (animId == m_midLotObjectData.animID || animId == 0) return;
    // Stored before the test for a pending id, so asking again for the animation already loading
    // changes its blend time without taking a second reference. A negative duration becomes 0.
    m_fBlendDuration = duration < 0.0f ? 0.0f : duration;
    if (animId == m_nBlendAnimID) return;
    // A blend still loading is overtaken: its reference would otherwise be
    // held for good.
    if (m_nBlendAnimID != 0) _animman.DelRefAsync(m_nBlendAnimID, ENABLE_CACHING);
    // With 10 playing and 11 still loading, a request for 12 lets 11 go, records 12 and leaves 10
    // on the track until 12 arrives.
    m_nBlendAnimID = animId;
    _animman.AddRefAsync(animId);
}

// True means the instance exists and can be drawn. False makes Draw skip the frame, both while the
// first resources load and while a requested blend is still loading.
bool RainEffect::UpdateAssetLoad()
{
    if (m_pMidLotInstance) {
        if (m_nBlendAnimID == 0) return true;
        m_pBlendAnim = static_cast<ERAnim*>(_animman.GetRef(m_nBlendAnimID));
        if (!m_pBlendAnim) return false;
        // The new animation goes on the track before the old reference is dropped. Its id then
        // becomes the playing one and the pending id returns to 0, which is what SetRainRate and
        // the destructor go by.
        m_pMidLotInstance->GetAnimController()->SetTrackAnim(E_AC_IDLE_TRACK, m_nBlendAnimID, kRainBlendType,
                                                             m_fBlendDuration, nullptr);
        if (m_pAnim) m_pAnim->DelRef();
        m_pAnim = m_pBlendAnim;
        m_pBlendAnim = nullptr;
        m_midLotObjectData.animID = m_nBlendAnimID;
        m_nBlendAnimID = 0;
        SetRainShaderState();
        return true;
    }
    // Only what is still missing is asked for again, so resources may arrive in any order over
    // several frames.
    if (!m_pCharacter) m_pCharacter = static_cast<ERCharacter*>(_characterman.GetRef(m_midLotObjectData.charID));
    if (!m_pModel) m_pModel = static_cast<ERModel*>(_modelman.GetRef(m_midLotObjectData.modelID));
    if (!m_pAnim) m_pAnim = static_cast<ERAnim*>(_animman.GetRef(m_midLotObjectData.animID));
    if (!m_pCharacter || !m_pModel || !m_pAnim) return false;
    return CreateRainInstance();
}

void RainEffect::Update()
{
    if (m_pMidLotInstance) m_pMidLotInstance->Update();
}

void RainEffect::DoAnimation()
{
    if (m_pMidLotInstance) m_pMidLotInstance->DoAnimation();
}

// The result is in lot coordinates, with the house offset taken off, as LookUpTile expects; d = 0
// gives the camera's own point. With the camera at (50, 30), a house offset of (10, 10) and a look
// along x, d = 15 gives (55, 20).
EVec2 RainEffect::GetPositionInFrontOfCamera(float d) const
{
    const E3DWindow* const window = EWindow::GetCurrent3DWindow();
    if (!window) return EVec2(0.0f, 0.0f);
    const EVec2 look(window->GetLookPos().x, window->GetLookPos().y);
    const EVec2 ahead = HorizontalLookDirection(*window);
    return look - m_vHouseOffset + EVec2(ahead.x * d, ahead.y * d);
}

void RainEffect::Draw(ERC* rc)
{
    // Past this point m_pMidLotInstance is not null, so it is used below without a test.
    if (!UpdateAssetLoad()) return;
    const E3DWindow* const window = EWindow::GetCurrent3DWindow();
    if (!window) return;

    EVec2 offset(0.0f, 0.0f);
    bool roofed = false;
    bool openGround = false;
    const WeatherManager* const weather = GetWeatherManager();
    // Forced rain skips the roof test and is drawn before the camera even indoors.
    if (!(weather && weather->IsForceRain())) {
        const EVec2 p0 = GetPositionInFrontOfCamera(0.0f);
        const TileAt under = LookUpTile(p0);
        if (under.room != 0 && under.roof) {
            const EVoksCam* const camera = GetULMGlobals()->GetCam();
            const float ground = camera ? camera->GetCameraTerrainOffset() : 0.0f;
            // The limit follows the terrain: over ground at 2 the camera is low beneath 5, so a
            // height of 4.5 counts as roofed and 6 does not.
            roofed = window->GetLookPos().z < kLowCameraHeight + ground;
        }
        if (roofed) {
            const EVec2 far = GetPositionInFrontOfCamera(kOpenGroundProbeFar);
            // If even the farthest point lies in a room, openGround stays false and the rain is
            // hidden below the ground.
            if (LookUpTile(far).room == 0) {
                openGround = true;
                offset = far - p0;
                for (const float d : kOpenGroundProbes) {
                    const EVec2 p = GetPositionInFrontOfCamera(d);
                    // The offset keeps the nearest point reached over unbroken open ground. If 13,
                    // 11 and 9 are open and 7 is in a room, it stays at 9 even when 5 would be
                    // open again.
                    if (LookUpTile(p).room != 0) break;
                    offset = p - p0;
                }
            }
        }
    }

    const EVec2 ahead = HorizontalLookDirection(*window);
    // One radius ahead puts the model's near edge at the camera. With a radius of 8 and an
    // open-ground offset of 9 the centre lies 17 ahead, so the near edge starts where the open
    // ground does.
    const EVec2 centre(window->GetLookPos().x + ahead.x * m_fRainModelRadius,
                       window->GetLookPos().y + ahead.y * m_fRainModelRadius);
    EVec3 position(centre.x, centre.y, window->GetLookPos().z);
    if (roofed) {
        if (openGround) {
            position.x = centre.x + offset.x;
            position.y = centre.y + offset.y;
        } else {
            position.z = kHiddenZ;
        }
    }

    EMat4 m = m_pMidLotInstance->GetDrawMatrix();
    // Rows 0 to 2 take the wind's rotation and row 3 the position, so nothing of the last frame's
    // placement carries over.
    for (int r = 0; r < 3; ++r) {
        const EVec3 row = Effects::MatRow3(m_windRotMatrix, r);
        Effects::SetMatRow(m, r, row.x, row.y, row.z, 0.0f);
    }
    Effects::SetMatRow(m, 3, position.x, position.y, position.z, 1.0f);
    m_pMidLotInstance->SetDrawMatrix(m);
    m_pMidLotInstance->Draw(rc);
}

void RainEffect::SetWindAcceleration()
{
    const WeatherManager* const weather = GetWeatherManager();
    if (!weather) return;
    const float s = weather->GetWindSpeed();
    const EVec3 w = weather->GetWindDirection();
    // In calm air this points straight down; as the speed nears MAX_WIND_SPEED the downward part
    // shrinks to 0 and the rain lies flat. At half that speed with wind (1, 0, 0) both parts are
    // equal, giving about (-0.71, 0, -0.71), a tilt of 45 degrees.
    EVec3 v(-w.x * s, -w.y * s, s - float(WeatherManager::MAX_WIND_SPEED));
    v.Normalize();
    EMat4 m;
    m.Id();
    m.LookAtDirect(EVec3(0.0f, 0.0f, 1.0f), v, 1.0f);
    for (int r = 0; r < 3; ++r) {
        EVec3 row = Effects::MatRow3(m, r);
        // Unit rows keep the matrix a rotation without scale; Draw copies them as they are, so any
        // other length would stretch or shrink the rain model.
        row.Normalize();
        Effects::SetMatRow(m, r, row.x, row.y, row.z, 0.0f);
    }
    Effects::SetMatRow(m, 3, 0.0f, 0.0f, 0.0f, 1.0f);
    m_windRotMatrix = m;
}
