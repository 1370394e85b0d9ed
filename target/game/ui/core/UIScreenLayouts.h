// The widget layouts of the screen table's layout screens: each names its
// screen's code and gives its screen-level values; a screen's own elements
// join its list when that screen is built. ITB, G2D, TRC, MDI, RMD, SSH
// and TUH are whole.
#pragma once

// clang-format off
inline constexpr const char* kUILayoutITB[] = {
    "<scr>", "<scid>", "ITB", "</scid>",
    "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "640", "</w>", "<h>", "448", "</h>", "<v>", "0", "</v>",
    "<s>", "<sid>", "ITB_bubble_shdr", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "190", "</x>", "<y>", "141", "</y>", "<w>", "64", "</w>", "<h>", "64", "</h>", "</s>",
    "<s>", "<sid>", "ITB_bubble_shdr2", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "218", "</x>", "<y>", "161", "</y>", "<w>", "43", "</w>", "<h>", "43", "</h>", "</s>",
    "<s>", "<sid>", "ITB_text_shdr", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "187", "</x>", "<y>", "66", "</y>", "<w>", "378", "</w>", "<h>", "137", "</h>", "</s>",
    "<s>", "<sid>", "ITB_message_shdr", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "56", "</x>", "<y>", "56", "</y>", "<w>", "64", "</w>", "<h>", "64", "</h>", "</s>",
    "<t>", "<tid>", "ITB_text", "</tid>", "<stv>", "getloc:ITB_text", "</stv>",
        "<x>", "24", "</x>", "<y>", "24", "</y>", "<w>", "250", "</w>",
        "<co>", "0x424242", "</co>", "<fo>", "16", "</fo>", "</t>",
    "</scr>",
};

// As in every layout here, each tag and each value is a string of its own, eight in this one. The
// commas matter: two literals without one between them join into a single string, which still
// compiles but shifts what follows and lowers the count the table takes. No position or size is
// given, only "<v>" with "0", the text UIReflow::Reflow_Visibility(false) writes under the same
// tag.
inline constexpr const char* kUILayoutAQU[] = {
    "<scr>", "<scid>", "AQU", "</scid>", "<v>", "0", "</v>", "</scr>"};
// The dialog box: its frame clip in a container, title, two bodies (the
// second one below a picture), picture, icon on its plate, and three option
// buttons in their own container. The dialog service moves and sizes each
// by these names; the texts come from it through getloc.
inline constexpr const char* kUILayoutG2D[] = {
    "<scr>", "<scid>", "G2D", "</scid>",
    "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "640", "</w>", "<h>", "448", "</h>",
    "<c>", "<cid>", "G2D_swf_container", "</cid>",
        "<x>", "140", "</x>", "<y>", "124", "</y>", "<w>", "360", "</w>", "<h>", "200", "</h>", "</c>",
    "<sw>", "<swid>", "G2D_swf", "</swid>", "<sf>", "G2D_box", "</sf>",
        "<x>", "140", "</x>", "<y>", "124", "</y>", "<w>", "360", "</w>", "<h>", "200", "</h>", "</sw>",
    "<t>", "<tid>", "G2D_title", "</tid>", "<stv>", "getloc:G2D_title_text", "</stv>",
        "<x>", "212", "</x>", "<y>", "136", "</y>", "<w>", "256", "</w>",
        "<co>", "0xFFFFFF", "</co>", "<fo>", "14", "</fo>", "</t>",
    "<t>", "<tid>", "G2D_body", "</tid>", "<stv>", "getloc:G2D_body_text", "</stv>",
        "<x>", "180", "</x>", "<y>", "136", "</y>", "<w>", "280", "</w>",
        "<co>", "0xFFFFFF", "</co>", "<fo>", "12", "</fo>", "</t>",
    "<t>", "<tid>", "G2D_body2", "</tid>", "<stv>", "getloc:G2D_body2_text", "</stv>",
        "<x>", "180", "</x>", "<y>", "136", "</y>", "<w>", "280", "</w>",
        "<co>", "0xFFFFFF", "</co>", "<fo>", "12", "</fo>", "</t>",
    "<s>", "<sid>", "G2D_picture", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "180", "</x>", "<y>", "136", "</y>", "<w>", "0", "</w>", "<h>", "0", "</h>", "</s>",
    "<s>", "<sid>", "G2D_icon_background", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "180", "</x>", "<y>", "152", "</y>", "<w>", "48", "</w>", "<h>", "48", "</h>", "</s>",
    "<s>", "<sid>", "G2D_icon", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "176", "</x>", "<y>", "144", "</y>", "<w>", "48", "</w>", "<h>", "48", "</h>", "</s>",
    "<c>", "<cid>", "G2D_options", "</cid>", "<x>", "156", "</x>", "<y>", "260", "</y>", "</c>",
    "<b>", "<bn>", "G2D_button0", "</bn>", "<stv>", "getloc:G2D_sel0", "</stv>",
        "<x>", "116", "</x>", "<y>", "0", "</y>", "<w>", "96", "</w>", "<h>", "30", "</h>", "<fo>", "12", "</fo>", "</b>",
    "<b>", "<bn>", "G2D_button1", "</bn>", "<stv>", "getloc:G2D_sel1", "</stv>",
        "<x>", "116", "</x>", "<y>", "36", "</y>", "<w>", "96", "</w>", "<h>", "30", "</h>", "<fo>", "12", "</fo>", "</b>",
    "<b>", "<bn>", "G2D_button2", "</bn>", "<stv>", "getloc:G2D_sel2", "</stv>",
        "<x>", "116", "</x>", "<y>", "72", "</y>", "<w>", "96", "</w>", "<h>", "30", "</h>", "<fo>", "12", "</fo>", "</b>",
    "</scr>"};
