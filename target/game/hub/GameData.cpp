// The game data's operations: the frame gates, the legal-notice overlay,
// the game-play life and the neighbourhood loads, entering a house, the
// person editor's slots, storing a created family, the heads-up modes of
// objects and the small operations. A missing neighbour, family or object
// type makes an operation skip that person; nothing reports.
#include "target/game/hub/GameData.h"

#include "common/base/core/EVec.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/cheats/Cheats.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/app/VoksApp.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/ZodiacSign.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/INGTarget.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/TypeDataHub.h"
#include "target/game/statemachine/GameStateMan.h"
#include "target/game/weather/WeatherManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The platform licence line under the legal notice.
constexpr char16_t s_PlatformLicenseText[] = u"Licensed by the platform holder.";

// Controller status bits of a controller that answers.
constexpr int32_t kCtrlConnected = 0x1;
constexpr int32_t kCtrlReady = 0x4;
// Caps how far one long frame can move the overlay's fade: from nothing to full then takes about
// 15 updates at least, and the way back about 30.
constexpr float kMaxOverlayStep = 1.0f / 30.0f;

// Person data written when a family is stored.
constexpr int32_t kPDStartingLot = 47;
constexpr int32_t kPDZodiac = 7;
constexpr int32_t kPDFemale = 39;
constexpr int32_t kPDStartLot = 43;
constexpr int32_t kPDMemberKind = 37;
constexpr int32_t kNewMemberKind = 27;
// Neighbourhood variables and simulator globals.
constexpr int32_t kNghVarStartNeighbor = 4;
constexpr int32_t kNghVarLot = 7;
constexpr int32_t kSimGlobalSelectedPerson = 3;
constexpr int32_t kSimGlobalFamilyStored = 9;

// Drive states that stop the flow: the disc error screens.
bool DiscHasError()
{
    switch (ENgcEngine::NgcDvdGetDriveStatus()) {
    case 4: case 5: case 6: case 11: return true;
    default: return false;
    }
}

// The person-data ranges a slot carries to and from its neighbour.
struct DataRange {
    int32_t first;
    int32_t last;
};
// Ranges 8 to 17 and 32 to 35 are those SetArchetypeData fills, which is how a new person's skills
// reach the neighbour. Indexes 7, 37, 39, 43 and 47 lie outside the ranges, so copying a slot does
// not overwrite what the store operations write there.
constexpr DataRange kSlotRanges[] = {{0, 2}, {4, 6}, {8, 17}, {32, 35}, {48, 48}};

void CopyRangesFrom(ENeighborhoodCustomChar& slot, const Neighbor* n)
{
    for (const DataRange& r : kSlotRanges) slot.CopyFromNeighborData(n, r.first, r.last);
}
void CopyRangesTo(const ENeighborhoodCustomChar& slot, Neighbor* n)
{
    for (const DataRange& r : kSlotRanges) slot.CopyToNeighborData(n, r.first, r.last);
}

// A new person's skills start from the archetype it was made from; an
// archetype outside 0..6 starts from nothing.
void SetArchetypeData(ENeighborhoodCustomChar& slot)
{
    // Both ranges are zeroed first, so nothing of the slot's former person remains in them.
    // Archetype 3, for example, ends with 300 at index 10 and zero at the others, while 6 splits
    // its share as 200 at index 11 and 200 at 17.
    for (int32_t i = 8; i <= 17; ++i) slot.SetNeighborData(i, 0);
    for (int32_t i = 32; i <= 35; ++i) slot.SetNeighborData(i, 0);
    const DovVokDescription* const description = slot.GetCustomVokDescription();
    switch (description ? description->GetArchetype() : -1) {
    case 0: slot.SetNeighborData(16, 300); break;
    case 1: slot.SetNeighborData(17, 300); break;
    case 2: slot.SetNeighborData(11, 300); break;
    case 3: slot.SetNeighborData(10, 300); break;
    case 4: slot.SetNeighborData(9, 300); break;
    case 5: slot.SetNeighborData(14, 300); break;
    case 6:
        slot.SetNeighborData(11, 200);
        slot.SetNeighborData(17, 200);
        break;
    default: break;
    }
}

Neighbor* FindSlotNeighbor(const Neighborhood* hood, const ENeighborhoodCustomChar& slot)
{
    return slot.GetVokGuid() != 0 ? hood->FindNeighborByGUID(slot.GetVokGuid()) : nullptr;
}

// A newly made person replaces the slot's old neighbour: a new member of
// the family, starting from the skills of its archetype. When no person can
// be made (no template type), the old neighbour stays the slot's person and
// joins the family as it was, rather than the family losing it.
void MakeSlotPerson(Neighborhood* hood, ENeighborhoodCustomChar& slot, Family* family)
{
    // The old neighbour is found before the slot's GUID changes, and it is deleted only once the
    // new person exists, so a failed creation still has someone to fall back on.
    Neighbor* const old = FindSlotNeighbor(hood, slot);
    const int32_t guid = GameData::CreateAFamilyAddFamilyMember(family, false);
    if (guid == 0) {
        if (old && !family->TestMember(old->GetGUID())) {
            const Family* const previous = old->GetFamily();
            // Someone in another family leaves it before joining this one. A neighbour that still
            // names this family but is missing from its member list is only added.
            if (previous && previous != family) hood->RemoveFromFamily(old, false);
            hood->AddToFamily(old, family);
        }
        return;
    }
    if (old) {
        hood->RemoveFromFamily(old, false);
        hood->DeleteCharacter(old);
    }
    // These values go into the slot alone; CopyRangesTo carries them to the neighbour later,
    // through UpdateNeighborFromSlot.
    SetArchetypeData(slot);
    slot.SetVokGuid(guid);
}

