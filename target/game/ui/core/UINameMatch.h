// The registries find a control by its name's pointer or an equal text.
#pragma once

#include <cstring>

inline bool UISameName(const char* a, const char* b)
{
    return a == b || (a && b && std::strcmp(a, b) == 0);
}
