// The build catalogue's tools: how each player tool is started from the
// tools menu or from an accepted cell, how their notifications are
// answered, and the money they move: the price shown on the panel and taken
// from or given back to the family's funds. The funds have no floor: a tool
// may leave them negative, as affordability is judged only when a cell is
// accepted and by the tools' own counts. Every tool step is traced.
#include "target/game/ui/targets/PCTTarget.h"

#include "common/base/core/Numeric.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/FloorPainter.h"
#include "target/game/interactor/GrabManipulator.h"
#include "target/game/interactor/HutPlaceManipulator.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/ObjectManipulator.h"
#include "target/game/interactor/PlaceManipulator.h"
#include "target/game/interactor/WallManipulator.h"
#include "target/game/interactor/WallPainter.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/ui/targets/BBHTarget.h"
#include "target/game/ui/targets/KFTTarget.h"

#include <cstdlib>

namespace {

using InteractorModule::FloorPainter;
using InteractorModule::GrabManipulator;
using InteractorModule::HutPlaceManipulator;
using InteractorModule::Interactor;
using InteractorModule::InteractorManager;
using InteractorModule::ObjectManipulator;
using InteractorModule::PlaceManipulator;
using InteractorModule::WallManipulator;
using InteractorModule::WallPainter;

// The setting is read from the globals at each call and not kept, so switching it while the
// catalogue is up takes effect from the next charge or question.
bool PCTToolsFreeItems()
{
    return GetULMGlobals()->Cheats.m_cheatEnableFreeItems;
}

// Where an object stands, in whole tiles, and which way it faces.
struct PCTPlacing {
    // The zero defaults stand for no object, so a trace line with object 0 at tile (0, 0) means
    // that the tool had nothing to report.
    int32_t id = 0, x = 0, y = 0, direction = 0;
};

// Takes a plain copy of the object's numbers, so a trace can still name the object after it has
// been sold or deleted. The shift by 4 divides the whole part by 16 and drops the remainder: 37
// gives tile 2, as does 47, and 48 gives tile 3.
PCTPlacing PCTPlacingOf(const cXObject* object)
{
    if (!object) return {};
    const FTilePt& at = object->GetLocation();
    return {object->GetID(), at.x.whole >> 4, at.y.whole >> 4, object->GetDirecion()};
}

// The catalogue's price of an object's type: the master type's for a part.
int32_t PCTCataloguePrice(const cXObject* object)
{
    ObjSelector* selector = object ? object->GetSelector() : nullptr;
    if (selector && selector->GetMasterSelector()) selector = selector->GetMasterSelector();
    return UISimulatorSupport::get_price(selector);
}

// Takes price from the funds unless everything is free; the funds before.
int32_t PCTCharge(int32_t price)
{
    // The balance must be read before the funds are set, as the callers trace it as the old value.
    // With free items the funds are left alone and both traced figures are the same. Funds of 100
    // and a price of 250 leave -150.
    const int32_t before = GetSimulatorFunds();
    if (!PCTToolsFreeItems()) SetSimulatorFunds(before - price);
    return before;
}

// Adds amount (negative: takes it); the funds before.
int32_t PCTMoveFunds(int32_t amount)
{
    // Unlike PCTCharge this does not look at the free items setting: whatever the caller worked
    // out is moved in full. The sign is the caller's choice, negative for building and positive
    // for a refund, so with funds of 1000 an amount of -210 leaves 790.
    const int32_t before = GetSimulatorFunds();
    SetSimulatorFunds(before + amount);
    return before;
}

// The undo record is one static shared by the object tools. Its id is read here for the traces
// alone, so that a sale or a drop can be matched with the undo line on_undo writes later.
int32_t PCTUndoId()
{
    return ObjectManipulator::m_UndoRedoCommand.m_CommandID;
}

// A removal's money goes once through single precision, as the panel and
// the funds were given it.
int32_t PCTThroughFloat(int32_t value)
{
    // A float holds each whole number exactly up to 16777216. Above that, neighbouring values
    // merge: 16777217 becomes 16777216 before it is turned back into an integer. Smaller refunds
    // lose nothing in the float.
    return ConsoleFloatToS32(float(value));
}

cXObject* PCTObjectInHand()
{
    // Asks for the grab tool by type and looks up its object anew at each call. The sell and
    // delete answers come some time after the question, so they use what is in the hand then, not
    // a pointer kept from the asking. The cast of a null tool gives null, so having no grab tool
    // and having an empty hand look alike to callers.
    const Interactor* const tool =
        InteractorManager::GetSingleton()->GetPlayerInteractor(0, InteractorModule::GRAB_MANIPULATOR);
    const auto* const grab = dynamic_cast<const GrabManipulator*>(tool);
    return grab ? grab->GetObjectInHand() : nullptr;
}

// Fills the three fields that the parameter structures share by name, which is why this is a
// template. The screen's address travels as an integer in the user data, and ScreenOf compares it
// with the live screen, so both places must convert it the same way.
template <class Params>
void PCTCommonParams(Params& params, PCTTarget* screen, void (*callback)(Interactor::CallbackData*))
{
    params.iPlayerID = 0;
    params.uiCallbackUserData = reinterpret_cast<uintptr_t>(screen);
    params.fnNotificationCallBack = callback;
}

// Asks the manager for a wall, wallpaper or floor tool and traces the
// answer with what the tool holds.
template <class Params>
bool PCTStartBuildTool(const Params& params, const char* what, int32_t id, bool build)
{
    // The wall, wallpaper and floor starters end here, and the manager's answer becomes their
    // result. The id is passed in for the trace only; the tool gets its style or pattern from the
    // parameters.
    const bool started = InteractorManager::GetSingleton()->ChangeActiveInteractor(&params);
    ULMDbgTrace("build/buy: frame %u %s %d%s%s\n", _framecount, what, int(id), build ? "" : " (removal)",
                started ? "" : " refused");
    return started;
}

}  // namespace

