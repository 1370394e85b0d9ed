// The main menu: its movie's protocol, the three choices and the new-game
// question. A choice first pauses the background slideshow; whatever ends
// the choice without leaving the menu (a "no", a cancelled load, the
// credits' end) lets it run again.
#include "target/game/ui/targets/MMUTarget.h"

#include "common/base/core/Rand.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/NumberRead.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/app/KelViewer.h"
#include "target/game/app/VoksApp.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIAMBIENT.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/CRDTarget.h"
#include "target/game/ui/targets/K2YTarget.h"
#include "target/game/ui/targets/MMSTarget.h"
#include "target/game/ui/targets/TRCTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <cstring>

bool g_ShowFreePlayLots = false;

namespace {

using Flow = StateMachineFlow;

constexpr const char* kMMUClassName = "MMUTarget";
constexpr const char* kMMUDefaultNeighborhood = "DEFAULT.NGH";

constexpr const char* kMMUGetNames[] = {"MMU_exists", "MMU_Is_Dev_Menu_Enabled", "MMU_Shorten_Lot_List",
                                        "MMU_init_choices", "MMU_widescreen_offset"};
// "CRD_Completed" is not among them: the credits screen calls the menu
// directly, and the name is the end-of-story credits' too.
constexpr const char* kMMUSetNames[] = {"MMU_Choice",          "MMU_Highlight",         "MMU_rgKey",
                                        "MMU_rgOffSetX",       "MMU_rgOffSetY",         "MMU_Rollover",
                                        "K2Y_done",            "MMU_CANCEL_BUTTON",     "MMU_SQUARE_BUTTON",
                                        "MMU_RefreshCallback", "MMU_SET_DEVMENU_STATE", "MMU_NGH_INDEX",
                                        "MMU_LOT_INDEX"};
constexpr const char* kMMUTextNames[] = {"MMU_button_00", "MMU_button_01", "MMU_button_02", "MMU_button_03",
                                         "MMU_Author_Mode"};
// The three buttons' texts, top to bottom.
constexpr const char* kMMUButtonTexts[] = {"front_game_load", "front_game_new", "front_credits"};
constexpr char kMMUListPrefix[] = "MMU_List_";

// "MMU_List_0" to "MMU_List_27": the command tables keep a name's address,
// so the names live as long as the program.
struct MMUListNames {
    char names[MMUTarget::kListEntries][sizeof kMMUListPrefix + 2] = {};
};
constexpr MMUListNames kMMUListNames = [] {
    MMUListNames list;
    for (int32_t i = 0; i < MMUTarget::kListEntries; ++i) {
        char* name = list.names[i];
        for (const char c : kMMUListPrefix) *name++ = c;
        name -= 1;
        if (i >= 10) *name++ = char('0' + i / 10);
        *name = char('0' + i % 10);
    }
    return list;
}();

constexpr struct {
    const char* name;
    uint32_t id;
} kMMUSounds[] = {
    {"MMU_SndShow", MMUTarget::kShowSound},
    {"MMU_SndHide", MMUTarget::kHideSound},
    {"MMU_SndBoxEnter", MMUTarget::kBoxEnterSound},
    {"MMU_SndBrowse", MMUTarget::kBrowseSound},
    {"MMU_SndHit", MMUTarget::kHitSound},
    {"EEE_birdPeck", MMUTarget::kBirdPeckSound},
    {"EEE_birdFlap", MMUTarget::kBirdFlapSound},
    {"EEE_gnomeStep", MMUTarget::kGnomeStepSound},
    {"EEE_gnomeGiggle", MMUTarget::kGnomeGiggleSound},
    {"EEE_gnomeBlink", MMUTarget::kGnomeBlinkSound},
};

bool KeepNeighborhood()
{
    return GetULMGlobals()->m_bKeepCurrentNGHLoaded;
}

void SetUIString(const char* key, const char* reference)
{
    const BString2 text = EGlobal::GetNewUIString(reference, nullptr);
    UIDB::UIDBSetString(key, text.c_str());
}

// The host's record of the player's choices, for runs compared line by line.
void TraceMenu(const char* what, int32_t request = 0)
{
    if (request != 0)
        ULMDbgTrace("MMU: %s at frame %u, request %d\n", what, unsigned(_framecount), int(request));
    else
        ULMDbgTrace("MMU: %s at frame %u\n", what, unsigned(_framecount));
}

// The developer switch that takes a new game past family creation, straight
// into the sibling mode's quick new game.
bool QuickNewGame()
{
    return _pApp && _pApp->GetArg("-quicknewgame");
}

// A new game's family creation opens the family screen: a disc without its
// movie would leave the player before a bare stage, so the game stays here.
bool FamilyScreenMovieMissing()
{
    if (!GetULMGlobals()->CreatesOnFamilyScreen()) return false;
    char movie[UIScreenManager::kScreenNameSize];
    if (!UIScreenManager::GetScreenFlashName(movie, UIScreenID_CAF)) return false;
    if (_flashman.IsValid(EResourceManager::CalcId(movie, true))) return false;
    ULMDbgTrace("MMU: new game at frame %u stays on the menu: the disc has no movie %s for the family screen\n",
                unsigned(_framecount), movie);
    return true;
}

}  // namespace