// The slot's neighbour, which then gives the slot its id; null when gone.
Neighbor* TakeSlotNeighbor(const Neighborhood* hood, ENeighborhoodCustomChar& slot)
{
    Neighbor* const n = FindSlotNeighbor(hood, slot);
    // Called after MakeSlotPerson, so the id is that of whoever now holds the slot's GUID. A slot
    // whose neighbour is gone keeps its old id.
    if (n) slot.SetNeighborId(n->GetID());
    return n;
}

BString2 FamilyNameOf(const EFamilyConstructData* data)
{
    return data && data->m_pFamilyName ? BString2(data->m_pFamilyName->c_str()) : BString2();
}

// Member i of the player's family, 1 when the hub names none.
Neighbor* PlayerFamilyMember(int32_t i)
{
    const Neighborhood* const hood = GetNeighborhood();
    if (!hood) return nullptr;
    const int32_t number = GetULMGlobals()->m_playerFamilyNumber;
    Family* const family = hood->GetFamily(number == 0 ? 1 : number);
    const FamilyMember* const member = family ? family->GetIndexedMember(i) : nullptr;
    return member ? hood->FindNeighborByGUID(member->fGUID) : nullptr;
}

Neighbor* FindEditedNeighbor(int32_t neighborId, int32_t nSlotIndex)
{
    // A negative id means the edited person is chosen by place in the player's family; with any
    // other id nSlotIndex is not used for the search.
    if (neighborId < 0) return PlayerFamilyMember(nSlotIndex);
    const Neighborhood* const hood = GetNeighborhood();
    return hood ? hood->FindNeighborByID(neighborId) : nullptr;
}

// The slot's neighbour takes what the slot carries: appearance, data and
// names. False when it has no object type.
bool UpdateNeighborFromSlot(ENeighborhoodCustomChar& slot, Neighbor* n)
{
    ObjSelector* const type = n->GetSelector();
    // Checked before anything is written, so on false the neighbour is unchanged.
    if (!type) return false;
    type->SetThumbnail(slot.GetThumbnailTexturePtr());
    DovVokDescription* const description = slot.GetCustomVokDescription();
    if (description) GameData::SaveVokDescriptionToNeighbor(n, *description);
    // Flag 0 set stores 0; a clear flag or a missing description stores 1.
    n->SetNeighborPersonData(kPDFemale, description && description->GetFlag(0) ? 0 : 1);
    CopyRangesTo(slot, n);
    return true;
}

void FinishNeighborFromSlot(const ENeighborhoodCustomChar& slot, Neighbor* n)
{
    // The sign is computed from the neighbour's own data, so UpdateNeighborFromSlot must have
    // copied the slot's ranges first. The caller must also have made sure that the neighbour has
    // an object type, since GetSelector is used below without a test.
    n->SetNeighborPersonData(kPDZodiac, ComputeZodiacSign(n->GetNeighborPersonDataArray()));
    if (const DovVokDescription* const description = slot.GetCustomVokDescription()) {
        n->GetSelector()->SetUserName(description->GetFirstName());
        n->GetSelector()->SetUserLastName(description->GetLastName());
    }
    n->SetPersonDataVersion(Neighbor::GetLatestPersDataVersion());
}

}  // namespace

GameData* GetGameData()
{
    static GameData s_gd;
    return &s_gd;
}

GameData::GameData() = default;

bool GameData::SystemPreUpdate()
{
    m_bDrawBlackOneFrame = false;
    if (_pCtrlMan && _pCtrlMan->GetPlayerMapped()) {
        const uint32_t player = _pCtrlMan->GetPlayerControllerIndex();
        const EController* const current = _pCtrlMan->GetController(player);
        const int32_t status = current ? current->GetStatus() : 0;
        if ((status & kCtrlConnected) == 0 || (status & kCtrlReady) == 0) m_bWasCtrlOneUnplugged = true;
        // The flag is part of the loop's condition: the loop runs only after the player's
        // controller has dropped out, and ends at the first slot in use, whose controls are
        // swapped with the player's. With no slot in use the flag stays set and the next frame
        // searches again.
        for (uint32_t slot = 0; m_bWasCtrlOneUnplugged && slot < _pCtrlMan->GetControllerCount(); ++slot) {
            const EController* const c = _pCtrlMan->GetController(slot);
            if (!c || !c->IsInUse()) continue;
            m_bWasCtrlOneUnplugged = false;
            _pCtrlMan->SwapPlayerControls(player, slot);
        }
    } else {
        m_bWasCtrlOneUnplugged = false;
    }
    m_bWasCtrlTwoUnplugged = false;
    if (DiscHasError()) return false;
    if (const ECheats* const cheats = GetULMGlobals()->m_pCheats) cheats->Update();
    return true;
}

