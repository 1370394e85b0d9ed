/*
 * Applies one format's size, colour and blink to the shared paragraph font, leaving them set for
 * whatever is drawn next.
 */
#include "target/game/kelstring/KelFormat.h"

#include "common/engine/core/EClock.h"
#include "common/engine/resource/ERFont.h"
#include "target/game/kelstring/KelParagraphFont.h"

#include <cmath>

namespace {

// The alpha of a blink at t seconds into its cycle: full, fading out to a
// floor, held there, then back up.
float BlinkAlpha(const EVec4& c, float t, float alpha)
{
    // Tested from the last span back, so each test needs only its lower bound. With a cycle of (1,
    // 2, 3, 4), t = 1.5 gives 0.59, 2.5 gives 0.18 and 3.5 gives 0.59 again.
    if (t >= c.z) return 0.18f + 0.82f * (t - c.z) / (c.w - c.z);
    if (t >= c.y) return 0.18f;
    if (t >= c.x) return 1.0f - 0.82f * (t - c.x) / (c.y - c.x);
    return alpha;
}

}  // namespace

float KelSystemSeconds()
{
    return _pClockMan ? _sysclock.GetSec() : 0.0f;
}

KelFormat::KelFormat(KelWord* word) : m_pWord(word) {}

// m_pWord is left out, so the target stays tied to its own word.
void KelFormat::CopyForward(const KelFormat& from)
{
    m_bSize = from.m_bSize;
    m_bColor = from.m_bColor;
    m_bBlink = from.m_bBlink;
    m_bPulse = from.m_bPulse;
    m_fontSize = from.m_fontSize;
    m_pvBlinkCycle = from.m_pvBlinkCycle;
    m_pvColor = from.m_pvColor;
}

bool KelFormat::IsValidCycle(const EVec4& c)
{
    // Strict order keeps BlinkAlpha's divisors above zero, and a non-zero w keeps fmod defined.
    return c.x != 0.0f && c.y != 0.0f && c.z != 0.0f && c.w != 0.0f && c.x < c.y && c.y < c.z && c.z < c.w;
}

void KelFormat::Draw(const EVec4* scale, const EVec4* translation) const
{
    ERFont* const font = gpParagraphFont;
    if (!font) return;
    if (m_bSize) font->SetSize(m_fontSize, 1.0f, true);
    if (m_bColor) {
        EVec4 colour = m_pvColor;
        if (scale && translation) colour.w = colour.w * scale->w + translation->w;
        font->SetColor(colour);
    }
    // Follows the colour step because it rewrites the alpha of whatever colour the font now has.
    if (m_bBlink && IsValidCycle(m_pvBlinkCycle)) {
        const float t = std::fmod(KelSystemSeconds(), m_pvBlinkCycle.w);
        EVec4 colour = font->GetColor();
        colour.w = BlinkAlpha(m_pvBlinkCycle, t, colour.w);
        font->SetColor(colour);
    }
}
