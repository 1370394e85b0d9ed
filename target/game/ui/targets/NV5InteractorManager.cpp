// The inventory's place and grab tools. A placement hands one unit of the
// item to the lot: the object placed takes the item's stored state and the
// unit leaves the inventory, after which the grab tool starts where the
// place tool was. An item whose view names no object type cannot be placed:
// the tool is left at once rather than started empty.
#include "target/game/ui/targets/NV5InteractorManager.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/GrabManipulator.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/PlaceManipulator.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/BBHTarget.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/NV5Target.h"
#include "target/game/ui/targets/UIInventory.h"

using InteractorModule::GrabManipulator;
using InteractorModule::Interactor;
using InteractorModule::InteractorManager;
using InteractorModule::PlaceManipulator;

namespace {

// Without an object module the tools count as enabled.
bool NV5ToolsDisabled()
{
    const ObjectModule* const objects = GetObjectModule();
    return objects && objects->IsBuyAndBuildDisabled();
}

int32_t NV5ObjectId(const cXObject* object)
{
    return object ? int32_t(object->GetID()) : -1;
}

}  // namespace

NV5InteractorManager::~NV5InteractorManager()
{
    // Only this manager's own entry is cleared; another that has entered tool mode since stays
    // live. Once it is cleared, ManagerOf drops late tool notifications meant for this one.
    if (s_pLiveManager == this) s_pLiveManager = nullptr;
    // The sell question's callback is bound to this object and both dialogs are its members, so
    // the service has to forget all three before their memory goes.
    if (G2DTarget* const service = GetULMGlobals()->m_pG2DTarget) {
        service->ForgetCallee(this);
        service->ForgetCallee(&m_UIDialog);
        service->ForgetCallee(&m_HelpDialog);
    }
    delete m_pBBHTarget;
    m_pBBHTarget = nullptr;
}

void NV5InteractorManager::Initialize()
{
    // Made once and kept: EnterToolMode calls this each time, and leaving a tool only hides the
    // heads-up display.
    if (!m_pBBHTarget) m_pBBHTarget = new BBHTarget(true);
}

void NV5InteractorManager::EnterToolMode(NV5Target* screen, NV5ToolMode mode, UIInventoryItem* item)
{
    m_pNV5Target = screen;
    // Has to be set before a tool starts, because the tools' notifications are matched against it
    // in ManagerOf.
    s_pLiveManager = this;
    Initialize();
    // The display and the screen enter tool mode before anything can be refused, since a refusal
    // below goes through ExitInteractionMode, which takes both out again.
    m_pBBHTarget->ShowBuildBuyHUD();
    if (screen) screen->EnterToolMode();
    if (mode == NV5Tool_Grab) {
        // Placing is not refused here; PlaceModeCallback makes the same test before it goes on to
        // grabbing.
        if (NV5ToolsDisabled()) return ExitInteractionMode();
        m_Item = nullptr;
        return EnterGrabMode();
    }
    m_Item = item;
    EnterPlaceMode();
}

// The one way out of either tool, also used when a tool cannot start. The item is forgotten, not
// deleted, and the display is hidden, not destroyed. The screen pointer is kept, and each step
// that needs the screen or the display copes with its absence.
void NV5InteractorManager::ExitInteractionMode()
{
    UISimulatorSupport::ClearActionMenu();
    UISimulatorSupport::set_interactor_to_null();
    m_Item = nullptr;
    if (m_pNV5Target) m_pNV5Target->ExitBBHMode();
    if (m_pBBHTarget) m_pBBHTarget->HideBuildBuyHUD();
    GameData::SetBuildBuyMode(false);
    if (m_pNV5Target) m_pNV5Target->ExitToolMode();
}

void NV5InteractorManager::Update()
{
    if (m_pBBHTarget && m_pBBHTarget->IsBuildBuyHUDActive()) m_pBBHTarget->UpdateBuildBuyHUD();
}

void NV5InteractorManager::UpdateBBHState(const BBHPriceInfo* price, uint32_t shader, int32_t mode, bool sellingPig)
{
    if (!m_pBBHTarget) return;
    m_pBBHTarget->SetSellingPig(sellingPig);
    m_pBBHTarget->SetBBHMode(mode);
    m_pBBHTarget->SetCurrentPriceAndShaderID(price, shader);
}

void NV5InteractorManager::ResetBBH()
{
    // No price, no icon and no mode: the display stays up but describes no object.
    UpdateBBHState(nullptr, 0, kNoBBHMode, false);
}

// ---- The tools

