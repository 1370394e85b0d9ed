/*
 * Draws the selected person's motive bars and fades their panel in and out. ShowMotives and
 * HideMotives only record what is wanted; Update turns that into a tween, and the movie's
 * callbacks, arriving through SetVariable, mark the tween as finished. UpdateMotiveBars reads the
 * motives through ReadMotiveBar, moves the displayed values towards them and sends changed
 * pictures to the movie. Both bar drawing and layout go through MapMotiveIDFromBar, so a bar
 * number means the same motive throughout. A forced redraw that comes too early stays pending
 * until a refresh can carry it out.
 */
#include "target/game/ui/targets/MOTTarget.h"

#include "common/base/core/Numeric.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/graphics/EGraphics.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

namespace {

constexpr const char* kMOTClassName = "MOTTarget";
constexpr const char* kMOTGetNames[] = {"MOT_exists", "MOT_bkg_sidePanelHeight", "MOT_bkg_sidePanelWidth",
                                        "MOT_icon_alarm"};
constexpr const char* kMOTSetNames[] = {"MOT_show_callback", "MOT_hide_callback", "MOT_text_show_callback",
                                        "MOT_text_hide_callback", "MOT_loaded"};
constexpr const char* kMOTTextNames[] = {"MOT_icon_text7"};
// The picture table keeps the names it is given.
constexpr const char* kMOTTextBackgrounds[MOTTarget::kNumBars] = {"MOT_textBG0", "MOT_textBG1", "MOT_textBG2",
                                                                  "MOT_textBG3", "MOT_textBG4", "MOT_textBG5",
                                                                  "MOT_textBG6", "MOT_textBG7"};
constexpr const char* kMOTScreen = "MOT";
constexpr const char* kMOTRoomIcon = "MOT_icon7";
constexpr const char* kMOTRoomIconFile = "lusk_comp_room.swf";
constexpr int32_t kMOTWideScreenX = -10;
// Where the panel goes as it is deleted: off the screen's right edge.
constexpr int32_t kMOTGoneX = 900;
// Must stay above kMaxBarValue, so that the first unlocked bar replaces it, and above
// kWarningValue, so that a panel with nothing unlocked raises no warning.
constexpr int32_t kMOTNoLowest = 99;
// A bar stands this far above its icon.
constexpr int32_t kMOTBarOffset = 15;

// "MOT_bar3" and the like.
void MOTName(char (&out)[32], const char* stem, int32_t bar)
{
    Snprintf(out, int(sizeof out), "%s%1d", stem, bar);
}

}  // namespace

MOTTarget::MOTTarget()
{
    TargetBegin(*this, kMOTClassName, {kMOTGetNames, kMOTSetNames, kMOTTextNames});
    for (const char* name : kMOTTextBackgrounds) Install2DObject(name, kTextBackgroundShaderId, 0);
    for (int32_t bar = 0; bar < kNumBars; ++bar) {
        // No person is set yet, so ReadMotiveBar answers 0 and both settings start at 0.
        m_simulatorSetting[bar] = m_displaySetting[bar] = ReadMotiveBar(bar);
        m_animationCounter[bar] = 0;
        m_lastDisplayFrame[bar] = kSteadyRow;
        m_motiveState[bar] = eMotiveState_None;
        m_previousMotiveValue[bar] = 0;
    }
    TargetLoadScreen(UIScreenID_Motives);
    m_numberUnlocked = CountUnlockedMotives();
    // The panel is not active yet, so this returns early; its effect is to leave the forced redraw
    // pending for the first refresh that gets through.
    UpdateMotiveBars(true);
    if (_pGfx && _pGfx->GetWiiWideScreen()) {
        m_reflow.OpenReflowBlock();
        m_reflow.Reflow_Id(kMOTScreen);
        m_reflow.Reflow_X(kMOTWideScreenX);
        m_reflow.SubmitReflowBlock();
        // The pointer area has to move with the picture, and before RegisterMotivesForDPD below is
        // given m_MotiveX.
        m_MotiveX -= 10 + ConsoleFloatToS32(_pGfx->GetWiiWideScreenXOffset());
    }
    if (H2DTarget* const manager = GetGameData()->m_pH2DTarget)
        manager->RegisterMotivesForDPD(m_MotiveX, m_MotiveY, m_MotiveWidth, m_Height);
}

