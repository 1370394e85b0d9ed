// The primitives through which trees work on the player's progress and
// possessions: goals, books, pages and tutorials (56), the crafting plans'
// events (47), a family's inventory (70) and the clothes a person wears
// (54); and the generic call's switch to the previous person. Inventories
// and goals are saved with the family and the neighbourhood, so an index the
// goal data or the inventory does not hold changes nothing: a missing item
// raises its error, an unknown id answers false.
#include "target/game/simulator/object/cXObject.h"

#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/Weather.h"

#include <iterator>

namespace {

// Most of these codes are shared despite the Goal in some names: a missing stack object, a
// non-person and a missing neighbour are raised by the plan, inventory or clothing primitives,
// while the goal primitive itself raises only kErrBadGoalType.
enum : int16_t {
    kErrBadOperand = 9,
    kErrNotWritable = 19,
    kErrGoalNoStackObject = 21,
    kErrBadCategory = 24,
    kErrGoalNotAPerson = 28,
    kErrNoObjectToAdd = 51,
    kErrGoalNoNeighbor = 56,
    kErrPlanNotificationZero = 106,
    kErrNoItem = 108,
    kErrBadGoalType = 110,
    kErrBadClothingLocation = 111,
    kErrBadClothingID = 112,
};


// The body part each of the ten clothing locations stands for.
constexpr int16_t kClothingLocationParts[] = {30, 31, 32, 33, 29, 34, 36, 35, 28, 27};
// Taken from the table so that the range check follows it when it grows. Valid locations are 0 to
// 9, and the parts are not in numeric order: location 3 is part 33, but location 4 is part 29.
constexpr int16_t kNumClothingLocations = int16_t(std::size(kClothingLocationParts));

// Where an inventory primitive finds its family: a neighbour without one
// answers false and changes nothing.
struct InventoryOwner {
    TreeReturnCode failure = kTrueComplete;
    InventoryItems* items = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- goals

TreeReturnCode cXObject::TryCompleteGoal(StackElem*, CompleteGoalParam p)
{
    // Old-style operands answer true before the type is looked at, so they can neither raise an
    // error nor touch the goal data.
    if (p.IsOldPrim()) return kTrueComplete;
    const int32_t t = p.type();
    // The raw number is checked before the cast to UnlockType, so the goal data is asked only
    // about these four types.
    if (t != IGoalUnlock::kUnlockTypeBook && t != IGoalUnlock::kUnlockTypePage && t != IGoalUnlock::kUnlockTypeGoal &&
        t != IGoalUnlock::kUnlockTypeTutorial)
        return RaiseError(kErrBadGoalType);
    const auto type = IGoalUnlock::UnlockType(t);
    IGoalUnlock* const goals = Globs::pNeighborhood ? &Globs::pNeighborhood->GetGoalAndUnlockData() : nullptr;
    if (!goals) return kFalseComplete;

    int16_t id = 0;
    if (InterpValue(p.goalOwner(), p.goalData(), nullptr, nullptr, &id, nullptr) != kTrueComplete) return kError;
    int16_t status = goals->GetStatus(type, id);
    // A status of -1 marks an id the goal data does not know. Leaving here keeps the switch from
    // writing a status for it and leaves temp 0 alone.
    if (status == -1) return kFalseComplete;

    const bool tutorial = type == IGoalUnlock::kUnlockTypeTutorial;
    const bool goal = type == IGoalUnlock::kUnlockTypeGoal;
    const bool bookOrPage = type == IGoalUnlock::kUnlockTypeBook || type == IGoalUnlock::kUnlockTypePage;
    // Status moves only forward. Operation 1 takes a book or page from 0 to 1, operation 2 takes a
    // goal from 0 or 1 to 2, and operation 3 takes a goal from 1 or 2, or a book or page from 1,
    // to 3. A goal still at 0 is therefore not completed by operation 3. A tutorial is granted by
    // either 2 or 3, and any other pairing just reports the current status.
    switch (p.operation()) {
        case 1:
            if (bookOrPage && status == 0) goals->SetStatus(type, id, 1);
            break;
        case 2:
            if (goal && (status == 0 || status == 1))
                goals->SetStatus(type, id, 2);
            else if (tutorial)
                goals->GrantUnlock(type, id);
            break;
        case 3:
            if ((goal && (status == 1 || status == 2)) || (bookOrPage && status == 1))
                goals->SetStatus(type, id, 3);
            else if (tutorial)
                goals->GrantUnlock(type, id);
            break;
        default:
            break;
    }
    // Read again because the switch may have changed it: temp 0 and the answer below both reflect
    // the status after the operation.
    status = goals->GetStatus(type, id);
    if (p.GetPutStatusInTemp0()) SetTemp(0, status);

    // Tutorials use a shorter scale: 1 is completed and 0 is open, where the other types use 3 and
    // 1. A tutorial at 0 thus satisfies both the locked and the open test.
    const bool completed = status == (tutorial ? 1 : 3);
    const bool open = status == (tutorial ? 0 : 1);
    // The flags are alternatives, and one match is enough. With none set the answer is false even
    // when the operation succeeded. For example, a page at 1 given operation 3 ends at 3 and
    // answers true only if the completed flag is set.
    return TreeAnswer((p.GetReturnTrueIfCompleted() && completed) || (p.GetReturnTrueIfLocked() && status == 0) ||
                  (p.GetReturnTrueIfOpen() && open) || (p.GetReturnTrueIfSatisfied() && goal && status == 2));
}

// ---------------------------------------------------------------- plans

TreeReturnCode cXObject::TryNotifyPlans(StackElem*, XPrimParam param)
{
    const NotifyPlansParam p = param.notifyPlansParam();
    cXObject* person = this;
    if (p.GetUseVokFromTemp()) {
        // A person named through temp 0 must exist, so a bad id is an error; without the flag, a
        // tree running on a non-person simply completes with nothing sent.
        person = GetObjectFromID(GetTemp(0));
        if (!person || !person->IsPerson()) return RaiseError(kErrGoalNotAPerson);
    } else if (!IsPerson()) {
        return kTrueComplete;
    }
    int16_t value = 0;
    if (InterpValue(p.GetLocationOwner(), p.GetLocationData(), nullptr, nullptr, &value, nullptr) != kTrueComplete)
        return RaiseError(kErrBadOperand);
    // Checked after the operand is read, so when both are bad the operand error is the one raised.
    if (p.notification() == 0) return RaiseError(kErrPlanNotificationZero);
    // Without a plan manager the notification is dropped and the tree still continues as true. The
    // cast holds because both branches above let only persons through.
    if (PlanManager* const plans = PlanManager::GetInstance())
        plans->SendNotification(p.notification(), value, static_cast<cXPerson*>(person));
    return kTrueComplete;
}

// ---------------------------------------------------------------- inventory

TreeReturnCode cXObject::TryFamilyInventory(StackElem* elem, XPrimParam param)
{
    const FamilyInventoryParam p = param.familyInventoryParam();
    // The same stack number is read as a neighbour id or as an object id, depending on the flag
    // below. It is 0 when there is no stack element.
    const int16_t stackID = elem ? elem->fObjectID : int16_t(0);
    Neighbor* neighbor = nullptr;
    if (p.GetUseNeigborIDsInventory()) {
        neighbor = Globs::pNeighborhood ? Globs::pNeighborhood->FindNeighborByID(stackID) : nullptr;
    } else {
        cXObject* const obj = GetObjectFromID(stackID);
        if (!obj) return RaiseError(kErrGoalNoStackObject);
        if (!obj->IsPerson()) return RaiseError(kErrGoalNotAPerson);
        neighbor = static_cast<cXPerson*>(obj)->GetNeighbor();
    }
    // Both paths meet here, so this one error covers a missing neighbourhood, an unknown neighbour
    // id and a person who has no neighbour.
    if (!neighbor) return RaiseError(kErrGoalNoNeighbor);
    Family* const family = neighbor->GetFamily();
    if (!family) return kFalseComplete;
    InventoryItems& inv = *family->GetInventory();

    // The operands are read only by the actions that use them, so an unused
    // one raises nothing.
    const uint8_t indexLoc = uint8_t(p.indexLocation());
    // Each location byte works in both directions: the lambdas below read from it, while the
    // reporting actions write their result to it. Action 2, for instance, leaves the index it
    // found in the place where action 1 can read it.
    const uint8_t valueLoc = uint8_t(p.valueLocation());
    const auto index = [&] { return GetValueFromShortOwnerCombo(indexLoc); };
    const auto value = [&] { return GetValueFromShortOwnerCombo(valueLoc); };
    const int32_t category = p.GetItemCategory();
    const int32_t guid = p.guid();
    const bool byInstance = p.GetFromInstanceID();

    switch (p.actionSelection()) {
        // Adds an item. With byInstance set, the index operand holds an object id, token id or
        // clothing id in place of the guid; it is not a position in the inventory as it is for the
        // other actions.
        case 0:
            switch (category) {
                case InventoryItem::kObject:
                case InventoryItem::kOwnable: {
                    const bool ownable = category == InventoryItem::kOwnable;
                    if (byInstance) {
                        cXObject* const obj = GetObjectFromID(index());
                        if (!obj) return RaiseError(kErrNoObjectToAdd);
                        return TreeAnswer(ownable ? inv.AddOwnableItem(obj) : inv.AddObjectItem(obj));
                    }
                    return TreeAnswer(ownable ? inv.AddOwnableItem(guid) : inv.AddObjectItem(guid));
                }
                case InventoryItem::kToken: {
                    const int16_t id = byInstance ? index() : int16_t(guid);
                    // Token and clothing adds answer true without looking at a result, unlike the
                    // object and ownable adds above, whose success becomes the tree's answer.
                    inv.AddTokenItem(id, value());
                    return kTrueComplete;
                }
                case InventoryItem::kClothing:
                    inv.AddClothingItem(byInstance ? index() : int16_t(guid));
                    return kTrueComplete;
                default:
                    return kTrueComplete;
            }
        case 1:
            // Removal by position. The test relies on kObject and kClothing being the ends of the
            // category range in the enum. The category only decides the amount: the value operand
            // for a token, one for anything else. The answer is true whatever RemoveItem does.
            if (byInstance && category >= InventoryItem::kObject && category <= InventoryItem::kClothing) {
                const int16_t i = index();
                inv.RemoveItem(i, category == InventoryItem::kToken ? value() : int16_t(1));
                return kTrueComplete;
            }
            switch (category) {
                case InventoryItem::kToken:
                    return TreeAnswer(inv.RemoveTokenItem(int16_t(guid), value()));
                case InventoryItem::kObject: {
                    if (!p.GetFromObjectID()) return TreeAnswer(inv.RemoveObjectItem(guid));
                    const cXObject* const obj = GetObjectFromID(index());
                    const InventoryItems* const tribe = InventoryItems::GetTribeInventory();
                    const int32_t i = obj && tribe ? tribe->GetObjectItemIndex(obj->GetGUID()) : -1;
                    if (i < 0) return kFalseComplete;
                    inv.RemoveItem(i, 1);
                    return kTrueComplete;
                }
                case InventoryItem::kOwnable:
                    // Ownable items are matched by the value operand together with the guid, here
                    // and in the search of action 2, so the value operand must be set even though
                    // no amount is involved.
                    return TreeAnswer(inv.RemoveOwnableItem(value(), uint32_t(guid)));
                case InventoryItem::kClothing:
                    return TreeAnswer(inv.RemoveClothingItem(int16_t(guid)));
                default:
                    return kTrueComplete;
            }
        case 2: {
            // Starting at -1 makes an unknown category look the same as an item that was not
            // found.
            int32_t i = -1;
            switch (category) {
                case InventoryItem::kToken:
                    i = inv.GetTokenItemIndex(int16_t(guid));
                    break;
                case InventoryItem::kObject:
                    i = inv.GetObjectItemIndex(guid);
                    break;
                case InventoryItem::kOwnable:
                    i = inv.GetOwnableItemIndex(value(), guid);
                    break;
                case InventoryItem::kClothing:
                    i = inv.GetClothingItemIndex(int16_t(guid));
                    break;
                default:
                    break;
            }
            // Written on failure too, so the tree's variable becomes -1 rather than keeping an old
            // index. Index 0 is a valid hit, hence the test for zero or more.
            SetValueInShortOwnerCombo(indexLoc, int16_t(i));
            return TreeAnswer(i >= 0);
        }
        case 3:
            SetValueInShortOwnerCombo(indexLoc, int16_t(inv.CountItems()));
            return kTrueComplete;
        case 11:
            SetValueInShortOwnerCombo(indexLoc, inv.GetNonTokenCount());
            return kTrueComplete;
        // Gives back the id held in the operands without consulting the inventory. Tokens and
        // clothing give the low 16 bits of the guid, so 0x00012345 yields 0x2345; objects and
        // ownables write 0. An unknown category raises its error before anything is written.
        case 13:
            if (category == InventoryItem::kObject || category == InventoryItem::kOwnable)
                SetValueInShortOwnerCombo(indexLoc, 0);
            else if (category == InventoryItem::kToken || category == InventoryItem::kClothing)
                SetValueInShortOwnerCombo(indexLoc, int16_t(guid & 0xFFFF));
            else
                return RaiseError(kErrBadCategory);
            return kTrueComplete;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 12: {
            // Every item action raises the same error for an index without an
            // item: the attribute ones would otherwise read through nothing.
            InventoryItem* const item = inv.GetItem(index());
            if (!item) return RaiseError(kErrNoItem);
            switch (p.actionSelection()) {
                case 4:
                    // The value operand is the attribute to add; the next four actions use that
                    // operand as the destination instead.
                    item->AddAtribute(value());
                    break;
                case 5:
                    // Temp 0 selects the attribute, both here and in action 12, which writes it
                    // from the value operand.
                    SetValueInShortOwnerCombo(valueLoc, item->GetAttribute(GetTemp(0)));
                    break;
                case 6:
                    SetValueInShortOwnerCombo(valueLoc, int16_t(item->GetNumAttributes()));
                    break;
                case 7:
                    SetValueInShortOwnerCombo(valueLoc, item->GetOwnerID());
                    break;
                case 8:
                    SetValueInShortOwnerCombo(valueLoc, item->GetCategory());
                    break;
                case 9:
                    SetValueInShortOwnerCombo(valueLoc, item->GetCount());
                    break;
                case 10:
                    // Only the low byte of the guid counts, and it is signed: 0xFF becomes -1.
                    item->SetStatusText(int8_t(guid & 0xFF));
                    break;
                // This can only be action 12, since the outer labels admit nothing else beyond 4
                // to 10.
                default:
                    item->SetAttribute(GetTemp(0), value());
                    break;
            }
            return kTrueComplete;
        }
        default:
            return kTrueComplete;
    }
}

// ---------------------------------------------------------------- clothing

TreeReturnCode cXObject::TryManageClothing(StackElem* elem, XPrimParam param)
{
    const ManageClothingParam p = param.manageClothingParam();
    cXObject* const obj = GetObjectFromID(elem ? elem->fObjectID : int16_t(0));
    if (!obj) return RaiseError(kErrGoalNoStackObject);
    if (!obj->IsPerson()) return RaiseError(kErrGoalNotAPerson);
    cXPerson* const person = static_cast<cXPerson*>(obj);
    Neighbor* const neighbor = person->GetNeighbor();
    if (!neighbor) return RaiseError(kErrGoalNoNeighbor);
    Family* const family = neighbor->GetFamily();
    if (!family) return kFalseComplete;
    InventoryItems& inv = *family->GetInventory();
    // The neighbour id is what the inventory calls below use to tell whose clothes are meant, as
    // the inventory belongs to the whole family.
    const int16_t n = person->GetNeighborID();

    // This operand changes meaning with the operation: a clothing location for 0, 2, 3 and 4, a
    // number passed along with the damage for 1, and a clothing id for 5 and 6. That is why a
    // value outside the table is not rejected here but in the cases that need a location.
    int16_t location = 0;
    if (InterpValue(p.locationOwner(), p.locationData(), nullptr, nullptr, &location, nullptr) != kTrueComplete)
        return RaiseError(kErrBadOperand);
    const bool locationValid = location >= 0 && location < kNumClothingLocations;
    // Part 0 is only a filler that keeps the table from being read out of range; the cases that
    // use part check locationValid first.
    const eBodyPart part = locationValid ? eBodyPart(kClothingLocationParts[location]) : eBodyPart(0);
    // The value operand as a place to write to.
    OperandRef ref;
    const auto resolveValue = [&] {
        return InterpValue(p.valueOwner(), p.valueData(), &ref, nullptr, nullptr, nullptr) == kTrueComplete;
    };

    switch (p.operation()) {
        case 0: {
            if (!locationValid) return RaiseError(kErrBadClothingLocation);
            if (!resolveValue()) return RaiseError(kErrBadOperand);
            if (ref.IsNull()) return RaiseError(kErrNotWritable);
            // Wearing nothing at that part is not an error: 0 is written as the id, and the result
            // of the write becomes the primitive's answer.
            const ClothingItem* const worn = inv.GetClothingItem(n, part);
            return InterpWriteValue(p.valueOwner(), p.valueData(), &ref, worn ? worn->GetID() : int16_t(0));
        }
        case 1: {
            int16_t amount = 0;
            if (InterpValue(p.valueOwner(), p.valueData(), nullptr, nullptr, &amount, nullptr) != kTrueComplete)
                return RaiseError(kErrBadOperand);
            Weather::DamageEvent damage;
            damage.nAmount[0] = amount;
            // The location goes in as the tree gave it, neither checked against the table nor
            // turned into a body part.
            damage.nAmount[1] = location;
            person->ApplyDamage(damage, 1);
            return kTrueComplete;
        }
        case 2:
            if (!locationValid) return RaiseError(kErrBadClothingLocation);
            return TreeAnswer(inv.IsClothingDamaged(n, part));
        case 3:
            // Has to come before the range check, which would reject -1. It repairs the clothing
            // of the family's inventory, not just this person's.
            if (location == -1) {
                inv.RepairAllClothingItemsToFull();
                return kTrueComplete;
            }
            if (!locationValid) return RaiseError(kErrBadClothingLocation);
            inv.RepairClothingItem(n, part);
            return kTrueComplete;
        case 4:
            if (!locationValid) return RaiseError(kErrBadClothingLocation);
            if (!resolveValue()) return RaiseError(kErrBadOperand);
            return InterpWriteValue(p.valueOwner(), p.valueData(), &ref, 0);
        case 5: {
            // Clothing ids start at 1, matching the 0 that operation 0 writes for nothing worn.
            if (location < 1) return RaiseError(kErrBadClothingID);
            ClothingItem* const item = inv.GetChoosableClothingItemByID(location, n, person->IsMale());
            if (!item) return kFalseComplete;
            // An item that already has this person as owner counts as success and is not put on a
            // second time.
            if (item->GetOwnerID() == n) return kTrueComplete;
            return TreeAnswer(inv.PutOnClothingItem(n, item));
        }
        case 6:
            if (location < 1) return RaiseError(kErrBadClothingID);
            if (!resolveValue()) return RaiseError(kErrBadOperand);
            return InterpWriteValue(p.valueOwner(), p.valueData(), &ref, int16_t(inv.GetClothingCount(location)));
        // An unknown operation answers true, but only after the person, family and location
        // operand have passed the checks above.
        default:
            return kTrueComplete;
    }
}

// ---------------------------------------------------------------- selection

void cXObject::ChangeSelectedVokL()
{
    // The selection must change first, because the camera centres on whoever is selected when it
    // is called. Without a player camera only the selection changes.
    EGlobal::ReverseSelectedPerson();
    if (EVoksCam* const camera = GameData::GetPlayerCamera()) camera->CenterOnSelectedVok();
}
