// PCTTarget: the build and buy catalogue (class "PCTTarget"), the screen
// of the catalogue movie (71, "CAT_" variables, shared with the inventory,
// food and the shops) and of the sections menu (48, "BBS_" variables),
// owner of the build and buy heads-up display. The in-level state makes it
// on request 28 (the tools menu) or 43 (the object sections) once
// FlashScreenReady says the last one's movies are gone, and deletes it on
// the pause menu's request 26 that leaving posts. While it lives the game
// is held still (one pause reference), the camera keeps to the building
// limits and build and buy is on; its destruction gives all of these back.
// The four menus' last entries outlive it until InitializeStaticData.
//
// The player moves from the tools menu to a table of tabs, from a tab to
// its cells (sorted by price) and from an accepted cell to a tool; the
// tools' notifications move the money and the panel's price. Every tool
// step is traced. Application thread only.
//
// Another tool screen (the family inventory) reaches the same tools through
// enter_tool_mode (the grab tool), enter_place_mode (a cell in the place
// tool's hand) and the static callbacks, which answer only the live
// catalogue named in a notification's user data.
#pragma once

#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/TileSets.h"
#include "target/game/interactor/Interactor.h"
#include "target/game/ui/core/HelpDialog.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/core/UIStringGenerator.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class BBHTarget;
class EController;
class ObjSelector;
struct BBHPriceInfo;
struct HutData;

enum ePCTMode : int32_t {
    kPCTMode_Tools = 0,
    kPCTMode_ObjectCatalog = 1,
};

enum ePCTType : int32_t {
    kPCTType_None = 0,
    kPCTType_Object = 1,
    kPCTType_Wall = 2,
    kPCTType_Wallpaper = 3,
    kPCTType_Floor = 4,
    kPCTType_HutObject = 5,
    kPCTType_COUNT = 6,
};

class PCTTarget : public UIObjectBase {
public:
    // One row of a tab table. mBuildModeType is the definitions' build
    // mode for object tabs, the tiles' category for wallpaper and floors
    // and the tool id in the tools menu; mShaderName is the row's picture
    // slot in the sections menu (none for the walls).
    struct PCTTabInfo {
        ePCTType mPCTType;
        int16_t mBuildModeType;
        int16_t mFunctionFlags;
        uint32_t mIconID;
        const char* mTabNameString;
        const char* mShaderName;
    };

    // One catalogue cell: an object type, a fence style, a wallpaper or a
    // floor covering, with its id and icon. Each Init refuses a null item
    // and leaves the cell as it was.
    class cCellInfo {
    public:
        static constexpr uint32_t kNoIcon = 0xD59C7BB5u;

        bool Init(ObjSelector* selector, ePCTType type);
        bool Init(int32_t id, FenceData fence);
        bool Init(int32_t id, WallTile tile);
        bool Init(int32_t id, FloorTile tile);
        int32_t GetPrice() const;
        // The name and description into out (256 units and a terminator);
        // nothing is written for a cell without them.
        void GetName(char16_t* out) const;
        void GetDesc(char16_t* out) const;

        ePCTType mPCTType = kPCTType_None;
        int32_t mItemID = 0;
        uint32_t mShaderID = kNoIcon;
        bool mIsLocked = false;
        bool mIsNew = false;
        ObjSelector* mpObjSelector = nullptr;
        FenceData mFenceData;
        WallTile mWallTile;
        FloorTile mFloorTile;

    private:
        void Reset(ePCTType type, int32_t id, uint32_t icon);
    };

    // Tool ids: the tools menu's rows and m_BBTButtonID.
    enum : int32_t {
        kToolObjects = 100,
        kToolGrab = 102,
        kToolWall = 200,
        kToolWallRemove = 201,
        kToolWallpaper = 300,
        kToolWallpaperRemove = 301,
        kToolFloor = 400,
        kToolFloorRemove = 401,
        kToolHuts = 700,
        kToolMenu = 600,
    };
    static constexpr int32_t kObjectSectionSize = 12;
    static constexpr int32_t kObjectRows = 19;
    static constexpr int32_t kToolRows = 10;
    static constexpr int32_t kGridSlots = 25;
    static constexpr int32_t kRatingSlots = 4;
    static constexpr uint32_t kDefaultTitleIcon = 0x679C2F42u;
    static constexpr uint32_t kDatasetId = 0x7830E480u;
    // The camera's limits while the catalogue is up.
    static constexpr float kMinZoom = 8.0f, kMaxZoom = 20.0f;
    static constexpr float kMinTilt = 20.0f, kMaxTilt = 60.0f;

