// The demo root movie played by the movie host with screen movies beside
// it, a test target answering and recording the screens' variables, and
// the player's presses, frames and clips by path for the tests.
#pragma once

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/game/app/KelViewer.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "tests/target/game/kelauxpculmgl/KelAuxWorld.h"
#include "tests/target/game/ui/targets/UITestTarget.h"
#include "tools/DemoMenuMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ScreenMovieWorld : public KelAuxWorld {
protected:
    // The root and the screens loaded, the host answering answers.
    void StartScreens(std::vector<ResourceEntry> screens, std::map<std::string, std::string> answers)
    {
        std::vector<BigMemberFile> root;
        ASSERT_TRUE(BuildLuskRootFiles("lusk_root", root).Ok());
        screens.insert(screens.begin(), KelAuxFlashEntry("lusk_root", root));
        StartFlashes(screens);
        m_host.emplace("DemoScreenHost");
        m_host->answers = std::move(answers);
        KelAuxPCUlmGL_SetUiObject(&*m_host);
        _gpKelViewer = &m_viewer.emplace();
        KelAuxPCUlmGL_LoadFile("lusk_root");
        Frame();
        ASSERT_TRUE(m_viewer->Load("lusk_root", true));
        m_host->sets.clear();
    }
    void TearDown() override
    {
        m_viewer.reset();
        _gpKelViewer = nullptr;
        if (m_host) KelAuxPCUlmGL_RemoveUiObject(&*m_host);
        m_host.reset();
        ShutdownUITablesForTest();
        KelAuxWorld::TearDown();
    }

    // One screen movie built by build as code, the host answering answers,
    // loaded and played four frames.
    void LoadScreenMovie(const char* code, WriteStatus (*build)(const char*, std::vector<BigMemberFile>&),
                         std::map<std::string, std::string> answers)
    {
        KelAuxWorld::SetUp();
        std::vector<BigMemberFile> files;
        const WriteStatus built = build(code, files);
        ASSERT_TRUE(built.Ok()) << built.Message();
        StartScreens({KelAuxFlashEntry(code, files)}, std::move(answers));
        Command(kUICmdLoadCustomScreen, code);
        Frames(4);
    }
    // A function of the movies called with text arguments, as the game calls
    // them.
    void Call(const char* function, std::initializer_list<const char*> args = {})
    {
        const std::vector<const char*> list(args);
        m_viewer->NewCallFunction2(function, nullptr, 0, nullptr, int32_t(list.size()), list.data());
    }
    void Command(const char* command, const char* argument)
    {
        m_viewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 2, command, argument);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The values the screens wrote into the variable, in order.
    std::vector<std::string> Written(const std::string& name) const
    {
        std::vector<std::string> values;
        for (const auto& [variable, value] : m_host->sets)
            if (variable == name) values.push_back(value);
        return values;
    }
    bool WasSet(const std::string& name, const std::string& value = "1") const
    {
        return std::count(m_host->sets.begin(), m_host->sets.end(), std::make_pair(name, value)) > 0;
    }
    bool WasRead(const std::string& name) const
    {
        return std::count(m_host->reads.begin(), m_host->reads.end(), name) > 0;
    }
    // A clip of the root by its path ("TRC.TRC_options"); null when none.
    static KelCIH* Clip(const char* path)
    {
        KelValue* const found = Value(path);
        return found && found->isCIH(false) ? static_cast<KelCIH*>(found) : nullptr;
    }
    // A variable by its path ("TST.count"); null when none.
    static KelValue* Value(const char* path)
    {
        const OvStringC name(path);
        return gKelActionInterpreter.getVariable(_KelGetAnimationAtLevel(0), nullptr, &name, 0, 0, 0);
    }
    // The kind of picture the host draws a clip as ("CCR2D"), "<null>" for
    // none, "<no clip>" without the clip.
    static std::string SlotType(const char* path)
    {
        const KelCIH* const clip = Clip(path);
        const KelNativeHash* const members = clip ? clip->getNativeHash() : nullptr;
        const OvStringC name("_type");
        return members ? ValueText(members->Lookup(&name)) : std::string("<no clip>");
    }
    static float Property(const char* path, KelProceduralProperty property)
    {
        const KelCIH* const clip = Clip(path);
        return clip ? clip->GetProceduralProperty(property) : -1.0f;
    }
    // The player pressing key and letting it go.
    void Press(KelInputType key)
    {
        KelAddToInputQueue(key, KelInputState_Pressed, KelInputController_Gamepad0);
        Frame();
        KelAddToInputQueue(key, KelInputState_Released, KelInputController_Gamepad0);
        Frame();
    }

    std::optional<UITestTarget> m_host;
    std::optional<KelViewer> m_viewer;
};
