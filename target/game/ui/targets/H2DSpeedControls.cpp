// The display manager's speed button with its indicators, and the game-over
// screen that ends play for the main menu. The game runs very fast on its
// own while nobody of the household is awake and seen; holding the speed
// button fast-forwards it otherwise. The slow button, which the manager's
// filter also holds, is read by nobody, and there is no paused speed: the
// pause tab is the display's one pause.
#include "target/game/ui/targets/H2DTarget.h"

#include "common/base/core/EMat4.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERFont.h"
#include "target/game/animation/EPictureInPicture.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TRCTarget.h"

#include <algorithm>

namespace {

// The speed button's bit among the frame's speed buttons.
constexpr uint32_t kSpeedButtonBit = 0x2;
constexpr int32_t kWideIndicatorX = 128;

// Game over: the first seconds in which only the pause button ends it.
constexpr float kGameOverFirstWait = 0.0001f;
// Stage 3 counts down from 60, and until the timer falls below 54, some six seconds, only the
// pause button is heard. After that the timer is put back to 30 each frame, which keeps it below
// 54, so select and cancel stay open too. The timer never ends the screen by itself.
constexpr float kGameOverTimer = 60.0f;
constexpr float kGameOverLocked = 54.0f;
constexpr float kGameOverHeld = 30.0f;
constexpr const char* kGameOverCommands[] = {"H2D_SQUARE", "H2D_PAUSE", "H2D_SELECT", "H2D_CANCEL", "H2D_R2"};

// The game-over text's box, colour and scales.
const EVec2 kGameOverTopLeft{64.0f, 201.6f};
const EVec2 kGameOverBottomRight{576.0f, 246.4f};
const EVec4 kGameOverColour{0.99f, 0.99f, 0.51f, 1.0f};
constexpr float kGameOverScale = 50.0f;
constexpr float kGameOverMinScale = 9.0f;
constexpr float kGameOverScaleStep = 0.2f;
constexpr float kGameOverFill = 0.9f;
constexpr float kGameOverStretch = 1.1f;

// Shared by two stages of UpdateGameOver, the short first wait and the button lock; each is given
// its own starting value before it counts.
float s_delayTimer = 0.0f;

const char* IndicatorName(eFastForwardState state)
{
    switch (state) {
    case eFastForwardState_fast: return "H2D_fastforward_swf";
    case eFastForwardState_very_fast: return "H2D_veryfastforward_swf";
    case eFastForwardState_pause: return "H2D_pause_swf";
    default: return nullptr;
    }
}

bool SpeedHeld(const EController* pad, ECTRL_CMD cmd, uint32_t filter)
{
    // A missing pad reads as a button not held, so callers need no test of their own.
    return pad && pad->GetCmdDown(cmd, filter);
}

bool HouseholdAwake()
{
    const ObjectModule* const objects = GetObjectModule();
    if (objects && objects->IsFamilyMemberAwakeAndVisible()) return true;
    // With nobody awake and seen, an active picture-in-picture that asks for the game to slow down
    // still counts as awake and keeps the very fast speed off.
    const EPictureInPicture* const pip = GetULMGlobals()->m_pPiP;
    return pip && pip->IsPipActive() && pip->SlowDownGame();
}

// The last step stops at 9: a text still too wide there stays too wide
// rather than shrinking past the floor.
float BuildGameOverText(const BString2& text, KelParagraph& paragraph)
{
    float scale = kGameOverScale;
    const float widest = kGameOverFill * (kGameOverBottomRight.x - kGameOverTopLeft.x);
    paragraph.Build(kGameOverTopLeft, kGameOverBottomRight, scale, kGameOverColour, KelStringAlignment_Center,
                    text.c_str());
    // Only the width is tested. Each pass takes 0.2 off the scale and lays the text out again,
    // since the print width is known only after a build; from 50 down to 9 that is about 205
    // passes at most.
    while (paragraph.GetPrintWidth() > widest && scale > kGameOverMinScale) {
        scale = std::max(kGameOverMinScale, scale - kGameOverScaleStep);
        paragraph.Build(kGameOverTopLeft, kGameOverBottomRight, scale, kGameOverColour, KelStringAlignment_Center,
                        text.c_str());
    }
    // The paragraph is left built at this scale, so Draw can use it at once and ignore the result,
    // while GameOverTextScale keeps only the number.
    return scale;
}

}  // namespace