bool GameData::SystemPreDraw(ERC*)
{
    return !DiscHasError();
}

void GameData::SystemPostDraw(ERC* rc)
{
    const EGlobal* const hub = GetULMGlobals();
    if (!rc || !hub->Cheats.m_debugDisplayTextBoundaries || !hub->m_pWhiteShader) return;
    const EVec4 red(1.0f, 0.0f, 0.0f, 0.33f);
    const EVec2 tc0(0.0f, 0.0f), tc1(1.0f, 1.0f);
    hub->m_pWhiteShader->Select(rc, 0);
    // Four strips mark the border: 4 percent at the top, 5 at the bottom and 3.5 at either side.
    // The side strips run only from 0.04 to 0.95, so the translucent red does not overlap and
    // darken in the corners.
    rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 0.04f), tc0, tc1, red, 0.0f);
    rc->Rect(EVec2(0.0f, 0.95f), EVec2(1.0f, 1.0f), tc0, tc1, red, 0.0f);
    rc->Rect(EVec2(0.0f, 0.04f), EVec2(0.035f, 0.95f), tc0, tc1, red, 0.0f);
    rc->Rect(EVec2(0.965f, 0.04f), EVec2(1.0f, 0.95f), tc0, tc1, red, 0.0f);
}

void GameData::CopyrightFadeIn()
{
    // The three other states are cleared, so one state holds at a time. The alpha is left alone: a
    // fade turned round halfway goes on from where it stands.
    m_copyrightFlags = (m_copyrightFlags & ~(kFadingOut | kFadedIn | kFadedOut)) | kFadingIn;
}

void GameData::CopyrightFadeOut()
{
    m_copyrightFlags = (m_copyrightFlags & ~(kFadingIn | kFadedIn | kFadedOut)) | kFadingOut;
}

bool GameData::CopyrightUpdate(float dt)
{
    // True is returned only by the update that completes a fade; with no fade running, or one
    // still under way, the answer is false.
    if ((m_copyrightFlags & (kFadingIn | kFadingOut)) == 0) return false;
    if (dt > kMaxOverlayStep) dt = kMaxOverlayStep;
    if (m_copyrightFlags & kFadingIn) {
        // Two units a second make half a second for the whole fade. A frame of 0.1 seconds is cut
        // to 1/30 above and adds about 0.067.
        m_copyrightAlpha += 2.0f * dt;
        if (m_copyrightAlpha < 1.0f) return false;
        m_copyrightAlpha = 1.0f;
        m_copyrightFlags = (m_copyrightFlags & ~kFadingIn) | kFadedIn;
        m_copyrightTimer.Reset();
        return true;
    }
    // Not doubled: the notice leaves twice as slowly as it comes.
    m_copyrightAlpha -= dt;
    if (m_copyrightAlpha >= 0.0f) return false;
    m_copyrightAlpha = 0.0f;
    m_copyrightFlags = (m_copyrightFlags & ~kFadingOut) | kFadedOut;
    return true;
}

void GameData::CopyrightDraw(ERC* rc)
{
    ERFont* const font = GetULMGlobals()->m_pFont;
    if (!rc || m_copyrightAlpha <= 0.0f || !font) return;
    font->SetColor(EVec4(1.0f, 1.0f, 1.0f, 1.0f));
    font->SetSize(12.0f, 1.0f, true);
    font->Select(rc);
    const BString2 legal = EGlobal::GetNewUIString("copyright_string", "copyright_string");
    std::u16string text(legal.size(), u'\0');
    for (uint32_t i = 0; i < legal.size(); ++i) text[i] = legal[i];
    font->DrawDs(rc, text.c_str(), EVec2(0.5f, 0.825f), E_FAX_CENTER, E_FAY_TOP, nullptr, 1.0f, m_copyrightAlpha,
                 true);
    font->DrawDs(rc, s_PlatformLicenseText, EVec2(0.5f, 0.875f), E_FAX_CENTER, E_FAY_TOP, nullptr, 1.0f,
                 m_copyrightAlpha, true);
}

void GameData::GamePlayReset()
{
    m_bAuthorMode = false;
    m_bBuildBuyMode = false;
    m_bLoadDefaultNeighborhood = false;
    m_bFreePlayUnlocked = false;
    m_player.Reset(0);
    m_memoryMeterWin.Init();
}

void GameData::GamePlayShutdown()
{
    GetULMGlobals()->ClearCurHouse();
    if (Neighborhood* const hood = GetNeighborhood()) hood->Unload();
}

