// movie-text-check DIR FRAME: checks a frame voks-movie wrote of the demo
// disc's "demotext". Each field that names a text (the database's first
// name, the quick-data clock row) must show text, and show it as the field
// under it that holds the expected text written out: the same columns of
// the stage carry strokes, row for row of the glyphs' height. The first
// name would otherwise be empty and the clock row would keep its tokens,
// which the demo font draws none of. Prints each fault; exits 1 on any.
#include "tests/platform/vi/PngFile.h"
#include "tools/DemoMenuMovie.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kTextStageWidth = 640.0f;
constexpr float kTextStageHeight = 448.0f;
// Strokes are white over the black stage.
constexpr int kStroke = 128;

// For each picture column of the field at (x, y), whether a stroke is in it.
std::vector<bool> StrokeColumns(const PngImage& image, DemoMenuPlace at)
{
    const auto x0 = uint32_t(at.x * float(image.width) / kTextStageWidth);
    const auto x1 = uint32_t((at.x + kDemoTextFieldWidth) * float(image.width) / kTextStageWidth);
    const auto y0 = uint32_t(at.y * float(image.height) / kTextStageHeight);
    const auto y1 = uint32_t((at.y + kDemoTextFieldHeight) * float(image.height) / kTextStageHeight);
    std::vector<bool> columns;
    for (uint32_t x = x0; x < x1 && x < image.width; ++x) {
        bool stroke = false;
        for (uint32_t y = y0; y < y1 && y < image.height && !stroke; ++y) stroke = image.At(x, y)[1] >= kStroke;
        columns.push_back(stroke);
    }
    return columns;
}

int CountStrokes(const std::vector<bool>& columns)
{
    int n = 0;
    for (bool c : columns) n += c;
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: movie-text-check DIR FRAME\n");
        return 2;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frame%05d.png", std::atoi(argv[2]));
    const PngImage image = ReadPng(std::string(argv[1]) + name);
    if (!image.ok) {
        std::printf("fault: %s%s does not read\n", argv[1], name);
        return 1;
    }
    int faults = 0;
    const struct {
        const char* field;
        DemoMenuPlace at;
        const char* shown;
    } fields[] = {{kDemoTextNameField, kDemoTextName, kDemoTextNameShown},
                  {kDemoTextTimeField, kDemoTextTime, kDemoTextTimeShown}};
    for (const auto& f : fields) {
        const std::vector<bool> drawn = StrokeColumns(image, f.at);
        const std::vector<bool> expected = StrokeColumns(image, {f.at.x, f.at.y + kDemoTextReferenceDrop});
        if (CountStrokes(expected) == 0) {
            std::printf("fault: \"%s\" written out shows nothing\n", f.shown);
            ++faults;
        }
        if (drawn != expected) {
            std::printf("fault: \"%s\" does not show as \"%s\" (%d stroke columns, not %d)\n", f.field, f.shown,
                        CountStrokes(drawn), CountStrokes(expected));
            ++faults;
        }
    }
    if (faults == 0) std::printf("the fields show \"%s\" and \"%s\"\n", kDemoTextNameShown, kDemoTextTimeShown);
    return faults == 0 ? 0 : 1;
}
