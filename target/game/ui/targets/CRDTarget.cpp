// The credits screen: its movie's protocol, the photograph and the scroll.
// The text buffer holds the text still to show followed by the blocks
// fetched after it; the first line in the box is m_pCreditsTextPos. Every
// copy into the buffer is bounded by the room left in it, and every loop
// over its lines advances: an empty fetch ends a run of them after one
// round of the blocks, and a line always moves y on by at least one line.
#include "target/game/ui/targets/CRDTarget.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/Numeric.h"
#include "common/base/core/WideString.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EWindow.h"
#include "common/engine/resource/ERFont.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/kelstring/KelParagraphFont.h"
#include "target/game/ui/core/UIUserDrawCBTable.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr const char* kCRDClassName = "CRDTarget";
constexpr const char* kCRDFilterName = "Credits - CRDTarget";
constexpr const char* kCRDCursorTag = "CRDTarget::HideCredits";
constexpr const char* kCRDBox = "CRD_credits_box";
// What a line's height is measured on.
constexpr const char16_t* kCRDSampleWord = u"Sample";
constexpr uint32_t kCRDBackgroundOverride = 0x77;
constexpr unsigned int kCRDOpaque = 255;
constexpr uint32_t kCRDRasterModes = 0x50;
constexpr float kCRDBlendFix = 0.95f;

constexpr const char* kCRDGetNames[] = {"CRD_exists", "CRD_credits_done", "CRD_flipbook_mode"};
constexpr const char* kCRDSetNames[] = {"CRD_show_callback", "CRD_hide_callback", "CRD_start_credits",
                                        "CRD_end_credits", "CRD_X_BUTTON"};
constexpr const char* kCRDTeamPictures[] = {"CRD_team1", "CRD_team2", "CRD_team3", "CRD_team4"};

// Zero counts as a line end too, so a scan stops at the buffer's terminator. A caller must then
// test for zero to tell a finished line from text that has run out.
bool IsLineEnd(char16_t c)
{
    return c == 0 || c == u'\n' || c == u'\r';
}

bool IsBreak(char16_t c)
{
    return c == u' ' || c == u'|';
}

// Copies at most room units of text to destination and terminates it; the
// units copied.
int32_t CopyBounded(char16_t* destination, const char16_t* text, int32_t room)
{
    // A negative room counts as zero, and the terminator is written beyond the room. The
    // destination therefore needs room + 1 units, which is why callers pass one unit less than the
    // space they have.
    const int32_t count = std::min(int32_t(ewcslen(text)), std::max(room, 0));
    std::memcpy(destination, text, size_t(count) * sizeof(char16_t));
    destination[count] = 0;
    return count;
}

}  // namespace

// The target registers itself for update and draw, then hands the movie a functor for its credits
// box, which is how ScrollingCallback gets called. Nothing is shown yet: the screen is loaded by
// ShowCredits, and the text is fetched by the first draw after StartCredits.
CRDTarget::CRDTarget(UIObjectBase* callingTarget) : m_pCallingTarget(callingTarget)
{
    BindTarget(*this, kCRDClassName);
    UIObjectBaseInit();
    InstallUpdate(UIUpdateTable::eBeforeFlashPriority);
    InstallDraw(UIDrawTable::eAfterFlashPriority);
    TargetInstallNames(*this, {kCRDGetNames, kCRDSetNames, {}});
    Install2DObject("CRD_background", kBackgroundShader, 0);
    for (size_t i = 0; i < std::size(kCRDTeamPictures); ++i) Install2DObject(kCRDTeamPictures[i], kTeamShaders[i], 0);
    m_userDrawCBFtor = new UIUserDrawFunctor(
        makeFunctor(static_cast<UIUserDrawFunctor*>(nullptr), *this, &CRDTarget::ScrollingCallback));
    m_pUserDrawCBTable->InstallEntry(kCRDBox, m_userDrawCBFtor, m_className);
    // The table owns the functor from here on.
    m_userDrawCBFtor = nullptr;
    m_filterId = pushKelButtonFilterALL(kCRDFilterName);
    win = new (std::nothrow) EWindow();
    TargetDropCursor(m_CURRefID, kCRDCursorTag);
}

