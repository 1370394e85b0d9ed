// DOVTargetMorvo: the person editor, screen "CMU" (27). It owns the Dov
// mediator, each family slot's state listener and stage renderer, and the
// stage scene it makes for its Dov mode; every sub-screen (gender, main,
// body, fashion, design, ...) is a state of the one CMU movie, kept on a
// stack of screen states, and the highlighted button's UI focus tells the
// stage what to frame. The clothing grid, the personality screen and the
// archetype chooser are laid over it as child targets. The game flow builds
// it on the background fiber (constructor and Init in one routine) and
// makes every later call on the application thread; nothing is locked.
#pragma once

#include "common/base/core/BitFlags.h"
#include "common/base/core/EVec.h"
#include "target/game/dov/DovEvents.h"
#include "target/game/dov/DovListener.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/simulator/utility/StringBuffer2.h"
#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class ClothingItem;
class DOVArchetypeTarget;
class DOVGridTarget;
class DOVPersonalTarget;
class DovMediator;
class DovNpcEditor;
class DovScene;
class DovVokRenderer;
class DovVokDescription;
class DovVokState;
class ERAnim;
class ERCharacter;
class ERShader;
class K2YTarget;

class DOVTargetMorvo : public UIObjectBase, public DovListener {
public:
    // The clothing grid's sixteen cell shaders, then its blank cell.
    static constexpr int32_t kNumGridShaders = 17;
    static constexpr uint32_t kGRID_SHADERS_IDS[kNumGridShaders] = {
        0xCECE5AF2u, 0xB9C96A64u, 0x20C03BDEu, 0x57C70B48u, 0xC9A39EEBu, 0xBEA4AE7Du,
        0x27ADFFC7u, 0x50AACF51u, 0xC015D2C0u, 0xB712E256u, 0xD7D56BB3u, 0xA0D25B25u,
        0x39DB0A9Fu, 0x4EDC3A09u, 0xD0B8AFAAu, 0xA7BF9F3Cu, 0x2DF01676u,
    };
    // The character the stage idles play on.
    static constexpr uint32_t kIdleAnimCharacterID = 0x1FB80AF4u;
    static constexpr int32_t kUpdatePriority = 75;
    static constexpr int32_t kNumSlotBits = 6;
    static constexpr int32_t kNumFashionChoices = 7;
    static constexpr int32_t kNumDyeColours = 9;
    static constexpr int32_t kMaxButtons = 8;

    // The Dov modes the editor tells apart.
    enum : int32_t {
        kModeNew = 0,
        kModeWardrobe = 1,
        kModeFamily = 3,
        kModeFamilyStage = 6,
        kModeNewMember = 7,
        kModeNpc = 8,
        kModeFashionOnly = 9,
        kModeFamilyMember = 10,
        kModeNpcWardrobe = 11,
    };

    // The bits of m_nFlags.
    enum : int32_t {
        kFlagMediatorStarted = 6,
        kFlagMediatorAttached = 7,
        kFlagHasUI = 8,
        kFlagHandleInput = 10,
        kFlagConstructed = 11,
        kFlagShuttingDown = 12,
        kFlagDone = 13,
        kFlagSaveCharacter = 14,
        kFlagReady = 15,
        kFlagMaleChosen = 16,
        kFlagGridOverlaid = 17,
        kFlagDesignBuilt = 18,
    };

    enum eScreenName : int32_t {
        DOV_GENDER_SCREEN = 0,
        DOV_MAIN_SCREEN = 1,
        DOV_BODY_SCREEN = 2,
        DOV_BODY_MORPH_BODY_SCREEN = 3,
        DOV_BODY_MORPH_HEAD_SCREEN = 4,
        DOV_BODY_FACIALFEATURE_SCREEN = 5,
        DOV_FASHION_SCREEN = 6,
        DOV_FASHION_HEAD_SCREEN = 7,
        DOV_FASHION_TOP_SCREEN = 8,
        DOV_FASHION_BOTTOM_SCREEN = 9,
        DOV_FASHION_ACCESSORIES_SCREEN = 10,
        DOV_FASHION_DESIGN_SCREEN = 11,
        DOV_ASPIRATION_SCREEN = 12,
        DOV_PERSONALITY_SCREEN = 13,
        DOV_NAME_SCREEN = 14,
        DOV_ARCHETYPE_SCREEN = 15,
        DOV_NUM_SCREENS = 16,
    };

