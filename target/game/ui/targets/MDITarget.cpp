/*
 * Queues short notices and shows the one at the head of a linked list. SpawnModelessDialog turns a
 * request into an owned node, and Update lays out the head, counts its time down and drops it.
 * Laying out installs the pictures, submits positions through reflow and works out the box height,
 * while the movie fetches texts and height through GetLocalizable and GetVariable. Update only
 * sets the wanted state in m_displayState; StartTweens fades towards it, and the movie's callbacks
 * through SetVariable report each fade finished.
 */
#include "target/game/ui/targets/MDITarget.h"

#include "common/base/core/Numeric.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>

namespace {

constexpr const char* kMDIClassName = "MDITarget";
constexpr uint32_t kMDINumberAnswerSize = 32;
constexpr float kMDIFontSize = 12.0f;
constexpr float kMDIPlateSize = 48.0f;
// Floor for the printed text area, so a very short text still gets 3600 * 0.9 = 3240 ms at
// multiplier 1.
constexpr int32_t kMDIMinArea = 3600;
constexpr int32_t kMDIDebugDisplayMS = 500;

constexpr const char* kMDIGetNames[] = {"MDI_exists",         "MDI_swf_Type",       "MDI_swf_boxWidth",
                                        "MDI_swf_boxHeight1", "MDI_swf_boxHeight2", "MDI_swf_boxHeight3"};
constexpr const char* kMDISetNames[] = {"MDI_show_callback", "MDI_hide_callback"};
constexpr const char* kMDITextNames[] = {"MDI_title", "MDI_body"};

int32_t MDIToInt(float v)
{
    return ConsoleFloatToS32(double(v));
}

// Takes a reference on the shader, or failing that asks for its id, so the
// notice can show its picture whenever it comes up.
void HoldPicture(ERShader* shader, uint32_t id, ERShader*& heldShader, uint32_t& heldId)
{
    // At most one of the two held fields is set, so ReleasePicture gives back just the one
    // reference taken here.
    heldShader = shader;
    heldId = shader ? 0 : id;
    if (shader)
        shader->AddRef();
    else if (id != 0)
        _shaderman.AddRefAsync(id);
}

void ReleasePicture(ERShader* shader, uint32_t id)
{
    if (shader)
        shader->DelRef();
    else if (id != 0)
        _shaderman.DelRefAsync(id, ENABLE_CACHING);
}

}  // namespace

MDITarget::ModelessDialog::~ModelessDialog()
{
    ReleasePicture(m_pIconShader, m_iconShaderId);
    ReleasePicture(m_pPlateShader, m_plateShaderId);
}

MDITarget::MDITarget()
{
    TargetBegin(*this, kMDIClassName, {kMDIGetNames, kMDISetNames, kMDITextNames});
    Install2DObject("MDI_icon_shdr", kBlankShaderID, 0);
    Install2DObject("MDI_icon_bg_shdr", kBlankShaderID, 0);
    TargetLoadScreen(UIScreenID_ModelessDialog);
}

MDITarget::~MDITarget()
{
    DeleteAllModelessDialogs();
    TargetUnloadScreen(UIScreenID_ModelessDialog);
    UIObjectBaseClean();
}

// Both text and title must match; pictures and timing are not compared. The notice on show counts
// too, as it stays at the head until its time is up.
bool MDITarget::IsDuplicate(const UIDialog* request) const
{
    for (const ModelessDialog* n = m_pHead; n; n = n->m_pNext) {
        if (n->m_text == request->body && n->m_title == request->title) return true;
    }
    return false;
}

// Null requests and repeats are dropped without a trace. The request is only read, and the new
// node belongs to the list until RemoveHead deletes it.
void MDITarget::SpawnModelessDialog(UIDialog* request)
{
    if (!request || IsDuplicate(request)) return;
    auto* const notice = new ModelessDialog;
    notice->m_text = request->body;
    notice->m_title = request->title;
    HoldPicture(request->m_pIconShader, request->m_iconShaderId, notice->m_pIconShader, notice->m_iconShaderId);
    HoldPicture(request->m_pIconBackgroundShader, request->m_iconBackgroundShaderId, notice->m_pPlateShader,
                notice->m_plateShaderId);
    // A timeout of -1 gives multiplier 1 and any other value 2; the timeout itself is not used as
    // a duration.
    notice->m_remainingTime = request->m_timeoutMS == -1 ? 1 : 2;
    // Notices put at the front get far less time per unit of text area: 3600 gives 720 ms at 0.2
    // against 3240 ms at 0.9, before the multiplier.
    notice->m_timeFactor = request->m_addToFront ? 0.2f : 0.9f;
    AddToList(notice, request->m_addToFront);
}

