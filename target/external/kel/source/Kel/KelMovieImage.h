// A loaded movie image as its streams see it: the block of its bytes, laid
// out for load address 0 (a pointer field is an offset from the start, 0 is
// none), entered in the loaded-block registry with the movie's item table.
// Preparing a stream and running one find their image here once.
//
// An image is held: its loader holds it from registration, and each script
// function defined in it holds it too, because the function's body is read
// from the image at every call. When the last hold goes, the loader's free
// function runs (it may unprepare the streams and free the bytes and the
// item table), then the image leaves the registry. The interpreter's
// current dictionary goes with it when it lies there.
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

// Called once the last hold on an image went; pContext is the loader's.
using KelMovieImageFreeFn = void (*)(void* pContext);

// Enters the image with one hold, its loader's; false (nothing entered) for
// an empty block, a null item table or a block overlapping one already
// entered. pfnFree may be null: the loader then frees nothing late.
bool KelRegisterMovieImage(const uint8_t* pBytes, uint32_t nSize, KelItemTable* pItems,
                           KelMovieImageFreeFn pfnFree = nullptr, void* pContext = nullptr);
// Adds a hold on the image that starts at pBytes; false when none does.
bool KelHoldMovieImage(const uint8_t* pBytes);
// Drops a hold on the image that starts at pBytes; anything else is ignored.
void KelReleaseMovieImage(const uint8_t* pBytes);
// The holds on the image that starts at pBytes; 0 when none does.
uint32_t KelMovieImageHolds(const uint8_t* pBytes);
// The movie image holding the byte at address; false when none does.
bool KelFindMovieImage(const void* address, KelMovieImage* pImage);