void H2DTarget::UpdateSpeedControls()
{
    if (!m_EnableSpeedControls || GameData::IsAuthorMode()) return;
    m_nLastSpeedButtons = m_nSpeedButtons;
    m_nSpeedButtons = 0;
    if (SpeedHeld(TargetPlayerPad(), ECTRL_CMD_SPEED_TIME, m_filterId)) {
        // Holding the speed button also ends the display's own pause. The flag is cleared with it,
        // so the pause reference is released once and not on every frame the button is held.
        if (m_bIsPaused) {
            ReleasePause(false);
            m_reflow.ResetVisibility("H2D_pause_swf", false);
            m_bIsPaused = false;
        }
        m_nSpeedButtons |= kSpeedButtonBit;
    }
    m_nLastSpeedState = m_nSpeedState;
    // The speed is worked out afresh each frame. Very fast wins over the button and is not subject
    // to the fast-forward switch. With the household awake and the button held, medium becomes
    // fast, and falls back to medium if fast-forward is not enabled.
    m_nSpeedState = HouseholdAwake() ? cSimulator::kSpeedMed : cSimulator::kSpeedVeryFast;
    if ((m_nSpeedButtons & kSpeedButtonBit) != 0 && m_nSpeedState != cSimulator::kSpeedVeryFast)
        m_nSpeedState = cSimulator::kSpeedFast;
    if (m_nSpeedState == cSimulator::kSpeedFast && !GetULMGlobals()->IsFastForwardEnabled())
        m_nSpeedState = cSimulator::kSpeedMed;
    // This stands before the return for an unchanged speed because the indicator's timer has to be
    // renewed on every frame the speed lasts. At medium speed nothing is renewed.
    if (m_nSpeedState == cSimulator::kSpeedVeryFast)
        DisplayFastForwardState(eFastForwardState_very_fast);
    else if (m_nSpeedState == cSimulator::kSpeedFast)
        DisplayFastForwardState(eFastForwardState_fast);
    if (m_nSpeedState == m_nLastSpeedState) return;
    uint32_t sound = kSpeedUpSound;
    // Fast to medium plays the slow-down sound and very fast to medium the normal one; a change
    // that ends at any other speed keeps the speed-up sound.
    if (m_nSpeedState == cSimulator::kSpeedMed)
        sound = m_nLastSpeedState == cSimulator::kSpeedFast ? kSpeedDownSound : kSpeedNormalSound;
    if (cSimulator* const sim = GetSimulator()) sim->SetSpeed(cSimulator::ZadSpeed(m_nSpeedState));
    UISimulatorSupport::play_sound(sound);
}

void H2DTarget::DisplayFastForwardState(eFastForwardState state)
{
    if (state == m_fastForwardState) {
        m_fastforwardTimer = kFastForwardFrames;
        return;
    }
    const G2DTarget* const dialogs = GetULMGlobals()->m_pG2DTarget;
    // While a dialog is spawned but not yet active, the indicator is left alone.
    // m_fastForwardState is not changed either, so the next frame's call tries again.
    if (dialogs && dialogs->IsG2DSpawned() && !dialogs->IsG2DActive()) return;
    m_reflow.OpenReflowBlock();
    // The old indicator is hidden in the same block that shows the new one, so the two are not
    // left on show together. A state without an indicator has no name and is passed over.
    if (const char* const shown = IndicatorName(m_fastForwardState)) {
        m_reflow.Reflow_Id(shown);
        m_reflow.Reflow_Visibility(false);
    }
    m_fastForwardState = state;
    if (const char* const name = IndicatorName(state)) {
        m_reflow.Reflow_Id(name);
        m_reflow.Reflow_Visibility(true);
        m_fastforwardTimer = kFastForwardFrames;
        if (_pGfx && _pGfx->GetWiiWideScreen()) m_reflow.Reflow_X(kWideIndicatorX);
    }
    m_reflow.SubmitReflowBlock();
}

