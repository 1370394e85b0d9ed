// The person editor's movie commands: the names the CMU movie reads and
// writes, the button choice of each sub-screen, the gender, random and
// archetype choices, the name keyboard, the closing of the child screens
// and the editor's two dialogs. Every command but the pointer mapper's
// waits while input is off: a dialog is open or the stage is reloading.
#include "target/game/ui/targets/DOVTargetMorvo.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/dov/VokModelPart.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/targets/DOVArchetypeTarget.h"
#include "target/game/ui/targets/DOVPersonalTarget.h"
#include "target/game/ui/targets/K2YTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"


namespace {

// PrintDyeCounts fills a local buffer of this size and GetVariable answers it with the same limit,
// so the two stay in step when the number changes.
constexpr uint32_t kAnswerSize = 32;
constexpr int32_t kDatasetNameSize = 64;
// The head's model part, whose flag 1 keeps its morphs while it reloads.
constexpr eBodyPart kHeadPart = eBodyPart(26);
constexpr int32_t kHeadKeepMorphsFlag = 1;
// Posted on both ways out of the head shape screen, after a reset as well as after a store.
constexpr auto kHeadMorphRegion = DovEventMorphCharacter::eMorphRegion(8);

using Self = DOVTargetMorvo;

// The names this file answers.
constexpr const char* kGetNames[] = {"CMU_exists",       "DOV_exists",     "CGR_exists",    "DOV_AllowInput",
                                     "CMU_init_choices", "CMU_hideOnInit", "CMU_genderMale"};
// Listing a name here registers it but does not handle it: SetVariable must also compare against
// it, or a write to it is ignored.
constexpr const char* kSetNames[] = {
    "CMU_SQUARE_BUTTON", "CMU_Choice",    "CMU_RefreshCallback", "CMU_HideCallback", "DOV_nav",
    "CMU_sexSet",        "CMU_Randomize", "CHT_Accept",          "CMU_rgKey",        "CMU_rgOffSetX",
    "CMU_rgOffSetY",     "CMU_rgSizeX",   "CMU_rgSizeY",         "CMU_Rollover",     "K2Y_done"};
// The shaping and dressing names (DOVTargetMorvoShape.cpp and
// DOVTargetMorvoDesign.cpp).
constexpr const char* kShapeGetNames[] = {"CGR_deleteEnabled", "CMU_iniMorph_00", "CMU_iniMorph_01", "CMU_iniMorph_02",
                                          "CMU_iniMorph_03",   "CMU_iniMorph_04", "DOV_GetDyeCount"};
// The five morph values share one branch in SetVariable, matched by kMorphValPrefix; the other
// names are compared whole.
constexpr const char* kShapeSetNames[] = {"CGR_Hit",         "CGR_Delete",      "CMU_Highlight",   "CMU_ArrowOption",
                                          "CMU_morphVal_00", "CMU_morphVal_01", "CMU_morphVal_02", "CMU_morphVal_03",
                                          "CMU_morphVal_04"};
constexpr char kMorphValPrefix[] = "CMU_morphVal";
constexpr char kIniMorphPrefix[] = "CMU_iniMorph";
constexpr char kDyeCountPrefix[] = "DOV_GetDyeCount";

// Pairs a name the movie may play with the sound id it stands for; InstallCommands hands both to
// InstallAudio.
struct NamedSound {
    const char* name;
    uint32_t id;
};
constexpr NamedSound kSounds[] = {
    {"DOV_SndShow", Self::kShowSound}, {"DOV_SndHide", Self::kHideSound},     {"DOV_SndBrowse", Self::kBrowseSound},
    {"DOV_SndHit", Self::kHitSound},   {"DOV_SndCancel", Self::kCancelSound}, {"DOV_SndError", Self::kErrorSound},
};

// Loaded and at once released: the dataset stays in the resource cache
// for the stage's reload.
void TouchDataset(const char* name)
{
    // AddRef may answer null, in which case there is no reference to give back.
    if (ERDataset* const dataset = _datasetman.AddRef(name)) dataset->DelRef();
}

// The text is returned by value, so a caller that needs c_str() must keep the result in a local
// for as long as the pointer is used, as AskToLeave does.
BString2 UIText(const char* key)
{
    return EGlobal::GetNewUIString(key, nullptr);
}

}  // namespace

