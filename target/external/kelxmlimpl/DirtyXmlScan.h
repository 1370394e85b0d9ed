// The scanners of the read-only XML model: each reads a zero-terminated
// text from a position and decides what a node sees there (its children,
// its next sibling, its name, text and attributes). None validates, none
// writes, and none reads past the terminating zero, whatever the bytes.
#pragma once

namespace DirtyXmlScan {

// Longest name or value handed out; the buffers hold one byte more.
constexpr int kMaxText = 127;

// The first child's position for the node at p: an element's "<", or the
// end of the text (which counts as a child); null when there is none. A
// node standing at the end has none.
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

}  // namespace DirtyXmlScan
