// The person editor's sub-screens: the states of its one movie, the stack
// they are pushed on, each screen's button kinds, and the UI focus that
// tells the stage what the highlighted button is about. The button counts
// are the movie's, including those that exceed their kind string by one.
#include "target/game/ui/targets/DOVTargetMorvo.h"

#include "common/base/stdio/Sprintf.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/ui/targets/DOVArchetypeTarget.h"
#include "target/game/ui/targets/DOVGridTarget.h"
#include "target/game/ui/targets/DOVPersonalTarget.h"

#include <cstring>
#include <iterator>

namespace {

using Change = DovEventChangeCharacter;
using Screen = DOVTargetMorvo::eScreenName;

// A fixed layout: the kinds and the counts the movie is told.
struct ButtonLayout {
    // A screen appears at most once in kLayouts, as FixedLayout returns the first match.
    Screen screen;
    // One character for each button, handed to the movie unchanged by RefreshFlashUIScreen.
    const char* kinds;
    uint32_t numButtons;
    // Added to numButtons for the pointer's item count and not part of the kind string. The
    // body-shape screen thus gives 5 + 30 = 35 items.
    uint32_t extraButtons;
};
constexpr ButtonLayout kLayouts[] = {
    {DOVTargetMorvo::DOV_GENDER_SCREEN, "670", 3, 1},
    {DOVTargetMorvo::DOV_MAIN_SCREEN, "22220", 6, 0},
    {DOVTargetMorvo::DOV_BODY_SCREEN, "112220", 7, 2},
    {DOVTargetMorvo::DOV_BODY_MORPH_BODY_SCREEN, "3330", 5, 30},
    {DOVTargetMorvo::DOV_BODY_MORPH_HEAD_SCREEN, "333330", 7, 50},
    {DOVTargetMorvo::DOV_FASHION_SCREEN, "22220", 6, 0},
    {DOVTargetMorvo::DOV_FASHION_TOP_SCREEN, "20", 3, 0},
    {DOVTargetMorvo::DOV_FASHION_BOTTOM_SCREEN, "220", 4, 0},
    {DOVTargetMorvo::DOV_FASHION_ACCESSORIES_SCREEN, "2220", 5, 0},
    {DOVTargetMorvo::DOV_ASPIRATION_SCREEN, "2", 2, 0},
    {DOVTargetMorvo::DOV_PERSONALITY_SCREEN, "2", 2, 0},
    {DOVTargetMorvo::DOV_NAME_SCREEN, "2", 2, 0},
    {DOVTargetMorvo::DOV_ARCHETYPE_SCREEN, "2", 2, 0},
};
constexpr uint32_t kDesignExtraButtons = 50;

// Null for the design, head and facial-feature screens. The first two get their layout elsewhere,
// from the current focus or from mode and sex.
const ButtonLayout* FixedLayout(Screen screen)
{
    for (const ButtonLayout& layout : kLayouts)
        if (layout.screen == screen) return &layout;
    return nullptr;
}

// The fashion-head layouts by Dov mode (1 or 9 offer hair) and sex.
struct HeadLayout {
    const char* kinds;
    uint32_t numButtons;
};
// Indexed first by mode group, then by sex with 1 for male. A woman in mode 9 gets row 1, column
// 0: "22220" with 6 buttons.
constexpr HeadLayout kHeadLayouts[2][2] = {
    {{"2220", 5}, {"22220", 6}},    // other modes: female, male
    {{"22220", 6}, {"222220", 8}},  // modes 1 and 9: female, male
};

// The UI focus rows. A highlighted index with no entry (-1, or beyond the
// row) is looked up in the row named by next; a row without one gives 0.
constexpr int32_t kNoRow = -1;
// A marker inside a row, replaced by GetCurrentUIFocus before the value is returned. It is
// negative so that it cannot equal a real focus number.
constexpr int32_t kMaleOrFemaleFocus = -2;  // 32 for a man, 34 for a woman
struct FocusRow {
    int32_t focus[6];
    // Shorter rows are padded with zeros up to six entries, so the count is what tells a real
    // entry from padding.
    int32_t count;
    int32_t next;
};
// These values index kFocusRows directly; a new row has to be added at the same position in both.
enum FocusRowIndex : int32_t {
    kRowMain,
    kRowBody,
    kRowBodyShape,
    kRowHeadShape,
    kRowFashion,
    kRowFashionHead,
    kRowFashionTop,
    kRowFashionBottom,
    kRowAccessories,
};
constexpr FocusRow kFocusRows[] = {
    {{2, 3, 5, 6, 7}, 5, kRowBody},
    {{8, 9, 10, 11, 12, 13}, 6, kRowBodyShape},
    {{14, 15, 16, 17}, 4, kRowHeadShape},
    {{18, 19, 21, 20, 22, 23}, 6, kRowFashion},
    {{24, 25, 26, 27, 28}, 5, kRowFashionHead},
    {{}, 0, kNoRow},  // settled by mode and sex below
    {{35, 36}, 2, kRowFashionBottom},
    {{37, 38, 39}, 3, kRowAccessories},
    {{40, 41, 42, 43}, 4, kNoRow},
};
// They stand in for the empty kRowFashionHead entry, also when the fashion row passes a too large
// index on. Having hair first shifts the others by one: glasses, focus 31, are button 1 in other
// modes and button 2 in modes 1 and 9.
constexpr FocusRow kHeadFocusRows[2] = {
    {{30, 31, 33, kMaleOrFemaleFocus, 34, 0}, 6, kNoRow},   // other modes
    {{29, 30, 31, 33, kMaleOrFemaleFocus, 34}, 6, kNoRow},  // modes 1 and 9
};
constexpr int32_t kMaleFeatureFocus = 32;
constexpr int32_t kFemaleFeatureFocus = 34;

// Screens without a row, such as name or gender, end up with focus 0, for which BroadcastNewFocus
// posts nothing.
int32_t FocusRowOf(Screen screen)
{
    switch (screen) {
        case DOVTargetMorvo::DOV_MAIN_SCREEN:
            return kRowMain;
        case DOVTargetMorvo::DOV_BODY_SCREEN:
            return kRowBody;
        case DOVTargetMorvo::DOV_BODY_MORPH_BODY_SCREEN:
            return kRowBodyShape;
        case DOVTargetMorvo::DOV_BODY_MORPH_HEAD_SCREEN:
            return kRowHeadShape;
        case DOVTargetMorvo::DOV_FASHION_SCREEN:
            return kRowFashion;
        case DOVTargetMorvo::DOV_FASHION_HEAD_SCREEN:
            return kRowFashionHead;
        case DOVTargetMorvo::DOV_FASHION_TOP_SCREEN:
            return kRowFashionTop;
        case DOVTargetMorvo::DOV_FASHION_BOTTOM_SCREEN:
            return kRowFashionBottom;
        case DOVTargetMorvo::DOV_FASHION_ACCESSORIES_SCREEN:
            return kRowAccessories;
        default:
            return kNoRow;
    }
}

// The part focus's body part.
struct BodyPartOfFocus {
    int32_t focus;
    eBodyPart part;
};
// Several focuses may share a part, but each focus has one row. A focus missing here, such as 36,
// yields the unused body part.
constexpr BodyPartOfFocus kBodyParts[] = {
    {12, Character::kVOK_HAIR_MORVO},
    {29, Character::kVOK_HAIR_MORVO},
    {18, Character::kVOK_HEAD_MORVO},
    {19, Character::kVOK_HEAD_MORVO},
    {20, Character::kVOK_HEAD_MORVO},
    {21, Character::kVOK_HEAD_MORVO},
    {22, Character::kVOK_HEAD_MORVO},
    {24, Character::kVOK_HEAD_MORVO},
    {33, Character::kVOK_HEAD_MORVO},
    {30, Character::kVOK_HAT_MORVO},
    {31, Character::kVOK_GLASSES_MORVO},
    {32, Character::kVOK_FACIALFEATURE_MORVO},
    {35, Character::kVOK_TORSO_MORVO},
    {44, Character::kVOK_TORSO_MORVO},
    {37, Character::kVOK_LOWERBODY_MORVO},
    {38, Character::kVOK_SHOES_MORVO},
    {40, Character::kVOK_ARM_ACCESSORY_MORVO},
    {41, Character::kVOK_BELT_MORVO},
    {42, Character::kVOK_NECKLACE_EARRING_MORVO},
    {45, Character::kVOK_SLEEVES_MORVO},
};

// The change-event part of a design option for a part focus; -1 none.
// Options 0..2 (torso, sleeves, collar) have none for any focus.
constexpr int32_t kNone = -1;
// Subtracted from an option to get its column in DesignParts, so the four columns must keep the
// order of the options from style onward.
constexpr int32_t kFirstDesignOption = DOVTargetMorvo::DOV_DESIGN_STYLE;
struct DesignParts {
    int32_t focus;
    int32_t option[4];  // style, colour, material, accessory
};
// A focus without a row, such as 44 or 45, has no design options at all, and its design screen
// shows just the done button.
constexpr DesignParts kDesignParts[] = {
    {12, {kNone, Change::HAIR_TEXTURE, kNone, Change::HAIR_MODEL_CODE}},
    {29, {kNone, Change::HAIR_TEXTURE, kNone, Change::HAIR_MODEL_CODE}},
    {30, {Change::HAT_STYLE, kNone, Change::HAT_TEXTURE, kNone}},
    {31, {kNone, Change::GLASSES_TEXTURE, kNone, kNone}},
    {32, {kNone, Change::FACIAL_FEATURE_TEXTURE, kNone, kNone}},
    {35, {kNone, kNone, Change::INNER_LAYER_TORSO_TEXTURE, kNone}},
    {37, {kNone, kNone, Change::LOWERBODY_TEXTURE, kNone}},
    {38, {kNone, kNone, Change::SHOES_TEXTURE, kNone}},
    {40, {Change::ARM_ACCESSORY_STYLE, kNone, Change::ARM_ACCESSORY_TEXTURE, kNone}},
    {41, {kNone, kNone, Change::BELT_TEXTURE, kNone}},
    {42, {kNone, kNone, Change::NECKLACE_EARRING_TEXTURE, kNone}},
};

// After seven entries there may follow a dye entry, the closing '0' and the terminator, so the
// string buffer must hold at least ten characters.
constexpr int32_t kMaxDesignEntries = 7;

}  // namespace

