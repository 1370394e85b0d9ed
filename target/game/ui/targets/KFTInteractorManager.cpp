// The crafting screen's placement hand-over. The plan is paid only when the
// hand-over ends as placed, so a cancelled placement leaves the inventory
// alone. A cancel or exit notified while the countdown runs ends the
// hand-over as placed, once, and stops the countdown: left running, it
// would show the list a second time and pay after the player had left. A
// hand-over the tools refuse to start (or a record that names nothing to
// place) brings the list back at once, unpaid, rather than leave the list
// hidden with no tool in hand.
#include "target/game/ui/targets/KFTInteractorManager.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/HutPlaceManipulator.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/PlaceManipulator.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/BBHTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/KFTTarget.h"

namespace {

using InteractorModule::Interactor;

}  // namespace

KFTInteractorManager::KFTInteractorManager()
{
    // The newest manager takes the slot, so a notice that carries an older manager's address no
    // longer matches in ManagerOf.
    s_pLiveInstance = this;
}

KFTInteractorManager::~KFTInteractorManager()
{
    // Cleared before the tool is dropped, so a notice raised by the drop finds no manager. A newer
    // manager that has already taken the slot keeps it.
    if (s_pLiveInstance == this) s_pLiveInstance = nullptr;
    // A target is held only between EnterToolMode and ExitInteractionMode, so a non-null one means
    // a tool may still be in the player's hand.
    if (m_pKFTTarget) UISimulatorSupport::set_interactor_to_null();
    delete m_pBBHTarget;
    m_pBBHTarget = nullptr;
}

void KFTInteractorManager::Initialize()
{
    if (!m_pBBHTarget) m_pBBHTarget = new BBHTarget(true);
}

void KFTInteractorManager::EnterToolMode(KFTTarget* target, KFTRecord* record, eKFTIMToolMode mode)
{
    if (!target || !record) return;
    Initialize();
    // Target and record are set before a tool is started: both starters read m_Item, and a refused
    // start ends through ExitInteractionMode, which needs the target to bring the list back.
    m_pKFTTarget = target;
    m_Item = record;
    // A countdown left from an earlier hand-over would make Update end this one as placed before
    // anything stood.
    m_counterExitInteractionMode = 0.0f;
    // The panel and the screen's tool mode go on before the tool starts, because a refusal runs
    // the whole of ExitInteractionMode inside the calls below. Switched on afterwards, they would
    // stay on with no tool active.
    m_pBBHTarget->ShowBuildBuyHUD();
    target->EnterToolMode();
    if (mode == eKFTIMToolMode_huts)
        EnterHutPlacementMode(record->id);
    else
        EnterPlaceMode();
}

void KFTInteractorManager::ShowPlanOnPanel()
{
    const BBHPriceInfo price(0, 1, true);
    UpdateBBHState(&price, m_Item->shaderId, BBHTarget::eBBHMode_Place, false);
}

void KFTInteractorManager::UpdateBBHState(const BBHPriceInfo* price, uint32_t shaderId, int32_t bbhMode,
                                          bool sellingPig)
{
    if (!m_pBBHTarget) return;
    m_pBBHTarget->SetSellingPig(sellingPig);
    m_pBBHTarget->SetBBHMode(bbhMode);
    m_pBBHTarget->SetCurrentPriceAndShaderID(price, shaderId);
}

void KFTInteractorManager::EnterPlaceMode()
{
    if (!m_Item) return;
    ObjectFolder* const folder = GetObjectFolder();
    const bool known = m_Item->guid != 0 && folder && folder->GetSelectorByGUID(m_Item->guid);
    // A type the folder cannot find, or a missing folder, is replaced in the record itself, so
    // ObjectPlanPlaced later receives the replacement too. A zero guid is left at zero and refused
    // below.
    if (m_Item->guid != 0 && !known) m_Item->guid = ObjectFolder::kKilledTypeGUID;
    ShowPlanOnPanel();

    InteractorModule::PlaceManipulator::PlaceManipulatorParams params;
    params.iPlayerID = 0;
    // The address travels as a plain number, and ManagerOf compares it with the live manager
    // before anything is called through it.
    params.uiCallbackUserData = reinterpret_cast<uintptr_t>(this);
    params.fnNotificationCallBack = &static_PlaceManipulatorCallback;
    params.m_ObjectGUID = m_Item->guid;
    params.m_IsInventoryMode = true;
    params.m_ColorIndex = 0;
    // A zero guid stops the test before the interactor manager is asked, so the tool then active
    // is not changed by this call.
    const bool started =
        m_Item->guid != 0 && InteractorModule::InteractorManager::GetSingleton()->ChangeActiveInteractor(&params);
    ULMDbgTrace("crafting: frame %u place tool for type 0x%08X%s\n", _framecount, uint32_t(m_Item->guid),
                started ? "" : " refused");
    // Last, because the exit clears m_Item, which the trace above still reads.
    if (!started) ExitInteractionMode(false);
}

void KFTInteractorManager::EnterHutPlacementMode(int32_t planId)
{
    const HutData* const hut = KFTTarget::FindHutData(planId);
    // Without a hut row there are no guids to hand to the tool, so the hand-over ends unpaid and
    // the list returns.
    if (!m_Item || !hut) return ExitInteractionMode(false);
    ShowPlanOnPanel();

    InteractorModule::HutPlaceManipulator::HutPlaceManipulatorParams params;
    params.iPlayerID = 0;
    params.uiCallbackUserData = reinterpret_cast<uintptr_t>(this);
    params.fnNotificationCallBack = &static_HutPlaceManipulatorCallback;
    params.m_ColorIndex = 0;
    // Both guids come from the hut row; the record's own guid plays no part in this mode.
    params.m_binaryGUID = hut->binaryGuid;
    params.m_ObjectGUID = uint32_t(hut->placementObjectGuid);
    const bool started = InteractorModule::InteractorManager::GetSingleton()->ChangeActiveInteractor(&params);
    ULMDbgTrace("crafting: frame %u hut-place tool for recipe 0x%08X%s\n", _framecount, uint32_t(hut->binaryGuid),
                started ? "" : " refused");
    if (!started) ExitInteractionMode(false);
}

