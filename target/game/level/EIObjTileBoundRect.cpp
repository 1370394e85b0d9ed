/*
 * Keeps a rectangle as least and greatest x, then least and greatest y, and grows it by whole
 * tiles, each reaching 0.5 around its point.
 */
#include "target/game/level/EIObjTileBoundRect.h"

void EIObjTileBoundRect::Set(const CTilePt& t)
{
    m_vLRBT = EVec4(t.GetXf() - 0.5f, t.GetXf() + 0.5f, t.GetYf() - 0.5f, t.GetYf() + 0.5f);
}

bool EIObjTileBoundRect::PtInRect(float x, float y) const
{
    // Strict on all four sides, so a point on an edge is outside.
    return m_vLRBT.x < x && x < m_vLRBT.y && m_vLRBT.z < y && y < m_vLRBT.w;
}

void EIObjTileBoundRect::AddTilePt(const CTilePt& t)
{
    if (PtInRect(t)) return;
    const EIObjTileBoundRect tile(t);
    if (tile.m_vLRBT.x < m_vLRBT.x) m_vLRBT.x = tile.m_vLRBT.x;
    if (tile.m_vLRBT.y > m_vLRBT.y) m_vLRBT.y = tile.m_vLRBT.y;
    if (tile.m_vLRBT.z < m_vLRBT.z) m_vLRBT.z = tile.m_vLRBT.z;
    if (tile.m_vLRBT.w > m_vLRBT.w) m_vLRBT.w = tile.m_vLRBT.w;
}

void EIObjTileBoundRect::GetCenter(EVec2& c) const
{
    c = EVec2(m_vLRBT.x + 0.5f * (m_vLRBT.y - m_vLRBT.x), m_vLRBT.z + 0.5f * (m_vLRBT.w - m_vLRBT.z));
}
