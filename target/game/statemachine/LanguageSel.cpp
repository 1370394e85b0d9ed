/*
 * Builds the language menu from a static table, moves a highlight through it with the controllers
 * and switches the game to the row taken. Startup takes references to the tables and the font,
 * fills the labels and builds the pane; Reset shows it, and Update works it until a choice sets
 * the done flag. Icons are found again by position, so Select relies on the order in which
 * SetupMenuPane adds them. Shutdown gives the references back and empties the labels, which all
 * menus share.
 */
#include "target/game/statemachine/LanguageSel.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/ngc/ENgcDvdMessages.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/HubTables.h"
#include "target/game/hub/UIStringTables.h"
#include "target/game/statemachine/BootPictures.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/wrapper/IconItem.h"

namespace {

constexpr float kFirstRowX = 0.25f;
constexpr float kFirstRowY = 0.15f;
constexpr float kRowHeight = 0.08f;
constexpr float kFlagWidth = 0.06f;
constexpr float kLabelX = 0.43f;
constexpr float kLabelSize = 16.0f;
// The tables whose texts follow the chosen language.
constexpr uint32_t kLanguageTables[] = {EGlobal::kUiDataID, EGlobal::kPelmoUiDataID, EGlobal::kDOVQuickdataID};

// Rows are evenly spaced: row 0 lies at 0.15 and row 6 at 0.15 + 6 * 0.08 = 0.63. A row's label
// and flag share this value, and the highlight copies it from the flag.
float LanguageRowY(int32_t row)
{
    return kFirstRowY + kRowHeight * float(row);
}

// Merges the new presses of all controllers into one mask, so any of them can work the menu;
// without a controller manager the mask is 0 and no row changes.
uint32_t NewlyPressedButtons()
{
    uint32_t pressed = 0;
    if (!_pCtrlMan) return pressed;
    for (uint32_t i = 0; i < _pCtrlMan->GetControllerCount(); ++i) {
        if (const EController* const c = _pCtrlMan->GetController(i))
            pressed |= c->GetBtnPressedMask(EController::kNoFilter);
    }
    return pressed;
}

}  // namespace

// The flag pictures are the disc's; each row's is its own.
LanguageEntry LanguageSel::s_languageMenu[kNumLanguages] = {
    {1, 0, 0x6C616E00, {}}, {3, 2, 0x6C616E01, {}}, {2, 1, 0x6C616E02, {}},   {4, 4, 0x6C616E03, {}},
    {5, 3, 0x6C616E04, {}}, {6, 5, 0x6C616E05, {}}, {13, 11, 0x6C616E06, {}},
};

LanguageSel::~LanguageSel()
{
    Shutdown();
}

void LanguageSel::SetLanguageEntries()
{
    const LanguageNames first = FirstHubRow<LanguageNames>(GetULMGlobals()->m_pUiData, "LanguageNames");
    if (first.IsNull()) return;
    const VECTOR<ELocString> names = first.languageName();
    if (names.empty()) return;
    for (LanguageEntry& entry : s_languageMenu) {
        // m_qlangId indexes the name list and is not the row: the last row has 11, so it gets a
        // label only from a list of at least 12 names.
        const bool listed = entry.m_qlangId >= 0 && uint32_t(entry.m_qlangId) < names.size();
        entry.m_languageLabel = listed ? names[uint32_t(entry.m_qlangId)] : ELocString();
    }
}

void LanguageSel::Startup()
{
    m_pVoksUIData = static_cast<ERQuickdata*>(_quickdataman.AddRef(EGlobal::kUiDataID));
    m_pPelmoUIData = static_cast<ERQuickdata*>(_quickdataman.AddRef(EGlobal::kPelmoUiDataID));
    // The labels must be filled before SetupMenuPane, which hands their text to the menu items.
    SetLanguageEntries();
    m_pFont = static_cast<ERFont*>(_fontman.AddRef(EGlobal::GetGameFontID()));
    SetDefaultFont(m_pFont);
    SetDefaultTextFontSize(14.0f);
    SetDefaultMenuFontSize(kLabelSize);
    SetDefaultButtonFontSize(18.0f);
    SetDefaultTextStyle(kWhiteWithDropShadow);
    SetDefaultMenuStyle(kNormalMenuText);
    SetDefaultButtonStyle(kWhiteWithDropShadow);
    m_pMenuPane = new MenuPane(0, 9, 0, 0);
    AddPane(m_pMenuPane);
    SetupMenuPane();
    m_pMenuPane->SetButtonContext("lang");
    // Comes after SetupMenuPane so that the items are in the pane when it is measured.
    m_pMenuPane->SetMenuWidth(float(m_pMenuPane->CalculateMenuWidthPixels()));
    m_iCurrentItem = m_iDefaultItem = 0;
    Select(0);
}

