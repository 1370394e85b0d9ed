/*
 * Draws 32-bit type ids from mixed clock and random values until one is nonzero and new to the
 * object folder.
 */
#include "target/game/simulator/objectdata/StubObject.h"

#include "common/base/core/Rand.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/WexClock.h"

uint32_t StubObject::MakeNewGUID()
{
    ObjectFolder* const folder = GetObjectFolder();
    uint32_t candidate = 0;
    // With no folder, just the zero test applies and the id goes unregistered.
    do {
        int64_t counter = 0;
        QueryPerformanceCounter(&counter);
        const uint32_t stamp = GetTimeDate();
        candidate = stamp ^ (static_cast<uint32_t>(Rand()) ^ static_cast<uint32_t>(counter));
    } while (candidate == 0 || (folder && folder->GuidAlreadyExists(static_cast<int32_t>(candidate))));
    if (folder) folder->AddNewGuid(static_cast<int32_t>(candidate));
    return candidate;
}
