// The object's operands: reading each owner's value (and where to write it
// back), writing through that place, the Expression primitive, and the
// one-byte owner combinations.
#include "target/game/simulator/object/cXObject.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/ConsoleAutoRefCount.h"
#include "common/base/core/Numeric.h"
#include "target/game/level/EIFloor.h"
#include "target/game/simulator/core/IngredientManager.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/ObjectDataBehaviorConstants.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/XObjLang.h"

namespace {

// Tree errors the operand routines raise.
enum OperandError : int16_t {
    // These codes go to RaiseError, and the owner decides which one a failure gets: a missing
    // stack object is kErrOperandNoStackObject for attributes and fields, but kErrNoStackPerson
    // where a person or a slot is wanted.
    kErrUnknownOperator = 1,
    kErrOperandTempIndex = 2,
    kErrAttribute = 6,
    kErrDataField = 7,
    kErrOperandFrameVariable = 8,
    kErrOwner = 9,
    kErrOperandNoStackObject = 10,
    kErrBitNumber = 13,
    kErrStackObjectID = 15,
    kErrNoAddress = 19,
    kErrNoStackPerson = 21,
    kErrMotive = 26,
    kErrSlot = 27,
    kErrNotPerson = 28,
    kErrPersonData = 33,
    kErrDefinitionField = 35,
    kErrDivideByZero = 38,
    kErrNoRoom = 40,
    kErrRoomField = 41,
    kErrConstant = 47,
    kErrDynSprite = 50,
    kErrOperandNoNeighbor = 56,
    kErrRetired = 58,
    kErrOutOfRange = 60,
    kErrGlobal = 63,
    kErrTypeAttribute = 64,
    kErrNoToken = 93,
};

// Bounds the index for owners 21 and 38. DefinitionWord does no check of its own, so a caller must
// test against this first; the last legal index, 97, reads bytes 194 and 195.
constexpr int32_t kNumDefinitionWords = 98;
// As a signed temp this is -5; owner 23 casts temp 0 to uint16_t before comparing, so the two
// forms match.
constexpr uint16_t kNoRoomID = 0xFFFB;

// Half open: the count itself is outside, and a count of 0 rejects every index, so empty arrays
// need no separate test.
bool Inside(int32_t i, int32_t count) { return i >= 0 && i < count; }

// Folds a null object and an object that is no person into one null result, so callers test a
// single pointer before they raise kErrNotPerson.
cXPerson* PersonOf(cXObject* o) { return o && o->IsPerson() ? o->GetPerson() : nullptr; }

// Word index of a stored definition, read in its byte order.
int16_t DefinitionWord(ObjDefinition def, int32_t index)
{
    // A null definition reads as 0. Words are stored high byte first, so index 3 comes from bytes
    // 6 and 7.
    return def ? int16_t(LoadBE16(def.Bytes() + 2 * index)) : int16_t(0);
}

// The value index of a constants table, with its namespace resolved
// through the frame's behaviour.
TreeReturnCode ReadConstant(cXObject& self, int16_t set, int32_t k, int16_t* value)
{
    // The running frame's behaviour wins over the object's own, because the set number is resolved
    // relative to the tree that is executing. The object's behaviour serves only when there is no
    // frame.
    StackElem* const top = self.GetCurElem();
    Behavior* const beh = top ? top->GetBehavior() : self.GetBehavior();
    // A missing behaviour, an unresolved namespace, a missing table and an index past its end
    // share one error code, and in each case the caller's value stays as it was.
    if (!beh || beh->GetResFileID(set) == Behavior::kNoNamespace) return self.RaiseError(kErrConstant);
    ConsoleAutoRefCount<ObjectDataBehaviorConstants> table;
    if (!beh->GetConstants(set, table.AsPPTypeParam()) || !table) return self.RaiseError(kErrConstant);
    if (!Inside(k, table->CountValues())) return self.RaiseError(kErrConstant);
    *value = table->GetValue(k);
    return kTrueComplete;
}

}  // namespace

// Moves the value half a unit away from zero before the conversion, so that a truncating
// conversion rounds to nearest with halves going outward: 2.5 is passed on as 3.0 and -2.5 as
// -3.0.
int32_t cXObject::fround(float x) { return x >= 0.0f ? ConsoleFloatToS32(x + 0.5f) : ConsoleFloatToS32(x - 0.5f); }

bool cXObject::OnOrvelSetFlagField1(cXObject*, int32_t mask, bool before, bool after)
{
    // The mask is bit number 14 in the one-based count TryExpression uses (1 << 13). Setting a bit
    // that was already set changes nothing and leaves the floors alone.
    if (mask == 0x2000 && before != after) EIFloor::m_bRebuildFloors = true;
    return true;
}

cXObject* cXObject::StackObject()
{
    // Without a running frame there is no stack object, so callers must expect null here as well
    // as for an ID that finds no object.
    const StackElem* const top = GetCurElem();
    return top ? GetObjectFromID(top->fObjectID) : nullptr;
}

