// PCTTarget: the build and buy catalogue (class "PCTTarget"), the screen
// of the catalogue movie (71, "CAT_" variables, shared with the inventory,
// food and the shops) and of the sections menu (48, "BBS_" variables),
// owner of the build and buy heads-up display. The in-level state makes it
// on request 28 (tools) or 43 (the object sections) once FlashScreenReady
// says the last one's movies are gone, and deletes it on the way back.
// While it lives the game is held still (one pause reference), the camera
// keeps to the building limits and build and buy is on; its destruction
// gives all of these back. The four menus' last entries outlive it until
// InitializeStaticData.
//
// In tools mode the screen puts the demo's comfort box into the place
// tool's hand and answers the object tools: a placement is charged and
// hands over to the grab tool where the place tool was, an object taken
// off the lot is sold at once, the catalogue button starts the place tool
// again and leaving the tool goes back to the display. Every step of the
// tools is traced. Application thread only.
#pragma once

#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/TileSets.h"
#include "target/game/interactor/Interactor.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/core/UIStringGenerator.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class BBHTarget;
class EController;
class ObjSelector;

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

    // What the tools mode sells: the demo's comfort kind.
    static constexpr int32_t kToolsObjectGUID = 0x7E000011;
    static constexpr uint32_t kBuySound = 0x80E1A9CDu;
    static constexpr uint32_t kBackSound = 0x048AE94Fu;
    static constexpr uint32_t kSelectSound = 0x374BDCEAu;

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

    // The place tool holding a new object of the cell's type, the panel
    // showing its price and icon; false without a cell, for a cell that is
    // not an object's or when the manager refuses the change.
    bool enter_place_mode(const cCellInfo* cell);
    // The grab tool, the panel in grab mode; with restart it starts where
    // player 0's place tool is.
    bool enter_object_tool(bool restart);
    // Drops the tool, leaves build and buy, asks for the ray tool and goes
    // back to the display.
    void exit_build_buy();

    // The tools' callbacks: the notification goes to the live screen named
    // in its user data. The members take the place and the grab tool's own
    // records; false for a state not answered.
    using ToolData = InteractorModule::Interactor::CallbackData;
    static void static_PlaceManipulatorCallback(ToolData* data);
    static void static_GrabManipulatorCallback(ToolData* data);
    bool PlaceManipulatorCallback(ToolData& data);
    bool GrabManipulatorCallback(ToolData& data);

    ePCTMode GetMode() const { return m_PCTMode; }
    int32_t GetButtonID() const { return m_BBTButtonID; }
    int32_t GetSelectionIndex() const { return m_BBSSelectionIndex; }
    const PCTTabInfo* GetTabTable() const { return m_pTabInfo; }
    uint32_t GetTabCount() const { return m_TabCount; }
    uint32_t GetSectionsFilter() const { return m_BBSControllerFilterID; }
    uint32_t GetGrassShaderID() const { return m_GrassShaderID; }
    uint32_t GetSelectorCount() const { return m_SelectorCount; }
    BBHTarget* GetBuildBuyHUD() const { return m_pBBHTarget; }
    bool IsCatalogueVisible() const { return m_IsVisible; }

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
    // What the place and the grab tool are answered alike: leaving, the
    // catalogue button and undo; false for any other state.
    bool AnswerEitherTool(const char* tool, int32_t state);
    void OnUndo();
    // The comfort box in the place tool's hand, as the tools menu will
    // hand over a chosen cell.
    bool enter_tools_place_mode();
    void PickedUpObject(cXObject* object, bool isClone);
    void SaveAndLimitCamera();
    void RestoreCamera();
    // The entry highlighted in the sections menu: its section and index.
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
    uint32_t m_CurrentGridIndex = 0;
    cCellInfo* m_pCellInfo = nullptr;
    uint32_t m_CellInfoCount = 0;
    bool m_bShowObjDisp2D = false;
    bool m_bShowObjDisp3D = false;
    int32_t m_MotiveRatingIDs[kRatingSlots] = {};
    int32_t m_MotiveRatingValues[kRatingSlots] = {};
    bool m_IsVisible = true;
    int32_t m_BuildItemPrice = 0;
    uint32_t m_BuildItemShaderID = 0;
    BBHTarget* m_pBBHTarget = nullptr;
    UISimulatorSupport::FireMarshall m_FireMarshall;
    EController* m_pController = nullptr;
    int32_t m_BBTButtonID = kToolGrab;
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
