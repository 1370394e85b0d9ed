// The world of the memory-card screens' tests: lot 1 of the demo world in
// lockstep, the test as the application thread with the engine's background
// thread behind it, the dialog service on the hub answered through its
// movie's protocol, the internal memory a scratch folder with its test
// hooks, and the player's controller one the flows can hold. Every text is
// its own key, for each key the demo disc's tables hold, so a dialog whose
// row the disc lacks shows nothing and fails its test. A frame runs as the
// application runs it and is recorded; the manager, when a test makes one,
// lives inside the world.
#pragma once

#include "common/base/core/ESleep.h"
#include "common/engine/core/EClock.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/ngc/ENgcAudioGlobals.h"
#include "common/engine/ngc/ENgcClockMan.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "common/engine/ngc/ENgcReset.h"
#include "common/engine/resource/Background.h"
#include "platform/nand/NAND.h"
#include "platform/nand/NANDHost.h"
#include "platform/os/OSTestSupport.h"
#include "platform/os/OSTime.h"
#include "target/game/app/KelViewer.h"
#include "target/game/app/VoksApp.h"
#include "target/game/hub/VoksMemCardWrap.h"
#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/statemachine/StateMachine.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/statemachine/TRCStateMachine.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/LoadGameTarget.h"
#include "target/game/ui/targets/M2MTarget.h"
#include "target/game/ui/targets/SaveGameTarget.h"
#include "tests/target/game/SavedHoodWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"
#include "tools/DemoO2TMovie.h"
#include "tools/DemoPERMovie.h"
#include "tools/DemoPZ5Movie.h"
#include "tools/DemoProgressMovies.h"
#include "tools/DemoScreenMovies.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Stands for the console-requirement machine, under its id, so the monitor
// arms and disarms it; it counts the frames the application updated the
// machines in.
class MonitoredMachine final : public StateMachine {
public:
    MonitoredMachine() : StateMachine(TRCStateMachine::kStateId, TRCStateMachine::kMachineId) {}
    void Update(float) override { ++updates; }
    int32_t updates = 0;
};

// Internal memory that reports itself missing.
class AbsentStorage final : public EWiiMemoryCard {
public:
    EMC_OpStatus IsCardAvailable(MemoryDevice_t) override { return EMC_FAILURE; }
};

// Internal memory that answers it is the wrong device.
class WrongStorage final : public EWiiMemoryCard {
public:
    bool IsWrongDevice(MemoryDevice_t) override { return true; }
};

// Internal memory whose format check answers a chosen status.
class FaultyStorage final : public EWiiMemoryCard {
public:
    explicit FaultyStorage(EMC_OpStatus status) : m_status(status) {}
    EMC_OpStatus IsCardFormated(MemoryDevice_t, bool&) override { return m_status; }

private:
    EMC_OpStatus m_status;
};

// What one frame left behind.
struct FlowFrame {
    int32_t pass = -1;         // the flow's stage: a save's pass, a load's state
    bool saving = false;       // g_backgroundSaveInProgress once the frame is done
    bool loading = false;      // g_backgroundLoadInProgress likewise
    bool machinesRan = false;  // the application updated the state machines
    bool grabbed = false;      // every button held at the flows' priority
    bool clearing = true;      // the frame buffer is to be cleared
    OSTime start = 0;
    OSTime updated = 0;   // after the interface's update, the flow's included
    std::u16string body;  // the dialog on screen, "" for none
};

inline std::u16string MemCardWide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

inline std::u16string MemCardText(const BString2& s)
{
    return s.c_str() ? std::u16string(s.c_str()) : u"";
}

// The rows with each text its own key.
inline std::vector<UIStringEntry> MemCardKeyed(const std::vector<UIStringEntry>& rows)
{
    std::vector<UIStringEntry> keyed;
    for (const UIStringEntry& row : rows) keyed.push_back({row.name, MemCardWide(row.name)});
    return keyed;
}

// The bodies shown, each once however many frames it stayed.
inline std::vector<std::u16string> Shown(const std::vector<FlowFrame>& frames)
{
    std::vector<std::u16string> bodies;
    for (const FlowFrame& f : frames)
        if (!f.body.empty() && (bodies.empty() || bodies.back() != f.body)) bodies.push_back(f.body);
    return bodies;
}

class MemCardFlowWorld : public SavedHoodWorld {
protected:
    static inline const MemoryDevicePort_t kSavePort{DEVICE_HDD, SAVENUM_EXCLUSIVE};
    static constexpr float kLotTick = 0.042f;
    static constexpr float kFrameSeconds = 0.02f;

