// Wrapper: the root of a screen the game draws itself, without a movie. It
// owns a list of panes and draws the visible ones each frame in two passes:
// first every pane's background and the items drawn before the movies,
// then the other items. The default font, sizes and styles shared by all
// wrappers are read by each item as it is made, so a screen sets them
// before it builds its panes. The boot screens and the language menu own
// one; the stored message handler is taken off the viewer at shut-down.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"
#include "target/game/wrapper/WrapperPane.h"

#include <vector>

class ERC;
class ERFont;

class Wrapper : public UIObjectBase {
public:
    explicit Wrapper(const char* assetName) : m_pAssetName(assetName) {}
    ~Wrapper() override { WrapperShutdown(); }

    void WrapperStartup(UIObjectBase* handler) { m_pMsgHandler = handler; }
    // Shuts down and deletes the panes.
    void WrapperShutdown();
    void WrapperReset() {}
    void WrapperUpdate() {}
    void WrapperRestoreMessageHandler() {}
    void WrapperRemoveMessageHandler() {}

    // The wrapper takes the pane unless it holds it already.
    void AddPane(WrapperPaneBase* pane);
    WrapperPaneBase* FindPane(const WrapperPaneBase* pane) const;
    const std::vector<WrapperPaneBase*>& GetPaneList() const { return m_paneList; }
    // Nothing without a context.
    void WrapperDraw(ERC* rc);

    void SetUsesKel(bool on) { m_bUsesKel = on; }
    bool UsesKel() const { return m_bUsesKel; }
    bool IsDrawOverKel() const { return m_bDrawOverKel; }
    const char* GetAssetName() const { return m_pAssetName; }
    UIObjectBase* GetMsgHandler() const { return m_pMsgHandler; }

    static void SetDefaultFont(ERFont* font) { s_pDefaultFont = font; }
    static ERFont* GetDefaultFont() { return s_pDefaultFont; }
    static void SetDefaultTextFontSize(float size) { s_fDefaultTextFontSize = size; }
    static float GetDefaultTextFontSize() { return s_fDefaultTextFontSize; }
    static void SetDefaultMenuFontSize(float size) { s_fDefaultMenuFontSize = size; }
    static float GetDefaultMenuFontSize() { return s_fDefaultMenuFontSize; }
    static void SetDefaultButtonFontSize(float size) { s_fDefaultButtonFontSize = size; }
    static float GetDefaultButtonFontSize() { return s_fDefaultButtonFontSize; }
    static void SetDefaultTextStyle(ItemStyle style) { s_defaultTextStyle = style; }
    static ItemStyle GetDefaultTextStyle() { return s_defaultTextStyle; }
    static void SetDefaultButtonStyle(ItemStyle style) { s_defaultButtonStyle = style; }
    static ItemStyle GetDefaultButtonStyle() { return s_defaultButtonStyle; }
    static void SetDefaultMenuStyle(ItemStyle style) { s_defaultMenuStyle = style; }
    static ItemStyle GetDefaultMenuStyle() { return s_defaultMenuStyle; }

private:
    static inline ERFont* s_pDefaultFont = nullptr;
    static inline float s_fDefaultTextFontSize = 0.0f;
    static inline float s_fDefaultMenuFontSize = 0.0f;
    static inline float s_fDefaultButtonFontSize = 0.0f;
    static inline ItemStyle s_defaultTextStyle = kWhite;
    static inline ItemStyle s_defaultButtonStyle = kWhite;
    static inline ItemStyle s_defaultMenuStyle = kWhite;

    const char* m_pAssetName;
    UIObjectBase* m_pMsgHandler = nullptr;
    std::vector<WrapperPaneBase*> m_paneList;
    bool m_bUsesKel = true;
    bool m_bDrawOverKel = true;
};
