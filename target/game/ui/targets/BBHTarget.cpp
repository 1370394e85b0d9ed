// A price set before the movie is in is kept and laid out as the panel
// shows: the owners set it as they make the panel, and dropping it would
// show an armed place tool's price as 0 until the next change.
//
// The panel changes only by tweens the movie ends with a callback: while a
// show or hide runs, what the owner asks waits for the next Update. The
// money key "glims" is shared with other screens (the kennel writes pet
// points there), so a panel that starts showing forgets the funds it last
// wrote and writes them again at its first update.
#include "target/game/ui/targets/BBHTarget.h"

#include "common/base/core/Numeric.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGraphics.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIQDTarget.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/core/UIStrings.h"
#include "target/game/ui/targets/FCMTarget.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kBBHClassName = "BBH";
constexpr const char* kBBHPanel = "BBH";
constexpr const char* kBBHGrabButtons = "BBH_Wii_Grab_Mode_Buttons";
constexpr const char* kBBHSelectCallout = "BBH_wii_select_callout";
constexpr const char* kBBHItem = "BBH_item";
constexpr const char* kBBHToolIcon = "BBH_icon_tool";
constexpr uint32_t kBBHPriceFont = 12;
constexpr uint32_t kBBHModeFont = 16;
// The price is measured at this size but shown at kBBHPriceFont, so the plate comes out somewhat
// wider than the text.
constexpr float kBBHPriceMeasureFont = 14.0f;
constexpr const char* kBBHIconClosedPrefix = "BBH_icon_closed_";

// The names given to TargetBegin in the constructor. GetVariable, SetVariable and GetLocalizable
// compare against the same strings, so a new name needs an entry here and a branch there.
constexpr const char* kBBHGetNames[] = {"BBH_exists"};
constexpr const char* kBBHSetNames[] = {"BBH_loaded",        "BBH_show_callback", "BBH_hide_callback",
                                        "BBH_icon_closed_0", "BBH_icon_closed_1", "BBH_icon_closed_2",
                                        "BBH_icon_closed_3", "BBH_icon_closed_4", "BBT_Highlight"};
constexpr const char* kBBHTextNames[] = {"BBH_mode", "BBH_callout_undo", "BBH_exit_text", "BBH_price", "BBH_money"};

// The modes in which SetCurrentPriceAndShaderID shows a blank item picture, whatever shader it is
// given.
bool BBHIsRemoval(int32_t mode)
{
    return mode == BBHTarget::eBBHMode_Wall_Remove || mode == BBHTarget::eBBHMode_Floor_Remove ||
           mode == BBHTarget::eBBHMode_Wallpaper_Remove;
}

float BBHWideOffset()
{
    return _pGfx ? _pGfx->GetWiiWideScreenXOffset() : 0.0f;
}

// The printed size of text as the movie lays it out in the panel's box.
EVec2 BBHMeasure(const char16_t* text, float size)
{
    return G2DMeasureText(BString2(text), size, EVec2{0.0f, 0.0f}, EVec2{640.0f, 488.0f});
}

// Copies text to end, which must point at the terminator of the string being built, and returns
// the new terminator so that calls can be chained. The buffer must have the room; no length is
// passed.
char16_t* BBHAppend(char16_t* end, const char16_t* text)
{
    while (*text) *end++ = *text++;
    *end = 0;
    return end;
}

char16_t* BBHEnd(char16_t* text)
{
    while (*text) ++text;
    return text;
}

void BBHTraceText(const char* what, const char16_t* text)
{
    // Three bytes is the most one unit takes in UTF-8, so a full price buffer fits.
    char narrow[3 * BBHTarget::kPriceTextUnits];
    UIObjectBase::UCS2ToUTF8(text, -1, narrow, int32_t(sizeof narrow));
    ULMDbgTrace("BBH: frame %u %s \"%s\"\n", _framecount, what, narrow);
}

}  // namespace

