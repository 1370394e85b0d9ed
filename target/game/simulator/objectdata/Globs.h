// Globs: the simulator's long-lived objects, reached through free accessor
// functions. Only the object folder lives here yet; whoever makes it sets
// the pointer and clears it before deleting it.
#pragma once

class ObjectFolder;

struct Globs {
    static ObjectFolder* pObjectFolder;
};
