// The person editor's captions: for each sub-screen, the names its CMU
// movie asks ("CMU_title", "CMU_button_00" ...), the key of the localised
// text each is answered with (or the counter it shows), and the picture
// installed in the named slot as it is asked. A row may hold for one sex or
// for one or two Dov modes only; the first row of the sub-screen's table
// that names the asked name and holds acts, so a general row follows the
// rows it is the "other modes" of. Tools read the tables too: the demo disc
// carries a text for every key and a picture for every icon.
#pragma once

#include "target/game/ui/targets/DOVTargetMorvo.h"

#include <cstdint>
#include <cstring>
#include <span>

struct DovCaptionRow {
    enum Sex : uint8_t { kEitherSex, kMale, kFemale };
    enum Text : uint8_t { kKey, kSkinColourCounter, kBodyTypeCounter };
    static constexpr int8_t kAnyMode = -1;

    const char* name = nullptr;
    const char* key = nullptr;
    const char* iconSlot = nullptr;  // null: no picture
    uint32_t icon = 0;
    Sex sex = kEitherSex;
    int8_t modeA = kAnyMode, modeB = kAnyMode;
    Text text = kKey;

    constexpr DovCaptionRow ForMale() const { return With(kMale); }
    constexpr DovCaptionRow InModes(int8_t a, int8_t b = kAnyMode) const
    {
        DovCaptionRow r = *this;
        r.modeA = a;
        r.modeB = b == kAnyMode ? a : b;
        return r;
    }
    constexpr bool Holds(bool male, int32_t mode) const
    {
        if (sex == (male ? kFemale : kMale)) return false;
        return modeA == kAnyMode || mode == modeA || mode == modeB;
    }

private:
    constexpr DovCaptionRow With(Sex s) const
    {
        DovCaptionRow r = *this;
        r.sex = s;
        return r;
    }
};

struct DovCaptionScreen {
    int32_t screen;  // a DOVTargetMorvo::eScreenName
    std::span<const DovCaptionRow> rows;
    // While the clothing grid is open the grid answers the title.
    bool gridTitle;
};

