// The script classes XML and XMLNode, and the attributes snapshot of one
// element. None parses XML: each wraps a node of the implementor the host
// installed (gpKelXmlImpl) and answers from it. A KelXml owns its document;
// a KelXmlNode or KelXmlAttributes made by a member read holds its node's
// tree through the implementor, so it stays sound after the document is
// gone or re-parsed. Member names resolve through one exact index shared by
// both classes; the methods are cached native functions.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

class IKelXml;
class IKelXmlNode;

class KelXmlNode : public KelObject {
public:
    // Holds node (null allowed) until PreDestroy.
    KelXmlNode(KelVirtualFunctionTable_Indices kind, IKelXmlNode* node);
    ~KelXmlNode() override;

    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;
    // Always handled: no assignment creates or changes a member.
    int objectMemberSet(KelValue* target, const OvStringC* name, KelValue* value) override;
    void PreDestroy() override;

    static void CleanNativeFunctions();

    IKelXmlNode* pIXmlNode;

protected:
    struct OwnedDocument {};
    // For KelXml: takes the document without holding it.
    KelXmlNode(OwnedDocument, IKelXmlNode* document);

    // The XMLNode member read by member id; null for "none".
    KelValue* NodeMemberById(int32_t id) const;
};

class KelXml final : public KelXmlNode {
public:
    // The document is made from source when it is a string, else empty; it
    // stays null when no implementor is installed or it makes none.
    explicit KelXml(const KelValue* source);
    ~KelXml() override;

    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;
    void PreDestroy() override;

    IKelXml* Document() const;

    static void CleanNativeFunctions();
};

class KelXmlAttributes final : public KelObject {
public:
    // Holds node (null allowed) until PreDestroy, and stores each of its
    // attributes as a string member.
    explicit KelXmlAttributes(IKelXmlNode* node);
    ~KelXmlAttributes() override;

    // Always handled: the members stored at construction stay as they were.
    int objectMemberSet(KelValue* target, const OvStringC* name, KelValue* value) override;
    void PreDestroy() override;

    IKelXmlNode* pIXmlNode;
};

KelValue* KelXmlNode_appendChild(KelValue* thisValue, int nArgs);
KelValue* KelXmlNode_cloneNode(KelValue* thisValue, int nArgs);
KelValue* KelXmlNode_hasChildNodes(KelValue* thisValue, int nArgs);
KelValue* KelXmlNode_insertBefore(KelValue* thisValue, int nArgs);
KelValue* KelXmlNode_removeNode(KelValue* thisValue, int nArgs);
KelValue* KelXmlNode_toString(KelValue* thisValue, int nArgs);
KelValue* KelXml_getBytesTotal(KelValue* thisValue, int nArgs);
KelValue* KelXml_getBytesLoaded(KelValue* thisValue, int nArgs);
KelValue* KelXml_load(KelValue* thisValue, int nArgs);
KelValue* KelXml_parseXml(KelValue* thisValue, int nArgs);
