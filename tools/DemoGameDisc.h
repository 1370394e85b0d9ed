// The game's share of the demo disc: what the game flow reads between the
// main menu and a ticking lot 1 of the demo world (tools/DemoWorld.h).
//
// AddDemoGameEntries appends to a disc's resources: the demo object database
// as quick data 0x0C33DB41, with the sprite tables "SpriteIdToResIdNode" and
// "ECntrMdlLkupTable" in the same image, and its behaviour-tree sets; the
// world image 0xCD23D3F3 ("LevelLightingSequence" "Default" and "WorldData",
// one level per lot) and the tile data 0x19A16F2D ("WallSet", "FloorSet",
// "FenceSet"); the three hut recipes of tools/HutRecipeWriter.h; the
// datasets the flow waits on, each holding a picture of its own; and the plain pictures it draws (white, black, the objects' white,
// the loading screen's feet). A resource the list already holds under the
// same kind and id belongs to the writer that put it there and is left as it
// is: the boot screens' interface images 0x37A8CFB9 and 0xA173A1EE and their
// globals dataset 0x5012E600 come from tools/DemoBootScreens.h.
//
// BuildDemoDefaultNgh runs the simulator over the demo data set to build the
// default neighbourhood file, lot 1 saved to load at the simulator's medium
// speed; the same bytes on every run. With the crafting bench, lot 1 also
// holds the bench and the family the stone axe's resources
// (DemoWorldSize::crafting), for the crafting run alone; with the kitchen,
// the refrigerator, the food object and the family's ingredients
// (DemoWorldSize::kitchen), for the cooking run alone: every other run's
// lot stays as it is. The calling thread must be able to run
// the simulator (the named heaps carved, as in the game and the tests).
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// The disc file the game copies a new game's neighbourhood from.
inline constexpr const char* kDemoDefaultNghName = "DEFAULT.NGH";
// The family script of the new person made in a new game (-dovscript).
inline constexpr const char* kDemoNewPersonScriptName = "dov/new-person.txt";

// With templatePerson the object database holds the template person
// (DemoWorldSize::templatePerson), for the family-screen run alone.
WriteStatus AddDemoGameEntries(std::vector<ResourceEntry>& entries, bool templatePerson = false);

// What lot 1 and the family hold beyond the other runs', and whether the
// database holds the template person.
struct DemoLotExtras {
    bool craftingBench = false;
    bool kitchen = false;
    bool hutResources = false;
    bool plaza = false;
    bool templatePerson = false;
};

WriteStatus BuildDemoDefaultNgh(std::vector<uint8_t>& file, DemoLotExtras extras = {});

// Both: the entries appended, and the default neighbourhood written under
// the disc folder root.
WriteStatus AddDemoGameDisc(std::vector<ResourceEntry>& entries, const std::filesystem::path& root,
                            DemoLotExtras extras = {});
