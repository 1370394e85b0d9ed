/*
 * Takes the player through the first screens: warning pages, language menu, nunchuk prompt, movie
 * and logo, each state naming its successor by id through OwnerSetNextState (1, 200, 2, 3, 4, 5,
 * 6, then 7). The picture states share a wrapper, a pane and a fader, which must be built in
 * Startup before anything is shown. Their Update steps the fader first and does nothing else while
 * a fade runs, then goes on once the picture has faded out. Several states also arm or disarm the
 * remote watcher and switch the interface's drawing, updating and controller reading, so a later
 * state relies on what an earlier one left.
 */
#include "target/game/statemachine/VoksBootStates.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcAudio.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/QuickdataManager.h"
#include "platform/sc/SC.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/KelViewer.h"
#include "target/game/statemachine/BootPictures.h"
#include "target/game/statemachine/LanguageSel.h"
#include "target/game/statemachine/TRCStateMachine.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/OVLTarget.h"
#include "target/game/wrapper/Wrapper.h"

namespace {

constexpr float kBootFadeSeconds = 0.5f;

// Any button held on the player's controller.
bool PlayerHoldsAButton()
{
    // Only the low 16 bits of the mask count as buttons; a missing manager or controller reads as
    // nothing held.
    const EController* const c = _pCtrlMan ? _pCtrlMan->GetPlayerController() : nullptr;
    return c && (c->GetBtnDownMask(EController::kNoFilter) & 0xFFFF) != 0;
}

bool WideScreen()
{
    return _pGfx && _pGfx->GetWiiWideScreen();
}

// A state that turned the interface off turns it on again as it leaves.
void TurnInterfaceBackOn(bool& kelDisabled)
{
    if (!kelDisabled) return;
    EGlobal::SetUIUpdateEnable(true);
    EGlobal::SetUIDrawEnable(true);
    kelDisabled = false;
}

void AllowViewerControllerReading(bool allow)
{
    if (_gpKelViewer) _gpKelViewer->AllowControllerReading(allow);
}

}  // namespace

// ---- The picture screens.

void VoksPictureState::BuildPicture()
{
    // Drops any earlier wrapper and font reference first, so building twice leaks neither.
    DestroyPicture();
    m_pLogoWrapper = new Wrapper("");
    m_pLogoWrapper->WrapperStartup(nullptr);
    ERFont* font = GetULMGlobals()->m_pFont;
    // The shared font is only borrowed. Without it the state takes its own reference, and
    // m_pOwnFont records that so DestroyPicture gives back this one and never the shared one.
    if (!font) font = m_pOwnFont = static_cast<ERFont*>(_fontman.AddRef(EGlobal::GetGameFontID()));
    Wrapper::SetDefaultFont(font);
    // The pane's background rectangle covers the screen.
    m_pLogoPane = new BackgroundPane(0, 0, 0, 0);
    m_pLogoWrapper->AddPane(m_pLogoPane);
}

void VoksPictureState::DestroyPicture()
{
    // Shutdown, the destructor and BuildPicture all come here, so each pointer is cleared after
    // its release and a second run finds nothing to do. The pane is not deleted separately because
    // it was handed to the wrapper.
    if (m_pLogoWrapper) m_pLogoWrapper->WrapperShutdown();
    delete m_pLogoWrapper;
    m_pLogoWrapper = nullptr;
    m_pLogoPane = nullptr;
    m_shownPicture = 0;
    if (!m_pOwnFont) return;
    // No later item may be made with a font this state let go.
    if (Wrapper::GetDefaultFont() == m_pOwnFont) Wrapper::SetDefaultFont(nullptr);
    m_pOwnFont->DelRef();
    m_pOwnFont = nullptr;
}

void VoksPictureState::ShowPicture(uint32_t id)
{
    // With no pane the id is not recorded either, so GetShownPicture keeps reporting what was
    // really set.
    if (!m_pLogoPane) return;
    m_pLogoPane->ReleaseBackgroundShader();
    m_pLogoPane->SetBackgroundShader(id);
    m_shownPicture = id;
}

float VoksPictureState::GetPictureAlpha() const
{
    return m_pLogoPane ? m_pLogoPane->GetAlpha() : 0.0f;
}

