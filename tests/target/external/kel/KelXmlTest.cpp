// The XML and XMLNode script classes over the read-only document model,
// through script lines run as a clip's frame action: the members movies
// walk documents with, what the XML object answers itself and what falls
// through to its own members, assignments that store nothing, shared
// method objects, and wrappers that outlive their document.
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/KelXml/KelXml.h"
#include "target/external/kelxmlimpl/DirtyXml.h"
#include "tests/target/external/kel/KelScriptRunFixture.h"
#include "tools/KelAssembler/KelListingText.h"

namespace {

// The expected result is in the notation of DescribeXml: "i:1" for an integer, "s:a" for a text,
// "b:true" for a boolean, or a class name for the XML kinds.
struct XmlCase {
    std::string lines;
    const char* result;
};

class KelXmlTest : public KelScriptRunTest {
protected:
    void SetUp() override
    {
        KelScriptRunTest::SetUp();
        m_impl = new CDirtyXmlImpl();
        KelSetXMLImplementor(m_impl);
    }
    // The global is cleared before the delete, so it never points at a deleted implementor. m_impl
    // keeps its own copy of the pointer, so a test may set the global to null without losing the
    // object.
    void TearDown() override
    {
        gpKelXmlImpl = nullptr;
        delete m_impl;
        KelScriptRunTest::TearDown();
    }

    // XML objects and their parts read as their class, the rest as Describe does.
    static std::string DescribeXml(const KelValue* value)
    {
        if (value != nullptr && value->getIsDefined()) {
            switch (value->getVtblIndex()) {
                case KelVFT_XmlNode:
                    return "XMLNode";
                case KelVFT_Xml:
                    return "XML";
                case KelVFT_XmlAttributes:
                    return "attributes";
                default:
                    break;
            }
        }
        return Describe(value);
    }

    std::string RunXml(const std::string& lines) { return RunDescribed(lines, DescribeXml); }

    // Cases run in order within one test, and variables set by one case are still there for the
    // next. Several tables depend on this, so reordering their rows breaks them. The balance check
    // catches a script that leaves the stack uneven even when its result is right.
    void Check(const std::vector<XmlCase>& cases)
    {
        for (const XmlCase& c : cases) {
            EXPECT_EQ(RunXml(c.lines), c.result) << c.lines;
            EXPECT_TRUE(m_balanced) << c.lines;
        }
    }

    // Pushes the document text, the argument count 1 and the class name, the order NewObject
    // expects. The text goes through KelQuoteText because documents contain quotes of their own.
    static std::string NewXml(const std::string& text)
    {
        return " Push s:" + KelQuoteText(text) + " i:1 s:\"XML\"\n NewObject\n";
    }
    // Takes the object on top of the stack and leaves its member there, so a walk through a
    // document is written by appending one Get or At after another.
    static std::string Get(const char* member) { return std::string(" Push s:\"") + member + "\"\n GetMember\n"; }
    static std::string At(int index) { return " Push i:" + std::to_string(index) + "\n GetMember\n"; }
    static std::string Var(const char* name) { return std::string(" Push s:\"") + name + "\"\n GetVariable\n"; }
    // Leaves nothing on the stack, so it can stand in front of the lines that produce a case's
    // result.
    static std::string SetVar(const char* name, const std::string& value)
    {
        return std::string(" Push s:\"") + name + "\"\n" + value + " SetVariable\n";
    }
    // The call's result stays on the stack. A case that goes on to read something else must add a
    // Pop after it.
    static std::string Call(const std::string& receiver, const char* method, const std::vector<std::string>& arguments)
    {
        return MethodLines(receiver, method, arguments) + "\n";
    }

    // Walks all values the collector's pool knows and counts one kind, which lets a test prove
    // that an object is really gone.
    static int LiveValuesOfKind(KelVirtualFunctionTable_Indices kind)
    {
        int count = 0;
        for (KelValue* value = gpGCPoolManager->GetFirstKelValue(); value != nullptr;
             value = gpGCPoolManager->GetNextKelValue(value)) {
            if (value->getVtblIndex() == kind) ++count;
        }
        return count;
    }

