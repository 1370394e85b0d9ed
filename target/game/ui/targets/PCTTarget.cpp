// The catalogue holds the game still and keeps the camera to building
// limits for its whole life, and gives both back however it ends: the
// camera's previous limits, mode, zoom and tilt are put back whatever tool
// moved it meanwhile. The sections menu's filter and movie are let go at
// the end too when the menu is still up, so a catalogue deleted under its
// menu leaves no filter holding the player's buttons.
#include "target/game/ui/targets/PCTTarget.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/NumberRead.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerCommands.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/BlueprintInteractor.h"
#include "target/game/interactor/GrabManipulator.h"
#include "target/game/interactor/InteractorGeometry.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/PlaceManipulator.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/BBHTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>
#include <cstdio>

namespace {

using InteractorModule::GrabManipulator;
using InteractorModule::Interactor;
using InteractorModule::InteractorManager;
using InteractorModule::ObjectManipulator;
using InteractorModule::PlaceManipulator;

constexpr const char* kPCTClassName = "PCTTarget";
constexpr const char* kPCTCursorShow = "PCTTarget::ShowCursor";
// Byte size of each answer from GetVariable, and of the local buffer its two formatted answers are
// built in. The longest of those is two 32-bit integers and a comma, 23 characters at the most, so
// it fits with its terminator.
constexpr uint32_t kPCTAnswerSize = 32;
// Room for one text in UTF-16 units, terminator included. GetName and GetDesc take a bare pointer
// and cannot check the size, so a buffer handed to them needs to be about this big.
constexpr int32_t kPCTTextUnits = 257;

constexpr const char* kPCTGetNames[] = {
    "CAT_exists",         "BBS_exists",         "CAT_GetTabCount",    "CAT_GetInitialTab",
    "CAT_SelectedTab",    "CAT_HilitePoints",   "CAT_InitVisible",    "CAT_UseSecondInfoLine",
    "CAT_UseGridBuyAni",  "BBS_horiz",          "CAT_HiliteMoney",    "CAT_UseFirstInfoLine",
    "CAT_ItemCount",      "CAT_ShowGrab",       "CAT_ImageRotation",  "CAT_SelectedCell",
    "CAT_TotInv",         "CAT_NewInv",         "CAT_UnavInv",        "CAT_ShowObjDisp2D",
    "CAT_ShowObjDisp3D",  "CAT_MotiveBoxCount", "CAT_UseMotiveText0", "CAT_UseMotiveText1",
    "CAT_UseMotiveText2", "CAT_UseMotiveText3", "CAT_FlowForward",    "BBS_OpenAsChild",
    "BBS_config",         "BBS_iniSelect",      "BBS_noTitle",
};
// SetVariable has no branch for some of these, such as CAT_Pause or CAT_ScrollCB. Setting one of
// those changes nothing.
constexpr const char* kPCTSetNames[] = {
    "CAT_CurrTab",      "CAT_Pause",        "CAT_TabsReady", "CAT_ScrollCB", "CAT_ShadMax",
    "CAT_Accept",       "CAT_Cancel",       "CAT_ShowHelp",  "CAT_Hi",       "CAT_ShadToItem",
    "CAT_ShowCallback", "CAT_HideCallback", "BBS_Hilite",    "BBS_Hit",      "BBS_Cancel",
    "kestu_catalog_sections_ready",
};
constexpr const char* kPCTTextNames[] = {
    "CAT_Money",        "CAT_Points",   "CAT_MotiveValue0", "CAT_MotiveValue1", "CAT_MotiveValue2",
    "CAT_MotiveValue3", "CAT_ObjInfo2", "CAT_ObjPrice",     "CAT_ScreenTitle",  "BBS_section",
    "BBS_title",        "BBS_section0", "BBS_section1",     "CAT_TabName",      "CAT_ObjName",
    "CAT_ObjDescription", "CAT_ObjInfo1",
};

// Questions whose answer never changes. GetVariable searches this table before its computed
// branches, so a name added here hides any branch written for it further down.
constexpr struct {
    const char* name;
    const char* answer;
} kPCTConstants[] = {
    {"CAT_GetTabCount", "0"}, {"CAT_GetInitialTab", "0"},     {"CAT_SelectedTab", "0"},   {"CAT_HilitePoints", "0"},
    {"CAT_InitVisible", "0"}, {"CAT_UseSecondInfoLine", "0"}, {"CAT_UseGridBuyAni", "0"}, {"BBS_horiz", "0"},
    {"CAT_HiliteMoney", "1"}, {"CAT_UseFirstInfoLine", "1"},  {"CAT_ItemCount", "-1"},    {"CAT_NewInv", ""},
    {"CAT_UnavInv", ""},
};

constexpr struct {
    const char* name;
    uint32_t id;
} kPCTSounds[] = {
    {"CAT_SND_TAB_CHNG", 0x93914889u},
    {"CAT_SND_BROWSE", 0x0064AC15u},
    {"CAT_SND_SEL", 0x374BDCEAu},
    {"CAT_SND_CANCEL", 0x2AAFF358u},
};

// The position in this list is the rating slot: CAT_UseMotiveText2 is found at index 2 and reads
// m_MotiveRatingIDs[2]. The value names below follow the same rule, so both lists must stay in
// slot order.
constexpr const char* kPCTMotiveTexts[] = {"CAT_UseMotiveText0", "CAT_UseMotiveText1", "CAT_UseMotiveText2",
                                           "CAT_UseMotiveText3"};
constexpr const char* kPCTMotiveValues[] = {"CAT_MotiveValue0", "CAT_MotiveValue1", "CAT_MotiveValue2",
                                            "CAT_MotiveValue3"};

// Titles by tool id for BBS_title. A tool with no row here, such as kToolGrab, gets the general
// build and buy heading instead.
constexpr struct {
    int32_t id;
    const char* key;
} kPCTMenuTitles[] = {
    {PCTTarget::kToolMenu, "main_buildbuy"},   {PCTTarget::kToolObjects, "catalog_objects"},
    {PCTTarget::kToolHuts, "cat_tab_huts"},    {PCTTarget::kToolWallpaper, "cat_tab_wallpaper"},
    {PCTTarget::kToolFloor, "cat_tab_floors"},
};

// Null until the game data exists, so callers test the result before they touch the pause count.
H2DTarget* PCTDisplay()
{
    const GameData* const gd = GetGameData();
    return gd ? gd->m_pH2DTarget : nullptr;
}

char16_t* PCTMoneyText(int32_t amount)
{
    char16_t text[kPCTTextUnits];
    UIObjectBase::makeMoneyString(amount, text, true);
    return TargetLocalizableAnswer(text);
}

}  // namespace

