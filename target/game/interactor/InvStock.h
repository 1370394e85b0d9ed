// One line of a stock change the build tools hand to the catalogue: the
// item (an object type's GUID, or a floor type's index) and how many of it
// came back or went out.
#pragma once

#include <cstdint>

namespace InteractorModule {

struct InvStock {
    int32_t guid = 0;
    int32_t count = 0;
};

}  // namespace InteractorModule