    static const PCTTabInfo BB5TabInfoForObjects[kObjectRows];
    static const PCTTabInfo BB5TabInfoForHutObjects[1];
    static const PCTTabInfo BB5TabInfoForWalls[1];
    static const PCTTabInfo BB5TabInfoForWallpaper[5];
    static const PCTTabInfo BB5TabInfoForFloors[4];
    static const PCTTabInfo BB5TabInfoForTools[kToolRows];

    static constexpr uint32_t kBuySound = 0x80E1A9CDu;
    static constexpr uint32_t kBackSound = 0x048AE94Fu;
    static constexpr uint32_t kSelectSound = 0x374BDCEAu;
    static constexpr uint32_t kBrowseSound = 0x0064AC15u;
    static constexpr uint32_t kRefuseSound = 0x3804219Fu;
    static constexpr uint32_t kSoldSound = 0x7CE9A7A3u;
    static constexpr uint32_t kWallSound = 0xADC9A334u;
    static constexpr uint32_t kWallpaperSound = 0x37E66560u;
    static constexpr uint32_t kFloorSound = 0xF0FF6936u;
    static constexpr uint32_t kRefundSound = 0x590D3A50u;

    // get_interactor_state: player 0's tool and whether it is at work.
    enum eToolState : int32_t {
        kToolState_None = 0,
        kToolState_Object = 1,
        kToolState_ObjectInHand = 2,
        kToolState_Wall = 3,
        kToolState_WallBusy = 4,
        kToolState_Floor = 5,
        kToolState_FloorBusy = 6,
        kToolState_Wallpaper = 7,
        kToolState_WallpaperBusy = 8,
    };

    explicit PCTTarget(ePCTMode mode);
    ~PCTTarget() override;

    char* GetVariable(const char* name) override;
    void SetVariable(const char* name, const char* value) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    // False while the catalogue's movie is managed, then until the heads-up
    // display's has gone too.
    static bool FlashScreenReady();
    // The game went back to the main menu: every menu starts again at its
    // first entry.
    static void InitializeStaticData();

    // The first row of table (count rows) whose mBuildModeType is id;
    // null when none is.
    static const PCTTabInfo* find_tab_info(const PCTTabInfo* table, int32_t count, int32_t id);
    // The sections menu's title icon for a menu id.
    static uint32_t get_title_icon(int32_t buttonId);
    // The sections menu: the action menu and the heads-up display away, the
    // cursor entry dropped, the "BBS" filter pushed, its movie requested.
    void launch_bbs();
    // The title icon and every row's icon into its slot; false for a null
    // table or no rows.
    bool install_bbs_icons(const PCTTabInfo* table, int32_t count);

    // The table the menus and the catalogue show now, and its row count.
    void SetTabTable(const PCTTabInfo* table, uint32_t count)
    {
        m_pTabInfo = table;
        m_TabCount = table ? count : 0;
    }

    // ---- Browsing.
    // A tools-menu row chosen: its menu, its tab or its tool; false for a
    // tool id of no row or a tool the manager refuses.
    bool onToolMenuItemSelected(int32_t tool);
    // The current tab's cells, sorted by price; false for a tab index past
    // the table.
    bool on_tab_changed();
    // Whether the object tab lists the type.
    static bool filter_object(const PCTTabInfo& tab, ObjSelector* selector);
    // The highlighted cell changed: its ratings, picture and affordability.
    void on_selection_changed();
    // The highlighted cell; null when the grid index names none.
    const cCellInfo* GetCurrentCell() const;
    bool can_afford_selection() const;
    // Accepting the highlighted cell: the catalogue hides and the place
    // mode starts when the movie reports it hidden; false when refused.
    bool on_PCT_EnterPlaceMode();
    void set_dialog_visible(bool show, bool reset, bool flowForward);
    void on_PCT_SetVisible(bool visible);
    void on_PCT_ShowHelp();
    // Hides the display, drops the tool and posts the pause menu's request
    // 26 (once the catalogue is hidden, when it shows).
    void exit_build_buy();

