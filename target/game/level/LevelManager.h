// The level manager `_levelman`, kind "levels": the one resource manager the
// application initialises itself. Its levels live in the resource heap and
// stay cached; each is read from its archive entry as level data
// (ERLevel::AllocAndLoadLevel). Lookup, caching and references are the
// resource manager's.
#pragma once

#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/resource/KindManagers.h"

class ERLevel;

class ELevelManager : public TKindManager<ResourceHeap, true, ERLevel> {
public:
    // Null for a bad level file.
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};

extern ELevelManager _levelman;
