/*
 * Turns a primitive opcode into a call to its handler, through one switch for objects and one for
 * persons. The person's switch looks first and passes what it does not list to the object's
 * switch, so its entries for 29 and 44 take precedence over the object's. The handler bodies here
 * are defaults: a derived class overrides the ones it supports, and the rest raise the
 * missing-handler error or, for three opcodes, simply report success. Handler results travel back
 * unchanged, because the return code decides whether the tree moves on, waits for another tick or
 * stops.
 */
#include "target/game/simulator/machine/PrimitiveDispatch.h"

// Picks the handler from the opcode alone; the frame and operand are passed on without being
// looked at. The handlers are virtual, so a derived class changes what an opcode does without
// touching this switch. With opcode -1 the unsigned value is 65535, which is above 72, so one
// comparison covers both ends of the range.
TreeReturnCode ObjectPrimitives::DispatchObjectPrimitive(StackElem* elem, int16_t opcode, XPrimParam param)
{
    // Compared unsigned: a negative opcode is out of range too.
    if (uint16_t(opcode) > uint16_t(kLastOpcode)) return NoHandler();
    // The numbers have gaps on purpose. Opcodes 3, 6, 17, 22, 27, 30, 37, 38, 45, 62, 64 and 71
    // are listed in the person's switch, and 34 is listed in neither; on an object they all reach
    // the default case.
    switch (opcode) {
    case 0: return TryIdle(elem, param);
    case 1: return TryGenericVokCall(elem, param);
    // The expression handler gets the operand bytes in its own parameter type and no stack frame,
    // so an override has to reach the current frame by some other way if it needs one.
    case 2: return TryExpression(ExpressionParam(param.Bytes()));
    case 4: return TryGrab(elem, param);
    // The only handler called with neither frame nor operand: whatever the node's operand holds
    // has no effect on it.
    case 5: return TryDrop();
    case 7: return TryUpdate(elem, param);
    case 8: return TryRandom(elem, param);
    case 9: return TryBurn(elem, param);
    case 10: return TryTutorial(elem, param);
    case 11: return TryDistanceTo(elem, param);
    case 12: return TryDirectionTo(elem, param);
    case 13: return TryPushAction(elem, param);
    case 14: return TryFindFunctionalObject(elem, param);
    case 15: return TryTreeBreak(elem, param);
    case 16: {
        // Output slots for the handler, filled with neutral values first so that it never sees
        // uninitialised memory. They end with this case: only the return code gets back to the
        // machine, and code that wants the place or the action has to call TryFindGoodLocation
        // directly.
        TFGL_ACTIONS action = TFGL_DONT_PLACE;
        FTilePt location;
        int32_t level = 0;
        int16_t relID = 0;
        return TryFindGoodLocation(elem, param, action, location, level, relID);
    }
    case 18: {
        // Output slot that starts at -1 and is dropped on return, as with the location outputs
        // above; a direct caller of TryKillObject can keep it.
        int16_t killedID = -1;
        return TryKillObject(elem, param, killedID);
    }
    case 19: return TryIsPersonInArea(elem, param);
    case 20: return TryCallFunctionalTree(elem, param);
    case 21: return TrySyncAudio(elem, param);
    // Opcodes 23, 44, 48 and 56 convert the raw operand to a typed view before the call, so their
    // handlers do not share the common signature. An override must use the typed parameter, or it
    // declares a new function that this switch never calls.
    case 23: return TryPlaySound(elem, param.playSound());
    case 24: return TryRelationship(elem, param);
    case 25: return TryBudget(elem, param);
    case 26: return TryRelationship2(elem, param);
    case 28: return TryCallNamedTree(elem, param);
    case 29: return TrySetMotiveDelta(elem, param);
    case 31: return TrySetToNext(elem, param);
    case 32: return TryTestObjectType(elem, param);
    case 33: return TryFind5WorstMotives(elem, param);
    case 35: return TryUserEvent(elem, param);
    // The flag is fixed to false on this path; a true value can only come from a direct call to
    // TryDialog.
    case 36: return TryDialog(elem, param, false);
    case 39: return TryListenForInput(elem, param);
    case 40: return TryCameraControl(elem, param);
    case 41: return TrySetBalloon(elem, param);
    case 42: return TryCreateObject(elem, param);
    case 43: return TryDropOnto(elem, param);
    case 44: return TryAnimate(elem, param.animateNew());
    case 46: return TrySnap(elem, param);
    case 47: return TryNotifyPlans(elem, param);
    case 48: return TryKillSounds(elem, param.killSounds());
    case 49: return TryNotifyStackObject(elem, param);
    case 50: return TryMakeActionString(elem, param);
    case 51: return TryPreloadObject(elem, param);
    case 52: return TryRoomEffect(elem, param);
    case 53: return TryCheckObject(elem, param);
    case 54: return TryManageClothing(elem, param);
    case 55: return TryAnimateObject(elem, param);
    case 56: return TryCompleteGoal(elem, param.completeGoal());
    case 57: return TryHUDCreate(elem, param);
    case 58: return TryHUDAddItem(elem, param);
    case 59: return TryHUDManage(elem, param);
    case 60: return TryHUDData(elem, param);
    case 61: return TryParticleEffect(elem, param);
    case 63: return TryMemory(elem, param);
    case 65: return TryPassiveInfluence(elem, param);
    case 66: return TryWantsAndFearsNotify(elem, param);
    case 67: return TryChangeWantFearTree(elem, param);
    case 68: return TryCustomUI(elem, param);
    case 69: return TryLotTransition(elem, param);
    case 70: return TryFamilyInventory(elem, param);
    case 72: return TrySnapObject(elem, param);
    // Reached by in-range opcodes that belong to no object handler, for example 3 or 34. They end
    // in the same error as an opcode above 72, so the caller need not tell the two cases apart.
    default: return NoHandler();    }
}

