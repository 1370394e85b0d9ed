// The frame sink: every buffer the video newly shows at a retrace becomes a
// picture on the host. The retrace only copies the shown buffer's bytes;
// a host writer thread converts the luminance-chrominance words to RGB and,
// when a host folder is set (OSSetHostFolder), writes "frame00001.png",
// "frame00002.png", ... through OSHostOutputFile, numbered by the frame's
// place among the frames shown. With every = N only frames 1, 1 + N,
// 1 + 2N, ... are kept, and any frame asked for by number. A folder that
// cannot be written is reported once and the run goes on.
#pragma once

#include <cstdint>
#include <vector>

// The shown buffer: 640 x 512 pixels, two bytes each, Y Cb / Y Cr pairs.
inline constexpr uint32_t VI_HOST_FRAME_WIDTH = 640;
inline constexpr uint32_t VI_HOST_FRAME_HEIGHT = 512;

// Starts (every > 0) or stops (0) the sink. Called outside the retrace.
void VISetFrameSinkForHost(uint32_t every);
// Keeps frame number as well when it is shown, whatever every says: a probe
// asks for the frames it describes. Until the sink is started again.
void VIKeepFrameForHost(uint32_t number);
// Waits until every captured frame has been written.
void VIFlushFrameSinkForHost();
// Frames newly shown since the sink started.
uint32_t VIGetFramesShownForHost();
// The last frame the writer converted, 8-bit RGB rows; empty before one.
std::vector<uint8_t> VIGetLastFrameRGBForHost();
// Converts one shown buffer (null: black) into 8-bit RGB rows.
void VIConvertFrameToRGB(const uint8_t* frame, uint8_t* rgb);
// width x height RGBA pixels, rows from the top, encoded as the PNG named
// name in the host folder. False without a folder, pixels or size, or when
// the file cannot be written.
bool VIWriteRGBAPngForHost(const char* name, const uint8_t* rgba, uint32_t width, uint32_t height);

namespace vi_internal {
// From the retrace handler, under the interrupt lock: the buffer just
// shown, null or black for a black screen.
void CaptureShownFrame(const void* buffer, bool black);
}  // namespace vi_internal