namespace dov_captions {
constexpr DovCaptionRow Key(const char* name, const char* key, const char* slot = nullptr, uint32_t icon = 0)
{
    DovCaptionRow r;
    r.name = name;
    r.key = key;
    r.iconSlot = slot;
    r.icon = icon;
    return r;
}
constexpr DovCaptionRow Counter(const char* name, DovCaptionRow::Text text)
{
    DovCaptionRow r;
    r.name = name;
    r.text = text;
    return r;
}

inline constexpr const char* kTitle = "CMU_title";
inline constexpr const char* kTitleIcon = "CMU_titleIcon";
inline constexpr const char* kIcon0 = "CMU_buttonIcon00";
inline constexpr const char* kIcon1 = "CMU_buttonIcon01";
inline constexpr const char* kIcon2 = "CMU_buttonIcon02";
inline constexpr const char* kIcon3 = "CMU_buttonIcon03";
inline constexpr const char* kIcon4 = "CMU_buttonIcon04";
inline constexpr const char* kButton0 = "CMU_button_00";
inline constexpr const char* kButton1 = "CMU_button_01";
inline constexpr const char* kButton2 = "CMU_button_02";
inline constexpr const char* kButton3 = "CMU_button_03";
inline constexpr const char* kButton4 = "CMU_button_04";
inline constexpr const char* kButton5 = "CMU_button_05";

// The modes the wardrobe's and the fashion-only editor's head screen
// offers hair in, and the mode that edits a neighbour.
inline constexpr int8_t kWardrobe = int8_t(DOVTargetMorvo::kModeWardrobe);
inline constexpr int8_t kFashionOnly = int8_t(DOVTargetMorvo::kModeFashionOnly);
inline constexpr int8_t kNpc = int8_t(DOVTargetMorvo::kModeNpc);

inline constexpr DovCaptionRow kGender[] = {
    Key(kTitle, "dov_title", kTitleIcon, 0xEB9B1864u),
    Key(kButton0, "dov_personal_gender"),
    Key(kButton1, "dov_vok_randomize"),
    Key(kButton2, "dov_vok_customize"),
    Key(kButton3, "dov_exit"),
};
inline constexpr DovCaptionRow kMain[] = {
    Key(kTitle, "dov_main_edit", kTitleIcon, 0xEB9B1864u).InModes(kNpc),
    Key(kTitle, "dov_main", kTitleIcon, 0xEB9B1864u),
    Key(kButton0, "dov_body", kIcon0, 0xED3DE606u),
    Key(kButton1, "dov_title_fashion", kIcon1, 0xC66E0A2Fu),
    Key(kButton2, "dov_title_personality", kIcon2, 0x6CCC0246u),
    Key(kButton3, "dov_title_name", kIcon3, 0x68B693B2u),
    Key(kButton4, "Accept"),
};
inline constexpr DovCaptionRow kBody[] = {
    Key(kTitle, "dov_body", kTitleIcon, 0x84ECE4AAu),
    Key(kButton0, "dov_personal_skin"),
    Counter("CMU_arrNum_00", DovCaptionRow::kSkinColourCounter),
    Key(kButton1, "dov_select_body"),
    Counter("CMU_arrNum_01", DovCaptionRow::kBodyTypeCounter),
    Key(kButton2, "dov_bodymorph", kIcon2, 0x2802DCBDu),
    Key(kButton3, "dov_headmorph", kIcon3, 0x824F83BBu),
    Key(kButton4, "dov_head_hair", kIcon4, 0xAA628CADu),
    Key(kButton5, "dov_done"),
};
inline constexpr DovCaptionRow kBodyShape[] = {
    Key(kTitle, "dov_bodymorph", kTitleIcon, 0x2802DCBDu),
    Key(kButton0, "dov_body_torso", kIcon0, 0x8C7D2B0Bu),
    Key(kButton1, "dov_body_arms", kIcon1, 0x1F5E1127u),
    Key(kButton2, "dov_body_legs", kIcon2, 0x0EB29485u),
    Key(kButton3, "dov_done"),
};
// The nose's picture goes to the fourth slot and the mouth's to the third,
// as the movie lays them out.
inline constexpr DovCaptionRow kHeadShape[] = {
    Key(kTitle, "dov_headmorph", kTitleIcon, 0x824F83BBu),
    Key(kButton0, "dov_head_head", kIcon0, 0x91661B28u),
    Key(kButton1, "dov_head_eyes", kIcon1, 0x918FD922u),
    Key(kButton2, "dov_head_nose", kIcon3, 0x69919E27u),
    Key(kButton3, "dov_head_mouth", kIcon2, 0xB6698167u),
    Key(kButton4, "dov_head_jaw", kIcon4, 0xA32D4B6Fu),
    Key(kButton5, "dov_done"),
};
inline constexpr DovCaptionRow kFashion[] = {
    Key(kTitle, "dov_title_fashion", kTitleIcon, 0xA4CB93C7u),
    Key(kButton0, "dov_head_head", kIcon0, 0x3F86A560u),
    Key(kButton1, "dov_body_tops", kIcon1, 0xF35C8D23u),
    Key(kButton2, "dov_title_bottoms", kIcon2, 0xF1397628u),
    Key(kButton3, "dov_title_accessories", kIcon3, 0xAC09B4A8u),
    Key(kButton4, "dov_return_to_game").InModes(kWardrobe),
    Key(kButton4, "dov_done"),
};
// With hair first in the wardrobe and the fashion-only editor; a woman's
// facial-feature button is a second done.
inline constexpr DovCaptionRow kFashionHead[] = {
    Key(kTitle, "dov_title_head_acc", kTitleIcon, 0x3F86A560u),
    Key(kButton0, "dov_head_hair", kIcon0, 0xAA628CADu).InModes(kWardrobe, kFashionOnly),
    Key(kButton1, "dov_body_hat", kIcon1, 0x2209D027u).InModes(kWardrobe, kFashionOnly),
    Key(kButton2, "dov_body_glasses", kIcon2, 0xC9E7A4CCu).InModes(kWardrobe, kFashionOnly),
    Key(kButton3, "dov_body_male_facial_tattoos", kIcon3, 0xC881326Eu).InModes(kWardrobe, kFashionOnly),
    Key(kButton4, "dov_body_moustache", kIcon4, 0x5E4C57ABu).InModes(kWardrobe, kFashionOnly).ForMale(),
    Key(kButton4, "dov_done").InModes(kWardrobe, kFashionOnly),
    Key(kButton5, "dov_done").InModes(kWardrobe, kFashionOnly),
    Key(kButton0, "dov_body_hat", kIcon0, 0x2209D027u),
    Key(kButton1, "dov_body_glasses", kIcon1, 0xC9E7A4CCu),
    Key(kButton2, "dov_body_male_facial_tattoos", kIcon2, 0xC881326Eu).ForMale(),
    Key(kButton2, "dov_body_makeup", kIcon2, 0xF174A11Au),
    Key(kButton3, "dov_body_moustache", kIcon3, 0x5E4C57ABu).ForMale(),
    Key(kButton3, "dov_done"),
    Key(kButton4, "dov_done"),
};
inline constexpr DovCaptionRow kFashionTop[] = {
    Key(kTitle, "dov_title_torso", kTitleIcon, 0xF35C8D23u),
    Key(kButton0, "dov_tops_under", kIcon0, 0xF35C8D23u),
    Key(kButton1, "dov_done"),
};
inline constexpr DovCaptionRow kFashionBottom[] = {
    Key(kTitle, "dov_title_bottoms", kTitleIcon, 0xF1397628u),
    Key(kButton0, "dov_body_pants", kIcon0, 0xF1397628u).ForMale(),
    Key(kButton0, "dov_body_pants_skirts", kIcon0, 0xF1397628u),
    Key(kButton1, "dov_body_shoes", kIcon1, 0xE39B4327u),
    Key(kButton2, "dov_done"),
};
inline constexpr DovCaptionRow kAccessories[] = {
    Key(kTitle, "dov_title_accessories", kTitleIcon, 0xAC09B4A8u),
    Key(kButton0, "dov_acc_arm", kIcon0, 0x11769DAEu),
    Key(kButton1, "dov_acc_waist", kIcon1, 0x84CD099Eu),
    Key(kButton2, "dov_body_jewelry", kIcon2, 0xAC09B4A8u),
    Key(kButton3, "dov_done"),
};

inline constexpr DovCaptionScreen kDovCaptionScreens[] = {
    {DOVTargetMorvo::DOV_GENDER_SCREEN, kGender, false},
    {DOVTargetMorvo::DOV_MAIN_SCREEN, kMain, false},
    {DOVTargetMorvo::DOV_BODY_SCREEN, kBody, true},
    {DOVTargetMorvo::DOV_BODY_MORPH_BODY_SCREEN, kBodyShape, false},
    {DOVTargetMorvo::DOV_BODY_MORPH_HEAD_SCREEN, kHeadShape, false},
    {DOVTargetMorvo::DOV_FASHION_SCREEN, kFashion, false},
    {DOVTargetMorvo::DOV_FASHION_HEAD_SCREEN, kFashionHead, true},
    {DOVTargetMorvo::DOV_FASHION_TOP_SCREEN, kFashionTop, true},
    {DOVTargetMorvo::DOV_FASHION_BOTTOM_SCREEN, kFashionBottom, true},
    {DOVTargetMorvo::DOV_FASHION_ACCESSORIES_SCREEN, kAccessories, true},
};

}  // namespace dov_captions

