// The person editor's captions: for each sub-screen, the names its CMU
// movie asks ("CMU_title", "CMU_button_00" ...), the key of the localised
// text each is answered with (or the counter it shows), and the picture
// installed in the named slot as it is asked. A row may hold for one sex or
// for one or two Dov modes only; the first row of the sub-screen's table
// that names the asked name and holds acts, so a general row follows the
// rows it is the "other modes" of. Tools read the tables too: the demo disc
// carries a text for every key and a picture for every icon.
#pragma once

#include <cstdint>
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
    constexpr DovCaptionRow ForFemale() const { return With(kFemale); }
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

// Every sub-screen answered from a table; the design screen builds its
// texts from its options instead.
std::span<const DovCaptionScreen> DovCaptionScreens();
// The table of screen; empty for a sub-screen without one.
std::span<const DovCaptionRow> DovCaptionTable(int32_t screen);
// The row of rows acting for name; null when none does.
const DovCaptionRow* FindDovCaption(std::span<const DovCaptionRow> rows, const char* name, bool male, int32_t mode);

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
