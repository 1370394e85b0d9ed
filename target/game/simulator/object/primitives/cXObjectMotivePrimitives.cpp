// The primitives through which trees change the world's slow state:
// relationship values between people and objects (24, 26), a person's five
// neediest motives (33), the motive rates an object pushes as a passive
// influence (29), room light and the weather (52), memories (63) and the
// object's entry in the passive-influence map (65).
//
// Relationship values are signed 32-bit in their stores and 16-bit in trees,
// so every read is cut to 16 bits. A person's relationships to people always
// live in its neighbour record, whichever form the tree asked for.
#include "target/game/hub/GameData.h"
#include "target/game/simulator/object/cXObject.h"

#include "common/base/core/Numeric.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/PassiveInfluenceSystem.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/utility/WorldCoordinates.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/weather/WeatherManager.h"

#include <algorithm>
#include <array>

namespace {

// Codes for RaiseError when a node's operands or parties are unusable. A relationship value that
// does not exist, or a negative room, is no error: those end in kFalseComplete.
enum : int16_t {
    kErrBadTempIndex = 2,
    kErrBadStackVar = 8,
    kErrNotAPersonToSearch = 10,
    kErrBadRoomParameter = 13,
    kErrMotiveNoStorage = 19,
    kErrBadMemory = 20,
    kErrNoParty = 21,
    kErrMotiveBadMotive = 26,
    kErrMotiveNotAPerson = 28,
    kErrUnknownRoom = 40,
    kErrMotiveBadLocal = 52,
    kErrMotiveNoNeighbor = 56,
    kErrRelationshipVarRefused = 86,
    kErrPetPairRefused = 91,
    kErrPetNotAPerson = 92,
};

// The neighbour store's value 2 is kept by the neighbourhood itself.
constexpr int32_t kNeighborReservedVar = 2;

// Bounds a memory twice over in TryMemory: both its number and the amount stored in it must lie in
// 0 to 7.
constexpr int32_t kMaxMemory = 7;
constexpr int32_t kDominantMemoryKinds = 7;
// Cap on the size a tree may ask for. The size is narrowed to int8_t when it is handed on, so a
// large one such as 300 must be cut to 32 first or it would wrap.
constexpr int32_t kMaxPassiveSize = 32;
// The target area that makes primitive 65 take the object out of the map instead of adding it.
constexpr uint8_t kRemoveFromMap = 5;
// Trees hold whole numbers, so light scales come in 512ths: 512 gives 1.0 and 256 gives 0.5.
constexpr float kIntensityUnit = 0.001953125f;  // 1/512
constexpr float kLevelScale = 1000.0f;
constexpr float kMinutesPerHour = 60.0f;
constexpr float kTicksPerMinute = 30.0f;

// A missing neighbourhood and an unknown id both give null, so callers need a single test.
Neighbor* NeighborByID(int32_t id)
{
    Neighborhood* const hood = GetNeighborhood();
    return hood ? hood->FindNeighborByID(id) : nullptr;
}

// The pair's ids, owner first; false for a pair that names none.
bool PairIDs(int32_t pair, int32_t me, int32_t stack, int32_t third, int32_t& owner, int32_t& other)
{
    // Read the two tables as columns: pair 0 is me to the stack object, 1 the stack object to me,
    // 2 the stack object to the third party, 3 the third party to the stack object.
    const int32_t owners[] = {me, stack, stack, third};
    const int32_t others[] = {stack, me, third, stack};
    // A refused pair leaves both outputs as the caller set them.
    if (pair < 0 || pair > 3) return false;
    owner = owners[pair];
    other = others[pair];
    return true;
}

// Both relationship primitives: the value exists, or the store is
// grown to hold it. False when it exists, else true with the primitive's
// result.
bool MissingValue(const cXObject::RelationshipStore& t, int32_t index, bool create, TreeReturnCode& result)
{
    // A negative value number names nothing: it is missing and cannot be made.
    if (index >= 0 && t.store && t.store->GetArraySize(t.key) > index) return false;
    // Without the create option a missing value ends the primitive as false, and the store is left
    // as it was.
    if (!create) {
        result = kFalseComplete;
        return true;
    }
    // The size is a count, so value number 4 needs a size of 5. The size is then read again,
    // because only a store that really grew may be used. If it did not, the primitive completes
    // true with nothing read or written.
    if (index >= 0 && t.store) t.store->SetArraySize(t.key, index + 1);
    if (index >= 0 && t.store && t.store->GetArraySize(t.key) > index) return false;
    result = kTrueComplete;
    return true;
}

// The motives Find5WorstMotives ranks, before the species' last entry.
constexpr std::array<int32_t, 8> kWorstMotiveTable = {5, 6, 7, 8, 9, 14, 15, 13};

}  // namespace

