// The scanners of the read-only XML model: each reads a zero-terminated
// text from a position and decides what a node sees there (its children,
// its next sibling, its name, text and attributes). None validates, none
// writes, and none reads past the terminating zero, whatever the bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace DirtyXmlScan {

// Longest name or value handed out; the buffers hold one byte more.
constexpr int kMaxText = 127;

// The first child's position for the node at p: an element's "<", or the
// end of the text (which counts as a child); null when there is none. A
// node standing at the end has none. These two state the rules at one
// position; a parse asks DirtyXmlIndex, which must answer the same.
const char* NextChild(const char* p);

// The position of the sibling after the element at p, or null.
const char* SkipElement(const char* p);

// Whether the node at p has content that is not blank, and where that
// content's text node stands (the byte after the first ">").
bool HasContent(const char* p);
const char* AfterFirstClose(const char* p);

// Fill out (kMaxText + 1 bytes) with the element name after the "<" at p,
// or the raw text at p.
void ReadName(const char* p, char* out);
void ReadText(const char* p, char* out);

// One step of an element's attribute walk. scan is where the attribute's
// leading white space begins (FirstAttributeScan for the first); answers
// the attribute's start, or null when there is none, and sets *next to
// where the following attribute's scan begins.
const char* FirstAttributeScan(const char* p);
const char* NextAttribute(const char* scan, const char** next);
// The attribute at start: its name, and its value with character
// references replaced.
void ReadAttributeName(const char* start, char* out);
void ReadAttributeValue(const char* start, char* out);

// The character a reference after "&" stands for; moves s past what it
// consumed ("~" consumes nothing).
char ReadReference(const char*& s);

// NextChild and SkipElement over one text, answering what the scanners
// answer for every position, in time linear in the text for a whole parse.
// Scanning each sibling to its end again at every nesting level would make
// a deeply nested text cost the square of its length: a few tens of
// kilobytes of outside text could stall the movie thread for seconds.
class DirtyXmlIndex {
public:
    // text stays owned by the caller and must outlive the index.
    explicit DirtyXmlIndex(const char* text);

    const char* NextChild(const char* p) const;
    const char* SkipElement(const char* p);

private:
    static constexpr uint32_t kUnknown = UINT32_MAX;

    // Where a depth walk from start (depth 1) comes back to depth 0, or the end.
    uint32_t WalkEnd(uint32_t start);

    const char* m_pText;
    uint32_t m_nLength;
    // Each: the first position at or after i holding ">", "/" or "<", "?>",
    // or the length when there is none.
    std::vector<uint32_t> m_NextClose;
    std::vector<uint32_t> m_NextStop;
    std::vector<uint32_t> m_NextQuestionClose;
    // The first position after i where the count of "<" less ">" before it
    // falls below its value at i: where a "<!" bracket count closes.
    std::vector<uint32_t> m_BracketClose;
    std::vector<uint32_t> m_WalkEnd;
};

}  // namespace DirtyXmlScan
