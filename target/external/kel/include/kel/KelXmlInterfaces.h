// The XML implementor as the runtime's XML classes see it: a node, a
// document (itself a node) and the factory the host installs with
// KelSetXMLImplementor. Every text an implementor answers lives in its own
// buffers until its next call. Node wrappers that scripts keep may outlive
// the document that made their node, so a node can be held: retainNode
// gives a node that answers as this one and stays valid until its
// releaseNode, whatever happens to the document meanwhile.
#pragma once

#include <cstddef>

struct KelXmlAttributePair {
    const char* pKey;
    const char* pValue;
};

class IKelXmlNode {
public:
    virtual ~IKelXmlNode() = default;
    virtual void appendChild(IKelXmlNode* node) = 0;
    // Both texts null: no attribute.
    virtual KelXmlAttributePair getFirstAttribute() = 0;
    virtual KelXmlAttributePair getNextAttribute() = 0;
    virtual void setAttribute(const char* name, const char* value) = 0;
    virtual IKelXmlNode* getFirstChildNode() = 0;
    virtual IKelXmlNode* getNextChildNode() = 0;
    virtual IKelXmlNode* cloneNode(int deep) = 0;
    virtual IKelXmlNode* firstChild() = 0;
    virtual int hasChildNodes() = 0;
    virtual void insertBefore(IKelXmlNode* node, IKelXmlNode* before) = 0;
    virtual IKelXmlNode* lastChild() = 0;
    virtual IKelXmlNode* nextSibling() = 0;
    virtual const char* nodeName() = 0;
    virtual void setNodeName(const char* name) = 0;
    virtual int nodeType() = 0;
    virtual const char* nodeValue() = 0;
    virtual void setNodeValue(const char* value) = 0;
    virtual IKelXmlNode* parentNode() = 0;
    virtual IKelXmlNode* previousSibling() = 0;
    virtual void removeNode() = 0;
    virtual const char* toString() = 0;

    // Null when there is nothing to hold (a document without a tree).
    virtual IKelXmlNode* retainNode() = 0;
    // Gives up one hold taken through retainNode on this node; the node may
    // be gone when it returns.
    virtual void releaseNode() = 0;
};

class IKelXml : public IKelXmlNode {
public:
    virtual const char* contentType() = 0;
    virtual void setContentType(const char* type) = 0;
    virtual IKelXmlNode* createElement(const char* name) = 0;
    virtual IKelXmlNode* createTextNode(const char* text) = 0;
    virtual const char* docTypeDecl() = 0;
    virtual void setDocTypeDecl(const char* decl) = 0;
    virtual int getBytesTotal() = 0;
    virtual int getBytesLoaded() = 0;
    virtual void setIgnoreWhite(int ignore) = 0;
    virtual int isIgnoreWhite() = 0;
    virtual void load(const char* url) = 0;
    virtual int isLoaded() = 0;
    virtual void parseXml(const char* text) = 0;
    virtual void send(const char* url) = 0;
    virtual void sendAndLoad(const char* url, IKelXml* target) = 0;
    virtual int status() = 0;
};

// Lives in the runtime's non-collected pool: the runtime's allocator must
// be up before the host makes its implementor.
class IKelXmlImpl {
public:
    virtual ~IKelXmlImpl() = default;
    // The caller owns the document; text may be null.
    virtual IKelXml* createNewKelXml(const char* text) = 0;

    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
};