// ---- The tool of the moment

int32_t PCTTarget::get_interactor_state() const
{
    // The tool's type picks the case and the cast then checks that the object really is of that
    // class. If the two disagree, or there is no tool, the state is None. The grab and place tools
    // share the two object states, so a caller cannot tell them apart from this answer.
    const InteractorManager* const manager = InteractorManager::GetSingleton();
    const Interactor* const tool = manager->GetPlayerInteractor(0, -1);
    switch (manager->GetPlayerInteractorType(0)) {
        case InteractorModule::GRAB_MANIPULATOR:
            if (const auto* const grab = dynamic_cast<const GrabManipulator*>(tool))
                return grab->GetObjectInHand() ? kToolState_ObjectInHand : kToolState_Object;
            return kToolState_None;
        case InteractorModule::PLACE_MANIPULATOR:
            if (const auto* const place = dynamic_cast<const PlaceManipulator*>(tool))
                return place->GetObjectInHand() ? kToolState_ObjectInHand : kToolState_Object;
            return kToolState_None;
        case InteractorModule::WALL_MANIPULATOR:
            // A wall counts as busy from the moment its start is anchored, and also while a whole
            // room is previewed. The wallpaper tool below follows the same rule, while the floor
            // tool has its fill state in place of the preview.
            if (const auto* const wall = dynamic_cast<const WallManipulator*>(tool))
                return wall->IsAnchored() || wall->IsRoomPreview() ? kToolState_WallBusy : kToolState_Wall;
            return kToolState_None;
        case InteractorModule::FLOOR_PAINTER:
            if (const auto* const floor = dynamic_cast<const FloorPainter*>(tool))
                return floor->IsInAnchorState() || floor->IsInFillState() ? kToolState_FloorBusy : kToolState_Floor;
            return kToolState_None;
        case InteractorModule::WALL_PAINTER:
            if (const auto* const paper = dynamic_cast<const WallPainter*>(tool))
                return paper->IsAnchored() || paper->IsRoomPreview() ? kToolState_WallpaperBusy
                                                                     : kToolState_Wallpaper;
            return kToolState_None;
        default:
            return kToolState_None;
    }
}

// ---- Starting the tools

bool PCTTarget::enter_tool_mode(ePCTType type, bool restart)
{
    // The grab and removal tools have no accepted cell, so the price and icon left by the last one
    // are cleared first. Otherwise the money functions, which multiply by m_BuildItemPrice, would
    // go on using them. This happens before the type is looked at, so even a call that returns
    // false has cleared them and shown the display.
    m_BuildItemPrice = 0;
    m_BuildItemShaderID = 0;
    m_pBBHTarget->SetSellingPig(false);
    m_pBBHTarget->ShowBuildBuyHUD();
    m_pBBHTarget->SetCurrentPriceAndShaderID(nullptr, 0);
    switch (type) {
        case kPCTType_Object: {
            m_pBBHTarget->SetBBHMode(BBHTarget::eBBHMode_Grab);
            GrabManipulator::GrabManipulatorParams params;
            PCTCommonParams(params, this, &static_GrabManipulatorCallback);
            params.m_pFireMarshall = &m_FireMarshall;
            InteractorManager* const manager = InteractorManager::GetSingleton();
            // The place tool's position has to be read before ChangeActiveInteractor puts the grab
            // tool in its stead. PlaceManipulatorCallback asks for this after a purchase, so the
            // cursor carries on from where the object was set down. If player 0 has no place tool,
            // the grab tool starts with its default position.
            if (restart) {
                if (const Interactor* const place =
                        manager->GetPlayerInteractor(0, InteractorModule::PLACE_MANIPULATOR)) {
                    params.m_UseStartPos = true;
                    params.m_StartPos = place->GetPos();
                }
            }
            const bool started = manager->ChangeActiveInteractor(&params);
            ULMDbgTrace("build/buy: frame %u grab tool%s\n", _framecount, started ? "" : " refused");
            return started;
        }
        case kPCTType_Wall:
            // A null cell together with false asks for the removal form. The same pair is used
            // when the tools swap among themselves in the callbacks below.
            return enter_wall_mode(nullptr, false);
        case kPCTType_Wallpaper:
            return enter_wallpaper_mode(nullptr, false);
        case kPCTType_Floor:
            return enter_floor_mode(nullptr, false);
        default:
            return false;
    }
}

const HutData* PCTTarget::FindHutRow(int32_t hutTypeGUID)
{
    // The loop goes by reference, so the result points at the table's own row and not at a copy
    // that would die with the loop. When two rows name the same type, the earlier one wins.
    for (const HutData& row : KFTTarget::HutDataTable)
        if (row.placementObjectGuid == hutTypeGUID) return &row;
    return nullptr;
}