// The entry point for reading an operand. The value, the word reference and the float reference
// are handed over only when the read succeeds; a failed read leaves *pResultValue untouched and
// both references cleared. Any of the output pointers may be null, and breakRef only ever receives
// null.
TreeReturnCode cXObject::InterpValue(int32_t ownerField, int32_t dataField, OperandRef* dataRef, float** floatRef,
                                     int16_t* pResultValue, int16_t** breakRef)
{
    // Cleared before anything can fail, so a caller that reuses its reference cannot write through
    // the place of an earlier operand.
    if (dataRef) *dataRef = OperandRef();
    if (floatRef) *floatRef = nullptr;
    if (breakRef) *breakRef = nullptr;
    // Temps are most of what trees compute with: read them without the
    // general walk through every owner.
    if (ownerField == 8 && Inside(dataField, kNumTemps)) {
        if (pResultValue) *pResultValue = fTemp[dataField];
        if (dataRef) *dataRef = OperandRef::Word(&fTemp[dataField]);
        return kTrueComplete;
    }
    // Reached by the other owners and by a temp index out of range, for which ReadOperand raises
    // the error. The value starts at 0 because several owners complete without assigning one, for
    // instance a global when there is no simulator.
    OperandRef ref;
    float* fref = nullptr;
    int16_t value = 0;
    // A null ref tells ReadOperand that the caller only reads. This matters beyond saving work:
    // asking for a place clears the idle status on field 25 and is reported to the access hooks.
    const TreeReturnCode rc = ReadOperand(ownerField, dataField, dataRef ? &ref : nullptr, &fref, &value);
    if (rc != kTrueComplete) return rc;
    if (pResultValue) *pResultValue = value;
    if (dataRef) *dataRef = ref;
    if (floatRef) *floatRef = fref;
    return kTrueComplete;
}

