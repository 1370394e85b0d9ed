/*
 * Parses sectioned settings text and answers look-ups into the result. Init loads a file into a
 * temporary buffer and hands it to InitFromText, which sizes one character pool and runs Parse
 * over the text once. Parse cuts each line into ranges and passes them to AddSection and AddItem,
 * and Store copies names and values into the pool, so sections and items hold only pointers into
 * it. The typed getters convert the stored text at each call and reach it through FindItem, which
 * checks both indices. Those pointers last until the next Init, InitFromText or destruction.
 */
#include "common/engine/utility/ConfigReader.h"

#include "common/base/core/CharClass.h"
#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EFileSystem.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/base/stdio/RuntimeNumberRead.h"

#include <cstring>
#include <new>

namespace {

// The limit passed to both name comparisons, in AddItem and in GetItemIndex. They must agree, so
// that names treated as duplicates while parsing are also the same name in a look-up.
constexpr unsigned kNameCompareLength = 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

const char* SkipBlanks(const char* p, const char* end)
{
    while (p < end && IsBlank(*p)) ++p;
    return p;
}

const char* LineEnd(const char* p, const char* end)
{
    while (p < end && !IsLineEnd(*p)) ++p;
    return p;
}

// Past the line: to its end, then past one carriage return and one line feed.
const char* NextLine(const char* p, const char* end)
{
    p = LineEnd(p, end);
    // In this order "\r\n" counts as one line end, while the second of two line feeds is left for
    // Parse to see as an empty line.
    if (p < end && *p == '\r') ++p;
    if (p < end && *p == '\n') ++p;
    return p;
}

// The name part of an item line from p: its text, and where the scan stops.
// Every scan stays on its line: an item is one line, and a name without an
// equals sign must not take the next line in.
struct NamePart {
    const char* begin;
    const char* end;
    const char* next;
};

// The caller guarantees p < end, as the first character is read unchecked. A line that starts with
// an equals sign gives an empty name.
NamePart ReadName(const char* p, const char* end)
{
    const auto stops = [](char c) { return IsBlank(c) || c == '=' || IsLineEnd(c); };
    if (*p != '"') {
        const char* q = p;
        while (q < end && !stops(*q)) ++q;
        return NamePart{p, q, q};
    }
    // A quoted name may hold blanks and equals signs. Without a closing quote it runs to the end
    // of the line, so "a = 1 with only the opening quote is all name and has no value.
    const char* const begin = p + 1;
    const char* q = begin;
    while (q < end && *q != '"' && !IsLineEnd(*q)) ++q;
    const char* const nameEnd = q;
    // Anything stuck to the closing quote is dropped: "a"bc=1 gives the name a, and the scan stops
    // at the equals sign.
    if (q < end && *q == '"') ++q;
    while (q < end && !stops(*q)) ++q;
    return NamePart{begin, nameEnd, q};
}

}  // namespace

ConfigReader::~ConfigReader() { Clear(); }

// The list owns its sections through raw pointers, so they are deleted one by one before the list
// is emptied. Every name and value pointer handed out earlier dies with the pool.
void ConfigReader::Clear()
{
    for (int32_t i = 0; i < m_lSectionList.GetSize(); ++i) delete m_lSectionList[i];
    m_lSectionList.RemoveAll();
    ContainerMainFree(m_szRawData);
    m_szRawData = nullptr;
    m_nRawDataLen = 0;
    m_szNextDataLocation = nullptr;
}

bool ConfigReader::Init(const char* path, EFile::DeviceType device)
{
    // Cleared before the open, so a failed load leaves the reader empty instead of holding the
    // previous file's sections.
    Clear();
    EFile* file = nullptr;
    if (!UlmFileSys().Create(file, path, "r", device, EFile::AM_UNSPECIFIED, 0) || !file) return false;
    const uint32_t length = file->GetLength();
    // The largest length is refused because adding 1 would wrap to 0. The extra byte also keeps
    // the request above zero for an empty file.
    char* const text = length < UINT32_MAX ? static_cast<char*>(ContainerMainAlloc(length + 1)) : nullptr;
    const bool read = text && file->Read(text, length) == length;
    EFileSystem::Destroy(file);
    const bool parsed = read && InitFromText(text, length);
    // The temporary text can go at once, as the parse kept copies in the pool and no pointers into
    // this buffer.
    ContainerMainFree(text);
    return parsed;
}