// ---- The tab tables

const PCTTarget::PCTTabInfo PCTTarget::BB5TabInfoForObjects[kObjectRows] = {
    {kPCTType_Object, 0, 0x001, 0x63B0D282u, "cat_tab_seating", "BBS_icn_0_00"},
    {kPCTType_Object, 0, 0x004, 0xB65BE7B5u, "cat_tab_appliances", "BBS_icn_0_01"},
    {kPCTType_Object, 0, 0x002, 0x24534C3Au, "cat_tab_surfaces", "BBS_icn_0_02"},
    {kPCTType_Object, 0, 0x080, 0x2C2B2383u, "cat_tab_beds", "BBS_icn_0_03"},
    {kPCTType_Object, 0, 0x008, 0x26786332u, "cat_tab_electronics", "BBS_icn_0_04"},
    {kPCTType_Object, 0, 0x010, 0xD443B4E3u, "cat_tab_plumbing", "BBS_icn_0_05"},
    {kPCTType_Object, 0, 0x200, 0x411C57F3u, "header_pet_supplies", "BBS_icn_0_06"},
    {kPCTType_Object, 0, 0x100, 0xA1284F43u, "cat_tab_skill", "BBS_icn_0_07"},
    {kPCTType_Object, 0, 0x040, 0x65665E43u, "cat_tab_misc", "BBS_icn_0_08"},
    {kPCTType_Object, 9, 0x001, 0x5EE39B83u, "cat_tab_lighting", "BBS_icn_0_09"},
    {kPCTType_Object, 9, 0x004, 0xBF8B1DC0u, "cat_tab_plants", "BBS_icn_0_10"},
    {kPCTType_Object, 9, 0x010, 0xBBE0332Cu, "cat_tab_decorative", "BBS_icn_0_11"},
    {kPCTType_Object, 1, 0, 0xA14EDD1Eu, "cat_tab_doors", "BBS_icn_1_00"},
    {kPCTType_Object, 2, 0, 0xB723F773u, "cat_tab_windows", "BBS_icn_1_01"},
    {kPCTType_Object, 5, 0, 0x0773CDFCu, "cat_tab_fire", "BBS_icn_1_02"},
    {kPCTType_Object, 9, 0x002, 0x950CA4F1u, "cat_tab_lighting_out", "BBS_icn_1_03"},
    {kPCTType_Object, 9, 0x008, 0x8DF49A8Eu, "cat_tab_landscaping", "BBS_icn_1_04"},
    {kPCTType_Object, 9, 0x020, 0xAC22E44Eu, "cat_tab_decorative_out", "BBS_icn_1_05"},
    {kPCTType_Object, 11, 0, 0x1F532190u, "cat_tab_hutparts", "BBS_icn_1_06"},
};

// The second column is mBuildModeType, the value find_tab_info searches on. The last one is the
// shader name that install_bbs_icons puts the row's icon under.
const PCTTarget::PCTTabInfo PCTTarget::BB5TabInfoForHutObjects[1] = {
    {kPCTType_HutObject, 10, 0, 0x7A3C8D7Fu, "cat_tab_huts", "BBS_icn_0_00"},
};