void H2DTarget::UpdateGameOver()
{
    // The stages start over whenever the end-of-game flag is down.
    if (GameData::IsAuthorMode() || !m_endOfGameFlag) {
        m_gameOverStage = 0;
        return;
    }
    const cSimulator* const sim = GetSimulator();
    // A paused simulator freezes the whole sequence, its timers and the button reading included.
    if (sim && sim->IsPaused()) return;
    switch (m_gameOverStage) {
    case 0:
        s_delayTimer = kGameOverFirstWait;
        m_gameOverStage = 1;
        break;
    case 1:
        // The wait is so short that one frame of a sixtieth of a second already takes it below
        // zero, so this stage normally lasts a single update.
        s_delayTimer -= _dt;
        if (s_delayTimer < 0.0f) m_gameOverStage = 2;
        break;
    case 2:
        // The old filter is popped before its id is overwritten, or it could no longer be given
        // back. The new id goes in the same member, through which stage 3 reads its buttons.
        TargetPopFilter(m_filterId);
        m_filterId = pushKelButtonFilterALL("H2DTarget");
        s_delayTimer = kGameOverTimer;
        for (const char* name : kGameOverCommands) UnInstallSetVariableCommand(name);
        // UpdateSpeedControls returns at once from here on, so the speed button can no longer
        // change the speed or release the pause.
        m_EnableSpeedControls = false;
        m_gameOverStage = 3;
        break;
    case 3: {
        m_enableGameOverDraw = true;
        const EController* const pad = TargetPlayerPad();
        bool advance = SpeedHeld(pad, ECTRL_CMD_PAUSE, m_filterId);
        if (s_delayTimer < kGameOverLocked) {
            advance = advance || SpeedHeld(pad, ECTRL_CMD_SELECT, m_filterId) || SpeedHeld(pad, ECTRL_CMD_CANCEL, m_filterId);
            s_delayTimer = kGameOverHeld;
        }
        s_delayTimer -= _dt;
        if (advance) m_gameOverStage = 4;
        break;
    }
    default:
        // The request is posted again on every update that reaches this stage, for as long as the
        // end-of-game flag stays up.
        StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MAINMENU);
        break;
    }
}

float H2DTarget::GameOverTextScale(const BString2& text)
{
    KelParagraph paragraph;
    return BuildGameOverText(text, paragraph);
}

void H2DTarget::Draw(ERC* rc)
{
    if (!m_enableGameOverDraw || !rc) return;
    const TRCTarget* const trc = GetULMGlobals()->m_pTRCTarget;
    // The text gives way to this other screen while it shows; the stages and their buttons in
    // UpdateGameOver do not depend on it.
    if (trc && trc->IsShowing()) return;
    KelParagraph paragraph;
    BuildGameOverText(EGlobal::GetNewUIString("gameover", nullptr), paragraph);
    // Stretched across by a tenth and moved back left by half of what it
    // grew over the screen's width.
    EMat4 matrix;
    matrix.Scale(kGameOverStretch, 1.0f, 1.0f);
    // This comes to -32. The box's middle, 320, is stretched to 352 and moved back to 320, so the
    // text stays centred.
    matrix._30() = -640.0f * (kGameOverStretch - 1.0f) / 2.0f;
    if (ERFont* const font = GetULMGlobals()->m_pFont) font->SetColor(kGameOverColour);
    if (m_pFont) m_pFont->Select(rc);
    rc->ZTest(false, 2, 1, 0);
    const EVec4 white{1.0f, 1.0f, 1.0f, 1.0f};
    const EVec4 clear{0.0f, 0.0f, 0.0f, 0.0f};
    paragraph.Draw(rc, &matrix, &white, &clear);
}
