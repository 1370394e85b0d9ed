// The collectibles page answers its counts from the inventory every time
// the movie asks, so a piece found while the page is up shows at the next
// ask. The pointer resting on a tab changes which counts the page answers
// but not the pieces' pictures: those follow the tab the player chose.
#include "target/game/ui/targets/COLTarget.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"

namespace {

using Flow = StateMachineFlow;

constexpr const char* kCOLClassName = "COLTarget";
constexpr uint32_t kCOLAnswerSize = 32;

constexpr const char* kCOLGetNames[] = {
    "COL_exists", "COL_totalCount", "COL_setCounts", "COL_initialTab", "COL_totalTabs",
};
constexpr const char* kCOLSetNames[] = {
    "COL_tabChange", "COL_HoverTab",  "COL_cancel",  "COL_Rollover", "COL_rgKey",
    "COL_rgOffSetX", "COL_rgOffSetY", "COL_rgSizeX", "COL_rgSizeY",
};
constexpr const char* kCOLTextNames[] = {"COL_title", "COL_tabTitle", "COL_desc", "COL_empty_msg"};

// Held from the game while the page is up: the display's menu and the
// game's speed.
constexpr ECTRL_CMD kCOLHeldCommands[] = {ECTRL_CMD_OPEN_XAM_REL, ECTRL_CMD_SLOW_TIME, ECTRL_CMD_SPEED_TIME};

constexpr struct {
    const char* name;
    uint32_t id;
} kCOLSounds[] = {
    {"COL_SND_ENTER", 0x4C1C1203u},
    {"COL_SND_BROWSE", 0x93914889u},
    {"COL_SND_CANCEL", 0x2AAFF358u},
};

// The page's texts by tab.
constexpr struct {
    const char* name;
    const char* keys[COLTarget::kNumTabs];
} kCOLTexts[] = {
    {"COL_title", {"header_collectibles", "header_collectibles"}},
    {"COL_tabTitle", {"header_hieroglyphics", "header_treasure_map"}},
    {"COL_desc", {"heiroglyphics_complete_msg", "treasure_map_complete_msg"}},
    {"COL_empty_msg", {"no_hieroglyphics_found", "no_treasure_maps_found"}},
};

}  // namespace

COLTarget::COLTarget()
{
    TargetBegin(*this, kCOLClassName, {kCOLGetNames, kCOLSetNames, kCOLTextNames});
    Install2DObject("COL_titleIcon", kTitleIcon, 0);
    for (const auto& sound : kCOLSounds) InstallAudio(sound.name, sound.id);
    TargetTakeCursor(m_CURRefID, "COLTarget::COLTarget");
    TargetLoadScreen(UIScreenID_Collectibles);
    m_filterId = pushKelButtonFilter(m_className);
    for (const ECTRL_CMD cmd : kCOLHeldCommands) addCmdToKelButtonFilter(m_filterId, cmd);
    ChangeTab(kTabHieroglyphs, true);
}

COLTarget::~COLTarget()
{
    TargetEnd(*this, UIScreenID_Collectibles, m_filterId, m_CURRefID, "COLTarget::~COLTarget");
}

int32_t COLTarget::GetFoundPieces(int32_t tab)
{
    const InventoryItems* const inventory = InventoryItems::GetTribeInventory();
    if (!inventory) return 0;
    return tab == kTabTreasureMap ? inventory->GetTreasureMapPieceCount() : inventory->GetHieroglyphPieceCount();
}

// ---- The movie

char* COLTarget::GetVariable(const char* name)
{
    if (varcmp(name, "COL_exists")) return TargetAnswerExists(m_COLLoaded, kCOLAnswerSize);
    if (varcmp(name, "COL_totalCount")) return TargetAnswerNumber(GetNumberOfPiecesThisTab(), kCOLAnswerSize);
    if (varcmp(name, "COL_setCounts")) return CountsAnswer();
    if (varcmp(name, "COL_initialTab")) return TargetAnswerNumber(m_tab, kCOLAnswerSize);
    if (varcmp(name, "COL_totalTabs")) return TargetAnswerNumber(kNumTabs, kCOLAnswerSize);
    return TargetAnswerText("", kCOLAnswerSize);
}

void COLTarget::SetVariable(const char* name, const char* value)
{
    if (varcmp(name, "COL_tabChange")) return ChangeTab(AtoI(value), true);
    if (varcmp(name, "COL_HoverTab")) return ChangeTab(AtoI(value), false);
    if (varcmp(name, "COL_cancel")) return Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU);
    if (varcmp(name, "COL_Rollover")) return TargetRolloverRumble();
    TargetGridVariable(m_WiiMoteToGridInteractor, "COL", name, value);
}

char16_t* COLTarget::GetLocalizable(const char* name)
{
    for (const auto& text : kCOLTexts) {
        if (varcmp(name, text.name)) return TargetLocalizableAnswer(EGlobal::GetPDAString(text.keys[m_tab]));
    }
    return TargetLocalizableAnswer(u"");
}

void COLTarget::Update()
{
    if (TargetCursorStopped() || !ReadControllerCursorPosition(_pCtrlMan)) return;
    TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint, m_WiiMoteToGridInteractor);
}

// ---- The tabs and the pieces

void COLTarget::ChangeTab(int32_t tab, bool pieces)
{
    m_tab = tab == kTabTreasureMap ? kTabTreasureMap : kTabHieroglyphs;
    Install2DObject("COL_tabIcon0", kTabPictures[m_tab].icon0, 0);
    Install2DObject("COL_tabIcon1", kTabPictures[m_tab].icon1, 0);
    if (!pieces) return;
    const uint32_t* const shaders = m_tab == kTabTreasureMap ? m_treasure_map_shaders : m_heiroglyphics_shaders;
    for (int32_t i = 0; i < kNumPieces; ++i) Install2DObject(m_shaderNameTable[i], shaders[i], 0);
}

// "1," for each piece up to the found count, "0," for the rest, the last
// comma kept: the movie splits the text on its commas.
char* COLTarget::CountsAnswer() const
{
    char* const counts = TargetAnswerBlock(kCountsSize);
    if (!counts) return nullptr;
    const int32_t found = GetFoundPieces(m_tab);
    for (int32_t piece = 1; piece <= kNumPieces; ++piece) {
        const int32_t at = 2 * (piece - 1);
        Snprintf(counts + at, int(kCountsSize) - at, "%d,", piece <= found ? 1 : 0);
    }
    return counts;
}