// The third list of TargetInstallNames stays empty here because the caption names are registered
// separately by InstallCaptionNames.
void DOVTargetMorvo::InstallCommands()
{
    TargetInstallNames(*this, {kGetNames, kSetNames, {}});
    TargetInstallNames(*this, {kShapeGetNames, kShapeSetNames, {}});
    for (const NamedSound& sound : kSounds) InstallAudio(sound.name, sound.id);
}

// ---- The movie's side

DovVokDescription* DOVTargetMorvo::EditedDescription() const
{
    // A missing slot gives null rather than a default person, so callers have to test the result
    // before they read or change the description.
    const DovVokState* const state = GetCharacterSlot(0);
    return state ? state->GetVokDescription() : nullptr;
}

// With no description the answer falls back to the female species, so the reset events of the
// shape screens still carry a valid species.
eSpecies DOVTargetMorvo::EditedSpecies() const
{
    const DovVokDescription* const description = EditedDescription();
    return description ? description->GetSpecies() : Character::kVokFemale;
}

// Compares the whole names first and the numbered families by prefix after them. The first match
// answers, and an unknown name gets an empty text rather than null.
char* DOVTargetMorvo::GetVariable(const char* name)
{
    if (varcmp(name, "CMU_exists") || varcmp(name, "DOV_exists") || varcmp(name, "CGR_exists")) {
        if (!m_nFlags.testFlag(kFlagHasUI)) return TargetAnswerText("", kAnswerSize);
        return TargetAnswerExists(m_bMovieLoaded, kAnswerSize);
    }
    if (varcmp(name, "DOV_AllowInput")) return TargetAnswerFlag(GetHandleInput(), kAnswerSize);
    // The string has one character for each button position. On the design screen '1' is an option
    // with arrows and '0' is done, so "110" means two options followed by done; the captions read
    // the same string to decide which counters to answer.
    if (varcmp(name, "CMU_init_choices")) return TargetAnswerText(m_currentScreenState.buttonStr, kAnswerSize);
    if (varcmp(name, "CMU_hideOnInit")) return TargetAnswerText("0", kAnswerSize);
    if (varcmp(name, "CMU_genderMale")) return TargetAnswerFlag(m_nFlags.testFlag(kFlagMaleChosen), kAnswerSize);
    if (varcmp(name, "CGR_deleteEnabled")) return TargetAnswerFlag(IsHighlightedClothingDeletable(), kAnswerSize);
    // The whole name is passed on because the digits behind the prefix are what tell the morphs
    // apart, as in CMU_iniMorph_03.
    if (UINameHasPrefix(name, kIniMorphPrefix)) return GetInitialMorphValue(name);
    if (UINameHasPrefix(name, kDyeCountPrefix)) {
        char counts[kAnswerSize];
        PrintDyeCounts(counts, int32_t(kAnswerSize));
        return TargetAnswerText(counts, kAnswerSize);
    }
    return TargetAnswerText("", kAnswerSize);
}