// Accepts 5 to 10, 12, 14 and 15. Note that 11 and 13 are refused, although 13 can be ranked by
// Find5WorstMotives. TrySetMotiveDelta relies on this test before it narrows the motive number to
// 8 bits.
bool cXObject::MotiveTakesDeltas(int32_t motive)
{
    return (motive >= 5 && motive <= 10) || motive == 12 || motive == 14 || motive == 15;
}

// Turns a pair into the store that holds the value and the key to look it up by. There are three
// routes: neighbour ids to the owner's record, two people to the owner's record, and all other
// pairs to the owner's object matrix. The store in t may be used only after kTrueComplete, as the
// other returns are raised errors, and MissingValue still has to find the value in it.
TreeReturnCode cXObject::RelationshipTarget(StackElem* elem, int32_t pair, int32_t third, bool useNeighbors,
                                            int32_t valueNumber, bool refuseReserved, bool doSet, RelationshipStore& t)
{
    ObjectModule* const module = GetObjectModule();
    if (useNeighbors) {
        // Pairs 0 and 1 include this object, which must then have a neighbour id. Pairs 2 and 3 do
        // not, so a plain object may run them, and the 0 used for its own id is never picked.
        if ((pair == 0 || pair == 1) && !IsPerson()) return RaiseError(kErrMotiveNotAPerson);
        const int32_t me = IsPerson() ? GetPerson()->GetNeighborID() : 0;
        int32_t ownerID = 0, otherID = 0;
        // In this mode the stack object id and the third party are taken as neighbour ids, not as
        // object ids.
        if (!PairIDs(pair, me, elem->fObjectID, third, ownerID, otherID)) return RaiseError(kErrNoParty);
        Neighbor* const owner = NeighborByID(ownerID);
        Neighbor* const other = NeighborByID(otherID);
        if (!owner || !other) return RaiseError(kErrNoParty);
        // Only TryRelationship2 asks for this refusal. The parties are resolved first, so a
        // missing party is reported ahead of a refused value.
        if (refuseReserved && valueNumber == kNeighborReservedVar) return RaiseError(kErrRelationshipVarRefused);
        t = {owner->GetRelations(), other->GetID()};
        // The module is told before anyone has checked that the value exists, so it also hears of
        // accesses that end with the value missing.
        if (module) module->RelationshipAccessed(owner, other, valueNumber, doSet);
        return kTrueComplete;
    }
    int32_t ownerID = 0, otherID = 0;
    if (!PairIDs(pair, fID, elem->fObjectID, third, ownerID, otherID)) return RaiseError(kErrNoParty);
    cXObject* const owner = GetObjectFromID(int16_t(ownerID));
    cXObject* const other = GetObjectFromID(int16_t(otherID));
    if (!owner || !other) return RaiseError(kErrNoParty);
    // Both must be people to use the neighbour record. A person paired with an object goes to the
    // object matrix below.
    if (owner->IsPerson() && other->IsPerson()) {
        Neighbor* const ownerRecord = owner->GetPerson()->GetNeighbor();
        Neighbor* const otherRecord = other->GetPerson()->GetNeighbor();
        // The store belongs to the owner, so only the owner's record is required. If the other
        // person has none, the key still comes from the person and just the notice to the module
        // is skipped.
        if (!ownerRecord) return RaiseError(kErrNoParty);
        if (refuseReserved && valueNumber == kNeighborReservedVar) return RaiseError(kErrRelationshipVarRefused);
        t = {ownerRecord->GetRelations(), other->GetPerson()->GetNeighborID()};
        if (module && otherRecord) module->RelationshipAccessed(ownerRecord, otherRecord, valueNumber, doSet);
        return kTrueComplete;
    }
    // Here the key is the other party's object id, where the routes above use a neighbour id. The
    // two kinds of key must not be mixed in one store.
    t = {owner->GetRelMatrix(), other->GetID()};
    if (module) module->RelationshipAccessed(owner, other, valueNumber, doSet);
    return kTrueComplete;
}