    // Each sub-screen's buttons by index; the values repeat across screens.
    enum eDOVMenuButtons : int32_t {
        DOV_BUTTON_BACK = -1,
        DOV_GENDER_CHOOSER = 0,
        DOV_GENDER_RANDOM = 1,
        DOV_GENDER_CUSTOMIZE = 2,
        DOV_MAIN_BODY = 0,
        DOV_MAIN_FASHION = 1,
        DOV_MAIN_PERSONALITY = 2,
        DOV_MAIN_NAME = 3,
        DOV_MAIN_DONE = 4,
        DOV_BODY_SKINTONE = 0,
        DOV_BODY_BODYTYPE = 1,
        DOV_BODY_BODYSHAPE = 2,
        DOV_BODY_HEADSHAPE = 3,
        DOV_BODY_HAIR = 4,
        DOV_BODY_DONE = 5,
        DOV_BODYSHAPE_TORSO = 0,
        DOV_BODYSHAPE_ARMS = 1,
        DOV_BODYSHAPE_LEGS = 2,
        DOV_BODYSHAPE_DONE = 3,
        DOV_HEADSHAPE_HEAD = 0,
        DOV_HEADSHAPE_EYES = 1,
        DOV_HEADSHAPE_NOSE = 2,
        DOV_HEADSHAPE_MOUTH = 3,
        DOV_HEADSHAPE_JAW = 4,
        DOV_HEADSHAPE_DONE = 5,
        DOV_FASHION_HEAD = 0,
        DOV_FASHION_TOPS = 1,
        DOV_FASHION_BOTTOMS_SHOES = 2,
        DOV_FASHION_ACCESSORIES = 3,
        DOV_FASHION_DONE = 4,
        DOV_FASHIONHEAD_HAIR = 0,
        DOV_FASHIONHEAD_HATS = 1,
        DOV_FASHIONHEAD_GLASSES = 2,
        DOV_FASHIONHEAD_FACIALTATTOO = 3,
        DOV_FASHIONHEAD_FACIALFEATURE = 4,
        DOV_FASHIONHEAD_DONE = 5,
        DOV_FASHIONTOP_UNDERSHIRTS = 0,
        DOV_FASHIONTOP_DONE = 1,
        DOV_FASHIONBOTTOM_PANTS_SKIRTS = 0,
        DOV_FASHIONBOTTOM_SHOES = 1,
        DOV_FASHIONBOTTOM_DONE = 2,
        DOV_ACCESSORIES_ARM = 0,
        DOV_ACCESSORIES_WAIST = 1,
        DOV_ACCESSORIES_JEWELRY = 2,
        DOV_ACCESSORIES_DONE = 3,
        DOV_DESIGN_TORSO = 0,
        DOV_DESIGN_SLEEVES = 1,
        DOV_DESIGN_COLLAR = 2,
        DOV_DESIGN_STYLE = 3,
        DOV_DESIGN_COLOUR = 4,
        DOV_DESIGN_MATERIAL = 5,
        DOV_DESIGN_ACCESSORY = 6,
        DOV_DESIGN_DONE = 7,
    };

    // What the open yes/no dialog's "yes" leads to.
    enum eDOVDialogNavOptions : int32_t {
        DOV_NAV_NONE = 0,
        DOV_NAV_BACK_EXIT = 1,
        DOV_NAV_EDIT_EXIT = 2,
        DOV_NAV_FASHION_BACK_EXIT = 3,
        DOV_NAV_EXIT = 4,
        DOV_NAV_DELETE_CLOTHING_ITEM = 5,
    };