// Dispatches a write from the movie to its handler and stops at the first match. The input lock is
// not tested here: a handler that must wait while a dialog is open or the stage reloads has to ask
// GetHandleInput itself.
void DOVTargetMorvo::SetVariable(const char* name, const char* value)
{
    // After this line the handlers can rely on a pointer that is not null.
    if (!value) value = "";
    if (varcmp(name, "CGR_Hit")) return OnGridHit(value);
    if (varcmp(name, "CGR_Delete")) return OnGridDelete(value);
    if (varcmp(name, "CMU_Choice")) return OnButtonSelect(value);
    if (varcmp(name, "CMU_Highlight")) return OnButtonChange(value);
    if (varcmp(name, "CMU_RefreshCallback")) return m_WiiMoteToGridInteractor.ResetSelectedRowCol();
    // The name is registered and accepted, but hiding needs no action from the editor.
    if (varcmp(name, "CMU_HideCallback")) return;
    if (varcmp(name, "CMU_ArrowOption")) return HandleArrowButton(value);
    if (UINameHasPrefix(name, kMorphValPrefix)) return OnMorphValue(name, value);
    if (varcmp(name, "CMU_sexSet")) return OnSexSet(value);
    if (varcmp(name, "CMU_Randomize")) return OnRandomize();
    if (varcmp(name, "K2Y_done")) return OnKeyboardDone(value);
    if (varcmp(name, "CHT_Accept")) return OnArchetypeAccepted();
    if (varcmp(name, "DOV_nav")) return OnChildScreenClosed(value);
    // These five feed the pointer's grid mapper. They pass no input check, so the layout the movie
    // reports also arrives while input is off.
    if (varcmp(name, "CMU_rgKey")) return m_WiiMoteToGridInteractor.AddKey(value);
    if (varcmp(name, "CMU_rgOffSetX")) return m_WiiMoteToGridInteractor.SetXOffset(AtoI(value));
    if (varcmp(name, "CMU_rgOffSetY")) return m_WiiMoteToGridInteractor.SetYOffset(AtoI(value));
    if (varcmp(name, "CMU_rgSizeX")) return m_WiiMoteToGridInteractor.SetSizeX(AtoI(value));
    if (varcmp(name, "CMU_rgSizeY")) return m_WiiMoteToGridInteractor.SetSizeY(AtoI(value));
    if (varcmp(name, "CMU_Rollover")) return TargetRolloverRumble();
}

// ---- The button choice

void DOVTargetMorvo::OnButtonSelect(const char* value)
{
    // A choice made while input is off is dropped, not queued.
    if (!GetHandleInput()) return;
    // The number is cast without a range check, so every handler below has to cope with values it
    // has no button for; their last branches take these together with the back button.
    const auto b = eDOVMenuButtons(AtoI(value));
    switch (m_currentScreenState.screenName) {
        case DOV_GENDER_SCREEN:
            OnButtonSelect_GenderScreen(b);
            break;
        case DOV_MAIN_SCREEN:
            OnButtonSelect_MainScreen(b);
            break;
        case DOV_BODY_SCREEN:
            OnButtonSelect_BodyScreen(b);
            break;
        case DOV_BODY_MORPH_BODY_SCREEN:
            OnButtonSelect_BodyMorphBodyScreen(b);
            break;
        case DOV_BODY_MORPH_HEAD_SCREEN:
            OnButtonSelect_BodyMorphHeadScreen(b);
            break;
        case DOV_FASHION_SCREEN:
            OnButtonSelect_FashionScreen(b);
            break;
        case DOV_FASHION_HEAD_SCREEN:
            OnButtonSelect_FashionHeadScreen(b);
            break;
        case DOV_FASHION_TOP_SCREEN:
            OnButtonSelect_FashionTopScreen(b);
            break;
        case DOV_FASHION_BOTTOM_SCREEN:
            OnButtonSelect_FashionBottomScreen(b);
            break;
        case DOV_FASHION_ACCESSORIES_SCREEN:
            OnButtonSelect_FashionAccessoriesScreen(b);
            break;
        case DOV_FASHION_DESIGN_SCREEN:
            OnButtonSelect_FashionDesignScreen(b);
            break;
        default:
            break;
    }
    // Sent after the handler has returned, whether it opened a screen, closed one or did nothing.
    BroadcastNewFocus();
}

// Option 1 of the pair yes and no is preselected, so confirming at once stays in the editor. The
// null callback selects DialogYesNoSelectionCallback, which later reads navOption to learn which
// way to leave.
void DOVTargetMorvo::AskToLeave(eDOVDialogNavOptions navOption)
{
    const BString2 prompt = UIText("dov_genetics_exit_prompt");
    SpawnYesNoDialog(navOption, prompt.c_str(), u"", 1, nullptr);
}

// Customize goes on to the archetypes. Everything else leaves the editor without accepting, and in
// the tool mode asks first.
void DOVTargetMorvo::OnButtonSelect_GenderScreen(eDOVMenuButtons b)
{
    if (b == DOV_GENDER_CUSTOMIZE) return OverlayArchetypeScreen();
    if (GetULMGlobals()->InNPCEditorBasedToolMode()) return AskToLeave(DOV_NAV_BACK_EXIT);
    BackoutAndShutdown(false);
}