// Finds the operand's value and, if it has writable storage, its place. The value and fref
// pointers must be valid, ref may be null. An owner that completes without setting ref is read
// only, except for motives, which hand out their float through fref instead.
TreeReturnCode cXObject::ReadOperand(int32_t owner, int32_t index, OperandRef* ref, float** fref, int16_t* value)
{
    // For operands stored as plain 16-bit words. The reference points at the live storage, not at
    // a copy, so it must be used before that storage can go away.
    const auto word = [&](int16_t* p) {
        *value = *p;
        if (ref) *ref = OperandRef::Word(p);
        return kTrueComplete;
    };
    // Gives the rounded motive as the value but the exact float as the place. The word reference
    // stays null, which is how TryExpression recognises a float operand.
    const auto motive = [&](cXPerson* person, int32_t i) {
        *fref = person->GetMotiveRef(i);
        *value = int16_t(fround(person->GetMotive(i)));
        // The last argument is true when the caller asked for a place, meaning that a write may
        // follow.
        ObjectModule::MotiveAccessed(person, i, ref != nullptr);
        return kTrueComplete;
    };
    // Old-numbered person data: the person's own array when the index names
    // a person field, else its neighbour's persistent array.
    const auto personData = [&](cXPerson* person, int32_t i) {
        if (cXPerson::isValidPersonDataField(i))
            return word(&person->GetPersonDataArray()[cXPerson::TranslasteToNewPersonDataIndex(i, true)]);
        // A missing neighbour record is an error here, whereas neighborData below completes with 0
        // in the same situation.
        Neighbor* const n = person->GetNeighbor();
        if (!n) return RaiseError(kErrPersonData);
        const int32_t k = cXPerson::TranslasteToNewNeighborPersonDataIndex(i);
        // Both hooks receive the translated index, the same one that selects the array element,
        // and run before the caller can write through the reference.
        ObjectModule::SkillAccessed(person, k, ref != nullptr);
        ObjectModule::PersonalityAccessed(person, k, ref != nullptr);
        return word(&n->GetNeighborPersonDataArray()[k]);
    };
    // Must hold before personData is called: that helper sends whatever is not a person field to
    // the neighbour array without checking it again. Negative indexes are turned away before
    // either lookup sees them.
    const auto validOld = [](int32_t i) {
        return i >= 0 && (cXPerson::isValidPersonDataField(i) || cXPerson::isValidNeighborPersonDataField(i));
    };
    // A person without a neighbour record has no persistent data to hand out.
    const auto neighborData = [&](cXPerson* person, int32_t i) {
        ObjectModule::SkillAccessed(person, i, ref != nullptr);
        ObjectModule::PersonalityAccessed(person, i, ref != nullptr);
        Neighbor* const n = person->GetNeighbor();
        // The value stays at the 0 set by InterpValue and no place is handed out, so a later write
        // fails with kErrNoAddress.
        if (!n) return kTrueComplete;
        return word(&n->GetNeighborPersonDataArray()[i]);
    };
    // Returns the raw ID without looking anything up, and 0 when no frame is running. The
    // neighbour owners read it as a neighbour ID, the other stack owners as an object ID.
    const auto stackID = [&]() -> int16_t {
        const StackElem* const top = GetCurElem();
        return top ? top->fObjectID : int16_t(0);
    };
    // Only owner 6 and owners from 24 upward use the neighbourhood. A new owner below 24 that
    // needs it has to be added to this test, or it will see null.
    Neighborhood* const hood = owner == 6 || owner >= 24 ? GetNeighborhood() : nullptr;
    const auto stackNeighbor = [&]() { return hood ? hood->FindNeighborByID(stackID()) : nullptr; };
    const auto ads = [&]() {
        if (!cXPerson::sbAllowingCheckTreeAds) {
            // The scratch word is cleared on each read, so a tree may write to an advertisement
            // operand without the value surviving to the next read.
            sScratchRange = 0;
            return word(&sScratchRange);
        }
        // No check tree has advertisements to hand out yet.
        return RaiseError(kErrMotive);
    };

    // The frame and the stack object are looked up only by the owners that
    // read them: temps and literals are the hot path.
    const bool needsFrame = owner == 1 || owner == 4 || owner == 5 || owner == 9 || owner == 10 || owner >= 13;
    // For owners outside needsFrame both pointers are null even while a frame runs. A new owner
    // below 13 that uses either of them must be added to that test first.
    StackElem* const top = needsFrame ? GetCurElem() : nullptr;
    cXObject* const so = needsFrame && top ? GetObjectFromID(top->fObjectID) : nullptr;
    switch (owner) {
    case 0:
        if (!Inside(index, fNumAttr)) return RaiseError(kErrAttribute);
        return word(&fAttrs[index]);
    case 1:
        if (!so) return RaiseError(kErrOperandNoStackObject);
        if (!Inside(index, so->fNumAttr)) return RaiseError(kErrAttribute);
        return word(&so->fAttrs[index]);
    case 2:
        if (!Inside(index, fNumSemiAttr)) return RaiseError(kErrAttribute);
        return word(&fSemiAttrs[index]);
    case 3:
        if (!ContainsData(index)) return RaiseError(kErrDataField);
        // Handing out the place counts as the intention to write, so the idle status goes before
        // the write itself happens. A plain read leaves it alone.
        if (index == 25 && ref) ClearIdleStatus();
        *value = fData[index];
        // Refers to the field by container and index rather than by address; writes to owners 3
        // and 4 go through WriteVar, not through a bare word.
        if (ref) *ref = OperandRef::Field(&fData, index);
        return kTrueComplete;
    case 4:
        if (!so) return RaiseError(kErrOperandNoStackObject);
        if (index == 25 && ref) so->ClearIdleStatus();
        *value = so->fData[index];
        if (ref) *ref = OperandRef::Field(&so->fData, index);
        return kTrueComplete;
    case 5:
        if (!so) return RaiseError(kErrOperandNoStackObject);
        if (!Inside(index, so->fNumSemiAttr)) return RaiseError(kErrAttribute);
        return word(&so->fSemiAttrs[index]);
    case 6: {
        // The range is checked before the special cases, so those indexes too must lie below
        // kNumGlobals.
        if (!Inside(index, cSimulator::kNumGlobals)) return RaiseError(kErrGlobal);
        cSimulator* const sim = GetSimulator();
        const uint32_t cheats = sim ? sim->GetPlayerCheatsValue() : 0;
        switch (index) {
        // The four globals handled here hand out no place, so an attempt to assign to them ends in
        // kErrNoAddress.
        case 3: *value = sim ? sim->GetGlobal(3) : int16_t(0); return kTrueComplete;
        case 11: *value = hood ? hood->GetLotManager().WhereIsHomeTiki() : int16_t(0); return kTrueComplete;
        // The 32-bit cheat value is split over two globals: with 0x00051234, global 32 reads 5 and
        // global 46 reads 0x1234.
        case 32: *value = int16_t(cheats >> 16); return kTrueComplete;
        case 46: *value = int16_t(cheats & 0xFFFF); return kTrueComplete;
        default: break;
        }
        // Without a simulator an ordinary global reads as 0 and cannot be written.
        if (!sim) return kTrueComplete;
        return word(sim->GetGlobalRef(index));
    }
    // A literal: the index itself is the value, cut to 16 bits, and there is no place to write.
    case 7: *value = int16_t(index); return kTrueComplete;
    case 8:
        if (!Inside(index, kNumTemps)) return RaiseError(kErrOperandTempIndex);
        return word(&fTemp[index]);
    case 9:
        if (!top || !Inside(index, top->fNumParams)) return RaiseError(kErrOperandFrameVariable);
        return word(&top->GetParams()[index]);
    // There is a single stack object ID per frame, hence index 0 only. Writing it redirects later
    // operands of this frame, since the stack object is looked up from this ID on every read.
    case 10:
        if (index != 0) return RaiseError(kErrStackObjectID);
        if (!top) return kTrueComplete;
        return word(&top->fObjectID);
    // One level of indirection through the temps: with index 2 and temp 2 holding 5, the operand
    // is temp 5. Both the operand's index and the number found there are checked, as the tree can
    // put anything into a temp.
    case 11: {
        if (!Inside(index, kNumTemps)) return RaiseError(kErrOperandTempIndex);
        const int32_t t = fTemp[index];
        if (!Inside(t, kNumTemps)) return RaiseError(kErrOperandTempIndex);
        return word(&fTemp[t]);
    }
    case 12:
    case 28:
    case 29: return ads();
    case 13:
        if (!so) return RaiseError(kErrOperandNoStackObject);
        if (!Inside(index, kNumTemps)) return RaiseError(kErrOperandTempIndex);
        return word(&so->fTemp[index]);
    // The index is tested before the person, so a bad motive number reports kErrMotive even on an
    // object that is no person.
    case 14: {
        if (!Inside(index, cXPerson::kNumMotives)) return RaiseError(kErrMotive);
        cXPerson* const person = PersonOf(this);
        if (!person) return RaiseError(kErrNotPerson);
        return motive(person, index);
    }
    case 15: {
        if (!Inside(index, cXPerson::kNumMotives)) return RaiseError(kErrMotive);
        if (!so) return RaiseError(kErrNoStackPerson);
        cXPerson* const person = PersonOf(so);
        if (!person) return RaiseError(kErrNotPerson);
        return motive(person, index);
    }
    // Reads the ID of the object in the stack object's slot. No place is handed out, and
    // InterpWriteValue refuses this owner.
    case 16: {
        if (!so) return RaiseError(kErrNoStackPerson);
        const ObjectSlot* const slot = so->GetObjectSlot(index);
        if (!slot) return RaiseError(kErrSlot);
        *value = slot->GetObjectID();
        return kTrueComplete;
    }
    // The motive number comes from a temp: index 3 with temp 3 holding 6 reads motive 6 of the
    // stack object.
    case 17: {
        if (!Inside(index, kNumTemps)) return RaiseError(kErrOperandTempIndex);
        const int32_t m = fTemp[index];
        if (!Inside(m, cXPerson::kNumMotives)) return RaiseError(kErrMotive);
        if (!so) return RaiseError(kErrNoStackPerson);
        cXPerson* const person = PersonOf(so);
        if (!person) return RaiseError(kErrNotPerson);
        return motive(person, m);
    }
    case 18: {
        cXPerson* const person = PersonOf(this);
        if (!person) return RaiseError(kErrNotPerson);
        if (!validOld(index)) return RaiseError(kErrPersonData);
        return personData(person, index);
    }
    case 19: {
        if (!validOld(index)) return RaiseError(kErrPersonData);
        if (!so) return RaiseError(kErrNoStackPerson);
        cXPerson* const person = PersonOf(so);
        if (!person) return RaiseError(kErrNotPerson);
        return personData(person, index);
    }
    case 20: {
        const ObjectSlot* const slot = GetObjectSlot(index);
        if (!slot) return RaiseError(kErrSlot);
        *value = slot->GetObjectID();
        return kTrueComplete;
    }
    case 21:
        if (!Inside(index, kNumDefinitionWords)) return RaiseError(kErrDefinitionField);
        if (!so) return RaiseError(kErrOperandNoStackObject);
        *value = DefinitionWord(so->fDef, index);
        return kTrueComplete;
    // The frame parameter supplies the attribute number: if parameter 1 holds 3, the operand is
    // attribute 3 of the stack object, and a write changes that attribute, not the parameter.
    case 22: {
        if (!top || !Inside(index, top->fNumParams)) return RaiseError(kErrOperandFrameVariable);
        if (!so) return RaiseError(kErrOperandNoStackObject);
        const int32_t n = top->GetParams()[index];
        if (!Inside(n, so->fNumAttr)) return RaiseError(kErrAttribute);
        return word(&so->fAttrs[n]);
    }
    case 23: {
        if (!Inside(index, 5)) return RaiseError(kErrRoomField);
        // The room comes from temp 0, while the operand's index picks which fact about it is read.
        const uint16_t id = uint16_t(fTemp[0]);
        // The no-room ID answers its first four fields from a fixed table, in which field 1 says
        // outside. Field 4 is not in the table and goes on to the room manager like any other
        // room.
        if (id == kNoRoomID && index < 4) {
            static constexpr int16_t kNoRoomValues[4] = {0, 1, 0, 0};
            *value = kNoRoomValues[index];
            return kTrueComplete;
        }
        RoomManager* const rooms = RoomManager::GetRoomManager();
        Room* const room = rooms ? rooms->GetRoom(id) : nullptr;
        if (!room) return RaiseError(kErrNoRoom);
        switch (index) {
        // Scaled to hundredths, so an ambient light of 0.75 reads as 75.
        case 0: *value = int16_t(ConsoleFloatToS32(room->GetAmbientLight() * 100.0f)); break;
        case 1: *value = room->IsOutside() ? 1 : 0; break;
        case 2: *value = 1; break;
        case 3: *value = room->GetArea(); break;
        default: *value = int16_t(ConsoleFloatToS32(rooms->GetRoomEnvironmentScore(id))); break;
        }
        return kTrueComplete;
    }
    case 24:
        // The query hands out no storage: the operand reads only.
        if (hood) *value = hood->GetNeighborData(stackID(), int16_t(index), nullptr);
        // Without a neighbourhood this reads 0. The owner is accepted by InterpWriteValue, but
        // with no place handed out a write ends in kErrNoAddress.
        return kTrueComplete;
    case 25:
        if (!top || !Inside(index, top->fNumLocalVars)) return RaiseError(kErrOperandFrameVariable);
        return word(&top->GetLocals()[index]);
    case 26: {
        int16_t set = 0;
        int16_t k = 0;
        // The one index packs both the table and the position in it; an index that does not unpack
        // is a constant error.
        if (!XObjLang::GetConstantsID(int16_t(index), set, k)) return RaiseError(kErrConstant);
        // Position 127 is an escape that takes the position from temp 0, so 127 itself cannot be
        // named directly. ReadConstant checks the temp's value against the table's size.
        return ReadConstant(*this, set, k == 127 ? fTemp[0] : k, value);
    }
    // The temp names the sprite: index 1 with temp 1 holding 4 reads the flags of the stack
    // object's dynamic sprite 4.
    case 27: {
        if (!Inside(index, kNumTemps)) return RaiseError(kErrOperandTempIndex);
        if (!so) return RaiseError(kErrOperandNoStackObject);
        const int32_t n = fTemp[index];
        if (!Inside(n, so->fNumDynSprites)) return RaiseError(kErrDynSprite);
        return word(&so->fDynSpriteFlags[n]);
    }
    case 30: {
        cXPerson* const person = PersonOf(this);
        if (!person) return RaiseError(kErrNotPerson);
        if (!Inside(index, kNumTemps)) return RaiseError(kErrOperandTempIndex);
        // The field number out of the temp is validated just like a number written in the tree,
        // since personData relies on that check.
        if (!validOld(fTemp[index])) return RaiseError(kErrPersonData);
        return personData(person, fTemp[index]);
    }
    case 31: {
        if (!so) return RaiseError(kErrNoStackPerson);
        cXPerson* const person = PersonOf(so);
        if (!person) return RaiseError(kErrNotPerson);
        if (!Inside(index, kNumTemps)) return RaiseError(kErrOperandTempIndex);
        if (!validOld(fTemp[index])) return RaiseError(kErrPersonData);
        return personData(person, fTemp[index]);
    }
    // Reads through a const neighbour and hands out no place, so unlike the persistent data of
    // owners 56, 57, 62 and 63 this form cannot be written.
    case 32: {
        const Neighbor* const n = stackNeighbor();
        if (!n) return RaiseError(kErrOperandNoNeighbor);
        if (index < 0 || !cXPerson::isValidNeighborPersonDataField(index)) return RaiseError(kErrPersonData);
        *value = n->GetNeighborPersonData(cXPerson::TranslasteToNewNeighborPersonDataIndex(index));
        return kTrueComplete;
    }
    case 33: return RaiseError(kErrRetired);
    case 34: {
        // Variables count from 1; index 0 is an error rather than the first variable.
        if (index < 1 || index >= Neighborhood::kNumVariables) return RaiseError(kErrOutOfRange);
        if (!hood) return kTrueComplete;
        return word(hood->GetNeighborhoodVarRef(index));
    }
    case 35:
        // Answers whether the stack object has a tree for the entry point: a tree ID of 0 means it
        // has none.
        if (!so) return RaiseError(kErrOperandNoStackObject);
        *value = so->GetTreeID(ObjEntryPoint(index)) != 0 ? 1 : 0;
        return kTrueComplete;
    case 36:
    case 37: {
        cXObject* const o = owner == 36 ? this : so;
        if (!o) return RaiseError(kErrOperandNoStackObject);
        ObjSelector* const sel = o->GetSelector();
        if (!sel || !Inside(index, sel->CountTypeAttributes())) return RaiseError(kErrTypeAttribute);
        // The storage belongs to the selector, not to the object, so a write is seen through every
        // object that returns the same selector.
        return word(&sel->GetTypeAttributes()[index]);
    }
    case 38: {
        const Neighbor* const n = stackNeighbor();
        if (!n) return RaiseError(kErrOperandNoNeighbor);
        if (!Inside(index, kNumDefinitionWords)) return RaiseError(kErrDefinitionField);
        ObjectFolder* const folder = GetObjectFolder();
        // A GUID of 0 is not looked up. A missing folder, selector or definition is reported as a
        // missing neighbour.
        ObjSelector* const sel = folder && n->GetGUID() ? folder->GetSelectorByGUID(n->GetGUID()) : nullptr;
        if (!sel || !sel->GetDefinition()) return RaiseError(kErrOperandNoNeighbor);
        *value = DefinitionWord(sel->GetDefinition(), index);
        return kTrueComplete;
    }
    case 39: *value = 0; return kTrueComplete;
    case 40: *value = hood && hood->GetLotManager().HasLotBeenVisited(index) ? 1 : 0; return kTrueComplete;
    case 41: {
        constexpr IGoalUnlock::UnlockType kTutorial = IGoalUnlock::kUnlockTypeTutorial;
        if (!hood || !Inside(index, hood->GetGoalAndUnlockData().GetUnlockCount(kTutorial)))
            return RaiseError(kErrOutOfRange);
        *value = hood->GetGoalAndUnlockData().IsUnlocked(kTutorial, int16_t(index)) ? 1 : 0;
        return kTrueComplete;
    }
    // Temp 0 names the ingredient, the index one of seven fields in the order listed. An unknown
    // token is an error, but an unknown field just reads 0.
    case 42: {
        const IngredientToken t = GetIngredientManager()->FindIngredientToken(fTemp[0]);
        if (!t) return RaiseError(kErrNoToken);
        const int32_t fields[7] = {t.m_Cost(),        t.m_FoodColor(),       t.m_HungerModifier(), t.m_EnergyModifier(),
                                   t.m_FunModifier(), t.m_BladderModifier(), t.m_UnlockLevel()};
        *value = Inside(index, 7) ? int16_t(fields[index]) : int16_t(0);
        return kTrueComplete;
    }
    case 43:
    case 44: {
        if (!so) return RaiseError(kErrNoStackPerson);
        cXPerson* const person = PersonOf(so);
        if (!person || !person->GetVokDescription()) return RaiseError(kErrNotPerson);
        *value = owner == 43 ? 9 : 0;
        return kTrueComplete;
    }
    case 45: {
        // Temp 0 already holds the table number here, so the escape value 127 takes the position
        // from temp 1, not from temp 0 as with owner 26.
        const int32_t k = index == 127 ? fTemp[1] : index;
        return ReadConstant(*this, fTemp[0], k, value);
    }
    case 46: {
        Neighbor* const n = stackNeighbor();
        if (!n) return RaiseError(kErrOperandNoNeighbor);
        // A null pointer means there is no such stat: the operand then reads 0 and has no place to
        // write.
        if (int16_t* const stat = n->GetFamilyStatRef(index)) return word(stat);
        *value = 0;
        return kTrueComplete;
    }
    case 47: {
        if (!PersonOf(so)) return RaiseError(kErrNotPerson);
        if (!Inside(index, 4)) return RaiseError(kErrDataField);
        // The queue is empty until people can queue interactions.
        *value = -1;
        return kTrueComplete;
    }
    // Owner 48 takes the index as given, owner 49 takes it from a temp. Neither translates the
    // number, so the limit is the size of the person's own array.
    case 48:
    case 49: {
        cXPerson* const person = PersonOf(this);
        if (!person) return RaiseError(kErrNotPerson);
        int32_t i = index;
        if (owner == 49) {
            if (!Inside(index, kNumTemps)) return RaiseError(kErrOperandTempIndex);
            i = fTemp[index];
        }
        if (!Inside(i, cXPerson::kNumPersonData)) return RaiseError(kErrPersonData);
        return word(&person->GetPersonDataArray()[i]);
    }
    // The same pair as 48 and 49, but for the stack object.
    case 50:
    case 51: {
        int32_t i = index;
        if (owner == 51) {
            if (!Inside(index, kNumTemps)) return RaiseError(kErrOperandTempIndex);
            i = fTemp[index];
        }
        if (!Inside(i, cXPerson::kNumPersonData)) return RaiseError(kErrPersonData);
        if (!so) return RaiseError(kErrNoStackPerson);
        cXPerson* const person = PersonOf(so);
        if (!person) return RaiseError(kErrNotPerson);
        return word(&person->GetPersonDataArray()[i]);
    }
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63: {
        // The remainder makes 58 to 63 behave exactly like 52 to 57. Owner 61, for example, gives
        // 9 % 6 = 3: the stack object's data, with the index taken from a temp.
        const int32_t form = (owner - 52) % 6;  // 0 own, 2 stack object, 4 stack neighbour; odd: index in a temp
        int32_t i = index;
        // The two own forms test for a person before they test the range, the stack forms the
        // other way round. That order decides which error a tree gets when both are wrong, which
        // is why form 1 is not merged with the other odd forms.
        if (form == 1) {
            if (!Inside(index, kNumTemps)) return RaiseError(kErrOperandTempIndex);
            i = fTemp[index];
            cXPerson* const person = PersonOf(this);
            if (!person) return RaiseError(kErrNotPerson);
            if (!Inside(i, Neighbor::kNumPersonData)) return RaiseError(kErrPersonData);
            return neighborData(person, i);
        }
        if (form & 1) {
            if (!Inside(index, kNumTemps)) return RaiseError(kErrOperandTempIndex);
            i = fTemp[index];
        }
        if (form == 0) {
            cXPerson* const person = PersonOf(this);
            if (!person) return RaiseError(kErrNotPerson);
            if (!Inside(i, Neighbor::kNumPersonData)) return RaiseError(kErrPersonData);
            return neighborData(person, i);
        }
        if (!Inside(i, Neighbor::kNumPersonData)) return RaiseError(kErrPersonData);
        if (form >= 4) {
            // Goes straight to the neighbour record, so no loaded person is needed; the skill and
            // personality hooks, which take a person, are not called on this path.
            Neighbor* const n = stackNeighbor();
            if (!n) return RaiseError(kErrOperandNoNeighbor);
            return word(&n->GetNeighborPersonDataArray()[i]);
        }
        if (!so) return RaiseError(kErrNoStackPerson);
        cXPerson* const person = PersonOf(so);
        if (!person) return RaiseError(kErrNotPerson);
        return neighborData(person, i);
    }
    case 64:
        // Static attributes have their own count, separate from the ordinary and the semi
        // attributes.
        if (!Inside(index, fNumStaticAttr)) return RaiseError(kErrAttribute);
        return word(&fStaticAttrs[index]);
    case 65:
        if (!so) return RaiseError(kErrOperandNoStackObject);
        if (!Inside(index, so->fNumStaticAttr)) return RaiseError(kErrAttribute);
        return word(&so->fStaticAttrs[index]);
    case 66: {
        // Temp 0 names the inventory token and the index one of its properties; an index without a
        // case reads 0.
        const InventoryTokens t = InventoryItems::GetTokenFromID(fTemp[0]);
        if (!t) return RaiseError(kErrNoToken);
        const bool family = InventoryItems::GetTribeInventory() != nullptr;
        switch (index) {
        case 0: *value = t.toolClass(); break;
        case 1: *value = t.toolLevel(); break;
        case 2: *value = t.harvestHeight(); break;
        case 3: *value = t.toolClassHarvest(); break;
        case 4: *value = t.toolLevelHarvest(); break;
        case 5: *value = int16_t(t.replenishRate()); break;
        case 7: *value = t.FCS_ID(); break;
        // 32-bit properties take two indexes, low half first: flags of 0x00030001 read 1 at index
        // 8 and 3 at index 9. GUIDs are cast to unsigned so that the shift brings in no sign bits.
        case 8: *value = int16_t(t.flags() & 0xFFFF); break;
        case 9: *value = int16_t(t.flags() >> 16); break;
        case 10: *value = int16_t(uint32_t(t.GUID()) & 0xFFFF); break;
        case 11: *value = int16_t(uint32_t(t.GUID()) >> 16); break;
        // Without a family inventory there is no item and nothing collected.
        case 12: *value = family ? int16_t(0) : int16_t(-1); break;
        case 13: *value = int16_t(uint32_t(t.seedSourceGUID()) & 0xFFFF); break;
        case 14: *value = int16_t(uint32_t(t.seedSourceGUID()) >> 16); break;
        case 15: *value = t.GetHarvestTool(); break;
        default: *value = 0; break;
        }
        return kTrueComplete;
    }
    case 67: {
        PlanManager* const plans = PlanManager::GetInstance();
        const Plan p = plans ? plans->GetPlanByID(fTemp[0]) : Plan();
        // The lines below use plans without testing it. They rely on an empty Plan testing false,
        // so that a missing manager has already returned here.
        if (!p) return RaiseError(kErrNoToken);
        *value = 0;
        // Nine indexes cover three build motives with three values each: amount, delta and
        // maximum. Index 18 gives 4 / 3 = 1 and 4 % 3 = 1, the delta of the second motive.
        if (index >= 14 && index <= 22) {
            const uint32_t m = uint32_t(index - 14) / 3;
            // A motive the plan does not have reads 0, so a tree can walk the three entries
            // without knowing their number.
            if (int32_t(m) >= p.GetNumberOfBuildMotives()) return kTrueComplete;
            const int32_t part = (index - 14) % 3;
            *value = part == 0 ? int16_t(p.buildMotive()[m])
                     : part == 1 ? int16_t(p.buildMotiveDelta()[m])
                                 : int16_t(p.buildMotiveMax()[m]);
            return kTrueComplete;
        }
        switch (index) {
        case 0: *value = plans->IsPlanUnlocked(fTemp[0]) ? 1 : 0; break;
        case 1: *value = p.type(); break;
        case 2: *value = p.tokenID(); break;
        case 3: *value = int16_t(uint32_t(p.GUID()) & 0xFFFF); break;
        case 4: *value = int16_t(uint32_t(p.GUID()) >> 16); break;
        case 5: *value = p.PutItemInHand() ? 1 : 0; break;
        case 6: *value = p.PutItemOnGround() ? 1 : 0; break;
        case 7: *value = p.PutItemInInventory() ? 1 : 0; break;
        case 8: *value = p.AddTokenToInventory() ? 1 : 0; break;
        case 9: *value = p.GetConstructionMotion(); break;
        // Index 10 turns the plan's tool into an existing token, while index 12 gives the tool
        // number as stored.
        case 10: *value = Plan::ResolveToolEnumToExistingToken(p.GetToolUsed()); break;
        case 11: *value = p.GetResourcePile(); break;
        case 12: *value = p.GetToolUsed(); break;
        case 13: *value = p.GetTimeToMake(); break;
        case 23: *value = p.GetSkillToImprove(); break;
        case 24: *value = p.skillBump(); break;
        default: break;
        }
        return kTrueComplete;
    }
    case 68: {
        const LotManager* const lots = hood ? &hood->GetLotManager() : nullptr;
        bool answer = false;
        if (lots) {
            switch (index) {
            // Indexes 0 and 1 ask the same question with a different flag. Any other index past 2,
            // or no neighbourhood at all, answers 0 without an error.
            case 0: answer = lots->IsTransitionOpen(fTemp[0], false); break;
            case 1: answer = lots->IsTransitionOpen(fTemp[0], true); break;
            case 2: answer = lots->HasTransitionBeenUsed(fTemp[0]); break;
            default: break;
            }
        }
        *value = answer ? 1 : 0;
        return kTrueComplete;
    }
    default: return RaiseError(kErrOwner);
    }
}