// The null shader name means this row has no icon in the sections menu; install_bbs_icons passes
// over it.
const PCTTarget::PCTTabInfo PCTTarget::BB5TabInfoForWalls[1] = {
    {kPCTType_Wall, 0, 0, UIObjectBase::kBlankShaderID, "cat_tab_walls", nullptr},
};

// The number that ends each icon name is the row's own position, and BBS_iniSelect builds the same
// number from the selected index: row 2 is BBS_icn_0_02 and is selected as "0_02". Moving a row
// means renumbering its icon name.
const PCTTarget::PCTTabInfo PCTTarget::BB5TabInfoForWallpaper[5] = {
    {kPCTType_Wallpaper, 5, 0, 0x80341AC4u, "cat_tab_wallpaper_drywall", "BBS_icn_0_00"},
    {kPCTType_Wallpaper, 3, 0, 0x53D45D76u, "cat_tab_wallpaper_in", "BBS_icn_0_01"},
    {kPCTType_Wallpaper, 2, 0, 0x05F5A6A2u, "cat_tab_wallpaper_panel", "BBS_icn_0_02"},
    {kPCTType_Wallpaper, 4, 0, 0x49DC65C0u, "cat_tab_wallpaper_tile", "BBS_icn_0_03"},
    {kPCTType_Wallpaper, 1, 0, 0x89A2561Bu, "cat_tab_wallpaper_out", "BBS_icn_0_04"},
};

const PCTTarget::PCTTabInfo PCTTarget::BB5TabInfoForFloors[4] = {
    {kPCTType_Floor, 0, 0, 0xF99FF59Au, "cat_tab_floors_tile", "BBS_icn_0_00"},
    {kPCTType_Floor, 1, 0, 0x6220991Bu, "cat_tab_floors_carpet", "BBS_icn_0_01"},
    {kPCTType_Floor, 3, 0, 0x4505B877u, "cat_tab_floors_wood", "BBS_icn_0_02"},
    {kPCTType_Floor, 2, 0, 0x7C64FF24u, "cat_tab_floors_landscape", "BBS_icn_0_03"},
};

// Here mBuildModeType holds a tool id, not a build mode. The two kToolHuts rows share one icon and
// text, so it does not matter that a search by id stops at the first of them.
const PCTTarget::PCTTabInfo PCTTarget::BB5TabInfoForTools[kToolRows] = {
    {kPCTType_None, kToolObjects, 0, 0x093CAA8Cu, "catalog_objects", "BBS_icn_0_00"},
    {kPCTType_None, kToolGrab, 0, 0x487AEAEBu, "cat_tool_object_grab", "BBS_icn_0_01"},
    {kPCTType_None, kToolWall, 0, 0x2432B84Du, "cat_tool_wall", "BBS_icn_0_02"},
    {kPCTType_None, kToolWallRemove, 0, 0xF3217510u, "cat_tool_wall_remove", "BBS_icn_0_03"},
    {kPCTType_None, kToolWallpaper, 0, 0x17EC8873u, "cat_tool_wallpaper", "BBS_icn_0_04"},
    {kPCTType_None, kToolWallpaperRemove, 0, 0x8351FB23u, "cat_tool_wallpaper_remove", "BBS_icn_0_05"},
    {kPCTType_None, kToolFloor, 0, 0xD9AF5BB5u, "cat_tool_floor", "BBS_icn_0_06"},
    {kPCTType_None, kToolFloorRemove, 0, 0xCCA26531u, "cat_tool_floor_remove", "BBS_icn_0_07"},
    {kPCTType_None, kToolHuts, 0, 0x7A3C8D7Fu, "cat_tab_huts", "BBS_icn_0_08"},
    {kPCTType_None, kToolHuts, 0, 0x7A3C8D7Fu, "cat_tab_huts", "BBS_icn_0_09"},
};

// ---- Cells

void PCTTarget::cCellInfo::Reset(ePCTType type, int32_t id, uint32_t icon)
{
    *this = cCellInfo();
    // The assignment above puts every field back to its fresh state first, so a cell that is used
    // again cannot keep the selector, fence or tile of its last item.
    mPCTType = type;
    mItemID = id;
    mShaderID = icon;
}

// The type is passed in because catalogue objects and hut objects both come from a selector. A
// null selector is turned down before Reset, so on false the cell still holds what it held before.
bool PCTTarget::cCellInfo::Init(ObjSelector* selector, ePCTType type)
{
    if (!selector) return false;
    Reset(type, selector->GetGUID(), UISimulatorSupport::GetObjectIconFromSelector(selector));
    // Has to follow Reset, which would wipe it. The other Init forms keep the same order.
    mpObjSelector = selector;
    return true;
}

// A fence carries no id of its own here, so the caller gives one, where the selector form takes
// the GUID. An empty fence returns false and leaves the cell untouched; the wallpaper and floor
// forms below do the same.
bool PCTTarget::cCellInfo::Init(int32_t id, FenceData fence)
{
    if (!fence) return false;
    Reset(kPCTType_Wall, id, fence.shaderID());
    mFenceData = fence;
    return true;
}

