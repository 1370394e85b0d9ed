// UIAUDIO: the user interface's sounds, played by their 32-bit ids. Until the
// interface framework lands this is its least stand-in: it records the ids
// played, in order, and counts the frames' updates, for tests to read and
// reset.
#pragma once

#include <cstdint>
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
    void Update() { ++m_Updates; }

    const std::vector<uint32_t>& PlayedForTest() const { return m_Played; }
    int32_t UpdatesForTest() const { return m_Updates; }
    void ResetForTest() { *this = UIAUDIO(); }

private:
    std::vector<uint32_t> m_Played;
    int32_t m_Updates = 0;
};