// Writes to an operand that InterpValue has already resolved. Pass the reference it returned for
// the same owner and index, because the index is otherwise ignored; only owners 3 and 4 find their
// target anew from the owner and the field.
TreeReturnCode cXObject::InterpWriteValue(int32_t owner, int32_t dataField, OperandRef* varToSet, int16_t valueToWrite)
{
    switch (owner) {
    case 3:
    case 4: {
        cXObject* const target = owner == 3 ? this : StackObject();
        if (!target) return RaiseError(kErrOperandNoStackObject);
        // Checked again because this branch works from the field number, not from a place that a
        // read has already validated.
        if (!target->ContainsData(dataField)) return RaiseError(kErrDataField);
        target->fData.WriteVar(dataField, valueToWrite);
        // Points the caller's reference at the written field, so that reading it back afterwards,
        // as the stepping operators do, gives the stored value.
        if (varToSet) *varToSet = OperandRef::Field(&target->fData, dataField);
        return kTrueComplete;
    }
    // An owner that hands out a word must be listed here, or its writes fail with kErrOwner.
    // Motives (14, 15, 17) are left out because they are changed through their float.
    case 0: case 1: case 2: case 5: case 6: case 8: case 9: case 10: case 11: case 12: case 13: case 18: case 19:
    case 22: case 24: case 25: case 27: case 28: case 29: case 30: case 31: case 34: case 36: case 37: case 46:
    case 48: case 49: case 50: case 51: case 52: case 53: case 54: case 55: case 56: case 57: case 58: case 59:
    case 60: case 61: case 62: case 63: case 64: case 65:
        // An operand that handed out no place (a read-only global, a missing
        // family) has nothing to write through.
        if (!varToSet || varToSet->IsNull()) return RaiseError(kErrNoAddress);
        varToSet->Write(valueToWrite);
        return kTrueComplete;
    default: return RaiseError(kErrOwner);
    }
}