// The pictures the constructor installs before it loads the screen. The item starts blank and is
// replaced through SetCurrentPriceAndShaderID; the tool icon is replaced by UpdateCornerIcon on
// each show or mode change.
const BBHTarget::Picture BBHTarget::Pictures[kPictureCount] = {
    {"BBH_item", UIObjectBase::kBlankShaderID},
    {"BBH_icon_tool", 0xD2205195u},
    {"BBH_icon_backdrop", 0xC0842815u},
    {"BBH_item_backdrop", 0xB19CCFE1u},
    {"BBH_puck", 0x1F66C995u},
    {"BBH_wii_button_1", 0x57ED3FEBu},
    {"BBH_wii_button_2", 0xCEE46E51u},
    {"BBH_wii_button_A", 0x07E84ED7u},
    {"BBH_wii_button_B", 0x9EE11F6Du},
    {"BBH_wii_analog_stick", 0x4C3E46A8u},
    {"BBH_wii_button_C", 0xE9E62FFBu},
    {"BBH_wii_button_Z", 0x8D8D873Bu},
    {"BBH_wii_button_plus", 0x13271F60u},
    {"BBH_wii_button_minus", 0x8446E192u},
    {"BBH_wii_move", 0x97E3EC11u},
    {"BBH_wii_grid", 0xDC04C8F8u},
    {"BBH_wii_rotate", 0x257BC634u},
    {"BBH_wii_undo", 0x4144B7FFu},
    {"BBH_wii_place", 0xF852E466u},
    {"BBH_wii_x", 0x44E4514Au},
    {"BBH_wii_trash", 0x0DF960E1u},
    {"BBH_wii_floorplan", 0xD0AB5D96u},
};

// The movie's name for each icon slot. The index is the same number that ends "BBH_icon_closed_0"
// to "BBH_icon_closed_4".
const char* const BBHTarget::SwfNameTable[kIconCount] = {"BBH_swficon_0", "BBH_swficon_1", "BBH_swficon_2",
                                                         "BBH_swficon_3", "BBH_swficon_4"};

// Index 17 repeats 19: the names are the movie's animation labels as its
// data has them.
const char* const BBHTarget::IconStateNames[kIconStateCount] = {
    "blueprint",
    "delete",
    "grab",
    "rotate",
    "undo",
    "place",
    "copy",
    "paste",
    "start_drawing_wall",
    "stop_drawing_wall",
    "start_removing_wall",
    "stop_removing_wall",
    "start_applying_paper",
    "stop_applying_paper",
    "start_removing_paper",
    "stop_removing_paper",
    "start_applying_floor",
    "stop_removing_floor",
    "start_removing_floor",
    "stop_removing_floor",
    "preview",
    "cancel",
    "redo",
    "catalog",
    "blank",
    "x",
};

// Indexed by whether a tool is armed, then by mode, then by icon slot; the values index
// IconStateNames. Mode 0 unarmed, {4, 1, 0, 5, 3}, reads undo, delete, blueprint, place, rotate.
// Armed, its first two slots become cancel and x.
const int32_t BBHTarget::ToolStates[2][eBBHMode_COUNT][kIconCount] = {
    {
        {4, 1, 0, 5, 3},
        {4, 25, 0, 2, 24},
        {4, 25, 0, 2, 24},
        {4, 25, 0, 16, 20},
        {4, 25, 24, 12, 20},
        {4, 25, 0, 10, 20},
        {4, 25, 0, 18, 20},
        {4, 25, 24, 14, 20},
        {4, 25, 0, 6, 3},
        {0, 0, 0, 0, 0},
    },
    {
        {21, 25, 0, 5, 3},
        {21, 1, 0, 2, 3},
        {21, 1, 0, 5, 3},
        {21, 24, 0, 17, 24},
        {21, 24, 24, 13, 24},
        {21, 24, 0, 11, 24},
        {21, 24, 0, 19, 24},
        {21, 24, 24, 15, 24},
        {21, 1, 0, 7, 3},
        {0, 0, 0, 0, 0},
    },
};

// The corner picture for each mode, installed by UpdateCornerIcon. A new mode needs an entry here,
// in ToolNames and in both halves of ToolStates.
const uint32_t BBHTarget::ToolIcons[eBBHMode_COUNT] = {0x487AEAEBu, 0x7A3C8D7Fu, 0x487AEAEBu, 0x2432B84Du, 0xD9AF5BB5u,
                                                       0x17EC8873u, 0xF3217510u, 0xCCA26531u, 0x8351FB23u, 0xECF4D019u};

const char* const BBHTarget::ToolNames[eBBHMode_COUNT] = {
    "cat_mode_place",        "cat_mode_place_hut",    "cat_mode_grab",
    "cat_tool_wall",         "cat_tool_floor",        "cat_tool_wallpaper",
    "cat_tool_wall_remove",  "cat_tool_floor_remove", "cat_tool_wallpaper_remove",
    "cat_tool_object_clone",
};

