// SequenceManager: the two story endings played over the lot, the catamaran
// escape and the radio rescue. A sequence is seven timed stages, each a
// staged scene (a background model, the household's six people, the
// catamaran, the bills table) with its own static camera and sound, faded
// through black from one to the next; after the last a yes/no dialog asks
// whether to go back to the island (yes resumes play, no runs the credits,
// after which the game goes to the main menu). The game stays paused and
// input filtered from the start to the answer. The models arrive through the
// resource managers' asynchronous loads and are only polled; stages never
// wait for them. Application thread only; one instance for the run.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "target/game/app/Fader.h"
#include "target/game/animation/CachedVokRenderManager.h"
#include "target/game/level/MidLotInstance.h"
#include "target/game/ui/core/UIDialog.h"

#include <cstdint>

class EndGameCreditsManager;
class ERC;
class EResource;

enum eSequenceType : int32_t {
    eSEQUENCE_NONE = 0,
    eSEQUENCE_CAPSIZING = 1,
    eSEQUENCE_CATAMARAN = 2,
    eSEQUENCE_RADIORESCUE = 3,
    eSEQUENCE_COUNT = 4,
};

enum eSequenceCat : int32_t {
    eSEQUENCE_CAT_OPENING = 0,
    eSEQUENCE_CAT_PUSHING = 1,
    eSEQUENCE_CAT_BOAT = 2,
    eSEQUENCE_CAT_BOAT2 = 3,
    eSEQUENCE_CAT_BOAT3 = 4,
    eSEQUENCE_CAT_HOME = 5,
    eSEQUENCE_CAT_BILLS = 6,
    eSEQUENCE_CAT_COUNT = 7,
};

enum eSequenceRadio : int32_t {
    eSEQUENCE_RADIO_OPENING = 0,
    eSEQUENCE_RADIO_INTERIOR = 1,
    eSEQUENCE_RADIO_BOAT = 2,
    eSEQUENCE_RADIO_WAVING = 3,
    eSEQUENCE_RADIO_CREW = 4,
    eSEQUENCE_RADIO_HOME = 5,
    eSEQUENCE_RADIO_BILLS = 6,
    eSEQUENCE_RADIO_COUNT = 7,
};

enum eCommonModels : int32_t {
    eCOMMON_TABLE = 0,
    eCOMMON_CHAIR = 1,
    eCOMMON_BILLPROP = 2,
    eCOMMON_BILLS1 = 3,
    eCOMMON_BILLS2 = 4,
    eCOMMON_BILLS3 = 5,
    eCOMMON_BILLS4 = 6,
    eCOMMON_COUNT = 7,
};

enum eDialogNavOptions : int32_t {
    DIALOG_NAV_NONE = 0,
    DIALOG_NAV_RETURN_TO_ISLAND = 1,
};

class SequenceManager {
public:
    static constexpr int32_t kNumStages = 7;
    static constexpr int32_t kNumVoks = CachedVokRenderManager::kNumVoks;
    // A model triple: character, model, animation (0: none).
    using Triple = uint32_t[3];
    static constexpr int32_t kFilterPriority = 100;
    static constexpr float kFadeToBlack = 0.75f;
    static constexpr float kFadeFromBlack = 3.0f;
    static constexpr uint32_t kCatamaranStageOneAnim = 0xCE3B10F7;
    static constexpr uint32_t kCatamaranStageTwoAnim = 0xA0D5849E;
    static constexpr int32_t kBillHandBone = 53;

    static const float kCatDuration[kNumStages];
    static const float kRadioDuration[kNumStages];
    static const uint32_t kCatSamples[kNumStages];
    static const uint32_t kRadioSamples[kNumStages];

    static SequenceManager* GetSingleton();
    // Test hook: the manager as made, its models let go.
    static void ResetForTest();

    SequenceManager();
    ~SequenceManager();
    SequenceManager(const SequenceManager&) = delete;
    SequenceManager& operator=(const SequenceManager&) = delete;

