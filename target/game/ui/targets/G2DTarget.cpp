/*
 * Runs a modal dialog with up to three buttons over a flash movie. SpawnDialog copies a request,
 * measures its text and loads the movie, and the dialog then goes through showing, visible,
 * removing, hiding and unloading back to none. The movie drives some steps through SetVariable
 * (loaded, shown, hidden, button presses) and Update drives the others once per call. Outcomes are
 * held back until the movie has unloaded, so a callback may spawn the next dialog at once. A
 * request that comes while another is on show waits in a single slot, where a newer one replaces
 * it.
 */
#include "target/game/ui/targets/G2DTarget.h"

#include "common/base/core/Numeric.h"
#include "common/base/core/WideString.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/KelViewer.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/core/UIQDTarget.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kClassName = "G2DTarget";
constexpr const char* kDisableAnalogNavigation = "DisableAnalogNavigation";
constexpr int32_t kTextUnits = G2DTarget::kTextScratchUnits;
// The backdrop's middle for the measuring in CalculateBackgroundSize. SetupWidgets writes the same
// 224 out by hand, so the two must change together or the drawn rows part from the measured ones.
constexpr float kCentreX = 320.0f;
constexpr float kCentreY = 224.0f;
constexpr float kOptionFontSize = 12.0f;
constexpr float kTitleFontSize = 14.0f;
constexpr float kDebugTimeoutSeconds = 0.5f;
// The reflow memory's "not sent yet".
constexpr int32_t kUnknownSelect = 2;

// The constructor installs these three tables, and GetVariable, SetVariable and GetLocalizable
// match the same names by string. A new name needs its entry here and its branch there.
constexpr const char* kGetNames[] = {"G2D_exists",         "G2D_swf_Type",       "G2D_swf_boxWidth",
                                     "G2D_swf_boxHeight1", "G2D_swf_boxHeight2", "G2D_swf_boxHeight3"};
constexpr const char* kSetNames[] = {"G2D_loaded",        "G2D_ready",         "G2D_show_callback",
                                     "G2D_hide_callback", "G2D_DPAD_UP",       "G2D_DPAD_DOWN",
                                     "G2D_X_BUTTON",      "G2D_SELECT_BUTTON", "G2D_CANCEL_BUTTON"};
constexpr const char* kTextNames[] = {"G2D_title_text", "G2D_body_text", "G2D_body2_text",
                                      "G2D_sel0",       "G2D_sel1",      "G2D_sel2"};
constexpr const char* kButtonNames[] = {"G2D_button0", "G2D_button1", "G2D_button2"};
// An array and not a pointer, because GetLocalizable takes its length with sizeof: 8 with the
// terminator, so 7 characters are compared and the number starts right after them.
constexpr char kSelPrefix[] = "G2D_sel";

int32_t ToInt(float v)
{
    return ConsoleFloatToS32(double(v));
}

const ECheatVariables& Cheats()
{
    return GetULMGlobals()->Cheats;
}

// The manager may be null, so callers test the result before they use it.
UIScreenManager* Screens()
{
    return GetULMGlobals()->m_pUIScreenManager;
}

// Without a screen manager no screen is on show, so none is left to go.
bool IsG2DScreenUnloaded()
{
    const UIScreenManager* const screens = Screens();
    return !screens || screens->IsUIScreenUnloaded(UIScreenID_G2D);
}

void PlaySound(uint32_t id)
{
    UIAUDIO::Instance()->PlaySound(id);
}

// A waiting copy holds its own references to the request's shaders: the
// caller may let its own go as soon as it has spawned.
void ChangeShaderRefs(const UIDialogRequest& request, bool add)
{
    // Taking and giving back walk the same three pointers and skip the null ones. The counts
    // balance as long as the request's pointers don't change in between.
    for (ERShader* const shader : {request.m_pIconShader, request.m_pIconBackgroundShader, request.m_pPictureShader}) {
        if (!shader) continue;
        if (add)
            shader->AddRef();
        else
            shader->DelRef();
    }
}

// Copies text into units (kTextUnits of them), cut so the terminator
// always fits: a tree's or a save screen's body may be longer than the
// scratch buffer.
void CopyCut(const BString2& text, char16_t* units)
{
    // One unit is kept for the terminator: a text of exactly kTextUnits units loses its last one.
    const uint32_t n = std::min<uint32_t>(text.length(), uint32_t(kTextUnits - 1));
    for (uint32_t i = 0; i < n; ++i) units[i] = text[i];
    units[n] = 0;
}

}  // namespace

// Lays the text out in a temporary paragraph and returns its printed width as x and its height as
// y. Build wants two corners and not a size, so origin (180, 124) with box (280, 200) gives the
// far corner (460, 324).
EVec2 G2DMeasureText(const BString2& text, float size, const EVec2& origin, const EVec2& box)
{
    KelParagraph paragraph;
    const EVec2 br{origin.x + box.x, origin.y + box.y};
    paragraph.Build(origin, br, size, EVec4{1.0f, 1.0f, 1.0f, 1.0f}, KelStringAlignment_Left, text.c_str());
    return EVec2{paragraph.GetPrintWidth(), paragraph.GetParagraphHeight()};
}

// With NDEBUG defined nothing is printed, but a call's arguments are still evaluated, so they must
// not have side effects the release build could do without. In debug builds a message is cut to
// fit 512 characters.
void G2DDummyPrintf(const char* format, ...)
{
#ifndef NDEBUG
    char text[512];
    va_list args;
    va_start(args, format);
    Vsnprintf(text, int(sizeof text), format, args);
    va_end(args);
    ULMDbgTrace("%s", text);
#else
    (void)format;
#endif
}

G2DTarget::G2DTarget()
{
    BindTarget(*this, kClassName);
    UIObjectBaseInit();
    m_CursorTracker.SetEdgeFuzziness(8);
    TargetInstallNames(*this, {kGetNames, kSetNames, kTextNames});
    Install2DObject("G2D_icon", kBlankShaderID, 0);
    Install2DObject("G2D_icon_background", kBlankShaderID, 0);
    m_body1 = u"Default Text";
    m_title = u"Default Text";
    m_selection0 = u"Default Text";
    m_selection1 = u"Default Text";
    m_selection2 = u"Default Text";
    m_bInitComplete = true;
}

