// The movie-free pane toolkit the boot screens draw with. A Wrapper owns a
// list of panes, drawn in the order added, with a default font and the
// default sizes and styles of its items; it has a message handler that its
// owner removes while the panes must not answer input. A pane draws its
// background picture as a rectangle over its area; a MenuPane adds icon
// and text items with a selected item. Until the interface framework lands
// this is the least of it: no layout, no input of its own, no movies.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>
#include <string>
#include <vector>

class ERC;
class ERFont;
class ERShader;

class WrapperPaneBase {
public:
    WrapperPaneBase(const EVec2& upperLeft, const EVec2& lowerRight)
        : m_vUpperLeft(upperLeft), m_vLowerRight(lowerRight)
    {
    }
    WrapperPaneBase(const WrapperPaneBase&) = delete;
    WrapperPaneBase& operator=(const WrapperPaneBase&) = delete;
    virtual ~WrapperPaneBase();

    // Lets the previous picture go and references the new one; id 0 leaves
    // none. A picture the shader manager cannot give is not drawn.
    void SetBackgroundShader(uint32_t id);
    void ReleaseBackgroundShader() { SetBackgroundShader(0); }
    uint32_t GetBackgroundShaderId() const { return m_backgroundId; }
    void SetAlpha(float alpha) { m_fAlpha = alpha; }
    float GetAlpha() const { return m_fAlpha; }
    void EnableDraw(bool on) { m_bDrawEnabled = on; }
    bool IsDrawEnabled() const { return m_bDrawEnabled; }

    virtual void Update() {}
    // Nothing without a context or while drawing is off.
    virtual void Draw(ERC* rc);

protected:
    static void DrawPicture(ERC* rc, ERShader* shader, const EVec2& upperLeft, const EVec2& lowerRight, float alpha);

    EVec2 m_vUpperLeft;
    EVec2 m_vLowerRight;

private:
    ERShader* m_pBackground = nullptr;
    uint32_t m_backgroundId = 0;
    float m_fAlpha = 1.0f;
    bool m_bDrawEnabled = true;
};

// A picture over the whole screen.
class BackgroundPane : public WrapperPaneBase {
public:
    BackgroundPane() : WrapperPaneBase(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f)) {}
};

// A vertical menu: text items that can be selected and icon items beside
// them, each with the value its owner gave it.
class MenuPane : public WrapperPaneBase {
public:
    struct MenuItem {
        int32_t value = 0;
        std::u16string text;
        ERFont* font = nullptr;
        float size = 0.0f;
        EVec2 pos;
        bool enabled = true;
    };
    struct IconItem {
        int32_t value = 0;
        uint32_t shaderId = 0;
        ERShader* shader = nullptr;
        EVec2 pos;
        EVec2 size;
        float alpha = 1.0f;
    };

    // The four numbers are the framework's layout arguments; the least form
    // keeps them for its owner and lays out nothing itself.
    MenuPane(int32_t a, int32_t b, int32_t c, int32_t d);
    ~MenuPane() override;

    // A null text is an empty label.
    void AddMenuItem(int32_t value, const char16_t* text, ERFont* font, float size, const EVec2& pos, bool enabled);
    void AddIconItem(int32_t value, uint32_t shaderId, const EVec2& pos, const EVec2& size, float alpha);
    int32_t GetMenuItemCount() const { return int32_t(m_menuItems.size()); }
    int32_t GetIconItemCount() const { return int32_t(m_iconItems.size()); }
    // Null outside the lists.
    const MenuItem* GetMenuItem(int32_t i) const;
    IconItem* GetIconItem(int32_t i);

    // An index outside the list selects nothing (-1).
    void SetSelectedMenuItem(int32_t i);
    void SetSelectedIconItem(int32_t i);
    int32_t GetSelectedMenuItem() const { return m_selectedMenuItem; }
    int32_t GetSelectedIconItem() const { return m_selectedIconItem; }
    // The selected item's value, -1 without a selection.
    int32_t GetSelectedMenuItemValue() const;

    void SetButtonContext(const char* context) { m_buttonContext = context ? context : ""; }
    const std::string& GetButtonContext() const { return m_buttonContext; }
    // The widest item text at its font and size, in 640-wide pixels; 0
    // without texts or fonts.
    float GetMenuWidthPixels() const;
    void SetMenuWidth(float pixels) { m_fMenuWidth = pixels; }
    float GetMenuWidth() const { return m_fMenuWidth; }

    // The background, the icons, then the texts.
    void Draw(ERC* rc) override;

private:
    int32_t m_layout[4];
    std::vector<MenuItem> m_menuItems;
    std::vector<IconItem> m_iconItems;
    int32_t m_selectedMenuItem = -1;
    int32_t m_selectedIconItem = -1;
    std::string m_buttonContext;
    float m_fMenuWidth = 0.0f;
};

class Wrapper {
public:
    explicit Wrapper(const char* name) : m_name(name ? name : "") {}
    Wrapper(const Wrapper&) = delete;
    Wrapper& operator=(const Wrapper&) = delete;
    // Deletes the panes still held.
    virtual ~Wrapper();

    virtual void Startup() { m_bStarted = true; }
    // Deletes the panes and drops the font.
    virtual void Shutdown();
    // The message handler back; the panes stay.
    virtual void Reset() { m_bHasMessageHandler = true; }

    // One frame of the panes.
    void WrapperUpdate();
    // The panes in order; nothing without a context.
    void WrapperDraw(ERC* rc);

    // The wrapper takes the pane.
    void AddPane(WrapperPaneBase* pane);
    int32_t GetPaneCount() const { return int32_t(m_panes.size()); }

    void SetFont(ERFont* font) { m_pFont = font; }
    ERFont* GetDefaultFont() const { return m_pFont; }
    void SetDefaultFontSizes(float text, float menu, float button)
    {
        m_fTextSize = text;
        m_fMenuSize = menu;
        m_fButtonSize = button;
    }
    void SetDefaultItemStyles(int32_t text, int32_t menu, int32_t button)
    {
        m_textStyle = text;
        m_menuStyle = menu;
        m_buttonStyle = button;
    }
    float GetDefaultMenuFontSize() const { return m_fMenuSize; }
    int32_t GetDefaultMenuStyle() const { return m_menuStyle; }

    void SetUsesKel(bool on) { m_bUsesKel = on; }
    bool UsesKel() const { return m_bUsesKel; }
    void RestoreMessageHandler() { m_bHasMessageHandler = true; }
    void RemoveMessageHandler() { m_bHasMessageHandler = false; }
    bool HasMessageHandler() const { return m_bHasMessageHandler; }
    bool IsStarted() const { return m_bStarted; }
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
    std::vector<WrapperPaneBase*> m_panes;
    ERFont* m_pFont = nullptr;
    float m_fTextSize = 0.0f;
    float m_fMenuSize = 0.0f;
    float m_fButtonSize = 0.0f;
    int32_t m_textStyle = 0;
    int32_t m_menuStyle = 0;
    int32_t m_buttonStyle = 0;
    bool m_bUsesKel = true;
    bool m_bHasMessageHandler = true;
    bool m_bStarted = false;
};
