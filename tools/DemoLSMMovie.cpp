/*
 * Lays out the "LSM" map movie clip by clip and makes the pictures its lots and marks show.
 * BuildDemoLSMFiles first fills the map container, then places it among the other clips on the
 * main frame, adds a button for the keys, and ends with an action that registers the named clips.
 * Each named clip therefore goes into two lists, the frame that shows it and the placements the
 * registration is written from. AddDemoLSMPictures works apart from this, by the shader ids of
 * LSMTarget, and leaves out the same lot's plate.
 */
#include "tools/DemoLSMMovie.h"

#include "target/external/kel/include/kel/KelInput.h"
#include "target/game/ui/targets/LSMTarget.h"
#include "tools/DemoPictures.h"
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
// A key's code sits above the low nine bits of a button condition: 'x' is 120, so its condition is
// 120 << 9 = 61440.
constexpr int32_t kLSMConditionKeyShift = 9;
// A lot's picture keeps this share of its rectangle's width and height
// inside it on every side: the rectangles overlap where the islands' lots
// touch.
constexpr float kLSMPlateInset = 0.2f;
constexpr float kLSMMarkSize = 16.0f;
// The halo mark is placed by its top-left corner.
constexpr float kLSMHalomarkSize = 32.0f;
// A text the map changes while it shows, as a clip of two fields at one
// spot that take the text in turn, frame by frame: a field asks the game
// again only when its text changes.
int32_t LSMLiveText(ScreenMovieBuilder& b, ScreenMovieElement e, const std::string& text)
{
    using namespace screen_listing;
    KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
    KelWriterFrame first;
    const char* const fields[] = {"a", "b"};
    // Both fields lie at the same spot, at depths 1 and 2, and only "a" starts with the text. The
    // variable names are what the frame actions below use to reach them.
    for (int32_t f = 0; f < 2; ++f) {
        e.text = f == 0 ? text : "";
        const int32_t field = b.Text(e, 300.0f, 20.0f);
        b.Movie().characters[size_t(field)].variable = fields[f];
        first.push_back(ScreenMovieBuilder::Placed(f + 1, field, 0.0f, 0.0f));
    }
    // Writes an action that sets both fields: the named one to the text, the other to nothing.
    // takes(1) empties "a" and fills "b", so the two never show the text on top of each other.
    const auto takes = [&](int32_t named) {
        std::string listing;
        for (int32_t f = 0; f < 2; ++f)
            listing += " Push " + Quoted(fields[f]) + "\n Push " + Quoted(f == named ? text : "") + "\n SetVariable\n";
        return KelWriterControl::DoAction(listing);
    };
    first.push_back(takes(0));
    // The second frame holds only an action, since the fields placed in the first stay on the
    // timeline. As the clip loops, each field is emptied and filled again, and each filling is a
    // changed text.
    clip.frames = {std::move(first), {takes(1)}};
    return b.Add(std::move(clip));
}

}  // namespace

