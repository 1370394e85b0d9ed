// ActionMenu: the interaction menu, screen "IMU". The pie-menu builder
// fills a tree of entries (first child, next sibling) through AddMenu,
// AddMenuItem and CompleteMenu; ShowMenu shows its first level in the
// movie, and the screen walks the tree a level at a time on a stack of at
// most 8 open levels (the root and 7 below it; a deeper AddMenu is refused
// and so is its CompleteMenu). A chosen leaf goes to the pie menu (or to the
// grab tool while that is active) and the menu ends; an entry with children
// opens their level. The movie asks for the visible rows by twelve names
// "IMU_nn" re-targeted around the selection: entries from 1,000 on have no
// name, so no row shows them. Input is read through a controller filter
// held exactly while a menu is shown. The hub makes the one menu and deletes
// it; application thread only.
#pragma once

#include "target/game/interactor/WiiMoteToMenuInteractor.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class ERShader;
class cXObject;

class ActionMenu : public UIObjectBase {
public:
    // The open levels, the root's included.
    static constexpr uint32_t kMenuStackSize = 8;
    // Row names the movie can ask for at once.
    static constexpr uint32_t kItemNameCount = 12;
    // Each name's block: "IMU_", up to three digits and the terminator.
    static constexpr uint32_t kItemNameSize = 8;
    static constexpr uint32_t kMaxRows = 6;
    static constexpr uint32_t kCompactRows = 2;
    static constexpr int32_t kMaxHarvestCount = 9998;
    static constexpr float kHarvestCountSeconds = 4.0f;
    static constexpr uint32_t kHarvestCountSound = 0x5E91B4E5u;
    // Where a menu of the direct tool opens, in the movie's pixels.
    static constexpr int32_t kDirectMenuX = 320;
    static constexpr int32_t kDirectMenuY = 254;

    enum ScrollArrowEnableSetting : int32_t {
        SCROLL_ARROW_ENABLE_NEITHER = 0,
        SCROLL_ARROW_ENABLE_TOP = 1,
        SCROLL_ARROW_ENABLE_BOTTOM = 2,
    };
    enum ObjectArrowEnableSetting : int32_t {
        OBJECT_ENABLE_NEITHER = 0,
        OBJECT_ENABLE_PREVIOUS = 1,
        OBJECT_ENABLE_NEXT = 2,
    };

    // One entry. It owns its children and the siblings after it, its
    // UTF-8 label (from the movie runtime's heap) and a reference on its
    // shader.
    class MenuItem {
    public:
        MenuItem() = default;
        MenuItem(const MenuItem&) = delete;
        MenuItem& operator=(const MenuItem&) = delete;
        ~MenuItem();

        // The shown label is what follows the first "/" when something
        // does; the UTF-8 copy keeps the whole label.
        void Setup(cXObject* obj, const Interaction* action, const BString2& label, uint32_t shaderId,
                   ERShader* shader, bool disabled);
        void AddItem(MenuItem* p);
        void AddSubItem(MenuItem* p);
        // n steps along the sibling chain (0 is this one); null past its end.
        MenuItem* GetNthItem(uint32_t n);
        MenuItem* GetNext() const { return m_pNext; }
        MenuItem* GetSubMenu() const { return m_pSubmenu; }
        // This entry and the siblings after it.
        uint32_t GetMenuItemCount() const;
        // This entry, a following sibling or any descendant concerns obj.
        bool IsObjectInMenu(const cXObject* obj) const;
        bool IsNamed(const BString2& label) const { return m_strLabel == label; }
        bool IsDisabled() const { return m_bDisabled; }
        // Frees the children, the following siblings, the UTF-8 copy and the
        // shader reference.
        void ClearMenu();

        cXObject* GetObject() const { return m_pObj; }
        const Interaction& GetAction() const { return m_action; }
        const BString2& GetLabel() const { return m_strLabel; }
        const char* GetLabelUTF8() const { return m_strLabelUTF8; }
        uint32_t GetShaderID() const { return m_shaderID; }
        ERShader* GetShader() const { return m_pShader; }