// Default body for an object that does not support the opcode. NoHandler records the error on the
// machine and returns kError, which RunPrimitive turns into kNA_StopVok, so the tree stops at this
// node instead of moving along its false branch. The defaults below that call NoHandler work the
// same way.
TreeReturnCode ObjectPrimitives::TryIdle(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryGenericVokCall(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryGrab(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryUpdate(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryRandom(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryBurn(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryTutorial(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryDistanceTo(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryDirectionTo(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryPushAction(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryFindFunctionalObject(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryTreeBreak(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryIsPersonInArea(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryCallFunctionalTree(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TrySyncAudio(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryRelationship(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryBudget(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryRelationship2(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryCallNamedTree(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TrySetMotiveDelta(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TrySetToNext(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryTestObjectType(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryFind5WorstMotives(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryUserEvent(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryListenForInput(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryCameraControl(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TrySetBalloon(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryCreateObject(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryDropOnto(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TrySnap(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryNotifyPlans(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryNotifyStackObject(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryMakeActionString(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryPreloadObject(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryRoomEffect(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryCheckObject(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryManageClothing(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryAnimateObject(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryHUDCreate(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryHUDAddItem(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryHUDManage(StackElem*, XPrimParam) { return NoHandler(); }
// Succeeds without doing anything. The node follows its true transition in the same tick, so trees
// that contain this opcode keep running; returning NoHandler here would stop them.
TreeReturnCode ObjectPrimitives::TryHUDData(StackElem*, XPrimParam) { return kTrueComplete; }
TreeReturnCode ObjectPrimitives::TryParticleEffect(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryMemory(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryPassiveInfluence(StackElem*, XPrimParam) { return NoHandler(); }
// Same inert success as TryHUDData, and so is the next handler: no error is raised and the true
// branch is taken.
TreeReturnCode ObjectPrimitives::TryWantsAndFearsNotify(StackElem*, XPrimParam) { return kTrueComplete; }
TreeReturnCode ObjectPrimitives::TryChangeWantFearTree(StackElem*, XPrimParam) { return kTrueComplete; }
TreeReturnCode ObjectPrimitives::TryCustomUI(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryLotTransition(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryFamilyInventory(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TrySnapObject(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryExpression(ExpressionParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryDrop() { return NoHandler(); }
// The default leaves all four outputs untouched, so after kError a direct caller still holds the
// values it passed in.
TreeReturnCode ObjectPrimitives::TryFindGoodLocation(StackElem*, XPrimParam, TFGL_ACTIONS&, FTilePt&, int32_t&,
                                                     int16_t&)
{
    return NoHandler();
}
// The id output is not written here either; it keeps the caller's starting value.
TreeReturnCode ObjectPrimitives::TryKillObject(StackElem*, XPrimParam, int16_t&) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryPlaySound(StackElem*, PlaySoundParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryDialog(StackElem*, XPrimParam, bool) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryAnimate(StackElem*, AnimateNewParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryKillSounds(StackElem*, KillSoundsParam) { return NoHandler(); }
TreeReturnCode ObjectPrimitives::TryCompleteGoal(StackElem*, CompleteGoalParam) { return NoHandler(); }
// Looks for the opcode among the person's own cases and falls back to the object's table. There is
// no range check here because the fallback makes it: opcode 80 matches no case, reaches
// DispatchObjectPrimitive and is refused there.
TreeReturnCode PersonPrimitives::DispatchPersonPrimitive(StackElem* elem, int16_t opcode, XPrimParam param)
{
    switch (opcode) {
    case 3: return TryFindBestAction(elem, param);
    case 6: return TryChangeSuit(elem, param);
    case 17: return TryIdleForInput(elem, param);
    case 22: return TryLookTowards(elem, param);
    case 27: return TryGotoRelative(elem, param);
    // The object's table lists 29 as well. Matching it here keeps a person away from
    // TrySetMotiveDelta, which would run if this case were removed.
    case 29: return TryPersonSetMotiveDelta(elem, param);
    case 30: return TryGosubFoundAction(elem);
    case 37: return TryTestInteractingWith(elem, param);
    // Retired: raised like any opcode without a handler, so the person's
    // error handling resets its stack instead of stopping on the node each
    // tick for ever.
    case 38: return NoHandler();
    case 44: {
        const AnimateNewParam animate = param.animateNew();
        const int32_t behavior = animate.GetBehavior();
        // Opcode 44 is shared, and the behaviour in the operand decides who handles it. Behaviours
        // 7 and 8 go to the object's TryAnimate, called directly and not through its dispatcher; a
        // value such as 6 goes to the person's animator.
        if (behavior == 7 || behavior == 8) return m_objects.TryAnimate(elem, animate);
        return AnimatorTryAnimate(elem, animate);
    }
    case 45: return TryGotoRoutingSlot(elem, param);
    case 62: return TrySocialMode(elem, param);
    case 64: return TryIdleAnimate(elem, param);
    case 71: return TryFollowVoks(elem, param);
    // Keeps the person's table short: opcodes common to both kinds, such as 0 or 42, need an entry
    // only in the object's switch. An error on this path is raised by the object table's
    // NoHandler.
    default: return m_objects.DispatchObjectPrimitive(elem, opcode, param);
    }
}

// Person defaults follow the object's pattern: each raises the missing-handler error until a
// derived class overrides it.
TreeReturnCode PersonPrimitives::TryFindBestAction(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode PersonPrimitives::TryChangeSuit(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode PersonPrimitives::TryIdleForInput(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode PersonPrimitives::TryLookTowards(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode PersonPrimitives::TryGotoRelative(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode PersonPrimitives::TryPersonSetMotiveDelta(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode PersonPrimitives::TryGosubFoundAction(StackElem*) { return NoHandler(); }
TreeReturnCode PersonPrimitives::TryTestInteractingWith(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode PersonPrimitives::TryGotoRoutingSlot(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode PersonPrimitives::TrySocialMode(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode PersonPrimitives::TryIdleAnimate(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode PersonPrimitives::TryFollowVoks(StackElem*, XPrimParam) { return NoHandler(); }
// Reached from case 44 only. Overriding it does not affect behaviours 7 and 8, which never arrive
// here.
TreeReturnCode PersonPrimitives::AnimatorTryAnimate(StackElem*, AnimateNewParam) { return NoHandler(); }