// Undoes the constructor's holds on pointer and buttons first. The photograph is hidden while the
// screen is still loaded, and the screen is unloaded only if ShowCredits ever loaded it, since
// m_CRDActive is set nowhere else.
CRDTarget::~CRDTarget()
{
    if (m_CURRefID != 0) CURTarget::Instance()->AddVisibilityRef(m_CURRefID, kCRDCursorTag);
    TargetPopFilter(m_filterId);
    if (m_cheatEnabled) HidePhoto();
    delete win;
    win = nullptr;
    if (m_startCredits == 1) EndCredits();
    // A run whose text never started still holds no buffer to leak.
    delete[] m_pCreditsText;
    m_pCreditsText = m_pCreditsTextPos = nullptr;
    if (m_CRDActive) TargetUnloadScreen(UIScreenID_Credits);
    UIObjectBaseClean();
}

// ---- The movie

char* CRDTarget::GetVariable(const char* name)
{
    if (varcmp(name, "CRD_exists")) return TargetAnswerExists(m_CRDLoaded);
    // Turns 1 once EndCredits has run, and goes back to 0 with the next StartCredits, so the movie
    // can learn by asking that the text has run out.
    if (varcmp(name, "CRD_credits_done")) return TargetAnswerNumber(m_creditsDone);
    if (varcmp(name, "CRD_flipbook_mode")) return TargetAnswerText("0");
    return TargetAnswerText("");
}

char16_t* CRDTarget::GetLocalizable(const char*)
{
    return TargetLocalizableAnswer(u"");
}

// The two callback names are those given to the fade tweens, so they arrive when a fade ends. Each
// clears m_tweenActive, which otherwise keeps ShowCredits and HideCredits from starting another
// fade. A name without a branch here changes nothing.
void CRDTarget::SetVariable(const char* name, const char*)
{
    if (varcmp(name, "CRD_show_callback")) {
        m_tweenActive = false;
        return StartCredits();
    }
    if (varcmp(name, "CRD_hide_callback")) {
        m_tweenActive = false;
        // The calling target deletes this screen on hearing it: nothing of
        // it is touched after the call.
        if (m_pCallingTarget) m_pCallingTarget->SetVariable("CRD_Completed", "0");
        return;
    }
    if (varcmp(name, "CRD_end_credits")) HideCredits();
}

// ---- Showing and hiding

void CRDTarget::ShowCredits()
{
    m_displayState = true;
    m_cheatEnabled = false;
    // Takes the cheat's present state as the starting point, so a cheat that is already on does
    // not bring up the photograph; Update reacts only to a change from here on.
    m_cheatState = GetULMGlobals()->IsPlayerCheatOn(kPhotoCheat);
    if (m_CRDActive || m_tweenActive) return;
    TargetLoadScreen(UIScreenID_Credits);
    // The alpha is set to 0 before the tween to 255 is submitted, so the fade starts from an
    // invisible screen. The text starts only when the tween reports CRD_show_callback.
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id("CRD");
    m_reflow.Reflow_Alpha(0);
    m_reflow.Reflow_Id("CRD_background");
    m_reflow.Reflow_ColorOverride(kCRDBackgroundOverride);
    m_reflow.SubmitReflowBlock();
    m_reflow.OpenTweenBlock("CRD", kTweenMilliseconds, 0, "CRD_show_callback");
    m_reflow.Tween_Alpha(kCRDOpaque);
    m_reflow.SubmitTweenBlock();
    m_CRDActive = true;
    m_tweenActive = true;
}

void CRDTarget::HideCredits()
{
    if (m_CURRefID != 0) CURTarget::Instance()->AddVisibilityRef(m_CURRefID, kCRDCursorTag);
    // A hide asked for during a fade is dropped, not queued: only a screen that is loaded and at
    // rest starts the fade out.
    if (!m_CRDActive || m_tweenActive) return;
    m_reflow.OpenTweenBlock("CRD", kTweenMilliseconds, 0, "CRD_hide_callback");
    m_reflow.Tween_Alpha(0);
    m_reflow.SubmitTweenBlock();
    m_tweenActive = true;
}

// Only sets the state of the run. A run still going is ended first, which frees its text; the
// missing buffer then makes the next draw measure the line height and start again from block 0.
void CRDTarget::StartCredits()
{
    if (m_startCredits == 1) EndCredits();
    m_startCredits = 1;
    m_creditsDone = 0;
}

// Frees the buffer, so every pointer into the text is dead after this call. ScrollingCallback
// returns at once wherever it calls it.
void CRDTarget::EndCredits()
{
    m_creditsDone = 1;
    m_startCredits = 0;
    delete[] m_pCreditsText;
    m_pCreditsText = m_pCreditsTextPos = nullptr;
}

