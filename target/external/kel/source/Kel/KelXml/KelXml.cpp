/*
 * Exposes the host's XML implementation to scripts as node, document and attribute objects. A
 * member lookup turns the name into an id through one shared index, then answers with a freshly
 * made value or a cached native method. Node and attribute wrappers hold a reference on their host
 * node, whereas a KelXml owns its document and deletes it. The host may supply no XML
 * implementation, so a document pointer can be null and the lookups and methods fall back to
 * undefined, false, 0 or the text "null".
 */
#include "target/external/kel/source/Kel/KelXml/KelXml.h"

#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/include/kel/KelXmlInterfaces.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelObject/KelMemberIndex.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/string/KelString.h"

#include <iterator>

namespace {

// The numbering carries meaning: ids below kContentType (100) belong to nodes and the rest to
// documents. KelXml::objectMemberLookup branches on that border, so a new id must go on the
// correct side.
enum XmlMemberId : int32_t {
    kAppendChild = 1,
    kAttributes = 2,
    kChildNodes = 3,
    kCloneNode = 4,
    kFirstChild = 5,
    kHasChildNodes = 6,
    kInsertBefore = 7,
    kLastChild = 8,
    kNextSibling = 9,
    kNodeName = 10,
    kNodeType = 11,
    kNodeValue = 12,
    kParentNode = 13,
    kPreviousSibling = 14,
    kRemoveNode = 15,
    kToString = 16,
    kContentType = 100,
    kCreateElement = 101,
    kCreateTextNode = 102,
    kDocTypeDecl = 103,
    kGetBytesTotal = 104,
    kGetBytesLoaded = 105,
    kIgnoreWhite = 106,
    kLoad = 107,
    kLoaded = 108,
    kParseXml = 109,
    kSend = 110,
    kSendAndLoad = 111,
    kStatus = 112,
};

// Both lookups share this table, so finding a name here does not mean that the object answers it.
// Looking up "load" on a plain node finds id 107, matches no node method and ends as null.
constexpr KelMemberIndexEntry kXmlMembers[] = {
    {"appendChild", kAppendChild},
    {"attributes", kAttributes},
    {"childNodes", kChildNodes},
    {"cloneNode", kCloneNode},
    {"firstChild", kFirstChild},
    {"hasChildNodes", kHasChildNodes},
    {"insertBefore", kInsertBefore},
    {"lastChild", kLastChild},
    {"nextSibling", kNextSibling},
    {"nodeName", kNodeName},
    {"nodeType", kNodeType},
    {"nodeValue", kNodeValue},
    {"parentNode", kParentNode},
    {"previousSibling", kPreviousSibling},
    {"removeNode", kRemoveNode},
    {"toString", kToString},
    {"contentType", kContentType},
    {"createElement", kCreateElement},
    {"createTextNode", kCreateTextNode},
    {"docTypeDecl", kDocTypeDecl},
    {"getBytesTotal", kGetBytesTotal},
    {"getBytesLoaded", kGetBytesLoaded},
    {"ignoreWhite", kIgnoreWhite},
    {"load", kLoad},
    {"loaded", kLoaded},
    {"parseXml", kParseXml},
    {"send", kSend},
    {"sendAndLoad", kSendAndLoad},
    {"status", kStatus},
};
constexpr KelMemberIndex XmlMemberIndex{kXmlMembers};

struct CachedMethod {
    int32_t id;
    KelNativeFunction::Entry entry;
};

// In cache-slot order, which is also the order CleanNativeFunctions releases them in.
constexpr CachedMethod kXmlNodeMethods[] = {
    {kAppendChild, KelXmlNode_appendChild},   {kCloneNode, KelXmlNode_cloneNode},
    {kHasChildNodes, KelXmlNode_hasChildNodes}, {kInsertBefore, KelXmlNode_insertBefore},
    {kRemoveNode, KelXmlNode_removeNode},     {kToString, KelXmlNode_toString},
};
constexpr CachedMethod kXmlMethods[] = {
    {kGetBytesTotal, KelXml_getBytesTotal},
    {kGetBytesLoaded, KelXml_getBytesLoaded},
    {kLoad, KelXml_load},
    {kParseXml, KelXml_parseXml},
};

// The array lengths set the cache sizes, so a slot found by CachedMethodOf fits its cache.
constinit KelNativeMethods<std::size(kXmlNodeMethods)> gXmlNodeMethods{KelNativeClass_XmlNode};
constinit KelNativeMethods<std::size(kXmlMethods)> gXmlMethods{KelNativeClass_Xml};

template <size_t N, int M>
KelValue* CachedMethodOf(const CachedMethod (&methods)[N], KelNativeMethods<M>& cache, int32_t id)
{
    // The position in the method array is the cache slot: kToString is the sixth node method and
    // so uses slot 5. An id without an entry falls through to null, which the lookups pass on as
    // not found.
    for (size_t slot = 0; slot < N; ++slot) {
        if (methods[slot].id == id) return cache.Get(static_cast<int>(slot), methods[slot].entry);
    }
    return nullptr;
}

const KelMemberIndexEntry* FindMember(const OvStringC* name)
{
    return XmlMemberIndex.in_word_set(name->c_str(), name->GetLength());
}

// Takes the wrapper's own reference on the node; Drop gives it back. Null passes through, so a
// wrapper may stand for no node.
IKelXmlNode* Hold(IKelXmlNode* node)
{
    return node != nullptr ? node->retainNode() : nullptr;
}

// The field is cleared before the release, so the destructor running after PreDestroy finds null
// and does not release a second time.
void Drop(IKelXmlNode*& node)
{
    if (node == nullptr) return;
    IKelXmlNode* const held = node;
    node = nullptr;
    held->releaseNode();
}

// Missing text becomes the four-letter string "null" rather than the undefined value, so scripts
// get a string either way. An empty text stays empty.
KelValue* NullableText(const char* text)
{
    return KelString::Create(text != nullptr ? text : "null");
}

// Each call makes a new wrapper, so reading firstChild twice gives two script objects around the
// same host node.
KelValue* WrapperOf(IKelXmlNode* node)
{
    if (node == nullptr) return gpUndefinedValue;
    return new KelXmlNode(KelVFT_XmlNode, node);
}

// The array is a snapshot: children added to the node later do not appear in it. The node itself
// keeps the position of the walk, so nothing inside the loop may start another walk over the same
// node. Three children land at indexes 0, 1 and 2, and a childless node gives an empty array.
KelValue* ChildNodesOf(IKelXmlNode* node)
{
    auto* const array = new KelArray();
    int32_t index = 0;
    for (IKelXmlNode* child = node->getFirstChildNode(); child != nullptr; child = node->getNextChildNode()) {
        array->set(index++, WrapperOf(child));
    }
    return array;
}

KelValue* Argument(int i)
{
    return gKelActionInterpreter.stackAt(i);
}

// A script can call a method on an arbitrary receiver, so the kind is tested before the downcast.
// Null covers both a wrong receiver and a KelXml without a document.
IKelXml* DocumentOf(KelValue* thisValue)
{
    if (thisValue == nullptr || !thisValue->isXml()) return nullptr;
    return static_cast<KelXml*>(thisValue)->Document();
}

// Without a host implementation the result is null, and the KelXml lives on without a document. A
// source that is absent or not a string still creates a document, with null passed as its text.
IKelXml* MakeDocument(const KelValue* source)
{
    if (gpKelXmlImpl == nullptr) return nullptr;
    if (source == nullptr || !source->isString()) return gpKelXmlImpl->createNewKelXml(nullptr);
    OvStringC text;
    source->toString(text);
    return gpKelXmlImpl->createNewKelXml(text.c_str());
}

// The text of argument 0 for load and parseXml, or null when the call
// does not reach the document.
IKelXml* DocumentForText(KelValue* thisValue, int nArgs, OvStringC* text)
{
    // The count is tested before the stack is read, because with no arguments stack entry 0 does
    // not belong to this call.
    if (nArgs <= 0) return nullptr;
    IKelXml* const document = DocumentOf(thisValue);
    KelValue* const argument = Argument(0);
    if (document == nullptr || !argument->isString()) return nullptr;
    argument->toString(*text);
    return document;
}

}  // namespace

