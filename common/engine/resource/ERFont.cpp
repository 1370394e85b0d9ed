/*
 * Loads a bitmap font and turns strings into textured rectangles for a render context, or into a
 * measured end point. The drawing calls go through DoDrawAlign, which measures where the alignment
 * needs it and hands a start point to DoDraw or DoDrawNormalize; both end in LayOut, where one pen
 * walk serves drawing and measuring alike. Until Load has given the font a current size, LayOut
 * draws nothing and measures zero. Colour, current size and selected page stay on the font between
 * calls: DrawDs swaps the colour for its shadow, and LayOut skips selecting a page that is already
 * current.
 */
#include "common/engine/resource/ERFont.h"

#include "common/base/core/EDataHeader.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/EString.h"
#include "common/base/core/FileOperators.h"
#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "common/base/core/Rand.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ERenderer.h"
#include "common/engine/graphics/FontLayout.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"

#include <cmath>
#include <cstdlib>

ESTORABLE_DEFINE(ERFont)
ESTORABLE_REGISTER_AT_STARTUP(ERFont, 0, EResource)

namespace {

constexpr uint32_t kObjectAlignment = 16;
// Floats per glyph: two corners and two texture points, and for the rotated kind another eight
// that carry the glyph's own turn and position.
constexpr int kPlainFloats = 8;
constexpr int kRotatedFloats = 16;
constexpr float kRectDepth = 0.5f;

uint32_t CodeAt(const void* text, bool is16, int i)
{
    // Bytes go through uint8_t so that codes from 0x80 up stay positive instead of being
    // sign-extended into huge values.
    return is16 ? uint32_t(static_cast<const char16_t*>(text)[i]) : uint32_t(static_cast<const uint8_t*>(text)[i]);
}

int Length(const void* text, bool is16)
{
    int n = 0;
    while (CodeAt(text, is16, n) != 0) ++n;
    return n;
}

// The integer part toward zero of v + 0.5: whole pixels.
float SnapToPixel(float v) { return float(ConsoleFloatToS32(v + 0.5f)); }

// Halves away from zero.
float RoundToInteger(float v) { return float(ConsoleFloatToS32(v < 0.0f ? v - 0.5f : v + 0.5f)); }

void Snap(EVec2& v, bool snapX, bool snapY)
{
    if (snapX) v.x = SnapToPixel(v.x);
    if (snapY) v.y = SnapToPixel(v.y);
}

// The window's size, else the current window's, else the screen's.
void WindowSize(const EWindow* window, float& w, float& h)
{
    if (!window) window = EWindow::GetCurrentWindow();
    if (window) {
        w = window->GetWidth();
        h = window->GetHeight();
        return;
    }
    w = _pGfx ? float(_pGfx->GetScreenXSize()) : 1.0f;
    h = _pGfx ? float(_pGfx->GetScreenYSize()) : 1.0f;
}

// Window pixels to 0..1, y downwards, as the rotated rectangles expect.
EMat4 ScreenMatrix()
{
    EMat4 m;
    if (E3DWindow* window3d = EWindow::GetCurrent3DWindow()) return window3d->GetNormalizedProjection();
    const EWindow* window = EWindow::GetCurrentWindow();
    if (!window) return m.Id();
    // Ortho gives -1..1 with y upwards; the scaling and offsets below turn that into 0..1 with y
    // downwards. In a window 640 wide, x 320 becomes 0, then 0.5; y 0 becomes 1, then 0.
    m.Ortho(0.0f, window->GetWidth(), window->GetHeight(), 0.0f, 0.01f, 10.0f);
    for (int c = 0; c < 4; ++c) {
        m[0][c] *= 0.5f;
        m[1][c] *= -0.5f;
    }
    m[3][0] = m[3][0] * 0.5f + 0.5f;
    m[3][1] = m[3][1] * -0.5f + 0.5f;
    return m;
}

EMat4 Translation(const EVec2& v)
{
    EMat4 m;
    return m.Translate(v.x, v.y, 0.0f);
}

bool PageDraws(const EFontPage* page) { return page && page->m_xsize > 0 && page->m_ysize > 0; }

// The glyphs of one pass, sent whenever the batch fills and at the pass's end.
class GlyphBatch {
public:
    GlyphBatch(ERC* rc, const EVec4& color, bool rotated) : m_rc(rc), m_color(color), m_rotated(rotated) {}