bool GameData::LoadDefaultNeighborhood()
{
    // A copy or load that fails must not leave a new game on an empty
    // neighbourhood: the routine stops there and names the step.
    m_pLoadFailure = nullptr;
    NghResFile* const image = GetNghResFile();
    Neighborhood* const hood = GetNeighborhood();
    // Only the pointer to the step's name is kept, which works because the calls below pass string
    // literals. After a full success m_pLoadFailure is null.
    const auto fail = [this](const char* step) {
        m_pLoadFailure = step;
        ULMDbgTrace("LoadDefaultNeighborhood: %s failed for \"%s\"\n", step, EVoksApp::GetNghName());
        return false;
    };
    if (!image || !hood) return fail("the save image");
    // The order is fixed: the default neighbourhood is copied into the cache, the image reads the
    // cache, and the neighbourhood loads from the image.
    if (image->CopyDefaultNghToCache(EVoksApp::GetNghName()) != EMC_SUCCESS) return fail("copying the default neighbourhood");
    if (image->LoadFromMemoryCardCache() != EMC_SUCCESS) return fail("reading the cache");
    if (hood->Load(image) != 0) return fail("Neighborhood::Load");
    LoadPlayerFamilyThumbnails(true);
    // What an earlier game left is cleared after the load, which could bring values back, and
    // before the save, so the stored image starts with the cleared state.
    if (PlanManager* const plans = PlanManager::GetInstance()) plans->Reset();
    hood->GetLotManager().Reset();
    hood->GetGoalAndUnlockData().ClearGoalsAndUnlocks();
    hood->SetNeighborhoodVar(1, 0);
    hood->SetNeighborhoodVar(2, 0);
    if (WeatherManager* const weather = GetWeatherManager()) weather->Reset();
    if (hood->Save(image, GetSaveFileVersion()) != 0) return fail("Neighborhood::Save");
    return true;
}

bool GameData::LoadSavedNeighborhood()
{
    Neighborhood* const hood = GetNeighborhood();
    NghResFile* const image = GetNghResFile();
    if (!hood || !image || image->LoadFromMemoryCardCache() != EMC_SUCCESS) return false;
    // A failed load shows only in the result: the thumbnails and variable 1 are handled either
    // way. Unlike the default load, this one leaves plans, lots, goals, variable 2 and the weather
    // alone.
    const int32_t loaded = hood->Load(image);
    LoadPlayerFamilyThumbnails(false);
    hood->SetNeighborhoodVar(1, 0);
    return loaded == 0;
}

namespace {

// Every type of a neighbour in one of the modifiable families.
template <class Fn>
void ForEachPlayerFamilyType(Fn&& fn)
{
    const Neighborhood* const hood = GetNeighborhood();
    if (!hood) return;
    const int32_t families = int32_t(NghResFile::GetNumModifiableFamilies());
    // The walk starts at id 0 and stops at the first result that is not positive. A neighbour
    // without an object type or a family is passed over, and so is one whose family number lies
    // outside 1 to the modifiable count.
    for (int32_t id = hood->GetNextNeighborID(0); id > 0; id = hood->GetNextNeighborID(int16_t(id))) {
        const Neighbor* const n = hood->FindNeighborByID(id);
        ObjSelector* const type = n ? n->GetSelector() : nullptr;
        const Family* const family = n ? n->GetFamily() : nullptr;
        if (!type || !family) continue;
        const int32_t number = family->GetNumber();
        if (number >= 1 && number <= families) fn(type);
    }
}

}  // namespace

void GameData::LoadPlayerFamilyThumbnails(bool bLoadFromDisk)
{
    ForEachPlayerFamilyType([bLoadFromDisk](ObjSelector* type) {
        RelationshipRow row;
        TypeDataHub* const hub = GetTypeDataHub();
        if (bLoadFromDisk && hub && hub->GetRelationshipRow(type->GetGUID(), &row) && row.smallHead != 0) {
            if (auto* const head = static_cast<ERShader*>(_shaderman.AddRef(row.smallHead))) {
                type->SetThumbnail(head);
                head->DelRef();
            }
        }
        ERShader* thumbnail = nullptr;
        // The reference that came with the thumbnail is given back at once; the pointer is not
        // used further.
        if (type->GetThumbnail(&thumbnail) && thumbnail) thumbnail->DelRef();
    });
}

void GameData::UnloadPlayerFamilyThumbnails()
{
    ForEachPlayerFamilyType([](ObjSelector* type) { type->DestroyThumbnail(); });
}

void GameData::PlayerEnterHouse()
{
    EGlobal* const hub = GetULMGlobals();
    hub->ClearCurHouse();
    const Neighborhood* const hood = GetNeighborhood();
    const Family* const family = hood ? hood->GetFamily(m_selectedFamily) : nullptr;
    int32_t lot = 0;
    if (family) lot = hub->m_TransitionType == Globs::kTTDevMenu ? EVoksApp::GetStartLot() : family->GetHouseNumber();
    // Without a family the lot is still 0, and the range test turns it, like any number past the
    // last house, into lot 1.
    if (lot < 1 || lot > int32_t(NghResFile::GetNumHouses())) lot = 1;
    hub->m_StoryModeMoveIntoHouseNum = lot;
    if (Neighborhood* const h = GetNeighborhood()) h->SetNeighborhoodVar(kNghVarLot, int16_t(lot));
    int32_t initial = 0;
    // Coming from the map, the person picked there is selected; otherwise it is the player's
    // primary neighbour, or 0 when there is none.
    if (hub->m_TransitionType == Globs::kTTViaMap) {
        initial = hub->m_nTransitionSelectedNeighborID;
    } else if (const Neighbor* const primary = m_player.GetPrimaryNeighbor()) {
        initial = primary->GetID();
    }
    SetInitialVokSelection(initial);
    hub->m_bStoryModeStart = true;
}

