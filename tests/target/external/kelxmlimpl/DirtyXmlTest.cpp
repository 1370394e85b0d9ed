// The read-only XML model over small texts: what its scanners let a movie
// see (children, siblings, names, raw text values, attributes and their
// character references, the 127-byte cut), texts that end anywhere, deep
// nesting, and trees that outlive their document or a re-parse.
#include "target/external/kelxmlimpl/DirtyXml.h"
#include "target/external/kelxmlimpl/DirtyXmlScan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::string Text(const char* text)
{
    return text != nullptr ? text : "<null>";
}

std::string NameOf(IKelXmlNode* node)
{
    return node != nullptr ? Text(node->nodeName()) : "<no node>";
}

std::string ValueOf(IKelXmlNode* node)
{
    return node != nullptr ? Text(node->nodeValue()) : "<no node>";
}

int ChildCount(IKelXmlNode* node)
{
    int count = 0;
    for (IKelXmlNode* child = node->getFirstChildNode(); child != nullptr; child = node->getNextChildNode()) ++count;
    return count;
}

std::vector<std::pair<std::string, std::string>> Attributes(IKelXmlNode* node)
{
    std::vector<std::pair<std::string, std::string>> walked;
    for (KelXmlAttributePair pair = node->getFirstAttribute(); pair.pKey != nullptr;
         pair = node->getNextAttribute()) {
        walked.emplace_back(pair.pKey, Text(pair.pValue));
    }
    return walked;
}

using Walk = std::vector<std::pair<std::string, std::string>>;

class DirtyXmlTest : public ::testing::Test {
protected:
    IKelXmlNode* Top(const std::string& text)
    {
        document.parseXml(text.c_str());
        return document.firstChild();
    }

    CDirtyXml document;
};

TEST_F(DirtyXmlTest, ElementChildrenAreSiblingsInTextOrderUnderTheirParent)
{
    IKelXmlNode* const a = Top("<a><b/><c/></a>");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(NameOf(a), "a");
    EXPECT_EQ(a->nodeType(), 1);
    EXPECT_EQ(ChildCount(a), 2);
    IKelXmlNode* const b = a->firstChild();
    IKelXmlNode* const c = a->lastChild();
    EXPECT_EQ(NameOf(b), "b");
    EXPECT_EQ(NameOf(c), "c");
    EXPECT_EQ(b->nextSibling(), c);
    EXPECT_EQ(c->previousSibling(), b);
    EXPECT_EQ(b->previousSibling(), nullptr);
    EXPECT_EQ(c->nextSibling(), nullptr);
    EXPECT_EQ(b->parentNode(), a);
    EXPECT_EQ(b->hasChildNodes(), 0);
    EXPECT_EQ(a->hasChildNodes(), 1);
    // The top node's parent is the document's face: one child, no siblings.
    IKelXmlNode* const face = a->parentNode();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->firstChild(), a);
    EXPECT_EQ(face->parentNode(), nullptr);
    EXPECT_EQ(a->nextSibling(), nullptr);
    EXPECT_EQ(document.hasChildNodes(), 1);
    EXPECT_EQ(ChildCount(&document), 1);
}

TEST_F(DirtyXmlTest, TextChildKeepsItsRawBytesAndTextBetweenElementsIsDropped)
{
    const struct {
        const char* xml;
        const char* value;
    } cases[] = {
        {"<a>hello</a>", "hello"},
        {"<a>  hello  </a>", "  hello  "},
        {"<a>x &amp; y</a>", "x &amp; y"},
    };
    for (const auto& c : cases) {
        IKelXmlNode* const a = Top(c.xml);
        ASSERT_EQ(ChildCount(a), 1) << c.xml;
        IKelXmlNode* const text = a->firstChild();
        EXPECT_EQ(text->nodeType(), 3) << c.xml;
        EXPECT_EQ(ValueOf(text), c.value) << c.xml;
        EXPECT_EQ(NameOf(text), "<null>") << c.xml;
        EXPECT_EQ(ValueOf(a), "<null>") << c.xml;
    }
    // Blank content makes no child; text beside elements is not represented.
    EXPECT_EQ(ChildCount(Top("<a> \n\t </a>")), 0);
    IKelXmlNode* const mixed = Top("<a>x<b/></a>");
    ASSERT_EQ(ChildCount(mixed), 1);
    EXPECT_EQ(NameOf(mixed->firstChild()), "b");
}