MMUTarget::MMUTarget()
{
    m_CursorTracker.SetEdgeFuzziness(8);
    EGlobal::SetTransitionType(Globs::kTTUninitialized);
    BindTarget(*this, kMMUClassName);
    UIObjectBaseInit();
    InstallUpdate(UIUpdateTable::eBeforeFlashPriority);
    InstallDraw(UIDrawTable::eAfterFlashPriority);
    TargetInstallNames(*this, {kMMUGetNames, kMMUSetNames, kMMUTextNames});
    for (const char* name : kMMUListNames.names) InstallGetLocalizableCommand(name);
    // The table keeps the name's address: it is a literal of the disc's.
    Install2DObject("MMU_voksLogo", GameData::GetLocalizedVoks2Logo(), 0);
    for (bool& icon : m_UseAlternateIcon) icon = (Rand() & 1) != 0;
    for (const auto& sound : kMMUSounds) InstallAudio(sound.name, sound.id);

    if (Globs::pSound) Globs::pSound->ResumeSounds();
    if (!KeepNeighborhood()) {
        TargetLoadScreen(UIScreenID_MMUTarget);
        EVoksApp::SetNghName(kMMUDefaultNeighborhood);
    }
    GameData::SetGameState(GameData::FreePlay);
    EGlobal* const hub = GetULMGlobals();
    hub->m_bStoryModeStart = false;
    if (EVoksApp* const app = EVoksApp::GetApp()) app->SetOkayToMapController1(true);
    if (_pCtrlMan) _pCtrlMan->UnmapPlayer();
    if (_gpKelViewer) {
        _gpKelViewer->SetUnmappedControllerRead(0);
        _gpKelViewer->SetUseButtonFilters(false);
        _gpKelViewer->AllowControllerReading(true);
    }
    if (_fontman.IsValid(EGlobal::GetGameFontID()))
        m_pFont = static_cast<ERFont*>(_fontman.AddRef(EGlobal::GetGameFontID()));
    m_pMMSTarget = new MMSTarget;
    UIAMBIENT::Instance()->InitAmbientSounds(eUIAMBIENT_screen_frontend);
    TargetTakeCursor(m_CURRefID, "MMUTarget::ShowCursor");
}

MMUTarget::~MMUTarget()
{
    if (m_pCRDTarget) m_pCRDTarget->HideCredits();
    DeleteCredits();
    delete m_pMMSTarget;
    m_pMMSTarget = nullptr;
    delete m_pK2YTarget;
    m_pK2YTarget = nullptr;
    if (!KeepNeighborhood()) TargetUnloadScreen(UIScreenID_MMUTarget);
    UIObjectBaseClean();
    TargetDropCursor(m_CURRefID, "MMUTarget::~MMUTarget");
    // The reference the constructor took; the resource would otherwise
    // outlive every screen that draws with it.
    if (m_pFont) m_pFont->DelRef();
    m_pFont = nullptr;
}

// ---- The movie

char* MMUTarget::GetVariable(const char* name)
{
    if (varcmp(name, "MMU_exists")) return TargetAnswerExists(m_bInitialized);
    if (varcmp(name, "MMU_Is_Dev_Menu_Enabled")) return TargetAnswerText("0");
    if (varcmp(name, "MMU_Shorten_Lot_List"))
        return TargetAnswerFlag(!(GameData::IsAuthorMode() || g_ShowFreePlayLots));
    if (varcmp(name, "MMU_init_choices")) return TargetAnswerNumber(MMU_MAIN_SCREEN_CHOICE_CARDINAL);
    if (varcmp(name, "MMU_widescreen_offset")) return TargetAnswerNumber(-GetWidescreenOffset());
    return TargetAnswerText("");
}