bool PCTTarget::enter_place_mode(const cCellInfo* cell)
{
    if (!cell) return false;
    // The hut row is looked up before anything changes, so a hut type without a row is refused
    // with the panel, the price and the current tool left as they were. Past this check, hut is
    // not null in the hut case below.
    const HutData* const hut = cell->mPCTType == kPCTType_HutObject ? FindHutRow(cell->mItemID) : nullptr;
    if (cell->mPCTType == kPCTType_HutObject && !hut) return false;
    m_pBBHTarget->SetSellingPig(false);
    m_pBBHTarget->ShowBuildBuyHUD();
    // Kept on the screen because the wall, wallpaper and floor reports carry counts and no prices:
    // the calc functions multiply those counts by this value. The icon is kept for the same
    // reason, as ShowCountChange sends it to the panel with each new price.
    m_BuildItemPrice = cell->GetPrice();
    m_BuildItemShaderID = cell->mShaderID;
    UISimulatorSupport::play_sound(kSelectSound);
    InteractorManager* const manager = InteractorManager::GetSingleton();
    switch (cell->mPCTType) {
        case kPCTType_Object: {
            const BBHPriceInfo price(m_BuildItemPrice, 0, true);
            m_pBBHTarget->SetCurrentPriceAndShaderID(&price, m_BuildItemShaderID);
            m_pBBHTarget->SetBBHMode(BBHTarget::eBBHMode_Place);
            PlaceManipulator::PlaceManipulatorParams params;
            PCTCommonParams(params, this, &static_PlaceManipulatorCallback);
            params.m_pFireMarshall = &m_FireMarshall;
            params.m_ObjectGUID = cell->mItemID;
            params.m_ColorIndex = 0;
            const bool started = manager->ChangeActiveInteractor(&params);
            ULMDbgTrace("build/buy: frame %u place tool for type 0x%08X%s\n", _framecount, uint32_t(cell->mItemID),
                        started ? "" : " refused");
            return started;
        }
        case kPCTType_HutObject: {
            // The panel is given 0 here although m_BuildItemPrice holds the cell's own price. The
            // charge itself uses neither of them: PlaceManipulatorCallback works it out from the
            // placed type when the tool reports success.
            const BBHPriceInfo price(0, 0, true);
            m_pBBHTarget->SetCurrentPriceAndShaderID(&price, m_BuildItemShaderID);
            m_pBBHTarget->SetBBHMode(BBHTarget::eBBHMode_HutPlace);
            HutPlaceManipulator::HutPlaceManipulatorParams params;
            PCTCommonParams(params, this, &static_HutPlaceManipulatorCallback);
            params.m_pFireMarshall = &m_FireMarshall;
            params.m_ObjectGUID = uint32_t(cell->mItemID);
            params.m_ColorIndex = 0;
            // The hut type names no recipe of its own: its hut row does.
            params.m_binaryGUID = hut->binaryGuid;
            const bool started = manager->ChangeActiveInteractor(&params);
            ULMDbgTrace("build/buy: frame %u hut tool for type 0x%08X recipe 0x%08X%s\n", _framecount,
                        uint32_t(cell->mItemID), uint32_t(hut->binaryGuid), started ? "" : " refused");
            return started;
        }
        case kPCTType_Wall:
            // The three build tools set their own panel mode and parameters. Each checks the
            // cell's type again, because the callbacks also call them directly without a cell.
            return enter_wall_mode(cell, true);
        case kPCTType_Wallpaper:
            return enter_wallpaper_mode(cell, true);
        case kPCTType_Floor:
            return enter_floor_mode(cell, true);
        default:
            return false;
    }
}

bool PCTTarget::enter_wall_mode(const cCellInfo* cell, bool build)
{
    WallManipulator::WallManipulatorParams params;
    PCTCommonParams(params, this, &static_WallManipulatorCallback);
    params.m_pFireMarshall = &m_FireMarshall;
    // Three outcomes follow. No cell, or the cell of the normal wall, gives the wall form with
    // fence mode off. A wall cell with another style and fence data gives fence mode. Anything
    // else is refused before m_IsPlaceMode or the panel has changed.
    const bool wallCell = cell && cell->mPCTType == kPCTType_Wall;
    if (!cell || (wallCell && cell->mItemID == UISimulatorSupport::kWallFenceStyle)) {
        params.m_inFenceMode = false;
        params.m_fenceData = {UISimulatorSupport::GetFenceDataFromWallStyle(UISimulatorSupport::kWallFenceStyle),
                              UISimulatorSupport::kWallFenceStyle};
    } else if (wallCell && cell->mFenceData) {
        params.m_inFenceMode = true;
        params.m_fenceData = {cell->mFenceData, cell->mItemID};
    } else {
        return false;
    }
    // The count the tool may build depends on the price of one segment, so it is worked out from
    // the cell. Removal has no cell and passes a price of 0.
    params.m_segmentsThatCanBeBuilt = WallManipulator::CalculateAvailableItemCount(cell ? cell->GetPrice() : 0);
    // This flag and the tool's m_inSellMode are opposites and must be set together.
    // WallManipulatorCallback uses the flag to choose between charging and refunding, and
    // calc_wall_value uses it to choose how the value is found, so a mismatch would pay out for
    // building.
    m_IsPlaceMode = build;
    params.m_inSellMode = !build;
    m_pBBHTarget->SetBBHMode(build ? BBHTarget::eBBHMode_Wall : BBHTarget::eBBHMode_Wall_Remove);
    return PCTStartBuildTool(params, "wall tool style", params.m_fenceData.id, build);
}

bool PCTTarget::enter_wallpaper_mode(const cCellInfo* cell, bool paint)
{
    // A null cell passes this test and is the removal form. A cell of any other type is refused
    // before anything is changed.
    if (cell && cell->mPCTType != kPCTType_Wallpaper) return false;
    WallPainter::WallPainterParams params;
    PCTCommonParams(params, this, &static_WallPainterCallback);
    if (cell) {
        params.m_paperData = {cell->mWallTile, cell->mItemID};
    } else {
        // Removal still has to hand the tool some pattern, so it gets the first entry of the wall
        // set with id 0. The size is checked first because the set may be empty, and then an empty
        // tile goes with the same id.
        const VECTOR<TStoredPointer<WallTile>> walls = GetULMGlobals()->GetWallSet().entries();
        params.m_paperData = {walls.size() > 0 ? WallTile(walls[0]) : WallTile(), 0};
    }
    params.m_segmentsThatCanBeBuilt = WallPainter::CalculateAvailableItemCount(cell ? cell->GetPrice() : 0);
    m_IsPlaceMode = paint;
    params.m_inRemoveMode = !paint;
    m_pBBHTarget->SetBBHMode(paint ? BBHTarget::eBBHMode_Wallpaper : BBHTarget::eBBHMode_Wallpaper_Remove);
    return PCTStartBuildTool(params, "wallpaper tool pattern", params.m_paperData.id, paint);
}

