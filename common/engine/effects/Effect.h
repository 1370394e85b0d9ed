// Effects::Effect: the base of every running effect. It keeps a copy of its
// creator's parameters, the parent and local matrices that place it, and the
// flags by which the creator and the effects manager steer it. Effects are
// made, updated, visited and destroyed by the EffectsManager.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"

#include <cstdint>

class ERC;

namespace Effects {

class EffectsVisitor;

class Effect {
public:
    // Bits of m_effectFlags.
    static constexpr int32_t kNeverEnds = 0x2;
    static constexpr int32_t kFollowParentRotation = 0x4;
    static constexpr int32_t kEmissionSuppressed = 0x10;
    static constexpr int32_t kTranslationOnlyParent = 0x80;
    static constexpr int32_t kUseLocalTranslation = 0x100;
    static constexpr int32_t kStopping = 0x200;
    static constexpr int32_t kUpdated = 0x400;
    static constexpr int32_t kVisible = 0x800;
    static constexpr int32_t kDeleteWhenFinished = 0x1000;
    static constexpr int32_t kRemoveRequested = 0x2000;
    static constexpr int32_t kDefaultFlags = kVisible | kUpdated | kUseLocalTranslation | kFollowParentRotation;

    struct ClientParams {
        ClientParams();
        void SetForegroundEffect(bool on) { m_bForegroundEffect = on; }
        void SetSortPos(const EVec3* pos) { m_pSortPos = pos; }

        EMat4 m_parentTransform;
        int16_t m_sortOffset = 0;
        const EVec3* m_pSortPos = nullptr;  // not owned
        uint8_t m_bForegroundEffect = 0;
        uint8_t m_bUseEmitterPosForAlphaSort = 0;
    };

    Effect();
    explicit Effect(const ClientParams& params);
    virtual ~Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    virtual void Update(float dt, EVec3& color) = 0;
    virtual void Render(ERC* rc) = 0;
    virtual void Stop() = 0;
    virtual bool Accept(EffectsVisitor& visitor) = 0;

    void DefaultInit();
    // Without kFollowParentRotation only the parent's translation row (and
    // fourth column) is kept: its upper 3×3 becomes identity.
    void SetParentTransform(const EMat4& m);
    void SetEffectFlags(uint32_t bits, bool on);
    // True when any of the bits is set.
    bool GetEffectFlag(uint32_t bits) const { return (uint32_t(m_effectFlags) & bits) != 0; }
    EVec3 GetWorldPos() const { return {m_combinedMatrix[3][0], m_combinedMatrix[3][1], m_combinedMatrix[3][2]}; }
    ClientParams& GetClientParams() { return m_clientParams; }
    const ClientParams& GetClientParams() const { return m_clientParams; }
    const EMat4& GetCombinedMatrix() const { return m_combinedMatrix; }
    const EMat4& GetParentTransform() const { return m_parentTransform; }

protected:
    ClientParams m_clientParams;
    EMat4 m_effectToWorld;
    EMat4 m_combinedMatrix;
    // Only ever white: nothing samples the ground.
    EVec4 m_terrainColor{1.0f};
    EVec4 m_terrainColorSphere{0.0f};
    EVec4 m_previousPos{0.0f};
    EMat4 m_parentTransform;
    int32_t m_effectFlags = 0;
};

}  // namespace Effects
