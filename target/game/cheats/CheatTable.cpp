/*
 * Builds the list that ties each tweakable's text name to the variable it edits. Most rows point
 * into the ECheatVariables record passed in, while the profiling, crafting plan, tree and autonomy
 * rows point at statics of other classes. No value is read or written while the list is built: a
 * row carries only a type tag, a reference to the live storage, a help text and two flags, so an
 * edit made through a row lands directly in the variable the game reads. The array is returned by
 * value, but its rows still refer to the caller's record, which therefore has to outlive them.
 */
#include "target/game/cheats/CheatTable.h"

#include "target/game/cheats/CheatVariables.h"
#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/menu/Autonomy.h"
#include "target/game/simulator/object/PlanManager.h"

namespace {

// Takes the buffer by reference to array so that the compiler deduces N from the field's
// declaration: 32 for m_ps2SystemExeName, 8 for m_ps2SystemGameVersion, 256 for m_textTestString.
// Resizing a field in ECheatVariables therefore updates its row with no edit here. A plain char
// pointer has lost its size and won't compile as an argument, which keeps a text row from being
// made without its real capacity.
template <size_t N>
CheatText CheatTextOf(char (&text)[N])
{
    // N is the whole capacity including the terminating zero, not the length of the current text.
    // The 8-byte version field starts as "1.00", which takes 5 bytes, yet its row reports 8, so
    // the longest text that fits is 7 characters. The characters aren't copied, and the result
    // refers to the field itself.
    return {text, N};
}

}  // namespace

