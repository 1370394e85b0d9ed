// UIAUDIO: the user interface's sounds, played by their 32-bit ids and
// named by the screens that install them. Until the interface sounds land
// this is its least stand-in: it records the ids played, in order, the
// sounds installed by name and owner, and counts the frames' updates, for
// tests to read and reset.
#pragma once

#include "target/game/ui/core/UIInstallRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class UIAUDIO {
public:
    static UIAUDIO* Instance()
    {
        static UIAUDIO s_instance;
        return &s_instance;
    }

    // The hub's reset lets the sounds go; the instance stays.
    static void Shutdown() { *Instance() = UIAUDIO(); }

    void PlaySound(uint32_t soundID) { m_Played.push_back(soundID); }

    struct Entry {
        std::string name;
        uint32_t sampleId = 0;
        const char* owner = nullptr;
    };
    bool InstallEntry(const char* name, uint32_t sampleId, const char* owner)
    {
        if (!name) return false;
        m_Installed.Install({name, sampleId, owner});
        return true;
    }
    bool UnInstallEntry(const char* name) { return m_Installed.UnInstall(name); }
    bool UnInstallAllEntries(const char* owner) { return m_Installed.UnInstallAll(owner); }
    const std::vector<Entry>& Entries() const { return m_Installed.Entries(); }
    void Update() { ++m_Updates; }

    const std::vector<uint32_t>& PlayedForTest() const { return m_Played; }
    int32_t UpdatesForTest() const { return m_Updates; }
    void ResetForTest() { *this = UIAUDIO(); }

private:
    std::vector<uint32_t> m_Played;
    UIInstallRecord<Entry> m_Installed;
    int32_t m_Updates = 0;
};
