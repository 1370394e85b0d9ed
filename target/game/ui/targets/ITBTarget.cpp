/*
 * Shows and hides the intro thought balloon as a chain of tweens. SpawnIntroThoughtBalloon and the
 * read timer only set what is wanted in m_displayState; Update compares that with m_ITBActive and
 * starts the show or the fade when no animation is under way. Each tween names a callback, which
 * comes back through SetVariable and picks the next show step, and RunShowStep draws that step on
 * the following Update. m_tweenActive stays set from the first step to the last callback, so a
 * hide or a new show waits for the running animation to end.
 */
#include "target/game/ui/targets/ITBTarget.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

namespace {

constexpr const char* kITBClassName = "ITBTarget";
constexpr uint32_t kITBNumberAnswerSize = 32;
constexpr float kITBFrameSeconds = 1.0f / 30.0f;
constexpr float kITBReadTimeFloor = -60.0f;
// A callback's name is spelled here, in the tween that carries it and in SetVariable. If the three
// differ, the chain stops there and m_tweenActive stays set, so the balloon can neither hide nor
// show again.
constexpr const char* kITBSetNames[] = {"ITB_hide_callback", "ITB_show_bubble_callback",
                                        "ITB_show_big_bubble_callback", "ITB_show_text_callback",
                                        "ITB_finish_text_callback"};
constexpr const char* kITBGetNames[] = {"ITB_exists"};
constexpr const char* kITBTextNames[] = {"ITB_text"};

}  // namespace

ITBTarget::ITBTarget() : m_text(new BString2(u"text"))
{
    TargetBegin(*this, kITBClassName, {kITBGetNames, kITBSetNames, kITBTextNames});
    Install2DObject("ITB_text_shdr", 0x63985181u, 0);
    Install2DObject("ITB_bubble_shdr", 0x16E15214u, 0);
    Install2DObject("ITB_bubble_shdr2", 0x16E15214u, 0);
    Install2DObject("ITB_message_shdr", 0x16E15214u, 0);
    TargetLoadScreen(UIScreenID_IntroThoughtBalloon);
}

ITBTarget::~ITBTarget()
{
    delete m_text;
    TargetUnloadScreen(UIScreenID_IntroThoughtBalloon);
    UIObjectBaseClean();
}

void ITBTarget::SpawnIntroThoughtBalloon(UIDialog* request)
{
    if (!request) return;
    if (request->body == u" " || request->body == u"_") {
        // Returns before the text and icon are touched, so a balloon that is still fading keeps
        // its old message.
        HideIntroThoughtBalloon();
        m_userReadTime = 0.0f;
        return;
    }
    *m_text = request->body;
    if (request->m_pIconShader)
        Install2DObject("ITB_message_shdr", request->m_pIconShader, 0);
    else
        Install2DObject("ITB_message_shdr", request->m_iconShaderId ? request->m_iconShaderId : kBlankShaderID, 0);
    reflow.ResetFontSizeOverride("ITB_text", 12);
    if (!request->m_pIconShader && request->m_iconShaderId) {
        reflow.ResetPosition("ITB_text", 104, 24);
        reflow.ResetSize("ITB_text", 170, 24);
    }
    // A 40-character text gets 4 + 0.025 * 40 = 5 seconds. A request made while the balloon is up
    // swaps the text and restarts this time without replaying the animation.
    m_userReadTime = 4.0f + 0.025f * float(m_text->length());
    ShowIntroThoughtBalloon();
}

void ITBTarget::UpdateIntroThoughtBalloon()
{
    // The floor stops the countdown about a minute below zero, however long the balloon stays
    // hidden.
    if (m_userReadTime > kITBReadTimeFloor) m_userReadTime -= kITBFrameSeconds;
    if (m_ITBActive && !m_tweenActive && m_userReadTime < 0.0f) HideIntroThoughtBalloon();
}