    // ---- The tools.
    int32_t get_interactor_state() const;
    // From the tools menu: the grab tool (kPCTType_Object; with restart it
    // starts where player 0's place tool is) or the removal form of the
    // wall, wallpaper or floor tool; false for any other type or when the
    // manager refuses.
    bool enter_tool_mode(ePCTType type, bool restart);
    // From an accepted cell: the place or hut-place tool with the cell's
    // type, or the building form of the wall, wallpaper or floor tool;
    // false without a cell, for a hut type no hut row places, or when the
    // manager refuses.
    bool enter_place_mode(const cCellInfo* cell);
    bool enter_wall_mode(const cCellInfo* cell, bool build);
    bool enter_wallpaper_mode(const cCellInfo* cell, bool paint);
    bool enter_floor_mode(const cCellInfo* cell, bool paint);
    // The first hut row placed by the hut type; null when none is.
    static const HutData* FindHutRow(int32_t hutTypeGUID);

    // The money of a tool's report.
    using ToolData = InteractorModule::Interactor::CallbackData;
    BBHPriceInfo calc_wall_value(const ToolData& data) const;
    BBHPriceInfo calc_wallpaper_value(const ToolData& data) const;
    BBHPriceInfo calc_floor_tile_value(const ToolData& data) const;
    // 1 for the normal wall; a fence style's cost, 0 for a style of none.
    static int32_t get_price_from_wall_style(int32_t style);

    // The tools' callbacks: the notification goes to the live screen named
    // in its user data. The members answer false for a state not handled.
    static void static_GrabManipulatorCallback(ToolData* data);
    static void static_PlaceManipulatorCallback(ToolData* data);
    static void static_HutPlaceManipulatorCallback(ToolData* data);
    static void static_WallManipulatorCallback(ToolData* data);
    static void static_WallPainterCallback(ToolData* data);
    static void static_FloorPainterCallback(ToolData* data);
    bool GrabManipulatorCallback(ToolData& data);
    bool PlaceManipulatorCallback(ToolData& data);
    bool HutPlaceManipulatorCallback(ToolData& data);
    bool WallManipulatorCallback(ToolData* data);
    bool WallPainterCallback(ToolData* data);
    bool FloorPainterCallback(ToolData* data);
    bool on_undo();
    void PickedUpObject(cXObject* object, bool isClone);
    // The sell question's and the delete question's answers.
    void sell_dialog_selection_callback(int choice);
    void delete_dialog_selection_callback(int choice);
    void ZeroInputCallback() { m_bUIDialogExecuting = false; }
    void DialogClosedCallback() { m_bUIDialogExecuting = false; }

    ePCTMode GetMode() const { return m_PCTMode; }
    int32_t GetButtonID() const { return m_BBTButtonID; }
    int32_t GetSelectionIndex() const { return m_BBSSelectionIndex; }
    const PCTTabInfo* GetTabTable() const { return m_pTabInfo; }
    uint32_t GetTabCount() const { return m_TabCount; }
    uint32_t GetCurrentTabIndex() const { return m_CurrentTabIndex; }
    uint32_t GetSectionsFilter() const { return m_BBSControllerFilterID; }
    uint32_t GetGrassShaderID() const { return m_GrassShaderID; }
    uint32_t GetSelectorCount() const { return m_SelectorCount; }
    uint32_t GetCellCount() const { return m_CellInfoCount; }
    const cCellInfo* GetCell(uint32_t i) const { return i < m_CellInfoCount ? &m_pCellInfo[i] : nullptr; }
    BBHTarget* GetBuildBuyHUD() const { return m_pBBHTarget; }
    bool IsCatalogueVisible() const { return m_IsVisible; }
    bool IsPlaceMode() const { return m_IsPlaceMode; }
    bool IsCancelled() const { return m_IsCancelled; }
    bool CanAffordObject() const { return m_CanAffordObject; }
    bool IsDialogExecuting() const { return m_bUIDialogExecuting; }
    int32_t GetBuildItemPrice() const { return m_BuildItemPrice; }
    const UIDialog& GetDialog() const { return m_UIDialog; }
    void SetCurrentTabIndexForTest(uint32_t tab) { m_CurrentTabIndex = tab; }