G2DTarget::~G2DTarget()
{
    m_bInitComplete = false;
    // A waiting request still holds shader references of its own, which would leak if the slot
    // merely went away with the object.
    DropWaiting();
    if (m_G2DLoaded) {
        PopKelButtonFilters();
        TargetUnloadScreen(UIScreenID_G2D);
        GetGameData()->m_VokSwitcherLockout = false;
    }
    UIObjectBaseClean();
}

// An index other than 1 or 2 gives the first text, so a bad number from the movie still gets a
// valid answer in GetLocalizable.
const BString2& G2DTarget::GetSelectionText(int32_t index) const
{
    return index == 1 ? m_selection1 : index == 2 ? m_selection2 : m_selection0;
}

// The title is left out on purpose: a caller re-spawning its request with a
// new title alone keeps the box as it is. The body is compared as it was
// asked for, so a body whose tokens or split changed it on show is still
// the same request, and not asked a second time once answered.
bool G2DTarget::IsShowing(const UIDialogRequest& request) const
{
    // SetupDialogData stored the count clamped, so the request's must be clamped too. With three
    // as the limit, a request for 5 buttons is on show with 3 and would otherwise never match
    // itself.
    const int32_t count = std::clamp(request.number_of_selections, 0, kMaxSelections);
    return request.body == m_requestedBody && request.selection0 == m_selection0 &&
           request.selection1 == m_selection1 && request.selection2 == m_selection2 &&
           request.m_cbFtor.IsBoundLike(m_cb) && request.m_cbFtorZeroInputs.IsBoundLike(m_cbZeroInputs) &&
           request.m_cbFtorDialogClosed.IsBoundLike(m_cbDialogClosed) && request.preselected == m_preselected &&
           count == m_numberOfSelections;
}

// Parks a request until the present dialog has gone. There is one slot: a request already in it is
// dropped, and its callbacks don't run.
void G2DTarget::Wait(const UIDialogRequest& request)
{
    // The new references are taken before the old ones are given back. If both requests share a
    // shader, the other order could let its count reach zero in between.
    ChangeShaderRefs(request, true);
    DropWaiting();
    m_newDialogData = request;
}

void G2DTarget::DropWaiting()
{
    if (!m_newDialogData) return;
    // The references go back while the copy still names the shaders; after the reset the pointers
    // are gone.
    ChangeShaderRefs(*m_newDialogData, false);
    m_newDialogData.reset();
}

// A null request or one without a body is ignored. In any state but none, a request like the one
// on show is ignored too, and a different one is parked for UpdateUnloading to spawn later.
void G2DTarget::SpawnDialog(const UIDialogRequest* request)
{
    if (!request || request->body.empty()) return;
    if (m_dialogState != eG2DState_None) {
        if (!IsShowing(*request)) Wait(*request);
        return;
    }
    // The unknown value equals neither 0 nor 1, so the first ReflowButtonSelection of this dialog
    // sends the state of every button, whatever the last dialog left there.
    std::fill(std::begin(reflowMemory), std::end(reflowMemory), kUnknownSelect);
    DropWaiting();
    // Taken as given, even when it names no button. Then no button is highlighted, and OnAccept
    // ignores the press until the highlight has moved onto one.
    m_selection = request->preselected;
    m_WiiMoteToMenuInteractor.SetSelectedItem(uint32_t(m_selection));
    m_cb = {};
    m_cbZeroInputs = {};
    // Paired with ReleasePause(false) in UnloadDialog; the argument must stay the same in both.
    H2DTarget::IncPause(false);
    InteractorModule::InteractorManager* const tools = InteractorModule::InteractorManager::GetSingleton();
    if (tools && tools->IsInitialized()) {
        if (InteractorModule::Interactor* const tool = tools->GetPlayerInteractor(0, -1)) tool->ResetInputState();
    }
    SetupDialogData(request);

    // Milliseconds become seconds, so 2500 gives 2.5. The debug setting wins over the request, and
    // -1 stands for the global default. A result of zero or less means no time-out, because
    // UpdateVisible counts down only from above zero.
    float seconds = float(request->m_timeoutMS) / 1000.0f;
    if (Cheats().m_debugEnableModalDialogTimeout)
        seconds = kDebugTimeoutSeconds;
    else if (request->m_timeoutMS == -1)
        seconds = float(g_g2dDialogTimeout) / 1000.0f;
    m_nDialogTimer = seconds;
    // Kept so that MoveHighlight can start the countdown afresh after a key press.
    m_originalTimerValue = seconds;

    InstallUpdate(UIUpdateTable::eBeforeFlashPriority);
    SetShaders(request);
    // The sizes must be known before the movie is loaded, since GetVariable answers its questions
    // about the box from them. SetupDialogData has to come earlier still, as it supplies the texts
    // and the picture size measured here.
    CalculateBackgroundSize();
    TargetLoadScreen(UIScreenID_G2D);
    GetGameData()->m_VokSwitcherLockout = true;
    TargetTakeCursor(m_CURRefID, "G2DTarget::SpawnDialog");
    PlaySound(kOpenSound);
    m_G2DSpawned = true;
    // The one state in which OnLoaded accepts the movie's report.
    m_dialogState = eG2DState_ShowTweenStart;
}