    // The sounds the movie plays by name, and the two the editor plays.
    static constexpr uint32_t kShowSound = 0x6BBC4ACBu;
    static constexpr uint32_t kHideSound = 0xF5AD110Cu;
    static constexpr uint32_t kBrowseSound = 0xD2EA5CE5u;
    static constexpr uint32_t kHitSound = 0x1D172BEEu;
    static constexpr uint32_t kCancelSound = 0x2AAFF358u;
    static constexpr uint32_t kErrorSound = 0x3804219Fu;
    static constexpr uint32_t kRandomizeSound = 0x890D05F7u;
    // The personality points a person spends, all of them.
    static constexpr int32_t kPersonalityPoints = 25;

    // What the movie shows: the sub-screen, its buttons' kinds in order and
    // which one is highlighted. Copied by value.
    struct DOVUIScreenState {
        uint32_t numButtons = 0;
        char buttonStr[9] = {};
        uint32_t highlightedButton = 0;
        uint32_t extraButtons = 0;
        eDOVMenuButtons fashionDesignButtons[9] = {};
        eScreenName screenName = DOV_GENDER_SCREEN;
    };

    explicit DOVTargetMorvo(bool skipUI);
    ~DOVTargetMorvo() override;

    // The movie's side.
    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;
    void Draw(ERC* rc) override;

    virtual void Init(bool bSkipUI);
    virtual bool IsShutdown();
    virtual DOVTargetMorvo* GetDOVTarget() { return this; }
    virtual void GotoInitialScreen();
    virtual int32_t GetCurrentUIFocus() const { return GetCurrentUIFocus(m_currentScreenState); }
    virtual bool IsViewingMirror() const;
    virtual void HideFlashUIScreen();
    virtual void RefreshCurrentScreen();
    virtual void AddBonusClothingItem(int32_t cheat);
    virtual void StartupMediator(bool bSkipUI);
    virtual void ShutdownMediator();
    virtual void ChangeMediator(int32_t nVokNum, DovVokState* pCharState);
    virtual void BroadcastNewFocus();
    virtual int32_t ConvertUIFocusToEventFocus(int32_t) const { return 0; }

    static DovScene* CreateScene(int32_t mode);
    void EnterDOVEditMode(DovVokState* state);
    void Shutdown();

    // ---- The movie's commands (DOVTargetMorvoCommands.cpp).
    // The button index value chosen on the current sub-screen; then the
    // focus is broadcast. Nothing while input is off.
    void OnButtonSelect(const char* value);
    void SpawnYesNoDialog(eDOVDialogNavOptions navOption, const char16_t* msg, const char16_t* title, int preselected,
                          CBFunctor1<int>* pCallback);
    void DialogYesNoSelectionCallback(int selection);
    void DialogNoSelectionCallback() {}
    void SpawnOKDialog(const char16_t* msg, const char16_t* title);
    void DialogOKSelectionCallback(int selection);
    void LaunchKeyboard();
    void RemoveKeyboard();
    void SaveName();
    void ChangeToSelectedArchetype();
    const UIDialog& GetDialog() const { return m_UIDialog; }
    int32_t GetDialogNavOption() const { return m_DialogNavOption; }
    K2YTarget* GetKeyboard() const { return m_pK2YTarget; }

