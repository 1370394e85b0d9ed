// The person editor's shaping commands: the body and head sliders become
// morph values of the edited person, the head-shape screen's highlight
// picks the face region the stage frames, and the arrows step skin colour,
// body type and the design screen's options. A slider held still reports
// the same position again: only a change is sent.
#include "target/game/ui/targets/DOVTargetMorvo.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/dov/MorphUtilities.h"
#include "target/game/statemachine/FlowTrace.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>

namespace {

using Morph = DovEventMorphCharacter;
using Change = DovEventChangeCharacter;

// This bounds the text that GetInitialMorphValue formats and hands back as its answer.
constexpr uint32_t kShapeAnswerSize = 32;
// PrintCurrentAndMaxOptionString passes this as the size of the caller's buffer, so outputStr must
// have room for 33 characters, the terminator included. Two 32-bit numbers and the slash need at
// most 24.
constexpr int32_t kShapeCounterSize = 33;
// "CMU_morphVal_" and "CMU_iniMorph_" are 13 characters; two digits follow.
constexpr size_t kSliderDigitsAt = 13;
// The position in these tables is the number taken from a slider's name. On the head screen the
// highlighted button also indexes kHeadRegions, so a change of order there moves both the sliders
// and the framed face region.
constexpr Morph::eMorphRegion kBodyRegions[] = {Morph::VOK_TORSO, Morph::VOK_ARMS, Morph::VOK_LEGS};
constexpr Morph::eMorphRegion kHeadRegions[] = {Morph::VOK_HEAD, Morph::VOK_EYES, Morph::VOK_NOSE, Morph::VOK_LIPS,
                                                Morph::VOK_CHIN};

// This is a range test on the enumerator values: the arms pass only because their value lies
// between torso and legs. A region inserted into that span would be taken for a lattice region
// too.
bool IsLattice(Morph::eMorphRegion region)
{
    return region >= Morph::VOK_TORSO && region <= Morph::VOK_LEGS;
}

// Nose and lips likewise pass by lying between eyes and chin. VOK_HEAD is not one of the bounds,
// although it is the first entry of kHeadRegions.
bool IsMorphTarget(Morph::eMorphRegion region)
{
    return region >= Morph::VOK_EYES && region <= Morph::VOK_CHIN;
}

}  // namespace

// The same index means different regions on the two screens: 1 is the arms on the body screen and
// the eyes on the head screen. A negative index, one past the table (3 on the body screen) or
// another screen gives VOK_NONE.
Morph::eMorphRegion DOVTargetMorvo::ConvertIndexToMorphRegion(eScreenName screen, int32_t index)
{
    if (screen == DOV_BODY_MORPH_BODY_SCREEN && index >= 0 && index < int32_t(std::size(kBodyRegions)))
        return kBodyRegions[index];
    if (screen == DOV_BODY_MORPH_HEAD_SCREEN && index >= 0 && index < int32_t(std::size(kHeadRegions)))
        return kHeadRegions[index];
    return Morph::VOK_NONE;
}

// ---- The sliders

void DOVTargetMorvo::OnMorphValue(const char* name, const char* value)
{
    if (!GetHandleInput()) return;
    const Morph::eMorphRegion region = ConvertIndexToMorphRegion(m_currentScreenState.screenName, TargetNameTwoDigits(name, kSliderDigitsAt));
    const DovVokDescription* const description = m_pMediator ? m_pMediator->GetEditVokDescription() : nullptr;
    // The conversions below take a species even when no person is being edited; the zero value
    // stands in for it then.
    const eSpecies species = description ? description->GetSpecies() : eSpecies(0);
    // The slider reports percent and the converters take 0 to 1, so "25" becomes 0.25 and "130" is
    // held at 1.
    const float scale = std::clamp(AtoF(value) / 100.0f, 0.0f, 1.0f);
    float morph = 0.0f;
    if (IsLattice(region))
        morph = LatticeParam::Instance()->ConvertScaleToMorphVal(
            scale, species, LatticeParam::ConvertEventRegionToLatticeParamRegion(region));
    else if (IsMorphTarget(region))
        morph = MorphTargetParam::Instance()->ConvertScaleToMorphVal(
            scale, species, MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(region));
    // Region and value must both match before a report is dropped. Moving to another slider that
    // happens to give the same morph value is therefore still sent.
    if (region == m_prevMorphRegion && morph == m_prevMorphValuef) return;
    m_prevMorphRegion = region;
    m_prevMorphValuef = morph;
    if (!m_pMediator) return;
    m_pMediator->PostEvent(Morph(region, morph));
    if (FlowTrace::IsOn())
        ULMDbgTrace("flow: frame %u editor morphs region %d to %f\n", unsigned(_framecount), int(region),
                    double(morph));
}