// Copies the request into the members. Just two bad values are put right, the number of selections
// and the continue type of a dialog without buttons; a bad mode, preselection or other continue
// type is traced and kept.
void G2DTarget::SetupDialogData(const UIDialogRequest* request)
{
    m_mode = request->positioning;
    if (m_mode < 0 || m_mode > 3) G2DDummyPrintf("G2DTarget::SetupDialogData - bad mode {%d}\n", m_mode);
    m_numberOfSelections = request->number_of_selections;
    if (m_numberOfSelections < 0 || m_numberOfSelections > kMaxSelections) {
        G2DDummyPrintf("G2DTarget::SetupDialogData - invalid number_of_selections {%d}\n", m_numberOfSelections);
        // Three buttons and three texts are all there are.
        m_numberOfSelections = std::clamp(m_numberOfSelections, 0, kMaxSelections);
    }
    m_continueType = request->continueType;
    // Tests the clamped count, so a request for -2 selections counts as one without buttons and
    // gets continue type 1 as well.
    if (m_numberOfSelections == 0 && m_continueType != 1) {
        G2DDummyPrintf("G2DTarget::SetupDialogData - No input dialog w/continueType {%d} is INCORRECT\n",
                       m_continueType);
        m_continueType = 1;
    }
    m_preselected = request->preselected;
    if (m_numberOfSelections > 0 && m_preselected >= m_numberOfSelections) {
        G2DDummyPrintf("G2DTarget::SetupDialogData - preselected value {%d} out of range for {%d} items\n",
                       m_preselected, m_numberOfSelections);
    }
    if (m_continueType < 0 || m_continueType > 3)
        G2DDummyPrintf("G2DTarget::SetupDialogData - invalid continue type {%d}\n", m_continueType);

    m_smallDialogBox = request->smallDialogFlag != 0;
    m_timeoutEnabled = request->timeoutEnabled != 0;
    m_backoutEnabled = request->backoutEnabled != 0;
    m_closeCallbackEnabled = request->closeCallbackEnabled != 0;
    m_bUseSelectButton = request->useSelectButton != 0;
    m_timeoutOccured = false;

    m_body1 = request->body;
    m_requestedBody = request->body;
    // Stays empty unless CalculateBody1AndBody2 splits the body, which happens only beside a
    // picture.
    m_body2 = u"";
    m_title = request->title;
    m_selection0 = request->selection0;
    m_selection1 = request->selection1;
    m_selection2 = request->selection2;
    for (int32_t i = 0; i < m_numberOfSelections; ++i) {
        if (GetSelectionText(i).empty())
            G2DDummyPrintf("G2DTarget::SetupDialogData - selection %d required, but no text provided\n", i);
    }

    // The layout goes by this pointer and not by whether the device shader is there yet. Room for
    // the picture is kept even while SetShaders fills the slot with an id or the blank.
    m_pPictureShader = request->m_pPictureShader;
    m_pictureHeight = 0;
    m_pictureWidth = 0;
    if (m_pPictureShader) {
        m_pictureHeight = request->m_iconHeight;
        m_pictureWidth = request->m_iconWidth;
        Install2DObject("G2D_picture", m_pPictureShader, 0);
    }
    m_pIconShader = request->m_pIconShader;
    m_pBackgroundShader = request->m_pIconBackgroundShader;
    if (m_pIconShader) Install2DObject("G2D_icon", m_pIconShader, 0);
    if (m_pBackgroundShader) Install2DObject("G2D_icon_background", m_pBackgroundShader, 0);

    m_cb = request->m_cbFtor;
    m_cbZeroInputs = request->m_cbFtorZeroInputs;
    m_cbDialogClosed = request->m_cbFtorDialogClosed;
}

// Runs after SetupDialogData and has the last word on the three slots: a usable shader object
// first, then the request's id, then the blank.
void G2DTarget::SetShaders(const UIDialogRequest* request)
{
    // A shader object counts once its device shader is there; until then the
    // id (or the blank) keeps the slot drawable.
    auto usable = [](const ERShader* s) { return s && s->GetShader(); };
    if (usable(request->m_pPictureShader)) {
        Install2DObject("G2D_picture", request->m_pPictureShader, 0);
        m_pictureHeight = request->m_iconHeight;
        m_pictureWidth = request->m_iconWidth;
    } else {
        Install2DObject("G2D_picture", request->m_pictureShaderId ? request->m_pictureShaderId : kBlankShaderID, 0);
    }
    if (usable(request->m_pIconShader)) {
        Install2DObject("G2D_icon", request->m_pIconShader, 0);
    } else {
        // The icon has one more fallback than the others: with no usable object and id 0, a dialog
        // with a title gets the default title icon and one without a title gets the blank.
        const uint32_t id = request->m_iconShaderId   ? request->m_iconShaderId
                            : !request->title.empty() ? kDefaultTitleIconID
                                                      : kBlankShaderID;
        Install2DObject("G2D_icon", id, 0);
    }
    if (usable(request->m_pIconBackgroundShader)) {
        Install2DObject("G2D_icon_background", request->m_pIconBackgroundShader, 0);
    } else {
        const uint32_t id = request->m_iconBackgroundShaderId ? request->m_iconBackgroundShaderId : kBlankShaderID;
        Install2DObject("G2D_icon_background", id, 0);
    }
}

EVec2 G2DTarget::GetOptionTextSize(const BString2& text, float size, const EVec2& origin, const EVec2& box) const
{
    return G2DMeasureText(text, size, origin, box);
}

