// The code and blocking object of the last failed placement test, read by
// the user interface. The world's wall tests set the code as the object
// tests do, so both live below the objects.
#pragma once

#include <cstdint>

class cXObject;

inline int32_t gPlacementError = 0;
inline cXObject* gPlacementConflict = nullptr;

inline void ResetPlacementErrorForTest()
{
    gPlacementError = 0;
    gPlacementConflict = nullptr;
}
