#include "target/game/ui/targets/PCTTarget.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/GrabManipulator.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/PlaceManipulator.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UISimulatorSupport.h"

namespace {

using InteractorModule::GrabManipulator;
using InteractorModule::Interactor;
using InteractorModule::InteractorManager;
using InteractorModule::ObjectManipulator;
using InteractorModule::PlaceManipulator;

bool FreeItems() { return GetULMGlobals()->Cheats.m_cheatEnableFreeItems; }

// Where an object stands, in whole tiles, and which way it faces.
struct Placing {
    int32_t id = 0, x = 0, y = 0, direction = 0;
};

Placing PlacingOf(const cXObject* object)
{
    if (!object) return {};
    const FTilePt& at = object->GetLocation();
    return {object->GetID(), at.x.whole >> 4, at.y.whole >> 4, object->GetDirecion()};
}

// The catalogue's price of an object's type: the master type's for a part.
int32_t CataloguePrice(const cXObject* object)
{
    ObjSelector* selector = object ? object->GetSelector() : nullptr;
    if (selector && selector->GetMasterSelector()) selector = selector->GetMasterSelector();
    return UISimulatorSupport::get_price(selector);
}

// Takes price from the funds unless everything is free; the funds before.
int32_t Charge(int32_t price)
{
    const int32_t before = GetSimulatorFunds();
    if (!FreeItems()) SetSimulatorFunds(before - price);
    return before;
}

int32_t UndoId() { return ObjectManipulator::m_UndoRedoCommand.m_CommandID; }

}  // namespace

PCTTarget::PCTTarget(ePCTMode mode) : m_mode(mode)
{
    if (mode != kPCTMode_Tools) return;
    s_pToolsInstance = this;
    GameData::SetBuildBuyMode(true);
    ULMDbgTrace("build/buy: frame %u opened, funds %d\n", _framecount, int(GetSimulatorFunds()));
    enter_place_mode(kToolsObjectGUID);
}

PCTTarget::~PCTTarget()
{
    if (s_pToolsInstance == this) s_pToolsInstance = nullptr;
}

bool PCTTarget::enter_place_mode(int32_t guid)
{
    PlaceManipulator::PlaceManipulatorParams params;
    params.iPlayerID = 0;
    params.uiCallbackUserData = reinterpret_cast<uintptr_t>(this);
    params.fnNotificationCallBack = &static_PlaceManipulatorCallback;
    params.m_ObjectGUID = guid;
    params.m_ColorIndex = 0;
    const bool started = InteractorManager::GetSingleton()->ChangeActiveInteractor(&params);
    ULMDbgTrace("build/buy: frame %u place tool for type 0x%08X%s\n", _framecount, uint32_t(guid),
                started ? "" : " refused");
    return started;
}

bool PCTTarget::enter_object_tool(bool restart)
{
    GrabManipulator::GrabManipulatorParams params;
    params.iPlayerID = 0;
    params.uiCallbackUserData = reinterpret_cast<uintptr_t>(this);
    params.fnNotificationCallBack = &static_GrabManipulatorCallback;
    InteractorManager* const manager = InteractorManager::GetSingleton();
    if (restart) {
        if (const Interactor* const place = manager->GetPlayerInteractor(0, InteractorModule::PLACE_MANIPULATOR)) {
            params.m_UseStartPos = true;
            params.m_StartPos = place->GetPos();
        }
    }
    const bool started = manager->ChangeActiveInteractor(&params);
    ULMDbgTrace("build/buy: frame %u grab tool%s\n", _framecount, started ? "" : " refused");
    return started;
}

void PCTTarget::exit_build_buy()
{
    // The ray tool's start replaces the object tool, which drops it.
    Interactor::InteractorParams ray;
    ray.type = InteractorModule::RAY_INTERACTOR;
    ray.iPlayerID = 0;
    InteractorManager::GetSingleton()->ChangeActiveInteractor(&ray);
    GameData::SetBuildBuyMode(false);
    UISimulatorSupport::play_sound(kBackSound);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_HUD);
    ULMDbgTrace("build/buy: frame %u left, funds %d\n", _framecount, int(GetSimulatorFunds()));
}

PCTTarget* PCTTarget::ScreenOf(const ToolData* data)
{
    // A screen deleted while its tool still ran is no longer the live one.
    const bool live = data && s_pToolsInstance && data->uiUserData == reinterpret_cast<uintptr_t>(s_pToolsInstance);
    return live ? s_pToolsInstance : nullptr;
}

void PCTTarget::static_PlaceManipulatorCallback(ToolData* data)
{
    if (PCTTarget* const screen = ScreenOf(data)) screen->PlaceManipulatorCallback(*data);
}

void PCTTarget::static_GrabManipulatorCallback(ToolData* data)
{
    if (PCTTarget* const screen = ScreenOf(data)) screen->GrabManipulatorCallback(*data);
}

