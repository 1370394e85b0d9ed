// Primitive dispatch. ObjectPrimitives is the object's table of the 73
// primitive opcodes (0..72) with each handler's call shape; PersonPrimitives
// is a person's table, which claims its own opcodes and hands every other
// one to the object's. An opcode with no handler for the kind of object
// (above 72, negative, a person's primitive on an object, the retired 34 and
// 38) raises error 5 and answers kError. A handler that its subsystem has not
// built yet behaves the same; 60, 66 and 67 do nothing and answer true.
// The object's class implements the handlers it has; the machine it runs
// on is given at construction, for the raise.
#pragma once

#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/utility/FTilePt.h"

#include <cstdint>

// What the find-good-location primitive did with the object.
enum TFGL_ACTIONS : int32_t {
    // Zero, and also the value the dispatcher sets before the call, so a handler that leaves its
    // output alone reads as having placed nothing.
    TFGL_DONT_PLACE = 0,
    TFGL_SMOKE = 1,
    TFGL_OUT_OF_WORLD = 2,
    TFGL_FORCE = 3,
    TFGL_NO_FORCE = 4,
    TFGL_OVERLAPPING = 5,
};

// The opcode switch is a plain member function and the handlers are virtual: derived classes
// replace handlers, not the numbering. The number after each handler is the opcode that reaches it
// and must agree with the switch in the source file. A new primitive needs a declaration, a
// default body and a case there.
class ObjectPrimitives {
public:
    // Upper bound tested before the switch. A case added for 73 would stay unreachable until this
    // is raised.
    static constexpr int16_t kLastOpcode = 72;

    // Only a reference is kept, so the machine must outlive this object. Nothing is called on it
    // during construction.
    explicit ObjectPrimitives(TreeZad& machine) : m_machine(machine) {}
    // Virtual so that a derived handler class can be deleted through a pointer to this base.
    virtual ~ObjectPrimitives() = default;
    // Copying is off. A copy made through the base would lose the derived class's overrides and
    // still raise its errors on the same machine.
    ObjectPrimitives(const ObjectPrimitives&) = delete;
    ObjectPrimitives& operator=(const ObjectPrimitives&) = delete;

    // The object's dispatcher: the handler's result unchanged.
    TreeReturnCode DispatchObjectPrimitive(StackElem* elem, int16_t opcode, XPrimParam param);