// The panel is not usable on return: the movie reports itself later through "BBH_loaded", and
// until then Update does nothing, while the owner's requests are kept in the members.
BBHTarget::BBHTarget(bool inventoryMode) : m_inventoryMode(inventoryMode)
{
    TargetBegin(*this, kBBHClassName, {kBBHGetNames, kBBHSetNames, kBBHTextNames}, UIUpdateTable::eHighPriority);
    for (const Picture& picture : Pictures) Install2DObject(picture.name, picture.id, 0);
    TargetLoadScreen(UIScreenID_BuildBuyHUD);
    m_pFCMTarget = new FCMTarget;
}

// Undoes the constructor's steps in reverse order.
BBHTarget::~BBHTarget()
{
    delete m_pFCMTarget;
    m_pFCMTarget = nullptr;
    TargetUnloadScreen(UIScreenID_BuildBuyHUD);
    UIObjectBaseClean();
}

// ---- The movie

char* BBHTarget::GetVariable(const char* name)
{
    if (varcmp(name, "BBH_exists")) return TargetAnswerExists(m_existsAnswered);
    return TargetAnswerText("");
}

// The movie's events arrive as variable names, and the value is ignored. The two callbacks end the
// tween that Fade started, which lets Update act again.
void BBHTarget::SetVariable(const char* name, const char*)
{
    if (varcmp(name, "BBH_loaded")) {
        OnLoaded();
    } else if (varcmp(name, "BBH_show_callback")) {
        m_tweenActive = false;
        m_BBHActive = true;
        // Sets the grab buttons for the mode now in force, without animation. Only the place mode
        // goes without them.
        ReflowWiiWidgets(m_mode != eBBHMode_Place, false, false);
    } else if (varcmp(name, "BBH_hide_callback")) {
        m_tweenActive = false;
        // The panel is made invisible only after the fade has ended, since hiding it earlier would
        // cut the fade off.
        reflow.ResetVisibility(kBBHPanel, false);
        m_BBHActive = false;
    } else if (varcmp(name, "BBT_Highlight")) {
        TargetRolloverRumble();
    } else if (std::strncmp(name, kBBHIconClosedPrefix, std::strlen(kBBHIconClosedPrefix)) == 0) {
        // One closed icon reports itself, for example "BBH_icon_closed_3" for slot 3; a second
        // digit is rejected. ReflowIconsOpen changed m_mode right after starting the close, so the
        // icon reopens with the new mode's state.
        const char* const digit = name + std::strlen(kBBHIconClosedPrefix);
        if (digit[0] >= '0' && digit[0] < '0' + kIconCount && digit[1] == 0)
            ReflowIconAnimation(digit[0] - '0', m_mode, "open");
    }
}

// Answers the movie's requests for text. Asking for "BBH_mode" also has an effect: the plate
// behind the tool name is resized to the text just answered.
char16_t* BBHTarget::GetLocalizable(const char* name)
{
    if (varcmp(name, "BBH_mode")) {
        const BString2 text = EGlobal::GetPDAString(ToolNames[m_mode]);
        const EVec2 size = BBHMeasure(text.c_str(), float(kBBHModeFont));
        reflow.OpenReflowBlock();
        reflow.Reflow_Id("BBH_toolname_background2");
        // The plate is 48 wider than the text, so a name 100 wide gets a plate of 148.
        reflow.Reflow_W(uint32_t(ConsoleFloatToS32(size.x) + 48));
        reflow.SubmitReflowBlock();
        return TargetLocalizableAnswer(text);
    }
    if (varcmp(name, "BBH_callout_undo"))
        return TargetLocalizableAnswer(EGlobal::GetNewUIString("bb_hud_undo_ps2", nullptr));
    if (varcmp(name, "BBH_exit_text")) {
        const char16_t* const text = UIQDTarget::GetQuickdataText("qd:NewUIStrings:x:dov_exit");
        return text ? TargetLocalizableAnswer(text) : nullptr;
    }
    // The price the layout was measured for: without it the panel would
    // size its plate for a text it never shows.
    if (varcmp(name, "BBH_price")) {
        char16_t price[kPriceTextUnits];
        MakeBBHPriceInfoString(price);
        return TargetLocalizableAnswer(price);
    }
    return TargetLocalizableAnswer(u"");
}

