// IHRecord: one named node of the tree of records a screen builds for a
// menu of interactions: linked to its neighbours, its parent and its first
// child, with the action it stands for (not owned). The name goes with it.
#pragma once

#include "target/game/simulator/utility/BString2.h"

class Interaction;

struct IHRecord {
    IHRecord* prev = nullptr;
    IHRecord* next = nullptr;
    IHRecord* parent = nullptr;
    IHRecord* nextChild = nullptr;
    Interaction* action = nullptr;
    BString2 name;
};