void MDITarget::AddToList(ModelessDialog* notice, bool toFront)
{
    // An empty queue takes this branch as well, so the walk to the tail below can rely on a head.
    if (toFront || !m_pHead) {
        notice->m_pNext = m_pHead;
        m_pHead = notice;
    } else {
        ModelessDialog* tail = m_pHead;
        while (tail->m_pNext) tail = tail->m_pNext;
        notice->m_pNext = nullptr;
        tail->m_pNext = notice;
    }
    ++m_count;
}

void MDITarget::DeleteAllModelessDialogs()
{
    while (m_pHead) RemoveHead();
    m_count = 0;
}

// Needs a non-empty queue, since the head is not checked. Deleting the node also releases its
// picture references.
void MDITarget::RemoveHead()
{
    ModelessDialog* const head = m_pHead;
    m_pHead = head->m_pNext;
    --m_count;
    delete head;
}

// Lays out the head and turns its time multiplier into milliseconds; does nothing on an empty
// queue.
void MDITarget::SetupModelessDialog()
{
    ModelessDialog* const notice = m_pHead;
    if (!notice) return;
    const EVec2 plate{kMDIPlateSize, kMDIPlateSize};
    EVec2 icon{32.0f, 32.0f};
    if (notice->m_pIconShader)
        Install2DObject("MDI_icon_shdr", notice->m_pIconShader, 0);
    else
        Install2DObject("MDI_icon_shdr", notice->m_iconShaderId ? notice->m_iconShaderId : kDefaultTitleIconID, 0);
    if (notice->m_pPlateShader) {
        Install2DObject("MDI_icon_bg_shdr", notice->m_pPlateShader, 0);
    } else if (notice->m_plateShaderId) {
        Install2DObject("MDI_icon_bg_shdr", notice->m_plateShaderId, 0);
    } else {
        Install2DObject("MDI_icon_bg_shdr", kBlankShaderID, 0);
        // Without a plate the icon fills the whole square.
        icon = plate;
    }

    reflow.OpenReflowBlock();
    reflow.Reflow_Id("MDI");
    reflow.Reflow_X(132);
    reflow.Reflow_Id("MDI_title");
    reflow.Reflow_FontSizeOverride(12);
    reflow.Reflow_Id("MDI_body");
    reflow.Reflow_FontSizeOverride(12);

    const EVec2 iconPos{8.0f + 59.0f - plate.x / 2.0f, 22.0f + plate.y / 2.0f - 8.0f};
    EVec2 bodyPos{59.0f, 24.0f};
    EVec2 bodySize{323.0f, 94.0f};
    EVec2 titlePos{59.0f, 24.0f};
    EVec2 titleSize{0.0f, 0.0f};
    const bool hasTitle = !notice->m_title.empty();
    if (hasTitle) {
        // The title takes 22 units off the top of the body: 24 + 22 = 46 for its start and 94 - 22
        // = 72 for its height.
        titleSize = EVec2{323.0f, 22.0f};
        bodyPos.y = 46.0f;
        bodySize.y = 72.0f;
    }
    bodyPos.x += 16.0f;
    bodySize.x -= 16.0f;
    titlePos.x += 16.0f;
    titleSize.x = hasTitle ? titleSize.x - 16.0f : 0.0f;

    // The time grows with the area the text covers. Text printed 300 by 40 gives 12000, times 0.9
    // is 10800 ms, and multiplier 2 makes 21600, which the cap cuts to 14400.
    const EVec2 printed = G2DMeasureText(notice->m_text, kMDIFontSize, bodyPos, bodySize);
    const int32_t area = std::max(MDIToInt(printed.x * printed.y), kMDIMinArea);
    // A notice laid out before holds milliseconds here, so the clamp keeps the multiplier from
    // going above 2.
    const int32_t multiplier = std::min(notice->m_remainingTime, 2);
    int32_t ms = multiplier * MDIToInt(float(area) * notice->m_timeFactor);
    if (GetULMGlobals()->Cheats.m_debugSequenceLots) ms = kMDIDebugDisplayMS;
    notice->m_remainingTime = std::min(ms, kMaxDisplayMS);

    const float contentHeight = printed.y + (hasTitle ? 22.0f : 0.0f);
    // The content counts as at least the plate's height, and the result is rounded up to an even
    // number. A printed height of 61 without title gives 37, then 38, and a box of 104; the
    // smallest box is 24 + 66 = 90.
    const int32_t m = MDIToInt(std::max(contentHeight, plate.y)) - 24;
    m_boxHeight = uint32_t((m + 1) / 2 * 2 + 66);

    reflow.Reflow_Id("MDI_icon_shdr");
    reflow.Reflow_X(MDIToInt(iconPos.x));
    reflow.Reflow_Y(MDIToInt(iconPos.y));
    reflow.Reflow_W(uint32_t(MDIToInt(icon.x)));
    reflow.Reflow_H(uint32_t(MDIToInt(icon.y)));
    reflow.Reflow_Id("MDI_icon_bg_shdr");
    reflow.Reflow_X(MDIToInt(iconPos.x));
    reflow.Reflow_Y(MDIToInt(iconPos.y));
    reflow.Reflow_W(uint32_t(MDIToInt(plate.x)));
    reflow.Reflow_H(uint32_t(MDIToInt(plate.y)));
    reflow.Reflow_Id("MDI_title");
    reflow.Reflow_X(MDIToInt(titlePos.x));
    reflow.Reflow_Y(MDIToInt(titlePos.y));
    reflow.Reflow_W(uint32_t(MDIToInt(titleSize.x)));
    reflow.Reflow_Id("MDI_body");
    reflow.Reflow_X(MDIToInt(bodyPos.x));
    reflow.Reflow_Y(MDIToInt(bodyPos.y));
    reflow.Reflow_W(uint32_t(MDIToInt(bodySize.x)));
    reflow.Reflow_Id("MDI");
    reflow.Reflow_Visibility(true);
    reflow.Reflow_Id("MDI_swf");
    reflow.Reflow_SwfAnimation("a0");
    reflow.SubmitReflowBlock();
}

