/*
 * Defines the save-storage pointer, null until a storage object is set.
 */
#include "common/engine/core/EMemoryCard.h"

EMemoryCard* _pMemoryCard = nullptr;
