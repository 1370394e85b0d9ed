// Start and stop of the movie runtime's memory: the host calls
// KelAllocatorInitialize after filling gKelFuncs and before KelInitialize,
// and KelAllocatorShutdown after KelShutdown.
#pragma once

#include <cstdint>

// The four sizes are accepted and not used: the managers' geometry is fixed.
void KelAllocatorInitialize(uint32_t, uint32_t, uint32_t, uint32_t);
// Deletes both pool managers, which return every remaining block to the host.
void KelAllocatorShutdown();
