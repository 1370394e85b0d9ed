/*
 * Draws a tinted picture with one shader. SetShader takes the reference and ReleaseShader gives it
 * back, while Draw multiplies the item's alpha by the caller's and hands the result to DrawIcon.
 * DrawIcon also works without an item or a shader, but needs a context.
 */
#include "target/game/wrapper/IconItem.h"

#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"

namespace {

constexpr uint32_t kIconBlendMode = 0x40;

}  // namespace

IconItem::IconItem() : PaneItem(kIcon)
{
    IconItem::Startup();
    IconItem::Reset();
}

void IconItem::Draw(ERC* rc, float alpha)
{
    if (!IsEnabled() || !m_pShader || !rc) return;
    CalculateSize();
    const EVec4 colour(m_vColor.x, m_vColor.y, m_vColor.z, m_alpha * alpha);
    if (colour.w != 0.0f) DrawIcon(rc, m_vPos, m_vSize, colour, m_pShader);
}

void IconItem::SetColor(const EVec4& color)
{
    m_vColor = EVec3(color.x, color.y, color.z);
    m_alpha = color.w;
}

EVec4 IconItem::GetColor() const
{
    return EVec4(m_vColor.x, m_vColor.y, m_vColor.z, m_alpha);
}

void IconItem::SetShader(uint32_t id)
{
    m_pShader = _shaderman.AddRef(id, nullptr, 0);
}

void IconItem::ReleaseShader()
{
    if (m_pShader) m_pShader->DelRef();
    m_pShader = nullptr;
}

void DrawIcon(ERC* rc, const EVec2& centre, const EVec2& size, const EVec4& colour, ERShader* shader)
{
    // Centre (0.5, 0.5) and size (0.2, 0.1) give the corners (0.4, 0.45) and (0.6, 0.55).
    const EVec2 topLeft = centre - 0.5f * size;
    if (shader) shader->Select(rc, 0);
    const bool blend = colour.w != 1.0f;
    if (blend) rc->EnableRasterModes(kIconBlendMode, 0);
    rc->Rect(topLeft, topLeft + size, _defULTextureCoord, _defLRTextureCoord, colour, 0.0f);
    // Turned off again so that the blend mode does not carry over into later draws.
    if (blend) rc->DisableRasterModes(kIconBlendMode, 0);
}
