/*
 * Writes the font's object tree to a stream, rebuilds it from a stream or a file, and settles who
 * frees each object. Read and Load share one templated body per class, so both sources follow the
 * same steps. EFontData takes a count and then that many size graphs. Each size gathers its glyphs
 * and pages without owning them while its graph is read, and AdoptParts then hands them over
 * before the size joins the list. Failures travel in the source's error state, while a read
 * version other than 0 just leaves defaults.
 */
#include "common/engine/graphics/EFontData.h"

#include "common/base/core/ContainerOperators.h"
#include "common/base/core/FileOperators.h"
#include "common/base/core/SourceRead.h"
#include "common/base/core/StreamOperators.h"
#include "common/engine/graphics/FontLayout.h"
#include "common/engine/resource/ERShader.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

ESTORABLE_DEFINE(EFontCharacter)
ESTORABLE_DEFINE(EFontPage)
ESTORABLE_DEFINE(EFontSize)
ESTORABLE_DEFINE(EFontData)
ESTORABLE_REGISTER_AT_STARTUP(EFontCharacter, 0, EStorable)
ESTORABLE_REGISTER_AT_STARTUP(EFontPage, 0, EStorable)
ESTORABLE_REGISTER_AT_STARTUP(EFontSize, 0, EStorable)
ESTORABLE_REGISTER_AT_STARTUP(EFontData, 0, EStorable)

namespace {

// Takes the fixed-size record in one read, so a caller that gets false has not touched a single
// field from it.
template <class Layout, class Source>
bool ReadRecord(Source& s, TStoredRecord<Layout>& record)
{
    return s.ReadExact(record.Bytes(), Layout::kStoredSize);
}

template <class Source>
void ReadCharacter(Source& s, EFontCharacter& c)
{
    // Cleared before the version test and the read, so an object that is read again holds zeros
    // after an early return, not its old values.
    c.m_left = c.m_right = 0;
    c.m_line = c.m_page = 0;
    if (EFontCharacter::m_typeInfo.GetReadVersion() != 0) return;
    using L = EFontCharacterLayout;
    TStoredRecord<L> r;
    if (!ReadRecord(s, r)) return;
    c.m_left = r.Get<L::m_left>();
    c.m_right = r.Get<L::m_right>();
    c.m_line = r.Get<L::m_line>();
    c.m_page = r.Get<L::m_page>();
}

template <class Source>
void ReadPage(Source& s, EFontPage& p)
{
    // The held shader belongs to the old id, so its reference is dropped before the id changes.
    // Nothing here looks the new shader up: after a read m_pRShader is null and only m_shaderId
    // names it.
    p.DeallocateShader();
    p.m_shaderId = 0;
    p.m_xsize = p.m_ysize = 0;
    if (EFontPage::m_typeInfo.GetReadVersion() != 0) return;
    using L = EFontPageLayout;
    TStoredRecord<L> r;
    if (!ReadRecord(s, r)) return;
    p.m_shaderId = r.Get<L::m_shaderId>();
    p.m_xsize = r.Get<L::m_xsize>();
    p.m_ysize = r.Get<L::m_ysize>();
}

}  // namespace

void EFontCharacter::Write(EStream& s) const
{
    const auto r = FontCharacterRecord(m_left, m_right, m_line, m_page);
    s.WriteExact(r.Bytes(), int(r.Size()));
}

void EFontCharacter::Read(EStream& s) { ReadCharacter(s, *this); }
void EFontCharacter::Load(EFile& f) { ReadCharacter(f, *this); }

// The shader is stored by id alone; the pointer has meaning only within this run.
void EFontPage::Write(EStream& s) const
{
    const auto r = FontPageRecord(m_shaderId, m_xsize, m_ysize);
    s.WriteExact(r.Bytes(), int(r.Size()));
}

void EFontPage::Read(EStream& s) { ReadPage(s, *this); }
void EFontPage::Load(EFile& f) { ReadPage(f, *this); }

void EFontPage::DeallocateShader()
{
    if (!m_pRShader) return;
    m_pRShader->DelRef();
    // Nulling the pointer makes a second call do nothing, so the reference cannot be dropped
    // twice.
    m_pRShader = nullptr;
}

EFontSize::~EFontSize() { Deallocate(); }

void EFontSize::Deallocate()
{
    // Parts that are not owned stay alive here: the graph reader still holds them, and only the
    // table and the array forget them.
    if (m_ownsParts) {
        for (auto it = m_characters.Head(); it; it = EHashTable::Next(it)) {
            if (EFontCharacter* c = THashTable<uint32_t, EFontCharacter*>::GetValue(it)) c->SafeDelete();
        }
    }
    m_characters.RemoveAll();
    DeallocatePages();
}

void EFontSize::DeallocatePages()
{
    if (m_ownsParts) {
        for (int32_t i = 0; i < m_pPages.GetSize(); ++i) {
            if (m_pPages[i]) m_pPages[i]->SafeDelete();
        }
    }
    m_pPages.Deallocate();
}

// Works whether or not the parts are owned, and keeps the pages with their ids and sizes.
void EFontSize::DeallocateShaders()
{
    for (int32_t i = 0; i < m_pPages.GetSize(); ++i) {
        if (m_pPages[i]) m_pPages[i]->DeallocateShader();
    }
}

void EFontSize::Write(EStream& s) const
{
    s << m_size << m_lineSize << m_superSample;
    s << m_characters;
    s << m_pPages;
}

void EFontSize::Read(EStream& s) { ReadBody(s); }
void EFontSize::Load(EFile& f) { ReadBody(f); }