bool PCTTarget::enter_floor_mode(const cCellInfo* cell, bool paint)
{
    if (cell && cell->mPCTType != kPCTType_Floor) return false;
    FloorPainter::FloorPainterParams params;
    PCTCommonParams(params, this, &static_FloorPainterCallback);
    if (cell) {
        // The accepted cell gives both the tile and its id. Without a cell the first entry of the
        // floor set stands in, or an empty tile when the set has none, as in the wallpaper tool.
        params.floorData = {cell->mFloorTile, cell->mItemID};
    } else {
        const VECTOR<TStoredPointer<FloorTile>> floors = GetULMGlobals()->GetFloorSet().entries();
        params.floorData = {floors.size() > 0 ? FloorTile(floors[0]) : FloorTile(), 0};
    }
    params.tileCount = FloorPainter::CalculateAvailableItemCount(cell ? cell->GetPrice() : 0);
    // The tool and the screen each keep their own note of the mode. For floors the money follows
    // the flag that comes back in the notification, while m_IsPlaceMode is still set so that it
    // never describes the tool used before.
    params.bIsPlaceMode = paint;
    m_IsPlaceMode = paint;
    m_pBBHTarget->SetBBHMode(paint ? BBHTarget::eBBHMode_Floor : BBHTarget::eBBHMode_Floor_Remove);
    return PCTStartBuildTool(params, "floor tool pattern", params.floorData.id, paint);
}

// ---- The money

int32_t PCTTarget::get_price_from_wall_style(int32_t style)
{
    // The normal wall costs a token 1 a segment, whatever its entry says.
    if (style == UISimulatorSupport::kWallFenceStyle) return 1;
    // A linear search by the fence's type number, where the first match decides. Empty entries are
    // tested before their type is read.
    for (const FenceData fence : GetULMGlobals()->GetFenceSet().entries())
        if (fence && fence.Get<FenceDataLayout::type>() == style) return int32_t(fence.cost());
    return 0;
}

// Building multiplies the change by the one price in hand: a change of -3 at 70 gives value 210,
// count 3 and unit value 70. Removal can take several styles at once, so it adds them up: 4 normal
// segments at 1 and 2 of a style costing 50 give value 104 and count 6, with no unit value set.
// The downcast holds because this function is reached from the wall tool's callback alone.
BBHPriceInfo PCTTarget::calc_wall_value(const ToolData& notification) const
{
    const auto& data = static_cast<const WallManipulator::CallbackData&>(notification);
    BBHPriceInfo price;
    price.toolActive = data.m_IsArmed;
    if (m_IsPlaceMode) {
        price.value = std::abs(data.m_numChangeInNumSegments * m_BuildItemPrice);
        price.count = std::abs(data.m_numChangeInNumSegments);
        price.unitValue = m_BuildItemPrice;
        return price;
    }
    for (const InteractorModule::FenceSellCount& sold : data.m_returnedFenceSellList) {
        price.value += get_price_from_wall_style(sold.fenceStyle) * int32_t(sold.sellCount);
        price.count += int32_t(sold.sellCount);
    }
    price.value = PCTThroughFloat(price.value);
    return price;
}

BBHPriceInfo PCTTarget::calc_wallpaper_value(const ToolData& notification) const
{
    const auto& data = static_cast<const WallPainter::CallbackData&>(notification);
    BBHPriceInfo price;
    price.toolActive = data.m_IsArmed;
    if (m_IsPlaceMode) {
        // The value is made positive but the count keeps its sign: a change of -3 at 12 gives
        // value 36 and count -3. The callback adds the sign of the money itself, so the value must
        // not carry one here.
        price.value = std::abs(data.m_numChangeInNumSegments * m_BuildItemPrice);
        price.count = data.m_numChangeInNumSegments;
        price.unitValue = m_BuildItemPrice;
        return price;
    }
    const VECTOR<TStoredPointer<WallTile>> walls = GetULMGlobals()->GetWallSet().entries();
    for (const InteractorModule::PatternSellCount& sold : data.m_returnedSellList) {
        // A sold pattern is a position in the wall set. One outside the set, or one whose entry is
        // empty, is skipped and adds neither to the value nor to the count. The negative test
        // comes first so that the conversion to unsigned is made only on a valid number.
        if (sold.pattern < 0 || uint32_t(sold.pattern) >= walls.size()) continue;
        const WallTile tile = walls[uint32_t(sold.pattern)];
        if (!tile) continue;
        price.value += int32_t(tile.cost()) * sold.sellCount;
        price.count += sold.sellCount;
    }
    price.value = PCTThroughFloat(price.value);
    return price;
}

BBHPriceInfo PCTTarget::calc_floor_tile_value(const ToolData& notification) const
{
    const auto& data = static_cast<const FloorPainter::CallbackData&>(notification);
    BBHPriceInfo price;
    price.toolActive = data.m_IsArmed;
    // The itemised refund needs all three: remove mode, a list, and something in it. The null test
    // must come before the test for empty. In any other case the code falls through to the simple
    // product at the end.
    if (data.m_IsRemoveMode && data.m_pInvStockList && !data.m_pInvStockList->empty()) {
        const VECTOR<TStoredPointer<FloorTile>> floors = GetULMGlobals()->GetFloorSet().entries();
        for (const InteractorModule::InvStock& stock : *data.m_pInvStockList) {
            if (stock.guid < 0 || uint32_t(stock.guid) >= floors.size()) continue;
            const FloorTile tile = floors[uint32_t(stock.guid)];
            // Tiles that show the grass icon are left out, so uncovered ground brings no money and
            // is not counted. Taking up 5 tiles that cost 8 together with 3 grass tiles gives
            // value 40 and count 5.
            if (!tile || tile.shaderID() == m_GrassShaderID) continue;
            price.value += int32_t(tile.cost()) * stock.count;
            price.count += stock.count;
        }
        price.value = PCTThroughFloat(price.value);
        return price;
    }
    // With one covering in hand the report needs only a count: 6 tiles at 15 give value 90, count
    // 6 and unit value 15. No absolute value is taken, so the sign of the count carries into the
    // value.
    price.value = data.m_TileCount * m_BuildItemPrice;
    price.count = data.m_TileCount;
    price.unitValue = m_BuildItemPrice;
    return price;
}