// ---- Layouts

uint32_t DOVTargetMorvo::BuildButtonString(eScreenName screenId, char* buttonStr, eDOVMenuButtons* fashionDesignButtons)
{
    // The design screen has no fixed layout, because its buttons depend on the focus and on what
    // the edited person wears. It is also the only case that fills fashionDesignButtons.
    if (screenId == DOV_FASHION_DESIGN_SCREEN) return FashionDesignBuildButtonStr(buttonStr, fashionDesignButtons);
    if (screenId == DOV_FASHION_HEAD_SCREEN) {
        const int32_t mode = Mode();
        // The same mode test as in GetCurrentUIFocus. The two must agree, or a button would report
        // the focus of its neighbour.
        const HeadLayout& layout = kHeadLayouts[mode == 1 || mode == 9 ? 1 : 0][EditedIsMale() ? 1 : 0];
        std::strcpy(buttonStr, layout.kinds);
        return layout.numButtons;
    }
    const ButtonLayout* const layout = FixedLayout(screenId);
    // The facial-feature screen keeps whatever string it had.
    if (!layout) return 0;
    std::strcpy(buttonStr, layout->kinds);
    return layout->numButtons;
}

uint32_t DOVTargetMorvo::GetExtraButtons(eScreenName screenId)
{
    if (screenId == DOV_FASHION_DESIGN_SCREEN) return kDesignExtraButtons;
    const ButtonLayout* const layout = FixedLayout(screenId);
    return layout ? layout->extraButtons : 0;
}

