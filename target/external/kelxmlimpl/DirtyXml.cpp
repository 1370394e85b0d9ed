/*
 * Builds and walks a tree of nodes that point into a private copy of the XML text. Parse copies
 * the text, places a root with one top node, and then takes nodes from a work list, finding each
 * one's children through a DirtyXmlIndex until the list is empty. Navigation afterwards uses only
 * the child arrays, while names, values and attributes are read from the text when asked for. The
 * tree is freed as a whole when its holder count falls to 0.
 */
#include "target/external/kelxmlimpl/DirtyXml.h"

#include "target/external/kelxmlimpl/DirtyXmlScan.h"

#include <cstring>

// The readers write at most kMaxText characters and then a zero, so kMaxText must stay below the
// size of these buffers.
char _DirtyXml_strRetnBuf0[128];
char _DirtyXml_strRetnBuf1[128];

namespace {

constexpr KelXmlAttributePair kNoAttribute{nullptr, nullptr};

const char* NullWhenEmpty(const char* text)
{
    return text[0] == '\0' ? nullptr : text;
}

// Anything but "<" counts as text, including the terminating zero.
EDirtyXmlNodeType TypeAt(const char* position)
{
    return *position == '<' ? DIRTYXML_NODE_ELEMENT : DIRTYXML_NODE_TEXT;
}

}  // namespace

// ---- nodes

int32_t CDirtyXmlNode::IndexInParent() const
{
    return static_cast<int32_t>(this - m_pParent->m_pChildArray);
}

CDirtyXmlNode* CDirtyXmlNode::ChildAt(int32_t index) const
{
    // The range check carries the navigation methods: lastChild asks for -1 on a node without
    // children, and the sibling methods ask for one place past either end.
    if (index < 0 || index >= m_iNumChildren) return nullptr;
    return &m_pChildArray[index];
}

IKelXmlNode* CDirtyXmlNode::firstChild()
{
    return ChildAt(0);
}

IKelXmlNode* CDirtyXmlNode::lastChild()
{
    return ChildAt(m_iNumChildren - 1);
}

IKelXmlNode* CDirtyXmlNode::nextSibling()
{
    if (m_pParent == nullptr) return nullptr;
    return m_pParent->ChildAt(IndexInParent() + 1);
}

IKelXmlNode* CDirtyXmlNode::previousSibling()
{
    if (m_pParent == nullptr) return nullptr;
    return m_pParent->ChildAt(IndexInParent() - 1);
}

// The cursor lives in the node, so two walks over the children of the same node disturb each
// other. At the end it stays put, and further calls keep answering null.
IKelXmlNode* CDirtyXmlNode::getFirstChildNode()
{
    m_iCurChild = 0;
    return getNextChildNode();
}

IKelXmlNode* CDirtyXmlNode::getNextChildNode()
{
    CDirtyXmlNode* const child = ChildAt(m_iCurChild);
    if (child != nullptr) ++m_iCurChild;
    return child;
}

const char* CDirtyXmlNode::nodeName()
{
    if (m_eNodeType != DIRTYXML_NODE_ELEMENT) return nullptr;
    DirtyXmlScan::ReadName(m_pXmlData, _DirtyXml_strRetnBuf0);
    return NullWhenEmpty(_DirtyXml_strRetnBuf0);
}

const char* CDirtyXmlNode::nodeValue()
{
    if (m_eNodeType != DIRTYXML_NODE_TEXT) return nullptr;
    DirtyXmlScan::ReadText(m_pXmlData, _DirtyXml_strRetnBuf0);
    return NullWhenEmpty(_DirtyXml_strRetnBuf0);
}

KelXmlAttributePair CDirtyXmlNode::getFirstAttribute()
{
    m_iCurAttrib = 0;
    m_pCurAttribScan = m_pXmlData != nullptr ? DirtyXmlScan::FirstAttributeScan(m_pXmlData) : nullptr;
    return getNextAttribute();
}

KelXmlAttributePair CDirtyXmlNode::getNextAttribute()
{
    if (m_pCurAttribScan == nullptr) return kNoAttribute;
    const char* next = nullptr;
    const char* const start = DirtyXmlScan::NextAttribute(m_pCurAttribScan, &next);
    if (start == nullptr) return kNoAttribute;
    DirtyXmlScan::ReadAttributeName(start, _DirtyXml_strRetnBuf0);
    DirtyXmlScan::ReadAttributeValue(start, _DirtyXml_strRetnBuf1);
    // An empty name or value ends the walk. The scan position is not advanced, so asking again
    // gives the same answer.
    if (_DirtyXml_strRetnBuf0[0] == '\0' || _DirtyXml_strRetnBuf1[0] == '\0') return kNoAttribute;
    ++m_iCurAttrib;
    m_pCurAttribScan = next;
    return {_DirtyXml_strRetnBuf0, _DirtyXml_strRetnBuf1};
}

IKelXmlNode* CDirtyXmlNode::retainNode()
{
    if (m_pTree != nullptr) m_pTree->AddRef();
    return this;
}