void VoksPictureState::Reset()
{
    if (m_pLogoWrapper) m_pLogoWrapper->WrapperReset();
    if (m_pLogoPane) m_pLogoPane->EnableDraw();
    m_fader.FadeActivate();
    if (m_pLogoPane) m_pLogoPane->SetAlpha(1.0f);
}

void VoksPictureState::Draw(ERC* rc)
{
    if (!rc) return;
    if (ERShader* const white = GetULMGlobals()->m_pWhiteShader) white->Select(rc, 0);
    // Black goes down before the picture, so a pane with lowered alpha fades towards black and not
    // towards the previous contents.
    rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec4(0.0f, 0.0f, 0.0f, 1.0f),
             0.0f);
    if (m_pLogoWrapper) m_pLogoWrapper->WrapperDraw(rc);
}

bool VoksPictureState::AdvanceFade(float seconds)
{
    m_fader.FadeUpdate(seconds);
    // When the step leaves no fade running, the alpha is not touched and false is returned, so
    // callers can test IsFadedOut in that same frame.
    if (!m_fader.IsFadingIn() && !m_fader.IsFadingOut()) return false;
    if (m_pLogoPane) m_pLogoPane->SetAlpha(m_fader.GetFadeOpacity());
    return true;
}

float VoksPictureState::SecondsInState() const
{
    const StateMachine* const m = GetStateMachine();
    return m ? m->GetTimeInState() : 0.0f;
}

void TheVoksNGCHealthWarningState::Startup()
{
    BuildPicture();
    // The console's own language setting is used because the language menu, state 200, only comes
    // after this screen.
    const uint8_t language = SCGetLanguage();
    const bool wide = WideScreen();
    m_shaderIdScreenA = BootPictures::WarningA(language, wide);
    m_shaderIdScreenB = BootPictures::WarningB(language, wide);
    ShowPicture(m_shaderIdScreenA);
}

void TheVoksNGCHealthWarningState::Update(float seconds)
{
    if (AdvanceFade(seconds)) return;
    if (m_fader.IsFadedOut()) {
        OwnerSetNextState(200, 0.0f);
        return;
    }
    const float t = SecondsInState();
    // Buttons are ignored for the first 1.5 seconds; at 20 seconds the screen leaves without any
    // input.
    if ((t >= kSkipAfter && PlayerHoldsAButton()) || t >= kTimeout) {
        m_fader.FadeOut(kBootFadeSeconds);
        return;
    }
    // The division is truncated to 5-second pages: 4 s gives page 0 (A), 7 s page 1 (B), 12 s page
    // 2 (A) and 17 s page 3 (B).
    const int32_t page = int32_t(t / kPageSeconds);
    ShowPicture(page == 0 || page == 2 ? m_shaderIdScreenA : m_shaderIdScreenB);
}

// ---- The language menu.

TheVoksChooseLanguageState::~TheVoksChooseLanguageState()
{
    Shutdown();
}

void TheVoksChooseLanguageState::Startup()
{
    GetGameData()->SetUglyGraphicsBackgroundColor();
    // Reading stays off past this state; TheVoksMemCardCheckState allows it again.
    AllowViewerControllerReading(false);
    m_pLanguageSel = new LanguageSel;
    m_pLanguageSel->Startup();
}

void TheVoksChooseLanguageState::Reset()
{
    if (m_pLanguageSel) m_pLanguageSel->Reset();
}

void TheVoksChooseLanguageState::Update(float)
{
    if (!m_pLanguageSel) return;
    m_pLanguageSel->Update();
    if (!m_pLanguageSel->IsDone()) return;
    // Localised only after the menu is done, since the language can still change until then.
    UIButtonImages::LocalizeXBoxImages();
    UIButtonImages::LocalizePS2Images();
    OwnerSetNextState(2, 0.0f);
}

void TheVoksChooseLanguageState::Draw(ERC* rc)
{
    if (m_pLanguageSel) m_pLanguageSel->Draw(rc);
}

void TheVoksChooseLanguageState::Shutdown()
{
    // Runs on leaving the state and again from the destructor, hence the null check and the
    // cleared pointer.
    if (m_pLanguageSel) m_pLanguageSel->Shutdown();
    delete m_pLanguageSel;
    m_pLanguageSel = nullptr;
}

// ---- The nunchuk screen.

