// CAFTarget: the family screen of character creation (screen 28, "CAF").
// Up to N people (NghResFile::GetNumVoksPerFamily) stand on the stage, each
// a state listener and a renderer of the screen's own mediator; the menu
// adds, edits and deletes them through the person editor, and "done" writes
// the family into the neighbourhood and hands over to the game. It owns the
// stage scene, the members, the marker over the selected person and the
// editor while it is up. The game flow makes it (possibly on the background
// fiber) and makes every later call on the application thread.
//
// Behind the developer switch "-dovscript NAME" (a text file on the disc,
// DovFamilyScript) the first free slot goes to the script instead of the
// editor: the family is made anew, the script edits its person a line a
// frame once no change is under way, and "done" saves it and goes to the
// game as the menu's "done" does. A script that cannot be read or run
// traces why and goes to the game with the family as prepared.
#pragma once

#include "common/base/core/BitFlags.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/ELights.h"
#include "target/game/dov/DovListener.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/simulator/utility/StringBuffer2.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <memory>
#include <vector>

class DOVTargetMorvo;
class DovFamilyScript;
class DovScene;
class DovVokDescription;
class DovVokRenderer;
class DovVokState;
class HalomarkModel;
class K2YTarget;
enum eSlideShowSequence : int32_t;

namespace CAFTargetHalomark {
extern const EVec3 kCARHalomarkLightDir;
}

class CAFTarget : public UIObjectBase, public DovListener {
public:
    static constexpr int32_t kUpdatePriority = 75;
    static constexpr uint32_t kSelectorModelID = 0x6D1F0956u;
    static constexpr uint32_t kSndCancel = 0x2AAFF358u;
    static constexpr uint32_t kSndTabChanged = 0x6BBC4ACBu;
    static constexpr uint32_t kSndBrowse = 0xD2EA5CE5u;
    static constexpr uint32_t kSndError = 0x6E2778B7u;
    static constexpr uint32_t kSndHit = 0xE5C52C1Au;
    // "MEM_source" of a caller that wants the neighbourhood left alone.
    static constexpr int32_t kMemSourceKeepNeighborhood = 5;
    // The developer switch naming the script.
    static constexpr const char* kScriptSwitch = "-dovscript";
    // The selector's buttons, as the controller reports them.
    static constexpr uint32_t kBtnRight = 0x2000u | 0x20000u;
    static constexpr uint32_t kBtnLeft = 0x8000u | 0x80000u;
    static constexpr uint32_t kBtnCancel = 0x10u;
    static constexpr uint32_t kBtnSelect = 0x40u;

    // The bits of m_nFlags past the slot bits 0 .. N - 1.
    enum : int32_t {
        kFlagMediatorStarted = 6,
        kFlagShuttingDown = 11,
        kFlagMovieLoaded = 12,
        kFlagHandleInput = 13,
        kFlagMenuShown = 14,
        kFlagFamilySaved = 15,
    };

    enum eCAFMode : int32_t {
        CAF_MAIN_MODE = 0,
        CAF_SELECTOR_MODE = 1,
        CAF_DOV_MODE = 2,
        CAF_DIALOG_MODE = 3,
        CAF_OFF_MODE = 4,
    };
    enum eCAFMenuScreens : int32_t { CAF_MAIN_MENU = 0 };
    enum eCAFMenuButtons : int32_t { CAF_BUTTON_NONE = 0 };
    enum eCAFUIMessage : int32_t {
        CAF_INVALID_MSG = 0,
        CAF_ADD_FAMILY_MEMBER = 1,
        CAF_EDIT_FAMILY_MEMBER = 2,
        CAF_REMOVE_FAMILY_MEMBER = 3,
        CAF_ADD_VOK = 4,
        CAF_CANCEL = 5,
        CAF_KEYBOARD = 6,
        CAF_DONE = 7,
        CAF_CHOOSE_INITIAL_VOK = 8,
    };
    enum eCAFDialogNavOptions : int32_t {
        CAF_NAV_NONE = 0,
        CAF_NAV_EXIT = 1,
        CAF_NAV_DELETE_CHARACTER = 2,
        CAF_NAV_CHOOSE_INITIAL_VOK = 3,
    };
    enum eCAFTargetState : int32_t {
        CAF_START_TRANSITION = 0,
        CAF_TRANSITION_TO = 1,
        CAF_IN_TARGET_STATE = 2,
        CAF_TARGET_SHUTDOWN = 3,
        CAF_FINISHED_TARGET = 4,
        CAF_TRANSITION_OUT = 5,
        CAF_TARGET_WAIT_FOR_VOK_CREATION = 6,
        CAF_TARGET_CLEANUP = 7,
    };
    enum eCharacterTargetMode : int32_t {
        ENTER_TARGET_NEW_CHARACTER = 0,
        ENTER_TARGET_EDIT_CHARACTER = 1,
    };

