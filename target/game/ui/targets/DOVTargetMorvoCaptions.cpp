// The person editor's captions: the texts its movie asks by name, the
// pictures installed as they are asked, and the option counters beside the
// arrows. A text is composed in the scratch block and answered as an exact
// copy; a counter is formatted into 32 characters before it is widened.
#include "target/game/ui/targets/DOVTargetMorvoCaptions.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokBodyPart.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/statemachine/FlowTrace.h"
#include "target/game/ui/targets/DOVGridTarget.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "target/game/ui/targets/DovTargetText.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <type_traits>

namespace {

using Self = DOVTargetMorvo;
using Row = DovCaptionRow;

constexpr Row Key(const char* name, const char* key, const char* slot = nullptr, uint32_t icon = 0)
{
    Row r;
    r.name = name;
    r.key = key;
    r.iconSlot = slot;
    r.icon = icon;
    return r;
}
constexpr Row Counter(const char* name, Row::Text text)
{
    Row r;
    r.name = name;
    r.text = text;
    return r;
}

constexpr const char* kTitle = "CMU_title";
constexpr const char* kTitleIcon = "CMU_titleIcon";
constexpr const char* kIcon0 = "CMU_buttonIcon00";
constexpr const char* kIcon1 = "CMU_buttonIcon01";
constexpr const char* kIcon2 = "CMU_buttonIcon02";
constexpr const char* kIcon3 = "CMU_buttonIcon03";
constexpr const char* kIcon4 = "CMU_buttonIcon04";
constexpr const char* kButton0 = "CMU_button_00";
constexpr const char* kButton1 = "CMU_button_01";
constexpr const char* kButton2 = "CMU_button_02";
constexpr const char* kButton3 = "CMU_button_03";
constexpr const char* kButton4 = "CMU_button_04";
constexpr const char* kButton5 = "CMU_button_05";

// The modes the wardrobe's and the fashion-only editor's head screen
// offers hair in, and the mode that edits a neighbour.
constexpr int8_t kWardrobe = int8_t(Self::kModeWardrobe);
constexpr int8_t kFashionOnly = int8_t(Self::kModeFashionOnly);
constexpr int8_t kNpc = int8_t(Self::kModeNpc);

constexpr Row kGender[] = {
    Key(kTitle, "dov_title", kTitleIcon, 0xEB9B1864u),
    Key(kButton0, "dov_personal_gender"),
    Key(kButton1, "dov_vok_randomize"),
    Key(kButton2, "dov_vok_customize"),
    Key(kButton3, "dov_exit"),
};
constexpr Row kMain[] = {
    Key(kTitle, "dov_main_edit", kTitleIcon, 0xEB9B1864u).InModes(kNpc),
    Key(kTitle, "dov_main", kTitleIcon, 0xEB9B1864u),
    Key(kButton0, "dov_body", kIcon0, 0xED3DE606u),
    Key(kButton1, "dov_title_fashion", kIcon1, 0xC66E0A2Fu),
    Key(kButton2, "dov_title_personality", kIcon2, 0x6CCC0246u),
    Key(kButton3, "dov_title_name", kIcon3, 0x68B693B2u),
    Key(kButton4, "Accept"),
};
constexpr Row kBody[] = {
    Key(kTitle, "dov_body", kTitleIcon, 0x84ECE4AAu),
    Key(kButton0, "dov_personal_skin"),
    Counter("CMU_arrNum_00", Row::kSkinColourCounter),
    Key(kButton1, "dov_select_body"),
    Counter("CMU_arrNum_01", Row::kBodyTypeCounter),
    Key(kButton2, "dov_bodymorph", kIcon2, 0x2802DCBDu),
    Key(kButton3, "dov_headmorph", kIcon3, 0x824F83BBu),
    Key(kButton4, "dov_head_hair", kIcon4, 0xAA628CADu),
    Key(kButton5, "dov_done"),
};
constexpr Row kBodyShape[] = {
    Key(kTitle, "dov_bodymorph", kTitleIcon, 0x2802DCBDu),
    Key(kButton0, "dov_body_torso", kIcon0, 0x8C7D2B0Bu),
    Key(kButton1, "dov_body_arms", kIcon1, 0x1F5E1127u),
    Key(kButton2, "dov_body_legs", kIcon2, 0x0EB29485u),
    Key(kButton3, "dov_done"),
};
// The nose's picture goes to the fourth slot and the mouth's to the third,
// as the movie lays them out.
constexpr Row kHeadShape[] = {
    Key(kTitle, "dov_headmorph", kTitleIcon, 0x824F83BBu),
    Key(kButton0, "dov_head_head", kIcon0, 0x91661B28u),
    Key(kButton1, "dov_head_eyes", kIcon1, 0x918FD922u),
    Key(kButton2, "dov_head_nose", kIcon3, 0x69919E27u),
    Key(kButton3, "dov_head_mouth", kIcon2, 0xB6698167u),
    Key(kButton4, "dov_head_jaw", kIcon4, 0xA32D4B6Fu),
    Key(kButton5, "dov_done"),
};
constexpr Row kFashion[] = {
    Key(kTitle, "dov_title_fashion", kTitleIcon, 0xA4CB93C7u),
    Key(kButton0, "dov_head_head", kIcon0, 0x3F86A560u),
    Key(kButton1, "dov_body_tops", kIcon1, 0xF35C8D23u),
    Key(kButton2, "dov_title_bottoms", kIcon2, 0xF1397628u),
    Key(kButton3, "dov_title_accessories", kIcon3, 0xAC09B4A8u),
    Key(kButton4, "dov_return_to_game").InModes(kWardrobe),
    Key(kButton4, "dov_done"),
};
// With hair first in the wardrobe and the fashion-only editor; a woman's
// facial-feature button is a second done.
constexpr Row kFashionHead[] = {
    Key(kTitle, "dov_title_head_acc", kTitleIcon, 0x3F86A560u),
    Key(kButton0, "dov_head_hair", kIcon0, 0xAA628CADu).InModes(kWardrobe, kFashionOnly),
    Key(kButton1, "dov_body_hat", kIcon1, 0x2209D027u).InModes(kWardrobe, kFashionOnly),
    Key(kButton2, "dov_body_glasses", kIcon2, 0xC9E7A4CCu).InModes(kWardrobe, kFashionOnly),
    Key(kButton3, "dov_body_male_facial_tattoos", kIcon3, 0xC881326Eu).InModes(kWardrobe, kFashionOnly),
    Key(kButton4, "dov_body_moustache", kIcon4, 0x5E4C57ABu).InModes(kWardrobe, kFashionOnly).ForMale(),
    Key(kButton4, "dov_done").InModes(kWardrobe, kFashionOnly),
    Key(kButton5, "dov_done").InModes(kWardrobe, kFashionOnly),
    Key(kButton0, "dov_body_hat", kIcon0, 0x2209D027u),
    Key(kButton1, "dov_body_glasses", kIcon1, 0xC9E7A4CCu),
    Key(kButton2, "dov_body_male_facial_tattoos", kIcon2, 0xC881326Eu).ForMale(),
    Key(kButton2, "dov_body_makeup", kIcon2, 0xF174A11Au),
    Key(kButton3, "dov_body_moustache", kIcon3, 0x5E4C57ABu).ForMale(),
    Key(kButton3, "dov_done"),
    Key(kButton4, "dov_done"),
};
constexpr Row kFashionTop[] = {
    Key(kTitle, "dov_title_torso", kTitleIcon, 0xF35C8D23u),
    Key(kButton0, "dov_tops_under", kIcon0, 0xF35C8D23u),
    Key(kButton1, "dov_done"),
};
constexpr Row kFashionBottom[] = {
    Key(kTitle, "dov_title_bottoms", kTitleIcon, 0xF1397628u),
    Key(kButton0, "dov_body_pants", kIcon0, 0xF1397628u).ForMale(),
    Key(kButton0, "dov_body_pants_skirts", kIcon0, 0xF1397628u),
    Key(kButton1, "dov_body_shoes", kIcon1, 0xE39B4327u),
    Key(kButton2, "dov_done"),
};
constexpr Row kAccessories[] = {
    Key(kTitle, "dov_title_accessories", kTitleIcon, 0xAC09B4A8u),
    Key(kButton0, "dov_acc_arm", kIcon0, 0x11769DAEu),
    Key(kButton1, "dov_acc_waist", kIcon1, 0x84CD099Eu),
    Key(kButton2, "dov_body_jewelry", kIcon2, 0xAC09B4A8u),
    Key(kButton3, "dov_done"),
};

constexpr DovCaptionScreen kScreens[] = {
    {Self::DOV_GENDER_SCREEN, kGender, false},
    {Self::DOV_MAIN_SCREEN, kMain, false},
    {Self::DOV_BODY_SCREEN, kBody, true},
    {Self::DOV_BODY_MORPH_BODY_SCREEN, kBodyShape, false},
    {Self::DOV_BODY_MORPH_HEAD_SCREEN, kHeadShape, false},
    {Self::DOV_FASHION_SCREEN, kFashion, false},
    {Self::DOV_FASHION_HEAD_SCREEN, kFashionHead, true},
    {Self::DOV_FASHION_TOP_SCREEN, kFashionTop, true},
    {Self::DOV_FASHION_BOTTOM_SCREEN, kFashionBottom, true},
    {Self::DOV_FASHION_ACCESSORIES_SCREEN, kAccessories, true},
};

constexpr int32_t kCounterSize = 32;
constexpr int32_t kNumBodyTypes = 2;
constexpr char kDesignButtonPrefix[] = "CMU_button_";
constexpr char kDesignCounterPrefix[] = "CMU_arrNum";
// The counter's position follows "CMU_arrNum_".
constexpr size_t kDesignCounterDigits = sizeof kDesignCounterPrefix;
constexpr int32_t kNumDesignPositions = int32_t(std::extent_v<decltype(Self::DOVUIScreenState::fashionDesignButtons)>);

bool Begins(const char* name, const char* prefix, size_t length)
{
    return std::strncmp(name, prefix, length) == 0;
}

// The decimal number of the (at most) two characters of name at offset,
// none past its end.
int32_t TwoDigits(const char* name, size_t offset)
{
    char digits[3] = {};
    if (std::strlen(name) > offset) std::strncpy(digits, name + offset, 2);
    return AtoI(digits);
}

void Widen(const char* counter, char16_t* text)
{
    UTF8ToUCS2(counter, int32_t(std::strlen(counter)), text, kTargetScratchUnits);
}

}  // namespace