bool PCTTarget::cCellInfo::Init(int32_t id, WallTile tile)
{
    if (!tile) return false;
    Reset(kPCTType_Wallpaper, id, tile.shaderID());
    mWallTile = tile;
    return true;
}

bool PCTTarget::cCellInfo::Init(int32_t id, FloorTile tile)
{
    if (!tile) return false;
    Reset(kPCTType_Floor, id, tile.shaderID());
    mFloorTile = tile;
    return true;
}

int32_t PCTTarget::cCellInfo::GetPrice() const
{
    // The type decides which of the cell's sources is read. A wall, wallpaper or floor cell whose
    // data is empty costs 0 and does not ask that data for a cost.
    switch (mPCTType) {
        case kPCTType_Object:
            return UISimulatorSupport::get_price(mpObjSelector);
        case kPCTType_Wall:
            return mFenceData ? int32_t(mFenceData.cost()) : 0;
        case kPCTType_Wallpaper:
            return mWallTile ? int32_t(mWallTile.cost()) : 0;
        case kPCTType_Floor:
            return mFloorTile ? int32_t(mFloorTile.cost()) : 0;
        default:
            return 0;
    }
}

// Writes nothing when the cell has no type or its fence or tile is empty. The caller should clear
// the buffer first or it may read old text.
void PCTTarget::cCellInfo::GetName(char16_t* out) const
{
    if (!out) return;
    switch (mPCTType) {
        case kPCTType_Object:
        case kPCTType_HutObject:
            UISimulatorSupport::get_name(mpObjSelector, out);
            return;
        case kPCTType_Wall:
            if (mFenceData) UISimulatorSupport::CopyText(out, mFenceData.name().c_str());
            return;
        case kPCTType_Wallpaper:
            if (mWallTile) UISimulatorSupport::CopyText(out, mWallTile.name().c_str());
            return;
        case kPCTType_Floor:
            if (mFloorTile) UISimulatorSupport::CopyText(out, mFloorTile.name().c_str());
            return;
        default:
            return;
    }
}

void PCTTarget::cCellInfo::GetDesc(char16_t* out) const
{
    // Walls, wallpaper and floors have no description, so the buffer is left alone for them.
    // GetLocalizable passes a zeroed buffer, which makes the answer an empty text.
    if (out && (mPCTType == kPCTType_Object || mPCTType == kPCTType_HutObject))
        UISimulatorSupport::get_desc(mpObjSelector, out);
}

// ---- Construction and destruction

PCTTarget::PCTTarget(ePCTMode mode) : m_PCTMode(mode)
{
    // The three lists go in the order of the methods that answer them: GetVariable, SetVariable,
    // GetLocalizable. A new variable needs its name in the list as well as a branch in the method.
    TargetBegin(*this, kPCTClassName, {kPCTGetNames, kPCTSetNames, kPCTTextNames}, UIUpdateTable::eHighPriority);
    s_pLiveInstance = this;
    GameData::SetBuildBuyMode(true);
    // Held and let go at once: the catalogue's data stays cached.
    if (ERDataset* const dataset = _datasetman.AddRef(kDatasetId)) dataset->DelRef();
    // With no house, or a house with no name, the grass lookup is given an empty string and not a
    // null pointer.
    const EHouse* const house = EGlobal::GetHouse();
    const char* const houseName = house ? house->GetHouseName() : nullptr;
    m_GrassShaderID = EGlobal::GetHouseGrassShaderId(houseName ? houseName : "");
    UISimulatorSupport::ClearActionMenu();

    m_pController = TargetPlayerPad();
    // Update reads the pause button through this filter id, so the catalogue still hears it while
    // the filter holds the buttons. The destructor pops it.
    m_ControllerFilterID = pushKelButtonFilterALL(kPCTClassName);
    // Fills both the array and its count. The array belongs to the catalogue from here on and is
    // freed in the destructor.
    UISimulatorSupport::CreateObjectFolderSelectorArray(m_pSelectorArray, m_SelectorCount);

    for (const auto& sound : kPCTSounds) InstallAudio(sound.name, sound.id);
    // Every grid slot starts on the blank shader, so its name is installed before any item has an
    // icon to show there. The rating slots below are treated the same way.
    for (int32_t slot = 0; slot < kGridSlots; ++slot) Install2DObject(m_GridShaderTable[slot], kBlankShaderID, 0);
    Install2DObject("CAT_ObjDisp2D", kBlankShaderID, 0);
    for (int32_t slot = 0; slot < kRatingSlots; ++slot) Install2DObject(m_MotiveShaderTable[slot], kBlankShaderID, 0);
    Install2DObject("CAT_TitleIcon", kDefaultTitleIcon, 0);
    Install2DObject("BBS_titleIcn", kDefaultTitleIcon, 0);
    TargetLoadScreen(UIScreenID_InventoryScreen);
    // Made before the mode is looked at, because launch_bbs hides this HUD on the object path.
    m_pBBHTarget = new BBHTarget(false);

    m_IsVisible = false;
    // Opening straight on the objects goes through launch_bbs, which pushes the menu's filter and
    // loads its screen. Its icons wait until the movie reports that its sections are ready.
    if (mode == kPCTMode_ObjectCatalog) {
        m_BBTButtonID = kToolObjects;
        m_BBSSelectionIndex = m_SavedObjectTabIndex;
        SetTabTable(BB5TabInfoForObjects, kObjectRows);
        launch_bbs();
    } else {
        m_BBTButtonID = kToolMenu;
        m_BBSSelectionIndex = m_SavedToolIndex;
        // The tool menu does by hand what launch_bbs does for the objects, but installs its icons
        // before the screen is loaded. The filter id kept here is also what tells the destructor
        // that the menu is up.
        m_BBSControllerFilterID = pushKelButtonFilterALL("BBS");
        SetTabTable(BB5TabInfoForTools, kToolRows);
        install_bbs_icons(m_pTabInfo, int32_t(m_TabCount));
        TargetLoadScreen(UIScreenID_BuildBuySections);
    }
    // Comes after both branches because launch_bbs drops the cursor. Taken any earlier, the object
    // catalogue would open without it.
    TargetTakeCursor(m_CURRefID, kPCTCursorShow);
    SaveAndLimitCamera();
    // Adds one hold on the game's pause; the destructor's ReleasePause gives it back, so the two
    // must stay paired.
    if (H2DTarget* const display = PCTDisplay()) display->IncPause(false);
    ULMDbgTrace("build/buy: frame %u opened, funds %d\n", _framecount, int(GetSimulatorFunds()));
}