template <class Source>
void EFontSize::ReadBody(Source& s)
{
    // Must come before m_ownsParts changes: the old flag decides whether the old parts are deleted
    // or merely forgotten.
    Deallocate();
    // Inside a graph the reader owns every object until the graph is whole.
    m_ownsParts = s.GetGraphTable() == nullptr;
    m_size = m_lineSize = 0;
    m_superSample = 1;
    if (m_typeInfo.GetReadVersion() != 0) return;
    if (!ReadBES32(s, m_size) || !ReadBES32(s, m_lineSize) || !ReadBES32(s, m_superSample)) return;
    s >> m_characters;
    uint32_t pages = 0;
    // Each page entry takes at least four bytes, so a count the source cannot hold is refused
    // before the array is sized by it.
    if (s.HasError() || !ReadBE32(s, pages) || !CheckCountFits(s, pages, 4)) return;
    m_pPages.SetSize(int32_t(pages), 0);
    // SetSize's outcome is judged by the size it leaves; a shortfall becomes a source error, so
    // the loop below never indexes past the array.
    if (m_pPages.GetSize() != int32_t(pages)) {
        s.SetError();
        m_pPages.Deallocate();
        return;
    }
    for (uint32_t i = 0; i < pages; ++i) {
        m_pPages[int32_t(i)] = nullptr;
        s >> m_pPages[int32_t(i)];
        if (s.HasError()) return;
    }
}

bool EFontSize::AdoptParts()
{
    // Glyphs and pages go into one list, without nulls, so that sorting brings repeats side by
    // side. For example A, B, A sorts to A, A, B: the pair is found, and A and B are then deleted
    // once each.
    std::vector<const EStorable*> parts;
    for (auto it = m_characters.Head(); it; it = EHashTable::Next(it)) {
        if (EFontCharacter* c = THashTable<uint32_t, EFontCharacter*>::GetValue(it)) parts.push_back(c);
    }
    for (int32_t i = 0; i < m_pPages.GetSize(); ++i) {
        if (m_pPages[i]) parts.push_back(m_pPages[i]);
    }
    std::sort(parts.begin(), parts.end());
    const bool unique = std::adjacent_find(parts.begin(), parts.end()) == parts.end();
    if (!unique) {
        // Each object once, then nothing is left to free twice.
        const auto end = std::unique(parts.begin(), parts.end());
        for (auto it = parts.begin(); it != end; ++it) const_cast<EStorable*>(*it)->SafeDelete();
        m_ownsParts = true;
        m_characters.RemoveAll();
        m_pPages.Deallocate();
        return false;
    }
    m_ownsParts = true;
    const uint32_t pageCount = uint32_t(m_pPages.GetSize());
    for (auto it = m_characters.Head(); it;) {
        // Taken before the entry may be removed, since the walk cannot continue from a removed
        // one.
        const auto next = EHashTable::Next(it);
        EFontCharacter* const c = THashTable<uint32_t, EFontCharacter*>::GetValue(it);
        // A glyph on a page the size does not have would index past the
        // per-page counts of every draw.
        if (!c || c->m_page >= pageCount) {
            if (c) c->SafeDelete();
            m_characters.Remove(it);
        }
        it = next;
    }
    return true;
}

EFontData::~EFontData() { Deallocate(); }

void EFontData::Deallocate()
{
    // Deleting a size runs its destructor, which frees the glyphs and pages it has adopted. The
    // metrics keep their values.
    m_sizeList.SafeDeleteAll();
    m_kerningPairs.RemoveAll();
}

void EFontData::Write(EStream& s) const
{
    s << m_sizeList;
    // The stored order differs from the order of declaration, with m_sourceImageSize third.
    // ReadBody must take the values in exactly this order.
    for (const int32_t v : {m_baseline, m_topline, m_sourceImageSize, m_defaultSpacing, m_verticalSpacing, m_spaceWidth}) {
        s << v;
    }
    s << m_kerningPairs;
}

void EFontData::Read(EStream& s)
{
    // A body that fails midway may already have put sizes in the list; they are freed here.
    if (!ReadBody(s)) Deallocate();
}

void EFontData::Load(EFile& f)
{
    if (!ReadBody(f)) Deallocate();
}

template <class Source>
bool EFontData::ReadBody(Source& s)
{
    Deallocate();
    m_baseline = m_topline = m_defaultSpacing = m_verticalSpacing = m_sourceImageSize = m_spaceWidth = 0;
    // Another version counts as an empty font, not as a failure.
    if (m_typeInfo.GetReadVersion() != 0) return true;
    uint32_t count = 0;
    // A size is at least its graph's count word.
    if (!ReadBE32(s, count) || !CheckCountFits(s, count, 4)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        EFontSize* size = nullptr;
        s >> size;
        if (s.HasError()) return false;
        if (!size) continue;
        // Until AddTail succeeds the size belongs to this loop, so a failure deletes it here,
        // along with any parts it has adopted.
        if (!size->AdoptParts() || !m_sizeList.AddTail(size)) {
            size->SafeDelete();
            s.SetError();
            return false;
        }
    }
    if (!ReadBES32(s, m_baseline) || !ReadBES32(s, m_topline) || !ReadBES32(s, m_sourceImageSize) ||
        !ReadBES32(s, m_defaultSpacing) || !ReadBES32(s, m_verticalSpacing) || !ReadBES32(s, m_spaceWidth)) {
        return false;
    }
    s >> m_kerningPairs;
    return !s.HasError();
}