std::span<const DovCaptionScreen> DovCaptionScreens()
{
    return kScreens;
}

std::span<const DovCaptionRow> DovCaptionTable(int32_t screen)
{
    for (const DovCaptionScreen& s : kScreens)
        if (s.screen == screen) return s.rows;
    return {};
}

const DovCaptionRow* FindDovCaption(std::span<const DovCaptionRow> rows, const char* name, bool male, int32_t mode)
{
    for (const DovCaptionRow& row : rows)
        if (UIObjectBase::varcmp(name, row.name) && row.Holds(male, mode)) return &row;
    return nullptr;
}

void DOVTargetMorvo::InstallCaptionNames()
{
    TargetInstallNames(*this, {{}, {}, kDovCaptionNames});
}

char16_t* DOVTargetMorvo::GetLocalizable(const char* name)
{
    char16_t* const scratch = TargetLocalizableScratch();
    if (!scratch) return nullptr;
    uint32_t icon = 0;
    if (name && m_currentScreenState.screenName == DOV_FASHION_DESIGN_SCREEN)
        GetLocalizable_FashionDesignScreen(name, scratch);
    else if (name)
        icon = GetLocalizable_SubScreen(name, scratch);
    char16_t* const answer = TargetLocalizableFinish(scratch);
    if (answer && FlowTrace::IsOn()) {
        char text[kCounterSize * 4];
        UCS2ToUTF8(answer, -1, text, int32_t(sizeof text));
        FlowTrace::Caption(name, text, icon);
    }
    return answer;
}

