/*
 * Defines the menu's shared instance and colours, and the item base's text hooks, which answer
 * with empty text.
 */
#include "common/engine/utility/DebugMenu.h"

EDebugMenu _debugmenu;
const EVec3 _labelColor{0.7f, 1.0f, 0.4f};
const EVec3 _valueColor{1.0f, 1.0f, 0.5f};

void EDebugMenuItem::GetDescription(char* buffer, int size)
{
    if (buffer && size > 0) buffer[0] = '\0';
}

void EDebugMenuItem::GetValue(char* buffer)
{
    if (buffer) buffer[0] = '\0';
}