    // Returns the slot for one more glyph, sending a full batch first. The caller must fill the
    // slot before the next call, which may send or reuse the buffer.
    float* Next()
    {
        if (m_count == ERFont::kBatchSize) Send();
        return m_floats + m_count++ * (m_rotated ? kRotatedFloats : kPlainFloats);
    }
    void Send()
    {
        if (m_count == 0) return;
        if (m_rotated) {
            m_rc->RectListRot(m_count, m_floats, m_color, kRectDepth);
        } else {
            m_rc->RectList(m_count, m_floats, m_color, kRectDepth);
        }
        m_count = 0;
    }

private:
    ERC* m_rc;
    // A reference to the caller's colour, read only when a batch is sent, so the colour must not
    // change while the batch is being filled.
    const EVec4& m_color;
    bool m_rotated;
    int m_count = 0;
    // Sized for the larger rotated form; plain glyphs pack into its first half at their own
    // stride.
    float m_floats[ERFont::kBatchSize * kRotatedFloats];
};

// UTF-8 into out (at most size - 1 codes and a terminator). A terminator
// ends the text even where a continuation byte was due; a longer text is cut.
void DecodeUtf8(const char* text, char16_t* out, int size)
{
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    int n = 0;
    while (*p != 0 && n < size - 1) {
        // A byte that matches none of the forms below, such as a stray continuation byte or a
        // four-byte lead, is dropped and yields no code.
        const uint8_t b = *p++;
        if (b < 0x80) {
            out[n++] = char16_t(b);
        } else if ((b & 0xE0) == 0xC0) {
            if (p[0] == 0) break;
            // For example 0xC3 0xA9 gives 0x03 << 6 | 0x29, which is 0xE9.
            out[n++] = char16_t((b & 0x1F) << 6 | (p[0] & 0x3F));
            p += 1;
        } else if ((b & 0xF0) == 0xE0) {
            // The terminator check comes before p moves, so the loop cannot step past the end of a
            // text cut inside a sequence.
            if (p[0] == 0 || p[1] == 0) break;
            out[n++] = char16_t((b & 0x0F) << 12 | (p[0] & 0x3F) << 6 | (p[1] & 0x3F));
            p += 2;
        }
    }
    out[n] = 0;
}

uint8_t RotateLeft8(uint8_t v, int n) { return uint8_t((v << n) | (v >> (8 - n))); }

}  // namespace

// How one layout maps to its output: pixels as they are, or window units
// scaled by the window's size.
struct ERFont::Layout {
    const void* text;
    bool is16;
    bool snapX;
    bool snapY;
    bool normalized;
    float w = 1.0f;
    float h = 1.0f;
};

// Being noexcept, a null return makes the new expression yield null without running the
// constructor.
void* ERFont::operator new(size_t size) noexcept
{
    return MainHeap()->MallocAligned(size, kObjectAlignment, 0, 0);
}

void ERFont::operator delete(void* p) noexcept { MainHeap()->Free(p); }

ERFont::~ERFont() { Deallocate(); }

// Ends the object's life without freeing its storage, which stays with the caller.
void ERFont::Destruct(void* p)
{
    if (p) static_cast<ERFont*>(p)->~ERFont();
}

void ERFont::ReleaseShaders()
{
    for (auto it = m_fd.m_sizeList.Head(); it; it = ENodeList::Next(it)) {
        if (EFontSize* size = TNodeList<EFontSize*>::GetData(it)) size->DeallocateShaders();
    }
}

// Gives back only the page shaders. The glyph data stays until the next Load or the end of m_fd,
// and LoadFont can take the shaders again.
void ERFont::Deallocate() { ReleaseShaders(); }

