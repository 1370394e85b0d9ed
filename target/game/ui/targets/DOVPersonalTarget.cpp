// The personality screen. The zodiac of character creation numbers its
// signs 1..12, the movie's sign names 0..11: "cprSetSign" is sent the sign
// less one, so the movie's "DOV_cpr_signName" request names the sign and
// the twelfth is not lost.
#include "target/game/ui/targets/DOVPersonalTarget.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/targets/DovTargetText.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"
#include "target/game/ui/targets/UITargetText.h"

#include <cstring>

namespace {

constexpr const char* kCPRClassName = "DOVPersonalTarget";

// DOV_cpr_exportDone is in both the get and the set table: reading it and writing it each send the
// sign, but from different values.
constexpr const char* kCPRGetNames[] = {
    "DOV_cpr_neatVal", "DOV_cpr_outgoingVal", "DOV_cpr_activeVal",  "DOV_cpr_playfulVal",
    "DOV_cpr_niceVal", "DOV_cap_aspVal",      "DOV_cpr_exportDone",
};
constexpr const char* kCPRSetNames[] = {
    "DOV_subnav",        "DOV_cpr_neatVal",    "DOV_cpr_outgoingVal", "DOV_cpr_activeVal", "DOV_cpr_playfulVal",
    "DOV_cpr_niceVal",   "DOV_cpr_exportDone", "DOV_cpr_animate",     "DOV_cap_aspVal",    "DOV_cpr_rgKey",
    "DOV_cpr_rgOffSetX", "DOV_cpr_rgOffSetY",  "DOV_cpr_rgSizeX",     "DOV_cpr_rgSizeY",   "DOV_cpr_Rollover",
};
constexpr const char* kCPRTextNames[] = {
    "DOV_ScreenTitle",      "DOV_SubselectName",    "DOV_done",
    "DOV_cpr_signName0",    "DOV_cpr_signName1",    "DOV_cpr_signName2",
    "DOV_cpr_signName3",    "DOV_cpr_signName4",    "DOV_cpr_signName5",
    "DOV_cpr_signName6",    "DOV_cpr_signName7",    "DOV_cpr_signName8",
    "DOV_cpr_signName9",    "DOV_cpr_signName10",   "DOV_cpr_signName11",
    "DOV_cpr_textSloppy",   "DOV_cpr_textNeat",     "DOV_cpr_textShy",
    "DOV_cpr_textOutgoing", "DOV_cpr_textLazy",     "DOV_cpr_textActive",
    "DOV_cpr_textSerious",  "DOV_cpr_textPlayful",  "DOV_cpr_textGrouchy",
    "DOV_cpr_textNice",     "DOV_cap_highScore",    "DOV_cap_description0",
    "DOV_cap_description1", "DOV_cap_description2", "DOV_cap_description3",
    "DOV_cap_description4",
};
constexpr const char* kCPRAspirationShaders[DOVPersonalTarget::kNumAspirationShaders] = {
    "DOV_cap_itemShader0", "DOV_cap_itemShader1", "DOV_cap_itemShader2", "DOV_cap_itemShader3", "DOV_cap_itemShader4",
};

// Each slider's variable and the trait axis it sets.
constexpr struct {
    const char* name;
    // Used directly as an index into m_nSavedPersVal. The rows follow neither axis order nor need
    // it, but they must stay within 0 to 4, which they now cover once each.
    int32_t axis;
} kCPRSliders[] = {
    {"DOV_cpr_neatVal", 3},    {"DOV_cpr_outgoingVal", 0}, {"DOV_cpr_activeVal", 4},
    {"DOV_cpr_playfulVal", 2}, {"DOV_cpr_niceVal", 1},
};

// The trait words by animation number.
constexpr const char* kCPRTraitWords[] = {
    "Sloppy", "Neat", "Shy", "Outgoing", "Lazy", "Active", "Serious", "Playful", "Grouchy", "Nice",
};

// Indexed by the movie's sign number, so the order is fixed: 0 is aries and 11 is pisces.
constexpr const char* kCPRZodiacKeys[kNumZodiacSigns] = {
    "zodiac_aries", "zodiac_taurus",  "zodiac_gemini",      "zodiac_cancer",    "zodiac_leo",      "zodiac_virgo",
    "zodiac_libra", "zodiac_scorpio", "zodiac_sagittarius", "zodiac_capricorn", "zodiac_aquarius", "zodiac_pisces",
};

constexpr struct {
    const char* name;
    // Looked up with GetPDAString, like the zodiac keys; the screen title, "done" and the high
    // score text come from GetNewUIString.
    const char* key;
} kCPRPersonalityTexts[] = {
    {"DOV_cpr_textSloppy", "personality_1sloppy"},   {"DOV_cpr_textNeat", "personality_1neat"},
    {"DOV_cpr_textShy", "personality_2shy"},         {"DOV_cpr_textOutgoing", "personality_2outgoing"},
    {"DOV_cpr_textLazy", "personality_3lazy"},       {"DOV_cpr_textActive", "personality_3active"},
    {"DOV_cpr_textSerious", "personality_4serious"}, {"DOV_cpr_textPlayful", "personality_4playful"},
    {"DOV_cpr_textGrouchy", "personality_5grouchy"}, {"DOV_cpr_textNice", "personality_5nice"},
};

// The prefixes are arrays and not pointers so that sizeof gives the text's length plus its
// terminator; GetLocalizable relies on this when it skips a prefix.
constexpr const char kCPRSignPrefix[] = "DOV_cpr_signName";
constexpr const char kCPRTextPrefix[] = "DOV_cpr_text";
constexpr const char kCPRDescriptionPrefix[] = "DOV_cap_description";
// The length of "DOV_SubselectName", so that number reading starts at whatever follows the name.
constexpr size_t kCPRSubselectNameLength = 17;

// Compares the first length characters alone, so a name may go on after the prefix, as
// DOV_cpr_signName11 does.
bool CPRBegins(const char* name, const char* prefix, size_t length)
{
    return std::strncmp(name, prefix, length) == 0;
}

// Up to two decimal digits of text from its start; where it stops.
int CPRTwoDigits(const char*& text)
{
    // text is moved past the digits read, so two calls in a row split a packed value: "0312" gives
    // 3, then 12. Without a digit at the start the result is 0 and text stays put.
    int value = 0;
    for (int i = 0; i < 2 && IsDecimalDigit(*text); ++i, ++text) value = value * 10 + (*text - '0');
    return value;
}

}  // namespace