    virtual TreeReturnCode TryIdle(StackElem* elem, XPrimParam param);  // 0
    virtual TreeReturnCode TryGenericVokCall(StackElem* elem, XPrimParam param);  // 1
    // Takes the expression operand alone; the dispatcher has a frame at hand but does not pass it.
    virtual TreeReturnCode TryExpression(ExpressionParam param);  // 2
    virtual TreeReturnCode TryGrab(StackElem* elem, XPrimParam param);  // 4
    virtual TreeReturnCode TryDrop();  // 5
    virtual TreeReturnCode TryUpdate(StackElem* elem, XPrimParam param);  // 7
    virtual TreeReturnCode TryRandom(StackElem* elem, XPrimParam param);  // 8
    virtual TreeReturnCode TryBurn(StackElem* elem, XPrimParam param);  // 9
    virtual TreeReturnCode TryTutorial(StackElem* elem, XPrimParam param);  // 10
    virtual TreeReturnCode TryDistanceTo(StackElem* elem, XPrimParam param);  // 11
    virtual TreeReturnCode TryDirectionTo(StackElem* elem, XPrimParam param);  // 12
    virtual TreeReturnCode TryPushAction(StackElem* elem, XPrimParam param);  // 13
    virtual TreeReturnCode TryFindFunctionalObject(StackElem* elem, XPrimParam param);  // 14
    virtual TreeReturnCode TryTreeBreak(StackElem* elem, XPrimParam param);  // 15
    // The outputs: what was done, the place and level used, the relative
    // object's id.
    virtual TreeReturnCode TryFindGoodLocation(StackElem* elem, XPrimParam param, TFGL_ACTIONS& action,
                                               FTilePt& location, int32_t& level, int16_t& relID);  // 16
    // The dispatcher passes killedID as -1 and ignores it afterwards, so the handler must report
    // success or failure through the return code.
    virtual TreeReturnCode TryKillObject(StackElem* elem, XPrimParam param, int16_t& killedID);  // 18
    virtual TreeReturnCode TryIsPersonInArea(StackElem* elem, XPrimParam param);  // 19
    virtual TreeReturnCode TryCallFunctionalTree(StackElem* elem, XPrimParam param);  // 20
    virtual TreeReturnCode TrySyncAudio(StackElem* elem, XPrimParam param);  // 21
    virtual TreeReturnCode TryPlaySound(StackElem* elem, PlaySoundParam param);  // 23
    virtual TreeReturnCode TryRelationship(StackElem* elem, XPrimParam param);  // 24
    virtual TreeReturnCode TryBudget(StackElem* elem, XPrimParam param);  // 25
    virtual TreeReturnCode TryRelationship2(StackElem* elem, XPrimParam param);  // 26
    virtual TreeReturnCode TryCallNamedTree(StackElem* elem, XPrimParam param);  // 28
    // Used for objects only: DispatchPersonPrimitive sends the same opcode to
    // TryPersonSetMotiveDelta.
    virtual TreeReturnCode TrySetMotiveDelta(StackElem* elem, XPrimParam param);  // 29
    virtual TreeReturnCode TrySetToNext(StackElem* elem, XPrimParam param);  // 31
    virtual TreeReturnCode TryTestObjectType(StackElem* elem, XPrimParam param);  // 32
    virtual TreeReturnCode TryFind5WorstMotives(StackElem* elem, XPrimParam param);  // 33
    virtual TreeReturnCode TryUserEvent(StackElem* elem, XPrimParam param);  // 35
    // The flag is not part of the operand; the dispatcher passes false.
    virtual TreeReturnCode TryDialog(StackElem* elem, XPrimParam param, bool flag);  // 36
    virtual TreeReturnCode TryListenForInput(StackElem* elem, XPrimParam param);  // 39
    virtual TreeReturnCode TryCameraControl(StackElem* elem, XPrimParam param);  // 40
    virtual TreeReturnCode TrySetBalloon(StackElem* elem, XPrimParam param);  // 41
    virtual TreeReturnCode TryCreateObject(StackElem* elem, XPrimParam param);  // 42
    virtual TreeReturnCode TryDropOnto(StackElem* elem, XPrimParam param);  // 43
    // Also called by the person's table, for animation behaviours 7 and 8, so an override must
    // accept calls that did not come through DispatchObjectPrimitive.
    virtual TreeReturnCode TryAnimate(StackElem* elem, AnimateNewParam param);  // 44
    virtual TreeReturnCode TrySnap(StackElem* elem, XPrimParam param);  // 46
    virtual TreeReturnCode TryNotifyPlans(StackElem* elem, XPrimParam param);  // 47
    virtual TreeReturnCode TryKillSounds(StackElem* elem, KillSoundsParam param);  // 48
    virtual TreeReturnCode TryNotifyStackObject(StackElem* elem, XPrimParam param);  // 49
    virtual TreeReturnCode TryMakeActionString(StackElem* elem, XPrimParam param);  // 50
    virtual TreeReturnCode TryPreloadObject(StackElem* elem, XPrimParam param);  // 51
    virtual TreeReturnCode TryRoomEffect(StackElem* elem, XPrimParam param);  // 52
    virtual TreeReturnCode TryCheckObject(StackElem* elem, XPrimParam param);  // 53
    virtual TreeReturnCode TryManageClothing(StackElem* elem, XPrimParam param);  // 54
    virtual TreeReturnCode TryAnimateObject(StackElem* elem, XPrimParam param);  // 55
    virtual TreeReturnCode TryCompleteGoal(StackElem* elem, CompleteGoalParam param);  // 56
    virtual TreeReturnCode TryHUDCreate(StackElem* elem, XPrimParam param);  // 57
    virtual TreeReturnCode TryHUDAddItem(StackElem* elem, XPrimParam param);  // 58
    virtual TreeReturnCode TryHUDManage(StackElem* elem, XPrimParam param);  // 59
    // Inert means that the base body returns kTrueComplete and raises nothing. A derived class may
    // still override it.
    virtual TreeReturnCode TryHUDData(StackElem* elem, XPrimParam param);  // 60, inert
    virtual TreeReturnCode TryParticleEffect(StackElem* elem, XPrimParam param);  // 61
    virtual TreeReturnCode TryMemory(StackElem* elem, XPrimParam param);  // 63
    virtual TreeReturnCode TryPassiveInfluence(StackElem* elem, XPrimParam param);  // 65
    virtual TreeReturnCode TryWantsAndFearsNotify(StackElem* elem, XPrimParam param);  // 66, inert
    virtual TreeReturnCode TryChangeWantFearTree(StackElem* elem, XPrimParam param);  // 67, inert
    virtual TreeReturnCode TryCustomUI(StackElem* elem, XPrimParam param);  // 68
    virtual TreeReturnCode TryLotTransition(StackElem* elem, XPrimParam param);  // 69
    virtual TreeReturnCode TryFamilyInventory(StackElem* elem, XPrimParam param);  // 70
    virtual TreeReturnCode TrySnapObject(StackElem* elem, XPrimParam param);  // 72
protected:
    // Error 5 on the machine.
    TreeReturnCode NoHandler() { return m_machine.RaiseError(kTreeErrNoHandler); }

private:
    // Target of every NoHandler call from this table, including opcodes that a person's table
    // passed on.
    TreeZad& m_machine;
};

