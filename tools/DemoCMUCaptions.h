// The person editor's captions on the demo disc: the CMU movie's title
// with its icon, each button's caption over its plate with the button's
// icon beside it, and the option counters right of the first five plates,
// all asked again whenever the editor refreshes the screen and after every
// press; the texts of the keys the editor's caption tables name that the
// disc's other rows lack; and a picture for every icon id they
// install, each in a colour of its own (those the disc has already keep
// theirs).
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

// Where the captions sit, in the movie's 640 x 448 units, against the
// editor's buttons (tools/DemoDovMovies.h).
constexpr float kDemoCMUTitleTop = 4.0f;
constexpr float kDemoCMUIconSize = 28.0f;
constexpr float kDemoCMUCaptionInset = 40.0f;
constexpr float kDemoCMUCounterLeft = 236.0f;

void AddDemoCMUCaptions(ScreenMovieTable& cmu);
// The rows of the keys present has no row of.
std::vector<UIStringEntry> DemoCMUCaptionRows(const std::vector<UIStringEntry>& present);
WriteStatus AddDemoCMUCaptionPictures(std::vector<ResourceEntry>& entries);
