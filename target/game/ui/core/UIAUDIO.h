// UIAUDIO: the interface's short sounds (clicks, moves, confirmations,
// errors), played by their 32-bit sample ids on a rotation of five voices
// of their own, outside the game's sound player, so that at most four play
// at once and one is always free. It also keeps the table that maps the
// names screens and movies use to those ids: 70 records, most recently
// asked for first. Made on the first Instance(), deleted by Shutdown() at
// the hub's reset; its Update runs every frame.
#pragma once

#include "target/game/ui/core/UISingleton.h"
#include "target/game/ui/core/UISoundVoice.h"

#include <cstdint>
#include <vector>

class UIAUDIO : public UISingleton<UIAUDIO> {
public:
    static constexpr int kNumRecords = 70;
    static constexpr int kNumVoices = 5;

    struct UIAUDIOEntry {
        const char* name = nullptr;  // not owned
        uint32_t soundId = 0;
        const char* owner = nullptr;  // the owning screen's class name, compared by address
    };
    class UIAUDIORecord {
    public:
        virtual ~UIAUDIORecord() = default;
        UIAUDIORecord* prev = nullptr;
        UIAUDIORecord* next = nullptr;
        UIAUDIOEntry entry;
    };

    UIAUDIO();
    virtual ~UIAUDIO();
    UIAUDIO(const UIAUDIO&) = delete;
    UIAUDIO& operator=(const UIAUDIO&) = delete;

    // False when every record is taken; otherwise the name's older record
    // goes first, so the newer id is the one kept.
    bool InstallEntry(const char* name, uint32_t soundId, const char* owner);
    void AddEntry(const char* name, uint32_t soundId, const char* owner);
    bool UnInstallEntry(const char* name);
    // True when one of the owner's records was removed.
    bool UnInstallAllEntries(const char* owner);
    void RemoveEntry(UIAUDIORecord* record);
    // 0 for a name not installed; a found record moves to the head.
    uint32_t GetSound(const char* name);

    void PlaySound(uint32_t soundId);
    void StopSound(int voice);
    // Every frame: the voices whose samples were asked for start once loaded.
    void Update();
    void UpdateAudioLoad(int voice);

    // Test hooks: every id asked to play, switch or no switch, in order; the
    // table head to tail; a voice's state.
    const std::vector<uint32_t>& PlayedForTest() const { return m_Played; }
    void ResetForTest() { m_Played.clear(); }
    std::vector<UIAUDIOEntry> EntriesForTest() const;
    const UISoundVoice& VoiceForTest(int voice) const { return m_voices[voice]; }
    int NextVoiceForTest() const { return m_nextVoice; }

private:
    UIAUDIORecord* m_head = nullptr;
    UIAUDIORecord* m_tail = nullptr;
    UIAUDIORecord* m_freelist = nullptr;
    int m_nextVoice = 0;
    UISoundVoice m_voices[kNumVoices];
    std::vector<uint32_t> m_Played;
};