// ---- What every tool is answered

PCTTarget* PCTTarget::ScreenOf(const ToolData* data)
{
    // A screen deleted while its tool still ran is no longer the live one.
    const bool live = data && s_pLiveInstance && data->uiUserData == reinterpret_cast<uintptr_t>(s_pLiveInstance);
    // The pointer returned is the live screen's own. The address in the notification is compared
    // and never followed, so a report that arrives after its screen has been deleted is simply
    // dropped.
    return live ? s_pLiveInstance : nullptr;
}

// The parameters hold a plain function pointer, which cannot carry an object, so each tool has a
// static entry that finds the screen and passes the report on. The member's true or false is not
// used here; it matters only to code that calls the members directly.
void PCTTarget::static_GrabManipulatorCallback(ToolData* data)
{
    if (PCTTarget* const screen = ScreenOf(data)) screen->GrabManipulatorCallback(*data);
}

void PCTTarget::static_PlaceManipulatorCallback(ToolData* data)
{
    if (PCTTarget* const screen = ScreenOf(data)) screen->PlaceManipulatorCallback(*data);
}

void PCTTarget::static_HutPlaceManipulatorCallback(ToolData* data)
{
    if (PCTTarget* const screen = ScreenOf(data)) screen->HutPlaceManipulatorCallback(*data);
}

void PCTTarget::static_WallManipulatorCallback(ToolData* data)
{
    if (PCTTarget* const screen = ScreenOf(data)) screen->WallManipulatorCallback(data);
}

void PCTTarget::static_WallPainterCallback(ToolData* data)
{
    if (PCTTarget* const screen = ScreenOf(data)) screen->WallPainterCallback(data);
}

void PCTTarget::static_FloorPainterCallback(ToolData* data)
{
    if (PCTTarget* const screen = ScreenOf(data)) screen->FloorPainterCallback(data);
}

void PCTTarget::PanelWithoutPrice(int32_t mode)
{
    m_pBBHTarget->SetBBHMode(mode);
    m_pBBHTarget->SetSellingPig(false);
    m_pBBHTarget->SetCurrentPriceAndShaderID(nullptr, 0);
}

void PCTTarget::BackToCatalogue()
{
    // The tool is dropped before the catalogue is shown, so that no tool is active for player 0
    // behind the menu. ExitTool keeps the same order.
    UISimulatorSupport::set_interactor_to_null();
    set_dialog_visible(true, false, false);
    UISimulatorSupport::play_sound(kBackSound);
}

void PCTTarget::ExitTool(const char* tool, int32_t menu)
{
    ULMDbgTrace("build/buy: frame %u %s: exit\n", _framecount, tool);
    UISimulatorSupport::play_sound(kBackSound);
    UISimulatorSupport::set_interactor_to_null();
    // The caller names the menu entry whose catalogue its tool belongs to. For the wall tool that
    // is 200: with m_BBTButtonID at 200 the player returns to the wall cells, and with 201, the
    // removal entry, to the tools menu. The grab tool passes 100, so when started from its own
    // entry 102 it also goes back to the tools menu.
    if (m_BBTButtonID == menu)
        set_dialog_visible(true, false, false);
    else
        BackToToolsMenu();
}

bool PCTTarget::AnswerSession(int32_t state, const char* tool, int32_t menu)
{
    // The tool callbacks call this from their default case, so a state they handle themselves does
    // not get here. That is how the wall tool gives the catalogue button an answer of its own.
    switch (state) {
        case Interactor::CNS_SESSION_CANCEL:
            BackToCatalogue();
            return true;
        case Interactor::CNS_SHOW_CATALOG:
            launch_bbs();
            return true;
        case Interactor::CNS_EXIT_TOOL:
            ExitTool(tool, menu);
            return true;
        case Interactor::CNS_EVENT_UNDO:
            return on_undo();
        default:
            return false;
    }
}

void PCTTarget::ShowCountChange(const BBHPriceInfo& price, int32_t segments)
{
    m_pBBHTarget->SetCurrentPriceAndShaderID(&price, m_BuildItemShaderID);
    // The pig follows the value, so a change that is worth nothing turns it off again.
    m_pBBHTarget->SetSellingPig(price.value != 0);
    SetUIStatusText("WallManipulator: %d segments, $%d\n", int(segments), int(price.value));
}

bool PCTTarget::on_undo()
{
    // The tool has already carried out the undo by now, and this only brings what depends on the
    // lot up to date. No funds are moved here. Lot data is computed only when a house exists, and
    // the display is refreshed only while it is active.
    m_FireMarshall.UpdateFireCode();
    if (EGlobal::GetHouse()) House::ComputeAndStoreLotData();
    if (m_pBBHTarget->IsBuildBuyHUDActive()) m_pBBHTarget->UpdateBuildBuyHUD();
    // The record left behind names the object the undo made or took.
    const UndoRedoCommand& record = ObjectManipulator::m_UndoRedoCommand;
    ULMDbgTrace("build/buy: frame %u undo: record %d, object %d at tile (%d, %d) direction %d, funds %d\n", _framecount,
                int(record.m_CommandID), int(record.m_ObjectID), int(record.m_ObjectPos.x.whole >> 4),
                int(record.m_ObjectPos.y.whole >> 4), int(record.m_ObjectDir), int(GetSimulatorFunds()));
    return true;
}

// ---- The object tools