// Runs left = left op right, or a comparison that picks the true or false exit. The right side is
// read first, then the left together with its place. Either read failing ends the primitive with
// the error it raised.
TreeReturnCode cXObject::TryExpression(ExpressionParam e)
{
    const int32_t lhsOwner = e.lhsOwner();
    const int32_t lhsData = e.lhsData();
    int16_t right = e.rhsData();
    if (e.rhsOwner() != 7 && InterpValue(e.rhsOwner(), e.rhsData(), nullptr, nullptr, &right, nullptr) != kTrueComplete)
        return kError;
    int16_t left = int16_t(lhsData);
    OperandRef ref;
    float* fref = nullptr;
    // The place is requested before the operator is known, so a comparison too counts as a
    // possible write: comparing own field 25 on the left clears the idle status.
    if (lhsOwner != 7 && InterpValue(lhsOwner, lhsData, &ref, &fref, &left, nullptr) != kTrueComplete) return kError;

    const int32_t op = e.opType();
    if (op < 0 || op > 18) return RaiseError(kErrUnknownOperator);
    const bool hasAddress = !ref.IsNull();
    // True for motives only in practice of this reader: no word place, but a float one. Such
    // operands are computed in float, so fractions are kept.
    const bool isFloat = !hasAddress && fref != nullptr;
    const auto write = [&](int32_t v) {
        // Tested here so that a literal or read-only left side reports kErrNoAddress rather than
        // the kErrOwner InterpWriteValue would give for an unlisted owner. The result keeps its
        // low 16 bits: 30000 + 10000 stores -25536.
        if (!hasAddress) return RaiseError(kErrNoAddress);
        return InterpWriteValue(lhsOwner, lhsData, &ref, int16_t(v));
    };
    // Stores into a float operand or writes the word; the float form works on
    // the motive itself.
    const auto assign = [&](int32_t v, float fv) {
        if (isFloat) {
            *fref = fv;
            return kTrueComplete;
        }
        return write(v);
    };
    const auto compare = [](bool b) { return b ? kTrueComplete : kFalseComplete; };
    const float fleft = isFloat ? *fref : 0.0f;
    const float fright = float(right);

    TreeReturnCode rc = kTrueComplete;
    switch (op) {
    // Comparisons use the rounded word even for a motive, so a motive of 49.6 counts as equal to
    // 50. They return at once and skip the clamp at the end.
    case 0: return compare(left > right);
    case 1: return compare(left < right);
    case 2: return compare(left == right);
    case 14: return compare(left >= right);
    case 15: return compare(left <= right);
    case 16: return compare(left != right);
    // Both results are computed and assign picks the one that fits the operand.
    case 3: rc = assign(left + right, fleft + fright); break;
    case 4: rc = assign(left - right, fleft - fright); break;
    case 5: rc = assign(right, fright); break;
    case 6: rc = assign(left * right, fleft * fright); break;
    case 7:
        // Has to come before the call, because both quotients are evaluated as arguments whichever
        // one is used. A motive of 5 divided by 2 becomes 2.5.
        if (right == 0) return RaiseError(kErrDivideByZero);
        rc = assign(SafeDiv(left, right), fleft / fright);
        break;
    case 8:
        // Bits count from 1, so 1 tests 0x0001 and 16 tests 0x8000. Above 16 is an error, while 0
        // or a negative number names no bit and answers false.
        if (right > 16) return RaiseError(kErrBitNumber);
        return compare(right > 0 && ((uint16_t(left) >> (right - 1)) & 1u) != 0);
    case 9:
    case 10: {
        if (right > 16) return RaiseError(kErrBitNumber);
        if (!hasAddress) return RaiseError(kErrNoAddress);
        // A bit number of 0 or less gives an empty mask, and the word is written back unchanged.
        // Bit 14 gives 0x2000, the mask the floors react to.
        const uint16_t mask = right > 0 ? uint16_t(1u << (right - 1)) : uint16_t(0);
        const uint16_t after = op == 9 ? uint16_t(uint16_t(left) | mask) : uint16_t(uint16_t(left) & ~mask);
        rc = write(after);
        // A failed write returns before the floors are told of a change that did not happen.
        if (rc != kTrueComplete) return rc;
        // Whatever the owner: the flag field's index is what the floors watch.
        if (lhsData == 8) OnOrvelSetFlagField1(this, mask, (left & mask) != 0, (after & mask) != 0);
        break;
    }
    case 11:
    case 17: {
        // Serves counting loops: step, then report whether the limit is still ahead. With a left
        // value of 0 and a limit of 3, operator 11 answers true at 1 and 2 and false at 3;
        // operator 17 mirrors this downwards.
        const int32_t step = op == 11 ? 1 : -1;
        if (isFloat) {
            *fref += float(step);
            rc = compare(op == 11 ? fround(*fref) < right : fround(*fref) > right);
        } else {
            const TreeReturnCode w = write(left + step);
            if (w != kTrueComplete) return w;
            // Compares what was stored, not the wider sum, so a count that wraps from 32767 to
            // -32768 is judged by the wrapped value.
            const int16_t now = ref.Read();
            rc = compare(op == 11 ? now < right : now > right);
        }
        break;
    }
    case 12: {
        if (!hasAddress) return RaiseError(kErrNoAddress);
        if (right == 0) return RaiseError(kErrDivideByZero);
        int32_t l = left;
        // A negative left side is stored as its absolute value first, and the remainder is taken
        // from that: -7 with 3 writes 7 and then 1. The sign of the right side is dropped as well.
        if (l < 0) {
            l = -l;
            rc = write(l);
            if (rc != kTrueComplete) return rc;
        }
        const int32_t r = right < 0 ? -right : right;
        rc = write(SafeMod(l, r));
        break;
    }
    case 13:
        // Bitwise operators need a word to work on, so motives are refused here.
        if (!hasAddress) return RaiseError(kErrNoAddress);
        rc = write(left & right);
        break;
    case 18:
        if (!hasAddress) return RaiseError(kErrNoAddress);
        rc = write(left | right);
        break;
    default: break;
    }
    // Only an error leaves early. A false result from the stepping operators has still changed the
    // motive and must go on to the clamp.
    if (rc == kError) return rc;
    // Keeps motives within -100 to 100 after a change. It runs after the stepping comparison, so a
    // motive stepped from 100 to 101 is compared as 101 and then stored as 100.
    if (op != 10 && (lhsOwner == 14 || lhsOwner == 15 || lhsOwner == 17) && fref) {
        if (*fref > 100.0f) *fref = 100.0f;
        if (*fref < -100.0f) *fref = -100.0f;
    }
    return rc;
}

