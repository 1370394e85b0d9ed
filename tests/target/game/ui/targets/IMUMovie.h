// Plays the IMU movie's side of the interaction menu's protocol through the
// interface's command tables, as the demo disc's movie does: while it lives
// it is the movie viewer (reading the given controller as the player's) and
// hears every function the game calls. It reports itself loaded when asked;
// "imuShow" and "imuRefresh" take the level's count and highlight and are
// answered at the end of the frame they were called in, as is "imuHide";
// "imuInput" moves the highlight within the level at once, reporting each
// move, or reports the choice ("select") or -1 ("cancel").
#pragma once

#include "target/game/app/KelViewer.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UISingletons.h"

#include <cstdlib>
#include <string>
#include <vector>

class EController;

class IMUMovie {
public:
    explicit IMUMovie(EController* controller = nullptr)
    {
        m_savedViewer = _gpKelViewer;
        _gpKelViewer = &m_viewer;
        m_viewer.SetPlayersControllerForTest(controller);
        s_pPlaying = this;
        KelViewer::s_callWatcherForHost = Heard;
    }
    ~IMUMovie()
    {
        KelViewer::s_callWatcherForHost = nullptr;
        s_pPlaying = nullptr;
        _gpKelViewer = m_savedViewer;
    }
    IMUMovie(const IMUMovie&) = delete;
    IMUMovie& operator=(const IMUMovie&) = delete;

    static std::string Get(const char* name)
    {
        char* const answer = GetVariableCommandTable::Instance()->ExecuteCommand(name, name);
        const std::string text = answer ? answer : "<null>";
        VoksKelFreeFunc(answer);
        return text;
    }
    static std::u16string Text(const char* name)
    {
        char16_t* const answer = GetLocalizableCommandTable::Instance()->ExecuteCommand(name, name);
        const std::u16string text = answer ? answer : u"<null>";
        VoksKelFreeFunc(answer);
        return text;
    }
    static void Set(const char* name, const char* value = "1")
    {
        SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
    }

    void Load()
    {
        Get("IMU_exists");
        Set("IMU_loaded");
    }
    // The interface's update pass, then the answers owed.
    void Frame()
    {
        UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
        const std::vector<std::string> owed = std::move(m_owed);
        m_owed.clear();
        for (const std::string& callback : owed) Set(callback.c_str());
    }

    // Every call heard, as its name and arguments joined by spaces.
    std::vector<std::string> calls;
    int32_t count = 0;
    int32_t highlight = 0;
    bool shown = false;

private:
    static void Heard(const char* name, int32_t argc, const char* const* argv)
    {
        if (s_pPlaying) s_pPlaying->Play(name, argc, argv);
    }
    static int32_t Number(const char* text) { return int32_t(std::strtol(text, nullptr, 10)); }
    void Play(const std::string& name, int32_t argc, const char* const* argv)
    {
        std::string call = name;
        for (int32_t i = 0; i < argc; ++i) call += std::string(" ") + argv[i];
        calls.push_back(call);
        if ((name == "imuShow" && argc == 3) || (name == "imuRefresh" && argc == 3)) {
            const bool show = name == "imuShow";
            count = Number(argv[show ? 2 : 0]);
            highlight = show ? 0 : Number(argv[1]);
            shown = true;
            m_owed.push_back(show ? "IMU_ShowCallback" : "IMU_RefreshCallback");
        } else if (name == "imuHide") {
            shown = false;
            m_owed.push_back("IMU_HideCallback");
        } else if (name == "imuClearList" || name == "imuBlank") {
            shown = false;
        } else if (name == "imuInput" && argc == 1) {
            Input(argv[0]);
        }
    }
    void Input(const std::string& what)
    {
        const int32_t was = highlight;
        if (what == "up" && highlight + 1 < count) ++highlight;
        if (what == "down" && highlight > 0) --highlight;
        if (highlight != was) Set("IMU_Highlight", std::to_string(highlight).c_str());
        if (what == "select") Set("IMU_Choice", std::to_string(highlight).c_str());
        if (what == "cancel") Set("IMU_Choice", "-1");
    }

    static inline IMUMovie* s_pPlaying = nullptr;
    KelViewer m_viewer;
    KelViewer* m_savedViewer = nullptr;
    std::vector<std::string> m_owed;
};
