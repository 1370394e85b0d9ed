#include "tools/DemoLSMMovie.h"

#include "target/external/kel/include/kel/KelInput.h"
#include "target/game/ui/targets/LSMTarget.h"
#include "tools/ScreenMovieBuilder.h"

#include <string>
#include <utility>

namespace {

constexpr const char* kLSMCode = "LSM";
constexpr float kLSMScreenWidth = 640.0f, kLSMScreenHeight = 448.0f;
constexpr uint32_t kLSMBoxColour = 0xC0202020u;
// The select and cancel keys of the screens' movies.
constexpr int32_t kLSMSelectKey = 'x';
constexpr int32_t kLSMCancelKey = 't';
constexpr int32_t kLSMConditionKeyShift = 9;

}  // namespace

WriteStatus BuildDemoLSMFiles(const char*, std::vector<BigMemberFile>& files)
{
    ScreenMovieBuilder b(kLSMCode);
    std::vector<ScreenMoviePlacement> placed;
    const auto empty = [&b] {
        const int32_t clip = b.Add(KelWriterCharacter::Of(KelCharacterType_Sprite));
        b.Movie().characters[size_t(clip)].frames = {{}};
        return clip;
    };

    // The container's own timeline: a plate and the two slots per lot, then
    // the halo mark, in map coordinates.
    KelWriterFrame map;
    std::vector<ScreenMoviePlacement> inMap;
    const auto inContainer = [&](int32_t character, float x, float y, const std::string& name) {
        ScreenMoviePlacement p;
        p.parent = "LSM_map_container";
        p.place = ScreenMovieBuilder::Placed(int32_t(map.size()) + 1, character, x, y, name);
        map.push_back(p.place);
        inMap.push_back(std::move(p));
    };
    for (int32_t lot = 0; lot < LSMTarget::kNumLots; ++lot) {
        const LSMTarget::LotRect& r = LSMTarget::m_LotRectTable[lot];
        if (lot == 1) {
            inContainer(empty(), float(r.left), float(r.top), "LSM_" + std::to_string(lot));
        } else {
            const int32_t plate =
                b.Clip(b.Rectangle(float(r.right - r.left), float(r.bottom - r.top), kDemoLSMLotColour));
            inContainer(plate, float(r.left), float(r.top), "LSM_" + std::to_string(lot));
        }
        inContainer(empty(), float((r.left + r.right) / 2), float((r.top + r.bottom) / 2),
                    "LSM_tiki" + std::to_string(lot));
    }
    inContainer(empty(), 0.0f, 0.0f, "LSM_halomark");
    KelWriterCharacter container = KelWriterCharacter::Of(KelCharacterType_Sprite);
    container.frames = {std::move(map)};
    const int32_t containerId = b.Add(std::move(container));

    KelWriterFrame& first = b.Movie().characters[0].frames[0];
    const auto place = [&](int32_t character, float x, float y, const std::string& name) {
        ScreenMoviePlacement p;
        p.place = ScreenMovieBuilder::Placed(int32_t(first.size()) + 1, character, x, y, name);
        first.push_back(p.place);
        placed.push_back(std::move(p));
    };
    place(b.Clip(b.Rectangle(kLSMScreenWidth, kLSMScreenHeight, kDemoLSMWaterColour)), 0.0f, 0.0f, "LSM_water");
    place(empty(), 0.0f, 0.0f, "LSM_water2");
    place(containerId, 0.0f, 0.0f, "LSM_map_container");
    for (const char* name : {"LSM_hud_text_container", "LSM_island_gadget", "LSM_relocate", "LSM_swf",
                             "LSM_head_shdr", "LSM_legend_container", "LSM_legend_halomark",
                             "LSM_legend_lit_tiki_shdr", "LSM_legend_unlit_tiki_shdr"})
        place(empty(), 0.0f, 0.0f, name);
    place(b.Clip(b.Rectangle(108.0f, 62.0f, kLSMBoxColour)), 20.0f, 20.0f, "LSM_info_gadget_bkg");
    place(empty(), 26.0f, 26.0f, "LSM_info_gadget");
    for (const auto& [name, y] : {std::pair{"LSM_island_name", 26.0f}, std::pair{"LSM_travel_time", 50.0f}}) {
        ScreenMovieElement e;
        e.font = 12.0f;
        e.colour = 0xFFFFFFFFu;
        e.text = std::string("getloc:") + name;
        place(b.Text(e, 300.0f, 20.0f), 30.0f, y, name);
    }

    KelWriterCharacter keys = KelWriterCharacter::Of(KelCharacterType_Button);
    keys.buttonRecords = {{KelCharacterButtonRecordState_HitTest, empty(), 1}};
    const std::pair<int32_t, const char*> presses[] = {{kLSMSelectKey, "_select"},
                                                       {kLSMCancelKey, "_cancel"},
                                                       {KelInputType_Left, "_left"},
                                                       {KelInputType_Right, "_right"}};
    for (const auto& [key, suffix] : presses)
        keys.conditions.push_back({key << kLSMConditionKeyShift, b.Press(suffix)});
    first.push_back(ScreenMovieBuilder::Placed(int32_t(first.size()) + 1, b.Add(std::move(keys)), 0.0f, 0.0f));

    placed.insert(placed.end(), inMap.begin(), inMap.end());
    first.push_back(KelWriterControl::DoAction(ScreenRegistrationListing(kLSMCode, placed, "", false)));
    return b.Write(files);
}