// Copies a relationship value to or from one of the node's stack parameters. The steps run in
// order: find the store, make sure the value exists, then check the parameter. A missing value
// without the create option therefore ends as false even if the parameter number is bad.
TreeReturnCode cXObject::TryRelationship(StackElem* elem, XPrimParam param)
{
    const RelationshipParam p = param.relationship();
    int16_t* const params = elem->GetParams();
    // The third party comes from parameter 0, or is 0 when the tree has no parameters. PairIDs
    // uses it only for pairs 2 and 3.
    const int32_t third = elem->fNumParams > 0 ? params[0] : 0;
    RelationshipStore t;
    const TreeReturnCode found = RelationshipTarget(elem, p.whoseRelationship(), third, p.GetUseNeighbors(), p.index(),
                                                    false, p.doSet() != 0, t);
    if (found != kTrueComplete) return found;
    TreeReturnCode result = kTrueComplete;
    if (MissingValue(t, p.index(), p.GetCreate(), result)) return result;
    const int32_t var = p.stackVar();
    if (var < 0 || var >= elem->fNumParams) return RaiseError(kErrBadStackVar);
    if (p.doSet())
        t.store->SetValue(t.key, p.index(), params[var]);
    else
        params[var] = int16_t(t.store->GetValue(t.key, p.index()));
    return kTrueComplete;
}

