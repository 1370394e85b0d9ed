// State 17 of the game flow: the sibling mode's quick new game, which starts
// at once in the default neighbourhood with family 1 on the start lot.
#include "target/game/statemachine/VoksMenuStates.h"

#include "common/engine/ngc/ENgcAudio.h"
#include "target/game/hub/BG.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/app/VoksApp.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/ui/core/SerializeUIGameData.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"

namespace {

// Person data of a person the quick new game adds to an empty family.
constexpr int32_t kPDMemberKind = 37;
constexpr int16_t kNewMemberKind = 27;
// Holds a lot number: PrepareFamily writes it for an added member and StartGame for the primary
// neighbour, both from s_oldLot.
constexpr int32_t kPDStartLot = 43;

// The first member whose neighbour has an appearance description; 0 when
// none has.
int32_t FirstDescribedMember(const Neighborhood& hood, const Family& family)
{
    // A missing member, neighbour or selector just moves the search on. If members 0 and 1 have no
    // description and member 2 has one, the result is 2.
    for (int32_t i = 0; i < family.CountMembers(); ++i) {
        const FamilyMember* const member = family.GetIndexedMember(i);
        const Neighbor* const n = member ? hood.FindNeighborByGUID(member->fGUID) : nullptr;
        const ObjSelector* const type = n ? n->GetSelector() : nullptr;
        if (type && type->GetVokDescription()) return i;
    }
    // The caller cannot tell this from a described member 0; either way member 0 becomes the
    // primary.
    return 0;
}

}  // namespace

void PelmoModeNewGameState::Reset()
{
    StateMachineState::Reset();
    SetStage(0);
    EGlobal* const hub = GetULMGlobals();
    if (hub->m_pOptionsRecon) hub->m_pOptionsRecon->ResetToDefaults();
    EGlobal::SetTransitionType(Globs::kTTDevMenu);
}

// Runs one stage a call. A case that breaks reaches the step at the end; one that returns stays in
// its stage and is tried again next frame. Stages 3 and 7 do nothing but take a frame. After stage
// 9 the count is 10, which the default case leaves alone.
void PelmoModeNewGameState::Update(float)
{
    GameData* const gd = GetGameData();
    switch (GetStage()) {
        case 0:
            LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_lot);
            if (_pActualAudio) _pActualAudio->StopMusic();
            if (Globs::pSound) Globs::pSound->SetGameMode(snd::kLoad);
            if (GameData::IsAuthorMode()) GetULMGlobals()->SetAuthorModeCheats();
            break;
        case 1:
            VoksPostDefaultNeighborhoodLoad();
            break;
        case 2:
            if (!BGCall_IsComplete()) return;
            // A failed load has already sent the flow back with 1, so the stages after this one
            // must not be reached.
            if (!VoksDefaultNeighborhoodLoaded(*this)) return;
            break;
        case 3:
            break;
        case 4:
            PrepareFamily();
            break;
        case 5:
            // Background work must be over before the editor's data is written into the
            // neighbourhood. That write in turn comes before the editor's shutdown, while it still
            // holds its data.
            if (!BGCall_IsComplete()) return;
            if (DOVTargetMorvo* const editor = gd->m_pCharacterTarget; editor && !gd->m_pCAFTarget) {
                editor->SaveDOVDataToNeighborhood();
                editor->Shutdown();
            }
            break;
        case 6:
            if (gd->m_pCharacterTarget) {
                // The shutdown may take more than a frame, so the editor is deleted only once it
                // reports that it has finished.
                if (!gd->m_pCharacterTarget->IsShutdown()) return;
                delete gd->m_pCharacterTarget;
                gd->m_pCharacterTarget = nullptr;
            }
            EVoksApp::SetStartLot(s_oldLot);
            break;
        case 7:
            break;
        case 8:
            SerializeUIGameData::SetupDefaultUIData();
            // Flushed before stage 9 saves the neighbourhood into the same image.
            if (NghResFile* const image = GetNghResFile()) image->FlushAllHouseContents();
            break;
        case 9:
            StartGame();
            OwnerSetNextState(13, 0.0f);
            break;
        default:
            return;
    }
    NextStage(1);
}

void PelmoModeNewGameState::PrepareFamily()
{
    // Noted before the early returns, since stage 6 sets the start lot from it whatever happens
    // here.
    s_oldLot = EVoksApp::GetStartLot();
    Neighborhood* const hood = GetNeighborhood();
    if (!hood) return;
    Family* family = hood->GetFamily(1);
    if (!family) family = hood->MakeNewFreePlayFamily(1);
    if (!family) return;
    // Author mode plays family 0 and skips the member and family-data steps. Family 1 has been
    // found or made by then, and a failure there ends the method in this mode too.
    if (GameData::IsAuthorMode()) {
        GameData::SetSelectedFamily(0);
        HoodManager::MoveInFamily(s_oldLot, hood->GetFamily(0));
        return;
    }
    GameData::SetSelectedFamily(family->GetNumber());
    HoodManager::MoveInFamily(s_oldLot, family);
    Neighbor* added = nullptr;
    // AddNewCharacter reports success with 0 and hands the person back through the pointer; both
    // are checked before use. A family that already has a first member gets no one new.
    if (!family->GetIndexedMember(0) && hood->AddNewCharacter(&added, false) == 0 && added) {
        hood->AddToFamily(added, family);
        added->SetNeighborPersonData(kPDMemberKind, kNewMemberKind);
        added->SetNeighborPersonData(kPDStartLot, int16_t(s_oldLot));
        GameData::SetInitialVokSelection(added->GetID());
    }
    // The search for a described member is made just for a family with an inventory; without one,
    // member 0 is the primary.
    const int32_t primary = family->GetInventory() ? FirstDescribedMember(*hood, *family) : 0;
    GameData* const gd = GetGameData();
    gd->PrepCreateAFamilyData(family->GetNumber());
    gd->SaveCreateAFamily(true, primary);
}

void PelmoModeNewGameState::StartGame()
{
    Neighborhood* const hood = GetNeighborhood();
    if (hood && GetNghResFile()) hood->Save(GetNghResFile(), GetSaveFileVersion());
    const bool author = GameData::IsAuthorMode();
    if (!author) {
        if (Neighbor* const primary = GameData::GetPrimaryNeighbor())
            primary->SetNeighborPersonData(kPDStartLot, int16_t(s_oldLot));
    }
    GameData* const gd = GetGameData();
    gd->PlayerEnterHouse();
    if (author) GetULMGlobals()->m_bStoryModeStart = false;
    gd->GotoLiveMode();
}
