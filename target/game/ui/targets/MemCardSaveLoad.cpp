/*
 * Defines the virtual destructor through which a finished flow is deleted.
 */
#include "target/game/ui/targets/MemCardSaveLoad.h"

MemCardSaveLoad::~MemCardSaveLoad() = default;
