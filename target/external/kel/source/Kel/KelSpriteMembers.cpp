/*
 * Turns script names into numeric ids, and event-handler ids into clip-event flags. A name goes
 * through one of two constant indexes, one for sprites and one for text fields, which are separate
 * because their id ranges overlap. A handler's id then selects its flag by position in a plain
 * array. An unknown name becomes id 0, which the flag lookup in turn answers with -1, so the steps
 * chain without checks in between.
 */
#include "target/external/kel/source/Kel/KelSpriteMembers.h"

#include "target/external/kel/source/Kel/KelObject/KelMemberIndex.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <iterator>

namespace {

// Each entry carries its id, so the numbers come from the enum and not from the position here. A
// new member needs both an enum value and an entry, and the count below has to follow.
constexpr KelMemberIndexEntry kSpriteMembers[] = {
    {"_x", kSprite_x},
    {"_y", kSprite_y},
    {"_xscale", kSprite_xscale},
    {"_yscale", kSprite_yscale},
    {"_currentframe", kSprite_currentframe},
    {"_totalframes", kSprite_totalframes},
    {"_alpha", kSprite_alpha},
    {"_visible", kSprite_visible},
    {"_width", kSprite_width},
    {"_height", kSprite_height},
    {"_rotation", kSprite_rotation},
    {"_target", kSprite_target},
    {"_framesloaded", kSprite_framesloaded},
    {"_name", kSprite_name},
    {"_droptarget", kSprite_droptarget},
    {"_url", kSprite_url},
    {"_highquality", kSprite_highquality},
    {"_focusrect", kSprite_focusrect},
    {"_soundbuftime", kSprite_soundbuftime},
    {"_quality", kSprite_quality},
    {"_xmouse", kSprite_xmouse},
    {"_ymouse", kSprite_ymouse},
    {"extern", kSprite_extern},
    {"setInterval", kSprite_setInterval},
    {"clearInterval", kSprite_clearInterval},
    {"isNaN", kSprite_isNaN},
    {"unescape", kSprite_unescape},
    {"escape", kSprite_escape},
    {"Boolean", kSprite_Boolean},
    {"attachMovie", kSprite_attachMovie},
    {"duplicateMovieClip", kSprite_duplicateMovieClip},
    {"getURL", kSprite_getURL},
    {"gotoAndPlay", kSprite_gotoAndPlay},
    {"gotoAndStop", kSprite_gotoAndStop},
    {"loadMovie", kSprite_loadMovie},
    {"loadVariables", kSprite_loadVariables},
    {"play", kSprite_play},
    {"prevFrame", kSprite_prevFrame},
    {"removeMovieClip", kSprite_removeMovieClip},
    {"stop", kSprite_stop},
    {"getBytesLoaded", kSprite_getBytesLoaded},
    {"getBytesTotal", kSprite_getBytesTotal},
    {"nextFrame", kSprite_nextFrame},
    {"createTextField", kSprite_createTextField},
    {"getDepth", kSprite_getDepth},
    {"createEmptyMovieClip", kSprite_createEmptyMovieClip},
    {"getBounds", kSprite_getBounds},
    {"hitTest", kSprite_hitTest},
    {"removeTextField", kSprite_removeTextField},
    {"swapDepths", kSprite_swapDepths},
    {"unloadMovie", kSprite_unloadMovie},
    {"setMask", kSprite_setMask},
    {"getNewTextFormat", kSprite_getNewTextFormat},
    {"getTextFormat", kSprite_getTextFormat},
    {"setTextFormat", kSprite_setTextFormat},
    {"startDrag", kSprite_startDrag},
    {"localToGlobal", kSprite_localToGlobal},
    {"onData", kSprite_onData},
    {"onDragOut", kSprite_onDragOut},
    {"onDragOver", kSprite_onDragOver},
    {"onEnterFrame", kSprite_onEnterFrame},
    {"onKeyDown", kSprite_onKeyDown},
    {"onKeyUp", kSprite_onKeyUp},
    {"onKillFocus", kSprite_onKillFocus},
    {"onLoad", kSprite_onLoad},
    {"onMouseDown", kSprite_onMouseDown},
    {"onMouseMove", kSprite_onMouseMove},
    {"onMouseUp", kSprite_onMouseUp},
    {"onPress", kSprite_onPress},
    {"onRelease", kSprite_onRelease},
    {"onReleaseOutside", kSprite_onReleaseOutside},
    {"onRollOut", kSprite_onRollOut},
    {"onRollOver", kSprite_onRollOver},
    {"onSetFocus", kSprite_onSetFocus},
    {"onUnload", kSprite_onUnload},
    {"onMouseWheel", kSprite_onMouseWheel},
};
// 29 properties and global functions, 28 methods and 19 handlers. The count catches a forgotten
// entry but not a name paired with the wrong id.
static_assert(std::size(kSpriteMembers) == 76);
constexpr KelMemberIndex SpriteMembersIndex{kSpriteMembers};

// These ids start again at 1 and mean something only together with this table: _height is 19 here
// but 10 for a sprite, and id 1 is autoSize here but _x there.
constexpr KelMemberIndexEntry kTextMembers[] = {
    {"autoSize", kText_autoSize},
    {"background", kText_background},
    {"backgroundColor", kText_backgroundColor},
    {"border", kText_border},
    {"borderColor", kText_borderColor},
    {"hscroll", kText_hscroll},
    {"length", kText_length},
    {"maxChars", kText_maxChars},
    {"maxscroll", kText_maxscroll},
    {"multiline", kText_multiline},
    {"scroll", kText_scroll},
    {"text", kText_text},
    {"textColor", kText_textColor},
    {"textHeight", kText_textHeight},
    {"textWidth", kText_textWidth},
    {"type", kText_type},
    {"variable", kText_variable},
    {"wordWrap", kText_wordWrap},
    {"_height", kText_height},
    {"_width", kText_width},
    {"mouseWheelEnabled", kText_mouseWheelEnabled},
};
static_assert(std::size(kTextMembers) == 21);
constexpr KelMemberIndex TextMembersIndex{kTextMembers};

// The flags of the handlers onData .. onMouseWheel, in id order.
constexpr int32_t aSpriteGperfToActionFlag[] = {
    0x100, 0x10000, 0x8000, 0x2,    0x40,   0x80,   -1, 0x1, 0x10,    0x8,
    0x20,  0x400,   0x800,  0x1000, 0x4000, 0x2000, -1, 0x4, 0x80000,
};
// Holds the array to one flag per handler id, 218 - 200 + 1 = 19. Only the length is checked, so a
// handler inserted in the middle of the enum needs its flag at the same place in the array.
static_assert(std::size(aSpriteGperfToActionFlag) == kSprite_onMouseWheel - kSprite_onData + 1);

// A template because the table's size is part of the index type. Returning 0 for a miss is
// unambiguous, as both enums start at 1.
template <size_t N>
int32_t IdIn(const KelMemberIndex<N>& index, const OvStringC& name)
{
    const KelMemberIndexEntry* const entry = index.in_word_set(name.c_str(), size_t(name.GetLength()));
    return entry != nullptr ? entry->id : 0;
}

}  // namespace

int32_t KelSpriteMemberId(const OvStringC& name)
{
    return IdIn(SpriteMembersIndex, name);
}

// Looks in the text table alone, so a sprite name such as _x gives 0 here.
int32_t KelTextMemberId(const OvStringC& name)
{
    return IdIn(TextMembersIndex, name);
}

int32_t KelSpriteEventFlag(int32_t id)
{
    // Keeps the subscript within the array, and also catches the 0 of an unknown name. A caller
    // must test for -1 before using the result as a mask, since -1 has every bit set.
    if (id < kSprite_onData || id > kSprite_onMouseWheel) return -1;
    return aSpriteGperfToActionFlag[id - kSprite_onData];
}

// For example, onPress has id 211, which picks element 11, 0x400; onKillFocus has id 206 and gives
// -1 from element 6, the same answer as a name that is no member at all.
int32_t KelSpriteEventFlagForName(const OvStringC& name)
{
    return KelSpriteEventFlag(KelSpriteMemberId(name));
}