// ---- XMLNode

KelXmlNode::KelXmlNode(KelVirtualFunctionTable_Indices kind, IKelXmlNode* node)
    : KelObject(kind, 8), pIXmlNode(Hold(node))
{
}

// Stores the pointer without Hold: the document was just created for this object, and KelXml ends
// it with delete instead of releaseNode.
KelXmlNode::KelXmlNode(OwnedDocument, IKelXmlNode* document) : KelObject(KelVFT_Xml, 8), pIXmlNode(document) {}

KelXmlNode::~KelXmlNode()
{
    Drop(pIXmlNode);
}

void KelXmlNode::PreDestroy()
{
    Drop(pIXmlNode);
    KelObject::PreDestroy();
}

// Null means the name is unknown or has no answer on a node. A known member without a value, such
// as firstChild on a childless node, comes back as the undefined value instead.
KelValue* KelXmlNode::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    if (target == nullptr) return nullptr;
    const KelMemberIndexEntry* const member = FindMember(name);
    return member != nullptr ? NodeMemberById(member->id) : nullptr;
}

KelValue* KelXmlNode::NodeMemberById(int32_t id) const
{
    IKelXmlNode* const node = pIXmlNode;
    switch (id) {
        // The one member here that builds its object even without a node; KelXmlAttributes accepts
        // null and stays empty.
        case kAttributes:
            return new KelXmlAttributes(node);
        case kChildNodes:
            return node != nullptr ? ChildNodesOf(node) : gpUndefinedValue;
        case kFirstChild:
            return node != nullptr ? WrapperOf(node->firstChild()) : gpUndefinedValue;
        case kLastChild:
            return node != nullptr ? WrapperOf(node->lastChild()) : gpUndefinedValue;
        case kNextSibling:
            return node != nullptr ? WrapperOf(node->nextSibling()) : gpUndefinedValue;
        case kPreviousSibling:
            return node != nullptr ? WrapperOf(node->previousSibling()) : gpUndefinedValue;
        case kParentNode:
            return node != nullptr ? WrapperOf(node->parentNode()) : gpUndefinedValue;
        case kNodeName:
            return NullableText(node != nullptr ? node->nodeName() : nullptr);
        case kNodeValue:
            return NullableText(node != nullptr ? node->nodeValue() : nullptr);
        case kNodeType:
            if (node == nullptr) return gpUndefinedValue;
            return KelInteger::Create(node->nodeType());
        default:
            return CachedMethodOf(kXmlNodeMethods, gXmlNodeMethods, id);
    }
}