// Builds the kinds and, alongside them, the option behind each button. For a hat (focus 30) with
// several styles and several dyeable textures the string is "1180" and 4 is returned. Without a
// description, or with no option to vary, it is "0" and 1.
uint32_t DOVTargetMorvo::FashionDesignBuildButtonStr(char* buttonStr, eDOVMenuButtons* fashionDesignButtons)
{
    m_nFlags.setFlag(kFlagDesignBuilt);
    const int32_t focus = GetCurrentUIFocus();
    const DovVokDescription* const description = m_pMediator ? m_pMediator->GetEditVokDescription() : nullptr;
    int32_t n = 0;
    bool dyes = false;
    for (int32_t option = 0; option < DOV_DESIGN_DONE && n < kMaxDesignEntries; ++option) {
        int part = 0;
        if (!description || !ConvertPartUIFocusOptionToChangeEvent(focus, option, part)) continue;
        // A part with one possible value gets no button, as there would be nothing to switch to.
        if (!description->ChangeEventTypeHasMoreThanOneOption(Change::CharacterPart(part))) continue;
        buttonStr[n] = '1';
        fashionDesignButtons[n] = eDOVMenuButtons(option);
        ++n;
        // Dyes are asked about only once the material button is in, so a piece with a single
        // texture gets no dye entry.
        if (option == DOV_DESIGN_MATERIAL)
            dyes = description->UseDyesForTextureVariation(eBodyPart(ConvertPartUIFocusToBodyPart(focus)));
    }
    if (dyes) buttonStr[n++] = '8';
    // Done comes last whatever was found before it, so its position varies.
    // OnButtonSelect_FashionDesignScreen therefore goes by the option and not by the button
    // number.
    buttonStr[n] = '0';
    fashionDesignButtons[n] = DOV_DESIGN_DONE;
    ++n;
    buttonStr[n] = 0;
    return uint32_t(n);
}