// Like TryRelationship, but the other side of the copy is an operand resolved by InterpValue, the
// neighbours' reserved value is refused, pet ownership has its own key, and a change for the
// selected person reaches the HUD.
TreeReturnCode cXObject::TryRelationship2(StackElem* elem, XPrimParam param)
{
    const Relationship2Param p = param.relationship2();
    const int32_t pair = p.whichRel();
    int32_t third = 0;
    // The local is checked only when the pair uses it, so pairs 0 and 1 may carry an arbitrary
    // local number.
    if (pair == 2 || pair == 3) {
        if (p.localForObject() >= elem->fNumLocalVars) return RaiseError(kErrMotiveBadLocal);
        third = elem->GetLocals()[p.localForObject()];
    }

    RelationshipStore t;
    // Ownership mixes the two schemes: the value sits in the owner's object matrix but is keyed by
    // the other party's neighbour id. RelationshipTarget cannot give that combination, so the
    // store is built here.
    if (p.GetPetOwnership()) {
        int32_t ownerID = 0, otherID = 0;
        if (!PairIDs(pair, fID, elem->fObjectID, third, ownerID, otherID)) return RaiseError(kErrNoParty);
        // Pair 1 makes the other party this object's own object id, which cannot be looked up as a
        // neighbour id below.
        if (pair == 1 && p.GetUseNeighbors()) return RaiseError(kErrPetPairRefused);
        cXObject* const owner = GetObjectFromID(int16_t(ownerID));
        const Neighbor* otherRecord = nullptr;
        if (p.GetUseNeighbors()) {
            otherRecord = NeighborByID(otherID);
        } else {
            // The pet's owner is never me in pair 1: there is no person to key by.
            cXObject* const other = pair == 1 ? nullptr : GetObjectFromID(int16_t(otherID));
            if (!other || !other->IsPerson()) return RaiseError(kErrPetNotAPerson);
            otherRecord = other->GetPerson()->GetNeighbor();
        }
        if (!owner || !otherRecord) return RaiseError(kErrNoParty);
        t = {owner->GetRelMatrix(), otherRecord->GetID()};
    } else {
        const TreeReturnCode found =
            RelationshipTarget(elem, pair, third, p.GetUseNeighbors(), p.whichVar(), true, p.GetAssign(), t);
        if (found != kTrueComplete) return found;
    }

    TreeReturnCode result = kTrueComplete;
    // The value must exist before the operand is touched; past this point t.store is not null and
    // holds the value number.
    if (MissingValue(t, p.whichVar(), p.GetCreate(), result)) return result;

    OperandRef ref;
    int16_t value = 0;
    // One call gives both things the operand can be: its present value, which an assignment
    // stores, and a reference to where it lives, which a read writes to.
    if (InterpValue(p.owner(), p.data(), &ref, nullptr, &value, nullptr) == kError) return kError;
    if (!p.GetAssign()) {
        // A read needs somewhere to put its result. An assignment does not, so a null reference is
        // refused only here.
        if (ref.IsNull()) return RaiseError(kErrMotiveNoStorage);
        if (InterpWriteValue(p.owner(), p.data(), &ref, int16_t(t.store->GetValue(t.key, p.whichVar()))) == kError)
            return kError;
        return kTrueComplete;
    }
    // The old value is taken before the write because the HUD is told the difference: going from
    // 40 to 55 reports 15. When the old value is 0 nothing is reported.
    const int16_t old = int16_t(t.store->GetValue(t.key, p.whichVar()));
    t.store->SetValue(t.key, p.whichVar(), value);
    const cXPerson* const selected = EGlobal::GetSelectedPerson();
    H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    // Relations are a neighbour's: a selected person's store is its record's.
    if (selected && selected->GetNeighbor() && t.store == selected->GetNeighbor()->GetRelations() && hud && old != 0)
        hud->RelationshipChangeOccured(int32_t(value) - old);
    return kTrueComplete;
}

// Ranks eight motives of one person, lowest value first, and leaves the numbers of the first five
// in temps 0 to 4, overwriting what was there.
TreeReturnCode cXObject::TryFind5WorstMotives(StackElem* elem, XPrimParam param)
{
    const uint16_t who = param.find5WorstMotives().whoToSearch();
    // 1 searches the stack object and 2 names nobody, which raises the error below; other values
    // search this object.
    cXObject* const obj = who == 1 ? GetObjectFromID(elem->fObjectID) : who == 2 ? nullptr : this;
    if (!obj || !obj->IsPerson()) return RaiseError(kErrNotAPersonToSearch);
    cXPerson* const person = obj->GetPerson();

    // Copied because both the species change and the sort alter the table. The last entry stays 13
    // unless the person is a cat, which ranks 10, or a dog, which ranks 12.
    std::array<int32_t, kWorstMotiveTable.size()> table = kWorstMotiveTable;
    const int32_t species = person->GetVokType();
    if (species == cXPerson::kCat) table.back() = 10;
    if (species == cXPerson::kLargeDog || species == cXPerson::kSmallDog) table.back() = 12;

    // Motive 0's address serves as the base of an array indexed by motive number, so the motives
    // must lie side by side in that order.
    const float* const motives = person->GetMotiveRef(0);
    // A stable sort keeps the result repeatable: if motives 5 and 7 are equal, 5 stays ahead
    // because the table lists it first.
    std::stable_sort(table.begin(), table.end(), [motives](int32_t a, int32_t b) { return motives[a] < motives[b]; });
    for (int32_t i = 0; i < 5; ++i) SetTemp(i, int16_t(table[size_t(i)]));
    return kTrueComplete;
}