void CRDTarget::InitCreditsTextFetch()
{
    delete[] m_pCreditsText;
    m_pCreditsText = new (std::nothrow) char16_t[kTextUnits]();
    m_pCreditsTextPos = m_pCreditsText;
    // Without memory both pointers stay null; the callback then draws nothing and tries again at
    // the next draw.
    if (!m_pCreditsText) return;
    CopyBounded(m_pCreditsText, EGlobal::GetNewUIString("creditsblock0", nullptr).c_str(), kTextUnits - 1);
    m_nNextBlock = 1;
}

int32_t CRDTarget::FetchNextBlock()
{
    char key[24];
    Snprintf(key, int(sizeof key), "creditsblock%d", int(m_nNextBlock));
    // The blocks go round: after creditsblock19 the next number is (19 + 1) % 20 = 0, so the text
    // starts over as long as some block has text.
    m_nNextBlock = (m_nNextBlock + 1) % kTextBlocks;
    // Text that has scrolled out is dropped by moving the rest, with its terminator, to the
    // buffer's start. The ranges can overlap, hence memmove. Pointers into the old text no longer
    // fit afterwards, so a caller must keep an offset from m_pCreditsTextPos instead. The result
    // is 0 for an empty block and also when no room is left.
    const int32_t kept = ewcslen(m_pCreditsTextPos);
    std::memmove(m_pCreditsText, m_pCreditsTextPos, size_t(kept + 1) * sizeof(char16_t));
    m_pCreditsTextPos = m_pCreditsText;
    // A block larger than the room left is cut to it.
    return CopyBounded(m_pCreditsText + kept, EGlobal::GetNewUIString(key, nullptr).c_str(), kTextUnits - 1 - kept);
}

// ---- The photograph

void CRDTarget::ShowPhoto()
{
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id("CRD_photo");
    m_reflow.Reflow_Visibility(true);
    m_reflow.Reflow_X(kPhotoStartX);
    m_reflow.SubmitReflowBlock();
    m_cheatTickCount = 0;
    m_cheatEnabled = true;
}

void CRDTarget::HidePhoto()
{
    m_reflow.ResetVisibility("CRD_photo", false);
    m_cheatEnabled = false;
}

void CRDTarget::Update()
{
    if (!m_CRDLoaded || !m_displayState) return;
    const bool cheat = GetULMGlobals()->IsPlayerCheatOn(kPhotoCheat);
    // Any change of the cheat, on or off, flips the photograph: it is hidden if it is showing and
    // started from the right if not.
    if (cheat != m_cheatState) {
        m_cheatState = cheat;
        if (m_cheatEnabled)
            HidePhoto();
        else
            ShowPhoto();
    }
    if (!m_cheatEnabled) return;
    // Position follows the count of updates, not time. At tick 1800, t is 0.5 and x is 640 * 0.5 -
    // 1600 * 0.5 = -480; tick 3600 still places it at -1600, and the next update hides it.
    const float t = float(m_cheatTickCount) / float(kPhotoUpdates);
    ++m_cheatTickCount;
    if (t > 1.0f) return HidePhoto();
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id("CRD_photo");
    m_reflow.Reflow_X(ConsoleFloatToS32(float(kPhotoStartX) * (1.0f - t) + float(kPhotoEndX) * t));
    m_reflow.Reflow_Y(kPhotoY);
    m_reflow.SubmitReflowBlock();
}

// ---- The scroll

char16_t* CRDTarget::LineEnd(char16_t* line)
{
    while (!IsLineEnd(*line)) ++line;
    return line;
}

char16_t* CRDTarget::SkipTerminator(char16_t* end)
{
    // The longest form is tested first, or CR CR LF would count as two lines. Each test stops at
    // the first mismatch, so nothing beyond a terminating zero is read. A zero is never stepped
    // over: the result then stays on it.
    if (end[0] == u'\r' && end[1] == u'\r' && end[2] == u'\n') return end + 3;
    if (end[0] == u'\r' && end[1] == u'\n') return end + 2;
    return *end == 0 ? end : end + 1;
}

