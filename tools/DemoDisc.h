// The demo data set: a small disc the program runs on until the game's data
// can be built. Each resource kind that can be read adds its entries here:
// today quick-data tables, behaviour-tree sets, an audio stream, a movie,
// textures, single and multi-state shaders, a character, a dataset (a table,
// a binary and a sound event), a binary, a social animation set, an ambient
// score, track programs, a sound event, models without sub-models and
// three samples (a beep, a chirp and a looping surf); beside the tree, the
// home-button menu's files (tools/HomeButtonFiles.h).
// voks-demodisc writes it; the tests of the program build it the same way.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <filesystem>
#include <string_view>
#include <vector>

// Every resource of the demo disc, or the writers' failure.
WriteStatus BuildDemoDiscEntries(std::vector<ResourceEntry>& entries);

// The demo disc's DATA tree under the folder root; without a movie, when
// withoutMovie names one, for the runs that show a missing movie; without
// the people's clips and bodies when withoutPeopleArt, for the runs whose
// people must live on without them.
WriteStatus WriteDemoDisc(const std::filesystem::path& root, std::string_view withoutMovie = {},
                          bool withoutPeopleArt = false);
