// The world of the options page's and the music panel's tests: the
// memory-card screens' world (lot 1, the real options record, the dialog
// service answered through its movie's protocol, every text its own key)
// with a sound player started with sound on over an audio device that
// keeps the music it was asked to play, a controller at port 0 that keeps
// its rumbles and its pointer, and the movie functions the page calls
// heard, each as its name and arguments joined by spaces.
#pragma once

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/ngc/ENgcAudio.h"
#include "common/engine/ngc/EVibrate.h"
#include "target/game/app/KelViewer.h"
#include "target/game/ui/core/UICommandTables.h"
#include "target/game/ui/targets/O2TTarget.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"
#include "tests/target/game/ui/targets/MemCardFlowWorld.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The device as it is, with the streams it was asked to play kept.
class MusicRecordingAudio final : public ENgcAudio {
public:
    void PlayMusic(const EPMDesc& desc) override
    {
        played.push_back(desc.uAudioStreamID);
        looped.push_back(desc.bLooping);
        ENgcAudio::PlayMusic(desc);
    }
    void StopMusic() override
    {
        ++stops;
        ENgcAudio::StopMusic();
    }
    std::vector<uint32_t> played;
    std::vector<bool> looped;
    int32_t stops = 0;
};

// A controller that keeps every rumble asked of it.
class RumbleRecordingPad final : public EController {
public:
    using EController::VibrateAll;
    using EController::VibrateMotorOne;
    bool VibrateMotorOne(float intensity, float duration) override
    {
        rumbles.push_back({intensity, 0.0f, duration, 0.0f});
        return true;
    }
    bool VibrateAll(float one, float two, float durationOne, float durationTwo) override
    {
        rumbles.push_back({one, two, durationOne, durationTwo});
        return true;
    }
    struct Rumble {
        float one, two, durationOne, durationTwo;
        bool operator==(const Rumble&) const = default;
    };
    std::vector<Rumble> rumbles;
};

class OptionsPageWorld : public MemCardFlowWorld {
protected:
    void SetUp() override
    {
        MemCardFlowWorld::SetUp();
        if (HasFatalFailure()) return;
        m_savedAudio = _pActualAudio;
        _pActualAudio = &m_audio;
        m_audio.SetMusicVolume(1.0f);
        m_sound.emplace();
        ASSERT_TRUE(GetSoundPlayer()->IsInitialized());
        m_savedPad = EControllerManager::_ctrlPads[0];
        EControllerManager::_ctrlPads[0] = &m_rumblePad;
        m_savedControllers = std::exchange(_pCtrlMan, &m_controllers);
        m_controllers.MapPlayerToController(0);
        m_savedVibrate = std::exchange(GetULMGlobals()->m_pVibrate, &m_vibrate);
        s_calls = &m_calls;
        KelViewer::s_callWatcherForHost = Record;
    }
    void TearDown() override
    {
        m_page.reset();
        KelViewer::s_callWatcherForHost = nullptr;
        s_calls = nullptr;
        GetULMGlobals()->m_pVibrate = m_savedVibrate;
        _pCtrlMan = m_savedControllers;
        EControllerManager::_ctrlPads[0] = m_savedPad;
        m_sound.reset();
        _pActualAudio = m_savedAudio;
        MemCardFlowWorld::TearDown();
    }

    // The movie's side: a write with its value, and a read.
    static void Set(const char* name, const char* value = "1")
    {
        SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
    }
    static std::string Get(const char* name) { return G2DMovie::Get(name); }

    // The calls heard since the last take.
    std::vector<std::string> TakeCalls() { return std::exchange(m_calls, {}); }
    static bool Heard(const std::vector<std::string>& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Presses in order, each on the dialog on show, then frames until the
    // service has closed it.
    void Answer(const std::vector<const char*>& presses)
    {
        for (const char* press : presses) G2DMovie::Set(press);
        for (int i = 0; i < 100 && Service().GetDialogState() != eG2DState_None; ++i) Frame();
        ASSERT_EQ(Service().GetDialogState(), eG2DState_None);
    }

    MusicRecordingAudio m_audio;
    std::optional<SoundPlayerOn> m_sound;
    RumbleRecordingPad m_rumblePad;
    EControllerManager m_controllers;
    EVibrate m_vibrate;
    std::vector<std::string> m_calls;
    std::optional<O2TTarget> m_page;

private:
    static void Record(const char* name, int32_t count, const char* const* args)
    {
        if (!s_calls) return;
        std::string call = name;
        for (int32_t i = 0; i < count; ++i) call += std::string(" ") + args[i];
        s_calls->push_back(call);
    }

    static inline std::vector<std::string>* s_calls = nullptr;
    EAudio* m_savedAudio = nullptr;
    EController* m_savedPad = nullptr;
    EControllerManager* m_savedControllers = nullptr;
    EVibrate* m_savedVibrate = nullptr;
};
