// Plays the G2D movie's side of the dialog service's protocol through the
// interface's command tables, as the movie would: it asks whether the
// screen exists and reports it loaded, reports its tweens done, presses its
// buttons, and runs the interface's update pass for a frame. When the hub
// has a screen manager, the unload is reported to it as the root movie
// would. Tests of the service and of the dialogs' callers share it, and
// G2DServiceOnHub, a service of their own on the hub for the worlds that
// run without the hub's start-up.
#pragma once

#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <optional>
#include <string>
#include <vector>

using Sent = std::vector<std::string>;

class G2DMovie {
public:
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
    static void Set(const char* name) { SetVariableCommandTable::Instance()->ExecuteCommand(name, name, "1"); }
    static void Frame(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
    }

    // The screen's movie has arrived and its show tween has run.
    static void Load()
    {
        Get("G2D_exists");
        Set("G2D_loaded");
    }
    static void Show()
    {
        Load();
        Set("G2D_show_callback");
    }
    // A hide under way runs to its end: the frame that starts the hide
    // tween, the tween's end, the screen gone and the frame that reports.
    static void Close()
    {
        Frame();
        Set("G2D_hide_callback");
        if (UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager)
            screens->SetVariable(kUIScreenUnloaded, "G2D");
        Frame();
    }
    // Shows the dialog on show, presses button and runs the hide to its end.
    static void Answer(const char* button)
    {
        Show();
        Set(button);
        Close();
    }
    // Shows the dialog on show, lets a frame pass its 60-second time-out and
    // runs the hide to its end.
    static void TimeOut()
    {
        Show();
        const float savedDt = _dt;
        _dt = 61.0f;
        Frame();
        _dt = savedDt;
        Close();
    }
    // The shader id a picture slot of the screen was given; 0 for none.
    static uint32_t PictureId(const char* name)
    {
        const UI2DEntry* const entry = UI2D::Exists() ? UI2D::Instance()->FindEntry(name) : nullptr;
        return entry ? entry->shaderId : 0;
    }
};

// The hub's dialog service while it lives; its end leaves the cursor, the
// interface's tables, the game's pause and the person switcher as a fresh
// world has them.
class G2DServiceOnHub {
public:
    G2DServiceOnHub()
    {
        m_service.emplace();
        GetULMGlobals()->m_pG2DTarget = &*m_service;
    }
    ~G2DServiceOnHub()
    {
        GetULMGlobals()->m_pG2DTarget = nullptr;
        m_service.reset();
        CURTarget::Shutdown();
        ShutdownUITablesForTest();
        H2DTarget::ResetPauseCountForTest();
        GetGameData()->m_VokSwitcherLockout = false;
    }
    G2DServiceOnHub(const G2DServiceOnHub&) = delete;
    G2DServiceOnHub& operator=(const G2DServiceOnHub&) = delete;

    G2DTarget& operator*() { return *m_service; }
    G2DTarget* operator->() { return &*m_service; }

private:
    std::optional<G2DTarget> m_service;
};
