// The textures the demo people are composited from, under the names the
// appearance tables' ids and the body parts' texture names are made of: the
// skin of each sex, colour, quadrant and wear state, the clothing of every
// worn set with a model (each texture variation, with its reflection mask),
// and the tattoos other than each location's first, bare one. Each comes at
// the game's size (names ending "_GAME") and at character creation's
// (twice the side). 8 bits a texel into a palette of one colour.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

WriteStatus AddDemoPersonTextures(std::vector<ResourceEntry>& entries);
