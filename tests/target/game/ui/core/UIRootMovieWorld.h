// A root movie whose "cmdProc" hands each of its three arguments back to
// the host as variables "cmd", "a1" and "a2", so a test sees every command
// the game sends it, in order, as "command arg1 arg2". Its first frame says
// it is ready.
#pragma once

#include "target/game/KelViewer.h"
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

    static KelWriterMovie RecordingMovie()
    {
        KelWriterMovie movie;
        movie.version = '6';
        movie.characters[0].frames = {{KelWriterControl::DoAction(R"( DefineFunction cmdProc (c, a, b)
    Push s:"extern"
    GetVariable
    Push s:"cmd"
    Push s:"c"
    GetVariable
    SetMember
    Push s:"extern"
    GetVariable
    Push s:"a1"
    Push s:"a"
    GetVariable
    SetMember
    Push s:"extern"
    GetVariable
    Push s:"a2"
    Push s:"b"
    GetVariable
    SetMember
 EndFunction
 Push s:"extern"
 GetVariable
 Push s:"root_ready" s:"1"
 SetMember)")}};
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