// With the fade range 0.4 the middle 40 percent is opaque. For top 0 and bottom 100 the limits are
// 30 and 70: y = 85 gives 1 - 15 / 30 = 0.5, and y = 15 gives 0.5 as well. At top and bottom the
// alpha is 0, so lines enter and leave unseen.
float CRDTarget::LineAlpha(float y, float top, float bottom) const
{
    const float range = bottom - top;
    const float lower = top + (0.5f - m_creditsFadeRange / 2.0f) * range;
    const float upper = top + (0.5f + m_creditsFadeRange / 2.0f) * range;
    float a = 1.0f;
    if (y > upper && bottom > upper)
        a = 1.0f - (y - upper) / (bottom - upper);
    else if (y < lower && lower > top)
        a = 1.0f - (lower - y) / (lower - top);
    return std::clamp(a, 0.0f, 1.0f);
}

// Splits by writing a line feed into the buffer itself, so a long line is cut once and later
// frames find the pieces as separate lines. Only the first piece is sure to have been fitted; the
// rest is fitted when the draw loop reaches it.
void CRDTarget::FitLine(char16_t* line, int32_t length, float width)
{
    KelParagraph paragraph;
    // The paragraph is built from terminated text, so the unit at count is zeroed for the
    // measurement and put back at once.
    const auto fits = [&](int32_t count) {
        const char16_t saved = line[count];
        line[count] = 0;
        paragraph.Build(EVec2(0.0f, 0.0f), EVec2(width, m_nCreditsLineHeight), kFontHeight,
                        EVec4(1.0f, 1.0f, 1.0f, 1.0f), KelStringAlignment_Center, line);
        line[count] = saved;
        return paragraph.GetLineCount() <= 1 && paragraph.GetPrintWidth() <= width;
    };
    int32_t cut = length;
    while (!fits(cut)) {
        // Steps back one break at a time. In "ab cd|ef" the cuts tried are 8, then 5 at the bar,
        // then 2 at the blank; the break character is the one replaced by the line feed. Index 0
        // is not taken as a break, since it would leave an empty piece.
        int32_t k = cut - 1;
        while (k > 0 && !IsBreak(line[k])) --k;
        if (k > 0) {
            cut = k;
            continue;
        }
        // A word wider than the box breaks at its last character that fits;
        // the rest of it goes to the next line, the buffer one unit longer
        // when it has the room (else the character at the break is lost).
        cut = std::max(cut - 1, 1);
        while (cut > 1 && !fits(cut)) --cut;
        // Counted from the buffer's start, not from the line, because the shift moves everything
        // behind the cut, terminator included, and must stay within kTextUnits.
        const int32_t used = ewcslen(m_pCreditsText);
        if (used + 1 < kTextUnits) {
            char16_t* const at = line + cut;
            std::memmove(at + 1, at, size_t(used - (at - m_pCreditsText) + 1) * sizeof(char16_t));
        }
        break;
    }
    // The rest of the line becomes the next line.
    if (cut < length) line[cut] = u'\n';
}