// Spreads the side groups by the wide screen offset: the left ones subtract it and the right one
// adds it. With an offset of 50 the left column goes from 7 to -43 and the right from -32 to 18.
// The grab buttons stay hidden until a show has finished.
void BBHTarget::OnLoaded()
{
    m_BBHLoaded = true;
    const float o = BBHWideOffset();
    reflow.OpenReflowBlock();
    reflow.Reflow_Id("BBH_Wii_Left_Column_Buttons");
    reflow.Reflow_X(ConsoleFloatToS32(7.0f - o));
    reflow.Reflow_Id("BBH_CurrentToolInfoGroup");
    reflow.Reflow_X(ConsoleFloatToS32(22.0f - o));
    reflow.Reflow_Id("BBH_Wii_Right_Column_Buttons");
    reflow.Reflow_X(ConsoleFloatToS32(-32.0f + o));
    reflow.Reflow_Id(kBBHGrabButtons);
    reflow.Reflow_Visibility(false);
    reflow.SubmitReflowBlock();
}

// ---- The owner's requests

void BBHTarget::ShowBuildBuyHUD()
{
    KelViewer_CallFunction("hideBlackPoly", nullptr, 0, nullptr, 0, nullptr);
    m_displayState = true;
}

void BBHTarget::HideBuildBuyHUD()
{
    KelViewer_CallFunction("showBlackPoly", nullptr, 0, nullptr, 0, nullptr);
    m_displayState = false;
}

// Keeps the request in m_next_mode; m_mode follows in ReflowIconsOpen, once no tween is running. A
// mode out of range is ignored, which keeps the tables indexed by mode within bounds.
void BBHTarget::SetBBHMode(int32_t mode)
{
    if (mode >= 0 && mode < eBBHMode_COUNT) m_next_mode = eBBHMode(mode);
}

// Starts a fade of the whole panel and blocks Update until it ends. The callback must be a name
// for which SetVariable clears m_tweenActive, or the panel would never change again.
void BBHTarget::Fade(uint32_t alpha, const char* callback)
{
    reflow.OpenTweenBlock(kBBHPanel, kTweenLength, 0, callback);
    reflow.Tween_Alpha(alpha);
    reflow.SubmitTweenBlock();
    m_tweenActive = true;
}

// Brings the panel towards what the owner last asked for, one tween at a time. Requests made
// during a tween overwrite each other in the members, so only the latest is carried out.
void BBHTarget::Update()
{
    if (!m_BBHLoaded || m_tweenActive) return;
    // A mode change on a panel already showing takes the same path as a show: the tween to full
    // alpha runs again, and its callback then sets the grab buttons for the new mode.
    if ((m_displayState && !m_BBHActive) || m_mode != m_next_mode) {
        if (!m_BBHActive) s_moneyForgotten = true;
        reflow.OpenReflowBlock();
        reflow.Reflow_Id(kBBHPanel);
        reflow.Reflow_Visibility(true);
        reflow.Reflow_Id("BBH_price");
        reflow.Reflow_FontSizeOverride(kBBHPriceFont);
        reflow.Reflow_Id("BBH_callout_undo");
        // This still tests the old mode; ReflowIconsOpen sets the callout again if the mode
        // changes.
        reflow.Reflow_Visibility(m_mode == eBBHMode_Grab);
        reflow.SubmitReflowBlock();
        Fade(255, "BBH_show_callback");
        m_sellMode = false;
        if (m_pFCMTarget) m_pFCMTarget->ShowFireCodeMeter();
        // Must come before the price is laid out, because it takes over m_next_mode and the price
        // text depends on m_mode.
        ReflowIconsOpen();
        ReflowPriceWidgets();
    } else if (!m_displayState && m_BBHActive) {
        // m_BBHActive stays true until the callback, so the panel counts as showing throughout the
        // fade.
        Fade(0, "BBH_hide_callback");
        if (m_pFCMTarget) m_pFCMTarget->HideFireCodeMeter();
    }
}