// The mode is set in the initialiser list, before Screen() is asked which screen to load. Nothing
// changes it afterwards, so the destructor unloads that same screen.
DOVPersonalTarget::DOVPersonalTarget(DovMediator& mediator, bool bLoadPersonality)
    : m_bLoadPersonality(bLoadPersonality ? 1 : 0)
{
    TargetBegin(*this, kCPRClassName, {kCPRGetNames, kCPRSetNames, kCPRTextNames});
    for (const char* slot : kCPRAspirationShaders) Install2DObject(slot, kBlankShaderID, 0);
    if (m_bLoadPersonality)
        Install2DObject("PER_titleIcon", 0x6CCC0246u, 0);
    else
        Install2DObject("ASP_titleIcon", 0xA4EC73D5u, 0);
    TargetLoadScreen(Screen());
    mediator.AddListener(this);
}

DOVPersonalTarget::~DOVPersonalTarget()
{
    if (m_pMediator) m_pMediator->RemoveListener(this);
    TargetUnloadScreen(Screen());
    UIObjectBaseClean();
}

// The word's position in kCPRTraitWords is the animation number, so that table's order must hold:
// "Neat" gives 1 and "Nice" 9. An unknown word gives 5, the same as "Active".
int16_t DOVPersonalTarget::ConvertFromPersonalityTextToEnum(const char* personalityStr)
{
    const int32_t index = TargetNameIndex(personalityStr, kCPRTraitWords);
    return index < 0 ? kDefaultPersonalityAnim : int16_t(index);
}

void DOVPersonalTarget::HandlePersonalityAnimation(const char* szParams)
{
    DovVokRenderer* const renderer = m_pMediator ? m_pMediator->GetVokRenderer() : nullptr;
    if (renderer) renderer->PlayPersonalityAnim(ConvertFromPersonalityTextToEnum(szParams));
}

void DOVPersonalTarget::SendSign(const uint8_t personality[kNumPersonalityValues])
{
    // Sign 12 goes out as "11", which the movie can then name through DOV_cpr_signName11, answered
    // with zodiac_pisces.
    const int32_t sign = int32_t(ComputeZodiacSignFromVokDesc(personality)) - 1;
    // Four characters hold two digits, or a minus and a digit, with the terminator. args points
    // into this frame, so the text lasts just for the call.
    char text[4];
    Snprintf(text, int(sizeof text), "%d", sign);
    const char* const args[] = {text};
    KelViewer_CallFunction("cprSetSign", nullptr, 0, nullptr, 1, args);
}

// ---- The movie

