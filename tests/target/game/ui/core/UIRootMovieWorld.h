// A root movie whose "cmdProc" hands each of its three arguments back to
// the host as variables "cmd", "a1" and "a2", so a test sees every command
// the game sends it, in order, as "command arg1 arg2"; the cursor's four
// functions hand back their name and arguments the same way. Its first
// frame says it is ready.
#pragma once

#include "target/game/app/KelViewer.h"
#include "tests/target/game/kelauxpculmgl/KelAuxWorld.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <optional>
#include <string>
#include <vector>

class UIRootMovieWorld : public KelAuxWorld {
protected:
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        StartFlashes({KelAuxFlashEntry("root", KelAuxMovieFiles("root", RecordingMovie()))});
        m_recorder.emplace("UIScreenRecorder");
        KelAuxPCUlmGL_SetUiObject(&*m_recorder);
        _gpKelViewer = &m_viewer.emplace();
        KelAuxPCUlmGL_LoadFile("root");
        KelUpdate(1);
        _pResLoader->FlushCommandQueue();
        ASSERT_TRUE(m_viewer->Load("root", true));
        TakeSent();
    }
    void TearDown() override
    {
        m_viewer.reset();
        _gpKelViewer = nullptr;
        KelAuxPCUlmGL_RemoveUiObject(&*m_recorder);
        m_recorder.reset();
        ShutdownUITablesForTest();
        KelAuxWorld::TearDown();
    }

    // Sets extern's member to the value the rest of the line pushes.
    static std::string SetExtern(const char* member, const std::string& push)
    {
        return std::string("    Push s:\"extern\"\n    GetVariable\n    Push s:\"") + member + "\"\n" + push +
               "    SetMember\n";
    }
    static std::string GetArg(const char* arg) { return std::string("    Push s:\"") + arg + "\"\n    GetVariable\n"; }

    static KelWriterMovie RecordingMovie()
    {
        std::string code = " DefineFunction cmdProc (c, a, b)\n" + SetExtern("cmd", GetArg("c")) +
                           SetExtern("a1", GetArg("a")) + SetExtern("a2", GetArg("b")) + " EndFunction\n";
        for (const char* function : {"cursorVisible", "cursorHilite", "cursorSetAlpha"}) {
            code += std::string(" DefineFunction ") + function + " (a)\n" +
                    SetExtern("cmd", std::string("    Push s:\"") + function + "\"\n") + SetExtern("a1", GetArg("a")) +
                    " EndFunction\n";
        }
        code += " DefineFunction cursorSetPos (a, b)\n" + SetExtern("cmd", "    Push s:\"cursorSetPos\"\n") +
                SetExtern("a1", GetArg("a")) + SetExtern("a2", GetArg("b")) + " EndFunction\n";
        code += " Push s:\"extern\"\n GetVariable\n Push s:\"root_ready\" s:\"1\"\n SetMember";
        KelWriterMovie movie;
        movie.version = '6';
        movie.characters[0].frames = {{KelWriterControl::DoAction(code)}};
        return movie;
    }

    // The commands sent since the last call.
    std::vector<std::string> TakeSent()
    {
        std::vector<std::string> sent;
        for (const auto& [name, value] : m_recorder->sets) {
            if (name == "cmd") sent.push_back(value);
            else if ((name == "a1" || name == "a2") && !sent.empty() && !value.empty()) sent.back() += " " + value;
        }
        m_recorder->sets.clear();
        return sent;
    }

    std::optional<UITestTarget> m_recorder;
    std::optional<KelViewer> m_viewer;
};
