#include "target/external/kelxmlimpl/DirtyXmlScan.h"

#include <cstdint>
#include <cstring>

namespace DirtyXmlScan {

namespace {

bool IsWhite(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 0x20;
}

const char* SkipWhite(const char* s)
{
    while (IsWhite(*s)) ++s;
    return s;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The first ">" after p, or the terminating zero.
const char* FirstClose(const char* p)
{
    if (*p == '\0') return p;
    const char* s = p + 1;
    while (*s != '\0' && *s != '>') ++s;
    return s;
}

struct NamedReference {
    const char* name;
    char character;
};

constexpr NamedReference kNamedReferences[] = {
    {"amp", '&'}, {"apos", '\''}, {"quot", '"'}, {"lt", '<'}, {"gt", '>'},
};

}  // namespace

const char* NextChild(const char* p)
{
    // The child at the end of the text has no children: scanning on from
    // its zero would read past the text.
    if (*p == '\0') return nullptr;
    const char* q = p + 1;
    while (*q != '\0' && *q != '/' && *q != '<') ++q;
    if (*q == '/') return nullptr;
    if (*q == '<' && q[1] == '/') return nullptr;
    return q;
}

const char* SkipElement(const char* p)
{
    if (*p != '<') return nullptr;
    const char* s = p + 1;
    if (*s == '?') {
        ++s;
        while (*s != '\0' && !(s[0] == '?' && s[1] == '>')) ++s;
        if (*s != '\0') s += 2;
    } else if (*s == '!') {
        int32_t depth = 1;
        while (*s != '\0' && depth > 0) {
            if (*s == '<') ++depth;
            if (*s == '>') --depth;
            ++s;
        }
    } else {
        int32_t depth = 1;
        while (*s != '\0' && depth > 0) {
            if (*s == '<') {
                depth += s[1] == '/' ? -1 : 1;
                const char* const close = FirstClose(s);
                if (*close == '\0') {
                    s = close;
                    break;
                }
                // A "/>" closing this tag is counted by its own step.
                s = close[-1] == '/' ? close - 1 : close + 1;
            } else if (s[0] == '/' && s[1] == '>') {
                --depth;
                s += 2;
            } else {
                ++s;
            }
        }
    }
    s = SkipWhite(s);
    return *s == '\0' ? nullptr : s;
}

const char* AfterFirstClose(const char* p)
{
    const char* const close = FirstClose(p);
    return *close == '\0' ? close : close + 1;
}

bool HasContent(const char* p)
{
    const char* const close = FirstClose(p);
    if (*close == '\0' || close[-1] == '/') return false;
    const char* s = SkipWhite(close + 1);
    while (*s != '\0' && *s != '<') {
        char c = *s++;
        if (c == '&') c = ReadReference(s);
        // The content is a C string: a reference to byte 0 ends it.
        if (c == '\0') return false;
        if (!IsWhite(c)) return true;
    }
    return false;
}

void ReadName(const char* p, char* out)
{
    int n = 0;
    if (*p != '\0') {
        for (const char* s = p + 1; n < kMaxText && *s != '\0' && *s != '>' && *s != '/' && *s != ' '; ++s) {
            out[n++] = *s;
        }
    }
    out[n] = '\0';
}

void ReadText(const char* p, char* out)
{
    int n = 0;
    for (const char* s = p; n < kMaxText && *s != '\0' && *s != '<'; ++s) out[n++] = *s;
    out[n] = '\0';
}

const char* FirstAttributeScan(const char* p)
{
    if (*p == '\0') return p;
    const char* s = p + 1;
    while (*s != '\0' && !IsWhite(*s)) ++s;
    return s;
}

const char* NextAttribute(const char* scan, const char** next)
{
    const char* const start = SkipWhite(scan);
    const char* s = start;
    while (*s != '\0' && *s != '=' && *s != '>') ++s;
    if (*s != '=') {
        *next = s;
        return nullptr;
    }
    s = SkipWhite(s + 1);
    if (*s == '"' || *s == '\'') {
        const char quote = *s++;
        while (*s != '\0' && *s != quote) ++s;
        if (*s != '\0') ++s;
    }
    *next = s;
    return start;
}

void ReadAttributeName(const char* start, char* out)
{
    int n = 0;
    for (const char* s = start; n < kMaxText && *s != '\0' && *s != '='; ++s) out[n++] = *s;
    out[n] = '\0';
}

void ReadAttributeValue(const char* start, char* out)
{
    const char* s = start;
    while (*s != '\0' && *s != '=') ++s;
    if (*s == '=') ++s;
    while (*s == ' ' || *s == '\t') ++s;
    char quote = '\0';
    if (*s == '"' || *s == '\'') quote = *s++;
    int n = 0;
    while (n < kMaxText && *s != '\0' && *s != '>' && (quote == '\0' || *s != quote)) {
        char c = *s++;
        if (c == '&') c = ReadReference(s);
        out[n++] = c;
    }
    out[n] = '\0';
}

char ReadReference(const char*& s)
{
    uint32_t value = 0;
    if (s[0] == '#' && s[1] == 'x' && HexValue(s[2]) >= 0) {
        s += 2;
        while (HexValue(*s) >= 0) value = value * 16u + static_cast<uint32_t>(HexValue(*s++));
    } else if (s[0] == '#' && IsDigit(s[1])) {
        ++s;
        while (IsDigit(*s)) value = value * 10u + static_cast<uint32_t>(*s++ - '0');
    } else {
        const NamedReference* found = nullptr;
        for (const NamedReference& reference : kNamedReferences) {
            if (std::strncmp(s, reference.name, std::strlen(reference.name)) == 0) found = &reference;
        }
        if (found == nullptr) return '~';
        s += std::strlen(found->name);
        value = static_cast<unsigned char>(found->character);
    }
    if (*s == ';') ++s;
    return static_cast<char>(value & 0xFFu);
}

}  // namespace DirtyXmlScan
