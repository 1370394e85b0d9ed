// The screens' view of the player's family: its inventory and pet points,
// the selected person, the neighbourhood's goals and unlocks, and the
// action menu that offers the objects the grab tool could pick up.
#include "target/game/ui/core/UISimulatorSupport.h"

#include "common/engine/resource/ERShader.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/ShaderForObject.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"

namespace {

// Hunger; at or below this the person is about to starve.
constexpr int32_t kHungerMotive = 7;
constexpr float kDeathImminentMotive = -98.0f;

// Null without a heads-up display or when it has no menu; both callers below then answer false and
// touch nothing.
ActionMenu* HUDActionMenu()
{
    H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    return hud ? hud->m_pActionMenu : nullptr;
}

}  // namespace

InventoryItems* UISimulatorSupport::GetInventoryFromCurrentFamily() { return InventoryItems::GetTribeInventory(); }

// GetStatRef hands back a pointer, through which the new total is written in place. Without a
// neighbourhood, a selected family or the statistic, the points go unrecorded and the caller is
// not told.
void UISimulatorSupport::RecordPetPointsSpent(int32_t points)
{
    Neighborhood* const hood = GetNeighborhood();
    Family* const family = hood ? hood->GetFamily(GameData::GetSelectedFamily()) : nullptr;
    int16_t* spent = nullptr;
    if (family && family->GetStatRef(kPetPointsSpentStat, &spent)) *spent = int16_t(*spent + points);
}

bool UISimulatorSupport::SelectedVokIsPet()
{
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    return person && person->IsPet();
}

IGoalUnlock* UISimulatorSupport::GetUnlockManagerFromFamily()
{
    Neighborhood* const hood = GetNeighborhood();
    return hood ? &hood->GetGoalAndUnlockData() : nullptr;
}

bool UISimulatorSupport::IsBookUnlocked(int32_t book)
{
    const IGoalUnlock* const goals = GetUnlockManagerFromFamily();
    return goals && goals->IsUnlocked(book, -1, -1);
}

// Asks for books 0 to 5 in turn and stops at the first one unlocked; without a neighbourhood the
// result is false.
bool UISimulatorSupport::IsAnyBookUnlocked()
{
    constexpr int32_t kLastGoalBook = 5;
    for (int32_t book = 0; book <= kLastGoalBook; ++book)
        if (IsBookUnlocked(book)) return true;
    return false;
}

bool UISimulatorSupport::IsPageUnlocked(int32_t book, int32_t page)
{
    const IGoalUnlock* const goals = GetUnlockManagerFromFamily();
    return goals && goals->IsUnlocked(book, page, -1);
}

// Answers 1 for completed, 0 for in use but not completed, and -1 also when there is no
// neighbourhood. As -1 counts as true in a condition, compare the result with 1 rather than
// testing it bare.
int32_t UISimulatorSupport::GetGoalState(int32_t book, int32_t page, int32_t goal)
{
    const IGoalUnlock* const goals = GetUnlockManagerFromFamily();
    if (!goals || !goals->IsUsed(book, page, goal)) return -1;
    return goals->IsCompleted(book, page, goal) ? 1 : 0;
}

bool UISimulatorSupport::IsMotiveUnlocked(int32_t motive)
{
    const IGoalUnlock* const goals = GetUnlockManagerFromFamily();
    return goals && goals->IsMotiveUnlocked(motive);
}

// With nobody selected the answer depends on author mode alone: false in it, true outside it. With
// a person, a hunger of -98 already counts and -97.5 does not.
bool UISimulatorSupport::IsDeathImminentOrNoVok()
{
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!person) return !GameData::IsAuthorMode();
    return person->GetMotive(kHungerMotive) <= kDeathImminentMotive;
}

bool UISimulatorSupport::CreateGrabObjectMenu(const TNodeList<cXObject*>& objects)
{
    ActionMenu* const menu = HUDActionMenu();
    // Both checks come before the menu is closed, so an empty list leaves a menu already up as it
    // was.
    if (objects.IsEmpty() || !menu) return false;
    menu->CloseMenu(false);
    for (ENodeList::Iterator it = objects.Head(); it; it = ENodeList::Next(it)) {
        cXObject* const object = TNodeList<cXObject*>::GetData(it);
        // Made null for each object, so that the release below applies only to a shader handed out
        // for this one, not to the previous object's a second time.
        ERShader* shader = nullptr;
        const uint32_t icon = GetShaderForObject(object, &shader);
        menu->AddMenuItem(object, nullptr, GetObjectMenuName(object), icon, shader, false);
        if (shader) shader->DelRef();
    }
    menu->ShowMenu(false);
    return true;
}

bool UISimulatorSupport::ClearActionMenu()
{
    ActionMenu* const menu = HUDActionMenu();
    if (!menu) return false;
    menu->CloseMenu(false);
    return true;
}