// Sets or clears the motive rates that an object gives off as a passive influence. Without a
// simulator or its influence system the node still checks its operands and completes true.
TreeReturnCode cXObject::TrySetMotiveDelta(StackElem* elem, XPrimParam param)
{
    const SetMotiveDeltaParam p = param.setMotiveDelta();
    // Nothing would handle a plain motive delta on an object, and the node
    // would run again every tick: fail as a person primitive on an object.
    if (!p.IsInfluence()) return RaiseError(kTreeErrNoHandler);
    cXObject* const target = p.IsInfluenceOnMe() ? this : GetObjectFromID(elem->fObjectID);
    cSimulator* const sim = GetSimulator();
    PassiveInfluenceSystem* const pis = sim ? sim->GetPassiveInfluenceSystem() : nullptr;
    // Clearing is handled first, so a clearing node needs neither a valid motive number nor usable
    // operands.
    if (p.GetClearAll()) {
        if (pis) pis->ClearInfluenceMotiveDeltas(target);
        return kTrueComplete;
    }
    const int32_t motive = p.motiveNum();
    if (!MotiveTakesDeltas(motive)) return RaiseError(kErrMotiveBadMotive);
    int16_t delta = 0;
    int16_t limit = 0;
    if (InterpValue(p.deltaOwner(), p.deltaData(), nullptr, nullptr, &delta, nullptr) == kError) return kError;
    if (InterpValue(p.maxOwner(), p.maxData(), nullptr, nullptr, &limit, nullptr) == kError) return kError;
    // The tree gives a change per hour and the system takes one per tick: 180 becomes 3 a minute,
    // then 0.1 a tick.
    const float rate = float(delta) / kMinutesPerHour / kTicksPerMinute;
    const int32_t kind = p.GetFlagsInTypedMotiveIncFormat();
    // A format of 0 is passed on as 1; other formats go through as they are.
    if (pis) pis->SetInfluenceMotiveDelta(target, uint8_t(motive), rate, limit, int8_t(kind == 0 ? 1 : kind));
    return kTrueComplete;
}