int KelXmlNode::objectMemberSet(KelValue*, const OvStringC* name, KelValue* value)
{
    // KelXml inherits this setter, and the exact kind test keeps writes on a document object from
    // reaching the host. Ignored writes also return 1, so the caller cannot tell them from
    // successful ones.
    if (getVtblIndex() != KelVFT_XmlNode || pIXmlNode == nullptr || value == nullptr || !value->isString()) return 1;
    OvStringC text;
    value->toString(text);
    // The two writable names are compared without regard to case and do not go through the member
    // index. Other names change nothing on the node.
    if (name->EqualNoCase("NodeName")) pIXmlNode->setNodeName(text.c_str());
    if (name->EqualNoCase("NodeValue")) pIXmlNode->setNodeValue(text.c_str());
    return 1;
}

void KelXmlNode::CleanNativeFunctions()
{
    gXmlNodeMethods.Clean();
}

// ---- XML

KelXml::KelXml(const KelValue* source) : KelXmlNode(OwnedDocument{}, MakeDocument(source)) {}

// The pointer must be null before the base destructor runs, since ~KelXmlNode would otherwise call
// releaseNode on the deleted document. If PreDestroy ran earlier, this deletes null, which does
// nothing.
KelXml::~KelXml()
{
    delete Document();
    pIXmlNode = nullptr;
}

// Goes straight to KelObject::PreDestroy, as there is no node reference left for
// KelXmlNode::PreDestroy to drop.
void KelXml::PreDestroy()
{
    delete Document();
    pIXmlNode = nullptr;
    KelObject::PreDestroy();
}

// The downcast holds because a KelXml gets its pointer from MakeDocument, which returns an IKelXml
// or null.
IKelXml* KelXml::Document() const
{
    return static_cast<IKelXml*>(pIXmlNode);
}

KelValue* KelXml::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    if (target == nullptr) return nullptr;
    const KelMemberIndexEntry* const member = FindMember(name);
    if (member == nullptr) return nullptr;
    // Node members come first, with one difference from a plain node: an undefined result is
    // reported as null, that is, not found. So firstChild (id 5) on a document without children
    // gives null here, where KelXmlNode gives undefined.
    if (member->id < kContentType) {
        KelValue* const value = NodeMemberById(member->id);
        return value != nullptr && value->getIsDefined() ? value : nullptr;
    }
    IKelXml* const document = Document();
    switch (member->id) {
        case kContentType:
            return NullableText(document != nullptr ? document->contentType() : nullptr);
        case kDocTypeDecl:
            return NullableText(document != nullptr ? document->docTypeDecl() : nullptr);
        // Without a document: false, false and 0.
        case kIgnoreWhite:
            return KelBoolean::Create(document != nullptr && document->isIgnoreWhite() != 0);
        case kLoaded:
            return KelBoolean::Create(document != nullptr && document->isLoaded() != 0);
        case kStatus:
            return KelInteger::Create(document != nullptr ? document->status() : 0);
        default:
            return CachedMethodOf(kXmlMethods, gXmlMethods, member->id);
    }
}