char16_t* MMUTarget::GetLocalizable(const char* name)
{
    for (int32_t i = 0; i < int32_t(std::size(kMMUButtonTexts)); ++i) {
        if (varcmp(name, kMMUTextNames[i])) return TargetLocalizableAnswer(EGlobal::GetNewUIString(kMMUButtonTexts[i], nullptr));
    }
    // Only the menu's top level is shown: its lists stay empty.
    if (name && std::strncmp(name, kMMUListPrefix, sizeof kMMUListPrefix - 1) == 0) return nullptr;
    return TargetLocalizableAnswer(u"");
}

void MMUTarget::SetVariable(const char* name, const char* value)
{
    if (varcmp(name, "MMU_Choice") || varcmp(name, "MMU_Highlight")) {
        if (m_bHeldByMessage) return;
        return varcmp(name, "MMU_Choice") ? OnButtonSelect(value) : OnButtonChange(value);
    }
    if (varcmp(name, "MMU_rgKey")) return m_WiiMoteToGridInteractor.AddKey(value);
    if (varcmp(name, "MMU_rgOffSetX")) return m_WiiMoteToGridInteractor.SetXOffset(AtoI(value));
    if (varcmp(name, "MMU_rgOffSetY")) return m_WiiMoteToGridInteractor.SetYOffset(AtoI(value));
    if (varcmp(name, "MMU_Rollover")) return TargetRolloverRumble();
    if (varcmp(name, "K2Y_done")) {
        delete m_pK2YTarget;
        m_pK2YTarget = nullptr;
        if (varcmp(value, "next")) return LaunchNewGame();
        return CallMovie("mmuShow");
    }
    if (varcmp(name, "CRD_Completed")) {
        TraceMenu("credits over");
        CallMovie("mmuShow");
        DeleteCredits();
        UnpauseSlideshow();
    }
}

void MMUTarget::CallMovie(const char* function)
{
    KelViewer_CallFunction(function, nullptr, 0, nullptr, 0, nullptr);
}

// ---- The frame

void MMUTarget::Update()
{
    // The menu's movie hears every key, and the menu turns the viewer's
    // button filters off, so a console message's filter cannot hold the
    // movie back. Read before the movies run: the press that answers a
    // message takes it down at once, and is the message's alone.
    const TRCTarget* const message = GetULMGlobals()->m_pTRCTarget;
    m_bHeldByMessage = message && message->IsShowing();
    UIAMBIENT::Instance()->UpdateAmbientSounds();
    if (KeepNeighborhood() && !Flow::IsFlowRequestPending()) Flow::SetFlowRequest(Flow::GAMESTATE_NEIGHBORHOOD);
    const UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager;
    if (!screens || !screens->ScreenHasFocus(UIScreenID_MMUTarget)) return;
    if (TargetCursorStopped() || !ReadControllerCursorPosition(_pCtrlMan)) return;
    m_CursorTracker.Update(EVec2{0.0f, 0.0f}, &m_CursorPoint, nullptr, false, m_CurrentControllerCursorPosXY);
    m_WiiMoteToGridInteractor.FindKeyByCursorIntersection(m_CursorPoint);
}

// ---- The choices

void MMUTarget::OnButtonChange(const char* value)
{
    m_PreviousTopLevelChoice = m_CurrentTopLevelChoice;
    m_CurrentTopLevelChoice = MMU_MAIN_SCREEN_CHOICE(AtoI(value));
}

void MMUTarget::OnButtonSelect(const char* value)
{
    switch (AtoI(value)) {
        case MMU_CONTINUE_EXISTING_NEIGHBORHOOD:
            PauseSlideshow();
            CallMovie("mmuHide");
            GetGameData()->m_bLoadDefaultNeighborhood = false;
            SetupDOV();
            // The manager acts on the highlighted choice, which the pointer
            // or the stick may have left on another button than the one
            // confirmed.
            m_CurrentTopLevelChoice = MMU_CONTINUE_EXISTING_NEIGHBORHOOD;
            UIDB::UIDBSetInt("MEM_source", 0);
            Flow::SetFlowRequest(Flow::GAMESTATE_MEMORY_TARGET);
            TraceMenu("continue", Flow::GAMESTATE_MEMORY_TARGET);
            return;
        case MMU_CREDIT_CHOICE:
            // One credits screen at a time: its registrations are keyed by
            // its class.
            if (m_pCRDTarget) return;
            TraceMenu("credits");
            PauseSlideshow();
            CallMovie("mmuHide");
            m_pCRDTarget = new CRDTarget(this);
            m_pCRDTarget->ShowCredits();
            return;
        case MMU_CREATE_NEW_NEIGHBORHOOD:
            TraceMenu("new game asked");
            PauseSlideshow();
            CreateNewGameDialog();
            return;
        default:
            return;
    }
}

