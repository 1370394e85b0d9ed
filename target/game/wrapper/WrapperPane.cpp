/*
 * Runs one pane from filling to teardown. Items enter a single list, whose order decides both
 * their drawing order and the numbers that the setters and getters use. One flags word carries the
 * draw switch and a bit per movie button, so enabling or disabling drawing also shows or hides
 * those buttons. In a frame DrawBackground resets waiting buttons and paints the picture, and
 * DrawItems paints the items that match the pass it is given. Shutdown releases the picture, the
 * items and the movie buttons, in that order.
 */
#include "target/game/wrapper/WrapperPane.h"

#include "common/base/core/Numeric.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/app/KelViewer.h"
#include "target/game/wrapper/IconItem.h"

#include <cstring>

namespace {

constexpr const char* kButtonSlotNames[WrapperPaneBase::kButtonSlots] = {"accept",   "decline",  "alt1", "alt2",
                                                                         "flipper1", "flipper2", "walls"};

// The movie's button calls; the viewer's CallFunction does nothing in this
// game, so they are kept only for the order they come in.
void CallPaneButtonFunction(const char* name, int32_t count, const char* argument)
{
    if (_gpKelViewer) _gpKelViewer->CallFunction(name, nullptr, nullptr, count, argument);
}

// Every type but kIcon is cast to TextBaseItem unchecked, so a new item type that is not text must
// be excluded here as well.
TextBaseItem* TextItemOf(PaneItem* item)
{
    return item && !item->IsType(kIcon) ? static_cast<TextBaseItem*>(item) : nullptr;
}

}  // namespace

// Virtual calls in a constructor do not reach a derived class, so a derived Startup, such as the
// dialog's, has to be called once the object is complete.
WrapperPaneBase::WrapperPaneBase(int32_t paneId, int32_t iItemCntMax) : m_paneId(paneId)
{
    if (iItemCntMax > 0) m_itemList.reserve(size_t(iItemCntMax));
    WrapperPaneBase::Startup();
}

// Sends no movie calls; destroying the movie's buttons is left to Shutdown. After a Shutdown both
// calls here find nothing to do.
WrapperPaneBase::~WrapperPaneBase()
{
    ReleaseBackgroundShader();
    DeleteItemList();
}

void WrapperPaneBase::Startup()
{
    m_itemList.clear();
    for (ButtonItem*& button : m_pButton) button = nullptr;
}

void WrapperPaneBase::Shutdown()
{
    ReleaseBackgroundShader();
    DeleteItemList();
    // May follow the deletion of the items because DestroyButtons clears the slots without looking
    // through their pointers.
    DestroyButtons();
}

void WrapperPaneBase::DeleteItemList()
{
    for (PaneItem* item : m_itemList) {
        item->Shutdown();
        delete item;
    }
    m_itemList.clear();
    m_itemList.shrink_to_fit();
}

PaneItem* WrapperPaneBase::GetItem(ItemType type, int32_t index) const
{
    for (PaneItem* item : m_itemList) {
        // The index counts down on items of the wanted type alone, because && stops at a type
        // mismatch. With icon, text, text, asking for text 1 passes the icon, takes the count from
        // 1 to 0 at the first text and returns the second. A negative index never meets 0 and
        // gives null.
        if (item->IsType(type) && index-- == 0) return item;
    }
    return nullptr;
}

IconItem* WrapperPaneBase::GetIconItem(int32_t index) const
{
    return static_cast<IconItem*>(GetItem(kIcon, index));
}

void WrapperPaneBase::SetSelected(ItemType type, int32_t enabledItemIndex)
{
    for (PaneItem* item : m_itemList) {
        if (!item->IsType(type)) continue;
        item->Deselect();
        // Disabled items do not use up a number: with entries enabled, disabled, enabled, index 1
        // selects the third. Each item of the type is deselected first, so a negative index clears
        // the selection.
        if (item->IsEnabled() && enabledItemIndex-- == 0) item->Select();
    }
}

