#include "target/game/statemachine/StartScreenStateMachine.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerCommands.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcAudio.h"
#include "common/engine/ngc/ENgcRenderStateCache.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/app/SharedConstants.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/TRCStateMachine.h"
#include "target/game/ui/core/UIAUDIO.h"

#include <string>

const EVec4 StartScreenVars::s_press_start_color(0.47f, 0.78431f, 0.35f, 1.0f);
const EVec2 StartScreenVars::s_press_start_position(0.5f, 0.7f);

namespace {

void DrawWholePicture(ERC* rc, ERShader* shader, const EVec2& upperLeft, const EVec2& lowerRight)
{
    if (!shader) return;
    shader->Select(rc, 0);
    rc->Rect(upperLeft, lowerRight, _defULTextureCoord, _defLRTextureCoord, EVec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
}

}  // namespace

void StartScreenVars::Reset()
{
    *this = StartScreenVars();
}

void StartScreenVars::Update(float seconds)
{
    m_fFlashTimer += seconds;
    m_fStartDoneTime += seconds;
    if (m_fFlashTimer >= kBlinkSeconds) {
        // Subtracting the period instead of zeroing the timer keeps the blink from drifting: 0.42
        // plus 0.03 gives 0.45, the prompt flips and 0.02 is carried over. One update flips it at
        // most once.
        m_fFlashTimer -= kBlinkSeconds;
        m_bDrawPrompt = !m_bDrawPrompt;
    }
}

void StartScreenVars::DrawPressStart(ERC* rc) const
{
    ERFont* const font = GetULMGlobals()->m_pFont;
    if (!m_bDrawPrompt || !font || !rc) return;
    const BString2 text = EGlobal::GetNewUIString("press_start_ngc", nullptr);
    std::u16string line(text.size(), u'\0');
    for (uint32_t i = 0; i < text.size(); ++i) line[i] = text[i];
    font->Select(rc);
    font->SetSize(25.0f, 1.0f, true);
    font->SetColor(s_press_start_color);
    font->DrawDs(rc, line.c_str(), s_press_start_position, E_FAX_CENTER, E_FAY_TOP, nullptr, 2.0f, 1.0f, true);
}

// ---- The machine.

TheVoksStartScreenStateMachine::~TheVoksStartScreenStateMachine()
{
    DeleteAllStates();
    delete s_pVars;
    s_pVars = nullptr;
}

void TheVoksStartScreenStateMachine::Startup()
{
    StateMachineFlow::Startup();
    if (!s_pVars) s_pVars = new StartScreenVars;
    if (!FindStateById(0)) AddState(new StartScreenStartState);
    _datasetman.PreloadResource("startscreen");
    // Comes last, when the record and the start state are in place, because the loading screen may
    // open onto this machine from here on.
    LoadingScreenStateMachine::LoadFinishing();
}

void TheVoksStartScreenStateMachine::Reset()
{
    if (s_pVars) s_pVars->Reset();
    StateMachineFlow::Reset();
    GetULMGlobals()->SetListenFlag(true);
    if (_pCtrlMan) _pCtrlMan->MapPlayerToController(0);
    SetNextState(0, 0.0f);
}

void TheVoksStartScreenStateMachine::Update(float seconds)
{
    if (s_pVars) s_pVars->Update(seconds);
    StateMachineFlow::Update(seconds);
}

void TheVoksStartScreenStateMachine::Shutdown()
{
    StateMachineFlow::Shutdown();
    DeleteAllStates();
    if (s_pVars) s_pVars->Shutdown();
    delete s_pVars;
    s_pVars = nullptr;
}

// ---- The start state.

void StartScreenStartState::Startup()
{
    StateMachineFlow::Startup();
    TRCStateMachine::Monitor(true, 0);
    if (StartScreenVars* const vars = TheVoksStartScreenStateMachine::GetVars()) {
        vars->m_fStartDoneTime = 0.0f;
        vars->m_bDrawPrompt = true;
        vars->m_fFlashTimer = 0.0f;
        vars->m_bDelayStart = true;
        if (vars->m_pressStartDelayTimer == 0.0f) GetGameData()->CopyrightFadeIn();
    }
    _shaderman.AddRefAsync(kBackgroundId);
    _shaderman.AddRefAsync(GameData::GetLocalizedVoks2Logo());
}

void StartScreenStartState::Shutdown()
{
    StateMachineFlow::Shutdown();
    _shaderman.DelRefAsync(kBackgroundId, ENABLE_CACHING);
    // The logo id is asked for again and not kept from Startup, so the call must give the same id
    // both times for the references to balance.
    _shaderman.DelRefAsync(GameData::GetLocalizedVoks2Logo(), ENABLE_CACHING);
    m_pBg = m_pLogo = nullptr;
}

void StartScreenStartState::Update(float seconds)
{
    StateMachineFlow::Update(seconds);
    // The shaders were requested asynchronously, so they are looked up on each update until they
    // turn up. Draw leaves out a null one meanwhile.
    if (!m_pBg) m_pBg = static_cast<ERShader*>(_shaderman.GetRef(kBackgroundId));
    if (!m_pLogo) m_pLogo = static_cast<ERShader*>(_shaderman.GetRef(GameData::GetLocalizedVoks2Logo()));

    // This also holds for a load whose iris is still opening onto this screen. Buttons are not
    // read and the press delay stands still, so the 5 s do not run during a load.
    if (LoadingScreenStateMachine::LoadInProgress()) {
        GameData* const gd = GetGameData();
        if (gd->CopyrightIsFadedIn() && gd->CopyrightUpLongEnough()) gd->CopyrightFadeOut();
        // The start-screen machine is the game flow's state: its owner moves on.
        if (LoadingScreenStateMachine::IsFadedIn()) {
            if (StateMachine* const machine = GetStateMachine()) machine->OwnerSetNextState(8, 0.0f);
        }
        return;
    }

    StartScreenVars* const vars = TheVoksStartScreenStateMachine::GetVars();
    if (!vars) return;
    vars->m_pressStartDelayTimer += _dt;
    uint32_t controller = 0;
    if (_pCtrlMan && _pCtrlMan->GetCmdPressedExclAllCtrl(ECTRL_CMD_JUST_START, &controller, EController::kNoFilter) &&
        vars->m_pressStartDelayTimer >= StartScreenVars::kPressStartDelay)
        SetFlowRequest(GAMESTATE_MAINMENU);

    // The steps below depend on the request and not on the button. A pending request for another
    // state is left unaccepted here.
    if (!IsFlowRequestPending() || GetFlowRequest() != GAMESTATE_MAINMENU) return;
    AcceptFlowRequest();
    UIAUDIO::Instance()->PlaySound(kStartSoundId);
    if (_pActualAudio) {
        _pActualAudio->PlayMusic({kMenuMusic, true});
        const OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon;
        if (options) _pActualAudio->SetMusicVolume(float(options->m_nMusicVolume) / 10.0f);
    }
    LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode(0));
}

void StartScreenStartState::Draw(ERC* rc)
{
    StateMachineFlow::Draw(rc);
    if (!rc) return;
    SetOrthoProjectionMode(true);
    const float x = _pGfx ? _pGfx->GetWiiWideScreenXOffsetScaled() : 0.0f;
    // The background grows by the offset on both sides, so an offset of 0.1 would span -0.1 to
    // 1.1. The logo keeps its place and size.
    DrawWholePicture(rc, m_pBg, EVec2(-x, 0.0f), EVec2(1.0f + x, 1.0f));
    DrawWholePicture(rc, m_pLogo, EVec2(0.19999999f, 0.23571427f), EVec2(0.8f, 0.66428572f));
    StartScreenVars* const vars = TheVoksStartScreenStateMachine::GetVars();
    if (vars && vars->m_pressStartDelayTimer >= StartScreenVars::kPressStartDelay) {
        vars->m_pressStartDelayTimer = StartScreenVars::kPressStartDelay;
        vars->DrawPressStart(rc);
    }
    SetOrthoProjectionMode(false);
}
