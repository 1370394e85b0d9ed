// EILight: a light of the level, an instance that draws nothing; the level
// lists it and its grid files it by kind and room. EIDirLight and EIAmbLight
// are the outdoor sun, moon and sky ambient the level owns.
// Until the lights land these are least stand-ins: the kind, the switch,
// intensity, colour and room scale, and the sun's direction.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/level/EInstance.h"

#include <cstdint>

class EILight : public EInstance {
    ESTORABLE_DECLARE(EILight)

public:
    enum LightType : int32_t {
        eNoLight = 0,
        eAmbientLight = 1,
        eDirectionalLight = 2,
        ePointLight = 3,
        ePortalLight = 4,
    };

    EILight() { m_instanceFlags |= kLight; }

    virtual LightType GetLightType() const { return eNoLight; }
    virtual void GetPosition(EVec3& p) { p = EVec3(0.0f); }
    virtual float GetFalloffEnd() { return 0.0f; }
    bool IsEnabled() const { return m_on != 0; }
    void Enable(bool on) { m_on = on ? 1 : 0; }
    float GetIntensity() const { return m_intensity; }
    void SetIntensity(float i) { m_intensity = i; }
    const EVec3& GetColor() const { return m_vColor; }
    void SetColor(const EVec3& c) { m_vColor = c; }
    void UseScaleIntensity(bool b) { m_useIntensityScale = b ? 1 : 0; }
    void SetIntensityScale(const EVec3& s) { m_intensityColorScale = s; }
    EVec3 GetIntensityScale() const { return m_intensityColorScale; }

    uint8_t m_shadows = 1;
    uint8_t m_sourceCastsShadows = 0;
    EInstance* m_pSource = nullptr;
    uint8_t m_on = 1;
    float m_intensity = 1.0f;
    EVec3 m_vColor{1.0f};
    EVec3 m_intensityColorScale{1.0f};
    uint8_t m_useIntensityScale = 1;
};

class EIAmbLight : public EILight {
    ESTORABLE_DECLARE(EIAmbLight)

public:
    LightType GetLightType() const override { return eAmbientLight; }
};

class EIDirLight : public EILight {
    ESTORABLE_DECLARE(EIDirLight)

public:
    LightType GetLightType() const override { return eDirectionalLight; }
    void SetDir(const EVec3& d) { m_vDir = d; }
    const EVec3& GetDir() const { return m_vDir; }

    EVec3 m_vDir{0.0f, 0.0f, -1.0f};
};