    void SetUp() override
    {
        SavedHoodWorld::SetUp();
        if (HasFatalFailure()) return;
        _pClockMan = &m_osClock;
        _sysclock.Start();
        BackgroundImpl::ResetForTest();
        ASSERT_TRUE(_pBackground->Init());

        ASSERT_NO_FATAL_FAILURE(EnterNewGameLotOne());

        QuickdataImageBuilder texts;
        texts.SetImageName("memcard-texts");
        texts.SetLanguageCount(1);
        std::vector<UIStringEntry> screenRows = DemoScreenRows();
        for (UIStringEntry& row : DemoOptionsRows()) screenRows.push_back(std::move(row));
        for (UIStringEntry& row : DemoPauseMenuRows()) screenRows.push_back(std::move(row));
        AddNewUIStringsTable(texts, MemCardKeyed(screenRows));
        AddUIStringTable(texts, "MemCardStrings", MemCardKeyed(DemoMemCardRows()));
        std::vector<UIStringEntry> pdaRows = DemoOptionsPDARows();
        for (UIStringEntry& row : DemoPersonalInfoPDARows()) pdaRows.push_back(std::move(row));
        for (UIStringEntry& row : DemoProgressPDARows()) pdaRows.push_back(std::move(row));
        for (UIStringEntry& row : DemoPauseMenuPDARows()) pdaRows.push_back(std::move(row));
        AddUIStringTable(texts, "PDAStrings", MemCardKeyed(pdaRows));
        AddWantCategoryTable(texts, DemoSkillCategories());
        AddWorldTables(texts);
        ASSERT_NO_FATAL_FAILURE(HoldPelmoUiData(texts));

        m_dialogs.emplace();
        m_viewer.SetPlayersControllerForTest(&m_pad);
        _gpKelViewer = &m_viewer;
        m_savedGraphics = std::exchange(_pGfx, &Graphics());
        _pGfx->SetBackgroundColor(EVec3{0.2f, 0.4f, 0.6f}, 255, true);
        m_app.emplace();
        StateMachineManager::Startup();
        StateMachineManager::GetManager()->AddMachine(&m_machine);
        StateMachineFlow::ResetForTest();
        m_savedAudioEnabled = gAudioEnabled;
        m_savedDt = _dt;
    }
    void TearDown() override
    {
        m_manager.reset();
        StateMachineManager::Shutdown();
        m_app.reset();
        m_dialogs.reset();
        _gpKelViewer = nullptr;
        if (_pBackground) _pBackground->Shutdown();
        EXPECT_TRUE(m_world.Close()) << "a console thread outlived the test";
        BackgroundImpl::ResetForTest();
        ENgcResetForTest();
        g_backgroundSaveInProgress = 0;
        g_backgroundLoadInProgress = 0;
        gAudioEnabled = m_savedAudioEnabled;
        _dt = m_savedDt;
        _pMemoryCard = &m_card;
        if (m_house) Globs::pHouse = m_house;
        cXPerson::SetInteractionTest(nullptr);
        cXPerson::SetFindBestAction(nullptr);
        Autonomy::ResetForTest();
        StateMachineFlow::ResetForTest();
        _pGfx = m_savedGraphics;
        SavedHoodWorld::TearDown();
        ResetSysClockForTest();
    }

    // Tables a world adds to the hub's texts beside the demo disc's.
    virtual void AddWorldTables(QuickdataImageBuilder&) {}

    static cSimulator& Sim() { return *GetSimulator(); }
    G2DTarget& Service() { return **m_dialogs; }

    // A manager made as a caller makes it, after setting "MEM_source".
    M2MTarget& MakeManager(int32_t source)
    {
        m_manager.reset();
        UIDB::UIDBSetInt("MEM_source", source);
        return m_manager.emplace();
    }

