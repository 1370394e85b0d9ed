// The level's lights: instances that draw nothing and whose bounds say how
// far they reach. The light grid files each by its kind and its room and
// evaluates it through LightingParameters, which every kind answers in its
// own way: a colour for an ambient light, a direction for a directional one,
// a position and reach for a point light, and for a window light the light
// entering from its other side. Spot and point-ambient lights report no kind,
// so the grid files neither. A point light that moves to another tile or
// lighting group raises one mark for all lights, which the grid clears when
// it rebuilds.
#pragma once

#include "common/base/core/EVec.h"
#include "common/base/core/MathUtil.h"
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

    // The instance's fields, then the light's whole form.
    void Write(EStream& s) const override;
    // The light's own fields only from a stream of this kind's version 0.
    void Read(EStream& s) override;
    void Init() override
    {
        EInstance::Init();
        Setup();
    }

    // What the grid evaluates; a kind that does not answer leaves all four.
    virtual void LightingParameters(EVec3& direction, float& radius, EVec3& position, EVec3& colour)
    {
        (void)direction, (void)radius, (void)position, (void)colour;
    }
    virtual void CalcFullIntensityLightOnPoint(const EVec3& p, float& out) { (void)p, (void)out; }
    // Recomputes the bounds.
    virtual void Setup() {}
    virtual LightType GetLightType() const { return eNoLight; }
    virtual void GetPosition(EVec3& p) { p = EVec3(0.0f); }
    virtual bool IsEnabled() const { return m_on != 0; }
    virtual float GetFalloffEnd() { return 0.0f; }

    void Enable(bool on) { m_on = on ? 1 : 0; }
    float GetIntensity() const { return m_intensity; }
    void SetIntensity(float i) { m_intensity = i; }
    const EVec3& GetColor() const { return m_vColor; }
    void SetColor(const EVec3& c) { m_vColor = c; }
    void UseScaleIntensity(bool b) { m_useIntensityScale = b ? 1 : 0; }
    void SetIntensityScale(const EVec3& s) { m_intensityColorScale = s; }
    EVec3 GetIntensityScale() const { return m_intensityColorScale; }

    static void SetHaveLightsChanged(bool b) { m_haveLightsChanged = b; }
    static bool HaveLightsChanged() { return m_haveLightsChanged; }

    uint8_t m_shadows = 1;
    uint8_t m_sourceCastsShadows = 0;
    EInstance* m_pSource = nullptr;
    uint8_t m_on = 1;
    float m_intensity = 1.0f;
    EVec3 m_vColor{1.0f};
    EVec3 m_intensityColorScale{1.0f};
    // Written by the level, read by no light.
    uint8_t m_useIntensityScale = 1;

protected:
    // Reaching everywhere: the whole float range.
    void SetUnboundedBounds();

private:
    static inline bool m_haveLightsChanged = false;
};

class EIAmbLight : public EILight {
    ESTORABLE_DECLARE(EIAmbLight)

public:
    EIAmbLight() { Setup(); }
    void LightingParameters(EVec3& direction, float& radius, EVec3& position, EVec3& colour) override;
    void Setup() override { SetUnboundedBounds(); }
    LightType GetLightType() const override { return eAmbientLight; }
    // Colour times intensity while on, else black.
    virtual void CalcLightOnPoint(const EVec3& p, EVec3& out);
};

class EIDirLight : public EILight {
    ESTORABLE_DECLARE(EIDirLight)

public:
    EIDirLight() { Setup(); }
    void Write(EStream& s) const override;
    void Read(EStream& s) override;
    void LightingParameters(EVec3& direction, float& radius, EVec3& position, EVec3& colour) override;
    void Setup() override { SetUnboundedBounds(); }
    LightType GetLightType() const override { return eDirectionalLight; }
    void SetDir(const EVec3& d) { m_vDir = d; }
    const EVec3& GetDir() const { return m_vDir; }

    EVec3 m_vDir{0.0f, 0.0f, -1.0f};
};