// The inverse of OnMorphValue: it reads the stored morph value of the edited person and turns it
// back into slider percent, so a scale of 0.25 answers "25.000000". Without an edited person, or
// for a region of neither kind, the answer is "0.000000". Both directions must use the same region
// and species conversion, or a slider would open away from the value it last set.
char* DOVTargetMorvo::GetInitialMorphValue(const char* name) const
{
    const Morph::eMorphRegion region = ConvertIndexToMorphRegion(m_currentScreenState.screenName, TargetNameTwoDigits(name, kSliderDigitsAt));
    const DovVokDescription* const description = m_pMediator ? m_pMediator->GetEditVokDescription() : nullptr;
    float scale = 0.0f;
    if (description && IsLattice(region)) {
        const eLatticeMorphRegion lattice = LatticeParam::ConvertEventRegionToLatticeParamRegion(region);
        scale = LatticeParam::Instance()->ConvertMorphValToScale(description->GetLatticeMorphValue(lattice),
                                                                 description->GetSpecies(), lattice);
    } else if (description && IsMorphTarget(region)) {
        const eMorphTargetRegion target = MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(region);
        scale = MorphTargetParam::Instance()->ConvertMorphValToScale(description->GetMorphTargetValue(target),
                                                                     description->GetSpecies(), target);
    }
    char text[kShapeAnswerSize];
    Snprintf(text, int(sizeof text), "%f", double(100.0f * scale));
    return TargetAnswerText(text, kShapeAnswerSize);
}

// ---- The highlight and the arrows

void DOVTargetMorvo::OnButtonChange(const char* value)
{
    // While the grid flag is set the stored highlight stays as it was, so the arrows keep acting
    // on the earlier button.
    if (!GetHandleInput() || m_nFlags.testFlag(kFlagGridOverlaid)) return;
    const int32_t h = AtoI(value);
    if (m_currentScreenState.screenName == DOV_BODY_MORPH_HEAD_SCREEN && h >= 0 &&
        h < int32_t(std::size(kHeadRegions)) && m_pMediator)
        m_pMediator->PostEvent(DovEventSetMorphRegion(kHeadRegions[h]));
    // The highlight is stored on every screen, not just the head screen, because HandleArrowButton
    // and the counter read it later. A negative number turns into a very large unsigned one, which
    // their range checks then turn away.
    m_currentScreenState.highlightedButton = uint32_t(h);
    BroadcastNewFocus();
}

// A position past the screen's button array answers DOV_BUTTON_BACK instead of reading beyond it.
DOVTargetMorvo::eDOVMenuButtons DOVTargetMorvo::GetFashionDesignOption(const DOVUIScreenState& state,
                                                                       uint32_t position)
{
    return position < std::size(state.fashionDesignButtons) ? state.fashionDesignButtons[position]
                                                             : DOV_BUTTON_BACK;
}

void DOVTargetMorvo::HandleArrowButton(const char* value)
{
    if (!GetHandleInput()) return;
    // "1" gives direction 1 and NEXT, "0" gives -1 and PREVIOUS. The direction stays set until
    // PrintCurrentAndMaxOptionString has written a counter and returns it to 0.
    m_nArrowDirection = varcmp(value, "1") ? 1 : -1;
    const Change::ChangeType type = AtoI(value) != 0 ? Change::NEXT : Change::PREVIOUS;
    switch (m_currentScreenState.screenName) {
        case DOV_GENDER_SCREEN:
        case DOV_MAIN_SCREEN:
        case DOV_BODY_SCREEN:
            // Only the skin tone and body type buttons change the person here. The store event is
            // posted after either change, and also when another button is highlighted.
            if (m_currentScreenState.highlightedButton == uint32_t(DOV_BODY_SKINTONE))
                PostChangeCharacter(Change::SKIN_COLOR, type);
            else if (m_currentScreenState.highlightedButton == uint32_t(DOV_BODY_BODYTYPE))
                PostChangeCharacter(Change::BODY_TYPE, type);
            if (m_pMediator) m_pMediator->PostEvent(DovEventStoreCharacter());
            return;
        case DOV_FASHION_DESIGN_SCREEN: {
            const eDOVMenuButtons option =
                GetFashionDesignOption(m_currentScreenState, m_currentScreenState.highlightedButton);
            // back() may not be called on an empty stack, so focus 0 is used when no screen is
            // stacked.
            const int32_t focus = m_UIScreenStack.empty() ? 0 : GetCurrentUIFocus(m_UIScreenStack.back());
            int part = 0;
            // The conversion fills part and reports whether this focus and option have a change at
            // all; without one the arrow does nothing.
            if (ConvertPartUIFocusOptionToChangeEvent(focus, option, part)) PostChangeCharacter(part, type);
            return;
        }
        default:
            return;
    }
}

