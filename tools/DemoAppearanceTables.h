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

#include <cstdint>
#include <string>
#include <vector>

AppearanceTablesData DemoAppearanceTables();
// The names the tables' skin and tattoo texture ids are made from.
std::string DemoSkinTextureName(const std::string& typeCode, const char* colour, uint32_t quadrant, uint32_t wear);
std::string DemoTattooTextureName(const std::string& typeCode, const std::string& tattoo, uint32_t location);
WriteStatus AddDemoAppearanceImage(std::vector<ResourceEntry>& entries);
