#include "platform/thp/THP.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace {

bool s_thpReady = false;

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to the decode call, which then gives up.
struct ThpJpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void ThpJpegExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ThpJpegError*>(info->err)->jump, 1);
}

// A bad movie is the player's to report, not the library's to print.
void ThpJpegQuiet(j_common_ptr) {}

bool ThpSizeFits(uint32_t xSize, uint32_t ySize)
{
    return xSize > 0 && ySize > 0 && xSize <= THP_SIZE_MAX && ySize <= THP_SIZE_MAX &&
           xSize % THP_SIZE_ALIGNMENT == 0 && ySize % THP_SIZE_ALIGNMENT == 0;
}

// The picture must be exactly what the planes hold: three components, the
// luminance sampled twice as finely as both chrominances each way.
bool ThpJpegFits(const jpeg_decompress_struct& info, uint32_t xSize, uint32_t ySize)
{
    if (info.image_width != xSize || info.image_height != ySize || info.num_components != 3) return false;
    if (info.jpeg_color_space != JCS_YCbCr || info.progressive_mode) return false;
    const jpeg_component_info* c = info.comp_info;
    return c[0].h_samp_factor == 2 && c[0].v_samp_factor == 2 && c[1].h_samp_factor == 1 &&
           c[1].v_samp_factor == 1 && c[2].h_samp_factor == 1 && c[2].v_samp_factor == 1;
}

// Where pixel (x, y) of a plane width pixels wide lies in the graphics
// processor's 8-bit intensity layout: 8 × 4 tiles of 32 bytes, row by row.
size_t ThpTiled(uint32_t x, uint32_t y, uint32_t width)
{
    return (size_t(y / 4) * (width / 8) + x / 8) * 32 + (y % 4) * 8 + x % 8;
}

void ThpStoreRows(const uint8_t* rows, uint32_t top, uint32_t count, uint32_t width, uint8_t* plane)
{
    for (uint32_t r = 0; r < count; ++r) {
        for (uint32_t x = 0; x < width; x += 8) {
            uint8_t* const to = plane + ThpTiled(x, top + r, width);
            for (uint32_t i = 0; i < 8; ++i) to[i] = rows[size_t(r) * width + x + i];
        }
    }
}

// Reads the raw planes a block row (16 luminance lines) at a time and
// stores them tiled. With the size in whole blocks, every row libjpeg
// writes lies inside the row buffers.
int32_t ThpReadPlanes(jpeg_decompress_struct& info, uint8_t* y, uint8_t* u, uint8_t* v, uint32_t xSize,
                      uint32_t ySize)
{
    constexpr uint32_t kRows = 2 * DCTSIZE;
    uint8_t yBlock[kRows * THP_SIZE_MAX];
    uint8_t uBlock[kRows / 2 * THP_SIZE_MAX / 2];
    uint8_t vBlock[kRows / 2 * THP_SIZE_MAX / 2];
    JSAMPROW yRows[kRows];
    JSAMPROW uRows[kRows / 2];
    JSAMPROW vRows[kRows / 2];
    for (uint32_t i = 0; i < kRows; ++i) yRows[i] = yBlock + size_t(i) * xSize;
    for (uint32_t i = 0; i < kRows / 2; ++i) {
        uRows[i] = uBlock + size_t(i) * (xSize / 2);
        vRows[i] = vBlock + size_t(i) * (xSize / 2);
    }
    JSAMPARRAY planes[3] = {yRows, uRows, vRows};
    while (info.output_scanline < ySize) {
        const uint32_t top = info.output_scanline;
        if (jpeg_read_raw_data(&info, planes, kRows) != kRows) return THP_VIDEO_BAD_STREAM;
        ThpStoreRows(yBlock, top, kRows, xSize, y);
        ThpStoreRows(uBlock, top / 2, kRows / 2, xSize / 2, u);
        ThpStoreRows(vBlock, top / 2, kRows / 2, xSize / 2, v);
    }
    return THP_VIDEO_OK;
}

}  // namespace

bool THPInit()
{
    s_thpReady = true;
    return true;
}

int32_t THPVideoDecode(const uint8_t* data, uint32_t size, uint8_t* y, uint8_t* u, uint8_t* v, uint32_t xSize,
                       uint32_t ySize, void*)
{
    if (!s_thpReady) return THP_VIDEO_NOT_INITIALISED;
    if (!ThpSizeFits(xSize, ySize) || !y || !u || !v) return THP_VIDEO_BAD_SIZE;
    if (!data || size == 0) return THP_VIDEO_BAD_STREAM;
    jpeg_decompress_struct info{};
    ThpJpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = ThpJpegExit;
    error.mgr.output_message = ThpJpegQuiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return THP_VIDEO_BAD_STREAM;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    int32_t result = THP_VIDEO_BAD_STREAM;
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && ThpJpegFits(info, xSize, ySize)) {
        info.raw_data_out = TRUE;
        info.dct_method = JDCT_ISLOW;
        if (jpeg_start_decompress(&info)) {
            result = ThpReadPlanes(info, y, u, v, xSize, ySize);
            if (result == THP_VIDEO_OK) jpeg_finish_decompress(&info);
        }
    }
    // A stream libjpeg had to patch up (cut short, corrupt entropy data) is
    // a frame that did not decode.
    if (error.mgr.num_warnings > 0) result = THP_VIDEO_BAD_STREAM;
    jpeg_destroy_decompress(&info);
    return result;
}

uint32_t THPAudioDecode(int16_t* destination, const uint8_t* data, uint32_t size, uint32_t maxSamples, int32_t)
{
    if (!destination || !data) return 0;
    const uint32_t pairs = size / 4;
    if (pairs > maxSamples) return 0;
    for (uint32_t i = 0; i < 2 * pairs; ++i) {
        destination[i] = int16_t(uint16_t(uint16_t(data[2 * i]) << 8 | data[2 * i + 1]));
    }
    return pairs;
}
