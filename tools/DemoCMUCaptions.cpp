/*
 * Appends the title, button and counter captions to a movie table the caller owns, and supplies
 * the texts and icon pictures behind them. The three public functions share no state and can be
 * called apart. The last two look at what the caller has gathered so far and add only what is
 * lacking, so rows and shaders that should take precedence must be in the lists passed to them.
 */
#include "tools/DemoCMUCaptions.h"

#include "target/game/ui/targets/DOVTargetMorvoCaptions.h"
#include "tools/DemoDovMovies.h"
#include "tools/DemoPictures.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr float kCaptionFont = 18.0f;
constexpr float kTitleFont = 24.0f;
constexpr float kCaptionHeight = 26.0f;
// Buttons 0 to 4 get a counter; the loop over the buttons skips that step for the rest.
constexpr int32_t kCounters = 5;
// The picture slot of a button's icon.
std::string IconSlot(int32_t button)
{
    // The zero is a fixed part of the name, not padding: button 3 gives "CMU_buttonIcon03", but 10
    // would give "CMU_buttonIcon010".
    return "CMU_buttonIcon0" + std::to_string(button);
}

// The disc's font has capitals, digits and a few signs only.
std::vector<UIStringEntry> CaptionTexts()
{
    return {
        {"dov_title", u"CREATE A PERSON"},
        {"dov_personal_gender", u"GENDER"},
        {"dov_vok_randomize", u"RANDOM"},
        {"dov_vok_customize", u"CUSTOMIZE"},
        {"dov_exit", u"EXIT"},
        {"dov_main_edit", u"EDIT THE PERSON"},
        {"dov_main", u"THE PERSON"},
        {"dov_body", u"BODY"},
        {"dov_title_fashion", u"CLOTHES"},
        {"dov_title_name", u"NAME"},
        {"Accept", u"ACCEPT"},
        {"dov_personal_skin", u"SKIN"},
        {"dov_select_body", u"BODY TYPE"},
        {"dov_bodymorph", u"BODY SHAPE"},
        {"dov_headmorph", u"HEAD SHAPE"},
        {"dov_body_torso", u"TORSO"},
        {"dov_body_arms", u"ARMS"},
        {"dov_body_legs", u"LEGS"},
        {"dov_head_head", u"HEAD"},
        {"dov_head_eyes", u"EYES"},
        {"dov_head_nose", u"NOSE"},
        {"dov_head_mouth", u"MOUTH"},
        {"dov_head_jaw", u"JAW"},
        {"dov_body_tops", u"TOPS"},
        {"dov_title_bottoms", u"BOTTOMS"},
        {"dov_title_accessories", u"ACCESSORIES"},
        {"dov_return_to_game", u"BACK TO THE GAME"},
        {"dov_title_head_acc", u"HEAD AND FACE"},
        {"dov_title_torso", u"TOPS"},
        {"dov_title_fashion_design", u"DESIGN"},
        {"dov_custo_torso", u"TORSO"},
        {"dov_custo_sleeves", u"SLEEVES"},
        {"dov_custo_collar", u"COLLAR"},
        {"dov_custo_style", u"STYLE"},
        {"dov_custo_color", u"COLOUR"},
        {"dov_custo_material", u"MATERIAL"},
        {"dov_custo_acc", u"ACCESSORY"},
        {"dov_custo_wear", u"WEAR IT"},
    };
}

}  // namespace

void AddDemoCMUCaptions(ScreenMovieTable& cmu)
{
    const float left = kDemoCMUButtonLeft;
    cmu.pictures.push_back({"CMU_titleIcon", {left, kDemoCMUTitleTop}, kDemoCMUIconSize, kDemoCMUIconSize});
    // The 40-unit inset starts the text 12 units right of the 28-unit icon.
    cmu.fields.push_back({"cap_title",
                          {left + kDemoCMUCaptionInset, kDemoCMUTitleTop},
                          400.0f,
                          30.0f,
                          "CMU_title",
                          kTitleFont,
                          0xFFFFFFFFu,
                          true});
    for (int32_t button = 0; button < kDemoCMUButtons; ++button) {
        const std::string n = "0" + std::to_string(button);
        const float top = kDemoCMUButtonTop + kDemoCMUButtonPitch * float(button);
        // The inset is taken off the width too, so the caption still ends 200 units right of the
        // button's left edge.
        cmu.fields.push_back({"cap_button" + n,
                              {left + kDemoCMUCaptionInset, top + 8.0f},
                              200.0f - kDemoCMUCaptionInset,
                              kCaptionHeight,
                              "CMU_button_" + n,
                              kCaptionFont,
                              0xFFFFFFFFu,
                              true});
        cmu.pictures.push_back({IconSlot(button), {left + 6.0f, top + 5.0f}, kDemoCMUIconSize, kDemoCMUIconSize});
        // The skip comes after the caption and icon are pushed, since buttons without a counter
        // need both.
        if (button >= kCounters) continue;
        cmu.fields.push_back({"cap_arrNum" + n,
                              {kDemoCMUCounterLeft, top + 8.0f},
                              80.0f,
                              kCaptionHeight,
                              "CMU_arrNum_" + n,
                              kCaptionFont,
                              0xFFFFFFFFu,
                              true});
    }
}

std::vector<UIStringEntry> DemoCMUCaptionRows(const std::vector<UIStringEntry>& present)
{
    std::vector<UIStringEntry> rows;
    for (UIStringEntry& row : CaptionTexts()) {
        // Only the key is compared, so a row already present keeps its own text: "dov_exit", which
        // the catalogue's rows also hold, is dropped here when they are in the list.
        const bool there =
            std::any_of(present.begin(), present.end(), [&row](const UIStringEntry& p) { return p.name == row.name; });
        if (!there) rows.push_back(std::move(row));
    }
    return rows;
}

WriteStatus AddDemoCMUCaptionPictures(std::vector<ResourceEntry>& entries)
{
    // Each icon the disc has no picture of yet a colour of its own, from
    // its id; the colours' names live as long as the pictures' list.
    const auto entered = [&entries](uint32_t id) {
        // Only shaders count as pictures here; an entry of another kind with the same id does not
        // stop an icon from getting one.
        return std::any_of(entries.begin(), entries.end(),
                           [id](const ResourceEntry& e) { return e.kind == "shaders" && ResourceEntryId(e) == id; });
    };
    std::vector<uint32_t> icons;
    for (const DovCaptionScreen& screen : kDovCaptionScreens)
        for (const DovCaptionRow& row : screen.rows)
            if (row.iconSlot && !entered(row.icon) && std::find(icons.begin(), icons.end(), row.icon) == icons.end())
                icons.push_back(row.icon);
    std::vector<std::string> names;
    // Each picture is given a pointer into one of these strings. Without the room reserved,
    // growing the vector could move the strings and leave earlier pointers dangling.
    names.reserve(icons.size());
    std::vector<DemoPicture> pictures;
    for (const uint32_t id : icons) {
        char name[24];
        std::snprintf(name, sizeof name, "dov_icon_%08X", unsigned(id));
        names.emplace_back(name);
        // Bits 0x50 are forced on and the other six come from the id, so a channel runs from 0x50
        // to 0xFF and is never near black. Id 0x12345678 gives 0x52, 0x74, 0x56.
        const auto shade = [id](int shift) { return uint8_t(0x50 | ((id >> shift) & 0xAF)); };
        pictures.push_back({id, {names.back().c_str(), {shade(24), shade(16), shade(8), 255}}});
    }
    return AddDemoPictures(pictures, entries);
}
