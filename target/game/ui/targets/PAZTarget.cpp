// The icon states are advice to the movie only: a choice is guarded again
// when it is made, by the destination's own rule, which for goals and the
// wardrobe is narrower than the icon's.
#include "target/game/ui/targets/PAZTarget.h"

#include "common/base/stdio/NumberRead.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/animation/EVok.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/PLNTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"

namespace {

using Flow = StateMachineFlow;

constexpr const char* kPAZClassName = "PAZTarget";
constexpr uint32_t kPAZAnswerSize = 32;
// The outfit a person wears; 0 is its everyday one.
constexpr int32_t kPAZOutfitPersonData = 2;

// Each of these names has an answer in GetVariable, six of them from kPAZConstants.
constexpr const char* kPAZGetNames[] = {
    "PAZ_exists",       "PAZ_GetTabCount", "PAZ_GetTabIndex",   "PAZ_GetBuildBuyStatus",  "PAZ_GetProgressStatus",
    "PAZ_GetGameStatus", "PAZ_BuildOnLotMode", "PAZ_HideOnCancel", "PAZ_On_Plaza", "PAZ_LaunchFromLiveMode",
    "PAZ_iconState",
};
constexpr const char* kPAZSetNames[] = {"PAZ_SetCurrTab", "PAZ_TabSelected", "PAZ_Cancel", "PAZ_rgKey",
                                        "PAZ_TabsReady"};
constexpr const char* kPAZTextNames[] = {"PAZ_TabName", "PAZ_vok_name", "PAZ_money", "PAZ_pet_points"};

// The movie's constant answers.
constexpr struct {
    // The answers are kept as text, so the tab count "9" does not follow kNumItems by itself: a
    // change to the number of rows must be made here too.
    const char* name;
    const char* answer;
} kPAZConstants[] = {
    {"PAZ_GetTabCount", "9"},   {"PAZ_GetProgressStatus", "0"}, {"PAZ_GetGameStatus", "1"},
    {"PAZ_BuildOnLotMode", "0"}, {"PAZ_HideOnCancel", "1"},     {"PAZ_On_Plaza", "0"},
};

constexpr struct {
    const char* name;
    uint32_t id;
} kPAZSounds[] = {
    {"PAZ_SndOpen", 0x649E20F6u},  {"PAZ_SndClose", 0xA9FA57FCu},  {"PAZ_SndBrowse", 0x0064AC15u},
    {"PAZ_SndError", 0x6E2778B7u}, {"PAZ_SndSelect", 0x374BDCEAu}, {"PAZ_SndCancel", 0x76D81C2Au},
};

void PAZCall(const char* function)
{
    UIObjectBase::KelViewer_CallFunction(function, nullptr, 0, nullptr, 0, nullptr);
}

bool PAZDeathGuard()
{
    return UISimulatorSupport::IsDeathImminentOrNoVok();
}

bool PAZLockoutGuard()
{
    // The stricter of the two guards: it is true whenever PAZDeathGuard is, and also while the
    // pause menu is locked out.
    return PAZDeathGuard() || GetULMGlobals()->m_pauseMenuLockout;
}

int32_t PAZLotNumber()
{
    const EHouse* const house = EGlobal::GetHouse();
    return house ? house->GetLotNum() : 0;
}

int32_t PAZNeighborId(const cXPerson* person)
{
    return person ? person->GetNeighborID() : 0;
}

bool PAZBuildBuyDisabled()
{
    // A missing object module counts as not disabling anything, and the two social mode checks
    // then decide alone. Either player in social mode is enough to disable build and buy.
    const ObjectModule* const objects = GetObjectModule();
    return (objects && objects->IsBuyAndBuildDisabled()) || EGlobal::IsPlayerInSocialMode(0) ||
           EGlobal::IsPlayerInSocialMode(1);
}

bool PAZWardrobeOffered()
{
    // The wardrobe is offered only for a selected person in the everyday outfit whose drawn figure
    // is not in the middle of a change. A person with no drawn figure passes over that last check.
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!person || person->GetPersonData(kPAZOutfitPersonData) != 0) return false;
    if (const EVok* const drawn = person->GetEVok(); drawn && drawn->GetIsChangingOutfit()) return false;
    return !PAZLockoutGuard();
}