// Fills a state and also sets the pointer's item count at once, even when the state has not yet
// become the current one. The highlight starts at 0; callers who want another set it afterwards.
void DOVTargetMorvo::InitializeToScreen(DOVUIScreenState& currScreen, eScreenName screenId)
{
    currScreen.screenName = screenId;
    currScreen.highlightedButton = 0;
    currScreen.numButtons = BuildButtonString(screenId, currScreen.buttonStr, currScreen.fashionDesignButtons);
    currScreen.extraButtons = GetExtraButtons(screenId);
    SetMapperCount(currScreen);
}

void DOVTargetMorvo::SetMapperCount(const DOVUIScreenState& state)
{
    m_WiiMoteToGridInteractor.SetMaxItems(int32_t(state.numButtons + state.extraButtons));
}

// ---- The stack

void DOVTargetMorvo::OverlayNewFlashScreen(eScreenName screenId, unsigned int highlighted)
{
    // Each newly shown menu starts with its fashion choices at 1.
    // OverlayNewFlashScreenHidePrevious leaves them as they are.
    for (int32_t& choice : m_CurrentFashionChoice) choice = 1;
    DOVUIScreenState next;
    // Built before m_currentScreenState is replaced: the design layout asks for the current focus,
    // which must still be that of the screen being left.
    InitializeToScreen(next, screenId);
    next.highlightedButton = highlighted;
    m_UIScreenStack.push_back(m_currentScreenState);
    m_currentScreenState = next;
    RefreshFlashUIScreen(m_currentScreenState);
}

// Pushes like OverlayNewFlashScreen but hides the menu instead of drawing the new one.
void DOVTargetMorvo::OverlayNewFlashScreenHidePrevious(eScreenName screenId, unsigned int highlighted)
{
    DOVUIScreenState next;
    InitializeToScreen(next, screenId);
    next.highlightedButton = highlighted;
    m_UIScreenStack.push_back(m_currentScreenState);
    m_currentScreenState = next;
    HideFlashUIScreen();
}

void DOVTargetMorvo::RestorePreviousFlashScreen(bool bRefresh)
{
    // On an empty stack nothing happens, not even a redraw, so the bottom screen cannot be popped.
    if (m_UIScreenStack.empty()) return;
    // The saved state comes back whole, with its button string and highlight, and is not rebuilt.
    // Only the pointer's item count lives outside it and has to be set again.
    m_currentScreenState = m_UIScreenStack.back();
    m_UIScreenStack.pop_back();
    SetMapperCount(m_currentScreenState);
    if (bRefresh) RefreshFlashUIScreen(m_currentScreenState);
}

void DOVTargetMorvo::RefreshFlashUIScreen(const DOVUIScreenState& state)
{
    // The count is taken from m_currentScreenState and the drawing from the argument; callers here
    // pass m_currentScreenState, so the two match.
    SetMapperCount(m_currentScreenState);
    char highlighted[16];
    Snprintf(highlighted, int(sizeof highlighted), "%d", int32_t(state.highlightedButton));
    // The movie takes its arguments as text, hence the printed highlight. The array points into
    // state and the local buffer, which both last until the call returns.
    const char* const argv[] = {state.buttonStr, highlighted};
    KelViewer_CallFunction("cmuRefresh", nullptr, 0, nullptr, 2, argv);
}

void DOVTargetMorvo::RefreshCurrentScreen()
{
    RefreshFlashUIScreen(m_currentScreenState);
}

void DOVTargetMorvo::HideFlashUIScreen()
{
    KelViewer_CallFunction("cmuHide", nullptr, 0, nullptr, 0, nullptr);
}

// ---- The child screens

