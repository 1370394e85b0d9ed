// The movie host's host-variable, text and custom-control callbacks. Host
// variables: a few "_" names the host answers itself, every other name
// goes to the installed UI object. Text fields become text records: the
// text resolved (quick-data, UI-database and localisable references, or
// UTF-8), laid out once as a paragraph in the game font and drawn with the
// movie's colour transform. Custom controls are rectangles the game fills:
// a 2D picture, a mask for such pictures, a 3D showcase or a user-draw
// callback. All run on the thread that updates and renders the movies.
#pragma once

#include "target/external/kel/include/kel/KelTextLayout.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"

#include <cstdint>

class ERC;
class KelParagraph;
class KelValue;
struct EVec3;
struct structDrawCBparams;

// One text record: the handle the runtime keeps for a text field.
struct AllocatedString {
    int32_t bUsed = 0;
    // 0xAARRGGBB; the alpha byte is not used.
    uint32_t nColour = 0;
    // The text box in movie units.
    float fLeft = 0.0f;
    float fTop = 0.0f;
    float fRight = 0.0f;
    float fBottom = 0.0f;
    KelStringAlignment eAlignment = KelStringAlignment_Left;
    float fontSize = 0.0f;
    // The movie's text as it came, from the runtime's allocator.
    char* szText = nullptr;
    KelParagraph* pParagraph = nullptr;
};

constexpr int32_t kAllocStringCount = 250;
// A resolved text keeps at most this many units, the last one its terminator.
constexpr int32_t kAllocStringTextUnits = 4096;

extern AllocatedString allocStrings[kAllocStringCount];
// Requests refused because every record was taken.
extern int32_t gnAllocStringRefused;
extern structDrawCBparams s_drawCBparams;

void setExternVariable(char* szVariable, char* szValue);
KelValue* getExternVariable(char* szVar);

// Null when all records are taken: the field then keeps no handle and
// draws nothing.
void* allocateString(KelAllocateStringParameters* pParameters);
void deallocateString(void* record, unsigned int);
void drawStringUlm(void* record, KelMaskRenderOperation);
void Debug_DrawTextBox(ERC* rc, const EVec3& tl, const EVec3& br, int32_t which);
// Frees every record still taken; the host's shut-down.
void KelAuxFreeAllocatedStrings();

void customControlRender(char* szType, char* szTarget, void* renderingUnit, char*);