PaneItem* WrapperPaneBase::GetSelectedItem(ItemType type) const
{
    for (PaneItem* item : m_itemList) {
        if (item->IsType(type) && item->IsSelected()) return item;
    }
    return nullptr;
}

void WrapperPaneBase::SetItemText(ItemType type, int32_t n, const char16_t* text)
{
    if (TextBaseItem* const item = TextItemOf(GetItem(type, n))) item->SetText(text);
}

void WrapperPaneBase::SetItemFontSize(ItemType type, int32_t n, float size)
{
    if (TextBaseItem* const item = TextItemOf(GetItem(type, n))) item->SetFontSize(size);
}

void WrapperPaneBase::SetItemStyle(ItemType type, int32_t n, ItemStyle style)
{
    if (TextBaseItem* const item = TextItemOf(GetItem(type, n))) item->SetStyle(style);
}

void WrapperPaneBase::SetItemPos(ItemType type, int32_t n, const EVec2& pos)
{
    if (PaneItem* const item = GetItem(type, n)) item->SetPos(pos);
}

int32_t WrapperPaneBase::CalculateMenuWidthPixels() const
{
    float widest = 0.0f;
    for (PaneItem* item : m_itemList) {
        if (!item->IsType(kMenu)) continue;
        const float width = item->GetSizeX();
        if (width > widest) widest = width;
    }
    // Item widths are fractions of the screen width: 0.25 on a 640 pixel screen gives 160. Without
    // a graphics object the result is 0.
    const float screen = _pGfx ? float(_pGfx->GetScreenXSize()) : 0.0f;
    return ConsoleFloatToS32(widest * screen);
}

void WrapperPaneBase::SetBackgroundShader(uint32_t id)
{
    m_pBackground = _shaderman.AddRef(id, nullptr, 0);
}

void WrapperPaneBase::ReleaseBackgroundShader()
{
    if (m_pBackground) m_pBackground->DelRef();
    // Clearing the pointer keeps a second release, as from the destructor after Shutdown, from
    // dropping the reference twice.
    m_pBackground = nullptr;
}

void WrapperPaneBase::EnableDraw()
{
    m_flags |= kDrawEnabled;
    ShowEnabledButtons();
}

void WrapperPaneBase::DisableDraw()
{
    m_flags &= ~kDrawEnabled;
    HideEnabledButtons();
}

void WrapperPaneBase::SetButtonContext(const char* name)
{
    // The pointer is kept, not the characters, so the string must stay valid for as long as the
    // pane may make button calls.
    m_pContextName = name;
    m_iContextNameLen = name ? int32_t(std::strlen(name)) : 0;
}

void WrapperPaneBase::DrawBackground(ERC* rc)
{
    // Comes before the draw check, so waiting buttons are reset even while the pane is not drawn.
    ResetWaitingButtons();
    if (!IsDrawEnabled() || !m_pBackground) return;
    m_pBackground->Select(rc, 0);
    // The two opacities multiply: 0.5 for the picture and 0.5 for the pane give 0.25. Blending is
    // switched on for anything but exactly 1.0, and off again afterwards so that later drawing
    // does not inherit it.
    const float alpha = m_fBackgroundAlpha * m_fAlpha;
    if (alpha <= 0.0f) return;
    const bool blend = alpha != 1.0f;
    if (blend) rc->EnableRasterModes(kBackgroundBlendMode, 0);
    rc->Rect(m_vBackgroundTopLeft, m_vBackgroundBottomRight, _defULTextureCoord, _defLRTextureCoord,
             EVec4(1.0f, 1.0f, 1.0f, alpha), 0.0f);
    if (blend) rc->DisableRasterModes(kBackgroundBlendMode, 0);
}

void WrapperPaneBase::DrawItems(ERC* rc, bool before)
{
    if (!IsDrawEnabled() || m_fAlpha == 0.0f) return;
    for (PaneItem* item : m_itemList) {
        // One pass with true and one with false draw each item once, and list order holds only
        // within a pass.
        if (item->IsDrawBeforeKel() == before) item->Draw(rc, m_fAlpha);
    }
}

