// The input-session tables of the player tools: for each tool, the filter's
// name and priority and, in table order, the controller commands and stick
// axes it listens to with what each means to it. The tools open their
// sessions with these rows.
#pragma once

#include "target/game/interactor/InteractorInputManager.h"

#include <cstdint>

namespace InteractorModule::SessionTables {

using IIM = InteractorInputManager;
using Button = IIM::ButtonSemantic;
using Stick = IIM::StickSemantic;

inline constexpr int32_t kToolPriority = 100;
// The tools of live play: the stick, the pointer and the person cursor.
// They sit under the screens' filters (a screen pushes its own at 100),
// whichever came first, so that a tool started while the heads-up display
// is up leaves it the player's select over its tabs as the one it replaced
// did; the player changes between these tools at any time in live play.
inline constexpr int32_t kLivePlayPriority = 90;

// Every tool but the direct one steers its cursor with stick 0.
inline constexpr Stick kCursorSticks[] = {
    {0, 0, IIM::EICMD_CURSOR_TRANSLATE_X},
    {0, 1, IIM::EICMD_CURSOR_TRANSLATE_Y},
    {1, 0, IIM::EICMD_CAMERA_TRANSLATE_X},
    {1, 1, IIM::EICMD_CAMERA_TRANSLATE_Y},
};
inline constexpr Stick kDirectSticks[] = {
    {0, 0, IIM::EICMD_PLAYER_MOVE_X},
    {0, 1, IIM::EICMD_PLAYER_MOVE_Y},
    {1, 0, IIM::EICMD_CAMERA_TRANSLATE_X},
    {1, 1, IIM::EICMD_CAMERA_TRANSLATE_Y},
};

inline constexpr Button kDirectButtons[] = {
    {ECTRL_CMD_SELECT, IIM::EICMD_ACCEPT_1},
    {ECTRL_CMD_CANCEL, IIM::EICMD_CANCEL},
    {ECTRL_CMD_CURSOR_ROOM_PREVIEW, IIM::EICMD_SHOW_CATALOG},
};

inline constexpr Button kRayButtons[] = {
    {ECTRL_CMD_SELECT, IIM::EICMD_ACCEPT_1},
    {ECTRL_CMD_OPEN_XAM_BASE, IIM::EICMD_ACCEPT_3},
    {ECTRL_CMD_CHANGE_CONTROL_MODE, IIM::EICMD_CHANGE_CONTROL_MODE},
    {ECTRL_CMD_SWITCH_VOK_LEFT, IIM::EICMD_SWITCH_VOK_PREV},
    {ECTRL_CMD_CONTROLLER_CURSOR_X, IIM::EICMD_TRACK_CONTROLLER_CURSOR_X},
    {ECTRL_CMD_CONTROLLER_CURSOR_Y, IIM::EICMD_TRACK_CONTROLLER_CURSOR_Y},
};

inline constexpr Button kVokButtons[] = {
    {ECTRL_CMD_SELECT, IIM::EICMD_ACCEPT_1},
    {ECTRL_CMD_CHANGE_CONTROL_MODE, IIM::EICMD_CHANGE_CONTROL_MODE},
    {ECTRL_CMD_SWITCH_VOK_LEFT, IIM::EICMD_SWITCH_VOK_PREV},
    {ECTRL_CMD_CONTROLLER_CURSOR_X, IIM::EICMD_TRACK_CONTROLLER_CURSOR_X},
    {ECTRL_CMD_CONTROLLER_CURSOR_Y, IIM::EICMD_TRACK_CONTROLLER_CURSOR_Y},
};

// Grab, place and hut place; each names its filter after itself.
inline constexpr Button kObjectToolButtons[] = {
    {ECTRL_CMD_SELECT, IIM::EICMD_ACCEPT_1},
    {ECTRL_CMD_PAUSE, IIM::EICMD_ACCEPT_2},
    {ECTRL_CMD_CANCEL, IIM::EICMD_CANCEL},
    {ECTRL_CMD_VIEW_ACTION_TEXT, IIM::EICMD_ACCEPT_3},
    {ECTRL_CMD_CENTER_CAMERA, IIM::EICMD_CURSOR_ROTATE_CW},
    {ECTRL_CMD_CURSOR_ROOM_PREVIEW, IIM::EICMD_SHOW_CATALOG},
    {ECTRL_CMD_CONTROLLER_CURSOR_X, IIM::EICMD_TRACK_CONTROLLER_CURSOR_X},
    {ECTRL_CMD_CONTROLLER_CURSOR_Y, IIM::EICMD_TRACK_CONTROLLER_CURSOR_Y},
    {ECTRL_CMD_UNDO, IIM::EICMD_UNDO},
    {ECTRL_CMD_CLONE, IIM::EICMD_CLONE},
};

inline constexpr Button kFloorButtons[] = {
    {ECTRL_CMD_SELECT, IIM::EICMD_ACCEPT_1},
    {ECTRL_CMD_CANCEL, IIM::EICMD_CANCEL},
    {ECTRL_CMD_UNDO, IIM::EICMD_UNDO},
    {ECTRL_CMD_CLONE, IIM::EICMD_CLONE},
    {ECTRL_CMD_CURSOR_ROTATE_LEFT, IIM::EICMD_CURSOR_ROTATE_CW},
    {ECTRL_CMD_CURSOR_ROTATE_RIGHT, IIM::EICMD_CURSOR_ROTATE_CCW},
    {ECTRL_CMD_CURSOR_ROOM_PREVIEW, IIM::EICMD_ACCEPT_4},
    {ECTRL_CMD_OPEN_XAM_REL, IIM::EICMD_ACCEPT_3},
    {ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP, IIM::EICMD_CURSOR_NAV_UP},
    {ECTRL_CMD_DPAD_ONLY_NAVIGATE_DOWN, IIM::EICMD_CURSOR_NAV_DOWN},
    {ECTRL_CMD_DPAD_ONLY_NAVIGATE_LEFT, IIM::EICMD_CURSOR_NAV_LEFT},
    {ECTRL_CMD_DPAD_ONLY_NAVIGATE_RIGHT, IIM::EICMD_CURSOR_NAV_RIGHT},
};

// The last row replaces the seventh in the session's table: room preview
// stays claimed by the filter but no longer gives EICMD_ACCEPT_4.
inline constexpr Button kWallButtons[] = {
    {ECTRL_CMD_SELECT, IIM::EICMD_ACCEPT_1},
    {ECTRL_CMD_CANCEL, IIM::EICMD_CANCEL},
    {ECTRL_CMD_UNDO, IIM::EICMD_UNDO},
    {ECTRL_CMD_CLONE, IIM::EICMD_CLONE},
    {ECTRL_CMD_CURSOR_ROTATE_LEFT, IIM::EICMD_CURSOR_ROTATE_CW},
    {ECTRL_CMD_CURSOR_ROTATE_RIGHT, IIM::EICMD_CURSOR_ROTATE_CCW},
    {ECTRL_CMD_CURSOR_ROOM_PREVIEW, IIM::EICMD_ACCEPT_4},
    {ECTRL_CMD_OPEN_XAM_REL, IIM::EICMD_ACCEPT_3},
    {ECTRL_CMD_CONTROLLER_CURSOR_X, IIM::EICMD_TRACK_CONTROLLER_CURSOR_X},
    {ECTRL_CMD_CONTROLLER_CURSOR_Y, IIM::EICMD_TRACK_CONTROLLER_CURSOR_Y},
    {ECTRL_CMD_CURSOR_ROOM_BUILD, IIM::EICMD_ACCEPT_4},
};

inline constexpr Button kWallpaperButtons[] = {
    {ECTRL_CMD_SELECT, IIM::EICMD_ACCEPT_1},
    {ECTRL_CMD_CANCEL, IIM::EICMD_CANCEL},
    {ECTRL_CMD_UNDO, IIM::EICMD_UNDO},
    {ECTRL_CMD_CLONE, IIM::EICMD_CLONE},
    {ECTRL_CMD_CURSOR_ROTATE_LEFT, IIM::EICMD_CURSOR_ROTATE_CW},
    {ECTRL_CMD_CURSOR_ROTATE_RIGHT, IIM::EICMD_CURSOR_ROTATE_CCW},
    {ECTRL_CMD_CURSOR_ROOM_PREVIEW, IIM::EICMD_ACCEPT_3},
};

}  // namespace InteractorModule::SessionTables
