// Arrays for the Array tests, in a runtime started around each test: made
// from texts, read back slot by slot, and their methods called as a
// script's method call calls them, arguments on the operand stack.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <cstring>
#include <string>
#include <vector>

class KelArrayTest : public KelRuntimeTest {
protected:
    using Texts = std::vector<std::string>;

    static KelValue* Int(int32_t value) { return KelInteger::Create(value); }
    static KelValue* Str(const char* text) { return KelString::Create(text); }

    static std::string TextOf(const KelValue* value)
    {
        OvStringC text;
        value->toString(text);
        return text.c_str();
    }

    // String elements in order; "_" makes a hole.
    static KelArray* MakeArray(const Texts& texts)
    {
        auto* array = new KelArray();
        for (size_t i = 0; i < texts.size(); ++i) {
            const auto index = static_cast<int32_t>(i);
            if (texts[i] == "_") {
                array->set(index, gpUndefinedValue);
                array->SetAt(index, nullptr);
            } else {
                array->set(index, KelString::Create(texts[i].c_str()));
            }
        }
        return array;
    }

    // Each slot below the length: its text, "_" for a hole, "undefined" for
    // the undefined value itself.
    static Texts Slots(const KelArray* array)
    {
        Texts slots;
        for (int32_t i = 0; i < array->length(); ++i) {
            const KelValue* slot = array->GetAt(i);
            slots.push_back(slot == nullptr ? "_" : slot == gpUndefinedValue ? "undefined" : TextOf(slot));
        }
        return slots;
    }

    // The native entry behind an Array method name.
    static KelNativeFunction::Entry Method(const char* name)
    {
        auto* probe = new KelArray();
        const OvStringC key(name);
        KelValue* function = probe->objectMemberLookup(probe, &key);
        EXPECT_TRUE(function != nullptr && function->isNativeFunction()) << name;
        return function != nullptr ? function->c_nativefunction()->pFunc : nullptr;
    }

    // A script's method call: the arguments pushed last first, so the first
    // is on top; the result replaces them; the reference that pop's and
    // shift's result carries from its slot is given back once the result
    // is on the stack. The result lives until the next drain.
    static KelValue* Call(KelValue* thisValue, const char* method, const std::vector<KelValue*>& arguments = {})
    {
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) gKelActionInterpreter.stackPush(*it);
        const int count = static_cast<int>(arguments.size());
        KelValue* result = Method(method)(thisValue, count);
        gKelActionInterpreter.stackPopAndPush(count, result);
        const bool handsOver = std::strcmp(method, "pop") == 0 || std::strcmp(method, "shift") == 0;
        if (handsOver && result != gpUndefinedValue) result->Release();
        KelValue* top = gKelActionInterpreter.stackAt(0);
        gKelActionInterpreter.stackPop();
        EXPECT_EQ(gKelActionInterpreter.stack.size(), 0) << "the call left the stack as it found it";
        return top;
    }
};