void ERFont::Load(EFile& file)
{
    // The shaders go first because ReleaseShaders finds them through the size list that the next
    // line clears. The current size points into the same list, so it is reset too.
    ReleaseShaders();
    m_fd.Deallocate();
    m_pCurrentSize = nullptr;
    m_cPage = -1;
    EDataHeader header;
    if (header.Read(file, kFontSignature, kFontVersion, kFontVersion)) {
        SetResSize(header.GetSize());
    } else {
        // Without a header of this signature and version, the entry is read as a name followed by
        // the font data.
        EString name;
        file >> name;
    }
    if (!file.HasError()) file >> static_cast<EStorable&>(m_fd);
    // A partly read font is dropped whole, so a failed load ends up like an empty font.
    if (file.HasError()) m_fd.Deallocate();
    // An empty font keeps no size: it draws and measures nothing.
    auto head = m_fd.m_sizeList.Head();
    m_pCurrentSize = head ? TNodeList<EFontSize*>::GetData(head) : nullptr;
    if (m_pCurrentSize) m_ysize = float(m_pCurrentSize->m_size);
}

void ERFont::LoadFont()
{
    if (!m_pCurrentSize) return;
    TArray<EFontPage*>& pages = m_pCurrentSize->m_pPages;
    for (int32_t i = 0; i < pages.GetSize(); ++i) {
        EFontPage* const page = pages[i];
        // Only pages without a shader take one, so LayOut can call this for every string without
        // piling up references. A page whose AddRef gave null is tried again next time.
        if (page && !page->m_pRShader) page->m_pRShader = _shaderman.AddRef(page->m_shaderId, nullptr, 0);
    }
}

void ERFont::Select(ERC*)
{
    LoadFont();
    // LayOut skips SelectPage while the page it needs equals m_cPage. Code that has put another
    // shader on the context must therefore call Select before drawing text again.
    m_cPage = -1;
}

void ERFont::SetSize(float height, float aspect, bool choose)
{
    const float h = height * m_vScaler.y;
    float a = aspect;
    if (m_vScaler.x != 0.0f) a *= m_vScaler.y / m_vScaler.x;
    if (choose) {
        EFontSize* best = nullptr;
        float bestD = 0.0f;
        for (auto it = m_fd.m_sizeList.Head(); it; it = ENodeList::Next(it)) {
            EFontSize* const size = TNodeList<EFontSize*>::GetData(it);
            // The difference from the wanted height: negative for a size that must be enlarged,
            // positive for one that must be shrunk. An exact match ends the search.
            const float d = float(size->m_size) - h;
            if (d == 0.0f) {
                best = size;
                break;
            }
            bool take = best == nullptr;
            if (!take && d < 0.0f) take = bestD < d;
            // A larger size wins when it is nearer, or when the best so far is too small and this
            // one is at most twice the height. For height 20, sizes 12, 16, 36 end at 36 (ratio
            // 1.8), while 12, 16, 48 stay at 16 (ratio 2.4).
            if (!take && d > 0.0f) take = std::fabs(d) < std::fabs(bestD) || (bestD < 0.0f && float(size->m_size) / h <= 2.0f);
            if (take) {
                best = size;
                bestD = d;
            }
        }
        if (best) m_pCurrentSize = best;
    }
    // The height is stored even when no size is chosen; LayOut then scales the glyphs of the
    // current size to it.
    m_ysize = h;
    m_aspect = a;
}

void ERFont::Draw(ERC* rc, const char* text, const EVec2& pos, EFontAlignX ax, EFontAlignY ay, EVec2* pBottomRight,
                  const EMat4* matrix, EFontMatrixType type, fontFXcommand* fx, bool normalized)
{
    // Null or empty text leaves pBottomRight as it was. The 16-bit overload goes on to LayOut,
    // which writes it.
    if (!text || text[0] == 0) return;
    char16_t codes[kDecodeBufferSize];
    DecodeUtf8(text, codes, kDecodeBufferSize);
    DoDrawAlign(rc, codes, true, pos, ax, ay, pBottomRight, matrix, type, fx, normalized);
}

void ERFont::Draw(ERC* rc, const char16_t* text, const EVec2& pos, EFontAlignX ax, EFontAlignY ay,
                  EVec2* pBottomRight, const EMat4* matrix, EFontMatrixType type, fontFXcommand* fx,
                  bool normalized)
{
    DoDrawAlign(rc, text, true, pos, ax, ay, pBottomRight, matrix, type, fx, normalized);
}

