// The texture corners and colours the game's screens and drawing code share:
// the upper-left and lower-right texture coordinates of a picture drawn
// upright, and the named colours (red, green, blue, alpha). Constant from
// the start, so their place in the game's static objects needs no code.
#pragma once

#include "common/base/core/EVec.h"

inline constexpr EVec2 _defULTextureCoord{0.0f, 1.0f};
inline constexpr EVec2 _defLRTextureCoord{1.0f, 0.0f};

inline constexpr EVec4 _vBlueBack{0.015625f, 0.015625f, 0.332f, 0.33f};
inline constexpr EVec4 _BLUEBLACK{0.171875f, 0.140625f, 0.390625f, 1.0f};
inline constexpr EVec4 _WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr EVec4 _BLACK{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr EVec4 _YELLOW{0.86f, 0.86f, 0.16f, 1.0f};
inline constexpr EVec4 _BLUE{0.0f, 0.08235f, 0.435294f, 1.0f};
inline constexpr EVec4 _RED{0.86f, 0.16f, 0.16f, 1.0f};
inline constexpr EVec4 _GREEN{0.16f, 0.86f, 0.16f, 1.0f};
inline constexpr EVec4 _CYAN{0.16f, 0.86f, 0.86f, 1.0f};
inline constexpr EVec4 _MAJENTA{0.86f, 0.16f, 0.86f, 1.0f};
inline constexpr EVec4 _GREAY{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr EVec4 _LT_GREAY{0.75f, 0.75f, 0.75f, 1.0f};
inline constexpr EVec4 _DK_GREAY{0.25f, 0.25f, 0.25f, 1.0f};
inline constexpr EVec4 _ORANGE{0.992f, 0.773f, 0.259f, 1.0f};
inline constexpr EVec4 _LT_BLUE{0.255f, 0.608f, 0.996f, 1.0f};
inline constexpr EVec4 _PRESSED{0.46f, 0.66f, 0.46f, 1.0f};