uint32_t DOVTargetMorvo::GetLocalizable_SubScreen(const char* name, char16_t* text)
{
    const eScreenName screen = m_currentScreenState.screenName;
    const auto found = std::find_if(std::begin(kScreens), std::end(kScreens),
                                    [screen](const DovCaptionScreen& s) { return s.screen == screen; });
    if (found == std::end(kScreens)) return 0;
    if (found->gridTitle && m_pDOVGridTarget && varcmp(name, kTitle)) {
        m_pDOVGridTarget->SubGetLocalizable(name, text, kTargetScratchUnits);
        return 0;
    }
    const DovCaptionRow* const row = FindDovCaption(found->rows, name, EditedIsMale(), Mode());
    if (!row) return 0;
    const DovVokDescription* const description = EditedDescription();
    char counter[kCounterSize];
    switch (row->text) {
        case DovCaptionRow::kSkinColourCounter:
            Snprintf(counter, kCounterSize, "%d/%d", description ? description->GetSkinColor() + 1 : 1,
                     description ? int32_t(DovVokDescription::kNumSkinColors) : 1);
            Widen(counter, text);
            break;
        case DovCaptionRow::kBodyTypeCounter:
            Snprintf(counter, kCounterSize, "%d/%d", description ? description->GetBodyType() + 1 : 1,
                     description ? kNumBodyTypes : 1);
            Widen(counter, text);
            break;
        case DovCaptionRow::kKey:
            DovTextCopy(EGlobal::GetNewUIString(row->key, nullptr), text);
            break;
    }
    if (!row->iconSlot) return 0;
    Install2DObject(row->iconSlot, row->icon, 0);
    return row->icon;
}