// Measures the dialog from the body downwards and adds up its height in content: body or picture,
// then title, then buttons. The results serve the movie's questions in GetVariable and the placing
// in SetupWidgets, which works out the final vertical positions itself.
void G2DTarget::CalculateBackgroundSize()
{
    {
        // The substitution works in place on a buffer of fixed size. Its result becomes m_body1
        // before any measuring, so the height is that of the text GetLocalizable will hand to the
        // movie and not of the raw tokens.
        auto scratch = std::make_unique<char16_t[]>(kTextUnits);
        CopyCut(m_body1, scratch.get());
        UIQDTarget::UIQDSubstitutionStrings(scratch.get(), kTextUnits);
        m_body1 = scratch.get();
    }
    m_vBackdropPos = EVec2{kCentreX, kCentreY};
    m_vBody1Box = EVec2{280.0f, 200.0f};
    // Copied before a picture narrows the first box, so the second body part keeps the full 280
    // and can run beneath the picture.
    m_vBody2Box = m_vBody1Box;
    m_vTitleBox = EVec2{256.0f, 200.0f};

    float widest = 0.0f;
    for (int32_t i = 0; i < kMaxSelections; ++i)
        widest = std::max(
            widest,
            GetOptionTextSize(GetSelectionText(i), kOptionFontSize, EVec2{0.0f, 0.0f}, EVec2{640.0f, 488.0f}).x);
    // The widest text counts as at least 32, gets 64 of margin and is capped at 320: a width of 20
    // gives 96, 150 gives 214 and 300 gives 320. One width serves every button.
    m_maxOptionWidth = std::min(std::max(widest, 32.0f) + 64.0f, 320.0f);

    // The top left corner of a box centred on the backdrop: 320 - 140 = 180 and 224 - 100 = 124.
    m_vBody1Pos = EVec2{m_vBackdropPos.x - m_vBody1Box.x / 2.0f, m_vBackdropPos.y - m_vBody1Box.y / 2.0f};
    m_vBody2Pos = m_vBody1Pos;
    m_vIconPos = EVec2{m_vBody1Pos.x - 32.0f, m_vBody1Pos.y + 32.0f};
    m_vPictureSize = EVec2{0.0f, 0.0f};

    float content = 0.0f;
    if (m_pPictureShader) {
        m_vPictureSize = EVec2{float(m_pictureWidth), float(m_pictureHeight)};
        // The text beside the picture gives up the picture's width and a gap of 8: a picture 100
        // wide leaves 172 of 280. SetupWidgets moves the text right by the same amount.
        m_vBody1Box.x -= float(m_pictureWidth) + 8.0f;
        const float textHeight = GetOptionTextSize(m_body1, kOptionFontSize, m_vBody1Pos, m_vBody1Box).y;
        // When the picture is at least as tall as the text, the text stays whole and the picture
        // sets the height: 96 against 60 gives 96.
        if (float(m_pictureHeight) >= textHeight) {
            content = float(m_pictureHeight);
        } else {
            // The text is taller than the picture, so it is split: the first part stays beside the
            // picture and the rest goes below at full width. The first part must be measured
            // again, as the split has shortened it.
            CalculateBody1AndBody2();
            const float first = GetOptionTextSize(m_body1, kOptionFontSize, m_vBody1Pos, m_vBody1Box).y;
            m_body1TextHeight = first + KelParagraph::GetLineGap();
            m_vBody2Pos.y = m_vBody1Pos.y + m_body1TextHeight;
            content = m_body1TextHeight + GetOptionTextSize(m_body2, kOptionFontSize, m_vBody2Pos, m_vBody2Box).y;
        }
    } else {
        content = GetOptionTextSize(m_body1, kOptionFontSize, m_vBody1Pos, m_vBody1Box).y;
    }
    // Set before title and buttons are added, so it covers the picture or both body parts and
    // nothing else. The buttons' position and m_bodyHeight are worked out from it.
    m_vBody1Box.y = content;

    if (!m_title.empty()) {
        const float titleHeight = GetOptionTextSize(m_title, kTitleFontSize, m_vBody1Pos, m_vTitleBox).y;
        // A title 16 high gets a box of 24 + 16 = 40, and with the gap of 4 the body moves down by
        // 44.
        m_vTitleBox.y = float(ToInt(24.0f + titleHeight));
        const float below = float(ToInt(4.0f + m_vTitleBox.y));
        m_vBody1Pos.y += below;
        content += below;
    } else {
        // Zero makes GetVariable report no title height to the movie.
        m_vTitleBox = EVec2{0.0f, 0.0f};
    }
    if (m_numberOfSelections > 0) content += 22.0f + 30.0f * float(m_numberOfSelections);
    // A body of 48 with that title and two buttons comes to 48 + 44 + (22 + 60) + 24 = 198; the
    // body height is then 48 + 24 = 72.
    m_boxHeight = ConsoleFloatToU32(double(content + 24.0f));
    m_bodyHeight = ToInt(m_vBody1Box.y + 24.0f);
}

// Splits the body where it outgrows the picture. Words are added one at a time and the text so far
// is laid out anew at the first box's width. Once its height reaches the picture's, the line count
// is remembered, and the first word that starts a further line begins m_body2. If no word does,
// m_body1 stays whole and m_body2 stays empty.
void G2DTarget::CalculateBody1AndBody2()
{
    const BString2 body = m_body1;
    const uint32_t length = body.length();
    // The two take turns: one holds the text before the current word, the other the text with it.
    // When the word turns out to be one too many, the text without it is still at hand.
    BString2 accumulators[2];
    int32_t current = 0;
    BString2 restBefore = body;
    int32_t rememberedLines = -1;
    uint32_t pos = 0;
    while (pos < length) {
        uint32_t end = pos;
        while (end < length && !IsSpaceW(body[end])) ++end;
        // A word takes one following space with it, so each round moves on by at least one unit,
        // even in a run of spaces: "a", two spaces and "b" are read as "a ", " " and "b".
        if (end < length) ++end;
        const BString2& previous = accumulators[current];
        BString2& next = accumulators[current ^ 1];
        next = previous;
        next.append(body, pos, end - pos);
        const BString2 rest = body.substr(end, length - end);

        KelParagraph paragraph;
        const EVec2 br{m_vBody1Pos.x + m_vBody1Box.x, m_vBody1Pos.y + m_vBody1Box.y};
        paragraph.Build(m_vBody1Pos, br, kOptionFontSize, EVec4{1.0f, 1.0f, 1.0f, 1.0f}, KelStringAlignment_Left,
                        next.c_str());
        if (rememberedLines < 0) {
            if (paragraph.GetParagraphHeight() >= float(m_pictureHeight)) rememberedLines = paragraph.GetLineCount();
        } else if (paragraph.GetLineCount() > rememberedLines) {
            m_body1 = previous;
            // The rest as it was before this word, so the word itself opens the second part and
            // the two parts together give the whole body.
            m_body2 = restBefore;
            return;
        }
        current ^= 1;
        restBefore = rest;
        pos = end;
    }
}