bool ConfigReader::InitFromText(const char* text, uint32_t length)
{
    Clear();
    if (!text) return false;
    const char* const end = static_cast<const char*>(std::memchr(text, 0, length));
    // One byte more than the text, so that a last line without a line end
    // has the room a line end would have given it.
    if (length < UINT32_MAX) m_szRawData = static_cast<char*>(ContainerMainAlloc(length + 1));
    if (!m_szRawData) return false;
    // The pool cannot run out on one pass: each stored string needs one terminator, and a
    // separator, bracket or line end in the text pays for it. "a=b" is 3 bytes, and its pool of 4
    // holds a, 0, b, 0 exactly.
    m_nRawDataLen = length + 1;
    m_szNextDataLocation = m_szRawData;
    if (Parse(text, end ? end : text + length)) return true;
    // A parse that stops halfway has already added sections, so they are dropped to keep the
    // result all or nothing.
    Clear();
    return false;
}

// Handles one line per round, and each round ends in NextLine, so even a malformed line moves p
// forward. False comes only from a section or item that could not be added.
bool ConfigReader::Parse(const char* p, const char* end)
{
    Section* current = nullptr;
    while (p < end) {
        p = SkipBlanks(p, end);
        if (p == end) break;
        // A semicolon starts a comment only as the first non-blank character. In "x = 1 ; note"
        // the value is "1 ; note".
        if (IsLineEnd(*p) || *p == ';') {
            p = NextLine(p, end);
            continue;
        }
        if (*p == '[') {
            const char* const name = p + 1;
            const char* const lineEnd = LineEnd(name, end);
            const size_t span = lineEnd > name ? size_t(lineEnd - name) : 0;
            // The search is held to this line, and text after the first closing bracket is
            // ignored. A header without one is skipped and leaves current as it was, so the items
            // below it join the section before.
            const char* const close = static_cast<const char*>(std::memchr(name, ']', span));
            if (close && !(current = AddSection(Store(name, close)))) return false;
            p = NextLine(p, end);
            continue;
        }
        // The unnamed section is made only when an item comes before any header. Otherwise index 0
        // is the first header's section.
        if (!current && !(current = AddSection(nullptr))) return false;
        const NamePart name = ReadName(p, end);
        p = SkipBlanks(name.next, end);
        // The equals sign is optional: "a b" reads as name a with value b.
        if (p < end && *p == '=') ++p;
        p = SkipBlanks(p, end);
        const bool quoted = p < end && *p == '"';
        if (quoted) ++p;
        const char* const valueStart = p;
        const char* valueEnd = LineEnd(p, end);
        while (valueEnd > valueStart && IsBlank(valueEnd[-1])) --valueEnd;
        // Blanks were trimmed first, so the closing quote is the last character here, and blanks
        // inside the quotes survive. A value with only an opening quote is kept without it.
        if (quoted && valueEnd > valueStart && valueEnd[-1] == '"') --valueEnd;
        if (name.end > name.begin && !AddItem(*current, name.begin, name.end, valueStart, valueEnd)) return false;
        p = NextLine(p, end);
    }
    return true;
}

// Repeated headers are not merged: each adds a section of its own. Sections are allocated singly,
// so the pointer Parse holds stays good while the list grows.
ConfigReader::Section* ConfigReader::AddSection(const char* name)
{
    auto* const section = new (std::nothrow) Section;
    if (!section) return nullptr;
    section->szSectionName = name;
    const int32_t before = m_lSectionList.GetSize();
    m_lSectionList.Add(section);
    // A refused Add shows only as an unchanged size; the section is then not in the list and must
    // be deleted here.
    if (m_lSectionList.GetSize() == before) {
        delete section;
        return nullptr;
    }
    return section;
}

bool ConfigReader::AddItem(Section& section, const char* nameStart, const char* nameEnd, const char* valueStart,
                           const char* valueEnd)
{
    const char* const name = Store(nameStart, nameEnd);
    if (!name) return true;
    for (int32_t i = 0; i < section.m_lItemList.GetSize(); ++i) {
        // The first item of a name wins. A later duplicate is dropped and reported as success,
        // though its name keeps its pool bytes.
        if (AsciiCompareNoCaseN(section.m_lItemList[i].m_szItemName, name, kNameCompareLength) == 0) return true;
    }
    Item item;
    item.m_szItemName = name;
    item.m_szItemValue = valueEnd > valueStart ? Store(valueStart, valueEnd) : nullptr;
    const int32_t before = section.m_lItemList.GetSize();
    section.m_lItemList.Add(item);
    return section.m_lItemList.GetSize() != before;
}