PCTTarget::~PCTTarget()
{
    // Cleared only if it still points here. If a newer catalogue has been made meanwhile, the
    // pointer is its own and must survive this one's end.
    if (s_pLiveInstance == this) s_pLiveInstance = nullptr;
    UIObjectBaseClean();
    GameData::SetBuildBuyMode(false);
    m_FireMarshall.EnforceFireCode();
    TargetUnloadScreen(UIScreenID_InventoryScreen);
    // A filter id other than 0 stands for a sections menu that is still up, so its screen and
    // filter go together. It was pushed after the catalogue's own filter and is popped before it.
    if (m_BBSControllerFilterID != 0) {
        TargetUnloadScreen(UIScreenID_BuildBuySections);
        TargetPopFilter(m_BBSControllerFilterID);
    }
    delete[] m_pSelectorArray;
    m_pSelectorArray = nullptr;
    m_SelectorCount = 0;
    delete[] m_pCellInfo;
    m_pCellInfo = nullptr;
    m_CellInfoCount = 0;
    delete m_pBBHTarget;
    m_pBBHTarget = nullptr;
    TargetPopFilter(m_ControllerFilterID);
    // While m_StopReadingDPD is set the cursor is not dropped here.
    if (!GetULMGlobals()->Cheats.m_StopReadingDPD) TargetDropCursor(m_CURRefID, "PCTTarget::~PCTTarget");
    if (GameData* const gd = GetGameData()) gd->SetBuildBuyPlayer(-1);
    InteractorModule::BlueprintInteractor::BlueprintNotifyQuittingBuildbuy();
    RestoreCamera();
    // Last of all, so the game stays held until the screens, filters and camera have been put
    // back.
    if (H2DTarget* const display = PCTDisplay()) display->ReleasePause(false);
}

bool PCTTarget::FlashScreenReady()
{
    // The leading :: is needed: the member of the same name hides the global function inside this
    // class. Both screens must be ready, so one that is still loading makes the answer false.
    return ::FlashScreenReady(UIScreenID_InventoryScreen) && ::FlashScreenReady(UIScreenID_BuildBuyHUD);
}

// The constructor opens the menus on the saved object tab and saved tool, so zero sends the next
// catalogue to the first row of its table.
void PCTTarget::InitializeStaticData()
{
    m_SavedToolIndex = 0;
    m_SavedObjectTabIndex = 0;
    m_SavedPaperTabIndex = 0;
    m_SavedFloorTabIndex = 0;
}