// Every sub-screen answered from a table; the design screen builds its
// texts from its options instead.
using dov_captions::kDovCaptionScreens;

// The row of rows acting for name; null when none does.
inline const DovCaptionRow* FindDovCaption(std::span<const DovCaptionRow> rows, const char* name, bool male,
                                           int32_t mode)
{
    for (const DovCaptionRow& row : rows)
        if (name && std::strcmp(name, row.name) == 0 && row.Holds(male, mode)) return &row;
    return nullptr;
}

// The design screen's title and the key of each design option, 0 (torso)
// to 7 (done).
inline constexpr const char* kDovDesignTitleKey = "dov_title_fashion_design";
inline constexpr const char* kDovDesignOptionKeys[] = {
    "dov_custo_torso", "dov_custo_sleeves",  "dov_custo_collar", "dov_custo_style",
    "dov_custo_color", "dov_custo_material", "dov_custo_acc",    "dov_custo_wear",
};

// The names the editor registers for the movie to ask.
inline constexpr const char* kDovCaptionNames[] = {
    "CMU_title",     "CMU_button_00", "CMU_button_01", "CMU_button_02", "CMU_button_03",
    "CMU_button_04", "CMU_button_05", "CMU_button_06", "CMU_button_07", "CMU_arrNum_00",
    "CMU_arrNum_01", "CMU_arrNum_02", "CMU_arrNum_03", "CMU_arrNum_04",
};
