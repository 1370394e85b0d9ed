// movie-frames-check DIR FRAMES: checks the frames voks-movie wrote of the
// demo disc's "demomenu" while right is pressed once, at named places of
// the stage scaled to the picture. A picture shows the frame drawn before
// it, so the first shows nothing yet and is not looked at. The focused
// button's centre is yellow and the other's grey (within 2) in every
// frame, the two changing places from the frame that shows the press on;
// the label's box holds text whose pixels differ between frames 10 and
// 30; the clip's red square moves 10 units a frame and comes back every 3
// frames (from the fourth picture: the clip holds still in the first two
// frames after the load); the textured square shows the palette's four colours.
// Prints the first frame that shows the press ("press shown in frame N")
// and each fault; exits 1 on any fault.
#include "tests/platform/vi/PngFile.h"
#include "tools/DemoMenuMovie.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kStageWidth = 640.0f;
constexpr float kStageHeight = 448.0f;
constexpr int kTolerance = 2;
// The palette reaches the screen through the console's texture formats,
// which keep fewer bits of each colour.
constexpr int kTextureTolerance = 8;

struct Rgb {
    int r, g, b;
};

int faults = 0;

void Fault(const std::string& what)
{
    std::printf("fault: %s\n", what.c_str());
    ++faults;
}

class Frame {
public:
    explicit Frame(const PngImage& image) : m_image(image) {}

    // The pixel at stage units (x, y).
    Rgb At(float x, float y) const
    {
        const auto px = uint32_t(x * float(m_image.width) / kStageWidth);
        const auto py = uint32_t(y * float(m_image.height) / kStageHeight);
        const uint8_t* const p = m_image.At(px, py);
        return {p[0], p[1], p[2]};
    }
    // The picture's pixels inside a box of stage units, row by row.
    std::vector<Rgb> Box(float x0, float y0, float x1, float y1) const
    {
        std::vector<Rgb> pixels;
        const auto px0 = uint32_t(x0 * float(m_image.width) / kStageWidth);
        const auto px1 = uint32_t(x1 * float(m_image.width) / kStageWidth);
        const auto py0 = uint32_t(y0 * float(m_image.height) / kStageHeight);
        const auto py1 = uint32_t(y1 * float(m_image.height) / kStageHeight);
        for (uint32_t y = py0; y < py1; ++y) {
            for (uint32_t x = px0; x < px1; ++x) {
                const uint8_t* const p = m_image.At(x, y);
                pixels.push_back({p[0], p[1], p[2]});
            }
        }
        return pixels;
    }
    // The stage x of the first pixel of the row at stage y from x0 on that
    // is close to the colour; -1 for none.
    float FirstOf(Rgb colour, float x0, float y) const;

private:
    const PngImage& m_image;
};

bool Near(Rgb a, Rgb b, int tolerance = kTolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

float Frame::FirstOf(Rgb colour, float x0, float y) const
{
    const auto py = uint32_t(y * float(m_image.height) / kStageHeight);
    for (auto x = uint32_t(x0 * float(m_image.width) / kStageWidth); x < m_image.width; ++x) {
        const uint8_t* const p = m_image.At(x, py);
        if (Near({p[0], p[1], p[2]}, colour)) return float(x) * kStageWidth / float(m_image.width);
    }
    return -1.0f;
}

Rgb Argb(uint32_t colour)
{
    return {int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF)};
}

std::string Name(int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame%05d.png", frame);
    return name;
}

const Rgb kYellow{255, 255, 0};
const Rgb kGrey{128, 128, 128};
const Rgb kRed{255, 0, 0};

