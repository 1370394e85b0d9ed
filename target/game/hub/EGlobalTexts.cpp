// The hub's localised texts and the substitution keys.
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/HubTables.h"
#include "target/game/hub/SubstitutionStrings.h"
#include "target/game/hub/UIStringTables.h"

// These keys hold only their default value until SetupSubstitutionStrings has run, so it must come
// before any use of them.
BString2 _sHoursLookup;
BString2 _sHours24Lookup;
BString2 _sMinLookup;
BString2 _sAM_PMLookup;
BString2 _sNum;
BString2 _sAmount;
BString2 _sName;
BString2 _sLiquidate;
BString2 _sDlrSgn;
BString2 _s1000s;
BString2 _s100s;
BString2 _sColon;
BString2 _sComma;
BString2 _sLbrack;
BString2 _sRbrack;
BString2 _sButtonSymbol;
BString2 _sNewLine;
BString2 _sAButtNGC;
BString2 _sBButtNGC;
BString2 _sXButtNGC;
BString2 _sYButtNGC;
BString2 _sLButtNGC;
BString2 _sRButtNGC;
BString2 _sZButtNGC;
BString2 _sLanalogButtNGC;
BString2 _sRanalogButtNGC;
BString2 _sSelectButtNGC;
BString2 _sStartButtNGC;
BString2 _sWallButtonButtNGC;
BString2 _sCenterCursorButtonButtNGC;
BString2 _sDpadButtNGC;
BString2 _sHungerButtNGC;
BString2 _sComfortButtNGC;
BString2 _sHygieneButtNGC;
BString2 _sBladderButtNGC;
BString2 _sEnergyButtNGC;
BString2 _sFunButtNGC;
BString2 _sSocialButtNGC;
BString2 _sRoomButtNGC;
BString2 _sGButtNGC;
BString2 _sDButtNGC;
BString2 _sIButtNGC;
BString2 _ssxButtNGC;
BString2 _sdxButtNGC;
BString2 _sDpadUpButtNGC;
BString2 _sDpadDownButtNGC;
BString2 _sDpadLeftButtNGC;
BString2 _sDpadRightButtNGC;
BString2 _sThe1TextNGC;
BString2 _sThe2TextNGC;
BString2 _sThe3TextNGC;
BString2 _sButton1NGC;
BString2 _sButton2NGC;
BString2 _sButton3NGC;