    // ---- Shaping (DOVTargetMorvoShape.cpp): the shape sliders, the
    // highlighted button and the arrows. The commands do nothing while
    // input is off. Region 8 (none) for a pair no slider names.
    static DovEventMorphCharacter::eMorphRegion ConvertIndexToMorphRegion(eScreenName screen, int32_t index);
    // "CMU_morphVal_NN": the slider NN at position value (0..100).
    void OnMorphValue(const char* name, const char* value);
    // "CMU_iniMorph_NN": the slider's start position, 100 x its scale.
    char* GetInitialMorphValue(const char* name) const;
    void OnButtonChange(const char* value);
    void HandleArrowButton(const char* value);
    // The design screen's counter of design option suboptionNum for the
    // stacked fashion screen's part focus, "current/count" in at most 32
    // characters into outputStr (33 bytes), from the edited person's part
    // (its texture, style or model code index and their counts); it keeps
    // the shown value as the highlighted button's fashion choice. The
    // captions' "CMU_arrNum_NN" call it.
    void PrintCurrentAndMaxOptionString(char* outputStr, int32_t curPartUIFocus, int32_t suboptionNum);
    // The design option at position of a state; DOV_BUTTON_BACK (none) for
    // a position past the state's table.
    static eDOVMenuButtons GetFashionDesignOption(const DOVUIScreenState& state, uint32_t position);

    // ---- Dressing (DOVTargetMorvoDesign.cpp): the grid's choice and
    // deletion, the design screen's buttons and cancel, the dyes and the
    // bonus clothing.
    void OnGridHit(const char* value);
    void OnGridDelete(const char* value);
    // Back on the design screen: the person as stored, the dyes used since
    // the grid's choice given back, and the grid again.
    void CancelFashionDesign();
    void DeleteSelectedClothingItem();
    // "CGR_deleteEnabled".
    bool IsHighlightedClothingDeletable() const;
    // "%hi,..." of dye colours 1 to 8; "?" for each without an inventory.
    void PrintDyeCounts(char* out, int32_t size) const;
    int32_t GetArrowDirection() const { return m_nArrowDirection; }
    int16_t GetLastClothingItemInstanceID() const { return m_nLastClothingItemInstanceID; }
    // The shown value of a design counter by highlighted button
    // (PrintCurrentAndMaxOptionString keeps it; a sub-screen laid over
    // resets every one to 1).
    int32_t GetCurrentFashionChoice(int32_t i) const
    {
        return i >= 0 && i < kNumFashionChoices ? m_CurrentFashionChoice[i] : 0;
    }

    // ---- The exits and the saving (DOVTargetMorvoSave.cpp).
    // Leaves the editor: back to the family screen, into the save step, or
    // back to the game.
    void BackoutAndShutdown(bool saveBeforeQuit);
    // Writes the person and asks for the save step.
    void GotoGame();
    // Back into the editor after the save step was not completed.
    void GobackAndRestore();
    // Writes the edited person or family into the neighbourhood; false when
    // a family has no person or could not be stored.
    bool SaveDOVDataToNeighborhood();
    void SaveVokToFamilySlot(int32_t nVokNum);

private:
    // ---- The captions and their pictures (DOVTargetMorvoCaptions.cpp).
    void InstallCaptionNames();
    // The current sub-screen's text of name into text; the icon installed
    // with it, 0 for none.
    uint32_t GetLocalizable_SubScreen(const char* name, char16_t* text);
    void GetLocalizable_FashionDesignScreen(const char* name, char16_t* text);

public:
    bool HasCharacterInSlot(int32_t slot) const { return m_nFlags.testFlag(SlotBit(slot)); }
    void SetHasCharacterInSlot(int32_t slot, bool on) { m_nFlags.setFlag(SlotBit(slot), on); }
    // Null for a slot outside the family.
    DovVokState* GetCharacterSlot(int32_t slot) const;
    DovVokRenderer* GetCharacterRenderer(int32_t slot) const;
    void SetHandleInput(bool on);
    bool GetHandleInput() const { return m_nFlags.testFlag(kFlagHandleInput); }
    bool isTargetReady() const { return m_nFlags.testFlag(kFlagReady); }
    bool isTargetDone() const { return m_nFlags.testFlag(kFlagDone); }
    bool ShouldSaveCharacter() const { return m_nFlags.testFlag(kFlagSaveCharacter); }
    bool IsShuttingdown() const { return m_nFlags.testFlag(kFlagShuttingDown); }
    bool TestFlag(int32_t bit) const { return m_nFlags.testFlag(bit); }