bool PAZIconOffered(int32_t destination)
{
    switch (destination) {
    case PAZTarget::kPlans:
    case PAZTarget::kInventory:
    case PAZTarget::kNeighborhood:
        return !PAZLockoutGuard();
    case PAZTarget::kPersonalInfo:
    case PAZTarget::kCollectibles:
        return !PAZDeathGuard();
    case PAZTarget::kGoals:
        return UISimulatorSupport::IsAnyBookUnlocked();
    case PAZTarget::kWardrobe:
        return PAZWardrobeOffered();
    // The options and save-and-quit rows end up here and are offered in every state, which matches
    // TabSelected, where neither has a guard.
    default:
        return true;
    }
}

}  // namespace

// The movie's tab number is used directly as the index into this table, so moving a row changes
// what that number chooses. In each row the position, mItemID and mAcceptID agree, and TabSelected
// acts on mAcceptID. Each mCancelID is kCancelClose, so the menu can be cancelled from whichever
// row is selected.
const PAZItemInfo PAZTarget::sRootItems[kNumItems] = {
    {0, "PAZ_Shad_0", 0x9A08339Eu, "header_plans", kPlans, kCancelClose},
    {1, "PAZ_Shad_1", 0xA6BE5F2Du, "header_family_inventory", kInventory, kCancelClose},
    {2, "PAZ_Shad_2", 0xBAC42EE5u, "header_personal_info", kPersonalInfo, kCancelClose},
    {3, "PAZ_Shad_3", 0x4C544D65u, "main_neighborhood", kNeighborhood, kCancelClose},
    {4, "PAZ_Shad_4", 0x236750B6u, "main_game_options", kOptions, kCancelClose},
    {5, "PAZ_Shad_5", 0x684BB560u, "goals", kGoals, kCancelClose},
    {6, "PAZ_Shad_6", 0x41AE6FABu, "header_collectibles", kCollectibles, kCancelClose},
    {7, "PAZ_Shad_7", 0x00E09973u, "header_fashion", kWardrobe, kCancelClose},
    {8, "PAZ_Shad_8", 0x36D8A044u, "main_save_quit", kSaveQuit, kCancelClose},
};

PAZTarget::PAZTarget(bool launchFromLiveMode) : m_launchFromLiveMode(launchFromLiveMode)
{
    m_CursorTracker.SetEdgeFuzziness(8);
    UISimulatorSupport::ClearActionMenu();
    PLNTarget::m_object = 0;
    // Takes up the row the previous menu's destructor stored. The static starts at 0, so the first
    // menu opens on the plans row.
    m_SelectedItem = sInitialSelectedItem_Root;
    TargetBegin(*this, kPAZClassName, {kPAZGetNames, kPAZSetNames, kPAZTextNames});
    for (const auto& sound : kPAZSounds) InstallAudio(sound.name, sound.id);
    for (const PAZItemInfo& item : sRootItems) Install2DObject(item.mFlashShaderName, item.mShaderId, 0);
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    ObjSelector* const type = person ? person->GetSelector() : nullptr;
    ERShader* portrait = nullptr;
    // A portrait needs a selector, a successful call and a shader that is not null. If one of them
    // is lacking, the fixed picture goes into the same slot, so PAZ_vok gets a picture either way.
    if (type && type->GetThumbnail(&portrait) && portrait) {
        Install2DObject("PAZ_vok", portrait, 0);
        // Gives back the reference that came with the thumbnail. This waits until after the
        // install, so that the shader is still held during that call.
        portrait->DelRef();
    } else {
        Install2DObject("PAZ_vok", kNoPortrait, 0);
    }
    Install2DObject("PAZ_icon", kIconPicture, 0);
    TargetLoadScreen(UIScreenID_PZ5);
    m_ControllerFilterID = pushKelButtonFilterALL("PauseMenu");
    TargetTakeCursor(m_CURRefID, "PAZTarget::ShowCursor");
    PAZCall("showBlackPoly");
    TargetAnalogOnlyNavigation(true);
    GetGameData()->m_CraftingMode = 0;
}

// Undoes what the constructor set up: the screen, the button filter, the analog-only navigation
// and the cursor reference each have their counterpart here. Anything else taken there needs its
// release added here.
PAZTarget::~PAZTarget()
{
    // The static outlives this object and carries the row to the next menu's constructor.
    sInitialSelectedItem_Root = m_SelectedItem;
    TargetUnloadScreen(UIScreenID_PZ5);
    UIObjectBaseClean();
    TargetPopFilter(m_ControllerFilterID);
    TargetAnalogOnlyNavigation(false);
    TargetDropCursor(m_CURRefID, "PAZTarget::~PAZTarget");
}

