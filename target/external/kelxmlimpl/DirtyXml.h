// The host's XML implementor: a read-only document model that keeps one
// copy of the source text and indexes it in place. Nodes are positions in
// that text; names and values are read on demand by the scanners
// (DirtyXmlScan.h) into two module-wide 128-byte buffers, so each answer
// lasts until the next one. Every editing operation does nothing.
//
// A parse makes one counted tree (text, nodes, and the root node that is
// the document's node face). The document holds its current tree and each
// retainNode holds one more, so node wrappers that outlive their document,
// or a re-parse, still reach live nodes.
#pragma once

#include "target/external/kel/include/kel/KelXmlInterfaces.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Names and text values are answered in the first, attribute values in the second.
extern char _DirtyXml_strRetnBuf0[128];
extern char _DirtyXml_strRetnBuf1[128];

class CDirtyXmlTree;

namespace DirtyXmlScan {
class DirtyXmlIndex;
}

enum EDirtyXmlNodeType : int32_t {
    DIRTYXML_NODE_NONE = 0,  // the document's own face: neither element nor text
    DIRTYXML_NODE_ELEMENT = 1,
    DIRTYXML_NODE_TEXT = 3,
};

class CDirtyXmlNode : public IKelXmlNode {
public:
    CDirtyXmlNode() = default;
    CDirtyXmlNode(const CDirtyXmlNode&) = delete;
    CDirtyXmlNode& operator=(const CDirtyXmlNode&) = delete;
    // Frees nothing: the tree frees all of its nodes at once.
    ~CDirtyXmlNode() override = default;

    void appendChild(IKelXmlNode*) override {}
    KelXmlAttributePair getFirstAttribute() override;
    KelXmlAttributePair getNextAttribute() override;
    void setAttribute(const char*, const char*) override {}
    IKelXmlNode* getFirstChildNode() override;
    IKelXmlNode* getNextChildNode() override;
    IKelXmlNode* cloneNode(int) override { return this; }
    IKelXmlNode* firstChild() override;
    int hasChildNodes() override { return m_iNumChildren > 0 ? 1 : 0; }
    void insertBefore(IKelXmlNode*, IKelXmlNode*) override {}
    IKelXmlNode* lastChild() override;
    IKelXmlNode* nextSibling() override;
    const char* nodeName() override;
    void setNodeName(const char*) override {}
    int nodeType() override { return m_eNodeType; }
    const char* nodeValue() override;
    void setNodeValue(const char*) override {}
    IKelXmlNode* parentNode() override { return m_pParent; }
    IKelXmlNode* previousSibling() override;
    void removeNode() override {}
    const char* toString() override { return nullptr; }
    IKelXmlNode* retainNode() override;
    void releaseNode() override;

private:
    friend class CDirtyXmlTree;

    // This node's place among its parent's children.
    int32_t IndexInParent() const;
    CDirtyXmlNode* ChildAt(int32_t index) const;

    const char* m_pXmlData = nullptr;
    EDirtyXmlNodeType m_eNodeType = DIRTYXML_NODE_NONE;
    CDirtyXmlNode* m_pParent = nullptr;
    int32_t m_iNumChildren = 0;
    int32_t m_iCurChild = 0;
    int32_t m_iCurAttrib = 0;
    CDirtyXmlNode* m_pChildArray = nullptr;
    // Where the scan for the attribute at m_iCurAttrib begins, so a walk
    // reads the tag once rather than once per attribute.
    const char* m_pCurAttribScan = nullptr;
    CDirtyXmlTree* m_pTree = nullptr;
};

// One parse: the text copy, every node, and the count of its holders.
class CDirtyXmlTree {
public:
    // Held once, by the caller. Built with a work list, not recursion, so
    // deep nesting cannot exhaust the stack.
    static CDirtyXmlTree* Parse(const char* text);

    CDirtyXmlTree(const CDirtyXmlTree&) = delete;
    CDirtyXmlTree& operator=(const CDirtyXmlTree&) = delete;