void ERFont::DrawDs(ERC* rc, const char16_t* text, const EVec2& pos, EFontAlignX ax, EFontAlignY ay,
                    EVec2* pBottomRight, float shadowOffset, float shadowAlpha, bool normalized)
{
    // Whole pixels and at least one: 2.7 becomes 2 and 0.4 becomes 1.
    const float d = shadowOffset >= 1.0f ? float(ConsoleFloatToS32(shadowOffset)) : 1.0f;
    // The offset is in screen pixels whatever units the text is drawn in.
    const float sw = _pGfx ? float(_pGfx->GetScreenXSize()) : 1.0f;
    const float sh = _pGfx ? float(_pGfx->GetScreenYSize()) : 1.0f;
    const EVec4 color = m_vColor;
    // LayOut draws with m_vColor, so the shadow borrows it and the text's colour is put back
    // before the second call. The shadow is recorded first so that the text lies over it, and only
    // the text reports its end point.
    m_vColor = EVec4(0.0f, 0.0f, 0.0f, shadowAlpha);
    const EVec2 shadowPos(pos.x + d / sw, pos.y + d / sh);
    DoDrawAlign(rc, text, true, shadowPos, ax, ay, nullptr, nullptr, E_MATTYPE_APPLYCHAR, nullptr, normalized);
    m_vColor = color;
    DoDrawAlign(rc, text, true, pos, ax, ay, pBottomRight, nullptr, E_MATTYPE_APPLYCHAR, nullptr, normalized);
}

EVec2 ERFont::GetStringSize(const char16_t* text, EWindow* window, bool normalized)
{
    return DoGetStringSize(text, true, normalized, window);
}

// Lays the string out from the origin with no render context, so the pen's end point is the size.
// The window matters only for normalized results, since DoDraw ignores it.
EVec2 ERFont::DoGetStringSize(const void* text, bool is16, bool normalized, EWindow* window)
{
    EVec2 size(0.0f, 0.0f);
    const EVec2 origin(0.0f, 0.0f);
    if (normalized) {
        DoDrawNormalize(text, is16, true, true, origin, nullptr, &size, window, nullptr, nullptr, E_MATTYPE_APPLYCHAR,
                        nullptr);
    } else {
        DoDraw(text, is16, true, true, origin, nullptr, &size, window, nullptr, nullptr, E_MATTYPE_APPLYCHAR, nullptr);
    }
    return size;
}

float ERFont::GetLineSpacing(EWindow* window, bool normalized)
{
    static const char16_t kEmpty[] = u"";
    // An empty string still ends at the baseline, so its height is (baseline - topline) scaled to
    // the output. Dividing by that difference leaves the scale alone: topline 10, baseline 50 and
    // scale 0.5 measure 20, and a spacing of 60 gives 20 * 60 / 40 = 30.
    const float height = DoGetStringSize(kEmpty, true, normalized, window).y;
    const float spacing = m_fd.m_verticalSpacing > 0 ? float(m_fd.m_verticalSpacing) : 1.0f;
    return height * spacing / float(m_fd.m_baseline - m_fd.m_topline);
}

void ERFont::DoDrawAlign(ERC* rc, const void* text, bool is16, const EVec2& pos, EFontAlignX ax, EFontAlignY ay,
                         EVec2* pBottomRight, const EMat4* matrix, EFontMatrixType type, fontFXcommand* fx,
                         bool normalized)
{
    static const char16_t kEmpty[] = u"";
    EVec2 size(0.0f, 0.0f);
    if (ax == E_FAX_RIGHT || ax == E_FAX_CENTER) {
        size = DoGetStringSize(text, is16, normalized, nullptr);
    } else if (ay == E_FAY_BOTTOM || ay == E_FAY_CENTER) {
        // The height does not depend on the characters, so vertical alignment alone measures an
        // empty string and avoids walking the text.
        size = DoGetStringSize(kEmpty, true, normalized, nullptr);
    }
    EVec2 anchor = pos;
    // Right and bottom edges are snapped here, before the size is subtracted, because it is the
    // edge that must sit on a pixel. At x 100.3 with width 40 the anchor becomes 100 and the text
    // starts at 60.
    const bool pixelExact = m_pCurrentSize && m_pCurrentSize->m_superSample == 1;
    if (pixelExact) {
        if (normalized) {
            SnapPosToPixelNormalize(anchor, ax == E_FAX_RIGHT, ay == E_FAY_BOTTOM, nullptr);
        } else {
            Snap(anchor, ax == E_FAX_RIGHT, ay == E_FAY_BOTTOM);
        }
    }
    EVec2 start = anchor;
    if (ax == E_FAX_RIGHT) start.x = anchor.x - size.x;
    if (ax == E_FAX_CENTER) start.x = anchor.x - size.x / 2.0f;
    if (ay == E_FAY_BOTTOM) start.y = anchor.y - size.y;
    if (ay == E_FAY_CENTER) start.y = anchor.y - size.y / 2.0f;
    // LayOut must not snap an axis again whose far edge was snapped above, or the edge could move
    // off its pixel.
    const bool snapX = ax != E_FAX_RIGHT;
    const bool snapY = ay != E_FAY_BOTTOM;
    if (normalized) {
        // The anchor also serves as the pivot, so a matrix applied to the whole word turns it
        // about the requested point and not about the text's start.
        DoDrawNormalize(text, is16, snapX, snapY, start, rc, pBottomRight, nullptr, matrix, &anchor, type, fx);
    } else {
        DoDraw(text, is16, snapX, snapY, start, rc, pBottomRight, nullptr, matrix, &anchor, type, fx);
    }
}

