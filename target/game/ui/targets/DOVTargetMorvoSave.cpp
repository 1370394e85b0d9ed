// The person editor's exits: back to the family screen, which takes the
// person itself; into the memory-card save step; or straight back to the
// game. Saving writes the person of an editor slot into the game data's
// family-construct slot and from there into the neighbourhood. The
// wardrobe's ways out are traced under --trace-flow.
#include "target/game/ui/targets/DOVTargetMorvo.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/dov/VokImageMaker.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/statemachine/FlowTrace.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/NewPersonData.h"

#include <algorithm>
#include <string>

namespace {

// The save step's source that asks for nothing to be written.
constexpr int32_t kMemSourceNoWrite = 5;
constexpr uint32_t kThumbnailSize = 32;
constexpr uint32_t kThumbnailDepth = 8;

bool SavesAFamily(int32_t mode)
{
    return mode == DOVTargetMorvo::kModeFamily || mode == DOVTargetMorvo::kModeFamilyMember;
}

int32_t FamilySlots()
{
    return std::min<int32_t>(int32_t(NghResFile::GetNumVoksPerFamily()), EFamilyConstructData::kNumSlots);
}

void SaveNeighborhood()
{
    Neighborhood* const hood = GetNeighborhood();
    if (hood && GetNghResFile()) hood->Save(GetNghResFile(), GetSaveFileVersion());
}

// What a person wears, for the flow's trace: each dressed part's clothing
// set and texture, by the part's name.
std::string ClothesText(const DovVokDescription* description)
{
    if (!description) return "nothing";
    std::string text;
    for (int32_t i = 0; i < description->GetNumBodyParts(); ++i) {
        const VokBodyPart* const part = description->GetBodyPartByIndex(uint8_t(i));
        const char* const set = part ? part->GetClothingSetName() : "";
        if (!set[0]) continue;
        if (!text.empty()) text += ", ";
        text += std::string(description->GetBodyPartName(part->GetType())) + " " + set;
        if (const char* const texture = part->GetTextureVariationName(); texture[0]) text += std::string("/") + texture;
    }
    return text.empty() ? "nothing" : text;
}

// The family-construct slot of the neighbour the wardrobe dresses
// ("DOV_neighborID"); the first slot when none holds them.
int32_t WardrobeSlot(const EFamilyConstructData& family)
{
    const int32_t neighbour = UIDB::UIDBGetInt("DOV_neighborID");
    for (int32_t i = 0; i < EFamilyConstructData::kNumSlots; ++i)
        if (family.m_vokCustomData[i].GetNeighborId() == neighbour) return i;
    return 0;
}

// The wardrobe's way out, for the flow's trace: the clothes the editor
// wrote, what the neighbour holds once they are written, and the request
// the editor posts.
void TraceWardrobeExit(int32_t request)
{
    if (!FlowTrace::IsOn()) return;
    const EFamilyConstructData* const family = GetGameData()->m_pFamilyConstructData;
    const DovVokDescription* const written =
        family ? family->m_vokCustomData[WardrobeSlot(*family)].GetCustomVokDescription() : nullptr;
    const int32_t neighbourId = UIDB::UIDBGetInt("DOV_neighborID");
    const Neighborhood* const hood = GetNeighborhood();
    const Neighbor* const neighbour = hood ? hood->FindNeighborByID(neighbourId) : nullptr;
    const ObjSelector* const type = neighbour ? neighbour->GetSelector() : nullptr;
    const unsigned frame = unsigned(_framecount);
    ULMDbgTrace("flow: frame %u wardrobe writes the clothes of neighbour %d: %s\n", frame, int(neighbourId),
                ClothesText(written).c_str());
    ULMDbgTrace("flow: frame %u neighbour %d holds the clothes: %s\n", frame, int(neighbourId),
                ClothesText(type ? type->GetVokDescription() : nullptr).c_str());
    ULMDbgTrace("flow: frame %u wardrobe requests %d\n", frame, int(request));
}

}  // namespace

void DOVTargetMorvo::BackoutAndShutdown(bool saveBeforeQuit)
{
    HideFlashUIScreen();
    if (CAFExists()) {
        m_nFlags.setFlag(kFlagDone);
        m_nFlags.setFlag(kFlagSaveCharacter, saveBeforeQuit);
        SetHandleInput(false);
        return;
    }
    if (saveBeforeQuit) return GotoGame();
    // Backing out of the wardrobe keeps the clothes all the same.
    if (Mode() == kModeWardrobe) SaveDOVDataToNeighborhood();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_FREEPLAY_MANAGER);
    if (Mode() == kModeWardrobe) TraceWardrobeExit(StateMachineFlow::GAMESTATE_FREEPLAY_MANAGER);
}