void PCTTarget::PickedUpObject(cXObject* object, bool isClone)
{
    // A clone, or an object the player placed, is shown with its value and the pig. Anything else
    // is shown at 0 without it, which matches the delete question that SpawnSellOrDeleteDialog
    // asks for such an object. The null test guards the call on the object when nothing was
    // reported.
    const bool sells = isClone || (object && object->GetWasPlacedByPlayer());
    const BBHPriceInfo price(sells ? UISimulatorSupport::GetObjectValue(object) : 0, 0, true);
    m_pBBHTarget->SetSellingPig(sells);
    m_pBBHTarget->SetBBHMode(isClone ? BBHTarget::eBBHMode_Clone : BBHTarget::eBBHMode_Place);
    m_pBBHTarget->SetCurrentPriceAndShaderID(&price, UISimulatorSupport::GetObjectIconFromObject(object));
}

void PCTTarget::SpawnSellOrDeleteDialog(cXObject* object)
{
    UIDialog& d = m_UIDialog;
    // Set before the dialog is spawned and cleared by each answer. The delete question also clears
    // it when it is closed or gets no input, so a new way of ending a question has to clear it
    // too.
    m_bUIDialogExecuting = true;
    if ((object && object->GetWasPlacedByPlayer()) || PCTToolsFreeItems()) {
        // The order of the answers is a contract with sell_dialog_selection_callback: 0 sells, 1
        // sends the object to the inventory and 2 keeps it. The free items setting offers this
        // question for objects the player did not place as well.
        d.SetUpQuestion("cat_sell_dialog_title", "cat_sell_dialog_body", {"yes", "dlg_add_to_inventory", "no"}, 2);
        d.m_cbFtor =
            makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &PCTTarget::sell_dialog_selection_callback);
        d.TakeOwnReports();
    } else {
        // Two answers only, and delete_dialog_selection_callback acts on 0 alone. The trace below
        // tells the two questions apart by their number of answers, so giving this one a third
        // would make it read as a sale.
        d.SetUpQuestion("inv_add_reject_delete_title", "inv_add_reject_delete_query", {"yes", "no"}, 1);
        d.m_cbFtor =
            makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &PCTTarget::delete_dialog_selection_callback);
        d.m_cbFtorZeroInputs = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &PCTTarget::ZeroInputCallback);
        d.m_cbFtorDialogClosed =
            makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &PCTTarget::DialogClosedCallback);
    }
    ULMDbgTrace("build/buy: frame %u grab: %s question for object %d\n", _framecount,
                d.number_of_selections == 3 ? "sell" : "delete", int(PCTPlacingOf(object).id));
    d.SpawnDialog();
}

void PCTTarget::sell_dialog_selection_callback(int choice)
{
    m_bUIDialogExecuting = false;
    // The id, the value and the old funds are all taken before the sale, as the object may not be
    // used once it has left the hand. No money is moved in this function itself: the trace shows
    // the funds on either side of SellObjectInHand.
    cXObject* const object = PCTObjectInHand();
    const int32_t id = PCTPlacingOf(object).id;
    const int32_t before = GetSimulatorFunds();
    if (choice == 0) {
        const int32_t value = UISimulatorSupport::GetObjectValue(object);
        UISimulatorSupport::SellObjectInHand();
        ULMDbgTrace("build/buy: frame %u grab: sold object %d for %d, record %d, funds %d -> %d\n", _framecount,
                    int(id), int(value), int(PCTUndoId()), int(before), int(GetSimulatorFunds()));
    } else if (choice == 1) {
        if (!UISimulatorSupport::PlaceObjectInHandToCurrentFamilyInventory()) {
            m_HelpDialog.SpawnHelpDialog("inv_full_dlg_title_shp", "inv_full_dlg_text_shp", nullptr, false, "ok");
        } else {
            UISimulatorSupport::play_sound(kSoldSound);
        }
        ULMDbgTrace("build/buy: frame %u grab: object %d to the inventory\n", _framecount, int(id));
    } else {
        ULMDbgTrace("build/buy: frame %u grab: kept object %d\n", _framecount, int(id));
        // Keeping the object leaves the function early, so the panel goes on showing the value and
        // icon that PickedUpObject gave it.
        return;
    }
    // Judged after the sale, since the highlighted cell may have come within reach of the new
    // funds.
    m_CanAffordObject = can_afford_selection();
    PanelWithoutPrice(BBHTarget::eBBHMode_Grab);
}

void PCTTarget::delete_dialog_selection_callback(int choice)
{
    m_bUIDialogExecuting = false;
    // Any answer but the first leaves the object in the hand and the panel unchanged. Deleting
    // pays nothing, so unlike the sale it has no need to judge affordability again.
    if (choice != 0) return;
    const int32_t id = PCTPlacingOf(PCTObjectInHand()).id;
    UISimulatorSupport::DeleteObjectInHand();
    UISimulatorSupport::play_sound(kSoldSound);
    PanelWithoutPrice(BBHTarget::eBBHMode_Grab);
    m_FireMarshall.UpdateFireCode();
    ULMDbgTrace("build/buy: frame %u grab: deleted object %d\n", _framecount, int(id));
}