void ERFont::DoDraw(const void* text, bool is16, bool snapX, bool snapY, const EVec2& pos, ERC* rc,
                    EVec2* pBottomRight, EWindow*, const EMat4* matrix, const EVec2* pivot, EFontMatrixType type,
                    fontFXcommand* fx)
{
    // The width and height stay 1, so LayOut's conversions to and from pixels change nothing.
    const Layout layout{text, is16, snapX, snapY, false};
    LayOut(layout, pos, rc, pBottomRight, matrix, pivot, type, fx);
}

void ERFont::DoDrawNormalize(const void* text, bool is16, bool snapX, bool snapY, const EVec2& pos, ERC* rc,
                             EVec2* pBottomRight, EWindow* window, const EMat4* matrix, const EVec2* pivot,
                             EFontMatrixType type, fontFXcommand* fx)
{
    Layout layout{text, is16, snapX, snapY, true};
    WindowSize(window, layout.w, layout.h);
    LayOut(layout, pos, rc, pBottomRight, matrix, pivot, type, fx);
}

void ERFont::SnapPosToPixelNormalize(EVec2& pos, bool snapX, bool snapY, EWindow* window) const
{
    if (!snapX && !snapY) return;
    float w = 1.0f;
    float h = 1.0f;
    WindowSize(window, w, h);
    // Snapping needs pixels, so the position is scaled up and back: 0.501 of 640 is 320.64, which
    // snaps to 321 and returns as 321 / 640.
    EVec2 pixels(pos.x * w, pos.y * h);
    Snap(pixels, snapX, snapY);
    pos.Set(pixels.x / w, pixels.y / h);
}

// Makes one page current on the context and remembers it. The page must be a valid index and the
// current size must be set; LayOut ensures both. Without a renderer the depth test is off.
void ERFont::SelectPage(ERC* rc, int32_t page)
{
    m_cPage = page;
    EFontPage* const p = m_pCurrentSize->m_pPages[page];
    if (p && p->m_pRShader) p->m_pRShader->Select(rc, 0);
    const ERenderer* const renderer = GetCurrentRenderer();
    rc->ZTest(renderer && renderer->m_zTest != 0, renderer ? renderer->m_zMethod : 0,
              renderer ? renderer->m_zWrite : 0, 0);
    rc->AlphaTest(false, 5, 0.5f, 0);
}

