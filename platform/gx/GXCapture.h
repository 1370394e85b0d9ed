// Frames of drawing kept for replay: what reaches the rasteriser (the
// processor's registers, the transformed vertices of each primitive, the
// textures they sample, the copies and pokes) between two display copies,
// with the embedded buffer as the frame found it and a check of what it
// left. A replayed frame runs the same rasteriser on the same input, so its
// check holds exactly when the rasteriser gives the same bytes.
//
// The file is written in the host's byte order by the program that keeps the
// frames and read back by the same build's benchmarks and tests; a file that
// is cut short or whose counts do not fit is refused with a reason.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Keeps the frames ending at the given display copies (1 for the first) and
// writes them into `path` once the last has been drawn; false when a capture
// is already under way or the list is empty.
bool GXCaptureFramesForHost(const char* path, const std::vector<uint32_t>& copies);
// Whether the file was written; the reason when it could not be.
bool GXCaptureFinishedForHost(std::string* error);

struct GXReplay;
struct GXReplayDeleter {
    void operator()(GXReplay* replay) const;
};
using GXReplayPtr = std::unique_ptr<GXReplay, GXReplayDeleter>;

// The frames of a capture file's bytes; null with the reason when they do
// not parse.
GXReplayPtr GXReplayParseForHost(std::vector<uint8_t> bytes, std::string* error);
uint32_t GXReplayFrameCountForHost(const GXReplay& replay);
// Draws one frame from the state and buffer it started with; true when the
// buffer and the display copies end as they did when it was kept. Unchecked,
// it only draws (true unless the frame is missing) over the buffer that
// GXReplayRestoreForHost put back, for timing the drawing alone: a game's
// frame finds its buffer where the last one left it.
bool GXReplayFrameForHost(GXReplay& replay, uint32_t frame, bool checked = true);
// Puts back the buffer the frame started with; false when it is missing.
bool GXReplayRestoreForHost(const GXReplay& replay, uint32_t frame);
// The fragments the frame's primitives covered when it was kept, for a peer
// of the same size.
uint64_t GXReplayFragmentsForHost(const GXReplay& replay, uint32_t frame);

namespace gx_internal {
struct ClipVertex;
// Ends any capture, written or not, for the processor's reset.
void CaptureReset();
// Called by the rasteriser and the copies as they run.
void CaptureDraw(uint32_t prim, const ClipVertex* verts, uint32_t count);
void CaptureCopyDisp(uint32_t clear, size_t bytes);
void CaptureCopyDispDone(const uint8_t* out, size_t bytes);
void CaptureCopyTex(const void* dest, uint32_t clear, size_t bytes);
void CapturePoke(bool depth, uint16_t x, uint16_t y, uint32_t value);
void CaptureInvalidateTextures();
// Fragments the triangles covered since the program started.
extern uint64_t g_captureFragments;
}  // namespace gx_internal