// Each named button returns from inside the switch, so the code after it runs for back and unknown
// numbers alone.
void DOVTargetMorvo::OnButtonSelect_MainScreen(eDOVMenuButtons b)
{
    switch (b) {
        case DOV_MAIN_BODY:
            return OverlayNewFlashScreen(DOV_BODY_SCREEN, 0);
        case DOV_MAIN_FASHION:
            return OverlayNewFlashScreen(DOV_FASHION_SCREEN, 0);
        case DOV_MAIN_PERSONALITY:
            return OverlayPersonalScreen(true);
        case DOV_MAIN_NAME:
            // The name screen is pushed before the keyboard starts; OnKeyboardDone later takes it
            // off again with RestorePreviousFlashScreen.
            OverlayNewFlashScreenHidePrevious(DOV_NAME_SCREEN, 0);
            return LaunchKeyboard();
        case DOV_MAIN_DONE:
            // The family name record is brought in line with the last name before the editor shuts
            // down.
            UIDB::UIDBSetString("FamilyName", UIDB::UIDBGetString("Player1LastName"));
            return BackoutAndShutdown(true);
        default:
            break;
    }
    const int32_t mode = Mode();
    // When a neighbour is edited there is no earlier editor screen to return to from here, so back
    // closes the editor without accepting.
    if (mode == kModeNpc) return BackoutAndShutdown(false);
    if (mode == kModeNewMember) OverlayArchetypeScreen();
    RestorePreviousFlashScreen(true);
}

void DOVTargetMorvo::OnButtonSelect_BodyScreen(eDOVMenuButtons b)
{
    switch (b) {
        // Skin and body type are changed by their arrows, which arrive as CMU_ArrowOption.
        // Choosing the button itself must leave the screen open.
        case DOV_BODY_SKINTONE:
        case DOV_BODY_BODYTYPE:
            return;
        case DOV_BODY_BODYSHAPE:
            return OverlayNewFlashScreen(DOV_BODY_MORPH_BODY_SCREEN, 0);
        case DOV_BODY_HEADSHAPE:
            return OverlayNewFlashScreen(DOV_BODY_MORPH_HEAD_SCREEN, 0);
        case DOV_BODY_HAIR:
            return OverlayGridScreenHideCurrentScreen();
        default:
            return RestorePreviousFlashScreen(true);
    }
}

// Back throws the shaping away with a reset event and any other button keeps it with a store
// event; both then return to the previous screen.
void DOVTargetMorvo::OnButtonSelect_BodyMorphBodyScreen(eDOVMenuButtons b)
{
    // Without a mediator no event can be posted, but the screen still has to close or the player
    // would be stuck on it.
    if (!m_pMediator) return RestorePreviousFlashScreen(true);
    if (b == DOV_BUTTON_BACK)
        m_pMediator->PostEvent(DovEventResetCharacter(EditedSpecies()));
    else
        m_pMediator->PostEvent(DovEventStoreCharacter());
    RestorePreviousFlashScreen(true);
}

// Works like the body shape screen, with the head's morph region posted as well. On back the order
// matters: the keep flag must be on the head part before the reset event that reloads it is
// posted.
void DOVTargetMorvo::OnButtonSelect_BodyMorphHeadScreen(eDOVMenuButtons b)
{
    if (!m_pMediator) return RestorePreviousFlashScreen(true);
    if (b == DOV_BUTTON_BACK) {
        // The reset reloads the head; its morphs are to survive the reload.
        const DovVokRenderer* const renderer = GetCharacterRenderer(m_nCurrentChar);
        const VokModelMorvo* const model = renderer ? renderer->GetVokModel() : nullptr;
        // Renderer, model and head part may each be missing; the flag is then skipped and the
        // reset is posted all the same.
        if (VokModelPart* const head = model ? model->GetVokModelPart(kHeadPart) : nullptr)
            head->SetModelFlag(kHeadKeepMorphsFlag, true);
        m_pMediator->PostEvent(DovEventSetMorphRegion(kHeadMorphRegion));
        m_pMediator->PostEvent(DovEventResetCharacter(EditedSpecies()));
        BroadcastNewFocus();
    } else {
        // The shape is stored first and the morph region set after it.
        m_pMediator->PostEvent(DovEventStoreCharacter());
        m_pMediator->PostEvent(DovEventSetMorphRegion(kHeadMorphRegion));
    }
    RestorePreviousFlashScreen(true);
}