void GameData::SetInitialVokSelectionFromSimulator()
{
    const cSimulator* const sim = GetSimulator();
    ObjectModule* const module = GetObjectModule();
    if (!sim || !module) return;
    // The global holds an object id, while m_initialVok holds a neighbour id, so the object is
    // looked up and translated. If it is missing or not a person, the earlier selection stays.
    const cXObject* const obj = module->GetObjectFromID(sim->GetGlobal(kSimGlobalSelectedPerson));
    if (obj && obj->IsPerson()) m_initialVok = static_cast<const cXPerson*>(obj)->GetNeighborID();
}

void GameData::GotoLiveMode()
{
    m_bInGamePlay = false;
    const EVoksApp* const app = EVoksApp::GetApp();
    if (EGameStateMan* const modes = app ? app->GetGameStateMan() : nullptr) modes->SetState(1);
}

void GameData::PrepareVokData(int32_t neighborId, int32_t nSlotIndex)
{
    Neighbor* const n = FindEditedNeighbor(neighborId, nSlotIndex);
    // nSlotIndex has two uses: it names the slot to fill and, with a negative neighborId, also the
    // family member to read.
    if (!n || !m_pFamilyConstructData || nSlotIndex < 0 || nSlotIndex >= EFamilyConstructData::kNumSlots) return;
    ENeighborhoodCustomChar& slot = m_pFamilyConstructData->m_vokCustomData[nSlotIndex];
    slot.SetNeighborId(n->GetID());
    const ObjSelector* const type = n->GetSelector();
    const DovVokDescription* const own = type ? type->GetVokDescription() : nullptr;
    DovVokDescription* const description = slot.GetCustomVokDescription();
    // The slot's description is cleared with the flag 0 of the neighbour's own description, and
    // before SaveToCharacter writes into the slot.
    if (own && description) description->ClearVok(own->GetFlag(0), false, true);
    n->SaveToCharacter(&slot);
}

void GameData::ReplaceVokData(int32_t neighborId, bool, int32_t nVokNum, int32_t nSlotIndex)
{
    Neighbor* const n = FindEditedNeighbor(neighborId, nSlotIndex);
    // The two indexes differ here: nVokNum is the slot read from, while nSlotIndex only finds the
    // family member when neighborId is negative. With neighborId -1, nVokNum 2 and nSlotIndex 0,
    // slot 2 is written to the family's first member.
    if (!n || !m_pFamilyConstructData || nVokNum < 0 || nVokNum >= EFamilyConstructData::kNumSlots) return;
    ENeighborhoodCustomChar& slot = m_pFamilyConstructData->m_vokCustomData[nVokNum];
    n->LoadFromCharacter(&slot);
    // A neighbour whose type has no description of its own would drop the
    // edited looks and names: it takes a copy, and the names the game shows.
    if (DovVokDescription* const description = slot.GetCustomVokDescription(); description && n->GetSelector()) {
        SaveVokDescriptionToNeighbor(n, *description);
        n->GetSelector()->SetUserName(description->GetFirstName());
        n->GetSelector()->SetUserLastName(description->GetLastName());
    }
}

void GameData::PrepCreateAFamilyData(int32_t family)
{
    // Kept even when no such family exists; StoreCreateAFamilyDataExistingGame reads it later to
    // find the family to change.
    m_iFamilyNum = family;
    const Neighborhood* const hood = GetNeighborhood();
    Family* const f = family > 0 && hood ? hood->GetFamily(family) : nullptr;
    if (!f || !m_pFamilyConstructData) return;
    if (StackString2<256>* const name = m_pFamilyConstructData->m_pFamilyName) {
        BString2 text;
        f->GetName(text);
        name->erase();
        for (uint32_t i = 0; i < text.size(); ++i) {
            const char16_t c[2] = {text[i], 0};
            name->append(c);
        }
    }
    const int32_t slots = std::min<int32_t>(int32_t(NghResFile::GetNumVoksPerFamily()), EFamilyConstructData::kNumSlots);
    // The slots are emptied before the first is filled, so a family of two leaves no one from an
    // earlier edit in the slots behind it.
    for (int32_t i = 0; i < slots; ++i) {
        ENeighborhoodCustomChar& slot = m_pFamilyConstructData->m_vokCustomData[i];
        slot.SetVokInSlot(false);
        slot.SetVokGuid(0);
        slot.SetNeighborId(0);
        if (DovVokDescription* const d = slot.GetCustomVokDescription()) d->ClearVok(d->GetFlag(0), false, true);
    }
    for (int32_t i = 0; i < slots; ++i) {
        const FamilyMember* const member = f->GetIndexedMember(i);
        // The first missing member ends the filling: slot i stands for member i, without gaps.
        if (!member) break;
        ENeighborhoodCustomChar& slot = m_pFamilyConstructData->m_vokCustomData[i];
        slot.SetVokInSlot(true);
        slot.SetVokGuid(member->fGUID);
        const Neighbor* const n = hood->FindNeighborByGUID(member->fGUID);
        // The slot stays marked as filled, with its GUID, even when the neighbour cannot be found;
        // only the copying of looks, data and names is skipped.
        if (!n) continue;
        slot.SetNeighborId(n->GetID());
        const ObjSelector* const type = n->GetSelector();
        DovVokDescription* const d = slot.GetCustomVokDescription();
        if (type && type->GetVokDescription() && d) d->CopyFrom(*type->GetVokDescription());
        CopyRangesFrom(slot, n);
        // The description's fields hold 31 characters and a terminator.
        if (type && d) {
            // Set after CopyFrom, so the type's own names win over those in the copied
            // description.
            d->SetFirstName(type->GetUserName());
            d->SetLastName(type->GetUserLastName());
        }
    }
}