void LanguageSel::SetupMenuPane()
{
    m_pMenuPane->SetBackgroundShader(kBackgroundShaderId);
    const auto addIcon = [this](int32_t value, uint32_t shaderId, const EVec2& pos, const EVec2& size) {
        IconItem* const icon = new IconItem;
        icon->SetValue(value);
        icon->SetShader(shaderId);
        icon->SetPos(pos);
        icon->SetSize(size);
        icon->SetDrawBeforeKel(true);
        m_pMenuPane->AddItem(icon);
        return icon;
    };
    // Must be the first icon added: Select takes icon 0 as the highlight and icon row + 1 as the
    // flag, so row 2 has its flag at icon 3.
    addIcon(7, kHighlightShaderId, EVec2(0.38f, kFirstRowY), EVec2(0.378f, kRowHeight))->SetAlpha(0.1f);
    for (int32_t i = 0; i < kNumLanguages; ++i) {
        const LanguageEntry& entry = s_languageMenu[i];
        const float y = LanguageRowY(i);
        MenuItem* const label = new MenuItem;
        // The value is the row; Update reads it back on A and MakeMenuSelection uses it as the
        // table index.
        label->SetValue(i);
        label->SetText(entry.m_languageLabel.c_str());
        label->SetFont(m_pFont);
        label->SetFontSize(kLabelSize);
        label->SetPos(EVec2(kLabelX, y));
        label->Enable(true);
        label->SetDrawBeforeKel(true);
        m_pMenuPane->AddItem(label);
        addIcon(i, entry.m_shaderId, EVec2(kFirstRowX, y), EVec2(kFlagWidth, kRowHeight));
    }
    SetUsesKel(false);
}

void LanguageSel::Reset()
{
    // Starts the count afresh: MenuPaneShow below brings it to 1, and the hide after a choice
    // takes it back to 0.
    m_iShowMenu = 0;
    WrapperReset();
    MenuPaneShow();
    m_bWaitingForShowMenu = false;
    m_bDone = false;
}

// The destructor runs this too, so it may come twice; the pointers are cleared after release so
// that no reference is given back a second time.
void LanguageSel::Shutdown()
{
    for (LanguageEntry& entry : s_languageMenu) entry.m_languageLabel = ELocString();
    // No later item may be made with a font this menu let go.
    if (GetDefaultFont() == m_pFont) SetDefaultFont(nullptr);
    if (m_pFont) m_pFont->DelRef();
    if (m_pVoksUIData) m_pVoksUIData->DelRef();
    if (m_pPelmoUIData) m_pPelmoUIData->DelRef();
    m_pFont = nullptr;
    m_pVoksUIData = m_pPelmoUIData = nullptr;
    WrapperShutdown();
    m_pMenuPane = nullptr;
}

void LanguageSel::MenuPaneShow()
{
    ++m_iShowMenu;
    WrapperRestoreMessageHandler();
    if (m_pMenuPane) m_pMenuPane->EnableDraw();
}

void LanguageSel::MenuPaneHide()
{
    --m_iShowMenu;
    if (m_pMenuPane) m_pMenuPane->DisableDraw();
    WrapperRemoveMessageHandler();
}

// The pane's selected text, its flag (the highlight comes first) and the
// highlight's row follow the row.
void LanguageSel::Select(int32_t row)
{
    m_iCurrentItem = row;
    if (!m_pMenuPane) return;
    m_pMenuPane->SetSelectedMenuItem(row);
    m_pMenuPane->SetSelected(kIcon, row + 1);
    IconItem* const highlight = m_pMenuPane->GetIconItem(kHighlightIcon);
    const IconItem* const flag = m_pMenuPane->GetIconItem(row + 1);
    if (highlight && flag) highlight->SetPosY(flag->GetPosY());
}

void LanguageSel::Update()
{
    if (m_bDone || !m_pMenuPane) return;
    WrapperUpdate();
    const uint32_t pressed = NewlyPressedButtons();
    const int32_t row = m_iCurrentItem;
    // At most one action per call, up before down before A. The row wraps at both ends: up from 0
    // goes to 6, down from 6 to 0.
    if (pressed & kButtonUp) {
        UIAUDIO::Instance()->PlaySound(kMoveSoundId);
        Select(row <= 0 ? kNumLanguages - 1 : row - 1);
    } else if (pressed & kButtonDown) {
        UIAUDIO::Instance()->PlaySound(kMoveSoundId);
        Select(row >= kNumLanguages - 1 ? 0 : row + 1);
    } else if ((pressed & kButtonA) && IsMenuReady()) {
        MakeMenuSelection(m_pMenuPane->GetSelectedMenuItemValue());
        UIAUDIO::Instance()->PlaySound(kSelectSoundId);
    }
}

void LanguageSel::Draw(ERC* rc)
{
    WrapperDraw(m_bWaitingForShowMenu ? nullptr : rc);
}

void LanguageSel::MakeMenuSelection(int32_t row)
{
    // A value that is no row changes nothing and leaves the menu open.
    if (row < 0 || row >= kNumLanguages) return;
    const int32_t language = s_languageMenu[row].m_iLanguageIndex;
    _quickdataman.SetCurrentLanguage(language);
    NGCSetLanguage(language);
    // The language is set before this loop so that the tables are read again under the new one; a
    // table that is not loaded is skipped.
    for (const uint32_t id : kLanguageTables) {
        if (_quickdataman.IsLoaded(id)) _quickdataman.Reload(id);
    }
    m_bDone = true;
    MenuPaneHide();
}
