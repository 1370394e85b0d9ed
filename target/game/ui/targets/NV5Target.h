// NV5Target: the family inventory screen (class "NV5Target", the catalogue
// movie 71 and its "CAT_" variables), opened by the in-level flow in one of
// four modes: the pause menu's inventory (eat, put in hand, wear, place on
// the lot, pick up), the give-social and the cultivatable inventory (a
// behaviour tree waits for the chosen item, which it reads back through the
// three static getters) and the fast-tools menu. Its tabs come from
// UIInventoryManager, its place and grab tools from NV5InteractorManager.
// While it lives the game holds one pause reference and the screen keeps
// stick-only navigation. The mode, the tab each mode last showed and the
// last answer outlive it. Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/core/HelpDialog.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/core/UIStringGenerator.h"
#include "target/game/ui/targets/NV5InteractorManager.h"
#include "target/game/ui/targets/UIInventory.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class BString2;
class cXObject;

enum NV5_InventoryMode : int32_t {
    NV5_Mode_Pause_Menu = 0,
    NV5_Mode_Give_Social = 1,
    NV5_Mode_Cultivatable = 2,
    NV5_Mode_FastTools_Menu = 3,
};

class NV5Target : public UIObjectBase {
public:
    static constexpr int32_t kNumModes = 4;
    static constexpr int32_t kMaxVisualTabs = 11;
    static constexpr int32_t kGridSlots = 25;
    static constexpr int32_t kMotiveSlots = 4;
    static constexpr int32_t kMotives = 3;
    static constexpr int32_t kGridKeys = 27;
    static constexpr int16_t kEatOrHoldTree = 8352;
    static constexpr int32_t kOnWaterPersonData = 29;
    static constexpr uint32_t kTitleIcon = 0xA6BE5F2Du;
    static constexpr uint32_t kExistsSound = 0x4C1C1203u;
    static constexpr uint32_t kBackFromToolSound = 0x76D81C2Au;

    struct TabInfo {
        const char* titleKey;
        uint32_t icon;
        uint32_t highlightedIcon;
    };
    // [mode][visual position]: the tab shown there, -1 for none.
    static const int32_t NV5VisibilityTable[kNumModes][NV5_Num_Tabs];
    static const int32_t NV5NumTabs[kNumModes];
    static const TabInfo NV5Tabs[NV5_Num_Tabs];

    explicit NV5Target(NV5_InventoryMode mode);
    ~NV5Target() override;

    char* GetVariable(const char* name) override;
    void SetVariable(const char* name, const char* value) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    // The answer of the last closing, for the tree that waited.
    static int32_t GetChosenItem() { return int32_t(m_ReturnGUID); }
    static int16_t GetItemInventoryIndex() { return m_ReturnInventoryIndex; }
    static int16_t GetInventoryTokenId() { return m_ReturnInventoryTokenId; }
    static NV5_InventoryMode GetMode() { return m_Mode; }
    static void SetMode(NV5_InventoryMode mode) { m_Mode = mode; }
    // False while the inventory's or the build/buy panel's movie is managed.
    static bool FlashScreenReady();
    // The tab each mode opens on, back to the first.
    static void ResetStaticsForTest();

    // The item under the cursor; null for none.
    UIInventoryItem* GetCurrentItem();
    bool IsItemChoosable(UIInventoryItem* item) const;
    // One unit of item when it is the current one; the fire code again.
    void RemoveItem(UIInventoryItem* item);
    bool AddObject(cXObject* object);
    void EnterToolMode();
    void ExitToolMode();
    // Back from a tool: tabs rebuilt, the screen shown, a sound.
    void ExitBBHMode();
    void NV5VisibilityCallFunction(bool show, bool flowForward);
    // Clears the answer, stores the choice when accepted, asks for the HUD
    // (or the pause menu) and releases a waiting tree.
    void end_dialog(bool accepted, bool toHud);

    bool DoEatFromInventory(UIInventoryItem* item);
    bool DoPutInHand(UIInventoryItem* item);
    bool DoWearFromInventory(UIInventoryItem* item);

    NV5_InventoryTabEnum GetCurrentTab() const { return m_CurrentTab; }
    uint32_t GetCurrentCellIndex() const { return m_CurrentCellIndex; }
    NV5ToolMode GetToolMode() const { return m_ToolMode; }
    bool IsInToolMode() const { return m_bInToolMode; }
    bool GetFlowForward() const { return m_bFlashFlowForward; }
    bool IsOnWater() const { return m_vokOnWater; }
    UIInventoryManager& GetInventoryManager() { return m_InventoryManager; }
    NV5InteractorManager& GetInteractorManager() { return m_InteractorManager; }
    const HelpDialog& GetHelpDialog() const { return m_HelpDialog; }
    static int32_t GetRestoreVisualTab(int32_t mode)
    {
        return mode >= 0 && mode < kNumModes ? m_restoreVisualTab[mode] : 0;
    }

private:
    void SelectVisualTab(int32_t position);
    void Accept();
    void Eat(UIInventoryItem* item);
    void PutInHand(UIInventoryItem* item);
    bool IsWearable(UICatalogItemBase* view) const;
    void RebuildTabs();
    void UpdatedSelectedItemInfo();
    void InstallCurrentTabShaders();
    void HighlightTab(int32_t position);
    char* CountList();
    char* UnavailableList();
    char16_t* Callout();
    char16_t* InfoLine(int32_t n);
    char16_t* ViewText(bool name);
    char16_t* MotiveValue(int32_t n);
    bool MotiveShown(int32_t n) const;
    bool RunEatOrHoldTree(UIInventoryItem* item, int16_t eat);
    static void CallMovie(const char* function);

    UIStringGenerator m_GridShaderTable{"CAT_item%s", kGridSlots, 2};
    UIStringGenerator m_MotiveShaderTable{"CAT_MotiveIcon%s", kMotiveSlots, 1};
    UIStringGenerator m_TabShaderTable{"CAT_TabIcon%s", kMaxVisualTabs, 1};
    bool m_bInitialized = false;
    HelpDialog m_HelpDialog;
    uint32_t m_CurrentCellIndex = 0;
    NV5_InventoryTabEnum m_CurrentTab = NV5_Other_Objects_Tab;
    NV5ToolMode m_ToolMode = NV5Tool_Place;
    bool m_Use3DShader = false;
    bool m_bFlashFlowForward = false;
    UIInventoryManager m_InventoryManager;
    NV5InteractorManager m_InteractorManager;
    UISimulatorSupport::FireMarshall m_FireMarshall;
    int32_t m_MotiveIDs[kMotives] = {};
    int32_t m_MotiveValues[kMotives] = {};
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{kGridKeys, "catSel", nullptr, "catDeSelectAll"};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
    bool m_vokMale = false;
    bool m_vokOnWater = false;
    bool m_bInToolMode = false;
    uint32_t m_ControllerFilterID = 0;
    bool m_CursorShown = false;

    static inline NV5_InventoryMode m_Mode = NV5_Mode_Pause_Menu;
    static inline int32_t m_restoreVisualTab[kNumModes] = {};
    static inline uint32_t m_ReturnGUID = 0;
    static inline int16_t m_ReturnInventoryIndex = 0;
    static inline int16_t m_ReturnInventoryTokenId = 0;
};