    DovMediator* GetMediator() const { return m_pMediator; }
    DovScene* GetScene() const { return m_pScene; }
    DovNpcEditor* GetNpcEditor() const { return m_pNPCEditor; }
    int32_t GetCurrentChar() const { return m_nCurrentChar; }
    DOVGridTarget* GetGridTarget() const { return m_pDOVGridTarget; }
    DOVPersonalTarget* GetPersonalTarget() const { return m_pDOVPersonalTarget; }
    DOVArchetypeTarget* GetArchetypeTarget() const { return m_pDOVArchetypeTarget; }
    int32_t GetCursorRef() const { return m_CURRefID; }

    // ---- The screen stack and the UI focus.
    void InitializeToScreen(DOVUIScreenState& currScreen, eScreenName screenId);
    void OverlayNewFlashScreen(eScreenName screenId, unsigned int highlighted);
    void OverlayNewFlashScreenHidePrevious(eScreenName screenId, unsigned int highlighted);
    void RestorePreviousFlashScreen(bool bRefresh);
    void RefreshFlashUIScreen(const DOVUIScreenState& state);
    void OverlayGridScreenHideCurrentScreen();
    void OverlayPersonalScreen(bool mode);
    void OverlayArchetypeScreen();
    int32_t GetCurrentUIFocus(const DOVUIScreenState& state) const;
    uint32_t BuildButtonString(eScreenName screenId, char* buttonStr, eDOVMenuButtons* fashionDesignButtons);
    static uint32_t GetExtraButtons(eScreenName screenId);
    static int32_t ConvertPartUIFocusToBodyPart(int32_t focus);
    static bool ConvertPartUIFocusOptionToChangeEvent(int32_t focus, int32_t option, int& part);

    // Shows screen with its first button of UI focus focus highlighted;
    // false, the screen shown with button 0, when none has it.
    bool HighlightUIFocus(eScreenName screen, int32_t focus);
    const DOVUIScreenState& GetCurrentScreenState() const { return m_currentScreenState; }
    DOVUIScreenState& CurrentScreenState() { return m_currentScreenState; }
    size_t GetScreenStackDepth() const { return m_UIScreenStack.size(); }
    const InteractorModule::WiiMoteToGridInteractor& GetGridInteractor() const { return m_WiiMoteToGridInteractor; }

