/*
 * Sizes and draws an icon that takes part in a line like any other word. Its height comes from the
 * font's current size, so each measurement has to run while the wanted size is selected; Resize
 * does this for a size format. m_vSize includes the trailing space, and m_spaceWidth records that
 * share so that Draw can leave it out of the rectangle.
 */
#include "target/game/kelstring/KelShaderWord.h"

#include "common/base/core/EMat4.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/kelstring/KelFormat.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/kelstring/KelParagraphFont.h"
#include "target/game/ui/core/UISingletons.h"

#include <algorithm>

// Without a font the line height counts as 0 and the button's minimum size decides.
float KelShaderWord::IconHeight() const
{
    const float line = gpParagraphFont ? gpParagraphFont->GetStringSize(u"").y : 0.0f;
    return std::max(line, UIButtonImages::GetButtonMinSize(m_buttonIndex));
}

void KelShaderWord::SetShader(int index)
{
    m_buttonIndex = index;
    const float height = IconHeight();
    // An icon 28 high is 30 wide. Adding m_spaceWidth keeps a space inserted earlier when the icon
    // is measured again.
    m_vSize = EVec2(m_spaceWidth + height / KelParagraph::GetPixelXSize(), height);
}

void KelShaderWord::Resize(float restore)
{
    if (!gpParagraphFont || !HasSizeFormat()) return;
    gpParagraphFont->SetSize(m_pFormat->m_fontSize, 1.0f, true);
    SetShader(m_buttonIndex);
    gpParagraphFont->SetSize(restore, 1.0f, true);
}

void KelShaderWord::InsertSpace()
{
    const bool changed = SelectFormatSize();
    KelWord space;
    space.SetWord(u" ", 1, m_vWordPos);
    m_spaceWidth = space.m_vSize.x;
    m_vSize.x += m_spaceWidth;
    RestoreFormatSize(changed);
}

void KelShaderWord::Draw(ERC* rc, const EMat4* matrix, const EVec4* scale, const EVec4* translation)
{
    ERShader* const shader = UIButtonImages::GetButtonShader(m_buttonIndex);
    if (!shader || !rc) return;
    ApplyFormat(scale, translation);
    EVec4 colour(1.0f, 1.0f, 1.0f, 1.0f);
    // Only alpha follows the movie's colour transform: a scale of 0.5 and a translation of 0.1
    // give 0.6.
    if (scale && translation) colour.w = colour.w * scale->w + translation->w;
    // Has to come after ApplyFormat, which sets the font size this height is read from.
    const float height = IconHeight();
    const float width = height / KelParagraph::GetPixelXSize();

    const EMat4 m = MatrixOrIdentity(matrix);
    EMat4 p;
    if (const E3DWindow* window = EWindow::GetCurrent3DWindow())
        p = window->GetNormalizedProjection();
    else
        p.Id();
    // The position is the centre of icon and space together, so a space 10 wide moves the icon's
    // own centre 5 to the left.
    const float cx = m_vWordPos.x - m_spaceWidth / 2.0f;
    const float cy = m_vWordPos.y;
    const float x = cx * m[0][0] + cy * m[1][0];
    const float y = cx * m[0][1] + cy * m[1][1];
    // Corners, texture corners, then the two rows that take the icon's
    // centre through the matrix and into window units.
    // clang-format off
    const float record[16] = {
        -width / 2.0f, -height / 2.0f, width / 2.0f, height / 2.0f,
        0.0f, 1.0f, 1.0f, 0.0f,
        m[0][0] * p[0][0], m[0][1] * p[1][1], (x + m[3][0]) * p[0][0] + p[3][0], 0.0f,
        m[1][0] * p[0][0], m[1][1] * p[1][1], (y + m[3][1]) * p[1][1] + p[3][1], 0.0f};
    // clang-format on
    shader->Select(rc, 0);
    rc->RectListRot(1, record, colour, 0.0f);
    if (gpParagraphFont) gpParagraphFont->Select(rc);
    if (m_pFormatRestore) m_pFormatRestore->Draw(nullptr, nullptr);
}