TEST_F(DirtyXmlTest, ASlashBeforeTheFirstChildHidesTheChildren)
{
    EXPECT_EQ(ChildCount(Top("<a href=\"x/y\"><b/></a>")), 0);
    EXPECT_EQ(ChildCount(Top("<a>1/2<b/></a>")), 1);  // the text child "1/2"
    EXPECT_EQ(ValueOf(Top("<a>1/2<b/></a>")->firstChild()), "1/2");
    EXPECT_EQ(ChildCount(Top("<a/><b/>")), 0);
}

TEST_F(DirtyXmlTest, AttributeWalkStopsAtTheFirstMissingOrEmptyOne)
{
    IKelXmlNode* const e = Top("<e x=\"1\" y='2'/>");
    EXPECT_EQ(Attributes(e), (Walk{{"x", "1"}, {"y", "2"}}));
    // Past the end the walk keeps answering nothing.
    EXPECT_EQ(e->getNextAttribute().pKey, nullptr);
    EXPECT_EQ(e->getNextAttribute().pValue, nullptr);
    // getFirstAttribute starts over.
    EXPECT_EQ(Text(e->getFirstAttribute().pValue), "1");

    const struct {
        const char* xml;
        Walk walked;
    } cases[] = {
        {"<e x=\"\" y=\"2\"/>", {}},
        {"<e =\"1\" y=\"2\"/>", {}},
        {"<e>x=\"1\"</e>", {}},
        {"<e  x = \"a b\"\ty=\"c>d\">", {{"x ", "a b"}, {"y", "c"}}},
        // An unquoted value is not skipped: the next name starts at it.
        {"<e x=1 y=2>", {{"x", "1 y=2"}, {"1 y", "2"}}},
        {"<e x=\"unterminated", {{"x", "unterminated"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Attributes(Top(c.xml)), c.walked) << c.xml;
}

TEST_F(DirtyXmlTest, CharacterReferencesInAttributeValues)
{
    const struct {
        const char* value;
        const char* read;
    } cases[] = {
        {"a&amp;b&#65;&#x42;&foo;", "a&bAB~foo;"},
        {"&lt;&gt;&quot;&apos;", "<>\"'"},
        {"&lt&gtx", "<>x"},
        {"&#x4a&#x6B;", "Jk"},
        {"&#321;", "A"},  // low 8 bits of 0x141
        {"&#;&#x;&", "~#;~#x;~"},
        {"&#0;after", ""},
    };
    for (const auto& c : cases) {
        IKelXmlNode* const e = Top(std::string("<e v=\"") + c.value + "\" w=\"1\"/>");
        const KelXmlAttributePair pair = e->getFirstAttribute();
        if (c.read[0] == '\0') {
            EXPECT_EQ(pair.pValue, nullptr) << c.value;
        } else {
            EXPECT_EQ(Text(pair.pValue), c.read) << c.value;
        }
    }
}

TEST_F(DirtyXmlTest, ADeclarationIsTheTopNodeWithTheDocumentInside)
{
    IKelXmlNode* const top = Top("<?xml version=\"1.0\"?><r/>");
    EXPECT_EQ(NameOf(top), "?xml");
    ASSERT_EQ(ChildCount(top), 1);
    EXPECT_EQ(NameOf(top->firstChild()), "r");
    // Declarations and comments are skipped whole as siblings.
    IKelXmlNode* const r = Top("<r><?p a/b?> <!-- <x/> --><c/></r>");
    ASSERT_EQ(ChildCount(r), 3);
    EXPECT_EQ(NameOf(r->firstChild()), "?p");
    EXPECT_EQ(NameOf(r->firstChild()->nextSibling()), "!--");
    EXPECT_EQ(NameOf(r->lastChild()), "c");
}

TEST_F(DirtyXmlTest, NamesAndValuesAreCutAt127Bytes)
{
    const std::string longName(200, 'n');
    const std::string longText(200, 't');
    const std::string longValue(200, 'v');
    IKelXmlNode* const top = Top("<" + longName + " k=\"" + longValue + "\">" + longText + "</" + longName + ">");
    EXPECT_EQ(NameOf(top), longName.substr(0, 127));
    EXPECT_EQ(ValueOf(top->firstChild()), longText.substr(0, 127));
    EXPECT_EQ(Text(top->getFirstAttribute().pValue), longValue.substr(0, 127));
    // Each read reuses its buffer.
    const char* const first = top->nodeName();
    EXPECT_EQ(top->firstChild()->nodeValue(), first);
}

TEST_F(DirtyXmlTest, TextsThatEndAnywhereGiveNodesThatReadNothingPastTheEnd)
{
    // A child at the end of the text is a text node with no value and no children.
    const char* const texts[] = {"<a>", "<a", "<", "<a><b>", "<a>hello", "x", "<a b=\"", "<a>&#x", "<!--", "<?x"};
    for (const char* text : texts) {
        IKelXmlNode* node = Top(text);
        ASSERT_NE(node, nullptr) << text;
        int depth = 0;
        while (node->firstChild() != nullptr && depth < 10) {
            node = node->firstChild();
            ++depth;
        }
        EXPECT_LT(depth, 10) << text;
        Attributes(node);
        NameOf(node);
        ValueOf(node);
    }
    IKelXmlNode* const a = Top("<a>");
    ASSERT_EQ(ChildCount(a), 1);
    EXPECT_EQ(a->firstChild()->nodeType(), 3);
    EXPECT_EQ(ValueOf(a->firstChild()), "<null>");
    EXPECT_EQ(a->firstChild()->hasChildNodes(), 0);
}

TEST_F(DirtyXmlTest, DeepNestingBuildsWithoutRecursion)
{
    // Each "/x<c/>" is a text node holding the element c and, as c's
    // sibling, the next text node: one level per six bytes, each scan short.
    constexpr int kLevels = 200000;
    std::string text;
    for (int i = 0; i < kLevels; ++i) text += "/x<c/>";
    IKelXmlNode* node = Top(text);
    int depth = 0;
    while (node->hasChildNodes()) {
        IKelXmlNode* const element = node->firstChild();
        ASSERT_EQ(NameOf(element), "c") << depth;
        node = node->lastChild();
        ++depth;
    }
    EXPECT_EQ(depth, kLevels);
    EXPECT_EQ(ValueOf(node), "<null>");
}

TEST_F(DirtyXmlTest, DeepNestingCostsTimeInProportionToTheText)
{
    // Open tags without ends, closed tags, declarations and brackets: each
    // level's siblings are scanned to the end of the text, once per level
    // unless the scans are shared. Square time would take minutes here.
    constexpr int kLevels = 100000;
    const struct {
        const char* open;
        const char* close;
    } shapes[] = {{"<a>", ""}, {"<a>", "</a>"}, {"<?", ""}, {"<!", ">"}, {"x>", "/"}};
    for (const auto& shape : shapes) {
        std::string text;
        for (int i = 0; i < kLevels; ++i) text += shape.open;
        for (int i = 0; i < kLevels; ++i) text += shape.close;
        IKelXmlNode* node = Top(text);
        int depth = 0;
        while (node->firstChild() != nullptr) {
            node = node->firstChild();
            ++depth;
        }
        EXPECT_GE(depth, kLevels - 1) << shape.open << shape.close;
    }
}

// After an unclosed start tag each "<?p?>" is the child of every one before
// it, doubling the tree at each: twenty would make a million nodes, thirty a
// billion. The tree keeps at most one node per place in the text.
TEST_F(DirtyXmlTest, UnclosedTagsSharingTheirTextDoNotMultiplyTheTree)
{
    constexpr int kDeclarations = 20;
    std::string text = "<r>";
    for (int i = 0; i < kDeclarations; ++i) text += "<?p?>";
    IKelXmlNode* const top = Top(text);
    EXPECT_EQ(ChildCount(top), kDeclarations) << "the top element keeps all of its own children";
    size_t nodes = 0;
    std::vector<IKelXmlNode*> work{top};
    while (!work.empty()) {
        IKelXmlNode* const node = work.back();
        work.pop_back();
        ++nodes;
        for (IKelXmlNode* child = node->getFirstChildNode(); child != nullptr; child = node->getNextChildNode()) {
            EXPECT_EQ(child->parentNode(), node);
            work.push_back(child);
        }
    }
    EXPECT_LE(nodes, text.size() + 1);
}

TEST(DirtyXmlIndexTest, AnswersWhatTheScannersAnswerAtEveryPosition)
{
    const char* const texts[] = {
        "<a><b/><c/></a>",
        "<r><?p a/b?> <!-- <x/> --><c/></r>",
        "<a b=\"<\"><c d='/>'/></a> <e/>",
        "<a<b</c>/>>",
        "<!<!>><?x?><a/></",
        "</a><a/></b>",
        "<a>/x<c/>/x<c/></a>",
        "<?<?<?",
        "<!<!<!>",
        "<a><a><a></a>",
        "< / > <>/<",
    };
    for (const char* text : texts) {
        DirtyXmlScan::DirtyXmlIndex index(text);
        for (const char* p = text; *p != '\0'; ++p) {
            EXPECT_EQ(index.NextChild(p), DirtyXmlScan::NextChild(p)) << text << " at " << (p - text);
            EXPECT_EQ(index.SkipElement(p), DirtyXmlScan::SkipElement(p)) << text << " at " << (p - text);
        }
    }
}

TEST_F(DirtyXmlTest, EditingDoesNothingAndTheDocumentAnswersItsFixedValues)
{
    IKelXmlNode* const a = Top("<a x=\"1\"><b/></a>");
    a->setAttribute("x", "2");
    a->setNodeName("z");
    a->setNodeValue("v");
    a->appendChild(a->firstChild());
    a->removeNode();
    a->insertBefore(a->firstChild(), nullptr);
    EXPECT_EQ(NameOf(a), "a");
    EXPECT_EQ(Attributes(a), (Walk{{"x", "1"}}));
    EXPECT_EQ(ChildCount(a), 1);
    EXPECT_EQ(a->cloneNode(1), a);
    EXPECT_EQ(a->toString(), nullptr);

    EXPECT_EQ(document.contentType(), nullptr);
    EXPECT_EQ(document.docTypeDecl(), nullptr);
    EXPECT_EQ(document.createElement("e"), nullptr);
    EXPECT_EQ(document.createTextNode("t"), nullptr);
    EXPECT_EQ(document.getBytesTotal(), 0);
    EXPECT_EQ(document.getBytesLoaded(), 0);
    EXPECT_EQ(document.isIgnoreWhite(), 1);
    EXPECT_EQ(document.isLoaded(), 1);
    EXPECT_EQ(document.status(), 1);
    EXPECT_EQ(document.nodeName(), nullptr);
    EXPECT_EQ(document.parentNode(), nullptr);
}

TEST(DirtyXmlImplTest, NoTextOrAnEmptyOneMakesAnEmptyDocument)
{
    CDirtyXmlImpl impl;
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        IKelXml* const document = impl.createNewKelXml(text);
        EXPECT_EQ(document->firstChild(), nullptr);
        EXPECT_EQ(document->hasChildNodes(), 0);
        EXPECT_EQ(document->getFirstAttribute().pKey, nullptr);
        EXPECT_EQ(document->retainNode(), nullptr);
        delete document;
    }
    IKelXml* const document = impl.createNewKelXml("<a/>");
    EXPECT_EQ(NameOf(document->firstChild()), "a");
    delete document;
}

TEST(DirtyXmlLifetimeTest, AHeldNodeOutlivesItsDocumentAndAReparse)
{
    auto* const document = new CDirtyXml();
    document->parseXml("<a><b>old</b></a>");
    IKelXmlNode* const b = document->firstChild()->firstChild()->retainNode();
    IKelXmlNode* const face = document->retainNode();

    document->parseXml("<n/>");
    EXPECT_EQ(NameOf(document->firstChild()), "n");
    EXPECT_EQ(NameOf(b), "b");
    delete document;

    EXPECT_EQ(ValueOf(b->firstChild()), "old");
    EXPECT_EQ(NameOf(b->parentNode()), "a");
    // The face held before the re-parse still shows the old tree.
    EXPECT_EQ(NameOf(face->firstChild()), "a");
    b->releaseNode();
    EXPECT_EQ(NameOf(face->firstChild()->firstChild()), "b");
    face->releaseNode();
}

}  // namespace