class EIPointAmbLight : public EILight {
    ESTORABLE_DECLARE(EIPointAmbLight)

public:
    EIPointAmbLight() { Setup(); }
    void Write(EStream& s) const override;
    void Read(EStream& s) override;
    // A box of half-size the falloff end around the position, or everywhere
    // without distance falloff.
    void Setup() override;

    EVec3 m_vPos{0.0f};
    float m_falloffStartDistance = 10.0f;
    float m_falloffEndDistance = 20.0f;
    uint8_t m_distanceFalloffEnabled = 1;
};

class EIPointLight : public EILight {
    ESTORABLE_DECLARE(EIPointLight)

public:
    EIPointLight() { Setup(); }
    void Write(EStream& s) const override;
    void Read(EStream& s) override;
    void LightingParameters(EVec3& direction, float& radius, EVec3& position, EVec3& colour) override;
    // The intensity (0.5 for 0) weakened by the square of a quarter of the
    // falloff end over the horizontal distance, at most 1; unclamped at the
    // light's own spot.
    void CalcFullIntensityLightOnPoint(const EVec3& p, float& out) override;
    void Setup() override;
    LightType GetLightType() const override { return ePointLight; }
    void GetPosition(EVec3& p) override { p = m_vPos; }
    float GetFalloffEnd() override { return m_falloffEndDistance; }
    // Raises the lights-changed mark when the tile (the integer parts of x
    // and y, toward zero) or the lighting group changes.
    void SetPosition(const EVec3& p);
    int32_t GetRoomId() const { return m_roomId; }

    EVec3 m_vPos{0.0f};
    int32_t m_xLoc = 0;
    int32_t m_yLoc = 0;
    // The lighting group.
    int32_t m_roomId = -1;
    float m_falloffStartDistance = 10.0f;
    float m_falloffEndDistance = 20.0f;
    uint8_t m_distanceFalloffEnabled = 1;

protected:
    // The point form after the light's; false, nothing read, for a stream of
    // another version.
    bool ReadPointForm(EStream& s, EVec3& position);
};

// The light a window lets through, standing just in front of it on the side
// it lights. It shines only while the window's two sides are in different
// lighting groups. The level never lists one.
class EIPortalPointLight : public EIPointLight {
    ESTORABLE_DECLARE(EIPortalPointLight)

public:
    EIPortalPointLight();
    // Stored as a point light; its position is applied as a move.
    void Read(EStream& s) override;
    void LightingParameters(EVec3& direction, float& radius, EVec3& position, EVec3& colour) override;
    LightType GetLightType() const override { return ePortalLight; }
    bool IsEnabled() const override;
    // Takes the window's sides (swapped with flip), stands in front of it
    // and sizes itself by the window's kind and the side it lights. Nothing
    // without a window.
    void Update() override;
    virtual bool IsPointLight() { return true; }
    // The grid's weight of this window among those lighting a room.
    float GetLumina() const;
    void SetPortal(EInstance* window, bool flip);

    uint8_t m_isFlip = 0;
    EInstance* m_pPortalObject = nullptr;
};

class EISpotLight : public EILight {
    ESTORABLE_DECLARE(EISpotLight)

public:
    EISpotLight() { Setup(); }
    void Write(EStream& s) const override;
    void Read(EStream& s) override;
    // The point light's box, cut back to the position on each axis the cone
    // cannot reach along.
    void Setup() override;

    EVec3 m_vPos{0.0f};
    EVec3 m_vDir{0.0f, 0.0f, -1.0f};
    float m_falloffStartDistance = 10.0f;
    float m_falloffEndDistance = 20.0f;
    // Full cone angles, radians.
    float m_falloffStartAngle = ANGLE_DTOR(30.0f);
    float m_falloffEndAngle = ANGLE_DTOR(45.0f);
    uint8_t m_distanceFalloffEnabled = 1;
    float m_cosFalloffStartAngle = 0.0f;
    float m_cosFalloffEndAngle = 0.0f;
};
