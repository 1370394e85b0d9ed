// The demo disc's character-creation image: the appearance tables of a man
// and a woman (two clothing sets for each body-part table, two tattoos for
// each location, five skins), the type information of the fifteen parts and
// the tattoos with the sliders' tuning, and the costumes: "default", the
// seven archetypes' and the eleven the animator dresses people in, three
// swimsuits among them. Entered under the id the game acquires it by.
#pragma once

#include "tools/AppearanceTablesWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

AppearanceTablesData DemoAppearanceTables();
WriteStatus AddDemoAppearanceImage(std::vector<ResourceEntry>& entries);