// Reads or sets one aspect of a room's light or of the weather, chosen by the effect number.
// Results go to temp 0, and effect 5 also fills temp 1. Operands are evaluated before the room is
// judged, so a bad operand raises its error even when the room is negative.
TreeReturnCode cXObject::TryRoomEffect(StackElem* elem, XPrimParam param)
{
    const RoomEffectParam p = param.roomEffect();
    const int32_t effect = p.m_roomEffect();
    int32_t room = int16_t(GetData(29));
    // If the stack object is gone, the room stays this object's own.
    if (p.GetFlagUseTargetRoom())
        if (cXObject* const stackObject = GetObjectFromID(elem->fObjectID)) room = int16_t(stackObject->GetData(29));

    // One bit for each effect that takes a parameter. It must agree with the switch: an effect
    // that uses v0 without its bit here would see 0 whatever the tree supplied.
    static constexpr uint32_t kReadsP0 = 1u << 0 | 1u << 1 | 1u << 6 | 1u << 8 | 1u << 10 | 1u << 12 | 1u << 14 |
                                         1u << 16 | 1u << 18 | 1u << 20 | 1u << 24;
    int16_t v0 = 0, v1 = 0;
    // The bound keeps the shift within the mask's 32 bits, since effects above 24 are turned away
    // only further down.
    if (effect < 32 && (kReadsP0 >> effect & 1u)) {
        if (InterpValue(p.m_parm0Owner(), p.m_parm0Data(), nullptr, nullptr, &v0, nullptr) == kError) return kError;
        // Effect 1 takes a colour channel and its scale, effect 6 a weather state and a sequence
        // number.
        if (effect == 1 || effect == 6)
            if (InterpValue(p.m_parm1Owner(), p.m_parm1Data(), nullptr, nullptr, &v1, nullptr) == kError) return kError;
    }
    const float p0 = float(v0);
    const float p1 = float(v1);

    // A negative room is quietly false, while a room number the manager does not know is an error.
    if (room < 0) return kFalseComplete;
    RoomManager* const rooms = GetRoomManager();
    if (!rooms || !rooms->GetRoom(uint16_t(room))) return RaiseError(kErrUnknownRoom);
    if (effect > 24) return kFalseComplete;

    // The parameters index channels, state names and directions: a negative
    // one is as far out of range as one that is too large.
    const int32_t i0 = int32_t(v0);
    const bool notRoom = p.GetFlagNotRoom();
    WeatherManager* const weather = GetWeatherManager();
    // Effects 0, 1, 3, 4, 21 and 22 work without a weather manager. The weather cases in the
    // switch use the pointer untested, so a new one must count as needing it here.
    const bool needsWeather = effect >= 2 && effect != 3 && effect != 4 && effect != 21 && effect != 22;
    if (needsWeather && !weather) return kFalseComplete;
    switch (effect) {
        case 0:
            RoomManager::SetRoomIntensityScale(room, notRoom, p0 * kIntensityUnit);
            break;
        case 1:
            if (i0 < 0 || i0 >= 3) return RaiseError(kErrBadRoomParameter);
            RoomManager::SetRoomIntensityColorScale(room, notRoom, i0, p1 * kIntensityUnit);
            break;
        case 2:
            weather->TriggerLightningEffect();
            break;
        case 5:
            SetTemp(0, int16_t(weather->GetWeatherState()));
            SetTemp(1, int16_t(weather->GetWeatherStateSequenceNumber()));
            break;
        case 6: {
            // The state indexes the name table, so it is checked before the name is read. The
            // sequence can be checked only afterwards, as its limit depends on the name.
            if (i0 < 0 || i0 >= WeatherManager::kNumWeatherStates) return RaiseError(kErrBadRoomParameter);
            const char* const name = WeatherManager::ms_szWeatherStateNames[i0];
            if (v1 < 0 || v1 >= weather->GetNumWeatherSequences(name)) return RaiseError(kErrBadRoomParameter);
            weather->SetWeatherState(name, int32_t(v1), false);
            break;
        }
        case 7:
            // A stored rain level counts only while it rains; otherwise the tree reads 0. Wind in
            // effect 9 works the same way with its disabled flag.
            SetTemp(0, int16_t(weather->IsRaining() ? weather->GetRainLevel() : 0));
            break;
        case 8:
            if (i0 < 0 || i0 >= 5) return RaiseError(kErrBadRoomParameter);
            weather->SetRainLevel(i0);
            break;
        case 9:
            SetTemp(0, int16_t(weather->IsWindDisabled() ? 0 : weather->GetWindLevel()));
            break;
        case 10:
            if (i0 < 0 || i0 >= 5) return RaiseError(kErrBadRoomParameter);
            weather->SetWindLevel(i0);
            break;
        case 11:
            SetTemp(0, ConsoleFloatToS16(weather->GetWindSpeed()));
            break;
        case 12:
            // The maximum itself is refused; speeds must stay below it. The speed is used as
            // given, with no scaling.
            if (!(p0 < float(WeatherManager::MAX_WIND_SPEED))) return RaiseError(kErrBadRoomParameter);
            weather->SetWindSpeed(p0);
            break;
        case 13:
            SetTemp(0, int16_t(GetObjectDirectionFromWorldDirectionVector(weather->GetWindDirection())));
            break;
        case 14:
            // Directions are the eight object directions, 0 to 7, and are converted to a world
            // vector here and back to a number in effect 13.
            if (i0 < 0 || i0 >= 8) return RaiseError(kErrBadRoomParameter);
            weather->SetWindDirection(GetWorldDirectionVectorFromObjectDirection(i0));
            break;
        case 15:
            SetTemp(0, int16_t(ConsoleFloatToS32(weather->GetGloomLevel() * kLevelScale)));
            break;
        case 16:
            weather->SetGloomLevel(p0 / kLevelScale);
            break;
        case 17:
            SetTemp(0, int16_t(ConsoleFloatToS32(weather->GetFogIntensity() * kLevelScale)));
            break;
        case 18:
            weather->SetFogIntensity(p0 / kLevelScale);
            break;
        case 19:
            SetTemp(0, int16_t(weather->GetCloudLevel()));
            break;
        case 20:
            if (i0 < 0 || i0 >= 3) return RaiseError(kErrBadRoomParameter);
            weather->SetCloudLevel(i0);
            break;
        case 21:
            SetTemp(0, 1000);
            break;
        case 23:
            SetTemp(0, int16_t(weather->GetWeatherCanChange() ? 1 : 0));
            break;
        case 24:
            weather->SetWeatherCanChange(p0 != 0.0f);
            break;
        default:
            break;  // 3, 4 and 22 do nothing
    }
    return kTrueComplete;
}