    struct CAFUIScreenState {
        eCAFMenuScreens screenName = CAF_MAIN_MENU;
        uint32_t numButtons = 0;
        uint32_t highlightedButton = 0;
        eCAFMenuButtons parentButtonPressed = CAF_BUTTON_NONE;
    };
    struct TargetState {
        Character::eSpecies speciesType = Character::kVokMale;
        eCAFTargetState transState = CAF_START_TRANSITION;
        eCharacterTargetMode targetMode = ENTER_TARGET_NEW_CHARACTER;
        int32_t charSlot = 0;
    };

    explicit CAFTarget(bool skipUI);
    ~CAFTarget() override;

    // ---- The movie's side (CAFTargetMenu.cpp).
    char* GetVariable(const char* name) override;
    void SetVariable(const char* name, const char* value) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;
    void Draw(ERC* rc) override;

    // ---- The game flow's calls.
    void LoadInitialScreen();
    void ResetToCAFMainMode() { SetCAFMode(CAF_MAIN_MODE); }
    void PlayClosingSequence();
    bool IsClosingSequenceComplete() const;
    void PauseClosingSequence();
    void UnpauseClosingSequence();
    void Shutdown();
    bool IsShutdown();
    bool IsShuttingdown() const { return m_nFlags.testFlag(kFlagShuttingDown); }

    // ---- The stage's slide show and the editor.
    DovVokRenderer* GetVokRenderer(int32_t slot) const;
    DovVokState* GetVokState(int32_t slot) const;
    void UpdateVokAnimationTracksForNewSlide(eSlideShowSequence slide);
    void UpdateVokAnimations();
    void FreezeVokAnimations();
    DovScene* GetScene() const { return m_pScene; }
    DovMediator& GetMediator() { return m_mediator; }

    // ---- Slots (each loop runs over slots 0 .. N - 1).
    bool HasCharacterInSlot(int32_t slot) const { return m_nFlags.testFlag(SlotBit(slot)); }
    void SetHasCharacterInSlot(int32_t slot, bool on) { m_nFlags.setFlag(SlotBit(slot), on); }
    bool IsFreeFamilySlot() const;
    int32_t GetFirstFreeFamilySlot() const;
    int32_t CountFamilyMembers() const;
    bool FamilyMembersMax() const;
    int32_t LastFilledFamilyMemberSlot() const;
    bool FamilyHasOneVok() const;
    int32_t GetNumSlots() const { return m_nNumSlots; }

    // ---- Members and saving.
    void AddFamilyMember(int32_t slot);
    void SaveNewCharacter(const DovVokDescription& description, int32_t slot, bool isNew);
    void SetupVoksForCAF();
    void SaveCharToFamilySlot(int32_t slot);
    bool SaveDOVDataToNeighborhood();
    void GotoGame();
    void DeleteAllClothingItemsInInventoryForAllVoks();

    // ---- The menu, the selector, the dialogs and the editor hand-over.
    void onButtonSelect();
    void UpdateSelectorMode();
    void EnterVokSelectorMode();
    void ExitVokSelectorMode();
    void HideFlashUIScreen();
    void RefreshFlashUIScreen();
    void SetCAFMode(eCAFMode mode);
    void SetTargetState(Character::eSpecies species, eCharacterTargetMode mode, eCAFTargetState state, int32_t slot);
    void HandleDOV();
    void EnterDOV();
    void EnterDOVForEdit();
    void SpawnYesNoDialog(eCAFDialogNavOptions nav, const char16_t* body, const char16_t* title, int preselected);
    void DialogYesNoSelectionCallback(int selection);
    void DialogNoSelectionCallback();
    void SpawnOKDialog(const char16_t* body, const char16_t* title);
    void DialogOKSelectionCallback(int selection);
    void ResetCharacterRotations();
    void SetHandleInput(bool on);
    bool GetHandleInput() const { return m_nFlags.testFlag(kFlagHandleInput); }