bool GameData::SaveCreateAFamily(bool bNewGame, int32_t nPrimaryVokIndex)
{
    if (!m_pFamilyConstructData) return false;
    const ENeighborhoodCustomChar* const slots = m_pFamilyConstructData->m_vokCustomData;
    // A primary index that points at an empty slot is refused. One outside the slots passes, and
    // the people are then stored in slot order.
    if (bNewGame && nPrimaryVokIndex >= 0 && nPrimaryVokIndex < EFamilyConstructData::kNumSlots &&
        !slots[nPrimaryVokIndex].IsVokInSlot())
        return false;
    bool any = false;
    for (int32_t i = 0; i < EFamilyConstructData::kNumSlots; ++i) any = any || slots[i].IsVokInSlot();
    if (!any) return true;
    return bNewGame ? StoreCreateAFamilyDataNewGame(nPrimaryVokIndex) : StoreCreateAFamilyDataExistingGame();
}

bool GameData::StoreCreateAFamilyDataNewGame(int32_t nPrimaryVokIndex)
{
    Neighborhood* const hood = GetNeighborhood();
    if (!hood || !m_pFamilyConstructData) return false;
    ENeighborhoodCustomChar* const slots = m_pFamilyConstructData->m_vokCustomData;
    int32_t order[EFamilyConstructData::kNumSlots];
    int32_t people = 0;
    const bool primaryFilled = nPrimaryVokIndex >= 0 && nPrimaryVokIndex < EFamilyConstructData::kNumSlots &&
                               slots[nPrimaryVokIndex].IsVokInSlot();
    if (primaryFilled) order[people++] = nPrimaryVokIndex;
    // The primary person goes first, the others follow by slot. With slots 0, 2 and 3 filled and
    // primary 2 the order is 2, 0, 3.
    for (int32_t i = 0; i < EFamilyConstructData::kNumSlots; ++i)
        if (slots[i].IsVokInSlot() && !(primaryFilled && i == nPrimaryVokIndex)) order[people++] = i;

    const BString2 familyName = FamilyNameOf(m_pFamilyConstructData);
    const EGlobal* const hub = GetULMGlobals();
    int32_t familyNumber = 1;
    int32_t position = 0;
    const Family* previous = nullptr;
    bool cleared = false;
    Neighbor* first = nullptr;
    for (int32_t k = 0; k < people; ++k) {
        ENeighborhoodCustomChar& slot = slots[order[k]];
        Family* family = hood->GetFamily(familyNumber);
        if (!family) {
            family = hood->MakeNewFreePlayFamily(familyNumber);
        } else if (!previous || family->GetNumber() != previous->GetNumber()) {
            // An existing family is emptied when no one has been stored yet or when its number
            // differs from that of the previous person's family; further people of the same family
            // then join it without clearing it again.
            family->RemoveFamilyFromLot();
            family->ClearFamily();
            family->RemoveAllMembers();
            cleared = true;
        }
        slot.SetFamily(family);
        if (!family) return false;
        const int32_t lot = kStartingLots[position];
        slot.SetStartingLot(lot);
        family->SetName(familyName);

        // cleared stays true for the rest of the loop, so after one family has been emptied even a
        // slot that is not marked new asks for a newly made person.
        if (slot.IsNewVokInSlot() || cleared) MakeSlotPerson(hood, slot, family);
        Neighbor* const n = TakeSlotNeighbor(hood, slot);
        // A skipped person does not advance position, so the next one takes the starting lot and
        // place meant for this one.
        if (!n || !n->GetSelector()) continue;
        if (DovVokDescription* const d = slot.GetCustomVokDescription()) {
            d->m_nThumbnailIndex = position;
            d->CreateWornClothingItemsInInventory(family->GetInventory(), n->GetID(), position != 0);
        }
        UpdateNeighborFromSlot(slot, n);
        n->SetNeighborPersonData(kPDStartingLot, int16_t(lot));
        FinishNeighborFromSlot(slot, n);
        int32_t moveLot = lot;
        // Whoever starts on the start lot is recorded as the start neighbour. From the developer
        // menu the others move to that lot too, though their own starting lot stays in their
        // person data.
        if (lot == EVoksApp::GetStartLot()) {
            hood->SetNeighborhoodVar(kNghVarStartNeighbor, n->GetID());
            n->SetNeighborPersonData(kPDStartLot, int16_t(lot));
        } else if (hub->m_TransitionType == Globs::kTTDevMenu) {
            moveLot = EVoksApp::GetStartLot();
        }
        hood->MoveIn(family, moveLot, true);

        if (!first) first = n;
        ++position;
        previous = family;
        // People whose adjoining entries in kStartingLots are equal share a family; a change of
        // lot begins the next one. With lots A, A, B the first two people form family 1 and the
        // third family 2. The position test comes first, so no entry is read after the last
        // slot's.
        if (position < EFamilyConstructData::kNumSlots && kStartingLots[position] != kStartingLots[position - 1])
            ++familyNumber;
    }
    // Done after the loop, so it replaces the lot that the loop wrote for the first person stored.
    if (first) first->SetNeighborPersonData(kPDStartingLot, 0);
    if (cSimulator* const sim = GetSimulator()) sim->SetGlobal(kSimGlobalFamilyStored, 1);
    return true;
}

