// EDebugPrint: the engine's debug-output object, empty in this build and kept
// as the one global `_debugprint`.
#pragma once

class EDebugPrint {};

extern EDebugPrint _debugprint;
