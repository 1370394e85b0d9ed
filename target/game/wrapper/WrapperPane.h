// The panes of a wrapper. A pane owns its items, listed in drawing order,
// may stretch a background picture over a rectangle, and is drawn with an
// opacity of its own. It addresses its items by type and number, keeps one
// selected item per type, and may own some of the seven named buttons of a
// movie, shown, hidden, reset and destroyed through the viewer. The pane
// kinds only choose the items they start with. Made by the screens, deleted
// by the wrapper that lists them.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/wrapper/PaneItem.h"

#include <cstdint>
#include <vector>

class ButtonItem;
class ERC;
class ERShader;
class IconItem;
class TextItem;

enum PaneState : int32_t { kRunning = 0, kAccepted = 1, kDeclined = 2, kAlt1 = 3, kMax = 4 };

class WrapperPaneBase {
public:
    static constexpr uint32_t kDrawEnabled = 0x1;
    static constexpr uint32_t kButtonBits = 0xFF00;
    static constexpr int32_t kButtonSlots = 7;
    static constexpr uint32_t kBackgroundBlendMode = 0x40;

    WrapperPaneBase(int32_t paneId, int32_t iItemCntMax);
    WrapperPaneBase(const WrapperPaneBase&) = delete;
    WrapperPaneBase& operator=(const WrapperPaneBase&) = delete;
    // Whatever Shutdown has not let go yet.
    virtual ~WrapperPaneBase();

    // Empties the list without deleting the items, and the button slots.
    virtual void Startup();
    // The picture, the items, then the pane's movie buttons.
    virtual void Shutdown();
    virtual void Reset() {}
    virtual void DrawBackground(ERC* rc);
    // The items whose draw-before flag equals before.
    virtual void DrawItems(ERC* rc, bool before);

    // Lists item even when it is listed already.
    void AddItem(PaneItem* item) { m_itemList.push_back(item); }
    const std::vector<PaneItem*>& GetItemList() const { return m_itemList; }
    void DeleteItemList();
    // Numbered among the items of type, enabled or not; null past them.
    PaneItem* GetItem(ItemType type, int32_t index) const;
    IconItem* GetIconItem(int32_t index) const;
    // Numbered among the enabled items of type; past them none is selected.
    void SetSelected(ItemType type, int32_t enabledItemIndex);
    PaneItem* GetSelectedItem(ItemType type) const;

    // A missing item, or one that is not text, is left alone.
    void SetItemText(ItemType type, int32_t n, const char16_t* text);
    void SetItemFontSize(ItemType type, int32_t n, float size);
    void SetItemStyle(ItemType type, int32_t n, ItemStyle style);
    void SetItemPos(ItemType type, int32_t n, const EVec2& pos);
    void SetTextItemText(int32_t n, const char16_t* text) { SetItemText(kText, n, text); }
    void SetTextItemFontSize(int32_t n, float size) { SetItemFontSize(kText, n, size); }
    void SetTextItemStyle(int32_t n, ItemStyle style) { SetItemStyle(kText, n, style); }
    void SetTextItemPos(int32_t n, const EVec2& pos) { SetItemPos(kText, n, pos); }

    // The widest menu item, in whole screen pixels.
    int32_t CalculateMenuWidthPixels() const;

    // A picture already held is not let go: the caller releases it first.
    void SetBackgroundShader(uint32_t id);
    void ReleaseBackgroundShader();
    ERShader* GetBackgroundShader() const { return m_pBackground; }
    void SetBackgroundAlpha(float alpha) { m_fBackgroundAlpha = alpha; }

    void EnableDraw();
    void DisableDraw();
    bool IsDrawEnabled() const { return m_flags & kDrawEnabled; }
    void SetAlpha(float alpha) { m_fAlpha = alpha; }
    float GetAlpha() const { return m_fAlpha; }
    int32_t GetPaneId() const { return m_paneId; }
    PaneState GetState() const { return m_state; }
    void SetButtonContext(const char* name);

protected:
    void ShowEnabledButtons() { ShowOrHideButtons("showButton"); }
    void HideEnabledButtons() { ShowOrHideButtons("hideButton"); }
    void ShowOrHideButtons(const char* function);
    void ResetWaitingButtons();
    void DestroyButtons();
    void CallButtonContext() const;

    int32_t m_paneId;
    uint32_t m_flags = 0;
    std::vector<PaneItem*> m_itemList;
    ERShader* m_pBackground = nullptr;
    EVec2 m_vBackgroundTopLeft{0.0f, 0.0f};
    EVec2 m_vBackgroundBottomRight{1.0f, 1.0f};
    float m_fBackgroundAlpha = 1.0f;
    float m_fAlpha = 1.0f;
    PaneState m_state = kRunning;
    const char* m_pContextName = nullptr;
    int32_t m_iContextNameLen = 0;
    ButtonItem* m_pButton[kButtonSlots] = {};
};

// A title and a body, both listed, both white with a drop shadow; made by
// its owner's Startup.
class DialogPaneBase : public WrapperPaneBase {
public:
    using WrapperPaneBase::WrapperPaneBase;
    void Startup() override;
    void Shutdown() override;
    TextItem* GetTitle() const { return m_pTitle; }
    TextItem* GetBody() const { return m_pBody; }

private:
    TextItem* m_pTitle = nullptr;
    TextItem* m_pBody = nullptr;
};

// Icons first, then texts.
class BackgroundPane : public WrapperPaneBase {
public:
    BackgroundPane(int32_t paneId, int32_t iItemCntMax, int32_t iIconItems, int32_t iTextItems);
};

// Buttons first, then menu entries.
class MenuPane : public WrapperPaneBase {
public:
    MenuPane(int32_t paneId, int32_t iItemCntMax, int32_t iMenuItems, int32_t iButtonItems);

    void SetSelectedMenuItem(int32_t n) { SetSelected(kMenu, n); }
    // -1 when no entry is selected.
    int32_t GetSelectedMenuItemValue() const;
    void SetMenuWidth(float width) { m_fMenuWidth = width; }
    float GetMenuWidth() const { return m_fMenuWidth; }

private:
    float m_fMenuWidth = 0.0f;
};
