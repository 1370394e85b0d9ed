// Runs a few listing lines as one frame action and reports the value they
// leave: the lines push operands and apply one operator. A sentinel text
// pushed first must be the entry right under the result afterwards, so an
// operator that takes more or fewer operands than it should shows.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "tests/target/external/kel/KelListingFixture.h"

#include <initializer_list>
#include <ostream>
#include <string>

struct KelExpressionResult {
    KelVirtualFunctionTable_Indices kind = KelVFT_xxx;
    std::string text;
    // The sentinel was the entry under the result.
    bool balanced = false;
};

inline std::ostream& operator<<(std::ostream& out, const KelExpressionResult& result)
{
    return out << "kind " << result.kind << " \"" << result.text << '"' << (result.balanced ? "" : " (unbalanced)");
}

// One row of a table of expressions: the lines, the version they run
// under, and the kind and text of the value they leave.
struct KelExpressionCase {
    const char* lines;
    KelVirtualFunctionTable_Indices kind;
    const char* text;
    int32_t version = 6;
};

namespace KelResultKinds {
constexpr auto kInt = KelVFT_Integer;
constexpr auto kFloat = KelVFT_Float;
constexpr auto kBool = KelVFT_Boolean;
constexpr auto kText = KelVFT_StringValue;
constexpr auto kUndef = KelVFT_None;
}  // namespace KelResultKinds

class KelExpressionTest : public KelListingTest {
protected:
    void SetUp() override
    {
        KelListingTest::SetUp();
        m_context = new KelObject(KelVFT_Object, 8);
        m_context->AddRef();
    }
    void TearDown() override
    {
        m_context->Release();
        KelListingTest::TearDown();
    }

    // Runs the lines under the movie version; registers 2, 3 ... hold the
    // given values while they run, for operands a listing cannot push.
    KelExpressionResult Evaluate(const std::string& lines, int32_t version = 6,
                                 std::initializer_list<KelValue*> registers = {})
    {
        // A new value's count is 0 until something keeps it: hold the
        // register values so that preparing the listing cannot free them.
        for (KelValue* value : registers) value->AddRef();
        KelSetSwfVersion(version);
        Prepare(".stream main\n Push s:\"floor\"\n" + lines +
                "\n StoreRegister 0\n Pop\n StoreRegister 1\n Pop\n End\n");
        KelActionSetup setup;
        void* const saved = gKelActionInterpreter.PrepareForExecution(&setup);
        int index = 2;
        for (KelValue* value : registers) KelScriptFunctionBase::SetRegisterValue(index++, value);
        gKelActionInterpreter.runStream(Movie().Stream("main"), m_context, -1, nullptr);

        KelExpressionResult result;
        const KelValue* const value = KelScriptFunctionBase::GetRegisterValue(0);
        result.kind = value->getIsDefined() ? value->getVtblIndex() : KelVFT_None;
        result.text = TextOf(value);
        result.balanced = TextOf(KelScriptFunctionBase::GetRegisterValue(1)) == "floor" &&
                          gKelActionInterpreter.stack.size() == 0;
        gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
        for (KelValue* value : registers) value->Release();
        KelSetSwfVersion(0);
        return result;
    }

    // Each row's value, and the sentinel right under it.
    void ExpectAll(std::initializer_list<KelExpressionCase> cases)
    {
        for (const KelExpressionCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.lines << " (version " << c.version << ")");
            const KelExpressionResult result = Evaluate(c.lines, c.version);
            EXPECT_EQ(result.kind, c.kind) << result;
            EXPECT_EQ(result.text, c.text) << result;
            EXPECT_TRUE(result.balanced) << result;
        }
    }

    static std::string TextOf(const KelValue* value)
    {
        OvStringC text;
        value->toString(text);
        return text.c_str();
    }

    KelObject* m_context = nullptr;
};
