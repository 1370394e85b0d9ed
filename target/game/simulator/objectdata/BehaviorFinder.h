// BehaviorFinder: turns a saved reference to a behaviour into the behaviour
// and back. Whatever saves a tree stack streams each frame's behaviour
// through one; the object folder is the game's finder.
#pragma once

#include <cstdint>

class Behavior;
class ReconBuffer;

class BehaviorFinder {
public:
    virtual ~BehaviorFinder() = default;
    // Writing: stores the reference to *ppBehavior (null included); reading:
    // sets *ppBehavior to the behaviour the stored reference names, or null.
    virtual void ReconBehavior(Behavior** ppBehavior, ReconBuffer* r, int32_t version) = 0;
};
