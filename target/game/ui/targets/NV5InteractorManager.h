// NV5InteractorManager: the inventory screen's place and grab tools. It puts
// player 0's tool in inventory mode (the place tool holding an item of the
// family's inventory, or the grab tool), shows the build/buy panel with
// what is in hand, answers both tools' notifications and asks what to do
// with an object taken off the lot (sell it, keep it in hand, or put it in
// the inventory). The inventory screen owns it and is hidden while a tool
// runs; leaving the tool shows the screen again. The panel is made on
// first use and lives until the manager goes. Application thread only.
#pragma once

#include "target/game/interactor/Interactor.h"
#include "target/game/ui/core/HelpDialog.h"
#include "target/game/ui/core/UIDialog.h"

#include <cstdint>

class BBHTarget;
class NV5Target;
class UIInventoryItem;
class cXObject;
struct BBHPriceInfo;

enum NV5ToolMode : int32_t {
    NV5Tool_Place = 0,
    NV5Tool_Grab = 1,
};

class NV5InteractorManager {
public:
    using ToolData = InteractorModule::Interactor::CallbackData;

    static constexpr uint32_t kSellDialogSound = 0xCD34ABDCu;
    // The panel's mode for no tool shown.
    static constexpr int32_t kNoBBHMode = -1;

    NV5InteractorManager() = default;
    ~NV5InteractorManager();
    NV5InteractorManager(const NV5InteractorManager&) = delete;
    NV5InteractorManager& operator=(const NV5InteractorManager&) = delete;

    // Makes the panel when there is none.
    void Initialize();
    // Shows the panel, puts the screen in tool mode and starts the tool;
    // grab leaves at once while buy and build are disabled on the lot.
    void EnterToolMode(NV5Target* screen, NV5ToolMode mode, UIInventoryItem* item);
    // Drops the tool, gives the screen back (rebuilt), hides the panel and
    // leaves build/buy mode.
    void ExitInteractionMode();
    void Update();
    void UpdateBBHState(const BBHPriceInfo* price, uint32_t shader, int32_t mode, bool sellingPig);

    // The tools' callbacks: the notification goes to the manager named in
    // its user data while that manager lives.
    static void static_PlaceManipulatorCallback(ToolData* data);
    static void static_GrabManipulatorCallback(ToolData* data);
    // True when the notification was handled.
    bool PlaceModeCallback(ToolData& data);
    bool GrabModeCallback(ToolData& data);

    // The sell question for the object in hand; nothing for null.
    void CreateSellDialog(cXObject* object);
    void Sell_DialogSelectionCallback(int choice);
    void CreateInvErrorDialog();

    // The screen rebuilt its tabs: the item pointer is gone.
    void ForgetItem() { m_Item = nullptr; }

    BBHTarget* GetBBHTarget() const { return m_pBBHTarget; }
    UIInventoryItem* GetItem() const { return m_Item; }
    bool IsUIDialogExecuting() const { return m_bUIDialogExecuting; }
    const UIDialog& GetSellDialog() const { return m_UIDialog; }
    const HelpDialog& GetHelpDialog() const { return m_HelpDialog; }

private:
    static NV5InteractorManager* ManagerOf(const ToolData* data);
    void EnterPlaceMode();
    void EnterGrabMode();
    void ResetBBH();
    // Leaving and the catalogue button, alike for both tools; false for any
    // other state.
    bool AnswerEitherTool(int32_t state);

    UIDialog m_UIDialog;
    HelpDialog m_HelpDialog;
    bool m_bUIDialogExecuting = false;
    UIInventoryItem* m_Item = nullptr;
    NV5Target* m_pNV5Target = nullptr;
    BBHTarget* m_pBBHTarget = nullptr;

    // The one manager whose tool runs: a notification for a manager that
    // has gone reaches no one.
    static inline NV5InteractorManager* s_pLiveManager = nullptr;
};
