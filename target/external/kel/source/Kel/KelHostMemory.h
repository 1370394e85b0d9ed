// The runtime's calls of the host's memory slots (gKelFuncs). The runtime
// never tests what the host gives it, so a host that cannot serve a request
// ends the program here, naming the size, rather than in a crash later.
#pragma once

#include <cstddef>

void* KelHostAlloc(size_t size);
void KelHostFree(void* block);
void KelHostFreeSize(void* block, size_t size);
