// A screen target for tests, bound and initialised as a screen is: it
// answers reads from `answers` in the runtime's heap and localisable texts
// as "loc " and the name, writes down what it is set, updated and drawn
// (into a log it may share with other targets) and runs `onUpdate` inside
// its update and `onSet` after it records a write, so a test can change the
// tables during a pass or look at the world as a write arrives. Its
// functors are open to the tests that install them directly.
#pragma once

#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class UITestTarget : public UIObjectBase {
public:
    explicit UITestTarget(const char* className = "UITestTarget", std::vector<std::string>* log = nullptr,
                          bool initialise = true)
        : m_log(log ? log : &m_ownLog)
    {
        BindUIObjectFunctors(*this);
        m_className = className;
        if (initialise) UIObjectBaseInit();
    }
    ~UITestTarget() override { UIObjectBaseClean(); }

    char* GetVariable(const char* name) override
    {
        reads.emplace_back(name);
        const auto found = answers.find(name);
        return found == answers.end() ? nullptr : RuntimeText(found->second);
    }
    void SetVariable(const char* name, const char* value) override
    {
        sets.emplace_back(name, value ? value : "");
        if (onSet) onSet();
    }
    char16_t* GetLocalizable(const char* name) override
    {
        const std::u16string text = u"loc " + std::u16string(name, name + std::strlen(name));
        auto* const answer = static_cast<char16_t*>(VoksKelMalloc(uint32_t((text.size() + 1) * sizeof(char16_t))));
        std::memcpy(answer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        return answer;
    }
    void Update() override
    {
        m_log->push_back(std::string(m_className) + " update");
        if (onUpdate) onUpdate();
    }
    void Draw(ERC*) override { m_log->push_back(std::string(m_className) + " draw"); }

    // A read's answer as text ("<null>" for none), the answer freed.
    static std::string AnswerText(char* answer)
    {
        const std::string text = answer ? answer : "<null>";
        VoksKelFreeFunc(answer);
        return text;
    }
    static char* RuntimeText(const std::string& text)
    {
        char* const answer = static_cast<char*>(VoksKelMalloc(uint32_t(text.size() + 1)));
        std::memcpy(answer, text.c_str(), text.size() + 1);
        return answer;
    }

    CBFunctor0& UpdateFunctor() { return m_updateFtor; }
    CBFunctor1<ERC*>& DrawFunctor() { return m_drawFtor; }
    CBFunctor1wRet<const char*, char*>& GetFunctor() { return m_getFtor; }
    const char* ClassName() const { return m_className; }

    std::map<std::string, std::string> answers;
    std::vector<std::string> reads;
    std::vector<std::pair<std::string, std::string>> sets;
    std::function<void()> onUpdate;
    std::function<void()> onSet;

private:
    std::vector<std::string> m_ownLog;
    std::vector<std::string>* m_log;
};

// Every table a target's initialisation makes, let go so the next test
// starts from empty ones.
inline void ShutdownUITablesForTest()
{
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    GetLocalizableCommandTable::Shutdown();
    UIUpdateTable::Shutdown();
    UIDrawTable::Shutdown();
    UIUserDrawCBTable::Shutdown();
    UI2D::Shutdown();
    UI3D::Shutdown();
    UIAUDIO::Shutdown();
}
