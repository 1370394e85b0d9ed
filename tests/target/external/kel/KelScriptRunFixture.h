// Script lines run as a frame action of a clip under level 0 (KelClipRunTest),
// and with the interpreter's global functions reachable from the clip by
// name, as the clip members will reach them (KelScriptRunTest). Run answers what the lines leave on the
// stack, described by kind so a text of digits and a number differ:
// "s:text", "o:text" (a String object), "i:7", "b:true", "[a|b|]" (an
// array's element texts), "undefined".
#pragma once

#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelActionInterpreterNatives.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelValue/KelValueSystem.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelListingFixture.h"

#include <string>
#include <vector>

// A root clip at level 0 and its child clip "a", whose frame actions the
// tests run; values a test makes are held until it ends.
class KelClipRunTest : public KelListingTest {
protected:
    void SetUp() override
    {
        KelListingTest::SetUp();
        root = Held(KelTestAnimationAtLevel(0));
        clip = Held(new KelCIH(KelVFT_CharacterSpriteInst, KelNewCharacterInst(KelVFT_CharacterSpriteInst), root));
        clip->mMyName = OvStringC("a");
        Put(root, "a", clip);
    }
    void TearDown() override
    {
        for (KelValue* value : m_held) value->Release();
        KelListingTest::TearDown();
    }

    template <class T>
    T* Held(T* value)
    {
        value->AddRef();
        m_held.push_back(value);
        return value;
    }

    static void Put(KelValue* owner, const char* name, KelValue* value)
    {
        const OvStringC key(name);
        owner->GetNativeHashVirtual()->Set(&key, value);
    }

    // Runs the lines as a frame action of the clip, after a sentinel text,
    // and describes the value they leave; m_balanced tells whether the
    // sentinel was the only other entry.
    std::string RunDescribed(const std::string& lines, std::string (*describe)(const KelValue*))
    {
        Prepare(".stream main\n Push s:\"floor\"\n" + lines +
                "\n StoreRegister 0\n Pop\n StoreRegister 1\n Pop\n End\n");
        KelActionSetup setup;
        void* const saved = gKelActionInterpreter.PrepareForExecution(&setup);
        gKelActionInterpreter.runStream(Movie().Stream("main"), clip, -1, nullptr);
        const std::string result = describe(KelScriptFunctionBase::GetRegisterValue(0));
        m_balanced = IsSentinel(KelScriptFunctionBase::GetRegisterValue(1)) && gKelActionInterpreter.stack.size() == 0;
        gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
        return result;
    }

    KelCIH* root = nullptr;
    KelCIH* clip = nullptr;
    bool m_balanced = false;

private:
    static bool IsSentinel(const KelValue* value)
    {
        if (value == nullptr || value->getVtblIndex() != KelVFT_StringValue) return false;
        OvStringC text;
        value->toString(text);
        return std::string(text.c_str()) == "floor";
    }

    std::vector<KelValue*> m_held;
};

class KelScriptRunTest : public KelClipRunTest {
protected:
    void SetUp() override
    {
        KelClipRunTest::SetUp();
        const std::pair<const char*, KelValue*> natives[] = {
            {"setInterval", gpCBsetInterval},
            {"clearInterval", gpCBclearInterval},
            {"isNaN", gpCBisNaN},
            {"escape", gpCBescape},
            {"unescape", gpCBunescape},
            {"Boolean", gpCBboolean},
            {"ASSetPropFlags", gpASSetPropFlags},
        };
        for (const auto& [name, function] : natives) Put(clip, name, function);
    }

    static std::string Describe(const KelValue* value)
    {
        if (value == nullptr) return "<null>";
        if (!value->getIsDefined()) return "undefined";
        OvStringC text;
        value->toString(text);
        const std::string plain = text.c_str();
        switch (value->getVtblIndex()) {
            case KelVFT_StringValue:
                return "s:" + plain;
            case KelVFT_StringObject:
                return "o:" + plain;
            case KelVFT_Integer:
                return "i:" + plain;
            case KelVFT_Boolean:
                return "b:" + plain;
            case KelVFT_Array: {
                const KelArray* const array = static_cast<const KelArray*>(value);
                std::string joined = "[";
                for (int32_t i = 0; i < array->length(); ++i) {
                    OvStringC element;
                    array->get(i)->toString(element);
                    joined += (i > 0 ? "|" : "") + std::string(element.c_str());
                }
                return joined + "]";
            }
            default:
                return plain;
        }
    }

    std::string Run(const std::string& lines) { return RunDescribed(lines, Describe); }

    // Listing lines that call a global function with the arguments (written
    // first to last): Push items, or "var:name" for the clip's variable.
    static std::string CallLines(const char* function, const std::vector<std::string>& arguments)
    {
        return PushLines(arguments) + " Push i:" + std::to_string(arguments.size()) + " s:\"" + function +
               "\"\n CallFunction";
    }

    // Listing lines that call a method of the value the receiver lines leave.
    static std::string MethodLines(const std::string& receiver, const char* method,
                                   const std::vector<std::string>& arguments)
    {
        return PushLines(arguments) + " Push i:" + std::to_string(arguments.size()) + "\n" + receiver + "\n Push s:\"" +
               method + "\"\n CallMethod";
    }

private:
    // The last argument first, so the first ends on top.
    static std::string PushLines(const std::vector<std::string>& arguments)
    {
        std::string lines;
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
            if (it->rfind("var:", 0) == 0) {
                lines += " Push s:\"" + it->substr(4) + "\"\n GetVariable\n";
            } else {
                lines += " Push " + *it + "\n";
            }
        }
        return lines;
    }
};