// Walks the string once per page that has glyphs in it, recording only that page's glyphs but
// moving the pen over all of them. Without a context or pages, a single walk measures.
void ERFont::LayOut(const Layout& layout, const EVec2& pos, ERC* rc, EVec2* pBottomRight, const EMat4* matrix,
                    const EVec2* pivot, EFontMatrixType type, fontFXcommand* fx)
{
    EFontSize* const size = m_pCurrentSize;
    // A font without sizes has nothing to lay out with.
    if (!layout.text || m_vScaler.x == 0.0f || m_vScaler.y == 0.0f || !size) {
        if (pBottomRight) pBottomRight->Set(0.0f, 0.0f);
        return;
    }
    LoadFont();
    EVec2 p(pos.x * layout.w, pos.y * layout.h);
    EVec2 pv(0.0f, 0.0f);
    if (pivot) pv.Set(pivot->x * layout.w, pivot->y * layout.h);
    EMat4 base;
    if (matrix) {
        base = *matrix;
        // The translation is taken out so that turning and scaling can be done about a chosen
        // point; the pixel branch adds it back afterwards.
        base[3][0] = base[3][1] = base[3][2] = 0.0f;
        base[3][3] = 1.0f;
    }
    const bool pixelExact = size->m_superSample == 1;
    if (pixelExact) {
        Snap(p, layout.snapX, layout.snapY);
        Snap(pv, layout.snapX, layout.snapY);
    }
    // Two scales: s takes the font's source units (topline, baseline, spacing, kerning) to pixels,
    // c takes this size's page texels to pixels. At height 24 with source size 96 and glyph size
    // 32, s is 0.25 and c is 0.75.
    const float s = m_ysize / float(m_fd.m_sourceImageSize);
    const float c = m_ysize / float(size->m_size);
    const float y0 = p.y - (1.0f + float(m_fd.m_topline) * s);
    // One less than the scaled line, matching the texel row left out at vBottom. With c = 1 and a
    // line of 20, 19 rows of texels cover 19 pixels.
    const float y1 = y0 + (float(size->m_lineSize) * c - 1.0f);
    const float spaceAdvance = m_aspect * float(m_fd.m_spaceWidth) * s;
    const int pageCount = size->m_pPages.GetSize();
    const int length = Length(layout.text, layout.is16);
    if (rc) rc->EnableRasterModes(kRasterModes | kRasterModesKept, 0);
    ERC* const recorder = pageCount > 0 ? rc : nullptr;
    const int passes = recorder ? pageCount : 1;
    // Starting with the page already selected saves a shader change: with three pages and page 2
    // current, the order is 2, 0, 1.
    const int first = m_cPage > 0 ? m_cPage : 0;
    const EMat4 screen = (matrix && !layout.normalized) ? ScreenMatrix() : EMat4{};
    float penX = p.x;
    for (int pass = 0; pass < passes; ++pass) {
        const int q = recorder ? (first + pass) % pageCount : -1;
        if (recorder) {
            bool any = length > 0;
            if (pageCount > 1) {
                any = false;
                // Looks for a first glyph on this page, so a page the text does not use costs
                // neither a selection nor a layout. A single page needs no search.
                for (int i = 0; i < length && !any; ++i) {
                    EFontCharacter* g = nullptr;
                    any = size->m_characters.Find(CodeAt(layout.text, layout.is16, i), &g) && g && g->m_page == q;
                }
            }
            if (!any) continue;
            if (q != m_cPage) SelectPage(recorder, q);
        }
        const EFontPage* const page = recorder ? size->m_pPages[q] : nullptr;
        const bool draws = PageDraws(page);
        const float tu = draws ? 1.0f / float(page->m_xsize) : 0.0f;
        const float tv = draws ? 1.0f / float(page->m_ysize) : 0.0f;
        GlyphBatch batch(recorder, m_vColor, matrix != nullptr);
        penX = p.x;
        for (int i = 0; i < length; ++i) {
            const uint32_t k = CodeAt(layout.text, layout.is16, i);
            // Reading one past i is within the text: after the last code it is the terminator,
            // which also means no kerning follows.
            const uint32_t n = CodeAt(layout.text, layout.is16, i + 1);
            EFontCharacter* g = nullptr;
            if (size->m_characters.Find(k, &g) && g) {
                const float x0 = penX - 1.0f;
                // Each cell includes a one-pixel border on both sides, so cells overlap and the
                // pen advances by the width less 2. A glyph 12 wide at pen 100 spans 99 to 111 and
                // leaves the pen at 110.
                const float x1 = x0 + float(g->m_right - g->m_left) * m_aspect * c;
                if (draws && g->m_page == q) {
                    const float u0 = float(g->m_left) * tu;
                    const float u1 = float(g->m_right) * tu;
                    const float vBottom = float((int32_t(g->m_line) + 1) * size->m_lineSize - 1) * tv;
                    const float vTop = float(int32_t(g->m_line) * size->m_lineSize) * tv;
                    float* const r = batch.Next();
                    if (!matrix) {
                        const float rect[kPlainFloats] = {x0 / layout.w, y0 / layout.h, x1 / layout.w, y1 / layout.h,
                                                          u0,           vBottom,       u1,           vTop};
                        for (int f = 0; f < kPlainFloats; ++f) r[f] = rect[f];
                    } else {
                        // A fresh copy for each glyph, since ProcessFontFX changes the matrix and
                        // one glyph's effect must not carry into the next.
                        EMat4 gm = base;
                        if (fx && fx->effect != fontFXcommand::kNone) ProcessFontFX(fx, &gm, i);
                        const float w = x1 - x0;
                        const float h = y1 - y0;
                        const EVec2 centre((x0 + x1) / 2.0f, (y0 + y1) / 2.0f);
                        float out[8];
                        if (!layout.normalized) {
                            // Per character, the glyph turns about its own centre; per word, about
                            // the pivot. With a scale of 2, pivot x 10 and centre x 50, the first
                            // keeps the centre at 50 and the second moves it to 10 + 40 * 2 = 90.
                            const EVec2 turn = type == E_MATTYPE_APPLYCHAR ? centre : pv;
                            gm = Translation(-turn) * gm * Translation(turn);
                            // The copy turned about the pivot without its
                            // translation; the glyphs still go where the
                            // matrix places them.
                            for (int col = 0; col < 2; ++col) gm[3][col] += (*matrix)[3][col];
                            // Puts a move to the glyph's centre in front of the matrix, because
                            // the rectangle recorded below is centred on the origin.
                            for (int col = 0; col < 3; ++col) gm[3][col] += centre.x * gm[0][col] + centre.y * gm[1][col];
                            gm = gm * screen;
                            const float rect[8] = {-w / 2.0f, -h / 2.0f, w / 2.0f, h / 2.0f, u0, vBottom, u1, vTop};
                            for (int f = 0; f < 8; ++f) out[f] = rect[f];
                        } else {
                            // Here the rectangle itself carries the glyph's place. A word matrix
                            // moves the offset from the pivot in full; a character matrix only
                            // scales it, so the line spreads but stays straight: pivot 100, centre
                            // 120 and scale 2 give 140.
                            EVec2 offset = centre - pv;
                            if (type == E_MATTYPE_APPLYWORD) {
                                const EVec3 moved = EVec3(offset.x, offset.y, 0.0f) * gm;
                                offset.Set(moved.x, moved.y);
                            } else {
                                offset.Set(offset.x * gm.GetScaleX(), offset.y * gm.GetScaleY());
                            }
                            const EVec2 moved = pv + offset;
                            const float rect[8] = {(moved.x - w / 2.0f) / layout.w, (moved.y - h / 2.0f) / layout.h,
                                                   (moved.x + w / 2.0f) / layout.w, (moved.y + h / 2.0f) / layout.h,
                                                   u0, vBottom, u1, vTop};
                            for (int f = 0; f < 8; ++f) out[f] = rect[f];
                        }
                        const float turned[8] = {gm[0][0], gm[0][1], gm[3][0], 0.0f, gm[1][0], gm[1][1], gm[3][1], 0.0f};
                        for (int f = 0; f < 8; ++f) {
                            r[f] = out[f];
                            r[8 + f] = turned[f];
                        }
                    }
                }
                penX = x1 - 1.0f;
            } else {
                penX += spaceAdvance;
            }
            if (n != 0) {
                // The result of Find is not checked: a pair without an entry keeps the font's
                // default spacing.
                int32_t kern = m_fd.m_defaultSpacing;
                m_fd.m_kerningPairs.Find(FontKerningKey(k, n), &kern);
                float advance = float(kern) * m_aspect;
                // Rounded in source units, before scaling: a kerning of -3 at aspect 1.25 is
                // -3.75, becomes -4, and moves the pen by -4 * s.
                if (pixelExact) advance = RoundToInteger(advance);
                penX += advance * s;
            }
        }
        // The rest must go out before the next pass selects another page, or these glyphs would be
        // drawn with that page's shader.
        if (recorder) batch.Send();
    }
    if (pBottomRight) {
        // Since y0 was set from the topline, this comes to p.y + (baseline - topline) * s, the
        // same for any text.
        EVec2 end(penX, y0 + 1.0f + float(m_fd.m_baseline) * s);
        if (pixelExact) Snap(end, layout.snapX, layout.snapY);
        pBottomRight->Set(end.x / layout.w, end.y / layout.h);
    }
    // The kept mode bit is left enabled; only kRasterModes is turned off.
    if (rc) rc->DisableRasterModes(kRasterModes, 0);
}