void WrapperPaneBase::CallButtonContext() const
{
    CallPaneButtonFunction("setButtonContext", 1, m_pContextName ? m_pContextName : "");
}

void WrapperPaneBase::ShowOrHideButtons(const char* function)
{
    // A pane without button bits makes no calls at all, not even the pair that sets and resets the
    // context.
    if (!(m_flags & kButtonBits)) return;
    CallButtonContext();
    for (int32_t i = 0; i < kButtonSlots; ++i) {
        // Slot i answers to bit 0x100 << i, so "alt1" in slot 2 needs 0x400. The slot must also
        // hold an enabled button.
        if (m_pButton[i] && m_pButton[i]->IsEnabled() && (m_flags & (0x100u << i)))
            CallPaneButtonFunction(function, 1, kButtonSlotNames[i]);
    }
    CallPaneButtonFunction("resetButtonContext", 0, nullptr);
}

void WrapperPaneBase::DestroyButtons()
{
    if (!(m_flags & kButtonBits)) return;
    CallButtonContext();
    for (int32_t i = 0; i < kButtonSlots; ++i) {
        m_pButton[i] = nullptr;
        // Goes by the flag bit alone, since the button object may already be deleted.
        if (m_flags & (0x100u << i)) CallPaneButtonFunction("destroyButton", 1, kButtonSlotNames[i]);
    }
    CallPaneButtonFunction("resetButtonContext", 0, nullptr);
}

void WrapperPaneBase::ResetWaitingButtons()
{
    for (int32_t i = 0; i < kButtonSlots; ++i) {
        ButtonItem* const button = m_pButton[i];
        if (!button || !(m_flags & (0x100u << i))) continue;
        // A reset waits until both coordinates have arrived; until then the button stays marked
        // and is tried again at the next DrawBackground.
        if (!button->IsWaitingToReset() || !button->IsGotKelPosX() || !button->IsGotKelPosY()) continue;
        CallButtonContext();
        CallPaneButtonFunction("resetButton", 1, kButtonSlotNames[i]);
        CallPaneButtonFunction("resetButtonContext", 0, nullptr);
        button->SetWaitingToReset(false);
    }
}

void DialogPaneBase::Startup()
{
    // The base call empties the list, so it must come before the title and body are added, and
    // other items belong after this Startup.
    WrapperPaneBase::Startup();
    m_pTitle = new TextItem;
    m_pBody = new TextItem;
    for (TextItem* item : {m_pTitle, m_pBody}) {
        item->SetStyle(kWhiteWithDropShadow);
        AddItem(item);
    }
}

void DialogPaneBase::Shutdown()
{
    WrapperPaneBase::Shutdown();
    // The list owned both items and the base call has deleted them, so the pointers are only
    // cleared.
    m_pTitle = m_pBody = nullptr;
}

BackgroundPane::BackgroundPane(int32_t paneId, int32_t iItemCntMax, int32_t iIconItems, int32_t iTextItems)
    : WrapperPaneBase(paneId, iItemCntMax)
{
    for (int32_t i = 0; i < iIconItems; ++i) AddItem(new IconItem);
    for (int32_t i = 0; i < iTextItems; ++i) AddItem(new TextItem);
}

MenuPane::MenuPane(int32_t paneId, int32_t iItemCntMax, int32_t iMenuItems, int32_t iButtonItems)
    : WrapperPaneBase(paneId, iItemCntMax)
{
    // Buttons are listed first although their count is the last parameter, so within a draw pass
    // they are drawn ahead of the menu entries.
    for (int32_t i = 0; i < iButtonItems; ++i) AddItem(new ButtonItem);
    for (int32_t i = 0; i < iMenuItems; ++i) AddItem(new MenuItem);
}

int32_t MenuPane::GetSelectedMenuItemValue() const
{
    const PaneItem* const item = GetSelectedItem(kMenu);
    return item ? item->GetValue() : -1;
}
