// The lot's decor the simulator never sees (palms, boats, props, the rain
// and sun models, a story scene's backgrounds): the record one is placed
// from, the instance that animates, lights and draws it with the particle
// effects its animation notes start, and the factory that makes the right
// instance class for a type. The level, story sequences and the rain own
// the instances they create and delete them through SafeDelete.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/base/core/NodeList.h"
#include "common/engine/graphics/EACTrack.h"
#include "common/engine/graphics/EAnimController.h"
#include "target/game/level/EBaseInstance.h"
#include "target/game/level/InstanceData.h"

#include <cstdint>
#include <cstddef>

class E3DWindow;
class ELevelDrawData;
class ERC;
class ERModel;
class ERLevel;
class ERAnim;
struct EAnimNote;
struct EOrderTableData;

namespace Effects {
class EParticleObj;
}

struct MidLotObject {
    EVec3 fTransform{0.0f};
    // Degrees in the file; Init turns them into radians in place.
    EVec3 fRotation{0.0f};
    EVec3 fScale{1.0f};
    uint32_t charID = 0;
    uint32_t modelID = 0;
    uint32_t animID = 0;
    uint32_t magicCookie = 0;
    uint32_t searchShaderID = 0;
    uint32_t replaceShaderID = 0;
};

class EMidLotInstance : public EBaseInstance {
public:
    enum eMidLotObjectType : int32_t {
        kGenericObject = 0,
        kPalmTree = 1,
        kDateTree = 2,
        kBananaTree = 3,
        kBoatType = 4,
        kDockType = 5,
        kPropVok2Pole = 6,
        kPropVok4Pole = 7,
        kPropVok5Pole = 8,
        kWindyPlant = 9,
        kRainType = 10,
        kSunMoonType = 11,
        kPostEarthquakeOnly = 12,
        kBackgroundType = 13,
        kPropVok0Cup = 14,
        kPropVok3Cup = 15,
        kPropVok5Cup = 16,
        kPropVokLeftCup = 17,
        kPropVokMicrophone = 18,
        kPapayaTree = 19,
        kMidLotObjectTypes = 20,
    };
    enum eMidLotObjectStyle : int32_t {
        kNone = 0,
        kPalmBranch = 1,
        kDateBranch = 2,
        kBananaBranch = 3,
        kPapayaBranch = 4,
        kMidLotObjectStyles = 5,
    };
    using Kind = eMidLotObjectType;

    // The order table only calls the callback of such an entry.
    static constexpr uint32_t kRawOrderTableEntry = 0x4;
    // Bits of m_instanceFlags and of the digest entries' shader flags.
    static constexpr uint32_t kShadowReceiver = 0x80000;
    static constexpr uint32_t kSkyShader = 0x200;
    static constexpr uint32_t kSkyLights2 = 0x20;
    static constexpr uint32_t kFloorShader = 0x800;
    static constexpr uint32_t kNoShadowShader = 0x1;
    // The kinds of animation note the instance acts on.
    static constexpr int32_t kNoteSound = 5;
    static constexpr int32_t kNoteParticle = 10;
    static constexpr int32_t kNoteParticleContinual = 16;
    static constexpr int32_t kNoteParticleContinualOn = 17;
    static constexpr int32_t kNoteParticleContinualOff = 18;
    // Sound notes start this early so the sound is heard on the frame.
    static constexpr uint32_t kSoundLeadMs = 400;

    static const EVec3 s_vDistantPointToForceSkySortOrder;

    EMidLotInstance(MidLotObject* record, eMidLotObjectType type);
    ~EMidLotInstance() override;
    EMidLotInstance(const EMidLotInstance&) = delete;
    EMidLotInstance& operator=(const EMidLotInstance&) = delete;

    // The model and its digest go first: the destructor leaves them.
    virtual void Deallocate();
    void SafeDelete();