void DOVTargetMorvo::GetLocalizable_FashionDesignScreen(const char* name, char16_t* text)
{
    // A position past the state's options names none: no text.
    const auto optionAt = [this](int32_t p) {
        return p >= 0 && p < kNumDesignPositions ? uint32_t(m_currentScreenState.fashionDesignButtons[p])
                                                 : uint32_t(std::size(kDovDesignOptionKeys));
    };
    if (varcmp(name, kTitle)) return DovTextCopy(EGlobal::GetNewUIString(kDovDesignTitleKey, nullptr), text);
    if (Begins(name, kDesignButtonPrefix, sizeof kDesignButtonPrefix - 1)) {
        const uint32_t option = optionAt(TwoDigits(name, sizeof kDesignButtonPrefix - 1));
        if (option < std::size(kDovDesignOptionKeys))
            DovTextCopy(EGlobal::GetNewUIString(kDovDesignOptionKeys[option], nullptr), text);
        return;
    }
    if (!Begins(name, kDesignCounterPrefix, sizeof kDesignCounterPrefix - 1)) return;
    const int32_t p = TwoDigits(name, kDesignCounterDigits);
    if (p < 0 || p >= kNumDesignPositions) return;
    const int32_t focus = m_UIScreenStack.empty() ? 0 : GetCurrentUIFocus(m_UIScreenStack.back());
    char counter[kCounterSize];
    PrintCurrentAndMaxOptionString(counter, focus, m_currentScreenState.fashionDesignButtons[p]);
    Widen(counter, text);
}

void DOVTargetMorvo::PrintCurrentAndMaxOptionString(char* outputStr, int32_t curPartUIFocus, int32_t suboptionNum)
{
    const DovVokDescription* const description = EditedDescription();
    if (!description) {
        Snprintf(outputStr, kCounterSize, "1/1");
        return;
    }
    const auto focusIn = [curPartUIFocus](std::initializer_list<int32_t> focuses) {
        return std::find(focuses.begin(), focuses.end(), curPartUIFocus) != focuses.end();
    };
    const bool texture = suboptionNum == DOV_DESIGN_COLOUR || suboptionNum == DOV_DESIGN_MATERIAL;
    const bool textured = focusIn({32, 35, 37, 38});
    const bool hair = focusIn({12, 29});
    const bool styled = focusIn({30, 31, 40, 41, 42});
    int32_t c = 0, m = 0;
    if (textured || hair || styled) {
        const VokBodyPart* const part = description->GetBodyPart(eBodyPart(ConvertPartUIFocusToBodyPart(curPartUIFocus)));
        if (part && texture) {
            c = part->GetTextureIndex();
            m = part->GetNumPossibleTextureVariations();
        } else if (part && hair && suboptionNum == DOV_DESIGN_ACCESSORY) {
            c = std::max(part->GetModelCodeIndex() - 1, 0);
            m = part->GetNumPossibleModelCodes() - 1;
        } else if (part && styled && suboptionNum == DOV_DESIGN_STYLE) {
            const uint8_t k = part->GetModelCodeIndex();
            const int32_t v = part->GetNumValidStyles(k);
            c = part->GetStyleIndex() - std::max(v - int32_t(part->GetNumPossibleStyles(k)), 0);
            m = v;
        }
    }
    int32_t shown = c + 1;
    if (shown < 1)
        shown = m;
    else if (shown > m)
        shown = 1;
    // A highlighted position past the choices keeps nothing.
    if (m_currentScreenState.highlightedButton < uint32_t(kNumFashionChoices))
        m_CurrentFashionChoice[m_currentScreenState.highlightedButton] = shown;
    Snprintf(outputStr, kCounterSize, "%d/%d", shown, m);
    m_nArrowDirection = 0;
}

int32_t DOVTargetMorvo::GetCurrentFashionChoice(int32_t i) const
{
    return i >= 0 && i < kNumFashionChoices ? m_CurrentFashionChoice[i] : 0;
}
