// RainEffect: falling rain as an animated mid-lot model that travels with
// the camera, tilted by the wind, its multi-state shader following the rain
// level. When the camera is low inside a roofed room the rain moves to the
// nearest open ground ahead, or hides below the ground. The weather manager
// makes one when a sequence brings rain, switches its animation when the
// level changes (SetRainRate), and updates, animates, draws and deletes it.
// It holds one reference to its model, character and animation, loaded
// asynchronously; nothing is drawn until all three are there.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "target/game/level/MidLotInstance.h"

#include <cstdint>

class ERAnim;
class ERC;
class ERCharacter;
class ERModel;

class RainEffect {
public:
    // Until the instance exists, how far ahead of the camera the rain stands.
    static constexpr float kDefaultRainModelRadius = 15.0f;

    RainEffect(uint32_t modelId, uint32_t characterId, uint32_t animId);
    ~RainEffect();
    RainEffect(const RainEffect&) = delete;
    RainEffect& operator=(const RainEffect&) = delete;

    void Update();
    void DoAnimation();
    void Draw(ERC* rc);
    // Blends to another animation over duration seconds once it has loaded.
    void SetRainRate(unsigned animId, float duration);
    // Tilts the rain along the weather's wind.
    void SetWindAcceleration();
    // In lot coordinates: the point d ahead of the camera along its
    // horizontal look direction.
    EVec2 GetPositionInFrontOfCamera(float d) const;

    // Whether an instance is ready to draw; each loads what it can.
    bool UpdateAssetLoad();
    bool CreateRainInstance();
    void SetRainShaderState();

    EMidLotInstance* GetInstance() const { return m_pMidLotInstance; }
    uint32_t GetAnimId() const { return m_midLotObjectData.animID; }
    uint32_t GetBlendAnimId() const { return m_nBlendAnimID; }
    float GetBlendDuration() const { return m_fBlendDuration; }
    float GetRainModelRadius() const { return m_fRainModelRadius; }
    const EMat4& GetWindRotMatrix() const { return m_windRotMatrix; }

private:
    EMat4 m_windRotMatrix;
    ERModel* m_pModel = nullptr;
    float m_fRainModelRadius = kDefaultRainModelRadius;
    ERCharacter* m_pCharacter = nullptr;
    ERAnim* m_pAnim = nullptr;
    MidLotObject m_midLotObjectData;
    EMidLotInstance* m_pMidLotInstance = nullptr;
    uint32_t m_nBlendAnimID = 0;
    ERAnim* m_pBlendAnim = nullptr;
    float m_fBlendDuration = 0.0f;
    EVec2 m_vHouseOffset{0.0f, 0.0f};
};
