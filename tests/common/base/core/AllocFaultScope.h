// Lets the next n container allocations succeed and refuses the rest until
// the scope ends, so a test can reach the paths where memory runs out.
#pragma once

#include "common/base/core/ContainerAlloc.h"

class AllocFaultScope {
public:
    explicit AllocFaultScope(int32_t nAllowed) { ContainerAllocFailAfter(nAllowed); }
    ~AllocFaultScope() { ContainerAllocFaultsOff(); }
    AllocFaultScope(const AllocFaultScope&) = delete;
    AllocFaultScope& operator=(const AllocFaultScope&) = delete;
};