bool PAZTarget::FlashScreenReady()
{
    return ::FlashScreenReady(UIScreenID_PZ5);
}

void PAZTarget::IconStates(char (&out)[2 * kNumItems])
{
    for (int32_t i = 0; i < kNumItems; ++i) {
        // Each row takes two characters, its digit and what follows it, and after the last row
        // that is the terminator instead of a comma. Nine rows fill the 18 characters exactly: 17
        // of text and the closing zero.
        out[2 * i] = PAZIconOffered(sRootItems[i].mAcceptID) ? '1' : '0';
        out[2 * i + 1] = i + 1 < kNumItems ? ',' : '\0';
    }
}

// ---- The movie

char* PAZTarget::GetVariable(const char* name)
{
    // Unlike strcmp, varcmp is true on a match. The first name that fits gives the answer, and an
    // unknown name reaches the empty text at the end.
    if (varcmp(name, "PAZ_exists")) return TargetAnswerExists(m_bPAZLoaded, kPAZAnswerSize);
    for (const auto& constant : kPAZConstants)
        if (varcmp(name, constant.name)) return TargetAnswerText(constant.answer, kPAZAnswerSize);
    if (varcmp(name, "PAZ_GetTabIndex")) {
        // This question has a side effect: the grid interactor forgets its selected row and column
        // whenever the movie asks for the tab index.
        m_WiiMoteToGridInteractor.ResetSelectedRowCol();
        return TargetAnswerNumber(m_SelectedItem, kPAZAnswerSize);
    }
    // The test is for disabled but the movie is told about availability, hence the negation.
    if (varcmp(name, "PAZ_GetBuildBuyStatus")) return TargetAnswerFlag(!PAZBuildBuyDisabled(), kPAZAnswerSize);
    if (varcmp(name, "PAZ_LaunchFromLiveMode")) return TargetAnswerFlag(m_launchFromLiveMode, kPAZAnswerSize);
    if (varcmp(name, "PAZ_iconState")) {
        char states[2 * kNumItems];
        IconStates(states);
        return TargetAnswerText(states, kPAZAnswerSize);
    }
    return TargetAnswerText("", kPAZAnswerSize);
}

void PAZTarget::SetVariable(const char* name, const char* value)
{
    // The remainder keeps m_SelectedItem between 0 and 8 whatever number the movie sends; 10, for
    // example, selects row 1. The table lookups for choosing, cancelling and the tab name rely on
    // this and do no range check of their own.
    if (varcmp(name, "PAZ_SetCurrTab")) {
        // A negative row wraps as the unsigned value it is: -1 is row 3.
        m_SelectedItem = int32_t(uint32_t(AtoI(value)) % uint32_t(kNumItems));
        return TargetRolloverRumble();
    }
    // The value is not read: the choice falls on the row already selected, so a PAZ_SetCurrTab
    // meant for it has to arrive first.
    if (varcmp(name, "PAZ_TabSelected")) return TabSelected();
    if (varcmp(name, "PAZ_Cancel")) {
        // A row with another cancel code would ignore the cancel and leave the menu up.
        if (m_pItemInfoArray[m_SelectedItem].mCancelID != kCancelClose) return;
        PAZCall("hideBlackPoly");
        Flow::SetFlowRequest(Flow::GAMESTATE_HUD);
        return;
    }
    if (varcmp(name, "PAZ_rgKey")) m_WiiMoteToGridInteractor.AddKey(value);
}

