// ERFont: the bitmap-font resource and the engine's text renderer. It holds
// one EFontData read from a 'FONT' entry, chooses one of its sizes for a
// requested height, lays strings out glyph by glyph with kerning, and
// records the glyphs into a render context as batches of textured
// rectangles, one pass per glyph page (the page already selected first). It
// measures and aligns strings, draws drop shadows, and can move every glyph
// through a matrix with per-character effects. Every text outside the
// movies' own shapes is drawn through one.
//
// The object lives in MainHeap, 16-aligned; the fonts manager creates and
// loads it on the loader thread, and one thread at a time draws with it
// (size, colour and the selected page are per-font state). Page shaders are
// taken on demand and held until the font goes or reloads.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/EFontData.h"
#include "common/engine/resource/Resource.h"

#include <cstddef>
#include <cstdint>
#include <new>

class EFile;
class ERC;
class EWindow;
struct EMat4;

enum EFontAlignX : int32_t { E_FAX_LEFT = 0, E_FAX_RIGHT = 1, E_FAX_CENTER = 2 };
enum EFontAlignY : int32_t { E_FAY_TOP = 0, E_FAY_BOTTOM = 1, E_FAY_CENTER = 2 };
enum EFontMatrixType : int32_t { E_MATTYPE_APPLYCHAR = 0, E_MATTYPE_APPLYWORD = 1 };

// One per-glyph effect: byte 0 selects it, bytes 1 to 3 are its values.
struct fontFXcommand {
    static constexpr uint8_t kNone = 0;
    static constexpr uint8_t kRumble = 1;   // randomSeed, intensity, fps
    static constexpr uint8_t kWave = 2;     // angle, amplitude, frequency
    static constexpr uint8_t kBulge = 3;    // size, spread, position (signed)
    static constexpr uint8_t kTipsy = 4;    // seed, timeLo, timeHi
    static constexpr uint8_t kReveal = 5;   // speed, pause, position (signed)
    static constexpr uint8_t kEnlarge = 6;
    static constexpr uint8_t kRotate = 7;   // reserved, angle (s16, bytes 2 and 3, high byte first)
    static constexpr uint8_t kRotate2 = 8;

    uint8_t effect = kNone;
    uint8_t data[3] = {0, 0, 0};
};

class ERFont : public EResource {
    ESTORABLE_DECLARE_WITH_DESTRUCT(ERFont)

public:
    // Glyphs per recorded batch; the batch lives on the drawing stack.
    static constexpr int kBatchSize = 22;
    // Codes an 8-bit string decodes to, the terminator included.
    static constexpr int kDecodeBufferSize = 4096;
    static constexpr uint32_t kRasterModes = 0x8000;
    static constexpr uint32_t kRasterModesKept = 0x40;

    ERFont() = default;
    ~ERFont() override;

    static void* operator new(size_t size) noexcept;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return operator new(size); }
    static void* operator new(size_t, void* p) noexcept { return p; }
    static void operator delete(void* p) noexcept;
    static void operator delete(void*, void*) noexcept {}

    // The entry is the rest of the file: an optional 'FONT' header (version
    // 10) or else a name that is dropped, then the font data. The first size
    // becomes current.
    void Load(EFile& file) override;
    void Deallocate();

    // Takes the shader of every page of the current size that has none.
    void LoadFont();
    // LoadFont, and the next draw selects its page again.
    void Select(ERC* rc);
    void SetSize(float height, float aspect, bool choose);
    void SetColor(const EVec4& color) { m_vColor = color; }
    const EVec4& GetColor() const { return m_vColor; }

    void Draw(ERC* rc, const char* text, const EVec2& pos, EFontAlignX ax = E_FAX_LEFT, EFontAlignY ay = E_FAY_TOP,
              EVec2* pBottomRight = nullptr, const EMat4* matrix = nullptr,
              EFontMatrixType type = E_MATTYPE_APPLYCHAR, fontFXcommand* fx = nullptr, bool normalized = false);
    void Draw(ERC* rc, const char16_t* text, const EVec2& pos, EFontAlignX ax = E_FAX_LEFT,
              EFontAlignY ay = E_FAY_TOP, EVec2* pBottomRight = nullptr, const EMat4* matrix = nullptr,
              EFontMatrixType type = E_MATTYPE_APPLYCHAR, fontFXcommand* fx = nullptr, bool normalized = false);
    void DrawDs(ERC* rc, const char16_t* text, const EVec2& pos, EFontAlignX ax, EFontAlignY ay,
                EVec2* pBottomRight, float shadowOffset, float shadowAlpha, bool normalized);

    EVec2 GetStringSize(const char16_t* text, EWindow* window = nullptr, bool normalized = false);
    // The end point of the string laid out from (0, 0): (width, baseline height).
    EVec2 DoGetStringSize(const void* text, bool is16, bool normalized, EWindow* window);
    float GetLineSpacing(EWindow* window = nullptr, bool normalized = false);

    void DoDrawAlign(ERC* rc, const void* text, bool is16, const EVec2& pos, EFontAlignX ax, EFontAlignY ay,
                     EVec2* pBottomRight, const EMat4* matrix, EFontMatrixType type, fontFXcommand* fx,
                     bool normalized);
    // Lays out in pixels and records into rc (null: measure only).
    void DoDraw(const void* text, bool is16, bool snapX, bool snapY, const EVec2& pos, ERC* rc,
                EVec2* pBottomRight, EWindow* window, const EMat4* matrix, const EVec2* pivot,
                EFontMatrixType type, fontFXcommand* fx);
    // The same with the position, pivot and results in window units (0..1).
    void DoDrawNormalize(const void* text, bool is16, bool snapX, bool snapY, const EVec2& pos, ERC* rc,
                         EVec2* pBottomRight, EWindow* window, const EMat4* matrix, const EVec2* pivot,
                         EFontMatrixType type, fontFXcommand* fx);
    void SnapPosToPixelNormalize(EVec2& pos, bool snapX, bool snapY, EWindow* window) const;
    // Applies fx to the matrix of glyph index; may change fx's seed byte.
    static void ProcessFontFX(fontFXcommand* fx, EMat4* matrix, int index);

    const EFontData& GetFontData() const { return m_fd; }
    EFontData& GetFontData() { return m_fd; }
    EFontSize* GetCurrentSize() const { return m_pCurrentSize; }
    float GetYSize() const { return m_ysize; }
    float GetAspect() const { return m_aspect; }

    // Scales every requested size, for every font.
    static inline EVec2 m_vScaler{1.0f, 1.0f};

    EFontData m_fd;
    float m_ysize = -1.0f;
    float m_aspect = 1.0f;
    EFontSize* m_pCurrentSize = nullptr;
    EVec4 m_vColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_cPage = -1;

private:
    struct Layout;
    void LayOut(const Layout& layout, const EVec2& pos, ERC* rc, EVec2* pBottomRight, const EMat4* matrix,
                const EVec2* pivot, EFontMatrixType type, fontFXcommand* fx);
    void SelectPage(ERC* rc, int32_t page);
    void ReleaseShaders();
};
