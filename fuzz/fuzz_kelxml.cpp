// Parses arbitrary bytes (up to the first zero, as the runtime passes text)
// into the read-only XML model and walks every node: type, name, value,
// both sibling directions, parent and every attribute. Nothing may be read
// outside the text; every answer stays within 127 bytes; the tree's links
// agree with each other. The same text parses again to the same shape, and
// a node held across a re-parse and the document's end still answers.
// On short texts the parse's index must answer what the scanners answer at
// every position.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (the model's
// edge cases) into <dir> and stop; fuzz/corpus/ holds it.
#include "fuzz/FuzzSeeds.h"
#include "target/external/kelxmlimpl/DirtyXml.h"
#include "target/external/kelxmlimpl/DirtyXmlScan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

void CheckText(const char* text)
{
    Check(text == nullptr || (text[0] != '\0' && std::strlen(text) <= 127));
}

void WalkAttributes(IKelXmlNode* node)
{
    KelXmlAttributePair pair = node->getFirstAttribute();
    while (pair.pKey != nullptr) {
        CheckText(pair.pKey);
        CheckText(pair.pValue);
        Check(pair.pValue != nullptr);
        pair = node->getNextAttribute();
    }
    Check(pair.pValue == nullptr);
}

// The nodes below top, each checked once; answers their count.
size_t Walk(IKelXmlNode* top)
{
    size_t count = 0;
    std::vector<IKelXmlNode*> work{top};
    while (!work.empty()) {
        IKelXmlNode* const node = work.back();
        work.pop_back();
        ++count;
        const int type = node->nodeType();
        Check(type == 0 || type == 1 || type == 3);
        CheckText(node->nodeName());
        CheckText(node->nodeValue());
        Check(type == 1 || node->nodeName() == nullptr);
        Check(type == 3 || node->nodeValue() == nullptr);
        WalkAttributes(node);

        IKelXmlNode* previous = nullptr;
        for (IKelXmlNode* child = node->getFirstChildNode(); child != nullptr; child = node->getNextChildNode()) {
            Check(child->parentNode() == node);
            Check(child->previousSibling() == previous);
            if (previous != nullptr) Check(previous->nextSibling() == child);
            previous = child;
            work.push_back(child);
        }
        Check(node->lastChild() == previous);
        Check((previous != nullptr) == (node->hasChildNodes() != 0));
        if (previous != nullptr) Check(previous->nextSibling() == nullptr);
    }
    return count;
}

// Long enough for every shape of tag, short enough that scanning from every
// position stays quick.
constexpr size_t kCompareLimit = 512;

void CompareIndex(const char* text)
{
    DirtyXmlScan::DirtyXmlIndex index(text);
    for (const char* p = text; *p != '\0'; ++p) {
        Check(index.NextChild(p) == DirtyXmlScan::NextChild(p));
        Check(index.SkipElement(p) == DirtyXmlScan::SkipElement(p));
    }
}

const char* const kSeeds[] = {
    "<a><b/><c/></a>",
    "<a>hello</a>",
    "<a>  hello  </a>",
    "<a href=\"x/y\"><b/></a>",
    "<e x=\"1\" y='2'/>",
    "<e x=\"\" y=\"2\"/>",
    "<e v=\"a&amp;b&#65;&#x42;&foo;\" w=&lt&gt&quot&apos;/>",
    "<?xml version=\"1.0\"?><r/>",
    "<r><?p a/b?> <!-- <x/> --><c/></r>",
    "<a x=1 y=2>t</a>",
    "<a>x<b/></a>",
    "/x<c/>/x<c/>/x<c/>",
    "<a><b>",
    "<a>&#x",
    "<!--",
};

void WriteSeeds(const std::string& dir)
{
    int index = 0;
    for (const char* seed : kSeeds) {
        const std::vector<uint8_t> bytes(seed, seed + std::strlen(seed));
        WriteFuzzSeed(dir, "seed_" + std::to_string(index++), bytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (size <= kCompareLimit) CompareIndex(text.c_str());
    auto* const document = new CDirtyXml();
    document->parseXml(text.c_str());
    // A parsed document always holds exactly its top node.
    Check(document->hasChildNodes() == 1 && document->firstChild() == document->lastChild());
    WalkAttributes(document);
    IKelXmlNode* const top = document->firstChild();
    Check(top->nextSibling() == nullptr && top->previousSibling() == nullptr);
    const size_t nodes = Walk(top);

    IKelXmlNode* const held = top->retainNode();
    document->parseXml(text.c_str());
    Check(Walk(document->firstChild()) == nodes);
    delete document;
    Check(Walk(held) == nodes);
    held->releaseNode();
    return 0;
}