    static int32_t GetSavedToolIndex() { return m_SavedToolIndex; }
    static int32_t GetSavedObjectTabIndex() { return m_SavedObjectTabIndex; }
    static void SetSavedIndicesForTest(int32_t tool, int32_t objects, int32_t paper, int32_t floor)
    {
        m_SavedToolIndex = tool;
        m_SavedObjectTabIndex = objects;
        m_SavedPaperTabIndex = paper;
        m_SavedFloorTabIndex = floor;
    }

private:
    static PCTTarget* ScreenOf(const ToolData* data);
    void OnSectionsHilite(const char* value);
    void OnSectionsHit();
    void OnSectionsCancel();
    // The sections menu's movie gone, its filter popped and the cursor
    // entry kept or given back as the pointer's reading says.
    void CloseSectionsMenu();
    // The tools menu again, at its remembered entry.
    void BackToToolsMenu();
    // The one-row tables (walls, huts): their one tab's cells shown.
    void ShowSingleTab(const PCTTabInfo* table);
    void OnShadToItem(const char* value);
    void calc_motive_ratings();
    void update_object_shader();
    char16_t* CellName() const;
    // The panel with no price and no pig in mode.
    void PanelWithoutPrice(int32_t mode);
    // The tool dropped and the catalogue shown, as when a tool's session is
    // cancelled.
    void BackToCatalogue();
    // A tool's exit: back to the catalogue for menu, else the tools menu.
    void ExitTool(const char* tool, int32_t menu);
    // What every tool is answered alike: a cancelled session, the
    // catalogue button (the sections menu again), leaving (ExitTool) and
    // undo; false for any other state.
    bool AnswerSession(int32_t state, const char* tool, int32_t menu);
    // Shows the panel's price for a tool's count change.
    void ShowCountChange(const BBHPriceInfo& price, int32_t segments);
    void SpawnSellOrDeleteDialog(cXObject* object);
    void SaveAndLimitCamera();
    void RestoreCamera();
    bool InObjectSections() const;
    char16_t* SelectedTabTitle() const;

    UIStringGenerator m_GridShaderTable{"CAT_item%s", kGridSlots, 2};
    UIStringGenerator m_MotiveShaderTable{"CAT_MotiveIcon%s", kRatingSlots, 1};
    uint32_t m_ControllerFilterID = 0;
    ePCTMode m_PCTMode;
    bool m_IsCancelled = false;
    // 2: by price, the only order ever set.
    static constexpr int32_t m_SortType = 2;
    uint32_t m_SelectorCount = 0;
    ObjSelector** m_pSelectorArray = nullptr;
    const PCTTabInfo* m_pTabInfo = BB5TabInfoForObjects;
    uint32_t m_TabCount = kObjectRows;
    uint32_t m_CurrentTabIndex = 0;
    uint32_t m_CurrentColumnIndex = 0;
    uint32_t m_CurrentGridIndex = 0;
    cCellInfo* m_pCellInfo = nullptr;
    uint32_t m_CellInfoCount = 0;
    bool m_bShowObjDisp2D = false;
    bool m_bShowObjDisp3D = false;
    int32_t m_MotiveRatingIDs[kRatingSlots] = {};
    int32_t m_MotiveRatingValues[kRatingSlots] = {};
    bool m_IsPlaceMode = true;
    bool m_IsVisible = true;
    bool m_bUIDialogExecuting = false;
    UIDialog m_UIDialog;
    HelpDialog m_HelpDialog;
    bool m_CanAffordObject = false;
    int32_t m_BuildItemPrice = 0;
    uint32_t m_BuildItemShaderID = 0;
    BBHTarget* m_pBBHTarget = nullptr;
    UISimulatorSupport::FireMarshall m_FireMarshall;
    EController* m_pController = nullptr;
    int32_t m_BBTButtonID = kToolGrab;
    bool m_ResetCatalog = true;
    EVoksCam::CameraMode m_PrevCameraMode = EVoksCam::m_modeDef;
    float m_PrevZoom = 0.0f, m_PrevTilt = 0.0f;
    float m_PrevMinZoom = 0.0f, m_PrevMaxZoom = 0.0f, m_PrevMinTilt = 0.0f, m_PrevMaxTilt = 0.0f;
    bool m_CameraSaved = false;
    int32_t m_BBSSelectionIndex = 0;
    uint32_t m_BBSControllerFilterID = 0;
    bool m_BBS_OpenAsChild = true;
    bool m_bFlashFlowForward = true;
    uint32_t m_GrassShaderID = 0;
    bool m_existsAnswered = false;

    static inline int32_t m_SavedToolIndex = 0;
    static inline int32_t m_SavedObjectTabIndex = 0;
    static inline int32_t m_SavedPaperTabIndex = 0;
    static inline int32_t m_SavedFloorTabIndex = 0;
    static inline PCTTarget* s_pLiveInstance = nullptr;
};
