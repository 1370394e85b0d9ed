// Halomark: the one selection marker floating above the person the player
// controls, from live mode's start to its end. The player tools place it
// each frame, set its motion and update and draw it; it sits exactly where
// it is told (its motion values are recorded, never integrated) and is
// hidden over a pet and while the person shows a skill meter. HalomarkOwner
// is the base of whoever may hold it; the hub moves it to the selected
// person. HalomarkParms is its tuning, whose player colour the highlight
// rings share. Application thread only.
#pragma once

#include "common/base/core/BitFlags.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "target/game/animation/Physics.h"

#include <cstdint>

class ERC;
class HalomarkModel;
class Halomark;

enum Halomark_MotionState : int32_t {
    HALOMARK_MOTION_NONE = 0,
    HALOMARK_MOTION_SNAP_TO_TARGET = 1,
    HALOMARK_MOTION_GRAVITATE_TO_TARGET = 2,
    HALOMARK_MOTION_MOVE_TO_TARGET = 3,
    HALOMARK_MOTION_SETTLING = 4,
    HALOMARK_BOUNCE = 5,
    HALOMARK_BOUNCE_AND_HOLD = 6,
    HALOMARK_BOUNCE_HOLD = 7,
    HALOMARK_MOTION_MAX = 8,
};

enum Halomark_EffectState : int32_t { HALOMARK_EFFECT_NONE = 0, HALOMARK_EFFECT_POP = 1, HALOMARK_EFFECT_MAX = 2 };

enum Halomark_MorphState : int32_t {
    HALOMARK_MORPHTARGET_HALOMARK = 0,
    HALOMARK_MORPHTARGET_ARROW = 1,
    HALOMARK_MORPHTARGET_REPSTAR = 2,
    HALOMARK_MORPHTARGET_REPSTAR_BROKEN = 3,
    HALOMARK_MORPHTARGET_MAX = 4,
};

// The tuning; the fields nothing reads are kept for their values.
class HalomarkParms {
public:
    HalomarkParms() { Calculate(); }
    virtual ~HalomarkParms() = default;
    void Calculate() { m_recip_pi_burp_dur = 1.0f / m_pi_burp_dur; }

    EVec3 m_playerColor{0.51f, 1.99f, 0.72f};
    float m_bobRange[2] = {-0.03f, 0.03f};
    float m_height = 0.62f;
    float m_ambScale = 0.3f;
    float m_pi_burp_dur = 0.5f;
    float m_bobThetaScale = 3.0f;
    float m_acceleration = 90.0f;
    float m_velocityDrag = 0.1f;
    float m_velocityMax = 30.0f;
    float m_mass = 0.05f;
    float m_tumbleRate = 0.0f;
    float m_zoomMaxScale = 2.25f;
    float m_bounceZ = -0.5f;
    float m_bounceUpVel = -3.0f;
    float m_bounceMaxVel = 25.0f;
    float m_bounceGravity = -9.0f;
    int32_t m_bounceCount = 1;
    float m_recip_pi_burp_dur = 2.0f;
};

class HalomarkOwner {
public:
    virtual ~HalomarkOwner() = default;
    // The marker when this owner holds it, else null (made when missing).
    Halomark* GetHalomark() const;
    // Makes me the owner unless it is already.
    void GrabHalomark(HalomarkOwner* me) const;
};

struct HalomarkStackEntry {
    EVec3 m_targetPos{0.0f};
    HalomarkOwner* m_pOwner = nullptr;
};

struct HalomarkStack {
    static constexpr int32_t kDepth = 4;
    int32_t m_stackDepth = 0;
    HalomarkStackEntry m_entries[kDepth];
};

class Halomark : public Physics {
public:
    static constexpr uint32_t kModelId = 0x6D1F0956;
    // m_flags bits.
    static constexpr int kFlagDrawn = 0;
    static constexpr int kFlagUpdated = 1;
    static constexpr int kFlagParticlesVisible = 4;

    static inline HalomarkParms s_halomarkParms;

    static void StartupAll();
    static void ShutdownAll();
    static void CreateInstance();
    static Halomark* GetHalomark() { return s_pHalomark; }
    static Halomark* Instance(const HalomarkOwner* owner);
    static void SetOwner(HalomarkOwner* owner);
    static HalomarkOwner* GetCreateOwner();

    Halomark();
    ~Halomark();
    Halomark(const Halomark&) = delete;
    Halomark& operator=(const Halomark&) = delete;

    void Startup();
    void Shutdown();
    void SetState(Halomark_MotionState state);
    Halomark_MotionState GetState() const { return m_state; }
    void SetModel(unsigned int id);
    void SetShadow(unsigned int id);
    void SetColor(const EVec3* color);
    void SetPlayerColor() { SetColor(&s_halomarkParms.m_playerColor); }
    void SetScaleFromTween(float zoomRatio);
    void Update(int);
    void Draw(ERC* rc);
    void DrawShadow(ERC* rc);
    void SetScale(float s);
    float GetScale() const;
    void SetRotating(bool on);
    void SetBobbing(bool on);
    bool GetParticleVisibility() const { return m_flags.testFlag(kFlagParticlesVisible); }
    void GetExtents(EVec2& out) const;
    void SetTargetPos(const EVec3* pos) { m_targetPos = *pos; }
    void ClearFrameUpdateCount() { m_frameUpdateCount = 0; }

    HalomarkModel* GetModel() const { return m_pModel; }
    HalomarkOwner* GetOwner() const { return m_pOwner; }
    const ELights& GetLights() const { return m_lights; }

    ELights m_lights;
    EVec3 m_targetPos{0.0f};
    EVec3 m_momentum{0.0f};
    float m_morphScale = 1.0f;
    float m_effectScale = 1.0f;
    int32_t m_scaleDirection = 0;
    int32_t m_morphDirection = 0;
    float m_morphDuration_secs = 0.0f;
    BitFlags<unsigned int> m_flags;
    Halomark_MotionState m_state = HALOMARK_MOTION_NONE;
    Halomark_EffectState m_effect = HALOMARK_EFFECT_NONE;
    Halomark_MorphState m_morphTarget = HALOMARK_MORPHTARGET_HALOMARK;
    HalomarkModel* m_pModel = nullptr;
    int32_t m_bounceCnt = 0;
    HalomarkOwner* m_pOwner = nullptr;
    HalomarkStack m_ownerStack;
    EOrderTableData m_shadowOtd;
    int32_t m_frameUpdateCount = 0;

private:
    // Whether the selected person hides the marker: a pet, or a person whose
    // drawable shows its skill meter.
    static bool SelectedPersonHidesMarker();

    static inline Halomark* s_pHalomark = nullptr;
};