// Reads or changes one memory between two people: command 0 reads, 1 sets, 2 adds, 3 subtracts and
// 4 asks for the dominant one. Other commands change nothing and complete true once the checks
// have passed.
TreeReturnCode cXObject::TryMemory(StackElem* elem, XPrimParam param)
{
    const MemoryParam p = param.memoryParam();
    const int32_t command = p.command();
    const int32_t pair = p.whichRel();
    // A pair beyond 3 names nobody to remember or be remembered.
    if (pair > 3) return RaiseError(kErrNoParty);
    int32_t third = 0;
    if (pair == 2 || pair == 3) {
        if (p.localForObject() >= elem->fNumLocalVars) return RaiseError(kErrMotiveBadLocal);
        third = elem->GetLocals()[p.localForObject()];
    }

    const bool byNeighbor = p.GetUseNeighbors();
    // Which of these are filled depends on the mode. Neighbour mode sets the two ids and leaves
    // the people null; object mode sets the people and firstID, and secondID stays 0. The lambdas
    // below must therefore pick by mode.
    int32_t firstID = 0, secondID = 0;
    cXPerson* first = nullptr;
    cXPerson* second = nullptr;
    if (byNeighbor) {
        if ((pair == 0 || pair == 1) && !IsPerson()) return RaiseError(kErrMotiveNotAPerson);
        const int32_t me = IsPerson() ? GetPerson()->GetNeighborID() : 0;
        PairIDs(pair, me, elem->fObjectID, third, firstID, secondID);
    } else {
        int32_t a = 0, b = 0;
        PairIDs(pair, fID, elem->fObjectID, third, a, b);
        cXObject* const objA = GetObjectFromID(int16_t(a));
        cXObject* const objB = GetObjectFromID(int16_t(b));
        if (!objA || !objB) return RaiseError(kErrNoParty);
        if (!objA->IsPerson() || !objB->IsPerson()) return RaiseError(kErrMotiveNotAPerson);
        first = objA->GetPerson();
        second = objB->GetPerson();
        firstID = first->GetNeighborID();
    }
    // The memories are read through the first party's relationships.
    if (!NeighborByID(firstID)) return RaiseError(kErrMotiveNoNeighbor);

    OperandRef ref;
    int16_t value = 0;
    if (InterpValue(p.owner(), p.data(), &ref, nullptr, &value, nullptr) == kError) return kError;
    const bool reads = command == 0 || command == 4;
    // Commands 0 and 4 return a result through the operand, so it must be writable. The other
    // commands only take its value.
    if (reads && ref.IsNull()) return RaiseError(kErrMotiveNoStorage);

    int32_t index = p.whichMem();
    // The memory number may be indirect: with 2 here and 5 in temp 2, memory 5 is meant. The range
    // is checked after this step so that it covers the temp's content.
    if (p.GetUseTempForMemID()) {
        if (index >= kNumTemps) return RaiseError(kErrBadTempIndex);
        index = GetTemp(index);
    }
    // The dominant memory is found over all kinds, so command 4 ignores the number.
    if (command != 4 && (index < 0 || index > kMaxMemory)) return RaiseError(kErrBadMemory);

    ObjectModule* const module = GetObjectModule();
    // Without a module, neighbour mode reads 0 here, and the setter below drops the write.
    const auto get = [&]() -> int32_t {
        if (!byNeighbor) return cXPerson::GetVokMemory(first, second, index);
        return module ? module->GetVokMemory(firstID, secondID, index) : 0;
    };
    const auto set = [&](int32_t v) {
        if (!byNeighbor)
            cXPerson::SetVokMemory(first, second, index, v);
        else if (module)
            module->SetVokMemory(firstID, secondID, index, v);
    };
    int32_t result = 0;
    switch (command) {
        case 0:
            result = get();
            break;
        case 1:
            // A plain set refuses an amount outside 0 to 7, where adding and subtracting clamp
            // instead.
            if (value < 0 || value > kMaxMemory) return RaiseError(kErrBadMemory);
            set(value);
            break;
        // Adding 4 to a memory of 5 stores 7, not 9; below, taking 4 from a memory of 2 stores 0.
        case 2:
            set(std::clamp(get() + value, 0, kMaxMemory));
            break;
        case 3:
            set(std::clamp(get() - value, 0, kMaxMemory));
            break;
        case 4:
            // Neighbour mode gives -1 when there is no module to ask.
            if (!byNeighbor)
                result = cXPerson::GetDominantMemory(first, second, kDominantMemoryKinds);
            else
                result = module ? module->GetDominantMemory(firstID, secondID, kDominantMemoryKinds) : -1;
            break;
        default:
            break;
    }
    if (reads && InterpWriteValue(p.owner(), p.data(), &ref, int16_t(result)) == kError) return kError;
    return kTrueComplete;
}