MOTTarget::~MOTTarget()
{
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id(kMOTScreen);
    m_reflow.Reflow_X(kMOTGoneX);
    m_reflow.SubmitReflowBlock();
    TargetUnloadScreen(UIScreenID_Motives);
    UIObjectBaseClean();
}

char* MOTTarget::GetVariable(const char* name)
{
    if (varcmp(name, "MOT_exists")) return TargetAnswerExists(m_MOTLoaded);
    if (varcmp(name, "MOT_bkg_sidePanelHeight")) return TargetAnswerText("335");
    if (varcmp(name, "MOT_bkg_sidePanelWidth")) return TargetAnswerText("87");
    // Bar 7 is the one whose icon is a separately loaded movie, so its alarm is asked for here.
    // With no person its setting of 0 would look like an alarm, hence the test of m_selectedPerson
    // first.
    if (varcmp(name, "MOT_icon_alarm"))
        return TargetAnswerFlag(m_selectedPerson && m_displaySetting[kNumBars - 1] < kWarningValue);
    return TargetAnswerText("");
}

void MOTTarget::SetVariable(const char* name, const char* /*value*/)
{
    if (varcmp(name, "MOT_text_show_callback")) {
        m_textTweenActive = false;
        m_textPanelVisible = true;
    } else if (varcmp(name, "MOT_text_hide_callback")) {
        m_reflow.ResetVisibility("MOT_short_text_container", false);
        m_textTweenActive = false;
        m_textPanelVisible = false;
    } else if (varcmp(name, "MOT_show_callback")) {
        m_tweenActive = false;
    } else if (varcmp(name, "MOT_hide_callback")) {
        m_tweenActive = false;
        m_reflow.ResetVisibility(kMOTScreen, false);
        // Cleared only when the fade-out has ended, so until then the panel counts as active and
        // its bars can still be refreshed.
        m_MOTActive = false;
    } else if (varcmp(name, "MOT_loaded")) {
        m_MOTFlashLoaded = true;
    }
}

char16_t* MOTTarget::GetLocalizable(const char* name)
{
    if (!varcmp(name, "MOT_icon_text7")) return nullptr;
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    // With nobody selected the person is taken as an adult, which gives the "room" label.
    const int32_t species = person ? person->GetVokType() : Neighbor::kAdult;
    const char* key = "room";
    if (species == Neighbor::kCat) key = "scratch";
    if (species == Neighbor::kLargeDog || species == Neighbor::kSmallDog) key = "chew";
    return TargetLocalizableAnswer(EGlobal::GetNewUIString(key, nullptr));
}

void MOTTarget::Tween(uint32_t alpha, const char* callback)
{
    m_reflow.OpenTweenBlock(kMOTScreen, kTweenMilliseconds, 0, callback);
    m_reflow.Tween_Alpha(alpha);
    m_reflow.SubmitTweenBlock();
    // Holds Update back until the show or hide callback clears it. A callback name that
    // SetVariable does not know would leave the panel stuck in its present state.
    m_tweenActive = true;
}

// The text pop-up stays shut: nothing presses this panel's text button.
void MOTTarget::Update()
{
    // A wish that changes during a fade is not lost: if ShowMotives comes while the panel fades
    // out, the hide callback clears m_MOTActive and the next Update starts the fade-in.
    if (!m_MOTLoaded || !m_MOTFlashLoaded || m_tweenActive) return;
    if (m_displayState && !m_MOTActive) {
        m_reflow.ResetVisibility(kMOTScreen, true);
        Tween(255, "MOT_show_callback");
        m_MOTActive = true;
    } else if (!m_displayState && m_MOTActive) {
        Tween(0, "MOT_hide_callback");
    }
}

