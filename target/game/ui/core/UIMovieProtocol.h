// The text protocol between the movies and the screens, in one place for
// every target. Names are 8-bit, compared byte for byte. A screen's
// variables are its three-letter code, "_" and a name; the one made of the
// code and "_exists" is answered "loaded" once the target is up. The
// prefixed families are registered once, under the bare prefix, by the
// target that parses the rest: "uidb:" (read and write), "qd:" (reads
// only) and "audio:" (writes only). Every other name is registered whole;
// names are looked up by their first kUIVariableKeyLength - 1 characters
// and the target still receives the whole name. The game talks to the root
// movie by calling its function "cmdProc" with one of the commands below.
#pragma once

#include <cstdint>

constexpr int32_t kUIVariableKeyLength = 64;

constexpr char kUIExistsSuffix[] = "_exists";
constexpr char kUIExistsAnswer[] = "loaded";

// Variable families.
constexpr char kUIDBPrefix[] = "uidb:";
constexpr char kUIQDPrefix[] = "qd:";
constexpr char kUIAudioPrefix[] = "audio:";
constexpr char kUIScreenUnloaded[] = "USM_screen_unloaded";

// Text-field forms the host resolves.
constexpr char kUIDBStringPrefix[] = "uidb:s:";
constexpr char kUIGetLocPrefix[] = "getloc:";

// The root movie's command function and its commands.
constexpr char kUICmdProc[] = "cmdProc";
constexpr char kUICmdLoadCustomScreen[] = "LoadCustomScreen";
constexpr char kUICmdLoadWidget[] = "LoadWidget";
constexpr char kUICmdRemoveScreen[] = "RemoveScreen";
constexpr char kUICmdSuspendScreen[] = "SuspendScreen";
constexpr char kUICmdRestoreScreen[] = "RestoreScreen";
constexpr char kUICmdSetHandlesInput[] = "SetHandlesInput";
constexpr char kUICmdReflow[] = "Reflow";
constexpr char kUICmdTween[] = "Tween";

// Whether name begins with prefix (a null name never does).
template <int32_t N>
constexpr bool UINameHasPrefix(const char* name, const char (&prefix)[N])
{
    if (!name) return false;
    for (int32_t i = 0; i + 1 < N; ++i)
        if (name[i] != prefix[i]) return false;
    return true;
}
