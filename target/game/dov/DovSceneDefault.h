// DovSceneDefault: the stage of creating a new family: a fixed morning at
// the game's start, the mirror, the props the family members hold, a boat
// on the water and the closing slide show that plays once the family is
// done (five timed slides with boat animations, weather, a phone screen,
// sounds and fades). The stage objects are the room level's; the phone
// screen is the scene's own. The family-creation screen drives the show and
// asks for props, crew positions and orientations. Application thread.
#pragma once

#include "target/game/app/Fader.h"
#include "target/game/dov/DovScene.h"
#include "target/game/dov/DovSceneMirror.h"

#include <cstdint>

class CELTarget;

enum eSlideShowSequence : int32_t {
    DOV_SCENE_SLIDE_OPENING = 0,
    DOV_SCENE_SLIDE_FISHING = 1,
    DOV_SCENE_SLIDE_DRINKING = 2,
    DOV_SCENE_SLIDE_SINGING = 3,
    DOV_SCENE_SLIDE_CAPSIZING = 4,
    DOV_SCENE_SLIDE_COMPLETED = 5,
    DOV_SCENE_TOTAL_SLIDES = 6,
};

class DovSceneDefault : public DovScene {
public:
    static constexpr uint32_t DOV_DEFAULT_ROOM_ID = 0x94A667AF;
    static constexpr uint32_t kMirrorModelId = 0xCA9378D8;
    static constexpr float kStageHours = 9.0f;
    static constexpr float kFarPlane = 10000.0f;
    static constexpr float kNearPlane = 0.7f;
    static constexpr uint32_t kPhoneSound = 0x8DB8E11A;
    static constexpr float kFadeSeconds = 0.75f;
    static constexpr uint32_t kNumProps = 11;
    static constexpr const char* kOpeningDatasetName = "openingsequence";
    static const float kSnapShotIntervalDuration[DOV_SCENE_TOTAL_SLIDES];
    static const uint32_t kSnapShotBoatAnimations[DOV_SCENE_TOTAL_SLIDES];
    static const uint32_t kSnapShotSamples[DOV_SCENE_TOTAL_SLIDES];
    static const char* const kSnapShotPhoneStates[DOV_SCENE_TOTAL_SLIDES];
    static const uint32_t kVokBoatLocatorBones[kNumStagePositions];
    static const uint32_t kDovToCAFPositionMap[DOV_SCENE_TOTAL_SLIDES][kNumStagePositions];
    static const uint32_t kDovSnapShotProps[DOV_SCENE_TOTAL_SLIDES][kNumStagePositions];
    // The family members' poses by slide and crew position, which the
    // family screen starts; 0 keeps a member's own idles.
    static const uint32_t kSnapshotVokAnimations[DOV_SCENE_TOTAL_SLIDES][kNumStagePositions];

    DovSceneDefault();

    void Reload() override;
    void Update(float dt) override;
    void DrawRoom(ERC* rc, const EMat4& m) override;
    int32_t GetRoomID() const override { return 0; }
    const char* GetAmbientScoreName() const override { return "scoreDOV"; }
    bool GetMirrorCorners(EVec3* out) const override;
    const char* GetSceneName() const override { return "default"; }
    uint32_t GetRoomModelId() const override { return DOV_DEFAULT_ROOM_ID; }
    void SetMirrorProjectionParams(float fov, float nearPlane, float farPlane)
    {
        m_mirror.SetProjectionParams(fov, nearPlane, farPlane);
    }

    // Crew position and prop of a family member; a member of 6 or more is
    // at crew position index and holds nothing.
    uint32_t MapVokIndexToCrewPosition(uint32_t index) const override;
    void GetVokOrient(uint32_t index, EMat4& m) const override;
    EMidLotInstance* GetPropForVok(uint32_t index) const override;
    uint32_t GetPropBoneForVok(uint32_t index) const override;

    void PlayClosingSequence() override;
    bool IsClosingSequenceComplete() const override;
    bool IsClosingSequenceStarted() const override { return m_bClosingSequenceStarted; }
    void PauseSequence() override { m_bPauseSequence = true; }
    void UnpauseSequence() override { m_bPauseSequence = false; }
    bool IsSequencePaused() const { return m_bPauseSequence; }
    float GetSceneFade() const override;

    // The phone's movie function, once its screen has loaded.
    bool SwitchCellPhone(const char* name);
    void UpdateClosingSnapshot(float dt);
    void CheckStartFade();
    void AdvanceClosingSnapshot();

    eSlideShowSequence GetCurrentSlide() const { return m_eCurrentSlide; }
    float GetCurrentSlideDuration() const { return m_fCurrentSlideDuration; }
    const Fader& GetFader() const { return m_fader; }
    const DovSceneMirror& GetMirror() const { return m_mirror; }
    EMidLotInstance* GetBoat() const { return m_pBoatObject; }
    EMidLotInstance* GetDock() const { return m_pDockObject; }
    CELTarget* GetCelPhoneScreen() const { return m_pCelPhoneScreen; }
    // The object of a prop kind (1 to 10); null for none or above 10.
    EMidLotInstance* GetPropOfKind(uint32_t kind) const;

protected:
    ~DovSceneDefault() override;
    void DoFirstUpdate() override;

private:
    void FindStageObjects();
    uint32_t PropKindForVok(uint32_t index) const;

    DovSceneMirror m_mirror;
    EMidLotInstance* m_pBoatObject = nullptr;
    EMidLotInstance* m_pDockObject = nullptr;
    EMidLotInstance* m_pMicrophoneObject = nullptr;
    EMidLotInstance* m_pVok0Cup = nullptr;
    EMidLotInstance* m_pVok3Cup = nullptr;
    EMidLotInstance* m_pVok5Cup = nullptr;
    EMidLotInstance* m_pVokRestCups[3] = {};
    bool m_bLeftCupsLoaded = false;
    EMidLotInstance* m_pVok2Pole = nullptr;
    EMidLotInstance* m_pVok4Pole = nullptr;
    EMidLotInstance* m_pVok5Pole = nullptr;
    bool m_bClosingSequenceStarted = false;
    eSlideShowSequence m_eCurrentSlide = DOV_SCENE_SLIDE_OPENING;
    float m_fCurrentSlideDuration = 0.0f;
    Fader m_fader;
    CELTarget* m_pCelPhoneScreen = nullptr;
    bool m_bLoadingCelPhone = false;
    bool m_bPauseSequence = false;
};
