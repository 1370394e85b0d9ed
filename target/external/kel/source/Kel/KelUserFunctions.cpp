/*
 * Keeps the host's callback table and a free call ignoring the size.
 */
#include "target/external/kel/include/kel/KelUserFunctions.h"

KelUserFunctions gKelFuncs;

void _passthruToMemFree(void* block, size_t)
{
    gKelFuncs.pfnMemFree(block);
}
