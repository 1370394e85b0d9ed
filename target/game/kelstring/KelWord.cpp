/*
 * Measures and draws one word through the shared paragraph font, whose size and colour outlast
 * each call. Changes to it are therefore paired: a size is selected, the word measured and the
 * size put back; or the format is applied, the word drawn and the restore format applied. A change
 * left in place would alter the words that follow. A word that no tag reached has no formats and
 * uses the font as it finds it.
 */
#include "target/game/kelstring/KelWord.h"

#include "common/base/core/EMat4.h"
#include "common/engine/resource/ERFont.h"
#include "target/game/kelstring/KelFormat.h"
#include "target/game/kelstring/KelParagraphFont.h"

namespace {

// A light word gets a dark drop shadow this many units down and right.
constexpr float kShadowOffset = 2.0f;

// All three components must exceed one half, so (1, 1, 0) is not light and gets no shadow.
bool IsLight(const EVec4& c)
{
    return c.x > 0.5f && c.y > 0.5f && c.z > 0.5f;
}

}  // namespace

KelWord::KelWord() = default;
KelWord::~KelWord() = default;

// Uses the size the font has at this moment, so a caller that needs another size must select it
// first.
void KelWord::Measure()
{
    m_vSize = gpParagraphFont ? gpParagraphFont->GetStringSize(m_pString.c_str()) : EVec2(0.0f, 0.0f);
}

void KelWord::SetWord(const char16_t* text, int count, const EVec2& position)
{
    m_pString.assign(text, size_t(count > 0 ? count : 0));
    m_vWordPos = position;
    Measure();
}

bool KelWord::HasSizeFormat() const
{
    return m_pFormat && (m_pFormat->m_bSize || m_pFormat->m_bPulse);
}

bool KelWord::SelectFormatSize() const
{
    if (!gpParagraphFont || !HasSizeFormat()) return false;
    gpParagraphFont->SetSize(m_pFormat->m_fontSize, 1.0f, true);
    return true;
}

void KelWord::RestoreFormatSize(bool changed) const
{
    // Only a size changed here is put back: the restore format of a word
    // that only a colour tag formatted holds no size of the paragraph's.
    if (changed && m_pFormatRestore) gpParagraphFont->SetSize(m_pFormatRestore->m_fontSize, 1.0f, true);
}

void KelWord::InsertSpace()
{
    m_pString.push_back(u' ');
    const bool changed = SelectFormatSize();
    Measure();
    RestoreFormatSize(changed);
}

// The size to return to comes from the caller and not from the restore format, unlike in
// RestoreFormatSize.
void KelWord::Resize(float restore)
{
    ERFont* const font = gpParagraphFont;
    if (!font || !HasSizeFormat()) return;
    font->SetSize(m_pFormat->m_fontSize, 1.0f, true);
    Measure();
    font->SetSize(restore, 1.0f, true);
}

// The values are copied into formats this word owns, which is why a tag word can be deleted
// straight after passing them on.
void KelWord::ForceFormat(const KelWord& carried)
{
    if (!m_pFormat) m_pFormat = std::make_unique<KelFormat>(this);
    if (!m_pFormatRestore) m_pFormatRestore = std::make_unique<KelFormat>(this);
    if (carried.m_pFormat) m_pFormat->CopyForward(*carried.m_pFormat);
    if (carried.m_pFormatRestore) m_pFormatRestore->CopyForward(*carried.m_pFormatRestore);
}

void KelWord::ApplyFormat(const EVec4* scale, const EVec4* translation)
{
    if (!m_pFormat) return;
    if (gpParagraphFont && m_pFormatRestore && (m_pFormat->m_bColor || m_pFormat->m_bBlink)) {
        // Must be read before the format's Draw changes the font's colour. It replaces the
        // paragraph colour that a colour tag stored here.
        m_pFormatRestore->m_pvColor = gpParagraphFont->GetColor();
        m_pFormatRestore->m_bColor = true;
    }
    m_pFormat->Draw(scale, translation);
}

EMat4 KelWord::MatrixOrIdentity(const EMat4* matrix)
{
    EMat4 m;
    if (matrix) return *matrix;
    return m.Id();
}

void KelWord::Draw(ERC* rc, const EMat4* matrix, const EVec4* scale, const EVec4* translation)
{
    ERFont* const font = gpParagraphFont;
    if (!font) return;
    ApplyFormat(scale, translation);
    const EVec4 colour = font->GetColor();
    const EMat4 placed = MatrixOrIdentity(matrix);
    if (IsLight(colour)) {
        EMat4 shadow = placed;
        // Row 3 is the matrix's translation, so the offset stays 2 units whatever scale the matrix
        // holds.
        shadow[3][0] += kShadowOffset;
        shadow[3][1] += kShadowOffset;
        // The shadow takes the word's alpha, so both fade together.
        font->SetColor(EVec4(0.0f, 0.0f, 0.0f, colour.w));
        font->Draw(rc, m_pString.c_str(), m_vWordPos, E_FAX_CENTER, E_FAY_CENTER, nullptr, &shadow, E_MATTYPE_APPLYWORD,
                   nullptr, false);
        font->SetColor(colour);
    }
    font->Draw(rc, m_pString.c_str(), m_vWordPos, E_FAX_CENTER, E_FAY_CENTER, nullptr, &placed, E_MATTYPE_APPLYWORD,
               nullptr, false);
    font->SetColor(colour);
    // Without the transform: the colour put back already has it.
    if (m_pFormat && m_pFormatRestore) m_pFormatRestore->Draw(nullptr, nullptr);
}