void PCTTarget::SaveAndLimitCamera()
{
    EVoksCam* const camera = GameData::GetPlayerCamera();
    if (!camera) return;
    // The camera's parameter set is the one record every camera shares.
    VoksCameraParameters& params = EVoksCam::s_params;
    // All seven values are read before any limit is written. Read later, the saved limits would be
    // the building ones and RestoreCamera would leave the game stuck with them.
    m_PrevCameraMode = camera->GetMode();
    m_PrevZoom = camera->GetZoom();
    m_PrevTilt = camera->GetTilt();
    m_PrevMinZoom = params.m_minZoom;
    m_PrevMaxZoom = params.m_maxZoom;
    m_PrevMinTilt = params.m_minTilt;
    m_PrevMaxTilt = params.m_maxTilt;
    // Tells RestoreCamera that the saved values are real. Without a player camera this is not
    // reached, and the restore then leaves the shared limits alone.
    m_CameraSaved = true;
    params.m_minZoom = kMinZoom;
    params.m_maxZoom = kMaxZoom;
    params.m_minTilt = kMinTilt;
    params.m_maxTilt = kMaxTilt;
    // The limits alone do not move the camera here, so its present zoom and tilt are brought
    // inside them: a zoom below kMinZoom becomes kMinZoom, and one already in range stays as it
    // was.
    camera->SetZoom(std::clamp(m_PrevZoom, kMinZoom, kMaxZoom));
    camera->SetTilt(std::clamp(m_PrevTilt, kMinTilt, kMaxTilt));
    CameraDirector* const director = GetULMGlobals()->m_pCameraDirector;
    // A camera director that is in control lets go of its camera, so that it does not hold the
    // view while the player builds.
    if (InteractorModule::IsCameraDirectorInControl() && director) director->ReleaseCurrentCamera();
}

void PCTTarget::RestoreCamera()
{
    EVoksCam* const camera = GameData::GetPlayerCamera();
    if (!camera || !m_CameraSaved) return;
    VoksCameraParameters& params = EVoksCam::s_params;
    // The limits go back before the zoom and tilt. The old zoom may lie outside the building
    // range, and this way it is not set while that range is still in force.
    params.m_minZoom = m_PrevMinZoom;
    params.m_maxZoom = m_PrevMaxZoom;
    params.m_minTilt = m_PrevMinTilt;
    params.m_maxTilt = m_PrevMaxTilt;
    camera->SetMode(m_PrevCameraMode);
    camera->SetZoom(m_PrevZoom);
    camera->SetTilt(m_PrevTilt);
    camera->CenterOnSelectedVok();
}

// ---- The sections menu

const PCTTarget::PCTTabInfo* PCTTarget::find_tab_info(const PCTTabInfo* table, int32_t count, int32_t id)
{
    // A null table or an unknown id gives null, so callers must test the result. If two rows share
    // an id, the first one wins.
    if (!table) return nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (table[i].mBuildModeType == id) return &table[i];
    return nullptr;
}

uint32_t PCTTarget::get_title_icon(int32_t buttonId)
{
    // Only the tools that open a sections menu of their own show their own icon. kToolWall has a
    // row in the tool table too, but still gets the default.
    switch (buttonId) {
        case kToolObjects:
        case kToolWallpaper:
        case kToolFloor:
        case kToolHuts:
            if (const PCTTabInfo* const row = find_tab_info(BB5TabInfoForTools, kToolRows, buttonId))
                return row->mIconID;
            return kDefaultTitleIcon;
        default:
            return kDefaultTitleIcon;
    }
}

bool PCTTarget::install_bbs_icons(const PCTTabInfo* table, int32_t count)
{
    if (!table || count <= 0) return false;
    // The title icon follows m_BBTButtonID and not the table, so the button id must be set before
    // this is called.
    Install2DObject("BBS_titleIcn", get_title_icon(m_BBTButtonID), 0);
    for (int32_t i = 0; i < count; ++i)
        if (table[i].mShaderName) Install2DObject(table[i].mShaderName, table[i].mIconID, 0);
    return true;
}

void PCTTarget::launch_bbs()
{
    UISimulatorSupport::ClearActionMenu();
    if (m_pBBHTarget) m_pBBHTarget->HideBuildBuyHUD();
    // The constructor takes the cursor again after this call. Any other caller is left without it
    // while the menu is up.
    TargetDropCursor(m_CURRefID, "BBS");
    // A menu launched again keeps one filter, not one a launch.
    TargetPopFilter(m_BBSControllerFilterID);
    m_BBSControllerFilterID = pushKelButtonFilterALL("BBS");
    TargetLoadScreen(UIScreenID_BuildBuySections);
}

// Grabbing counts as being in the object sections, so BBS_config and BBS_iniSelect use the
// two-section layout for it as well.
bool PCTTarget::InObjectSections() const
{
    return m_BBTButtonID == kToolObjects || m_BBTButtonID == kToolGrab;
}

char16_t* PCTTarget::SelectedTabTitle() const
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. An index outside the table, or no table, asks for the title with a null key.
    const bool inTable = m_pTabInfo && m_BBSSelectionIndex >= 0 && uint32_t(m_BBSSelectionIndex) < m_TabCount;
    return TargetPDAText(inTable ? m_pTabInfo[m_BBSSelectionIndex].mTabNameString : nullptr);
}

// ---- The movies