void DOVTargetMorvo::PostChangeCharacter(int32_t part, Change::ChangeType type, uint32_t newIndex)
{
    if (!m_pMediator) return;
    m_pMediator->PostEvent(Change(Change::CharacterPart(part), type, newIndex, 0, false));
    if (FlowTrace::IsOn())
        ULMDbgTrace("flow: frame %u editor changes part %d by %d to %u\n", unsigned(_framecount), int(part),
                    int(type), unsigned(newIndex));
}

// ---- The design screen's counters

void DOVTargetMorvo::PrintCurrentAndMaxOptionString(char* outputStr, int32_t curPartUIFocus, int32_t suboptionNum)
{
    const DovVokDescription* const description = EditedDescription();
    // This early return leaves the arrow direction and the remembered fashion choices untouched.
    if (!description) {
        Snprintf(outputStr, kShapeCounterSize, "1/1");
        return;
    }
    const VokBodyPart* const part =
        description->GetBodyPart(eBodyPart(ConvertPartUIFocusToBodyPart(curPartUIFocus)));
    // c is the current choice counted from 0 and m the number of choices. Both stay 0 when the
    // part is absent or the focus and option match no case, and the text is then "1/0".
    int32_t c = 0, m = 0;
    const bool texture = suboptionNum == DOV_DESIGN_COLOUR || suboptionNum == DOV_DESIGN_MATERIAL;
    if (part) {
        switch (curPartUIFocus) {
            case 12:
            case 29:  // hair
                if (suboptionNum == DOV_DESIGN_ACCESSORY) {
                    // Model code 0 is left out of the count, so codes 0 and 1 both show as the
                    // first choice. With code 3 of 5, c is 2 and m is 4, which prints "3/4".
                    c = part->GetModelCodeIndex() == 0 ? 0 : part->GetModelCodeIndex() - 1;
                    m = part->GetNumPossibleModelCodes() - 1;
                    break;
                }
                // For any other hair option the counter works as it does for clothes and counts
                // textures.
                [[fallthrough]];
            case 32:
            case 35:
            case 37:
            case 38:  // facial feature, torso, lower body, shoes
                if (texture) {
                    c = part->GetTextureIndex();
                    m = part->GetNumPossibleTextureVariations();
                }
                break;
            case 30:
            case 31:
            case 40:
            case 41:
            case 42:  // hat, glasses, arm accessory, belt, necklace
                if (suboptionNum == DOV_DESIGN_STYLE) {
                    const uint8_t k = part->GetModelCodeIndex();
                    // d is how many more styles are valid than possible, never below 0, and the
                    // style index is counted from there. With 5 valid, 3 possible and index 4, d
                    // is 2 and c is 2, which prints "3/5".
                    const int32_t d = std::max(part->GetNumValidStyles(k) - part->GetNumPossibleStyles(k), 0);
                    c = part->GetStyleIndex() - d;
                    m = part->GetNumValidStyles(k);
                } else if (texture) {
                    c = part->GetTextureIndex();
                    m = part->GetNumPossibleTextureVariations();
                }
                break;
            default:
                break;
        }
    }
    // The step to counting from 1 also wraps. A style index below d makes c negative, and the last
    // choice is shown: index 1 with d at 2 gives s = 0, which becomes m. A number above m becomes
    // 1.
    int32_t s = c + 1;
    if (s < 1)
        s = m;
    else if (s > m)
        s = 1;
    // A highlighted button past the choices keeps nothing.
    if (m_currentScreenState.highlightedButton < uint32_t(kNumFashionChoices))
        m_CurrentFashionChoice[m_currentScreenState.highlightedButton] = s;
    Snprintf(outputStr, kShapeCounterSize, "%d/%d", int(s), int(m));
    m_nArrowDirection = 0;
}