    // n ticks of the lot, as live play runs them.
    static void RunLot(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) {
            _dt = kLotTick;
            Sim().Simulate();
            Sim().RestoreTrueDt();
        }
    }

    // One frame of m_frameSeconds as the application runs it: the dialog's
    // movie plays, the interface updates (flows and manager with it), the
    // machines unless a save runs; then the frame's rest.
    FlowFrame& Frame(unsigned restMs = 0)
    {
        FlowFrame f;
        f.start = OSGetTime();
        _dt = m_frameSeconds;
        if (Service().GetDialogState() == eG2DState_ShowTweenStart) G2DMovie::Show();
        if (Service().GetDialogState() == eG2DState_HideTweening) G2DMovie::Set("G2D_hide_callback");
        G2DMovie::Frame();
        f.updated = OSGetTime();
        const int32_t updates = m_machine.updates;
        m_app->UpdateGame();
        f.machinesRan = m_machine.updates != updates;
        if (restMs > 0) {
            ESleep rest;
            rest.Sleep(restMs);
        }
        f.saving = g_backgroundSaveInProgress != 0;
        f.loading = g_backgroundLoadInProgress != 0;
        f.clearing = _pGfx->FrameBufferClearRequestFlag();
        for (int32_t i = 0; i <= m_pad.GetFilterStackTop(); ++i) {
            const EButtonFilter& filter = m_pad.GetFilterEntry(i);
            f.grabbed = f.grabbed || (filter.m_filterMask == 0xFFFFFFFFu && filter.m_filterPriority == 100);
        }
        const eG2DState dialog = Service().GetDialogState();
        if (dialog >= eG2DState_ShowTweening && dialog <= eG2DState_HideTweening)
            f.body = MemCardText(Service().GetBody1());
        m_frames.push_back(f);
        return m_frames.back();
    }
    // The same, with the flow's stage.
    template <class F>
    FlowFrame& Frame(F& flow, unsigned restMs = 0)
    {
        FlowFrame& f = Frame(restMs);
        f.pass = Stage(flow);
        return f;
    }
    static int32_t Stage(const SaveGameTarget& flow) { return flow.GetSaveGamePass(); }
    static int32_t Stage(const LoadGameTarget& flow) { return flow.GetState(); }

    // Frames until the flow has a result; false after limit frames.
    template <class F>
    bool RunUntilResult(F& flow, unsigned restMs = 0, int limit = 400)
    {
        for (int i = 0; i < limit && flow.GetResult() == 0; ++i) Frame(flow, restMs);
        return flow.GetResult() != 0;
    }
    // Frames until the dialog with body waits for an answer.
    template <class F>
    bool RunUntilAsked(F& flow, const std::u16string& body, int limit = 400)
    {
        for (int i = 0; i < limit && flow.GetResult() == 0; ++i)
            if (Frame(flow).body == body) return true;
        return false;
    }
    // Frames until the dialog with body is on show, whoever shows it.
    bool RunUntilShown(const std::u16string& body, int limit = 400)
    {
        for (int i = 0; i < limit; ++i)
            if (Frame().body == body) return true;
        return false;
    }
    // Frames until a flow request is posted; false after limit frames.
    bool RunUntilRequest(int limit = 600)
    {
        for (int i = 0; i < limit && !StateMachineFlow::IsFlowRequestPending(); ++i) Frame();
        return StateMachineFlow::IsFlowRequestPending();
    }
    // The rows of the dialog on show.
    std::vector<std::u16string> Rows()
    {
        std::vector<std::u16string> rows;
        for (int32_t i = 0; i < Service().GetNumberOfSelections(); ++i)
            rows.push_back(MemCardText(Service().GetSelectionText(i)));
        return rows;
    }

    // Whether the save image holds any unpacked part.
    static bool ImageHoldsData()
    {
        return Image().IsSectionLoaded(NghResFile::kRoleHost) || Image().IsSectionLoaded(NghResFile::kRoleBoth);
    }
    std::vector<uint8_t> SaveBytes() const { return m_nand.Read(NghResFile::s_saveFileName); }
    // No save on the device, and no hooks or counts.
    void RemoveSave()
    {
        NANDResetForTest();
        std::filesystem::remove(m_nand.Path(NghResFile::s_saveFileName));
    }
    // A save on the device before the flow runs, with the counts and the
    // hooks cleared after it.
    void WriteEarlierSave()
    {
        ASSERT_EQ(VoksMemCardWrap::SaveGame(kSavePort, false), EMC_SUCCESS);
        NANDResetForTest();
    }

    OSTestWorld m_world{24};
    ENgcClockMan m_osClock;
    EGraphics* m_savedGraphics = nullptr;
    std::optional<G2DServiceOnHub> m_dialogs;
    EController m_pad;
    KelViewer m_viewer;
    std::optional<EVoksApp> m_app;
    MonitoredMachine m_machine;
    std::optional<M2MTarget> m_manager;
    std::vector<FlowFrame> m_frames;
    House* m_house = nullptr;
    int32_t m_savedAudioEnabled = 1;
    float m_savedDt = 0.0f;
    float m_frameSeconds = kFrameSeconds;

private:
    // The graphics whose background the save keeps on screen. A graphics
    // system's end shuts every global manager down, the file system with
    // them, so the one the tests share lives as long as the program.
    static ENgcGraphics& Graphics()
    {
        static ENgcGraphics* const graphics = new ENgcGraphics;
        return *graphics;
    }
};