    // Ignored while a sequence is current; only the catamaran and the radio
    // rescue have stages.
    void StartSequence(eSequenceType type);
    void UpdateSequenceManager(float seconds);
    void RenderSequence(ERC* rc);
    bool IsSequenceStarted(eSequenceType type) const { return m_eCurrentSequence == type; }
    bool IsSequenceComplete(eSequenceType type) const { return m_eCurrentSequence != type; }
    void PauseSequence() { m_bPauseSequence = true; }
    void UnpauseSequence() { m_bPauseSequence = false; }
    void GetVokOrientationForBoneRendering(int32_t index, EMat4& out);
    void SpawnYesNoDialog(eDialogNavOptions nav, const BString2& body, const BString2& title, int32_t preselected,
                          const CBFunctor1<int>* callback);
    void DialogYesNoSelectionCallback(int choice);
    void EndCredits();

    void UpdateSequence(eSequenceType type, float d);
    void AdvanceSequence(eSequenceType type);
    int32_t CurrentStage() const;
    float CurrentStageDuration() const;
    EVec3 GetCurrentOffset() const;

    // One owner's loading: the held resources, the description, the
    // instance and whether a load is under way.
    struct ModelSlot {
        EResource* character = nullptr;
        EResource* model = nullptr;
        EResource* animation = nullptr;
        MidLotObject object;
        EMidLotInstance* instance = nullptr;
        bool loading = false;
    };

    eSequenceType m_eCurrentSequence = eSEQUENCE_NONE;
    float m_fCurrentStageDuration = 0.0f;
    eSequenceCat m_eSequenceCatCurrent = eSEQUENCE_CAT_OPENING;
    eSequenceRadio m_eSequenceRadioCurrent = eSEQUENCE_RADIO_OPENING;
    Fader m_Fader;
    CachedVokRenderManager m_CachedVokRenderer;
    UIDialog m_UIDialog;
    eDialogNavOptions m_DialogNavOption = DIALOG_NAV_NONE;
    // The credits after the story, from the player's "no" to their end.
    EndGameCreditsManager* m_pCreditsManager = nullptr;
    ModelSlot m_background[2];
    int32_t m_iCurrentBackgroundIndex = 0;
    bool m_bBackgroundLoadNeeded = true;
    ModelSlot m_catamaran;
    bool m_bIsCatamaranLoadNeeded = true;
    ModelSlot m_common[eCOMMON_COUNT];
    bool m_bCommonObjectLoadNeeded = true;
    uint32_t m_filterId = 0;
    bool m_bPauseSequence = false;
    bool m_bCameraResetNeeded = false;

private:
    void LoadBackgroundModel(int32_t slot);
    bool IsBackgroundModelLoaded(int32_t slot);
    void ReleaseBackgroundModel(int32_t slot);
    void ReleaseAllBackgroundModels();
    void SwapBackgroundCache() { m_iCurrentBackgroundIndex = 1 - m_iCurrentBackgroundIndex; }
    void PositionBackgroundModel();
    void UpdateBackgroundObjectForCurrentSlide();
    void LoadCatamaranModel();
    bool IsCatamaranModelLoaded();
    void PositionCatamaranForNewSlide();
    void LoadAllCommonModels();
    bool IsCommonModelLoaded(int32_t n);
    void UpdateCommonModels();
    void PositionCommonModelsForNewSlide();
    void SetupInitialSequenceStage();
    void SetUpCameraForCurrentStage();
    void PositionVoksForCurrent();
    void AnimateVoksForCurrent();
    void AdvanceCatamaran();
    void AdvanceRadio();
    void PlayStageSound(const uint32_t (&samples)[kNumStages], int32_t stage);
    void CheckStartFade(float d);
    void GiveBackInput();

    // The shared pattern of the three owners.
    void RequestModel(ModelSlot& slot, const Triple& triple);
    bool PollModel(ModelSlot& slot, EMidLotInstance::Kind kind);
    static void ReleaseModel(ModelSlot& slot);
    const uint32_t* NextBackgroundTriple() const;
};
