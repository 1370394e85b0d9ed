// The hub's selection of the player's person and the switching between
// people: forwards through the families of the neighbourhood and back,
// each family's members in order. Only people on the lot who are their own
// leaders, not bound by a tree and selectable by the player take the
// selection.
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/ui/targets/H2DTarget.h"

namespace {

constexpr int32_t kSelectionHilite = 0x2;
constexpr int32_t kLeaderField = 11;
constexpr int32_t kHiddenField = 34;
constexpr uint32_t kNotSelectableFlag = 0x40;

// The member's person on the lot who could take the selection from sel;
// null for anyone else.
cXPerson* CandidateAt(ObjectModule* module, Family* family, int32_t index, const cXPerson* sel)
{
    const FamilyMember* const member = family->GetIndexedMember(index);
    cXPerson* const person = member ? module->GetPersonByGUID(member->fGUID) : nullptr;
    if (!person || person->GetData(kLeaderField) != person->GetID() || person == sel) return nullptr;
    return person->GetMiscFlag(kNotSelectableFlag) ? nullptr : person;
}

// Where a search for the next or previous person starts: the first family
// holding the person and its member index, else family 0 before its first
// member.
struct SearchStart {
    int32_t family = 0;
    int32_t member = -1;
};

SearchStart FindSearchStart(ObjectModule* module, const Neighborhood& hood, const cXPerson* person)
{
    for (int32_t i = 0; person && i < hood.GetNumFamilies(); ++i) {
        const int32_t member = EGlobal::GetFamilyIndexOfPerson(module, hood.GetFamilyByIndex(i), person);
        if (member >= 0) return {i, member};
    }
    return {};
}

// The neighbourhood when the player may switch people now; null otherwise.
Neighborhood* SwitchingHood()
{
    const ObjectModule* const module = GetObjectModule();
    if (!module || !module->IsSelectionSwitchingAllowed()) return nullptr;
    return GetNeighborhood();
}

}  // namespace

void EGlobal::SetSelectedPerson(cXPerson* newSelection)
{
    EGlobal* const hub = GetULMGlobals();
    cSimulator* const sim = GetSimulator();
    if (!newSelection) {
        hub->_pSelectedVok = nullptr;
        if (sim) sim->SetGlobal(cSimulator::kGlobalSelectedPerson, 0);
        return;
    }
    if (newSelection == hub->_pSelectedVok) return;

    if (cXPerson* const old = hub->_pSelectedVok) {
        old->SetHilite(old->GetHilite() & ~kSelectionHilite);
        if (SAnimator2* const animator = old->GetSAnimator()) animator->SetPlayerControl(false);
    }
    hub->_pSelectedVok = newSelection;
    newSelection->SetHilite(newSelection->GetHilite() | kSelectionHilite);
    SAnimator2* const animator = newSelection->GetSAnimator();
    if (animator) animator->SetPlayerControl(true);
    if (EVok* const drawable = newSelection->GetEVok()) drawable->GrabHalomark(drawable);
    if (animator) animator->ResetAwarenessManager();
    if (H2DTarget* const hud = GetGameData()->m_pH2DTarget) hud->SelectedPersonChanged(newSelection);

    if (sim) sim->SetGlobal(cSimulator::kGlobalSelectedPerson, newSelection->GetID());
    if (Neighborhood* const hood = GetNeighborhood())
        hood->SetNeighborhoodVar(Neighborhood::kVarPrimaryNeighbor, newSelection->GetNeighborID());
}

bool EGlobal::IsPlayerInSocialMode(int32_t /*player*/)
{
    const cXPerson* const selected = GetSelectedPerson();
    return selected && selected->IsInSocialMode();
}

int32_t EGlobal::GetFamilyIndexOfPerson(ObjectModule* module, Family* family, const cXPerson* person)
{
    if (!person || !module || !family) return -1;
    for (int32_t i = 0; i < family->CountMembers(); ++i) {
        const FamilyMember* const member = family->GetIndexedMember(i);
        if (member && module->GetPersonByGUID(member->fGUID) == person) return i;
    }
    return -1;
}

cXPerson* EGlobal::FindNextInFamily(Family* family, int32_t startIndex, cXPerson* sel, bool includeAtWork)
{
    ObjectModule* const module = GetObjectModule();
    if (!family || !module) return nullptr;
    for (int32_t i = startIndex + 1; i < family->CountMembers(); ++i) {
        cXPerson* const person = CandidateAt(module, family, i, sel);
        if (!person) continue;
        if (person->IsSelectableByPlayer() || (includeAtWork && !person->IsInWorld())) return person;
    }
    return nullptr;
}

// With no family at all there is nothing to search: the count of families
// is the modulus of the walk.
cXPerson* EGlobal::FindNextSelectablePerson(cXPerson* sel, bool includeAtWork)
{
    const Neighborhood* const hood = SwitchingHood();
    const int32_t n = hood ? hood->GetNumFamilies() : 0;
    if (n <= 0) return nullptr;
    const SearchStart start = FindSearchStart(GetObjectModule(), *hood, sel);
    if (cXPerson* const found = FindNextInFamily(hood->GetFamilyByIndex(start.family), start.member, sel, includeAtWork))
        return found;
    for (int32_t j = 1; j <= n; ++j) {
        if (cXPerson* const found =
                FindNextInFamily(hood->GetFamilyByIndex((start.family + j) % n), -1, sel, includeAtWork))
            return found;
    }
    return nullptr;
}

void EGlobal::AdvanceSelectedPerson()
{
    if (cXPerson* const next = FindNextSelectablePerson(GetSelectedPerson(), false)) SetSelectedPerson(next);
}

bool EGlobal::SelectPrevInFamily(Family* family, int32_t startIndex)
{
    ObjectModule* const module = GetObjectModule();
    if (!family || !module) return false;
    const int32_t from = startIndex == -1 ? family->CountMembers() - 1 : startIndex - 1;
    const cXPerson* const selected = GetSelectedPerson();
    for (int32_t i = from; i >= 0; --i) {
        cXPerson* const person = CandidateAt(module, family, i, selected);
        if (!person || !person->IsInWorld() || person->GetData(kHiddenField) != 0 || !person->IsSelectableByPlayer())
            continue;
        SetSelectedPerson(person);
        return true;
    }
    return false;
}

// When every family fails, selecting the same person again changes
// nothing, so nothing is done.
void EGlobal::ReverseSelectedPerson()
{
    const Neighborhood* const hood = SwitchingHood();
    const int32_t n = hood ? hood->GetNumFamilies() : 0;
    if (n <= 0) return;
    const SearchStart start = FindSearchStart(GetObjectModule(), *hood, GetSelectedPerson());
    if (SelectPrevInFamily(hood->GetFamilyByIndex(start.family), start.member)) return;
    for (int32_t j = 1; j <= n; ++j)
        if (SelectPrevInFamily(hood->GetFamilyByIndex((n + start.family - j) % n), -1)) return;
}
