// The person editor's captions: the texts its movie asks by name, the
// pictures installed as they are asked, and the option counters beside the
// arrows. A text is composed in the scratch block and answered as an exact
// copy; a counter is formatted into 32 characters before it is widened.
#include "target/game/ui/targets/DOVTargetMorvoCaptions.h"

#include "common/base/stdio/Sprintf.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokBodyPart.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/statemachine/FlowTrace.h"
#include "target/game/ui/targets/DOVGridTarget.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "target/game/ui/targets/DovTargetText.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace {

using Self = DOVTargetMorvo;

constexpr const char* kTitle = "CMU_title";
constexpr int32_t kCounterSize = 32;
constexpr int32_t kNumBodyTypes = 2;
constexpr char kDesignButtonPrefix[] = "CMU_button_";
constexpr char kDesignCounterPrefix[] = "CMU_arrNum";
// The counter's position follows "CMU_arrNum_".
constexpr size_t kDesignCounterDigits = sizeof kDesignCounterPrefix;
// The design screen's button kinds (its button string): an option with
// arrows, and done.
constexpr char kDesignArrowsKind = '1';
constexpr char kDesignDoneKind = '0';
constexpr int32_t kNumDesignPositions = int32_t(std::extent_v<decltype(Self::DOVUIScreenState::fashionDesignButtons)>);

bool Begins(const char* name, const char* prefix, size_t length)
{
    return std::strncmp(name, prefix, length) == 0;
}

void Widen(const char* counter, char16_t* text)
{
    UTF8ToUCS2(counter, int32_t(std::strlen(counter)), text, kTargetScratchUnits);
}

}  // namespace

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
    const auto found = std::find_if(std::begin(kDovCaptionScreens), std::end(kDovCaptionScreens),
                                    [screen](const DovCaptionScreen& s) { return s.screen == screen; });
    if (found == std::end(kDovCaptionScreens)) return 0;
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
        case DovCaptionRow::kBodyTypeCounter: {
            const bool skin = row->text == DovCaptionRow::kSkinColourCounter;
            const int32_t current = !description ? 0 : skin ? description->GetSkinColor() : description->GetBodyType();
            const int32_t count = !description ? 1 : skin ? DovVokDescription::kNumSkinColors : kNumBodyTypes;
            Snprintf(counter, kCounterSize, "%d/%d", current + 1, count);
            Widen(counter, text);
            break;
        }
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
    // Only the positions the design screen built name an option: a
    // position past them, or the dye counter's row, which has no option
    // entry, names none and answers no text; only an option with arrows
    // has a counter beside it.
    const DOVUIScreenState& state = m_currentScreenState;
    const auto kindAt = [&state](int32_t p) {
        return p >= 0 && p < kNumDesignPositions && uint32_t(p) < state.numButtons ? state.buttonStr[p] : '\0';
    };
    const auto optionAt = [&state, &kindAt](int32_t p) {
        const char kind = kindAt(p);
        return kind == kDesignArrowsKind || kind == kDesignDoneKind ? uint32_t(state.fashionDesignButtons[p])
                                                                    : uint32_t(std::size(kDovDesignOptionKeys));
    };
    if (varcmp(name, kTitle)) return DovTextCopy(EGlobal::GetNewUIString(kDovDesignTitleKey, nullptr), text);
    if (Begins(name, kDesignButtonPrefix, sizeof kDesignButtonPrefix - 1)) {
        const uint32_t option = optionAt(TargetNameTwoDigits(name, sizeof kDesignButtonPrefix - 1));
        if (option < std::size(kDovDesignOptionKeys))
            DovTextCopy(EGlobal::GetNewUIString(kDovDesignOptionKeys[option], nullptr), text);
        return;
    }
    if (!Begins(name, kDesignCounterPrefix, sizeof kDesignCounterPrefix - 1)) return;
    const int32_t p = TargetNameTwoDigits(name, kDesignCounterDigits);
    if (kindAt(p) != kDesignArrowsKind) return;
    const int32_t focus = m_UIScreenStack.empty() ? 0 : GetCurrentUIFocus(m_UIScreenStack.back());
    char counter[kCounterSize + 1];  // 32 characters and the end
    PrintCurrentAndMaxOptionString(counter, focus, state.fashionDesignButtons[p]);
    Widen(counter, text);
}

