// The primitives that reach beyond the running object.
#include "target/game/simulator/object/cXObject.h"

// Answers for primitives that reach past the running object: each Try method ignores its frame and
// parameter and returns what NoHandler gives, while ShowAllObjectDialogs reports kTrueComplete and
// ResetDialogWalkForTest has no effect.
TreeReturnCode cXObject::TryCallNamedTree(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode cXObject::TryPushAction(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode cXObject::TryUserEvent(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode cXObject::TryTutorial(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode cXObject::TryBudget(StackElem*, XPrimParam) { return NoHandler(); }
TreeReturnCode cXObject::ShowAllObjectDialogs(StackElem*, XPrimParam*) { return kTrueComplete; }
void cXObject::ResetDialogWalkForTest() {}
