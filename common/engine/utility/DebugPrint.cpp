/*
 * Defines the one global debug-output object that the header declares.
 */
#include "common/engine/utility/DebugPrint.h"

EDebugPrint _debugprint;