char* PCTTarget::GetVariable(const char* name)
{
    if (varcmp(name, "CAT_exists") || varcmp(name, "BBS_exists"))
        return TargetAnswerExists(m_existsAnswered, kPCTAnswerSize);
    for (const auto& constant : kPCTConstants)
        if (varcmp(name, constant.name)) return TargetAnswerText(constant.answer, kPCTAnswerSize);
    if (varcmp(name, "CAT_ShowGrab")) {
        const ObjectModule* const objects = GetObjectModule();
        // The grab tool is hidden only when an object module says that buying and building are
        // disabled. With no module it is shown.
        return TargetAnswerFlag(!(objects && objects->IsBuyAndBuildDisabled()), kPCTAnswerSize);
    }
    if (varcmp(name, "CAT_ImageRotation")) {
        // The current tab is checked against the table that is set now, and without a valid row
        // the answer is empty.
        if (!m_pTabInfo || m_CurrentTabIndex >= m_TabCount) return TargetAnswerText("", kPCTAnswerSize);
        return TargetAnswerText(m_pTabInfo[m_CurrentTabIndex].mPCTType == kPCTType_Wallpaper ? "3" : "0",
                                kPCTAnswerSize);
    }
    if (varcmp(name, "CAT_SelectedCell")) return TargetAnswerNumber(int32_t(m_CurrentGridIndex), kPCTAnswerSize);
    if (varcmp(name, "CAT_TotInv")) return TargetAnswerNumber(int32_t(m_CellInfoCount), kPCTAnswerSize);
    if (varcmp(name, "CAT_ShowObjDisp2D")) return TargetAnswerFlag(m_bShowObjDisp2D, kPCTAnswerSize);
    if (varcmp(name, "CAT_ShowObjDisp3D")) return TargetAnswerFlag(m_bShowObjDisp3D, kPCTAnswerSize);
    if (varcmp(name, "CAT_MotiveBoxCount")) {
        // Counts filled slots from the front and stops at the first zero: ratings of 3, 5, 0, 2
        // give 2 boxes. Ratings must therefore be packed from slot 0 to be seen.
        int32_t boxes = 0;
        while (boxes < kRatingSlots && m_MotiveRatingValues[boxes] != 0) ++boxes;
        return TargetAnswerNumber(boxes, kPCTAnswerSize);
    }
    // Answers 0 for a skill rating. GetLocalizable uses the same test to give no number for that
    // slot, so the two must change together.
    if (const int32_t i = TargetNameIndex(name, kPCTMotiveTexts); i >= 0)
        return TargetAnswerFlag(!UISimulatorSupport::IsSkillCatalogRating(m_MotiveRatingIDs[i]), kPCTAnswerSize);
    if (varcmp(name, "CAT_FlowForward")) return TargetAnswerFlag(m_bFlashFlowForward, kPCTAnswerSize);
    if (varcmp(name, "BBS_OpenAsChild")) return TargetAnswerFlag(m_BBS_OpenAsChild, kPCTAnswerSize);
    char text[kPCTAnswerSize];
    if (varcmp(name, "BBS_config")) {
        // The objects are split over two sections and the answer gives the size of each. The icon
        // names pass from 0_11 to 1_00 after twelve of the nineteen rows, which makes "12,7".
        // Other tables are one section, with a single number.
        if (InObjectSections())
            std::snprintf(text, sizeof text, "%d,%d", kObjectSectionSize, kObjectRows - kObjectSectionSize);
        else
            std::snprintf(text, sizeof text, "%d", int32_t(m_TabCount));
        return TargetAnswerText(text, kPCTAnswerSize);
    }
    if (varcmp(name, "BBS_iniSelect")) {
        // The second section counts from zero again, so the first section's size is taken off.
        // With twelve rows in the first, index 14 becomes "1_02", the row whose icon is
        // BBS_icn_1_02; index 5 stays in the first as "0_05".
        const bool second = InObjectSections() && m_BBSSelectionIndex >= kObjectSectionSize;
        std::snprintf(text, sizeof text, "%d_%02d", second ? 1 : 0,
                      second ? m_BBSSelectionIndex - kObjectSectionSize : m_BBSSelectionIndex);
        return TargetAnswerText(text, kPCTAnswerSize);
    }
    if (varcmp(name, "BBS_noTitle")) return TargetAnswerFlag(m_BBTButtonID != kToolObjects, kPCTAnswerSize);
    return TargetAnswerText("", kPCTAnswerSize);
}