// Works beside an ObjectPrimitives and does not derive from it: the person's handlers live here,
// the shared ones in the object it refers to. Both keep their own machine reference, so they
// should be built on the same machine; otherwise errors from passed-on opcodes would be recorded
// elsewhere.
class PersonPrimitives {
public:
    // Lowest and highest opcodes with a case in the person's switch. They do not describe a solid
    // range: 4 lies between them and still goes to the object's table, so they cannot be used to
    // test whether an opcode is the person's.
    static constexpr int16_t kFirstOpcode = 3;
    static constexpr int16_t kLastOpcode = 71;

    // objects serves the opcodes this table does not claim.
    PersonPrimitives(TreeZad& machine, ObjectPrimitives& objects) : m_machine(machine), m_objects(objects) {}
    virtual ~PersonPrimitives() = default;
    PersonPrimitives(const PersonPrimitives&) = delete;
    PersonPrimitives& operator=(const PersonPrimitives&) = delete;

    // Entry point for a person. Calling the object's dispatcher directly for a person would turn
    // opcodes such as 3 into errors and send 29 to the object's handler.
    TreeReturnCode DispatchPersonPrimitive(StackElem* elem, int16_t opcode, XPrimParam param);

    virtual TreeReturnCode TryFindBestAction(StackElem* elem, XPrimParam param);       // 3
    virtual TreeReturnCode TryChangeSuit(StackElem* elem, XPrimParam param);           // 6
    virtual TreeReturnCode TryIdleForInput(StackElem* elem, XPrimParam param);         // 17
    virtual TreeReturnCode TryLookTowards(StackElem* elem, XPrimParam param);          // 22
    virtual TreeReturnCode TryGotoRelative(StackElem* elem, XPrimParam param);         // 27
    // Has its own name, not TrySetMotiveDelta, so a class that implements both tables can keep the
    // two versions apart.
    virtual TreeReturnCode TryPersonSetMotiveDelta(StackElem* elem, XPrimParam param); // 29
    // Takes only the frame: the node's operand is dropped before the call.
    virtual TreeReturnCode TryGosubFoundAction(StackElem* elem);                       // 30
    virtual TreeReturnCode TryTestInteractingWith(StackElem* elem, XPrimParam param);  // 37
    virtual TreeReturnCode TryGotoRoutingSlot(StackElem* elem, XPrimParam param);      // 45
    virtual TreeReturnCode TrySocialMode(StackElem* elem, XPrimParam param);           // 62
    virtual TreeReturnCode TryIdleAnimate(StackElem* elem, XPrimParam param);          // 64
    virtual TreeReturnCode TryFollowVoks(StackElem* elem, XPrimParam param);           // 71
    // 44 with an animation behaviour other than 7 and 8: the person's
    // animator plays it.
    virtual TreeReturnCode AnimatorTryAnimate(StackElem* elem, AnimateNewParam param);

protected:
    // Raises on this table's own machine. It serves the default handler bodies and the retired
    // opcode 38; out-of-range opcodes are raised by the object's table.
    TreeReturnCode NoHandler() { return m_machine.RaiseError(kTreeErrNoHandler); }

private:
    TreeZad& m_machine;
    // Borrowed, not owned: it must stay alive as long as this table dispatches.
    ObjectPrimitives& m_objects;
};