void DOVTargetMorvo::OnButtonSelect_FashionScreen(eDOVMenuButtons b)
{
    const int32_t mode = Mode();
    switch (b) {
        case DOV_FASHION_HEAD:
            return OverlayNewFlashScreen(DOV_FASHION_HEAD_SCREEN, 0);
        case DOV_FASHION_TOPS:
            // The tops screen offers a single kind of clothing, so its grid is opened at once. The
            // screen must be pushed first, because the call that opens the grid hides whichever
            // screen is current.
            OverlayNewFlashScreen(DOV_FASHION_TOP_SCREEN, 0);
            return OnButtonSelect_FashionTopScreen(DOV_FASHIONTOP_UNDERSHIRTS);
        case DOV_FASHION_BOTTOMS_SHOES:
            return OverlayNewFlashScreen(DOV_FASHION_BOTTOM_SCREEN, 0);
        case DOV_FASHION_ACCESSORIES:
            return OverlayNewFlashScreen(DOV_FASHION_ACCESSORIES_SCREEN, 0);
        // Done and back differ in the flag that reaches BackoutAndShutdown. Done passes true,
        // directly in the fashion-only editor and through DOV_NAV_EDIT_EXIT in the wardrobe; back
        // passes false, there through DOV_NAV_FASHION_BACK_EXIT. In other modes both return to the
        // previous screen.
        case DOV_FASHION_DONE:
            if (mode == kModeFashionOnly) return BackoutAndShutdown(true);
            if (mode == kModeWardrobe) return AskToLeave(DOV_NAV_EDIT_EXIT);
            return RestorePreviousFlashScreen(true);
        default:
            if (mode == kModeFashionOnly) return BackoutAndShutdown(false);
            if (mode == kModeWardrobe) return AskToLeave(DOV_NAV_FASHION_BACK_EXIT);
            return RestorePreviousFlashScreen(true);
    }
}

void DOVTargetMorvo::OnButtonSelect_FashionHeadScreen(eDOVMenuButtons b)
{
    // The wardrobe and the fashion-only editor offer hair first, so every
    // later button sits one further on.
    const int32_t mode = Mode();
    // This must agree with the InModes rows of kFashionHead in the caption table. The hat, for
    // example, is button 0 in the other modes and button 1 in these two, where hair takes button
    // 0.
    const int32_t shift = mode == kModeWardrobe || mode == kModeFashionOnly ? 1 : 0;
    const int32_t featureButton = DOV_FASHIONHEAD_FACIALTATTOO + shift;
    // Everything before the feature button opens a grid for both sexes. The lower bound keeps
    // negative numbers out, so they reach the restore at the end.
    if (b >= 0 && b < featureButton) return OverlayGridScreenHideCurrentScreen();
    // For a woman this button is captioned as a second done, so it falls through and goes back.
    if (b == featureButton && EditedIsMale()) return OverlayGridScreenHideCurrentScreen();
    RestorePreviousFlashScreen(true);
}

void DOVTargetMorvo::OnButtonSelect_FashionTopScreen(eDOVMenuButtons b)
{
    if (b == DOV_FASHIONTOP_UNDERSHIRTS) return OverlayGridScreenHideCurrentScreen();
    RestorePreviousFlashScreen(true);
}

void DOVTargetMorvo::OnButtonSelect_FashionBottomScreen(eDOVMenuButtons b)
{
    if (b == DOV_FASHIONBOTTOM_PANTS_SKIRTS || b == DOV_FASHIONBOTTOM_SHOES)
        return OverlayGridScreenHideCurrentScreen();
    RestorePreviousFlashScreen(true);
}

void DOVTargetMorvo::OnButtonSelect_FashionAccessoriesScreen(eDOVMenuButtons b)
{
    // The range test relies on the accessory buttons having consecutive values from arm to
    // jewelry.
    if (b >= DOV_ACCESSORIES_ARM && b <= DOV_ACCESSORIES_JEWELRY) return OverlayGridScreenHideCurrentScreen();
    RestorePreviousFlashScreen(true);
}

// ---- Gender, random person and archetype

