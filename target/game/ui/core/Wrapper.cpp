/*
 * Draws and owns a list of panes made of pictures and texts. A Wrapper passes each frame's update
 * and draw to its panes in the order they were added, and deletes them in Shutdown. Panes take
 * their shader references through TakePaneShader and give them back through LetPaneShaderGo; fonts
 * are only borrowed.
 */
#include "target/game/ui/core/Wrapper.h"

#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"

namespace {

ERShader* TakePaneShader(uint32_t id)
{
    return id ? static_cast<ERShader*>(_shaderman.AddRef(id, nullptr, 0)) : nullptr;
}

void LetPaneShaderGo(ERShader*& shader)
{
    if (shader) shader->DelRef();
    shader = nullptr;
}

}  // namespace

WrapperPaneBase::~WrapperPaneBase()
{
    LetPaneShaderGo(m_pBackground);
}

void WrapperPaneBase::SetBackgroundShader(uint32_t id)
{
    LetPaneShaderGo(m_pBackground);
    // Kept even when no shader comes back, so GetBackgroundShaderId tells what was asked for, not
    // what is drawn.
    m_backgroundId = id;
    m_pBackground = TakePaneShader(id);
}

void WrapperPaneBase::DrawPicture(ERC* rc, ERShader* shader, const EVec2& upperLeft, const EVec2& lowerRight,
                                  float alpha)
{
    if (!shader) return;
    shader->Select(rc, 0);
    rc->Rect(upperLeft, lowerRight, EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec4(1.0f, 1.0f, 1.0f, alpha), 0.0f);
}

void WrapperPaneBase::Draw(ERC* rc)
{
    if (!rc || !m_bDrawEnabled) return;
    DrawPicture(rc, m_pBackground, m_vUpperLeft, m_vLowerRight, m_fAlpha);
}

MenuPane::MenuPane(int32_t a, int32_t b, int32_t c, int32_t d)
    : WrapperPaneBase(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f)), m_layout{a, b, c, d}
{
}

MenuPane::~MenuPane()
{
    // The background's reference is let go by the base destructor, which runs after this one.
    for (IconItem& icon : m_iconItems) LetPaneShaderGo(icon.shader);
}

void MenuPane::AddMenuItem(int32_t value, const char16_t* text, ERFont* font, float size, const EVec2& pos,
                           bool enabled)
{
    m_menuItems.push_back({value, text ? std::u16string(text) : std::u16string(), font, size, pos, enabled});
}

// The stored shader pointer stands for one reference, dropped in the destructor; copying an
// IconItem does not add another.
void MenuPane::AddIconItem(int32_t value, uint32_t shaderId, const EVec2& pos, const EVec2& size, float alpha)
{
    m_iconItems.push_back({value, shaderId, TakePaneShader(shaderId), pos, size, alpha});
}

// The pointer goes stale when AddMenuItem makes the vector grow.
const MenuPane::MenuItem* MenuPane::GetMenuItem(int32_t i) const
{
    return i >= 0 && i < GetMenuItemCount() ? &m_menuItems[size_t(i)] : nullptr;
}

MenuPane::IconItem* MenuPane::GetIconItem(int32_t i)
{
    return i >= 0 && i < GetIconItemCount() ? &m_iconItems[size_t(i)] : nullptr;
}

// Only the range is checked, so a disabled item can be selected.
void MenuPane::SetSelectedMenuItem(int32_t i)
{
    m_selectedMenuItem = GetMenuItem(i) ? i : -1;
}

void MenuPane::SetSelectedIconItem(int32_t i)
{
    m_selectedIconItem = GetIconItem(i) ? i : -1;
}

int32_t MenuPane::GetSelectedMenuItemValue() const
{
    const MenuItem* const item = GetMenuItem(m_selectedMenuItem);
    return item ? item->value : -1;
}

float MenuPane::GetMenuWidthPixels() const
{
    float widest = 0.0f;
    for (const MenuItem& item : m_menuItems) {
        if (!item.font || item.text.empty()) continue;
        // Measuring leaves the font at this size, so Draw has to set its own for each item.
        item.font->SetSize(item.size, 1.0f, true);
        const float w = item.font->GetStringSize(item.text.c_str()).x;
        if (w > widest) widest = w;
    }
    return widest;
}

void MenuPane::Draw(ERC* rc)
{
    if (!rc || !IsDrawEnabled()) return;
    WrapperPaneBase::Draw(rc);
    for (const IconItem& icon : m_iconItems) {
        DrawPicture(rc, icon.shader, icon.pos, EVec2(icon.pos.x + icon.size.x, icon.pos.y + icon.size.y),
                    icon.alpha * GetAlpha());
    }
    for (const MenuItem& item : m_menuItems) {
        if (!item.font || item.text.empty()) continue;
        item.font->Select(rc);
        // Colour and size are set for each item because items may share a font. A disabled item
        // gets half the pane's alpha: 0.8 gives 0.4.
        item.font->SetColor(EVec4(1.0f, 1.0f, 1.0f, item.enabled ? GetAlpha() : 0.5f * GetAlpha()));
        item.font->SetSize(item.size, 1.0f, true);
        // The pane lays out in screen fractions, as its pictures are drawn.
        item.font->Draw(rc, item.text.c_str(), item.pos, E_FAX_LEFT, E_FAY_TOP, nullptr, nullptr, E_MATTYPE_APPLYCHAR,
                        nullptr, true);
    }
}

Wrapper::~Wrapper()
{
    // Inside a destructor this runs Wrapper's own Shutdown, not a derived class's override.
    Shutdown();
}

void Wrapper::Shutdown()
{
    for (WrapperPaneBase* pane : m_panes) delete pane;
    // Emptied so that a second call, such as the destructor's after an explicit Shutdown, deletes
    // nothing twice.
    m_panes.clear();
    m_pFont = nullptr;
    m_bStarted = false;
}

void Wrapper::WrapperUpdate()
{
    for (WrapperPaneBase* pane : m_panes) pane->Update();
}

void Wrapper::WrapperDraw(ERC* rc)
{
    if (!rc) return;
    for (WrapperPaneBase* pane : m_panes) pane->Draw(rc);
}

// Shutdown deletes the pane, so it must come from new and be added only once. Null is ignored.
void Wrapper::AddPane(WrapperPaneBase* pane)
{
    if (pane) m_panes.push_back(pane);
}
