// The level manager `_levelman`, kind "levels": the one resource manager the
// application initialises itself. Until the level reader lands it reads no
// level: it has its kind, its archive and its place on the disc, and every
// request for a level is null.
#pragma once

#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/resource/KindManagers.h"

class ELevelManager : public TKindManager<ResourceHeap, true> {};

extern ELevelManager _levelman;