// Sends the movie the place and size of its parts, and keeps the buttons' rectangle for the
// pointer. It needs the results of CalculateBackgroundSize, and replaces the body's vertical
// position with one counted from the top of the box: a box of 198 gives top 125 and y0 137.
void G2DTarget::SetupWidgets()
{
    const int32_t top = 224 - int32_t(m_boxHeight / 2);
    const int32_t y0 = 12 + top;
    const bool hasPicture = m_pPictureShader != nullptr;
    reflow.OpenReflowBlock();
    reflow.Reflow_Id("G2D_swf_container");
    reflow.Reflow_X(140);
    // GetVariable adds the same 40 when it tells the movie the box height; the container is
    // centred only while the two agree.
    reflow.Reflow_Y(224 - int32_t((m_boxHeight + 40) / 2));
    for (int32_t i = 0; i < kMaxSelections; ++i) {
        reflow.Reflow_Id(kButtonNames[i]);
        reflow.Reflow_Visibility(i < m_numberOfSelections);
    }
    reflow.Reflow_Id("G2D_title");
    reflow.Reflow_X(ToInt(m_vBody1Pos.x + 32.0f));
    reflow.Reflow_Y(y0);
    reflow.Reflow_W(uint32_t(ToInt(m_vTitleBox.x)));
    // With y0 at 137 and a title box of 40, the body starts at 181. Picture, body and buttons
    // below are placed from this value, so it must be set before them.
    m_vBody1Pos.y = float(m_title.empty() ? y0 : y0 + ToInt(m_vTitleBox.y) + 4);

    reflow.Reflow_Id("G2D_picture");
    // The position sent is the picture's middle: a left edge of 180 and a width of 100 give 230.
    reflow.Reflow_X(ToInt(m_vBody1Pos.x + m_vPictureSize.x / 2.0f));
    reflow.Reflow_Y(ToInt(m_vBody1Pos.y + m_vPictureSize.y / 2.0f));
    reflow.Reflow_W(uint32_t(ToInt(m_vPictureSize.x)));
    reflow.Reflow_H(uint32_t(ToInt(m_vPictureSize.y)));
    reflow.Reflow_Id("G2D_icon");
    reflow.Reflow_X(ToInt(m_vBody1Pos.x) - 4);
    reflow.Reflow_Y(y0 + 8);
    reflow.Reflow_Id("G2D_icon_background");
    reflow.Reflow_X(ToInt(m_vBody1Pos.x));
    reflow.Reflow_Y(y0 + 16);
    if (hasPicture) {
        m_vBody2Pos.y = m_vBody1Pos.y + m_body1TextHeight;
        reflow.Reflow_Id("G2D_body2");
        reflow.Reflow_X(ToInt(m_vBody2Pos.x));
        reflow.Reflow_Y(ToInt(m_vBody2Pos.y));
        reflow.Reflow_W(uint32_t(ToInt(m_vBody2Box.x)));
    }
    reflow.Reflow_Id("G2D_body");
    // With a picture 100 wide the text starts at 180 + 100 + 8 = 288. Its narrowed width of 172
    // then ends at 460, the same right edge as without a picture.
    reflow.Reflow_X(ToInt(hasPicture ? m_vBody1Pos.x + m_vPictureSize.x + 8.0f : m_vBody1Pos.x));
    reflow.Reflow_Y(ToInt(m_vBody1Pos.y));
    reflow.Reflow_W(uint32_t(ToInt(m_vBody1Box.x)));

    if (m_numberOfSelections > 0) {
        // The buttons start 16 below the taller of picture and body: 181 + 16 + 48 = 245.
        const int32_t optionsY = ToInt(m_vBody1Pos.y + 16.0f + std::max(m_vPictureSize.y, m_vBody1Box.y));
        const int32_t optionsX = 28 + (ToInt(m_vBackdropPos.x) - 160 - 32);
        reflow.Reflow_Id("G2D_options");
        reflow.Reflow_X(optionsX);
        reflow.Reflow_Y(optionsY);
        const int32_t width = ToInt(m_maxOptionWidth);
        for (int32_t i = 0; i < kMaxSelections; ++i) {
            reflow.Reflow_Id(kButtonNames[i]);
            reflow.Reflow_Action(i == m_selection && i < m_numberOfSelections ? "Select" : "Unselect");
            if (i < m_numberOfSelections) {
                reflow.Reflow_W(uint32_t(width));
                // Counted from the left of the options, which lie at 156, and not from the screen:
                // a width of 214 gives 57.
                reflow.Reflow_X(164 - width / 2);
            }
        }
        const int32_t n = m_numberOfSelections;
        // The same left edge in screen coordinates, 156 + 57 = 213, because the pointer is tested
        // against the screen. If the options or buttons move, this rectangle must move with them.
        m_OptionsPosition_TopX = ToInt(156.0f + 164.0f - m_maxOptionWidth / 2.0f);
        m_OptionsPosition_TopY = optionsY;
        m_OptionsPosition_BottomX = m_OptionsPosition_TopX + width;
        // Rows are 30 high with 6 between them, and there is one gap fewer than rows: two buttons
        // from 245 end at 245 + 60 + 6 = 311.
        m_OptionsPosition_BottomY = optionsY + 30 * n + 6 * (n - 1);
    }
    reflow.SubmitReflowBlock();
    // The block above didn't touch reflowMemory, so this call sends the highlight once more and
    // records it for later comparisons.
    ReflowButtonSelection();
}

// Sends only the buttons whose state differs from what was last sent: moving from button 0 to 1
// unselects 0, selects 1 and leaves 2 alone.
void G2DTarget::ReflowButtonSelection()
{
    for (int32_t i = 0; i < kMaxSelections; ++i) {
        const int32_t selected = i == m_selection ? 1 : 0;
        if (reflowMemory[i] == selected) continue;
        reflowMemory[i] = selected;
        reflow.OpenReflowBlock();
        reflow.Reflow_Id(kButtonNames[i]);
        reflow.Reflow_Action(selected ? "Select" : "Unselect");
    }
    reflow.SubmitReflowBlock();
}

void G2DTarget::PushKelButtonFilters()
{
    m_filterId = int32_t(pushKelButtonFilterALL(m_className));
}

void G2DTarget::PopKelButtonFilters()
{
    // Both -1 and 0 count as no filter. The id is forgotten afterwards, so a second call can't pop
    // a filter twice.
    if (m_filterId != -1 && m_filterId != 0 && _gpKelViewer) _gpKelViewer->PopKelButtonFilter(uint32_t(m_filterId));
    m_filterId = -1;
}