bool GameData::StoreCreateAFamilyDataExistingGame()
{
    Neighborhood* const hood = GetNeighborhood();
    Family* const family = hood ? hood->GetFamily(m_iFamilyNum) : nullptr;
    if (!family || !m_pFamilyConstructData) return false;
    family->SetName(FamilyNameOf(m_pFamilyConstructData));
    ENeighborhoodCustomChar* const slots = m_pFamilyConstructData->m_vokCustomData;

    // Those who leave are gathered by GUID first and removed afterwards, since removing a member
    // during the walk could shift the indexes it goes by.
    std::vector<int32_t> leaving;
    for (int32_t i = 0; i < family->CountMembers(); ++i) {
        const FamilyMember* const member = family->GetIndexedMember(i);
        bool kept = false;
        for (int32_t s = 0; member && s < EFamilyConstructData::kNumSlots; ++s)
            kept = kept || (slots[s].IsVokInSlot() && slots[s].GetVokGuid() == member->fGUID);
        if (member && !kept) leaving.push_back(member->fGUID);
    }
    for (const int32_t guid : leaving) {
        Neighbor* const n = hood->FindNeighborByGUID(guid);
        if (!n) continue;
        hood->RemoveFromFamily(n, false);
        hood->DeleteCharacter(n);
    }

    for (int32_t s = 0; s < EFamilyConstructData::kNumSlots; ++s) {
        ENeighborhoodCustomChar& slot = slots[s];
        if (!slot.IsVokInSlot()) continue;
        if (slot.IsNewVokInSlot()) {
            // GUID 0 is a plain newcomer. A slot marked new that still has a GUID replaces that
            // person, and is passed over when the person no longer exists.
            if (slot.GetVokGuid() != 0 && !FindSlotNeighbor(hood, slot)) continue;
            MakeSlotPerson(hood, slot, family);
        }
        Neighbor* const n = TakeSlotNeighbor(hood, slot);
        if (!n || !UpdateNeighborFromSlot(slot, n)) continue;
        FinishNeighborFromSlot(slot, n);
    }
    return true;
}

int32_t GameData::CreateAFamilyAddFamilyMember(Family* family, bool bIsPet)
{
    Neighborhood* const hood = GetNeighborhood();
    Neighbor* n = nullptr;
    // 0 tells the caller that no person was made; MakeSlotPerson then keeps the old neighbour.
    if (!hood || hood->AddNewCharacter(&n, bIsPet) != 0 || !n) return 0;
    hood->AddToFamily(n, family);
    n->SetNeighborPersonData(kPDMemberKind, kNewMemberKind);
    return n->GetGUID();
}

bool GameData::SaveVokDescriptionToNeighbor(Neighbor* neighbor, DovVokDescription& description)
{
    ObjSelector* const type = neighbor ? neighbor->GetSelector() : nullptr;
    if (!type) return false;
    // True means only that the type's own description was updated. A type without one is given a
    // copy, yet the result is false, just as it is without a type; UpdateNeighborFromSlot and
    // ReplaceVokData ignore the result.
    if (DovVokDescription* const own = type->GetVokDescription()) {
        own->CopyFrom(description);
        neighbor->SetVokType(own->GetVokType());
        return true;
    }
    type->SetVokDescription(new (std::nothrow) DovVokDescription(description));
    return false;
}

bool GameData::GotoXamMode(int32_t hudMode, int32_t lotNum, int32_t temp3)
{
    if (hudMode < 0 || hudMode > 13) return false;
    if (hudMode == 11) {
        UIDB::UIDBSetInt("INV_Mode", 1);
        UIDB::UIDBSetInt("INV_LotNumber", lotNum);
    } else {
        UIDB::UIDBSetInt("INV_Mode", 0);
    }
    UIDB::UIDBSetInt("ING_Mode", hudMode == 12 ? 1 : hudMode == 13 ? 2 : 0);
    // lotNum has two meanings: it is stored as the food id in every accepted mode, and in mode 11
    // also as the lot number.
    UIDB::UIDBSetInt("ING_FoodID", lotNum);
    if (hudMode == 12 || hudMode == 13) {
        INGTarget::SetRefrigeratorLevel(temp3);
        StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU_MIX_ING);
    }
    // No mode of the game's own reaches the shops, the cash machine or the
    // kennel; the developer switch "-xamroad" lends them modes 1 to 8.
    if (_pApp && _pApp->GetArg("-xamroad")) {
        using Flow = StateMachineFlow;
        // Modes 1 to 6 are added to the bakery's state, mode 1 giving the bakery itself and mode 6
        // the state five after it, so those six enum values must stay consecutive.
        if (hudMode >= 1 && hudMode <= 6)
            Flow::SetFlowRequest(Flow::eGameState(Flow::GAMESTATE_PLAZASHOP_BAKERY + hudMode - 1));
        else if (hudMode == 7)
            Flow::SetFlowRequest(Flow::GAMESTATE_PET_POINTS_CONVERSION);
        else if (hudMode == 8)
            Flow::SetFlowRequest(Flow::GAMESTATE_PET_KENNEL);
    }
    return true;
}