    eCAFMode GetCAFMode() const { return m_CAFMode; }
    eCAFUIMessage GetCAFUIState() const { return m_CAFUIState; }
    void SetCAFUIState(eCAFUIMessage state) { m_CAFUIState = state; }
    const TargetState& GetTargetState() const { return m_TargetState; }
    int32_t GetCurrentCharSlot() const { return m_currentCharSlot; }
    void SetCurrentCharSlot(int32_t slot) { m_currentCharSlot = slot; }
    eCAFDialogNavOptions GetDialogNavOption() const { return m_DialogNavOption; }
    const UIDialog& GetDialog() const { return m_UIDialog; }
    DOVTargetMorvo* GetCharacterTarget() const { return m_pCharacterTarget; }
    HalomarkModel* GetSelector() const { return m_pSelector; }
    bool TestFlag(int32_t bit) const { return m_nFlags.testFlag(bit); }
    const StackString2<256>& GetFamilyName() const { return m_strFamilyName; }

    // ---- The developer script.
    bool IsScripted() const { return m_pScript != nullptr; }
    // The slot the script edits, -1 without one.
    int32_t GetScriptSlot() const { return m_nScriptSlot; }
    // Hands the first free slot of a family made anew to the script; false
    // (nothing changed) without a script or family data.
    bool StartScript(std::unique_ptr<DovFamilyScript> script);

private:
    static int32_t SlotBit(int32_t slot);
    void InstallMovieNames();
    // The script the developer switch names, started; false without one
    // or when it cannot be read.
    bool StartScriptFromSwitch();
    bool SlotInFamily(int32_t slot) const { return slot >= 0 && slot < m_nNumSlots; }
    void Init();
    void StartMediator();
    void StopMediator();
    void RemoveMember(int32_t slot);
    void PostFocus(int32_t a, int32_t b, int32_t c);
    void UpdateRenderers();
    void DrawStage(ERC* rc, int32_t skipSlot);
    void DrawSelector(ERC* rc);
    void LoadCAFUIScreen();
    void UnLoadCAFUIScreen();
    void SetTrackForSlot(int32_t slot, int32_t row, int32_t blendType, float blendDuration, int32_t endAction);
    void UpdateScript();
    void FinishScript(bool done);
    // The primary person handed to the store: the current slot when it
    // holds a person, else the lowest filled one; -1 with nobody.
    int32_t PrimarySlot() const;
    bool GotoGameFrom(int32_t primary);

    DovMediator m_mediator;
    int32_t m_nNumSlots = 0;
    DovVokState** m_pCharState = nullptr;
    DovVokRenderer** m_pVokRenderer = nullptr;
    int32_t m_currentCharSlot = 0;
    int32_t m_prevUIFocus = 0;
    int32_t m_curPartUIFocus = 0;
    CAFUIScreenState m_currentScreenState;
    std::vector<CAFUIScreenState> m_UIScreenStack;
    UIScreenID m_lastUnloadedScreen = UIScreenID(0);
    int32_t m_shutdownStage = 0;
    BitFlags<unsigned int> m_nFlags;
    eCAFMode m_CAFMode = CAF_MAIN_MODE;
    UIDialog m_UIDialog;
    eCAFDialogNavOptions m_DialogNavOption = CAF_NAV_NONE;
    StackString2<256> m_strFamilyName;
    DOVTargetMorvo* m_pCharacterTarget = nullptr;
    K2YTarget* m_pK2YTarget = nullptr;
    DovScene* m_pScene = nullptr;
    uint32_t m_filterId = 0;
    HalomarkModel* m_pSelector = nullptr;
    ELights m_halomarkLight;
    bool m_bHalomarkLightSet = false;
    TargetState m_TargetState;
    eCAFUIMessage m_CAFUIState = CAF_INVALID_MSG;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{4, "cafSel", nullptr, nullptr};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};

    std::unique_ptr<DovFamilyScript> m_pScript;
    int32_t m_nScriptSlot = -1;
    // The slots the game data had filled, given back when the script fails.
    bool m_bPreparedInSlot[6] = {};
};