// A dialog without buttons has nothing for the player to answer; the name passed in makes no
// difference.
bool G2DTarget::CheckPlayerInput(const char*) const
{
    return m_numberOfSelections > 0;
}

void G2DTarget::TakeCursor(const char* label)
{
    CURTarget::Instance()->AddVisibilityRef(m_CURRefID, label);
}

void G2DTarget::ReleaseCursor(const char* label)
{
    CURTarget::Instance()->DelVisibilityRef(m_CURRefID, label);
}

void G2DTarget::HideDialogCursor(bool hide)
{
    if (hide)
        ReleaseCursor("G2DTarget::HideDialogCursor hide");
    else
        TakeCursor("G2DTarget::HideDialogCursor show");
}

// Closes the dialog without an answer. With the selection callback dropped, UpdateUnloading turns
// to the closed callback, which is kept only if the request enabled it. Outside the visible state,
// such as during the show tween, the call is refused and the dialog stays.
void G2DTarget::HideDialog()
{
    if (m_dialogState != eG2DState_Visible) {
        G2DDummyPrintf("G2DTarget::HideDialog - can only hide when dialog is visible\n");
        return;
    }
    m_cb = {};
    m_cbZeroInputs = {};
    if (!m_closeCallbackEnabled) m_cbDialogClosed = {};
    m_dialogState = eG2DState_Removing;
}

// Takes back a request known by its three callbacks while it waits. Otherwise the dialog on show
// is hidden without comparing its callbacks, so the caller must know that dialog to be its own.
void G2DTarget::WithdrawDialog(const UIDialogRequest& owner)
{
    const bool waiting = m_newDialogData && m_newDialogData->m_cbFtor.IsBoundLike(owner.m_cbFtor) &&
                         m_newDialogData->m_cbFtorZeroInputs.IsBoundLike(owner.m_cbFtorZeroInputs) &&
                         m_newDialogData->m_cbFtorDialogClosed.IsBoundLike(owner.m_cbFtorDialogClosed);
    if (waiting)
        DropWaiting();
    else
        HideDialog();
}

// Meant to be called before the callee goes away. One match is enough to drop all three callbacks
// of that request, since the dialog no longer has anyone to report to. A visible dialog is hidden
// as well; in another state it carries on without callbacks.
void G2DTarget::ForgetCallee(const void* callee)
{
    if (!callee) return;
    const auto calls = [callee](const CBFunctorBase& f) { return f.getCallee() == callee; };
    if (m_newDialogData && (calls(m_newDialogData->m_cbFtor) || calls(m_newDialogData->m_cbFtorZeroInputs) ||
                            calls(m_newDialogData->m_cbFtorDialogClosed)))
        DropWaiting();
    if (!calls(m_cb) && !calls(m_cbZeroInputs) && !calls(m_cbDialogClosed)) return;
    m_cb = {};
    m_cbZeroInputs = {};
    m_cbDialogClosed = {};
    if (m_dialogState == eG2DState_Visible) HideDialog();
}

// Unlike HideDialog it leaves the callbacks in place, so UpdateUnloading can report m_selection.
// IsShowing also still knows the request while the box fades out.
void G2DTarget::HideDialogRunCallbacks()
{
    if (m_dialogState != eG2DState_Visible) {
        G2DDummyPrintf("G2DTarget::HideDialogRunCallbacks - can only hide when dialog is visible\n");
        return;
    }
    m_dialogState = eG2DState_Removing;
}

// To be called again until it returns false, which means no dialog and no waiting request. A
// visible dialog is closed as if the present highlight had been chosen; in the states in between
// it just waits for Update and the movie.
bool G2DTarget::ServiceG2DShutdown()
{
    if (m_dialogState == eG2DState_None) return m_newDialogData.has_value();
    if (m_dialogState == eG2DState_Visible) HideDialogRunCallbacks();
    return true;
}

bool G2DTarget::ExecuteSelectionCallback(int32_t selection)
{
    // The functor is copied and the member emptied before the call, because the callback may spawn
    // a dialog that stores a new one there. Emptying it afterwards would wipe that out. The two
    // functions below keep the same order.
    const CBFunctor1<int> cb = m_cb;
    m_cb = {};
    // False tells UpdateUnloading that nobody was told, so that it tries the closed callback.
    if (!cb) return false;
    cb(selection);
    return true;
}

void G2DTarget::ExecuteZeroInputCallback()
{
    const CBFunctor0 cb = m_cbZeroInputs;
    m_cbZeroInputs = {};
    cb();
}

void G2DTarget::ExecuteDialogClosedCallback()
{
    const CBFunctor0 cb = m_cbDialogClosed;
    m_cbDialogClosed = {};
    if (!cb) {
        G2DDummyPrintf(
            "G2DTarget::ExecuteDialogClosedCallback - ignored, DialogClosedCallback is null (taken/inactive)\n");
        return;
    }
    if (!m_closeCallbackEnabled) {
        G2DDummyPrintf("G2DTarget::ExecuteDialogClosedCallback - ignored, DialogClosedCallback is disabled\n");
        return;
    }
    G2DDummyPrintf("G2DTarget::ExecuteDialogClosedCallback - executing callback\n");
    cb();
}

// The movie's reports and button presses arrive here as names; the value isn't used. Reports are
// passed on in any state, and their handlers check it where needed.
void G2DTarget::SetVariable(const char* name, const char* /*value*/)
{
    if (varcmp(name, "G2D_loaded")) return OnLoaded();
    if (varcmp(name, "G2D_ready")) return;
    if (varcmp(name, "G2D_show_callback")) return OnShown();
    if (varcmp(name, "G2D_hide_callback")) return OnHidden();
    // Only button names are left from here on. Presses during a tween, or in a dialog without
    // buttons, have no effect.
    if (m_numberOfSelections <= 0 || m_dialogState != eG2DState_Visible) return;
    if (varcmp(name, "G2D_X_BUTTON")) return OnAccept();
    if (varcmp(name, "G2D_SELECT_BUTTON")) {
        if (m_bUseSelectButton) OnAccept();
        return;
    }
    if (varcmp(name, "G2D_CANCEL_BUTTON")) return OnBackOut();
    if (varcmp(name, "G2D_DPAD_UP")) return MoveHighlight(-1);
    if (varcmp(name, "G2D_DPAD_DOWN")) return MoveHighlight(1);
}

