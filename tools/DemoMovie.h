// The demo disc's main-menu movie: an image and constants written by the
// movie writer, a geometry file with a solid and a bitmap-filled shape, and
// the bitmap's texture. Its first frame places both shapes.
#pragma once

#include "tools/BigWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

// Character ids of the movie's two shapes and its bitmap.
constexpr int32_t kDemoMovieSolidShape = 1;
constexpr int32_t kDemoMovieBitmap = 2;
constexpr int32_t kDemoMovieTiledShape = 3;

// The files of the movie's container, named for base.
WriteStatus BuildDemoMovieFiles(const char* base, std::vector<BigMemberFile>& files);
