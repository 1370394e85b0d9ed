// The demo data set: a small disc the program runs on until the game's data
// can be built. Each resource kind that can be read adds its entries here:
// today quick-data tables, behaviour-tree sets, an audio stream, a movie,
// textures, single and multi-state shaders, a character, a dataset (a table,
// a binary and a sound event), a binary, a social animation set, an ambient
// score, track programs, a sound event, models without sub-models, three
// samples (a beep, a chirp and a looping surf) and the demo world's sounds
// (tools/DemoWorldSounds.h); beside the tree, the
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

struct DemoDiscOptions {
    // An interface movie left out, for the runs that show a missing movie.
    std::string_view withoutMovie;
    // Every sound silent at its own length, so a run on the disc takes the
    // same course as on the sounding one and is heard as silence.
    bool silent = false;
    // Without the people's clips and bodies, for the runs whose people must
    // live on without them.
    bool withoutPeopleArt = false;
    // Lot 1 with the crafting bench and the stone axe's resources, for the
    // crafting run.
    bool craftingBench = false;
    // Lot 1 with the refrigerator, the food object and the family's
    // ingredients, for the cooking run.
    bool kitchen = false;
    // The family holds the demo hut's resources (the hut-crafting run).
    bool hutResources = false;
    // The plaza's counters on lot 1 (the pet-point run).
    bool plaza = false;
    // The template person in the object database, so that a new game makes
    // the people of family creation (the family-screen run).
    bool templatePerson = false;
};

// Makes every sample, audio stream and movie sound of the entries silence
// of the same length and form.
void SilenceDemoDiscEntries(std::vector<ResourceEntry>& entries);

// The demo disc's DATA tree under the folder root.
WriteStatus WriteDemoDisc(const std::filesystem::path& root, const DemoDiscOptions& options = {});