void NV5InteractorManager::EnterPlaceMode()
{
    UICatalogItemBase* const view = m_Item ? m_Item->GetItem() : nullptr;
    const ObjSelector* const selector = view ? view->GetSelector() : nullptr;
    // Reached with no item, with an item that has no view, and with a view that has no selector.
    // Nothing has been sent to the display or the interactor manager yet.
    if (!selector) return ExitInteractionMode();
    // An inventory item costs nothing to put down.
    const BBHPriceInfo price(0, 1, true);
    UpdateBBHState(&price, view->GetSmallShader(), BBHTarget::eBBHMode_Place, false);

    PlaceManipulator::PlaceManipulatorParams params;
    params.iPlayerID = 0;
    // Comes back in each notification as uiUserData, which ManagerOf compares with the live
    // manager's address.
    params.uiCallbackUserData = reinterpret_cast<uintptr_t>(this);
    params.fnNotificationCallBack = &static_PlaceManipulatorCallback;
    params.m_IsInventoryMode = true;
    params.m_ObjectGUID = selector->GetGUID();
    params.m_ColorIndex = 0;
    InteractorManager::GetSingleton()->ChangeActiveInteractor(&params);
}

void NV5InteractorManager::EnterGrabMode()
{
    UpdateBBHState(nullptr, 0, BBHTarget::eBBHMode_Grab, false);

    GrabManipulator::GrabManipulatorParams params;
    params.iPlayerID = 0;
    params.uiCallbackUserData = reinterpret_cast<uintptr_t>(this);
    params.fnNotificationCallBack = &static_GrabManipulatorCallback;
    params.m_IsInventoryMode = true;
    InteractorManager* const manager = InteractorManager::GetSingleton();
    // The position has to be read before ChangeActiveInteractor below replaces the place tool.
    // When grabbing is entered directly, with no place tool active, m_UseStartPos is left at its
    // default.
    if (manager->GetPlayerInteractorType(0) == InteractorModule::PLACE_MANIPULATOR) {
        if (const Interactor* const place = manager->GetPlayerInteractor(0, InteractorModule::PLACE_MANIPULATOR)) {
            params.m_UseStartPos = true;
            params.m_StartPos = place->GetPos();
        }
    }
    manager->ChangeActiveInteractor(&params);
}

// The address in the notification is only compared, never followed, so one naming a destroyed
// manager, or one that is no longer the live one, yields null and the notification is dropped.
NV5InteractorManager* NV5InteractorManager::ManagerOf(const ToolData* data)
{
    const bool live = data && s_pLiveManager && data->uiUserData == reinterpret_cast<uintptr_t>(s_pLiveManager);
    return live ? s_pLiveManager : nullptr;
}

void NV5InteractorManager::static_PlaceManipulatorCallback(ToolData* data)
{
    if (NV5InteractorManager* const manager = ManagerOf(data)) manager->PlaceModeCallback(*data);
}

void NV5InteractorManager::static_GrabManipulatorCallback(ToolData* data)
{
    if (NV5InteractorManager* const manager = ManagerOf(data)) manager->GrabModeCallback(*data);
}

// The states both tools treat alike. True means the state was handled; other states change nothing
// and answer false.
bool NV5InteractorManager::AnswerEitherTool(int32_t state)
{
    switch (state) {
        case Interactor::CNS_SESSION_CANCEL:
        case Interactor::CNS_EXIT_TOOL:
            ExitInteractionMode();
            return true;
        case Interactor::CNS_SHOW_CATALOG:
            if (GetGameData()->m_pHUDTarget) H2DTarget::ToggleHutObjectTransparency();
            return true;
        default:
            return false;
    }
}

bool NV5InteractorManager::PlaceModeCallback(ToolData& notification)
{
    // Only a successful placement goes on; cancel, exit and catalogue requests are shared with the
    // grab tool. The cast below relies on this callback being registered with the place tool
    // alone.
    if (notification.state != Interactor::CNS_OPERATION_STATE_SUCCESS) return AnswerEitherTool(notification.state);
    auto& data = static_cast<PlaceManipulator::CallbackData&>(notification);
    // One unit at a time: the next comes from the screen again.
    data.m_RestartPlacement = false;
    // The order matters: the stored state is loaded by the item's index in the inventory, so it
    // must be read before RemoveItem takes the unit out. m_Item is cleared afterwards so that no
    // later step uses an item already handed over.
    InventoryItems* const inventory = m_pNV5Target ? m_pNV5Target->GetInventoryManager().GetFamilyInventory() : nullptr;
    if (m_Item && inventory && data.m_PlacedObject)
        inventory->LoadItemInfo(m_Item->GetSimulatorIndex(), data.m_PlacedObject);
    ULMDbgTrace("inventory: frame %u placed object %d of type 0x%08X\n", _framecount,
                int(NV5ObjectId(data.m_PlacedObject)),
                unsigned(data.m_PlacedObject ? data.m_PlacedObject->GetGUID() : 0));
    if (m_pNV5Target) m_pNV5Target->RemoveItem(m_Item);
    m_Item = nullptr;
    // Tested again because the tools may have been disabled since placing began. Otherwise
    // EnterGrabMode runs while the place tool is still the active one, which is how it finds its
    // starting position.
    if (NV5ToolsDisabled())
        ExitInteractionMode();
    else
        EnterGrabMode();
    return true;
}