void DOVTargetMorvo::OnSexSet(const char* value)
{
    if (!GetHandleInput() || m_currentScreenState.screenName != DOV_GENDER_SCREEN) return;
    // The stage's reload switches input back on.
    SetHandleInput(false);
    // Any value other than "male" chooses the female person.
    const bool male = varcmp(value, "male");
    char dataset[kDatasetNameSize];
    // The first archetype's costume stands for the plain person of either sex; a costume name X
    // gives am_X or af_X. The dataset is touched before the reset is posted, so the reload finds
    // it in the cache.
    Snprintf(dataset, kDatasetNameSize, male ? "am_%s" : "af_%s", DovUtils::GetArchetypeCostumeName(eArchetype(0)));
    TouchDataset(dataset);
    // The choice is kept in the flag because CMU_genderMale answers from it and OnRandomize picks
    // the species by it.
    m_nFlags.setFlag(kFlagMaleChosen, male);
    if (m_pMediator) m_pMediator->PostEvent(DovEventResetCharacter(male ? Character::kVokMale : Character::kVokFemale));
}

void DOVTargetMorvo::OnRandomize()
{
    DovVokDescription* const description = EditedDescription();
    // All conditions are tested before input goes off. A return after that point would start no
    // reload, and so nothing would switch input on again.
    if (!GetHandleInput() || m_currentScreenState.screenName != DOV_GENDER_SCREEN || !description) return;
    SetHandleInput(false);
    UIAUDIO::Instance()->PlaySound(kRandomizeSound);
    // The edited description is changed in place, and the event below then carries the new values
    // to the stage.
    description->Randomize(m_nFlags.testFlag(kFlagMaleChosen) ? Character::kVokMale : Character::kVokFemale, true,
                           false);
    if (m_pMediator) m_pMediator->PostEvent(DovEventInitCharacter(*description, true, 0, false));
}

void DOVTargetMorvo::OnArchetypeAccepted()
{
    // An accept without an open archetype screen is ignored, so no sound is played for it either.
    if (!GetHandleInput() || !m_pDOVArchetypeTarget) return;
    UIAUDIO::Instance()->PlaySound(kHitSound);
    ChangeToSelectedArchetype();
}

// Dresses the chosen archetype, hands it to the stage and moves on to the main screen. The stored
// description is a reference obtained from the archetype target, so everything that reads it has
// to come before the target is deleted.
void DOVTargetMorvo::ChangeToSelectedArchetype()
{
    if (!m_pDOVArchetypeTarget) return;
    const DovVokDescription& stored = *m_pDOVArchetypeTarget->GetStoredVokDescription();
    const eArchetype archetype = m_pDOVArchetypeTarget->GetSelectedArchetype();
    const char* const costume = DovUtils::GetArchetypeCostumeName(archetype);
    char dataset[kDatasetNameSize];
    // The name is the type code, an underscore and the costume; a null costume is replaced by an
    // empty text so that the format gets a valid string.
    Snprintf(dataset, kDatasetNameSize, "%s_%s", stored.GetTypeCode(), costume ? costume : "");
    TouchDataset(dataset);
    // Without a costume or a mediator the person on stage stays as it is, but the archetype screen
    // still closes and the main screen opens.
    if (costume && costume[0] && m_pMediator) {
        // A copy is dressed, which leaves the archetype target's own description untouched.
        DovVokDescription dressed(stored);
        dressed.ChangeToCostume(costume);
        dressed.Archetype() = uint8_t(archetype);
        m_pMediator->PostEvent(DovEventInitCharacter(dressed, true, 0, false));
    }
    delete m_pDOVArchetypeTarget;
    m_pDOVArchetypeTarget = nullptr;
    OverlayNewFlashScreenHidePrevious(DOV_MAIN_SCREEN, 0);
    RefreshCurrentScreen();
}

// ---- The child screens closing