char16_t* PAZTarget::GetLocalizable(const char* name)
{
    if (varcmp(name, "PAZ_TabName")) return TargetPDAText(m_pItemInfoArray[m_SelectedItem].mTabNameID);
    if (varcmp(name, "PAZ_vok_name")) {
        const cXPerson* const person = EGlobal::GetSelectedPerson();
        const ObjSelector* const type = person ? person->GetSelector() : nullptr;
        // With nobody selected, or a person without a selector, the name is empty text.
        if (!type) return TargetLocalizableAnswer(u"");
        BString2 full = type->GetUserName() + u' ';
        full += type->GetUserLastName();
        return TargetLocalizableAnswer(full);
    }
    // Both amounts share one path. The flag remembers which name matched, and picks the funds or
    // the pet points below.
    const bool money = varcmp(name, "PAZ_money");
    if (money || varcmp(name, "PAZ_pet_points")) {
        char16_t* const scratch = TargetLocalizableScratch();
        // The amount is written straight into the scratch buffer. If there is none, the formatting
        // is skipped and the null pointer goes on to TargetLocalizableFinish.
        if (scratch) makeMoneyString(money ? GetSimulatorFunds() : GetVokPetPoints(), scratch, false);
        return TargetLocalizableFinish(scratch);
    }
    return TargetLocalizableAnswer(u"");
}

void PAZTarget::Update()
{
    // While the cursor is stopped the controller is not even read, and a failed read ends the step
    // as well. In both cases m_CursorPoint keeps its last value.
    if (TargetCursorStopped() || !ReadControllerCursorPosition(_pCtrlMan)) return;
    TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint, m_WiiMoteToGridInteractor);
}

// ---- Choosing a row

void PAZTarget::Refuse()
{
    // A refused choice does not leave the player on the row: it takes the same way out as a
    // cancel, back to the HUD state, with the refusal sound added.
    UISimulatorSupport::play_sound(kRefusedSound);
    PAZCall("hideBlackPoly");
    Flow::SetFlowRequest(Flow::GAMESTATE_HUD);
}

void PAZTarget::TabSelected()
{
    // The guards are asked again at this point because the answer can have changed since the movie
    // fetched PAZ_iconState.
    const int32_t destination = m_pItemInfoArray[m_SelectedItem].mAcceptID;
    switch (destination) {
    case kPlans:
        if (PAZLockoutGuard()) return Refuse();
        return Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_PLANS);
    case kInventory:
        if (PAZLockoutGuard()) return Refuse();
        return Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_INVENTORY);
    case kPersonalInfo:
        if (PAZDeathGuard()) return Refuse();
        return Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_PERSONAL_INFO);
    case kNeighborhood: {
        if (PAZLockoutGuard()) return Refuse();
        // Both numbers are stored before the flow request is posted. Either one is 0 when there is
        // no house or no selected person to take it from.
        UIDB::UIDBSetInt("INV_LotNumber", PAZLotNumber());
        UIDB::UIDBSetInt("DOV_neighborID", PAZNeighborId(EGlobal::GetSelectedPerson()));
        GetGameData()->m_VokSwitcherLockout = true;
        PAZCall("hideBlackPoly");
        return Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_SAVE_QUIT_NGH);
    }
    case kOptions:
        return Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_OPTIONS);
    case kGoals:
        if (PAZDeathGuard()) return Refuse();
        return Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_GOALS);
    case kCollectibles:
        if (PAZDeathGuard()) return Refuse();
        return Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_COLLECTIBLES);
    case kWardrobe: {
        if (PAZLockoutGuard()) return Refuse();
        PAZCall("hideBlackPoly");
        UIDB::UIDBSetInt("DOV_mode", 1);
        UIDB::UIDBSetInt("DOV_lotnumber", PAZLotNumber());
        const cSimulator* const sim = GetSimulator();
        // The game time is passed on in seconds since the epoch, or as 0 without a simulator.
        UIDB::UIDBSetInt("DOV_CurrentGameTime", sim ? sim->GetCurrentGameTime().GetSecondsSinceEpoch() : 0);
        const cXPerson* const person = EGlobal::GetSelectedPerson();
        // Without a selected person (author mode) there is nobody to dress.
        if (!person) return;
        UIDB::UIDBSetInt("DOV_neighborID", PAZNeighborId(person));
        UIDB::UIDBSetInt("PlayerNumber", 1);
        GameData::SetInitialVokSelection(PAZNeighborId(person));
        return Flow::SetFlowRequest(Flow::GAMESTATE_WARDROBE);
    }
    // There is no guard here, so saving and quitting stays possible while the person is about to
    // die or the menu is locked out.
    case kSaveQuit:
        PAZCall("hideBlackPoly");
        return Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_SAVE_QUIT);
    case kObjectCatalog:
        return Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_OBJECT_CATALOG);
    case kBuyCatalog:
        return Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_BUY);
    default:
        return;
    }
}