float Centre(DemoMenuPlace at, float size, int axis)
{
    return (axis == 0 ? at.x : at.y) + size / 2.0f;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: movie-frames-check DIR FRAMES\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int frames = std::atoi(argv[2]);
    std::vector<PngImage> images;
    for (int f = 1; f <= frames; ++f) {
        images.push_back(ReadPng(dir + Name(f)));
        if (!images.back().ok) {
            Fault("no picture " + dir + Name(f));
            return 1;
        }
    }

    const float size = kDemoMenuButtonSize;
    int pressShown = 0;
    std::vector<float> redEdges;
    for (int f = 2; f <= frames; ++f) {
        const Frame frame(images[size_t(f - 1)]);
        const Rgb left = frame.At(Centre(kDemoMenuLeftButton, size, 0), Centre(kDemoMenuLeftButton, size, 1));
        const Rgb right = frame.At(Centre(kDemoMenuRightButton, size, 0), Centre(kDemoMenuRightButton, size, 1));
        if (pressShown == 0 && Near(left, kGrey) && Near(right, kYellow)) pressShown = f;
        const bool shown = pressShown != 0;
        if (!Near(left, shown ? kGrey : kYellow) || !Near(right, shown ? kYellow : kGrey)) {
            Fault("frame " + std::to_string(f) + ": the buttons' centres are " + std::to_string(left.r) + "," +
                  std::to_string(left.g) + "," + std::to_string(left.b) + " and " + std::to_string(right.r) + "," +
                  std::to_string(right.g) + "," + std::to_string(right.b));
        }
        redEdges.push_back(frame.FirstOf(kRed, kDemoMenuClip.x - kDemoMenuClipStep,
                                         kDemoMenuClip.y + kDemoMenuClipSquare / 2.0f));
    }
    if (pressShown == 0) Fault("no frame shows the press");
    std::printf("press shown in frame %d\n", pressShown);

    // The red square: each frame 10 units on from the last, or back by two
    // steps, so every third frame is where it started.
    constexpr size_t kFirstMoving = 2;  // the fourth picture, against the third
    for (size_t i = 0; i < redEdges.size(); ++i) {
        const float offset = redEdges[i] - kDemoMenuClip.x;
        if (redEdges[i] < 0.0f || offset < -0.5f || offset > kDemoMenuClipStep * (kDemoMenuClipFrames - 1) + 0.5f) {
            Fault("frame " + std::to_string(i + 2) + ": the red square's left edge is at " + std::to_string(redEdges[i]));
            continue;
        }
        if (i < kFirstMoving) continue;
        const float step = redEdges[i] - redEdges[i - 1];
        const float back = -kDemoMenuClipStep * (kDemoMenuClipFrames - 1);
        if (std::abs(step - kDemoMenuClipStep) > 0.5f && std::abs(step - back) > 0.5f)
            Fault("frame " + std::to_string(i + 2) + ": the red square moved by " + std::to_string(step));
        if (i >= kFirstMoving + kDemoMenuClipFrames && std::abs(redEdges[i] - redEdges[i - kDemoMenuClipFrames]) > 0.5f)
            Fault("frame " + std::to_string(i + 2) + ": the red square is not where it was 3 frames before");
    }

    // The label's text: some pixels lit in frames 10 and 30, and not the same.
    if (frames >= 30) {
        const auto label = [&](int f) {
            return Frame(images[size_t(f - 1)])
                .Box(kDemoMenuLabel.x, kDemoMenuLabel.y, kDemoMenuLabel.x + kDemoMenuLabelWidth,
                     kDemoMenuLabel.y + kDemoMenuLabelHeight);
        };
        const std::vector<Rgb> before = label(10);
        const std::vector<Rgb> after = label(30);
        int lit = 0;
        int differ = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            lit += before[i].r > 128 || after[i].r > 128;
            differ += !Near(before[i], after[i]);
        }
        if (lit == 0) Fault("no text in the label's box");
        if (differ == 0) Fault("the label's box is the same in frames 10 and 30");
    }

    // The textured square's quadrants, upper left, upper right, lower left,
    // lower right, show the palette's entries 0 to 3.
    const float quarter = kDemoMenuTextureSize / 4.0f;
    for (int q = 0; q < 4; ++q) {
        const float x = kDemoMenuTexture.x + quarter * float(1 + 2 * (q % 2));
        const float y = kDemoMenuTexture.y + quarter * float(1 + 2 * (q / 2));
        const Rgb seen = Frame(images.back()).At(x, y);
        if (!Near(seen, Argb(kDemoMenuPalette[q]), kTextureTolerance))
            Fault("quadrant " + std::to_string(q) + " of the textured square is " + std::to_string(seen.r) + "," +
                  std::to_string(seen.g) + "," + std::to_string(seen.b));
    }
    return faults == 0 ? 0 : 1;
}