void DOVTargetMorvo::OnChildScreenClosed(const char* value)
{
    // While the points dialog is open input is off, so a second close request is dropped until the
    // dialog is answered.
    if (!GetHandleInput()) return;
    if (DOVPersonalTarget* const screen = m_pDOVPersonalTarget) {
        // Backing out of the personality screen keeps the old values.
        const bool personality = screen->IsTargetInPersonalityMode();
        // False in one case alone: the personality screen was left with "prev". In its other mode
        // the target is stored whichever way it closes.
        const bool keep = !(personality && varcmp(value, "prev"));
        if (personality && keep) {
            int32_t points = 0;
            for (int32_t i = 0; i < kNumPersonalityValues; ++i) points += screen->GetSavedPersVal(int8_t(i));
            // One point short of the total is enough to refuse. The dialog opens and the return
            // leaves the target alive, so the player can go on handing out points.
            if (points < kPersonalityPoints) {
                const BString2 prompt = UIText("dov_personality_pts_prompt");
                return SpawnOKDialog(prompt.c_str(), u"");
            }
            DovVokDescription* const description = EditedDescription();
            // Too many points are the movie's fault: the screen waits.
            if (points > kPersonalityPoints || !description) return;
            // Reached only with exactly kPersonalityPoints handed out, so the description takes
            // either a complete set of values or none.
            for (int32_t i = 0; i < kNumPersonalityValues; ++i)
                description->PersonalityValue(i) = uint8_t(screen->GetSavedPersVal(int8_t(i)));
        }
        if (keep && m_pMediator) m_pMediator->PostEvent(DovEventStoreCharacter());
        delete m_pDOVPersonalTarget;
        // The pointer is cleared because the next DOV_nav tests it to find out which child screen
        // is closing.
        m_pDOVPersonalTarget = nullptr;
        return RefreshCurrentScreen();
    }
    // This is the way back from the archetypes, to the gender screen. Accepting one arrives as
    // CHT_Accept instead and leads to the main screen.
    if (m_pDOVArchetypeTarget) {
        delete m_pDOVArchetypeTarget;
        m_pDOVArchetypeTarget = nullptr;
        OverlayNewFlashScreenHidePrevious(DOV_GENDER_SCREEN, 0);
        RefreshCurrentScreen();
    }
}

// ---- The name keyboard

void DOVTargetMorvo::LaunchKeyboard()
{
    // The keyboard types straight into the interface records, which hold
    // more than its longest name.
    UIDBData* const first = UIDB::UIDBFindRecord("Player1FirstName", UIDBData::eUIDBString);
    UIDBData* const family = UIDB::UIDBFindRecord("FamilyName", UIDBData::eUIDBString);
    UIDBData* const last = UIDB::UIDBFindRecord("Player1LastName", UIDBData::eUIDBString);
    // All three records are needed because their buffers are handed over below. If one is missing
    // the keyboard is not started.
    if (!first || !family || !last) return;
    KeyboardWorkOrder orders[2];
    // The first name uses one record for both texts. The last name is given the family name and
    // the last name record, which SaveName makes equal again afterwards.
    orders[0].Initialize("k2y_enter_first_name", first->sdata, first->sdata);
    orders[1].Initialize("k2y_enter_last_name", family->sdata, last->sdata);
    // A keyboard left from an earlier launch is released first; deleting null does nothing.
    delete m_pK2YTarget;
    m_pK2YTarget = new K2YTarget;
    m_pK2YTarget->StartUp(orders, 2, K2Y_VOK_NAME);
    // The keyboard reports back under this name, so it has to match the entry in kSetNames and the
    // comparison in SetVariable that calls OnKeyboardDone.
    m_pK2YTarget->SetRouterCompletionString("K2Y_done");
}

// May be called with no keyboard open; the cleared pointer makes a repeated call harmless.
void DOVTargetMorvo::RemoveKeyboard()
{
    delete m_pK2YTarget;
    m_pK2YTarget = nullptr;
}

void DOVTargetMorvo::OnKeyboardDone(const char* value)
{
    if (!GetHandleInput()) return;
    // The keyboard goes first, then the name screen that LaunchKeyboard was started over.
    RemoveKeyboard();
    RestorePreviousFlashScreen(true);
    // Backing out with "prev" skips the save, so the description keeps the names it had.
    if (!varcmp(value, "prev")) SaveName();
    TargetAnalogOnlyNavigation(true);
}

