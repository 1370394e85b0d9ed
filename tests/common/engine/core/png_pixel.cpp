// png-pixel FILE X Y: prints the red, green and blue of one pixel of a PNG,
// so the program's run test can look at the pictures a user opens.
#include "tests/platform/vi/PngFile.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: png-pixel FILE X Y\n");
        return 2;
    }
    const PngImage image = ReadPng(argv[1]);
    const long x = std::strtol(argv[2], nullptr, 10);
    const long y = std::strtol(argv[3], nullptr, 10);
    if (!image.ok || x < 0 || y < 0 || x >= long(image.width) || y >= long(image.height)) {
        std::fprintf(stderr, "png-pixel: no pixel (%ld, %ld) in %s\n", x, y, argv[1]);
        return 1;
    }
    const uint8_t* const rgb = image.At(uint32_t(x), uint32_t(y));
    std::printf("%u %u %u\n", unsigned(rgb[0]), unsigned(rgb[1]), unsigned(rgb[2]));
    return 0;
}
