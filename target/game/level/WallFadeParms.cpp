/*
 * Keeps a fade tuning's distances ordered and its derived range current.
 */
#include "target/game/level/WallFadeParms.h"

void WallFadeParms::Validate()
{
    if (m_fadeDistFarSideOfFadeLine < m_fadeDistNearSideOfFadeLine)
        m_fadeDistFarSideOfFadeLine = m_fadeDistNearSideOfFadeLine;
    CalcRanges();
}