void MOTTarget::ShowMotives()
{
    m_displayState = true;
    const int32_t unlocked = CountUnlockedMotives();
    // Rows are stacked up from the bottom edge at 288. With 6 motives unlocked the first icon is
    // at 288 - 216 = 72 and the last at 252; the background is 288 high and starts at 36. With all
    // 8 unlocked y is 0, and the background starts at -72 with a height of 360.
    int32_t y = kLayoutBottom - kRowHeight * unlocked;
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id("MOT_bkg");
    m_reflow.Reflow_H(uint32_t(2 * kRowHeight + kRowHeight * unlocked));
    m_reflow.Reflow_Y(y == 0 ? y - 2 * kRowHeight : y - kRowHeight);
    for (int32_t bar = 0; bar < kNumBars; ++bar) {
        const bool on = UISimulatorSupport::IsMotiveUnlocked(MapMotiveIDFromBar(bar));
        char icon[32], gauge[32];
        MOTName(icon, "MOT_icon", bar);
        MOTName(gauge, "MOT_bar", bar);
        m_reflow.Reflow_Id(icon);
        if (on) m_reflow.Reflow_Y(y);
        m_reflow.Reflow_Visibility(on);
        m_reflow.Reflow_Id(gauge);
        if (on) m_reflow.Reflow_Y(y - kMOTBarOffset);
        m_reflow.Reflow_Visibility(on);
        // Only an unlocked bar uses up a row, so locked ones leave no gap between their
        // neighbours.
        if (on) y += kRowHeight;
    }
    m_reflow.SubmitReflowBlock();
}

bool MOTTarget::HideMotives()
{
    const bool was = m_displayState;
    m_displayState = false;
    m_textButtonPressed = false;
    return was;
}

void MOTTarget::SetAlpha(uint32_t alpha)
{
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id(kMOTScreen);
    m_reflow.Reflow_Alpha(alpha);
    m_reflow.SubmitReflowBlock();
}

int32_t MOTTarget::MapMotiveIDFromBar(int32_t bar)
{
    // The order is that of the rows on the screen, top to bottom. The constructor, layout, bar
    // refresh and warning all index by it.
    static constexpr int32_t kMotives[kNumBars] = {14, 9, 8, 7, 15, 5, 6, 13};
    return bar >= 0 && bar < kNumBars ? kMotives[bar] : 0;
}

int32_t MOTTarget::CountUnlockedMotives() const
{
    int32_t n = 0;
    for (int32_t bar = 0; bar < kNumBars; ++bar)
        if (UISimulatorSupport::IsMotiveUnlocked(MapMotiveIDFromBar(bar))) ++n;
    return n;
}

// Reading has a side effect: it sets the bar's motive state and may move its baseline. A second
// read straight after a change finds none and sets the state back to eMotiveState_None.
int32_t MOTTarget::ReadMotiveBar(int32_t bar)
{
    if (!m_selectedPerson || bar < 0 || bar >= kNumBars) return 0;
    const int32_t v = ConsoleFloatToS32(m_selectedPerson->GetMotive(MapMotiveIDFromBar(bar)));
    const int32_t change = v - m_previousMotiveValue[bar];
    if (change >= kMotiveChange || change <= -kMotiveChange) {
        m_motiveState[bar] = change > 0 ? eMotiveState_Increase : eMotiveState_Decrease;
        // The baseline moves only on a change of 4 or more, so slow drift adds up. From 0, a
        // reading of 2 counts as no change and keeps 0, and a following 4 then counts as an
        // increase.
        m_previousMotiveValue[bar] = v;
    } else {
        m_motiveState[bar] = eMotiveState_None;
    }
    // Twentieths of the way up from -100, a half rounding down.
    const int32_t value = (100 + v + 9) / 20;
    return value < 0 ? 0 : value > kMaxBarValue ? kMaxBarValue : value;
}

void MOTTarget::ResetRealMotiveValues()
{
    if (!m_selectedPerson) return;
    for (int32_t bar = 0; bar < kNumBars; ++bar) {
        // Makes the present value the baseline, so that the difference between two persons is not
        // shown as a rise or fall.
        m_previousMotiveValue[bar] = ConsoleFloatToS32(m_selectedPerson->GetMotive(MapMotiveIDFromBar(bar)));
        m_motiveState[bar] = eMotiveState_None;
    }
}