// The count belongs to the tree, not the node: the last release frees this node with all the
// others, so it must not be touched afterwards.
void CDirtyXmlNode::releaseNode()
{
    if (m_pTree != nullptr) m_pTree->Release();
}

// ---- trees

CDirtyXmlTree* CDirtyXmlTree::Parse(const char* text)
{
    if (text == nullptr) text = "";
    auto* const tree = new CDirtyXmlTree();
    const size_t length = std::strlen(text);
    tree->m_pText = new char[length + 1];
    std::memcpy(tree->m_pText, text, length + 1);

    // The root and the top node stand at the same place in the text. The root's type keeps it from
    // answering a name, but it reads attributes from the first tag just as the top node does.
    tree->Place(&tree->m_Root, tree->m_pText, DIRTYXML_NODE_NONE, nullptr);
    CDirtyXmlNode* const top = tree->NewChildren(&tree->m_Root, 1);
    tree->Place(top, tree->m_pText, TypeAt(tree->m_pText), &tree->m_Root);

    DirtyXmlScan::DirtyXmlIndex index(tree->m_pText);
    // A node stands at a byte of the text or at its end, and in a well-formed
    // text no two nodes share a place. Unclosed tags make the same text the
    // child of several elements, doubling the tree at each: a hundred bytes
    // could ask for a billion nodes. Past one node per place, the nodes still
    // waiting are built without children.
    size_t budget = length;
    std::vector<CDirtyXmlNode*> work{top};
    while (!work.empty()) {
        CDirtyXmlNode* const node = work.back();
        work.pop_back();
        tree->BuildChildren(node, index, work, budget);
    }
    return tree;
}

CDirtyXmlTree::~CDirtyXmlTree()
{
    for (CDirtyXmlNode* children : m_ChildArrays) delete[] children;
    delete[] m_pText;
}

void CDirtyXmlTree::Release()
{
    if (--m_nRefs == 0) delete this;
}

void CDirtyXmlTree::Place(CDirtyXmlNode* node, const char* data, EDirtyXmlNodeType type, CDirtyXmlNode* parent)
{
    node->m_pXmlData = data;
    node->m_eNodeType = type;
    node->m_pParent = parent;
    // The link back to the tree is not counted; if it were, the tree would hold itself and never
    // be freed.
    node->m_pTree = this;
}

CDirtyXmlNode* CDirtyXmlTree::NewChildren(CDirtyXmlNode* parent, int32_t count)
{
    auto* const children = new CDirtyXmlNode[static_cast<size_t>(count)];
    m_ChildArrays.push_back(children);
    parent->m_pChildArray = children;
    parent->m_iNumChildren = count;
    return children;
}

// An element has either element children or one text child: text between
// elements is not represented.
void CDirtyXmlTree::BuildChildren(CDirtyXmlNode* node, DirtyXmlScan::DirtyXmlIndex& index,
                                  std::vector<CDirtyXmlNode*>& work, size_t& budget)
{
    const char* const p = node->m_pXmlData;
    std::vector<const char*> positions;
    if (const char* const first = index.NextChild(p)) {
        // In "<a><b/><c/></a>" the children of a are found at 3 and 7; the next step lands on
        // "</a>" at 11, which ends the list. The size test also keeps the subtraction from budget
        // below from wrapping.
        for (const char* s = first; s != nullptr && positions.size() < budget; s = index.SkipElement(s)) {
            if (s[0] == '<' && s[1] == '/') break;
            positions.push_back(s);
        }
    } else if (budget > 0 && DirtyXmlScan::HasContent(p)) {
        // The text child begins right after the tag's ">": for "<a>hi</a>" that is position 3.
        positions.push_back(DirtyXmlScan::AfterFirstClose(p));
    }
    if (positions.empty()) return;
    budget -= positions.size();

    CDirtyXmlNode* const children = NewChildren(node, static_cast<int32_t>(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i) {
        Place(&children[i], positions[i], TypeAt(positions[i]), node);
        // These pointers stay good while the work goes on, because a child array never moves or
        // grows once made.
        work.push_back(&children[i]);
    }
}

// ---- documents

CDirtyXml::~CDirtyXml()
{
    if (m_pTree != nullptr) m_pTree->Release();
}

CDirtyXmlNode* CDirtyXml::Face()
{
    return m_pTree != nullptr ? m_pTree->Root() : &m_Empty;
}

void CDirtyXml::parseXml(const char* text)
{
    CDirtyXmlTree* const old = m_pTree;
    // The new tree is in place before the old one is let go. A null text still gives a tree, with
    // one empty text node at the top, unlike a document that was never parsed.
    m_pTree = CDirtyXmlTree::Parse(text);
    if (old != nullptr) old->Release();
}

IKelXmlNode* CDirtyXml::retainNode()
{
    // The holder must release the node answered here, not the document, whose own releaseNode does
    // nothing.
    return m_pTree != nullptr ? m_pTree->Root()->retainNode() : nullptr;
}

IKelXml* CDirtyXmlImpl::createNewKelXml(const char* text)
{
    auto* const document = new CDirtyXml();
    if (text != nullptr && text[0] != '\0') document->parseXml(text);
    return document;
}