void ERFont::ProcessFontFX(fontFXcommand* fx, EMat4* matrix, int index)
{
    if (!fx || !matrix) return;
    EMat4& m = *matrix;
    const auto random = [] { return float(Rand()) / float(kRandMax); };
    switch (fx->effect) {
    case fontFXcommand::kRumble: {
        const uint8_t seed = fx->data[0];
        const float a = float(fx->data[1]) / 25600.0f;
        // Seeding from the stored byte makes the jitter repeatable for a given seed, but it also
        // restarts the shared generator. The order of the random calls below is part of the
        // result.
        Srand(uint32_t(seed) | (uint32_t(seed ^ 0xA6) << 16));
        m[3][0] += random() * a - a / 2.0f;
        m[3][1] += random() * a - a / 2.0f;
        m.PreRotateZ((2.0f * random() - 1.0f) * 0.09817477f);
        if (random() < 0.1f) m.PreScale(1.3f);
        // Leaves a new seed in the command, so the next glyph drawn with it shakes differently.
        fx->data[0] = ConsoleFloatToU8(255.0f * random());
        break;
    }
    case fontFXcommand::kWave: {
        const float amplitude = float(fx->data[1]) / 128.0f;
        const float angle = float(fx->data[0]) + 0.234375f * float(fx->data[2]) * float(index);
        // Angles count 256 steps to a turn, 1.40625 degrees each: an angle of 64 with frequency 0
        // is 90 degrees, the full amplitude. The glyph's index shifts the phase along the string.
        m[3][1] += amplitude * MathSin(0.01745329f * 1.40625f * angle);
        break;
    }
    case fontFXcommand::kBulge: {
        const int size = fx->data[0];
        const int spread = fx->data[1];
        const int d = std::abs(int(int8_t(fx->data[2])) - index);
        if (d > spread) break;
        // A size of 128 means unscaled, and the effect fades with distance from the position. Size
        // 192 and spread 3 give 1.5 at the position, 1.25 two glyphs away and nothing from four
        // on. The + 1 keeps the divisor above zero.
        m.PreScale((128.0f + float(size - 128) * float(spread + 1 - d) / float(spread + 1)) / 128.0f);
        break;
    }
    case fontFXcommand::kTipsy: {
        const uint8_t seed = fx->data[0];
        float a = float(seed) * 360.0f / 256.0f;
        const float t = float(fx->data[1]) + 256.0f * float(fx->data[2]);
        // Odd and even seeds turn in opposite directions as time passes, so neighbouring glyphs
        // need not sway together.
        a += (seed & 1) ? 2.0f * t : -2.0f * t;
        a = std::fmod(a, 360.0f);
        EMat4 tilt;
        // Tilts by an eighth of a turn about an axis lying in the text's plane; only the direction
        // of that axis changes with time.
        tilt.Rotate(EVec3(MathCos(ANGLE_DTOR(a)), MathSin(ANGLE_DTOR(a)), 0.0f), 0.7853982f);
        m.Mult4x4(tilt, m);
        // Derives the next glyph's seed without the random generator: 0x01 becomes 0x04, then
        // 0xA0, then 0x41.
        fx->data[0] = RotateLeft8(uint8_t(RotateLeft8(seed, 2) ^ 0xA4), 1);
        break;
    }
    case fontFXcommand::kReveal:
        // Glyphs from the position onwards are shrunk to nothing and moved away. A position of
        // zero or below hides the whole string.
        if (index >= int(int8_t(fx->data[2]))) {
            m.PreScale(0.0f);
            m[3][0] = -10.0f;
            m[3][1] = -10.0f;
        }
        break;
    case fontFXcommand::kEnlarge:
        m.PreScale(1.4f);
        break;
    case fontFXcommand::kRotate:
    case fontFXcommand::kRotate2:
        // The two bytes form a signed value, high byte first: 0xC0 0x00 is -16384, which gives
        // about -0.5.
        m.PreRotateZ(float(int16_t(uint16_t(fx->data[1] << 8 | fx->data[2]))) / 32767.0f);
        break;
    default:
        break;
    }
}