// ---- The tools' notices

KFTInteractorManager* KFTInteractorManager::ManagerOf(const CallbackData* data)
{
    // The user data is only compared as a number, not followed, so an address whose manager has
    // been deleted does no harm here.
    const bool live = data && s_pLiveInstance && data->uiUserData == reinterpret_cast<uintptr_t>(s_pLiveInstance);
    return live ? s_pLiveInstance : nullptr;
}

void KFTInteractorManager::static_PlaceManipulatorCallback(CallbackData* data)
{
    if (KFTInteractorManager* const manager = ManagerOf(data)) manager->PlaceModeCallback(data);
}

void KFTInteractorManager::static_HutPlaceManipulatorCallback(CallbackData* data)
{
    if (KFTInteractorManager* const manager = ManagerOf(data)) manager->HutPlaceModeCallback(data);
}

bool KFTInteractorManager::PlaceModeCallback(const CallbackData* data)
{
    // No target means that the hand-over has ended. Since m_Item is cleared together with the
    // target, this test also guards the use of m_Item below.
    if (!data || !m_pKFTTarget) return false;
    if (data->state != Interactor::CNS_OPERATION_STATE_SUCCESS) return CommonCallback(data);
    // A notice of another type, or one without an object, gives a null leader. That skips only the
    // author check; the placement still counts.
    const auto* const placed = dynamic_cast<const InteractorModule::PlaceManipulator::CallbackData*>(data);
    cXObject* const leader =
        placed && placed->m_PlacedObject ? placed->m_PlacedObject->GetInteractionLeader() : nullptr;
    if (GameData::IsAuthorMode() && leader && UISimulatorSupport::IsBuildingPart(leader))
        leader->RunCheckTree(leader->GetBehavior(), leader->GetID(), kAuthorCheckTree, TreeArgs{});
    // The plan manager hears of the placement at once, while the payment waits for the countdown.
    if (PlanManager* const plans = PlanManager::GetInstance()) plans->ObjectPlanPlaced(m_Item->guid);
    StartExitCountdown();
    return true;
}

bool KFTInteractorManager::HutPlaceModeCallback(const CallbackData* data)
{
    if (!data || !m_pKFTTarget) return false;
    if (data->state != Interactor::CNS_OPERATION_STATE_SUCCESS) return CommonCallback(data);
    StartExitCountdown();
    return true;
}

bool KFTInteractorManager::CommonCallback(const CallbackData* data)
{
    switch (data->state) {
        // With 0.4 seconds left on the countdown, a cancel ends the hand-over as placed and pays
        // now; with the countdown at 0 it ends unpaid.
        case Interactor::CNS_SESSION_CANCEL:
        case Interactor::CNS_EXIT_TOOL:
            // Placed already and waiting to be paid: the player leaving
            // does not undo what stands.
            ExitInteractionMode(m_counterExitInteractionMode > 0.0f);
            return true;
        case Interactor::CNS_SHOW_CATALOG:
            if (GetGameData()->m_pH2DTarget) H2DTarget::ToggleHutObjectTransparency();
            return true;
        default:
            return false;
    }
}

void KFTInteractorManager::StartExitCountdown()
{
    ULMDbgTrace("crafting: frame %u plan %d stands\n", _framecount, int(m_Item->id));
    UISimulatorSupport::play_sound(kPlacedSound);
    m_pKFTTarget->UpdateFireCode();
    // A further success notice sets the delay back to its full length instead of adding a second
    // payment, since ExitInteractionMode pays once, when the countdown ends.
    m_counterExitInteractionMode = kExitDelay;
}

// ---- The end

void KFTInteractorManager::ExitInteractionMode(bool placed)
{
    // The target is copied and the members cleared before any outside call. A notice raised while
    // the tool is dropped then meets a null target and is turned away, so the hand-over cannot end
    // twice.
    KFTTarget* const target = m_pKFTTarget;
    m_counterExitInteractionMode = 0.0f;
    m_pKFTTarget = nullptr;
    // A placed exit makes the screen delete and rebuild its records, after which this pointer
    // would name a freed one.
    m_Item = nullptr;
    if (!target) return;
    UISimulatorSupport::set_interactor_to_null();
    target->ExitBBHMode(placed);
    if (m_pBBHTarget) m_pBBHTarget->HideBuildBuyHUD();
    target->ExitToolMode();
    GameData::SetBuildBuyMode(false);
}

void KFTInteractorManager::Update()
{
    if (m_pBBHTarget && m_pBBHTarget->IsBuildBuyHUDActive()) m_pBBHTarget->UpdateBuildBuyHUD();
    if (m_counterExitInteractionMode <= 0.0f) return;
    // With frames of 0.4 seconds the counter goes 1.0, 0.6, 0.2, -0.2, and the third frame ends
    // the hand-over. Zero means that no countdown runs, which is why the test above returns on it.
    m_counterExitInteractionMode -= _dt;
    if (m_counterExitInteractionMode <= 0.0f) ExitInteractionMode(true);
}
