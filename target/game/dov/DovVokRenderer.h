// DovVokRenderer: one person on the character-creation stage. It owns the
// person's model and animation controller, keeps the person idling in a
// loop that reacts to what is being edited, turns it with the controller,
// plays the sound notes of the idle, and carries out every change of
// clothes, hair or body as a clothing change prepared on the data-manager
// thread while the old look stays on screen. A listener of the mediator,
// registered after the person's state. Application thread, except
// ProcessDataManagerCommand (data-manager thread); m_iQueueCount is changed
// and read under the data manager's mutex.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/EAnimController.h"
#include "target/game/dov/DovListener.h"
#include "target/game/dov/MorphUtilities.h"
#include "target/game/dov/VokImageMaker.h"

#include <cstdint>
#include <memory>

class EMidLotInstance;
class ERC;
class ETexture;
class VokModelMorvo;

class DovVokRenderer : public DovListener {
public:
    static constexpr int32_t kNumAnimationsPerGender = 39;
    static const uint32_t s_nDovMaleVokAnimations[kNumAnimationsPerGender];
    static const uint32_t s_nDovFemaleVokAnimations[kNumAnimationsPerGender];
    static constexpr uint32_t kDOVCommandChangeClothing = 2;
    static constexpr uint32_t kSkeletonID = 0x1FB80AF4;
    static constexpr float kGlobalSpeed = 1.18f;
    // Back tattoos turn the person's back to the camera.
    static constexpr float kBackTurn = 3.141592f;
    // How far ahead of its note a sound is asked for.
    static constexpr int32_t kSoundLeadMs = 400;

    enum eSkinChangeState : int32_t {
        kSKINCHANGE_STATE_NONE = -1,
        kSKINCHANGE_STATE_BEGIN = 0,
        kSKINCHANGE_STATE_WAIT = 1,
        kSKINCHANGE_STATE_END = 2,
    };
    // The bits of m_nFlags.
    enum : int32_t {
        kFlagCAFMode = 0,
        kFlagUseBaseOrient = 1,
        kFlagFidgetAnims = 2,
        kFlagRender = 3,
        kFlagModelCached = 4,
        kFlagNoTurning = 5,
        kFlagFidgetsAllowed = 6,
        kFlagNewTop = 7,
        kFlagNewTrousers = 8,
        kFlagNewShoes = 9,
        kFlagPersonalityPending = 10,
        kFlagChangeRequested = 11,
        kFlagFullSetup = 12,
        kFlagChanging = 13,
        kFlagQueued = 14,
        kFlagBlockOnLoad = 15,
    };

    DovVokRenderer(int32_t charId, bool bInCAFMode);
    ~DovVokRenderer() override;

    static int32_t GetNumAnimationsPerGender() { return kNumAnimationsPerGender; }
    static DovVokRenderer* GetChangingVok() { return s_changingVok; }
    static void ResetForTest() { s_changingVok = nullptr; }

    void SetupVokCommon(bool bForce);
    void SetupVok();
    void CharacterModelCached() { SetFlag(kFlagModelCached, true); }
    void SetBoneTranslationOffsets(bool bMale);

    void Update(float dt);
    void Draw(ERC* rc);
    void DrawFaceImage(ERC* rc);

    bool StartClothingChange();
    void UpdateClothingChange();
    bool HasQueuedOperation() const;
    void UpdateQueuedOperation();
    bool IsChangingClothes() const
    {
        return GetFlag(kFlagQueued) || GetFlag(kFlagChanging) || GetFlag(kFlagChangeRequested);
    }
    void ProcessDataManagerCommand(unsigned int command);
    void ChangeClothingOnOtherThread();
    bool AllMorphDataDeallocated() const;

    void HandleEventInitCharacter(const DovEventInitCharacter& event) override;
    void HandleEventResetCharacterDraw(const DovEventResetCharacterDraw& event) override;
    void HandleEventChangeCharacter(const DovEventChangeCharacter& event) override;
    void HandleEventChangeFocus(const DovEventChangeFocus& event) override;
    void HandleEventMorphCharacter(const DovEventMorphCharacter& event) override;
    void HandleEventSetMorphRegion(const DovEventSetMorphRegion& event) override;

    void SelectNextStandingAnimation();
    void SetNextAnimation(uint32_t id);
    bool CheckPending();
    uint32_t SetNextRandomRegularIdle();
    void SetNextRandomShirtIdle();
    void SetNextRandomSittingIdle();
    void PlayPersonalityAnim(int16_t trait);
    void FreezeVokAnimations() { m_bFreezeAnimations = true; }
    bool AreAnimationsFrozen() const { return m_bFreezeAnimations; }
    void DoSoundEvents(float dt);
    // At most one note a call; whether one was handled.
    bool processEvents(uint32_t animId, int32_t start, int32_t count);

