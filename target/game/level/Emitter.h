// Emitter: a particle emitter of the older particle system standing in the
// level, so that its particles sort with the other transparent drawing. It
// owns the emitter and destroys it with itself, unless the emitter destroys
// itself once empty. Whoever creates one adds it to a level; the level's
// frame draws it and the order table calls back to submit the particles.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "target/game/level/EInstance.h"

#include <cstdint>

struct pemitter;

class Emitter : public EInstance {
public:
    // Bits of the emitter's nFlags the instance reads.
    static constexpr uint32_t kSortAtEmitter = 0x02200000;
    static constexpr uint32_t kForeground = 0x08000000;
    static constexpr int32_t kForegroundSortMode = 0x8000;

    // Takes emitter (may be null); sortPos is where it sorts when its
    // shader has a sort offset.
    explicit Emitter(pemitter* emitter, const EVec3& sortPos = EVec3(0.0f));
    ~Emitter() override;

    void Destroy();
    // Always in view: the emitter's particles have no bounds to test.
    uint32_t VisibilityTest(E3DWindow&) override { return 0; }
    void Draw(ELevelDrawData& dd) override;
    const char* GetInstName(InstType& kind) override;
    static void PEmitterSubmitParticlesCB(ELevelDrawData& dd, EOrderTableData* e);

    pemitter* GetEmitter() const { return m_pEmitter; }
    // The emitter's world position: the translation row of its LcsWcs.
    EVec3 EmitterPos() const;

    pemitter* m_pEmitter = nullptr;
    EVec3 m_vSortPos{0.0f};
    EOrderTableData m_otd;

private:
    // The record sorts by a pointer to its position: the emitter's must
    // outlive the draw, so it is kept here.
    EVec3 m_vEmitterPos{0.0f};
};