// The person's tweakables live with the autonomy code that reads them.
std::array<CheatRow, kCheatRowCount> GetCheatRows(ECheatVariables& c)
{
    // The compiler doesn't compare a row's type tag with the variable beside it, so change both
    // together: m_debugSkipToLot is a uint8_t and needs CHEAT_TYPE_U8, the sequencing times are
    // floats and need CHEAT_TYPE_FLOAT. The closing flags are extraNewLine, then addToMenu, and
    // swapping them still compiles; BOOT2 is the one row kept off the menu. Adding or removing a
    // row means changing kCheatRowCount too: a surplus row fails to compile, but a shortfall
    // silently leaves zeroed rows with a null name at the end. Some record fields, such as
    // m_ps2SystemHddPower and m_alternative_blueprint_grid, have no row.
    return {{
        {"BOOT2", CHEAT_TYPE_STRING, CheatTextOf(c.m_ps2SystemExeName), "", false, false},
        {"VER", CHEAT_TYPE_VERSION, CheatTextOf(c.m_ps2SystemGameVersion), "", false, true},
        {"VMODE", CHEAT_TYPE_STRING, CheatTextOf(c.m_ps2SystemVideoStandard), "", false, true},
        {"TEXT_TEST_STRING", CHEAT_TYPE_STRING, CheatTextOf(c.m_textTestString), "", true, true},
        {"cheat_version", CHEAT_TYPE_VERSION, CheatTextOf(c.m_debugCheatVersion), "", true, true},
        {"skip_assert_waitforbutton", CHEAT_TYPE_BOOL, &c.m_debugSkipAssertWaitForButton, "If enabled will skip the WaitForButton code when ASSERTS occur", false, true},
        {"skip_startup_movies", CHEAT_TYPE_BOOL, &c.m_configSkipStartupMovies, "If enabled the intro and quarnel logo movies won't be played", false, true},
        {"skip_intro_movie", CHEAT_TYPE_BOOL, &c.m_configSkipIntroMovie, "If enabled the intro movie won't be played", false, true},
        {"skip_quarnel_logo", CHEAT_TYPE_BOOL, &c.m_configSkipQuarnelLogo, "If enabled the quarnel logo won't be played", false, true},
        {"skip_start_screen", CHEAT_TYPE_BOOL, &c.m_configSkipStartScreen, "If enabled the start screen won't be shown", false, true},
        {"skip_lot_intro", CHEAT_TYPE_BOOL, &c.m_configSkipLotIntro, "If enabled the lot intro camera and thought balloons won't be played", true, true},
        {"dont_check_savegame_version", CHEAT_TYPE_BOOL, &c.m_debugDontCheckSavegameVersion, "If enabled the savegame version check is ignored", false, true},
        {"enable_anim_preload_checks", CHEAT_TYPE_BOOL, &c.m_debugEnableAnimPreloadChecks, "If this cheat is enabled it will check if animations have been preloaded before attempting to play it.", false, true},
        {"enable_hdd_support", CHEAT_TYPE_BOOL, &c.m_debugEnableHDDSupport, "Enable hdd support", false, true},
        {"enable_build_past_fire_code", CHEAT_TYPE_BOOL, &c.m_enableBuildPastFireCode, "If enabled can build without regard to fire code", false, true},
        {"enable_override", CHEAT_TYPE_BOOL, &c.m_debugEnableOverride, "If enabled will allow the usage of the the resource file (.r files)", false, true},
        {"force_sync_head_revision_qdata", CHEAT_TYPE_BOOL, &c.m_configForceSyncHeadRevisionQdata, "If set it forces the head revision qdata to be used", false, true},
        {"enable_profiling", CHEAT_TYPE_BOOL, &ProfileMenu::s_enableProfiling, "Enable in-game profiling (must be compiled in or this will get ignored)", false, true},
        {"enable_new_main_menu", CHEAT_TYPE_BOOL, &c.m_bUseAlternateMainMenu, "Use the new \"random\" Morvo main menu", false, true},
        {"pelta_disable", CHEAT_TYPE_BOOL, &c.m_configPeltaDisable, "Disables Pelta to allow a faster game startup time.  Information will not be collected by Pelta when turned off.", true, true},
        {"enable_3d_wall_fade", CHEAT_TYPE_BOOL, &c.m_debugEnable3DWallFade, "If enabled the 3d wall fade system is used instead of 2d system", false, true},
        {"disable_object_highlighting", CHEAT_TYPE_BOOL, &c.m_debugDisableObjectHighlighting, "If set object highlighting is disabled", false, true},
        {"enable_flash_bounding_boxes", CHEAT_TYPE_BOOL, &c.m_debugEnableFlashBoundingBoxes, "Enable colored bounding boxes used by flash text", false, true},
        {"enable_uneven_terrain", CHEAT_TYPE_BOOL, &c.m_enableUnevenTerrain, "If enabled, don't draw tiles, walk/place on uneven terrain", false, true},
        {"enable_ik", CHEAT_TYPE_BOOL, &c.m_enableIK, "If enabled, it would allow IK to work", false, true},
        {"disable_additional_raycasting", CHEAT_TYPE_BOOL, &c.m_disableAdditionalRayCasting, "If enabled, additional rays will be cast to keep vok's feet along slope of terrain", false, true},
        {"enable_midlot_fade_flags", CHEAT_TYPE_BOOL, &c.m_enableMidFadeFlags, "Enable midlot fade flags.", false, true},
        {"disable_pet_wants_balloons", CHEAT_TYPE_BOOL, &c.m_disablePetWantsBalloons, "If enabled allow pets to have a wants panel in HUD", true, true},
        {"enable_modal_dialog_timeout", CHEAT_TYPE_BOOL, &c.m_debugEnableModalDialogTimeout, "Used to let modal dialogs timeout for autotesting.", false, true},
        {"disable_orvel_dialogs", CHEAT_TYPE_BOOL, &c.m_debugDisableOrvelDialogs, "If set orvel dialogs are disabled", false, true},
        {"enable_ignore_crafting_requirements", CHEAT_TYPE_BOOL, &PlanManager::cheatIgnoreRequirements, "If enabled crafting items uses no requirements", false, true},
        {"enable_ignore_crafting_resources", CHEAT_TYPE_BOOL, &PlanManager::cheatIgnoreResources, "If enabled crafting items uses no resources", false, true},
        {"enable_show_all_plans", CHEAT_TYPE_BOOL, &PlanManager::cheatShowAllPlans, "If enabled all plans are visible", false, true},
        {"mux_win32_emulates_xbox_buttons", CHEAT_TYPE_BOOL, &c.m_enableWin32EmulateXBoxButtons, "Enable for Win32 build to use Xbox button images", false, true},
        {"mux_win32_emulates_ngc_buttons", CHEAT_TYPE_BOOL, &c.m_enableWin32EmulateNGCButtons, "Enable for Win32 build to use NGC button images", false, true},
        {"mux_win32_emulates_ps2asia_buttons", CHEAT_TYPE_BOOL, &c.m_enableWin32EmulatePS2AsiaButtons, "Enable for Win32 build to use PS2 Asia button images", false, true},
        {"enable_kel_debugger", CHEAT_TYPE_BOOL, &c.m_debugEnableKelDebugger, "Enable KelDebugger", false, true},
        {"enable_player_selectable_pets", CHEAT_TYPE_BOOL, &c.m_enablePlayerSelectablePets, "If enabled allow pets to be selectable by the player", false, true},
        {"default_vibration_off", CHEAT_TYPE_BOOL, &c.m_debugDefaultVibrationOff, "If enabled will disable vibration by default", false, true},
        {"enable_all_interactors", CHEAT_TYPE_BOOL, &c.m_enableAllInteractors, "If enabled cycle btwn all 3 interactors. Direct, Ray(2d), Vok(beam)", true, true},
        {"enable_free_items", CHEAT_TYPE_BOOL, &c.m_cheatEnableFreeItems, "If enabled all items don't cost any money when bought", false, true},
        {"show_selector_names", CHEAT_TYPE_BOOL, &c.m_cheatShowSelectorNames, "If true, the build buy dialog shows selector names", false, true},
        {"enable_all_objects_moveable", CHEAT_TYPE_BOOL, &c.m_cheatEnableAllObjectsMoveable, "If enabled all objects can be moved", false, true},
        {"ignore_damage", CHEAT_TYPE_BOOL, &c.m_cheatIgnoreDamage, "If enabled, damage to objects and Voks is ignored", false, true},
        {"disable_passive_influence", CHEAT_TYPE_BOOL, &c.m_disableAllPassiveInfluenceMotives, "Turns off all passive influence motives including VOVI.", false, true},
        {"disable_PI_VOVI", CHEAT_TYPE_BOOL, &c.m_disable_PI_VOVI, "Disables Mobile Fonts of Joy and Happiness Passive Influence effect.", false, true},
        {"disable_PI_AllButVOVI", CHEAT_TYPE_BOOL, &c.m_disable_PI_AllButVOVI, "This turns off passive influence for everything EXCEPT VOVI.", true, true},
        {"enable_sound", CHEAT_TYPE_BOOL, &c.m_audioEnableSound, "If set enables sound. Otherwise sound is turned off", true, true},
        {"stop_reading_DPD", CHEAT_TYPE_BOOL, &c.m_StopReadingDPD, "Stop reading the dpd for the cursor", false, true},
        {"enable_DPD_Panning", CHEAT_TYPE_BOOL, &c.m_UseDpdPanning, "start using the dpd for panning", false, true},
        {"use_wii_multipass_shaders", CHEAT_TYPE_BOOL, &c.m_UseMultiPassShaders, "Use the multi-pass shader system", false, true},
        {"use_new_wii_shader_system", CHEAT_TYPE_BOOL, &c.m_UseNewShaderSystem, "Use the new shader system", false, true},
        {"use_wii_cpu_smooth_skins", CHEAT_TYPE_BOOL, &c.m_UseCPUSmoothSkins, "Use CPU smooth skins (slower but prettier)", false, true},
        {"use_wii_vertex_intensity", CHEAT_TYPE_BOOL, &c.m_UseWiiVertexIntensity, "Use Wii vertex intensity", false, true},
        {"skip_to_lot", CHEAT_TYPE_U8, &c.m_debugSkipToLot, "if not 255 then skip mainmenu & dov and go straight into lot (1..16) specified", false, true},
        {"override_ngh_tutorial_stage", CHEAT_TYPE_U8, &c.m_debugOverrideNghTutorialStage, "Used to override the tutorial stage value in the ngh file", false, true},
        {"override_ngh_tutorial_house", CHEAT_TYPE_U8, &c.m_debugOverrideNghTutorialHouse, "Used to override the tutorial house number in the ngh file", false, true},
        {"enable_all_lots_on_map", CHEAT_TYPE_BOOL, &c.m_debugEnableAllLotSelectMap, "Enable all lots for transport on pause menu map", false, true},
        {"sequence_lots", CHEAT_TYPE_BOOL, &c.m_debugSequenceLots, "If enabled will transition lots after spending a random amount of time on each", false, true},
        {"sequence_lots_min_sec", CHEAT_TYPE_FLOAT, &c.m_debugSequenceLotsMinSec, "minimum time on sequenced lot (in secs.)", false, true},
        {"sequence_lots_max_sec", CHEAT_TYPE_FLOAT, &c.m_debugSequenceLotsMaxSec, "maximum time on sequenced lot (in secs.)", false, true},
        {"sequence_lots_ff", CHEAT_TYPE_BOOL, &c.m_debugSequenceLotsFastForward, "If enabled will fast forward during in-lot time of sequencing lots", true, true},
        {"show_missing_assets", CHEAT_TYPE_BOOL, &c.m_debugShowMissingAssets, "If enabled, notifications of missing assets will be shown on-screen.", false, true},
        {"show_fire_code_values", CHEAT_TYPE_BOOL, &c.m_ShowFireCodeValues, "Show the fire code values in the fire code violation dialog", false, true},
        {"enable_display_anim_names", CHEAT_TYPE_BOOL, &c.m_debugEnableDisplayAnimNames, "Used to display the current animations being played. Warning: doesn't work on ps2 currently", false, true},
        {"enable_character_diagnotics", CHEAT_TYPE_BOOL, &c.m_debugEnableDignostics, "Used to display diagnostic information on the current vok", false, true},
        {"display_text_boundaries", CHEAT_TYPE_BOOL, &c.m_debugDisplayTextBoundaries, "Used to highlight the boundaries on the TV where text can't touch", false, true},
        {"display_motive_values", CHEAT_TYPE_BOOL, &c.m_debugDisplayMotiveValues, "If enabled motive values are displayed as numbers", false, true},
        {"enable_flash_debug_messages", CHEAT_TYPE_BOOL, &c.m_debugEnableFlashDebugMessages, "Enable flash debug messages to output window", false, true},
        {"wants_and_fears_log_autocapture", CHEAT_TYPE_BOOL, &c.m_debugWantsAndFearsLogAutoCapture, "Wants and Fears CUI log will automatically capture to a file", false, true},
        {"motive_delta_logging", CHEAT_TYPE_BOOL, &c.m_traceSetMotiveDelta, "Turns on Set Motive logging for Selected Vok.", false, true},
        {"tree_zad_prim_profiling_on", CHEAT_TYPE_BOOL, &TreeZad::sTestingTooLongInPrim, "Remembers and toggles Tree Zad primitive profiling on or off.  Can also be set from the Orvel Testing dialog.", false, true},
        {"tree_zad_prim_threshhold", CHEAT_TYPE_FLOAT, &TreeZad::sTooLongInPrimTime, "Sets the time in ms before a prim Trace is triggered.  Can also be set from the Orvel Testing dialog.", false, true},
        {"tree_zad_tick_threshold", CHEAT_TYPE_FLOAT, &TreeZad::sTooLongInTickTime, "Sets the time in ms before a tick Trace is triggered.  Can also be set from the Orvel Testing dialog.", false, true},
        {"tree_zad_prim_trace_only", CHEAT_TYPE_BOOL, &TreeZad::sTraceOnlyOnPrimBreak, "Orvel Only: Signals Orvel to trace only, not Treeassert.  Can also be set from the Orvel Testing dialog.", false, true},
        {"number_prims_per_tick_before_error", CHEAT_TYPE_S16, &TreeZad::sMaxIterations, "Number of primitives a single object can execute in a tick before we consider it an error.  Used to track large loops.", false, true},
        {"use_scaled_interaction_choices", CHEAT_TYPE_BOOL, &Autonomy::sUseScalingInteractionRange, "Turns on smart range adjustments for voks.  When in good mood, picks from top 10 choices.  When in bad mood, picks from the top few.", false, true},
        {"dump_person_interaction_scores", CHEAT_TYPE_BOOL, &Autonomy::sDumpTFBA, "Causes the Simulator to output TFBA scoring and Vok Motives to the output window.", false, true},
        {"dump_person_interaction_count", CHEAT_TYPE_U8, &Autonomy::sDumpTFBACount, "Dumps the #n top scores for the Vok to the window.", false, true},
        {"display_performance_metrics", CHEAT_TYPE_BOOL, &c.m_debugDisplayPerformanceMetrics, "Used to display the fps and cpu.", true, true},
        {"enable_clothing_catalog", CHEAT_TYPE_BOOL, &c.m_cheatEnableClothingCatalog, "If enabled the Dov has all the clothing in the game available", false, true},
        {"enable_dov_extra_debug_info", CHEAT_TYPE_BOOL, &c.m_dovExtraDebugInfo, "enable the availability of extra Dov debugging info, including the L1 debug menu.", false, true},
        {"display_game_assets_in_dov", CHEAT_TYPE_BOOL, &c.m_display_game_assets_in_dov, "For debugging in-game assets in Dov", false, true},
        {"enable_dov_tweak_ui", CHEAT_TYPE_BOOL, &c.m_dovEnableTweaking, "Accept values from Dov Tweak UI (for lighting and such) Turn off when out of development phase.", false, true},
        {"enable_vok_npc_editing", CHEAT_TYPE_BOOL, &c.m_dovEnableVokNpcEditing, "If true, NPC configuration options will be available in Dov.", false, true},
        {"enable_dov_icon_editing", CHEAT_TYPE_BOOL, &c.m_dovEnableIconEditing, "If true, Icon configuration options will be available in Dov.", false, true},
        {"disable_shower_curtain", CHEAT_TYPE_BOOL, &c.m_disableShowerCurtain, "disables the shower curtain", false, true},
        {"force_auto_skin_change", CHEAT_TYPE_BOOL, &c.m_debugForceAutoSkinchange, "If enabled, the Vok will randomly change skin continuously", false, true},
        {"enable_dov", CHEAT_TYPE_BOOL, &c.m_dovEnable, "Enable Create-A-Vok", false, true},
        {"disable_slide_show", CHEAT_TYPE_BOOL, &c.m_disableSlideShow, "Disable the slideshow after Dov", false, true},
        {"enable_default_as_male", CHEAT_TYPE_BOOL, &c.m_dovEnableDefaultAsMale, "If enabled Dov starts of with a male character as default", true, true},
    }};
}