    // The class-wide resources: the grid's shaders and the stage idles.
    static void PreloadGridIconShaders();
    static void UnloadGridIconShaders();
    static void PreloadIdleAnimations();
    static void UnloadIdleAnimations();
    static ERShader* GetGridIconShader(int32_t i)
    {
        return i >= 0 && i < kNumGridShaders ? s_pGridIconShaders[i] : nullptr;
    }
    static ERAnim* GetIdleAnimation(int32_t i);
    static ERCharacter* GetIdleAnimCharacter() { return s_pIdleAnimCharacters; }

protected:
    // What the sub-screens' commands keep between calls: the last morph
    // sent (OnMorphValue compares with it), the last arrow's direction (a
    // design counter clears it), the dyes and clothing
    // item of the last grid choice (CancelFashionDesign gives the dyes
    // used since back), and what the open yes/no dialog decides.
    float m_prevMorphValuef = 0.0f;
    DovEventMorphCharacter::eMorphRegion m_prevMorphRegion = DovEventMorphCharacter::eMorphRegion(0);
    int32_t m_nArrowDirection = 0;
    int16_t m_nStoredDyesInInventory[kNumDyeColours] = {};
    int16_t m_nLastClothingItemInstanceID = 0;
    int32_t m_DialogNavOption = 0;

private:
    void InstallCommands();
    void OnButtonSelect_GenderScreen(eDOVMenuButtons b);
    void OnButtonSelect_MainScreen(eDOVMenuButtons b);
    void OnButtonSelect_BodyScreen(eDOVMenuButtons b);
    void OnButtonSelect_BodyMorphBodyScreen(eDOVMenuButtons b);
    void OnButtonSelect_BodyMorphHeadScreen(eDOVMenuButtons b);
    void OnButtonSelect_FashionScreen(eDOVMenuButtons b);
    void OnButtonSelect_FashionHeadScreen(eDOVMenuButtons b);
    void OnButtonSelect_FashionTopScreen(eDOVMenuButtons b);
    void OnButtonSelect_FashionBottomScreen(eDOVMenuButtons b);
    void OnButtonSelect_FashionAccessoriesScreen(eDOVMenuButtons b);
    void OnButtonSelect_FashionDesignScreen(eDOVMenuButtons b);
    void OnSexSet(const char* value);
    void OnRandomize();
    void OnKeyboardDone(const char* value);
    void OnArchetypeAccepted();
    void OnChildScreenClosed(const char* value);
    void AskToLeave(eDOVDialogNavOptions navOption);
    // Input off and the dialog shown with the options' texts of keys.
    void SpawnEditorDialog(std::initializer_list<const char*> optionKeys, int preselected, const char16_t* msg,
                           const char16_t* title, const CBFunctor1<int>& answer);
    // The edited description of slot 0; null without one.
    DovVokDescription* EditedDescription() const;
    eSpecies EditedSpecies() const;
    static int32_t SlotBit(int32_t slot);
    bool SlotInFamily(int32_t slot) const { return slot >= 0 && uint32_t(slot) < m_nNumSlots; }
    int32_t Mode() const;
    bool CAFExists() const;
    bool EditedIsMale() const;
    uint32_t FashionDesignBuildButtonStr(char* buttonStr, eDOVMenuButtons* fashionDesignButtons);
    void SetMapperCount(const DOVUIScreenState& state);
    // Stage 0 of shut-down; the destructor runs it without the wait.
    void ShutdownStageZero();
    bool UnloadLastScreen();
    void PostInitCharacter(const DovVokState& state);
    // A change of the edited person posted (new index 0 unless given,
    // extra value 0, no blocking) and traced.
    void PostChangeCharacter(int32_t part, DovEventChangeCharacter::ChangeType type, uint32_t newIndex = 0);
    // The grid's highlighted inventory item when it is clothing nobody
    // wears; null without grid, entry, inventory or such an item.
    ClothingItem* HighlightedFreeClothing() const;
    void CloseGrid();
    void ShowDyeHint(const DOVGridTarget& grid);

    UIScreenID m_currentScreen = UIScreenID(0);
    UIScreenID m_lastUnloadedScreen = UIScreenID(0);
    int32_t m_prevUIFocus = 0;
    int32_t m_curPartUIFocus = 0;
    DovMediator* m_pMediator = nullptr;
    uint32_t m_nNumSlots = 0;
    DovVokState** m_pCharState = nullptr;
    DovVokRenderer** m_pCharRenderer = nullptr;
    BitFlags<unsigned int> m_nFlags;
    int32_t m_nCurrentChar = 0;
    DovScene* m_pScene = nullptr;
    uint32_t m_filterId = 0;
    UIDialog m_UIDialog;
    StackString2<256> m_strFamilyName;
    int32_t m_shutdownStage = 0;
    DovNpcEditor* m_pNPCEditor = nullptr;
    std::vector<DOVUIScreenState> m_UIScreenStack;
    K2YTarget* m_pK2YTarget = nullptr;
    DOVPersonalTarget* m_pDOVPersonalTarget = nullptr;
    DOVArchetypeTarget* m_pDOVArchetypeTarget = nullptr;
    DOVGridTarget* m_pDOVGridTarget = nullptr;
    // Written by the design counters (PrintCurrentAndMaxOptionString).
    int32_t m_CurrentFashionChoice[kNumFashionChoices] = {};
    DOVUIScreenState m_currentScreenState;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{3, "dovSel", nullptr, nullptr};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
    bool m_bMovieLoaded = false;

    static ERShader* s_pGridIconShaders[kNumGridShaders];
    static ERAnim** s_pIdleAnimations;
    static ERCharacter* s_pIdleAnimCharacters;
};