// Splits one byte into owner and index: 0 is own field 11, 1 the stack object ID, 2 to 9 temps 0
// to 7, 10 to 17 locals 0 to 7, 18 to 25 parameters 0 to 7. The rest are literals offset by 126,
// so 26 means -100, 126 means 0 and 255 means 129.
void cXObject::GetShortComboValue(uint8_t c, int32_t& owner, int32_t& index)
{
    if (c == 0) {
        owner = 3;
        index = 11;
    } else if (c == 1) {
        owner = 10;
        index = 0;
    } else if (c <= 9) {
        owner = 8;
        index = c - 2;
    } else if (c <= 17) {
        owner = 25;
        index = c - 10;
    } else if (c <= 25) {
        owner = 9;
        index = c - 18;
    } else {
        owner = 7;
        index = c - 126;
    }
}

// Decodes the byte and reads it without asking for a place. A result of 0 may therefore be a real
// value or a failed read.
int16_t cXObject::GetValueFromShortOwnerCombo(uint8_t c)
{
    int32_t owner = 0;
    int32_t index = 0;
    GetShortComboValue(c, owner, index);
    int16_t value = 0;
    // A failed read has raised its error; it reads as 0.
    if (InterpValue(owner, index, nullptr, nullptr, &value, nullptr) != kTrueComplete) return 0;
    return value;
}

void cXObject::SetValueInShortOwnerCombo(uint8_t c, int16_t value)
{
    int32_t owner = 0;
    int32_t index = 0;
    GetShortComboValue(c, owner, index);
    OperandRef ref;
    // The read serves only to find the place, so its value is not requested. If it fails, its
    // error has been raised and nothing is written.
    if (InterpValue(owner, index, &ref, nullptr, nullptr, nullptr) != kTrueComplete) return;
    // A byte from 26 upward decodes to a literal, which InterpWriteValue refuses with kErrOwner.
    InterpWriteValue(owner, index, &ref, value);
}