// On a mode change the icons close now and reopen one by one as the movie reports each of them
// closed. Without a change they are put straight into their opened state.
void BBHTarget::ReflowIconsOpen()
{
    if (m_mode != m_next_mode) {
        // Runs before m_mode changes, since the closing animation is named after the state the
        // icon is showing.
        for (int32_t icon = 0; icon < kIconCount; ++icon) ReflowIconAnimation(icon, m_mode, "close");
        m_mode = m_next_mode;
        reflow.ResetFontSizeOverride("BBH_mode", kBBHModeFont);
        reflow.ResetVisibility("BBH_callout_R2", m_mode != eBBHMode_Wall && m_mode != eBBHMode_Wall_Remove);
        reflow.ResetVisibility("BBH_callout_undo", m_mode == eBBHMode_Grab);
    } else {
        for (int32_t icon = 0; icon < kIconCount; ++icon) ReflowIconAnimation(icon, m_mode, "opened");
    }
    UpdateCornerIcon();
}

// Plays an animation named from the prefix and the slot's current state: "close" for slot 1 in
// mode 0 with no tool armed gives "close_delete". The range check protects the table lookups.
void BBHTarget::ReflowIconAnimation(int32_t icon, eBBHMode mode, const char* prefix)
{
    if (icon < 0 || icon >= kIconCount || mode < 0 || mode >= eBBHMode_COUNT) return;
    char animation[64];
    std::snprintf(animation, sizeof animation, "%s_%s", prefix,
                  IconStateNames[ToolStates[m_toolActive ? 1 : 0][mode][icon]]);
    reflow.OpenReflowBlock();
    reflow.Reflow_Id(SwfNameTable[icon]);
    reflow.Reflow_SwfAnimation(animation);
    reflow.SubmitReflowBlock();
}

void BBHTarget::UpdateCornerIcon()
{
    Install2DObject(kBBHToolIcon, ToolIcons[m_mode], 0);
    const bool paper = m_mode == eBBHMode_Wallpaper || m_mode == eBBHMode_Wallpaper_Remove;
    reflow.OpenReflowBlock();
    reflow.Reflow_Id(kBBHItem);
    // Other modes write 0 explicitly, so that the quarter turn of the wallpaper modes does not
    // remain on the item.
    reflow.Reflow_Rotation(paper ? -90.0f : 0.0f);
    reflow.SubmitReflowBlock();
}

// The select callout has a grab and a place form, chosen by selectCallout. With animate it plays
// the opening; without, it is set to the opened state directly.
void BBHTarget::ReflowWiiWidgets(bool grabButtons, bool selectCallout, bool animate)
{
    const char* const animation =
        selectCallout ? (animate ? "open_grab" : "opened_grab") : (animate ? "open_place" : "opened_place");
    reflow.OpenReflowBlock();
    reflow.Reflow_Id(kBBHGrabButtons);
    reflow.Reflow_Visibility(grabButtons);
    reflow.Reflow_Id(kBBHSelectCallout);
    reflow.Reflow_SwfAnimation(animation);
    reflow.SubmitReflowBlock();
}

// Takes the price, count, unit price and armed state from the owner. A null info clears them all
// and disarms the tool.
void BBHTarget::SetCurrentPriceAndShaderID(const BBHPriceInfo* info, uint32_t shader)
{
    // A unit of -1 means that no unit price was given, and MakeBBHPriceInfoString then derives one
    // from price and count.
    int32_t value = 0, count = 0, unit = -1;
    bool armed = false;
    if (info) {
        // A price falling from nonzero to 0 asks for the lot value to be recalculated. The test
        // needs the previous price, so it comes before m_currentPrice is overwritten. A null info
        // does not raise the flag.
        if (m_currentPrice != 0 && info->value == 0) m_recalculateLotValue = true;
        armed = info->toolActive;
        value = info->value;
        count = info->count;
        unit = info->unitValue;
    }
    // Kept before the movie is in too: the owner sets the price as it
    // makes the panel, and the show lays out what is kept.
    m_currentPrice = value;
    m_currentCount = count;
    m_currentUnitPrice = unit;
    // Acts only when the armed state changes, so repeated price updates restart neither the
    // animation nor the sound. The sound belongs to disarming alone.
    if (armed != (m_toolActive != 0)) {
        ReflowWiiWidgets(!armed, armed, true);
        if (!armed) UISimulatorSupport::play_sound(kDisarmSound);
        m_toolActive = armed ? 1 : 0;
    }
    // The mode asked for: the owner sets it before the price, and the
    // icons take it only at the next Update.
    Install2DObject(kBBHItem, shader == 0 || BBHIsRemoval(m_next_mode) ? kBlankShaderID : shader, 0);
    // The text is still made for m_mode, which may lag behind the mode asked for; Update lays the
    // price out again when it takes the new mode.
    ReflowPriceWidgets();
}

