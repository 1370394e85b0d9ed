/*
 * Builds the screen tables of two small dialogs that share one layout, and turns each into movie
 * files. A single function lays out the table from a code and two texts; each dialog's table
 * function supplies its own three strings, and its build function hands the finished table to the
 * shared screen movie writer. Nothing is kept between calls.
 */
#include "tools/DemoPetPointsMovies.h"

#include "target/external/kel/include/kel/KelInput.h"
#include "tools/DemoScreenMovies.h"

#include <string>

namespace {

constexpr float kPetPointsRowTop = kDemoPetPointsBoxTop + 40.0f;
constexpr float kPetPointsRowHeight = 64.0f;
constexpr float kPetPointsArrowSize = 32.0f;
// The row ends 104 below the box top (40 + 64), which leaves 32 clear above the plates.
constexpr float kPetPointsButtonTop = kDemoPetPointsBoxTop + 136.0f;
constexpr float kPetPointsButtonWidth = 120.0f;
constexpr float kPetPointsButtonHeight = 40.0f;
constexpr float kPetPointsFont = 20.0f;
constexpr uint32_t kPetPointsArrowColour = 0xFFE0E0E0u;
constexpr uint32_t kPetPointsOKColour = 0xFF3C8A3Cu;
constexpr uint32_t kPetPointsCancelColour = 0xFF8A3C3Cu;

// Both dialogs: the box, the row, its arrows, the two plates, the two
// texts (first shown left on the row, second right) and the keys.
ScreenMovieTable PetPointsTable(const std::string& code, const std::string& leftText, const std::string& rightText)
{
    // Every element name starts with the code, so PPC gives PPC_back and PPC_Minus, and the two
    // dialogs' names stay apart.
    const float left = kDemoPetPointsBoxLeft, width = kDemoPetPointsBoxWidth;
    ScreenMovieTable t;
    t.code = code;
    t.reports = {{0, code + "_loaded"}};
    t.boxes = {
        {code + "_back", {left, kDemoPetPointsBoxTop}, width, kDemoPetPointsBoxHeight, kDemoScreenBoxColour},
        {code + "_GlimsSelection",
         {left + 16.0f, kPetPointsRowTop},
         width - 32.0f,
         kPetPointsRowHeight,
         kScreenMovieSelectedColour},
        {code + "_Minus",
         {left + 24.0f, kPetPointsRowTop + 16.0f},
         kPetPointsArrowSize,
         kPetPointsArrowSize,
         kPetPointsArrowColour},
        {code + "_Plus",
         {left + width - 24.0f - kPetPointsArrowSize, kPetPointsRowTop + 16.0f},
         kPetPointsArrowSize,
         kPetPointsArrowSize,
         kPetPointsArrowColour},
        {code + "_button_OK",
         {left + 64.0f, kPetPointsButtonTop},
         kPetPointsButtonWidth,
         kPetPointsButtonHeight,
         kPetPointsOKColour},
        {code + "_button_Cancel",
         {left + width - 64.0f - kPetPointsButtonWidth, kPetPointsButtonTop},
         kPetPointsButtonWidth,
         kPetPointsButtonHeight,
         kPetPointsCancelColour},
    };
    // The two texts halve what is left between the arrows. Each side gives up 64: the arrow's
    // inset of 24, its 32 width and a gap of 8. A box 400 wide would give texts of 136 each.
    const float textWidth = (width - 2.0f * (32.0f + kPetPointsArrowSize)) / 2.0f;
    const float textLeft = left + 32.0f + kPetPointsArrowSize;
    t.fields = {{code + "_left", {textLeft, kPetPointsRowTop + 20.0f}, textWidth, 28.0f, leftText, kPetPointsFont,
                 0xFFFFFFFFu, true},
                {code + "_right", {textLeft + textWidth, kPetPointsRowTop + 20.0f}, textWidth, 28.0f, rightText,
                 kPetPointsFont, 0xFFFFFFFFu, true}};
    t.keys = {{KelInputType_Up, "1", "_DPAD_UP"},       {KelInputType_Down, "1", "_DPAD_DOWN"},
              {KelInputType_Left, "1", "_DPAD_LEFT"},   {KelInputType_Right, "1", "_DPAD_RIGHT"},
              {KelInputType('x'), "1", "_X"},           {KelInputType('t'), "1", "_CANCEL"}};
    return t;
}

}  // namespace

ScreenMovieTable DemoPPCTable()
{
    return PetPointsTable("PPC", "PPC_Glims", "PPC_Petpoints");
}

ScreenMovieTable DemoKNLTable()
{
    // The argument order sets the sides: Glims stands on the right here, but on the left in PPC.
    return PetPointsTable("KNL", "KNL_DitchDays", "KNL_Glims");
}

WriteStatus BuildDemoPPCFiles(const char*, std::vector<BigMemberFile>& files)
{
    // The path argument is ignored, and the writer's status goes back to the caller unchanged.
    return BuildScreenMovieFiles(DemoPPCTable(), files);
}

WriteStatus BuildDemoKNLFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoKNLTable(), files);
}
