/*
 * Finds elements, text and attributes in zero-terminated XML by plain forward scans, without
 * checking that the text is well formed. The free functions work from any position and copy what
 * they read into a caller's buffer, cut at kMaxText characters. DirtyXmlIndex answers the child
 * and sibling questions for one fixed text from tables made in its constructor, and remembers the
 * ends of element walks as they are found, so that building a whole tree does not rescan the same
 * bytes. Positions passed to it must lie in the text it was made from, which must outlive it.
 */
#include "target/external/kelxmlimpl/DirtyXmlScan.h"

#include <cstdint>
#include <cstring>

namespace DirtyXmlScan {

namespace {

bool IsWhite(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // Zero is not white, so loops that skip white space stop at the terminator.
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
    // The search starts inside the tag itself, so the "/" of "<b/>" is met first and means no
    // children. When nothing stops it, the answer is the end of the text, not null.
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
        // Brackets are counted because a declaration can hold others: "<!DOCTYPE a [<!ELEMENT a
        // ANY>]>" goes from depth 1 to 2, back to 1 and ends at 0.
        int32_t depth = 1;
        while (*s != '\0' && depth > 0) {
            if (*s == '<') ++depth;
            if (*s == '>') --depth;
            ++s;
        }
    } else {
        // Depth 1 stands for the tag at p. In "<a><b/></a>x" the "<" at 3 makes it 2, the "/>" at
        // 5 makes it 1, and "</a>" at 7 makes it 0, so the scan ends at 11, on the "x".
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
    // Null tells the caller that no sibling follows, even when only white space was left.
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
    // A tag that never closes or closes itself has no content.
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

// References are copied as they stand here, while attribute values have theirs decoded.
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
    // A quoted value is passed over whole, so white space or "=" inside it is not taken for the
    // next attribute.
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
        // The quote test above looks at source characters only, so a decoded "&quot;" is stored
        // and does not end the value.
        if (c == '&') c = ReadReference(s);
        out[n++] = c;
    }
    out[n] = '\0';
}

// Expects s just after the "&" and moves it past the reference and an optional ";". The answer is
// one byte, the low 8 bits of the number: "&#x141;" gives 0x41, which is "A". Long digit runs wrap
// in the unsigned value, which leaves those low bits right.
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
        // s is not moved here, so the unknown name is then read as ordinary characters: "&foo;"
        // becomes "~foo;".
        if (found == nullptr) return '~';
        s += std::strlen(found->name);
        value = static_cast<unsigned char>(found->character);
    }
    if (*s == ';') ++s;
    return static_cast<char>(value & 0xFFu);
}

DirtyXmlIndex::DirtyXmlIndex(const char* text)
    : m_pText(text), m_nLength(static_cast<uint32_t>(std::strlen(text)))
{
    const uint32_t n = m_nLength;
    // Position n, the terminator, stands for "none found". The extra entry lets the backward pass
    // read i + 1 for the last byte.
    m_NextClose.assign(n + 1, n);
    m_NextStop.assign(n + 1, n);
    m_NextQuestionClose.assign(n + 1, n);
    m_BracketClose.assign(n + 1, n);
    m_WalkEnd.assign(n + 1, kUnknown);
    for (uint32_t i = n; i-- > 0;) {
        const char c = text[i];
        m_NextClose[i] = c == '>' ? i : m_NextClose[i + 1];
        m_NextStop[i] = c == '/' || c == '<' ? i : m_NextStop[i + 1];
        m_NextQuestionClose[i] = c == '?' && text[i + 1] == '>' ? i : m_NextQuestionClose[i + 1];
    }

    std::vector<int32_t> count(n + 1, 0);
    // count[i] is the number of "<" minus the number of ">" in the first i bytes.
    for (uint32_t i = 0; i < n; ++i) count[i + 1] = count[i] + (text[i] == '<' ? 1 : 0) - (text[i] == '>' ? 1 : 0);
    std::vector<uint32_t> lower;
    for (uint32_t i = n + 1; i-- > 0;) {
        while (!lower.empty() && count[lower.back()] >= count[i]) lower.pop_back();
        // This is the nearest later position with a smaller count, which is just after the ">"
        // that closes the bracket open at i. For "<!a>b" the counts are 0, 1, 1, 1, 0, 0, so
        // position 1 gets 4. Each position is pushed once, which keeps the pass linear.
        m_BracketClose[i] = lower.empty() ? n : lower.back();
        lower.push_back(i);
    }
}

const char* DirtyXmlIndex::NextChild(const char* p) const
{
    if (*p == '\0') return nullptr;
    const char* const q = m_pText + m_NextStop[static_cast<uint32_t>(p - m_pText) + 1];
    if (*q == '/') return nullptr;
    if (*q == '<' && q[1] == '/') return nullptr;
    return q;
}

const char* DirtyXmlIndex::SkipElement(const char* p)
{
    if (*p != '<') return nullptr;
    const auto i = static_cast<uint32_t>(p - m_pText);
    uint32_t end = m_nLength;
    if (p[1] == '?') {
        // The search begins after "<?", so the opening question mark cannot serve as the closing
        // one.
        end = m_NextQuestionClose[i + 2];
        if (end < m_nLength) end += 2;
    } else if (p[1] == '!') {
        end = m_BracketClose[i + 1];
    } else {
        end = WalkEnd(i + 1);
    }
    const char* s = m_pText + end;
    while (IsWhite(*s)) ++s;
    return *s == '\0' ? nullptr : s;
}

// An opening tag's walk returns to its own depth where the walk from just
// after that tag ends, so each such end is found once and reused by every
// walk that crosses the tag; frames stand in for recursion.
uint32_t DirtyXmlIndex::WalkEnd(uint32_t start)
{
    const uint32_t n = m_nLength;
    struct Frame {
        uint32_t start;
        uint32_t resume;
    };
    std::vector<Frame> frames{{start, start}};
    uint32_t end = n;
    while (!frames.empty()) {
        uint32_t pos = frames.back().resume;
        end = kUnknown;
        bool descended = false;
        while (end == kUnknown) {
            // At pos the walk is back at its starting depth, so an end already known for pos is
            // also the end of this walk.
            if (m_WalkEnd[pos] != kUnknown) {
                end = m_WalkEnd[pos];
                break;
            }
            const char c = m_pText[pos];
            if (c == '\0') {
                end = n;
            } else if (c == '<') {
                const uint32_t close = m_NextClose[pos + 1];
                if (close == n) {
                    end = n;
                    break;
                }
                // For a self-closing tag the walk goes to the "/", where the "/>" step ends it at
                // once.
                const uint32_t next = m_pText[close - 1] == '/' ? close - 1 : close + 1;
                if (m_pText[pos + 1] == '/') {
                    end = next;
                } else if (m_WalkEnd[next] == kUnknown) {
                    // The tag is read again on return, by then with its end known. In
                    // "<a><b></b></a>" the walk from 1 waits at 3 while the walk from 6 ends at
                    // 10; it then goes on from 10 and ends at 14.
                    frames.back().resume = pos;
                    frames.push_back({next, next});
                    descended = true;
                    break;
                } else {
                    pos = m_WalkEnd[next];
                    if (pos >= n) end = n;
                }
            } else if (c == '/' && m_pText[pos + 1] == '>') {
                end = pos + 2;
            } else {
                ++pos;
            }
        }
        if (descended) continue;
        m_WalkEnd[frames.back().start] = end;
        frames.pop_back();
    }
    // The first frame pushed is the last to finish, so end now belongs to start.
    return end;
}

}  // namespace DirtyXmlScan