void MMUTarget::CreateNewGameDialog()
{
    UIDialog& d = m_Dialog;
    d.title = EGlobal::GetNewUIString("front_game_new", nullptr);
    d.body = EGlobal::GetMemCardString("ngc_newgame_body");
    d.selection0 = EGlobal::GetNewUIString("no", nullptr);
    d.selection1 = EGlobal::GetNewUIString("yes", nullptr);
    d.selection2 = BString2();
    d.number_of_selections = 2;
    d.preselected = 0;
    d.continueType = 0;
    d.backoutEnabled = 1;
    d.closeCallbackEnabled = 0;
    d.timeoutEnabled = 0;
    d.m_iconShaderId = kQuestionIconShader;
    d.m_cbFtor = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &MMUTarget::OnNewGameDialogClose);
    d.m_cbFtorZeroInputs = makeFunctor(static_cast<CBFunctor0*>(nullptr), d, &UIDialog::ZeroInputCallback);
    d.m_cbFtorDialogClosed = makeFunctor(static_cast<CBFunctor0*>(nullptr), d, &UIDialog::DialogClosedCallback);
    d.SpawnDialog();
}

void MMUTarget::OnNewGameDialogClose(int row)
{
    if (row == 1) return LaunchNewGame();
    UnpauseSlideshow();
}

void MMUTarget::LaunchNewGame()
{
    if (!QuickNewGame() && FamilyScreenMovieMissing()) {
        UnpauseSlideshow();
        return;
    }
    GameData::SetAuthorMode(false);
    GameData* const gd = GetGameData();
    if (!KeepNeighborhood()) {
        gd->m_bLoadDefaultNeighborhood = true;
        SetupDOV();
        GetULMGlobals()->m_playerFamilyNumber = 1;
    } else {
        gd->m_bLoadDefaultNeighborhood = false;
    }
    m_CurrentTopLevelChoice = MMU_CREATE_NEW_NEIGHBORHOOD;
    const Flow::eGameState request = QuickNewGame() ? Flow::GAMESTATE_HUD : Flow::GAMESTATE_MEMORY_TARGET;
    if (request == Flow::GAMESTATE_MEMORY_TARGET) UIDB::UIDBSetInt("MEM_source", 0);
    Flow::SetFlowRequest(request);
    TraceMenu("new game", request);
}

void MMUTarget::SetupDOV()
{
    UIDB::UIDBSetInt("PlayerNumber", 0);
    UIDB::UIDBSetInt("DOV_mode", 0);
    SetUIString("Player1FirstName", "default_player1_first_name");
    SetUIString("Player1LastName", "default_player1_last_name");
}

void MMUTarget::OnStartGameComplete(bool ok)
{
    if (ok) return LaunchSavedGame();
    CallMovie("mmuShow");
    UnpauseSlideshow();
}

void MMUTarget::LaunchSavedGame()
{
    if (m_CurrentTopLevelChoice == MMU_CREATE_NEW_NEIGHBORHOOD) {
        UIDB::UIDBSetInt("MEM_source", 0);
        Flow::SetFlowRequest(Flow::GAMESTATE_MEMORY_TARGET);
        return;
    }
    EGlobal::SetTransitionType(Globs::kTTSavedGame);
    Flow::SetFlowRequest(Flow::GAMESTATE_PREGAME);
}

// ---- Its children

void MMUTarget::PauseSlideshow()
{
    if (m_pMMSTarget) m_pMMSTarget->PauseSlideshow();
}

void MMUTarget::UnpauseSlideshow()
{
    if (m_pMMSTarget) m_pMMSTarget->UnpauseSlideshow();
}

void MMUTarget::DeleteCredits()
{
    delete m_pCRDTarget;
    m_pCRDTarget = nullptr;
}