void KelXml::CleanNativeFunctions()
{
    gXmlMethods.Clean();
}

// ---- attributes

KelXmlAttributes::KelXmlAttributes(IKelXmlNode* node) : KelObject(KelVFT_XmlAttributes, 8), pIXmlNode(Hold(node))
{
    if (pIXmlNode == nullptr) return;
    // Copies the attributes into this object's own members, so later changes to the node do not
    // show up here. The walk ends at the first pair whose key or value is null.
    for (KelXmlAttributePair pair = pIXmlNode->getFirstAttribute(); pair.pKey != nullptr && pair.pValue != nullptr;
         pair = pIXmlNode->getNextAttribute()) {
        const OvStringC key(pair.pKey);
        Set(&key, KelString::Create(pair.pValue));
    }
}

KelXmlAttributes::~KelXmlAttributes()
{
    Drop(pIXmlNode);
}

void KelXmlAttributes::PreDestroy()
{
    Drop(pIXmlNode);
    KelObject::PreDestroy();
}

// The write goes to the host node; the members copied by the constructor are not touched here.
// Values that are not strings are ignored, and the answer is 1 in every case.
int KelXmlAttributes::objectMemberSet(KelValue*, const OvStringC* name, KelValue* value)
{
    if (getVtblIndex() != KelVFT_XmlAttributes || pIXmlNode == nullptr || value == nullptr || !value->isString()) {
        return 1;
    }
    OvStringC text;
    value->toString(text);
    pIXmlNode->setAttribute(name->c_str(), text.c_str());
    return 1;
}

// ---- methods

KelValue* KelXmlNode_appendChild(KelValue*, int)
{
    return gpUndefinedValue;
}

KelValue* KelXmlNode_cloneNode(KelValue*, int)
{
    return gpUndefinedValue;
}

KelValue* KelXmlNode_insertBefore(KelValue*, int)
{
    return gpUndefinedValue;
}

KelValue* KelXmlNode_removeNode(KelValue*, int)
{
    return gpUndefinedValue;
}

// Only an XMLNode object answers: on the XML object itself it is false.
KelValue* KelXmlNode_hasChildNodes(KelValue* thisValue, int)
{
    if (thisValue == nullptr || !thisValue->isXmlNode()) return KelBoolean::Create(false);
    IKelXmlNode* const node = static_cast<KelXmlNode*>(thisValue)->pIXmlNode;
    return KelBoolean::Create(node != nullptr && node->hasChildNodes() != 0);
}

KelValue* KelXmlNode_toString(KelValue* thisValue, int)
{
    // A receiver that is not an XMLNode gets undefined, while a wrapper without a node gets the
    // string "null".
    if (thisValue == nullptr || !thisValue->isXmlNode()) return gpUndefinedValue;
    IKelXmlNode* const node = static_cast<KelXmlNode*>(thisValue)->pIXmlNode;
    return NullableText(node != nullptr ? node->toString() : nullptr);
}

KelValue* KelXml_getBytesTotal(KelValue* thisValue, int)
{
    IKelXml* const document = DocumentOf(thisValue);
    // A wrong receiver and a missing document both give 0, so a script cannot tell them from a
    // document that reports 0 bytes.
    return KelInteger::Create(document != nullptr ? document->getBytesTotal() : 0);
}

KelValue* KelXml_getBytesLoaded(KelValue* thisValue, int)
{
    IKelXml* const document = DocumentOf(thisValue);
    return KelInteger::Create(document != nullptr ? document->getBytesLoaded() : 0);
}

KelValue* KelXml_load(KelValue* thisValue, int nArgs)
{
    OvStringC text;
    // The text is declared outside the condition because DocumentForText fills it and the call
    // then reads its buffer. The script gets undefined whether or not the document was reached.
    if (IKelXml* const document = DocumentForText(thisValue, nArgs, &text)) document->load(text.c_str());
    return gpUndefinedValue;
}

KelValue* KelXml_parseXml(KelValue* thisValue, int nArgs)
{
    OvStringC text;
    if (IKelXml* const document = DocumentForText(thisValue, nArgs, &text)) document->parseXml(text.c_str());
    return gpUndefinedValue;
}
