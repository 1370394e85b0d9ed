// LanguageSel: the language menu of every power-on, seven rows of a flag
// and the language's own name drawn with the pane toolkit. Up and down move
// the selection round the rows; A takes the row: the quick-data tables and
// the engine switch to its language and the language-dependent tables are
// read again. The game flow's language state owns it and goes on once it
// reports done. Application thread.
#pragma once

#include "common/base/core/ELocString.h"
#include "target/game/wrapper/Wrapper.h"

#include <cstdint>

class ERC;
class ERFont;
class ERQuickdata;

struct LanguageEntry {
    int32_t m_iLanguageIndex;
    int32_t m_qlangId;
    uint32_t m_shaderId;
    ELocString m_languageLabel;
};

class LanguageSel : public Wrapper {
public:
    static constexpr int32_t kNumLanguages = 7;
    static constexpr uint32_t kBackgroundShaderId = 0x7F5ABC2D;
    static constexpr uint32_t kHighlightShaderId = 0x39B9B2BF;
    static constexpr uint32_t kMoveSoundId = 0x0064AC15;
    static constexpr uint32_t kSelectSoundId = 0x374BDCEA;
    static constexpr uint32_t kButtonUp = 0x1000;
    static constexpr uint32_t kButtonDown = 0x4000;
    static constexpr uint32_t kButtonA = 0x40;
    // The highlight is the menu's first icon; the flags follow, row by row.
    static constexpr int32_t kHighlightIcon = 0;

    LanguageSel() : Wrapper("") {}
    ~LanguageSel() override;

    // Each row's label from the first "LanguageNames" row of the hub's
    // interface data. A row whose name lies past the list keeps an empty
    // label; without the table or with an empty list nothing changes.
    static void SetLanguageEntries();
    void Startup();
    void SetupMenuPane();
    void Reset();
    void Shutdown();
    // Nothing once done.
    void Update() override;
    void Draw(ERC* rc) override;

    void MakeMenuSelection(int32_t row);
    bool IsDone() const { return m_bDone; }
    bool IsMenuReady() const { return !m_bWaitingForShowMenu; }
    ERFont* GetFont() const { return m_pFont; }
    MenuPane* GetMenuPane() const { return m_pMenuPane; }
    int32_t GetCurrentItem() const { return m_iCurrentItem; }
    int32_t GetShowCount() const { return m_iShowMenu; }

    static LanguageEntry s_languageMenu[kNumLanguages];

private:
    void MenuPaneShow();
    void MenuPaneHide();
    void Select(int32_t row);

    ERQuickdata* m_pVoksUIData = nullptr;
    ERQuickdata* m_pPelmoUIData = nullptr;
    ERFont* m_pFont = nullptr;
    MenuPane* m_pMenuPane = nullptr;
    int32_t m_iShowMenu = 0;
    bool m_bWaitingForShowMenu = false;
    int32_t m_iCurrentItem = 0;
    int32_t m_iDefaultItem = 0;
    bool m_bDone = false;
};