bool GameData::CustomUiMode(int32_t mode)
{
    // Other modes change nothing and still return true.
    switch (mode) {
    case 2: StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_GIVESOCIAL_INVENTORY); break;
    case 3: StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_INGAME_KEYBOARD); break;
    case 5: StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_CULTIVATABLE_INVENTORY); break;
    default: break;
    }
    return true;
}

int32_t GameData::SetBuildBuyPlayer(int32_t p)
{
    const int32_t previous = m_BuildBuyPlayer;
    // Accepts -1, 0 and 1; anything else, such as 2, is stored as -1. The former value is
    // returned, so a caller can put it back.
    m_BuildBuyPlayer = p >= -1 && p < 2 ? p : -1;
    return previous;
}

// Both colours are black: the console build kept one colour for both.
void GameData::SetBlackGraphicsBackgroundColor()
{
    if (_pGfx) _pGfx->SetBackgroundColor(EVec3(0.0f), 255, true);
}

void GameData::SetUglyGraphicsBackgroundColor()
{
    SetBlackGraphicsBackgroundColor();
}

uint32_t GameData::GetLocalizedVoks2Logo()
{
    switch (_quickdataman.GetCurrentLanguage()) {
    case 2: return 0xAFFB5C43;
    case 3: return 0x28693725;
    case 4: return 0xF59078E1;
    case 5: return 0x804D9B43;
    case 6: return 0x898E3E18;
    case 8: return 0xC861C99D;
    case 9: return 0xDD57E420;
    case 10: return 0x911F4E51;
    case 13: return 0xCBEF6A5A;
    case 15: return 0x31E05739;
    default: return kDefaultLogoID;
    }
}

void GameData::StageInitTiming(const float* times, int32_t count)
{
    m_stageCount = 0;
    // A null times leaves no stages, and entries beyond kMaxStages are dropped.
    for (int32_t i = 0; times && i < count && i < kMaxStages; ++i) m_stageExpected[m_stageCount++] = times[i];
    m_stageLongestFrame = 0.0f;
}

void GameData::StageStartFrame()
{
    m_stageFrameStart = QTimer::RealTime();
}

void GameData::StageEndFrame(const char*, int32_t, int32_t)
{
    // Measured from the last StageStartFrame, which must therefore come first in each frame.
    const float length = QTimer::RealTime() - m_stageFrameStart;
    if (length > m_stageLongestFrame) m_stageLongestFrame = length;
}

void GameData::StageEnd(const char*, const char*, bool bFinish)
{
    // Only the final stage switches interface updates and drawing back on, and it does so before
    // the loading screen is told to finish.
    if (!bFinish) return;
    EGlobal::SetUIUpdateEnable(true);
    EGlobal::SetUIDrawEnable(true);
    LoadingScreenStateMachine::LoadFinishing();
}

GameData::GameState GameData::GetGameState() { return GetGameData()->m_gameState; }
void GameData::SetGameState(GameState state) { GetGameData()->m_gameState = state; }
void GameData::SetInLevel(bool on) { GetGameData()->m_bInLevel = on; }
int32_t GameData::GetSelectedFamily() { return GetGameData()->m_selectedFamily; }
void GameData::SetSelectedFamily(int32_t family) { GetGameData()->m_selectedFamily = family; }
bool GameData::IsAuthorMode() { return GetGameData()->m_bAuthorMode; }
bool GameData::IsQuickFamilyCreation()
{
    return _pApp && _pApp->GetArg("-quickfamily") && !_pApp->GetArg("-dovscript");
}
void GameData::SetAuthorMode(bool on) { GetGameData()->m_bAuthorMode = on; }
bool GameData::IsBuildBuyMode() { return GetGameData()->m_bBuildBuyMode; }
void GameData::SetBuildBuyMode(bool on) { GetGameData()->m_bBuildBuyMode = on; }
int32_t GameData::GetInitialVokSelection() { return GetGameData()->m_initialVok; }
void GameData::SetInitialVokSelection(int32_t id) { GetGameData()->m_initialVok = id; }
EMemoryMeterWin* GameData::GetMemoryMeterWin() { return &GetGameData()->m_memoryMeterWin; }
Player* GameData::GetPlayer() { return &GetGameData()->m_player; }
FlashPiMenu* GameData::GetPlayerPiMenu() { return GetGameData()->m_player.GetPiMenu(); }
EVoksCam* GameData::GetPlayerCamera() { return GetGameData()->m_player.GetCamera(); }
Neighbor* GameData::GetPrimaryNeighbor() { return GetGameData()->m_player.GetPrimaryNeighbor(); }

void GameData::ResetForTest()
{
    GameData* const gd = GetGameData();
    // Deleted first, as the rebuilt object no longer knows the pointer.
    delete gd->m_pFamilyConstructData;
    // The object is rebuilt in its own static storage, so the pointer GetGameData returns stays
    // the same.
    std::destroy_at(gd);
    std::construct_at(gd);
}