// Writes the price text for m_mode, with the unit price, count and total for the three applying
// modes. The buffer needs kPriceTextUnits units. In the remaining modes the text is empty unless a
// tool is armed.
void BBHTarget::MakeBBHPriceInfoString(char16_t* out) const
{
    out[0] = 0;
    switch (m_mode) {
        case eBBHMode_Wall:
        case eBBHMode_Floor:
        case eBBHMode_Wallpaper: {
            // A given unit price wins, even 0. Otherwise it is the whole part of price over count:
            // 100 for 3 pieces reads 33 x 3 = 100. A count of 0 gives 0 instead of a division by
            // zero.
            const int32_t unit = m_currentUnitPrice >= 0 ? m_currentUnitPrice
                                 : m_currentCount > 0    ? m_currentPrice / m_currentCount
                                                         : 0;
            makeMoneyString(unit, out, true);
            char16_t* end = BBHAppend(BBHEnd(out), u" x ");
            // The number is written over the terminator left by the append, and BBHEnd then finds
            // the new end for the next piece.
            makeNumberString(m_currentCount, end);
            end = BBHAppend(BBHEnd(end), u" = ");
            // The last argument tells whether the total exceeds the funds; a price equal to the
            // funds does not count as too high.
            UISimulatorSupport::MakeCatalogMoneyString(end, m_currentPrice, m_currentPrice > GetSimulatorFunds());
            return;
        }
        case eBBHMode_Wall_Remove:
        case eBBHMode_Floor_Remove:
        case eBBHMode_Wallpaper_Remove:
            makeMoneyString(m_currentPrice, out, true);
            return;
        default:
            if (m_toolActive) makeMoneyString(m_currentPrice, out, true);
            return;
    }
}

// Fits the plate behind the price to the width of its text. It must run whenever the price, the
// mode or the armed state changes, because each of them can change the text.
void BBHTarget::ReflowPriceWidgets()
{
    char16_t price[kPriceTextUnits];
    MakeBBHPriceInfoString(price);
    BBHTraceText("price", price);
    // Half the text width plus a margin of 8. A text 60 wide gives h = 38, so the centre piece
    // goes to x 132 with a length of 76, and the end cap to 178.
    const int32_t h = ConsoleFloatToS32(BBHMeasure(price, kBBHPriceMeasureFont).x / 2.0f) + 8;
    reflow.OpenReflowBlock();
    reflow.Reflow_Id("BBH_price");
    reflow.Reflow_FontSizeOverride(kBBHPriceFont);
    reflow.Reflow_Id("BBH_pricebg_center");
    reflow.Reflow_X(h + 94);
    // The centre piece is turned by 90 degrees, so its height is what runs along the text.
    reflow.Reflow_H(uint32_t(2 * h));
    reflow.Reflow_Rotation(90.0f);
    reflow.Reflow_Id("BBH_pricebg_endcap");
    reflow.Reflow_X(2 * h + 102);
    reflow.Reflow_Id("BBH_PlayerMoney_Text");
    reflow.Reflow_FontSizeOverride(kBBHPriceFont);
    reflow.SubmitReflowBlock();
}

// Writes the funds for the movie only when they differ from the last written amount or that amount
// was forgotten, which spares formatting and storing them on each call.
void BBHTarget::UpdateBuildBuyHUD()
{
    const int32_t funds = GetSimulatorFunds();
    if (s_moneyForgotten || funds != s_moneyWritten) {
        StackString2<256> money;
        GetMoneyString(funds, money, kMoneyWithSymbol);
        UIDB::UIDBSetString("glims", money.c_str());
        BBHTraceText("glims", money.c_str());
        s_moneyWritten = funds;
        s_moneyForgotten = false;
        reflow.ResetFontSizeOverride("BBH_money", kBBHPriceFont);
        reflow.ResetFontSizeOverride("BBH_PlayerMoney_Text", kBBHPriceFont);
    }
    // Depends on the wish to show, not on m_BBHActive, so the meter is already updated while the
    // panel fades in.
    if (m_BBHLoaded && m_displayState && m_pFCMTarget) m_pFCMTarget->UpdateFireCodeMeter();
}
