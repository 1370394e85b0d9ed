// The items a wrapper pane holds, and their kinds and styles. PaneItem is
// the base of every item: a type, flags, the owner's value, a position and
// a size that the kind may measure. The text kinds (TextItem, MenuItem,
// ButtonItem) each own a text block and take the wrapper's default font,
// size and style of their kind when they are made; a selected one is drawn
// larger and, unless it is not selectable, in the selected colour. Items
// are made by the screens and deleted by the pane that lists them.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/app/SharedConstants.h"
#include "target/game/wrapper/TextBlock.h"

#include <cstdint>

class ERC;
class ERFont;

enum ItemType : int32_t { kText = 0, kMenu = 1, kButton = 2, kIcon = 3, kItemTypeMax = 4 };

enum ItemStyle : int32_t {
    kWhite = 0,
    kDarkBlue = 1,
    kLightBlue = 2,
    kDarkGrey = 3,
    kLightGrey = 4,
    kWhiteWithDropShadow = 5,
    kYellowWithDropShadow = 6,
    kNotSelectable = 7,
    kNormalMenuText = 8,
    kSelectedMenuText = 9,
    kItemStyleMax = 10,
};

struct ItemStyleRow {
    EVec4 color;
    bool dropShadow;
};

// Constant from the start, so no item ever sees the colours unset.
inline constexpr ItemStyleRow s_style[kItemStyleMax] = {
    {_WHITE, false},     {_BLUEBLACK, false}, {_BLUE, false}, {_DK_GREAY, false}, {_LT_GREAY, false},
    {_WHITE, true},      {_YELLOW, true},     {_BLUE, false}, {_WHITE, false},    {_ORANGE, false},
};

class PaneItem {
public:
    static constexpr uint32_t kEnabled = 0x1;
    static constexpr uint32_t kDirtySize = 0x2;
    static constexpr uint32_t kSelected = 0x4;
    static constexpr uint32_t kDrawBeforeKel = 0x8;
    static constexpr uint32_t kWaitingToReset = 0x800000;
    static constexpr uint32_t kGotKelPosX = 0x1000000;
    static constexpr uint32_t kGotKelPosY = 0x2000000;

    explicit PaneItem(ItemType type) : m_itemType(type) {}
    PaneItem(const PaneItem&) = delete;
    PaneItem& operator=(const PaneItem&) = delete;
    virtual ~PaneItem() = default;

    virtual void Startup() {}
    virtual void Shutdown() {}
    virtual void Reset() { m_flags = kEnabled; }
    virtual void CalculateSize() {}
    virtual void Draw(ERC* /*rc*/, float /*alpha*/) {}
    virtual void SetPos(const EVec2& pos) { m_vPos = pos; }
    virtual EVec2& GetPos() { return m_vPos; }
    virtual void SetPosX(float x) { m_vPos.x = x; }
    virtual float GetPosX() const { return m_vPos.x; }
    virtual void SetPosY(float y) { m_vPos.y = y; }
    virtual float GetPosY() const { return m_vPos.y; }
    virtual void SetSize(const EVec2& size);
    // The three size reads measure first.
    virtual EVec2& GetSize();
    virtual void SetSizeX(float x);
    virtual float GetSizeX();
    virtual void SetSizeY(float y);
    virtual float GetSizeY();

    void Enable(bool on) { SetFlag(kEnabled, on); }
    bool IsEnabled() const { return m_flags & kEnabled; }
    void Select() { m_flags |= kSelected; }
    void Deselect() { m_flags &= ~kSelected; }
    bool IsSelected() const { return m_flags & kSelected; }
    bool IsType(ItemType type) const { return m_itemType == type; }
    ItemType GetType() const { return m_itemType; }
    void SetValue(int32_t value) { m_iValue = value; }
    int32_t GetValue() const { return m_iValue; }
    void SetDirtySize(bool on) { SetFlag(kDirtySize, on); }
    bool IsDirtySize() const { return m_flags & kDirtySize; }
    void SetDrawBeforeKel(bool on) { SetFlag(kDrawBeforeKel, on); }
    bool IsDrawBeforeKel() const { return m_flags & kDrawBeforeKel; }
    void SetWaitingToReset(bool on) { SetFlag(kWaitingToReset, on); }
    bool IsWaitingToReset() const { return m_flags & kWaitingToReset; }
    bool IsGotKelPosX() const { return m_flags & kGotKelPosX; }
    bool IsGotKelPosY() const { return m_flags & kGotKelPosY; }

protected:
    void SetFlag(uint32_t bit, bool on) { m_flags = on ? m_flags | bit : m_flags & ~bit; }

    ItemType m_itemType;
    uint32_t m_flags = kEnabled;
    int32_t m_iValue = 0;
    EVec2 m_vPos{0.0f, 0.0f};
    EVec2 m_vSize{0.0f, 0.0f};
};

// An item whose position is its text block's anchor and whose size is the
// text's measured size.
class TextBaseItem : public PaneItem {
public:
    static constexpr float kLineGap = 0.00223f;
    static constexpr float kSelectedScale = 1.178f;

    explicit TextBaseItem(ItemType type);

    void Startup() override;
    void CalculateSize() override;
    void Draw(ERC* rc, float alpha) override;
    void SetPos(const EVec2& pos) override { m_textBlock.SetPos(pos); }
    EVec2& GetPos() override { return m_textBlock.GetPos(); }
    void SetPosX(float x) override { m_textBlock.SetPosX(x); }
    float GetPosX() const override { return m_textBlock.GetPos().x; }
    void SetPosY(float y) override { m_textBlock.SetPosY(y); }
    float GetPosY() const override { return m_textBlock.GetPos().y; }

    virtual void SetColor(const EVec4& color) { m_textBlock.SetColor(color); }
    virtual EVec4* GetColor() { return m_textBlock.GetColor(); }
    virtual void SetAlpha(float alpha) { m_textBlock.SetAlpha(alpha); }
    virtual float GetAlpha() const { return m_textBlock.GetAlpha(); }
    virtual void SetShadowAlpha(float alpha) { m_textBlock.SetShadowAlpha(alpha); }
    virtual float GetShadowAlpha() const { return m_textBlock.GetShadowAlpha(); }
    virtual void SetShadowSize(float size) { m_textBlock.SetShadowSize(size); }
    virtual float GetShadowSize() const { return m_textBlock.GetShadowSize(); }

    // A null text changes nothing; the item keeps only the pointer.
    void SetText(const char16_t* text);
    // The row's colour, its alpha included, and its drop shadow.
    void SetStyle(ItemStyle style);
    ItemStyle GetStyle() const { return m_itemStyle; }
    void SetFont(ERFont* font);
    void SetFontSize(float size);
    float GetFontSize() const { return m_textBlock.GetFontSize(); }
    TextBlock& GetTextBlock() { return m_textBlock; }

protected:
    TextBlock m_textBlock;
    ItemStyle m_itemStyle = kWhite;
};

// The three text kinds differ only in the wrapper's defaults they take.
class TextItem : public TextBaseItem {
public:
    TextItem();
    void Startup() override;
};

class MenuItem : public TextBaseItem {
public:
    MenuItem();
    void Startup() override;
};

class ButtonItem : public TextBaseItem {
public:
    ButtonItem();
    void Startup() override;
};
