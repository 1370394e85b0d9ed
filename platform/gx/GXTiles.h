// The frame in screen tiles (bands of whole rows), filled by a fixed pool of
// host threads. With more than one raster thread a primitive is compiled and
// clipped on the drawing thread and binned into the tiles its bounds touch,
// with the program it was compiled to, kept until the bins drain; its
// texels are the decoded ones, kept as long. The pool's fillers fill each
// tile's primitives as they are binned, one thread at a time to a tile, in
// the order they were drawn; the bins drain, with the drawing thread filling
// too, when something reads or writes the buffer outside the rasteriser
// (peeks and pokes, draw-done, copies, the host's look at it) or changes a
// mipmapped texture's levels. A display copy is binned too and each tile
// converts its own rows. Tiles own disjoint pixels and every pixel is worked
// out as the single-thread path works it out, so the buffer holds the same
// bytes whatever the number of threads. Internal to platform/gx.
#pragma once

#include "platform/gx/GXState.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace gx_internal {

// Pixels [x0, x1) x [y0, y1) of the buffer.
struct TileRect {
    int32_t x0, y0, x1, y1;
};
inline constexpr TileRect kWholeBuffer = {0, 0, int32_t(GX_EFB_WIDTH), int32_t(GX_EFB_HEIGHT)};

// What filling primitives counted: the fragments covered and the pixels the
// span shaders were given.
struct FillCounts {
    uint64_t covered = 0, spanPixels = 0;
};

enum class BinnedKind : uint8_t { kTriangle, kLine, kPoint, kDisplayCopy };

// A display copy as GXCopyDisp set it up: rows [top, top + height) of the
// buffer from column `left` converted into `lines` lines of `out` (none
// without a destination), then cleared when `clear` says so.
struct DisplayCopy {
    uint8_t* out = nullptr;
    uint32_t left = 0, top = 0, width = 0, height = 0;
    uint32_t lines = 0, columns = 0;
    size_t stride = 0;
    float yScale = 1.0f;
    bool clear = false;
    uint32_t clearColor = 0, clearZ = 0;
};
// The copy's lines read from `rows`, and the clear of those rows (GXFrame.cpp).
void CopyDisplayRows(const DisplayCopy& copy, const TileRect& rows);

// Whether primitives go to the bins rather than straight into the buffer.
bool Binning();
// How many times the bins have drained: what was binned before the count
// last changed is filled.
uint64_t Drains();
// One primitive's screen vertices (three, two or one) under a kept program,
// touching no pixel outside `bounds`.
void Bin(BinnedKind kind, const PixelProgram& prog, const ScreenVertex* v, const TileRect& bounds);
// Bins a display copy into the tiles of its rows, after what they hold; it
// is done once the bins have drained.
void BinDisplayCopy(const DisplayCopy& copy);
// Fills whatever is binned and returns once every tile is done.
void FinishDrawing();
// Drains when the bins hold so much that one more primitive should wait.
void MakeRoom();
// Drains and gives the bins' memory back.
void ReleaseBins();
// Storage for decoded texels that a resize leaves as it finds it: each
// element is written before it is read, and zeroing a whole screen's copy
// every frame cost as much as decoding it.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using TexelStore = std::vector<uint64_t, UninitialisedAllocator<uint64_t>>;

// Takes texels a binned primitive may still read, leaving the store empty,
// and frees them once the bins are drained.
void KeepUntilDrained(TexelStore& texels);

// Filling one primitive within a rectangle (GXRaster.cpp), and taking the
// counts of what was filled (GXSpan.cpp).
void FillPrimitive(BinnedKind kind, const PixelProgram& prog, const ScreenVertex* v, const TileRect& clip,
                   FillCounts& counts);
void CountFill(const FillCounts& counts);

}  // namespace gx_internal
