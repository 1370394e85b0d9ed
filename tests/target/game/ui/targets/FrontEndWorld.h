// The world of the front end's screens: the dialog screens' world (a root
// movie that hands back every command, the screen manager on the hub, the
// paragraph test font), the dialog service on the hub, the interface's texts
// (the demo disc's rows, which the tests may replace), the player's pad in
// slot 0 with its buttons set by the tests and its motor's pulses kept, and
// every function the game calls on the movies, in order, as "name arg ...".
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/resource/Quickdata.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "tests/target/game/ui/targets/DialogScreenWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"
#include "tools/DemoFrontEndMovies.h"
#include "tools/DemoScreenMovies.h"
#include "tools/QuickdataImageBuilder.h"
#include "tools/UIStringTablesWriter.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A pad whose motor pulses are kept.
class FrontEndPad : public EController {
public:
    using EController::VibrateMotorOne;
    bool VibrateMotorOne(float intensity, float duration) override
    {
        pulses.push_back({intensity, duration});
        return true;
    }
    // The buttons held this frame, as the controller layer reports them.
    void Hold(uint32_t bits)
    {
        ResetControllerData(true);
        UpdateButtonData(0);
        UpdateButtonData(bits);
        Update();
    }
    std::vector<std::pair<float, float>> pulses;
};

class FrontEndPads : public EControllerManager {
public:
    ~FrontEndPads() override { DeleteControllersForTest(); }
    // Into slot 0, the player's; the worlds below empty the slots first.
    void Install()
    {
        SetSlot(0, new FrontEndPad);
        MapPlayerToController(0);
    }
    FrontEndPad& Pad() const { return *static_cast<FrontEndPad*>(GetController(0)); }
};

class FrontEndWorld : public DialogScreenWorld {
protected:
    void SetUp() override
    {
        DialogScreenWorld::SetUp();
        UIDB::UIDBInit();
        StateMachineFlow::ResetForTest();
        CURTarget::Shutdown();
        H2DTarget::ResetPauseCountForTest();
        m_dialogs.emplace();
        m_savedPads = _pCtrlMan;
        m_pads.Install();
        _pCtrlMan = &m_pads;
        ASSERT_NO_FATAL_FAILURE(HoldTexts({}));
        s_calls.clear();
        KelViewer::s_callWatcherForHost = &Watch;
    }
    void TearDown() override
    {
        KelViewer::s_callWatcherForHost = nullptr;
        _pCtrlMan = m_savedPads;
        m_dialogs.reset();
        EGlobal* const hub = GetULMGlobals();
        hub->m_pPelmoUiData = nullptr;
        m_texts.reset();
        hub->m_bKeepCurrentNGHLoaded = false;
        GameData::SetAuthorMode(false);
        StateMachineFlow::ResetForTest();
        UIDB::UIDBShutdown();
        DialogScreenWorld::TearDown();
    }

    // The demo disc's interface rows, with rows (first) in the place of any
    // of the same name.
    void HoldTexts(const std::vector<UIStringEntry>& rows)
    {
        std::vector<UIStringEntry> demo = DemoScreenRows();
        for (UIStringEntry& row : DemoFrontEndRows()) demo.push_back(std::move(row));
        std::vector<UIStringEntry> newUI = rows;
        for (UIStringEntry& row : demo) {
            bool replaced = false;
            for (const UIStringEntry& given : rows) replaced = replaced || given.name == row.name;
            if (!replaced) newUI.push_back(std::move(row));
        }
        QuickdataImageBuilder b;
        b.SetImageName("front-end-texts");
        b.SetLanguageCount(1);
        AddNewUIStringsTable(b, newUI);
        AddUIStringTable(b, "MemCardStrings", DemoMemCardRows());
        std::vector<uint8_t> entry;
        const WriteStatus built = b.Build(entry);
        ASSERT_TRUE(built.Ok()) << built.Message();
        auto texts = std::make_unique<ERQuickdata>();
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        ASSERT_TRUE(texts->Load(file, 0, uint32_t(entry.size())));
        GetULMGlobals()->m_pPelmoUiData = texts.get();
        m_texts = std::move(texts);
    }

    // The movie's side: a variable written, read or asked as text.
    static void Set(const char* name, const char* value = "1")
    {
        SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
    }
    static std::string Get(const char* name) { return G2DMovie::Get(name); }
    static std::u16string Text(const char* name) { return G2DMovie::Text(name); }
    // The functions called on the movies since the last call.
    static std::vector<std::string> TakeCalls() { return std::exchange(s_calls, {}); }
    // Whether one of them was the function name.
    static bool Called(const std::vector<std::string>& calls, const std::string& name)
    {
        for (const std::string& call : calls)
            if (call == name || call.rfind(name + " ", 0) == 0) return true;
        return false;
    }
    static bool Pending(StateMachineFlow::eGameState request)
    {
        return StateMachineFlow::IsFlowRequestPending() && StateMachineFlow::GetFlowRequest() == request;
    }
    static std::u16string NewUIText(const char* key)
    {
        const BString2 text = EGlobal::GetNewUIString(key, nullptr);
        return text.c_str() ? std::u16string(text.c_str()) : u"";
    }
    FrontEndPad& Pad() { return m_pads.Pad(); }

    std::optional<G2DServiceOnHub> m_dialogs;
    FrontEndPads m_pads;
    EControllerManager* m_savedPads = nullptr;
    std::unique_ptr<ERQuickdata> m_texts;

private:
    static void Watch(const char* name, int32_t count, const char* const* args)
    {
        std::string call = name ? name : "";
        for (int32_t i = 0; i < count; ++i) call += std::string(" ") + (args[i] ? args[i] : "");
        s_calls.push_back(std::move(call));
    }
    static inline std::vector<std::string> s_calls;
};
