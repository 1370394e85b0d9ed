// A loaded movie image as its streams see it: the block of its bytes, laid
// out for load address 0 (a pointer field is an offset from the start, 0 is
// none), entered in the loaded-block registry with the movie's item table as
// its owner. Preparing a stream and running one find their image here once.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/LoadedBlock.h"

#include <cstdint>

class KelItemTable;

// The registry kind of movie images.
constexpr uint32_t kKelMovieImageKind = MakeFourCC('K', 'E', 'L', 'I');

struct KelMovieImage {
    ELoadedBlock block;
    KelItemTable* pItems = nullptr;
};

// Enters the image; false (nothing entered) for an empty block or one that
// overlaps a block already entered.
bool KelRegisterMovieImage(const uint8_t* pBytes, uint32_t nSize, KelItemTable* pItems);
// Removes the image that starts at pBytes; anything else is ignored.
void KelReleaseMovieImage(const uint8_t* pBytes);
// The movie image holding the byte at address; false when none does.
bool KelFindMovieImage(const void* address, KelMovieImage* pImage);