    void AddRef() { ++m_nRefs; }
    // Frees the tree with its last holder.
    void Release();
    CDirtyXmlNode* Root() { return &m_Root; }

private:
    CDirtyXmlTree() = default;
    ~CDirtyXmlTree();

    void Place(CDirtyXmlNode* node, const char* data, EDirtyXmlNodeType type, CDirtyXmlNode* parent);
    CDirtyXmlNode* NewChildren(CDirtyXmlNode* parent, int32_t count);
    // Makes at most `budget` children, taking them from it.
    void BuildChildren(CDirtyXmlNode* node, DirtyXmlScan::DirtyXmlIndex& index, std::vector<CDirtyXmlNode*>& work,
                       size_t& budget);

    char* m_pText = nullptr;
    CDirtyXmlNode m_Root;
    std::vector<CDirtyXmlNode*> m_ChildArrays;
    int32_t m_nRefs = 1;
};

// The document: its node face is its current tree's root, whose one child
// is the top node; without a text it has no tree and answers as a node
// without children.
class CDirtyXml final : public IKelXml {
public:
    CDirtyXml() = default;
    CDirtyXml(const CDirtyXml&) = delete;
    CDirtyXml& operator=(const CDirtyXml&) = delete;
    ~CDirtyXml() override;

    void appendChild(IKelXmlNode*) override {}
    KelXmlAttributePair getFirstAttribute() override { return Face()->getFirstAttribute(); }
    KelXmlAttributePair getNextAttribute() override { return Face()->getNextAttribute(); }
    void setAttribute(const char*, const char*) override {}
    IKelXmlNode* getFirstChildNode() override { return Face()->getFirstChildNode(); }
    IKelXmlNode* getNextChildNode() override { return Face()->getNextChildNode(); }
    IKelXmlNode* cloneNode(int) override { return this; }
    IKelXmlNode* firstChild() override { return Face()->firstChild(); }
    int hasChildNodes() override { return Face()->hasChildNodes(); }
    void insertBefore(IKelXmlNode*, IKelXmlNode*) override {}
    IKelXmlNode* lastChild() override { return Face()->lastChild(); }
    IKelXmlNode* nextSibling() override { return nullptr; }
    const char* nodeName() override { return nullptr; }
    void setNodeName(const char*) override {}
    int nodeType() override { return DIRTYXML_NODE_NONE; }
    const char* nodeValue() override { return nullptr; }
    void setNodeValue(const char*) override {}
    IKelXmlNode* parentNode() override { return nullptr; }
    IKelXmlNode* previousSibling() override { return nullptr; }
    void removeNode() override {}
    const char* toString() override { return nullptr; }
    // Holds the current tree through its root: a later parse or the
    // document's end leaves the holder's nodes alive.
    IKelXmlNode* retainNode() override;
    void releaseNode() override {}

    const char* contentType() override { return nullptr; }
    void setContentType(const char*) override {}
    IKelXmlNode* createElement(const char*) override { return nullptr; }
    IKelXmlNode* createTextNode(const char*) override { return nullptr; }
    const char* docTypeDecl() override { return nullptr; }
    void setDocTypeDecl(const char*) override {}
    int getBytesTotal() override { return 0; }
    int getBytesLoaded() override { return 0; }
    void setIgnoreWhite(int) override {}
    int isIgnoreWhite() override { return 1; }
    void load(const char*) override {}
    int isLoaded() override { return 1; }
    // Replaces the text and the tree; holders of the old tree keep it.
    void parseXml(const char* text) override;
    void send(const char*) override {}
    void sendAndLoad(const char*, IKelXml*) override {}
    int status() override { return 1; }

private:
    CDirtyXmlNode* Face();

    CDirtyXmlTree* m_pTree = nullptr;
    CDirtyXmlNode m_Empty;
};

class CDirtyXmlImpl final : public IKelXmlImpl {
public:
    // A document parsed from text when it is non-null and non-empty, else empty.
    IKelXml* createNewKelXml(const char* text) override;
};
