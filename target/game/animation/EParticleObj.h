// Effects::EParticleObj: the particle emitters an object or a decorative lot
// instance starts from an effects attachment, one EParticleEffect per node
// that names an emitter, moved every frame with the object or with the
// node's bone of its animation controller. The set holds the attachment and
// owns its effects; an effect loads its emitter resource in the background
// and makes its emitter once the resource is there. The object drawables
// (IVoksObjectModel, EMidLotInstance) own the sets.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/base/core/NodeList.h"
#include "common/engine/effects/Effect.h"
#include "target/game/animation/MainHeapObject.h"

#include <cstdint>

class EAnimController;
class ObjAnimDef;
class REffectsAttachment;
class REffectsEmitter;
struct AttachmentNode;

namespace Effects {

class FastParticleEmitter;

class EParticleEffect : public MainHeapObject {
public:
    EParticleEffect(const AttachmentNode& node, const EMat4& parentTransform);
    ~EParticleEffect();
    EParticleEffect(const EParticleEffect&) = delete;
    EParticleEffect& operator=(const EParticleEffect&) = delete;

    // True once the emitter exists; a new emitter stays hidden until it is
    // first placed.
    bool UpdateParticleEffectLoad();
    void SetPos(const EMat4& m, const EVec3* sortPos);
    void SetAlphaFade(float alpha);

    FastParticleEmitter* GetEmitter() const { return m_pFastParticleEmitter; }
    int32_t GetBoneId() const { return m_boneId; }
    uint32_t GetEffectId() const { return m_effectId; }

private:
    Effect::ClientParams m_effectClientParams;
    FastParticleEmitter* m_pFastParticleEmitter = nullptr;
    uint32_t m_effectId = 0;
    int32_t m_effectType = 0;
    REffectsEmitter* m_pREffectsEmitter = nullptr;
    // The bone of the node the effect was made from: nodes without an
    // emitter make no effect, so the list's order alone cannot name it.
    int32_t m_boneId = -1;
};

class EParticleObj : public MainHeapObject {
public:
    EParticleObj() = default;
    ~EParticleObj();
    EParticleObj(const EParticleObj&) = delete;
    EParticleObj& operator=(const EParticleObj&) = delete;

    // Nothing, and false, for a state without an attachment; else as below.
    bool CreateEffects(const EMat4& mObj, float, const ObjAnimDef& def);
    // Replaces every effect with those of the attachment. True when the set
    // holds the attachment: false when it is missing or has no nodes.
    bool CreateEffects(const EMat4& mObj, float, uint32_t effectAttachmentId);
    // Places each effect whose emitter exists or can now be made: a node
    // without a bone at mObj, a bone's node at the controller's orientation
    // of it (identity for a bone past the skeleton); bone effects stay
    // where they are while the controller has no nodes.
    void UpdateEffectPosAndAlphaFade(const EAnimController& ac, float, const EMat4& mObj, const EVec3* sortPos,
                                     float alphaScale);

    const REffectsAttachment* GetAttachment() const { return m_pEffectAttachment; }
    const TNodeList<EParticleEffect*>& GetEffects() const { return m_effectList; }

    bool m_bEffectIsContinual = false;

private:
    void ReleaseAll();

    TNodeList<EParticleEffect*> m_effectList{true};
    REffectsAttachment* m_pEffectAttachment = nullptr;
};

}  // namespace Effects