bool PCTTarget::GrabManipulatorCallback(ToolData& notification)
{
    auto& data = static_cast<GrabManipulator::CallbackData&>(notification);
    // Taken before the state is looked at, since most of the traces below use it. A report without
    // an object gives zeros.
    const PCTPlacing at = PCTPlacingOf(data.m_pCurrentObject);
    switch (data.state) {
        case Interactor::CNS_OPERATION_STATE_SUCCESS: {
            // The object stands in its new place by now, so the lot's data is computed again with
            // it there. An object that was only moved is charged 0 and leaves the funds as they
            // were, while a clone with a catalogue price of 300 takes funds of 1000 to 700.
            House::ComputeAndStoreLotData();
            PanelWithoutPrice(BBHTarget::eBBHMode_Grab);
            // A clone is bought at the catalogue's price, not its sale value.
            const int32_t price = data.m_IsCloneMode ? PCTCataloguePrice(data.m_pCurrentObject) : 0;
            const int32_t before = PCTCharge(price);
            UISimulatorSupport::play_sound(kBuySound);
            ULMDbgTrace(
                "build/buy: frame %u grab: %s object %d at tile (%d, %d) direction %d, record %d, funds %d -> %d\n",
                _framecount, data.m_IsCloneMode ? "cloned" : "dropped", int(at.id), int(at.x), int(at.y),
                int(at.direction), int(PCTUndoId()), int(before), int(GetSimulatorFunds()));
            return true;
        }
        case Interactor::CNS_OPERATION_STATE_CANCEL:
            PanelWithoutPrice(BBHTarget::eBBHMode_Grab);
            ULMDbgTrace("build/buy: frame %u grab: cancelled object %d\n", _framecount, int(at.id));
            return true;
        case Interactor::CNS_OPERATION_STATE_GRAB_REMOVE_FROM_WORLD:
            // Nothing is removed or paid yet. The object stays with the grab tool, and the answer
            // callbacks find it there when the player has chosen.
            SpawnSellOrDeleteDialog(data.m_pCurrentObject);
            return true;
        case Interactor::CNS_OPERATION_STATE_GRAB_PICKUP:
            PickedUpObject(data.m_pCurrentObject, data.m_IsCloneMode);
            ULMDbgTrace("build/buy: frame %u grab: picked up object %d at tile (%d, %d) direction %d%s\n", _framecount,
                        int(at.id), int(at.x), int(at.y), int(at.direction), data.m_IsCloneMode ? " (clone)" : "");
            return true;
        default:
            return AnswerSession(data.state, "grab", kToolObjects);
    }
}

bool PCTTarget::PlaceManipulatorCallback(ToolData& notification)
{
    auto& data = static_cast<PlaceManipulator::CallbackData&>(notification);
    switch (data.state) {
        case Interactor::CNS_OPERATION_STATE_SUCCESS: {
            House::ComputeAndStoreLotData();
            // The price comes from the type named in the report and not from m_BuildItemPrice.
            // That also serves the hut tool, whose reports are passed to this function.
            const int32_t price =
                UISimulatorSupport::get_price(UISimulatorSupport::get_obj_selector(data.m_ObjSelectorGUID));
            const int32_t before = PCTCharge(price);
            // Must follow the charge, so that the cell is judged against what is left. With free
            // items can_afford_selection is not called at all.
            m_CanAffordObject = PCTToolsFreeItems() || can_afford_selection();
            UISimulatorSupport::play_sound(kBuySound);
            m_FireMarshall.UpdateFireCode();
            // Written back into the tool's own report, as the reference is not const: the
            // placement is not to start over, because the screen moves on to the grab tool below.
            data.m_RestartPlacement = false;
            m_pBBHTarget->SetCurrentPriceAndShaderID(nullptr, 0);
            const PCTPlacing at = PCTPlacingOf(data.m_PlacedObject);
            ULMDbgTrace(
                "build/buy: frame %u place: bought object %d at tile (%d, %d) direction %d for %d, funds %d -> %d\n",
                _framecount, int(at.id), int(at.x), int(at.y), int(at.direction), int(price), int(before),
                int(GetSimulatorFunds()));
            // Has to come last. It clears the price in hand and replaces the place tool that sent
            // this report, so everything needed from data is read and traced beforehand. Its
            // result is not looked at: the purchase stands even if the grab tool is refused.
            enter_tool_mode(kPCTType_Object, true);
            return true;
        }
        default:
            return AnswerSession(data.state, "place", kToolObjects);
    }
}

// Passing a report on means it is cast to the place tool's CallbackData, so the hut tool's reports
// must be of that type or derived from it. A placed hut is therefore charged at its type's price
// and followed by the grab tool, just like any other object.
bool PCTTarget::HutPlaceManipulatorCallback(ToolData& notification)
{
    // The hut tool is answered as the place tool, but its exit always goes
    // back to the catalogue it came from.
    if (notification.state != Interactor::CNS_EXIT_TOOL) return PlaceManipulatorCallback(notification);
    ULMDbgTrace("build/buy: frame %u hut: exit\n", _framecount);
    UISimulatorSupport::play_sound(kBackSound);
    UISimulatorSupport::set_interactor_to_null();
    set_dialog_visible(true, false, false);
    return true;
}

// ---- The wall, wallpaper and floor tools

bool PCTTarget::WallManipulatorCallback(ToolData* notification)
{
    if (!notification) return false;
    auto& data = static_cast<WallManipulator::CallbackData&>(*notification);
    switch (data.state) {
        case Interactor::CNS_OPERATION_STATE_SUCCESS: {
            // The value has no sign of its own when building, so the mode supplies it: 3 segments
            // at 70 take 210 from the funds, and a removal worth 104 adds 104. The value must be
            // found before the panel is cleared and is the same one the panel showed for an equal
            // report.
            const int32_t value = calc_wall_value(data).value;
            const int32_t before = PCTMoveFunds(m_IsPlaceMode ? -value : value);
            UISimulatorSupport::play_sound(m_IsPlaceMode ? kWallSound : kRefundSound);
            m_CanAffordObject = can_afford_selection();
            m_pBBHTarget->SetCurrentPriceAndShaderID(nullptr, 0);
            m_pBBHTarget->SetSellingPig(false);
            ULMDbgTrace("build/buy: frame %u wall: %s for %d, funds %d -> %d\n", _framecount,
                        m_IsPlaceMode ? "built" : "removed", int(value), int(before), int(GetSimulatorFunds()));
            return true;
        }
        // The swap button goes round the removal tools in a ring: from wall to wallpaper, from
        // wallpaper to floor and from floor back to wall. Each step starts the next tool without a
        // cell.
        case Interactor::CNS_SESSION_SWAP_TOOLS:
            enter_wallpaper_mode(nullptr, false);
            return true;
        case Interactor::CNS_EVENT_AVAILABLE_BUILD_ITEM_COUNT_CHANGED:
            ShowCountChange(calc_wall_value(data), data.m_numChangeInNumSegments);
            return true;
        case Interactor::CNS_SHOW_CATALOG:
            // The wall tool returns straight to the cells and skips the sections menu that
            // AnswerSession would open. The tab index is set first, as on_tab_changed fills the
            // cells from it, and the catalogue is shown only once they are ready.
            m_CurrentTabIndex = 0;
            on_tab_changed();
            UISimulatorSupport::set_interactor_to_null();
            set_dialog_visible(true, m_ResetCatalog, true);
            return true;
        case Interactor::CNS_EVENT_EYEDROPPER_ACTIVATED:
            m_pBBHTarget->SetBBHMode(BBHTarget::eBBHMode_Wall);
            // The price and icon of the fence pointed at replace those of the accepted cell, so
            // calc_wall_value charges the next segments at the new price. When the report has no
            // fence data the old ones stay.
            if (data.m_pWallData && data.m_pWallData->fenceData) {
                m_BuildItemPrice = int32_t(data.m_pWallData->fenceData.cost());
                m_BuildItemShaderID = data.m_pWallData->fenceData.shaderID();
            }
            return true;
        default:
            return AnswerSession(data.state, "wall", kToolWall);
    }
}