WriteStatus BuildDemoLSMFiles(const char*, std::vector<BigMemberFile>& files)
{
    ScreenMovieBuilder b(kLSMCode);
    std::vector<ScreenMoviePlacement> placed;
    // Adds a new clip of one frame with nothing in it, for names that must exist but show nothing.
    const auto empty = [&b] {
        const int32_t clip = b.Add(KelWriterCharacter::Of(KelCharacterType_Sprite));
        b.Movie().characters[size_t(clip)].frames = {{}};
        return clip;
    };

    // The container's own timeline: a plate and the two slots per lot, then
    // the halo mark, in map coordinates.
    KelWriterFrame map;
    // Kept apart from placed, because the container itself is placed only after it has been
    // filled.
    std::vector<ScreenMoviePlacement> inMap;
    std::vector<std::string> pictures;
    // The depth is the number of items already in the frame plus one, so a later clip lies over an
    // earlier one. The parent has to be the very name the container is given on the main frame.
    const auto inContainer = [&](int32_t character, float x, float y, const std::string& name) {
        ScreenMoviePlacement p;
        p.parent = "LSM_map_container";
        p.place = ScreenMovieBuilder::Placed(int32_t(map.size()) + 1, character, x, y, name);
        map.push_back(p.place);
        inMap.push_back(std::move(p));
    };
    // The rectangle runs from -8 to 8 both ways, so the clip's origin is its middle and it can be
    // placed straight on a lot's centre.
    const auto mark = [&b] {
        return b.Clip(b.Rectangle(kLSMMarkSize, kLSMMarkSize, kDemoLSMLotColour, -kLSMMarkSize / 2, -kLSMMarkSize / 2));
    };
    for (int32_t lot = 0; lot < LSMTarget::kNumLots; ++lot) {
        const LSMTarget::LotRect& r = LSMTarget::m_LotRectTable[lot];
        const std::string name = "LSM_" + std::to_string(lot);
        // Lot 1 has an empty clip in place of a plate and no picture slot, but still gets its tiki
        // below.
        if (lot == 1) {
            inContainer(empty(), float(r.left), float(r.top), name);
        } else {
            const float w = float(r.right - r.left), h = float(r.bottom - r.top);
            // The inset is drawn inside the clip, so the clip itself stays at the rectangle's
            // corner. A lot of 100 x 50 gets a plate of 60 x 30, starting 20 across and 10 down.
            const int32_t plate = b.Clip(b.Rectangle(w * (1 - 2 * kLSMPlateInset), h * (1 - 2 * kLSMPlateInset),
                                                     kDemoLSMLotColour, w * kLSMPlateInset, h * kLSMPlateInset));
            inContainer(plate, float(r.left), float(r.top), name);
            pictures.push_back(name);
        }
        const std::string tiki = "LSM_tiki" + std::to_string(lot);
        // The halves are whole-number divisions done before the conversion, so edges at 10 and 25
        // give a centre of 17.
        inContainer(mark(), float((r.left + r.right) / 2), float((r.top + r.bottom) / 2), tiki);
        pictures.push_back(tiki);
    }
    inContainer(b.Clip(b.Rectangle(kLSMHalomarkSize, kLSMHalomarkSize, kDemoLSMLotColour)), 0.0f, 0.0f, "LSM_halomark");
    pictures.push_back("LSM_halomark");
    // Added after the last placement: depths are counted from the frame's size, and an action in
    // between would use up a number. The names are those of clips placed in this same frame.
    map.push_back(KelWriterControl::DoAction(screen_listing::PictureSlots(pictures)));
    KelWriterCharacter container = KelWriterCharacter::Of(KelCharacterType_Sprite);
    container.frames = {std::move(map)};
    // The container is added once its frame is complete, and map is empty from here on; the id is
    // what the main frame places.
    const int32_t containerId = b.Add(std::move(container));

    KelWriterFrame& first = b.Movie().characters[0].frames[0];
    // The main frame's counterpart of inContainer, with no parent set. Depths go on from whatever
    // the frame already holds.
    const auto place = [&](int32_t character, float x, float y, const std::string& name) {
        ScreenMoviePlacement p;
        p.place = ScreenMovieBuilder::Placed(int32_t(first.size()) + 1, character, x, y, name);
        first.push_back(p.place);
        placed.push_back(std::move(p));
    };
    // Placed before the rest, so the water lies beneath the map and the texts.
    place(b.Clip(b.Rectangle(kLSMScreenWidth, kLSMScreenHeight, kDemoLSMWaterColour)), 0.0f, 0.0f, "LSM_water");
    place(empty(), 0.0f, 0.0f, "LSM_water2");
    place(containerId, 0.0f, 0.0f, "LSM_map_container");
    for (const char* name :
         {"LSM_hud_text_container", "LSM_island_gadget", "LSM_relocate", "LSM_swf", "LSM_head_shdr",
          "LSM_legend_container", "LSM_legend_halomark", "LSM_legend_lit_tiki_shdr", "LSM_legend_unlit_tiki_shdr"})
        place(empty(), 0.0f, 0.0f, name);
    place(b.Clip(b.Rectangle(108.0f, 62.0f, kLSMBoxColour)), 20.0f, 20.0f, "LSM_info_gadget_bkg");
    place(empty(), 26.0f, 26.0f, "LSM_info_gadget");
    // The name serves twice, as the clip's name and in the text it asks for, such as
    // "getloc:LSM_island_name". Both lines start inside the box above, which reaches from y = 20
    // to 82.
    for (const auto& [name, y] : {std::pair{"LSM_island_name", 26.0f}, std::pair{"LSM_travel_time", 50.0f}}) {
        ScreenMovieElement e;
        e.font = 12.0f;
        e.colour = 0xFFFFFFFFu;
        place(LSMLiveText(b, e, std::string("getloc:") + name), 30.0f, y, name);
    }

    KelWriterCharacter keys = KelWriterCharacter::Of(KelCharacterType_Button);
    // The button's only record is a hit area made of an empty clip, so it shows nothing and offers
    // the pointer nothing to hit. It is there for the key conditions added below.
    keys.buttonRecords = {{KelCharacterButtonRecordState_HitTest, empty(), 1}};
    const std::pair<int32_t, const char*> presses[] = {{kLSMSelectKey, "_select"},
                                                       {kLSMCancelKey, "_cancel"},
                                                       {KelInputType_Left, "_left"},
                                                       {KelInputType_Right, "_right"}};
    for (const auto& [key, suffix] : presses)
        keys.conditions.push_back({key << kLSMConditionKeyShift, b.Press(suffix)});
    first.push_back(ScreenMovieBuilder::Placed(int32_t(first.size()) + 1, b.Add(std::move(keys)), 0.0f, 0.0f));

    // The map's clips follow the main frame's, so the container is listed before the clips that
    // name it as their parent.
    placed.insert(placed.end(), inMap.begin(), inMap.end());
    // Comes last because it needs the full list of placements, and because no depth is counted
    // from the frame after it.
    first.push_back(KelWriterControl::DoAction(ScreenRegistrationListing(kLSMCode, placed, "", false)));
    return b.Write(files);
}