// Draws the lines from m_pCreditsTextPos down to the box's bottom, fetching text as needed, then
// moves the whole text up for the next frame. The corners are required; a missing colour scale or
// translation counts as no change.
void CRDTarget::ScrollingCallback(ERC* rc, structDrawCBparams* params)
{
    if (m_startCredits != 1 || m_creditsDone != 0 || !rc || !params || !params->TL || !params->BR) return;
    const EVec2 tl = *params->TL;
    const EVec2 br = *params->BR;
    const EVec4 scale = params->nColourScale ? *params->nColourScale : EVec4(1.0f, 1.0f, 1.0f, 1.0f);
    const EVec4 translation = params->nColourTranslate ? *params->nColourTranslate : EVec4(0.0f, 0.0f, 0.0f, 0.0f);
    // The movie's colour transform applied to white.
    const EVec4 colour(scale.x + translation.x, scale.y + translation.y, scale.z + translation.z,
                       scale.w + translation.w);
    const float alpha = colour.w;
    ERFont* const font = GetULMGlobals()->m_pFont;
    if (font) font->SetSize(kFontHeight, 1.0f, true);

    if (!m_pCreditsText) {
        KelParagraph sample;
        sample.Build(EVec2(0.0f, 0.0f), EVec2(br.x - tl.x, br.y - tl.y), kFontHeight, EVec4(1.0f, 1.0f, 1.0f, 1.0f),
                     KelStringAlignment_Center, kCRDSampleWord);
        // Measured once per run, as only a run without a buffer gets here. The first line starts
        // one line height above the box's bottom, where its alpha is 0.
        m_nCreditsLineHeight = sample.GetParagraphHeight();
        m_yBaseOffset = br.y - m_nCreditsLineHeight;
        InitCreditsTextFetch();
    }
    // Without a font nothing has a height, and nothing could move on.
    const float lineHeight = m_nCreditsLineHeight;
    if (!m_pCreditsText || lineHeight <= 0.0f) return;

    rc->ZTest(false, 2, 0, 0);
    rc->StencilClear(0.0f, 0.0f, 1.0f, 1.0f, 0);
    rc->Stencil(0, 0, 0);
    const float width = br.x - tl.x;
    const float bottom = br.y - lineHeight;
    float y = m_yBaseOffset;
    float firstHeight = 0.0f;
    bool first = true;
    int32_t emptyFetches = 0;
    char16_t* line = m_pCreditsTextPos;
    while (y <= bottom) {
        char16_t* end = LineEnd(line);
        // A line that ends at the buffer's end may go on in the next block, so it is not drawn
        // until a real line end follows it. The fetch moves the text, so the line is found again
        // by its offset.
        if (*end == 0) {
            const ptrdiff_t into = line - m_pCreditsTextPos;
            emptyFetches = FetchNextBlock() == 0 ? emptyFetches + 1 : 0;
            // With no text left in any block the fetches would go round for
            // ever inside this draw.
            if (emptyFetches == kTextBlocks) return EndCredits();
            line = m_pCreditsTextPos + into;
            continue;
        }
        float advance = lineHeight;
        if (end != line) {
            FitLine(line, int32_t(end - line), width);
            // FitLine may have put a nearer line end into the text, so the end has to be looked up
            // again before drawing.
            end = LineEnd(line);
            KelParagraph paragraph;
            const char16_t saved = *end;
            *end = 0;
            paragraph.Build(EVec2(0.0f, 0.0f), EVec2(width, lineHeight), kFontHeight, colour, KelStringAlignment_Center,
                            line);
            *end = saved;
            EMat4 place;
            place.Translate(tl.x, y, 0.0f);
            const EVec4 fade(1.0f, 1.0f, 1.0f, LineAlpha(y, tl.y, bottom) * alpha);
            const EVec4 none(0.0f, 0.0f, 0.0f, 0.0f);
            if (font) font->Select(rc);
            rc->SetRasterModes(kCRDRasterModes, 0);
            rc->SetBlendMode(0, 1, 0, 1, kCRDBlendFix, 0);
            // A word without a colour of its own is drawn in the font's.
            ERFont* const words = gpParagraphFont;
            // gpParagraphFont is shared, so its colour is put back after the line is drawn.
            const EVec4 kept = words ? words->GetColor() : EVec4(1.0f, 1.0f, 1.0f, 1.0f);
            if (words) words->SetColor(EVec4(colour.x, colour.y, colour.z, fade.w));
            paragraph.Draw(rc, &place, &fade, &none);
            if (words) words->SetColor(kept);
            advance = std::max(paragraph.GetParagraphHeight(), lineHeight);
        }
        if (first) firstHeight = advance;
        first = false;
        y += advance;
        line = SkipTerminator(end);
    }

    // In a box 300 high at 60 frames a second this is 0.1 * 300 / 60 = 0.5 a frame, or 2.5 with
    // the fast button. The fast button wins when both are down.
    float step = m_creditsSpeed * kScrollRate * _dt * (br.y - tl.y);
    const EController* const pad = TargetPlayerPad();
    if (pad && pad->GetBtnDown(kFastButton, EController::kNoFilter))
        step *= kFastFactor;
    else if (pad && pad->GetBtnDown(kHoldButton, EController::kNoFilter))
        step = 0.0f;
    // At most one line is dropped per frame below, so a long frame must not move the text by more
    // than the first line's height.
    step = std::min(step, firstHeight);
    m_yBaseOffset -= step;
    if (m_yBaseOffset >= tl.y) return;
    // Dropping the first line and adding its height leaves the others where they were. With the
    // top at 50 and a height of 20, a base of 49.8 becomes 69.8, just where the second line
    // already stood.
    m_yBaseOffset += firstHeight;
    char16_t* const firstEnd = LineEnd(m_pCreditsTextPos);
    if (*firstEnd == 0) return EndCredits();
    m_pCreditsTextPos = SkipTerminator(firstEnd);
}