    CDirtyXmlImpl* m_impl = nullptr;
};

TEST_F(KelXmlTest, MembersWalkADocumentOfElements)
{
    const std::string doc = NewXml("<a><b/><c/></a>");
    // These strings are script text, not objects: each case that uses them parses the document
    // again from the start.
    const std::string a = doc + Get("firstChild");
    Check({
        {a, "XMLNode"},
        {a + Get("nodeType"), "i:1"},
        {a + Get("nodeName"), "s:a"},
        {a + Get("nodeValue"), "s:null"},
        {a + Get("childNodes"), "[[object]|[object]]"},
        {a + Get("childNodes") + Get("length"), "i:2"},
        {a + Get("childNodes") + At(0) + Get("nextSibling") + Get("nodeName"), "s:c"},
        {a + Get("lastChild") + Get("previousSibling") + Get("nodeName"), "s:b"},
        {a + Get("lastChild") + Get("nextSibling"), "undefined"},
        {a + Get("firstChild") + Get("parentNode") + Get("nodeName"), "s:a"},
        {a + Get("firstChild") + Get("childNodes") + Get("length"), "i:0"},
        {a + Get("firstChild") + Get("firstChild"), "undefined"},
        // The document's own face: neither element nor text.
        {a + Get("parentNode") + Get("nodeType"), "i:0"},
        {a + Get("parentNode") + Get("parentNode"), "undefined"},
        {doc + Get("childNodes") + Get("length"), "i:1"},
        // Two reads, two wrappers of one node.
        {a + doc + Get("firstChild") + " StrictEquals\n", "b:false"},
    });
}

// Blanks around the text are kept, and an entity stays as written: "&lt;" is not turned into a
// sign here, unlike in attribute values.
TEST_F(KelXmlTest, TextNodesReadTheirRawTextAndNoName)
{
    const std::string text = NewXml("<a>hello</a>") + Get("firstChild") + Get("firstChild");
    Check({
        {text + Get("nodeType"), "i:3"},
        {text + Get("nodeName"), "s:null"},
        {text + Get("nodeValue"), "s:hello"},
        {NewXml("<a>  hello  </a>") + Get("firstChild") + Get("firstChild") + Get("nodeValue"), "s:  hello  "},
        {NewXml("<a>x &lt; y</a>") + Get("firstChild") + Get("firstChild") + Get("nodeValue"), "s:x &lt; y"},
    });
}

// The document object answers false even though it has a child, while the element a answers true
// for the same tree. The last cases pin the answers of methods that do no work: toString gives the
// text null on a node, and cloneNode and appendChild give undefined.
TEST_F(KelXmlTest, HasChildNodesAnswersOnlyOnXmlNodeObjects)
{
    const std::string doc = NewXml("<a><b/></a>");
    Check({
        {Call(doc, "hasChildNodes", {}), "b:false"},
        {Call(doc + Get("firstChild"), "hasChildNodes", {}), "b:true"},
        {Call(doc + Get("firstChild") + Get("firstChild"), "hasChildNodes", {}), "b:false"},
        {Call(doc + Get("firstChild"), "toString", {}), "s:null"},
        {Call(doc, "toString", {}), "undefined"},
        {Call(doc + Get("firstChild"), "cloneNode", {"b:1"}), "undefined"},
        {Call(doc + Get("firstChild"), "appendChild", {}), "undefined"},
    });
}

// The second case stores the attributes object in at, and the three after it use that same object.
// The last case decodes its value piece by piece: "&amp;" becomes an ampersand, 65 and hexadecimal
// 42 become A and B, and the ampersand of the unknown "&foo;" becomes "~" while the rest of it
// stays.
TEST_F(KelXmlTest, AttributesAreASnapshotThatAssignmentsLeaveAlone)
{
    Check({
        {NewXml("<e x=\"1\" y='2'/>") + Get("firstChild") + Get("attributes"), "attributes"},
        {SetVar("at", NewXml("<e x=\"1\" y='2'/>") + Get("firstChild") + Get("attributes")) + Var("at") + Get("x"),
         "s:1"},
        {Var("at") + Get("y"), "s:2"},
        {Var("at") + " Push s:\"x\" s:\"9\"\n SetMember\n" + Var("at") + Get("x"), "s:1"},
        {Var("at") + " Push s:\"z\" s:\"9\"\n SetMember\n" + Var("at") + Get("z"), "undefined"},
        // An empty first value ends the walk before y.
        {NewXml("<e x=\"\" y=\"2\"/>") + Get("firstChild") + Get("attributes") + Get("y"), "undefined"},
        {NewXml("<e v=\"a&amp;b&#65;&#x42;&foo;\"/>") + Get("firstChild") + Get("attributes") + Get("v"),
         "s:a&bAB~foo;"},
    });
}

// The root element is a child of the declaration, not its next sibling, so a script reaches r one
// level deeper than in a document without a declaration.
TEST_F(KelXmlTest, TheDeclarationIsTheTopNode)
{
    const std::string top = NewXml("<?xml version=\"1.0\"?><r/>") + Get("firstChild");
    Check({
        {top + Get("nodeName"), "s:?xml"},
        {top + Get("firstChild") + Get("nodeName"), "s:r"},
    });
}

TEST_F(KelXmlTest, AnEmptyDocumentLeavesFirstChildToTheObjectsOwnMembers)
{
    // A prototype member shows where an unanswered read goes.
    const std::string prototypeMember =
        Var("XML") + Get("prototype") + " Push s:\"firstChild\" s:\"from the prototype\"\n SetMember\n";
    // The first case plants the prototype member and the later ones depend on it. Creating the
    // object with no argument, with two, or with a number yields no tree, so firstChild falls
    // through to the prototype. A String object counts as text and is parsed.
    Check({
        {prototypeMember + " Push i:0 s:\"XML\"\n NewObject\n" + Get("firstChild"), "s:from the prototype"},
        {" Push i:2 i:1 i:2 s:\"XML\"\n NewObject\n" + Get("firstChild"), "s:from the prototype"},
        {" Push i:5 i:1 s:\"XML\"\n NewObject\n" + Get("firstChild"), "s:from the prototype"},
        {NewXml("") + Get("firstChild"), "s:from the prototype"},
        {NewXml("<a/>") + Get("firstChild") + Get("nodeName"), "s:a"},
        {" Push s:\"<s/>\" i:1 s:\"String\"\n NewObject\n Push i:1 s:\"XML\"\n NewObject\n" + Get("firstChild") +
             Get("nodeName"),
         "s:s"},
        // A name differing in case is no member of the class: it reaches the
        // prototype, whose names ignore case.
        {NewXml("<a/>") + Get("FirstChild"), "s:from the prototype"},
        // The XMLNode class does not answer the document's members.
        {NewXml("<a/>") + Get("firstChild") + Get("status"), "undefined"},
    });
}

TEST_F(KelXmlTest, AssignmentsStoreNothingOnXmlAndXmlNodeObjects)
{
    // x and n are set once and used by the later cases. Assigning to a name the class answers
    // leaves the old answer in place, and assigning to a new name such as tag leaves it undefined.
    Check({
        {SetVar("x", NewXml("<a/>")) + Var("x") + " Push s:\"onLoad\" i:5\n SetMember\n" + Var("x") + Get("onLoad"),
         "undefined"},
        {Var("x") + " Push s:\"firstChild\" i:5\n SetMember\n" + Var("x") + Get("firstChild"), "XMLNode"},
        {SetVar("n", Var("x") + Get("firstChild")) + Var("n") + " Push s:\"nodeName\" s:\"z\"\n SetMember\n" +
             Var("n") + Get("nodeName"),
         "s:a"},
        {Var("n") + " Push s:\"tag\" i:1\n SetMember\n" + Var("n") + Get("tag"), "undefined"},
    });
}

// The two StrictEquals cases show that a method is one shared object, even between XML and
// XMLNode. The different answers of hasChildNodes on the two classes therefore depend on the
// receiver and not on the function.
TEST_F(KelXmlTest, TheDocumentsAnswersAndItsMethodsSharedByAllObjects)
{
    const std::string doc = NewXml("<a/>");
    Check({
        {doc + Get("ignoreWhite"), "b:true"},
        {doc + Get("loaded"), "b:true"},
        {doc + Get("status"), "i:1"},
        {doc + Get("contentType"), "s:null"},
        {doc + Get("docTypeDecl"), "s:null"},
        {doc + Get("createElement"), "undefined"},
        {doc + Get("sendAndLoad"), "undefined"},
        {Call(doc, "getBytesTotal", {}), "i:0"},
        {Call(doc, "load", {"s:\"file.xml\""}), "undefined"},
        {doc + Get("load") + NewXml("<b/>") + Get("load") + " StrictEquals\n", "b:true"},
        {doc + Get("firstChild") + Get("hasChildNodes") + doc + Get("hasChildNodes") + " StrictEquals\n", "b:true"},
    });
}

TEST_F(KelXmlTest, ParseXmlReplacesTheTreeOnlyForATextArgument)
{
    // x starts with an element a, so reading n proves that the first call replaced the tree. The
    // next two calls pass a number and no argument at all, and n must still be there afterwards.
    Check({
        {SetVar("x", NewXml("<a/>")) + Call(Var("x"), "parseXml", {"s:\"<n/>\""}) + " Pop\n" + Var("x") +
             Get("firstChild") + Get("nodeName"),
         "s:n"},
        {Call(Var("x"), "parseXml", {"i:3"}) + " Pop\n" + Var("x") + Get("firstChild") + Get("nodeName"), "s:n"},
        {Call(Var("x"), "parseXml", {}) + " Pop\n" + Var("x") + Get("firstChild") + Get("nodeName"), "s:n"},
    });
}

TEST_F(KelXmlTest, WrappersKeepTheirTreeAfterTheDocumentIsReleasedOrReparsed)
{
    // Wrappers for an inner element, the top element and the document's own node are taken before
    // the reparse, the attributes of the old top element after it. Overwriting x with a text then
    // takes away the variable's hold on the XML object.
    Check({
        {SetVar("x", NewXml("<a k=\"v\"><b>old</b></a>")) + SetVar("b", Var("x") + Get("firstChild") + Get("firstChild")) +
             SetVar("top", Var("x") + Get("firstChild")) + SetVar("face", Var("top") + Get("parentNode")) +
             Call(Var("x"), "parseXml", {"s:\"<n/>\""}) + " Pop\n" + Var("x") + Get("firstChild") + Get("nodeName"),
         "s:n"},
        {SetVar("at", Var("top") + Get("attributes")) + SetVar("x", " Push s:\"gone\"\n") + Var("b") +
             Get("nodeName"),
         "s:b"},
    });
    // Pending releases are carried out first, then the collector removes what can no longer be
    // reached.
    gpValuesToRelease->ReleaseValues();
    KelGC::CleanUnreachable();
    // Stops the test here if the object is still alive, since the reads below would then say
    // nothing about wrappers outliving it.
    ASSERT_EQ(LiveValuesOfKind(KelVFT_Xml), 0) << "the XML object should be gone";
    // From b the old tree can still be walked down to its text and up to its parent, so a wrapper
    // keeps the whole tree and not just its own node.
    Check({
        {Var("b") + Get("nodeName"), "s:b"},
        {Var("b") + Get("firstChild") + Get("nodeValue"), "s:old"},
        {Var("b") + Get("parentNode") + Get("nodeName"), "s:a"},
        {Var("face") + Get("firstChild") + Get("nodeName"), "s:a"},
        {Var("at") + Get("k"), "s:v"},
        {Var("at") + " Push s:\"k\" s:\"w\"\n SetMember\n" + Var("at") + Get("k"), "s:v"},
    });
}

TEST_F(KelXmlTest, WithoutAnImplementorTheObjectHasNoDocument)
{
    KelSetXMLImplementor(nullptr);
    EXPECT_EQ(gpKelXmlImpl, m_impl) << "a null implementor keeps the one installed";
    // The setter ignores null, as the check above shows, so the global has to be cleared directly.
    gpKelXmlImpl = nullptr;
    const std::string doc = NewXml("<a/>");
    // Without a document the answers turn into their empty forms: loaded and ignoreWhite are false
    // and status is 0, where a parsed document gives true, true and 1. Reading attributes still
    // gives an attributes object.
    Check({
        {doc + Get("firstChild"), "undefined"},
        {doc + Get("contentType"), "s:null"},
        {doc + Get("ignoreWhite"), "b:false"},
        {doc + Get("loaded"), "b:false"},
        {doc + Get("status"), "i:0"},
        {doc + Get("nodeName"), "s:null"},
        {doc + Get("attributes"), "attributes"},
        {Call(doc, "getBytesLoaded", {}), "i:0"},
        {Call(doc, "parseXml", {"s:\"<a/>\""}), "undefined"},
    });
}

}  // namespace
