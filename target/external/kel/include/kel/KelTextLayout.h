// A text field's layout request: the runtime fills it from the field and
// hands it to the host's pfnAllocateString, which lays the text out,
// completes the fields it returns and answers an opaque handle that the
// runtime later draws (pfnDrawString) and frees (pfnDeallocateString).
#pragma once

#include <cstdint>

enum KelStringAlignment : int32_t {
    KelStringAlignment_Left = 0,
    KelStringAlignment_Right = 1,
    KelStringAlignment_Center = 2,
    KelStringAlignment_None = 3,
    KelStringAlignment_Justify = 4,
};

struct KelAllocateStringParameters {
    // Null when the field names no font.
    const char* szFontName;
    // The box; the host returns the laid-out box (the same when it keeps it).
    float x0, y0, x1, y1;
    KelStringAlignment eAlignment;
    // The auto-size mode: None keeps the box, the others grow it from that side.
    KelStringAlignment eBoxAlignment;
    // Returned: the highest scroll position and the text's length.
    int nMaxScroll;
    float fStrLen;
    int bMultiline;
    int bWordWrap;
    // 0xAARRGGBB.
    uint32_t nColour;
    uint32_t nBackColor;
    uint32_t nBorderColor;
    int bBackground;
    int bBorder;
    // Returned: the laid-out text's size.
    float fTextWidth, fTextHeight;
    float fFontHeight;
    // The first line shown, 1-based.
    int nLineOffset;
    // Not filled.
    int* pnNumLines;
    const char* szString;
    // What changed since the last layout.
    uint32_t eFlags;
    // The field's previous handle, already freed (or the runtime's empty-text marker).
    void* pCurrString;
    uint32_t nFontStyle;
    int nIndent, nLeftMargin, nRightMargin;
};