void PCTTarget::OnUndo()
{
    House::ComputeAndStoreLotData();
    // The record left behind names the object the undo made or took.
    const UndoRedoCommand& record = ObjectManipulator::m_UndoRedoCommand;
    ULMDbgTrace("build/buy: frame %u undo: record %d, object %d at tile (%d, %d) direction %d, funds %d\n",
                _framecount, int(record.m_CommandID), int(record.m_ObjectID), int(record.m_ObjectPos.x.whole >> 4),
                int(record.m_ObjectPos.y.whole >> 4), int(record.m_ObjectDir), int(GetSimulatorFunds()));
}

bool PCTTarget::AnswerEitherTool(const char* tool, int32_t state)
{
    switch (state) {
    case Interactor::CNS_SESSION_CANCEL:
    case Interactor::CNS_EXIT_TOOL:
        // The least catalogue has no page of its own to go back to.
        ULMDbgTrace("build/buy: frame %u %s: %s\n", _framecount, tool,
                    state == Interactor::CNS_EXIT_TOOL ? "exit" : "session cancelled");
        exit_build_buy();
        return true;
    case Interactor::CNS_SHOW_CATALOG:
        ULMDbgTrace("build/buy: frame %u %s: catalogue\n", _framecount, tool);
        enter_place_mode(kToolsObjectGUID);
        return true;
    case Interactor::CNS_EVENT_UNDO:
        OnUndo();
        return true;
    default:
        return false;
    }
}

bool PCTTarget::PlaceManipulatorCallback(ToolData& notification)
{
    auto& data = static_cast<PlaceManipulator::CallbackData&>(notification);
    switch (data.state) {
    case Interactor::CNS_OPERATION_STATE_SUCCESS: {
        House::ComputeAndStoreLotData();
        const int32_t price = UISimulatorSupport::get_price(UISimulatorSupport::get_obj_selector(data.m_ObjSelectorGUID));
        const int32_t before = Charge(price);
        UISimulatorSupport::play_sound(kBuySound);
        data.m_RestartPlacement = false;
        const Placing at = PlacingOf(data.m_PlacedObject);
        ULMDbgTrace("build/buy: frame %u place: bought object %d at tile (%d, %d) direction %d for %d, funds %d -> %d\n",
                    _framecount, int(at.id), int(at.x), int(at.y), int(at.direction), int(price), int(before),
                    int(GetSimulatorFunds()));
        enter_object_tool(true);
        return true;
    }
    default:
        return AnswerEitherTool("place", data.state);
    }
}

bool PCTTarget::GrabManipulatorCallback(ToolData& notification)
{
    auto& data = static_cast<GrabManipulator::CallbackData&>(notification);
    const Placing at = PlacingOf(data.m_pCurrentObject);
    switch (data.state) {
    case Interactor::CNS_OPERATION_STATE_SUCCESS: {
        House::ComputeAndStoreLotData();
        const int32_t price = data.m_IsCloneMode ? CataloguePrice(data.m_pCurrentObject) : 0;
        const int32_t before = Charge(price);
        UISimulatorSupport::play_sound(kBuySound);
        ULMDbgTrace("build/buy: frame %u grab: %s object %d at tile (%d, %d) direction %d, record %d, funds %d -> %d\n",
                    _framecount, data.m_IsCloneMode ? "cloned" : "dropped", int(at.id), int(at.x), int(at.y),
                    int(at.direction), int(UndoId()), int(before), int(GetSimulatorFunds()));
        return true;
    }
    case Interactor::CNS_OPERATION_STATE_CANCEL:
        ULMDbgTrace("build/buy: frame %u grab: cancelled object %d\n", _framecount, int(at.id));
        return true;
    case Interactor::CNS_OPERATION_STATE_GRAB_PICKUP:
        ULMDbgTrace("build/buy: frame %u grab: picked up object %d at tile (%d, %d) direction %d%s\n", _framecount,
                    int(at.id), int(at.x), int(at.y), int(at.direction), data.m_IsCloneMode ? " (clone)" : "");
        return true;
    case Interactor::CNS_OPERATION_STATE_GRAB_REMOVE_FROM_WORLD: {
        // Sold at once: the least catalogue asks no question.
        const int32_t value = UISimulatorSupport::GetObjectValue(data.m_pCurrentObject);
        const int32_t before = GetSimulatorFunds();
        UISimulatorSupport::SellObjectInHand();
        ULMDbgTrace("build/buy: frame %u grab: sold object %d for %d, record %d, funds %d -> %d\n", _framecount,
                    int(at.id), int(value), int(UndoId()), int(before), int(GetSimulatorFunds()));
        return true;
    }
    default:
        return AnswerEitherTool("grab", data.state);
    }
}
