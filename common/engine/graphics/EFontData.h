// The object graph of a bitmap font: EFontData (its prepared sizes, metrics
// and kerning pairs) owns its EFontSizes; a size owns its glyphs
// (EFontCharacter, keyed by character code) and its pages (EFontPage, each
// drawn with one shader resource). The font resource reads one from its
// archive entry and draws text with it.
//
// A size read as part of a graph does not own its glyphs and pages until it
// is adopted (AdoptParts): until the graph is complete the graph reader owns
// every object, and frees each once when the graph is bad. A font data
// adopts each size it reads. A page holds one reference to its shader while
// m_pRShader is set; its owner releases it (DeallocateShaders) before the
// page goes.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EStorable.h"
#include "common/base/core/HashTable.h"
#include "common/base/core/NodeList.h"

#include <cstdint>

class ERShader;

class EFontCharacter : public EStorable {
    ESTORABLE_DECLARE(EFontCharacter)

public:
    void Write(EStream& s) const override;
    void Read(EStream& s) override;
    void Load(EFile& f) override;

    int32_t m_left = 0;
    int32_t m_right = 0;
    uint16_t m_line = 0;
    uint16_t m_page = 0;
};

class EFontPage : public EStorable {
    ESTORABLE_DECLARE(EFontPage)

public:
    void Write(EStream& s) const override;
    void Read(EStream& s) override;
    void Load(EFile& f) override;
    // Releases the shader reference, when held.
    void DeallocateShader();

    uint32_t m_shaderId = 0;
    ERShader* m_pRShader = nullptr;
    int32_t m_xsize = 0;
    int32_t m_ysize = 0;
};

class EFontSize : public EStorable {
    ESTORABLE_DECLARE(EFontSize)

public:
    static constexpr int32_t kCharacterBuckets = 237;

    EFontSize() = default;
    ~EFontSize() override;
    EFontSize(const EFontSize&) = delete;
    EFontSize& operator=(const EFontSize&) = delete;

    // Inside a graph: the glyphs and pages are written as references.
    void Write(EStream& s) const override;
    void Read(EStream& s) override;
    void Load(EFile& f) override;
    // Deletes the glyphs and pages it owns and forgets the rest.
    void Deallocate();
    void DeallocatePages();
    void DeallocateShaders();
    // Takes ownership of the glyphs and pages its graph gave it. A glyph
    // whose page lies outside the pages is dropped (its page indexes the
    // per-page counts of drawing). False, leaving the size empty, when one
    // object is listed twice (it could not be freed once).
    bool AdoptParts();

    int32_t m_size = 0;
    int32_t m_lineSize = 0;
    int32_t m_superSample = 1;
    THashTable<uint32_t, EFontCharacter*> m_characters{kCharacterBuckets};
    TArray<EFontPage*> m_pPages;

private:
    template <class Source>
    void ReadBody(Source& s);

    bool m_ownsParts = true;
};

class EFontData : public EStorable {
    ESTORABLE_DECLARE(EFontData)

public:
    static constexpr int32_t kKerningBuckets = 237;

    EFontData() = default;
    ~EFontData() override;
    EFontData(const EFontData&) = delete;
    EFontData& operator=(const EFontData&) = delete;

    // Each size as a graph of its own, then the metrics and the kerning.
    void Write(EStream& s) const override;
    // A data that does not fit its source is left empty, the source's error set.
    void Read(EStream& s) override;
    void Load(EFile& f) override;
    void Deallocate();

    TNodeList<EFontSize*> m_sizeList{true};
    int32_t m_baseline = 0;
    int32_t m_topline = 0;
    int32_t m_defaultSpacing = 0;
    int32_t m_verticalSpacing = 0;
    int32_t m_sourceImageSize = 0;
    int32_t m_spaceWidth = 0;
    THashTable<uint32_t, int32_t> m_kerningPairs{kKerningBuckets};

private:
    template <class Source>
    bool ReadBody(Source& s);
};