void DOVTargetMorvo::OverlayGridScreenHideCurrentScreen()
{
    HideFlashUIScreen();
    m_nFlags.setFlag(kFlagGridOverlaid);
    // The editor owns its child screens through plain pointers. Any earlier grid is freed first,
    // and without a mediator the pointer ends up null, so users have to test it.
    delete m_pDOVGridTarget;
    m_pDOVGridTarget = m_pMediator ? new DOVGridTarget(*m_pMediator) : nullptr;
}

void DOVTargetMorvo::OverlayPersonalScreen(bool mode)
{
    HideFlashUIScreen();
    delete m_pDOVPersonalTarget;
    m_pDOVPersonalTarget = m_pMediator ? new DOVPersonalTarget(*m_pMediator, mode) : nullptr;
}

void DOVTargetMorvo::OverlayArchetypeScreen()
{
    HideFlashUIScreen();
    delete m_pDOVArchetypeTarget;
    m_pDOVArchetypeTarget = m_pMediator ? new DOVArchetypeTarget(*m_pMediator) : nullptr;
}

// ---- The UI focus

bool DOVTargetMorvo::EditedIsMale() const
{
    // Slot 0 is asked whatever is being edited, and a missing state or description counts as not
    // male, which selects the female layouts and focus.
    const DovVokState* const state = GetCharacterSlot(0);
    const DovVokDescription* const description = state ? state->GetVokDescription() : nullptr;
    return description && description->GetFlag(DovVokDescription::kFlagMale);
}

int32_t DOVTargetMorvo::GetCurrentUIFocus(const DOVUIScreenState& state) const
{
    const int32_t mode = Mode();
    const bool male = EditedIsMale();
    const uint32_t button = state.highlightedButton;
    // Walks from the screen's own row along next until the button fits. Button 5 on the main
    // screen is past its five entries and gives 13 from the body row; button 2 on the tops gives
    // 39 from the bottoms row. An index of -1 becomes a huge unsigned number, fits no row and
    // gives 0.
    for (int32_t row = FocusRowOf(state.screenName); row != kNoRow;) {
        const FocusRow& r = row == kRowFashionHead ? kHeadFocusRows[mode == 1 || mode == 9 ? 1 : 0] : kFocusRows[row];
        if (button < uint32_t(r.count)) {
            const int32_t focus = r.focus[button];
            if (focus == kMaleOrFemaleFocus) return male ? kMaleFeatureFocus : kFemaleFeatureFocus;
            return focus;
        }
        row = r.next;
    }
    return 0;
}

// Finds the button by trying each in turn and leaves it highlighted; the first match wins. The
// current screen is replaced even when nothing matches, with button 0 highlighted, and nothing is
// pushed or redrawn.
bool DOVTargetMorvo::HighlightUIFocus(eScreenName screen, int32_t focus)
{
    InitializeToScreen(m_currentScreenState, screen);
    for (uint32_t button = 0; button < uint32_t(kMaxButtons); ++button) {
        m_currentScreenState.highlightedButton = button;
        if (GetCurrentUIFocus() == focus) return true;
    }
    m_currentScreenState.highlightedButton = 0;
    return false;
}

void DOVTargetMorvo::BroadcastNewFocus()
{
    const int32_t focus = GetCurrentUIFocus();
    if (focus == 0 || !m_pMediator) return;
    // The event carries the converted area as well as the raw focus, along with the previous focus
    // and the current part focus.
    m_pMediator->PostEvent(DovEventChangeFocus(DovEventChangeFocus::FocusArea(ConvertUIFocusToEventFocus(focus)), focus,
                                               m_prevUIFocus, m_curPartUIFocus));
}

int32_t DOVTargetMorvo::ConvertPartUIFocusToBodyPart(int32_t focus)
{
    for (const BodyPartOfFocus& row : kBodyParts)
        if (row.focus == focus) return row.part;
    return Character::kVOK_UNUSED_BODY_PART_MORVO;
}

// On false, part is left untouched, so callers must check the result before using it. For focus 30
// the material option is column 2 and gives HAT_TEXTURE, while colour is column 1 and gives false.
bool DOVTargetMorvo::ConvertPartUIFocusOptionToChangeEvent(int32_t focus, int32_t option, int& part)
{
    const int32_t column = option - kFirstDesignOption;
    // Options before style produce a negative column and must be turned away before the table is
    // indexed.
    if (column < 0 || column >= int32_t(std::size(kDesignParts[0].option))) return false;
    for (const DesignParts& row : kDesignParts) {
        if (row.focus != focus) continue;
        if (row.option[column] == kNone) return false;
        part = row.option[column];
        return true;
    }
    return false;
}