// Twenty strings: four to open the screen and name it, three for each of the five values, and the
// closing tag. The area is the 640 by 448 that the dialog box's screen also has, but "<v>" starts
// at "0" here, while G2D gives no "<v>" at screen level. Its table row suspends every active
// screen and takes input.
inline constexpr const char* kUILayoutM2M[] = {
    "<scr>", "<scid>", "M2M", "</scid>",
    "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "640", "</w>", "<h>", "448", "</h>", "<v>", "0", "</v>", "</scr>"};
// The console-requirement box: the dialog box's frame and names with the
// "TRC_" prefix, no second body, and a backdrop picture under it all.
inline constexpr const char* kUILayoutTRC[] = {
    "<scr>", "<scid>", "TRC", "</scid>",
    "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "640", "</w>", "<h>", "448", "</h>",
    "<s>", "<sid>", "TRC_background", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "640", "</w>", "<h>", "448", "</h>", "</s>",
    "<c>", "<cid>", "TRC_swf_container", "</cid>",
        "<x>", "140", "</x>", "<y>", "124", "</y>", "<w>", "360", "</w>", "<h>", "200", "</h>", "</c>",
    "<sw>", "<swid>", "TRC_swf", "</swid>", "<sf>", "G2D_box", "</sf>",
        "<x>", "140", "</x>", "<y>", "124", "</y>", "<w>", "360", "</w>", "<h>", "200", "</h>", "</sw>",
    "<t>", "<tid>", "TRC_title", "</tid>", "<stv>", "getloc:TRC_title_text", "</stv>",
        "<x>", "212", "</x>", "<y>", "136", "</y>", "<w>", "280", "</w>",
        "<co>", "0xFFFFFF", "</co>", "<fo>", "12", "</fo>", "</t>",
    "<t>", "<tid>", "TRC_body", "</tid>", "<stv>", "getloc:TRC_body_text", "</stv>",
        "<x>", "180", "</x>", "<y>", "136", "</y>", "<w>", "280", "</w>",
        "<co>", "0xFFFFFF", "</co>", "<fo>", "12", "</fo>", "</t>",
    "<s>", "<sid>", "TRC_picture", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "180", "</x>", "<y>", "136", "</y>", "<w>", "0", "</w>", "<h>", "0", "</h>", "</s>",
    "<s>", "<sid>", "TRC_icon_background", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "180", "</x>", "<y>", "152", "</y>", "<w>", "48", "</w>", "<h>", "48", "</h>", "</s>",
    "<s>", "<sid>", "TRC_icon", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "176", "</x>", "<y>", "144", "</y>", "<w>", "48", "</w>", "<h>", "48", "</h>", "</s>",
    "<c>", "<cid>", "TRC_options", "</cid>", "<x>", "156", "</x>", "<y>", "260", "</y>", "</c>",
    "<b>", "<bn>", "TRC_button0", "</bn>", "<stv>", "getloc:TRC_sel0", "</stv>",
        "<x>", "116", "</x>", "<y>", "0", "</y>", "<w>", "96", "</w>", "<h>", "30", "</h>", "<fo>", "12", "</fo>", "</b>",
    "<b>", "<bn>", "TRC_button1", "</bn>", "<stv>", "getloc:TRC_sel1", "</stv>",
        "<x>", "116", "</x>", "<y>", "36", "</y>", "<w>", "96", "</w>", "<h>", "30", "</h>", "<fo>", "12", "</fo>", "</b>",
    "<b>", "<bn>", "TRC_button2", "</bn>", "<stv>", "getloc:TRC_sel2", "</stv>",
        "<x>", "116", "</x>", "<y>", "72", "</y>", "<w>", "96", "</w>", "<h>", "30", "</h>", "<fo>", "12", "</fo>", "</b>",
    "</scr>"};
inline constexpr const char* kUILayoutH2D[] = {
    "<scr>", "<scid>", "H2D", "</scid>", "</scr>"};
// Gives an origin of 100, 35 but no width or height. The values come in another order than in M2M,
// with "<v>" before the position; each value stands between its own pair of tags, so a value must
// be moved together with both. The table row shares the current focus level and takes no input.
inline constexpr const char* kUILayoutMOT[] = {
    "<scr>", "<scid>", "MOT", "</scid>", "<v>", "0", "</v>", "<x>", "100", "</x>", "<y>", "35", "</y>", "</scr>"};
// The same shape as the MOT layout, 14 strings with no size, but placed at 580, 23. Measured
// against the 640 units the full-size layouts use, that leaves 60 to the right of the origin,
// which matters to anyone who moves it or widens what is placed in it.
inline constexpr const char* kUILayoutWAF[] = {
    "<scr>", "<scid>", "WAF", "</scid>", "<v>", "0", "</v>", "<x>", "580", "</x>", "<y>", "23", "</y>", "</scr>"};
// The notice box: its frame clip, the icon on its plate, title and body;
// the notice service places each by these names at every notice.
inline constexpr const char* kUILayoutMDI[] = {
    "<scr>", "<scid>", "MDI", "</scid>",
    "<x>", "28", "</x>", "<y>", "40", "</y>", "<w>", "640", "</w>", "<h>", "448", "</h>", "<v>", "0", "</v>",
    "<sw>", "<swid>", "MDI_swf", "</swid>", "<sf>", "MDI_box", "</sf>",
        "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "398", "</w>", "<h>", "128", "</h>", "</sw>",
    "<s>", "<sid>", "MDI_icon_bg_shdr", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "43", "</x>", "<y>", "38", "</y>", "<w>", "48", "</w>", "<h>", "48", "</h>", "</s>",
    "<s>", "<sid>", "MDI_icon_shdr", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "43", "</x>", "<y>", "38", "</y>", "<w>", "32", "</w>", "<h>", "32", "</h>", "</s>",
    "<t>", "<tid>", "MDI_title", "</tid>", "<stv>", "getloc:MDI_title", "</stv>",
        "<x>", "75", "</x>", "<y>", "24", "</y>", "<w>", "307", "</w>",
        "<co>", "0xFFFFFF", "</co>", "<fo>", "12", "</fo>", "</t>",
    "<t>", "<tid>", "MDI_body", "</tid>", "<stv>", "getloc:MDI_body", "</stv>",
        "<x>", "75", "</x>", "<y>", "24", "</y>", "<w>", "307", "</w>",
        "<co>", "0xFFFFFF", "</co>", "<fo>", "12", "</fo>", "</t>",
    "</scr>"};
// The reward moment: backdrop, the turning model, and two banners (title
// and button), each a container of a left cap, a stretched middle turned on
// its side, a right cap and its text; the reward screen sizes the banners
// around their texts.
inline constexpr const char* kUILayoutRMD[] = {
    "<scr>", "<scid>", "RMD", "</scid>",
    "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "640", "</w>", "<h>", "448", "</h>", "<v>", "0", "</v>",
    "<s>", "<sid>", "RMD_bg", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "640", "</w>", "<h>", "448", "</h>", "</s>",
    "<s>", "<sid>", "RMD_model", "</sid>", "<ty>", "3D", "</ty>",
        "<x>", "200", "</x>", "<y>", "80", "</y>", "<w>", "240", "</w>", "<h>", "240", "</h>", "<v>", "0", "</v>", "</s>",
    "<c>", "<cid>", "RMD_title_container", "</cid>", "<x>", "218", "</x>", "<y>", "340", "</y>", "<v>", "0", "</v>", "</c>",
    "<s>", "<sid>", "RMD_title_A1", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "19", "</w>", "<h>", "32", "</h>", "</s>",
    "<s>", "<sid>", "RMD_title_A2", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "103", "</x>", "<y>", "0", "</y>", "<w>", "32", "</w>", "<h>", "168", "</h>", "</s>",
    "<s>", "<sid>", "RMD_title_A3", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "196", "</x>", "<y>", "0", "</y>", "<w>", "19", "</w>", "<h>", "32", "</h>", "</s>",
    "<t>", "<tid>", "RMD_title", "</tid>", "<stv>", "getloc:RMD_title", "</stv>",
        "<x>", "4", "</x>", "<y>", "6", "</y>", "<w>", "198", "</w>",
        "<co>", "0xFFFFFF", "</co>", "<fo>", "14", "</fo>", "</t>",
    "<c>", "<cid>", "RMD_btn_container", "</cid>", "<x>", "266", "</x>", "<y>", "382", "</y>", "<v>", "0", "</v>", "</c>",
    "<s>", "<sid>", "RMD_btn_A1", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "22", "</w>", "<h>", "32", "</h>", "</s>",
    "<s>", "<sid>", "RMD_btn_A2", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "50", "</x>", "<y>", "0", "</y>", "<w>", "32", "</w>", "<h>", "56", "</h>", "</s>",
    "<s>", "<sid>", "RMD_btn_A3", "</sid>", "<ty>", "2D", "</ty>",
        "<x>", "89", "</x>", "<y>", "0", "</y>", "<w>", "22", "</w>", "<h>", "32", "</h>", "</s>",
    "<t>", "<tid>", "RMD_btn_text", "</tid>", "<stv>", "getloc:RMD_btn_text", "</stv>",
        "<x>", "22", "</x>", "<y>", "6", "</y>", "<w>", "48", "</w>",
        "<co>", "0xFFFFFF", "</co>", "<fo>", "14", "</fo>", "</t>",
    "</scr>"};
inline constexpr const char* kUILayoutFCM[] = {
    "<scr>", "<scid>", "FCM", "</scid>",
    "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "640", "</w>", "<h>", "448", "</h>",
    "<v>", "1", "</v>", "<a>", "0x0", "</a>", "</scr>"};
// Has the same values as M2M and KNL; the code between the "<scid>" tags is the one difference.
// The three arrays stay separate because each must carry its own screen's code, so a change to the
// common area has to be made in each of them. Elements for this screen belong before "</scr>",
// which must remain the last string.
inline constexpr const char* kUILayoutPPC[] = {
    "<scr>", "<scid>", "PPC", "</scid>",
    "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "640", "</w>", "<h>", "448", "</h>", "<v>", "0", "</v>", "</scr>"};
// The row for this layout is PetKennelDialog, with rule Own and input on, the same as for
// PetPointsConversionDialog. Loading it therefore suspends the screens that are active at that
// moment, although the layout itself starts with "<v>" at "0".
inline constexpr const char* kUILayoutKNL[] = {
    "<scr>", "<scid>", "KNL", "</scid>",
    "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "640", "</w>", "<h>", "448", "</h>", "<v>", "0", "</v>", "</scr>"};
// Names the screen and sets "<v>" to "1", with no element, position or size, so there is no widget
// in it to place. What sets the screen apart is its table row, VokSwitcherHide: rule GPD, which it
// shares with the dialog box G2D, but with input off where G2D has it on.
inline constexpr const char* kUILayoutSSH[] = {
    "<scr>", "<scid>", "SSH", "</scid>", "<v>", "1", "</v>", "</scr>"};
// The same eight strings as SSH apart from the code, and again no widget. Its row,
// Dummy_TutorialSuspend, is the only one in the table with the Tutorial rule, and it takes no
// input. The layout still has to exist, since a row must have either a layout or a movie's code.
inline constexpr const char* kUILayoutTUH[] = {
    "<scr>", "<scid>", "TUH", "</scid>", "<v>", "1", "</v>", "</scr>"};
inline constexpr const char* kUILayoutBBH[] = {
    "<scr>", "<scid>", "BBH", "</scid>",
    "<x>", "0", "</x>", "<y>", "0", "</y>", "<v>", "1", "</v>", "<a>", "0x00", "</a>", "</scr>"};
// The area is 2000 by 1000, larger than the 640 by 448 of the full-size layouts: a little over
// three times as wide and more than twice as high. Positions inside it can therefore lie well
// beyond 640 or 448, and code that places things here can't assume the usual limits. "<v>" starts
// at "0", and the row suspends every active screen.
inline constexpr const char* kUILayoutLSM[] = {
    "<scr>", "<scid>", "LSM", "</scid>",
    "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "2000", "</w>", "<h>", "1000", "</h>", "<v>", "0", "</v>", "</scr>"};
// A column 300 wide at the left edge, with the full height of 448. Unlike the dialogs above that
// start with "<v>" at "0", this one starts at "1". Its row joins the current focus level instead
// of suspending other screens, yet takes input, a pairing that among the layout screens only TRC
// has as well.
inline constexpr const char* kUILayoutCRD[] = {
    "<scr>", "<scid>", "CRD", "</scid>",
    "<x>", "0", "</x>", "<y>", "0", "</y>", "<w>", "300", "</w>", "<h>", "448", "</h>", "<v>", "1", "</v>", "</scr>"};
// clang-format on