void ITBTarget::RunShowStep()
{
    switch (m_showState) {
        case eITBShowState_SmallBubble:
            // Puts the parts back to their starting look, since the previous hide left the whole
            // "ITB" group at alpha 0. Each part then grows past its final size and settles in the
            // next step: the small bubble goes 1, 36, 24 and the larger one 1, 72, 48.
            reflow.OpenReflowBlock();
            reflow.Reflow_Id("ITB");
            reflow.Reflow_Visibility(true);
            reflow.Reflow_Alpha(255);
            reflow.Reflow_Id("ITB_text_shdr");
            reflow.Reflow_Alpha(0);
            reflow.Reflow_Id("ITB_text");
            reflow.Reflow_Alpha(0);
            reflow.Reflow_W(330);
            reflow.Reflow_H(137);
            for (const char* bubble : {"ITB_bubble_shdr", "ITB_bubble_shdr2"}) {
                reflow.Reflow_Id(bubble);
                reflow.Reflow_Alpha(0);
                reflow.Reflow_W(1);
                reflow.Reflow_H(1);
            }
            reflow.SubmitReflowBlock();
            reflow.OpenTweenBlock("ITB_bubble_shdr2", 125, 0, "ITB_show_bubble_callback");
            reflow.Tween_Alpha(255);
            reflow.Tween_W(36);
            reflow.Tween_H(36);
            reflow.SubmitTweenBlock();
            break;
        case eITBShowState_BigBubble:
            // Two tweens run in this step, but only one carries a real callback, so the chain
            // advances once.
            reflow.OpenTweenBlock("ITB_bubble_shdr2", 125, 0, "NO_CALLBACK");
            reflow.Tween_W(24);
            reflow.Tween_H(24);
            reflow.SubmitTweenBlock();
            reflow.OpenTweenBlock("ITB_bubble_shdr", 125, 0, "ITB_show_big_bubble_callback");
            reflow.Tween_Alpha(255);
            reflow.Tween_W(72);
            reflow.Tween_H(72);
            reflow.SubmitTweenBlock();
            break;
        case eITBShowState_Text:
            reflow.OpenTweenBlock("ITB_bubble_shdr", 125, 0, "NO_CALLBACK");
            reflow.Tween_W(48);
            reflow.Tween_H(48);
            reflow.SubmitTweenBlock();
            reflow.OpenTweenBlock("ITB_text_shdr", 125, 0, "ITB_show_text_callback");
            reflow.Tween_Alpha(255);
            reflow.Tween_W(495);
            reflow.Tween_H(205);
            reflow.SubmitTweenBlock();
            break;
        case eITBShowState_FinishText:
            reflow.OpenTweenBlock("ITB_text_shdr", 125, 0, "ITB_finish_text_callback");
            reflow.Tween_W(378);
            reflow.Tween_H(137);
            reflow.SubmitTweenBlock();
            break;
        case eITBShowState_None:
            return;
    }
    // Cleared so that a step is submitted once and not again on every Update until its callback
    // arrives.
    m_showState = eITBShowState_None;
}

void ITBTarget::Update()
{
    if (!m_ITBLoaded) return;
    // Must come before the m_tweenActive test: the show steps run while that flag is set.
    RunShowStep();
    if (m_tweenActive) return;
    if (m_displayState && !m_ITBActive) {
        // RunShowStep has already run in this Update, so the small bubble is drawn on the next
        // one.
        m_showState = eITBShowState_SmallBubble;
        m_tweenActive = true;
        m_ITBActive = true;
    } else if (!m_displayState && m_ITBActive) {
        reflow.OpenTweenBlock("ITB", 250, 0, "ITB_hide_callback");
        reflow.Tween_Alpha(0);
        reflow.SubmitTweenBlock();
        m_tweenActive = true;
    }
}

void ITBTarget::SetVariable(const char* name, const char*)
{
    if (varcmp(name, "ITB_show_bubble_callback")) {
        m_showState = eITBShowState_BigBubble;
    } else if (varcmp(name, "ITB_show_big_bubble_callback")) {
        m_showState = eITBShowState_Text;
    } else if (varcmp(name, "ITB_show_text_callback")) {
        m_showState = eITBShowState_FinishText;
        // The words fade in while the balloon behind them shrinks to its final size.
        reflow.OpenTweenBlock("ITB_text", 125, 0, "NO_CALLBACK");
        reflow.Tween_Alpha(255);
        reflow.SubmitTweenBlock();
    } else if (varcmp(name, "ITB_finish_text_callback")) {
        m_tweenActive = false;
    } else if (varcmp(name, "ITB_hide_callback")) {
        m_tweenActive = false;
        m_ITBActive = false;
    }
}

char* ITBTarget::GetVariable(const char* name)
{
    if (varcmp(name, "ITB_exists")) return TargetAnswerExists(m_ITBLoaded, kITBNumberAnswerSize);
    return TargetAnswerText("", kITBNumberAnswerSize);
}

char16_t* ITBTarget::GetLocalizable(const char* name)
{
    return TargetLocalizableAnswer(varcmp(name, "ITB_text") ? m_text->c_str() : u"");
}