// Copies the typed names from the interface records to the family name record and the edited
// description. The records are updated even when there is no description.
void DOVTargetMorvo::SaveName()
{
    const char16_t* const first = UIDB::UIDBGetString("Player1FirstName");
    const char16_t* const last = UIDB::UIDBGetString("Player1LastName");
    UIDB::UIDBSetString("FamilyName", last);
    // The description keeps 31 characters and always its terminator.
    if (DovVokDescription* const description = EditedDescription()) {
        // A record without text may answer null, which is replaced by an empty name before the
        // string is built.
        description->SetFirstName(BString2(first ? first : u""));
        description->SetLastName(BString2(last ? last : u""));
    }
}

// ---- The dialogs

void DOVTargetMorvo::SpawnYesNoDialog(eDOVDialogNavOptions navOption, const char16_t* msg, const char16_t* title,
                                      int preselected, CBFunctor1<int>* pCallback)
{
    // The null pointer given to makeFunctor merely tells it which functor type to build; it is not
    // read.
    const CBFunctor1<int> answer = pCallback ? *pCallback
                                             : makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                                                           &DOVTargetMorvo::DialogYesNoSelectionCallback);
    // Kept in a member because the answer arrives later with nothing but the selected index. A
    // caller's own callback does not receive it.
    m_DialogNavOption = navOption;
    SpawnEditorDialog({"yes", "no"}, preselected, msg, title, answer);
}

void DOVTargetMorvo::DialogYesNoSelectionCallback(int selection)
{
    // Input comes back before the answer is looked at, so that "no" also leaves the editor usable.
    SetHandleInput(true);
    // The index follows the order of the keys in SpawnYesNoDialog: 0 is yes, 1 is no.
    if (selection != 0) return;
    switch (m_DialogNavOption) {
        case DOV_NAV_BACK_EXIT:
        case DOV_NAV_FASHION_BACK_EXIT:
            return BackoutAndShutdown(false);
        case DOV_NAV_EDIT_EXIT:
        case DOV_NAV_EXIT:
            return BackoutAndShutdown(true);
        case DOV_NAV_DELETE_CLOTHING_ITEM:
            // The item is deleted while the grid is still open, then the grid closes and the
            // screen beneath is drawn anew.
            DeleteSelectedClothingItem();
            CloseGrid();
            return RefreshFlashUIScreen(m_currentScreenState);
        default:
            return;
    }
}

void DOVTargetMorvo::SpawnOKDialog(const char16_t* msg, const char16_t* title)
{
    SpawnEditorDialog(
        {"ok"}, 0, msg, title,
        makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &DOVTargetMorvo::DialogOKSelectionCallback));
}

// Fills the editor's one dialog record and opens it. Input goes off here, so every answer functor
// must switch it on again, a callback given to SpawnYesNoDialog included.
void DOVTargetMorvo::SpawnEditorDialog(std::initializer_list<const char*> optionKeys, int preselected,
                                       const char16_t* msg, const char16_t* title, const CBFunctor1<int>& answer)
{
    SetHandleInput(false);
    UIDialog& d = m_UIDialog;
    d.continueType = 1;
    BString2* const options[] = {&d.selection0, &d.selection1, &d.selection2};
    d.number_of_selections = 0;
    // At most three options fit and further keys are dropped. With yes and no the count ends at 2.
    for (const char* key : optionKeys)
        if (d.number_of_selections < 3) *options[d.number_of_selections++] = UIText(key);
    // The record is used again for each dialog, so unused options are emptied. After yes and no
    // this clears selection2, which could otherwise show text from an earlier dialog.
    for (int32_t i = d.number_of_selections; i < 3; ++i) *options[i] = BString2();
    d.preselected = preselected;
    d.body = BString2(msg ? msg : u"");
    d.title = BString2(title ? title : u"");
    d.closeCallbackEnabled = 0;
    d.m_cbFtor = answer;
    d.m_cbFtorZeroInputs =
        makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &DOVTargetMorvo::DialogNoSelectionCallback);
    // Bound to the dialog itself, unlike the other functors, which call the editor.
    d.m_cbFtorDialogClosed = makeFunctor(static_cast<CBFunctor0*>(nullptr), d, &UIDialog::DialogClosedCallback);
    // Comes last because the dialog opens with whatever the fields hold at this moment.
    d.SpawnDialog();
}

void DOVTargetMorvo::DialogOKSelectionCallback(int)
{
    SetHandleInput(true);
    m_UIDialog.HideDialog();
}