    private:
        friend class ActionMenu;
        cXObject* m_pObj = nullptr;
        Interaction m_action;
        BString2 m_strLabel;
        char* m_strLabelUTF8 = nullptr;
        uint32_t m_shaderID = 0;
        ERShader* m_pShader = nullptr;
        bool m_bDisabled = false;
        MenuItem* m_pSubmenu = nullptr;
        MenuItem* m_pNext = nullptr;
    };

    ActionMenu();
    ~ActionMenu() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    // Building.
    void AddMenu(cXObject* obj, const BString2& name, uint32_t shaderId, ERShader* shader);
    void AddMenuItem(cXObject* obj, const Interaction* action, const BString2& label, uint32_t shaderId,
                     ERShader* shader, bool disabled);
    void CompleteMenu();
    // Shows the built tree's first level; false when it has nothing to show
    // or its selected entry's object has gone.
    bool ShowMenu(bool refresh);
    // Ends a shown (or ghost) menu: at once while the movie takes input,
    // else on the first update that it does.
    void CloseMenu(bool ghost);

    void InitMenuStack();
    MenuItem* GetCurrentSubMenu() const;
    uint32_t GetSelectedItemIndex() const { return m_nMenuSelect; }
    void SortSelectedVokToBottom(MenuItem* list, MenuItem* parent);
    bool FillInMenu();
    void UpdateIcon();

    // Queries and settings of the player's tools and the simulator.
    bool IsMenuAvailable() const { return !m_IMUVisible; }
    bool IsMenuActive() const { return m_IMUVisible && m_IMUUsable && !m_markForClose; }
    bool IsGhostDisplay() const { return m_ghostFlag; }
    bool IsDPDOverMenu() const { return m_bDPDOverMenu; }
    bool IsActionMenuFlashReady() const { return m_flashReady; }
    bool IsObjectInMenu(const cXObject* obj) const { return m_menu.IsObjectInMenu(obj); }
    cXObject* GetSelectedObject() const { return m_pSelectedObject; }
    void SetSelectedObject(cXObject* obj) { m_pSelectedObject = obj; }
    void SetLeftArrowEnable(bool on) { m_bLeftArrow = on; }
    void SetRightArrowEnable(bool on) { m_bRightArrow = on; }
    void Set2LineMoreEnable(bool on) { m_2LineMore = on; }
    void SetupHarvestCount(int32_t n);
    // The movie's backdrop behind the rows, shown or hidden.
    void SetBackdrop(bool on);

    // State the movie and the tools' tests read.
    const MenuItem& GetRoot() const { return m_menu; }
    uint32_t GetMenuItemCount() const { return m_nMenuItemCount; }
    uint32_t GetMenuDepth() const { return m_nMenuDepth; }
    bool Is2LineMoreEnabled() const { return m_2LineMore; }
    bool IsInDirectControl() const { return m_inDirectControl; }
    bool IsVisible() const { return m_IMUVisible; }
    bool IsUsable() const { return m_IMUUsable; }
    bool IsMarkedForClose() const { return m_markForClose; }
    int32_t GetHarvestCount() const { return m_harvestCount; }
    float GetHarvestCountTimer() const { return m_harvestCountTimer; }
    int32_t GetScrollOffset() const { return m_iScrollOffset; }
    uint32_t GetFramingIndex() const { return m_framingIndex; }
    uint32_t GetFilterId() const { return m_filterId; }
    const BString2& GetLastSelectionName() const { return m_lastSelectionName; }
    const char* GetItemName(uint32_t i) const { return i < kItemNameCount ? m_IMUItemsTable[i] : nullptr; }
    const InteractorModule::WiiMoteToMenuInteractor& GetMenuInteractor() const { return m_WiiMoteToMenuInteractor; }