bool PCTTarget::WallPainterCallback(ToolData* notification)
{
    if (!notification) return false;
    auto& data = static_cast<WallPainter::CallbackData&>(*notification);
    switch (data.state) {
        case Interactor::CNS_OPERATION_STATE_SUCCESS: {
            const int32_t value = calc_wallpaper_value(data).value;
            // A report worth nothing counts as handled but makes no sound and leaves the funds and
            // the panel alone. A removal comes here when every sold pattern was skipped or cost 0.
            if (value == 0) return true;
            const int32_t before = PCTMoveFunds(m_IsPlaceMode ? -value : value);
            UISimulatorSupport::play_sound(m_IsPlaceMode ? kWallpaperSound : kRefundSound);
            m_CanAffordObject = can_afford_selection();
            m_pBBHTarget->SetCurrentPriceAndShaderID(nullptr, 0);
            m_pBBHTarget->SetSellingPig(false);
            ULMDbgTrace("build/buy: frame %u wallpaper: %s for %d, funds %d -> %d\n", _framecount,
                        m_IsPlaceMode ? "painted" : "removed", int(value), int(before), int(GetSimulatorFunds()));
            return true;
        }
        case Interactor::CNS_SESSION_SWAP_TOOLS:
            enter_floor_mode(nullptr, false);
            return true;
        case Interactor::CNS_EVENT_AVAILABLE_BUILD_ITEM_COUNT_CHANGED:
            ShowCountChange(calc_wallpaper_value(data), data.m_numChangeInNumSegments);
            return true;
        case Interactor::CNS_EVENT_EYEDROPPER_ACTIVATED:
            m_pBBHTarget->SetBBHMode(BBHTarget::eBBHMode_Wallpaper);
            if (data.m_pWallPaperData && data.m_pWallPaperData->wallTile) {
                m_BuildItemPrice = int32_t(data.m_pWallPaperData->wallTile.cost());
                m_BuildItemShaderID = data.m_pWallPaperData->wallTile.shaderID();
            }
            // Picking a pattern means the player is going to paint, even if the tool was started
            // for removal. Without this, calc_wallpaper_value would look for a list of sold
            // patterns and the callback would add the money instead of taking it.
            m_IsPlaceMode = true;
            return true;
        default:
            return AnswerSession(data.state, "wallpaper", kToolWallpaper);
    }
}

bool PCTTarget::FloorPainterCallback(ToolData* notification)
{
    if (!notification) return false;
    auto& data = static_cast<FloorPainter::CallbackData&>(*notification);
    switch (data.state) {
        case Interactor::CNS_OPERATION_STATE_SUCCESS: {
            const int32_t value = calc_floor_tile_value(data).value;
            if (value == 0) return true;
            // The sign comes from the report's own flag and not from m_IsPlaceMode as for walls
            // and wallpaper. calc_floor_tile_value reads the same flag, so the value and its
            // direction agree: 6 tiles at 15 take 90 when laid.
            const int32_t before = PCTMoveFunds(data.m_IsRemoveMode ? value : -value);
            UISimulatorSupport::play_sound(data.m_IsRemoveMode ? kRefundSound : kFloorSound);
            m_CanAffordObject = can_afford_selection();
            m_pBBHTarget->SetCurrentPriceAndShaderID(nullptr, 0);
            ULMDbgTrace("build/buy: frame %u floor: %s for %d, funds %d -> %d\n", _framecount,
                        data.m_IsRemoveMode ? "removed" : "laid", int(value), int(before), int(GetSimulatorFunds()));
            return true;
        }
        case Interactor::CNS_SESSION_SWAP_TOOLS:
            enter_wall_mode(nullptr, false);
            return true;
        case Interactor::CNS_EVENT_AVAILABLE_BUILD_ITEM_COUNT_CHANGED:
            ShowCountChange(calc_floor_tile_value(data), data.m_TileCount);
            return true;
        case Interactor::CNS_EVENT_EYEDROPPER_ACTIVATED:
            m_pBBHTarget->SetBBHMode(BBHTarget::eBBHMode_Floor);
            // Only the price and icon change here. Whether the next report charges or refunds is
            // settled by its own m_IsRemoveMode, so m_IsPlaceMode does not decide the direction of
            // the money as it does for wallpaper.
            if (data.m_pFloorData && data.m_pFloorData->floorTile) {
                m_BuildItemPrice = int32_t(data.m_pFloorData->floorTile.cost());
                m_BuildItemShaderID = data.m_pFloorData->floorTile.shaderID();
            }
            return true;
        default:
            return AnswerSession(data.state, "floor", kToolFloor);
    }
}