void MOTTarget::UpdateMotiveBars(bool force)
{
    // Latched before the early return, so a force asked for while paused or hidden takes effect
    // later.
    if (force) m_forceUpdatePending = true;
    cXPerson* const person = EGlobal::GetSelectedPerson();
    const cSimulator* const sim = GetSimulator();
    if (!m_MOTLoaded || !m_MOTActive || !sim || sim->IsPaused() || !person) return;

    const bool reset = person != m_selectedPerson || m_selectedPersonChanged || m_forceUpdatePending;
    if (reset) {
        // Must come before ResetRealMotiveValues, which reads the motives of m_selectedPerson.
        m_selectedPerson = person;
        m_selectedPersonChanged = false;
        for (int32_t& counter : m_animationCounter) counter = 0;
        ResetRealMotiveValues();
        m_reflow.ResetSwfFileName(kMOTRoomIcon, kMOTRoomIconFile);
    }

    for (int32_t bar = 0; bar < kNumBars; ++bar) {
        if (m_animationCounter[bar] != 0 && !m_forceUpdatePending) {
            --m_animationCounter[bar];
            continue;
        }
        // Four refreshes are skipped and the fifth acts. With d at 5 and s at 7 the bar shows a6,
        // five refreshes later a7, and five after that, if the motive rests, a29 on the steady
        // row.
        m_animationCounter[bar] = kStepWait;
        const int32_t s = ReadMotiveBar(bar);
        m_simulatorSetting[bar] = s;
        int32_t& d = m_displaySetting[bar];
        int32_t row = kSteadyRow;
        int32_t step = 0;
        if (s == d) {
            // A resting bar is read at each refresh, so a new change shows without the wait.
            if (m_motiveState[bar] == eMotiveState_None) m_animationCounter[bar] = 0;
            if (m_motiveState[bar] == eMotiveState_Decrease) row = kFallingRow;
            if (m_motiveState[bar] == eMotiveState_Increase) row = kRisingRow;
        } else if (d < s) {
            row = kRisingRow;
            step = 1;
        } else {
            row = kFallingRow;
            step = -1;
        }
        if (reset || s == 0 || s - d >= kJumpSteps || d - s >= kJumpSteps) {
            d = s;
            row = kSteadyRow;
            m_animationCounter[bar] = 0;
        } else {
            d += step;
        }
        // The rows are 11 apart and values run from 0 to 10, so a frame number stands for one row
        // and one value. Comparing frames is therefore enough to catch a change of the alarm icon
        // too, since that depends on d.
        const int32_t frame = row + d;
        if (!m_MOTActive || (frame == m_lastDisplayFrame[bar] && !m_forceUpdatePending)) continue;
        m_lastDisplayFrame[bar] = frame;
        char gauge[32], icon[32], animation[16];
        MOTName(gauge, "MOT_bar", bar);
        MOTName(icon, "MOT_icon", bar);
        Snprintf(animation, int(sizeof animation), "a%d", frame);
        m_reflow.OpenReflowBlock();
        m_reflow.Reflow_Id(gauge);
        m_reflow.Reflow_SwfAnimation(animation);
        m_reflow.Reflow_Id(icon);
        m_reflow.Reflow_SwfAnimation(d < kWarningValue ? "a1" : "a0");
        m_reflow.SubmitReflowBlock();
    }
    // Cleared after the loop, because each bar tests it.
    m_forceUpdatePending = false;

    if (H2DTarget* const manager = GetGameData()->m_pH2DTarget) {
        int32_t lowest = kMOTNoLowest;
        int32_t lowestBar = -1;
        for (int32_t bar = 0; bar < kNumBars; ++bar) {
            // The warning goes by the simulator's values, not the slower displayed ones. On a tie
            // the earlier bar wins: values 1, 0, 0 pick the second.
            if (!UISimulatorSupport::IsMotiveUnlocked(MapMotiveIDFromBar(bar)) || m_simulatorSetting[bar] >= lowest)
                continue;
            lowest = m_simulatorSetting[bar];
            lowestBar = bar;
        }
        manager->MOTInWarning(lowest < kWarningValue ? lowestBar : -1);
    }
    const int32_t unlocked = CountUnlockedMotives();
    // Laying out again only when the count changes spares the movie a reflow at each refresh.
    if (unlocked != m_numberUnlocked) {
        ShowMotives();
        m_numberUnlocked = unlocked;
    }
}
