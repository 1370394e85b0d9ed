/*
 * Grants the keyboard's hold to one taker at a time, without counting nested holds.
 */
#include "common/engine/core/EKeyboard.h"

EKeyboard* _pKeyboard = nullptr;

bool EKeyboard::HoldKeyboard()
{
    if (m_bKeyboardHold) return false;
    m_bKeyboardHold = 1;
    return true;
}

bool EKeyboard::ReleaseKeyboard()
{
    if (!m_bKeyboardHold) return false;
    m_bKeyboardHold = 0;
    return true;
}