    bool IsRegularIdleAnim(uint32_t id) const { return IsEntry(id, 0, 2); }
    bool IsShirtIdleAnim(uint32_t id) const { return IsEntry(id, 10, 12) || id == Entry(21); }
    bool IsPantIdleAnim(uint32_t id) const { return id == Entry(7) || IsEntry(id, 19, 20); }
    bool IsShoeIdleAnim(uint32_t id) const { return id == Entry(15) || id == Entry(22); }
    bool IsSittingIdleAnim(uint32_t id) const { return IsEntry(id, 34, 37); }
    uint32_t Entry(int32_t i) const { return i >= 0 && i < kNumAnimationsPerGender ? m_dovVokAnimations[i] : 0; }

    void SetBaseOrient(const EMat4& m) { *m_pBaseOrient = m; }
    void SetPositionNum(uint32_t n) { m_nPositionNum = n; }
    uint32_t GetPositionNum() const { return m_nPositionNum; }
    void SetCharacterRotation(float radians) { m_fCharRotation = radians; }
    float GetCharacterRotation() const { return m_fCharRotation; }
    void SetUseFidgetAnimations(bool b) { SetFlag(kFlagFidgetAnims, b); }
    bool GetRenderCharacter() const { return GetFlag(kFlagRender); }
    EAnimController& GetAnimController() { return m_ac; }
    VokModelMorvo* GetVokModel() const { return m_pVokModel; }
    void SetProp(EMidLotInstance* prop, uint32_t bone);
    EMidLotInstance* GetProp() const { return m_pCurrentProp; }
    uint32_t GetPropBone() const { return m_iCurrentPropBone; }
    void GetBonePos(uint32_t bone, EVec3& out) const;
    void SetFaceImage(ETexture* texture);
    // A new texture the caller owns, or null without a model.
    ETexture* CreateImage(eImageModelSetType set, uint32_t width, uint32_t height, uint32_t depth,
                          uint32_t background);

    bool GetFlag(int32_t bit) const { return (m_nFlags >> bit) & 1u; }
    void SetFlag(int32_t bit, bool value)
    {
        m_nFlags = value ? (m_nFlags | (1u << bit)) : (m_nFlags & ~(1u << bit));
    }
    uint32_t GetNextIdleId() const { return m_nextIdleId; }
    void SetNextIdleId(uint32_t id) { m_nextIdleId = id; }
    uint32_t GetPendingAnimation() const { return m_pendingAnimation; }
    // The id SetNextAnimation was last asked for, loaded, pending or dropped.
    uint32_t GetRequestedAnimation() const { return m_requestedAnimation; }
    uint32_t GetPersonalityAnimId() const { return m_personalityAnimId; }
    eSkinChangeState GetSkinChangeStage() const { return m_SkinChangeStage; }
    const uint32_t* GetAnimationTable() const { return m_dovVokAnimations; }
    int32_t GetAnimDuration() const { return m_iAnimDuration; }

    // Raised by the data manager when it queues a command of this renderer
    // and lowered when the command has run, both under its mutex.
    int32_t m_iQueueCount = 0;

private:
    bool IsEntry(uint32_t id, int32_t first, int32_t last) const;
    void Play(int32_t entry) { SetNextAnimation(Entry(entry)); }
    void PlaceOnIdleTrack(uint32_t id);
    // Whether the screens show this renderer's person.
    bool IsShown() const;
    // The person editor holding this renderer's person, without a family stage.
    bool EditorHoldsPerson() const;
    void UpdateTurning();
    int32_t QueueCount() const;

    std::unique_ptr<EMat4> m_pBaseOrient;
    EAnimController m_ac;
    float m_fAnimInterval = 0.0f;
    int32_t m_iAnimDuration = 0;
    VokModelMorvo* m_pVokModel = nullptr;
    EMidLotInstance* m_pCurrentProp = nullptr;
    uint32_t m_iCurrentPropBone = 0;
    EVec3 m_vPos{0.0f};
    EVec3 m_vScale{1.0f};
    uint32_t m_pendingAnimation = 0;
    uint32_t m_requestedAnimation = 0;
    float m_fBaseRotation = 0.0f;
    float m_fCharRotation = 0.0f;
    ETexture* m_pFaceImage = nullptr;
    uint32_t m_nPositionNum = 0;
    eMorphTargetRegion m_morphTargetRegion = kMORPH_TARGET_REGION_INVALID_REGION;
    int32_t m_CharId = 0;
    const uint32_t* m_dovVokAnimations = s_nDovFemaleVokAnimations;
    uint32_t m_nextIdleId = 0;
    uint32_t m_personalityAnimId = 0;
    DovEventChangeFocus::FocusArea m_currentFocus = DovEventChangeFocus::VOK_UPPERBODY;
    uint32_t m_nFlags = 0;
    eSkinChangeState m_SkinChangeStage = kSKINCHANGE_STATE_NONE;
    bool m_bFreezeAnimations = false;

    static inline DovVokRenderer* s_changingVok = nullptr;
};