void DOVTargetMorvo::GotoGame()
{
    // Nothing stored is nothing to save: the player stays in the editor.
    if (!SaveDOVDataToNeighborhood()) return GobackAndRestore();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MEMORY_TARGET);
    SetHandleInput(false);
    if (Mode() == kModeWardrobe) TraceWardrobeExit(StateMachineFlow::GAMESTATE_MEMORY_TARGET);
}

void DOVTargetMorvo::GobackAndRestore()
{
    RefreshCurrentScreen();
    SetHandleInput(true);
}

bool DOVTargetMorvo::SaveDOVDataToNeighborhood()
{
    if (UIDB::UIDBGetInt("MEM_source") == kMemSourceNoWrite) return true;
    EFamilyConstructData* const family = GetGameData()->m_pFamilyConstructData;
    if (!family) return false;
    if (!SavesAFamily(Mode())) {
        SaveVokToFamilySlot(0);
        SaveNeighborhood();
        return true;
    }
    int32_t first = -1;
    for (int32_t i = 0; i < FamilySlots(); ++i) {
        if (!HasCharacterInSlot(i)) {
            family->m_vokCustomData[i].SetVokInSlot(false);
            continue;
        }
        SaveVokToFamilySlot(i);
        if (first < 0) first = i;
    }
    if (first < 0) return false;
    if (StackString2<256>* const name = family->m_pFamilyName) {
        if (m_strFamilyName.length() > 0) {
            name->copy(m_strFamilyName);
        } else if (const DovVokDescription* const d = family->m_vokCustomData[first].GetCustomVokDescription()) {
            name->copy(d->GetLastName().c_str());
        }
    }
    const bool stored = GetGameData()->SaveCreateAFamily(false, 0);
    if (stored) SaveNeighborhood();
    return stored;
}

void DOVTargetMorvo::SaveVokToFamilySlot(int32_t nVokNum)
{
    EFamilyConstructData* const family = GetGameData()->m_pFamilyConstructData;
    if (!family) return;
    const int32_t mode = Mode();
    int32_t s = 0;
    if (SavesAFamily(mode)) {
        // Each person of a family keeps a slot of its own.
        if (nVokNum < 0 || nVokNum >= EFamilyConstructData::kNumSlots) return;
        s = nVokNum;
    } else if (mode == kModeWardrobe || mode == kModeNpcWardrobe) {
        s = WardrobeSlot(*family);
    }
    ENeighborhoodCustomChar& slot = family->m_vokCustomData[s];
    slot.SetVokInSlot(true);
    DovVokDescription* const custom = slot.GetCustomVokDescription();
    if (mode == kModeNew && custom) {
        // The description keeps 31 characters and always its terminator.
        const char16_t* const firstName = UIDB::UIDBGetString("Player1FirstName");
        const char16_t* const lastName = UIDB::UIDBGetString("Player1LastName");
        custom->SetFirstName(BString2(firstName ? firstName : u""));
        custom->SetLastName(BString2(lastName ? lastName : u""));
    }
    const DovVokState* const state = GetCharacterSlot(nVokNum);
    if (!state) return;
    if (const DovVokDescription* const edited = state->GetVokDescription(); edited && custom) {
        custom->CopyFrom(*edited);
        if (mode == kModeNew || mode == kModeFamily) WriteNewPersonData(slot, *edited);
    }
    if (DovVokRenderer* const renderer = GetCharacterRenderer(nVokNum)) {
        if (ETexture* const portrait = renderer->CreateImage(kIMAGE_MODEL_SET_TYPE_PORTRAIT, kThumbnailSize,
                                                             kThumbnailSize, kThumbnailDepth, 0))
            slot.SetThumbnailTexturePtr(portrait);
    }
    if (SavesAFamily(mode) || mode == kModeNewMember || GetULMGlobals()->InNPCEditorBasedToolMode()) return;
    const Neighborhood* const hood = GetNeighborhood();
    const Neighbor* const neighbour = hood ? hood->FindNeighborByID(slot.GetNeighborId()) : nullptr;
    if (!neighbour) return;
    const Family* const home = neighbour->GetFamily();
    const bool playerFamily = nVokNum == 0 && home && home->GetNumber() == 1;
    GetGameData()->ReplaceVokData(slot.GetNeighborId(), playerFamily, s, nVokNum);
}
