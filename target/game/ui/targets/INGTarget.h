// INGTarget: the food-creation screen (class "INGTarget"), which shows the
// catalogue movie's grid (71, "CAT_" variables) as the family's
// refrigerator and the food panel (77, "FCI_" variables) as the plate. A
// behaviour tree opens it through the "mix" mode of the game data, which
// leaves "ING_Mode" (1 single, 2 group meal) and "ING_FoodID" (the food
// object to turn into the dish) in the interface database and the
// refrigerator level here; the in-level flow then makes it. It answers the
// tree 1 when it made the dish and 0 otherwise, and asks the flow for the
// HUD, which deletes it. Cooking is free: the dish takes units from the
// inventory, never money. Ten minutes without a set variable close it
// without a dish. Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/HelpDialog.h"
#include "target/game/ui/core/UIStringGenerator.h"
#include "target/game/ui/targets/PlateManager.h"
#include "target/game/ui/targets/RefrigeratorManager.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

enum ING_FoodCreationMode : int32_t {
    kModeViewIngredients = 0,
    kModeMixIngredients = 1,
    kModeMixIngredientsGroup = 2,
};

class INGTarget : public UIObjectBase, public HelpDialogCallback {
public:
    static constexpr int32_t kGridSlots = 25;
    static constexpr int32_t kMotiveSlots = 4;
    static constexpr float kDialogTimeout = 600.0f;
    static constexpr int32_t kGroupMealMultiplier = 3;
    static constexpr uint32_t kOpenSound = 0x649E20F6u;
    static constexpr uint32_t kCloseSound = 0xA9FA57FCu;
    static constexpr uint32_t kAcceptSound = 0x2D3ACE21u;
    static constexpr uint32_t kPlateIcon = 0x9F93FF74u;
    static constexpr uint32_t kTitleIcon = 0x7F9C05F1u;
    static constexpr const char* ING_HelpBodyIDs[2] = {"fc_help_summary_body", "fc_help_body"};

    INGTarget();
    ~INGTarget() override;

    char* GetVariable(const char* name) override;
    void SetVariable(const char* name, const char* value) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;
    void onHelpDialogSelection(int selection) override;

    // The level the tree asked for; the previous one.
    static int32_t SetRefrigeratorLevel(int32_t level)
    {
        const int32_t previous = m_sRefrigeratorLevel;
        m_sRefrigeratorLevel = level;
        return previous;
    }
    static int32_t GetRefrigeratorLevel() { return m_sRefrigeratorLevel; }
    // 1, or 3 for a group meal: the units each plate move takes.
    static int32_t GetMealMultiplier() { return m_sNumberOfItemsToTransfer; }

    // The refrigerator cell under the cursor and the plate slot being
    // filled; null for none.
    RefrigeratorIngredient* GetCurrentIngredient();
    RefrigeratorIngredient* GetCurrentMixIngredient() const;
    // Closes without a dish on choice 0.
    void exit_ingredients_dialog_selection_callback(int32_t choice);
    // Makes the dish when asked and the plate holds one, answers the tree
    // and asks for the HUD. Only the first close of a screen counts.
    void EndDialog(bool makeDish);
    // The ingredients' grid or the plate.
    void SetFlashVisibilityState(bool showIngredients);

    ING_FoodCreationMode GetDialogMode() const { return m_DialogMode; }
    int32_t GetFoodObjectID() const { return m_FoodObjectID; }
    uint32_t GetCurrentTabIndex() const { return m_CurrentTabIndex; }
    uint32_t GetCurrentMixCellIndex() const { return m_CurrentMixCellIndex; }
    int32_t GetRecipeState() const { return m_RecipeState; }
    int32_t GetHelpIndex() const { return m_HelpIndex; }
    float GetDialogTimer() const { return m_nDialogTimer; }
    bool TimedOut() const { return m_timeoutOccured; }
    bool LoadPending() const { return m_loadPending; }
    const HelpDialog& GetHelpDialog() const { return m_HelpDialog; }
    RefrigeratorManager& GetFridge() { return m_FridgeManager; }
    PlateManager& GetPlate() { return m_PlateManager; }
    const InteractorModule::WiiMoteToGridInteractor& GetGrid() const { return m_WiiMoteToGridInteractor; }

    static inline int32_t m_sNumberOfItemsToTransfer = 1;

private:
    void InstallTabShaders(int32_t tab, bool hover);
    void InstallMixShaders();
    void ShowHelp();
    char* CountList();
    char* UnavailableList();
    char16_t* IngredientText(bool name);
    char16_t* PlateSlotText(int32_t slot) const;
    void ConsumeAndTrace();

    UIStringGenerator m_GridShaderTable{"CAT_item%s", kGridSlots, 2};
    UIStringGenerator m_MixShaderTable{"FCI_option_icon_%s", PlateManager::kNumSlots, 2};
    UIStringGenerator m_TabShaderTable{"CAT_TabIcon%s", RefrigeratorManager::kNumTabs, 1};
    UIStringGenerator m_MotiveShaderTable{"CAT_MotiveIcon%s", kMotiveSlots, 1};
    ING_FoodCreationMode m_DialogMode = kModeMixIngredients;
    int32_t m_FoodObjectID = 0;
    HelpDialog m_HelpDialog;
    int32_t m_HelpIndex = 0;
    RefrigeratorManager m_FridgeManager;
    PlateManager m_PlateManager;
    uint32_t m_CurrentTabIndex = 0;
    uint32_t m_CurrentCellIndex = 0;
    uint32_t m_CurrentMixCellIndex = 0;
    int32_t m_RecipeState = 0;
    float m_nDialogTimer = kDialogTimeout;
    bool m_timeoutOccured = false;
    bool m_loadPending = true;
    bool m_closed = false;
    int32_t m_HoverTab = -1;
    uint32_t m_ControllerFilterID = 0;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{30, "fciSel", nullptr, "catDeSelectAll"};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
    int32_t m_FCIRowIndex = 0;

    static inline int32_t m_sRefrigeratorLevel = 0;
};
