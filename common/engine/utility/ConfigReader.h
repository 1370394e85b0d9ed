// ConfigReader: a small sectioned settings file of name-value items read
// into memory in one call ("[section]" headers, one "name = value" item a
// line, ";" comment lines), answering typed look-ups by section index and
// item name. Names and values live in one pool for the reader's lifetime.
// The character-creation icon editor reads its developer settings with it.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EFile.h"

#include <cstdint>

class ConfigReader {
public:
    struct Item {
        const char* m_szItemName = nullptr;
        const char* m_szItemValue = nullptr;  // null when the value was empty
    };
    struct Section {
        const char* szSectionName = nullptr;  // null for the unnamed first section
        TArray<Item> m_lItemList;
    };

    ConfigReader() = default;
    ~ConfigReader();
    ConfigReader(const ConfigReader&) = delete;
    ConfigReader& operator=(const ConfigReader&) = delete;

    // Reads and parses the file. False, holding no sections, when it cannot
    // be opened or read in full or the memory is refused.
    bool Init(const char* path, EFile::DeviceType device);
    // The parse of Init over text already in memory: length bytes, or up to
    // the first 0 byte among them.
    bool InitFromText(const char* text, uint32_t length);

    int32_t GetNumSections() const { return m_lSectionList.GetSize(); }
    // Null for an index out of range and for the unnamed section.
    const char* GetSectionName(int32_t section) const;
    // The section's items, and an item's name; 0 and null for bad indices.
    int32_t GetNumItems(int32_t section) const;
    const char* GetItemName(int32_t section, int32_t item) const;
    // The first item of that name, case ignored; -1 when there is none.
    int32_t GetItemIndex(int32_t section, const char* name) const;
    // Null for bad indices and for an empty value.
    const char* GetValue(int32_t section, int32_t item) const;

    // out = the value (null when there is none); true when it is not null.
    bool GetStringValue(int32_t section, int32_t item, const char*& out) const;
    bool GetStringValue(int32_t section, const char* name, const char*& out) const;
    // "1" or "true" give true, "0" or "false" give false (either word in any
    // case): true then; anything else is false with out left as it was.
    bool GetBoolValue(int32_t section, int32_t item, bool& out) const;
    bool GetBoolValue(int32_t section, const char* name, bool& out) const;
    // C's reading in the automatic base (decimal, "0x" hexadecimal, a
    // leading 0 octal) with a 32-bit long; out is written whenever there is
    // a value, and the result is true only when the whole value was read.
    bool GetIntValue(int32_t section, int32_t item, int32_t& out) const;
    bool GetIntValue(int32_t section, const char* name, int32_t& out) const;
    // C's reading of a double, narrowed to float; out and the result as above.
    bool GetFloatValue(int32_t section, int32_t item, float& out) const;
    bool GetFloatValue(int32_t section, const char* name, float& out) const;

private:
    void Clear();
    bool Parse(const char* p, const char* end);
    Section* AddSection(const char* name);
    // The section's item of that name, or the new one; false only when the
    // memory is refused.
    bool AddItem(Section& section, const char* nameStart, const char* nameEnd, const char* valueStart,
                 const char* valueEnd);
    // A copy of [begin, end) in the pool, zero-terminated; null when the
    // pool has no room left.
    const char* Store(const char* begin, const char* end);
    const Item* FindItem(int32_t section, int32_t item) const;

    TArray<Section*> m_lSectionList;
    char* m_szRawData = nullptr;
    uint32_t m_nRawDataLen = 0;
    char* m_szNextDataLocation = nullptr;
};