void DOVPersonalTarget::SetVariable(const char* name, const char* value)
{
    // A slider write changes the saved copy and not the edited description; the editor reads the
    // copy through GetSavedPersVal.
    for (const auto& slider : kCPRSliders) {
        if (!varcmp(name, slider.name)) continue;
        // Cut to the byte the axis holds: "300" keeps 44.
        m_nSavedPersVal[slider.axis] = uint8_t(AtoI(value));
        return;
    }
    if (varcmp(name, "DOV_cpr_animate")) return HandlePersonalityAnimation(value);
    // Writing this name uses the slider values kept here, while reading it in GetVariable uses the
    // edited description's. The two signs can differ once a slider has moved and the description
    // has not followed.
    if (varcmp(name, "DOV_cpr_exportDone")) return SendSign(m_nSavedPersVal);
    // Accepted and dropped here, so that it does not fall through to the grid helper at the end.
    if (varcmp(name, "DOV_cap_aspVal")) return;
    if (varcmp(name, "DOV_subnav")) {
        if (m_bLoadPersonality || !value) return;
        const char* at = value;
        const int first = CPRTwoDigits(at);
        const int second = CPRTwoDigits(at);
        return SetVariableSubnav(UIScreenID_DOV_CAP, first, second);
    }
    if (varcmp(name, "DOV_cpr_Rollover")) return TargetRolloverRumble();
    TargetGridVariable(m_WiiMoteToGridInteractor, "DOV_cpr", name, value);
}

char* DOVPersonalTarget::GetVariable(const char* name)
{
    const DovVokDescription* const description = m_pMediator ? m_pMediator->GetEditVokDescription() : nullptr;
    // Without an edited description each name gets an empty text, and reading DOV_cpr_exportDone
    // sends no sign.
    if (!description) return UITargetText("");
    // The answers come straight from the description and are not copied into m_nSavedPersVal,
    // which stays zero until the movie writes the sliders.
    for (const auto& slider : kCPRSliders)
        if (varcmp(name, slider.name))
            return TargetAnswerNumber(description->GetPersonalityValue(slider.axis), kUITargetTextSize);
    if (varcmp(name, "DOV_cpr_exportDone")) {
        SendSign(description->GetPersonalityArray());
        return UITargetText("");
    }
    if (varcmp(name, "DOV_cap_aspVal")) return UITargetText("0");
    return UITargetText("");
}

void DOVPersonalTarget::ParseSignText(int16_t sign, char16_t* text)
{
    // The number comes from the name the movie asked for, so -1 or 12 must give an empty text
    // instead of an index outside the table.
    if (sign < 0 || sign >= kNumZodiacSigns) {
        text[0] = 0;
        return;
    }
    DovTextCopy(EGlobal::GetPDAString(kCPRZodiacKeys[sign]), text);
}

void DOVPersonalTarget::ParsePersonalityText(const char* name, char16_t* text)
{
    // Ended first, so a name without a row leaves an empty text rather than what the scratch held.
    text[0] = 0;
    for (const auto& row : kCPRPersonalityTexts)
        if (varcmp(name, row.name)) return DovTextCopy(EGlobal::GetPDAString(row.key), text);
}

char16_t* DOVPersonalTarget::GetLocalizable(const char* name)
{
    const char* const n = DovTextName(name);
    if (!n) return nullptr;
    const auto newUI = [](const char* key) { return EGlobal::GetNewUIString(key, nullptr); };
    // From here the scratch is this call's to pass on: a known name hands it to
    // TargetLocalizableFinish, an unknown one frees it before answering null. A new early return
    // has to do one or the other.
    char16_t* const scratch = TargetLocalizableScratch();
    if (!scratch) return nullptr;
    // The numbered families are told by prefix. For DOV_cpr_signName7 the pointer moves on 16
    // characters to the "7", which picks zodiac_scorpio.
    if (CPRBegins(n, kCPRSignPrefix, sizeof kCPRSignPrefix - 1))
        ParseSignText(int16_t(AtoI(n + sizeof kCPRSignPrefix - 1)), scratch);
    else if (CPRBegins(n, kCPRTextPrefix, sizeof kCPRTextPrefix - 1))
        ParsePersonalityText(n, scratch);
    else if (CPRBegins(n, kCPRDescriptionPrefix, sizeof kCPRDescriptionPrefix - 1))
        ParseDescriptionText(int16_t(AtoI(n + sizeof kCPRDescriptionPrefix - 1)), scratch);
    else if (varcmp(n, "DOV_cap_highScore"))
        DovTextCopy(newUI("dov_asp_high"), scratch);
    else if (varcmp(n, "DOV_ScreenTitle"))
        DovTextCopy(newUI(m_bLoadPersonality ? "dov_title_personality" : "dov_title_aspirations"), scratch);
    else if (varcmp(n, "DOV_SubselectName"))
        GetLocalizableSubnav(UIScreenID_DOV_CAP,
                             std::strlen(n) > kCPRSubselectNameLength ? AtoI(n + kCPRSubselectNameLength) : 0, scratch);
    else if (varcmp(n, "DOV_done"))
        DovTextCopy(newUI("dov_done"), scratch);
    else {
        VoksKelFreeFunc(scratch);
        return nullptr;
    }
    return TargetLocalizableFinish(scratch);
}

void DOVPersonalTarget::Update()
{
    // The pointer is stepped just when the cursor is running and the controller gave a position.
    if (TargetCursorStopped() || !ReadControllerCursorPosition(_pCtrlMan)) return;
    TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint, m_WiiMoteToGridInteractor);
}