namespace {

// The named row of a table of the user-interface image; false without one.
template <class Row>
bool FindUIRow(const char* table, const char* name, Row* pRow)
{
    // The row is meaningful only after a true result, so callers test that before reading a
    // column.
    return FindHubRow(EGlobal::GetUIQuickdata(), table, name, pRow);
}

BString2 NewUIText(const char* name)
{
    NewUIStringsRow row;
    // A missing row ends in a default string rather than another lookup, so the fallback message
    // below cannot send the search round in circles.
    return FindUIRow("NewUIStrings", name, &row) ? HubText(row.string()) : BString2();
}

// Compares plain characters, so a negative char is simply no digit, where the C library's isdigit
// requires a value in unsigned char range.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The second argument has no effect: an unknown name yields the text of the
// deprecated_string_message row instead of the caller's default.
BString2 EGlobal::GetNewUIString(const char* pRef, const char* /*pDefault*/)
{
    // A null name gives a default string without any lookup, unlike GetGenderString, which answers
    // null with the deprecated message.
    if (!pRef) return BString2();
    NewUIStringsRow row;
    if (FindUIRow("NewUIStrings", pRef, &row)) return HubText(row.string());
    return NewUIText("deprecated_string_message");
}

BString2 EGlobal::GetGenderString(const char* pRef, bool bMale)
{
    // Accepts exactly GS and two digits: "GS07" passes, "GS7" and "GS123" do not. The tests run
    // left to right and stop at the first failure, so a short name is never read past its
    // terminator.
    const bool wellFormed = pRef && pRef[0] == 'G' && pRef[1] == 'S' && IsDigit(pRef[2]) && IsDigit(pRef[3]) && pRef[4] == 0;
    GenderStringsRow row;
    // One row carries both forms and bMale picks the column. A malformed name and a well-formed
    // one without a row end in the same fallback message.
    if (wellFormed && FindUIRow("GenderStrings", pRef, &row)) return HubText(bMale ? row.maleString() : row.femaleString());
    return NewUIText("deprecated_string_message");
}

// Plain assignments from literals, so running it again just restores the same keys. A new key
// needs both a definition above and an assignment here, or it keeps its default value.
void EGlobal::SetupSubstitutionStrings()
{
    _sHoursLookup = BString2(u"hour");
    _sHours24Lookup = BString2(u"hours24");
    _sMinLookup = BString2(u"min");
    _sAM_PMLookup = BString2(u"am-pm");
    _sNum = BString2(u"num");
    _sAmount = BString2(u"amount");
    _sName = BString2(u"name");
    _sLiquidate = BString2(u"liquidate");
    _sDlrSgn = BString2(u"$");
    _s1000s = BString2(u"1000s");
    _s100s = BString2(u"100s");
    _sColon = BString2(u":");
    _sComma = BString2(u",");
    // The bracket keys are angle brackets, not square ones.
    _sLbrack = BString2(u"<");
    _sRbrack = BString2(u">");
    _sButtonSymbol = BString2(u"b");
    // The doubled backslash makes this two characters, a backslash and an n, not a line break.
    _sNewLine = BString2(u"\\n");
    // The variable names do not match the texts they hold: "X" is in _sAButtNGC, while _sXButtNGC
    // holds "O". Go by the text when looking for a key.
    _sAButtNGC = BString2(u"X");
    _sBButtNGC = BString2(u"Tri");
    _sXButtNGC = BString2(u"O");
    _sYButtNGC = BString2(u"Sqr");
    _sLButtNGC = BString2(u"L1");
    _sRButtNGC = BString2(u"R1");
    // The same holds here: the Z variable carries "R2", next to "L1" and "R1" for L and R.
    _sZButtNGC = BString2(u"R2");
    _sLanalogButtNGC = BString2(u"Lanalog");
    _sRanalogButtNGC = BString2(u"Ranalog");
    _sSelectButtNGC = BString2(u"Select");
    _sStartButtNGC = BString2(u"Start");
    _sWallButtonButtNGC = BString2(u"WallButton");
    _sCenterCursorButtonButtNGC = BString2(u"CenterCursorButton");
    _sDpadButtNGC = BString2(u"Dpad");
    _sHungerButtNGC = BString2(u"Hunger");
    _sComfortButtNGC = BString2(u"Comfort");
    _sHygieneButtNGC = BString2(u"Hygiene");
    _sBladderButtNGC = BString2(u"Bladder");
    _sEnergyButtNGC = BString2(u"Energy");
    _sFunButtNGC = BString2(u"Fun");
    _sSocialButtNGC = BString2(u"Social");
    _sRoomButtNGC = BString2(u"Room");
    _sGButtNGC = BString2(u"G");
    _sDButtNGC = BString2(u"D");
    _sIButtNGC = BString2(u"I");
    _ssxButtNGC = BString2(u"sx");
    _sdxButtNGC = BString2(u"dx");
    // The direction is in capitals after the underscore, unlike the plain "Dpad" key above.
    _sDpadUpButtNGC = BString2(u"Dpad_UP");
    _sDpadDownButtNGC = BString2(u"Dpad_DOWN");
    _sDpadLeftButtNGC = BString2(u"Dpad_LEFT");
    _sDpadRightButtNGC = BString2(u"Dpad_RIGHT");
    _sThe1TextNGC = BString2(u"The1");
    _sThe2TextNGC = BString2(u"The2");
    _sThe3TextNGC = BString2(u"The3");
    _sButton1NGC = BString2(u"Button1");
    _sButton2NGC = BString2(u"Button2");
    _sButton3NGC = BString2(u"Button3");
}