void TheVoksWiiNunchuckRequiredState::Startup()
{
    TRCStateMachine::Monitor(true, 0);
    BuildPicture();
    ShowPicture(BootPictures::Nunchuk(_quickdataman.GetCurrentLanguage(), WideScreen()));
}

void TheVoksWiiNunchuckRequiredState::Update(float seconds)
{
    if (AdvanceFade(seconds)) return;
    if (m_fader.IsFadedOut()) {
        OwnerSetNextState(3, 0.0f);
        return;
    }
    StateMachineManager* const manager = StateMachineManager::GetManager();
    auto* const trc =
        static_cast<TRCStateMachine*>(manager ? manager->FindMachineById(TRCStateMachine::kMachineId) : nullptr);
    // This screen asks for the nunchuk itself: the requirement machine's
    // messages about it would only cover the picture.
    if (trc) {
        trc->DisableNotification(PAD_DATA_TYPE_CORE, 0);
        trc->DisableNotification(PAD_DATA_TYPE_NUNCHUK, 0);
    }
    const bool nunchuk = trc && trc->GetPadType() == 1;
    const float t = SecondsInState();
    // Time alone never ends this screen: at 30 s without a nunchuk it still waits. With one, a
    // button works from 1.5 s and 20 s is enough without a button.
    if (!nunchuk || !(t >= 20.0f || (t >= 1.5f && PlayerHoldsAButton()))) return;
    // The notifications are restored before the fade starts; later frames return at the fade
    // checks above, so they are not disabled again.
    trc->Reset();
    trc->EnableNotification(PAD_DATA_TYPE_CORE, 0);
    trc->EnableNotification(PAD_DATA_TYPE_NUNCHUK, 0);
    TRCStateMachine::Monitor(false, 0);
    m_fader.FadeOut(kBootFadeSeconds);
}

// ---- The pass-through states.

void TheVoksMemCardCheckState::Startup()
{
    TRCStateMachine::Monitor(false, 0);
    EGlobal::SetUIDrawEnable(true);
    EGlobal::SetUIUpdateEnable(true);
    AllowViewerControllerReading(true);
    OwnerSetNextState(4, 0.0f);
}

void TheVoksOvMovieState::Startup()
{
    TRCStateMachine::Monitor(false, 0);
    if (_pActualAudio) _pActualAudio->SetMusicVolume(1.0f);
    GameData* const gd = GetGameData();
    const ECheatVariables& cheats = GetULMGlobals()->Cheats;
    // Either cheat is enough to skip. The request made here does the moving on, as Update only
    // acts when a logo target exists.
    if (cheats.m_configSkipStartupMovies || cheats.m_configSkipQuarnelLogo) {
        OwnerSetNextState(5, 0.0f);
    } else {
        EGlobal::SetUIUpdateEnable(true);
        EGlobal::SetUIDrawEnable(true);
        m_kelDisabled = false;
        // A target that already exists is kept; Shutdown deletes it and clears the shared pointer
        // whichever way it came.
        if (!gd->m_pOVLTarget) gd->m_pOVLTarget = new OVLTarget;
    }
    gd->SetBlackGraphicsBackgroundColor();
}

void TheVoksOvMovieState::Update(float)
{
    const OVLTarget* const logo = GetGameData()->m_pOVLTarget;
    if (logo && logo->IsDone()) OwnerSetNextState(5, 0.0f);
}

void TheVoksOvMovieState::Shutdown()
{
    TurnInterfaceBackOn(m_kelDisabled);
    GameData* const gd = GetGameData();
    delete gd->m_pOVLTarget;
    gd->m_pOVLTarget = nullptr;
    gd->SetUglyGraphicsBackgroundColor();
}

void TheVoksQuarnelLogoState::Startup()
{
    TRCStateMachine::Monitor(false, 0);
    BuildPicture();
    ShowPicture(BootPictures::kStudioLogo);
    // Requested straight from Startup, so this logo has no timing of its own.
    OwnerSetNextState(6, 0.0f);
}

void TheVoksVoksIntroMovieState::Startup()
{
    TRCStateMachine::Monitor(false, 0);
    OwnerSetNextState(7, 0.0f);
    m_bFadeOut = false;
    GetGameData()->SetBlackGraphicsBackgroundColor();
}

void TheVoksVoksIntroMovieState::Shutdown()
{
    TurnInterfaceBackOn(m_kelDisabled);
    GetGameData()->SetUglyGraphicsBackgroundColor();
}
