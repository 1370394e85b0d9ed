// The native members of a character instance handle: the names a script
// reads and writes on a clip, button or text field, by id. Sprite ids 1..22
// are the procedural properties, 23..29 global functions, 100..127 methods
// and 200..218 event handlers; the text ids are a text field's own. An
// event-handler member stands for a clip-event flag (-1 for the handlers
// that have none), which the member dictionaries keep in step.
#pragma once

#include <cstdint>

class OvStringC;

enum KelSpriteMemberId : int32_t {
    kSprite_x = 1,
    kSprite_y,
    kSprite_xscale,
    kSprite_yscale,
    kSprite_currentframe,
    kSprite_totalframes,
    kSprite_alpha,
    kSprite_visible,
    kSprite_width,
    kSprite_height,
    kSprite_rotation,
    kSprite_target,
    kSprite_framesloaded,
    kSprite_name,
    kSprite_droptarget,
    kSprite_url,
    kSprite_highquality,
    kSprite_focusrect,
    kSprite_soundbuftime,
    kSprite_quality,
    kSprite_xmouse,
    kSprite_ymouse,
    kSprite_extern,
    kSprite_setInterval,
    kSprite_clearInterval,
    kSprite_isNaN,
    kSprite_unescape,
    kSprite_escape,
    kSprite_Boolean,

    kSprite_attachMovie = 100,
    kSprite_duplicateMovieClip,
    kSprite_getURL,
    kSprite_gotoAndPlay,
    kSprite_gotoAndStop,
    kSprite_loadMovie,
    kSprite_loadVariables,
    kSprite_play,
    kSprite_prevFrame,
    kSprite_removeMovieClip,
    kSprite_stop,
    kSprite_getBytesLoaded,
    kSprite_getBytesTotal,
    kSprite_nextFrame,
    kSprite_createTextField,
    kSprite_getDepth,
    kSprite_createEmptyMovieClip,
    kSprite_getBounds,
    kSprite_hitTest,
    kSprite_removeTextField,
    kSprite_swapDepths,
    kSprite_unloadMovie,
    kSprite_setMask,
    kSprite_getNewTextFormat,
    kSprite_getTextFormat,
    kSprite_setTextFormat,
    kSprite_startDrag,
    kSprite_localToGlobal,

    kSprite_onData = 200,
    kSprite_onDragOut,
    kSprite_onDragOver,
    kSprite_onEnterFrame,
    kSprite_onKeyDown,
    kSprite_onKeyUp,
    kSprite_onKillFocus,
    kSprite_onLoad,
    kSprite_onMouseDown,
    kSprite_onMouseMove,
    kSprite_onMouseUp,
    kSprite_onPress,
    kSprite_onRelease,
    kSprite_onReleaseOutside,
    kSprite_onRollOut,
    kSprite_onRollOver,
    kSprite_onSetFocus,
    kSprite_onUnload,
    kSprite_onMouseWheel,
};

enum KelTextMemberId : int32_t {
    kText_autoSize = 1,
    kText_background,
    kText_backgroundColor,
    kText_border,
    kText_borderColor,
    kText_hscroll,
    kText_length,
    kText_maxChars,
    kText_maxscroll,
    kText_multiline,
    kText_scroll,
    kText_text,
    kText_textColor,
    kText_textHeight,
    kText_textWidth,
    kText_type,
    kText_variable,
    kText_wordWrap,
    kText_height,
    kText_width,
    kText_mouseWheelEnabled,
};

// The member's id, or 0 when the name (exact case) is none of the table's.
int32_t KelSpriteMemberId(const OvStringC& name);
int32_t KelTextMemberId(const OvStringC& name);

// The clip-event flag of an event-handler id; -1 for any other id and for
// the handlers without a flag.
int32_t KelSpriteEventFlag(int32_t id);
// The clip-event flag of the handler named name (exact case), or -1.
int32_t KelSpriteEventFlagForName(const OvStringC& name);