WriteStatus AddDemoLSMPictures(std::vector<ResourceEntry>& entries)
{
    // Sand for a lot the person can reach, gold under the pointer, grey
    // when out of reach (blocked and blocked under the pointer share one
    // picture), dim blue on the islands out of view; tikis brown unlit and
    // orange lit, the halo mark white.
    const DemoColour reachable{"lsm_reachable", {216, 190, 128, 255}}, pointed{"lsm_pointed", {255, 216, 50, 255}},
        blocked{"lsm_blocked", {128, 128, 128, 255}}, otherIsland{"lsm_other_island", {90, 115, 150, 255}},
        tiki{"lsm_tiki", {115, 75, 40, 255}}, litTiki{"lsm_lit_tiki", {255, 140, 25, 255}},
        halomark{"lsm_halomark", {255, 255, 255, 255}};
    const std::pair<int32_t, DemoColour> states[] = {{LSMTarget::kShaderVisible, reachable},
                                                     {LSMTarget::kShaderVisibleHighlight, pointed},
                                                     {LSMTarget::kShaderBlocked, blocked},
                                                     {LSMTarget::kShaderBlockedHighlight, blocked},
                                                     {LSMTarget::kShaderWrongIsland, otherIsland}};
    std::vector<DemoPicture> pictures;
    for (int32_t lot = 0; lot < LSMTarget::kNumLots; ++lot) {
        // Matches the movie, where this lot has no plate to put a picture on.
        if (lot == 1) continue;
        // Each lot has a shader id of its own for each state, so the same five colours are entered
        // again for every lot.
        for (const auto& [state, colour] : states) pictures.push_back({LSMTarget::LotShader(lot, state), colour});
    }
    pictures.push_back({LSMTarget::kUnlitTikiShader, tiki});
    for (const uint32_t id : LSMTarget::kLitTikiShaders) pictures.push_back({id, litTiki});
    for (const uint32_t id : LSMTarget::kHalomarkShaders) pictures.push_back({id, halomark});
    return AddDemoPictures(pictures, entries);
}
