// NghLayout: how a save image is cut into sections and sub-sections, with
// their offsets and sizes, and the walk over its sub-sections in image order.
// Two layouts exist: version 11, the one written, and version 10, only read
// while an old image is converted. Both are built once and never change.
#pragma once

#include <cstdint>

using RegistryID = uint32_t;
using SectionID = uint32_t;

constexpr uint32_t NghFourCC(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}

constexpr RegistryID RegistryNullId = 0;
constexpr RegistryID UIDBRegistryID = NghFourCC("UidR");
constexpr RegistryID UIxxRegistryID = NghFourCC("Uixx");
constexpr SectionID SectionNullId = 0;
constexpr SectionID UIDBSection1ID = NghFourCC("Uid1");
constexpr SectionID UIxxSection1ID = NghFourCC("Uix1");

struct NghSection {
    uint32_t m_subSectionCnt;
    uint32_t m_subSectionSize;
    uint32_t m_sectionOffset;
    uint32_t m_sectionSize;
    RegistryID m_registeryId;
    SectionID m_firstSubSectionId;
};

class NghLayout {
public:
    static constexpr uint32_t kMaxSections = 8;
    // The roles of the sections, by number.
    enum : uint32_t { kConfigSection, kValiditySection, kHostSection, kBothSection, kThumbSection, kHouseSection };

    // Copies the table up to its terminating row (count 0), giving each row
    // its offset (the running total) and size (count × sub-section size).
    NghLayout(uint32_t version, const NghSection* table, uint32_t houses, uint32_t thumbnails,
              uint32_t modifiableFamilies, uint32_t voksPerFamily);

    uint32_t GetVersion() const { return m_version; }
    uint32_t GetSectionCnt() const { return m_sectionCnt; }
    uint32_t GetSubSectionCnt() const { return m_subSectionCnt; }
    uint32_t GetTotalSize() const { return m_size; }
    uint32_t GetSectionMaxSize() const { return m_sectionMaxSize; }
    uint32_t GetNumHouses() const { return m_numHouses; }
    uint32_t GetNumThumbnails() const { return m_numThumbnails; }
    uint32_t GetNumModifiableFamilies() const { return m_numModifiableFamilies; }
    uint32_t GetNumVoksPerFamily() const { return m_numVoksPerFamily; }

    // Row i; past the last row, the terminating row (all zero).
    const NghSection& GetSection(uint32_t i) const;
    uint32_t GetSubSectionSize(uint32_t i) const { return GetSection(i).m_subSectionSize; }
    uint32_t GetSectionOffset(uint32_t i) const { return GetSection(i).m_sectionOffset; }
    uint32_t GetSectionTotalSize(uint32_t i) const { return GetSection(i).m_sectionSize; }

    // The section holding the byte at offset; the section count past the end.
    uint32_t GetSectionNumberForOffset(uint32_t offset) const;
    // The global index of the sub-section holding the byte at offset; the
    // sub-section count past the end.
    uint32_t GetSubSectionNumberForOffset(uint32_t offset) const;
    // Whether the sub-section starting at offset belongs to a registry, and
    // which registry and section id it has.
    bool IsOffsetARegistrySubSection(uint32_t offset, RegistryID& registry, SectionID& section) const;

private:
    uint32_t m_version;
    NghSection m_section[kMaxSections + 1];
    uint32_t m_sectionCnt = 0;
    uint32_t m_subSectionCnt = 0;
    uint32_t m_size = 0;
    uint32_t m_sectionMaxSize = 0;
    uint32_t m_numHouses;
    uint32_t m_numThumbnails;
    uint32_t m_numModifiableFamilies;
    uint32_t m_numVoksPerFamily;
};

const NghLayout& NghLayoutV11();
const NghLayout& NghLayoutV10();

// Walks the sub-sections of a layout in image order.
class NghSubSectionIterator {
public:
    explicit NghSubSectionIterator(const NghLayout& layout) : m_pLayout(&layout) {}

    // Moves past the current sub-section; stays on the terminating row.
    void Next();
    uint32_t GetCurrSection() const { return m_currSection; }
    uint32_t GetCurrSubSection() const { return m_currSubSection; }
    uint32_t GetCurrOffset() const { return m_currOffset; }
    // 0 on the terminating row, which ends every walk.
    uint32_t GetCurrSubSectionSize() const { return m_pLayout->GetSubSectionSize(m_currSection); }

private:
    const NghLayout* m_pLayout;
    uint32_t m_currSection = 0;
    uint32_t m_currSubSection = 0;
    uint32_t m_currOffset = 0;
};