// Adds the target to the passive-influence map or takes it out. It completes true even when there
// is no influence system to tell.
TreeReturnCode cXObject::TryPassiveInfluence(StackElem* elem, XPrimParam param)
{
    const PassiveInfluenceParam p = param.passiveInfluence();
    int16_t targetID = 0;
    if (InterpValue(p.targetOwner(), p.targetData(), nullptr, nullptr, &targetID, nullptr) == kError) {
        // A target that cannot be resolved also clears the stack object. A failing size operand
        // further down leaves it alone.
        elem->fObjectID = 0;
        return kError;
    }
    cXObject* const target = GetObjectFromID(targetID);
    cSimulator* const sim = GetSimulator();
    PassiveInfluenceSystem* const pis = sim ? sim->GetPassiveInfluenceSystem() : nullptr;
    // Removal needs no size, so it leaves before that operand is evaluated and cannot fail on it.
    if (p.targetArea() == kRemoveFromMap) {
        if (pis) pis->RemoveObjectFromMap(target);
        return kTrueComplete;
    }
    int32_t owner = 0, index = 0;
    // The parameter holds the operand's owner and index in one number, which has to be split
    // before InterpValue can take it.
    GetShortComboValue(p.targetSizeLoc(), owner, index);
    int16_t size = 0;
    if (InterpValue(owner, index, nullptr, nullptr, &size, nullptr) == kError) return kError;
    size = std::min<int16_t>(size, kMaxPassiveSize);
    // The radius comes from temp 0 and the lockout from temp 1, each only if its flag is set.
    // Without the flag 0 is passed, so leftovers in the temps have no effect.
    const int16_t radius = p.GetTriggerTreeFlag() ? GetTemp(0) : int16_t(0);
    const int16_t lockout = p.GetLockoutObjectFlag() ? GetTemp(1) : int16_t(0);
    if (pis)
        pis->AddObjectToMap(target, int8_t(p.GetCategory()), int8_t(p.targetArea()), int8_t(size), int8_t(p.flags()),
                            radius, lockout);
    return kTrueComplete;
}
