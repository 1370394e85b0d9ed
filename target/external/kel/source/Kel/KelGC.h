// The collector of the garbage-collected values: marks what the rooted
// values and the runtime's global references reach, then destroys the rest
// in two passes (every dying value drops its references before any is
// deleted), so no destructor meets a freed neighbour. Runs on request at the
// end of an update and once in full at shut-down.
#pragma once

#include <cstdint>

class KelValue;

class KelGC {
public:
    static void Initialize() {}
    // One full collection.
    static void CleanUnreachable();
    // Destroys every garbage-collected value, reachable or not (shut-down).
    static void CleanAll();
    // The marking callback, installed while a collection marks.
    static void sReferenceRegistrationCb(const KelValue* owner, KelValue* referenced, const char* name);
};

// Set by KelPartialGarbageCollection, consumed by the runtime's update.
extern uint8_t gbGarbageCollectThisFrame;