const char* ConfigReader::Store(const char* begin, const char* end)
{
    const size_t count = size_t(end - begin);
    const size_t room = size_t(m_szRawData + m_nRawDataLen - m_szNextDataLocation);
    // Equal is refused too, because the terminator needs one byte beyond count.
    if (count >= room) return nullptr;
    char* const copy = m_szNextDataLocation;
    std::memcpy(copy, begin, count);
    copy[count] = '\0';
    m_szNextDataLocation += count + 1;
    return copy;
}

const char* ConfigReader::GetSectionName(int32_t section) const
{
    if (section < 0 || section >= GetNumSections()) return nullptr;
    return m_lSectionList[section]->szSectionName;
}

int32_t ConfigReader::GetItemIndex(int32_t section, const char* name) const
{
    if (section < 0 || section >= GetNumSections() || !name) return -1;
    const TArray<Item>& items = m_lSectionList[section]->m_lItemList;
    for (int32_t i = 0; i < items.GetSize(); ++i) {
        if (AsciiCompareNoCaseN(items[i].m_szItemName, name, kNameCompareLength) == 0) return i;
    }
    return -1;
}

const ConfigReader::Item* ConfigReader::FindItem(int32_t section, int32_t item) const
{
    if (section < 0 || section >= GetNumSections()) return nullptr;
    const TArray<Item>& items = m_lSectionList[section]->m_lItemList;
    return item >= 0 && item < items.GetSize() ? &items[item] : nullptr;
}

int32_t ConfigReader::GetNumItems(int32_t section) const
{
    if (section < 0 || section >= GetNumSections()) return 0;
    return m_lSectionList[section]->m_lItemList.GetSize();
}

const char* ConfigReader::GetItemName(int32_t section, int32_t item) const
{
    const Item* const found = FindItem(section, item);
    return found ? found->m_szItemName : nullptr;
}

const char* ConfigReader::GetValue(int32_t section, int32_t item) const
{
    const Item* const found = FindItem(section, item);
    return found ? found->m_szItemValue : nullptr;
}

bool ConfigReader::GetStringValue(int32_t section, int32_t item, const char*& out) const
{
    out = GetValue(section, item);
    return out != nullptr;
}

bool ConfigReader::GetStringValue(int32_t section, const char* name, const char*& out) const
{
    // A name that is not found gives index -1, which FindItem rejects, so the by-name getters need
    // no check of their own.
    return GetStringValue(section, GetItemIndex(section, name), out);
}

bool ConfigReader::GetBoolValue(int32_t section, int32_t item, bool& out) const
{
    // An empty value is stored as null, so it fails here just like a missing item.
    const char* const value = GetValue(section, item);
    if (!value) return false;
    if (std::strcmp(value, "1") == 0 || AsciiCompareNoCase(value, "true") == 0) {
        out = true;
        return true;
    }
    if (std::strcmp(value, "0") == 0 || AsciiCompareNoCase(value, "false") == 0) {
        out = false;
        return true;
    }
    return false;
}

bool ConfigReader::GetBoolValue(int32_t section, const char* name, bool& out) const
{
    return GetBoolValue(section, GetItemIndex(section, name), out);
}

bool ConfigReader::GetIntValue(int32_t section, int32_t item, int32_t& out) const
{
    const char* const value = GetValue(section, item);
    if (!value) return false;
    const char* end = value;
    // Base 0 picks the base from the prefix: "0x10" gives 16 and "010" gives 8. "12px" writes 12
    // to out but returns false, as end stops at the p.
    out = RtStrtol(value, &end, 0);
    return *end == '\0';
}

bool ConfigReader::GetIntValue(int32_t section, const char* name, int32_t& out) const
{
    return GetIntValue(section, GetItemIndex(section, name), out);
}

bool ConfigReader::GetFloatValue(int32_t section, int32_t item, float& out) const
{
    const char* const value = GetValue(section, item);
    if (!value) return false;
    const char* end = value;
    out = float(RtStrtod(value, &end));
    return *end == '\0';
}

bool ConfigReader::GetFloatValue(int32_t section, const char* name, float& out) const
{
    return GetFloatValue(section, GetItemIndex(section, name), out);
}
