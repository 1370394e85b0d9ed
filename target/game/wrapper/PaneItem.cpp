/*
 * Keeps an item's size in step with what it shows. A size read calls CalculateSize first; the text
 * kinds then ask their text block, which measures again only when its text, font or font size was
 * set since, and store the answer through SetSize. The constructors run Startup and then Reset, so
 * a text item has its font, size and style as soon as it is made.
 */
#include "target/game/wrapper/PaneItem.h"

#include "target/game/wrapper/Wrapper.h"

void PaneItem::SetSize(const EVec2& size)
{
    m_vSize = size;
    SetDirtySize(false);
}

EVec2& PaneItem::GetSize()
{
    CalculateSize();
    return m_vSize;
}

void PaneItem::SetSizeX(float x)
{
    // On a text item the next size read measures over this value.
    m_vSize.x = x;
    SetDirtySize(false);
}

float PaneItem::GetSizeX()
{
    return GetSize().x;
}

void PaneItem::SetSizeY(float y)
{
    m_vSize.y = y;
    SetDirtySize(false);
}

float PaneItem::GetSizeY()
{
    return GetSize().y;
}

TextBaseItem::TextBaseItem(ItemType type) : PaneItem(type)
{
    TextBaseItem::Startup();
    TextBaseItem::Reset();
}

void TextBaseItem::Startup()
{
    m_textBlock.SetFont(Wrapper::GetDefaultFont());
    m_textBlock.SetXPosCentered(true);
    m_textBlock.SetYPosCentered(true);
    m_textBlock.SetCenterJustify();
    m_textBlock.SetVerticalCenter(true);
    m_textBlock.SetLineGap(kLineGap);
}

void TextBaseItem::CalculateSize()
{
    SetSize(m_textBlock.GetActualSize());
}

void TextBaseItem::Draw(ERC* rc, float alpha)
{
    if (!IsEnabled()) return;
    // Style and size are kept aside because the selected look is written into the block itself:
    // without putting the size back, 1 would grow to 1.178, then 1.388, frame after frame.
    const ItemStyle style = m_itemStyle;
    const float size = GetFontSize();
    const bool selected = IsSelected();
    if (selected) {
        SetFontSize(size * kSelectedScale);
        if (style != kNotSelectable) SetStyle(kSelectedMenuText);
    }
    m_textBlock.DrawText(rc, alpha);
    // Both size changes mark the block stale: a selected item is measured
    // again every frame.
    if (selected) {
        SetFontSize(size);
        SetStyle(style);
    }
}

void TextBaseItem::SetText(const char16_t* text)
{
    if (!text) return;
    m_textBlock.SetText(text);
    SetDirtySize(true);
}

void TextBaseItem::SetStyle(ItemStyle style)
{
    // An unknown style keeps the block's colour: the table has no row for it.
    m_itemStyle = style;
    if (style < 0 || style >= kItemStyleMax) return;
    // Colour and shadow do not enter the measuring, so nothing is marked stale here.
    m_textBlock.SetColor(s_style[style].color);
    m_textBlock.SetDropShadow(s_style[style].dropShadow);
}

void TextBaseItem::SetFont(ERFont* font)
{
    m_textBlock.SetFont(font);
    SetDirtySize(true);
}

void TextBaseItem::SetFontSize(float size)
{
    m_textBlock.SetFontSize(size);
    SetDirtySize(true);
}

TextItem::TextItem() : TextBaseItem(kText)
{
    TextItem::Startup();
    TextItem::Reset();
}

void TextItem::Startup()
{
    TextBaseItem::Startup();
    // Read once: changing the wrapper's default later leaves this item as it is.
    SetStyle(Wrapper::GetDefaultTextStyle());
    SetFontSize(Wrapper::GetDefaultTextFontSize());
}

MenuItem::MenuItem() : TextBaseItem(kMenu)
{
    MenuItem::Startup();
    MenuItem::Reset();
}

void MenuItem::Startup()
{
    TextBaseItem::Startup();
    SetStyle(Wrapper::GetDefaultMenuStyle());
    SetFontSize(Wrapper::GetDefaultMenuFontSize());
}

ButtonItem::ButtonItem() : TextBaseItem(kButton)
{
    ButtonItem::Startup();
    // As in the two kinds above, Reset leaves only the enabled flag, so the stale mark from
    // SetFontSize goes; the block's own dirty flag still brings the measuring about.
    ButtonItem::Reset();
}

void ButtonItem::Startup()
{
    TextBaseItem::Startup();
    SetStyle(Wrapper::GetDefaultButtonStyle());
    SetFontSize(Wrapper::GetDefaultButtonFontSize());
}