void G2DTarget::OnLoaded()
{
    // A movie that reports in late, once its dialog has gone (or twice),
    // must not show an empty box nor push a second button filter.
    if (m_dialogState != eG2DState_ShowTweenStart) {
        G2DDummyPrintf("G2DTarget::SetVariable - G2D_loaded ignored in state {%d}\n", int(m_dialogState));
        return;
    }
    m_G2DFlashLoaded = true;
    PushKelButtonFilters();
    // Must come before the bounding box is set below, since it works out the options' rectangle.
    SetupWidgets();
    reflow.OpenReflowBlock();
    reflow.Reflow_Id("G2D");
    reflow.Reflow_Visibility(true);
    // Visible but fully transparent, so the tween can bring the box in from nothing. Its end comes
    // back as G2D_show_callback and leads to OnShown.
    reflow.Reflow_Alpha(0);
    reflow.SubmitReflowBlock();
    reflow.OpenTweenBlock("G2D", 175, 0, "G2D_show_callback");
    reflow.Tween_Alpha(255);
    reflow.SubmitTweenBlock();
    m_tweenActive = true;
    m_WiiMoteToMenuInteractor.SetBoundingBox_Int(&m_CursorTracker, m_OptionsPosition_TopX, m_OptionsPosition_TopY,
                                                 m_OptionsPosition_BottomX, m_OptionsPosition_BottomY);
    m_dialogState = eG2DState_ShowTweening;
}

void G2DTarget::OnShown()
{
    m_dialogState = eG2DState_Visible;
    // The old value is saved before it is overwritten, and UnloadDialog puts it back.
    m_memoryOfDisableAnalogNavigation = UIDB::UIDBGetInt(kDisableAnalogNavigation);
    UIDB::UIDBSetInt(kDisableAnalogNavigation, 0);
    // Without buttons there is no answer to wait for, so this callback runs as soon as the box is
    // fully shown and not when it closes.
    if (m_numberOfSelections == 0) ExecuteZeroInputCallback();
}

void G2DTarget::OnHidden()
{
    m_tweenActive = false;
    // Only the end of a hide tween may unload the screen; a late or repeated report would
    // otherwise unload it and drop the cursor a second time.
    if (m_dialogState != eG2DState_HideTweening) return;
    // The unload is only asked for here. UpdateUnloading waits until the screen has really gone
    // before it ends the dialog and reports.
    m_dialogState = eG2DState_UnloadingUI;
    TargetUnloadScreen(UIScreenID_G2D);
    GetGameData()->m_VokSwitcherLockout = false;
    TargetDropCursor(m_CURRefID, "G2DTarget::UnloadUI");
}

void G2DTarget::OnAccept()
{
    // Without a button under the highlight there is no answer to give, so the dialog stays open.
    if (m_selection < 0 || m_selection >= m_numberOfSelections) return;
    PlaySound(kAcceptSound);
    HideDialogRunCallbacks();
}

void G2DTarget::OnBackOut()
{
    if (!m_backoutEnabled) return;
    // Replaces the highlight, so the selection callback gets kNoSelection as its answer.
    m_selection = kNoSelection;
    PlaySound(kBackOutSound);
    HideDialogRunCallbacks();
}

// Moves one step and wraps round: with three buttons, up from 0 gives -1 and so 2, and down from 2
// gives 3 and so 0. The countdown restarts even if the highlight stays put, as it does with a
// single button, where nothing is sent and no sound is played.
void G2DTarget::MoveHighlight(int32_t step)
{
    m_nDialogTimer = m_originalTimerValue;
    const int32_t before = m_selection;
    const int32_t moved = m_selection + step;
    m_selection = moved < 0 ? m_numberOfSelections - 1 : SafeMod(moved, m_numberOfSelections);
    if (m_selection == before) return;
    ReflowButtonSelection();
    PlaySound(kMoveSound);
}

char* G2DTarget::GetVariable(const char* name)
{
    if (varcmp(name, "G2D_exists")) return TargetAnswerExists(m_G2DLoaded);
    if (varcmp(name, "G2D_swf_Type")) return TargetAnswerNumber(2);
    if (varcmp(name, "G2D_swf_boxWidth")) return TargetAnswerNumber(360);
    // A box of 198 is reported as 238, to match the container's place in SetupWidgets.
    if (varcmp(name, "G2D_swf_boxHeight1")) return TargetAnswerNumber(int32_t(m_boxHeight + 40));
    if (varcmp(name, "G2D_swf_boxHeight2")) return TargetAnswerNumber(ToInt(m_vTitleBox.y));
    if (varcmp(name, "G2D_swf_boxHeight3")) return TargetAnswerNumber(m_bodyHeight);
    G2DDummyPrintf("G2DTarget::GetVariable - {%s} not found\n", name ? name : "");
    return TargetAnswerText("");
}

char16_t* G2DTarget::GetLocalizable(const char* name)
{
    const BString2* text = nullptr;
    if (varcmp(name, "G2D_title_text"))
        text = &m_title;
    else if (varcmp(name, "G2D_body_text"))
        text = &m_body1;
    else if (varcmp(name, "G2D_body2_text"))
        text = &m_body2;
    else if (name && std::strncmp(name, kSelPrefix, sizeof kSelPrefix - 1) == 0) {
        // "G2D_sel2" gives 2. A number out of range, as in "G2D_sel7", is traced and then answered
        // with the first text.
        const int32_t index = AtoI(name + sizeof kSelPrefix - 1);
        if (index < 0 || index > 2) G2DDummyPrintf("G2DTarget::GetVariable - BAD Selection number {%s}\n", name);
        text = &GetSelectionText(index);
    }
    if (!text) {
        G2DDummyPrintf("G2DTarget::GetLocalizable - {%s} not found\n", name ? name : "");
        return TargetLocalizableAnswer(u"");
    }
    return TargetLocalizableAnswer(*text);
}

