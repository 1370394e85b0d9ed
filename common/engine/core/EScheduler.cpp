/*
 * Holds the one scheduler pointer, null until a scheduler is assigned.
 */
#include "common/engine/core/EScheduler.h"

EScheduler* _pSched = nullptr;