void PCTTarget::SetVariable(const char* name, const char* value)
{
    if (varcmp(name, "kestu_catalog_sections_ready")) {
        // The movie says when it can take its icons. On the object path of the constructor this is
        // what installs them.
        install_bbs_icons(m_pTabInfo, int32_t(m_TabCount));
    } else if (varcmp(name, "BBS_Hilite")) {
        OnSectionsHilite(value);
    } else if (varcmp(name, "BBS_Hit")) {
        OnSectionsHit();
    } else if (varcmp(name, "BBS_Cancel")) {
        OnSectionsCancel();
    } else if (varcmp(name, "CAT_Accept")) {
        // The order of the tests matters: once the catalogue is cancelled, place mode is not tried
        // and no sound plays. The refusing sound is for a live catalogue that could not enter
        // place mode.
        if (!m_IsCancelled && !on_PCT_EnterPlaceMode()) UISimulatorSupport::play_sound(kRefuseSound);
    } else if (varcmp(name, "CAT_Cancel")) {
        // Both flags are cleared before the dialog is hidden, so whatever runs on hiding sees a
        // plain cancel and not a move into place mode.
        m_BBS_OpenAsChild = false;
        m_IsPlaceMode = false;
        set_dialog_visible(false, false, false);
    } else if (varcmp(name, "CAT_ShowCallback")) {
        on_PCT_SetVisible(true);
    } else if (varcmp(name, "CAT_HideCallback")) {
        on_PCT_SetVisible(false);
    } else if (varcmp(name, "CAT_ShowHelp")) {
        if (!m_IsCancelled) on_PCT_ShowHelp();
    } else if (varcmp(name, "CAT_Hi")) {
        if (m_IsCancelled) return;
        // Stored first, because on_selection_changed takes no argument and has to find the new
        // cell through this index.
        m_CurrentGridIndex = uint32_t(AtoI(value));
        on_selection_changed();
    } else if (varcmp(name, "CAT_ShadToItem")) {
        OnShadToItem(value);
    }
}

char16_t* PCTTarget::GetLocalizable(const char* name)
{
    if (varcmp(name, "CAT_Money")) return PCTMoneyText(GetSimulatorFunds());
    if (varcmp(name, "CAT_Points")) return PCTMoneyText(GetVokPetPoints());
    if (const int32_t i = TargetNameIndex(name, kPCTMotiveValues); i >= 0) {
        // An empty slot and a skill rating both give null, so no number is shown for them.
        if (m_MotiveRatingValues[i] == 0 || UISimulatorSupport::IsSkillCatalogRating(m_MotiveRatingIDs[i]))
            return nullptr;
        char16_t number[kPCTTextUnits];
        makeNumberString(m_MotiveRatingValues[i], number);
        return TargetLocalizableAnswer(number);
    }
    if (varcmp(name, "CAT_ScreenTitle") || varcmp(name, "BBS_section")) return SelectedTabTitle();
    if (varcmp(name, "BBS_title")) {
        for (const auto& title : kPCTMenuTitles)
            if (title.id == m_BBTButtonID) return TargetPDAText(title.key);
        return TargetPDAText("header_catalog_buildbuy");
    }
    if (varcmp(name, "BBS_section0")) return TargetPDAText("main_catalog_buy");
    if (varcmp(name, "BBS_section1")) return TargetPDAText("main_catalog_build");
    // Null on purpose of this branch, unlike an unknown name, which falls through to an empty text
    // at the end.
    if (varcmp(name, "CAT_TabName")) return nullptr;
    if (varcmp(name, "CAT_ObjName")) return CellName();
    // May be null when nothing is selected. The branches below allow for that, with an empty
    // description and a price of 0.
    const cCellInfo* const cell = GetCurrentCell();
    if (varcmp(name, "CAT_ObjDescription")) {
        char16_t text[kPCTTextUnits] = {};
        if (cell) cell->GetDesc(text);
        return TargetLocalizableAnswer(text);
    }
    if (varcmp(name, "CAT_ObjInfo1")) {
        const int32_t price = cell ? cell->GetPrice() : 0;
        char16_t text[kPCTTextUnits] = {};
        // The last argument is true when the player cannot afford the item. The test is strict:
        // with funds of 500, a price of 500 is affordable and 501 is not.
        UISimulatorSupport::MakeCatalogPriceMoneyString(text, price, price > GetSimulatorFunds());
        return TargetLocalizableAnswer(text);
    }
    return TargetLocalizableAnswer(u"");
}

void PCTTarget::Update()
{
    // The pause button leaves build and buy only when no tool is in the middle of something. With
    // an object in hand or a wall, floor or wallpaper job under way, the press is not read here.
    switch (get_interactor_state()) {
        case kToolState_ObjectInHand:
        case kToolState_WallBusy:
        case kToolState_FloorBusy:
        case kToolState_WallpaperBusy:
            break;
        default:
            if (m_pController && m_pController->GetCmdDown(ECTRL_CMD_PAUSE, m_ControllerFilterID)) {
                UISimulatorSupport::play_sound(kBackSound);
                // Update goes on to use the HUD and the fire marshal after this returns, so
                // exit_build_buy must not delete the catalogue on the spot.
                exit_build_buy();
            }
            break;
    }
    // Runs in every tool state, busy or not, as do the fire warnings below; only the exit depends
    // on the tool.
    if (m_pBBHTarget && m_pBBHTarget->IsBuildBuyHUDActive()) m_pBBHTarget->UpdateBuildBuyHUD();
    m_FireMarshall.LaunchWarnings();
}