    static inline float m_ActionMenuPosition_BottomX = 0.834f;
    static inline float m_ActionMenuPreviousObjectIcon_X = 0.6f;
    static inline float m_ActionMenuNextObjectIcon_X = 0.805f;

private:
    MenuItem* GetSelectedItem() const;
    uint32_t VisibleRows() const;
    void SetBoundingBoxForRows();
    void ResetScrollAndArrows();
    void VisibilityCallfunction(bool show, uint32_t count, int32_t x, int32_t y, bool refresh);
    void DoRefresh(uint32_t selection, uint32_t third);
    void AcceptMenu();
    void BackOutMenu();
    void TerminateMenu(bool ghost);
    void DoHide();
    void PushControllerButtonFilter(bool pointerMode);
    void PopControllerButtonFilter();
    void UpdateGetLocalizationItems(int32_t selection);
    bool CheckCursorOnNextPreviousIcons(const EController* controller, bool previous);
    void ClearTree();
    void InstallBlankIcon();
    void UpdateInput();
    void MoveHighlightTo(uint32_t target);
    void UpdateDirectBlanking();
    void UpdateHarvestCount();
    void Call(const char* fn, int32_t argc = 0, const char* const* argv = nullptr);
    void CallInput(const char* what);
    void CallNumber(const char* fn, int32_t value);

    uint32_t m_nMenuItemCount = 0;
    uint32_t m_nMenuSelect = 0;
    MenuItem m_menu;
    MenuItem* m_pMenuStack[kMenuStackSize] = {};
    uint32_t m_nMenuSelectStack[kMenuStackSize] = {};
    uint32_t m_nMenuFramingStack[kMenuStackSize] = {};
    uint32_t m_nMenuDepth = 0;
    // AddMenu calls refused at the deepest level, each owed a CompleteMenu
    // that must not pop.
    uint32_t m_nRefusedLevels = 0;
    bool m_bShaderInstalled = false;
    uint32_t m_framingIndex = 0;
    uint32_t m_filterId = 0;
    EController* m_pFilterController = nullptr;
    bool m_IMUVisible = false;
    bool m_IMUUsable = false;
    bool m_markForClose = false;
    bool m_ghostFlag = false;
    char* m_IMUItemsTable[kItemNameCount] = {};
    cXObject* m_pSelectedObject = nullptr;
    bool m_2LineMore = false;
    bool m_inDirectControl = false;
    bool m_IsFlashVisible = false;
    bool m_flashReady = false;
    bool m_bRightArrow = false;
    bool m_bLeftArrow = false;
    bool m_bRightArrow_LastSentToKel = false;
    bool m_bLeftArrow_LastSentToKel = false;
    bool m_bDPDOverMenu = false;
    bool m_refreshToZero = false;
    BString2 m_lastSelectionName;
    int32_t m_harvestCount = 0;
    int32_t m_lastHarvestCount = 0;
    float m_harvestCountTimer = 0.0f;
    InteractorModule::WiiMoteToMenuInteractor m_WiiMoteToMenuInteractor;
    int32_t m_iScrollOffset = 0;
    ScrollArrowEnableSetting m_ScrollButtonEnable = SCROLL_ARROW_ENABLE_NEITHER;
    ObjectArrowEnableSetting m_ObjectButtonEnable = OBJECT_ENABLE_NEITHER;
    ScrollArrowEnableSetting m_ScrollButtonEnable_LastSent = SCROLL_ARROW_ENABLE_NEITHER;
    ObjectArrowEnableSetting m_ObjectButtonEnable_LastSent = OBJECT_ENABLE_NEITHER;
    // The nunchuk's tilt at its last move of the highlight.
    float m_lastNunchukTilt = 0.0f;

    // Whether the highlight last moved by the pointer rather than the
    // nunchuk; shared, as the pointer is.
    static inline bool s_lastChangeByPointer = false;
};