bool NV5InteractorManager::GrabModeCallback(ToolData& notification)
{
    auto& data = static_cast<GrabManipulator::CallbackData&>(notification);
    switch (data.state) {
        // Putting the object down or cancelling the move clears the price but leaves the grab tool
        // running for the next object.
        case Interactor::CNS_OPERATION_STATE_SUCCESS:
        case Interactor::CNS_OPERATION_STATE_CANCEL:
            ResetBBH();
            return true;
        // Nothing is removed yet; the object's fate waits for the answer to the sell question.
        case Interactor::CNS_OPERATION_STATE_GRAB_REMOVE_FROM_WORLD:
            CreateSellDialog(data.m_pCurrentObject);
            return true;
        case Interactor::CNS_OPERATION_STATE_GRAB_PICKUP: {
            cXObject* const object = data.m_pCurrentObject;
            ULMDbgTrace("inventory: frame %u picked up object %d\n", _framecount, int(NV5ObjectId(object)));
            // Unlike a placement, which shows a price of 0, a picked-up object shows its own value
            // and icon.
            const BBHPriceInfo price(UISimulatorSupport::GetObjectValue(object), 1, true);
            UpdateBBHState(&price, UISimulatorSupport::GetObjectIconFromObject(object), BBHTarget::eBBHMode_Grab,
                           false);
            return true;
        }
        default:
            return AnswerEitherTool(data.state);
    }
}

// ---- The sell question

void NV5InteractorManager::CreateSellDialog(cXObject* object)
{
    if (!object) return;
    UIDialog& d = m_UIDialog;
    // A part of the building goes back to the lot or is sold, never into
    // the inventory.
    if (UISimulatorSupport::IsBuildingPart(object))
        d.SetUpQuestion("cat_sell_dialog_title", "cat_sell_dialog_body", {"yes", "no"}, 1);
    else
        d.SetUpQuestion("cat_sell_dialog_title", "cat_sell_dialog_body", {"yes", "no", "dlg_add_to_inventory"}, 2);
    d.m_cbFtor =
        makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &NV5InteractorManager::Sell_DialogSelectionCallback);
    d.TakeOwnReports();
    UIAUDIO::Instance()->PlaySound(kSellDialogSound);
    // Set before the spawn, so that an answer arriving during SpawnDialog clears it for good
    // instead of being overwritten.
    m_bUIDialogExecuting = true;
    d.SpawnDialog();
}

void NV5InteractorManager::Sell_DialogSelectionCallback(int choice)
{
    m_bUIDialogExecuting = false;
    ULMDbgTrace("inventory: frame %u sell question answered %d\n", _framecount, choice);
    switch (choice) {
        case 0:
            UISimulatorSupport::SellObjectInHand();
            ResetBBH();
            return;
        case 2: {
            // The object is fetched from the tool again rather than remembered from when the
            // question was asked. If the grab tool has gone or its hand is empty, object is null
            // and only the display is reset.
            auto* const grab = dynamic_cast<GrabManipulator*>(
                InteractorManager::GetSingleton()->GetPlayerInteractor(0, InteractorModule::GRAB_MANIPULATOR));
            cXObject* const object = grab ? grab->GetObjectInHand() : nullptr;
            if (object) {
                // Taken now because the object is destroyed before the trace that reports it.
                const int32_t id = NV5ObjectId(object);
                // The object in hand is destroyed only after the inventory has accepted it; on a
                // refusal it stays in hand and the player is told. Destroying it first would lose
                // it when the inventory is full.
                if (m_pNV5Target && m_pNV5Target->AddObject(object)) {
                    grab->DestroyObjectInHand(GrabManipulator::kDOC_Inventory);
                    ULMDbgTrace("inventory: frame %u object %d into the inventory\n", _framecount, int(id));
                } else {
                    ULMDbgTrace("inventory: frame %u object %d kept in hand, the inventory is full\n", _framecount,
                                int(id));
                    CreateInvErrorDialog();
                }
            }
            // Runs after a refusal too, so the price disappears although the object is still held.
            ResetBBH();
            return;
        }
        default:
            // "no" keeps the object in hand.
            return;
    }
}

// Uses its own dialog, since it is raised from inside the sell question's callback, where
// m_UIDialog is still being answered.
void NV5InteractorManager::CreateInvErrorDialog()
{
    m_HelpDialog.SpawnHelpDialog("inv_full_dlg_title_shp", "inv_full_dlg_text_shp", nullptr, true, "ok");
}