    virtual void Init();
    void MagicCookieInit(uint32_t cookie);
    void SetupModel();
    void BuildDigests();
    // One entry per sub-model shader of data's model, in sub-model order.
    static void BuildDigestEntries(InstanceData& data);
    virtual void SetupCharacter();
    void SetupAnimation();
    virtual void SetupBounds();

    virtual void Update();
    virtual void DoAnimation();
    void ProcessAnimationNotes();
    // The play position's advance this frame, in milliseconds: none while
    // the simulator is paused in live mode.
    uint32_t NoteStepMs() const;
    static uint32_t NoteStep(float dt, float trackSpeed);
    // Moves the play position by step and fires the notes it passes.
    void AdvanceNotes(const ERAnim& anim, uint32_t step);
    void HandleAnimationEvent(const EAnimNote& note, uint32_t param);
    void HandleSoundEvent(const char* name, uint32_t param);
    void HandleEffectsEvent(const EAnimNote& note);
    void LightingCalculation();

    virtual void Draw(ERC* rc);
    void DrawSetup(ERC* rc, InstanceData* data);
    void DrawDigests(ERC* rc, EOrderTableData& record, bool transparent, InstanceData* data);
    virtual void DrawDigest(ERC* rc, const DigestGeomShaderPtr* entry);
    void DrawFinish(ERC* rc);
    static void MidlotOrderTableCallback(ELevelDrawData& dd, EOrderTableData* e);

    void DrawShadow(ELevelDrawData& dd) override;
    void DrawWithShadow(ELevelDrawData& dd, EMat4& shadowMatrix, float alpha) override;
    uint32_t VisibilityTest(E3DWindow& w) override;
    const EBound3* GetBounds() const override { return &m_bPos; }
    void GetBoundSphere(EBoundSphere& out) override { out = m_instanceData.m_boundSphere; }
    uint32_t GetInstanceFlags() const override { return m_instanceFlags; }
    InstanceData* GetInstanceData() override { return &m_instanceData; }

    EAnimController* GetAnimController() { return &m_AC; }
    const EMat4& GetDrawMatrix() const { return m_mOrient; }
    void SetDrawMatrix(const EMat4& m) { m_mOrient = m; }
    void SetVisible(bool v) { m_visMidFlags = v ? 0 : 1; }
    void FreezeAnimation() { m_bFreezeAnimation = 1; }
    void SetLevel(ERLevel* level) { m_pLevel = level; }
    eMidLotObjectType GetObjectType() const { return m_eObjectType; }
    ERModel* GetModel() const { return m_instanceData.m_pModel; }
    // Whether the model takes the selected person's shadow.
    bool ModelReceivesShadows() const;
    Effects::EParticleObj* FindMidLotParticleEffect(const void* attachment) const;

    static int32_t CountLive() { return s_live; }

    uint32_t m_instanceFlags = 0;
    InstanceData m_instanceData;
    EMat4 m_mOrient;
    EMat4 m_mNonScaledOrient;
    EAnimController m_AC;
    MidLotObject* m_pObjectData = nullptr;
    eMidLotObjectType m_eObjectType = kGenericObject;
    eMidLotObjectStyle m_eObjectStyle = kNone;
    uint32_t m_nFlags = 0;
    int32_t m_bMatsInDL = 0;
    // An instance never hidden counts as shown.
    uint32_t m_visMidFlags = 0;
    EBound3 m_bPos{EVec3(0.0f), EVec3(0.0f)};
    ERLevel* m_pLevel = nullptr;
    uint32_t m_iAnimDuration = 0;
    TNodeList<Effects::EParticleObj*> m_pParticleObjs{false};
    uint8_t m_bFreezeAnimation = 0;

private:
    static inline int32_t s_live = 0;
};

class MidLotInstanceFactory {
public:
    static MidLotInstanceFactory* GetSingleton();
    // Initialised and owned by the caller; null for a type outside the
    // known ones or without memory.
    static EMidLotInstance* CreateMidLotInstance(EMidLotInstance::eMidLotObjectType type, MidLotObject* record);
};