// Does nothing until a movie has reported in. The tween states have no work here either: they end
// when the movie calls back.
void G2DTarget::Update()
{
    if (!m_G2DFlashLoaded) return;
    switch (m_dialogState) {
        case eG2DState_UnloadingUI:
            return UpdateUnloading();
        case eG2DState_Removing:
            return UpdateRemoving();
        case eG2DState_Visible:
            return UpdateVisible();
        default:
            return;
    }
}

void G2DTarget::UpdateUnloading()
{
    if (!IsG2DScreenUnloaded()) return;
    // Sets the state to none before any callback runs, so a callback's own SpawnDialog starts at
    // once and doesn't wait. The number of selections and the selection survive this call and are
    // read below.
    UnloadDialog();
    // The waiting request is taken out of its slot before the outcome goes
    // out: a callback that puts a dialog of its own on show empties the
    // slot, and the request would be lost without its callbacks. The
    // outcome is one callback: the selection when there is one to report,
    // else the closed callback (a hidden question's, when enabled).
    std::optional<UIDialogRequest> next = std::move(m_newDialogData);
    // Moving from an optional leaves it engaged. Without the reset the slot would still seem full,
    // and DropWaiting would give the same shader references back a second time.
    m_newDialogData.reset();
    if (m_numberOfSelections > 0 && ExecuteSelectionCallback(m_selection))
        m_cbDialogClosed = {};
    else
        ExecuteDialogClosedCallback();
    if (!next) return;
    SpawnDialog(&*next);
    reflow.ResetSwfAnimation("G2D_swf", "a0");
    // Given back last: if a callback has put up its own dialog, SpawnDialog parks this request
    // again and takes new references while these still keep the shaders alive.
    ChangeShaderRefs(*next, false);
}

void G2DTarget::UpdateRemoving()
{
    // A dialog without buttons can be told to close as soon as it is up, so it is held until the
    // count reaches kMinDrawnFrames. UpdateVisible raises the same count, so a box that has been
    // up long enough goes straight on.
    if (m_numberOfSelections == 0 && m_drawnCount < kMinDrawnFrames) {
        ++m_drawnCount;
        return;
    }
    StartHideTween();
}

void G2DTarget::StartHideTween()
{
    // OnHidden accepts the end of the tween only in this state, so it is set before the tween is
    // sent.
    m_dialogState = eG2DState_HideTweening;
    m_tweenActive = true;
    reflow.OpenTweenBlock("G2D", 125, 0, "G2D_hide_callback");
    reflow.Tween_Alpha(0);
    reflow.SubmitTweenBlock();
}

void G2DTarget::UpdateVisible()
{
    if (!m_bDrawnCountReached) {
        ++m_drawnCount;
        if (m_drawnCount > kMinDrawnFrames) m_bDrawnCountReached = true;
    }
    // The debug setting makes even a dialog that asked for no time-out close by itself, provided
    // it has buttons.
    const bool timesOut = m_timeoutEnabled || Cheats().m_debugEnableModalDialogTimeout;
    if (m_numberOfSelections > 0 && timesOut && !m_timeoutOccured && m_nDialogTimer > 0.0f) {
        m_nDialogTimer -= _dt;
        // With frames of 0.25 seconds, a time-out of 0.5 ends on the second update. The answer is
        // then kNoSelection, as after backing out.
        if (m_nDialogTimer <= 0.0f) {
            m_selection = kNoSelection;
            m_timeoutOccured = true;
            HideDialogRunCallbacks();
            // The answer is given: the pointer must not move it any more.
            return;
        }
    }
    ReadPointer();
}

void G2DTarget::ReadPointer()
{
    UIScreenManager* const screens = Screens();
    // Without focus, the pointer belongs to another screen and must not move this highlight.
    if (!screens || !screens->ScreenHasFocus(UIScreenID_G2D)) return;
    if (!_gpKelViewer || !_gpKelViewer->GetPlayersController()) return;
    if (!TargetCursorStopped() && ReadControllerCursorPosition(_pCtrlMan)) {
        m_CursorTracker.Update(EVec2{0.0f, 0.0f}, &m_CursorPoint, nullptr, false, m_CurrentControllerCursorPosXY);
    }
    // The check works on an unsigned copy, and the member changes only when it reports a move.
    // Unlike MoveHighlight, this path plays no sound here and doesn't restart the countdown.
    uint32_t selection = uint32_t(m_selection);
    if (m_WiiMoteToMenuInteractor.CheckForWiiMoteDpadEmulation(_pCtrlMan ? _pCtrlMan->GetPlayerController() : nullptr,
                                                              uint32_t(m_numberOfSelections), selection, false,
                                                              false)) {
        m_selection = int32_t(selection);
        ReflowButtonSelection();
    }
}

// Undoes what showing the dialog set up, once the screen has gone. It leaves m_selection, the
// number of selections and any callbacks still due, because UpdateUnloading reports the outcome
// right after.
void G2DTarget::UnloadDialog()
{
    if (m_dialogState != eG2DState_UnloadingUI) return;
    m_dialogState = eG2DState_None;
    if (!m_closeCallbackEnabled) m_cbDialogClosed = {};
    m_G2DSpawned = false;
    m_G2DLoaded = false;
    UIDB::UIDBSetInt(kDisableAnalogNavigation, m_memoryOfDisableAnalogNavigation);
    PopKelButtonFilters();
    m_body1 = u"";
    m_body2 = u"";
    m_title = u"";
    m_selection0 = u"";
    m_selection1 = u"";
    m_selection2 = u"";
    Install2DObject("G2D_icon", kBlankShaderID, 0);
    Install2DObject("G2D_icon_background", kBlankShaderID, 0);
    UnInstallUpdate();
    // Gives back the pause taken in SpawnDialog, before the outcome is reported; a dialog spawned
    // by a callback takes its own.
    H2DTarget::ReleasePause(false);
}