void MDITarget::SetVariable(const char* name, const char*)
{
    if (varcmp(name, "MDI_show_callback")) {
        m_tweenActive = false;
    } else if (varcmp(name, "MDI_hide_callback")) {
        // Clearing the flag lets StartTweens begin the next fade; m_MDIActive falls only here,
        // once the fade-out has ended.
        m_tweenActive = false;
        reflow.ResetVisibility("MDI", false);
        m_MDIActive = false;
    }
}

char* MDITarget::GetVariable(const char* name)
{
    if (varcmp(name, "MDI_exists")) return TargetAnswerExists(m_MDILoaded, kMDINumberAnswerSize);
    if (varcmp(name, "MDI_swf_Type")) return TargetAnswerNumber(1, kMDINumberAnswerSize);
    if (varcmp(name, "MDI_swf_boxWidth")) return TargetAnswerNumber(398, kMDINumberAnswerSize);
    if (varcmp(name, "MDI_swf_boxHeight1")) return TargetAnswerNumber(int32_t(m_boxHeight), kMDINumberAnswerSize);
    if (varcmp(name, "MDI_swf_boxHeight2") || varcmp(name, "MDI_swf_boxHeight3"))
        return TargetAnswerNumber(0, kMDINumberAnswerSize);
    return TargetAnswerText("", kMDINumberAnswerSize);
}

char16_t* MDITarget::GetLocalizable(const char* name)
{
    // With the last notice removed the texts are empty, even while the box is still fading out.
    if (!m_pHead) return TargetLocalizableAnswer(u"");
    if (varcmp(name, "MDI_body")) return TargetLocalizableAnswer(m_pHead->m_text);
    if (varcmp(name, "MDI_title")) return TargetLocalizableAnswer(m_pHead->m_title);
    return TargetLocalizableAnswer(u"");
}

void MDITarget::StartTweens()
{
    // One fade runs at a time. A change of m_displayState during a fade is picked up after its
    // callback arrives.
    if (!m_MDILoaded || m_tweenActive) return;
    if (m_displayState && !m_MDIActive) {
        reflow.OpenTweenBlock("MDI", 250, 0, "MDI_show_callback");
        reflow.Tween_Alpha(255);
        reflow.SubmitTweenBlock();
        m_tweenActive = true;
        m_MDIActive = true;
    } else if (!m_displayState && m_MDIActive) {
        reflow.OpenTweenBlock("MDI", 250, 0, "MDI_hide_callback");
        reflow.Tween_Alpha(0);
        reflow.SubmitTweenBlock();
        m_tweenActive = true;
    }
}

// StartTweens runs first, so a state set further down starts its fade on the next update at the
// earliest.
void MDITarget::Update()
{
    StartTweens();
    if (!m_pHead) return HideModelessDialog();
    const G2DTarget* const service = GetULMGlobals()->m_pG2DTarget;
    // Returning here stops the countdown as well as the layout of a new notice, so the head keeps
    // its remaining time.
    if (service && service->IsG2DSpawned()) return;
    if (!m_displayState) {
        SetupModelessDialog();
        return ShowModelessDialog();
    }
    m_pHead->m_remainingTime -= MDIToInt(1000.0f * _dt);
    // A remainder of exactly 0 lasts one more update.
    if (m_pHead->m_remainingTime >= 0) return;
    // A following notice is laid out in place with m_displayState still true, so the box does not
    // fade between the two.
    RemoveHead();
    if (m_pHead)
        SetupModelessDialog();
    else
        HideModelessDialog();
}
