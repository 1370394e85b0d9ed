// The interactions a person is offered on an object's menu: the object's
// own, or those of the parts of a multi-tile object that answer for it.
// Called by the menus on the application thread.
#pragma once

#include <cstdint>

class InteractionList;
class cXObject;
class cXPerson;

// For the selected person, without the same-tile filter; nothing without an
// object or a selected person.
void CollectInteractionsForObject(cXObject* obj, InteractionList& list, int32_t maxToAdd);
// Appends what each contributing object offers pPerson, at most maxToAdd
// per object; a walk over parts stops once the list has grown by maxToAdd.
void CollectInteractionsForObject(cXObject* pXObj, InteractionList& mInteractions, cXPerson* pPerson,
                                  int32_t maxToAdd, bool bSameTileOnlyInDC);
