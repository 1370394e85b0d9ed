/*
 * Builds the fire meter's movie and its pictures from one table, so slot names, places and shader
 * ids stay in step. BuildDemoFCMFiles lays a white rectangle per row on the first frame, then adds
 * the script that hides the gauge, sets up the slots and registers them. AddDemoFCMPictures makes
 * a texture and a shader from each of the same rows; the row's colour goes there and not into the
 * movie.
 */
#include "tools/DemoFCMMovie.h"

#include "common/base/core/ResourceId.h"
#include "target/game/ui/targets/FCMTarget.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/ShaderWriter.h"
#include "tools/TextureWriter.h"

#include <string>

using namespace screen_listing;

namespace {

constexpr const char* kFCMCode = "FCM";

// A picture slot of the gauge: where its shape lies and the picture it
// shows, one colour.
struct FCMPicture {
    const char* name;
    uint32_t shaderId;
    // x is the left edge in every row; y is the top edge, or the vertical middle where FCMCentred
    // holds.
    float x, y, w, h;
    uint8_t rgba[4];
};

// Back to front. The bar and the cap are placed by their centres, which
// the meter moves; the bar is one unit high until the meter sizes it.
constexpr FCMPicture kFCMPictures[] = {
    {"FCM_overlay", FCMTarget::kOverlayShader, 560.0f, 36.0f, 28.0f, 76.0f, {40, 44, 56, 255}},
    {"FCM_bottom", FCMTarget::kBottomShader, 562.0f, 104.0f, 24.0f, 10.0f, {110, 80, 50, 255}},
    {"FCM_fullbar", FCMTarget::kFullBarShader, kDemoFCMBarLeft, 104.0f, kDemoFCMBarWidth, 1.0f, {230, 80, 30, 255}},
    {"FCM_cap", FCMTarget::kCapShader, 564.0f, 93.0f, 20.0f, 6.0f, {250, 210, 60, 255}},
    {"FCM_fire", FCMTarget::kFireShader, 564.0f, 14.0f, 20.0f, 20.0f, {255, 150, 20, 255}},
};

bool FCMCentred(const FCMPicture& p)
{
    return std::string(p.name) == "FCM_fullbar" || std::string(p.name) == "FCM_cap";
}

}  // namespace

WriteStatus BuildDemoFCMFiles(const char*, std::vector<BigMemberFile>& files)
{
    ScreenMovieBuilder b(kFCMCode);
    std::vector<ScreenMoviePlacement> placed;
    std::vector<std::string> slots;
    KelWriterFrame& first = b.Movie().characters[0].frames[0];
    for (const FCMPicture& p : kFCMPictures) {
        // A centred shape is drawn half above its origin: the cap, 6 high at y 93, covers 90 to
        // 96.
        const float top = FCMCentred(p) ? -p.h / 2.0f : 0.0f;
        ScreenMoviePlacement slot;
        // The depth is one more than the controls already on the frame, so a later row lies in
        // front.
        slot.place = ScreenMovieBuilder::Placed(int32_t(first.size()) + 1,
                                                b.Clip(b.Rectangle(p.w, p.h, 0xFFFFFFFFu, 0.0f, top)), p.x, p.y, p.name);
        first.push_back(slot.place);
        placed.push_back(std::move(slot));
        slots.emplace_back(p.name);
    }
    // Hidden until the meter shows it and fades it in.
    const std::string state = GetVar("_level0") + GetMember(kFCMCode) + Push("s:\"_visible\" b:0") + " SetMember\n" +
                              GetVar("_level0") + GetMember(kFCMCode) + Push("s:\"_alpha\" i:0") + " SetMember\n";
    first.push_back(KelWriterControl::DoAction(state + PictureSlots(slots) +
                                               ScreenRegistrationListing(kFCMCode, placed, "", false) + " Stop\n"));
    return b.Write(files);
}

WriteStatus AddDemoFCMPictures(std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    for (const FCMPicture& p : kFCMPictures) {
        // Skips the three capitals and keeps the underscore: "FCM_cap" gives "fcm_cap".
        const std::string name = std::string("fcm") + (p.name + 3);
        if (WriteStatus s = BuildColourTextureEntry(name, p.rgba, bytes); !s.Ok()) return s;
        entries.push_back({"textures", name, bytes, 0});
        ShaderFields f;
        f.passes.resize(1);
        // The shader finds its texture by the hash of the name they share, so both must be built
        // from the same string.
        f.passes[0].textureId = CalcResourceId(name.c_str());
        if (WriteStatus s = BuildShaderEntry(name, f, bytes); !s.Ok()) return s;
        entries.push_back({"shaders", name, bytes, p.shaderId});
    }
    return WriteStatus::Success();
}
